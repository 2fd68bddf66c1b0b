// Regions of interest: centre and radius of a box, the bounding box of points, the type change
// that keeps the region, the inside-out flag, the volume, and the command-line form.

#include "vtkKivoMarkupsROINode.h"

#include "vtkKivoMarkupsROIDisplayNode.h"
#include "vtkKivoMeasurement.h"
#include "vtkKivoScene.h"

#include "halvaneVTKEventCounter.h"

#include <vtkCommand.h>
#include <vtkNew.h>

#include <QTest>

#include <string>
#include <vector>

namespace
{
// Checks that a region's centre and radius stay in step with its control points. A box has one
// point, its centre, with the radius held beside it, whereas a bounding box takes both from the
// extent of its defined points, so setting them moves the points. Each test makes a fresh scene,
// gets its node from AddROI and compares through Center and Radius, which wrap the node's arrays
// as vectors. The volume and the command-line arguments are then checked against the same region.
vtkKivoMarkupsROINode* AddROI(vtkKivoScene* scene)
{
  vtkKivoMarkupsNode::RegisterNodeClasses(scene);
  return vtkKivoMarkupsROINode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoMarkupsROINode", "R"));
}

vtkVector3d Center(vtkKivoMarkupsROINode* roi)
{
  double center[3];
  roi->GetXYZ(center);
  return vtkVector3d(center);
}

vtkVector3d Radius(vtkKivoMarkupsROINode* roi)
{
  double radius[3];
  roi->GetRadiusXYZ(radius);
  return vtkVector3d(radius);
}
} // namespace

class vtkKivoMarkupsROINodeTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void centerAndRadius();
  void boundingBoxOfThePoints();
  void typeChangeKeepsTheRegion();
  void insideOut();
  void volumeInCubicCentimetres();
  void writeCLI_data();
  void writeCLI();
};

//----------------------------------------------------------------------------
void vtkKivoMarkupsROINodeTest::centerAndRadius()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsROINode* roi = AddROI(scene);
  QCOMPARE(roi->GetROIType(), int(vtkKivoMarkupsROINode::ROITypeBox));
  QCOMPARE(QString(vtkKivoMarkupsROINode::GetROITypeAsString(0)), QString("Box"));
  QCOMPARE(QString(vtkKivoMarkupsROINode::GetROITypeAsString(1)), QString("BoundingBox"));
  QCOMPARE(vtkKivoMarkupsROINode::GetROITypeFromString("BoundingBox"), 1);
  // A new box has no control point yet and so no region.
  QVERIFY(!roi->GetROIValid());
  // The centre of an unplaced box places its point.
  roi->SetXYZ(1.0, 2.0, 3.0);
  roi->SetRadiusXYZ(4.0, 5.0, 6.0);
  QVERIFY(roi->GetROIValid());
  QCOMPARE(roi->GetNumberOfControlPoints(), 1);
  QCOMPARE(Center(roi), vtkVector3d(1.0, 2.0, 3.0));
  QCOMPARE(Radius(roi), vtkVector3d(4.0, 5.0, 6.0));
  roi->SetXYZ(-1.0, 0.0, 7.0);
  // A second SetXYZ moves the point that the first one placed instead of adding another.
  QCOMPARE(roi->GetNumberOfControlPoints(), 1);
  QCOMPARE(roi->GetNthControlPointPositionVector(0), vtkVector3d(-1.0, 0.0, 7.0));
  // The box takes one point.
  QCOMPARE(roi->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0)), -1);
  halvaneVTKEventCounter warnings(roi, vtkCommand::WarningEvent);
  // One negative component refuses the whole call: the valid values for the other two axes aren't
  // taken either.
  roi->SetRadiusXYZ(-1.0, 1.0, 1.0);
  QCOMPARE(warnings.Count, 1);
  QCOMPARE(Radius(roi), vtkVector3d(4.0, 5.0, 6.0));
  roi->CreateDefaultDisplayNodes();
  QVERIFY(vtkKivoMarkupsROIDisplayNode::SafeDownCast(roi->GetDisplayNode()));
}

void vtkKivoMarkupsROINodeTest::boundingBoxOfThePoints()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsROINode* roi = AddROI(scene);
  roi->SetROIType(vtkKivoMarkupsROINode::ROITypeBoundingBox);
  QCOMPARE(roi->GetMaximumNumberOfControlPoints(), -1);
  roi->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0));
  roi->AddControlPoint(vtkVector3d(10.0, 4.0, -2.0));
  roi->AddControlPoint(vtkVector3d(2.0, 8.0, 6.0));
  // The points span x 0..10, y 0..8 and z -2..6; the centre is the middle of each span and the
  // radius is half of it.
  QCOMPARE(Center(roi), vtkVector3d(5.0, 4.0, 2.0));
  QCOMPARE(Radius(roi), vtkVector3d(5.0, 4.0, 4.0));
  // Moving and stretching the box moves and stretches its points.
  roi->SetXYZ(6.0, 4.0, 2.0);
  // The centre went from x = 5 to 6, so each point shifts by 1 in x and this one goes from 10 to
  // 11.
  QCOMPARE(roi->GetNthControlPointPositionVector(1), vtkVector3d(11.0, 4.0, -2.0));
  // Points are scaled about the centre, per axis: x by 10/5 = 2, y by 1, z by 2/4 = 0.5. They
  // become (-4,0,1), (16,4,0) and (0,8,4).
  roi->SetRadiusXYZ(10.0, 4.0, 2.0);
  QCOMPARE(Center(roi), vtkVector3d(6.0, 4.0, 2.0));
  QCOMPARE(Radius(roi), vtkVector3d(10.0, 4.0, 2.0));
  // An undefined point is not part of the box.
  roi->UnsetNthControlPointPosition(1);
  // Left are (-4,0,1) and (0,8,4), with spans of 4, 8 and 3, hence the radius 2, 4, 1.5.
  QCOMPARE(Radius(roi), vtkVector3d(2.0, 4.0, 1.5));
}

