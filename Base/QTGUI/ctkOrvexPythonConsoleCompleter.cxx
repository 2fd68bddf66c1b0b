/*
 * Silences the Qt message handler of the application's error log while the base completer
 * evaluates a completion. Both overrides follow the same order: block the handler's signals, call
 * the superclass, then put back the state found at the start. Without an application, error log or
 * handler, completion still runs, just with nothing muted.
 */
#include "ctkOrvexPythonConsoleCompleter.h"

#include "qOrvexCoreApplication.h"

#include "ctkErrorLogAbstractMessageHandler.h"
#include "ctkErrorLogAbstractModel.h"
#include "ctkErrorLogQtMessageHandler.h"

//-----------------------------------------------------------------------------
ctkOrvexPythonConsoleCompleter::ctkOrvexPythonConsoleCompleter(
  ctkAbstractPythonManager& pythonManager)
  : Superclass(pythonManager)
{
}

//-----------------------------------------------------------------------------
ctkOrvexPythonConsoleCompleter::~ctkOrvexPythonConsoleCompleter() = default;

//-----------------------------------------------------------------------------
void ctkOrvexPythonConsoleCompleter::setApplication(qOrvexCoreApplication* application)
{
  // Null is accepted, since setLoggingEnabled() tests the pointer before using it.
  this->Application = application;
}

//-----------------------------------------------------------------------------
qOrvexCoreApplication* ctkOrvexPythonConsoleCompleter::application() const
{
  return this->Application;
}

//-----------------------------------------------------------------------------
bool ctkOrvexPythonConsoleCompleter::setLoggingEnabled(bool enable)
{
  ctkErrorLogAbstractModel* errorLog =
    this->Application ? this->Application->errorLogModel() : nullptr;
  ctkErrorLogAbstractMessageHandler* handler =
    errorLog ? errorLog->msgHandler(ctkErrorLogQtMessageHandler::HandlerName) : nullptr;
  if (!handler)
  {
    // The caller's later restoring call then passes false, which has no effect as long as there is
    // still no handler.
    return false;
  }
  // blockSignals() returns the previous blocked state, so its negation tells whether logging was
  // on. If signals were already blocked, the result is false and restoring with it leaves them
  // blocked.
  const bool wasBlocked = handler->blockSignals(!enable);
  return !wasBlocked;
}

//-----------------------------------------------------------------------------
void ctkOrvexPythonConsoleCompleter::updateCompletionModel(const QString& completion)
{
  const bool wasEnabled = this->setLoggingEnabled(false);
  this->Superclass::updateCompletionModel(completion);
  this->setLoggingEnabled(wasEnabled);
}

//-----------------------------------------------------------------------------
int ctkOrvexPythonConsoleCompleter::cursorOffset(const QString& completion)
{
  const bool wasEnabled = this->setLoggingEnabled(false);
  // The result is kept in a local so that logging can be restored before returning.
  const int offset = this->Superclass::cursorOffset(completion);
  this->setLoggingEnabled(wasEnabled);
  return offset;
}

#include "moc_ctkOrvexPythonConsoleCompleter.cpp"
