// Volume fixtures shared by the tests that write and read volumes: voxel patterns, an oblique
// geometry and comparisons.

#ifndef vtkKivoTestingVolumes_h
#define vtkKivoTestingVolumes_h

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include <cmath>
#include <cstring>

/// Sign changes between RAS (the nodes) and LPS (the files).
constexpr double LpsRas[3] = { -1.0, -1.0, 1.0 };

/// An image whose voxel values differ from voxel to voxel and component to component.
inline vtkSmartPointer<vtkImageData> PatternImage(int scalarType, int components, int nx = 5,
                                                  int ny = 4, int nz = 3)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(nx, ny, nz);
  image->AllocateScalars(scalarType, components);
  vtkDataArray* scalars = image->GetPointData()->GetScalars();
  for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i)
  {
    for (int c = 0; c < components; ++c)
    {
      double value = (i * 7 + c * 13) % 97;
      if (scalarType == VTK_FLOAT || scalarType == VTK_DOUBLE)
      {
        value = value / 3.0 - 11.0;
      }
      scalars->SetComponent(i, c, value);
    }
  }
  return image;
}

/// IJK to RAS with oblique directions, unequal spacing and an origin off the axes.
inline vtkSmartPointer<vtkMatrix4x4> ObliqueIJKToRAS()
{
  vtkNew<vtkTransform> transform;
  transform->Translate(-12.5, 30.25, 7.0);
  transform->RotateWXYZ(25.0, 0.3, -0.5, 1.0);
  transform->Scale(0.7, 1.3, 2.5);
  auto matrix = vtkSmartPointer<vtkMatrix4x4>::New();
  matrix->DeepCopy(transform->GetMatrix());
  return matrix;
}

inline bool Near(double a, double b, double tolerance)
{
  return std::abs(a - b) <= tolerance;
}

inline bool Near(vtkMatrix4x4* a, vtkMatrix4x4* b, double tolerance)
{
  for (int i = 0; i < 4; ++i)
  {
    for (int j = 0; j < 4; ++j)
    {
      if (!Near(a->GetElement(i, j), b->GetElement(i, j), tolerance))
      {
        return false;
      }
    }
  }
  return true;
}

inline bool SameVoxels(vtkDataArray* a, vtkDataArray* b)
{
  return a && b && a->GetDataType() == b->GetDataType() &&
         a->GetNumberOfComponents() == b->GetNumberOfComponents() &&
         a->GetNumberOfTuples() == b->GetNumberOfTuples() &&
         std::memcmp(a->GetVoidPointer(0), b->GetVoidPointer(0),
                     a->GetNumberOfValues() * a->GetDataTypeSize()) == 0;
}

#endif
