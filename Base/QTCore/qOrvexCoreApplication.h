#ifndef qOrvexCoreApplication_h
#define qOrvexCoreApplication_h

#include "qOrvexBaseQTCoreExport.h"

#include "ctkVTKObject.h"

#include <QApplication>
#include <QLocale>
#include <QProcessEnvironment>
#include <QSharedPointer>

class QSettings;
class ctkDICOMDatabase;
class ctkErrorLogAbstractModel;
class ctkPythonConsole;
class qOrvexCoreApplicationPrivate;
class qOrvexCoreCommandOptions;
class qOrvexCoreIOManager;
class qOrvexCorePythonManager;
class qOrvexModuleManager;
class vtkKivoAbstractLogic;
class vtkKivoMessageCollection;
class vtkKivoScene;
class vtkObject;
class vtkOrvexApplicationLogic;

/// The process-wide application object of the framework's Qt side.
///
/// Constructing it reads the command line, finds the home directory, prepares the environment
/// and the settings files, creates the application logic with its processing thread, the
/// scene and the managers, and answers the options that print something and exit (the
/// process then ends inside the constructor). Afterwards it hands those objects out, keeps the
/// process return code, serves the application logic's requests on the GUI thread and unloads
/// the modules when the event loop ends. Reach the running instance through `application()`.
///
/// The GUI application derives from it: it builds its own private object, calls the protected
/// constructor, then runs the private object's `init()`.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexCoreApplication : public QApplication
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(QString orvexHome READ orvexHome CONSTANT)
  Q_PROPERTY(bool isInstalled READ isInstalled CONSTANT)
  Q_PROPERTY(QString orvexSharePath READ orvexSharePath CONSTANT)
  Q_PROPERTY(QString intDir READ intDir CONSTANT)
  Q_PROPERTY(QString startupWorkingPath READ startupWorkingPath CONSTANT)
  Q_PROPERTY(QString launcherExecutableFilePath READ launcherExecutableFilePath CONSTANT)
  Q_PROPERTY(QString launcherSettingsFilePath READ launcherSettingsFilePath CONSTANT)
  Q_PROPERTY(QString orvexDefaultSettingsFilePath READ orvexDefaultSettingsFilePath CONSTANT)
  Q_PROPERTY(QString orvexUserSettingsFilePath READ orvexUserSettingsFilePath CONSTANT)
  Q_PROPERTY(
    QString orvexRevisionUserSettingsFilePath READ orvexRevisionUserSettingsFilePath CONSTANT)
  Q_PROPERTY(QString temporaryPath READ temporaryPath WRITE setTemporaryPath)
  Q_PROPERTY(QString cachePath READ cachePath WRITE setCachePath)
  Q_PROPERTY(QString defaultScenePath READ defaultScenePath WRITE setDefaultScenePath)
  Q_PROPERTY(
    QString extensionsInstallPath READ extensionsInstallPath WRITE setExtensionsInstallPath)
  Q_PROPERTY(QString revision READ revision CONSTANT)
  Q_PROPERTY(int majorVersion READ majorVersion CONSTANT)
  Q_PROPERTY(int minorVersion READ minorVersion CONSTANT)
  Q_PROPERTY(QString releaseType READ releaseType CONSTANT)
  Q_PROPERTY(QString repositoryUrl READ repositoryUrl CONSTANT)
  Q_PROPERTY(QString repositoryBranch READ repositoryBranch CONSTANT)
  Q_PROPERTY(QString repositoryRevision READ repositoryRevision CONSTANT)
  Q_PROPERTY(QString os READ os CONSTANT)
  Q_PROPERTY(QString arch READ arch CONSTANT)
  Q_PROPERTY(QString platform READ platform CONSTANT)
  Q_PROPERTY(QString mainApplicationName READ mainApplicationName CONSTANT)
  Q_PROPERTY(bool isCustomMainApplication READ isCustomMainApplication CONSTANT)
  Q_PROPERTY(QString mainApplicationRepositoryUrl READ mainApplicationRepositoryUrl CONSTANT)
  Q_PROPERTY(
    QString mainApplicationRepositoryRevision READ mainApplicationRepositoryRevision CONSTANT)
  Q_PROPERTY(QString mainApplicationRevision READ mainApplicationRevision CONSTANT)
  Q_PROPERTY(int mainApplicationMajorVersion READ mainApplicationMajorVersion CONSTANT)
  Q_PROPERTY(int mainApplicationMinorVersion READ mainApplicationMinorVersion CONSTANT)
  Q_PROPERTY(int mainApplicationPatchVersion READ mainApplicationPatchVersion CONSTANT)
  Q_PROPERTY(QString documentationVersion READ documentationVersion CONSTANT)
  Q_PROPERTY(QString documentationLanguage READ documentationLanguage)
  Q_PROPERTY(QString documentationBaseUrl READ documentationBaseUrl)
  Q_PROPERTY(QLocale applicationLocale READ applicationLocale)
  Q_PROPERTY(QString applicationLocaleName READ applicationLocaleName)

