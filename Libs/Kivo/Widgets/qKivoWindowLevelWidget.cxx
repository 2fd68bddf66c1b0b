/*
 * Edits the window and level of a scalar volume's display node through a range slider, four spin
 * boxes and a mode box. The slider and spin boxes lead to setWindowLevel(), which writes the node;
 * the node's ModifiedEvent then brings updateWidgetFromKivoDisplayNode(), which shows the stored
 * values with those controls' signals blocked. The mode box takes its own path through
 * applyMode(), which writes the automatic flag and swaps the visible spin boxes. The value getters
 * read the slider, not the node, so they return what is on display.
 */
#include "qKivoWindowLevelWidget.h"
#include "qKivoVolumeWidget_p.h"

#include "ui_qKivoWindowLevelWidget.h"

#include "qKivoSpinBox.h"

#include <QMenu>

#include <algorithm>
#include <cfloat>

//----------------------------------------------------------------------------
class qKivoWindowLevelWidgetPrivate
  : public qKivoVolumeWidgetPrivate
  , public Ui_qKivoWindowLevelWidget
{
  Q_DECLARE_PUBLIC(qKivoWindowLevelWidget);

public:
  explicit qKivoWindowLevelWidgetPrivate(qKivoWindowLevelWidget& object)
    : qKivoVolumeWidgetPrivate(object)
  {
  }

  void init() override;
  bool blockSignals(bool block) override;
  void setRange(double min, double max) override;
  void setDecimals(int decimals) override;
  void setSingleStep(double singleStep) override;

  /// Shows \a mode and writes the automatic flag; announces a flag that differs from
  /// \a oldFlag, the flag before the user's change began.
  void applyMode(qKivoWindowLevelWidget::ControlMode mode, int oldFlag);
};

//----------------------------------------------------------------------------
void qKivoWindowLevelWidgetPrivate::init()
{
  Q_Q(qKivoWindowLevelWidget);
  // The base part goes first because it creates RangeMenu, which the range button takes at the
  // end.
  this->qKivoVolumeWidgetPrivate::init();
  this->setupUi(q);

  // Connected after setupUi(), so values set while the form is built reach no slot. The slider
  // reports its two ends, which the slot turns into window and level.
  QObject::connect(this->WindowLevelRangeSlider, SIGNAL(valuesChanged(double, double)), q,
                   SLOT(setMinMaxRangeValue(double, double)));
  QObject::connect(this->WindowSpinBox, SIGNAL(valueChanged(double)), q, SLOT(setWindow(double)));
  QObject::connect(this->LevelSpinBox, SIGNAL(valueChanged(double)), q, SLOT(setLevel(double)));
  QObject::connect(this->MinSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(setMinimumValue(double)));
  QObject::connect(this->MaxSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(setMaximumValue(double)));
  QObject::connect(this->AutoManualComboBox, SIGNAL(currentIndexChanged(int)), q,
                   SLOT(setAutoWindowLevel(int)));

  // applyMode() shows these two in place of the window and level boxes when Manual Min/Max is
  // chosen.
  this->MinSpinBox->hide();
  this->MaxSpinBox->hide();
  this->RangeButton->setMenu(this->RangeMenu);
  this->RangeButton->setPopupMode(QToolButton::InstantPopup);
}

//----------------------------------------------------------------------------
bool qKivoWindowLevelWidgetPrivate::blockSignals(bool block)
{
  // The mode box is left out: the display refresh relies on its signal to reach applyMode(), which
  // blocks the box itself where needed.
  const bool wasBlocking = this->qKivoVolumeWidgetPrivate::blockSignals(block);
  this->WindowLevelRangeSlider->blockSignals(block);
  this->WindowSpinBox->blockSignals(block);
  this->LevelSpinBox->blockSignals(block);
  this->MinSpinBox->blockSignals(block);
  this->MaxSpinBox->blockSignals(block);
  return wasBlocking;
}

