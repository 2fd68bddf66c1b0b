/*
 * Prepares the process-wide settings of VTK, ITK and Qt before the application object exists, then
 * tells the module factory manager which kinds of module to look for, where, and which to skip.
 * The helper keeps no state of its own: results live in library globals, the application and the
 * manager passed in. The start-up template puts the command line's folders on the manager before
 * the setup here adds the built-in ones and those of the settings. The remaining functions serve
 * the splash screen, the scene event log and the rendering check.
 */
#include "qOrvexApplicationHelper.h"

#include "qOrvexApplication.h"
#include "qOrvexBaseQTCoreConfigure.h"
#include "qOrvexCLIExecutableModuleFactory.h"
#include "qOrvexCLILoadableModuleFactory.h"
#include "qOrvexCommandOptions.h"
#include "qOrvexCoreModuleFactory.h"
#include "qOrvexLoadableModuleFactory.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexScriptedLoadableModuleFactory.h"

#include "qKivoEventLoggerWidget.h"
#include "qKivoWidget.h"

#include "vtkKivoScene.h"
#include "vtkSystemInformation.h"

#include "ctkMessageBox.h"
#include "ctkProxyStyle.h"

#include "itkFactoryRegistration.h"

#include <vtkLogger.h>
#include <vtkNew.h>
#include <vtksys/SystemTools.hxx>

#include <QApplication>
#include <QDebug>
#include <QSettings>

namespace
{
/// The module folder \a subdirectory of the application home, then the same folder with the
/// intermediate build directory: the second is the first again (and dropped by the manager)
/// in a tree without one.
void addBuiltInSearchPaths(qOrvexModuleFactoryManager* manager, qOrvexApplication* app,
                           const QString& subdirectory)
{
  // With home "/opt/orvex", subdirectory "lib/mods" and build directory "Release", the manager
  // gets "/opt/orvex/lib/mods/" and then "/opt/orvex/lib/mods/Release".
  const QString path = app->orvexHome() + "/" + subdirectory + "/";
  manager->addSearchPath(path);
  manager->addSearchPath(path + app->intDir());
}
} // namespace

qOrvexApplicationHelper::qOrvexApplicationHelper(QObject* parent)
  : Superclass(parent)
{
}

qOrvexApplicationHelper::~qOrvexApplicationHelper() = default;

void qOrvexApplicationHelper::preInitializeApplication(const char* argv0, ctkProxyStyle* style)
{
  vtkLogger::SetStderrVerbosity(vtkLogger::VERBOSITY_OFF);

  // Binds the image IO registration library, whose loading registers ITK's image and transform
  // IO factories before any code of the application asks ITK for a reader.
  orvex_itk::itkFactoryRegistration();

  qKivoWidget::preInitializeApplication();

  QString name("Orvex");
  if (argv0)
  {
    // A launcher's real program yields the plain name: "/opt/bin/OrvexApp-real" becomes
    // "OrvexApp-real", then "Orvex".
    name = QString::fromLocal8Bit(vtksys::SystemTools::GetFilenameWithoutExtension(argv0).c_str());
    name.remove("App-real", Qt::CaseSensitive);
  }
  QCoreApplication::setApplicationName(name);
  QCoreApplication::setApplicationVersion("1.0.0-");
  // Qt reads this flag while constructing the application object, so setting it later has no
  // effect.
  QGuiApplication::setDesktopSettingsAware(false);
  if (style)
  {
    QApplication::setStyle(style);
  }

  qKivoWidget::postInitializeApplication();
}

