// Import and export of segments through the Segmentations logic: label map volumes, models and
// files, read back with VTK's and ITK's own readers.

#include "vtkOrvexSegmentationsModuleLogic.h"

#include "vtkKivoApplicationLogic.h"
#include "vtkKivoColorTableNode.h"
#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoModelDisplayNode.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoSegmentationTesting.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkOrientedImageDataResample.h"
#include "vtkOrvexTerminologiesModuleLogic.h"

#include <vtkCallbackCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkOutputWindow.h>
#include <vtkPolyData.h>
#include <vtkSTLReader.h>
#include <vtkSphereSource.h>
#include <vtkStringArray.h>
#include <vtkTransform.h>

#include <itkNiftiImageIO.h>
#include <itkNrrdImageIO.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using Logic = vtkOrvexSegmentationsModuleLogic;

namespace
{
/// Collects the warnings and errors VTK objects report, instead of printing them.
struct Messages
{
  Messages()
  {
    // The callback gets its object back through the client data, so a Messages must stay at the
    // address where it was built while it is observing.
    this->Command->SetClientData(this);
    // For warning and error events VTK passes the message text as call data, which makes the cast
    // to const char* valid. The lambda captures nothing, so it can serve as a plain callback
    // function.
    this->Command->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void* callData)
      { static_cast<Messages*>(clientData)->Text += static_cast<const char*>(callData); });
    // The output window is one object for the whole process, so these observers hear messages from
    // any VTK object until the destructor takes them off again.
    vtkOutputWindow::GetInstance()->AddObserver(vtkCommand::WarningEvent, this->Command);
    vtkOutputWindow::GetInstance()->AddObserver(vtkCommand::ErrorEvent, this->Command);
    vtkOutputWindow::GetInstance()->SetDisplayModeToNever();
  }
  ~Messages()
  {
    // Removing by command drops the warning and the error observer together. It has to happen
    // before Text goes away, because the callback appends to it.
    vtkOutputWindow::GetInstance()->RemoveObserver(this->Command);
    vtkOutputWindow::GetInstance()->SetDisplayModeToDefault();
  }
  QString Text;
  vtkNew<vtkCallbackCommand> Command;
};

/// A 6 x 5 x 4 label map of 2 mm voxels at (100, 0, 0): 1 on i 0..1, 2 on i 2..3, 5 on i 5.
vtkKivoLabelMapVolumeNode* AddLabelMap(vtkKivoScene* scene, const char* name = "Labels")
{
  // The value depends on i alone, so each row along x reads "1 1 2 2 0 5". Column 4 stays
  // background, and the jump from 2 to 5 shows whether a caller copes with values that do not
  // follow each other.
  vtkNew<vtkImageData> image;
  image->SetExtent(0, 5, 0, 4, 0, 3);
  image->AllocateScalars(VTK_SHORT, 1);
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 6; ++i)
      {
        image->SetScalarComponentFromDouble(i, j, k, 0, i < 2 ? 1 : (i < 4 ? 2 : (i == 5 ? 5 : 0)));
      }
  auto* node = vtkKivoLabelMapVolumeNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoLabelMapVolumeNode", name));
  node->SetSpacing(2, 2, 2);
  node->SetOrigin(100, 0, 0);
  node->SetAndObserveImageData(image);
  return node;
}

// Writes a VTK extent as text, so that one comparison covers all six numbers and a failure prints
// both sides. An extent of 12 x 10 x 10 voxels gives "0..11 0..9 0..9".
QString ExtentText(const int* e)
{
  return QString("%1..%2 %3..%4 %5..%6")
    .arg(e[0])
    .arg(e[1])
    .arg(e[2])
    .arg(e[3])
    .arg(e[4])
    .arg(e[5]);
}

/// The values along x of row (j, k) = (0, 0) of the label map, as "1 1 2 ...".
QString Row(vtkKivoVolumeNode* volume)
{
  // The row is read from the start of the extent on each axis, so it also works for an image whose
  // indices do not start at 0. AddLabelMap's volume gives "1 1 2 2 0 5".
  vtkImageData* image = volume->GetImageData();
  QStringList values;
  int* e = image->GetExtent();
  for (int i = e[0]; i <= e[1]; ++i)
  {
    values << QString::number(image->GetScalarComponentAsDouble(i, e[2], e[4], 0));
  }
  return values.join(" ");
}

// Column 3 holds the position of voxel (0, 0, 0), so (0, 3) is the x of the origin in RAS, and (1,
// 3) and (2, 3) are its y and z.
double IJKToRASElement(vtkKivoVolumeNode* volume, int row, int column)
{
  vtkNew<vtkMatrix4x4> matrix;
  volume->GetIJKToRASMatrix(matrix);
  return matrix->GetElement(row, column);
}

/// A volume of 12 x 10 x 10 voxels of 1 mm whose voxel 0 lies at x = -2.
vtkKivoScalarVolumeNode* AddReferenceVolume(vtkKivoScene* scene)
{
  vtkNew<vtkImageData> image;
  image->SetExtent(0, 11, 0, 9, 0, 9);
  image->AllocateScalars(VTK_SHORT, 1);
  // AllocateScalars leaves the memory unset, so the voxels are cleared explicitly.
  image->GetPointData()->GetScalars()->Fill(0);
  auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoScalarVolumeNode", "Reference"));
  // Voxel i lies at x = i - 2, so the twelve columns span x -2..9, two columns further to the left
  // than x = 0.
  volume->SetOrigin(-2, 0, 0);
  volume->SetAndObserveImageData(image);
  return volume;
}

QStringList FileNames(const QString& folder)
{
  // Hidden files are asked for because a cleaned name may start with a dot, as ".._x.nrrd" does.
  // Subfolders are left out, and sorting by name gives callers a fixed order to compare with.
  QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  return names;
}

