/*
 * Maps module names to the factories that can make them, and creates and destroys the modules
 * through those factories. Factories are registered first, then registerModules collects the
 * names, from the factories' own items and from files in the search paths, and instantiateModules
 * makes one module for each name. Later lookups go through the name-to-factory map, so a name has
 * to stay registered until its module has been uninstantiated. The manager owns its factories and
 * deletes them when they are unregistered, after their modules. Signals announce the steps, and
 * their receivers may call back into the manager.
 */
#include "qOrvexAbstractModuleFactoryManager.h"

#include "qOrvexAbstractCoreModule.h"
#include "qOrvexCoreApplication.h"

#include "ctkAbstractFileBasedFactory.h"

#include <QDebug>
#include <QDir>
#include <QMap>
#include <QVector>

#include <csignal>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

// Factories of this type are offered files one by one; the others list their items themselves. A
// dynamic_cast to this type tells the two kinds apart.
typedef ctkAbstractFileBasedFactory<qOrvexAbstractCoreModule> qOrvexFileBasedModuleFactory;

namespace
{
/// The run-time class name of \a factory, for the diagnostics.
QString factoryTypeName(qOrvexModuleFactory* factory)
{
  // Dereferencing makes typeid report the object's run-time class. The pointer must not be null,
  // which registerFactory ensures for registered factories.
  const char* mangled = typeid(*factory).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // Falls back to the raw name when demangling fails. The text is copied into the QString before
  // the malloc-allocated buffer is freed, and freeing null does nothing.
  const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
  std::free(demangled);
  return name;
}
} // namespace

class qOrvexAbstractModuleFactoryManagerPrivate
{
  Q_DECLARE_PUBLIC(qOrvexAbstractModuleFactoryManager);

protected:
  qOrvexAbstractModuleFactoryManager* const q_ptr;

public:
  struct RegisteredFactory
  {
    qOrvexModuleFactory* Factory;
    // Decides who keeps a module name when two files claim it; it does not affect the order in
    // which factories are asked.
    int Priority;
  };

  explicit qOrvexAbstractModuleFactoryManagerPrivate(qOrvexAbstractModuleFactoryManager& object)
    : q_ptr(&object)
  {
  }

  int factoryIndex(qOrvexModuleFactory* factory) const;
  int priority(qOrvexModuleFactory* factory) const;

  QStringList SearchPaths;
  QStringList ExplicitModules;
  QStringList ModulesToIgnore;
  // Files left out because their name is on the ignore list or because registering them did not
  // give back the expected name.
  QMap<QString, QFileInfo> IgnoredModules;
  /// In registration order, so that which factory is asked first never depends on where the
  /// factories happen to lie in memory.
  QVector<RegisteredFactory> Factories;
  // Each name belongs to one factory at a time. QMap sorts its keys, so loops over the registered
  // names run in name order. The pointers do not own the factories.
  QMap<QString, qOrvexModuleFactory*> RegisteredModules;
  // The reverse of dependencies(): if A depends on B, the entry for B contains A. It is filled at
  // instantiation and keeps its entries when modules are uninstantiated.
  QMap<QString, QStringList> Dependees;
  bool Verbose = false;
};

int qOrvexAbstractModuleFactoryManagerPrivate::factoryIndex(qOrvexModuleFactory* factory) const
{
  for (int index = 0; index < this->Factories.size(); ++index)
  {
    if (this->Factories[index].Factory == factory)
    {
      return index;
    }
  }
  return -1;
}

// A factory that is null or not registered counts as priority 0.
int qOrvexAbstractModuleFactoryManagerPrivate::priority(qOrvexModuleFactory* factory) const
{
  const int index = this->factoryIndex(factory);
  return index >= 0 ? this->Factories[index].Priority : 0;
}

qOrvexAbstractModuleFactoryManager::qOrvexAbstractModuleFactoryManager(QObject* parent)
  : QObject(parent)
  , d_ptr(new qOrvexAbstractModuleFactoryManagerPrivate(*this))
{
}

qOrvexAbstractModuleFactoryManager::~qOrvexAbstractModuleFactoryManager()
{
  // All modules go while all factories still exist, so a module being unloaded does not outlive
  // the factory of another. The qualified name spells out that no subclass override runs in a
  // destructor.
  this->qOrvexAbstractModuleFactoryManager::uninstantiateModules();
  this->unregisterFactories();
}

