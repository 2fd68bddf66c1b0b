// Open and closed curves: the curve each of the five types makes through the control points,
// lengths and the enclosed area, resampling to equal distances (and refusing what cannot be
// resampled), labels given by nearest point or index, and a curve that keeps working when its
// constraint model is deleted.

#include "vtkKivoMarkupsCurveNode.h"

#include "vtkKivoMarkupsClosedCurveNode.h"
#include "vtkKivoMeasurement.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScene.h"

#include "halvaneVTKEventCounter.h"

#include <vtkCommand.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkStringArray.h>
#include <vtkVectorOperators.h>

#include <QTest>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Checks curve nodes by comparing what they report with figures worked out separately from their
// control points. Each test slot builds its own scene, adds curves to it and sets their type and
// points before it asks for curve points, lengths or measurements. The geometry helpers recompute
// chords and spacings from the control points' world positions, so they don't depend on the
// curve's own length code. Slots share no state but the sphere's radius. The helpers hand out
// plain node pointers, so a slot keeps its scene pointer for as long as it uses the nodes.
const double SphereRadius = 50.0;

vtkSmartPointer<vtkKivoScene> NewMarkupsScene()
{
  auto scene = vtkSmartPointer<vtkKivoScene>::New();
  // Registration comes before any test asks the scene for a markups node by class name.
  vtkKivoMarkupsNode::RegisterNodeClasses(scene);
  return scene;
}

// Both classes come back as the curve type, so one test body can drive open and closed curves. The
// name C is what the default labels build on, as in C-2 in the label test.
vtkKivoMarkupsCurveNode* AddCurve(vtkKivoScene* scene, bool closed)
{
  const char* className = closed ? "vtkKivoMarkupsClosedCurveNode" : "vtkKivoMarkupsCurveNode";
  return vtkKivoMarkupsCurveNode::SafeDownCast(scene->AddNewNodeByClass(className, "C"));
}

vtkKivoModelNode* AddSphere(vtkKivoScene* scene)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetRadius(SphereRadius);
  // Steps of 5 degrees around the axis keep the flat faces close to the true sphere: an edge on
  // the equator dips by 50 x (1 - cos 2.5°), about 0.05, well below the 0.5 that the surface check
  // allows.
  sphere->SetThetaResolution(72);
  sphere->SetPhiResolution(72);
  sphere->Update();
  auto* model = vtkKivoModelNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoModelNode", "S"));
  model->SetAndObservePolyData(sphere->GetOutput());
  return model;
}

double Distance(const double a[3], const double b[3])
{
  return std::sqrt(vtkMath::Distance2BetweenPoints(a, b));
}

/// Smallest distance from the point to the curve's points.
double DistanceToCurvePoints(vtkPoints* curve, const double point[3])
{
  // The distance is to the curve's points, not to the segments between them, so a result near 0
  // means that the point itself is one of the samples. A curve without points gives infinity,
  // which fails every upper bound.
  double best = std::numeric_limits<double>::infinity();
  for (vtkIdType i = 0; i < curve->GetNumberOfPoints(); ++i)
  {
    double p[3];
    curve->GetPoint(i, p);
    best = std::min(best, Distance(p, point));
  }
  return best;
}

// Adds up straight chords. For the square (0,0), (10,0), (10,10), (0,10) it gives 30 open and 40
// closed; fewer than two points give 0.
double PolylineLength(const std::vector<vtkVector3d>& points, bool closed)
{
  double length = 0.0;
  for (size_t i = 1; i < points.size(); ++i)
  {
    length += (points[i] - points[i - 1]).Norm();
  }
  if (closed && points.size() > 1)
  {
    length += (points.front() - points.back()).Norm();
  }
  return length;
}

// Returns copies, so a list taken before an operation can be compared with the positions after it.
std::vector<vtkVector3d> WorldPositions(vtkKivoMarkupsNode* node)
{
  std::vector<vtkVector3d> positions;
  for (int n = 0; n < node->GetNumberOfControlPoints(); ++n)
  {
    positions.push_back(node->GetNthControlPointPositionWorldVector(n));
  }
  return positions;
}

