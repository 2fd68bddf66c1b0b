/*
 * Declares the command-line switches of the graphical program and reports whether they were given.
 * addArguments() registers the names with the base class, and the getters look up the same names
 * in parsedArgs(), so a name has to be spelled alike in both places. Nothing is cached here: a
 * getter reads the parsed values again at each call.
 */
#include "qOrvexCommandOptions.h"

#include "qOrvexCoreApplication.h"

#include <QDebug>

namespace
{
// A name missing from the hash yields an invalid QVariant, and toBool() on that is false. A getter
// can therefore ask for a switch that was not declared or not given without testing for it first.
bool isGiven(const QHash<QString, QVariant>& parsedArgs, const char* name)
{
  return parsedArgs.value(QLatin1String(name)).toBool();
}
} // namespace

//-----------------------------------------------------------------------------
qOrvexCommandOptions::qOrvexCommandOptions() = default;

//-----------------------------------------------------------------------------
qOrvexCommandOptions::~qOrvexCommandOptions() = default;

//-----------------------------------------------------------------------------
void qOrvexCommandOptions::addArguments()
{
  this->Superclass::addArguments();
  this->addArgument("disable-tooltips", "", QVariant::Bool,
                    "Disable toolstips in the user interface.");
  this->addArgument("no-splash", "", QVariant::Bool, "Disable the startup splash screen.");
  this->addArgument("no-main-window", "", QVariant::Bool,
                    "Disable display of the main orvex window.  Use with --python-script for "
                    "alternate interface");
  // With the attribute set, neither Python switch is registered, while showPythonConsole() can
  // still be called.
  if (!qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::PythonDisabledAttribute))
  {
    this->addArgument("show-python-console", "", QVariant::Bool, "Show Python console at startup.");
    this->addArgument("show-python-interactor", "", QVariant::Bool,
                      "Show Python console at startup (deprecated, use show-python-console "
                      "instead).");
  }
  this->addArgument("exit-after-startup", "", QVariant::Bool,
                    "Exit after startup is complete. Useful for measuring startup time");
}

//-----------------------------------------------------------------------------
bool qOrvexCommandOptions::disableToolTips() const
{
  return isGiven(this->parsedArgs(), "disable-tooltips");
}

//-----------------------------------------------------------------------------
bool qOrvexCommandOptions::noSplash() const
{
  return isGiven(this->parsedArgs(), "no-splash");
}

//-----------------------------------------------------------------------------
bool qOrvexCommandOptions::noMainWindow() const
{
  return isGiven(this->parsedArgs(), "no-main-window");
}

//-----------------------------------------------------------------------------
bool qOrvexCommandOptions::showPythonConsole() const
{
  // One local copy of the parsed values serves both lookups. The deprecated name is tested first,
  // so its warning also appears when both switches were given.
  const QHash<QString, QVariant> parsedArgs = this->parsedArgs();
  if (isGiven(parsedArgs, "show-python-interactor"))
  {
    qWarning() << "show-python-interactor command-line argument is deprecated, use "
                  "show-python-console instead";
    return true;
  }
  return isGiven(parsedArgs, "show-python-console");
}

//-----------------------------------------------------------------------------
bool qOrvexCommandOptions::showPythonInteractor() const
{
  // Logs its own warning at each call; showPythonConsole() adds a second one if the deprecated
  // switch was given.
  qWarning() << "showPythonInteractor method is deprecated, please use showPythonConsole instead";
  return this->showPythonConsole();
}

//-----------------------------------------------------------------------------
bool qOrvexCommandOptions::enableQtTesting() const
{
  return false;
}

//-----------------------------------------------------------------------------
bool qOrvexCommandOptions::exitAfterStartup() const
{
  return isGiven(this->parsedArgs(), "exit-after-startup");
}

#include "moc_qOrvexCommandOptions.cpp"