public:
  typedef QApplication Superclass;
  qOrvexCoreApplication(int& argc, char** argv);
  ~qOrvexCoreApplication() override;

  /// The running instance, or null when there is none or it is of another class.
  static qOrvexCoreApplication* application();

  enum ReturnCode
  {
    ExitNotRequested = -1,
    ExitSuccess = 0,
    ExitFailure = 1
  };
  Q_ENUM(ReturnCode)

  /// Process-wide attributes beyond Qt's own; set once during start-up from the command line.
  enum ApplicationAttribute
  {
    PythonDisabledAttribute = 1000,
    TestingAttribute = 1001
  };
  Q_ENUM(ApplicationAttribute)

  using Superclass::setAttribute;
  using Superclass::testAttribute;
  static void setAttribute(ApplicationAttribute attribute, bool on = true);
  static bool testAttribute(ApplicationAttribute attribute);

  /// -1 (ExitNotRequested) until start-up or `terminate` decides the outcome.
  int returnCode() const;

  /// Runs the event loop. Returns its result when not zero, else the return code (-1 as 0).
  static int exec();

  /// Parses the command line; \a exitWhenDone tells whether the return code is set afterwards.
  void parseArguments(bool& exitWhenDone);

  Q_INVOKABLE vtkKivoScene* kivoScene() const;
  /// Holds \a scene (after giving it the application's root directory and default nodes) and
  /// hands it to the application logic; emits kivoSceneChanged unless it is already held.
  virtual void setKivoScene(vtkKivoScene* scene);

  Q_INVOKABLE vtkOrvexApplicationLogic* applicationLogic() const;
  /// The application logic's logic registered for \a moduleName; null without one.
  Q_INVOKABLE vtkKivoAbstractLogic* moduleLogic(const QString& moduleName) const;

  Q_INVOKABLE qOrvexModuleManager* moduleManager() const;
  Q_INVOKABLE qOrvexCoreIOManager* coreIOManager() const;
  /// Takes ownership and releases the previous manager.
  void setCoreIOManager(qOrvexCoreIOManager* manager);

  Q_INVOKABLE qOrvexCoreCommandOptions* coreCommandOptions() const;
  /// Takes ownership and releases the previous options.
  void setCoreCommandOptions(qOrvexCoreCommandOptions* options);

  /// The process's Python manager, set by the GUI application before start-up; null in a
  /// core-only program unless one is given.
  Q_INVOKABLE qOrvexCorePythonManager* corePythonManager() const;
  /// Takes ownership and releases the previous manager.
  void setCorePythonManager(qOrvexCorePythonManager* manager);

  /// The Python console while it exists; not owned.
  Q_INVOKABLE ctkPythonConsole* pythonConsole() const;
  void setPythonConsole(ctkPythonConsole* console);

  /// Set by the GUI application; null in a core-only program.
  Q_INVOKABLE ctkErrorLogAbstractModel* errorLogModel() const;

  /// The application's DICOM database object (not opened by the core).
  Q_INVOKABLE ctkDICOMDatabase* dicomDatabase() const;
  QSharedPointer<ctkDICOMDatabase> dicomDatabaseShared() const;

  /// Writes \a message and a line end to standard error (\a error) or standard output.
  Q_INVOKABLE void showConsoleMessage(QString message, bool error = true) const;

  // Home, build tree and files of the application.
  QString orvexHome() const;
  /// False in a build tree (a "CMakeCache.txt" in the home directory).
  bool isInstalled() const;
  QString orvexSharePath() const;
  QString intDir() const;
  QString startupWorkingPath() const;
  QString launcherExecutableFilePath() const;
  QString launcherSettingsFilePath() const;
  QString launcherRevisionSpecificUserSettingsFilePath() const;
  QString orvexDefaultSettingsFilePath() const;
  QString orvexUserSettingsFilePath() const;
  QString orvexRevisionUserSettingsFilePath() const;
  /// The source revision this build comes from (decimal digits).
  QString revision() const;

  // Build and product information.
  int majorVersion() const;
  int minorVersion() const;
  QString releaseType() const;
  QString repositoryUrl() const;
  /// The last path component of the repository address.
  QString repositoryBranch() const;
  QString repositoryRevision() const;
  /// The operating system and processor this build runs on ("linux", "amd64").
  QString os() const;
  QString arch() const;
  /// "<os>-<arch>".
  QString platform() const;
  QString mainApplicationName() const;
  bool isCustomMainApplication() const;
  QString mainApplicationRepositoryUrl() const;
  QString mainApplicationRepositoryRevision() const;
  QString mainApplicationRevision() const;
  int mainApplicationMajorVersion() const;
  int mainApplicationMinorVersion() const;
  int mainApplicationPatchVersion() const;

  /// HTML texts of the About box.
  virtual QString copyrights() const;
  virtual QString acknowledgment() const;
  virtual QString libraries() const;

  // Online documentation.
  /// "latest", or "v<major>.<minor>" of the main application for a stable release.
  QString documentationVersion() const;
  /// The application locale name.
  QString documentationLanguage() const;
  /// The "DocumentationBaseURL" setting with "{version}" and "{language}" filled in.
  QString documentationBaseUrl() const;
  /// The "ModuleDocumentationURL" setting with "{documentationbaseurl}" and
  /// "{lowercasemodulename}" filled in.
  Q_INVOKABLE QString moduleDocumentationUrl(const QString& moduleName) const;

  // Translations.
  /// The default locale when the application object was made (before start-up sets C).
  QLocale applicationLocale() const;
  /// The language of the translations and the documentation; empty: no translation.
  QString applicationLocaleName() const;
  /// The folders that hold translation files; empty without a core application.
  Q_INVOKABLE static QStringList translationFolders();
  /// Installs the translation files of the application language found in \a dir.
  Q_INVOKABLE static void loadTranslations(const QString& dir);
  /// Loads the translations of every translation folder, in order.
  Q_INVOKABLE static void loadLanguage();

  // Modules that edit a node class (several modules per class; the same pair may repeat).
  Q_INVOKABLE void addModuleAssociatedNodeType(const QString& nodeClassName,
                                               const QString& moduleName);
  /// Removes every occurrence of the pair.
  Q_INVOKABLE void removeModuleAssociatedNodeType(const QString& nodeClassName,
                                                  const QString& moduleName);
  /// The most recently associated module first.
  Q_INVOKABLE QStringList modulesAssociatedWithNodeType(const QString& nodeClassName) const;
  /// Sorted, each class once.
  Q_INVOKABLE QStringList allModuleAssociatedNodeTypes() const;

  /// Registers binary Qt resource data (as made by "rcc -binary"), kept alive by the
  /// application; returns its handle, or -1 when Qt refuses the data.
  Q_INVOKABLE int registerResource(const QByteArray& data);

  /// Whether the module file belongs to this application's own tree of this revision rather
  /// than to an extension.
  Q_INVOKABLE bool isEmbeddedModule(const QString& moduleFileName) const;

  /// Read-only settings shipped in the share directory; null when that file does not exist.
  Q_INVOKABLE QSettings* defaultSettings() const;
  /// The user settings, created on first use; temporary ("-tmp") when settings are disabled.
  Q_INVOKABLE QSettings* userSettings() const;
  Q_INVOKABLE QSettings* settings() const;
  /// Settings of this revision, in a file beside the user settings.
  Q_INVOKABLE QSettings* revisionUserSettings() const;

  /// Created when missing.
  QString temporaryPath() const;
  void setTemporaryPath(const QString& path);
  QString defaultTemporaryPath() const;
  /// Created when missing.
  QString cachePath() const;
  void setCachePath(const QString& path);
  QString defaultCachePath() const;
  QString defaultScenePath() const;
  void setDefaultScenePath(const QString& path);
  QString extensionsInstallPath() const;
  void setExtensionsInstallPath(const QString& path);
  QString defaultExtensionsInstallPath() const;

  /// Paths inside the home directory relative to it, others unchanged (and back).
  Q_INVOKABLE QString toOrvexHomeRelativePath(const QString& path) const;
  Q_INVOKABLE QString toOrvexHomeAbsolutePath(const QString& path) const;
  Q_INVOKABLE QStringList toOrvexHomeRelativePaths(const QStringList& paths) const;
  Q_INVOKABLE QStringList toOrvexHomeAbsolutePaths(const QStringList& paths) const;

  // Environment.
  QProcessEnvironment environment() const;
  /// The environment before a launcher changed it.
  QProcessEnvironment startupEnvironment() const;
  /// Sets the variable in the application environment, the process and Python.
  Q_INVOKABLE void setEnvironmentVariable(const QString& key, const QString& value);
  /// Whether \a value is one of the \a separator separated entries of the variable.
  Q_INVOKABLE bool isEnvironmentVariableValueSet(const QString& key, const QString& value,
                                                 QChar separator = ';');
  /// Puts \a value first (prepend) or last (append) unless it is already an entry.
  Q_INVOKABLE void prependEnvironmentVariable(const QString& key, const QString& value,
                                              QChar separator = ';');
  Q_INVOKABLE void appendEnvironmentVariable(const QString& key, const QString& value,
                                             QChar separator = ';');

  /// The application's CA certificate bundle below \a orvexHome.
  static QString caCertificatesPath(const QString& orvexHome);
  /// Makes the certificates of the bundle at \a path Qt's default CA certificates; true when
  /// the default configuration has CA certificates afterwards.
  static bool loadCaCertificates(const QString& path);

  /// Answers the options that print and exit, else sets the testing and Python-disabled
  /// attributes.
  virtual void handlePreApplicationCommandLineArguments();

