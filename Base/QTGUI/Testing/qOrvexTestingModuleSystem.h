// A module system of its own for the tests of the module lists: a module manager whose factory
// makes scripted modules described by their properties, loaded without Python files.

#ifndef qOrvexTestingModuleSystem_h
#define qOrvexTestingModuleSystem_h

#include "qOrvexCoreApplication.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"
#include "qOrvexScriptedLoadableModule.h"

#include "ctkAbstractFactory.h"

#include <QVariantMap>

/// Makes a scripted module with the given properties ("title", "categories", "index",
/// "hidden", "dependencies", "helpText", ...); "builtIn" sets the built-in flag and "path" the
/// module's path.
class qOrvexTestingModuleItem : public ctkAbstractFactoryItem<qOrvexAbstractCoreModule>
{
public:
  explicit qOrvexTestingModuleItem(const QVariantMap& properties)
    : Properties(properties)
  {
  }
  bool load() override { return true; }
  qOrvexAbstractCoreModule* instanciator() override
  {
    auto* module = new qOrvexScriptedLoadableModule;
    for (auto it = this->Properties.cbegin(); it != this->Properties.cend(); ++it)
    {
      if (it.key() == "builtIn")
      {
        module->setBuiltIn(it.value().toBool());
      }
      else if (it.key() == "path")
      {
        module->setPath(it.value().toString());
      }
      else
      {
        module->setProperty(it.key().toUtf8(), it.value());
      }
    }
    return module;
  }

private:
  QVariantMap Properties;
};

class qOrvexTestingModuleFactory : public ctkAbstractFactory<qOrvexAbstractCoreModule>
{
public:
  void registerItems() override
  {
    for (auto it = this->Modules.cbegin(); it != this->Modules.cend(); ++it)
    {
      if (!this->item(it.key()))
      {
        this->registerItem(it.key(),
                           QSharedPointer<ItemType>(new qOrvexTestingModuleItem(it.value())));
      }
    }
  }
  QMap<QString, QVariantMap> Modules;
};

/// A module manager with its testing factory; modules are described, then registered,
/// instantiated and loaded on request.
class qOrvexTestingModuleSystem
{
public:
  /// \a manager: an existing module manager to add the factory to; null makes one.
  explicit qOrvexTestingModuleSystem(qOrvexModuleManager* manager = nullptr)
    : OwnManager(manager ? nullptr : new qOrvexModuleManager)
    , Manager(manager ? manager : OwnManager.data())
    , Factory(new qOrvexTestingModuleFactory)
  {
    this->factoryManager()->registerFactory(this->Factory);
    if (qOrvexCoreApplication* app = qOrvexCoreApplication::application())
    {
      this->factoryManager()->setAppLogic(app->applicationLogic());
    }
  }
  ~qOrvexTestingModuleSystem()
  {
    if (this->OwnManager)
    {
      this->factoryManager()->unloadModules();
    }
  }

  qOrvexModuleManager* manager() const { return this->Manager; }
  qOrvexModuleFactoryManager* factoryManager() const { return this->Manager->factoryManager(); }

  /// Describes a module titled \a title unless the properties say otherwise.
  void describe(const QString& name, QVariantMap properties = {})
  {
    if (!properties.contains("title"))
    {
      properties.insert("title", name);
    }
    if (!properties.contains("categories"))
    {
      properties.insert("categories", QStringList("Utilities"));
    }
    this->Factory->Modules.insert(name, properties);
  }
  /// Registers and instantiates what was described; loads \a names.
  bool load(const QStringList& names)
  {
    this->factoryManager()->registerModules();
    this->factoryManager()->instantiateModules();
    return this->factoryManager()->loadModules(names);
  }

private:
  QScopedPointer<qOrvexModuleManager> OwnManager;
  qOrvexModuleManager* Manager;
  qOrvexTestingModuleFactory* Factory;
};

#endif
