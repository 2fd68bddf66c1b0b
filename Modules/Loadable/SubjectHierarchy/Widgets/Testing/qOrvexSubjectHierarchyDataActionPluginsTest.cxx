// The core plug-ins that act on loaded data: folders made from the directories of the loaded
// files, export of a branch through the generic node export dialog, and the two-step volume
// registration. Volumes are real NRRD files in a temporary folder loaded through the IO manager;
// a "Volumes" plug-in stands in for the volumes' own, and two modules of this test stand in for
// the registration modules.

#include "qOrvexSubjectHierarchyExportPlugin.h"
#include "qOrvexSubjectHierarchyParseLocalDataPlugin.h"
#include "qOrvexSubjectHierarchyPluginLogic.h"
#include "qOrvexSubjectHierarchyRegisterPlugin.h"
#include "qOrvexSubjectHierarchyTesting.h"

#include "qOrvexAbstractModuleWidget.h"
#include "qOrvexExportNodeDialog.h"
#include "qOrvexExportNodeDialog_p.h"
#include "qOrvexIOManager.h"
#include "qOrvexLoadableModule.h"
#include "qOrvexNodeWriter.h"
#include "qOrvexVolumesReader.h"

#include "qKivoNodeComboBox.h"

#include "ctkPathLineEdit.h"

#include "ModuleDescription.h"

#include "vtkKivoBSplineTransformNode.h"
#include "vtkKivoCommandLineModuleNode.h"
#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoStorageNode.h"
#include "vtkKivoSubjectHierarchyConstants.h"

#include <vtkCollection.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
qOrvexSubjectHierarchyPluginHandler* handler()
{
  return qOrvexSubjectHierarchyPluginHandler::instance();
}

/// Texts of the plug-in's visible actions after the menu check for the item (the scene item's
/// menu for the scene item), with the item current as in a tree.
QStringList offered(qOrvexSubjectHierarchyAbstractPlugin* plugin, vtkIdType itemID,
                    bool sceneMenu = false)
{
  handler()->setCurrentItem(itemID);
  // Clears what an earlier call left visible, so the texts reflect this item alone.
  plugin->hideAllContextMenuActions();
  plugin->showContextMenuActionsForItem(itemID);
  QStringList texts;
  const QList<QAction*> actions =
    sceneMenu ? plugin->sceneContextMenuActions() : plugin->itemContextMenuActions();
  for (QAction* action : actions)
  {
    if (action->isVisible())
    {
      texts << action->text();
    }
  }
  return texts;
}

// Searches depth first, entering an action's sub-menu before going on to the next action.
// Visibility is not looked at, so hidden actions are found too; null means that no action has the
// text.
QAction* actionNamed(const QList<QAction*>& actions, const QString& text)
{
  for (QAction* action : actions)
  {
    if (action->text() == text)
    {
      return action;
    }
    if (action->menu())
    {
      if (QAction* inner = actionNamed(action->menu()->actions(), text))
      {
        return inner;
      }
    }
  }
  return nullptr;
}

/// The export dialog as a recorder: each run's properties, accepted.
class RecordingExportDialog : public qOrvexFileDialog
{
public:
  // The same type as the generic node export dialog, so an export started by the plug-in ends up
  // in this recorder.
  qOrvexIO::IOFileType fileType() const override { return "GenericNodeExport"; }
  QString description() const override { return "Records exports"; }
  qOrvexFileDialog::IOAction action() const override { return qOrvexFileDialog::Write; }
  // Opens no window. Returning true reports an accepted dialog to the caller.
  bool exec(const qOrvexIO::IOProperties& properties) override
  {
    Runs << properties;
    return true;
  }
  // Static because the dialog object is handed to the IO manager; tests read the runs without
  // keeping a pointer to it, and init() empties the list.
  static QList<qOrvexIO::IOProperties> Runs;
};
QList<qOrvexIO::IOProperties> RecordingExportDialog::Runs;

/// The real export dialog's window, answered without a human: the output folder is chosen and
/// Export pressed; message boxes take their first button.
class AnsweredExportWindow : public qOrvexExportNodeDialogPrivate
{
public:
  int runModal() override
  {
    // Starts from Rejected, so a run in which the export does not go through cannot report the
    // result of an earlier one.
    this->setResult(QDialog::Rejected);
    this->show();
    this->DirectoryPathLineEdit->setCurrentPath(OutputFolder);
    // click() runs the connected slots before it returns, so the outcome of the export is known on
    // the next line.
    this->ButtonBox->button(QDialogButtonBox::Save)->click();
    // The window is still open if the export did not accept it; rejecting closes it so that the
    // test can go on.
    if (this->isVisible())
    {
      this->reject();
    }
    return this->result();
  }
  QAbstractButton* execMessageBox(QMessageBox& messageBox) override
  {
    Messages << messageBox.text();
    // Gives null if the box has no buttons. The recorded text lets a test find out that a question
    // or error came up.
    return messageBox.buttons().value(0);
  }
  // Must be set before the export is triggered, since runModal reads it when the window opens.
  static QString OutputFolder;
  static QStringList Messages;
};
QString AnsweredExportWindow::OutputFolder;
QStringList AnsweredExportWindow::Messages;

// The real dialog with just its window exchanged: the modal run and the message boxes are
// answered, and the rest of the export is the product's own code.
class AnsweredExportDialog : public qOrvexExportNodeDialog
{
public:
  AnsweredExportDialog()
    : qOrvexExportNodeDialog(new AnsweredExportWindow, nullptr)
  {
  }
};

/// Panel of the image registration module's stand-in: the run selector, one level down.
class RegistrationPanel : public qOrvexAbstractModuleWidget
{
protected:
  void setup() override
  {
    auto* layout = new QVBoxLayout(this);
    // This box puts the selector below the panel's direct children, so looking it up by name has
    // to search deeper levels as well.
    auto* box = new QWidget(this);
    layout->addWidget(box);
    auto* boxLayout = new QVBoxLayout(box);
    auto* runSelector = new qKivoNodeComboBox(box);
    // The name by which registerImageBased finds the selector in the panel.
    runSelector->setObjectName("KivoCommandLineModuleNodeSelector");
    runSelector->setNodeTypes({ "vtkKivoCommandLineModuleNode" });
    // Lists runs that are hidden from editors too.
    runSelector->setShowHidden(true);
    runSelector->setKivoScene(qOrvexCoreApplication::application()->kivoScene());
    boxLayout->addWidget(runSelector);
    this->qOrvexAbstractModuleWidget::setup();
  }
};

