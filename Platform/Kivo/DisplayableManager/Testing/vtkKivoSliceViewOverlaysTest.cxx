/*
 * Shows the Red, Yellow and Green slice views of one scene and checks crosshair, slice
 * intersections, slab boundaries and window/level regions by counting coloured pixels along lines.
 * SliceViews owns the scene, the logics and the three views, and each view brings its node, logic,
 * widget, managers and simulated user. Tests first call Show, which puts the slice centre at pixel
 * (100, 80) with 1 mm per pixel, so distances in millimetres and pixels agree. Then they switch an
 * overlay on, grab a picture, drag with the simulated user and compare both pixels and slice
 * matrices. The 3D crosshair test sets up its own scene and render view instead.
 */
#include "vtkKivoCrosshairDisplayableManager.h"

#include "ctkVTKRenderView.h"
#include "ctkVTKSliceView.h"
#include "ctkVTKViewTestUtilities.h"
#include "vtkKivoApplicationLogic.h"
#include "vtkKivoColorLogic.h"
#include "vtkKivoColors.h"
#include "vtkKivoCrosshairDisplayableManager3D.h"
#include "vtkKivoCrosshairNode.h"
#include "vtkKivoDisplayableManagerGroup.h"
#include "vtkKivoDisplayableManagerTesting.h"
#include "vtkKivoInteractionNode.h"
#include "vtkKivoScalarVolumeDisplayNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceCompositeNode.h"
#include "vtkKivoSliceDisplayNode.h"
#include "vtkKivoSliceIntersectionWidget.h"
#include "vtkKivoSliceLogic.h"
#include "vtkKivoSliceLogicTesting.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoThreeDViewDisplayableManagerFactory.h"
#include "vtkKivoViewNode.h"
#include "vtkKivoWindowLevelWidget.h"

#include <QSurfaceFormat>

#include <vtkCamera.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <array>
#include <cmath>
#include <memory>

namespace
{
using Vector3 = std::array<double, 3>;

// Positions of handles in the tests follow from the height of 160: translation discs at a fifth,
// 32 pixels, and rotation rings at two fifths, 64 pixels. Changing the size means changing those
// numbers and Centre too.
const QSize ViewSize(200, 160);
/// Where each view shows its slice centre.
const QPoint Centre(100, 80);

QColor ToQColor(const double color[3])
{
  // Takes channels from 0 to 1 and rounds, so 0.5 becomes 128. The overload for vtkColor3d expects
  // 0 to 255 instead, and mixing them up would give nearly black or invalid colours.
  return QColor(static_cast<int>(std::lround(color[0] * 255)),
                static_cast<int>(std::lround(color[1] * 255)),
                static_cast<int>(std::lround(color[2] * 255)));
}

QColor ToQColor(const vtkColor3d& color)
{
  return QColor(static_cast<int>(color[0]), static_cast<int>(color[1]), static_cast<int>(color[2]));
}

QColor CrosshairColor()
{
  // Asks the manager for its colour, so the tests need no change when that colour does.
  double color[3];
  vtkKivoCrosshairDisplayableManager::GetCrosshairColor(color);
  return ToQColor(color);
}

bool Near(const QColor& a, const QColor& b)
{
  // One step per channel absorbs the rounding between colours kept as fractions and the 8-bit
  // pixels on screen.
  return ctkSameColor(a, b, 1);
}

/// How many pixels from (x, y) on, `count` steps of (dx, dy), show the colour.
int CountAlong(const QImage& image, int x, int y, int dx, int dy, int count, const QColor& color)
{
  // Pixel (x, y) itself is the first sample, so the last is count - 1 steps away: 11 steps of (0,
  // 1) from y - 5 cover y - 5 to y + 5.
  int found = 0;
  for (int i = 0; i < count; ++i)
  {
    found += Near(ctkWindowPixel(image, x + i * dx, y + i * dy), color) ? 1 : 0;
  }
  return found;
}

int CountInImage(const QImage& image, const QColor& color)
{
  return ctkCountPixels(image, image.rect(),
                        [&color](const QColor& pixel) { return Near(pixel, color); });
}

Vector3 Column(vtkMatrix4x4* matrix, int column)
{
  // In a slice-to-RAS matrix columns 0 and 1 are the slice's in-plane axes, column 2 is its normal
  // and column 3 its origin.
  return { matrix->GetElement(0, column), matrix->GetElement(1, column),
           matrix->GetElement(2, column) };
}

/// Whether the 3 x 3 part has unit, mutually orthogonal columns.
bool IsOrthonormal(vtkMatrix4x4* matrix)
{
  const Vector3 axes[3] = { Column(matrix, 0), Column(matrix, 1), Column(matrix, 2) };
  for (int i = 0; i < 3; ++i)
  {
    // Each axis is checked for unit length and against the next one, and the modulo closes the
    // circle, so the pairs are 0-1, 1-2 and 2-0. Handedness is not checked: mirrored axes pass
    // too.
    if (std::fabs(vtkMath::Norm(axes[i].data()) - 1) > 1e-9 ||
        std::fabs(vtkMath::Dot(axes[i].data(), axes[(i + 1) % 3].data())) > 1e-9)
    {
      return false;
    }
  }
  return true;
}

bool SameMatrix(vtkMatrix4x4* a, vtkMatrix4x4* b, double tolerance = 1e-12)
{
  for (int i = 0; i < 16; ++i)
  {
    // Index i walks the matrix row by row: i = 6 is row 1, column 2.
    if (std::fabs(a->GetElement(i / 4, i % 4) - b->GetElement(i / 4, i % 4)) > tolerance)
    {
      return false;
    }
  }
  return true;
}

/// Voxel (i, j, k) of the window/level volume.
double VoxelValue(int i, int j, int k)
{
  // The value grows along each axis, which lets a test name the smallest and largest value of a
  // box from two of its corners alone.
  return 2.0 * i + 12.0 * j + 20.0 * k;
}

/// The Red, Yellow and Green slice views of one scene, each with the slice views' managers and
/// style, mapped in the layout, with a "default" crosshair node.
struct SliceViews
{
  // One slice view with everything it needs to draw and react. It takes the scene and application
  // logic from the SliceViews passed in, which therefore must have set them up before it builds a
  // view.
  struct View
  {
    View(SliceViews& views, const char* name, const vtkColor3d& color)
    {
      // The node is filled in before it enters the scene, the logic gets the scene before the
      // node, and the managers come after both since they are handed the logic. The simulated user
      // comes last.
      this->Node->SetLayoutName(name);
      this->Node->SetOrientationToDefault();
      // The colour constants run from 0 to 255 and the node takes fractions from 0 to 1.
      this->Node->SetLayoutColor(color[0] / 255.0, color[1] / 255.0, color[2] / 255.0);
      this->Node->SetMappedInLayout(1);
      views.Scene->AddNode(this->Node);
      this->Logic->SetKivoScene(views.Scene);
      this->Logic->SetSliceNode(this->Node);
      this->Widget.setBackgroundColor(Qt::black);
      this->Widget.setWindowTitle(name);
      this->Managers = std::make_unique<vtkKivoTestingSliceViewManagers>(this->Widget, this->Logic,
                                                                         views.ApplicationLogic);
      this->User = std::make_unique<vtkKivoTestingUser>(this->Widget);
    }

