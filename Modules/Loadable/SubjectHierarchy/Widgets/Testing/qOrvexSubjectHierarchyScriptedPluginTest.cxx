// The scripted plug-in: plug-in files the test writes into a temporary folder, loaded and run in
// the application's embedded interpreter; a registered scripted plug-in elected for a loaded model
// and offering its action in a real tree view's item menu.

#include "qOrvexSubjectHierarchyScriptedPlugin.h"

#include "qKivoSortFilterSubjectHierarchyProxyModel.h"
#include "qKivoSubjectHierarchyTreeView.h"
#include "qOrvexSubjectHierarchyPluginLogic.h"
#include "qOrvexSubjectHierarchyTesting.h"

#include "halvaneWarningCollector.h"
#include "qOrvexApplication.h"
#include "qOrvexPythonManager.h"
#include "qOrvexStandardErrorCapture.h"
#include "vtkOrvexTerminologiesModuleLogic.h"

#include "PythonQt.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QRegularExpression>

#include <memory>

// Python.h after the Qt headers (it redefines Qt's `slots`).
#include "PythonQtPythonInclude.h"

namespace
{
/// Runs \a code in the application's interpreter; false when it raised.
bool runPython(const QString& code)
{
  // Compares the count with its earlier value rather than with zero, so errors that earlier tests
  // caused on purpose do not count against this code.
  const quint64 errors = PythonQt::self()->errorCount();
  qOrvexApplication::application()->pythonManager()->executeString(code);
  return PythonQt::self()->errorCount() == errors;
}

// The value of one Python expression as a QVariant. A statement cannot be passed here, and the
// error count is not looked at, so code whose failure must be noticed goes through runPython().
QVariant evaluatePython(const QString& expression)
{
  return qOrvexApplication::application()->pythonManager()->executeString(
    expression, ctkAbstractPythonManager::EvalInput);
}

// Quotes and escapes a path so that it can be placed in Python source built by a test.
QString literal(const QString& text)
{
  return qOrvexCorePythonManager::toPythonStringLiteral(text);
}

/// Writes \a content into \a path, making its folder; the path.
QString writeFile(const QString& path, const QByteArray& content)
{
  // The result is not looked at: a folder that could not be made shows up as the failed open
  // below.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // WriteOnly empties an existing file first, which lets a test replace a plug-in file by writing
  // the same path again. A short write counts as a failure too.
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
  {
    // Ends the program, so callers can use the returned path without checking it.
    qFatal("cannot write %s", qPrintable(path));
  }
  return path;
}

/// A plug-in class \a className whose constructor keeps its plug-in object, followed by
/// \a methods (indented class statements).
QByteArray pluginSource(const QString& className, const QByteArray& methods = QByteArray())
{
  // The methods are joined on after arg() has run, so a percent sign in them is left alone. They
  // need the two-space indentation used here to land inside the class; with none given, the
  // constructor alone still makes a valid class body.
  return QString("class %1:\n"
                 "  def __init__(self, parent):\n"
                 "    self.parent = parent\n")
           .arg(className)
           .toUtf8() +
         methods;
}

/// The attribute \a name of the Python module "orvex"; null when it has none.
PythonQtObjectPtr orvexAttribute(const QString& name)
{
  PythonQtObjectPtr module;
  // The import returns a new reference, which setNewRef() takes over without adding another count;
  // the holder releases it on return.
  module.setNewRef(PyImport_ImportModule("orvex"));
  PythonQtObjectPtr attribute;
  // Asking first makes a missing attribute an ordinary null result instead of a raised
  // AttributeError.
  if (!module.isNull() && PyObject_HasAttrString(module, name.toUtf8().constData()))
  {
    attribute.setNewRef(PyObject_GetAttrString(module, name.toUtf8().constData()));
  }
  // A failed import leaves its exception pending in the interpreter; uncleared, it would surface
  // in whatever Python code runs next.
  PyErr_Clear();
  return attribute;
}

// A plug-in that claims models, names itself from Python and offers one item action at the top
// of the menu, among entries that are no actions.
const char* const ClaimerSource = R"(
import __main__
import qt

class ClaimerSubjectHierarchyPlugin:
    def __init__(self, parent):
        self.parent = parent
        parent.name = 'Claimer'
        self.action = qt.QAction('Claimer action')
        self.action.setProperty('section', -400.0)
        self.received = []
    def canAddNodeToSubjectHierarchy(self, node, parentItemID):
        self.received.append(node.GetClassName())
        return 0.8 if node.IsA('vtkKivoModelNode') else 0.0
    def canOwnSubjectHierarchyItem(self, itemID):
        scene = __main__._qOrvexCoreApplicationInstance.kivoScene()
        node = scene.GetFirstNodeByClass('vtkKivoSubjectHierarchyNode').GetItemDataNode(itemID)
        return 0.8 if node and node.IsA('vtkKivoModelNode') else 0.0
    def itemContextMenuActions(self):
        return [self.action, 'text', None]
    def showContextMenuActionsForItem(self, itemID):
        self.action.setVisible(True)
)";
} // namespace

