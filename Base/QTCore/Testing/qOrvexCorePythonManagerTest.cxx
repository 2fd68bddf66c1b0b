/*
 * Exercises the Python manager against a live embedded interpreter: startup flags, quoting of
 * string literals, edits of the module search path, and VTK objects handed from C++ to Python.
 * main() builds the application on a temporary home folder, then initTestCase() installs the one
 * manager that the later slots share. Names left in `__main__` and entries added to sys.path
 * therefore carry over from slot to slot, which is why several scripts end with `del`. Checks are
 * made by running Python asserts through run() or by fetching a value with evaluate() and
 * comparing it in C++.
 */
#include "qOrvexCoreApplication.h"
#include "qOrvexCorePythonManager.h"
#include "qOrvexStandardErrorCapture.h"

#include "PythonQt.h"

#include <vtkKivoModelNode.h>
#include <vtkKivoScene.h>
#include <vtkNew.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Python.h after the Qt headers (it redefines Qt's `slots`).
#include "PythonQtPythonInclude.h"

class qOrvexCorePythonManagerTest : public QObject
{
  Q_OBJECT

  qOrvexCorePythonManager* Manager = nullptr;

  /// Runs \a code in `__main__`; true when it raised nothing.
  bool run(const QString& code)
  {
    // Cleared first, so that an error left by an earlier script is not taken for one raised by
    // this code.
    this->Manager->resetErrorFlag();
    this->Manager->executeString(code);
    return !this->Manager->pythonErrorOccured();
  }
  // Takes a single expression, not statements, so callers write `__import__('sys')` where they
  // need a module. The error flag is not looked at here: callers judge by the value returned.
  QVariant evaluate(const QString& expression)
  {
    return this->Manager->executeString(expression, ctkAbstractPythonManager::EvalInput);
  }

private Q_SLOTS:
  // Qt Test calls initTestCase() first and the others in the order declared here. A slot whose
  // name ends in _data fills the table of rows for the slot named without that ending.
  void initTestCase();
  void userSiteFollowsTheEnvironment_data();
  void userSiteFollowsTheEnvironment();
  void siteModuleIsImported();
  void applicationIsPublishedInMain();
  void stringLiteral_data();
  void stringLiteral();
  void appendPythonPathAddsAbsolutePathOnce();
  void vtkObjectsArriveAsTheirOwnClass();
  void addVTKObjectUnderDottedNames();
  void addVTKObjectWithoutNameOrModuleFails_data();
  void addVTKObjectWithoutNameOrModuleFails();
};

void qOrvexCorePythonManagerTest::initTestCase()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  QVERIFY(app);
  // Set before the manager is constructed and the interpreter started; siteModuleIsImported()
  // later relies on Python having started with this value.
  qputenv("PYTHONNOUSERSITE", "1");
  this->Manager = new qOrvexCorePythonManager;
  // The application owns its manager, as the GUI application arranges it.
  app->setCorePythonManager(this->Manager);
  QCOMPARE(app->corePythonManager(), this->Manager);
  QVERIFY(this->Manager->initialize());
}

// The variable is read as a number: "yes" and "0" both leave the flag at 0, and "1" raises it. The
// separate `set` column tells an absent variable from one with a value.
void qOrvexCorePythonManagerTest::userSiteFollowsTheEnvironment_data()
{
  QTest::addColumn<QByteArray>("value");
  QTest::addColumn<bool>("set");
  QTest::addColumn<int>("noUserSite");

  QTest::newRow("unset") << QByteArray() << false << 0;
  QTest::newRow("a word") << QByteArray("yes") << true << 0;
  QTest::newRow("zero") << QByteArray("0") << true << 0;
  QTest::newRow("one") << QByteArray("1") << true << 1;
}

void qOrvexCorePythonManagerTest::userSiteFollowsTheEnvironment()
{
  QFETCH(QByteArray, value);
  QFETCH(bool, set);
  QFETCH(int, noUserSite);

  // Kept so that the value chosen in initTestCase() can be put back after the row has changed the
  // environment.
  const QByteArray saved = qgetenv("PYTHONNOUSERSITE");
  if (set)
  {
    qputenv("PYTHONNOUSERSITE", value);
  }
  else
  {
    qunsetenv("PYTHONNOUSERSITE");
  }
  {
    // A second manager that is constructed but not initialized here: its constructor alone must
    // bring the flag in line with the environment. The shared manager was made under "1", so the
    // "unset" row also shows that the flag can go back to 0.
    qOrvexCorePythonManager manager;
    QCOMPARE(int(Py_NoUserSiteDirectory), noUserSite);
    // Redirected streams, and the site module is not skipped.
    QCOMPARE(manager.initializationFlags(), int(PythonQt::RedirectStdOut));
  }
  qputenv("PYTHONNOUSERSITE", saved);
}

void qOrvexCorePythonManagerTest::siteModuleIsImported()
{
  QVERIFY(this->run("import sys\n"
                    "assert 'site' in sys.modules\n"
                    "import site\n"
                    // Started with PYTHONNOUSERSITE=1: the user's folder stays out.
                    "assert not site.ENABLE_USER_SITE\n"));
  QCOMPARE(this->Manager->property("pythonPaths").toStringList(), QStringList());
}

