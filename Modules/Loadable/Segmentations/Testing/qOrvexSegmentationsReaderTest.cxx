/*
 * Runs the segmentation reader under Qt Test, directly and through the IO manager, against files
 * that the tests write themselves. Helpers at the top produce label images with ITK, spheres with
 * VTK and bare headers or damaged bytes as text, so the expected voxel counts and names follow
 * from constants in this code. One set of logics, one reader and one temporary folder serve the
 * whole run, while init() resets the scene between tests. The loads are judged by the reader's
 * list of loaded nodes, the scene's node count, collected warnings or messages, and the content of
 * the resulting segmentation.
 */
#include "qOrvexSegmentationsReader.h"

#include "qOrvexSegmentationsIOOptionsWidget.h"
#include "qOrvexSegmentationsNodeWriter.h"
#include "qOrvexSegmentationsTesting.h"

#include "halvaneWarningCollector.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexTestingApplications.h"

#include <vtkKivoMessageCollection.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoModelStorageNode.h>
#include <vtkKivoStorageNode.h>

#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkOBJWriter.h>
#include <vtkPolyData.h>
#include <vtkSTLWriter.h>
#include <vtkSphereSource.h>

#include <itkMetaDataObject.h>
#include <itkNiftiImageIO.h>
#include <itkNrrdImageIO.h>

#include <QDir>
#include <QFile>
#include <QScopedPointer>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace
{
/// Writes a 4 x 3 x 2 image of unsigned char voxels (1 mm, at the origin, LPS axes) with the
/// values and header fields, in the format of the IO.
void writeLabelImage(itk::ImageIOBase* io, const QString& fileName,
                     const std::vector<unsigned char>& values,
                     const std::map<std::string, std::string>& fields = {})
{
  // The number of dimensions comes first because ITK sizes its per-axis arrays from it, and the
  // setters in the loop index into those arrays.
  io->SetNumberOfDimensions(3);
  itk::ImageIORegion region(3);
  const unsigned int size[3] = { 4, 3, 2 };
  for (unsigned int axis = 0; axis < 3; ++axis)
  {
    io->SetDimensions(axis, size[axis]);
    io->SetSpacing(axis, 1.0);
    io->SetOrigin(axis, 0.0);
    // Builds one column of an identity matrix: axis 1 gets (0, 1, 0). Index axes and LPS axes
    // therefore coincide, which lets tests derive positions from voxel indices.
    std::vector<double> direction(3, 0.0);
    direction[axis] = 1.0;
    io->SetDirection(axis, direction);
    region.SetIndex(axis, 0);
    region.SetSize(axis, size[axis]);
  }
  io->SetComponentType(itk::IOComponentEnum::UCHAR);
  io->SetNumberOfComponents(1);
  io->SetPixelType(itk::IOPixelEnum::SCALAR);
  // The fields enter the metadata dictionary as strings, which ITK's NRRD writer stores as
  // key/value lines such as "Segment0_ID:=liver". The NIfTI callers pass none.
  for (const auto& field : fields)
  {
    itk::EncapsulateMetaData<std::string>(io->GetMetaDataDictionary(), field.first, field.second);
  }
  // The region spans the whole image, so Write() reads 4 * 3 * 2 = 24 bytes from the bare pointer.
  // The vector must hold at least that many values.
  io->SetIORegion(region);
  io->SetFileName(fileName.toStdString());
  io->Write(values.data());
}

/// 24 voxels: 1 in the first 6, 2 in the next 4, 0 elsewhere ("0" and "3"/"7" for NIfTI).
std::vector<unsigned char> labelValues(unsigned char first, unsigned char second)
{
  // Indices 0-5 get the first value, 6-9 the second and 10-23 stay background. Tests rely on the
  // resulting counts of 6 and 4 voxels.
  std::vector<unsigned char> values(24, 0);
  std::fill(values.begin(), values.begin() + 6, first);
  std::fill(values.begin() + 6, values.begin() + 10, second);
  return values;
}

/// Writes a sphere (with point normals, and texture coordinates in OBJ files) with VTK.
void writeSphere(const QString& fileName)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetRadius(10);
  sphere->SetCenter(5, 6, 7);
  sphere->Update();
  // The suffix check is case-sensitive, and a name without ".stl" is written as OBJ.
  if (fileName.endsWith(".stl"))
  {
    vtkNew<vtkSTLWriter> writer;
    writer->SetInputData(sphere->GetOutput());
    writer->SetFileName(fileName.toUtf8().constData());
    writer->SetFileTypeToBinary();
    writer->Write();
  }
  else
  {
    vtkNew<vtkOBJWriter> writer;
    writer->SetInputData(sphere->GetOutput());
    writer->SetFileName(fileName.toUtf8().constData());
    writer->Write();
  }
}

void writeText(const QString& fileName, const QByteArray& text)
{
  // The destructor closes and flushes the file on return, so the content is on disk before the
  // caller hands the name to a reader.
  QFile file(fileName);
  file.open(QIODevice::WriteOnly);
  file.write(text);
}

// Builds a header with no voxel data behind it, enough for tests that only ask for a confidence.
// The extra fields are inserted after the magic line and one comment line, and each must bring its
// own newline or it would merge with "type:". The empty line at the end closes the header.
QString nrrdHeader(const QByteArray& fieldsBefore = QByteArray())
{
  return QString::fromLatin1("NRRD0004\n# A label map\n" + fieldsBefore +
                             "type: unsigned char\ndimension: 3\nspace: left-posterior-superior\n"
                             "sizes: 4 3 2\nencoding: raw\n\n");
}

