/*
 * Tracks a scalar volume node and its display node, and builds the popup holding the two bound
 * spin boxes. A change of volume, or a ModifiedEvent from it, leads to
 * updateWidgetFromKivoVolumeNode(), which adopts the display node and refreshes the enabled state
 * and scalar range from it. In the private part, setRange() is the central step: it derives
 * decimals and steps from the span, hands them to virtual setters, then shows the bounds. init()
 * has to run before any of this, because the spin boxes are null until then.
 */
#include "qKivoVolumeWidget.h"
#include "qKivoVolumeWidget_p.h"

#include "qKivoSpinBox.h"

#include <ctkUtils.h>

#include <QHBoxLayout>
#include <QMenu>
#include <QWidgetAction>

#include <vtkCommand.h>
#include <vtkKivoVolumeDisplayNode.h>

#include <algorithm>
#include <cfloat>
#include <limits>
#include <cmath>

//----------------------------------------------------------------------------
qKivoVolumeWidgetPrivate::qKivoVolumeWidgetPrivate(qKivoVolumeWidget& object)
  : q_ptr(&object)
{
}

//----------------------------------------------------------------------------
qKivoVolumeWidgetPrivate::~qKivoVolumeWidgetPrivate()
{
  // d_ptr destroys this object before QWidget's destructor deletes the widget's children, so the
  // menu still exists here. Deleting it takes it out of the widget's child list, which prevents a
  // second delete, and the spin boxes inside it go with it.
  delete this->RangeMenu;
}

//----------------------------------------------------------------------------
void qKivoVolumeWidgetPrivate::init()
{
  Q_Q(qKivoVolumeWidget);
  this->setParent(q);
  // No display node yet.
  q->setEnabled(false);

  this->RangeMenu = new QMenu(q);
  QWidget* rangeWidget = new QWidget(this->RangeMenu);
  QHBoxLayout* layout = new QHBoxLayout(rangeWidget);
  layout->setContentsMargins(0, 0, 0, 0);
  this->MinRangeSpinBox = new qKivoSpinBox(rangeWidget);
  this->MinRangeSpinBox->setObjectName("MinRangeSpinBox");
  this->MinRangeSpinBox->setPrefix(tr("Min: "));
  this->MaxRangeSpinBox = new qKivoSpinBox(rangeWidget);
  this->MaxRangeSpinBox->setObjectName("MaxRangeSpinBox");
  this->MaxRangeSpinBox->setPrefix(tr("Max: "));
  const QString toolTip =
    tr("Set the range boundaries to control large numbers or allow fine tuning");
  for (qKivoSpinBox* spinBox : { this->MinRangeSpinBox, this->MaxRangeSpinBox })
  {
    // Set before the initial values below, so that both extremes fit into the range.
    spinBox->setRange(-DBL_MAX, DBL_MAX);
    spinBox->setToolTip(toolTip);
    layout->addWidget(spinBox);
    // Reacts to the end of an edit instead of each value change, so a half-typed number does not
    // become a bound.
    QObject::connect(spinBox, SIGNAL(editingFinished()), this, SLOT(updateRangeFromSpinBox()));
  }
  // Written straight to the spin boxes: setRange() is virtual and would reach a subclass's
  // override before the subclass has built its controls, since subclasses call this init() first.
  this->MinRangeSpinBox->setValue(-DBL_MAX);
  this->MaxRangeSpinBox->setValue(DBL_MAX);

  // A menu shows actions, so the row of spin boxes is wrapped in a QWidgetAction, which takes
  // ownership of rangeWidget.
  QWidgetAction* rangeAction = new QWidgetAction(this->RangeMenu);
  rangeAction->setDefaultWidget(rangeWidget);
  this->RangeMenu->addAction(rangeAction);
}

//----------------------------------------------------------------------------
bool qKivoVolumeWidgetPrivate::blockSignals(bool block)
{
  // One returned state stands for both boxes, so they must be blocked and released together. Calls
  // may nest: the inner call gets true and hands true back, and the outer block holds.
  const bool wasBlocking = this->MinRangeSpinBox->blockSignals(block);
  this->MaxRangeSpinBox->blockSignals(block);
  return wasBlocking;
}

//----------------------------------------------------------------------------
void qKivoVolumeWidgetPrivate::setRange(double min, double max)
{
  // Comes first because it calls the virtual setDecimals() and setSingleStep(): a subclass that
  // calls this version first then has the new precision in place when it applies the bounds to its
  // own controls.
  this->updateSingleStep(min, max);
  this->MinRangeSpinBox->setValue(min);
  this->MaxRangeSpinBox->setValue(max);
}

//----------------------------------------------------------------------------
void qKivoVolumeWidgetPrivate::setDecimals(int) {}

//----------------------------------------------------------------------------
void qKivoVolumeWidgetPrivate::setSingleStep(double) {}

//----------------------------------------------------------------------------
void qKivoVolumeWidgetPrivate::updateRangeFromSpinBox()
{
  // Editing one bound sends both, and the virtual call carries them on to a subclass's controls.
  this->setRange(this->MinRangeSpinBox->value(), this->MaxRangeSpinBox->value());
}

