/*
 * Drives a Python console widget the way a user would, by sending key events to its text edit and
 * comparing the resulting text. `initTestCase` builds one manager, console and completer, and the
 * test slots share them, so Python names, console text and command history carry over from one
 * slot to the next. Qt Test runs the slots in the order they are declared and calls `init` before
 * each. A test therefore compares the end of the text or the last line, and leaves an empty prompt
 * behind for its successor.
 */
#include "ctkPythonConsole.h"

#include "PythonQt.h"
#include "ctkAbstractPythonManager.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

class ctkPythonConsoleTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();
  void evaluatesTypedLinesAndShowsOutput();
  void incompleteStatementsWaitForMoreLines();
  void errorsShowInTheErrorColour();
  void messagesGoAboveTheLineBeingTyped();
  void historyIsBrowsedWithUpAndDown();
  void completesAttributeNames_data();
  void completesAttributeNames();
  void severalMatchesOpenAPopupPreferredFirst();
  void completesPropertiesOfWrappedObjects();
  void commandHistoryActionUsesCtrlH();

private:
  void type(const QString& line);
  QString commandLine() const;
  QString text() const { return this->Edit->toPlainText(); }

  ctkAbstractPythonManager Manager;
  ctkPythonConsole* Console = nullptr;
  ctkPythonConsoleCompleter* Completer = nullptr;
  QTextEdit* Edit = nullptr;
};

// Return is what submits the line, so an empty `line` sends Return alone: it ends an open block,
// or runs whatever already stands at the prompt.
void ctkPythonConsoleTest::type(const QString& line)
{
  QTest::keyClicks(this->Edit, line);
  QTest::keyClick(this->Edit, Qt::Key_Return);
}

// The last text block holds the prompt as well as the input, which is why expected values begin
// with ">>> " or "... ".
QString ctkPythonConsoleTest::commandLine() const
{
  return this->Edit->document()->lastBlock().text();
}

void ctkPythonConsoleTest::initTestCase()
{
  // Must come before `initialize`, because the manager ignores flags once the interpreter runs.
  // Passing this flag alone drops `IgnoreSiteModule` from the manager's default.
  this->Manager.setInitializationFlags(PythonQt::RedirectStdOut);
  this->Console = new ctkPythonConsole;
  this->Console->resize(600, 280);
  this->Console->initialize(&this->Manager);
  QCOMPARE(this->Console->pythonManager(), &this->Manager);
  this->Completer = new ctkPythonConsoleCompleter(this->Manager);
  this->Console->setCompleter(this->Completer);
  QCOMPARE(this->Console->completer(), this->Completer);
  this->Edit = this->Console->findChild<QTextEdit*>();
  QVERIFY(this->Edit);
  this->Console->show();
  QVERIFY(QTest::qWaitForWindowExposed(this->Console));
  QVERIFY(this->text().startsWith("Python 3.11"));
  QCOMPARE(this->commandLine(), QString(">>> "));
}

void ctkPythonConsoleTest::init()
{
  // Moves the manager's error baseline up to the current count, so errors provoked by one test do
  // not show in the next.
  this->Manager.resetErrorFlag();
  this->Edit->setFocus();
}

void ctkPythonConsoleTest::evaluatesTypedLinesAndShowsOutput()
{
  QSignalSpy about(this->Console, &ctkConsole::aboutToExecute);
  QSignalSpy executed(this->Console, &ctkConsole::executed);
  this->type("x = 6 * 7");
  this->type("x");
  this->type("print('printed', x + 1)");
  // Only the bare `x` echoes a value, 42. The assignment has none, and `print` returns None, so
  // its line adds just the printed 43.
  QVERIFY2(this->text().contains(">>> x = 6 * 7\n>>> x\n42\n>>> print('printed', x + 1)\n"
                                 "printed 43\n>>> "),
           qPrintable(this->text()));
  QCOMPARE(about.count(), 3);
  QCOMPARE(about.at(0).at(0).toString(), QString("x = 6 * 7"));
  QCOMPARE(executed.count(), 3);
  QVERIFY(!this->Manager.pythonErrorOccured());
}

