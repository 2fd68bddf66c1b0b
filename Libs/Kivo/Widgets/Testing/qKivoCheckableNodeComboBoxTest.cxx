/*
 * Exercises two combo boxes whose node rows carry check marks: a general one, and one bound to the
 * view list of a display node. init() builds a fresh scene for each test, and the tests change
 * checks either through the widget's methods or by clicking rows in the opened popup. For the
 * bound box the results are read from the display node as well, because the marks and the node's
 * list of view IDs must stay in step both ways. The rule behind those tests is that an empty list
 * means the node shows in every view.
 */
#include "qKivoCheckableNodeComboBox.h"
#include "qKivoDisplayNodeViewComboBox.h"
#include "qKivoWidgetsTesting.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

#include <vtkCallbackCommand.h>
#include <vtkKivoModelDisplayNode.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoSliceNode.h>
#include <vtkKivoViewNode.h>
#include <vtkNew.h>

// Lets the pointer travel in a QVariant, the form in which QSignalSpy records signal arguments.
// initTestCase() adds the run-time registration by name.
Q_DECLARE_METATYPE(vtkKivoNode*)

using namespace qKivoWidgetsTesting;

namespace
{
/// Clicks the node's row in the opened popup of \a comboBox.
void clickRow(qKivoNodeComboBox& comboBox, vtkKivoNode* node)
{
  // The index in nodes() serves as popup row, which holds because node rows come first and action
  // rows follow them. A failed QVERIFY leaves only this helper, so the calling test runs on and
  // fails at its next check as well.
  const int row = comboBox.nodes().indexOf(node);
  QVERIFY(row >= 0);
  clickPopupRow(comboBox.comboBox(), row);
}

// Returns the IDs in the order the node stores them, so comparisons against this list check the
// order too.
QStringList viewNodeIDs(vtkKivoDisplayNode* displayNode)
{
  QStringList ids;
  for (const std::string& id : displayNode->GetViewNodeIDs())
  {
    ids << QString::fromStdString(id);
  }
  return ids;
}
} // namespace

class qKivoCheckableNodeComboBoxTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();

  void newBoxHasNoActionRows();
  void checkAndUncheck();
  void userTogglesRowsThatAreUserCheckable();
  void viewsOfAnEmptyListAreAllChecked();
  void uncheckingOneViewListsTheOthersInOneBatch();
  void uncheckingTheLastViewShowsInEveryView();
  void checkingEveryViewEmptiesTheList();
  // Qt Test pairs this slot with newViewFollowsTheList() by the "_data" suffix and runs that test
  // once per row.
  void newViewFollowsTheList_data();
  void newViewFollowsTheList();
  void withoutDisplayNodeTheBoxIsDisabled();

private:
  // Created in init() and released in cleanup(). The node pointers below are set anew for each
  // test and must not be used once the scene is gone.
  vtkKivoScene* Scene = nullptr;
  vtkKivoNode* Red = nullptr;
  vtkKivoNode* Green = nullptr;
  vtkKivoNode* ThreeD = nullptr;
  vtkKivoDisplayNode* Display = nullptr;
};

//----------------------------------------------------------------------------
void qKivoCheckableNodeComboBoxTest::initTestCase()
{
  qRegisterMetaType<vtkKivoNode*>("vtkKivoNode*");
}

//----------------------------------------------------------------------------
void qKivoCheckableNodeComboBoxTest::init()
{
  this->Scene = vtkKivoScene::New();
  // Skull is added between the slices on purpose of order: with a slice filter, Green is row 1
  // although it is the third node added, so mixing up scene positions and rows shows.
  this->Red = addNode(this->Scene, vtkKivoSliceNode::New(), "Red");
  addNode(this->Scene, vtkKivoModelNode::New(), "Skull");
  this->Green = addNode(this->Scene, vtkKivoSliceNode::New(), "Green");
  this->ThreeD = addNode(this->Scene, vtkKivoViewNode::New(), "View1");
  this->Display = vtkKivoDisplayNode::SafeDownCast(
    addNode(this->Scene, vtkKivoModelDisplayNode::New(), "SkullDisplay"));
}

