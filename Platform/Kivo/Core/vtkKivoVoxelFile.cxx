/*
 * Reads the voxels of NRRD and NIfTI files straight into memory that a VTK array then owns, beside
 * an ITK image IO that has already read the header. A layout function parses the header again and
 * works out where the voxels lie; it declines whatever it does not know or whatever differs from
 * what ITK reports. ReadRaw or Inflate then fills a buffer, SwapBytes brings it to the byte order
 * of the host, and the array takes it over. NotHandled means that nothing was decided and ITK can
 * read the file; Failed comes with an error text.
 */
#include "vtkKivoVoxelFile_p.h"

#include "vtkKivoI18N.h"

#include "vtkDataArray.h"
#include "vtkSMPTools.h"

#include "itkImageIOBase.h"
#include "itkNiftiImageIO.h"
#include "itkNrrdImageIO.h"

#include "vtk_zlib.h"

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using Result = vtkKivoVoxelFile::Result;

// The texts are looked up in the context of the storage node, so their translations have to be
// filed under that name.
std::string Tr(const char* text)
{
  return vtkKivoTr("vtkKivoVolumeArchetypeStorageNode", text);
}

// Kept apart from the size, so that types of equal width, such as int32 and float, do not compare
// as equal.
enum class Number
{
  Signed,
  Unsigned,
  Real
};

struct Component
{
  int Size = 0;
  Number Kind = Number::Signed;
  bool operator==(const Component& other) const
  {
    return this->Size == other.Size && this->Kind == other.Kind;
  }
};

// Where and how the voxels of a file lie.
struct Layout
{
  // May differ from the file asked for: a detached NRRD header names another file, and a NIfTI
  // pair keeps its voxels in the .img file.
  std::string DataFile;
  bool Gzip = false;
  uint64_t Start = 0;    // bytes of the data file before the lines to skip, or the gzip stream
  uint64_t LineSkip = 0; // raw: lines skipped after Start
  int64_t ByteSkip = 0;  // raw: bytes skipped after the lines (-1: the voxels end the file);
                         // gzip: decompressed bytes before the voxels
  uint64_t Bytes = 0;    // of the voxels
  int ComponentSize = 1;
  // True when the byte order of the file differs from that of the host; stays false for components
  // of one byte.
  bool Swap = false;
  uint64_t Slices = 1; // byte swapping runs in parallel over these
};

// The number 1 in 16 bits has its 1 in the first byte on a little-endian host and in the second on
// a big-endian one.
bool HostIsBigEndian()
{
  const uint16_t one = 1;
  unsigned char first = 0;
  std::memcpy(&first, &one, 1);
  return first == 0;
}

// The size is asked of ITK and not derived from the type, because LONG and ULONG have 4 or 8 bytes
// depending on the platform. False for component types outside the list.
bool ComponentOf(itk::ImageIOBase* io, Component& component)
{
  using itk::IOComponentEnum;
  switch (io->GetComponentType())
  {
    case IOComponentEnum::UCHAR:
    case IOComponentEnum::USHORT:
    case IOComponentEnum::UINT:
    case IOComponentEnum::ULONG:
    case IOComponentEnum::ULONGLONG:
      component.Kind = Number::Unsigned;
      break;
    case IOComponentEnum::CHAR:
    case IOComponentEnum::SHORT:
    case IOComponentEnum::INT:
    case IOComponentEnum::LONG:
    case IOComponentEnum::LONGLONG:
      component.Kind = Number::Signed;
      break;
    case IOComponentEnum::FLOAT:
    case IOComponentEnum::DOUBLE:
      component.Kind = Number::Real;
      break;
    default:
      return false;
  }
  component.Size = static_cast<int>(io->GetComponentSize());
  return true;
}

// a * b, false on overflow.
bool Multiply(uint64_t& a, uint64_t b)
{
  // The builtin stores the wrapped product even on overflow, so a must not be used after a false
  // result.
  return !__builtin_mul_overflow(a, b, &a);
}

// The voxels as ITK would read them: same component and count, no conversion on the way.
bool AgreesWithITK(itk::ImageIOBase* io, const Component& component, unsigned int components,
                   uint64_t bytes)
{
  Component itkComponent;
  return ComponentOf(io, itkComponent) && itkComponent == component &&
         io->GetNumberOfComponents() == components &&
         static_cast<uint64_t>(io->GetImageSizeInBytes()) == bytes;
}

// Only decides how the byte swapping is split, not how much is read: an image of 64 x 64 x 30 x
// 100 gives 30 parts, each holding 100 slices' worth of voxels.
uint64_t SlicesOf(itk::ImageIOBase* io)
{
  return io->GetNumberOfDimensions() > 2 ? std::max<uint64_t>(1, io->GetDimensions(2)) : 1;
}

// The sizes are compared first, since the subtraction would wrap around for a text shorter than
// the ending. Upper and lower case differ.
bool EndsWith(const std::string& text, const std::string& end)
{
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool IsFile(const std::string& path)
{
  // With an error code the call does not throw for a path that is missing or cannot be examined;
  // it answers false.
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::u8path(path), error);
}

//----------------------------------------------------------------------------
// NRRD

