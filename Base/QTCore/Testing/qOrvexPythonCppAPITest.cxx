/*
 * Tests the bridge through which compiled objects forward calls to instances of Python classes,
 * and the helpers that load Python files and modules. The bridge is used in a fixed way: method
 * names are declared under numbers, a class from `__main__` is instantiated with the compiled
 * owner, and calls then go by number. The helpers are checked by their return value and by what
 * they leave in the interpreter and on the error output. All tests share one interpreter, so code
 * that adds names to `__main__` mostly deletes them again, and the error flag is reset before it
 * is read.
 */
#include "qOrvexCorePythonManager.h"
#include "qOrvexPythonCppAPI.h"
#include "qOrvexScriptedUtils.h"
#include "qOrvexStandardErrorCapture.h"

#include "PythonQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Python.h after the Qt headers (it redefines Qt's `slots`).
#include "PythonQtPythonInclude.h"

namespace
{
// The numbers need not be consecutive. MissingMethod is declared with a name that none of the
// script's classes has.
enum MethodIds
{
  DescriptionMethod = 0,
  AddMethod = 1,
  OwnerNameMethod = 2,
  MissingMethod = 5
};

/// Python's integer value of \a object (a new reference that is released), or -1.
long takeLong(PyObject* object)
{
  if (!object)
  {
    return -1;
  }
  // The type is checked before the conversion, so a wrong type gives -1 without leaving a Python
  // exception pending.
  const long value = PyLong_Check(object) ? PyLong_AsLong(object) : -1;
  Py_DECREF(object);
  return value;
}

// Releases the reference it is given. Null gives an empty text and another type a marker, so the
// two failures can be told apart in a comparison.
QString takeString(PyObject* object)
{
  if (!object)
  {
    return QString();
  }
  const QString value =
    PyUnicode_Check(object) ? QString::fromUtf8(PyUnicode_AsUTF8(object)) : QString("<not a str>");
  Py_DECREF(object);
  return value;
}

/// The tuple (a, b).
PythonQtObjectPtr pair(int a, int b)
{
  PythonQtObjectPtr tuple;
  // Py_BuildValue returns a new reference, which the pointer adopts; the tuple goes away with the
  // last pointer to it.
  tuple.setNewRef(Py_BuildValue("(ii)", a, b));
  return tuple;
}

void writeFile(const QString& path, const QByteArray& content)
{
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The file is closed, and its content flushed, when the local QFile is destroyed, so Python can
  // read it as soon as this returns.
  file.write(content);
}

// Four classes for four situations: one with all the declared methods that exist, one that lacks
// "add" and "ownerName", one whose "description" is a number and whose "add" raises, and one whose
// constructor raises.
const char* const ClassesScript = R"(
class Complete:
    def __init__(self, owner):
        self.owner = owner
    def description(self):
        return 'complete'
    def add(self, a, b):
        return a + b
    def ownerName(self):
        return self.owner.objectName

class Partial:
    def __init__(self, owner):
        pass
    def description(self):
        return 'partial'

class Odd:
    description = 5
    def __init__(self, owner):
        pass
    def add(self, a, b):
        raise ValueError('add refused')

class Failing:
    def __init__(self, owner):
        raise RuntimeError('no instance today')
)";
} // namespace

class qOrvexPythonCppAPITest : public QObject
{
  Q_OBJECT

  qOrvexCorePythonManager Manager;
  // The compiled object handed to each Python constructor; its object name is what ownerName()
  // returns.
  QObject Owner;
  QTemporaryDir Dir;

  /// Runs \a code in `__main__`; true when it raised nothing.
  bool run(const QString& code)
  {
    // The flag is sticky, so it is cleared first and then speaks for this code alone.
    this->Manager.resetErrorFlag();
    this->Manager.executeString(code);
    return !this->Manager.pythonErrorOccured();
  }
  PyObject* mainAttribute(const char* name)
  {
    // Gives a new reference, which the caller has to release or adopt.
    return PyObject_GetAttrString(PyImport_AddModule("__main__"), name);
  }
  /// A bridge with the test's methods declared.
  void declareMethods(qOrvexPythonCppAPI& api)
  {
    api.declareMethod(DescriptionMethod, "description");
    api.declareMethod(AddMethod, "add");
    api.declareMethod(OwnerNameMethod, "ownerName");
    api.declareMethod(MissingMethod, "missing");
  }
  // The tests use the returned instance without releasing it, in contrast to the result of
  // pythonSelf(), which carries a reference for the caller.
  PyObject* instantiate(qOrvexPythonCppAPI& api, const char* className)
  {
    PythonQtObjectPtr cls;
    cls.setNewRef(this->mainAttribute(className));
    return api.instantiateClass(&this->Owner, className, cls);
  }

private Q_SLOTS:
  void initTestCase();

