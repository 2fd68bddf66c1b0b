// Segmentations drawn in the widget kit's slice and 3D views, read back as pixels.

#include "vtkKivoSegmentationsDisplayableManager2D.h"
#include "vtkKivoSegmentationsDisplayableManager3D.h"

#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoTestingViews.h"
#include "vtkOrientedImageData.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"

#include <QTest>

#include <vtkActor.h>
#include <vtkDoubleArray.h>
#include <vtkPointData.h>
#include <vtkRenderer.h>
#include <vtkStringArray.h>

#include <array>
#include <memory>

namespace
{
// The same strings register the managers with the factories and look them up in a view, where the
// result is cast to the class of that name.
const char* const Manager2D = "vtkKivoSegmentationsDisplayableManager2D";
const char* const Manager3D = "vtkKivoSegmentationsDisplayableManager3D";
// What a slice view shows where no segment is drawn: the volume of SliceScene holds 100 in each
// voxel.
const QColor Grey(100, 100, 100);

// Makes both managers known to the view factories. The factories are shared by the whole process,
// so a name is registered only if it is not there yet, and calling this again changes nothing in
// them.
void RegisterManagers()
{
  vtkOrvexSegmentationsModuleKivoDisplayableManager_AutoInit_Construct();
  if (!vtkKivoSliceViewDisplayableManagerFactory::GetInstance()->IsDisplayableManagerRegistered(
        Manager2D))
  {
    vtkKivoSliceViewDisplayableManagerFactory::GetInstance()->RegisterDisplayableManager(Manager2D);
  }
  if (!vtkKivoThreeDViewDisplayableManagerFactory::GetInstance()->IsDisplayableManagerRegistered(
        Manager3D))
  {
    vtkKivoThreeDViewDisplayableManagerFactory::GetInstance()->RegisterDisplayableManager(
      Manager3D);
  }
}

/// A segmentation on a 20^3 grid of `spacing` mm voxels whose first voxel lies at `origin`:
/// "A" (red, label 1) on i 2..7 and "B" (green, label 2) on i 10..15 in one layer, "C" (blue)
/// on i 6..9 in a layer of its own, each on every j and k; B only on slice k = `onlyK` when
/// that is not negative.
vtkKivoSegmentationNode* AddSegmentation(vtkKivoScene* scene, double spacing, double origin,
                                         int onlyK = -1)
{
  // The scene makes the node from its class name in the next statement, so the class is registered
  // first.
  vtkKivoSegmentationNode::RegisterNodeClasses(scene);
  auto* node = vtkKivoSegmentationNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoSegmentationNode", "Organs"));
  // Callers fetch the display node from the returned node and use it at once, so it is made here.
  node->CreateDefaultDisplayNodes();
  // Builds one label image from a function of i and k; j plays no part. The parameter is a plain
  // function pointer, so only lambdas without captures fit.
  auto layer = [&](int value(int i, int k))
  {
    auto image = vtkSmartPointer<vtkOrientedImageData>::New();
    image->SetExtent(0, 19, 0, 19, 0, 19);
    image->SetSpacing(spacing, spacing, spacing);
    // The origin is the centre of voxel 0, so voxel i lies at origin + i * spacing: with 5 and
    // -50, voxel 2 is at -40.
    image->SetOrigin(origin, origin, origin);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    // AllocateScalars leaves the values undefined, so the background zeros are written as well.
    for (int k = 0; k < 20; ++k)
      for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 20; ++i)
        {
          image->SetScalarComponentFromDouble(i, j, k, 0, value(i, k));
        }
    return image;
  };
  // A lambda without captures can still read a static local, which is how onlyK reaches the
  // function below. It is assigned on its own line because a static initialiser would run in the
  // first call only. Images already built do not depend on it.
  static int bSlice;
  bSlice = onlyK;
  auto shared = layer(
    [](int i, int k)
    { return i >= 2 && i <= 7 ? 1 : (i >= 10 && i <= 15 && (bSlice < 0 || k == bSlice) ? 2 : 0); });
  // C shares i 6 and 7 with A. A voxel holds one value in a layer, so overlapping segments need
  // separate layers.
  auto own = layer([](int i, int) { return i >= 6 && i <= 9 ? 1 : 0; });
  const struct
  {
    const char* Id;
    int Label;
    // Borrowed pointer; shared and own keep the images alive while the table is in use.
    vtkOrientedImageData* Layer;
    double Color[3];
  } segments[] = { { "A", 1, shared, { 1, 0, 0 } },
                   { "B", 2, shared, { 0, 1, 0 } },
                   { "C", 1, own, { 0, 0, 1 } } };
  for (const auto& entry : segments)
  {
    vtkNew<vtkSegment> segment;
    segment->SetName(entry.Id);
    segment->SetColor(const_cast<double*>(entry.Color));
    // Has to equal the value written into the segment's layer. A and C can both use 1 because they
    // are in different images.
    segment->SetLabelValue(entry.Label);
    segment->AddRepresentation("Binary labelmap", entry.Layer);
    node->GetSegmentation()->AddSegment(segment, entry.Id);
  }
  return node;
}

