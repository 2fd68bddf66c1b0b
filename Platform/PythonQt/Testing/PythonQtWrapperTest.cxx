/*
 * Checks how C++ QObjects appear in Python and how Qt objects made through PySide2 cross into C++.
 * Two test classes supply the properties, slots and signals, and a small factory stands in for a
 * foreign binding. Before every test init puts a fresh object into Python as o; scripts then act
 * on it through run or RUN_PYTHON, and the C++ side checks the effect directly on the object. Most
 * scripts carry their own assert statements, so a failure arrives as Python error output, which is
 * collected in Errors and shown by the failing check. Ownership is a recurring theme: QPointer
 * members reveal when an object has been deleted without keeping it alive.
 */
#include "PythonQt.h"
#include "PythonQtConv.h"
#include "PythonQtForeignWrapperFactory.h"
#include "PythonQtPythonInclude.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <numeric>

// A plain C++ class: no QObject, no Python binding of its own.
struct PythonQtTestThing
{
  // The value that scripts read back through a pointer, which shows that the pointer survived its
  // trip through Python.
  int Value = 5;
};

// Offers one member for each kind of crossing that the tests need: plain, enumeration, value-type
// and read-only properties, overloaded slots, default arguments, raw pointers and Python objects.
// The data members are public so that tests can look at them without going through the code under
// test.
class PythonQtTestObject : public QObject
{
  Q_OBJECT
  Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
  Q_PROPERTY(QString title MEMBER Title)
  Q_PROPERTY(Mode mode MEMBER TheMode)
  Q_PROPERTY(int fixed READ fixed)
  Q_PROPERTY(QColor color MEMBER Color)
  Q_PROPERTY(QIcon icon READ icon WRITE setIcon)
  Q_PROPERTY(QVariantMap settings MEMBER Settings)
public:
  // Idle is 0 and Busy is 1. Scripts may set the property by key or by value, but they read it
  // back as an integer.
  enum Mode
  {
    Idle,
    Busy
  };
  Q_ENUM(Mode)

  Q_INVOKABLE explicit PythonQtTestObject(QObject* parent = nullptr)
    : QObject(parent)
  {
  }
  int count() const { return this->Count; }
  // Emits even when the value is unchanged, so tests can use any call to set off the callbacks
  // connected to countChanged. A write to the count property from Python comes through here too.
  void setCount(int count)
  {
    this->Count = count;
    emit countChanged(count);
  }
  int fixed() const { return 7; }
  QIcon icon() const { return this->Icon; }
  void setIcon(const QIcon& icon) { this->Icon = icon; }
  // Points into this object, so the pointer is good just as long as the object lives, and nobody
  // may delete it.
  Q_INVOKABLE PythonQtTestThing* thing() { return &this->Thing; }
  Q_INVOKABLE int thingValue(PythonQtTestThing* thing) { return thing ? thing->Value : -1; }
  // The default argument makes moc record two callable forms, version() and version(int), and a
  // call from Python has to pick one of them.
  Q_INVOKABLE static QString version(int major = 1) { return QString("%1.0").arg(major); }
  // The single instance belongs to C++ and lives until the program ends, so Python must not delete
  // it when its last wrapper goes.
  Q_INVOKABLE static PythonQtTestObject* instance()
  {
    static PythonQtTestObject theInstance;
    return &theInstance;
  }

  int Count = 0;
  QString Title;
  Mode TheMode = Idle;
  QColor Color;
  QIcon Icon;
  QVariantMap Settings;
  PythonQtTestThing Thing;
  // Becomes null when the object is deleted and does not own it. Tests use this to learn whether
  // Python or C++ ended the object's life.
  QPointer<QObject> Kept;
  // Holds a counted reference, so the Python object stays alive while it is stored here.
  PythonQtObjectPtr PythonSelf;

public Q_SLOTS:
  // The four describe overloads answer with the name of the type that was chosen, so a test can
  // see which one a Python argument selected.
  QString describe(int value) { return QString("int %1").arg(value); }
  QString describe(const QString& text) { return "text " + text; }
  QString describe(double value) { return QString("double %1").arg(value); }
  QString describe(bool value) { return value ? "bool true" : "bool false"; }
  QString join(const QString& a, const QString& b = "+") { return a + b; }
  QString modeName(Mode mode) { return mode == Busy ? "Busy" : "Idle"; }
  // Tells a null pointer from a text, since None has to arrive as null and not as an empty string.
  // The pointer is used during the call and not stored.
  QString quoted(const char* text)
  {
    return text ? QString("'%1'").arg(QString::fromUtf8(text)) : "null";
  }
  const char* modeText() { return this->TheMode == Busy ? "Busy" : "Idle"; }
  int sum(QList<int> values) { return std::accumulate(values.begin(), values.end(), 0); }
  // The declared return type is just QObject*, while the object is a PythonQtTestObject owned by
  // its parent. This lets tests check that the wrapper follows the real class and leaves ownership
  // with C++.
  QObject* makeChild(const QString& name)
  {
    QObject* child = new PythonQtTestObject(this);
    child->setObjectName(name);
    return child;
  }
  void keep(QObject* object) { this->Kept = object; }
  void setPythonSelf(PyObject* object) { this->PythonSelf = object; }
  // Returns a new reference that the receiver has to release. Without the increment, each call
  // from Python would use up the reference held by PythonSelf; the X form also allows for an
  // object that was never set.
  PyObject* self()
  {
    Py_XINCREF(this->PythonSelf.object());
    return this->PythonSelf.object();
  }

Q_SIGNALS:
  void countChanged(int count);
  void named(const QString& name, int index, PythonQtTestObject* sender);
};