  void forwardedCallsReachTheInstance();
  void declaringAgainRenamesAndNullIsIgnored();
  void missingMethodLeavesPendingErrorAlone();
  void raisingOrNonCallableMethodGivesNull();
  void failedInstantiationKeepsEarlierInstance();
  void secondInstanceDropsEarlierBindings();
  void pythonSelfAddsOneReferencePerCall();
  void nullOwnerCannotBeWrapped();

  void loadSourceAsModule_data();
  void loadSourceAsModule();
  void loadingAgainExecutesInPlace();
  void setModuleAttribute();
  void importModulePythonExtensions();
};

void qOrvexPythonCppAPITest::initTestCase()
{
  QVERIFY(this->Manager.initialize());
  // Set before any instance is made and read back from Python as proof that the owner arrived
  // there.
  this->Owner.setObjectName("compiledOwner");
  QVERIFY(this->run(ClassesScript));
  // Without a core application nothing is published.
  QVERIFY(this->run("assert '_qOrvexCoreApplicationInstance' not in globals()"));
}

void qOrvexPythonCppAPITest::forwardedCallsReachTheInstance()
{
  qOrvexPythonCppAPI api;
  // A call before anything is declared or instantiated gives null instead of failing.
  QCOMPARE(api.callMethod(DescriptionMethod), nullptr);
  this->declareMethods(api);
  api.setObjectName("Complete");
  QCOMPARE(api.objectName(), QString("Complete"));
  PyObject* instance = this->instantiate(api, "Complete");
  QVERIFY(instance);

  QCOMPARE(takeString(api.callMethod(DescriptionMethod)), QString("complete"));
  // The bridge passes the tuple on as the positional arguments: add(2, 3) gives 5.
  QCOMPARE(takeLong(api.callMethod(AddMethod, pair(2, 3))), 5L);
  // The instance was made with the compiled object as its only argument.
  QCOMPARE(takeString(api.callMethod(OwnerNameMethod)), QString("compiledOwner"));
  // This name is declared, but the class has no such method, which gives the same null as an
  // unknown number.
  QCOMPARE(api.callMethod(MissingMethod), nullptr);
}

void qOrvexPythonCppAPITest::declaringAgainRenamesAndNullIsIgnored()
{
  qOrvexPythonCppAPI api;
  // The number 0 is declared twice and the later name counts: with "missing" still in force the
  // call below would give null.
  api.declareMethod(0, "missing");
  api.declareMethod(0, "description");
  // A null name declares nothing, so number 3 stays unknown.
  api.declareMethod(3, nullptr);
  QVERIFY(this->instantiate(api, "Complete"));
  QCOMPARE(takeString(api.callMethod(0)), QString("complete"));
  QCOMPARE(api.callMethod(3), nullptr);
}

void qOrvexPythonCppAPITest::missingMethodLeavesPendingErrorAlone()
{
  qOrvexPythonCppAPI api;
  this->declareMethods(api);
  QVERIFY(this->instantiate(api, "Partial"));
  qOrvexStandardErrorCapture errors;
  // Leaves an exception pending, as if the call came in the middle of other Python code. The
  // bridge must neither clear nor replace nor print it when the method is absent.
  PyErr_SetString(PyExc_KeyError, "pending");
  QCOMPARE(api.callMethod(AddMethod), nullptr);
  QVERIFY(PyErr_ExceptionMatches(PyExc_KeyError));
  // Removes the test's own exception, which would otherwise reach the next Python call.
  PyErr_Clear();
  QCOMPARE(errors.text(), QString());
}

