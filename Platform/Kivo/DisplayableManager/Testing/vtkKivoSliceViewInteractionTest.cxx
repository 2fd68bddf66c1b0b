/*
 * Drives one slice view with simulated wheel, key and mouse input and checks the outcome twice: in
 * the state of the slice logic and nodes, and in the pixels grabbed from the window. SliceView
 * adds to the shared fixture a known volume, a fixed scale and pixel-to-RAS conversions, and each
 * test builds its own, so nothing carries over between tests. A typical test shows the volume
 * through a voxel, records the state, sends input, then compares offset, matrices or colours.
 * Voxel values follow a formula, so the grey at a pixel tells which voxel is drawn there. Tests
 * with a _data slot run once per row of its table.
 */
#include "vtkKivoSliceViewInteractorStyle.h"

#include "ctkVTKSliceView.h"
#include "ctkVTKViewTestUtilities.h"
#include "vtkKivoAbstractSliceViewDisplayableManager.h"
#include "vtkKivoApplicationLogic.h"
#include "vtkKivoCrosshairNode.h"
#include "vtkKivoDisplayableManagerGroup.h"
#include "vtkKivoDisplayableManagerTesting.h"
#include "vtkKivoInteractionNode.h"
#include "vtkKivoLightBoxRendererManagerProxy.h"
#include "vtkKivoSliceCompositeNode.h"
#include "vtkKivoSliceLogicTesting.h"
#include "vtkKivoSliceViewDisplayableManagerFactory.h"
#include "vtkKivoTestingDisplayableManagers.h"
#include "vtkKivoTestingViews.h"
#include "vtkLightBoxRendererManager.h"

#include <QSurfaceFormat>

#include <vtkCallbackCommand.h>
#include <vtkEvent.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkWeakPointer.h>

#include <cmath>
#include <memory>

namespace
{
using Vector3 = std::array<double, 3>;

/// Voxel (i, j, k) of the test volume holds 2 i + 12 j + 20 k: neighbours along every axis
/// differ, and every value is a grey level of the volume's 256 / 128 window.
double VoxelValue(int i, int j, int k)
{
  // The last voxel (11, 9, 5) gives 22 + 108 + 100 = 230, the top of the scalar range that the
  // window/level drag is measured by. With window 256 and level 128 a value v shows as about v x
  // 255 / 256, less than one grey below v, which the colour checks' tolerance of 1 covers.
  return 2.0 * i + 12.0 * j + 20.0 * k;
}

/// 12 x 10 x 6 voxels of 2 mm with their centres at even RAS coordinates from the origin.
vtkKivoScalarVolumeNode* AddVolume(vtkKivoScene* scene, bool labelMap = false)
{
  // A label map gets the same voxel values and differs only in the flag and the node's name, so
  // tests can run the same steps on both kinds of volume.
  return vtkKivoTestingAddVolume(
    scene, { 12, 10, 6 }, { 2.0, 2.0, 2.0 },
    [](int i, int j, int k) { return VoxelValue(i, j, k); }, labelMap,
    labelMap ? "Labels" : "Volume");
}

/// The shared slice view, with what these tests look at.
struct SliceView : vtkKivoTestingSliceView
{
  using vtkKivoTestingSliceView::vtkKivoTestingSliceView;

  /// The test volume as background of a 200 x 150 view, fitted, the slice through a voxel.
  vtkKivoScalarVolumeNode* ShowVolumeThrough(int i, int j, int k, bool labelMap = false)
  {
    // The order matters: the background is set before the view is shown, the fit needs the shown
    // size, and the move comes last so that the slice ends at the voxel wherever the fit put it.
    vtkKivoScalarVolumeNode* volume = AddVolume(this->Scene, labelMap);
    this->ShowBackground(volume);
    if (!this->Show(QSize(200, 150)))
    {
      // Null tells the caller that the view could not be shown; the tests check for it with
      // QVERIFY before they use the volume or the view.
      return nullptr;
    }
    this->Logic->FitSliceToAll();
    this->MoveSliceThrough(VoxelInWorld(volume, i, j, k));
    return volume;
  }

  /// The device pixel (pane 0) showing a voxel's centre.
  QPoint PixelOf(vtkKivoVolumeNode* volume, int i, int j, int k)
  {
    // The Z of the result is dropped, so the pixel shows the voxel only while the slice passes
    // through it, and only in a single-pane view, where XY equals the device position.
    Vector3 centre = VoxelInWorld(volume, i, j, k);
    double xyz[3];
    this->Crosshair()->ConvertRASToXYZ(centre.data(), xyz);
    return QPoint(static_cast<int>(std::lround(xyz[0])), static_cast<int>(std::lround(xyz[1])));
  }

  vtkKivoAbstractSliceViewDisplayableManager* Crosshair()
  {
    // The crosshair manager is looked up only for the coordinate conversions it inherits.
    // SafeDownCast gives null when the group has no such manager, and PixelOf and DeviceToRAS need
    // it to be there.
    return vtkKivoAbstractSliceViewDisplayableManager::SafeDownCast(
      this->Group->GetDisplayableManagerByClassName("vtkKivoCrosshairDisplayableManager"));
  }

  Vector3 DeviceToRAS(int x, int y)
  {
    // Goes through XYZ, whose Z is the pane index, so a device pixel in any pane of a light box
    // gets the RAS position of that pane's plane.
    double xyz[3];
    Vector3 ras;
    this->Crosshair()->ConvertDeviceToXYZ(x, y, xyz);
    this->Crosshair()->ConvertXYZToRAS(xyz, ras.data());
    return ras;
  }

