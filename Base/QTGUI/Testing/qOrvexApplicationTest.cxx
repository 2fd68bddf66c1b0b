// The GUI application in this process: what construction sets up, the layout and rendering
// links, the settings dialog, the echo of log entries into the Python console, exceptions of
// event handlers outside testing mode, log files, and the Python side it starts.

#include "qOrvexApplication.h"

#include "ctkOrvexPythonConsoleCompleter.h"
#include "qOrvexCommandOptions.h"
#include "qOrvexIOManager.h"
#include "qOrvexLayoutManager.h"
#include "qOrvexPythonManager.h"
#include "qOrvexWidget.h"

#include "ctkDICOMBrowser.h"
#include "ctkErrorLogAbstractMessageHandler.h"
#include "ctkErrorLogAbstractModel.h"
#include "ctkMessageBox.h"
#include "ctkPythonConsole.h"
#include "ctkSettingsDialog.h"
#include "ctkVTKConnectionFactory.h"
#include "qKivoConnectionFactory.h"

#include "vtkKivoColorLogic.h"
#include "vtkKivoScene.h"
#include "vtkOrvexApplicationLogic.h"

#include <vtkCollection.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
// TBB, below VTK's SMP tools, has a method named like Qt's "emit" keyword.
#pragma push_macro("emit")
#undef emit
#include <vtkSMPTools.h>
#pragma pop_macro("emit")

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <new>
#include <stdexcept>

#include <unistd.h>

namespace
{
// Valid in all tests, because main() constructs the application before it hands over to QTest.
qOrvexApplication* app()
{
  return qOrvexApplication::application();
}

/// Runs \a code in the application's interpreter; false when it raised.
bool runPython(const QString& code)
{
  // The flag is cleared first, so that an error left by an earlier call is not counted against
  // this code.
  qOrvexPythonManager* python = app()->pythonManager();
  python->resetErrorFlag();
  python->executeString(code);
  return !python->pythonErrorOccured();
}

// The value of a single expression. Statements such as an import or an assert have to go through
// runPython() instead.
QVariant evaluatePython(const QString& expression)
{
  return app()->pythonManager()->executeString(expression, ctkAbstractPythonManager::EvalInput);
}

// The text as a Python string with its quotes included, so the scripts below write %1 without
// quotes of their own, and a quote or backslash in a path does not break the code.
QString literal(const QString& text)
{
  return qOrvexCorePythonManager::toPythonStringLiteral(text);
}

/// Writes \a content into the file at \a path, made or replaced; false when it cannot.
bool writeFile(const QString& path, const QByteArray& content = QByteArray())
{
  QFile file(path);
  // Comparing with the size catches a short write. Empty content writes 0 of 0 bytes and counts as
  // success, which leaves an empty file.
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The console shows its text in a QTextEdit child; the tests read text and colours from there.
QTextEdit* consoleText()
{
  return app()->pythonConsole()->findChild<QTextEdit*>();
}

/// The colour of the console's text at the first place \a text shows; invalid when it does not.
QColor consoleColorOf(const QString& text)
{
  // A search in the document gives a null cursor when the text is not there.
  QTextDocument* document = consoleText()->document();
  QTextCursor found = document->find(text);
  if (found.isNull())
  {
    return QColor();
  }
  QTextCursor inside(document);
  // charFormat() describes the character before the cursor, so the position is one past the start
  // of the match to get the format of its first character.
  inside.setPosition(found.selectionStart() + 1);
  return inside.charFormat().foreground().color();
}

/// Throws from its event handler.
class Thrower : public QObject
{
public:
  // Events other than QEvent::User go on to QObject, so the object behaves normally until a test
  // sends it that one.
  bool event(QEvent* event) override
  {
    if (event->type() != QEvent::User)
    {
      return QObject::event(event);
    }
    throw std::runtime_error("probe failure");
  }
};

// The version part may be anything without an underscore, even empty; the other parts are fixed in
// form, and the anchoring leaves no room for text around them.
const QRegularExpression LogFileName(
  QRegularExpression::anchoredPattern("qOrvexApplicationTest_[^_]*_0_\\d{8}_\\d{6}_\\d{3}\\.log"));
} // namespace

// All tests share the one application made in main() and run in the order declared here. What a
// test changes on the application stays for the next, so tests put back thresholds, scene, layout
// manager and settings that later ones rely on.
class qOrvexApplicationTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void constructionSetsUpTheGuiParts();
  void pythonConsoleIsReadyForTheWindow();
  void completerKeepsQtMessagesOutOfTheLog();
  void consoleEcho_data();
  void consoleEcho();
  void consoleShowsTheEchoedEntries();
  void renderPausedWithoutLayoutManager();
  void layoutManagerLinksTheLogics();
  void settingsDialogIsAdoptedByTheMainWindow();
  void restartNotConfirmedDoesNotRestart();
  void dicomBrowserOnTheMainDatabase();
  void failedLoadIsToldWithoutMessageCollection();
  void exceptionInEventHandlerShowsOneBox();

  void thisRunsLogFileStartsWithTheInformationBlock();
  void takenLogFileNameIsDrawnAgain();
  void pruningDeletesOnlyOwnLogFiles_data();
  void pruningDeletesOnlyOwnLogFiles();

  void pythonPackageFollowsTheApplication();
  void pythonImportsClassesFromFolders();
  void pythonReachesTheWindowAndModules();
};

