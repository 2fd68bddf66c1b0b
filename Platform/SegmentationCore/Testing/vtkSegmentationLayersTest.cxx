// Binary labelmap layers of a segmentation: segments sharing one image under their label
// values, moving segments between layers and segmentations, and the common labelmap geometry.

#include "vtkSegmentation.h"

#include "vtkOrientedImageData.h"
#include "vtkOrientedImageDataResample.h"
#include "vtkSegment.h"
#include "vtkSegmentationConverter.h"
#include "vtkSegmentationCoreTesting.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkStringArray.h>
#include <vtkTransform.h>

#include <QTest>
#include <QVector>

#include <array>
#include <string>
#include <vector>

using namespace vtkSegmentationCoreTesting;

namespace
{
// The helpers store and look up images under this name, so it must be spelled exactly as the
// segmentation spells it.
const char Labelmap[] = "Binary labelmap";

/// The segmentation's events other than ModifiedEvent, with their segment IDs ("(none)" for
/// null call data).
class SegmentationEvents
{
public:
  // The object is held as a bare pointer and must outlive the recorder. The tests get this by
  // declaring the recorder after the segmentation, since locals are destroyed in reverse order.
  explicit SegmentationEvents(vtkObject* object)
    : Object(object)
  {
    // The callback finds its recorder through this address, so a recorder must stay where it was
    // built while it observes.
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long event, void* clientData, void* callData)
      {
        // The range test needs the segmentation's event numbers to be consecutive between these
        // two. It also guards the cast below: other events may carry call data that is not text.
        if (event >= vtkSegmentation::SourceRepresentationModified &&
            event <= vtkSegmentation::SegmentsOrderModified)
        {
          static_cast<SegmentationEvents*>(clientData)
            ->Seen.push_back({ event, callData ? static_cast<const char*>(callData) : "(none)" });
        }
      });
    this->Tag = object->AddObserver(vtkCommand::AnyEvent, this->Command);
  }
  // The observed object holds its own reference to the command, so without this step later events
  // would call back into a destroyed recorder.
  ~SegmentationEvents() { this->Object->RemoveObserver(this->Tag); }

  // Entries stand in firing order, and the ID is copied since the call data need not last beyond
  // the callback.
  std::vector<std::pair<unsigned long, std::string>> Seen;

private:
  vtkObject* Object;
  unsigned long Tag = 0;
  vtkNew<vtkCallbackCommand> Command;
};

// The ID must name a segment that exists. The returned pointer is borrowed, so a test that needs
// the image after its segment is gone holds it in a smart pointer. A representation that is no
// oriented image gives null.
vtkOrientedImageData* LabelmapOf(vtkSegmentation* segmentation, const std::string& id)
{
  return vtkOrientedImageData::SafeDownCast(
    segmentation->GetSegment(id)->GetRepresentation(Labelmap));
}

/// Gives the layer an extent along x on its own grid, with voxel i holding values[i - first].
void PaintRow(vtkOrientedImageData* layer, int first, const std::vector<int>& values)
{
  // The extent comes before the allocation, which takes its size from it. Starting at 0 with four
  // values gives x 0..3. The image object stays the same, so segments sharing the layer see the
  // new row, while its old voxels are lost.
  layer->SetExtent(first, first + int(values.size()) - 1, 0, 0, 0, 0);
  // Allocating does not set the voxels, so the loop has to write each one, zeros included.
  layer->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  for (size_t i = 0; i < values.size(); ++i)
  {
    layer->SetScalarComponentFromDouble(first + int(i), 0, 0, 0, values[i]);
  }
}

/// The values of the layer's row along x over its extent.
std::vector<int> Row(vtkOrientedImageData* layer)
{
  std::vector<int> values;
  // The row is read at y = 0 and z = 0, so the layer's extent must include them. As the whole
  // extent is read, comparing a row also checks how long the layer is, but not where it starts.
  for (int i = layer->GetExtent()[0]; i <= layer->GetExtent()[1]; ++i)
  {
    values.push_back(int(Voxel(layer, i, 0, 0)));
  }
  return values;
}

/// Three empty segments in one layer, whose row holds 1, 2, 3 at x = 0, 1, 2 and 0 at x = 3.
std::vector<std::string> ThreeSegmentsInOneLayer(vtkSegmentation* segmentation)
{
  std::vector<std::string> ids;
  for (const char* name : { "Liver", "Spleen", "Kidney" })
  {
    ids.push_back(segmentation->AddEmptySegment(name));
  }
  // Painting through the first segment reaches all three, since they share the image. The values
  // match the segments only because new segments get the labels 1, 2 and 3 in the order they were
  // added.
  PaintRow(LabelmapOf(segmentation, ids[0]), 0, { 1, 2, 3, 0 });
  return ids;
}

