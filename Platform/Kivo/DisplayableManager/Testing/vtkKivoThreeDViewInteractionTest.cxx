/*
 * Drives a real 3D view with simulated mouse and keys and checks the outcome in grabbed pixels,
 * the camera and the events sent. Each test builds its own ThreeDView, shows it, usually adds a
 * sphere of radius 50 at the origin, changes a node or sends input, then grabs the window, which
 * brings the picture up to date. Pixel positions count from the bottom left of a 200 x 200 view.
 * The expected numbers rest on the starting camera: 500 mm from the origin on +A with a 30 degree
 * view angle, so 100 pixels span 500 * tan(15) = 134 mm at the focal point and the sphere's radius
 * covers about 37 pixels.
 */
#include "vtkKivoThreeDViewInteractorStyle.h"

#include "ctkVTKRenderView.h"
#include "ctkVTKViewTestUtilities.h"
#include "vtkKivoApplicationLogic.h"
#include "vtkKivoCameraDisplayableManager.h"
#include "vtkKivoCameraNode.h"
#include "vtkKivoCameraWidget.h"
#include "vtkKivoColorTableNode.h"
#include "vtkKivoDisplayableManagerGroup.h"
#include "vtkKivoDisplayableManagerTesting.h"
#include "vtkKivoGridTransformNode.h"
#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoModelDisplayNode.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoTestingViews.h"
#include "vtkKivoThreeDViewDisplayableManagerFactory.h"
#include "vtkKivoViewLogic.h"
#include "vtkKivoViewNode.h"

#include <QSurfaceFormat>

#include <vtkCamera.h>
#include <vtkFloatArray.h>
#include <vtkGridTransform.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>

#include <cmath>
#include <memory>

namespace
{
using Vector3 = std::array<double, 3>;

// The pixel positions, drag lengths and angles in the tests are worked out for this size, so
// changing it means recalculating them all.
const QSize ViewSize(200, 200);
const QColor Bottom(51, 102, 153);
const QColor Top(230, 204, 25);

/// The shared 3D view in the colours these tests read, without box and axis labels, which would
/// cross the pixels read.
struct ThreeDView : vtkKivoTestingThreeDView
{
  // The base constructor has already attached the managers to the view node, so these settings
  // reach the renderer as node edits, the same way a user's changes would.
  ThreeDView()
  {
    this->ViewNode->SetBackgroundColor(Bottom.redF(), Bottom.greenF(), Bottom.blueF());
    this->ViewNode->SetBackgroundColor2(Top.redF(), Top.greenF(), Top.blueF());
    this->ViewNode->SetBoxVisible(0);
    this->ViewNode->SetAxisLabelsVisible(0);
  }

  // Hides the base's Show so that no test can pick another size; the qualified call keeps it from
  // calling itself.
  bool Show() { return this->vtkKivoTestingThreeDView::Show(ViewSize); }

  // Depends on the base constructor having registered this manager under exactly this name,
  // because the cast result is used without a null check.
  vtkKivoCameraWidget* CameraWidget()
  {
    return vtkKivoCameraDisplayableManager::SafeDownCast(
             this->Manager("vtkKivoCameraDisplayableManager"))
      ->GetCameraWidget();
  }

