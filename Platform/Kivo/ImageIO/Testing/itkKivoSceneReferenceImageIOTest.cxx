/*
 * Tests an ITK image IO that reads and writes the volume nodes of a live scene under a reference
 * string in place of a file name. The reading tests also save the node as NRRD and demand the same
 * pixels, types and geometry by both routes; the writing tests put an image into a node and
 * compare it with the original. Others offer references and voxels that must be refused, and check
 * when the events of a write fire. ReadRaw and WriteRaw drive an image IO directly, which shows
 * the header without the pixel conversion of itk::ImageFileReader. The readers and writers depend
 * on the factories that initTestCase registers.
 */
#include "itkKivoSceneReferenceImageIO.h"

#include "itkKivoSceneReferenceImageIOFactory.h"

#include "halvaneVTKEventCounter.h"
#include "vtkKivoTestingVolumes.h"

#include "vtkEventBroker.h"
#include "vtkKivoDiffusionTensorVolumeNode.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScalarVolumeDisplayNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoVolumeArchetypeStorageNode.h"

#include <vtkCallbackCommand.h>
#include <vtkFloatArray.h>

#include "itkImage.h"
#include "itkImageFileReader.h"
#include "itkImageFileWriter.h"
#include "itkNrrdImageIO.h"
#include "itkNrrdImageIOFactory.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// addColumn and QFETCH carry the pixel type in a QVariant, which needs this declaration. It has to
// stay at global scope, ahead of its first use.
Q_DECLARE_METATYPE(itk::IOPixelEnum)

