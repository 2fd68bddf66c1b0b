// Python scripted modules: the factory that finds their files, the module bound to a file's
// classes, its panel and its file dialog, each with module files the test writes into module
// folders of its own; and a scripted module found on a module search path, loaded by the
// application's module manager and shown in a module panel.

#include "qOrvexScriptedLoadableModule.h"

#include "qOrvexApplication.h"
#include "qOrvexCoreApplication_p.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexIOManager.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"
#include "qOrvexModulePanel.h"
#include "qOrvexPythonManager.h"
#include "qOrvexScriptedFileDialog.h"
#include "qOrvexScriptedFileReader.h"
#include "qOrvexScriptedFileWriter.h"
#include "qOrvexScriptedLoadableModuleFactory.h"
#include "qOrvexScriptedLoadableModuleWidget.h"
#include "qOrvexStandardErrorCapture.h"

#include "ctkFittedTextBrowser.h"

#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkOrvexApplicationLogic.h"
#include "vtkOrvexScriptedLoadableModuleLogic.h"

#include "PythonQt.h"

#include <vtkNew.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// Python.h after the Qt headers (it redefines Qt's `slots`).
#include "PythonQtPythonInclude.h"

namespace
{
/// The GUI application with a way to pretend a build tree with an intermediate folder.
class qTestApplication : public qOrvexApplication
{
public:
  using qOrvexApplication::qOrvexApplication;
  // Writes straight into the application's private data, which this subclass can reach. The
  // application is shared by every test, so whoever sets a value must put the empty one back, as
  // the Python path test does right after loading.
  void setIntDir(const QString& intDir) { this->d_ptr->IntDir = intDir; }
};

// The cast is unchecked. It holds because main() creates a qTestApplication as the one application
// object; creating another application class there would make setIntDir() undefined behaviour.
qTestApplication* app()
{
  return static_cast<qTestApplication*>(qOrvexApplication::application());
}

// The result brings its own quotes, so callers paste it into Python code without adding any.
// compiledModule() does so with two file paths.
QString literal(const QString& text)
{
  return qOrvexCorePythonManager::toPythonStringLiteral(text);
}

/// Runs \a code in the application's interpreter; false when it raised.
bool runPython(const QString& code)
{
  // Success is read from PythonQt's error counter, taken before and after the run, since the call
  // itself is not asked for a result. A failed `assert` raises too, so the Python assertions in
  // the snippets below turn into a false here and a failed QVERIFY in the caller.
  const quint64 errors = PythonQt::self()->errorCount();
  app()->pythonManager()->executeString(code);
  return PythonQt::self()->errorCount() == errors;
}

// Evaluates a single expression and returns its value. Statements such as `import` do not fit in
// an expression, which is why callers write `__import__('sys').path` instead.
QVariant evaluatePython(const QString& expression)
{
  return app()->pythonManager()->executeString(expression, ctkAbstractPythonManager::EvalInput);
}

// A copy of sys.path at the time of the call. Tests take one before and one after an action and
// compare the two, because entries added by earlier tests stay in the interpreter.
QStringList pythonPath()
{
  return evaluatePython("__import__('sys').path").toStringList();
}

/// Writes \a content into \a path, making its folder; the path.
QString writeFile(const QString& path, const QByteArray& content)
{
  // QFile does not create missing folders, so the folder comes first. mkpath() also succeeds when
  // the folder already exists.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // A short write counts as a failure like a failed open. QVERIFY cannot be used here, as it
  // returns without a value, so the whole run is aborted instead. The file is flushed and closed
  // when the function returns, before any caller hands the path to Python.
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
  {
    qFatal("cannot write %s", qPrintable(path));
  }
  return path;
}

/// A module class of \a name that only describes itself with \a body (indented statements
/// run in __init__), followed by \a more.
QByteArray moduleSource(const QString& name, const QByteArray& body = "pass",
                        const QByteArray& more = QByteArray())
{
  // The template indents the first line of the body by four spaces; further lines must carry their
  // own four, as propertiesFromPython() does. Both arguments are filled in by one arg() call, so a
  // "%1" inside the body would stay as it is. The extra code is appended afterwards and may
  // therefore hold percent signs freely. With the defaults, "Foo" gives a class Foo that stores
  // its parent and then runs `pass`.
  return QString("class %1:\n"
                 "  def __init__(self, parent):\n"
                 "    self.parent = parent\n"
                 "    %2\n")
           .arg(name, QString::fromUtf8(body))
           .toUtf8() +
         more;
}
} // namespace

// Qt Test runs the slots in the order of their declaration, and calls each "_data" slot first to
// get the rows for the test of the same name. All tests share one application, one Python
// interpreter and one folder, so what a test changes in these must either be harmless to the later
// ones or be undone before its first check that can return early.
class qOrvexScriptedModuleTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Run by Qt Test ahead of all other slots; when it fails, the tests are not run.
  void initTestCase();

  void factoryAcceptance_data();
  void factoryAcceptance();
  void factoryFoldersOfTheApplication();
  void loadPutsTheModuleFolderOnThePythonPath_data();
  void loadPutsTheModuleFolderOnThePythonPath();

  void moduleWithoutPanel();
  void missingClass();
  void propertiesFromPython();
  void compiledModule();
  void moduleNamedLikeALoadedPythonModule();
  void setupRegistersWhatTheFileDefines_data();
  void setupRegistersWhatTheFileDefines();
  void setupImportsExtensionWrappers();

  void panelClassName();
  void panelForwarding();
  void pythonAnswers_data();
  void pythonAnswers();

  void fileDialog_data();
  void fileDialog();

  void scriptedModuleOnASearchPath();

private:
  /// A module bound to the file \a fileName of the test's module folder holding \a source.
  std::unique_ptr<qOrvexScriptedLoadableModule> bind(const QString& fileName,
                                                     const QByteArray& source);

  // Deleted with its content when the test object goes. Keeping the module files in one folder
  // means that a file bound again, such as Bare.py or Editing.py, has the same path each time.
  // That matters because a module name already loaded from somewhere else can be refused, as
  // moduleNamedLikeALoadedPythonModule() shows.
  QTemporaryDir Folder;
};