    /// Shown at 1 mm per pixel, its slice centre (the origin) at the centre pixel of each pane.
    bool Show()
    {
      // The widget has to be on screen first, because the node takes its size from the render
      // window's actual pixels.
      if (!ctkShowAndSettle(this->Widget, ViewSize))
      {
        return false;
      }
      const int* pixels = this->Widget.renderWindow()->GetSize();
      this->Logic->ResizeSliceNode(pixels[0], pixels[1]);
      this->Widget.setImageDataConnection(this->Logic->GetImageDataConnection());
      this->CentreAt({ 0.0, 0.0, 0.0 }, 1.0);
      // False also when the window came out at another size than asked for, since the fixed pixel
      // positions in the tests would then miss.
      return pixels[0] == ViewSize.width() && pixels[1] == ViewSize.height();
    }

    void CentreAt(const Vector3& centre, double millimetresPerPixel)
    {
      vtkMatrix4x4* sliceToRAS = this->Node->GetSliceToRAS();
      for (int row = 0; row < 3; ++row)
      {
        sliceToRAS->SetElement(row, 3, centre[row]);
      }
      const double* fov = this->Node->GetFieldOfView();
      const int* panePixels = this->Node->GetDimensions();
      // The field of view is pixels times scale: a 200 x 160 pane at 0.5 mm per pixel shows 100 x
      // 80 mm. The dimensions are those of one pane, so a light box keeps the same scale in each
      // pane.
      this->Node->SetFieldOfView(panePixels[0] * millimetresPerPixel,
                                 panePixels[1] * millimetresPerPixel, fov[2]);
      // Needed after writing matrix elements directly, as the XY-to-RAS matrix is derived from
      // them.
      this->Node->UpdateMatrices();
    }

    /// Where a point lies in the view, in pixels (z: planes from the slice).
    Vector3 XYZ(const Vector3& ras)
    {
      Vector3 xyz;
      // Uses the static conversion with the slice node, so it needs no manager from the group.
      vtkKivoAbstractSliceViewDisplayableManager::ConvertRASToXYZ(this->Node, ras.data(),
                                                                  xyz.data());
      return xyz;
    }
    QPoint Pixel(const Vector3& ras)
    {
      // Z is dropped, so this is the point's projection onto the view; whether it lies on the
      // slice has to be asked of XYZ. For a light box the pane's offset must be added.
      const Vector3 xyz = this->XYZ(ras);
      return QPoint(static_cast<int>(std::lround(xyz[0])), static_cast<int>(std::lround(xyz[1])));
    }
    Vector3 RAS(const QPoint& pixel)
    {
      // With Z = 0 the result lies on the slice's own plane, which in a light box is that of the
      // first pane.
      const Vector3 xyz = { double(pixel.x()), double(pixel.y()), 0.0 };
      Vector3 ras;
      vtkKivoAbstractSliceViewDisplayableManager::ConvertXYZToRAS(this->Node, xyz.data(),
                                                                  ras.data());
      return ras;
    }
    Vector3 Normal() { return Column(this->Node->GetSliceToRAS(), 2); }

    vtkKivoSliceIntersectionWidget* IntersectionWidget()
    {
      // Requires the crosshair manager to be in the group: the result of the cast is used
      // directly.
      return vtkKivoCrosshairDisplayableManager::SafeDownCast(
               this->Managers->Group->GetDisplayableManagerByClassName(
                 "vtkKivoCrosshairDisplayableManager"))
        ->GetSliceIntersectionWidget();
    }

    QImage Grab(const QString& step = QString())
    {
      // The layout name goes into the picture's name, so pictures of different views in one test
      // can be told apart, and the step tells those of one view apart.
      const QString name = this->Node->GetLayoutName();
      return vtkKivoTestingGrab(this->Widget, step.isEmpty() ? name : name + " " + step);
    }

    // The order of the members matters: they are destroyed from the last to the first, so the user
    // and the managers go before the widget, the logic and the node they work with.
    vtkNew<vtkKivoSliceNode> Node;
    vtkNew<vtkKivoSliceLogic> Logic;
    ctkVTKSliceView Widget;
    std::unique_ptr<vtkKivoTestingSliceViewManagers> Managers;
    std::unique_ptr<vtkKivoTestingUser> User;
  };

  SliceViews()
  {
    // The logics get the scene and the crosshair node is added before the views are built, because
    // each view adds its node to that scene and creates managers for it.
    this->Colors->SetKivoScene(this->Scene);
    this->ApplicationLogic->SetKivoScene(this->Scene);
    this->Crosshair->SetSingletonTag("default");
    this->Scene->AddNode(this->Crosshair);
    this->Red = std::make_unique<View>(*this, "Red", vtkKivoColors::sliceRed());
    this->Yellow = std::make_unique<View>(*this, "Yellow", vtkKivoColors::sliceYellow());
    this->Green = std::make_unique<View>(*this, "Green", vtkKivoColors::sliceGreen());
  }

  // Stops at the first view that fails. All three are shown even for tests that look at Red only,
  // because the others supply the planes that cut it.
  bool Show() { return this->Red->Show() && this->Yellow->Show() && this->Green->Show(); }

  void Switch(int operation, bool on)
  {
    this->ApplicationLogic->SetIntersectingSlicesEnabled(operation, on);
  }

  /// Intersections with their rotation rings.
  void ShowRotationHandles()
  {
    // Translation is not switched on here, so these tests do not ask for the discs along with the
    // rings.
    for (int operation : { vtkKivoApplicationLogic::IntersectingSlicesVisibility,
                           vtkKivoApplicationLogic::IntersectingSlicesInteractive,
                           vtkKivoApplicationLogic::IntersectingSlicesRotation })
    {
      this->Switch(operation, true);
    }
  }

  vtkNew<vtkKivoScene> Scene;
  vtkNew<vtkKivoColorLogic> Colors;
  vtkNew<vtkKivoApplicationLogic> ApplicationLogic;
  vtkNew<vtkKivoCrosshairNode> Crosshair;
  // Declared after the scene and the logics, so the views are destroyed while those still exist.
  std::unique_ptr<View> Red, Yellow, Green;
};

// The same constants the View constructor gives to the nodes, here as pixel colours: what is drawn
// in the Red view for the Yellow plane is looked up as YellowColor.
const QColor RedColor = ToQColor(vtkKivoColors::sliceRed());
const QColor YellowColor = ToQColor(vtkKivoColors::sliceYellow());
const QColor GreenColor = ToQColor(vtkKivoColors::sliceGreen());

// Short names with the values of the application logic, so they can be handed to
// SliceViews::Switch as they are.
enum Operation
{
  Visibility = vtkKivoApplicationLogic::IntersectingSlicesVisibility,
  Interactive = vtkKivoApplicationLogic::IntersectingSlicesInteractive,
  Translation = vtkKivoApplicationLogic::IntersectingSlicesTranslation,
  Rotation = vtkKivoApplicationLogic::IntersectingSlicesRotation,
  ThickSlab = vtkKivoApplicationLogic::IntersectingSlicesThickSlabInteractive
};
} // namespace

/// The overlays of slice views (crosshair, slice intersections, slab boundaries, window/level
/// regions) and what dragging them does, read back from the views' pixels.
class vtkKivoSliceViewOverlaysTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void crosshairModes_data();
  void crosshairModes();
  void crosshairCrossesAtThePointInEveryView();
  void crosshairMarksThePointInThreeD();
  void shiftMoveJumpsSlices_data();
  void shiftMoveJumpsSlices();
  void intersectionLines_data();
  void intersectionLines();
  void intersectionsFollowTheOtherPlanes();
  void lightBoxPanesShowTheirOwnCuts();
  void draggingALineMovesThatView_data();
  void draggingALineMovesThatView();
  void rotationHandleTurnsThePlane();
  void rotationStepAtTheCentreIsRefused();
  void thickSlabBoundaries();
  void windowLevelRegion_data();
  void windowLevelRegion();
};

