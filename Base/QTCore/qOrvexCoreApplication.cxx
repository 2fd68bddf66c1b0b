#include "qOrvexCoreApplication.h"
#include "qOrvexCoreApplication_p.h"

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

#include "ctkAppLauncherEnvironment.h"
#include "ctkAppLauncherSettings.h"
#include "ctkDICOMDatabase.h"
#include "ctkErrorLogAbstractModel.h"
#include "ctkPythonConsole.h"
#include "ctkUtils.h"

#include "vtkCacheManager.h"
#include "vtkDataIOManagerLogic.h"
#include "vtkEventBroker.h"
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
#include <vtksys/SystemTools.hxx>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QNetworkProxyFactory>
#include <QProcess>
#include <QRegularExpression>
#include <QResource>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <iostream>

#include <pwd.h>
#include <unistd.h>

// Python.h after the Qt headers (it redefines Qt's `slots`).
#include "PythonQtPythonInclude.h"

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

quint32 attributeBit(qOrvexCoreApplication::ApplicationAttribute attribute)
{
  return 1u << (attribute - qOrvexCoreApplication::PythonDisabledAttribute);
}

/// The application name without the "-tmp" that disabled settings add to it.
QString permanentApplicationName()
{
  return QCoreApplication::applicationName().remove("-tmp");
}

QString userName()
{
  const QString user = QString::fromUtf8(qgetenv("USER"));
  if (!user.isEmpty())
  {
    return user;
  }
  // USER may be unset (batch jobs, CI): ask the system.
  const passwd* entry = getpwuid(getuid());
  return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

/// Stops the event broker from calling into \a logic through the request-modified callback
/// once the logic is gone: the broker outlives the application.
void releaseRequestModifiedCallback(vtkOrvexApplicationLogic* logic)
{
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  vtkCallbackCommand* callback = broker->GetRequestModifiedCallback();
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
  if (language.isEmpty())
  {
    return QStringList();
  }
  const QStringList files = findTranslationFilesWithLanguageExtension(dir, language);
  if (!files.isEmpty())
  {
    return files;
  }
  const QString languagePart = language.section(QRegularExpression("[_-]"), 0, 0);
  if (languagePart != language)
  {
    return findTranslationFilesWithLanguageExtension(dir, languagePart);
  }
  return QStringList();
}

/// The IO manager of a core-only application: it reads and writes scene files and bundles.
qOrvexCoreIOManager* newCoreIOManagerWithSceneIO()
{
  auto* manager = new qOrvexCoreIOManager;
  manager->registerIO(new qOrvexSceneReader);
  manager->registerIO(new qOrvexSceneBundleReader);
  manager->registerIO(new qOrvexSceneWriter);
  return manager;
}
} // namespace

//-----------------------------------------------------------------------------
// qOrvexCoreApplicationPrivate

qOrvexCoreApplicationPrivate::qOrvexCoreApplicationPrivate(
  qOrvexCoreApplication& object, qOrvexCoreCommandOptions* coreCommandOptions,
  qOrvexCoreIOManager* coreIOManager)
  : q_ptr(&object)
  , CoreIOManager(coreIOManager)
  , CoreCommandOptions(coreCommandOptions)
  , DICOMDatabase(new ctkDICOMDatabase)
{
  qRegisterMetaType<qOrvexCoreApplication::ReturnCode>("qOrvexCoreApplication::ReturnCode");
  this->StartupWorkingPath = QDir::currentPath();
}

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