void ctkPythonConsoleTest::incompleteStatementsWaitForMoreLines()
{
  this->type("for i in range(3):");
  QCOMPARE(this->commandLine(), QString("... "));
  this->type("  print(i * 10)");
  // The loop must not have run yet. The typed source cannot match by accident, since its 10 is
  // followed by a parenthesis and not by a line break.
  QVERIFY(!this->text().contains("\n10\n"));
  // The empty line closes the block, and only then do 0, 10 and 20 appear, below the second "... "
  // prompt.
  this->type("");
  QVERIFY2(this->text().endsWith("...   print(i * 10)\n... \n0\n10\n20\n>>> "),
           qPrintable(this->text()));
}

void ctkPythonConsoleTest::errorsShowInTheErrorColour()
{
  const QColor red(255, 68, 68);
  this->Console->setErrorTextColor(red);
  this->type("1 / 0");
  QVERIFY(this->Manager.pythonErrorOccured());
  // The last occurrence is the one in the traceback just printed, even if the text already held an
  // older one.
  const int position = this->text().lastIndexOf("ZeroDivisionError");
  QVERIFY2(position > 0, qPrintable(this->text()));
  QTextCursor cursor(this->Edit->document());
  // A text cursor reports the format of the character before it, so one step past the start reads
  // the colour of the "Z".
  cursor.setPosition(position + 1);
  QCOMPARE(cursor.charFormat().foreground().color(), red);
  QCOMPARE(this->commandLine(), QString(">>> "));

  // A syntax error ends the statement instead of waiting for more.
  this->type("x = = 2");
  QVERIFY(this->text().contains("SyntaxError"));
  QCOMPARE(this->commandLine(), QString(">>> "));
}

void ctkPythonConsoleTest::messagesGoAboveTheLineBeingTyped()
{
  QTest::keyClicks(this->Edit, "half typed");
  this->Console->printOutputMessage("a message from elsewhere\n");
  QVERIFY(this->text().endsWith("a message from elsewhere\n>>> half typed"));
  // The typed part stays editable and runs as typed.
  QTest::keyClick(this->Edit, Qt::Key_Home);
  // Home has to stop behind the prompt for this to work: the quotes then enclose just the input,
  // giving the string 'half typed', which evaluates to itself and is echoed.
  QTest::keyClicks(this->Edit, "'");
  QTest::keyClick(this->Edit, Qt::Key_End);
  this->type("'");
  QVERIFY2(this->text().endsWith(">>> 'half typed'\n'half typed'\n>>> "), qPrintable(this->text()));
}

void ctkPythonConsoleTest::historyIsBrowsedWithUpAndDown()
{
  this->type("first = 1");
  this->type("second = 2");
  // Compares just the two newest entries, because the history also holds the lines typed by
  // earlier tests.
  QCOMPARE(this->Console->commandHistory().mid(this->Console->commandHistory().size() - 2),
           (QStringList{ "first = 1", "second = 2" }));
  // The unsent text must survive browsing. Up twice shows `second = 2` and then `first = 1`; Down
  // twice passes `second = 2` again and returns to `draft`.
  QTest::keyClicks(this->Edit, "draft");
  QTest::keyClick(this->Edit, Qt::Key_Up);
  QCOMPARE(this->commandLine(), QString(">>> second = 2"));
  QTest::keyClick(this->Edit, Qt::Key_Up);
  QCOMPARE(this->commandLine(), QString(">>> first = 1"));
  QTest::keyClick(this->Edit, Qt::Key_Down);
  QTest::keyClick(this->Edit, Qt::Key_Down);
  QCOMPARE(this->commandLine(), QString(">>> draft"));
  // Backspace stops at the prompt.
  for (int i = 0; i < 10; ++i)
  {
    // Ten presses against the five letters of `draft` leave five that must not eat into the
    // prompt.
    QTest::keyClick(this->Edit, Qt::Key_Backspace);
  }
  QCOMPARE(this->commandLine(), QString(">>> "));
}

void ctkPythonConsoleTest::completesAttributeNames_data()
{
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("line");
  // Number of characters between the cursor and the end of the line after completion: 0 is the
  // very end, 1 is just before the closing parenthesis.
  QTest::addColumn<int>("cursorFromEnd");
  QTest::newRow("a call without arguments puts the cursor after it") << "os.getpi"
                                                                     << "os.getpid()" << 0;
  QTest::newRow("a call with arguments puts the cursor inside it") << "os.path.jo"
                                                                   << "os.path.join()" << 1;
  QTest::newRow("an attribute that is no call") << "os.path.se"
                                                << "os.path.sep" << 0;
  QTest::newRow("a name of the main module") << "imported_mo"
                                             << "imported_module" << 0;
}

