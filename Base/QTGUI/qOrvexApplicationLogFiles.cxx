// The GUI application's log files: one per run in the temporary folder, the newest kept and
// listed in the user settings, each opened with a block of lines describing the run.

#include "qOrvexApplication.h"
#include "qOrvexApplication_p.h"

#include "qOrvexBaseQTGUIConfigure.h"
#include "qOrvexCommandOptions.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"

#include "ctkErrorLogAbstractModel.h"

#include "vtkSystemInformation.h"

#include <vtkNew.h>
// TBB, below VTK's SMP tools, has a method named like Qt's "emit" keyword.
#pragma push_macro("emit")
#undef emit
#include <vtkSMPTools.h>
#pragma pop_macro("emit")

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QSslSocket>
#include <QSurfaceFormat>
#include <QTextCodec>

namespace
{
/// The most log files kept: the keys have three digits, and every start reads each key.
const int MaximumNumberOfLogFilesToKeep = 1000;

/// The history key of the index: "000", "001", ...
QString logFileKey(int index)
{
  // The key is padded to three digits, so index 7 gives "007". Indexes stay below 1000 because the
  // counts that bound them are capped by MaximumNumberOfLogFilesToKeep.
  return QString("%1").arg(index, 3, 10, QChar('0'));
}

/// \a text, or "unknown" for a missing value.
QString knownOrUnknown(const char* text)
{
  // The pointer is tested before the first character, so null and "" both give "unknown".
  return text && *text ? QString::fromUtf8(text) : QString("unknown");
}

QString profileName(QSurfaceFormat::OpenGLContextProfile profile)
{
  switch (profile)
  {
    case QSurfaceFormat::NoProfile:
      return "no";
    case QSurfaceFormat::CoreProfile:
      return "core";
    case QSurfaceFormat::CompatibilityProfile:
      return "compatibility";
  }
  return "unknown";
}

/// The folder as a comparable path: canonical when it exists.
QString comparablePath(const QString& folder)
{
  // Resolving links and ".." lets two spellings of one folder compare equal. canonicalFilePath()
  // is empty for a path that does not exist, hence the fallback to the cleaned absolute path.
  const QFileInfo info(folder);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}
} // namespace

//-----------------------------------------------------------------------------
QString qOrvexApplicationPrivate::newLogFilePath() const
{
  Q_Q(const qOrvexApplication);
  // The five arguments fill %1 to %5 in one pass and leave %6 for the number that the lambda below
  // puts in.
  const QString pattern =
    QString("%1/%2_%3_%4_%5_%6.log")
      .arg(q->temporaryPath(), QCoreApplication::applicationName(),
           QCoreApplication::applicationVersion(), q->mainApplicationRevision(),
           QDateTime::currentDateTime().toString("yyyyMMdd_hhmmss"));
  // The remainder keeps the number within three digits (1234 becomes "234"), the form
  // isLogFileOfThisApplication() requires before an old log may be deleted.
  auto path = [&pattern](quint32 number) { return pattern.arg(number % 1000, 3, 10, QChar('0')); };

  // A name already taken (a run started in the same second) would mix two runs in one file.
  QString candidate;
  for (int draw = 0; draw < 1000; ++draw)
  {
    candidate = path(QRandomGenerator::global()->generate());
    if (!QFileInfo::exists(candidate))
    {
      return candidate;
    }
  }
  // Random draws can repeat and so miss a free name; this pass tries each of the 1000 names once.
  for (quint32 number = 0; number < 1000; ++number)
  {
    if (!QFileInfo::exists(path(number)))
    {
      return path(number);
    }
  }
  // Every name of this second is taken: the run joins the last one drawn.
  return candidate;
}

//-----------------------------------------------------------------------------
bool qOrvexApplicationPrivate::isLogFileOfThisApplication(const QString& filePath) const
{
  Q_Q(const qOrvexApplication);
  const QFileInfo file(filePath);
  // Only the file's direct parent folder counts, so a file in a subfolder of the temporary folder
  // is refused.
  if (comparablePath(file.absolutePath()) != comparablePath(q->temporaryPath()))
  {
    return false;
  }
  // "<application>_<version>_<revision>_<yyyyMMdd>_<hhmmss>_<NNN>.log" of any version.
  const QRegularExpression name(QRegularExpression::anchoredPattern(
    QRegularExpression::escape(QCoreApplication::applicationName()) +
    "_.*_.*_\\d{8}_\\d{6}_\\d{3}\\.log"));
  // The pattern is anchored at both ends, so a name with anything after ".log" does not match.
  // Escaping the application name makes a dot in it match only a dot.
  return name.match(file.fileName()).hasMatch();
}

