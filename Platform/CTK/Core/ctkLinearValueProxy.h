#ifndef ctkLinearValueProxy_h
#define ctkLinearValueProxy_h

#include "ctkValueProxy.h"

class ctkLinearValueProxyPrivate;

/// Displays coefficient * value + offset (defaults 1 and 0).
class CTKCORE_EXPORT ctkLinearValueProxy : public ctkValueProxy
{
  Q_OBJECT
  Q_PROPERTY(double coefficient READ coefficient WRITE setCoefficient)
  Q_PROPERTY(double offset READ offset WRITE setOffset)
public:
  explicit ctkLinearValueProxy(QObject* parent = nullptr);
  ~ctkLinearValueProxy() override;

  double proxyValueFromValue(double value) const override;
  double valueFromProxyValue(double proxyValue) const override;

  double coefficient() const;
  double offset() const;

public Q_SLOTS:
  /// A zero coefficient has no inverse and is refused with a warning.
  void setCoefficient(double coefficient);
  void setOffset(double offset);

protected:
  QScopedPointer<ctkLinearValueProxyPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkLinearValueProxy);
  Q_DISABLE_COPY(ctkLinearValueProxy);
};

#endif
