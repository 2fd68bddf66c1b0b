/*
 * Carries a region-of-interest box between its node and the form, in both directions. Node events
 * lead to updateWidgetFromKivo(), which turns the centre and radius into a lower and an upper
 * value for each range; changes in the ranges lead to updateROI(), which does the reverse.
 * IsUpdatingWidgetFromKivo and signal blockers keep the first path from setting off the second.
 * The slots of the other controls each write one property, and without an ROI node they write
 * nothing.
 */
#include "qKivoMarkupsROIWidget.h"

#include "ui_qKivoMarkupsROIWidget.h"

#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsROIDisplayNode.h"
#include "vtkKivoMarkupsROINode.h"

#include <QSignalBlocker>

#include <vtkCommand.h>

#include <algorithm>
#include <vector>

namespace
{
// setColor() without a colour group sets the active, inactive and disabled groups alike, so the
// two colours stay the same in all three; the other roles keep those of the default palette.
QPalette handlePalette(const QColor& button, const QColor& window)
{
  QPalette palette;
  palette.setColor(QPalette::Button, button);
  palette.setColor(QPalette::Window, window);
  return palette;
}
} // namespace

//----------------------------------------------------------------------------
class qKivoMarkupsROIWidgetPrivate : public Ui_qKivoMarkupsROIWidget
{
public:
  explicit qKivoMarkupsROIWidgetPrivate(qKivoMarkupsROIWidget& object)
    : q_ptr(&object)
  {
  }
  // The order matters: index 0, 1 and 2 must match the components of the node's centre and radius,
  // because updateWidgetFromKivo() and updateROI() use one axis index for both.
  QList<qKivoRangeWidget*> ranges() const
  {
    return { this->LRRangeWidget, this->PARangeWidget, this->ISRangeWidget };
  }

  // Not owned: the widget owns this object through its d_ptr.
  qKivoMarkupsROIWidget* const q_ptr;
  /// Set while the box is shown in the ranges, so that their changes write nothing.
  bool IsUpdatingWidgetFromKivo = false;
};

//----------------------------------------------------------------------------
qKivoMarkupsROIWidget::qKivoMarkupsROIWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoMarkupsROIWidgetPrivate(*this))
{
  this->setup();
}

qKivoMarkupsROIWidget::~qKivoMarkupsROIWidget() = default;

void qKivoMarkupsROIWidget::setup()
{
  Q_D(qKivoMarkupsROIWidget);
  d->setupUi(this);
  d->LRRangeWidget->setMinimumHandlePalette(
    handlePalette(QColor(180, 160, 220), QColor(255, 0, 255)));
  d->LRRangeWidget->setMaximumHandlePalette(handlePalette(QColor(107, 66, 154), QColor(255, 0, 0)));
  d->PARangeWidget->setMinimumHandlePalette(
    handlePalette(QColor(154, 13, 6), QColor(227, 153, 18)));
  d->PARangeWidget->setMaximumHandlePalette(
    handlePalette(QColor(233, 101, 0), QColor(255, 255, 255)));
  d->ISRangeWidget->setMinimumHandlePalette(handlePalette(QColor(36, 78, 128), QColor(0, 0, 255)));
  d->ISRangeWidget->setMaximumHandlePalette(handlePalette(QColor(87, 177, 184), QColor(0, 0, 0)));

  // Filled before the signal is connected, as the first item moves the current index from -1 to 0
  // and no slot should run for that. The type is stored as item data, which updateWidgetFromKivo()
  // searches and onROITypeParameterChanged() reads back, so neither depends on the row.
  for (int type = vtkKivoMarkupsROINode::ROITypeBox; type < vtkKivoMarkupsROINode::ROIType_Last;
       ++type)
  {
    d->roiTypeComboBox->addItem(vtkKivoMarkupsROINode::GetROITypeAsString(type), type);
  }
  using Widget = qKivoMarkupsROIWidget;
  QObject::connect(d->roiTypeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &Widget::onROITypeParameterChanged);
  QObject::connect(d->insideOutCheckBox, &QCheckBox::toggled, this, &Widget::setInsideOut);
  QObject::connect(d->DisplayClippingBoxButton, &QToolButton::toggled, this,
                   &Widget::setDisplayClippingBox);
  QObject::connect(d->InteractiveModeCheckBox, &QCheckBox::toggled, this,
                   &Widget::setInteractiveMode);
  // One slot serves all three ranges, since updateROI() reads every axis whichever range has
  // changed.
  for (qKivoRangeWidget* range : d->ranges())
  {
    QObject::connect(range, &ctkRangeWidget::valuesChanged, this, &Widget::updateROI);
  }
  this->setEnabled(this->kivoMarkupsNode() != nullptr);
}

bool qKivoMarkupsROIWidget::canManageKivoMarkupsNode(vtkKivoMarkupsNode* node) const
{
  return node && node->IsA("vtkKivoMarkupsROINode");
}

