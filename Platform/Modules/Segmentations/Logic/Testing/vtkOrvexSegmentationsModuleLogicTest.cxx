/*
 * Checks segment edits, status tags, volume conversion, file loading and subject hierarchy lookup
 * in the segmentations logic. Edit tests build a fresh vtkKivoSegmentationTestingScene, change
 * segment A or B and compare the x planes that the segments hold afterwards. Loading tests write a
 * small label map with ITK into one shared temporary folder, then load it through a logic attached
 * to a new scene. Where a test has a partner ending in _data, Qt Test runs it once for each row
 * that the partner adds. IdLog records the events an edit sends, so tests can check who was told.
 */
#include "vtkOrvexSegmentationsModuleLogic.h"

#include "vtkKivoColorTableNode.h"
#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoSegmentEditorNode.h"
#include "vtkKivoSegmentationStorageNode.h"
#include "vtkKivoSegmentationTesting.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkOrientedImageDataResample.h"

#include <vtkCallbackCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>

#include <itkNiftiImageIO.h>
#include <itkNrrdImageIO.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>

namespace
{
/// Records the segment IDs that come with an event.
struct IdLog
{
  // Starts listening at once, so a log made after the setup steps sees just the events of the call
  // under test.
  IdLog(vtkObject* object, unsigned long event)
    : Object(object)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void* callData)
      {
        // An event without call data still adds an entry, so the length of Ids equals the number
        // of events.
        static_cast<IdLog*>(clientData)->Ids
          << (callData ? QString(static_cast<const char*>(callData)) : QString("null"));
      });
    this->Tag = object->AddObserver(event, this->Command);
  }
  // Uses Object, which the log does not own. A log is therefore declared after the scene that
  // holds the object and is destroyed before it.
  ~IdLog() { this->Object->RemoveObserver(this->Tag); }
  QStringList Ids;
  vtkObject* Object;
  unsigned long Tag = 0;
  vtkNew<vtkCallbackCommand> Command;
};

// Gives the object empty handlers for errors and warnings. VTK's error and warning macros call
// such observers instead of printing, so expected failures do not fill the test output. The object
// keeps the command alive after this function returns.
void Quiet(vtkObject* object)
{
  vtkNew<vtkCallbackCommand> quiet;
  quiet->SetCallback([](vtkObject*, unsigned long, void*, void*) {});
  object->AddObserver(vtkCommand::ErrorEvent, quiet);
  object->AddObserver(vtkCommand::WarningEvent, quiet);
}

/// A 6 x 5 x 4 label map on an oblique LPS grid: 1 on i 0..1, 2 on i 2..3, 5 on i 5.
const double LabelSpacing[3] = { 0.5, 0.7, 1.2 };
// All three coordinates are nonzero, so a missing or extra sign change between LPS and RAS shows
// on any axis.
const double LabelOrigin[3] = { 10, -20, 30 };
const double Cos30 = std::sqrt(3.0) / 2, Sin30 = 0.5;
// Each column is the direction of one voxel axis: a turn of 30 degrees about z, so i runs along
// (0.866, 0.5, 0). Cos30 and Sin30 have to be declared above, as these constants are initialised
// in order.
const double LabelDirection[3][3] = { { Cos30, -Sin30, 0 }, { Sin30, Cos30, 0 }, { 0, 0, 1 } };

// The value depends on i alone. i = 4 gives background, and 3 and 4 do not occur as values, so a
// loader that numbers segments by count instead of by voxel value is caught.
int LabelAt(int i)
{
  return i < 2 ? 1 : (i < 4 ? 2 : (i == 5 ? 5 : 0));
}

// Writes the map straight through an ITK image IO. T and type have to describe the same number
// type, because Write() gets an untyped buffer. fraction is added to each voxel before the cast to
// T: 0.5 turns 1 into 1.5 for float but is cut off for whole-number types.
template<class T>
void WriteLabelMap(itk::ImageIOBase* io, const std::string& fileName, itk::IOComponentEnum type,
                   double fraction = 0.0)
{
  const unsigned int size[3] = { 6, 5, 4 };
  io->SetNumberOfDimensions(3);
  itk::ImageIORegion region(3);
  for (unsigned int axis = 0; axis < 3; ++axis)
  {
    io->SetDimensions(axis, size[axis]);
    io->SetSpacing(axis, LabelSpacing[axis]);
    io->SetOrigin(axis, LabelOrigin[axis]);
    // ITK takes the direction of one axis at a time, which is a column of LabelDirection, not a
    // row.
    io->SetDirection(axis, std::vector<double>{ LabelDirection[0][axis], LabelDirection[1][axis],
                                                LabelDirection[2][axis] });
    region.SetIndex(axis, 0);
    region.SetSize(axis, size[axis]);
  }
  std::vector<T> voxels;
  // i runs fastest, then j, then k, the order in which ITK lays out a buffer; 6 * 5 * 4 gives 120
  // voxels.
  for (unsigned int k = 0; k < size[2]; ++k)
    for (unsigned int j = 0; j < size[1]; ++j)
      for (unsigned int i = 0; i < size[0]; ++i)
      {
        voxels.push_back(static_cast<T>(LabelAt(static_cast<int>(i)) + fraction));
      }
  io->SetComponentType(type);
  io->SetNumberOfComponents(1);
  io->SetPixelType(itk::IOPixelEnum::SCALAR);
  io->SetIORegion(region);
  io->SetFileName(fileName);
  io->Write(voxels.data());
}
} // namespace

class vtkOrvexSegmentationsModuleLogicTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void setBinaryLabelmapToSegment_data();
  void setBinaryLabelmapToSegment();
  void editsTellTheSegmentAndUpdateItsSurface();
  void editsAreRefusedWithoutSegmentOrLabelmapSource();
  void clearSegmentEmptiesItsVoxelsOnly();
  void segmentStatus_data();
  void segmentStatus();
  void statusStrings_data();
  void statusStrings();
  void imageToVolumeAndBack();
  void plainLabelMapsLoadOneSegmentPerValue_data();
  void plainLabelMapsLoadOneSegmentPerValue();
  void labelMapNamesComeFromTheColorTable();
  void refusedFilesLeaveTheSceneAsItWas_data();
  void refusedFilesLeaveTheSceneAsItWas();
  void savedSegmentationLoadsBack();
  void newNodesGetTheDefaults();
  void nodesAndSegmentsAreFoundFromHierarchyItems();

private:
  // One folder for all tests of the class, deleted with the test object. A test that needs a file
  // to be absent has to remove it first.
  QTemporaryDir Folder;
  std::string Path(const char* name)
  {
    return QDir(this->Folder.path()).filePath(name).toStdString();
  }
};

//----------------------------------------------------------------------------
void vtkOrvexSegmentationsModuleLogicTest::setBinaryLabelmapToSegment_data()
{
  // The rows give modes as numbers: 0 replaces, 1 merges by maximum, 2 removes and 3 adds.
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("x0"); // labelmap extent along x
  QTest::addColumn<int>("x1");
  QTest::addColumn<int>("on0"); // labelmap 1 on these planes
  QTest::addColumn<int>("on1");
  QTest::addColumn<QString>("region"); // "i0 i1" of the extent argument, "" for none
  QTest::addColumn<bool>("minimumOfAll");
  QTest::addColumn<QStringList>("overwrite");
  QTest::addColumn<QString>("planesA");
  QTest::addColumn<QString>("planesB");
  QTest::addColumn<QString>("planesC");
  QTest::addColumn<bool>("sameLayerAB");
  QTest::addColumn<QString>("layerExtentA");

  // A x 0..2 and B x 3..5 share a layer (0..9); C x 5..7 has its own (4..8); A is edited.
  QTest::newRow("add over B keeps B and moves A to a layer of its own")
    << 3 << 0 << 9 << 2 << 4 << "" << false << QStringList() << "0,1,2,3,4"
    << "3,4,5"
    << "5,6,7" << false << "0 9";
  // A shared layer holds one value per voxel, so giving planes 3 and 4 to A takes them from B,
  // which keeps 5.
  QTest::newRow("add over B listed for overwrite takes B's voxels")
    << 3 << 0 << 9 << 2 << 4 << "" << false << QStringList{ "B" } << "0,1,2,3,4"
    << "5"
    << "5,6,7" << true << "0 9";
  // The labelmap is 1 on plane 4 alone: A gains it, B loses it, and plane 3 stays with B.
  QTest::newRow("merge max overwrites without asking")
    << 1 << 0 << 9 << 4 << 4 << "" << false << QStringList() << "0,1,2,4"
    << "3,5"
    << "5,6,7" << true << "0 9";
  // Removal clears A where the labelmap is 0, not where it is 1: planes 0 and 1 go, and plane 2,
  // the first one set, stays.
  QTest::newRow("remove clears only the segment")
    << 2 << 0 << 9 << 2 << 9 << "" << false << QStringList() << "2"
    << "3,4,5"
    << "5,6,7" << true << "0 9";
  // The labelmap is 0 on planes 0 to 3, which are now cleared for B too: A ends empty and B keeps
  // 4 and 5. C lies in another layer and is not touched.
  QTest::newRow("remove with all segments clears the layer")
    << 2 << 0 << 9 << 4 << 9 << "" << true << QStringList() << ""
    << "4,5"
    << "5,6,7" << true << "0 9";
  // Within planes 0 to 1 the labelmap is 0, so A loses them; plane 2 lies outside the extent and
  // stays, and the set planes 6 to 9 are not written.
  QTest::newRow("replace changes only the given extent")
    << 0 << 0 << 9 << 6 << 9 << "0 1" << false << QStringList() << "2"
    << "3,4,5"
    << "5,6,7" << true << "0 9";
  // Without an extent the whole labelmap counts: A loses 0 to 2 and gets 8 and 9, while B keeps
  // its planes although the labelmap is 0 there.
  QTest::newRow("replace within the whole labelmap")
    << 0 << 0 << 9 << 8 << 9 << "" << false << QStringList() << "8,9"
    << "3,4,5"
    << "5,6,7" << true << "0 9";
  // The labelmap starts at 10, just past the layer's last plane 9, so the layer has to reach 12 to
  // hold the new voxels.
  QTest::newRow("writes outside the layer grow its extent")
    << 3 << 10 << 12 << 10 << 12 << "" << false << QStringList() << "0,1,2,10,11,12"
    << "3,4,5"
    << "5,6,7" << true << "0 12";
}

