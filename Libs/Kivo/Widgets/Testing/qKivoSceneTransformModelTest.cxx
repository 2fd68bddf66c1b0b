#include "qKivoSceneTransformModel.h"

#include <QApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <vtkKivoBSplineTransformNode.h>
#include <vtkKivoCameraNode.h>
#include <vtkKivoDiffusionTensorVolumeNode.h>
#include <vtkKivoDisplayNode.h>
#include <vtkKivoLinearTransformNode.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoScalarVolumeNode.h>
#include <vtkKivoScene.h>
#include <vtkNew.h>

Q_DECLARE_METATYPE(vtkKivoNode*)

namespace
{
template<class NodeType>
NodeType* addNode(vtkKivoScene* scene, const char* name, vtkKivoNode* transform = nullptr)
{
  vtkNew<NodeType> node;
  node->SetName(name);
  NodeType* added = NodeType::SafeDownCast(scene->AddNode(node));
  if (transform)
  {
    added->SetAndObserveTransformNodeID(transform->GetID());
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
/// view does for a move: drop, remove the source row, wait for the delayed
/// write-back.
void dragAndDrop(qKivoSceneModel& model, vtkKivoNode* node, vtkKivoNode* target)
{
  const QPersistentModelIndex source = model.indexFromNode(node);
  const QModelIndex parent = target ? model.indexFromNode(target) : model.kivoSceneIndex();
  QScopedPointer<QMimeData> data(model.mimeData({ source }));
  QVERIFY(model.dropMimeData(data.data(), Qt::MoveAction, -1, 0, parent));
  model.removeRow(source.row(), source.parent());
  QTest::qWait(300);
}
} // namespace

class qKivoSceneTransformModelTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void rowsNestUnderTheirTransforms();
  void onlyTransformsTakeDropsAndOnlyTransformablesAreDragged();
  void dropOntoATransformTransformsTheNode();
  void dropOntoTheSceneRemovesTheTransform();
  void dropOntoTheCurrentTransformChangesNothing();
  void nonLinearTransformIsRefusedByNodesThatCannotFollowIt();
};

//----------------------------------------------------------------------------
void qKivoSceneTransformModelTest::initTestCase()
{
  qRegisterMetaType<vtkKivoNode*>("vtkKivoNode*");
}

//----------------------------------------------------------------------------
void qKivoSceneTransformModelTest::rowsNestUnderTheirTransforms()
{
  vtkNew<vtkKivoScene> scene;
  auto* outer = addNode<vtkKivoLinearTransformNode>(scene, "outer");
  auto* inner = addNode<vtkKivoLinearTransformNode>(scene, "inner", outer);
  addNode<vtkKivoModelNode>(scene, "model", inner);
  addNode<vtkKivoCameraNode>(scene, "camera");
  qKivoSceneTransformModel model;
  model.setKivoScene(scene);
  QCOMPARE(tree(model.kivoSceneItem()),
           QStringList({ "outer", "outer/inner", "outer/inner/model", "camera" }));
  QCOMPARE(model.supportedDropActions(), Qt::MoveAction);

  // A node put under a transform later follows it.
  model.setListenNodeModifiedEvent(qKivoSceneModel::AllNodes);
  auto* camera = vtkKivoCameraNode::SafeDownCast(scene->GetFirstNodeByName("camera"));
  camera->SetAndObserveTransformNodeID(outer->GetID());
  QCOMPARE(tree(model.kivoSceneItem()),
           QStringList({ "outer", "outer/inner", "outer/inner/model", "outer/camera" }));
}

//----------------------------------------------------------------------------
void qKivoSceneTransformModelTest::onlyTransformsTakeDropsAndOnlyTransformablesAreDragged()
{
  vtkNew<vtkKivoScene> scene;
  auto* transform = addNode<vtkKivoLinearTransformNode>(scene, "transform");
  auto* volume = addNode<vtkKivoScalarVolumeNode>(scene, "volume");
  qKivoSceneTransformModel model;
  model.setKivoScene(scene);
  // The volume's display node is not transformable.
  volume->CreateDefaultDisplayNodes();
  vtkKivoNode* display = volume->GetDisplayNode();
  QVERIFY(display);

  auto flags = [&](vtkKivoNode* node) { return model.itemFromNode(node)->flags(); };
  QVERIFY(flags(transform).testFlag(Qt::ItemIsDropEnabled));
  QVERIFY(flags(transform).testFlag(Qt::ItemIsDragEnabled));
  QVERIFY(!flags(volume).testFlag(Qt::ItemIsDropEnabled));
  QVERIFY(flags(volume).testFlag(Qt::ItemIsDragEnabled));
  QVERIFY(!flags(display).testFlag(Qt::ItemIsDragEnabled));
  QVERIFY(!flags(display).testFlag(Qt::ItemIsDropEnabled));
  QVERIFY(!model.reparent(display, transform));
}

//----------------------------------------------------------------------------
void qKivoSceneTransformModelTest::dropOntoATransformTransformsTheNode()
{
  vtkNew<vtkKivoScene> scene;
  auto* transform = addNode<vtkKivoLinearTransformNode>(scene, "transform");
  auto* modelNode = addNode<vtkKivoModelNode>(scene, "model");
  qKivoSceneTransformModel model;
  model.setKivoScene(scene);
  QSignalSpy done(&model, &qKivoSceneModel::reparentedByDragAndDrop);

  dragAndDrop(model, modelNode, transform);
  QCOMPARE(modelNode->GetParentTransformNode(), transform);
  QCOMPARE(done.count(), 1);
  QCOMPARE(tree(model.kivoSceneItem()), QStringList({ "transform", "transform/model" }));
}

//----------------------------------------------------------------------------
void qKivoSceneTransformModelTest::dropOntoTheSceneRemovesTheTransform()
{
  vtkNew<vtkKivoScene> scene;
  auto* transform = addNode<vtkKivoLinearTransformNode>(scene, "transform");
  auto* modelNode = addNode<vtkKivoModelNode>(scene, "model", transform);
  qKivoSceneTransformModel model;
  model.setKivoScene(scene);

  dragAndDrop(model, modelNode, nullptr);
  QVERIFY(!modelNode->GetParentTransformNode());
  QCOMPARE(tree(model.kivoSceneItem()), QStringList({ "transform", "model" }));
}

//----------------------------------------------------------------------------
void qKivoSceneTransformModelTest::dropOntoTheCurrentTransformChangesNothing()
{
  vtkNew<vtkKivoScene> scene;
  auto* transform = addNode<vtkKivoLinearTransformNode>(scene, "transform");
  auto* modelNode = addNode<vtkKivoModelNode>(scene, "model", transform);
  qKivoSceneTransformModel model;
  model.setKivoScene(scene);
  QSignalSpy about(&model, &qKivoSceneModel::aboutToReparentByDragAndDrop);

  dragAndDrop(model, modelNode, transform);
  QCOMPARE(about.count(), 0);
  QCOMPARE(modelNode->GetParentTransformNode(), transform);
  QCOMPARE(tree(model.kivoSceneItem()), QStringList({ "transform", "transform/model" }));
  QVERIFY(!model.reparent(modelNode, transform));
}

//----------------------------------------------------------------------------
void qKivoSceneTransformModelTest::nonLinearTransformIsRefusedByNodesThatCannotFollowIt()
{
  vtkNew<vtkKivoScene> scene;
  auto* warp = addNode<vtkKivoBSplineTransformNode>(scene, "warp");
  // Tensors cannot follow a deformation.
  auto* volume = addNode<vtkKivoDiffusionTensorVolumeNode>(scene, "volume");
  auto* modelNode = addNode<vtkKivoModelNode>(scene, "model");
  qKivoSceneTransformModel model;
  model.setKivoScene(scene);
  QSignalSpy about(&model, &qKivoSceneModel::aboutToReparentByDragAndDrop);
  QSignalSpy done(&model, &qKivoSceneModel::reparentedByDragAndDrop);

  dragAndDrop(model, volume, warp);
  QCOMPARE(about.count(), 1);
  QCOMPARE(done.count(), 0);
  QVERIFY(!volume->GetParentTransformNode());
  // The row went back under the scene item.
  QCOMPARE(tree(model.kivoSceneItem()), QStringList({ "warp", "volume", "model" }));

  // A model follows non-linear transforms.
  dragAndDrop(model, modelNode, warp);
  QCOMPARE(modelNode->GetParentTransformNode(), warp);
  QCOMPARE(done.count(), 1);
  QCOMPARE(tree(model.kivoSceneItem()), QStringList({ "warp", "warp/model", "volume" }));
}

QTEST_MAIN(qKivoSceneTransformModelTest)
#include "qKivoSceneTransformModelTest.moc"
