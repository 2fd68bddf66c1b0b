#ifndef ctkErrorLogAbstractModel_h
#define ctkErrorLogAbstractModel_h

#include "CTKCoreExport.h"
#include "ctkErrorLogContext.h"
#include "ctkErrorLogLevel.h"
#include "ctkErrorLogTerminalOutput.h"

#include <QSortFilterProxyModel>

class QDateTime;
class ctkErrorLogAbstractMessageHandler;
class ctkErrorLogAbstractModelPrivate;

/// The application's error log: message handlers feed it from any thread;
/// it copies every message to the terminal (through its own duplicates of the
/// original standard output and error) and to the log file at once, then adds
/// the entry (columns Time, Thread, Level, Origin, Description) and emits
/// entryAdded() on its own thread. Rows can be filtered by level.
class CTKCORE_EXPORT ctkErrorLogAbstractModel : public QSortFilterProxyModel
{
  Q_OBJECT
  Q_PROPERTY(bool logEntryGrouping READ logEntryGrouping WRITE setLogEntryGrouping)
  Q_PROPERTY(bool fileLoggingEnabled READ fileLoggingEnabled WRITE setFileLoggingEnabled)
  Q_PROPERTY(QString filePath READ filePath WRITE setFilePath)
  Q_PROPERTY(int numberOfFilesToKeep READ numberOfFilesToKeep WRITE setNumberOfFilesToKeep)
public:
  enum ColumnsIds
  {
    TimeColumn = 0,
    ThreadIdColumn,
    LogLevelColumn,
    OriginColumn,
    DescriptionColumn
  };

  ~ctkErrorLogAbstractModel() override;

  /// Takes ownership of \a handler and logs what it reports; a second handler
  /// of the same name is refused (and stays the caller's).
  bool registerMsgHandler(ctkErrorLogAbstractMessageHandler* handler);
  QStringList msgHandlerNames() const;
  ctkErrorLogAbstractMessageHandler* msgHandler(const QString& handlerName) const;
  bool msgHandlerEnabled(const QString& handlerName) const;
  void setMsgHandlerEnabled(const QString& handlerName, bool enabled);
  void setAllMsgHandlerEnabled(bool enabled);
  void enableAllMsgHandler();
  void disableAllMsgHandler();

  /// Terminal streams messages are copied to: warnings and worse go to
  /// standard error, the rest to standard output. Default: none.
  ctkErrorLogTerminalOutput::TerminalOutputs terminalOutputs() const;
  void setTerminalOutputs(const ctkErrorLogTerminalOutput::TerminalOutputs& outputs);

  /// When on, a message of the same level, origin and thread as the previous
  /// one and within a second of it extends that entry. Default: off.
  bool logEntryGrouping() const;
  void setLogEntryGrouping(bool value);

  /// With file logging on and a path set, every message is appended to the
  /// file as "[LEVEL][ORIGIN] dd.MM.yyyy hh:mm:ss [FUNCTION (FILE:LINE)] - TEXT".
  bool fileLoggingEnabled() const;
  void setFileLoggingEnabled(bool value);
  QString filePath() const;
  void setFilePath(const QString& filePath);

  /// How many log files the application keeps (default 10); only stored here.
  int numberOfFilesToKeep() const;
  void setNumberOfFilesToKeep(int value);

  /// Entries shown (after the level filter).
  int logEntryCount() const;
  QVariant logEntryData(int row, int column = DescriptionColumn, int role = Qt::DisplayRole) const;

  /// Shows only entries of \a logLevels; \a disableFilter shows every entry.
  void filterEntry(const ctkErrorLogLevel::LogLevels& logLevels, bool disableFilter = false);
  ctkErrorLogLevel::LogLevels logLevelFilter() const;

public Q_SLOTS:
  /// Logs one message; may be called from any thread.
  void addEntry(const QDateTime& currentDateTime, const QString& threadId,
                ctkErrorLogLevel::LogLevel logLevel, const QString& origin,
                const ctkErrorLogContext& context, const QString& text);
  void clear();

Q_SIGNALS:
  void entryAdded(ctkErrorLogLevel::LogLevel logLevel);
  void entryAdded(const QDateTime& currentDateTime, const QString& threadId,
                  ctkErrorLogLevel::LogLevel logLevel, const QString& origin,
                  const ctkErrorLogContext& context, const QString& text);

protected:
  explicit ctkErrorLogAbstractModel(QObject* parent = nullptr);

  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  QScopedPointer<ctkErrorLogAbstractModelPrivate> d_ptr;

private:
  void addModelEntry(const QDateTime& currentDateTime, const QString& threadId,
                     ctkErrorLogLevel::LogLevel logLevel, const QString& origin,
                     const ctkErrorLogContext& context, const QString& text);

  Q_DECLARE_PRIVATE(ctkErrorLogAbstractModel);
  Q_DISABLE_COPY(ctkErrorLogAbstractModel);
};

#endif
