#ifndef qOrvexApplicationHelper_h
#define qOrvexApplicationHelper_h

#include "qOrvexBaseQTAppExport.h"

// The start-up template below is instantiated by each program for its own window class.
#include "qOrvexApplication.h"
#include "qOrvexCommandOptions.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"

#include "ctkPythonConsole.h"

#include <QDebug>
#include <QObject>
#include <QPixmap>
#include <QScopedPointer>
#include <QSet>
#include <QSplashScreen>
#include <QString>
#include <QStyle>
#include <QTimer>

class ctkProxyStyle;
class qOrvexAbstractModuleFactoryManager;

/// The start-up services of the application's program, all static and run on the main thread:
/// `preInitializeApplication` before the Qt application object exists, then (after the GUI
/// application is constructed) `setupModuleFactoryManager` before modules are registered, and
/// afterwards, on request, a scene event log window, the rendering check and elevated runs.
class Q_ORVEX_BASE_QTAPP_EXPORT qOrvexApplicationHelper : public QObject
{
  Q_OBJECT

public:
  typedef QObject Superclass;
  explicit qOrvexApplicationHelper(QObject* parent = nullptr);
  ~qOrvexApplicationHelper() override;

  /// Turns VTK's logging to standard error off, binds the image IO registration library (ITK's
  /// image and transform IO factories), prepares the OpenGL surface format and the Qt
  /// attributes of the scene widgets, names the application after \a argv0 (its file name up
  /// to the first dot, every "App-real" removed; "Orvex" for a null path), sets the version
  /// "1.0.0-", keeps Qt from taking over the desktop's palette and fonts, and installs
  /// \a style (Qt takes it over) unless it is null. Must run before the Qt application object
  /// is constructed.
  static void preInitializeApplication(const char* argv0, ctkProxyStyle* style);

  /// Registers with \a manager the core module factory (always) and, unless the command line
  /// disables all modules, the loadable and scripted module factories with the application's
  /// own module folders; then appends the "Modules/AdditionalPaths" of the revision settings to
  /// the search paths, sets the ignore list to the "Modules/IgnoreModules" setting followed by
  /// the command line's other names, and passes the verbose discovery flag to the factories.
  /// Needs the GUI application; runs once, before modules are registered.
  static void setupModuleFactoryManager(qOrvexModuleFactoryManager* manager);

  /// Opens one more top-level window logging the events of the application's scene, following
  /// the scene when the application replaces it; closing the window deletes it.
  static void showKivoEventLoggerWidget();

  /// True when the machine renders well enough, or when the user chooses to go on after the
  /// warning box. In testing mode no box is shown: an insufficient machine gives false.
  Q_INVOKABLE static bool checkRenderingCapabilities();

  /// Elevated-rights run of \a executable; not available on this platform: starts nothing,
  /// reports the error and returns -1.
  Q_INVOKABLE static int runAsAdmin(QString executable, QString parameters = QString(),
                                    QString workingDir = QString());

  /// The rest of the start-up for the program's main window class, run once the GUI
  /// application is constructed: splash screen (":/SplashScreen.png"), module search paths and
  /// factories, registration, instantiation and loading of the modules, then the main window
  /// (or the Python console alone), the home module and, from the event loop, the command
  /// line's files and scripts. Returns 0, or 1 when modules failed to instantiate in testing
  /// mode, in which case nothing after that check was done. The window class must be
  /// constructible with a null parent and have `initialWindowShown()` and
  /// `setHomeModuleCurrent()`.
  template<typename OrvexMainWindowType>
  static int postInitializeApplication(qOrvexApplication& app,
                                       QScopedPointer<QSplashScreen>& splashScreen,
                                       QScopedPointer<OrvexMainWindowType>& window);

  /// The folders searched for the command line's \a additionalPaths, in order: the
  /// module-kind sub-directories of a path that has some, else the path itself.
  static QStringList expandAdditionalModulePaths(const QStringList& additionalPaths);

  /// Appends to \a manager's ignore list each of \a moduleNames not on it yet (names are
  /// case-sensitive), writing the list back once per name added.
  static void addModulesToIgnore(qOrvexAbstractModuleFactoryManager* manager,
                                 const QStringList& moduleNames);

  /// Shows \a message on \a splashScreen when there is one, bottom centre, in black.
  static void showSplashMessage(QSplashScreen* splashScreen, const QString& message);

private:
  Q_DISABLE_COPY(qOrvexApplicationHelper);
};