void qOrvexAbstractModuleFactoryManager::printAdditionalInfo()
{
  Q_D(qOrvexAbstractModuleFactoryManager);
  qDebug().nospace() << "qOrvexAbstractModuleFactoryManager (" << this << ")";
  qDebug() << "Factories:";
  for (const auto& registered : qAsConst(d->Factories))
  {
    qDebug().noquote().nospace() << "\t" << factoryTypeName(registered.Factory) << ": ";
    registered.Factory->printAdditionalInfo();
  }
  qDebug() << "Modules to ignore:" << d->ModulesToIgnore;
  qDebug() << "Registered modules:" << this->registeredModuleNames();
  qDebug() << "Ignored modules:" << this->ignoredModuleNames();
  qDebug() << "Instantiated modules:" << this->instantiatedModuleNames();
}

// Takes ownership of the factory. Registering the same one again changes its priority but keeps
// its place in the order, and names that are already registered are not reassigned.
void qOrvexAbstractModuleFactoryManager::registerFactory(qOrvexModuleFactory* factory, int priority)
{
  Q_D(qOrvexAbstractModuleFactoryManager);
  if (!factory)
  {
    return;
  }
  const int index = d->factoryIndex(factory);
  if (index >= 0)
  {
    d->Factories[index].Priority = priority;
    return;
  }
  d->Factories.append({ factory, priority });
}

void qOrvexAbstractModuleFactoryManager::unregisterFactory(qOrvexModuleFactory* factory)
{
  Q_D(qOrvexAbstractModuleFactoryManager);
  // An unknown factory is left alone and not deleted, since the manager does not own it.
  if (d->factoryIndex(factory) < 0)
  {
    return;
  }
  // The factory's modules go with it: none may stay registered with a deleted factory.
  const QStringList names = d->RegisteredModules.keys(factory);
  // The names stay in the map during this loop, because uninstantiateModule finds the factory
  // through them; they are removed in a second pass.
  for (const QString& name : names)
  {
    if (this->isInstantiated(name))
    {
      this->uninstantiateModule(name);
    }
  }
  for (const QString& name : names)
  {
    d->RegisteredModules.remove(name);
  }
  // The index is looked up again because receivers of the uninstantiation signals may have changed
  // the list.
  d->Factories.remove(d->factoryIndex(factory));
  delete factory;
}

void qOrvexAbstractModuleFactoryManager::unregisterFactories()
{
  Q_D(qOrvexAbstractModuleFactoryManager);
  // Takes the first entry afresh each time, since unregisterFactory shrinks the list and its
  // signals may change it further.
  while (!d->Factories.isEmpty())
  {
    this->unregisterFactory(d->Factories.first().Factory);
  }
}

// Keeps the first of several equal paths and the given order, which matters: at equal priority,
// the file found first keeps the module name.
void qOrvexAbstractModuleFactoryManager::setSearchPaths(const QStringList& searchPaths)
{
  Q_D(qOrvexAbstractModuleFactoryManager);
  QStringList paths = searchPaths;
  paths.removeDuplicates();
  // QDir takes an empty path for the current directory, so an empty entry would have that searched
  // as well.
  paths.removeAll(QString());
  d->SearchPaths = paths;
}

QStringList qOrvexAbstractModuleFactoryManager::searchPaths() const
{
  Q_D(const qOrvexAbstractModuleFactoryManager);
  return d->SearchPaths;
}

void qOrvexAbstractModuleFactoryManager::addSearchPath(const QString& path)
{
  this->setSearchPaths(this->searchPaths() << path);
}

void qOrvexAbstractModuleFactoryManager::setExplicitModules(const QStringList& moduleNames)
{
  Q_D(qOrvexAbstractModuleFactoryManager);
  // The comparison includes the order, so the same names in another order count as a change and
  // are signalled.
  if (d->ExplicitModules == moduleNames)
  {
    return;
  }
  d->ExplicitModules = moduleNames;
  emit this->explicitModulesChanged(moduleNames);
}