/// Panel of the landmark registration stand-in: once its module is made current it opens, over
/// the main window, the volume selection with one selector per tool tip of SelectorToolTips and
/// the apply button, which records the selectors' nodes.
class LandmarkPanel : public qOrvexAbstractModuleWidget
{
public:
  void openVolumeSelection()
  {
    // A child of the main window, so that cleanup() can find and delete a dialog that a test left
    // open.
    auto* dialog = new QDialog(qOrvexApplication::application()->mainWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName("LandmarkRegistrationVolumeSelect");
    auto* layout = new QVBoxLayout(dialog);
    // Kept in the order of SelectorToolTips, so that entry i of Applied belongs to tool tip i.
    QList<qKivoNodeComboBox*> selectors;
    for (const QString& toolTip : SelectorToolTips)
    {
      auto* selector = new qKivoNodeComboBox(dialog);
      selector->setNodeTypes({ "vtkKivoVolumeNode" });
      // Together with the empty node ID two lines down, this lets a selector start without a
      // volume, so one that nobody sets does not pick up a loaded volume by itself.
      selector->setNoneEnabled(true);
      selector->setKivoScene(qOrvexCoreApplication::application()->kivoScene());
      selector->setCurrentNodeID(QString());
      selector->setToolTip(toolTip);
      layout->addWidget(selector);
      selectors << selector;
    }
    auto* apply = new QPushButton("Apply", dialog);
    apply->setObjectName("VolumeDialogApply");
    layout->addWidget(apply);
    // The list of selectors is copied into the lambda because the local one is gone when Apply is
    // pressed. The dialog is also the context object, so the connection ends with it.
    QObject::connect(apply, &QPushButton::clicked, dialog,
                     [dialog, selectors]
                     {
                       Applied.clear();
                       for (qKivoNodeComboBox* selector : selectors)
                       {
                         Applied << selector->currentNodeID();
                       }
                       dialog->accept();
                     });
    // Shown without blocking; whoever needs the answer has to fill the selectors and press Apply.
    dialog->show();
  }
  static QStringList SelectorToolTips;
  /// The node IDs of the selectors when Apply was pressed; empty until then.
  static QStringList Applied;
};
QStringList LandmarkPanel::SelectorToolTips;
QStringList LandmarkPanel::Applied;

/// A compiled module of this test with the panel its maker gives.
class TestingModule : public qOrvexLoadableModule
{
public:
  explicit TestingModule(std::function<qOrvexAbstractModuleWidget*()> makePanel)
    : MakePanel(std::move(makePanel))
  {
  }
  QString title() const override { return this->name(); }

protected:
  void setup() override
  {
    this->qOrvexLoadableModule::setup();
    // A module opens what it needs once it is current; the landmark panel its volume selection
    QObject::connect(this->action(), &QAction::triggered, this,
                     [this]
                     {
                       if (auto* panel = dynamic_cast<LandmarkPanel*>(this->widgetRepresentation()))
                       {
                         // The dialog opens when the event loop next runs, not while the module is
                         // being selected, so the caller must let events run before looking for
                         // it. With the panel as context, the call is dropped if the panel is gone
                         // by then.
                         QTimer::singleShot(0, panel, &LandmarkPanel::openVolumeSelection);
                       }
                     });
  }
  qOrvexAbstractModuleRepresentation* createWidgetRepresentation() override
  {
    return this->MakePanel();
  }
  vtkKivoAbstractLogic* createLogic() override { return nullptr; }

private:
  std::function<qOrvexAbstractModuleWidget*()> MakePanel;
};

// Hands a panel maker to the module it creates, so one item class serves both modules.
class TestingModuleItem : public ctkAbstractFactoryItem<qOrvexAbstractCoreModule>
{
public:
  explicit TestingModuleItem(std::function<qOrvexAbstractModuleWidget*()> makePanel)
    : MakePanel(std::move(makePanel))
  {
  }
  // The module's code is part of this program, so there is no library to load.
  bool load() override { return true; }
  qOrvexAbstractCoreModule* instanciator() override { return new TestingModule(this->MakePanel); }

private:
  std::function<qOrvexAbstractModuleWidget*()> MakePanel;
};

/// Makes the two registration modules.
class TestingModuleFactory : public ctkAbstractFactory<qOrvexAbstractCoreModule>
{
public:
  void registerItems() override
  {
    // The checks make a repeated call harmless: a name that already has an item is not registered
    // twice.
    if (!this->item(RegistrationModule()))
    {
      this->registerItem(RegistrationModule(), QSharedPointer<ItemType>(new TestingModuleItem(
                                                 [] { return new RegistrationPanel; })));
    }
    if (!this->item("LandmarkRegistration"))
    {
      this->registerItem("LandmarkRegistration", QSharedPointer<ItemType>(new TestingModuleItem(
                                                   [] { return new LandmarkPanel; })));
    }
  }
  static QString RegistrationModule()
  {
    return qOrvexSubjectHierarchyRegisterPlugin::imageRegistrationModuleName();
  }
};

/// The image registration module's description as it registers it: the parameters the
/// registration actions fill.
ModuleDescription registrationDescription()
{
  ModuleDescription description;
  // The plug-in's own title; registerImageBased expects the run it creates to carry the same one.
  description.SetTitle(
    qOrvexSubjectHierarchyRegisterPlugin::imageRegistrationModuleTitle().toStdString());
  ModuleParameterGroup group;
  group.SetLabel("Parameters");
  for (const char* name : { "movingVolume", "fixedVolume", "linearTransform", "bsplineTransform" })
  {
    ModuleParameter parameter;
    parameter.SetName(name);
    // The tag follows from the name: "movingVolume" and "fixedVolume" end in "Volume" and become
    // images, the other two become transforms.
    parameter.SetTag(QString(name).endsWith("Volume") ? "image" : "transform");
    group.AddParameter(parameter);
  }
  for (const char* name : { "useRigid", "useBSpline" })
  {
    ModuleParameter parameter;
    parameter.SetName(name);
    parameter.SetTag("boolean");
    // Both switches start as "false", so registerImageBased can tell the one that was turned on
    // from the one left alone.
    parameter.SetDefault("false");
    group.AddParameter(parameter);
  }
  description.AddParameterGroup(group);
  return description;
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyDataActionPluginsTest : public QObject
{
  Q_OBJECT

  vtkKivoScene* Scene = nullptr;
  vtkKivoSubjectHierarchyNode* Hierarchy = nullptr;
  // Lives as long as the test object, because the reader registered once in initTestCase() works
  // with it throughout.
  vtkNew<vtkOrvexVolumesLogic> VolumesLogic;
  QScopedPointer<qOrvexSubjectHierarchyPluginLogic> Logic;
  // Renewed by init(), so files and directories of one test cannot show up in the paths of
  // another.
  QScopedPointer<QTemporaryDir> Files;
  // Stays open for the whole run; the landmark panel's dialog is placed over the application's
  // main window.
  QMainWindow MainWindow;

  qOrvexIOManager* ioManager() const { return qOrvexApplication::application()->ioManager(); }
  qOrvexModuleFactoryManager* moduleFactoryManager() const
  {
    return qOrvexCoreApplication::application()->moduleManager()->factoryManager();
  }
  vtkIdType sceneItem() const { return this->Hierarchy->GetSceneItemID(); }
  qOrvexSubjectHierarchyAbstractPlugin* plugin(const char* name) const
  {
    return handler()->pluginByName(name);
  }

  /// Writes an NRRD file at the path under the temporary folder and loads it through the IO
  /// manager; returns the volume's item (0 when it got none).
  vtkIdType loadVolume(const QString& relativePath)
  {
    const QString path = this->Files->filePath(relativePath);
    // Creates the directories in between: "study/patientA/ct.nrrd" needs study/patientA before the
    // file can be written.
    QDir().mkpath(QFileInfo(path).path());
    if (qOrvexTestingWriteNrrd(path).isEmpty())
    {
      return 0;
    }
    vtkNew<vtkCollection> loaded;
    // Loads without showing the volume. The file has to give exactly one node, as the item
    // returned is that of the first one.
    if (!this->ioManager()->loadNodes("VolumeFile", { { "fileName", path }, { "show", false } },
                                      loaded) ||
        loaded->GetNumberOfItems() != 1)
    {
      return 0;
    }
    return this->Hierarchy->GetItemByDataNode(
      vtkKivoNode::SafeDownCast(loaded->GetItemAsObject(0)));
  }
  /// A model read from a VTK file, its item under the parent; models get items from a "Models"
  /// plug-in registered on the first call.
  vtkIdType loadModel(const char* name, vtkIdType parent)
  {
    const QList<qOrvexSubjectHierarchyAbstractPlugin*> plugins = handler()->registeredPlugins();
    // Registers the plug-in once per handler. init() restarts the handler, so the list has to be
    // looked at again rather than remembered.
    if (std::none_of(plugins.cbegin(), plugins.cend(),
                     [](qOrvexSubjectHierarchyAbstractPlugin* plugin)
                     { return plugin->name() == "Models"; }))
    {
      handler()->registerPlugin(
        new qOrvexSubjectHierarchyTestingPlugin("Models", { { "vtkKivoModelNode", 0.7 } }));
    }
    vtkKivoModelNode* model = qOrvexTestingLoadModel(
      this->Scene, qOrvexTestingWriteModel(this->Files->filePath(QString(name) + ".vtk")), name);
    const vtkIdType itemID = this->Hierarchy->GetItemByDataNode(model);
    this->Hierarchy->SetItemParent(itemID, parent);
    return itemID;
  }
  vtkIdType addFolder(const char* name, vtkIdType parent = 0)
  {
    return this->Hierarchy->CreateFolderItem(parent ? parent : this->sceneItem(), name);
  }
  // For items with a data node; a plain folder has none to take an ID from.
  QString nodeID(vtkIdType itemID) const
  {
    return QString::fromUtf8(this->Hierarchy->GetItemDataNode(itemID)->GetID());
  }
  /// Every item below the scene item as the names of its ancestors and its own, joined by "/",
  /// sorted.
  QStringList tree() const
  {
    std::vector<vtkIdType> items;
    this->Hierarchy->GetItemChildren(this->sceneItem(), items, true);
    QStringList paths;
    for (vtkIdType itemID : items)
    {
      QStringList names;
      // Climbs from the item to the scene item and puts each name in front, so a volume "ct" in
      // the folder "patientA" gives "patientA/ct". The scene item's own name is left out.
      for (vtkIdType id = itemID; id != this->sceneItem(); id = this->Hierarchy->GetItemParent(id))
      {
        names.prepend(QString::fromStdString(this->Hierarchy->GetItemName(id)));
      }
      paths << names.join('/');
    }
    // Makes the result independent of the order in the hierarchy. Sorting is case-sensitive, so
    // upper case comes first: "Kept" before "extra", "Data" before "data".
    paths.sort();
    return paths;
  }
  /// Starts a registration from A and makes B current; the method's action.
  QAction* pendingRegistration(vtkIdType a, vtkIdType b, const QString& method)
  {
    qOrvexSubjectHierarchyAbstractPlugin* registerPlugin = this->plugin("Register");
    // Called for its side effects: it makes A current and updates the actions, so that the trigger
    // below starts from A.
    offered(registerPlugin, a);
    actionNamed(registerPlugin->itemContextMenuActions(), "Register this...")->trigger();
    handler()->setCurrentItem(b);
    // The action is returned untriggered, so that a test can announce expected messages first. It
    // sits in the sub-menu of methods, which actionNamed searches as well.
    return actionNamed(registerPlugin->itemContextMenuActions(), method);
  }
  // Counts derived classes too: registerImageBased finds a linear or B-spline transform when it
  // counts vtkKivoTransformNode.
  int nodeCount(const char* className) const
  {
    return this->Scene->GetNumberOfNodesByClass(className);
  }

private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();

  void corePluginsRegistered();

  void parseOffered();
  void parseLoadedDirectories_data();
  void parseLoadedDirectories();
  void parseLeavesOtherItemsAlone();
  void parseWithoutFolderPlugin_data();
  void parseWithoutFolderPlugin();

  void exportOffered();
  void exportFolderBranch();
  void exportLoneVolume();
  void exportFromScene();
  void exportWithSeveralItemsSelected();
  void exportWritesFilesThroughDialog();

  void registerOfferedForVolumesOnly();
  void registerInTwoSteps();
  void registerImageBased_data();
  void registerImageBased();
  void registerWithoutModule();
  void registerLandmarks_data();
  void registerLandmarks();
  void registerWithSeveralItemsSelected();
  void registerWithoutVolumesPlugin();
};

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::initTestCase()
{
  // Runs once. Readers, writers and modules belong to the application's managers, which live on
  // between tests; init() renews just the handler, the scene's content and the files.
  this->Scene = qOrvexCoreApplication::application()->kivoScene();
  // Readers and writers as the data modules register them
  this->VolumesLogic->SetKivoApplicationLogic(
    qOrvexCoreApplication::application()->applicationLogic());
  this->VolumesLogic->SetKivoScene(this->Scene);
  this->ioManager()->registerIO(new qOrvexVolumesReader(this->VolumesLogic));
  this->ioManager()->registerIO(
    new qOrvexNodeWriter("Volumes", "VolumeFile", { "vtkKivoVolumeNode" }, true));
  this->ioManager()->registerIO(
    new qOrvexNodeWriter("Models", "ModelFile", { "vtkKivoModelNode" }, false));
  // The registration modules and the description of the image registration
  vtkKivoCommandLineModuleNode::RegisterModuleDescription(registrationDescription());
  // The factory has to be known before registerModules is called, as its two modules are
  // registered then.
  this->moduleFactoryManager()->registerFactory(new TestingModuleFactory);
  this->moduleFactoryManager()->registerModules();
  this->MainWindow.resize(400, 300);
  this->MainWindow.show();
  QVERIFY(QTest::qWaitForWindowExposed(&this->MainWindow));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::init()
{
  this->Files.reset(new QTemporaryDir);
  QVERIFY(this->Files->isValid());
  this->Hierarchy = qOrvexTestingRestartHandler(this->Scene);
  QVERIFY(this->Hierarchy);
  // The owner of scalar volumes, standing in for the volumes' own plug-in
  handler()->registerPlugin(
    new qOrvexSubjectHierarchyTestingPlugin("Volumes", { { "vtkKivoScalarVolumeNode", 0.7 } }));
  // Created after the handler was restarted and the volume owner registered, and given the scene
  // last, so the plug-ins are ready when nodes arrive.
  this->Logic.reset(new qOrvexSubjectHierarchyPluginLogic);
  handler()->setPluginLogic(this->Logic.data());
  this->Logic->setKivoScene(this->Scene);
  for (const QString& name :
       { TestingModuleFactory::RegistrationModule(), QString("LandmarkRegistration") })
  {
    // Instantiating is needed once, but loading is repeated for each test because
    // registerWithoutModule unloads the image registration module.
    if (!this->moduleFactoryManager()->isInstantiated(name))
    {
      this->moduleFactoryManager()->instantiateModule(name);
    }
    QVERIFY(this->moduleFactoryManager()->loadModule(name));
  }
  RecordingExportDialog::Runs.clear();
  // Registered for each test because exportWritesFilesThroughDialog puts another dialog in the
  // recorder's place.
  this->ioManager()->registerDialog(new RecordingExportDialog);
  LandmarkPanel::Applied.clear();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::cleanup()
{
  // A test that stops early can leave the volume selection open. findChildren returns a list of
  // its own, so deleting inside the loop does not disturb it.
  for (QDialog* dialog : this->MainWindow.findChildren<QDialog*>())
  {
    delete dialog;
  }
  this->Logic.reset();
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  this->Scene->Clear(0);
  // The folder goes last, so the files outlive the nodes that name them.
  this->Files.reset();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::corePluginsRegistered()
{
  QStringList names;
  for (qOrvexSubjectHierarchyAbstractPlugin* registered : handler()->registeredPlugins())
  {
    names << registered->name();
  }
  // In the tie order of elections, among the others
  QVERIFY(names.indexOf("Folder") < names.indexOf("ParseLocalData"));
  QVERIFY(names.indexOf("ParseLocalData") < names.indexOf("CloneNode"));
  QVERIFY(names.indexOf("CloneNode") < names.indexOf("Register"));
  QVERIFY(names.indexOf("Register") < names.indexOf("Opacity"));
  QVERIFY(names.indexOf("Visibility") < names.indexOf("Export"));
  QVERIFY(names.indexOf("Export") < names.indexOf("ExpandToDepth"));
  QVERIFY(
    qobject_cast<qOrvexSubjectHierarchyParseLocalDataPlugin*>(this->plugin("ParseLocalData")));
  // The name alone would also fit a testing plug-in, so the casts check that the real classes are
  // registered.
  QVERIFY(qobject_cast<qOrvexSubjectHierarchyRegisterPlugin*>(this->plugin("Register")));
  QVERIFY(qobject_cast<qOrvexSubjectHierarchyExportPlugin*>(this->plugin("Export")));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::parseOffered()
{
  const QString action = "Create hierarchy from loaded directory structure";
  qOrvexSubjectHierarchyAbstractPlugin* parse = this->plugin("ParseLocalData");
  // The plug-in works on the scene as a whole and has nothing to offer for a single item.
  QVERIFY(parse->itemContextMenuActions().isEmpty());
  QCOMPARE(offered(parse, this->sceneItem(), true), QStringList());

  // A stored model that no plug-in would add does not count
  QVERIFY(qOrvexTestingLoadModel(this->Scene,
                                 qOrvexTestingWriteModel(this->Files->filePath("Sphere.vtk"))));
  QCOMPARE(offered(parse, this->sceneItem(), true), QStringList());
  // Registering an owner for models is the one change between the two checks, and it makes the
  // same loaded model count.
  handler()->registerPlugin(
    new qOrvexSubjectHierarchyTestingPlugin("Models", { { "vtkKivoModelNode", 0.7 } }));
  QCOMPARE(offered(parse, this->sceneItem(), true), QStringList(action));

  const vtkIdType volume = this->loadVolume("study/ct.nrrd");
  QVERIFY(volume);
  // Asked for a volume, the action stays hidden even though there are loaded files to work on.
  QCOMPARE(offered(parse, volume, true), QStringList());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::parseLoadedDirectories_data()
{
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QStringList>("existingFolders");
  QTest::addColumn<QStringList>("expectedTree");
  QTest::addColumn<QStringList>("expanded");

  // The directories shared by the files, down to "study", are dropped and the rest become folders.
  // The file itself makes no folder: its volume is placed in the last one.
  QTest::newRow("two patients") << QStringList{ "study/patientA/ct.nrrd", "study/patientB/mr.nrrd" }
                                << QStringList()
                                << QStringList{ "patientA", "patientA/ct", "patientB",
                                                "patientB/mr" }
                                << QStringList{ "patientA", "patientB" };
  // Here the whole directory path is shared, so nothing is left to make folders from and both
  // volumes stay at the top.
  QTest::newRow("two files in one folder")
    << QStringList{ "study/x/a.nrrd", "study/x/b.nrrd" } << QStringList() << QStringList{ "a", "b" }
    << QStringList();
  // With a single file there is nothing to tell shared directories from its own, so no folder is
  // made and the test expects a warning.
  QTest::newRow("one file") << QStringList{ "study/patientA/ct.nrrd" } << QStringList()
                            << QStringList{ "ct" } << QStringList();
  // "Data" and "data" count as different, so they are the first parts that are kept. Expansion is
  // requested for each new folder, parent first, which is why "p" appears twice.
  QTest::newRow("first parts differ in letter case")
    << QStringList{ "Data/p/a.nrrd", "data/p/b.nrrd" } << QStringList()
    << QStringList{ "Data", "Data/p", "Data/p/a", "data", "data/p", "data/p/b" }
    << QStringList{ "Data", "p", "data", "p" };
  // A folder that already has the right name is used again and not doubled. Expansion is requested
  // for the new patientB but not for patientA, which was there before.
  QTest::newRow("existing folder")
    << QStringList{ "study/patientA/ct.nrrd", "study/patientB/mr.nrrd" }
    << QStringList{ "patientA" }
    << QStringList{ "patientA", "patientA/ct", "patientB", "patientB/mr" }
    << QStringList{ "patientB" };
}

void qOrvexSubjectHierarchyDataActionPluginsTest::parseLoadedDirectories()
{
  QFETCH(QStringList, files);
  QFETCH(QStringList, existingFolders);
  QFETCH(QStringList, expectedTree);
  QFETCH(QStringList, expanded);
  for (const QString& folder : existingFolders)
  {
    this->addFolder(qPrintable(folder));
  }
  for (const QString& file : files)
  {
    QVERIFY2(this->loadVolume(file), qPrintable(file));
  }
  qOrvexSubjectHierarchyAbstractPlugin* parse = this->plugin("ParseLocalData");
  // Set up before the trigger, so the order of the requests can be compared as well as the names.
  QSignalSpy expandRequests(parse, &qOrvexSubjectHierarchyAbstractPlugin::requestExpandItem);
  if (files.size() == 1)
  {
    // Announced for the one-file row alone, since an announced message that does not appear fails
    // the test.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(": Too shallow file path found!$"));
  }

  QCOMPARE(offered(parse, this->sceneItem(), true).size(), 1);
  parse->sceneContextMenuActions()[0]->trigger();

  QCOMPARE(this->tree(), expectedTree);
  QStringList expandedNames;
  for (const QList<QVariant>& request : expandRequests)
  {
    expandedNames << QString::fromStdString(
      this->Hierarchy->GetItemName(request[0].value<vtkIdType>()));
  }
  QCOMPARE(expandedNames, expanded);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::parseLeavesOtherItemsAlone()
{
  QVERIFY(this->loadVolume("study/patientA/ct.nrrd"));
  QVERIFY(this->loadVolume("study/patientB/mr.nrrd"));
  // This and the volumes after it each have a reason to be left alone. Their directories patientC,
  // patientD and patientE must not turn up as folders in the resulting tree.
  const vtkIdType nested = this->loadVolume("study/patientC/nested.nrrd");
  // Already placed in a folder by hand, so it must stay there.
  this->Hierarchy->SetItemParent(nested, this->addFolder("Kept"));
  const vtkIdType hidden = this->loadVolume("study/patientD/hidden.nrrd");
  // Hidden from editors after its item was made: the item exists but is not sorted into a folder.
  this->Hierarchy->GetItemDataNode(hidden)->SetHideFromEditors(1);
  const vtkIdType extra = this->loadVolume("study/patientE/extra.nrrd");
  vtkKivoStorageNode* storage =
    vtkKivoStorableNode::SafeDownCast(this->Hierarchy->GetItemDataNode(extra))->GetStorageNode();
  // A second file name makes the volume one stored in several files, and such a volume is not
  // moved either.
  storage->AddFileName(qPrintable(this->Files->filePath("study/patientE/extra2.nrrd")));
  // Has no file at all, so there is no directory to derive a folder from. It still has an item, as
  // the check below makes sure.
  vtkNew<vtkKivoScalarVolumeNode> unstored;
  unstored->SetName("unstored");
  this->Scene->AddNode(unstored);
  QVERIFY(this->Hierarchy->GetItemByDataNode(unstored));

  this->plugin("ParseLocalData")->sceneContextMenuActions()[0]->trigger();
  QCOMPARE(this->tree(), (QStringList{ "Kept", "Kept/nested", "extra", "hidden", "patientA",
                                       "patientA/ct", "patientB", "patientB/mr", "unstored" }));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::parseWithoutFolderPlugin_data()
{
  QTest::addColumn<bool>("folderNameTaken");
  QTest::newRow("no Folder plug-in") << false;
  QTest::newRow("Folder plug-in of another class") << true;
}

void qOrvexSubjectHierarchyDataActionPluginsTest::parseWithoutFolderPlugin()
{
  QFETCH(bool, folderNameTaken);
  // A handler without the core plug-ins: the items are made by the volumes' plug-in
  this->Logic.reset();
  this->Hierarchy = qOrvexTestingRestartHandler(this->Scene);
  qOrvexSubjectHierarchyAbstractPlugin* volumes =
    new qOrvexSubjectHierarchyTestingPlugin("Volumes", { { "vtkKivoScalarVolumeNode", 0.7 } });
  handler()->registerPlugin(volumes);
  if (folderNameTaken)
  {
    // The name is found this time, but the plug-in is not a folder plug-in, so it cannot be used
    // to make folders.
    handler()->registerPlugin(new qOrvexSubjectHierarchyTestingPlugin("Folder"));
  }
  for (const char* file : { "study/patientA/ct.nrrd", "study/patientB/mr.nrrd" })
  {
    // The returned item is ignored: with no logic attached, the items are added by hand in the
    // loop below.
    this->loadVolume(file);
  }
  std::vector<vtkKivoNode*> nodes;
  this->Scene->GetNodesByClass("vtkKivoScalarVolumeNode", nodes);
  for (vtkKivoNode* node : nodes)
  {
    volumes->addNodeToSubjectHierarchy(node, this->sceneItem());
  }
  QCOMPARE(this->tree(), (QStringList{ "ct", "mr" }));

  // A plug-in object of its own, not registered with the handler, as the core plug-ins are gone.
  // Its slot is called directly.
  qOrvexSubjectHierarchyParseLocalDataPlugin parse;
  // The handler warns when it does not know the name. In the other row the name is taken, so just
  // the plug-in's own error appears.
  if (!folderNameTaken)
  {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Plugin named 'Folder' cannot be found"));
  }
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(": Folder plugin is not registered"));
  parse.createHierarchyFromLoadedDirectoryStructure();
  // The action has to give up before it moves an item, so the tree is the same as before.
  QCOMPARE(this->tree(), (QStringList{ "ct", "mr" }));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::exportOffered()
{
  qOrvexSubjectHierarchyAbstractPlugin* exporter = this->plugin("Export");
  // The scene menu and the item menus share one action, which works on whichever item is current.
  QCOMPARE(exporter->sceneContextMenuActions(), exporter->itemContextMenuActions());
  QCOMPARE(exporter->itemContextMenuActions()[0]->property("section").toDouble(), 0.03);
  const vtkIdType emptyFolder = this->addFolder("Empty");
  const vtkIdType volume = this->loadVolume("CT.nrrd");
  const vtkIdType branchParent = this->loadModel("Parent", this->sceneItem());
  this->Hierarchy->SetItemAttribute(
    branchParent, vtkKivoSubjectHierarchyConstants::GetSubjectHierarchyVirtualBranchAttributeName(),
    "1");
  const vtkIdType virtualChild = this->Hierarchy->CreateHierarchyItem(branchParent, "Virtual", "");
  // Gives the virtual item something that could be exported, so it is refused for being in a
  // virtual branch and not for being empty.
  this->loadModel("Inside", virtualChild);

  const QStringList exportAction{ "Export to file..." };
  QCOMPARE(offered(exporter, this->sceneItem(), true), exportAction);
  QCOMPARE(offered(exporter, volume), exportAction);
  QCOMPARE(offered(exporter, branchParent), exportAction);
  // Nothing with data lies under this folder, so there is nothing to export.
  QCOMPARE(offered(exporter, emptyFolder), QStringList());
  QCOMPARE(offered(exporter, virtualChild), QStringList());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::exportFolderBranch()
{
  const vtkIdType folder = this->addFolder("F");
  const vtkIdType v1 = this->loadVolume("V1.nrrd");
  const vtkIdType v2 = this->loadVolume("V2.nrrd");
  const vtkIdType subFolder = this->addFolder("S", folder);
  this->Hierarchy->SetItemParent(v1, folder);
  this->Hierarchy->SetItemParent(v2, folder);
  this->Hierarchy->SetItemParent(subFolder, folder);
  // Completes the branch: F holds V1, V2 and the folder S, and S holds M.
  const vtkIdType model = this->loadModel("M", subFolder);

  handler()->setCurrentItem(folder);
  this->plugin("Export")->itemContextMenuActions()[0]->trigger();
  QCOMPARE(RecordingExportDialog::Runs.size(), 1);
  const qOrvexIO::IOProperties properties = RecordingExportDialog::Runs[0];
  // The folder itself has no data node that could be selected for export.
  QVERIFY(!properties.contains("selectedNodeID"));
  // The direct children with data, in hierarchy order. S is left out because it has no node, and M
  // because it lies one level deeper.
  QCOMPARE(properties["childIdsNonrecursive"].toStringList(),
           (QStringList{ this->nodeID(v1), this->nodeID(v2) }));
  // In the hierarchy's order of a branch
  QStringList recursive = properties["childIdsRecursive"].toStringList();
  recursive.sort();
  QStringList expected{ this->nodeID(v1), this->nodeID(v2), this->nodeID(model) };
  expected.sort();
  QCOMPARE(recursive, expected);
  const QVariantHash paths = properties["nodeIdToSubjectHierarchyPath"].toHash();
  // One entry for each exported node; the folders F and S have no data and get none.
  QCOMPARE(paths.size(), 3);
  QCOMPARE(paths[this->nodeID(v1)].toStringList(), QStringList{ "F" });
  QCOMPARE(paths[this->nodeID(v2)].toStringList(), QStringList{ "F" });
  // A path runs from the nearest parent outwards and ends with the exported item, so M in S in F
  // gives S, then F.
  QCOMPARE(paths[this->nodeID(model)].toStringList(), (QStringList{ "S", "F" }));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::exportLoneVolume()
{
  const vtkIdType volume = this->loadVolume("CT.nrrd");
  handler()->setCurrentItem(volume);
  this->plugin("Export")->itemContextMenuActions()[0]->trigger();
  QCOMPARE(RecordingExportDialog::Runs.size(), 1);
  const qOrvexIO::IOProperties properties = RecordingExportDialog::Runs[0];
  QCOMPARE(properties["selectedNodeID"].toString(), this->nodeID(volume));
  // A volume without children has no branch, so both lists are left out instead of being passed
  // empty.
  QVERIFY(!properties.contains("childIdsNonrecursive"));
  QVERIFY(!properties.contains("childIdsRecursive"));
  const QVariantHash paths = properties["nodeIdToSubjectHierarchyPath"].toHash();
  QCOMPARE(paths.keys(), QStringList{ this->nodeID(volume) });
  // The path names the folders above a node within the export. The volume is itself the exported
  // item, so there are none.
  QCOMPARE(paths[this->nodeID(volume)].toStringList(), QStringList());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::exportFromScene()
{
  const vtkIdType folder = this->addFolder("F");
  const vtkIdType volume = this->loadVolume("CT.nrrd");
  this->Hierarchy->SetItemParent(volume, folder);
  handler()->setCurrentItem(this->sceneItem());
  this->plugin("Export")->sceneContextMenuActions()[0]->trigger();
  QCOMPARE(RecordingExportDialog::Runs.size(), 1);
  const QVariantHash paths =
    RecordingExportDialog::Runs[0]["nodeIdToSubjectHierarchyPath"].toHash();
  // Exporting from the scene item takes the path one step further: after F comes the name of the
  // scene item itself.
  QCOMPARE(
    paths[this->nodeID(volume)].toStringList(),
    (QStringList{ "F", QString::fromStdString(this->Hierarchy->GetItemName(this->sceneItem())) }));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::exportWithSeveralItemsSelected()
{
  const vtkIdType ct = this->loadVolume("CT.nrrd");
  const vtkIdType mr = this->loadVolume("MR.nrrd");
  // With two items selected there is no single current item, so the action logs an error and does
  // not open a dialog.
  handler()->setCurrentItems({ ct, mr });
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression(": Invalid current subject hierarchy item!$"));
  this->plugin("Export")->itemContextMenuActions()[0]->trigger();
  QVERIFY(RecordingExportDialog::Runs.isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::exportWritesFilesThroughDialog()
{
  // Registered after the recorder from init() and for the same type, so this one handles the
  // export and files are really written.
  this->ioManager()->registerDialog(new AnsweredExportDialog);
  QTemporaryDir output;
  AnsweredExportWindow::OutputFolder = output.path();
  AnsweredExportWindow::Messages.clear();
  const vtkIdType folder = this->addFolder("F");
  const vtkIdType subFolder = this->addFolder("S", folder);
  this->Hierarchy->SetItemParent(this->loadVolume("V1.nrrd"), folder);
  this->Hierarchy->SetItemParent(this->loadVolume("V2.nrrd"), folder);
  this->loadModel("M", subFolder);

  handler()->setCurrentItem(folder);
  this->plugin("Export")->itemContextMenuActions()[0]->trigger();
  // A message box would mean that the export met a question or an error on the way, so none may
  // have appeared.
  QCOMPARE(AnsweredExportWindow::Messages, QStringList());
  QStringList written;
  QDirIterator files(output.path(), QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext())
  {
    // Paths relative to the output folder show the sub-folders made by the export and leave out
    // the temporary folder's changing name.
    written << QDir(output.path()).relativeFilePath(files.next());
  }
  written.sort();
  // The folders on disk follow the hierarchy: M lies in S within F and becomes F/S/M.vtk.
  QCOMPARE(written, (QStringList{ "F/S/M.vtk", "F/V1.nrrd", "F/V2.nrrd" }));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::registerOfferedForVolumesOnly()
{
  qOrvexSubjectHierarchyAbstractPlugin* registerPlugin = this->plugin("Register");
  const vtkIdType volume = this->loadVolume("CT.nrrd");
  const vtkIdType model = this->loadModel("Sphere", this->sceneItem());
  const vtkIdType folder = this->addFolder("F");
  // 0 stands for no item at all; nothing may be offered for it, and it must not cause an error.
  QCOMPARE(offered(registerPlugin, 0), QStringList());
  QCOMPARE(offered(registerPlugin, this->sceneItem()), QStringList());
  QCOMPARE(offered(registerPlugin, model), QStringList());
  QCOMPARE(offered(registerPlugin, folder), QStringList());
  QCOMPARE(offered(registerPlugin, volume), QStringList{ "Register this..." });
  // Nor while a registration is pending
  actionNamed(registerPlugin->itemContextMenuActions(), "Register this...")->trigger();
  // A pending registration changes what is offered for volumes but must not open the menu to other
  // kinds of item.
  QCOMPARE(offered(registerPlugin, model), QStringList());
  QCOMPARE(offered(registerPlugin, folder), QStringList());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::registerInTwoSteps()
{
  qOrvexSubjectHierarchyAbstractPlugin* registerPlugin = this->plugin("Register");
  const vtkIdType a = this->loadVolume("A.nrrd");
  const vtkIdType b = this->loadVolume("B.nrrd");
  QCOMPARE(offered(registerPlugin, a), QStringList{ "Register this..." });
  // The action object is kept and used again further down, where hiding and showing it in between
  // does not change which object it is.
  QAction* registerThis = actionNamed(registerPlugin->itemContextMenuActions(), "Register this...");
  QVERIFY(registerThis->toolTip().startsWith("Select volume as moving image for registration."));
  registerThis->trigger();

  const QString cancelText =
    "Cancel registration (or right-click another volume to start registration)";
  // What is offered now depends on the item: the volume that started the registration can cancel
  // it, and another volume can be registered with it.
  QCOMPARE(offered(registerPlugin, a), QStringList{ cancelText });
  QCOMPARE(offered(registerPlugin, b), QStringList{ "Register A to this using..." });
  // The text contains the name of the starting volume, so it can be looked up this way just while
  // A is pending.
  QMenu* methods =
    actionNamed(registerPlugin->itemContextMenuActions(), "Register A to this using...")->menu();
  QVERIFY(methods);
  QStringList methodTexts;
  for (QAction* method : methods->actions())
  {
    methodTexts << method->text();
  }
  QCOMPARE(methodTexts,
           (QStringList{ "Rigid image-based registration", "BSpline image-based registration",
                         "Interactive landmark registration" }));

  // Cancelled from A, B starts a registration of its own
  offered(registerPlugin, a);
  actionNamed(registerPlugin->itemContextMenuActions(), cancelText)->trigger();
  QCOMPARE(offered(registerPlugin, a), QStringList{ "Register this..." });
  // A is still current from the check before, so this starts a second registration from A.
  registerThis->trigger();
  QCOMPARE(offered(registerPlugin, b), QStringList{ "Register A to this using..." });
  offered(registerPlugin, b);
  // B is current here and its menu does not show this entry. actionNamed finds hidden actions too,
  // so cancelling can be tried from the other volume.
  actionNamed(registerPlugin->itemContextMenuActions(), cancelText)->trigger();
  handler()->setCurrentItem(b);
  registerThis->trigger();
  // The roles are exchanged: B started this time, so its name stands in the text offered for A.
  QCOMPARE(offered(registerPlugin, a), QStringList{ "Register B to this using..." });
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::registerImageBased_data()
{
  QTest::addColumn<QString>("method");
  QTest::addColumn<QString>("transformClass");
  QTest::addColumn<QString>("transformName");
  QTest::addColumn<QString>("transformParameter");
  QTest::addColumn<QString>("switchParameter");
  // In the expected names the first volume is the moving one and the second the fixed one:
  // starting from A and choosing the method on B gives "LinearTransform_A_To_B".
  QTest::newRow("rigid") << "Rigid image-based registration"
                         << "vtkKivoLinearTransformNode"
                         << "LinearTransform_A_To_B"
                         << "linearTransform"
                         << "useRigid";
  QTest::newRow("B-spline") << "BSpline image-based registration"
                            << "vtkKivoBSplineTransformNode"
                            << "BSplineTransform_A_To_B"
                            << "bsplineTransform"
                            << "useBSpline";
}

void qOrvexSubjectHierarchyDataActionPluginsTest::registerImageBased()
{
  QFETCH(QString, method);
  QFETCH(QString, transformClass);
  QFETCH(QString, transformName);
  QFETCH(QString, transformParameter);
  QFETCH(QString, switchParameter);
  const vtkIdType a = this->loadVolume("A.nrrd");
  const vtkIdType b = this->loadVolume("B.nrrd");
  // A starts the registration and becomes the moving volume; the method is chosen with B current,
  // which makes B the fixed one.
  this->pendingRegistration(a, b, method)->trigger();

  QCOMPARE(this->nodeCount("vtkKivoCommandLineModuleNode"), 1);
  auto* run = vtkKivoCommandLineModuleNode::SafeDownCast(
    this->Scene->GetFirstNodeByClass("vtkKivoCommandLineModuleNode"));
  const QString title = qOrvexSubjectHierarchyRegisterPlugin::imageRegistrationModuleTitle();
  QCOMPARE(QString(run->GetName()),
           qOrvexSubjectHierarchyRegisterPlugin::imageRegistrationToolkitWord() +
             "Registration_A_To_B");
  QCOMPARE(QString(run->GetAttribute("CommandLineModule")), title);
  QCOMPARE(QString(run->GetModuleTitle()), title);
  QCOMPARE(QString::fromStdString(run->GetParameterAsString("movingVolume")), this->nodeID(a));
  QCOMPARE(QString::fromStdString(run->GetParameterAsString("fixedVolume")), this->nodeID(b));
  QCOMPARE(QString::fromStdString(run->GetParameterAsString(switchParameter.toStdString())),
           QString("true"));
  // The other method's switch must still have its default from registrationDescription, so that
  // just one kind of registration is requested.
  const QString otherSwitch = switchParameter == "useRigid" ? "useBSpline" : "useRigid";
  QCOMPARE(QString::fromStdString(run->GetParameterAsString(otherSwitch.toStdString())),
           QString("false"));

  // Counting by the base class catches an extra transform of the other kind as well.
  QCOMPARE(this->nodeCount("vtkKivoTransformNode"), 1);
  vtkKivoNode* transform = this->Scene->GetFirstNodeByClass("vtkKivoTransformNode");
  QCOMPARE(QString(transform->GetClassName()), transformClass);
  QCOMPARE(QString(transform->GetName()), transformName);
  // The run refers to the transform by node ID, which connects the new node to the output
  // parameter of the chosen method.
  QCOMPARE(QString::fromStdString(run->GetParameterAsString(transformParameter.toStdString())),
           QString(transform->GetID()));

  // Switching to the module again returns its panel, cast here to a widget so that the selector
  // can be found inside it.
  auto* panel = dynamic_cast<QWidget*>(qOrvexSubjectHierarchyAbstractPlugin::switchToModule(
    TestingModuleFactory::RegistrationModule()));
  auto* runSelector = panel->findChild<qKivoNodeComboBox*>("KivoCommandLineModuleNodeSelector");
  // The prepared run must already be chosen in the module's selector, so that it is what the user
  // sees there.
  QCOMPARE(runSelector->currentNode(), static_cast<vtkKivoNode*>(run));
  panel->resize(300, 60);
  panel->grab().save(QDir::current().filePath("RegisterPreparedRun.png"));

  // Idle again
  QCOMPARE(offered(this->plugin("Register"), a), QStringList{ "Register this..." });
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::registerWithoutModule()
{
  // Removes the module that the action needs. init() loads it again for the next test.
  this->moduleFactoryManager()->unloadModule(TestingModuleFactory::RegistrationModule());
  const vtkIdType a = this->loadVolume("A.nrrd");
  const vtkIdType b = this->loadVolume("B.nrrd");
  QTest::ignoreMessage(
    QtCriticalMsg, QRegularExpression("Module with name '" +
                                      TestingModuleFactory::RegistrationModule() + "' not found"));
  this->pendingRegistration(a, b, "Rigid image-based registration")->trigger();
  // The missing module has to be noticed before nodes are made: neither a run nor a transform may
  // be left in the scene.
  QCOMPARE(this->nodeCount("vtkKivoCommandLineModuleNode"), 0);
  QCOMPARE(this->nodeCount("vtkKivoTransformNode"), 0);
  QCOMPARE(offered(this->plugin("Register"), a), QStringList{ "Register this..." });
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::registerLandmarks_data()
{
  // "selected" lists, in the order of the tool tips, the volume each selector should hold when
  // Apply is pressed.
  QTest::addColumn<QStringList>("toolTips");
  QTest::addColumn<QStringList>("selected");
  QTest::newRow("moving, then fixed")
    << QStringList{ "Moving volume", "Fixed volume" } << QStringList{ "A", "B" };
  // Selectors are told apart by the words in their tool tips, not by position, and letter case
  // does not matter: "FIXED" gets B and "MoVinG" gets A.
  QTest::newRow("fixed first, other letter cases")
    << QStringList{ "the FIXED image", "The image that is MoVinG" } << QStringList{ "B", "A" };
  // A tool tip with both words counts as the moving one: the second selector gets A although
  // "fixed" is in its text too.
  QTest::newRow("both words, and a selector of neither")
    << QStringList{ "Transform", "moving volume, registered to the fixed one", "Fixed volume" }
    << QStringList{ "", "A", "B" };
}

void qOrvexSubjectHierarchyDataActionPluginsTest::registerLandmarks()
{
  QFETCH(QStringList, toolTips);
  QFETCH(QStringList, selected);
  // Must be set before the trigger, because the panel builds its selectors from this list when it
  // opens the dialog.
  LandmarkPanel::SelectorToolTips = toolTips;
  const vtkIdType a = this->loadVolume("A.nrrd");
  const vtkIdType b = this->loadVolume("B.nrrd");
  const QHash<QString, QString> ids{ { "A", this->nodeID(a) }, { "B", this->nodeID(b) } };
  QStringList expected;
  for (const QString& name : selected)
  {
    expected << ids.value(name);
  }
  // The selectors are set through their older ID setter
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("deprecated"));
  // Each announcement covers one message, and two selectors are set, the moving and the fixed one.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("deprecated"));
  // The dialog opens from a timer, yet Applied is read right after this line, so the action must
  // wait for the dialog and press Apply before it returns.
  this->pendingRegistration(a, b, "Interactive landmark registration")->trigger();
  QCOMPARE(LandmarkPanel::Applied, expected);
  QCOMPARE(offered(this->plugin("Register"), a), QStringList{ "Register this..." });
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::registerWithSeveralItemsSelected()
{
  const vtkIdType a = this->loadVolume("A.nrrd");
  const vtkIdType b = this->loadVolume("B.nrrd");
  qOrvexSubjectHierarchyAbstractPlugin* registerPlugin = this->plugin("Register");
  handler()->setCurrentItems({ a, b });
  registerPlugin->hideAllContextMenuActions();
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(": Invalid current item$"));
  // Called directly, since offered() would first make a single item current and undo the selection
  // of two.
  registerPlugin->showContextMenuActionsForItem(a);
  for (QAction* action : registerPlugin->itemContextMenuActions())
  {
    QVERIFY(!action->isVisible());
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDataActionPluginsTest::registerWithoutVolumesPlugin()
{
  this->Logic.reset();
  this->Hierarchy = qOrvexTestingRestartHandler(this->Scene);
  // No plug-in is there to add the volume, so its item is created by hand.
  const vtkIdType volume = this->Hierarchy->CreateItem(
    this->sceneItem(),
    vtkKivoNode::SafeDownCast(this->Scene->AddNewNodeByClass("vtkKivoScalarVolumeNode", "CT")));
  // Not registered, as the restarted handler has no core plug-ins.
  qOrvexSubjectHierarchyRegisterPlugin registerPlugin;
  // Announced after the plug-in was constructed, so the warning has to come from the menu check.
  // Without the "Volumes" plug-in even a real volume is not offered registration.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Plugin named 'Volumes' cannot be found"));
  QCOMPARE(offered(&registerPlugin, volume), QStringList());
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  return qOrvexTestingExecInGUIApplication<qOrvexSubjectHierarchyDataActionPluginsTest>(argc, argv);
}

#include "qOrvexSubjectHierarchyDataActionPluginsTest.moc"