// Each test starts with a restarted handler, a new logic and a cleared scene, but the folder and
// the interpreter last for the whole run. Classes once loaded are reused without reading their
// file, so tests must not share plug-in class names unless they mean to test just that.
class qOrvexSubjectHierarchyScriptedPluginTest : public QObject
{
  Q_OBJECT

  QTemporaryDir Folder;
  // Borrowed from the application; cleanup() empties it and does not delete it.
  vtkKivoScene* Scene = nullptr;
  // Set anew by init() for every test, so an item ID or pointer from an earlier test must not be
  // kept.
  vtkKivoSubjectHierarchyNode* Hierarchy = nullptr;
  // Owned here, while the handler receives the bare pointer in init().
  std::unique_ptr<qOrvexSubjectHierarchyPluginLogic> Logic;
  // Number of files bind() has written. It is not reset between tests, which keeps the module
  // names unique over the whole run.
  int Files = 0;

  /// A plug-in bound to a new file holding \a methods in the class of \a module.
  std::unique_ptr<qOrvexSubjectHierarchyScriptedPlugin> bind(const QByteArray& methods)
  {
    // The first call gives "Checked1" with the class "Checked1SubjectHierarchyPlugin", the next
    // "Checked2". With a repeated name the class already loaded would be taken, and a data row
    // would run the methods of an earlier row.
    const QString module = QString("Checked%1").arg(++this->Files);
    const QString path = writeFile(this->Folder.filePath(module + ".py"),
                                   pluginSource(module + "SubjectHierarchyPlugin", methods));
    std::unique_ptr<qOrvexSubjectHierarchyScriptedPlugin> plugin(
      new qOrvexSubjectHierarchyScriptedPlugin);
    // A null result tells the caller that binding failed; callers verify the pointer before using
    // it. The plug-in is not registered with the handler, so the caller owns it.
    if (!plugin->setPythonSource(path))
    {
      return nullptr;
    }
    return plugin;
  }
  vtkIdType addModel(const char* name)
  {
    // vtkNew gives up its reference at the end of this function; the scene keeps the node alive
    // from AddNode() on.
    vtkNew<vtkKivoModelNode> model;
    model->SetName(name);
    this->Scene->AddNode(model);
    return this->Hierarchy->CreateItem(this->Hierarchy->GetSceneItemID(), model);
  }

private Q_SLOTS:
  // Qt Test runs initTestCase() once before all tests, and init() and cleanup() around every test
  // function, once for each data row.
  void initTestCase();
  void init();
  void cleanup();

