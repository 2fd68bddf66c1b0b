#ifndef qOrvexApplicationHelper_h
#define qOrvexApplicationHelper_h

#include "qOrvexBaseQTAppExport.h"

#include <QObject>
#include <QScopedPointer>
#include <QString>

class QSplashScreen;
class ctkProxyStyle;
class qOrvexApplication;
class qOrvexModuleFactoryManager;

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

  /// Turns VTK's logging to standard error off, prepares the OpenGL surface format and the Qt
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

  /// The rest of the start-up for the program's main window class: module registration and
  /// loading, splash screen and main window. Defined with the program.
  template<typename OrvexMainWindowType>
  static int postInitializeApplication(qOrvexApplication& app,
                                       QScopedPointer<QSplashScreen>& splashScreen,
                                       QScopedPointer<OrvexMainWindowType>& window);

private:
  Q_DISABLE_COPY(qOrvexApplicationHelper);
};

#endif
