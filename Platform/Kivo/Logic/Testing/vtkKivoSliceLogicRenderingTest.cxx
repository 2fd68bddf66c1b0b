/*
 * Compares the pixels that a slice view really draws with colours worked out from the volumes'
 * values. A SliceView joins a scene, a slice node and its logic to a window; a test fills the
 * scene, calls Show, fits and places the slice, then reads the window back with Grab. Pixels are
 * tied to voxels through the slice node's XY to RAS matrix, in one direction to find the pixel of
 * a voxel and in the other to find the index a pixel shows. Show has to come before fitting,
 * because it gives the slice node its size in pixels.
 */
#include "vtkKivoSliceLogic.h"

#include "ctkVTKSliceView.h"
#include "ctkVTKViewTestUtilities.h"
#include "vtkKivoColorTableNode.h"
#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoSliceCompositeNode.h"
#include "vtkKivoSliceLogicTesting.h"
#include "vtkLightBoxRendererManager.h"

#include <QSurfaceFormat>

#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkRenderWindow.h>

#include <cmath>

namespace
{
/// A slice view showing the image of a slice logic, one image pixel per device pixel.
struct SliceView : vtkKivoTestingSliceScene
{
  SliceView(const char* layoutName, int rows = 1, int columns = 1)
    : vtkKivoTestingSliceScene(layoutName)
  {
    // The node and the renderer manager are given the same grid: the node decides how many slices
    // are made, the manager into how many panes the window is divided. They have to agree.
    this->SliceNode->SetLayoutGrid(rows, columns);
    this->View.setBackgroundColor(Qt::black);
    this->View.lightBoxRendererManager()->SetRenderWindowLayout(rows, columns);
  }

  /// Shows the view and sizes the slice node to it.
  bool Show(const QSize& size)
  {
    if (!ctkShowAndSettle(this->View, size))
    {
      return false;
    }
    // The size is read back from the render window, as it counts device pixels and can differ from
    // the requested size on a scaled screen. Using the requested size would break the match of one
    // image pixel to one device pixel.
    const int* pixels = this->View.renderWindow()->GetSize();
    this->Logic->ResizeSliceNode(pixels[0], pixels[1]);
    this->View.setImageDataConnection(this->Logic->GetImageDataConnection());
    return true;
  }

  // Also writes the picture to the working directory for inspection, named after the data row
  // ("axial view Red" gives axial-view-Red.png) or, without one, after the test function. A test
  // without rows that grabs several times keeps the last picture.
  QImage Grab()
  {
    QImage image = ctkReadBack(this->View);
    const char* tag = QTest::currentDataTag();
    image.save(QString("%1.png").arg(tag && *tag ? QString(tag).replace(' ', '-')
                                                 : QString(QTest::currentTestFunction())));
    return image;
  }

  /// The pixel (in pane 0) showing a world position.
  QPoint PixelOf(const std::array<double, 3>& world)
  {
    // Inverts the matrix from pixels to world. The third coordinate of the result is dropped, so a
    // position off the slice gives the pixel of its projection and no error; move the slice
    // through the position first.
    vtkNew<vtkMatrix4x4> rasToXY;
    vtkMatrix4x4::Invert(this->SliceNode->GetXYToRAS(), rasToXY);
    double point[4] = { world[0], world[1], world[2], 1.0 }, xy[4];
    rasToXY->MultiplyPoint(point, xy);
    return QPoint(static_cast<int>(std::lround(xy[0])), static_cast<int>(std::lround(xy[1])));
  }

  QColor ColorAt(const QImage& image, const std::array<double, 3>& world)
  {
    const QPoint pixel = this->PixelOf(world);
    return ctkWindowPixel(image, pixel.x(), pixel.y());
  }