  void unboundPlugin();
  void sourceFileNames_data();
  void sourceFileNames();
  void missingClassIsRaised();
  void loadedClassIsInstantiatedAgainWithoutReading();
  void failedPublishingKeepsThePlugin();
  void resultTypes_data();
  void resultTypes();
  void editPropertiesFallback_data();
  void editPropertiesFallback();
  void electedForLoadedModelAndShownInItemMenu();
  void folderNameIsOnlyData();
};

void qOrvexSubjectHierarchyScriptedPluginTest::initTestCase()
{
  // A failure in this function makes Qt Test skip all the tests, which could do nothing without
  // the folder or the interpreter.
  QVERIFY(this->Folder.isValid());
  QVERIFY(qOrvexApplication::application()->pythonManager());
  // These names stay in the interpreter's main namespace, where later snippets use orvex, sys and
  // __main__ without importing them again.
  QVERIFY(runPython("import orvex, sys, __main__\n"));
  // The tree view's colour cells ask the terminologies logic.
  vtkNew<vtkOrvexTerminologiesModuleLogic> terminologies;
  qOrvexCoreApplication::application()->applicationLogic()->SetModuleLogic("Terminologies",
                                                                           terminologies);
}

void qOrvexSubjectHierarchyScriptedPluginTest::init()
{
  this->Scene = qOrvexCoreApplication::application()->kivoScene();
  // The handler is restarted before the logic exists, and the logic is given to the new handler
  // before it receives the scene.
  this->Hierarchy = qOrvexTestingRestartHandler(this->Scene);
  QVERIFY(this->Hierarchy);
  this->Logic.reset(new qOrvexSubjectHierarchyPluginLogic());
  qOrvexSubjectHierarchyPluginHandler::instance()->setPluginLogic(this->Logic.get());
  this->Logic->setKivoScene(this->Scene);
}

void qOrvexSubjectHierarchyScriptedPluginTest::cleanup()
{
  // Takes down in the reverse order of init(): the logic, then the handler, and last the nodes in
  // the scene, so that models of one data row are not seen by the next.
  this->Logic.reset();
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  this->Scene->Clear(0);
}

void qOrvexSubjectHierarchyScriptedPluginTest::unboundPlugin()
{
  // setPythonSource() is left out on purpose, so there is no Python object behind any of the calls
  // below.
  qOrvexSubjectHierarchyScriptedPlugin plugin;
  QCOMPARE(plugin.name(), QString("UnnamedScriptedPlugin"));
  QVERIFY(!plugin.self());
  QVERIFY(plugin.pythonSource().isEmpty());
  // Nothing bound: the base answers.
  QCOMPARE(plugin.canOwnSubjectHierarchyItem(this->addModel("m")), 0.0);
  QCOMPARE(plugin.roleForPlugin(), QString("N/A"));
  QVERIFY(plugin.itemContextMenuActions().isEmpty());
}

// The class looked for is the base name up to the first dot, plus "SubjectHierarchyPlugin" unless
// it already ends so: "Dotted.v2.py" gives "Dotted" and then "DottedSubjectHierarchyPlugin". The
// ending must be .py or .pyc in lower case. The refused rows also contain a class with the fitting
// name, so their ending is what decides.
void qOrvexSubjectHierarchyScriptedPluginTest::sourceFileNames_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QString>("className");
  QTest::addColumn<bool>("loaded");

  QTest::newRow("base name gets the suffix") << "Foo.py"
                                             << "FooSubjectHierarchyPlugin" << true;
  QTest::newRow("base name ending with the suffix") << "NamedSubjectHierarchyPlugin.py"
                                                    << "NamedSubjectHierarchyPlugin" << true;
  QTest::newRow("base name up to the first dot") << "Dotted.v2.py"
                                                 << "DottedSubjectHierarchyPlugin" << true;
  QTest::newRow("compiled file") << "Compiled.pyc"
                                 << "CompiledSubjectHierarchyPlugin" << true;
  QTest::newRow("text file") << "Plain.txt"
                             << "PlainSubjectHierarchyPlugin" << false;
  QTest::newRow("upper-case ending") << "Upper.PY"
                                     << "UpperSubjectHierarchyPlugin" << false;
}

