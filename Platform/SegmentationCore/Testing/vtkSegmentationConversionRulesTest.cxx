// The two conversion rules: binary labelmap to closed surface and back, with their parameters.

#include "vtkBinaryLabelmapToClosedSurfaceConversionRule.h"

#include "vtkClosedSurfaceToBinaryLabelmapConversionRule.h"
#include "vtkOrientedImageData.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"
#include "vtkSegmentationConverter.h"
#include "vtkSegmentationCoreTesting.h"

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkFeatureEdges.h>
#include <vtkMassProperties.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>

#include <QTest>

#include <cmath>
#include <string>

using namespace vtkSegmentationCoreTesting;

namespace
{
// The same names serve as keys for adding, converting and fetching representations, and the tests
// also compare them as text, so a changed spelling has to match what the conversion rules report.
const char Labelmap[] = "Binary labelmap";
const char Surface[] = "Closed surface";
const double Radius = 20;
// The fractional position keeps the sphere from sitting symmetrically on the whole-millimetre
// voxel centres. labelmapGrid also derives its cropped volume from the x value, so changing it
// changes the 0.3 used there.
const double Centre[3] = { 3.2, -1.7, 5.1 };
// About 33510 mm3. On a grid of 1 mm voxels a voxel count can be compared with this directly.
const double SphereVolume = 4.0 / 3.0 * vtkMath::Pi() * Radius * Radius * Radius;

// The vertices lie on the sphere and the facets cut inside it, so the volume falls slightly short
// of SphereVolume; the tests' tolerances have to cover that as well as the voxel error.
vtkSmartPointer<vtkPolyData> Sphere(double radius = Radius)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetRadius(radius);
  sphere->SetCenter(Centre[0], Centre[1], Centre[2]);
  sphere->SetThetaResolution(64);
  sphere->SetPhiResolution(64);
  sphere->Update();
  // The returned smart pointer takes its own reference, which keeps the output alive after the
  // source is destroyed here.
  return sphere->GetOutput();
}

/// Geometry text of a 1 mm grid on the world axes around the sphere.
std::string MillimetreGrid()
{
  // A new vtkMatrix4x4 is the identity, so voxel indices equal world millimetres. The 61 voxels
  // along an axis leave room around the sphere, whose farthest reach is 25.1 in z.
  vtkNew<vtkMatrix4x4> imageToWorld;
  int extent[6] = { -30, 30, -30, 30, -30, 30 };
  return vtkSegmentationConverter::SerializeImageGeometry(imageToWorld, extent);
}

/// A labelmap of the sphere's voxels (value \a label) on a grid turned about two axes with
/// uneven spacing, drawn voxel by voxel.
vtkSmartPointer<vtkOrientedImageData> SphereVoxels(int label = 1)
{
  // vtkTransform premultiplies by default, so the last call acts first on a point: voxel (35, 35,
  // 35) moves to the origin, is scaled, turned, and then moved to Centre. Reordering the calls
  // would shear the grid or move the sphere off its middle.
  vtkNew<vtkTransform> grid; // voxel (35, 35, 35) at the centre
  grid->Translate(Centre[0], Centre[1], Centre[2]);
  grid->RotateZ(20);
  grid->RotateX(-35);
  grid->Scale(0.9, 1.1, 1.0);
  grid->Translate(-35, -35, -35);
  vtkNew<vtkMatrix4x4> imageToWorld;
  grid->GetMatrix(imageToWorld);
  // The image reaches at least 31.5 mm from the centre along its own axes (35 voxels of 0.9 mm),
  // so a sphere of radius 20 stays clear of the border.
  return Image(
    { 0, 70, 0, 70, 0, 70 }, VTK_UNSIGNED_CHAR,
    [&](int i, int j, int k)
    {
      // The fourth component must be 1 for the matrix's translation to take effect. The product is
      // written back into the same array, turning the index into a world position.
      double point[4] = { double(i), double(j), double(k), 1 };
      imageToWorld->MultiplyPoint(point, point);
      // Squared distances are compared, which avoids a root. Along i, voxel 57 lies 22 * 0.9 =
      // 19.8 mm from the centre and gets the label; voxel 58 lies at 20.7 mm and stays 0.
      return vtkMath::Distance2BetweenPoints(point, Centre) <= Radius * Radius ? label : 0;
    },
    imageToWorld);
}

