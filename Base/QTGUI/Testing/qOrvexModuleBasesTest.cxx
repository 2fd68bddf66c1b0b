// The GUI module bases with real compiled modules loaded by the GUI application's module
// manager: the module action, the panel's set-up, entering and exiting, the loadable module's
// defaults and its publishing in Python, the by-name calls of a module host, and the election
// of the module that edits a node.

#include "qOrvexAbstractModuleWidget.h"

#include "qOrvexAbstractModulePanel.h"
#include "qOrvexApplication.h"
#include "qOrvexLoadableModule.h"
#include "qOrvexModuleManager.h"
#include "qOrvexPythonManager.h"
#include "qOrvexTestingModules.h"

#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkOrvexApplicationLogic.h"

#include "PythonQt.h"

#include <vtkNew.h>

#include <QAction>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

namespace
{
// Runs Qt Test cases against the one application object that main() builds, with five testing
// modules that initTestCase loads once and the cases then share. Because those modules and their
// panels outlive a test, init() clears the common call log and resets four panels before each test
// or data row, and cleanup() checks that no node-class association was left behind. Node elections
// are arranged by holding qTestAssociation objects for the length of a test. Python results are
// checked by running small scripts of assertions through runPython. The order in initTestCase
// matters: index and icons have to be set before an action or panel reads them.
qOrvexApplication* app()
{
  return qOrvexApplication::application();
}

/// Runs \a code in the application's interpreter; false when it raised.
bool runPython(const QString& code)
{
  // The counter accumulates over the whole run, so only the difference across this call tells
  // whether this code raised; a failed Python assert raises and is seen this way.
  const quint64 errors = PythonQt::self()->errorCount();
  app()->pythonManager()->executeString(code);
  return PythonQt::self()->errorCount() == errors;
}

/// An image of one colour, to tell icons apart.
QIcon colourIcon(const QColor& colour)
{
  QPixmap pixmap(16, 16);
  pixmap.fill(colour);
  return QIcon(pixmap);
}

// Samples the pixel at (8, 8), inside the 16 by 16 fill of colourIcon, so the colour put in comes
// back unchanged.
QColor iconColour(const QIcon& icon)
{
  return icon.pixmap(16, 16).toImage().pixelColor(8, 8);
}

/// A module without a face in the window.
class qTestCoreModule : public qOrvexAbstractCoreModule
{
public:
  QString title() const override { return "Core only"; }

protected:
  void setup() override {}
  // Hands out the plain widget class instead of null, so that panelOfAModuleWithoutFace can see
  // what the panel's set-up does with a module that is not a GUI module.
  qOrvexAbstractModuleRepresentation* createWidgetRepresentation() override
  {
    return new qOrvexAbstractModuleWidget;
  }
  vtkKivoAbstractLogic* createLogic() override { return nullptr; }
};

/// A module host that records what the base class hands it.
class qTestModuleHost : public qOrvexAbstractModulePanel
{
public:
  using qOrvexAbstractModulePanel::addModule;
  using qOrvexAbstractModulePanel::removeModule;
  void removeAllModules() override { this->Calls << "removeAll"; }
  // Overriding this overload would hide the base's overload that takes a name; the using
  // declarations above keep both callable. The name overload ends here once it has found the
  // module, which is what hostByName observes.
  void addModule(qOrvexAbstractCoreModule* module) override
  {
    this->Calls << "add " + module->name();
  }
  void removeModule(qOrvexAbstractCoreModule* module) override
  {
    this->Calls << "remove " + module->name();
  }
  // Calls in the order they arrived, as "add <name>", "remove <name>" or "removeAll".
  QStringList Calls;
};

/// Association of a module with a node class, undone at the end of a test.
class qTestAssociation
{
public:
  // Registers the pair at once and keeps copies of both strings, because the destructor has to
  // name the same pair to undo it.
  qTestAssociation(const QString& nodeType, const QString& module)
    : NodeType(nodeType)
    , Module(module)
  {
    app()->addModuleAssociatedNodeType(nodeType, module);
  }
  // Runs also when a failed QCOMPARE returns early from the test, so the next test still starts
  // without associations.
  ~qTestAssociation() { app()->removeModuleAssociatedNodeType(this->NodeType, this->Module); }

private:
  QString NodeType;
  QString Module;
};
} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data fills the
// table for the slot of the same name, and init() and cleanup() run around each row of it.
class qOrvexModuleBasesTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();

  void actionIsMadeOnce();
  void panelSetupTakesTheModulesFace();
  void panelOfAModuleWithoutFace();
  void enterAndExit();
  void representationDefaults();
  void loadableModuleDefaultTexts();
  void moduleLogicOfUnknownName();
  void publishingInPython_data();
  void publishingInPython();
  void loadedModulesArePublished();
  void hostByName();

  void nodeModuleElection_data();
  void nodeModuleElection();
  void openNodeModule_data();
  void openNodeModule();
  void openNodeModuleFailures();
  void editNodeRequest();
};

