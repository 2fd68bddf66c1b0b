/*
 * Takes messages from registered handlers and delivers each in two stages. addEntry() runs on the
 * producing thread and writes terminal and file under the mutex; addModelEntry() then runs on the
 * model's thread, directly or through its event queue, and stores the row. Rows live in a private
 * QStandardItemModel that this proxy filters by level, so rows seen from outside are filtered
 * rows. State used by the first stage needs the mutex, while grouping and filter state is left to
 * the model's thread.
 */
#include "ctkErrorLogAbstractModel.h"
#include "ctkErrorLogAbstractMessageHandler.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QStandardItemModel>
#include <QThread>

#include <unistd.h>

namespace
{
const ctkErrorLogLevel::LogLevels AllLevels =
  ctkErrorLogLevel::Unknown | ctkErrorLogLevel::Status | ctkErrorLogLevel::Trace |
  ctkErrorLogLevel::Debug | ctkErrorLogLevel::Info | ctkErrorLogLevel::Warning |
  ctkErrorLogLevel::Error | ctkErrorLogLevel::Critical | ctkErrorLogLevel::Fatal;

/// Messages closer than this to the previous one may extend its entry.
const qint64 GroupingIntervalMs = 1000;
} // namespace

class ctkErrorLogAbstractModelPrivate
{
public:
  QString fileLine(const QDateTime& dateTime, ctkErrorLogLevel::LogLevel level,
                   const QString& origin, const ctkErrorLogContext& context,
                   const QString& text) const
  {
    // One arg() call fills all three places, so a "%3" inside the origin stays plain text instead
    // of being replaced by the date.
    QString line = QString("[%1][%2] %3 ")
                     .arg(ctkErrorLogLevel::logLevelAsString(level).toUpper(), origin,
                          dateTime.toString("dd.MM.yyyy hh:mm:ss"));
    if (!context.Function.isEmpty() || !context.File.isEmpty())
    {
      line += QString("[%1 (%2:%3)] ").arg(context.Function, context.File).arg(context.Line);
    }
    return line + "- " + text;
  }

  QStandardItemModel StandardItemModel;
  // Keyed by handlerName(). The map does not own the handlers; they are QObject children of the
  // model.
  QMap<QString, ctkErrorLogAbstractMessageHandler*> Handlers;

  // Read and written from any thread, under the mutex.
  mutable QMutex Mutex;
  ctkErrorLogTerminalOutput StandardOutput;
  ctkErrorLogTerminalOutput StandardError;
  ctkErrorLogTerminalOutput::TerminalOutputs TerminalOutputs = ctkErrorLogTerminalOutput::None;
  bool FileLoggingEnabled = false;
  QString FilePath;
  // Stays open between messages. addEntry() opens it on demand, and setFilePath() closes it to
  // force a reopen.
  QFile File;

  // Model thread only.
  bool LogEntryGrouping = false;
  int NumberOfFilesToKeep = 10;
  ctkErrorLogLevel::LogLevels Filter = AllLevels;
  // This and the fields below describe the latest message, even one that only extended an entry,
  // and decide whether the next one may join it.
  bool HasLastEntry = false;
  QDateTime LastDateTime;
  QString LastThreadId;
  ctkErrorLogLevel::LogLevel LastLevel = ctkErrorLogLevel::None;
  QString LastOrigin;
};

ctkErrorLogAbstractModel::ctkErrorLogAbstractModel(QObject* parent)
  : QSortFilterProxyModel(parent)
  , d_ptr(new ctkErrorLogAbstractModelPrivate)
{
  Q_D(ctkErrorLogAbstractModel);
  // Copies for the terminal, taken before any handler captures the descriptors.
  d->StandardOutput.setFileDescriptor(STDOUT_FILENO);
  d->StandardError.setFileDescriptor(STDERR_FILENO);
  d->StandardItemModel.setHorizontalHeaderLabels(
    { tr("Time"), tr("Thread"), tr("Level"), tr("Origin"), tr("Description") });
  this->setSourceModel(&d->StandardItemModel);
}

