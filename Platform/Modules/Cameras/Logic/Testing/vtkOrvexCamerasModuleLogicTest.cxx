/*
 * Checks how the cameras logic matches cameras to views by layout name, using a fixture with two
 * views and three cameras. Queries run both by name and by view node, and the camera count is
 * compared to show that a query adds no node. Changed layout names must show in the very next
 * answer, without any update call in between.
 */
#include "vtkOrvexCamerasModuleLogic.h"

#include "vtkKivoCameraNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoViewNode.h"

#include <vtkNew.h>

#include <QTest>

#include <utility>
#include <vector>

namespace
{
/// Two 3D views, "1" and "2", and three cameras: "A" of view 1, "B" and "C" of view 2.
class CameraScene
{
public:
  CameraScene()
  {
    for (const char* layoutName : { "1", "2" })
    {
      vtkNew<vtkKivoViewNode> view;
      view->SetLayoutName(layoutName);
      // The scene keeps the view alive after the local reference ends with this iteration, so the
      // stored raw pointer holds as long as the scene keeps the node. Views[0] has layout "1" and
      // Views[1] layout "2".
      this->Views.push_back(vtkKivoViewNode::SafeDownCast(this->Scene->AddNode(view)));
    }
    // The order matters: B enters the scene before C, and with two cameras on layout "2" the first
    // one in scene order must win.
    for (auto camera :
         { std::make_pair("A", "1"), std::make_pair("B", "2"), std::make_pair("C", "2") })
    {
      auto* node = vtkKivoCameraNode::SafeDownCast(
        this->Scene->AddNewNodeByClass("vtkKivoCameraNode", camera.first));
      node->SetLayoutName(camera.second);
    }
    this->Logic->SetKivoScene(this->Scene);
  }

  vtkKivoCameraNode* Camera(const char* name)
  {
    return vtkKivoCameraNode::SafeDownCast(this->Scene->GetFirstNodeByName(name));
  }

  QString ActiveCameraName(vtkKivoViewNode* view)
  {
    vtkKivoCameraNode* camera = this->Logic->GetViewActiveCameraNode(view);
    // A null QString compares equal to an empty one, so "no camera" matches the rows that expect
    // "".
    return camera ? QString(camera->GetName()) : QString();
  }

  // Members are destroyed in reverse order, so the logic lets go of the scene before the fixture
  // does.
  vtkNew<vtkKivoScene> Scene;
  vtkNew<vtkOrvexCamerasModuleLogic> Logic;
  std::vector<vtkKivoViewNode*> Views;
};
} // namespace

class vtkOrvexCamerasModuleLogicTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void activeCameraByLayoutName_data();
  void activeCameraByLayoutName();
  void layoutNameChangesAreFollowedAtOnce();
  void noViewOrNoSceneGivesNoCamera();
};

//----------------------------------------------------------------------------
void vtkOrvexCamerasModuleLogicTest::activeCameraByLayoutName_data()
{
  QTest::addColumn<QString>("layoutName");
  QTest::addColumn<QString>("camera");
  QTest::newRow("view 1 has camera A") << "1"
                                       << "A";
  QTest::newRow("the first camera of view 2 in scene order") << "2"
                                                             << "B";
  QTest::newRow("a layout without camera") << "3"
                                           << "";
  QTest::newRow("an empty layout name") << ""
                                        << "";
}

void vtkOrvexCamerasModuleLogicTest::activeCameraByLayoutName()
{
  QFETCH(QString, layoutName);
  QFETCH(QString, camera);
  CameraScene s;
  // Compared again at the end: a lookup that finds nothing must not create a camera to fill the
  // gap.
  int cameras = s.Scene->GetNumberOfNodesByClass("vtkKivoCameraNode");

  vtkKivoCameraNode* found =
    s.Logic->GetViewActiveCameraNodeByLayoutName(layoutName.toUtf8().constData());
  QCOMPARE(found ? QString(found->GetName()) : QString(), camera);
  vtkKivoViewNode* view = vtkKivoViewNode::SafeDownCast(
    s.Scene->GetSingletonNode(layoutName.toUtf8().constData(), "vtkKivoViewNode"));
  // The lookup by view is checked only where the scene has a view for the name; the fixture makes
  // none for "3".
  if (view)
  {
    QCOMPARE(s.ActiveCameraName(view), camera);
  }
  QCOMPARE(s.Scene->GetNumberOfNodesByClass("vtkKivoCameraNode"), cameras);
}

//----------------------------------------------------------------------------
void vtkOrvexCamerasModuleLogicTest::layoutNameChangesAreFollowedAtOnce()
{
  CameraScene s;
  // After this A is on 1, B on 3 and C on 2, so view 2 falls to C. Moving A to 2 leaves view 1
  // without camera and gives view 2 to A, which comes before C in the scene. Moving B to 1 gives
  // view 1 a camera again.
  s.Camera("B")->SetLayoutName("3");
  QCOMPARE(s.ActiveCameraName(s.Views[1]), QString("C"));
  s.Camera("A")->SetLayoutName("2");
  QCOMPARE(s.ActiveCameraName(s.Views[0]), QString());
  QCOMPARE(s.ActiveCameraName(s.Views[1]), QString("A"));
  s.Camera("B")->SetLayoutName("1");
  QCOMPARE(s.ActiveCameraName(s.Views[0]), QString("B"));
}

//----------------------------------------------------------------------------
void vtkOrvexCamerasModuleLogicTest::noViewOrNoSceneGivesNoCamera()
{
  CameraScene s;
  QVERIFY(!s.Logic->GetViewActiveCameraNode(nullptr));
  QVERIFY(!s.Logic->GetViewActiveCameraNodeByLayoutName(nullptr));

  vtkNew<vtkOrvexCamerasModuleLogic> withoutScene;
  // The view is valid and has a layout name, so the null answer can only come from the missing
  // scene.
  QVERIFY(!withoutScene->GetViewActiveCameraNode(s.Views[0]));
  QCOMPARE(s.Scene->GetNumberOfNodesByClass("vtkKivoCameraNode"), 3);
}

QTEST_GUILESS_MAIN(vtkOrvexCamerasModuleLogicTest)
#include "vtkOrvexCamerasModuleLogicTest.moc"
