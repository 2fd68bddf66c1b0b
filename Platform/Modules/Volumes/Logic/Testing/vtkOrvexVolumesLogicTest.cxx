/*
 * Tests the loading of image files into volume nodes, the window/level presets and the conversions
 * between scalar volumes and label maps, on real files written beforehand. init builds a fresh
 * folder, scene and chain of logics for each test function and table row, and cleanup takes them
 * down, so a test may damage files or nodes freely. The load table names an expected geometry by a
 * Placement, which Expected turns into an IJK to RAS matrix. Error counters and event recorders
 * are attached before the step under test, because they also have to show what was not reported or
 * changed.
 */
#include "vtkOrvexVolumesLogic.h"

#include "vtkKivoApplicationLogic.h"
#include "vtkKivoColorLogic.h"
#include "vtkKivoLabelMapVolumeDisplayNode.h"
#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScalarVolumeDisplayNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoTestingNodes.h"
#include "vtkKivoVolumeArchetypeStorageNode.h"

#include "halvaneTestingVolumeFiles.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkStringArray.h>

#include <itkMINCImageIO.h>
#include <itkMetaImageIO.h>
#include <itkNiftiImageIO.h>
#include <itkNrrdImageIO.h>
#include <itkPNGImageIO.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace
{
using itk::IOComponentEnum;
using itk::IOPixelEnum;

const char* const ViridisID = "vtkKivoColorTableNodeFileViridis.txt";

/// A colour logic whose default volume colour node is not the display node's class default,
/// so that the tests see where the colour node comes from.
class TestingColorLogic : public vtkKivoColorLogic
{
public:
  static TestingColorLogic* New() { VTK_STANDARD_NEW_BODY(TestingColorLogic); }
  vtkTypeMacro(TestingColorLogic, vtkKivoColorLogic);
  const char* GetDefaultVolumeColorNodeID() override { return ViridisID; }
};

/// LPS geometry of the written 3D files: turned a quarter around S, unequal spacing.
halvaneTestingGeometry FileGeometry()
{
  halvaneTestingGeometry geometry;
  const double spacing[3] = { 0.5, 0.75, 1.5 };
  const double origin[3] = { 10.0, 20.0, 30.0 };
  // The array is read as [row][axis], so its columns are the axes: i runs along (0, 1, 0), towards
  // P, and j along (-1, 0, 0), towards R. With three different spacings, swapped axes show up in
  // the matrix.
  const double direction[3][3] = { { 0, -1, 0 }, { 1, 0, 0 }, { 0, 0, 1 } };
  std::memcpy(geometry.Spacing, spacing, sizeof(spacing));
  std::memcpy(geometry.Origin, origin, sizeof(origin));
  std::memcpy(geometry.Direction, direction, sizeof(direction));
  return geometry;
}

// The load table stores these values as int, and the test casts them back before it calls
// Expected.
enum Placement
{
  AsInFile,    // FileGeometry in RAS
  PlainImage,  // no geometry in the file: LPS axes, 1 mm, origin 0
  Centered,    // FileGeometry's axes around the origin
  LPSAxes,     // FileGeometry's spacing and origin on the L, P and S axes
  MGHPlacement // the MGH file's own
};

/// The IJK to RAS matrix a placement stands for, for an image of the size.
vtkSmartPointer<vtkMatrix4x4> Expected(Placement placement, const int size[3])
{
  // LPS and RAS differ in the sign of the first two axes, so rows 0 and 1 are negated and row 2 is
  // kept. The new matrix starts as the identity, and its bottom row is left at 0 0 0 1.
  const double lpsRas[3] = { -1, -1, 1 };
  auto matrix = vtkSmartPointer<vtkMatrix4x4>::New();
  halvaneTestingGeometry geometry =
    placement == PlainImage ? halvaneTestingGeometry() : FileGeometry();
  if (placement == MGHPlacement)
  {
    // RAS directions (-1,0,0), (0,0,-1), (0,1,0), 1 mm, centre (0, 0, 0).
    const double directions[3][3] = { { -1, 0, 0 }, { 0, 0, 1 }, { 0, -1, 0 } }; // [row][axis]
    for (int row = 0; row < 3; ++row)
    {
      double origin = 0.0;
      for (int axis = 0; axis < 3; ++axis)
      {
        matrix->SetElement(row, axis, directions[row][axis]);
        // The point at index size / 2 lands on RAS 0. For 5 x 4 x 3 the translation becomes (2.5,
        // -1.5, 2). That is half a voxel per axis away from the rule of the Centered case, which
        // uses (size - 1) / 2.
        origin -= directions[row][axis] * size[axis] / 2.0;
      }
      matrix->SetElement(row, 3, origin);
    }
    return matrix;
  }
  for (int row = 0; row < 3; ++row)
  {
    for (int axis = 0; axis < 3; ++axis)
    {
      double direction =
        placement == LPSAxes ? (row == axis ? 1.0 : 0.0) : geometry.Direction[row][axis];
      // For FileGeometry, element (0, 1) is -1 * -1 * 0.75 = 0.75 and element (1, 0) is -1 * 1 *
      // 0.5 = -0.5. The translation is (-10, -20, 30).
      matrix->SetElement(row, axis, lpsRas[row] * direction * geometry.Spacing[axis]);
    }
    matrix->SetElement(row, 3, lpsRas[row] * geometry.Origin[row]);
  }
  // This replaces the translation and reads the finished axes, so it has to come after the loop
  // above. The middle between the first and last voxel centres goes to the origin: for 5 x 4 x 3,
  // row 0 gives 0.75 * 3 / 2 = 1.125 and so a translation of -1.125; rows 1 and 2 get 1 and -1.5.
  if (placement == Centered)
  {
    for (int row = 0; row < 3; ++row)
    {
      double center = 0.0;
      for (int axis = 0; axis < 3; ++axis)
      {
        center += matrix->GetElement(row, axis) * (size[axis] - 1) / 2.0;
      }
      matrix->SetElement(row, 3, -center);
    }
  }
  return matrix;
}

// The tolerance is absolute and applies to each element, so small rounding on the way through a
// file header and the matrix products does not count as a difference.
bool Near(vtkMatrix4x4* a, vtkMatrix4x4* b)
{
  for (int i = 0; i < 4; ++i)
  {
    for (int j = 0; j < 4; ++j)
    {
      if (std::abs(a->GetElement(i, j) - b->GetElement(i, j)) > 1e-6)
      {
        return false;
      }
    }
  }
  return true;
}

QString Path(const QTemporaryDir& folder, const QString& name)
{
  return QDir(folder.path()).filePath(name);
}

/// Writes every file the cases read into the folder.
void WriteFiles(const QTemporaryDir& folder)
{
  auto path = [&folder](const char* name) { return Path(folder, name).toStdString(); };
  // Three different sizes, so that a mix-up of axes changes the dimensions.
  const std::vector<unsigned int> size = { 5, 4, 3 };
  halvaneTestingWriteImage(itk::NiftiImageIO::New(), path("head.nii.gz"), size, 1,
                           IOComponentEnum::SHORT, IOPixelEnum::SCALAR, 0.0, FileGeometry());
  // The shift of -0.25 moves the values off whole numbers, which gives the label conversion
  // something to round. The whole slice offsets of the load table cannot express it, so the row
  // for this file leaves the voxels unchecked.
  halvaneTestingWriteImage(itk::NrrdImageIO::New(), path("ct.nrrd"), size, 1,
                           IOComponentEnum::FLOAT, IOPixelEnum::SCALAR, -0.25, FileGeometry());
  halvaneTestingWriteImage(itk::MetaImageIO::New(), path("seg.mha"), size, 1,
                           IOComponentEnum::UCHAR, IOPixelEnum::SCALAR, 0.0, FileGeometry());
  halvaneTestingWriteImage(itk::MINCImageIO::New(), path("brain.mnc"), size, 1,
                           IOComponentEnum::FLOAT, IOPixelEnum::SCALAR, 0.0, FileGeometry());
  // Six values per voxel are the distinct ones of a symmetric 3 x 3 tensor; after loading, the
  // test expects all 9.
  halvaneTestingWriteImage(itk::NrrdImageIO::New(), path("dti.nrrd"), size, 6,
                           IOComponentEnum::FLOAT, IOPixelEnum::SYMMETRICSECONDRANKTENSOR, 0.0,
                           FileGeometry());
  // The count 31 stands here twice, as the components per voxel and in the call that makes the
  // additional entries; the two have to agree.
  halvaneTestingWriteImage(itk::NrrdImageIO::New(), path("dwi.nrrd"), size, 31,
                           IOComponentEnum::SHORT, IOPixelEnum::VECTOR, 0.0, FileGeometry(),
                           halvaneTestingDWIEntries(31, "0 0.6 0.8"));
  halvaneTestingMGH mgh;
  mgh.Size[0] = 5;
  mgh.Size[1] = 4;
  mgh.Size[2] = 3;
  // With the flag at 0 the header's own directions do not count and the format's default axes
  // apply, which the MGHPlacement branch of Expected spells out.
  mgh.GoodRAS = 0;
  halvaneTestingWriteMGH(path("t1.mgz"), mgh, halvaneTestingVoxel, true);
  // Numbered slices: slice k holds the voxel pattern plus 10 k.
  for (int k = 1; k <= 5; ++k)
  {
    // Padded to two digits, so k = 3 gives grey03.png. The tables refer to these names, and the
    // consecutive numbers let the five files load as one series.
    QString grey = QString("grey%1.png").arg(k, 2, 10, QChar('0'));
    QString rgb = QString("rgb%1.png").arg(k, 2, 10, QChar('0'));
    halvaneTestingWriteImage(itk::PNGImageIO::New(), Path(folder, grey).toStdString(), { 5, 4 }, 1,
                             IOComponentEnum::UCHAR, IOPixelEnum::SCALAR, 10.0 * k);
    halvaneTestingWriteImage(itk::PNGImageIO::New(), Path(folder, rgb).toStdString(), { 5, 4 }, 3,
                             IOComponentEnum::UCHAR, IOPixelEnum::RGB, 10.0 * k);
  }
}
} // namespace