/// Reads a label map file with ITK's own image IO: sizes, LPS origin, voxels.
template<class IO>
bool ReadWithITK(const std::string& fileName, std::vector<int>& size, std::vector<double>& origin,
                 std::vector<double>& voxels)
{
  auto io = IO::New();
  // False comes back both when the IO does not recognise the file and when the voxels are not
  // unsigned chars. In the second case size and origin are already filled, so callers must look at
  // the result first.
  if (!io->CanReadFile(fileName.c_str()))
  {
    return false;
  }
  io->SetFileName(fileName);
  io->ReadImageInformation();
  size.clear();
  origin.clear();
  // Read fetches the region set on the IO, so one is built that starts at 0 and spans the full
  // size on each axis.
  itk::ImageIORegion region(io->GetNumberOfDimensions());
  for (unsigned int axis = 0; axis < io->GetNumberOfDimensions(); ++axis)
  {
    size.push_back(static_cast<int>(io->GetDimensions(axis)));
    origin.push_back(io->GetOrigin(axis));
    region.SetIndex(axis, 0);
    region.SetSize(axis, io->GetDimensions(axis));
  }
  io->SetIORegion(region);
  const size_t count = io->GetImageSizeInPixels();
  // The buffer below has one byte per pixel and Read takes an untyped pointer, so the component
  // type has to be checked before reading. A 16-bit file would need twice the room.
  if (io->GetComponentType() != itk::IOComponentEnum::UCHAR)
  {
    return false;
  }
  std::vector<unsigned char> buffer(count);
  io->Read(buffer.data());
  voxels.assign(buffer.begin(), buffer.end());
  return true;
}
} // namespace

class vtkOrvexSegmentationsImportExportTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Each test builds its own scene and the class has no fields, so a test can run alone or in
  // another order.
  void labelMapImportGivesOneSegmentPerValue();
  void labelMapImportHonoursTransforms();
  void labelMapImportWithoutVoxelsIsRefused();
  void labelMapImportWithTerminology();
  // Qt Test pairs a test with the slot of the same name ending in _data: it calls that slot first,
  // then runs the test once per row. Renaming one of the pair means renaming the other.
  void exportToLabelMap_data();
  void exportToLabelMap();
  void exportedLabelValuesComeFromTheColorTable();
  void exportThenImportKeepsTheVoxels();
  void surfaceFiles_data();
  void surfaceFiles();
  void surfacesAreScaledAndTurnedToLPS();
  void objFileHasAGroupAndMaterialPerSegment();
  void labelMapFilesReadBackWithITK_data();
  void labelMapFilesReadBackWithITK();
  void fileNamesStayInTheFolder();
  void unwritableFileIsReported();
  void segmentsBecomeModelsAndModelsSegments();
  void extentChecks();
};

//----------------------------------------------------------------------------
void vtkOrvexSegmentationsImportExportTest::labelMapImportGivesOneSegmentPerValue()
{
  vtkNew<vtkKivoScene> scene;
  // Nodes are asked for by class name below, so the segmentation classes are registered with the
  // scene first.
  vtkKivoSegmentationNode::RegisterNodeClasses(scene);
  vtkKivoLabelMapVolumeNode* labelmap = AddLabelMap(scene);
  labelmap->CreateDefaultDisplayNodes();
  vtkNew<vtkKivoColorTableNode> table;
  // Six colours give the indices 0..5, just enough for the label value 5 to have an entry.
  table->SetNumberOfColors(6);
  table->SetColor(1, "Liver", 0.8, 0.4, 0.2);
  table->SetColor(2, "Spleen", 0.1, 0.2, 0.9);
  table->SetColor(5, "Kidney", 0.2, 0.9, 0.1);
  // The table joins the scene before its ID is read, because the display node refers to it by ID.
  scene->AddNode(table);
  labelmap->GetDisplayNode()->SetAndObserveColorNodeID(table->GetID());
  auto* node = vtkKivoSegmentationNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoSegmentationNode", "Organs"));

  // The three values become segments in rising order, 1, 2 and 5, named through the display node's
  // table. Background 0 gives no segment.
  QVERIFY(Logic::ImportLabelmapToSegmentationNode(labelmap, node));
  vtkSegmentation* segmentation = node->GetSegmentation();
  QCOMPARE(segmentation->GetNumberOfSegments(), 3);
  QStringList names;
  for (int n = 0; n < 3; ++n)
  {
    names << segmentation->GetNthSegment(n)->GetName();
  }
  QCOMPARE(names, QStringList({ "Liver", "Spleen", "Kidney" }));
  // The table keeps bytes.
  QVERIFY(std::abs(segmentation->GetNthSegment(1)->GetColor()[2] - 0.9) < 0.01);
  // A byte can only store 0.9 as 229/255 or 230/255, about 0.898 or 0.902, so the tolerance has to
  // be wider than a rounding error of doubles.
  QVERIFY(std::abs(segmentation->GetNthSegment(2)->GetColor()[1] - 0.9) < 0.01);
  // No voxel belongs to two of the segments, so one layer can hold all three under different label
  // values.
  QCOMPARE(segmentation->GetNumberOfLayers(), 1);
  // The label map's grid became the reference geometry: the layer lies on it voxel for voxel.
  vtkNew<vtkOrientedImageData> kidney;
  // Index 2 is the kidney, which had the value 5 in the label map. The representation taken out
  // for a single segment holds 1 inside and 0 outside, as the voxel checks below show.
  QVERIFY(node->GetBinaryLabelmapRepresentation(segmentation->GetNthSegmentID(2), kidney));
  vtkNew<vtkMatrix4x4> toWorld;
  kidney->GetImageToWorldMatrix(toWorld);
  // Element (0, 0) is the 2 mm spacing and (0, 3) the x origin of 100, both as AddLabelMap set
  // them.
  QCOMPARE(toWorld->GetElement(0, 0), 2.0);
  QCOMPARE(toWorld->GetElement(0, 3), 100.0);
  QCOMPARE(kidney->GetScalarComponentAsDouble(5, 2, 1, 0), 1.0);
  QCOMPARE(kidney->GetScalarComponentAsDouble(4, 2, 1, 0), 0.0);
  QVERIFY(!segmentation->GetConversionParameter("Reference image geometry").empty());

  // A second import goes before the given segment, in a new layer of its own.
  QVERIFY(
    Logic::ImportLabelmapToSegmentationNode(labelmap, node, segmentation->GetNthSegmentID(0)));
  // The second import covers the very same voxels as the first. A layer holds one value per voxel,
  // so the new segments cannot share the old layer and the count goes from 1 to 2.
  QCOMPARE(segmentation->GetNumberOfSegments(), 6);
  QCOMPARE(QString(segmentation->GetNthSegment(0)->GetName()), QString("Liver"));
  QCOMPARE(QString(segmentation->GetNthSegment(3)->GetName()), QString("Liver"));
  QCOMPARE(segmentation->GetNumberOfLayers(), 2);
}