/// A Red slice view (rows x columns light box) over a grey volume of 20^3 1 mm voxels at the
/// origin, with the segmentation on the same grid.
struct SliceScene : vtkKivoTestingSliceView
{
  // Passing onlyK restricts B to one slice; the default of -1 leaves it on all of them.
  SliceScene(int rows = 1, int columns = 1, int onlyK = -1)
    : vtkKivoTestingSliceView("Red", rows, columns)
  {
    this->Volume = vtkKivoTestingAddVolume(this->Scene, { 20, 20, 20 }, { 1.0, 1.0, 1.0 },
                                           [](int, int, int) { return 100.0; });
    this->ShowBackground(this->Volume);
    // With spacing 1 and origin 0 a world coordinate equals a voxel index, so At(image, 4.0, 10.0,
    // 10.0) reads voxel (4, 10, 10), which belongs to A.
    this->Node = AddSegmentation(this->Scene, 1.0, 0.0, onlyK);
    this->Display = vtkKivoSegmentationDisplayNode::SafeDownCast(this->Node->GetDisplayNode());
    // C is checked on its own.
    this->Display->SetSegmentVisibility("C", false);
  }

  // Shows the view, fits the slice to it and moves the slice to sliceZ. The fit comes after Show,
  // when the view has its size, and the move comes last so that sliceZ is the position that stays.
  // On false nothing was fitted or moved.
  bool ShowAt(const QSize& size, double sliceZ)
  {
    if (!this->Show(size))
    {
      return false;
    }
    this->Logic->FitSliceToAll();
    this->MoveSliceThrough({ 0.0, 0.0, sliceZ });
    return true;
  }

  // Null when the view has no manager of that name. The first test checks this before it reads
  // pixels.
  vtkKivoSegmentationsDisplayableManager2D* Segmentations()
  {
    return vtkKivoSegmentationsDisplayableManager2D::SafeDownCast(this->Manager(Manager2D));
  }

  /// The window pixel showing a world position in a pane.
  QColor At(const QImage& image, double r, double a, double s)
  {
    double ras[3] = { r, a, s };
    double xyz[3];
    // The result holds x and y inside a pane and the number of the pane in z.
    this->Segmentations()->ConvertRASToXYZ(ras, xyz);
    const int rows = this->SliceNode->GetLayoutGridRows();
    const int columns = this->SliceNode->GetLayoutGridColumns();
    // Rounding picks the nearest pane, so callers pass a position that lies on a slice shown by
    // one of them.
    const int pane = static_cast<int>(std::lround(xyz[2]));
    const int row = pane / columns, column = pane % columns;
    const int left = static_cast<int>(std::lround(double(column) * image.width() / columns));
    // Panes are numbered row by row from the top, while y counts from the bottom of the window. In
    // a 2 x 2 view of 400 x 400 pixels, pane 1 is row 0, column 1, so left is 200 and bottom is (2
    // - 1 - 0) * 400 / 2 = 200.
    const int bottom =
      static_cast<int>(std::lround(double(rows - 1 - row) * image.height() / rows));
    return ctkWindowPixel(image, left + static_cast<int>(std::lround(xyz[0])),
                          bottom + static_cast<int>(std::lround(xyz[1])));
  }