// Qt Test calls the private slots. A slot with the suffix _data fills the table for the slot of
// the same name without it, and init and cleanup run around each row, not just around each
// function.
class vtkOrvexVolumesLogicTest : public QObject
{
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void addArchetypeVolume_data();
  void addArchetypeVolume();
  void secondLoadGetsAUniqueName();
  void failedLoadsLeaveTheSceneAsItWas_data();
  void failedLoadsLeaveTheSceneAsItWas();
  void presetsAreAppliedAndRecognised();
  void presetsFileAppendsPresets();
  void scalarVolumeBecomesLabelMap();
  void labelMapBecomesScalarVolume();
  void conversionsRefuseMissingInput_data();
  void conversionsRefuseMissingInput();

private:
  // Owned by the test object: init creates it and cleanup deletes it, which also removes the
  // directory from disk.
  QTemporaryDir* Folder = nullptr;
  vtkSmartPointer<vtkKivoScene> Scene;
  vtkSmartPointer<vtkKivoApplicationLogic> ApplicationLogic;
  vtkSmartPointer<TestingColorLogic> ColorLogic;
  vtkSmartPointer<vtkOrvexVolumesLogic> Logic;
};

//----------------------------------------------------------------------------
void vtkOrvexVolumesLogicTest::init()
{
  // The files are written anew for each row, since failedLoadsLeaveTheSceneAsItWas overwrites one
  // of them.
  this->Folder = new QTemporaryDir;
  WriteFiles(*this->Folder);
  this->Scene = vtkSmartPointer<vtkKivoScene>::New();
  this->ApplicationLogic = vtkSmartPointer<vtkKivoApplicationLogic>::New();
  // The chain is built from the inside out: the colour logic has its scene before the application
  // logic gets one, and the logic under test receives the application logic before its own scene.
  // By then the testing colour logic can already answer for the default colour node.
  this->ColorLogic = vtkSmartPointer<TestingColorLogic>::New();
  this->ColorLogic->SetKivoScene(this->Scene);
  this->ApplicationLogic->SetColorLogic(this->ColorLogic);
  this->ApplicationLogic->SetKivoScene(this->Scene);
  this->Logic = vtkSmartPointer<vtkOrvexVolumesLogic>::New();
  this->Logic->SetKivoApplicationLogic(this->ApplicationLogic);
  this->Logic->SetKivoScene(this->Scene);
}