void qOrvexCoreApplicationPrivate::init()
{
  Q_Q(qOrvexCoreApplication);

  this->Environment = QProcessEnvironment::systemEnvironment();

  QLocale::setDefault(QLocale(QLocale::C, QLocale::AnyCountry));
  setlocale(LC_ALL, "C");

  if (QCoreApplication::arguments().contains("--attach-process"))
  {
    const QString text = QString("This message box is here to give you time to attach your "
                                 "debugger to process [PID %1]")
                           .arg(QCoreApplication::applicationPid());
    QMessageBox::information(nullptr, "Attach process", text);
  }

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

  // The event broker turns Modified requests of any thread into requests of the logic.
  this->AppLogic = vtkSmartPointer<vtkOrvexApplicationLogic>::New();
  vtkNew<vtkCallbackCommand> requestModifiedCallback;
  requestModifiedCallback->SetClientData(this->AppLogic);
  requestModifiedCallback->SetCallback(vtkKivoApplicationLogic::RequestModifiedCallback);
  vtkEventBroker::GetInstance()->SetRequestModifiedCallback(requestModifiedCallback);

  // The scene library's texts go through Qt's translators from here on.
  vtkNew<vtkQtTranslator> translator;
  vtkKivoI18N::GetInstance()->SetTranslator(translator);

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

  // Requests 1001 may be raised on the processing thread and are unpacked there at once; the
  // others reach the GUI thread through queued deliveries.
  q->qvtkConnect(this->AppLogic, vtkCommand::ModifiedEvent,
                 SLOT(onOrvexApplicationLogicModified()));
  q->qvtkConnect(this->AppLogic, vtkKivoApplicationLogic::RequestInvokeEvent,
                 SLOT(requestInvokeEvent(vtkObject*, void*)), 0.0, Qt::DirectConnection);
  for (unsigned long event : { vtkKivoApplicationLogic::RequestModifiedEvent,
                               vtkKivoApplicationLogic::RequestReadDataEvent,
                               vtkKivoApplicationLogic::RequestWriteDataEvent })
  {
    q->qvtkConnect(this->AppLogic, event,
                   SLOT(onOrvexApplicationLogicRequest(vtkObject*, void*, unsigned long)));
  }
  q->qvtkConnect(this->AppLogic, vtkKivoApplicationLogic::PauseRenderEvent, SLOT(pauseRender()));
  q->qvtkConnect(this->AppLogic, vtkKivoApplicationLogic::ResumeRenderEvent, SLOT(resumeRender()));
  q->qvtkConnect(this->AppLogic, vtkKivoApplicationLogic::EditNodeEvent,
                 SLOT(editNode(vtkObject*, void*, unsigned long)));
  if (userInformation)
  {
    q->qvtkConnect(userInformation, vtkCommand::ModifiedEvent, SLOT(onUserInformationModified()));
  }
  QObject::connect(q, SIGNAL(invokeEventRequested(uint, void*, ulong, void*)), q,
                   SLOT(scheduleInvokeEvent(uint, void*, ulong, void*)));

  vtkKivoThreeDViewDisplayableManagerFactory::GetInstance()->SetKivoApplicationLogic(
    this->AppLogic);
  vtkKivoSliceViewDisplayableManagerFactory::GetInstance()->SetKivoApplicationLogic(this->AppLogic);

  this->AppLogic->CreateProcessingThread();

  QNetworkProxyFactory::setUseSystemConfiguration(true);

  this->initDataIO();

  vtkNew<vtkKivoScene> scene;
  q->setKivoScene(scene);

  // The module manager joins once the logic and the scene exist; modules follow scene changes.
  this->ModuleManager = QSharedPointer<qOrvexModuleManager>(new qOrvexModuleManager);
  qOrvexModuleFactoryManager* moduleFactoryManager = this->ModuleManager->factoryManager();
  moduleFactoryManager->setAppLogic(this->AppLogic);
  moduleFactoryManager->setKivoScene(this->KivoScene);
  QObject::connect(q, SIGNAL(kivoSceneChanged(vtkKivoScene*)), moduleFactoryManager,
                   SLOT(setKivoScene(vtkKivoScene*)));

  q->handlePreApplicationCommandLineArguments();

  qOrvexCorePythonManager* pythonManager = q->corePythonManager();
  if (!q->testAttribute(qOrvexCoreApplication::PythonDisabledAttribute) && pythonManager)
  {
    pythonManager->mainContext();
    pythonManager->setSystemExitExceptionHandlerEnabled(true);
    QObject::connect(pythonManager, SIGNAL(systemExitExceptionRaised(int)), q,
                     SLOT(terminate(int)));
  }

  const char* const fontKeys[] = { "Views/FontFile/SansSerif", "Views/FontFile/Monospaced",
                                   "Views/FontFile/Serif" };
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

void qOrvexCoreApplicationPrivate::initDataIO()
{
  Q_Q(qOrvexCoreApplication);
  this->KivoRemoteIOLogic = vtkSmartPointer<vtkKivoRemoteIOLogic>::New();
  this->KivoRemoteIOLogic->SetCaCertificatesPath(
    qOrvexCoreApplication::caCertificatesPath(this->OrvexHome).toUtf8());

  const QString cachePath = q->cachePath();
  if (!isWritable(cachePath))
  {
    qWarning() << "virtual void qOrvexCoreApplicationPrivate::initDataIO()"
               << "Setting cache folder to " << q->defaultCachePath() << " because previously set "
               << cachePath << " folder is not writable";
    q->setCachePath(q->defaultCachePath());
  }
  this->KivoRemoteIOLogic->GetCacheManager()->SetRemoteCacheDirectory(q->cachePath().toUtf8());

  this->DataIOManagerLogic = vtkSmartPointer<vtkDataIOManagerLogic>::New();
  this->DataIOManagerLogic->SetKivoApplicationLogic(this->AppLogic);
  this->DataIOManagerLogic->SetAndObserveDataIOManager(this->KivoRemoteIOLogic->GetDataIOManager());
}

QSettings* qOrvexCoreApplicationPrivate::newSettings()
{
  Q_Q(qOrvexCoreApplication);
  return new QSettings(q);
}

void qOrvexCoreApplicationPrivate::quickExit(int exitCode)
{
  Q_Q(qOrvexCoreApplication);
  releaseRequestModifiedCallback(this->AppLogic);
  this->AppLogic = nullptr;
  this->KivoRemoteIOLogic = nullptr;
  this->DataIOManagerLogic = nullptr;
  this->DICOMDatabase.clear();
  q->setKivoScene(nullptr);
  q->qvtkDisconnectAll();
  // Output to a pipe or a file is still in the buffers, which _exit would drop.
  std::cout.flush();
  std::cerr.flush();
  fflush(stdout);
  fflush(stderr);
  _exit(exitCode);
}

void qOrvexCoreApplicationPrivate::parseArguments()
{
  Q_Q(qOrvexCoreApplication);
  qOrvexCoreCommandOptions* options = this->CoreCommandOptions.data();
  if (!options)
  {
    q->showConsoleMessage(
      "Failed to parse arguments - it seems you forgot to call setCoreCommandOptions()");
    this->quickExit(EXIT_FAILURE);
  }
  if (!options->parse(QCoreApplication::arguments()))
  {
    q->showConsoleMessage("Problem parsing command line arguments.  Try with --help.");
    this->quickExit(EXIT_FAILURE);
  }
}

QString qOrvexCoreApplicationPrivate::discoverOrvexHomeDirectory() const
{
  Q_Q(const qOrvexCoreApplication);
  const QString home = this->Environment.value("ORVEX_HOME");
  if (!home.isEmpty())
  {
    return home;
  }
  // The executable sits in <home>/bin, or in a folder below a sibling of <home>/bin.
  QString binPath;
  const QDir executableDir(QCoreApplication::applicationDirPath());
  if (!executableDir.exists())
  {
    q->showConsoleMessage(
      QString("Cannot find Orvex executable %1").arg(QCoreApplication::applicationDirPath()));
  }
  else
  {
    const QString parent = QDir::cleanPath(executableDir.absolutePath() + "/..");
    binPath = parent + "/bin";
    if (!QFileInfo(binPath).isDir())
    {
      binPath = QDir::cleanPath(parent + "/../..") + "/bin";
    }
  }
  return QFileInfo(QDir::cleanPath(binPath + "/..")).canonicalFilePath();
}

void qOrvexCoreApplicationPrivate::setupEnvironment()
{
  Q_Q(qOrvexCoreApplication);
  if (ctkAppLauncherEnvironment::currentLevel() == 0)
  {
    QProcessEnvironment saved;
    ctkAppLauncherEnvironment::saveEnvironment(this->Environment, this->Environment.keys(), saved);
    for (const QString& name : saved.keys())
    {
      q->setEnvironmentVariable(name, saved.value(name));
    }
  }
  q->setEnvironmentVariable("ORVEX_HOME", this->OrvexHome);

  ctkAppLauncherSettings launcherSettings;
  launcherSettings.setLauncherName(q->applicationName());
  launcherSettings.setLauncherDir(this->OrvexHome);
  const QString launcherSettingsPath = q->launcherSettingsFilePath();
  // Without a launcher there is no launcher settings file, which is no failure.
  if (QFile::exists(launcherSettingsPath) && !launcherSettings.readSettings(launcherSettingsPath))
  {
    q->showConsoleMessage(QString("Failed to read launcher settings %1").arg(launcherSettingsPath));
  }
  const QHash<QString, QString> variables = launcherSettings.envVars(true);
  for (auto it = variables.cbegin(); it != variables.cend(); ++it)
  {
    q->setEnvironmentVariable(it.key(), it.value());
  }
  const QString separator = launcherSettings.pathSep();
  const QHash<QString, QStringList> pathLists = launcherSettings.pathsEnvVars(true);
  for (auto it = pathLists.cbegin(); it != pathLists.cend(); ++it)
  {
    QStringList paths = it.value();
    if (this->Environment.contains(it.key()))
    {
      paths += this->Environment.value(it.key()).split(separator, Qt::KeepEmptyParts);
      paths.removeDuplicates();
    }
    q->setEnvironmentVariable(it.key(), paths.join(separator));
  }
}

void qOrvexCoreApplicationPrivate::setupCaCertificates()
{
  if (!QSslSocket::supportsSsl())
  {
    qWarning() << "[SSL] SSL support disabled - Failed to load SSL library !";
  }
  if (!qOrvexCoreApplication::loadCaCertificates(
        qOrvexCoreApplication::caCertificatesPath(this->OrvexHome)))
  {
    qWarning() << "[SSL] Failed to load Orvex.crt";
  }
}

void qOrvexCoreApplicationPrivate::mergeDefaultSettings()
{
  Q_Q(qOrvexCoreApplication);
  QSettings* defaultSettings = q->defaultSettings();
  if (!defaultSettings)
  {
    return;
  }
  QSettings* userSettings = q->userSettings();
  QSettings* revisionUserSettings = q->revisionUserSettings();
  for (const QString& key : defaultSettings->allKeys())
  {
    if (!userSettings->contains(key))
    {
      userSettings->setValue(key, defaultSettings->value(key));
    }
    if (!revisionUserSettings->contains(key))
    {
      revisionUserSettings->setValue(key, defaultSettings->value(key));
    }
  }
}

bool qOrvexCoreApplicationPrivate::createDirectory(const QString& path,
                                                   const QString& description) const
{
  if (path.isEmpty())
  {
    return false;
  }
  if (QDir(path).exists())
  {
    return true;
  }
  if (!QDir(QDir::rootPath()).mkpath(path))
  {
    qCritical() << qOrvexCoreApplication::tr("Failed to create %1 directory").arg(description)
                << path;
    return false;
  }
  return true;
}

bool qOrvexCoreApplicationPrivate::isWritable(const QString& path)
{
  QTemporaryFile file(path + "/_write_test_XXXXXX.tmp");
  return file.open();
}

bool qOrvexCoreApplicationPrivate::settingsDisabled() const
{
  return this->CoreCommandOptions && this->CoreCommandOptions->settingsDisabled();
}

bool qOrvexCoreApplicationPrivate::keepTemporarySettings() const
{
  return this->CoreCommandOptions && this->CoreCommandOptions->keepTemporarySettings();
}

//-----------------------------------------------------------------------------
// qOrvexCoreApplication

qOrvexCoreApplication::qOrvexCoreApplication(int& argc, char** argv)
  : Superclass(argc, argv)
  , d_ptr(new qOrvexCoreApplicationPrivate(*this, new qOrvexCoreCommandOptions,
                                           newCoreIOManagerWithSceneIO()))
{
  Q_D(qOrvexCoreApplication);
  d->init();
}

qOrvexCoreApplication::qOrvexCoreApplication(qOrvexCoreApplicationPrivate* d, int& argc,
                                             char** argv)
  : Superclass(argc, argv)
  , d_ptr(d)
{
}

qOrvexCoreApplication::~qOrvexCoreApplication() = default;

qOrvexCoreApplication* qOrvexCoreApplication::application()
{
  return qobject_cast<qOrvexCoreApplication*>(QCoreApplication::instance());
}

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

void qOrvexCoreApplication::parseArguments(bool& exitWhenDone)
{
  Q_D(qOrvexCoreApplication);
  d->parseArguments();
  exitWhenDone = d->ReturnCode != ExitNotRequested;
}

vtkKivoScene* qOrvexCoreApplication::kivoScene() const
{
  Q_D(const qOrvexCoreApplication);
  return d->KivoScene;
}

void qOrvexCoreApplication::setKivoScene(vtkKivoScene* newScene)
{
  Q_D(qOrvexCoreApplication);
  if (d->KivoScene == newScene)
  {
    return;
  }
  if (newScene)
  {
    newScene->SetRootDirectory(this->defaultScenePath().toUtf8());
    // The command-line module node class is registered here once its node library exists.
    vtkNew<vtkKivoCrosshairNode> crosshair;
    crosshair->SetSingletonTag("default");
    newScene->AddNode(crosshair);
  }
  if (d->AppLogic)
  {
    d->AppLogic->SetKivoScene(newScene);
    d->AppLogic->SetKivoSceneDataIO(newScene, d->KivoRemoteIOLogic, d->DataIOManagerLogic);
  }
  d->KivoScene = newScene;
  emit this->kivoSceneChanged(newScene);
}

vtkOrvexApplicationLogic* qOrvexCoreApplication::applicationLogic() const
{
  Q_D(const qOrvexCoreApplication);
  return d->AppLogic;
}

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

QSharedPointer<ctkDICOMDatabase> qOrvexCoreApplication::dicomDatabaseShared() const
{
  Q_D(const qOrvexCoreApplication);
  return d->DICOMDatabase;
}

void qOrvexCoreApplication::showConsoleMessage(QString message, bool error) const
{
  const QByteArray text = message.toLocal8Bit() + '\n';
  fwrite(text.constData(), 1, static_cast<size_t>(text.size()), error ? stderr : stdout);
}

//-----------------------------------------------------------------------------
// Home, files and settings

QString qOrvexCoreApplication::orvexHome() const
{
  Q_D(const qOrvexCoreApplication);
  return d->OrvexHome;
}

bool qOrvexCoreApplication::isInstalled() const
{
  Q_D(const qOrvexCoreApplication);
  return !QFile::exists(d->OrvexHome + "/CMakeCache.txt");
}

QString qOrvexCoreApplication::orvexSharePath() const
{
  return Q_ORVEX_SHARE_DIR;
}

QString qOrvexCoreApplication::intDir() const
{
  Q_D(const qOrvexCoreApplication);
  return d->IntDir;
}

QString qOrvexCoreApplication::startupWorkingPath() const
{
  Q_D(const qOrvexCoreApplication);
  return d->StartupWorkingPath;
}

QString qOrvexCoreApplication::launcherExecutableFilePath() const
{
  if (this->isInstalled())
  {
    return QString();
  }
  // Executables carry no extension on this platform.
  return this->orvexHome() + "/" + permanentApplicationName();
}

QString qOrvexCoreApplication::launcherSettingsFilePath() const
{
  const QString fileName = permanentApplicationName() + "LauncherSettings.ini";
  return this->isInstalled() ? this->orvexHome() + "/bin/" + fileName
                             : this->orvexHome() + "/" + fileName;
}

QString qOrvexCoreApplication::launcherRevisionSpecificUserSettingsFilePath() const
{
  return this->isInstalled() ? QString() : this->orvexRevisionUserSettingsFilePath();
}

QString qOrvexCoreApplication::orvexDefaultSettingsFilePath() const
{
  // Shipped under the plain application name, also while settings are disabled.
  return this->orvexHome() + "/" + this->orvexSharePath() + "/" + permanentApplicationName() +
         "DefaultSettings.ini";
}

QString qOrvexCoreApplication::orvexUserSettingsFilePath() const
{
  return this->userSettings()->fileName();
}

QString qOrvexCoreApplication::orvexRevisionUserSettingsFilePath() const
{
  qOrvexCoreApplicationPrivate* d = const_cast<qOrvexCoreApplication*>(this)->d_func();
  // The user settings come first: they may add "-tmp" to the application name.
  const QString userSettingsDir = QFileInfo(this->userSettings()->fileName()).absolutePath();
  QString suffix = "-" + this->revision();
  const bool temporary = d->settingsDisabled();
  if (temporary)
  {
    suffix += "-tmp";
  }
  const QString path =
    userSettingsDir + "/" + QString("%1%2%3.ini").arg(this->applicationName(), QString(), suffix);
  if (temporary && !d->keepTemporarySettings() && !d->RevisionUserSettingsEmptied)
  {
    QSettings(path, QSettings::IniFormat).clear();
    d->RevisionUserSettingsEmptied = true;
  }
  return path;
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
  return QString("%1-%2").arg(this->os(), this->arch());
}

QString qOrvexCoreApplication::mainApplicationName() const
{
  return MainApplicationName;
}

bool qOrvexCoreApplication::isCustomMainApplication() const
{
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
  const QString cell("<td align=\"center\"><a href=\"%1\">%2</a></td>");
  return QString("<table align=\"center\" border=\"0\" width=\"80%\"><tr>") +
         cell.arg(QString(WebSite) + "/license", tr("Licensing Information")) +
         cell.arg(QString(WebSite), tr("Website")) +
         cell.arg(QString(WebSite) + "/acknowledgments", tr("Acknowledgments")) + "</tr></table>";
}

QString qOrvexCoreApplication::acknowledgment() const
{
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
    links << QString("<a href=\"%1\">%2</a>").arg(library[1], library[0]);
  }
  return tr("Built on top of:") + " " + links.join(", ") + "<br />";
}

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

