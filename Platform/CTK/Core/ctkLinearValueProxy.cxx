/*
 * Implements the linear conversion and its inverse on two stored numbers. With coefficient 2 and
 * offset 3, the value 5 is displayed as 13, and (13 - 3) / 2 gives 5 again. Both setters ignore an
 * unchanged number and otherwise wrap the assignment in the two proxy signals.
 */
#include "ctkLinearValueProxy.h"

#include <QDebug>

class ctkLinearValueProxyPrivate
{
public:
  double Coefficient = 1.0;
  double Offset = 0.0;
};

ctkLinearValueProxy::ctkLinearValueProxy(QObject* parent)
  : ctkValueProxy(parent)
  , d_ptr(new ctkLinearValueProxyPrivate)
{
}

ctkLinearValueProxy::~ctkLinearValueProxy() = default;

double ctkLinearValueProxy::proxyValueFromValue(double value) const
{
  Q_D(const ctkLinearValueProxy);
  return d->Coefficient * value + d->Offset;
}

double ctkLinearValueProxy::valueFromProxyValue(double proxyValue) const
{
  Q_D(const ctkLinearValueProxy);
  // The division relies on setCoefficient() refusing 0.
  return (proxyValue - d->Offset) / d->Coefficient;
}

double ctkLinearValueProxy::coefficient() const
{
  Q_D(const ctkLinearValueProxy);
  return d->Coefficient;
}

double ctkLinearValueProxy::offset() const
{
  Q_D(const ctkLinearValueProxy);
  return d->Offset;
}

void ctkLinearValueProxy::setCoefficient(double coefficient)
{
  Q_D(ctkLinearValueProxy);
  if (coefficient == 0.0)
  {
    // The displayed value could not be converted back to a value.
    qWarning() << Q_FUNC_INFO << "failed: a coefficient of 0 is not invertible, keeping"
               << d->Coefficient;
    return;
  }
  if (coefficient == d->Coefficient)
  {
    return;
  }
  // Emitted while the old coefficient still applies, so that a receiver can convert with it one
  // last time.
  emit proxyAboutToBeModified();
  d->Coefficient = coefficient;
  emit proxyModified();
}

void ctkLinearValueProxy::setOffset(double offset)
{
  Q_D(ctkLinearValueProxy);
  if (offset == d->Offset)
  {
    return;
  }
  emit proxyAboutToBeModified();
  d->Offset = offset;
  emit proxyModified();
}

#include "moc_ctkLinearValueProxy.cpp"
