/*
 * Follows messages from Qt logging, the C++ streams and raw file descriptors into the log model,
 * and checks what the model does with them: storing, grouping, filtering, writing to a file and
 * copying to the terminal. A handler is registered with a model and enabled, and diverts its
 * source until it is disabled; the model then announces entries through its entryAdded signals,
 * which the recorder collects. Standard output, the stream buffers and the Qt message handler
 * belong to the whole process, so their order of diversion and restoration matters. Messages from
 * other threads need a running event loop before they show up.
 */
#include "ctkErrorLogModel.h"
#include "ctkErrorLogFDMessageHandler.h"
#include "ctkErrorLogQtMessageHandler.h"
#include "ctkErrorLogStreamMessageHandler.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <unistd.h>

int ctkErrorLogX11IncludeNoneValues();

namespace
{
// ThreadId is the text the model reports for the thread that produced the message, while
// DeliveredOn is the thread on which the signal was emitted. The cases compare both to tell where
// a message came from and where it was handled.
struct Entry
{
  ctkErrorLogLevel::LogLevel Level;
  QString Origin;
  QString Text;
  QString ThreadId;
  ctkErrorLogContext Context;
  QThread* DeliveredOn;
};

/// Records every entry the model announces, with the thread it arrived on.
class EntryRecorder : public QObject
{
public:
  explicit EntryRecorder(ctkErrorLogAbstractModel* model)
  {
    // entryAdded is overloaded, so the full signature has to be picked. The direct connection runs
    // the lambda on the emitting thread; a queued one would move the call to the recorder's thread
    // and hide an emission from the wrong thread.
    connect(
      model,
      QOverload<const QDateTime&, const QString&, ctkErrorLogLevel::LogLevel, const QString&,
                const ctkErrorLogContext&,
                const QString&>::of(&ctkErrorLogAbstractModel::entryAdded),
      this,
      [this](const QDateTime&, const QString& threadId, ctkErrorLogLevel::LogLevel level,
             const QString& origin, const ctkErrorLogContext& context, const QString& text) {
        this->Entries.append({ level, origin, text, threadId, context, QThread::currentThread() });
      },
      Qt::DirectConnection);
  }
  // Matches part of the text, so a case that counts its results must use texts that don't contain
  // one another.
  QList<Entry> matching(const QString& text) const
  {
    QList<Entry> found;
    for (const Entry& entry : this->Entries)
    {
      if (entry.Text.contains(text))
      {
        found << entry;
      }
    }
    return found;
  }
  QList<Entry> Entries;
};

// A file that can't be opened gives an empty string, which then differs from the non-empty text a
// case expects.
QString readFile(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

class ctkErrorLogModelTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void levelNames_data();
  void levelNames();
  void typesAreRegisteredForQueuedConnections();
  void qtHandlerCapturesAndRestores();
  void blockedHandlerDropsMessages();
  void streamHandlerCapturesLines();
  void fdHandlerCapturesRawWrites();
  void handlersAreRegisteredByName();
  void otherThreadsAreDeliveredOnTheModelThread();
  void fileLoggingWritesEveryMessage();
  void unwritableLogFileIsReported();
  void groupingExtendsTheLastEntry();
  void filterShowsChosenLevels();
  void terminalCopyGoesToTheOriginalDescriptors();
  void outputJustBeforeTheModelEndsReachesTheTerminal();
};

void ctkErrorLogModelTest::levelNames_data()
{
  QTest::addColumn<int>("level");
  QTest::addColumn<QString>("name");
  QTest::newRow("none") << int(ctkErrorLogLevel::None) << "None";
  QTest::newRow("debug") << int(ctkErrorLogLevel::Debug) << "Debug";
  // Literal numbers in these three rows fix the values themselves, so renumbering the levels fails
  // here, whereas the other rows follow the enum.
  QTest::newRow("info is 16") << 16 << "Info";
  QTest::newRow("warning is 32") << 32 << "Warning";
  QTest::newRow("error is 64") << 64 << "Error";
  QTest::newRow("fatal") << int(ctkErrorLogLevel::Fatal) << "Fatal";
}

void ctkErrorLogModelTest::levelNames()
{
  QFETCH(int, level);
  QFETCH(QString, name);
  const auto logLevel = static_cast<ctkErrorLogLevel::LogLevel>(level);
  QCOMPARE(ctkErrorLogLevel::logLevelAsString(logLevel), name);
  QCOMPARE(ctkErrorLogLevel::logLevelFromString(name), logLevel);
  // Names are case sensitive: "warning" gives a negative result instead of a level. The second
  // condition exempts "None" from this.
  QVERIFY(ctkErrorLogLevel::logLevelFromString(name.toLower()) < 0 || name == "None");
}

void ctkErrorLogModelTest::typesAreRegisteredForQueuedConnections()
{
  // A queued signal copies its arguments into an event and needs their types registered by name;
  // otherwise Qt can't deliver the call.
  QVERIFY(QMetaType::type("ctkErrorLogLevel::LogLevel") != QMetaType::UnknownType);
  QVERIFY(QMetaType::type("ctkErrorLogContext") != QMetaType::UnknownType);
  QVERIFY(ctkErrorLogLevel::logLevelFromString("Severe") < 0);
  QCOMPARE(ctkErrorLogX11IncludeNoneValues(), 0);
}

void ctkErrorLogModelTest::qtHandlerCapturesAndRestores()
{
  ctkErrorLogModel model;
  EntryRecorder recorder(&model);
  // The model becomes the parent of a registered handler, which is why the handler is created
  // without a matching delete.
  QVERIFY(model.registerMsgHandler(new ctkErrorLogQtMessageHandler));
  model.setMsgHandlerEnabled("Qt", true);
  // Both messages come from the model's own thread, so their entries are recorded by the time the
  // calls return and the checks need no waiting.
  qWarning("captured warning %d", 1);
  qDebug() << "captured debug";

  QCOMPARE(recorder.matching("captured warning 1").size(), 1);
  const Entry warning = recorder.matching("captured warning 1").first();
  QCOMPARE(warning.Level, ctkErrorLogLevel::Warning);
  QCOMPARE(warning.Origin, QString("Qt"));
  QCOMPARE(warning.Context.Message, QString("captured warning 1"));
  QCOMPARE(recorder.matching("captured debug").first().Level, ctkErrorLogLevel::Debug);
  QCOMPARE(model.logEntryCount(), 2);
  QCOMPARE(model.logEntryData(0, ctkErrorLogModel::LogLevelColumn).toString(), QString("Warning"));
  QCOMPARE(model.logEntryData(0, ctkErrorLogModel::OriginColumn).toString(), QString("Qt"));

  // Disabled, messages go to the previous handler (the test's own) again.
  model.setMsgHandlerEnabled("Qt", false);
  // An ignored message is matched by Qt Test's own message handler, so the case passes only if
  // that handler is back in place.
  QTest::ignoreMessage(QtWarningMsg, "not captured");
  qWarning("not captured");
  QCOMPARE(recorder.matching("not captured").size(), 0);
}

void ctkErrorLogModelTest::blockedHandlerDropsMessages()
{
  ctkErrorLogModel model;
  EntryRecorder recorder(&model);
  model.registerMsgHandler(new ctkErrorLogQtMessageHandler);
  model.enableAllMsgHandler();
  // A handler passes its messages on by signal, so blocking its signals cuts it off from the
  // model. The message is dropped rather than held back: it doesn't appear after the block is
  // lifted.
  const bool wasBlocked = model.msgHandler("Qt")->blockSignals(true);
  qWarning("while completing");
  model.msgHandler("Qt")->blockSignals(wasBlocked);
  qWarning("after completing");
  QCOMPARE(recorder.matching("while completing").size(), 0);
  QCOMPARE(recorder.matching("after completing").size(), 1);
}

void ctkErrorLogModelTest::streamHandlerCapturesLines()
{
  ctkErrorLogModel model;
  EntryRecorder recorder(&model);
  model.registerMsgHandler(new ctkErrorLogStreamMessageHandler);
  model.setMsgHandlerEnabled("Stream", true);
  // Taken while the handler is enabled, this is the replacement buffer; after disabling, std::cout
  // must point to a different one.
  std::streambuf* captured = std::cout.rdbuf();
  // The pieces written by separate operators become one entry, "stream 42", because an entry ends
  // with the line. Either std::endl or a plain newline will do.
  std::cout << "stream " << 42 << std::endl;
  std::cerr << "stream error" << '\n';
  std::cout << "partial";
  model.setMsgHandlerEnabled("Stream", false);
  QVERIFY(std::cout.rdbuf() != captured);

  QCOMPARE(recorder.matching("stream 42").size(), 1);
  QCOMPARE(recorder.matching("stream 42").first().Level, ctkErrorLogLevel::Info);
  QCOMPARE(recorder.matching("stream 42").first().Origin, QString("Stream"));
  QCOMPARE(recorder.matching("stream error").first().Level, ctkErrorLogLevel::Error);
  // An unfinished line is not lost when the handler stops.
  QCOMPARE(recorder.matching("partial").size(), 1);
}

void ctkErrorLogModelTest::fdHandlerCapturesRawWrites()
{
  ctkErrorLogModel model;
  EntryRecorder recorder(&model);
  model.registerMsgHandler(new ctkErrorLogFDMessageHandler);
  model.setMsgHandlerEnabled("FD", true);
  std::printf("printed %d\n", 7);
  // Text from printf stays in the C library's buffer until it is flushed; without this it might
  // not reach the descriptor while the case waits for it.
  std::fflush(stdout);
  // Bypasses stdio and writes straight to the descriptor: nine characters and the newline make the
  // 10 bytes.
  QVERIFY(::write(STDERR_FILENO, "raw error\n", 10) == 10);
  // The text is read on another thread, so the entry arrives some time later. The macro keeps the
  // event loop running until the count matches or its time limit passes, and a plain QCOMPARE here
  // would depend on timing.
  QTRY_COMPARE(recorder.matching("printed 7").size(), 1);
  QTRY_COMPARE(recorder.matching("raw error").size(), 1);
  model.setMsgHandlerEnabled("FD", false);
  QCOMPARE(recorder.matching("printed 7").first().Level, ctkErrorLogLevel::Info);
  QCOMPARE(recorder.matching("printed 7").first().Origin, QString("FD"));
  QCOMPARE(recorder.matching("raw error").first().Level, ctkErrorLogLevel::Error);
  // Arrived from the reader threads, delivered on this one.
  QCOMPARE(recorder.matching("printed 7").first().DeliveredOn, QThread::currentThread());
  QVERIFY(recorder.matching("printed 7").first().ThreadId !=
          ctkErrorLogAbstractMessageHandler::currentThreadId());
}

void ctkErrorLogModelTest::handlersAreRegisteredByName()
{
  ctkErrorLogModel model;
  auto* qtHandler = new ctkErrorLogQtMessageHandler;
  QVERIFY(model.registerMsgHandler(qtHandler));
  QVERIFY(model.registerMsgHandler(new ctkErrorLogStreamMessageHandler));
  ctkErrorLogQtMessageHandler second;
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\"Qt\" is already registered"));
  // Names are unique within a model: the second "Qt" handler is refused with a warning, and the
  // lookup below still gives the first one.
  QVERIFY(!model.registerMsgHandler(&second));
  QCOMPARE(model.msgHandlerNames(), QStringList({ "Qt", "Stream" }));
  QCOMPARE(model.msgHandler("Qt"), qtHandler);
  QCOMPARE(qtHandler->parent(), &model);

  model.enableAllMsgHandler();
  QVERIFY(model.msgHandlerEnabled("Qt") && model.msgHandlerEnabled("Stream"));
  model.disableAllMsgHandler();
  QVERIFY(!model.msgHandlerEnabled("Qt") && !model.msgHandlerEnabled("Stream"));
  // An unknown name is answered with false, just like a handler that is switched off.
  QVERIFY(!model.msgHandlerEnabled("Unknown"));
}

