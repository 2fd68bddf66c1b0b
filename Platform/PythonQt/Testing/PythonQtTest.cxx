/*
 * Checks the embedded Python interpreter through the PythonQt singleton: starting it, running
 * scripts and files, moving values between QVariant and Python, and handling exceptions and
 * SystemExit. initTestCase starts the interpreter once and keeps the main module in Main, which
 * the tests then share as their namespace, so a name set by one test stays visible to later ones
 * unless it is removed. The usual path is to run a script in Main, read the result back as a
 * QVariant, and then look at the error flag, the error count and the captured output signals.
 */
#include "PythonQt.h"
#include "PythonQtConv.h"
#include "PythonQtPythonInclude.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The interpreter, evaluation, variables, errors, the SystemExit hook and
// value conversions.
class PythonQtTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test calls these slots in the order of declaration: initTestCase once at the start, init
  // before every test function and every data row. A slot ending in _data fills the table for the
  // test of the same name and is not a test itself.
  void initTestCase();
  void init();
  void startsTheSystemInterpreter();
  void evaluatesWithEachStartToken_data();
  void evaluatesWithEachStartToken();
  void variablesMissingOrNoneAreInvalid();
  void convertsValuesBothWays_data();
  void convertsValuesBothWays();
  void convertsToARequestedType_data();
  void convertsToARequestedType();
  void valueHoldingItselfIsRefused_data();
  void valueHoldingItselfIsRefused();
  void printReachesTheOutputSignal();
  void exceptionIsPrintedWithTracebackCountedAndCleared();
  void systemExitReachesTheHookWithItsCode_data();
  void systemExitReachesTheHookWithItsCode();
  void evalFileSetsFileDuringTheRun();
  void unreadableFileIsReported();
  void objectPtrHoldsOneReference();
  void objectPtrCallsWithConvertedArguments();
  void lookupAndSysPath();
  void attributeNamesCompleteDottedExpressions();

private:
  // Holds a reference to the main module for the whole run. It serves both as the context passed
  // to PythonQt calls and as an object with its own evalScript, call and getVariable.
  PythonQtObjectPtr Main;
};

// This has to run before anything else touches Python, because it also checks that no PythonQt
// instance exists until init creates one.
void PythonQtTest::initTestCase()
{
  QVERIFY(!PythonQt::self());
  PythonQt::init(PythonQt::RedirectStdOut);
  QVERIFY(PythonQt::self());
  QVERIFY(Py_IsInitialized());
  // A second initialisation changes nothing.
  PythonQt* first = PythonQt::self();
  // The flag and the second argument differ from the first call on purpose: if a repeated init
  // rebuilt the instance, the pointer comparison below would fail.
  PythonQt::init(PythonQt::IgnoreSiteModule, "Other");
  QCOMPARE(PythonQt::self(), first);
  this->Main = PythonQt::self()->getMainModule();
  QVERIFY(!this->Main.isNull());
}

// Several tests end with the error flag set on purpose, so it is reset here before the next one.
// The error count is not reset by clearError, which is why tests compare it with a value taken at
// their own start.
void PythonQtTest::init()
{
  PythonQt::self()->clearError();
}

void PythonQtTest::startsTheSystemInterpreter()
{
  PythonQt* python = PythonQt::self();
  python->evalScript(this->Main, "import sys\nversion = list(sys.version_info[:2])\n"
                                 "argv = sys.argv\nprefix = sys.prefix\n");
  // The expected version is fixed at 3.11, so moving to another Python release means changing this
  // line. The tuple slice is turned into a list in the script, and argv must exist with one
  // element although init was given no arguments.
  QCOMPARE(python->getVariable(this->Main, "version"), QVariant(QVariantList{ 3, 11 }));
  QCOMPARE(python->getVariable(this->Main, "argv"), QVariant(QVariantList{ QString() }));
  QCOMPARE(python->getVariable(this->Main, "prefix").toString(), QString("/usr"));
  // The site module ran, so Debian's packages are importable.
  QVERIFY(
    python->evalScript(this->Main, "'/usr/lib/python3/dist-packages' in sys.path", Py_eval_input)
      .toBool());
  QVERIFY(!python->hadError());
}

