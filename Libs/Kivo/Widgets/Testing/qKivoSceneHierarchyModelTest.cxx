#include "qKivoSceneHierarchyModel.h"

#include <QApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <vtkCallbackCommand.h>
#include <vtkKivoCameraNode.h>
#include <vtkKivoDisplayableHierarchyNode.h>
#include <vtkKivoHierarchyNode.h>
#include <vtkKivoScene.h>
#include <vtkNew.h>

Q_DECLARE_METATYPE(vtkKivoNode*)

namespace
{
template<class NodeType>
NodeType* addNode(vtkKivoScene* scene, const char* name, vtkKivoNode* parent = nullptr)
{
  vtkNew<NodeType> node;
  node->SetName(name);
  NodeType* added = NodeType::SafeDownCast(scene->AddNode(node));
  if (auto* hierarchyNode = vtkKivoHierarchyNode::SafeDownCast(added))
  {
    hierarchyNode->SetParentNodeID(parent ? parent->GetID() : nullptr);
  }
  return added;
}

/// Every row under \a item as its path of names ("a/b/c"), depth first.
QStringList tree(QStandardItem* item, const QString& prefix = QString())
{
  QStringList paths;
  for (int row = 0; item && row < item->rowCount(); ++row)
  {
    QStandardItem* child = item->child(row, 0);
    const QString path = prefix + child->text();
    paths << path;
    paths << tree(child, path + "/");
  }
  return paths;
}

/// Drags the node's row onto the target's row (null: the scene item) as a
/// view does for a move: drop, then remove the source row, then let the
/// delayed write-back run.
bool dragAndDrop(qKivoSceneModel& model, vtkKivoNode* node, vtkKivoNode* target)
{
  const QPersistentModelIndex source = model.indexFromNode(node);
  const QModelIndex parent = target ? model.indexFromNode(target) : model.kivoSceneIndex();
  QScopedPointer<QMimeData> data(model.mimeData({ source }));
  if (!model.dropMimeData(data.data(), Qt::MoveAction, -1, 0, parent))
  {
    return false;
  }
  model.removeRow(source.row(), source.parent());
  QTest::qWait(300);
  return true;
}
} // namespace

class qKivoSceneHierarchyModelTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void rowsNestUnderTheirHierarchyNodes();
  void childWithAnAssociatedNodeCountsTwoRows();
  void dropsAreRefusedByFullOrAssociatedHierarchyNodes();
  void droppingAHierarchyNodeReparentsIt();
  void droppingAPlainNodeCreatesItsHierarchyNode();
  void droppingOntoAnotherHierarchyClassCreatesANewHierarchyNode();
  void cycleIsRefused();
  void removedParentKeepsItsChildren();
  void expandColumnShowsTheExpandedFlag();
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
  child->SetAssociatedNodeID(camera->GetID());
  addNode<vtkKivoCameraNode>(scene, "loose");
  qKivoSceneHierarchyModel model;
  model.setKivoScene(scene);

  // The associated node is the row right after its hierarchy node.
  QCOMPARE(tree(model.kivoSceneItem()), QStringList({ "top", "top/child", "top/camera", "loose" }));
  QCOMPARE(model.parentNode(camera), top);
  QCOMPARE(model.parentNode(child), top);
  QCOMPARE(model.nodeIndex(child), 0);
  QCOMPARE(model.nodeIndex(camera), 1);
  QVERIFY(model.isParentNode(camera, top));
  QVERIFY(model.isAffiliatedNode(top, camera));
  QCOMPARE(model.supportedDropActions(), Qt::MoveAction);

  // Rows added later find their place too.
  auto* late = addNode<vtkKivoHierarchyNode>(scene, "late", top);
  Q_UNUSED(late);
  model.setKivoScene(nullptr);
  model.setKivoScene(scene);
  QCOMPARE(tree(model.kivoSceneItem()),
           QStringList({ "top", "top/child", "top/camera", "top/late", "loose" }));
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
  QCOMPARE(model.nodeIndex(second), 2);
  QCOMPARE(tree(model.kivoSceneItem()),
           QStringList({ "top", "top/first", "top/camera", "top/second" }));
}

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModelTest::dropsAreRefusedByFullOrAssociatedHierarchyNodes()
{
  vtkNew<vtkKivoScene> scene;
  auto* open = addNode<vtkKivoHierarchyNode>(scene, "open");
  auto* single = addNode<vtkKivoHierarchyNode>(scene, "single");
  single->SetAllowMultipleChildren(0);
  auto* emptySingle = addNode<vtkKivoHierarchyNode>(scene, "empty single");
  emptySingle->SetAllowMultipleChildren(0);
  addNode<vtkKivoHierarchyNode>(scene, "only child", single);
  auto* associated = addNode<vtkKivoHierarchyNode>(scene, "associated");
  auto* camera = addNode<vtkKivoCameraNode>(scene, "camera");
  associated->SetAssociatedNodeID(camera->GetID());
  qKivoSceneHierarchyModel model;
  model.setKivoScene(scene);

  auto dropEnabled = [&](vtkKivoNode* node)
  { return model.itemFromNode(node)->flags().testFlag(Qt::ItemIsDropEnabled); };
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
  model.setListenNodeModifiedEvent(qKivoSceneModel::AllNodes);
  model.setKivoScene(scene);
  QSignalSpy about(&model, &qKivoSceneModel::aboutToReparentByDragAndDrop);
  QSignalSpy done(&model, &qKivoSceneModel::reparentedByDragAndDrop);

  QVERIFY(dragAndDrop(model, b, a));
  QCOMPARE(b->GetParentNode(), a);
  QCOMPARE(tree(model.kivoSceneItem()), QStringList({ "a", "a/b" }));
  QCOMPARE(about.count(), 1);
  QCOMPARE(done.count(), 1);
  QCOMPARE(done.at(0).at(0).value<vtkKivoNode*>(), b);
  QCOMPARE(done.at(0).at(1).value<vtkKivoNode*>(), a);

  // Onto the scene item: back to the top level.
  QVERIFY(dragAndDrop(model, b, nullptr));
  QVERIFY(!b->GetParentNode());
  QCOMPARE(tree(model.kivoSceneItem()), QStringList({ "a", "b" }));
}

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModelTest::droppingAPlainNodeCreatesItsHierarchyNode()
{
  vtkNew<vtkKivoScene> scene;
  auto* folder = addNode<vtkKivoHierarchyNode>(scene, "folder");
  auto* camera = addNode<vtkKivoCameraNode>(scene, "camera");
  qKivoSceneHierarchyModel model;
  model.setListenNodeModifiedEvent(qKivoSceneModel::AllNodes);
  model.setKivoScene(scene);

  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("^qKivoSceneHierarchyModel::reparent: Added a new "
                                          "hierarchy node vtkKivoHierarchyNode\\d+$"));
  QVERIFY(dragAndDrop(model, camera, folder));
  vtkKivoHierarchyNode* created =
    vtkKivoHierarchyNode::GetAssociatedHierarchyNode(scene, camera->GetID());
  QVERIFY(created);
  QVERIFY(created != folder);
  QCOMPARE(created->GetHideFromEditors(), 1);
  QCOMPARE(QString(created->GetName()), QString("Hierarchy"));
  QCOMPARE(created->GetParentNode(), folder);
  QCOMPARE(model.parentNode(camera), folder);
  QCOMPARE(tree(model.kivoSceneItem()),
           QStringList({ "folder", "folder/Hierarchy", "folder/camera" }));
}

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModelTest::droppingOntoAnotherHierarchyClassCreatesANewHierarchyNode()
{
  vtkNew<vtkKivoScene> scene;
  auto* displayableFolder = addNode<vtkKivoDisplayableHierarchyNode>(scene, "folder");
  auto* camera = addNode<vtkKivoCameraNode>(scene, "camera");
  auto* own = addNode<vtkKivoHierarchyNode>(scene, "own");
  own->SetAssociatedNodeID(camera->GetID());
  qKivoSceneHierarchyModel model;
  model.setKivoScene(scene);
  const int nodes = scene->GetNumberOfNodes();

  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Added a new hierarchy node"));
  QVERIFY(model.reparent(camera, displayableFolder));
  QCOMPARE(scene->GetNumberOfNodes(), nodes + 1);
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
  vtkNew<vtkCallbackCommand> countWarnings;
  countWarnings->SetClientData(&warnings);
  countWarnings->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                             { ++*static_cast<int*>(clientData); });
  parent->AddObserver(vtkCommand::WarningEvent, countWarnings);
  QVERIFY(!model.reparent(parent, child));
  QCOMPARE(warnings, 1);
  QVERIFY(!parent->GetParentNode());
  QCOMPARE(tree(model.kivoSceneItem()), QStringList({ "parent", "parent/child" }));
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
  QCOMPARE(tree(model.kivoSceneItem()),
           QStringList({ "top", "top/middle", "top/middle/leaf", "other" }));

  scene->RemoveNode(middle);
  const QStringList rows = tree(model.kivoSceneItem());
  QVERIFY2(rows.contains("leaf") || rows.contains("top/leaf"), qPrintable(rows.join(", ")));
  QVERIFY(!rows.join(",").contains("middle"));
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
  model.setExpandColumn(1);
  model.setKivoScene(scene);
  QCOMPARE(model.columnCount(), 2);

  QStandardItem* expand = model.itemFromNode(folder, 1);
  QVERIFY(expand->flags().testFlag(Qt::ItemIsUserCheckable));
  QCOMPARE(expand->checkState(), Qt::Checked);
  QCOMPARE(expand->toolTip(), QString("Checked: Force color to children"));
  QCOMPARE(model.itemFromNode(plain, 1)->toolTip(), QString("Checked: Force color to children"));
  QVERIFY(!model.itemFromNode(camera, 1)->flags().testFlag(Qt::ItemIsUserCheckable));

  expand->setCheckState(Qt::Unchecked);
  QCOMPARE(folder->GetExpanded(), 1);
  expand->setCheckState(Qt::Checked);
  QCOMPARE(folder->GetExpanded(), 0);
}

QTEST_MAIN(qKivoSceneHierarchyModelTest)
#include "qKivoSceneHierarchyModelTest.moc"
