#ifndef ctkBooleanMapper_h
#define ctkBooleanMapper_h

#include "CTKCoreExport.h"

#include <QObject>
#include <QVariant>

class ctkBooleanMapperPrivate;

/// Presents a boolean property of a target object (a check box's "checked")
/// as one of two values, so that settings storing for example -1/1024 can be
/// bound to a check box. Defaults: true value true, false value false.
/// The mapper is a Qt child of the target.
class CTKCORE_EXPORT ctkBooleanMapper : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QVariant trueValue READ trueValue WRITE setTrueValue)
  Q_PROPERTY(QVariant falseValue READ falseValue WRITE setFalseValue)
  Q_PROPERTY(int valueAsInt READ valueAsInt WRITE setValueAsInt NOTIFY valueAsIntChanged)
  Q_PROPERTY(bool valueAsBool READ valueAsBool WRITE setValueAsBool NOTIFY valueAsBoolChanged)
  Q_PROPERTY(
    QString valueAsString READ valueAsString WRITE setValueAsString NOTIFY valueAsStringChanged)
public:
  /// \a signal is given as SIGNAL(toggled(bool)): the target's change notification.
  ctkBooleanMapper(QObject* targetObject, const QByteArray& propertyName, const QByteArray& signal);
  ~ctkBooleanMapper() override;

  QObject* targetObject() const;
  QByteArray propertyName() const;

  QVariant trueValue() const;
  QVariant falseValue() const;
  void setTrueValue(const QVariant& value);
  void setFalseValue(const QVariant& value);

  int valueAsInt() const;
  bool valueAsBool() const;
  QString valueAsString() const;

public Q_SLOTS:
  void setValueAsInt(int value);
  void setValueAsBool(bool value);
  void setValueAsString(const QString& value);

Q_SIGNALS:
  void valueAsIntChanged(int value);
  void valueAsBoolChanged(bool value);
  void valueAsStringChanged(const QString& value);

protected Q_SLOTS:
  void emitValueChanged();

protected:
  QScopedPointer<ctkBooleanMapperPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkBooleanMapper);
  Q_DISABLE_COPY(ctkBooleanMapper);
};

#endif
