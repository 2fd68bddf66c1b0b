#include "ctkErrorLogQtMessageHandler.h"

#include <QDebug>
#include <QReadWriteLock>

#include <atomic>

QString ctkErrorLogQtMessageHandler::HandlerName = "Qt";

namespace
{
std::atomic<ctkErrorLogQtMessageHandler*> ActiveHandler{ nullptr };
QtMessageHandler PreviousHandler = nullptr;
thread_local bool InHandler = false;
// Held for reading while a message is handled, so that a handler is never
// removed (and deleted) in the middle of a message of another thread.
QReadWriteLock HandlerLock(QReadWriteLock::Recursive);

ctkErrorLogLevel::LogLevel levelOf(QtMsgType type)
{
  switch (type)
  {
    case QtDebugMsg:
      return ctkErrorLogLevel::Debug;
    case QtInfoMsg:
      return ctkErrorLogLevel::Info;
    case QtWarningMsg:
      return ctkErrorLogLevel::Warning;
    case QtCriticalMsg:
      return ctkErrorLogLevel::Critical;
    case QtFatalMsg:
      return ctkErrorLogLevel::Fatal;
  }
  return ctkErrorLogLevel::Unknown;
}

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
  QReadLocker locker(&HandlerLock);
  ctkErrorLogQtMessageHandler* handler = ActiveHandler.load();
  // A message produced while logging one (for example by a queued call
  // failing) goes to the previous handler instead of looping.
  if (!handler || InHandler)
  {
    if (PreviousHandler)
    {
      PreviousHandler(type, context, text);
    }
    return;
  }
  InHandler = true;
  ctkErrorLogContext logContext(text);
  logContext.Category = QString::fromLatin1(context.category);
  logContext.File = QString::fromLocal8Bit(context.file);
  logContext.Function = QString::fromLatin1(context.function);
  logContext.Line = context.file ? context.line : -1;
  handler->handleMessage(levelOf(type), ctkErrorLogQtMessageHandler::HandlerName, logContext, text);
  InHandler = false;
}
} // namespace

ctkErrorLogQtMessageHandler::ctkErrorLogQtMessageHandler(QObject* parent)
  : ctkErrorLogAbstractMessageHandler(parent)
{
}

ctkErrorLogQtMessageHandler::~ctkErrorLogQtMessageHandler()
{
  this->setEnabled(false);
}

QString ctkErrorLogQtMessageHandler::handlerName() const
{
  return HandlerName;
}

bool ctkErrorLogQtMessageHandler::setEnabledInternal(bool value)
{
  {
    QWriteLocker locker(&HandlerLock);
    if (!value)
    {
      if (ActiveHandler.load() == this)
      {
        qInstallMessageHandler(PreviousHandler);
        PreviousHandler = nullptr;
        ActiveHandler.store(nullptr);
      }
      return true;
    }
    ctkErrorLogQtMessageHandler* expected = nullptr;
    if (ActiveHandler.compare_exchange_strong(expected, this))
    {
      PreviousHandler = qInstallMessageHandler(messageHandler);
      return true;
    }
  }
  // Outside the lock: this message itself goes through the active handler.
  qWarning() << Q_FUNC_INFO << "failed: another handler already captures Qt messages";
  return false;
}

#include "moc_ctkErrorLogQtMessageHandler.cpp"