//-----------------------------------------------------------------------------
void qOrvexModuleBasesTest::initTestCase()
{
  // Later tests use the Python manager without checking it. A failure here makes Qt Test skip the
  // test functions.
  QVERIFY(app()->pythonManager());
  QVERIFY(
    qOrvexLoadTestingModules(TESTING_MODULES_DIR, { "Alpha", "Beta", "Data", "Gamma", "Volumes" }));
  // Before the actions and panels are made.
  qOrvexTestingModuleNamed("Data")->Index = 7;
  // Two different colours, so that a mix-up of modules would show: red is looked for in the action
  // of Data, green in the window icon of the Volumes panel.
  qOrvexTestingModuleNamed("Data")->Icon = colourIcon(Qt::red);
  qOrvexTestingModuleNamed("Volumes")->Icon = colourIcon(Qt::green);
}

void qOrvexModuleBasesTest::init()
{
  qOrvexTestingModuleLog().clear();
  // Gamma is left out, since openNodeModuleFailures turns it into a module with no panel to reset.
  for (const QString& name : { "Alpha", "Beta", "Data", "Volumes" })
  {
    qOrvexTestingModuleWidget* panel = qOrvexTestingPanelNamed(name);
    // A negative value makes the panel answer with its default again, undoing the confidences that
    // nodeModuleElection writes into these shared panels.
    panel->Confidence = -1.0;
    panel->EditAccepted = true;
  }
}

void qOrvexModuleBasesTest::cleanup()
{
  // The election rows count on an empty start: a leftover association would bring another
  // candidate into the next row. The list is kept in a variable so that a failure names the
  // classes still registered.
  const QStringList associated = app()->allModuleAssociatedNodeTypes();
  QVERIFY2(associated.isEmpty(), qPrintable(associated.join(", ")));
}

//-----------------------------------------------------------------------------
void qOrvexModuleBasesTest::actionIsMadeOnce()
{
  qOrvexTestingModule* data = qOrvexTestingModuleNamed("Data");
  QAction* action = data->action();
  QVERIFY(action);
  // The second call has to return the same object, otherwise a connection made to the first action
  // would miss triggers of the second.
  QCOMPARE(data->action(), action);
  QCOMPARE(action->objectName(), QString("actionData"));
  QCOMPARE(action->data(), QVariant(QString("Data")));
  // The 7 was written to the module's Index in initTestCase, before the first request for the
  // action, so it shows that the property is taken from the module.
  QCOMPARE(action->property("index"), QVariant(7));
  QCOMPARE(action->text(), data->title());
  QCOMPARE(iconColour(action->icon()), QColor(Qt::red));
  QVERIFY(action->isIconVisibleInMenu());
  // With the module as its QObject parent, the action is deleted along with the module.
  QCOMPARE(action->parent(), data);
}