/// A segment whose labelmap is an image of its own on the grid.
vtkSmartPointer<vtkSegment> SegmentWithLabelmap(vtkMatrix4x4* grid, std::vector<int> extent,
                                                const std::vector<std::array<int, 3>>& voxels,
                                                int labelValue = 1)
{
  // All voxels start as background. The positions listed are the image's own i, j, k, not world
  // coordinates, so the grid decides where they end up.
  vtkSmartPointer<vtkOrientedImageData> image = Image(
    extent, VTK_UNSIGNED_CHAR, [](int, int, int) { return 0; }, grid);
  for (const auto& voxel : voxels)
  {
    image->SetScalarComponentFromDouble(voxel[0], voxel[1], voxel[2], 0, labelValue);
  }
  auto segment = vtkSmartPointer<vtkSegment>::New();
  // The segment must carry the same value as its painted voxels, or it would not own them.
  segment->SetLabelValue(labelValue);
  segment->AddRepresentation(Labelmap, image);
  return segment;
}

void SetReferenceGeometry(vtkSegmentation* segmentation, vtkMatrix4x4* grid,
                          std::vector<int> extent)
{
  // The geometry travels as text in a conversion parameter, so it has to be set before the step
  // that is to use it. The extent needs six values.
  segmentation->SetConversionParameter(
    vtkSegmentationConverter::GetReferenceImageGeometryParameterName(),
    vtkSegmentationConverter::SerializeImageGeometry(grid, extent.data()));
}
} // namespace

// Every test builds its own segmentations, so none depends on another having run. Most build a
// small layer with the helpers above, start recording events only after the setup, make one
// change, and then compare voxel rows, label values and layer counts. The slots ending in _data
// feed their rows to the slot of the same name.
class vtkSegmentationLayersTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void newSegmentsShareTheFirstLayer();
  void removingASegmentClearsOnlyItsVoxels();
  void addedLabelmapsBecomeLayersOnTheReferenceGeometry();
  void copySegmentFromSegmentation();
  void collapse_data();
  void collapse();
  void separateMovesASegmentToALayerOfItsOwn();
  void commonGeometry_data();
  void commonGeometry();
  void commonGeometryWithoutReference();
  void deepCopyKeepsLayersShared();
};

