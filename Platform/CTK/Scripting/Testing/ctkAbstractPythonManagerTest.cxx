/*
 * Tests ctkAbstractPythonManager against a live Python interpreter: start-up order, execution
 * modes, output and error handling, and the helpers for literals and completion. One manager,
 * created in initTestCase(), serves every test, because the interpreter is started once per
 * process. The tests therefore depend on their declaration order: initialisesOnceInOrder() starts
 * Python and the later ones use it. init() clears the error flag between them, while Python
 * variables and manager settings carry over. Scripts are written to a shared temporary folder,
 * which is also the extra Python path.
 */
#include "ctkAbstractPythonManager.h"

#include "PythonQt.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <iostream>
#include <sstream>

namespace
{
/// Captures what is written to a standard stream while it lives.
class StreamCapture
{
public:
  explicit StreamCapture(std::ostream& stream)
    : Stream(stream)
    , Previous(stream.rdbuf(this->Buffer.rdbuf()))
  {
  }
  // The old buffer must go back before Buffer is destroyed, or the stream would keep writing into
  // freed memory. This also runs when a failed QCOMPARE leaves the test early.
  ~StreamCapture() { this->Stream.rdbuf(this->Previous); }
  QString text() const { return QString::fromStdString(this->Buffer.str()); }

private:
  std::ostream& Stream;
  // Declared before Previous because members are initialised in declaration order, and the
  // initialiser of Previous already hands this buffer to the stream.
  std::ostringstream Buffer;
  std::streambuf* Previous;
};

// Gives the full path of the written file. The QFile is closed, and so flushed, on return, which
// lets Python read the whole content at once.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
  QFile file(dir.filePath(name));
  file.open(QIODevice::WriteOnly);
  file.write(content);
  return file.fileName();
}
} // namespace

/// A manager that records the order of its initialisation steps.
class ctkAbstractPythonManagerTestManager : public ctkAbstractPythonManager
{
public:
  QStringList Steps;
  QString ExtraPath;

protected:
  QStringList pythonPaths() override
  {
    this->Steps << "pythonPaths";
    return { this->ExtraPath };
  }
  // Records whether the folder from pythonPaths() is already on sys.path at this step. The check
  // has to be a single expression for EvalInput, so it uses __import__('sys') in place of an
  // import statement.
  void preInitialization() override
  {
    const bool pathApplied =
      this
        ->executeString(toPythonStringLiteral(this->ExtraPath) + " in __import__('sys').path",
                        EvalInput)
        .toBool();
    this->Steps << (pathApplied ? "preInitialization with paths" : "preInitialization");
  }
};

class ctkAbstractPythonManagerTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();
  void initialisesOnceInOrder();
  void executesInEachMode_data();
  void executesInEachMode();
  void outputReachesTheProcessStreams();
  void errorsAreStickyUntilReset();
  void executeFileRunsWithItsFileName();
  void missingFileIsReportedNotCounted();
  void systemExitIsReportedBySignal();
  void publishedObjectIsReadableFromPython();
  void stringLiteralsQuoteText_data();
  void stringLiteralsQuoteText();
  void attributesForCompletion();
  void platformLibrariesAreImportable();

private:
  QTemporaryDir Dir;
  ctkAbstractPythonManagerTestManager* Manager = nullptr;
  // Filled by the two lambdas connected in initTestCase(), with "pre" and "initialized" in the
  // order the signals arrive.
  QStringList SignalOrder;
};

void ctkAbstractPythonManagerTest::initTestCase()
{
  this->Manager = new ctkAbstractPythonManagerTestManager;
  this->Manager->ExtraPath = this->Dir.path();
  // The default has to be checked before the next line replaces it, and the replacement has to
  // come before initialize(), after which changed flags are ignored.
  QCOMPARE(this->Manager->initializationFlags(), 3);
  this->Manager->setInitializationFlags(PythonQt::RedirectStdOut); // with site packages
  // The second script appends to the list made by the first, so it fails unless both run in the
  // given order and in the same namespace.
  this->Manager->setInitializationScripts(
    { writeFile(this->Dir, "first.py", "import sys\nstartup = ['first']\n"),
      writeFile(this->Dir, "second.py", "startup.append('second')\n") });
  connect(this->Manager, &ctkAbstractPythonManager::pythonPreInitialized, this,
          [this] { this->SignalOrder << "pre"; });
  connect(this->Manager, &ctkAbstractPythonManager::pythonInitialized, this,
          [this] { this->SignalOrder << "initialized"; });
  QVERIFY(!this->Manager->isPythonInitialized());
}

// QtTest calls this before every test function and data row. The guard is for the first test,
// which runs before Python has been started.
void ctkAbstractPythonManagerTest::init()
{
  if (this->Manager->isPythonInitialized())
  {
    this->Manager->resetErrorFlag();
  }
}

