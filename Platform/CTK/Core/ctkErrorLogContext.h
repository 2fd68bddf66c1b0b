#ifndef ctkErrorLogContext_h
#define ctkErrorLogContext_h

#include <QMetaType>
#include <QString>

/// Where an error-log message comes from, when the producer knows it.
struct ctkErrorLogContext
{
  ctkErrorLogContext() = default;
  explicit ctkErrorLogContext(const QString& message)
    : Message(message)
  {
  }
  QString Category;
  QString File;
  QString Function;
  int Line = -1;
  QString Message;
};

Q_DECLARE_METATYPE(ctkErrorLogContext)

#endif