namespace
{
using ShortImage = itk::Image<short, 3>;

// The scene formats the text, so the tests follow its format; the refusal rows spell theirs out as
// orvex:address#nodeID.
std::string ReferenceTo(vtkKivoScene* scene, vtkKivoNode* node)
{
  return vtkKivoScene::FormatNodeReference(scene, node->GetID());
}

/// The scene's address as references write it.
QString AddressText(vtkKivoScene* scene)
{
  // A 64-bit address written as 0x and 16 digits takes 19 characters with the terminator, so 32
  // are enough.
  char address[32];
  std::snprintf(address, sizeof(address), "%p", static_cast<void*>(scene));
  return QString::fromLatin1(address);
}

/// Spacing 0.5 x 1 x 2, oblique directions, an origin away from 0.
vtkSmartPointer<vtkMatrix4x4> ScalarIJKToRAS()
{
  // vtkTransform premultiplies by default: a point is scaled first, then rotated, then moved. The
  // lengths of the matrix columns are therefore the spacings 0.5, 1 and 2.
  vtkNew<vtkTransform> transform;
  transform->Translate(-40.5, 12.25, 30.0);
  transform->RotateWXYZ(30.0, 1.0, 2.0, 3.0);
  transform->Scale(0.5, 1.0, 2.0);
  auto matrix = vtkSmartPointer<vtkMatrix4x4>::New();
  // Copied, because the transform owns its matrix and is gone when the function returns.
  matrix->DeepCopy(transform->GetMatrix());
  return matrix;
}

// The class name must be that of a volume node, since the result of the cast is used unchecked.
// Callers use the returned node without releasing it.
vtkKivoVolumeNode* AddVolume(vtkKivoScene* scene, const char* className, vtkImageData* image,
                             vtkMatrix4x4* ijkToRAS)
{
  auto* volume = vtkKivoVolumeNode::SafeDownCast(scene->AddNewNodeByClass(className));
  volume->SetIJKToRASMatrix(ijkToRAS);
  volume->SetAndObserveImageData(image);
  return volume;
}

/// Symmetric tensors in place of the scalars of a nine-component pattern image.
void MakeTensorImage(vtkImageData* image)
{
  vtkDataArray* pattern = image->GetPointData()->GetScalars();
  vtkNew<vtkFloatArray> tensors;
  tensors->SetNumberOfComponents(9);
  tensors->SetNumberOfTuples(pattern->GetNumberOfTuples());
  for (vtkIdType i = 0; i < pattern->GetNumberOfTuples(); ++i)
  {
    for (int row = 0; row < 3; ++row)
    {
      for (int column = 0; column < 3; ++column)
      {
        // Both halves read the component of the upper one: row 2, column 1 and row 1, column 2
        // both give 1 * 3 + 2 = 5, which makes the tensor symmetric.
        const int upper = std::min(row, column) * 3 + std::max(row, column);
        tensors->SetComponent(i, row * 3 + column, pattern->GetComponent(i, upper));
      }
    }
  }
  // The pattern array belongs to the image and may be freed here, so it must not be read after
  // this. Without scalars the tensors are the voxels that remain.
  image->GetPointData()->SetScalars(nullptr);
  image->GetPointData()->SetTensors(tensors);
}

/// The voxels of a volume as its class keeps them.
vtkDataArray* Voxels(vtkKivoVolumeNode* volume)
{
  vtkImageData* image = volume->GetImageData();
  if (!image)
  {
    return nullptr;
  }
  // Tensors go first: a tensor volume keeps its voxels there, the other classes in the scalars.
  vtkDataArray* tensors = image->GetPointData()->GetTensors();
  return tensors ? tensors : image->GetPointData()->GetScalars();
}

bool WriteNRRD(vtkKivoScene* scene, vtkKivoVolumeNode* volume, const QString& fileName)
{
  vtkNew<vtkKivoVolumeArchetypeStorageNode> storage;
  storage->SetFileName(fileName.toUtf8().constData());
  scene->AddNode(storage);
  return storage->WriteData(volume) != 0;
}

/// Header and voxels of an image as an image IO gives them.
struct RawImage
{
  // Some tests fill this struct by position, so adding or moving a field changes what their
  // initialiser lists mean.
  itk::IOComponentEnum ComponentType = itk::IOComponentEnum::UNKNOWNCOMPONENTTYPE;
  itk::IOPixelEnum PixelType = itk::IOPixelEnum::UNKNOWNPIXELTYPE;
  unsigned int Components = 0;
  std::vector<itk::SizeValueType> Size;
  std::vector<double> Spacing;
  std::vector<double> Origin;
  // One entry per image axis, holding that axis's direction cosines: a column of ITK's direction
  // matrix, not a row.
  std::vector<std::vector<double>> Direction;
  std::vector<char> Bytes;
};

// Callers pass New() straight in; the temporary smart pointer lives until the call's full
// expression ends, so io stays valid throughout. ReadImageInformation has to come first, as the
// sizes and types below are what it found.
RawImage ReadRaw(itk::ImageIOBase* io, const std::string& name)
{
  RawImage raw;
  io->SetFileName(name);
  io->ReadImageInformation();
  itk::ImageIORegion region(io->GetNumberOfDimensions());
  for (unsigned int axis = 0; axis < io->GetNumberOfDimensions(); ++axis)
  {
    raw.Size.push_back(io->GetDimensions(axis));
    raw.Spacing.push_back(io->GetSpacing(axis));
    raw.Origin.push_back(io->GetOrigin(axis));
    raw.Direction.push_back(io->GetDirection(axis));
    region.SetIndex(axis, 0);
    region.SetSize(axis, io->GetDimensions(axis));
  }
  raw.ComponentType = io->GetComponentType();
  raw.PixelType = io->GetPixelType();
  raw.Components = io->GetNumberOfComponents();
  // Read fills a buffer of the caller's. An image of 6 x 5 x 4 voxels with one short each needs
  // 240 bytes.
  raw.Bytes.resize(io->GetImageSizeInBytes());
  io->SetIORegion(region);
  io->Read(raw.Bytes.data());
  return raw;
}

// The buffer must hold the product of the sizes, the components and the component's bytes; nothing
// here checks it.
void WriteRaw(itk::ImageIOBase* io, const std::string& name, const RawImage& raw)
{
  const auto dimensions = static_cast<unsigned int>(raw.Size.size());
  // Goes before the loop, because it sizes the per-axis arrays that the setters index.
  io->SetNumberOfDimensions(dimensions);
  itk::ImageIORegion region(dimensions);
  for (unsigned int axis = 0; axis < dimensions; ++axis)
  {
    io->SetDimensions(axis, raw.Size[axis]);
    io->SetSpacing(axis, raw.Spacing[axis]);
    io->SetOrigin(axis, raw.Origin[axis]);
    io->SetDirection(axis, raw.Direction[axis]);
    region.SetIndex(axis, 0);
    region.SetSize(axis, raw.Size[axis]);
  }
  io->SetComponentType(raw.ComponentType);
  io->SetPixelType(raw.PixelType);
  io->SetNumberOfComponents(raw.Components);
  io->SetIORegion(region);
  io->SetFileName(name);
  io->Write(raw.Bytes.data());
}

bool SameGeometry(const RawImage& a, const RawImage& b)
{
  // Equal sizes also mean equal numbers of axes, which keeps the loop's indices valid for both
  // images.
  if (a.Size != b.Size)
  {
    return false;
  }
  for (size_t axis = 0; axis < a.Size.size(); ++axis)
  {
    // The tolerance allows for rounding, since one geometry comes from a matrix and the other from
    // a file's text.
    bool same =
      Near(a.Spacing[axis], b.Spacing[axis], 1e-9) && Near(a.Origin[axis], b.Origin[axis], 1e-9);
    for (size_t row = 0; row < a.Direction[axis].size(); ++row)
    {
      same = same && Near(a.Direction[axis][row], b.Direction[axis][row], 1e-9);
    }
    if (!same)
    {
      return false;
    }
  }
  return true;
}

/// The description of the ITK exception the work throws, empty when it throws none.
template<class Work>
std::string ExceptionOf(Work&& work)
{
  // Exceptions of other types pass through and fail the test. Callers look for a text in the
  // result, so work that throws nothing fails their check as well.
  try
  {
    work();
  }
  catch (const itk::ExceptionObject& exception)
  {
    return exception.GetDescription();
  }
  return std::string();
}

/// A small ITK image, to be written.
ShortImage::Pointer SmallImage(short value)
{
  // Index, origin, spacing and directions keep ITK's defaults (0, 0, 1 and identity); the last
  // voxel is (2, 1, 1).
  auto image = ShortImage::New();
  ShortImage::SizeType size = { { 3, 2, 2 } };
  image->SetRegions(size);
  image->Allocate();
  image->FillBuffer(value);
  return image;
}

/// Keeps the objects whose Modified the event broker is asked for, as the application's
/// request queue does until the GUI thread takes them.
struct HeldModifiedRequests
{
  // The callback carries the address of this object, so it must stay where it was built and not be
  // copied.
  HeldModifiedRequests()
  {
    this->Callback->SetClientData(this);
    // A function pointer cannot capture, so the object travels as client data. The smart pointer
    // built from the caller keeps it alive until it is delivered.
    this->Callback->SetCallback(
      [](vtkObject* caller, unsigned long, void* clientData, void*)
      { static_cast<HeldModifiedRequests*>(clientData)->Objects.emplace_back(caller); });
    vtkEventBroker::GetInstance()->SetRequestModifiedCallback(this->Callback);
  }
  // The broker is a singleton that outlives this object; left in place, the callback could be
  // called with a dangling address. Requests not delivered by now are dropped.
  ~HeldModifiedRequests() { vtkEventBroker::GetInstance()->SetRequestModifiedCallback(nullptr); }