// No constructor reachable from Python.
class PythonQtTestPlain : public QObject
{
  Q_OBJECT
};

// A widget with a layout and one action, for tests in which Qt's own classes cross the border. The
// layout and the action are children of the panel and go with it.
class PythonQtTestPanel : public QWidget
{
  Q_OBJECT
public:
  PythonQtTestPanel()
  {
    // The constructor installs the layout on the panel, which then owns it, so the pointer needs
    // no keeping.
    new QVBoxLayout(this);
    this->Action = new QAction(this);
  }
  QAction* Action;
  QPointer<QObject> Kept;

public Q_SLOTS:
  // addWidget makes the panel the parent of the widget, so from here on C++ owns a widget that
  // Python may have created.
  void addToLayout(QWidget* widget) { this->layout()->addWidget(widget); }
  void keep(QObject* object) { this->Kept = object; }
  QAction* action() { return this->Action; }
  QList<QAction*> allActions() { return this->findChildren<QAction*>(); }
  int countEnabled(const QList<QAction*>& actions)
  {
    return int(std::count_if(actions.begin(), actions.end(),
                             [](QAction* action) { return action->isEnabled(); }));
  }
  int eventType(QEvent* event) { return event ? int(event->type()) : -1; }
  /// Adds the panel's action to the caller's list.
  int appendAction(QList<QAction*>& actions)
  {
    // The argument is a non-const reference, so the grown list has to be copied back into the
    // Python list after the call.
    actions << this->Action;
    return actions.size();
  }

Q_SIGNALS:
  // Carries a bare pointer, and the event may end as soon as the emit returns. Receivers have to
  // read what they need during the call.
  void eventSeen(QEvent* event);
};

// Represents PythonQtTestThing in Python as the tuple ("thing", address). Returning null for any
// other class name tells the caller that this factory does not handle it.
class PythonQtTestThingFactory : public PythonQtForeignWrapperFactory
{
public:
  PyObject* wrap(const QByteArray& classname, void* ptr) override
  {
    if (classname != "PythonQtTestThing")
    {
      return nullptr;
    }
    // The format builds a str and an unsigned 64-bit integer, wide enough for the address on
    // 32-bit and 64-bit systems alike. Py_BuildValue returns a new reference, which passes to the
    // caller.
    return Py_BuildValue("(sK)", "thing", static_cast<unsigned long long>(quintptr(ptr)));
  }
  // The reverse of wrap: checks the class name and the shape of the tuple before it reads the
  // address from the second item. PyTuple_GetItem lends its reference, so nothing is released
  // here.
  void* unwrap(const QByteArray& classname, PyObject* object) override
  {
    if (classname != "PythonQtTestThing" || !PyTuple_Check(object) || PyTuple_Size(object) != 2)
    {
      return nullptr;
    }
    return reinterpret_cast<void*>(quintptr(PyLong_AsUnsignedLongLong(PyTuple_GetItem(object, 1))));
  }
};

// Our QObjects in Python: properties, slots, signals, ownership, foreign
// pointers, and Qt's own classes through PySide2.
class PythonQtWrapperTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();
  void propertiesAreReadAndWritten();
  void badPropertyWritesRaise_data();
  void badPropertyWritesRaise();
  void dynamicPropertiesAndPythonAttributes();
  void slotOverloadsAreChosenByArguments_data();
  void slotOverloadsAreChosenByArguments();
  void noMatchingOverloadRaisesTypeError();
  void signalCallsPythonWithConvertedArguments();
  void exceptionInACallbackIsReported();
  void signalIsEmittedFromPython();
  void oneWrapperPerObjectComparedByPointer();
  void deletedObjectRaisesRuntimeError();
  void returnedObjectsAreWrappersOfTheirClass();
  void listOfObjectsCrossesAsAList();
  void pythonObjectResultIsHandedOver();
  void pointerWithoutFactoryCrossesOpaque();
  void foreignFactoryWrapsAndUnwraps();
  void registeredClassIsConstructedAndOwnedByPython();
  void registeredStaticMethodsAreCalledOnTheClass();
  void qtModuleHoldsQtClasses();
  void valueTypesCrossAsPySideCopies();
  void pySideWidgetAddedToACppLayoutShows();
  void wrappedWidgetReachesQtApiThroughPySide();
  void qtNativeObjectIsAWrapperWithSignals();
  void listsOfQtObjectsAndQtPointersCross();
  void pySideObjectHandedToCppLivesUntilCppDeletesIt();
  void attributeNamesIncludeQtApi();

