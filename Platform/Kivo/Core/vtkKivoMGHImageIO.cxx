/*
 * Reads MGH volumes through zlib. ReadImageInformation decodes the big-endian header, checks the
 * announced size against the data present and passes dimensions, LPS geometry and voxel type to
 * the ITK base class. Read relies on those stored values and does not decode the header again, so
 * it must come second. Each reading method opens the file for itself, and no handle is kept
 * between calls. CanReadFile answers false on failure, while the other two throw.
 */
#include "vtkKivoMGHImageIO_p.h"

#include "itkByteSwapper.h"

#include "vtk_zlib.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
const int HeaderSize = 284;
// Header fields up to the centre position; the rest of the 284 bytes is unused.
const int UsedHeaderSize = 90;

// These are the codes stored in the file, so they must not be renumbered. A code not listed here,
// such as 2, gets size 0 from TypeSize and is refused.
enum MGHType
{
  MGHUChar = 0,
  MGHInt = 1,
  MGHFloat = 3,
  MGHShort = 4
};

// unique_ptr calls this only for a non-null pointer, so a failed gzopen needs no special care, and
// the file is also closed when an exception is thrown.
struct GzCloser
{
  void operator()(gzFile_s* file) const { gzclose(file); }
};
using GzFile = std::unique_ptr<gzFile_s, GzCloser>;

// zlib reads compressed and plain files alike.
GzFile Open(const std::string& fileName)
{
  return GzFile(gzopen(fileName.c_str(), "rb"));
}

// Reads exactly size bytes; false at the end of the data or on an error.
bool ReadBytes(gzFile file, void* target, size_t size)
{
  auto* bytes = static_cast<char*>(target);
  while (size > 0)
  {
    // gzread reports the count as an int, so one request is capped at its maximum. A frame of
    // 3000000000 bytes takes at least two rounds, 2147483647 and then 852516353.
    const unsigned int chunk =
      static_cast<unsigned int>(std::min<size_t>(size, std::numeric_limits<int>::max()));
    const int read = gzread(file, bytes, chunk);
    // Zero means the end of the data and a negative value an error. A shorter read than asked is
    // no failure; the loop fetches the rest.
    if (read <= 0)
    {
      return false;
    }
    bytes += read;
    size -= static_cast<size_t>(read);
  }
  return true;
}

template<class T>
T FromBigEndian(const unsigned char* bytes)
{
  T value;
  // Copied because fields may lie at unaligned offsets, such as the float at 30. The swap is its
  // own inverse, so the system-to-big-endian call also converts back; the bytes 0 0 0 1 give 1.
  std::memcpy(&value, bytes, sizeof(T));
  itk::ByteSwapper<T>::SwapFromSystemToBigEndian(&value);
  return value;
}

// Decoded values in the machine's byte order. It can't be laid over the raw bytes: the compiler
// may pad after the two-byte GoodRAS, while in the file the next float follows directly.
struct Header
{
  int32_t Version;
  int32_t Size[4]; // width, height, depth, frames
  int32_t Type;
  int16_t GoodRAS;
  float Spacing[3];
  float Directions[3][3]; // [axis][r, a, s]
  float Center[3];
};

// Needs at least UsedHeaderSize bytes: the last field read, the third centre value, occupies bytes
// 86 to 89. Bytes 24 to 27 are skipped.
Header ParseHeader(const unsigned char* bytes)
{
  Header header;
  header.Version = FromBigEndian<int32_t>(bytes);
  for (int i = 0; i < 4; ++i)
  {
    header.Size[i] = FromBigEndian<int32_t>(bytes + 4 + 4 * i);
  }
  header.Type = FromBigEndian<int32_t>(bytes + 20);
  header.GoodRAS = FromBigEndian<int16_t>(bytes + 28);
  for (int i = 0; i < 3; ++i)
  {
    header.Spacing[i] = FromBigEndian<float>(bytes + 30 + 4 * i);
    header.Center[i] = FromBigEndian<float>(bytes + 78 + 4 * i);
    for (int j = 0; j < 3; ++j)
    {
      // Each axis takes 12 bytes, so the a component of the third axis (i = 2, j = 1) is at 42 +
      // 24 + 4 = 70.
      header.Directions[i][j] = FromBigEndian<float>(bytes + 42 + 12 * i + 4 * j);
    }
  }
  return header;
}

size_t TypeSize(int32_t type)
{
  switch (type)
  {
    case MGHUChar:
      return 1;
    case MGHShort:
      return 2;
    case MGHInt:
    case MGHFloat:
      return 4;
    default:
      return 0;
  }
}