// Exact comparison works because labels are small whole numbers, which a double holds exactly. An
// image without scalars counts as 0 voxels rather than failing.
vtkIdType CountVoxels(vtkImageData* image, double value)
{
  vtkDataArray* scalars = image->GetPointData()->GetScalars();
  vtkIdType count = 0;
  for (vtkIdType i = 0; scalars && i < scalars->GetNumberOfTuples(); ++i)
  {
    count += scalars->GetTuple1(i) == value;
  }
  return count;
}

// The volume is meaningful just for a closed surface of triangles, so the tests that use it also
// require BoundaryEdges to be 0.
double Volume(vtkPolyData* surface)
{
  vtkNew<vtkMassProperties> mass;
  mass->SetInputData(surface);
  mass->Update();
  return mass->GetVolume();
}

// Counts edges that belong to a single polygon. The other edge kinds are switched off because they
// would land in the same output and be counted too; 0 means the surface has no holes.
vtkIdType BoundaryEdges(vtkPolyData* surface)
{
  vtkNew<vtkFeatureEdges> edges;
  edges->SetInputData(surface);
  edges->BoundaryEdgesOn();
  edges->FeatureEdgesOff();
  edges->NonManifoldEdgesOff();
  edges->ManifoldEdgesOff();
  edges->Update();
  return edges->GetOutput()->GetNumberOfCells();
}

/// Share of the points whose normal points away from \a centre.
double OutwardNormals(vtkPolyData* surface, const double centre[3])
{
  vtkDataArray* normals = surface->GetPointData()->GetNormals();
  // Missing normals give 0 instead of an error, so a caller's threshold of 0.99 fails for them as
  // well. The check also prevents a division by zero for an empty surface.
  if (!normals || surface->GetNumberOfPoints() == 0)
  {
    return 0;
  }
  vtkIdType outward = 0;
  for (vtkIdType i = 0; i < surface->GetNumberOfPoints(); ++i)
  {
    double point[3];
    surface->GetPoint(i, point);
    double away[3];
    vtkMath::Subtract(point, centre, away);
    // A positive dot product means less than 90 degrees between the normal and the direction from
    // the centre. This tells inside from outside for convex shapes such as the spheres and boxes
    // used here.
    outward += vtkMath::Dot(away, normals->GetTuple3(i)) > 0;
  }
  return double(outward) / double(surface->GetNumberOfPoints());
}

/// The closed surface of a labelmap segment converted with the given parameters.
vtkSmartPointer<vtkPolyData> SurfaceOf(vtkOrientedImageData* labelmap,
                                       const std::map<std::string, std::string>& parameters,
                                       int label = 1)
{
  // Each call builds a fresh segmentation, so parameters from one conversion can't leak into the
  // next. Parameters missing from the map keep their defaults, which lets an empty map stand for
  // the default conversion.
  vtkNew<vtkSegmentation> segmentation;
  for (const auto& parameter : parameters)
  {
    segmentation->SetConversionParameter(parameter.first, parameter.second);
  }
  vtkNew<vtkSegment> segment;
  segment->AddRepresentation(Labelmap, labelmap);
  // The label selects which voxels of the image belong to the segment, so it has to match the
  // value drawn into the labelmap.
  segment->SetLabelValue(label);
  // A failure to add or to convert comes back as null, which callers must check before they
  // measure the surface.
  if (!segmentation->AddSegment(segment) || !segmentation->CreateRepresentation(Surface))
  {
    return nullptr;
  }
  // The result holds its own reference, so the surface outlives the local segment and
  // segmentation.
  return vtkPolyData::SafeDownCast(segment->GetRepresentation(Surface));
}