private:
  /// Runs statements in __main__; false with what Python printed on error.
  bool run(const QString& code, QString* printed = nullptr);
  // Collects everything Python writes to stderr. run empties it first; a test that sets off
  // callbacks from C++ has to empty it itself.
  QString Errors;
  PythonQtObjectPtr Main;
  // Replaced by init before every test, so changes made by one test do not reach the next.
  PythonQtTestObject* Object = nullptr;
};

// A macro and not a function, because QVERIFY2 leaves the function it stands in with a return:
// inside a helper, the test itself would carry on after a failure. The loop that runs once makes
// the macro behave as a single statement.
#define RUN_PYTHON(code)                                                                           \
  do                                                                                               \
  {                                                                                                \
    QString printed;                                                                               \
    QVERIFY2(this->run(code, &printed), qPrintable(printed));                                      \
  } while (false)

// Old output and the old error flag are cleared before the script runs, so both the result and the
// text belong to this script alone. When printed is given, it is overwritten even on success.
bool PythonQtWrapperTest::run(const QString& code, QString* printed)
{
  PythonQt* python = PythonQt::self();
  this->Errors.clear();
  python->clearError();
  python->evalScript(this->Main, code);
  if (printed)
  {
    *printed = this->Errors;
  }
  return !python->hadError();
}

void PythonQtWrapperTest::initTestCase()
{
  PythonQt::init(PythonQt::RedirectStdOut);
  this->Main = PythonQt::self()->getMainModule();
  // Stays connected for the whole run, so errors raised later in signal callbacks are collected as
  // well as those of scripts.
  connect(PythonQt::self(), &PythonQt::pythonStdErr, this,
          [this](const QString& text) { this->Errors += text; });
}

// Deletes the previous object first; on the first call the pointer is null and the delete does
// nothing. Adding the new one under the same name o replaces the old wrapper in the main module.
void PythonQtWrapperTest::init()
{
  delete this->Object;
  this->Object = new PythonQtTestObject;
  this->Object->setObjectName("tested");
  PythonQt::self()->addObject(this->Main, "o", this->Object);
}

void PythonQtWrapperTest::propertiesAreReadAndWritten()
{
  this->Object->Title = "Volumes";
  RUN_PYTHON("assert o.title == 'Volumes'\n"
             "assert o.objectName == 'tested'\n"
             "assert o.fixed == 7\n"
             "o.count = 12\n"
             "o.title = 'Segments'\n"
             "o.mode = 'Busy'\n"
             "busy = o.mode\n"
             "o.settings = {'paths': ['a', 'b'], 'depth': 2}\n");
  QCOMPARE(this->Object->Count, 12);
  QCOMPARE(this->Object->Title, QString("Segments"));
  QCOMPARE(this->Object->TheMode, PythonQtTestObject::Busy);
  QCOMPARE(this->Main.getVariable("busy"), QVariant(int(PythonQtTestObject::Busy)));
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  QCOMPARE(this->Object->Settings,
           (QVariantMap{ { "paths", QVariantList{ "a", "b" } }, { "depth", 2 } }));
  RUN_PYTHON("o.mode = o.Idle\nassert o.mode == 0\n");
}

// Covers the two ways in which a write is refused: a value that cannot be converted gives
// TypeError, a property without a setter gives AttributeError.
void PythonQtWrapperTest::badPropertyWritesRaise_data()
{
  QTest::addColumn<QString>("statement");
  QTest::addColumn<QString>("error");
  QTest::newRow("text into an int property") << "o.count = 'many'"
                                             << "TypeError";
  QTest::newRow("a read-only property") << "o.fixed = 1"
                                        << "AttributeError";
  QTest::newRow("an unknown enumeration key") << "o.mode = 'Sleeping'"
                                              << "TypeError";
}

void PythonQtWrapperTest::badPropertyWritesRaise()
{
  QFETCH(QString, statement);
  QFETCH(QString, error);
  QString printed;
  QVERIFY(!this->run(statement, &printed));
  // The colon ties the match to the line that names the exception, as in "TypeError: ...". The
  // checks after it make sure that a refused write left the object unchanged.
  QVERIFY2(printed.contains(error + ":"), qPrintable(printed));
  QCOMPARE(this->Object->Count, 0);
  QCOMPARE(this->Object->TheMode, PythonQtTestObject::Idle);
}