  // As a member it is destroyed before the base class, so the view goes while the scene and the
  // logic it draws from still exist.
  ctkVTKSliceView View;
};

/// The index position that window pixel (x, y) of pane 0 shows, through the volume's
/// transforms.
std::array<double, 3> IndexAtPixel(vtkKivoSliceNode* sliceNode, vtkKivoVolumeNode* volume, int x,
                                   int y)
{
  // Goes from pixel to world, from world to the volume's own space and from there to the index.
  // The result is not rounded: whole numbers are voxel centres, and halves are the borders between
  // voxels.
  double xy[4] = { static_cast<double>(x), static_cast<double>(y), 0.0, 1.0 }, world[4];
  sliceNode->GetXYToRAS()->MultiplyPoint(xy, world);
  double local[4] = { 0.0, 0.0, 0.0, 1.0 };
  // The parent transform has to be undone first, because the RAS to IJK matrix below knows the
  // volume's own origin, spacing and directions but not the transforms above it.
  volume->TransformPointFromWorld(world, local);
  vtkNew<vtkMatrix4x4> rasToIJK;
  volume->GetRASToIJKMatrix(rasToIJK);
  double ijk[4];
  rasToIJK->MultiplyPoint(local, ijk);
  return { ijk[0], ijk[1], ijk[2] };
}

// Tally of one comparison. The counts of judged pixels matter as much as Wrong: a view that showed
// too little of the volume would otherwise pass with no wrong pixels.
struct PixelCheck
{
  int Inside = 0;
  int Outside = 0;
  // Judged pixels where interpolation makes a clear difference from the nearest voxel.
  int BetweenCentres = 0;
  int Wrong = 0;
  QString FirstWrong;
};

/// Compares every pixel of the window with the value the volume holds there: at the nearest
/// voxel centre, or, interpolated, the value itself (a linear function of the index, which
/// linear interpolation reproduces). Pixels outside the volume must be black; pixels too close
/// to a voxel boundary (nearest) or to the volume's edge are not judged.
PixelCheck CheckVolumePixels(const QImage& window, vtkKivoSliceNode* sliceNode,
                             vtkKivoVolumeNode* volume, bool linear)
{
  const int* dimensions = volume->GetImageData()->GetDimensions();
  // In voxels. Within this distance of a border, rounding may pick either side.
  const double margin = 0.1;
  PixelCheck check;
  for (int y = 0; y < window.height(); ++y)
  {
    for (int x = 0; x < window.width(); ++x)
    {
      const std::array<double, 3> ijk = IndexAtPixel(sliceNode, volume, x, y);
      bool outside = false, unsure = false;
      for (int axis = 0; axis < 3; ++axis)
      {
        const double last = dimensions[axis] - 1;
        // A voxel reaches half a step around its centre, so ten voxels span -0.5 to 9.5, and with
        // the margin a pixel is outside below -0.6 or above 9.6. One axis is enough to put it
        // outside.
        outside = outside || ijk[axis] < -0.5 - margin || ijk[axis] > last + 0.5 + margin;
        if (linear)
        {
          // Interpolation needs a centre on both sides, so with ten voxels the range 0.1 to 8.9 is
          // judged and the outer half voxels are skipped.
          unsure = unsure || ijk[axis] < margin || ijk[axis] > last - margin;
        }
        else
        {
          // The fraction tells how near the border is: index 2.45 is skipped, 2.3 is judged as
          // voxel 2. Taking floor keeps this right below zero, where -0.3 has the fraction 0.7 and
          // belongs to voxel 0.
          const double fraction = ijk[axis] - std::floor(ijk[axis]);
          unsure = unsure || ijk[axis] < -0.5 + margin || ijk[axis] > last + 0.5 - margin ||
                   std::fabs(fraction - 0.5) < margin;
        }
      }
      const QColor shown = ctkWindowPixel(window, x, y);
      QColor expected;
      // This case must come before the unsure one, since a pixel beyond the edge also meets the
      // unsure conditions and would never be checked for black.
      if (outside)
      {
        expected = Qt::black;
        ++check.Outside;
      }
      else if (unsure)
      {
        continue;
      }
      else
      {
        // Voxel (3, 2, 1) holds 100 + 20 + 3 = 123, which is also the grey level expected on the
        // screen.
        const double atCentre =
          vtkKivoTestingIndexValue(std::lround(ijk[0]), std::lround(ijk[1]), std::lround(ijk[2]));
        const double value = linear ? vtkKivoTestingIndexValue(ijk[0], ijk[1], ijk[2]) : atCentre;
        const int grey = static_cast<int>(std::lround(value));
        expected = QColor(grey, grey, grey);
        ++check.Inside;
        // A difference of 20 has to come mainly from k: i and j add at most 5.5 between centres,
        // while a quarter of a step in k adds 25.
        check.BetweenCentres += std::fabs(value - atCentre) >= 20.0 ? 1 : 0;
      }
      // The count goes up for a wrong pixel alone, because && skips its right side when the
      // colours match. The comparison with 0 keeps the text of the first wrong pixel.
      if (!ctkSameColor(shown, expected, 1) && check.Wrong++ == 0)
      {
        check.FirstWrong = QString("pixel (%1, %2) at index (%3, %4, %5) shows %6 instead of %7")
                             .arg(x)
                             .arg(y)
                             .arg(ijk[0])
                             .arg(ijk[1])
                             .arg(ijk[2])
                             .arg(shown.name(), expected.name());
      }
    }
  }
  return check;
}

/// The test volume: 10 x 5 x 3 voxels holding 100 k + 10 j + i.
vtkKivoScalarVolumeNode* AddIndexVolume(vtkKivoScene* scene)
{
  // The largest value is 200 + 40 + 9 = 249, so the values fit the grey scale from 0 to 255. Three
  // different sizes and spacings make swapped axes visible.
  return vtkKivoTestingAddVolume(scene, { 10, 5, 3 }, { 4.0, 5.0, 6.0 },
                                 [](int i, int j, int k)
                                 { return vtkKivoTestingIndexValue(i, j, k); });
}

// The table's own alpha is dropped; layer opacity is applied separately in Mix.
QColor TableColor(vtkKivoColorNode* table, int entry)
{
  double rgba[4];
  table->GetColor(entry, rgba);
  return QColor::fromRgbF(rgba[0], rgba[1], rgba[2]);
}

// Blends channel by channel and rounds: 100 below 200 at opacity 0.6 gives 40 + 120 = 160.
QColor Mix(const QColor& below, const QColor& above, double opacity)
{
  auto channel = [opacity](int a, int b)
  { return static_cast<int>(std::lround(a * (1.0 - opacity) + b * opacity)); };
  return QColor(channel(below.red(), above.red()), channel(below.green(), above.green()),
                channel(below.blue(), above.blue()));
}

QString Describe(const QColor& shown, const QColor& expected)
{
  return QString("%1 instead of %2").arg(shown.name(), expected.name());
}
} // namespace