//-----------------------------------------------------------------------------
void qOrvexModuleBasesTest::panelSetupTakesTheModulesFace()
{
  qOrvexTestingModule* volumes = qOrvexTestingModuleNamed("Volumes");
  qOrvexTestingModuleWidget* panel = qOrvexTestingPanelNamed("Volumes");
  // The object name is the module's name with "ModuleWidget" appended: "Volumes" gives
  // "VolumesModuleWidget".
  QCOMPARE(panel->objectName(), QString("VolumesModuleWidget"));
  QCOMPARE(panel->windowTitle(), volumes->title());
  QCOMPARE(iconColour(panel->windowIcon()), QColor(Qt::green));
  QCOMPARE(panel->module(), volumes);
  QCOMPARE(panel->kivoScene(), app()->kivoScene());

  // The default module icon is the library's own picture.
  QVERIFY(!qOrvexTestingModuleNamed("Gamma")->icon().isNull());
  // In contrast to the icon, the logo has no default picture and stays null for a module that sets
  // none.
  QVERIFY(qOrvexTestingModuleNamed("Gamma")->logo().isNull());
}

void qOrvexModuleBasesTest::panelOfAModuleWithoutFace()
{
  qTestCoreModule module;
  module.setName("CoreOnly");
  qOrvexAbstractModuleRepresentation* representation = module.widgetRepresentation();
  // The representation is an interface type and not the widget class, so the cast is needed to
  // reach the QObject and QWidget properties checked below.
  auto* panel = dynamic_cast<qOrvexAbstractModuleWidget*>(representation);
  QVERIFY(panel);
  // The module does have a name, "CoreOnly", and a title, "Core only"; both staying off the panel
  // shows that set-up copies them from GUI modules and not from a core module.
  QVERIFY(panel->objectName().isEmpty());
  QVERIFY(panel->windowTitle().isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexModuleBasesTest::enterAndExit()
{
  qOrvexAbstractModuleWidget panel;
  QVERIFY(!panel.isEntered());
  // Calling by name proves that enter() is known to the meta-object, so callers that do not link
  // to this class can use it.
  QVERIFY(QMetaObject::invokeMethod(&panel, "enter"));
  QVERIFY(panel.isEntered());
  QCOMPARE(panel.property("isEntered"), QVariant(true));
  panel.exit();
  QVERIFY(!panel.isEntered());
}

void qOrvexModuleBasesTest::representationDefaults()
{
  qOrvexAbstractModuleWidget panel;
  vtkNew<vtkKivoScalarVolumeNode> node;
  // The default is a middling 0.5 whatever the node, and the next line shows that null gets the
  // same answer instead of being refused.
  QCOMPARE(panel.nodeEditable(node), 0.5);
  QCOMPARE(panel.nodeEditable(nullptr), 0.5);
  // Has to be registered before the call that prints the message. Qt Test also fails the test if
  // the message does not come, so this line checks the warning as well as silencing it.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setEditedNode.*not implemented"));
  QVERIFY(!panel.setEditedNode(node));
}

void qOrvexModuleBasesTest::loadableModuleDefaultTexts()
{
  // The plug-in's class is named after its module.
  qOrvexTestingModule* gamma = qOrvexTestingModuleNamed("Gamma");
  // The pattern asks for the name of the concrete class, qOrvexGammaModule, so a message that
  // named the base class would not match.
  QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^WARNING: .*qOrvexGammaModule "
                                                      ".*::helpText\\(\\) is not implemented$"));
  QVERIFY(gamma->helpText().isEmpty());
  QTest::ignoreMessage(QtDebugMsg,
                       QRegularExpression("^WARNING: .*qOrvexGammaModule "
                                          ".*::acknowledgementText - Not implemented$"));
  QVERIFY(gamma->acknowledgementText().isEmpty());
  // Loading ran the set-up once, and asking for the default texts did not run it again.
  QVERIFY(gamma->SetupCount == 1);
}

void qOrvexModuleBasesTest::moduleLogicOfUnknownName()
{
  qOrvexWidget widget;
  QCOMPARE(widget.appLogic(), app()->applicationLogic());
  // An unknown module name yields a null logic, so callers have to check the result.
  QVERIFY(!widget.moduleLogic("NoSuchModule"));
}

