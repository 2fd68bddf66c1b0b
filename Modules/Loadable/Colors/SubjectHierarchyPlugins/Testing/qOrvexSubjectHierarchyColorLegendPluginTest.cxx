// The colour-legend plug-in in the GUI application on its scene, with the real colour logic: a
// scalar volume and models (with and without colour table) made in the scene, and two views.

#include "qOrvexSubjectHierarchyColorLegendPlugin.h"

#include "qOrvexSubjectHierarchyPluginLogic.h"
#include "qOrvexSubjectHierarchyTesting.h"

#include "qOrvexApplication.h"

#include "vtkKivoColorLegendDisplayNode.h"
#include "vtkKivoModelDisplayNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoViewNode.h"
#include "vtkOrvexColorLogic.h"

#include <vtkImageData.h>

#include <QRegularExpression>
#include <QSignalSpy>

namespace
{
qOrvexApplication* app()
{
  return qOrvexApplication::application();
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyColorLegendPluginTest : public QObject
{
  Q_OBJECT

  vtkKivoScene* Scene = nullptr;
  vtkKivoSubjectHierarchyNode* Hierarchy = nullptr;
  vtkSmartPointer<vtkOrvexColorLogic> ColorLogic;
  QScopedPointer<qOrvexSubjectHierarchyPluginLogic> Logic;
  qOrvexSubjectHierarchyColorLegendPlugin* Plugin = nullptr;
  // The scene owns this node and the three below. These plain pointers hold no reference and are
  // good until cleanupTestCase() clears the scene.
  vtkKivoScalarVolumeNode* Volume = nullptr;
  vtkKivoViewNode* ViewA = nullptr;
  vtkKivoViewNode* ViewB = nullptr;
  vtkKivoSliceNode* Slice = nullptr;

  qOrvexSubjectHierarchyPluginHandler* handler() const
  {
    return qOrvexSubjectHierarchyPluginHandler::instance();
  }
  // Takes the first visibility action as the legend entry; value(0) gives null for an empty list
  // instead of reading past its end.
  QAction* action() const { return this->Plugin->visibilityContextMenuActions().value(0); }
  vtkIdType item(vtkKivoNode* node) const { return this->Hierarchy->GetItemByDataNode(node); }
  // Asks the logic afresh at each call, so null means that the volume has no legend at that
  // moment.
  vtkKivoColorLegendDisplayNode* legend() const
  {
    return vtkOrvexColorLogic::GetColorLegendDisplayNode(this->Volume);
  }
  /// The visibility menu of the item, as the tree builds it.
  void openMenu(vtkIdType itemID)
  {
    this->Plugin->hideAllContextMenuActions();
    this->Plugin->showVisibilityContextMenuActionsForItem(itemID);
  }
  // Keeps the order of the IDs, which the comparisons depend on. An empty list stands for a node
  // shown in all views.
  QStringList viewList(vtkKivoDisplayNode* node) const
  {
    QStringList ids;
    for (const std::string& id : node->GetViewNodeIDs())
    {
      ids << QString::fromStdString(id);
    }
    return ids;
  }

private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanupTestCase();

  void ownsNothing();
  void entryForDisplayablesWithColorTable();
  void switchingOnAndOff();
  void openingMenuSwitchesNothing();
  void showItemInViewKeepsEarlierViews();
  void showInOneView_data();
  void showInOneView();
  void notAScalarVolume();
};

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyColorLegendPluginTest::initTestCase()
{
  this->Scene = app()->kivoScene();
  this->Hierarchy = qOrvexTestingRestartHandler(this->Scene);
  QVERIFY(this->Hierarchy);
  this->Logic.reset(new qOrvexSubjectHierarchyPluginLogic);
  this->handler()->setPluginLogic(this->Logic.data());
  this->Logic->setKivoScene(this->Scene);
  this->ColorLogic = vtkSmartPointer<vtkOrvexColorLogic>::New();
  this->ColorLogic->SetKivoApplicationLogic(app()->applicationLogic());
  this->ColorLogic->SetKivoScene(this->Scene);
  // Makes this logic known to the application under the name "Colors", where code that holds no
  // pointer to it can look it up.
  app()->applicationLogic()->SetModuleLogic("Colors", this->ColorLogic);
  // Someone must own the data items
  this->handler()->registerPlugin(new qOrvexSubjectHierarchyTestingPlugin(
    "Owner", { { "vtkKivoScalarVolumeNode", 0.5 }, { "vtkKivoModelNode", 0.5 } }));
  this->Plugin = new qOrvexSubjectHierarchyColorLegendPlugin;
  QVERIFY(this->handler()->registerPlugin(this->Plugin));
  QCOMPARE(this->action()->text(), QString("Show color legend"));

  vtkNew<vtkKivoScalarVolumeNode> volume;
  vtkNew<vtkImageData> image;
  // 4 x 4 x 2 voxels with one short each, allocated but not filled, because no test here reads a
  // voxel value.
  image->SetDimensions(4, 4, 2);
  image->AllocateScalars(VTK_SHORT, 1);
  volume->SetAndObserveImageData(image);
  this->Scene->AddNode(volume);
  // Comes after AddNode(), so that the display node can be created in the volume's scene.
  volume->CreateDefaultDisplayNodes();
  this->Volume = volume;
  // The menu entry depends on a colour table, and a later test borrows this one for its model, so
  // a missing table has to show up here.
  QVERIFY(this->Volume->GetDisplayNode()->GetColorNode());
  vtkNew<vtkKivoViewNode> viewA;
  vtkNew<vtkKivoViewNode> viewB;
  vtkNew<vtkKivoSliceNode> slice;
  this->ViewA = vtkKivoViewNode::SafeDownCast(this->Scene->AddNode(viewA));
  this->ViewB = vtkKivoViewNode::SafeDownCast(this->Scene->AddNode(viewB));
  slice->SetLayoutName("Test");
  this->Slice = vtkKivoSliceNode::SafeDownCast(this->Scene->AddNode(slice));
  QVERIFY(this->ViewA && this->ViewB && this->Slice);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyColorLegendPluginTest::init()
{
  // Removes legends until the logic finds none, so each test and each data row starts without one,
  // whatever the last left behind. The volume and the views stay, since initTestCase() makes them
  // just once.
  while (vtkKivoColorLegendDisplayNode* legend = this->legend())
  {
    this->Scene->RemoveNode(legend);
  }
  // Item 0 is no item: a test that switches the legend through the menu has to choose its own
  // current item.
  this->handler()->setCurrentItem(0);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyColorLegendPluginTest::cleanupTestCase()
{
  // Takes the set-up down in reverse: the plug-in logic first, then the handler that was given it,
  // and last the contents of the scene both worked on.
  this->Logic.reset();
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  this->Scene->Clear(0);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyColorLegendPluginTest::ownsNothing()
{
  QCOMPARE(this->Plugin->name(), QString("ColorLegend"));
  // Zero confidence here and for adding the node leaves the volume to the "Owner" plug-in, which
  // bids 0.5. The legend entry thus appears on an item that another plug-in owns.
  QCOMPARE(this->Plugin->canOwnSubjectHierarchyItem(this->item(this->Volume)), 0.0);
  QCOMPARE(this->Plugin->canAddNodeToSubjectHierarchy(this->Volume), 0.0);
  QCOMPARE(this->handler()->getOwnerPluginForSubjectHierarchyItem(this->item(this->Volume))->name(),
           QString("Owner"));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyColorLegendPluginTest::entryForDisplayablesWithColorTable()
{
  // The cases take conditions away step by step: a volume and then a model with a colour table
  // show the entry; the same model without the table, a model without display node and a folder
  // without data node do not.
  this->openMenu(this->item(this->Volume));
  QVERIFY(this->action()->isVisible());

  // Any displayable, not only volumes: a model whose display node uses a colour table
  vtkKivoModelNode* coloured = qOrvexTestingLoadModel(
    this->Scene, qOrvexTestingWriteModel(QDir::temp().filePath("legendSphere.vtk")), "Coloured");
  QVERIFY(coloured);
  coloured->GetDisplayNode()->SetAndObserveColorNodeID(
    this->Volume->GetDisplayNode()->GetColorNodeID());
  this->openMenu(this->item(coloured));
  QVERIFY(this->action()->isVisible());
  // The display node stays and just the colour table goes, so the entry can disappear for no other
  // reason.
  coloured->GetDisplayNode()->SetAndObserveColorNodeID(nullptr);
  this->openMenu(this->item(coloured));
  QVERIFY(!this->action()->isVisible());

  // Gets no display node at all, so the plug-in has to cope with that before it can ask for a
  // colour table.
  vtkNew<vtkKivoModelNode> bare;
  this->Scene->AddNode(bare);
  this->openMenu(this->item(bare));
  QVERIFY(!this->action()->isVisible());
  this->openMenu(this->Hierarchy->CreateFolderItem(this->Hierarchy->GetSceneItemID(), "Folder"));
  QVERIFY(!this->action()->isVisible());
  // The scene is shared by all tests, so the models made here are taken out again.
  this->Scene->RemoveNode(bare);
  this->Scene->RemoveNode(coloured);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyColorLegendPluginTest::switchingOnAndOff()
{
  // Off without legend creates none
  this->handler()->setCurrentItem(this->item(this->Volume));
  this->Plugin->toggleVisibilityForCurrentItem(false);
  QVERIFY(!this->legend());

  // Opening the menu sets the check mark from the legend's state, and trigger() then flips it.
  // Here unchecked becomes checked, which creates and shows the legend; after the second opening
  // checked becomes unchecked, which hides it.
  this->openMenu(this->item(this->Volume));
  QVERIFY(!this->action()->isChecked());
  this->action()->trigger();
  vtkKivoColorLegendDisplayNode* legend = this->legend();
  QVERIFY(legend);
  QVERIFY(legend->GetVisibility());
  // The show mode moves with the visibility: 0 while the legend is shown, 1 after it is switched
  // off below.
  QCOMPARE(legend->GetShowMode(), 0);

  this->openMenu(this->item(this->Volume));
  QVERIFY(this->action()->isChecked());
  this->action()->trigger();
  // Kept in the scene, invisible and out of the volume's show mode
  QCOMPARE(this->legend(), legend);
  QVERIFY(this->Scene->GetNodeByID(legend->GetID()));
  QVERIFY(!legend->GetVisibility());
  QCOMPARE(legend->GetShowMode(), 1);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyColorLegendPluginTest::openingMenuSwitchesNothing()
{
  // The action was left checked by an earlier menu; this item has no legend
  this->action()->blockSignals(true);
  // Done with signals blocked, so that setting the mark does not count as a user switching the
  // legend on.
  this->action()->setChecked(true);
  this->action()->blockSignals(false);
  // Created after the mark was set, so it counts just what opening the menu emits.
  QSignalSpy toggled(this->action(), &QAction::toggled);
  this->handler()->setCurrentItem(this->item(this->Volume));
  this->openMenu(this->item(this->Volume));
  // The stale mark goes from checked to unchecked, which would normally emit toggled once. The
  // count of 0 shows that the menu corrected it silently.
  QVERIFY(!this->action()->isChecked());
  QCOMPARE(toggled.count(), 0);
  QVERIFY(!this->legend());
  // The menu must leave the signals on again, or the user's next click would reach nobody.
  QVERIFY(!this->action()->signalsBlocked());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyColorLegendPluginTest::showItemInViewKeepsEarlierViews()
{
  QVERIFY(this->Plugin->showItemInView(this->item(this->Volume), this->ViewA, nullptr));
  vtkKivoColorLegendDisplayNode* legend = this->legend();
  QVERIFY(legend);
  QVERIFY(legend->GetVisibility());
  QCOMPARE(this->viewList(legend), QStringList(this->ViewA->GetID()));
  // The second view is appended and does not replace the first: the list goes from A to A, B.
  QVERIFY(this->Plugin->showItemInView(this->item(this->Volume), this->ViewB, nullptr));
  QCOMPARE(this->viewList(legend), QStringList({ this->ViewA->GetID(), this->ViewB->GetID() }));
  // A null view means all views: the list of two is emptied, which lifts the restriction, and the
  // legend stays visible.
  QVERIFY(this->Plugin->showItemInView(this->item(this->Volume), nullptr, nullptr));
  QVERIFY(this->viewList(legend).isEmpty());
  QVERIFY(legend->GetVisibility());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyColorLegendPluginTest::showInOneView_data()
{
  QTest::addColumn<int>("before"); // 0 no legend, 1 hidden in view A, 2 shown in all views
  QTest::addColumn<bool>("show");
  QTest::addColumn<bool>("visible");
  QTest::addColumn<bool>("inSliceOnly");
  QTest::newRow("showing creates a legend in that view only") << 0 << true << true << true;
  QTest::newRow("a hidden legend comes back in that view only") << 1 << true << true << true;
  QTest::newRow("a legend in all views is narrowed to that view") << 2 << true << true << true;
  // With inSliceOnly false the view list is not compared, since for a hidden legend only the
  // visibility matters.
  QTest::newRow("hiding hides in every view") << 2 << false << false << false;
}

void qOrvexSubjectHierarchyColorLegendPluginTest::showInOneView()
{
  QFETCH(int, before);
  QFETCH(bool, show);
  QFETCH(bool, visible);
  QFETCH(bool, inSliceOnly);
  if (before)
  {
    vtkKivoColorLegendDisplayNode* legend =
      vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(this->Volume);
    // Clears whatever views the default legend came with. State 1 then gets view A and is made
    // invisible; state 2 keeps the empty list, which means all views, and is made visible.
    legend->RemoveAllViewNodeIDs();
    if (before == 1)
    {
      legend->AddViewNodeID(this->ViewA->GetID());
    }
    legend->SetVisibility(before == 2);
  }
  QVERIFY(this->Plugin->showColorLegendInSlice(show, this->item(this->Volume), this->Slice));
  vtkKivoColorLegendDisplayNode* legend = this->legend();
  // Holds for the hiding row too: hiding keeps the legend node and does not remove it.
  QVERIFY(legend);
  QCOMPARE(bool(legend->GetVisibility()), visible);
  if (inSliceOnly)
  {
    QCOMPARE(this->viewList(legend), QStringList(this->Slice->GetID()));
  }
  // The 3D form behaves alike
  QVERIFY(this->Plugin->showColorLegendInView(false, this->item(this->Volume), this->ViewA));
  // In the first three rows the legend is listed for the slice alone, yet hiding it for view A
  // switches it off altogether.
  QVERIFY(!legend->GetVisibility());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyColorLegendPluginTest::notAScalarVolume()
{
  // Hiding a legend that does not exist is done at once
  QVERIFY(this->Plugin->showColorLegendInView(false, this->item(this->Volume), this->ViewA));
  // The call above succeeds because the wanted state already holds, and it must not create a
  // legend just to hide it.
  QVERIFY(!this->legend());
  const vtkIdType folder =
    this->Hierarchy->CreateFolderItem(this->Hierarchy->GetSceneItemID(), "NoVolume");
  // Announced before the call that prints it. Qt Test fails the test if an expected message does
  // not come, and one announcement covers one message, so the second call below needs its own.
  QTest::ignoreMessage(
    QtCriticalMsg, QRegularExpression(
                     ": Failed to find scalar volume node associated to subject hierarchy item "));
  QVERIFY(!this->Plugin->showItemInView(folder, this->ViewA, nullptr));
  QTest::ignoreMessage(
    QtCriticalMsg, QRegularExpression(
                     ": Failed to find scalar volume node associated to subject hierarchy item "));
  QVERIFY(!this->Plugin->showColorLegendInSlice(true, folder, this->Slice));
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  return qOrvexTestingExecInGUIApplication<qOrvexSubjectHierarchyColorLegendPluginTest>(argc, argv);
}

#include "qOrvexSubjectHierarchyColorLegendPluginTest.moc"
