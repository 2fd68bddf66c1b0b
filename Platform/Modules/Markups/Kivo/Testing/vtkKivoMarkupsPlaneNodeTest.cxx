// Planes: the points each plane type needs, the plane three points give, the plane fitted
// through noisy points, a point with its normal, the automatic and absolute sizes and bounds,
// and the area.

#include "vtkKivoMarkupsPlaneNode.h"

#include "vtkKivoMarkupsPlaneDisplayNode.h"
#include "vtkKivoMeasurement.h"
#include "vtkKivoScene.h"

#include "halvaneVTKEventCounter.h"

#include <vtkCommand.h>
#include <vtkMath.h>
#include <vtkMinimalStandardRandomSequence.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <QTest>

#include <cmath>

namespace
{
// Exercises the plane node through its public calls: control points go in, then validity, origin,
// normal, axes, bounds and area are read back and compared with values worked out by hand. Each
// test makes its own scene and gets its node from AddPlane, which registers the node classes first
// because the scene creates the node from its class name. The tests hold the raw node pointer only
// while their local scene lives, so no state passes from one test to the next. Refused input is
// checked by counting warning events on the node.
vtkKivoMarkupsPlaneNode* AddPlane(vtkKivoScene* scene)
{
  vtkKivoMarkupsNode::RegisterNodeClasses(scene);
  return vtkKivoMarkupsPlaneNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoMarkupsPlaneNode", "P"));
}

/// Angle between two directions in degrees.
double AngleDegrees(const double a[3], const double b[3])
{
  // The angle lies in 0 to 180 degrees, so two opposite normals of one plane give 180, not 0. A
  // caller that doesn't care about the sign has to fold the result itself.
  return vtkMath::DegreesFromRadians(vtkMath::AngleBetweenVectors(a, b));
}

// Copies the bounds, ordered x min, x max, y min, y max, into a QVector so that one QCOMPARE
// covers all four; a plain array can't be compared by value that way.
QVector<double> Bounds(vtkKivoMarkupsPlaneNode* plane)
{
  double bounds[4];
  plane->GetPlaneBounds(bounds);
  return { bounds[0], bounds[1], bounds[2], bounds[3] };
}
} // namespace

// Qt Test runs the private slots as tests, except that a slot ending in _data only supplies the
// rows for the test of the same name.
class vtkKivoMarkupsPlaneNodeTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void requiredPointsPerType_data();
  void requiredPointsPerType();
  void planeFromThreePoints();
  void planeFitThroughNoisyPoints();
  void pointAndNormal();
  void sizeModesAndBounds();
  void areaWhenEnabled();
};

//----------------------------------------------------------------------------
void vtkKivoMarkupsPlaneNodeTest::requiredPointsPerType_data()
{
  QTest::addColumn<int>("planeType");
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("required");
  QTest::addColumn<int>("maximum");
  QTest::newRow("three points") << int(vtkKivoMarkupsPlaneNode::PlaneType3Points) << "threePoints"
                                << 3 << 3;
  QTest::newRow("point normal") << int(vtkKivoMarkupsPlaneNode::PlaneTypePointNormal)
                                << "pointNormal" << 1 << 1;
  // A maximum of -1 stands for no upper limit; requiredPointsPerType relies on that sign when it
  // checks whether placement is complete.
  QTest::newRow("plane fit") << int(vtkKivoMarkupsPlaneNode::PlaneTypePlaneFit) << "planeFit" << 3
                             << -1;
}