  vtkKivoScalarVolumeNode* Volume = nullptr;
  vtkKivoSegmentationNode* Node = nullptr;
  vtkKivoSegmentationDisplayNode* Display = nullptr;
};

QString Text(const QColor& color)
{
  return QString("(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

// A macro, because QVERIFY2 returns from the function it stands in; inside a helper the test would
// run on after a failure. Both arguments appear twice, in the check and in the message, so a Grab
// passed here can run more than once and must not change the scene.
#define COMPARE_COLOR(actual, expected)                                                            \
  QVERIFY2(ctkSameColor(actual, expected, 3),                                                      \
           qPrintable(Text(actual) + " instead of " + Text(expected)))
} // namespace

// Each test builds its own view and scene, changes display settings or voxels, and grabs the view
// again to see the effect. Qt Test runs initTestCase before the others, so the managers are
// registered before the first view is made.
class vtkKivoSegmentationsDisplayableManagerTest : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase() { RegisterManagers(); }
  void segmentsAreFilledOverTheVolume();
  void outlinesLieOnTheBorder();
  void hiddenSegmentsAreNotDrawn();
  void everyLightBoxPaneShowsItsSlice();
  void editsAreDrawnAtOnce();
  void visibleSegmentsAtAPosition();
  void closedSurfacesAreCutInSliceViews();
  void closedSurfacesAreDrawnIn3D();
};

//----------------------------------------------------------------------------
void vtkKivoSegmentationsDisplayableManagerTest::segmentsAreFilledOverTheVolume()
{
  SliceScene scene;
  QVERIFY(scene.ShowAt(QSize(200, 200), 10.0));
  QVERIFY(scene.Segmentations());
  const QImage image = scene.Grab();
  // Fill opacity 0.5 over grey 100.
  COMPARE_COLOR(scene.At(image, 4.0, 10.0, 10.0), QColor(178, 50, 50));
  COMPARE_COLOR(scene.At(image, 12.0, 10.0, 10.0), QColor(50, 178, 50));
  COMPARE_COLOR(scene.At(image, 18.0, 10.0, 10.0), Grey);

  // At full opacity nothing of the grey is left, so the pixel is pure red.
  scene.Display->SetOpacity2DFill(1.0);
  COMPARE_COLOR(scene.At(scene.Grab("opaque"), 4.0, 10.0, 10.0), QColor(255, 0, 0));
  // The segment's own opacity counts too: at 0 the grey returns although the display's fill
  // opacity is still 1.
  scene.Display->SetSegmentOpacity2DFill("A", 0.0);
  COMPARE_COLOR(scene.At(scene.Grab("segment fill opacity 0"), 4.0, 10.0, 10.0), Grey);
}

