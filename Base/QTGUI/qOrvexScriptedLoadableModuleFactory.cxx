#include "qOrvexScriptedLoadableModuleFactory.h"

#include "qOrvexBaseQTCoreConfigure.h"
#include "qOrvexCoreApplication.h"
#include "qOrvexCorePythonManager.h"
#include "qOrvexScriptedLoadableModule.h"
#include "qOrvexUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

class qOrvexScriptedLoadableModuleFactoryPrivate
{
public:
  /// The folders `registerItems` scans: the additional module paths of the settings, then the
  /// application's scripted module folder (and its intermediate build folder, when there is
  /// one). Every Python file found there is run when its module is instantiated, that is at
  /// start-up: these folders must hold only code the user trusts.
  QStringList modulePaths() const;
};

//-----------------------------------------------------------------------------
QStringList qOrvexScriptedLoadableModuleFactoryPrivate::modulePaths() const
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  if (!app)
  {
    return QStringList();
  }
  QStringList paths = app->toOrvexHomeAbsolutePaths(
    app->revisionUserSettings()->value("Modules/AdditionalPaths").toStringList());
  const QString builtInPath = app->orvexHome() + "/" + Q_ORVEX_QTSCRIPTEDMODULES_SUBDIR;
  paths << builtInPath;
  if (!app->intDir().isEmpty())
  {
    paths << builtInPath + "/" + app->intDir();
  }
  return paths;
}

//-----------------------------------------------------------------------------
// ctkFactoryScriptedItem

bool ctkFactoryScriptedItem::load()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  if (!app ||
      qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::PythonDisabledAttribute) ||
      app->isEmbeddedModule(this->path()))
  {
    return true;
  }
  QDir folder = QFileInfo(this->path()).absoluteDir();
  if (!app->intDir().isEmpty() && folder.dirName() == app->intDir())
  {
    folder.cdUp();
  }
  if (qOrvexCorePythonManager* python = app->corePythonManager())
  {
    python->appendPythonPaths(QStringList(folder.absolutePath()));
  }
  return true;
}

qOrvexAbstractCoreModule* ctkFactoryScriptedItem::instanciator()
{
  auto* module = new qOrvexScriptedLoadableModule;
  module->setPath(this->path());
  if (qOrvexCoreApplication* app = qOrvexCoreApplication::application())
  {
    module->setInstalled(qOrvexUtils::isPluginInstalled(this->path(), app->orvexHome()));
    module->setBuiltIn(
      qOrvexUtils::isPluginBuiltIn(this->path(), app->orvexHome(), app->revision()));
  }
  if (!module->setPythonSource(this->path()))
  {
    delete module;
    return nullptr;
  }
  return module;
}

//-----------------------------------------------------------------------------
// qOrvexScriptedLoadableModuleFactory

qOrvexScriptedLoadableModuleFactory::qOrvexScriptedLoadableModuleFactory()
  : d_ptr(new qOrvexScriptedLoadableModuleFactoryPrivate)
{
}

qOrvexScriptedLoadableModuleFactory::~qOrvexScriptedLoadableModuleFactory() = default;

void qOrvexScriptedLoadableModuleFactory::registerItems()
{
  Q_D(qOrvexScriptedLoadableModuleFactory);
  this->registerAllFileItems(d->modulePaths());
}

bool qOrvexScriptedLoadableModuleFactory::isValidFile(const QFileInfo& file) const
{
  if (!file.isFile() || qOrvexUtils::isCLIScriptedExecutable(file.filePath()))
  {
    return false;
  }
  // The Python wrappers of a loadable module's libraries sit beside its plug-in; they are
  // imported with the module, never modules of their own.
  static const QRegularExpression wrapper("^(vtkOrvex.+Module(Logic|Kivo|KivoDisplayableManager|"
                                          "VTKWidgets)Python|qOrvex.+PythonQt)\\.pyc?$");
  if (wrapper.match(file.fileName()).hasMatch())
  {
    return false;
  }
  const QString suffix = file.suffix();
  if (suffix.compare("py", Qt::CaseInsensitive) == 0)
  {
    return true;
  }
  if (suffix.compare("pyc", Qt::CaseInsensitive) == 0)
  {
    // The source beside a compiled file wins.
    QString source = file.filePath();
    source.chop(1);
    return !QFile::exists(source);
  }
  return false;
}

ctkAbstractFactoryItem<qOrvexAbstractCoreModule>*
qOrvexScriptedLoadableModuleFactory::createFactoryFileBasedItem()
{
  return new ctkFactoryScriptedItem;
}
