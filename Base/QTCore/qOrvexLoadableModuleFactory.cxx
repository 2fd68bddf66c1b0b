/*
 * Finds module libraries in the configured folders and turns a plug-in's root object into a module
 * that knows its path and origin. registerItems collects the folders and hands them to the base
 * factory; isValidFile filters files, fileNameToKey derives their keys and
 * createFactoryFileBasedItem makes the items. Instantiating an item runs instanciator, which also
 * has the Python extensions imported. Both registration and instantiation consult the core
 * application, and registration does nothing without it.
 */
#include "qOrvexLoadableModuleFactory.h"

#include "qOrvexAbstractCoreModule.h"
#include "qOrvexBaseQTCoreConfigure.h"
#include "qOrvexCoreApplication.h"
#include "qOrvexScriptedUtils.h"
#include "qOrvexUtils.h"

#include <QDebug>

#include <QDir>
#include <QLibrary>
#include <QSettings>

class qOrvexLoadableModuleFactoryPrivate
{
};

//-----------------------------------------------------------------------------
// qOrvexLoadableModuleFactoryItem

qOrvexLoadableModuleFactoryItem::qOrvexLoadableModuleFactoryItem() = default;

qOrvexAbstractCoreModule* qOrvexLoadableModuleFactoryItem::instanciator()
{
  QObject* root = this->pluginInstance();
  qOrvexAbstractCoreModule* module = qobject_cast<qOrvexAbstractCoreModule*>(root);
  if (!module)
  {
    // root is null here when the plug-in gave no root object, hence the "missing" text.
    if (this->verbose())
    {
      this->appendInstantiateErrorString(
        QString("Failed to instantiate module from %1: the plug-in's root object is %2")
          .arg(this->path(), root ? root->metaObject()->className() : "missing"));
    }
    // Deleted after the message, which reads the class name from root; deleting null does nothing.
    delete root;
    return nullptr;
  }
  module->setPath(this->path());

  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  if (app && !qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::PythonDisabledAttribute))
  {
    // The Python wrappers built beside the library; the module stays usable without them.
    if (!qOrvexScriptedUtils::importModulePythonExtensions(app->corePythonManager(), app->intDir(),
                                                           this->path(),
                                                           app->isEmbeddedModule(this->path())))
    {
      qWarning() << "qOrvexLoadableModule::setup - Failed to instantiate module" << module->name()
                 << "python extensions";
    }
  }
  // Without an application there is no home directory to compare the path with, so neither flag is
  // set.
  if (app)
  {
    module->setInstalled(qOrvexUtils::isPluginInstalled(this->path(), app->orvexHome()));
    module->setBuiltIn(
      qOrvexUtils::isPluginBuiltIn(this->path(), app->orvexHome(), app->revision()));
  }
  return module;
}

//-----------------------------------------------------------------------------
// qOrvexLoadableModuleFactory

qOrvexLoadableModuleFactory::qOrvexLoadableModuleFactory()
  : d_ptr(new qOrvexLoadableModuleFactoryPrivate)
{
}

qOrvexLoadableModuleFactory::~qOrvexLoadableModuleFactory() = default;

void qOrvexLoadableModuleFactory::registerItems()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  if (!app)
  {
    // The folders come from the application's settings and home directory.
    return;
  }
  // The folders from the settings go ahead of the application's own folder in the list.
  QStringList directories = app->toOrvexHomeAbsolutePaths(
    app->revisionUserSettings()->value("Modules/AdditionalPaths").toStringList());
  const QString modulesDirectory =
    QDir(app->orvexHome()).filePath(Q_ORVEX_QTLOADABLEMODULES_SUBDIR);
  directories << modulesDirectory;
  // With an intDir of "Release", the subfolder "Release" of the module folder is added after the
  // folder itself.
  if (!app->intDir().isEmpty())
  {
    directories << modulesDirectory + "/" + app->intDir();
  }
  this->registerAllFileItems(directories);
}

bool qOrvexLoadableModuleFactory::isValidFile(const QFileInfo& file) const
{
  // QLibrary::isLibrary judges by the platform's library suffix, not by the file's content, so the
  // name pattern is still needed to tell modules from other libraries.
  return file.isFile() && QLibrary::isLibrary(file.fileName()) &&
         qOrvexUtils::isLoadableModule(file.absoluteFilePath());
}

QString qOrvexLoadableModuleFactory::fileNameToKey(const QString& fileName) const
{
  return qOrvexLoadableModuleFactory::extractModuleName(fileName);
}

QString qOrvexLoadableModuleFactory::extractModuleName(const QString& libraryName)
{
  return qOrvexUtils::extractModuleNameFromLibraryName(libraryName);
}

ctkAbstractFactoryItem<qOrvexAbstractCoreModule>*
qOrvexLoadableModuleFactory::createFactoryFileBasedItem()
{
  return new qOrvexLoadableModuleFactoryItem();
}