//-----------------------------------------------------------------------------
int qOrvexApplication::numberOfRecentLogFilesToKeep()
{
  ctkErrorLogAbstractModel* errorLog = this->errorLogModel();
  // toInt() gives 0 both for a stored 0 and for a missing or unreadable value; only this flag
  // tells them apart.
  bool isNumber = false;
  // The settings file can be edited: a count read from it is bounded before it bounds a loop.
  const int number =
    qBound(0, this->userSettings()->value("LogFiles/NumberOfFilesToKeep").toInt(&isNumber),
           MaximumNumberOfLogFilesToKeep);
  if (!isNumber)
  {
    return errorLog ? qBound(0, errorLog->numberOfFilesToKeep(), MaximumNumberOfLogFilesToKeep) : 0;
  }
  if (errorLog)
  {
    // recentLogFiles() takes its count from the error log, not from the settings, so the bounded
    // number has to be handed over here.
    errorLog->setNumberOfFilesToKeep(number);
  }
  return number;
}

//-----------------------------------------------------------------------------
QStringList qOrvexApplication::recentLogFiles()
{
  ctkErrorLogAbstractModel* errorLog = this->errorLogModel();
  const int count =
    errorLog ? qBound(0, errorLog->numberOfFilesToKeep(), MaximumNumberOfLogFilesToKeep) : 0;
  QSettings* settings = this->userSettings();
  QStringList files;
  settings->beginGroup("LogFiles");
  // Empty entries are skipped, so a position in the result can differ from its key: with "000" and
  // "002" set and "001" empty, the file of "002" comes second.
  for (int index = 0; index < count; ++index)
  {
    const QString file = settings->value(logFileKey(index), QString()).toString();
    if (!file.isEmpty())
    {
      files << this->toOrvexHomeAbsolutePath(file);
    }
  }
  // The settings object is shared, so a group left open would put "LogFiles/" before the keys that
  // later callers use.
  settings->endGroup();
  return files;
}

//-----------------------------------------------------------------------------
QString qOrvexApplication::currentLogFile() const
{
  ctkErrorLogAbstractModel* errorLog = this->errorLogModel();
  return errorLog ? errorLog->filePath() : QString();
}

//-----------------------------------------------------------------------------
void qOrvexApplication::setupFileLogging()
{
  Q_D(qOrvexApplication);
  ctkErrorLogAbstractModel* errorLog = this->errorLogModel();
  if (!errorLog)
  {
    return;
  }
  errorLog->setFileLoggingEnabled(true);

  // This call comes before recentLogFiles() because it also sets the error log's count, which
  // bounds how many history entries are read.
  const int count = this->numberOfRecentLogFilesToKeep();
  QStringList files = this->recentLogFiles();
  const QString currentFile = d->newLogFilePath();
  // The new file moves each older one down a place, so the list can be one longer than the count.
  files.prepend(currentFile);

  QSettings* settings = this->userSettings();
  // The group is opened only now because the two calls above use the same settings with their own
  // "LogFiles" prefix, which would otherwise be doubled.
  settings->beginGroup("LogFiles");
  settings->setValue("NumberOfFilesToKeep", count);
  // With a count of 3 and a history of a, b, c, the list is new, a, b, c: the first three are
  // written as "000" to "002", and c, at index 3, is deleted if it is one of this application's
  // logs.
  for (int index = 0; index < files.size(); ++index)
  {
    if (index < count)
    {
      settings->setValue(logFileKey(index), this->toOrvexHomeRelativePath(files.at(index)));
    }
    else if (d->isLogFileOfThisApplication(files.at(index)))
    {
      // History values come from an editable file: anything but one of our logs stays.
      QFile::remove(files.at(index));
    }
  }
  settings->endGroup();
  errorLog->setFilePath(currentFile);
}