// Points are compared pairwise by index, so the same positions in another order count as
// different. The limit applies to the squared distance: 1e-12 allows 1e-6 mm. Cells are not
// compared.
bool SamePoints(vtkPolyData* a, vtkPolyData* b)
{
  if (a->GetNumberOfPoints() != b->GetNumberOfPoints())
  {
    return false;
  }
  for (vtkIdType i = 0; i < a->GetNumberOfPoints(); ++i)
  {
    if (vtkMath::Distance2BetweenPoints(a->GetPoint(i), b->GetPoint(i)) > 1e-12)
    {
      return false;
    }
  }
  return true;
}
} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name, which then runs once per row. The tests share constants and helpers but build
// their own segmentations, so their order doesn't matter.
class vtkSegmentationConversionRulesTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void sphereRoundTrip();
  void emptySegmentGivesEmptySurface();
  void surfaceOptionsGiveClosedSurfaces_data();
  void surfaceOptionsGiveClosedSurfaces();
  void negativeSmoothingFactorTurnsSmoothingOff();
  void decimationRemovesTheShareOfTriangles();
  void surfaceNetsSmoothingDiffersFromWindowedSinc();
  void segmentsOfASharedLayerGetTheirOwnSurfaces();
  void surfacesBecomeLayersOfTheirOwn();
  void labelmapGrid_data();
  void labelmapGrid();
  void unusableParametersFail_data();
  void unusableParametersFail();
};

void vtkSegmentationConversionRulesTest::sphereRoundTrip()
{
  vtkNew<vtkSegmentation> segmentation;
  segmentation->SetSourceRepresentationName(Surface);
  segmentation->SetConversionParameter("Reference image geometry", MillimetreGrid());
  vtkNew<vtkSegment> segment;
  segment->AddRepresentation(Surface, Sphere());
  QVERIFY(segmentation->AddSegment(segment, "sphere"));

  QVERIFY(segmentation->CreateRepresentation(Labelmap));
  auto* labelmap = vtkOrientedImageData::SafeDownCast(segment->GetRepresentation(Labelmap));
  QVERIFY(labelmap);
  // With a spacing of 1 mm the voxel count below can be read as mm3.
  QCOMPARE(labelmap->GetSpacing()[0], 1.0);
  const double voxels = double(CountVoxels(labelmap, segment->GetLabelValue()));
  // The 3 percent allowance is about 1005 mm3; it covers the facets of the source and the voxels
  // cut by the sphere's surface.
  QVERIFY2(std::fabs(voxels - SphereVolume) < 0.03 * SphereVolume,
           qPrintable(QString("%1 voxels for %2 mm3").arg(voxels).arg(SphereVolume)));

  // Back from the voxels alone.
  segmentation->SetSourceRepresentationName(Labelmap);
  // Changing the source must have dropped the original surface. If it were still there, the next
  // conversion could hand it back and the checks below would say nothing about the labelmap.
  QVERIFY(!segment->GetRepresentation(Surface));
  QVERIFY(segmentation->CreateRepresentation(Surface));
  auto* surface = vtkPolyData::SafeDownCast(segment->GetRepresentation(Surface));
  QVERIFY(surface && surface->GetNumberOfPolys() > 0);
  const double volume = Volume(surface);
  // The allowance is wider than for the voxels because this surface carries the errors of both
  // conversions.
  QVERIFY2(std::fabs(volume - SphereVolume) < 0.05 * SphereVolume,
           qPrintable(QString("volume %1 for %2").arg(volume).arg(SphereVolume)));
  QCOMPARE(BoundaryEdges(surface), vtkIdType(0));
  QVERIFY(OutwardNormals(surface, Centre) > 0.99);
  double bounds[6];
  surface->GetBounds(bounds);
  // The width along x should be the diameter, 40 mm, give or take 2 mm.
  QVERIFY(std::fabs(bounds[1] - bounds[0] - 2 * Radius) < 2);
}

