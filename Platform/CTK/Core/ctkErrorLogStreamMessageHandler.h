#ifndef ctkErrorLogStreamMessageHandler_h
#define ctkErrorLogStreamMessageHandler_h

#include "ctkErrorLogAbstractMessageHandler.h"

class ctkErrorLogStreamMessageHandlerPrivate;

/// Captures what is written to std::cout (Info) and std::cerr (Error), one
/// message per line, origin "Stream"; the streams' buffers are restored when
/// disabled.
class CTKCORE_EXPORT ctkErrorLogStreamMessageHandler : public ctkErrorLogAbstractMessageHandler
{
  Q_OBJECT
public:
  explicit ctkErrorLogStreamMessageHandler(QObject* parent = nullptr);
  ~ctkErrorLogStreamMessageHandler() override;

  static QString HandlerName;
  QString handlerName() const override;

protected:
  bool setEnabledInternal(bool value) override;

  QScopedPointer<ctkErrorLogStreamMessageHandlerPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkErrorLogStreamMessageHandler);
  Q_DISABLE_COPY(ctkErrorLogStreamMessageHandler);
};

#endif
