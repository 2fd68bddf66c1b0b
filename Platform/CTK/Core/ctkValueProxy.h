#ifndef ctkValueProxy_h
#define ctkValueProxy_h

#include "CTKCoreExport.h"

#include <QObject>

/// Converts between a widget's value and the value it displays (for example
/// millimetres stored, micrometres shown). Widgets that accept a proxy show
/// proxyValueFromValue() and store valueFromProxyValue() of what the user types.
class CTKCORE_EXPORT ctkValueProxy : public QObject
{
  Q_OBJECT
public:
  explicit ctkValueProxy(QObject* parent = nullptr);
  ~ctkValueProxy() override;

  virtual double proxyValueFromValue(double value) const = 0;
  virtual double valueFromProxyValue(double proxyValue) const = 0;

Q_SIGNALS:
  /// Emitted before and after a change of the conversion, so that a widget can
  /// keep its value and refresh the displayed one.
  void proxyAboutToBeModified();
  void proxyModified();

private:
  Q_DISABLE_COPY(ctkValueProxy);
};

#endif
