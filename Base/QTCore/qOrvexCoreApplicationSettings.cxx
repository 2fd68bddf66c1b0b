// Settings, directories and environment of the core application: the home directory, the
// launcher environment, the settings files, the temporary, cache and extension folders, the
// data IO logics (with ITK's image IO of in-memory scene references) and the CA certificates.

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreApplication_p.h"

#include "qOrvexBaseQTCoreConfigure.h"
#include "qOrvexCoreCommandOptions.h"
#include "qOrvexCorePythonManager.h"

#include "ctkAppLauncherEnvironment.h"
#include "ctkAppLauncherSettings.h"
#include "ctkUtils.h"

#include "vtkCacheManager.h"
#include "vtkDataIOManagerLogic.h"
#include "vtkKivoRemoteIOLogic.h"
#include "vtkOrvexApplicationLogic.h"

#include "itkKivoSceneReferenceImageIOFactory.h"

#include <vtksys/SystemTools.hxx>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <pwd.h>
#include <unistd.h>

namespace
{
// Gives the user part of the default temporary folder's name; empty when neither source knows the
// user.
QString userName()
{
  const QString user = QString::fromUtf8(qgetenv("USER"));
  if (!user.isEmpty())
  {
    return user;
  }
  // USER may be unset (batch jobs, CI): ask the system.
  const passwd* entry = getpwuid(getuid());
  // getpwuid returns null for a user id without an entry, which is possible in containers.
  return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}
} // namespace

// Works on the copy that applicationName() returns, so the running application keeps its "-tmp".
// File names shipped with the application are built from this name, because they must be found
// whether or not settings are disabled.
QString qOrvexCoreApplicationPrivate::permanentApplicationName()
{
  return QCoreApplication::applicationName().remove("-tmp");
}

// The remote IO logic has to be created first: setCachePath() gives up with a critical message
// while it is null, and the data IO manager handed over at the end belongs to it.
void qOrvexCoreApplicationPrivate::initDataIO()
{
  Q_Q(qOrvexCoreApplication);
  this->KivoRemoteIOLogic = vtkSmartPointer<vtkKivoRemoteIOLogic>::New();
  this->KivoRemoteIOLogic->SetCaCertificatesPath(
    qOrvexCoreApplication::caCertificatesPath(this->OrvexHome).toUtf8());

  // cachePath() also tries to create the folder, so the write test below normally meets an
  // existing one.
  const QString cachePath = q->cachePath();
  if (!isWritable(cachePath))
  {
    qWarning() << "virtual void qOrvexCoreApplicationPrivate::initDataIO()"
               << "Setting cache folder to " << q->defaultCachePath() << " because previously set "
               << cachePath << " folder is not writable";
    // This also stores the default in the user settings, so the unwritable folder is not tried
    // again at the next start.
    q->setCachePath(q->defaultCachePath());
  }
  // The path is asked for again because the fallback above may have changed it.
  this->KivoRemoteIOLogic->GetCacheManager()->SetRemoteCacheDirectory(q->cachePath().toUtf8());

  this->DataIOManagerLogic = vtkSmartPointer<vtkDataIOManagerLogic>::New();
  this->DataIOManagerLogic->SetKivoApplicationLogic(this->AppLogic);
  this->DataIOManagerLogic->SetAndObserveDataIOManager(this->KivoRemoteIOLogic->GetDataIOManager());

  // In-process command-line modules read and write volume nodes through ITK by in-memory
  // references of the scene.
  itk::KivoSceneReferenceImageIOFactory::RegisterOneFactory();
}

// The application is the parent and deletes the object. QSettings picks its file from the
// organization and application names at construction, so both must be final before this is called.
QSettings* qOrvexCoreApplicationPrivate::newSettings()
{
  Q_Q(qOrvexCoreApplication);
  return new QSettings(q);
}

// ORVEX_HOME wins without being checked. Otherwise the home is worked out from the folder of the
// executable: /opt/o/bin has the parent /opt/o, whose bin exists, so the home is /opt/o. For
// /opt/o/lib/x/cli the parent /opt/o/lib/x has no bin, two levels up is /opt/o, and the home is
// again /opt/o.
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
  // canonicalFilePath resolves symbolic links and returns an empty string when the folder does not
  // exist.
  return QFileInfo(QDir::cleanPath(binPath + "/..")).canonicalFilePath();
}

