/*
 * Checks how the hierarchy nodes of a scene become nested rows in two item models, and how drops
 * and edits on those rows reach the nodes. A test fills a scene with addNode, attaches a model,
 * then reads the tree as paths with rowPaths or asks the model for parents and row numbers. A node
 * of another kind gets its place through a hierarchy node that refers to it by ID. Drops go
 * through dragAndDrop and are checked on the nodes as well as on the rows. The tests of the
 * displayable model also write color, opacity and visibility through items and read them from the
 * display node.
 */
#include "qKivoSceneHierarchyModel.h"
#include "qKivoSceneDisplayableModel.h"
#include "qKivoWidgetsTesting.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <vtkCallbackCommand.h>
#include <vtkKivoCameraNode.h>
#include <vtkKivoDisplayableHierarchyNode.h>
#include <vtkKivoHierarchyNode.h>
#include <vtkKivoDisplayNode.h>
#include <vtkKivoModelDisplayNode.h>
#include <vtkKivoModelHierarchyNode.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoScene.h>
#include <vtkNew.h>

// Needed to read the node pointers back from the arguments that a signal spy has stored.
Q_DECLARE_METATYPE(vtkKivoNode*)

using namespace qKivoWidgetsTesting;

namespace
{
// The parent is set by its ID, so it must already be in the scene when this is called. It matters
// only when NodeType is a hierarchy class; for another class, such as a camera, the argument is
// ignored.
template<class NodeType>
NodeType* addNode(vtkKivoScene* scene, const char* name, vtkKivoNode* parent = nullptr)
{
  NodeType* added = addNewNode<NodeType>(scene, name);
  if (auto* hierarchyNode = vtkKivoHierarchyNode::SafeDownCast(added))
  {
    hierarchyNode->SetParentNodeID(parent ? parent->GetID() : nullptr);
  }
  return added;
}
} // namespace