ctkErrorLogAbstractModel::~ctkErrorLogAbstractModel()
{
  Q_D(ctkErrorLogAbstractModel);
  // Handlers are deleted later, with the Qt children: silence them while the
  // model still exists. Disabling drains what a captured descriptor still holds, so the
  // model must still be listening then: a program's last lines would be lost otherwise.
  for (ctkErrorLogAbstractMessageHandler* handler : qAsConst(d->Handlers))
  {
    // Lines drained on another thread still reach terminal and file here, but their queued row
    // insertions are discarded with the model.
    handler->setEnabled(false);
    handler->disconnect(this);
  }
  // The source model dies with d_ptr, before the proxy base class does, so the base has to let go
  // of it first.
  this->setSourceModel(nullptr);
}

bool ctkErrorLogAbstractModel::registerMsgHandler(ctkErrorLogAbstractMessageHandler* handler)
{
  Q_D(ctkErrorLogAbstractModel);
  if (!handler)
  {
    qWarning() << Q_FUNC_INFO << "failed: no handler";
    return false;
  }
  if (d->Handlers.contains(handler->handlerName()))
  {
    qWarning() << Q_FUNC_INFO << "failed: a handler named" << handler->handlerName()
               << "is already registered";
    return false;
  }
  // Qt allows a parent only within the same thread, so the handler must live in the model's
  // thread.
  handler->setParent(this);
  d->Handlers.insert(handler->handlerName(), handler);
  // Direct: terminal and file get the message at once, on the producing thread.
  connect(handler, &ctkErrorLogAbstractMessageHandler::messageHandled, this,
          &ctkErrorLogAbstractModel::addEntry, Qt::DirectConnection);
  return true;
}

QStringList ctkErrorLogAbstractModel::msgHandlerNames() const
{
  Q_D(const ctkErrorLogAbstractModel);
  return d->Handlers.keys();
}

ctkErrorLogAbstractMessageHandler* ctkErrorLogAbstractModel::msgHandler(
  const QString& handlerName) const
{
  Q_D(const ctkErrorLogAbstractModel);
  return d->Handlers.value(handlerName);
}

bool ctkErrorLogAbstractModel::msgHandlerEnabled(const QString& handlerName) const
{
  ctkErrorLogAbstractMessageHandler* handler = this->msgHandler(handlerName);
  // An unknown name counts as disabled.
  return handler && handler->enabled();
}

void ctkErrorLogAbstractModel::setMsgHandlerEnabled(const QString& handlerName, bool enabled)
{
  ctkErrorLogAbstractMessageHandler* handler = this->msgHandler(handlerName);
  if (!handler)
  {
    qWarning() << Q_FUNC_INFO << "failed: no handler named" << handlerName;
    return;
  }
  handler->setEnabled(enabled);
}

void ctkErrorLogAbstractModel::setAllMsgHandlerEnabled(bool enabled)
{
  Q_D(ctkErrorLogAbstractModel);
  for (ctkErrorLogAbstractMessageHandler* handler : qAsConst(d->Handlers))
  {
    handler->setEnabled(enabled);
  }
}

void ctkErrorLogAbstractModel::enableAllMsgHandler()
{
  this->setAllMsgHandlerEnabled(true);
}

void ctkErrorLogAbstractModel::disableAllMsgHandler()
{
  this->setAllMsgHandlerEnabled(false);
}

ctkErrorLogTerminalOutput::TerminalOutputs ctkErrorLogAbstractModel::terminalOutputs() const
{
  Q_D(const ctkErrorLogAbstractModel);
  QMutexLocker locker(&d->Mutex);
  return d->TerminalOutputs;
}

void ctkErrorLogAbstractModel::setTerminalOutputs(
  const ctkErrorLogTerminalOutput::TerminalOutputs& outputs)
{
  Q_D(ctkErrorLogAbstractModel);
  QMutexLocker locker(&d->Mutex);
  d->TerminalOutputs = outputs;
}

bool ctkErrorLogAbstractModel::logEntryGrouping() const
{
  Q_D(const ctkErrorLogAbstractModel);
  return d->LogEntryGrouping;
}

void ctkErrorLogAbstractModel::setLogEntryGrouping(bool value)
{
  Q_D(ctkErrorLogAbstractModel);
  d->LogEntryGrouping = value;
}

