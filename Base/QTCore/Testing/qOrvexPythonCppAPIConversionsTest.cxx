// The conversions that the scripted classes (plug-ins, modules, widgets, file dialogs) make
// around their calls through the Python bridge, end to end in the embedded interpreter: results
// converted to objects, action lists and icons, 64-bit item IDs, maps and VTK objects as
// arguments, the result type checks, and Qt objects made in Python that C++ keeps.

#include "qOrvexCorePythonManager.h"
#include "qOrvexPythonCppAPI.h"

#include "PythonQt.h"
#include "PythonQtConv.h"

#include "vtkKivoModelNode.h"

#include <vtkNew.h>

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Python.h after the Qt headers (it redefines Qt's `slots`).
#include "PythonQtPythonInclude.h"

#include <vtkPythonUtil.h>

namespace
{
// The numbers under which initTestCase() declares the methods of the Python class; callMethod() is
// given the number, not the name.
enum MethodIds
{
  ActionsMethod,
  ActionMethod,
  HandOverMethod,
  IconMethod,
  EchoMethod,
  DescribeMethod,
  ResultMethod
};

/// The compiled side of the bridge; Python hands it objects through its slot.
class qOrvexConversionOwner : public QObject
{
  Q_OBJECT
public:
  // Becomes null when the action is destroyed, so an action that died together with its Python
  // object shows up as null and not as a dangling pointer.
  QPointer<QAction> Taken;

  // Takes neither ownership nor a reference and sets no parent, so storing the action here does
  // not keep it alive.
  Q_INVOKABLE void take(QAction* action) { this->Taken = action; }
};

/// A window of a class of its own that scripts find through PySide2.
class qOrvexConversionWindow : public QMainWindow
{
  Q_OBJECT
public:
  // Declared in this class only, so a script that sees the window as a plain QMainWindow cannot
  // call it.
  Q_INVOKABLE QString answer() const { return "from the window's own class"; }
};

// Each action is connected to a lambda that appends to the global list "triggered", so a trigger
// from C++ shows that both the action and its Python connection are still alive. The list from
// actions() mixes in a text and None to show how elements that are no objects are converted. The
// remaining methods return their argument, describe it, or return a value picked by name.
const char* const ClassScript = R"(
import gc
import PythonQt
import qt

triggered = []

def _action():
    action = qt.QAction('A')
    action.triggered.connect(lambda: triggered.append('A'))
    return action

class Conversions:
    def __init__(self, owner):
        self.owner = owner
    def actions(self):
        return [_action(), 'text', None]
    def action(self):
        return _action()
    def handOver(self):
        self.owner.take(_action())
        gc.collect()
    def icon(self, kind, path):
        if kind == 'pyside':
            return qt.QIcon(qt.QPixmap(path))
        if kind == 'path':
            return path
        return 7
    def echo(self, value):
        return value
    def describe(self, value):
        if isinstance(value, dict):
            return 'dict ' + ','.join(sorted('%s=%r' % item for item in value.items()))
        return '%s %s' % (type(value).__name__, value.GetName())
    def result(self, kind):
        return {'float': 1.0, 'int': 1, 'True': True, 'one for a bool': 1, 'text': 'R\u00f4le',
                'bytes': b'R\xc3\xb4le'}[kind]
)";

/// Python's text of \a object (a new reference that is released).
QString takeText(PyObject* object)
{
  bool ok = false;
  // The strict flag (true) accepts Python text only, so another type is reported as not a str
  // instead of being turned into text.
  const QString text = object ? PythonQtConv::PyObjGetString(object, true, ok) : QString();
  Py_XDECREF(object);
  return ok ? text : QString("<not a str>");
}

// Packs one or two objects into the argument tuple of a call and uses up the caller's references:
// the tuple takes its own, and the passed ones are released. A caller that needs an object
// afterwards has to hold another reference to it.
PythonQtObjectPtr arguments(PyObject* first, PyObject* second = nullptr)
{
  PythonQtObjectPtr tuple;
  tuple.setNewRef(second ? PyTuple_Pack(2, first, second) : PyTuple_Pack(1, first));
  Py_XDECREF(first);
  Py_XDECREF(second);
  return tuple;
}
} // namespace

class qOrvexPythonCppAPIConversionsTest : public QObject
{
  Q_OBJECT