void vtkOrvexSegmentationsImportExportTest::labelMapImportHonoursTransforms()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoSegmentationNode::RegisterNodeClasses(scene);
  auto* plain = vtkKivoSegmentationNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoSegmentationNode", "Plain"));
  // The same label map without a transform gives the centres to measure the shifted import
  // against.
  QVERIFY(Logic::ImportLabelmapToSegmentationNode(AddLabelMap(scene), plain));

  vtkKivoLabelMapVolumeNode* moved = AddLabelMap(scene, "Moved");
  auto* transform = vtkKivoLinearTransformNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoLinearTransformNode", "Shift"));
  // A new vtkMatrix4x4 is the identity, so setting element (1, 3) alone makes a pure shift of 10
  // mm along y.
  vtkNew<vtkMatrix4x4> shift;
  shift->SetElement(1, 3, 10);
  transform->SetMatrixTransformToParent(shift);
  moved->SetAndObserveTransformNodeID(transform->GetID());
  auto* node = vtkKivoSegmentationNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoSegmentationNode", "Shifted"));
  QVERIFY(Logic::ImportLabelmapToSegmentationNode(moved, node));

  for (int n = 0; n < 3; ++n)
  {
    double* a = plain->GetSegmentCenter(plain->GetSegmentation()->GetNthSegmentID(n));
    QVERIFY(a);
    // The numbers are copied before the next centre is asked for, so the comparison does not rely
    // on how long the returned pointer stays valid.
    const double expected[3] = { a[0], a[1] + 10, a[2] };
    // Only y may differ, by 10. A shift that was ignored, applied twice or applied the wrong way
    // round would be off by at least 10 mm, far above the tolerance.
    double* b = node->GetSegmentCenterRAS(node->GetSegmentation()->GetNthSegmentID(n).c_str());
    QVERIFY(b);
    for (int axis = 0; axis < 3; ++axis)
    {
      QVERIFY2(std::abs(b[axis] - expected[axis]) < 1e-6,
               qPrintable(
                 QString("axis %1: %2 instead of %3").arg(axis).arg(b[axis]).arg(expected[axis])));
    }
  }
}

void vtkOrvexSegmentationsImportExportTest::labelMapImportWithoutVoxelsIsRefused()
{
  // Declared first so that whatever the refusal reports is collected rather than printed. The text
  // itself is not compared here.
  Messages messages;
  vtkNew<vtkKivoScene> scene;
  vtkKivoSegmentationNode::RegisterNodeClasses(scene);
  // The node never gets image data, which is the case to refuse: the import returns false and the
  // segmentation stays without segments.
  auto* empty = vtkKivoLabelMapVolumeNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoLabelMapVolumeNode", "Empty"));
  auto* node = vtkKivoSegmentationNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoSegmentationNode", "Organs"));
  QVERIFY(!Logic::ImportLabelmapToSegmentationNode(empty, node));
  QCOMPARE(node->GetSegmentation()->GetNumberOfSegments(), 0);
}