template<class T>
void SwapRangeFromBigEndian(void* values, size_t count)
{
  // The count is in values, not bytes.
  itk::ByteSwapper<T>::SwapRangeFromSystemToBigEndian(static_cast<T*>(values), count);
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoMGHImageIO::vtkKivoMGHImageIO()
{
  this->SetNumberOfDimensions(3);
  this->SetByteOrderToBigEndian();
  for (const char* extension : { ".mgh", ".mgz", ".mgh.gz" })
  {
    this->AddSupportedReadExtension(extension);
  }
}

//----------------------------------------------------------------------------
bool vtkKivoMGHImageIO::HasMGHExtension(const std::string& fileName)
{
  std::string lower = fileName;
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char can hold for non-ASCII letters.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const std::string extension : { ".mgh", ".mgz", ".mgh.gz" })
  {
    // Strictly longer, so a name that consists of the extension alone is refused.
    if (lower.size() > extension.size() &&
        lower.compare(lower.size() - extension.size(), extension.size(), extension) == 0)
    {
      return true;
    }
  }
  return false;
}

bool vtkKivoMGHImageIO::CanReadFile(const char* fileName)
{
  if (!fileName || !HasMGHExtension(fileName))
  {
    return false;
  }
  GzFile file = Open(fileName);
  unsigned char bytes[4];
  // The order matters: the handle is tested before it is read, and the bytes are decoded only once
  // they were filled.
  return file && ReadBytes(file.get(), bytes, sizeof(bytes)) && FromBigEndian<int32_t>(bytes) == 1;
}

//----------------------------------------------------------------------------
void vtkKivoMGHImageIO::ReadImageInformation()
{
  GzFile file = Open(this->m_FileName);
  if (!file)
  {
    itkExceptionMacro(<< "cannot open " << this->m_FileName);
  }
  std::array<unsigned char, UsedHeaderSize> bytes;
  if (!ReadBytes(file.get(), bytes.data(), bytes.size()))
  {
    itkExceptionMacro(<< "the MGH header is truncated");
  }
  const Header header = ParseHeader(bytes.data());
  if (header.Version != 1)
  {
    itkExceptionMacro(<< "unknown MGH version " << header.Version);
  }
  const size_t typeSize = TypeSize(header.Type);
  if (typeSize == 0)
  {
    itkExceptionMacro(<< "unsupported MGH voxel type " << header.Type);
  }
  // Sizes come from the file: bounded before anything is allocated from them.
  uint64_t bytesOfData = typeSize;
  for (int32_t size : header.Size)
  {
    // Sizes below 1 are refused before the cast, which would turn a negative one into a huge
    // number. Dividing the limit instead of multiplying first keeps the product from overflowing.
    if (size < 1 || bytesOfData > (uint64_t(1) << 62) / static_cast<uint64_t>(size))
    {
      itkExceptionMacro(<< "invalid MGH image size");
    }
    // For 256 x 256 x 256 float voxels in one frame this ends at 67108864, so the last byte
    // expected is at 284 + 67108864 - 1 = 67109147.
    bytesOfData *= static_cast<uint64_t>(size);
  }
  // The data must really be there: seeking a compressed file decompresses up to that point.
  const uint64_t lastByte = HeaderSize + bytesOfData - 1;
  // A successful seek doesn't prove that the byte exists, so it is read as well.
  unsigned char probe;
  if (lastByte > static_cast<uint64_t>(std::numeric_limits<z_off_t>::max()) ||
      gzseek(file.get(), static_cast<z_off_t>(lastByte), SEEK_SET) < 0 ||
      !ReadBytes(file.get(), &probe, 1))
  {
    itkExceptionMacro(<< "the file holds fewer voxels than its header announces");
  }

  // Without valid geometry the format's default: coronal slices, 1 mm voxels, centred.
  float spacing[3] = { 1.0f, 1.0f, 1.0f };
  // Each inner triple is one image axis in r, a, s: the first runs to the left, the second
  // downwards, the third forwards.
  float directions[3][3] = { { -1.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, -1.0f }, { 0.0f, 1.0f, 0.0f } };
  float center[3] = { 0.0f, 0.0f, 0.0f };
  // Spacing, directions and centre are replaced together or not at all.
  if (header.GoodRAS > 0)
  {
    std::memcpy(spacing, header.Spacing, sizeof(spacing));
    std::memcpy(directions, header.Directions, sizeof(directions));
    std::memcpy(center, header.Center, sizeof(center));
  }
  // The centre position belongs to the point at half the size along each axis.
  double origin[3] = { center[0], center[1], center[2] };
  for (int axis = 0; axis < 3; ++axis)
  {
    for (int row = 0; row < 3; ++row)
    {
      // With the default geometry and 256 voxels per axis, each axis steps back 128 mm from the
      // centre, which gives RAS (128, -128, 128) and, after the sign change below, LPS (-128, 128,
      // 128).
      origin[row] -= directions[axis][row] * spacing[axis] * header.Size[axis] / 2.0;
    }
  }
  // ITK holds LPS.
  const double lpsRas[3] = { -1.0, -1.0, 1.0 };
  this->SetNumberOfDimensions(3);
  for (unsigned int axis = 0; axis < 3; ++axis)
  {
    this->SetDimensions(axis, static_cast<unsigned int>(header.Size[axis]));
    this->SetSpacing(axis, spacing[axis]);
    this->SetOrigin(axis, lpsRas[axis] * origin[axis]);
    std::vector<double> direction(3);
    for (int row = 0; row < 3; ++row)
    {
      // The sign change applies to the r and a components of every axis, not to whole axes.
      direction[row] = lpsRas[row] * directions[axis][row];
    }
    this->SetDirection(axis, direction);
  }
  switch (header.Type)
  {
    case MGHUChar:
      this->SetComponentType(itk::IOComponentEnum::UCHAR);
      break;
    case MGHShort:
      this->SetComponentType(itk::IOComponentEnum::SHORT);
      break;
    case MGHInt:
      this->SetComponentType(itk::IOComponentEnum::INT);
      break;
    // Only float is left here, as TypeSize has already refused unknown codes.
    default:
      this->SetComponentType(itk::IOComponentEnum::FLOAT);
      break;
  }
  const unsigned int frames = static_cast<unsigned int>(header.Size[3]);
  this->SetNumberOfComponents(frames);
  this->SetPixelType(frames > 1 ? itk::IOPixelEnum::VECTOR : itk::IOPixelEnum::SCALAR);
}