//----------------------------------------------------------------------------
void qKivoWindowLevelWidgetPrivate::setRange(double min, double max)
{
  // Decimals and steps are settled here before the ranges follow. Bounds of -600 and 600 let the
  // window run from 0 to 1200 and the level from -600 to 600. A control that must move its value
  // into a narrower range may report that as a change, so the refreshes block signals around this
  // call.
  this->qKivoVolumeWidgetPrivate::setRange(min, max);
  this->WindowLevelRangeSlider->setRange(min, max);
  this->WindowSpinBox->setRange(0.0, max - min);
  this->LevelSpinBox->setRange(min, max);
  this->MinSpinBox->setRange(min, max);
  this->MaxSpinBox->setRange(min, max);
}

//----------------------------------------------------------------------------
void qKivoWindowLevelWidgetPrivate::setDecimals(int decimals)
{
  this->qKivoVolumeWidgetPrivate::setDecimals(decimals);
  this->WindowSpinBox->setDecimals(decimals);
  this->LevelSpinBox->setDecimals(decimals);
  this->MinSpinBox->setDecimals(decimals);
  this->MaxSpinBox->setDecimals(decimals);
}

//----------------------------------------------------------------------------
void qKivoWindowLevelWidgetPrivate::setSingleStep(double singleStep)
{
  this->qKivoVolumeWidgetPrivate::setSingleStep(singleStep);
  // The step must still move a slider whose bounds are near the largest doubles.
  const double floor = std::max(DBL_EPSILON, this->WindowLevelRangeSlider->maximum() / DBL_MAX);
  // For a maximum of 600 the quotient is far below DBL_EPSILON, so an ordinary singleStep wins; a
  // maximum of DBL_MAX raises the floor to 1.
  this->WindowLevelRangeSlider->setSingleStep(std::max(singleStep, floor));
  this->WindowSpinBox->setSingleStep(singleStep);
  this->LevelSpinBox->setSingleStep(singleStep);
  this->MinSpinBox->setSingleStep(singleStep);
  this->MaxSpinBox->setSingleStep(singleStep);
}

//----------------------------------------------------------------------------
void qKivoWindowLevelWidgetPrivate::applyMode(qKivoWindowLevelWidget::ControlMode mode, int oldFlag)
{
  Q_Q(qKivoWindowLevelWidget);
  vtkKivoScalarVolumeDisplayNode* displayNode = this->VolumeDisplayNode;
  if (!displayNode)
  {
    return;
  }
  // When the user picked the mode, the box already shows it. Otherwise it is moved silently, as
  // its signal would come back through setAutoWindowLevel() and run the whole switch a second
  // time.
  if (this->AutoManualComboBox->currentIndex() != mode)
  {
    const bool wasBlocking = this->AutoManualComboBox->blockSignals(true);
    // The box moves before the flag is written: a refresh caused by that write then finds Manual
    // Min/Max instead of Auto and leaves it alone.
    this->AutoManualComboBox->setCurrentIndex(mode);
    this->AutoManualComboBox->blockSignals(wasBlocking);
  }
  // Inside the caller's batch when a user change switches the mode.
  displayNode->SetAutoWindowLevel(mode == qKivoWindowLevelWidget::Auto ? 1 : 0);

  // Manual and Manual Min/Max both store flag 0 and differ only in the controls. Symmetric moves
  // make a dragged handle widen or narrow the window around a fixed level; in Manual Min/Max each
  // handle moves alone.
  const bool minMax = mode == qKivoWindowLevelWidget::ManualMinMax;
  this->WindowLevelRangeSlider->setSymmetricMoves(!minMax);
  this->WindowSpinBox->setVisible(!minMax);
  this->LevelSpinBox->setVisible(!minMax);
  this->MinSpinBox->setVisible(minMax);
  this->MaxSpinBox->setVisible(minMax);

  // Compares the node's flag after the write, so going from Manual to Manual Min/Max (0 to 0) is
  // silent, and leaving Auto for either manual mode is announced as Manual.
  if (displayNode->GetAutoWindowLevel() != oldFlag)
  {
    emit q->autoWindowLevelValueChanged(mode == qKivoWindowLevelWidget::Auto
                                          ? qKivoWindowLevelWidget::Auto
                                          : qKivoWindowLevelWidget::Manual);
  }
}