//-----------------------------------------------------------------------------
void qOrvexScriptedModuleTest::initTestCase()
{
  QVERIFY(this->Folder.isValid());
  QVERIFY(app()->pythonManager());
  // The snippets run in one shared namespace, so a name imported by one call is there for the
  // next. Several later snippets use `orvex.modules` without importing it themselves.
  QVERIFY(runPython("import orvex.modules\n"));
}

// Writes the file, then sets the path and binds the Python class. The result is null when the
// binding is refused, so tests of failing files check the pointer alone. The caller owns the
// module, which ends with the test that bound it.
std::unique_ptr<qOrvexScriptedLoadableModule> qOrvexScriptedModuleTest::bind(
  const QString& fileName, const QByteArray& source)
{
  const QString path = writeFile(this->Folder.filePath("modules/" + fileName), source);
  std::unique_ptr<qOrvexScriptedLoadableModule> module(new qOrvexScriptedLoadableModule);
  module->setPath(path);
  if (!module->setPythonSource(path))
  {
    module.reset();
  }
  return module;
}

//-----------------------------------------------------------------------------
void qOrvexScriptedModuleTest::factoryAcceptance_data()
{
  // "besides" lists files written into the folder before the candidate, and "key" is the name the
  // factory should hold the candidate under. The key is left empty for refused rows, where it is
  // not looked at.
  QTest::addColumn<QString>("candidate");
  QTest::addColumn<QStringList>("besides");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<QString>("key");
  const QByteArray module = moduleSource("Foo");
  QTest::newRow("source file") << "Foo.py" << QStringList() << module << true << "Foo";
  QTest::newRow("upper-case suffix") << "Foo.PY" << QStringList() << module << true << "Foo";
  // The key ends at the first dot, not at the last: "My.Module.py" becomes "My", not "My.Module".
  QTest::newRow("dotted name") << "My.Module.py" << QStringList() << module << true << "My";
  // Both files would give the key "Foo", so the compiled one gives way to its source. Without the
  // source, as in the next row, the same file is accepted.
  QTest::newRow("compiled file beside its source")
    << "Foo.pyc" << QStringList("Foo.py") << QByteArray("x") << false << "";
  QTest::newRow("compiled file alone")
    << "Foo.pyc" << QStringList() << QByteArray("x") << true << "Foo";
  // The file name equals that of the first row, so the refusal has to come from the content, which
  // starts with an interpreter line and defines no module class.
  QTest::newRow("command-line script")
    << "Foo.py" << QStringList() << QByteArray("#!/usr/bin/env python3\nprint(1)\n") << false << "";
  // The trailing slash tells factoryAcceptance() to make a folder instead of writing a file.
  QTest::newRow("folder named like a source")
    << "Foo.py/" << QStringList() << QByteArray() << false << "";
  QTest::newRow("other suffix") << "Foo.txt" << QStringList() << module << false << "";
}

void qOrvexScriptedModuleTest::factoryAcceptance()
{
  QFETCH(QString, candidate);
  QFETCH(QStringList, besides);
  QFETCH(QByteArray, content);
  QFETCH(bool, accepted);
  QFETCH(QString, key);
  // A new folder for each row keeps the files of one row from changing the result of another, as a
  // leftover Foo.py would for Foo.pyc.
  QTemporaryDir folder;
  for (const QString& other : besides)
  {
    writeFile(folder.filePath(other), moduleSource("Foo"));
  }
  QString path = folder.filePath(candidate);
  if (candidate.endsWith('/'))
  {
    QVERIFY(QDir().mkpath(path));
    // With the slash left on, QFileInfo would see an empty file name, and the row would no longer
    // test a folder whose name ends in ".py".
    path.chop(1);
  }
  else
  {
    writeFile(path, content);
  }
  qOrvexScriptedLoadableModuleFactory factory;
  // The factory is asked twice: directly about the file, and then through a scan of the folder,
  // which must come to the same answer.
  QCOMPARE(factory.isValidFile(QFileInfo(path)), accepted);
  factory.registerAllFileItems({ folder.path() });
  QStringList registeredPaths;
  // The paths are collected instead of testing for the key. In the row with Foo.py beside Foo.pyc,
  // the key "Foo" is expected to exist, but for the source file; only the path tells whether the
  // candidate itself was registered.
  for (const QString& itemKey : factory.itemKeys())
  {
    registeredPaths << factory.path(itemKey);
  }
  QCOMPARE(registeredPaths.contains(path), accepted);
  if (accepted)
  {
    QCOMPARE(factory.path(key), path);
  }
}

void qOrvexScriptedModuleTest::factoryFoldersOfTheApplication()
{
  // The additional module paths of the settings come before the application's own folder.
  QTemporaryDir extension;
  writeFile(extension.filePath("Extended.py"), moduleSource("Extended"));
  // The setting is removed straight after the scan and before the checks, because a failing
  // QVERIFY leaves the function and would otherwise leave the extra path in the settings for later
  // tests and runs.
  QSettings* settings = app()->revisionUserSettings();
  settings->setValue("Modules/AdditionalPaths", QStringList(extension.path()));
  qOrvexScriptedLoadableModuleFactory factory;
  factory.registerItems();
  settings->remove("Modules/AdditionalPaths");
  QVERIFY(factory.itemKeys().contains("Extended"));
  QCOMPARE(factory.path("Extended"), extension.filePath("Extended.py"));

  // The registered upper-case file makes no module: loading takes ".py" and ".pyc" only.
  QTemporaryDir folder;
  writeFile(folder.filePath("Upper.PY"), moduleSource("Upper"));
  factory.registerAllFileItems({ folder.path() });
  QVERIFY(factory.itemKeys().contains("Upper"));
  QVERIFY(!factory.instantiate("Upper"));
}

