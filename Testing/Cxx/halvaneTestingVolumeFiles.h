// Small image files for the tests of the volume readers: written with ITK's own image IOs,
// and MGH files byte by byte (Debian's ITK has no MGH IO). Tests that include this header link
// the ITK IO libraries they use and VTK::zlib.

#ifndef halvaneTestingVolumeFiles_h
#define halvaneTestingVolumeFiles_h

#include <itkImageIOBase.h>
#include <itkMetaDataObject.h>

#include <vtk_zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

/// Voxel values that differ from voxel to voxel and component to component (0..96).
inline double halvaneTestingVoxel(size_t voxel, int component)
{
  return static_cast<double>((voxel * 7 + component * 13) % 97);
}

/// The geometry of a test image, in ITK's LPS.
struct halvaneTestingGeometry
{
  double Spacing[3] = { 1.0, 1.0, 1.0 };
  double Origin[3] = { 0.0, 0.0, 0.0 };
  double Direction[3][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } }; // [row][axis]
};

/// Voxels of the component type from values (component fastest, then x, y, z).
inline std::vector<char> halvaneTestingBuffer(itk::IOComponentEnum type,
                                              const std::vector<double>& values)
{
  std::vector<char> buffer;
  auto append = [&buffer](auto value)
  {
    const char* bytes = reinterpret_cast<const char*>(&value);
    buffer.insert(buffer.end(), bytes, bytes + sizeof(value));
  };
  for (double value : values)
  {
    switch (type)
    {
      case itk::IOComponentEnum::UCHAR:
        append(static_cast<unsigned char>(value));
        break;
      case itk::IOComponentEnum::USHORT:
        append(static_cast<unsigned short>(value));
        break;
      case itk::IOComponentEnum::SHORT:
        append(static_cast<short>(value));
        break;
      case itk::IOComponentEnum::INT:
        append(static_cast<int>(value));
        break;
      default:
        append(static_cast<float>(value));
        break;
    }
  }
  return buffer;
}

/// The key/value pairs of a diffusion-weighted NRRD file: its modality, a b-value of 1000 and
/// one gradient per component, the first a baseline ("0 0 0") and the others \a direction.
inline std::map<std::string, std::string> halvaneTestingDWIEntries(int gradients,
                                                                   const char* direction)
{
  std::map<std::string, std::string> entries = { { "modality", "DWMRI" },
                                                 { "DWMRI_b-value", "1000" } };
  for (int g = 0; g < gradients; ++g)
  {
    char key[32];
    std::snprintf(key, sizeof(key), "DWMRI_gradient_%04d", g);
    entries[key] = g == 0 ? "0 0 0" : direction;
  }
  return entries;
}

/// Writes an image of the given size (2 or 3 axes) with the IO: halvaneTestingVoxel values
/// plus offset, the geometry's spacing, origin and directions, and the dictionary's text
/// entries (NRRD writes them as key/value pairs).
inline void halvaneTestingWriteImage(itk::ImageIOBase* io, const std::string& fileName,
                                     const std::vector<unsigned int>& size, unsigned int components,
                                     itk::IOComponentEnum type, itk::IOPixelEnum pixel,
                                     double offset = 0.0,
                                     const halvaneTestingGeometry& geometry = {},
                                     const std::map<std::string, std::string>& entries = {})
{
  const unsigned int dimensions = static_cast<unsigned int>(size.size());
  io->SetNumberOfDimensions(dimensions);
  itk::ImageIORegion region(dimensions);
  size_t voxels = 1;
  for (unsigned int axis = 0; axis < dimensions; ++axis)
  {
    io->SetDimensions(axis, size[axis]);
    io->SetSpacing(axis, geometry.Spacing[axis]);
    io->SetOrigin(axis, geometry.Origin[axis]);
    std::vector<double> direction;
    for (unsigned int row = 0; row < dimensions; ++row)
    {
      direction.push_back(geometry.Direction[row][axis]);
    }
    io->SetDirection(axis, direction);
    region.SetIndex(axis, 0);
    region.SetSize(axis, size[axis]);
    voxels *= size[axis];
  }
  std::vector<double> values;
  for (size_t v = 0; v < voxels; ++v)
  {
    for (unsigned int c = 0; c < components; ++c)
    {
      values.push_back(halvaneTestingVoxel(v, static_cast<int>(c)) + offset);
    }
  }
  io->SetComponentType(type);
  io->SetNumberOfComponents(components);
  io->SetPixelType(pixel);
  for (const auto& entry : entries)
  {
    itk::EncapsulateMetaData<std::string>(io->GetMetaDataDictionary(), entry.first, entry.second);
  }
  io->SetIORegion(region);
  io->SetFileName(fileName);
  std::vector<char> buffer = halvaneTestingBuffer(type, values);
  io->Write(buffer.data());
}