  /// Centres the slice at a point and shows half a millimetre per pixel.
  void CentreAt(const Vector3& centre)
  {
    // This is the node's own matrix, not a copy: column 3 holds the slice's origin, and writing it
    // moves the plane without turning it.
    vtkMatrix4x4* sliceToRAS = this->SliceNode->GetSliceToRAS();
    for (int row = 0; row < 3; ++row)
    {
      sliceToRAS->SetElement(row, 3, centre[row]);
    }
    const int* dimensions = this->SliceNode->GetDimensions();
    const double* fov = this->SliceNode->GetFieldOfView();
    // Millimetres are half the pane's pixels: a pane of 120 x 100 pixels gets a field of view of
    // 60 x 50 mm. The third entry, across the slice, stays as it was.
    this->SliceNode->SetFieldOfView(dimensions[0] / 2.0, dimensions[1] / 2.0, fov[2]);
    // The matrix elements were written directly, so the matrices derived from them, such as XY to
    // RAS, have to be brought up to date here before anything is converted or drawn.
    this->SliceNode->UpdateMatrices();
  }
};

bool SameVector(const Vector3& a, const Vector3& b, double tolerance = 1e-9)
{
  // The tolerance applies to each coordinate by itself and is inclusive. A NaN in either vector
  // makes a comparison false, so the vectors count as different.
  return std::fabs(a[0] - b[0]) <= tolerance && std::fabs(a[1] - b[1]) <= tolerance &&
         std::fabs(a[2] - b[2]) <= tolerance;
}

QString Describe(const Vector3& v)
{
  return QString("(%1, %2, %3)").arg(v[0]).arg(v[1]).arg(v[2]);
}

QColor Grey(double value)
{
  // The value has to round to 0 to 255, as QColor takes no channel outside that range; 97.6
  // becomes 98.
  const int grey = static_cast<int>(std::lround(value));
  return QColor(grey, grey, grey);
}

/// Records whether the slice logic was inside an offset interaction when the slice node changed.
struct OffsetBrackets
{
  // The observer keeps a raw pointer to this object, and the destructor uses the slice node, so
  // both node and logic must outlive it. Declaring it after the SliceView in a test ensures that,
  // as locals are destroyed in reverse order.
  explicit OffsetBrackets(vtkKivoSliceLogic* logic, vtkKivoSliceNode* sliceNode)
    : Logic(logic)
    , SliceNode(sliceNode)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void*)
      {
        // Runs during each ModifiedEvent of the slice node, so it sees the interaction state at
        // the very moment of the change, which a check after the event could not recover.
        auto* self = static_cast<OffsetBrackets*>(clientData);
        (self->Logic->IsSliceOffsetInteracting() ? self->Inside : self->Outside)++;
      });
    this->Tag = sliceNode->AddObserver(vtkCommand::ModifiedEvent, this->Command);
  }
  // Without this the slice node would go on calling back with a pointer to a destroyed object.
  ~OffsetBrackets() { this->SliceNode->RemoveObserver(this->Tag); }
  vtkKivoSliceLogic* Logic;
  vtkKivoSliceNode* SliceNode;
  vtkNew<vtkCallbackCommand> Command;
  unsigned long Tag = 0;
  int Inside = 0;
  int Outside = 0;
};

// The inputs that move the slice by one step, kept as ints in the test table and turned into
// events by Perform.
enum Action
{
  WheelForward,
  WheelBackward,
  KeyUp,
  KeyDown,
  KeyPageUp,
  KeyPageDown
};

void Perform(SliceView& slice, int action)
{
  // Wheel events go to (100, 75), the middle of the 200 x 150 view that ShowVolumeThrough opens.
  // Page Down is the default branch, so a new action needs its own case or it would be sent as
  // Page Down.
  switch (action)
  {
    case WheelForward:
      slice.User.Wheel(true, 100, 75);
      break;
    case WheelBackward:
      slice.User.Wheel(false, 100, 75);
      break;
    case KeyUp:
      slice.User.Key(Qt::Key_Up);
      break;
    case KeyDown:
      slice.User.Key(Qt::Key_Down);
      break;
    case KeyPageUp:
      slice.User.Key(Qt::Key_PageUp);
      break;
    default:
      slice.User.Key(Qt::Key_PageDown);
      break;
  }
}
} // namespace

/// The slice view's coordinates and what mouse and keys do in it, read back from the window.
class vtkKivoSliceViewInteractionTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test runs the private slots in the order declared here and takes the rows for a test from
  // the slot of the same name ending in _data.
  void conversionsFollowTheLightBox_data();
  void conversionsFollowTheLightBox();
  void conversionsAgreeWithTheSliceImage_data();
  void conversionsAgreeWithTheSliceImage();
  void wheelAndKeysMoveOneStep_data();
  void wheelAndKeysMoveOneStep();
  void sliceStaysWithinTheVolumes();
  void leftDragAdjustsWindowLevel_data();
  void leftDragAdjustsWindowLevel();
  void panFollowsThePointer_data();
  void panFollowsThePointer();
  void rightDragZooms();
  void rKeyFitsTheVolumes();
  void shiftMoveSetsTheCrosshair();
  void rightClickAsksForTheContextMenu_data();
  void rightClickAsksForTheContextMenu();
  void managersComeFirst();
};