/// Distances between consecutive control points, closing one included for closed curves.
std::vector<double> Spacings(vtkKivoMarkupsCurveNode* node)
{
  // An open curve of n points gives n - 1 distances, a closed one n. A closed curve must have at
  // least one point here, since its front and back are read unconditionally.
  std::vector<vtkVector3d> points = WorldPositions(node);
  std::vector<double> spacings;
  for (size_t i = 1; i < points.size(); ++i)
  {
    spacings.push_back((points[i] - points[i - 1]).Norm());
  }
  if (node->GetCurveClosed())
  {
    spacings.push_back((points.front() - points.back()).Norm());
  }
  return spacings;
}

/// Points on a circle of the radius in the z = 0 plane.
void AddCircle(vtkKivoMarkupsNode* node, int count, double radius)
{
  for (int i = 0; i < count; ++i)
  {
    // Dividing by count, not count - 1, stops the last point one step before the first. With 8
    // points the step is 45 degrees, and the closing segment is as long as the others.
    const double angle = 2.0 * vtkMath::Pi() * i / count;
    node->AddControlPoint(vtkVector3d(radius * std::cos(angle), radius * std::sin(angle), 0.0));
  }
}
} // namespace

// Qt Test runs the private slots and takes the rows for a slot from the one with the same name
// plus _data, so the two must be renamed together.
class vtkKivoMarkupsCurveNodeTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void curveTypes_data();
  void curveTypes();
  void closedCurveIncludesTheClosingSegment_data();
  void closedCurveIncludesTheClosingSegment();
  void closedCurveArea();
  void resampleGivesEqualSpacing_data();
  void resampleGivesEqualSpacing();
  void resampleRefusesWhatCannotBeResampled_data();
  void resampleRefusesWhatCannotBeResampled();
  void controlPointLabels();
  void deletingTheConstraintModelLeavesAWorkingCurve();
  void settingsAreRefusedOutOfRange();
};

//----------------------------------------------------------------------------
void vtkKivoMarkupsCurveNodeTest::curveTypes_data()
{
  // The column's name and type must match the QFETCH in the test slot, which looks the value up by
  // name at run time.
  QTest::addColumn<int>("curveType");
  QTest::newRow("linear: the polyline") << int(vtkKivoMarkupsCurveNode::CurveTypeLinear);
  QTest::newRow("spline: through every point")
    << int(vtkKivoMarkupsCurveNode::CurveTypeCardinalSpline);
  QTest::newRow("Kochanek spline: through every point")
    << int(vtkKivoMarkupsCurveNode::CurveTypeKochanekSpline);
  QTest::newRow("polynomial: within a tolerance of the points")
    << int(vtkKivoMarkupsCurveNode::CurveTypePolynomial);
  QTest::newRow("shortest distance on a sphere: on the surface, longer than the chord")
    << int(vtkKivoMarkupsCurveNode::CurveTypeShortestDistanceOnSurface);
}

