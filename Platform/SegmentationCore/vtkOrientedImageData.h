/**
 * @class vtkOrientedImageData
 * @brief An image whose voxel axes may point in any direction.
 *
 * World position of voxel (i, j, k) = origin + D * diag(spacing) * (i, j, k), where the columns
 * of the 3 x 3 direction matrix D are the unit directions of the voxel axes (identity at
 * construction). The direction matrix of vtkImageData itself stays at identity, so VTK filters
 * that do not know about directions keep working in index space; all world mapping goes
 * through the calls of this class.
 *
 * An empty extent is (0, -1, 0, -1, 0, -1); an extent is valid when min <= max on all axes.
 */

#ifndef vtkOrientedImageData_h
#define vtkOrientedImageData_h

#include "vtkImageData.h"
#include "vtkSegmentationCoreModule.h" // For export macro

class vtkMatrix4x4;

class VTKSEGMENTATIONCORE_EXPORT vtkOrientedImageData : public vtkImageData
{
public:
  static vtkOrientedImageData* New();
  vtkTypeMacro(vtkOrientedImageData, vtkImageData);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// Directions of the voxel axes as the columns of a 3 x 3 matrix.
  void SetDirections(double dirs[3][3]);
  void GetDirections(double dirs[3][3]);
  ///@}

  ///@{
  /// Directions as the upper-left 3 x 3 block of a 4 x 4 matrix; the rest is ignored on set and
  /// written as identity on get.
  void SetDirectionMatrix(vtkMatrix4x4* matrix);
  void GetDirectionMatrix(vtkMatrix4x4* matrix);
  ///@}

  ///@{
  /// Image (IJK) to world: columns 0-2 are direction times spacing, column 3 the origin. The
  /// world to image matrix is its inverse and maps world positions to continuous IJK.
  void GetImageToWorldMatrix(vtkMatrix4x4* matrix);
  void GetWorldToImageMatrix(vtkMatrix4x4* matrix);
  ///@}

  ///@{
  /// Splits the matrix into spacing (column norms), directions (normalised columns) and origin
  /// (column 3) with one ModifiedEvent. The two names do the same.
  void SetImageToWorldMatrix(vtkMatrix4x4* matrix);
  void SetGeometryFromImageToWorldMatrix(vtkMatrix4x4* matrix);
  ///@}

  /// The source's directions when it is an oriented image, its vtkImageData direction matrix
  /// otherwise (identity for anything else).
  void CopyDirections(vtkDataObject* source);

  ///@{
  /// Also copy the directions (see CopyDirections).
  void ShallowCopy(vtkDataObject* source) override;
  void DeepCopy(vtkDataObject* source) override;
  void CopyInformationFromPipeline(vtkInformation* information) override;
  ///@}

  /// True when the extent is empty or there are no scalars.
  bool IsEmpty();

  /// World-axis-aligned bounds of the box of voxel centres; uninitialised (min > max) for an
  /// empty extent.
  void ComputeBounds() override;

protected:
  vtkOrientedImageData();
  ~vtkOrientedImageData() override = default;

  double Directions[3][3];

private:
  vtkOrientedImageData(const vtkOrientedImageData&) = delete;
  void operator=(const vtkOrientedImageData&) = delete;

  /// Keeps the vtkImageData direction matrix at identity.
  void ResetBaseDirectionMatrix();
};

#endif