  void Deliver()
  {
    std::vector<vtkSmartPointer<vtkObject>> objects;
    // Taken out before the loop because a Modified may bring new requests, which would grow the
    // vector being walked. Those wait for the next Deliver.
    objects.swap(this->Objects);
    for (vtkObject* object : objects)
    {
      object->Modified();
    }
  }

  vtkNew<vtkCallbackCommand> Callback;
  std::vector<vtkSmartPointer<vtkObject>> Objects;
};
} // namespace

/// ITK's reading and writing of volume nodes by in-memory scene references.
class itkKivoSceneReferenceImageIOTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test runs this slot first, and calls a _data slot to fill the table of the test with the
  // same name before it. The two names must change together.
  void initTestCase();
  void scalarVolumeReadsAsItsOwnFile();
  void imageWrittenIntoEmptyNodeReadsBackEqual();
  void volumeClassesReadAndWrite_data();
  void volumeClassesReadAndWrite();
  void refusedWithoutFollowingTheAddress_data();
  void refusedWithoutFollowingTheAddress();
  void writeHandsOverANewImageAndHoldsItsEvents();
  void voxelsThatDoNotFitTheNodeAreRefused_data();
  void voxelsThatDoNotFitTheNodeAreRefused();

private:
  // Shared by the tests and removed with its files when the test object goes.
  QTemporaryDir Folder;
};

