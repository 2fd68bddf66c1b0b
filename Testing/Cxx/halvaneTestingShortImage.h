// A short-voxel image file written with an ITK image IO, for the tests that drive the running
// program with volume files of their own.

#ifndef halvaneTestingShortImage_h
#define halvaneTestingShortImage_h

#include <itkImageIOBase.h>

#include <functional>
#include <string>
#include <vector>

/// Writes a short image of the size with the IO, voxel (x, y, z) holding value(x, y, z), unit
/// spacing, origin at zero (along z at originZ) and identity directions.
inline void halvaneTestingWriteShortImage(
  itk::ImageIOBase* io, const std::string& fileName, const std::vector<unsigned int>& size,
  const std::function<short(unsigned int, unsigned int, unsigned int)>& value, double originZ = 0.)
{
  io->SetNumberOfDimensions(3);
  itk::ImageIORegion region(3);
  for (unsigned int axis = 0; axis < 3; ++axis)
  {
    io->SetDimensions(axis, size[axis]);
    io->SetSpacing(axis, 1.);
    io->SetOrigin(axis, axis == 2 ? originZ : 0.);
    std::vector<double> direction(3, 0.);
    direction[axis] = 1.;
    io->SetDirection(axis, direction);
    region.SetIndex(axis, 0);
    region.SetSize(axis, size[axis]);
  }
  io->SetComponentType(itk::IOComponentEnum::SHORT);
  io->SetPixelType(itk::IOPixelEnum::SCALAR);
  io->SetNumberOfComponents(1);
  io->SetIORegion(region);
  io->SetFileName(fileName);
  std::vector<short> voxels;
  for (unsigned int z = 0; z < size[2]; ++z)
  {
    for (unsigned int y = 0; y < size[1]; ++y)
    {
      for (unsigned int x = 0; x < size[0]; ++x)
      {
        voxels.push_back(value(x, y, z));
      }
    }
  }
  io->Write(voxels.data());
}

#endif
