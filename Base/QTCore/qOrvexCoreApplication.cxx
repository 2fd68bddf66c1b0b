// The core application: construction and start-up order, accessors, build information,
// documentation links, translations, registries and the life cycle. Its command line,
// settings and environment, Python start-up and application-logic requests each have a
// file of their own (qOrvexCoreApplication<Part>.cxx).

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreApplication_p.h"

#include "qOrvexAbstractCoreModule.h"
#include "qOrvexBaseQTCoreConfigure.h"
#include "qOrvexCoreCommandOptions.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexCorePythonManager.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"
#include "qOrvexSceneBundleReader.h"
#include "qOrvexSceneReader.h"
#include "qOrvexSceneWriter.h"
#include "vtkQtTranslator.h"

#include "ctkDICOMDatabase.h"
#include "ctkErrorLogAbstractModel.h"
#include "ctkPythonConsole.h"

#include "vtkDataIOManagerLogic.h"
#include "vtkEventBroker.h"
#include "vtkKivoCommandLineModuleNode.h"
#include "vtkKivoCrosshairNode.h"
#include "vtkKivoI18N.h"
#include "vtkKivoRemoteIOLogic.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceViewDisplayableManagerFactory.h"
#include "vtkKivoThreeDViewDisplayableManagerFactory.h"
#include "vtkOrvexApplicationLogic.h"
#include "vtkPersonInformation.h"

#include <vtkCallbackCommand.h>
#include <vtkNew.h>

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QNetworkProxyFactory>
#include <QProcess>
#include <QRegularExpression>
#include <QResource>
#include <QSettings>
#include <QSysInfo>
#include <QTranslator>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <iostream>

#include <unistd.h>

namespace
{
const char* const OrganizationName = "Brenholt Clinic";
const char* const OrganizationDomain = "brenholt-clinic.org";
const char* const MainApplicationName = "Halvane";
const char* const WebSite = "https://halvane.brenholt-clinic.org";
const char* const DocumentationSite = "https://docs.halvane.brenholt-clinic.org";

/// Attributes 1000 and up do not fit Qt's attribute bit set, so they are kept here, one bit
/// per attribute from PythonDisabledAttribute on.
std::atomic<quint32> ApplicationAttributes{ 0 };

// Valid from PythonDisabledAttribute up to 31 numbers after it: that attribute itself gives 1, the
// next number gives 2. A number outside this range would make the shift undefined.
quint32 attributeBit(qOrvexCoreApplication::ApplicationAttribute attribute)
{
  return 1u << (attribute - qOrvexCoreApplication::PythonDisabledAttribute);
}

/// Stops the event broker from calling into \a logic through the request-modified callback
/// once the logic is gone: the broker outlives the application.
void releaseRequestModifiedCallback(vtkOrvexApplicationLogic* logic)
{
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  vtkCallbackCommand* callback = broker->GetRequestModifiedCallback();
  // The client data tells whose callback is installed, so a callback that serves another logic
  // stays in place.
  if (logic && callback && callback->GetClientData() == logic)
  {
    broker->SetRequestModifiedCallback(nullptr);
  }
}
/// The translation files of language code \a language in \a dir, named "*<language>.qm" with
/// "_" or with "-" between the parts of the code; each file once.
QStringList findTranslationFilesWithLanguageExtension(const QString& dir, const QString& language)
{
  const QDir folder(dir);
  // For "pt-BR" the two patterns become "*pt_BR.qm" and "*pt-BR.qm". For a plain "fr" both are
  // "*fr.qm", so each file is found twice, and removeDuplicates below keeps it from being
  // installed twice.
  QString underscored = language;
  underscored.replace('-', '_');
  QString hyphenated = language;
  hyphenated.replace('_', '-');
  QStringList files = folder.entryList(QStringList{ QString("*%1.qm").arg(underscored) });
  files << folder.entryList(QStringList{ QString("*%1.qm").arg(hyphenated) });
  files.removeDuplicates();
  return files;
}

/// The translation files of \a language in \a dir; without any, those of its language part
/// (the code up to its first "_" or "-"), so that "fr_CA" and "fr-CA" fall back to "fr".
QStringList findTranslationFiles(const QString& dir, const QString& language)
{
  // An empty code would turn the pattern into "*.qm" and match the files of every language.
  if (language.isEmpty())
  {
    return QStringList();
  }
  // An exact match wins as a whole: if the folder has files for "fr_CA", its "fr" files are not
  // added to them.
  const QStringList files = findTranslationFilesWithLanguageExtension(dir, language);
  if (!files.isEmpty())
  {
    return files;
  }
  // The first section ends at the first separator, so "zh_Hant_TW" gives "zh". A code without a
  // separator equals its own language part and has just been searched, so no second search
  // follows.
  const QString languagePart = language.section(QRegularExpression("[_-]"), 0, 0);
  if (languagePart != language)
  {
    return findTranslationFilesWithLanguageExtension(dir, languagePart);
  }
  return QStringList();
}
} // namespace

