#ifndef qOrvexModuleFactoryManager_h
#define qOrvexModuleFactoryManager_h

#include "qOrvexAbstractModuleFactoryManager.h"

class qOrvexModuleFactoryManagerPrivate;
class vtkKivoScene;
class vtkOrvexApplicationLogic;

/// The module registry with loading: a loaded module had its dependencies loaded first, has its
/// logic registered with the application logic under its name, was initialised (its `setup`
/// ran once) and follows the application's scene. Modules unload last loaded first.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexModuleFactoryManager
  : public qOrvexAbstractModuleFactoryManager
{
  Q_OBJECT

public:
  typedef qOrvexAbstractModuleFactoryManager Superclass;
  explicit qOrvexModuleFactoryManager(QObject* parent = nullptr);
  /// Unloads the modules before the registry goes.
  ~qOrvexModuleFactoryManager() override;

  void printAdditionalInfo() override;

  /// Required before any module can be loaded; not owned.
  void setAppLogic(vtkOrvexApplicationLogic* appLogic);
  vtkOrvexApplicationLogic* appLogic() const;

  vtkKivoScene* kivoScene() const;

  /// Loads every instantiated module, in name order; returns the number of loaded modules.
  Q_INVOKABLE int loadModules();
  /// Loads \a name after its dependencies; true when it is loaded afterwards.
  bool loadModule(const QString& name);
  /// The same for a dependency of \a dependee; a top-level request has no dependee.
  bool loadModule(const QString& name, const QString& dependee);
  /// Instantiates, then loads the named modules in order; false at the first that fails.
  Q_INVOKABLE bool loadModules(const QStringList& modules);

  /// In the order they were loaded: dependencies first.
  Q_INVOKABLE QStringList loadedModuleNames() const;
  Q_INVOKABLE bool isLoaded(const QString& name) const;
  /// The loaded module of \a name; null (with a diagnostic) when it is not loaded.
  Q_INVOKABLE qOrvexAbstractCoreModule* loadedModule(const QString& name) const;

  /// Unloads every loaded module, last loaded first.
  Q_INVOKABLE void unloadModules();
  void unloadModule(const QString& name);

  void uninstantiateModule(const QString& name) override;
  void uninstantiateModules() override;

  /// The module folders of an application tree found below \a basePath.
  static QStringList modulePaths(const QString& basePath);

public Q_SLOTS:
  /// Stores \a scene, which every module gets when loaded; loaded modules follow it.
  void setKivoScene(vtkKivoScene* kivoScene);

Q_SIGNALS:
  void modulesLoaded(const QStringList& modulesNames);
  void moduleLoaded(const QString& moduleName);
  void modulesAboutToBeUnloaded(const QStringList& modulesNames);
  void moduleAboutToBeUnloaded(const QString& moduleName);
  void modulesUnloaded(const QStringList& modulesNames);
  void moduleUnloaded(const QString& moduleName);
  void kivoSceneChanged(vtkKivoScene* newScene);

private:
  // The base class holds d_ptr.
  QScopedPointer<qOrvexModuleFactoryManagerPrivate> ManagerPrivate;
  Q_DECLARE_PRIVATE_D(ManagerPrivate, qOrvexModuleFactoryManager);
  Q_DISABLE_COPY(qOrvexModuleFactoryManager);
};

#endif