  // Grabs a fresh picture on each call, so it reflects edits made just before. To read several
  // pixels of one state, grab once and use ctkWindowPixel instead.
  QColor Centre(const QString& step = QString())
  {
    return ctkWindowPixel(this->Grab(step), 100, 100);
  }
};

/// The background half way up the view.
QColor MiddleBackground()
{
  // Integer halves of the two colours: (51 + 230) / 2 = 140, (102 + 204) / 2 = 153 and (153 + 25)
  // / 2 = 89. This is what the centre pixel shows when no model covers it.
  return QColor((Bottom.red() + Top.red()) / 2, (Bottom.green() + Top.green()) / 2,
                (Bottom.blue() + Top.blue()) / 2);
}

// Copies the three values. VTK getters return a pointer into the object itself, so a position kept
// as a pointer would change along with the camera and a before and after comparison would compare
// it with itself.
Vector3 ToVector(const double* v)
{
  return { v[0], v[1], v[2] };
}

// Compares each component separately, limits included, so the tolerance is not a bound on the
// distance between the points.
bool Near(const Vector3& a, const Vector3& b, double tolerance = 1e-6)
{
  return std::fabs(a[0] - b[0]) <= tolerance && std::fabs(a[1] - b[1]) <= tolerance &&
         std::fabs(a[2] - b[2]) <= tolerance;
}

/// The camera's elevation: the angle of its position above the focal point's horizontal
/// (A-R) plane, in degrees.
double Elevation(vtkCamera* camera)
{
  // With the direction scaled to length 1, its S component is the sine of the elevation. A camera
  // at (0, 300, 400) looking at the origin gives 0.8, or about 53 degrees; one at (0, 500, 0)
  // gives 0.
  double direction[3];
  for (int i = 0; i < 3; ++i)
  {
    direction[i] = camera->GetPosition()[i] - camera->GetFocalPoint()[i];
  }
  vtkMath::Normalize(direction);
  return vtkMath::DegreesFromRadians(std::asin(direction[2]));
}

/// Counts the interactor's InteractionEvent and records the camera widget's state at each.
struct InteractionEvents
{
  // Neither pointer is owned, and the callback holds the address of this object. Declare it after
  // the view, so that it is destroyed first and the observer is removed while the interactor still
  // exists, and do not copy or move it.
  InteractionEvents(vtkRenderWindowInteractor* interactor, vtkKivoCameraWidget* widget)
    : Interactor(interactor)
    , Widget(widget)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void*)
      {
        auto* self = static_cast<InteractionEvents*>(clientData);
        // Read during the event, since the state may already have changed by the time the input
        // call returns to the test.
        self->WidgetStates.push_back(self->Widget->GetWidgetState());
      });
    this->Tag = interactor->AddObserver(vtkCommand::InteractionEvent, this->Command);
  }
  ~InteractionEvents() { this->Interactor->RemoveObserver(this->Tag); }
  vtkRenderWindowInteractor* Interactor;
  vtkKivoCameraWidget* Widget;
  vtkNew<vtkCallbackCommand> Command;
  unsigned long Tag = 0;
  std::vector<int> WidgetStates;
};

// The edit a row of modelChangesShowInThePicture makes to the sphere. Rows carry it as an int,
// which QTest can store without a metatype declaration for this enum.
enum Change
{
  NoChange,
  Hide,
  Transparent,
  Recolour,
  OtherView,
  OtherAndThisView,
  Remove,
  MoveUp,
  WarpUp
};
} // namespace

/// What the 3D view's displayable managers draw and what mouse and keys do to its camera, read
/// back from the window.
class vtkKivoThreeDViewInteractionTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // QTest runs the private slots in the order declared here, and a slot ending in _data supplies
  // the rows for the slot named before the suffix. Views and scenes are built anew in each test,
  // but the displayable manager factory is a singleton that they share.
  void backgroundShowsTheViewNodeColours();
  void modelChangesShowInThePicture_data();
  void modelChangesShowInThePicture();
  void modelsAddedInABatchShowAtItsEnd();
  void scalarsAreColouredThroughTheColourNode_data();
  void scalarsAreColouredThroughTheColourNode();
  void leftDragRotatesTheCamera();
  void cameraNodeEditsMoveTheView();
  void renderModeGivesTheProjection();
  void tiltLockKeepsTheElevation_data();
  void tiltLockKeepsTheElevation();
  void wheelDollies();
  void rKeyResetsTheCamera();
  void characterKeysOfVTKDoNothing();
  void rightClickAsksForTheContextMenu_data();
  void rightClickAsksForTheContextMenu();
  void deletedViewNodeAndSceneLeaveTheViewWorking();
};

