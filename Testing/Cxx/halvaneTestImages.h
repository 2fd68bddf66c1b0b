#ifndef halvaneTestImages_h
#define halvaneTestImages_h

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include <cstring>

/// A 2D image of unsigned 8-bit values with the given number of components, counting up from
/// the seed (modulo 256), so that a pixel moved, dropped or changed is seen.
inline vtkSmartPointer<vtkImageData> halvaneCountingImage(int width, int height, int components,
                                                          int seed = 0)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(width, height, 1);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, components);
  auto* pixels = static_cast<unsigned char*>(image->GetScalarPointer());
  for (int i = 0; i < width * height * components; ++i)
  {
    pixels[i] = static_cast<unsigned char>(i + seed);
  }
  return image;
}

/// Whether two images have the same dimensions, scalar type, components and values.
inline bool halvaneSamePixels(vtkImageData* a, vtkImageData* b)
{
  if (!a || !b || a->GetScalarType() != b->GetScalarType() ||
      a->GetNumberOfScalarComponents() != b->GetNumberOfScalarComponents())
  {
    return false;
  }
  int* da = a->GetDimensions();
  int* db = b->GetDimensions();
  if (da[0] != db[0] || da[1] != db[1] || da[2] != db[2])
  {
    return false;
  }
  size_t bytes = static_cast<size_t>(a->GetNumberOfPoints()) * a->GetNumberOfScalarComponents() *
                 a->GetScalarSize();
  return bytes == 0 || std::memcmp(a->GetScalarPointer(), b->GetScalarPointer(), bytes) == 0;
}

#endif