void ctkPythonConsoleTest::completesAttributeNames()
{
  QFETCH(QString, typed);
  QFETCH(QString, line);
  QFETCH(int, cursorFromEnd);
  this->type("import os");
  this->type("imported_module = os");
  QTest::keyClicks(this->Edit, typed);
  QTest::keyClick(this->Edit, Qt::Key_Tab);
  QCOMPARE(this->commandLine(), ">>> " + line);
  QTextCursor cursor = this->Edit->textCursor();
  // A block's length counts its separator, hence the minus one. For ">>> os.path.join()" the
  // length is 19 and the cursor stands at 17, so the result is 1.
  QCOMPARE(cursor.block().length() - 1 - cursor.positionInBlock(), cursorFromEnd);
  QTest::keyClick(this->Edit, Qt::Key_End);
  // Selects the input from behind the prompt to the end and deletes it without running it, so the
  // next data row starts on an empty line.
  QTest::keyClick(this->Edit, Qt::Key_Home);
  QTest::keyClick(this->Edit, Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClick(this->Edit, Qt::Key_Backspace);
  QCOMPARE(this->commandLine(), QString(">>> "));
}

void ctkPythonConsoleTest::severalMatchesOpenAPopupPreferredFirst()
{
  this->type("import os");
  // The entry is the full dotted name, while the popup offers only the last part, `pathsep`.
  this->Completer->setAutocompletePreferenceList({ "os.pathsep" });
  QTest::keyClicks(this->Edit, "os.pa");
  QTest::keyClick(this->Edit, Qt::Key_Tab);
  QAbstractItemView* popup = this->Completer->popup();
  // Retries while events are processed, because the popup need not be visible as soon as the key
  // event returns.
  QTRY_VERIFY(popup->isVisible());
  const QStringList offered =
    static_cast<QStringListModel*>(this->Completer->model())->stringList();
  QCOMPARE(offered.first(), QString("pathsep"));
  QVERIFY(offered.contains("pardir"));
  QVERIFY(offered.contains("path"));
  // The popup works on the completion model, so the index must come from there. The row is looked
  // up in the source list, which relies on both having the same order.
  popup->setCurrentIndex(this->Completer->completionModel()->index(offered.indexOf("pardir"), 0));
  QTest::keyClick(popup, Qt::Key_Return);
  QCOMPARE(this->commandLine(), QString(">>> os.pardir"));
  // Sends only Return, which runs the completed `os.pardir` and echoes its value.
  this->type("");
  QVERIFY(this->text().endsWith("'..'\n>>> "));
  // The completer is shared, so the preference is taken back for the tests that follow.
  this->Completer->setAutocompletePreferenceList({});
}

void ctkPythonConsoleTest::completesPropertiesOfWrappedObjects()
{
  QTimer published;
  published.setInterval(250);
  this->Manager.addObjectToPythonMain("app", &published);
  QTest::keyClicks(this->Edit, "app.interv");
  QTest::keyClick(this->Edit, Qt::Key_Tab);
  QCOMPARE(this->commandLine(), QString(">>> app.interval"));
  // Reading the completed property must give the 250 set from C++, which shows that the name
  // belongs to this very timer.
  this->type("");
  QVERIFY(this->text().endsWith("250\n>>> "));
}

void ctkPythonConsoleTest::commandHistoryActionUsesCtrlH()
{
  QAction* found = nullptr;
  // Looks the action up by its shortcut, so the test does not depend on its text or position.
  for (QAction* action : this->Console->actions())
  {
    if (action->shortcut() == QKeySequence("Ctrl+H"))
    {
      found = action;
    }
  }
  QVERIFY(found);
  found->trigger();
  QDialog* dialog = this->Console->findChild<QDialog*>();
  QVERIFY(dialog);
  QTRY_VERIFY(dialog->isVisible());
  dialog->close();
}

// Widgets need a full application object, which this macro creates. The moc output is included
// below because the `Q_OBJECT` class is defined in this source file.
QTEST_MAIN(ctkPythonConsoleTest)
#include "ctkPythonConsoleTest.moc"