void ctkErrorLogModelTest::otherThreadsAreDeliveredOnTheModelThread()
{
  ctkErrorLogModel model;
  EntryRecorder recorder(&model);
  // Listens to the shorter overload, which carries only the level, to show that one message causes
  // one such signal.
  QSignalSpy levels(
    &model, QOverload<ctkErrorLogLevel::LogLevel>::of(&ctkErrorLogAbstractModel::entryAdded));
  model.registerMsgHandler(new ctkErrorLogQtMessageHandler);
  model.enableAllMsgHandler();
  QThread* worker = QThread::create([] { qWarning("from a worker thread"); });
  worker->start();
  // wait() blocks without running the event loop, so the message is still on its way when the
  // thread object is deleted. The entry has to survive the thread that produced it and arrives
  // during the QTRY_COMPARE below.
  QVERIFY(worker->wait(5000));
  delete worker;
  QTRY_COMPARE(recorder.matching("from a worker thread").size(), 1);
  const Entry entry = recorder.matching("from a worker thread").first();
  QCOMPARE(entry.DeliveredOn, QThread::currentThread());
  QVERIFY(entry.ThreadId != ctkErrorLogAbstractMessageHandler::currentThreadId());
  QCOMPARE(levels.count(), 1);
  QCOMPARE(levels.at(0).at(0).value<ctkErrorLogLevel::LogLevel>(), ctkErrorLogLevel::Warning);
}