//-----------------------------------------------------------------------------
void qOrvexScriptedModuleTest::loadPutsTheModuleFolderOnThePythonPath_data()
{
  // "file" and "appended" are relative to the extensions folder that the test creates. An empty
  // "appended" means that loading must leave sys.path as it was.
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("intDir");
  QTest::addColumn<bool>("pythonDisabled");
  QTest::addColumn<QString>("appended");
  QTest::newRow("module folder of an extension") << "ext1/qt-scripted-modules/Foo.py"
                                                 << "" << false << "ext1/qt-scripted-modules";
  // The last folder is dropped when its name equals the intermediate one: with "Debug", the file
  // in ext2/qt-scripted-modules/Debug puts ext2/qt-scripted-modules on the path. The next row
  // keeps its "Release" folder, since that does not match "Debug".
  QTest::newRow("intermediate build folder of an extension")
    << "ext2/qt-scripted-modules/Debug/Foo.py"
    << "Debug" << false << "ext2/qt-scripted-modules";
  QTest::newRow("a folder named otherwise is taken as it is")
    << "ext3/qt-scripted-modules/Release/Foo.py"
    << "Debug" << false << "ext3/qt-scripted-modules/Release";
  // Loading still has to report success with Python disabled; what must not happen is a change of
  // sys.path.
  QTest::newRow("Python disabled") << "ext4/qt-scripted-modules/Foo.py"
                                   << "" << true << "";
  // The ".." leaves the extensions folder, so this file lies in a lib folder beside it. The load
  // succeeds and adds nothing.
  QTest::newRow("module of the application itself")
    << "../lib/Halvane-5.5/qt-scripted-modules/Foo.py"
    << "" << false << "";
}

void qOrvexScriptedModuleTest::loadPutsTheModuleFolderOnThePythonPath()
{
  QFETCH(QString, file);
  QFETCH(QString, intDir);
  QFETCH(bool, pythonDisabled);
  QFETCH(QString, appended);
  // Extensions lie in a folder of their own, outside the application's tree.
  const QString extensions = this->Folder.filePath("Extensions-" + app()->revision() + "/");
  const QString path = writeFile(extensions + file, moduleSource("Foo"));
  // Each row uses a folder of its own, ext1 to ext4. An entry that an earlier row left on sys.path
  // can therefore not hide a missing addition in this one.
  const QStringList before = pythonPath();
  // The intermediate folder and the attribute belong to the shared application. Both are put back
  // before the result of the load is checked, since a failing check returns at once.
  app()->setIntDir(intDir);
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute,
                                      pythonDisabled);
  ctkFactoryScriptedItem item;
  item.setPath(path);
  const bool loaded = item.load();
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute, false);
  app()->setIntDir(QString());
  QVERIFY(loaded);
  QStringList added = pythonPath();
  for (const QString& entry : before)
  {
    // Removes one occurrence per earlier entry, so that duplicates show up: from [a, b] to [a, b,
    // c] leaves [c], while an entry added a second time would also be left over and fail the
    // comparison.
    added.removeOne(entry);
  }
  QCOMPARE(added, appended.isEmpty() ? QStringList() : QStringList(extensions + appended));
}

//-----------------------------------------------------------------------------
void qOrvexScriptedModuleTest::moduleWithoutPanel()
{
  // The file defines no NoPanelWidget class, so the module must refuse to create a widget, yet
  // still bind and describe itself. The name comes from the file, the title from the Python code.
  std::unique_ptr<qOrvexScriptedLoadableModule> module =
    this->bind("NoPanel.py", moduleSource("NoPanel", "parent.title = 'No panel'"));
  QVERIFY(module);
  QCOMPARE(module->name(), QString("NoPanel"));
  QCOMPARE(module->title(), QString("No panel"));
  QCOMPARE(module->pythonSource(), this->Folder.filePath("modules/NoPanel.py"));
  QVERIFY(!module->isWidgetRepresentationCreationEnabled());
  QVERIFY(!module->widgetRepresentation());
  // The Python object is reachable as the class name followed by "Instance", and its parent is the
  // C++ module seen through PythonQt.
  QVERIFY(runPython("import orvex.modules\n"
                    "instance = orvex.modules.NoPanelInstance\n"
                    "assert type(instance).__name__ == 'NoPanel'\n"
                    "assert instance.parent.name == 'NoPanel'\n"));
}

// The class looked for is named after the file. Lacking.py holds a class Bar, so binding must fail
// with an error that names both the class and the file.
void qOrvexScriptedModuleTest::missingClass()
{
  // Must exist before the module is bound, because it catches what is written to standard error
  // while it lives.
  qOrvexStandardErrorCapture errors;
  std::unique_ptr<qOrvexScriptedLoadableModule> module =
    this->bind("Lacking.py", moduleSource("Bar"));
  QVERIFY(!module);
  const QString expected =
    QString("RuntimeError: qOrvexScriptedLoadableModule::setPythonSource - Failed to load "
            "scripted loadable module: class Lacking was not found in file %1")
      .arg(this->Folder.filePath("modules/Lacking.py"));
  QVERIFY2(errors.text().contains(expected), qPrintable(errors.text()));
  // The error must have been printed and cleared. An error indicator left set would surface in
  // some later, unrelated Python call.
  QVERIFY(!PyErr_Occurred());

  // A file that fails to run makes no module either.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("loadSourceAsModule - Failed to load"));
  QVERIFY(!this->bind("Broken.py", "raise ValueError('broken module')\n"));
  QVERIFY(errors.text().contains("ValueError: broken module"));
}