//----------------------------------------------------------------------------
void vtkKivoSliceViewOverlaysTest::crosshairModes_data()
{
  // In the expectations, full means that the lines reach the edges of the view, and gap that they
  // leave the area around the point open.
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("thickness");
  QTest::addColumn<bool>("full");
  QTest::addColumn<bool>("gap");
  QTest::newRow("basic fine") << 1 << 1 << true << true;
  QTest::newRow("basic + intersection medium") << 2 << 2 << true << false;
  QTest::newRow("small basic thick") << 5 << 3 << false << true;
  QTest::newRow("small basic + intersection fine") << 6 << 1 << false << false;
  QTest::newRow("basic thick") << 1 << 3 << true << true;
}

void vtkKivoSliceViewOverlaysTest::crosshairModes()
{
  QFETCH(int, mode);
  QFETCH(int, thickness);
  QFETCH(bool, full);
  QFETCH(bool, gap);
  SliceViews views;
  QVERIFY(views.Show());
  SliceViews::View& red = *views.Red;
  // The point is 5 mm off the Red slice, and the single pane is still expected to draw the
  // crosshair at the point's projection.
  const Vector3 point = { 10.0, -20.0, 5.0 };
  views.Crosshair->SetCrosshairRAS(point[0], point[1], point[2]);
  views.Crosshair->SetCrosshairThickness(thickness);
  // Position and thickness are set but the mode is not, so nothing may be drawn yet.
  QCOMPARE(CountInImage(red.Grab("mode 0"), CrosshairColor()), 0);

  views.Crosshair->SetCrosshairMode(mode);
  const QImage image = red.Grab();
  const QPoint at = red.Pixel(point);
  const int x = at.x(), y = at.y();
  const QColor color = CrosshairColor();
  // The point itself, and just outside the gap of 5 pixels.
  QCOMPARE(Near(ctkWindowPixel(image, x, y), color), !gap);
  // With a gap, pixels up to 5 away are clear and the one at 6 is drawn; without one, all of them
  // are drawn.
  QCOMPARE(Near(ctkWindowPixel(image, x + 5, y), color), !gap);
  QCOMPARE(Near(ctkWindowPixel(image, x, y - 5), color), !gap);
  QVERIFY(Near(ctkWindowPixel(image, x + 6, y), color));
  QVERIFY(Near(ctkWindowPixel(image, x - 10, y), color));
  QVERIFY(Near(ctkWindowPixel(image, x, y + 15), color));
  // Small lines end 15 pixels from the point, full lines at the view's edges.
  QCOMPARE(Near(ctkWindowPixel(image, x + 16, y), color), full);
  QCOMPARE(Near(ctkWindowPixel(image, 0, y), color), full);
  QCOMPARE(Near(ctkWindowPixel(image, ViewSize.width() - 1, y), color), full);
  QCOMPARE(Near(ctkWindowPixel(image, x, ViewSize.height() - 1), color), full);
  // As many device pixels wide as the thickness, across both lines.
  QCOMPARE(CountAlong(image, x + 10, y - 5, 0, 1, 11, color), thickness);
  // The samples across the line are taken 10 pixels from the point, beyond the gap of 5 and short
  // of the end at 15, so the same check holds for all modes. Eleven samples leave room to notice a
  // line that is too thick.
  QCOMPARE(CountAlong(image, x - 5, y - 10, 1, 0, 11, color), thickness);
  QVERIFY(!Near(ctkWindowPixel(image, x + 10, y + 10), color));

  views.Crosshair->SetCrosshairMode(0);
  QCOMPARE(CountInImage(red.Grab("off"), color), 0);
}

void vtkKivoSliceViewOverlaysTest::crosshairCrossesAtThePointInEveryView()
{
  SliceViews views;
  QVERIFY(views.Show());
  // Three different coordinates, none of them zero, so the point lies off the centre in each view
  // and mixed-up axes show.
  const Vector3 point = { 12.0, -7.0, 9.0 };
  views.Crosshair->SetCrosshairRAS(point[0], point[1], point[2]);
  views.Crosshair->SetCrosshairMode(vtkKivoCrosshairNode::ShowIntersection);
  for (SliceViews::View* view : { views.Red.get(), views.Yellow.get(), views.Green.get() })
  {
    const QImage image = view->Grab();
    // The point's pixel from the slice node's own matrices.
    vtkNew<vtkMatrix4x4> rasToXY;
    // Inverts the node's matrix here and does not call View::Pixel, so that a mistake in the
    // managers' conversion cannot cancel out.
    vtkMatrix4x4::Invert(view->Node->GetXYToRAS(), rasToXY);
    const double in[4] = { point[0], point[1], point[2], 1.0 };
    double xy[4];
    rasToXY->MultiplyPoint(in, xy);
    const int x = static_cast<int>(std::lround(xy[0])), y = static_cast<int>(std::lround(xy[1]));
    const QString where = QString("%1 at (%2, %3)").arg(view->Node->GetLayoutName()).arg(x).arg(y);
    // At the centre, a crosshair that ignored the point would pass as well.
    QVERIFY2(x != Centre.x() && y != Centre.y(), qPrintable(where));
    QVERIFY2(Near(ctkWindowPixel(image, x, y), CrosshairColor()), qPrintable(where));
    // The whole row of 200 pixels has the colour, then the whole column of 160: this mode leaves
    // no gap and runs to the edges.
    QVERIFY2(CountAlong(image, 0, y, 1, 0, ViewSize.width(), CrosshairColor()) == ViewSize.width(),
             qPrintable(where));
    QVERIFY2(CountAlong(image, x, 0, 0, 1, ViewSize.height(), CrosshairColor()) ==
               ViewSize.height(),
             qPrintable(where));
    // In the next row only the vertical line may show, so the horizontal one does not reach into
    // it and the vertical one is a single pixel wide.
    QVERIFY2(CountAlong(image, 0, y + 1, 1, 0, ViewSize.width(), CrosshairColor()) == 1,
             qPrintable(where));
  }
}