//-----------------------------------------------------------------------------
// qOrvexCoreApplicationPrivate

void qOrvexCoreApplicationPrivate::registerSceneIO(qOrvexCoreIOManager* manager)
{
  manager->registerIO(new qOrvexSceneReader);
  manager->registerIO(new qOrvexSceneBundleReader);
  manager->registerIO(new qOrvexSceneWriter);
}

// Takes ownership of the options and the IO manager. The public object's d_ptr is not set until
// this constructor returns, so nothing here may call its accessors; work that needs them belongs
// in init.
qOrvexCoreApplicationPrivate::qOrvexCoreApplicationPrivate(
  qOrvexCoreApplication& object, qOrvexCoreCommandOptions* coreCommandOptions,
  qOrvexCoreIOManager* coreIOManager)
  : q_ptr(&object)
  , CoreIOManager(coreIOManager)
  , CoreCommandOptions(coreCommandOptions)
  , DICOMDatabase(new ctkDICOMDatabase)
{
  qRegisterMetaType<qOrvexCoreApplication::ReturnCode>("qOrvexCoreApplication::ReturnCode");
  // The objects the accessors hand out: known by their class, they reach scripts as wrapped
  // objects with their slots, properties and signals, not as opaque pointers.
  qRegisterMetaType<qOrvexModuleManager*>();
  qRegisterMetaType<qOrvexModuleFactoryManager*>();
  qRegisterMetaType<qOrvexAbstractCoreModule*>();
  qRegisterMetaType<qOrvexCoreIOManager*>();
  qRegisterMetaType<qOrvexCoreCommandOptions*>();
  qRegisterMetaType<qOrvexCorePythonManager*>();
  qRegisterMetaType<ctkDICOMDatabase*>();
  qRegisterMetaType<ctkErrorLogAbstractModel*>();
  qRegisterMetaType<ctkPythonConsole*>();
  // Taken before init parses arguments or loads anything, so later changes of the working
  // directory do not affect it.
  this->StartupWorkingPath = QDir::currentPath();
}

// After a normal event loop onAboutToQuit has already unloaded the modules, and this releases what
// is left. The processing thread ends and the broker's callback is removed while the logic still
// exists, since both refer to it.
qOrvexCoreApplicationPrivate::~qOrvexCoreApplicationPrivate()
{
  // Modules go first: they may still use the other managers, the logics and the scene.
  this->ModuleManager.clear();
  this->CoreIOManager.clear();
  this->CorePythonManager.clear();
  if (this->AppLogic)
  {
    this->AppLogic->TerminateProcessingThread();
    releaseRequestModifiedCallback(this->AppLogic);
  }
  // Qt reads registered resource data in place: it must not outlive the bytes.
  for (const QByteArray& data : qAsConst(this->LoadedResources))
  {
    QResource::unregisterResource(reinterpret_cast<const uchar*>(data.constData()));
  }
}

