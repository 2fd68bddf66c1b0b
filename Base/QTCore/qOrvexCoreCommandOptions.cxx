/*
 * Turns the command line into the choices that steer start-up. The constructor sets the argument
 * prefixes, and parse() registers the arguments, stores the parser's result and derives from it
 * which script to run and whether to exit afterwards. Most getters look up a name in that stored
 * result, so they are meaningful after parse() and give false or empty values before. A few
 * combine several arguments, above all testing mode, which also disables the settings and the
 * resource file. The script and exit choices live in separate fields, which setters can still
 * change after parsing.
 */
#include "qOrvexCoreCommandOptions.h"

#include <QDebug>
#include <QDir>

// ParsedArgs is the parser's result as it came. The other fields are derived from it and the plain
// arguments, and hold their defaults when no script or code asks for more.
class qOrvexCoreCommandOptionsPrivate
{
public:
  QHash<QString, QVariant> ParsedArgs;
  QString ExtraPythonScript;
  int ExtraPythonScriptProcessedArgumentsCount = 0;
  bool RunPythonAndExit = false;
};

qOrvexCoreCommandOptions::qOrvexCoreCommandOptions()
  : d_ptr(new qOrvexCoreCommandOptionsPrivate)
{
  this->setArgumentPrefix("--", "-");
  // Lets the parser take values from the stored application settings as well, unless
  // --disable-settings is given.
  this->enableSettings("disable-settings", "");
}

qOrvexCoreCommandOptions::~qOrvexCoreCommandOptions() = default;

// Returns false when the line does not parse, before a script is looked for, so the derived fields
// stay as they were. For "x.py a b" the script is x.py, the processed count is 1 and the run exits
// after its Python.
bool qOrvexCoreCommandOptions::parse(const QStringList& arguments)
{
  Q_D(qOrvexCoreCommandOptions);
  this->addArguments();
  bool ok = false;
  d->ParsedArgs = this->parseArguments(arguments, &ok);
  if (!ok)
  {
    return false;
  }

  // A script given as the first plain argument ("x.py" or "-I x.py") is run in place of
  // --python-script, and the application exits afterwards.
  const QStringList unparsed = this->unparsedArguments();
  QString script;
  int processedCount = 0;
  // The size is checked before at(), which must not be called out of range. The suffix test is
  // case-sensitive, so X.PY is not taken as a script.
  if (!unparsed.isEmpty() && unparsed.at(0).endsWith(".py"))
  {
    script = unparsed.at(0);
    processedCount = 1;
  }
  else if (unparsed.size() >= 2 && unparsed.at(0) == "-I" && unparsed.at(1).endsWith(".py"))
  {
    script = unparsed.at(1);
    // The count covers "-I" and the script. runCommandLinePython() skips that many plain arguments
    // to get the script's own.
    processedCount = 2;
  }
  if (!script.isEmpty())
  {
    if (!this->pythonScript().isEmpty())
    {
      qWarning() << "Ignore script specified using '--python-script'";
    }
    this->setExtraPythonScript(script);
    this->setExtraPythonScriptProcessedArgumentsCount(processedCount);
    this->setRunPythonAndExit(true);
  }
  // Code given with -c makes the run exit, while --python-code alone leaves the application open.
  // The key is the short name because this argument has no long one.
  if (!d->ParsedArgs.value("c").toString().isEmpty())
  {
    this->setRunPythonAndExit(true);
  }
  return true;
}

