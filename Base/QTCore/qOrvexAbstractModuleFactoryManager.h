#ifndef qOrvexAbstractModuleFactoryManager_h
#define qOrvexAbstractModuleFactoryManager_h

#include "qOrvexBaseQTCoreExport.h"

#include <QFileInfo>
#include <QObject>
#include <QScopedPointer>
#include <QStringList>

template<typename BaseClassType>
class ctkAbstractFactory;
class qOrvexAbstractCoreModule;
class qOrvexAbstractModuleFactoryManagerPrivate;

typedef ctkAbstractFactory<qOrvexAbstractCoreModule> qOrvexModuleFactory;

/// The registry that turns module factories and search paths into registered and instantiated
/// modules.
///
/// It keeps the factories with their priorities (in registration order), the directories to
/// search for module files, the names of modules to ignore and, after registration, which
/// factory builds each module. File-based factories recognise module files in the search paths;
/// the others know their modules by themselves. When two files map to one module name, a
/// factory of higher priority takes the module over; otherwise the first file found keeps it.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexAbstractModuleFactoryManager : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QStringList searchPaths READ searchPaths WRITE setSearchPaths)
  Q_PROPERTY(QStringList modulesToIgnore READ modulesToIgnore WRITE setModulesToIgnore NOTIFY
               modulesToIgnoreChanged)

public:
  typedef QObject Superclass;
  explicit qOrvexAbstractModuleFactoryManager(QObject* parent = nullptr);
  /// Uninstantiates the modules, then deletes the factories.
  ~qOrvexAbstractModuleFactoryManager() override;

  virtual void printAdditionalInfo();

  /// Adds \a factory (the manager takes ownership) or changes the priority of a factory
  /// already registered.
  void registerFactory(qOrvexModuleFactory* factory, int priority = 0);
  /// Uninstantiates and forgets the modules registered through \a factory, then deletes it.
  void unregisterFactory(qOrvexModuleFactory* factory);
  void unregisterFactories();

  /// Stored without duplicates (the first occurrence stays) and without empty entries.
  void setSearchPaths(const QStringList& searchPaths);
  QStringList searchPaths() const;
  void addSearchPath(const QString& path);

  /// When not empty, the only modules a top-level load request may load.
  void setExplicitModules(const QStringList& moduleNames);
  QStringList explicitModules() const;

  void setModulesToIgnore(const QStringList& moduleNames);
  QStringList modulesToIgnore() const;
  void addModuleToIgnore(const QString& moduleName);
  void removeModuleToIgnore(const QString& moduleName);

  /// Registers the modules of the non-file factories, then the module files of every search
  /// path.
  void registerModules();
  /// Registers the module files directly inside \a path (not recursive).
  void registerModules(const QString& path);
  /// Registers \a file with the first file-based factory that accepts it.
  Q_INVOKABLE void registerModule(const QFileInfo& file);

  /// In name order.
  Q_INVOKABLE QStringList registeredModuleNames() const;
  Q_INVOKABLE bool isRegistered(const QString& name) const;
  /// Module names whose files registration skipped, in name order.
  QStringList ignoredModuleNames() const;

  virtual void instantiateModules();
  /// The module of \a name, created by its factory if needed; null when it cannot be.
  qOrvexAbstractCoreModule* instantiateModule(const QString& name);
  Q_INVOKABLE QStringList instantiatedModuleNames() const;
  Q_INVOKABLE bool isInstantiated(const QString& name) const;
  /// The existing module of \a name; never creates one.
  Q_INVOKABLE qOrvexAbstractCoreModule* moduleInstance(const QString& moduleName) const;

  virtual void uninstantiateModules();
  virtual void uninstantiateModule(const QString& name);

  /// Instantiated modules, in name order, that depend on \a name.
  QStringList dependentModules(const QString& name) const;
  /// Modules that listed \a name among their dependencies when they were instantiated.
  QStringList moduleDependees(const QString& name) const;

  /// Switches the factories' and the manager's reporting of module discovery.
  void setVerboseModuleDiscovery(bool value);

public Q_SLOTS:
  void setIsVerbose(bool flag);
  bool isVerbose() const;

Q_SIGNALS:
  void modulesRegistered(const QStringList& moduleNames);
  void moduleRegistered(const QString& moduleName);
  void explicitModulesChanged(const QStringList& moduleNames);
  void modulesToIgnoreChanged(const QStringList& moduleNames);
  void moduleIgnored(const QString& moduleName);
  void modulesInstantiated(const QStringList& moduleNames);
  void moduleInstantiated(const QString& moduleName);
  void modulesAboutToBeUninstantiated(const QStringList& moduleNames);
  void moduleAboutToBeUninstantiated(const QString& moduleName);
  void modulesUninstantiated(const QStringList& moduleNames);
  void moduleUninstantiated(const QString& moduleName);

protected:
  QScopedPointer<qOrvexAbstractModuleFactoryManagerPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexAbstractModuleFactoryManager);
  Q_DISABLE_COPY(qOrvexAbstractModuleFactoryManager);
};

#endif