void vtkKivoSegmentationsDisplayableManagerTest::outlinesLieOnTheBorder()
{
  SliceScene scene;
  QVERIFY(scene.ShowAt(QSize(200, 200), 10.0));
  scene.Display->SetVisibility2DFill(false);
  const QImage image = scene.Grab("outline only");
  // Along a row through A (voxels 2..7, faces at 1.5 and 7.5): grey inside, red at both borders.
  double ras[3] = { 0.0, 10.0, 10.0 };
  double xyz[3];
  scene.Segmentations()->ConvertRASToXYZ(ras, xyz);
  // The view has a single pane, so x and y are window pixels without an offset, and this y is the
  // row scanned below.
  const int y = static_cast<int>(std::lround(xyz[1]));
  QList<int> red;
  for (int x = 0; x < image.width(); ++x)
  {
    if (ctkSameColor(ctkWindowPixel(image, x, y), QColor(255, 0, 0), 3))
    {
      red << x;
    }
  }
  QVERIFY2(!red.isEmpty(), "outline pixels drawn");
  double left[3] = { 1.5, 10.0, 10.0 }, right[3] = { 7.5, 10.0, 10.0 }, l[3], r[3];
  scene.Segmentations()->ConvertRASToXYZ(left, l);
  scene.Segmentations()->ConvertRASToXYZ(right, r);
  // The side on which R grows depends on the view's orientation, so the two borders are sorted by
  // pixel.
  const double low = std::min(l[0], r[0]), high = std::max(l[0], r[0]);
  for (int x : red)
  {
    QVERIFY2(
      std::abs(x - low) <= 2.0 || std::abs(x - high) <= 2.0,
      qPrintable(QString("red pixel %1 is not on a border (%2, %3)").arg(x).arg(low).arg(high)));
  }
  // The loop above would also pass with one border drawn. The pixels were collected in rising x,
  // so the first has to be near the low border and the last near the high one.
  QVERIFY(std::abs(red.first() - low) <= 2.0 && std::abs(red.last() - high) <= 2.0);
  COMPARE_COLOR(scene.At(image, 4.5, 10.0, 10.0), Grey);
  // A thicker outline reaches further in.
  scene.Display->SetSliceIntersectionThickness(4);
  QImage thick = scene.Grab("thick outline");
  int thickRed = 0;
  for (int x = 0; x < thick.width(); ++x)
  {
    thickRed += ctkSameColor(ctkWindowPixel(thick, x, y), QColor(255, 0, 0), 3) ? 1 : 0;
  }
  // Both counts come from the same row y, so the extra red pixels are due to the thickness alone.
  QVERIFY(thickRed > red.size());
}

void vtkKivoSegmentationsDisplayableManagerTest::hiddenSegmentsAreNotDrawn()
{
  SliceScene scene;
  QVERIFY(scene.ShowAt(QSize(200, 200), 10.0));
  scene.Display->SetSegmentVisibility("B", false);
  QImage image = scene.Grab("B hidden");
  COMPARE_COLOR(scene.At(image, 12.0, 10.0, 10.0), Grey);
  COMPARE_COLOR(scene.At(image, 4.0, 10.0, 10.0), QColor(178, 50, 50));
  scene.Display->SetVisibility(false);
  COMPARE_COLOR(scene.At(scene.Grab("segmentation hidden"), 4.0, 10.0, 10.0), Grey);
  // Switched on again so that the next grey pixel can only come from SetVisibility2D.
  scene.Display->SetVisibility(true);
  scene.Display->SetVisibility2D(false);
  COMPARE_COLOR(scene.At(scene.Grab("hidden in 2D"), 4.0, 10.0, 10.0), Grey);
}

void vtkKivoSegmentationsDisplayableManagerTest::everyLightBoxPaneShowsItsSlice()
{
  // B lies on slice k = 10 only: of the panes showing z 9, 10, 11, 12 only the second has it.
  SliceScene scene(2, 2, 10);
  // The first pane shows z 9 and each next one lies 1 mm further, so the four panes cover 9 to 12.
  QVERIFY(scene.ShowAt(QSize(400, 400), 9.0));
  const QImage image = scene.Grab("light box");
  for (int pane = 0; pane < 4; ++pane)
  {
    const double z = 9.0 + pane;
    // A is on each slice, which shows that a pane without green was still drawn.
    COMPARE_COLOR(scene.At(image, 4.0, 10.0, z), QColor(178, 50, 50));
    COMPARE_COLOR(scene.At(image, 12.0, 10.0, z), pane == 1 ? QColor(50, 178, 50) : Grey);
  }
}

