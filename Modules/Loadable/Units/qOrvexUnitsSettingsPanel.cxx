/*
 * Keeps one section per quantity in step with the unit nodes that the scene's selection node
 * names, and binds the fields of each section to user settings. A logic given to the page leads to
 * its scene, the scene to the selection node, and that node to the units; a change at any of these
 * points runs updateFromSelectionNode again. Each unit goes to the section's selector first and
 * from there to its editor, whose change signals write the settings. While a scene closes or
 * imports, both widgets are silenced and the page catches up at the end.
 */
#include "qOrvexUnitsSettingsPanel.h"
#include "ui_qOrvexUnitsSettingsPanel.h"

#include "qKivoNodeComboBox.h"
#include "qKivoSettingsUnitWidget.h"
#include "qKivoUnitWidget.h"

#include "qOrvexCoreApplication.h"

#include "ctkCollapsibleGroupBox.h"

#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoUnitNode.h"
#include "vtkOrvexUnitsLogic.h"

#include <vtkCommand.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <QMap>
#include <QSettings>
#include <QVBoxLayout>

#include <vector>

namespace
{
// These sections exist as soon as the page gets a scene, even if no unit is set for them; other
// quantities get theirs when a unit node first names them.
const QStringList DefaultQuantities = { "length", "time", "frequency", "velocity", "intensity" };

// One row ties a settings key ending to an editor property and its change signal. For "length",
// the third row binds the key "length/precision" to the property "precision".
struct UnitKey
{
  const char* Suffix;
  const char* Property;
  const char* Signal;
};
// The keys bound to the unit editor of a section (the "/id" key is bound to its selector).
const UnitKey UnitKeys[] = {
  { "/prefix", "prefix", SIGNAL(prefixChanged(QString)) },
  { "/suffix", "suffix", SIGNAL(suffixChanged(QString)) },
  { "/precision", "precision", SIGNAL(precisionChanged(int)) },
  { "/minimum", "minimum", SIGNAL(minimumChanged(double)) },
  { "/maximum", "maximum", SIGNAL(maximumChanged(double)) },
  { "/coefficient", "coefficient", SIGNAL(coefficientChanged(double)) },
  { "/offset", "offset", SIGNAL(offsetChanged(double)) },
};

// "Advanced options": every property but the name and the quantity.
const qKivoUnitWidget::UnitProperties AdvancedProperties =
  qKivoUnitWidget::Preset | qKivoUnitWidget::Precision | qKivoUnitWidget::Prefix |
  qKivoUnitWidget::Suffix | qKivoUnitWidget::Minimum | qKivoUnitWidget::Maximum |
  qKivoUnitWidget::Coefficient | qKivoUnitWidget::Offset;
} // namespace

class qOrvexUnitsSettingsPanelPrivate : public Ui_qOrvexUnitsSettingsPanel
{
  Q_DECLARE_PUBLIC(qOrvexUnitsSettingsPanel);

public:
  explicit qOrvexUnitsSettingsPanelPrivate(qOrvexUnitsSettingsPanel& object)
    : q_ptr(&object)
  {
  }

  void setKivoScene(vtkKivoScene* scene);
  void setSectionSignalsBlocked(bool blocked);
  void addQuantity(const QString& quantity);
  /// The user settings of the core application; null (the page's own) without one.
  QSettings* settings() const;
  /// The values stored under the editor keys of a quantity, by property name.
  QMap<QString, QVariant> storedValues(const QString& key) const;

  qOrvexUnitsSettingsPanel* const q_ptr;
  // A strong reference, so the logic lives at least as long as the page uses it.
  vtkSmartPointer<vtkOrvexUnitsLogic> Logic;
  /// Weak: the application scene and its selection node belong to the application.
  vtkWeakPointer<vtkKivoScene> Scene;
  vtkWeakPointer<vtkKivoSelectionNode> SelectionNode;
  // Keyed by lower-case quantity. The widgets belong to their group boxes through Qt parenting,
  // not to this map.
  QMap<QString, qKivoSettingsUnitWidget*> Quantities;
  /// Close and import states of the scene in progress.
  int SceneStates = 0;
};