vtkKivoMarkupsROINode* qKivoMarkupsROIWidget::kivoROINode() const
{
  vtkKivoMarkupsNode* node = this->kivoMarkupsNode();
  // The check by class name also rejects null and is what makes the static_cast valid.
  return this->canManageKivoMarkupsNode(node) ? static_cast<vtkKivoMarkupsROINode*>(node) : nullptr;
}

bool qKivoMarkupsROIWidget::insideOut()
{
  vtkKivoMarkupsROINode* node = this->kivoROINode();
  return node && node->GetInsideOut();
}

void qKivoMarkupsROIWidget::setExtent(double min, double max)
{
  this->setExtent(min, max, min, max, min, max);
}

void qKivoMarkupsROIWidget::setExtent(double minLR, double maxLR, double minPA, double maxPA,
                                      double minIS, double maxIS)
{
  Q_D(qKivoMarkupsROIWidget);
  // Limits set here can still grow: the next updateWidgetFromKivo() widens an axis whose box
  // reaches beyond them. With limits of -100 and 100 and a box from -20 to 130, the axis ends up
  // with -100 and 130.
  d->LRRangeWidget->setRange(minLR, maxLR);
  d->PARangeWidget->setRange(minPA, maxPA);
  d->ISRangeWidget->setRange(minIS, maxIS);
}

void qKivoMarkupsROIWidget::setKivoMarkupsNode(vtkKivoMarkupsNode* node)
{
  Q_D(qKivoMarkupsROIWidget);
  // Read before setStoredKivoMarkupsNode() replaces it; otherwise the old node could not be
  // disconnected and its events would go on reaching this widget.
  vtkKivoMarkupsNode* previous = this->kivoMarkupsNode();
  this->qvtkReconnect(previous, node, vtkCommand::ModifiedEvent, SLOT(updateWidgetFromKivo()));
  this->qvtkReconnect(previous, node, vtkKivoDisplayableNode::DisplayModifiedEvent,
                      SLOT(onKivoDisplayNodeModified()));
  this->setStoredKivoMarkupsNode(node);
  this->updateWidgetFromKivo();
  if (vtkKivoMarkupsROINode* roi = this->kivoROINode())
  {
    // updateWidgetFromKivo() leaves this button out, so its first state is set here and later ones
    // in onKivoDisplayNodeModified(). The blocker keeps setDisplayClippingBox() from writing the
    // state back.
    const QSignalBlocker blocker(d->DisplayClippingBoxButton);
    d->DisplayClippingBoxButton->setChecked(roi->GetDisplayVisibility() != 0);
  }
  this->setEnabled(node != nullptr);
}

void qKivoMarkupsROIWidget::updateWidgetFromKivo()
{
  Q_D(qKivoMarkupsROIWidget);
  vtkKivoMarkupsROINode* node = this->kivoROINode();
  // Without an ROI node the form keeps the values it showed last.
  if (!node)
  {
    return;
  }
  // updateROI() returns at once while this is set. Otherwise filling the first range would write a
  // box to the node from one new range and two that still hold old values.
  d->IsUpdatingWidgetFromKivo = true;

  bool interactive = false;
  vtkKivoDisplayNode* display = node->GetDisplayNode();
  if (display && display->IsA("vtkKivoMarkupsDisplayNode"))
  {
    interactive = static_cast<vtkKivoMarkupsDisplayNode*>(display)->GetHandlesInteractive();
  }
  // With tracking on, a range reports its values during a drag, otherwise only at its end. So the
  // node follows the drag only while the box's handles are interactive.
  for (qKivoRangeWidget* range : d->ranges())
  {
    range->setTracking(interactive);
  }
  {
    const QSignalBlocker blocker(d->InteractiveModeCheckBox);
    d->InteractiveModeCheckBox->setChecked(interactive);
  }

  double center[3] = { 0.0, 0.0, 0.0 }, radius[3] = { 0.0, 0.0, 0.0 };
  node->GetXYZ(center);
  node->GetRadiusXYZ(radius);
  const QList<qKivoRangeWidget*> ranges = d->ranges();
  for (int axis = 0; axis < 3; ++axis)
  {
    // A centre of 10 and a radius of 25 give -15 and 35. Limits of -10 and 100 then become -15 and
    // 100 before the values are set, since values beyond the limits would be cut off.
    const double lower = center[axis] - radius[axis];
    const double upper = center[axis] + radius[axis];
    qKivoRangeWidget* range = ranges[axis];
    // The limits widen to hold the box and never narrow.
    range->setRange(std::min(range->minimum(), lower), std::max(range->maximum(), upper));
    range->setValues(lower, upper);
  }
  // The flag can be cleared here because the slots of the controls below do not test it; those
  // controls are guarded by blockers instead.
  d->IsUpdatingWidgetFromKivo = false;

  {
    const QSignalBlocker blocker(d->roiTypeComboBox);
    // findData() returns -1 for a type that is not in the list, which leaves the combo box without
    // a selection.
    d->roiTypeComboBox->setCurrentIndex(d->roiTypeComboBox->findData(node->GetROIType()));
  }
  const QSignalBlocker blocker(d->insideOutCheckBox);
  d->insideOutCheckBox->setChecked(node->GetInsideOut());
}