// Each kind of module passes two gates: one option decides whether its factory is registered,
// further ones whether the application's own folders are searched. A factory can therefore be
// active with no built-in folder and still serve folders given by the user.
void qOrvexApplicationHelper::setupModuleFactoryManager(qOrvexModuleFactoryManager* manager)
{
  qOrvexApplication* app = qOrvexApplication::application();
  if (!app || !manager)
  {
    qWarning() << Q_FUNC_INFO
               << " failed:" << (app ? "no module factory manager" : "no GUI application");
    return;
  }
  manager->registerFactory(new qOrvexCoreModuleFactory, 0);

  const qOrvexCommandOptions* options = app->commandOptions();
  // Returning here keeps the core factory but leaves the search paths, the ignore list and the
  // discovery flag as they were.
  if (options->disableModules())
  {
    return;
  }

  if (!options->disableLoadableModules())
  {
    manager->registerFactory(new qOrvexLoadableModuleFactory, 0);
    // A run that executes Python code and exits gets no built-in folders, here and for the other
    // kinds below, though the factories stay registered.
    if (!options->disableBuiltInModules() && !options->disableBuiltInLoadableModules() &&
        !options->runPythonAndExit())
    {
      addBuiltInSearchPaths(manager, app, Q_ORVEX_QTLOADABLEMODULES_SUBDIR);
    }
  }

  // Registered even without Python: the modules it finds are then listed but not loaded.
  if (!options->disableScriptedLoadableModules())
  {
    manager->registerFactory(new qOrvexScriptedLoadableModuleFactory, 0);
    if (!options->disableBuiltInModules() && !options->disableBuiltInScriptedLoadableModules() &&
        !qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::PythonDisabledAttribute) &&
        !options->runPythonAndExit())
    {
      addBuiltInSearchPaths(manager, app, Q_ORVEX_QTSCRIPTEDMODULES_SUBDIR);
    }
  }

  // Executable modules take priority 1: a module name that both factories give stays with the
  // executable.
  if (!options->disableCLIModules())
  {
    const QString temporaryPath = app->temporaryPath();
    auto* loadableFactory = new qOrvexCLILoadableModuleFactory;
    loadableFactory->setTempDirectory(temporaryPath);
    manager->registerFactory(loadableFactory, 0);
    auto* executableFactory = new qOrvexCLIExecutableModuleFactory;
    executableFactory->setTempDirectory(temporaryPath);
    manager->registerFactory(executableFactory, 1);
    if (!options->disableBuiltInModules() && !options->disableBuiltInCLIModules() &&
        !options->runPythonAndExit())
    {
      addBuiltInSearchPaths(manager, app, Q_ORVEX_CLIMODULES_SUBDIR);
      // One more folder directly under the home, added without a build directory variant.
      manager->addSearchPath(app->orvexHome() + "/cli-modules");
    }
  }

  QSettings* settings = app->revisionUserSettings();
  const QStringList additionalPaths =
    app->toOrvexHomeAbsolutePaths(settings->value("Modules/AdditionalPaths").toStringList());
  // setSearchPaths() takes the whole list, so the present paths are put in front. The resulting
  // order is command line, built-in folders, settings.
  manager->setSearchPaths(manager->searchPaths() + additionalPaths);

  // Names in both lists are dropped from the command line's copy, so they appear once, at the
  // settings' position: settings A, B and command line B, C give A, B, C.
  const QStringList ignoredBySettings = settings->value("Modules/IgnoreModules").toStringList();
  QStringList ignoredByCommandLine = options->modulesToIgnore();
  for (const QString& name : ignoredBySettings)
  {
    ignoredByCommandLine.removeAll(name);
  }
  manager->setModulesToIgnore(ignoredBySettings + ignoredByCommandLine);

  // Last: the manager passes the flag only to the factories registered by now.
  manager->setVerboseModuleDiscovery(options->verboseModuleDiscovery());
}

QStringList qOrvexApplicationHelper::expandAdditionalModulePaths(const QStringList& additionalPaths)
{
  // Order is kept and duplicates are not removed: "/a" with module folders "/a/x" and "/a/y",
  // followed by "/b" with none, gives "/a/x", "/a/y", "/b".
  QStringList paths;
  for (const QString& path : additionalPaths)
  {
    const QStringList subdirectories = qOrvexModuleFactoryManager::modulePaths(path);
    if (subdirectories.isEmpty())
    {
      paths << path;
    }
    else
    {
      paths << subdirectories;
    }
  }
  return paths;
}