QString qOrvexCoreApplication::documentationBaseUrl() const
{
  QString url = this->userSettings()
                  ->value("DocumentationBaseURL", QString(DocumentationSite) + "/en/{version}")
                  .toString();
  url.replace("{version}", this->documentationVersion());
  url.replace("{language}", this->documentationLanguage());
  return url;
}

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
  for (const QString& folder : qOrvexCoreApplication::translationFolders())
  {
    qOrvexCoreApplication::loadTranslations(folder);
  }
}

void qOrvexCoreApplication::addModuleAssociatedNodeType(const QString& nodeClassName,
                                                        const QString& moduleName)
{
  Q_D(qOrvexCoreApplication);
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
  return d->ModulesForNodeTypes.uniqueKeys();
}

int qOrvexCoreApplication::registerResource(const QByteArray& data)
{
  Q_D(qOrvexCoreApplication);
  const int handle = d->NextResourceHandle++;
  // A deep copy: the caller's array may wrap memory that goes away (QByteArray::fromRawData).
  const QByteArray& stored =
    d->LoadedResources.insert(handle, QByteArray(data.constData(), data.size())).value();
  if (!QResource::registerResource(reinterpret_cast<const uchar*>(stored.constData()), QString()))
  {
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
  const QByteArray data = d->LoadedResources.take(handle);
  return QResource::unregisterResource(reinterpret_cast<const uchar*>(data.constData()), QString());
}

bool qOrvexCoreApplication::isEmbeddedModule(const QString& moduleFileName) const
{
  return vtkOrvexApplicationLogic::IsEmbeddedModule(
    moduleFileName.toStdString(), this->orvexHome().toStdString(), this->revision().toStdString());
}

QSettings* qOrvexCoreApplication::defaultSettings() const
{
  qOrvexCoreApplicationPrivate* d = const_cast<qOrvexCoreApplication*>(this)->d_func();
  const QString path = this->orvexDefaultSettingsFilePath();
  if (!QFile::exists(path))
  {
    return nullptr;
  }
  if (!d->DefaultSettings)
  {
    d->DefaultSettings =
      new QSettings(path, QSettings::IniFormat, const_cast<qOrvexCoreApplication*>(this));
  }
  return d->DefaultSettings;
}

QSettings* qOrvexCoreApplication::userSettings() const
{
  qOrvexCoreApplicationPrivate* d = const_cast<qOrvexCoreApplication*>(this)->d_func();
  if (d->UserSettings)
  {
    return d->UserSettings;
  }
  const bool temporary = d->settingsDisabled();
  if (temporary)
  {
    QCoreApplication::setApplicationName(this->applicationName() + "-tmp");
  }
  // Portable installations keep their user settings inside the home directory.
  const QString portableSettings =
    QString("%1/%2/%3.ini")
      .arg(d->OrvexHome, ctkAppLauncherSettings().organizationDir(), this->applicationName());
  if (!d->OrvexHome.isEmpty() && QFile::exists(portableSettings))
  {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, d->OrvexHome);
  }
  d->UserSettings = d->newSettings();
  if (temporary && !d->keepTemporarySettings())
  {
    d->UserSettings->clear();
  }
  return d->UserSettings;
}