void qOrvexSubjectHierarchyScriptedPluginTest::sourceFileNames()
{
  QFETCH(QString, fileName);
  QFETCH(QString, className);
  QFETCH(bool, loaded);

  // A folder named after the data row keeps the files of the rows apart.
  const QString folder = this->Folder.filePath(QTest::currentDataTag());
  const QByteArray source = pluginSource(className, "  def roleForPlugin(self):\n"
                                                    "    return 'from the file'\n");
  QString path;
  if (fileName.endsWith(".pyc"))
  {
    // The source goes into a subfolder, so the folder given to the plug-in holds just the .pyc
    // file and the class has to come from that.
    const QString sourcePath = writeFile(folder + "/source/Compiled.py", source);
    path = folder + "/" + fileName;
    // Without doraise=True, py_compile prints a compile error and carries on; raising it lets
    // runPython() see the failure.
    QVERIFY(runPython(QString("import py_compile\npy_compile.compile(%1, cfile=%2, doraise=True)\n")
                        .arg(literal(sourcePath), literal(path))));
  }
  else
  {
    path = writeFile(folder + "/" + fileName, source);
  }

  qOrvexSubjectHierarchyScriptedPlugin plugin;
  // Both collectors must exist before setPythonSource() is called, as they have to catch what it
  // emits.
  halvaneWarningCollector warnings;
  qOrvexStandardErrorCapture errors;
  QCOMPARE(plugin.setPythonSource(path), loaded);
  // A refused ending is a quiet "no": neither a warning nor a Python error, and the plug-in stays
  // unbound.
  if (!loaded)
  {
    QVERIFY(warnings.warnings().isEmpty());
    QVERIFY(errors.text().isEmpty());
    QVERIFY(!plugin.self());
    QVERIFY(plugin.pythonSource().isEmpty());
    return;
  }
  QCOMPARE(plugin.pythonSource(), path);
  QCOMPARE(plugin.roleForPlugin(), QString("from the file"));
  PythonQtObjectPtr self;
  // self() hands out a new reference, which the holder releases at the end of the test.
  self.setNewRef(plugin.self());
  QVERIFY(!self.isNull());
  QCOMPARE(QString(Py_TYPE(self.object())->tp_name), className);
  // Published on the module "orvex", with the plug-in object as its parent.
  QCOMPARE(orvexAttribute(className).object(), self.object());
  // Goes full circle: Python calls the C++ plug-in through parent, and that answers by running the
  // method of the Python class. An assertion that fails raises, which turns runPython() false.
  QVERIFY(runPython(
    QString("assert orvex.%1.parent.roleForPlugin() == 'from the file'\n").arg(className)));
}

void qOrvexSubjectHierarchyScriptedPluginTest::missingClassIsRaised()
{
  // The file itself runs without error; it just defines no class with the name derived from
  // "Lacking.py".
  const QString path = writeFile(this->Folder.filePath("Lacking.py"), "class Other:\n  pass\n");
  qOrvexSubjectHierarchyScriptedPlugin plugin;
  qOrvexStandardErrorCapture errors;
  QVERIFY(!plugin.setPythonSource(path));
  QVERIFY2(errors.text().contains(
             "RuntimeError: qOrvexSubjectHierarchyScriptedPlugin::setPythonSource - Failed to load "
             "subject hierarchy scripted plugin: class LackingSubjectHierarchyPlugin was not "
             "found in " +
             path),
           qPrintable(errors.text()));
  // The failure leaves the plug-in as if it had not been bound at all.
  QVERIFY(!plugin.self());
  QVERIFY(plugin.pythonSource().isEmpty());
  // Nothing left pending for the next Python code.
  QVERIFY(runPython("pass\n"));
}