//----------------------------------------------------------------------------
qKivoWindowLevelWidget::qKivoWindowLevelWidget(QWidget* parent)
  : Superclass(new qKivoWindowLevelWidgetPrivate(*this), parent)
{
  Q_D(qKivoWindowLevelWidget);
  // For queued connections and signal spies.
  qRegisterMetaType<qKivoWindowLevelWidget::ControlMode>("qKivoWindowLevelWidget::ControlMode");
  d->init();
}

//----------------------------------------------------------------------------
qKivoWindowLevelWidget::~qKivoWindowLevelWidget() = default;

//----------------------------------------------------------------------------
qKivoWindowLevelWidget::ControlMode qKivoWindowLevelWidget::autoWindowLevel() const
{
  Q_D(const qKivoWindowLevelWidget);
  const int index = d->AutoManualComboBox->currentIndex();
  // An index outside the enum, such as the -1 of a box without a selection, reads as Manual.
  return index >= Auto && index <= ManualMinMax ? static_cast<ControlMode>(index) : Manual;
}

//----------------------------------------------------------------------------
void qKivoWindowLevelWidget::setAutoWindowLevel(int mode)
{
  // Other numbers, including the -1 a box reports when its selection is cleared, are ignored.
  if (mode >= Auto && mode <= ManualMinMax)
  {
    this->setAutoWindowLevel(static_cast<ControlMode>(mode));
  }
}

//----------------------------------------------------------------------------
void qKivoWindowLevelWidget::setAutoWindowLevel(ControlMode mode)
{
  Q_D(qKivoWindowLevelWidget);
  if (!d->VolumeDisplayNode)
  {
    return;
  }
  // When the display refresh moves the box to match the node, the flag read here is already the
  // new one, so nothing is announced.
  d->applyMode(mode, d->VolumeDisplayNode->GetAutoWindowLevel());
}