void ctkErrorLogModelTest::fileLoggingWritesEveryMessage()
{
  QTemporaryDir dir;
  const QString path = dir.filePath("run.log");
  ctkErrorLogModel model;
  QCOMPARE(model.numberOfFilesToKeep(), 10);
  model.setFileLoggingEnabled(true);
  model.setFilePath(path);
  QCOMPARE(model.filePath(), path);
  ctkErrorLogContext context("loaded");
  context.Function = "loadVolume";
  context.File = "volumes.cxx";
  context.Line = 12;
  // A fixed time makes the whole line predictable: 5 March 2024, 14:07:09 is written as 05.03.2024
  // 14:07:09. The function, file and line of the context form the bracketed part.
  model.addEntry(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "0x1", ctkErrorLogLevel::Info, "Qt",
                 context, "loaded");
  // With an empty context the bracketed part is left out of the line entirely.
  model.addEntry(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 10)), "0x1", ctkErrorLogLevel::Error,
                 "FD", ctkErrorLogContext(), "failed");
  // Stops only the writing to the file; the model goes on storing, so it ends with 3 entries
  // against 2 lines in the file.
  model.setFileLoggingEnabled(false);
  model.addEntry(QDateTime::currentDateTime(), "0x1", ctkErrorLogLevel::Info, "Qt",
                 ctkErrorLogContext(), "not written");
  QCOMPARE(readFile(path),
           QString("[INFO][Qt] 05.03.2024 14:07:09 [loadVolume (volumes.cxx:12)] - loaded\n"
                   "[ERROR][FD] 05.03.2024 14:07:10 - failed\n"));
  QCOMPARE(model.logEntryCount(), 3);
}