//----------------------------------------------------------------------------
void itkKivoSceneReferenceImageIOTest::initTestCase()
{
  // A failure here stops Qt Test from running the tests, which would have no folder to write to.
  QVERIFY(this->Folder.isValid());
  itk::KivoSceneReferenceImageIOFactory::RegisterOneFactory();
  // The second call puts the tests under a repeated registration, which must not disturb them.
  itk::KivoSceneReferenceImageIOFactory::RegisterOneFactory();
  // Lets itk::ImageFileReader open the .nrrd files that the references are compared with.
  itk::NrrdImageIOFactory::RegisterOneFactory();
}

//----------------------------------------------------------------------------
void itkKivoSceneReferenceImageIOTest::scalarVolumeReadsAsItsOwnFile()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoVolumeNode* volume = AddVolume(scene, "vtkKivoScalarVolumeNode",
                                        PatternImage(VTK_SHORT, 1, 6, 5, 4), ScalarIJKToRAS());
  // Confirms that the spacings differ between axes; with equal ones, swapped axes could go
  // unnoticed below.
  QVERIFY(Near(volume->GetSpacing()[0], 0.5, 1e-12) && Near(volume->GetSpacing()[2], 2.0, 1e-12));
  const QString file = QDir(this->Folder.path()).filePath("scalar.nrrd");
  QVERIFY(WriteNRRD(scene, volume, file));

  auto byReference = itk::ImageFileReader<ShortImage>::New();
  byReference->SetFileName(ReferenceTo(scene, volume));
  byReference->Update();
  auto byFile = itk::ImageFileReader<ShortImage>::New();
  byFile->SetFileName(file.toStdString());
  byFile->Update();
  // Shows that the factory picked the reference IO for this name, so the pixels did not come by
  // another route.
  QCOMPARE(std::string(byReference->GetImageIO()->GetNameOfClass()),
           std::string("KivoSceneReferenceImageIO"));

  ShortImage* read = byReference->GetOutput();
  ShortImage* expected = byFile->GetOutput();
  QCOMPARE(read->GetLargestPossibleRegion(), expected->GetLargestPossibleRegion());
  // Two regions that are equal but wrong would pass the line above, so one size is checked against
  // the known 6.
  QCOMPARE(read->GetLargestPossibleRegion().GetSize()[0], itk::SizeValueType(6));
  // Depends on the equal regions checked above, as the second buffer is read for as many pixels as
  // the first.
  QVERIFY(
    std::equal(read->GetBufferPointer(),
               read->GetBufferPointer() + read->GetLargestPossibleRegion().GetNumberOfPixels(),
               expected->GetBufferPointer()));

  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetIJKToRASMatrix(ijkToRAS);
  // Two opposite corners of the 6 x 5 x 4 image and a voxel between them.
  for (const ShortImage::IndexType& index :
       { ShortImage::IndexType{ { 0, 0, 0 } }, ShortImage::IndexType{ { 5, 4, 3 } },
         ShortImage::IndexType{ { 2, 3, 1 } } })
  {
    ShortImage::PointType point, filePoint;
    read->TransformIndexToPhysicalPoint(index, point);
    expected->TransformIndexToPhysicalPoint(index, filePoint);
    const double ijk[4] = { double(index[0]), double(index[1]), double(index[2]), 1.0 };
    double ras[4];
    ijkToRAS->MultiplyPoint(ijk, ras);
    for (int axis = 0; axis < 3; ++axis)
    {
      QVERIFY2(Near(point[axis], filePoint[axis], 1e-9), "the file places the voxel elsewhere");
      // ITK gives points in LPS and the node in RAS, which differ in the sign of the first two
      // axes: RAS (10, 20, 30) is LPS (-10, -20, 30).
      QVERIFY2(Near(point[axis], LpsRas[axis] * ras[axis], 1e-9), "the node places it elsewhere");
    }
    QCOMPARE(double(read->GetPixel(index)),
             volume->GetImageData()->GetScalarComponentAsDouble(index[0], index[1], index[2], 0));
  }
}

