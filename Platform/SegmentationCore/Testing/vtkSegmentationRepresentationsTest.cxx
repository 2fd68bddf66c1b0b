// The representations of a segmentation: creating, removing and changing the source one, along
// the cheapest path or a given one, and what a failed conversion leaves.

#include "vtkSegmentation.h"

#include "vtkOrientedImageData.h"
#include "vtkPointCloudTestRule.h"
#include "vtkSegment.h"
#include "vtkSegmentationConversionParameters.h"
#include "vtkSegmentationConversionPath.h"
#include "vtkSegmentationConversionPaths.h"
#include "vtkSegmentationConverter.h"
#include "vtkSegmentationCoreTesting.h"

#include <vtkCommand.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include <QTest>

#include <string>
#include <vector>

using namespace vtkSegmentationCoreTesting;

namespace
{
// These strings have to match the names that conversion rules report for their source and target,
// because segments, paths and error messages all identify a representation by its name.
const char Labelmap[] = "Binary labelmap";
const char Surface[] = "Closed surface";
// Typed as unsigned long, like the elements of the expected event lists it is put into.
const unsigned long Modified = vtkCommand::ModifiedEvent;

/// A segmentation of two boxes (IDs "a" and "b") sharing one layer under values 1 and 2.
vtkSmartPointer<vtkSegmentation> TwoBoxes()
{
  // The layer is 12 x 8 x 8 voxels. The boxes are inset from its border, so none of their surfaces
  // touches the edge of the image.
  vtkSmartPointer<vtkOrientedImageData> layer =
    Image({ 0, 11, 0, 7, 0, 7 }, VTK_UNSIGNED_CHAR,
          [](int i, int j, int k)
          {
            // Both boxes span 2 to 5 in j and k, which leaves two empty voxels on either side of
            // the 0 to 7 range.
            if (j < 2 || j > 5 || k < 2 || k > 5)
            {
              return 0;
            }
            // Box 1 fills i = 1 to 4 and box 2 fills 7 to 10, so each has 4 x 4 x 4 voxels. The
            // empty columns 5 and 6 keep the two surfaces apart.
            return i >= 1 && i <= 4 ? 1 : i >= 7 && i <= 10 ? 2 : 0;
          });
  auto segmentation = vtkSmartPointer<vtkSegmentation>::New();
  for (int label : { 1, 2 })
  {
    vtkNew<vtkSegment> segment;
    // Both segments get the same layer object. Only the label value set next tells which voxels
    // belong to which segment.
    segment->AddRepresentation(Labelmap, layer);
    segment->SetLabelValue(label);
    segmentation->AddSegment(segment, label == 1 ? "a" : "b");
  }
  return segmentation;
}

// Gives a borrowed pointer that the segment owns, or null when the segment lacks the
// representation. The ID must exist, since the segment is used without a check. The tests compare
// these addresses to tell whether a representation was kept or made anew.
vtkDataObject* RepresentationOf(vtkSegmentation* segmentation, const std::string& id,
                                const std::string& name)
{
  return segmentation->GetSegment(id)->GetRepresentation(name);
}

// The sphere is centred on the origin. The returned smart pointer keeps the mesh alive after the
// local source is destroyed.
vtkSmartPointer<vtkPolyData> Sphere(double radius)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetRadius(radius);
  sphere->SetThetaResolution(24);
  sphere->SetPhiResolution(24);
  sphere->Update();
  return sphere->GetOutput();
}
} // namespace

// Qt Test runs the private slots as separate tests. The class has no data members, so a test
// builds its own segmentation and recorder and does not depend on the order of the others.
class vtkSegmentationRepresentationsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void createRepresentationConvertsOnceUnlessForced();
  void removeRepresentationKeepsTheSource();
  void sourceChangeKeepsOnlyTheNewSource();
  // Qt Test calls a slot with the suffix _data first and then runs its namesake once for each row
  // that was added.
  void containsRepresentationWithoutSegments_data();
  void containsRepresentationWithoutSegments();
  void noPathNoConversion();
  void givenPathRunsWithGivenParameters();
  void nullOrForeignPathIsRefused();
  void failedConversionChangesNoSegment();
  void addedSegmentsAreConvertedToTheSource();
  void boundsCoverAllSegments();
  void oldSourceNamesStillWork();
};