// Empty input has to convert successfully into an existing but empty representation, in both
// directions; a null result counts as a failure.
void vtkSegmentationConversionRulesTest::emptySegmentGivesEmptySurface()
{
  vtkNew<vtkSegmentation> segmentation;
  segmentation->SetConversionParameter("Reference image geometry", MillimetreGrid());
  const std::string id = segmentation->AddEmptySegment();
  QVERIFY(segmentation->CreateRepresentation(Surface));
  auto* surface =
    vtkPolyData::SafeDownCast(segmentation->GetSegment(id)->GetRepresentation(Surface));
  QVERIFY(surface);
  QCOMPARE(surface->GetNumberOfPoints(), vtkIdType(0));

  // And an empty surface an empty labelmap.
  vtkNew<vtkSegmentation> surfaces;
  // No reference geometry is set for this direction, so neither a surface nor a parameter offers a
  // grid, and the conversion must still succeed.
  surfaces->SetSourceRepresentationName(Surface);
  const std::string empty = surfaces->AddEmptySegment();
  QVERIFY(surfaces->CreateRepresentation(Labelmap));
  auto* labelmap =
    vtkOrientedImageData::SafeDownCast(surfaces->GetSegment(empty)->GetRepresentation(Labelmap));
  QVERIFY(labelmap && labelmap->IsEmpty());
}

// The columns are text because conversion parameters are passed as text. The values in a row must
// follow the order in which the columns are added.
void vtkSegmentationConversionRulesTest::surfaceOptionsGiveClosedSurfaces_data()
{
  QTest::addColumn<QString>("method");
  QTest::addColumn<QString>("surfaceNetsSmoothing");
  QTest::addColumn<QString>("smoothing");
  QTest::addColumn<QString>("decimation");
  QTest::newRow("flying edges, defaults") << "FlyingEdges"
                                          << "1"
                                          << "0.5"
                                          << "0.0";
  QTest::newRow("flying edges, unsmoothed") << "FlyingEdges"
                                            << "1"
                                            << "-0.5"
                                            << "0.0";
  QTest::newRow("flying edges, strongly smoothed") << "FlyingEdges"
                                                   << "1"
                                                   << "1"
                                                   << "0.0";
  QTest::newRow("flying edges, decimated") << "FlyingEdges"
                                           << "1"
                                           << "0.5"
                                           << "0.5";
  QTest::newRow("surface nets with their smoothing") << "SurfaceNets"
                                                     << "1"
                                                     << "0.5"
                                                     << "0.0";
  QTest::newRow("surface nets with windowed sinc") << "SurfaceNets"
                                                   << "0"
                                                   << "0.5"
                                                   << "0.0";
  QTest::newRow("surface nets, unsmoothed") << "SurfaceNets"
                                            << "1"
                                            << "-0.5"
                                            << "0.0";
  QTest::newRow("surface nets, decimated") << "SurfaceNets"
                                           << "1"
                                           << "0.5"
                                           << "0.5";
}

