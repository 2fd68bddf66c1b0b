/*
 * Sends one message each through Qt, C stdio, a C++ stream, VTK and ITK with the five log handlers
 * enabled together, and checks that each message arrives once in the model and once in the log
 * file, with the right level and origin. The sources overlap, because text written by one layer
 * can also pass through a lower one, so duplicates are the main thing looked for. A second test
 * checks that the VTK handler replaces the global output window only while it is enabled.
 */
#include "ctkErrorLogFDMessageHandler.h"
#include "ctkErrorLogModel.h"
#include "ctkErrorLogQtMessageHandler.h"
#include "ctkErrorLogStreamMessageHandler.h"
#include "ctkITKErrorLogMessageHandler.h"
#include "ctkVTKErrorLogMessageHandler.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <iostream>

#include <itkObject.h>
#include <itkObjectFactory.h>
#include <vtkLogger.h>
#include <vtkNew.h>
#include <vtkObject.h>
#include <vtkOutputWindow.h>

namespace
{
/// An ITK object that warns through ITK's own macro.
class ctkITKWarningSource : public itk::Object
{
public:
  ITK_DISALLOW_COPY_AND_MOVE(ctkITKWarningSource);
  using Self = ctkITKWarningSource;
  using Pointer = itk::SmartPointer<Self>;
  itkNewMacro(Self);
  itkTypeMacro(ctkITKWarningSource, itk::Object);
  // ITK puts the file, line, class name and object address around this text, so the test searches
  // for it as a part of the entry instead of comparing whole messages.
  void warn() { itkWarningMacro(<< "an ITK warning"); }

protected:
  ctkITKWarningSource() = default;
};
} // namespace

class ctkErrorLogHandlersTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void everySourceIsLoggedOnce();
  void vtkHandlerRestoresTheOutputWindow();
};

void ctkErrorLogHandlersTest::initTestCase()
{
  // As the application does at start-up: VTK's warning macros would otherwise
  // also print through VTK's logger to standard error, a second copy that the
  // file-descriptor handler would log again.
  vtkLogger::SetStderrVerbosity(vtkLogger::VERBOSITY_OFF);
}

void ctkErrorLogHandlersTest::everySourceIsLoggedOnce()
{
  QTemporaryDir dir;
  const QString logFile = dir.filePath("run.log");
  ctkErrorLogModel model;
  // File logging is set up before any handler is enabled, so the file receives the same messages
  // as the model.
  model.setFileLoggingEnabled(true);
  model.setFilePath(logFile);
  // The application's order.
  model.registerMsgHandler(new ctkErrorLogFDMessageHandler);
  model.registerMsgHandler(new ctkErrorLogQtMessageHandler);
  model.registerMsgHandler(new ctkErrorLogStreamMessageHandler);
  model.registerMsgHandler(new ctkITKErrorLogMessageHandler);
  model.registerMsgHandler(new ctkVTKErrorLogMessageHandler);
  model.enableAllMsgHandler();

  qWarning("a Qt warning");
  std::printf("a printf line\n");
  // Without the flush the line could stay in the C library's buffer, and nothing would reach the
  // file descriptor during the test.
  std::fflush(stdout);
  std::cout << "a stream line" << std::endl;
  vtkNew<vtkObject> vtkSource;
  vtkWarningWithObjectMacro(vtkSource, "a VTK warning");
  ctkITKWarningSource::New()->warn();

  struct Expected
  {
    const char* Text;
    ctkErrorLogLevel::LogLevel Level;
    const char* Origin;
  };
  const QList<Expected> expected{ { "a Qt warning", ctkErrorLogLevel::Warning, "Qt" },
                                  { "a printf line", ctkErrorLogLevel::Info, "FD" },
                                  { "a stream line", ctkErrorLogLevel::Info, "Stream" },
                                  { "a VTK warning", ctkErrorLogLevel::Warning, "VTK" },
                                  { "an ITK warning", ctkErrorLogLevel::Warning, "ITK" } };
  // Returns the rows instead of a count, so that the caller can go on to read the level and origin
  // of the single match.
  auto rowsWith = [&](const QString& text)
  {
    QList<int> rows;
    for (int row = 0; row < model.logEntryCount(); ++row)
    {
      if (model.logEntryData(row).toString().contains(text))
      {
        rows << row;
      }
    }
    return rows;
  };
  // Text caught at the descriptor need not be in the model when fflush() returns, so this polls
  // while events are processed.
  QTRY_COMPARE(rowsWith("a printf line").size(), 1);
  // The handlers go off before the checks, so that output of the test framework itself cannot add
  // rows or lines.
  model.disableAllMsgHandler();

  const QString written = [&]
  {
    QFile file(logFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }();
  for (const Expected& entry : expected)
  {
    const QList<int> rows = rowsWith(entry.Text);
    QVERIFY2(rows.size() == 1, entry.Text);
    QCOMPARE(
      model.logEntryData(rows.first(), ctkErrorLogModel::LogLevelColumn, Qt::UserRole).toInt(),
      int(entry.Level));
    QCOMPARE(model.logEntryData(rows.first(), ctkErrorLogModel::OriginColumn).toString(),
             QString(entry.Origin));
    QCOMPARE(written.count(entry.Text), 1);
    // The level name is in capitals in the file while the origin keeps its spelling.
    QVERIFY2(written.contains(
               QString("[%1][%2]")
                 .arg(ctkErrorLogLevel::logLevelAsString(entry.Level).toUpper(), entry.Origin)),
             entry.Text);
  }
  // Five messages must give exactly five rows; a row with some other text, which the searches
  // above would miss, shows up here.
  QCOMPARE(model.logEntryCount(), expected.size());
}

void ctkErrorLogHandlersTest::vtkHandlerRestoresTheOutputWindow()
{
  // GetInstance() creates a window if there is none yet, so there is a real object to compare with
  // afterwards.
  vtkOutputWindow* original = vtkOutputWindow::GetInstance();
  ctkErrorLogModel model;
  model.registerMsgHandler(new ctkVTKErrorLogMessageHandler);
  model.setMsgHandlerEnabled("VTK", true);
  QVERIFY(vtkOutputWindow::GetInstance() != original);
  vtkOutputWindowDisplayDebugText("a debug line");
  vtkOutputWindowDisplayErrorText("an error line");
  model.setMsgHandlerEnabled("VTK", false);
  QCOMPARE(vtkOutputWindow::GetInstance(), original);
  // The model is new, so the debug line is row 0 and the error line row 1; both rows outlast the
  // disabling of the handler.
  QCOMPARE(model.logEntryData(0, ctkErrorLogModel::LogLevelColumn).toString(), QString("Debug"));
  QCOMPARE(model.logEntryData(1, ctkErrorLogModel::LogLevelColumn).toString(), QString("Error"));
}

QTEST_GUILESS_MAIN(ctkErrorLogHandlersTest)
#include "ctkErrorLogHandlersTest.moc"