// Segments added without a labelmap are followed through label values, layer lookups, removal and
// reuse. The reference grid is turned and shifted, so a layer left on the default grid would be
// noticed.
void vtkSegmentationLayersTest::newSegmentsShareTheFirstLayer()
{
  vtkNew<vtkTransform> rotation;
  rotation->RotateY(20);
  vtkSmartPointer<vtkMatrix4x4> grid = Grid(5, 6, 7, rotation);
  vtkNew<vtkSegmentation> segmentation;
  SetReferenceGeometry(segmentation, grid, { 0, 9, 0, 9, 0, 9 });
  std::vector<std::string> ids;
  for (int i = 0; i < 3; ++i)
  {
    ids.push_back(segmentation->AddEmptySegment());
  }
  QCOMPARE(segmentation->GetNumberOfLayers(), 1);
  QCOMPARE(segmentation->GetSegmentIDsForLayer(0), ids);
  for (int i = 0; i < 3; ++i)
  {
    // Label values start at 1 because 0 is the background.
    QCOMPARE(segmentation->GetSegment(ids[size_t(i)])->GetLabelValue(), i + 1);
    QCOMPARE(segmentation->GetLayerIndex(ids[size_t(i)]), 0);
  }
  // The first layer was made empty on the reference grid.
  auto* layer = vtkOrientedImageData::SafeDownCast(segmentation->GetLayerDataObject(0));
  QVERIFY(layer);
  QVERIFY(layer->IsEmpty());
  vtkNew<vtkOrientedImageData> reference;
  reference->SetImageToWorldMatrix(grid);
  // Only the matrix of the reference image was set, so this compares the grids and not the
  // extents.
  QVERIFY(vtkOrientedImageDataResample::DoGeometriesMatch(layer, reference));

  // The values 1, 2 and 3 are taken, which makes 4 the next free one.
  QCOMPARE(segmentation->GetUniqueLabelValueForSharedLabelmap(ids[0]), 4);
  std::vector<std::string> sharing;
  // Passing false leaves out the segment asked about. The vector is used again for the next call,
  // which must replace its contents and not append to them.
  segmentation->GetSegmentIDsSharingBinaryLabelmapRepresentation(ids[1], sharing, false);
  QCOMPARE(sharing, (std::vector<std::string>{ ids[0], ids[2] }));
  segmentation->GetSegmentIDsSharingBinaryLabelmapRepresentation(ids[1], sharing);
  QCOMPARE(sharing, ids);

  // A freed label value is the next one given.
  segmentation->RemoveSegment(ids[1]);
  std::string again = segmentation->AddEmptySegment();
  QCOMPARE(segmentation->GetSegment(again)->GetLabelValue(), 2);
  // Removing and adding segments must keep the same image object, not just an equal one.
  QCOMPARE(segmentation->GetLayerDataObject(0), static_cast<vtkDataObject*>(layer));

  // Lookups that find nothing answer with -1, null, an empty list or a count of 0, according to
  // their return type, and raise no failure here.
  QCOMPARE(segmentation->GetLayerIndex("unknown"), -1);
  QCOMPARE(segmentation->GetLayerIndex(ids[0], "Closed surface"), -1);
  QCOMPARE(segmentation->GetLayerDataObject(1), static_cast<vtkDataObject*>(nullptr));
  QCOMPARE(segmentation->GetLayerDataObject(-1), static_cast<vtkDataObject*>(nullptr));
  QVERIFY(segmentation->GetSegmentIDsForLayer(3).empty());
  QCOMPARE(segmentation->GetNumberOfLayers("Closed surface"), 0);
  QCOMPARE(segmentation->GetUniqueLabelValueForSharedLabelmap("unknown"), -1);

  // A first layer given without voxels is joined all the same.
  vtkNew<vtkSegmentation> bare;
  vtkNew<vtkSegment> withoutVoxels;
  // The temporary vtkNew gives up its reference at the end of the statement, so the segment's
  // reference is what keeps the image alive.
  withoutVoxels->AddRepresentation(Labelmap, vtkNew<vtkOrientedImageData>());
  QVERIFY(bare->AddSegment(withoutVoxels, "bare"));
  const std::string joined = bare->AddEmptySegment();
  // The image has no voxel that could show a value as taken, yet the newcomer must get 2, so the
  // first segment's own label value has to count.
  QCOMPARE(bare->GetSegment(joined)->GetLabelValue(), 2);
  QCOMPARE(bare->GetNumberOfLayers(), 1);
}

void vtkSegmentationLayersTest::removingASegmentClearsOnlyItsVoxels()
{
  vtkNew<vtkSegmentation> segmentation;
  std::vector<std::string> ids = ThreeSegmentsInOneLayer(segmentation);
  // The layer and the segment are held by smart pointers because both are inspected after the
  // segmentation may have let go of them.
  vtkSmartPointer<vtkOrientedImageData> layer = LabelmapOf(segmentation, ids[0]);
  vtkSmartPointer<vtkSegment> removed = segmentation->GetSegment(ids[1]);

  SegmentationEvents events(segmentation);
  segmentation->RemoveSegment(ids[1]);
  // One removal must be reported once; clearing the voxels and splitting off the image may not add
  // segmentation events of their own.
  QCOMPARE(events.Seen.size(), size_t(1));
  QCOMPARE(events.Seen[0].first, static_cast<unsigned long>(vtkSegmentation::SegmentRemoved));
  QCOMPARE(Row(layer), (std::vector<int>{ 1, 0, 3, 0 }));
  QCOMPARE(segmentation->GetNumberOfLayers(), 1);

  // The removed segment keeps its voxels in an image of its own.
  auto* own = vtkOrientedImageData::SafeDownCast(removed->GetRepresentation(Labelmap));
  QVERIFY(own && own != layer);
  // The image split off has the full length of the layer and still uses label 2, which fits the
  // label value checked next.
  QCOMPARE(Row(own), (std::vector<int>{ 0, 2, 0, 0 }));
  QCOMPARE(removed->GetLabelValue(), 2);

  // The last segments of a layer leave it as it is.
  segmentation->RemoveAllSegments();
  QCOMPARE(Row(layer), (std::vector<int>{ 1, 0, 3, 0 }));
}