//-----------------------------------------------------------------------------
template<typename OrvexMainWindowType>
int qOrvexApplicationHelper::postInitializeApplication(qOrvexApplication& app,
                                                       QScopedPointer<QSplashScreen>& splashScreen,
                                                       QScopedPointer<OrvexMainWindowType>& window)
{
  if (app.style())
  {
    // Scrolling the module panel over its controls needs the style to see the wheel events.
    app.installEventFilter(app.style());
    // A style installed before the application existed leaves Qt's default palette in place.
    QApplication::setPalette(app.style()->standardPalette());
  }

  const qOrvexCommandOptions* options = app.commandOptions();
  const bool enableMainWindow = !options->noMainWindow() && !options->runPythonAndExit();
  const bool showSplashScreen = enableMainWindow && !options->noSplash();

  if (showSplashScreen)
  {
    QPixmap pixmap(":/SplashScreen.png");
    pixmap.setDevicePixelRatio(app.devicePixelRatio());
    splashScreen.reset(new QSplashScreen(pixmap, Qt::WindowStaysOnTopHint));
    showSplashMessage(splashScreen.data(), QObject::tr("Initializing..."));
    splashScreen->show();
  }
  QSplashScreen* splash = splashScreen.data();

  qOrvexModuleFactoryManager* moduleFactoryManager = app.moduleManager()->factoryManager();
  moduleFactoryManager->setSearchPaths(
    moduleFactoryManager->searchPaths() +
    expandAdditionalModulePaths(options->additionalModulePaths()));
  setupModuleFactoryManager(moduleFactoryManager);
  addModulesToIgnore(moduleFactoryManager, options->modulesToIgnore());

  const bool verbose = options->verboseModuleDiscovery();
  showSplashMessage(splash, QObject::tr("Registering modules..."));
  moduleFactoryManager->registerModules();
  if (verbose)
  {
    qDebug() << "Number of registered modules:"
             << moduleFactoryManager->registeredModuleNames().count();
  }

  showSplashMessage(splash, QObject::tr("Instantiating modules..."));
  moduleFactoryManager->instantiateModules();
  if (verbose)
  {
    qDebug() << "Number of instantiated modules:"
             << moduleFactoryManager->instantiatedModuleNames().count();
  }

  const QStringList registeredNames = moduleFactoryManager->registeredModuleNames();
  const QStringList instantiatedNames = moduleFactoryManager->instantiatedModuleNames();
  const QSet<QString> registered(registeredNames.cbegin(), registeredNames.cend());
  const QSet<QString> instantiated(instantiatedNames.cbegin(), instantiatedNames.cend());
  const QStringList failed = (registered - instantiated).values();
  if (!failed.isEmpty())
  {
    qCritical() << "The following modules failed to be instantiated:";
    for (const QString& name : failed)
    {
      qCritical().noquote() << "  " + name;
    }
    if (qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::TestingAttribute))
    {
      return 1;
    }
  }

  showSplashMessage(splash, QObject::tr("Initializing user interface..."));
  if (enableMainWindow)
  {
    window.reset(new OrvexMainWindowType(nullptr));
    if (verbose)
    {
      qDebug() << "Start-up phase done: main window";
    }
  }
  else if (options->showPythonConsole() && !options->runPythonAndExit() && app.pythonConsole())
  {
    ctkPythonConsole* console = app.pythonConsole();
    console->setWindowTitle("Orvex Python Console");
    console->resize(600, 280);
    console->show();
    console->activateWindow();
    console->raise();
  }

  for (const QString& name : instantiatedNames)
  {
    showSplashMessage(splash, QObject::tr("Loading module \"%1\"...").arg(name));
    moduleFactoryManager->loadModule(name);
  }
  if (verbose)
  {
    qDebug() << "Number of loaded modules:" << app.moduleManager()->modulesNames().count();
  }
  showSplashMessage(splash, QString());

  if (window)
  {
    QObject::connect(window.data(), SIGNAL(initialWindowShown()), &app, SIGNAL(startupCompleted()));
    if (splash)
    {
      splash->close();
    }
    window->setHomeModuleCurrent();
    window->show();
  }
  else
  {
    QTimer::singleShot(0, &app, SIGNAL(startupCompleted()));
  }
  QTimer::singleShot(0, &app, SLOT(handleCommandLineArguments()));
  return 0;
}

#endif