QSettings* qOrvexCoreApplication::settings() const
{
  return this->userSettings();
}

QSettings* qOrvexCoreApplication::revisionUserSettings() const
{
  qOrvexCoreApplicationPrivate* d = const_cast<qOrvexCoreApplication*>(this)->d_func();
  if (!d->RevisionUserSettings)
  {
    d->RevisionUserSettings =
      new QSettings(this->orvexRevisionUserSettingsFilePath(), QSettings::IniFormat,
                    const_cast<qOrvexCoreApplication*>(this));
  }
  return d->RevisionUserSettings;
}

QString qOrvexCoreApplication::temporaryPath() const
{
  Q_D(const qOrvexCoreApplication);
  const QString path = this->toOrvexHomeAbsolutePath(
    this->userSettings()->value("TemporaryPath", this->defaultTemporaryPath()).toString());
  d->createDirectory(path, "temporary");
  return path;
}

void qOrvexCoreApplication::setTemporaryPath(const QString& path)
{
  Q_D(qOrvexCoreApplication);
  this->userSettings()->setValue("TemporaryPath", this->toOrvexHomeRelativePath(path));
  if (d->AppLogic)
  {
    d->AppLogic->SetTemporaryPath(path.toUtf8());
  }
}

QString qOrvexCoreApplication::defaultTemporaryPath() const
{
  return QFileInfo(QDir(QDir::tempPath()), this->applicationName() + "-" + userName())
    .absoluteFilePath();
}