void vtkOrvexSegmentationsImportExportTest::labelMapImportWithTerminology()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoApplicationLogic> application;
  vtkNew<vtkOrvexTerminologiesModuleLogic> terminologies;
  QVERIFY(terminologies->LoadTerminologyFromFile(HALVANE_TERMINOLOGY_FILE).size() > 0);
  // The segmentations logic is handed only the application logic, so the terminologies logic is
  // placed there under its module name, with its file already loaded, before the import runs.
  application->SetModuleLogic("Terminologies", terminologies);
  // This import is called on a logic object, unlike the static calls in the other tests, because
  // it needs the application logic set on it.
  vtkNew<Logic> logic;
  logic->SetKivoApplicationLogic(application);
  logic->SetKivoScene(scene);

  vtkKivoLabelMapVolumeNode* labelmap = AddLabelMap(scene);
  labelmap->CreateDefaultDisplayNodes();
  vtkNew<vtkKivoColorTableNode> table;
  // Entries 1 and 2 get names and 5 stays unnamed, which gives three cases: a name the terminology
  // has, a name it lacks, and no name at all.
  table->SetNumberOfColors(6);
  // The lower-case name has to match the type "Liver" regardless of case, and the grey of 0.5 must
  // give way to the recommended colour, whose red is 221/255, about 0.867.
  table->SetColor(1, "liver", 0.5, 0.5, 0.5);
  table->SetColor(2, "Unobtainium", 0.1, 0.2, 0.3);
  scene->AddNode(table);
  labelmap->GetDisplayNode()->SetAndObserveColorNodeID(table->GetID());
  auto* node = vtkKivoSegmentationNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoSegmentationNode", "Organs"));
  QVERIFY(logic->ImportLabelmapToSegmentationNodeWithTerminology(
    labelmap, node, "Halvane basic categories and types"));

  // "liver" is a type of the context: its name, recommended colour and entry; the others keep
  // what the table gave them.
  vtkSegmentation* segmentation = node->GetSegmentation();
  QCOMPARE(segmentation->GetNumberOfSegments(), 3);
  vtkSegment* liver = segmentation->GetNthSegment(0);
  QCOMPARE(QString(liver->GetName()), QString("Liver"));
  QVERIFY(std::abs(liver->GetColor()[0] - 221 / 255.0) < 1e-6);
  std::string entry;
  QVERIFY(liver->GetTag(vtkSegment::GetTerminologyEntryTagName(), entry));
  QVERIFY2(QString::fromStdString(entry).contains("Liver"), entry.c_str());
  vtkSegment* other = segmentation->GetNthSegment(1);
  QCOMPARE(QString(other->GetName()), QString("Unobtainium"));
  // A name without a match must leave the segment without the tag, not with an empty or default
  // entry.
  QVERIFY(!other->HasTag(vtkSegment::GetTerminologyEntryTagName()));
  // The table has no name for the value 5, so the segment is named after the value.
  QCOMPARE(QString(segmentation->GetNthSegment(2)->GetName()), QString("Label_5"));
}

//----------------------------------------------------------------------------
void vtkOrvexSegmentationsImportExportTest::exportToLabelMap_data()
{
  // Segments A (1 mm planes x 0..2), B (x 3..5), C (x 5..7, another layer, listed last so it
  // wins x 5); the reference volume's voxel i lies at x = i - 2.
  QTest::addColumn<bool>("withReference");
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("columns");
  QTest::addColumn<double>("originX");
  QTest::addColumn<QString>("row");
  // Voxels 0 and 1 lie at x -2 and -1, before segment A. A fills voxels 2..4, B has 5 and 6, C
  // takes 7 (x 5) from B and goes on to 9, and voxels 10 and 11 (x 8 and 9) are empty again.
  QTest::newRow("mode 0: the reference volume's grid")
    << true << 0 << 12 << -2.0 << "0 0 1 1 1 2 2 3 3 3 0 0";
  // The grid now starts at x 0 and the reference volume no longer matters. The layers reach to x
  // 9, so two empty columns follow C.
  QTest::newRow("mode 1: the layers' extents") << true << 1 << 10 << 0.0 << "1 1 1 2 2 3 3 3 0 0";
  // Cut down to the voxels that are set, x 0..7, the row loses those two empty columns.
  QTest::newRow("mode 3: the segments' voxels") << true << 3 << 8 << 0.0 << "1 1 1 2 2 3 3 3";
  // The reference grid already holds all the segments' voxels, so joining the two gives the same
  // row as mode 0.
  QTest::newRow("mode 5: voxels and reference grid")
    << true << 5 << 12 << -2.0 << "0 0 1 1 1 2 2 3 3 3 0 0";
  QTest::newRow("mode 3 without reference volume") << false << 3 << 8 << 0.0 << "1 1 1 2 2 3 3 3";
}

void vtkOrvexSegmentationsImportExportTest::exportToLabelMap()
{
  QFETCH(bool, withReference);
  QFETCH(int, mode);
  QFETCH(int, columns);
  QFETCH(double, originX);
  QFETCH(QString, row);
  vtkKivoSegmentationTestingScene s;
  vtkKivoScalarVolumeNode* reference = withReference ? AddReferenceVolume(s.Scene) : nullptr;
  auto* labelmap = vtkKivoLabelMapVolumeNode::SafeDownCast(
    s.Scene->AddNewNodeByClass("vtkKivoLabelMapVolumeNode", "Export"));
  // An empty list of IDs exports all segments, numbered 1, 2, 3 in the order of the segmentation.
  QVERIFY(Logic::ExportSegmentsToLabelmapNode(s.Node, std::vector<std::string>{}, labelmap,
                                              reference, mode));
  int* e = labelmap->GetImageData()->GetExtent();
  // The extent starts at 0 in each mode, and the place of the grid is carried by the origin
  // instead. With 12 columns the text is "0..11 0..9 0..9".
  QCOMPARE(ExtentText(e), QString("0..%1 0..9 0..9").arg(columns - 1));
  QCOMPARE(IJKToRASElement(labelmap, 0, 3), originX);
  QCOMPARE(Row(labelmap), row);
  // A display node shows the values with a table of the segments.
  QVERIFY(labelmap->GetDisplayNode());
  vtkKivoColorNode* table = labelmap->GetDisplayNode()->GetColorNode();
  QVERIFY(table);
  // Value 2 carries the name of the second segment, which is what lets an import give the segments
  // their names back.
  QCOMPARE(QString(table->GetColorName(2)), QString("Segment B"));
}