// Reads the state right after construction. It comes first, before other tests have changed log
// level, layout manager or dialog.
void qOrvexApplicationTest::constructionSetsUpTheGuiParts()
{
  QCOMPARE(qOrvexApplication::application(), app());
  QCOMPARE(qOrvexCoreApplication::application(), app());
  QVERIFY(app()->commandOptions());
  // The GUI accessor and the core accessor have to give the same object, not two sets of options.
  QCOMPARE(app()->commandOptions(), app()->coreCommandOptions());

  // The GUI IO manager serves as the core one, with the scene readers and writer.
  QVERIFY(app()->ioManager());
  // The cast to the base class gives both sides of QCOMPARE one type; it compares addresses.
  QCOMPARE(static_cast<qOrvexCoreIOManager*>(app()->ioManager()), app()->coreIOManager());
  QCOMPARE(app()->ioManager()->registeredFileReaderCount("SceneFile"), 2);
  QCOMPARE(app()->ioManager()->registeredFileWriterCount("SceneFile"), 1);
  // With the dialogs to add data and models, to save data and to export a node.
  for (const auto& dialog : { qMakePair(QString("NoFile"), qOrvexFileDialog::Read),
                              qMakePair(QString("ModelFile"), qOrvexFileDialog::Read),
                              qMakePair(QString("NoFile"), qOrvexFileDialog::Write),
                              qMakePair(QString("GenericNodeExport"), qOrvexFileDialog::Write) })
  {
    QVERIFY2(app()->ioManager()->isDialogRegistered(dialog.first, dialog.second),
             qPrintable(dialog.first));
  }
  // The counterpart of the loop above: "ModelFile" is registered for reading, and the lookup has
  // to tell the two directions apart.
  QVERIFY(!app()->ioManager()->isDialogRegistered("ModelFile", qOrvexFileDialog::Write));

  QVERIFY(app()->pythonManager());
  QCOMPARE(static_cast<qOrvexCorePythonManager*>(app()->pythonManager()),
           app()->corePythonManager());
  QVERIFY(app()->pythonConsole());
  QCOMPARE(app()->pythonConsoleLogLevel(), ctkErrorLogLevel::Warning);
  // The cast gives null for a plain CTK factory, so this shows that the application has put its
  // own in place.
  QVERIFY(dynamic_cast<qKivoConnectionFactory*>(ctkVTKConnectionFactory::instance()));
  QVERIFY(!QCoreApplication::testAttribute(Qt::AA_DontShowIconsInMenus));

  ctkErrorLogAbstractModel* errorLog = app()->errorLogModel();
  QVERIFY(errorLog);
  QStringList handlers = errorLog->msgHandlerNames();
  // Sorted, because the order in which the handlers were registered does not matter here.
  handlers.sort();
  QCOMPARE(handlers, (QStringList{ "FD", "ITK", "Qt", "Stream", "VTK" }));
  for (const QString& name : errorLog->msgHandlerNames())
  {
    QVERIFY2(errorLog->msgHandlerEnabled(name), qPrintable(name));
  }
  QVERIFY(errorLog->logEntryGrouping());
  QCOMPARE(errorLog->terminalOutputs(), ctkErrorLogTerminalOutput::All);

  ctkSettingsDialog* dialog = app()->settingsDialog();
  QVERIFY(dialog);
  QVERIFY(dialog->resetButton());
  QVERIFY(dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

  // Module panels find the application logic of the GUI application.
  qOrvexWidget panel;
  // The panel has no parent and was given no logic, so it can have this one only from the
  // application.
  QCOMPARE(panel.appLogic(), app()->applicationLogic());

  // Chromium's sandbox refuses root, whose virtual displays have no GPU.
  if (::geteuid() == 0)
  {
    // Checked under root alone; for other users the test makes no demand on these variables.
    QVERIFY(!qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"));
    QVERIFY(!qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"));
  }

  QVERIFY(app()->isCodePageUtf8());
  app()->setHasBorderInFullScreen(true);
  // No designer program in this tree.
  QVERIFY(!QFile::exists(app()->orvexHome() + "/bin/OrvexDesigner"));
  QVERIFY(!app()->launchDesigner({ "--help" }));
}

// Looks at what the application did to the console before any window took it over: manager,
// colours, completer and shortcuts.
void qOrvexApplicationTest::pythonConsoleIsReadyForTheWindow()
{
  ctkPythonConsole* console = app()->pythonConsole();
  QCOMPARE(console->pythonManager(), app()->pythonManager());
  // Colours are compared with the palette of the running application and not with fixed values, so
  // the test holds under any desktop theme.
  QCOMPARE(console->promptColor(), QGuiApplication::palette().color(QPalette::Highlight));
  QCOMPARE(console->welcomeTextColor(),
           QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
  auto* completer = qobject_cast<ctkOrvexPythonConsoleCompleter*>(console->completer());
  // Null if the console had a completer of another class; the checks below would then use a null
  // pointer.
  QVERIFY(completer);
  QCOMPARE(completer->application(), app());
  QCOMPARE(completer->autocompletePreferenceList(),
           (QStringList{ "orvex", "orvex.kivoScene", "qt.QPushButton" }));
  // The main window's Home action takes Ctrl+H.
  for (QAction* action : console->actions())
  {
    QVERIFY(action->shortcut() != QKeySequence("Ctrl+H"));
  }
}

// While completion evaluates Python, the Qt message handler's signals are blocked so that its
// messages do not become log entries. The test goes through switching that off and on by hand,
// then through real completions.
void qOrvexApplicationTest::completerKeepsQtMessagesOutOfTheLog()
{
  auto* completer =
    qobject_cast<ctkOrvexPythonConsoleCompleter*>(app()->pythonConsole()->completer());
  ctkErrorLogAbstractMessageHandler* qtHandler = app()->errorLogModel()->msgHandler("Qt");
  // The return value is the state before the call. Logging was on, so switching it off gives true;
  // switching it off again gives false, and so does switching it on from off.
  QVERIFY(completer->setLoggingEnabled(false));
  QVERIFY(qtHandler->signalsBlocked());
  QVERIFY(!completer->setLoggingEnabled(false));
  QVERIFY(!completer->setLoggingEnabled(true));
  QVERIFY(!qtHandler->signalsBlocked());

  // Completion leaves the relay as it found it.
  completer->updateCompletionModel("orvex.ap");
  QVERIFY(!qtHandler->signalsBlocked());
  QCOMPARE(completer->cursorOffset("orvex.app"), 0);
  QVERIFY(!qtHandler->signalsBlocked());

  // This completer has been given no application, so it has no log to switch: the call gives false
  // and the application's handler stays as it is.
  ctkOrvexPythonConsoleCompleter alone(*app()->pythonManager());
  QVERIFY(!alone.setLoggingEnabled(false));
  QVERIFY(!qtHandler->signalsBlocked());
}

// Each row is one log entry and what the console should show of it. An empty echo means that
// nothing may appear, and asError is then not looked at.
void qOrvexApplicationTest::consoleEcho_data()
{
  QTest::addColumn<int>("threshold");
  QTest::addColumn<int>("level");
  QTest::addColumn<QString>("origin");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("echo");
  QTest::addColumn<bool>("asError");

  // The columns are of type int, so the enumerators are converted here and in the rows.
  const int warning = ctkErrorLogLevel::Warning;
  // The text has two lines with an empty one between and a newline at the end. Two echoed lines
  // come out, each with its own "[Qt] " prefix.
  QTest::newRow("a multi-line warning, line by line without empty lines")
    << warning << warning << "Qt"
    << "first probe line\n\nsecond probe line\n"
    << "[Qt] first probe line\n[Qt] second probe line\n"
    << true;
  QTest::newRow("a critical entry as an error")
    << warning << int(ctkErrorLogLevel::Critical) << "VTK"
    << "critical probe"
    << "[VTK] critical probe\n"
    << true;
  // The level alone would let this entry through, as the critical one above shows; its origin is
  // what keeps it out.
  QTest::newRow("standard stream entries never")
    << warning << int(ctkErrorLogLevel::Critical) << "Stream"
    << "stream probe" << QString() << false;
  // Information lies below the warning threshold, so the origin "Qt", which is echoed in the first
  // row, does not help here.
  QTest::newRow("entries below the level not") << warning << int(ctkErrorLogLevel::Info) << "Qt"
                                               << "info probe" << QString() << false;
  // Fatal is the level most likely to pass a threshold, so if it is not echoed at level 0, the
  // threshold switches the echo off.
  QTest::newRow("level 0 echoes nothing")
    << int(ctkErrorLogLevel::None) << int(ctkErrorLogLevel::Fatal) << "Qt"
    << "fatal probe" << QString() << false;
  // The same level that was held back above passes once the threshold is lowered to it, and the
  // text then takes the colour of ordinary output.
  QTest::newRow("a lower level echoes information as output")
    << int(ctkErrorLogLevel::Info) << int(ctkErrorLogLevel::Info) << "FD"
    << "output probe"
    << "[FD] output probe\n"
    << false;
}

// Adds one entry to the log model and compares the console's text before and after.
void qOrvexApplicationTest::consoleEcho()
{
  QFETCH(int, threshold);
  QFETCH(int, level);
  QFETCH(QString, origin);
  QFETCH(QString, text);
  QFETCH(QString, echo);
  QFETCH(bool, asError);

  app()->setPythonConsoleLogLevel(static_cast<ctkErrorLogLevel::LogLevel>(threshold));
  app()->pythonConsole()->clear();
  // What is left after clear() is the baseline, so a prompt or other text the console keeps does
  // not disturb the comparison.
  const QString before = consoleText()->toPlainText();
  app()->errorLogModel()->addEntry(QDateTime::currentDateTime(), "0x1",
                                   static_cast<ctkErrorLogLevel::LogLevel>(level), origin,
                                   ctkErrorLogContext(), text);
  // Put back before the checks: a failing QCOMPARE leaves the function at once, and the next row
  // would otherwise start with this row's threshold.
  app()->setPythonConsoleLogLevel(ctkErrorLogLevel::Warning);
  const QString after = consoleText()->toPlainText();
  if (echo.isEmpty())
  {
    QCOMPARE(after, before);
    return;
  }
  QVERIFY2(after.contains(echo), qPrintable(after));
  // The growth has to be exactly the echo, so nothing else was added: "[VTK] critical probe" and
  // its newline make 21 characters.
  QCOMPARE(after.size() - before.size(), echo.size());
  ctkPythonConsole* console = app()->pythonConsole();
  // The search is for the first echoed line only, as a text with a newline would not be found
  // within one paragraph of the document.
  QCOMPARE(consoleColorOf(echo.section('\n', 0, 0)),
           asError ? console->errorTextColor() : console->outputTextColor());
}

// The same echo in a console that is really on screen, with a picture of it.
void qOrvexApplicationTest::consoleShowsTheEchoedEntries()
{
  ctkPythonConsole* console = app()->pythonConsole();
  console->clear();
  console->resize(640, 240);
  console->show();
  // The window has to be on screen before the picture is taken, or the picture might not show its
  // final layout.
  QVERIFY(QTest::qWaitForWindowExposed(console));
  app()->errorLogModel()->addEntry(QDateTime::currentDateTime(), "0x1", ctkErrorLogLevel::Warning,
                                   "Qt", ctkErrorLogContext(),
                                   "Volume rendering is not available\n\nusing slices only");
  // Lowered for the one information entry below, which the default threshold would hold back.
  app()->setPythonConsoleLogLevel(ctkErrorLogLevel::Info);
  app()->errorLogModel()->addEntry(QDateTime::currentDateTime(), "0x1", ctkErrorLogLevel::Info,
                                   "Python", ctkErrorLogContext(), "Loaded 3 volumes");
  app()->setPythonConsoleLogLevel(ctkErrorLogLevel::Warning);
  const QImage picture = console->grab().toImage();
  // Kept beside the test for a person to look at.
  QVERIFY(picture.save(QDir::current().filePath("pythonConsoleEcho.png")));
  // The second line of the warning, so this shows that each echoed line gets the error colour and
  // not just the first.
  QCOMPARE(consoleColorOf("[Qt] using slices only"), console->errorTextColor());
  QCOMPARE(consoleColorOf("[Python] Loaded 3 volumes"), console->outputTextColor());
  // The console is a window of its own here; left visible it would stay open during the following
  // tests.
  console->hide();
}

// Without a layout manager there are no views to pause, yet the signal has to come for each call.
// It runs before the tests that set a layout manager.
void qOrvexApplicationTest::renderPausedWithoutLayoutManager()
{
  QVERIFY(!app()->layoutManager());
  QSignalSpy paused(app(), &qOrvexApplication::renderPaused);
  app()->pauseRender();
  app()->resumeRender();
  app()->setRenderPaused(true);
  // Pause, resume and pause give true, false and true, in that order.
  QCOMPARE(paused.count(), 3);
  QCOMPARE(paused.at(0).at(0).toBool(), true);
  QCOMPARE(paused.at(1).at(0).toBool(), false);
  QCOMPARE(paused.at(2).at(0).toBool(), true);
}

// Follows the layout manager from being set to being destroyed: the application logic gets its
// view and slice logics, the colour logic goes the other way, and after the end none of the links
// may remain.
void qOrvexApplicationTest::layoutManagerLinksTheLogics()
{
  vtkOrvexApplicationLogic* logic = app()->applicationLogic();
  vtkNew<vtkKivoColorLogic> colorLogic;
  // Set before the layout manager exists, so the check below shows that setting the manager hands
  // over a colour logic already there.
  logic->SetColorLogic(colorLogic);
  QSignalSpy paused(app(), &qOrvexApplication::renderPaused);
  {
    // Owns the layout manager as its parent and destroys it at the end of this block, as a closing
    // main window would.
    QWidget frame;
    auto* layoutManager = new qOrvexLayoutManager(&frame);
    app()->setLayoutManager(layoutManager);
    QCOMPARE(app()->layoutManager(), layoutManager);
    QCOMPARE(logic->GetViewLogics(), layoutManager->kivoViewLogics());
    QCOMPARE(logic->GetSliceLogics(), layoutManager->kivoSliceLogics());
    // Equal pointers could both be null, so this and the next line rule that out.
    QVERIFY(layoutManager->kivoViewLogics());
    QVERIFY(layoutManager->kivoSliceLogics());
    QCOMPARE(layoutManager->kivoColorLogic(), colorLogic.GetPointer());

    // Pauses reach the views through the layout manager, which counts them.
    app()->pauseRender();
    app()->pauseRender();
    // Pauses are counted and not just switched: after two pauses one resume leaves a count of 1,
    // and rendering stays paused.
    QCOMPARE(layoutManager->allViewsPauseRenderCount(), 2);
    app()->resumeRender();
    QCOMPARE(layoutManager->allViewsPauseRenderCount(), 1);
    // Two pauses and one resume: the signal is sent for each call, also when the state does not
    // change.
    QCOMPARE(paused.count(), 3);

    // A changed logic hands its colour logic on again.
    layoutManager->setKivoColorLogic(nullptr);
    logic->Modified();
    // Waits with a time limit, since the change may be handled later from the event loop.
    QTRY_COMPARE(layoutManager->kivoColorLogic(), colorLogic.GetPointer());
  }
  // The window took its layout manager along.
  QVERIFY(!app()->layoutManager());
  // Called although the manager is already gone: this is what clears its view and slice logics
  // from the application logic.
  app()->setLayoutManager(nullptr);
  QVERIFY(!logic->GetViewLogics());
  QVERIFY(!logic->GetSliceLogics());
  app()->setRenderPaused(false);
  // The fourth signal: the application still announces pauses after its layout manager was
  // destroyed.
  QCOMPARE(paused.count(), 4);
  // The colour logic belongs to this test, so the application logic is left without it for the
  // tests that follow.
  logic->SetColorLogic(nullptr);
}

// The dialog starts without a parent, is moved into the main window once there is one, and has to
// remain a separate window throughout.
void qOrvexApplicationTest::settingsDialogIsAdoptedByTheMainWindow()
{
  ctkSettingsDialog* dialog = app()->settingsDialog();
  QList<QObject*> parents;
  QList<bool> shownAsWindows;
  // openSettingsDialog() does not return until the dialog is closed. This is therefore called
  // before it: the timer fires in the dialog's own event loop, notes the state and closes the
  // dialog.
  auto closeWhenShown = [&]()
  {
    QTimer::singleShot(0,
                       [&]()
                       {
                         // The timer may fire before the dialog is on screen, so this waits for
                         // it.
                         QTRY_VERIFY(dialog->isVisible());
                         parents << dialog->parent();
                         // Giving a widget a parent can turn it into an embedded one and reset its
                         // window flags; both are noted to show that the flags survived the move.
                         shownAsWindows << (dialog->isWindow() && dialog->windowFlags().testFlag(
                                                                    Qt::WindowMaximizeButtonHint));
                         dialog->reject();
                       });
  };

  closeWhenShown();
  app()->openSettingsDialog();
  // One opening without a main window, so one entry, and it is null.
  QCOMPARE(parents, (QList<QObject*>{ nullptr }));

  {
    QMainWindow window;
    // A main window is found just by existing; nothing registers it with the application here.
    QCOMPARE(app()->mainWindow(), &window);
    closeWhenShown();
    app()->openSettingsDialog();
    closeWhenShown();
    // A panel can be named; the dialog then opens with it in front.
    app()->openSettingsDialog("General");
    QCOMPARE(dialog->currentPanel(), dialog->panel("General"));
    // The list keeps growing over the three openings: first no parent, then the window twice, so
    // the second opening with a window does not undo the adoption.
    QCOMPARE(parents, (QList<QObject*>{ nullptr, &window, &window }));
    QCOMPARE(shownAsWindows, (QList<bool>{ true, true, true }));
    // The dialog stays the application's: it outlives the window.
    dialog->setParent(nullptr, dialog->windowFlags());
  }
  // The window is destroyed by now, and the application must not hold on to it.
  QVERIFY(!app()->mainWindow());
  QCOMPARE(app()->settingsDialog(), dialog);
}

// Both the default question and one with its own text are declined. A restart would end this
// process, so only the refusal can be tested here.
void qOrvexApplicationTest::restartNotConfirmedDoesNotRestart()
{
  QSignalSpy quitting(app(), &QCoreApplication::aboutToQuit);
  // Answers the confirmation boxes with Cancel, as there is no person to do it; it has to be
  // cleared afterwards, or later boxes would be answered as well.
  ctkMessageBox::setAutoAnswer(QMessageBox::Cancel);
  app()->confirmRestart();
  app()->confirmRestart("Restart to load the new modules?");
  ctkMessageBox::clearAutoAnswer();
  // A quit that was merely queued would be delivered here, before the signals are counted.
  QCoreApplication::processEvents();
  QCOMPARE(quitting.count(), 0);
  QCOMPARE(app()->returnCode(), int(qOrvexCoreApplication::ExitNotRequested));
}

void qOrvexApplicationTest::dicomBrowserOnTheMainDatabase()
{
  // The browser has no parent to delete it, so the scoped pointer takes the ownership.
  QScopedPointer<ctkDICOMBrowser> browser(app()->createDICOMBrowserForMainDatabase());
  QVERIFY(browser);
  QVERIFY(!browser->parent());
  // The same database object as the application's, not a second one opened on the same files.
  QCOMPARE(browser->database(), app()->dicomDatabase());
  QCOMPARE(browser->databaseDirectoryBase(), app()->orvexHome());
}

// A text file that cannot be loaded has to give false and a box, also when the caller passed no
// collection for the messages.
void qOrvexApplicationTest::failedLoadIsToldWithoutMessageCollection()
{
  QTemporaryDir folder;
  const QString notes = folder.filePath("notes.txt");
  QVERIFY(writeFile(notes));
  QString title;
  // Set before the call, which does not return while its box is open; the timer runs in the box's
  // event loop.
  QTimer::singleShot(0,
                     [&title]()
                     {
                       QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
                       QWidget* box = QApplication::activeModalWidget();
                       // The title is kept in a variable of the test and compared at the end,
                       // because the box is gone by then.
                       title = box->windowTitle();
                       box->close();
                     });
  // Declared beforehand: QTest swallows the one warning that matches and fails the test if it does
  // not come.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("showLoadNodesResultDialog"));
  QVERIFY(!app()->loadFiles({ notes }));
  QCOMPARE(title, QString("Adding data failed"));
}

// The handler throws a second time while the box of the first exception is open. Both exceptions
// have to be logged, but one box has to be enough.
void qOrvexApplicationTest::exceptionInEventHandlerShowsOneBox()
{
  // In testing mode an exception ends the process, and this test with it.
  QVERIFY(!qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::TestingAttribute));
  Thrower thrower;
  QStringList boxTexts;
  // Stays -1 if the code in the timer never got as far as counting, which differs from finding no
  // box.
  int boxesWhileOpen = -1;
  QTimer::singleShot(0,
                     [&]()
                     {
                       // The timer can fire before the box is shown, so it waits until a message
                       // box is the active modal widget.
                       QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
                       auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                       boxTexts << box->windowTitle() << box->text();
                       QCOMPARE(box->standardButtons(), QMessageBox::Ok);
                       // The failing handler runs again while the box is up.
                       QEvent again(QEvent::User);
                       // False again: the nested exception is caught as well and the event counts
                       // as not handled. Without that it would leave through the box's event loop.
                       QCOMPARE(QCoreApplication::sendEvent(&thrower, &again), false);
                       boxesWhileOpen = 0;
                       for (QWidget* widget : QApplication::topLevelWidgets())
                       {
                         // The bool adds 1 for each visible message box; hidden ones that are
                         // still in memory do not count.
                         boxesWhileOpen +=
                           qobject_cast<QMessageBox*>(widget) && widget->isVisible();
                       }
                       // Closes the box, which lets the outer sendEvent() return.
                       box->accept();
                     });
  // The text spans several lines, so the dot has to match newlines too; the $ makes the
  // exception's text the end of the message.
  const QRegularExpression critical(
    "has caught an application error, please save your work and restart\\.\n\n"
    "If you have a repeatable sequence.*The message detail is:\n\n"
    "Exception thrown in event: probe failure$",
    QRegularExpression::DotMatchesEverythingOption);
  // Each call covers one message, so the two of them stand for the two exceptions. A missing one
  // fails the test.
  QTest::ignoreMessage(QtCriticalMsg, critical);
  QTest::ignoreMessage(QtCriticalMsg, critical);
  QEvent event(QEvent::User);
  // The application catches the exception on its way out of the handler and reports the event as
  // not handled.
  QCOMPARE(QCoreApplication::sendEvent(&thrower, &event), false);
  QCOMPARE(boxesWhileOpen, 1);
  // value() gives an empty string if the box never came, where at() would stop the program.
  QCOMPARE(boxTexts.value(0), QString("Application Error"));
  QVERIFY(boxTexts.value(1).startsWith("qOrvexApplicationTest has caught an application error"));
  // The memory advice belongs to std::bad_alloc alone.
  QVERIFY(!boxTexts.value(1).contains("run out of memory"));

  // The next exception gets its box again.
  QTimer::singleShot(0,
                     []()
                     {
                       QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
                       QApplication::activeModalWidget()->close();
                     });
  QTest::ignoreMessage(QtCriticalMsg, critical);
  QCOMPARE(QCoreApplication::sendEvent(&thrower, &event), false);
}

// Looks at the log file the application opened for this process during construction, at its place,
// its entries in the settings and its first lines.
void qOrvexApplicationTest::thisRunsLogFileStartsWithTheInformationBlock()
{
  const QString logFile = app()->currentLogFile();
  const QFileInfo info(logFile);
  // Both sides are made absolute, so a different spelling of the same folder does not matter.
  QCOMPARE(info.absolutePath(), QDir(app()->temporaryPath()).absolutePath());
  QVERIFY2(LogFileName.match(info.fileName()).hasMatch(), qPrintable(logFile));
  QCOMPARE(app()->recentLogFiles().value(0), logFile);
  QSettings* settings = app()->userSettings();
  // The settings store the path through toOrvexHomeRelativePath(), so the expected value goes
  // through it too.
  QCOMPARE(settings->value("LogFiles/000").toString(), app()->toOrvexHomeRelativePath(logFile));
  QCOMPARE(settings->value("LogFiles/NumberOfFilesToKeep").toInt(),
           app()->numberOfRecentLogFilesToKeep());

  QFile file(logFile);
  QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
  const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
  // Twelve lines: this build's product is a custom main application.
  QVERIFY(app()->isCustomMainApplication());
  const QStringList titles{ "Session start time", "Orvex version",    "Halvane version",
                            "Operating system",   "Memory",           "CPU",
                            "VTK configuration",  "Qt configuration", "Internationalization",
                            "Developer mode",     "Application path", "Additional module paths" };
  // One line more than the block, so all the fixed line numbers below are in range.
  QVERIFY(lines.size() > titles.size());
  for (int i = 0; i < titles.size(); ++i)
  {
    const QString padded = (titles.at(i) + " ").leftJustified(26, '.') + ": ";
    QVERIFY2(lines.at(i).contains("] - " + padded), qPrintable(lines.at(i)));
  }
  // The revisions and the platform come from the application itself, so the test holds for any
  // checkout; the words around them are fixed.
  QVERIFY(lines.at(1).contains(
    QString("(revision %1 / %2) %3 - not installed ")
      .arg(app()->revision(), app()->repositoryRevision(), app()->platform())));
  QVERIFY(lines.at(1).contains(": 5.5.0 (revision"));
  QVERIFY(lines.at(2).endsWith(": 1.0.0- (revision 0 / NA)"));
  // The threading back end is asked from VTK at run time, since it depends on how VTK was built
  // and set up.
  QVERIFY(lines.at(6).endsWith(QString(": OpenGL2 rendering, %1 threading")
                                 .arg(QString::fromLatin1(vtkSMPTools::GetBackend()))));
  QVERIFY2(lines.at(7).contains(QString(": version %1, with").arg(QT_VERSION_STR)),
           qPrintable(lines.at(7)));
  // Nothing follows the equals sign when no language is set, so this also fixes the state the test
  // starts from.
  QVERIFY(lines.at(8).endsWith(": enabled, language="));
  QVERIFY(lines.at(9).endsWith(": disabled"));
  QVERIFY(lines.at(10).endsWith(": " + QCoreApplication::applicationDirPath()));
  QVERIFY(lines.at(11).endsWith(": (none)"));
  QCOMPARE(app()->platform(), QString("linux-amd64"));
}

// A log file's name ends in the second and a number from 000 to 999. With 999 of the 1000 names of
// a second taken, a drawn name is nearly sure to exist already, and the application has to go on
// until it meets the free one.
void qOrvexApplicationTest::takenLogFileNameIsDrawnAgain()
{
  // Every name but one of this second and the next two is taken.
  const QDateTime now = QDateTime::currentDateTime();
  const QString base = QString("%1/%2_%3_0_")
                         .arg(app()->temporaryPath(), QCoreApplication::applicationName(),
                              QCoreApplication::applicationVersion());
  QStringList taken;
  QStringList free;
  // Three seconds are prepared, as the clock may move on while the files are being made.
  for (int second = 0; second < 3; ++second)
  {
    const QString stamp = now.addSecs(second).toString("yyyyMMdd_hhmmss");
    // 500, 507 and 514: a different number for each second, so a name that combines the wrong
    // second and number is not in the free list.
    const int freeNumber = 500 + second * 7;
    for (int number = 0; number < 1000; ++number)
    {
      // arg() applies to the short ending alone, so a percent sign in the folder or version is
      // left untouched.
      const QString path = base + stamp + QString("_%1.log").arg(number, 3, 10, QChar('0'));
      if (number == freeNumber)
      {
        free << path;
        continue;
      }
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      taken << path;
    }
  }
  // If making the files took too long, the new log file would fall outside the prepared seconds
  // and the test would prove nothing.
  QVERIFY(QDateTime::currentDateTime() < now.addSecs(2));
  app()->setupFileLogging();
  const QString current = app()->currentLogFile();
  // Cleared away before the checks, so that a failure does not leave thousands of files to the
  // following tests.
  for (const QString& path : taken)
  {
    QFile::remove(path);
  }
  // The name has to be one of the three free ones; choosing a taken one would mean writing into a
  // file that was there before.
  QVERIFY2(free.contains(current), qPrintable(current));
  QCOMPARE(app()->recentLogFiles().value(0), current);
}

// A file is deleted if it lies in the temporary folder and its name has the form of this
// application's log files. Each of the last three rows breaks one of these two conditions.
void qOrvexApplicationTest::pruningDeletesOnlyOwnLogFiles_data()
{
  QTest::addColumn<QString>("where");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("deleted");

  QTest::newRow("an own log file beyond the number to keep")
    << "temporary"
    << "qOrvexApplicationTest_5.5.0_0_20240102_030405_007.log" << true;
  // The version and the number after it differ from the first row and have other lengths, so the
  // match must not depend on the running version.
  QTest::newRow("an own log file of another version")
    << "temporary"
    << "qOrvexApplicationTest_4.0_12_20200102_030405_999.log" << true;
  QTest::newRow("another file of the temporary folder") << "temporary"
                                                        << "notes.txt" << false;
  QTest::newRow("another application's log file")
    << "temporary"
    << "Other_5.5.0_0_20240102_030405_007.log" << false;
  // The name is the same as in the first row, so the folder alone makes the difference.
  QTest::newRow("a log-named file outside the temporary folder")
    << "elsewhere"
    << "qOrvexApplicationTest_5.5.0_0_20240102_030405_007.log" << false;
}

// Puts the file of the row into the settings as an old log file, starts a new log file and looks
// whether the old one is gone.
void qOrvexApplicationTest::pruningDeletesOnlyOwnLogFiles()
{
  QFETCH(QString, where);
  QFETCH(QString, name);
  QFETCH(bool, deleted);

  QTemporaryDir elsewhere;
  const QString folder = where == "temporary" ? app()->temporaryPath() : elsewhere.path();
  const QString stale = folder + "/" + name;
  QVERIFY(writeFile(stale));

  // Two to keep: this run's new file and the one under "000"; "001" falls out.
  QSettings* settings = app()->userSettings();
  // The log file is made at its first entry, which may still be on its way.
  const QString previous = app()->currentLogFile();
  QFile previousFile(previous);
  // Append makes the file if it is missing and keeps its content if it is there.
  QVERIFY(previousFile.open(QIODevice::Append));
  previousFile.close();
  settings->setValue("LogFiles/NumberOfFilesToKeep", 2);
  settings->setValue("LogFiles/000", app()->toOrvexHomeRelativePath(previous));
  // The new run moves "000" to "001" and this one to a third place, which is beyond the limit of
  // 2.
  settings->setValue("LogFiles/001", app()->toOrvexHomeRelativePath(stale));
  app()->setupFileLogging();
  // Put back at once, before the checks can leave the function, so the other rows and tests do not
  // run with the low limit.
  settings->setValue("LogFiles/NumberOfFilesToKeep", 10);

  QCOMPARE(!QFile::exists(stale), deleted);
  // Files that were rightly kept are removed here, so they do not stay in the folder for the next
  // row.
  QFile::remove(stale);
  QVERIFY(QFile::exists(previous));
  // The previous file has moved one place on, so the list was shifted even when the file that fell
  // out was not deleted.
  QCOMPARE(settings->value("LogFiles/001").toString(), app()->toOrvexHomeRelativePath(previous));
}

// Python failures arrive as exceptions: a failed assert sets the manager's error flag and makes
// runPython() false.
void qOrvexApplicationTest::pythonPackageFollowsTheApplication()
{
  QVERIFY(runPython("import orvex\n"
                    "assert type(orvex.app).__name__ == 'qOrvexApplication', type(orvex.app)\n"
                    "assert orvex.kivoScene.GetClassName() == 'vtkKivoScene'\n"
                    "assert type(orvex.app.ioManager()).__name__ == 'qOrvexIOManager'\n"
                    "import orvex.modules, orvex.moduleNames\n"
                    "assert orvex.modules.__name__ == 'orvex.modules'\n"
                    "assert orvex.moduleNames.__name__ == 'orvex.moduleNames'\n"));

  // The published scene follows the application's.
  vtkSmartPointer<vtkKivoScene> scene = app()->kivoScene();
  vtkNew<vtkKivoScene> other;
  other->SetURL("/probe/other.kivo");
  app()->setKivoScene(other);
  QCOMPARE(evaluatePython("orvex.kivoScene.GetURL()").toString(), QString("/probe/other.kivo"));
  app()->setKivoScene(scene);
  // Setting the original scene back has to reach Python as well, or later scripts would work on
  // the probe scene.
  QVERIFY(runPython("assert orvex.kivoScene.GetURL() != '/probe/other.kivo'\n"));

  // The user's start-up script, run in __main__ when there is one.
  const QString rcFile = QDir::homePath() + "/.orvexrc.py";
  QCOMPARE(evaluatePython("getOrvexRCFileName()").toString(), rcFile);
  QFile::remove(rcFile);
  // With the file deleted, loading is no error: a user without a start-up script must not see a
  // failure.
  QVERIFY(runPython("loadOrvexRCFile()"));
  QVERIFY(writeFile(rcFile, "probeRCValue = orvex.app.applicationName\n"));
  QVERIFY(runPython("loadOrvexRCFile()"));
  QFile::remove(rcFile);
  // The script set this name and it is found in the main namespace, so the script ran there and
  // could use orvex.
  QCOMPARE(evaluatePython("probeRCValue").toString(), QString("qOrvexApplicationTest"));
}

// Goes through the cases of importing a folder: a module that is already loaded, source modules
// with mixed content, a name that is taken and a module that fails.
void qOrvexApplicationTest::pythonImportsClassesFromFolders()
{
  // The wrapped volumes logic, already imported as a submodule of the platform package: the
  // same classes arrive, without a second import.
  const QString wrappers = app()->orvexHome() + "/lib/Halvane-5.5/python/halvane";
  // Without this folder the import below would find nothing and fail with a less telling message.
  QVERIFY(QFileInfo(wrappers).isDir());
  // The comparison with "is" matters: a second import would make another class of the same name,
  // and objects of one would not be instances of the other.
  QVERIFY(runPython(
    QString("import halvane.vtkOrvexVolumesModuleLogic as volumes\n"
            "import orvex, orvex.util\n"
            "names = orvex.util.importVTKClassesFromDirectory(%1, 'orvex', "
            "filematch='vtkOrvexVolumesModuleLogic.*')\n"
            "assert names == ['vtkOrvexVolumesLogic'], names\n"
            "assert orvex.vtkOrvexVolumesLogic is volumes.vtkOrvexVolumesLogic\n"
            "assert orvex.vtkOrvexVolumesLogic().GetClassName() == 'vtkOrvexVolumesLogic'\n")
      .arg(literal(wrappers))));

  // Source modules: only their wrapped Qt classes, or only their VTK classes, are taken.
  QTemporaryDir folder;
  // Holds one wrapped Qt class, borrowed from the running application, beside a plain Python class
  // and a number; only the first may be taken.
  QVERIFY(writeFile(folder.filePath("qOrvexProbePythonQt.py"),
                    "import __main__\n"
                    "qOrvexProbeApplication = type(__main__._qOrvexCoreApplicationInstance)\n"
                    "class qOrvexPlainProbe:\n    pass\n"
                    "probeNumber = 3\n"));
  // One class derives from vtkObject and one does not, although both have names that begin with
  // "vtk": the base class decides.
  QVERIFY(writeFile(folder.filePath("vtkOrvexProbeModuleLogicPython.py"),
                    "from vtkmodules.vtkCommonCore import vtkObject\n"
                    "class vtkOrvexProbeLogic(vtkObject):\n    pass\n"
                    "class vtkOrvexNotALogic:\n    pass\n"));
  // The Qt names are compared as a whole list. For VTK just membership is tested, as the module
  // also holds the vtkObject it imports.
  QVERIFY(runPython(
    QString("names = orvex.util.importQtClassesFromDirectory(%1, 'orvex', 'qOrvex*PythonQt.*')\n"
            "assert names == ['qOrvexProbeApplication'], names\n"
            "assert not hasattr(orvex, 'qOrvexPlainProbe')\n"
            "names = orvex.util.importVTKClassesFromDirectory(%1, 'orvex', "
            "'vtkOrvex*ModuleLogicPython.*')\n"
            "assert 'vtkOrvexProbeLogic' in names and 'vtkOrvexNotALogic' not in names\n"
            "assert orvex.vtkOrvexProbeLogic().IsA('vtkObject')\n")
      .arg(literal(folder.path()))));

  // A file named like a module loaded from elsewhere does not replace it.
  QVERIFY(writeFile(folder.filePath("json.py"), "from vtkmodules.vtkCommonCore import vtkObject\n"
                                                "class vtkOrvexImpostor(vtkObject):\n    pass\n"));
  // The AssertionError in the try block is no ImportError, so it passes the except clause and
  // fails the test if the import went through. Afterwards json has to be the same working module
  // as before.
  QVERIFY(runPython(QString("import json, sys\n"
                            "try:\n"
                            "    orvex.util.importVTKClassesFromDirectory(%1, 'orvex', 'json.py')\n"
                            "    raise AssertionError('no error')\n"
                            "except ImportError as error:\n"
                            "    assert 'already loaded' in str(error), error\n"
                            "assert sys.modules['json'] is json and json.dumps(1) == '1'\n"
                            "assert not hasattr(orvex, 'vtkOrvexImpostor')\n")
                      .arg(literal(folder.path()))));

  // A module that fails to import reports it and leaves nothing behind.
  QVERIFY(
    writeFile(folder.filePath("qOrvexBrokenPythonQt.py"), "raise ImportError('probe refused')\n"));
  // The half-made module must not stay in sys.modules, where a later import would find it and take
  // it for a loaded one.
  QVERIFY(
    runPython(QString("import sys\n"
                      "try:\n"
                      "    orvex.util.importQtClassesFromDirectory(%1, 'orvex', 'qOrvexBroken*')\n"
                      "    raise AssertionError('no error')\n"
                      "except ImportError as error:\n"
                      "    assert 'probe refused' in str(error)\n"
                      "assert 'qOrvexBrokenPythonQt' not in sys.modules\n")
                .arg(literal(folder.path()))));
}

// First without a window, where Python has to get None or an error it can catch, then with a
// window and a layout manager, and last with scene files.
void qOrvexApplicationTest::pythonReachesTheWindowAndModules()
{
  QVERIFY(runPython("import orvex.util\nassert orvex.util.mainWindow() is None\n"));
  // There is no layout manager yet, so the selection has to fail, and the message has to name the
  // module asked for.
  QVERIFY(runPython("try:\n"
                    "    orvex.util.selectModule('Data')\n"
                    "    raise AssertionError('no error')\n"
                    "except RuntimeError as error:\n"
                    "    assert \"'Data'\" in str(error)\n"));

  QMainWindow window;
  window.setObjectName("ProbeMainWindow");
  // Lives in a child widget of the window and is destroyed with it, so nothing here deletes it.
  auto* layoutManager = new qOrvexLayoutManager(new QWidget(&window));
  app()->setLayoutManager(layoutManager);
  QSignalSpy selected(layoutManager, &qOrvexLayoutManager::selectModule);
  QVERIFY(runPython("assert orvex.util.mainWindow().objectName == 'ProbeMainWindow'\n"
                    "orvex.util.selectModule('Markups')\n"));
  // One call in Python gives one signal; the call for "Data" above came before this manager
  // existed.
  QCOMPARE(selected.count(), 1);
  QCOMPARE(selected.at(0).at(0).toString(), QString("Markups"));

  // Scenes load through the application's IO manager.
  QTemporaryDir folder;
  const QString sceneFile = folder.filePath("probe.kivo");
  vtkNew<vtkKivoScene> saved;
  // The scene is written by the library itself, so the file that is read back is valid without a
  // sample file in the tree.
  QVERIFY(saved->Commit(sceneFile.toUtf8()));
  QVERIFY(runPython(QString("assert orvex.util.loadScene(%1)\n"
                            "assert not orvex.util.loadScene(%2)\n")
                      .arg(literal(sceneFile), literal(folder.filePath("missing.kivo")))));
  // Checked after both loads: the URL is that of the file that was loaded, and the failed attempt
  // did not change it.
  QCOMPARE(QString(app()->kivoScene()->GetURL()), sceneFile);
  // Taken off the application while the window still exists; it is destroyed on return, and the
  // layout manager with it.
  app()->setLayoutManager(nullptr);
}

// Written out, because the QTest macros would make a plain QApplication. The application is made
// before the test object and so outlives it. Both it and QTest see the same command line.
int main(int argc, char* argv[])
{
  qOrvexApplication application(argc, argv);
  qOrvexApplicationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexApplicationTest.moc"