// A labelmap on a foreign grid must be resampled onto the reference grid when its segment is
// added, and the image handed in must stay as it was. The quarter turn maps voxels exactly onto
// voxels, so the result can be checked without tolerance.
void vtkSegmentationLayersTest::addedLabelmapsBecomeLayersOnTheReferenceGeometry()
{
  vtkNew<vtkSegmentation> segmentation;
  SetReferenceGeometry(segmentation, Grid(0, 0, 0), { 0, 9, 0, 9, 0, 0 });
  // Turned by 90 degrees about z from x = 3: its i runs along +y, its j along -x.
  vtkNew<vtkTransform> rotation;
  rotation->RotateZ(90);
  vtkSmartPointer<vtkSegment> turned = SegmentWithLabelmap(
    Grid(3, 0, 0, rotation), { 0, 1, 0, 2, 0, 0 }, { { 1, 0, 0 }, { 0, 2, 0 } });
  vtkSmartPointer<vtkOrientedImageData> given =
    vtkOrientedImageData::SafeDownCast(turned->GetRepresentation(Labelmap));
  vtkNew<vtkOrientedImageData> before;
  // A deep copy is needed here, since comparing the given image with itself could not show a
  // change.
  before->DeepCopy(given);

  QVERIFY(segmentation->AddSegment(turned, "turned"));
  vtkOrientedImageData* layer = LabelmapOf(segmentation, "turned");
  QVERIFY(layer != given);
  QVERIFY(vtkOrientedImageDataResample::IsEqual(given, before));
  vtkNew<vtkOrientedImageData> reference;
  QVERIFY(vtkOrientedImageDataResample::DoGeometriesMatch(layer, reference));
  // World x is 3 - j and y is i. With j 0..2 and i 0..1 this gives x 1..3 and y 0..1.
  QCOMPARE(Extent(layer), (std::vector<int>{ 1, 3, 0, 1, 0, 0 }));
  // Its (1, 0) is at world (3, 1), its (0, 2) at world (1, 0).
  for (int j = 0; j <= 1; ++j)
  {
    for (int i = 1; i <= 3; ++i)
    {
      const bool set = (i == 3 && j == 1) || (i == 1 && j == 0);
      QCOMPARE(Voxel(layer, i, j, 0), set ? 1.0 : 0.0);
    }
  }

  // A segment given an image that is already a layer joins that layer.
  vtkNew<vtkSegment> sharing;
  // The value 1 is already used in this layer, so the newcomer needs another one to keep their
  // voxels apart.
  sharing->SetLabelValue(2);
  // Membership goes by the image object: handing over the layer itself makes the segment join it.
  sharing->AddRepresentation(Labelmap, layer);
  QVERIFY(segmentation->AddSegment(sharing, "sharing"));
  QCOMPARE(segmentation->GetNumberOfLayers(), 1);
  QCOMPARE(LabelmapOf(segmentation, "sharing"), layer);

  // Poly data is no labelmap.
  OutputCapture output;
  vtkNew<vtkSegment> wrong;
  wrong->AddRepresentation(Labelmap, vtkNew<vtkPolyData>());
  QVERIFY(!segmentation->CanAcceptSegment(wrong));
  vtkNew<vtkCallbackCommand> silence;
  silence->SetCallback([](vtkObject*, unsigned long, void*, void*) {});
  // VTK hands an object's error to its ErrorEvent observer when it has one, so this empty callback
  // keeps the expected error out of the test output.
  segmentation->AddObserver(vtkCommand::ErrorEvent, silence);
  QVERIFY(!segmentation->AddSegment(wrong));
}