void vtkOrvexSegmentationsModuleLogicTest::setBinaryLabelmapToSegment()
{
  QFETCH(int, mode);
  QFETCH(int, x0);
  QFETCH(int, x1);
  QFETCH(int, on0);
  QFETCH(int, on1);
  QFETCH(QString, region);
  QFETCH(bool, minimumOfAll);
  QFETCH(QStringList, overwrite);
  vtkKivoSegmentationTestingScene s;
  vtkSegmentation* segmentation = s.Node->GetSegmentation();
  auto* layerBefore = vtkOrientedImageData::SafeDownCast(
    segmentation->GetSegment("A")->GetRepresentation("Binary labelmap"));
  vtkNew<vtkMatrix4x4> gridBefore;
  layerBefore->GetImageToWorldMatrix(gridBefore);

  auto labelmap = vtkKivoSegmentationTestingImage(x0, x1);
  vtkKivoSegmentationTestingFill(labelmap, on0, on1, 1);
  int extent[6] = { 0, 9, 0, 9, 0, 9 };
  const bool hasRegion = !region.isEmpty();
  if (hasRegion)
  {
    extent[0] = region.split(" ")[0].toInt();
    extent[1] = region.split(" ")[1].toInt();
  }
  std::vector<std::string> listed;
  for (const QString& id : overwrite)
  {
    listed.push_back(id.toStdString());
  }
  QVERIFY(vtkOrvexSegmentationsModuleLogic::SetBinaryLabelmapToSegment(
    labelmap, s.Node, "A", mode, hasRegion ? extent : nullptr, minimumOfAll, listed));

  QTEST(vtkKivoSegmentationTestingPlanes(s.Node, "A"), "planesA");
  QTEST(vtkKivoSegmentationTestingPlanes(s.Node, "B"), "planesB");
  QTEST(vtkKivoSegmentationTestingPlanes(s.Node, "C"), "planesC");
  QTEST(segmentation->GetLayerIndex("A") == segmentation->GetLayerIndex("B"), "sameLayerAB");
  // Looked up again, because the first row moves A to a new layer and the earlier pointer would
  // then show the layer it left.
  auto* layer = vtkOrientedImageData::SafeDownCast(
    segmentation->GetSegment("A")->GetRepresentation("Binary labelmap"));
  QTEST(QString("%1 %2").arg(layer->GetExtent()[0]).arg(layer->GetExtent()[1]), "layerExtentA");
  // The grid never moves.
  vtkNew<vtkMatrix4x4> grid;
  layer->GetImageToWorldMatrix(grid);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
    {
      QCOMPARE(grid->GetElement(r, c), gridBefore->GetElement(r, c));
    }
}