// This runs after a failed check too. A failing QVERIFY or QCOMPARE returns from the test function
// at once, so releasing things at the end of a test would be skipped. The logics go before the
// scene they were given.
void vtkOrvexVolumesLogicTest::cleanup()
{
  this->Logic = nullptr;
  this->ApplicationLogic = nullptr;
  this->ColorLogic = nullptr;
  this->Scene = nullptr;
  delete this->Folder;
}

//----------------------------------------------------------------------------
void vtkOrvexVolumesLogicTest::addArchetypeVolume_data()
{
  // A row streams its values in the order of these columns. Some values have a special meaning: 0
  // components stands for a tensor image, an empty colorNodeID or an empty sliceOffsets for no
  // check, and a single offset for a volume of several slices applies to all of it.
  QTest::addColumn<QString>("fileName");
  // A set of bits, as the rows use them: 1 label map, 2 centre, 4 single file, 16 discard the
  // file's orientation. Bit 8, automatic window/level, is used in secondLoadGetsAUniqueName.
  QTest::addColumn<int>("options");
  QTest::addColumn<QStringList>("fileList");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("nodeClass");
  QTest::addColumn<QString>("displayClass");
  QTest::addColumn<QString>("colorNodeID");
  QTest::addColumn<QVector<int>>("size");
  QTest::addColumn<int>("components");
  QTest::addColumn<QList<int>>("sliceOffsets"); // added to the voxel pattern, per slice
  QTest::addColumn<int>("placement");

  const QString scalar = "vtkKivoScalarVolumeNode";
  const QString scalarDisplay = "vtkKivoScalarVolumeDisplayNode";
  const QString labels = "vtkKivoColorTableNodeLabels";
  const QVector<int> volume = { 5, 4, 3 };
  QTest::newRow("NIfTI") << "head.nii.gz" << 0 << QStringList() << "head" << scalar << scalarDisplay
                         << ViridisID << volume << 1 << QList<int>{ 0 } << int(AsInFile);
  // The tag is also a switch: addArchetypeVolume compares it with the same text and passes the
  // name "chest CT" for this row alone. The two strings have to change together, otherwise the
  // name would come from the file.
  QTest::newRow("NRRD named by the caller")
    << "ct.nrrd" << 0 << QStringList() << "chest CT" << scalar << scalarDisplay << ViridisID
    << volume << 1 << QList<int>{} << int(AsInFile);
  // The label map is expected to take the labels table, although the colour logic offers Viridis
  // as the default for volumes.
  QTest::newRow("MetaImage as label map") << "seg.mha" << 1 << QStringList() << "seg"
                                          << "vtkKivoLabelMapVolumeNode"
                                          << "vtkKivoLabelMapVolumeDisplayNode" << labels << volume
                                          << 1 << QList<int>{ 0 } << int(AsInFile);
  QTest::newRow("MINC") << "brain.mnc" << 0 << QStringList() << "brain" << scalar << scalarDisplay
                        << ViridisID << volume << 1 << QList<int>{ 0 } << int(AsInFile);
  QTest::newRow("MGZ") << "t1.mgz" << 0 << QStringList() << "t1" << scalar << scalarDisplay
                       << ViridisID << volume << 1 << QList<int>{ 0 } << int(MGHPlacement);
  QTest::newRow("tensor NRRD") << "dti.nrrd" << 0 << QStringList() << "dti"
                               << "vtkKivoDiffusionTensorVolumeNode"
                               << "vtkKivoDiffusionTensorVolumeDisplayNode"
                               << "" << volume << 0 << QList<int>{} << int(AsInFile);
  QTest::newRow("31-gradient DWI NRRD") << "dwi.nrrd" << 0 << QStringList() << "dwi"
                                        << "vtkKivoDiffusionWeightedVolumeNode"
                                        << "vtkKivoDiffusionWeightedVolumeDisplayNode"
                                        << "" << volume << 31 << QList<int>{ 0 } << int(AsInFile);
  QTest::newRow("centred (2)") << "head.nii.gz" << 2 << QStringList() << "head" << scalar
                               << scalarDisplay << ViridisID << volume << 1 << QList<int>{ 0 }
                               << int(Centered);
  // The axes are unturned, but spacing and origin stay, so the expected matrix has the diagonal
  // (-0.5, -0.75, 1.5) and the translation (-10, -20, 30).
  QTest::newRow("orientation discarded (16): the file's axes")
    << "head.nii.gz" << 16 << QStringList() << "head" << scalar << scalarDisplay << ViridisID
    << volume << 1 << QList<int>{ 0 } << int(LPSAxes);
  QTest::newRow("numbered grey PNGs: five slices")
    << "grey01.png" << 0 << QStringList() << "grey01" << scalar << scalarDisplay << ViridisID
    << QVector<int>{ 5, 4, 5 } << 1 << QList<int>{ 10, 20, 30, 40, 50 } << int(PlainImage);
  // The file belongs to a numbered series, and option 4 keeps the other members out: one slice is
  // left, with the offset 30 of file 3.
  QTest::newRow("numbered grey PNGs, single file (4): one slice")
    << "grey03.png" << 4 << QStringList() << "grey03" << scalar << scalarDisplay << ViridisID
    << QVector<int>{ 5, 4, 1 } << 1 << QList<int>{ 30 } << int(PlainImage);
  QTest::newRow("numbered RGB PNGs: vector volume")
    << "rgb01.png" << 0 << QStringList() << "rgb01"
    << "vtkKivoVectorVolumeNode"
    << "vtkKivoVectorVolumeDisplayNode"
    << "" << QVector<int>{ 5, 4, 5 } << 3 << QList<int>{ 10, 20, 30, 40, 50 } << int(PlainImage);
  // The list is out of numeric order and skips files, so the offsets 40, 20, 50 show that neither
  // sorting nor a search for the series took part.
  QTest::newRow("listed PNGs in list order")
    << "grey04.png" << 0 << QStringList{ "grey04.png", "grey02.png", "grey05.png" } << "grey04"
    << scalar << scalarDisplay << ViridisID << QVector<int>{ 5, 4, 3 } << 1
    << QList<int>{ 40, 20, 50 } << int(PlainImage);
  QTest::newRow("listed PNGs, single file (4): the file alone")
    << "grey04.png" << 4 << QStringList{ "grey04.png", "grey02.png" } << "grey04" << scalar
    << scalarDisplay << ViridisID << QVector<int>{ 5, 4, 1 } << 1 << QList<int>{ 40 }
    << int(PlainImage);
}

