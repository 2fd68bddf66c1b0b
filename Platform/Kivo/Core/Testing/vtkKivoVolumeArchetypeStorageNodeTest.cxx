/*
 * Runs data-driven Qt tests of how the archetype storage node reads volume files. The usual path
 * is that a file goes into a temporary folder, written by an ITK writer, an MGH writer or as raw
 * bytes, a storage node set up by StorageFor reads it or its header, and the result is compared
 * with a voxel pattern computed from voxel and component index. Refused files must return 0 with
 * one error message and must not replace the image the volume already has. The tests share no
 * state, and the one on label values works on arrays without a file.
 */
#include "vtkKivoVolumeArchetypeStorageNode.h"

#include "vtkKivoMessageCollection.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoTestingNodes.h"
#include "vtkKivoVolumeNode.h"

#include "halvaneTestingVolumeFiles.h"

#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkIntArray.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkUnsignedCharArray.h>

#include <itkBMPImageIO.h>
#include <itkImage.h>
#include <itkBioRadImageIO.h>
#include <itkJPEGImageIO.h>
#include <itkMINCImageIO.h>
#include <itkNrrdImageIO.h>
#include <itkPNGImageIO.h>
#include <itkTIFFImageIO.h>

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

// The returned string does not keep the folder alive. QTemporaryDir deletes its directory when it
// is destroyed, so the folder object has to outlive the reads and writes that use the path.
std::string Path(const QTemporaryDir& folder, const QString& name)
{
  return QDir(folder.path()).filePath(name).toStdString();
}

/// A storage node of the scene for the file, set up by the caller.
vtkSmartPointer<vtkKivoVolumeArchetypeStorageNode> StorageFor(vtkKivoScene* scene,
                                                              const std::string& fileName)
{
  // The node gets its scene through SetScene and is not added with AddNode, so the caller has to
  // hold the returned smart pointer for as long as it uses the node.
  auto storage = vtkSmartPointer<vtkKivoVolumeArchetypeStorageNode>::New();
  storage->SetScene(scene);
  storage->SetFileName(fileName.c_str());
  return storage;
}

/// Whether voxel v, component c of the image holds halvaneTestingVoxel(v, c) + offset(v).
bool HoldsTestingVoxels(vtkImageData* image, const std::function<double(size_t)>& offset)
{
  // The comparison has no tolerance, so callers may use it only where the file format and the
  // voxel type keep pattern plus offset exactly. An image without tuples gives true, so a check of
  // the size belongs beside it, as in formatsAreRead.
  vtkDataArray* scalars = image->GetPointData()->GetScalars();
  for (vtkIdType v = 0; v < scalars->GetNumberOfTuples(); ++v)
  {
    for (int c = 0; c < scalars->GetNumberOfComponents(); ++c)
    {
      if (scalars->GetComponent(v, c) != halvaneTestingVoxel(v, c) + offset(v))
      {
        return false;
      }
    }
  }
  return true;
}

/// Writes the files of the format cases.
enum Format
{
  // The values travel through int test columns and are cast back to Format before WriteFormat.
  // Rows that hold -1 instead stand for a file that is not written.
  GreyPNG,
  RGBPNG,
  RGBAPNG,
  TIFF16,
  MultiPageTIFF,
  GreyJPEG,
  RGBBMP,
  MINC,
  BioRad,
  MGH,
  ScalarNRRD,
  VectorNRRD,
  TensorNRRD,
  DWINRRD,
  FramesMGH,
  Text
};