//----------------------------------------------------------------------------
void vtkKivoThreeDViewInteractionTest::backgroundShowsTheViewNodeColours()
{
  ThreeDView view;
  QVERIFY(view.Show());
  QImage window = view.Grab();
  // Red, the channel that changes most, rises by 179 over 200 rows, less than one step a row, so a
  // tolerance of 3 absorbs rounding and the half row between a pixel and the exact edge or middle.
  QVERIFY2(ctkSameColor(ctkWindowPixel(window, 0, 0), Bottom, 3),
           qPrintable(ctkWindowPixel(window, 0, 0).name()));
  QVERIFY2(ctkSameColor(ctkWindowPixel(window, 199, 199), Top, 3),
           qPrintable(ctkWindowPixel(window, 199, 199).name()));
  QVERIFY(ctkSameColor(ctkWindowPixel(window, 100, 100), MiddleBackground(), 3));
  // Edits of the view node show at the next render.
  view.ViewNode->SetBackgroundColor2(0.0, 0.0, 0.0);
  window = view.Grab();
  QVERIFY(ctkSameColor(ctkWindowPixel(window, 199, 199), Qt::black, 3));
  QVERIFY(ctkSameColor(ctkWindowPixel(window, 0, 0), Bottom, 3));
}

void vtkKivoThreeDViewInteractionTest::modelChangesShowInThePicture_data()
{
  QTest::addColumn<int>("change");
  QTest::addColumn<QColor>("centre");
  // The rows without a view list show that an empty list means every view; once it names any view,
  // only those named draw the model. Where the sphere should be gone or moved away, the centre
  // falls back to the background.
  QTest::newRow("visible sphere") << int(NoChange) << QColor(Qt::red);
  QTest::newRow("hidden") << int(Hide) << MiddleBackground();
  QTest::newRow("opacity 0") << int(Transparent) << MiddleBackground();
  QTest::newRow("colour") << int(Recolour) << QColor(Qt::green);
  QTest::newRow("view list naming another view") << int(OtherView) << MiddleBackground();
  QTest::newRow("view list naming this view too") << int(OtherAndThisView) << QColor(Qt::red);
  QTest::newRow("removed from the scene") << int(Remove) << MiddleBackground();
  QTest::newRow("under a linear transform") << int(MoveUp) << MiddleBackground();
  QTest::newRow("under a warping transform") << int(WarpUp) << MiddleBackground();
}

void vtkKivoThreeDViewInteractionTest::modelChangesShowInThePicture()
{
  QFETCH(int, change);
  QFETCH(QColor, centre);
  ThreeDView view;
  QVERIFY(view.Show());
  vtkKivoModelNode* model = view.AddSphere();
  vtkKivoDisplayNode* display = model->GetDisplayNode();
  // Proves the sphere was drawn before the edit; otherwise the rows expecting background would
  // pass with a model that never appeared.
  QVERIFY(ctkSameColor(view.Centre("before"), Qt::red, 3));
  // Declared outside the switch because the MoveUp check after the grab edits it again. It joins
  // the scene only in that case.
  vtkNew<vtkKivoLinearTransformNode> transform;
  switch (change)
  {
    case Hide:
      display->SetVisibility(0);
      break;
    case Transparent:
      display->SetOpacity(0.0);
      break;
    case Recolour:
      display->SetColor(0.0, 1.0, 0.0);
      break;
    case OtherView:
      display->AddViewNodeID("vtkKivoViewNode2");
      break;
    case OtherAndThisView:
      display->AddViewNodeID("vtkKivoViewNode2");
      // The ID comes from the node, as it is assigned by the scene, while the other view's ID
      // above matches no view that this test creates.
      display->AddViewNodeID(view.ViewNode->GetID());
      break;
    case Remove:
      view.Scene->RemoveNode(model);
      break;
    case MoveUp:
    {
      // 120 mm towards S: the sphere leaves the centre for the top of the view.
      view.Scene->AddNode(transform);
      vtkNew<vtkMatrix4x4> toParent;
      // A new vtkMatrix4x4 is the identity, so setting row 2 of the last column gives a pure shift
      // along S.
      toParent->SetElement(2, 3, 120.0);
      transform->SetMatrixTransformToParent(toParent);
      QVERIFY(model->SetAndObserveTransformNodeID(transform->GetID()));
      break;
    }
    case WarpUp:
    {
      // A displacement field moving every point 120 mm towards S.
      vtkNew<vtkImageData> field;
      // Five points 100 mm apart from -200 reach +200 on each axis, well beyond the sphere's 50
      // mm. As all vectors are equal, interpolation between the points gives the same 120 mm
      // everywhere.
      field->SetDimensions(5, 5, 5);
      field->SetOrigin(-200.0, -200.0, -200.0);
      field->SetSpacing(100.0, 100.0, 100.0);
      field->AllocateScalars(VTK_DOUBLE, 3);
      for (vtkIdType i = 0; i < field->GetNumberOfPoints(); ++i)
      {
        field->GetPointData()->GetScalars()->SetTuple3(i, 0.0, 0.0, 120.0);
      }
      vtkNew<vtkGridTransform> warp;
      warp->SetDisplacementGridData(field);
      vtkNew<vtkKivoGridTransformNode> grid;
      view.Scene->AddNode(grid);
      grid->SetAndObserveTransformToParent(warp);
      QVERIFY(model->SetAndObserveTransformNodeID(grid->GetID()));
      break;
    }
    default:
      break;
  }
  const QImage window = view.Grab();
  const QColor shown = ctkWindowPixel(window, 100, 100);
  QVERIFY2(ctkSameColor(shown, centre, 3), qPrintable(shown.name()));
  // Background at the centre would also result if the warped sphere vanished, so it must be found
  // at its new place: row 189 is 89 pixels up, close to the sphere's new middle.
  if (change == WarpUp)
  {
    QVERIFY(ctkSameColor(ctkWindowPixel(window, 100, 189), Qt::red, 3));
  }
  if (change == MoveUp)
  {
    // 120 mm at 500 mm from a 30 degree camera: 89.6 pixels up.
    QVERIFY(ctkSameColor(ctkWindowPixel(window, 100, 189), Qt::red, 3));
    // Back where it was when the transform goes.
    transform->SetMatrixTransformToParent(vtkNew<vtkMatrix4x4>());
    QVERIFY(ctkSameColor(view.Centre("back"), Qt::red, 3));
  }
}