void vtkOrvexVolumesLogicTest::addArchetypeVolume()
{
  QFETCH(QString, fileName);
  QFETCH(int, options);
  QFETCH(QStringList, fileList);
  QFETCH(QString, name);
  QFETCH(QString, nodeClass);
  QFETCH(QString, displayClass);
  QFETCH(QString, colorNodeID);
  QFETCH(QVector<int>, size);
  QFETCH(int, components);
  QFETCH(QList<int>, sliceOffsets);
  QFETCH(int, placement);

  const QString path = Path(*this->Folder, fileName);
  // Stays null for a row without a list, so such a row loads as a caller without a list would.
  vtkSmartPointer<vtkStringArray> list;
  if (!fileList.isEmpty())
  {
    list = vtkSmartPointer<vtkStringArray>::New();
    for (const QString& listed : fileList)
    {
      list->InsertNextValue(Path(*this->Folder, listed).toUtf8().constData());
    }
  }
  const bool named = QTest::currentDataTag() == QByteArray("NRRD named by the caller");
  // Attached before the load, so that an error is noticed even when a volume comes back.
  vtkKivoErrorCounter errors(this->Logic);
  vtkKivoVolumeNode* volume = this->Logic->AddArchetypeVolume(
    path.toUtf8().constData(), named ? "chest CT" : "", options, list);
  // A null volume ends the test here; the lines below use the pointer without asking again.
  QVERIFY(volume);
  QVERIFY(errors.Messages.empty());
  QVERIFY(this->Scene->IsNodePresent(volume));
  QCOMPARE(QString(volume->GetClassName()), nodeClass);
  QCOMPARE(QString(volume->GetName()), name);

  vtkImageData* image = volume->GetImageData();
  QVERIFY(image);
  // The parentheses around the braces are needed: the macro would otherwise take the commas of the
  // list as separators of its own arguments.
  QCOMPARE(QVector<int>(
             { image->GetDimensions()[0], image->GetDimensions()[1], image->GetDimensions()[2] }),
           size);
  if (components == 0)
  {
    QCOMPARE(image->GetPointData()->GetTensors()->GetNumberOfComponents(), 9);
  }
  else
  {
    QCOMPARE(image->GetNumberOfScalarComponents(), components);
  }
  // Voxels: the pattern of each slice's file.
  if (!sliceOffsets.isEmpty())
  {
    vtkDataArray* scalars = image->GetPointData()->GetScalars();
    const int sliceVoxels = size[0] * size[1];
    // With one offset per slice, each slice comes from its own file and the voxel pattern starts
    // again in it. Otherwise the pattern runs on through the whole volume with a single offset.
    const bool perSlice = sliceOffsets.size() == size[2];
    for (vtkIdType v = 0; v < scalars->GetNumberOfTuples(); ++v)
    {
      for (int c = 0; c < components; ++c)
      {
        // For 5 x 4 slices with the offsets 40, 20, 50, tuple 47 is voxel 47 % 20 = 7 of slice 47
        // / 20 = 2, so it is compared with the pattern at 7 plus 50.
        const size_t voxel = perSlice ? v % sliceVoxels : v;
        const double offset = sliceOffsets[perSlice ? int(v / sliceVoxels) : 0];
        QCOMPARE(scalars->GetComponent(v, c), halvaneTestingVoxel(voxel, c) + offset);
      }
    }
  }
  const int dimensions[3] = { size[0], size[1], size[2] };
  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetIJKToRASMatrix(ijkToRAS);
  QVERIFY(Near(ijkToRAS, Expected(static_cast<Placement>(placement), dimensions)));

  vtkKivoDisplayNode* display = volume->GetDisplayNode();
  QVERIFY(display);
  QVERIFY(this->Scene->IsNodePresent(display));
  QCOMPARE(QString(display->GetClassName()), displayClass);
  if (!colorNodeID.isEmpty())
  {
    QCOMPARE(QString(display->GetColorNodeID()), colorNodeID);
  }
  if (nodeClass == "vtkKivoScalarVolumeNode")
  {
    QCOMPARE(vtkKivoScalarVolumeDisplayNode::SafeDownCast(display)->GetAutoWindowLevel(), 1);
  }

  auto* storage = vtkKivoVolumeArchetypeStorageNode::SafeDownCast(volume->GetStorageNode());
  QVERIFY(storage);
  QVERIFY(this->Scene->IsNodePresent(storage));
  QCOMPARE(QString::fromUtf8(storage->GetFileName()), path);
  QCOMPARE(storage->GetSingleFile(), (options & 4) ? 1 : 0);
  QCOMPARE(storage->GetCenterImage(), (options & 2) ? 1 : 0);
  // Bit 16 means discard, so it maps to the flag the other way round than bits 2 and 4 do.
  QCOMPARE(storage->GetUseOrientationFromFile(), (options & 16) ? 0 : 1);
  // With option 4 the list is not kept: the row with two listed files expects 0 names. Without it,
  // the row with three listed files expects 3.
  QCOMPARE(storage->GetNumberOfFileNames(), (options & 4) ? 0 : int(fileList.size()));
}