// The start token decides what a script may contain and what it returns: only Py_eval_input yields
// a value, while the other two run statements and give an invalid QVariant. The column x is the
// value the variable must have afterwards.
void PythonQtTest::evaluatesWithEachStartToken_data()
{
  QTest::addColumn<QString>("script");
  QTest::addColumn<int>("start");
  QTest::addColumn<QVariant>("result");
  QTest::addColumn<QVariant>("x");
  QTest::newRow("statements give None and set variables")
    << "x = 6 * 7" << int(Py_file_input) << QVariant() << QVariant(42);
  QTest::newRow("an expression gives its value")
    << "x * 2" << int(Py_eval_input) << QVariant(84) << QVariant(42);
  QTest::newRow("one interactive statement")
    << "x = 'text'" << int(Py_single_input) << QVariant() << QVariant(QString("text"));
}

void PythonQtTest::evaluatesWithEachStartToken()
{
  QFETCH(QString, script);
  QFETCH(int, start);
  QFETCH(QVariant, result);
  QFETCH(QVariant, x);
  PythonQt* python = PythonQt::self();
  // Sets x again for each row, so the expression row computes 42 * 2 = 84 whatever the row before
  // it left in the shared module.
  python->evalScript(this->Main, "x = 42");
  QCOMPARE(this->Main.evalScript(script, start), result);
  QCOMPARE(python->getVariable(this->Main, "x"), x);
  QVERIFY(!python->hadError());

  // A dictionary is a context too.
  PythonQtObjectPtr dict;
  // PyDict_New returns a new reference, and setNewRef takes it over without adding another, so the
  // dictionary is freed when dict goes out of scope.
  dict.setNewRef(PyDict_New());
  python->evalScript(dict, "x = 6 * 7");
  QCOMPARE(python->getVariable(dict, "x"), QVariant(42));
}

// A variable holding None and a missing variable both read as an invalid QVariant, so callers
// cannot tell them apart by the result. Looking up a missing name must also leave neither a
// pending Python exception nor the error flag.
void PythonQtTest::variablesMissingOrNoneAreInvalid()
{
  PythonQt* python = PythonQt::self();
  python->evalScript(this->Main, "nothing = None");
  QCOMPARE(python->getVariable(this->Main, "nothing"), QVariant());
  QCOMPARE(python->getVariable(this->Main, "neverDefined"), QVariant());
  QVERIFY(!PyErr_Occurred());
  QVERIFY(!python->hadError());

  python->addVariable(this->Main, "added", 5);
  QCOMPARE(python->evalScript(this->Main, "added + 1", Py_eval_input), QVariant(6));
  python->removeVariable(this->Main, "added");
  QCOMPARE(python->getVariable(this->Main, "added"), QVariant());
  python->removeVariable(this->Main, "added"); // absent: nothing happens
  QVERIFY(!PyErr_Occurred());
}