public Q_SLOTS:
  /// Starts the application again with the same arguments and quits once it started.
  void restart();
  /// Unregisters the resource data of \a handle; false for an unknown handle.
  bool unregisterResource(int handle);

  virtual void setRenderPaused(bool pause);
  virtual void pauseRender();
  virtual void resumeRender();

  /// Loads each file through the core IO manager; false when one of them fails.
  virtual bool loadFiles(const QStringList& filePaths,
                         vtkKivoMessageCollection* userMessages = nullptr);
  virtual void openUrl(const QString& url);

Q_SIGNALS:
  void kivoSceneChanged(vtkKivoScene* kivoScene);
  void urlReceived(QString url);
  void invokeEventRequested(unsigned int delay, void* caller, unsigned long event, void* callData);

protected Q_SLOTS:
  /// Opens files and URLs given on the command line and runs its Python scripts and code.
  virtual void handleCommandLineArguments();
  virtual void onOrvexApplicationLogicModified();
  virtual void onUserInformationModified();
  void onOrvexApplicationLogicRequest(vtkObject* caller, void* callData, unsigned long event);
  void processAppLogicModified();
  void processAppLogicReadData();
  void processAppLogicWriteData();
  virtual void editNode(vtkObject* caller, void* callData, unsigned long event);
  void requestInvokeEvent(vtkObject* caller, void* callData);
  void scheduleInvokeEvent(unsigned int delay, void* caller, unsigned long event, void* callData);
  void invokeEvent();
  /// Ends the event loop with \a exitCode, which becomes the return code.
  void terminate(int exitCode = 0);
  virtual void onAboutToQuit();

protected:
  /// For subclasses: builds the Qt application only; the subclass runs `init()` on \a d.
  qOrvexCoreApplication(qOrvexCoreApplicationPrivate* d, int& argc, char** argv);

  QScopedPointer<qOrvexCoreApplicationPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexCoreApplication);
  Q_DISABLE_COPY(qOrvexCoreApplication);
};

#endif