void ctkErrorLogModelTest::unwritableLogFileIsReported()
{
  QTemporaryDir dir;
  ctkErrorLogModel model;
  model.setFileLoggingEnabled(true);
  // The parent folder doesn't exist, so the log file can't be opened.
  model.setFilePath(dir.filePath("missing/folder/run.log"));
  model.addEntry(QDateTime::currentDateTime(), "0x1", ctkErrorLogLevel::Info, "Qt",
                 ctkErrorLogContext(), "kept in the model");
  // A failed write switches file logging off instead of losing the entry, so callers can learn of
  // the failure from this flag.
  QVERIFY(!model.fileLoggingEnabled());
  QCOMPARE(model.logEntryCount(), 1);
}

void ctkErrorLogModelTest::groupingExtendsTheLastEntry()
{
  ctkErrorLogModel model;
  QSignalSpy added(
    &model, QOverload<ctkErrorLogLevel::LogLevel>::of(&ctkErrorLogAbstractModel::entryAdded));
  model.setLogEntryGrouping(true);
  const QDateTime start = QDateTime::currentDateTime();
  // Times are computed from one start value rather than waited for, so the gaps between entries
  // are exact and the case takes no real time.
  auto add = [&](int msecs, ctkErrorLogLevel::LogLevel level, const QString& text)
  { model.addEntry(start.addMSecs(msecs), "0x1", level, "FD", ctkErrorLogContext(), text); };
  add(0, ctkErrorLogLevel::Info, "line 1");
  // Joins the entry before it: same thread, origin and level, 200 ms later. The next one differs
  // in level, and the last shares the level of its predecessor but comes 2600 ms after it, so both
  // start entries of their own.
  add(200, ctkErrorLogLevel::Info, "line 2");
  add(400, ctkErrorLogLevel::Error, "other level");
  add(3000, ctkErrorLogLevel::Error, "much later");
  // Each added message is still announced, 4 signals in all, even though the first two share one
  // of the 3 entries.
  QCOMPARE(added.count(), 4);
  QCOMPARE(model.logEntryCount(), 3);
  QCOMPARE(model.logEntryData(0).toString(), QString("line 1\nline 2"));
}

void ctkErrorLogModelTest::filterShowsChosenLevels()
{
  ctkErrorLogModel model;
  for (auto level : { ctkErrorLogLevel::Info, ctkErrorLogLevel::Warning, ctkErrorLogLevel::Error })
  {
    model.addEntry(QDateTime::currentDateTime(), "0x1", level, "Qt", ctkErrorLogContext(),
                   ctkErrorLogLevel::logLevelAsString(level));
  }
  // Levels combine as bits: 32 for Warning and 64 for Error make a filter of 96.
  model.filterEntry(ctkErrorLogLevel::Warning | ctkErrorLogLevel::Error);
  QCOMPARE(model.logLevelFilter(), ctkErrorLogLevel::Warning | ctkErrorLogLevel::Error);
  QCOMPARE(model.logEntryCount(), 2);
  // Rows are counted among the shown entries, so row 0 is the Warning although an Info entry was
  // added before it.
  QCOMPARE(model.logEntryData(0).toString(), QString("Warning"));
  // All three entries are back, so the filter had merely hidden the Info entry, not removed it.
  model.filterEntry(ctkErrorLogLevel::None, true);
  QCOMPARE(model.logEntryCount(), 3);
  model.clear();
  QCOMPARE(model.logEntryCount(), 0);
}