void vtkKivoMarkupsPlaneNodeTest::requiredPointsPerType()
{
  QFETCH(int, planeType);
  QFETCH(QString, name);
  QFETCH(int, required);
  QFETCH(int, maximum);
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsPlaneNode* plane = AddPlane(scene);
  // Three points is the type a new node starts with, so setting plane fit first makes the next
  // call a real change for that row too.
  plane->SetPlaneType(vtkKivoMarkupsPlaneNode::PlaneTypePlaneFit);
  plane->SetPlaneType(planeType);
  QCOMPARE(plane->GetRequiredNumberOfControlPoints(), required);
  QCOMPARE(plane->GetMaximumNumberOfControlPoints(), maximum);
  QCOMPARE(QString(vtkKivoMarkupsPlaneNode::GetPlaneTypeAsString(planeType)), name);
  QCOMPARE(vtkKivoMarkupsPlaneNode::GetPlaneTypeFromString(name.toUtf8().constData()), planeType);
  // Valid once the required points are defined.
  for (int n = 0; n < required; ++n)
  {
    QVERIFY(!plane->GetPlaneValid());
    // The points are (0,0,0), (10,0,0) and (0,10,0), which are not in a line, so the third one
    // completes a plane. The point-normal row stops after the first.
    plane->AddControlPoint(vtkVector3d(n == 1 ? 10.0 : 0.0, n == 2 ? 10.0 : 0.0, 0.0));
  }
  QVERIFY(plane->GetPlaneValid());
  // Placement is complete when the maximum is reached: 3 of 3 or 1 of 1. A plane fit can take more
  // points, so it stays incomplete although the plane is valid.
  QCOMPARE(plane->GetControlPointPlacementComplete(), maximum >= 0);
}

void vtkKivoMarkupsPlaneNodeTest::planeFromThreePoints()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsPlaneNode* plane = AddPlane(scene);
  QCOMPARE(plane->GetPlaneType(), int(vtkKivoMarkupsPlaneNode::PlaneType3Points));
  plane->AddControlPoint(vtkVector3d(1.0, 2.0, 3.0));
  plane->AddControlPoint(vtkVector3d(1.0, 12.0, 3.0));
  plane->AddControlPoint(vtkVector3d(1.0, 2.0, 8.0));
  double origin[3];
  double normal[3];
  double x[3];
  double y[3];
  double z[3];
  plane->GetOriginWorld(origin);
  plane->GetNormalWorld(normal);
  plane->GetAxesWorld(x, y, z);
  QCOMPARE(vtkVector3d(origin), vtkVector3d(1.0, 2.0, 3.0));
  // X towards the second point, the normal X x (third - first).
  QCOMPARE(vtkVector3d(x), vtkVector3d(0.0, 1.0, 0.0));
  // X is (0,1,0) and third minus first is (0,0,5); their cross product is (5,0,0), which has the
  // unit direction (1,0,0).
  QCOMPARE(vtkVector3d(normal), vtkVector3d(1.0, 0.0, 0.0));
  // Y completes the right-handed set as normal x X: (1,0,0) x (0,1,0) = (0,0,1).
  QCOMPARE(vtkVector3d(y), vtkVector3d(0.0, 0.0, 1.0));
  // Points in a line give no plane.
  plane->SetNthControlPointPosition(2, 1.0, 22.0, 3.0);
  QVERIFY(!plane->GetPlaneValid());
}