QString qOrvexCoreApplication::cachePath() const
{
  Q_D(const qOrvexCoreApplication);
  const QString path = this->toOrvexHomeAbsolutePath(
    this->userSettings()->value("Cache/Path", this->defaultCachePath()).toString());
  d->createDirectory(path, "cache");
  return path;
}

void qOrvexCoreApplication::setCachePath(const QString& path)
{
  Q_D(qOrvexCoreApplication);
  this->userSettings()->setValue("Cache/Path", this->toOrvexHomeRelativePath(path));
  if (!d->KivoRemoteIOLogic)
  {
    qCritical() << Q_FUNC_INFO << "failed: invalid KivoRemoteIOLogic";
    return;
  }
  d->KivoRemoteIOLogic->GetCacheManager()->SetRemoteCacheDirectory(this->cachePath().toUtf8());
}

QString qOrvexCoreApplication::defaultCachePath() const
{
  return QFileInfo(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)),
                   this->applicationName() + "IO")
    .absoluteFilePath();
}

QString qOrvexCoreApplication::defaultScenePath() const
{
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return this->toOrvexHomeAbsolutePath(
    this->userSettings()->value("DefaultScenePath", documents).toString());
}

void qOrvexCoreApplication::setDefaultScenePath(const QString& path)
{
  if (path == this->defaultScenePath())
  {
    return;
  }
  this->userSettings()->setValue("DefaultScenePath", this->toOrvexHomeRelativePath(path));
}