void vtkKivoThreeDViewInteractionTest::modelsAddedInABatchShowAtItsEnd()
{
  ThreeDView view;
  QVERIFY(view.Show());
  // The sphere is added while the scene is in its batch state, so the picture is right only if the
  // model manager catches up when that state ends.
  view.Scene->StartState(vtkKivoScene::BatchProcessState);
  view.AddSphere(Qt::blue);
  view.Scene->EndState(vtkKivoScene::BatchProcessState);
  QVERIFY(ctkSameColor(view.Centre(), Qt::blue, 3));
  // A close takes them away.
  view.Scene->Clear(0);
  // Asks only that the blue is gone, by a wide margin of 60, and leaves open which background an
  // emptied scene shows.
  QVERIFY(!ctkSameColor(view.Centre("closed"), Qt::blue, 60));
}

void vtkKivoThreeDViewInteractionTest::scalarsAreColouredThroughTheColourNode_data()
{
  QTest::addColumn<double>("low");
  QTest::addColumn<double>("high");
  QTest::addColumn<QColor>("upper");
  QTest::addColumn<QColor>("lower");
  // The sphere's heights run from -50 to 50, so this range changes colour at 0. In the next two
  // rows every height lies outside the range and takes the colour of the nearer end.
  QTest::newRow("range of the sphere: two halves")
    << -50.0 << 50.0 << QColor(Qt::yellow) << QColor(Qt::blue);
  QTest::newRow("range below the sphere: all upper colour")
    << -60.0 << -55.0 << QColor(Qt::yellow) << QColor(Qt::yellow);
  QTest::newRow("range above the sphere: all lower colour")
    << 55.0 << 60.0 << QColor(Qt::blue) << QColor(Qt::blue);
}