//----------------------------------------------------------------------------
void vtkKivoSliceViewInteractionTest::conversionsFollowTheLightBox_data()
{
  // Device pixels count from the window's bottom left, but panes count from the top left, row by
  // row. In a 2 x 3 box of 300 x 200 pixels, (150, 20) is in column 1 of the lower row, so pane 1
  // x 3 + 1 = 4, at (50, 20) within it.
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("columns");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QPoint>("device");
  QTest::addColumn<QVector<double>>("xyz");
  QTest::newRow("1 x 1 is the device pixel")
    << 1 << 1 << QSize(200, 150) << QPoint(37, 120) << QVector<double>{ 37, 120, 0 };
  QTest::newRow("1 x 1 origin") << 1 << 1 << QSize(200, 150) << QPoint(0, 0)
                                << QVector<double>{ 0, 0, 0 };
  QTest::newRow("2 x 3 top left pane")
    << 2 << 3 << QSize(300, 200) << QPoint(10, 150) << QVector<double>{ 10, 50, 0 };
  // Column 2 starts at 200 and the upper row at 100, so (299, 199) is (99, 99) in pane 2.
  QTest::newRow("2 x 3 last pixel of the top right pane")
    << 2 << 3 << QSize(300, 200) << QPoint(299, 199) << QVector<double>{ 99, 99, 2 };
  QTest::newRow("2 x 3 bottom middle pane")
    << 2 << 3 << QSize(300, 200) << QPoint(150, 20) << QVector<double>{ 50, 20, 4 };
  QTest::newRow("2 x 3 origin is in the bottom left pane")
    << 2 << 3 << QSize(300, 200) << QPoint(0, 0) << QVector<double>{ 0, 0, 3 };
  QTest::newRow("2 x 3 first pixel of the top middle pane")
    << 2 << 3 << QSize(300, 200) << QPoint(100, 100) << QVector<double>{ 0, 0, 1 };
  // 301 / 3 and 201 / 2 are no whole pixels: panes start where VTK rounds their viewports.
  QTest::newRow("uneven 2 x 3 last pixel of the bottom middle pane")
    << 2 << 3 << QSize(301, 201) << QPoint(200, 100) << QVector<double>{ 100, 100, 4 };
  // The last column starts at 301 x 2 / 3 = 200.67, rounded to 201, and the upper row at 100.5,
  // rounded to 101. This pixel is therefore (0, 0) of pane 2, while its diagonal neighbour (200,
  // 100) in the row before still belongs to pane 4.
  QTest::newRow("uneven 2 x 3 first pixel of the top right pane")
    << 2 << 3 << QSize(301, 201) << QPoint(201, 101) << QVector<double>{ 0, 0, 2 };
}

void vtkKivoSliceViewInteractionTest::conversionsFollowTheLightBox()
{
  QFETCH(int, rows);
  QFETCH(int, columns);
  QFETCH(QSize, size);
  QFETCH(QPoint, device);
  QFETCH(QVector<double>, xyz);
  SliceView slice("Green", rows, columns);
  QVERIFY(slice.Show(size));
  const int* pixels = slice.View.renderWindow()->GetSize();
  // The table's positions hold only for a window of exactly this many device pixels, so a window
  // that came out at another size fails here and not as a seemingly wrong conversion.
  QCOMPARE(QSize(pixels[0], pixels[1]), size);
  vtkKivoAbstractSliceViewDisplayableManager* manager = slice.Crosshair();
  QVERIFY(manager);

  Vector3 converted;
  manager->ConvertDeviceToXYZ(device.x(), device.y(), converted.data());
  QVERIFY2(SameVector(converted, { xyz[0], xyz[1], xyz[2] }), qPrintable(Describe(converted)));

  // XYZ to RAS is the slice node's XY-to-RAS matrix, and RAS comes back to the same XYZ.
  Vector3 ras, back;
  manager->ConvertXYZToRAS(converted.data(), ras.data());
  // The fourth component of 1 makes the matrix's translation count.
  const double point[4] = { xyz[0], xyz[1], xyz[2], 1.0 };
  double expected[4];
  slice.SliceNode->GetXYToRAS()->MultiplyPoint(point, expected);
  QVERIFY(SameVector(ras, { expected[0], expected[1], expected[2] }));
  manager->ConvertRASToXYZ(ras.data(), back.data());
  QVERIFY2(SameVector(back, converted, 1e-9), qPrintable(Describe(back)));

  // Any RAS point makes the round trip.
  Vector3 anywhere = { -31.25, 17.5, 42.0 }, xyzOfAnywhere, rasAgain;
  // The point need not lie on a plane the view shows: its Z may be a fraction or outside the range
  // of panes, and the way back must still give the same RAS.
  manager->ConvertRASToXYZ(anywhere.data(), xyzOfAnywhere.data());
  manager->ConvertXYZToRAS(xyzOfAnywhere.data(), rasAgain.data());
  QVERIFY2(SameVector(rasAgain, anywhere, 1e-9), qPrintable(Describe(rasAgain)));
}

//----------------------------------------------------------------------------
void vtkKivoSliceViewInteractionTest::conversionsAgreeWithTheSliceImage_data()
{
  // The view's name picks the orientation, so the sagittal rows catch conversions that work only
  // while the slice axes match those of the axial view.
  QTest::addColumn<QString>("view");
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("columns");
  QTest::newRow("axial 1 x 1") << "Red" << 1 << 1;
  QTest::newRow("axial 2 x 3 light box") << "Red" << 2 << 3;
  QTest::newRow("sagittal 2 x 3 light box") << "Yellow" << 2 << 3;
}