// Each row gives a C++ value, the Python type and literal it must become, and the QVariant that
// must come back. The last column exists because the trip is not always symmetrical: a QStringList
// returns as a QVariantList, and typed maps and hashes return as a QVariantMap.
void PythonQtTest::convertsValuesBothWays_data()
{
  QTest::addColumn<QVariant>("value");
  QTest::addColumn<QString>("pythonType");
  QTest::addColumn<QString>("pythonValue");
  QTest::addColumn<QVariant>("back");
  QTest::newRow("invalid is None") << QVariant() << "NoneType"
                                   << "None" << QVariant();
  QTest::newRow("bool") << QVariant(true) << "bool"
                        << "True" << QVariant(true);
  QTest::newRow("int") << QVariant(-42) << "int"
                       << "-42" << QVariant(-42);
  // 1 << 40 is 1099511627776, far beyond a 32-bit int, so the conversion has to keep 64 bits in
  // both directions.
  QTest::newRow("64-bit item ID passes unchanged")
    << QVariant(qlonglong(1) << 40) << "int"
    << "1099511627776" << QVariant(qlonglong(1) << 40);
  // This is 2^64 - 1, which does not fit a signed 64-bit integer. The way back must therefore
  // choose the unsigned type for it.
  QTest::newRow("unsigned 64-bit")
    << QVariant(qulonglong(18446744073709551615ULL)) << "int"
    << "18446744073709551615" << QVariant(qulonglong(18446744073709551615ULL));
  QTest::newRow("double") << QVariant(2.5) << "float"
                          << "2.5" << QVariant(2.5);
  QTest::newRow("text with accents")
    << QVariant(QString::fromUtf8("Grüße €")) << "str" << QString::fromUtf8("'Grüße €'")
    << QVariant(QString::fromUtf8("Grüße €"));
  // The length 3 is passed explicitly because QByteArray would otherwise stop at the zero byte and
  // hold just "a".
  QTest::newRow("bytes keep a zero byte") << QVariant(QByteArray("a\0b", 3)) << "bytes"
                                          << "b'a\\x00b'" << QVariant(QByteArray("a\0b", 3));
  QTest::newRow("string list") << QVariant(QStringList{ "a", "b" }) << "list"
                               << "['a', 'b']" << QVariant(QVariantList{ "a", "b" });
  QTest::newRow("nested map and list")
    << QVariant(QVariantMap{ { "a", QVariantList{ 1, "x" } }, { "b", QVariantMap{} } }) << "dict"
    << "{'a': [1, 'x'], 'b': {}}"
    << QVariant(QVariantMap{ { "a", QVariantList{ 1, "x" } }, { "b", QVariantMap{} } });
  QTest::newRow("map of texts keeps its entries")
    << QVariant::fromValue(QMap<QString, QString>{ { "Modality", "CT" }, { "Series", "" } })
    << "dict"
    << "{'Modality': 'CT', 'Series': ''}"
    << QVariant(QVariantMap{ { "Modality", "CT" }, { "Series", "" } });
  QTest::newRow("hash of numbers keeps its entries")
    << QVariant::fromValue(QHash<QString, int>{ { "rows", 3 } }) << "dict"
    << "{'rows': 3}" << QVariant(QVariantMap{ { "rows", 3 } });
}

// The type name is checked apart from the value because Python equality is loose: True == 1 holds,
// so a bool that arrived as an int would pass the second check. pythonValue is pasted into the
// script as source text, so it has to be a valid Python literal.
void PythonQtTest::convertsValuesBothWays()
{
  QFETCH(QVariant, value);
  QFETCH(QString, pythonType);
  QFETCH(QString, pythonValue);
  QFETCH(QVariant, back);
  PythonQt* python = PythonQt::self();
  python->addVariable(this->Main, "v", value);
  QCOMPARE(python->evalScript(this->Main, "type(v).__name__", Py_eval_input).toString(),
           pythonType);
  QVERIFY(python->evalScript(this->Main, "v == " + pythonValue, Py_eval_input).toBool());
  QCOMPARE(python->evalScript(this->Main, "v", Py_eval_input), back);
  QVERIFY(!python->hadError());
}

// Rows pair a Python expression with a requested QMetaType id. An invalid expected value means
// that the conversion must refuse rather than round, wrap or parse: 2.5 is not cut to 2, 2**40 is
// not squeezed into an int, and the text '7' is not read as a number.
void PythonQtTest::convertsToARequestedType_data()
{
  QTest::addColumn<QString>("expression");
  QTest::addColumn<int>("type");
  QTest::addColumn<QVariant>("expected");
  QTest::newRow("int to double") << "3" << int(QMetaType::Double) << QVariant(3.0);
  QTest::newRow("whole float to int") << "3.0" << int(QMetaType::Int) << QVariant(3);
  QTest::newRow("a fraction is no int") << "2.5" << int(QMetaType::Int) << QVariant();
  QTest::newRow("text is no int") << "'7'" << int(QMetaType::Int) << QVariant();
  QTest::newRow("too large for int") << "2**40" << int(QMetaType::Int) << QVariant();
  QTest::newRow("large for long long")
    << "2**40" << int(QMetaType::LongLong) << QVariant(qlonglong(1) << 40);
  QTest::newRow("negative is no unsigned") << "-1" << int(QMetaType::UInt) << QVariant();
  QTest::newRow("tuple to string list")
    << "('a', 'b')" << int(QMetaType::QStringList) << QVariant(QStringList{ "a", "b" });
  QTest::newRow("numbers in a string list become text")
    << "['a', 1]" << int(QMetaType::QStringList) << QVariant(QStringList{ "a", "1" });
  QTest::newRow("list to int list")
    << "[0, -1, 5]" << qMetaTypeId<QList<int>>() << QVariant::fromValue(QList<int>{ 0, -1, 5 });
  // One unsuitable item refuses the whole list, so the caller gets an invalid QVariant and not a
  // shortened list holding just 1.
  QTest::newRow("a fraction is no int list item")
    << "(1, 2.5)" << qMetaTypeId<QList<int>>() << QVariant();
  QTest::newRow("text is no int list") << "'12'" << qMetaTypeId<QList<int>>() << QVariant();
  QTest::newRow("text to bytes") << "'abc'" << int(QMetaType::QByteArray)
                                 << QVariant(QByteArray("abc"));
  QTest::newRow("dict to hash") << "{'k': 1}" << int(QMetaType::QVariantHash)
                                << QVariant(QVariantHash{ { "k", 1 } });
  QTest::newRow("int to bool") << "0" << int(QMetaType::Bool) << QVariant(false);
  QTest::newRow("text is no bool") << "'yes'" << int(QMetaType::Bool) << QVariant();
  // A null pointer is a valid result here, unlike the refusal in the next row: the QVariant has
  // the QObject* type and holds nullptr.
  QTest::newRow("None is a null object")
    << "None" << int(QMetaType::QObjectStar) << QVariant::fromValue(static_cast<QObject*>(nullptr));
  QTest::newRow("a number is no object") << "1" << int(QMetaType::QObjectStar) << QVariant();
}