// An assignment goes to Qt when the object already has a property of that name, dynamic ones
// included. An unknown name such as scriptState becomes an attribute of the Python wrapper and
// does not turn into a Qt property.
void PythonQtWrapperTest::dynamicPropertiesAndPythonAttributes()
{
  this->Object->setProperty("note", "dynamic");
  RUN_PYTHON("assert o.note == 'dynamic'\n"
             "o.note = 'changed'\n"
             "o.scriptState = [1, 2]\n"
             "assert o.property('count') == 0\n"
             "assert o.setProperty('count', 4)\n"
             "assert o.className() == 'PythonQtTestObject'\n");
  QCOMPARE(this->Object->property("note").toString(), QString("changed"));
  QVERIFY(!this->Object->property("scriptState").isValid());
  QCOMPARE(this->Object->Count, 4);
  // The attribute outlasts the first script because o in the main module keeps the same wrapper
  // alive.
  RUN_PYTHON("assert o.scriptState == [1, 2]\n");
}

void PythonQtWrapperTest::slotOverloadsAreChosenByArguments_data()
{
  QTest::addColumn<QString>("call");
  QTest::addColumn<QString>("result");
  QTest::newRow("an int") << "o.describe(3)"
                          << "int 3";
  QTest::newRow("a text") << "o.describe('a')"
                          << "text a";
  QTest::newRow("a float") << "o.describe(2.5)"
                           << "double 2.5";
  // In Python bool is a subclass of int, so True would also fit describe(int). The exact match has
  // to win although the int overload is declared first.
  QTest::newRow("a bool before the int overload") << "o.describe(True)"
                                                  << "bool true";
  QTest::newRow("a default argument left out") << "o.join('a')"
                                               << "a+";
  QTest::newRow("every argument given") << "o.join('a', 'b')"
                                        << "ab";
  QTest::newRow("an enumeration argument") << "o.modeName(o.Busy)"
                                           << "Busy";
  // Taken from the class, the method is not bound to an object, so o is passed explicitly as the
  // first argument.
  QTest::newRow("a method taken from the class") << "type(o).join(o, 'x', 'y')"
                                                 << "xy";
  QTest::newRow("a text as a C string") << "o.quoted('h\u00e9')"
                                        << "'h\u00e9'";
  QTest::newRow("None as a null C string") << "o.quoted(None)"
                                           << "null";
  QTest::newRow("a C string result") << "o.modeText()"
                                     << "Idle";
  // The items cross as a QList<int>, and 1 + 2 - 4 gives -1. str() turns the number into text for
  // the shared result column.
  QTest::newRow("a list of ints") << "str(o.sum([1, 2, -4]))"
                                  << "-1";
}

void PythonQtWrapperTest::slotOverloadsAreChosenByArguments()
{
  QFETCH(QString, call);
  QFETCH(QString, result);
  RUN_PYTHON("result = " + call);
  QCOMPARE(this->Main.getVariable("result").toString(), result);
}

void PythonQtWrapperTest::noMatchingOverloadRaisesTypeError()
{
  QString printed;
  // A list fits none of the describe overloads, and the message is expected to name the
  // candidates. The other two calls fail for different reasons: too many arguments, and keyword
  // arguments, which slots do not accept.
  QVERIFY(!this->run("o.describe([1])", &printed));
  QVERIFY2(printed.contains("TypeError"), qPrintable(printed));
  QVERIFY2(printed.contains("describe(int)"), qPrintable(printed));
  QVERIFY(!this->run("o.join(1, 2, 3)", &printed));
  QVERIFY(!this->run("o.join(a='x')", &printed));
  QVERIFY2(printed.contains("keyword"), qPrintable(printed));
}

// Callbacks may take fewer arguments than the signal sends: onNamed gets three, onNameOnly just
// the name, and the lambda none. The bound method shows that self is passed along without counting
// as a signal argument.
void PythonQtWrapperTest::signalCallsPythonWithConvertedArguments()
{
  RUN_PYTHON("received = []\n"
             "def onNamed(name, index, sender):\n"
             "  received.append((name, index, sender is o))\n"
             "def onNameOnly(name):\n"
             "  received.append(name)\n"
             "class Listener:\n"
             "  def onCount(self, count):\n"
             "    received.append(count)\n"
             "listener = Listener()\n"
             "o.named.connect(onNamed)\n"
             "o.named.connect(onNameOnly)\n"
             "o.countChanged.connect(listener.onCount)\n"
             "o.countChanged.connect(lambda: received.append('no arguments'))\n");
  emit this->Object->named("first", 3, this->Object);
  this->Object->setCount(9);
  // Entries follow the order of connection: named fills the first two, setCount(9) the last two.
  // The Python tuple comes back as a nested list, and its true shows that sender was the very same
  // wrapper as o.
  QCOMPARE(this->Main.getVariable("received"),
           QVariant(QVariantList{ QVariantList{ "first", 3, true }, "first", 9, "no arguments" }));

  RUN_PYTHON("received.clear()\n"
             "assert o.named.disconnect(onNamed)\n"
             "o.countChanged.disconnect()\n");
  // Only onNameOnly is still connected, since one callback was removed by name and countChanged
  // lost all of its own. The single entry 'second' proves both.
  emit this->Object->named("second", 4, nullptr);
  this->Object->setCount(10);
  QCOMPARE(this->Main.getVariable("received"), QVariant(QVariantList{ "second" }));
}