// Qt Test calls initTestCase once before the other slots, then runs those in the order in which
// they are declared here.
class qKivoSceneHierarchyModelTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void rowsNestUnderTheirHierarchyNodes();
  void childWithAnAssociatedNodeCountsTwoRows();
  void withoutHierarchyNodesRowsFollowTheScene();
  void dropsAreRefusedByFullOrAssociatedHierarchyNodes();
  void droppingAHierarchyNodeReparentsIt();
  void droppingAPlainNodeCreatesItsHierarchyNode();
  void droppingOntoAnotherHierarchyClassCreatesANewHierarchyNode();
  void cycleIsRefused();
  void removedParentKeepsItsChildren();
  void expandColumnShowsTheExpandedFlag();
  void displayableModelShowsVisibilityColorAndOpacity();
  void displayableModelEditsColorAndOpacity();
  void displayableModelNestsOnlyDisplayableNodes();
};

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModelTest::initTestCase()
{
  qRegisterMetaType<vtkKivoNode*>("vtkKivoNode*");
}

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModelTest::rowsNestUnderTheirHierarchyNodes()
{
  vtkNew<vtkKivoScene> scene;
  auto* top = addNode<vtkKivoHierarchyNode>(scene, "top");
  auto* child = addNode<vtkKivoHierarchyNode>(scene, "child", top);
  auto* camera = addNode<vtkKivoCameraNode>(scene, "camera");
  // This link by ID is what gives the camera a place in the tree. It does not make the camera a
  // child of this hierarchy node: both become rows under top.
  child->SetAssociatedNodeID(camera->GetID());
  addNode<vtkKivoCameraNode>(scene, "loose");
  qKivoSceneHierarchyModel model;
  model.setKivoScene(scene);

  // The associated node is the row right after its hierarchy node.
  QCOMPARE(rowPaths(model.kivoSceneItem()),
           QStringList({ "top", "top/child", "top/camera", "loose" }));
  // The parent of an associated node is the parent of its hierarchy node, and not the hierarchy
  // node itself.
  QCOMPARE(model.parentNode(camera), top);
  QCOMPARE(model.parentNode(child), top);
  // The index counts rows under the same parent, so child is 0 and its camera, right behind it, is
  // 1.
  QCOMPARE(model.nodeIndex(child), 0);
  QCOMPARE(model.nodeIndex(camera), 1);
  // The child is passed first and the supposed parent second.
  QVERIFY(model.isParentNode(camera, top));
  QVERIFY(model.isAffiliatedNode(top, camera));
  QCOMPARE(model.supportedDropActions(), Qt::MoveAction);

  // Rows added later find their place too.
  auto* late = addNode<vtkKivoHierarchyNode>(scene, "late", top);
  Q_UNUSED(late);
  // Taking the scene away and setting it again makes the model build its rows anew. The node
  // "late" has to come after the camera, which belongs to the earlier child, and before the
  // top-level row "loose".
  model.setKivoScene(nullptr);
  model.setKivoScene(scene);
  QCOMPARE(rowPaths(model.kivoSceneItem()),
           QStringList({ "top", "top/child", "top/camera", "top/late", "loose" }));
}

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModelTest::withoutHierarchyNodesRowsFollowTheScene()
{
  vtkNew<vtkKivoScene> scene;
  auto* a = addNode<vtkKivoCameraNode>(scene, "a");
  auto* b = addNode<vtkKivoModelNode>(scene, "b");
  qKivoSceneHierarchyModel hierarchyModel;
  // The nodes a and b are present when the models get the scene, while c is added afterwards, so
  // both the first build and a later insertion are covered.
  hierarchyModel.setKivoScene(scene);
  qKivoSceneDisplayableModel displayableModel;
  displayableModel.setKivoScene(scene);
  auto* c = addNode<vtkKivoModelNode>(scene, "c");
  // No hierarchy node exists yet, so both models must number the rows exactly as the scene orders
  // its nodes.
  for (qKivoSceneModel* model : QList<qKivoSceneModel*>{ &hierarchyModel, &displayableModel })
  {
    QCOMPARE(model->nodeIndex(a), 0);
    QCOMPARE(model->nodeIndex(c), 2);
    QCOMPARE(rowPaths(model->kivoSceneItem()), QStringList({ "a", "b", "c" }));
  }
  scene->RemoveNode(b);
  // With b gone, c moves up from 2 to 1, so an index must not be kept across a removal.
  QCOMPARE(hierarchyModel.nodeIndex(c), 1);

  // The first hierarchy node brings the full count back: it comes after the nodes without.
  auto* group = addNode<vtkKivoDisplayableHierarchyNode>(scene, "group");
  // The nodes a and c take rows 0 and 1, so the group gets row 2 although it is the only hierarchy
  // node.
  QCOMPARE(hierarchyModel.nodeIndex(group), 2);
  QCOMPARE(hierarchyModel.nodeIndex(c), 1);
  QCOMPARE(rowPaths(hierarchyModel.kivoSceneItem()), QStringList({ "a", "c", "group" }));
}

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModelTest::childWithAnAssociatedNodeCountsTwoRows()
{
  vtkNew<vtkKivoScene> scene;
  auto* top = addNode<vtkKivoHierarchyNode>(scene, "top");
  auto* first = addNode<vtkKivoHierarchyNode>(scene, "first", top);
  auto* second = addNode<vtkKivoHierarchyNode>(scene, "second", top);
  auto* camera = addNode<vtkKivoCameraNode>(scene, "camera");
  first->SetAssociatedNodeID(camera->GetID());
  qKivoSceneHierarchyModel model;
  model.setKivoScene(scene);
  // The node "second" is only the second hierarchy child, but its row is 2: "first" takes row 0
  // and the camera associated with it takes row 1. Counting hierarchy children alone would give 1
  // and put the row in the wrong place.
  QCOMPARE(model.nodeIndex(second), 2);
  QCOMPARE(rowPaths(model.kivoSceneItem()),
           QStringList({ "top", "top/first", "top/camera", "top/second" }));
}

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModelTest::dropsAreRefusedByFullOrAssociatedHierarchyNodes()
{
  vtkNew<vtkKivoScene> scene;
  auto* open = addNode<vtkKivoHierarchyNode>(scene, "open");
  auto* single = addNode<vtkKivoHierarchyNode>(scene, "single");
  // A hierarchy node that does not allow multiple children has room for one. This one gets its
  // only child below, while emptySingle stays free.
  single->SetAllowMultipleChildren(0);
  auto* emptySingle = addNode<vtkKivoHierarchyNode>(scene, "empty single");
  emptySingle->SetAllowMultipleChildren(0);
  addNode<vtkKivoHierarchyNode>(scene, "only child", single);
  auto* associated = addNode<vtkKivoHierarchyNode>(scene, "associated");
  auto* camera = addNode<vtkKivoCameraNode>(scene, "camera");
  // From here on this hierarchy node stands for the camera, so it no longer serves as a folder for
  // other nodes.
  associated->SetAssociatedNodeID(camera->GetID());
  qKivoSceneHierarchyModel model;
  model.setKivoScene(scene);

  auto dropEnabled = [&](vtkKivoNode* node)
  { return model.itemFromNode(node)->flags().testFlag(Qt::ItemIsDropEnabled); };
  // Open has no limit and emptySingle still has its one place, so both accept a drop. Single is
  // full and associated stands for another node, so both refuse.
  QVERIFY(dropEnabled(open));
  QVERIFY(dropEnabled(emptySingle));
  QVERIFY(!dropEnabled(single));
  QVERIFY(!dropEnabled(associated));
  QVERIFY2(!dropEnabled(camera), "only hierarchy nodes are parents");
  QVERIFY2(model.itemFromNode(camera)->flags().testFlag(Qt::ItemIsDragEnabled),
           "every node can be dragged");
}

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModelTest::droppingAHierarchyNodeReparentsIt()
{
  vtkNew<vtkKivoScene> scene;
  auto* a = addNode<vtkKivoHierarchyNode>(scene, "a");
  auto* b = addNode<vtkKivoHierarchyNode>(scene, "b");
  qKivoSceneHierarchyModel model;
  // Lets the model hear of parent changes made on the nodes, so that the rows can follow them.
  model.setListenNodeModifiedEvent(qKivoSceneModel::AllNodes);
  model.setKivoScene(scene);
  QSignalSpy about(&model, &qKivoSceneModel::aboutToReparentByDragAndDrop);
  QSignalSpy done(&model, &qKivoSceneModel::reparentedByDragAndDrop);

  // The dragged node comes first and the target second. The result is checked on the node and on
  // the rows, since either could change without the other.
  QVERIFY(dragAndDrop(model, b, a));
  QCOMPARE(b->GetParentNode(), a);
  QCOMPARE(rowPaths(model.kivoSceneItem()), QStringList({ "a", "a/b" }));
  // A single drop must be announced once before and once after the move, even though moving the
  // row and changing the node's parent are separate steps.
  QCOMPARE(about.count(), 1);
  QCOMPARE(done.count(), 1);
  // The arguments are the moved node, then its new parent.
  QCOMPARE(done.at(0).at(0).value<vtkKivoNode*>(), b);
  QCOMPARE(done.at(0).at(1).value<vtkKivoNode*>(), a);

  // Onto the scene item: back to the top level.
  QVERIFY(dragAndDrop(model, b, nullptr));
  QVERIFY(!b->GetParentNode());
  QCOMPARE(rowPaths(model.kivoSceneItem()), QStringList({ "a", "b" }));
}

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModelTest::droppingAPlainNodeCreatesItsHierarchyNode()
{
  vtkNew<vtkKivoScene> scene;
  auto* folder = addNode<vtkKivoHierarchyNode>(scene, "folder");
  // The camera has no hierarchy node of its own, so it cannot be put under the folder before one
  // has been made for it.
  auto* camera = addNode<vtkKivoCameraNode>(scene, "camera");
  qKivoSceneHierarchyModel model;
  model.setListenNodeModifiedEvent(qKivoSceneModel::AllNodes);
  model.setKivoScene(scene);

  // The pattern has to be set up before the drop that logs the warning. The message ends with the
  // ID of the new node, whose number is left open by the digits at the end of the pattern.
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("^qKivoSceneHierarchyModel::reparent: Added a new "
                                          "hierarchy node vtkKivoHierarchyNode\\d+$"));
  QVERIFY(dragAndDrop(model, camera, folder));
  // The new node is found through the camera it refers to, which proves at the same time that the
  // association was made.
  vtkKivoHierarchyNode* created =
    vtkKivoHierarchyNode::GetAssociatedHierarchyNode(scene, camera->GetID());
  QVERIFY(created);
  QVERIFY(created != folder);
  // The new node is marked as hidden from editors, yet this model still gives it a row, as the
  // paths at the end of the test show.
  QCOMPARE(created->GetHideFromEditors(), 1);
  QCOMPARE(QString(created->GetName()), QString("Hierarchy"));
  QCOMPARE(created->GetParentNode(), folder);
  // The camera counts as a child of the folder, although in the scene only the created hierarchy
  // node has the folder as its parent.
  QCOMPARE(model.parentNode(camera), folder);
  QCOMPARE(rowPaths(model.kivoSceneItem()),
           QStringList({ "folder", "folder/Hierarchy", "folder/camera" }));
}

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModelTest::droppingOntoAnotherHierarchyClassCreatesANewHierarchyNode()
{
  vtkNew<vtkKivoScene> scene;
  auto* displayableFolder = addNode<vtkKivoDisplayableHierarchyNode>(scene, "folder");
  auto* camera = addNode<vtkKivoCameraNode>(scene, "camera");
  auto* own = addNode<vtkKivoHierarchyNode>(scene, "own");
  // The camera already has a hierarchy node, but of the plain class, while the target folder is of
  // the displayable class. So the existing node is not reused for the move.
  own->SetAssociatedNodeID(camera->GetID());
  qKivoSceneHierarchyModel model;
  model.setKivoScene(scene);
  // Taken before the move, this count is also the index of the next node appended: with 3 nodes at
  // 0 to 2, the new one is at 3.
  const int nodes = scene->GetNumberOfNodes();

  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Added a new hierarchy node"));
  QVERIFY(model.reparent(camera, displayableFolder));
  QCOMPARE(scene->GetNumberOfNodes(), nodes + 1);
  // Two hierarchy nodes now refer to the camera, so a lookup by the camera's ID would not tell
  // them apart. The position in the scene does.
  auto* created = vtkKivoHierarchyNode::SafeDownCast(scene->GetNthNode(nodes));
  QVERIFY(created && created != own);
  QCOMPARE(QString(created->GetAssociatedNodeID()), QString(camera->GetID()));
  QCOMPARE(created->GetParentNode(), displayableFolder);
  QVERIFY2(!own->GetParentNode(), "the older hierarchy node is left alone");
}

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModelTest::cycleIsRefused()
{
  vtkNew<vtkKivoScene> scene;
  auto* parent = addNode<vtkKivoHierarchyNode>(scene, "parent");
  auto* child = addNode<vtkKivoHierarchyNode>(scene, "child", parent);
  qKivoSceneHierarchyModel model;
  model.setKivoScene(scene);

  // The scene library refuses a parent that would make a cycle, with a warning.
  int warnings = 0;
  // The warning is counted through a VTK observer. The callback is a plain function pointer, so
  // the lambda cannot capture anything and gets the counter through the client data.
  vtkNew<vtkCallbackCommand> countWarnings;
  countWarnings->SetClientData(&warnings);
  countWarnings->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                             { ++*static_cast<int*>(clientData); });
  // The observer is on the node whose parent would change, as that is the one expected to issue
  // the warning.
  parent->AddObserver(vtkCommand::WarningEvent, countWarnings);
  // The child already lies below the parent, so this move would make each the ancestor of the
  // other. The call has to report failure and leave both the nodes and the rows as they were.
  QVERIFY(!model.reparent(parent, child));
  QCOMPARE(warnings, 1);
  QVERIFY(!parent->GetParentNode());
  QCOMPARE(rowPaths(model.kivoSceneItem()), QStringList({ "parent", "parent/child" }));
}

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModelTest::removedParentKeepsItsChildren()
{
  vtkNew<vtkKivoScene> scene;
  auto* top = addNode<vtkKivoHierarchyNode>(scene, "top");
  auto* middle = addNode<vtkKivoHierarchyNode>(scene, "middle", top);
  addNode<vtkKivoHierarchyNode>(scene, "leaf", middle);
  addNode<vtkKivoHierarchyNode>(scene, "other");
  qKivoSceneHierarchyModel model;
  model.setKivoScene(scene);
  QCOMPARE(rowPaths(model.kivoSceneItem()),
           QStringList({ "top", "top/middle", "top/middle/leaf", "other" }));

  // The removed node has both a parent and a child, so the leaf loses the link that led up to top.
  scene->RemoveNode(middle);
  const QStringList rows = rowPaths(model.kivoSceneItem());
  // Either place is accepted for the leaf, at the top level or under top; what matters is that its
  // row survives. The list lookup compares whole paths, so "top/middle/leaf" would not pass.
  QVERIFY2(rows.contains("leaf") || rows.contains("top/leaf"), qPrintable(rows.join(", ")));
  // The paths are joined to search for part of a path, which also finds a row still nested below
  // the removed one.
  QVERIFY(!rows.join(",").contains("middle"));
  // Four rows less the removed one, so no row is lost or doubled.
  QCOMPARE(rows.count(), 3);
}

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModelTest::expandColumnShowsTheExpandedFlag()
{
  vtkNew<vtkKivoScene> scene;
  auto* folder = addNode<vtkKivoDisplayableHierarchyNode>(scene, "folder");
  folder->SetExpanded(0);
  auto* plain = addNode<vtkKivoHierarchyNode>(scene, "plain");
  auto* camera = addNode<vtkKivoCameraNode>(scene, "camera");
  qKivoSceneHierarchyModel model;
  // Column 0 keeps the name, so the model has two columns.
  model.setExpandColumn(1);
  model.setKivoScene(scene);
  QCOMPARE(model.columnCount(), 2);

  QStandardItem* expand = model.itemFromNode(folder, 1);
  QVERIFY(expand->flags().testFlag(Qt::ItemIsUserCheckable));
  // The check box shows the opposite of the flag: the folder has its expanded flag at 0, so the
  // box is checked.
  QCOMPARE(expand->checkState(), Qt::Checked);
  QCOMPARE(expand->toolTip(), QString("Checked: Force color to children"));
  QCOMPARE(model.itemFromNode(plain, 1)->toolTip(), QString("Checked: Force color to children"));
  // The camera has a cell in this column as well, but without a check box, since it has no
  // expanded flag to show.
  QVERIFY(!model.itemFromNode(camera, 1)->flags().testFlag(Qt::ItemIsUserCheckable));

  // Writing uses the same inversion as reading: unchecking stores 1 and checking stores 0.
  expand->setCheckState(Qt::Unchecked);
  QCOMPARE(folder->GetExpanded(), 1);
  expand->setCheckState(Qt::Checked);
  QCOMPARE(folder->GetExpanded(), 0);
}