//----------------------------------------------------------------------------
void itkKivoSceneReferenceImageIOTest::imageWrittenIntoEmptyNodeReadsBackEqual()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoVolumeNode* original = AddVolume(scene, "vtkKivoScalarVolumeNode",
                                          PatternImage(VTK_SHORT, 1, 6, 5, 4), ScalarIJKToRAS());
  const QString file = QDir(this->Folder.path()).filePath("written.nrrd");
  QVERIFY(WriteNRRD(scene, original, file));
  auto fromFile = itk::ImageFileReader<ShortImage>::New();
  fromFile->SetFileName(file.toStdString());
  fromFile->Update();

  auto* empty =
    vtkKivoVolumeNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoScalarVolumeNode"));
  // Without an image at the start, the voxels found later must come from the write.
  QVERIFY(!empty->GetImageData());
  auto writer = itk::ImageFileWriter<ShortImage>::New();
  writer->SetInput(fromFile->GetOutput());
  writer->SetFileName(ReferenceTo(scene, empty));
  writer->Update();

  QVERIFY(SameVoxels(Voxels(empty), Voxels(original)));
  // The node is checked directly before it is read back: a read alone would also pass if the write
  // and the read made opposite errors.
  vtkNew<vtkMatrix4x4> written, expected;
  empty->GetIJKToRASMatrix(written);
  original->GetIJKToRASMatrix(expected);
  QVERIFY(Near(written, expected, 1e-9));

  // Reading by reference must give ITK back what was written, in pixels and in geometry.
  auto readBack = itk::ImageFileReader<ShortImage>::New();
  readBack->SetFileName(ReferenceTo(scene, empty));
  readBack->Update();
  ShortImage* image = readBack->GetOutput();
  ShortImage* source = fromFile->GetOutput();
  QCOMPARE(image->GetLargestPossibleRegion(), source->GetLargestPossibleRegion());
  QVERIFY(
    std::equal(image->GetBufferPointer(),
               image->GetBufferPointer() + image->GetLargestPossibleRegion().GetNumberOfPixels(),
               source->GetBufferPointer()));
  for (int axis = 0; axis < 3; ++axis)
  {
    QVERIFY(Near(image->GetSpacing()[axis], source->GetSpacing()[axis], 1e-9));
    QVERIFY(Near(image->GetOrigin()[axis], source->GetOrigin()[axis], 1e-9));
    for (int row = 0; row < 3; ++row)
    {
      // The direction of an image axis is a column of the matrix, so the axis is the second index.
      QVERIFY(Near(image->GetDirection()[row][axis], source->GetDirection()[row][axis], 1e-9));
    }
  }
}

//----------------------------------------------------------------------------
void itkKivoSceneReferenceImageIOTest::volumeClassesReadAndWrite_data()
{
  // A row gives the node class, the VTK scalar type and component count to build, and the pixel
  // type the IO must report for them.
  QTest::addColumn<QString>("className");
  QTest::addColumn<int>("scalarType");
  QTest::addColumn<int>("components");
  QTest::addColumn<itk::IOPixelEnum>("pixelType");

  QTest::newRow("scalar") << "vtkKivoScalarVolumeNode" << VTK_FLOAT << 1
                          << itk::IOPixelEnum::SCALAR;
  QTest::newRow("label map") << "vtkKivoLabelMapVolumeNode" << VTK_SHORT << 1
                             << itk::IOPixelEnum::SCALAR;
  QTest::newRow("vector of 3 components")
    << "vtkKivoVectorVolumeNode" << VTK_FLOAT << 3 << itk::IOPixelEnum::VECTOR;
  // The class is that of the row above; three unsigned chars must be reported as RGB, three floats
  // as a vector.
  QTest::newRow("colour vector") << "vtkKivoVectorVolumeNode" << VTK_UNSIGNED_CHAR << 3
                                 << itk::IOPixelEnum::RGB;
  QTest::newRow("diffusion-weighted, 7 gradients")
    << "vtkKivoDiffusionWeightedVolumeNode" << VTK_SHORT << 7 << itk::IOPixelEnum::VECTOR;
  // Nine components is the count in VTK; the test expects six from ITK for this row.
  QTest::newRow("diffusion tensor") << "vtkKivoDiffusionTensorVolumeNode" << VTK_FLOAT << 9
                                    << itk::IOPixelEnum::SYMMETRICSECONDRANKTENSOR;
}