bool ctkErrorLogAbstractModel::fileLoggingEnabled() const
{
  Q_D(const ctkErrorLogAbstractModel);
  QMutexLocker locker(&d->Mutex);
  return d->FileLoggingEnabled;
}

void ctkErrorLogAbstractModel::setFileLoggingEnabled(bool value)
{
  Q_D(ctkErrorLogAbstractModel);
  QMutexLocker locker(&d->Mutex);
  // Switching off leaves an open file open, so switching on again continues in it. Switching on
  // after a failed open makes the next message try again.
  d->FileLoggingEnabled = value;
}

QString ctkErrorLogAbstractModel::filePath() const
{
  Q_D(const ctkErrorLogAbstractModel);
  QMutexLocker locker(&d->Mutex);
  return d->FilePath;
}

void ctkErrorLogAbstractModel::setFilePath(const QString& filePath)
{
  Q_D(ctkErrorLogAbstractModel);
  QMutexLocker locker(&d->Mutex);
  if (filePath == d->FilePath)
  {
    return;
  }
  d->FilePath = filePath;
  // Closing is all that is needed: the next message finds the file closed and opens it under the
  // new path. For an unchanged path the early return keeps the file open.
  d->File.close();
}

int ctkErrorLogAbstractModel::numberOfFilesToKeep() const
{
  Q_D(const ctkErrorLogAbstractModel);
  return d->NumberOfFilesToKeep;
}

void ctkErrorLogAbstractModel::setNumberOfFilesToKeep(int value)
{
  Q_D(ctkErrorLogAbstractModel);
  d->NumberOfFilesToKeep = value;
}

int ctkErrorLogAbstractModel::logEntryCount() const
{
  return this->rowCount();
}

QVariant ctkErrorLogAbstractModel::logEntryData(int row, int column, int role) const
{
  // Row numbers count visible rows: with a filter set, row 0 is the first entry that passes it.
  if (row < 0 || row >= this->rowCount() || column < 0 || column >= this->columnCount())
  {
    return QVariant();
  }
  return this->data(this->index(row, column), role);
}

void ctkErrorLogAbstractModel::filterEntry(const ctkErrorLogLevel::LogLevels& logLevels,
                                           bool disableFilter)
{
  Q_D(ctkErrorLogAbstractModel);
  d->Filter = disableFilter ? AllLevels : logLevels;
  this->invalidateFilter();
}

ctkErrorLogLevel::LogLevels ctkErrorLogAbstractModel::logLevelFilter() const
{
  Q_D(const ctkErrorLogAbstractModel);
  return d->Filter;
}

bool ctkErrorLogAbstractModel::filterAcceptsRow(int sourceRow,
                                                const QModelIndex& sourceParent) const
{
  Q_D(const ctkErrorLogAbstractModel);
  // Reads the number that addModelEntry() stores under Qt::UserRole; the displayed level text
  // plays no part in filtering.
  const QModelIndex level = d->StandardItemModel.index(sourceRow, LogLevelColumn, sourceParent);
  return d->Filter.testFlag(
    static_cast<ctkErrorLogLevel::LogLevel>(level.data(Qt::UserRole).toInt()));
}