bool NrrdComponent(const std::string& type, Component& component)
{
  // Built once, on the first call. A type without an entry, such as block, makes NrrdLayout
  // decline the file.
  static const std::map<std::string, Component> types = {
    { "signed char", { 1, Number::Signed } },
    { "int8", { 1, Number::Signed } },
    { "int8_t", { 1, Number::Signed } },
    { "uchar", { 1, Number::Unsigned } },
    { "unsigned char", { 1, Number::Unsigned } },
    { "uint8", { 1, Number::Unsigned } },
    { "uint8_t", { 1, Number::Unsigned } },
    { "short", { 2, Number::Signed } },
    { "short int", { 2, Number::Signed } },
    { "signed short", { 2, Number::Signed } },
    { "signed short int", { 2, Number::Signed } },
    { "int16", { 2, Number::Signed } },
    { "int16_t", { 2, Number::Signed } },
    { "ushort", { 2, Number::Unsigned } },
    { "unsigned short", { 2, Number::Unsigned } },
    { "unsigned short int", { 2, Number::Unsigned } },
    { "uint16", { 2, Number::Unsigned } },
    { "uint16_t", { 2, Number::Unsigned } },
    { "int", { 4, Number::Signed } },
    { "signed int", { 4, Number::Signed } },
    { "int32", { 4, Number::Signed } },
    { "int32_t", { 4, Number::Signed } },
    { "uint", { 4, Number::Unsigned } },
    { "unsigned int", { 4, Number::Unsigned } },
    { "uint32", { 4, Number::Unsigned } },
    { "uint32_t", { 4, Number::Unsigned } },
    { "longlong", { 8, Number::Signed } },
    { "long long", { 8, Number::Signed } },
    { "long long int", { 8, Number::Signed } },
    { "signed long long", { 8, Number::Signed } },
    { "signed long long int", { 8, Number::Signed } },
    { "int64", { 8, Number::Signed } },
    { "int64_t", { 8, Number::Signed } },
    { "ulonglong", { 8, Number::Unsigned } },
    { "unsigned long long", { 8, Number::Unsigned } },
    { "unsigned long long int", { 8, Number::Unsigned } },
    { "uint64", { 8, Number::Unsigned } },
    { "uint64_t", { 8, Number::Unsigned } },
    { "float", { 4, Number::Real } },
    { "double", { 8, Number::Real } }
  };
  auto found = types.find(type);
  if (found == types.end())
  {
    return false;
  }
  component = found->second;
  return true;
}

std::vector<std::string> Words(const std::string& text)
{
  std::istringstream stream(text);
  std::vector<std::string> words;
  for (std::string word; stream >> word;)
  {
    words.push_back(word);
  }
  return words;
}

// The whole text has to be one number: "12" and "12 " pass, while "12x", "1.5" for an integer and
// an empty text fail.
template<class T>
bool ParseNumber(const std::string& text, T& value)
{
  std::istringstream stream(text);
  stream >> value;
  // Only eof() is asked after skipping the blanks: a number that ends the text has already reached
  // the end, and skipping from there may set the fail state.
  return !stream.fail() && (stream >> std::ws).eof();
}

// The fields of a NRRD header ("name: value"); key/value pairs and comments are left out.
// headerEnd is the offset just past the blank line ending an attached header, 0 when the file
// ends without one.
bool ReadNrrdFields(const std::string& fileName, std::map<std::string, std::string>& fields,
                    uint64_t& headerEnd)
{
  // The header is read in pieces up to its blank line, so that the voxels of an attached
  // header are not read twice; headers with long key/value lists stay well below the limit.
  constexpr size_t limit = 16u << 20;
  std::ifstream file(std::filesystem::u8path(fileName), std::ios::binary);
  std::string text;
  std::vector<char> piece(64u << 10);
  // The whole text is searched after each piece, so that a blank line split between two pieces is
  // found as well. The last piece may bring voxel bytes along, which the parsing below does not
  // reach.
  while (file && text.size() < limit && text.find("\n\n") == std::string::npos &&
         text.find("\n\r\n") == std::string::npos)
  {
    file.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    text.append(piece.data(), static_cast<size_t>(file.gcount()));
  }
  if (text.rfind("NRRD000", 0) != 0)
  {
    return false;
  }
  headerEnd = 0;
  // At the top of each round start is the line feed before the next line, here the one that ends
  // the magic line.
  size_t start = text.find('\n');
  while (start != std::string::npos && start + 1 < text.size())
  {
    ++start;
    const size_t end = text.find('\n', start);
    if (end == std::string::npos && !file.eof())
    {
      return false; // a header beyond the limit
    }
    std::string line =
      text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end;
    if (!line.empty() && line.back() == '\r')
    {
      line.pop_back();
    }
    // A carriage return inside a line means line ends other than the two kinds handled here, and
    // the fields could be split wrongly.
    if (line.find('\r') != std::string::npos)
    {
      return false;
    }
    if (line.empty())
    {
      // With the line feed of the blank line at offset 100 the voxels begin at 101. A blank line
      // without a line feed yields 0 and is refused.
      headerEnd = end == std::string::npos ? 0 : end + 1;
      return headerEnd != 0;
    }
    if (line[0] == '#')
    {
      continue;
    }
    const size_t field = line.find(": ");
    const size_t pair = line.find(":=");
    // Whichever separator comes first decides: "note:=a: b" is a key/value pair and skipped,
    // "content: a:=b" is a field.
    if (pair != std::string::npos && (field == std::string::npos || pair < field))
    {
      continue;
    }
    if (field == std::string::npos)
    {
      return false;
    }
    // "data file" and "datafile" alike.
    std::string name = line.substr(0, field);
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    const size_t value = line.find_first_not_of(' ', field + 1);
    // A field given twice keeps its last value. One without a value is stored as an empty string,
    // so that count() still tells it from a missing one.
    fields[name] = value == std::string::npos ? std::string() : line.substr(value);
  }
  // A detached header ends with its file.
  return file.eof();
}

