// The command-line module panel of the threshold test module in a core application with its
// processing thread: the form, the parameter sections, parameter sets made on entering and on
// edits, button states, the AutoRun menu, the nodes it edits, Restore Defaults, slots without a
// parameter set, a deleted parameter set, and real runs started by Apply, from Python and
// cancelled; pictures of the panels of both test modules are kept.

#include "qOrvexCLIModuleWidget.h"

#include "qOrvexCLIModule.h"
#include "qOrvexCLIModuleUIHelper.h"
#include "qOrvexCLIProgressBar.h"
#include "vtkOrvexCLIModuleLogic.h"

#include "qOrvexCoreApplication.h"

#include "ctkAbstractPythonManager.h"
#include "qKivoNodeComboBox.h"

#include "ModuleDescription.h"
#include "vtkKivoCommandLineModuleNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkOrvexApplicationLogic.h"

#include <ctkCollapsibleButton.h>
#include <ctkDoubleSpinBox.h>
#include <ctkMenuButton.h>
#include <ctkSliderWidget.h>

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTemporaryDir>
#include <QTest>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <memory>

namespace
{
// An unreadable file gives an empty string, just as an empty file does, so a wrong path shows up
// only later, when the module made from that text is checked.
QString readFile(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

/// A module as the executable factory makes it, with its logic and the application's scene.
std::unique_ptr<qOrvexCLIModule> makeModule(const QString& name, const QString& xml,
                                            const QString& type, const QString& target)
{
  // The name, type, description and entry point are in place before initialize() runs, and the
  // scene is handed over only after it. Keep new settings on the same side of that call.
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  std::unique_ptr<qOrvexCLIModule> module(new qOrvexCLIModule);
  module->setName(name);
  module->setModuleType(type);
  module->setXmlModuleDescription(xml);
  // An empty target leaves the entry point untouched. pictures() relies on this for its shared
  // object module, which it shows but does not run.
  if (!target.isEmpty())
  {
    module->setEntryPoint(target);
  }
  module->initialize(application->applicationLogic());
  module->setKivoScene(application->kivoScene());
  return module;
}

// Both macros must be defined when this is compiled: one is the path of the XML description read
// here, the other is the program set as the entry point.
std::unique_ptr<qOrvexCLIModule> makeThresholdModule()
{
  return makeModule("TestThreshold", readFile(TESTTHRESHOLD_XML), "CommandLineModule",
                    TESTTHRESHOLD_PROGRAM);
}

// The representation is first cast across to QWidget, since qobject_cast needs a QObject type to
// start from. Either cast gives null on a mismatch, and a null input passes through as null. The
// cases do not delete the returned panel; they keep the module alive beside it for as long as they
// use it.
qOrvexCLIModuleWidget* panelOf(qOrvexCLIModule* module)
{
  return qobject_cast<qOrvexCLIModuleWidget*>(
    dynamic_cast<QWidget*>(module->widgetRepresentation()));
}

// The search goes through the children at any depth. Both the object name and the class must
// match, where a subclass counts as a match, and the result is null when nothing does.
template<class T>
T* child(QWidget* panel, const char* name)
{
  return panel->findChild<T*>(name);
}

// The combo box is found by its object name, so renaming it in the form makes this return null.
qKivoNodeComboBox* selector(QWidget* panel)
{
  return child<qKivoNodeComboBox>(panel, "KivoCommandLineModuleNodeSelector");
}

// This collects the command-line nodes of the whole scene, whichever module they belong to. The
// cases that compare the count with 0 or 1 therefore depend on cleanup() having emptied the scene
// before them.
std::vector<vtkKivoNode*> parameterSets(vtkKivoScene* scene)
{
  std::vector<vtkKivoNode*> nodes;
  scene->GetNodesByClass("vtkKivoCommandLineModuleNode", nodes);
  return nodes;
}

/// A 4x4x4 short volume whose voxels count up from 0, and an empty output volume.
void addVolumes(vtkKivoScene* scene, vtkSmartPointer<vtkKivoScalarVolumeNode>& input,
                vtkSmartPointer<vtkKivoScalarVolumeNode>& output)
{
  input = vtkSmartPointer<vtkKivoScalarVolumeNode>::New();
  vtkNew<vtkImageData> image;
  image->SetDimensions(4, 4, 4);
  image->AllocateScalars(VTK_SHORT, 1);
  // The voxels lie in one block with x running fastest, so voxel (x, y, z) holds x + 4y + 16z.
  // Voxel (0, 0, 0) holds 0 and voxel (3, 3, 3) holds 3 + 12 + 48 = 63. The expected counts and
  // output voxels of the real runs are derived from this.
  auto* voxels = static_cast<short*>(image->GetScalarPointer());
  for (int i = 0; i < 64; ++i)
  {
    voxels[i] = static_cast<short>(i);
  }
  input->SetAndObserveImageData(image);
  input->SetName("ramp");
  // The node has to be in the scene before a selector can pick it, and applyQueuesTheRun()
  // compares its ID with the parameter value.
  scene->AddNode(input);
  output = vtkSmartPointer<vtkKivoScalarVolumeNode>::New();
  output->SetName("thresholded");
  scene->AddNode(output);
}

// The label is looked up inside the progress bar and not in the whole panel, so a label of the
// same name elsewhere cannot be picked up. The panel must have its form built.
QString statusText(QWidget* panel)
{
  return child<QLabel>(child<qOrvexCLIProgressBar>(panel, "CLIProgressBar"), "StatusLabel")->text();
}

// The rows of buttonStates_data() and enabledButtons() fill this by position, and all fields are
// bool. Reordering them would still compile but change what the rows mean.
struct ButtonStates
{
  bool Apply, Cancel, Default, AutoRun;
};

// This reads the buttons themselves and not the node, so it shows what the panel has made of the
// node's state. It needs a panel whose form is built.
ButtonStates enabledButtons(QWidget* panel)
{
  return { child<QPushButton>(panel, "ApplyPushButton")->isEnabled(),
           child<QPushButton>(panel, "CancelPushButton")->isEnabled(),
           child<QPushButton>(panel, "DefaultPushButton")->isEnabled(),
           child<QPushButton>(panel, "AutoRunPushButton")->isEnabled() };
}
} // namespace

// Qt Test stores column values as QVariant, so addColumn and QFETCH need this registration. The
// macro has to stand outside any namespace, after the full type and before its first use as a
// column.
Q_DECLARE_METATYPE(ButtonStates)

//----------------------------------------------------------------------------
class qOrvexCLIModuleWidgetTest : public QObject
{
  Q_OBJECT

