/*
 * Converts log levels to and from their enumerator names using the meta-object data that Q_ENUM
 * generates. A static object registers the level and context types with Qt during static
 * initialisation, ahead of queued connections made once the program runs.
 */
#include "ctkErrorLogLevel.h"
#include "ctkErrorLogContext.h"

#include <QMetaEnum>

namespace
{
/// Queued connections and slot signatures name these types.
struct MetaTypeRegistration
{
  MetaTypeRegistration()
  {
    qRegisterMetaType<ctkErrorLogLevel::LogLevel>("ctkErrorLogLevel::LogLevel");
    qRegisterMetaType<ctkErrorLogContext>("ctkErrorLogContext");
  }
} registration;
} // namespace

ctkErrorLogLevel::ctkErrorLogLevel(QObject* parent)
  : QObject(parent)
{
}

ctkErrorLogLevel::~ctkErrorLogLevel() = default;

QString ctkErrorLogLevel::logLevelAsString(LogLevel logLevel)
{
  const QMetaEnum levels = QMetaEnum::fromType<LogLevel>();
  // valueToKey() gives null for a value that is no single enumerator, such as Error | Debug =
  // 0x48, and the result is then a null string.
  return QString::fromLatin1(levels.valueToKey(logLevel));
}

ctkErrorLogLevel::LogLevel ctkErrorLogLevel::logLevelFromString(const QString& text)
{
  const QMetaEnum levels = QMetaEnum::fromType<LogLevel>();
  bool ok = false;
  const int value = levels.keyToValue(text.toLatin1().constData(), &ok);
  // None (0) and Unknown (1) are real levels, so a failed lookup needs a value outside the
  // enumeration.
  return ok ? static_cast<LogLevel>(value) : static_cast<LogLevel>(-1);
}

#include "moc_ctkErrorLogLevel.cpp"