void vtkOrvexSegmentationsModuleLogicTest::editsTellTheSegmentAndUpdateItsSurface()
{
  vtkKivoSegmentationTestingScene s;
  // There has to be a surface before the edit, otherwise there is none to update.
  QVERIFY(s.Node->CreateClosedSurfaceRepresentation());
  vtkNew<vtkPolyData> before;
  QVERIFY(s.Node->GetClosedSurfaceRepresentation("A", before));
  IdLog modified(s.Node, vtkSegmentation::SegmentModified);
  IdLog representation(s.Node, vtkSegmentation::RepresentationModified);
  auto labelmap = vtkKivoSegmentationTestingImage(0, 9);
  vtkKivoSegmentationTestingFill(labelmap, 3, 4, 1);
  QVERIFY(vtkOrvexSegmentationsModuleLogic::SetBinaryLabelmapToSegment(
    labelmap, s.Node, "A", vtkOrvexSegmentationsModuleLogic::MODE_MERGE_MAX));
  // Planes 3 and 4 go from B to A, so both segments change although the call names just A.
  QVERIFY2(modified.Ids.contains("A") && modified.Ids.contains("B"),
           qPrintable(modified.Ids.join(" ")));
  QVERIFY(representation.Ids.contains("A"));
  // The shown surface follows the edit: it now reaches x = 4.
  vtkNew<vtkPolyData> after;
  QVERIFY(s.Node->GetClosedSurfaceRepresentation("A", after));
  double boundsBefore[6], boundsAfter[6];
  before->GetBounds(boundsBefore);
  after->GetBounds(boundsAfter);
  // A's last plane goes from 2 to 4. Asking for more than 1.5 leaves room for the way the surface
  // is drawn round the voxels.
  QVERIFY2(boundsAfter[1] > boundsBefore[1] + 1.5,
           qPrintable(QString("%1 -> %2").arg(boundsBefore[1]).arg(boundsAfter[1])));
}

void vtkOrvexSegmentationsModuleLogicTest::editsAreRefusedWithoutSegmentOrLabelmapSource()
{
  vtkKivoSegmentationTestingScene s;
  auto labelmap = vtkKivoSegmentationTestingImage(0, 9);
  vtkNew<vtkCallbackCommand> quiet;
  QVERIFY(!vtkOrvexSegmentationsModuleLogic::SetBinaryLabelmapToSegment(nullptr, s.Node, "A"));
  QVERIFY(!vtkOrvexSegmentationsModuleLogic::SetBinaryLabelmapToSegment(labelmap, s.Node, "Z"));
  QVERIFY(!vtkOrvexSegmentationsModuleLogic::SetBinaryLabelmapToSegment(labelmap, nullptr, "A"));
  QVERIFY(s.Node->CreateClosedSurfaceRepresentation());
  // From here on the surface is the source representation, so the binary labelmap is no longer the
  // one that edits may write to.
  QVERIFY(s.Node->SetSourceRepresentationToClosedSurface());
  QVERIFY(!vtkOrvexSegmentationsModuleLogic::SetBinaryLabelmapToSegment(labelmap, s.Node, "A"));
}

void vtkOrvexSegmentationsModuleLogicTest::clearSegmentEmptiesItsVoxelsOnly()
{
  vtkKivoSegmentationTestingScene s;
  IdLog modified(s.Node, vtkSegmentation::SegmentModified);
  QVERIFY(vtkOrvexSegmentationsModuleLogic::ClearSegment(s.Node, "B"));
  QCOMPARE(vtkKivoSegmentationTestingPlanes(s.Node, "B"), QString());
  QCOMPARE(vtkKivoSegmentationTestingPlanes(s.Node, "A"), QString("0,1,2"));
  // A shares B's layer but keeps its voxels, so one event for B is expected and none for A.
  QCOMPARE(modified.Ids, QStringList{ "B" });
  auto* layer = vtkOrientedImageData::SafeDownCast(
    s.Node->GetSegmentation()->GetSegment("B")->GetRepresentation("Binary labelmap"));
  QCOMPARE(layer->GetExtent()[1], 9); // the extent stays
  QVERIFY(!vtkOrvexSegmentationsModuleLogic::ClearSegment(s.Node, "nope"));
}

//----------------------------------------------------------------------------
void vtkOrvexSegmentationsModuleLogicTest::segmentStatus_data()
{
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("tag");
  QTest::newRow("not started") << 0 << "notstarted";
  QTest::newRow("in progress") << 1 << "inprogress";
  QTest::newRow("completed") << 2 << "completed";
  QTest::newRow("flagged") << 3 << "flagged";
  QTest::newRow("other value as decimal text") << 9 << "9";
}

void vtkOrvexSegmentationsModuleLogicTest::segmentStatus()
{
  QFETCH(int, status);
  QFETCH(QString, tag);
  vtkNew<vtkSegment> segment;
  // A segment without the tag reads as 0, the same as one tagged notstarted.
  QCOMPARE(vtkOrvexSegmentationsModuleLogic::GetSegmentStatus(segment), 0); // no tag
  vtkOrvexSegmentationsModuleLogic::SetSegmentStatus(segment, status);
  std::string value;
  // The tag is read directly as well, because its text is what a saved file carries; a change of
  // spelling would pass a round trip through the two functions alone.
  QVERIFY(segment->GetTag("Segmentation.Status", value));
  QCOMPARE(QString::fromStdString(value), tag);
  QCOMPARE(vtkOrvexSegmentationsModuleLogic::GetSegmentStatus(segment), status);
}