void qKivoMarkupsROIWidget::updateROI()
{
  Q_D(qKivoMarkupsROIWidget);
  vtkKivoMarkupsROINode* node = this->kivoROINode();
  if (d->IsUpdatingWidgetFromKivo || !node)
  {
    return;
  }
  double lower[3], upper[3];
  const QList<qKivoRangeWidget*> ranges = d->ranges();
  for (int axis = 0; axis < 3; ++axis)
  {
    // Undoes the conversion in updateWidgetFromKivo(): values of -15 and 35 become a centre of 10
    // and a radius of 25.
    lower[axis] = ranges[axis]->minimumValue();
    upper[axis] = ranges[axis]->maximumValue();
  }
  // Groups the two writes, so that observers do not see the new centre with the old radius.
  // updateWidgetFromKivo() is such an observer and would show that mixed box in the ranges.
  const int wasModifying = node->StartModify();
  node->SetXYZ((lower[0] + upper[0]) / 2.0, (lower[1] + upper[1]) / 2.0,
               (lower[2] + upper[2]) / 2.0);
  node->SetRadiusXYZ((upper[0] - lower[0]) / 2.0, (upper[1] - lower[1]) / 2.0,
                     (upper[2] - lower[2]) / 2.0);
  node->EndModify(wasModifying);
}

void qKivoMarkupsROIWidget::setDisplayClippingBox(bool visible)
{
  vtkKivoMarkupsROINode* node = this->kivoROINode();
  if (!node)
  {
    return;
  }
  // Each display node reports its change once, after all are updated.
  std::vector<std::pair<vtkKivoDisplayNode*, int>> modifying;
  for (int i = 0; i < node->GetNumberOfDisplayNodes(); ++i)
  {
    // Null entries are skipped. Each node is stored with the value its own StartModify() returned,
    // which its EndModify() needs back.
    if (vtkKivoDisplayNode* display = node->GetNthDisplayNode(i))
    {
      modifying.emplace_back(display, display->StartModify());
    }
  }
  node->SetDisplayVisibility(visible);
  for (const auto& pair : modifying)
  {
    pair.first->EndModify(pair.second);
  }
}

void qKivoMarkupsROIWidget::setInteractiveMode(bool interactive)
{
  vtkKivoMarkupsROINode* node = this->kivoROINode();
  if (!node)
  {
    return;
  }
  vtkKivoDisplayNode* display = node->GetDisplayNode();
  // A display node of another class counts as missing. The first display node is fetched again
  // after the default ones are requested, and if it still does not match, nothing is written.
  if (!display || !display->IsA("vtkKivoMarkupsROIDisplayNode"))
  {
    node->CreateDefaultDisplayNodes();
    display = node->GetDisplayNode();
  }
  if (display && display->IsA("vtkKivoMarkupsROIDisplayNode"))
  {
    static_cast<vtkKivoMarkupsROIDisplayNode*>(display)->SetHandlesInteractive(interactive);
  }
}

void qKivoMarkupsROIWidget::setInsideOut(bool insideOut)
{
  vtkKivoMarkupsROINode* node = this->kivoROINode();
  if (!node)
  {
    return;
  }
  const int wasModifying = node->StartModify();
  // If the node reports this change, updateWidgetFromKivo() sets the check box under a blocker, so
  // the round trip ends there.
  node->SetInsideOut(insideOut);
  node->EndModify(wasModifying);
}

void qKivoMarkupsROIWidget::onROITypeParameterChanged()
{
  Q_D(qKivoMarkupsROIWidget);
  vtkKivoMarkupsROINode* node = this->kivoROINode();
  if (!node)
  {
    return;
  }
  const int wasModifying = node->StartModify();
  node->SetROIType(d->roiTypeComboBox->currentData().toInt());
  node->EndModify(wasModifying);
}

// Brings visibility changes made elsewhere to the button; the blocker keeps them from being
// written back to the display nodes.
void qKivoMarkupsROIWidget::onKivoDisplayNodeModified()
{
  Q_D(qKivoMarkupsROIWidget);
  if (vtkKivoMarkupsROINode* node = this->kivoROINode())
  {
    const QSignalBlocker blocker(d->DisplayClippingBoxButton);
    d->DisplayClippingBoxButton->setChecked(node->GetDisplayVisibility() != 0);
  }
}

#include "moc_qKivoMarkupsROIWidget.cpp"