void vtkKivoSliceViewInteractionTest::conversionsAgreeWithTheSliceImage()
{
  QFETCH(QString, view);
  QFETCH(int, rows);
  QFETCH(int, columns);
  const int paneWidth = 120, paneHeight = 100;
  SliceView slice(view.toUtf8().constData(), rows, columns);
  vtkKivoScalarVolumeNode* volume = AddVolume(slice.Scene);
  slice.ShowBackground(volume);
  // The window is a whole multiple of the pane size, 360 x 200 for 2 x 3, so no pane start is
  // rounded and the pane arithmetic further down is exact.
  QVERIFY(slice.Show(QSize(columns * paneWidth, rows * paneHeight)));
  // Pixels half a millimetre apart at half millimetres, so that voxel centres fall on pixels.
  slice.CentreAt({ 4.0, 10.0, 6.0 });
  // Taken after the last change to the slice node, so the picture and the conversions below go by
  // the same matrices.
  const QImage window = slice.Grab();
  vtkKivoAbstractSliceViewDisplayableManager* manager = slice.Crosshair();
  vtkNew<vtkMatrix4x4> rasToIJK;
  volume->GetRASToIJKMatrix(rasToIJK);
  const int* dimensions = volume->GetImageData()->GetDimensions();

  // Every pixel shows the voxel at the RAS position the conversions give for it.
  int judged = 0, outside = 0, wrong = 0;
  QString firstWrong;
  for (int y = 0; y < window.height(); ++y)
  {
    for (int x = 0; x < window.width(); ++x)
    {
      // The same (x, y) is used for the conversion and for reading the pixel, so both count from
      // the same corner.
      const Vector3 ras = slice.DeviceToRAS(x, y);
      const double point[4] = { ras[0], ras[1], ras[2], 1.0 };
      double ijk[4];
      rasToIJK->MultiplyPoint(point, ijk);
      bool isOutside = false, onEdge = false;
      for (int axis = 0; axis < 3; ++axis)
      {
        // Voxel n covers the indices n - 0.5 to n + 0.5, so the volume ends at -0.5 and at the
        // dimension - 0.5. With a margin of 0.1, a pixel counts as outside along 12 voxels below
        // -0.6 or above 11.6.
        isOutside = isOutside || ijk[axis] < -0.6 || ijk[axis] > dimensions[axis] - 0.4;
        // Within 0.1 of the border between two voxels rounding may pick either one. An index of
        // 3.45 is left out, as 0.45 is only 0.05 from a half, while 3.3 is judged as voxel 3. The
        // last two terms leave out the rim of the volume.
        onEdge = onEdge || std::fabs(ijk[axis] - std::floor(ijk[axis]) - 0.5) < 0.1 ||
                 ijk[axis] < -0.4 || ijk[axis] > dimensions[axis] - 0.6;
      }
      QColor expected;
      // This has to be asked before onEdge: an index beyond -0.6 or the dimension - 0.4 meets the
      // rim conditions of onEdge as well, so in the other order no black pixel would ever be
      // checked.
      if (isOutside)
      {
        expected = Qt::black;
        ++outside;
      }
      else if (onEdge)
      {
        continue;
      }
      else
      {
        // Rounding gives the voxel whose cell holds the position, so the slice is expected to show
        // plain voxel values, not blends of neighbours.
        expected = Grey(VoxelValue(std::lround(ijk[0]), std::lround(ijk[1]), std::lround(ijk[2])));
        ++judged;
      }
      const QColor shown = ctkWindowPixel(window, x, y);
      // The count goes up only when the colours differ, as && skips its right side otherwise, and
      // only the first mismatch finds it at 0 and gets described.
      if (!ctkSameColor(shown, expected, 1) && wrong++ == 0)
      {
        firstWrong = QString("pixel (%1, %2) at RAS %3 shows %4 instead of %5")
                       .arg(x)
                       .arg(y)
                       .arg(Describe(ras))
                       .arg(shown.name(), expected.name());
      }
    }
  }
  QVERIFY2(wrong == 0,
           qPrintable(QString("%1 wrong pixels, first: %2").arg(wrong).arg(firstWrong)));
  // Guards against passing on nothing: if the volume were out of view or nearly all pixels were
  // left out as edges, no mismatch could be found.
  QVERIFY2(judged > 800, qPrintable(QString("only %1 pixels judged").arg(judged)));
  QVERIFY(outside > 100);

  // The pixel showing a voxel centre is at that centre exactly.
  int centres = 0;
  // Takes every slice but each third voxel along i and j: 4 x 4 x 6 = 96 candidates, of which
  // those on a shown plane and inside their pane are checked.
  for (int k = 0; k < dimensions[2]; ++k)
  {
    for (int j = 0; j < dimensions[1]; j += 3)
    {
      for (int i = 0; i < dimensions[0]; i += 3)
      {
        const Vector3 centre = vtkKivoTestingSliceScene::VoxelInWorld(volume, i, j, k);
        Vector3 xyz;
        manager->ConvertRASToXYZ(const_cast<double*>(centre.data()), xyz.data());
        const int pane = static_cast<int>(std::lround(xyz[2]));
        // Z is the pane index only for a point on that pane's plane; a fraction means that the
        // voxel's slice lies between two panes.
        if (std::fabs(xyz[2] - pane) > 1e-9 || pane < 0 || pane >= rows * columns)
        {
          continue; // not on a plane the view shows
        }
        // CentreAt put voxel centres on whole pixels; if this fails, the exact comparison below
        // would mean nothing.
        QVERIFY(std::fabs(xyz[0] - std::lround(xyz[0])) < 1e-9);
        const int x = (pane % columns) * paneWidth + static_cast<int>(std::lround(xyz[0]));
        // Panes count from the top, pixels from the bottom. With 2 x 3 panes, pane 4 starts at x =
        // 120 and y = (2 - 1 - 1) x 100 = 0, and pane 1 at x = 120 and y = 100.
        const int y =
          (rows - 1 - pane / columns) * paneHeight + static_cast<int>(std::lround(xyz[1]));
        // A centre beyond its own pane would land in a neighbouring pane or off the window, where
        // another plane or nothing is shown.
        if (xyz[0] < 0 || xyz[0] >= paneWidth || xyz[1] < 0 || xyz[1] >= paneHeight)
        {
          continue;
        }
        QVERIFY2(SameVector(slice.DeviceToRAS(x, y), centre),
                 qPrintable(Describe(slice.DeviceToRAS(x, y)) + " instead of " + Describe(centre)));
        const QColor shown = ctkWindowPixel(window, x, y);
        QVERIFY2(ctkSameColor(shown, Grey(VoxelValue(i, j, k)), 1),
                 qPrintable(
                   QString("voxel (%1, %2, %3) shows %4").arg(i).arg(j).arg(k).arg(shown.name())));
        ++centres;
      }
    }
  }
  QVERIFY2(centres >= 16, qPrintable(QString("only %1 voxel centres seen").arg(centres)));
}