void vtkSegmentationConversionRulesTest::surfaceOptionsGiveClosedSurfaces()
{
  QFETCH(QString, method);
  QFETCH(QString, surfaceNetsSmoothing);
  QFETCH(QString, smoothing);
  QFETCH(QString, decimation);
  vtkSmartPointer<vtkOrientedImageData> labelmap = SphereVoxels();
  // Turning the grid doesn't change a voxel's volume, so the product of the spacings is enough:
  // 0.99 mm3.
  const double voxelVolume = 0.9 * 1.1 * 1.0;
  // The volume is measured against the voxels actually drawn, not the ideal sphere, so the error
  // of drawing the sphere doesn't use up the 5 percent allowed below.
  const double voxels = double(CountVoxels(labelmap, 1)) * voxelVolume;
  vtkSmartPointer<vtkPolyData> surface =
    SurfaceOf(labelmap, { { "Conversion method", method.toStdString() },
                          { "SurfaceNets smoothing", surfaceNetsSmoothing.toStdString() },
                          { "Smoothing factor", smoothing.toStdString() },
                          { "Decimation factor", decimation.toStdString() } });
  QVERIFY(surface && surface->GetNumberOfPolys() > 0);
  // Checked before the volume, which relies on a closed surface.
  QCOMPARE(BoundaryEdges(surface), vtkIdType(0));
  const double volume = Volume(surface);
  QVERIFY2(std::fabs(volume - voxels) < 0.05 * voxels,
           qPrintable(QString("volume %1 for %2 of voxels").arg(volume).arg(voxels)));
  QVERIFY(OutwardNormals(surface, Centre) > 0.99);
}

void vtkSegmentationConversionRulesTest::negativeSmoothingFactorTurnsSmoothingOff()
{
  vtkSmartPointer<vtkOrientedImageData> labelmap = SphereVoxels();
  vtkSmartPointer<vtkPolyData> smoothed = SurfaceOf(labelmap, { { "Smoothing factor", "0.5" } });
  vtkSmartPointer<vtkPolyData> off = SurfaceOf(labelmap, { { "Smoothing factor", "-0.5" } });
  vtkSmartPointer<vtkPolyData> none = SurfaceOf(labelmap, { { "Smoothing factor", "0" } });
  QVERIFY(smoothed && off && none);
  // Shows that the factor has an effect at all; otherwise the equality below would also hold if
  // the parameter were ignored.
  QVERIFY(!SamePoints(smoothed, off));
  // A negative factor must act exactly like 0, neither as its absolute value nor as an error.
  QVERIFY(SamePoints(off, none));
}

void vtkSegmentationConversionRulesTest::decimationRemovesTheShareOfTriangles()
{
  vtkSmartPointer<vtkOrientedImageData> labelmap = SphereVoxels();
  vtkSmartPointer<vtkPolyData> full = SurfaceOf(labelmap, {});
  vtkSmartPointer<vtkPolyData> half = SurfaceOf(labelmap, { { "Decimation factor", "0.5" } });
  QVERIFY(full && half);
  // The factor is the share of triangles removed, so 0.5 should leave about half. The band around
  // 0.5 allows the decimation to miss its target slightly.
  const double ratio = double(half->GetNumberOfPolys()) / double(full->GetNumberOfPolys());
  QVERIFY2(ratio > 0.45 && ratio < 0.55, qPrintable(QString("%1 of the triangles").arg(ratio)));
}

void vtkSegmentationConversionRulesTest::surfaceNetsSmoothingDiffersFromWindowedSinc()
{
  vtkSmartPointer<vtkOrientedImageData> labelmap = SphereVoxels();
  vtkSmartPointer<vtkPolyData> own = SurfaceOf(
    labelmap, { { "Conversion method", "SurfaceNets" }, { "SurfaceNets smoothing", "1" } });
  vtkSmartPointer<vtkPolyData> sinc = SurfaceOf(
    labelmap, { { "Conversion method", "SurfaceNets" }, { "SurfaceNets smoothing", "0" } });
  vtkSmartPointer<vtkPolyData> flyingEdges = SurfaceOf(labelmap, {});
  QVERIFY(own && sinc && flyingEdges);
  QVERIFY(!SamePoints(own, sinc));
  // With its own smoothing off, the SurfaceNets method must match the default conversion point for
  // point, including point order. A change to just one of the two paths breaks this.
  QVERIFY(SamePoints(sinc, flyingEdges));
}