// Both values are read as Qt properties, hence no parentheses after their names, unlike the method
// call kivoScene() used further down.
void qOrvexCorePythonManagerTest::applicationIsPublishedInMain()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  QCOMPARE(this->evaluate("_qOrvexCoreApplicationInstance.orvexHome").toString(), app->orvexHome());
  QCOMPARE(this->evaluate("_qOrvexCoreApplicationInstance.applicationName").toString(),
           app->applicationName());
}

// The expected literals are mostly raw C++ strings, so the backslashes seen in them are exactly
// the ones Python will parse.
void qOrvexCorePythonManagerTest::stringLiteral_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("literal");

  QTest::newRow("plain path") << "/data/head.nrrd"
                              << "'/data/head.nrrd'";
  QTest::newRow("empty") << QString() << "''";
  QTest::newRow("single quote") << "it's"
                                << R"('it\'s')";
  // The literal is delimited by single quotes, so a double quote inside it needs no escape.
  QTest::newRow("double quote kept") << "say \"hi\""
                                     << R"('say "hi"')";
  QTest::newRow("backslashes doubled") << R"(C:\data\new)"
                                       << R"('C:\\data\\new')";
  // The backslash becomes two and the quote gains one of its own, three in a row. Escaping the
  // quote alone would give `\\'`, which Python reads as a backslash followed by the end of the
  // literal.
  QTest::newRow("backslash before quote") << R"(a\'b)"
                                          << R"('a\\\'b')";
  QTest::newRow("line break") << "a\nb"
                              << R"('a\nb')";
  QTest::newRow("carriage return") << "a\r\nb"
                                   << R"('a\r\nb')";
  QTest::newRow("tab") << "a\tb"
                       << R"('a\tb')";
  // The length of 3 is passed because the conversion would otherwise stop at the null character
  // and yield just "a".
  QTest::newRow("null character") << QString::fromUtf8("a\0b", 3) << R"('a\x00b')";
  QTest::newRow("escape and delete") << QString("\x1b[0m\x7f") << R"('\x1b[0m\x7f')";
  QTest::newRow("line separator") << QString::fromUtf8("a\u2028b") << R"('a\u2028b')";
  QTest::newRow("accented text kept")
    << QString::fromUtf8("t\u00eate") << QString::fromUtf8("'t\u00eate'");
  // Unescaped, the quote would close the literal and the line break would start a new statement,
  // so the import would run as code.
  QTest::newRow("breaking out of the literal") << "x'\nimport os\n#"
                                               << R"('x\'\nimport os\n#')";
}

// Checks each row twice: the exact spelling of the literal in C++, then a round trip in which
// Python parses it and hands the text back.
void qOrvexCorePythonManagerTest::stringLiteral()
{
  QFETCH(QString, text);
  QFETCH(QString, literal);
  QCOMPARE(qOrvexCorePythonManager::toPythonStringLiteral(text), literal);

  // Python reads the literal back as the same text, as the only statement on its line.
  this->Manager->resetErrorFlag();
  this->Manager->executeString("___text = " + literal + "\n");
  QVERIFY(!this->Manager->pythonErrorOccured());
  QCOMPARE(this->evaluate("___text").toString(), text);
  // Removes the helper name, so the next row cannot pass by reading the text of this one.
  QVERIFY(this->run("del ___text"));
}

void qOrvexCorePythonManagerTest::appendPythonPathAddsAbsolutePathOnce()
{
  QTemporaryDir dir;
  // The apostrophe and the space make the path break any script that pastes it between quotes
  // without escaping it.
  const QString folder = dir.filePath("it's here");
  QVERIFY(QDir().mkpath(folder + "/relative"));
  // An expression, as evaluate() needs; it imports sys inline, so it does not depend on what
  // `__main__` holds.
  const QString countScript = "__import__('sys').path.count(%1)";

  // The user's own names in __main__ are left as they are.
  QVERIFY(this->run("import sys, os\n"));
  this->Manager->appendPythonPath(folder);
  this->Manager->appendPythonPath(folder);
  // sys was bound to a name in `__main__` before the calls. It must still be the same module, with
  // no helper variable left behind.
  QVERIFY(this->run("assert sys.path is __import__('sys').path and os.sep\n"
                    "assert '___path' not in globals()\n"));
  // Two calls with the same folder leave one entry.
  QCOMPARE(
    this->evaluate(countScript.arg(qOrvexCorePythonManager::toPythonStringLiteral(folder))).toInt(),
    1);
  // New folders go to the end of the list, so modules found in earlier entries keep their
  // precedence.
  QCOMPARE(this->evaluate("__import__('sys').path[-1]").toString(), folder);

  // A relative path is made absolute from the current directory at the time of the call.
  const QString previous = QDir::currentPath();
  // The current directory is moved just for this call and restored before the checks, so a path
  // resolved later would come out differently. Here "relative" must become `<folder>/relative`.
  QVERIFY(QDir::setCurrent(folder));
  this->Manager->appendPythonPaths({ "relative", folder });
  QVERIFY(QDir::setCurrent(previous));
  const QString relative = QDir(folder).absoluteFilePath("relative");
  QCOMPARE(this->evaluate(countScript.arg(qOrvexCorePythonManager::toPythonStringLiteral(relative)))
             .toInt(),
           1);
  QCOMPARE(
    this->evaluate(countScript.arg(qOrvexCorePythonManager::toPythonStringLiteral(folder))).toInt(),
    1);
  // Through the meta-object too, as Python calls it.
  QVERIFY(QMetaObject::invokeMethod(this->Manager, "appendPythonPath", Q_ARG(QString, folder)));
  QCOMPARE(
    this->evaluate(countScript.arg(qOrvexCorePythonManager::toPythonStringLiteral(folder))).toInt(),
    1);
}

