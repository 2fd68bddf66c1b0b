#include "qKivoSpinBox.h"
#include "qKivoUnitAwareWidget_p.h"

#include <ctkLinearValueProxy.h>

#include <vtkKivoUnitNode.h>

#include <cmath>

class qKivoSpinBoxPrivate : public qKivoUnitAwareWidgetPrivate
{
public:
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
vtkKivoScene* qKivoSpinBox::kivoScene() const
{
  Q_D(const qKivoSpinBox);
  return d->Scene;
}

//----------------------------------------------------------------------------
QString qKivoSpinBox::quantity() const
{
  Q_D(const qKivoSpinBox);
  return d->Quantity;
}

//----------------------------------------------------------------------------
void qKivoSpinBox::setQuantity(const QString& baseName)
{
  Q_D(qKivoSpinBox);
  if (baseName == d->Quantity)
  {
    return;
  }
  d->Quantity = baseName;
  this->updateWidgetFromUnitNode();
}

//----------------------------------------------------------------------------
qKivoSpinBox::UnitAwareProperties qKivoSpinBox::unitAwareProperties() const
{
  Q_D(const qKivoSpinBox);
  return UnitAwareProperties(d->Properties);
}

//----------------------------------------------------------------------------
void qKivoSpinBox::setUnitAwareProperties(UnitAwareProperties properties)
{
  Q_D(qKivoSpinBox);
  d->Properties = int(properties);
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
    d->Proxy->setOffset(unit->GetDisplayOffset());
    this->setValueProxy(d->Proxy);
    d->Proxy->setCoefficient(unit->GetDisplayCoefficient());
  }
}

#include "moc_qKivoSpinBox.cpp"