  qOrvexCorePythonManager Manager;
  qOrvexConversionOwner Owner;
  // Declared after Manager and Owner and therefore destroyed before them.
  qOrvexPythonCppAPI API;
  QTemporaryDir Dir;

  bool run(const QString& code)
  {
    // The error flag stays set until it is reset, so without this an earlier error would make the
    // present code look as if it had failed.
    this->Manager.resetErrorFlag();
    this->Manager.executeString(code);
    return !this->Manager.pythonErrorOccured();
  }
  QStringList triggered()
  {
    // PyImport_AddModule gives a borrowed reference, so there is nothing to release here.
    return PythonQt::self()
      ->getVariable(PyImport_AddModule("__main__"), "triggered")
      .toStringList();
  }
  /// Calls the bridge's \a id and converts the result to \a type; the Python result is dropped
  /// and collected before the converted value is returned.
  QVariant callAndConvert(int id, int type, PyObject* args = nullptr)
  {
    PyObject* result = this->API.callMethod(id, args);
    // A failed call gives null and so an invalid QVariant.
    const QVariant converted = result ? PythonQtConv::PyObjToQVariant(result, type) : QVariant();
    Py_XDECREF(result);
    this->run("gc.collect()");
    return converted;
  }

private Q_SLOTS:
  void initTestCase();

  void pySideObjectsHandedToCppStayAlive_data();
  void pySideObjectsHandedToCppStayAlive();
  void iconsFromPySideOrAFileName_data();
  void iconsFromPySideOrAFileName();
  void fromQtReachesTheObjectsOwnClass();
  void argumentsCrossUnchanged();
  void resultTypesAreTold_data();
  void resultTypesAreTold();
};

void qOrvexPythonCppAPIConversionsTest::initTestCase()
{
  QVERIFY(this->Dir.isValid());
  QVERIFY(this->Manager.mainContext());
  // A skip in initTestCase() skips all the test functions, which cannot work without these
  // bindings.
  if (!this->run("import qt"))
  {
    QSKIP("PySide2 is not available");
  }
  QVERIFY(this->run(ClassScript));
  PythonQtObjectPtr cls;
  // The attribute comes as a new reference, which setNewRef() adopts without adding another.
  cls.setNewRef(PyObject_GetAttrString(PyImport_AddModule("__main__"), "Conversions"));
  // These names must match the methods of the class in ClassScript: the bridge returns null for a
  // method that the instance does not have.
  this->API.declareMethod(ActionsMethod, "actions");
  this->API.declareMethod(ActionMethod, "action");
  this->API.declareMethod(HandOverMethod, "handOver");
  this->API.declareMethod(IconMethod, "icon");
  this->API.declareMethod(EchoMethod, "echo");
  this->API.declareMethod(DescribeMethod, "describe");
  this->API.declareMethod(ResultMethod, "result");
  // The owner becomes the constructor's argument, which is how handOver() later reaches take().
  QVERIFY(this->API.instantiateClass(&this->Owner, "Conversions", cls));
}

// Three ways by which an action made in Python can reach C++; the checks after the hand-over are
// the same for each.
void qOrvexPythonCppAPIConversionsTest::pySideObjectsHandedToCppStayAlive_data()
{
  QTest::addColumn<QString>("how");
  QTest::newRow("first element of a list result") << "list";
  QTest::newRow("single object result") << "object";
  QTest::newRow("slot argument") << "argument";
}