void qOrvexSubjectHierarchyScriptedPluginTest::loadedClassIsInstantiatedAgainWithoutReading()
{
  // Every run of the file adds one to a counter in __main__: the first gives 0 + 1 = 1, a second
  // would give 2. getattr's default supplies the 0 while the counter does not exist yet.
  const QByteArray counting = "import __main__\n"
                              "__main__.againReads = getattr(__main__, 'againReads', 0) + 1\n";
  const QString path = writeFile(this->Folder.filePath("Again.py"),
                                 counting + pluginSource("AgainSubjectHierarchyPlugin"));
  qOrvexSubjectHierarchyScriptedPlugin first;
  QVERIFY(first.setPythonSource(path));
  // A changed file is not read again: the class already loaded is taken.
  writeFile(path, counting + "raise RuntimeError('read again')\n");
  qOrvexSubjectHierarchyScriptedPlugin second;
  // If the file were read again, its new content would raise here, and the counter checked below
  // would be 2.
  QVERIFY(second.setPythonSource(path));
  QCOMPARE(evaluatePython("__main__.againReads").toInt(), 1);
  // Both references are held during the comparison, so two live objects are compared: one class,
  // but a separate instance for each plug-in.
  PythonQtObjectPtr firstSelf, secondSelf;
  firstSelf.setNewRef(first.self());
  secondSelf.setNewRef(second.self());
  QVERIFY(firstSelf.object() != secondSelf.object());
  QVERIFY(runPython("assert orvex.AgainSubjectHierarchyPlugin.parent is not None\n"));
}

void qOrvexSubjectHierarchyScriptedPluginTest::failedPublishingKeepsThePlugin()
{
  const QString path =
    writeFile(this->Folder.filePath("Unpublished.py"),
              pluginSource("UnpublishedSubjectHierarchyPlugin", "  def helpText(self):\n"
                                                                "    return 'works'\n"));
  // Python's import raises for a module whose entry in sys.modules is None, so publishing on
  // "orvex" fails while the plug-in file can still be loaded. The real module is kept in _orvex
  // meanwhile.
  QVERIFY(runPython("_orvex = sys.modules['orvex']\nsys.modules['orvex'] = None\n"));
  qOrvexSubjectHierarchyScriptedPlugin plugin;
  // Has to be announced before the call that emits it. Qt Test also fails the test if the message
  // does not come.
  QTest::ignoreMessage(
    QtCriticalMsg,
    QRegularExpression(": Failed to set orvex\\.UnpublishedSubjectHierarchyPlugin$"));
  // Kept in a variable and verified only after "orvex" is back: QVERIFY returns from the function
  // when it fails, which would leave the module blocked for the tests that follow.
  bool loaded = false;
  {
    qOrvexStandardErrorCapture errors; // the failed import's traceback
    loaded = plugin.setPythonSource(path);
  }
  QVERIFY(runPython("sys.modules['orvex'] = _orvex\ndel _orvex\n"));
  QVERIFY(loaded);
  QCOMPARE(plugin.pythonSource(), path);
  QCOMPARE(plugin.helpText(), QString("works"));
  // Looked up with the module restored, so null means that the attribute is missing and not that
  // the import failed.
  QVERIFY(orvexAttribute("UnpublishedSubjectHierarchyPlugin").isNull());
}

