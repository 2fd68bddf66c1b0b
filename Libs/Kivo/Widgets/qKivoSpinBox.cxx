/*
 * Applies the unit of the current quantity to a double spin box. A new scene or quantity goes to
 * the shared private class, whose result tells whether to go on, and updateWidgetFromUnitNode()
 * then copies the properties picked by the unit-aware flags onto the widget. Without a unit node
 * the widget is left as it is.
 */
#include "qKivoSpinBox.h"
#include "qKivoUnitAwareWidget_p.h"

#include <ctkLinearValueProxy.h>

#include <vtkKivoUnitNode.h>

#include <cmath>

class qKivoSpinBoxPrivate : public qKivoUnitAwareWidgetPrivate
{
public:
  // Scaling is not among these initial flags, so no value proxy is attached until a caller adds
  // it.
  explicit qKivoSpinBoxPrivate(qKivoSpinBox& object)
    : qKivoUnitAwareWidgetPrivate(object, qKivoSpinBox::Prefix | qKivoSpinBox::Suffix |
                                            qKivoSpinBox::Precision | qKivoSpinBox::MinimumValue |
                                            qKivoSpinBox::MaximumValue)
  {
  }
};

//----------------------------------------------------------------------------
qKivoSpinBox::qKivoSpinBox(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoSpinBoxPrivate(*this))
{
}

//----------------------------------------------------------------------------
qKivoSpinBox::~qKivoSpinBox() = default;

qKivoUnitAwareWidget_accessors_macro(qKivoSpinBox);

//----------------------------------------------------------------------------
void qKivoSpinBox::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qKivoSpinBox);
  if (!d->setScene(scene))
  {
    return;
  }
  this->updateWidgetFromUnitNode();
  this->setEnabled(scene != nullptr);
}

//----------------------------------------------------------------------------
void qKivoSpinBox::setQuantity(const QString& baseName)
{
  Q_D(qKivoSpinBox);
  if (!d->setQuantity(baseName))
  {
    return;
  }
  this->updateWidgetFromUnitNode();
}

//----------------------------------------------------------------------------
void qKivoSpinBox::updateWidgetFromUnitNode()
{
  Q_D(qKivoSpinBox);
  vtkKivoUnitNode* unit = d->unitNode();
  if (!unit)
  {
    return;
  }
  if (d->has(Precision))
  {
    this->setDecimals(unit->GetPrecision());
    // One step changes the last decimal shown: precision 3 gives a step of 0.001, precision 0 a
    // step of 1.
    this->setSingleStep(std::pow(10.0, -unit->GetPrecision()));
  }
  if (d->has(Prefix))
  {
    this->setPrefix(QString::fromUtf8(unit->GetPrefix()));
  }
  if (d->has(Suffix))
  {
    this->setSuffix(QString::fromUtf8(unit->GetSuffix()));
  }
  if (d->has(MinimumValue))
  {
    this->setMinimum(unit->GetMinimumValue());
  }
  if (d->has(MaximumValue))
  {
    this->setMaximum(unit->GetMaximumValue());
  }
  if (d->has(Scaling))
  {
    // The proxy shows coefficient * value + offset: with coefficient 0.001 and offset 0, a value
    // of 2500 appears as 2.5.
    d->Proxy->setOffset(unit->GetDisplayOffset());
    this->setValueProxy(d->Proxy);
    d->Proxy->setCoefficient(unit->GetDisplayCoefficient());
  }
}

#include "moc_qKivoSpinBox.cpp"
