#ifndef ctkErrorLogLevel_h
#define ctkErrorLogLevel_h

#include "CTKCoreExport.h"

#include <QObject>

// X11 headers define None and Status as macros: None is dropped, Status is
// set aside for the enumeration and restored after it.
#ifdef None
#undef None
#endif
#pragma push_macro("Status")
#undef Status

/// Levels of error-log entries, from least to most severe.
class CTKCORE_EXPORT ctkErrorLogLevel : public QObject
{
  Q_OBJECT
public:
  enum LogLevel
  {
    None = 0x0,
    Unknown = 0x1,
    Status = 0x2,
    Trace = 0x4,
    Debug = 0x8,
    Info = 0x10,
    Warning = 0x20,
    Error = 0x40,
    Critical = 0x80,
    Fatal = 0x100
  };
  Q_ENUM(LogLevel)
  Q_DECLARE_FLAGS(LogLevels, LogLevel)
  Q_FLAG(LogLevels)

  explicit ctkErrorLogLevel(QObject* parent = nullptr);
  ~ctkErrorLogLevel() override;

  /// "None", "Unknown", ..., "Fatal".
  static QString logLevelAsString(LogLevel logLevel);
  /// The level of that exact name, else static_cast<LogLevel>(-1).
  static LogLevel logLevelFromString(const QString& text);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ctkErrorLogLevel::LogLevels)
Q_DECLARE_METATYPE(ctkErrorLogLevel::LogLevel)

#pragma pop_macro("Status")

#endif
