/*
 * Holds the on/off state and the display name for concrete handlers and turns what they capture
 * into a signal. setEnabled() leaves the hook itself to the subclass's setEnabledInternal().
 * handleMessage() stamps time and thread when it is called, so a message is attributed to the
 * thread making the call, not to the one that first wrote the text.
 */
#include "ctkErrorLogAbstractMessageHandler.h"

#include <QDateTime>
#include <QThread>

class ctkErrorLogAbstractMessageHandlerPrivate
{
public:
  QString PrettyName;
  bool Enabled = false;
};

ctkErrorLogAbstractMessageHandler::ctkErrorLogAbstractMessageHandler(QObject* parent)
  : QObject(parent)
  , d_ptr(new ctkErrorLogAbstractMessageHandlerPrivate)
{
}

ctkErrorLogAbstractMessageHandler::~ctkErrorLogAbstractMessageHandler() = default;

QString ctkErrorLogAbstractMessageHandler::handlerPrettyName() const
{
  Q_D(const ctkErrorLogAbstractMessageHandler);
  return d->PrettyName.isEmpty() ? this->handlerName() : d->PrettyName;
}

void ctkErrorLogAbstractMessageHandler::setHandlerPrettyName(const QString& name)
{
  Q_D(ctkErrorLogAbstractMessageHandler);
  d->PrettyName = name;
}

bool ctkErrorLogAbstractMessageHandler::enabled() const
{
  Q_D(const ctkErrorLogAbstractMessageHandler);
  return d->Enabled;
}

void ctkErrorLogAbstractMessageHandler::setEnabled(bool value)
{
  Q_D(ctkErrorLogAbstractMessageHandler);
  // Repeating the current value never reaches the subclass, so a hook is not installed twice in a
  // row.
  if (value == d->Enabled)
  {
    return;
  }
  // A failed install keeps the old state, so a later setEnabled(true) tries again.
  if (this->setEnabledInternal(value))
  {
    d->Enabled = value;
  }
}

void ctkErrorLogAbstractMessageHandler::handleMessage(ctkErrorLogLevel::LogLevel logLevel,
                                                      const QString& origin,
                                                      const ctkErrorLogContext& context,
                                                      const QString& text)
{
  emit messageHandled(QDateTime::currentDateTime(), currentThreadId(), logLevel, origin, context,
                      text);
}

QString ctkErrorLogAbstractMessageHandler::currentThreadId()
{
  return QString("0x%1").arg(reinterpret_cast<quintptr>(QThread::currentThreadId()), 0, 16);
}

#include "moc_ctkErrorLogAbstractMessageHandler.cpp"