void vtkKivoMarkupsCurveNodeTest::curveTypes()
{
  QFETCH(int, curveType);
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsCurveNode* curve = AddCurve(scene, false);
  curve->SetCurveType(curveType);
  if (curveType == vtkKivoMarkupsCurveNode::CurveTypeShortestDistanceOnSurface)
  {
    curve->SetAndObserveSurfaceConstraintNode(AddSphere(scene));
    // Three points on the sphere, a quarter turn apart.
    curve->AddControlPoint(vtkVector3d(SphereRadius, 0.0, 0.0));
    curve->AddControlPoint(vtkVector3d(0.0, SphereRadius, 0.0));
    curve->AddControlPoint(vtkVector3d(0.0, 0.0, SphereRadius));
  }
  else
  {
    // A bent, slightly uneven row: a parabola with small offsets.
    const double offsets[] = { 0.05, -0.04, 0.03, -0.05, 0.02, -0.03, 0.04, -0.02, 0.05 };
    for (int i = 0; i < 9; ++i)
    {
      const double x = 2.5 * i;
      curve->AddControlPoint(vtkVector3d(x, x * x / 20.0 + offsets[i], 0.5 * x));
    }
  }
  vtkPoints* points = curve->GetCurvePointsWorld();
  const std::vector<vtkVector3d> control = WorldPositions(curve);
  const double length = curve->GetCurveLengthWorld();
  // The measurement must agree with the length asked for directly, without the test requesting an
  // update of it.
  QCOMPARE(curve->GetMeasurement("length")->GetValue(), length);

  switch (curveType)
  {
    // A linear curve adds no samples: nine control points give nine curve points.
    case vtkKivoMarkupsCurveNode::CurveTypeLinear:
      QCOMPARE(points->GetNumberOfPoints(), vtkIdType(control.size()));
      QVERIFY(std::abs(length - PolylineLength(control, false)) < 1e-9);
      break;
    case vtkKivoMarkupsCurveNode::CurveTypeCardinalSpline:
    case vtkKivoMarkupsCurveNode::CurveTypeKochanekSpline:
      // Nine control points make 8 segments; with the default of 10 points per segment that is 8 x
      // 10 + 1 = 81, the extra one being the final control point.
      QCOMPARE(
        points->GetNumberOfPoints(),
        vtkIdType((control.size() - 1) * curve->GetNumberOfPointsPerInterpolatingSegment() + 1));
      for (const vtkVector3d& point : control)
      {
        QVERIFY2(DistanceToCurvePoints(points, point.GetData()) < 1e-9,
                 "a control point is not on the curve");
      }
      // A curve through all the points cannot be shorter than the chords between them; the 1e-9
      // only absorbs rounding.
      QVERIFY(length >= PolylineLength(control, false) - 1e-9);
      break;
    case vtkKivoMarkupsCurveNode::CurveTypePolynomial:
      for (const vtkVector3d& point : control)
      {
        // The fit need not meet the points, which are up to 0.05 off the parabola, and the
        // distance is taken to the nearest sample, so the bound is far wider than for splines.
        QVERIFY2(DistanceToCurvePoints(points, point.GetData()) < 0.3,
                 "the fitted curve strays from a control point");
      }
      break;
    // The two chords add up to 2 x 70.71 = 141.42, while two quarter circles of radius 50 make
    // 157.08. The 5 percent margin accepts about 149.2 to 164.9, which a straight path would miss.
    case vtkKivoMarkupsCurveNode::CurveTypeShortestDistanceOnSurface:
    {
      // Without a path over the surface the curve would hold just its three control points, so
      // more than 10 shows that the surface was followed.
      QVERIFY(points->GetNumberOfPoints() > 10);
      const double origin[3] = { 0.0, 0.0, 0.0 };
      for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i)
      {
        double p[3];
        points->GetPoint(i, p);
        QVERIFY2(std::abs(Distance(p, origin) - SphereRadius) <= 0.5, "a point leaves the surface");
      }
      // Along the surface, the way is longer than straight through the sphere.
      QVERIFY(length > PolylineLength(control, false) + 1.0);
      // Each quarter turn is near a quarter of the great circle.
      QVERIFY(std::abs(length - vtkMath::Pi() * SphereRadius) <
              0.05 * vtkMath::Pi() * SphereRadius);
      break;
    }
  }
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsCurveNodeTest::closedCurveIncludesTheClosingSegment_data()
{
  // The rows keep to types that pass exactly through their control points, which the 1e-9 check in
  // the test relies on.
  QTest::addColumn<int>("curveType");
  QTest::newRow("linear") << int(vtkKivoMarkupsCurveNode::CurveTypeLinear);
  QTest::newRow("spline") << int(vtkKivoMarkupsCurveNode::CurveTypeCardinalSpline);
  QTest::newRow("Kochanek spline") << int(vtkKivoMarkupsCurveNode::CurveTypeKochanekSpline);
}