//----------------------------------------------------------------------------
void qKivoCheckableNodeComboBoxTest::cleanup()
{
  // Gives up the reference from New(). The combo boxes are locals of the tests, so they are
  // already destroyed when this runs.
  this->Scene->Delete();
}

//----------------------------------------------------------------------------
void qKivoCheckableNodeComboBoxTest::newBoxHasNoActionRows()
{
  qKivoCheckableNodeComboBox comboBox;
  // The four flags are read before a scene is set, so they are the defaults of the constructor.
  // The count of 2 below confirms that only the node rows exist.
  QVERIFY(!comboBox.addEnabled());
  QVERIFY(!comboBox.removeEnabled());
  QVERIFY(!comboBox.editEnabled());
  QVERIFY(!comboBox.renameEnabled());
  comboBox.setNodeTypes({ "vtkKivoSliceNode" });
  comboBox.setKivoScene(this->Scene);
  QCOMPARE(comboBox.comboBox()->count(), 2);
  QCOMPARE(comboBox.nodes(), QList<vtkKivoNode*>({ this->Red, this->Green }));
  QVERIFY(comboBox.noneChecked());

  comboBox.setAddEnabled(true);
  QCOMPARE(comboBox.comboBox()->count(), 4); // separator, "Create new ..."
  QVERIFY(comboBox.noneChecked());           // action rows carry no check box
  QCOMPARE(comboBox.uncheckedNodes(), QList<vtkKivoNode*>({ this->Red, this->Green }));
}

//----------------------------------------------------------------------------
void qKivoCheckableNodeComboBoxTest::checkAndUncheck()
{
  qKivoCheckableNodeComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoSliceNode" });
  comboBox.setKivoScene(this->Scene);
  // The spy starts after the scene is set, so signals from filling the rows are not counted. The
  // three changes below give 1, 2 and 3.
  QSignalSpy changed(&comboBox, &qKivoCheckableNodeComboBox::checkedNodesChanged);

  comboBox.check(this->Green);
  QCOMPARE(comboBox.checkedNodes(), QList<vtkKivoNode*>({ this->Green }));
  QCOMPARE(comboBox.uncheckedNodes(), QList<vtkKivoNode*>({ this->Red }));
  QCOMPARE(comboBox.checkState(this->Green), Qt::Checked);
  QCOMPARE(changed.count(), 1);
  comboBox.check(this->Red);
  QVERIFY(comboBox.allChecked());
  comboBox.uncheck(this->Green);
  QCOMPARE(comboBox.checkedNodes(), QList<vtkKivoNode*>({ this->Red }));
  QCOMPARE(changed.count(), 3);

  // Nodes without row: unchecked, and left alone.
  QCOMPARE(comboBox.checkState(this->ThreeD), Qt::Unchecked);
  QCOMPARE(comboBox.checkState(nullptr), Qt::Unchecked);
  // Neither call may emit checkedNodesChanged for a node that the type filter keeps out, hence the
  // count stays at 3.
  comboBox.setCheckState(this->ThreeD, Qt::Checked);
  comboBox.setUserCheckable(this->ThreeD, false);
  QCOMPARE(changed.count(), 3);
}