void vtkSegmentationRepresentationsTest::createRepresentationConvertsOnceUnlessForced()
{
  vtkSmartPointer<vtkSegmentation> segmentation = TwoBoxes();
  {
    // Attached only after the boxes were added, so the events of adding segments do not appear in
    // the comparison. The block ends this recorder before the next one starts.
    EventRecorder recorder(segmentation);
    QVERIFY(segmentation->CreateRepresentation(Surface));
    // Contents and order must both match. Two segments are converted, yet each event comes once:
    // the conversion is announced as a whole, not per segment.
    QCOMPARE(recorder.Events,
             (std::vector<unsigned long>{ vtkSegmentation::ContainedRepresentationNamesModified,
                                          vtkSegmentation::RepresentationModified, Modified }));
  }
  QVERIFY(segmentation->ContainsRepresentation(Surface));
  // Kept to compare addresses later: the same pointer means that no new surface was put in its
  // place.
  vtkDataObject* first = RepresentationOf(segmentation, "a", Surface);
  QVERIFY(vtkPolyData::SafeDownCast(first)->GetNumberOfPolys() > 0);
  // The labelmap is shared between the segments, but the surfaces are separate objects.
  QVERIFY(RepresentationOf(segmentation, "b", Surface) != first);

  // Present already: nothing is converted and nothing said.
  {
    EventRecorder recorder(segmentation);
    QVERIFY(segmentation->CreateRepresentation(Surface));
    // Even when forced, asking for the source succeeds without doing anything, as there is nothing
    // to convert it from.
    QVERIFY(segmentation->CreateRepresentation(Labelmap, true)); // the source
    QVERIFY(recorder.Events.empty());
    QCOMPARE(RepresentationOf(segmentation, "a", Surface), first);
  }

  // Forced: converted again; the names stay as they were.
  EventRecorder recorder(segmentation);
  QVERIFY(segmentation->CreateRepresentation(Surface, true));
  // No names event this time, because the set of contained representations is the same before and
  // after.
  QCOMPARE(recorder.Events,
           (std::vector<unsigned long>{ vtkSegmentation::RepresentationModified, Modified }));
  QVERIFY(RepresentationOf(segmentation, "a", Surface) != first);
}

void vtkSegmentationRepresentationsTest::removeRepresentationKeepsTheSource()
{
  vtkSmartPointer<vtkSegmentation> segmentation = TwoBoxes();
  QVERIFY(segmentation->CreateRepresentation(Surface));
  EventRecorder recorder(segmentation);

  // The source is what the other representations are made from, so removing it is refused with a
  // message, and no event is sent.
  QVERIFY(!segmentation->RemoveRepresentation(Labelmap));
  QVERIFY(recorder.Said("source representation Binary labelmap cannot be removed"));
  QVERIFY(recorder.Events.empty());
  QVERIFY(segmentation->ContainsRepresentation(Labelmap));

  QVERIFY(segmentation->RemoveRepresentation(Surface));
  // A removal announces the changed names and then Modified. RepresentationModified is not part of
  // it.
  QCOMPARE(recorder.Events, (std::vector<unsigned long>{
                              vtkSegmentation::ContainedRepresentationNamesModified, Modified }));
  // The removal applies to the whole segmentation, so neither segment may keep its surface.
  QVERIFY(!RepresentationOf(segmentation, "a", Surface));
  QVERIFY(!RepresentationOf(segmentation, "b", Surface));

  // Emptied so that the check below sees only what the second removal sends.
  recorder.Events.clear();
  // Removing a representation that is absent counts as success, so a caller need not test for it
  // first.
  QVERIFY(segmentation->RemoveRepresentation(Surface)); // nothing left to remove
  QVERIFY(recorder.Events.empty());
}

void vtkSegmentationRepresentationsTest::sourceChangeKeepsOnlyTheNewSource()
{
  vtkSmartPointer<vtkSegmentation> segmentation = TwoBoxes();
  QVERIFY(segmentation->CreateRepresentation(Surface));
  // Remembered to show that the switch goes on using the existing surface instead of converting it
  // again.
  vtkDataObject* surface = RepresentationOf(segmentation, "b", Surface);
  EventRecorder recorder(segmentation);
  segmentation->SetSourceRepresentationName(Surface);
  // Although the labelmaps disappear along with the switch, the change of source is the only
  // specific event. An observer that follows the contained names has to listen for it as well.
  QCOMPARE(recorder.Events,
           (std::vector<unsigned long>{ vtkSegmentation::SourceRepresentationModified, Modified }));
  QCOMPARE(RepresentationOf(segmentation, "b", Surface), surface);
  // Once the source has changed, the labelmaps are dropped from the segments, which leaves the new
  // source as the only name in the list below.
  QVERIFY(!RepresentationOf(segmentation, "a", Labelmap));
  QVERIFY(!segmentation->ContainsRepresentation(Labelmap));
  std::vector<std::string> names;
  segmentation->GetContainedRepresentationNames(names);
  QCOMPARE(names, std::vector<std::string>{ Surface });
}