// An exception cannot travel up through a C++ emit, so it has to be reported and cleared where the
// callback was called. The callback connected after the failing one must still run, which calls ==
// [5] shows.
void PythonQtWrapperTest::exceptionInACallbackIsReported()
{
  RUN_PYTHON("calls = []\n"
             "def failing(count):\n"
             "  raise RuntimeError('callback failed at %d' % count)\n"
             "o.countChanged.connect(failing)\n"
             "o.countChanged.connect(calls.append)\n");
  const quint64 before = PythonQt::self()->errorCount();
  // The emission below comes from C++ and not through run, so the collected text is cleared by
  // hand.
  this->Errors.clear();
  this->Object->setCount(5);
  QCOMPARE(PythonQt::self()->errorCount(), before + 1);
  QVERIFY2(this->Errors.contains("RuntimeError: callback failed at 5"), qPrintable(this->Errors));
  QVERIFY(this->Errors.contains("Traceback"));
  QVERIFY(!PyErr_Occurred());
  QCOMPARE(this->Main.getVariable("calls"), QVariant(QVariantList{ 5 }));
}

void PythonQtWrapperTest::signalIsEmittedFromPython()
{
  QSignalSpy spy(this->Object, &PythonQtTestObject::named);
  // A signal can be sent with emit or by calling it directly. None in the place of the sender must
  // reach C++ as a null pointer.
  RUN_PYTHON("o.named.emit('from Python', 2, o)\no.named('called', 1, None)\n");
  QCOMPARE(spy.count(), 2);
  QCOMPARE(spy.at(0).at(0).toString(), QString("from Python"));
  QCOMPARE(spy.at(0).at(1).toInt(), 2);
  QCOMPARE(spy.at(0).at(2).value<PythonQtTestObject*>(), this->Object);
  QCOMPARE(spy.at(1).at(2).value<PythonQtTestObject*>(), nullptr);
}

// An object has one wrapper at a time, so Python's "is" works as a test for the same C++ object,
// and wrappers can serve as dictionary keys. wrapQObject returns a new reference on every call,
// for None as well, hence the matching Py_DECREF calls.
void PythonQtWrapperTest::oneWrapperPerObjectComparedByPointer()
{
  PyObject* first = PythonQt::priv()->wrapQObject(this->Object);
  PyObject* second = PythonQt::priv()->wrapQObject(this->Object);
  QVERIFY(first);
  QCOMPARE(first, second);
  Py_DECREF(first);
  Py_DECREF(second);
  PyObject* none = PythonQt::priv()->wrapQObject(nullptr);
  QCOMPARE(none, Py_None);
  Py_DECREF(none);

  PythonQt::self()->addObject(this->Main, "same", this->Object);
  RUN_PYTHON("assert same is o\n"
             "assert hash(same) == hash(o)\n"
             "a = o.makeChild('a')\n"
             "b = o.makeChild('b')\n"
             "assert a != b and a == a\n"
             "assert {a: 1, b: 2}[a] == 1\n");
}

// Python may hold a wrapper longer than C++ keeps the object. Reads and writes must then raise
// RuntimeError and not touch freed memory, while repr still has to work, since it is used when
// errors are printed.
void PythonQtWrapperTest::deletedObjectRaisesRuntimeError()
{
  QObject* doomed = new PythonQtTestObject;
  PythonQt::self()->addObject(this->Main, "doomed", doomed);
  delete doomed;
  RUN_PYTHON("try:\n"
             "  doomed.count\n"
             "  raise AssertionError('no error')\n"
             "except RuntimeError as error:\n"
             "  assert 'deleted' in str(error)\n"
             "try:\n"
             "  doomed.title = 'x'\n"
             "  raise AssertionError('no error')\n"
             "except RuntimeError:\n"
             "  pass\n"
             "assert 'deleted' in repr(doomed)\n");
}

void PythonQtWrapperTest::returnedObjectsAreWrappersOfTheirClass()
{
  RUN_PYTHON("kid = o.makeChild('kid')\n"
             "assert type(kid).__name__ == 'PythonQtTestObject'\n"
             "assert isinstance(kid, type(o))\n"
             "assert kid.objectName == 'kid'\n"
             "kid.count = 3\n");
  auto* kid = this->Object->findChild<PythonQtTestObject*>("kid");
  QVERIFY(kid);
  QCOMPARE(kid->Count, 3);
  // Dropping the wrapper must not delete the object, because it has a parent.
  RUN_PYTHON("del kid\n");
  QVERIFY(this->Object->findChild<PythonQtTestObject*>("kid")); // C++ owns it
}

