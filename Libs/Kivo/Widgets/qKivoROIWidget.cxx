/*
 * Keeps three range editors, a visibility button and an interaction check box in step with one
 * region of interest node, in both directions. A change of the node runs onKivoNodeModified(),
 * which turns centre and radius into lower and upper values; a moved handle runs updateROI(),
 * which turns them back. The Refreshing flag separates the two directions: while the controls are
 * being filled, the slots that write to the node return without doing so. Without a node the
 * widget is disabled and the slots do nothing.
 */
#include "qKivoROIWidget.h"

#include "ui_qKivoROIWidget.h"

#include <QSignalBlocker>

#include <vtkCommand.h>
#include <vtkKivoROINode.h>
#include <vtkWeakPointer.h>

#include <algorithm>

//----------------------------------------------------------------------------
class qKivoROIWidgetPrivate : public Ui_qKivoROIWidget
{
  Q_DECLARE_PUBLIC(qKivoROIWidget);

protected:
  qKivoROIWidget* const q_ptr;

public:
  explicit qKivoROIWidgetPrivate(qKivoROIWidget& object)
    : q_ptr(&object)
  {
  }

  void init();
  // The order matters: the position in this list is used as the index into the node's centre and
  // radius arrays, so L-R is 0, P-A is 1 and I-S is 2.
  QList<qKivoRangeWidget*> rangeWidgets() const
  {
    return { this->LRRangeWidget, this->PARangeWidget, this->ISRangeWidget };
  }

  // Held weakly, so it turns null when the node is deleted elsewhere. That is why the slots test
  // it before use.
  vtkWeakPointer<vtkKivoROINode> ROINode;
  /// Set while the controls show the node, which must not be written back.
  bool Refreshing = false;
};

//----------------------------------------------------------------------------
void qKivoROIWidgetPrivate::init()
{
  Q_Q(qKivoROIWidget);
  this->setupUi(q);
  QObject::connect(this->DisplayClippingBoxButton, SIGNAL(toggled(bool)), q,
                   SLOT(setDisplayClippingBox(bool)));
  QObject::connect(this->InteractiveModeCheckBox, SIGNAL(toggled(bool)), q,
                   SLOT(setInteractiveMode(bool)));
  // All three ranges share one slot, which finds out through sender() which axis was moved.
  for (qKivoRangeWidget* range : this->rangeWidgets())
  {
    QObject::connect(range, SIGNAL(valuesChanged(double, double)), q, SLOT(updateROI()));
  }
  q->setEnabled(false);
}

//----------------------------------------------------------------------------
qKivoROIWidget::qKivoROIWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoROIWidgetPrivate(*this))
{
  Q_D(qKivoROIWidget);
  d->init();
}

//----------------------------------------------------------------------------
qKivoROIWidget::~qKivoROIWidget() = default;

//----------------------------------------------------------------------------
vtkKivoROINode* qKivoROIWidget::kivoROINode() const
{
  Q_D(const qKivoROIWidget);
  return d->ROINode;
}

//----------------------------------------------------------------------------
void qKivoROIWidget::setExtent(double minimum, double maximum)
{
  Q_D(qKivoROIWidget);
  for (qKivoRangeWidget* range : d->rangeWidgets())
  {
    range->setRange(minimum, maximum);
  }
}

//----------------------------------------------------------------------------
void qKivoROIWidget::setKivoROINode(vtkKivoNode* node)
{
  // The cast result has the derived type, so this picks the other overload and does not call
  // itself. A node of another kind becomes null and clears the widget.
  this->setKivoROINode(vtkKivoROINode::SafeDownCast(node));
}

//----------------------------------------------------------------------------
void qKivoROIWidget::setKivoROINode(vtkKivoROINode* roiNode)
{
  Q_D(qKivoROIWidget);
  // The old node is needed here to drop its connection, so the member is replaced only afterwards.
  // The refresh that follows reads the member and must therefore come after both.
  this->qvtkReconnect(d->ROINode, roiNode, vtkCommand::ModifiedEvent, SLOT(onKivoNodeModified()));
  d->ROINode = roiNode;
  this->onKivoNodeModified();
  this->setEnabled(roiNode != nullptr);
}