// Names are given without prefix, and the getters look values up by the long name, so a renamed
// argument has to be changed in both places.
void qOrvexCoreCommandOptions::addArguments()
{
  // The short name "-" with the prefix "-" makes a bare "--" work like --ignore-rest. What follows
  // stays unparsed and can serve as arguments for a script.
  this->addArgument("ignore-rest", "-", QVariant::Bool,
                    "Ignores the rest of the labeled arguments following this flag.",
                    QVariant(false), true);
  this->addArgument("help", "h", QVariant::Bool, "Display available command line arguments.");
  this->addArgument("testing", "", QVariant::Bool,
                    "Activate testing mode. It implies --disable-settings and --ignore-orvexrc.",
                    QVariant(false));
  this->addArgument("disable-python", "", QVariant::Bool,
                    "Disable python support. This is equivalent to build the application with "
                    "Orvex_USE_PYTHONQT=OFF.");
  this->addArgument("python-script", "", QVariant::String,
                    "Python script to execute after orvex loads.");
  this->addArgument("python-code", "", QVariant::String,
                    "Python code to execute after orvex loads.");
  this->addArgument("", "c", QVariant::String,
                    "Python code to execute after orvex loads. By default, no modules are loaded "
                    "and Orvex exits afterward.");
  this->addArgument("ignore-orvexrc", "", QVariant::Bool,
                    "Do not load the Orvex resource file (~/.orvexrc.py).");
  this->addArgument("additional-module-path", "", QVariant::String,
                    "Additional module path to consider when searching for modules to load.");
  // Takes several values, where the singular form above takes one; additionalModulePaths() joins
  // the two.
  this->addArgument("additional-module-paths", "", QVariant::StringList,
                    "List of additional module path to consider when searching for modules to "
                    "load.");
  this->addArgument("modules-to-ignore", "", QVariant::String,
                    "Comma separated list of modules that should *NOT* be loaded.");
  this->addArgument("disable-modules", "", QVariant::Bool, "Disable the loading of any Modules.");
  this->addArgument("disable-builtin-modules", "", QVariant::Bool,
                    "Disable the loading of builtin Modules.");
  this->addArgument("disable-cli-modules", "", QVariant::Bool,
                    "Disable the loading of any Command Line Modules.");
  this->addArgument("disable-builtin-cli-modules", "", QVariant::Bool,
                    "Disable the loading of builtin Command Line Modules.");
  this->addArgument("disable-loadable-modules", "", QVariant::Bool,
                    "Disable the loading of any Loadable Modules.");
  this->addArgument("disable-builtin-loadable-modules", "", QVariant::Bool,
                    "Disable the loading of builtin Loadable Modules.");
  this->addArgument("disable-scripted-loadable-modules", "", QVariant::Bool,
                    "Disable the loading of any Scripted Loadable Modules.");
  this->addArgument("disable-builtin-scripted-loadable-modules", "", QVariant::Bool,
                    "Disable the loading of builtinScripted Loadable Modules.");
  this->addArgument("version", "", QVariant::Bool, "Display version information and exits.");
  this->addArgument("program-path", "", QVariant::Bool,
                    "Display application program path and exits.");
  this->addArgument("home", "", QVariant::Bool, "Display home path and exits.");
  this->addArgument("settings-path", "", QVariant::Bool, "Display settings path and exits.");
  this->addArgument("temporary-path", "", QVariant::Bool, "Display temporary path and exits.");
  this->addArgument("application-information", "", QVariant::Bool,
                    "Display application information in the terminal.");
  this->addArgument("verbose-module-discovery", "", QVariant::Bool,
                    "Enable verbose output during module discovery process.");
  this->addArgument("disable-settings", "", QVariant::Bool,
                    "Start application ignoring user settings and using new temporary settings.");
  this->addArgument("keep-temporary-settings", "", QVariant::Bool,
                    "Indicate whether temporary settings should be maintained.");
  this->addArgument("disable-message-handlers", "", QVariant::Bool,
                    "Start application disabling the 'terminal' message handlers.");
  this->addArgument("disable-terminal-outputs", "", QVariant::Bool,
                    "Start application disabling stdout/stderr outputs and capturing outputs "
                    "only using the error log.");
}

// These are the raw values: with --testing alone, "disable-settings" is not set here although
// settingsDisabled() returns true.
QHash<QString, QVariant> qOrvexCoreCommandOptions::parsedArgs() const
{
  Q_D(const qOrvexCoreCommandOptions);
  return d->ParsedArgs;
}