void vtkKivoMarkupsPlaneNodeTest::planeFitThroughNoisyPoints()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsPlaneNode* plane = AddPlane(scene);
  plane->SetPlaneType(vtkKivoMarkupsPlaneNode::PlaneTypePlaneFit);
  // Points scattered over a tilted plane through (5, -3, 2), each off it by up to 0.2 mm.
  double normal[3] = { 1.0, 2.0, 3.0 };
  // Unit length matters twice: the noise below is then a distance in mm, and the dot product at
  // the end of the test is a distance from the plane.
  vtkMath::Normalize(normal);
  double u[3];
  double v[3];
  // With an angle of 0 this gives two unit vectors, perpendicular to each other and to the normal,
  // that span the plane.
  vtkMath::Perpendiculars(normal, u, v, 0.0);
  const double center[3] = { 5.0, -3.0, 2.0 };
  vtkNew<vtkMinimalStandardRandomSequence> random;
  // A fixed seed gives the same 60 points on each run, so the tolerances below can't pass one time
  // and fail the next.
  random->SetSeed(7);
  for (int i = 0; i < 60; ++i)
  {
    const double a = random->GetNextRangeValue(-40.0, 40.0);
    const double b = random->GetNextRangeValue(-40.0, 40.0);
    const double off = random->GetNextRangeValue(-0.2, 0.2);
    double p[3];
    for (int c = 0; c < 3; ++c)
    {
      // The steps along u and v stay in the plane, so only the last term moves the point off it,
      // by at most 0.2.
      p[c] = center[c] + a * u[c] + b * v[c] + off * normal[c];
    }
    plane->AddControlPoint(vtkVector3d(p));
  }
  QVERIFY(plane->GetPlaneValid());
  double fitted[3];
  plane->GetNormalWorld(fitted);
  const double angle = AngleDegrees(fitted, normal);
  // Folds the angle so that only the tilt counts here: 179.5 degrees passes as 0.5. The direction
  // of the normal is tested separately below.
  QVERIFY2(std::min(angle, 180.0 - angle) <= 1.0, qPrintable(QString::number(angle)));
  // The normal turns like the first three points.
  double first[3];
  double second[3];
  double third[3];
  plane->GetNthControlPointPositionWorld(0, first);
  plane->GetNthControlPointPositionWorld(1, second);
  plane->GetNthControlPointPositionWorld(2, third);
  // Second and third are overwritten with their differences from first, which has to stay
  // unchanged until both are done.
  vtkMath::Subtract(second, first, second);
  vtkMath::Subtract(third, first, third);
  double turn[3];
  vtkMath::Cross(second, third, turn);
  // A positive dot product means that the fitted normal is on the side from which the first three
  // points turn counter-clockwise.
  QVERIFY(vtkMath::Dot(turn, fitted) > 0.0);
  // The origin is the centroid, on the plane.
  double origin[3];
  plane->GetOriginWorld(origin);
  double offset[3];
  vtkMath::Subtract(origin, center, offset);
  // Only the distance along the normal is compared. Within the plane the centroid of random points
  // may lie well away from the centre.
  QVERIFY(std::abs(vtkMath::Dot(offset, normal)) < 0.1);
}

void vtkKivoMarkupsPlaneNodeTest::pointAndNormal()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsPlaneNode* plane = AddPlane(scene);
  plane->SetPlaneType(vtkKivoMarkupsPlaneNode::PlaneTypePointNormal);
  plane->AddControlPoint(vtkVector3d(4.0, 5.0, 6.0));
  QVERIFY(plane->GetPlaneValid());
  double normal[3];
  plane->GetNormalWorld(normal);
  // Before a normal is set, the plane faces along +z.
  QCOMPARE(vtkVector3d(normal), vtkVector3d(0.0, 0.0, 1.0));
  plane->SetNormalWorld(0.0, 3.0, 0.0);
  plane->GetNormalWorld(normal);
  // The length 3 is dropped; the normal is read back as a unit vector.
  QCOMPARE(vtkVector3d(normal), vtkVector3d(0.0, 1.0, 0.0));
  double origin[3];
  plane->GetOriginWorld(origin);
  QCOMPARE(vtkVector3d(origin), vtkVector3d(4.0, 5.0, 6.0));
  halvaneVTKEventCounter warnings(plane, vtkCommand::WarningEvent);
  // A zero vector has no direction, so the call is expected to warn. The counter is made after the
  // valid call and sees this one alone.
  plane->SetNormalWorld(0.0, 0.0, 0.0);
  QCOMPARE(warnings.Count, 1);
}