//----------------------------------------------------------------------------
void qKivoVolumeWidgetPrivate::updateSingleStep(double min, double max)
{
  // Bounds 0 and 500 give order 2: no decimals, a slider step of 1 and a bound step of 10. A span
  // of 5 gives order 0: two decimals, steps of 0.01 and 0.1.
  int order = ctk::orderOfMagnitude(max - min);
  double minStep = 0.0;
  double maxStep = 0.0;
  // The smallest int marks a span without an order of magnitude; it must be replaced, since 2 -
  // order would overflow.
  if (order == std::numeric_limits<int>::min())
  {
    // A span of zero (or none at all): the steps must still move the largest bounds.
    order = -2;
    // With the maximum of DBL_MAX set in init() the quotient is 1, so the bound step becomes 1
    // instead of the 0.001 that order -2 gives.
    minStep = std::max(DBL_EPSILON, this->MinRangeSpinBox->maximum() / DBL_MAX);
    maxStep = std::max(DBL_EPSILON, this->MaxRangeSpinBox->maximum() / DBL_MAX);
  }
  this->setDecimals(std::max(0, 2 - order));
  this->setSingleStep(std::pow(10.0, order - 2));
  this->MinRangeSpinBox->setSingleStep(std::max(minStep, std::pow(10.0, order - 1)));
  this->MaxRangeSpinBox->setSingleStep(std::max(maxStep, std::pow(10.0, order - 1)));
}

//----------------------------------------------------------------------------
qKivoVolumeWidget::qKivoVolumeWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoVolumeWidgetPrivate(*this))
{
  // The protected constructor leaves init() to the subclass, because at that point the subclass's
  // part of the widget is not constructed yet.
  Q_D(qKivoVolumeWidget);
  d->init();
}

//----------------------------------------------------------------------------
qKivoVolumeWidget::qKivoVolumeWidget(qKivoVolumeWidgetPrivate* pimpl, QWidget* parent)
  : Superclass(parent)
  , d_ptr(pimpl)
{
}

//----------------------------------------------------------------------------
qKivoVolumeWidget::~qKivoVolumeWidget() = default;

//----------------------------------------------------------------------------
vtkKivoScalarVolumeNode* qKivoVolumeWidget::kivoVolumeNode() const
{
  Q_D(const qKivoVolumeWidget);
  return d->VolumeNode;
}

//----------------------------------------------------------------------------
vtkKivoScalarVolumeDisplayNode* qKivoVolumeWidget::kivoDisplayNode() const
{
  Q_D(const qKivoVolumeWidget);
  return d->VolumeDisplayNode;
}

//----------------------------------------------------------------------------
void qKivoVolumeWidget::setKivoVolumeNode(vtkKivoNode* node)
{
  this->setKivoVolumeNode(vtkKivoScalarVolumeNode::SafeDownCast(node));
}

//----------------------------------------------------------------------------
void qKivoVolumeWidget::setKivoVolumeNode(vtkKivoScalarVolumeNode* node)
{
  Q_D(qKivoVolumeWidget);
  if (d->VolumeNode == node)
  {
    return;
  }
  // Must run while VolumeNode still holds the old node, whose connection is the one to drop.
  this->qvtkReconnect(d->VolumeNode, node, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivoVolumeNode()));
  d->VolumeNode = node;
  this->updateWidgetFromKivoVolumeNode();
}

//----------------------------------------------------------------------------
void qKivoVolumeWidget::setKivoVolumeDisplayNode(vtkKivoScalarVolumeDisplayNode* displayNode)
{
  Q_D(qKivoVolumeWidget);
  // The volume's refresh passes its display node here each time, so an unchanged node must not be
  // reconnected.
  if (d->VolumeDisplayNode == displayNode)
  {
    return;
  }
  this->qvtkReconnect(d->VolumeDisplayNode, displayNode, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivoDisplayNode()));
  d->VolumeDisplayNode = displayNode;
  this->updateWidgetFromKivoDisplayNode();
}

//----------------------------------------------------------------------------
void qKivoVolumeWidget::updateWidgetFromKivoVolumeNode()
{
  Q_D(qKivoVolumeWidget);
  vtkKivoScalarVolumeDisplayNode* displayNode =
    d->VolumeNode
      ? vtkKivoScalarVolumeDisplayNode::SafeDownCast(d->VolumeNode->GetVolumeDisplayNode())
      : nullptr;
  this->setKivoVolumeDisplayNode(displayNode);
  // Needed when the display node stayed the same, as the setter then returns without refreshing.
  // After a change of display node the refresh simply runs twice.
  this->updateWidgetFromKivoDisplayNode();
}

//----------------------------------------------------------------------------
void qKivoVolumeWidget::updateWidgetFromKivoDisplayNode()
{
  Q_D(qKivoVolumeWidget);
  this->setEnabled(d->VolumeNode != nullptr && d->VolumeDisplayNode != nullptr);
  // Without image data the range falls back to 0, 0, so the previous volume's range does not
  // linger.
  if (d->VolumeDisplayNode && d->VolumeDisplayNode->GetInputImageData())
  {
    d->VolumeDisplayNode->GetDisplayScalarRange(d->DisplayScalarRange);
  }
  else
  {
    d->DisplayScalarRange[0] = 0.0;
    d->DisplayScalarRange[1] = 0.0;
  }
}

#include "moc_qKivoVolumeWidget.cpp"
#include "moc_qKivoVolumeWidget_p.cpp"
