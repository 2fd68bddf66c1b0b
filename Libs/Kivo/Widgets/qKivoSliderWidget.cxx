/*
 * Keeps a slider's decimals, prefix, suffix, range, scaling and step in line with the unit node of
 * its quantity. The scene and the quantity select that node through the shared private base, and a
 * change of either leads to updateWidgetFromUnitNode(), which applies just the properties whose
 * flags are set. The range setters lead there too, because the step is derived from the range, and
 * the Updating flag stops the recursion this would cause.
 */
#include "qKivoSliderWidget.h"
#include "qKivoUnitAwareWidget_p.h"

#include <ctkDoubleSlider.h>
#include <ctkLinearValueProxy.h>
#include <ctkUtils.h>

#include <vtkKivoUnitNode.h>

// Turns on the properties that follow the unit at first. MinimumValue and MaximumValue are left
// out, so the range set by the caller stays until those flags are added.
class qKivoSliderWidgetPrivate : public qKivoUnitAwareWidgetPrivate
{
public:
  explicit qKivoSliderWidgetPrivate(qKivoSliderWidget& object)
    : qKivoUnitAwareWidgetPrivate(object, qKivoSliderWidget::Prefix | qKivoSliderWidget::Suffix |
                                            qKivoSliderWidget::Precision |
                                            qKivoSliderWidget::Scaling)
  {
  }
};

//----------------------------------------------------------------------------
qKivoSliderWidget::qKivoSliderWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoSliderWidgetPrivate(*this))
{
  this->slider()->setOrientation(Qt::Horizontal);
}

//----------------------------------------------------------------------------
qKivoSliderWidget::~qKivoSliderWidget() = default;

qKivoUnitAwareWidget_accessors_macro(qKivoSliderWidget);

//----------------------------------------------------------------------------
void qKivoSliderWidget::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qKivoSliderWidget);
  // A false result ends the call, leaving both the displayed values and the enabled state
  // untouched.
  if (!d->setScene(scene))
  {
    return;
  }
  this->updateWidgetFromUnitNode();
  // Depends on the scene alone: with a scene but no matching unit node the slider is enabled and
  // keeps its present settings.
  this->setEnabled(scene != nullptr);
}

//----------------------------------------------------------------------------
void qKivoSliderWidget::setQuantity(const QString& baseName)
{
  Q_D(qKivoSliderWidget);
  if (!d->setQuantity(baseName))
  {
    return;
  }
  this->updateWidgetFromUnitNode();
}

//----------------------------------------------------------------------------
Qt::Orientation qKivoSliderWidget::orientation() const
{
  return this->slider()->orientation();
}

//----------------------------------------------------------------------------
void qKivoSliderWidget::setOrientation(Qt::Orientation orientation)
{
  if (this->slider()->orientation() != orientation)
  {
    this->slider()->setOrientation(orientation);
  }
}

//----------------------------------------------------------------------------
void qKivoSliderWidget::setMinimum(double minimum)
{
  Q_D(qKivoSliderWidget);
  // The base class takes the value first, because the update reads the range back to work out the
  // step.
  this->Superclass::setMinimum(minimum);
  // The step is the only setting derived from the range, and it belongs to Precision; without that
  // flag there is nothing to recompute. The same test guards setMaximum() and setRange().
  if (d->has(Precision))
  {
    this->updateWidgetFromUnitNode();
  }
}

//----------------------------------------------------------------------------
void qKivoSliderWidget::setMaximum(double maximum)
{
  Q_D(qKivoSliderWidget);
  this->Superclass::setMaximum(maximum);
  if (d->has(Precision))
  {
    this->updateWidgetFromUnitNode();
  }
}

//----------------------------------------------------------------------------
void qKivoSliderWidget::setRange(double minimum, double maximum)
{
  Q_D(qKivoSliderWidget);
  this->Superclass::setRange(minimum, maximum);
  if (d->has(Precision))
  {
    this->updateWidgetFromUnitNode();
  }
}

//----------------------------------------------------------------------------
void qKivoSliderWidget::updateWidgetFromUnitNode()
{
  Q_D(qKivoSliderWidget);
  // The range setters called below come back here; the update in progress
  // already covers the new range.
  if (d->Updating)
  {
    return;
  }
  vtkKivoUnitNode* unit = d->unitNode();
  // Without a unit node the widget keeps what it last showed.
  if (!unit)
  {
    return;
  }
  // No return may be added between here and the reset at the end, or later updates would be
  // ignored.
  d->Updating = true;
  if (d->has(Precision) && this->decimals() != unit->GetPrecision())
  {
    this->setDecimals(unit->GetPrecision());
  }
  if (d->has(Prefix))
  {
    // A null string from the node becomes an empty QString, which clears the prefix; the suffix
    // works alike.
    this->setPrefix(QString::fromUtf8(unit->GetPrefix()));
  }
  if (d->has(Suffix))
  {
    this->setSuffix(QString::fromUtf8(unit->GetSuffix()));
  }
  if (d->has(MinimumValue))
  {
    // Set before the step is computed below, so that the step fits the unit's range and not the
    // earlier one.
    this->setMinimum(unit->GetMinimumValue());
  }
  if (d->has(MaximumValue))
  {
    this->setMaximum(unit->GetMaximumValue());
  }
  if (d->has(Scaling))
  {
    this->setValueProxy(d->Proxy);
    d->Proxy->setOffset(unit->GetDisplayOffset());
    d->Proxy->setCoefficient(unit->GetDisplayCoefficient());
  }
  if (d->has(Precision))
  {
    double minimum = this->minimum();
    double maximum = this->maximum();
    if (d->has(Scaling))
    {
      // With scaling the user sees converted values, so the step is based on the displayed span.
      minimum = unit->GetDisplayValueFromValue(minimum);
      maximum = unit->GetDisplayValueFromValue(maximum);
    }
    // A range from -100 to 100 spans 200, whose closest power of ten is 100, giving a step of 1.
    const double step = ctk::closestPowerOfTen(maximum - minimum);
    // An empty range yields zero; the previous step is then kept, as a step of zero could not move
    // the slider.
    if (step != 0.0)
    {
      this->setSingleStep(step / 100.0);
    }
  }
  d->Updating = false;
}

#include "moc_qKivoSliderWidget.cpp"