/// What a slice logic shows in a slice view: the volume's voxels, layers, colours, light box
/// and slab.
class vtkKivoSliceLogicRenderingTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void volumeShowsItsValues_data();
  void volumeShowsItsValues();
  void labelMapShowsItsColours();
  void layersAreComposited_data();
  void layersAreComposited();
  void windowSpansTheWholeColourTable();
  void lightBoxShowsConsecutiveSlices();
  void slabCombinesSlices_data();
  void slabCombinesSlices();
};

void vtkKivoSliceLogicRenderingTest::volumeShowsItsValues_data()
{
  QTest::addColumn<QString>("view");
  // Degrees about the S axis. The transformed column adds a parent transform, and linear selects
  // interpolation in place of the nearest voxel.
  QTest::addColumn<double>("rotation");
  QTest::addColumn<bool>("transformed");
  QTest::addColumn<bool>("linear");
  QTest::newRow("axial view Red") << "Red" << 0.0 << false << false;
  QTest::newRow("sagittal view Yellow") << "Yellow" << 0.0 << false << false;
  QTest::newRow("coronal view Green") << "Green" << 0.0 << false << false;
  QTest::newRow("oblique directions in Red") << "Red" << 30.0 << false << false;
  QTest::newRow("oblique directions in Yellow") << "Yellow" << 30.0 << false << false;
  QTest::newRow("linear parent transform in Green") << "Green" << 0.0 << true << false;
  QTest::newRow("linear parent transform in Red") << "Red" << 0.0 << true << false;
  QTest::newRow("linear interpolation in Yellow") << "Yellow" << 0.0 << false << true;
  QTest::newRow("linear interpolation of oblique directions in Green")
    << "Green" << 25.0 << false << true;
}