void qOrvexApplicationHelper::addModulesToIgnore(qOrvexAbstractModuleFactoryManager* manager,
                                                 const QStringList& moduleNames)
{
  if (!manager)
  {
    qWarning() << Q_FUNC_INFO << " failed: no module factory manager";
    return;
  }
  // The list is read again for each name, so a name repeated in the input is added once: A, a, A
  // on an empty list gives A, a. At start-up this matters mainly when all modules are disabled, as
  // the setup then returns before it sets the command line's names.
  for (const QString& name : moduleNames)
  {
    QStringList ignored = manager->modulesToIgnore();
    if (!ignored.contains(name, Qt::CaseSensitive))
    {
      ignored << name;
      manager->setModulesToIgnore(ignored);
    }
  }
}

void qOrvexApplicationHelper::showSplashMessage(QSplashScreen* splashScreen, const QString& message)
{
  // Callers may pass null, so the start-up code reports its progress without asking whether a
  // splash screen was wanted.
  if (splashScreen)
  {
    splashScreen->showMessage(message, Qt::AlignBottom | Qt::AlignHCenter, Qt::black);
  }
}

void qOrvexApplicationHelper::showKivoEventLoggerWidget()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  if (!app)
  {
    qWarning() << Q_FUNC_INFO << " failed: no application";
    return;
  }
  qKivoEventLoggerWidget* logger = new qKivoEventLoggerWidget;
  // The window has no parent and no pointer to it is kept, so closing it is what frees it.
  logger->setAttribute(Qt::WA_DeleteOnClose);
  logger->setConsoleOutputEnabled(false);
  // The signal reports later replacements only; the current scene has to be set by hand. The
  // connection ends when the logger is deleted.
  logger->setKivoScene(app->kivoScene());
  QObject::connect(app, &qOrvexCoreApplication::kivoSceneChanged, logger,
                   &qKivoEventLoggerWidget::setKivoScene);
  logger->show();
}

bool qOrvexApplicationHelper::checkRenderingCapabilities()
{
  vtkNew<vtkSystemInformation> systemInformation;
  // The check has to run before the capabilities are read; they are bit flags, of which only
  // Sufficient decides here.
  systemInformation->RunRenderingCheck();
  if (systemInformation->GetRenderingCapabilities() & vtkSystemInformation::Sufficient)
  {
    return true;
  }
  qWarning() << "Graphics capability of this computer is not sufficient to run this application";

  // A testing run must end by itself: nobody is there to answer the box.
  if (qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::TestingAttribute))
  {
    return false;
  }

  const qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  const QString text = tr("Graphics capability of this computer is not sufficient to run this "
                          "application. The application most likely will not function properly.");
  // arg() applies to the translated text alone, before the details are joined on, so percent signs
  // in the graphics report stay untouched.
  const QString details = tr("See more information and help at:\n"
                             "%1/user_guide/get_help.html#orvex-application-does-not-start\n\n"
                             "Graphics capabilities of this computer:\n\n")
                            .arg(app ? app->documentationBaseUrl() : QString()) +
                          QString::fromUtf8(systemInformation->GetRenderingCapabilitiesDetails());

  // Owned here rather than deleted on close: a dialog deleted on close is deleted by its own
  // exec(), before the box could tell which button ended it.
  QScopedPointer<ctkMessageBox> box(new ctkMessageBox);
  box->setIcon(QMessageBox::Warning);
  box->setWindowTitle(tr("Insufficient graphics capability"));
  box->setText(text);
  box->setDetailedText(details);
  box->setStandardButtons(QMessageBox::Ignore | QMessageBox::Close);
  // Pressing Enter declines; going on takes a deliberate choice of Ignore, the one answer that
  // returns true.
  box->setDefaultButton(QMessageBox::Close);
  return box->exec() == QMessageBox::Ignore;
}

int qOrvexApplicationHelper::runAsAdmin(QString executable, QString parameters, QString workingDir)
{
  Q_UNUSED(executable);
  Q_UNUSED(parameters);
  Q_UNUSED(workingDir);
  // Q_FUNC_INFO puts the function's signature in front of the message, and noquote() keeps Qt from
  // wrapping the text in quotation marks.
  qCritical().noquote() << QString("%1: not implemented for Linux and macOS.").arg(Q_FUNC_INFO);
  return -1;
}

#include "moc_qOrvexApplicationHelper.cpp"