void vtkOrvexVolumesLogicTest::secondLoadGetsAUniqueName()
{
  const QByteArray path = Path(*this->Folder, "head.nii.gz").toUtf8();
  // Null and the empty string both ask for a name from the file: head.nii.gz gives "head", without
  // either extension. The second load finds that name in use and gets a number appended.
  vtkKivoVolumeNode* first = this->Logic->AddArchetypeVolume(path.constData(), nullptr);
  vtkKivoVolumeNode* second = this->Logic->AddArchetypeVolume(path.constData(), "");
  QVERIFY(first && second && first != second);
  QCOMPARE(QString(first->GetName()), QString("head"));
  QCOMPARE(QString(second->GetName()), QString("head_1"));
  // Automatic window/level was asked for and is on for the label map too.
  vtkKivoVolumeNode* labels = this->Logic->AddArchetypeVolume(path.constData(), "labels", 1 | 8);
  // The options 1 | 8 set both bits. The cast relies on the label map's display node being a kind
  // of scalar volume display node.
  QCOMPARE(
    vtkKivoScalarVolumeDisplayNode::SafeDownCast(labels->GetDisplayNode())->GetAutoWindowLevel(),
    1);
}

//----------------------------------------------------------------------------
void vtkOrvexVolumesLogicTest::failedLoadsLeaveTheSceneAsItWas_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<int>("options");
  // The file name that the messages have to contain. It differs from the loaded one where another
  // file is at fault: loading grey01.png collects the series and stumbles over grey03.png.
  QTest::addColumn<QString>("named");

  QTest::newRow("missing file") << "missing.nrrd" << 0 << "missing.nrrd";
  QTest::newRow("truncated NRRD") << "cut.nrrd" << 0 << "cut.nrrd";
  QTest::newRow("series member of another size") << "grey01.png" << 0 << "grey03.png";
  // The file itself is undamaged here; it is the three components per voxel that a label map
  // cannot take.
  QTest::newRow("label map from RGB data") << "rgb01.png" << 1 << "rgb01.png";
}

void vtkOrvexVolumesLogicTest::failedLoadsLeaveTheSceneAsItWas()
{
  QFETCH(QString, fileName);
  QFETCH(int, options);
  QFETCH(QString, named);
  // Damage: a NRRD cut in its voxels, a numbered slice of another size.
  QFile::copy(Path(*this->Folder, "ct.nrrd"), Path(*this->Folder, "cut.nrrd"));
  QFile cut(Path(*this->Folder, "cut.nrrd"));
  // The last 40 bytes, the room of ten floats, are cut off, while the header at the start stays
  // whole. The copy keeps ct.nrrd itself as it was.
  QVERIFY(cut.resize(cut.size() - 40));
  // A 4 x 4 slice replaces the 5 x 4 one. The damage is made for each row, but only the series row
  // reads this file.
  halvaneTestingWriteImage(itk::PNGImageIO::New(), Path(*this->Folder, "grey03.png").toStdString(),
                           { 4, 4 }, 1, IOComponentEnum::UCHAR, IOPixelEnum::SCALAR);

  // Counting and recording start after the damage is done, right before the load. The count alone
  // would miss a node that was added and taken out again; the record of NodeAddedEvent catches
  // that.
  const int nodes = this->Scene->GetNumberOfNodes();
  vtkKivoEventRecorder recorder;
  recorder.Observe(this->Scene, vtkKivoScene::NodeAddedEvent);
  vtkKivoErrorCounter errors(this->Logic);
  vtkNew<vtkKivoMessageCollection> userMessages;
  QVERIFY(!this->Logic->AddArchetypeVolume(Path(*this->Folder, fileName).toUtf8().constData(), "",
                                           options, nullptr, userMessages));
  // This has to come before the message is read: a failed comparison leaves the function, so
  // Messages[0] exists below.
  QCOMPARE(errors.Messages.size(), size_t(1));
  QVERIFY2(QString::fromStdString(errors.Messages[0]).contains(named), errors.Messages[0].c_str());
  // The user is told the reason too.
  QVERIFY(userMessages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent) >= 1);
  QVERIFY2(QString::fromStdString(userMessages->GetAllMessagesAsText()).contains(named),
           userMessages->GetAllMessagesAsText().c_str());
  QCOMPARE(this->Scene->GetNumberOfNodes(), nodes);
  QVERIFY(recorder.Records.empty());
}

