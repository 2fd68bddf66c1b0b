/*
 * Checks how a tree model of scene nodes nests rows under their transforms, and how dragging a row
 * changes the parent transform of its node. Each test fills a scene of its own, hands it to a
 * fresh model and compares two sides of the result: the row paths below the scene item and the
 * parent stored on the node. Signal spies tell a drop that was started from one that was
 * completed. The scene is declared before the model in each test, so the model is destroyed first.
 */
#include "qKivoSceneTransformModel.h"
#include "qKivoWidgetsTesting.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <vtkKivoBSplineTransformNode.h>
#include <vtkKivoCameraNode.h>
#include <vtkKivoDiffusionTensorVolumeNode.h>
#include <vtkKivoDisplayNode.h>
#include <vtkKivoLinearTransformNode.h>
#include <vtkKivoModelDisplayNode.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoScalarVolumeNode.h>
#include <vtkKivoScene.h>
#include <vtkNew.h>

// Lets a QVariant carry a node pointer, the form in which QSignalSpy stores signal arguments.
Q_DECLARE_METATYPE(vtkKivoNode*)

using namespace qKivoWidgetsTesting;

class qKivoSceneTransformModelTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void rowsNestUnderTheirTransforms();
  void nodeIndexCountsSiblingsInSceneOrder();
  void onlyTransformsTakeDropsAndOnlyTransformablesAreDragged();
  void dropOntoATransformTransformsTheNode();
  void dropOntoTheSceneRemovesTheTransform();
  void dropOntoTheCurrentTransformChangesNothing();
  void nonLinearTransformIsRefusedByNodesThatCannotFollowIt();
};

//----------------------------------------------------------------------------
void qKivoSceneTransformModelTest::initTestCase()
{
  // QtTest runs this slot before the tests, so the type name is known by the time a spy is
  // created.
  qRegisterMetaType<vtkKivoNode*>("vtkKivoNode*");
}

//----------------------------------------------------------------------------
void qKivoSceneTransformModelTest::rowsNestUnderTheirTransforms()
{
  vtkNew<vtkKivoScene> scene;
  auto* outer = addTransformedNode<vtkKivoLinearTransformNode>(scene, "outer");
  // The optional last argument is the parent transform; without it the node stays at the top
  // level.
  auto* inner = addTransformedNode<vtkKivoLinearTransformNode>(scene, "inner", outer);
  addTransformedNode<vtkKivoModelNode>(scene, "model", inner);
  addTransformedNode<vtkKivoCameraNode>(scene, "camera");
  qKivoSceneTransformModel model;
  model.setKivoScene(scene);
  // A path joins the names of a row and its parents with slashes. Rows come depth first, so the
  // whole outer branch precedes camera.
  QCOMPARE(rowPaths(model.kivoSceneItem()),
           QStringList({ "outer", "outer/inner", "outer/inner/model", "camera" }));
  QCOMPARE(model.supportedDropActions(), Qt::MoveAction);

  // A node put under a transform later follows it.
  model.setListenNodeModifiedEvent(qKivoSceneModel::AllNodes);
  auto* camera = vtkKivoCameraNode::SafeDownCast(scene->GetFirstNodeByName("camera"));
  // Only the node is changed here. The model has to move the row in answer to the node's event.
  camera->SetAndObserveTransformNodeID(outer->GetID());
  // camera lands after inner, the child that outer already had.
  QCOMPARE(rowPaths(model.kivoSceneItem()),
           QStringList({ "outer", "outer/inner", "outer/inner/model", "outer/camera" }));
}