//----------------------------------------------------------------------------
void vtkKivoSliceViewInteractionTest::wheelAndKeysMoveOneStep_data()
{
  // The steps are signed: +1 goes to the next higher k of the test volume, -1 to the next lower.
  QTest::addColumn<int>("action");
  QTest::addColumn<int>("steps");
  QTest::newRow("wheel forward") << int(WheelForward) << 1;
  QTest::newRow("wheel backward") << int(WheelBackward) << -1;
  QTest::newRow("Up") << int(KeyUp) << 1;
  QTest::newRow("Down") << int(KeyDown) << -1;
  QTest::newRow("Page Up") << int(KeyPageUp) << 1;
  QTest::newRow("Page Down") << int(KeyPageDown) << -1;
}

void vtkKivoSliceViewInteractionTest::wheelAndKeysMoveOneStep()
{
  QFETCH(int, action);
  QFETCH(int, steps);
  SliceView slice("Red");
  vtkKivoScalarVolumeNode* volume = slice.ShowVolumeThrough(4, 3, 2);
  QVERIFY(volume);
  const double offset = slice.Logic->GetSliceOffset();
  // Stays valid after the step, since a change of offset moves the slice through the volume and
  // leaves the in-plane position alone.
  const QPoint pixel = slice.PixelOf(volume, 4, 3, 2);
  QVERIFY(ctkSameColor(ctkWindowPixel(slice.Grab("before"), pixel.x(), pixel.y()),
                       Grey(VoxelValue(4, 3, 2)), 1));

  // Created only now, so that the changes made while setting up the view are not counted.
  OffsetBrackets brackets(slice.Logic, slice.SliceNode);
  Perform(slice, action);
  // A step is one voxel, 2 mm. From voxel (4, 3, 2) with value 84, the pixel goes on to 104 one
  // step up or to 64 one step down.
  QCOMPARE(slice.Logic->GetSliceOffset(), offset + 2.0 * steps);
  // Each change the input makes to the slice node has to fall between the start and end of an
  // offset interaction, and none may be left open afterwards.
  QVERIFY(brackets.Inside > 0);
  QCOMPARE(brackets.Outside, 0);
  QVERIFY(!slice.Logic->IsSliceOffsetInteracting());
  // The same pixel now shows the next slice's voxel.
  const QColor shown = ctkWindowPixel(slice.Grab(), pixel.x(), pixel.y());
  QVERIFY2(ctkSameColor(shown, Grey(VoxelValue(4, 3, 2 + steps)), 1), qPrintable(shown.name()));
}

void vtkKivoSliceViewInteractionTest::sliceStaysWithinTheVolumes()
{
  SliceView slice("Red");
  // The last slice: no further forward, but back.
  QVERIFY(slice.ShowVolumeThrough(0, 0, 5));
  // k = 5 is the last of the six slices, so another step forward would leave the volume.
  const double last = slice.Logic->GetSliceOffset();
  slice.User.Wheel(true, 100, 75);
  QCOMPARE(slice.Logic->GetSliceOffset(), last);
  slice.User.Key(Qt::Key_Down);
  QCOMPARE(slice.Logic->GetSliceOffset(), last - 2.0);
  // From far outside, steps towards the volume are taken, steps away are not.
  slice.Logic->SetSliceOffset(last + 20.0);
  slice.User.Key(Qt::Key_Up);
  QCOMPARE(slice.Logic->GetSliceOffset(), last + 20.0);
  slice.User.Key(Qt::Key_Down);
  QCOMPARE(slice.Logic->GetSliceOffset(), last + 18.0);
}