void vtkKivoThreeDViewInteractionTest::scalarsAreColouredThroughTheColourNode()
{
  QFETCH(double, low);
  QFETCH(double, high);
  QFETCH(QColor, upper);
  QFETCH(QColor, lower);
  ThreeDView view;
  QVERIFY(view.Show());
  vtkKivoModelNode* model = view.AddSphere();
  // Each point holds its height (S).
  vtkPolyData* mesh = model->GetPolyData();
  vtkNew<vtkFloatArray> height;
  height->SetName("Height");
  for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i)
  {
    // SetActiveScalar below finds this array by its name, so the name must be the same in both
    // places.
    height->InsertNextValue(static_cast<float>(mesh->GetPoint(i)[2]));
  }
  mesh->GetPointData()->AddArray(height);
  vtkNew<vtkKivoColorTableNode> table;
  table->SetColor(0, "Below", 0.0, 0.0, 1.0);
  table->SetColor(1, "Above", 1.0, 1.0, 0.0);
  view.Scene->AddNode(table);
  vtkKivoDisplayNode* display = model->GetDisplayNode();
  // Copied before the display node is given its own range, to show later that the shared table was
  // not altered. The third component is only filler for the type.
  const Vector3 tableRange = { table->GetLookupTable()->GetRange()[0],
                               table->GetLookupTable()->GetRange()[1], 0.0 };
  {
    // Groups the five settings into one modification, so observers do not react to a state such as
    // the new array with the old range.
    const int wasModifying = display->StartModify();
    display->SetActiveScalar("Height", vtkDataObject::FIELD_ASSOCIATION_POINTS);
    display->SetAndObserveColorNodeID(table->GetID());
    display->SetScalarRangeFlag(vtkKivoDisplayNode::UseManualScalarRange);
    display->SetScalarRange(low, high);
    display->SetScalarVisibility(1);
    display->EndModify(wasModifying);
  }
  const QImage window = view.Grab();
  // 30 pixels above and below the centre hit the front of the sphere at heights of about +37 and
  // -37 mm, well clear of the colour change at 0.
  const QColor above = ctkWindowPixel(window, 100, 130);
  const QColor below = ctkWindowPixel(window, 100, 70);
  QVERIFY2(ctkSameColor(above, upper, 3), qPrintable(above.name()));
  QVERIFY2(ctkSameColor(below, lower, 3), qPrintable(below.name()));
  // The colour node's own table keeps its range.
  QCOMPARE(table->GetLookupTable()->GetRange()[0], tableRange[0]);
  QCOMPARE(table->GetLookupTable()->GetRange()[1], tableRange[1]);
  // Without scalar visibility, the node's colour.
  display->SetScalarVisibility(0);
  QVERIFY(ctkSameColor(view.Centre("without scalars"), Qt::red, 3));
}

//----------------------------------------------------------------------------
void vtkKivoThreeDViewInteractionTest::leftDragRotatesTheCamera()
{
  ThreeDView view;
  QVERIFY(view.Show());
  view.AddSphere();
  vtkKivoCameraNode* cameraNode = view.CameraNode();
  QVERIFY(cameraNode);
  // Style, widget and renderer must all work on the same camera; otherwise a drag could turn one
  // that is not shown.
  QCOMPARE(view.Style->GetCameraNode(), cameraNode);
  QCOMPARE(view.CameraWidget()->GetCameraNode(), cameraNode);
  QCOMPARE(view.Renderer()->GetActiveCamera(), cameraNode->GetCamera());
  const Vector3 before = ToVector(cameraNode->GetPosition());
  InteractionEvents events(view.View.interactor(), view.CameraWidget());

  view.User.Press(Qt::LeftButton, 100, 100);
  // The widget holds state 8 from press to release and is back at 0 afterwards. Each of the four
  // moves, to 110, 120, 130 and 140, sends one InteractionEvent in that state; press and release
  // send none.
  QCOMPARE(view.CameraWidget()->GetWidgetState(), 8);
  for (int x = 110; x <= 140; x += 10)
  {
    view.User.Move(x, 100);
  }
  view.User.Release(Qt::LeftButton, 140, 100);
  QCOMPARE(view.CameraWidget()->GetWidgetState(), 0);
  QCOMPARE(events.WidgetStates, (std::vector<int>{ 8, 8, 8, 8 }));

  // Turned about the view up (S) around the focal point, by 20 degrees per view width, times
  // the motion factor 10: 40 pixels of 200 are 40 degrees.
  const Vector3 after = ToVector(cameraNode->GetPosition());
  QVERIFY(!Near(after, before));
  QVERIFY(std::fabs(after[2] - before[2]) < 1e-6);
  // Measured from +A, where the camera starts, so the angle is the whole turn. This works on the
  // raw position because the focal point is the origin. The outer fabs accepts either sense of
  // rotation.
  const double angle = vtkMath::DegreesFromRadians(std::atan2(after[0], after[1]));
  QVERIFY2(std::fabs(std::fabs(angle) - 40.0) < 1e-6, qPrintable(QString::number(angle)));
}