// With no segments to look at, a representation counts as contained exactly when it is the source.
// The rows try both sources with a matching and a differing name.
void vtkSegmentationRepresentationsTest::containsRepresentationWithoutSegments_data()
{
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("contained");
  QTest::newRow("labelmap source") << Labelmap << Labelmap << true;
  QTest::newRow("surface of a labelmap segmentation") << Labelmap << Surface << false;
  QTest::newRow("surface source") << Surface << Surface << true;
  QTest::newRow("labelmap of a surface segmentation") << Surface << Labelmap << false;
  // An empty name must not be taken for the source or for a wildcard.
  QTest::newRow("no name") << Labelmap << "" << false;
}

void vtkSegmentationRepresentationsTest::containsRepresentationWithoutSegments()
{
  // QFETCH looks up the column by the name of the variable, so these names must stay equal to
  // those given to addColumn.
  QFETCH(QString, source);
  QFETCH(QString, name);
  QFETCH(bool, contained);
  vtkNew<vtkSegmentation> segmentation;
  segmentation->SetSourceRepresentationName(source.toStdString());
  QCOMPARE(segmentation->ContainsRepresentation(name.toStdString()), contained);
  std::vector<std::string> names;
  segmentation->GetContainedRepresentationNames(names);
  // An empty segmentation still lists its source, and nothing else, as contained.
  QCOMPARE(names, std::vector<std::string>{ source.toStdString() });
}

void vtkSegmentationRepresentationsTest::noPathNoConversion()
{
  vtkSmartPointer<vtkSegmentation> segmentation = TwoBoxes();
  EventRecorder recorder(segmentation);
  // No rule leads to this representation, so the request fails with a message naming both ends,
  // and observers hear nothing.
  QVERIFY(!segmentation->CreateRepresentation("Planar contour"));
  QVERIFY(recorder.Said("no conversion path from Binary labelmap to Planar contour"));
  QVERIFY(recorder.Events.empty());
  vtkNew<vtkSegmentationConversionPaths> paths;
  segmentation->GetPossibleConversions("Planar contour", paths);
  // The list of possible conversions agrees with the refusal: it is empty instead of holding a
  // path that cannot run.
  QCOMPARE(paths->GetNumberOfPaths(), 0);
}