QString qOrvexCoreApplication::extensionsInstallPath() const
{
  const QSettings settings(this->orvexRevisionUserSettingsFilePath(), QSettings::IniFormat);
  return this->toOrvexHomeAbsolutePath(settings.value("Extensions/InstallPath", "").toString());
}

void qOrvexCoreApplication::setExtensionsInstallPath(const QString& path)
{
  if (path == this->extensionsInstallPath())
  {
    return;
  }
  this->revisionUserSettings()->setValue("Extensions/InstallPath",
                                         this->toOrvexHomeRelativePath(path));
}

QString qOrvexCoreApplication::defaultExtensionsInstallPath() const
{
  return QString();
}

QString qOrvexCoreApplication::toOrvexHomeRelativePath(const QString& path) const
{
  return ctk::internalPathFromAbsolute(path, this->orvexHome());
}

QString qOrvexCoreApplication::toOrvexHomeAbsolutePath(const QString& path) const
{
  return ctk::absolutePathFromInternal(path, this->orvexHome());
}

QStringList qOrvexCoreApplication::toOrvexHomeRelativePaths(const QStringList& paths) const
{
  QStringList converted;
  for (const QString& path : paths)
  {
    converted << this->toOrvexHomeRelativePath(path);
  }
  return converted;
}

QStringList qOrvexCoreApplication::toOrvexHomeAbsolutePaths(const QStringList& paths) const
{
  QStringList converted;
  for (const QString& path : paths)
  {
    converted << this->toOrvexHomeAbsolutePath(path);
  }
  return converted;
}

//-----------------------------------------------------------------------------
// Environment

QProcessEnvironment qOrvexCoreApplication::environment() const
{
  Q_D(const qOrvexCoreApplication);
  return d->Environment;
}

QProcessEnvironment qOrvexCoreApplication::startupEnvironment() const
{
  return ctkAppLauncherEnvironment::environment(0);
}

void qOrvexCoreApplication::setEnvironmentVariable(const QString& key, const QString& value)
{
  Q_D(qOrvexCoreApplication);
  d->Environment.insert(key, value);
  vtksys::SystemTools::PutEnv(QString("%1=%2").arg(key, value).toUtf8().toStdString());
  qOrvexCorePythonManager* pythonManager = this->corePythonManager();
  if (pythonManager && pythonManager->isPythonInitialized())
  {
    pythonManager->executeString(QString("import os; os.environ[%1]=%2; del os")
                                   .arg(qOrvexCorePythonManager::toPythonStringLiteral(key),
                                        qOrvexCorePythonManager::toPythonStringLiteral(value)));
  }
}

bool qOrvexCoreApplication::isEnvironmentVariableValueSet(const QString& key, const QString& value,
                                                          QChar separator)
{
  if (value.isEmpty())
  {
    return true;
  }
  const QString current = QString::fromUtf8(qgetenv(key.toUtf8().constData()));
  return current.split(separator).contains(value);
}

void qOrvexCoreApplication::prependEnvironmentVariable(const QString& key, const QString& value,
                                                       QChar separator)
{
  if (this->isEnvironmentVariableValueSet(key, value, separator))
  {
    return;
  }
  const QString current = QString::fromUtf8(qgetenv(key.toUtf8().constData()));
  this->setEnvironmentVariable(key, current.isEmpty() ? value : value + separator + current);
}

void qOrvexCoreApplication::appendEnvironmentVariable(const QString& key, const QString& value,
                                                      QChar separator)
{
  if (this->isEnvironmentVariableValueSet(key, value, separator))
  {
    return;
  }
  const QString current = QString::fromUtf8(qgetenv(key.toUtf8().constData()));
  this->setEnvironmentVariable(key, current.isEmpty() ? value : current + separator + value);
}

QString qOrvexCoreApplication::caCertificatesPath(const QString& orvexHome)
{
  return QString("%1/%2/Orvex.crt").arg(orvexHome, Q_ORVEX_SHARE_DIR);
}

