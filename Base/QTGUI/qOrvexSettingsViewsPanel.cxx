/*
 * Fills the page's combo boxes and binds them, along with the check boxes, to settings keys. For
 * most combo boxes the bound property belongs to the panel: a stored text reaches the panel's
 * setter, which selects the matching item, and the box's index change is re-emitted as the panel's
 * notify signal, which tells the settings base class that the value changed. The multisampling box
 * has a second listener that passes the sample count to the views. Connections are therefore made
 * before the property is registered, so that a restored value takes the same path as a user's
 * choice.
 */
#include "qOrvexSettingsViewsPanel.h"

#include "ui_qOrvexSettingsViewsPanel.h"

#include "ctkVTKAbstractView.h"

namespace
{
/// Selects the item showing exactly \a text, or the first item when none does.
void selectItemByText(QComboBox* comboBox, const QString& text)
{
  // findText gives -1 when nothing matches; case counts, so "AXES" does not find "axes".
  const int index = comboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // Selecting the item that is already current emits no index change, so setting the same text
  // twice notifies once at most.
  comboBox->setCurrentIndex(index >= 0 ? index : 0);
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexSettingsViewsPanelPrivate : public Ui_qOrvexSettingsViewsPanel
{
  Q_DECLARE_PUBLIC(qOrvexSettingsViewsPanel);

protected:
  // Back pointer to the panel that owns this object; set once and not owned.
  qOrvexSettingsViewsPanel* const q_ptr;

public:
  explicit qOrvexSettingsViewsPanelPrivate(qOrvexSettingsViewsPanel& object);
  // Kept out of the constructor because the panel's setters and slots, which can run while
  // properties are registered, reach this object through the panel's d_ptr, and that is set only
  // after construction has finished.
  void init();

  /// The panel re-emits the display text of \a comboBox's current item through \a signal.
  void forwardCurrentText(QComboBox* comboBox,
                          void (qOrvexSettingsViewsPanel::*signal)(const QString&));
  /// Binds \a key to the panel's text property \a property, stored when \a comboBox changes.
  void registerText(const QString& key, QComboBox* comboBox, const char* property,
                    void (qOrvexSettingsViewsPanel::*signal)(const QString&),
                    const char* notifySignal, const QString& label);
};

qOrvexSettingsViewsPanelPrivate::qOrvexSettingsViewsPanelPrivate(qOrvexSettingsViewsPanel& object)
  : q_ptr(&object)
{
}

void qOrvexSettingsViewsPanelPrivate::forwardCurrentText(
  QComboBox* comboBox, void (qOrvexSettingsViewsPanel::*signal)(const QString&))
{
  Q_Q(qOrvexSettingsViewsPanel);
  // The panel is the context object, so the connection ends with it. The text is read from the
  // index at the time of the signal; index -1, sent when the box loses its selection, yields an
  // empty string.
  QObject::connect(comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), q,
                   [q, comboBox, signal](int index)
                   { emit(q->*signal)(comboBox->itemText(index)); });
}

// The same signal is passed twice: signal is the member pointer emitted here, notifySignal the
// SIGNAL() string the settings base class connects to. Both must name the notify signal of
// property, and a misspelt string shows up only at run time.
void qOrvexSettingsViewsPanelPrivate::registerText(
  const QString& key, QComboBox* comboBox, const char* property,
  void (qOrvexSettingsViewsPanel::*signal)(const QString&), const char* notifySignal,
  const QString& label)
{
  Q_Q(qOrvexSettingsViewsPanel);
  // Forwarding comes first, so that a change made while the property is being registered is
  // already reported.
  this->forwardCurrentText(comboBox, signal);
  q->registerProperty(key, q, property, notifySignal, label,
                      ctkSettingsPanel::OptionRequireRestart);
}

void qOrvexSettingsViewsPanelPrivate::init()
{
  Q_Q(qOrvexSettingsViewsPanel);
  // Creates the widgets used below. The size and ruler boxes, and the 3D marker type box, get no
  // items in this function, so their choices are those set up here.
  this->setupUi(q);

  // Sample counts are what the graphics system understands; they are not translated.
  const QList<QPair<QString, int>> multiSamples = { { "Off", 0 }, { "Auto", -1 }, { "2x", 2 },
                                                    { "4x", 4 },  { "8x", 8 },    { "16x", 16 } };
  for (const auto& item : multiSamples)
  {
    // The text is what the property and the settings hold; the count travels as item data, from
    // which onMSAAChanged reads it back: "4x" gives 4, "Auto" gives -1.
    this->MSAAComboBox->addItem(item.first, item.second);
  }
  selectItemByText(this->MSAAComboBox, "Off");
  // Wired only now, so that building the page leaves the views' default alone unless a stored
  // choice differs from "Off".
  QObject::connect(this->MSAAComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), q,
                   [this](int index)
                   {
                     // The lambda captures this object and not q, so the panel is fetched again
                     // through q_ptr.
                     Q_Q(qOrvexSettingsViewsPanel);
                     q->onMSAAChanged(this->MSAAComboBox->itemText(index));
                   });
  // Connected after the handler above; Qt calls slots in connection order, so the views have the
  // new sample count before currentMSAAChanged goes out.
  this->forwardCurrentText(this->MSAAComboBox, &qOrvexSettingsViewsPanel::currentMSAAChanged);
  // Both connections exist by now: a stored "8x" goes through setCurrentMSAA to the box, and the
  // index change then hands 8 to the views.
  q->registerProperty("Views/MSAA", q, "currentMSAA", SIGNAL(currentMSAAChanged(QString)),
                      qOrvexSettingsViewsPanel::tr("Multisampling (MSAA)"),
                      ctkSettingsPanel::OptionRequireRestart);

