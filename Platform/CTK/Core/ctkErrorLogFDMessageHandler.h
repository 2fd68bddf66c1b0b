#ifndef ctkErrorLogFDMessageHandler_h
#define ctkErrorLogFDMessageHandler_h

#include "ctkErrorLogAbstractMessageHandler.h"

class ctkErrorLogFDMessageHandlerPrivate;

/// Captures what the process writes to file descriptors 1 (Info) and 2
/// (Error), for example with printf() or by a library, one message per line,
/// origin "FD". While enabled both descriptors lead into pipes read by a
/// thread each; disabling puts the original descriptors back.
class CTKCORE_EXPORT ctkErrorLogFDMessageHandler : public ctkErrorLogAbstractMessageHandler
{
  Q_OBJECT
public:
  explicit ctkErrorLogFDMessageHandler(QObject* parent = nullptr);
  ~ctkErrorLogFDMessageHandler() override;

  static QString HandlerName;
  QString handlerName() const override;

protected:
  bool setEnabledInternal(bool value) override;

  QScopedPointer<ctkErrorLogFDMessageHandlerPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkErrorLogFDMessageHandler);
  Q_DISABLE_COPY(ctkErrorLogFDMessageHandler);
};

#endif