// A segment is copied and then moved out of a layer shared by three. The row 1, 2, 3, 0 shows at a
// glance whose voxels travelled and whose stayed.
void vtkSegmentationLayersTest::copySegmentFromSegmentation()
{
  vtkNew<vtkSegmentation> source;
  std::vector<std::string> ids = ThreeSegmentsInOneLayer(source);
  vtkSegment* spleen = source->GetSegment(ids[1]);
  spleen->SetColor(0.1, 0.2, 0.3);
  spleen->SetTag("Organ", "spleen");
  vtkOrientedImageData* sourceLayer = LabelmapOf(source, ids[0]);

  vtkNew<vtkSegmentation> target;
  // The target has a layer already, so the test can tell whether the copy joins it or brings its
  // own; two layers are expected below.
  target->AddEmptySegment("Own");
  QVERIFY(target->CopySegmentFromSegmentation(source, ids[1]));
  vtkSegment* copy = target->GetSegment(ids[1]);
  QVERIFY(copy && copy != spleen);
  QCOMPARE(std::string(copy->GetName()), std::string("Spleen"));
  QCOMPARE(copy->GetColor()[2], 0.3);
  QVERIFY(copy->HasTag("Organ"));
  QCOMPARE(copy->GetLabelValue(), 2);
  vtkOrientedImageData* copied = LabelmapOf(target, ids[1]);
  QVERIFY(copied != sourceLayer);
  QCOMPARE(Row(copied), (std::vector<int>{ 0, 2, 0, 0 }));
  QCOMPARE(target->GetNumberOfLayers(), 2);
  // The source keeps everything.
  QCOMPARE(source->GetNumberOfSegments(), 3);
  QCOMPARE(Row(sourceLayer), (std::vector<int>{ 1, 2, 3, 0 }));

  // Moved: gone from the source, with its voxels; a clashing ID is made unique.
  QVERIFY(target->CopySegmentFromSegmentation(source, ids[1], true));
  // The first copy already holds this ID in the target, so the second one gets the suffix.
  QVERIFY(target->GetSegment(ids[1] + "_1"));
  QVERIFY(!source->GetSegment(ids[1]));
  // Only a move takes voxels from the source: the 2 becomes 0 here, while the plain copy above
  // left the row alone.
  QCOMPARE(Row(sourceLayer), (std::vector<int>{ 1, 0, 3, 0 }));
  QCOMPARE(Row(LabelmapOf(target, ids[1] + "_1")), (std::vector<int>{ 0, 2, 0, 0 }));

  vtkNew<vtkCallbackCommand> silence;
  silence->SetCallback([](vtkObject*, unsigned long, void*, void*) {});
  target->AddObserver(vtkCommand::ErrorEvent, silence);
  QVERIFY(!target->CopySegmentFromSegmentation(source, "unknown"));
  QVERIFY(!target->CopySegmentFromSegmentation(nullptr, ids[0]));
}

void vtkSegmentationLayersTest::collapse_data()
{
  QTest::addColumn<bool>("overlap");
  QTest::addColumn<bool>("force");
  QTest::addColumn<int>("layers");
  // The row expected in the first layer from x = 0 on. An empty list stands for no merge, and the
  // test then checks that nothing changed.
  QTest::addColumn<QVector<int>>("merged");

  // The first layer holds A (1) at x 0..2 and C (2) at x 3; the second, two voxels to the
  // right on a grid of its own, holds B (1) at x 4, 5 or, overlapping A, at x 2, 4. Segment
  // order A, B, C; B is renumbered 3 in the first layer.
  QTest::newRow("non-overlapping layers merge, every segment keeping its voxels")
    << false << false << 1 << QVector<int>{ 1, 1, 1, 2, 3, 3 };
  QTest::newRow("forcing non-overlapping layers gives the same")
    << false << true << 1 << QVector<int>{ 1, 1, 1, 2, 3, 3 };
  // A and B both claim x = 2, and one voxel can hold just one label, so without force the layers
  // must be left alone.
  QTest::newRow("overlapping layers stay apart") << true << false << 2 << QVector<int>();
  QTest::newRow("forcing overlapping layers lets the later segment win")
    << true << true << 1 << QVector<int>{ 1, 1, 3, 2, 3 };
}