void vtkKivoSliceLogicRenderingTest::volumeShowsItsValues()
{
  QFETCH(QString, view);
  QFETCH(double, rotation);
  QFETCH(bool, transformed);
  QFETCH(bool, linear);
  SliceView slice(view.toUtf8().constData());
  vtkKivoScalarVolumeNode* volume = AddIndexVolume(slice.Scene);
  // An origin away from zero makes a lost or doubled offset show up as wrong pixels.
  volume->SetOrigin(-20.0, 5.0, 3.0);
  if (rotation != 0.0)
  {
    // Turned about the S axis: the I and J axes no longer follow R and A.
    const double angle = vtkMath::RadiansFromDegrees(rotation);
    double directions[3][3] = { { std::cos(angle), -std::sin(angle), 0.0 },
                                { std::sin(angle), std::cos(angle), 0.0 },
                                { 0.0, 0.0, 1.0 } };
    volume->SetIJKToRASDirections(directions);
  }
  if (transformed)
  {
    vtkNew<vtkKivoLinearTransformNode> transform;
    slice.Scene->AddNode(transform);
    vtkNew<vtkMatrix4x4> toParent;
    const double angle = vtkMath::RadiansFromDegrees(20.0);
    // A new vtkMatrix4x4 is the identity, so the elements that differ are enough: a turn of 20
    // degrees about the A axis and a shift of (12, -7, 9). The turn tilts the volume against the
    // axial slices.
    toParent->SetElement(0, 0, std::cos(angle));
    toParent->SetElement(0, 2, std::sin(angle));
    toParent->SetElement(2, 0, -std::sin(angle));
    toParent->SetElement(2, 2, std::cos(angle));
    toParent->SetElement(0, 3, 12.0);
    toParent->SetElement(1, 3, -7.0);
    toParent->SetElement(2, 3, 9.0);
    transform->SetMatrixTransformToParent(toParent);
    // The volume refers to the transform by ID, so the transform had to be added to the scene
    // first.
    QVERIFY(volume->SetAndObserveTransformNodeID(transform->GetID()));
  }
  vtkKivoTestingDisplay(volume)->SetInterpolate(linear ? 1 : 0);
  slice.ShowBackground(volume);
  QVERIFY(slice.Show(QSize(200, 150)));
  slice.Logic->FitSliceToAll();
  // Room around the volume, whose outside must stay black.
  const double* fov = slice.SliceNode->GetFieldOfView();
  // At 1.5 times the fitted size, about a third of the width or height lies beyond the volume. fov
  // points into the node, but the products are computed before the call changes it.
  slice.SliceNode->SetFieldOfView(1.5 * fov[0], 1.5 * fov[1], fov[2]);
  // Comes after the fit, so that the fit cannot move the slice again. Passing through a voxel
  // centre keeps a slice that follows the volume's axes away from borders, where its pixels would
  // be skipped as unsure.
  slice.MoveSliceThrough(slice.VoxelInWorld(volume, 3, 2, 1));

  const PixelCheck check = CheckVolumePixels(slice.Grab(), slice.SliceNode, volume, linear);
  QVERIFY2(
    check.Wrong == 0,
    qPrintable(QString("%1 wrong pixels, first: %2").arg(check.Wrong).arg(check.FirstWrong)));
  // Of the 30000 pixels of a 200 x 150 window, enough must have been judged for a result without
  // errors to mean anything.
  QVERIFY2(check.Inside > 2000, qPrintable(QString("only %1 pixels judged").arg(check.Inside)));
  QVERIFY(check.Outside > 100);
  if (linear)
  {
    // Between voxel centres the shown values are not those of the nearest voxel.
    QVERIFY(check.BetweenCentres > 100);
  }
}

