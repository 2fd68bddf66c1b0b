#ifndef qOrvexWidgetValueWrapper_h
#define qOrvexWidgetValueWrapper_h

#include "qOrvexBaseQTCLIModule.h" // For export macro

#include <QObject>
#include <QVariant>

class qOrvexWidgetValueWrapperPrivate;

/// The value of one command-line module parameter's editing widget: reads the widget as a
/// typed value, sets it from the text a command-line module node stores, and tells of every
/// change of the widget with valueChanged(). Its Qt parent is the widget, which destroys it.
///
/// The widget's own change signal is connected to valueChanged() by whoever makes the pair.
/// setValue() writes the widget only when the text means another value than the widget
/// holds, so loading equal values changes nothing and signals nothing.
class QORVEXBASEQTCLI_EXPORT qOrvexWidgetValueWrapper : public QObject
{
  Q_OBJECT

public:
  typedef QObject Superclass;
  qOrvexWidgetValueWrapper(const QString& name, const QString& label, QObject* parent);
  ~qOrvexWidgetValueWrapper() override;

  /// The parameter's name: the key under which the node stores the value.
  QString name() const;
  /// The parameter's translated label.
  QString label() const;

  /// int for plain integers; double for constrained integers, floats and doubles; bool for
  /// booleans; QString for every other kind, node IDs included.
  virtual QVariant value() const = 0;
  virtual void setValue(const QString& text) = 0;

Q_SIGNALS:
  void valueChanged();

protected:
  QScopedPointer<qOrvexWidgetValueWrapperPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexWidgetValueWrapper);
  Q_DISABLE_COPY(qOrvexWidgetValueWrapper);
};

#endif