// Returns false at the first thing it does not handle; the layout may be partly filled by then and
// must not be used.
bool NrrdLayout(itk::ImageIOBase* io, const std::string& fileName, Layout& layout)
{
  std::map<std::string, std::string> fields;
  uint64_t headerEnd = 0;
  if (!ReadNrrdFields(fileName, fields, headerEnd))
  {
    return false;
  }
  // A missing field and an empty one look alike through this lambda; where the difference matters,
  // as for the data file, the map itself is asked.
  const auto field = [&fields](const char* name)
  {
    auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
  };

  const std::string encoding = field("encoding");
  if (encoding == "gzip" || encoding == "gz")
  {
    layout.Gzip = true;
  }
  else if (encoding != "raw")
  {
    return false;
  }
  Component component;
  if (!NrrdComponent(field("type"), component))
  {
    return false;
  }
  layout.ComponentSize = component.Size;
  // Bytes have no order, so the endian field is required only for wider components. A big-endian
  // file on a little-endian host gives true != false, hence a swap.
  if (component.Size > 1)
  {
    const std::string endian = field("endian");
    if (endian != "little" && endian != "big")
    {
      return false;
    }
    layout.Swap = (endian == "big") != HostIsBigEndian();
  }

  const std::vector<std::string> sizes = Words(field("sizes"));
  size_t dimension = 0;
  // The number of sizes has to match the declared dimension; this also turns away a header that
  // lacks either field.
  if (sizes.empty() || !ParseNumber(field("dimension"), dimension) || dimension != sizes.size())
  {
    return false;
  }
  uint64_t bytes = static_cast<uint64_t>(component.Size);
  std::vector<uint64_t> extents;
  // Shorts with sizes "512 512 100" give 2 * 512 * 512 * 100 = 52428800 bytes. A zero extent or a
  // product beyond 64 bits ends the attempt before anything is allocated.
  for (const std::string& size : sizes)
  {
    uint64_t extent = 0;
    if (!ParseNumber(size, extent) || extent == 0 || !Multiply(bytes, extent))
    {
      return false;
    }
    extents.push_back(extent);
  }
  // ITK moves a component axis that is not the first one to the front: left to ITK.
  const unsigned int components = io->GetNumberOfComponents();
  if (components > 1)
  {
    static const std::vector<std::string> componentKinds = { "vector",
                                                             "covariant-vector",
                                                             "normal",
                                                             "2-vector",
                                                             "3-vector",
                                                             "4-vector",
                                                             "RGB-color",
                                                             "RGBA-color",
                                                             "3-color",
                                                             "4-color",
                                                             "list",
                                                             "point",
                                                             "3D-symmetric-matrix" };
    static const std::vector<std::string> spaceKinds = { "domain", "space", "time", "???", "none" };
    const std::vector<std::string> kinds = Words(field("kinds"));
    // With several components the first axis must be the component axis: sizes "3 256 256" with
    // kinds "vector domain domain" pass when ITK reports 3 components.
    if (kinds.size() != dimension || extents[0] != components ||
        std::find(componentKinds.begin(), componentKinds.end(), kinds[0]) == componentKinds.end())
    {
      return false;
    }
    // The other axes must not hold components, or the order of the values in the file would not be
    // the one ITK delivers.
    for (size_t axis = 1; axis < kinds.size(); ++axis)
    {
      if (std::find(spaceKinds.begin(), spaceKinds.end(), kinds[axis]) == spaceKinds.end())
      {
        return false;
      }
    }
  }
  if (!AgreesWithITK(io, component, components, bytes))
  {
    return false;
  }
  layout.Bytes = bytes;

  // One data file: the header's own file after the header, or one named file.
  const std::string dataFile = field("datafile");
  if (fields.count("datafile"))
  {
    // "LIST" and a pattern such as "slice%03d.raw 1 100 1" stand for several files. A single name
    // containing a blank is declined too, as it cannot be told from a pattern.
    if (dataFile.empty() || dataFile == "LIST" ||
        dataFile.find_first_of(" \t%") != std::string::npos)
    {
      return false;
    }
    std::filesystem::path path = std::filesystem::u8path(dataFile);
    // A relative name is meant from the directory of the header, not from the working directory of
    // the process.
    if (path.is_relative())
    {
      path = std::filesystem::u8path(fileName).parent_path() / path;
    }
    layout.DataFile = path.u8string();
    layout.Start = 0;
  }
  else
  {
    // The header ran to the end of its file and names no data file, so there are no voxels to
    // point at.
    if (headerEnd == 0)
    {
      return false;
    }
    layout.DataFile = fileName;
    layout.Start = headerEnd;
  }
  const std::string lineSkip = field("lineskip");
  const std::string byteSkip = field("byteskip");
  // An absent skip leaves the default 0. A byte skip of -1 is the one negative value with a
  // meaning: the voxels end the file.
  if ((!lineSkip.empty() && !ParseNumber(lineSkip, layout.LineSkip)) ||
      (!byteSkip.empty() && (!ParseNumber(byteSkip, layout.ByteSkip) || layout.ByteSkip < -1)))
  {
    return false;
  }
  // Inflate knows no line skip and would turn a byte skip of -1 into a huge size, so compressed
  // data with any skip is declined.
  if (layout.Gzip && (layout.LineSkip != 0 || layout.ByteSkip != 0))
  {
    return false;
  }
  layout.Slices = SlicesOf(io);
  return true;
}

//----------------------------------------------------------------------------
// NIfTI-1 and NIfTI-2

template<class T>
T Get(const unsigned char* header, size_t offset, bool swap)
{
  // Copied byte by byte because the offset need not be aligned for T; reversing the copy changes
  // the byte order. The caller must keep offset + sizeof(T) within the header.
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, header + offset, sizeof(T));
  if (swap)
  {
    std::reverse(bytes, bytes + sizeof(T));
  }
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