// Runs the start-up in dependency order: locale and settings identity, arguments, home directory
// and environment, application logic, data IO, scene, module manager and finally Python. Each
// stage reads what earlier ones stored, so moving a step means checking which members it uses. It
// needs a complete public object, because it calls that object's accessors throughout.
void qOrvexCoreApplicationPrivate::init()
{
  Q_Q(qOrvexCoreApplication);

  // A copy of the process environment at this moment; changes made later by other means do not
  // show up in it.
  this->Environment = QProcessEnvironment::systemEnvironment();
  // Libraries below this one see the testing switch on the application object.
  q->setProperty("TestingAttribute",
                 qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::TestingAttribute));

  QLocale::setDefault(QLocale(QLocale::C, QLocale::AnyCountry));
  // On Unix, constructing the Qt application switches the C library to the user's locale, so this
  // has to come afterwards. In a locale with a decimal comma, strtod would otherwise read "0.5" as
  // 0.
  setlocale(LC_ALL, "C");

  // Looks at the raw arguments, because the options are not parsed yet; a debugger attached while
  // the box is open can thus follow the parsing and all later start-up. The box blocks until it is
  // closed.
  if (QCoreApplication::arguments().contains("--attach-process"))
  {
    const QString text = QString("This message box is here to give you time to attach your "
                                 "debugger to process [PID %1]")
                           .arg(QCoreApplication::applicationPid());
    QMessageBox::information(nullptr, "Attach process", text);
  }

  // A QSettings object made without arguments derives its location from the organization and its
  // format from the default, so these three calls must precede the first use of settings further
  // down.
  QCoreApplication::setOrganizationDomain(OrganizationDomain);
  QCoreApplication::setOrganizationName(OrganizationName);
  QSettings::setDefaultFormat(QSettings::IniFormat);

  if (QCoreApplication::arguments().isEmpty())
  {
    qDebug() << "qOrvexCoreApplication must be given the True argc/argv";
  }

  this->parseArguments();

  this->OrvexHome = this->discoverOrvexHomeDirectory();
  this->setupEnvironment();
  this->setupCaCertificates();
  q->setEnvironmentVariable("ORVEX_SHARE_DIR", q->orvexSharePath());
  this->mergeDefaultSettings();
  this->logStartupPhase("settings");

  // The event broker turns Modified requests of any thread into requests of the logic.
  this->AppLogic = vtkSmartPointer<vtkOrvexApplicationLogic>::New();
  // The client data is a bare pointer that holds no reference to the logic. That is why both the
  // destructor and quickExit call releaseRequestModifiedCallback before they let the logic go.
  vtkNew<vtkCallbackCommand> requestModifiedCallback;
  requestModifiedCallback->SetClientData(this->AppLogic);
  requestModifiedCallback->SetCallback(vtkKivoApplicationLogic::RequestModifiedCallback);
  vtkEventBroker::GetInstance()->SetRequestModifiedCallback(requestModifiedCallback);

  // The scene library's texts go through Qt's translators from here on.
  vtkNew<vtkQtTranslator> translator;
  vtkKivoI18N::GetInstance()->SetTranslator(translator);

  // The folder can come from an earlier choice that no longer works, so it is tested at each
  // start. The logic gets the path read afresh below, which is the default one if the test failed.
  const QString temporaryPath = q->temporaryPath();
  if (!isWritable(temporaryPath))
  {
    qWarning() << "virtual void qOrvexCoreApplicationPrivate::init()"
               << "Setting temporary folder to " << q->defaultTemporaryPath()
               << " because previously set " << temporaryPath << " folder is not writable";
    q->setTemporaryPath(q->defaultTemporaryPath());
  }
  this->AppLogic->SetTemporaryPath(q->temporaryPath().toUtf8());

  vtkPersonInformation* userInformation = this->AppLogic->GetUserInformation();
  if (userInformation)
  {
    userInformation->SetFromString(
      q->userSettings()->value("UserInformation").toString().toStdString());
  }

  this->observeApplicationLogic();

  vtkKivoThreeDViewDisplayableManagerFactory::GetInstance()->SetKivoApplicationLogic(
    this->AppLogic);
  vtkKivoSliceViewDisplayableManagerFactory::GetInstance()->SetKivoApplicationLogic(this->AppLogic);

  this->AppLogic->CreateProcessingThread();

  QNetworkProxyFactory::setUseSystemConfiguration(true);

  // Comes before the scene is set: setKivoScene passes on the remote IO and data IO logics as they
  // are at that moment, and it returns early when the same scene is set again, so logics made
  // later would not reach the scene.
  this->initDataIO();

  vtkNew<vtkKivoScene> scene;
  q->setKivoScene(scene);

  // The module manager joins once the logic and the scene exist; modules follow scene changes.
  this->ModuleManager = QSharedPointer<qOrvexModuleManager>(new qOrvexModuleManager);
  qOrvexModuleFactoryManager* moduleFactoryManager = this->ModuleManager->factoryManager();
  moduleFactoryManager->setAppLogic(this->AppLogic);
  // The first kivoSceneChanged went out before this manager existed, so it gets the current scene
  // by hand; the connection below covers later scenes.
  moduleFactoryManager->setKivoScene(this->KivoScene);
  QObject::connect(q, SIGNAL(kivoSceneChanged(vtkKivoScene*)), moduleFactoryManager,
                   SLOT(setKivoScene(vtkKivoScene*)));

  q->handlePreApplicationCommandLineArguments();

  // The logic, the scene and the module manager are in place by now, so code run during Python
  // start-up can reach them through the application's accessors.
  this->startPython();
  this->logStartupPhase("Python");

  const char* const fontKeys[] = { "Views/FontFile/SansSerif", "Views/FontFile/Monospaced",
                                   "Views/FontFile/Serif" };
  // The enum value doubles as the index into fontKeys, so the keys must stay in the order of the
  // enum, from SansSerifFont to SerifFont. A family without a setting is left as the logic has it.
  for (int family = vtkKivoApplicationLogic::SansSerifFont;
       family <= vtkKivoApplicationLogic::SerifFont; ++family)
  {
    const QString fontFile = q->userSettings()->value(fontKeys[family]).toString();
    if (!fontFile.isEmpty())
    {
      this->AppLogic->SetFontFileName(family, fontFile.toUtf8());
    }
  }

  QObject::connect(q, SIGNAL(aboutToQuit()), q, SLOT(onAboutToQuit()));
}