void qOrvexPythonCppAPIConversionsTest::pySideObjectsHandedToCppStayAlive()
{
  QFETCH(QString, how);
  // The list is a global of the script and would otherwise still hold the entry of the previous
  // row.
  QVERIFY(this->run("triggered.clear()"));
  // Compared again at the end, so that an error Python reports along the way is noticed even if no
  // call here returns it.
  const quint64 errors = PythonQt::self()->errorCount();

  QPointer<QAction> action;
  if (how == "list")
  {
    // As the scripted plug-in takes its context menu actions: the QActions of the list.
    const QVariantList list = this->callAndConvert(ActionsMethod, QMetaType::QVariantList).toList();
    // The elements keep their places: the text becomes a string and None an invalid QVariant.
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(1), QVariant("text"));
    QVERIFY(!list.at(2).isValid());
    // The Python list has already been released and collected by now, so the action exists only if
    // it no longer depends on its Python object.
    action = qobject_cast<QAction*>(list.at(0).value<QObject*>());
  }
  else if (how == "object")
  {
    action = qobject_cast<QAction*>(
      this->callAndConvert(ActionMethod, QMetaType::QObjectStar).value<QObject*>());
  }
  else
  {
    // The method returns None, so the result is ignored. The Python side has already dropped the
    // action and collected garbage inside the call.
    this->callAndConvert(HandOverMethod, QMetaType::UnknownType);
    action = this->Owner.Taken;
  }
  QVERIFY(action);
  QCOMPARE(action->text(), QString("A"));
  // Runs the lambda connected in Python, so the connection must have outlived the Python object
  // too.
  action->trigger();
  QCOMPARE(this->triggered(), QStringList("A"));

  // C++ ends it: once, and Python, which let it go, does not mind.
  QSignalSpy destroyed(action.data(), &QObject::destroyed);
  delete action.data();
  QCOMPARE(destroyed.count(), 1);
  // If Python still believed it owned the action, this collection would bring the second deletion
  // to light.
  QVERIFY(this->run("gc.collect()"));
  QCOMPARE(PythonQt::self()->errorCount(), errors);
}

void qOrvexPythonCppAPIConversionsTest::iconsFromPySideOrAFileName_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("hasIcon");
  QTest::newRow("PySide2 icon") << "pyside" << true;
  QTest::newRow("file name") << "path" << true;
  QTest::newRow("a number is no icon") << "number" << false;
}

void qOrvexPythonCppAPIConversionsTest::iconsFromPySideOrAFileName()
{
  QFETCH(QString, kind);
  QFETCH(bool, hasIcon);
  const QString path = this->Dir.filePath("icon.png");
  // The uneven size of 24 by 16 lets the check below recognize this very image.
  QImage image(24, 16, QImage::Format_ARGB32);
  image.fill(Qt::darkCyan);
  QVERIFY(image.save(path));

  const QIcon icon = this
                       ->callAndConvert(IconMethod, QMetaType::QIcon,
                                        arguments(PythonQtConv::QStringToPyObject(kind),
                                                  PythonQtConv::QStringToPyObject(path)))
                       .value<QIcon>();
  QCOMPARE(icon.isNull(), !hasIcon);
  if (hasIcon)
  {
    // The size shows that the image was really loaded, which a non-null icon alone would not tell.
    QCOMPARE(icon.availableSizes(), QList<QSize>{ QSize(24, 16) });
  }
}