// The cases are the datatype codes of the NIfTI standard. Codes without a case, such as those of
// complex numbers, return false and leave component untouched.
bool NiftiComponent(int datatype, Component& component, unsigned int& components)
{
  components = 1;
  switch (datatype)
  {
    case 2: // unsigned char
      component = { 1, Number::Unsigned };
      return true;
    case 256: // signed char
      component = { 1, Number::Signed };
      return true;
    case 4:
      component = { 2, Number::Signed };
      return true;
    case 512:
      component = { 2, Number::Unsigned };
      return true;
    case 8:
      component = { 4, Number::Signed };
      return true;
    case 768:
      component = { 4, Number::Unsigned };
      return true;
    case 1024:
      component = { 8, Number::Signed };
      return true;
    case 1280:
      component = { 8, Number::Unsigned };
      return true;
    case 16:
      component = { 4, Number::Real };
      return true;
    case 64:
      component = { 8, Number::Real };
      return true;
    case 128: // RGB, interleaved per voxel
      component = { 1, Number::Unsigned };
      components = 3;
      return true;
    case 2304: // RGBA, interleaved per voxel
      component = { 1, Number::Unsigned };
      components = 4;
      return true;
    default:
      return false;
  }
}

bool NiftiLayout(itk::ImageIOBase* io, const std::string& fileName, Layout& layout)
{
  // The single file (.nii, .nii.gz) or the pair (.hdr with .img): other names, compressed
  // pairs and pairs with both a raw and a compressed image file are left to ITK.
  std::string headerFile = fileName;
  bool pair = false;
  if (EndsWith(fileName, ".nii.gz"))
  {
    layout.Gzip = true;
    layout.DataFile = fileName;
  }
  else if (EndsWith(fileName, ".nii"))
  {
    layout.DataFile = fileName;
  }
  else if (EndsWith(fileName, ".hdr") || EndsWith(fileName, ".img"))
  {
    // Either name of a pair leads to both files: "brain.img" gives the stem "brain", then
    // "brain.hdr" for the header and "brain.img" for the voxels.
    const std::string stem = fileName.substr(0, fileName.size() - 4);
    pair = true;
    headerFile = stem + ".hdr";
    layout.DataFile = stem + ".img";
    if (!IsFile(headerFile) || !IsFile(layout.DataFile) || IsFile(stem + ".img.gz") ||
        IsFile(stem + ".hdr.gz"))
    {
      return false;
    }
  }
  else
  {
    return false;
  }

  // 540 bytes hold the longer header, that of NIfTI-2. The zeros give defined values to the bytes
  // that a shorter file does not fill.
  unsigned char header[540] = {};
  // gzopen passes uncompressed files through unchanged, so the same call serves .nii, .hdr and
  // .nii.gz.
  gzFile file = gzopen(headerFile.c_str(), "rb");
  if (!file)
  {
    return false;
  }
  const int read = gzread(file, header, sizeof(header));
  gzclose(file);

  const int32_t size = Get<int32_t>(header, 0, false);
  const int32_t swappedSize = Get<int32_t>(header, 0, true);
  // A header begins with its own size, 348 or 540, and anything else is tried with its bytes
  // reversed: 348 from a file of the other byte order reads as 1543569408 and becomes 348 again
  // when swapped.
  const bool swap = size != 348 && size != 540;
  const int version =
    (swap ? swappedSize : size) == 348 ? 1 : ((swap ? swappedSize : size) == 540 ? 2 : 0);
  // Also catches a failed gzread, which returns -1. A NIfTI-1 file needs to deliver only its 348
  // bytes.
  if (version == 0 || read < (version == 1 ? 348 : 540))
  {
    return false;
  }
  const char* magic = reinterpret_cast<const char*>(header + (version == 1 ? 344 : 4));
  const char* expected = version == 1 ? (pair ? "ni1" : "n+1") : (pair ? "ni2" : "n+2");
  // Four bytes are compared, so the null that ends the text counts too. "n+" marks voxels in the
  // same file and "ni" a pair, which has to fit the file name.
  if (std::memcmp(magic, expected, 4) != 0)
  {
    return false;
  }

  int64_t dims[8];
  // dims[0] is the number of axes and dims[1] to dims[7] are their extents. Version 1 stores 16
  // bits each and version 2 stores 64, so the third extent lies at 40 + 6 = 46 or at 16 + 24 = 40.
  for (int i = 0; i < 8; ++i)
  {
    dims[i] = version == 1 ? Get<int16_t>(header, 40 + 2 * i, swap)
                           : Get<int64_t>(header, 16 + 8 * i, swap);
  }
  const int datatype = Get<int16_t>(header, version == 1 ? 70 : 12, swap);
  const double offset = version == 1 ? Get<float>(header, 108, swap)
                                     : static_cast<double>(Get<int64_t>(header, 168, swap));
  const double slope =
    version == 1 ? Get<float>(header, 112, swap) : Get<double>(header, 176, swap);
  const double intercept =
    version == 1 ? Get<float>(header, 116, swap) : Get<double>(header, 184, swap);

  // ITK rescales voxels with a slope or an intercept.
  if (!(slope == 0.0 || slope == 1.0) || intercept != 0.0)
  {
    return false;
  }
  Component component;
  unsigned int components = 1;
  if (!NiftiComponent(datatype, component, components))
  {
    return false;
  }
  // Keeps the loop below within the eight entries of dims.
  if (dims[0] < 1 || dims[0] > 7)
  {
    return false;
  }
  uint64_t bytes = static_cast<uint64_t>(component.Size) * components;
  // Extents beyond dims[0] are ignored. Floats of 64 x 64 x 30 x 100 give 4 * 64 * 64 * 30 * 100 =
  // 49152000 bytes.
  for (int axis = 1; axis <= dims[0]; ++axis)
  {
    if (dims[axis] < 1 || !Multiply(bytes, static_cast<uint64_t>(dims[axis])))
    {
      return false;
    }
  }
  // Vector voxels lie one component after the other in the file; ITK interleaves them.
  if (dims[0] >= 5 && dims[5] != 1)
  {
    return false;
  }
  if (!AgreesWithITK(io, component, components, bytes))
  {
    return false;
  }
  // In a single file the voxels come after the header and four extension bytes: 348 + 4 = 352 or
  // 540 + 4 = 544. An image file of its own may start with them.
  const double minimumOffset = pair ? 0.0 : (version == 1 ? 352.0 : 544.0);
  // The negated range also refuses an offset that is not a number. It has to stay in front: the
  // cast that checks for a whole number is reached only with values that fit into 64 bits.
  if (!(offset >= minimumOffset && offset < 1e15) ||
      offset != static_cast<double>(static_cast<int64_t>(offset)))
  {
    return false;
  }
  layout.Bytes = bytes;
  layout.ComponentSize = component.Size;
  layout.Swap = swap && component.Size > 1;
  // In a compressed file the offset counts decompressed bytes, so the gzip stream starts at 0 and
  // the offset is dropped after inflating. In a raw file it is a plain file position.
  if (layout.Gzip)
  {
    layout.Start = 0;
    layout.ByteSkip = static_cast<int64_t>(offset);
  }
  else
  {
    layout.Start = static_cast<uint64_t>(offset);
  }
  layout.Slices = SlicesOf(io);
  return true;
}