void vtkOrvexSegmentationsModuleLogicTest::statusStrings_data()
{
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("human");
  QTest::newRow("0") << 0 << "Not started";
  QTest::newRow("1") << 1 << "In progress";
  QTest::newRow("2") << 2 << "Completed";
  QTest::newRow("3") << 3 << "Flagged";
  QTest::newRow("9") << 9 << "Unknown";
  QTest::newRow("-1") << -1 << "Unknown";
}

void vtkOrvexSegmentationsModuleLogicTest::statusStrings()
{
  QFETCH(int, status);
  QFETCH(QString, human);
  QCOMPARE(QString(vtkOrvexSegmentationsModuleLogic::GetSegmentStatusAsHumanReadableString(status)),
           human);
  // Even for statuses shown as Unknown, the machine text has to lead back to the same number.
  std::string machine =
    vtkOrvexSegmentationsModuleLogic::GetSegmentStatusAsMachineReadableString(status);
  QCOMPARE(vtkOrvexSegmentationsModuleLogic::GetSegmentStatusFromMachineReadableString(machine),
           status);
  QCOMPARE(vtkOrvexSegmentationsModuleLogic::GetSegmentStatusFromMachineReadableString("7"), 7);
  QCOMPARE(vtkOrvexSegmentationsModuleLogic::GetSegmentStatusFromMachineReadableString("x"), -1);
  QCOMPARE(vtkOrvexSegmentationsModuleLogic::GetSegmentStatusFromMachineReadableString(""), -1);
  // The whole text has to be a number; leading digits are not enough.
  QCOMPARE(vtkOrvexSegmentationsModuleLogic::GetSegmentStatusFromMachineReadableString("7x"), -1);
}

//----------------------------------------------------------------------------
void vtkOrvexSegmentationsModuleLogicTest::imageToVolumeAndBack()
{
  auto image = vtkSmartPointer<vtkOrientedImageData>::New();
  // The extent starts at (5, 6, 7), away from zero, so the copy has to move the start into the
  // matrix.
  image->SetExtent(5, 8, 6, 8, 7, 8);
  image->AllocateScalars(VTK_SHORT, 1);
  image->GetPointData()->GetScalars()->Fill(0);
  image->SetScalarComponentFromDouble(5, 6, 7, 0, 42);
  vtkNew<vtkMatrix4x4> imageToWorld;
  // A new vtkMatrix4x4 is the identity, so the two diagonal elements that the turned axes do not
  // use are set to 0.
  imageToWorld->SetElement(0, 0, 0);
  imageToWorld->SetElement(1, 0, 2); // i along A, 2 mm
  imageToWorld->SetElement(0, 1, -1);
  imageToWorld->SetElement(1, 1, 0); // j along -R
  imageToWorld->SetElement(2, 2, 3);
  imageToWorld->SetElement(0, 3, 100);
  image->SetImageToWorldMatrix(imageToWorld);

  vtkNew<vtkKivoScene> scene;
  auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoScalarVolumeNode", "Copy"));
  IdLog imageModified(volume, vtkKivoVolumeNode::ImageDataModifiedEvent);
  QVERIFY(vtkOrvexSegmentationsModuleLogic::CopyOrientedImageDataToVolumeNode(image, volume));
  QCOMPARE(imageModified.Ids.size(), 1);
  // The volume's extent starts at 0: i from 5 to 8 becomes 0 to 3.
  int* extent = volume->GetImageData()->GetExtent();
  QCOMPARE(QString("%1 %2 %3 %4").arg(extent[0]).arg(extent[1]).arg(extent[2]).arg(extent[4]),
           QString("0 3 0 0"));
  QCOMPARE(volume->GetImageData()->GetScalarComponentAsDouble(0, 0, 0, 0), 42.0);
  // Voxel 0 of the volume lies where the image's first voxel does.
  double first[4] = { 5, 6, 7, 1 };
  // With the matrix above, voxel (5, 6, 7) goes to (94, 10, 21): x is 100 - 6, y is 2 * 5 and z is
  // 3 * 7.
  double expected[4];
  imageToWorld->MultiplyPoint(first, expected);
  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetIJKToRASMatrix(ijkToRAS);
  for (int row = 0; row < 3; ++row)
  {
    QVERIFY(std::abs(ijkToRAS->GetElement(row, 3) - expected[row]) < 1e-9);
    for (int column = 0; column < 3; ++column)
    {
      QVERIFY(std::abs(ijkToRAS->GetElement(row, column) - imageToWorld->GetElement(row, column)) <
              1e-9);
    }
  }

  vtkNew<vtkOrientedImageData> back;
  QVERIFY(vtkOrvexSegmentationsModuleLogic::CreateOrientedImageDataFromVolumeNode(volume, back));
  double world[4];
  double zero[4] = { 0, 0, 0, 1 };
  vtkNew<vtkMatrix4x4> backToWorld;
  back->GetImageToWorldMatrix(backToWorld);
  backToWorld->MultiplyPoint(zero, world);
  for (int row = 0; row < 3; ++row)
  {
    QVERIFY(std::abs(world[row] - expected[row]) < 1e-9);
  }
  QCOMPARE(back->GetScalarComponentAsDouble(0, 0, 0, 0), 42.0);
}

