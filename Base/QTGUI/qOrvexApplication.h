#ifndef qOrvexApplication_h
#define qOrvexApplication_h

#include "qOrvexBaseQTGUIExport.h"

#include "qOrvexCoreApplication.h"

#include "ctkErrorLogContext.h"
#include "ctkErrorLogLevel.h"

#include <QDateTime>

class QMainWindow;
class ctkDICOMBrowser;
class ctkPythonConsole;
class ctkSettingsDialog;
class qOrvexApplicationPrivate;
class qOrvexCommandOptions;
class qOrvexIOManager;
class qOrvexLayoutManager;
class qOrvexPythonManager;
class vtkKivoNode;

/// The application object of the graphical program: the core application plus what a windowed
/// run needs. Constructing it (before any window) also creates the Python manager and console
/// (unless Python is disabled), the error log with its message handlers, this run's log file
/// opened with a block of information about the run, the tool-tip trapper and the settings
/// dialog with its pages. Later it links the window's layout manager to the application logic,
/// pauses and resumes rendering, echoes log entries into the Python console (warnings and worse
/// by default) and turns an exception escaping an event handler into a message instead of a
/// crash.
///
/// Every other part reaches the running instance through `application()`.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexApplication : public qOrvexCoreApplication
{
  Q_OBJECT

public:
  typedef qOrvexCoreApplication Superclass;
  qOrvexApplication(int& argc, char** argv);
  ~qOrvexApplication() override;

  /// The running instance, or null when there is none or it is of another class.
  static qOrvexApplication* application();

  /// Delivers the event; an exception thrown while handling it is reported (a critical log line
  /// and a box, or, in testing mode, the end of the event loop with code 1) and gives false.
  bool notify(QObject* receiver, QEvent* event) override;

  Q_INVOKABLE qOrvexCommandOptions* commandOptions() const;
  /// The GUI IO manager, which serves as the core IO manager.
  Q_INVOKABLE qOrvexIOManager* ioManager();
  /// Null while Python is disabled.
  Q_INVOKABLE qOrvexPythonManager* pythonManager();
  /// Null while Python is disabled.
  Q_INVOKABLE ctkPythonConsole* pythonConsole();
  /// Entries of this level and above are echoed in the Python console (default: warnings).
  Q_INVOKABLE ctkErrorLogLevel::LogLevel pythonConsoleLogLevel() const;

  /// The first top-level main window, in the order Qt lists top-level widgets; null without.
  QMainWindow* mainWindow() const;

  /// The main window's layout manager while it lives; not owned.
  Q_INVOKABLE qOrvexLayoutManager* layoutManager() const;
  /// Remembers \a layoutManager and gives the application logic its slice and view logics, and
  /// the layout manager the logic's colour logic.
  Q_INVOKABLE void setLayoutManager(qOrvexLayoutManager* layoutManager);

  Q_INVOKABLE ctkSettingsDialog* settingsDialog() const;
  /// Shows the settings dialog modally, at the page of that label when one is given. The first
  /// call once a main window exists makes the dialog the main window's.
  Q_INVOKABLE void openSettingsDialog(const QString& settingsPanel = QString());

  /// Tool tips show (true) or are trapped (false).
  void setToolTipsEnabled(bool enable);

  /// A new DICOM browser on the application's database, rooted at the home directory; the
  /// caller owns it.
  Q_INVOKABLE ctkDICOMBrowser* createDICOMBrowserForMainDatabase();
  /// Text is UTF-8 here.
  Q_INVOKABLE bool isCodePageUtf8();

  /// Opens this run's log file and keeps the newest log files; see numberOfRecentLogFilesToKeep.
  void setupFileLogging();
  /// Logs the block that describes the run (times, versions, system, configuration, paths);
  /// on the terminal only with "--application-information".
  Q_INVOKABLE virtual void logApplicationInformation() const;

  /// The module that edits \a node best: among the loaded modules associated with the node's
  /// class (the last associated first) and then with each class the node is an instance of (in
  /// name order), the first whose panel answers the highest confidence above 0; "Data" when
  /// none does. \a confidence, when given, receives the winning confidence (0 for "Data").
  QString nodeModule(vtkKivoNode* node, double* confidence = nullptr) const;

public Q_SLOTS:
  /// Asks, unless the user chose not to be asked again, and restarts on OK.
  void confirmRestart(QString reason = QString());
  /// Starts the designer program of the home directory with the start-up environment; false
  /// when it could not start.
  bool launchDesigner(const QStringList& args = QStringList());
  /// The setting "LogFiles/NumberOfFilesToKeep" when it is a number, else the error log's.
  int numberOfRecentLogFilesToKeep();
  /// The kept log files, newest (this run's) first.
  QStringList recentLogFiles();
  QString currentLogFile() const;
  /// Full-screen windows have no border to keep on this platform.
  void setHasBorderInFullScreen(bool hasBorder);

  /// Pauses or resumes the views of the layout manager, when there is one, and emits
  /// renderPaused().
  void setRenderPaused(bool pause) override;
  void pauseRender() override;
  void resumeRender() override;

  void setPythonConsoleLogLevel(ctkErrorLogLevel::LogLevel logLevel);

  /// The core loading (with a message collection of its own when none is given), then the
  /// result box of the GUI IO manager when something failed or warned.
  bool loadFiles(const QStringList& filePaths,
                 vtkKivoMessageCollection* userMessages = nullptr) override;

  /// Hands \a node to the panel of its module (see nodeModule) with \a role and \a context,
  /// then triggers the module's action, which makes it the current module. Each failure is
  /// logged; a panel that does not take the node is shown all the same.
  void openNodeModule(vtkKivoNode* node, QString role = QString(), QString context = QString());

Q_SIGNALS:
  void startupCompleted();
  void renderPaused(bool);

protected Q_SLOTS:
  /// The core handling, then tool tips and "--exit-after-startup".
  void handleCommandLineArguments() override;
  void onOrvexApplicationLogicModified() override;
  /// Opens the module of the node the application logic asks to edit; nothing without node.
  void editNode(vtkObject* caller, void* callData, unsigned long eventId) override;
  /// Echoes a log entry into the Python console, one "[origin] line" per non-empty line.
  void logToPythonConsole(const QDateTime& currentDateTime, const QString& threadId,
                          ctkErrorLogLevel::LogLevel logLevel, const QString& origin,
                          const ctkErrorLogContext& context, const QString& text);

private:
  Q_DECLARE_PRIVATE(qOrvexApplication);
  Q_DISABLE_COPY(qOrvexApplication);
};

#endif