//----------------------------------------------------------------------------
void qKivoWindowLevelWidget::setWindowLevel(double window, double level)
{
  Q_D(qKivoWindowLevelWidget);
  vtkKivoScalarVolumeDisplayNode* displayNode = d->VolumeDisplayNode;
  if (!displayNode)
  {
    return;
  }
  // Kept to tell a real change from a repeated value once the node has taken the write.
  const double oldWindow = displayNode->GetWindow();
  const double oldLevel = displayNode->GetLevel();
  // The node leaves its automatic mode by itself when written to: the mode the user left is
  // the one before the write.
  const int oldFlag = displayNode->GetAutoWindowLevel();
  // The batch runs until EndModify(), so the values and a possible flag change are written as one
  // modification. The returned state is handed back there, which lets this batch sit inside a
  // caller's.
  const int wasModifying = displayNode->StartModify();
  displayNode->SetWindowLevel(window, level);
  // Compares what the node holds after the write, not the arguments. qFuzzyCompare is relative:
  // 400 and 400.0000000001 count as equal, while 0 equals nothing but 0.
  if (!qFuzzyCompare(displayNode->GetWindow(), oldWindow) ||
      !qFuzzyCompare(displayNode->GetLevel(), oldLevel))
  {
    // Only Auto gives way to Manual; in Manual Min/Max the mode stays, or the first edit there
    // would hide the very boxes being used.
    if (d->AutoManualComboBox->currentIndex() == Auto)
    {
      d->applyMode(Manual, oldFlag);
    }
    // Sent after the mode switch and before the batch ends, with the requested values.
    emit this->windowLevelValuesChanged(window, level);
  }
  displayNode->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void qKivoWindowLevelWidget::setWindow(double window)
{
  Q_D(qKivoWindowLevelWidget);
  if (d->VolumeDisplayNode)
  {
    // The level comes from the node, not from level(), which would return what the slider shows.
    this->setWindowLevel(window, d->VolumeDisplayNode->GetLevel());
  }
}

//----------------------------------------------------------------------------
void qKivoWindowLevelWidget::setLevel(double level)
{
  Q_D(qKivoWindowLevelWidget);
  if (d->VolumeDisplayNode)
  {
    this->setWindowLevel(d->VolumeDisplayNode->GetWindow(), level);
  }
}

//----------------------------------------------------------------------------
void qKivoWindowLevelWidget::setMinMaxRangeValue(double min, double max)
{
  // Ends of -160 and 240 give window 400 and level 40.
  this->setWindowLevel(max - min, (max + min) / 2.0);
}

//----------------------------------------------------------------------------
void qKivoWindowLevelWidget::setMinimumValue(double min)
{
  Q_D(qKivoWindowLevelWidget);
  // The other end is taken from the slider so that it stays put: with -160 and 240 shown, a
  // minimum of -60 gives window 300 and level 90, which still ends at 240.
  const double max = d->WindowLevelRangeSlider->maximumValue();
  this->setWindowLevel(max - min, (max + min) / 2.0);
}

//----------------------------------------------------------------------------
void qKivoWindowLevelWidget::setMaximumValue(double max)
{
  Q_D(qKivoWindowLevelWidget);
  // Mirrors setMinimumValue(): with -160 and 240 shown, a maximum of 340 gives window 500 and
  // level 90, which still starts at -160.
  const double min = d->WindowLevelRangeSlider->minimumValue();
  this->setWindowLevel(max - min, (max + min) / 2.0);
}

//----------------------------------------------------------------------------
void qKivoWindowLevelWidget::setMinimumBound(double min)
{
  Q_D(qKivoWindowLevelWidget);
  // Passes the slider's other bound along unchanged, because decimals, steps and the window's
  // range depend on the whole span.
  d->setRange(min, d->WindowLevelRangeSlider->maximum());
}

//----------------------------------------------------------------------------
void qKivoWindowLevelWidget::setMaximumBound(double max)
{
  Q_D(qKivoWindowLevelWidget);
  d->setRange(d->WindowLevelRangeSlider->minimum(), max);
}

//----------------------------------------------------------------------------
void qKivoWindowLevelWidget::setMinMaxBounds(double min, double max)
{
  Q_D(qKivoWindowLevelWidget);
  d->setRange(min, max);
}

//----------------------------------------------------------------------------
double qKivoWindowLevelWidget::window() const
{
  Q_D(const qKivoWindowLevelWidget);
  // Still answers without a display node, from the handles' last positions.
  return d->WindowLevelRangeSlider->maximumValue() - d->WindowLevelRangeSlider->minimumValue();
}

//----------------------------------------------------------------------------
double qKivoWindowLevelWidget::level() const
{
  Q_D(const qKivoWindowLevelWidget);
  return (d->WindowLevelRangeSlider->maximumValue() + d->WindowLevelRangeSlider->minimumValue()) /
         2.0;
}

//----------------------------------------------------------------------------
double qKivoWindowLevelWidget::minimumValue() const
{
  Q_D(const qKivoWindowLevelWidget);
  return d->WindowLevelRangeSlider->minimumValue();
}

//----------------------------------------------------------------------------
double qKivoWindowLevelWidget::maximumValue() const
{
  Q_D(const qKivoWindowLevelWidget);
  return d->WindowLevelRangeSlider->maximumValue();
}

//----------------------------------------------------------------------------
double qKivoWindowLevelWidget::minimumBound() const
{
  Q_D(const qKivoWindowLevelWidget);
  return d->WindowLevelRangeSlider->minimum();
}

//----------------------------------------------------------------------------
double qKivoWindowLevelWidget::maximumBound() const
{
  Q_D(const qKivoWindowLevelWidget);
  return d->WindowLevelRangeSlider->maximum();
}

//----------------------------------------------------------------------------
void qKivoWindowLevelWidget::updateWidgetFromKivoVolumeNode()
{
  Q_D(qKivoWindowLevelWidget);
  // The base version adopts the display node and refreshes the values first; the bounds are then
  // chosen anew around the current window. Unlike the display refresh, this can also narrow them,
  // and it replaces bounds typed in the popup.
  this->Superclass::updateWidgetFromKivoVolumeNode();
  vtkKivoScalarVolumeDisplayNode* displayNode = d->VolumeDisplayNode;
  if (!displayNode)
  {
    return;
  }
  const double window = displayNode->GetWindow();
  // Leaves a tenth of the window free at each end. Ends of -160 and 240 with window 400 give -200
  // and 280, which the rule for windows from 10 up widens to -600 and 600; ends of 0 and 1 with
  // window 1 give -0.1 and 1.1.
  double min = displayNode->GetWindowLevelMin() - 0.1 * window;
  double max = displayNode->GetWindowLevelMax() + 0.1 * window;
  if (window >= 10.0)
  {
    // Room to widen an integer window by hand.
    min = std::min(-600.0, min);
    max = std::max(600.0, max);
  }
  // Without the block, a value moved by the new bounds would be written to the node as if the user
  // had edited it.
  const bool wasBlocking = d->blockSignals(true);
  d->setRange(min, max);
  d->blockSignals(wasBlocking);
}

//----------------------------------------------------------------------------
void qKivoWindowLevelWidget::updateWidgetFromKivoDisplayNode()
{
  Q_D(qKivoWindowLevelWidget);
  this->Superclass::updateWidgetFromKivoDisplayNode();
  vtkKivoScalarVolumeDisplayNode* displayNode = d->VolumeDisplayNode;
  if (!displayNode)
  {
    return;
  }
  const double window = displayNode->GetWindow();
  const double level = displayNode->GetLevel();
  const double min = displayNode->GetWindowLevelMin();
  const double max = displayNode->GetWindowLevelMax();

  // Showing the node's values must not look like an edit: a spin box that rounds to its decimals
  // could otherwise write the rounded number back and switch Auto to Manual.
  const bool wasBlocking = d->blockSignals(true);
  // Bounds set in the popup stay: the range only grows here.
  d->setRange(std::min(d->MinRangeSpinBox->value(), min),
              std::max(d->MaxRangeSpinBox->value(), max));
  // The values follow the range so that they fit into it. With bounds of -600 and 600 and node
  // ends of -1000 and 500, the range has just become -1000 to 600.
  d->WindowSpinBox->setValue(window);
  d->LevelSpinBox->setValue(level);
  d->WindowLevelRangeSlider->setValues(min, max);
  d->MinSpinBox->setValue(min);
  d->MaxSpinBox->setValue(max);
  d->blockSignals(wasBlocking);

  // Through the box's signal like a user choice; Manual Min/Max stays when the flag is 0.
  switch (displayNode->GetAutoWindowLevel())
  {
    case 1:
      // The box signals only when its index really changes; applyMode() then swaps the visible
      // controls and writes the flag the node already has.
      d->AutoManualComboBox->setCurrentIndex(Auto);
      break;
    case 0:
      // Flag 0 cannot tell the two manual modes apart, so the box moves only if it still shows
      // Auto.
      if (d->AutoManualComboBox->currentIndex() == Auto)
      {
        d->AutoManualComboBox->setCurrentIndex(Manual);
      }
      break;
    default:
      break;
  }
}

#include "moc_qKivoWindowLevelWidget.cpp"
