/*
 * Mirrors the first display node of a selection in a set of controls and writes edits made there
 * to the surviving nodes of the selection. Control signals call the setters, which change the
 * nodes; the first node's ModifiedEvent then runs updateWidgetFromKivo(), which reloads the
 * controls with their signals blocked so that showing a value does not write it back. The value
 * getters read the controls, not the nodes. setMinimumValue() and setMaximumValue() take the
 * opposite way: they move the range slider, whose signal then writes to the nodes. Nodes are held
 * weakly, so users of the list must allow for deleted ones.
 */
#include "qKivoScalarsDisplayWidget.h"

#include "ui_qKivoScalarsDisplayWidget.h"

#include <ctkUtils.h>

#include <QDebug>
#include <QSignalBlocker>

#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkDataObject.h>
#include <vtkKivoColorNode.h>
#include <vtkKivoModelDisplayNode.h>
#include <vtkKivoScene.h>
#include <vtkWeakPointer.h>

#include <cmath>

namespace
{
/// The colour table given to scalars that have none.
const char* const DefaultScalarsColorNodeID = "vtkKivoColorTableNodeFileViridis.txt";
} // namespace

//----------------------------------------------------------------------------
class qKivoScalarsDisplayWidgetPrivate : public Ui_qKivoScalarsDisplayWidget
{
  Q_DECLARE_PUBLIC(qKivoScalarsDisplayWidget);

protected:
  qKivoScalarsDisplayWidget* const q_ptr;

public:
  explicit qKivoScalarsDisplayWidgetPrivate(qKivoScalarsDisplayWidget& object)
    : q_ptr(&object)
  {
  }
  void init();
  /// The display nodes that still exist.
  QList<vtkKivoDisplayNode*> existingNodes() const;

  // Entry 0 is the node shown and observed. Deleted nodes stay in the list as null entries until
  // the next setKivoDisplayNodes().
  QList<vtkWeakPointer<vtkKivoDisplayNode>> DisplayNodes;
  // The data range for which the slider limits were last computed; only ranges with a maximum
  // above the minimum are stored. updateWidgetFromKivo() compares against it to tell new data from
  // a mere edit.
  double DataRange[2] = { 0., 0. };
};

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidgetPrivate::init()
{
  Q_Q(qKivoScalarsDisplayWidget);
  this->setupUi(q);
  QObject::connect(this->ScalarsVisibilityCheckBox, SIGNAL(toggled(bool)), q,
                   SLOT(setScalarsVisibility(bool)));
  // activated() comes from the user's choice alone, not from setCurrentArray() calls in code.
  QObject::connect(this->ActiveScalarComboBox, SIGNAL(activated(int)), q,
                   SLOT(onCurrentArrayActivated()));
  QObject::connect(this->ScalarsColorNodeComboBox, SIGNAL(currentNodeChanged(vtkKivoNode*)), q,
                   SLOT(setScalarsColorNode(vtkKivoNode*)));
  // setScalarRangeMode() is overloaded; the int in the string picks the one taking a row number.
  // These string connections are resolved at run time, so a renamed slot has to be changed here as
  // well.
  QObject::connect(this->DisplayedScalarRangeModeComboBox, SIGNAL(currentIndexChanged(int)), q,
                   SLOT(setScalarRangeMode(int)));
  QObject::connect(this->DisplayedScalarRangeWidget, SIGNAL(valuesChanged(double, double)), q,
                   SLOT(setScalarsDisplayRange(double, double)));
  // The initial state is set before connecting, so it does not reach setTresholdEnabled().
  this->ThresholdCheckBox->setChecked(false);
  this->ThresholdRangeWidget->setEnabled(false);
  QObject::connect(this->ThresholdCheckBox, SIGNAL(toggled(bool)), q,
                   SLOT(setTresholdEnabled(bool)));
  QObject::connect(this->ThresholdRangeWidget, SIGNAL(valuesChanged(double, double)), q,
                   SLOT(setThresholdRange(double, double)));
}

//----------------------------------------------------------------------------
QList<vtkKivoDisplayNode*> qKivoScalarsDisplayWidgetPrivate::existingNodes() const
{
  // A separate list of raw pointers: callers can loop over it even if a change they make runs a
  // slot that replaces DisplayNodes.
  QList<vtkKivoDisplayNode*> nodes;
  for (const vtkWeakPointer<vtkKivoDisplayNode>& node : this->DisplayNodes)
  {
    if (node)
    {
      nodes << node;
    }
  }
  return nodes;
}