void vtkSegmentationLayersTest::collapse()
{
  QFETCH(bool, overlap);
  QFETCH(bool, force);
  QFETCH(int, layers);
  QFETCH(QVector<int>, merged);

  vtkNew<vtkSegmentation> segmentation;
  QVERIFY(segmentation->AddSegment(
    SegmentWithLabelmap(Grid(0, 0, 0), { 0, 3, 0, 0, 0, 0 }, { { 0, 0, 0 } }), "A"));
  vtkOrientedImageData* first = LabelmapOf(segmentation, "A");
  // This replaces the voxel painted by the helper and puts C's label 2 at x = 3 before C exists; C
  // takes it over when it is added with the same image.
  PaintRow(first, 0, { 1, 1, 1, 2 });
  // These are positions in B's own image, whose origin lies at x = 2. So i = 2 and 3 are x = 4 and
  // 5, and with overlap i = 0 and 2 are x = 2 and 4.
  const std::vector<std::array<int, 3>> bVoxels =
    overlap ? std::vector<std::array<int, 3>>{ { 0, 0, 0 }, { 2, 0, 0 } }
            : std::vector<std::array<int, 3>>{ { 2, 0, 0 }, { 3, 0, 0 } };
  QVERIFY(segmentation->AddSegment(
    SegmentWithLabelmap(Grid(2, 0, 0), { 0, 3, 0, 0, 0, 0 }, bVoxels), "B"));
  vtkNew<vtkSegment> c;
  c->SetLabelValue(2);
  c->AddRepresentation(Labelmap, first);
  QVERIFY(segmentation->AddSegment(c, "C"));
  vtkOrientedImageData* second = LabelmapOf(segmentation, "B");
  vtkNew<vtkOrientedImageData> secondBefore;
  // This copy serves the case without a merge, where the second layer must come out unchanged.
  secondBefore->DeepCopy(second);
  QCOMPARE(segmentation->GetNumberOfLayers(), 2);
  vtkNew<vtkMatrix4x4> gridBefore;
  first->GetImageToWorldMatrix(gridBefore);

  SegmentationEvents events(segmentation);
  segmentation->CollapseBinaryLabelmaps(force);
  QCOMPARE(segmentation->GetNumberOfLayers(), layers);
  if (merged.isEmpty())
  {
    // A collapse that merges nothing must also stay silent, so that observers do not update for
    // nothing.
    QVERIFY(events.Seen.empty());
    QCOMPARE(Row(first), (std::vector<int>{ 1, 1, 1, 2 }));
    QVERIFY(vtkOrientedImageDataResample::IsEqual(second, secondBefore));
    return;
  }
  QCOMPARE(events.Seen.size(), size_t(1));
  QCOMPARE(events.Seen[0].first, static_cast<unsigned long>(vtkSegmentation::SegmentModified));
  // Null call data means that the change is not tied to one segment: B changed its layer and its
  // label in the same step.
  QCOMPARE(events.Seen[0].second, std::string("(none)"));
  // Everything went into the first layer, which only grew.
  QCOMPARE(segmentation->GetLayerDataObject(0), static_cast<vtkDataObject*>(first));
  QCOMPARE(LabelmapOf(segmentation, "B"), first);
  vtkNew<vtkMatrix4x4> gridAfter;
  first->GetImageToWorldMatrix(gridAfter);
  for (int element = 0; element < 16; ++element)
  {
    QCOMPARE(gridAfter->GetData()[element], gridBefore->GetData()[element]);
  }
  // Grown as far as the other layer's voxels reach.
  QCOMPARE(Extent(first), (std::vector<int>{ 0, int(merged.size()) - 1, 0, 0, 0, 0 }));
  QCOMPARE(Row(first), std::vector<int>(merged.begin(), merged.end()));
  QCOMPARE(segmentation->GetSegment("A")->GetLabelValue(), 1);
  // In the first layer 1 belongs to A and 2 to C, so B's voxels are rewritten from 1 to 3 on the
  // way in.
  QCOMPARE(segmentation->GetSegment("B")->GetLabelValue(), 3);
  QCOMPARE(segmentation->GetSegment("C")->GetLabelValue(), 2);
}

void vtkSegmentationLayersTest::separateMovesASegmentToALayerOfItsOwn()
{
  vtkNew<vtkSegmentation> segmentation;
  std::vector<std::string> ids = ThreeSegmentsInOneLayer(segmentation);
  vtkOrientedImageData* shared = LabelmapOf(segmentation, ids[0]);
  SegmentationEvents events(segmentation);
  // The third segment leaves the shared layer, taking its voxel at x = 2 with it.
  QVERIFY(segmentation->SeparateSegmentLabelmap(ids[2]));
  QCOMPARE(events.Seen.size(), size_t(1));
  QCOMPARE(events.Seen[0].first, static_cast<unsigned long>(vtkSegmentation::SegmentModified));
  QCOMPARE(events.Seen[0].second, ids[2]);

  QCOMPARE(segmentation->GetNumberOfLayers(), 2);
  QCOMPARE(segmentation->GetLayerIndex(ids[2]), 1);
  vtkOrientedImageData* own = LabelmapOf(segmentation, ids[2]);
  QVERIFY(own != shared);
  QVERIFY(vtkOrientedImageDataResample::DoGeometriesMatch(own, shared));
  // Alone in its layer, the segment goes from label 3 to 1, and its voxel must be rewritten to
  // match, as the row below shows.
  QCOMPARE(segmentation->GetSegment(ids[2])->GetLabelValue(), 1);
  QCOMPARE(Row(own), (std::vector<int>{ 0, 0, 1, 0 }));
  QCOMPARE(Row(shared), (std::vector<int>{ 1, 2, 0, 0 }));

  // Alone already: nothing to do.
  events.Seen.clear();
  // Success here means that the segment has a layer to itself, not that something was done.
  QVERIFY(segmentation->SeparateSegmentLabelmap(ids[2]));
  QVERIFY(events.Seen.empty());
  QCOMPARE(segmentation->GetNumberOfLayers(), 2);
  vtkNew<vtkCallbackCommand> silence;
  silence->SetCallback([](vtkObject*, unsigned long, void*, void*) {});
  segmentation->AddObserver(vtkCommand::ErrorEvent, silence);
  QVERIFY(!segmentation->SeparateSegmentLabelmap("unknown"));
}