void vtkSegmentationRepresentationsTest::givenPathRunsWithGivenParameters()
{
  // Set up before the segmentation is made. In nullOrForeignPathIsRefused, which has no such
  // registration, the point cloud rule is foreign to the converter.
  PointCloudRuleRegistration registration;
  vtkSmartPointer<vtkSegmentation> segmentation = TwoBoxes();
  vtkNew<vtkSegmentationConversionPaths> paths;
  segmentation->GetPossibleConversions("Point cloud", paths);
  QCOMPARE(paths->GetNumberOfPaths(), 1);
  vtkSegmentationConversionPath* path = paths->GetPath(0);
  QCOMPARE(path->GetNumberOfRules(), 2);
  // The labelmap to surface rule reports a cost of 500, which leaves 70 for the step from the
  // surface to the point cloud.
  QCOMPARE(path->GetCost(), 570u);

  vtkNew<vtkSegmentationConversionParameters> parameters;
  // Fills the list with the parameters of the path's rules. The two values set below are then
  // changed, while the others stay as they were filled in.
  segmentation->GetConverter()->GetConversionParametersForPath(parameters, path);
  // The surface rule smooths only when the factor is above 0, so a negative value gives the plain
  // contour.
  parameters->SetValue("Smoothing factor", "-0.5");
  parameters->SetValue("Point spacing", "3");
  EventRecorder recorder(segmentation);
  QVERIFY(segmentation->CreateRepresentation(path, parameters));
  // Two rules ran on two segments, and still there is a single set of events.
  QCOMPARE(recorder.Events,
           (std::vector<unsigned long>{ vtkSegmentation::ContainedRepresentationNamesModified,
                                        vtkSegmentation::RepresentationModified, Modified }));
  // The given values are stored in the segmentation, so they also apply to later conversions.
  QCOMPARE(segmentation->GetConversionParameter("Smoothing factor"), std::string("-0.5"));
  QCOMPARE(segmentation->GetConversionParameter("Point spacing"), std::string("3"));
  // The surface is only a step on the way to the point cloud, but it stays in the segments too.
  QVERIFY(segmentation->ContainsRepresentation(Surface));
  QVERIFY(segmentation->ContainsRepresentation("Point cloud"));

  // Unsmoothed, the box's surface reaches exactly to its outer voxel faces.
  double bounds[6];
  vtkPolyData::SafeDownCast(RepresentationOf(segmentation, "a", Surface))->GetBounds(bounds);
  // Box "a" has voxel centres from 1 to 4 along i. The contour lies halfway to the empty
  // neighbours at 0 and 5, hence 0.5 and 4.5.
  QCOMPARE(bounds[0], 0.5);
  QCOMPARE(bounds[1], 4.5);

  // A path listed by another segmentation runs with this one's own rules and parameters: here
  // the surfaces are smoothed.
  vtkSmartPointer<vtkSegmentation> other = TwoBoxes();
  // Null parameters mean that the values held by this segmentation are used, here the default
  // smoothing factor of 0.5 checked below.
  QVERIFY(other->CreateRepresentation(path, nullptr));
  QVERIFY(other->ContainsRepresentation("Point cloud"));
  QCOMPARE(other->GetConversionParameter("Smoothing factor"), std::string("0.5"));
  auto* unsmoothed = vtkPolyData::SafeDownCast(RepresentationOf(segmentation, "a", Surface));
  auto* smoothed = vtkPolyData::SafeDownCast(RepresentationOf(other, "a", Surface));
  // Smoothing shifts points without adding or removing them, and no decimation is asked for. The
  // two meshes can therefore be compared point by point.
  QCOMPARE(smoothed->GetNumberOfPoints(), unsmoothed->GetNumberOfPoints());
  double moved = 0;
  for (vtkIdType i = 0; i < smoothed->GetNumberOfPoints(); ++i)
  {
    moved += vtkMath::Distance2BetweenPoints(smoothed->GetPoint(i), unsmoothed->GetPoint(i));
  }
  // A sum of squared distances cannot cancel out, so it is above zero as soon as a single point
  // has moved.
  QVERIFY(moved > 0);
}

void vtkSegmentationRepresentationsTest::nullOrForeignPathIsRefused()
{
  // The conversion widget hands over no path when no row is selected.
  vtkSmartPointer<vtkSegmentation> segmentation = TwoBoxes();
  vtkNew<vtkSegmentationConversionParameters> parameters;
  EventRecorder recorder(segmentation);
  QVERIFY(!segmentation->CreateRepresentation(nullptr, parameters));
  QVERIFY(recorder.Said("no conversion path given"));
  // A path without any rules is refused just like a null one.
  QVERIFY(!segmentation->CreateRepresentation(vtkNew<vtkSegmentationConversionPath>(), nullptr));

  // A path of a rule this segmentation's converter does not have.
  vtkNew<vtkSegmentationConversionPath> foreign;
  foreign->AddRule(vtkNew<vtkPointCloudTestRule>());
  // Emptied so that a message from the calls above cannot satisfy the next check.
  recorder.Messages.clear();
  QVERIFY(!segmentation->CreateRepresentation(foreign, nullptr));
  QVERIFY(recorder.Said("not one of this segmentation's conversion paths"));
  // The events were not cleared since the recorder was made, so this covers all three refusals
  // above.
  QVERIFY(recorder.Events.empty());
  QVERIFY(!segmentation->ContainsRepresentation(Surface));

  // A path from another representation than the source would replace the source voxels with
  // ones made from the surfaces; refused, and its parameters are not taken either.
  QVERIFY(segmentation->CreateRepresentation(Surface));
  // Both segments share this layer, so one pointer serves for the checks of "a" and "b" below.
  vtkDataObject* layer = RepresentationOf(segmentation, "a", Labelmap);
  vtkNew<vtkSegmentationConversionPaths> backwards;
  // Asked of the converter, where the starting representation can be chosen. The segmentation's
  // own method takes only a target.
  segmentation->GetConverter()->GetPossibleConversions(Surface, Labelmap, backwards);
  QCOMPARE(backwards->GetNumberOfPaths(), 1);
  segmentation->GetConverter()->GetConversionParametersForPath(parameters, backwards->GetPath(0));
  // Differs from the 1 expected at the end, so it would show if the refused call had stored its
  // parameters.
  parameters->SetValue("Oversampling factor", "2");
  recorder.Events.clear();
  recorder.Messages.clear();
  QVERIFY(!segmentation->CreateRepresentation(backwards->GetPath(0), parameters));
  QVERIFY(recorder.Said("not one of this segmentation's conversion paths"));
  QVERIFY(recorder.Events.empty());
  QCOMPARE(RepresentationOf(segmentation, "a", Labelmap), layer);
  QCOMPARE(RepresentationOf(segmentation, "b", Labelmap), layer);
  QCOMPARE(segmentation->GetConversionParameter("Oversampling factor"), std::string("1"));
}