void itkKivoSceneReferenceImageIOTest::volumeClassesReadAndWrite()
{
  QFETCH(QString, className);
  QFETCH(int, scalarType);
  QFETCH(int, components);
  QFETCH(itk::IOPixelEnum, pixelType);

  vtkNew<vtkKivoScene> scene;
  vtkSmartPointer<vtkImageData> image = PatternImage(scalarType, components);
  // The component count alone marks the tensor row, so another row with nine components would be
  // built as tensors too.
  const bool tensors = components == 9;
  if (tensors)
  {
    MakeTensorImage(image);
  }
  const QByteArray name = className.toLatin1();
  vtkKivoVolumeNode* original = AddVolume(scene, name.constData(), image, ObliqueIJKToRAS());
  // Both vector rows use the same file name. The rows run one after the other and each reads what
  // it has just written, so the overwriting does no harm.
  const QString file = QDir(this->Folder.path()).filePath(className + ".nrrd");
  QVERIFY(WriteNRRD(scene, original, file));

  // Read: what reading the node's own file with ITK gives.
  RawImage read = ReadRaw(itk::KivoSceneReferenceImageIO::New(), ReferenceTo(scene, original));
  RawImage expected = ReadRaw(itk::NrrdImageIO::New(), file.toStdString());
  QCOMPARE(read.PixelType, pixelType);
  // A symmetric 3 x 3 tensor has six different values, and those are what ITK gets.
  QCOMPARE(read.Components, tensors ? 6u : unsigned(components));
  QCOMPARE(read.Components, expected.Components);
  QCOMPARE(read.ComponentType, expected.ComponentType);
  QVERIFY(SameGeometry(read, expected));
  // Comparing bytes means something only after the component type and count were found equal.
  QVERIFY2(read.Bytes == expected.Bytes, "the voxels differ from the file's");

  // Write: an empty node of the class takes the file's image, voxels and geometry.
  auto* target = vtkKivoVolumeNode::SafeDownCast(scene->AddNewNodeByClass(name.constData()));
  // The image written is the file's, so in the tensor row six components go in, while the
  // comparison with the original needs nine in the node.
  WriteRaw(itk::KivoSceneReferenceImageIO::New(), ReferenceTo(scene, target), expected);
  QVERIFY2(SameVoxels(Voxels(target), Voxels(original)), "the node holds other voxels");
  // Voxels falls back to the scalars, so it would not show tensors kept in the wrong array; this
  // does, in both directions.
  QCOMPARE(tensors, target->GetImageData()->GetPointData()->GetTensors() != nullptr);
  vtkNew<vtkMatrix4x4> written, geometry;
  target->GetIJKToRASMatrix(written);
  original->GetIJKToRASMatrix(geometry);
  QVERIFY(Near(written, geometry, 1e-9));
  RawImage readBack = ReadRaw(itk::KivoSceneReferenceImageIO::New(), ReferenceTo(scene, target));
  QVERIFY(SameGeometry(readBack, expected));
  QVERIFY(readBack.Bytes == expected.Bytes);
}

//----------------------------------------------------------------------------
void itkKivoSceneReferenceImageIOTest::refusedWithoutFollowingTheAddress_data()
{
  // %scene: the live scene's address; %gone: the address of a scene destroyed before;
  // %volume and %model: IDs of the live scene's nodes.
  QTest::addColumn<QString>("reference");

  // Well formed, and once right: only knowing which scenes are alive can tell that this address
  // must be refused.
  QTest::newRow("scene destroyed before") << "orvex:%gone#%volume";
  // This row and the next name addresses where no scene was made; code that followed them would be
  // likely to crash the test.
  QTest::newRow("arbitrary number") << "orvex:0x5a5a5a5a5a5a#%volume";
  QTest::newRow("small number") << "orvex:0x10#%volume";
  // The form in which glibc prints a null pointer with %p.
  QTest::newRow("null address") << "orvex:(nil)#%volume";
  // Here the scene is alive, and the refusal has to come from the node: this row has an ID without
  // a node, the next a node that is no volume.
  QTest::newRow("node ID naming no node") << "orvex:%scene#vtkKivoScalarVolumeNode99";
  QTest::newRow("model node") << "orvex:%scene#%model";
  // From here on the text itself is malformed. A parser that stopped at the first character it
  // could not use would accept some of these rows, so the whole reference has to match.
  QTest::newRow("no hash") << "orvex:%scene%volume";
  QTest::newRow("address alone") << "orvex:%scene";
  QTest::newRow("text after the address") << "orvex:%scenez#%volume";
  QTest::newRow("space after the address") << "orvex:%scene #%volume";
  QTest::newRow("text after the node ID") << "orvex:%scene#%volume x";
  QTest::newRow("empty node ID") << "orvex:%scene#";
}