//----------------------------------------------------------------------------
void vtkOrvexSegmentationsModuleLogicTest::plainLabelMapsLoadOneSegmentPerValue_data()
{
  QTest::addColumn<QString>("name");
  QTest::newRow("int16 NRRD") << "labels.nrrd";
  QTest::newRow("gzipped NIfTI") << "labels.nii.gz";
}

void vtkOrvexSegmentationsModuleLogicTest::plainLabelMapsLoadOneSegmentPerValue()
{
  QFETCH(QString, name);
  const std::string file = this->Path(name.toUtf8().constData());
  if (name.endsWith(".nrrd"))
  {
    WriteLabelMap<short>(itk::NrrdImageIO::New(), file, itk::IOComponentEnum::SHORT);
  }
  else
  {
    WriteLabelMap<short>(itk::NiftiImageIO::New(), file, itk::IOComponentEnum::SHORT);
  }
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkOrvexSegmentationsModuleLogic> logic;
  logic->SetKivoScene(scene);
  vtkKivoSegmentationNode* node = logic->LoadSegmentationFromFile(file.c_str());
  QVERIFY(node);
  QCOMPARE(QString(node->GetName()), QString("labels"));
  QVERIFY(node->GetDisplayNode());
  QVERIFY(node->GetStorageNode());
  vtkSegmentation* segmentation = node->GetSegmentation();
  // The IDs carry the voxel values. The background 0 and the absent 3 and 4 get no segment.
  QCOMPARE(segmentation->GetSegmentIDs(),
           (std::vector<std::string>{ "Label_1", "Label_2", "Label_5" }));
  QCOMPARE(std::string(segmentation->GetSegment("Label_5")->GetName()), std::string("Label_5"));

  // The file's LPS geometry, in RAS.
  auto* layer = vtkOrientedImageData::SafeDownCast(
    segmentation->GetSegment("Label_2")->GetRepresentation("Binary labelmap"));
  vtkNew<vtkMatrix4x4> imageToWorld;
  layer->GetImageToWorldMatrix(imageToWorld);
  // RAS has x and y opposite to LPS: the origin (10, -20, 30) becomes (-10, 20, 30).
  const double flip[3] = { -1, -1, 1 };
  for (int row = 0; row < 3; ++row)
  {
    QVERIFY(std::abs(imageToWorld->GetElement(row, 3) - flip[row] * LabelOrigin[row]) < 1e-6);
    for (int column = 0; column < 3; ++column)
    {
      // A column is the axis direction times its spacing: element (0, 0) is -0.866 * 0.5 = -0.433.
      QVERIFY(std::abs(imageToWorld->GetElement(row, column) -
                       flip[row] * LabelDirection[row][column] * LabelSpacing[column]) < 1e-6);
    }
  }
  // The voxels.
  for (const auto& entry :
       std::map<std::string, int>{ { "Label_1", 1 }, { "Label_2", 2 }, { "Label_5", 5 } })
  {
    vtkNew<vtkOrientedImageData> voxels;
    QVERIFY(node->GetBinaryLabelmapRepresentation(entry.first, voxels));
    for (int k = 0; k < 4; ++k)
      for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 6; ++i)
        {
          // Compared with 0 and not with 1, so the test holds for whatever nonzero value marks the
          // segment.
          QCOMPARE(voxels->GetScalarComponentAsDouble(i, j, k, 0) != 0, LabelAt(i) == entry.second);
        }
  }
}