//----------------------------------------------------------------------------
// Reading

struct OpenFile
{
  // Owned by this object and closed by the destructor; -1 when the file cannot be opened or is not
  // a regular file, which users check before reading.
  int Descriptor = -1;
  uint64_t Size = 0;
  explicit OpenFile(const std::string& path)
  {
    this->Descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status;
    // Pipes and devices have no size that could be compared with the header, so only regular files
    // are kept open.
    if (this->Descriptor >= 0 && ::fstat(this->Descriptor, &status) == 0 && S_ISREG(status.st_mode))
    {
      this->Size = static_cast<uint64_t>(status.st_size);
    }
    else if (this->Descriptor >= 0)
    {
      ::close(this->Descriptor);
      this->Descriptor = -1;
    }
  }
  ~OpenFile()
  {
    if (this->Descriptor >= 0)
    {
      ::close(this->Descriptor);
    }
  }
  // A copy would close the same descriptor a second time.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // pread takes its own offset and leaves the position of the file alone, so the threads of
  // ReadRaw can share one descriptor.
  bool ReadAt(uint64_t offset, char* buffer, uint64_t bytes) const
  {
    while (bytes > 0)
    {
      // Reads may deliver less than asked, hence the loop. Each request is capped at 1 GiB because
      // one call cannot transfer 2 GiB or more.
      const ssize_t got = ::pread(this->Descriptor, buffer, std::min<uint64_t>(bytes, 1u << 30),
                                  static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR)
      {
        continue;
      }
      // Zero means that the file ends before the requested bytes; going on would loop for ever.
      if (got <= 0)
      {
        return false;
      }
      buffer += got;
      offset += static_cast<uint64_t>(got);
      bytes -= static_cast<uint64_t>(got);
    }
    return true;
  }
};

// Fits both malloc and aligned_alloc, and the way the VTK array frees the memory once Read has
// handed it over.
struct FreeBuffer
{
  void operator()(char* buffer) const { std::free(buffer); }
};
using Buffer = std::unique_ptr<char, FreeBuffer>;

// Memory for voxels, freed with free(). Touching fresh memory page by page costs more than
// reading the file: large buffers ask for huge pages where the system gives them on request.
Buffer AllocateVoxels(uint64_t bytes)
{
  constexpr uint64_t hugePage = 2u << 20;
  if (bytes < 2 * hugePage)
  {
    // malloc(0) may return null, which would be taken for a lack of memory, so at least one byte
    // is requested.
    return Buffer(static_cast<char*>(std::malloc(std::max<uint64_t>(1, bytes))));
  }
  // aligned_alloc wants a multiple of the alignment: 5 MiB become 6 MiB. The extra bytes are not
  // part of the image. The advice that follows is a hint, so its result is not checked.
  const uint64_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
  Buffer buffer(static_cast<char*>(std::aligned_alloc(hugePage, rounded)));
  if (buffer)
  {
    ::madvise(buffer.get(), rounded, MADV_HUGEPAGE);
  }
  return buffer;
}

