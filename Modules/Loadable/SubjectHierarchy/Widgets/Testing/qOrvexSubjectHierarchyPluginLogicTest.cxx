// The plug-in logic live on the application's scene: items for loaded, imported and
// batch-processed nodes, removal, the return of a removed hierarchy node, and the view context
// menu, whose prepared menu the test receives instead of it being shown.

#include "qOrvexSubjectHierarchyPluginLogic.h"

#include "qOrvexSubjectHierarchyPluginHandler.h"
#include "qOrvexSubjectHierarchyTesting.h"

#include "vtkKivoDisplayNode.h"
#include "vtkKivoInteractionEventData.h"
#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoModelDisplayNode.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoTableNode.h"
#include "vtkKivoViewNode.h"

#include <QInputDialog>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QSet>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace
{
using Claims = QHash<QString, double>;

/// The object names of the menu's visible actions, "|" for separators, as the menu shows them:
/// separators collapse, none leads or trails.
QStringList visibleEntries(QMenu* menu)
{
  QStringList entries;
  bool separatorPending = false;
  for (QAction* action : menu->actions())
  {
    if (!action->isVisible())
    {
      continue;
    }
    if (action->isSeparator())
    {
      // A separator is only noted here and written when another visible action follows. The
      // sequence separator, A, separator, separator, B, separator thus gives A, "|", B.
      separatorPending = !entries.isEmpty();
      continue;
    }
    if (separatorPending)
    {
      entries << "|";
      separatorPending = false;
    }
    entries << action->objectName();
  }
  return entries;
}

int menuLineHeight()
{
  // Measures the font of a real menu, as its style may give menus another font than other widgets;
  // this needs a running application.
  return QFontMetrics(QMenu().font()).height();
}
} // namespace

// Runs the logic, the handler and four testing plug-ins together on the application's scene.
// init() registers the plug-ins, hands the logic to the handler and only then gives the logic the
// scene. Tests then add or remove nodes, or send menu events, and compare the hierarchy with what
// the plug-ins recorded. Menus reach a runner that stores their visible entries in Menus, so
// nothing has to be clicked. cleanup() takes the parts down again, starting with the logic.
class qOrvexSubjectHierarchyPluginLogicTest : public QObject
{
  Q_OBJECT

  vtkKivoScene* Scene = nullptr;
  // Owned here, so that cleanup() can destroy it before the handler.
  std::unique_ptr<qOrvexSubjectHierarchyPluginLogic> Logic;
  // This and the next three plug-ins are created anew in init() and registered with the handler.
  // They are not deleted here, and the pointers are good only until the handler is cleaned up.
  qOrvexSubjectHierarchyTestingPlugin* Volumes = nullptr;
  qOrvexSubjectHierarchyTestingPlugin* Models = nullptr;
  qOrvexSubjectHierarchyTestingPlugin* Tables = nullptr;
  qOrvexSubjectHierarchyTestingPlugin* MoreTables = nullptr;
  // One entry per menu handed to the runner, so its size also tells whether a menu came up at all.
  QList<QStringList> Menus;
  int Dialogs = 0;
  // Holds the files the tests write and removes them when the test object is destroyed.
  QTemporaryDir Folder;

  // Asked for on each use, because the singleton is replaced between tests.
  qOrvexSubjectHierarchyPluginHandler* handler()
  {
    return qOrvexSubjectHierarchyPluginHandler::instance();
  }
  // Not cached, because the scene can get a different hierarchy node during a test, as
  // removedHierarchyNodeReturnsWithAllItems() shows.
  vtkKivoSubjectHierarchyNode* hierarchy() { return this->Scene->GetSubjectHierarchyNode(); }
  // Gives 0 for a node that has no item, which the tests use to check for absence.
  vtkIdType itemOf(vtkKivoNode* node) { return this->hierarchy()->GetItemByDataNode(node); }
  vtkKivoModelNode* loadModel(const char* name = "Model")
  {
    return qOrvexTestingLoadModel(
      this->Scene, qOrvexTestingWriteModel(this->Folder.filePath("model.vtk")), name);
  }
  /// Interaction data of a right click in the view at a world position.
  vtkSmartPointer<vtkKivoInteractionEventData> clickIn(vtkKivoAbstractViewNode* view)
  {
    auto data = vtkSmartPointer<vtkKivoInteractionEventData>::New();
    // This and the component index are read back from the plug-ins' event data in
    // sceneMenuHidesEditProperties(), so changing them here changes the values expected there.
    data->SetComponentType(3);
    data->SetComponentIndex(1);
    // The view may be null; the data passed to the plug-ins then has no ViewNodeID entry.
    data->SetViewNode(view);
    const double position[3] = { 1.0, 2.0, 3.0 };
    data->SetWorldPosition(position);
    return data;
  }

private Q_SLOTS:
  void init();
  void cleanup();

  void loadedVolumeGetsItem();
  void hiddenNodesNeverGetItems();
  void tieOnAdditionAsks();
  void importCreatesItemsWhenItEnds();
  void removingNodeRemovesOnlyItsItem();
  void batchRemovesOnlyOrphansOfDefault();
  void removedHierarchyNodeReturnsWithAllItems();
  void sceneMenuHidesEditProperties();
  void itemAllowListKeepsOnlyNamedActions();
  void globalAllowListRebuildsMenu();
  void nodeWithoutItemShowsNoMenu();
  void laterDisplayNodeIsObserved();
  void earlierDisplayNodeIsObserved();
  void viewMenuShowsOnScreen();
};

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogicTest::init()
{
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  this->Menus.clear();
  this->Dialogs = 0;
  this->Scene = qOrvexCoreApplication::application()->kivoScene();
  this->Scene->Clear(0);

  this->Volumes = new qOrvexSubjectHierarchyTestingPlugin(
    "Volumes", Claims{ { "vtkKivoScalarVolumeNode", 0.7 } }, 1);
  this->Models =
    new qOrvexSubjectHierarchyTestingPlugin("Models", Claims{ { "vtkKivoModelNode", 0.7 } }, 2);
  // The claim on vtkKivoTransformNode also covers derived classes: the tests add linear transform
  // nodes and expect this plug-in to take them.
  this->Tables = new qOrvexSubjectHierarchyTestingPlugin(
    "Tables", Claims{ { "vtkKivoTableNode", 0.5 }, { "vtkKivoTransformNode", 0.9 } });
  // Ties with "Tables" for adding tables, but owns none: only the addition asks.
  this->MoreTables =
    new qOrvexSubjectHierarchyTestingPlugin("MoreTables", Claims{ { "vtkKivoTableNode", 0.5 } });
  // The entry matches no node type, so "Tables" with its 0.5 stands alone when an owner is
  // elected, although both plug-ins tie when a table is added.
  this->MoreTables->OwnClaims = Claims{ { "nothing", 0.0 } };
  // The order matters: "Tables" comes before "MoreTables" and so wins ties that are settled
  // without asking, and the expected menus list the action of "Volumes" before those of "Models".
  for (auto* plugin : { this->Volumes, this->Models, this->Tables, this->MoreTables })
  {
    QVERIFY(this->handler()->registerPlugin(plugin));
  }
  this->handler()->setSelectionDialogRunner(
    [this](QInputDialog* dialog)
    {
      ++this->Dialogs;
      // Picks the plug-in that would not win without a question, so the result shows whether the
      // answer was used.
      dialog->setTextValue("MoreTables");
      return int(QDialog::Accepted);
    });

  // As the Subject Hierarchy module does: create the logic, hand it over, give it the scene.
  this->Logic.reset(new qOrvexSubjectHierarchyPluginLogic());
  this->handler()->setPluginLogic(this->Logic.get());
  this->Logic->setKivoScene(this->Scene);
  // The entries are turned into names at once, because the actions outlive this menu and their
  // visibility changes with the next one.
  this->Logic->setViewMenuRunner([this](QMenu* menu) { this->Menus << visibleEntries(menu); });
  QVERIFY(this->hierarchy());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogicTest::cleanup()
{
  // The logic goes first, while the handler it works with still exists. The scene is cleared last,
  // when neither of them is there to react to the removed nodes.
  this->Logic.reset();
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  this->Scene->Clear(0);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogicTest::loadedVolumeGetsItem()
{
  vtkKivoNode* volume =
    qOrvexTestingLoadVolume(this->Scene, qOrvexTestingWriteNrrd(this->Folder.filePath("v.nrrd")));
  // Loading can fail and give null, which must stop the test before the node is used.
  QVERIFY(volume);
  const vtkIdType item = this->itemOf(volume);
  QVERIFY(item);
  QCOMPARE(this->hierarchy()->GetItemParent(item), this->hierarchy()->GetSceneItemID());
  QCOMPARE(this->hierarchy()->GetItemOwnerPluginName(item), std::string("Volumes"));
  QCOMPARE(this->handler()->getOwnerPluginForSubjectHierarchyItem(item), this->Volumes);
  // The volume's display and storage nodes are hidden from editors: no items.
  std::vector<vtkIdType> items;
  // The last argument asks for all descendants, so the comparison below covers the whole tree and
  // not just the top level.
  this->hierarchy()->GetItemChildren(this->hierarchy()->GetSceneItemID(), items, true);
  QCOMPARE(items, std::vector<vtkIdType>{ item });
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogicTest::hiddenNodesNeverGetItems()
{
  vtkNew<vtkKivoTableNode> hidden;
  hidden->SetHideFromEditors(1);
  this->Scene->AddNode(hidden);
  QCOMPARE(this->itemOf(hidden), vtkIdType(0));
  // Goes over the nodes already in the scene. The hidden flag has to be respected on this path as
  // well as when a node is added.
  this->Logic->addSupportedDataNodesToSubjectHierarchy();
  QCOMPARE(this->itemOf(hidden), vtkIdType(0));
  // A node nobody claims stays in the scene without item.
  vtkNew<vtkKivoViewNode> view;
  this->Scene->AddNode(view);
  QCOMPARE(this->itemOf(view), vtkIdType(0));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogicTest::tieOnAdditionAsks()
{
  vtkNew<vtkKivoTableNode> table;
  this->Scene->AddNode(table);
  // Exactly one question: choosing who adds the table is a tie at 0.5, while the owner election
  // that follows has a single claimant and needs none.
  QCOMPARE(this->Dialogs, 1);
  QCOMPARE(this->MoreTables->Added, QList<vtkKivoNode*>{ table.GetPointer() });
  // The owner is elected apart from the adder.
  QCOMPARE(this->hierarchy()->GetItemOwnerPluginName(this->itemOf(table)), std::string("Tables"));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogicTest::importCreatesItemsWhenItEnds()
{
  vtkNew<vtkKivoTableNode> table;
  vtkNew<vtkKivoLinearTransformNode> transform;
  this->Scene->StartState(vtkKivoScene::ImportState);
  this->Scene->AddNode(table);
  this->Scene->AddNode(transform);
  // While the import lasts the nodes are in the scene without items; EndState() below is what
  // creates them.
  QCOMPARE(this->itemOf(table), vtkIdType(0));
  QCOMPARE(this->itemOf(transform), vtkIdType(0));
  this->Scene->EndState(vtkKivoScene::ImportState);

  // The tie goes to the plug-in registered first, without asking.
  QCOMPARE(this->Dialogs, 0);
  // The table comes here through the tie at 0.5 and the transform through the unrivalled claim of
  // 0.9, in the order in which they were added.
  QCOMPARE(this->Tables->Added,
           (QList<vtkKivoNode*>{ table.GetPointer(), transform.GetPointer() }));
  QVERIFY(this->MoreTables->Added.isEmpty());
  QCOMPARE(this->hierarchy()->GetItemOwnerPluginName(this->itemOf(table)), std::string("Tables"));
  QCOMPARE(this->hierarchy()->GetItemOwnerPluginName(this->itemOf(transform)),
           std::string("Tables"));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogicTest::removingNodeRemovesOnlyItsItem()
{
  vtkKivoModelNode* model = this->loadModel();
  vtkKivoModelNode* other = this->loadModel("Other");
  QVERIFY(model && other);
  const vtkIdType item = this->itemOf(model);
  // Placed under the model's item to see what happens to children when the item of a removed node
  // disappears.
  const vtkIdType child = this->hierarchy()->CreateFolderItem(item, "Child");
  this->Scene->RemoveNode(model);
  QVERIFY(this->itemOf(other));
  // The child takes the removed item's place.
  QCOMPARE(this->hierarchy()->GetItemParent(child), this->hierarchy()->GetSceneItemID());
  std::vector<vtkIdType> items;
  this->hierarchy()->GetItemChildren(this->hierarchy()->GetSceneItemID(), items, true);
  // Counts the whole tree: the other model's item and the moved child folder remain.
  QCOMPARE(items.size(), size_t(2));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogicTest::batchRemovesOnlyOrphansOfDefault()
{
  vtkKivoSubjectHierarchyNode* shNode = this->hierarchy();
  const vtkIdType scene = shNode->GetSceneItemID();
  this->Scene->StartState(vtkKivoScene::BatchProcessState);
  // Has neither a data node nor an owner with a claim on it, which makes it the one item that the
  // end of the batch removes.
  const vtkIdType orphan = shNode->CreateHierarchyItem(scene, "Orphan", "");
  const vtkIdType segment = shNode->CreateHierarchyItem(scene, "Segment", "");
  // Like the orphan it has no data node, but an owner other than the default plug-in is enough to
  // keep it.
  shNode->SetItemOwnerPluginName(segment, "Segments");
  const vtkIdType folder = shNode->CreateFolderItem(scene, "Folder");
  vtkNew<vtkKivoTableNode> table;
  this->Scene->AddNode(table);
  this->Scene->EndState(vtkKivoScene::BatchProcessState);

  // The folder has no data node either, but its owner is the Folder plug-in
  QCOMPARE(shNode->GetItemOwnerPluginName(folder), std::string("Folder"));
  std::vector<vtkIdType> items;
  shNode->GetItemChildren(scene, items, false);
  QVERIFY(std::find(items.begin(), items.end(), orphan) == items.end());
  QVERIFY(std::find(items.begin(), items.end(), segment) != items.end());
  QVERIFY(std::find(items.begin(), items.end(), folder) != items.end());
  // The table was added during the batch, so this also checks that nodes from that time have their
  // items once the batch has ended.
  QVERIFY(this->itemOf(table));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogicTest::removedHierarchyNodeReturnsWithAllItems()
{
  vtkKivoModelNode* model = this->loadModel();
  vtkNew<vtkKivoLinearTransformNode> transform;
  this->Scene->AddNode(transform);
  vtkKivoSubjectHierarchyNode* old = this->hierarchy();
  // The replacement is already in place when this call returns, as the checks right after it need
  // it.
  this->Scene->RemoveNode(old);

  vtkKivoSubjectHierarchyNode* shNode = this->hierarchy();
  QVERIFY(shNode);
  QVERIFY(shNode != old);
  // The items are built anew on the new node, with owners elected again from the claims: 0.7 for
  // the model and 0.9 for the transform.
  QCOMPARE(shNode->GetItemOwnerPluginName(this->itemOf(model)), std::string("Models"));
  QCOMPARE(shNode->GetItemOwnerPluginName(this->itemOf(transform)), std::string("Tables"));
  // The handler follows the new node: new items there get owners too.
  const vtkIdType folder = shNode->CreateFolderItem(shNode->GetSceneItemID(), "Folder");
  QCOMPARE(shNode->GetItemOwnerPluginName(folder), std::string("Folder"));
  const vtkIdType orphan = shNode->CreateHierarchyItem(shNode->GetSceneItemID(), "Orphan", "");
  // Nobody claims this item, so it goes to the default plug-in. It stays for now because no batch
  // ends here.
  QCOMPARE(shNode->GetItemOwnerPluginName(orphan), std::string("Default"));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogicTest::sceneMenuHidesEditProperties()
{
  // Editing is allowed, so a missing Edit properties entry is due to the scene item and not to the
  // plug-in.
  this->Models->CanEdit = true;
  vtkNew<vtkKivoViewNode> view;
  this->Scene->AddNode(view);
  vtkOrvexApplicationLogic* applicationLogic =
    qOrvexCoreApplication::application()->applicationLogic();
  // The event below is sent through the application logic, so that logic has to work on the same
  // scene as the test.
  QCOMPARE(applicationLogic->GetKivoScene(), this->Scene);
  // This application has no layout manager, so the plug-in finds no camera widget for the view
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("::showViewContextMenuActionsForItem\\(.*"
                                                        "\\) failed: cannot get layout manager$"));
  // This event concerns the view itself and not a displayed node, so the menu is built for the
  // scene item.
  applicationLogic->InvokeEvent(vtkKivoApplicationLogic::ShowViewContextMenuEvent,
                                this->clickIn(view));

  QCOMPARE(this->Menus.size(), 1);
  // With the view's own entries of the built-in view context menu plug-in around them
  QCOMPARE(this->Menus[0],
           (QStringList{ "MouseModeViewTransformAction", "MouseModeAdjustWindowLevelAction",
                         "MouseModePlaceAction", "|", "VolumesViewAction0", "ModelsViewAction0",
                         "ModelsViewAction1", "CenterViewAction", "RefocusCameraAction",
                         "TiltLockAction", "CopyImageAction" }));
  const vtkIdType sceneItem = this->hierarchy()->GetSceneItemID();
  // The plug-in is asked once per menu, with the scene item's id.
  QCOMPARE(this->Models->ShownFor, QList<vtkIdType>{ sceneItem });
  QCOMPARE(this->Models->LastEventData.value("ComponentType").toInt(), 3);
  QCOMPARE(this->Models->LastEventData.value("ComponentIndex").toInt(), 1);
  QCOMPARE(this->Models->LastEventData.value("ViewNodeID").toString(), QString(view->GetID()));
  QCOMPARE(this->Models->LastEventData.value("WorldPosition").toList(),
           (QVariantList{ 1.0, 2.0, 3.0 }));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogicTest::itemAllowListKeepsOnlyNamedActions()
{
  this->Models->CanEdit = true;
  vtkKivoModelNode* model = this->loadModel();
  const vtkIdType item = this->itemOf(model);
  vtkKivoDisplayNode* display = model->GetDisplayNode();
  // Reports the display node once more, although the logic watches it since the model got its
  // item. The single menu counted below shows that it is not observed twice.
  model->InvokeEvent(vtkKivoDisplayableNode::DisplayModifiedEvent, display);

  display->InvokeEvent(vtkKivoDisplayNode::MenuEvent, this->clickIn(nullptr));
  QCOMPARE(this->Menus.size(), 1);
  // The click has no view, so the entries that the built-in plug-in adds for a view are absent,
  // unlike in the scene menu.
  QCOMPARE(this->Menus[0], (QStringList{ "EditPropertiesAction", "|", "VolumesViewAction0",
                                         "ModelsViewAction0", "ModelsViewAction1" }));
  QCOMPARE(this->Models->ShownFor, QList<vtkIdType>{ item });
  QVERIFY(!this->Models->LastEventData.contains("ViewNodeID"));

  // The empty part after the semicolon names no action.
  this->hierarchy()->SetItemAttribute(item, "allowedViewContextMenuActions",
                                      "EditPropertiesAction;");
  // The attribute is split at the semicolon and empty parts are kept: "EditPropertiesAction;"
  // gives two names, the second one empty.
  QCOMPARE(this->Logic->allowedViewContextMenuActionNamesForItem(item),
           (QStringList{ "EditPropertiesAction", "" }));
  display->InvokeEvent(vtkKivoDisplayNode::MenuEvent, this->clickIn(nullptr));
  QCOMPARE(this->Menus.size(), 2);
  QCOMPARE(this->Menus[1], QStringList{ "EditPropertiesAction" });

  // Edit properties... goes to the owner of the menu's item.
  QMetaObject::invokeMethod(this->Logic.get(), "editProperties");
  QCOMPARE(this->Models->Edited, QList<vtkIdType>{ item });

  // Without Edit properties... the allow list leaves nothing: no menu.
  this->Models->CanEdit = false;
  display->InvokeEvent(vtkKivoDisplayNode::MenuEvent, this->clickIn(nullptr));
  QCOMPARE(this->Menus.size(), 2);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogicTest::globalAllowListRebuildsMenu()
{
  this->Models->CanEdit = true;
  vtkKivoModelNode* model = this->loadModel();
  vtkKivoDisplayNode* display = model->GetDisplayNode();
  model->InvokeEvent(vtkKivoDisplayableNode::DisplayModifiedEvent, display);

  // Set through the property system, which checks that the declared property reaches the same
  // setter used directly below.
  this->Logic->setProperty("allowedViewContextMenuActionNames",
                           QStringList{ "EditPropertiesAction" });
  display->InvokeEvent(vtkKivoDisplayNode::MenuEvent, this->clickIn(nullptr));
  // An empty list lifts the restriction; it does not forbid every action.
  this->Logic->setAllowedViewContextMenuActionNames({});
  display->InvokeEvent(vtkKivoDisplayNode::MenuEvent, this->clickIn(nullptr));
  QCOMPARE(this->Menus.size(), 2);
  QCOMPARE(this->Menus[0], QStringList{ "EditPropertiesAction" });
  // Edit properties, a separator, one action of "Volumes" and two of "Models" make 5.
  QCOMPARE(this->Menus[1].size(), 5);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogicTest::nodeWithoutItemShowsNoMenu()
{
  vtkKivoModelNode* model = this->loadModel("Loose model");
  vtkKivoDisplayNode* display = model->GetDisplayNode();
  model->InvokeEvent(vtkKivoDisplayableNode::DisplayModifiedEvent, display);
  // Takes away only the item. The model stays in the scene and its display node is still observed,
  // so the event below reaches the logic and finds nothing to show a menu for.
  this->hierarchy()->RemoveItem(this->itemOf(model), false, false);

  QTest::ignoreMessage(
    QtCriticalMsg,
    QRegularExpression(": Failed to find displayable node Loose model in subject hierarchy$"));
  display->InvokeEvent(vtkKivoDisplayNode::MenuEvent, this->clickIn(nullptr));
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression(": Menu event called with invalid event data$"));
  // Null event data is refused with its own message, again without a menu.
  display->InvokeEvent(vtkKivoDisplayNode::MenuEvent, nullptr);
  QVERIFY(this->Menus.isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogicTest::laterDisplayNodeIsObserved()
{
  vtkNew<vtkKivoModelNode> model;
  model->SetName("Late display");
  this->Scene->AddNode(model);
  QVERIFY(this->itemOf(model));
  // The display node comes after the item; the displayable node reports it.
  model->CreateDefaultDisplayNodes();
  vtkKivoDisplayNode* display = model->GetDisplayNode();
  QVERIFY(display);
  display->InvokeEvent(vtkKivoDisplayNode::MenuEvent, this->clickIn(nullptr));
  QCOMPARE(this->Menus.size(), 1);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogicTest::earlierDisplayNodeIsObserved()
{
  // A module's own scene observer may give a node its display node before the node's item is
  // made: the display node the node already has when it gets its item shows the menu too.
  vtkNew<vtkKivoModelDisplayNode> display;
  // Added before the model because the scene assigns the node's id, which the model needs for its
  // reference.
  this->Scene->AddNode(display);
  vtkNew<vtkKivoModelNode> model;
  model->SetName("Early display");
  model->SetAndObserveDisplayNodeID(display->GetID());
  this->Scene->AddNode(model);
  QVERIFY(this->itemOf(model));
  // No display event was sent after the model got its item, so a menu here means that the logic
  // looked for existing display nodes at that moment.
  display->InvokeEvent(vtkKivoDisplayNode::MenuEvent, this->clickIn(nullptr));
  QCOMPARE(this->Menus.size(), 1);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogicTest::viewMenuShowsOnScreen()
{
  this->Models->CanEdit = true;
  vtkKivoModelNode* model = this->loadModel();
  QImage picture;
  QStringList shownTexts;
  // Replaces the runner from init(), so Menus stays empty here. The locals can be captured by
  // reference because the runner is called within InvokeEvent() below.
  this->Logic->setViewMenuRunner(
    [&](QMenu* menu)
    {
      // popup() returns at once, whereas exec() would wait for a user to close the menu.
      menu->popup(QPoint(20, 20));
      // The menu has to be on screen before it is grabbed. A failure here leaves only the lambda,
      // so the picture stays null and the texts stay empty.
      QVERIFY(QTest::qWaitForWindowExposed(menu));
      picture = menu->grab().toImage();
      for (QAction* action : menu->actions())
      {
        if (action->isVisible() && !action->isSeparator())
        {
          shownTexts << action->text();
        }
      }
      menu->hide();
    });
  model->GetDisplayNode()->InvokeEvent(vtkKivoDisplayNode::MenuEvent, this->clickIn(nullptr));
  QCOMPARE(shownTexts.first(), QString("Edit properties..."));
  QVERIFY(!picture.isNull());
  // Written to the working directory, where the menu can be looked at after the run.
  picture.save("viewMenu.png");
  // Text is drawn: the picture holds more than the menu's background and frame colours.
  QSet<QRgb> colors;
  for (int y = 0; y < picture.height(); ++y)
  {
    for (int x = 0; x < picture.width(); ++x)
    {
      // The set keeps each colour once, so its size is the number of different colours in the
      // picture.
      colors.insert(picture.pixel(x, y));
    }
  }
  QVERIFY(colors.size() > 4);
  // A row for each of the four actions: the menu is taller than four lines of text.
  QVERIFY(picture.height() > 4 * menuLineHeight());
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // The scene comes from the application object and menus are widgets, so both need the GUI
  // application to exist first.
  return qOrvexTestingExecInGUIApplication<qOrvexSubjectHierarchyPluginLogicTest>(argc, argv);
}

#include "qOrvexSubjectHierarchyPluginLogicTest.moc"