void vtkSegmentationLayersTest::commonGeometry_data()
{
  QTest::addColumn<int>("mode");
  QTest::addColumn<QVector<int>>("extent");
  // A's labelmap spans (0..9)^3 with voxels at (2, 3, 4) and (5, 5, 5); B's spans x 10..19,
  // y and z 0..4, with a voxel at (12, 1, 1); the reference extent is only (0..1)^3.
  QTest::newRow("reference geometry")
    << int(vtkSegmentation::EXTENT_REFERENCE_GEOMETRY) << QVector<int>{ 0, 1, 0, 1, 0, 1 };
  // On x, 0..9 and 10..19 join to 0..19; on y and z, B's 0..4 lies within A's 0..9. Whole image
  // extents count, whether or not their voxels are set.
  QTest::newRow("union of segments covers content beyond the reference")
    << int(vtkSegmentation::EXTENT_UNION_OF_SEGMENTS) << QVector<int>{ 0, 19, 0, 9, 0, 9 };
  QTest::newRow("union of segments, padded")
    << int(vtkSegmentation::EXTENT_UNION_OF_SEGMENTS_PADDED)
    << QVector<int>{ -1, 20, -1, 10, -1, 10 };
  // Only set voxels count: x runs from A's 2 to B's 12, while y and z run from B's 1 to A's 5.
  // Padding adds one voxel on each side.
  QTest::newRow("union of effective segments")
    << int(vtkSegmentation::EXTENT_UNION_OF_EFFECTIVE_SEGMENTS)
    << QVector<int>{ 2, 12, 1, 5, 1, 5 };
  QTest::newRow("union of effective segments, padded")
    << int(vtkSegmentation::EXTENT_UNION_OF_EFFECTIVE_SEGMENTS_PADDED)
    << QVector<int>{ 1, 13, 0, 6, 0, 6 };
  // The reference 0..1 pulls the lower ends from 2, 1 and 1 down to 0; the upper ends already lie
  // beyond it.
  QTest::newRow("union of effective segments and the reference")
    << int(vtkSegmentation::EXTENT_UNION_OF_EFFECTIVE_SEGMENTS_AND_REFERENCE_GEOMETRY)
    << QVector<int>{ 0, 12, 0, 5, 0, 5 };
}

void vtkSegmentationLayersTest::commonGeometry()
{
  QFETCH(int, mode);
  QFETCH(QVector<int>, extent);

  vtkNew<vtkTransform> rotation;
  rotation->RotateX(45);
  rotation->RotateZ(10);
  vtkSmartPointer<vtkMatrix4x4> grid = Grid(7, 8, 9, rotation);
  vtkNew<vtkSegmentation> segmentation;
  SetReferenceGeometry(segmentation, grid, { 0, 1, 0, 1, 0, 1 });
  QVERIFY(segmentation->AddSegment(
    SegmentWithLabelmap(grid, { 0, 9, 0, 9, 0, 9 }, { { 2, 3, 4 }, { 5, 5, 5 } }), "A"));
  QVERIFY(segmentation->AddSegment(
    SegmentWithLabelmap(grid, { 10, 19, 0, 4, 0, 4 }, { { 12, 1, 1 } }, 3), "B"));
  // Another segment shares A's layer; its voxels count for it alone.
  vtkNew<vtkSegment> shared;
  shared->SetLabelValue(7);
  shared->AddRepresentation(Labelmap, LabelmapOf(segmentation, "A"));
  QVERIFY(segmentation->AddSegment(shared, "Shared"));
  // Were every nonzero voxel of A's layer counted, this one would stretch the effective extent to
  // 9 in y and z. With A and B listed it must stay at 5.
  LabelmapOf(segmentation, "A")->SetScalarComponentFromDouble(9, 9, 9, 0, 7);

  const std::vector<std::string> listed{ "A", "B" };
  const std::string text = segmentation->DetermineCommonLabelmapGeometry(mode, listed);
  vtkNew<vtkMatrix4x4> matrix;
  int found[6];
  QVERIFY(vtkSegmentationConverter::DeserializeImageGeometry(text, matrix, found));
  for (int element = 0; element < 16; ++element)
  {
    // The matrix has been through text and back, hence a small tolerance in place of exact
    // equality.
    QVERIFY(std::fabs(matrix->GetData()[element] - grid->GetData()[element]) < 1e-12);
  }
  QCOMPARE(std::vector<int>(found, found + 6), std::vector<int>(extent.begin(), extent.end()));

  // The same through a string array, and for B alone.
  vtkNew<vtkStringArray> onlyB;
  onlyB->InsertNextValue("B");
  QVERIFY(vtkSegmentationConverter::DeserializeImageGeometry(
    segmentation->DetermineCommonLabelmapGeometry(
      vtkSegmentation::EXTENT_UNION_OF_EFFECTIVE_SEGMENTS, onlyB),
    matrix, found));
  // A single voxel gives an extent whose lower and upper ends are equal.
  QCOMPARE(std::vector<int>(found, found + 6), (std::vector<int>{ 12, 12, 1, 1, 1, 1 }));
}