void qOrvexPythonCppAPITest::raisingOrNonCallableMethodGivesNull()
{
  qOrvexPythonCppAPI api;
  this->declareMethods(api);
  QVERIFY(this->instantiate(api, "Odd"));

  qOrvexStandardErrorCapture errors;
  this->Manager.resetErrorFlag();
  QCOMPARE(api.callMethod(AddMethod, pair(1, 1)), nullptr);
  // The exception is printed with its traceback, and the caller gets only null.
  QVERIFY(errors.text().contains("ValueError: add refused"));
  QVERIFY(errors.text().contains("Traceback"));
  // An attribute that is not callable is bound all the same; calling it raises.
  QCOMPARE(api.callMethod(DescriptionMethod), nullptr);
  // The attribute holds the number 5, so calling it raises TypeError in Python instead of being
  // refused beforehand.
  QVERIFY(errors.text().contains("TypeError"));
  QVERIFY(this->Manager.pythonErrorOccured());
  // Both errors have been printed and are no longer pending; only the manager's flag still tells
  // of them.
  QVERIFY(!PyErr_Occurred());
}

void qOrvexPythonCppAPITest::failedInstantiationKeepsEarlierInstance()
{
  qOrvexPythonCppAPI api;
  this->declareMethods(api);
  api.setObjectName("Failing");
  qOrvexStandardErrorCapture errors;
  // The expected message has to be announced before the call that logs it, and the test fails if
  // it does not come. The address at the end differs from run to run, so the pattern takes any
  // hexadecimal number.
  QTest::ignoreMessage(
    QtCriticalMsg,
    QRegularExpression("^qOrvexPythonCppAPI::instantiateClass  - \\[ \"Failing\" \\] - Failed to "
                       "instantiate scripted pythonqt class \"Failing\" 0x[0-9a-f]+$"));
  QCOMPARE(this->instantiate(api, "Failing"), nullptr);
  QVERIFY(errors.text().contains("RuntimeError: no instance today"));
  // With no earlier instance to fall back on, the bridge is left empty.
  QCOMPARE(api.pythonSelf(), nullptr);

  QVERIFY(this->instantiate(api, "Complete"));
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Failed to instantiate"));
  // This time the bridge already has an instance. The failure is reported in the same way, but the
  // calls below still reach that instance: add(1, 2) gives 3.
  QCOMPARE(this->instantiate(api, "Failing"), nullptr);
  QCOMPARE(takeString(api.callMethod(DescriptionMethod)), QString("complete"));
  QCOMPARE(takeLong(api.callMethod(AddMethod, pair(1, 2))), 3L);
}

void qOrvexPythonCppAPITest::secondInstanceDropsEarlierBindings()
{
  qOrvexPythonCppAPI api;
  this->declareMethods(api);
  QVERIFY(this->instantiate(api, "Complete"));
  PythonQtObjectPtr first;
  // Holds on to the first instance. Were it freed, the second could be created at the same address
  // and the comparison of the two would prove nothing.
  first.setNewRef(api.pythonSelf());

  QVERIFY(this->instantiate(api, "Partial"));
  PythonQtObjectPtr second;
  second.setNewRef(api.pythonSelf());
  QVERIFY(first != second);
  QCOMPARE(takeString(api.callMethod(DescriptionMethod)), QString("partial"));
  // The new instance has no "add": the earlier instance's method is not called in its stead.
  qOrvexStandardErrorCapture errors;
  QCOMPARE(api.callMethod(AddMethod, pair(1, 2)), nullptr);
  QCOMPARE(api.callMethod(OwnerNameMethod), nullptr);
  // Methods that the new instance lacks are passed over in silence: nothing is printed for them.
  QCOMPARE(errors.text(), QString());
}

void qOrvexPythonCppAPITest::pythonSelfAddsOneReferencePerCall()
{
  qOrvexPythonCppAPI api;
  QCOMPARE(api.pythonSelf(), nullptr);
  PyObject* instance = this->instantiate(api, "Complete");
  QVERIFY(instance);
  // Taken before the first call to pythonSelf(), so the following counts show exactly what that
  // call adds.
  const Py_ssize_t count = Py_REFCNT(instance);
  PyObject* self = api.pythonSelf();
  QCOMPARE(self, instance);
  QCOMPARE(Py_REFCNT(instance), count + 1);
  // Each result of pythonSelf() has to be released by the caller; afterwards the count is back
  // where it started.
  Py_DECREF(self);
  QCOMPARE(Py_REFCNT(instance), count);
}

void qOrvexPythonCppAPITest::nullOwnerCannotBeWrapped()
{
  qOrvexPythonCppAPI api;
  api.setObjectName("Complete");
  PythonQtObjectPtr cls;
  cls.setNewRef(this->mainAttribute("Complete"));
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression("^qOrvexPythonCppAPI::instantiateClass  - \\[ "
                                          "\"Complete\" \\]  - Failed to wrap null associated "
                                          "with  \"Complete\"$"));
  // The class itself is sound, so the null owner alone is the reason for the failure.
  QCOMPARE(api.instantiateClass(nullptr, "Complete", cls), nullptr);
  QCOMPARE(api.pythonSelf(), nullptr);
}