void ctkErrorLogModelTest::terminalCopyGoesToTheOriginalDescriptors()
{
  // The model copies the descriptors it finds at construction: let standard
  // output be a file at that moment.
  QTemporaryDir dir;
  const QString path = dir.filePath("terminal.txt");
  // Pushes out text that is still buffered, so that it goes to the present output and not into the
  // file opened below.
  std::fflush(stdout);
  // Keeps a second descriptor for the real standard output, needed to put it back after the
  // redirection.
  const int savedOutput = ::dup(STDOUT_FILENO);
  QVERIFY(std::freopen(path.toLocal8Bit().constData(), "w", stdout));
  ctkErrorLogModel model;
  // From here on standard output is the real one again, and the copy made by the model is what
  // still refers to the file.
  std::fflush(stdout);
  ::dup2(savedOutput, STDOUT_FILENO);
  ::close(savedOutput);

  model.registerMsgHandler(new ctkErrorLogFDMessageHandler);
  model.enableAllMsgHandler();
  model.setTerminalOutputs(ctkErrorLogTerminalOutput::StandardOutput);
  QCOMPARE(model.terminalOutputs(), ctkErrorLogTerminalOutput::StandardOutput);
  model.addEntry(QDateTime::currentDateTime(), "0x1", ctkErrorLogLevel::Info, "Qt",
                 ctkErrorLogContext(), "to the terminal");
  // An Error entry belongs to standard error, which isn't among the chosen outputs, so it is
  // stored but not copied.
  model.addEntry(QDateTime::currentDateTime(), "0x1", ctkErrorLogLevel::Error, "Qt",
                 ctkErrorLogContext(), "standard error is off");
  model.setTerminalOutputs(ctkErrorLogTerminalOutput::None);
  model.addEntry(QDateTime::currentDateTime(), "0x1", ctkErrorLogLevel::Info, "Qt",
                 ctkErrorLogContext(), "terminal is off");
  model.disableAllMsgHandler();
  // Only the copy went there; the captured descriptor did not loop it back.
  QCOMPARE(readFile(path), QString("to the terminal\n"));
  // The three added entries and nothing else: a captured terminal copy would have raised the
  // count.
  QCOMPARE(model.logEntryCount(), 3);
}

void ctkErrorLogModelTest::outputJustBeforeTheModelEndsReachesTheTerminal()
{
  QTemporaryDir dir;
  const QString path = dir.filePath("terminal.txt");
  std::fflush(stdout);
  const int savedOutput = ::dup(STDOUT_FILENO);
  QVERIFY(std::freopen(path.toLocal8Bit().constData(), "w", stdout));
  QString expected;
  {
    // The inner scope ends the model while standard output is still the file. Its destruction must
    // wait for the captured text to be read and copied before the case goes on.
    ctkErrorLogModel model;
    model.registerMsgHandler(new ctkErrorLogFDMessageHandler);
    model.setMsgHandlerEnabled("FD", true);
    model.setTerminalOutputs(ctkErrorLogTerminalOutput::StandardOutput);
    // A program's last lines, printed as it ends: the reader has not caught up yet.
    for (int line = 0; line < 500; ++line)
    {
      std::printf("line %d\n", line);
      expected += QString("line %1\n").arg(line);
    }
    // Hands the rest of the 500 lines to the captured descriptor while the handler is still
    // enabled. Left in the stdio buffer, they would bypass the handler.
    std::fflush(stdout);
  }
  // Anything still buffered belongs to the file, so it is flushed before the real output is put
  // back.
  std::fflush(stdout);
  ::dup2(savedOutput, STDOUT_FILENO);
  ::close(savedOutput);
  // Comparing the full text catches a lost tail, a repeated line and a changed order alike. The
  // lines add up to 4390 bytes: 10 of 7, 90 of 8 and 400 of 9.
  QCOMPARE(readFile(path), expected);
}

// The model and its handlers need an event loop but no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(ctkErrorLogModelTest)
#include "ctkErrorLogModelTest.moc"