//----------------------------------------------------------------------------
void qKivoCheckableNodeComboBoxTest::userTogglesRowsThatAreUserCheckable()
{
  qKivoCheckableNodeComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoSliceNode" });
  comboBox.setKivoScene(this->Scene);
  comboBox.show();
  QVERIFY(QTest::qWaitForWindowExposed(&comboBox));

  clickRow(comboBox, this->Green);
  QCOMPARE(comboBox.checkedNodes(), QList<vtkKivoNode*>({ this->Green }));
  QVERIFY(comboBox.comboBox()->view()->isVisible()); // stays open for more clicks

  // Blocks clicks on Red only. Renaming both slices then refreshes their rows, which must lose
  // neither this flag nor Green's check mark: the next click on Red does nothing, and the one on
  // Green unchecks it.
  comboBox.setUserCheckable(this->Red, false);
  // Refreshes of the row keep the choice: the node is modified here.
  this->Red->SetName("Red slice");
  this->Green->SetName("Green slice");
  clickRow(comboBox, this->Red);
  QCOMPARE(comboBox.checkState(this->Red), Qt::Unchecked);
  clickRow(comboBox, this->Green);
  QCOMPARE(comboBox.checkState(this->Green), Qt::Unchecked);

  comboBox.setUserCheckable(this->Red, true);
  clickRow(comboBox, this->Red);
  QCOMPARE(comboBox.checkState(this->Red), Qt::Checked);
  comboBox.comboBox()->hidePopup();
}

//----------------------------------------------------------------------------
void qKivoCheckableNodeComboBoxTest::viewsOfAnEmptyListAreAllChecked()
{
  qKivoDisplayNodeViewComboBox comboBox;
  QCOMPARE(comboBox.nodeTypes(), QStringList({ "vtkKivoAbstractViewNode" }));
  QCOMPARE(comboBox.baseName(), QString("View"));
  comboBox.setKivoDisplayNode(this->Display);
  // The box was given no scene directly; it takes the one of the display node.
  QCOMPARE(comboBox.kivoScene(), this->Scene);
  QVERIFY(comboBox.isEnabled());
  // The slices and the 3D view all match the abstract view type, while the model and its display
  // node are left out.
  QCOMPARE(comboBox.nodes(), QList<vtkKivoNode*>({ this->Red, this->Green, this->ThreeD }));
  QVERIFY(comboBox.allChecked());
  QCOMPARE(viewNodeIDs(this->Display), QStringList()); // reading writes nothing
}

//----------------------------------------------------------------------------
void qKivoCheckableNodeComboBoxTest::uncheckingOneViewListsTheOthersInOneBatch()
{
  qKivoDisplayNodeViewComboBox comboBox;
  comboBox.setKivoDisplayNode(this->Display);
  int modified = 0;
  vtkNew<vtkCallbackCommand> counter;
  counter->SetClientData(&modified);
  counter->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                       { ++*static_cast<int*>(clientData); });
  // Added after the box has loaded the node, so the count covers only what the click causes.
  this->Display->AddObserver(vtkCommand::ModifiedEvent, counter);

  comboBox.show();
  QVERIFY(QTest::qWaitForWindowExposed(&comboBox));
  clickRow(comboBox, this->Green);
  // Going from an empty list to Red and View1 takes two IDs, yet observers must see a single
  // modification.
  QCOMPARE(modified, 1);
  QCOMPARE(viewNodeIDs(this->Display), QStringList({ this->Red->GetID(), this->ThreeD->GetID() }));
  QCOMPARE(comboBox.checkedNodes(), QList<vtkKivoNode*>({ this->Red, this->ThreeD }));
  QCOMPARE(comboBox.uncheckedViewNodes(),
           QList<vtkKivoAbstractViewNode*>({ vtkKivoAbstractViewNode::SafeDownCast(this->Green) }));
  comboBox.comboBox()->hidePopup();

  // The display node changed elsewhere: the marks follow.
  this->Display->RemoveViewNodeID(this->Red->GetID());
  // The list held Red and View1, so View1 alone stays checked. The next line makes sure that
  // refreshing the marks did not write to the list again.
  QCOMPARE(comboBox.checkedNodes(), QList<vtkKivoNode*>({ this->ThreeD }));
  QCOMPARE(viewNodeIDs(this->Display), QStringList({ this->ThreeD->GetID() }));
}

//----------------------------------------------------------------------------
void qKivoCheckableNodeComboBoxTest::uncheckingTheLastViewShowsInEveryView()
{
  this->Display->AddViewNodeID(this->Green->GetID());
  qKivoDisplayNodeViewComboBox comboBox;
  comboBox.setKivoDisplayNode(this->Display);
  QCOMPARE(comboBox.checkedNodes(), QList<vtkKivoNode*>({ this->Green }));

  // Removing the only ID leaves an empty list, which stands for every view. The list therefore has
  // no way to say "no view", and Green comes back checked along with the others.
  comboBox.uncheck(this->Green);
  QCOMPARE(viewNodeIDs(this->Display), QStringList());
  QVERIFY(comboBox.allChecked()); // the refresh shows "every view"
}