void ctkAbstractPythonManagerTest::initialisesOnceInOrder()
{
  QVERIFY(this->Manager->initialize());
  QVERIFY(this->Manager->isPythonInitialized());
  QCOMPARE(this->Manager->Steps, (QStringList{ "pythonPaths", "preInitialization with paths" }));
  QCOMPARE(this->SignalOrder, (QStringList{ "pre", "initialized" }));
  // The list shows that both scripts ran in the main module, in order, and by the time
  // initialize() returned.
  QCOMPARE(this->Manager->mainContext().getVariable("startup"),
           QVariant(QVariantList{ "first", "second" }));

  // A repeated call succeeds without repeating any work: the steps and the signals both stay at
  // two entries.
  QVERIFY(this->Manager->initialize());
  QCOMPARE(this->Manager->Steps.size(), 2);
  QCOMPARE(this->SignalOrder.size(), 2);
  // The expected warning must be announced before the call that causes it; QtTest fails the test
  // if it never comes.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setInitializationFlags.*ignored"));
  this->Manager->setInitializationFlags(3);
  QCOMPARE(this->Manager->initializationFlags(), int(PythonQt::RedirectStdOut));
  QVERIFY(!this->Manager->pythonErrorOccured());
}

// The mode travels as an int, which QtTest can store without the enum being registered as a meta
// type; the test casts it back. An invalid QVariant stands for "no value", so statements can share
// the result column with the expression that gives 84.
void ctkAbstractPythonManagerTest::executesInEachMode_data()
{
  QTest::addColumn<QString>("code");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QVariant>("result");
  QTest::newRow("statements give nothing")
    << "x = 6 * 7" << int(ctkAbstractPythonManager::FileInput) << QVariant();
  QTest::newRow("an expression gives its value")
    << "6 * 7 * 2" << int(ctkAbstractPythonManager::EvalInput) << QVariant(84);
  QTest::newRow("an interactive statement")
    << "x = 1" << int(ctkAbstractPythonManager::SingleInput) << QVariant();
}

void ctkAbstractPythonManagerTest::executesInEachMode()
{
  QFETCH(QString, code);
  QFETCH(int, mode);
  QFETCH(QVariant, result);
  QCOMPARE(this->Manager->executeString(code, ctkAbstractPythonManager::ExecuteStringMode(mode)),
           result);
  QVERIFY(!this->Manager->pythonErrorOccured());
}

void ctkAbstractPythonManagerTest::outputReachesTheProcessStreams()
{
  StreamCapture out(std::cout);
  StreamCapture err(std::cerr);
  // Several statements are passed with the mode left at its default. The doubled backslash leaves
  // \n for Python to interpret, so the code itself stays on one line there.
  this->Manager->executeString("print(6 * 7)\nimport sys\nsys.stderr.write('warned\\n')\n");
  QCOMPARE(out.text(), QString("42\n"));
  QCOMPARE(err.text(), QString("warned\n"));
}

// Checks that a failed expression gives an invalid QVariant, prints its traceback to std::cerr and
// sets a flag that a later successful run does not clear.
void ctkAbstractPythonManagerTest::errorsAreStickyUntilReset()
{
  StreamCapture err(std::cerr);
  QCOMPARE(this->Manager->executeString("1 / 0", ctkAbstractPythonManager::EvalInput), QVariant());
  QVERIFY(this->Manager->pythonErrorOccured());
  QVERIFY2(err.text().contains("ZeroDivisionError"), qPrintable(err.text()));
  QVERIFY2(err.text().contains("Traceback"), qPrintable(err.text()));
  this->Manager->executeString("fine = True");
  QVERIFY(this->Manager->pythonErrorOccured());

  // Errors printed by PythonQt on any path count as well.
  this->Manager->resetErrorFlag();
  QVERIFY(!this->Manager->pythonErrorOccured());
  // This import goes straight to PythonQt and not through the manager, to show that the flag does
  // not depend on the manager's own execute methods.
  PythonQt::self()->importModule("no_such_module_at_all");
  QVERIFY(this->Manager->pythonErrorOccured());
}

void ctkAbstractPythonManagerTest::executeFileRunsWithItsFileName()
{
  // The script stores its own __file__, so the variable read back proves which path the manager
  // gave it.
  const QString path = writeFile(this->Dir, "script.py", "ranFrom = __file__\n");
  this->Manager->executeFile(path);
  QCOMPARE(this->Manager->mainContext().getVariable("ranFrom").toString(), path);
  QVERIFY(!this->Manager->pythonErrorOccured());

  StreamCapture err(std::cerr);
  this->Manager->executeFile(writeFile(this->Dir, "raising.py", "raise ValueError('in file')\n"));
  QVERIFY(this->Manager->pythonErrorOccured());
  // The traceback has to name the script, which is what lets a user find the failing file.
  QVERIFY2(err.text().contains("raising.py"), qPrintable(err.text()));
}