// Maps the memory of a fresh buffer on the other cores, front to back, while one core inflates
// into it. The system clears every page on first touch (on a virtual machine the host may
// back it then, too); left to the core that inflates, that takes longer than inflating.
// Mapping does not change what the memory holds, so it may run beside the writes; where the
// system cannot map without writing, the pages are written before anything is inflated.
class Prefault
{
public:
  Prefault(char* buffer, uint64_t bytes)
    : Buffer(buffer)
    , Bytes(bytes)
    , Pieces((bytes + Piece - 1) / Piece)
  {
    // Two pieces mean more than 8 MiB, for which AllocateVoxels returns memory aligned to 2 MiB;
    // madvise needs such page-aligned addresses.
    if (this->Pieces < 2)
    {
      return;
    }
#ifdef MADV_POPULATE_WRITE
    // Mapping the first piece here also tests whether the system knows the request. If not, the
    // call fails and the writing below takes over.
    if (::madvise(buffer, Piece, MADV_POPULATE_WRITE) == 0)
    {
      this->Next = 1;
      // hardware_concurrency may return 0; the minimum of 2 leaves at least one helper. One core
      // is kept for inflating: 8 cores and 20 MiB give 3 pieces, the first already mapped, and
      // min(7, 2) = 2 threads.
      const unsigned int cores = std::max(2u, std::thread::hardware_concurrency());
      const unsigned int threads =
        static_cast<unsigned int>(std::min<uint64_t>(cores - 1, this->Pieces - 1));
      for (unsigned int i = 0; i < threads; ++i)
      {
        this->Threads.emplace_back([this] { this->Map(); });
      }
      return;
    }
#endif
    // These writes would destroy inflated data, so they have to be finished when the constructor
    // returns; For waits for all its ranges.
    vtkSMPTools::For(
      0, static_cast<vtkIdType>(this->Pieces), 1,
      [this](vtkIdType begin, vtkIdType end)
      {
        const uint64_t last = std::min(this->Bytes, static_cast<uint64_t>(end) * Piece);
        for (uint64_t page = static_cast<uint64_t>(begin) * Piece; page < last; page += 4096)
        {
          this->Buffer[page] = 0;
        }
      });
  }
  ~Prefault()
  {
    // Helpers finish the piece they are at and find no other. They must be joined before the
    // buffer can be freed or handed on.
    this->Next = this->Pieces;
    for (std::thread& thread : this->Threads)
    {
      thread.join();
    }
  }
  Prefault(const Prefault&) = delete;
  Prefault& operator=(const Prefault&) = delete;

private:
  static constexpr uint64_t Piece = 8u << 20;

  void Map()
  {
#ifdef MADV_POPULATE_WRITE
    // The atomic increment gives each piece to one thread only. A failed request does no harm,
    // since the page is then mapped when the inflating core first writes to it.
    for (uint64_t piece = this->Next++; piece < this->Pieces; piece = this->Next++)
    {
      const uint64_t first = piece * Piece;
      ::madvise(this->Buffer + first, std::min(Piece, this->Bytes - first), MADV_POPULATE_WRITE);
    }
#endif
  }

  char* const Buffer;
  const uint64_t Bytes;
  const uint64_t Pieces;
  // Number of the next piece to map; runs past Pieces once all are taken.
  std::atomic<uint64_t> Next{ 0 };
  std::vector<std::thread> Threads;
};

// The offset just past the given number of lines from start; false when the file ends first.
bool SkipLines(const OpenFile& file, uint64_t start, uint64_t lines, uint64_t& offset)
{
  offset = start;
  char chunk[4096];
  while (lines > 0)
  {
    // The inner minimum keeps the subtraction from wrapping when the offset lies beyond the end;
    // the size is then 0 and the skip fails.
    const uint64_t size =
      std::min<uint64_t>(sizeof(chunk), file.Size - std::min(file.Size, offset));
    if (size == 0 || !file.ReadAt(offset, chunk, size))
    {
      return false;
    }
    // Stops just past the last line feed wanted, although the chunk reaches further: skipping one
    // line of "ab", line feed, "cd" from 0 gives offset 3.
    for (uint64_t i = 0; i < size && lines > 0; ++i)
    {
      ++offset;
      lines -= chunk[i] == '\n' ? 1 : 0;
    }
  }
  return true;
}

Result ReadRaw(const Layout& layout, Buffer& voxels, std::string& error)
{
  OpenFile file(layout.DataFile);
  uint64_t offset = 0;
  if (file.Descriptor < 0 || !SkipLines(file, layout.Start, layout.LineSkip, offset))
  {
    return Result::NotHandled;
  }
  if (layout.ByteSkip < 0)
  {
    // Counted back from the end, whatever lines were skipped. For a file smaller than the voxels
    // the 0 cannot pass the size check below.
    offset = file.Size >= layout.Bytes ? file.Size - layout.Bytes : 0;
  }
  else
  {
    offset += static_cast<uint64_t>(layout.ByteSkip);
  }
  // A file shorter or longer than its header says: ITK decides, as it always did.
  if (offset > file.Size || file.Size - offset != layout.Bytes)
  {
    return Result::NotHandled;
  }
  // Up to here the file is turned away without an error text; from here on a problem is reported
  // as Failed.
  voxels = AllocateVoxels(layout.Bytes);
  if (!voxels)
  {
    error = Tr("not enough memory for the image");
    return Result::Failed;
  }
  // Several reads side by side: copying from the page cache and touching the new memory
  // spread over the cores.
  constexpr uint64_t piece = 8u << 20;
  // Rounded up, so that 20 MiB make 3 pieces; the minimum below shortens the last one to 4 MiB.
  const uint64_t pieces = (layout.Bytes + piece - 1) / piece;
  std::atomic<bool> failed(false);
  char* target = voxels.get();
  vtkSMPTools::For(0, static_cast<vtkIdType>(pieces), 1,
                   [&](vtkIdType begin, vtkIdType end)
                   {
                     const uint64_t first = static_cast<uint64_t>(begin) * piece;
                     const uint64_t last =
                       std::min(layout.Bytes, static_cast<uint64_t>(end) * piece);
                     if (!file.ReadAt(offset + first, target + first, last - first))
                     {
                       // The other ranges still run to their end; the flag is looked at only after
                       // For has returned.
                       failed = true;
                     }
                   });
  if (failed)
  {
    error = Tr("the voxels cannot be read from ") + layout.DataFile;
    return Result::Failed;
  }
  return Result::Read;
}