void vtkKivoThreeDViewInteractionTest::cameraNodeEditsMoveTheView()
{
  ThreeDView view;
  QVERIFY(view.Show());
  view.AddSphere();
  QVERIFY(ctkSameColor(view.Centre("before"), Qt::red, 3));
  vtkKivoCameraNode* cameraNode = view.CameraNode();
  // Looking past the sphere on its right.
  const double position[3] = { 200.0, 500.0, 0.0 };
  const double focalPoint[3] = { 200.0, 0.0, 0.0 };
  // Created after the first grab, so that only renders caused by the two camera edits are counted;
  // both must end up in a single one.
  ctkRenderCounter renders(view.View.renderWindow());
  cameraNode->SetPosition(position);
  cameraNode->SetFocalPoint(focalPoint);
  QVERIFY(Near(ToVector(view.Renderer()->GetActiveCamera()->GetPosition()), ToVector(position)));
  // One scheduled render, and rendering changes nothing that asks for another.
  QVERIFY(ctkRendersSettleAt(renders, 1));
  QVERIFY(ctkSameColor(view.Centre(), MiddleBackground(), 3));
  // A camera node of its own for another layout name changes nothing here.
  vtkNew<vtkKivoCameraNode> other;
  other->SetLayoutName("2");
  view.Scene->AddNode(other);
  QCOMPARE(view.Renderer()->GetActiveCamera(), cameraNode->GetCamera());
}

void vtkKivoThreeDViewInteractionTest::renderModeGivesTheProjection()
{
  ThreeDView view;
  QVERIFY(view.Show());
  view.AddSphere();
  vtkCamera* camera = view.Renderer()->GetActiveCamera();
  QVERIFY(!camera->GetParallelProjection());
  view.ViewNode->SetRenderMode(vtkKivoViewNode::Orthographic);
  QVERIFY(camera->GetParallelProjection());
  // The same field at the focal point: the sphere as large as in perspective at its centre.
  QCOMPARE(camera->GetParallelScale(), 500.0 * std::tan(vtkMath::RadiansFromDegrees(15.0)));
  const QImage window = view.Grab();
  QVERIFY(ctkSameColor(ctkWindowPixel(window, 100, 100), Qt::red, 3));
  // 45 pixels are about 60 mm at this scale, beyond the radius of 50, so a sphere drawn too large
  // would be noticed.
  QVERIFY(!ctkSameColor(ctkWindowPixel(window, 100, 100 + 45), Qt::red, 60));
  // The wheel zooms a parallel camera by its scale.
  view.User.Wheel(true, 100, 100);
  // One wheel step forward divides the scale by 1.21, from about 134 to 110.7 mm.
  QCOMPARE(camera->GetParallelScale(), 500.0 * std::tan(vtkMath::RadiansFromDegrees(15.0)) / 1.21);
  view.ViewNode->SetRenderMode(vtkKivoViewNode::Perspective);
  QVERIFY(!camera->GetParallelProjection());
}

void vtkKivoThreeDViewInteractionTest::tiltLockKeepsTheElevation_data()
{
  QTest::addColumn<bool>("locked");
  QTest::newRow("free") << false;
  QTest::newRow("tilt locked") << true;
}