void PythonQtTest::convertsToARequestedType()
{
  QFETCH(QString, expression);
  QFETCH(int, type);
  QFETCH(QVariant, expected);
  // PyModule_GetDict returns a borrowed reference, so dict must not be released. It serves as both
  // globals and locals, which makes the expression run at module level.
  PyObject* dict = PyModule_GetDict(this->Main);
  PythonQtObjectPtr object;
  object.setNewRef(PyRun_String(expression.toUtf8().constData(), Py_eval_input, dict, dict));
  QVERIFY(!object.isNull());
  const QVariant converted = PythonQtConv::PyObjToQVariant(object, type);
  if (expected.userType() == qMetaTypeId<QList<int>>())
  {
    // QVariant has no comparison for int lists.
    QCOMPARE(converted.value<QList<int>>(), expected.value<QList<int>>());
  }
  else
  {
    QCOMPARE(converted, expected);
  }
  // QVariant equality may convert between number types, so 3 and 3.0 can compare equal. The type
  // id is compared as well to prove that the requested type was produced, and refused rows skip
  // this since they have no type.
  if (expected.isValid())
  {
    QCOMPARE(converted.userType(), type);
  }
  QVERIFY(!PyErr_Occurred());
}

// Containers that would make a simple recursive conversion run without end, once with no target
// type (-1) and once with a container or variant type requested. Each setup leaves its value in
// the variable v.
void PythonQtTest::valueHoldingItselfIsRefused_data()
{
  QTest::addColumn<QString>("setup");
  QTest::addColumn<int>("type");
  QTest::addColumn<bool>("refused");
  const QString listHoldingItself = "v = [1]\nv.append(v)\n";
  const QString dictHoldingItself = "v = {'a': 1}\nv['self'] = v\n";
  // The cycle takes three steps: the list v holds a dict, its 'inner' entry is a list, and that
  // list holds v again. A check that compares a container with its direct parent alone would miss
  // it.
  const QString cycleThroughBoth = "v = [{'inner': []}]\nv[0]['inner'].append(v)\n";
  QTest::newRow("list holding itself") << listHoldingItself << -1 << true;
  QTest::newRow("dict holding itself") << dictHoldingItself << -1 << true;
  QTest::newRow("cycle through a dict and a list") << cycleThroughBoth << -1 << true;
  QTest::newRow("list holding itself as a list")
    << listHoldingItself << int(QMetaType::QVariantList) << true;
  QTest::newRow("dict holding itself as a map")
    << dictHoldingItself << int(QMetaType::QVariantMap) << true;
  QTest::newRow("list holding itself as a variant")
    << listHoldingItself << int(QMetaType::QVariant) << true;
  // No cycle here, but 100000 levels would need as many nested conversion calls, so depth has to
  // be limited as well.
  QTest::newRow("nested without end") << "v = []\nfor i in range(100000): v = [v]\n" << -1 << true;
  // The same list twice is no cycle.
  QTest::newRow("shared but not holding itself") << "s = [1]\nv = [s, {'k': s}]\n" << -1 << false;
}