//----------------------------------------------------------------------------
void vtkKivoMGHImageIO::Read(void* buffer)
{
  GzFile file = Open(this->m_FileName);
  // gzseek returns the new offset, so anything but HeaderSize is a failure.
  if (!file || gzseek(file.get(), HeaderSize, SEEK_SET) != HeaderSize)
  {
    itkExceptionMacro(<< "cannot read " << this->m_FileName);
  }
  // Taken from what ReadImageInformation stored; the buffer must hold voxels * frames * typeSize
  // bytes.
  const size_t typeSize = this->GetComponentSize();
  const size_t frames = this->GetNumberOfComponents();
  const size_t voxels = this->GetImageSizeInPixels();
  const size_t frameBytes = voxels * typeSize;
  // Frames are stored one after the other; the image interleaves them per voxel.
  std::vector<char> frame(frames > 1 ? frameBytes : 0);
  auto* target = static_cast<char*>(buffer);
  for (size_t f = 0; f < frames; ++f)
  {
    // A single frame goes straight into the caller's buffer. Several frames pass one by one
    // through the scratch frame, which is reused.
    char* values = frames > 1 ? frame.data() : target;
    if (!ReadBytes(file.get(), values, frameBytes))
    {
      itkExceptionMacro(<< "the file holds fewer voxels than its header announces");
    }
    switch (this->GetComponentType())
    {
      case itk::IOComponentEnum::SHORT:
        SwapRangeFromBigEndian<int16_t>(values, voxels);
        break;
      case itk::IOComponentEnum::INT:
        SwapRangeFromBigEndian<int32_t>(values, voxels);
        break;
      case itk::IOComponentEnum::FLOAT:
        SwapRangeFromBigEndian<float>(values, voxels);
        break;
      // Single bytes have no byte order to change.
      default:
        break;
    }
    if (frames > 1)
    {
      for (size_t v = 0; v < voxels; ++v)
      {
        // With 2 frames of shorts, voxel 5 of frame 1 moves from byte 10 of the frame to byte (5 *
        // 2 + 1) * 2 = 22 of the image.
        std::memcpy(target + (v * frames + f) * typeSize, values + v * typeSize, typeSize);
      }
    }
  }
}

//----------------------------------------------------------------------------
void vtkKivoMGHImageIO::WriteImageInformation()
{
  // CanWriteFile already answers false; throwing makes a direct call fail visibly too.
  itkExceptionMacro(<< "MGH files are not written");
}

void vtkKivoMGHImageIO::Write(const void*)
{
  itkExceptionMacro(<< "MGH files are not written");
}