void vtkKivoThreeDViewInteractionTest::tiltLockKeepsTheElevation()
{
  QFETCH(bool, locked);
  ThreeDView view;
  QVERIFY(view.Show());
  view.AddSphere();
  view.CameraWidget()->SetTiltLocked(locked);
  vtkCamera* camera = view.CameraNode()->GetCamera();
  // The camera must start level, since the checks below read the final elevation as the tilt the
  // drag caused.
  QVERIFY(std::fabs(Elevation(camera)) < 1e-9);
  const Vector3 before = ToVector(camera->GetPosition());
  view.User.Drag(Qt::LeftButton, 100, 100, 130, 140);
  // Turned about the vertical in either case; tilted only when free.
  QVERIFY(!Near(ToVector(camera->GetPosition()), before, 1.0));
  // The drag goes 30 pixels sideways and 40 up. The sideways part alone moves the camera by far
  // more than the 1 mm tolerance, so the lock is shown to stop the tilt and not the whole
  // rotation.
  if (locked)
  {
    QVERIFY2(std::fabs(Elevation(camera)) < 1e-6, qPrintable(QString::number(Elevation(camera))));
  }
  else
  {
    QVERIFY2(std::fabs(Elevation(camera)) > 10.0, qPrintable(QString::number(Elevation(camera))));
  }
}

void vtkKivoThreeDViewInteractionTest::wheelDollies()
{
  ThreeDView view;
  QVERIFY(view.Show());
  view.AddSphere();
  vtkCamera* camera = view.CameraNode()->GetCamera();
  InteractionEvents events(view.View.interactor(), view.CameraWidget());
  view.User.Wheel(true, 100, 100);
  // 500 / 1.21 is about 413 mm, and the step back multiplies by the same factor, returning to 500.
  // The wheel sends its event in state 0, as it starts no drag.
  QCOMPARE(camera->GetDistance(), 500.0 / 1.21);
  QCOMPARE(events.WidgetStates, std::vector<int>{ 0 });
  view.User.Wheel(false, 100, 100);
  QCOMPARE(camera->GetDistance(), 500.0);
  QCOMPARE(events.WidgetStates.size(), size_t(2));
  // A right drag up brings the camera closer.
  view.User.Drag(Qt::RightButton, 100, 100, 100, 150);
  // From 500 mm, the 50 pixel drag has to bring the camera at least 100 mm closer; the exact rate
  // is left open.
  QVERIFY(camera->GetDistance() < 400.0);
}

void vtkKivoThreeDViewInteractionTest::rKeyResetsTheCamera()
{
  ThreeDView view;
  QVERIFY(view.Show());
  view.AddSphere();
  vtkKivoCameraNode* cameraNode = view.CameraNode();
  // From 4000 mm the sphere shrinks to a radius of about 5 pixels and sits some 34 pixels off the
  // centre, so the centre shows background until the reset.
  const double position[3] = { 300.0, 4000.0, 200.0 };
  const double focalPoint[3] = { 300.0, 0.0, 200.0 };
  cameraNode->SetPosition(position);
  cameraNode->SetFocalPoint(focalPoint);
  QVERIFY(ctkSameColor(view.Centre("far away"), MiddleBackground(), 3));
  InteractionEvents events(view.View.interactor(), view.CameraWidget());
  view.User.Key(Qt::Key_R);
  QVERIFY(Near(ToVector(cameraNode->GetFocalPoint()), { 0.0, 0.0, 0.0 }, 1e-6));
  QVERIFY(cameraNode->GetCamera()->GetDistance() < 1000.0);
  QCOMPARE(events.WidgetStates.size(), size_t(1));
  const QImage window = view.Grab();
  QVERIFY(ctkSameColor(ctkWindowPixel(window, 100, 100), Qt::red, 3));
  // Fitted: the sphere fills much of the view, and leaves its corners.
  QVERIFY(ctkSameColor(ctkWindowPixel(window, 100, 150), Qt::red, 3));
  QVERIFY(!ctkSameColor(ctkWindowPixel(window, 5, 5), Qt::red, 3));
}

void vtkKivoThreeDViewInteractionTest::characterKeysOfVTKDoNothing()
{
  ThreeDView view;
  QVERIFY(view.Show());
  view.AddSphere();
  // VTK's own styles turn every actor to wireframe on "w" and stereo on with "3".
  view.User.Key(Qt::Key_W);
  view.User.Key(Qt::Key_3);
  QVERIFY(ctkSameColor(view.Centre(), Qt::red, 3));
  QCOMPARE(view.View.renderWindow()->GetStereoRender(), 0);
}