//----------------------------------------------------------------------------
void vtkOrvexVolumesLogicTest::presetsAreAppliedAndRecognised()
{
  // The comparison covers the order as well; presets from a file are expected behind these five.
  QCOMPARE(this->Logic->GetVolumeDisplayPresetIDs(),
           std::vector<std::string>({ "CT_ABDOMEN", "CT_BONE", "CT_BRAIN", "CT_LUNG", "CT_AIR" }));
  vtkOrvexVolumesLogic::VolumeDisplayPreset lung = this->Logic->GetVolumeDisplayPreset("CT_LUNG");
  QCOMPARE(lung.name, std::string("CT-lung"));
  QCOMPARE(lung.window, 1400.0);
  QCOMPARE(lung.level, -500.0);
  QVERIFY(!lung.description.empty());
  QCOMPARE(this->Logic->GetVolumeDisplayPresetName("CT_BONE"), std::string("CT-bone"));
  // An unknown ID gives back a preset whose own id is empty, which is how a caller can tell.
  QVERIFY(this->Logic->GetVolumeDisplayPreset("MR_T1").id.empty());

  vtkKivoVolumeNode* volume =
    this->Logic->AddArchetypeVolume(Path(*this->Folder, "head.nii.gz").toUtf8().constData(), "");
  auto* display = vtkKivoScalarVolumeDisplayNode::SafeDownCast(volume->GetDisplayNode());
  // The load switched automatic window/level on, and while it is on, no preset counts as applied.
  QCOMPARE(this->Logic->GetAppliedVolumeDisplayPresetId(display), std::string());

  vtkKivoEventRecorder recorder;
  recorder.Observe(display, vtkCommand::ModifiedEvent);
  this->Logic->ApplyVolumeDisplayPreset(display, "CT_BONE");
  // Window, level and the automatic flag change together, but observers are to be told just once.
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 1);
  QCOMPARE(display->GetWindow(), 1000.0);
  QCOMPARE(display->GetLevel(), 400.0);
  QCOMPARE(display->GetAutoWindowLevel(), 0);
  QCOMPARE(this->Logic->GetAppliedVolumeDisplayPresetId(display), std::string("CT_BONE"));

  // Unknown preset: a warning, nothing changed.
  recorder.Records.clear();
  vtkKivoErrorCounter warnings(this->Logic, vtkCommand::WarningEvent);
  this->Logic->ApplyVolumeDisplayPreset(display, "MR_T1");
  QCOMPARE(warnings.Messages.size(), size_t(1));
  QVERIFY(QString::fromStdString(warnings.Messages[0]).contains("MR_T1"));
  QVERIFY(recorder.Records.empty());
  // A null display node is ignored silently: the count stays at the one warning from the unknown
  // preset.
  this->Logic->ApplyVolumeDisplayPreset(nullptr, "CT_BONE");
  QCOMPARE(warnings.Messages.size(), size_t(1));

  // One unit off 1000 no longer matches CT_BONE.
  display->SetWindow(999.0);
  QCOMPARE(this->Logic->GetAppliedVolumeDisplayPresetId(display), std::string());
  // A window 0.0005 off is still taken as 1400, while the difference of 1 above was not accepted,
  // so the tolerance of the recognition lies between the two.
  display->SetWindowLevel(1400.0005, -500.0);
  QCOMPARE(this->Logic->GetAppliedVolumeDisplayPresetId(display), std::string("CT_LUNG"));
  // The values of CT_LUNG are still set, so it is the automatic flag that makes the answer empty.
  display->SetAutoWindowLevel(1);
  QCOMPARE(this->Logic->GetAppliedVolumeDisplayPresetId(display), std::string());
  QCOMPARE(this->Logic->GetAppliedVolumeDisplayPresetId(nullptr), std::string());
}