//----------------------------------------------------------------------------
namespace
{
// The default display node is created after the model node has joined the scene. The tests take
// color, opacity and visibility from it, so they need it to exist.
vtkKivoModelNode* addModel(vtkKivoScene* scene, const char* name)
{
  auto* model = addNode<vtkKivoModelNode>(scene, name);
  model->CreateDefaultDisplayNodes();
  return model;
}
} // namespace

// Sets values on the display node first and then reads them from the items, so it covers the
// direction from node to row.
void qKivoSceneHierarchyModelTest::displayableModelShowsVisibilityColorAndOpacity()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoModelNode* modelNode = addModel(scene, "model");
  vtkKivoDisplayNode* display = modelNode->GetDisplayNode();
  display->SetColor(1.0, 0.0, 0.0);
  display->SetOpacity(0.5);
  qKivoSceneDisplayableModel model;
  // Visibility shares the name column by default. The cell in column 0 therefore carries the text
  // as well as the visibility state and its icon.
  QCOMPARE(model.visibilityColumn(), model.nameColumn());
  model.setColorColumn(1);
  model.setOpacityColumn(2);
  model.setKivoScene(scene);
  QCOMPARE(model.columnCount(), 3);

  QStandardItem* name = model.itemFromNode(modelNode, 0);
  QCOMPARE(name->text(), QString("model"));
  QCOMPARE(name->data(qKivoSceneModel::VisibilityStateRole).toInt(), 1);
  QVERIFY(!name->data(Qt::DecorationRole).value<QIcon>().isNull());

  QStandardItem* color = model.itemFromNode(modelNode, 1);
  // The alpha of the shown color is the opacity of the display node, here 0.5, so this cell
  // depends on both values.
  QCOMPARE(color->data(Qt::DecorationRole).value<QColor>(), QColor::fromRgbF(1.0, 0.0, 0.0, 0.5));
  QCOMPARE(color->toolTip(), QString("Color"));
  QVERIFY(color->flags().testFlag(Qt::ItemIsEditable));
  QStandardItem* opacity = model.itemFromNode(modelNode, 2);
  // The opacity is shown as text with two decimals, so 0.5 reads "0.50".
  QCOMPARE(opacity->text(), QString("0.50"));
  QCOMPARE(opacity->toolTip(), QString("Opacity"));
  QVERIFY(opacity->flags().testFlag(Qt::ItemIsEditable));
}

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModelTest::displayableModelEditsColorAndOpacity()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoModelNode* modelNode = addModel(scene, "model");
  vtkKivoDisplayNode* display = modelNode->GetDisplayNode();
  qKivoSceneDisplayableModel model;
  model.setColorColumn(1);
  model.setOpacityColumn(2);
  model.setKivoScene(scene);

  // The opacity arrives as text, as an editor would deliver it. The value 0.25 has an exact binary
  // form, so it can be compared without a tolerance.
  model.itemFromNode(modelNode, 2)->setData("0.25", Qt::EditRole);
  QCOMPARE(display->GetOpacity(), 0.25);
  // Setting a color also stores its alpha as the opacity, so this edit replaces the 0.25 written
  // above with about 0.75.
  model.itemFromNode(modelNode, 1)
    ->setData(QColor::fromRgbF(0.0, 0.0, 1.0, 0.75), Qt::DecorationRole);
  QCOMPARE(display->GetColor()[2], 1.0);
  QCOMPARE(display->GetColor()[0], 0.0);
  // A 16-bit channel holds 0.75 as 49151 of 65535, which is about 0.749996, so an exact comparison
  // would fail.
  QVERIFY(qAbs(display->GetOpacity() - 0.75) < 1e-3); // 16-bit colour channels
  // Visibility through the name column.
  model.itemFromNode(modelNode, 0)->setData(0, qKivoSceneModel::VisibilityStateRole);
  QCOMPARE(display->GetVisibility(), 0);
}

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModelTest::displayableModelNestsOnlyDisplayableNodes()
{
  vtkNew<vtkKivoScene> scene;
  auto* folder = addNode<vtkKivoModelHierarchyNode>(scene, "folder");
  // With the flag at 0, the check box at the end of the test has to start out checked.
  folder->SetExpanded(0);
  vtkKivoModelNode* modelNode = addModel(scene, "model");
  auto* plainFolder = addNode<vtkKivoHierarchyNode>(scene, "plain folder");
  auto* camera = addNode<vtkKivoCameraNode>(scene, "camera");
  qKivoSceneDisplayableModel model;
  model.setExpandColumn(1);
  model.setListenNodeModifiedEvent(qKivoSceneModel::AllNodes);
  model.setKivoScene(scene);

  auto flags = [&](vtkKivoNode* node) { return model.itemFromNode(node)->flags(); };
  QVERIFY(flags(modelNode).testFlag(Qt::ItemIsDragEnabled));
  // The model node accepts drops although it is not a hierarchy node. In the plain hierarchy model
  // a camera is refused for just that reason.
  QVERIFY(flags(modelNode).testFlag(Qt::ItemIsDropEnabled));
  QVERIFY(flags(folder).testFlag(Qt::ItemIsDropEnabled));
  // The casts give both entries the same pointer type, which the initializer list needs.
  for (vtkKivoNode* other : { static_cast<vtkKivoNode*>(camera),
                              static_cast<vtkKivoNode*>(modelNode->GetDisplayNode()) })
  {
    QVERIFY(!flags(other).testFlag(Qt::ItemIsDragEnabled));
    QVERIFY(!flags(other).testFlag(Qt::ItemIsDropEnabled));
  }
  // Only a displayable hierarchy node counts as a parent.
  auto* nested = addNode<vtkKivoHierarchyNode>(scene, "nested", plainFolder);
  // In the scene this node does have plainFolder as its parent. The model reports none because
  // that folder is not displayable.
  QVERIFY(!model.parentNode(nested));

  // A model dropped onto the folder gets a displayable hierarchy node under it.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Added a new hierarchy node "
                                                        "vtkKivoDisplayableHierarchyNode\\d+$"));
  QVERIFY(dragAndDrop(model, modelNode, folder));
  vtkKivoHierarchyNode* created =
    vtkKivoHierarchyNode::GetAssociatedHierarchyNode(scene, modelNode->GetID());
  // The new node has the general displayable class and not the model hierarchy class of the folder
  // it is put under.
  QVERIFY(created && created->IsA("vtkKivoDisplayableHierarchyNode"));
  QCOMPARE(created->GetParentNode(), folder);
  // As in the plain hierarchy model, the parent reported for the model node is the folder and not
  // the hierarchy node created in between.
  QCOMPARE(model.parentNode(modelNode), folder);

  // The expand column of a displayable hierarchy node.
  QStandardItem* expand = model.itemFromNode(folder, 1);
  QCOMPARE(expand->checkState(), Qt::Checked);
  // The inverted flag is written back here too: an unchecked box stores 1.
  expand->setCheckState(Qt::Unchecked);
  QCOMPARE(folder->GetExpanded(), 1);
}

QTEST_MAIN(qKivoSceneHierarchyModelTest)
#include "qKivoSceneHierarchyModelTest.moc"