void vtkKivoMarkupsPlaneNodeTest::sizeModesAndBounds()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsPlaneNode* plane = AddPlane(scene);
  QCOMPARE(plane->GetSizeMode(), int(vtkKivoMarkupsPlaneNode::SizeModeAuto));
  QCOMPARE(QString(vtkKivoMarkupsPlaneNode::GetSizeModeAsString(0)), QString("auto"));
  QCOMPARE(QString(vtkKivoMarkupsPlaneNode::GetSizeModeAsString(1)), QString("absolute"));
  plane->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0));
  plane->AddControlPoint(vtkVector3d(10.0, 0.0, 0.0));
  // The first two points lie along world x and all three have z = 0, so the plane's axes match the
  // world's and the bounds can be read off the coordinates.
  plane->AddControlPoint(vtkVector3d(4.0, 6.0, 0.0));
  // Around the points (0..10 by 0..6), grown by half the larger side.
  QCOMPARE(Bounds(plane), (QVector<double>{ -5.0, 15.0, -5.0, 11.0 }));
  QCOMPARE(plane->GetSize()[0], 20.0);
  QCOMPARE(plane->GetSize()[1], 16.0);
  // Absolute: the set size, centred on the origin.
  plane->SetSize(30.0, 40.0);
  // In automatic mode the set size has no effect on the bounds. It is kept, though, and shows
  // after the mode change: 30 and 40 give -15..15 and -20..20.
  QCOMPARE(Bounds(plane), (QVector<double>{ -5.0, 15.0, -5.0, 11.0 }));
  plane->SetSizeMode(vtkKivoMarkupsPlaneNode::SizeModeAbsolute);
  QCOMPARE(Bounds(plane), (QVector<double>{ -15.0, 15.0, -20.0, 20.0 }));
  plane->SetPlaneBounds(-1.0, 2.0, -3.0, 4.0);
  // The size follows from the bounds: 2 - (-1) = 3 and 4 - (-3) = 7. Bounds set this way need not
  // be centred on the origin.
  QCOMPARE(plane->GetSize()[0], 3.0);
  QCOMPARE(plane->GetSize()[1], 7.0);
  halvaneVTKEventCounter warnings(plane, vtkCommand::WarningEvent);
  // The minimum 5 is above the maximum 2, and the next call has a negative side. Each is refused
  // with one warning, and the earlier bounds stay.
  plane->SetPlaneBounds(5.0, 2.0, -3.0, 4.0);
  plane->SetSize(-1.0, 2.0);
  QCOMPARE(warnings.Count, 2);
  QCOMPARE(Bounds(plane), (QVector<double>{ -1.0, 2.0, -3.0, 4.0 }));
}

void vtkKivoMarkupsPlaneNodeTest::areaWhenEnabled()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsPlaneNode* plane = AddPlane(scene);
  plane->CreateDefaultDisplayNodes();
  QVERIFY(vtkKivoMarkupsPlaneDisplayNode::SafeDownCast(plane->GetDisplayNode()));
  vtkKivoMeasurement* area = plane->GetMeasurement("area");
  QVERIFY(area && !area->GetEnabled());
  plane->SetSizeMode(vtkKivoMarkupsPlaneNode::SizeModeAbsolute);
  plane->SetSize(30.0, 40.0);
  plane->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0));
  plane->AddControlPoint(vtkVector3d(10.0, 0.0, 0.0));
  plane->AddControlPoint(vtkVector3d(0.0, 10.0, 0.0));
  // The plane is complete here, so it is the disabled measurement alone that leaves the area
  // without a value.
  QVERIFY(!area->GetValueDefined());
  area->SetEnabled(true);
  // 30 mm x 40 mm = 12 cm2.
  QCOMPARE(area->GetValue(), 12.0);
  QCOMPARE(QString(area->GetUnits()), QString("cm2"));
  plane->SetSize(10.0, 10.0);
  // The same measurement object follows the new size without being fetched again: 10 mm x 10 mm =
  // 100 mm2 = 1 cm2.
  QCOMPARE(area->GetValue(), 1.0);
  // Two points don't define a three-point plane, so the area loses its value even with an absolute
  // size set.
  plane->RemoveNthControlPoint(2);
  QVERIFY(!area->GetValueDefined());
}

// Runs with a QCoreApplication, so no display is needed. The moc output has to be included below
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(vtkKivoMarkupsPlaneNodeTest)
#include "vtkKivoMarkupsPlaneNodeTest.moc"