void qOrvexCoreApplicationPrivate::logStartupPhase(const char* phase) const
{
  // With verbose module discovery, the start-up's phases can be timed from the output.
  if (this->CoreCommandOptions && this->CoreCommandOptions->verboseModuleDiscovery())
  {
    qDebug() << "Start-up phase done:" << phase;
  }
}

// Ends the process through _exit, which runs no destructors and no exit handlers. Whatever has to
// be released or written must therefore be dealt with here by hand, before the last line.
void qOrvexCoreApplicationPrivate::quickExit(int exitCode)
{
  Q_Q(qOrvexCoreApplication);
  // Must come before AppLogic is cleared: the function compares the callback's client data with
  // the logic and does nothing for a null one.
  releaseRequestModifiedCallback(this->AppLogic);
  this->AppLogic = nullptr;
  this->KivoRemoteIOLogic = nullptr;
  this->DataIOManagerLogic = nullptr;
  this->DICOMDatabase.clear();
  // With AppLogic already null, setKivoScene skips the logics; it clears the stored scene and
  // emits kivoSceneChanged with null, which tells the module factory manager and other receivers.
  q->setKivoScene(nullptr);
  q->qvtkDisconnectAll();
  // Output to a pipe or a file is still in the buffers, which _exit would drop.
  std::cout.flush();
  std::cerr.flush();
  fflush(stdout);
  fflush(stderr);
  _exit(exitCode);
}

//-----------------------------------------------------------------------------
// qOrvexCoreApplication

qOrvexCoreApplication::qOrvexCoreApplication(int& argc, char** argv)
  : Superclass(argc, argv)
  , d_ptr(new qOrvexCoreApplicationPrivate(*this, new qOrvexCoreCommandOptions,
                                           new qOrvexCoreIOManager))
{
  Q_D(qOrvexCoreApplication);
  // The scene readers and the writer are registered before init, so they are available to
  // everything init runs, Python start-up included.
  qOrvexCoreApplicationPrivate::registerSceneIO(d->CoreIOManager.data());
  d->init();
}

// For derived classes that bring their own private object. It neither registers the scene IO nor
// runs init, so the derived class has to see to both once its private object is in place.
qOrvexCoreApplication::qOrvexCoreApplication(qOrvexCoreApplicationPrivate* d, int& argc,
                                             char** argv)
  : Superclass(argc, argv)
  , d_ptr(d)
{
}

qOrvexCoreApplication::~qOrvexCoreApplication() = default;

// Null when no application object exists or when it is of another class; callers that may run that
// early or late have to check.
qOrvexCoreApplication* qOrvexCoreApplication::application()
{
  return qobject_cast<qOrvexCoreApplication*>(QCoreApplication::instance());
}

// The bits change atomically, so setting one attribute cannot lose a change another thread makes
// to a different one. Without an application object only the bit is set, and init copies the
// testing bit to the property later.
void qOrvexCoreApplication::setAttribute(ApplicationAttribute attribute, bool on)
{
  if (on)
  {
    ApplicationAttributes.fetch_or(attributeBit(attribute));
  }
  else
  {
    ApplicationAttributes.fetch_and(~attributeBit(attribute));
  }
  // Qt's own attribute store cannot hold our numbers, so libraries that cannot reach this class
  // (the scene-aware widgets) read the testing switch as a property of the application object.
  if (attribute == TestingAttribute && QCoreApplication::instance())
  {
    QCoreApplication::instance()->setProperty("TestingAttribute", on);
  }
}

bool qOrvexCoreApplication::testAttribute(ApplicationAttribute attribute)
{
  return (ApplicationAttributes.load() & attributeBit(attribute)) != 0;
}

int qOrvexCoreApplication::returnCode() const
{
  Q_D(const qOrvexCoreApplication);
  return d->ReturnCode;
}

// A nonzero result of the event loop wins. Otherwise the stored return code decides, because
// onAboutToQuit may change it after the loop's result is fixed: terminate(0) followed by a Python
// error in testing mode returns ExitFailure. ExitNotRequested, meaning that no code was stored,
// counts as success.
int qOrvexCoreApplication::exec()
{
  const int result = Superclass::exec();
  if (result != EXIT_SUCCESS)
  {
    return result;
  }
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  const int code = app ? app->returnCode() : ExitNotRequested;
  return code == ExitNotRequested ? EXIT_SUCCESS : code;
}

vtkKivoScene* qOrvexCoreApplication::kivoScene() const
{
  Q_D(const qOrvexCoreApplication);
  return d->KivoScene;
}