// The text in "returned" is pasted behind a return statement in the named method. "expected" is
// what the C++ call must give, which is the base's answer whenever the Python result is refused or
// the method raises. An empty warning means that none may appear.
void qOrvexSubjectHierarchyScriptedPluginTest::resultTypes_data()
{
  QTest::addColumn<QString>("function");
  QTest::addColumn<QString>("returned");
  QTest::addColumn<QVariant>("expected");
  QTest::addColumn<QString>("warning");

  const QString floatWarning = "Function '%1' is expected to return a floating point number!";
  QTest::newRow("int for a confidence")
    << "canOwnSubjectHierarchyItem"
    << "1" << QVariant(0.0) << floatWarning.arg("canOwnSubjectHierarchyItem");
  // The counterpart of the row above: the float 1.0 is taken, whereas the int 1 is refused and the
  // base's 0.0 comes back.
  QTest::newRow("float confidence") << "canOwnSubjectHierarchyItem"
                                    << "1.0" << QVariant(1.0) << QString();
  QTest::newRow("int for a reparenting confidence")
    << "canReparentItemInsideSubjectHierarchy"
    << "1" << QVariant(0.0) << floatWarning.arg("canReparentItemInsideSubjectHierarchy");
  // Python's bool is a subclass of int, so True passes as an integer and becomes 1.
  QTest::newRow("bool for a visibility") << "getDisplayVisibility"
                                         << "True" << QVariant(1) << QString();
  QTest::newRow("text for a visibility")
    << "getDisplayVisibility"
    << "'1'" << QVariant(0) // the base: a model without display node is hidden
    << "Function 'getDisplayVisibility' is expected to return an integer!";
  QTest::newRow("int for a reparenting: base move")
    << "reparentItemInsideSubjectHierarchy"
    << "1" << QVariant(true)
    << "Function 'reparentItemInsideSubjectHierarchy' is expected to return a boolean!";
  // False is a valid answer and not a failure: the base is not asked and the item stays where it
  // is.
  QTest::newRow("False for a reparenting") << "reparentItemInsideSubjectHierarchy"
                                           << "False" << QVariant(false) << QString();
  // The doubled backslash leaves the escape for Python to resolve, so the plug-in file itself is
  // plain ASCII.
  QTest::newRow("non-ASCII role") << "roleForPlugin"
                                  << "'R\\u00f4le'" << QVariant(QString::fromUtf8("Rôle"))
                                  << QString();
  QTest::newRow("bytes for a role")
    << "roleForPlugin"
    << "b'Role'" << QVariant("N/A") << "Function 'roleForPlugin' is expected to return a string!";
  // An exception adds no type warning; its traceback goes to standard error, where the test looks
  // for it.
  QTest::newRow("raising tooltip: base") << "tooltip"
                                         << "1 / 0" << QVariant("Model") << QString();
}

void qOrvexSubjectHierarchyScriptedPluginTest::resultTypes()
{
  QFETCH(QString, function);
  QFETCH(QString, returned);
  QFETCH(QVariant, expected);
  QFETCH(QString, warning);

  // "*arguments" accepts any number of arguments, so one template serves all the functions in the
  // table.
  auto plugin = this->bind(QString("  def %1(self, *arguments):\n"
                                   "    return %2\n")
                             .arg(function, returned)
                             .toUtf8());
  QVERIFY(plugin);
  const vtkIdType item = this->addModel("Moved");
  const vtkIdType folder =
    this->Hierarchy->CreateFolderItem(this->Hierarchy->GetSceneItemID(), "F");

  // Started after the items are made, so that just the messages of the call under test are
  // counted.
  halvaneWarningCollector warnings;
  qOrvexStandardErrorCapture errors;
  QVariant result;
  if (function == "canOwnSubjectHierarchyItem")
  {
    result = plugin->canOwnSubjectHierarchyItem(item);
  }
  else if (function == "canReparentItemInsideSubjectHierarchy")
  {
    result = plugin->canReparentItemInsideSubjectHierarchy(item, folder);
  }
  else if (function == "getDisplayVisibility")
  {
    result = plugin->getDisplayVisibility(item);
  }
  else if (function == "reparentItemInsideSubjectHierarchy")
  {
    // Returning 1 is refused, so the base moves the item into the folder and answers true;
    // returning False leaves it under the scene and answers false. In both cases the item's parent
    // agrees with the result.
    result = plugin->reparentItemInsideSubjectHierarchy(item, folder);
    // Only the base moves the item.
    QCOMPARE(this->Hierarchy->GetItemParent(item) == folder, result.toBool());
  }
  else if (function == "roleForPlugin")
  {
    result = plugin->roleForPlugin();
  }
  else
  {
    // The tooltip row is the one left for this branch, and its method divides by zero.
    result = plugin->tooltip(item);
    QVERIFY(errors.text().contains("ZeroDivisionError"));
  }
  QCOMPARE(result, expected);
  if (warning.isEmpty())
  {
    QVERIFY2(warnings.warnings().isEmpty(), qPrintable(warnings.warnings().join('\n')));
  }
  else
  {
    // Exactly one warning: the refused value must not be reported again by the fallback to the
    // base.
    QCOMPARE(warnings.warnings().size(), 1);
    const QString message = warnings.warnings().first();
    // The message starts with the plug-in's file, then names the C++ method and ends with the
    // expected type, so that the author of a plug-in can find the faulty function. The "(" after
    // the name makes sure that the whole method name matches.
    QVERIFY2(message.startsWith(plugin->pythonSource() + ": ") &&
               message.contains("qOrvexSubjectHierarchyScriptedPlugin::" + function + "(") &&
               message.endsWith(": " + warning),
             qPrintable(message));
  }
}