void vtkKivoSliceViewOverlaysTest::crosshairMarksThePointInThreeD()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoCrosshairNode> crosshair;
  crosshair->SetSingletonTag("default");
  scene->AddNode(crosshair);
  vtkNew<vtkKivoViewNode> viewNode;
  viewNode->SetLayoutName("1");
  scene->AddNode(viewNode);

  ctkVTKRenderView view;
  // No orientation marker and a plain black background, so that pixels in the crosshair's colour
  // can come only from the crosshair.
  view.setOrientationWidgetVisible(false);
  view.setBackgroundColor(Qt::black);
  view.setGradientBackground(false);
  vtkNew<vtkKivoDisplayableManagerGroup> group;
  group->Initialize(vtkKivoThreeDViewDisplayableManagerFactory::GetInstance(), view.renderer());
  // The instantiated manager comes with a reference that belongs to the caller; Take adopts it
  // without adding another, so the manager is freed in the end.
  vtkSmartPointer<vtkKivoAbstractDisplayableManager> manager =
    vtkSmartPointer<vtkKivoAbstractDisplayableManager>::Take(
      vtkKivoDisplayableManagerGroup::InstantiateDisplayableManager(
        "vtkKivoCrosshairDisplayableManager3D"));
  QVERIFY(vtkKivoCrosshairDisplayableManager3D::SafeDownCast(manager));
  group->AddDisplayableManager(manager);
  group->SetKivoDisplayableNode(viewNode);
  vtkKivoTestingRenderRequests renders(group, &view);
  QVERIFY(ctkShowAndSettle(view, QSize(200, 200)));
  vtkCamera* camera = view.renderer()->GetActiveCamera();
  // Looks down the S axis from 400 mm with A upwards, so R runs to the right on screen, A up, and
  // the S line points almost at the viewer.
  camera->SetFocalPoint(0, 0, 0);
  camera->SetPosition(0, 0, 400);
  camera->SetViewUp(0, 1, 0);
  // The camera was placed by hand, so the clipping range is set for a box of 100 mm around the
  // origin, which holds the crosshair's point.
  view.renderer()->ResetCameraClippingRange(-100, 100, -100, 100, -100, 100);

  const double point[3] = { 20.0, -30.0, 10.0 };
  crosshair->SetCrosshairRAS(point[0], point[1], point[2]);
  QCOMPARE(CountInImage(vtkKivoTestingGrab(view, "mode 0"), CrosshairColor()), 0);
  crosshair->SetCrosshairMode(vtkKivoCrosshairNode::ShowBasic);
  const QImage image = vtkKivoTestingGrab(view);

  vtkRenderer* renderer = view.renderer();
  // Projects the point with the renderer's own camera, which gives the expected pixel
  // independently of the displayable manager.
  renderer->SetWorldPoint(point[0], point[1], point[2], 1.0);
  renderer->WorldToDisplay();
  const double* display = renderer->GetDisplayPoint();
  const int x = static_cast<int>(display[0]), y = static_cast<int>(display[1]);
  // The origin projects to the middle of the 200 x 200 view, so a marker left there cannot be
  // mistaken for the right one.
  QVERIFY2(x != 100 && y != 100, qPrintable(QString("(%1, %2)").arg(x).arg(y)));
  // The R and A lines run across the screen through the point, about 15 pixels each way.
  QVERIFY(CountAlong(image, x - 20, y, 1, 0, 41, CrosshairColor()) >= 25);
  // The 41 samples reach 20 pixels either way, further than the line. About 31 are expected and 25
  // are enough, as the length is only approximate.
  QVERIFY(CountAlong(image, x, y - 20, 0, 1, 41, CrosshairColor()) >= 25);
  // Covers x - 40 to x - 26, well beyond the line's end, so a line across the whole view would
  // fail.
  QVERIFY(CountAlong(image, x - 40, y, 1, 0, 15, CrosshairColor()) == 0);
  QVERIFY(CountAlong(image, x + 5, y + 5, 1, 0, 10, CrosshairColor()) == 0);
  // Not counted in bounds, and hidden without crosshair.
  crosshair->SetCrosshairMode(vtkKivoCrosshairNode::NoCrosshair);
  double bounds[6];
  renderer->ComputeVisiblePropBounds(bounds);
  QVERIFY(!vtkMath::AreBoundsInitialized(bounds));
  QCOMPARE(CountInImage(vtkKivoTestingGrab(view, "off"), CrosshairColor()), 0);
}

//----------------------------------------------------------------------------
void vtkKivoSliceViewOverlaysTest::shiftMoveJumpsSlices_data()
{
  QTest::addColumn<int>("behavior");
  QTest::newRow("no jump") << int(vtkKivoCrosshairNode::NoAction);
  QTest::newRow("jump by offset") << int(vtkKivoCrosshairNode::OffsetJumpSlice);
  QTest::newRow("jump centred") << int(vtkKivoCrosshairNode::CenteredJumpSlice);
}

void vtkKivoSliceViewOverlaysTest::shiftMoveJumpsSlices()
{
  QFETCH(int, behavior);
  SliceViews views;
  QVERIFY(views.Show());
  views.Crosshair->SetCrosshairBehavior(behavior);
  views.Crosshair->SetCrosshairMode(vtkKivoCrosshairNode::ShowBasic);
  vtkNew<vtkMatrix4x4> red, yellow, green;
  // Copies of the matrices before any input, since the nodes' own matrices change with a jump.
  red->DeepCopy(views.Red->Node->GetSliceToRAS());
  yellow->DeepCopy(views.Yellow->Node->GetSliceToRAS());
  green->DeepCopy(views.Green->Node->GetSliceToRAS());
  // Moving without Shift leaves the crosshair.
  views.Red->User->Move(130, 50);
  QCOMPARE(views.Crosshair->GetCrosshairRAS()[0], 0.0);

  views.Red->User->Move(130, 50, Qt::ShiftModifier);
  const Vector3 point = views.Red->RAS(QPoint(130, 50));
  const double* crosshair = views.Crosshair->GetCrosshairRAS();
  // The limit is for the squared distance, so it stands for 1e-9 mm.
  QVERIFY(vtkMath::Distance2BetweenPoints(crosshair, point.data()) < 1e-18);
  // Whatever the behaviour, the view under the pointer keeps its slice; only the others may jump.
  QVERIFY(SameMatrix(views.Red->Node->GetSliceToRAS(), red));
  for (SliceViews::View* view : { views.Yellow.get(), views.Green.get() })
  {
    vtkMatrix4x4* before = view == views.Yellow.get() ? yellow.GetPointer() : green.GetPointer();
    vtkMatrix4x4* now = view->Node->GetSliceToRAS();
    const Vector3 origin = Column(now, 3);
    Vector3 toPoint;
    // From the slice's origin to the crosshair: at right angles to the normal if the plane goes
    // through the point, zero if the slice is centred on it.
    vtkMath::Subtract(point.data(), origin.data(), toPoint.data());
    switch (behavior)
    {
      case vtkKivoCrosshairNode::NoAction:
        QVERIFY(SameMatrix(now, before));
        break;
      case vtkKivoCrosshairNode::OffsetJumpSlice:
      {
        // Through the point, moved along the normal only.
        QVERIFY(std::fabs(vtkMath::Dot(toPoint.data(), view->Normal().data())) < 1e-9);
        Vector3 moved, oldOrigin = Column(before, 3);
        vtkMath::Subtract(origin.data(), oldOrigin.data(), moved);
        Vector3 across;
        vtkMath::Cross(moved.data(), view->Normal().data(), across.data());
        // A cross product of zero with the normal means that the origin moved along the normal and
        // not sideways.
        QVERIFY(vtkMath::Norm(across.data()) < 1e-9);
        // The pointer is 30 pixels right of and 30 below the centre, so each of the two planes has
        // to move by 30 mm; this rules out a jump that did not happen.
        QVERIFY(vtkMath::Norm(moved.data()) > 1.0);
        break;
      }
      default:
        QVERIFY(vtkMath::Norm(toPoint.data()) < 1e-9);
        break;
    }
    // The other view's crosshair now crosses at the point, which it shows.
    if (behavior != vtkKivoCrosshairNode::NoAction)
    {
      const QPoint at = view->Pixel(point);
      QVERIFY(std::fabs(view->XYZ(point)[2]) < 1e-9);
      // Read 10 pixels beside the point, clear of the gap that the basic crosshair leaves around
      // it.
      QVERIFY(Near(ctkWindowPixel(view->Grab(), at.x() + 10, at.y()), CrosshairColor()));
    }
  }
}

