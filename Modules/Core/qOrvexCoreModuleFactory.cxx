/*
 * Fills the factory with the modules compiled into the application. registerItems passes each
 * module type to the private part, which registers it under a key derived from its class name:
 * qOrvexEventBrokerModule becomes "EventBroker". Modules can be instantiated by key only after
 * that call.
 */
#include "qOrvexCoreModuleFactory.h"

#include "qOrvexEventBrokerModule.h"
#include "qOrvexUtils.h"

#include <QDebug>

class qOrvexCoreModuleFactoryPrivate
{
  Q_DECLARE_PUBLIC(qOrvexCoreModuleFactory);

protected:
  qOrvexCoreModuleFactory* const q_ptr;

public:
  explicit qOrvexCoreModuleFactoryPrivate(qOrvexCoreModuleFactory& object)
    : q_ptr(&object)
  {
  }

  /// Registers \a ModuleType under the key its class name gives.
  template<typename ModuleType>
  void registerCoreModule()
  {
    Q_Q(qOrvexCoreModuleFactory);
    QString key;
    // registerQObject sets the key even when it fails, so the message can name the module. A key
    // already taken counts as a failure.
    if (!q->template registerQObject<ModuleType>(key) && q->verbose())
    {
      qDebug().noquote().nospace() << "Failed to register module: " << key;
    }
  }
};

qOrvexCoreModuleFactory::qOrvexCoreModuleFactory()
  : d_ptr(new qOrvexCoreModuleFactoryPrivate(*this))
{
}

qOrvexCoreModuleFactory::~qOrvexCoreModuleFactory() = default;

void qOrvexCoreModuleFactory::registerItems()
{
  Q_D(qOrvexCoreModuleFactory);
  d->registerCoreModule<qOrvexEventBrokerModule>();
}

QString qOrvexCoreModuleFactory::objectNameToKey(const QString& objectName)
{
  return qOrvexCoreModuleFactory::extractModuleName(objectName);
}

QString qOrvexCoreModuleFactory::extractModuleName(const QString& className)
{
  return qOrvexUtils::extractModuleNameFromClassName(className);
}