//----------------------------------------------------------------------------
void vtkKivoSliceViewInteractionTest::leftDragAdjustsWindowLevel_data()
{
  // The mode is the interaction node's number: 1, 2 and 5 stand for the modes the row names give.
  // A null subMode means that the attribute is not set at all.
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("subMode");
  QTest::addColumn<bool>("labelMap");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("adjusted");
  QTest::newRow("view transform mode") << 2 << QString() << false << int(Qt::NoModifier) << true;
  QTest::newRow("window level mode") << 5 << "Adjust" << false << int(Qt::NoModifier) << true;
  QTest::newRow("window level region mode with Ctrl adjusts")
    << 5 << "Region" << false << int(Qt::ControlModifier) << true;
  QTest::newRow("place mode leaves it") << 1 << QString() << false << int(Qt::NoModifier) << false;
  QTest::newRow("a label map is left alone")
    << 2 << QString() << true << int(Qt::NoModifier) << false;
}

void vtkKivoSliceViewInteractionTest::leftDragAdjustsWindowLevel()
{
  QFETCH(int, mode);
  QFETCH(QString, subMode);
  QFETCH(bool, labelMap);
  QFETCH(int, modifiers);
  QFETCH(bool, adjusted);
  SliceView slice("Red");
  vtkKivoScalarVolumeNode* volume = slice.ShowVolumeThrough(5, 4, 2, labelMap);
  QVERIFY(volume);
  vtkKivoInteractionNode* interaction = slice.ApplicationLogic->GetInteractionNode();
  interaction->SetCurrentInteractionMode(mode);
  // Rows without a subMode keep whatever the interaction node starts with.
  if (!subMode.isEmpty())
  {
    interaction->SetAttribute("AdjustWindowLevelMode", subMode.toUtf8().constData());
  }
  vtkKivoScalarVolumeDisplayNode* display = vtkKivoTestingDisplay(volume);
  const double window = display->GetWindow(), level = display->GetLevel();
  const QPoint pixel = slice.PixelOf(volume, 5, 4, 2);
  // Taken before the drag as the reference for both outcomes: identical when nothing may change,
  // clearly different at the voxel's pixel otherwise.
  const QImage before = slice.Grab("before");

  // 40 pixels right widens the window, 20 down lowers the level, each by the scalar range
  // (0 to 230) over 500 pixels.
  slice.User.Drag(Qt::LeftButton, 100, 75, 140, 55, static_cast<Qt::KeyboardModifiers>(modifiers));
  const QImage after = slice.Grab();
  if (!adjusted)
  {
    // Where the drag must not adjust anything, the whole picture has to be the same too, which
    // rules out a pan or zoom in its place.
    QCOMPARE(display->GetWindow(), window);
    QCOMPARE(display->GetLevel(), level);
    QCOMPARE(after, before);
    return;
  }
  const double gain = 230.0 / 500.0;
  // The gain is 0.46 per pixel: 40 pixels add 18.4 to the window, 256 to 274.4, and 20 pixels take
  // 9.2 from the level, 128 to 118.8.
  QCOMPARE(display->GetWindow(), window + 40 * gain);
  QCOMPARE(display->GetLevel(), level - 20 * gain);
  QCOMPARE(display->GetAutoWindowLevel(), 0);
  const double value = VoxelValue(5, 4, 2);
  const double newWindow = display->GetWindow(), newLevel = display->GetLevel();
  // The grey is the value's place in the new window. Voxel (5, 4, 2) holds 98 and the window now
  // starts at 118.8 - 137.2 = -18.4, so it shows 116.4 / 274.4 x 255, about 108, where it was
  // about 98 before.
  const double expected = (value - (newLevel - newWindow / 2.0)) / newWindow * 255.0;
  const QColor shown = ctkWindowPixel(after, pixel.x(), pixel.y());
  QVERIFY2(ctkSameColor(shown, Grey(expected), 2),
           qPrintable(QString("%1 instead of about %2").arg(shown.name()).arg(expected)));
  // The shift of about 10 greys is well over the tolerance, so a view that had not been redrawn
  // would fail here.
  QVERIFY(!ctkSameColor(shown, ctkWindowPixel(before, pixel.x(), pixel.y()), 2));
}

//----------------------------------------------------------------------------
void vtkKivoSliceViewInteractionTest::panFollowsThePointer_data()
{
  QTest::addColumn<int>("button");
  QTest::addColumn<int>("modifiers");
  QTest::newRow("middle drag") << int(Qt::MiddleButton) << int(Qt::NoModifier);
  QTest::newRow("left drag with Shift") << int(Qt::LeftButton) << int(Qt::ShiftModifier);
}

void vtkKivoSliceViewInteractionTest::panFollowsThePointer()
{
  QFETCH(int, button);
  QFETCH(int, modifiers);
  SliceView slice("Red");
  vtkKivoScalarVolumeNode* volume = slice.ShowVolumeThrough(5, 4, 2);
  QVERIFY(volume);
  const double offset = slice.Logic->GetSliceOffset();
  const QImage before = slice.Grab("before");
  // The anatomical point under the pointer at the press; a pan has to bring this same point under
  // the pointer at the release.
  const Vector3 grabbed = slice.DeviceToRAS(60, 50);
  // Kept because a left drag without Shift adjusts window/level; with Shift it may only pan.
  const double window = vtkKivoTestingDisplay(volume)->GetWindow();

  slice.User.Drag(static_cast<Qt::MouseButton>(button), 60, 50, 110, 90,
                  static_cast<Qt::KeyboardModifiers>(modifiers));
  QVERIFY2(SameVector(slice.DeviceToRAS(110, 90), grabbed, 1e-6),
           qPrintable(Describe(slice.DeviceToRAS(110, 90))));
  QCOMPARE(slice.Logic->GetSliceOffset(), offset);
  QCOMPARE(vtkKivoTestingDisplay(volume)->GetWindow(), window);
  // The picture moved by the drag, pixel for pixel.
  const QImage after = slice.Grab();
  // The drag is 50 pixels right and 40 up, and the three samples still lie inside the 200 x 150
  // view after that: (80, 10), for one, moves to (130, 50).
  for (const QPoint& from : { QPoint(20, 20), QPoint(60, 50), QPoint(80, 10) })
  {
    QCOMPARE(ctkWindowPixel(after, from.x() + 50, from.y() + 40),
             ctkWindowPixel(before, from.x(), from.y()));
  }
  // No interaction may be left open once the button is up.
  QVERIFY(!slice.Logic->GetSliceNodeInteractionFlags());
}