void vtkSegmentationConversionRulesTest::segmentsOfASharedLayerGetTheirOwnSurfaces()
{
  // Three boxes under values 1, 2, 3 in one layer on a grid with a mirrored axis and uneven
  // spacing; unsmoothed, each surface reaches exactly to its box's outer voxel faces.
  vtkNew<vtkMatrix4x4> imageToWorld;
  imageToWorld->SetElement(0, 0, -0.5);
  imageToWorld->SetElement(1, 1, 1.0);
  imageToWorld->SetElement(2, 2, 2.0);
  imageToWorld->SetElement(0, 3, 10);
  // Index ranges as i, j, k pairs with both ends included. The boxes don't overlap, so the order
  // of the lookup below doesn't matter. The second and third touch the image border, where their
  // surfaces must still close, and the second is a single voxel thick in k.
  const int boxes[3][6] = { { 1, 4, 1, 3, 1, 2 }, { 6, 9, 0, 5, 3, 3 }, { 0, 9, 7, 8, 0, 4 } };
  vtkSmartPointer<vtkOrientedImageData> layer = Image(
    { 0, 9, 0, 8, 0, 4 }, VTK_UNSIGNED_CHAR,
    [&](int i, int j, int k)
    {
      for (int box = 0; box < 3; ++box)
      {
        const int* b = boxes[box];
        if (i >= b[0] && i <= b[1] && j >= b[2] && j <= b[3] && k >= b[4] && k <= b[5])
        {
          return box + 1;
        }
      }
      return 0;
    },
    imageToWorld);
  vtkNew<vtkSegmentation> segmentation;
  segmentation->SetConversionParameter("Smoothing factor", "-0.5");
  for (int box = 0; box < 3; ++box)
  {
    vtkNew<vtkSegment> segment;
    // The three segments receive the same image object and differ in label value alone, which is
    // what the layer count of 1 below confirms.
    segment->AddRepresentation(Labelmap, layer);
    segment->SetLabelValue(box + 1);
    QVERIFY(segmentation->AddSegment(segment, "box" + std::to_string(box + 1)));
  }
  QCOMPARE(segmentation->GetNumberOfLayers(), 1);
  QVERIFY(segmentation->CreateRepresentation(Surface));

  for (int box = 0; box < 3; ++box)
  {
    const int* b = boxes[box];
    auto* surface =
      vtkPolyData::SafeDownCast(segmentation->GetNthSegment(box)->GetRepresentation(Surface));
    QVERIFY(surface);
    double expected[6];
    // Voxel centres have whole indices, so outer faces lie half a voxel beyond them. Two opposite
    // corners suffice because this matrix just scales, mirrors and shifts the axes; a turned grid
    // would need all eight.
    const double low[4] = { b[0] - 0.5, b[2] - 0.5, b[4] - 0.5, 1 };
    const double high[4] = { b[1] + 0.5, b[3] + 0.5, b[5] + 0.5, 1 };
    double a[4];
    double c[4];
    imageToWorld->MultiplyPoint(low, a);
    imageToWorld->MultiplyPoint(high, c);
    for (int axis = 0; axis < 3; ++axis)
    {
      // The mirrored axis swaps the ends, so they are sorted again. For the first box, i from 0.5
      // to 4.5 maps to x = 9.75 and 7.75, giving bounds of 7.75 to 9.75.
      expected[2 * axis] = std::min(a[axis], c[axis]);
      expected[2 * axis + 1] = std::max(a[axis], c[axis]);
    }
    double bounds[6];
    surface->GetBounds(bounds);
    for (int i = 0; i < 6; ++i)
    {
      QVERIFY2(std::fabs(bounds[i] - expected[i]) < 1e-5,
               qPrintable(QString("box %1 bound %2: %3, not %4")
                            .arg(box + 1)
                            .arg(i)
                            .arg(bounds[i])
                            .arg(expected[i])));
    }
    QCOMPARE(BoundaryEdges(surface), vtkIdType(0));
    // The normals are judged from the middle of this box, as the boxes don't lie around the
    // sphere's Centre.
    const double centre[3] = { (expected[0] + expected[1]) / 2, (expected[2] + expected[3]) / 2,
                               (expected[4] + expected[5]) / 2 };
    QVERIFY(OutwardNormals(surface, centre) > 0.99);
  }
}

