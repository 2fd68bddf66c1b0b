/*
 * Checks that vtkKivoVolumeArchetypeStorageNode reads NRRD and NIfTI files to the same voxels and
 * geometry as ITK's image IO, and that it refuses files whose data do not fit their header or are
 * damaged. A FileCase describes one file, and Write turns it into bytes in a temporary folder
 * through WriteNrrd or WriteNifti. NativeVoxels computes the voxels from their index, so the first
 * test can compute the expected ones again after reading. The writers append to their files, so a
 * case needs a fresh folder and its header, padding and voxels written in that order.
 */
#include "vtkKivoVolumeArchetypeStorageNode.h"

#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoTestingNodes.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtk_zlib.h>

#include <itkNiftiImageIO.h>
#include <itkNrrdImageIO.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
// The voxel types of the files, with their NRRD and NIfTI names.
struct VoxelType
{
  // Ends the names of the test rows.
  const char* Name;
  // For RGB this names the type of one component, as the NRRD header tells the components by an
  // extra axis; the NIfTI code stands for the whole voxel.
  const char* Nrrd;
  int16_t Nifti;
  // Bytes of one component, not of the voxel: an RGB voxel takes Size * Components = 3 bytes.
  int Size;
  int Components;
  bool Signed;
  bool Real;
};

// FileCase::Type is an index into this table, and the test rows use 4 (int32), 9 (float64) and 10
// (RGB) directly, so a new type belongs at the end.
const VoxelType Types[] = {
  { "int8", "int8", 256, 1, 1, true, false },    { "uint8", "uint8", 2, 1, 1, false, false },
  { "int16", "int16", 4, 2, 1, true, false },    { "uint16", "uint16", 512, 2, 1, false, false },
  { "int32", "int32", 8, 4, 1, true, false },    { "uint32", "uint32", 768, 4, 1, false, false },
  { "int64", "int64", 1024, 8, 1, true, false }, { "uint64", "uint64", 1280, 8, 1, false, false },
  { "float32", "float", 16, 4, 1, true, true },  { "float64", "double", 64, 8, 1, true, true },
  { "RGB", "uint8", 128, 1, 3, false, false },
};
// The index of "int16" in Types; it has to follow if the table is reordered.
constexpr int Int16 = 2;

// One file to write: its format, voxels and layout.
struct FileCase
{
  // Chooses the writer, the file name and the ITK reader; the fields of the other format are then
  // ignored.
  bool Nifti = false;
  int Type = Int16;
  bool BigEndian = false;
  bool Gzip = false;
  int GzipMembers = 1;
  // Slices and HeaderSlices differ only in cases about a file that holds more or fewer voxels than
  // its header claims.
  int Slices = 3;       // of voxels in the file
  int HeaderSlices = 3; // as the header says
  // NRRD
  bool Detached = false;
  int LineSkip = 0;
  int ByteSkip = 0;       // junk bytes before the voxels
  // The header then says -1 whatever ByteSkip is, but ByteSkip junk bytes are still written, so a
  // reader has to find the voxels from the end of the file.
  bool SkipToEnd = false; // "byte skip: -1"
  // Has an effect only for types of more than one component.
  bool ComponentsLast = false;
  // Needs the Int16 type, as WriteNrrd prints the voxel buffer as int16_t values.
  bool Text = false;
  // NIfTI
  int NiftiVersion = 1;
  // Takes precedence over Gzip: a pair is written uncompressed.
  bool Pair = false;
  // Zero means in NIfTI that the stored values are not scaled.
  double Slope = 0.0;
  // Whether the node must hold the voxels as written (else: as ITK reads them).
  bool AsWritten = true;
};
} // namespace
// Has to stand at global scope and before the first use of FileCase as a test column, which is why
// the unnamed namespace is closed and opened again around it.
Q_DECLARE_METATYPE(FileCase)

