/*
 * Loads instantiated modules after their dependencies and unloads them in reverse. loadModule
 * recurses through the dependencies, then lists the module as loaded, registers its logic,
 * initializes it and connects it to scene changes; a module that has no title by then is taken out
 * again and remembered as failed. unloadModule and uninstantiateModule call each other, and the
 * loaded list tells them which part is still to be done. The application logic must be set before
 * anything can load.
 */
#include "qOrvexModuleFactoryManager.h"

#include "qOrvexAbstractCoreModule.h"
#include "qOrvexBaseQTCoreConfigure.h"

#include "vtkKivoScene.h"
#include "vtkOrvexApplicationLogic.h"

#include <QDebug>
#include <QDir>
#include <QSet>

class qOrvexModuleFactoryManagerPrivate
{
public:
  // In loading order, which unloadModules reverses. This list is what decides whether a module
  // counts as loaded.
  QStringList LoadedModules;
  /// The modules whose loading is under way, outermost first: a module met again while its
  /// own dependencies load closes a dependency cycle.
  QStringList LoadingChain;
  /// Modules whose set-up ran but whose loading failed: they are not set up again until they
  /// are instantiated anew.
  QSet<QString> FailedModules;
  // Neither this pointer nor the scene is deleted here. The destructor still uses the application
  // logic while it unloads, so the logic must outlive this manager or be reset to null first.
  vtkOrvexApplicationLogic* AppLogic = nullptr;
  vtkKivoScene* KivoScene = nullptr;
};

qOrvexModuleFactoryManager::qOrvexModuleFactoryManager(QObject* parent)
  : Superclass(parent)
  , ManagerPrivate(new qOrvexModuleFactoryManagerPrivate)
{
}

qOrvexModuleFactoryManager::~qOrvexModuleFactoryManager()
{
  this->unloadModules();
}

void qOrvexModuleFactoryManager::printAdditionalInfo()
{
  Q_D(qOrvexModuleFactoryManager);
  this->Superclass::printAdditionalInfo();
  qDebug() << "LoadedModules: " << d->LoadedModules;
}

void qOrvexModuleFactoryManager::setAppLogic(vtkOrvexApplicationLogic* appLogic)
{
  Q_D(qOrvexModuleFactoryManager);
  d->AppLogic = appLogic;
}

vtkOrvexApplicationLogic* qOrvexModuleFactoryManager::appLogic() const
{
  Q_D(const qOrvexModuleFactoryManager);
  return d->AppLogic;
}

void qOrvexModuleFactoryManager::setKivoScene(vtkKivoScene* kivoScene)
{
  Q_D(qOrvexModuleFactoryManager);
  // Stored before the signal, so that a slot asking for kivoScene gets the new scene.
  d->KivoScene = kivoScene;
  emit this->kivoSceneChanged(kivoScene);
}

vtkKivoScene* qOrvexModuleFactoryManager::kivoScene() const
{
  Q_D(const qOrvexModuleFactoryManager);
  return d->KivoScene;
}

int qOrvexModuleFactoryManager::loadModules()
{
  Q_D(qOrvexModuleFactoryManager);
  // A module that fails does not stop the others, and the returned count includes modules loaded
  // by earlier calls.
  for (const QString& name : this->instantiatedModuleNames())
  {
    this->loadModule(name);
  }
  emit this->modulesLoaded(d->LoadedModules);
  return d->LoadedModules.count();
}

bool qOrvexModuleFactoryManager::loadModule(const QString& name)
{
  return this->loadModule(name, QString());
}

bool qOrvexModuleFactoryManager::loadModule(const QString& name, const QString& dependee)
{
  Q_D(qOrvexModuleFactoryManager);
  // The explicit list limits top-level requests alone: if it holds A, and A needs B, then B passes
  // this test as a dependency of A but not when requested by itself.
  if (dependee.isEmpty() && !this->explicitModules().isEmpty() &&
      !this->explicitModules().contains(name))
  {
    return false;
  }
  if (!d->AppLogic)
  {
    qCritical() << "bool qOrvexModuleFactoryManager::loadModule(const QString &, const QString &)"
                << " failed: application logic must be set before loading modules";
    return false;
  }
  if (!this->isRegistered(name) || !this->isInstantiated(name))
  {
    return false;
  }
  if (d->LoadedModules.contains(name))
  {
    return true;
  }
  if (d->FailedModules.contains(name))
  {
    return false;
  }
  // If A needs B, B needs C and C needs B, the chain is A, B, C when B comes back. It is cut from
  // B on, and the message reads B -> C -> B.
  if (d->LoadingChain.contains(name))
  {
    const QStringList cycle = d->LoadingChain.mid(d->LoadingChain.indexOf(name)) << name;
    qWarning() << "Failed to load module" << name
               << ": its dependencies form a cycle:" << cycle.join(" -> ");
    return false;
  }
  if (this->isVerbose())
  {
    qDebug() << "Loading module" << name;
  }

  qOrvexAbstractCoreModule* module = this->moduleInstance(name);
  // The name stays on the chain just while its dependencies load. The failure return must take it
  // off too, or the next attempt would look like a cycle.
  d->LoadingChain << name;
  for (const QString& dependency : module->dependencies())
  {
    if (!this->loadModule(dependency, name))
    {
      qWarning() << "When loading module " << name << ", the dependency" << dependency
                 << "failed to be loaded.";
      d->LoadingChain.removeLast();
      // The module is not marked as failed, because its own set-up has not run, so it can be
      // requested again. Dependencies that did load stay loaded.
      return false;
    }
  }
  d->LoadingChain.removeLast();

  // Listed before initialize runs, so that a request for this module made during its set-up finds
  // it loaded and does not initialize it a second time.
  d->LoadedModules << name;
  d->AppLogic->SetModuleLogic(name.toUtf8(), module->logic());
  module->initialize(d->AppLogic);
  // The title is tested after initialize, and an empty one counts as a failed load.
  if (module->title().isEmpty())
  {
    // A module that failed to load is not listed as loaded.
    d->AppLogic->SetModuleLogic(name.toUtf8(), nullptr);
    d->LoadedModules.removeAll(name);
    d->FailedModules.insert(name);
    qWarning() << "Failed to retrieve module title corresponding to module name: " << name;
    return false;
  }
  // The current scene is handed over directly, since the signal reports later changes alone.
  module->setKivoScene(d->KivoScene);
  QObject::connect(this, SIGNAL(kivoSceneChanged(vtkKivoScene*)), module,
                   SLOT(setKivoScene(vtkKivoScene*)));
  emit this->moduleLoaded(name);
  return true;
}