//----------------------------------------------------------------------------
void vtkKivoSliceViewOverlaysTest::intersectionLines_data()
{
  QTest::addColumn<int>("intersectionMode");
  QTest::addColumn<int>("thicknessMode");
  QTest::newRow("full fine lines") << 1 << 0;
  QTest::newRow("skip crossings, medium lines") << 0 << 1;
  QTest::newRow("full thick lines") << 1 << 2;
}

void vtkKivoSliceViewOverlaysTest::intersectionLines()
{
  QFETCH(int, intersectionMode);
  QFETCH(int, thicknessMode);
  SliceViews views;
  QVERIFY(views.Show());
  // Mode 1 draws the lines through their crossing, mode 0 leaves it open. Thickness modes 0, 1 and
  // 2 give lines of 1, 2 and 3 pixels.
  views.ApplicationLogic->SetIntersectingSlicesIntersectionMode(intersectionMode);
  views.ApplicationLogic->SetIntersectingSlicesLineThicknessMode(thicknessMode);
  SliceViews::View& red = *views.Red;
  QCOMPARE(CountInImage(red.Grab("off"), YellowColor), 0);

  views.Switch(Visibility, true);
  const QImage image = red.Grab();
  // The sagittal plane R = 0 crosses the axial view along a column, the coronal plane A = 0
  // along a row, both through the view's centre.
  const QPoint yellowAt = red.Pixel({ 0.0, 30.0, 0.0 });
  // Both sample points are 30 mm from the crossing, so the gap of 8 pixels in mode 0 does not
  // touch them.
  const QPoint greenAt = red.Pixel({ 30.0, 0.0, 0.0 });
  QCOMPARE(yellowAt.x(), Centre.x());
  QCOMPARE(greenAt.y(), Centre.y());
  const int width = thicknessMode + 1;
  QCOMPARE(CountAlong(image, yellowAt.x() - 5, yellowAt.y(), 1, 0, 11, YellowColor), width);
  QCOMPARE(CountAlong(image, greenAt.x(), greenAt.y() - 5, 0, 1, 11, GreenColor), width);
  QCOMPARE(CountAlong(image, Centre.x(), 0, 0, 1, 10, YellowColor), 10);
  QCOMPARE(CountAlong(image, 0, Centre.y(), 1, 0, 10, GreenColor), 10);
  // The crossing: a gap of 8 pixels either way in mode 0.
  const bool crossingDrawn = Near(ctkWindowPixel(image, Centre.x(), Centre.y()), YellowColor) ||
                             Near(ctkWindowPixel(image, Centre.x(), Centre.y()), GreenColor);
  // Either colour counts as drawn, since the line on top hides the other one at the crossing.
  QCOMPARE(crossingDrawn, intersectionMode == 1);
  // The 17 samples run from 8 below to 8 above the centre. In mode 1 the green line lies over the
  // yellow one and hides as many as it is wide: 17 - 1 = 16 for fine lines, 17 - 3 = 14 for thick
  // ones.
  QCOMPARE(CountAlong(image, Centre.x(), Centre.y() - 8, 0, 1, 17, YellowColor),
           intersectionMode == 1 ? 17 - width : 0);
  // Just past the gap the yellow line has to be back; the width is added because a thicker line
  // may end a little later.
  QVERIFY(Near(ctkWindowPixel(image, Centre.x(), Centre.y() + 9 + width), YellowColor));
  // A view never draws its own plane as an intersection.
  QCOMPARE(CountInImage(image, RedColor), 0);

  views.Switch(Visibility, false);
  const QImage off = red.Grab("off again");
  QCOMPARE(CountInImage(off, YellowColor) + CountInImage(off, GreenColor), 0);
}

void vtkKivoSliceViewOverlaysTest::intersectionsFollowTheOtherPlanes()
{
  SliceViews views;
  QVERIFY(views.Show());
  views.Switch(Visibility, true);
  // Every view draws the other two planes where they cut it, in their colours.
  SliceViews::View* all[3] = { views.Red.get(), views.Yellow.get(), views.Green.get() };
  const QColor colors[3] = { RedColor, YellowColor, GreenColor };
  for (int v = 0; v < 3; ++v)
  {
    const QImage image = all[v]->Grab();
    for (int w = 0; w < 3; ++w)
    {
      if (w == v)
      {
        QCOMPARE(CountInImage(image, colors[w]), 0);
        continue;
      }
      // A point of both planes, 40 mm from the crossing.
      Vector3 along;
      const Vector3 normalV = all[v]->Normal(), normalW = all[w]->Normal();
      // The cross product of the two normals is the direction of the line the planes share. All
      // planes go through the origin after Show, so any multiple of it lies on both.
      vtkMath::Cross(normalV.data(), normalW.data(), along.data());
      vtkMath::MultiplyScalar(along.data(), 40.0 / vtkMath::Norm(along.data()));
      const QPoint at = all[v]->Pixel(along);
      QVERIFY2(Near(ctkWindowPixel(image, at.x(), at.y()), colors[w]),
               qPrintable(QString("%1 in %2 at (%3, %4)")
                            .arg(all[w]->Node->GetLayoutName(), all[v]->Node->GetLayoutName())
                            .arg(at.x())
                            .arg(at.y())));
    }
  }

  // The Yellow plane moves: the Red view's yellow line follows it; a view out of the layout
  // is not drawn.
  views.Yellow->Node->JumpSliceByOffsetting(-25.0, 0.0, 0.0);
  // The sagittal plane is now at R = -25, and this point of it also lies in the Red slice.
  const QPoint moved = views.Red->Pixel({ -25.0, 30.0, 0.0 });
  QVERIFY(moved.x() != Centre.x());
  QImage image = views.Red->Grab("moved");
  // All along the view but where the green line crosses it.
  QCOMPARE(CountAlong(image, moved.x(), 0, 0, 1, ViewSize.height(), YellowColor),
           ViewSize.height() - 1);
  QVERIFY(Near(ctkWindowPixel(image, moved.x(), Centre.y()), GreenColor));
  // The line must have left its old column, not been drawn a second time.
  QCOMPARE(CountAlong(image, Centre.x(), 0, 0, 1, ViewSize.height(), YellowColor), 0);
  views.Green->Node->SetMappedInLayout(0);
  image = views.Red->Grab("green unmapped");
  QCOMPARE(CountInImage(image, GreenColor), 0);
  // Without the green line over it, the yellow one fills its whole column of 160 pixels.
  QVERIFY(CountInImage(image, YellowColor) >= ViewSize.height());
}