// Each row gives a file and its source, whether to compile it first, whether loading succeeds, and
// the text that must appear on the error output.
void qOrvexPythonCppAPITest::loadSourceAsModule_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QByteArray>("source");
  QTest::addColumn<bool>("compile");
  QTest::addColumn<bool>("loaded");
  QTest::addColumn<QString>("printed");

  // The loaded module must have the value 6 * 7 = 42, which shows that the code was executed and
  // not merely found.
  QTest::newRow("source file") << "qorvex_source.py" << QByteArray("value = 6 * 7\n") << false
                               << true << QString();
  QTest::newRow("compiled file") << "qorvex_compiled.pyc" << QByteArray("value = 6 * 7\n") << true
                                 << true << QString();
  // The apostrophe would end a Python string literal early if the path were pasted into code
  // without escaping.
  QTest::newRow("quote in the file name")
    << "it's_qorvex.py" << QByteArray("value = 6 * 7\n") << false << true << QString();
  QTest::newRow("upper-case ending is refused")
    << "qorvex_upper.PY" << QByteArray("value = 6 * 7\n") << false << false << QString();
  QTest::newRow("other ending is refused")
    << "qorvex_text.txt" << QByteArray("value = 6 * 7\n") << false << false << QString();
  // The first statement succeeds before the second raises, so this row also checks that no
  // half-executed module stays registered.
  QTest::newRow("top-level code raises")
    << "qorvex_raises.py" << QByteArray("value = 1\nraise ValueError('bad module')\n") << false
    << false << "ValueError: bad module";
}

void qOrvexPythonCppAPITest::loadSourceAsModule()
{
  QFETCH(QString, fileName);
  QFETCH(QByteArray, source);
  QFETCH(bool, compile);
  QFETCH(bool, loaded);
  QFETCH(QString, printed);

  static int loads = 0;
  // Modules stay registered for the life of the interpreter, so each row takes a new name,
  // starting with "qorvex_loaded_1". Under a shared name a refused file would seem to be loaded
  // because of an earlier row.
  const QString moduleName = "qorvex_loaded_" + QString::number(++loads);
  // For the compiled row the source goes into a separate file, and only the compiler's output gets
  // the name under test.
  const QString sourcePath = this->Dir.filePath(compile ? "compiled_source.py" : fileName);
  writeFile(sourcePath, source);
  const QString path = this->Dir.filePath(fileName);
  if (compile)
  {
    // With doraise a failed compilation raises, which makes run() return false. The script deletes
    // its import again to leave `__main__` as it was.
    QVERIFY(this->run(QString("import py_compile\n"
                              "py_compile.compile(%1, cfile=%2, doraise=True)\n"
                              "del py_compile\n")
                        .arg(qOrvexCorePythonManager::toPythonStringLiteral(sourcePath),
                             qOrvexCorePythonManager::toPythonStringLiteral(path))));
  }

  PythonQtObjectPtr globals;
  // The module's dictionary is a borrowed reference, so setObject() is used, which adds one; the
  // new dictionary below is adopted with setNewRef().
  globals.setObject(PyModule_GetDict(PyImport_AddModule("__main__")));
  PythonQtObjectPtr locals;
  locals.setNewRef(PyDict_New());
  // Counted just before loading, so a helper name left in the caller's globals would change the
  // number.
  const Py_ssize_t globalCount = PyDict_Size(globals);
  if (!loaded)
  {
    QTest::ignoreMessage(QtCriticalMsg,
                         QString("loadSourceAsModule - Failed to load file \"%1\"  as module "
                                 "\"%2\" !")
                           .arg(path, moduleName)
                           .toUtf8()
                           .constData());
  }
  qOrvexStandardErrorCapture errors;
  QCOMPARE(qOrvexScriptedUtils::loadSourceAsModule(moduleName, path, globals, locals), loaded);
  QVERIFY(!PyErr_Occurred());
  // A refused ending prints nothing from Python; it is reported only through the Qt message
  // announced above.
  if (printed.isEmpty())
  {
    QCOMPARE(errors.text(), QString());
  }
  else
  {
    QVERIFY2(errors.text().contains(printed), qPrintable(errors.text()));
  }
  // The loader leaves no names behind.
  QCOMPARE(PyDict_Size(locals), Py_ssize_t(0));
  QCOMPARE(PyDict_Size(globals), globalCount);

  // A borrowed reference, or null without an exception when the name is not registered, so there
  // is nothing to release.
  PyObject* module = PyDict_GetItemString(PyImport_GetModuleDict(), moduleName.toUtf8());
  QCOMPARE(module != nullptr, loaded);
  if (loaded)
  {
    QCOMPARE(takeLong(PyObject_GetAttrString(module, "value")), 42L);
    // The import finds the module that is already registered, and its `__file__` must be the very
    // path that was given.
    QVERIFY(this->run(QString("import %1\nassert %1.__file__ == %2\ndel %1\n")
                        .arg(moduleName, qOrvexCorePythonManager::toPythonStringLiteral(path))));
  }
}