void vtkKivoSliceViewInteractionTest::rightDragZooms()
{
  SliceView slice("Red");
  QVERIFY(slice.ShowVolumeThrough(5, 4, 2));
  vtkNew<vtkMatrix4x4> sliceToRAS;
  // A copy is needed, since the getter hands out the node's live matrix, which would follow the
  // drag.
  sliceToRAS->DeepCopy(slice.SliceNode->GetSliceToRAS());
  const Vector3 fov = { slice.SliceNode->GetFieldOfView()[0], slice.SliceNode->GetFieldOfView()[1],
                        slice.SliceNode->GetFieldOfView()[2] };
  // Has to exist before the drag so that a request made at the release is recorded.
  vtkKivoTestingContextMenus menus(slice.ApplicationLogic);

  // Up by 30 of 150 pixels: in by 2^(2 x 30 / 150).
  slice.User.Drag(Qt::RightButton, 100, 60, 100, 90);
  // Zooming in shrinks the field of view: 2^-0.4 is about 0.758, applied to width and height
  // alike, while the extent across the slice stays.
  const double scale = std::pow(2.0, -2.0 * 30 / 150);
  const double* zoomed = slice.SliceNode->GetFieldOfView();
  QVERIFY(SameVector({ zoomed[0], zoomed[1], zoomed[2] },
                     { fov[0] * scale, fov[1] * scale, fov[2] }, 1e-9));
  // Around the view's centre, and no context menu after a drag.
  for (int i = 0; i < 16; ++i)
  {
    QCOMPARE(slice.SliceNode->GetSliceToRAS()->GetElement(i / 4, i % 4),
             sliceToRAS->GetElement(i / 4, i % 4));
  }
  QVERIFY(menus.Requests.empty());
  // The opposite drag multiplies by 2^0.4, which cancels the first factor, so the starting field
  // of view must come back.
  slice.User.Drag(Qt::RightButton, 100, 90, 100, 60);
  zoomed = slice.SliceNode->GetFieldOfView();
  QVERIFY(SameVector({ zoomed[0], zoomed[1], zoomed[2] }, fov, 1e-9));
}

void vtkKivoSliceViewInteractionTest::rKeyFitsTheVolumes()
{
  SliceView slice("Red");
  QVERIFY(slice.ShowVolumeThrough(5, 4, 2));
  // Fits once more because ShowVolumeThrough moved the slice after its own fit; what is recorded
  // next is then purely the result of a fit.
  slice.Logic->FitSliceToAll();
  vtkNew<vtkMatrix4x4> fitted;
  fitted->DeepCopy(slice.SliceNode->GetXYToRAS());
  slice.User.Drag(Qt::MiddleButton, 60, 50, 110, 90);
  slice.User.Drag(Qt::RightButton, 100, 60, 100, 90);
  // Makes sure that the pan and zoom changed the matrix, as otherwise the R key would have nothing
  // to restore and the test could not fail.
  QVERIFY(slice.SliceNode->GetXYToRAS()->GetElement(0, 3) != fitted->GetElement(0, 3));

  slice.User.Key(Qt::Key_R);
  for (int i = 0; i < 16; ++i)
  {
    QVERIFY(std::fabs(slice.SliceNode->GetXYToRAS()->GetElement(i / 4, i % 4) -
                      fitted->GetElement(i / 4, i % 4)) < 1e-9);
  }
  QVERIFY(!slice.Logic->GetSliceNodeInteractionFlags());
}

void vtkKivoSliceViewInteractionTest::shiftMoveSetsTheCrosshair()
{
  SliceView slice("Red");
  QVERIFY(slice.Show(QSize(200, 150)));
  vtkNew<vtkKivoCrosshairNode> other, crosshair;
  crosshair->SetSingletonTag("default");
  // The untagged node goes in first, so a manager that simply took the first crosshair node of the
  // scene would be caught by the last check.
  slice.Scene->AddNode(other);
  slice.Scene->AddNode(crosshair);

  // Without Shift the pointer may move over the view and the crosshair stays at its initial
  // origin.
  slice.User.Move(70, 40);
  QVERIFY(SameVector({ crosshair->GetCrosshairRAS()[0], crosshair->GetCrosshairRAS()[1],
                       crosshair->GetCrosshairRAS()[2] },
                     { 0, 0, 0 }));
  slice.User.Move(70, 40, Qt::ShiftModifier);
  const double* position = crosshair->GetCrosshairRAS();
  QVERIFY2(SameVector({ position[0], position[1], position[2] }, slice.DeviceToRAS(70, 40)),
           qPrintable(Describe({ position[0], position[1], position[2] })));
  QVERIFY(SameVector(
    { other->GetCrosshairRAS()[0], other->GetCrosshairRAS()[1], other->GetCrosshairRAS()[2] },
    { 0, 0, 0 }));
}

