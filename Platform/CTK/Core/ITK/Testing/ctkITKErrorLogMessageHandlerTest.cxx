/*
 * Tests that ITK output arrives in a ctkErrorLogModel with the right level, and that disabling the
 * handler brings back the earlier output window. Both tests act on ITK's process-wide window: one
 * sends a single message per data row and reads the resulting entry, the other compares the
 * installed window before, during and after.
 */
#include "ctkITKErrorLogMessageHandler.h"
#include "ctkErrorLogModel.h"

#include <QTest>

#include <itkOutputWindow.h>

class ctkITKErrorLogMessageHandlerTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void capturesEachKindOfOutput_data();
  void capturesEachKindOfOutput();
  void disablingRestoresTheOutputWindow();
};

void ctkITKErrorLogMessageHandlerTest::capturesEachKindOfOutput_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("level");
  // The first number picks the case in the test's switch, with 4 falling to its default; the
  // second is the expected level. The row "warning", for example, sends kind 1 and expects
  // Warning.
  QTest::newRow("text is info") << 0 << int(ctkErrorLogLevel::Info);
  QTest::newRow("warning") << 1 << int(ctkErrorLogLevel::Warning);
  QTest::newRow("error") << 2 << int(ctkErrorLogLevel::Error);
  QTest::newRow("debug") << 3 << int(ctkErrorLogLevel::Debug);
  QTest::newRow("generic output is info") << 4 << int(ctkErrorLogLevel::Info);
}

void ctkITKErrorLogMessageHandlerTest::capturesEachKindOfOutput()
{
  QFETCH(int, kind);
  QFETCH(int, level);
  ctkErrorLogModel model;
  QVERIFY(model.registerMsgHandler(new ctkITKErrorLogMessageHandler));
  // The model finds handlers by name, so this text has to equal the handler's HandlerName.
  model.setMsgHandlerEnabled("ITK", true);
  // The two line ends check the trimming: the description expected below has none.
  const char* text = "ITK says hello\n\n";
  switch (kind)
  {
    case 0:
      itk::OutputWindowDisplayText(text);
      break;
    case 1:
      itk::OutputWindowDisplayWarningText(text);
      break;
    case 2:
      itk::OutputWindowDisplayErrorText(text);
      break;
    case 3:
      itk::OutputWindowDisplayDebugText(text);
      break;
    default:
      itk::OutputWindowDisplayGenericOutputText(text);
  }
  // Exactly one entry, so a message that is lost or reported twice fails here.
  QCOMPARE(model.logEntryCount(), 1);
  QCOMPARE(model.logEntryData(0, ctkErrorLogModel::DescriptionColumn).toString(),
           QString("ITK says hello"));
  QCOMPARE(model.logEntryData(0, ctkErrorLogModel::OriginColumn).toString(), QString("ITK"));
  // The user role is read because the level is compared as a number.
  QCOMPARE(model.logEntryData(0, ctkErrorLogModel::LogLevelColumn, Qt::UserRole).toInt(), level);
}

void ctkITKErrorLogMessageHandlerTest::disablingRestoresTheOutputWindow()
{
  // The smart pointer keeps the earlier window alive while another one is installed, so the final
  // comparison is with a living object.
  itk::OutputWindow::Pointer original = itk::OutputWindow::GetInstance();
  ctkErrorLogModel model;
  model.registerMsgHandler(new ctkITKErrorLogMessageHandler);
  model.setMsgHandlerEnabled("ITK", true);
  QVERIFY(itk::OutputWindow::GetInstance() != original);
  model.setMsgHandlerEnabled("ITK", false);
  QCOMPARE(itk::OutputWindow::GetInstance(), original);
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(ctkITKErrorLogMessageHandlerTest)
#include "ctkITKErrorLogMessageHandlerTest.moc"