void qOrvexScriptedModuleTest::propertiesFromPython()
{
  std::unique_ptr<qOrvexScriptedLoadableModule> described =
    this->bind("Described.py",
               moduleSource("Described", "import qt\n"
                                         "    pixmap = qt.QPixmap(8, 8)\n"
                                         "    pixmap.fill(qt.QColor('blue'))\n"
                                         "    parent.icon = qt.QIcon(pixmap)\n"
                                         "    parent.title = 'Described module'\n"
                                         "    parent.categories = ['Examples', 'Testing.Sub']\n"
                                         "    parent.contributors = ['A', 'B']\n"
                                         "    parent.associatedNodeTypes = ['vtkKivoModelNode']\n"
                                         "    parent.dependencies = ['Data']\n"
                                         "    parent.helpText = 'Help'\n"
                                         "    parent.acknowledgementText = 'Thanks'\n"
                                         "    parent.extensions = {'key': 1}\n"
                                         "    parent.hidden = True\n"
                                         "    parent.index = 3\n"));
  QVERIFY(described);
  QCOMPARE(described->title(), QString("Described module"));
  QCOMPARE(described->categories(), QStringList({ "Examples", "Testing.Sub" }));
  QCOMPARE(described->contributors(), QStringList({ "A", "B" }));
  QCOMPARE(described->associatedNodeTypes(), QStringList("vtkKivoModelNode"));
  QCOMPARE(described->dependencies(), QStringList("Data"));
  QCOMPARE(described->helpText(), QString("Help"));
  QCOMPARE(described->acknowledgementText(), QString("Thanks"));
  QCOMPARE(described->extensions().value("key"), QVariant(1));
  QVERIFY(described->isHidden());
  QCOMPARE(described->index(), 3);
  // QIcon has no comparison operator, so a pixel from the middle of the 8 by 8 image stands for
  // the icon set in Python.
  QCOMPARE(described->icon().pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::blue));

  // Nothing set: empty texts, the generic icon, index -1, and no complaint about the texts.
  std::unique_ptr<qOrvexScriptedLoadableModule> bare = this->bind("Bare.py", moduleSource("Bare"));
  QVERIFY(bare);
  QVERIFY(bare->title().isEmpty());
  QVERIFY(bare->helpText().isEmpty());
  QVERIFY(bare->acknowledgementText().isEmpty());
  QVERIFY(bare->categories().isEmpty());
  QVERIFY(!bare->isHidden());
  QCOMPARE(bare->index(), -1);
  // Compared as images of equal size, for the same reason: two icons cannot be compared directly.
  QCOMPARE(bare->icon().pixmap(16, 16).toImage(),
           QIcon(":Icons/Extension.png").pixmap(16, 16).toImage());
  vtkSmartPointer<vtkKivoAbstractLogic> logic = bare->logic();
  // SafeDownCast() gives null for a null pointer as well as for another class, so one check covers
  // both that a logic exists and that it is the scripted one.
  QVERIFY(vtkOrvexScriptedLoadableModuleLogic::SafeDownCast(logic));
}

void qOrvexScriptedModuleTest::compiledModule()
{
  // The source is kept in a folder apart from the compiled file. Were Compiled.py beside
  // Compiled.pyc, the factory would refuse the compiled file, as factoryAcceptance() checks.
  const QString source = writeFile(this->Folder.filePath("compiling/Compiled.py"),
                                   moduleSource("Compiled", "parent.title = 'Compiled module'"));
  const QString compiled = this->Folder.filePath("modules/Compiled.pyc");
  // Without `doraise=True`, py_compile prints a compile error instead of raising it, and
  // runPython() would report success.
  QVERIFY(runPython(QString("import py_compile\npy_compile.compile(%1, cfile=%2, doraise=True)\n")
                      .arg(literal(source), literal(compiled))));
  qOrvexScriptedLoadableModuleFactory factory;
  // This scans the whole shared module folder, so files written there by earlier tests are
  // registered too. The test picks its own module by key and confirms the path below.
  factory.registerAllFileItems({ QFileInfo(compiled).absolutePath() });
  auto* module = qobject_cast<qOrvexScriptedLoadableModule*>(factory.instantiate("Compiled"));
  QVERIFY(module);
  QCOMPARE(module->title(), QString("Compiled module"));
  QCOMPARE(module->path(), compiled);
}

void qOrvexScriptedModuleTest::moduleNamedLikeALoadedPythonModule()
{
  // A file named like a standard module is not run over it: every importer would get it.
  QVERIFY(runPython("import json\n"));
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("a module of that name is loaded from"));
  QVERIFY(!this->bind("json.py", moduleSource("json", "pass", "def dumps(*args): return 'x'\n")));
  // The file's own dumps() would return 'x'. Getting '[1]' shows that the standard module is still
  // the one importers receive.
  QVERIFY(runPython("import json\nassert json.dumps([1]) == '[1]'\n"));
}

//-----------------------------------------------------------------------------
void qOrvexScriptedModuleTest::setupRegistersWhatTheFileDefines_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("withClasses");
  QTest::newRow("file with dialog, reader and writer classes") << "Equipped" << true;
  QTest::newRow("file with the module class only") << "Plain" << false;
}