/// The first 800 characters of the file.
QByteArray fileStart(const QString& fileName)
{
  QFile file(fileName);
  file.open(QIODevice::ReadOnly);
  return file.read(800);
}

// Keeps the segmentation's own order, so comparing two of these lists also checks that the order
// of segments survived.
QStringList segmentIDs(vtkKivoSegmentationNode* node)
{
  QStringList ids;
  for (const std::string& id : node->GetSegmentation()->GetSegmentIDs())
  {
    ids << QString::fromStdString(id);
  }
  return ids;
}
} // namespace

class qOrvexSegmentationsReaderTest : public QObject
{
  Q_OBJECT

private slots:
  // Qt Test calls initTestCase() once at the start, init() before each test function and each of
  // its data rows, and cleanupTestCase() once at the end. A slot ending in "_data" supplies the
  // rows for the slot of the same name without that ending.
  void initTestCase();
  void init();
  void cleanupTestCase();

  void describesTheSegmentationFileType();
  void optionsEditorWorksOnTheReadersScene();
  void confidence_data();
  void confidence();
  void meshBecomesClosedSurfaceSegment_data();
  void meshBecomesClosedSurfaceSegment();
  void sameNameTwiceGivesUniqueNodes();
  void damagedMeshLeavesTheSceneAsItWas_data();
  void damagedMeshLeavesTheSceneAsItWas();
  void loadOptionsReachTheLogic_data();
  void loadOptionsReachTheLogic();
  void damagedSegmentationFileIsRefusedWithItsReason();
  void loadWithoutLogicFails();
  void fileNameAndNameAsLists_data();
  void fileNameAndNameAsLists();
  void roundTripThroughTheIOManager_data();
  void roundTripThroughTheIOManager();
  void nrrdWrittenByITKWithSegmentFields();
  void niftiLabelMap();

private:
  // Files in this folder stay for the whole run, so a test that writes a name already used
  // replaces the earlier file.
  QString path(const QString& name) const { return QDir(this->Folder.path()).filePath(name); }
  vtkKivoSegmentationNode* loadedNode() const;

  QScopedPointer<qOrvexSegmentationsTestingLogics> Logics;
  QTemporaryDir Folder;
  // Borrowed from the application in initTestCase() and not deleted here.
  qOrvexCoreIOManager* IOManager = nullptr;
  qOrvexSegmentationsReader* Reader = nullptr;
};

//-----------------------------------------------------------------------------
void qOrvexSegmentationsReaderTest::initTestCase()
{
  this->Logics.reset(new qOrvexSegmentationsTestingLogics);
  // The IO manager owns the reader and the writer.
  this->IOManager = qOrvexCoreApplication::application()->coreIOManager();
  // The logics must exist by now, because the reader takes its logic on construction and its scene
  // a few lines further down.
  this->Reader = new qOrvexSegmentationsReader(this->Logics->Logic);
  this->IOManager->registerIO(this->Reader);
  this->IOManager->registerIO(new qOrvexSegmentationsNodeWriter);
  // Many tests call load() on the reader itself rather than through the manager, so it is given
  // the scene explicitly.
  this->Reader->setKivoScene(this->Logics->Scene);
  QCOMPARE(this->Reader->segmentationsLogic(), this->Logics->Logic.GetPointer());
  // These two meshes are written once and only read afterwards. A test that overwrote them would
  // change the input of the tests that follow.
  writeSphere(this->path("liver.stl"));
  writeSphere(this->path("a.b.obj"));
}

void qOrvexSegmentationsReaderTest::init()
{
  // Node counts, unique names and the recorded logic calls are checked per row.
  // loadOptionsReachTheLogic() expects exactly one call each time, so leftovers from an earlier
  // row would make it fail.
  this->Logics->resetScene();
}

void qOrvexSegmentationsReaderTest::cleanupTestCase()
{
  this->Logics.reset();
}