//-----------------------------------------------------------------------------
void qOrvexModuleBasesTest::publishingInPython_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("withManager");
  QTest::addColumn<bool>("withModule");
  // The expected result of publishing the module object. The name alone is published by a separate
  // call with a condition of its own, worked out in the test.
  QTest::addColumn<bool>("published");
  QTest::newRow("camel-case name") << "SegmentEditor" << true << true << true;
  // In lower case this becomes "it's", which is no Python identifier: the attribute can be reached
  // with getattr but not with dot syntax, and the quote has to be escaped in the generated code.
  QTest::newRow("name that needs quoting") << "It's" << true << true << true;
  QTest::newRow("empty name") << "" << true << true << false;
  QTest::newRow("no Python manager") << "NoManager" << false << true << false;
  // The two calls differ here: without a module the object is not published, but the name still
  // is, since there is a manager and the name is not empty.
  QTest::newRow("no module") << "NoModule" << true << false << false;
}

void qOrvexModuleBasesTest::publishingInPython()
{
  QFETCH(QString, name);
  QFETCH(bool, withManager);
  QFETCH(bool, withModule);
  QFETCH(bool, published);
  qOrvexTestingModule module;
  module.setName(name);
  qOrvexPythonManager* python = withManager ? app()->pythonManager() : nullptr;
  // Taken before both publishing calls, so the comparison below shows that the refused cases, too,
  // return false without raising anything in Python.
  const quint64 errors = PythonQt::self()->errorCount();
  QCOMPARE(
    qOrvexLoadableModule::addModuleToOrvexModules(python, withModule ? &module : nullptr, name),
    published);
  QCOMPARE(qOrvexLoadableModule::addModuleNameToOrvexModuleNames(python, name),
           withManager && !name.isEmpty());
  QCOMPARE(PythonQt::self()->errorCount(), errors);
  // Checked in every row, refused ones included: the helper variable used to hand the module over
  // must not stay behind in __main__.
  QVERIFY(runPython("import __main__\nassert not hasattr(__main__, '_tmp_module_variable')\n"));
  if (published)
  {
    // The attribute is the name in lower case, while the published values keep their case: for
    // "SegmentEditor" the attribute is "segmenteditor" and module.name is still "SegmentEditor".
    const QString attribute = qOrvexCorePythonManager::toPythonStringLiteral(name.toLower());
    QVERIFY(runPython(QString("import orvex\n"
                              "module = getattr(orvex.modules, %1)\n"
                              "assert module.name == %2, module.name\n"
                              "assert getattr(orvex.moduleNames, %1) == %2\n")
                        .arg(attribute, qOrvexCorePythonManager::toPythonStringLiteral(name))));
  }
}

void qOrvexModuleBasesTest::loadedModulesArePublished()
{
  // None of these modules is published by this test, so the attributes must come from loading
  // them. The last assertion also calls a C++ method through Python and reads a property of the
  // returned action.
  QVERIFY(runPython("import orvex.modules, orvex.moduleNames\n"
                    "assert orvex.modules.volumes.name == 'Volumes'\n"
                    "assert orvex.moduleNames.volumes == 'Volumes'\n"
                    "assert orvex.modules.data.action().objectName == 'actionData'\n"));
}

//-----------------------------------------------------------------------------
void qOrvexModuleBasesTest::hostByName()
{
  qTestModuleHost host;
  // Before a module manager is set a name cannot be turned into a module, so both calls are
  // dropped without reaching the overrides.
  host.addModule("Alpha");
  host.removeModule("Alpha");
  QVERIFY(host.Calls.isEmpty());

  host.setModuleManager(app()->moduleManager());
  QCOMPARE(host.moduleManager(), app()->moduleManager());
  // The manager does not know this name, so nothing is recorded for it and the list below has two
  // entries, not three.
  host.addModule("NoSuchModule");
  host.addModule("Alpha");
  host.removeModule("Beta");
  QCOMPARE(host.Calls, QStringList({ "add Alpha", "remove Beta" }));
}