void qOrvexCoreApplicationPrivate::setupEnvironment()
{
  Q_Q(qOrvexCoreApplication);
  // Level 0 means that no launcher environment has been saved yet. Saving has to come before the
  // changes below, since startupEnvironment() later asks for level 0 and should get the values
  // from before them.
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
  // Plain variables replace a value that is already set, while the path lists further down are
  // merged with it.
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
      // The launcher's entries go in front and removeDuplicates keeps the first of equal entries.
      // With /a, /b from the launcher and /b:/c already set, the result is /a:/b:/c.
      paths += this->Environment.value(it.key()).split(separator, Qt::KeepEmptyParts);
      paths.removeDuplicates();
    }
    q->setEnvironmentVariable(it.key(), paths.join(separator));
  }
}

// Both failures are only logged and start-up goes on, so secure connections may fail later
// instead.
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

// Fills gaps and leaves existing values alone. The defaults are written into the user's files, so
// a default that changes in a later release does not reach a user who already has the key.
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

// An empty path returns false without a message; an existing folder counts as success.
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
  // mkpath also creates missing parents. Starting from the root means that a relative path would
  // be placed under the root, not under the working directory.
  if (!QDir(QDir::rootPath()).mkpath(path))
  {
    qCritical() << qOrvexCoreApplication::tr("Failed to create %1 directory").arg(description)
                << path;
    return false;
  }
  return true;
}

// Creates a real file instead of reading permission bits, so read-only file systems are noticed
// too. A folder that does not exist counts as not writable. The file is removed when the object
// goes out of scope.
bool qOrvexCoreApplicationPrivate::isWritable(const QString& path)
{
  QTemporaryFile file(path + "/_write_test_XXXXXX.tmp");
  return file.open();
}

// Without command options the settings count as enabled.
bool qOrvexCoreApplicationPrivate::settingsDisabled() const
{
  return this->CoreCommandOptions && this->CoreCommandOptions->settingsDisabled();
}

bool qOrvexCoreApplicationPrivate::keepTemporarySettings() const
{
  return this->CoreCommandOptions && this->CoreCommandOptions->keepTemporarySettings();
}

//-----------------------------------------------------------------------------
// Home, files and settings

QString qOrvexCoreApplication::orvexHome() const
{
  Q_D(const qOrvexCoreApplication);
  return d->OrvexHome;
}

// A build tree is recognized by the CMakeCache.txt that CMake writes at its top. The launcher
// paths below depend on this answer.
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

// Empty for an installed application, so callers must be ready for that.
QString qOrvexCoreApplication::launcherExecutableFilePath() const
{
  if (this->isInstalled())
  {
    return QString();
  }
  // Executables carry no extension on this platform.
  return this->orvexHome() + "/" + qOrvexCoreApplicationPrivate::permanentApplicationName();
}

// For an application Foo this is <home>/bin/FooLauncherSettings.ini when installed and
// <home>/FooLauncherSettings.ini in a build tree. A missing file is left for the caller to handle.
QString qOrvexCoreApplication::launcherSettingsFilePath() const
{
  const QString fileName =
    qOrvexCoreApplicationPrivate::permanentApplicationName() + "LauncherSettings.ini";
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
  return this->orvexHome() + "/" + this->orvexSharePath() + "/" +
         qOrvexCoreApplicationPrivate::permanentApplicationName() + "DefaultSettings.ini";
}

// The first call creates the user settings, with the side effects described at userSettings().
QString qOrvexCoreApplication::orvexUserSettingsFilePath() const
{
  return this->userSettings()->fileName();
}

// Puts the file next to the user settings. For application Foo at revision 12 it is Foo-12.ini;
// with settings disabled the name is already Foo-tmp and the file becomes Foo-tmp-12-tmp.ini.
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
  // The flag limits the emptying to the first call. This getter is called repeatedly, and clearing
  // again would lose what the run has stored since.
  if (temporary && !d->keepTemporarySettings() && !d->RevisionUserSettingsEmptied)
  {
    QSettings(path, QSettings::IniFormat).clear();
    d->RevisionUserSettingsEmptied = true;
  }
  return path;
}

// Returns null when the file is not there, which callers such as mergeDefaultSettings() must test.
// The object is created on first use and owned by the application.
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

// Creates the settings on first use. The early return matters beyond speed: a second pass would
// add "-tmp" to the application name again and clear the stored values.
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
    // The rename has to come before the portable file name is built and before newSettings(),
    // because both use the application name.
    QCoreApplication::setApplicationName(this->applicationName() + "-tmp");
  }
  // Portable installations keep their user settings inside the home directory.
  const QString portableSettings =
    QString("%1/%2/%3.ini")
      .arg(d->OrvexHome, ctkAppLauncherSettings().organizationDir(), this->applicationName());
  if (!d->OrvexHome.isEmpty() && QFile::exists(portableSettings))
  {
    // setPath affects QSettings objects constructed afterwards, so it must precede newSettings().
    // The file tested above, <home>/<organization>/<application>.ini, is where the INI format then
    // looks.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, d->OrvexHome);
  }
  d->UserSettings = d->newSettings();
  // A temporary run starts empty unless asked to keep what an earlier temporary run left.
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
    // Working out the path may empty the temporary file, and as a constructor argument that is
    // done before this object opens it.
    d->RevisionUserSettings =
      new QSettings(this->orvexRevisionUserSettingsFilePath(), QSettings::IniFormat,
                    const_cast<qOrvexCoreApplication*>(this));
  }
  return d->RevisionUserSettings;
}