void vtkKivoSliceLogicRenderingTest::labelMapShowsItsColours()
{
  SliceView slice("Red");
  vtkKivoScalarVolumeNode* background = AddIndexVolume(slice.Scene);
  // Labels run from 0 to 3 and change with each step in i or j, so a label drawn one voxel off has
  // the wrong colour.
  vtkKivoScalarVolumeNode* labels = vtkKivoTestingAddVolume(
    slice.Scene, { 10, 5, 3 }, { 4.0, 5.0, 6.0 }, [](int i, int j, int) { return (i + j) % 4; },
    true, "Labels");
  // Label maps are shown without interpolation whatever their display node says.
  vtkKivoTestingDisplay(labels)->SetInterpolate(1);
  vtkKivoColorNode* table = vtkKivoTestingDisplay(labels)->GetColorNode();
  QVERIFY(table);
  // The expected colours are read from this table, so it is first made sure that it is the label
  // table.
  QCOMPARE(QString(table->GetID()), QString("vtkKivoColorTableNodeLabels"));
  vtkKivoSliceCompositeNode* composite = slice.Logic->GetSliceCompositeNode();
  composite->SetBackgroundVolumeID(background->GetID());
  composite->SetLabelVolumeID(labels->GetID());
  composite->SetLabelOpacity(0.6);
  QVERIFY(slice.Show(QSize(200, 150)));
  slice.Logic->FitSliceToAll();
  // Slice k = 1 gives the background greys 100 to 149, none of them black.
  slice.MoveSliceThrough(slice.VoxelInWorld(background, 0, 0, 1));
  const QImage window = slice.Grab();

  int checked = 0;
  for (int j = 0; j < 5; ++j)
  {
    for (int i = 0; i < 10; ++i)
    {
      const int label = (i + j) % 4;
      const int grey = static_cast<int>(vtkKivoTestingIndexValue(i, j, 1));
      const QColor below(grey, grey, grey);
      // Label 0 is see-through and leaves the background alone. Voxel (1, 0) has label 1 over grey
      // 101, so each channel is 0.4 x 101 plus 0.6 times the table's colour.
      const QColor expected = label == 0 ? below : Mix(below, TableColor(table, label), 0.6);
      // The voxel's centre and a point near its edge show the same label.
      for (double shift : { 0.0, 0.4 })
      {
        // A shift of 0.4 stays inside the voxel, whose border is at 0.5; an interpolated label map
        // would mix in the neighbour there. The background changes by no more than 0.4 grey levels
        // over that distance, within the tolerance of 2.
        const QColor shown = slice.ColorAt(window, slice.VoxelInWorld(background, i + shift, j, 1));
        QVERIFY2(ctkSameColor(shown, expected, 2), qPrintable(QString("voxel (%1, %2) label %3: %4")
                                                                .arg(i)
                                                                .arg(j)
                                                                .arg(label)
                                                                .arg(Describe(shown, expected))));
        ++checked;
      }
    }
  }
  // 5 x 10 voxels at two positions each, so the loops did not end early.
  QCOMPARE(checked, 100);
}

