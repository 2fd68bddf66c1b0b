#ifndef qOrvexCoreApplication_p_h
#define qOrvexCoreApplication_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the library's API. It exists for the GUI application, whose
// private class derives from qOrvexCoreApplicationPrivate.
//

#include "qOrvexCoreApplication.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QMultiMap>
#include <QMutex>
#include <QPointer>
#include <QSharedPointer>

#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

class QTimer;
class qOrvexCoreCommandOptions;
class vtkDataIOManagerLogic;
class vtkKivoRemoteIOLogic;

/// The object a request of the application logic names, held weakly from the moment the
/// request is made (possibly on the processing thread) until the GUI thread serves it. It is
/// shared rather than copied, so the weak pointer is never touched by two threads.
struct Q_ORVEX_BASE_QTCORE_EXPORT qOrvexRequestTarget
{
  static QSharedPointer<qOrvexRequestTarget> hold(void* object);

  /// What the request named; an address only, never read through.
  void* const Address;
  /// Null once the object is deleted.
  vtkWeakPointer<vtkObject> Object;

private:
  explicit qOrvexRequestTarget(void* object);
};

class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexCoreApplicationPrivate
{
  Q_DECLARE_PUBLIC(qOrvexCoreApplication);

protected:
  qOrvexCoreApplication* const q_ptr;

public:
  /// Takes ownership of \a coreCommandOptions and \a coreIOManager (the GUI application
  /// passes none and sets its own once start-up is over).
  qOrvexCoreApplicationPrivate(qOrvexCoreApplication& object,
                               qOrvexCoreCommandOptions* coreCommandOptions,
                               qOrvexCoreIOManager* coreIOManager = nullptr);
  virtual ~qOrvexCoreApplicationPrivate();

  /// Registers the readers of scene files and bundles and the scene writer on \a manager.
  static void registerSceneIO(qOrvexCoreIOManager* manager);

  /// The start-up sequence; subclasses run their own steps around it.
  virtual void init();
  /// Remote IO logic, cache directory and data IO manager logic.
  virtual void initDataIO();
  /// The user settings object; the GUI application makes its own kind.
  virtual QSettings* newSettings();

  /// Releases the logics and the scene, flushes the standard streams and ends the process
  /// at once with \a exitCode.
  void quickExit(int exitCode);
  /// Tells that the start-up phase \a phase is done, when module discovery is verbose.
  void logStartupPhase(const char* phase) const;
  /// Parses the command line; a line that does not parse ends the process with status 1.
  void parseArguments();

  QString discoverOrvexHomeDirectory() const;
  /// Saves the start-up environment for launchers, sets the home variable and applies the
  /// launcher settings file.
  void setupEnvironment();
  void setupCaCertificates();
  void mergeDefaultSettings();
  /// Makes the whole \a path; logs a critical message naming \a description on failure.
  bool createDirectory(const QString& path, const QString& description) const;
  /// Whether a temporary file can be created in \a path.
  static bool isWritable(const QString& path);
  bool settingsDisabled() const;
  bool keepTemporarySettings() const;
  /// The application name without the "-tmp" that disabled settings add to it.
  static QString permanentApplicationName();

  /// Observes the application logic's requests and its person information.
  void observeApplicationLogic();
  /// The weak hold made when the invoke-event request for \a caller was raised, or a new one
  /// when the event is scheduled directly.
  QSharedPointer<qOrvexRequestTarget> takeRequestedInvokeTarget(void* caller);
  /// Runs editNode on the GUI thread unless the node to edit was deleted meanwhile.
  void serveEditNode(const qOrvexRequestTarget& caller, const qOrvexRequestTarget& node,
                     unsigned long event);

  /// Starts the Python manager's interpreter with SystemExit handling, unless Python is
  /// disabled or there is no manager.
  void startPython();
  /// Sets sys.argv and runs the start-up file, the scripts and the code of the command line.
  void runCommandLinePython();

  vtkSmartPointer<vtkKivoScene> KivoScene;
  vtkSmartPointer<vtkOrvexApplicationLogic> AppLogic;
  vtkSmartPointer<vtkKivoRemoteIOLogic> KivoRemoteIOLogic;
  vtkSmartPointer<vtkDataIOManagerLogic> DataIOManagerLogic;
  QString OrvexHome;
  QString IntDir;
  QString StartupWorkingPath;
  QSettings* DefaultSettings = nullptr;
  QSettings* UserSettings = nullptr;
  QSettings* RevisionUserSettings = nullptr;
  QSharedPointer<qOrvexModuleManager> ModuleManager;
  QSharedPointer<qOrvexCoreIOManager> CoreIOManager;
  QSharedPointer<qOrvexCoreCommandOptions> CoreCommandOptions;
  QSharedPointer<ctkErrorLogAbstractModel> ErrorLogModel;
  int ReturnCode = qOrvexCoreApplication::ExitNotRequested;
  QSharedPointer<qOrvexCorePythonManager> CorePythonManager;
  QPointer<ctkPythonConsole> PythonConsole;
  QProcessEnvironment Environment;
  QLocale ApplicationLocale;
  QString ApplicationLocaleName;
  QSharedPointer<ctkDICOMDatabase> DICOMDatabase;
  /// Binary resource data registered with Qt, by handle; Qt reads the bytes in place.
  QHash<int, QByteArray> LoadedResources;
  int NextResourceHandle = 0;
  /// Node class name to the names of the modules that edit it.
  QMultiMap<QString, QString> ModulesForNodeTypes;

  /// A settings-disabled run empties its revision-specific file once, when first asked.
  bool RevisionUserSettingsEmptied = false;
  /// The Python script of the command line could not be run: a run that ends after start-up
  /// or after its Python ends with a failure.
  bool CommandLineScriptMissing = false;
  /// Invoke-event requests raised and not yet scheduled, in the order they were raised.
  QList<QSharedPointer<qOrvexRequestTarget>> RequestedInvokeTargets;
  QMutex RequestedInvokeTargetsMutex;
  /// Targets of the pending invoke-event timers.
  QHash<QTimer*, QSharedPointer<qOrvexRequestTarget>> InvokeEventTargets;
};

#endif