void qOrvexCoreApplication::setKivoScene(vtkKivoScene* newScene)
{
  Q_D(qOrvexCoreApplication);
  // Setting the current scene again must do nothing, or it would get a second crosshair added and
  // its receivers would be notified for no change.
  if (d->KivoScene == newScene)
  {
    return;
  }
  // The scene is prepared before the logic and the signal's receivers see it, so they find the
  // root directory, the command line node class and the default crosshair in place. Null is
  // allowed and skips this.
  if (newScene)
  {
    newScene->SetRootDirectory(this->defaultScenePath().toUtf8());
    newScene->RegisterNodeClass(vtkNew<vtkKivoCommandLineModuleNode>());
    vtkNew<vtkKivoCrosshairNode> crosshair;
    crosshair->SetSingletonTag("default");
    newScene->AddNode(crosshair);
  }
  if (d->AppLogic)
  {
    d->AppLogic->SetKivoScene(newScene);
    d->AppLogic->SetKivoSceneDataIO(newScene, d->KivoRemoteIOLogic, d->DataIOManagerLogic);
  }
  // Stored before the signal, so that a receiver calling kivoScene() gets the new scene and not
  // the old one.
  d->KivoScene = newScene;
  emit this->kivoSceneChanged(newScene);
}

vtkOrvexApplicationLogic* qOrvexCoreApplication::applicationLogic() const
{
  Q_D(const qOrvexCoreApplication);
  return d->AppLogic;
}

// Null also without an application logic, which receivers of the scene change sent by quickExit
// can meet.
vtkKivoAbstractLogic* qOrvexCoreApplication::moduleLogic(const QString& moduleName) const
{
  Q_D(const qOrvexCoreApplication);
  return d->AppLogic ? d->AppLogic->GetModuleLogic(moduleName.toUtf8()) : nullptr;
}

qOrvexModuleManager* qOrvexCoreApplication::moduleManager() const
{
  Q_D(const qOrvexCoreApplication);
  return d->ModuleManager.data();
}

qOrvexCoreIOManager* qOrvexCoreApplication::coreIOManager() const
{
  Q_D(const qOrvexCoreApplication);
  return d->CoreIOManager.data();
}

void qOrvexCoreApplication::setCoreIOManager(qOrvexCoreIOManager* manager)
{
  Q_D(qOrvexCoreApplication);
  // Wrapping the pointer already held in a second QSharedPointer would start a second reference
  // count and delete the manager twice.
  if (d->CoreIOManager.data() != manager)
  {
    d->CoreIOManager = QSharedPointer<qOrvexCoreIOManager>(manager);
  }
}

qOrvexCoreCommandOptions* qOrvexCoreApplication::coreCommandOptions() const
{
  Q_D(const qOrvexCoreApplication);
  return d->CoreCommandOptions.data();
}

void qOrvexCoreApplication::setCoreCommandOptions(qOrvexCoreCommandOptions* options)
{
  Q_D(qOrvexCoreApplication);
  d->CoreCommandOptions = QSharedPointer<qOrvexCoreCommandOptions>(options);
}

qOrvexCorePythonManager* qOrvexCoreApplication::corePythonManager() const
{
  Q_D(const qOrvexCoreApplication);
  return d->CorePythonManager.data();
}

void qOrvexCoreApplication::setCorePythonManager(qOrvexCorePythonManager* manager)
{
  Q_D(qOrvexCoreApplication);
  d->CorePythonManager = QSharedPointer<qOrvexCorePythonManager>(manager);
}

ctkPythonConsole* qOrvexCoreApplication::pythonConsole() const
{
  Q_D(const qOrvexCoreApplication);
  return d->PythonConsole.data();
}

void qOrvexCoreApplication::setPythonConsole(ctkPythonConsole* console)
{
  Q_D(qOrvexCoreApplication);
  d->PythonConsole = console;
}

ctkErrorLogAbstractModel* qOrvexCoreApplication::errorLogModel() const
{
  Q_D(const qOrvexCoreApplication);
  return d->ErrorLogModel.data();
}

ctkDICOMDatabase* qOrvexCoreApplication::dicomDatabase() const
{
  Q_D(const qOrvexCoreApplication);
  return d->DICOMDatabase.data();
}

// The returned pointer is a share in the ownership: whoever keeps it keeps the database alive even
// after quickExit has cleared the application's share. The plain pointer from dicomDatabase gives
// no such hold.
QSharedPointer<ctkDICOMDatabase> qOrvexCoreApplication::dicomDatabaseShared() const
{
  Q_D(const qOrvexCoreApplication);
  return d->DICOMDatabase;
}

void qOrvexCoreApplication::showConsoleMessage(QString message, bool error) const
{
  // Written by length and not as a format string, so percent signs in the message come out
  // unchanged. Output to a pipe may stay in the stdout buffer until it is flushed, as quickExit
  // does.
  const QByteArray text = message.toLocal8Bit() + '\n';
  fwrite(text.constData(), 1, static_cast<size_t>(text.size()), error ? stderr : stdout);
}

QString qOrvexCoreApplication::revision() const
{
  return Q_ORVEX_REVISION;
}

int qOrvexCoreApplication::majorVersion() const
{
  return Q_ORVEX_MAJOR_VERSION;
}

