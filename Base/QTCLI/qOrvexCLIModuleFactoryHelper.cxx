/*
 * Answers the module factories' questions about places: which folders to search, and whether a
 * file is installed or built in. It keeps no state; home folder, settings and revision come from
 * the core application, which must exist before modulePaths() can return anything.
 */
#include "qOrvexCLIModuleFactoryHelper.h"

#include "qOrvexBaseQTCoreConfigure.h"
#include "qOrvexCoreApplication.h"
#include "qOrvexUtils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QSettings>

//-----------------------------------------------------------------------------
QStringList qOrvexCLIModuleFactoryHelper::modulePaths()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  if (!app)
  {
    qCritical("qOrvexCLIModuleFactoryHelper::modulePaths failed: qOrvexCoreApplication is not "
              "instantiated");
    return QStringList();
  }
  const QString home = app->orvexHome();
  if (home.isEmpty())
  {
    qCritical("qOrvexCLIModuleFactoryHelper::modulePaths failed: app->orvexHome() is empty");
    return QStringList();
  }

  QStringList defaultPaths;
  const QString modulesFolder = home + "/" + Q_ORVEX_CLIMODULES_SUBDIR;
  if (QFile::exists(modulesFolder))
  {
    defaultPaths << modulesFolder;
    if (!app->intDir().isEmpty())
    {
      // Added whether or not this subfolder exists; only its parent is checked.
      defaultPaths << modulesFolder + "/" + app->intDir();
    }
  }
  const QStringList additionalPaths = app->toOrvexHomeAbsolutePaths(
    app->revisionUserSettings()->value("Modules/AdditionalPaths").toStringList());

  // The user's folders come before the application's own, and callers receive them in this order.
  const QStringList paths = additionalPaths + defaultPaths;
  for (const QString& path : paths)
  {
    // Changes the search path of the whole process. Qt puts a new path in front and ignores one it
    // already has, so repeated calls add no duplicates.
    QCoreApplication::addLibraryPath(path);
  }
  return paths;
}

//-----------------------------------------------------------------------------
bool qOrvexCLIModuleFactoryHelper::isInstalled(const QString& filePath)
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  return app && qOrvexUtils::isPluginInstalled(filePath, app->orvexHome());
}

//-----------------------------------------------------------------------------
bool qOrvexCLIModuleFactoryHelper::isBuiltIn(const QString& filePath)
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  return !app || qOrvexUtils::isPluginBuiltIn(filePath, app->orvexHome(), app->revision());
}