void vtkKivoSegmentationsDisplayableManagerTest::editsAreDrawnAtOnce()
{
  SliceScene scene;
  QVERIFY(scene.ShowAt(QSize(200, 200), 10.0));
  COMPARE_COLOR(scene.At(scene.Grab("before"), 18.0, 10.0, 10.0), Grey);
  vtkSegmentation* segmentation = scene.Node->GetSegmentation();
  // The layer is edited in place. It also holds B as 2, so the loop writes 1, the label of A, at i
  // = 18, where no segment was.
  auto* layer = vtkOrientedImageData::SafeDownCast(
    segmentation->GetSegment("A")->GetRepresentation("Binary labelmap"));
  for (int k = 0; k < 20; ++k)
    for (int j = 0; j < 20; ++j)
    {
      layer->SetScalarComponentFromDouble(18, j, k, 0, 1);
    }
  layer->Modified();
  // The voxels were written directly into the image, so the test announces the change itself. The
  // segment id travels as the event's call data, which is a non-const pointer; handlers must not
  // write to it, as it points to a literal.
  segmentation->InvokeEvent(vtkSegmentation::RepresentationModified, const_cast<char*>("A"));
  COMPARE_COLOR(scene.At(scene.Grab("after"), 18.0, 10.0, 10.0), QColor(178, 50, 50));
}

void vtkKivoSegmentationsDisplayableManagerTest::visibleSegmentsAtAPosition()
{
  SliceScene scene;
  QVERIFY(scene.ShowAt(QSize(200, 200), 10.0));
  // SliceScene hides C, and this test needs it where it overlaps A.
  scene.Display->SetSegmentVisibility("C", true);
  // Both arrays are reused by each call of list, so the empty result at 18.0 also requires that
  // entries of the previous call are cleared.
  vtkNew<vtkStringArray> ids;
  vtkNew<vtkDoubleArray> values;
  auto list = [&](double r)
  {
    double ras[3] = { r, 5.0, 5.0 };
    scene.Segmentations()->GetVisibleSegmentsForPosition(ras, scene.Display, ids, values);
    QStringList found;
    for (vtkIdType n = 0; n < ids->GetNumberOfValues(); ++n)
    {
      found << QString::fromStdString(ids->GetValue(n));
    }
    return found;
  };
  // 6.2 falls in voxel 6, which is in A (2..7) and in C (6..9).
  QCOMPARE(list(6.2), QStringList({ "A", "C" }));
  // The values run parallel to the ids: entry 1 is C, whose label in its own layer is 1.
  QCOMPARE(values->GetValue(1), 1.0);
  QCOMPARE(list(12.0), QStringList({ "B" }));
  QCOMPARE(values->GetValue(0), 2.0);
  QCOMPARE(list(18.0), QStringList());
  scene.Display->SetSegmentVisibility("A", false);
  QCOMPARE(list(6.2), QStringList({ "C" }));
  // C itself stays visible, but with neither fill nor outline nothing of it is drawn, and it is no
  // longer listed.
  scene.Display->SetSegmentVisibility2DFill("C", false);
  scene.Display->SetSegmentVisibility2DOutline("C", false);
  QCOMPARE(list(6.2), QStringList());
}