  // Slice views.
  for (const char* type : { QT_TRANSLATE_NOOP("qOrvexSettingsViewsPanel", "none"),
                            QT_TRANSLATE_NOOP("qOrvexSettingsViewsPanel", "cube"),
                            QT_TRANSLATE_NOOP("qOrvexSettingsViewsPanel", "human"),
                            QT_TRANSLATE_NOOP("qOrvexSettingsViewsPanel", "axes") })
  {
    // The visible text is translated while the item data keeps the untranslated word, so
    // sliceViewOrientationChangedByUser can compare with "none" and look up "axes" in any
    // language.
    this->SliceOrientationMarkerTypeComboBox->addItem(qOrvexSettingsViewsPanel::tr(type),
                                                      QString(type));
  }
  this->registerText("DefaultSliceView/OrientationMarkerType",
                     this->SliceOrientationMarkerTypeComboBox, "sliceOrientationMarkerType",
                     &qOrvexSettingsViewsPanel::currentSliceOrientationMarkerTypeChanged,
                     SIGNAL(currentSliceOrientationMarkerTypeChanged(QString)),
                     qOrvexSettingsViewsPanel::tr("Slice view orientation marker type"));
  this->registerText("DefaultSliceView/OrientationMarkerSize",
                     this->SliceOrientationMarkerSizeComboBox, "sliceOrientationMarkerSize",
                     &qOrvexSettingsViewsPanel::currentSliceOrientationMarkerSizeChanged,
                     SIGNAL(currentSliceOrientationMarkerSizeChanged(QString)),
                     qOrvexSettingsViewsPanel::tr("Slice view orientation marker size"));
  this->registerText("DefaultSliceView/RulerType", this->SliceRulerTypeComboBox, "sliceRulerType",
                     &qOrvexSettingsViewsPanel::currentSliceRulerTypeChanged,
                     SIGNAL(currentSliceRulerTypeChanged(QString)),
                     qOrvexSettingsViewsPanel::tr("Slice view ruler type"));

  // The item data, not the translated text, is the value bound to the settings key below.
  this->SliceViewOrientationComboBox->addItem(
    qOrvexSettingsViewsPanel::tr("patient right is screen left (default)"),
    QString("PatientRightIsScreenLeft"));
  this->SliceViewOrientationComboBox->addItem(
    qOrvexSettingsViewsPanel::tr("patient right is screen right"),
    QString("PatientRightIsScreenRight"));
  // Bound to the combo box itself and not to a panel property, so the key holds
  // "PatientRightIsScreenLeft" or "PatientRightIsScreenRight" whatever the language of the page.
  q->registerProperty("DefaultSliceView/Orientation", this->SliceViewOrientationComboBox,
                      "currentUserDataAsString", SIGNAL(currentIndexChanged(int)),
                      qOrvexSettingsViewsPanel::tr("Default slice view orientation"),
                      ctkSettingsPanel::OptionRequireRestart);
  // Only the user's picks: an orientation restored from the settings leaves the marker alone.
  QObject::connect(this->SliceViewOrientationComboBox, QOverload<int>::of(&QComboBox::activated), q,
                   &qOrvexSettingsViewsPanel::sliceViewOrientationChangedByUser);