void vtkKivoSliceLogicRenderingTest::layersAreComposited_data()
{
  // The modes are 0 for alpha blending, 1 for reversed alpha blending, 2 for adding and 3 for
  // subtracting. Layer values and results are grey levels.
  QTest::addColumn<int>("compositing");
  QTest::addColumn<double>("opacity");
  QTest::addColumn<int>("background");
  QTest::addColumn<int>("foreground");
  QTest::addColumn<int>("expected");
  QTest::newRow("alpha blend at 0.5 shows half of each") << 0 << 0.5 << 100 << 200 << 150;
  QTest::newRow("alpha blend at 0 shows the background") << 0 << 0.0 << 100 << 200 << 100;
  QTest::newRow("alpha blend at 1 shows the foreground") << 0 << 1.0 << 100 << 200 << 200;
  // The roles are exchanged, so the opacity weighs the background: 0.75 x 200 + 0.25 x 100 = 175.
  QTest::newRow("reverse alpha puts the background over the foreground")
    << 1 << 0.25 << 100 << 200 << 175;
  QTest::newRow("add") << 2 << 1.0 << 100 << 60 << 160;
  // 100 + 200 = 300 is cut to 255. The next row has 100 + 0.5 x 60 = 130, and the last subtraction
  // 100 - 200 is cut to 0.
  QTest::newRow("add clamps at 255") << 2 << 1.0 << 100 << 200 << 255;
  QTest::newRow("add weighs the foreground by its opacity") << 2 << 0.5 << 100 << 60 << 130;
  QTest::newRow("subtract") << 3 << 1.0 << 100 << 60 << 40;
  QTest::newRow("subtract clamps at 0") << 3 << 1.0 << 100 << 200 << 0;
  // No background volume (-1): the foreground over black.
  QTest::newRow("alpha blend of a foreground alone") << 0 << 0.5 << -1 << 200 << 100;
  QTest::newRow("add of a foreground alone") << 2 << 1.0 << -1 << 60 << 60;
}

void vtkKivoSliceLogicRenderingTest::layersAreComposited()
{
  QFETCH(int, compositing);
  QFETCH(double, opacity);
  QFETCH(int, background);
  QFETCH(int, foreground);
  QFETCH(int, expected);
  SliceView slice("Red");
  // This volume is created even when the row asks for no background, because its geometry is used
  // below to place the slice and to find the pixel. It is then just not selected as a layer.
  vtkKivoScalarVolumeNode* below = vtkKivoTestingAddUniformVolume(slice.Scene, background, "Below");
  vtkKivoScalarVolumeNode* above = vtkKivoTestingAddUniformVolume(slice.Scene, foreground, "Above");
  vtkKivoSliceCompositeNode* composite = slice.Logic->GetSliceCompositeNode();
  composite->SetBackgroundVolumeID(background >= 0 ? below->GetID() : nullptr);
  composite->SetForegroundVolumeID(above->GetID());
  composite->SetForegroundOpacity(opacity);
  composite->SetCompositing(compositing);
  QVERIFY(slice.Show(QSize(160, 120)));
  slice.Logic->FitSliceToAll();
  slice.MoveSliceThrough(slice.VoxelInWorld(below, 4, 2, 1));
  const QImage window = slice.Grab();
  // Both layers are uniform, so one pixel inside them stands for the whole blend.
  const QColor shown = slice.ColorAt(window, slice.VoxelInWorld(below, 4, 2, 1));
  QVERIFY2(ctkSameColor(shown, QColor(expected, expected, expected), 1),
           qPrintable(Describe(shown, QColor(expected, expected, expected))));
}