QStringList qOrvexAbstractModuleFactoryManager::explicitModules() const
{
  Q_D(const qOrvexAbstractModuleFactoryManager);
  return d->ExplicitModules;
}

// The list is consulted when a file is registered, so names registered earlier stay registered.
void qOrvexAbstractModuleFactoryManager::setModulesToIgnore(const QStringList& moduleNames)
{
  Q_D(qOrvexAbstractModuleFactoryManager);
  if (d->ModulesToIgnore == moduleNames)
  {
    return;
  }
  d->ModulesToIgnore = moduleNames;
  emit this->modulesToIgnoreChanged(moduleNames);
}

QStringList qOrvexAbstractModuleFactoryManager::modulesToIgnore() const
{
  Q_D(const qOrvexAbstractModuleFactoryManager);
  return d->ModulesToIgnore;
}

void qOrvexAbstractModuleFactoryManager::addModuleToIgnore(const QString& moduleName)
{
  if (!this->modulesToIgnore().contains(moduleName))
  {
    this->setModulesToIgnore(this->modulesToIgnore() << moduleName);
  }
}

void qOrvexAbstractModuleFactoryManager::removeModuleToIgnore(const QString& moduleName)
{
  QStringList moduleNames = this->modulesToIgnore();
  moduleNames.removeAll(moduleName);
  // If the name was not in the list, the setter sees an equal list and emits nothing.
  this->setModulesToIgnore(moduleNames);
}

// Works in two passes: factories that list their own items come first, then the search paths are
// scanned. A file therefore needs a higher priority than the holder to take over a name from the
// first pass.
void qOrvexAbstractModuleFactoryManager::registerModules()
{
  Q_D(qOrvexAbstractModuleFactoryManager);
  // A copy: a receiver of the signals may register or unregister factories.
  const QVector<qOrvexAbstractModuleFactoryManagerPrivate::RegisteredFactory> factories =
    d->Factories;
  for (const auto& registered : factories)
  {
    if (dynamic_cast<qOrvexFileBasedModuleFactory*>(registered.Factory))
    {
      continue;
    }
    registered.Factory->registerItems();
    for (const QString& key : registered.Factory->itemKeys())
    {
      if (d->Verbose)
      {
        qDebug() << "Registering: " << key;
      }
      d->RegisteredModules.insert(key, registered.Factory);
      emit this->moduleRegistered(key);
    }
  }
  // By design every module file found here is trusted code: a library's module is loaded into
  // the process, and any Python file a scripted module factory accepts runs at start-up when its
  // module is instantiated. A search path must hold only what the user means to run.
  for (const QString& path : this->searchPaths())
  {
    if (d->Verbose)
    {
      qDebug() << "Searching path: " << path;
    }
    this->registerModules(path);
  }
  emit this->modulesRegistered(this->registeredModuleNames());
}

void qOrvexAbstractModuleFactoryManager::registerModules(const QString& path)
{
  // Subdirectories are not entered, a path that does not exist gives no files, and the files come
  // in no particular order.
  const QFileInfoList files = QDir(path).entryInfoList(QDir::Files, QDir::Unsorted);
  for (const QFileInfo& file : files)
  {
    this->registerModule(file);
  }
}