void vtkSegmentationLayersTest::commonGeometryWithoutReference()
{
  vtkNew<vtkSegmentation> segmentation;
  // With no segment and no reference there is no grid to name, and the answer is an empty string.
  QCOMPARE(segmentation->DetermineCommonLabelmapGeometry(), std::string());
  // No reference: the grid of the first segment's labelmap; the others are covered on it.
  QVERIFY(segmentation->AddSegment(
    SegmentWithLabelmap(Grid(100, 0, 0), { 0, 3, 0, 3, 0, 3 }, { { 1, 1, 1 } }), "first"));
  QVERIFY(segmentation->AddSegment(
    SegmentWithLabelmap(Grid(90, 0, 0), { 0, 3, 0, 3, 0, 3 }, { { 0, 2, 2 } }), "second"));
  vtkNew<vtkMatrix4x4> matrix;
  int extent[6];
  QVERIFY(vtkSegmentationConverter::DeserializeImageGeometry(
    segmentation->DetermineCommonLabelmapGeometry(
      vtkSegmentation::EXTENT_UNION_OF_EFFECTIVE_SEGMENTS),
    matrix, extent));
  QCOMPARE(matrix->GetElement(0, 3), 100.0);
  // The second segment's voxel (0, 2, 2) lies at world x = 90, which is i = -10 on the grid
  // starting at 100. With the first one's (1, 1, 1) this gives -10..1 and 1..2, so negative
  // indices are valid.
  QCOMPARE(std::vector<int>(extent, extent + 6), (std::vector<int>{ -10, 1, 1, 2, 1, 2 }));

  vtkNew<vtkCallbackCommand> silence;
  silence->SetCallback([](vtkObject*, unsigned long, void*, void*) {});
  segmentation->AddObserver(vtkCommand::ErrorEvent, silence);
  QCOMPARE(segmentation->DetermineCommonLabelmapGeometry(17), std::string());
}

void vtkSegmentationLayersTest::deepCopyKeepsLayersShared()
{
  vtkNew<vtkSegmentation> source;
  SetReferenceGeometry(source, Grid(0, 0, 0), { 0, 3, 0, 0, 0, 0 });
  std::vector<std::string> ids = ThreeSegmentsInOneLayer(source);
  // The source now has one layer with a single segment and one with two, so the copy can go wrong
  // by merging layers as well as by splitting them.
  QVERIFY(source->SeparateSegmentLabelmap(ids[0]));

  vtkNew<vtkSegmentation> copy;
  copy->DeepCopy(source);
  QCOMPARE(copy->GetNumberOfLayers(), 2);
  // The separated segment is in layer 0 although its image is the newer one: layers are numbered
  // by the order of their segments.
  QCOMPARE(copy->GetSegmentIDsForLayer(0), std::vector<std::string>{ ids[0] });
  QCOMPARE(copy->GetSegmentIDsForLayer(1), (std::vector<std::string>{ ids[1], ids[2] }));
  for (int layer = 0; layer < 2; ++layer)
  {
    auto* copied = vtkOrientedImageData::SafeDownCast(copy->GetLayerDataObject(layer));
    auto* original = vtkOrientedImageData::SafeDownCast(source->GetLayerDataObject(layer));
    // The copy must have images of its own with equal contents, or an edit in one segmentation
    // would show in the other.
    QVERIFY(copied != original);
    QVERIFY(vtkOrientedImageDataResample::IsEqual(copied, original));
  }
  QCOMPARE(copy->GetConversionParameter("Reference image geometry"),
           source->GetConversionParameter("Reference image geometry"));
}

QTEST_GUILESS_MAIN(vtkSegmentationLayersTest)
#include "vtkSegmentationLayersTest.moc"