// The format picks the ITK writer object directly, so the extension in the path does not decide
// what the file contains. That lets a test put content under a name of its choice, such as text
// under an .nrrd name. The MGH cases differ, as they take the compression from the name.
void WriteFormat(Format format, const std::string& path)
{
  // The axes have different lengths, so a reader that swapped two of them would fail the size
  // comparison.
  const std::vector<unsigned int> plane = { 5, 4 };
  const std::vector<unsigned int> volume = { 5, 4, 3 };
  switch (format)
  {
    case GreyPNG:
      halvaneTestingWriteImage(itk::PNGImageIO::New(), path, plane, 1, IOComponentEnum::UCHAR,
                               IOPixelEnum::SCALAR);
      break;
    case RGBPNG:
      halvaneTestingWriteImage(itk::PNGImageIO::New(), path, plane, 3, IOComponentEnum::UCHAR,
                               IOPixelEnum::RGB);
      break;
    case RGBAPNG:
      halvaneTestingWriteImage(itk::PNGImageIO::New(), path, plane, 4, IOComponentEnum::UCHAR,
                               IOPixelEnum::RGBA);
      break;
    case TIFF16:
      // The 1000 added to the pattern must agree with the offset column of the 16-bit TIFF row in
      // formatsAreRead_data, since the voxel check adds that column to the expected value.
      halvaneTestingWriteImage(itk::TIFFImageIO::New(), path, plane, 1, IOComponentEnum::USHORT,
                               IOPixelEnum::SCALAR, 1000.0);
      break;
    case MultiPageTIFF:
      halvaneTestingWriteImage(itk::TIFFImageIO::New(), path, volume, 1, IOComponentEnum::UCHAR,
                               IOPixelEnum::SCALAR);
      break;
    case GreyJPEG:
      // JPEG codes pixels in blocks of 8 x 8, so this image is one block. Its voxel values change
      // in the coding, and the matching row therefore turns the exact comparison off.
      halvaneTestingWriteImage(itk::JPEGImageIO::New(), path, { 8, 8 }, 1, IOComponentEnum::UCHAR,
                               IOPixelEnum::SCALAR);
      break;
    case RGBBMP:
      halvaneTestingWriteImage(itk::BMPImageIO::New(), path, plane, 3, IOComponentEnum::UCHAR,
                               IOPixelEnum::RGB);
      break;
    case MINC:
      halvaneTestingWriteImage(itk::MINCImageIO::New(), path, volume, 1, IOComponentEnum::FLOAT,
                               IOPixelEnum::SCALAR);
      break;
    case BioRad:
      halvaneTestingWriteImage(itk::BioRadImageIO::New(), path, volume, 1, IOComponentEnum::UCHAR,
                               IOPixelEnum::SCALAR);
      break;
    case MGH:
    case FramesMGH:
    {
      // A single writer serves both MGH formats, which differ in the number of frames: 3 for
      // FramesMGH and 1 for MGH.
      halvaneTestingMGH mgh;
      mgh.Size[0] = 5;
      mgh.Size[1] = 4;
      mgh.Size[2] = 3;
      mgh.Frames = format == FramesMGH ? 3 : 1;
      // The name decides the compression: t1.mgz and t1.mgh.gz are written with the flag set,
      // t1.mgh without it. The three MGH rows of formatsAreRead_data thus hold the same voxels in
      // different packing.
      halvaneTestingWriteMGH(path, mgh, halvaneTestingVoxel,
                             path.find(".mgz") != std::string::npos ||
                               path.find(".gz") != std::string::npos);
      break;
    }
    case ScalarNRRD:
      halvaneTestingWriteImage(itk::NrrdImageIO::New(), path, volume, 1, IOComponentEnum::SHORT,
                               IOPixelEnum::SCALAR);
      break;
    case VectorNRRD:
      halvaneTestingWriteImage(itk::NrrdImageIO::New(), path, volume, 3, IOComponentEnum::FLOAT,
                               IOPixelEnum::VECTOR);
      break;
    case TensorNRRD:
      halvaneTestingWriteImage(itk::NrrdImageIO::New(), path, volume, 6, IOComponentEnum::FLOAT,
                               IOPixelEnum::SYMMETRICSECONDRANKTENSOR);
      break;
    case DWINRRD:
      // The 31 given to the entries has to match the 31 components per voxel. These extra header
      // entries are what sets this file apart from VectorNRRD, which has the same pixel type, when
      // the node class is chosen from the header.
      halvaneTestingWriteImage(itk::NrrdImageIO::New(), path, volume, 31, IOComponentEnum::SHORT,
                               IOPixelEnum::VECTOR, 0.0, {}, halvaneTestingDWIEntries(31, "1 0 0"));
      break;
    case Text:
    {
      // Stands for a file that exists and can be opened but holds no image, in contrast to the
      // rows with a missing file.
      QFile file(QString::fromStdString(path));
      file.open(QIODevice::WriteOnly);
      file.write("no image here\n");
      break;
    }
  }
}
} // namespace

// Qt Test finds the rows of a test by its name with _data appended, so renaming one slot of a pair
// means renaming the other. The column names and types declared in the _data slot have to match
// the QFETCH lines of the test.
class vtkKivoVolumeArchetypeStorageNodeTest : public QObject
{
  Q_OBJECT

private slots:
  void formatsAreRead_data();
  void formatsAreRead();
  void mghGeometryFramesAndTypes_data();
  void mghGeometryFramesAndTypes();
  void damagedMGHFilesAreRefused_data();
  void damagedMGHFilesAreRefused();
  void filesThatWouldEndTheProgramInITKAreRefused_data();
  void filesThatWouldEndTheProgramInITKAreRefused();
  void nodeClassComesFromTheHeader_data();
  void nodeClassComesFromTheHeader();
  void sliceCountComesFromTheHeader_data();
  void sliceCountComesFromTheHeader();
  void numberedSeriesAreStacked_data();
  void numberedSeriesAreStacked();
  void labelArraysHoldRoundedValues_data();
  void labelArraysHoldRoundedValues();
};