  // 3D views.
  q->registerProperty("Default3DView/BoxVisibility", this->ThreeDBoxVisibilityCheckBox, "checked",
                      SIGNAL(toggled(bool)),
                      qOrvexSettingsViewsPanel::tr("3D view cube visibility"));
  // The check boxes are bound through their own checked property and, unlike the combo boxes, are
  // registered without the restart option.
  q->registerProperty("Default3DView/AxisLabelsVisibility",
                      this->ThreeDAxisLabelsVisibilityCheckBox, "checked", SIGNAL(toggled(bool)),
                      qOrvexSettingsViewsPanel::tr("3D view axis label visibility"));
  this->registerText("Default3DView/OrientationMarkerType",
                     this->ThreeDOrientationMarkerTypeComboBox, "threeDOrientationMarkerType",
                     &qOrvexSettingsViewsPanel::currentThreeDOrientationMarkerTypeChanged,
                     SIGNAL(currentThreeDOrientationMarkerTypeChanged(QString)),
                     qOrvexSettingsViewsPanel::tr("3D view orientation marker type"));
  this->registerText("Default3DView/OrientationMarkerSize",
                     this->ThreeDOrientationMarkerSizeComboBox, "threeDOrientationMarkerSize",
                     &qOrvexSettingsViewsPanel::currentThreeDOrientationMarkerSizeChanged,
                     SIGNAL(currentThreeDOrientationMarkerSizeChanged(QString)),
                     qOrvexSettingsViewsPanel::tr("3D view orientation marker size"));
  this->registerText("Default3DView/RulerType", this->ThreeDRulerTypeComboBox, "threeDRulerType",
                     &qOrvexSettingsViewsPanel::currentThreeDRulerTypeChanged,
                     SIGNAL(currentThreeDRulerTypeChanged(QString)),
                     qOrvexSettingsViewsPanel::tr("3D view ruler type"));
  q->registerProperty("Default3DView/UseDepthPeeling", this->ThreeDUseDepthPeelingCheckBox,
                      "checked", SIGNAL(toggled(bool)),
                      qOrvexSettingsViewsPanel::tr("3D depth peeling"));
  q->registerProperty(
    "Default3DView/UseOrthographicProjection", this->ThreeDUseOrthographicProjectionCheckBox,
    "checked", SIGNAL(toggled(bool)), qOrvexSettingsViewsPanel::tr("Orthographic projection"));
}

//-----------------------------------------------------------------------------
qOrvexSettingsViewsPanel::qOrvexSettingsViewsPanel(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSettingsViewsPanelPrivate(*this))
{
  Q_D(qOrvexSettingsViewsPanel);
  // Runs once d_ptr is set, since registering properties can call back into the panel's setters.
  d->init();
}

// Defaulted here, where the private class is complete, because QScopedPointer must see the full
// type to delete it.
qOrvexSettingsViewsPanel::~qOrvexSettingsViewsPanel() = default;

//-----------------------------------------------------------------------------
QString qOrvexSettingsViewsPanel::currentMSAA() const
{
  Q_D(const qOrvexSettingsViewsPanel);
  // The getters keep no copy of their own: the combo box is the single place where the value
  // lives, and with no current item the text is empty.
  return d->MSAAComboBox->currentText();
}

QString qOrvexSettingsViewsPanel::sliceOrientationMarkerType() const
{
  Q_D(const qOrvexSettingsViewsPanel);
  return d->SliceOrientationMarkerTypeComboBox->currentText();
}

QString qOrvexSettingsViewsPanel::sliceOrientationMarkerSize() const
{
  Q_D(const qOrvexSettingsViewsPanel);
  return d->SliceOrientationMarkerSizeComboBox->currentText();
}

QString qOrvexSettingsViewsPanel::sliceRulerType() const
{
  Q_D(const qOrvexSettingsViewsPanel);
  return d->SliceRulerTypeComboBox->currentText();
}