void qOrvexScriptedModuleTest::setupRegistersWhatTheFileDefines()
{
  QFETCH(QString, name);
  QFETCH(bool, withClasses);
  // The setup() method leaves the module's name in `orvex.setupOf`, a mark that the test reads
  // back to know that it was called.
  QString source = QString("class %1:\n"
                           "  def __init__(self, parent):\n"
                           "    parent.title = '%1'\n"
                           "  def setup(self):\n"
                           "    import orvex\n"
                           "    orvex.setupOf = '%1'\n"
                           "class %1Widget:\n"
                           "  def __init__(self, parent): pass\n")
                     .arg(name);
  if (withClasses)
  {
    // The dialog class describes itself by setting properties on its parent, while the reader and
    // writer classes answer through methods. Both ways must reach the C++ objects collected below.
    source += QString("class %1FileDialog:\n"
                      "  def __init__(self, parent):\n"
                      "    parent.fileType = '%1File'\n"
                      "    parent.description = '%1 dialog'\n"
                      "class %1FileReader:\n"
                      "  def __init__(self, parent): pass\n"
                      "  def description(self): return '%1 reader'\n"
                      "  def fileType(self): return '%1File'\n"
                      "class %1FileWriter:\n"
                      "  def __init__(self, parent): pass\n"
                      "  def description(self): return '%1 writer'\n"
                      "  def fileType(self): return '%1File'\n")
                .arg(name);
  }
  std::unique_ptr<qOrvexScriptedLoadableModule> module = this->bind(name + ".py", source.toUtf8());
  QVERIFY(module);
  // This step runs the Python setup() and registers the file's dialog, reader and writer with the
  // application's managers. Binding the source alone is not what the checks below rely on.
  module->initialize(app()->applicationLogic());
  QCOMPARE(evaluatePython("__import__('orvex').setupOf").toString(), name);

  // The managers belong to the application and can hold entries from other sources, so each entry
  // is matched by the path of its Python file.
  const QString path = module->pythonSource();
  QStringList registered;
  for (qOrvexFileReader* reader : app()->coreIOManager()->readers())
  {
    // Gives null for a reader that is not scripted, which is then skipped.
    auto* scripted = qobject_cast<qOrvexScriptedFileReader*>(reader);
    if (scripted && scripted->pythonSource() == path)
    {
      registered << scripted->description();
    }
  }
  for (qOrvexFileWriter* writer : app()->coreIOManager()->writers())
  {
    auto* scripted = qobject_cast<qOrvexScriptedFileWriter*>(writer);
    if (scripted && scripted->pythonSource() == path)
    {
      registered << scripted->description();
    }
  }
  // Dialogs are looked up as children of the IO manager, so this also checks that a registered
  // dialog has moved there.
  for (auto* dialog : app()->ioManager()->findChildren<qOrvexScriptedFileDialog*>())
  {
    if (dialog->pythonSource() == path)
    {
      registered << dialog->description() + " for " + dialog->fileType();
    }
  }
  // Makes the comparison independent of the order of registration. For "Equipped" the sorted list
  // is dialog, reader, writer, the order of the expected list.
  registered.sort();
  QCOMPARE(registered, withClasses ? QStringList({ name + " dialog for " + name + "File",
                                                   name + " reader", name + " writer" })
                                   : QStringList());
  // Nothing unregistered is left with the module.
  QVERIFY(module->findChildren<qOrvexScriptedFileReader*>().isEmpty());
  QVERIFY(module->findChildren<qOrvexScriptedFileWriter*>().isEmpty());
  QVERIFY(module->findChildren<qOrvexScriptedFileDialog*>().isEmpty());
}

void qOrvexScriptedModuleTest::setupImportsExtensionWrappers()
{
  // A module of an extension imports the wrappers of the extension's compiled modules, from the
  // folder beside its own; an extension without one imports nothing, from nowhere else.
  const QString extensions = this->Folder.filePath("Extensions-" + app()->revision() + "/");
  const QString withLibraries = extensions + "withLibraries/qt-loadable-modules";
  // An empty folder is enough: the test looks for its path on sys.path and not for anything
  // imported from it.
  QVERIFY(QDir().mkpath(withLibraries));
  const QStringList before = pythonPath();
  // Both extensions are set up in the same way and differ in the folder made above. Only that
  // folder may appear on sys.path afterwards; the qt-scripted-modules folders must not, as binding
  // a source directly does not go through the factory item's load().
  for (const QString& extension : { "withLibraries", "withoutLibraries" })
  {
    const QString name = QString(extension) + "Module";
    const QString path =
      writeFile(extensions + QString("%1/qt-scripted-modules/%2.py").arg(extension, name),
                moduleSource(name));
    qOrvexScriptedLoadableModule module;
    module.setPath(path);
    QVERIFY(module.setPythonSource(path));
    module.initialize(app()->applicationLogic());
  }
  QStringList added = pythonPath();
  for (const QString& entry : before)
  {
    added.removeOne(entry);
  }
  QCOMPARE(added, QStringList(withLibraries));
}

//-----------------------------------------------------------------------------
void qOrvexScriptedModuleTest::panelClassName()
{
  // A file named like a panel class holds that class: no second "Widget".
  const QString path = writeFile(this->Folder.filePath("modules/ToolWidget.py"),
                                 moduleSource("ToolWidget", "pass", moduleSource("Other")));
  qOrvexScriptedLoadableModuleWidget panel;
  QVERIFY(panel.setPythonSource(path));
  QCOMPARE(panel.pythonSource(), path);
  QVERIFY(runPython("import orvex.modules\n"
                    "assert type(orvex.modules.ToolWidget).__name__ == 'ToolWidget'\n"));
  qOrvexScriptedLoadableModuleWidget other;
  // The second argument names the class to bind, in place of the one derived from the file name.
  QVERIFY(other.setPythonSource(path, "Other"));
  QVERIFY(runPython("assert type(orvex.modules.Other).__name__ == 'Other'\n"));

  qOrvexStandardErrorCapture errors;
  qOrvexScriptedLoadableModuleWidget missing;
  QVERIFY(!missing.setPythonSource(path, "Absent"));
  // A refused source must leave the panel as if none had been set: no path and no Python object.
  QVERIFY(missing.pythonSource().isEmpty());
  QVERIFY(!missing.self());
  QVERIFY2(errors.text().contains(
             QString("RuntimeError: qOrvexScriptedLoadableModuleWidget::setPythonSource - Failed "
                     "to load scripted loadable module widget: class Absent was not found in %1")
               .arg(path)),
           qPrintable(errors.text()));
  // This path has neither of the Python suffixes, and the test writes no file there.
  QVERIFY(!missing.setPythonSource(this->Folder.filePath("modules/ToolWidget.txt")));
}

