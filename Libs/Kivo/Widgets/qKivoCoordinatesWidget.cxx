/*
 * Applies the scene's unit for a quantity to a row of coordinate spin boxes. A scene or quantity
 * change is first recorded by the shared private base, which reports whether to go on; then
 * updateWidgetFromUnitNode() copies the unit's settings, and the signal comes last, so listeners
 * find the widget up to date. The unit-aware property flags decide which settings are copied.
 */
#include "qKivoCoordinatesWidget.h"
#include "qKivoUnitAwareWidget_p.h"

#include <ctkDoubleSpinBox.h>
#include <ctkLinearValueProxy.h>

#include <vtkKivoUnitNode.h>

#include <cmath>

// Scaling is not among the default properties, so no value proxy is installed until a caller turns
// it on.
class qKivoCoordinatesWidgetPrivate : public qKivoUnitAwareWidgetPrivate
{
public:
  explicit qKivoCoordinatesWidgetPrivate(qKivoCoordinatesWidget& object)
    : qKivoUnitAwareWidgetPrivate(
        object, qKivoCoordinatesWidget::Prefix | qKivoCoordinatesWidget::Suffix |
                  qKivoCoordinatesWidget::Precision | qKivoCoordinatesWidget::MinimumValue |
                  qKivoCoordinatesWidget::MaximumValue)
  {
  }
};

//----------------------------------------------------------------------------
qKivoCoordinatesWidget::qKivoCoordinatesWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoCoordinatesWidgetPrivate(*this))
{
}

//----------------------------------------------------------------------------
qKivoCoordinatesWidget::~qKivoCoordinatesWidget() = default;

qKivoUnitAwareWidget_accessors_macro(qKivoCoordinatesWidget);

//----------------------------------------------------------------------------
void qKivoCoordinatesWidget::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qKivoCoordinatesWidget);
  if (!d->setScene(scene))
  {
    return;
  }
  this->updateWidgetFromUnitNode();
  emit this->kivoSceneChanged(scene);
}

//----------------------------------------------------------------------------
void qKivoCoordinatesWidget::setQuantity(const QString& baseName)
{
  Q_D(qKivoCoordinatesWidget);
  if (!d->setQuantity(baseName))
  {
    return;
  }
  this->updateWidgetFromUnitNode();
  emit this->quantityChanged(baseName);
}

//----------------------------------------------------------------------------
void qKivoCoordinatesWidget::updateWidgetFromUnitNode()
{
  Q_D(qKivoCoordinatesWidget);
  // Without a unit node the widget keeps the decimals, range, prefix and suffix it has.
  vtkKivoUnitNode* unit = d->unitNode();
  if (!unit)
  {
    return;
  }
  if (d->has(Scaling))
  {
    d->Proxy->setOffset(unit->GetDisplayOffset());
    d->Proxy->setCoefficient(unit->GetDisplayCoefficient());
    this->setValueProxy(d->Proxy);
  }
  if (d->has(Precision))
  {
    this->setDecimals(unit->GetPrecision());
    // One step changes the last shown decimal: a precision of 3 gives a step of 0.001, a precision
    // of 0 a step of 1.
    this->setSingleStep(std::pow(10.0, -unit->GetPrecision()));
  }
  // Both limits go in one call, so a move from 0..10 to 50..100 never sets the new minimum against
  // the old maximum.
  if (d->has(MinimumValue) && d->has(MaximumValue))
  {
    this->setRange(unit->GetMinimumValue(), unit->GetMaximumValue());
  }
  else if (d->has(MinimumValue))
  {
    this->setMinimum(unit->GetMinimumValue());
  }
  else if (d->has(MaximumValue))
  {
    this->setMaximum(unit->GetMaximumValue());
  }
  for (int i = 0; i < this->dimension(); ++i)
  {
    ctkDoubleSpinBox* spinBox = this->spinBox(i);
    if (d->has(Prefix))
    {
      spinBox->setPrefix(QString::fromUtf8(unit->GetPrefix()));
    }
    if (d->has(Suffix))
    {
      spinBox->setSuffix(QString::fromUtf8(unit->GetSuffix()));
    }
  }
}

#include "moc_qKivoCoordinatesWidget.cpp"