void vtkKivoSliceLogicRenderingTest::windowSpansTheWholeColourTable()
{
  SliceView slice("Red");
  vtkKivoScalarVolumeNode* below = vtkKivoTestingAddVolume(
    slice.Scene, { 3, 1, 1 }, { 10.0, 10.0, 10.0 }, [](int, int, int) { return 80; }, false,
    "Below");
  // One value below, one inside and one above the window from 50 to 150 that is set further down.
  const double values[3] = { 20.0, 100.0, 200.0 };
  vtkKivoScalarVolumeNode* coloured = vtkKivoTestingAddVolume(
    slice.Scene, { 3, 1, 1 }, { 10.0, 10.0, 10.0 },
    [&values](int i, int, int) { return values[i]; }, false, "Coloured");
  vtkNew<vtkKivoColorTableNode> table;
  table->SetColor(0, "Red", 1.0, 0.0, 0.0);
  table->SetColor(1, "Green", 0.0, 1.0, 0.0);
  table->SetColor(2, "Blue", 0.0, 0.0, 1.0);
  slice.Scene->AddNode(table);
  vtkKivoScalarVolumeDisplayNode* display = vtkKivoTestingDisplay(coloured);
  display->SetAndObserveColorNodeID(table->GetID());
  // Values 50..150 span the three entries: the level is in the middle one.
  display->SetWindowLevel(100.0, 100.0);
  vtkKivoSliceCompositeNode* composite = slice.Logic->GetSliceCompositeNode();
  composite->SetBackgroundVolumeID(below->GetID());
  composite->SetForegroundVolumeID(coloured->GetID());
  // At full opacity the table's colours appear unmixed, and the background can be seen only where
  // the foreground is transparent.
  composite->SetForegroundOpacity(1.0);
  QVERIFY(slice.Show(QSize(180, 120)));
  slice.Logic->FitSliceToAll();
  slice.MoveSliceThrough(slice.VoxelInWorld(below, 0, 0, 0));

  auto shownAt = [&slice, coloured](const QImage& window, int i)
  { return slice.ColorAt(window, slice.VoxelInWorld(coloured, i, 0, 0)); };
  QImage window = slice.Grab();
  QCOMPARE(shownAt(window, 0), QColor(Qt::red));
  QCOMPARE(shownAt(window, 1), QColor(Qt::green));
  QCOMPARE(shownAt(window, 2), QColor(Qt::blue));

  // Voxels outside the threshold are transparent: the background shows through.
  display->SetThreshold(50.0, 150.0);
  display->ApplyThresholdOn();
  window = slice.Grab();
  QCOMPARE(shownAt(window, 0), QColor(80, 80, 80));
  QCOMPARE(shownAt(window, 1), QColor(Qt::green));
  QCOMPARE(shownAt(window, 2), QColor(80, 80, 80));

  // The same with a table of 256 entries: the level shows the middle entry.
  display->ApplyThresholdOff();
  vtkKivoColorNode* viridis = vtkKivoColorNode::SafeDownCast(
    slice.Scene->GetNodeByID("vtkKivoColorTableNodeFileViridis.txt"));
  QVERIFY(viridis);
  display->SetAndObserveColorNodeID(viridis->GetID());
  window = slice.Grab();
  // (100 - 50) / 100 x 256 = 128. The outer values again take the ends of the table, entries 0 and
  // 255.
  QVERIFY2(ctkSameColor(shownAt(window, 1), TableColor(viridis, 128), 1),
           qPrintable(Describe(shownAt(window, 1), TableColor(viridis, 128))));
  QVERIFY(ctkSameColor(shownAt(window, 0), TableColor(viridis, 0), 1));
  QVERIFY(ctkSameColor(shownAt(window, 2), TableColor(viridis, 255), 1));
}