//----------------------------------------------------------------------------
qKivoScalarsDisplayWidget::qKivoScalarsDisplayWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoScalarsDisplayWidgetPrivate(*this))
{
  Q_D(qKivoScalarsDisplayWidget);
  // Registers the type under the exact name used in the signal's signature, which queued
  // connections need to copy the argument.
  qRegisterMetaType<vtkKivoDisplayNode::ScalarRangeFlagType>(
    "vtkKivoDisplayNode::ScalarRangeFlagType");
  d->init();
  this->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
qKivoScalarsDisplayWidget::~qKivoScalarsDisplayWidget() = default;

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidget::setKivoDisplayNodes(QList<vtkKivoDisplayNode*> displayNodes)
{
  Q_D(qKivoScalarsDisplayWidget);
  displayNodes.removeAll(nullptr);
  vtkKivoDisplayNode* first = displayNodes.isEmpty() ? nullptr : displayNodes.first();
  // Only the first node is observed, since it alone is displayed. kivoDisplayNode() still returns
  // the old one here, so this has to precede clear().
  this->qvtkReconnect(this->kivoDisplayNode(), first, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivo()));
  d->DisplayNodes.clear();
  for (vtkKivoDisplayNode* node : displayNodes)
  {
    d->DisplayNodes << vtkWeakPointer<vtkKivoDisplayNode>(node);
  }
  if (first)
  {
    // Runs after the list is filled: a ModifiedEvent raised by this call already reaches
    // updateWidgetFromKivo(), which must then find the new node.
    first->UpdateScalarRange();
  }
  this->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidget::setKivoDisplayNode(vtkKivoDisplayNode* displayNode)
{
  QList<vtkKivoDisplayNode*> nodes;
  if (displayNode)
  {
    nodes << displayNode;
  }
  this->setKivoDisplayNodes(nodes);
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidget::setKivoDisplayNode(vtkKivoNode* node)
{
  this->setKivoDisplayNode(vtkKivoDisplayNode::SafeDownCast(node));
}

//----------------------------------------------------------------------------
vtkKivoDisplayNode* qKivoScalarsDisplayWidget::kivoDisplayNode() const
{
  Q_D(const qKivoScalarsDisplayWidget);
  // Entry 0 even if it has been deleted, which gives null; later nodes do not move up to replace
  // it.
  return d->DisplayNodes.isEmpty() ? nullptr : d->DisplayNodes.first().GetPointer();
}

//----------------------------------------------------------------------------
QList<vtkKivoDisplayNode*> qKivoScalarsDisplayWidget::kivoDisplayNodes() const
{
  Q_D(const qKivoScalarsDisplayWidget);
  QList<vtkKivoDisplayNode*> nodes;
  for (const vtkWeakPointer<vtkKivoDisplayNode>& node : d->DisplayNodes)
  {
    nodes << node.GetPointer();
  }
  return nodes;
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidget::updateWidgetFromKivo()
{
  Q_D(qKivoScalarsDisplayWidget);
  vtkKivoDisplayNode* node = this->kivoDisplayNode();
  vtkKivoModelDisplayNode* model = vtkKivoModelDisplayNode::SafeDownCast(node);

  d->ThresholdLabel->setVisible(model != nullptr);
  d->ThresholdCheckBox->setVisible(model != nullptr);
  d->ThresholdRangeWidget->setVisible(model != nullptr);
  this->setEnabled(node != nullptr);
  if (!node)
  {
    // The controls keep their last values, but listeners still learn that no node is shown.
    emit this->displayNodeChanged();
    return;
  }

  {
    // Signals stay blocked in each of these scopes. Otherwise the slots would write the first
    // node's values to the whole selection merely because they are being shown.
    QSignalBlocker blocker(d->ScalarsVisibilityCheckBox);
    if (d->ScalarsVisibilityCheckBox->isChecked() != (node->GetScalarVisibility() != 0))
    {
      d->ScalarsVisibilityCheckBox->setChecked(node->GetScalarVisibility() != 0);
    }
  }

  double dataRange[2] = { 0., 0. };
  if (vtkDataArray* array = node->GetActiveScalarArray())
  {
    array->GetRange(dataRange, 0);
  }
  bool changed = false;
  int decimals = 0;
  double step = 1.;
  double extended[2] = { dataRange[0], dataRange[1] };
  // A constant array, such as 5 to 5, or a missing one fails this test: the step stays 1, decimals
  // stay 0 and the stored range is left alone. The test also keeps a zero width out of the
  // divisions below.
  if (dataRange[1] > dataRange[0])
  {
    changed = dataRange[0] != d->DataRange[0] || dataRange[1] != d->DataRange[1];
    if (changed)
    {
      d->DataRange[0] = dataRange[0];
      d->DataRange[1] = dataRange[1];
    }
    // The slider reaches twenty percent beyond the data on either side.
    const double onePercent = dataRange[1] / 100. - dataRange[0] / 100.;
    // Counts whole percents, rounding outward. For data 3 to 203 one percent is 2: floor(1.5) - 20
    // = -19 gives -38, and ceil(101.5) + 20 = 122 gives 244. Dividing each bound by 100 before
    // subtracting keeps the width of very large ranges from overflowing.
    extended[0] = onePercent * (std::floor(dataRange[0] / onePercent) - 20.);
    extended[1] = onePercent * (std::ceil(dataRange[1] / onePercent) + 20.);
    step = ctk::closestPowerOfTen(onePercent);
    decimals = qMax(ctk::significantDecimals(dataRange[0]),
                    qMax(ctk::significantDecimals(dataRange[1]), ctk::significantDecimals(step)));
  }

  {
    QSignalBlocker blocker(d->DisplayedScalarRangeWidget);
    double display[2] = { 0., 0. };
    node->GetScalarRange(display);
    if (changed)
    {
      // New data: the limits start afresh from the extended range, widened where the displayed
      // range lies outside it. Extended limits of -38 to 244 with a displayed range of 0 to 300
      // give -38 to 300.
      d->DisplayedScalarRangeWidget->setRange(qMin(display[0], extended[0]),
                                              qMax(display[1], extended[1]));
    }
    else
    {
      // Same data, or data without width: the limits only grow, so the slider's scale does not
      // shrink under the user while a handle is being dragged.
      d->DisplayedScalarRangeWidget->setRange(
        qMin(display[0], d->DisplayedScalarRangeWidget->minimum()),
        qMax(display[1], d->DisplayedScalarRangeWidget->maximum()));
    }
    // Comes after setRange(), so that the new values lie within the limits.
    d->DisplayedScalarRangeWidget->setValues(display[0], display[1]);
    d->DisplayedScalarRangeWidget->setDecimals(decimals);
    d->DisplayedScalarRangeWidget->setSingleStep(step);
    // In the other modes the range is shown but cannot be edited.
    d->DisplayedScalarRangeWidget->setEnabled(node->GetScalarRangeFlag() ==
                                              vtkKivoDisplayNode::UseManualScalarRange);
  }

  {
    QSignalBlocker blocker(d->ThresholdRangeWidget);
    double threshold[2] = { 0., 0. };
    if (model)
    {
      model->GetThresholdRange(threshold);
    }
    d->ThresholdRangeWidget->setEnabled(model && model->GetThresholdEnabled());
    // One step of room on either side lets the handles pass the data. Data 0 to 100 with a step of
    // 1 gives limits of -1 to 101.
    const double low = dataRange[0] - step;
    const double high = dataRange[1] + step;
    d->ThresholdRangeWidget->setRange(low, high);
    // The threshold is cut to the limits for display only: with limits -1 to 101, a stored -500 to
    // 50 shows as -1 to 50, and the node keeps its own values because signals are blocked. If the
    // minimum exceeds the maximum, the data range is shown instead.
    if (threshold[0] <= threshold[1])
    {
      d->ThresholdRangeWidget->setValues(qMax(threshold[0], low), qMin(threshold[1], high));
    }
    else
    {
      d->ThresholdRangeWidget->setValues(dataRange[0], dataRange[1]);
    }
    d->ThresholdRangeWidget->setDecimals(decimals);
    d->ThresholdRangeWidget->setSingleStep(step);
  }

  {
    QSignalBlocker blocker(d->ThresholdCheckBox);
    d->ThresholdCheckBox->setEnabled(model != nullptr);
    d->ThresholdCheckBox->setChecked(model && model->GetThresholdEnabled());
  }

  {
    QSignalBlocker blocker(d->DisplayedScalarRangeModeComboBox);
    // The flag's value doubles as the row number, so the rows must keep the order of the enum;
    // scalarRangeMode() and setScalarRangeMode(int) rely on the same match.
    d->DisplayedScalarRangeModeComboBox->setCurrentIndex(node->GetScalarRangeFlag());
  }

  {
    QSignalBlocker blocker(d->ActiveScalarComboBox);
    d->ActiveScalarComboBox->setEnabled(true);
    // Set only on a difference, so that a ModifiedEvent for another property leaves the box's list
    // alone.
    if (d->ActiveScalarComboBox->dataSet() != node->GetDataSet())
    {
      d->ActiveScalarComboBox->setDataSet(node->GetDataSet());
    }
    const QString activeName = QString::fromUtf8(node->GetActiveScalarName());
    if (d->ActiveScalarComboBox->currentArrayName() != activeName)
    {
      d->ActiveScalarComboBox->setCurrentArray(activeName);
    }
  }

  {
    QSignalBlocker blocker(d->ScalarsColorNodeComboBox);
    // The scene comes first: the node ID set below has to name a node of the box's scene.
    if (d->ScalarsColorNodeComboBox->kivoScene() != this->kivoScene())
    {
      d->ScalarsColorNodeComboBox->setKivoScene(this->kivoScene());
    }
    const QString colorNodeID = QString::fromUtf8(node->GetColorNodeID());
    if (d->ScalarsColorNodeComboBox->currentNodeID() != colorNodeID)
    {
      d->ScalarsColorNodeComboBox->setCurrentNodeID(colorNodeID);
    }
    d->ScalarsColorNodeComboBox->setEnabled(node->GetScalarRangeFlag() !=
                                            vtkKivoDisplayNode::UseDirectMapping);
  }

  emit this->displayNodeChanged();
}

//----------------------------------------------------------------------------
bool qKivoScalarsDisplayWidget::scalarsVisibility() const
{
  Q_D(const qKivoScalarsDisplayWidget);
  return d->ScalarsVisibilityCheckBox->isChecked();
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidget::setScalarsVisibility(bool visible)
{
  Q_D(qKivoScalarsDisplayWidget);
  // The check box is not set here; it follows when the first node reports its change, so without
  // nodes the call has no effect.
  for (vtkKivoDisplayNode* node : d->existingNodes())
  {
    node->SetScalarVisibility(visible);
    node->UpdateAssignedAttribute();
  }
}

//----------------------------------------------------------------------------
QString qKivoScalarsDisplayWidget::activeScalarName() const
{
  Q_D(const qKivoScalarsDisplayWidget);
  return d->ActiveScalarComboBox->currentArrayName();
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidget::setActiveScalarName(const QString& name)
{
  Q_D(qKivoScalarsDisplayWidget);
  // The box's current array decides which kind of data is meant, even when the name comes from a
  // caller.
  int location = d->ActiveScalarComboBox->currentArrayLocation();
  if (location < 0)
  {
    // No array chosen in the box (the name came from a caller): point data.
    location = vtkDataObject::FIELD_ASSOCIATION_POINTS;
  }
  const QByteArray utf8Name = name.toUtf8();
  for (vtkKivoDisplayNode* node : d->existingNodes())
  {
    // Groups both changes into one notification, so observers do not see the new scalars with the
    // colour node still missing. The returned value has to go back to EndModify().
    const int wasModifying = node->StartModify();
    node->SetActiveScalar(utf8Name.constData(), location);
    // The default scalar colours, only when the scene has them: an ID naming
    // no node would leave the scalars without colours.
    vtkKivoScene* scene = node->GetScene();
    // An empty name gets no default colours, and a node that already has a colour node keeps it.
    if (!name.isEmpty() && !node->GetColorNodeID() && scene &&
        scene->GetNodeByID(DefaultScalarsColorNodeID))
    {
      node->SetAndObserveColorNodeID(DefaultScalarsColorNodeID);
    }
    node->EndModify(wasModifying);
  }
}

//----------------------------------------------------------------------------
vtkKivoColorNode* qKivoScalarsDisplayWidget::scalarsColorNode() const
{
  Q_D(const qKivoScalarsDisplayWidget);
  return vtkKivoColorNode::SafeDownCast(d->ScalarsColorNodeComboBox->currentNode());
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidget::setScalarsColorNode(vtkKivoColorNode* colorNode)
{
  Q_D(qKivoScalarsDisplayWidget);
  const char* colorNodeID = colorNode ? colorNode->GetID() : nullptr;
  for (vtkKivoDisplayNode* node : d->existingNodes())
  {
    node->SetAndObserveColorNodeID(colorNodeID);
  }
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidget::setScalarsColorNode(vtkKivoNode* colorNode)
{
  this->setScalarsColorNode(vtkKivoColorNode::SafeDownCast(colorNode));
}

//----------------------------------------------------------------------------
vtkKivoDisplayNode::ScalarRangeFlagType qKivoScalarsDisplayWidget::scalarRangeMode() const
{
  Q_D(const qKivoScalarsDisplayWidget);
  return static_cast<vtkKivoDisplayNode::ScalarRangeFlagType>(
    d->DisplayedScalarRangeModeComboBox->currentIndex());
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidget::setScalarRangeMode(vtkKivoDisplayNode::ScalarRangeFlagType mode)
{
  Q_D(qKivoScalarsDisplayWidget);
  bool changed = false;
  for (vtkKivoDisplayNode* node : d->existingNodes())
  {
    // Nodes already in this mode are skipped; the signal comes once for the whole selection, and
    // not at all if no node changed.
    if (node->GetScalarRangeFlag() != mode)
    {
      node->SetScalarRangeFlag(mode);
      changed = true;
    }
  }
  if (changed)
  {
    emit this->scalarRangeModeValueChanged(mode);
  }
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidget::setScalarRangeMode(int mode)
{
  this->setScalarRangeMode(static_cast<vtkKivoDisplayNode::ScalarRangeFlagType>(mode));
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidget::setScalarsDisplayRange(double min, double max)
{
  Q_D(qKivoScalarsDisplayWidget);
  for (vtkKivoDisplayNode* node : d->existingNodes())
  {
    double range[2] = { 0., 0. };
    node->GetScalarRange(range);
    // A node that already has exactly this range is not written to, which saves a needless round
    // of updates.
    if (range[0] != min || range[1] != max)
    {
      node->SetScalarRange(min, max);
    }
  }
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidget::setTresholdEnabled(bool enabled)
{
  Q_D(qKivoScalarsDisplayWidget);
  for (vtkKivoDisplayNode* node : d->existingNodes())
  {
    // In a mixed selection, display nodes of other kinds are passed over.
    if (vtkKivoModelDisplayNode* model = vtkKivoModelDisplayNode::SafeDownCast(node))
    {
      model->SetThresholdEnabled(enabled);
    }
  }
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidget::setThresholdRange(double min, double max)
{
  Q_D(qKivoScalarsDisplayWidget);
  for (vtkKivoDisplayNode* node : d->existingNodes())
  {
    vtkKivoModelDisplayNode* model = vtkKivoModelDisplayNode::SafeDownCast(node);
    if (model && (model->GetThresholdMin() != min || model->GetThresholdMax() != max))
    {
      model->SetThresholdRange(min, max);
    }
  }
}

//----------------------------------------------------------------------------
double qKivoScalarsDisplayWidget::minimumValue() const
{
  Q_D(const qKivoScalarsDisplayWidget);
  return d->DisplayedScalarRangeWidget->minimumValue();
}

//----------------------------------------------------------------------------
double qKivoScalarsDisplayWidget::maximumValue() const
{
  Q_D(const qKivoScalarsDisplayWidget);
  return d->DisplayedScalarRangeWidget->maximumValue();
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidget::setMinimumValue(double min)
{
  Q_D(qKivoScalarsDisplayWidget);
  // This is only a warning: the value is still applied. Deleted nodes count here too.
  if (d->DisplayNodes.count() > 1)
  {
    qWarning("%s: Multi-selection not supported for this property", Q_FUNC_INFO);
  }
  // The slider's valuesChanged() carries both ends, so setScalarsDisplayRange() writes both to
  // every surviving node: with 0 to 80 shown, a minimum of 5 gives each of them 5 to 80.
  d->DisplayedScalarRangeWidget->setMinimumValue(min);
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidget::setMaximumValue(double max)
{
  Q_D(qKivoScalarsDisplayWidget);
  if (d->DisplayNodes.count() > 1)
  {
    qWarning("%s: Multi-selection not supported for this property", Q_FUNC_INFO);
  }
  // Reaches the nodes through the slider's signal as well, together with the minimum shown at that
  // moment.
  d->DisplayedScalarRangeWidget->setMaximumValue(max);
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidget::onCurrentArrayActivated()
{
  Q_D(qKivoScalarsDisplayWidget);
  // The box already has the chosen array as current, so setActiveScalarName() reads the matching
  // location from it.
  this->setActiveScalarName(d->ActiveScalarComboBox->currentArrayName());
}

#include "moc_qKivoScalarsDisplayWidget.cpp"
