/*
 * Runs the application's Python start-up script when the interpreter is initialized, and offers an
 * event broker callback that ignores its arguments.
 */
#include "qOrvexPythonManager.h"

#include "qOrvexApplication.h"

//-----------------------------------------------------------------------------
qOrvexPythonManager::qOrvexPythonManager(QObject* parent)
  : Superclass(parent)
{
}

//-----------------------------------------------------------------------------
qOrvexPythonManager::~qOrvexPythonManager() = default;

//-----------------------------------------------------------------------------
void qOrvexPythonManager::eventBrokerScriptHandler(const char* script, void* callData)
{
  Q_UNUSED(script);
  Q_UNUSED(callData);
}

//-----------------------------------------------------------------------------
void qOrvexPythonManager::executeInitializationScripts()
{
  // Only the application's own start-up script: the CTK list of scripts is not run.
  qOrvexApplication* app = qOrvexApplication::application();
  // The path is built from the application's home folder, so without an application object there
  // is no script to find and the method returns quietly.
  if (!app)
  {
    return;
  }
  this->executeFile(app->orvexHome() + "/bin/Python/orvex/orvexqt.py");
}

#include "moc_qOrvexPythonManager.cpp"