void vtkKivoMarkupsCurveNodeTest::closedCurveIncludesTheClosingSegment()
{
  QFETCH(int, curveType);
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsCurveNode* open = AddCurve(scene, false);
  vtkKivoMarkupsCurveNode* closed = AddCurve(scene, true);
  QVERIFY(closed->GetCurveClosed() && !open->GetCurveClosed());
  // Both curves get the same square with sides of 10, so a difference in length comes from closing
  // the curve.
  for (vtkKivoMarkupsCurveNode* curve : { open, closed })
  {
    curve->SetCurveType(curveType);
    curve->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0));
    curve->AddControlPoint(vtkVector3d(10.0, 0.0, 0.0));
    curve->AddControlPoint(vtkVector3d(10.0, 10.0, 0.0));
    curve->AddControlPoint(vtkVector3d(0.0, 10.0, 0.0));
  }
  // The closed curve ends where it starts.
  vtkPoints* points = closed->GetCurvePointsWorld();
  double first[3];
  double last[3];
  points->GetPoint(0, first);
  points->GetPoint(points->GetNumberOfPoints() - 1, last);
  // The comparison is relative, so against 0.0 it passes only if the last point repeats the first
  // exactly.
  QCOMPARE(Distance(first, last), 0.0);
  const double closedLength = closed->GetMeasurement("length")->GetValue();
  if (curveType == vtkKivoMarkupsCurveNode::CurveTypeLinear)
  {
    // Three sides of 10 make 30; the closing side from (0, 10) back to (0, 0) brings the closed
    // curve to 40.
    QCOMPARE(open->GetMeasurement("length")->GetValue(), 30.0);
    QCOMPARE(closedLength, 40.0);
  }
  else
  {
    // The closing part is at least as long as its chord.
    QVERIFY(closedLength >= open->GetMeasurement("length")->GetValue() + 10.0 - 1e-9);
    for (const vtkVector3d& point : WorldPositions(closed))
    {
      QVERIFY(DistanceToCurvePoints(points, point.GetData()) < 1e-9);
    }
  }
}

