#ifndef ctkITKErrorLogMessageHandler_h
#define ctkITKErrorLogMessageHandler_h

#include "CTKCoreITKExport.h"
#include "ctkErrorLogAbstractMessageHandler.h"

class ctkITKErrorLogMessageHandlerPrivate;

/// Captures ITK's output window text (origin "ITK": text Info, warnings
/// Warning, errors Error, debug Debug); the previous output window is
/// restored when disabled.
class CTKCOREITK_EXPORT ctkITKErrorLogMessageHandler : public ctkErrorLogAbstractMessageHandler
{
  Q_OBJECT
public:
  explicit ctkITKErrorLogMessageHandler(QObject* parent = nullptr);
  ~ctkITKErrorLogMessageHandler() override;

  static QString HandlerName;
  QString handlerName() const override;

protected:
  bool setEnabledInternal(bool value) override;

  QScopedPointer<ctkITKErrorLogMessageHandlerPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkITKErrorLogMessageHandler);
  Q_DISABLE_COPY(ctkITKErrorLogMessageHandler);
};

#endif
