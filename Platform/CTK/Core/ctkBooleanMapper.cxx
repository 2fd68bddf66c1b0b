/*
 * Translates between a boolean property of another object and a pair of configurable values. The
 * boolean itself is not stored here: getters read the property and pick a value, setters compare
 * with the true value and write the outcome. The setters emit nothing themselves; notifications
 * start from the target's own signal.
 */
#include "ctkBooleanMapper.h"

#include <QDebug>
#include <QPointer>

class ctkBooleanMapperPrivate
{
public:
  // Becomes null when the target is destroyed; reads then give the false value and writes do
  // nothing.
  QPointer<QObject> Target;
  QByteArray PropertyName;
  QVariant TrueValue = true;
  QVariant FalseValue = false;

  bool targetValue() const
  {
    return this->Target ? this->Target->property(this->PropertyName.constData()).toBool() : false;
  }
  QVariant value() const { return this->targetValue() ? this->TrueValue : this->FalseValue; }
  void setTargetValue(bool value)
  {
    if (this->Target)
    {
      this->Target->setProperty(this->PropertyName.constData(), value);
    }
  }
};

ctkBooleanMapper::ctkBooleanMapper(QObject* targetObject, const QByteArray& propertyName,
                                   const QByteArray& signal)
  : QObject(targetObject)
  , d_ptr(new ctkBooleanMapperPrivate)
{
  Q_D(ctkBooleanMapper);
  d->Target = targetObject;
  d->PropertyName = propertyName;
  if (!targetObject)
  {
    qWarning() << Q_FUNC_INFO << "failed: no target object";
    return;
  }
  // A dynamic property is not in the meta-object, so it draws this warning too, yet reading and
  // writing it still work.
  if (targetObject->metaObject()->indexOfProperty(propertyName.constData()) < 0)
  {
    qWarning() << Q_FUNC_INFO << "failed:" << targetObject->metaObject()->className()
               << "has no property" << propertyName;
  }
  if (!signal.isEmpty())
  {
    // The slot takes no arguments, so a signal with any parameters fits; the new state is read
    // from the property instead.
    connect(targetObject, signal.constData(), this, SLOT(emitValueChanged()));
  }
}

ctkBooleanMapper::~ctkBooleanMapper() = default;

QObject* ctkBooleanMapper::targetObject() const
{
  Q_D(const ctkBooleanMapper);
  return d->Target;
}

QByteArray ctkBooleanMapper::propertyName() const
{
  Q_D(const ctkBooleanMapper);
  return d->PropertyName;
}

QVariant ctkBooleanMapper::trueValue() const
{
  Q_D(const ctkBooleanMapper);
  return d->TrueValue;
}

QVariant ctkBooleanMapper::falseValue() const
{
  Q_D(const ctkBooleanMapper);
  return d->FalseValue;
}

void ctkBooleanMapper::setTrueValue(const QVariant& value)
{
  Q_D(ctkBooleanMapper);
  d->TrueValue = value;
}

void ctkBooleanMapper::setFalseValue(const QVariant& value)
{
  Q_D(ctkBooleanMapper);
  d->FalseValue = value;
}

int ctkBooleanMapper::valueAsInt() const
{
  Q_D(const ctkBooleanMapper);
  return d->value().toInt();
}

bool ctkBooleanMapper::valueAsBool() const
{
  Q_D(const ctkBooleanMapper);
  return d->value().toBool();
}

QString ctkBooleanMapper::valueAsString() const
{
  Q_D(const ctkBooleanMapper);
  return d->value().toString();
}

void ctkBooleanMapper::setValueAsInt(int value)
{
  Q_D(ctkBooleanMapper);
  // Whatever differs from the true value clears the property: with 1024 and -1 as true and false
  // value, 1024 sets it, while -1 and 7 both clear it.
  d->setTargetValue(value == d->TrueValue.toInt());
}

void ctkBooleanMapper::setValueAsBool(bool value)
{
  Q_D(ctkBooleanMapper);
  // With the true value false and the false value true the mapping is inverted, so passing true
  // clears the property.
  d->setTargetValue(value == d->TrueValue.toBool());
}

void ctkBooleanMapper::setValueAsString(const QString& value)
{
  Q_D(ctkBooleanMapper);
  d->setTargetValue(value == d->TrueValue.toString());
}

void ctkBooleanMapper::emitValueChanged()
{
  emit valueAsIntChanged(this->valueAsInt());
  emit valueAsBoolChanged(this->valueAsBool());
  emit valueAsStringChanged(this->valueAsString());
}

#include "moc_ctkBooleanMapper.cpp"