// Follows a panel from its creation by the module to the calls that reach its Python class, which
// records them in a list for the comparison at the end.
void qOrvexScriptedModuleTest::panelForwarding()
{
  std::unique_ptr<qOrvexScriptedLoadableModule> module = this->bind(
    "Forwarding.py", moduleSource("Forwarding", "parent.title = 'Forwarding title'") +
                       "class ForwardingWidget:\n"
                       "  def __init__(self, parent):\n"
                       "    self.parent = parent\n"
                       "    self.calls = []\n"
                       "  def setup(self):\n"
                       "    self.calls.append('setup ' + self.parent.objectName)\n"
                       "  def exit(self):\n"
                       "    self.calls.append('exit entered=%s' % self.parent.isEntered)\n");
  QVERIFY(module);
  auto* panel = dynamic_cast<qOrvexScriptedLoadableModuleWidget*>(module->widgetRepresentation());
  QVERIFY(panel);
  QCOMPARE(panel->windowTitle(), QString("Forwarding title"));
  QCOMPARE(panel->property("moduleName"), QVariant(QString("Forwarding")));
  // Python setup() methods add their widgets through `parent.layout()`, as the Showcase module
  // below does, so the panel needs a layout before they run.
  QVERIFY(qobject_cast<QVBoxLayout*>(panel->layout()));
  // The class has no enter: the base still marks the panel entered.
  panel->enter();
  QVERIFY(panel->isEntered());
  panel->exit();
  QVERIFY(!panel->isEntered());
  // The record also fixes the order inside the C++ calls. The object name was already set when
  // setup() ran, and the panel was no longer marked entered when the Python exit() ran.
  QCOMPARE(
    evaluatePython("__import__('orvex.modules').modules.ForwardingWidget.calls").toStringList(),
    QStringList({ "setup ForwardingModuleWidget", "exit entered=False" }));
  // Asking the panel for its Python object must give the very same instance, not an equal one.
  QVERIFY(runPython("import orvex.modules\n"
                    "instance = orvex.modules.ForwardingWidget\n"
                    "assert instance.parent.self() is instance\n"));
}

//-----------------------------------------------------------------------------
namespace
{
/// The module file whose panel answers what the test puts in its `answer`.
const char* const EditingSource =
  "class Editing:\n"
  "  def __init__(self, parent): pass\n"
  "class Float(float): pass\n"
  "class EditingWidget:\n"
  "  def __init__(self, parent):\n"
  "    self.answer = None\n"
  "    self.received = None\n"
  "  def answering(self, received):\n"
  "    self.received = received\n"
  "    if isinstance(self.answer, Exception):\n"
  "      raise self.answer\n"
  "    return self.answer\n"
  "  def nodeEditable(self, node):\n"
  "    return self.answering([node.GetClassName()])\n"
  "  def setEditedNode(self, node, role, context):\n"
  "    return self.answering([node.GetClassName(), role, context])\n";
} // namespace

void qOrvexScriptedModuleTest::pythonAnswers_data()
{
  // The panel's call, what Python returns (an expression), the panel's answer, and the warning
  // logged: a text with %1 for the module file, or else a pattern.
  QTest::addColumn<QString>("call");
  // The answer is pasted into a Python assignment. An exception is stored as a plain value first,
  // and raised by answering() when the panel calls the method.
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QVariant>("result");
  QTest::addColumn<QString>("warning");
  const QString notAFloat = "%1: qOrvexScriptedLoadableModuleWidget: Function 'nodeEditable' is "
                            "expected to return a floating point number!";
  const QString notABool = "%1: qOrvexScriptedLoadableModuleWidget: Function 'setEditedNode' is "
                           "expected to return a boolean";
  QTest::newRow("nodeEditable: a float") << "nodeEditable"
                                         << "1.0" << QVariant(1.0) << "";
  QTest::newRow("nodeEditable: a float subtype") << "nodeEditable"
                                                 << "Editing.Float(0.25)" << QVariant(0.25) << "";
  // An int is not converted, though it would fit: the answer 1 gives 0.0 and a warning, while the
  // float subtype in the row above is accepted.
  QTest::newRow("nodeEditable: an int") << "nodeEditable"
                                        << "1" << QVariant(0.0) << notAFloat;
  QTest::newRow("nodeEditable: None") << "nodeEditable"
                                      << "None" << QVariant(0.0) << notAFloat;
  // A raised exception and a wrong type end differently: the exception falls back to the base
  // class and its 0.5, the wrong type gives 0.0.
  QTest::newRow("nodeEditable: an exception gives the base answer")
    << "nodeEditable"
    << "ValueError('no')" << QVariant(0.5) << "";
  QTest::newRow("setEditedNode: True") << "setEditedNode"
                                       << "True" << QVariant(true) << "";
  QTest::newRow("setEditedNode: False") << "setEditedNode"
                                        << "False" << QVariant(false) << "";
  // None is what a Python method without a return statement yields, so forgetting the return leads
  // to this warning.
  QTest::newRow("setEditedNode: None") << "setEditedNode"
                                       << "None" << QVariant(false) << notABool;
  QTest::newRow("setEditedNode: an int") << "setEditedNode"
                                         << "1" << QVariant(false) << notABool;
  // The base answer is false here as well, so the result alone could not tell the cases apart. The
  // pattern matches the message that comes with the fallback.
  QTest::newRow("setEditedNode: an exception gives the base answer")
    << "setEditedNode"
    << "ValueError('no')" << QVariant(false) << "setEditedNode.*not implemented in.*Editing";
}

void qOrvexScriptedModuleTest::pythonAnswers()
{
  QFETCH(QString, call);
  QFETCH(QString, answer);
  QFETCH(QVariant, result);
  QFETCH(QString, warning);
  std::unique_ptr<qOrvexScriptedLoadableModule> module = this->bind("Editing.py", EditingSource);
  QVERIFY(module);
  // The panel is requested before the answer is set, because the Python instance published as
  // EditingWidget comes into being with it.
  auto* panel = dynamic_cast<qOrvexScriptedLoadableModuleWidget*>(module->widgetRepresentation());
  QVERIFY(panel);
  // Editing is imported by name so that an answer such as `Editing.Float(0.25)` can be evaluated.
  QVERIFY(runPython("import orvex.modules, Editing\n"
                    "orvex.modules.EditingWidget.answer = " +
                    answer + "\n"));
  // Texts with the placeholder are completed with the module's path and matched literally, which
  // spares escaping the dots and other special characters of a path. The remaining non-empty texts
  // are matched as patterns.
  if (warning.contains("%1"))
  {
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning.arg(panel->pythonSource())));
  }
  else if (!warning.isEmpty())
  {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
  }
  qOrvexStandardErrorCapture errors;
  vtkNew<vtkKivoScalarVolumeNode> node;
  QStringList received("vtkKivoScalarVolumeNode");
  if (call == "nodeEditable")
  {
    QCOMPARE(panel->nodeEditable(node), result.toDouble());
  }
  else
  {
    QCOMPARE(panel->setEditedNode(node, "role", "context"), result.toBool());
    received << "role"
             << "context";
  }
  // Python stores what it received before it answers or raises, so the arguments can be checked in
  // every row, the exception rows included.
  QCOMPARE(evaluatePython("orvex.modules.EditingWidget.received").toStringList(), received);
}

//-----------------------------------------------------------------------------
void qOrvexScriptedModuleTest::fileDialog_data()
{
  QTest::addColumn<QString>("behaviour");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("never calls acceptMimeData") << "ignore" << false;
  QTest::newRow("calls acceptMimeData(True)") << "accept" << true;
  // An exception after acceptMimeData(True) takes the acceptance back, so a handler that fails
  // halfway does not count as agreeing.
  QTest::newRow("calls acceptMimeData(True), then raises") << "accept then raise" << false;
}

void qOrvexScriptedModuleTest::fileDialog()
{
  QFETCH(QString, behaviour);
  QFETCH(bool, accepted);
  std::unique_ptr<qOrvexScriptedLoadableModule> module =
    this->bind("Dialogs.py", moduleSource("Dialogs") +
                               "class DialogsFileDialog:\n"
                               "  def __init__(self, parent):\n"
                               "    self.parent = parent\n"
                               "    parent.fileType = 'DialogsFile'\n"
                               "    parent.description = 'Dialogs'\n"
                               "    self.behaviour = None\n"
                               "    self.seen = None\n"
                               "  def execDialog(self):\n"
                               "    self.seen = self.parent.ioProperties()['fileName']\n"
                               "    return self.behaviour\n"
                               "  def isMimeDataAccepted(self):\n"
                               "    self.seen = self.parent.mimeData().text()\n"
                               "    if self.behaviour.startswith('accept'):\n"
                               "      self.parent.acceptMimeData(True)\n"
                               "    if self.behaviour.endswith('raise'):\n"
                               "      raise ValueError('late')\n"
                               "  def dropEvent(self):\n"
                               "    assert self.parent.dropEvent() is not None\n"
                               "    self.seen = self.parent.mimeData().text()\n");
  QVERIFY(module);
  qOrvexScriptedFileDialog dialog;
  QVERIFY(dialog.setPythonSource(module->pythonSource()));
  QCOMPARE(dialog.fileType(), QString("DialogsFile"));
  QCOMPARE(dialog.description(), QString("Dialogs"));
  // self() hands out a new reference, which the caller has to release. The helpers below leave
  // that to PythonQtObjectPtr: setNewRef() takes the reference over without adding one.
  PyObject* self = dialog.self();
  QVERIFY(self);
  Py_DECREF(self);
  auto setBehaviour = [&dialog](const QString& value)
  {
    PythonQtObjectPtr instance;
    instance.setNewRef(dialog.self());
    PythonQtObjectPtr text;
    text.setNewRef(PyUnicode_FromString(value.toUtf8().constData()));
    // Setting an attribute does not take over the reference, so the text object is still released
    // at the end of the scope.
    PyObject_SetAttrString(instance, "behaviour", text);
  };
  auto seen = [&dialog]()
  {
    PythonQtObjectPtr instance;
    instance.setNewRef(dialog.self());
    PythonQtObjectPtr value;
    value.setNewRef(PyObject_GetAttrString(instance, "seen"));
    // The character buffer belongs to the Python string. It is copied into a QString before
    // `value` lets go of that string.
    return QString::fromUtf8(PyUnicode_AsUTF8(value));
  };

  QMimeData mimeData;
  mimeData.setText("dragged");
  setBehaviour(behaviour);
  qOrvexStandardErrorCapture errors;
  // The call goes from C++ to Python and back: the dialog holds the mime data, the Python method
  // reads it through the parent, and its call of acceptMimeData() decides the answer. Python's
  // return value plays no part in the test class, which returns nothing there.
  QCOMPARE(dialog.isMimeDataAccepted(&mimeData), accepted);
  QCOMPARE(seen(), QString("dragged"));
  QCOMPARE(dialog.mimeData(), &mimeData);

  QMimeData dropped;
  dropped.setText("dropped");
  // The drop carries another text than the earlier question, so that reading "dropped" below
  // proves the mime data came from this event and was not left over.
  QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  dialog.dropEvent(&drop);
  QCOMPARE(seen(), QString("dropped"));
  QCOMPARE(dialog.dropEvent(), &drop);

  // execDialog answers with a bool; anything else is warned about.
  qOrvexIO::IOProperties properties;
  properties["fileName"] = "/data/file.txt";
  PythonQtObjectPtr instance;
  instance.setNewRef(dialog.self());
  // Set directly because setBehaviour() stores strings, and a string would not be a boolean
  // answer.
  PyObject_SetAttrString(instance, "behaviour", Py_True);
  QVERIFY(dialog.exec(properties));
  QCOMPARE(seen(), QString("/data/file.txt"));
  QCOMPARE(dialog.ioProperties(), properties);
  PythonQtObjectPtr one;
  // In Python 1 equals True but is not of type bool. The exact type decides, so this answer is
  // refused with a warning and exec() gives false.
  one.setNewRef(PyLong_FromLong(1));
  PyObject_SetAttrString(instance, "behaviour", one);
  // The path is escaped because it is part of a pattern; the dot in "Dialogs.py" would otherwise
  // match any character.
  QTest::ignoreMessage(
    QtWarningMsg,
    QRegularExpression(QRegularExpression::escape(module->pythonSource()) +
                       ".* - In.*DialogsFileDialog.*class, function 'execDialog' .*is "
                       "expected to return a boolean"));
  QVERIFY(!dialog.exec(properties));

  // A module file without dialog class binds no dialog, silently.
  std::unique_ptr<qOrvexScriptedLoadableModule> bare = this->bind("Bare.py", moduleSource("Bare"));
  // After the failed binding there is no Python object to ask. Both calls must then answer false.
  qOrvexScriptedFileDialog none;
  QVERIFY(!none.setPythonSource(bare->pythonSource()));
  QVERIFY(!none.exec());
  QVERIFY(!none.isMimeDataAccepted(&mimeData));
}

