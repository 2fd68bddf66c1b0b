#ifndef ctkAbstractQObjectFactory_h
#define ctkAbstractQObjectFactory_h

#include "ctkAbstractFactory.h"

/// An item that creates a \a ClassType with new and no parent.
template<typename BaseClassType, typename ClassType>
class ctkFactoryObjectItem : public ctkAbstractFactoryItem<BaseClassType>
{
public:
  bool load() override { return true; }
  BaseClassType* instanciator() override { return new ClassType(); }
};

/// A factory of QObject classes known at compile time, keyed by class name.
template<typename BaseClassType>
class ctkAbstractQObjectFactory : public ctkAbstractFactory<BaseClassType>
{
public:
  /// Registers \a ClassType under objectNameToKey() of its class name, which
  /// is also written to \a key; false when the key is refused.
  template<typename ClassType>
  bool registerQObject(QString& key)
  {
    key = this->objectNameToKey(QString::fromLatin1(ClassType::staticMetaObject.className()));
    QSharedPointer<ctkAbstractFactoryItem<BaseClassType>> item(
      new ctkFactoryObjectItem<BaseClassType, ClassType>());
    return this->registerItem(key, item);
  }

  virtual QString objectNameToKey(const QString& objectName) { return objectName; }
};

#endif