void vtkKivoSliceViewOverlaysTest::lightBoxPanesShowTheirOwnCuts()
{
  SliceViews views;
  SliceViews::View& red = *views.Red;
  // The grid is set on the node, which then computes positions per pane, and in the next line on
  // the widget, which draws the panes; the two have to agree. Both come before Show, which sizes
  // the panes.
  red.Node->SetLayoutGrid(1, 2);
  red.Widget.lightBoxRendererManager()->SetRenderWindowLayout(1, 2);
  // Panes 10 mm apart along S.
  red.Node->SetSliceSpacingModeToPrescribed();
  red.Node->SetPrescribedSliceSpacing(1.0, 1.0, 10.0);
  QVERIFY(views.Show());
  QCOMPARE(red.Node->GetDimensions()[0], ViewSize.width() / 2);
  // The Yellow plane leans 45 degrees about A: R = -S, so its cut moves 10 mm from pane to pane.
  vtkMatrix4x4* yellow = views.Yellow->Node->GetSliceToRAS();
  // The Yellow normal becomes (0.707, 0, 0.707). The origin stays at zero, so the plane is R + S =
  // 0: at S = 0 it cuts R = 0, at S = 10 it cuts R = -10.
  const double half = std::sqrt(0.5);
  const double x[3] = { 0.0, -1.0, 0.0 }, y[3] = { -half, 0.0, half }, n[3] = { half, 0.0, half };
  for (int row = 0; row < 3; ++row)
  {
    yellow->SetElement(row, 0, x[row]);
    yellow->SetElement(row, 1, y[row]);
    yellow->SetElement(row, 2, n[row]);
  }
  // The axes were written element by element, so the derived matrices have to be refreshed before
  // the Red view can draw the cut.
  views.Yellow->Node->UpdateMatrices();
  views.Switch(Visibility, true);
  views.Crosshair->SetCrosshairRAS(-30.0, 20.0, 10.0);
  views.Crosshair->SetCrosshairMode(vtkKivoCrosshairNode::ShowIntersection);
  const QImage image = red.Grab();
  const int paneWidth = ViewSize.width() / 2;
  for (int pane = 0; pane < 2; ++pane)
  {
    const Vector3 onYellow = { -10.0 * pane, 30.0, 10.0 * pane };
    const Vector3 xyz = red.XYZ(onYellow);
    // Makes sure that the point tested lies exactly on this pane's plane; pane 1 tests (-10, 30,
    // 10).
    QVERIFY(std::fabs(xyz[2] - pane) < 1e-9);
    // XYZ counts pixels within the pane, and the second pane starts 100 pixels further right in
    // the window.
    const int column = pane * paneWidth + static_cast<int>(std::lround(xyz[0]));
    const int row = static_cast<int>(std::lround(xyz[1]));
    QVERIFY2(Near(ctkWindowPixel(image, column, row), YellowColor),
             qPrintable(QString("pane %1 at (%2, %3)").arg(pane).arg(column).arg(row)));
    QVERIFY(!Near(ctkWindowPixel(image, column + 2, row), YellowColor));
  }
  // The crosshair lies in pane 1's slice and is drawn there only.
  const Vector3 crosshair = red.XYZ({ -30.0, 20.0, 10.0 });
  QVERIFY(std::fabs(crosshair[2] - 1.0) < 1e-9);
  const int row = static_cast<int>(std::lround(crosshair[1]));
  QCOMPARE(CountAlong(image, 0, row, 1, 0, paneWidth, CrosshairColor()), 0);
  // A full count across the second pane also means that the crosshair is drawn over the yellow
  // line, which crosses this row.
  QCOMPARE(CountAlong(image, paneWidth, row, 1, 0, paneWidth, CrosshairColor()), paneWidth);
}

//----------------------------------------------------------------------------
void vtkKivoSliceViewOverlaysTest::draggingALineMovesThatView_data()
{
  // Presses 45 pixels above the crossing to hit the bare line, or 32 below it to hit a disc; both
  // have to move the plane in the same way.
  QTest::addColumn<int>("pressY");
  QTest::addColumn<bool>("translationHandles");
  // The translation discs sit a fifth of 160 pixels from the crossing.
  QTest::newRow("the line") << Centre.y() + 45 << false;
  QTest::newRow("the line with translation handles shown") << Centre.y() + 45 << true;
  QTest::newRow("a translation disc") << Centre.y() - 32 << true;
}

void vtkKivoSliceViewOverlaysTest::draggingALineMovesThatView()
{
  QFETCH(int, pressY);
  QFETCH(bool, translationHandles);
  SliceViews views;
  QVERIFY(views.Show());
  SliceViews::View& red = *views.Red;
  SliceViews::View& yellow = *views.Yellow;
  vtkKivoSliceIntersectionWidget* widget = red.IntersectionWidget();
  const double offset = yellow.Logic->GetSliceOffset();
  vtkNew<vtkMatrix4x4> green;
  green->DeepCopy(views.Green->Node->GetSliceToRAS());

  // Lines alone cannot be dragged: the press goes to the style.
  views.Switch(Visibility, true);
  red.User->Drag(Qt::LeftButton, Centre.x(), pressY, Centre.x() + 20, pressY);
  QCOMPARE(yellow.Logic->GetSliceOffset(), offset);

  views.Switch(Interactive, true);
  // Set either way, so that the rows without discs do not depend on the default.
  views.Switch(Translation, translationHandles);
  const QImage handles = red.Grab("handles");
  // The 13 samples span 6 pixels to each side of the disc's centre. A line alone would colour only
  // a few of them, so 9 or more tell that the disc is there.
  QCOMPARE(CountAlong(handles, Centre.x() - 6, Centre.y() - 32, 1, 0, 13, YellowColor) >= 9,
           translationHandles);
  // Presses one pixel beside the line, so the pick has to allow some distance. The drag ends at +
  // 21, and as the plane must move by 20, that one pixel between pointer and line is kept.
  red.User->Press(Qt::LeftButton, Centre.x() + 1, pressY);
  QCOMPARE(widget->GetWidgetState(), 11);
  // The offset interaction has to be open on the plane that moves, Yellow, and not on the view
  // that gets the mouse events; it ends with the release.
  QVERIFY(yellow.Logic->IsSliceOffsetInteracting());
  red.User->Move(Centre.x() + 11, pressY + 3);
  // The pointer also drifts 7 pixels along the line, which must not matter: only the part along
  // the plane's normal moves it.
  red.User->Move(Centre.x() + 21, pressY + 7);
  QCOMPARE(widget->GetWidgetState(), 11);
  red.User->Release(Qt::LeftButton, Centre.x() + 21, pressY + 7);
  QCOMPARE(widget->GetWidgetState(), 0);
  QVERIFY(!yellow.Logic->IsSliceOffsetInteracting());

  // The Yellow plane moved 20 mm along its normal, through the point under the pointer.
  QCOMPARE(std::fabs(yellow.Logic->GetSliceOffset() - offset), 20.0);
  // The height 0 is arbitrary, since the Yellow plane cuts the Red view in a full column.
  const Vector3 released = red.RAS(QPoint(Centre.x() + 20, 0));
  Vector3 toPlane;
  vtkMath::Subtract(released.data(), Column(yellow.Node->GetSliceToRAS(), 3).data(),
                    toPlane.data());
  // The vector from the slice's origin to the point has no part along the normal, so the point
  // lies on the plane.
  QVERIFY(std::fabs(vtkMath::Dot(toPlane.data(), yellow.Normal().data())) < 1e-9);
  // Green's line crosses the one being dragged, but its plane must stay where it was.
  QVERIFY(SameMatrix(views.Green->Node->GetSliceToRAS(), green));
  const QImage image = red.Grab();
  QCOMPARE(CountAlong(image, Centre.x() + 20, 0, 0, 1, 10, YellowColor), 10);
  QCOMPARE(CountAlong(image, Centre.x(), 0, 0, 1, 10, YellowColor), 0);
}