// The length of the gzip member header at the start of in; 0 when in starts no gzip member
// or its header is cut short.
uint64_t GzipHeaderSize(const unsigned char* in, uint64_t size)
{
  enum Flags : unsigned char
  {
    HeaderCrc = 0x02,
    Extra = 0x04,
    Name = 0x08,
    Comment = 0x10,
    Reserved = 0xe0
  };
  // The fixed part has ten bytes: two of magic, the method (8 is deflate), the flags and six that
  // are not needed here. Unknown flag bits could announce fields that cannot be skipped, so they
  // are refused.
  if (size < 10 || in[0] != 0x1f || in[1] != 0x8b || in[2] != 8 || (in[3] & Reserved) != 0)
  {
    return 0;
  }
  const unsigned char flags = in[3];
  uint64_t used = 10;
  if (flags & Extra)
  {
    if (size - used < 2)
    {
      return 0;
    }
    // The length is stored low byte first: 6 and 0 mean 6 bytes, which moves used from 10 over 12
    // to 18.
    const uint64_t extra = in[used] | (static_cast<uint64_t>(in[used + 1]) << 8);
    used += 2;
    if (size - used < extra)
    {
      return 0;
    }
    used += extra;
  }
  // The order matters, as the name lies before the comment. Each ends with a zero byte: the name
  // "a.nii" takes 6 bytes. Without that zero in the remaining input the header is cut short.
  for (const unsigned char text : { Name, Comment })
  {
    if (flags & text)
    {
      const void* end = std::memchr(in + used, 0, size - used);
      if (!end)
      {
        return 0;
      }
      used = static_cast<const unsigned char*>(end) - in + 1;
    }
  }
  // The checksum of the header is stepped over, not compared.
  if (flags & HeaderCrc)
  {
    if (size - used < 2)
    {
      return 0;
    }
    used += 2;
  }
  return used;
}