//----------------------------------------------------------------------------
void qKivoROIWidget::setDisplayClippingBox(bool visible)
{
  Q_D(qKivoROIWidget);
  // A toggle caused by onKivoNodeModified() stops here, because the node already holds that value.
  if (d->ROINode && !d->Refreshing)
  {
    d->ROINode->SetVisibility(visible);
  }
}

//----------------------------------------------------------------------------
void qKivoROIWidget::setInteractiveMode(bool interactive)
{
  Q_D(qKivoROIWidget);
  if (d->ROINode && !d->Refreshing)
  {
    d->ROINode->SetInteractiveMode(interactive);
  }
}

//----------------------------------------------------------------------------
void qKivoROIWidget::onKivoNodeModified()
{
  Q_D(qKivoROIWidget);
  vtkKivoROINode* node = d->ROINode;
  if (!node)
  {
    return;
  }
  // The earlier value is restored at the end instead of false, so a refresh nested in another one
  // does not lift the guard too early.
  const bool wasRefreshing = d->Refreshing;
  d->Refreshing = true;
  d->DisplayClippingBoxButton->setChecked(node->GetVisibility() != 0);
  const bool interactive = node->GetInteractiveMode() != 0;
  for (qKivoRangeWidget* range : d->rangeWidgets())
  {
    // With tracking on, a range reports values while a handle is dragged, so the views follow at
    // once; with it off, the values are reported when the handle is released.
    range->setTracking(interactive);
  }
  d->InteractiveModeCheckBox->setChecked(interactive);

  double center[3];
  double radius[3];
  node->GetXYZ(center);
  node->GetRadiusXYZ(radius);
  const QList<qKivoRangeWidget*> ranges = d->rangeWidgets();
  for (int axis = 0; axis < 3; ++axis)
  {
    const double lower = center[axis] - radius[axis];
    const double upper = center[axis] + radius[axis];
    qKivoRangeWidget* range = ranges[axis];
    // The bounds have to be widened before the values are set, or the values would be cut to the
    // old bounds. With bounds -100 to 100, a centre of 80 and a radius of 30 give 50 to 110, so
    // the bounds become -100 to 110.
    if (lower < range->minimum() || upper > range->maximum())
    {
      // Widened rather than cut at the bounds, so the box is shown whole.
      range->setRange(std::min(lower, range->minimum()), std::max(upper, range->maximum()));
    }
    range->setValues(lower, upper);
  }
  d->Refreshing = wasRefreshing;
}

//----------------------------------------------------------------------------
void qKivoROIWidget::updateROI()
{
  Q_D(qKivoROIWidget);
  vtkKivoROINode* node = d->ROINode;
  if (!node || d->Refreshing)
  {
    return;
  }
  // The other axes keep the node's exact values, not the rounded ones their ranges show.
  const int movedAxis = d->rangeWidgets().indexOf(qobject_cast<qKivoRangeWidget*>(this->sender()));
  double center[3];
  double radius[3];
  node->GetXYZ(center);
  node->GetRadiusXYZ(radius);
  const QList<qKivoRangeWidget*> ranges = d->rangeWidgets();
  for (int axis = 0; axis < 3; ++axis)
  {
    // The index is -1 when the sender is not one of the ranges, as in a direct call; then no axis
    // is skipped and all three are written.
    if (movedAxis >= 0 && axis != movedAxis)
    {
      continue;
    }
    const double lower = ranges[axis]->minimumValue();
    const double upper = ranges[axis]->maximumValue();
    // The inverse of the refresh: a range of 10 to 40 gives centre 25 and radius 15, which is
    // shown again as 10 to 40.
    center[axis] = (lower + upper) * 0.5;
    radius[axis] = (upper - lower) * 0.5;
  }
  // Grouping the two setters lets observers see the new centre and radius together. Otherwise the
  // first setter would trigger a refresh that pairs the new centre with the old radius and moves
  // the handles under the user.
  const int wasModifying = node->StartModify();
  node->SetXYZ(center);
  node->SetRadiusXYZ(radius);
  node->EndModify(wasModifying);
}

#include "moc_qKivoROIWidget.cpp"