void vtkSegmentationConversionRulesTest::surfacesBecomeLayersOfTheirOwn()
{
  vtkNew<vtkSegmentation> segmentation;
  segmentation->SetSourceRepresentationName(Surface);
  segmentation->SetConversionParameter("Reference image geometry", MillimetreGrid());
  // The spheres share a centre, so the smaller ones lie inside the larger. One layer holds a
  // single value per voxel and could not keep them all whole.
  for (double radius : { 5.0, 8.0, 12.0 })
  {
    vtkNew<vtkSegment> segment;
    segment->AddRepresentation(Surface, Sphere(radius));
    // A value other than 1, the same for the three segments, so that the check for 1 below proves
    // the conversion assigned the label itself.
    segment->SetLabelValue(7);
    QVERIFY(segmentation->AddSegment(segment));
  }
  QVERIFY(segmentation->CreateRepresentation(Labelmap));
  QCOMPARE(segmentation->GetNumberOfLayers(), 3);
  for (int i = 0; i < 3; ++i)
  {
    vtkSegment* segment = segmentation->GetNthSegment(i);
    QCOMPARE(segment->GetLabelValue(), 1);
    auto* labelmap = vtkOrientedImageData::SafeDownCast(segment->GetRepresentation(Labelmap));
    QCOMPARE(labelmap->GetScalarType(), VTK_UNSIGNED_CHAR);
    QVERIFY(CountVoxels(labelmap, 1) > 0);
  }
}

void vtkSegmentationConversionRulesTest::labelmapGrid_data()
{
  QTest::addColumn<QString>("oversampling");
  QTest::addColumn<QString>("crop");
  QTest::addColumn<double>("spacing");
  QTest::addColumn<bool>("withinReference");
  QTest::newRow("reference grid") << "1"
                                  << "0" << 1.0 << false;
  // Oversampling by 2 halves the reference spacing: 1 mm becomes 0.5 mm.
  QTest::newRow("reference grid split in two") << "2"
                                               << "0" << 0.5 << false;
  QTest::newRow("cropped to the reference extent") << "1"
                                                   << "1" << 1.0 << true;
  // Without a reference the spacing follows from the surface's size: 40 mm / 256 = 0.15625 mm.
  QTest::newRow("grid fitted to the surface") << ""
                                              << "0" << 2 * Radius / 256 << false;
}

