#ifndef ctkVTKErrorLogMessageHandler_h
#define ctkVTKErrorLogMessageHandler_h

#include "CTKVTKCoreExport.h"
#include "ctkErrorLogAbstractMessageHandler.h"

class ctkVTKErrorLogMessageHandlerPrivate;

/// Captures VTK's output window text (origin "VTK": text Info, warnings
/// Warning, errors Error, debug Debug); the previous output window is
/// restored when disabled.
class CTKVTKCORE_EXPORT ctkVTKErrorLogMessageHandler : public ctkErrorLogAbstractMessageHandler
{
  Q_OBJECT
public:
  explicit ctkVTKErrorLogMessageHandler(QObject* parent = nullptr);
  ~ctkVTKErrorLogMessageHandler() override;

  static QString HandlerName;
  QString handlerName() const override;

protected:
  bool setEnabledInternal(bool value) override;

  QScopedPointer<ctkVTKErrorLogMessageHandlerPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkVTKErrorLogMessageHandler);
  Q_DISABLE_COPY(ctkVTKErrorLogMessageHandler);
};

#endif