//----------------------------------------------------------------------------
QSettings* qOrvexUnitsSettingsPanelPrivate::settings() const
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  return application ? application->userSettings() : nullptr;
}

//----------------------------------------------------------------------------
QMap<QString, QVariant> qOrvexUnitsSettingsPanelPrivate::storedValues(const QString& key) const
{
  Q_Q(const qOrvexUnitsSettingsPanel);
  QSettings* settings = this->settings() ? this->settings() : q->settings();
  QMap<QString, QVariant> values;
  for (const UnitKey& unitKey : UnitKeys)
  {
    const QString settingKey = key + unitKey.Suffix;
    // Absent keys are left out of the result, so the caller overrides just what was stored and
    // leaves the unit's own values elsewhere.
    if (settings && settings->contains(settingKey))
    {
      values[unitKey.Property] = settings->value(settingKey);
    }
  }
  return values;
}

//----------------------------------------------------------------------------
void qOrvexUnitsSettingsPanelPrivate::setKivoScene(vtkKivoScene* scene)
{
  Q_Q(qOrvexUnitsSettingsPanel);
  if (scene == this->Scene)
  {
    return;
  }
  // Before every other observer at the start, after them (the units logic giving the unit
  // nodes back, the selectors' models rebuilding) at the end.
  for (unsigned long event : { vtkKivoScene::StartCloseEvent, vtkKivoScene::StartImportEvent })
  {
    // Moves the observation from the old scene to the new one. Of two observers of the same event,
    // VTK calls the one with the higher priority first, hence 10 here and -10 for the end events.
    q->qvtkReconnect(this->Scene, scene, event, SLOT(onSceneStateStarted()), 10.);
  }
  for (unsigned long event : { vtkKivoScene::EndCloseEvent, vtkKivoScene::EndImportEvent })
  {
    q->qvtkReconnect(this->Scene, scene, event, SLOT(onSceneStateEnded()), -10.);
  }
  // If the old scene was in the middle of a close or import, its end event no longer arrives here.
  // The count and the blocking must therefore be reset, or the sections would stay silent.
  this->SceneStates = 0;
  this->setSectionSignalsBlocked(false);
  // Set before setQuantities, because addQuantity hands this scene to each new selector. Sections
  // that already existed get it in the loop below.
  this->Scene = scene;
  q->setQuantities(DefaultQuantities);
  for (qKivoSettingsUnitWidget* widget : this->Quantities)
  {
    widget->unitComboBox()->setKivoScene(scene);
  }
  vtkKivoSelectionNode* selectionNode =
    scene ? vtkKivoSelectionNode::SafeDownCast(scene->GetNodeByID("vtkKivoSelectionNodeSingleton"))
          : nullptr;
  if (selectionNode != this->SelectionNode)
  {
    q->qvtkReconnect(this->SelectionNode, selectionNode, vtkKivoSelectionNode::UnitModifiedEvent,
                     SLOT(updateFromSelectionNode()));
    // Stored before the update, which reads the node from this member.
    this->SelectionNode = selectionNode;
    q->updateFromSelectionNode();
  }
}

//----------------------------------------------------------------------------
void qOrvexUnitsSettingsPanelPrivate::setSectionSignalsBlocked(bool blocked)
{
  // Blocking the selector also cuts its link to the editor, so an ID that changes meanwhile has to
  // be passed on by hand in onSceneStateEnded.
  for (qKivoSettingsUnitWidget* widget : this->Quantities)
  {
    widget->unitComboBox()->blockSignals(blocked);
    widget->unitWidget()->blockSignals(blocked);
  }
}