// Gives the node of the latest load only if the reader reports exactly one ID. No ID, several IDs,
// an ID that the scene does not know or a node of another class all end in null, so callers verify
// the result before using it.
vtkKivoSegmentationNode* qOrvexSegmentationsReaderTest::loadedNode() const
{
  const QStringList ids = this->Reader->loadedNodes();
  return ids.size() == 1 ? vtkKivoSegmentationNode::SafeDownCast(
                             this->Logics->Scene->GetNodeByID(ids[0].toUtf8().constData()))
                         : nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsReaderTest::describesTheSegmentationFileType()
{
  QCOMPARE(this->Reader->fileType(), QString("SegmentationFile"));
  QCOMPARE(this->Reader->description(), QString("Segmentation"));
  // The comparison includes the order: the compound suffixes such as ".seg.nrrd" stand before the
  // plain ".nrrd".
  QCOMPARE(
    this->Reader->extensions(),
    QStringList({ "Segmentation (*.seg.nrrd)", "Segmentation (*.seg.nhdr)",
                  "Segmentation (*.seg.vtm)", "Segmentation (*.nrrd)", "Segmentation (*.nhdr)",
                  "Segmentation (*.vtm)", "Segmentation (*.nii.gz)", "Segmentation (*.nii)",
                  "Segmentation (*.hdr)", "Segmentation (*.stl)", "Segmentation (*.obj)" }));
  // Asks the manager for the same description, which shows that the registration in initTestCase()
  // took effect.
  QCOMPARE(this->IOManager->fileDescriptionsByType("SegmentationFile"),
           QStringList{ "Segmentation" });
}

void qOrvexSegmentationsReaderTest::optionsEditorWorksOnTheReadersScene()
{
  // The caller owns the editor, and the scoped pointer deletes it at the end of the test, also
  // when a check returns early.
  QScopedPointer<qOrvexIOOptions> options(this->Reader->options());
  auto* widget = dynamic_cast<qOrvexSegmentationsIOOptionsWidget*>(options.data());
  QVERIFY(widget);
  // Without a parent, the scoped pointer is the only owner.
  QVERIFY(!widget->parent());
  QCOMPARE(widget->kivoScene(), this->Logics->Scene);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsReaderTest::confidence_data()
{
  // The rows that depend on the name alone all expect 0.5 plus 0.01 for each character of the
  // matched suffix: ".stl" has 4 and gives 0.54, ".nii.gz" has 7 and gives 0.57, ".seg.nrrd" has 9
  // and gives 0.59. Plain ".nrrd" and ".nhdr" files are scored by their header instead, 0.6 with a
  // first segment field and 0.4 without.
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("content"); // "" for a file that is not written
  QTest::addColumn<double>("confidence");

  const QString withKey = nrrdHeader("Segment0_ID:=liver\n");
  const QString withoutKey = nrrdHeader();
  // Pushes the field out of the part that counts. The magic line and first comment take 23
  // characters, then "# ", 820 times "x" and a newline follow, so the field starts at offset 846,
  // past the first 800.
  const QString keyAfter800 = nrrdHeader("# " + QByteArray(820, 'x') + "\nSegment0_ID:=liver\n");
  // The field name must match in case, whereas the "BRAIN.NRRD" rows show that the suffix of the
  // file name need not.
  const QString lowerCaseKey = nrrdHeader("segment0_ID:=liver\n");

  // This row and the next differ only in the header and expect the same value: for ".seg.nrrd" the
  // name alone decides.
  QTest::newRow("seg.nrrd without segment fields is not opened")
    << "brain.seg.nrrd" << withoutKey << 0.59;
  QTest::newRow("seg.nrrd with segment fields") << "brain.seg.nrrd" << withKey << 0.59;
  QTest::newRow("seg.nhdr") << "brain.seg.nhdr" << withoutKey << 0.59;
  QTest::newRow("nrrd whose header names the first segment") << "brain.nrrd" << withKey << 0.6;
  QTest::newRow("nrrd without segment fields") << "brain.nrrd" << withoutKey << 0.4;
  QTest::newRow("segment field after 800 characters") << "brain.nrrd" << keyAfter800 << 0.4;
  QTest::newRow("lower-case segment field") << "brain.nrrd" << lowerCaseKey << 0.4;
  QTest::newRow("upper-case file name with segment field") << "BRAIN.NRRD" << withKey << 0.6;
  QTest::newRow("upper-case file name without") << "BRAIN.NRRD" << withoutKey << 0.4;
  QTest::newRow("nhdr whose header names the first segment") << "brain.nhdr" << withKey << 0.6;
  // From here on the content is a single "x", which is no valid file of these formats, so the
  // expected value can only come from the name.
  QTest::newRow("seg.vtm") << "brain.seg.vtm"
                           << "x" << 0.58;
  QTest::newRow("nii.gz") << "brain.nii.gz"
                          << "x" << 0.57;
  QTest::newRow("stl") << "brain.stl"
                       << "x" << 0.54;
  QTest::newRow("obj") << "brain.obj"
                       << "x" << 0.54;
  QTest::newRow("nii") << "brain.nii"
                       << "x" << 0.54;
  QTest::newRow("hdr") << "brain.hdr"
                       << "x" << 0.54;
  QTest::newRow("vtm") << "brain.vtm"
                       << "x" << 0.54;
  // Empty content leaves the file unwritten. A plain ".nrrd" needs its header read, and a file
  // that is not there scores 0.
  QTest::newRow("missing nrrd file") << "missing.nrrd"
                                     << "" << 0.0;
  QTest::newRow("other extension") << "brain.mha"
                                   << "x" << 0.0;
}

void qOrvexSegmentationsReaderTest::confidence()
{
  QFETCH(QString, name);
  QFETCH(QString, content);
  QFETCH(double, confidence);
  // A fresh folder for each row keeps "missing.nrrd" missing and stops rows that share a name from
  // seeing each other's file.
  QTemporaryDir folder;
  const QString file = QDir(folder.path()).filePath(name);
  if (!content.isEmpty())
  {
    writeText(file, content.toLatin1());
  }
  // QCOMPARE allows doubles a tiny relative difference, so 0.6 need not match to the last bit.
  // Zero has no such margin: a row expecting 0.0 passes only with exactly 0.
  QCOMPARE(this->Reader->canLoadFileConfidence(file), confidence);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsReaderTest::meshBecomesClosedSurfaceSegment_data()
{
  QTest::addColumn<QString>("file");
  QTest::addColumn<QVariant>("name"); // invalid: not given
  QTest::addColumn<QString>("segmentName");

  QTest::newRow("stl named after the file") << "liver.stl" << QVariant() << "liver";
  // Only the last suffix is dropped from a mesh file's name: "a.b.obj" gives "a.b", not "a".
  QTest::newRow("obj keeps the dots of its base name") << "a.b.obj" << QVariant() << "a.b";
  // The umlauts check that a name passes through the std::string and char pointer interfaces as
  // UTF-8 without damage.
  QTest::newRow("stl with a name")
    << "liver.stl" << QVariant("Leber Übergröße") << "Leber Übergröße";
  QTest::newRow("name as a list of one")
    << "a.b.obj" << QVariant(QStringList{ "Läsion" }) << "Läsion";
}

void qOrvexSegmentationsReaderTest::meshBecomesClosedSurfaceSegment()
{
  QFETCH(QString, file);
  QFETCH(QVariant, name);
  QFETCH(QString, segmentName);

  // A node of the same name exists already: the new one gets the scene's unique name.
  this->Logics->Scene->AddNewNodeByClass("vtkKivoModelNode", segmentName.toStdString());
  // The expected name is asked for before the load, because afterwards the new node would occupy
  // it.
  const QString nodeName = QString::fromStdString(
    this->Logics->Scene->GetUniqueNameByString(segmentName.toUtf8().constData()));
  // Makes sure that the clash is real; otherwise the later check of the node name would prove
  // nothing.
  QVERIFY(nodeName != segmentName);

  // What the model reader makes of the file, point data included.
  vtkNew<vtkKivoModelStorageNode> modelStorage;
  modelStorage->SetFileName(this->path(file).toUtf8().constData());
  vtkNew<vtkKivoModelNode> model;
  // Reads the same file by a separate path to get a reference point count, so the test does not
  // hard-code how finely the sphere is divided.
  QVERIFY(modelStorage->ReadData(model));
  const int points = model->GetPolyData()->GetNumberOfPoints();
  // The OBJ file must bring point arrays with it. Only then does the later check for zero arrays
  // show that the reader removed them.
  if (file.endsWith(".obj"))
  {
    QVERIFY(model->GetPolyData()->GetPointData()->GetNumberOfArrays() > 0);
  }

  qOrvexIO::IOProperties properties{ { "fileName", this->path(file) } };
  // An invalid variant means that the key is left out entirely, which is a different case from a
  // name that is present but empty.
  if (name.isValid())
  {
    properties["name"] = name;
  }
  halvaneWarningCollector warnings;
  QVERIFY(this->Reader->load(properties));
  QCOMPARE(warnings.warnings(), QStringList());
  vtkKivoSegmentationNode* node = this->loadedNode();
  QVERIFY(node);
  // The node takes the scene's unique name while the segment, checked below, keeps the requested
  // one. A clash in the scene must not alter what the segment is called.
  QCOMPARE(QString::fromUtf8(node->GetName()), nodeName);
  vtkSegmentation* segmentation = node->GetSegmentation();
  QCOMPARE(segmentation->GetSourceRepresentationName(), std::string("Closed surface"));
  QCOMPARE(segmentation->GetNumberOfSegments(), 1);
  vtkSegment* segment = segmentation->GetSegment(segmentation->GetNthSegmentID(0));
  QCOMPARE(QString::fromUtf8(segment->GetName()), segmentName);
  std::vector<std::string> representations;
  segment->GetContainedRepresentationNames(representations);
  // The surface is the only representation, so loading a mesh has not created a labelmap on the
  // side.
  QCOMPARE(representations, std::vector<std::string>{ "Closed surface" });
  auto* surface = vtkPolyData::SafeDownCast(segment->GetRepresentation("Closed surface"));
  QVERIFY(surface && surface->GetNumberOfPolys() > 0);
  // An equal count shows that no points were merged, split or dropped on the way into the segment.
  QCOMPARE(int(surface->GetNumberOfPoints()), points);
  QCOMPARE(surface->GetPointData()->GetNumberOfArrays(), 0);
  auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(node->GetDisplayNode());
  QVERIFY(display);
  QCOMPARE(display->GetPreferredDisplayRepresentationName2D(), std::string("Closed surface"));
}

void qOrvexSegmentationsReaderTest::sameNameTwiceGivesUniqueNodes()
{
  const qOrvexIO::IOProperties properties{ { "fileName", this->path("liver.stl") },
                                           { "name", "Organ" } };
  QVERIFY(this->Reader->load(properties));
  vtkKivoSegmentationNode* first = this->loadedNode();
  // The second load must replace the reader's list rather than append to it, since loadedNode()
  // returns null when it finds two IDs.
  QVERIFY(this->Reader->load(properties));
  vtkKivoSegmentationNode* second = this->loadedNode();
  QVERIFY(first && second && first != second);
  QCOMPARE(QString::fromUtf8(first->GetName()), QString("Organ"));
  QVERIFY(QString::fromUtf8(second->GetName()) != QString("Organ"));
  for (vtkKivoSegmentationNode* node : { first, second })
  {
    vtkSegmentation* segmentation = node->GetSegmentation();
    QCOMPARE(segmentation->GetNumberOfSegments(), 1);
    QCOMPARE(QString(segmentation->GetSegment(segmentation->GetNthSegmentID(0))->GetName()),
             QString("Organ"));
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsReaderTest::damagedMeshLeavesTheSceneAsItWas_data()
{
  QTest::addColumn<QString>("file");
  QTest::addColumn<QByteArray>("content");

  // A binary STL file names its triangle count after an 80-byte header.
  QByteArray truncated(80, ' ');
  truncated += QByteArray("\x64\x00\x00\x00", 4); // 100 triangles
  // A binary STL triangle takes 50 bytes, so this file ends after 3 of the promised 100: 80 + 4 +
  // 150 = 234 bytes instead of 5084.
  truncated += QByteArray(50 * 3, '\0');
  QTest::newRow("binary stl cut short") << "cut.stl" << truncated;
  // 37 bytes do not even fill the 80-byte header, so there is no triangle count to read.
  QTest::newRow("stl of random bytes") << "noise.stl" << QByteArray(37, '\x7f');
  QTest::newRow("empty stl") << "empty.stl" << QByteArray();
  QTest::newRow("obj without vertices") << "text.obj" << QByteArray("no mesh here\n");
  // Two vertices are defined but the face refers to number 900000000. Using that index unchecked
  // would reach far outside the point array.
  QTest::newRow("obj whose face names missing vertices")
    << "faces.obj" << QByteArray("v 0 0 0\nv 1 0 0\nf 1 2 900000000\n");
}

void qOrvexSegmentationsReaderTest::damagedMeshLeavesTheSceneAsItWas()
{
  QFETCH(QString, file);
  QFETCH(QByteArray, content);
  writeText(this->path(file), content);

  // Counting nodes before and after catches leftovers of any class, such as a storage or display
  // node added before the failure was noticed.
  const int nodes = this->Logics->Scene->GetNumberOfNodes();
  const bool loaded = this->Reader->load({ { "fileName", this->path(file) } });
  QVERIFY(!loaded);
  QCOMPARE(this->Reader->loadedNodes(), QStringList());
  QCOMPARE(this->Logics->Scene->GetNumberOfNodes(), nodes);
  // The reason reaches the user through the IO manager.
  vtkNew<vtkKivoMessageCollection> messages;
  // Loads the same file again, now through the manager, because the direct call above returns only
  // a bool and cannot show what the user is told.
  QVERIFY(!this->IOManager->loadNodes("SegmentationFile", { { "fileName", this->path(file) } },
                                      nullptr, messages));
  const QString text = QString::fromStdString(messages->GetAllMessagesAsString());
  QVERIFY2(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent) > 0, qPrintable(text));
  // The message has to name the file, so that a user who loads several can tell which one was
  // refused.
  QVERIFY2(text.contains(file), qPrintable(text));
  QCOMPARE(this->Logics->Scene->GetNumberOfNodes(), nodes);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsReaderTest::loadOptionsReachTheLogic_data()
{
  // "model" and "table" in the rows are placeholders. Node IDs exist only once the test has added
  // its nodes, so the test function swaps in the real ones.
  QTest::addColumn<qOrvexIO::IOProperties>("options");
  QTest::addColumn<bool>("autoOpacities");
  QTest::addColumn<QString>("nodeName");
  QTest::addColumn<bool>("colorTable");

  QTest::newRow("defaults") << qOrvexIO::IOProperties() << true << "" << false;
  QTest::newRow("no automatic opacities, a node that is no colour table")
    << qOrvexIO::IOProperties{ { "autoOpacities", false }, { "colorNodeID", "model" } } << false
    << "" << false;
  QTest::newRow("a colour table and a name")
    << qOrvexIO::IOProperties{ { "colorNodeID", "table" }, { "name", "Bauch" } } << true << "Bauch"
    << true;
  // An ID that matches no node is treated like no colour table: the load still succeeds.
  QTest::newRow("an unknown node ID")
    << qOrvexIO::IOProperties{ { "colorNodeID", "vtkKivoColorTableNodeNowhere" } } << true << ""
    << false;
}

void qOrvexSegmentationsReaderTest::loadOptionsReachTheLogic()
{
  QFETCH(qOrvexIO::IOProperties, options);
  QFETCH(bool, autoOpacities);
  QFETCH(QString, nodeName);
  QFETCH(bool, colorTable);

  const QString file = this->path("labels.nii.gz");
  // The label values 3 and 7 are the indices that receive named colours in the table below.
  writeLabelImage(itk::NiftiImageIO::New(), file, labelValues(3, 7));
  vtkKivoScene* scene = this->Logics->Scene;
  vtkNew<vtkKivoColorTableNode> table;
  table->SetTypeToUser();
  // Eight colours give the indices 0 to 7, so label 7 is the last one that the table can hold.
  table->SetNumberOfColors(8);
  table->SetColor(3, "bone", 1, 1, 0.5);
  table->SetColor(7, "muscle", 0.7, 0.1, 0.1);
  // The table needs to be in the scene before its ID is used, since the reader is given only the
  // ID and has to look the node up.
  scene->AddNode(table);
  vtkKivoNode* model = scene->AddNewNodeByClass("vtkKivoModelNode", "Mesh");
  qOrvexIO::IOProperties properties{ { "fileName", file } };
  for (auto option = options.cbegin(); option != options.cend(); ++option)
  {
    QVariant value = option.value();
    if (value == "model")
    {
      value = QString(model->GetID());
    }
    else if (value == "table")
    {
      value = QString(table->GetID());
    }
    properties[option.key()] = value;
  }

  QVERIFY(this->Reader->load(properties));
  // One load must reach the logic exactly once, and the record of that call then shows how the
  // options were translated.
  QCOMPARE(this->Logics->Logic->Calls.size(), size_t(1));
  const qOrvexSegmentationsTestingLogic::Call& call = this->Logics->Logic->Calls[0];
  QCOMPARE(QString::fromStdString(call.FileName), file);
  QCOMPARE(call.AutoOpacities, autoOpacities);
  QCOMPARE(QString::fromStdString(call.NodeName), nodeName);
  // The model node and the unknown ID both have to arrive as null, not as a node of the wrong
  // class.
  QCOMPARE(call.ColorTable, colorTable ? table.GetPointer() : nullptr);

  vtkKivoSegmentationNode* node = this->loadedNode();
  QVERIFY(node);
  // Without a name the logic receives an empty string and the node is called after the file. Both
  // parts of ".nii.gz" are dropped, giving "labels" rather than "labels.nii".
  QCOMPARE(QString::fromUtf8(node->GetName()), nodeName.isEmpty() ? "labels" : nodeName);
  QCOMPARE(node->GetSegmentation()->GetNumberOfSegments(), 2);
  if (colorTable)
  {
    // The ID still comes from the label value, while the name comes from entry 7 of the table.
    QCOMPARE(QString(node->GetSegmentation()->GetSegment("Label_7")->GetName()), QString("muscle"));
  }
}

void qOrvexSegmentationsReaderTest::damagedSegmentationFileIsRefusedWithItsReason()
{
  const QString file = this->path("damaged.seg.nrrd");
  // The image has one component per voxel and thus only layer 0, but the header places the segment
  // in layer 4. The pixel data itself is intact, so the refusal must come from checking the
  // fields.
  writeLabelImage(itk::NrrdImageIO::New(), file, labelValues(1, 2),
                  { { "Segment0_ID", "liver" }, { "Segment0_Layer", "4" } });
  const int nodes = this->Logics->Scene->GetNumberOfNodes();
  vtkNew<vtkKivoMessageCollection> messages;
  vtkNew<vtkCollection> loaded;
  QVERIFY(
    !this->IOManager->loadNodes("SegmentationFile", { { "fileName", file } }, loaded, messages));
  QCOMPARE(this->Reader->loadedNodes(), QStringList());
  QCOMPARE(loaded->GetNumberOfItems(), 0);
  QCOMPARE(this->Logics->Scene->GetNumberOfNodes(), nodes);
  const QString text = QString::fromStdString(messages->GetAllMessagesAsString());
  // The text must name both the field and the file; a general failure message would not pass.
  QVERIFY2(text.contains("Segment0_Layer") && text.contains("damaged.seg.nrrd"), qPrintable(text));
}

void qOrvexSegmentationsReaderTest::loadWithoutLogicFails()
{
  // A separate reader, not registered with the manager, leaves the shared one and its logic
  // untouched.
  qOrvexSegmentationsReader reader;
  reader.setKivoScene(this->Logics->Scene);
  QVERIFY(!reader.segmentationsLogic());
  // Plants an ID so that the empty list checked below proves that a failed load clears the earlier
  // result.
  reader.setLoadedNodes(QStringList{ "earlier" });
  const int nodes = this->Logics->Scene->GetNumberOfNodes();
  halvaneWarningCollector warnings;
  // The other tests load this mesh successfully, so the missing logic is what makes the call fail.
  QVERIFY(!reader.load({ { "fileName", this->path("liver.stl") } }));
  QCOMPARE(warnings.warnings().size(), 1);
  QVERIFY2(warnings.warnings()[0].contains("no Segmentations logic"),
           qPrintable(warnings.warnings()[0]));
  QCOMPARE(reader.loadedNodes(), QStringList());
  QCOMPARE(this->Logics->Scene->GetNumberOfNodes(), nodes);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsReaderTest::fileNameAndNameAsLists_data()
{
  QTest::addColumn<QVariant>("fileName");
  QTest::addColumn<QVariant>("name");
  QTest::addColumn<bool>("loaded");
  QTest::addColumn<QString>("warning");

  const QString liver = QDir(this->Folder.path()).filePath("liver.stl");
  QTest::newRow("file name as a list of one")
    << QVariant(QStringList{ liver }) << QVariant() << true << "";
  QTest::newRow("file name as a variant list of one")
    << QVariant(QVariantList{ liver }) << QVariant(QVariantList{ "Organ" }) << true << "";
  // The same path twice still counts as several files. The reader refuses the list instead of
  // quietly taking its first entry.
  QTest::newRow("several file names")
    << QVariant(QStringList{ liver, liver }) << QVariant() << false << "lists several files";
  QTest::newRow("several names") << QVariant(liver) << QVariant(QStringList{ "A", "B" }) << false
                                 << "lists several names";
}

void qOrvexSegmentationsReaderTest::fileNameAndNameAsLists()
{
  QFETCH(QVariant, fileName);
  QFETCH(QVariant, name);
  QFETCH(bool, loaded);
  QFETCH(QString, warning);

  qOrvexIO::IOProperties properties{ { "fileName", fileName } };
  if (name.isValid())
  {
    properties["name"] = name;
  }
  const int nodes = this->Logics->Scene->GetNumberOfNodes();
  halvaneWarningCollector warnings;
  QCOMPARE(this->Reader->load(properties), loaded);
  if (loaded)
  {
    QCOMPARE(warnings.warnings(), QStringList());
    QVERIFY(this->loadedNode());
    // toStringList() also converts the QVariantList of the second row, so both kinds of list are
    // read the same way here.
    const QString expected = name.isValid() ? name.toStringList().value(0) : "liver";
    vtkSegmentation* segmentation = this->loadedNode()->GetSegmentation();
    QCOMPARE(QString(segmentation->GetSegment(segmentation->GetNthSegmentID(0))->GetName()),
             expected);
    return;
  }
  // Exactly one warning is expected, so a refusal must neither stay silent nor be reported twice.
  QCOMPARE(warnings.warnings().size(), 1);
  QVERIFY2(warnings.warnings()[0].contains(warning), qPrintable(warnings.warnings()[0]));
  QCOMPARE(this->Reader->loadedNodes(), QStringList());
  QCOMPARE(this->Logics->Scene->GetNumberOfNodes(), nodes);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsReaderTest::roundTripThroughTheIOManager_data()
{
  QTest::addColumn<QString>("file");
  QTest::addColumn<bool>("compressed");

  QTest::newRow("seg.nrrd compressed") << "abdomen.seg.nrrd" << true;
  QTest::newRow("seg.nrrd raw") << "abdomen.seg.nrrd" << false;
  QTest::newRow("seg.nhdr") << "abdomen.seg.nhdr" << false;
}

void qOrvexSegmentationsReaderTest::roundTripThroughTheIOManager()
{
  QFETCH(QString, file);
  QFETCH(bool, compressed);

  // Two rows write the same file name, so each row gets its own folder and cannot read the other's
  // result.
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath(file);
  vtkKivoSegmentationNode* saved = qOrvexSegmentationsTestingAddSegmentation(this->Logics->Scene);
  QVERIFY(saved);
  // The layer checks below need a segmentation that does not fit into a single labelmap, so this
  // is verified before saving.
  QCOMPARE(saved->GetSegmentation()->GetNumberOfLayers(), 2);
  QVERIFY(
    this->IOManager->saveNodes("SegmentationFile", { { "nodeID", saved->GetID() },
                                                     { "fileName", path },
                                                     { "useCompression", compressed ? 1 : 0 } }));

  // The header as ITK reads it: two layers as the components of each voxel, on a fourth axis
  // of the file; the first segment's ID early enough for the confidence test.
  const QByteArray start = fileStart(path);
  QVERIFY2(start.contains("Segment0_ID:=liver"), start.constData());
  // The file itself has four axes, one of them for the layers. ITK folds that axis into the
  // components, which is why the checks below expect 3 dimensions and 2 components.
  QVERIFY2(start.contains("dimension: 4"), start.constData());
  QVERIFY2(start.contains(compressed ? "encoding: gzip" : "encoding: raw"), start.constData());
  itk::NrrdImageIO::Pointer io = itk::NrrdImageIO::New();
  io->SetFileName(path.toStdString());
  QVERIFY(io->CanReadFile(path.toStdString().c_str()));
  io->ReadImageInformation();
  QCOMPARE(io->GetNumberOfDimensions(), 3u);
  QCOMPARE(io->GetNumberOfComponents(), 2u);
  QCOMPARE(int(io->GetDimensions(0)), 10);
  QCOMPARE(io->GetComponentType(), itk::IOComponentEnum::UCHAR);
  std::vector<unsigned char> voxels(io->GetImageSizeInComponents());
  // 10 * 8 * 6 voxels with one byte for each of the two layers make 960 bytes.
  QCOMPARE(voxels.size(), size_t(10 * 8 * 6 * 2));
  io->Read(voxels.data());
  // Layer 0 holds liver (1) and kidney_left (2), layer 1 the tumour (1).
  std::map<std::pair<int, int>, int> counts;
  for (size_t v = 0; v < voxels.size(); ++v)
  {
    // The components of a voxel lie next to each other, so v % 2 is the layer and v / 2 the voxel.
    // Index 5, for example, is layer 1 of voxel 2.
    ++counts[{ int(v % 2), int(voxels[v]) }];
  }
  // The products are box sizes in voxels: 6 for liver, 24 for kidney_left and 30 for the tumour. A
  // swapped layer or label would shift these counts.
  QCOMPARE(counts[std::make_pair(0, 1)], 3 * 2 * 1);
  QCOMPARE(counts[std::make_pair(0, 2)], 3 * 4 * 2);
  QCOMPARE(counts[std::make_pair(1, 1)], 5 * 3 * 2);
  // A copy named as a plain NRRD file is claimed by the header test.
  if (path.endsWith(".seg.nrrd"))
  {
    const QString plain = QDir(folder.path()).filePath("plain.nrrd");
    QVERIFY(QFile::copy(path, plain));
    // Under its original name the file would score 0.59 from the suffix. The value 0.6 shows that
    // the header written by the saver was recognised within the first 800 characters.
    QCOMPARE(this->Reader->canLoadFileConfidence(plain), 0.6);
  }

  vtkNew<vtkCollection> loadedNodes;
  vtkNew<vtkKivoMessageCollection> messages;
  QVERIFY(this->IOManager->loadNodes("SegmentationFile", { { "fileName", path } }, loadedNodes,
                                     messages));
  QCOMPARE(loadedNodes->GetNumberOfItems(), 1);
  auto* read = vtkKivoSegmentationNode::SafeDownCast(loadedNodes->GetItemAsObject(0));
  // The saved node is still in the scene, so this makes sure that the comparison below is between
  // two different nodes.
  QVERIFY(read && read != saved);
  // The whole ".seg.nrrd" or ".seg.nhdr" is removed from the file name, not just its last part.
  QCOMPARE(QString::fromUtf8(read->GetName()), QString("abdomen"));
  vtkSegmentation* before = saved->GetSegmentation();
  vtkSegmentation* after = read->GetSegmentation();
  QCOMPARE(segmentIDs(read), segmentIDs(saved));
  QCOMPARE(after->GetNumberOfLayers(), 2);
  for (const std::string& id : before->GetSegmentIDs())
  {
    vtkSegment* original = before->GetSegment(id);
    vtkSegment* copy = after->GetSegment(id);
    QCOMPARE(QString::fromUtf8(copy->GetName()), QString::fromUtf8(original->GetName()));
    for (int c = 0; c < 3; ++c)
    {
      // Colours are stored as text in the header, so a small rounding difference is accepted.
      QVERIFY(std::abs(copy->GetColor()[c] - original->GetColor()[c]) < 1e-6);
    }
    QCOMPARE(copy->GetLabelValue(), original->GetLabelValue());
    QCOMPARE(after->GetLayerIndex(id), before->GetLayerIndex(id));
    std::map<std::string, std::string> originalTags, copyTags;
    original->GetTags(originalTags);
    copy->GetTags(copyTags);
    QVERIFY(originalTags == copyTags);
    const QStringList voxels = qOrvexSegmentationsTestingVoxels(saved, id);
    // Two empty lists would compare equal, so the original must have voxels for the next check to
    // mean anything.
    QVERIFY(!voxels.isEmpty());
    QCOMPARE(qOrvexSegmentationsTestingVoxels(read, id), voxels);
  }
  // The loop only compares the copy with the original; this checks the status of one segment
  // against a fixed value.
  QCOMPARE(vtkOrvexSegmentationsModuleLogic::GetSegmentStatus(after->GetSegment("liver")),
           int(vtkOrvexSegmentationsModuleLogic::Completed));
}

void qOrvexSegmentationsReaderTest::nrrdWrittenByITKWithSegmentFields()
{
  // Not named ".seg.nrrd": the header test picks this reader.
  const QString file = this->path("muscles.nrrd");
  // ITK writes these fields without the help of the segmentation writer, so the test does not
  // depend on that writer. Segment1 has no colour field, and it must load all the same.
  writeLabelImage(itk::NrrdImageIO::New(), file, labelValues(1, 2),
                  { { "Segment0_ID", "biceps" },
                    { "Segment0_Name", "Bizeps" },
                    { "Segment0_LabelValue", "1" },
                    { "Segment0_Layer", "0" },
                    { "Segment0_Color", "1 0 0" },
                    { "Segment1_ID", "triceps" },
                    { "Segment1_Name", "Trizeps" },
                    { "Segment1_LabelValue", "2" },
                    { "Segment1_Layer", "0" } });
  QCOMPARE(this->Reader->canLoadFileConfidence(file), 0.6);
  // The manager has to reach the same choice when it chooses the file type itself.
  QCOMPARE(this->IOManager->fileType(file), QString("SegmentationFile"));
  QVERIFY(this->Reader->load({ { "fileName", file } }));
  vtkKivoSegmentationNode* node = this->loadedNode();
  QVERIFY(node);
  QCOMPARE(segmentIDs(node), QStringList({ "biceps", "triceps" }));
  QCOMPARE(QString(node->GetSegmentation()->GetSegment("biceps")->GetName()), QString("Bizeps"));
  QCOMPARE(QString(node->GetSegmentation()->GetSegment("triceps")->GetName()), QString("Trizeps"));
  QCOMPARE(node->GetSegmentation()->GetSegment("biceps")->GetColor()[0], 1.0);
  // The counts of 6 and 4 come from labelValues(), so each label value was matched to the right
  // segment.
  QCOMPARE(qOrvexSegmentationsTestingVoxels(node, "biceps").size(), 6);
  QCOMPARE(qOrvexSegmentationsTestingVoxels(node, "triceps").size(), 4);
}

void qOrvexSegmentationsReaderTest::niftiLabelMap()
{
  const QString file = this->path("organs.nii");
  writeLabelImage(itk::NiftiImageIO::New(), file, labelValues(3, 7));
  vtkNew<vtkCollection> loadedNodes;
  QVERIFY(this->IOManager->loadNodes("SegmentationFile", { { "fileName", file } }, loadedNodes));
  auto* node = vtkKivoSegmentationNode::SafeDownCast(loadedNodes->GetItemAsObject(0));
  QVERIFY(node);
  // A NIfTI label map is written here without segment fields, so the IDs are built from the values
  // found in the voxels. Background 0 gives no segment.
  QCOMPARE(segmentIDs(node), QStringList({ "Label_3", "Label_7" }));
  QCOMPARE(node->GetSegmentation()->GetSegment("Label_3")->GetLabelValue(), 3);
  QCOMPARE(node->GetSegmentation()->GetSegment("Label_7")->GetLabelValue(), 7);
  // Voxels 0-5 are the first row and a half of the first slice: x 0..3 at y 0, x 0..1 at y 1.
  const QStringList three = qOrvexSegmentationsTestingVoxels(node, "Label_3");
  QCOMPARE(three.size(), 6);
  QCOMPARE(qOrvexSegmentationsTestingVoxels(node, "Label_7").size(), 4);
  // LPS on file, RAS in the scene.
  QVERIFY2(three.contains("-3.0 -0.0 0.0") || three.contains("-3.0 0.0 0.0"),
           qPrintable(three.join("; ")));
}

int main(int argc, char* argv[])
{
  // initTestCase() asks for the running application, so that must exist before the test object's
  // slots are called. The arguments are passed on to the helper that runs the tests, and its
  // result becomes the exit code.
  return qOrvexTestingExecOutsideGUIApplication<qOrvexSegmentationsReaderTest>(argc, argv);
}

#include "qOrvexSegmentationsReaderTest.moc"