namespace
{
// A name that is missing gives an invalid QVariant, which converts to false. A misspelled name is
// therefore false without any message.
bool flag(const QHash<QString, QVariant>& args, const char* name)
{
  return args.value(QLatin1String(name)).toBool();
}
} // namespace

bool qOrvexCoreCommandOptions::displayHelpAndExit() const
{
  return flag(d_func()->ParsedArgs, "help");
}

bool qOrvexCoreCommandOptions::ignoreRest() const
{
  return flag(d_func()->ParsedArgs, "ignore-rest");
}

// Testing mode implies this, so that a user's own resource file cannot influence a test.
bool qOrvexCoreCommandOptions::ignoreOrvexRC() const
{
  return flag(d_func()->ParsedArgs, "ignore-orvexrc") || this->isTestingEnabled();
}

bool qOrvexCoreCommandOptions::isTestingEnabled() const
{
  return flag(d_func()->ParsedArgs, "testing");
}

bool qOrvexCoreCommandOptions::isPythonDisabled() const
{
  return flag(d_func()->ParsedArgs, "disable-python");
}

// Converts backslashes on Windows and changes nothing elsewhere. A script given as a plain
// argument is not included; see extraPythonScript().
QString qOrvexCoreCommandOptions::pythonScript() const
{
  return QDir::fromNativeSeparators(d_func()->ParsedArgs.value("python-script").toString());
}

// --python-code takes precedence when both forms are given, but -c has then still made the run
// exit afterwards.
QString qOrvexCoreCommandOptions::pythonCode() const
{
  Q_D(const qOrvexCoreCommandOptions);
  const QString code = d->ParsedArgs.value("python-code").toString();
  return code.isEmpty() ? d->ParsedArgs.value("c").toString() : code;
}

// Empty unless parse() found a script among the plain arguments. When set, it is run in place of
// pythonScript().
QString qOrvexCoreCommandOptions::extraPythonScript() const
{
  return d_func()->ExtraPythonScript;
}

void qOrvexCoreCommandOptions::setExtraPythonScript(const QString& script)
{
  d_func()->ExtraPythonScript = script;
}

int qOrvexCoreCommandOptions::extraPythonScriptProcessedArgumentsCount() const
{
  return d_func()->ExtraPythonScriptProcessedArgumentsCount;
}

void qOrvexCoreCommandOptions::setExtraPythonScriptProcessedArgumentsCount(int count)
{
  d_func()->ExtraPythonScriptProcessedArgumentsCount = count;
}

// Not a command-line argument of its own: parse() sets it for a plain script or -c, and
// runCommandLinePython() sets it under testing, so the answer can change after parsing.
bool qOrvexCoreCommandOptions::runPythonAndExit() const
{
  return d_func()->RunPythonAndExit;
}

void qOrvexCoreCommandOptions::setRunPythonAndExit(bool value)
{
  d_func()->RunPythonAndExit = value;
}

// Follows runPythonAndExit(), including later changes to it, and has no argument behind it.
bool qOrvexCoreCommandOptions::verbose() const
{
  return !this->runPythonAndExit();
}

// The single path comes first, followed by the list in its order; duplicates are kept.
QStringList qOrvexCoreCommandOptions::additionalModulePaths() const
{
  Q_D(const qOrvexCoreCommandOptions);
  QStringList paths;
  const QString path = d->ParsedArgs.value("additional-module-path").toString();
  if (!path.isEmpty())
  {
    paths << path;
  }
  return paths + d->ParsedArgs.value("additional-module-paths").toStringList();
}

QStringList qOrvexCoreCommandOptions::modulesToIgnore() const
{
  const QString modules = d_func()->ParsedArgs.value("modules-to-ignore").toString();
  // Splitting an empty string with KeepEmptyParts would give one empty name, hence the separate
  // case. Names are not trimmed: "A, B" gives "A" and " B".
  return modules.isEmpty() ? QStringList() : modules.split(',', Qt::KeepEmptyParts);
}