// Reads the setting at each call, so a change shows at once, and creates the folder on the way.
// The path is returned even if creating it failed; createDirectory() has then logged the failure.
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
  // The setting gets the path relative to home, while the application logic gets the path as the
  // caller gave it. The logic may not exist yet during start-up.
  this->userSettings()->setValue("TemporaryPath", this->toOrvexHomeRelativePath(path));
  if (d->AppLogic)
  {
    d->AppLogic->SetTemporaryPath(path.toUtf8());
  }
}

// With /tmp as the system's temporary folder, application Foo and user bar, this is /tmp/Foo-bar.
// The user name keeps people on one machine out of each other's folder.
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
  // Stored before the logic is checked: the value is kept even when the call then fails, and
  // cachePath() below reads it back, which also creates the folder.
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

// Falls back to the user's documents folder. Unlike the temporary and cache paths, the folder is
// not created here.
QString qOrvexCoreApplication::defaultScenePath() const
{
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return this->toOrvexHomeAbsolutePath(
    this->userSettings()->value("DefaultScenePath", documents).toString());
}

void qOrvexCoreApplication::setDefaultScenePath(const QString& path)
{
  // Setting the current value writes nothing, so confirming the default does not fix it in the
  // settings.
  if (path == this->defaultScenePath())
  {
    return;
  }
  this->userSettings()->setValue("DefaultScenePath", this->toOrvexHomeRelativePath(path));
}

QString qOrvexCoreApplication::extensionsInstallPath() const
{
  // QSettings objects on the same file share their values within a process, so this sees what
  // setExtensionsInstallPath() wrote through revisionUserSettings().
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

// A path inside the home directory becomes relative to it and others stay absolute, so stored
// settings survive moving the home directory. toOrvexHomeAbsolutePath() is the way back when they
// are read.
QString qOrvexCoreApplication::toOrvexHomeRelativePath(const QString& path) const
{
  return ctk::internalPathFromAbsolute(path, this->orvexHome());
}

QString qOrvexCoreApplication::toOrvexHomeAbsolutePath(const QString& path) const
{
  return ctk::absolutePathFromInternal(path, this->orvexHome());
}

// Converts entry by entry, keeping order and duplicates.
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

// Reads the variables saved under level 0, not the current ones that setupEnvironment() has
// changed.
QProcessEnvironment qOrvexCoreApplication::startupEnvironment() const
{
  return ctkAppLauncherEnvironment::environment(0);
}

// Updates three places that must agree: the application's record, the process environment that
// child processes inherit, and Python's os.environ. Python fills os.environ when it starts and
// would not notice a later PutEnv; before that it needs no update.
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

// An empty value counts as set, which makes the prepend and append methods leave the variable
// alone instead of adding an empty entry.
bool qOrvexCoreApplication::isEnvironmentVariableValueSet(const QString& key, const QString& value,
                                                          QChar separator)
{
  if (value.isEmpty())
  {
    return true;
  }
  const QString current = QString::fromUtf8(qgetenv(key.toUtf8().constData()));
  // Compares whole entries: /a is not found in /ab:/c, as a plain substring search would have it.
  return current.split(separator).contains(value);
}

// An entry that is already present stays where it is and is not moved to the front. Otherwise /a
// before a current /b:/c gives /a:/b:/c, and an unset variable becomes just /a, without a
// separator.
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

// With SSL support, success means that the bundle held at least one certificate. Without it
// nothing is loaded and the result tells whether the default configuration has certificates.
bool qOrvexCoreApplication::loadCaCertificates(const QString& path)
{
  if (QSslSocket::supportsSsl())
  {
    // FixedString takes the path literally, so characters such as * or [ in the home directory are
    // not read as a pattern.
    const QList<QSslCertificate> certificates =
      QSslCertificate::fromPath(path, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    // A missing or empty bundle must not take away the certificates already trusted.
    if (certificates.isEmpty())
    {
      return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // This replaces the whole list and does not add to it, so only the bundle's certificates
    // remain in the default configuration.
    configuration.setCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
  }
  return !QSslConfiguration::defaultConfiguration().caCertificates().isEmpty();
}