//-----------------------------------------------------------------------------
void qOrvexApplication::logApplicationInformation() const
{
  ctkErrorLogAbstractModel* errorLog = this->errorLogModel();
  const qOrvexCommandOptions* options = this->commandOptions();
  const bool onTerminal = options && options->displayApplicationInformation();
  // The current outputs are kept so that the end of the method can put them back after the block
  // is written.
  const ctkErrorLogTerminalOutput::TerminalOutputs terminalOutputs =
    errorLog ? errorLog->terminalOutputs() : ctkErrorLogTerminalOutput::None;
  if (errorLog && !onTerminal)
  {
    errorLog->setTerminalOutputs(ctkErrorLogTerminalOutput::None);
  }

  // Titles and values are two lists paired by position: each title needs one log() call below, in
  // the same order.
  QStringList titles{ "Session start time ", "Orvex version " };
  if (this->isCustomMainApplication())
  {
    titles << this->mainApplicationName() + " version ";
  }
  titles << "Operating system "
         << "Memory "
         << "CPU "
         << "VTK configuration "
         << "Qt configuration "
         << "Internationalization "
         << "Developer mode "
         << "Application path "
         << "Additional module paths ";
  int width = 0;
  for (const QString& title : titles)
  {
    width = qMax(width, title.size());
  }
  // The longest title still gets two dots. "Additional module paths " has 24 characters, so the
  // width is 26 unless the custom application's title is longer, and "Memory " is followed by 19
  // dots.
  width += 2;
  QStringList values;
  // Values are only collected here and written together at the end, so messages raised while
  // gathering them cannot split the block.
  auto log = [&values](const QString& value) { values << value; };

  log(QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"));
  log(QString("%1 (revision %2 / %3) %4 - %5 %6")
        .arg(Q_ORVEX_VERSION_FULL, this->revision(), this->repositoryRevision(), this->platform(),
             this->isInstalled() ? "installed" : "not installed", Q_ORVEX_BUILD_CONFIGURATION));
  // This condition must match the one that added the title, or each later value would stand beside
  // the wrong title.
  if (this->isCustomMainApplication())
  {
    log(QString("%1.%2.%3- (revision %4 / %5)")
          .arg(QString::number(this->mainApplicationMajorVersion()),
               QString::number(this->mainApplicationMinorVersion()),
               QString::number(this->mainApplicationPatchVersion()),
               this->mainApplicationRevision(), this->mainApplicationRepositoryRevision()));
  }

  vtkNew<vtkSystemInformation> system;
  // The three checks fill the object that the getters below read, so they have to run first.
  system->RunCPUCheck();
  system->RunOSCheck();
  system->RunMemoryCheck();
  const QTextCodec* codec = QTextCodec::codecForLocale();
  log(QString("%1 / %2 / %3 / %4 - %5")
        .arg(knownOrUnknown(system->GetOSName()), knownOrUnknown(system->GetOSRelease()),
             knownOrUnknown(system->GetOSVersion()),
             codec ? QString::fromLatin1(codec->name()) : QString("unknown"),
             system->Is64Bits() ? "64-bit" : "32-bit"));
  log(QString("%1 MB physical, %2 MB virtual")
        .arg(QString::number(system->GetTotalPhysicalMemory()),
             QString::number(system->GetTotalVirtualMemory())));
  log(QString("%1 %2, %3 cores, %4 logical processors")
        .arg(knownOrUnknown(system->GetProcessorVendor()),
             knownOrUnknown(system->GetProcessorName()),
             QString::number(system->GetNumberOfPhysicalCPU()),
             QString::number(system->GetNumberOfLogicalCPU())));
  log(QString("OpenGL2 rendering, %1 threading").arg(vtkSMPTools::GetBackend()));
  // This is the format the program asks for by default; the context a view really gets can differ,
  // hence "requested" in the text.
  const QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  log(QString("version %1, %2, requested OpenGL %3.%4 (%5 profile)")
        .arg(QT_VERSION_STR, QSslSocket::supportsSsl() ? "with SSL" : "without SSL",
             QString::number(format.majorVersion()), QString::number(format.minorVersion()),
             profileName(format.profile())));
  QSettings* settings = this->userSettings();
  log(
    QString("%1, language=%2")
      .arg(settings->value("Internationalization/Enabled", true).toBool() ? "enabled" : "disabled",
           settings->value("language").toString()));
  // A default-constructed QSettings is located by the organization and application names,
  // separately from the userSettings() object used above.
  log(QSettings().value("Developer/DeveloperMode", false).toBool() ? "enabled" : "disabled");
  log(QCoreApplication::applicationDirPath());

  QStringList modulePaths =
    this->revisionUserSettings()->value("Modules/AdditionalPaths").toStringList();
  if (options)
  {
    for (const QString& path : options->additionalModulePaths())
    {
      const QStringList found = this->moduleManager()
                                  ? this->moduleManager()->factoryManager()->modulePaths(path)
                                  : QStringList();
      // A command-line path that yields no module paths, or that is met without a module manager,
      // is listed as it was given.
      modulePaths << (found.isEmpty() ? QStringList{ path } : found);
    }
  }
  log(modulePaths.isEmpty() ? QString("(none)") : modulePaths.join(", "));

  for (int line = 0; line < titles.size(); ++line)
  {
    // value() gives an empty string for a position past the end, where at() would require a valid
    // index.
    const QString text = titles.at(line).leftJustified(width, '.') + ": " + values.value(line);
    // The text goes through "%s" because a percent sign in a path or name would otherwise be read
    // as a format.
    qDebug("%s", text.toUtf8().constData());
  }

  if (errorLog)
  {
    errorLog->setTerminalOutputs(terminalOutputs);
  }
}