//----------------------------------------------------------------------------
void qOrvexUnitsSettingsPanelPrivate::addQuantity(const QString& quantity)
{
  Q_Q(qOrvexUnitsSettingsPanel);
  // "Length" and "length" share one section and one set of settings keys. The title gets its
  // capital back below; both callers drop empty names, so there is a first character to change.
  const QString key = quantity.toLower();
  QString title = key;
  title[0] = title[0].toUpper();

  auto* groupBox = new ctkCollapsibleGroupBox(q);
  groupBox->setTitle(title);
  auto* groupLayout = new QVBoxLayout(groupBox);
  groupLayout->setSizeConstraint(QLayout::SetMaximumSize);

  auto* widget = new qKivoSettingsUnitWidget(groupBox);
  widget->setUnitsLogic(this->Logic);
  // An invisible holder of the quantity's current unit node ID.
  qKivoNodeComboBox* comboBox = widget->unitComboBox();
  comboBox->setNodeTypes(QStringList() << "vtkKivoUnitNode");
  // Limits the selector to unit nodes of this quantity, so a length section cannot pick up a time
  // unit.
  comboBox->addAttribute("vtkKivoUnitNode", "Quantity", key);
  comboBox->setKivoScene(this->Scene);
  comboBox->setEnabled(false);
  widget->unitWidget()->setDisplayedProperties(
    this->ShowAllCheckBox->isChecked()
      ? qKivoUnitWidget::UnitProperties(qKivoUnitWidget::All)
      : qKivoUnitWidget::UnitProperties(qKivoUnitWidget::Precision));

  groupLayout->addWidget(widget);
  this->QuantitiesLayout->addWidget(groupBox);
  this->Quantities[key] = widget;

  QSettings* settings = this->settings();
  // Registered after the selector has its scene and filter. Null settings make the binding use the
  // page's own, the same fallback as in storedValues.
  q->registerProperty(key + "/id", comboBox, "currentNodeID", SIGNAL(currentNodeIDChanged(QString)),
                      QString(), ctkSettingsPanel::OptionNone, settings);
  for (const UnitKey& unitKey : UnitKeys)
  {
    q->registerProperty(key + unitKey.Suffix, widget->unitWidget(), unitKey.Property,
                        unitKey.Signal, QString(), ctkSettingsPanel::OptionNone, settings);
  }
  emit q->quantitiesChanged(this->Quantities.keys());
}

//----------------------------------------------------------------------------
qOrvexUnitsSettingsPanel::qOrvexUnitsSettingsPanel(QWidget* parentWidget)
  : Superclass(parentWidget)
  , d_ptr(new qOrvexUnitsSettingsPanelPrivate(*this))
{
  Q_D(qOrvexUnitsSettingsPanel);
  d->setupUi(this);
  // Connected before the box is unticked below, since that change has to reach showAll to set the
  // starting height.
  connect(d->ShowAllCheckBox, SIGNAL(toggled(bool)), this, SLOT(showAll(bool)));
  // The form starts ticked: unticking hides the warning and shows the precision rows only.
  d->ShowAllCheckBox->setChecked(false);
}

//----------------------------------------------------------------------------
qOrvexUnitsSettingsPanel::~qOrvexUnitsSettingsPanel() = default;

//----------------------------------------------------------------------------
void qOrvexUnitsSettingsPanel::setUnitsLogic(vtkOrvexUnitsLogic* logic)
{
  Q_D(qOrvexUnitsSettingsPanel);
  // The logic may get its scene only later. Its modified event then leads to onUnitsLogicModified,
  // which picks the scene up.
  this->qvtkReconnect(d->Logic, logic, vtkCommand::ModifiedEvent, SLOT(onUnitsLogicModified()));
  d->Logic = logic;
  for (qKivoSettingsUnitWidget* widget : d->Quantities)
  {
    widget->setUnitsLogic(logic);
  }
  if (logic)
  {
    d->setKivoScene(logic->GetKivoScene());
    // Needed even after setKivoScene, which returns early when the scene is unchanged and so would
    // leave the sections as they were.
    this->updateFromSelectionNode();
  }
}

//----------------------------------------------------------------------------
void qOrvexUnitsSettingsPanel::onUnitsLogicModified()
{
  Q_D(qOrvexUnitsSettingsPanel);
  if (d->Logic)
  {
    d->setKivoScene(d->Logic->GetKivoScene());
    this->updateFromSelectionNode();
  }
}

//----------------------------------------------------------------------------
QStringList qOrvexUnitsSettingsPanel::quantities() const
{
  Q_D(const qOrvexUnitsSettingsPanel);
  return d->Quantities.keys();
}