//----------------------------------------------------------------------------
void vtkKivoSliceViewInteractionTest::rightClickAsksForTheContextMenu_data()
{
  // The distance in pixels between press and release: up to 2 still counts as a click, 3 makes it
  // a drag.
  QTest::addColumn<int>("shift");
  QTest::addColumn<bool>("asked");
  QTest::newRow("in place") << 0 << true;
  QTest::newRow("2 pixels apart") << 2 << true;
  QTest::newRow("3 pixels apart is a drag") << 3 << false;
}

void vtkKivoSliceViewInteractionTest::rightClickAsksForTheContextMenu()
{
  QFETCH(int, shift);
  QFETCH(bool, asked);
  SliceView slice("Red");
  QVERIFY(slice.Show(QSize(200, 150)));
  vtkKivoTestingContextMenus menus(slice.ApplicationLogic);
  slice.User.Press(Qt::RightButton, 80, 60);
  slice.User.Release(Qt::RightButton, 80 + shift, 60);
  // Both sides are brought to one type, as QCOMPARE expects; the same goes for the cast of the
  // slice node below.
  QCOMPARE(menus.Requests.size(), size_t(asked ? 1 : 0));
  if (asked)
  {
    const vtkKivoTestingContextMenus::Request& request = menus.Requests.front();
    QCOMPARE(request.ViewNode, static_cast<vtkKivoAbstractViewNode*>(slice.SliceNode));
    QVERIFY(request.WorldPositionValid);
    // The request carries the position of the release, not that of the press, which matters in the
    // row with 2 pixels between them.
    QVERIFY(SameVector(request.WorldPosition, slice.DeviceToRAS(80 + shift, 60)));
    QCOMPARE(request.DisplayPosition[0], 80 + shift);
  }
}

void vtkKivoSliceViewInteractionTest::managersComeFirst()
{
  SliceView slice("Red");
  QVERIFY(slice.ShowVolumeThrough(5, 4, 2));
  vtkNew<vtkKivoTestingDisplayableManager> far, near, equal;
  // Both managers want the same events and the far one is added first, so if the near one gets
  // them, it is by distance and not by order.
  for (vtkKivoTestingDisplayableManager* manager : { far.GetPointer(), near.GetPointer() })
  {
    manager->WantedEvents = { vtkCommand::MouseWheelForwardEvent, vtkCommand::KeyPressEvent,
                              vtkCommand::RightButtonPressEvent };
    slice.Group->AddDisplayableManager(manager);
  }
  // The distances are set after the managers joined the group, so they have to be asked for at
  // each event.
  far->Distance2 = 4.0;
  near->Distance2 = 1.0;
  const double offset = slice.Logic->GetSliceOffset();

  slice.User.Wheel(true, 100, 75);
  // Qt presses Shift first, then Up.
  slice.User.Key(Qt::Key_Up, Qt::ShiftModifier);
  // Neither the wheel nor the Up key may reach the interactor style once a manager has taken it,
  // so the slice stays.
  QCOMPARE(slice.Logic->GetSliceOffset(), offset);
  QVERIFY(far->ProcessedEvents.empty());
  // At least the wheel and the Up key; the press of Shift may add one more, so the checks look at
  // the first and last entry only.
  QVERIFY(near->ProcessedEvents.size() >= 2);
  QCOMPARE(near->ProcessedEvents.front(),
           static_cast<unsigned long>(vtkCommand::MouseWheelForwardEvent));
  QCOMPARE(near->ProcessedEvents.back(), static_cast<unsigned long>(vtkCommand::KeyPressEvent));
  QCOMPARE(near->ProcessedModifiers.back(), int(vtkEvent::ShiftModifier));
  QCOMPARE(near->ProcessedKeySyms.back(), std::string("Up"));

  // A right press a manager took opens no context menu.
  vtkKivoTestingContextMenus menus(slice.ApplicationLogic);
  slice.User.Click(Qt::RightButton, 50, 50);
  QVERIFY(menus.Requests.empty());
  QCOMPARE(near->ProcessedEvents.back(),
           static_cast<unsigned long>(vtkCommand::RightButtonPressEvent));
  // The count so far, so that the final check can tell that the near manager got exactly one more
  // event.
  const size_t processed = near->ProcessedEvents.size();

  // On equal distances the manager added first wins.
  equal->WantedEvents = { vtkCommand::MouseWheelForwardEvent };
  equal->Distance2 = 1.0;
  // Added last and as close as the near manager, wanting only the wheel, so nothing but the order
  // of adding can decide.
  slice.Group->AddDisplayableManager(equal);
  slice.User.Wheel(true, 100, 75);
  QVERIFY(equal->ProcessedEvents.empty());
  QCOMPARE(near->ProcessedEvents.size(), processed + 1);
}

int main(int argc, char* argv[])
{
  // VTK's OpenGL widget needs its surface format as the default before the QApplication is
  // created; set later, it may come too late for the contexts.
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  // Runs once, ahead of the tests that create views and testing managers.
  vtkKivoTestingDisplayableManagers_AutoInit_Construct();
  vtkKivoSliceViewInteractionTest test;
  // The result is the number of failed tests, so the process exits with 0 only if all pass.
  return QTest::qExec(&test, argc, argv);
}

#include "vtkKivoSliceViewInteractionTest.moc"