void PythonQtWrapperTest::listOfObjectsCrossesAsAList()
{
  PythonQtTestObject first;
  PythonQtTestObject second;
  first.Title = "one";
  second.Title = "two";
  // The two objects live on the stack, so crossing into Python must not give it ownership of them.
  // Reversing the list there and reading it back shows that the same pointers return in the new
  // order.
  PythonQt::self()->addVariable(
    this->Main, "exportables",
    QVariantList{ QVariant::fromValue<QObject*>(&first), QVariant::fromValue<QObject*>(&second) });
  RUN_PYTHON("assert [e.title for e in exportables] == ['one', 'two']\n"
             "exportables.reverse()\n");
  const QVariantList back = this->Main.getVariable("exportables").toList();
  QCOMPARE(back.size(), 2);
  QCOMPARE(back.at(0).value<QObject*>(), &second);
  QCOMPARE(back.at(1).value<QObject*>(), &first);
}

// self() already hands over a new reference. If the conversion added one of its own, five calls
// would raise the count by five; if it released one too many, the count would fall.
void PythonQtWrapperTest::pythonObjectResultIsHandedOver()
{
  RUN_PYTHON("import sys\n"
             "class Implementation:\n"
             "  pass\n"
             "payload = Implementation()\n"
             "o.setPythonSelf(payload)\n"
             "before = sys.getrefcount(payload)\n"
             "for i in range(5):\n"
             "  assert o.self() is payload\n"
             "assert sys.getrefcount(payload) == before\n");
}

// A pointer to a class that Python knows nothing about travels as a capsule, which can be passed
// back to C++ but not looked into. None stands for a null pointer, and any object that does not
// fit is refused with TypeError.
void PythonQtWrapperTest::pointerWithoutFactoryCrossesOpaque()
{
  RUN_PYTHON("t = o.thing()\n"
             "assert type(t).__name__ == 'PyCapsule'\n"
             "assert o.thingValue(t) == 5\n"
             "assert o.thingValue(None) == -1\n"
             "try:\n"
             "  o.thingValue('not a thing')\n"
             "  raise AssertionError('accepted')\n"
             "except TypeError:\n"
             "  pass\n");
}

void PythonQtWrapperTest::foreignFactoryWrapsAndUnwraps()
{
  // Static because a failing check returns before the factory is removed, and the pointer handed
  // over would then outlive a local object.
  static PythonQtTestThingFactory factory;
  PythonQt::self()->addWrapperFactory(&factory);
  this->Object->Thing.Value = 11;
  RUN_PYTHON("t = o.thing()\n"
             "assert t[0] == 'thing'\n"
             "assert o.thingValue(t) == 11\n");

  // A removed factory is no longer consulted.
  PythonQt::self()->removeWrapperFactory(&factory);
  RUN_PYTHON("assert type(o.thing()).__name__ == 'PyCapsule'\n");
}

void PythonQtWrapperTest::registeredClassIsConstructedAndOwnedByPython()
{
  // The second argument names the submodule, so the class becomes reachable as
  // PythonQt.tests.PythonQtTestObject.
  PythonQt::self()->registerClass(&PythonQtTestObject::staticMetaObject, "tests");
  RUN_PYTHON("import PythonQt\n"
             "made = PythonQt.tests.PythonQtTestObject()\n"
             "made.title = 'made in Python'\n"
             "o.keep(made)\n");
  QPointer<QObject> made = this->Object->Kept;
  QVERIFY(made);
  QCOMPARE(made->property("title").toString(), QString("made in Python"));
  // The object has no parent and keep does not own it, so the wrapper held the last claim.
  // Deleting the name deletes the C++ object, and the QPointer turns null.
  RUN_PYTHON("del made\n");
  QVERIFY2(!made, "a parentless object made from Python goes with its last reference");

  // With o as its parent, the same class belongs to C++, so it survives the loss of its wrapper.
  RUN_PYTHON("child = PythonQt.tests.PythonQtTestObject(o)\n"
             "o.keep(child)\n"
             "del child\n");
  QVERIFY(this->Object->Kept);
  QCOMPARE(this->Object->Kept->parent(), this->Object);

  QString printed;
  QVERIFY(!this->run("PythonQt.tests.PythonQtTestObject(1, 2)", &printed));
  QVERIFY2(printed.contains("TypeError"), qPrintable(printed));

  // This class declares no invokable constructor, so calling its type fails until the registration
  // below supplies a function that creates it.
  PythonQtTestPlain plain;
  PythonQt::self()->addObject(this->Main, "plain", &plain);
  QVERIFY(!this->run("type(plain)()", &printed));
  QVERIFY2(printed.contains("cannot be created from Python"), qPrintable(printed));

  // Without a submodule name, the class is placed in PythonQt.private.
  PythonQt::self()->registerClass(&PythonQtTestPlain::staticMetaObject, nullptr,
                                  [] { return new PythonQtTestPlain; });
  RUN_PYTHON("made = PythonQt.private.PythonQtTestPlain()\n"
             "assert made.className() == 'PythonQtTestPlain'\n");
}

