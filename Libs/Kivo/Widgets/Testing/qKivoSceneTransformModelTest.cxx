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
#include <vtkKivoModelNode.h>
#include <vtkKivoScalarVolumeNode.h>
#include <vtkKivoScene.h>
#include <vtkNew.h>

Q_DECLARE_METATYPE(vtkKivoNode*)

using namespace qKivoWidgetsTesting;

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
  auto* outer = addTransformedNode<vtkKivoLinearTransformNode>(scene, "outer");
  auto* inner = addTransformedNode<vtkKivoLinearTransformNode>(scene, "inner", outer);
  addTransformedNode<vtkKivoModelNode>(scene, "model", inner);
  addTransformedNode<vtkKivoCameraNode>(scene, "camera");
  qKivoSceneTransformModel model;
  model.setKivoScene(scene);
  QCOMPARE(rowPaths(model.kivoSceneItem()),
           QStringList({ "outer", "outer/inner", "outer/inner/model", "camera" }));
  QCOMPARE(model.supportedDropActions(), Qt::MoveAction);

  // A node put under a transform later follows it.
  model.setListenNodeModifiedEvent(qKivoSceneModel::AllNodes);
  auto* camera = vtkKivoCameraNode::SafeDownCast(scene->GetFirstNodeByName("camera"));
  camera->SetAndObserveTransformNodeID(outer->GetID());
  QCOMPARE(rowPaths(model.kivoSceneItem()),
           QStringList({ "outer", "outer/inner", "outer/inner/model", "outer/camera" }));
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
  auto* transform = addTransformedNode<vtkKivoLinearTransformNode>(scene, "transform");
  auto* modelNode = addTransformedNode<vtkKivoModelNode>(scene, "model");
  qKivoSceneTransformModel model;
  model.setKivoScene(scene);
  QSignalSpy done(&model, &qKivoSceneModel::reparentedByDragAndDrop);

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
  QCOMPARE(about.count(), 0);
  QCOMPARE(modelNode->GetParentTransformNode(), transform);
  QCOMPARE(rowPaths(model.kivoSceneItem()), QStringList({ "transform", "transform/model" }));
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
  QCOMPARE(about.count(), 1);
  QCOMPARE(done.count(), 0);
  QVERIFY(!volume->GetParentTransformNode());
  // The row went back under the scene item.
  QCOMPARE(rowPaths(model.kivoSceneItem()), QStringList({ "warp", "volume", "model" }));

  // A model follows non-linear transforms.
  QVERIFY(dragAndDrop(model, modelNode, warp));
  QCOMPARE(modelNode->GetParentTransformNode(), warp);
  QCOMPARE(done.count(), 1);
  QCOMPARE(rowPaths(model.kivoSceneItem()), QStringList({ "warp", "warp/model", "volume" }));
}

QTEST_MAIN(qKivoSceneTransformModelTest)
#include "qKivoSceneTransformModelTest.moc"