//----------------------------------------------------------------------------
void vtkKivoThreeDViewInteractionTest::rightClickAsksForTheContextMenu_data()
{
  QTest::addColumn<QPoint>("position");
  QTest::addColumn<bool>("onTheSphere");
  QTest::newRow("on the sphere: its surface") << QPoint(100, 100) << true;
  // (10, 10) lies about 127 pixels from the centre, far outside the sphere's 37.
  QTest::newRow("on the background: no position") << QPoint(10, 10) << false;
}

void vtkKivoThreeDViewInteractionTest::rightClickAsksForTheContextMenu()
{
  QFETCH(QPoint, position);
  QFETCH(bool, onTheSphere);
  ThreeDView view;
  QVERIFY(view.Show());
  view.AddSphere();
  view.Grab();
  vtkKivoTestingContextMenus menus(view.ApplicationLogic);
  const double distance = view.CameraNode()->GetCamera()->GetDistance();
  view.User.Click(Qt::RightButton, position.x(), position.y());
  // Must come before front(), which is undefined on an empty vector; a failing QCOMPARE leaves the
  // test here.
  QCOMPARE(menus.Requests.size(), size_t(1));
  const vtkKivoTestingContextMenus::Request& request = menus.Requests.front();
  QCOMPARE(request.ViewNode, static_cast<vtkKivoAbstractViewNode*>(view.ViewNode));
  QCOMPARE(request.WorldPositionValid, onTheSphere);
  if (onTheSphere)
  {
    // The front of the sphere, facing the camera at +A.
    QVERIFY2(Near(request.WorldPosition, { 0.0, 50.0, 0.0 }, 1.0),
             qPrintable(QString("%1 %2 %3")
                          .arg(request.WorldPosition[0])
                          .arg(request.WorldPosition[1])
                          .arg(request.WorldPosition[2])));
  }
  // A click does not dolly.
  QCOMPARE(view.CameraNode()->GetCamera()->GetDistance(), distance);
}

void vtkKivoThreeDViewInteractionTest::deletedViewNodeAndSceneLeaveTheViewWorking()
{
  ThreeDView view;
  QVERIFY(view.Show());
  view.AddSphere();
  QVERIFY(ctkSameColor(view.Centre("before"), Qt::red, 3));
  // Weak pointers turn null when the last reference goes. They show that the managers, style and
  // logics do not keep the view node or scene alive once the test drops its own references.
  vtkWeakPointer<vtkKivoViewNode> viewNode = view.ViewNode.GetPointer();
  vtkWeakPointer<vtkKivoScene> scene = view.Scene.GetPointer();

  view.Scene->RemoveNode(view.ViewNode);
  view.ViewNode = nullptr;
  // The logic must let go of the scene, and the test's own pointer be cleared, before the check
  // that the node is gone. The application logic still has the scene at this point and releases it
  // next.
  view.ViewLogic->SetKivoScene(nullptr);
  QVERIFY(!viewNode);
  QVERIFY(!view.Style->GetCameraNode());
  view.ApplicationLogic->SetKivoScene(nullptr);
  view.Scene = nullptr;
  QVERIFY(!scene);

  // The view goes on: no models, the camera it had, every interaction harmless.
  QVERIFY(!ctkSameColor(view.Centre(), Qt::red, 3));
  vtkKivoTestingContextMenus menus(view.ApplicationLogic);
  view.User.Drag(Qt::LeftButton, 100, 100, 150, 120);
  view.User.Wheel(true, 100, 100);
  view.User.Key(Qt::Key_R);
  view.User.Click(Qt::RightButton, 100, 100);
  QCOMPARE(menus.Requests.size(), size_t(1));
  // The request still arrives, but without a view node, so a receiver of context menu requests has
  // to accept null here.
  QVERIFY(!menus.Requests.front().ViewNode);
  view.Grab();
}

int main(int argc, char* argv[])
{
  // Set before the application exists, because some platforms need the default OpenGL format by
  // then, and the view's render window needs a context VTK can use.
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  vtkKivoThreeDViewInteractionTest test;
  // Returns the number of failed tests, so the process exits with 0 only when all pass.
  return QTest::qExec(&test, argc, argv);
}

#include "vtkKivoThreeDViewInteractionTest.moc"