//----------------------------------------------------------------------------
void vtkKivoVolumeArchetypeStorageNodeTest::formatsAreRead_data()
{
  QTest::addColumn<int>("format");
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QVector<int>>("size");
  QTest::addColumn<int>("components");
  // The offset repeats what WriteFormat added to the pattern for that format. With exact false the
  // voxel comparison is skipped, and size, components and the supported extension are still
  // checked.
  QTest::addColumn<double>("offset");
  QTest::addColumn<bool>("exact");

  // The enumerator is cast because the column was declared as int, and Qt Test requires a streamed
  // value to have the type of its column. An image file of two dimensions is expected as a volume
  // with one slice, hence 5, 4, 1.
  QTest::newRow("grey PNG") << int(GreyPNG) << "grey.png" << QVector<int>{ 5, 4, 1 } << 1 << 0.0
                            << true;
  QTest::newRow("RGB PNG as three components")
    << int(RGBPNG) << "colour.png" << QVector<int>{ 5, 4, 1 } << 3 << 0.0 << true;
  QTest::newRow("16-bit TIFF") << int(TIFF16) << "deep.tif" << QVector<int>{ 5, 4, 1 } << 1
                               << 1000.0 << true;
  QTest::newRow("multi-page TIFF")
    << int(MultiPageTIFF) << "pages.tiff" << QVector<int>{ 5, 4, 3 } << 1 << 0.0 << true;
  QTest::newRow("JPEG (lossy)") << int(GreyJPEG) << "photo.jpg" << QVector<int>{ 8, 8, 1 } << 1
                                << 0.0 << false;
  QTest::newRow("RGB BMP") << int(RGBBMP) << "paint.bmp" << QVector<int>{ 5, 4, 1 } << 3 << 0.0
                           << true;
  QTest::newRow("MINC") << int(MINC) << "brain.mnc" << QVector<int>{ 5, 4, 3 } << 1 << 0.0 << true;
  QTest::newRow("Bio-Rad") << int(BioRad) << "cells.pic" << QVector<int>{ 5, 4, 3 } << 1 << 0.0
                           << true;
  QTest::newRow("MGH") << int(MGH) << "t1.mgh" << QVector<int>{ 5, 4, 3 } << 1 << 0.0 << true;
  QTest::newRow("MGZ") << int(MGH) << "t1.mgz" << QVector<int>{ 5, 4, 3 } << 1 << 0.0 << true;
  QTest::newRow("MGH.GZ") << int(MGH) << "t1.mgh.gz" << QVector<int>{ 5, 4, 3 } << 1 << 0.0 << true;
}

void vtkKivoVolumeArchetypeStorageNodeTest::formatsAreRead()
{
  QFETCH(int, format);
  QFETCH(QString, fileName);
  QFETCH(QVector<int>, size);
  QFETCH(int, components);
  QFETCH(double, offset);
  QFETCH(bool, exact);
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  std::string path = Path(folder, fileName);
  WriteFormat(static_cast<Format>(format), path);

  auto storage = StorageFor(scene, path);
  vtkNew<vtkKivoScalarVolumeNode> volume;
  // ReadData reports 1 for success and 0 for failure. QCOMPARE leaves the test on a mismatch, so
  // the image below is used only after a successful read.
  QCOMPARE(storage->ReadData(volume), 1);
  vtkImageData* image = volume->GetImageData();
  QCOMPARE(QVector<int>(
             { image->GetDimensions()[0], image->GetDimensions()[1], image->GetDimensions()[2] }),
           size);
  QCOMPARE(image->GetNumberOfScalarComponents(), components);
  if (exact)
  {
    QVERIFY(HoldsTestingVoxels(image, [offset](size_t) { return offset; }));
  }
  // The format is offered for reading.
  QVERIFY(!storage->GetSupportedFileExtension(path.c_str(), true, false).empty());
}

//----------------------------------------------------------------------------
void vtkKivoVolumeArchetypeStorageNodeTest::mghGeometryFramesAndTypes_data()
{
  // The type column is the code put in the MGH header, and vtkType is the scalar type the read
  // image must have: 0 gives unsigned char, 1 int, 3 float and 4 short. Code 2 is used as an
  // unsupported one in the damaged files.
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("vtkType");
  QTest::addColumn<double>("offset");
  QTest::addColumn<bool>("goodRAS");

  // A quarter is exact in binary, so this offset itself adds no rounding error in float voxels,
  // and the comparison without a tolerance can hold.
  QTest::newRow("float frames") << 3 << VTK_FLOAT << -0.25 << true;
  QTest::newRow("negative shorts") << 4 << VTK_SHORT << -1234.0 << true;
  // An offset of 70000 lies above 65535, so voxels narrowed to 16 bits on the way could not match.
  QTest::newRow("ints beyond 16 bits") << 1 << VTK_INT << 70000.0 << true;
  QTest::newRow("unsigned chars") << 0 << VTK_UNSIGNED_CHAR << 100.0 << true;
  QTest::newRow("no valid geometry: coronal, 1 mm, centred") << 3 << VTK_FLOAT << 0.0 << false;
}