void vtkOrvexSegmentationsModuleLogicTest::labelMapNamesComeFromTheColorTable()
{
  const std::string file = this->Path("named.nrrd");
  WriteLabelMap<unsigned char>(itk::NrrdImageIO::New(), file, itk::IOComponentEnum::UCHAR);
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkOrvexSegmentationsModuleLogic> logic;
  logic->SetKivoScene(scene);
  auto* colors = vtkKivoColorTableNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoColorTableNode", "Organs"));
  colors->SetTypeToUser();
  colors->SetNumberOfColors(6);
  colors->SetColor(1, "liver", 0.5, 0.25, 0.125, 1);
  colors->SetColor(2, "spleen", 0.25, 0.5, 1, 1);
  colors->SetColor(5, "kidney", 1, 1, 0, 1);
  vtkKivoSegmentationNode* node =
    logic->LoadSegmentationFromFile(file.c_str(), true, "Abdomen", colors);
  QVERIFY(node);
  QCOMPARE(QString(node->GetName()), QString("Abdomen"));
  QCOMPARE(node->GetLabelmapConversionColorTableNode(), colors);
  // The ID still comes from the voxel value; the table gives the name and the colour.
  vtkSegment* kidney = node->GetSegmentation()->GetSegment("Label_5");
  QCOMPARE(std::string(kidney->GetName()), std::string("kidney"));
  QCOMPARE(kidney->GetColor()[2], 0.0);
  QCOMPARE(std::string(node->GetSegmentation()->GetSegment("Label_1")->GetName()),
           std::string("liver"));
}

void vtkOrvexSegmentationsModuleLogicTest::refusedFilesLeaveTheSceneAsItWas_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("message");
  QTest::newRow("label map of fractions") << "fractions"
                                          << "not a label map";
  QTest::newRow("missing file") << "missing"
                                << "";
  QTest::newRow("not an image") << "text"
                                << "";
}

void vtkOrvexSegmentationsModuleLogicTest::refusedFilesLeaveTheSceneAsItWas()
{
  QFETCH(QString, kind);
  QFETCH(QString, message);
  std::string file = this->Path("refused.nrrd");
  // The rows share one file name. This removes what an earlier row wrote, and for the missing row
  // it is the whole setup.
  QFile::remove(QString::fromStdString(file));
  if (kind == "fractions")
  {
    // 0.5 on top of each value gives 0.5, 1.5, 2.5 and 5.5, none of which can be a label.
    WriteLabelMap<float>(itk::NrrdImageIO::New(), file, itk::IOComponentEnum::FLOAT, 0.5);
  }
  else if (kind == "text")
  {
    // The QFile closes at the end of this block, so the text is written out before loading starts.
    QFile text(QString::fromStdString(file));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("NRRD0004\ntype: nonsense\n\n");
  }
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkOrvexSegmentationsModuleLogic> logic;
  logic->SetKivoScene(scene);
  Quiet(logic);
  // Counted after the logic gets the scene, so that anything added by attaching is not taken for a
  // leftover of the load.
  const int nodes = scene->GetNumberOfNodes();
  vtkNew<vtkKivoMessageCollection> messages;
  QVERIFY(!logic->LoadSegmentationFromFile(file.c_str(), true, nullptr, nullptr, messages));
  QCOMPARE(scene->GetNumberOfNodes(), nodes);
  // The storage node's reason reaches the caller's messages.
  const QString text = QString::fromStdString(messages->GetAllMessagesAsString());
  QVERIFY2(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent) > 0, qPrintable(text));
  QVERIFY2(text.contains(message) && text.contains("refused.nrrd"), qPrintable(text));
}

void vtkOrvexSegmentationsModuleLogicTest::savedSegmentationLoadsBack()
{
  vtkKivoSegmentationTestingScene s;
  s.Node->GetSegmentation()->GetSegment("A")->SetTag("Segmentation.Status", "completed");
  // A grows over B (x 0..4, a layer of its own): it then holds B's centre (x 4).
  auto labelmap = vtkKivoSegmentationTestingImage(0, 9);
  vtkKivoSegmentationTestingFill(labelmap, 2, 4, 1);
  // No overwrite list is given, so B keeps planes 3 and 4 and the overlap needs a third layer.
  QVERIFY(vtkOrvexSegmentationsModuleLogic::SetBinaryLabelmapToSegment(
    labelmap, s.Node, "A", vtkOrvexSegmentationsModuleLogic::MODE_MERGE_MASK));
  vtkNew<vtkKivoSegmentationStorageNode> storage;
  const std::string file = this->Path("organs.seg.nrrd");
  storage->SetFileName(file.c_str());
  QVERIFY(storage->WriteData(s.Node));
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkOrvexSegmentationsModuleLogic> logic;
  logic->SetKivoScene(scene);
  vtkKivoSegmentationNode* node = logic->LoadSegmentationFromFile(file.c_str());
  QVERIFY(node);
  QCOMPARE(QString(node->GetName()), QString("organs"));
  for (const char* id : { "A", "B", "C" })
  {
    QCOMPARE(vtkKivoSegmentationTestingPlanes(node, id),
             vtkKivoSegmentationTestingPlanes(s.Node, id));
  }
  QCOMPARE(
    vtkOrvexSegmentationsModuleLogic::GetSegmentStatus(node->GetSegmentation()->GetSegment("A")),
    2);
  // Only A holds another segment's centre and is faded in 3D.
  auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(node->GetDisplayNode());
  // B spans 3 to 5 with its centre at 4, inside A. C's centre is 6, outside A, and neither B nor C
  // holds the centre of A, which is 2.
  QCOMPARE(display->GetSegmentOpacity3D("A"), 0.3);
  QCOMPARE(display->GetSegmentOpacity3D("B"), 1.0);
  QCOMPARE(display->GetSegmentOpacity3D("C"), 1.0);

  // The overlapping layers stay apart unless forced into one.
  QCOMPARE(node->GetSegmentation()->GetNumberOfLayers(), 3);
  // One layer has one value per voxel, so forcing gives up the overlap of A and B.
  QVERIFY(vtkOrvexSegmentationsModuleLogic::CollapseBinaryLabelmaps(node, true));
  QCOMPARE(node->GetSegmentation()->GetNumberOfLayers(), 1);
  QVERIFY(!vtkOrvexSegmentationsModuleLogic::CollapseBinaryLabelmaps(nullptr, true));
}

