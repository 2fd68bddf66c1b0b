/*
 * Turns command-line programs and Python scripts into modules of the application. The factory
 * filters the candidate paths and creates an item for a file, handing it the temporary folder to
 * use. When the item is instantiated, it needs an XML description, taken from an .xml file beside
 * the module or else printed by the program itself when run with "--xml". The description then
 * goes into a new module object, while problems met on the way are collected as the item's error
 * and warning strings. On uninstantiation, running processes are stopped before the module is
 * given up.
 */
#include "qOrvexCLIExecutableModuleFactory.h"

#include "qOrvexCLIModule.h"
#include "qOrvexCLIModuleFactoryHelper.h"
#include "vtkOrvexCLIModuleLogic.h"

#include "qOrvexUtils.h"

#include "ModuleDescription.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace
{
// Free functions have no tr() of their own, so this one looks texts up under the "qOrvexCLIModule"
// context; translations filed under another context would not be found.
QString tr(const char* text)
{
  return QCoreApplication::translate("qOrvexCLIModule", text);
}

/// UTF-8 text up to the first zero byte.
QString textOf(const QByteArray& bytes)
{
  // The length is capped at the array's size, so no zero byte is needed: "ab\0cd" gives "ab", and
  // "abcd" is taken whole.
  return QString::fromUtf8(bytes.constData(),
                           static_cast<int>(qstrnlen(bytes.constData(), bytes.size())));
}

// The time-out text quotes TimeOut, the limit for the whole run, not the short waits that
// runCLIWithXmlArgument() divides it into.
QString processErrorText(QProcess::ProcessError error)
{
  switch (error)
  {
    case QProcess::FailedToStart:
      return tr("The process failed to start. Either the invoked program is missing, or you may "
                "have insufficient permissions to invoke the program.");
    case QProcess::Crashed:
      return tr("The process crashed some time after starting successfully.");
    case QProcess::Timedout:
      return tr("The process timed out after %1 msecs.")
        .arg(qOrvexCLIExecutableModuleFactoryItem::TimeOut);
    case QProcess::ReadError:
    case QProcess::WriteError:
      return tr("An error occurred when attempting to read from the process. For example, the "
                "process may not be running.");
    default:
      return tr("Failed to execute process. An unknown error occurred.");
  }
}
} // namespace

//-----------------------------------------------------------------------------
QString findPython()
{
  // Debian has no "python": "python3" is the interpreter there.
  for (const char* name : { "python-real", "python", "python3" })
  {
    // Names are tried in order and the first one found decides, so "python-real" wins over the
    // others when it is on the search path.
    const QString path = QStandardPaths::findExecutable(name);
    if (!path.isEmpty())
    {
      const QFileInfo file(path);
      return file.exists() && file.isExecutable() ? path : QString();
    }
  }
  return QString();
}

//-----------------------------------------------------------------------------
// qOrvexCLIExecutableModuleFactoryItem

qOrvexCLIExecutableModuleFactoryItem::qOrvexCLIExecutableModuleFactoryItem(
  const QString& newTempDirectory)
  : TempDirectory(newTempDirectory)
{
}

//-----------------------------------------------------------------------------
bool qOrvexCLIExecutableModuleFactoryItem::load()
{
  // Nothing is loaded into the application here: the executable is a separate process, first
  // needed in instanciator().
  return true;
}

//-----------------------------------------------------------------------------
void qOrvexCLIExecutableModuleFactoryItem::uninstantiate()
{
  // CLIModule is a second pointer to the object that instanciator() returned, so it is used only
  // while the base class still holds an instance.
  if (this->CLIModule && this->Instance)
  {
    // No run of the module outlives it.
    if (vtkOrvexCLIModuleLogic* logic = this->CLIModule->cliModuleLogic())
    {
      logic->KillProcesses();
    }
  }
  // Cleared before the base class deals with the instance, so that no pointer to it stays behind
  // here.
  this->CLIModule = nullptr;
  this->ctkAbstractFactoryFileBasedItem<qOrvexAbstractCoreModule>::uninstantiate();
}

//-----------------------------------------------------------------------------
QString qOrvexCLIExecutableModuleFactoryItem::xmlModuleDescriptionFilePath()
{
  // baseName() stops at the first dot, so "/opt/m/Foo.1.py" is described by "/opt/m/Foo.xml".
  const QFileInfo file(this->path());
  return file.dir().filePath(file.baseName() + ".xml");
}