//-----------------------------------------------------------------------------
void qOrvexModuleBasesTest::nodeModuleElection_data()
{
  // Modules associated with the scalar volume node's class or one of its bases, with their
  // panels' confidences; negative: the panel's default of 0.5.
  QTest::addColumn<QStringList>("associations");
  // Runs parallel to associations: entry i is the confidence of the panel of the module in
  // association i.
  QTest::addColumn<QList<double>>("confidences");
  QTest::addColumn<QString>("elected");
  QTest::addColumn<double>("confidence");
  const QList<double> none;
  // With no candidate the election falls back to "Data" and reports 0.0, which callers can tell
  // from a module that really claimed the node.
  QTest::newRow("no module for the class") << QStringList() << none << "Data" << 0.0;
  QTest::newRow("the class's module at its default")
    << QStringList{ "vtkKivoScalarVolumeNode:Alpha" } << QList<double>{ -1.0 } << "Alpha" << 0.5;
  QTest::newRow("a tie goes to the module of the class itself")
    << QStringList{ "vtkKivoNode:Beta", "vtkKivoScalarVolumeNode:Alpha" }
    << QList<double>{ 0.7, 0.7 } << "Alpha" << 0.7;
  // Confidence counts before closeness of the class: 0.9 from the base class's module beats 0.4
  // from the module of the class itself.
  QTest::newRow("a base class's module that is surer wins")
    << QStringList{ "vtkKivoVolumeNode:Beta", "vtkKivoScalarVolumeNode:Alpha" }
    << QList<double>{ 0.9, 0.4 } << "Beta" << 0.9;
  // Beta is asked first and sets the mark at 0.6; Alpha's equal 0.6 does not exceed it, so Beta
  // stays elected.
  QTest::newRow("of one class's modules the one associated last is asked first")
    << QStringList{ "vtkKivoScalarVolumeNode:Alpha", "vtkKivoScalarVolumeNode:Beta" }
    << QList<double>{ 0.6, 0.6 } << "Beta" << 0.6;
  // A confidence has to be above zero to win, so 0.0 leaves the fallback in place although Alpha
  // is associated.
  QTest::newRow("a module sure of nothing never wins")
    << QStringList{ "vtkKivoScalarVolumeNode:Alpha" } << QList<double>{ 0.0 } << "Data" << 0.0;
  QTest::newRow("a module of an unrelated class is not asked")
    << QStringList{ "vtkKivoModelNode:Alpha" } << QList<double>{ 0.9 } << "Data" << 0.0;
}

void qOrvexModuleBasesTest::nodeModuleElection()
{
  QFETCH(QStringList, associations);
  QFETCH(QList<double>, confidences);
  QFETCH(QString, elected);
  QFETCH(double, confidence);
  // Keeps the associations registered until the test returns, early returns included. The pointers
  // let the vector grow without copying the objects, as destroying a copy would undo a
  // registration too soon.
  std::vector<std::unique_ptr<qTestAssociation>> held;
  for (int i = 0; i < associations.size(); ++i)
  {
    // Splits the "class:module" form of the rows: "vtkKivoNode:Beta" gives the node class at 0 and
    // the module at 1.
    const QStringList pair = associations.at(i).split(':');
    held.emplace_back(new qTestAssociation(pair.at(0), pair.at(1)));
    qOrvexTestingPanelNamed(pair.at(1))->Confidence = confidences.at(i);
  }
  vtkNew<vtkKivoScalarVolumeNode> node;
  // No row expects -1.0, so a match below proves that nodeModule wrote the value, also in the rows
  // that expect 0.0.
  double answered = -1.0;
  QCOMPARE(app()->nodeModule(node, &answered), elected);
  QCOMPARE(answered, confidence);
  // The confidence argument is optional and leaving it out must not change the winner.
  QCOMPARE(app()->nodeModule(node), elected);
}

//-----------------------------------------------------------------------------
void qOrvexModuleBasesTest::openNodeModule_data()
{
  QTest::addColumn<bool>("accepted");
  QTest::newRow("the panel takes the node") << true;
  QTest::newRow("the panel refuses the node") << false;
}