bool qOrvexModuleFactoryManager::loadModules(const QStringList& modules)
{
  // Everything is instantiated before anything is loaded, so a module may depend on one further
  // down the list; loadModule refuses a dependency without an instance.
  for (const QString& name : modules)
  {
    this->instantiateModule(name);
  }
  for (const QString& name : modules)
  {
    if (!this->loadModule(name, QString()))
    {
      // Modules loaded before the failure stay loaded.
      return false;
    }
  }
  return true;
}

QStringList qOrvexModuleFactoryManager::loadedModuleNames() const
{
  Q_D(const qOrvexModuleFactoryManager);
  return d->LoadedModules;
}

bool qOrvexModuleFactoryManager::isLoaded(const QString& name) const
{
  Q_D(const qOrvexModuleFactoryManager);
  return d->LoadedModules.contains(name);
}

qOrvexAbstractCoreModule* qOrvexModuleFactoryManager::loadedModule(const QString& name) const
{
  Q_D(const qOrvexModuleFactoryManager);
  // The stages are tested in order, so the diagnostic names the first one the module has not
  // reached.
  if (!this->isRegistered(name))
  {
    qDebug() << "The module" << name << "has not been registered.";
    qDebug() << "The following modules have been registered:" << this->registeredModuleNames();
    return nullptr;
  }
  if (!this->isInstantiated(name))
  {
    qDebug() << "The module" << name << "has been registered but not instantiated.";
    qDebug() << "The following modules have been instantiated:" << this->instantiatedModuleNames();
    return nullptr;
  }
  if (!d->LoadedModules.contains(name))
  {
    qDebug() << "The module" << name << "has not been loaded.";
    qDebug() << "The following modules have been loaded:" << d->LoadedModules;
    return nullptr;
  }
  return this->moduleInstance(name);
}

void qOrvexModuleFactoryManager::unloadModules()
{
  Q_D(qOrvexModuleFactoryManager);
  // Dependencies come before their dependents in the loaded list: the reverse order unloads
  // every module before the modules it needs.
  QStringList names;
  for (auto it = d->LoadedModules.crbegin(); it != d->LoadedModules.crend(); ++it)
  {
    names << *it;
  }
  emit this->modulesAboutToBeUnloaded(names);
  // Unloading also uninstantiates, so both kinds of signal are sent around the loop, with an empty
  // list when nothing is loaded.
  emit this->modulesAboutToBeUninstantiated(names);
  // The loop runs over a copy, because unloadModule removes names from the loaded list.
  for (const QString& name : names)
  {
    this->unloadModule(name);
  }
  emit this->modulesUninstantiated(names);
  emit this->modulesUnloaded(names);
}

void qOrvexModuleFactoryManager::unloadModule(const QString& name)
{
  Q_D(qOrvexModuleFactoryManager);
  if (!d->LoadedModules.contains(name))
  {
    return;
  }
  emit this->moduleAboutToBeUnloaded(name);
  // Must come before uninstantiateModule, which would otherwise still see the module as loaded and
  // call back here without end.
  d->LoadedModules.removeAll(name);
  this->uninstantiateModule(name);
  if (d->AppLogic)
  {
    d->AppLogic->SetModuleLogic(name.toUtf8(), nullptr);
  }
  emit this->moduleUnloaded(name);
}

void qOrvexModuleFactoryManager::uninstantiateModule(const QString& name)
{
  Q_D(qOrvexModuleFactoryManager);
  d->FailedModules.remove(name);
  if (this->isLoaded(name))
  {
    // Unloading uninstantiates the module through this very function.
    this->unloadModule(name);
    return;
  }
  this->Superclass::uninstantiateModule(name);
}

void qOrvexModuleFactoryManager::uninstantiateModules()
{
  Q_D(qOrvexModuleFactoryManager);
  if (!d->LoadedModules.isEmpty())
  {
    this->unloadModules();
  }
  // unloadModules covers loaded modules; instances that were not loaded, or failed to load, are
  // left to the base class.
  this->Superclass::uninstantiateModules();
}

QStringList qOrvexModuleFactoryManager::modulePaths(const QString& basePath)
{
  QStringList paths;
  // The result keeps the order of this list and leaves out folders that do not exist.
  for (const char* relativePath : { Q_ORVEX_QTSCRIPTEDMODULES_SUBDIR, Q_ORVEX_CLIMODULES_SUBDIR,
                                    Q_ORVEX_QTLOADABLEMODULES_SUBDIR })
  {
    const QString path = QDir(basePath).filePath(relativePath);
    if (QDir(path).exists())
    {
      paths << path;
    }
  }
  return paths;
}