void vtkOrvexSegmentationsImportExportTest::exportedLabelValuesComeFromTheColorTable()
{
  vtkKivoSegmentationTestingScene s;
  vtkNew<vtkKivoColorTableNode> table;
  // Eight colours make 7 the last index. B is put there so that its value cannot come from
  // counting the segments.
  table->SetNumberOfColors(8);
  table->SetColor(0, "Background", 0, 0, 0, 0);
  table->SetColor(7, "Segment B", 0, 1, 0);
  s.Scene->AddNode(table);
  auto* labelmap = vtkKivoLabelMapVolumeNode::SafeDownCast(
    s.Scene->AddNewNodeByClass("vtkKivoLabelMapVolumeNode", "Export"));
  // The order of this list does two things: it hands out the free values, 1 to A and 2 to C, and
  // it settles overlaps in favour of the later segment. With B last, x 5 becomes 7 where the
  // default order gave it to C.
  QVERIFY(Logic::ExportSegmentsToLabelmapNode(s.Node, std::vector<std::string>{ "A", "C", "B" },
                                              labelmap, nullptr, 3, table));
  // B is named in the table; A and C take the next free values; B, listed last, wins x 5.
  QCOMPARE(Row(labelmap), QString("1 1 1 7 7 7 2 2"));
  // A table passed in is shown by the display node itself, not replaced by a new one made from the
  // segments.
  QCOMPARE(labelmap->GetDisplayNode()->GetColorNode(), static_cast<vtkKivoColorNode*>(table));
}

void vtkOrvexSegmentationsImportExportTest::exportThenImportKeepsTheVoxels()
{
  vtkKivoSegmentationTestingScene s;
  auto* labelmap = vtkKivoLabelMapVolumeNode::SafeDownCast(
    s.Scene->AddNewNodeByClass("vtkKivoLabelMapVolumeNode", "Export"));
  // A label map holds one value per voxel, so B loses x 5 to C here. For that reason the test
  // compares this export with a second one, and not with the original segments.
  QVERIFY(Logic::ExportSegmentsToLabelmapNode(s.Node, std::vector<std::string>{}, labelmap));
  auto* imported = vtkKivoSegmentationNode::SafeDownCast(
    s.Scene->AddNewNodeByClass("vtkKivoSegmentationNode", "Imported"));
  QVERIFY(Logic::ImportLabelmapToSegmentationNode(labelmap, imported));
  QCOMPARE(imported->GetSegmentation()->GetNumberOfSegments(), 3);
  // The name travelled through the colour table that the export put on the label map's display
  // node.
  QCOMPARE(QString(imported->GetSegmentation()->GetNthSegment(1)->GetName()), QString("Segment B"));

  auto* again = vtkKivoLabelMapVolumeNode::SafeDownCast(
    s.Scene->AddNewNodeByClass("vtkKivoLabelMapVolumeNode", "Again"));
  QVERIFY(Logic::ExportSegmentsToLabelmapNode(imported, std::vector<std::string>{}, again));
  vtkNew<vtkOrientedImageData> first, second;
  QVERIFY(Logic::CreateOrientedImageDataFromVolumeNode(labelmap, first));
  QVERIFY(Logic::CreateOrientedImageDataFromVolumeNode(again, second));
  // Comparing the volumes as oriented images works because both exports number the segments 1..3
  // in the same order; another order after the import would change the values and fail here.
  QVERIFY(vtkOrientedImageDataResample::IsEqual(first, second));
}

//----------------------------------------------------------------------------
void vtkOrvexSegmentationsImportExportTest::surfaceFiles_data()
{
  QTest::addColumn<QString>("format");
  QTest::addColumn<bool>("merge");
  QTest::addColumn<QStringList>("files");
  // File names are the node's name, an underscore and the segment's name. The lists must be in
  // name order, since FileNames sorts what it finds.
  QTest::newRow("STL, a file per segment")
    << "STL" << false
    << QStringList{ "Organs_Segment A.stl", "Organs_Segment B.stl", "Organs_Segment C.stl" };
  // The format is given in lower case here and in capitals above; either way the extension on disk
  // is lower case. Merged output drops the segment's name.
  QTest::newRow("STL merged") << "stl" << true << QStringList{ "Organs.stl" };
  // Merging is off, yet one .obj holds all segments, with the materials in an .mtl beside it.
  QTest::newRow("OBJ, always one file")
    << "OBJ" << false << QStringList{ "Organs.mtl", "Organs.obj" };
}

void vtkOrvexSegmentationsImportExportTest::surfaceFiles()
{
  QFETCH(QString, format);
  QFETCH(bool, merge);
  QFETCH(QStringList, files);
  vtkKivoSegmentationTestingScene s;
  QTemporaryDir folder;
  // The null ID array stands for all segments. The arguments after the format are the turn to LPS,
  // the scale and the merging.
  QVERIFY(Logic::ExportSegmentsClosedSurfaceRepresentationToFiles(
    folder.path().toStdString(), s.Node, nullptr, format.toStdString(), true, 1.0, merge));
  QCOMPARE(FileNames(folder.path()), files);
  // Only STL is read back. For OBJ the first name in the list is the material file, which has no
  // surface in it.
  if (format.toUpper() == "STL")
  {
    vtkNew<vtkSTLReader> reader;
    reader->SetFileName(QDir(folder.path()).filePath(files[0]).toUtf8().constData());
    reader->Update();
    QVERIFY(reader->GetOutput()->GetNumberOfCells() > 0);
  }
}