  QTemporaryDir Temporary;
  // The panels made by makeModule() get this same scene, so a node added or removed here is seen
  // by them.
  vtkKivoScene* scene() const { return qOrvexCoreApplication::application()->kivoScene(); }

private Q_SLOTS:
  // Qt Test finds the private slots by name and runs this one once before the others. If it fails,
  // no case is run.
  void initTestCase();
  // Runs after each case and after each data row, also when that case failed. By then the case has
  // returned and its local module is destroyed, so the clean-up works on the nodes alone.
  void cleanup();

  void form();
  // A slot named like a case with _data added is no case itself. It fills the table, and the case
  // is then run once for each row.
  void sections_data();
  void sections();
  void enteringMakesOneParameterSet();
  void editWithoutParameterSetMakesOne();
  void buttonStates_data();
  void buttonStates();
  void runningNodeKeepsTheWidgets();
  void autoRunMenu();
  void editedNodes_data();
  void editedNodes();
  void restoreDefaults();
  void selectorFoundByNameTakesAPreparedNode();
  void slotsWithoutParameterSet();
  void deletedParameterSetShowsNone();
  void applyQueuesTheRun();
  void applyAndWaitFromPython();
  void cancelWhileRunning();
  void pictures();
};

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::initTestCase()
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  QVERIFY(application);
  vtkOrvexApplicationLogic* applicationLogic = application->applicationLogic();
  // Queued runs are carried out on the processing thread. Without it the cases that click Apply
  // would only time out, so the whole test stops here instead.
  QVERIFY(applicationLogic && applicationLogic->IsProcessingThreadRunning());
  // The directory belongs to the test object, so it lasts through all the cases and is removed
  // when that object is destroyed at the end of main().
  applicationLogic->SetTemporaryPath(this->Temporary.path().toUtf8());
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::cleanup()
{
  // Runs still queued end before the next case.
  for (vtkKivoNode* node : parameterSets(this->scene()))
  {
    // The node is cancelled directly, not through a panel, because the panel that started the run
    // is already gone.
    auto* run = vtkKivoCommandLineModuleNode::SafeDownCast(node);
    run->Cancel();
    // The macro keeps the event loop turning while it waits, for up to 30 seconds. A plain
    // blocking wait would hold up events that the main thread has to handle for the run to end.
    QTRY_VERIFY_WITH_TIMEOUT(!run->IsBusy(), 30000);
  }
  // Clearing comes after the waiting, so that no run is still working with nodes taken out of the
  // scene. The next case then starts without parameter sets, which enteringMakesOneParameterSet()
  // checks first.
  this->scene()->Clear(0);
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::form()
{
  auto module = makeThresholdModule();
  qOrvexCLIModuleWidget* panel = panelOf(module.get());
  QVERIFY(panel);
  QCOMPARE(panel->objectName(), QString("qOrvexCLIModuleWidget"));
  QCOMPARE(panel->windowTitle(), QString("Module"));

  auto* outer = qobject_cast<QVBoxLayout*>(panel->layout());
  QVERIFY(outer);
  QCOMPARE(outer->objectName(), QString("verticalLayout_3"));
  // A default QMargins is zero on all four sides, so this checks that the form adds no border of
  // its own around its contents.
  QCOMPARE(outer->contentsMargins(), QMargins());
  QCOMPARE(outer->count(), 3);
  QCOMPARE(outer->itemAt(0)->widget(), child<QWidget>(panel, "scrollArea"));
  QCOMPARE(outer->itemAt(1)->widget(), child<QWidget>(panel, "CLIProgressBar"));
  QCOMPARE(outer->itemAt(2)->layout()->objectName(), QString("ButtonLayout"));

  auto* scrollArea = child<QScrollArea>(panel, "scrollArea");
  QCOMPARE(scrollArea->frameShape(), QFrame::NoFrame);
  QCOMPARE(scrollArea->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QVERIFY(scrollArea->widgetResizable());
  QCOMPARE(scrollArea->widget()->objectName(), QString("scrollAreaWidgetContents"));
  QLayout* contents = scrollArea->widget()->layout();
  QCOMPARE(contents->objectName(), QString("verticalLayout"));
  QCOMPARE(contents->contentsMargins(), QMargins());
  QCOMPARE(contents->itemAt(0)->widget(), child<QWidget>(panel, "ModuleCollapsibleButton"));
  QCOMPARE(contents->itemAt(1)->widget(), child<QWidget>(panel, "widget_2"));
  // The filler below the module section can grow in height, so it takes up the spare room in a
  // tall scroll area and the sections stay together at the top.
  const QSizePolicy filler = child<QWidget>(panel, "widget_2")->sizePolicy();
  QCOMPARE(filler.horizontalPolicy(), QSizePolicy::Preferred);
  QCOMPARE(filler.verticalPolicy(), QSizePolicy::MinimumExpanding);

  auto* moduleSection = child<ctkCollapsibleButton>(panel, "ModuleCollapsibleButton");
  QCOMPARE(moduleSection->text(), QString("Test Threshold"));
  QCOMPARE(moduleSection->layout()->objectName(), QString("VerticalLayout"));
  auto* grid = child<QGridLayout>(panel, "gridLayout");
  QCOMPARE(moduleSection->layout()->itemAt(0)->layout(), grid);
  QCOMPARE(grid->itemAtPosition(0, 0)->widget(), child<QWidget>(panel, "ParameterSetLabel"));
  QCOMPARE(grid->itemAtPosition(0, 1)->widget(), static_cast<QWidget*>(selector(panel)));
  QCOMPARE(child<QLabel>(panel, "ParameterSetLabel")->text(), QString("Parameter set:"));
  QCOMPARE(selector(panel)->nodeTypes(), QStringList("vtkKivoCommandLineModuleNode"));
  // Hidden nodes must be listed as well, otherwise a parameter set hidden from the user interface
  // could not be chosen here.
  QVERIFY(selector(panel)->showHidden());
  QCOMPARE(selector(panel)->baseName(), QString("Test Threshold"));
  QCOMPARE(selector(panel)->nodeTypeLabel("vtkKivoCommandLineModuleNode"),
           QString("Parameter set"));
  QCOMPARE(selector(panel)->kivoScene(), this->scene());

  struct Button
  {
    const char* Name;
    const char* Text;
    const char* ToolTip;
  };
  const Button buttons[] = {
    { "DefaultPushButton", "Restore Defaults", "Reset parameters to default." },
    { "AutoRunPushButton", "AutoRun", "" },
    { "CancelPushButton", "Cancel", "Cancel the execution of the module" },
    { "ApplyPushButton", "Apply", "Execute the module" },
  };
  auto* buttonLayout = outer->itemAt(2)->layout();
  // Four buttons and one spacer make five items. The spacer at index 2 pushes Cancel and Apply to
  // the right, which is why the buttons sit at 0, 1, 3 and 4 in the table below.
  QCOMPARE(buttonLayout->count(), 5);
  QVERIFY(buttonLayout->itemAt(2)->spacerItem());
  QCOMPARE(buttonLayout->itemAt(2)->spacerItem()->sizePolicy().horizontalPolicy(),
           QSizePolicy::Expanding);
  const int positions[] = { 0, 1, 3, 4 };
  for (int i = 0; i < 4; ++i)
  {
    auto* button = child<QPushButton>(panel, buttons[i].Name);
    QVERIFY2(button, buttons[i].Name);
    QCOMPARE(buttonLayout->itemAt(positions[i])->widget(), static_cast<QWidget*>(button));
    QCOMPARE(button->text(), QString(buttons[i].Text));
    QCOMPARE(button->toolTip(), QString(buttons[i].ToolTip));
    // The panel has not been entered yet and so has no parameter set, which leaves all four
    // buttons disabled. buttonStates() covers the states with a node.
    QVERIFY2(!button->isEnabled(), buttons[i].Name);
  }
  // The button is looked up as a QPushButton, which would also accept a plain one. The cast makes
  // sure it is the kind that carries the menu used in autoRunMenu().
  QVERIFY(qobject_cast<ctkMenuButton*>(child<QPushButton>(panel, "AutoRunPushButton")));
  QVERIFY(child<QPushButton>(panel, "AutoRunPushButton")->isCheckable());

  // The parameter widgets follow the panel's scene.
  for (qKivoNodeComboBox* nodeSelector : panel->findChildren<qKivoNodeComboBox*>())
  {
    QCOMPARE(nodeSelector->kivoScene(), this->scene());
  }
  QCOMPARE(panel->findChildren<qOrvexCLIModuleUIHelper*>().size(), 1);
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::sections_data()
{
  QTest::addColumn<QString>("groupAttributes");
  QTest::addColumn<QString>("hidden");
  QTest::addColumn<bool>("collapsed");
  // This is the number of form rows in the second section. Parameter b always takes one, and c
  // adds another unless it is hidden.
  QTest::addColumn<int>("rows");

  QTest::newRow("advanced true: collapsed") << "advanced=\"true\""
                                            << "" << true << 2;
  // The comparison is exact: only lower-case "true" counts, so "True" and "1" leave the section
  // expanded. The hidden attribute follows the same rule in the last two rows.
  QTest::newRow("advanced True: expanded") << "advanced=\"True\""
                                           << "" << false << 2;
  QTest::newRow("advanced 1: expanded") << "advanced=\"1\""
                                        << "" << false << 2;
  QTest::newRow("not advanced: expanded") << ""
                                          << "" << false << 2;
  QTest::newRow("hidden true: no row") << ""
                                       << "hidden=\"true\"" << false << 1;
  QTest::newRow("hidden True: a row") << ""
                                      << "hidden=\"True\"" << false << 2;
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::sections()
{
  QFETCH(QString, groupAttributes);
  QFETCH(QString, hidden);
  QFETCH(bool, collapsed);
  QFETCH(int, rows);

  // The row's group attribute goes into the second section's tag at %1 and its hidden attribute
  // into the tag of parameter c at %2. Passing both texts in one arg() call replaces them
  // together, so the first text is not searched for markers of its own.
  const QString xml =
    QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<executable><title>Sections</title>"
            "<parameters><label>First</label><description>F</description>"
            "<integer><name>a</name><label>A</label><description>Says a</description>"
            "<longflag>a</longflag><default>1</default></integer></parameters>"
            "<parameters %1><label>Second</label><description>S</description>"
            "<string><name>b</name><label>B</label><description>Says b</description>"
            "<longflag>b</longflag></string>"
            "<string %2><name>c</name><label>C</label><description>Says c</description>"
            "<longflag>c</longflag></string></parameters></executable>")
      .arg(groupAttributes, hidden);
  // The entry point names no real program. That is enough here, since this case only looks at the
  // form and never starts a run.
  auto module = makeModule("Sections", xml, "CommandLineModule", "/nonexistent");
  qOrvexCLIModuleWidget* panel = panelOf(module.get());
  QLayout* moduleLayout = child<QWidget>(panel, "ModuleCollapsibleButton")->layout();
  // Item 0 is the grid with the parameter set selector, as form() checks, so the two parameter
  // sections follow at 1 and 2 in the order of the description.
  QCOMPARE(moduleLayout->count(), 3);
  auto* first = qobject_cast<ctkCollapsibleButton*>(moduleLayout->itemAt(1)->widget());
  auto* second = qobject_cast<ctkCollapsibleButton*>(moduleLayout->itemAt(2)->widget());
  QVERIFY(first && second);
  QCOMPARE(first->text(), QString("First"));
  QVERIFY(!first->collapsed());
  QCOMPARE(second->text(), QString("Second"));
  QCOMPARE(second->collapsed(), collapsed);

  auto* form = qobject_cast<QFormLayout*>(second->layout());
  QVERIFY(form);
  QCOMPARE(form->verticalSpacing(), 1);
  QCOMPARE(form->rowCount(), rows);
  auto* label = qobject_cast<QLabel*>(form->itemAt(0, QFormLayout::LabelRole)->widget());
  QCOMPARE(label->text(), QString("B"));
  QCOMPARE(label->toolTip(), QString("Says b"));
  QCOMPARE(form->itemAt(0, QFormLayout::FieldRole)->widget()->objectName(), QString("b"));
  // A hidden parameter must have no widget at all, not merely an invisible one. The widget is
  // named after its parameter, so the search for "c" finds it exactly when the form has two rows.
  QCOMPARE(panel->findChild<QWidget*>("c") != nullptr, rows == 2);
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::enteringMakesOneParameterSet()
{
  auto module = makeThresholdModule();
  qOrvexCLIModuleWidget* panel = panelOf(module.get());
  QVERIFY(parameterSets(this->scene()).empty());
  QVERIFY(!panel->currentCommandLineModuleNode());

  panel->enter();
  QCOMPARE(parameterSets(this->scene()).size(), size_t(1));
  auto* node = vtkKivoCommandLineModuleNode::SafeDownCast(parameterSets(this->scene()).front());
  QCOMPARE(panel->currentCommandLineModuleNode(), node);
  QCOMPARE(selector(panel)->currentNode(), static_cast<vtkKivoNode*>(node));
  // Only the start of the name is compared, so the scene may add something to make it unique.
  QVERIFY(QString(node->GetName()).startsWith("Test Threshold"));
  // This attribute ties a parameter set to its module. setEditedNode() refuses a node where it is
  // absent or holds another title, as editedNodes() shows.
  QCOMPARE(node->GetAttribute("CommandLineModule"), "Test Threshold");
  QCOMPARE(node->GetModuleTitle(), "Test Threshold");
  // A new parameter set already holds the defaults of the description, kept as strings, before
  // anything is edited.
  QCOMPARE(node->GetParameterAsString("upper"), std::string("1"));
  QCOMPARE(node->GetParameterAsString("failure"), std::string("none"));
  const ButtonStates states = enabledButtons(panel);
  QVERIFY(states.Apply && !states.Cancel && states.Default && states.AutoRun);

  // Leaving and entering again must find the parameter set made before. A second node here would
  // mean that each visit to the module adds one.
  panel->exit();
  panel->enter();
  QCOMPARE(parameterSets(this->scene()).size(), size_t(1));
  QCOMPARE(panel->currentCommandLineModuleNode(), node);
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::editWithoutParameterSetMakesOne()
{
  auto module = makeThresholdModule();
  qOrvexCLIModuleWidget* panel = panelOf(module.get());
  auto* threshold = child<ctkDoubleSpinBox>(panel, "threshold");
  QVERIFY(threshold);

  // Edits while the scene closes are no edits.
  this->scene()->StartState(vtkKivoScene::CloseState);
  // This value is passed over while the scene is in its close state, so no node may appear for it
  // in a scene that is being emptied.
  threshold->setValue(3.5);
  this->scene()->EndState(vtkKivoScene::CloseState);
  QVERIFY(parameterSets(this->scene()).empty());

  // The value differs from the 3.5 set above on purpose: a spin box signals only a real change,
  // and setting the same number again would not reach the panel.
  threshold->setValue(12.5);
  QCOMPARE(parameterSets(this->scene()).size(), size_t(1));
  vtkKivoCommandLineModuleNode* node = panel->currentCommandLineModuleNode();
  QVERIFY(node);
  QCOMPARE(node->GetAttribute("CommandLineModule"), "Test Threshold");
  // The order inside the panel matters here. Making the node fills it with defaults, and the edit
  // that caused it must survive that: threshold stays 12.5 in both node and widget, while the
  // untouched upper starts at 1.
  QCOMPARE(node->GetParameterAsString("threshold"), std::string("12.5"));
  QCOMPARE(node->GetParameterAsString("upper"), std::string("1"));
  QCOMPARE(threshold->value(), 12.5);
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::buttonStates_data()
{
  QTest::addColumn<int>("status");
  QTest::addColumn<ButtonStates>("states");

  QTest::newRow("idle: Apply and Restore Defaults")
    << int(vtkKivoCommandLineModuleNode::Idle) << ButtonStates{ true, false, true, true };
  QTest::newRow("scheduled: Cancel")
    << int(vtkKivoCommandLineModuleNode::Scheduled) << ButtonStates{ false, true, false, true };
  QTest::newRow("running: Cancel")
    << int(vtkKivoCommandLineModuleNode::Running) << ButtonStates{ false, true, false, true };
  QTest::newRow("cancelling: Cancel")
    << int(vtkKivoCommandLineModuleNode::Cancelling) << ButtonStates{ false, true, false, true };
  QTest::newRow("completed with errors: Apply and Restore Defaults")
    << int(vtkKivoCommandLineModuleNode::CompletedWithErrors)
    << ButtonStates{ true, false, true, true };
  // The status -1 is no node status. It is the mark on which buttonStates() removes the node
  // instead of setting a status.
  QTest::newRow("no node: nothing") << -1 << ButtonStates{ false, false, false, false };
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::buttonStates()
{
  QFETCH(int, status);
  QFETCH(ButtonStates, states);

  auto module = makeThresholdModule();
  qOrvexCLIModuleWidget* panel = panelOf(module.get());
  panel->enter();
  vtkKivoCommandLineModuleNode* node = panel->currentCommandLineModuleNode();
  if (status < 0)
  {
    // The node pointer is not used again on this path, since the scene may have held the last
    // reference to it.
    this->scene()->RemoveNode(node);
    QVERIFY(!panel->currentCommandLineModuleNode());
  }
  else
  {
    node->SetStatus(status);
  }
  const ButtonStates actual = enabledButtons(panel);
  QCOMPARE(actual.Apply, states.Apply);
  QCOMPARE(actual.Cancel, states.Cancel);
  QCOMPARE(actual.Default, states.Default);
  QCOMPARE(actual.AutoRun, states.AutoRun);
  if (status >= 0)
  {
    // The status was set by hand with no run behind it, so nothing would end it. It is put back to
    // idle before cleanup() waits for the node to stop being busy.
    node->SetStatus(vtkKivoCommandLineModuleNode::Idle);
  }
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::runningNodeKeepsTheWidgets()
{
  auto module = makeThresholdModule();
  qOrvexCLIModuleWidget* panel = panelOf(module.get());
  panel->enter();
  vtkKivoCommandLineModuleNode* node = panel->currentCommandLineModuleNode();
  auto* text = child<QLineEdit>(panel, "text");
  text->setText("typed");
  // An edit is written to the node at once, without Apply. This also gives the widget a value that
  // the run's values can be told apart from below.
  QCOMPARE(node->GetParameterAsString("text"), std::string("typed"));

  // While the node is running its changes are held back from the widgets. The two values written
  // next stand for what a run reports, and neither may replace what the user sees until the status
  // changes to an ended one.
  node->SetStatus(vtkKivoCommandLineModuleNode::Running);
  node->SetParameterAsString("text", "from the run");
  node->SetParameterAsString("echoedText", "echo");
  QCOMPARE(text->text(), QString("typed"));
  QCOMPARE(child<QLineEdit>(panel, "echoedText")->text(), QString());

  // Once the run ends the node is shown again.
  node->SetStatus(vtkKivoCommandLineModuleNode::Completed);
  QCOMPARE(text->text(), QString("from the run"));
  QCOMPARE(child<QLineEdit>(panel, "echoedText")->text(), QString("echo"));
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::autoRunMenu()
{
  auto module = makeThresholdModule();
  qOrvexCLIModuleWidget* panel = panelOf(module.get());
  auto* button = qobject_cast<ctkMenuButton*>(child<QPushButton>(panel, "AutoRunPushButton"));
  QMenu* menu = button->menu();
  QVERIFY(menu);
  QCOMPARE(menu->title(), QString("AutoRun"));
  // The button is the menu's parent, so the menu is destroyed together with it.
  QCOMPARE(menu->parent(), button);
  const QList<QAction*> actions = menu->actions();
  QCOMPARE(actions.size(), 4);
  const QStringList texts = { "AutoRun on changed parameter", "AutoRun on modified input",
                              "AutoRun on other input events", "AutoRun cancels running process" };
  const QStringList toolTips = {
    "As long as the AutoRun button is down, the module is run anytime a parameter value is "
    "changed.",
    "As long as the AutoRun button is down, the module is run anytime an input node is modified.",
    "As long as the AutoRun button is down, the module is run anytime an input node fires an "
    "event other than a modified event.",
    "When checked, on apply, the module cancels/stops the existing running instance if any, "
    "otherwise it waits the completion to start a new run."
  };
  for (int i = 0; i < 4; ++i)
  {
    QCOMPARE(actions[i]->text(), texts[i]);
    QCOMPARE(actions[i]->toolTip(), toolTips[i]);
    QVERIFY(actions[i]->isCheckable());
  }

  panel->enter();
  vtkKivoCommandLineModuleNode* node = panel->currentCommandLineModuleNode();
  // The mode is a set of bits, and the checks below show which action has which. 0x11 checks the
  // first and the last action. Triggering the second gives 0x31, so it adds 0x20. Triggering the
  // last then gives 0x30, so it takes away 0x01. That leaves 0x10 for the first action.
  node->SetAutoRunMode(0x11);
  QList<bool> checked;
  for (QAction* action : actions)
  {
    checked << action->isChecked();
  }
  QCOMPARE(checked, QList<bool>({ true, false, false, true }));
  actions[1]->trigger();
  QCOMPARE(node->GetAutoRunMode(), 0x31);
  actions[3]->trigger();
  QCOMPARE(node->GetAutoRunMode(), 0x30);

  // The button switches the node's auto-run, and follows it.
  QVERIFY(!node->GetAutoRun());
  // The panel is shown because the next step sends a mouse click at a real position in the button,
  // which needs a laid-out size.
  panel->show();
  QVERIFY(QTest::qWaitForWindowExposed(panel));
  // The click goes near the left edge, half-way down. The right end of a ctkMenuButton opens the
  // menu, so a click there would not toggle the button.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
  QVERIFY(node->GetAutoRun());
  // The other direction: a change made on the node must release the button without a click.
  node->SetAutoRun(false);
  QVERIFY(!button->isChecked());
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::editedNodes_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("warning");
  QTest::addColumn<double>("editable");

  // Each warning starts with the signature of the method that refused the node. A message given to
  // ignoreMessage() as a plain string must match in full, so changing the declaration of
  // setEditedNode() also changes the text needed here.
  const QString function =
    "virtual bool qOrvexCLIModuleWidget::setEditedNode(vtkKivoNode *, QString, QString)";
  QTest::newRow("a volume") << "volume" << function + " failed: invalid input node" << 0.0;
  QTest::newRow("no node") << "null" << function + " failed: invalid input node" << 0.0;
  QTest::newRow("a parameter set without attribute")
    << "no attribute" << function + " failed: CommandLineModule attribute of node is not set"
    << 0.0;
  QTest::newRow("another module's parameter set")
    << "other module"
    << function + " failed: mismatch of module title in CommandLineModule attribute of node" << 0.0;
  // An empty warning marks the row whose node is accepted. editedNodes() derives the expected
  // result and the expected current node from it.
  QTest::newRow("this module's parameter set") << "own"
                                               << "" << 0.5;
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::editedNodes()
{
  QFETCH(QString, kind);
  QFETCH(QString, warning);
  QFETCH(double, editable);

  auto module = makeThresholdModule();
  qOrvexCLIModuleWidget* panel = panelOf(module.get());
  panel->enter();
  // Entering has already made a parameter set, so a refused node can be told from an accepted one:
  // after a refusal this one must still be current.
  vtkKivoCommandLineModuleNode* shown = panel->currentCommandLineModuleNode();
  vtkSmartPointer<vtkKivoNode> node;
  if (kind == "volume")
  {
    node = vtkSmartPointer<vtkKivoScalarVolumeNode>::New();
  }
  else if (kind != "null")
  {
    // The "no attribute" row passes both tests below and keeps a node with a description but
    // without the attribute. The description alone must not be enough for it to be accepted.
    auto run = vtkSmartPointer<vtkKivoCommandLineModuleNode>::New();
    run->SetModuleDescription("Test Threshold");
    if (kind == "other module")
    {
      run->SetAttribute("CommandLineModule", "Test Invert");
    }
    else if (kind == "own")
    {
      run->SetAttribute("CommandLineModule", "Test Threshold");
    }
    node = run;
  }
  if (node)
  {
    this->scene()->AddNode(node);
  }
  QCOMPARE(panel->nodeEditable(node), editable);
  if (!warning.isEmpty())
  {
    // The expected message has to be announced before the call that logs it. If it does not come,
    // the case fails, so this checks the warning as well as silencing it.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
  }
  QCOMPARE(panel->setEditedNode(node, "role", "context"), warning.isEmpty());
  QCOMPARE(static_cast<vtkKivoNode*>(panel->currentCommandLineModuleNode()),
           warning.isEmpty() ? node.GetPointer() : shown);
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::restoreDefaults()
{
  auto module = makeThresholdModule();
  qOrvexCLIModuleWidget* panel = panelOf(module.get());
  panel->show();
  QVERIFY(QTest::qWaitForWindowExposed(panel));
  panel->enter();
  vtkKivoCommandLineModuleNode* node = panel->currentCommandLineModuleNode();
  // Both values differ from the defaults, which are 1 for upper and empty for text, so the click
  // on Restore Defaults has something to undo in each.
  child<ctkSliderWidget>(panel, "upper")->setValue(7);
  child<QLineEdit>(panel, "text")->setText("changed");
  QCOMPARE(node->GetParameterAsString("upper"), std::string("7"));

  QTest::mouseClick(child<QPushButton>(panel, "DefaultPushButton"), Qt::LeftButton);
  // The node and the widgets are both checked, as a reset that reached only one of them would
  // leave the panel showing values that the next run does not use.
  QCOMPARE(node->GetParameterAsString("upper"), std::string("1"));
  QCOMPARE(node->GetParameterAsString("text"), std::string());
  QCOMPARE(child<ctkSliderWidget>(panel, "upper")->value(), 1.0);
  QCOMPARE(child<QLineEdit>(panel, "text")->text(), QString());
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::selectorFoundByNameTakesAPreparedNode()
{
  auto module = makeThresholdModule();
  qOrvexCLIModuleWidget* panel = panelOf(module.get());
  panel->enter();
  // Prepared as a data action prepares a run for the user to start.
  vtkNew<vtkKivoCommandLineModuleNode> prepared;
  prepared->SetName("Prepared run");
  prepared->SetAttribute("CommandLineModule", "Test Threshold");
  prepared->SetModuleDescription("Test Threshold");
  this->scene()->AddNode(prepared);
  prepared->SetParameterAsString("threshold", "42.25");
  prepared->SetParameterAsString("noComments", "true");
  // Values the widgets can only show rounded or clamped.
  prepared->SetParameterAsString("sliceDelay", "0.123456");
  prepared->SetParameterAsString("upper", "99999");
  // The time is taken after the last value is set, so any later write to the node raises it and is
  // caught by the comparisons below.
  const vtkMTimeType before = prepared->GetMTime();

  auto* found = panel->findChild<qKivoNodeComboBox*>("KivoCommandLineModuleNodeSelector");
  QVERIFY(found);
  found->setCurrentNode(prepared);
  QCOMPARE(panel->currentCommandLineModuleNode(), prepared.GetPointer());
  QCOMPARE(child<ctkDoubleSpinBox>(panel, "threshold")->value(), 42.25);
  QVERIFY(child<QCheckBox>(panel, "noComments")->isChecked());
  // The spin box shows two decimals, so 0.123456 appears as 0.12. The slider ends at 32767, so
  // 99999 appears as that. Were these shown values written back, merely selecting the node would
  // change the run that was prepared.
  QCOMPARE(child<ctkDoubleSpinBox>(panel, "sliceDelay")->value(), 0.12);
  QCOMPARE(child<ctkSliderWidget>(panel, "upper")->value(), 32767.0);
  // Showing the node wrote nothing into it.
  QCOMPARE(prepared->GetMTime(), before);
  QCOMPARE(prepared->GetParameterAsString("sliceDelay"), std::string("0.123456"));
  QCOMPARE(prepared->GetParameterAsString("upper"), std::string("99999"));
  // Handling the waiting events gives a delayed write-back the chance to happen, so that the
  // second time check would catch it too.
  QCoreApplication::processEvents();
  QCOMPARE(prepared->GetMTime(), before);
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::slotsWithoutParameterSet()
{
  auto module = makeThresholdModule();
  qOrvexCLIModuleWidget* panel = panelOf(module.get());
  QVERIFY(!panel->currentCommandLineModuleNode());
  // One announcement covers one message, so it is repeated before the second apply. An expected
  // message that does not come fails the case.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("apply.* failed: no parameter set"));
  panel->apply();
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("apply.* failed: no parameter set"));
  panel->apply(true);
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("run.* failed: no parameter set"));
  panel->run(nullptr, true);
  // Cancelling with no current node, or with null passed outright, must simply return, and so must
  // the reset and the auto-run setters after it. The last check shows that none of them made a
  // parameter set, unlike an edit of a parameter widget.
  panel->cancel();
  panel->cancel(nullptr);
  panel->reset();
  panel->setAutoRun(true);
  panel->setAutoRunWhenParameterChanged(true);
  panel->setAutoRunWhenInputModified(true);
  panel->setAutoRunOnOtherInputEvents(true);
  panel->setAutoRunCancelsRunningProcess(true);
  QVERIFY(parameterSets(this->scene()).empty());

  // A panel that was never set up has no form: its slots do nothing either.
  qOrvexCLIModuleWidget bare;
  // Entering makes a parameter set in a panel that was set up, but here there is no form or scene
  // to work with, so the current node must stay null.
  bare.enter();
  bare.setCurrentCommandLineModuleNode(nullptr);
  bare.reset();
  QVERIFY(!bare.currentCommandLineModuleNode());
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::deletedParameterSetShowsNone()
{
  auto module = makeThresholdModule();
  qOrvexCLIModuleWidget* panel = panelOf(module.get());
  panel->enter();
  vtkKivoCommandLineModuleNode* node = panel->currentCommandLineModuleNode();
  // The status is set by hand, without a run, only to put a text into the progress bar. Without it
  // the empty text checked after the removal would prove nothing.
  node->SetStatus(vtkKivoCommandLineModuleNode::Completed);
  QVERIFY(statusText(panel).startsWith("Completed"));

  // The node pointer is not used after this line, as the scene may have held the last reference.
  this->scene()->RemoveNode(node);
  QVERIFY(!panel->currentCommandLineModuleNode());
  const ButtonStates states = enabledButtons(panel);
  QVERIFY(!states.Apply && !states.Cancel && !states.Default && !states.AutoRun);
  QCOMPARE(statusText(panel), QString());
  QVERIFY(!child<qOrvexCLIProgressBar>(panel, "CLIProgressBar")->commandLineModuleNode());
  // The parameter widgets are disabled with the buttons, so nothing can be typed into a panel that
  // shows no node.
  QVERIFY(!child<QLineEdit>(panel, "text")->isEnabled());

  // Entering again makes a new one.
  panel->enter();
  QVERIFY(panel->currentCommandLineModuleNode());
  QVERIFY(enabledButtons(panel).Apply);
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::applyQueuesTheRun()
{
  auto module = makeThresholdModule();
  qOrvexCLIModuleWidget* panel = panelOf(module.get());
  panel->resize(420, 640);
  panel->show();
  // The window must be on screen before the mouse clicks and the picture at the end.
  QVERIFY(QTest::qWaitForWindowExposed(panel));
  panel->enter();
  vtkSmartPointer<vtkKivoScalarVolumeNode> input, output;
  addVolumes(this->scene(), input, output);
  child<qKivoNodeComboBox>(panel, "inputVolume")->setCurrentNode(input);
  child<qKivoNodeComboBox>(panel, "outputVolume")->setCurrentNode(output);
  child<ctkDoubleSpinBox>(panel, "threshold")->setValue(40);
  child<ctkDoubleSpinBox>(panel, "sliceDelay")->setValue(0.2);
  vtkKivoCommandLineModuleNode* node = panel->currentCommandLineModuleNode();
  // Choosing a node in a selector stores its ID in the parameter, not its name, which is "ramp"
  // here.
  QCOMPARE(node->GetParameterAsString("inputVolume"), std::string(input->GetID()));

  QTest::mouseClick(child<QPushButton>(panel, "ApplyPushButton"), Qt::LeftButton);
  // The click returned while the run is still queued or running.
  QVERIFY(node->IsBusy());
  // The run goes on in the processing thread, and the panel follows it only as events are handled.
  // The check is therefore repeated while the event loop turns, not made once.
  QTRY_VERIFY(child<QPushButton>(panel, "CancelPushButton")->isEnabled());
  // The opening bracket matters: a run that ended with errors must not pass as a completed one,
  // which the word "Completed" alone would let through.
  QTRY_VERIFY_WITH_TIMEOUT(statusText(panel).startsWith("Completed ("), 30000);
  QCOMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Completed));
  auto* progress = child<QProgressBar>(child<QWidget>(panel, "CLIProgressBar"), "ProgressBar");
  QCOMPARE(progress->value(), 100);
  QVERIFY(enabledButtons(panel).Apply);
  // Results are shown: 24 voxels of the ramp are at or above 40.
  QTRY_COMPARE(child<QLineEdit>(panel, "aboveCount")->text(), QString("24"));
  QVERIFY(output->GetImageData());
  // The picture goes into the current working directory under a fixed name, so a later run
  // replaces it.
  QVERIFY(panel->grab().save("qOrvexCLIModuleWidgetCompleted.png"));
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::applyAndWaitFromPython()
{
  auto module = makeThresholdModule();
  qOrvexCLIModuleWidget* panel = panelOf(module.get());
  panel->enter();
  vtkSmartPointer<vtkKivoScalarVolumeNode> input, output;
  addVolumes(this->scene(), input, output);
  child<qKivoNodeComboBox>(panel, "inputVolume")->setCurrentNode(input);
  child<qKivoNodeComboBox>(panel, "outputVolume")->setCurrentNode(output);
  // The ramp runs from 0 to 63, so the voxels from 10 to 63 are at or above this value, which
  // gives the 54 expected below.
  child<ctkDoubleSpinBox>(panel, "threshold")->setValue(10);
  child<QLineEdit>(panel, "text")->setText("from Python");
  vtkKivoCommandLineModuleNode* node = panel->currentCommandLineModuleNode();

  // main() turns off the application's own Python, so this case starts a manager of its own just
  // to call the panel.
  ctkAbstractPythonManager python;
  QVERIFY(python.initialize());
  // The script sees the panel under this name in its main module, and the call below reaches the
  // same slot as panel->apply(true) does in C++.
  python.addObjectToPythonMain("panel", panel);
  python.executeString("panel.apply(True)");
  // A Python error does not stop the C++ code by itself. It has to be asked for, or a failed call
  // would only show up as a wrong status afterwards.
  QVERIFY(!python.pythonErrorOccured());
  // Back from the call: the run is over and its results are in the scene.
  QCOMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Completed));
  QCOMPARE(node->GetParameterAsString("aboveCount"), std::string("54"));
  QCOMPARE(node->GetParameterAsString("echoedText"), std::string("from Python"));
  vtkImageData* image = output->GetImageData();
  QVERIFY(image);
  QCOMPARE(image->GetNumberOfPoints(), vtkIdType(64));
  // The last voxel holds 63, which is above the threshold of 10, and becomes 1. The first holds 0
  // and becomes 0. Checking both ends shows that the output was really computed and not just
  // filled with one value.
  QCOMPARE(image->GetScalarComponentAsDouble(3, 3, 3, 0), 1.0);
  QCOMPARE(image->GetScalarComponentAsDouble(0, 0, 0, 0), 0.0);
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::cancelWhileRunning()
{
  auto module = makeThresholdModule();
  qOrvexCLIModuleWidget* panel = panelOf(module.get());
  panel->show();
  QVERIFY(QTest::qWaitForWindowExposed(panel));
  panel->enter();
  vtkSmartPointer<vtkKivoScalarVolumeNode> input, output;
  addVolumes(this->scene(), input, output);
  child<qKivoNodeComboBox>(panel, "inputVolume")->setCurrentNode(input);
  child<qKivoNodeComboBox>(panel, "outputVolume")->setCurrentNode(output);
  child<ctkDoubleSpinBox>(panel, "sliceDelay")->setValue(5);
  vtkKivoCommandLineModuleNode* node = panel->currentCommandLineModuleNode();

  QTest::mouseClick(child<QPushButton>(panel, "ApplyPushButton"), Qt::LeftButton);
  // The case waits for the running state and not just for a busy node, because a run that is still
  // scheduled would be cancelled before it began, and that is not what is tested here.
  QTRY_COMPARE_WITH_TIMEOUT(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Running), 30000);
  auto* cancel = child<QPushButton>(panel, "CancelPushButton");
  // The button follows the node's status through events and may still be disabled just after the
  // status changed. A click on a disabled button would do nothing.
  QTRY_VERIFY(cancel->isEnabled());
  QTest::mouseClick(cancel, Qt::LeftButton);
  // The node can pass through the cancelling state first, where Apply stays disabled. Only the
  // final state is awaited, and the text and the button are then given time to follow it.
  QTRY_COMPARE_WITH_TIMEOUT(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Cancelled), 30000);
  QTRY_VERIFY(statusText(panel).startsWith("Cancelled"));
  QTRY_VERIFY(enabledButtons(panel).Apply);
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetTest::pictures()
{
  auto threshold = makeThresholdModule();
  // The shared object module gets no entry point. Its panel is built from the description alone,
  // which is all that a picture needs.
  auto invert = makeModule("TestInvert", readFile(TESTINVERT_XML), "SharedObjectModule", QString());
  // The list holds bare pointers, while the two owners above keep both modules alive until the
  // case ends.
  for (qOrvexCLIModule* module : { threshold.get(), invert.get() })
  {
    qOrvexCLIModuleWidget* panel = panelOf(module);
    QVERIFY(panel);
    panel->resize(420, 720);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    panel->enter();
    QVERIFY(panel->currentCommandLineModuleNode());
    // Layout and paint events still waiting are handled first, so the picture shows the panel as
    // it looks after entering.
    QCoreApplication::processEvents();
    // The module's name is part of the file name, so the two pictures do not overwrite each other.
    QVERIFY(panel->grab().save(QString("qOrvexCLIModuleWidget%1.png").arg(module->name())));
  }
}

//----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // Declared before the application, the directory is destroyed after it, so it is still there
  // while the application shuts down.
  QTemporaryDir home;
  // The variable is set before the application is constructed, so that its start-up already sees
  // the temporary directory and not a user's own one.
  qputenv("ORVEX_HOME", home.path().toUtf8());
  // The attribute is set through a static call and has to come before the constructor, which is
  // when it can still take effect.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexCoreApplication application(argc, argv);
  // The test object is made after the application and so destroyed before it. Its cases fetch the
  // application and its scene through the static accessor.
  qOrvexCLIModuleWidgetTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexCLIModuleWidgetTest.moc"
