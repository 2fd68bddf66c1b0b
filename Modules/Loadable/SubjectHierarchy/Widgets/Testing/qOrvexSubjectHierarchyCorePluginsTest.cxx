// The core plug-ins registered by the plug-in logic, driven through a real tree view under Xvfb
// that is the handler's current tree view: folders holding volumes read from NRRD and models
// read from VTK files, menus opened by right-clicks and answered through the view's menu seam.

#include "qKivoSortFilterSubjectHierarchyProxyModel.h"
#include "qKivoSubjectHierarchyModel.h"
#include "qKivoSubjectHierarchyTreeView.h"
#include "qOrvexSubjectHierarchyCloneNodePlugin.h"
#include "qOrvexSubjectHierarchyFolderPlugin.h"
#include "qOrvexSubjectHierarchyPluginLogic.h"
#include "qKivoSubjectHierarchyMenuTesting.h"
#include "qOrvexSubjectHierarchyTesting.h"

#include "vtkKivoDisplayNode.h"
#include "vtkKivoFolderDisplayNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoSubjectHierarchyConstants.h"

#include <ctkDoubleSlider.h>

#include <vtkCallbackCommand.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>

#include <QContextMenuEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QWidgetAction>

namespace
{
/// An owner of the loaded volumes or models with an eye in the visibility column, as the real
/// owners have, so that a click there opens the visibility menu.
class EyedTestingPlugin : public qOrvexSubjectHierarchyTestingPlugin
{
public:
  using qOrvexSubjectHierarchyTestingPlugin::qOrvexSubjectHierarchyTestingPlugin;
  // The value passed in is ignored, so the eye is drawn in whatever visibility state the item is
  // in. openVisibilityMenu needs that icon, because it clicks the centre of the decoration
  // rectangle.
  QIcon visibilityIcon(int) override
  {
    QPixmap eye(16, 16);
    // A new pixmap holds undefined pixels until it is filled.
    eye.fill(Qt::black);
    return QIcon(eye);
  }
};

/// Counts the events of one kind a VTK object fires.
struct EventCounter
{
  vtkNew<vtkCallbackCommand> Command;
  int Count = 0;
  EventCounter(vtkObject* object, unsigned long event)
  {
    // The counter travels as client data because the callback below is a lambda without captures,
    // the one kind that converts to the plain function pointer SetCallback takes.
    this->Command->SetClientData(this);
    this->Command->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                               { ++static_cast<EventCounter*>(clientData)->Count; });
    object->AddObserver(event, this->Command);
  }
};
} // namespace

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyCorePluginsTest : public QObject
{
  Q_OBJECT

  vtkKivoScene* Scene = nullptr;
  // Set again by init() for each test from the restarted handler; a pointer or item ID kept from
  // an earlier test must not be reused.
  vtkKivoSubjectHierarchyNode* Hierarchy = nullptr;
  // Must go after the view and before the handler is cleaned up; cleanup() keeps that order.
  QScopedPointer<qOrvexSubjectHierarchyPluginLogic> Logic;
  QScopedPointer<qKivoTestingSubjectHierarchyTreeView> View;
  // One folder serves the whole run, and several tests use the same names, such as CT.nrrd or
  // Sphere.vtk, so a file is written again before it is loaded.
  QTemporaryDir Files;
  /// What the last opened menu showed, and the menu.
  QStringList Shown;
  // Not owned here. The runner set by watchMenus stores it, and tests read its actions after the
  // click has returned, for instance through opacitySlider.
  QMenu* LastMenu = nullptr;
  /// Text of the action to trigger in the next opened menu (a "/" reaches into a sub-menu).
  QString ToTrigger;

  qOrvexSubjectHierarchyPluginHandler* handler() const
  {
    return qOrvexSubjectHierarchyPluginHandler::instance();
  }
  vtkIdType sceneItem() const { return this->Hierarchy->GetSceneItemID(); }
  // A parent of 0 stands for the scene item, so a plain addFolder("F") gives a top-level folder.
  vtkIdType addFolder(const char* name, vtkIdType parent = 0)
  {
    return this->Hierarchy->CreateFolderItem(parent ? parent : this->sceneItem(), name);
  }
  // The item is not created here: it comes from the "Models" plug-in and the logic set up in
  // init(), and is looked up by its data node once the file is loaded. With a parent given, the
  // item is then moved there.
  vtkIdType addModel(const char* name, vtkIdType parent = 0)
  {
    vtkKivoModelNode* model = qOrvexTestingLoadModel(
      this->Scene, qOrvexTestingWriteModel(this->Files.filePath(QString(name) + ".vtk")), name);
    const vtkIdType itemID = this->Hierarchy->GetItemByDataNode(model);
    if (parent)
    {
      this->Hierarchy->SetItemParent(itemID, parent);
    }
    return itemID;
  }
  vtkIdType addVolume(const char* name, vtkIdType parent = 0)
  {
    vtkKivoNode* volume = qOrvexTestingLoadVolume(
      this->Scene, qOrvexTestingWriteNrrd(this->Files.filePath(QString(name) + ".nrrd")));
    const vtkIdType itemID = this->Hierarchy->GetItemByDataNode(volume);
    // Gives the item the requested name whatever name the reader chose, so tests can rely on "CT"
    // or "MR".
    this->Hierarchy->SetItemName(itemID, name);
    if (parent)
    {
      this->Hierarchy->SetItemParent(itemID, parent);
    }
    return itemID;
  }
  // Null when the item has no data node or its data node is not displayable, which is the case for
  // a folder. Tests use the result unchecked for models alone.
  vtkKivoDisplayNode* displayNode(vtkIdType itemID) const
  {
    auto* displayable =
      vtkKivoDisplayableNode::SafeDownCast(this->Hierarchy->GetItemDataNode(itemID));
    return displayable ? displayable->GetDisplayNode() : nullptr;
  }
  // The cast gives null if the plug-in registered as "Folder" is of another class, so callers
  // depend on the logic having registered the core one.
  qOrvexSubjectHierarchyFolderPlugin* folderPlugin() const
  {
    return qobject_cast<qOrvexSubjectHierarchyFolderPlugin*>(
      this->handler()->pluginByName("Folder"));
  }

  // Clicks need real row rectangles, so tests show the view before opening a menu. A failed check
  // in here ends this helper and marks the test as failed, but the calling test function runs on.
  void showView(qKivoSubjectHierarchyTreeView* view)
  {
    view->setKivoScene(this->Scene);
    view->resize(600, 400);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
  }
  // Replaces the running of menus with a function that returns at once, so no menu waits for a
  // person. It records what the menu shows and then triggers the action named in ToTrigger, if
  // there is one.
  void watchMenus(qKivoSubjectHierarchyTreeView* view)
  {
    view->setMenuRunner(
      [this](QMenu* menu, const QPoint&)
      {
        this->LastMenu = menu;
        // Taken before the trigger, so Shown describes the menu as it opened, even when the action
        // then changes what would be offered.
        this->Shown = qKivoTestingVisibleTexts(menu);
        if (this->ToTrigger.isEmpty())
        {
          return;
        }
        const QStringList path = this->ToTrigger.split('/');
        // The request is good for one menu. Clearing it before the trigger keeps a menu opened
        // later from running the same action again.
        this->ToTrigger.clear();
        QAction* action = qKivoTestingActionByText(menu, path[0]);
        // Two levels are supported: "Expand tree to level.../2" splits into the sub-menu's text
        // and "2". A label that itself contains a slash cannot be named this way.
        if (action && path.size() > 1 && action->menu())
        {
          action = qKivoTestingActionByText(action->menu(), path[1]);
        }
        QVERIFY2(action, qPrintable(path.join('/')));
        action->trigger();
      });
  }
  // Goes through the view's sort and filter model, so the index fits the view's own calls. It is
  // invalid for an item that the filter hides, which createNewFolderFromSceneMenu relies on.
  QModelIndex index(qKivoSubjectHierarchyTreeView* view, vtkIdType itemID, int column = 0) const
  {
    return view->sortFilterProxyModel()->indexFromSubjectHierarchyItem(itemID, column);
  }
  // The position is in viewport coordinates and is mapped to the screen for the event. sendEvent
  // delivers directly, so Shown and LastMenu are already up to date when this returns.
  void rightClick(qKivoSubjectHierarchyTreeView* view, const QPoint& pos)
  {
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(view->viewport(), &event);
  }
  /// Opens the item's menu (selecting it first) or, for item 0, the empty area's scene menu.
  void openMenu(vtkIdType itemID, const QString& trigger = QString())
  {
    this->ToTrigger = trigger;
    // A click that opens no menu then leaves an empty list rather than the texts of the previous
    // menu.
    this->Shown.clear();
    if (!itemID)
    {
      // Aims 10 pixels above the lower edge, below the last row. This holds while the rows are few
      // enough to leave the bottom of the 400 pixel high view empty.
      this->rightClick(this->View.data(), QPoint(20, this->View->viewport()->height() - 10));
      return;
    }
    this->View->setCurrentItem(itemID);
    this->rightClick(this->View.data(),
                     this->View->visualRect(this->index(this->View.data(), itemID)).center());
  }
  /// Opens the menu of the item's eye without changing the current item.
  void openVisibilityMenu(vtkIdType itemID, const QString& trigger = QString())
  {
    this->ToTrigger = trigger;
    this->Shown.clear();
    const QModelIndex eye =
      this->index(this->View.data(), itemID, this->View->model()->visibilityColumn());
    // Fails early when the row is filtered out, since an invalid index has no rectangle to click.
    QVERIFY(eye.isValid());
    // The click goes to the icon itself rather than to the middle of the cell, as the eye is what
    // opens this menu.
    this->rightClick(this->View.data(), this->View->decorationRect(eye).center());
  }
  // Digs the slider out of the last menu: it is the default widget of the first entry in the
  // "Opacity" sub-menu. The result is null if a step is missing; value(0) gives null for an empty
  // sub-menu instead of failing.
  ctkDoubleSlider* opacitySlider() const
  {
    QAction* opacity = qKivoTestingActionByText(this->LastMenu, "Opacity");
    if (!opacity || !opacity->menu())
    {
      return nullptr;
    }
    auto* sliderAction = qobject_cast<QWidgetAction*>(opacity->menu()->actions().value(0));
    return sliderAction ? qobject_cast<ctkDoubleSlider*>(sliderAction->defaultWidget()) : nullptr;
  }

private Q_SLOTS:
  void init();
  void cleanup();

  void corePluginsRegistered();

  void folderConfidence_data();
  void folderConfidence();
  void folderColorCreatesMarkedDisplayNode();
  void folderVisibilityWithoutDisplayNode();
  void folderColorDuringImport();
  void folderDisplayNodeItems_data();
  void folderDisplayNodeItems();
  void createNewFolderFromSceneMenu();

  void visibilityOfFolderBranch();
  void showInAllViews();
  void volumesOnlyBranchShowsNoSwitches();

  void opacityOffered_data();
  void opacityOffered();
  void opacitySliderSetsCurrentItem();
  void openingVisibilityMenuWritesNothing();

  void expandToDepthFromSceneMenu();
  void expandToDepthWithoutSender();

  void cloneOffered();
  void cloneVolumeCopiesItsImage();
  void cloneWithoutCurrentItem();
  void failedCloneStillRefilters();
};

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::init()
{
  QVERIFY(this->Files.isValid());
  this->Scene = qOrvexCoreApplication::application()->kivoScene();
  // Comes first because the plug-ins and the logic below are attached to the restarted handler,
  // and the hierarchy node it returns is the one the helpers work on.
  this->Hierarchy = qOrvexTestingRestartHandler(this->Scene);
  QVERIFY(this->Hierarchy);
  // Owners for the volumes and models the tests load
  this->handler()->registerPlugin(
    new EyedTestingPlugin("Volumes", { { "vtkKivoScalarVolumeNode", 0.7 } }));
  // Registered before the logic gets the scene, so an owner for models is in place by the time a
  // test loads one.
  this->handler()->registerPlugin(new EyedTestingPlugin("Models", { { "vtkKivoModelNode", 0.7 } }));
  // The logic registers the core plug-ins and keeps the hierarchy in step with the scene
  this->Logic.reset(new qOrvexSubjectHierarchyPluginLogic);
  this->handler()->setPluginLogic(this->Logic.data());
  this->Logic->setKivoScene(this->Scene);
  this->View.reset(new qKivoTestingSubjectHierarchyTreeView);
  // Must precede the first click, or a menu would be run in the usual way and wait for input.
  this->watchMenus(this->View.data());
  this->LastMenu = nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::cleanup()
{
  // Takes things down in the reverse order of init(): the view, the logic, the handler, and the
  // scene's nodes last.
  this->View.reset();
  this->Logic.reset();
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  this->Scene->Clear(0);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::corePluginsRegistered()
{
  QStringList names;
  for (qOrvexSubjectHierarchyAbstractPlugin* plugin : this->handler()->registeredPlugins())
  {
    names << plugin->name();
  }
  // This loop has to come before the order checks: indexOf gives -1 for a missing name, and -1 is
  // less than a real position, so a missing "Folder" would pass the first comparison.
  for (const char* name : { "Folder", "CloneNode", "Opacity", "Visibility", "ExpandToDepth" })
  {
    QVERIFY2(names.contains(name), name);
  }
  // Tie order of elections: Folder before CloneNode before Opacity before Visibility, and
  // ExpandToDepth last of them
  QVERIFY(names.indexOf("Folder") < names.indexOf("CloneNode"));
  QVERIFY(names.indexOf("CloneNode") < names.indexOf("Opacity"));
  QVERIFY(names.indexOf("Opacity") < names.indexOf("Visibility"));
  QVERIFY(names.indexOf("Visibility") < names.indexOf("ExpandToDepth"));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::folderConfidence_data()
{
  // "scene" and "volume" are handled by name in the test; other values are passed on as the level
  // of a new hierarchy item.
  QTest::addColumn<QString>("kind");
  QTest::addColumn<double>("confidence");
  QTest::newRow("folder") << "Folder" << 1.0;
  QTest::newRow("patient") << "Patient" << 0.5;
  QTest::newRow("scene item") << "scene" << 0.0;
  QTest::newRow("level-less item") << "volume" << 0.0;
}

void qOrvexSubjectHierarchyCorePluginsTest::folderConfidence()
{
  QFETCH(QString, kind);
  QFETCH(double, confidence);
  vtkIdType itemID = this->sceneItem();
  if (kind == "volume")
  {
    itemID = this->addVolume("CT");
  }
  else if (kind != "scene")
  {
    itemID = this->Hierarchy->CreateHierarchyItem(this->sceneItem(), "Item", kind.toStdString());
  }
  // Asks the plug-in itself, not the handler, so the owners registered in init() have no part in
  // the result.
  QCOMPARE(this->folderPlugin()->canOwnSubjectHierarchyItem(itemID), confidence);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::folderColorCreatesMarkedDisplayNode()
{
  const vtkIdType folder = this->addFolder("Lungs");
  qOrvexSubjectHierarchyFolderPlugin* plugin = this->folderPlugin();
  // The folder has no data node yet, so setting a colour has to create the display node that
  // stores it; the checks below look at that node as the folder's data node.
  plugin->setDisplayColor(folder, QColor(255, 0, 0), {});

  auto* displayNode =
    vtkKivoFolderDisplayNode::SafeDownCast(this->Hierarchy->GetItemDataNode(folder));
  QVERIFY(displayNode);
  QCOMPARE(QString(displayNode->GetName()), QString("Lungs"));
  // This attribute marks the node as belonging to a folder. folderDisplayNodeItems shows its
  // effect: a marked node gets no item of its own.
  QCOMPARE(QString(displayNode->GetAttribute("SubjectHierarchy.Folder")), QString("1"));
  QVERIFY(displayNode->GetApplyDisplayPropertiesOnBranch());
  QVERIFY(plugin->isApplyColorToBranchEnabledForItem(folder));
  QMap<int, QVariant> metaData;
  QCOMPARE(plugin->getDisplayColor(folder, metaData), QColor(255, 0, 0));
  // No terminology was passed with the colour, and the folder's name is what comes back as the
  // terminology name.
  QCOMPARE(metaData.value(qKivoSubjectHierarchyModel::TerminologyNameRole).toString(),
           QString("Lungs"));

  // The same colour again changes nothing
  EventCounter nodeModified(displayNode, vtkCommand::ModifiedEvent);
  // Both counters start after the first colour was set, so they count just the events of the
  // repeated call: changes of the display node and item changes announced by the hierarchy.
  EventCounter itemModified(this->Hierarchy,
                            vtkKivoSubjectHierarchyNode::SubjectHierarchyItemModifiedEvent);
  plugin->setDisplayColor(folder, QColor(255, 0, 0), {});
  QCOMPARE(nodeModified.Count, 0);
  QCOMPARE(itemModified.Count, 0);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::folderVisibilityWithoutDisplayNode()
{
  const vtkIdType folder = this->addFolder("Empty");
  qOrvexSubjectHierarchyFolderPlugin* plugin = this->folderPlugin();
  // A folder without a display node counts as visible, and asking must not create a node; the next
  // check confirms that the item still has none.
  QCOMPARE(plugin->getDisplayVisibility(folder), 1);
  QVERIFY(!this->Hierarchy->GetItemDataNode(folder));

  // Hiding needs a place to store the state, so this call creates the display node that the query
  // above did without.
  plugin->setDisplayVisibility(folder, 0);
  QVERIFY(plugin->displayNodeForItem(folder));
  QCOMPARE(plugin->getDisplayVisibility(folder), 0);

  // An item with a data node of another kind gets no display node
  const vtkIdType volume = this->addVolume("CT");
  // Has to be announced before the call that logs it. Qt Test also fails the test if the announced
  // message does not appear, so this line checks the error as well.
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression("is already associated to a data node, but it is not a "
                                          "display node$"));
  QVERIFY(!plugin->createDisplayNodeForItem(volume));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::folderColorDuringImport()
{
  const vtkIdType folder = this->addFolder("Imported");
  // The entry under 42 is a marker: it survives if the map is left alone and disappears if the map
  // is replaced.
  QMap<int, QVariant> metaData{ { 42, "kept" } };
  this->Scene->StartState(vtkKivoScene::ImportState);
  // The colour is kept in a variable and compared after EndState, because a failing QCOMPARE
  // returns at once and would leave the scene in its import state.
  const QColor color = this->folderPlugin()->getDisplayColor(folder, metaData);
  this->Scene->EndState(vtkKivoScene::ImportState);
  QCOMPARE(color, QColor(0, 0, 0, 0));
  QCOMPARE(metaData, (QMap<int, QVariant>{ { 42, "kept" } }));

  // Outside an import the map is filled
  QCOMPARE(this->folderPlugin()->getDisplayColor(folder, metaData), QColor(0, 0, 0, 0));
  // The map is replaced rather than added to: three new entries are there, and the marker is gone.
  QCOMPARE(metaData.size(), 3);
  QVERIFY(!metaData.contains(42));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::folderDisplayNodeItems_data()
{
  QTest::addColumn<bool>("marked");
  QTest::newRow("marked") << true;
  QTest::newRow("not marked") << false;
}

void qOrvexSubjectHierarchyCorePluginsTest::folderDisplayNodeItems()
{
  QFETCH(bool, marked);
  vtkNew<vtkKivoFolderDisplayNode> displayNode;
  displayNode->SetName("Loaded");
  // Not hidden from editors, so that the attribute alone decides between the two rows.
  displayNode->SetHideFromEditors(0);
  if (marked)
  {
    displayNode->SetAttribute("SubjectHierarchy.Folder", "1");
  }
  this->Scene->AddNode(displayNode);
  // Marked gives no item, so the left side is false and so is !marked; unmarked gives an item and
  // both sides are true.
  QCOMPARE(this->Hierarchy->GetItemByDataNode(displayNode) != 0, !marked);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::createNewFolderFromSceneMenu()
{
  this->addVolume("CT");
  this->showView(this->View.data());
  // The other view shows the same scene; its menus never offer the switch
  qKivoTestingSubjectHierarchyTreeView otherView;
  // Both views share one runner, so Shown and LastMenu describe whichever menu was opened last.
  this->watchMenus(&otherView);
  this->showView(&otherView);
  // Hides empty folders in the handler's current view. The new folder is empty and would be
  // filtered out, so its valid index further down shows that the action turned the setting on
  // again.
  this->View->sortFilterProxyModel()->setShowEmptyHierarchyItems(false);
  QSignalSpy expandRequests(this->folderPlugin(),
                            &qOrvexSubjectHierarchyAbstractPlugin::requestExpandItem);

  this->openMenu(0, "Create new folder");
  QVERIFY(this->Shown.contains("Create new folder"));
  // Shown was recorded before the trigger, so this is the state before the folder existed. The
  // switch turns up in the menus opened after it.
  QVERIFY(!this->Shown.contains("Show empty folders"));
  const vtkIdType folder = this->Hierarchy->GetItemChildWithName(this->sceneItem(), "NewFolder");
  QVERIFY(folder);
  QCOMPARE(this->Hierarchy->GetItemParent(folder), this->sceneItem());
  QCOMPARE(expandRequests.size(), 1);
  QCOMPARE(expandRequests[0][0].value<vtkIdType>(), folder);
  QVERIFY(this->index(this->View.data(), folder).isValid());

  this->openMenu(0);
  QVERIFY(this->Shown.contains("Show empty folders"));
  QVERIFY(qKivoTestingActionByText(this->LastMenu, "Show empty folders")->isChecked());
  this->openMenu(folder);
  QVERIFY(this->Shown.contains("Show empty folders"));
  QVERIFY(this->Shown.contains("Create child folder"));

  // openMenu clicks in View, so the second view is clicked directly, at the same distance from its
  // lower edge.
  this->rightClick(&otherView, QPoint(20, otherView.viewport()->height() - 10));
  QVERIFY(this->Shown.contains("Create new folder"));
  QVERIFY(!this->Shown.contains("Show empty folders"));

  const QImage picture = this->View->grab().toImage();
  // A picture to look at, left in the working directory; the test does not depend on its being
  // saved.
  picture.save(QDir::current().filePath("CorePluginsNewFolder.png"));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::visibilityOfFolderBranch()
{
  const vtkIdType folder = this->addFolder("Models");
  const vtkIdType model = this->addModel("Sphere", folder);
  const vtkIdType subFolder = this->addFolder("More", folder);
  const vtkIdType other = this->addModel("Other", subFolder);
  // Both models are shown in 2D, so that switch must open ticked. Sphere is off in 3D, so the 3D
  // switch must open unticked.
  this->displayNode(model)->SetVisibility2D(1);
  this->displayNode(model)->SetVisibility3D(0);
  this->displayNode(other)->SetVisibility2D(1);
  this->showView(this->View.data());
  this->View->expandAll();
  // openVisibilityMenu does not change the current item, so the folder is made current here.
  this->View->setCurrentItem(folder);

  this->openVisibilityMenu(folder);
  QVERIFY(this->Shown.contains("2D visibility"));
  QVERIFY(this->Shown.contains("3D visibility"));
  QVERIFY(!this->Shown.contains("Show in all views"));
  QVERIFY(qKivoTestingActionByText(this->LastMenu, "2D visibility")->isChecked());
  QVERIFY(!qKivoTestingActionByText(this->LastMenu, "3D visibility")->isChecked());

  // The menu is opened a second time because the runner triggers an action just as a menu opens.
  // Turning 3D on must also reach Other, which lies one folder deeper.
  this->openVisibilityMenu(folder, "3D visibility");
  QCOMPARE(this->displayNode(model)->GetVisibility3D(), 1);
  QCOMPARE(this->displayNode(other)->GetVisibility3D(), 1);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::showInAllViews()
{
  const vtkIdType folder = this->addFolder("Models");
  const vtkIdType model = this->addModel("Sphere", folder);
  vtkKivoDisplayNode* displayNode = this->displayNode(model);
  // Limits the model to one view and hides it, so a single "Show in all views" has two things to
  // undo: the list of view IDs must end up empty and the visibility 1.
  displayNode->AddViewNodeID("vtkKivoViewNode1");
  displayNode->SetVisibility(0);
  this->showView(this->View.data());
  this->View->setCurrentItem(folder);

  this->openVisibilityMenu(folder, "Show in all views");
  QVERIFY(this->Shown.contains("Show in all views"));
  QCOMPARE(displayNode->GetNumberOfViewNodeIDs(), 0);
  QCOMPARE(displayNode->GetVisibility(), 1);
  // With the limit gone there is nothing left to lift, so the reopened menu no longer has the
  // entry.
  this->openVisibilityMenu(folder);
  QVERIFY(!this->Shown.contains("Show in all views"));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::volumesOnlyBranchShowsNoSwitches()
{
  const vtkIdType folder = this->addFolder("Volumes");
  this->addVolume("CT", folder);
  this->addVolume("MR", folder);
  this->showView(this->View.data());
  this->View->setCurrentItem(folder);
  this->openVisibilityMenu(folder);
  QVERIFY(!this->Shown.contains("2D visibility"));
  QVERIFY(!this->Shown.contains("3D visibility"));
  QVERIFY(!this->Shown.contains("Show in all views"));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::opacityOffered_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("offered");
  QTest::newRow("scalar volume") << "volume" << false;
  QTest::newRow("model") << "model" << true;
  QTest::newRow("folder without display node") << "folder" << false;
  QTest::newRow("folder with display node") << "colored folder" << true;
}

void qOrvexSubjectHierarchyCorePluginsTest::opacityOffered()
{
  QFETCH(QString, kind);
  QFETCH(bool, offered);
  vtkIdType itemID = 0;
  if (kind == "volume")
  {
    itemID = this->addVolume("CT");
  }
  else if (kind == "model")
  {
    itemID = this->addModel("Sphere");
  }
  else
  {
    itemID = this->addFolder("Folder");
    // Both folder rows hold a model, so the difference between them comes from the folder's own
    // display node and not from what lies inside.
    this->addModel("Sphere", itemID);
    if (kind == "colored folder")
    {
      // Setting a colour is what creates the folder's display node.
      this->folderPlugin()->setDisplayColor(itemID, QColor(Qt::green), {});
    }
  }
  this->showView(this->View.data());
  this->openVisibilityMenu(itemID);
  QCOMPARE(this->Shown.contains("Opacity"), offered);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::opacitySliderSetsCurrentItem()
{
  const vtkIdType model = this->addModel("Sphere");
  this->showView(this->View.data());
  this->View->setCurrentItem(model);
  this->openVisibilityMenu(model);
  // The scene item never offers it
  qOrvexSubjectHierarchyAbstractPlugin* opacity = this->handler()->pluginByName("Opacity");
  // Asks the plug-in directly for the scene item. This hides its action but leaves the last menu
  // and the current item alone, so the slider below is still found and still acts on the model.
  opacity->hideAllContextMenuActions();
  opacity->showVisibilityContextMenuActionsForItem(this->sceneItem());
  QVERIFY(!opacity->visibilityContextMenuActions()[0]->isVisible());

  ctkDoubleSlider* slider = this->opacitySlider();
  QVERIFY(slider);
  // Setting the value in code emits the same change signal as a drag. QCOMPARE allows doubles a
  // tiny relative difference, so rounding in the slider does no harm.
  slider->setValue(0.35);
  QCOMPARE(this->displayNode(model)->GetOpacity(), 0.35);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::openingVisibilityMenuWritesNothing()
{
  const vtkIdType faint = this->addModel("Faint");
  const vtkIdType solid = this->addModel("Solid");
  // The two values differ on purpose. If filling the slider with 0.9 for Solid were taken as a
  // user's change, it would be written to the current item and Faint would go from 0.2 to 0.9.
  this->displayNode(faint)->SetOpacity(0.2);
  this->displayNode(solid)->SetOpacity(0.9);
  this->showView(this->View.data());
  // The eye of another row opens its menu while the first stays current
  this->View->setCurrentItem(faint);
  this->openVisibilityMenu(faint);
  this->openVisibilityMenu(solid);
  QCOMPARE(this->displayNode(faint)->GetOpacity(), 0.2);
  QCOMPARE(this->displayNode(solid)->GetOpacity(), 0.9);
  QVERIFY(this->opacitySlider());
  // The slider shows the value of the row whose eye was clicked, not that of the current item.
  QCOMPARE(this->opacitySlider()->value(), 0.9);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::expandToDepthFromSceneMenu()
{
  // The chain nests five folders, Level0 down to Level4. The entries after the first start at 0
  // and are filled by the loop, each under the one before.
  vtkIdType chain[5] = { this->addFolder("Level0") };
  for (int level = 1; level < 5; ++level)
  {
    chain[level] = this->addFolder(qPrintable(QString("Level%1").arg(level)), chain[level - 1]);
  }
  // Gives Level4 a child too, so it has something to expand and its collapsed state below means
  // something.
  this->addModel("Leaf", chain[4]);
  this->showView(this->View.data());
  this->View->collapseAll();

  this->openMenu(chain[0]);
  QVERIFY(!this->Shown.contains("Expand tree to level..."));
  this->openMenu(0, "Expand tree to level.../2");
  QVERIFY(this->Shown.contains("Expand tree to level..."));
  QStringList levels;
  for (QAction* level :
       qKivoTestingActionByText(this->LastMenu, "Expand tree to level...")->menu()->actions())
  {
    levels << level->text();
  }
  QCOMPARE(levels, QStringList({ "1", "2", "3", "4" }));
  for (int level = 0; level < 5; ++level)
  {
    // Choosing 2 opens Level0, Level1 and Level2; Level3 becomes visible but stays closed, and so
    // does Level4.
    QCOMPARE(this->View->isExpanded(this->index(this->View.data(), chain[level])), level <= 2);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::expandToDepthWithoutSender()
{
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(": Unable to get sender action$"));
  // A slot called through invokeMethod has no sending action, so it cannot tell the depth and logs
  // the error. The call itself still returns true, as the slot was found and run.
  QVERIFY(QMetaObject::invokeMethod(this->handler()->pluginByName("ExpandToDepth"),
                                    "expandToDepthFromContextMenu"));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::cloneOffered()
{
  const vtkIdType volume = this->addVolume("CT");
  const vtkIdType branchParent = this->addModel("Parent");
  // Marks the children of this item as a virtual branch. The parent can still be cloned, but the
  // child created below cannot.
  this->Hierarchy->SetItemAttribute(
    branchParent, vtkKivoSubjectHierarchyConstants::GetSubjectHierarchyVirtualBranchAttributeName(),
    "1");
  const vtkIdType virtualChild = this->Hierarchy->CreateHierarchyItem(branchParent, "Virtual", "");
  this->showView(this->View.data());
  this->View->expandAll();

  this->openMenu(0);
  QVERIFY(!this->Shown.contains("Clone"));
  this->openMenu(volume);
  QVERIFY(this->Shown.contains("Clone"));
  this->openMenu(branchParent);
  QVERIFY(this->Shown.contains("Clone"));
  qOrvexSubjectHierarchyAbstractPlugin* clone = this->handler()->pluginByName("CloneNode");
  // The plug-in is asked directly here, after hiding its actions, so the result does not depend on
  // the menus opened before.
  clone->hideAllContextMenuActions();
  clone->showContextMenuActionsForItem(virtualChild);
  QVERIFY(!clone->itemContextMenuActions()[0]->isVisible());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::cloneVolumeCopiesItsImage()
{
  const vtkIdType folder = this->addFolder("Study");
  const vtkIdType volume = this->addVolume("CT", folder);
  this->showView(this->View.data());
  this->View->expandAll();
  QSignalSpy refilter(this->handler()->pluginByName("CloneNode"),
                      &qOrvexSubjectHierarchyAbstractPlugin::requestInvalidateFilter);
  this->openMenu(volume, "Clone");
  // One clone asks for exactly one new filtering of the tree.
  QCOMPARE(refilter.size(), 1);

  std::vector<vtkIdType> children;
  this->Hierarchy->GetItemChildren(folder, children, false);
  QCOMPARE(int(children.size()), 2);
  // The clone lands beside the original in the folder, so of the two children it is the one that
  // is not the volume.
  const vtkIdType cloneID = children[0] == volume ? children[1] : children[0];
  QVERIFY(QString::fromStdString(this->Hierarchy->GetItemName(cloneID))
            .contains(qOrvexSubjectHierarchyCloneNodePlugin::getCloneNodeNamePostfix()));
  auto* original = vtkKivoScalarVolumeNode::SafeDownCast(this->Hierarchy->GetItemDataNode(volume));
  auto* copy = vtkKivoScalarVolumeNode::SafeDownCast(this->Hierarchy->GetItemDataNode(cloneID));
  QVERIFY(original && copy && original != copy);
  vtkImageData* originalImage = original->GetImageData();
  vtkImageData* copyImage = copy->GetImageData();
  QVERIFY(originalImage && copyImage && originalImage != copyImage);
  for (int i = 0; i < 8; ++i)
  {
    QCOMPARE(copyImage->GetPointData()->GetScalars()->GetTuple1(i),
             originalImage->GetPointData()->GetScalars()->GetTuple1(i));
  }
  // Equal values could still come from shared data. Writing 200 into the copy and finding 0 in the
  // original proves that the voxels were copied.
  copyImage->GetPointData()->GetScalars()->SetTuple1(0, 200);
  QCOMPARE(originalImage->GetPointData()->GetScalars()->GetTuple1(0), 0.0);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::cloneWithoutCurrentItem()
{
  this->addVolume("CT");
  qOrvexSubjectHierarchyAbstractPlugin* clone = this->handler()->pluginByName("CloneNode");
  QSignalSpy refilter(clone, &qOrvexSubjectHierarchyAbstractPlugin::requestInvalidateFilter);
  // 0 means that no item is current. The action then stops with an error and does not ask for
  // filtering, unlike the failed clone in the next test.
  this->handler()->setCurrentItem(0);
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression(": Invalid current subject hierarchy item!$"));
  clone->itemContextMenuActions()[0]->trigger();
  QVERIFY(refilter.isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCorePluginsTest::failedCloneStillRefilters()
{
  qOrvexSubjectHierarchyAbstractPlugin* clone = this->handler()->pluginByName("CloneNode");
  QSignalSpy refilter(clone, &qOrvexSubjectHierarchyAbstractPlugin::requestInvalidateFilter);
  // The scene item cannot be cloned
  this->handler()->setCurrentItem(this->sceneItem());
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression(": Failed to clone subject hierarchy item \\(ID:"));
  clone->itemContextMenuActions()[0]->trigger();
  // Here an item was current and cloning was tried, so filtering is requested even though it
  // failed.
  QCOMPARE(refilter.size(), 1);
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  return qOrvexTestingExecInGUIApplication<qOrvexSubjectHierarchyCorePluginsTest>(argc, argv);
}

#include "qOrvexSubjectHierarchyCorePluginsTest.moc"