void vtkKivoMarkupsCurveNodeTest::closedCurveArea()
{
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsCurveNode* closed = AddCurve(scene, true);
  // The pointer is fetched once and read after each edit below, so the node must keep updating
  // this same measurement object.
  vtkKivoMeasurement* area = closed->GetMeasurement("area");
  // The area measurement exists from the start but is off until someone enables it.
  QVERIFY(area && !area->GetEnabled());
  closed->AddControlPoint(vtkVector3d(0.0, 0.0, 5.0));
  closed->AddControlPoint(vtkVector3d(20.0, 0.0, 5.0));
  closed->AddControlPoint(vtkVector3d(20.0, 10.0, 5.0));
  closed->AddControlPoint(vtkVector3d(0.0, 10.0, 5.0));
  // Four points would be enough for an area, but a disabled measurement stays without a value.
  QVERIFY(!area->GetValueDefined());
  area->SetEnabled(true);
  // 20 mm x 10 mm = 2 cm2.
  QVERIFY(area->GetValueDefined());
  QCOMPARE(area->GetValue(), 2.0);
  QCOMPARE(QString(area->GetUnits()), QString("cm2"));
  // The remaining triangle (0,0), (20,0), (20,10) covers 20 x 10 / 2 = 100 mm2, that is 1 cm2. The
  // value has to follow the removal by itself.
  closed->RemoveNthControlPoint(3);
  QCOMPARE(area->GetValue(), 1.0);
  // Two points enclose nothing, so the value must become undefined rather than 0 or the old 1.0.
  closed->RemoveNthControlPoint(2);
  QVERIFY(!area->GetValueDefined());
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsCurveNodeTest::resampleGivesEqualSpacing_data()
{
  QTest::addColumn<bool>("closed");
  QTest::addColumn<int>("curveType");
  QTest::addColumn<int>("wantedPoints");
  QTest::newRow("open polyline of uneven points into 20 points")
    << false << int(vtkKivoMarkupsCurveNode::CurveTypeLinear) << 20;
  QTest::newRow("open spline into 7 points")
    << false << int(vtkKivoMarkupsCurveNode::CurveTypeCardinalSpline) << 7;
  QTest::newRow("closed spline circle into 40 points")
    << true << int(vtkKivoMarkupsCurveNode::CurveTypeCardinalSpline) << 40;
}

void vtkKivoMarkupsCurveNodeTest::resampleGivesEqualSpacing()
{
  QFETCH(bool, closed);
  QFETCH(int, curveType);
  QFETCH(int, wantedPoints);
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsCurveNode* curve = AddCurve(scene, closed);
  curve->SetCurveType(curveType);
  // Fine sampling keeps a spline's measured length close to that of the smooth curve. The linear
  // type has no samples between its points.
  curve->SetNumberOfPointsPerInterpolatingSegment(50);
  if (closed)
  {
    AddCircle(curve, 8, 20.0);
  }
  else if (curveType == vtkKivoMarkupsCurveNode::CurveTypeLinear)
  {
    // The gaps in x run from 0.5 to 11, but all points lie on the line y = 2x. The length is 30 x
    // √5, about 67.08, and 19 segments make the spacing about 3.53.
    for (double x : { 0.0, 1.0, 7.5, 8.0, 19.0, 30.0 })
    {
      curve->AddControlPoint(vtkVector3d(x, 2.0 * x, 0.0));
    }
  }
  else
  {
    for (double x : { 0.0, 3.0, 9.0, 12.0 })
    {
      curve->AddControlPoint(vtkVector3d(x, 0.1 * x * x, 1.0));
    }
  }
  // A label of its own on the first point shows whether resampling keeps it.
  curve->SetNthControlPointLabel(0, "start");
  const double length = curve->GetCurveLengthWorld();
  // As the curve settings panel asks: the length divided by the number of segments.
  const double spacing = length / (closed ? wantedPoints : wantedPoints - 1);
  QVERIFY(curve->ResampleCurveWorld(spacing));
  QCOMPARE(curve->GetNumberOfControlPoints(), wantedPoints);
  QVERIFY(curve->GetCurveClosed() == closed);
  QCOMPARE(curve->GetNthControlPointLabel(0), std::string("start"));
  // The last point must carry the label that the node generates for that point's ID. The ID has to
  // begin with a number, or std::stoi throws.
  QCOMPARE(
    curve->GetNthControlPointLabel(wantedPoints - 1),
    curve->GenerateControlPointLabel(std::stoi(curve->GetNthControlPointID(wantedPoints - 1))));
  const std::vector<double> spacings = Spacings(curve);
  // Forty points on the closed curve have 40 spacings, while 20 on an open one have 19.
  QCOMPARE(int(spacings.size()), closed ? wantedPoints : wantedPoints - 1);
  for (double distance : spacings)
  {
    // Spacing is set along the curve but measured straight, so bends shorten it a little. On the
    // circle, 40 points are 9 degrees apart and the chord is about 0.1 percent shorter than the
    // arc, within the 1 percent allowed.
    QVERIFY2(std::abs(distance - spacing) <= 0.01 * spacing,
             qPrintable(QString("spacing %1 instead of %2").arg(distance).arg(spacing)));
  }
  if (!closed)
  {
    // The open curve keeps both of its ends.
    QCOMPARE(curve->GetNthControlPointPositionWorldVector(0)[0], 0.0);
    QCOMPARE(curve->GetNthControlPointPositionWorldVector(wantedPoints - 1)[0],
             curveType == vtkKivoMarkupsCurveNode::CurveTypeLinear ? 30.0 : 12.0);
  }
}

void vtkKivoMarkupsCurveNodeTest::resampleRefusesWhatCannotBeResampled_data()
{
  // Coordinates are a flat list with three numbers per control point, so six numbers make two
  // points.
  QTest::addColumn<QVector<double>>("coordinates");
  QTest::addColumn<double>("spacing");
  // Two equal points have length 0, and dividing that by a number of segments gives this spacing
  // of 0.
  QTest::newRow("zero-length curve") << QVector<double>{ 1, 2, 3, 1, 2, 3 } << 0.0;
  QTest::newRow("zero-length curve, any spacing") << QVector<double>{ 1, 2, 3, 1, 2, 3 } << 1.0;
  QTest::newRow("single point") << QVector<double>{ 1, 2, 3 } << 1.0;
  QTest::newRow("no point") << QVector<double>{} << 1.0;
  QTest::newRow("spacing 0") << QVector<double>{ 0, 0, 0, 10, 0, 0 } << 0.0;
  QTest::newRow("negative spacing") << QVector<double>{ 0, 0, 0, 10, 0, 0 } << -2.0;
  // Comparisons with NaN are false, so a plain test for spacing <= 0 would let it through.
  QTest::newRow("spacing not a number")
    << QVector<double>{ 0, 0, 0, 10, 0, 0 } << std::numeric_limits<double>::quiet_NaN();
  // Infinity is greater than 0, so it too passes a simple sign check.
  QTest::newRow("infinite spacing")
    << QVector<double>{ 0, 0, 0, 10, 0, 0 } << std::numeric_limits<double>::infinity();
}

void vtkKivoMarkupsCurveNodeTest::resampleRefusesWhatCannotBeResampled()
{
  QFETCH(QVector<double>, coordinates);
  QFETCH(double, spacing);
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsCurveNode* curve = AddCurve(scene, false);
  // The bound i + 2 takes only whole triples, and an empty list adds no point at all.
  for (int i = 0; i + 2 < coordinates.size(); i += 3)
  {
    curve->AddControlPoint(vtkVector3d(coordinates[i], coordinates[i + 1], coordinates[i + 2]));
  }
  const std::vector<vtkVector3d> before = WorldPositions(curve);
  // The counters are attached after the points were added, so they see only the events of the
  // resampling call.
  halvaneVTKEventCounter warnings(curve, vtkCommand::WarningEvent);
  halvaneVTKEventCounter modified(curve, vtkCommand::ModifiedEvent);
  QVERIFY(!curve->ResampleCurveWorld(spacing));
  // A refusal means exactly one warning, no modified event and positions that are exactly as
  // before, so observers don't react to a change that didn't happen.
  QCOMPARE(warnings.Count, 1);
  QCOMPARE(modified.Count, 0);
  QVERIFY(WorldPositions(curve) == before);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsCurveNodeTest::controlPointLabels()
{
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsCurveNode* curve = AddCurve(scene, false);
  for (int i = 0; i < 4; ++i)
  {
    curve->AddControlPoint(vtkVector3d(10.0 * i, 0.0, 0.0));
  }
  vtkNew<vtkStringArray> labels;
  for (const char* label : { "c", "a", "d" })
  {
    labels->InsertNextValue(label);
  }
  // By nearest point: label i goes to the point nearest to point i.
  vtkNew<vtkPoints> near;
  // The control points sit at x = 0, 10, 20 and 30. So c goes to point 2 (19 is nearest to 20), a
  // to point 0 and d to point 3, while point 1 is nearest to none and keeps its default label C-2.
  near->InsertNextPoint(19.0, 1.0, 0.0);
  near->InsertNextPoint(0.5, 0.0, 0.0);
  near->InsertNextPoint(31.0, 0.0, -1.0);
  curve->SetControlPointLabels(labels, near);
  QCOMPARE(curve->GetNthControlPointLabel(0), std::string("a"));
  QCOMPARE(curve->GetNthControlPointLabel(1), std::string("C-2"));
  QCOMPARE(curve->GetNthControlPointLabel(2), std::string("c"));
  QCOMPARE(curve->GetNthControlPointLabel(3), std::string("d"));
  // By index, without points.
  curve->SetControlPointLabels(labels, nullptr);
  QCOMPARE(curve->GetNthControlPointLabel(0), std::string("c"));
  QCOMPARE(curve->GetNthControlPointLabel(1), std::string("a"));
  QCOMPARE(curve->GetNthControlPointLabel(2), std::string("d"));
  // There are three labels for four points, so index 3 gets none and the d seen here is left over
  // from the assignment by nearest point.
  QCOMPARE(curve->GetNthControlPointLabel(3), std::string("d"));
}

void vtkKivoMarkupsCurveNodeTest::deletingTheConstraintModelLeavesAWorkingCurve()
{
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsCurveNode* curve = AddCurve(scene, false);
  vtkKivoModelNode* model = AddSphere(scene);
  curve->SetCurveType(vtkKivoMarkupsCurveNode::CurveTypeShortestDistanceOnSurface);
  curve->SetAndObserveSurfaceConstraintNode(model);
  QCOMPARE(curve->GetSurfaceConstraintNode(), model);
  curve->AddControlPoint(vtkVector3d(SphereRadius, 0.0, 0.0));
  curve->AddControlPoint(vtkVector3d(0.0, SphereRadius, 0.0));
  // More than two points shows that the path really follows the sphere, so the change after the
  // model's removal means something.
  QVERIFY(curve->GetCurvePointsWorld()->GetNumberOfPoints() > 2);

  // Removing the model from the scene must clear the curve's reference to it, although the curve
  // type still asks for a surface path.
  scene->RemoveNode(model);
  QVERIFY(!curve->GetSurfaceConstraintNode());
  // Without its model the curve goes straight.
  QCOMPARE(curve->GetCurvePointsWorld()->GetNumberOfPoints(), vtkIdType(2));
  // The straight chord between the two points is 50 x √2, about 70.71.
  QVERIFY(std::abs(curve->GetCurveLengthWorld() - SphereRadius * std::sqrt(2.0)) < 1e-9);
  // AddControlPoint returns the new point's index, so 2 means that a third point was accepted.
  QCOMPARE(curve->AddControlPoint(vtkVector3d(0.0, 0.0, SphereRadius)), 2);
  QVERIFY(std::abs(curve->GetMeasurement("length")->GetValue() -
                   2.0 * SphereRadius * std::sqrt(2.0)) < 1e-9);
  // Two chords make about 141.42; a quarter of that, 35.36, gives four segments and thus five
  // points.
  QVERIFY(curve->ResampleCurveWorld(curve->GetCurveLengthWorld() / 4.0));
  QCOMPARE(curve->GetNumberOfControlPoints(), 5);
}

void vtkKivoMarkupsCurveNodeTest::settingsAreRefusedOutOfRange()
{
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsCurveNode* curve = AddCurve(scene, false);
  // One counter watches all four setters below, so 4 means one warning for each refused value.
  halvaneVTKEventCounter warnings(curve, vtkCommand::WarningEvent);
  curve->SetCurveType(5);
  curve->SetNumberOfPointsPerInterpolatingSegment(0);
  curve->SetSurfaceCostFunctionType(-1);
  curve->SetSurfaceConstraintMaximumSearchRadiusTolerance(-0.5);
  QCOMPARE(warnings.Count, 4);
  // None of these settings was changed successfully, so the getters must still return the
  // defaults, and these checks fix them as well: a change of a default in the node has to be
  // repeated here.
  QCOMPARE(curve->GetCurveType(), int(vtkKivoMarkupsCurveNode::CurveTypeLinear));
  QCOMPARE(curve->GetNumberOfPointsPerInterpolatingSegment(), 10);
  QCOMPARE(curve->GetSurfaceCostFunctionType(),
           int(vtkKivoMarkupsCurveNode::SurfaceCostFunctionTypeDistance));
  QCOMPARE(std::string(curve->GetSurfaceDistanceWeightingFunction()), std::string("activeScalar"));
  QCOMPARE(curve->GetSurfaceConstraintMaximumSearchRadiusTolerance(), 0.2);
}

// The guiless main creates no GUI application, so the test runs without a display. The moc include
// below is needed because the Q_OBJECT class is defined in this source file instead of a header.
QTEST_GUILESS_MAIN(vtkKivoMarkupsCurveNodeTest)
#include "vtkKivoMarkupsCurveNodeTest.moc"