void vtkSegmentationRepresentationsTest::failedConversionChangesNoSegment()
{
  PointCloudRuleRegistration registration;
  vtkSmartPointer<vtkSegmentation> segmentation = TwoBoxes();
  QVERIFY(segmentation->CreateRepresentation(Surface));
  // The addresses before the failing run; afterwards the segments must hold these very objects,
  // not equal copies.
  vtkDataObject* surfaceA = RepresentationOf(segmentation, "a", Surface);
  vtkDataObject* surfaceB = RepresentationOf(segmentation, "b", Surface);
  vtkDataObject* layer = RepresentationOf(segmentation, "a", Labelmap);
  // The second segment fails after the first one was converted.
  segmentation->GetSegment("b")->SetTag("Unconvertible", "yes");

  EventRecorder recorder(segmentation);
  // The surface lies on the path to the point cloud, so this also shows that a failure at the
  // later step leaves the existing surfaces in place.
  QVERIFY(!segmentation->CreateRepresentation("Point cloud", true));
  QVERIFY(recorder.Events.empty());
  QVERIFY(recorder.Said("failed; no segment was changed"));
  QCOMPARE(RepresentationOf(segmentation, "a", Surface), surfaceA);
  QCOMPARE(RepresentationOf(segmentation, "b", Surface), surfaceB);
  QCOMPARE(RepresentationOf(segmentation, "a", Labelmap), layer);
  // Segment "a" could be converted, yet it gets no point cloud either: the outcome is all or
  // nothing across the segments.
  QVERIFY(!RepresentationOf(segmentation, "a", "Point cloud"));
  QVERIFY(!RepresentationOf(segmentation, "b", "Point cloud"));

  // A forced conversion with a parameter the rule cannot read keeps the surfaces too.
  OutputCapture output;
  // The value is not a number, so the surface rule stops while reading its parameters, before it
  // touches the segment.
  segmentation->SetConversionParameter("Smoothing factor", "much");
  QVERIFY(!segmentation->CreateRepresentation(Surface, true));
  QCOMPARE(RepresentationOf(segmentation, "a", Surface), surfaceA);
  QCOMPARE(RepresentationOf(segmentation, "b", Surface), surfaceB);
  QVERIFY(output->Contains("\"much\" of conversion parameter \"Smoothing factor\""));
}