void qOrvexPythonCppAPITest::loadingAgainExecutesInPlace()
{
  const QString path = this->Dir.filePath("qorvex_again.py");
  // Counts its own executions in the module's globals: 0 + 1 = 1 at first, then 1 + 1 = 2 if the
  // same dictionary is used again. A new module would start at 1 once more.
  writeFile(path, "count = globals().get('count', 0) + 1\n");
  PythonQtObjectPtr globals;
  globals.setObject(PyModule_GetDict(PyImport_AddModule("__main__")));
  QVERIFY(qOrvexScriptedUtils::loadSourceAsModule("qorvex_again", path, globals, globals));
  // "first" keeps the module object for the identity check after the second loading.
  QVERIFY(this->run("import qorvex_again\nfirst = qorvex_again\n"));
  QVERIFY(qOrvexScriptedUtils::loadSourceAsModule("qorvex_again", path, globals, globals));
  QVERIFY(this->run("import qorvex_again\n"
                    "assert qorvex_again is first\n"
                    "assert qorvex_again.count == 2\n"
                    "del first, qorvex_again\n"));
}

void qOrvexPythonCppAPITest::setModuleAttribute()
{
  PythonQtObjectPtr value;
  value.setNewRef(PyLong_FromLong(7));
  // An empty module name stands for `__main__`, where the next line finds the attribute as a
  // global.
  QVERIFY(qOrvexScriptedUtils::setModuleAttribute("", "qorvexSeven", value));
  QVERIFY(this->run("assert qorvexSeven == 7\ndel qorvexSeven"));

  // With a dotted name the attribute goes to the submodule and not to the package in front of the
  // dot.
  QVERIFY(qOrvexScriptedUtils::setModuleAttribute("xml.dom", "qorvexSeven", value));
  QVERIFY(this->run("import xml.dom\nassert xml.dom.qorvexSeven == 7\n"
                    "del xml.dom.qorvexSeven, xml\n"));

  qOrvexStandardErrorCapture errors;
  QVERIFY(!qOrvexScriptedUtils::setModuleAttribute("", "qorvexNothing", nullptr));
  // The value is null here as well, and that is refused before the module matters: no import error
  // is printed for the unknown name.
  QVERIFY(!qOrvexScriptedUtils::setModuleAttribute("qorvex_no_such_module", "a", nullptr));
  QCOMPARE(errors.text(), QString());
  QVERIFY(this->run("assert 'qorvexNothing' not in globals()"));

  this->Manager.resetErrorFlag();
  // With a real value the module is looked up; the import error is printed and then cleared.
  QVERIFY(!qOrvexScriptedUtils::setModuleAttribute("qorvex_no_such_module", "a", value));
  QVERIFY(errors.text().contains("ModuleNotFoundError"));
  QVERIFY(!PyErr_Occurred());
}