namespace
{
// A slice has 5 * 4 = 20 voxels. The sides differ from each other and from the default 3 slices,
// so swapped axes show in the size checks.
constexpr int Width = 5;
constexpr int Height = 4;

// Looks at the byte of the number 1 that is stored first: 0 on a big-endian host, 1 on a
// little-endian one.
bool HostIsBigEndian()
{
  const uint16_t one = 1;
  unsigned char first = 0;
  std::memcpy(&first, &one, 1);
  return first == 0;
}

// The type of the argument decides how many bytes are added, so callers cast to the exact voxel
// type.
template<class T>
void Append(std::vector<char>& bytes, T value)
{
  const char* first = reinterpret_cast<const char*>(&value);
  bytes.insert(bytes.end(), first, first + sizeof(T));
}

/// The voxels in host byte order, component fastest: values that differ from voxel to voxel
/// and component to component, negative ones for signed types, fractions for real ones.
std::vector<char> NativeVoxels(const VoxelType& type, int slices)
{
  std::vector<char> bytes;
  const size_t voxels = static_cast<size_t>(Width) * Height * slices;
  for (size_t v = 0; v < voxels; ++v)
  {
    for (int c = 0; c < type.Components; ++c)
    {
      // The remainder runs from 0 to 96, so signed values run from -48 to 48 and each type, int8
      // included, holds them exactly. Voxel 1 of a signed type gives 7 - 48 = -41.
      double value = static_cast<double>((v * 7 + c * 13) % 97) - (type.Signed ? 48 : 0);
      if (type.Real)
      {
        // Quarters have an exact binary form, so float32 and float64 can be compared byte by byte:
        // -41 becomes -10.25 - 0.25 = -10.5.
        value = value / 4.0 - 0.25;
      }
      // Packs size, sign and kind into one key: the size itself for signed integers, ten times it
      // for unsigned ones, negative for real ones. So uint16 gives 20, float32 gives -4, and
      // float64 gives -8, which takes the default branch.
      switch (type.Size * (type.Real ? -1 : 1) * (type.Signed ? 1 : 10))
      {
        case 1:
          Append(bytes, static_cast<int8_t>(value));
          break;
        case 10:
          Append(bytes, static_cast<uint8_t>(value));
          break;
        case 2:
          Append(bytes, static_cast<int16_t>(value));
          break;
        case 20:
          Append(bytes, static_cast<uint16_t>(value));
          break;
        case 4:
          Append(bytes, static_cast<int32_t>(value));
          break;
        case 40:
          Append(bytes, static_cast<uint32_t>(value));
          break;
        case 8:
          Append(bytes, static_cast<int64_t>(value));
          break;
        case 80:
          Append(bytes, static_cast<uint64_t>(value));
          break;
        case -4:
          Append(bytes, static_cast<float>(value));
          break;
        default:
          Append(bytes, value);
          break;
      }
    }
  }
  return bytes;
}

/// The bytes in the file's byte order.
std::vector<char> InByteOrder(std::vector<char> bytes, int size, bool bigEndian)
{
  // The size is that of a component, so RGB voxels of one-byte components keep their order.
  // Reversing twice restores the bytes, so the same step serves both directions.
  if (bigEndian != HostIsBigEndian())
  {
    for (size_t i = 0; i + size <= bytes.size(); i += size)
    {
      std::reverse(bytes.begin() + i, bytes.begin() + i + size);
    }
  }
  return bytes;
}

// Append mode creates a missing file and otherwise adds to its end. WriteNrrd relies on this to
// put header, junk and voxels into one file by separate calls.
void AppendFile(const std::string& path, const std::string& bytes)
{
  std::ofstream file(path, std::ios::binary | std::ios::app);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Appends the bytes as gzip members, the bytes split evenly between them.
void AppendGzip(const std::string& path, const std::string& bytes, int members)
{
  // Rounded up so that no bytes are left over: 10 bytes in 3 members give parts of 4, 4 and 2. The
  // member count must be at least 1.
  const size_t part = (bytes.size() + members - 1) / members;
  for (size_t first = 0; first < bytes.size(); first += part)
  {
    // Opening for append starts a new gzip member after whatever the file holds, be it an earlier
    // member or the plain text of an NRRD header.
    gzFile file = gzopen(path.c_str(), "ab");
    gzwrite(file, bytes.data() + first,
            static_cast<unsigned int>(std::min(part, bytes.size() - first)));
    gzclose(file);
  }
}

// The name of the file a reader is given: the header file where header and voxels are apart.
// WriteNifti spells the same names out itself, so the two must be changed together.
std::string FileName(const FileCase& c)
{
  if (!c.Nifti)
  {
    return c.Detached ? "volume.nhdr" : "volume.nrrd";
  }
  return c.Pair ? "volume.hdr" : (c.Gzip ? "volume.nii.gz" : "volume.nii");
}

/// Writes the NRRD file of the case into the folder.
void WriteNrrd(const QTemporaryDir& folder, const FileCase& c)
{
  const VoxelType& type = Types[c.Type];
  std::vector<char> voxels = InByteOrder(NativeVoxels(type, c.Slices), type.Size, c.BigEndian);
  std::ostringstream header;
  header << "NRRD0004\n# a test volume\n";
  header << "type: " << type.Nrrd << "\n";
  const bool vector = type.Components > 1;
  header << "dimension: " << (vector ? 4 : 3) << "\n";
  header << "space: left-posterior-superior\n";
  if (vector && c.ComponentsLast)
  {
    // The components one after the other: the same values, reordered.
    std::vector<char> planar(voxels.size());
    const size_t count = voxels.size() / type.Components;
    for (size_t v = 0; v < count; ++v)
    {
      for (int k = 0; k < type.Components; ++k)
      {
        // With 3 slices there are 60 voxels, so component 2 of voxel 1 moves from index 1 * 3 + 2
        // = 5 to 2 * 60 + 1 = 121.
        planar[k * count + v] = voxels[v * type.Components + k];
      }
    }
    voxels = planar;
    header << "sizes: " << Width << " " << Height << " " << c.HeaderSlices << " " << type.Components
           << "\n";
    header << "kinds: domain domain domain vector\n";
    header << "space directions: (0.7,0,0) (0,1.3,0) (0,0,2.5) none\n";
  }
  else if (vector)
  {
    header << "sizes: " << type.Components << " " << Width << " " << Height << " " << c.HeaderSlices
           << "\n";
    header << "kinds: RGB-color domain domain domain\n";
    header << "space directions: none (0.7,0,0) (0,1.3,0) (0,0,2.5)\n";
  }
  else
  {
    header << "sizes: " << Width << " " << Height << " " << c.HeaderSlices << "\n";
    header << "kinds: domain domain domain\n";
    // The first axis leans towards the third, so a reader that keeps only the spacing or assumes
    // axes parallel to the space gets a wrong matrix.
    header << "space directions: (0.7,0,0.1) (0,1.3,0) (0,0,2.5)\n";
  }
  header << "space origin: (-12.5,30.25,7)\n";
  // One-byte components have no byte order, so the field is left out for them.
  if (type.Size > 1)
  {
    header << "endian: " << (c.BigEndian ? "big" : "little") << "\n";
  }
  header << "encoding: " << (c.Text ? "text" : (c.Gzip ? "gzip" : "raw")) << "\n";
  // A key/value pair, which a reader has to tell from the "field: value" lines around it.
  header << "a note:=with a value\n";
  if (c.LineSkip > 0)
  {
    header << "line skip: " << c.LineSkip << "\n";
  }
  if (c.ByteSkip > 0 || c.SkipToEnd)
  {
    header << "byte skip: " << (c.SkipToEnd ? -1 : c.ByteSkip) << "\n";
  }
  const std::string dataName = c.Gzip ? "volume.raw.gz" : "volume.raw";
  if (c.Detached)
  {
    header << "data file: " << dataName << "\n";
  }
  else
  {
    // The blank line ends an attached header; what follows it is data.
    header << "\n";
  }
  const std::string headerPath =
    QDir(folder.path()).filePath(QString::fromStdString(FileName(c))).toStdString();
  const std::string dataPath =
    c.Detached ? QDir(folder.path()).filePath(QString::fromStdString(dataName)).toStdString()
               : headerPath;
  AppendFile(headerPath, header.str());

  std::string junk;
  for (int line = 0; line < c.LineSkip; ++line)
  {
    junk += "a line to skip\n";
  }
  // The lines come before the bytes, as a reader applies the line skip first and the byte skip
  // from there.
  junk += std::string(static_cast<size_t>(c.ByteSkip), '\x7f');
  AppendFile(dataPath, junk);
  std::string data(voxels.begin(), voxels.end());
  if (c.Text)
  {
    std::ostringstream text;
    const auto* values = reinterpret_cast<const int16_t*>(voxels.data());
    for (size_t i = 0; i < voxels.size() / 2; ++i)
    {
      text << values[i] << "\n";
    }
    data = text.str();
  }
  if (c.Gzip)
  {
    // Only the voxels are compressed; the header of an attached file stays plain text before them.
    AppendGzip(dataPath, data, c.GzipMembers);
  }
  else
  {
    AppendFile(dataPath, data);
  }
}

/// Writes the NIfTI file (or pair) of the case into the folder.
void WriteNifti(const QTemporaryDir& folder, const FileCase& c)
{
  const VoxelType& type = Types[c.Type];
  const bool one = c.NiftiVersion == 1;
  const size_t headerSize = one ? 348 : 540;
  // A single file has four more bytes after the header; left at zero they say that no header
  // extensions follow. The voxels then start at byte 352 for version 1 and at 544 for version 2.
  std::string header(c.Pair ? headerSize : headerSize + 4, '\0');
  const bool swap = c.BigEndian != HostIsBigEndian();
  // Writes a number at a byte offset in the file's byte order. The width is that of the argument's
  // type, so the casts in the calls below set the size of the field. The value is a copy, so
  // reversing it leaves the caller's number alone.
  const auto put = [&](size_t offset, auto value)
  {
    char* bytes = reinterpret_cast<char*>(&value);
    if (swap)
    {
      std::reverse(bytes, bytes + sizeof(value));
    }
    std::memcpy(&header[offset], bytes, sizeof(value));
  };
  const int64_t dims[8] = { 3, Width, Height, c.HeaderSlices, 1, 1, 1, 1 };
  const double pixdim[8] = { 1.0, 0.7, 1.3, 2.5, 1.0, 1.0, 1.0, 1.0 };
  const double offset = c.Pair ? 0.0 : static_cast<double>(headerSize + 4);
  // The quaternion's b, c and d, then the offset. With d = 0.2 the volume is turned by 2 *
  // asin(0.2), about 23 degrees, around its third axis, so the matrix has terms off the diagonal.
  const double quatern[6] = { 0.0, 0.0, 0.2, -12.5, 30.25, 7.0 };
  if (one)
  {
    // The header size comes first, and a reader can tell the byte order from whether it reads as
    // 348 or swapped.
    put(0, int32_t(348));
    for (int i = 0; i < 8; ++i)
    {
      // Version 1 has 16-bit dimensions, so HeaderSlices may be at most 32767 here; version 2
      // takes the 64-bit values as they are.
      put(40 + 2 * i, static_cast<int16_t>(dims[i]));
      put(76 + 4 * i, static_cast<float>(pixdim[i]));
    }
    put(70, type.Nifti);
    // Bits in a whole voxel: 16 for int16, 8 * 1 * 3 = 24 for RGB.
    put(72, static_cast<int16_t>(8 * type.Size * type.Components));
    put(108, static_cast<float>(offset));
    put(112, static_cast<float>(c.Slope));
    header[123] = 2; // millimetres
    // A code above zero makes the quaternion count. The code of the affine rows stays zero, so the
    // quaternion alone places the volume.
    put(252, int16_t(1));
    for (int i = 0; i < 6; ++i)
    {
      put(256 + 4 * i, static_cast<float>(quatern[i]));
    }
    std::memcpy(&header[344], c.Pair ? "ni1" : "n+1", 4);
  }
  else
  {
    put(0, int32_t(540));
    // The magic has a zero byte in its middle, so it is copied by length, and as plain bytes it is
    // not swapped.
    std::memcpy(&header[4], c.Pair ? "ni2\0\r\n\032\n" : "n+2\0\r\n\032\n", 8);
    put(12, type.Nifti);
    put(14, static_cast<int16_t>(8 * type.Size * type.Components));
    for (int i = 0; i < 8; ++i)
    {
      put(16 + 8 * i, dims[i]);
      put(104 + 8 * i, pixdim[i]);
    }
    put(168, static_cast<int64_t>(offset));
    put(176, c.Slope);
    put(344, int32_t(1));
    for (int i = 0; i < 6; ++i)
    {
      put(352 + 8 * i, quatern[i]);
    }
    put(500, int32_t(2));
  }
  std::vector<char> voxels = InByteOrder(NativeVoxels(type, c.Slices), type.Size, c.BigEndian);
  const std::string data(voxels.begin(), voxels.end());
  const QDir dir(folder.path());
  if (c.Pair)
  {
    AppendFile(dir.filePath("volume.hdr").toStdString(), header);
    AppendFile(dir.filePath("volume.img").toStdString(), data);
  }
  else if (c.Gzip)
  {
    // Unlike in NRRD, the header is compressed together with the voxels.
    AppendGzip(dir.filePath("volume.nii.gz").toStdString(), header + data, c.GzipMembers);
  }
  else
  {
    AppendFile(dir.filePath("volume.nii").toStdString(), header + data);
  }
}

// Returns the path to open, which for a pair or a detached header is that of the header file.
std::string Write(const QTemporaryDir& folder, const FileCase& c)
{
  if (c.Nifti)
  {
    WriteNifti(folder, c);
  }
  else
  {
    WriteNrrd(folder, c);
  }
  return QDir(folder.path()).filePath(QString::fromStdString(FileName(c))).toStdString();
}

/// The voxels and IJK-to-RAS matrix ITK's own image IO reads from the file.
std::vector<char> ReadWithITK(const std::string& path, bool nifti, vtkMatrix4x4* ijkToRAS)
{
  itk::ImageIOBase::Pointer io;
  if (nifti)
  {
    io = itk::NiftiImageIO::New();
  }
  else
  {
    io = itk::NrrdImageIO::New();
  }
  io->SetFileName(path);
  // The header must be read first: the region, the geometry and the size of the buffer come from
  // it.
  io->ReadImageInformation();
  itk::ImageIORegion region(io->GetNumberOfDimensions());
  const double lpsRas[3] = { -1.0, -1.0, 1.0 };
  for (unsigned int axis = 0; axis < io->GetNumberOfDimensions(); ++axis)
  {
    region.SetSize(axis, io->GetDimensions(axis));
    if (axis < 3)
    {
      for (int row = 0; row < 3; ++row)
      {
        // ITK keeps unit directions and spacings apart and in LPS; their product with x and y
        // negated is the RAS column. The NRRD axis (0.7, 0, 0.1) becomes (-0.7, 0, 0.1).
        ijkToRAS->SetElement(row, axis,
                             lpsRas[row] * io->GetDirection(axis)[row] * io->GetSpacing(axis));
      }
      ijkToRAS->SetElement(axis, 3, lpsRas[axis] * io->GetOrigin(axis));
    }
  }
  io->SetIORegion(region);
  std::vector<char> voxels(io->GetImageSizeInBytes());
  io->Read(voxels.data());
  return voxels;
}

// Allows for rounding, as a NIfTI-1 header holds the geometry in float32 and the two readers need
// not compute it in the same steps.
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

// An attached file with default layout; the test rows change single fields of the result.
FileCase Nrrd(int type, bool big, bool gzip)
{
  FileCase c;
  c.Type = type;
  c.BigEndian = big;
  c.Gzip = gzip;
  return c;
}

FileCase Nifti(int version, int type, bool big, bool gzip)
{
  FileCase c;
  c.Nifti = true;
  c.NiftiVersion = version;
  c.Type = type;
  c.BigEndian = big;
  c.Gzip = gzip;
  return c;
}
} // namespace

// Qt Test runs each test slot once for each row of the slot of the same name ending in _data, so
// the names must stay paired.
class vtkKivoVolumeArchetypeStorageNodeNRRDNIfTITest : public QObject
{
  Q_OBJECT

private slots:
  void sameVoxelsAndGeometryAsITK_data();
  void sameVoxelsAndGeometryAsITK();
  void damagedCompressedFilesFail_data();
  void damagedCompressedFilesFail();
};

void vtkKivoVolumeArchetypeStorageNodeNRRDNIfTITest::sameVoxelsAndGeometryAsITK_data()
{
  QTest::addColumn<FileCase>("file");
  // 11 types, 2 byte orders, 2 encodings and 2 formats make 88 rows.
  for (int type = 0; type < int(std::size(Types)); ++type)
  {
    for (bool big : { false, true })
    {
      const std::string order = big ? " big-endian " : " little-endian ";
      for (bool gzip : { false, true })
      {
        const std::string encoding = gzip ? "gzip" : "raw";
        QTest::newRow(("NRRD " + encoding + order + Types[type].Name).c_str())
          << Nrrd(type, big, gzip);
        QTest::newRow(("NIfTI-1 " + encoding + order + Types[type].Name).c_str())
          << Nifti(1, type, big, gzip);
      }
    }
  }
  for (int version : { 1, 2 })
  {
    for (bool big : { false, true })
    {
      FileCase c = Nifti(version, Int16, big, false);
      c.Pair = true;
      QTest::newRow((std::string(version == 1 ? "NIfTI-1" : "NIfTI-2") + " .hdr/.img pair" +
                     (big ? " big-endian" : " little-endian"))
                      .c_str())
        << c;
    }
  }
  for (bool big : { false, true })
  {
    for (bool gzip : { false, true })
    {
      QTest::newRow((std::string("NIfTI-2 ") + (gzip ? "gzip" : "raw") +
                     (big ? " big-endian" : " little-endian") + " float64")
                      .c_str())
        << Nifti(2, 9, big, gzip);
    }
  }
  FileCase c = Nrrd(Int16, true, false);
  c.Detached = true;
  QTest::newRow("NRRD detached header, raw data file") << c;
  // The case is changed step by step, so Detached still holds from the row before.
  c.Gzip = true;
  QTest::newRow("NRRD detached header, gzip data file") << c;
  c = Nrrd(Int16, false, false);
  c.LineSkip = 2;
  c.ByteSkip = 7;
  QTest::newRow("NRRD attached header with a line skip and a byte skip") << c;
  c = Nrrd(Int16, false, false);
  c.Detached = true;
  c.ByteSkip = 11;
  c.SkipToEnd = true;
  QTest::newRow("NRRD detached data file whose voxels end it") << c;
  c = Nrrd(4, true, true);
  // 60 voxels of 4 bytes make 240 bytes, so each member unpacks to 80.
  c.GzipMembers = 3;
  QTest::newRow("NRRD gzip data of three members") << c;
  c = Nifti(1, Int16, false, true);
  c.GzipMembers = 2;
  QTest::newRow("NIfTI gzip file of two members") << c;
  // Megabytes of voxels: their checksum is computed in parts and joined.
  c = Nrrd(9, true, true);
  // 60000 slices of 20 voxels of 8 bytes make 9.6 million bytes. The count would not fit the
  // 16-bit dimensions of NIfTI-1.
  c.Slices = c.HeaderSlices = 60000;
  QTest::newRow("NRRD gzip data of several megabytes") << c;

  // Layouts left to ITK: the node holds what ITK reads.
  c = Nrrd(10, false, false);
  c.ComponentsLast = true;
  c.AsWritten = false;
  QTest::newRow("NRRD with its components on the last axis") << c;
  c = Nrrd(Int16, false, false);
  c.Text = true;
  QTest::newRow("NRRD text encoding") << c;
  c = Nifti(1, Int16, false, false);
  c.Slope = 2.0;
  // The scaled values differ from the stored ones, so only the comparison with ITK applies.
  c.AsWritten = false;
  QTest::newRow("NIfTI with a scale slope") << c;
  c = Nrrd(Int16, false, false);
  // The voxels depend only on their index, so the first three slices are the same as in a
  // three-slice file and AsWritten can stay true.
  c.Slices = 4;
  QTest::newRow("raw NRRD with more voxels than its header says") << c;
}

void vtkKivoVolumeArchetypeStorageNodeNRRDNIfTITest::sameVoxelsAndGeometryAsITK()
{
  QFETCH(FileCase, file);
  QTemporaryDir folder;
  const std::string path = Write(folder, file);
  vtkNew<vtkMatrix4x4> itkIJKToRAS;
  std::vector<char> itkVoxels;
  try
  {
    // ITK reads first, so a file it cannot read ends the row before the node is tried.
    itkVoxels = ReadWithITK(path, file.Nifti, itkIJKToRAS);
  }
  catch (const itk::ExceptionObject& exception)
  {
    if (file.Nifti && file.NiftiVersion == 2)
    {
      QSKIP("this ITK reads no NIfTI-2 headers");
    }
    QFAIL(exception.GetDescription());
  }

  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoVolumeArchetypeStorageNode> storage;
  storage->SetScene(scene);
  storage->SetFileName(path.c_str());
  vtkKivoErrorCounter errors(storage);
  vtkNew<vtkKivoScalarVolumeNode> volume;
  QCOMPARE(storage->ReadData(volume), 1);
  QVERIFY(errors.Messages.empty());
  vtkImageData* image = volume->GetImageData();
  vtkDataArray* scalars = image->GetPointData()->GetScalars();
  const int* size = image->GetDimensions();
  QCOMPARE(size[0], Width);
  QCOMPARE(size[1], Height);
  QCOMPARE(size[2], file.HeaderSlices);
  // Values count each component, so an RGB image of 60 voxels has 180.
  const size_t bytes =
    static_cast<size_t>(scalars->GetNumberOfValues()) * scalars->GetDataTypeSize();
  // Must come before the comparison of the bytes: a failed QCOMPARE leaves the function, so memcmp
  // never runs past the shorter buffer.
  QCOMPARE(bytes, itkVoxels.size());
  QVERIFY(std::memcmp(scalars->GetVoidPointer(0), itkVoxels.data(), bytes) == 0);
  if (file.AsWritten)
  {
    const VoxelType& type = Types[file.Type];
    QCOMPARE(scalars->GetDataTypeSize(), type.Size);
    QCOMPARE(scalars->GetNumberOfComponents(), type.Components);
    // Made for the slices the header states, as the file may hold more.
    std::vector<char> written = NativeVoxels(type, file.HeaderSlices);
    QVERIFY(std::memcmp(scalars->GetVoidPointer(0), written.data(), bytes) == 0);
  }
  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetIJKToRASMatrix(ijkToRAS);
  QVERIFY(Near(ijkToRAS, itkIJKToRAS));
}

void vtkKivoVolumeArchetypeStorageNodeNRRDNIfTITest::damagedCompressedFilesFail_data()
{
  QTest::addColumn<FileCase>("file");
  QTest::addColumn<int>("damage");
  QTest::addColumn<QString>("reason");
  // The values travel through an int column and the test compares them with 1 and 2, so the order
  // matters.
  enum
  {
    None,
    CutShort,
    Corrupted
  };
  for (bool nifti : { false, true })
  {
    const std::string format = nifti ? "NIfTI " : "NRRD ";
    FileCase c = nifti ? Nifti(1, Int16, false, true) : Nrrd(Int16, false, true);
    // The NIfTI header in a first gzip member of its own, the damage in the second: ITK
    // reads the header without reaching it.
    c.GzipMembers = 2;
    c.Slices = c.HeaderSlices = 30;
    QTest::newRow((format + "gzip cut short").c_str())
      << c << int(CutShort) << "damaged or cut short";
    QTest::newRow((format + "gzip with a damaged byte").c_str())
      << c << int(Corrupted) << "damaged or cut short";
    c.Slices = 31;
    QTest::newRow((format + "gzip holding more voxels than the header says").c_str())
      << c << int(None) << "holds more";
    c.Slices = 29;
    QTest::newRow((format + "gzip holding fewer voxels than the header says").c_str())
      << c << int(None) << "holds less";
    c.Slices = 30;
    // Claims 30000 * 20 * 2 = 1.2 million bytes while the data unpack to 1200. The count still
    // fits a 16-bit dimension.
    c.HeaderSlices = 30000;
    QTest::newRow((format + "gzip whose header claims far more voxels than it can hold").c_str())
      << c << int(None) << "far shorter";
  }
  FileCase c = Nrrd(Int16, false, false);
  c.Slices = 2;
  QTest::newRow("raw NRRD cut short (refused by ITK)") << c << int(None) << "";
}

void vtkKivoVolumeArchetypeStorageNodeNRRDNIfTITest::damagedCompressedFilesFail()
{
  QFETCH(FileCase, file);
  QFETCH(int, damage);
  QFETCH(QString, reason);
  QTemporaryDir folder;
  const std::string path = Write(folder, file);
  // The damage below is counted from the end of this file, so a damaged case must have its gzip
  // data there and not in a separate data file.
  const auto fileSize = std::filesystem::file_size(path);
  if (damage == 1)
  {
    // A gzip member ends in 8 bytes, its check sum and length, so cutting 12 also takes the last 4
    // bytes of compressed data.
    std::filesystem::resize_file(path, fileSize - 12);
  }
  else if (damage == 2)
  {
    // Opened for reading and writing so that the file is not emptied. The stream closes at the end
    // of this block, which puts the bytes on disk before the node reads.
    std::fstream stream(path, std::ios::binary | std::ios::in | std::ios::out);
    // The check sum of the voxels: the header stays readable.
    stream.seekp(static_cast<std::streamoff>(fileSize - 8));
    stream.put('\x55');
    stream.put('\xaa');
  }

  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoScalarVolumeNode> volume;
  scene->AddNode(volume);
  auto image = vtkSmartPointer<vtkImageData>::New();
  // The volume gets an image beforehand, so the test can tell whether a failed read replaced it.
  volume->SetAndObserveImageData(image);
  // Counted after the volume is added and before the read, so a node left behind by the failed
  // read would show.
  const int nodes = scene->GetNumberOfNodes();
  vtkNew<vtkKivoVolumeArchetypeStorageNode> storage;
  storage->SetScene(scene);
  storage->SetFileName(path.c_str());
  vtkKivoErrorCounter errors(storage);
  QCOMPARE(storage->ReadData(volume), 0);
  // Exactly one message: a failure reported again on the way out would fail here.
  QCOMPARE(errors.Messages.size(), size_t(1));
  const QString message = QString::fromStdString(errors.Messages[0]);
  QVERIFY2(message.contains(QString::fromStdString(path)) && message.contains(reason),
           qPrintable(message));
  // Compares the pointers: the volume must still hold the same image object.
  QVERIFY(volume->GetImageData() == image);
  QCOMPARE(scene->GetNumberOfNodes(), nodes);
}

// Runs the tests without an application object. The class is declared in a source file, so the moc
// output has to be included below for Q_OBJECT to work.
QTEST_APPLESS_MAIN(vtkKivoVolumeArchetypeStorageNodeNRRDNIfTITest)
#include "vtkKivoVolumeArchetypeStorageNodeNRRDNIfTITest.moc"