void qOrvexPythonCppAPIConversionsTest::fromQtReachesTheObjectsOwnClass()
{
  qOrvexConversionWindow window;
  window.setObjectName("ConversionWindow");
  window.resize(120, 80);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // Publishes the owner to scripts as a PythonQt object, which the script uses for the round trip
  // and as one of the wrong arguments.
  PythonQt::self()->addObject(PyImport_AddModule("__main__"), "owner", &this->Owner);
  // The script first checks that an object sent to PySide2 and back is the identical Python
  // object. Then it finds the window through PySide2 and turns it into a wrapper of its own class,
  // so answer() can be called. Values that are no PySide2 objects must raise TypeError; the
  // AssertionError is not caught by that handler, so a value that is accepted fails the run.
  QVERIFY(this->run(R"(
assert PythonQt.fromQt(PythonQt.toQt(owner)) is owner
found = [w for w in qt.QApplication.topLevelWidgets() if w.objectName() == 'ConversionWindow']
assert len(found) == 1, found
window = PythonQt.fromQt(found[0])
assert type(window).__name__ == 'qOrvexConversionWindow', type(window).__name__
answer = window.answer()
for wrong in (1, 'text', owner):
    try:
        PythonQt.fromQt(wrong)
        raise AssertionError('fromQt accepted %r' % (wrong,))
    except TypeError:
        pass
)"));
  QCOMPARE(PythonQt::self()->getVariable(PyImport_AddModule("__main__"), "answer").toString(),
           window.answer());
  // Drops the script's names for the window before the window, a local variable, is destroyed at
  // the end of this function.
  QVERIFY(this->run("del owner, found, window"));
}

void qOrvexPythonCppAPIConversionsTest::argumentsCrossUnchanged()
{
  // A 64-bit item ID goes and comes back unchanged.
  const qint64 itemID = (qint64(1) << 40) + 5;
  // The ID is 2^40 + 5, or 1099511627781. Cut to 32 bits it would come back as 5.
  PyObject* echoed = this->API.callMethod(EchoMethod, arguments(PyLong_FromLongLong(itemID)));
  QVERIFY(echoed);
  bool ok = false;
  QCOMPARE(PythonQtConv::PyObjGetLongLong(echoed, true, ok), itemID);
  QVERIFY(ok);
  Py_DECREF(echoed);

  // Event data of the view context menu: a map is a dict.
  const QVariantMap eventData{ { "ViewNodeID", "vtkKivoViewNode1" }, { "Position", 3 } };
  // The script sorts the "key=value" pairs, so the text does not depend on the order of the dict,
  // and it prints the values in Python notation, hence the quotes around the text and none around
  // 3.
  QCOMPARE(takeText(this->API.callMethod(
             DescribeMethod, arguments(PythonQtConv::QVariantMapToPyObject(eventData)))),
           QString("dict Position=3,ViewNodeID='vtkKivoViewNode1'"));

  // A node is its class's VTK Python object, over the same C++ object.
  QVERIFY(this->run("import halvane.KivoCore"));
  // The import above comes first because it makes the node classes known to VTK's Python wrapping.
  vtkNew<vtkKivoModelNode> node;
  node->SetName("Liver");
  PyObject* nodeObject = vtkPythonUtil::GetObjectFromPointer(node);
  // arguments() releases the reference it is given, so this one keeps the Python object alive
  // until the end of the test.
  Py_INCREF(nodeObject);
  QCOMPARE(takeText(this->API.callMethod(DescribeMethod, arguments(nodeObject))),
           QString("vtkKivoModelNode Liver"));
  PyObject* returned =
    this->API.callMethod(EchoMethod, arguments(vtkPythonUtil::GetObjectFromPointer(node)));
  QVERIFY(returned);
  // Compares addresses, so a copy of the node would not pass.
  QCOMPARE(vtkPythonUtil::GetPointerFromObject(returned, "vtkKivoModelNode"),
           static_cast<vtkObjectBase*>(node.GetPointer()));
  Py_DECREF(returned);
  Py_DECREF(nodeObject);
}

void qOrvexPythonCppAPIConversionsTest::resultTypesAreTold_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("isFloat");
  QTest::addColumn<bool>("isBool");
  QTest::addColumn<bool>("isInt");
  QTest::addColumn<QString>("text");
  QTest::newRow("float") << "float" << true << false << false << QString();
  QTest::newRow("an int is not a float") << "int" << false << false << true << QString();
  // In Python bool is a subclass of int, so True passes the int check as well; code that tells the
  // two apart has to ask for bool first.
  QTest::newRow("True is exactly a bool") << "True" << false << true << true << QString();
  // The other direction does not hold: 1 equals True but is of type int.
  QTest::newRow("1 is not a bool") << "one for a bool" << false << false << true << QString();
  QTest::newRow("text decodes as UTF-8") << "text" << false << false << false << "Rôle";
  QTest::newRow("bytes are not text") << "bytes" << false << false << false << QString();
}

void qOrvexPythonCppAPIConversionsTest::resultTypesAreTold()
{
  QFETCH(QString, kind);
  QFETCH(bool, isFloat);
  QFETCH(bool, isBool);
  QFETCH(bool, isInt);
  QFETCH(QString, text);
  PyObject* result =
    this->API.callMethod(ResultMethod, arguments(PythonQtConv::QStringToPyObject(kind)));
  QVERIFY(result);
  // The checks the scripted classes make before they take a result.
  QCOMPARE(bool(PyFloat_Check(result)), isFloat);
  QCOMPARE(bool(PyBool_Check(result)), isBool);
  QCOMPARE(bool(PyLong_Check(result)), isInt);
  bool ok = false;
  const QString decoded = PythonQtConv::PyObjGetString(result, true, ok);
  // An empty "text" column marks a result that must not decode, so success is expected exactly
  // when the column is filled.
  QCOMPARE(ok, !text.isEmpty());
  QCOMPARE(decoded, text);
  Py_DECREF(result);
}

int main(int argc, char* argv[])
{
  // Widgets and icons need a full QApplication. It is created before the test object and so
  // outlives the interpreter manager in it.
  QApplication app(argc, argv);
  qOrvexPythonCppAPIConversionsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexPythonCppAPIConversionsTest.moc"
