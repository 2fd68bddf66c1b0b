/*
 * Tests how a 3D view logic finds the view node with its layout name in a scene, how it gets a
 * camera node for that name, and when it reports a change. A logic needs both a scene and a name,
 * in either order, before it selects anything. The later tests link five views in one scene, edit
 * view "1" or its camera between a start and an end call of one interaction kind, and compare the
 * other views as text. Event counters on those nodes also check that a copy arrives as a single
 * change.
 */
#include "vtkKivoViewLogic.h"

#include "halvaneVTKEventCounter.h"
#include "vtkKivoCameraNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoViewNode.h"

#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// Returns the node that the scene hands back. The local reference ends with the function, so
// callers hold a borrowed pointer that is good only while the scene keeps the node.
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
    // A camera without a layout name counts as 0.
    count += camera->GetLayoutName() && QString(camera->GetLayoutName()) == layoutName ? 1 : 0;
  }
  return count;
}

/// The property that each view-node interaction kind names, as text.
QString ViewProperty(vtkKivoViewNode* view, unsigned int kind)
{
  // QString::arg writes a double with six significant digits, so values that differ only beyond
  // that compare as equal text.
  auto triple = [](const double* v) { return QString("%1 %2 %3").arg(v[0]).arg(v[1]).arg(v[2]); };
  // The case numbers must match the interaction kinds of the logic. Kind 6 stands for both
  // background colours, so a copy that dropped the second one would show up in the text.
  switch (kind)
  {
    case 1:
      return QString::number(view->GetAnimationMode());
    case 2:
      return QString::number(view->GetRenderMode());
    case 3:
      return QString::number(view->GetBoxVisible());
    case 4:
      return triple(view->GetBoxColor());
    case 5:
      return QString::number(view->GetAxisLabelsVisible());
    case 6:
      return triple(view->GetBackgroundColor()) + " / " + triple(view->GetBackgroundColor2());
    case 7:
      return QString::number(view->GetStereoType());
    case 8:
      return QString::number(view->GetOrientationMarkerType());
    case 9:
      return QString::number(view->GetOrientationMarkerSize());
    case 10:
      return QString::number(view->GetRulerType());
    case 11:
      return QString::number(view->GetRulerColor());
    case 12:
      return QString::number(view->GetUseDepthPeeling());
    case 13:
      return QString::number(view->GetFPSVisible());
    // Two unknown kinds both give an empty text and so compare equal: a loop that ran past 13
    // would pass without testing anything.
    default:
      return QString();
  }
}

/// Gives every property of the 13 kinds a value other than its default.
void ChangeEveryViewProperty(vtkKivoViewNode* view)
{
  // One bracket encloses all 14 setters, and the value from StartModify has to go back to
  // EndModify. There is one setter more than there are kinds because the background has two
  // colours.
  const int wasModifying = view->StartModify();
  // Fixed values such as this one and the colours must differ from the defaults, or the test of
  // that kind could no longer tell a copied value from an untouched one. The negated flags and
  // shifted numbers differ from the current value by themselves.
  view->SetAnimationMode(2);
  view->SetRenderMode(1);
  view->SetBoxVisible(!view->GetBoxVisible());
  view->SetBoxColor(0.1, 0.2, 0.3);
  view->SetAxisLabelsVisible(!view->GetAxisLabelsVisible());
  view->SetBackgroundColor(0.4, 0.5, 0.6);
  view->SetBackgroundColor2(0.7, 0.8, 0.9);
  view->SetStereoType(view->GetStereoType() + 3);
  view->SetOrientationMarkerType(view->GetOrientationMarkerType() + 1);
  view->SetOrientationMarkerSize(view->GetOrientationMarkerSize() + 1);
  view->SetRulerType(view->GetRulerType() + 1);
  view->SetRulerColor(view->GetRulerColor() + 1);
  view->SetUseDepthPeeling(!view->GetUseDepthPeeling());
  view->SetFPSVisible(!view->GetFPSVisible());
  view->EndModify(wasModifying);
}

/// 3D views "1", "2", "3" and "5" in view group 0, "4" in group 1, all linked but "5".
struct LinkedThreeDViews
{
  // Each view node is added before its logic gets the name, so the view and its camera are
  // selected by the time the constructor ends.
  LinkedThreeDViews()
  {
    for (const char* name : { "1", "2", "3", "4", "5" })
    {
      vtkKivoViewNode* view = AddView(this->Scene, name);
      // View "4" differs from "2" and "3" only by its group and view "5" only by its link, so each
      // tests one condition alone.
      view->SetViewGroup(QString(name) == "4" ? 1 : 0);
      view->SetLinkedControl(QString(name) == "5" ? 0 : 1);
      auto logic = vtkSmartPointer<vtkKivoViewLogic>::New();
      logic->SetKivoScene(this->Scene);
      logic->SetName(name);
      this->Logics.push_back(logic);
    }
  }
  // Turns the name into an index, "4" giving Logics[3]. This holds only while the constructor adds
  // the names in the order 1 to 5; another name would index out of range.
  vtkKivoViewLogic* Logic(const QString& name) { return this->Logics[name.toInt() - 1]; }
  vtkKivoViewNode* View(const QString& name) { return this->Logic(name)->GetViewNode(); }
  vtkKivoCameraNode* Camera(const QString& name) { return this->Logic(name)->GetCameraNode(); }

  // Declared before Logics, so the logics are released first and the scene reference last.
  vtkNew<vtkKivoScene> Scene;
  std::vector<vtkSmartPointer<vtkKivoViewLogic>> Logics;
};

// Covers only position, focal point and view up, for example "100 -200 50 / 10 20 30 / 0 1 0";
// other camera state is not compared.
QString CameraText(vtkKivoCameraNode* camera)
{
  QStringList values;
  for (const double* v : { camera->GetPosition(), camera->GetFocalPoint(), camera->GetViewUp() })
  {
    values << QString("%1 %2 %3").arg(v[0]).arg(v[1]).arg(v[2]);
  }
  return values.join(" / ");
}

// The counter exists only while the action runs, so earlier events are not counted. Callers ask
// for at least one event, since an action may raise several.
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
  // Qt Test runs the slot with the suffix _data first to fill the rows, then the test once per
  // row, so the two names must stay paired.
  void viewKindCopiesOnlyItsProperty_data();
  void viewKindCopiesOnlyItsProperty();
  void cameraKindsCopyTheCamera_data();
  void cameraKindsCopyTheCamera();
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
  // A scene without a name selects nothing and leaves no camera behind.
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
  // The camera of "1" stays in the scene after the logic moves on to "2".
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoCameraNode"), 2);
}

void vtkKivoViewLogicTest::nameBeforeSceneSelectsWithTheScene()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoViewNode* one = AddView(scene, "1");
  vtkNew<vtkKivoViewLogic> logic;
  logic->SetName("1");
  // Without a scene the name is only kept, and SetKivoScene below makes the selection.
  QVERIFY(!logic->GetViewNode());
  logic->SetKivoScene(scene);
  QCOMPARE(logic->GetViewNode(), one);
  QVERIFY(logic->GetCameraNode());

  // A view node added later is selected.
  vtkNew<vtkKivoViewLogic> later;
  later->SetKivoScene(scene);
  later->SetName("3");
  QVERIFY(!later->GetViewNode());
  // No call on the logic follows, so it has to notice the new node through the scene.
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
  // Compared again after the lookups, so a node of any class that they created would be noticed.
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
  // With two cameras of the same name, the one added first is found.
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
  // Outside a scene close or a batch, removing the camera does not bring a new one.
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
  // The view node outlives Clear(0), so the selection must still be the same pointer.
  QCOMPARE(logic->GetViewNode(), one);
  QVERIFY(logic->GetCameraNode());
  // Catches a logic that still points to a camera the scene has dropped.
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
  // The view has no camera from here until the next one is added. A logic that filled the gap
  // during the batch would leave two cameras at the final count.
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
  // Ties the enumerator to the number 13, which ViewProperty and the row loop use as a plain
  // number.
  QCOMPARE(logic->GetViewNodeInteractionKind(), 13u);
  logic->EndViewNodeInteraction();
  QCOMPARE(logic->GetViewNodeInteractionKind(), 0u);
  logic->StartCameraNodeInteraction(vtkKivoViewLogic::CameraChangedInteraction);
  QCOMPARE(logic->GetCameraNodeInteractionKind(), 5u);
  logic->EndCameraNodeInteraction();
  QCOMPARE(logic->GetCameraNodeInteractionKind(), 0u);
}