void itkKivoSceneReferenceImageIOTest::refusedWithoutFollowingTheAddress()
{
  QFETCH(QString, reference);

  vtkNew<vtkKivoScene> scene;
  vtkKivoVolumeNode* volume =
    AddVolume(scene, "vtkKivoScalarVolumeNode", PatternImage(VTK_SHORT, 1), ObliqueIJKToRAS());
  vtkKivoNode* model = scene->AddNewNodeByClass("vtkKivoModelNode");
  QString gone;
  {
    // Same node IDs as the live scene: only its address tells the two apart.
    vtkNew<vtkKivoScene> destroyed;
    AddVolume(destroyed, "vtkKivoScalarVolumeNode", PatternImage(VTK_SHORT, 1), ObliqueIJKToRAS());
    // Kept as text while the scene still exists; it is destroyed at the end of this block.
    gone = AddressText(destroyed);
  }
  // Plain text replacement, so %scenez becomes the address followed by a z.
  reference.replace("%scene", AddressText(scene));
  reference.replace("%gone", gone);
  reference.replace("%volume", volume->GetID());
  reference.replace("%model", model->GetID());
  const std::string name = reference.toStdString();
  vtkImageData* image = volume->GetImageData();
  vtkNew<vtkImageData> before;
  // A copy of the voxels, since the image itself could be changed in place.
  before->DeepCopy(image);

  auto io = itk::KivoSceneReferenceImageIO::New();
  QVERIFY(!io->CanReadFile(name.c_str()));
  QVERIFY(!io->CanWriteFile(name.c_str()));
  // The IO has just declined the name and is used all the same: reading and writing must refuse by
  // themselves, not count on the caller having asked.
  io->SetFileName(name);
  const std::string information = ExceptionOf([&io] { io->ReadImageInformation(); });
  QVERIFY2(information.find(name) != std::string::npos, information.c_str());
  // One voxel with a short of two bytes, complete and valid, so that the refusal can only be due
  // to the reference.
  const RawImage one{ itk::IOComponentEnum::SHORT,
                      itk::IOPixelEnum::SCALAR,
                      1,
                      { 1, 1, 1 },
                      { 1, 1, 1 },
                      { 0, 0, 0 },
                      { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } },
                      { 0, 0 } };
  const std::string written = ExceptionOf([&] { WriteRaw(io, name, one); });
  QVERIFY2(written.find(name) != std::string::npos, written.c_str());

  // The same through ITK's own reader and writer, where an IO is chosen by asking which one takes
  // the name. The error must still name the reference.
  auto reader = itk::ImageFileReader<ShortImage>::New();
  reader->SetFileName(name);
  const std::string readError = ExceptionOf([&reader] { reader->Update(); });
  QVERIFY2(readError.find(name) != std::string::npos, readError.c_str());
  auto writer = itk::ImageFileWriter<ShortImage>::New();
  writer->SetInput(SmallImage(1));
  writer->SetFileName(name);
  const std::string writeError = ExceptionOf([&writer] { writer->Update(); });
  QVERIFY2(writeError.find(name) != std::string::npos, writeError.c_str());

  // The live volume is as it was.
  QCOMPARE(volume->GetImageData(), image);
  QVERIFY(SameVoxels(image->GetPointData()->GetScalars(), before->GetPointData()->GetScalars()));
}