void vtkKivoVolumeArchetypeStorageNodeTest::mghGeometryFramesAndTypes()
{
  QFETCH(int, type);
  QFETCH(int, vtkType);
  QFETCH(double, offset);
  QFETCH(bool, goodRAS);
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  std::string path = Path(folder, "frames.mgz");

  halvaneTestingMGH mgh;
  mgh.Size[0] = 4;
  mgh.Size[1] = 3;
  mgh.Size[2] = 2;
  mgh.Frames = 3;
  mgh.Type = type;
  // Spacing and centre are filled in below even when this flag is 0. The last row therefore
  // expects the reader to disregard them and to use unit spacing and a centre at the origin.
  mgh.GoodRAS = goodRAS ? 1 : 0;
  const float spacing[3] = { 0.5f, 1.0f, 2.0f };
  // Left, inferior and anterior axes, as FreeSurfer's conformed volumes.
  const float directions[3][3] = { { -1, 0, 0 }, { 0, 0, -1 }, { 0, 1, 0 } };
  const float center[3] = { 10.0f, -20.0f, 30.0f };
  // The byte counts come from the local arrays, so the header members have to stay float arrays of
  // the same shape.
  std::memcpy(mgh.Spacing, spacing, sizeof(spacing));
  std::memcpy(mgh.Directions, directions, sizeof(directions));
  std::memcpy(mgh.Center, center, sizeof(center));
  // The frame number takes the place of the component index in the pattern. The three frames must
  // come back as the three components of each voxel, which is what HoldsTestingVoxels looks at.
  auto value = [offset](size_t v, int f) { return halvaneTestingVoxel(v, f) + offset; };
  halvaneTestingWriteMGH(path, mgh, value, true);

  auto storage = StorageFor(scene, path);
  vtkNew<vtkKivoScalarVolumeNode> volume;
  QCOMPARE(storage->ReadData(volume), 1);
  vtkImageData* image = volume->GetImageData();
  QCOMPARE(image->GetScalarType(), vtkType);
  QCOMPARE(image->GetNumberOfScalarComponents(), 3);
  QVERIFY(HoldsTestingVoxels(image, [offset](size_t) { return offset; }));

  // Column j of IJK to RAS is axis j's direction times its spacing; the centre of the volume
  // (at half the size along each axis) is the header's centre.
  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetIJKToRASMatrix(ijkToRAS);
  // Without a good RAS header the volume has unit spacing and its centre at the origin.
  const float one[3] = { 1.0f, 1.0f, 1.0f };
  const float zero[3] = { 0.0f, 0.0f, 0.0f };
  // The directions are not switched along with spacing and centre: the axes written for the good
  // header are also the ones expected when the header has no valid geometry.
  const float* s = goodRAS ? spacing : one;
  const float* c = goodRAS ? center : zero;
  for (int row = 0; row < 3; ++row)
  {
    // Half the extent along each axis is taken from the centre. For the good header the origin
    // becomes R = 10 + 1 * 0.5 * 4 / 2 = 11, A = -20 - 2 * 2 / 2 = -22 and S = 30 + 1 * 3 / 2 =
    // 31.5. Without valid geometry it is (2, -1, 1.5).
    double origin = c[row];
    for (int axis = 0; axis < 3; ++axis)
    {
      // The indices are swapped against the matrix because directions holds one axis per row,
      // while the matrix holds one axis per column.
      QCOMPARE(ijkToRAS->GetElement(row, axis), double(directions[axis][row] * s[axis]));
      origin -= directions[axis][row] * s[axis] * mgh.Size[axis] / 2.0;
    }
    QVERIFY(std::abs(ijkToRAS->GetElement(row, 3) - origin) < 1e-5);
  }
}

//----------------------------------------------------------------------------
void vtkKivoVolumeArchetypeStorageNodeTest::damagedMGHFilesAreRefused_data()
{
  QTest::addColumn<QString>("fileName");
  // The number selects a case of the switch in the test; 6 falls to its default branch.
  QTest::addColumn<int>("damage");
  QTest::newRow("header cut short") << "short.mgh" << 0;
  QTest::newRow("compressed voxels cut short") << "cut.mgz" << 1;
  QTest::newRow("plain voxels cut short") << "cut.mgh" << 2;
  QTest::newRow("unknown version") << "version.mgh" << 3;
  QTest::newRow("unsupported voxel type") << "type.mgh" << 4;
  QTest::newRow("empty axis") << "empty.mgz" << 5;
  QTest::newRow("sizes far beyond memory") << "huge.mgz" << 6;
}