void vtkKivoSegmentationsDisplayableManagerTest::closedSurfacesAreCutInSliceViews()
{
  SliceScene scene;
  QVERIFY(scene.ShowAt(QSize(200, 200), 10.0));
  scene.Display->SetSegmentVisibility("B", false);
  // The surface is made first, so that it exists when it becomes the preferred 2D representation.
  QVERIFY(scene.Node->CreateClosedSurfaceRepresentation());
  scene.Display->SetPreferredDisplayRepresentationName2D("Closed surface");
  const QImage image = scene.Grab("surface cut");
  // The cut's inside is filled at fill opacity; its line, about half a voxel beyond the
  // voxels' centres, is drawn in the segment's colour.
  COMPARE_COLOR(scene.At(image, 4.5, 10.0, 10.0), QColor(178, 50, 50));
  COMPARE_COLOR(scene.At(image, 12.0, 10.0, 10.0), Grey);
  double ras[3] = { 0.0, 10.0, 10.0 };
  double xyz[3];
  scene.Segmentations()->ConvertRASToXYZ(ras, xyz);
  const int y = static_cast<int>(std::lround(xyz[1]));
  int red = 0;
  for (int x = 0; x < image.width(); ++x)
  {
    const QColor pixel = ctkWindowPixel(image, x, y);
    // Counts pixels of the line only: the fill, about (178, 50, 50), stays below 240 in red.
    red += pixel.red() > 240 && pixel.green() < 60 ? 1 : 0;
  }
  // The row crosses the closed cut on both sides of A, hence at least two pixels.
  QVERIFY2(red >= 2, qPrintable(QString::number(red)));
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationsDisplayableManagerTest::closedSurfacesAreDrawnIn3D()
{
  vtkKivoTestingThreeDView view;
  // Both background colours are black, so a pixel without a surface can be compared with exact
  // zeros.
  const double black[3] = { 0, 0, 0 };
  view.ViewNode->SetBackgroundColor(black);
  view.ViewNode->SetBackgroundColor2(black);
  // 5 mm voxels around the origin: A spans x -40..-10, C (hidden) x -20..0.
  vtkKivoSegmentationNode* node = AddSegmentation(view.Scene, 5.0, -50.0);
  auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(node->GetDisplayNode());
  // C overlaps A, so with B and C hidden the pixel read below can only show A or the background.
  display->SetSegmentVisibility("B", false);
  display->SetSegmentVisibility("C", false);
  QVERIFY(view.Show(QSize(300, 300)));
  auto* manager = vtkKivoSegmentationsDisplayableManager3D::SafeDownCast(view.Manager(Manager3D));
  QVERIFY(manager);
  // Nothing is converted by the view.
  QVERIFY(!manager->GetSegmentActor(display, "A"));
  QVERIFY(node->CreateClosedSurfaceRepresentation());
  // Asked for straight after the conversion, with no Grab in between. B was converted too, but as
  // a hidden segment it gets no actor.
  QVERIFY(manager->GetSegmentActor(display, "A"));
  QVERIFY(!manager->GetSegmentActor(display, "B"));

  double* center = node->GetSegmentCenterRAS("A");
  QVERIFY(center);
  vtkRenderer* renderer = view.View.renderer();
  renderer->SetWorldPoint(center[0], center[1], center[2], 1.0);
  // Projects the centre of A through the current camera. The camera is not touched afterwards, so
  // x and y hold for both pictures below.
  renderer->WorldToDisplay();
  const double* pixel = renderer->GetDisplayPoint();
  const int x = static_cast<int>(std::lround(pixel[0])),
            y = static_cast<int>(std::lround(pixel[1]));
  // A point outside the 300 x 300 window would have no pixel to read.
  QVERIFY(x > 0 && x < 300 && y > 0 && y < 300);
  const QColor shown = ctkWindowPixel(view.Grab("closed surface"), x, y);
  // Lighting dims the red by an unknown amount, so only its dominance is checked.
  QVERIFY2(shown.red() > 60 && shown.green() < 20 && shown.blue() < 20, qPrintable(Text(shown)));

  // Hiding A in 3D has to uncover the black background and also remove its actor.
  display->SetSegmentVisibility3D("A", false);
  COMPARE_COLOR(ctkWindowPixel(view.Grab("hidden in 3D"), x, y), QColor(0, 0, 0));
  QVERIFY(!manager->GetSegmentActor(display, "A"));
}

// The views are shown in this very process, so it needs a full GUI application.
QTEST_MAIN(vtkKivoSegmentationsDisplayableManagerTest)
#include "vtkKivoSegmentationsDisplayableManagerTest.moc"