// The first factory in registration order that recognizes the file gets it, whatever its priority.
// Priority only counts if the name is already taken: with a holder at 2, a newcomer at 2 is turned
// away and one at 3 takes over. The ignore list is checked before the factory registers the file.
void qOrvexAbstractModuleFactoryManager::registerModule(const QFileInfo& file)
{
  Q_D(qOrvexAbstractModuleFactoryManager);
  qOrvexFileBasedModuleFactory* factory = nullptr;
  int priority = 0;
  for (const auto& registered : qAsConst(d->Factories))
  {
    qOrvexFileBasedModuleFactory* candidate =
      dynamic_cast<qOrvexFileBasedModuleFactory*>(registered.Factory);
    if (!candidate)
    {
      continue;
    }
    if (d->Verbose)
    {
      qDebug() << " checking file: " << file.absoluteFilePath() << " as a "
               << factoryTypeName(candidate);
    }
    if (candidate->isValidFile(file))
    {
      if (d->Verbose)
      {
        qDebug() << " recognized file: " << file.absoluteFilePath() << " as a "
                 << factoryTypeName(candidate);
      }
      factory = candidate;
      priority = registered.Priority;
      break;
    }
  }
  if (!factory)
  {
    return;
  }

  // The name is worked out before anything is registered, so duplicates and ignored files are
  // turned away without the factory taking them in.
  const QString moduleName = factory->fileNameToKey(file.filePath());
  const bool takeOver = this->isRegistered(moduleName);
  // Equal priority keeps the earlier registration. This test precedes the ignore list, so a
  // duplicate turned away here is neither recorded as ignored nor signalled.
  if (takeOver && d->priority(d->RegisteredModules.value(moduleName)) >= priority)
  {
    if (d->Verbose)
    {
      qDebug() << " file: " << file.absoluteFilePath() << " already registered";
    }
    return;
  }
  if (d->ModulesToIgnore.contains(moduleName))
  {
    if (d->Verbose)
    {
      qDebug() << " file: " << file.absoluteFilePath() << " is in ignore list";
    }
    d->IgnoredModules.insert(moduleName, file);
    emit this->moduleIgnored(moduleName);
    return;
  }
  const QString registeredModuleName = factory->registerFileItem(file);
  // Any other name, including an empty one, counts as a failed registration, because later lookups
  // by the expected name would not match the factory's item.
  if (registeredModuleName != moduleName)
  {
    if (d->Verbose)
    {
      qDebug() << " file: " << file.absoluteFilePath()
               << " ignored because moduleName does not match registeredModuleName";
    }
    d->IgnoredModules.insert(moduleName, file);
    emit this->moduleIgnored(moduleName);
    return;
  }
  if (takeOver && this->isInstantiated(moduleName))
  {
    // The earlier factory's module would live on unreachable, still following the scene:
    // it is unloaded and deleted while its factory still answers for it.
    this->uninstantiateModule(moduleName);
  }
  d->RegisteredModules.insert(moduleName, factory);
  // A takeover is not announced, since receivers have already been told of the name.
  if (!takeOver)
  {
    emit this->moduleRegistered(moduleName);
  }
}

QStringList qOrvexAbstractModuleFactoryManager::registeredModuleNames() const
{
  Q_D(const qOrvexAbstractModuleFactoryManager);
  return d->RegisteredModules.keys();
}

bool qOrvexAbstractModuleFactoryManager::isRegistered(const QString& name) const
{
  Q_D(const qOrvexAbstractModuleFactoryManager);
  return d->RegisteredModules.contains(name);
}

QStringList qOrvexAbstractModuleFactoryManager::ignoredModuleNames() const
{
  Q_D(const qOrvexAbstractModuleFactoryManager);
  return d->IgnoredModules.keys();
}

// Goes in name order, not in order of dependencies. A module that cannot be made is logged and
// does not stop the others, and the final signal names only those that exist.
void qOrvexAbstractModuleFactoryManager::instantiateModules()
{
  for (const QString& name : this->registeredModuleNames())
  {
    this->instantiateModule(name);
  }
  // Interrupting the process ends it again, whatever a module set up for the signal.
  std::signal(SIGINT, SIG_DFL);
  emit this->modulesInstantiated(this->instantiatedModuleNames());
}

qOrvexAbstractCoreModule* qOrvexAbstractModuleFactoryManager::instantiateModule(const QString& name)
{
  Q_D(qOrvexAbstractModuleFactoryManager);
  qOrvexModuleFactory* factory = d->RegisteredModules.value(name);
  if (!factory)
  {
    qCritical() << "Fail to instantiate module " << name << " (not registered)";
    return nullptr;
  }
  qOrvexAbstractCoreModule* module = factory->instantiate(name);
  if (!module)
  {
    qCritical() << "Fail to instantiate module " << name;
    return nullptr;
  }
  // The name is set before the signal goes out and before the module is initialized, because the
  // base class uses it to find the logic's share directory.
  module->setName(name);
  // For example, a module registered as "Volumes" gets the object name "VolumesModule".
  module->setObjectName(QString("%1Module").arg(name));
  // Without a core application the node types are not recorded, but the module is still made.
  if (qOrvexCoreApplication* app = qOrvexCoreApplication::application())
  {
    for (const QString& nodeType : module->associatedNodeTypes())
    {
      app->addModuleAssociatedNodeType(nodeType, name);
    }
  }
  for (const QString& dependency : module->dependencies())
  {
    // Indexing creates an empty list for a dependency seen for the first time, and that dependency
    // need not be registered. The check below keeps a name from being listed twice when its module
    // is instantiated again.
    QStringList& dependees = d->Dependees[dependency];
    if (!dependees.contains(name))
    {
      dependees << name;
    }
  }
  emit this->moduleInstantiated(name);
  return module;
}