void PythonQtTest::valueHoldingItselfIsRefused()
{
  QFETCH(QString, setup);
  QFETCH(int, type);
  QFETCH(bool, refused);
  PythonQt::self()->evalScript(this->Main, setup);
  PythonQtObjectPtr value;
  value.setNewRef(PyObject_GetAttrString(this->Main, "v"));
  QVERIFY(!value.isNull());
  // ignoreMessage also fails the test when the message does not appear. It is therefore set just
  // for refused rows without a target type; the typed rows make no claim about a warning.
  if (refused && type == -1)
  {
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("failed: the value contains itself or is nested"));
  }
  const QVariant converted = PythonQtConv::PyObjToQVariant(value, type);
  QCOMPARE(converted.isValid(), !refused);
  if (!refused)
  {
    const QVariantList shared{ 1 };
    QCOMPARE(converted, QVariant(QVariantList{ shared, QVariantMap{ { "k", shared } } }));
  }
  QVERIFY(!PyErr_Occurred());
  // Main outlives this test, so the name is removed from it. The object itself lives on until
  // value releases its reference at the end of the function.
  PythonQt::self()->evalScript(this->Main, "del v");
}

void PythonQtTest::printReachesTheOutputSignal()
{
  QSignalSpy out(PythonQt::self(), &PythonQt::pythonStdOut);
  QSignalSpy err(PythonQt::self(), &PythonQt::pythonStdErr);
  PythonQt::self()->evalScript(this->Main,
                               "import sys\nprint('hello', 42)\nsys.stderr.write('careful\\n')\n"
                               "tty = sys.stdout.isatty()\nenc = sys.stdout.encoding\n");
  // Python's print writes the arguments, the separator and the line end in separate calls, so the
  // text can arrive in several signals. Joining them first keeps the check independent of how it
  // was split.
  QStringList written;
  for (const QList<QVariant>& arguments : out)
  {
    written << arguments.at(0).toString();
  }
  QCOMPARE(written.join(QString()), QString("hello 42\n"));
  QCOMPARE(err.count(), 1);
  QCOMPARE(err.at(0).at(0).toString(), QString("careful\n"));
  // Scripts and libraries ask a stream for isatty and encoding, so the replacement for sys.stdout
  // has to answer both.
  QCOMPARE(PythonQt::self()->getVariable(this->Main, "tty"), QVariant(false));
  QCOMPARE(PythonQt::self()->getVariable(this->Main, "enc"), QVariant(QString("utf-8")));
}

// Follows one exception to its end: evalScript returns an invalid value, the traceback goes out
// through pythonStdErr, the count rises by one, and no exception stays pending in the interpreter.
// The flag then stays set until clearError, while the count keeps its value.
void PythonQtTest::exceptionIsPrintedWithTracebackCountedAndCleared()
{
  PythonQt* python = PythonQt::self();
  QSignalSpy err(python, &PythonQt::pythonStdErr);
  const quint64 before = python->errorCount();
  const QVariant result = python->evalScript(
    this->Main, "def check(value):\n  raise ValueError('bad input %d' % value)\ncheck(7)\n");
  QVERIFY(!result.isValid());
  QVERIFY(python->hadError());
  QCOMPARE(python->errorCount(), before + 1);
  QVERIFY(!PyErr_Occurred());
  QString printed;
  for (const QList<QVariant>& arguments : err)
  {
    printed += arguments.at(0).toString();
  }
  QVERIFY2(printed.contains("Traceback (most recent call last)"), qPrintable(printed));
  QVERIFY2(printed.contains("in check"), qPrintable(printed));
  QVERIFY2(printed.contains("ValueError: bad input 7"), qPrintable(printed));

  // Nothing pending is no error; the flag is reset on request.
  QVERIFY(!python->handleError());
  python->clearError();
  QVERIFY(!python->hadError());
  python->evalScript(this->Main, "fine = 1");
  QVERIFY(!python->hadError());
  QCOMPARE(python->errorCount(), before + 1);
}

// Exit codes follow Python's own rule: an integer is used as it is, no argument means 0, and any
// other object, such as a message, means 1.
void PythonQtTest::systemExitReachesTheHookWithItsCode_data()
{
  QTest::addColumn<QString>("script");
  QTest::addColumn<int>("code");
  QTest::newRow("exit code 3") << "raise SystemExit(3)" << 3;
  QTest::newRow("no code is 0") << "import sys\nsys.exit()" << 0;
  QTest::newRow("a message is 1") << "import sys\nsys.exit('stopped')" << 1;
}