//----------------------------------------------------------------------------
void qOrvexUnitsSettingsPanel::setQuantities(QStringList quantities)
{
  Q_D(qOrvexUnitsSettingsPanel);
  for (const QString& quantity : quantities)
  {
    // Compares in lower case, as the map's keys are, so a repeated name in the list or another
    // spelling of it adds nothing.
    if (!quantity.isEmpty() && !d->Quantities.contains(quantity.toLower()))
    {
      d->addQuantity(quantity);
    }
  }
}

//----------------------------------------------------------------------------
void qOrvexUnitsSettingsPanel::updateFromSelectionNode()
{
  Q_D(qOrvexUnitsSettingsPanel);
  vtkKivoSelectionNode* selectionNode = d->SelectionNode;
  if (!selectionNode)
  {
    return;
  }
  std::vector<vtkKivoUnitNode*> unitNodes;
  selectionNode->GetUnitNodes(unitNodes);
  for (vtkKivoUnitNode* unitNode : unitNodes)
  {
    // A null entry yields an empty quantity and is skipped just below, so the later lines can use
    // the node.
    const QString quantity = unitNode ? QString::fromUtf8(unitNode->GetQuantity()) : QString();
    // A unit without quantity has no keys to be stored under.
    if (quantity.isEmpty())
    {
      continue;
    }
    const QString key = quantity.toLower();
    if (!d->Quantities.contains(key))
    {
      d->addQuantity(quantity);
    }
    qKivoSettingsUnitWidget* widget = d->Quantities[key];
    qKivoUnitWidget* editor = widget->unitWidget();
    // The settings the user chose win over the defaults of a section's first unit node: they
    // are read before the node's values reach the editor and, through it, the keys.
    const bool firstNode = !editor->currentNode();
    const QMap<QString, QVariant> stored =
      firstNode ? d->storedValues(key) : QMap<QString, QVariant>();
    widget->unitComboBox()->setCurrentNodeID(QString::fromUtf8(unitNode->GetID()));
    // Puts the user's values back over those the node brought. With a stored precision of 2 and a
    // unit whose precision is 3, the editor gets 3 from the selector and then 2 from this loop.
    // Later units of the section arrive with nothing stored and keep their own values.
    if (firstNode && editor->currentNode())
    {
      for (auto it = stored.cbegin(); it != stored.cend(); ++it)
      {
        editor->setProperty(it.key().toUtf8().constData(), it.value());
      }
    }
  }
}

//----------------------------------------------------------------------------
void qOrvexUnitsSettingsPanel::showAll(bool showAll)
{
  Q_D(qOrvexUnitsSettingsPanel);
  d->scrollArea->setMinimumHeight(showAll ? 700 : 350);
  for (qKivoSettingsUnitWidget* widget : d->Quantities)
  {
    widget->unitWidget()->setDisplayedProperties(
      showAll ? AdvancedProperties : qKivoUnitWidget::UnitProperties(qKivoUnitWidget::Precision));
  }
}

//----------------------------------------------------------------------------
void qOrvexUnitsSettingsPanel::onSceneStateStarted()
{
  Q_D(qOrvexUnitsSettingsPanel);
  // States can nest, so only the step from 0 to 1 blocks the signals; a second start just raises
  // the count to 2.
  if (d->SceneStates++ == 0)
  {
    d->setSectionSignalsBlocked(true);
  }
}

//----------------------------------------------------------------------------
void qOrvexUnitsSettingsPanel::onSceneStateEnded()
{
  Q_D(qOrvexUnitsSettingsPanel);
  // An end without a counted start is ignored, as when the page took the scene in mid-import. With
  // two states open, the first end lowers the count to 1 and returns, and the second reaches 0 and
  // goes on.
  if (d->SceneStates == 0 || --d->SceneStates > 0)
  {
    return;
  }
  // Unblocked before the update, so that a selector changed by it can pass its node to the editor.
  d->setSectionSignalsBlocked(false);
  this->updateFromSelectionNode();
  // A selector that changed while it was silenced hands its node to the editor now.
  for (qKivoSettingsUnitWidget* widget : d->Quantities)
  {
    vtkKivoNode* current = widget->unitComboBox()->currentNode();
    if (current && current != widget->unitWidget()->currentNode())
    {
      widget->unitWidget()->setCurrentNode(current);
    }
  }
}