/// The header fields of an MGH file (directions: one row per voxel axis, in RAS).
struct halvaneTestingMGH
{
  int32_t Version = 1;
  int32_t Size[3] = { 4, 3, 2 };
  int32_t Frames = 1;
  int32_t Type = 3; // 0 unsigned char, 1 int, 3 float, 4 short
  int16_t GoodRAS = 1;
  float Spacing[3] = { 1.0f, 1.0f, 1.0f };
  float Directions[3][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
  float Center[3] = { 0.0f, 0.0f, 0.0f };
};

/// Writes an MGH file (gzip-compressed when compressed) whose voxel v of frame f holds
/// value(v, f); with keepBytes > 0 only that many bytes of the uncompressed content are kept.
inline void halvaneTestingWriteMGH(const std::string& fileName, const halvaneTestingMGH& mgh,
                                   const std::function<double(size_t, int)>& value, bool compressed,
                                   size_t keepBytes = 0)
{
  std::vector<unsigned char> content(284, 0);
  auto put = [&content](size_t offset, const void* source, size_t size)
  {
    // Big-endian: the bytes of the little-endian value in reverse.
    const auto* bytes = static_cast<const unsigned char*>(source);
    for (size_t i = 0; i < size; ++i)
    {
      content[offset + i] = bytes[size - 1 - i];
    }
  };
  put(0, &mgh.Version, 4);
  for (int i = 0; i < 3; ++i)
  {
    put(4 + 4 * i, &mgh.Size[i], 4);
  }
  put(16, &mgh.Frames, 4);
  put(20, &mgh.Type, 4);
  put(28, &mgh.GoodRAS, 2);
  for (int i = 0; i < 3; ++i)
  {
    put(30 + 4 * i, &mgh.Spacing[i], 4);
    put(78 + 4 * i, &mgh.Center[i], 4);
    for (int j = 0; j < 3; ++j)
    {
      put(42 + 12 * i + 4 * j, &mgh.Directions[i][j], 4);
    }
  }
  const size_t voxels = static_cast<size_t>(mgh.Size[0]) * mgh.Size[1] * mgh.Size[2];
  const size_t limit = keepBytes > 0 ? keepBytes : std::numeric_limits<size_t>::max();
  for (int f = 0; f < mgh.Frames && content.size() < limit; ++f)
  {
    for (size_t v = 0; v < voxels && content.size() < limit; ++v)
    {
      const double x = value(v, f);
      const size_t offset = content.size();
      if (mgh.Type == 0)
      {
        content.push_back(static_cast<unsigned char>(x));
        continue;
      }
      const int16_t s = static_cast<int16_t>(x);
      const int32_t i = static_cast<int32_t>(x);
      const float r = static_cast<float>(x);
      const size_t size = mgh.Type == 4 ? 2 : 4;
      content.resize(offset + size);
      put(offset,
          mgh.Type == 4 ? static_cast<const void*>(&s)
                        : (mgh.Type == 1 ? static_cast<const void*>(&i) : &r),
          size);
    }
  }
  if (keepBytes > 0 && keepBytes < content.size())
  {
    content.resize(keepBytes);
  }
  if (compressed)
  {
    gzFile file = gzopen(fileName.c_str(), "wb");
    gzwrite(file, content.data(), static_cast<unsigned int>(content.size()));
    gzclose(file);
  }
  else
  {
    std::ofstream file(fileName, std::ios::binary);
    file.write(reinterpret_cast<const char*>(content.data()),
               static_cast<std::streamsize>(content.size()));
  }
}

#endif