//----------------------------------------------------------------------------
void qKivoCheckableNodeComboBoxTest::checkingEveryViewEmptiesTheList()
{
  this->Display->AddViewNodeID(this->Red->GetID());
  this->Display->AddViewNodeID(this->Green->GetID());
  qKivoDisplayNodeViewComboBox comboBox;
  comboBox.setKivoDisplayNode(this->Display);
  // With Red and Green listed, this completes the set. The list is emptied rather than filled with
  // three IDs, so that views added later are included too.
  comboBox.check(this->ThreeD);
  QCOMPARE(viewNodeIDs(this->Display), QStringList());
  QVERIFY(comboBox.allChecked());
}

//----------------------------------------------------------------------------
void qKivoCheckableNodeComboBoxTest::newViewFollowsTheList_data()
{
  QTest::addColumn<bool>("emptyList");
  QTest::newRow("empty list: the new view is checked") << true;
  QTest::newRow("listed views: the new view is unchecked") << false;
}

//----------------------------------------------------------------------------
void qKivoCheckableNodeComboBoxTest::newViewFollowsTheList()
{
  QFETCH(bool, emptyList);
  if (!emptyList)
  {
    this->Display->AddViewNodeID(this->Red->GetID());
  }
  qKivoDisplayNodeViewComboBox comboBox;
  comboBox.setKivoDisplayNode(this->Display);
  // Added while the box already follows the scene. An empty list covers the new view, whereas a
  // list holding only Red does not; in both cases the list itself keeps its length.
  vtkKivoNode* yellow = addNode(this->Scene, vtkKivoSliceNode::New(), "Yellow");
  QCOMPARE(comboBox.checkState(yellow), emptyList ? Qt::Checked : Qt::Unchecked);
  QCOMPARE(viewNodeIDs(this->Display).count(), emptyList ? 0 : 1);
}

//----------------------------------------------------------------------------
void qKivoCheckableNodeComboBoxTest::withoutDisplayNodeTheBoxIsDisabled()
{
  qKivoDisplayNodeViewComboBox comboBox;
  QVERIFY(!comboBox.isEnabled());
  comboBox.setKivoDisplayNode(this->Display);
  QVERIFY(comboBox.isEnabled());
  // The cast picks the overload, since a bare nullptr would fit both the display node and the
  // general node pointer.
  comboBox.setKivoDisplayNode(static_cast<vtkKivoDisplayNode*>(nullptr));
  QCOMPARE(comboBox.kivoScene(), static_cast<vtkKivoScene*>(nullptr));
  QVERIFY(!comboBox.isEnabled());

  comboBox.setKivoDisplayNode(this->Display);
  comboBox.setKivoDisplayNode(this->Red); // not a display node
  QCOMPARE(comboBox.kivoDisplayNode(), static_cast<vtkKivoDisplayNode*>(nullptr));
  QVERIFY(!comboBox.isEnabled());

  // A display node in no scene keeps the scene the box has.
  comboBox.setKivoDisplayNode(this->Display);
  // Its view list is empty, so every view counts as checked. If the box still followed the former
  // display node, adding Red's ID to that one would leave only Red checked.
  vtkNew<vtkKivoModelDisplayNode> loose;
  comboBox.setKivoDisplayNode(loose);
  QCOMPARE(comboBox.kivoScene(), this->Scene);
  this->Display->AddViewNodeID(this->Red->GetID()); // no longer followed
  QVERIFY(comboBox.allChecked());
}

// Supplies main() with the application object. The .moc include is needed because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(qKivoCheckableNodeComboBoxTest)
#include "qKivoCheckableNodeComboBoxTest.moc"