void ctkErrorLogAbstractModel::addEntry(const QDateTime& currentDateTime, const QString& threadId,
                                        ctkErrorLogLevel::LogLevel logLevel, const QString& origin,
                                        const ctkErrorLogContext& context, const QString& text)
{
  Q_D(ctkErrorLogAbstractModel);
  {
    // One lock spans terminal and file, so messages from several threads stay whole and come in
    // the same order in both. It must end before addModelEntry(): slots on entryAdded() may call
    // locked accessors such as filePath(), and QMutex is not recursive, so they would deadlock.
    QMutexLocker locker(&d->Mutex);
    const QString line = text.endsWith('\n') ? text : text + '\n';
    // Relies on the level values growing with severity.
    if (logLevel >= ctkErrorLogLevel::Warning)
    {
      // There is no fallback to the other stream: with only StandardOutput selected, a warning is
      // not printed at all.
      if (d->TerminalOutputs.testFlag(ctkErrorLogTerminalOutput::StandardError))
      {
        d->StandardError.output(line);
      }
    }
    else if (d->TerminalOutputs.testFlag(ctkErrorLogTerminalOutput::StandardOutput))
    {
      d->StandardOutput.output(line);
    }
    if (d->FileLoggingEnabled && !d->FilePath.isEmpty())
    {
      if (!d->File.isOpen())
      {
        d->File.setFileName(d->FilePath);
        if (!d->File.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        {
          // Reported on the terminal only: a warning would come back here.
          d->StandardError.output(
            QString("ctkErrorLogAbstractModel: cannot write log file %1\n").arg(d->FilePath));
          // Switching off after one failure keeps the complaint from being repeated for each later
          // message.
          d->FileLoggingEnabled = false;
        }
      }
      if (d->File.isOpen())
      {
        d->File.write(d->fileLine(currentDateTime, logLevel, origin, context, text).toUtf8() +
                      '\n');
        // Hands the line to the operating system at once, so it is not lost in the program's
        // buffer if the program crashes.
        d->File.flush();
      }
    }
  }
  // Rows may change only on the model's thread. For other threads the lambda copies the arguments,
  // since the references would be gone by the time it runs. Rows therefore follow the order of
  // arrival here, not of time: a message from the model's own thread can get its row before an
  // older one still in the queue.
  if (QThread::currentThread() == this->thread())
  {
    this->addModelEntry(currentDateTime, threadId, logLevel, origin, context, text);
  }
  else
  {
    QMetaObject::invokeMethod(
      this,
      [=] { this->addModelEntry(currentDateTime, threadId, logLevel, origin, context, text); },
      Qt::QueuedConnection);
  }
}

void ctkErrorLogAbstractModel::addModelEntry(const QDateTime& currentDateTime,
                                             const QString& threadId,
                                             ctkErrorLogLevel::LogLevel logLevel,
                                             const QString& origin,
                                             const ctkErrorLogContext& context, const QString& text)
{
  Q_D(ctkErrorLogAbstractModel);
  const int lastRow = d->StandardItemModel.rowCount() - 1;
  // The gap is measured from the previous message, not from the start of the entry, so a steady
  // stream keeps extending one entry: messages at 0, 800 and 1600 ms share a row, while messages
  // at 0 and 1000 ms get two. A message of another level, origin or thread in between ends the
  // group.
  if (d->LogEntryGrouping && d->HasLastEntry && lastRow >= 0 && logLevel == d->LastLevel &&
      origin == d->LastOrigin && threadId == d->LastThreadId &&
      d->LastDateTime.msecsTo(currentDateTime) < GroupingIntervalMs)
  {
    // The row keeps the time of its first message; only the description grows.
    QStandardItem* description = d->StandardItemModel.item(lastRow, DescriptionColumn);
    description->setText(description->text() + '\n' + text);
  }
  else
  {
    QStandardItem* level = new QStandardItem(ctkErrorLogLevel::logLevelAsString(logLevel));
    // Must be set before appendRow(), because the proxy filters the row as soon as it is inserted.
    level->setData(static_cast<int>(logLevel), Qt::UserRole);
    QList<QStandardItem*> items{
      new QStandardItem(currentDateTime.toString("yyyy-MM-dd hh:mm:ss.zzz")),
      new QStandardItem(threadId), level, new QStandardItem(origin), new QStandardItem(text)
    };
    for (QStandardItem* item : items)
    {
      item->setEditable(false);
    }
    d->StandardItemModel.appendRow(items);
  }
  d->HasLastEntry = true;
  d->LastDateTime = currentDateTime;
  d->LastThreadId = threadId;
  d->LastLevel = logLevel;
  d->LastOrigin = origin;

  // Emitted for grouped messages too, so receivers count messages, not rows.
  emit entryAdded(logLevel);
  emit entryAdded(currentDateTime, threadId, logLevel, origin, context, text);
}

void ctkErrorLogAbstractModel::clear()
{
  Q_D(ctkErrorLogAbstractModel);
  d->StandardItemModel.removeRows(0, d->StandardItemModel.rowCount());
  // The next message starts a new entry, however soon it comes.
  d->HasLastEntry = false;
}

#include "moc_ctkErrorLogAbstractModel.cpp"
