/*
 * Wraps the module factory manager: the two notifications are passed on signal to signal, and each
 * lookup goes straight to the factory manager, so no list of modules is kept here that could go
 * stale.
 */
#include "qOrvexModuleManager.h"

#include "qOrvexModuleFactoryManager.h"

#include <QDebug>

class qOrvexModuleManagerPrivate
{
public:
  /// A Qt child of the module manager.
  qOrvexModuleFactoryManager* FactoryManager = nullptr;
};

qOrvexModuleManager::qOrvexModuleManager(QObject* parent)
  : QObject(parent)
  , d_ptr(new qOrvexModuleManagerPrivate)
{
  Q_D(qOrvexModuleManager);
  // Created before the connections that use it. The parent link is what deletes it: ~QObject
  // removes it after d_ptr is gone, so the private class must not delete it.
  d->FactoryManager = new qOrvexModuleFactoryManager(this);
  QObject::connect(d->FactoryManager, SIGNAL(moduleLoaded(QString)), this,
                   SIGNAL(moduleLoaded(QString)));
  QObject::connect(d->FactoryManager, SIGNAL(moduleAboutToBeUnloaded(QString)), this,
                   SIGNAL(moduleAboutToBeUnloaded(QString)));
}

// Defaulted here, where the private class is complete, as QScopedPointer needs to delete it.
qOrvexModuleManager::~qOrvexModuleManager() = default;

void qOrvexModuleManager::printAdditionalInfo()
{
  Q_D(qOrvexModuleManager);
  qDebug().nospace() << "qOrvexModuleManager (" << this << ")";
  d->FactoryManager->printAdditionalInfo();
}

qOrvexModuleFactoryManager* qOrvexModuleManager::factoryManager() const
{
  Q_D(const qOrvexModuleManager);
  return d->FactoryManager;
}

qOrvexAbstractCoreModule* qOrvexModuleManager::module(const QString& name) const
{
  Q_D(const qOrvexModuleManager);
  return d->FactoryManager->loadedModule(name);
}

QStringList qOrvexModuleManager::modulesNames() const
{
  Q_D(const qOrvexModuleManager);
  return d->FactoryManager->loadedModuleNames();
}