void vtkSegmentationConversionRulesTest::labelmapGrid()
{
  QFETCH(QString, oversampling);
  QFETCH(QString, crop);
  QFETCH(double, spacing);
  QFETCH(bool, withinReference);
  // The reference covers only the sphere's lower half along x.
  vtkNew<vtkMatrix4x4> imageToWorld;
  int referenceExtent[6] = { -30, 3, -30, 30, -30, 30 };
  vtkNew<vtkSegmentation> segmentation;
  segmentation->SetSourceRepresentationName(Surface);
  // A row without an oversampling value sets neither the reference geometry nor the factor, which
  // leaves the conversion to fit a grid to the surface.
  if (!oversampling.isEmpty())
  {
    segmentation->SetConversionParameter(
      "Reference image geometry",
      vtkSegmentationConverter::SerializeImageGeometry(imageToWorld, referenceExtent));
    segmentation->SetConversionParameter("Oversampling factor", oversampling.toStdString());
  }
  segmentation->SetConversionParameter("Crop to reference image geometry", crop.toStdString());
  vtkNew<vtkSegment> segment;
  segment->AddRepresentation(Surface, Sphere());
  QVERIFY(segmentation->AddSegment(segment));
  QVERIFY(segmentation->CreateRepresentation(Labelmap));
  auto* labelmap = vtkOrientedImageData::SafeDownCast(segment->GetRepresentation(Labelmap));
  QVERIFY(labelmap);
  QVERIFY(std::fabs(labelmap->GetSpacing()[0] - spacing) < 1e-9);
  QVERIFY(std::fabs(labelmap->GetSpacing()[2] - spacing) < 1e-9);
  double bounds[6];
  labelmap->GetBounds(bounds);
  // The last reference voxel centre lies at x = 3 while the sphere reaches 23.2. The comparison
  // works both ways: cropped grids must stop there, and uncropped ones must extend past it.
  QCOMPARE(bounds[1] <= 3 + 1e-9, withinReference);
  // Whatever the grid, the voxels fill the sphere (or the part of it kept).
  const double voxelVolume = spacing * spacing * spacing;
  const double filled = double(CountVoxels(labelmap, 1)) * voxelVolume;
  // Cropped: voxel faces at x = 3.5, 0.3 beyond the centre.
  const double expected = withinReference
                            ? SphereVolume * 0.5 + vtkMath::Pi() * (Radius * Radius * 0.3 - 0.009)
                            : SphereVolume;
  QVERIFY2(std::fabs(filled - expected) < 0.04 * expected,
           qPrintable(QString("%1 mm3 filled, %2 expected").arg(filled).arg(expected)));
  // A reference voxel centred at -30 has its face at -30.5, so the fine centres are -30.25 and
  // -29.75; adding 0.25 gives multiples of 0.5. Quarters are exact in binary, so the remainder can
  // be compared with 0.
  if (oversampling == "2")
  {
    // Two fine voxels share each reference voxel's outer faces.
    QCOMPARE(std::fmod(labelmap->GetOrigin()[0] + 0.25, 0.5), 0.0);
  }
}

// The target column chooses the direction of the conversion, and the row then spoils one parameter
// of it.
void vtkSegmentationConversionRulesTest::unusableParametersFail_data()
{
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("value");
  QTest::newRow("smoothing factor that is no number") << Surface << "Smoothing factor"
                                                      << "strong";
  QTest::newRow("decimation beyond 1") << Surface << "Decimation factor"
                                       << "1.5";
  QTest::newRow("unknown method") << Surface << "Conversion method"
                                  << "MarchingSquares";
  QTest::newRow("oversampling of 0") << Labelmap << "Oversampling factor"
                                     << "0";
  QTest::newRow("malformed reference geometry") << Labelmap << "Reference image geometry"
                                                << "1;2;3;";
}

void vtkSegmentationConversionRulesTest::unusableParametersFail()
{
  QFETCH(QString, target);
  QFETCH(QString, name);
  QFETCH(QString, value);
  // Has to exist before the conversion runs, since the last check reads the messages it collected.
  OutputCapture output;
  vtkNew<vtkSegmentation> segmentation;
  vtkNew<vtkSegment> segment;
  if (target == Surface)
  {
    segment->AddRepresentation(Labelmap, SphereVoxels());
  }
  else
  {
    segmentation->SetSourceRepresentationName(Surface);
    // A usable geometry comes first, so that a failure can be put down to the parameter under
    // test.
    segmentation->SetConversionParameter("Reference image geometry", MillimetreGrid());
    segment->AddRepresentation(Surface, Sphere());
  }
  QVERIFY(segmentation->AddSegment(segment));
  // Set after the good values so that it replaces them when the row names the reference geometry
  // itself.
  segmentation->SetConversionParameter(name.toStdString(), value.toStdString());
  QVERIFY(!segmentation->CreateRepresentation(target.toStdString()));
  // A failed conversion must leave no partial representation behind, and the check after it
  // requires that the failure was reported.
  QVERIFY(!segment->GetRepresentation(target.toStdString()));
  QVERIFY(!output->Texts.empty());
}

// Runs the tests with a core application, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(vtkSegmentationConversionRulesTest)
#include "vtkSegmentationConversionRulesTest.moc"
