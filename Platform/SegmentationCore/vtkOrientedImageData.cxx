/*
 * Keeps the directions of an image's voxel axes beside VTK's own extent, spacing and origin, and
 * converts between that split form and a single 4 x 4 image-to-world matrix. Orientation is meant
 * to live in Directions alone: when the base class picks up a direction matrix, in a copy or from
 * a pipeline, the overrides move it into Directions and then call ResetBaseDirectionMatrix. The
 * inverse mapping and the bounds are both built on GetImageToWorldMatrix, so a change to the
 * mapping belongs there and in its counterpart SetImageToWorldMatrix.
 */
#include "vtkOrientedImageData.h"

#include "vtkDataArray.h"
#include "vtkMath.h"
#include "vtkMatrix3x3.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"

#include <algorithm>
#include <cmath>

vtkStandardNewMacro(vtkOrientedImageData);

namespace
{
void CopyMatrix3x3(vtkMatrix3x3* matrix, double dirs[3][3])
{
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      dirs[row][column] = matrix->GetElement(row, column);
    }
  }
}
} // namespace

//----------------------------------------------------------------------------
vtkOrientedImageData::vtkOrientedImageData()
{
  vtkMath::Identity3x3(this->Directions);
}

//----------------------------------------------------------------------------
void vtkOrientedImageData::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Directions:\n";
  for (int row = 0; row < 3; ++row)
  {
    os << indent.GetNextIndent() << this->Directions[row][0] << " " << this->Directions[row][1]
       << " " << this->Directions[row][2] << "\n";
  }
}

//----------------------------------------------------------------------------
void vtkOrientedImageData::SetDirections(double dirs[3][3])
{
  // Gathers over all nine elements whether one differs, so that setting the same directions again
  // does not raise the modification time and make dependent filters run again.
  bool changed = false;
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      changed = changed || this->Directions[row][column] != dirs[row][column];
      this->Directions[row][column] = dirs[row][column];
    }
  }
  if (changed)
  {
    this->Modified();
  }
}

//----------------------------------------------------------------------------
void vtkOrientedImageData::GetDirections(double dirs[3][3])
{
  for (int row = 0; row < 3; ++row)
  {
    std::copy(this->Directions[row], this->Directions[row] + 3, dirs[row]);
  }
}

//----------------------------------------------------------------------------
void vtkOrientedImageData::SetDirectionMatrix(vtkMatrix4x4* matrix)
{
  if (!matrix)
  {
    return;
  }
  double dirs[3][3];
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      dirs[row][column] = matrix->GetElement(row, column);
    }
  }
  this->SetDirections(dirs);
}

//----------------------------------------------------------------------------
void vtkOrientedImageData::GetDirectionMatrix(vtkMatrix4x4* matrix)
{
  if (!matrix)
  {
    return;
  }
  matrix->Identity();
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      matrix->SetElement(row, column, this->Directions[row][column]);
    }
  }
}

//----------------------------------------------------------------------------
void vtkOrientedImageData::GetImageToWorldMatrix(vtkMatrix4x4* matrix)
{
  if (!matrix)
  {
    return;
  }
  matrix->Identity();
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      // Each column is scaled by the spacing of its own axis. With spacing 2 along i and direction
      // (0, 1, 0), column 0 is (0, 2, 0): one step in i moves 2 along world y.
      matrix->SetElement(row, column, this->Directions[row][column] * this->Spacing[column]);
    }
    matrix->SetElement(row, 3, this->Origin[row]);
  }
}

//----------------------------------------------------------------------------
void vtkOrientedImageData::GetWorldToImageMatrix(vtkMatrix4x4* matrix)
{
  if (!matrix)
  {
    return;
  }
  this->GetImageToWorldMatrix(matrix);
  matrix->Invert();
}

