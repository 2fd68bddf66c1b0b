#include "vtkKivoViewLogic.h"

#include "halvaneVTKEventCounter.h"
#include "vtkKivoCameraNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoViewNode.h"

#include <vtkCommand.h>
#include <vtkNew.h>

#include <QTest>

#include <functional>
#include <vector>

namespace
{
vtkKivoViewNode* AddView(vtkKivoScene* scene, const char* layoutName)
{
  vtkNew<vtkKivoViewNode> view;
  view->SetLayoutName(layoutName);
  return vtkKivoViewNode::SafeDownCast(scene->AddNode(view));
}

/// The camera nodes of the scene with that layout name.
int CountCameras(vtkKivoScene* scene, const char* layoutName)
{
  std::vector<vtkKivoNode*> cameras;
  scene->GetNodesByClass("vtkKivoCameraNode", cameras);
  int count = 0;
  for (vtkKivoNode* node : cameras)
  {
    auto* camera = vtkKivoCameraNode::SafeDownCast(node);
    count += camera->GetLayoutName() && QString(camera->GetLayoutName()) == layoutName ? 1 : 0;
  }
  return count;
}

int CountModified(vtkObject* object, const std::function<void()>& action)
{
  halvaneVTKEventCounter modified(object, vtkCommand::ModifiedEvent);
  action();
  return modified.Count;
}
} // namespace

/// The 3D view logic: view and camera nodes of its name.
class vtkKivoViewLogicTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void nameSelectsTheViewAndCreatesItsCameraOnce();
  void nameBeforeSceneSelectsWithTheScene();
  void staticLookupsNeverCreate();
  void modifiedFollowsTheSelectedNodes();
  void cameraIsMadeAgainAfterSceneClose();
  void importedCameraIsTakenAtTheEndOfTheBatch();
  void interactionBracketsKeepTheirKind();
};

void vtkKivoViewLogicTest::nameSelectsTheViewAndCreatesItsCameraOnce()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoViewNode* one = AddView(scene, "1");
  vtkKivoViewNode* two = AddView(scene, "2");
  vtkNew<vtkKivoViewLogic> logic;
  logic->SetKivoScene(scene);
  QVERIFY(!logic->GetViewNode());
  QVERIFY(!logic->GetCameraNode());
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoCameraNode"), 0);

  logic->SetName("1");
  QCOMPARE(QString(logic->GetName()), QString("1"));
  QCOMPARE(logic->GetViewNode(), one);
  QCOMPARE(QString(one->GetID()), QString("vtkKivoViewNode1"));
  vtkKivoCameraNode* camera = logic->GetCameraNode();
  QVERIFY(camera);
  QVERIFY(scene->IsNodePresent(camera));
  QCOMPARE(QString(camera->GetLayoutName()), QString("1"));
  QCOMPARE(camera->GetPosition()[1], 500.0);
  QCOMPARE(camera->GetFocalPoint()[1], 0.0);
  QCOMPARE(CountCameras(scene, "1"), 1);

  // The same name again, or another logic of that name, makes no second camera.
  logic->SetName("1");
  vtkNew<vtkKivoViewLogic> other;
  other->SetKivoScene(scene);
  other->SetName("1");
  QCOMPARE(other->GetCameraNode(), camera);
  QCOMPARE(CountCameras(scene, "1"), 1);

  logic->SetName("2");
  QCOMPARE(logic->GetViewNode(), two);
  QCOMPARE(QString(logic->GetCameraNode()->GetLayoutName()), QString("2"));
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoCameraNode"), 2);
}

void vtkKivoViewLogicTest::nameBeforeSceneSelectsWithTheScene()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoViewNode* one = AddView(scene, "1");
  vtkNew<vtkKivoViewLogic> logic;
  logic->SetName("1");
  QVERIFY(!logic->GetViewNode());
  logic->SetKivoScene(scene);
  QCOMPARE(logic->GetViewNode(), one);
  QVERIFY(logic->GetCameraNode());

  // A view node added later is selected.
  vtkNew<vtkKivoViewLogic> later;
  later->SetKivoScene(scene);
  later->SetName("3");
  QVERIFY(!later->GetViewNode());
  vtkKivoViewNode* three = AddView(scene, "3");
  QCOMPARE(later->GetViewNode(), three);
  QCOMPARE(CountCameras(scene, "3"), 1);

  // Without scene nothing stays selected.
  logic->SetKivoScene(nullptr);
  QVERIFY(!logic->GetViewNode());
  QVERIFY(!logic->GetCameraNode());
}

void vtkKivoViewLogicTest::staticLookupsNeverCreate()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoViewNode* one = AddView(scene, "1");
  const int nodes = scene->GetNumberOfNodes();
  QVERIFY(!vtkKivoViewLogic::GetCameraNode(scene, "1"));
  QVERIFY(!vtkKivoViewLogic::GetCameraNode(scene, nullptr));
  QVERIFY(!vtkKivoViewLogic::GetCameraNode(nullptr, "1"));
  QCOMPARE(vtkKivoViewLogic::GetViewNode(scene, "1"), one);
  QVERIFY(!vtkKivoViewLogic::GetViewNode(scene, "2"));
  QCOMPARE(scene->GetNumberOfNodes(), nodes);

  vtkNew<vtkKivoCameraNode> first, second;
  first->SetLayoutName("1");
  second->SetLayoutName("1");
  scene->AddNode(first);
  scene->AddNode(second);
  QCOMPARE(vtkKivoViewLogic::GetCameraNode(scene, "1"), first.GetPointer());
}

void vtkKivoViewLogicTest::modifiedFollowsTheSelectedNodes()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoViewNode* one = AddView(scene, "1");
  vtkNew<vtkKivoViewLogic> logic;
  logic->SetKivoScene(scene);
  QVERIFY(CountModified(logic, [&] { logic->SetName("1"); }) >= 1);
  vtkKivoCameraNode* camera = logic->GetCameraNode();
  const double position[3] = { 10.0, 20.0, 30.0 };
  QVERIFY(CountModified(logic, [&] { camera->SetPosition(position); }) >= 1);
  QVERIFY(CountModified(logic, [&] { one->SetBoxVisible(0); }) >= 1);

  // A removed camera is no longer selected.
  QVERIFY(CountModified(logic, [&] { scene->RemoveNode(camera); }) >= 1);
  QVERIFY(!logic->GetCameraNode());
}

void vtkKivoViewLogicTest::cameraIsMadeAgainAfterSceneClose()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoViewNode* one = AddView(scene, "1");
  vtkNew<vtkKivoViewLogic> logic;
  logic->SetKivoScene(scene);
  logic->SetName("1");
  scene->Clear(0);
  QCOMPARE(logic->GetViewNode(), one);
  QVERIFY(logic->GetCameraNode());
  QVERIFY(scene->IsNodePresent(logic->GetCameraNode()));
  QCOMPARE(CountCameras(scene, "1"), 1);
}

void vtkKivoViewLogicTest::importedCameraIsTakenAtTheEndOfTheBatch()
{
  vtkNew<vtkKivoScene> scene;
  AddView(scene, "1");
  vtkNew<vtkKivoViewLogic> logic;
  logic->SetKivoScene(scene);
  logic->SetName("1");
  vtkKivoCameraNode* made = logic->GetCameraNode();

  // A batch that removes the camera and reads another one makes none of its own.
  scene->StartState(vtkKivoScene::ImportState);
  scene->RemoveNode(made);
  vtkNew<vtkKivoCameraNode> read;
  read->SetLayoutName("1");
  scene->AddNode(read);
  scene->EndState(vtkKivoScene::ImportState);
  QCOMPARE(logic->GetCameraNode(), read.GetPointer());
  QCOMPARE(CountCameras(scene, "1"), 1);
}

void vtkKivoViewLogicTest::interactionBracketsKeepTheirKind()
{
  vtkNew<vtkKivoViewLogic> logic;
  logic->StartViewNodeInteraction(vtkKivoViewLogic::FPSVisibleInteraction);
  QCOMPARE(logic->GetViewNodeInteractionKind(), 13u);
  logic->EndViewNodeInteraction();
  QCOMPARE(logic->GetViewNodeInteractionKind(), 0u);
  logic->StartCameraNodeInteraction(vtkKivoViewLogic::CameraChangedInteraction);
  QCOMPARE(logic->GetCameraNodeInteractionKind(), 5u);
  logic->EndCameraNodeInteraction();
  QCOMPARE(logic->GetCameraNodeInteractionKind(), 0u);
}

QTEST_GUILESS_MAIN(vtkKivoViewLogicTest)
#include "vtkKivoViewLogicTest.moc"
