#ifndef ctkErrorLogQtMessageHandler_h
#define ctkErrorLogQtMessageHandler_h

#include "ctkErrorLogAbstractMessageHandler.h"

class ctkErrorLogQtMessageHandlerPrivate;

/// Captures qDebug(), qInfo(), qWarning(), qCritical() and qFatal() messages
/// (origin "Qt") through the Qt message handler; the previous Qt handler is
/// restored when disabled.
class CTKCORE_EXPORT ctkErrorLogQtMessageHandler : public ctkErrorLogAbstractMessageHandler
{
  Q_OBJECT
public:
  explicit ctkErrorLogQtMessageHandler(QObject* parent = nullptr);
  ~ctkErrorLogQtMessageHandler() override;

  static QString HandlerName;
  QString handlerName() const override;

protected:
  bool setEnabledInternal(bool value) override;

private:
  Q_DISABLE_COPY(ctkErrorLogQtMessageHandler);
};

#endif