// A file that cannot be opened ends in a Qt warning before any Python runs, so the Python error
// flag stays clear.
void ctkAbstractPythonManagerTest::missingFileIsReportedNotCounted()
{
  QTest::ignoreMessage(
    QtWarningMsg,
    QRegularExpression("ctkAbstractPythonManager::executeFile - Failed to open file.*absent\\.py"));
  this->Manager->executeFile(this->Dir.filePath("absent.py"));
  QVERIFY(!this->Manager->pythonErrorOccured());
}

// With the handler enabled, SystemExit(3) does not end the test process: it arrives as one signal
// carrying 3 and does not count as a Python error. The handler stays enabled for the tests that
// follow.
void ctkAbstractPythonManagerTest::systemExitIsReportedBySignal()
{
  this->Manager->setSystemExitExceptionHandlerEnabled(true);
  QVERIFY(this->Manager->systemExitExceptionHandlerEnabled());
  QSignalSpy exits(this->Manager, &ctkAbstractPythonManager::systemExitExceptionRaised);
  this->Manager->executeString("raise SystemExit(3)");
  QCOMPARE(exits.count(), 1);
  QCOMPARE(exits.at(0).at(0).toInt(), 3);
  QVERIFY(!this->Manager->pythonErrorOccured());
}

void ctkAbstractPythonManagerTest::publishedObjectIsReadableFromPython()
{
  QObject published;
  published.setObjectName("published object");
  this->Manager->addObjectToPythonMain("app", &published);
  // PythonQt exposes Qt properties as plain attributes, so objectName is read without a call.
  QCOMPARE(this->Manager->executeString("app.objectName", ctkAbstractPythonManager::EvalInput),
           QVariant(QString("published object")));
}

void ctkAbstractPythonManagerTest::stringLiteralsQuoteText_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("literal");
  QTest::newRow("plain path") << "/data/scan.nrrd"
                              << "'/data/scan.nrrd'";
  QTest::newRow("a single quote is escaped") << "it's"
                                             << "'it\\'s'";
  QTest::newRow("a backslash is doubled") << "C:\\data"
                                          << "'C:\\\\data'";
  // Both escapes meet here: the backslash becomes two and the quote gains one of its own, so the
  // four characters a\'b become eight with the outer quotes. Were only the quote escaped, Python
  // would read the two backslashes as one and end the string at the quote.
  QTest::newRow("backslash before a quote") << "a\\'b"
                                            << "'a\\\\\\'b'";
}

void ctkAbstractPythonManagerTest::stringLiteralsQuoteText()
{
  QFETCH(QString, text);
  QFETCH(QString, literal);
  QCOMPARE(ctkAbstractPythonManager::toPythonStringLiteral(text), literal);
  // Python reads the literal back as the same text.
  QCOMPARE(this->Manager->executeString(literal, ctkAbstractPythonManager::EvalInput).toString(),
           text);
}

void ctkAbstractPythonManagerTest::attributesForCompletion()
{
  // Sets up an instance with a data attribute and a method, so that the completion list can be
  // checked for both kinds.
  this->Manager->executeString("class Tool:\n  size = 3\n  def run(self, what):\n    pass\n"
                               "tool = Tool()\nimport os\n");
  // The last argument asks for callables to be marked, hence "run()" with parentheses below but
  // plain "size"; the "join" lookup leaves it out and expects the bare name.
  const QStringList names = this->Manager->pythonAttributes("tool", "__main__", true);
  QVERIFY(names.contains("size"));
  QVERIFY(names.contains("run()"));
  QVERIFY(this->Manager->pythonAttributes("").contains("tool"));
  // The first argument is resolved inside the module named by the second, so this lists the
  // attributes of os.path.
  QVERIFY(this->Manager->pythonAttributes("path", "os").contains("join"));
  // An unknown module gives an empty list, and the final check shows that it leaves no Python
  // error behind.
  QVERIFY(this->Manager->pythonAttributes("", "no_such_module").isEmpty());
  QVERIFY(!this->Manager->pythonErrorOccured());
}

// find_spec() imports the parent package but only locates the submodule, so its own code does not
// run. A missing parent raises instead of giving None, which leaves "found" unset and fails the
// first check as well.
void ctkAbstractPythonManagerTest::platformLibrariesAreImportable()
{
  this->Manager->executeString(
    "import importlib.util\n"
    "found = importlib.util.find_spec('halvane.KivoCore') is not None\n");
  QVERIFY(this->Manager->mainContext().getVariable("found").toBool());
  QVERIFY(!this->Manager->pythonErrorOccured());
}

// The guiless main creates a QCoreApplication, so the tests run on machines without a display.
QTEST_GUILESS_MAIN(ctkAbstractPythonManagerTest)
#include "ctkAbstractPythonManagerTest.moc"