void vtkOrvexSegmentationsImportExportTest::surfacesAreScaledAndTurnedToLPS()
{
  vtkKivoSegmentationTestingScene s;
  vtkNew<vtkStringArray> onlyA;
  onlyA->InsertNextValue("A");
  auto bounds = [&](bool lps, double scale)
  {
    QTemporaryDir folder;
    // A failed export returns these zeros. The check that ras[1] is greater than ras[0] then
    // fails, so comparing empty results cannot pass.
    std::array<double, 6> b{};
    if (!Logic::ExportSegmentsClosedSurfaceRepresentationToFiles(folder.path().toStdString(),
                                                                 s.Node, onlyA, "STL", lps, scale))
    {
      return b;
    }
    vtkNew<vtkSTLReader> reader;
    reader->SetFileName(QDir(folder.path()).filePath("Organs_Segment A.stl").toUtf8().constData());
    reader->Update();
    reader->GetOutput()->GetBounds(b.data());
    return b;
  };
  const std::array<double, 6> ras = bounds(false, 1.0);
  const std::array<double, 6> lps = bounds(true, 1.0);
  const std::array<double, 6> doubled = bounds(false, 2.0);
  QVERIFY(ras[1] > ras[0]);
  for (int axis = 0; axis < 3; ++axis)
  {
    // LPS turns x and y round and keeps z, so the lower and upper bounds change places on the
    // first two axes. A RAS range of 0..3 is -3..0 in LPS: low is -lps[1] = 0 and high is -lps[0]
    // = 3.
    const double sign = axis < 2 ? -1.0 : 1.0;
    const double low = sign > 0 ? lps[2 * axis] : -lps[2 * axis + 1];
    const double high = sign > 0 ? lps[2 * axis + 1] : -lps[2 * axis];
    // STL coordinates are 32-bit floats, so the bounds agree only to a small tolerance and not
    // exactly.
    QVERIFY(std::abs(low - ras[2 * axis]) < 1e-4);
    QVERIFY(std::abs(high - ras[2 * axis + 1]) < 1e-4);
    // The scale applies to the coordinates themselves, about the origin, so each bound doubles and
    // not just the size.
    QVERIFY(std::abs(doubled[2 * axis] - 2 * ras[2 * axis]) < 1e-4);
    QVERIFY(std::abs(doubled[2 * axis + 1] - 2 * ras[2 * axis + 1]) < 1e-4);
  }
}