// Reports just its own argument. The getters for the single kinds of modules do not take it into
// account, so a caller has to ask for both.
bool qOrvexCoreCommandOptions::disableModules() const
{
  return flag(d_func()->ParsedArgs, "disable-modules");
}

bool qOrvexCoreCommandOptions::disableBuiltInModules() const
{
  return flag(d_func()->ParsedArgs, "disable-builtin-modules");
}

bool qOrvexCoreCommandOptions::disableCLIModules() const
{
  return flag(d_func()->ParsedArgs, "disable-cli-modules");
}

bool qOrvexCoreCommandOptions::disableBuiltInCLIModules() const
{
  return flag(d_func()->ParsedArgs, "disable-builtin-cli-modules");
}

bool qOrvexCoreCommandOptions::disableLoadableModules() const
{
  return flag(d_func()->ParsedArgs, "disable-loadable-modules");
}

bool qOrvexCoreCommandOptions::disableBuiltInLoadableModules() const
{
  return flag(d_func()->ParsedArgs, "disable-builtin-loadable-modules");
}

bool qOrvexCoreCommandOptions::disableScriptedLoadableModules() const
{
  return flag(d_func()->ParsedArgs, "disable-scripted-loadable-modules");
}

bool qOrvexCoreCommandOptions::disableBuiltInScriptedLoadableModules() const
{
  return flag(d_func()->ParsedArgs, "disable-builtin-scripted-loadable-modules");
}

bool qOrvexCoreCommandOptions::displayVersionAndExit() const
{
  return flag(d_func()->ParsedArgs, "version");
}

bool qOrvexCoreCommandOptions::displayProgramPathAndExit() const
{
  return flag(d_func()->ParsedArgs, "program-path");
}

bool qOrvexCoreCommandOptions::displayHomePathAndExit() const
{
  return flag(d_func()->ParsedArgs, "home");
}

bool qOrvexCoreCommandOptions::displaySettingsPathAndExit() const
{
  return flag(d_func()->ParsedArgs, "settings-path");
}

bool qOrvexCoreCommandOptions::displayTemporaryPathAndExit() const
{
  return flag(d_func()->ParsedArgs, "temporary-path");
}

bool qOrvexCoreCommandOptions::displayApplicationInformation() const
{
  return flag(d_func()->ParsedArgs, "application-information");
}

// True for the arguments that print something and end the run. --application-information is left
// out because it does not ask for an exit. The resource file is skipped when this is true.
bool qOrvexCoreCommandOptions::displayMessageAndExit() const
{
  return this->displayHelpAndExit() || this->displayVersionAndExit() ||
         this->displayProgramPathAndExit() || this->displayHomePathAndExit() ||
         this->displaySettingsPathAndExit() || this->displayTemporaryPathAndExit();
}

bool qOrvexCoreCommandOptions::verboseModuleDiscovery() const
{
  return flag(d_func()->ParsedArgs, "verbose-module-discovery");
}

bool qOrvexCoreCommandOptions::disableMessageHandlers() const
{
  return flag(d_func()->ParsedArgs, "disable-message-handlers");
}

bool qOrvexCoreCommandOptions::disableTerminalOutputs() const
{
  return flag(d_func()->ParsedArgs, "disable-terminal-outputs");
}

// Testing mode implies this, so tests neither read nor change the user's real settings.
bool qOrvexCoreCommandOptions::settingsDisabled() const
{
  return flag(d_func()->ParsedArgs, "disable-settings") || this->isTestingEnabled();
}

// Matters when settings are disabled: the temporary files are then not emptied at first use, and
// values from an earlier temporary run remain visible.
bool qOrvexCoreCommandOptions::keepTemporarySettings() const
{
  return flag(d_func()->ParsedArgs, "keep-temporary-settings");
}

#include "moc_qOrvexCoreCommandOptions.cpp"