int qOrvexCoreApplication::minorVersion() const
{
  return Q_ORVEX_MINOR_VERSION;
}

QString qOrvexCoreApplication::releaseType() const
{
  return "Experimental";
}

QString qOrvexCoreApplication::repositoryUrl() const
{
  return Q_ORVEX_REPOSITORY_URL;
}

QString qOrvexCoreApplication::repositoryBranch() const
{
  // The text after the last slash of the address, so one ending in "branches/main" gives "main".
  return QFileInfo(this->repositoryUrl()).fileName();
}

QString qOrvexCoreApplication::repositoryRevision() const
{
  return Q_ORVEX_REPOSITORY_REVISION;
}

QString qOrvexCoreApplication::os() const
{
#if defined(Q_OS_LINUX)
  return "linux";
#elif defined(Q_OS_MACOS)
  return "macosx";
#elif defined(Q_OS_WIN)
  return "win";
#else
  return QSysInfo::kernelType();
#endif
}

// The known cases are settled when the program is built, so this names the build and not the
// machine: an x86_64 build running under emulation on an ARM computer still answers "amd64".
QString qOrvexCoreApplication::arch() const
{
#if defined(Q_PROCESSOR_X86_64)
  return "amd64";
#elif defined(Q_PROCESSOR_X86_32)
  return "i386";
#elif defined(Q_PROCESSOR_ARM_64)
  return "arm64";
#else
  return QSysInfo::buildCpuArchitecture();
#endif
}

QString qOrvexCoreApplication::platform() const
{
  // Gives for example "linux-amd64" or "macosx-arm64".
  return QString("%1-%2").arg(this->os(), this->arch());
}

QString qOrvexCoreApplication::mainApplicationName() const
{
  return MainApplicationName;
}

bool qOrvexCoreApplication::isCustomMainApplication() const
{
  // The comparison is with the base name "Orvex", so the name returned above, "Halvane", makes
  // this true.
  return this->mainApplicationName() != "Orvex";
}

QString qOrvexCoreApplication::mainApplicationRepositoryUrl() const
{
  return "NA";
}

QString qOrvexCoreApplication::mainApplicationRepositoryRevision() const
{
  return "NA";
}

QString qOrvexCoreApplication::mainApplicationRevision() const
{
  return "0";
}

int qOrvexCoreApplication::mainApplicationMajorVersion() const
{
  return 1;
}

int qOrvexCoreApplication::mainApplicationMinorVersion() const
{
  return 0;
}

int qOrvexCoreApplication::mainApplicationPatchVersion() const
{
  return 0;
}

QString qOrvexCoreApplication::copyrights() const
{
  // Each arg call returns a new string and leaves the template as it is, so the template serves
  // all the cells. Both values go in with one call, so a "%1" inside an inserted text would not be
  // taken for a placeholder.
  const QString cell("<td align=\"center\"><a href=\"%1\">%2</a></td>");
  return QString("<table align=\"center\" border=\"0\" width=\"80%\"><tr>") +
         cell.arg(QString(WebSite) + "/license", tr("Licensing Information")) +
         cell.arg(QString(WebSite), tr("Website")) +
         cell.arg(QString(WebSite) + "/acknowledgments", tr("Acknowledgments")) + "</tr></table>";
}

QString qOrvexCoreApplication::acknowledgment() const
{
  // The name is inserted after the lookup, so the text searched for in the translation files stays
  // the same whatever the application is called.
  return tr("<p>%1 is not approved as a medical device for clinical use.<br /><br />"
            "Its development was supported by the Brenholt Clinic and its imaging research "
            "group, and by the communities of the open-source libraries it is built on.</p>")
    .arg(this->mainApplicationName());
}

QString qOrvexCoreApplication::libraries() const
{
  const char* const libraries[][2] = {
    { "VTK", "https://vtk.org/" },
    { "ITK", "https://itk.org/" },
    { "CTK", "https://commontk.org/" },
    { "Qt", "https://www.qt.io/" },
    { "Teem", "https://teem.sourceforge.net/" },
    { "Python", "https://www.python.org/" },
    { "DCMTK", "https://dicom.offis.de/dcmtk" },
  };
  QStringList links;
  for (const auto& library : libraries)
  {
    // The table holds the name first and the address second, while the link needs the address as
    // %1, hence the swapped indexes.
    links << QString("<a href=\"%1\">%2</a>").arg(library[1], library[0]);
  }
  return tr("Built on top of:") + " " + links.join(", ") + "<br />";
}

// A stable release 1.0 would give "v1.0", without the patch number. The release type above is
// "Experimental", so the answer is "latest".
QString qOrvexCoreApplication::documentationVersion() const
{
  if (this->releaseType() == "Stable")
  {
    return QString("v%1.%2")
      .arg(this->mainApplicationMajorVersion())
      .arg(this->mainApplicationMinorVersion());
  }
  return "latest";
}