void vtkKivoVolumeArchetypeStorageNodeTest::damagedMGHFilesAreRefused()
{
  QFETCH(QString, fileName);
  QFETCH(int, damage);
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  std::string path = Path(folder, fileName);
  halvaneTestingMGH mgh;
  // The 284 bytes of the MGH header plus 4 x 3 x 2 voxels of 4 bytes give 284 + 96 = 380. This
  // relies on the header struct describing a volume of that size and voxel type when left as
  // constructed.
  const size_t wholeFile = 284 + 4 * 3 * 2 * 4;
  // Passed to the writer as its last argument, the number of bytes to keep. It stays 0 in the
  // cases where the damage is a changed header field.
  size_t keep = 0;
  switch (damage)
  {
    case 0:
      // 60 bytes end inside the 284-byte header, so the read has to fail before it reaches a
      // voxel.
      keep = 60;
      break;
    case 1:
    case 2:
      // One byte less than the whole file, 379 of 380, leaves the header intact and the last voxel
      // incomplete. This is the smallest cut a check of the data length has to notice.
      keep = wholeFile - 1;
      break;
    case 3:
      mgh.Version = 2;
      break;
    case 4:
      mgh.Type = 2;
      break;
    case 5:
      mgh.Size[1] = 0;
      break;
    default:
      // Four factors of 2^30 multiply to 2^120, which wraps to 0 in 64-bit arithmetic, so a size
      // check that just multiplied them would see an empty volume. Keeping 400 bytes leaves the
      // header complete, with some data behind it, so the sizes themselves are the reason to
      // refuse.
      mgh.Size[0] = mgh.Size[1] = mgh.Size[2] = 1 << 30;
      mgh.Frames = 1 << 30;
      keep = 400;
      break;
  }
  halvaneTestingWriteMGH(
    path, mgh, [](size_t v, int) { return static_cast<double>(v % 50); }, damage != 2 && damage < 3,
    keep);

  auto storage = StorageFor(scene, path);
  // The counter is attached before the read, so that it catches the messages ReadData raises on
  // this storage node.
  vtkKivoErrorCounter errors(storage);
  auto image = vtkSmartPointer<vtkImageData>::New();
  vtkNew<vtkKivoScalarVolumeNode> volume;
  // The volume starts with an image so that the last check can compare pointers: a refused file
  // must leave this same object in the volume, neither replaced nor removed.
  volume->SetAndObserveImageData(image);
  QCOMPARE(storage->ReadData(volume), 0);
  QCOMPARE(errors.Messages.size(), size_t(1));
  QVERIFY2(QString::fromStdString(errors.Messages[0]).contains(fileName),
           errors.Messages[0].c_str());
  QVERIFY(volume->GetImageData() == image);
}

//----------------------------------------------------------------------------
void vtkKivoVolumeArchetypeStorageNodeTest::filesThatWouldEndTheProgramInITKAreRefused_data()
{
  // A PNG file that breaks off in its header chunk: ITK's reader lets libpng abort on it.
  const QByteArray brokenPNG = QByteArray::fromBase64(
    "iVBORw0KGgpOUlJEMDAwbUMjbzQgGnBsZWB0ZSAgQ29ERDAwMDQKIyBDb21wbGVlIEVSZmlsUg==");
  // A NIfTI-1 file whose orientation is not finite: ITK's reader aborts in its SVD.
  const QByteArray infiniteNIfTI = QByteArray::fromBase64(
    "XAEAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAByAAMAAwADAAIAAQABAAEAAQAAAAAAAAAAAAAA"
    "AAAAAAQAEAAAAAAAgD8AAIA/AAAAAAAAAAACAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABAAEAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAACAPwABAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAO////8AAAAAAIA/AAAAAAAA"
    "AAAAAAAAAAAAAAAAAABuKzEAAAAAAAAAAAAAAAAAAAAAAAAAAAAAMDA0CgAAAAAAAAAAAAAAAAAAAA==");
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<int>("keep"); // bytes of an intact 16 x 16 PNG file kept; -1: content
  QTest::addColumn<QString>("reason");
  QTest::newRow("PNG broken in its header")
    << "broken.png" << brokenPNG << -1 << "PNG file is damaged";
  // The same bytes under an .nrrd name must be refused for the same reason, so the content of the
  // file has to be looked at and not just its extension.
  QTest::newRow("PNG named .nrrd") << "broken.nrrd" << brokenPNG << -1 << "PNG file is damaged";
  // The content stays empty because the test makes the file itself. The signature and header chunk
  // of a PNG file take its first 33 bytes, so a cut at 80 leaves them whole and the loss comes
  // later.
  QTest::newRow("PNG image data cut short")
    << "cut.png" << QByteArray() << 80 << "PNG file is damaged";
  QTest::newRow("NIfTI orientation not finite")
    << "infinite.nii" << infiniteNIfTI << -1 << "not finite";
}

void vtkKivoVolumeArchetypeStorageNodeTest::filesThatWouldEndTheProgramInITKAreRefused()
{
  QFETCH(QString, fileName);
  QFETCH(QByteArray, content);
  QFETCH(int, keep);
  QFETCH(QString, reason);
  QTemporaryDir folder;
  const std::string path = Path(folder, fileName);
  if (keep >= 0)
  {
    using Image = itk::Image<unsigned char, 2>;
    auto image = Image::New();
    Image::SizeType size = { { 16, 16 } };
    image->SetRegions(size);
    image->Allocate();
    for (size_t n = 0; n < 256; ++n)
    {
      // The product is cut to 8 bits, for example 7 * 37 = 259 becomes 3. As 37 is odd, the 256
      // pixels take 256 different values and the image is not uniform.
      image->GetBufferPointer()[n] = static_cast<unsigned char>(n * 37);
    }
    auto io = itk::PNGImageIO::New();
    io->SetFileName(path);
    io->SetNumberOfDimensions(2);
    io->SetDimensions(0, 16);
    io->SetDimensions(1, 16);
    io->SetComponentType(itk::IOComponentEnum::UCHAR);
    io->SetPixelType(itk::IOPixelEnum::SCALAR);
    io->SetNumberOfComponents(1);
    io->Write(image->GetBufferPointer());
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // An intact file is written first and read back, and its first bytes replace the fetched
    // content. From here both kinds of row go the same way.
    content = file.readAll().left(keep);
  }
  {
    // The inner block ends the life of the QFile, which closes it and flushes the bytes to disk
    // before the storage node opens the same path.
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
  }
  vtkNew<vtkKivoScene> scene;
  auto storage = StorageFor(scene, path);
  vtkKivoErrorCounter errors(storage);
  auto image = vtkSmartPointer<vtkImageData>::New();
  vtkNew<vtkKivoScalarVolumeNode> volume;
  volume->SetAndObserveImageData(image);
  QCOMPARE(storage->ReadData(volume), 0);
  QCOMPARE(errors.Messages.size(), size_t(1));
  QVERIFY2(QString::fromStdString(errors.Messages[0]).contains(reason), errors.Messages[0].c_str());
  QVERIFY(volume->GetImageData() == image);
}