void vtkKivoSliceLogicRenderingTest::lightBoxShowsConsecutiveSlices()
{
  SliceView slice("Red", 2, 2);
  // The five slices hold 40, 80, 120, 160 and 200, so the grey level of a pane tells which slice
  // it shows.
  vtkKivoScalarVolumeNode* volume = vtkKivoTestingAddVolume(
    slice.Scene, { 6, 6, 5 }, { 2.0, 2.0, 3.0 }, [](int, int, int k) { return 40 * (k + 1); });
  slice.ShowBackground(volume);
  QVERIFY(slice.Show(QSize(240, 200)));
  const int* dimensions = slice.SliceNode->GetDimensions();
  // The dimensions are those of one pane: 240 / 2 by 200 / 2, with one layer for each of the 2 x 2
  // panes.
  QCOMPARE(dimensions[0], 120);
  QCOMPARE(dimensions[1], 100);
  QCOMPARE(dimensions[2], 4);
  // Four panes one slice spacing (3 mm along S) apart.
  QCOMPARE(slice.SliceNode->GetFieldOfView()[2], 12.0);
  slice.Logic->FitSliceToAll();
  // The first pane shows the slice placed here, k = 1, so the fourth shows k = 4, the last one the
  // volume has.
  slice.MoveSliceThrough(slice.VoxelInWorld(volume, 0, 0, 1));
  const QImage window = slice.Grab();
  for (int pane = 0; pane < 4; ++pane)
  {
    // Panes are counted along the rows from the top left, as QImage counts its rows downwards. The
    // sampled points are the pane centres, x = 60 or 180 and y = 50 or 150 in a 240 x 200 window.
    const int row = pane / 2, column = pane % 2;
    const QColor shown =
      window.pixelColor((2 * column + 1) * window.width() / 4, (2 * row + 1) * window.height() / 4);
    // Pane 0 expects 40 x 2 = 80 and pane 3 expects 40 x 5 = 200.
    const int grey = 40 * (pane + 2);
    QVERIFY2(
      ctkSameColor(shown, QColor(grey, grey, grey)),
      qPrintable(QString("pane %1: %2").arg(pane).arg(Describe(shown, QColor(grey, grey, grey)))));
  }
}

void vtkKivoSliceLogicRenderingTest::slabCombinesSlices_data()
{
  QTest::addColumn<bool>("slab");
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("expected");
  // The type stays set while the slab is off, to show that it then has no effect. Type 0 is the
  // minimum, 1 the maximum and 2 the mean.
  QTest::newRow("no slab shows the slice") << false << 1 << 30;
  QTest::newRow("max over three slices") << true << 1 << 200;
  QTest::newRow("min over three slices") << true << 0 << 30;
  QTest::newRow("mean over three slices") << true << 2 << 107;
}

void vtkKivoSliceLogicRenderingTest::slabCombinesSlices()
{
  QFETCH(bool, slab);
  QFETCH(int, type);
  QFETCH(int, expected);
  SliceView slice("Red");
  // The slab around k = 2 takes in 200, 30 and 90: maximum 200, minimum 30, mean 320 / 3 = 106.7,
  // shown as 107. With all five slices the mean would be 76, so a slab of the wrong thickness is
  // noticed.
  const int slices[5] = { 10, 200, 30, 90, 50 };
  vtkKivoScalarVolumeNode* volume = vtkKivoTestingAddVolume(
    slice.Scene, { 4, 4, 5 }, { 2.0, 2.0, 2.0 }, [&slices](int, int, int k) { return slices[k]; });
  slice.ShowBackground(volume);
  QVERIFY(slice.Show(QSize(120, 100)));
  slice.Logic->FitSliceToAll();
  slice.MoveSliceThrough(slice.VoxelInWorld(volume, 0, 0, 2));
  slice.SliceNode->SetSlabReconstructionEnabled(slab);
  slice.SliceNode->SetSlabReconstructionType(type);
  // 6 mm over a slice spacing of 2 mm makes three slices.
  slice.SliceNode->SetSlabReconstructionThickness(6.0);
  const QImage window = slice.Grab();
  // Index 1.5 is the middle of the four voxels in both directions. It lies on a voxel border,
  // which does no harm because the values change with k alone.
  const QColor shown = slice.ColorAt(window, slice.VoxelInWorld(volume, 1.5, 1.5, 2));
  QVERIFY2(ctkSameColor(shown, QColor(expected, expected, expected), 1),
           qPrintable(Describe(shown, QColor(expected, expected, expected))));
}

int main(int argc, char* argv[])
{
  // The default format has to be set before the application object exists, so that the OpenGL
  // contexts created later use what the VTK widget needs.
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  vtkKivoSliceLogicRenderingTest test;
  // qExec returns the number of failed tests, so the process ends with 0 when none failed.
  return QTest::qExec(&test, argc, argv);
}

#include "vtkKivoSliceLogicRenderingTest.moc"
