// Shared by the slice logic tests: volumes whose voxels hold a known function of their index,
// and a scene with its colour tables, a slice node and its slice logic.

#ifndef vtkKivoSliceLogicTesting_h
#define vtkKivoSliceLogicTesting_h

#include "vtkKivoColorLogic.h"
#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoScalarVolumeDisplayNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceCompositeNode.h"
#include "vtkKivoSliceLogic.h"
#include "vtkKivoSliceNode.h"

#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include <array>
#include <functional>
#include <string>

using vtkKivoTestingVoxelValue = std::function<double(int i, int j, int k)>;

/// The volume of the tests: voxel (i, j, k) holds 100 k + 10 j + i.
inline double vtkKivoTestingIndexValue(double i, double j, double k)
{
  return 100.0 * k + 10.0 * j + i;
}

/// A short volume (or label map) in the scene with a display node that shows values 0..255 as
/// grey levels 0..255 (window 256, level 128) without interpolation, with the default colour
/// table of its class.
inline vtkKivoScalarVolumeNode* vtkKivoTestingAddVolume(
  vtkKivoScene* scene, std::array<int, 3> dimensions, std::array<double, 3> spacing,
  const vtkKivoTestingVoxelValue& value, bool labelMap = false, const std::string& name = "Volume")
{
  vtkNew<vtkImageData> image;
  image->SetDimensions(dimensions.data());
  image->AllocateScalars(VTK_SHORT, 1);
  auto* voxels = static_cast<short*>(image->GetScalarPointer());
  for (int k = 0; k < dimensions[2]; ++k)
  {
    for (int j = 0; j < dimensions[1]; ++j)
    {
      for (int i = 0; i < dimensions[0]; ++i)
      {
        *voxels++ = static_cast<short>(value(i, j, k));
      }
    }
  }
  vtkSmartPointer<vtkKivoScalarVolumeNode> volume;
  if (labelMap)
  {
    volume = vtkSmartPointer<vtkKivoLabelMapVolumeNode>::New();
  }
  else
  {
    volume = vtkSmartPointer<vtkKivoScalarVolumeNode>::New();
  }
  volume->SetName(name.c_str());
  volume->SetSpacing(spacing.data());
  volume->SetAndObserveImageData(image);
  scene->AddNode(volume);
  volume->CreateDefaultDisplayNodes();
  if (auto* display = vtkKivoScalarVolumeDisplayNode::SafeDownCast(volume->GetDisplayNode()))
  {
    display->SetWindowLevel(256.0, 128.0);
    display->SetInterpolate(0);
  }
  return volume;
}

/// A uniform volume of one value.
inline vtkKivoScalarVolumeNode* vtkKivoTestingAddUniformVolume(vtkKivoScene* scene, double value,
                                                               const std::string& name)
{
  return vtkKivoTestingAddVolume(
    scene, { 10, 5, 3 }, { 4.0, 4.0, 4.0 }, [value](int, int, int) { return value; }, false, name);
}

inline vtkKivoScalarVolumeDisplayNode* vtkKivoTestingDisplay(vtkKivoVolumeNode* volume)
{
  return vtkKivoScalarVolumeDisplayNode::SafeDownCast(volume->GetDisplayNode());
}

/// Turns the volume's index axes 20 degrees about S, then 10 degrees about R.
inline void vtkKivoTestingMakeOblique(vtkKivoVolumeNode* volume)
{
  vtkNew<vtkTransform> rotation;
  rotation->RotateZ(20.0);
  rotation->RotateX(10.0);
  double directions[3][3];
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      directions[row][column] = rotation->GetMatrix()->GetElement(row, column);
    }
  }
  volume->SetIJKToRASDirections(directions);
}

/// A scene with the default colour tables, a slice node of a view and its slice logic.
struct vtkKivoTestingSliceScene
{
  explicit vtkKivoTestingSliceScene(const char* layoutName = "Red")
  {
    this->Colors->SetKivoScene(this->Scene);
    this->SliceNode->SetLayoutName(layoutName);
    this->SliceNode->SetOrientationToDefault();
    this->Scene->AddNode(this->SliceNode);
    this->Logic->SetKivoScene(this->Scene);
    this->Logic->SetSliceNode(this->SliceNode);
  }

  /// Shows the volume as background.
  void ShowBackground(vtkKivoVolumeNode* volume)
  {
    this->Logic->GetSliceCompositeNode()->SetBackgroundVolumeID(volume ? volume->GetID() : nullptr);
  }

  /// World position of a voxel centre.
  static std::array<double, 3> VoxelInWorld(vtkKivoVolumeNode* volume, double i, double j, double k)
  {
    vtkNew<vtkMatrix4x4> ijkToRAS;
    volume->GetIJKToRASMatrix(ijkToRAS);
    double ijk[4] = { i, j, k, 1.0 }, ras[4];
    ijkToRAS->MultiplyPoint(ijk, ras);
    std::array<double, 3> world;
    volume->TransformPointToWorld(ras, world.data());
    return world;
  }

  /// Puts the slice plane through a point.
  void MoveSliceThrough(const std::array<double, 3>& point)
  {
    vtkMatrix4x4* sliceToRAS = this->SliceNode->GetSliceToRAS();
    double offset = 0.0;
    for (int row = 0; row < 3; ++row)
    {
      offset += point[row] * sliceToRAS->GetElement(row, 2);
    }
    this->Logic->SetSliceOffset(offset);
  }

  vtkNew<vtkKivoScene> Scene;
  vtkNew<vtkKivoColorLogic> Colors;
  vtkNew<vtkKivoSliceNode> SliceNode;
  vtkNew<vtkKivoSliceLogic> Logic;
};

#endif