void vtkOrvexSegmentationsImportExportTest::objFileHasAGroupAndMaterialPerSegment()
{
  vtkKivoSegmentationTestingScene s;
  QTemporaryDir folder;
  QVERIFY(Logic::ExportSegmentsClosedSurfaceRepresentationToFiles(folder.path().toStdString(),
                                                                  s.Node, nullptr, "obj"));
  QFile obj(QDir(folder.path()).filePath("Organs.obj"));
  QVERIFY(obj.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(obj.readAll());
  // With the multiline option ^ matches at the start of each line, so this counts group lines, one
  // per segment.
  QCOMPARE(text.count(QRegularExpression("^g ", QRegularExpression::MultilineOption)), 3);
  // The material file is named without its folder, so the two files still find each other when
  // they are moved together.
  QVERIFY(text.startsWith("mtllib Organs.mtl\n"));
  QVERIFY(text.contains("g Segment B\nusemtl Segment B\n"));
  QFile mtl(QDir(folder.path()).filePath("Organs.mtl"));
  QVERIFY(mtl.open(QIODevice::ReadOnly));
  const QString materials = QString::fromUtf8(mtl.readAll());
  // The segment's colour is written as both the ambient and the diffuse colour of its material.
  QVERIFY(materials.contains("newmtl Segment C\nKa 0 0 1\nKd 0 0 1\n"));
}

void vtkOrvexSegmentationsImportExportTest::labelMapFilesReadBackWithITK_data()
{
  QTest::addColumn<QString>("extension");
  QTest::addColumn<QString>("file");
  // The extension is accepted in capitals and comes out in lower case on disk.
  QTest::newRow("NRRD, named in capitals") << "NRRD"
                                           << "Organs.nrrd";
  QTest::newRow("compressed NIfTI") << "nii.gz"
                                    << "Organs.nii.gz";
}

void vtkOrvexSegmentationsImportExportTest::labelMapFilesReadBackWithITK()
{
  QFETCH(QString, extension);
  QFETCH(QString, file);
  vtkKivoSegmentationTestingScene s;
  vtkKivoScalarVolumeNode* reference = AddReferenceVolume(s.Scene);
  // Counted after the reference volume is added and checked before "Expected" is, so a helper node
  // the export left in the scene would show up as a difference.
  const int nodesBefore = s.Scene->GetNumberOfNodes();
  QTemporaryDir folder;
  QVERIFY(Logic::ExportSegmentsBinaryLabelmapRepresentationToFiles(
    folder.path().toStdString(), s.Node, nullptr, extension.toStdString(), true, reference));
  QCOMPARE(s.Scene->GetNumberOfNodes(), nodesBefore);
  QCOMPARE(FileNames(folder.path()), QStringList{ file });

  auto* expected = vtkKivoLabelMapVolumeNode::SafeDownCast(
    s.Scene->AddNewNodeByClass("vtkKivoLabelMapVolumeNode", "Expected"));
  // Mode 5, the segments' voxels joined with the reference grid, is the grid the file is expected
  // to have. It is made in the scene so that the file can be compared with it voxel by voxel.
  QVERIFY(Logic::ExportSegmentsToLabelmapNode(s.Node, std::vector<std::string>{}, expected,
                                              reference, 5));
  std::vector<int> size;
  std::vector<double> origin, voxels;
  const std::string path = QDir(folder.path()).filePath(file).toStdString();
  // Each format is read with its own ITK reader, and so checked independently of the code that
  // wrote it. The read also fails if the voxels are not stored as unsigned chars.
  const bool read = extension == "NRRD"
                      ? ReadWithITK<itk::NrrdImageIO>(path, size, origin, voxels)
                      : ReadWithITK<itk::NiftiImageIO>(path, size, origin, voxels);
  QVERIFY(read);
  int* e = expected->GetImageData()->GetExtent();
  // The exported extent starts at 0, so the last index plus one is the size: 12, 10 and 10 here.
  QCOMPARE(size, (std::vector<int>{ e[1] + 1, e[3] + 1, e[5] + 1 }));
  // LPS on file.
  QCOMPARE(origin[0], -IJKToRASElement(expected, 0, 3));
  // RAS and LPS have opposite signs on x and y and share z. The reference origin of -2 in x
  // therefore reads as 2 in the file.
  QCOMPARE(origin[1], -IJKToRASElement(expected, 1, 3));
  QCOMPARE(origin[2], IJKToRASElement(expected, 2, 3));
  vtkDataArray* values = expected->GetImageData()->GetPointData()->GetScalars();
  QCOMPARE(static_cast<vtkIdType>(voxels.size()), values->GetNumberOfTuples());
  // ITK and VTK both store voxels with x running fastest, then y, then z, so the same index n
  // means the same voxel on both sides.
  for (vtkIdType n = 0; n < values->GetNumberOfTuples(); ++n)
  {
    if (voxels[n] != values->GetComponent(n, 0))
    {
      QFAIL(qPrintable(QString("voxel %1 differs").arg(n)));
    }
  }
}

void vtkOrvexSegmentationsImportExportTest::fileNamesStayInTheFolder()
{
  vtkKivoSegmentationTestingScene s;
  // Both names hold characters that would lead to another folder or that some file systems refuse.
  // Slashes and the colon become underscores, so "../x" gives ".._x" and "a/b:c" gives "a_b_c".
  s.Node->SetName("../x");
  s.Node->GetSegmentation()->GetSegment("A")->SetName("a/b:c");
  vtkNew<vtkStringArray> onlyA;
  onlyA->InsertNextValue("A");
  QTemporaryDir parent;
  // The export goes one level below the temporary folder, so a file that climbed out through "../"
  // would land in the parent, where the last check looks.
  QVERIFY(QDir(parent.path()).mkdir("out"));
  const QString folder = QDir(parent.path()).filePath("out");
  QVERIFY(Logic::ExportSegmentsClosedSurfaceRepresentationToFiles(folder.toStdString(), s.Node,
                                                                  onlyA, "STL"));
  QVERIFY(Logic::ExportSegmentsBinaryLabelmapRepresentationToFiles(folder.toStdString(), s.Node,
                                                                   onlyA, "nrrd"));
  // The label map file carries only the node's name, even when a single segment is exported; the
  // surface file adds the segment's name.
  QCOMPARE(FileNames(folder), QStringList({ ".._x.nrrd", ".._x_a_b_c.stl" }));
  // FileNames lists files only, so the "out" folder does not count and the list must be empty.
  QCOMPARE(FileNames(parent.path()), QStringList{});
}

void vtkOrvexSegmentationsImportExportTest::unwritableFileIsReported()
{
  vtkKivoSegmentationTestingScene s;
  QTemporaryDir folder;
  // A folder below a plain file can be neither made nor written to.
  QFile plainFile(QDir(folder.path()).filePath("file"));
  QVERIFY(plainFile.open(QIODevice::WriteOnly));
  plainFile.close();
  const QString missing = QDir(folder.path()).filePath("file/out");
  {
    // Each format gets its own block and its own Messages, so the text starts empty and cannot
    // hold a path reported by the block before.
    Messages messages;
    QVERIFY(!Logic::ExportSegmentsClosedSurfaceRepresentationToFiles(missing.toStdString(), s.Node,
                                                                     nullptr, "STL"));
    QVERIFY2(messages.Text.contains(missing + "/Organs_Segment A.stl"), qPrintable(messages.Text));
  }
  {
    Messages messages;
    QVERIFY(!Logic::ExportSegmentsClosedSurfaceRepresentationToFiles(missing.toStdString(), s.Node,
                                                                     nullptr, "OBJ"));
    // OBJ reports the one file it writes for all segments, while STL above names the file of a
    // segment.
    QVERIFY2(messages.Text.contains(missing + "/Organs.obj"), qPrintable(messages.Text));
  }
  {
    Messages messages;
    QVERIFY(!Logic::ExportSegmentsBinaryLabelmapRepresentationToFiles(missing.toStdString(), s.Node,
                                                                      nullptr, "nrrd"));
    QVERIFY2(messages.Text.contains(missing + "/Organs.nrrd"), qPrintable(messages.Text));
  }
}

//----------------------------------------------------------------------------
void vtkOrvexSegmentationsImportExportTest::segmentsBecomeModelsAndModelsSegments()
{
  vtkKivoSegmentationTestingScene s;
  // Set before the export, because the models take their colour and opacity from the
  // segmentation's display at that moment. The checks on b and c below look for exactly these
  // values.
  s.Display->SetSegmentOverrideColor("B", 1, 1, 0);
  s.Display->SetSegmentOpacity3D("C", 0.4);
  vtkKivoSubjectHierarchyNode* hierarchy =
    vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(s.Scene);
  // The export puts its models under this folder item, in segment order, so items[0] is A,
  // items[1] is B and items[2] is C.
  const vtkIdType folder = hierarchy->CreateFolderItem(hierarchy->GetSceneItemID(), "Models");
  QVERIFY(Logic::ExportSegmentsToModels(s.Node, std::vector<std::string>{}, folder));

  std::vector<vtkIdType> items;
  hierarchy->GetItemChildren(folder, items);
  QCOMPARE(static_cast<int>(items.size()), 3);
  QStringList names;
  for (vtkIdType item : items)
  {
    auto* model = vtkKivoModelNode::SafeDownCast(hierarchy->GetItemDataNode(item));
    QVERIFY(model && model->GetPolyData() && model->GetPolyData()->GetNumberOfPoints() > 0);
    names << model->GetName();
  }
  QCOMPARE(names, QStringList({ "Segment A", "Segment B", "Segment C" }));
  auto* b = vtkKivoModelNode::SafeDownCast(hierarchy->GetItemDataNode(items[1]));
  QCOMPARE(b->GetDisplayNode()->GetColor()[1], 1.0);
  QCOMPARE(b->GetDisplayNode()->GetColor()[0], 1.0);
  auto* c = vtkKivoModelNode::SafeDownCast(hierarchy->GetItemDataNode(items[2]));
  QCOMPARE(c->GetDisplayNode()->GetOpacity(), 0.4);

  // Back: one segment per model, in branch order, named and coloured after the models.
  hierarchy->MoveItem(items[2], items[0]);
  auto* target = vtkKivoSegmentationNode::SafeDownCast(
    s.Scene->AddNewNodeByClass("vtkKivoSegmentationNode", "FromModels"));
  // Set before the import, so that the models' surfaces are stored as they are. With a label map
  // as source they would be turned into voxels, and the point count compared below would not hold.
  target->GetSegmentation()->SetSourceRepresentationName("Closed surface");
  QVERIFY(Logic::ImportModelsToSegmentationNode(folder, target));
  vtkSegmentation* segmentation = target->GetSegmentation();
  QCOMPARE(segmentation->GetNumberOfSegments(), 3);
  QCOMPARE(QString(segmentation->GetNthSegment(0)->GetName()), QString("Segment C"));
  QCOMPARE(QString(segmentation->GetNthSegment(1)->GetName()), QString("Segment A"));
  // Index 2 is now B, whose model was exported with the override colour, so its green is 1.
  QCOMPARE(segmentation->GetNthSegment(2)->GetColor()[1], 1.0);
  vtkNew<vtkPolyData> surface;
  QVERIFY(target->GetClosedSurfaceRepresentation(segmentation->GetNthSegmentID(0), surface));
  QCOMPARE(surface->GetNumberOfPoints(), c->GetPolyData()->GetNumberOfPoints());

  // A model into a labelmap segmentation is converted to voxels.
  QVERIFY(Logic::ImportModelToSegmentationNode(b, s.Node));
  QCOMPARE(s.Node->GetSegmentation()->GetNumberOfSegments(), 4);
  vtkNew<vtkOrientedImageData> voxels;
  // The imported model was appended to the three segments of the scene, so it is found at index 3.
  QVERIFY(
    s.Node->GetBinaryLabelmapRepresentation(s.Node->GetSegmentation()->GetNthSegmentID(3), voxels));
  int effective[6];
  // The effective extent is the box around the voxels that are set. For an empty image its upper
  // bound lies below its lower one, so this check means that at least one voxel was filled.
  vtkOrientedImageDataResample::CalculateEffectiveExtent(voxels, effective);
  QVERIFY(effective[1] >= effective[0]);
}

void vtkOrvexSegmentationsImportExportTest::extentChecks()
{
  vtkKivoSegmentationTestingScene s;
  // A volume covering x 0..9 holds every segment; one covering x 0..4 does not hold C.
  vtkNew<vtkImageData> image;
  image->SetExtent(0, 9, 0, 9, 0, 9);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  auto* whole = vtkKivoScalarVolumeNode::SafeDownCast(
    s.Scene->AddNewNodeByClass("vtkKivoScalarVolumeNode", "Whole"));
  whole->SetAndObserveImageData(image);
  vtkNew<vtkImageData> halfImage;
  halfImage->SetExtent(0, 4, 0, 9, 0, 9);
  halfImage->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  auto* half = vtkKivoScalarVolumeNode::SafeDownCast(
    s.Scene->AddNewNodeByClass("vtkKivoScalarVolumeNode", "Half"));
  half->SetAndObserveImageData(halfImage);
  vtkNew<vtkStringArray> onlyA;
  onlyA->InsertNextValue("A");
  QVERIFY(!Logic::IsEffectiveExentOutsideReferenceVolume(whole, s.Node));
  // Segments A, B and C reach to x 7 together, past the last column of the half volume at x 4.
  QVERIFY(Logic::IsEffectiveExentOutsideReferenceVolume(half, s.Node));
  // Restricted to A, which covers x 0..2, the same volume is large enough.
  QVERIFY(!Logic::IsEffectiveExentOutsideReferenceVolume(half, s.Node, onlyA));

  // Only the extent and the origin are set and no voxels are allocated, since this check compares
  // the geometry of two grids and not their contents.
  auto grid = [](int x1, double originX)
  {
    auto g = vtkSmartPointer<vtkOrientedImageData>::New();
    g->SetExtent(0, x1, 0, 9, 0, 9);
    g->SetOrigin(originX, 0, 0);
    return g;
  };
  // The first grid is the reference and the second the segmentation. Identical grids count as
  // inside.
  QVERIFY(!Logic::IsSegmentationExentOutsideReferenceGeometry(grid(9, 0), grid(9, 0)));
  // Within half a voxel is inside; a whole voxel out is outside.
  QVERIFY(!Logic::IsSegmentationExentOutsideReferenceGeometry(grid(9, 0), grid(9, 0.4)));
  // The last voxel centre lies at x 10, beyond the reference's outer edge at 9.5. With the shift
  // of 0.4 above it lay at 9.4, still inside that edge.
  QVERIFY(Logic::IsSegmentationExentOutsideReferenceGeometry(grid(9, 0), grid(9, 1)));
  // Both grids start at the same place, but the second has a voxel at x 9 and the reference ends
  // at 8, so a grid that is only too long is caught as well.
  QVERIFY(Logic::IsSegmentationExentOutsideReferenceGeometry(grid(8, 0), grid(9, 0)));
}

// No widgets are used, so the test needs no display. The moc file is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(vtkOrvexSegmentationsImportExportTest)
#include "vtkOrvexSegmentationsImportExportTest.moc"