//-----------------------------------------------------------------------------
qOrvexAbstractCoreModule* qOrvexCLIExecutableModuleFactoryItem::instanciator()
{
  // The scoped pointer deletes the half-built module on each early return; take() at the end
  // releases it to the caller.
  QScopedPointer<qOrvexCLIModule> module(new qOrvexCLIModule);
  module->setModuleType("CommandLineModule");
  module->setEntryPoint(this->path());

  if (QFileInfo(this->path()).suffix().toLower() == "py")
  {
    const QString python = findPython();
    if (python.isEmpty())
    {
      this->appendInstantiateErrorString(
        tr("Failed to find python interpreter for CLI: %1").arg(this->path()));
      return nullptr;
    }
    // For a script, the interpreter becomes the location and the script its target, since the
    // script may lack the permission to be executed directly.
    module->moduleDescription().SetLocation(python.toUtf8().toStdString());
    module->moduleDescription().SetTarget(this->path().toUtf8().toStdString());
  }

  QString xml;
  const QString xmlPath = this->xmlModuleDescriptionFilePath();
  // A description file replaces running the program. If it is present but too large or unreadable,
  // the program is not tried instead: xml stays empty and no module is made.
  if (QFile::exists(xmlPath))
  {
    QFile file(xmlPath);
    // Bounded before it is read whole, as every description text is.
    if (file.size() > qint64(ModuleDescription::MaximumTextSize) ||
        !file.open(QIODevice::ReadOnly | QIODevice::Text))
    {
      this->appendInstantiateErrorString(tr("CLI description: %1").arg(xmlPath));
      this->appendInstantiateErrorString(tr("Failed to read XML Description"));
    }
    else
    {
      xml = QString::fromUtf8(file.readAll());
    }
  }
  else
  {
    xml = this->runCLIWithXmlArgument();
  }
  if (xml.isEmpty())
  {
    return nullptr;
  }

  module->setXmlModuleDescription(xml);
  module->setTempDirectory(this->TempDirectory);
  module->setPath(this->path());
  module->setInstalled(qOrvexCLIModuleFactoryHelper::isInstalled(this->path()));
  module->setBuiltIn(qOrvexCLIModuleFactoryHelper::isBuiltIn(this->path()));
  // Set only once the module is complete, and kept so that uninstantiate() can reach its logic.
  this->CLIModule = module.take();
  return this->CLIModule;
}

//-----------------------------------------------------------------------------
QString qOrvexCLIExecutableModuleFactoryItem::runCLIWithXmlArgument()
{
  const QFileInfo file(this->path());
  // Absolute, because the child gets another working folder, against which a relative path could
  // resolve wrongly.
  QString program = file.absoluteFilePath();
  QStringList arguments{ "--xml" };
  // A script need not be executable: its interpreter runs it, as runs of the module do.
  if (file.suffix().toLower() == "py")
  {
    arguments.prepend(program);
    program = findPython();
  }

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Only the child's copy of the environment is changed, not the application's own.
  environment.insert("ITK_AUTOLOAD_PATH", "");
  QProcess process;
  process.setProcessEnvironment(environment);
  // The child starts in the module's folder; the application's own stays where it is, since
  // runs of other modules may use relative paths meanwhile.
  process.setWorkingDirectory(file.absolutePath());
  process.start(program, arguments, QIODevice::ReadWrite);
  // A module that reads its input gets none, instead of waiting for the time-out.
  process.closeWriteChannel();

  // Read as it comes, so that a module printing without end is stopped at the size any
  // description may have rather than filling the memory for the whole wait.
  QByteArray output;
  QByteArray errors;
  bool timedOut = false;
  bool tooLarge = false;
  QElapsedTimer timer;
  timer.start();
  while (process.state() != QProcess::NotRunning)
  {
    // Measured from a single timer, so that the waits add up to at most about TimeOut however many
    // passes there are.
    const qint64 left = TimeOut - timer.elapsed();
    if (left <= 0)
    {
      timedOut = true;
      break;
    }
    // Waits in slices of at most 100 ms so that output is collected and measured regularly: with
    // 250 ms left it waits up to 100, with 40 left up to 40.
    process.waitForFinished(int(qMin<qint64>(left, 100)));
    output += process.readAllStandardOutput();
    errors += process.readAllStandardError();
    // Both streams count towards one limit, so flooding the error output stops the module too.
    if (output.size() + errors.size() > qint64(ModuleDescription::MaximumTextSize))
    {
      tooLarge = true;
      break;
    }
  }
  // A slice that runs out can leave Timedout in error() although the module finishes later, so
  // only FailedToStart is tested there and the flag reports the real time-out. The exit code is
  // not examined: a non-zero status still counts as finished.
  const bool finished = !timedOut && !tooLarge && process.error() != QProcess::FailedToStart &&
                        process.exitStatus() == QProcess::NormalExit;
  if (!finished)
  {
    this->appendInstantiateErrorString(tr("CLI executable: %1").arg(this->path()));
    // The cause is read before kill(), which could itself turn error() into a crash.
    this->appendInstantiateErrorString(
      tooLarge
        ? tr("The XML description is larger than %1 bytes.").arg(ModuleDescription::MaximumTextSize)
        : processErrorText(timedOut ? QProcess::Timedout : process.error()));
    process.kill();
    process.waitForFinished();
    return QString();
  }
  output += process.readAllStandardOutput();
  errors += process.readAllStandardError();

  const QString errorText = textOf(errors);
  // Error output alone does not reject the module: it is recorded, and the description is still
  // returned.
  if (!errorText.isEmpty())
  {
    this->appendInstantiateErrorString(tr("CLI executable: %1").arg(this->path()));
    this->appendInstantiateErrorString(errorText);
  }
  QString xml = textOf(output);
  if (xml.isEmpty())
  {
    this->appendInstantiateErrorString(tr("CLI executable: %1").arg(this->path()));
    this->appendInstantiateErrorString(tr("Failed to retrieve XML Description"));
    return QString();
  }
  // Libraries may print before the description. For "Hi\n<?xml ...", start is 3: the warning shows
  // the first three characters, which are then removed. Without any "<?xml", the warning quotes
  // the whole text.
  if (!xml.startsWith("<?xml"))
  {
    const int start = xml.indexOf("<?xml");
    this->appendInstantiateWarningString(tr("CLI executable: %1").arg(this->path()));
    this->appendInstantiateWarningString(tr("XML description doesn't start right away."));
    this->appendInstantiateWarningString(
      tr("Output before '<?xml' is [%1]").arg(start < 0 ? xml : xml.left(start)));
    if (start > 0)
    {
      xml.remove(0, start);
    }
  }
  return xml;
}