void vtkOrvexVolumesLogicTest::presetsFileAppendsPresets()
{
  QTemporaryDir share;
  // The lambda must have no result, since QVERIFY contains a plain return; on failure it leaves
  // the lambda, not the test.
  auto writePresets = [&share](const QByteArray& content)
  {
    QFile file(QDir(share.path()).filePath("VolumeDisplayPresets.json"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
  };
  // Of the six entries, MR_T1 and PET are taken. The other four are refused with a warning each:
  // CT_BONE repeats a built-in ID, _AUTO is not accepted as an ID, NO_LEVEL lacks the level, and
  // the string is no object. That makes 5 + 2 = 7 IDs and 4 warnings, and the built-in CT_BONE
  // keeps its place.
  writePresets(R"({ "volumeDisplayPresets": [
      { "id": "MR_T1", "name": "MR-T1", "description": "T1 weighted.", "icon": ":/Icons/T1.png",
        "window": 600, "level": 300, "colorNodeID": "vtkKivoColorTableNodeGrey" },
      { "id": "CT_BONE", "window": 1, "level": 1 },
      { "id": "_AUTO", "window": 1, "level": 1 },
      { "id": "NO_LEVEL", "window": 10 },
      "not an object",
      { "id": "PET", "window": 8, "level": 4 } ] })");
  vtkKivoErrorCounter warnings(this->Logic, vtkCommand::WarningEvent);
  this->Logic->SetModuleShareDirectory(share.path().toStdString());
  QCOMPARE(this->Logic->GetVolumeDisplayPresetIDs(),
           std::vector<std::string>(
             { "CT_ABDOMEN", "CT_BONE", "CT_BRAIN", "CT_LUNG", "CT_AIR", "MR_T1", "PET" }));
  QCOMPARE(warnings.Messages.size(), size_t(4));
  QCOMPARE(this->Logic->GetVolumeDisplayPresetIcon("MR_T1"), std::string(":/Icons/T1.png"));
  QCOMPARE(this->Logic->GetVolumeDisplayPresetDescription("MR_T1"), std::string("T1 weighted."));
  // PET has no name in the file, so its ID serves as the name.
  QCOMPARE(this->Logic->GetVolumeDisplayPresetName("PET"), std::string("PET"));

  // The preset's colour node is set and takes part in the recognition.
  vtkNew<vtkKivoScalarVolumeDisplayNode> display;
  this->Scene->AddNode(display);
  // The display starts with another colour node than the preset's, so the grey one found below
  // must come from applying the preset.
  display->SetAndObserveColorNodeID(ViridisID);
  this->Logic->ApplyVolumeDisplayPreset(display, "MR_T1");
  QCOMPARE(QString(display->GetColorNodeID()), QString("vtkKivoColorTableNodeGrey"));
  QCOMPARE(this->Logic->GetAppliedVolumeDisplayPresetId(display), std::string("MR_T1"));
  // Window and level are still 600 and 300; the colour node alone ends the match.
  display->SetAndObserveColorNodeID(ViridisID);
  QCOMPARE(this->Logic->GetAppliedVolumeDisplayPresetId(display), std::string());

  // A malformed file is reported and only the built-in presets remain.
  writePresets("{ \"volumeDisplayPresets\": [ { \"id\": ");
  // The four earlier warnings are dropped, so the count of 1 below belongs to the malformed file
  // alone.
  warnings.Messages.clear();
  // The broken file is copied to a second directory, so the next call passes a path that differs
  // from the current one.
  QTemporaryDir other;
  QVERIFY(QFile::copy(QDir(share.path()).filePath("VolumeDisplayPresets.json"),
                      QDir(other.path()).filePath("VolumeDisplayPresets.json")));
  this->Logic->SetModuleShareDirectory(other.path().toStdString());
  // MR_T1 and PET are gone as well: presets of the earlier directory are dropped, even though the
  // new file yields none.
  QCOMPARE(this->Logic->GetVolumeDisplayPresetIDs().size(), size_t(5));
  QCOMPARE(warnings.Messages.size(), size_t(1));
  QVERIFY(QString::fromStdString(warnings.Messages[0]).contains("VolumeDisplayPresets.json"));
}

//----------------------------------------------------------------------------
void vtkOrvexVolumesLogicTest::scalarVolumeBecomesLabelMap()
{
  vtkKivoVolumeNode* ct =
    this->Logic->AddArchetypeVolume(Path(*this->Folder, "ct.nrrd").toUtf8().constData(), "");
  // Values that truncation and rounding tell apart, and NaN.
  vtkDataArray* values = ct->GetImageData()->GetPointData()->GetScalars();
  // Tuples 0, 1 and 2 are the voxels (0,0,0), (1,0,0) and (2,0,0), as i runs fastest. Truncation
  // would turn 2.6 and -2.6 into 2 and -2; the checks below expect 3 and -3, and 0 for NaN.
  values->SetTuple1(0, 2.6);
  values->SetTuple1(1, -2.6);
  values->SetTuple1(2, std::numeric_limits<double>::quiet_NaN());
  vtkNew<vtkKivoLinearTransformNode> transform;
  // A node gets its ID from the scene, so it is added before GetID is used.
  this->Scene->AddNode(transform);
  ct->SetAndObserveTransformNodeID(transform->GetID());

  vtkNew<vtkKivoLabelMapVolumeNode> labels;
  this->Scene->AddNode(labels);
  QVERIFY(this->Logic->CreateLabelVolumeFromVolume(this->Scene, labels, ct) == labels);
  vtkImageData* image = labels->GetImageData();
  // The output needs an image of its own, otherwise writing labels would overwrite the input's
  // voxels.
  QVERIFY(image && image != ct->GetImageData());
  QCOMPARE(image->GetScalarType(), VTK_SHORT);
  QCOMPARE(image->GetScalarComponentAsDouble(0, 0, 0, 0), 3.0);
  QCOMPARE(image->GetScalarComponentAsDouble(1, 0, 0, 0), -3.0);
  QCOMPARE(image->GetScalarComponentAsDouble(2, 0, 0, 0), 0.0);
  // The last voxel, tuple 4 + 3 * 5 + 2 * 20 = 59, was not edited above and shows that the
  // conversion reaches the end of the volume.
  QCOMPARE(image->GetScalarComponentAsDouble(4, 3, 2, 0),
           std::round(ct->GetImageData()->GetScalarComponentAsDouble(4, 3, 2, 0)));
  vtkNew<vtkMatrix4x4> expected;
  vtkNew<vtkMatrix4x4> actual;
  ct->GetIJKToRASMatrix(expected);
  labels->GetIJKToRASMatrix(actual);
  QVERIFY(Near(actual, expected));
  QCOMPARE(QString(labels->GetTransformNodeID()), QString(transform->GetID()));
  auto* display = vtkKivoLabelMapVolumeDisplayNode::SafeDownCast(labels->GetDisplayNode());
  QVERIFY(display && this->Scene->IsNodePresent(display));
  QCOMPARE(QString(display->GetColorNodeID()), QString("vtkKivoColorTableNodeLabels"));

  // A second conversion into the same node keeps its display node.
  QVERIFY(this->Logic->CreateLabelVolumeFromVolume(this->Scene, labels, ct));
  QCOMPARE(labels->GetNumberOfDisplayNodes(), 1);
  // Comparing the pointer besides the count rules out that the display node was replaced by a new
  // one.
  QVERIFY(labels->GetDisplayNode() == display);

  // Labels beyond short become int.
  values->SetTuple1(3, 40000.2);
  // The largest short is 32767, so 40000 does not fit. The pointer "values" still refers to the
  // input's voxels, which is how the edit reaches this third conversion, and the output's type has
  // to change from the short of the earlier runs.
  QVERIFY(this->Logic->CreateLabelVolumeFromVolume(this->Scene, labels, ct));
  QCOMPARE(labels->GetImageData()->GetScalarType(), VTK_INT);
  QCOMPARE(labels->GetImageData()->GetScalarComponentAsDouble(3, 0, 0, 0), 40000.0);
}