void vtkOrvexSegmentationsModuleLogicTest::newNodesGetTheDefaults()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkOrvexSegmentationsModuleLogic> logic;
  // The defaults are set before nodes are added, as they are applied when a node enters the scene.
  logic->SetDefaultSurfaceSmoothingEnabled(false);
  logic->SetDefaultOverwriteMode(2);
  logic->SetKivoScene(scene);
  QVERIFY(scene->IsNodeClassRegistered("vtkKivoSegmentEditorNode"));
  auto* node =
    vtkKivoSegmentationNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoSegmentationNode"));
  QCOMPARE(node->GetSegmentation()->GetConversionParameter("Smoothing factor"),
           std::string("-0.5"));
  auto* editor =
    vtkKivoSegmentEditorNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoSegmentEditorNode"));
  QCOMPARE(editor->GetOverwriteMode(), 2);
  // Not while importing.
  scene->StartState(vtkKivoScene::ImportState);
  vtkNew<vtkKivoSegmentEditorNode> imported;
  scene->AddNode(imported);
  scene->EndState(vtkKivoScene::ImportState);
  // Checked after the import has ended: the default 2 set above has not replaced the node's own 0.
  QCOMPARE(imported->GetOverwriteMode(), 0);
}

void vtkOrvexSegmentationsModuleLogicTest::nodesAndSegmentsAreFoundFromHierarchyItems()
{
  vtkKivoSegmentationTestingScene s;
  QCOMPARE(vtkOrvexSegmentationsModuleLogic::GetSegmentationNodeForSegmentation(
             s.Scene, s.Node->GetSegmentation()),
           s.Node);
  vtkNew<vtkSegmentation> stray;
  QVERIFY(!vtkOrvexSegmentationsModuleLogic::GetSegmentationNodeForSegmentation(s.Scene, stray));

  vtkKivoSubjectHierarchyNode* hierarchy =
    vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(s.Scene);
  QVERIFY(hierarchy);
  vtkIdType nodeItem = hierarchy->GetItemByDataNode(s.Node);
  if (!nodeItem)
  {
    nodeItem = hierarchy->CreateItem(hierarchy->GetSceneItemID(), s.Node);
  }
  vtkIdType segmentItem = hierarchy->CreateHierarchyItem(nodeItem, "Segment B", "Segment");
  // This attribute holds the ID by which the item's segment is found in the node of the parent
  // item.
  hierarchy->SetItemAttribute(segmentItem, "segmentID", "B");
  vtkIdType folder = hierarchy->CreateFolderItem(hierarchy->GetSceneItemID(), "Folder");
  using Logic = vtkOrvexSegmentationsModuleLogic;
  QCOMPARE(Logic::GetSegmentationNodeForSegmentSubjectHierarchyItem(nodeItem, s.Scene), s.Node);
  QCOMPARE(Logic::GetSegmentationNodeForSegmentSubjectHierarchyItem(segmentItem, s.Scene), s.Node);
  QVERIFY(!Logic::GetSegmentationNodeForSegmentSubjectHierarchyItem(folder, s.Scene));
  QCOMPARE(Logic::GetSegmentForSegmentSubjectHierarchyItem(segmentItem, s.Scene),
           s.Node->GetSegmentation()->GetSegment("B"));
  // The node's item stands for the whole segmentation, so it gives a node but no segment.
  QVERIFY(!Logic::GetSegmentForSegmentSubjectHierarchyItem(nodeItem, s.Scene));
}

QTEST_GUILESS_MAIN(vtkOrvexSegmentationsModuleLogicTest)
#include "vtkOrvexSegmentationsModuleLogicTest.moc"