//-----------------------------------------------------------------------------
// qOrvexCLIExecutableModuleFactory

class qOrvexCLIExecutableModuleFactoryPrivate
{
public:
  // Used until setTempDirectory() replaces it. It is read when an item is created, so a new folder
  // should be set before items are registered.
  QString TempDirectory = QDir::tempPath();
};

//-----------------------------------------------------------------------------
qOrvexCLIExecutableModuleFactory::qOrvexCLIExecutableModuleFactory()
  : d_ptr(new qOrvexCLIExecutableModuleFactoryPrivate)
{
}

//-----------------------------------------------------------------------------
qOrvexCLIExecutableModuleFactory::~qOrvexCLIExecutableModuleFactory() = default;

//-----------------------------------------------------------------------------
void qOrvexCLIExecutableModuleFactory::registerItems()
{
  this->registerAllFileItems(qOrvexCLIModuleFactoryHelper::modulePaths());
}

//-----------------------------------------------------------------------------
bool qOrvexCLIExecutableModuleFactory::isValidFile(const QFileInfo& file) const
{
  if (!file.isFile())
  {
    return false;
  }
  // Scripts pass without the executable permission because the interpreter runs them. Case is
  // ignored, as in the item's own suffix tests, so "Tool.PY" is treated as a script throughout.
  if (!file.isExecutable() && !file.filePath().endsWith(".py", Qt::CaseInsensitive))
  {
    return false;
  }
  return qOrvexUtils::isCLIExecutable(file.absoluteFilePath());
}

//-----------------------------------------------------------------------------
QString qOrvexCLIExecutableModuleFactory::fileNameToKey(const QString& fileName) const
{
  return qOrvexUtils::extractModuleNameFromLibraryName(fileName);
}

//-----------------------------------------------------------------------------
void qOrvexCLIExecutableModuleFactory::setTempDirectory(const QString& newTempDirectory)
{
  Q_D(qOrvexCLIExecutableModuleFactory);
  d->TempDirectory = newTempDirectory;
}

//-----------------------------------------------------------------------------
ctkAbstractFactoryItem<qOrvexAbstractCoreModule>*
qOrvexCLIExecutableModuleFactory::createFactoryFileBasedItem()
{
  Q_D(qOrvexCLIExecutableModuleFactory);
  // The factory keeps no pointer to the new item here; it belongs to the caller.
  return new qOrvexCLIExecutableModuleFactoryItem(d->TempDirectory);
}