void PythonQtWrapperTest::registeredStaticMethodsAreCalledOnTheClass()
{
  // The names listed last may be called on the class without an object. join is not among them, so
  // it still needs an object as its first argument, and the text 'no' is refused in that place.
  PythonQt::self()->registerClass(&PythonQtTestObject::staticMetaObject, "tests", {},
                                  { "version", "instance" });
  RUN_PYTHON("import PythonQt\n"
             "cls = PythonQt.tests.PythonQtTestObject\n"
             "assert cls.version() == '1.0'\n"
             "assert cls.version(3) == '3.0'\n"
             "assert cls.instance() is cls.instance()\n"
             "assert cls.join(o, 'still', 'member') == 'stillmember'\n");
  QString printed;
  QVERIFY(!this->run("PythonQt.tests.PythonQtTestObject.join('no', 'object')", &printed));
  QVERIFY2(printed.contains("needs a PythonQtTestObject object"), qPrintable(printed));
}

void PythonQtWrapperTest::qtModuleHoldsQtClasses()
{
  RUN_PYTHON("import qt\n"
             "assert qt.QPushButton and qt.QIcon and qt.QTimer and qt.QColor\n"
             "assert int(qt.Qt.AlignLeft) == 1\n");
}

// Value types have no shared identity: each crossing makes a copy. The icon property also accepts
// a path to an image, which is why a real file is written first.
void PythonQtWrapperTest::valueTypesCrossAsPySideCopies()
{
  QTemporaryDir dir;
  const QString iconPath = dir.filePath("icon.png");
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QVERIFY(image.save(iconPath));
  this->Main.addVariable("iconPath", iconPath);
  RUN_PYTHON("import qt\n"
             "o.color = qt.QColor(10, 20, 30)\n"
             "color = o.color\n"
             "assert isinstance(color, qt.QColor) and color.green() == 20\n"
             "o.icon = iconPath\n"
             "assert isinstance(o.icon, qt.QIcon) and not o.icon.isNull()\n");
  QCOMPARE(this->Object->Color, QColor(10, 20, 30));
  QVERIFY(!this->Object->Icon.isNull());
  // Changes the C++ colour after Python has read it; green() must still give 20, the value from
  // QColor(10, 20, 30).
  this->Object->Color = Qt::white;
  RUN_PYTHON("assert color.green() == 20\n"); // Python holds its own copy

  PythonQt::self()->addVariable(this->Main, "image", QImage(iconPath));
  RUN_PYTHON("assert image.width() == 8 and image.pixelColor(0, 0) == qt.QColor('red')\n");
  QCOMPARE(this->Main.getVariable("image").value<QImage>().size(), QSize(8, 8));
}

// Widgets made in Python reach the panel in two ways, through the layout as Python sees it and
// through a C++ slot. In both, ownership has to move to C++; otherwise dropping the names and
// collecting garbage would delete the widgets.
void PythonQtWrapperTest::pySideWidgetAddedToACppLayoutShows()
{
  PythonQtTestPanel panel;
  panel.show();
  QVERIFY(QTest::qWaitForWindowExposed(&panel));
  PythonQt::self()->addObject(this->Main, "panel", &panel);
  RUN_PYTHON("import qt, gc\n"
             "button = qt.QPushButton('From Python')\n"
             "button.setObjectName('pythonButton')\n"
             "panel.layout().addWidget(button)\n"
             "label = qt.QLabel('Through a slot')\n"
             "label.setObjectName('pythonLabel')\n"
             "panel.addToLayout(label)\n"
             "del button, label\n"
             "gc.collect()\n");
  auto* button = panel.findChild<QPushButton*>("pythonButton");
  auto* label = panel.findChild<QLabel*>("pythonLabel");
  QVERIFY(button);
  QVERIFY(label);
  // Qt shows a widget added to a visible layout later, from the event loop, so the checks have to
  // wait and not test once.
  QTRY_VERIFY(button->isVisible());
  QTRY_VERIFY(label->isVisible());
  QCOMPARE(button->text(), QString("From Python"));
  QCOMPARE(panel.layout()->indexOf(label), 1);
}

// resize and layout are neither slots nor properties, so the wrapper has to pass such names on to
// PySide2. toQt and fromQt convert between the two views of one object and give back the same view
// and the same wrapper; fromQt refuses whatever is not a PySide2 object, our own wrapper included.
void PythonQtWrapperTest::wrappedWidgetReachesQtApiThroughPySide()
{
  PythonQtTestPanel panel;
  PythonQt::self()->addObject(this->Main, "panel", &panel);
  RUN_PYTHON("import qt, PythonQt\n"
             "panel.resize(320, 200)\n"
             "panel.show()\n"
             "assert panel.isVisible()\n"
             "assert panel.layout().count() == 0\n"
             "view = PythonQt.toQt(panel)\n"
             "assert isinstance(view, qt.QWidget)\n"
             "assert PythonQt.toQt(view) is view\n"
             "assert PythonQt.fromQt(view) is panel\n"
             "assert PythonQt.fromQt(qt.QApplication.instance()).className() == 'QApplication'\n"
             "for other in (1, None, panel):\n"
             "    try:\n"
             "        PythonQt.fromQt(other)\n"
             "        raise AssertionError(other)\n"
             "    except TypeError:\n"
             "        pass\n");
  QCOMPARE(panel.size(), QSize(320, 200));
  QVERIFY(panel.isVisible());
}