void vtkKivoMarkupsROINodeTest::typeChangeKeepsTheRegion()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsROINode* roi = AddROI(scene);
  roi->SetXYZ(1.0, 2.0, 3.0);
  roi->SetRadiusXYZ(4.0, 5.0, 6.0);
  roi->SetROIType(vtkKivoMarkupsROINode::ROITypeBoundingBox);
  // A bounding box has to get its size from points, so the single centre point is replaced by two
  // that span the box.
  QCOMPARE(roi->GetNumberOfControlPoints(), 2);
  QCOMPARE(Center(roi), vtkVector3d(1.0, 2.0, 3.0));
  QCOMPARE(Radius(roi), vtkVector3d(4.0, 5.0, 6.0));
  roi->AddControlPoint(vtkVector3d(15.0, 2.0, 3.0));
  roi->SetROIType(vtkKivoMarkupsROINode::ROITypeBox);
  QCOMPARE(roi->GetNumberOfControlPoints(), 1);
  // The box reached from -3 to 5 in x. The point at 15 stretches that to -3..15, so the centre is
  // 6 and the radius 9; y and z already contained the point.
  QCOMPARE(Center(roi), vtkVector3d(6.0, 2.0, 3.0));
  QCOMPARE(Radius(roi), vtkVector3d(9.0, 5.0, 6.0));
}

void vtkKivoMarkupsROINodeTest::insideOut()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsROINode* roi = AddROI(scene);
  QVERIFY(!roi->GetInsideOut());
  halvaneVTKEventCounter modified(roi, vtkCommand::ModifiedEvent);
  roi->InsideOutOn();
  // The flag is already on, so this call must not send a second modified event.
  roi->SetInsideOut(true);
  QVERIFY(roi->GetInsideOut());
  QCOMPARE(modified.Count, 1);
}

void vtkKivoMarkupsROINodeTest::volumeInCubicCentimetres()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsROINode* roi = AddROI(scene);
  vtkKivoMeasurement* volume = roi->GetMeasurement("volume");
  QVERIFY(volume && !volume->GetEnabled());
  QCOMPARE(QString(volume->GetUnits()), QString("cm3"));
  roi->SetXYZ(0.0, 0.0, 0.0);
  roi->SetRadiusXYZ(10.0, 10.0, 10.0);
  // The region is valid by now; the value is missing only because the measurement is still
  // disabled.
  QVERIFY(!volume->GetValueDefined());
  volume->SetEnabled(true);
  // A 20 mm cube: 8000 mm3 = 8 cm3.
  QCOMPARE(volume->GetValue(), 8.0);
  roi->SetRadiusXYZ(10.0, 5.0, 2.5);
  // The sides are twice the radius: 20 x 10 x 5 mm = 1000 mm3 = 1 cm3, updated without a further
  // call on the measurement.
  QCOMPARE(volume->GetValue(), 1.0);
  // Unsetting the only point takes away the region, and the enabled measurement has to drop its
  // value too.
  roi->UnsetNthControlPointPosition(0);
  QVERIFY(!volume->GetValueDefined());
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsROINodeTest::writeCLI_data()
{
  QTest::addColumn<bool>("placed");
  QTest::addColumn<int>("coordinateSystem");
  QTest::addColumn<QString>("prefix");
  QTest::addColumn<QStringList>("expected");
  // Centre and radius form one comma-separated argument after the prefix, and whole numbers are
  // written without decimals.
  QTest::newRow("RAS") << true << 0 << "--region" << QStringList{ "--region", "1.5,-2,3,4,5,6.25" };
  // Only the centre's x and y change sign. Its z and the three radii are the same in both systems.
  QTest::newRow("LPS negates the centre's x and y")
    << true << 1 << "--region" << QStringList{ "--region", "-1.5,2,3,4,5,6.25" };
  // With an empty prefix the value stands alone; no empty argument may come before it.
  QTest::newRow("no prefix") << true << 0 << "" << QStringList{ "1.5,-2,3,4,5,6.25" };
  QTest::newRow("unplaced box writes nothing") << false << 0 << "--region" << QStringList();
}

void vtkKivoMarkupsROINodeTest::writeCLI()
{
  QFETCH(bool, placed);
  QFETCH(int, coordinateSystem);
  QFETCH(QString, prefix);
  QFETCH(QStringList, expected);
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsROINode* roi = AddROI(scene);
  // The radius is set in the unplaced row as well, which shows that a radius without a centre
  // isn't written.
  roi->SetRadiusXYZ(4.0, 5.0, 6.25);
  if (placed)
  {
    roi->SetXYZ(1.5, -2.0, 3.0);
  }
  // The list starts out with an entry because WriteCLI appends to it; the loop below begins at 1
  // to leave that entry out of the comparison.
  std::vector<std::string> commandLine{ "module" };
  roi->WriteCLI(commandLine, prefix.toStdString(), coordinateSystem, 1);
  QStringList written;
  for (size_t i = 1; i < commandLine.size(); ++i)
  {
    written << QString::fromStdString(commandLine[i]);
  }
  QCOMPARE(written, expected);
}

QTEST_GUILESS_MAIN(vtkKivoMarkupsROINodeTest)
#include "vtkKivoMarkupsROINodeTest.moc"