void vtkSegmentationRepresentationsTest::addedSegmentsAreConvertedToTheSource()
{
  // A new matrix is the identity, so the grid has a spacing of 1 and its origin at 0. The extent
  // of -12 to 12 holds the sphere of radius 10 with two voxels to spare.
  vtkNew<vtkMatrix4x4> grid;
  int extent[6] = { -12, 12, -12, 12, -12, 12 };
  vtkNew<vtkSegmentation> segmentation;
  // The reference geometry is passed as a parameter string, which is why the matrix and the extent
  // are serialized first.
  segmentation->SetConversionParameter(
    "Reference image geometry", vtkSegmentationConverter::SerializeImageGeometry(grid, extent));
  vtkNew<vtkSegment> sphere;
  sphere->AddRepresentation(Surface, Sphere(10));
  // The segment has no labelmap, but it is acceptable because a path leads from its surface to the
  // source representation.
  QVERIFY(segmentation->CanAcceptSegment(sphere));
  EventRecorder recorder(segmentation);
  QVERIFY(segmentation->AddSegment(sphere, "sphere"));
  // The conversion done on the way in is not announced separately; observers see only the added
  // segment.
  QCOMPARE(recorder.Events,
           (std::vector<unsigned long>{ vtkSegmentation::SegmentAdded, Modified }));
  auto* labelmap = vtkOrientedImageData::SafeDownCast(sphere->GetRepresentation(Labelmap));
  QVERIFY(labelmap);
  QCOMPARE(labelmap->GetSpacing()[0], 1.0);
  // Voxel (0, 0, 0) is the centre of the sphere and so lies inside it. It holds 1, the same value
  // as the segment's label below.
  QCOMPARE(labelmap->GetScalarComponentAsDouble(0, 0, 0, 0), 1.0);
  QCOMPARE(sphere->GetLabelValue(), 1);
  // The surface that the segment came with is kept beside the new labelmap.
  QVERIFY(sphere->GetRepresentation(Surface));

  // Copied from a segmentation whose source is the surface.
  vtkNew<vtkSegmentation> surfaces;
  // Set before the segment is added, so that its surface already is the source here.
  surfaces->SetSourceRepresentationName(Surface);
  vtkNew<vtkSegment> small;
  small->AddRepresentation(Surface, Sphere(4));
  QVERIFY(surfaces->AddSegment(small, "small"));
  QVERIFY(segmentation->CopySegmentFromSegmentation(surfaces, "small"));
  QVERIFY(RepresentationOf(segmentation, "small", Labelmap));

  // Nothing turns a point cloud into a labelmap.
  OutputCapture output;
  vtkNew<vtkSegment> cloud;
  cloud->AddRepresentation("Point cloud", vtkNew<vtkPolyData>());
  QVERIFY(!segmentation->CanAcceptSegment(cloud));
  QVERIFY(!segmentation->AddSegment(cloud));
  // Only "sphere" and "small" are in; the refused segment left no trace.
  QCOMPARE(segmentation->GetNumberOfSegments(), 2);
}

void vtkSegmentationRepresentationsTest::boundsCoverAllSegments()
{
  vtkNew<vtkSegmentation> segmentation;
  double bounds[6];
  segmentation->GetBounds(bounds);
  // Without segments there is nothing to enclose, and the bounds come back in VTK's uninitialized
  // form. Callers have to test for that before using them.
  QVERIFY(!vtkMath::AreBoundsInitialized(bounds));

  vtkSmartPointer<vtkSegmentation> boxes = TwoBoxes();
  boxes->GetBounds(bounds);
  // The shared layer's voxel centres.
  QCOMPARE(std::vector<double>(bounds, bounds + 6), (std::vector<double>{ 0, 11, 0, 7, 0, 7 }));
  vtkNew<vtkSegment> far;
  // A single voxel centred at (-5, 20, 3), outside the boxes in x and y but within their range in
  // z.
  vtkSmartPointer<vtkOrientedImageData> image = Image(
    { 0, 0, 0, 0, 0, 0 }, VTK_UNSIGNED_CHAR, [](int, int, int) { return 1; }, Grid(-5, 20, 3));
  far->AddRepresentation(Labelmap, image);
  QVERIFY(boxes->AddSegment(far));
  boxes->GetBounds(bounds);
  // The union takes -5 as the lowest x and 20 as the highest y. The z range stays at 0 to 7, since
  // 3 lies inside it.
  QCOMPARE(std::vector<double>(bounds, bounds + 6), (std::vector<double>{ -5, 11, 0, 20, 0, 7 }));
}

void vtkSegmentationRepresentationsTest::oldSourceNamesStillWork()
{
  vtkNew<vtkSegmentation> segmentation;
  EventRecorder recorder(segmentation);
  // A new segmentation starts with the binary labelmap as its source. The old getter still returns
  // it, along with a deprecation message.
  QCOMPARE(segmentation->GetMasterRepresentationName(), std::string(Labelmap));
  QVERIFY(recorder.Said("GetMasterRepresentationName method is deprecated, please use "
                        "GetSourceRepresentationName instead"));
  segmentation->SetMasterRepresentationName(Surface);
  QVERIFY(recorder.Said("SetMasterRepresentationName method is deprecated, please use "
                        "SetSourceRepresentationName instead"));
  // Set through the old name and read through the new one, which shows that both work on the same
  // setting.
  QCOMPARE(segmentation->GetSourceRepresentationName(), std::string(Surface));
}

// Supplies a main function with an application object that needs no display, so the test can run
// on a machine without a screen.
QTEST_GUILESS_MAIN(vtkSegmentationRepresentationsTest)
#include "vtkSegmentationRepresentationsTest.moc"