//----------------------------------------------------------------------------
void vtkKivoVolumeArchetypeStorageNodeTest::nodeClassComesFromTheHeader_data()
{
  QTest::addColumn<int>("format");
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<bool>("labelMap");
  // An empty class name marks a row in which the header yields no class. The test then expects
  // exactly one error that names the file.
  QTest::addColumn<QString>("className");

  QTest::newRow("scalar NRRD") << int(ScalarNRRD) << "ct.nrrd" << false
                               << "vtkKivoScalarVolumeNode";
  QTest::newRow("scalar NRRD as label map")
    << int(ScalarNRRD) << "seg.nrrd" << true << "vtkKivoLabelMapVolumeNode";
  QTest::newRow("RGB PNG") << int(RGBPNG) << "photo.png" << false << "vtkKivoVectorVolumeNode";
  QTest::newRow("RGBA PNG") << int(RGBAPNG) << "icon.png" << false << "vtkKivoVectorVolumeNode";
  QTest::newRow("RGB PNG as label map is refused") << int(RGBPNG) << "photo.png" << true << "";
  // Three components alone do not make a vector volume. This float file with the VECTOR pixel type
  // is expected as a scalar volume, while the 8-bit RGB image above is expected as a vector
  // volume.
  QTest::newRow("three float components stay scalar")
    << int(VectorNRRD) << "field.nrrd" << false << "vtkKivoScalarVolumeNode";
  QTest::newRow("tensor NRRD") << int(TensorNRRD) << "dti.nrrd" << false
                               << "vtkKivoDiffusionTensorVolumeNode";
  QTest::newRow("NRRD with gradients")
    << int(DWINRRD) << "dwi.nrrd" << false << "vtkKivoDiffusionWeightedVolumeNode";
  QTest::newRow("MGH frames") << int(FramesMGH) << "fmri.mgz" << false << "vtkKivoScalarVolumeNode";
  QTest::newRow("text") << int(Text) << "notes.nrrd" << false << "";
  QTest::newRow("missing file") << -1 << "missing.nrrd" << false << "";
}

void vtkKivoVolumeArchetypeStorageNodeTest::nodeClassComesFromTheHeader()
{
  QFETCH(int, format);
  QFETCH(QString, fileName);
  QFETCH(bool, labelMap);
  QFETCH(QString, className);
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  if (format >= 0)
  {
    WriteFormat(static_cast<Format>(format), Path(folder, fileName));
  }

  // A relative name resolves against the scene's root directory.
  auto storage = StorageFor(scene, fileName.toStdString());
  vtkKivoErrorCounter errors(storage);
  QCOMPARE(QString::fromStdString(storage->GetVolumeNodeClassNameFromHeader(labelMap)), className);
  // A header that yields a class must raise no error at all, so the count is checked in the good
  // rows too.
  QCOMPARE(errors.Messages.size(), size_t(className.isEmpty() ? 1 : 0));
  if (className.isEmpty())
  {
    QVERIFY2(QString::fromStdString(errors.Messages[0]).contains(fileName),
             errors.Messages[0].c_str());
    return;
  }
  // What the class stands for is what reading gives.
  vtkSmartPointer<vtkKivoNode> node;
  // TakeReference adopts the reference that comes with the new node without adding another. A
  // plain assignment would add one and the node would leak.
  node.TakeReference(scene->CreateNodeByClass(className.toUtf8().constData()));
  QCOMPARE(storage->ReadData(node), 1);
}

//----------------------------------------------------------------------------
void vtkKivoVolumeArchetypeStorageNodeTest::sliceCountComesFromTheHeader_data()
{
  QTest::addColumn<int>("format");
  QTest::addColumn<QString>("fileName");
  // Zero slices stands for a file whose header cannot be read, and the test then expects one error
  // with the file name. Any other count must come without an error.
  QTest::addColumn<int>("slices");

  QTest::newRow("a PNG image is one slice") << int(GreyPNG) << "slice001.png" << 1;
  QTest::newRow("a NRRD volume") << int(ScalarNRRD) << "ct001.nrrd" << 3;
  QTest::newRow("a multi-page TIFF") << int(MultiPageTIFF) << "pages.tif" << 3;
  QTest::newRow("text is no image") << int(Text) << "notes.nrrd" << 0;
  QTest::newRow("missing file") << -1 << "missing.nrrd" << 0;
}