QStringList qOrvexAbstractModuleFactoryManager::instantiatedModuleNames() const
{
  QStringList names;
  for (const QString& name : this->registeredModuleNames())
  {
    if (this->isInstantiated(name))
    {
      names << name;
    }
  }
  return names;
}

bool qOrvexAbstractModuleFactoryManager::isInstantiated(const QString& name) const
{
  return this->moduleInstance(name) != nullptr;
}

// Asks the factory for an existing module and does not create one. isInstantiated and
// instantiatedModuleNames both rest on this answer.
qOrvexAbstractCoreModule* qOrvexAbstractModuleFactoryManager::moduleInstance(
  const QString& moduleName) const
{
  Q_D(const qOrvexAbstractModuleFactoryManager);
  qOrvexModuleFactory* factory = d->RegisteredModules.value(moduleName);
  return factory ? factory->instance(moduleName) : nullptr;
}

void qOrvexAbstractModuleFactoryManager::uninstantiateModules()
{
  // The list is taken once, so both signals carry the same names although the modules are gone by
  // the second one.
  const QStringList names = this->instantiatedModuleNames();
  emit this->modulesAboutToBeUninstantiated(names);
  for (const QString& name : names)
  {
    this->uninstantiateModule(name);
  }
  emit this->modulesUninstantiated(names);
}

// The name stays registered, so the module can be instantiated again afterwards.
void qOrvexAbstractModuleFactoryManager::uninstantiateModule(const QString& name)
{
  Q_D(qOrvexAbstractModuleFactoryManager);
  if (d->Verbose)
  {
    qDebug() << "Uninstantiating:" << name;
  }
  qOrvexModuleFactory* factory = d->RegisteredModules.value(name);
  if (!factory)
  {
    qWarning() << "uninstantiateModule failed: module " << name << " is not registered";
    return;
  }
  // Sent while the module still exists: this is the receivers' last chance to reach it through
  // moduleInstance.
  emit this->moduleAboutToBeUninstantiated(name);
  factory->uninstantiate(name);
  emit this->moduleUninstantiated(name);
}

// Asks the modules that exist now and finds direct dependents only. With A needing B and B needing
// C, the result for C is B alone. moduleDependees instead reads what was recorded at
// instantiation, so it can also name modules that are gone.
QStringList qOrvexAbstractModuleFactoryManager::dependentModules(const QString& name) const
{
  QStringList dependents;
  for (const QString& moduleName : this->instantiatedModuleNames())
  {
    if (this->moduleInstance(moduleName)->dependencies().contains(name))
    {
      dependents << moduleName;
    }
  }
  return dependents;
}

QStringList qOrvexAbstractModuleFactoryManager::moduleDependees(const QString& name) const
{
  Q_D(const qOrvexAbstractModuleFactoryManager);
  return d->Dependees.value(name);
}

// Also switches the factories registered so far; one registered later keeps its own setting until
// the next call. setIsVerbose changes only the manager's own messages.
void qOrvexAbstractModuleFactoryManager::setVerboseModuleDiscovery(bool value)
{
  Q_D(qOrvexAbstractModuleFactoryManager);
  for (const auto& registered : qAsConst(d->Factories))
  {
    registered.Factory->setVerbose(value);
  }
  d->Verbose = value;
}

void qOrvexAbstractModuleFactoryManager::setIsVerbose(bool flag)
{
  Q_D(qOrvexAbstractModuleFactoryManager);
  d->Verbose = flag;
}

bool qOrvexAbstractModuleFactoryManager::isVerbose() const
{
  Q_D(const qOrvexAbstractModuleFactoryManager);
  return d->Verbose;
}