void vtkOrvexVolumesLogicTest::labelMapBecomesScalarVolume()
{
  vtkKivoVolumeNode* seg =
    this->Logic->AddArchetypeVolume(Path(*this->Folder, "seg.mha").toUtf8().constData(), "", 1);
  vtkNew<vtkKivoScalarVolumeNode> scalar;
  this->Scene->AddNode(scalar);
  QVERIFY(this->Logic->CreateScalarVolumeFromVolume(this->Scene, scalar, seg) == scalar);
  vtkImageData* image = scalar->GetImageData();
  QVERIFY(image && image != seg->GetImageData());
  // Unlike the conversion to labels, this one keeps the scalar type of the input.
  QCOMPARE(image->GetScalarType(), VTK_UNSIGNED_CHAR);
  QCOMPARE(image->GetScalarComponentAsDouble(3, 2, 1, 0),
           seg->GetImageData()->GetScalarComponentAsDouble(3, 2, 1, 0));
  vtkNew<vtkMatrix4x4> expected;
  vtkNew<vtkMatrix4x4> actual;
  seg->GetIJKToRASMatrix(expected);
  scalar->GetIJKToRASMatrix(actual);
  QVERIFY(Near(actual, expected));
  // The input has no transform, and the output must not gain one.
  QVERIFY(!scalar->GetTransformNodeID());
  auto* display = vtkKivoScalarVolumeDisplayNode::SafeDownCast(scalar->GetDisplayNode());
  QVERIFY(display);
  // The cast would accept a label map display node too, as secondLoadGetsAUniqueName shows, so the
  // class name is compared as well.
  QCOMPARE(QString(display->GetClassName()), QString("vtkKivoScalarVolumeDisplayNode"));
  // Viridis and not the labels table: the colour node is the default for volumes, not the one of
  // the input's display node.
  QCOMPARE(QString(display->GetColorNodeID()), QString(ViridisID));
  QCOMPARE(display->GetAutoWindowLevel(), 1);
}

void vtkOrvexVolumesLogicTest::conversionsRefuseMissingInput_data()
{
  // Picks the one argument that is spoilt in a row. The others stay usable, so a refusal can be
  // traced to it.
  QTest::addColumn<int>("missing");
  QTest::newRow("no scene") << 0;
  QTest::newRow("no output") << 1;
  QTest::newRow("no input") << 2;
  QTest::newRow("input without image data") << 3;
}

void vtkOrvexVolumesLogicTest::conversionsRefuseMissingInput()
{
  QFETCH(int, missing);
  vtkNew<vtkKivoScalarVolumeNode> empty;
  this->Scene->AddNode(empty);
  // Value 3 takes a node that is in the scene but has no image, 2 passes null, and 0 and 1 load a
  // usable input.
  vtkKivoVolumeNode* ct =
    missing == 3 ? empty.GetPointer()
                 : (missing == 2 ? nullptr
                                 : this->Logic->AddArchetypeVolume(
                                     Path(*this->Folder, "ct.nrrd").toUtf8().constData(), ""));
  vtkNew<vtkKivoLabelMapVolumeNode> labels;
  vtkNew<vtkKivoScalarVolumeNode> scalar;
  this->Scene->AddNode(labels);
  this->Scene->AddNode(scalar);
  vtkKivoScene* scene = missing == 0 ? nullptr : this->Scene.GetPointer();
  // Taken after the nodes are added and the input is loaded, so that the number covers just the
  // two conversions.
  const int nodes = this->Scene->GetNumberOfNodes();
  QVERIFY(!this->Logic->CreateLabelVolumeFromVolume(
    scene, missing == 1 ? nullptr : labels.GetPointer(), ct));
  QVERIFY(!this->Logic->CreateScalarVolumeFromVolume(
    scene, missing == 1 ? nullptr : scalar.GetPointer(), ct));
  // A refusal has to come before anything is written: neither output may be left with an image or
  // a display node.
  QVERIFY(!labels->GetImageData() && !labels->GetDisplayNode());
  QVERIFY(!scalar->GetImageData() && !scalar->GetDisplayNode());
  QCOMPARE(this->Scene->GetNumberOfNodes(), nodes);
}

// Runs the tests without creating an application object. The moc file included below supplies the
// meta-object code, which is needed here because the Q_OBJECT class is declared in a .cxx file.
QTEST_APPLESS_MAIN(vtkOrvexVolumesLogicTest)
#include "vtkOrvexVolumesLogicTest.moc"