void qOrvexModuleBasesTest::openNodeModule()
{
  QFETCH(bool, accepted);
  qTestAssociation association("vtkKivoScalarVolumeNode", "Volumes");
  qOrvexTestingModuleWidget* panel = qOrvexTestingPanelNamed("Volumes");
  panel->EditAccepted = accepted;
  // Set up before the call, because a spy records only what is emitted after it was made.
  QSignalSpy triggered(qOrvexTestingModuleNamed("Volumes")->action(), &QAction::triggered);
  vtkNew<vtkKivoScalarVolumeNode> node;
  // The warning is registered only for the refusing row; Qt Test would fail the accepting row for
  // a message that never came.
  if (!accepted)
  {
    QTest::ignoreMessage(QtWarningMsg,
                         "void qOrvexApplication::openNodeModule(vtkKivoNode *, QString, QString) "
                         "failed: setEditedNode failed for node type vtkKivoScalarVolumeNode");
  }
  app()->openNodeModule(node, "role", "context");
  QCOMPARE(panel->EditedNode, node.GetPointer());
  QCOMPARE(panel->EditedRole, QString("role"));
  QCOMPARE(panel->EditedContext, QString("context"));
  // The edit call is the sole entry: the request went to the panel once, and no testing panel was
  // entered or left.
  QCOMPARE(qOrvexTestingModuleLog(), QStringList("Volumes.setEditedNode"));
  // The module is shown all the same.
  QCOMPARE(triggered.count(), 1);
}

void qOrvexModuleBasesTest::openNodeModuleFailures()
{
  QTest::ignoreMessage(QtWarningMsg,
                       "void qOrvexApplication::openNodeModule(vtkKivoNode *, QString, QString) "
                       "failed: node is invalid");
  app()->openNodeModule(nullptr);

  // A node no module claims goes to the module "Data", here a testing module.
  vtkNew<vtkKivoScalarVolumeNode> node;
  // The action of Data stands in for showing the module: one trigger means the node was sent to
  // the fallback.
  QSignalSpy dataTriggered(qOrvexTestingModuleNamed("Data")->action(), &QAction::triggered);
  app()->openNodeModule(node);
  QCOMPARE(dataTriggered.count(), 1);

  // A module that has no panel is skipped by the election with a warning.
  qTestAssociation association("vtkKivoScalarVolumeNode", "Gamma");
  // This setting stays on Gamma after the test, which is why tests that need a Gamma panel cannot
  // rely on finding one later.
  qOrvexTestingModuleNamed("Gamma")->Panel = qOrvexTestingModule::NoPanel;
  QTest::ignoreMessage(QtWarningMsg,
                       "Module Gamma associated with node class vtkKivoScalarVolumeNode does not "
                       "have widget");
  // Gamma is the only candidate, so once it is skipped the result is the same as with no
  // association at all.
  QCOMPARE(app()->nodeModule(node), QString("Data"));
}

void qOrvexModuleBasesTest::editNodeRequest()
{
  qTestAssociation association("vtkKivoScalarVolumeNode", "Alpha");
  vtkNew<vtkKivoScalarVolumeNode> node;
  QSignalSpy triggered(qOrvexTestingModuleNamed("Alpha")->action(), &QAction::triggered);
  // Through the meta-object, as the core application serves the request.
  QVERIFY(QMetaObject::invokeMethod(app(), "editNode", Q_ARG(vtkObject*, nullptr),
                                    Q_ARG(void*, nullptr), Q_ARG(unsigned long, 1103)));
  // A request without a node is dropped quietly: no module is shown and, by the next line, no
  // panel is called.
  QCOMPARE(triggered.count(), 0);
  QVERIFY(qOrvexTestingModuleLog().isEmpty());
  // The same request with a node travelling as an untyped pointer; it has to reach the panel of
  // the associated module as the same object.
  QVERIFY(QMetaObject::invokeMethod(app(), "editNode", Q_ARG(vtkObject*, app()->applicationLogic()),
                                    Q_ARG(void*, node.GetPointer()), Q_ARG(unsigned long, 1103)));
  QCOMPARE(triggered.count(), 1);
  QCOMPARE(qOrvexTestingPanelNamed("Alpha")->EditedNode, node.GetPointer());
}

// The application object has to exist before any test runs, since app() is used throughout, and it
// has to be this application class and not the plain QApplication that Qt's own test macro makes.
// The returned count of failures becomes the exit code.
int main(int argc, char* argv[])
{
  qOrvexApplication application(argc, argv);
  qOrvexModuleBasesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexModuleBasesTest.moc"
