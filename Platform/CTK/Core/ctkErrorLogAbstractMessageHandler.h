#ifndef ctkErrorLogAbstractMessageHandler_h
#define ctkErrorLogAbstractMessageHandler_h

#include "CTKCoreExport.h"
#include "ctkErrorLogContext.h"
#include "ctkErrorLogLevel.h"

#include <QObject>

class QDateTime;
class ctkErrorLogAbstractMessageHandlerPrivate;

/// Captures the messages of one source (Qt, standard streams, file
/// descriptors, ITK, VTK) while enabled and reports each through
/// messageHandled(), on the thread that produced it. Blocking the handler's
/// signals drops its messages. Disabling restores the source's previous hook.
class CTKCORE_EXPORT ctkErrorLogAbstractMessageHandler : public QObject
{
  Q_OBJECT
public:
  explicit ctkErrorLogAbstractMessageHandler(QObject* parent = nullptr);
  ~ctkErrorLogAbstractMessageHandler() override;

  virtual QString handlerName() const = 0;
  /// A name for people; the handler name unless set.
  QString handlerPrettyName() const;
  void setHandlerPrettyName(const QString& name);

  bool enabled() const;
  void setEnabled(bool value);

  /// Reports one message (from any thread) with the current time and thread.
  void handleMessage(ctkErrorLogLevel::LogLevel logLevel, const QString& origin,
                     const ctkErrorLogContext& context, const QString& text);

  /// The id of the calling thread as the log shows it.
  static QString currentThreadId();

Q_SIGNALS:
  void messageHandled(const QDateTime& currentDateTime, const QString& threadId,
                      ctkErrorLogLevel::LogLevel logLevel, const QString& origin,
                      const ctkErrorLogContext& context, const QString& text);

protected:
  /// Installs (true) or removes (false) the handler's hook; false when the
  /// hook could not be installed.
  virtual bool setEnabledInternal(bool value) = 0;

  QScopedPointer<ctkErrorLogAbstractMessageHandlerPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkErrorLogAbstractMessageHandler);
  Q_DISABLE_COPY(ctkErrorLogAbstractMessageHandler);
};

#endif