//----------------------------------------------------------------------------
void qKivoSceneTransformModelTest::nodeIndexCountsSiblingsInSceneOrder()
{
  vtkNew<vtkKivoScene> scene;
  auto* a = addTransformedNode<vtkKivoModelNode>(scene, "a");
  auto* t1 = addTransformedNode<vtkKivoLinearTransformNode>(scene, "t1");
  auto* b = addTransformedNode<vtkKivoModelNode>(scene, "b", t1);
  auto* c = addTransformedNode<vtkKivoCameraNode>(scene, "c");
  auto* t2 = addTransformedNode<vtkKivoLinearTransformNode>(scene, "t2", t1);
  auto* d = addTransformedNode<vtkKivoModelNode>(scene, "d", t2);
  auto* e = addTransformedNode<vtkKivoModelNode>(scene, "e", t1);
  auto* f = addNewNode<vtkKivoModelDisplayNode>(scene, "f"); // not transformable
  qKivoSceneTransformModel model;
  model.setKivoScene(scene);
  // The tree is a, t1, c, f at the top level, then b, t2, e under t1, and d under t2.
  const QList<vtkKivoNode*> nodes{ a, t1, b, c, t2, d, e, f };
  QList<int> indexes;
  for (vtkKivoNode* node : nodes)
  {
    indexes << model.nodeIndex(node);
  }
  // Top level: a 0, t1 1, c 2, f 3. Under t1: b 0, t2 1, e 2. Under t2: d 0. The node that cannot
  // be transformed still counts among the top-level siblings.
  QCOMPARE(indexes, QList<int>({ 0, 1, 0, 2, 1, 0, 2, 3 }));

  // Leaving the scene, or a transform, moves the later siblings up.
  scene->RemoveNode(c);
  // b joins the top level at its place in the scene, not at the end: a 0, t1 1, b 2, f 3. Under
  // t1, t2 moves up to 0 and e to 1.
  b->SetAndObserveTransformNodeID(nullptr);
  indexes.clear();
  for (vtkKivoNode* node : QList<vtkKivoNode*>{ a, t1, b, t2, d, e, f })
  {
    indexes << model.nodeIndex(node);
  }
  QCOMPARE(indexes, QList<int>({ 0, 1, 2, 0, 0, 1, 3 }));
  vtkNew<vtkKivoModelNode> elsewhere;
  // A node that was not added to the scene has no place among siblings and yields -1.
  QCOMPARE(model.nodeIndex(elsewhere), -1);
}

//----------------------------------------------------------------------------
void qKivoSceneTransformModelTest::onlyTransformsTakeDropsAndOnlyTransformablesAreDragged()
{
  vtkNew<vtkKivoScene> scene;
  auto* transform = addTransformedNode<vtkKivoLinearTransformNode>(scene, "transform");
  auto* volume = addTransformedNode<vtkKivoScalarVolumeNode>(scene, "volume");
  qKivoSceneTransformModel model;
  model.setKivoScene(scene);
  // The volume's display node is not transformable.
  volume->CreateDefaultDisplayNodes();
  vtkKivoNode* display = volume->GetDisplayNode();
  // The checks below need a real node, so the test stops here if none was made.
  QVERIFY(display);

  // Looks the item up anew at each call. The node needs a row in the model, because the item is
  // used directly.
  auto flags = [&](vtkKivoNode* node) { return model.itemFromNode(node)->flags(); };
  QVERIFY(flags(transform).testFlag(Qt::ItemIsDropEnabled));
  QVERIFY(flags(transform).testFlag(Qt::ItemIsDragEnabled));
  QVERIFY(!flags(volume).testFlag(Qt::ItemIsDropEnabled));
  QVERIFY(flags(volume).testFlag(Qt::ItemIsDragEnabled));
  QVERIFY(!flags(display).testFlag(Qt::ItemIsDragEnabled));
  QVERIFY(!flags(display).testFlag(Qt::ItemIsDropEnabled));
  // The rule holds for a direct call too, not only for the item flags.
  QVERIFY(!model.reparent(display, transform));
}

//----------------------------------------------------------------------------
void qKivoSceneTransformModelTest::dropOntoATransformTransformsTheNode()
{
  vtkNew<vtkKivoScene> scene;
  auto* transform = addTransformedNode<vtkKivoLinearTransformNode>(scene, "transform");
  auto* modelNode = addTransformedNode<vtkKivoModelNode>(scene, "model");
  qKivoSceneTransformModel model;
  model.setKivoScene(scene);
  QSignalSpy done(&model, &qKivoSceneModel::reparentedByDragAndDrop);

  // A true result does not prove that the node moved, since the refused drop in the last test
  // returns true as well. The parent and the signal count are therefore checked separately.
  QVERIFY(dragAndDrop(model, modelNode, transform));
  QCOMPARE(modelNode->GetParentTransformNode(), transform);
  QCOMPARE(done.count(), 1);
  QCOMPARE(rowPaths(model.kivoSceneItem()), QStringList({ "transform", "transform/model" }));
}