QString qOrvexSettingsViewsPanel::threeDOrientationMarkerType() const
{
  Q_D(const qOrvexSettingsViewsPanel);
  return d->ThreeDOrientationMarkerTypeComboBox->currentText();
}

QString qOrvexSettingsViewsPanel::threeDOrientationMarkerSize() const
{
  Q_D(const qOrvexSettingsViewsPanel);
  return d->ThreeDOrientationMarkerSizeComboBox->currentText();
}

QString qOrvexSettingsViewsPanel::threeDRulerType() const
{
  Q_D(const qOrvexSettingsViewsPanel);
  return d->ThreeDRulerTypeComboBox->currentText();
}

//-----------------------------------------------------------------------------
void qOrvexSettingsViewsPanel::setCurrentMSAA(const QString& text)
{
  Q_D(qOrvexSettingsViewsPanel);
  // Changing the index triggers the handlers made in init(), so a new choice reaches the views and
  // emits currentMSAAChanged. An unknown text such as "32x" selects "Off".
  selectItemByText(d->MSAAComboBox, text);
}

void qOrvexSettingsViewsPanel::setSliceOrientationMarkerType(const QString& text)
{
  Q_D(qOrvexSettingsViewsPanel);
  // The text must be the one displayed, which is the translated word and not the item data. The
  // notify signal comes from the box's index change, so the setter emits nothing itself.
  selectItemByText(d->SliceOrientationMarkerTypeComboBox, text);
}

void qOrvexSettingsViewsPanel::setSliceOrientationMarkerSize(const QString& text)
{
  Q_D(qOrvexSettingsViewsPanel);
  selectItemByText(d->SliceOrientationMarkerSizeComboBox, text);
}

void qOrvexSettingsViewsPanel::setSliceRulerType(const QString& text)
{
  Q_D(qOrvexSettingsViewsPanel);
  selectItemByText(d->SliceRulerTypeComboBox, text);
}

void qOrvexSettingsViewsPanel::setThreeDOrientationMarkerType(const QString& text)
{
  Q_D(qOrvexSettingsViewsPanel);
  selectItemByText(d->ThreeDOrientationMarkerTypeComboBox, text);
}

void qOrvexSettingsViewsPanel::setThreeDOrientationMarkerSize(const QString& text)
{
  Q_D(qOrvexSettingsViewsPanel);
  selectItemByText(d->ThreeDOrientationMarkerSizeComboBox, text);
}

void qOrvexSettingsViewsPanel::setThreeDRulerType(const QString& text)
{
  Q_D(qOrvexSettingsViewsPanel);
  // As with the other text setters, an unknown text moves the box to its first item, and that
  // fallback is reported as a change if another item was current.
  selectItemByText(d->ThreeDRulerTypeComboBox, text);
}

//-----------------------------------------------------------------------------
void qOrvexSettingsViewsPanel::onMSAAChanged(const QString& text)
{
  Q_D(qOrvexSettingsViewsPanel);
  // Looks the item up by text and not by current index, so the slot also works when called
  // directly with a text that is not selected.
  const int index = d->MSAAComboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // Affects the views' shared default and not a particular view; a text without an item gives 0,
  // the same count as "Off".
  ctkVTKAbstractView::setMultiSamples(index >= 0 ? d->MSAAComboBox->itemData(index).toInt() : 0);
}

void qOrvexSettingsViewsPanel::sliceViewOrientationChangedByUser()
{
  Q_D(qOrvexSettingsViewsPanel);
  // Both conditions must hold: with screen right and marker "none" the marker is changed, with
  // screen right and "cube" the user's marker stays. Going back to screen left also returns here,
  // so an "axes" marker set earlier is not withdrawn.
  if (d->SliceViewOrientationComboBox->currentData().toString() != "PatientRightIsScreenRight" ||
      d->SliceOrientationMarkerTypeComboBox->currentData().toString() != "none")
  {
    return;
  }
  // Found by item data, so neither translation nor item order matters. The index change is
  // forwarded like a manual choice, so the marker type setting follows.
  d->SliceOrientationMarkerTypeComboBox->setCurrentIndex(
    d->SliceOrientationMarkerTypeComboBox->findData(QString("axes")));
}

#include "moc_qOrvexSettingsViewsPanel.cpp"
