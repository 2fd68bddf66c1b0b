#ifndef qOrvexModuleManager_h
#define qOrvexModuleManager_h

#include "qOrvexBaseQTCoreExport.h"

#include <QObject>
#include <QScopedPointer>
#include <QStringList>

class qOrvexAbstractCoreModule;
class qOrvexModuleFactoryManager;
class qOrvexModuleManagerPrivate;

/// The core application's entry to the modules: it owns the factory manager, passes on its
/// load and unload notifications and finds loaded modules by name.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexModuleManager : public QObject
{
  Q_OBJECT

public:
  typedef QObject Superclass;
  explicit qOrvexModuleManager(QObject* parent = nullptr);
  ~qOrvexModuleManager() override;

  virtual void printAdditionalInfo();

  Q_INVOKABLE qOrvexModuleFactoryManager* factoryManager() const;
  /// The loaded module of \a name, or null.
  Q_INVOKABLE qOrvexAbstractCoreModule* module(const QString& name) const;
  /// The loaded modules, dependencies first.
  Q_INVOKABLE QStringList modulesNames() const;

Q_SIGNALS:
  void moduleLoaded(const QString& module);
  void moduleAboutToBeUnloaded(const QString& module);

protected:
  QScopedPointer<qOrvexModuleManagerPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexModuleManager);
  Q_DISABLE_COPY(qOrvexModuleManager);
};

#endif