//----------------------------------------------------------------------------
void qKivoSceneTransformModelTest::dropOntoTheSceneRemovesTheTransform()
{
  vtkNew<vtkKivoScene> scene;
  auto* transform = addTransformedNode<vtkKivoLinearTransformNode>(scene, "transform");
  auto* modelNode = addTransformedNode<vtkKivoModelNode>(scene, "model", transform);
  qKivoSceneTransformModel model;
  model.setKivoScene(scene);

  // A null target stands for the scene item itself, the parent of the top-level rows.
  QVERIFY(dragAndDrop(model, modelNode, nullptr));
  QVERIFY(!modelNode->GetParentTransformNode());
  QCOMPARE(rowPaths(model.kivoSceneItem()), QStringList({ "transform", "model" }));
}

//----------------------------------------------------------------------------
void qKivoSceneTransformModelTest::dropOntoTheCurrentTransformChangesNothing()
{
  vtkNew<vtkKivoScene> scene;
  auto* transform = addTransformedNode<vtkKivoLinearTransformNode>(scene, "transform");
  auto* modelNode = addTransformedNode<vtkKivoModelNode>(scene, "model", transform);
  qKivoSceneTransformModel model;
  model.setKivoScene(scene);
  QSignalSpy about(&model, &qKivoSceneModel::aboutToReparentByDragAndDrop);

  QVERIFY(dragAndDrop(model, modelNode, transform));
  // No announcement at all means that the drop ended before any reparenting began.
  QCOMPARE(about.count(), 0);
  QCOMPARE(modelNode->GetParentTransformNode(), transform);
  QCOMPARE(rowPaths(model.kivoSceneItem()), QStringList({ "transform", "transform/model" }));
  // reparent() also returns false when the node already has that parent, so false covers "nothing
  // to do" as well as "refused".
  QVERIFY(!model.reparent(modelNode, transform));
}

//----------------------------------------------------------------------------
void qKivoSceneTransformModelTest::nonLinearTransformIsRefusedByNodesThatCannotFollowIt()
{
  vtkNew<vtkKivoScene> scene;
  auto* warp = addTransformedNode<vtkKivoBSplineTransformNode>(scene, "warp");
  // Tensors cannot follow a deformation.
  auto* volume = addTransformedNode<vtkKivoDiffusionTensorVolumeNode>(scene, "volume");
  auto* modelNode = addTransformedNode<vtkKivoModelNode>(scene, "model");
  qKivoSceneTransformModel model;
  model.setKivoScene(scene);
  QSignalSpy about(&model, &qKivoSceneModel::aboutToReparentByDragAndDrop);
  QSignalSpy done(&model, &qKivoSceneModel::reparentedByDragAndDrop);

  QVERIFY(dragAndDrop(model, volume, warp));
  // The move is announced once but never reported as done, which is how a listener can tell a
  // refusal from a success.
  QCOMPARE(about.count(), 1);
  QCOMPARE(done.count(), 0);
  QVERIFY(!volume->GetParentTransformNode());
  // The row went back under the scene item.
  QCOMPARE(rowPaths(model.kivoSceneItem()), QStringList({ "warp", "volume", "model" }));

  // A model follows non-linear transforms.
  QVERIFY(dragAndDrop(model, modelNode, warp));
  QCOMPARE(modelNode->GetParentTransformNode(), warp);
  // The spies keep counting across both drops: the refused one added nothing, this one adds the
  // first.
  QCOMPARE(done.count(), 1);
  QCOMPARE(rowPaths(model.kivoSceneItem()), QStringList({ "warp", "warp/model", "volume" }));
}

// Generates main() with a QApplication. The moc output is included after it because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_MAIN(qKivoSceneTransformModelTest)
#include "qKivoSceneTransformModelTest.moc"