// Put together from single bytes, so neither the byte order of the host nor the alignment of the
// address matters.
uint32_t LittleEndian32(const unsigned char* bytes)
{
  return bytes[0] | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// The CRC-32 of the bytes, computed in pieces side by side: inflation has one core, the
// check of its output need not.
uint32_t Crc32(const char* bytes, uint64_t size)
{
  constexpr uint64_t piece = 4u << 20;
  // At least one piece, so that crcs[0] exists for a member without any output.
  const uint64_t pieces = std::max<uint64_t>(1, (size + piece - 1) / piece);
  std::vector<uint32_t> crcs(pieces);
  vtkSMPTools::For(0, static_cast<vtkIdType>(pieces), 1,
                   [&](vtkIdType begin, vtkIdType end)
                   {
                     for (vtkIdType i = begin; i < end; ++i)
                     {
                       const uint64_t first = static_cast<uint64_t>(i) * piece;
                       // Each piece starts from 0, independent of the others, and writes only its
                       // own entry, so no locking is needed.
                       crcs[i] = libdeflate_crc32(0, bytes + first, std::min(piece, size - first));
                     }
                   });
  uLong crc = crcs[0];
  for (uint64_t i = 1; i < pieces; ++i)
  {
    // Joining needs the length of the piece appended and must go front to back: 10 MiB are joined
    // from 4, 4 and 2 MiB.
    crc = crc32_combine(crc, crcs[i], static_cast<z_off_t>(std::min(piece, size - i * piece)));
  }
  return static_cast<uint32_t>(crc);
}

// Deflate packs at most about 1032 bytes into one: a header asking for more than that is
// wrong, and nothing is allocated for it.
constexpr uint64_t MaximumInflation = 1032;

Result Inflate(const Layout& layout, Buffer& voxels, std::string& error)
{
  OpenFile file(layout.DataFile);
  // The smallest gzip member has a header of 10 bytes and a trailer of 8. The check also lets the
  // first bytes be looked at below without further tests.
  if (file.Descriptor < 0 || file.Size < layout.Start + 18)
  {
    return Result::NotHandled;
  }
  void* mapping = ::mmap(nullptr, file.Size, PROT_READ, MAP_PRIVATE, file.Descriptor, 0);
  if (mapping == MAP_FAILED)
  {
    return Result::NotHandled;
  }
  // Unmaps on every return below; munmap needs the length, so the size is captured.
  std::unique_ptr<void, std::function<void(void*)>> unmap(mapping, [size = file.Size](void* address)
                                                          { ::munmap(address, size); });
  ::madvise(mapping, file.Size, MADV_SEQUENTIAL);
  ::madvise(mapping, file.Size, MADV_WILLNEED);
  const auto* in = static_cast<const unsigned char*>(mapping) + layout.Start;
  const uint64_t inSize = file.Size - layout.Start;
  if (in[0] != 0x1f || in[1] != 0x8b)
  {
    // Not gzip data; ITK reads it as it did.
    return Result::NotHandled;
  }
  // Includes the decompressed bytes in front of the voxels. ByteSkip is not negative here, as the
  // layout functions see to that for compressed files.
  const uint64_t total = static_cast<uint64_t>(layout.ByteSkip) + layout.Bytes;
  // Divides instead of multiplying, which could overflow. 1000 compressed bytes cannot give
  // 1100000, since 1100000 / 1032 = 1065 is more than 1000.
  if (total / MaximumInflation > inSize)
  {
    error = Tr("the compressed data is far shorter than the image its header describes");
    return Result::Failed;
  }
  voxels = AllocateVoxels(total);
  if (!voxels)
  {
    error = Tr("not enough memory for the image");
    return Result::Failed;
  }
  // Lives until the function returns, on errors too, so its threads have ended before the caller
  // can free the buffer.
  const Prefault prefault(voxels.get(), total);
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decompressor(
    libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  if (!decompressor)
  {
    error = Tr("not enough memory for the image");
    return Result::Failed;
  }
  // One gzip member after the other, each into the space the ones before left. The members'
  // headers and checks are read here, so that the checksum need not be computed by the core
  // that inflates.
  uint64_t inUsed = 0;
  uint64_t outUsed = 0;
  while (inUsed < inSize)
  {
    if (outUsed == total)
    {
      error = Tr("the compressed data holds more than the image its header describes");
      return Result::Failed;
    }
    // Only the unread rest is passed on, so a length in the header cannot lead past the end of the
    // mapping.
    const uint64_t header = GzipHeaderSize(in + inUsed, inSize - inUsed);
    if (header == 0)
    {
      error = Tr("the compressed data is damaged or cut short");
      return Result::Failed;
    }
    inUsed += header;
    size_t memberIn = 0;
    size_t memberOut = 0;
    // This variant reports how much input the member took, which is needed to find its trailer and
    // the next member. The free space passed along keeps the output within the buffer.
    const libdeflate_result result = libdeflate_deflate_decompress_ex(
      decompressor.get(), in + inUsed, inSize - inUsed, voxels.get() + outUsed, total - outUsed,
      &memberIn, &memberOut);
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE)
    {
      error = Tr("the compressed data holds more than the image its header describes");
      return Result::Failed;
    }
    inUsed += memberIn;
    // The trailer holds the CRC-32 and then the length modulo 2^32, so a member of 5 GiB stores
    // 1073741824. The order of the tests matters: the eight bytes must be there before they are
    // read, and the cheap length comes before the checksum.
    if (result != LIBDEFLATE_SUCCESS || inSize - inUsed < 8 ||
        LittleEndian32(in + inUsed + 4) != static_cast<uint32_t>(memberOut) ||
        LittleEndian32(in + inUsed) != Crc32(voxels.get() + outUsed, memberOut))
    {
      error = Tr("the compressed data is damaged or cut short");
      return Result::Failed;
    }
    inUsed += 8;
    outUsed += memberOut;
  }
  if (outUsed != total)
  {
    error = Tr("the compressed data holds less than the image its header describes");
    return Result::Failed;
  }
  // Source and target overlap, which memmove allows and memcpy does not.
  if (layout.ByteSkip > 0)
  {
    // The header in front of the voxels goes; the few bytes it took stay at the end.
    std::memmove(voxels.get(), voxels.get() + layout.ByteSkip, layout.Bytes);
  }
  return Result::Read;
}

// The swap function is a template argument, so the compiler can inline it into the loop. The bytes
// must be aligned for T and hold count whole values.
template<class T, T (*SwapOne)(T)>
void SwapAll(char* bytes, uint64_t count)
{
  T* values = reinterpret_cast<T*>(bytes);
  for (uint64_t i = 0; i < count; ++i)
  {
    values[i] = SwapOne(values[i]);
  }
}

// Wrapped in functions of their own because a compiler builtin cannot serve as a template
// argument.
uint16_t Swap16(uint16_t value)
{
  return __builtin_bswap16(value);
}
uint32_t Swap32(uint32_t value)
{
  return __builtin_bswap32(value);
}
uint64_t Swap64(uint64_t value)
{
  return __builtin_bswap64(value);
}

void SwapBytes(char* voxels, const Layout& layout)
{
  const uint64_t values = layout.Bytes / layout.ComponentSize;
  // When the values do not divide evenly, everything becomes one slice, so that no value is left
  // unswapped.
  const uint64_t slices = values % layout.Slices == 0 ? layout.Slices : 1;
  const uint64_t perSlice = values / slices;
  vtkSMPTools::For(0, static_cast<vtkIdType>(slices), 1,
                   [&](vtkIdType begin, vtkIdType end)
                   {
                     // For shorts of 512 x 512 x 100 a slice has 262144 values; the range 10 to 20
                     // starts at byte 10 * 262144 * 2 = 5242880 and covers 2621440 values.
                     char* first = voxels + begin * perSlice * layout.ComponentSize;
                     const uint64_t count = (end - begin) * perSlice;
                     switch (layout.ComponentSize)
                     {
                       case 2:
                         SwapAll<uint16_t, Swap16>(first, count);
                         break;
                       case 4:
                         SwapAll<uint32_t, Swap32>(first, count);
                         break;
                       case 8:
                         SwapAll<uint64_t, Swap64>(first, count);
                         break;
                       default:
                         break;
                     }
                   });
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoVoxelFile::Result vtkKivoVoxelFile::Read(itk::ImageIOBase* io, const std::string& fileName,
                                                vtkDataArray* voxels, std::string& error)
{
  Layout layout;
  // The type of the image IO chooses the format, not the file name; an IO of another kind is not
  // handled.
  const bool known = dynamic_cast<itk::NrrdImageIO*>(io)    ? NrrdLayout(io, fileName, layout)
                     : dynamic_cast<itk::NiftiImageIO*>(io) ? NiftiLayout(io, fileName, layout)
                                                            : false;
  // The array must already have its type and number of components. The bytes have to make whole
  // tuples and the widths have to match, since the memory is handed over without conversion.
  if (!known || layout.Bytes == 0 ||
      layout.Bytes % (layout.ComponentSize * voxels->GetNumberOfComponents()) != 0 ||
      voxels->GetDataTypeSize() != layout.ComponentSize)
  {
    return Result::NotHandled;
  }
  Buffer buffer;
  const Result result =
    layout.Gzip ? Inflate(layout, buffer, error) : ReadRaw(layout, buffer, error);
  // The array has not been touched yet, and the buffer frees whatever was allocated.
  if (result != Result::Read)
  {
    return result;
  }
  if (layout.Swap)
  {
    SwapBytes(buffer.get(), layout);
  }
  // The array becomes the owner: 0 lets it release the memory, and the last argument makes it use
  // free(). The size counts values, not tuples: 600 bytes of shorts with 3 components are 300
  // values for 100 voxels.
  voxels->SetVoidArray(buffer.release(),
                       static_cast<vtkIdType>(layout.Bytes / layout.ComponentSize), 0,
                       vtkAbstractArray::VTK_DATA_ARRAY_FREE);
  return Result::Read;
}