void qOrvexPythonCppAPITest::importModulePythonExtensions()
{
  // Without a Python manager the import is refused outright.
  QVERIFY(!qOrvexScriptedUtils::importModulePythonExtensions(nullptr, "", this->Dir.path()));

  // The application's Python package, as the build copies it beside the programs.
  const QString package =
    QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../../bin/Python");
  QVERIFY(QFile::exists(package + "/orvex/util.py"));
  // The package is put first on the search path, so "orvex" is taken from this folder.
  QVERIFY(this->run(QString("import sys\nsys.path.insert(0, %1)\nimport orvex\n")
                      .arg(qOrvexCorePythonManager::toPythonStringLiteral(package))));

  // One wrapper module of each kind the module folder may hold, and one of no kind.
  const QString moduleFolder = this->Dir.filePath("qt-loadable-modules");
  QVERIFY(QDir().mkpath(moduleFolder));
  const QString library = moduleFolder + "/libqOrvexSampleModule.so";
  // The library is an empty file: the import needs its path to find the folder, and does not load
  // it.
  writeFile(library, "");
  for (const char* kind : { "Logic", "Kivo", "KivoDisplayableManager", "VTKWidgets" })
  {
    writeFile(moduleFolder + QString("/vtkOrvexSampleModule%1Python.py").arg(kind),
              QString("from vtkmodules.vtkCommonCore import vtkObject\n"
                      "class vtkOrvexSample%1(vtkObject):\n    pass\n")
                .arg(kind)
                .toUtf8());
  }
  // Wrappers of this kind are recognized by their base class, so the sample derives from
  // PythonQt's object wrapper.
  writeFile(moduleFolder + "/qOrvexSampleModuleWidgetsPythonQt.py",
            "import PythonQt\n"
            "qOrvexSampleWrapper = type('qOrvexSampleWrapper', (PythonQt.QObjectWrapper,), {})\n");
  // The name lacks the "Python" ending of the others, so its class must not turn up in the orvex
  // package.
  writeFile(moduleFolder + "/vtkOrvexSampleOther.py",
            "from vtkmodules.vtkCommonCore import vtkObject\n"
            "class vtkOrvexSampleOther(vtkObject):\n    pass\n");
  const QString literal = qOrvexCorePythonManager::toPythonStringLiteral(moduleFolder);
  // Compared after each import, since the current folder belongs to the whole process and must be
  // the same afterwards.
  const QString before = QDir::currentPath();

  // An earlier, unrelated error neither fails the import nor is forgotten.
  {
    // Keeps the deliberate error out of the test's output. The block ends the capture, while the
    // manager's error flag stays set for the import that follows.
    qOrvexStandardErrorCapture errors;
    QVERIFY(!this->run("raise ValueError('earlier')"));
  }
  QVERIFY(qOrvexScriptedUtils::importModulePythonExtensions(&this->Manager, "", library, false));
  // The import succeeded although the flag was set, and it has put the earlier error back for
  // whoever asks next.
  QVERIFY(this->Manager.pythonErrorOccured());
  this->Manager.resetErrorFlag();
  QCOMPARE(QDir::currentPath(), before);
  // Checks from Python that the classes of each kind can be reached through the package, that the
  // unrelated one cannot, and that the folder was added to the search path exactly once.
  QVERIFY(
    this->run(QString("import orvex, sys\n"
                      "for kind in ('Logic', 'Kivo', 'KivoDisplayableManager', "
                      "'VTKWidgets'):\n"
                      "    assert getattr(orvex, 'vtkOrvexSample' + kind)().IsA('vtkObject')\n"
                      "assert issubclass(orvex.qOrvexSampleWrapper, "
                      "__import__('PythonQt').QObjectWrapper)\n"
                      "assert not hasattr(orvex, 'vtkOrvexSampleOther')\n"
                      "assert sys.path.count(%1) == 1\n")
                .arg(literal)));

  // Embedded modules are not put on the search path; a failing import gives false.
  writeFile(moduleFolder + "/qOrvexBrokenModuleWidgetsPythonQt.py",
            "raise ImportError('wrapper refused')\n");
  // The first import left the folder on the search path. It is taken off so that the last check
  // shows whether the embedded import adds it.
  QVERIFY(this->run("import sys\nsys.path.remove(" + literal + ")\n"));
  qOrvexStandardErrorCapture errors;
  // Here the folder itself is passed instead of a library in it, and the last argument marks the
  // modules as embedded.
  QVERIFY(
    !qOrvexScriptedUtils::importModulePythonExtensions(&this->Manager, "", moduleFolder, true));
  QVERIFY(errors.text().contains("ImportError: wrapper refused"));
  // The current folder must be unchanged after a failed import as well.
  QCOMPARE(QDir::currentPath(), before);
  QVERIFY(this->run(QString("import sys\nassert %1 not in sys.path\n").arg(literal)));
}

int main(int argc, char* argv[])
{
  // Needed for applicationDirPath(), and enough because no test uses widgets. It is created before
  // the test object and so outlives the interpreter manager in it.
  QCoreApplication app(argc, argv);
  qOrvexPythonCppAPITest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexPythonCppAPITest.moc"