// The base steps in when the method is missing or raises. Returning None counts as handled, since
// editing properties has no result to give.
void qOrvexSubjectHierarchyScriptedPluginTest::editPropertiesFallback_data()
{
  QTest::addColumn<QByteArray>("methods");
  QTest::addColumn<bool>("baseRuns");

  QTest::newRow("returns None") << QByteArray("  def editProperties(self, itemID):\n"
                                              "    self.edited = itemID\n")
                                << false;
  QTest::newRow("no such method") << QByteArray() << true;
  QTest::newRow("raises") << QByteArray("  def editProperties(self, itemID):\n"
                                        "    raise ValueError('cannot edit')\n")
                          << true;
}

void qOrvexSubjectHierarchyScriptedPluginTest::editPropertiesFallback()
{
  QFETCH(QByteArray, methods);
  QFETCH(bool, baseRuns);

  auto plugin = this->bind(methods);
  QVERIFY(plugin);
  const vtkIdType item = this->addModel("Edited");
  halvaneWarningCollector warnings;
  qOrvexStandardErrorCapture errors;
  plugin->editProperties(item);
  // The base opens the node's module; this application has none to open.
  const bool baseRan = warnings.warnings().join('\n').contains("openNodeModule");
  QCOMPARE(baseRan, baseRuns);
  QCOMPARE(errors.text().contains("ValueError: cannot edit"),
           QByteArray(QTest::currentDataTag()) == "raises");
  // The method stored its argument on the Python object, which shows both that it ran and that the
  // item ID arrived unchanged.
  if (!baseRuns)
  {
    PythonQtObjectPtr self;
    self.setNewRef(plugin->self());
    PythonQtObjectPtr edited;
    edited.setNewRef(PyObject_GetAttrString(self, "edited"));
    QVERIFY(!edited.isNull());
    // The cast gives both sides the same type, which QCOMPARE requires.
    QCOMPARE(PyLong_AsLongLong(edited), static_cast<long long>(item));
  }
}