QString qOrvexCoreApplication::documentationLanguage() const
{
  return this->applicationLocaleName();
}

// Fills the placeholders of the user's setting or of the default. The default has a fixed "en" and
// ends in "/en/latest" for an experimental release, so the language matters only for a setting
// that contains {language}.
QString qOrvexCoreApplication::documentationBaseUrl() const
{
  QString url = this->userSettings()
                  ->value("DocumentationBaseURL", QString(DocumentationSite) + "/en/{version}")
                  .toString();
  url.replace("{version}", this->documentationVersion());
  url.replace("{language}", this->documentationLanguage());
  return url;
}

// With the default setting, the module "Volumes" leads to "user_guide/modules/volumes.html" below
// the base address. The version and language placeholders are filled only inside the base address,
// not elsewhere in this setting.
QString qOrvexCoreApplication::moduleDocumentationUrl(const QString& moduleName) const
{
  QString url = this->userSettings()
                  ->value("ModuleDocumentationURL",
                          "{documentationbaseurl}/user_guide/modules/{lowercasemodulename}.html")
                  .toString();
  if (url.contains("{documentationbaseurl}"))
  {
    url.replace("{documentationbaseurl}", this->documentationBaseUrl());
  }
  url.replace("{lowercasemodulename}", moduleName.toLower());
  return url;
}

QLocale qOrvexCoreApplication::applicationLocale() const
{
  Q_D(const qOrvexCoreApplication);
  return d->ApplicationLocale;
}

QString qOrvexCoreApplication::applicationLocaleName() const
{
  Q_D(const qOrvexCoreApplication);
  return d->ApplicationLocaleName;
}

// Lists the folder below the home directory first and, when run from a build tree, the folders of
// the build after it. The order matters to loadLanguage.
QStringList qOrvexCoreApplication::translationFolders()
{
  const qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  if (!app)
  {
    return QStringList();
  }
  QStringList folders{ app->toOrvexHomeAbsolutePath("bin/translations") };
  if (!app->isInstalled())
  {
    // Empty parts are kept, so an empty list still yields one empty name; loadTranslations skips
    // such names.
    folders << QString(Q_ORVEX_BUILD_TRANSLATION_FOLDERS).split(';', Qt::KeepEmptyParts);
  }
  return folders;
}

void qOrvexCoreApplication::loadTranslations(const QString& dir)
{
  const qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  // An empty folder name would be the working directory, which holds no translations of ours.
  if (!app || dir.isEmpty())
  {
    return;
  }
  for (const QString& fileName : findTranslationFiles(dir, app->applicationLocaleName()))
  {
    // Parented to the application: installed until the process ends.
    QTranslator* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(dir + "/" + fileName))
    {
      qDebug() << "The File " << fileName << " hasn't been loaded in the translator";
      // The translator has a parent, so without this a failed one would stay in memory until the
      // application goes.
      delete translator;
      return;
    }
    QCoreApplication::installTranslator(translator);
  }
}

void qOrvexCoreApplication::loadLanguage()
{
  if (!qOrvexCoreApplication::application())
  {
    return;
  }
  // Qt asks the translator installed last first, so where two folders translate the same text, the
  // one later in the list wins.
  for (const QString& folder : qOrvexCoreApplication::translationFolders())
  {
    qOrvexCoreApplication::loadTranslations(folder);
  }
}

void qOrvexCoreApplication::addModuleAssociatedNodeType(const QString& nodeClassName,
                                                        const QString& moduleName)
{
  Q_D(qOrvexCoreApplication);
  // A class may have several modules, and the same pair added twice is also stored twice;
  // removeModuleAssociatedNodeType then takes out both at once.
  d->ModulesForNodeTypes.insert(nodeClassName, moduleName);
}

void qOrvexCoreApplication::removeModuleAssociatedNodeType(const QString& nodeClassName,
                                                           const QString& moduleName)
{
  Q_D(qOrvexCoreApplication);
  d->ModulesForNodeTypes.remove(nodeClassName, moduleName);
}

QStringList qOrvexCoreApplication::modulesAssociatedWithNodeType(const QString& nodeClassName) const
{
  Q_D(const qOrvexCoreApplication);
  // QMultiMap lists the values of a key most recently inserted first.
  return d->ModulesForNodeTypes.values(nodeClassName);
}

QStringList qOrvexCoreApplication::allModuleAssociatedNodeTypes() const
{
  Q_D(const qOrvexCoreApplication);
  // In ascending order, each class once however many modules it has.
  return d->ModulesForNodeTypes.uniqueKeys();
}

