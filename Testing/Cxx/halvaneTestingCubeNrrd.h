// A small NRRD volume for the tests that drive a child Halvane: 20 x 20 x 20 short voxels of
// 10 mm at the origin, identity LPS axes, written with ITK's NRRD IO. Tests that include this
// header link ITKIONRRD.

#ifndef halvaneTestingCubeNrrd_h
#define halvaneTestingCubeNrrd_h

#include <itkNrrdImageIO.h>

#include <QString>

#include <functional>
#include <vector>

/// Writes the cube to \a fileName, each voxel's value from \a value(i, j, k).
inline void halvaneWriteCubeNrrd(const QString& fileName,
                                 const std::function<short(int, int, int)>& value)
{
  const int size = 20;
  std::vector<short> voxels;
  voxels.reserve(size * size * size);
  for (int k = 0; k < size; ++k)
  {
    for (int j = 0; j < size; ++j)
    {
      for (int i = 0; i < size; ++i)
      {
        voxels.push_back(value(i, j, k));
      }
    }
  }
  itk::NrrdImageIO::Pointer io = itk::NrrdImageIO::New();
  io->SetNumberOfDimensions(3);
  itk::ImageIORegion region(3);
  for (unsigned int axis = 0; axis < 3; ++axis)
  {
    io->SetDimensions(axis, size);
    io->SetSpacing(axis, 10.0);
    io->SetOrigin(axis, 0.0);
    std::vector<double> direction(3, 0.0);
    direction[axis] = 1.0;
    io->SetDirection(axis, direction);
    region.SetIndex(axis, 0);
    region.SetSize(axis, size);
  }
  io->SetComponentType(itk::IOComponentEnum::SHORT);
  io->SetPixelType(itk::IOPixelEnum::SCALAR);
  io->SetNumberOfComponents(1);
  io->SetIORegion(region);
  io->SetFileName(fileName.toStdString());
  io->Write(voxels.data());
}

#endif