void qOrvexCorePythonManagerTest::vtkObjectsArriveAsTheirOwnClass()
{
  vtkKivoScene* scene = qOrvexCoreApplication::application()->kivoScene();
  // Compares the exact type name, since an object wrapped as one of its base classes would still
  // respond to the base methods.
  QVERIFY(this->run("scene = _qOrvexCoreApplicationInstance.kivoScene()\n"
                    "assert type(scene).__name__ == 'vtkKivoScene', type(scene)\n"));
  vtkNew<vtkKivoModelNode> node;
  node->SetName("Skull");
  scene->AddNode(node);
  QVERIFY(this->run("node = scene.GetFirstNodeByName('Skull')\n"
                    "assert type(node).__name__ == 'vtkKivoModelNode', type(node)\n"
                    "assert node.GetScene() is scene\n"));
  // Drops the Python references to the scene and the node before the node is taken out of the
  // scene.
  QVERIFY(this->run("del scene, node"));
  scene->RemoveNode(node);
}

void qOrvexCorePythonManagerTest::addVTKObjectUnderDottedNames()
{
  vtkNew<vtkKivoModelNode> node;
  node->SetName("Published");
  // Builds an empty module in memory and enters it in sys.modules, so the dotted name below can be
  // resolved without a file on disk.
  QVERIFY(this->run("import sys, types\n"
                    "sys.modules['qorvextestpackage'] = types.ModuleType('qorvextestpackage')\n"
                    "del sys, types\n"));

  this->Manager->addVTKObjectToPythonMain("publishedNode", node);
  // The empty part between the two dots is skipped: the object ends up as `node` in
  // `qorvextestpackage`.
  this->Manager->addVTKObjectToPythonMain("qorvextestpackage..node", node);
  // A null pointer is accepted and published as None, checked in the script below.
  QVERIFY(QMetaObject::invokeMethod(this->Manager, "addVTKObjectToPythonMain",
                                    Q_ARG(QString, "nothing"), Q_ARG(vtkObject*, nullptr)));
  QVERIFY(this->run("import qorvextestpackage\n"
                    "assert type(publishedNode).__name__ == 'vtkKivoModelNode'\n"
                    "assert publishedNode.GetName() == 'Published'\n"
                    "assert qorvextestpackage.node is publishedNode\n"
                    "assert nothing is None\n"
                    "del publishedNode, nothing, qorvextestpackage\n"));
}

// pythonError tells the two kinds of failure apart. A name with no usable part is refused without
// a Python error, while a missing module makes Python raise one.
void qOrvexCorePythonManagerTest::addVTKObjectWithoutNameOrModuleFails_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("pythonError");

  QTest::newRow("empty name") << QString() << false;
  QTest::newRow("dots only") << ".." << false;
  QTest::newRow("missing module") << "qorvexmissingmodule.node" << true;
}

void qOrvexCorePythonManagerTest::addVTKObjectWithoutNameOrModuleFails()
{
  QFETCH(QString, name);
  QFETCH(bool, pythonError);

  vtkNew<vtkKivoModelNode> node;
  // Registered before the call, and the test fails if the message does not come. The name is
  // escaped because the dots in ".." would otherwise match any two characters.
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression("^qOrvexCorePythonManager::addVTKObjectToPythonMain - "
                                          "Failed to add VTK object: \"" +
                                          QRegularExpression::escape(name) + "\""));
  this->Manager->resetErrorFlag();
  // Must exist before the call, since it collects the traceback text examined below.
  qOrvexStandardErrorCapture errors;
  this->Manager->addVTKObjectToPythonMain(name, node);
  QCOMPARE(this->Manager->pythonErrorOccured(), pythonError);
  QCOMPARE(errors.text().contains("ModuleNotFoundError"), pythonError);
  // No exception may stay pending in the interpreter, where it could surface in a later, unrelated
  // Python call.
  QVERIFY(!PyErr_Occurred());
}

int main(int argc, char* argv[])
{
  // Declared before the application so that the folder outlives it, and exported before the
  // constructor runs so that the application can find it.
  QTemporaryDir home;
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication app(argc, argv);
  qOrvexCorePythonManagerTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexCorePythonManagerTest.moc"