bool qOrvexCoreApplication::loadCaCertificates(const QString& path)
{
  if (QSslSocket::supportsSsl())
  {
    const QList<QSslCertificate> certificates =
      QSslCertificate::fromPath(path, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    // A missing or empty bundle must not take away the certificates already trusted.
    if (certificates.isEmpty())
    {
      return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
  }
  return !QSslConfiguration::defaultConfiguration().caCertificates().isEmpty();
}

//-----------------------------------------------------------------------------
// Command line

void qOrvexCoreApplication::handlePreApplicationCommandLineArguments()
{
  Q_D(qOrvexCoreApplication);
  qOrvexCoreCommandOptions* options = this->coreCommandOptions();
  if (!options)
  {
    return;
  }
  if (options->displayHelpAndExit())
  {
    if (this->isInstalled())
    {
      this->showConsoleMessage(
        QString("Usage\n  %1 [options]\n\nOptions").arg(this->applicationName()), false);
    }
    this->showConsoleMessage(options->helpText(' '), false);
    d->quickExit(EXIT_SUCCESS);
  }
  if (options->displayVersionAndExit())
  {
    this->showConsoleMessage(this->applicationName() + " " + this->applicationVersion(), false);
    d->quickExit(EXIT_SUCCESS);
  }
  if (options->displayProgramPathAndExit())
  {
    this->showConsoleMessage(QCoreApplication::arguments().value(0), false);
    d->quickExit(EXIT_SUCCESS);
  }
  if (options->displayHomePathAndExit())
  {
    this->showConsoleMessage(this->orvexHome(), false);
    d->quickExit(EXIT_SUCCESS);
  }
  if (options->displaySettingsPathAndExit())
  {
    this->showConsoleMessage(this->settings()->fileName(), false);
    d->quickExit(EXIT_SUCCESS);
  }
  if (options->displayTemporaryPathAndExit())
  {
    this->showConsoleMessage(this->temporaryPath(), false);
    d->quickExit(EXIT_SUCCESS);
  }
  if (options->ignoreRest())
  {
    qDebug() << "Ignored arguments:" << options->unparsedArguments();
  }
  // Options given before "--" still count.
  if (!options->settingsDisabled() && options->keepTemporarySettings())
  {
    this->showConsoleMessage("Argument '--keep-temporary-settings' requires "
                             "'--disable-settings' to be specified.");
  }
  if (options->isTestingEnabled())
  {
    qOrvexCoreApplication::setAttribute(TestingAttribute);
  }
  if (options->isPythonDisabled())
  {
    qOrvexCoreApplication::setAttribute(PythonDisabledAttribute);
  }
}

void qOrvexCoreApplication::handleCommandLineArguments()
{
  qOrvexCoreCommandOptions* options = this->coreCommandOptions();
  if (!options)
  {
    return;
  }
  const QStringList unparsed = options->unparsedArguments();
  if (!unparsed.isEmpty() && options->pythonScript().isEmpty() &&
      options->extraPythonScript().isEmpty())
  {
    // The URL scheme is the application's own name, also while settings are disabled.
    const QString scheme = permanentApplicationName().toLower();
    QStringList files;
    for (const QString& argument : unparsed)
    {
      if (QUrl(argument).scheme().toLower() == scheme)
      {
        qDebug() << "URL received via command-line: " << argument;
        emit this->urlReceived(argument);
      }
      else if (QFileInfo::exists(argument))
      {
        qDebug() << "Local filepath received via command-line: " << argument;
        files << argument;
      }
      else
      {
        qDebug() << "Ignore argument received via command-line (not a valid URL or existing "
                    "local file): "
                 << argument;
      }
    }
    if (!files.isEmpty())
    {
      this->loadFiles(files, nullptr);
    }
  }

  qOrvexCorePythonManager* pythonManager = this->corePythonManager();
  if (qOrvexCoreApplication::testAttribute(PythonDisabledAttribute) || !pythonManager)
  {
    return;
  }
  QString script = options->pythonScript();
  QStringList scriptArguments = options->unparsedArguments();
  scriptArguments.removeAll("--attach-process");
  if (!options->extraPythonScript().isEmpty())
  {
    scriptArguments = scriptArguments.mid(options->extraPythonScriptProcessedArgumentsCount());
    script = options->extraPythonScript();
  }

  // sys.argv: the script path (empty without one) followed by its arguments.
  pythonManager->mainContext();
  PyObject* argv = PyList_New(0);
  for (const QString& argument : QStringList(script) + scriptArguments)
  {
    PyObject* item = PyUnicode_FromString(argument.toUtf8().constData());
    if (item)
    {
      PyList_Append(argv, item);
      Py_DECREF(item);
    }
  }
  PySys_SetObject("argv", argv);
  Py_DECREF(argv);

  pythonManager->executeString(QString("import sys; sys.executable = %1; del sys")
                                 .arg(qOrvexCorePythonManager::toPythonStringLiteral(
                                   QStandardPaths::findExecutable("PythonOrvex"))));

  if (!options->displayMessageAndExit() && !options->ignoreOrvexRC())
  {
    pythonManager->executeString("loadOrvexRCFile()");
  }
  if (qOrvexCoreApplication::testAttribute(TestingAttribute))
  {
    options->setRunPythonAndExit(true);
  }
  if (!script.isEmpty())
  {
    if (QFile::exists(script))
    {
      QCoreApplication::processEvents();
      pythonManager->executeFile(script);
    }
    else
    {
      this->showConsoleMessage(QString("Specified python script doesn't exist: %1").arg(script));
    }
  }
  const QString code = options->pythonCode();
  if (!code.isEmpty())
  {
    QCoreApplication::processEvents();
    pythonManager->executeString(code);
  }
  if (options->runPythonAndExit())
  {
    QCoreApplication::exit(pythonManager->pythonErrorOccured() ? EXIT_FAILURE : EXIT_SUCCESS);
  }
}

bool qOrvexCoreApplication::loadFiles(const QStringList& filePaths,
                                      vtkKivoMessageCollection* userMessages)
{
  Q_D(qOrvexCoreApplication);
  if (filePaths.isEmpty())
  {
    return true;
  }
  // Files are read by the core IO manager's readers; without one nothing can be loaded.
  if (!d->CoreIOManager)
  {
    qWarning() << Q_FUNC_INFO << "failed: no core IO manager to load" << filePaths;
    return false;
  }
  bool success = true;
  for (const QString& filePath : filePaths)
  {
    qOrvexIO::IOProperties properties;
    properties["fileName"] = QFileInfo(filePath).absoluteFilePath();
    const qOrvexIO::IOFileType fileType = d->CoreIOManager->fileType(filePath);
    success = d->CoreIOManager->loadNodes(fileType, properties, nullptr, userMessages) && success;
  }
  return success;
}

void qOrvexCoreApplication::openUrl(const QString& url)
{
  emit this->urlReceived(url);
}

//-----------------------------------------------------------------------------
// Application logic requests

void qOrvexCoreApplication::setRenderPaused(bool pause)
{
  Q_UNUSED(pause);
}

void qOrvexCoreApplication::pauseRender() {}

void qOrvexCoreApplication::resumeRender() {}

void qOrvexCoreApplication::onOrvexApplicationLogicModified() {}

void qOrvexCoreApplication::onUserInformationModified()
{
  Q_D(qOrvexCoreApplication);
  vtkPersonInformation* userInformation = d->AppLogic ? d->AppLogic->GetUserInformation() : nullptr;
  if (!userInformation)
  {
    return;
  }
  this->userSettings()->setValue("UserInformation",
                                 QString::fromStdString(userInformation->GetAsString()));
}

void qOrvexCoreApplication::editNode(vtkObject* caller, void* callData, unsigned long event)
{
  Q_UNUSED(caller);
  Q_UNUSED(callData);
  Q_UNUSED(event);
}

void qOrvexCoreApplication::onOrvexApplicationLogicRequest(vtkObject* caller, void* callData,
                                                           unsigned long event)
{
  Q_UNUSED(caller);
  const char* slot = nullptr;
  switch (event)
  {
    case vtkKivoApplicationLogic::RequestModifiedEvent:
      slot = SLOT(processAppLogicModified());
      break;
    case vtkKivoApplicationLogic::RequestReadDataEvent:
      slot = SLOT(processAppLogicReadData());
      break;
    case vtkKivoApplicationLogic::RequestWriteDataEvent:
      slot = SLOT(processAppLogicWriteData());
      break;
    default:
      return;
  }
  const auto* request = static_cast<vtkKivoApplicationLogic::ProcessingRequest*>(callData);
  QTimer::singleShot(request ? request->Delay : 0, this, slot);
}

void qOrvexCoreApplication::processAppLogicModified()
{
  Q_D(qOrvexCoreApplication);
  if (d->AppLogic)
  {
    d->AppLogic->ProcessModified();
  }
}

void qOrvexCoreApplication::processAppLogicReadData()
{
  Q_D(qOrvexCoreApplication);
  if (d->AppLogic)
  {
    d->AppLogic->ProcessReadData();
  }
}

void qOrvexCoreApplication::processAppLogicWriteData()
{
  Q_D(qOrvexCoreApplication);
  if (d->AppLogic)
  {
    d->AppLogic->ProcessWriteData();
  }
}

void qOrvexCoreApplication::requestInvokeEvent(vtkObject* caller, void* callData)
{
  Q_UNUSED(caller);
  // Runs on the thread that raised the request; the record may not outlive this call.
  const auto* request = static_cast<vtkKivoApplicationLogic::InvokeEventRequest*>(callData);
  if (!request)
  {
    return;
  }
  emit this->invokeEventRequested(request->Delay, request->Caller, request->EventId,
                                  request->CallData);
}

void qOrvexCoreApplication::scheduleInvokeEvent(unsigned int delay, void* caller,
                                                unsigned long event, void* callData)
{
  Q_D(qOrvexCoreApplication);
  QTimer* timer = new QTimer(this);
  timer->setSingleShot(true);
  timer->setProperty("caller", QVariant::fromValue(caller));
  timer->setProperty("eventID", QVariant::fromValue(event));
  timer->setProperty("callData", QVariant::fromValue(callData));
  // Nothing keeps the target alive while the request waits: hold it weakly.
  d->InvokeEventTargets.insert(timer, static_cast<vtkObject*>(caller));
  QObject::connect(timer, SIGNAL(timeout()), this, SLOT(invokeEvent()));
  timer->start(static_cast<int>(delay));
}

void qOrvexCoreApplication::invokeEvent()
{
  Q_D(qOrvexCoreApplication);
  QTimer* timer = qobject_cast<QTimer*>(this->sender());
  if (!timer || !d->InvokeEventTargets.contains(timer))
  {
    return;
  }
  const vtkWeakPointer<vtkObject> target = d->InvokeEventTargets.take(timer);
  if (target)
  {
    target->InvokeEvent(timer->property("eventID").value<unsigned long>(),
                        timer->property("callData").value<void*>());
  }
  timer->deleteLater();
}

//-----------------------------------------------------------------------------
// Life cycle

void qOrvexCoreApplication::terminate(int exitCode)
{
  Q_D(qOrvexCoreApplication);
  d->ReturnCode = exitCode;
  QCoreApplication::exit(exitCode);
}

void qOrvexCoreApplication::onAboutToQuit()
{
  Q_D(qOrvexCoreApplication);
  // The modules unload first; then the run's outcome is settled.
  if (d->ModuleManager)
  {
    d->ModuleManager->factoryManager()->unloadModules();
  }
  qOrvexCorePythonManager* pythonManager = this->corePythonManager();
  if (pythonManager && pythonManager->pythonErrorOccured() &&
      qOrvexCoreApplication::testAttribute(TestingAttribute))
  {
    d->ReturnCode = ExitFailure;
  }
  QCoreApplication::processEvents();
}

void qOrvexCoreApplication::restart()
{
  const QString launcher = this->launcherExecutableFilePath();
  const QString program =
    QFile::exists(launcher) ? launcher : QCoreApplication::applicationFilePath();
  QStringList arguments = QCoreApplication::arguments().mid(1);
  if (!arguments.contains("--disable-terminal-outputs"))
  {
    arguments.prepend("--disable-terminal-outputs");
  }
  // Quitting without a successor would leave the user with nothing.
  if (!QProcess::startDetached(program, arguments))
  {
    qWarning() << Q_FUNC_INFO << "failed: cannot start" << program;
    return;
  }
  QCoreApplication::quit();
}

#include "moc_qOrvexCoreApplication.cpp"