void qOrvexSubjectHierarchyScriptedPluginTest::electedForLoadedModelAndShownInItemMenu()
{
  const QString path = writeFile(this->Folder.filePath("Claimer.py"), ClaimerSource);
  // A bare pointer, unlike in the other tests: once registered, the plug-in belongs to the handler
  // and must not be deleted here.
  auto* plugin = new qOrvexSubjectHierarchyScriptedPlugin;
  QVERIFY(plugin->setPythonSource(path));
  // The Python constructor set this name through parent during setPythonSource(), so it is in
  // place before registration. The hierarchy records it as the owner's name, checked below.
  QCOMPARE(plugin->name(), QString("Claimer"));
  QVERIFY(qOrvexSubjectHierarchyPluginHandler::instance()->registerPlugin(plugin));
  const QList<QAction*> actions = plugin->itemContextMenuActions();
  // The Python list holds the action, a text and None; the two entries that are no actions are
  // dropped.
  QCOMPARE(actions.size(), 1);
  QCOMPARE(actions.first()->text(), QString("Claimer action"));

  // Loaded after the registration, so the new plug-in takes part in the election with its
  // confidence of 0.8 for models.
  vtkKivoModelNode* model =
    qOrvexTestingLoadModel(this->Scene, qOrvexTestingWriteModel(this->Folder.filePath("m.vtk")));
  QVERIFY(model);
  const vtkIdType item = this->Hierarchy->GetItemByDataNode(model);
  QVERIFY(item);
  QCOMPARE(QString::fromStdString(this->Hierarchy->GetItemOwnerPluginName(item)),
           QString("Claimer"));
  // The node reached Python as its VTK object.
  QVERIFY(evaluatePython("orvex.ClaimerSubjectHierarchyPlugin.received")
            .toStringList()
            .contains("vtkKivoModelNode"));

  qKivoSubjectHierarchyTreeView view;
  QStringList shown;
  // Receives the prepared menu in place of showing it, so the test does not wait for a user. The
  // texts are copied inside the call, leaving nothing that depends on the menu living longer.
  view.setMenuRunner(
    [&shown](QMenu* menu, const QPoint&)
    {
      for (QAction* action : menu->actions())
      {
        // Entries of other plug-ins may be in the menu but hidden, so only what a user would see
        // is recorded.
        if (action->isVisible() && !action->isSeparator())
        {
          shown << action->text();
        }
      }
    });
  view.setKivoScene(this->Scene);
  view.resize(500, 300);
  view.show();
  // The item's rectangle is needed below, so the view has to be on screen first.
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  const QModelIndex index = view.sortFilterProxyModel()->indexFromSubjectHierarchyItem(item, 0);
  QVERIFY(index.isValid());
  const QPoint position = view.visualRect(index).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, position,
                          view.viewport()->mapToGlobal(position));
  // sendEvent() delivers the event before it returns, so the list is already filled on the next
  // line.
  QApplication::sendEvent(view.viewport(), &event);
  // The top section: before every built-in entry.
  QVERIFY2(shown.size() > 1, qPrintable(shown.join(", ")));
  // The action's section of -400.0 puts it first. The size check before makes this meaningful, as
  // an only entry would be first in any case.
  QCOMPARE(shown.first(), QString("Claimer action"));
}

void qOrvexSubjectHierarchyScriptedPluginTest::folderNameIsOnlyData()
{
  // Each of the quotes, the backslash and the statements would break out of a pasted literal.
  const QString folder = this->Folder.filePath(
    QString::fromUtf8("Ünïcode 'q' \"dq\" back\\slash');__import__('__main__').injected=1;#"));
  const QString path = writeFile(folder + "/Odd.py", pluginSource("OddSubjectHierarchyPlugin"));
  qOrvexSubjectHierarchyScriptedPlugin plugin;
  QVERIFY(plugin.setPythonSource(path));
  QCOMPARE(plugin.pythonSource(), path);
  QVERIFY(!orvexAttribute("OddSubjectHierarchyPlugin").isNull());
  // Had the folder name been pasted into Python code as it is, its quote would have ended the
  // string, the assignment would have set this attribute, and the "#" would have hidden the rest
  // of the line.
  QVERIFY(!evaluatePython("hasattr(__main__, 'injected')").toBool());
}

int main(int argc, char* argv[])
{
  // Created before the test object and destroyed after it, as the tests use its scene and its
  // interpreter throughout.
  qOrvexApplication application(argc, argv);
  qOrvexSubjectHierarchyScriptedPluginTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexSubjectHierarchyScriptedPluginTest.moc"