//-----------------------------------------------------------------------------
void qOrvexScriptedModuleTest::scriptedModuleOnASearchPath()
{
  QTemporaryDir folder;
  writeFile(folder.filePath("Showcase.py"), "import qt\n"
                                            "class Showcase:\n"
                                            "  def __init__(self, parent):\n"
                                            "    parent.title = 'Showcase'\n"
                                            "    parent.helpText = 'Showcase help'\n"
                                            "class ShowcaseWidget:\n"
                                            "  def __init__(self, parent):\n"
                                            "    self.parent = parent\n"
                                            "  def setup(self):\n"
                                            "    self.button = qt.QPushButton('Press')\n"
                                            "    self.button.setObjectName('ShowcaseButton')\n"
                                            "    self.parent.layout().addWidget(self.button)\n"
                                            "    self.label = qt.QLabel('Built in Python')\n"
                                            "    self.label.setObjectName('ShowcaseLabel')\n"
                                            "    self.parent.layout().addWidget(self.label)\n");
  // The steps build on one another: the factory has to be known and the folder added before the
  // modules are registered, and a module is registered, then instantiated, then loaded. Each later
  // step goes by the key "Showcase", taken from the file name.
  qOrvexModuleFactoryManager* factoryManager = app()->moduleManager()->factoryManager();
  factoryManager->registerFactory(new qOrvexScriptedLoadableModuleFactory);
  factoryManager->addSearchPath(folder.path());
  factoryManager->registerModules();
  QVERIFY(factoryManager->isRegistered("Showcase"));
  QVERIFY(factoryManager->instantiateModule("Showcase"));
  QVERIFY(factoryManager->loadModule("Showcase"));
  QVERIFY(qobject_cast<qOrvexScriptedLoadableModule*>(app()->moduleManager()->module("Showcase")));
  // A loaded module is published under its name with a lower-case first letter, both as the module
  // object and as its name, whereas the Python instance keeps the class name.
  QVERIFY(runPython("import orvex.modules, orvex.moduleNames\n"
                    "assert orvex.modules.showcase.name == 'Showcase'\n"
                    "assert orvex.moduleNames.showcase == 'Showcase'\n"
                    "assert type(orvex.modules.ShowcaseInstance).__name__ == 'Showcase'\n"));

  QWidget window;
  window.resize(360, 300);
  auto* layout = new QVBoxLayout(&window);
  auto* panel = new qOrvexModulePanel;
  // The layout is already installed on the window, so adding the panel makes the window its
  // parent, and the panel is deleted with it.
  layout->addWidget(panel);
  // The manager comes first, since the panel is then given no more than a module name to show.
  panel->setModuleManager(app()->moduleManager());
  panel->setModule("Showcase");
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCOMPARE(panel->currentModuleName(), QString("Showcase"));
  // Finding the widgets below the panel by the object names given in Python shows that setup() ran
  // and that its widgets ended up in this panel.
  auto* button = panel->findChild<QPushButton*>("ShowcaseButton");
  auto* label = panel->findChild<QLabel*>("ShowcaseLabel");
  QVERIFY(button);
  QVERIFY(label);
  // Retries while events are processed, as a widget may become visible a little after the window
  // itself.
  QTRY_VERIFY(button->isVisible());
  QCOMPARE(button->text(), QString("Press"));
  QCOMPARE(label->text(), QString("Built in Python"));
  QCOMPARE(panel->findChild<ctkFittedTextBrowser*>("HelpLabel")->toPlainText(),
           QString("Showcase help"));
  QVERIFY(runPython("import orvex.modules\n"
                    "assert orvex.modules.ShowcaseWidget.parent.isEntered\n"));
  // Lets pending layout and paint events finish, so that the grabbed image and the geometry
  // checked next are up to date.
  QCoreApplication::processEvents();
  window.grab().save("ScriptedModulePanel.png");
  // The button is drawn where the panel shows it.
  const QRect buttonArea(button->mapTo(&window, QPoint(0, 0)), button->size());
  // The whole button has to lie inside the 360 by 300 window; one that is cut off at an edge would
  // fail.
  QVERIFY(QRect(QPoint(0, 0), window.size()).contains(buttonArea));
  // An empty name makes the panel leave the module without showing another, which has to reach the
  // module's widget as an exit.
  panel->setModule(QString());
  QVERIFY(runPython("assert not orvex.modules.ShowcaseWidget.parent.isEntered\n"));
}

int main(int argc, char* argv[])
{
  // The application is created before the test object and so destroyed after it, as the tests need
  // its interpreter and managers throughout. The number of failed tests becomes the exit code,
  // zero meaning success.
  qTestApplication application(argc, argv);
  qOrvexScriptedModuleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexScriptedModuleTest.moc"