// Returns a handle for unregisterResource, or -1 when Qt rejects the data. Qt identifies a
// resource by the address of its bytes, so the address registered has to be that of the copy kept
// in LoadedResources and not that of the argument.
int qOrvexCoreApplication::registerResource(const QByteArray& data)
{
  Q_D(qOrvexCoreApplication);
  const int handle = d->NextResourceHandle++;
  // A deep copy: the caller's array may wrap memory that goes away (QByteArray::fromRawData).
  const QByteArray& stored =
    d->LoadedResources.insert(handle, QByteArray(data.constData(), data.size())).value();
  if (!QResource::registerResource(reinterpret_cast<const uchar*>(stored.constData()), QString()))
  {
    // The number is not given out again: the counter has already moved on, so the next
    // registration gets a new handle.
    d->LoadedResources.remove(handle);
    return -1;
  }
  return handle;
}

bool qOrvexCoreApplication::unregisterResource(int handle)
{
  Q_D(qOrvexCoreApplication);
  if (!d->LoadedResources.contains(handle))
  {
    return false;
  }
  // The array taken out shares its bytes with the stored one, so the address is still the one
  // registered, and this local keeps the bytes alive until Qt has let go of them.
  const QByteArray data = d->LoadedResources.take(handle);
  return QResource::unregisterResource(reinterpret_cast<const uchar*>(data.constData()), QString());
}

bool qOrvexCoreApplication::isEmbeddedModule(const QString& moduleFileName) const
{
  return vtkOrvexApplicationLogic::IsEmbeddedModule(
    moduleFileName.toStdString(), this->orvexHome().toStdString(), this->revision().toStdString());
}

//-----------------------------------------------------------------------------
// Life cycle

void qOrvexCoreApplication::terminate(int exitCode)
{
  Q_D(qOrvexCoreApplication);
  // Stored as well as passed on, since Qt ignores an exit call made before the event loop runs.
  // After terminate(3) at that stage the loop still starts, and exec returns 3 once it ends
  // normally.
  d->ReturnCode = exitCode;
  QCoreApplication::exit(exitCode);
}

// Runs when the event loop has ended but the application object, the logic and the scene still
// exist, so modules can use them while they unload.
void qOrvexCoreApplication::onAboutToQuit()
{
  Q_D(qOrvexCoreApplication);
  // Windows still shown (a quit that did not close them) are hidden first: as the modules'
  // widgets go, the windows would be laid out and their views drawn again for nobody.
  for (QWidget* widget : QApplication::topLevelWidgets())
  {
    if (widget->isVisible())
    {
      widget->hide();
    }
  }
  // The modules unload first; then the run's outcome is settled.
  if (d->ModuleManager)
  {
    d->ModuleManager->factoryManager()->unloadModules();
  }
  // Checked after unloading, so that errors raised by modules on their way out count too. Only
  // testing mode turns them into a failed run.
  qOrvexCorePythonManager* pythonManager = this->corePythonManager();
  if (pythonManager && pythonManager->pythonErrorOccured() &&
      qOrvexCoreApplication::testAttribute(TestingAttribute))
  {
    d->ReturnCode = ExitFailure;
  }
  // Handles events still pending after the unloading while the application object is there to
  // deliver them.
  QCoreApplication::processEvents();
}

void qOrvexCoreApplication::restart()
{
  const QString launcher = this->launcherExecutableFilePath();
  // Started directly, the executable would lack what a launcher sets up, so the launcher is
  // preferred where it exists.
  const QString program =
    QFile::exists(launcher) ? launcher : QCoreApplication::applicationFilePath();
  // The first argument is the program itself, which startDetached takes separately. A run with
  // "scene.mrb" restarts with "--disable-terminal-outputs scene.mrb"; the check keeps the option
  // from piling up over repeated restarts.
  QStringList arguments = QCoreApplication::arguments().mid(1);
  if (!arguments.contains("--disable-terminal-outputs"))
  {
    arguments.prepend("--disable-terminal-outputs");
  }
  // Quitting without a successor would leave the user with nothing.
  if (!QFileInfo(program).isExecutable())
  {
    qWarning() << Q_FUNC_INFO << "failed: cannot start" << program;
    return;
  }
  // The windows close as on exit, so that unsaved data are offered for saving first; a window
  // that stays open (the user cancelled) cancels the restart.
  for (QWidget* widget : QApplication::topLevelWidgets())
  {
    auto* window = qobject_cast<QMainWindow*>(widget);
    // close() answers false when the window refuses the close event. Dialogs and other top-level
    // widgets are not main windows, so the cast gives null and they are passed over.
    if (window && window->isVisible() && !window->close())
    {
      return;
    }
  }
  // A detached process does not depend on its parent, so the new instance goes on after this one
  // has quit. Both run side by side for a while, as this one unloads its modules only after the
  // call to quit.
  if (!QProcess::startDetached(program, arguments))
  {
    qWarning() << Q_FUNC_INFO << "failed: cannot start" << program;
  }
  QCoreApplication::quit();
}

#include "moc_qOrvexCoreApplication.cpp"