//----------------------------------------------------------------------------
void vtkOrientedImageData::SetImageToWorldMatrix(vtkMatrix4x4* matrix)
{
  if (!matrix)
  {
    return;
  }
  double spacing[3];
  double dirs[3][3];
  // Everything is computed into locals and checked before the members are written, so a rejected
  // matrix leaves the image as it was.
  for (int column = 0; column < 3; ++column)
  {
    double axis[3] = { matrix->GetElement(0, column), matrix->GetElement(1, column),
                       matrix->GetElement(2, column) };
    // The spacing is a length and so positive; a mirrored axis shows up in the directions instead.
    // Column (0, -3, 4) gives spacing 5 and direction (0, -0.6, 0.8). The check that follows
    // guards the division by this length.
    spacing[column] = vtkMath::Norm(axis);
    if (!std::isfinite(spacing[column]) || spacing[column] == 0.0)
    {
      vtkErrorMacro("SetImageToWorldMatrix: axis " << column << " has no finite, non-zero length");
      return;
    }
    for (int row = 0; row < 3; ++row)
    {
      dirs[row][column] = axis[row] / spacing[column];
    }
  }
  double origin[3] = { matrix->GetElement(0, 3), matrix->GetElement(1, 3),
                       matrix->GetElement(2, 3) };
  if (!std::isfinite(origin[0]) || !std::isfinite(origin[1]) || !std::isfinite(origin[2]))
  {
    vtkErrorMacro("SetImageToWorldMatrix: the origin is not finite");
    return;
  }
  // Written directly, so that observers see one change rather than three.
  std::copy(spacing, spacing + 3, this->Spacing);
  std::copy(origin, origin + 3, this->Origin);
  for (int row = 0; row < 3; ++row)
  {
    std::copy(dirs[row], dirs[row] + 3, this->Directions[row]);
  }
  // The base class's setters for spacing and origin refresh its index-to-physical matrices.
  // Writing the members directly skips that, so it is done here.
  this->ComputeTransforms();
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkOrientedImageData::SetGeometryFromImageToWorldMatrix(vtkMatrix4x4* matrix)
{
  this->SetImageToWorldMatrix(matrix);
}

//----------------------------------------------------------------------------
void vtkOrientedImageData::CopyDirections(vtkDataObject* source)
{
  double dirs[3][3];
  vtkMath::Identity3x3(dirs);
  // Asked first, because an oriented image is a vtkImageData too and its base matrix stays at
  // identity, which would lose its directions. A null source fails both casts and gives identity.
  if (auto* oriented = vtkOrientedImageData::SafeDownCast(source))
  {
    oriented->GetDirections(dirs);
  }
  else if (auto* image = vtkImageData::SafeDownCast(source))
  {
    CopyMatrix3x3(image->GetDirectionMatrix(), dirs);
  }
  this->SetDirections(dirs);
}

//----------------------------------------------------------------------------
void vtkOrientedImageData::ShallowCopy(vtkDataObject* source)
{
  this->Superclass::ShallowCopy(source);
  this->CopyDirections(source);
  // Has to follow the base class copy, which may bring in the source's direction matrix; left
  // there, the orientation would be held twice.
  this->ResetBaseDirectionMatrix();
}

//----------------------------------------------------------------------------
void vtkOrientedImageData::DeepCopy(vtkDataObject* source)
{
  this->Superclass::DeepCopy(source);
  this->CopyDirections(source);
  this->ResetBaseDirectionMatrix();
}

//----------------------------------------------------------------------------
void vtkOrientedImageData::CopyInformationFromPipeline(vtkInformation* information)
{
  this->Superclass::CopyInformationFromPipeline(information);
  // A pipeline that carries a direction hands it over as the base class's matrix; keep it as
  // ours, and otherwise keep the directions this image already has.
  if (!this->Superclass::GetDirectionMatrix()->IsIdentity())
  {
    double dirs[3][3];
    CopyMatrix3x3(this->Superclass::GetDirectionMatrix(), dirs);
    this->SetDirections(dirs);
    // Comes after the matrix has been read, as this replaces it with identity.
    this->ResetBaseDirectionMatrix();
  }
}

//----------------------------------------------------------------------------
void vtkOrientedImageData::ResetBaseDirectionMatrix()
{
  // The base class may have taken a source's own direction matrix: ours holds it now.
  if (!this->Superclass::GetDirectionMatrix()->IsIdentity())
  {
    // A new matrix is handed over instead of setting the present one to identity, since that
    // object may be shared with the source.
    this->Superclass::SetDirectionMatrix(vtkNew<vtkMatrix3x3>());
  }
}

//----------------------------------------------------------------------------
bool vtkOrientedImageData::IsEmpty()
{
  const int* extent = this->Extent;
  if (extent[0] > extent[1] || extent[2] > extent[3] || extent[4] > extent[5])
  {
    return true;
  }
  // A valid extent whose scalars were never allocated counts as empty too, so callers can use the
  // scalars after this test.
  return this->GetPointData()->GetScalars() == nullptr;
}

//----------------------------------------------------------------------------
void vtkOrientedImageData::ComputeBounds()
{
  const int* extent = this->Extent;
  if (extent[0] > extent[1] || extent[2] > extent[3] || extent[4] > extent[5])
  {
    vtkMath::UninitializeBounds(this->Bounds);
    return;
  }
  vtkNew<vtkMatrix4x4> imageToWorld;
  this->GetImageToWorldMatrix(imageToWorld);
  for (int axis = 0; axis < 3; ++axis)
  {
    // VTK_DOUBLE_MIN is VTK's large negative limit, not the smallest positive double, so the first
    // corner replaces both start values.
    this->Bounds[2 * axis] = VTK_DOUBLE_MAX;
    this->Bounds[2 * axis + 1] = VTK_DOUBLE_MIN;
  }
  for (int corner = 0; corner < 8; ++corner)
  {
    // The bits of corner select the low or high end per axis: corner 5 is (i max, j min, k max).
    // Eight corners are needed because with turned axes any of them can be the extreme one. After
    // a turn by 90 degrees about z, for instance, the j range decides the x bounds.
    const double ijk[4] = { double(extent[corner & 1 ? 1 : 0]), double(extent[corner & 2 ? 3 : 2]),
                            double(extent[corner & 4 ? 5 : 4]), 1.0 };
    double world[4];
    imageToWorld->MultiplyPoint(ijk, world);
    for (int axis = 0; axis < 3; ++axis)
    {
      this->Bounds[2 * axis] = std::min(this->Bounds[2 * axis], world[axis]);
      this->Bounds[2 * axis + 1] = std::max(this->Bounds[2 * axis + 1], world[axis]);
    }
  }
  this->ComputeTime.Modified();
}