// SystemExit is a request and not an error. It must raise the signal once with its code, leave the
// count and the flag alone and print nothing, yet still stop the script.
void PythonQtTest::systemExitReachesTheHookWithItsCode()
{
  QFETCH(QString, script);
  QFETCH(int, code);
  PythonQt* python = PythonQt::self();
  QVERIFY(python->systemExitExceptionHandlerEnabled());
  QSignalSpy exits(python, &PythonQt::systemExitExceptionRaised);
  QSignalSpy err(python, &PythonQt::pythonStdErr);
  const quint64 before = python->errorCount();
  // The added line shows that the script really ended at the exit: had it gone on, after would be
  // defined and the last check would fail.
  python->evalScript(this->Main, script + "\nafter = 'not reached'\n");
  QCOMPARE(exits.count(), 1);
  QCOMPARE(exits.at(0).at(0).toInt(), code);
  QCOMPARE(python->errorCount(), before);
  QVERIFY(!python->hadError());
  QCOMPARE(err.count(), 0);
  QVERIFY(!PyErr_Occurred());
  QCOMPARE(python->getVariable(this->Main, "after"), QVariant());
}

void PythonQtTest::evalFileSetsFileDuringTheRun()
{
  QTemporaryDir dir;
  // The quote and the spaces would break a path pasted into Python source between single quotes,
  // so this name shows that it reaches __file__ unchanged.
  const QString path = dir.filePath("it's a script.py");
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("seen = __file__\nresult = 'ran'\n");
  // Closing flushes the text to disk; without it evalFile could read an empty file.
  file.close();
  PythonQt* python = PythonQt::self();
  // Starts without __file__, so that the check after the run can tell whether evalFile took its
  // own setting away again.
  python->removeVariable(this->Main, "__file__");
  python->evalFile(this->Main, path);
  QCOMPARE(python->getVariable(this->Main, "seen").toString(), path);
  QCOMPARE(python->getVariable(this->Main, "result").toString(), QString("ran"));
  QCOMPARE(python->getVariable(this->Main, "__file__"), QVariant());

  // A traceback names the file.
  QFile failing(dir.filePath("failing.py"));
  QVERIFY(failing.open(QIODevice::WriteOnly));
  failing.write("x = 1\nraise KeyError('missing')\n");
  failing.close();
  QSignalSpy err(python, &PythonQt::pythonStdErr);
  python->evalFile(this->Main, failing.fileName());
  QVERIFY(python->hadError());
  QString printed;
  for (const QList<QVariant>& arguments : err)
  {
    printed += arguments.at(0).toString();
  }
  // The raise stands on the second line of the file, after x = 1, so both the file name and the
  // line number have to come from the compiled file.
  QVERIFY2(printed.contains("failing.py\", line 2"), qPrintable(printed));
}

// A file that cannot be read is reported as a Qt warning and an invalid result. No Python code has
// run, so the Python error count must stay where it was.
void PythonQtTest::unreadableFileIsReported()
{
  PythonQt* python = PythonQt::self();
  const quint64 before = python->errorCount();
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("evalFile.*cannot read.*nowhere\\.py"));
  QCOMPARE(python->evalFile(this->Main, "/nonexistent/nowhere.py"), QVariant());
  QCOMPARE(python->errorCount(), before);
}

// Traces the reference count of one list: constructing and copying add one each (start + 1, start
// + 2), moving adds none, and assigning nullptr drops one. When the block ends, first gives back
// the last of them.
void PythonQtTest::objectPtrHoldsOneReference()
{
  PyObject* object = PyList_New(0);
  const Py_ssize_t start = Py_REFCNT(object);
  {
    PythonQtObjectPtr first(object);
    QCOMPARE(Py_REFCNT(object), start + 1);
    PythonQtObjectPtr copy = first;
    QCOMPARE(Py_REFCNT(object), start + 2);
    PythonQtObjectPtr moved = std::move(copy);
    QVERIFY(copy.isNull());
    QCOMPARE(Py_REFCNT(object), start + 2);
    QVERIFY(moved == first);
    moved = nullptr;
    QCOMPARE(Py_REFCNT(object), start + 1);
  }
  QCOMPARE(Py_REFCNT(object), start);
  PythonQtObjectPtr owner;
  owner.setNewRef(object); // takes the reference we own
  // An extra reference here would mean that setNewRef counted the object twice, and the list would
  // then outlive owner.
  QCOMPARE(Py_REFCNT(object), start);
}