//----------------------------------------------------------------------------
void itkKivoSceneReferenceImageIOTest::writeHandsOverANewImageAndHoldsItsEvents()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoVolumeNode* volume =
    AddVolume(scene, "vtkKivoScalarVolumeNode", PatternImage(VTK_SHORT, 1), ObliqueIJKToRAS());
  volume->CreateDefaultDisplayNodes();
  auto* display = vtkKivoScalarVolumeDisplayNode::SafeDownCast(volume->GetDisplayNode());
  // Automatic window/level must be on, or the display node would have no reason to follow the new
  // voxels below.
  QVERIFY(display && display->GetAutoWindowLevel());
  // The reference keeps the old image alive after the node drops it; otherwise a new image could
  // get the same address and the comparison below would prove nothing.
  vtkSmartPointer<vtkImageData> shown = volume->GetImageData();
  vtkNew<vtkImageData> before;
  before->DeepCopy(shown);

  // Attached after the set-up, so the counts start with the write.
  halvaneVTKEventCounter modified(volume, vtkCommand::ModifiedEvent);
  halvaneVTKEventCounter imageModified(volume, vtkKivoVolumeNode::ImageDataModifiedEvent);
  halvaneVTKEventCounter displayModified(display, vtkCommand::ModifiedEvent);
  auto writer = itk::ImageFileWriter<ShortImage>::New();
  writer->SetFileName(ReferenceTo(scene, volume));
  {
    // Limited to this block: its destructor takes the callback away again, which the last part of
    // the test needs.
    HeldModifiedRequests requests;
    ShortImage::Pointer bright = SmallImage(1500);
    ShortImage::PointType origin;
    origin.Fill(7.0);
    bright->SetOrigin(origin);
    writer->SetInput(bright);
    writer->Update();

    // A new image with its geometry; the image shown before is untouched.
    QVERIFY(volume->GetImageData() != shown.GetPointer());
    QCOMPARE(volume->GetImageData()->GetScalarComponentAsDouble(2, 1, 1, 0), 1500.0);
    // The origin (7, 7, 7) is in LPS, so the node has -7 on the first axis and 7 on the third.
    QVERIFY(Near(volume->GetOrigin()[0], -7.0, 1e-12) && Near(volume->GetOrigin()[2], 7.0, 1e-12));
    QVERIFY(SameVoxels(shown->GetPointData()->GetScalars(), before->GetPointData()->GetScalars()));
    // The values have to be right already at this point, even though the events are still held
    // back.
    QVERIFY2(display->GetLevel() > 1000.0, "the display node did not follow the new voxels");
    // Nothing fired yet: the events wait for the request.
    QCOMPARE(modified.Count + imageModified.Count + displayModified.Count, 0);
    // A single held object must be enough: its Modified has to release the events of the image and
    // the display node as well.
    QCOMPARE(requests.Objects.size(), size_t(1));

    requests.Deliver();
    // Exactly one each: the new image and the new geometry must not be announced separately.
    QCOMPARE(modified.Count, 1);
    QCOMPARE(imageModified.Count, 1);
    QCOMPARE(displayModified.Count, 1);
  }

  // Without a request callback the events fire at once.
  writer->SetInput(SmallImage(300));
  writer->Update();
  // One more than after Deliver, this time without any request.
  QCOMPARE(modified.Count, 2);
  QCOMPARE(imageModified.Count, 2);
  QCOMPARE(volume->GetImageData()->GetScalarComponentAsDouble(0, 0, 0, 0), 300.0);
}

//----------------------------------------------------------------------------
void itkKivoSceneReferenceImageIOTest::voxelsThatDoNotFitTheNodeAreRefused_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<unsigned int>("components");
  // A part of the error text, which tells this refusal from one for another cause.
  QTest::addColumn<QString>("reason");

  QTest::newRow("label map with three components")
    << "vtkKivoLabelMapVolumeNode" << 3u << "a label map takes one value per voxel";
  QTest::newRow("tensor volume with one component")
    << "vtkKivoDiffusionTensorVolumeNode" << 1u << "takes tensors of 6 or 9 components";
}

void itkKivoSceneReferenceImageIOTest::voxelsThatDoNotFitTheNodeAreRefused()
{
  QFETCH(QString, className);
  QFETCH(unsigned int, components);
  QFETCH(QString, reason);

  vtkNew<vtkKivoScene> scene;
  const QByteArray name = className.toLatin1();
  auto* target = vtkKivoVolumeNode::SafeDownCast(scene->AddNewNodeByClass(name.constData()));
  // Four voxels of floats: three components make 48 bytes, one makes 16. The buffer fits the
  // header, so only the node's class speaks against the image.
  RawImage raw{ itk::IOComponentEnum::FLOAT,
                itk::IOPixelEnum::VECTOR,
                components,
                { 2, 2, 1 },
                { 1, 1, 1 },
                { 0, 0, 0 },
                { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } },
                std::vector<char>(4 * sizeof(float) * components) };
  const std::string error = ExceptionOf(
    [&] { WriteRaw(itk::KivoSceneReferenceImageIO::New(), ReferenceTo(scene, target), raw); });
  QVERIFY2(QString::fromStdString(error).contains(reason), error.c_str());
  // The refusal must come before the node is touched, leaving no partly filled image behind.
  QVERIFY(!target->GetImageData());
}

// Runs with a QCoreApplication, so no display is needed. The .moc include below is required
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(itkKivoSceneReferenceImageIOTest)
#include "itkKivoSceneReferenceImageIOTest.moc"