void vtkKivoSliceViewOverlaysTest::rotationHandleTurnsThePlane()
{
  SliceViews views;
  QVERIFY(views.Show());
  views.ShowRotationHandles();
  SliceViews::View& red = *views.Red;
  SliceViews::View& yellow = *views.Yellow;
  // The rings sit two fifths of 160 pixels from the crossing.
  const QPoint ring(Centre.x(), Centre.y() + 64);
  const QImage before = red.Grab("rings");
  QVERIFY(Near(ctkWindowPixel(before, ring.x() + 5, ring.y()), YellowColor));
  // The pixel 5 from the ring's centre is coloured and one about 2 from it is not, so the handle
  // is an open ring and no disc.
  QVERIFY(!Near(ctkWindowPixel(before, ring.x() + 2, ring.y() + 1), YellowColor));
  const Vector3 normal = yellow.Normal();

  red.User->Press(Qt::LeftButton, ring.x(), ring.y());
  QCOMPARE(red.IntersectionWidget()->GetWidgetState(), 11);
  // An eighth of the way round the crossing.
  red.User->Move(Centre.x() - 20, Centre.y() + 60);
  // From straight above the crossing to 45 left and 45 up is an eighth of a turn. The move before
  // it stops at another angle, so the outcome has to depend on the final position alone.
  red.User->Move(Centre.x() - 45, Centre.y() + 45);
  red.User->Release(Qt::LeftButton, Centre.x() - 45, Centre.y() + 45);
  QCOMPARE(red.IntersectionWidget()->GetWidgetState(), 0);

  // Turned by 45 degrees about the Red view's normal through the crossing, so that the line
  // runs through the release point.
  vtkMatrix4x4* turned = yellow.Node->GetSliceToRAS();
  // Turning must leave the axes at unit length and at right angles, or the slice would be scaled
  // or skewed.
  QVERIFY(IsOrthonormal(turned));
  const Vector3 newNormal = yellow.Normal();
  // The old and new normal enclose 45 degrees, whose cosine is the square root of 0.5.
  QVERIFY(std::fabs(vtkMath::Dot(normal.data(), newNormal.data()) - std::sqrt(0.5)) < 1e-9);
  // The new normal is still at right angles to Red's, so Yellow was turned about Red's normal and
  // not tilted.
  QVERIFY(std::fabs(vtkMath::Dot(red.Normal().data(), newNormal.data())) < 1e-9);
  // The crossing is the origin, and the plane still passes through it, so it turned in place.
  QVERIFY(std::fabs(vtkMath::Dot(Column(turned, 3).data(), newNormal.data())) < 1e-9);
  const Vector3 released = red.RAS(QPoint(Centre.x() - 45, Centre.y() + 45));
  QVERIFY(std::fabs(vtkMath::Dot(released.data(), newNormal.data())) < 1e-9);
  const QImage after = red.Grab();
  // The line now runs through (-30, +30) from the crossing, and the old column is clear at the
  // same height.
  QVERIFY(Near(ctkWindowPixel(after, Centre.x() - 30, Centre.y() + 30), YellowColor));
  QVERIFY(!Near(ctkWindowPixel(after, Centre.x(), Centre.y() + 30), YellowColor));
}

void vtkKivoSliceViewOverlaysTest::rotationStepAtTheCentreIsRefused()
{
  SliceViews views;
  QVERIFY(views.Show());
  views.ShowRotationHandles();
  SliceViews::View& red = *views.Red;
  SliceViews::View& yellow = *views.Yellow;
  vtkNew<vtkMatrix4x4> start;
  start->DeepCopy(yellow.Node->GetSliceToRAS());
  const Vector3 normal = yellow.Normal();
  red.User->Press(Qt::LeftButton, Centre.x(), Centre.y() + 64);
  // On the centre the angle means nothing: the plane stays as it was.
  red.User->Move(Centre.x(), Centre.y());
  QVERIFY(SameMatrix(yellow.Node->GetSliceToRAS(), start));
  // Barely 1.4 pixels from the centre and already on its other side, which taken as an angle would
  // be a large, sudden turn.
  red.User->Move(Centre.x() + 1, Centre.y() - 1);
  QVERIFY(SameMatrix(yellow.Node->GetSliceToRAS(), start));
  // Away from it again: a quarter turn, the line through the pointer.
  red.User->Move(Centre.x() + 64, Centre.y());
  red.User->Release(Qt::LeftButton, Centre.x() + 64, Centre.y());
  QVERIFY(IsOrthonormal(yellow.Node->GetSliceToRAS()));
  const Vector3 turned = yellow.Normal();
  // The normals are exactly at right angles, so the refused moves at the centre left nothing
  // behind in the rotation.
  QVERIFY(std::fabs(vtkMath::Dot(normal.data(), turned.data())) < 1e-9);
  const Vector3 released = red.RAS(QPoint(Centre.x() + 64, Centre.y()));
  QVERIFY(std::fabs(vtkMath::Dot(released.data(), turned.data())) < 1e-9);
}

//----------------------------------------------------------------------------
void vtkKivoSliceViewOverlaysTest::thickSlabBoundaries()
{
  SliceViews views;
  QVERIFY(views.Show());
  SliceViews::View& red = *views.Red;
  SliceViews::View& yellow = *views.Yellow;
  yellow.Node->SetSlabReconstructionThickness(10.0);
  yellow.Node->SetSlabReconstructionEnabled(true);
  // Enabling the slab alone draws nothing; its boundaries show only with the display node's
  // visibility set in the next line.
  QCOMPARE(CountInImage(red.Grab("slab without display"), YellowColor), 0);
  yellow.Logic->GetSliceDisplayNode()->SetIntersectingThickSlabVisibility(true);

  // Two boundaries 5 mm either side of the plane, without the line itself.
  QImage image = red.Grab("boundaries");
  const int row = Centre.y() + 40;
  // Exactly two coloured pixels among the 17 around the plane: one for each boundary, each one
  // pixel wide, and none for the plane itself.
  QCOMPARE(CountAlong(image, Centre.x() - 8, row, 1, 0, 17, YellowColor), 2);
  QVERIFY(Near(ctkWindowPixel(image, Centre.x() - 5, row), YellowColor));
  QVERIFY(Near(ctkWindowPixel(image, Centre.x() + 5, row), YellowColor));

  // Without thick slab interaction a boundary cannot be dragged.
  red.User->Drag(Qt::LeftButton, Centre.x() + 5, row, Centre.x() + 15, row);
  // The drag started right on a boundary, so the unchanged thickness is due to the missing
  // interaction and not to a missed pick.
  QCOMPARE(yellow.Node->GetSlabReconstructionThickness(), 10.0);

  views.Switch(ThickSlab, true);
  QVERIFY(yellow.Logic->GetSliceDisplayNode()->GetIntersectingThickSlabInteractive());
  red.User->Press(Qt::LeftButton, Centre.x() + 6, row);
  QCOMPARE(red.IntersectionWidget()->GetWidgetState(), 11);
  // During the drag only the thickness is flagged as changing, so the slice's position and
  // orientation are not part of this interaction.
  QCOMPARE(yellow.Logic->GetSliceNodeInteractionFlags(),
           unsigned(vtkKivoSliceLogic::SlabReconstructionThicknessFlag));
  red.User->Move(Centre.x() + 15, row + 4);
  red.User->Release(Qt::LeftButton, Centre.x() + 15, row + 4);
  QCOMPARE(red.IntersectionWidget()->GetWidgetState(), 0);
  QCOMPARE(yellow.Logic->GetSliceNodeInteractionFlags(), 0u);
  // The thickness is twice the distance from the plane to the pointer: released at 15 mm, it gives
  // 30. The one pixel by which the press missed the boundary is not carried along, unlike when a
  // line is dragged.
  QCOMPARE(yellow.Node->GetSlabReconstructionThickness(), 30.0);
  image = red.Grab("thicker");
  QVERIFY(Near(ctkWindowPixel(image, Centre.x() - 15, row), YellowColor));
  QVERIFY(Near(ctkWindowPixel(image, Centre.x() + 15, row), YellowColor));
  QVERIFY(!Near(ctkWindowPixel(image, Centre.x() + 5, row), YellowColor));

  // Onto the plane: the thinnest slab.
  red.User->Drag(Qt::LeftButton, Centre.x() - 15, row, Centre.x(), row);
  // Dragged from the boundary on the other side to a distance of zero, which gives a thickness of
  // 1 and not 0.
  QCOMPARE(yellow.Node->GetSlabReconstructionThickness(), 1.0);
}