// An action created by C++ arrives as a wrapper, so text is a property that can be assigned and
// not a method. trigger sends the checked state, which is False for an action that cannot be
// checked.
void PythonQtWrapperTest::qtNativeObjectIsAWrapperWithSignals()
{
  PythonQtTestPanel panel;
  PythonQt::self()->addObject(this->Main, "panel", &panel);
  RUN_PYTHON("action = panel.action()\n"
             "assert type(action).__name__ == 'QAction'\n"
             "action.text = 'Go'\n"
             "fired = []\n"
             "action.triggered.connect(lambda checked: fired.append(checked))\n"
             "action.trigger()\n"
             "assert fired == [False]\n");
  QCOMPARE(panel.Action->text(), QString("Go"));
}

// Passing a parentless timer to a slot gives its ownership to C++, although keep just stores a
// QPointer. The object then outlives its last Python name and stays until C++ deletes it.
void PythonQtWrapperTest::pySideObjectHandedToCppLivesUntilCppDeletesIt()
{
  PythonQtTestPanel panel;
  PythonQt::self()->addObject(this->Main, "panel", &panel);
  RUN_PYTHON("import qt, gc\n"
             "timer = qt.QTimer()\n"
             "timer.setObjectName('dropped by Python')\n"
             "panel.keep(timer)\n"
             "del timer\n"
             "gc.collect()\n");
  QVERIFY(panel.Kept);
  QCOMPARE(panel.Kept->objectName(), QString("dropped by Python"));
  QSignalSpy destroyed(panel.Kept.data(), &QObject::destroyed);
  const quint64 errors = PythonQt::self()->errorCount();
  delete panel.Kept.data();
  QCOMPARE(destroyed.count(), 1);
  // Another collection after the delete must not try to destroy the timer a second time or raise
  // an error.
  RUN_PYTHON("gc.collect()\n");
  QCOMPARE(PythonQt::self()->errorCount(), errors);
}

void PythonQtWrapperTest::listsOfQtObjectsAndQtPointersCross()
{
  PythonQtTestPanel panel;
  // Declared after panel, so it is destroyed first and takes itself off the panel's list of
  // children. In the reverse order the panel would try to delete an object on the stack.
  QAction disabled(&panel);
  disabled.setEnabled(false);
  PythonQt::self()->addObject(this->Main, "panel", &panel);
  // The panel has two actions, one of them disabled; adding the enabled one again makes three
  // entries, of which two count. appendAction grows kept from one entry to two, while the empty
  // tuple gives 1 and cannot take the change back.
  RUN_PYTHON("import qt\n"
             "actions = panel.allActions()\n"
             "assert [type(a).__name__ for a in actions] == ['QAction', 'QAction']\n"
             "assert panel.countEnabled(actions + [panel.action()]) == 2\n"
             "assert panel.eventType(qt.QEvent(qt.QEvent.User)) == 1000\n"
             "kept = [panel.action()]\n"
             "assert panel.appendAction(kept) == 2\n"
             "assert [type(a).__name__ for a in kept] == ['QAction', 'QAction']\n"
             "assert panel.appendAction(()) == 1\n"
             "seen = []\n"
             "panel.eventSeen.connect(lambda event: seen.append(int(event.type())))\n");
  // The event lives on the stack and is valid during the emit. The callback reads its type at once
  // and keeps a number, not the event.
  QEvent event(QEvent::Polish);
  emit panel.eventSeen(&event);
  QCOMPARE(this->Main.getVariable("seen"), QVariant(QVariantList{ int(QEvent::Polish) }));
}

void PythonQtWrapperTest::attributeNamesIncludeQtApi()
{
  PythonQtTestPanel panel;
  PythonQt::self()->addObject(this->Main, "panel", &panel);
  const QStringList names = PythonQt::self()->attributeNames(this->Main, "panel");
  // One name from each source: a slot of the panel's own class, a Qt property, a QWidget method
  // reached through PySide2, and a method of the wrapper itself.
  for (const char* name : { "addToLayout", "windowTitle", "resize", "className" })
  {
    QVERIFY2(names.contains(name), name);
  }
}

// Creates a QApplication, which the widgets need; a guiless main would not do here.
QTEST_MAIN(PythonQtWrapperTest)
#include "PythonQtWrapperTest.moc"