void vtkKivoViewLogicTest::viewKindCopiesOnlyItsProperty_data()
{
  QTest::addColumn<uint>("kind");
  QTest::addColumn<bool>("linked");
  for (unsigned int kind = 1; kind <= 13; ++kind)
  {
    QTest::addRow("kind %u", kind) << kind << true;
  }
  // With view "1" unlinked, no other view may change, not even those of its group.
  QTest::newRow("edited view not linked") << 6u << false;
}

void vtkKivoViewLogicTest::viewKindCopiesOnlyItsProperty()
{
  QFETCH(uint, kind);
  QFETCH(bool, linked);
  LinkedThreeDViews views;
  views.View("1")->SetLinkedControl(linked ? 1 : 0);
  // Never added to the scene; it supplies the expected text of every property that must stay
  // untouched.
  vtkNew<vtkKivoViewNode> defaults;
  std::vector<std::unique_ptr<halvaneVTKEventCounter>> modified;
  for (const char* name : { "2", "3", "4", "5" })
  {
    // Created after the views are set up, so setting their groups and links is not counted.
    modified.push_back(
      std::make_unique<halvaneVTKEventCounter>(views.View(name), vtkCommand::ModifiedEvent));
  }

  views.Logic("1")->StartViewNodeInteraction(kind);
  ChangeEveryViewProperty(views.View("1"));
  // Edits alone reach no other view; the copy happens when the interaction ends.
  QCOMPARE(ViewProperty(views.View("2"), kind), ViewProperty(defaults, kind));
  views.Logic("1")->EndViewNodeInteraction();

  int index = 0;
  for (const char* name : { "2", "3", "4", "5" })
  {
    const bool reached = linked && (QString(name) == "2" || QString(name) == "3");
    for (unsigned int other = 1; other <= 13; ++other)
    {
      // For kind 6, view "2" must show "0.4 0.5 0.6 / 0.7 0.8 0.9" as its background and the
      // defaults for the other 12 kinds, although all of them were changed in view "1".
      const QString expected = reached && other == kind ? ViewProperty(views.View("1"), kind)
                                                        : ViewProperty(defaults, other);
      QCOMPARE(ViewProperty(views.View(name), other), expected);
    }
    // The index follows the order in which the counters were added, so both name lists must match.
    // Exactly one event is allowed, even for kind 6 with its two colours.
    QCOMPARE(modified[index++]->Count, reached ? 1 : 0);
  }
}

void vtkKivoViewLogicTest::cameraKindsCopyTheCamera_data()
{
  QTest::addColumn<uint>("kind");
  // All five kinds share one expectation: the whole camera is copied, whichever kind is named.
  for (unsigned int kind = 1; kind <= 5; ++kind)
  {
    QTest::addRow("kind %u", kind) << kind;
  }
}

void vtkKivoViewLogicTest::cameraKindsCopyTheCamera()
{
  QFETCH(uint, kind);
  LinkedThreeDViews views;
  // Taken from view "2" but also expected of "4" and "5", which works because all the cameras
  // start out alike.
  const QString initial = CameraText(views.Camera("2"));
  std::vector<std::unique_ptr<halvaneVTKEventCounter>> modified;
  for (const char* name : { "2", "3", "4", "5" })
  {
    modified.push_back(
      std::make_unique<halvaneVTKEventCounter>(views.Camera(name), vtkCommand::ModifiedEvent));
  }

  vtkKivoCameraNode* camera = views.Camera("1");
  views.Logic("1")->StartCameraNodeInteraction(kind);
  const double position[3] = { 100.0, -200.0, 50.0 };
  const double focalPoint[3] = { 10.0, 20.0, 30.0 };
  const double viewUp[3] = { 0.0, 1.0, 0.0 };
  camera->SetPosition(position);
  camera->SetFocalPoint(focalPoint);
  camera->SetViewUp(viewUp);
  views.Logic("1")->EndCameraNodeInteraction();

  int index = 0;
  for (const char* name : { "2", "3", "4", "5" })
  {
    const bool reached = QString(name) == "2" || QString(name) == "3";
    QCOMPARE(CameraText(views.Camera(name)), reached ? CameraText(camera) : initial);
    // Three vectors change, yet a reached camera may report only one event, so they have to be
    // copied together.
    QCOMPARE(modified[index++]->Count, reached ? 1 : 0);
  }
}

// Runs without a GUI application. The moc include below is needed because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(vtkKivoViewLogicTest)
#include "vtkKivoViewLogicTest.moc"