//----------------------------------------------------------------------------
void vtkKivoSliceViewOverlaysTest::windowLevelRegion_data()
{
  // The voxels are given as (i, j) and turned into pixels by the test. A QRect made of two points
  // includes both, so right() and bottom() give back the last i and j.
  QTest::addColumn<QString>("subMode");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QPoint>("pressVoxel");
  QTest::addColumn<QPoint>("releaseVoxel");
  /// The region's voxels (first and last i, first and last j); empty: window/level unchanged.
  QTest::addColumn<QRect>("region");
  QTest::newRow("corner") << "Region" << int(Qt::NoModifier) << QPoint(3, 2) << QPoint(6, 5)
                          << QRect(QPoint(3, 2), QPoint(6, 5));
  QTest::newRow("corner dragged backwards") << "Region" << int(Qt::NoModifier) << QPoint(7, 6)
                                            << QPoint(5, 3) << QRect(QPoint(5, 3), QPoint(7, 6));
  // Here the press is the centre: (7, 5) is 2 and 1 voxels from (5, 4), so the opposite corner is
  // (3, 3).
  QTest::newRow("centred") << "CenteredRegion" << int(Qt::NoModifier) << QPoint(5, 4)
                           << QPoint(7, 5) << QRect(QPoint(3, 3), QPoint(7, 5));
  QTest::newRow("Ctrl turns adjust into corner")
    << "Adjust" << int(Qt::ControlModifier) << QPoint(2, 2) << QPoint(4, 3)
    << QRect(QPoint(2, 2), QPoint(4, 3));
  QTest::newRow("a click leaves window/level")
    << "Region" << int(Qt::NoModifier) << QPoint(4, 4) << QPoint(4, 4) << QRect();
  QTest::newRow("no height leaves window/level")
    << "CenteredRegion" << int(Qt::NoModifier) << QPoint(4, 4) << QPoint(7, 4) << QRect();
}

void vtkKivoSliceViewOverlaysTest::windowLevelRegion()
{
  QFETCH(QString, subMode);
  QFETCH(int, modifiers);
  QFETCH(QPoint, pressVoxel);
  QFETCH(QPoint, releaseVoxel);
  QFETCH(QRect, region);
  SliceViews views;
  vtkKivoScalarVolumeNode* volume =
    vtkKivoTestingAddVolume(views.Scene, { 12, 10, 6 }, { 2.0, 2.0, 2.0 },
                            [](int i, int j, int k) { return VoxelValue(i, j, k); });
  SliceViews::View& red = *views.Red;
  // Set before Show, so that the logic has the volume when its image is connected to the widget.
  red.Logic->GetSliceCompositeNode()->SetBackgroundVolumeID(volume->GetID());
  QVERIFY(views.Show());
  // Half a millimetre per pixel, the slice through voxels k = 2: voxel centres 4 pixels apart.
  const int k = 2;
  // Has to follow Show, which centres the slice on the origin at 1 mm per pixel.
  red.CentreAt(vtkKivoTestingSliceScene::VoxelInWorld(volume, 5, 4, k), 0.5);
  vtkKivoInteractionNode* interaction = views.ApplicationLogic->GetInteractionNode();
  interaction->SetCurrentInteractionMode(vtkKivoInteractionNode::AdjustWindowLevel);
  interaction->SetAttribute("AdjustWindowLevelMode", subMode.toUtf8().constData());
  vtkKivoScalarVolumeDisplayNode* display = vtkKivoTestingDisplay(volume);
  const double window = display->GetWindow(), level = display->GetLevel();

  const QPoint press =
    red.Pixel(vtkKivoTestingSliceScene::VoxelInWorld(volume, pressVoxel.x(), pressVoxel.y(), k));
  const QPoint release = red.Pixel(
    vtkKivoTestingSliceScene::VoxelInWorld(volume, releaseVoxel.x(), releaseVoxel.y(), k));
  const auto keys = static_cast<Qt::KeyboardModifiers>(modifiers);
  red.User->Press(Qt::LeftButton, press.x(), press.y(), keys);
  // A stop half way gives the widget a region to replace, so the outline checked below has to be
  // that of the last position only.
  red.User->Move((press.x() + release.x()) / 2, (press.y() + release.y()) / 2, keys);
  red.User->Move(release.x(), release.y(), keys);
  // The region is drawn while dragging, its window/level applied only on release.
  QCOMPARE(display->GetWindow(), window);
  const QImage dragging = red.Grab("dragging");
  double regionColor[3];
  vtkKivoWindowLevelWidget::GetRegionColor(regionColor);
  const QColor outline = ToQColor(regionColor);
  QVERIFY(Near(ctkWindowPixel(dragging, release.x(), release.y()), outline));
  if (subMode == "CenteredRegion")
  {
    // The corner mirrored at the press point: pressed at 100 and released at 108, the region
    // starts at 92.
    const QPoint opposite = 2 * press - release;
    QVERIFY(Near(ctkWindowPixel(dragging, opposite.x(), opposite.y()), outline));
    // The centre is inside the outline, not on it, unless press and release share a row: then the
    // region is flat and its outline runs through the centre.
    QVERIFY(!Near(ctkWindowPixel(dragging, press.x(), press.y()), outline) ||
            press.y() == release.y());
  }
  else
  {
    QVERIFY(Near(ctkWindowPixel(dragging, press.x(), press.y()), outline));
  }
  red.User->Release(Qt::LeftButton, release.x(), release.y(), keys);
  // The outline goes away with the release, whether or not the region was used.
  QCOMPARE(CountInImage(red.Grab("released"), outline), 0);

  // Rows that enclose no area, from a click or a flat drag, carry a null rectangle and must leave
  // both values as they were.
  if (region.isNull())
  {
    QCOMPARE(display->GetWindow(), window);
    QCOMPARE(display->GetLevel(), level);
    return;
  }
  // Values grow with i and j: the region's first and last voxels hold its extremes.
  QCOMPARE(display->GetWindowLevelMin(), VoxelValue(region.left(), region.top(), k));
  // For the corner row with i from 3 to 6, j from 2 to 5 and k = 2, the limits are 6 + 24 + 40 =
  // 70 and 12 + 60 + 40 = 112. A region that missed or added a row of voxels would change one of
  // them.
  QCOMPARE(display->GetWindowLevelMax(), VoxelValue(region.right(), region.bottom(), k));
}

int main(int argc, char* argv[])
{
  // Must come before the QApplication, so that the contexts of the VTK widgets are created with
  // this format.
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  vtkKivoSliceViewOverlaysTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "vtkKivoSliceViewOverlaysTest.moc"