void vtkKivoVolumeArchetypeStorageNodeTest::sliceCountComesFromTheHeader()
{
  QFETCH(int, format);
  QFETCH(QString, fileName);
  QFETCH(int, slices);
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  if (format >= 0)
  {
    WriteFormat(static_cast<Format>(format), Path(folder, fileName));
  }

  auto storage = StorageFor(scene, fileName.toStdString());
  vtkKivoErrorCounter errors(storage);
  QCOMPARE(storage->GetNumberOfSlicesFromHeader(), slices);
  QCOMPARE(errors.Messages.size(), size_t(slices == 0 ? 1 : 0));
  if (slices == 0)
  {
    QVERIFY2(QString::fromStdString(errors.Messages[0]).contains(fileName),
             errors.Messages[0].c_str());
  }
}

//----------------------------------------------------------------------------
void vtkKivoVolumeArchetypeStorageNodeTest::numberedSeriesAreStacked_data()
{
  QTest::addColumn<QString>("mainFile");
  QTest::addColumn<QStringList>("listed");
  QTest::addColumn<bool>("singleFile");
  // Tells the expected outcome in three ways. Positive entries are the file numbers in stacking
  // order, a single negative entry is minus the slice count of a volume file, and an empty list
  // means that the read fails.
  QTest::addColumn<QList<int>>("slices");

  // Naming slice 3 must give the stack from slice 1 on, so the named file picks out the series but
  // does not become its first slice.
  QTest::newRow("a slice brings in its numbered series")
    << "slice003.png" << QStringList() << false << QList<int>{ 1, 2, 3, 4, 5 };
  QTest::newRow("single file reads the slice alone")
    << "slice003.png" << QStringList() << true << QList<int>{ 3 };
  // With a list the given order counts and is not sorted. The main file also stands in the list
  // and must appear once in the result, not twice.
  QTest::newRow("listed files in their order")
    << "slice003.png" << QStringList{ "slice003.png", "slice001.png", "slice005.png" } << false
    << QList<int>{ 3, 1, 5 };
  // The single file option is on here, yet the listed files are still expected: it holds back the
  // search for a numbered series, not an explicit list.
  QTest::newRow("main file first when not listed")
    << "slice002.png" << QStringList{ "slice004.png", "slice005.png" } << true
    << QList<int>{ 2, 4, 5 };
  // The listed second volume must be left out, so three slices are expected and not six.
  QTest::newRow("a volume file is read alone")
    << "volume001.nrrd" << QStringList{ "volume002.nrrd" } << false << QList<int>{ -3 };
  // The series other001.png and other002.png has images of 6 x 5 and 5 x 5 pixels, which cannot
  // form one stack. The error has to name the second file, where the sizes part.
  QTest::newRow("a member of another size fails")
    << "other001.png" << QStringList() << false << QList<int>{};
}

void vtkKivoVolumeArchetypeStorageNodeTest::numberedSeriesAreStacked()
{
  QFETCH(QString, mainFile);
  QFETCH(QStringList, listed);
  QFETCH(bool, singleFile);
  QFETCH(QList<int>, slices);
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  // Slice k holds the testing voxels plus 10 k; notes001.txt is no member.
  for (int k = 1; k <= 5; ++k)
  {
    // The number is padded with zeros to three digits, so k = 1 gives slice001.png, as in the
    // names of the test rows.
    QString name = QString("slice%1.png").arg(k, 3, 10, QChar('0'));
    halvaneTestingWriteImage(itk::PNGImageIO::New(), Path(folder, name), { 6, 5 }, 1,
                             IOComponentEnum::UCHAR, IOPixelEnum::SCALAR, 10.0 * k);
    QString volume = QString("volume%1.nrrd").arg(k, 3, 10, QChar('0'));
    halvaneTestingWriteImage(itk::NrrdImageIO::New(), Path(folder, volume), { 6, 5, 3 }, 1,
                             IOComponentEnum::UCHAR, IOPixelEnum::SCALAR);
  }
  WriteFormat(Text, Path(folder, "notes001.txt"));
  halvaneTestingWriteImage(itk::PNGImageIO::New(), Path(folder, "other001.png"), { 6, 5 }, 1,
                           IOComponentEnum::UCHAR, IOPixelEnum::SCALAR);
  halvaneTestingWriteImage(itk::PNGImageIO::New(), Path(folder, "other002.png"), { 5, 5 }, 1,
                           IOComponentEnum::UCHAR, IOPixelEnum::SCALAR);

  auto storage = StorageFor(scene, Path(folder, mainFile));
  // The option and the list have to be in place before ReadData, which is the call that decides
  // which files make up the volume.
  storage->SetSingleFile(singleFile ? 1 : 0);
  for (const QString& name : listed)
  {
    storage->AddFileName(Path(folder, name).c_str());
  }
  vtkKivoErrorCounter errors(storage);
  vtkNew<vtkKivoScalarVolumeNode> volume;
  if (slices.isEmpty())
  {
    QCOMPARE(storage->ReadData(volume), 0);
    QCOMPARE(errors.Messages.size(), size_t(1));
    QVERIFY2(QString::fromStdString(errors.Messages[0]).contains("other002.png"),
             errors.Messages[0].c_str());
    // The volume had no image before, and a failure in the middle of the series must not leave a
    // partly filled one behind.
    QVERIFY(!volume->GetImageData());
    return;
  }
  QCOMPARE(storage->ReadData(volume), 1);
  vtkImageData* image = volume->GetImageData();
  if (slices.front() < 0)
  {
    QCOMPARE(image->GetDimensions()[2], -slices.front());
    return;
  }
  QCOMPARE(image->GetDimensions()[2], slices.size());
  // Each slice holds the voxel pattern of its own file.
  const int sliceVoxels = 30;
  // Dividing the index by 30 gives the slice, and the remainder gives the voxel within its 6 x 5
  // file. In the row { 3, 1, 5 }, v = 65 falls in slice 2 at voxel 5, so the value must be the
  // pattern at 5 plus 10 * 5.
  for (int v = 0; v < sliceVoxels * slices.size(); ++v)
  {
    QCOMPARE(image->GetPointData()->GetScalars()->GetComponent(v, 0),
             halvaneTestingVoxel(v % sliceVoxels, 0) + 10.0 * slices[v / sliceVoxels]);
  }
}