// The C++ arguments become a str and a list, so sum gives 1 + 2 + 3 = 6 and the result is
// 'total:6'. With one argument missing, Python raises TypeError; call then returns an invalid
// QVariant, sets the error flag and prints to the error stream.
void PythonQtTest::objectPtrCallsWithConvertedArguments()
{
  this->Main.evalScript("def describe(name, values):\n  return '%s:%d' % (name, sum(values))\n");
  QCOMPARE(this->Main.call("describe", { "total", QVariantList{ 1, 2, 3 } }),
           QVariant(QString("total:6")));
  QSignalSpy err(PythonQt::self(), &PythonQt::pythonStdErr);
  QCOMPARE(this->Main.call("describe", { "only one argument" }), QVariant());
  QVERIFY(PythonQt::self()->hadError());
  QVERIFY(!err.isEmpty());
}

void PythonQtTest::lookupAndSysPath()
{
  PythonQt* python = PythonQt::self();
  PythonQtObjectPtr join = python->lookupObject(this->Main, "os.path.join");
  QVERIFY(!join.isNull());
  QVERIFY(PyCallable_Check(join));
  // A name that cannot be resolved is an ordinary outcome of a lookup: the result is null and no
  // AttributeError stays pending.
  QVERIFY(python->lookupObject(this->Main, "os.path.noSuchThing").isNull());
  QVERIFY(!PyErr_Occurred());

  QTemporaryDir dir;
  // Adding the same directory twice must leave one entry in sys.path, which the count below
  // checks.
  python->addSysPath(dir.path());
  python->addSysPath(dir.path());
  this->Main.addVariable("dir", dir.path());
  QCOMPARE(python->evalScript(this->Main, "sys.path.count(dir)", Py_eval_input), QVariant(1));
  QFile module(dir.filePath("halvanetestmodule.py"));
  QVERIFY(module.open(QIODevice::WriteOnly));
  module.write("answer = 42\n");
  // The module has to be complete on disk before the import reads it.
  module.close();
  PythonQtObjectPtr imported = python->importModule("halvanetestmodule");
  QVERIFY(!imported.isNull());
  QCOMPARE(imported.getVariable("answer"), QVariant(42));

  QSignalSpy err(python, &PythonQt::pythonStdErr);
  // Unlike a failed lookup, a failed import counts as an error, so the flag is set beside the null
  // result.
  QVERIFY(python->importModule("no_such_module_anywhere").isNull());
  QVERIFY(python->hadError());
}

void PythonQtTest::attributeNamesCompleteDottedExpressions()
{
  PythonQt* python = PythonQt::self();
  python->evalScript(this->Main, "class Thing:\n  alpha = 1\n  def beta(self):\n    return self\n"
                                 "thing = Thing()\n");
  QStringList names = python->attributeNames(this->Main, "thing");
  QVERIFY(names.contains("alpha"));
  QVERIFY(names.contains("beta"));
  // The expression is evaluated, call included. beta returns self, so the names are those of the
  // same Thing again.
  names = python->attributeNames(this->Main, "thing.beta()");
  QVERIFY(names.contains("alpha"));
  // Without an expression, the names of the context itself are offered together with the builtins.
  names = python->attributeNames(this->Main, "");
  QVERIFY(names.contains("thing"));
  QVERIFY(names.contains("len")); // builtins
  QVERIFY(python->attributeNames(this->Main, "thing.nothing").isEmpty());
  // The third argument marks callables with "()", so beta becomes "beta()" while the plain value
  // alpha stays unchanged.
  names = python->attributeNames(this->Main, "thing", true);
  QVERIFY(names.contains("beta()"));
  QVERIFY(names.contains("alpha"));
  QVERIFY(!PyErr_Occurred());
  QVERIFY(!python->hadError());
}

// Creates a QCoreApplication without GUI support, which is enough as nothing here makes a widget.
QTEST_GUILESS_MAIN(PythonQtTest)
#include "PythonQtTest.moc"