//----------------------------------------------------------------------------
void vtkKivoVolumeArchetypeStorageNodeTest::labelArraysHoldRoundedValues_data()
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  QTest::addColumn<int>("inputType");
  QTest::addColumn<QVector<double>>("values");
  QTest::addColumn<int>("labelType");
  QTest::addColumn<QVector<double>>("labels");

  // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3, while truncation would give 2 and
  // -2.
  QTest::newRow("floats rounded to the nearest, not truncated")
    << VTK_FLOAT << QVector<double>{ 2.4, 2.5, 2.6, -2.5, -0.4 } << VTK_SHORT
    << QVector<double>{ 2, 3, 3, -3, 0 };
  QTest::newRow("NaN and infinities become 0")
    << VTK_DOUBLE << QVector<double>{ nan, infinity, -infinity, 7 } << VTK_SHORT
    << QVector<double>{ 0, 0, 0, 7 };
  // The choice of type has to look at the rounded values. 32767.4 is above the largest short, but
  // it rounds to 32767, which fits.
  QTest::newRow("short while the rounded range fits")
    << VTK_FLOAT << QVector<double>{ 32767.4, -32768.4 } << VTK_SHORT
    << QVector<double>{ 32767, -32768 };
  // 32767.6 rounds to 32768, one more than a short can hold, so the whole array moves to int.
  QTest::newRow("int beyond") << VTK_FLOAT << QVector<double>{ 32767.6, -40000.2 } << VTK_INT
                              << QVector<double>{ 32768, -40000 };
  // Values beyond the int range end at its limits, 2147483647 and -2147483648, instead of
  // overflowing in the conversion.
  QTest::newRow("int range clamped") << VTK_DOUBLE << QVector<double>{ 1e12, -1e12 } << VTK_INT
                                     << QVector<double>{ 2147483647, -2147483648.0 };
  QTest::newRow("integers copied as they are")
    << VTK_UNSIGNED_CHAR << QVector<double>{ 0, 200, 255 } << VTK_UNSIGNED_CHAR
    << QVector<double>{ 0, 200, 255 };
}

void vtkKivoVolumeArchetypeStorageNodeTest::labelArraysHoldRoundedValues()
{
  QFETCH(int, inputType);
  QFETCH(QVector<double>, values);
  QFETCH(int, labelType);
  QFETCH(QVector<double>, labels);
  vtkSmartPointer<vtkDataArray> input;
  input.TakeReference(vtkDataArray::CreateDataArray(inputType));
  input->SetName("ImageScalars");
  input->SetNumberOfTuples(values.size());
  for (int i = 0; i < values.size(); ++i)
  {
    // The value is converted to the input's own type here, so in the float rows NewLabelArray sees
    // 32767.4 as the nearest float and not as the double in the table.
    input->SetTuple1(i, values[i]);
  }

  vtkSmartPointer<vtkDataArray> output;
  // The result carries a reference that the caller has to release, which TakeReference hands to
  // the smart pointer.
  output.TakeReference(vtkKivoVolumeArchetypeStorageNode::NewLabelArray(input));
  // A separate array is required even for integer input whose values need no change, so a caller
  // can modify the labels without touching the source.
  QVERIFY(output != input);
  QCOMPARE(output->GetDataType(), labelType);
  QCOMPARE(output->GetNumberOfTuples(), vtkIdType(values.size()));
  QCOMPARE(QString(output->GetName()), QString("ImageScalars"));
  for (int i = 0; i < labels.size(); ++i)
  {
    QCOMPARE(output->GetTuple1(i), labels[i]);
  }
  // A null input is allowed and gives null back.
  QVERIFY(!vtkKivoVolumeArchetypeStorageNode::NewLabelArray(nullptr));
}

// Makes a main function that creates no Qt application object. The .moc file must be included
// after it because the class with Q_OBJECT is defined in this .cxx file and not in a header.
QTEST_APPLESS_MAIN(vtkKivoVolumeArchetypeStorageNodeTest)
#include "vtkKivoVolumeArchetypeStorageNodeTest.moc"
