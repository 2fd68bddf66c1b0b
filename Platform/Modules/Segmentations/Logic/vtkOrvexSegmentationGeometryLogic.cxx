/*
 * Works out a voxel grid for a segmentation from a source node and can move the segmentation's
 * labelmap layers onto it. CalculateOutputGeometry() writes the grid into one shared image,
 * Output, in the segmentation node's frame: a source with its own grid is resized by the
 * oversampling factor, other sources give an axis-aligned box with UserSpacing. It returns an
 * empty string on success and an error text otherwise. ResampleLabelmapsInSegmentationNode() then
 * reads Output, so it needs a successful calculation first and refuses an empty grid.
 * SetSourceGeometryNode() overwrites UserSpacing, so a spacing chosen by hand is set after it.
 */
#include "vtkOrvexSegmentationGeometryLogic.h"

#include "vtkKivoModelNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoTransformNode.h"
#include "vtkOrientedImageData.h"
#include "vtkOrientedImageDataResample.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"
#include "vtkSegmentationConverter.h"

#include "vtkGeneralTransform.h"
#include "vtkImageData.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkPointSet.h"
#include "vtkPoints.h"
#include "vtkSmartPointer.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

vtkStandardNewMacro(vtkOrvexSegmentationGeometryLogic);

namespace
{
const char* const BinaryLabelmap = "Binary labelmap";
const int EmptyExtent[6] = { 0, -1, 0, -1, 0, -1 };

// One axis with its end below its start leaves no voxels at all; 0 to 0 is a single voxel and not
// empty.
bool IsEmptyExtent(const int e[6])
{
  return e[1] < e[0] || e[3] < e[2] || e[5] < e[4];
}

/// The grid of a volume-like source in its own frame; false for other sources.
bool SourceGrid(vtkKivoDisplayableNode* source, vtkMatrix4x4* ijkToRAS, int extent[6])
{
  if (auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(source))
  {
    // A volume without image data is no grid source, and as it gives no bounds either,
    // CalculateOutputGeometry() reports it as an invalid source.
    if (!volume->GetImageData())
    {
      return false;
    }
    volume->GetIJKToRASMatrix(ijkToRAS);
    volume->GetImageData()->GetExtent(extent);
    return true;
  }
  auto* segmentationNode = vtkKivoSegmentationNode::SafeDownCast(source);
  vtkSegmentation* segmentation = segmentationNode ? segmentationNode->GetSegmentation() : nullptr;
  if (!segmentation || segmentation->GetSourceRepresentationName() != BinaryLabelmap)
  {
    return false;
  }
  // The reference geometry stored with the segmentation comes first; the union of the segments'
  // extents stands in when there is none.
  std::string geometry = segmentation->GetConversionParameter(
    vtkSegmentationConverter::GetReferenceImageGeometryParameterName());
  if (geometry.empty())
  {
    geometry =
      segmentation->DetermineCommonLabelmapGeometry(vtkSegmentation::EXTENT_UNION_OF_SEGMENTS);
  }
  return vtkSegmentationConverter::DeserializeImageGeometry(geometry, ijkToRAS, extent);
}

/// Column lengths of the upper 3 x 3 of a matrix.
void Spacings(vtkMatrix4x4* matrix, double spacing[3])
{
  for (int column = 0; column < 3; ++column)
  {
    double sum = 0.0;
    for (int row = 0; row < 3; ++row)
    {
      sum += matrix->GetElement(row, column) * matrix->GetElement(row, column);
    }
    spacing[column] = std::sqrt(sum);
  }
}

/// For each world axis, the image axis closest to it (each image axis once).
void AxisMap(vtkMatrix4x4* imageToWorld, int map[3])
{
  // World axes choose in the order x, y, z, and an image axis already taken is passed over, so the
  // map is a permutation even for oblique grids. With i along y and j along x it is 1, 0, 2.
  bool used[3] = { false, false, false };
  double spacing[3];
  Spacings(imageToWorld, spacing);
  for (int position = 0; position < 3; ++position)
  {
    int best = -1;
    double bestValue = -1.0;
    for (int axis = 0; axis < 3; ++axis)
    {
      // Divided by the spacing, the element is the cosine of the angle to the world axis, so
      // coarse axes have no advantage; a column of length 0 counts as 0.
      const double value = spacing[axis] > 0.0
                             ? std::fabs(imageToWorld->GetElement(position, axis)) / spacing[axis]
                             : 0.0;
      if (!used[axis] && value > bestValue)
      {
        best = axis;
        bestValue = value;
      }
    }
    map[position] = best;
    used[best] = true;
  }
}

/// Linear transform from one node's frame to another's (null: world); false when not linear.
bool MatrixBetween(vtkKivoTransformNode* from, vtkKivoTransformNode* to, vtkMatrix4x4* matrix)
{
  matrix->Identity();
  return from == to || vtkKivoTransformNode::GetMatrixTransformBetweenNodes(from, to, matrix) != 0;
}

/// Bounds of a non-volume source in the segmentation's frame; false without content.
bool SourceBounds(vtkKivoDisplayableNode* source, vtkGeneralTransform* sourceToSegmentation,
                  double bounds[6])
{
  // A model gives its points and a segmentation the eight corners of its box. They are transformed
  // first and bounded afterwards, because a turned box no longer lies along the axes.
  std::vector<std::array<double, 3>> points;
  if (auto* model = vtkKivoModelNode::SafeDownCast(source))
  {
    vtkPointSet* mesh = model->GetMesh();
    for (vtkIdType n = 0; mesh && n < mesh->GetNumberOfPoints(); ++n)
    {
      std::array<double, 3> point;
      mesh->GetPoint(n, point.data());
      points.push_back(point);
    }
  }
  else if (auto* segmentationNode = vtkKivoSegmentationNode::SafeDownCast(source))
  {
    vtkSegmentation* segmentation = segmentationNode->GetSegmentation();
    double box[6] = { 1, -1, 1, -1, 1, -1 };
    if (segmentation)
    {
      segmentation->GetBounds(box);
    }
    if (box[1] >= box[0] && box[3] >= box[2] && box[5] >= box[4])
    {
      for (int corner = 0; corner < 8; ++corner)
      {
        // Bits 0, 1 and 2 of corner pick the upper end of x, y and z: corner 5 is upper x, lower
        // y, upper z.
        points.push_back(
          { box[corner & 1 ? 1 : 0], box[corner & 2 ? 3 : 2], box[corner & 4 ? 5 : 4] });
      }
    }
  }
  if (points.empty())
  {
    return false;
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    bounds[2 * axis] = VTK_DOUBLE_MAX;
    bounds[2 * axis + 1] = VTK_DOUBLE_MIN;
  }
  for (auto& point : points)
  {
    sourceToSegmentation->TransformPoint(point.data(), point.data());
    for (int axis = 0; axis < 3; ++axis)
    {
      bounds[2 * axis] = std::min(bounds[2 * axis], point[axis]);
      bounds[2 * axis + 1] = std::max(bounds[2 * axis + 1], point[axis]);
    }
  }
  return true;
}
} // namespace

//----------------------------------------------------------------------------
class vtkOrvexSegmentationGeometryLogic::vtkInternals
{
public:
  // Weak pointers, so the logic does not keep the nodes alive; they read as null once a node is
  // deleted, and each use has to check for that.
  vtkWeakPointer<vtkKivoSegmentationNode> Segmentation;
  vtkWeakPointer<vtkKivoDisplayableNode> Source;
  vtkNew<vtkOrientedImageData> Output;
};

//----------------------------------------------------------------------------
vtkOrvexSegmentationGeometryLogic::vtkOrvexSegmentationGeometryLogic()
  : Internals(new vtkInternals)
{
  // Gives Output an empty extent from the start, so resampling before any calculation is refused.
  this->ResetGeometryImageData();
}

vtkOrvexSegmentationGeometryLogic::~vtkOrvexSegmentationGeometryLogic() = default;

void vtkOrvexSegmentationGeometryLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "InputSegmentationNode: "
     << (this->Internals->Segmentation ? this->Internals->Segmentation->GetID() : "(none)") << "\n";
  os << indent << "SourceGeometryNode: "
     << (this->Internals->Source ? this->Internals->Source->GetID() : "(none)") << "\n";
  os << indent << "OversamplingFactor: " << this->OversamplingFactor << "\n";
  os << indent << "IsotropicSpacing: " << this->IsotropicSpacing << "\n";
  os << indent << "UserSpacing: " << this->UserSpacing[0] << " " << this->UserSpacing[1] << " "
     << this->UserSpacing[2] << "\n";
  os << indent << "PadSegmentation: " << this->PadSegmentation << "\n";
}

//----------------------------------------------------------------------------
void vtkOrvexSegmentationGeometryLogic::SetInputSegmentationNode(vtkKivoSegmentationNode* node)
{
  if (this->Internals->Segmentation != node)
  {
    this->Internals->Segmentation = node;
    this->Modified();
  }
}

vtkKivoSegmentationNode* vtkOrvexSegmentationGeometryLogic::GetInputSegmentationNode()
{
  return this->Internals->Segmentation;
}

void vtkOrvexSegmentationGeometryLogic::SetSourceGeometryNode(vtkKivoDisplayableNode* node)
{
  this->Internals->Source = node;
  vtkNew<vtkMatrix4x4> ijkToRAS;
  int extent[6];
  if (node && SourceGrid(node, ijkToRAS, extent))
  {
    double spacing[3];
    Spacings(ijkToRAS, spacing);
    int map[3];
    AxisMap(ijkToRAS, map);
    for (int position = 0; position < 3; ++position)
    {
      // UserSpacing goes by world axis, so the map is needed: with 2 along i on y, 1 along j on x
      // and 3 along k on z, it becomes 1, 2, 3.
      this->UserSpacing[position] = spacing[map[position]];
    }
  }
  else
  {
    std::fill(this->UserSpacing, this->UserSpacing + 3, 1.0);
  }
  this->Modified();
}

vtkKivoDisplayableNode* vtkOrvexSegmentationGeometryLogic::GetSourceGeometryNode()
{
  return this->Internals->Source;
}

//----------------------------------------------------------------------------
void vtkOrvexSegmentationGeometryLogic::GetAxisIndexMap(int map[3])
{
  vtkNew<vtkMatrix4x4> imageToWorld;
  this->Internals->Output->GetImageToWorldMatrix(imageToWorld);
  AxisMap(imageToWorld, map);
}

// The inverse of GetAxisIndexMap(): with the map 1, 0, 2, output axis 0 gives 1. An index outside
// 0 to 2 gives -1.
int vtkOrvexSegmentationGeometryLogic::GetInputAxisIndexForSpacingOutputAxis(int outputAxis)
{
  int map[3];
  this->GetAxisIndexMap(map);
  for (int position = 0; position < 3; ++position)
  {
    if (map[position] == outputAxis)
    {
      return position;
    }
  }
  return -1;
}

void vtkOrvexSegmentationGeometryLogic::ResetGeometryImageData()
{
  vtkOrientedImageData* output = this->Internals->Output;
  output->Initialize();
  vtkNew<vtkMatrix4x4> identity;
  output->SetImageToWorldMatrix(identity);
  output->SetExtent(const_cast<int*>(EmptyExtent));
}

bool vtkOrvexSegmentationGeometryLogic::IsSourceSegmentationWithBinaryLabelmapMaster()
{
  auto* node = vtkKivoSegmentationNode::SafeDownCast(this->Internals->Source);
  return node && node->GetSegmentation() &&
         node->GetSegmentation()->GetSourceRepresentationName() == BinaryLabelmap;
}

vtkOrientedImageData* vtkOrvexSegmentationGeometryLogic::GetOutputGeometryImageData()
{
  return this->Internals->Output;
}

//----------------------------------------------------------------------------
std::string vtkOrvexSegmentationGeometryLogic::CalculateOutputGeometry()
{
  // Comes before the checks, so every early return leaves an empty grid instead of the result of
  // an earlier call.
  this->ResetGeometryImageData();
  vtkKivoDisplayableNode* source = this->Internals->Source;
  vtkKivoSegmentationNode* segmentationNode = this->Internals->Segmentation;
  if (!source)
  {
    return "Invalid source node";
  }
  vtkKivoTransformNode* targetFrame =
    segmentationNode ? segmentationNode->GetParentTransformNode() : nullptr;

  vtkNew<vtkMatrix4x4> imageToWorld;
  int extent[6];
  vtkNew<vtkMatrix4x4> sourceGrid;
  if (SourceGrid(source, sourceGrid, extent))
  {
    if (IsEmptyExtent(extent))
    {
      return "The source node has no voxels";
    }
    // Written as a negated comparison so that NaN is refused too.
    if (!(this->OversamplingFactor > 0.0) || !std::isfinite(this->OversamplingFactor))
    {
      return "Invalid oversampling factor";
    }
    vtkNew<vtkMatrix4x4> sourceToSegmentation;
    // The grid is described by one matrix, which cannot hold a bending transform; the branch for
    // bounds below accepts one.
    if (!MatrixBetween(source->GetParentTransformNode(), targetFrame, sourceToSegmentation))
    {
      return "The transform between the source node and the segmentation is not linear";
    }
    double spacing[3];
    Spacings(sourceGrid, spacing);
    // Isotropic voxels take the finest spacing of the source, so no axis gets coarser at an
    // oversampling factor of 1.
    const double smallest = std::min(spacing[0], std::min(spacing[1], spacing[2]));
    // New voxel (0, 0, 0)'s outer face on the old grid's outer face; new voxels of the chosen
    // size, as many as fill the old box.
    vtkNew<vtkMatrix4x4> newToOld;
    int newExtent[6];
    for (int axis = 0; axis < 3; ++axis)
    {
      const double wanted =
        (this->IsotropicSpacing ? smallest : spacing[axis]) / this->OversamplingFactor;
      const double ratio = wanted / spacing[axis];
      const int count = extent[2 * axis + 1] - extent[2 * axis] + 1;
      newToOld->SetElement(axis, axis, ratio);
      // Oversampling by 2 of the extent 0 to 3: ratio is 0.5, the first new centre lies at 0 - 0.5
      // + 0.25 = -0.25, and 4 / 0.5 gives 8 voxels, 0 to 7.
      newToOld->SetElement(axis, 3, extent[2 * axis] - 0.5 + 0.5 * ratio);
      newExtent[2 * axis] = 0;
      // Rounded to the nearest count, so the new grid may end a little away from the old face: 3
      // voxels at ratio 2 give 1.5, which becomes 2. At least one voxel is kept.
      newExtent[2 * axis + 1] = std::max(1, static_cast<int>(std::lround(count / ratio))) - 1;
    }
    vtkMatrix4x4::Multiply4x4(sourceGrid, newToOld, imageToWorld);
    // Applied right to left: new index, old index, source frame, segmentation frame.
    vtkMatrix4x4::Multiply4x4(sourceToSegmentation, imageToWorld, imageToWorld);
    std::copy(newExtent, newExtent + 6, extent);
  }
  else
  {
    vtkNew<vtkGeneralTransform> sourceToSegmentation;
    vtkKivoTransformNode::GetTransformBetweenNodes(source->GetParentTransformNode(), targetFrame,
                                                   sourceToSegmentation);
    double bounds[6];
    if (!vtkKivoModelNode::SafeDownCast(source) && !vtkKivoSegmentationNode::SafeDownCast(source))
    {
      return "Invalid source node";
    }
    if (!SourceBounds(source, sourceToSegmentation, bounds))
    {
      return "The source node is empty";
    }
    for (int axis = 0; axis < 3; ++axis)
    {
      const double spacing = this->UserSpacing[axis];
      if (!(spacing > 0.0) || !std::isfinite(spacing))
      {
        return "Invalid spacing";
      }
      const double length = bounds[2 * axis + 1] - bounds[2 * axis];
      // The small amount taken off keeps rounding errors from adding a voxel: 4.0000001 gives 4,
      // not 5, while 4.2 gives 5. A flat source of length 0 still gets one.
      const int count = std::max(1, static_cast<int>(std::ceil(length / spacing - 1e-6)));
      imageToWorld->SetElement(axis, axis, spacing);
      // The matrix refers to voxel centres, so the first centre lies half a voxel inside the lower
      // bound.
      imageToWorld->SetElement(axis, 3, bounds[2 * axis] + 0.5 * spacing);
      extent[2 * axis] = 0;
      extent[2 * axis + 1] = count - 1;
    }
  }

  vtkOrientedImageData* output = this->Internals->Output;
  output->SetImageToWorldMatrix(imageToWorld);
  output->SetExtent(extent);

  vtkSegmentation* segmentation = segmentationNode ? segmentationNode->GetSegmentation() : nullptr;
  // Padding enlarges the extent and leaves the matrix alone, so indices may become negative:
  // content -3 to 5 on a grid 0 to 7 gives -3 to 7.
  if (this->PadSegmentation && segmentation && segmentation->GetNumberOfSegments() > 0)
  {
    int content[6] = { 0, -1, 0, -1, 0, -1 };
    if (segmentation->GetSourceRepresentationName() == BinaryLabelmap)
    {
      segmentation->DetermineCommonLabelmapExtent(content, output, std::vector<std::string>(), true,
                                                  false);
    }
    else
    {
      double bounds[6] = { 1, -1, 1, -1, 1, -1 };
      segmentation->GetBounds(bounds);
      if (bounds[1] >= bounds[0])
      {
        vtkNew<vtkMatrix4x4> worldToImage;
        output->GetWorldToImageMatrix(worldToImage);
        // The grid may be turned against the bounds, so all eight corners are needed to find the
        // index range.
        for (int corner = 0; corner < 8; ++corner)
        {
          const double point[4] = { bounds[corner & 1 ? 1 : 0], bounds[corner & 2 ? 3 : 2],
                                    bounds[corner & 4 ? 5 : 4], 1.0 };
          double ijk[4];
          worldToImage->MultiplyPoint(point, ijk);
          for (int axis = 0; axis < 3; ++axis)
          {
            const int low = static_cast<int>(std::floor(ijk[axis]));
            const int high = static_cast<int>(std::ceil(ijk[axis]));
            // Corner 0 sets the range; the starting 0 to -1 would otherwise pull index 0 or -1
            // into it.
            content[2 * axis] = corner == 0 ? low : std::min(content[2 * axis], low);
            content[2 * axis + 1] = corner == 0 ? high : std::max(content[2 * axis + 1], high);
          }
        }
      }
    }
    if (!IsEmptyExtent(content))
    {
      for (int axis = 0; axis < 3; ++axis)
      {
        extent[2 * axis] = std::min(extent[2 * axis], content[2 * axis]);
        extent[2 * axis + 1] = std::max(extent[2 * axis + 1], content[2 * axis + 1]);
      }
      output->SetExtent(extent);
    }
  }
  return std::string();
}

//----------------------------------------------------------------------------
bool vtkOrvexSegmentationGeometryLogic::ResampleLabelmapsInSegmentationNode()
{
  vtkKivoSegmentationNode* node = this->Internals->Segmentation;
  vtkSegmentation* segmentation = node ? node->GetSegmentation() : nullptr;
  if (!segmentation)
  {
    vtkErrorMacro("ResampleLabelmapsInSegmentationNode: no input segmentation");
    return false;
  }
  vtkOrientedImageData* output = this->Internals->Output;
  if (IsEmptyExtent(output->GetExtent()))
  {
    // Resampling onto nothing would erase every segment.
    vtkErrorMacro("ResampleLabelmapsInSegmentationNode: the output geometry is empty; the "
                  "segments are kept as they are");
    return false;
  }
  if (segmentation->GetSourceRepresentationName() != BinaryLabelmap)
  {
    vtkErrorMacro("ResampleLabelmapsInSegmentationNode: the source representation is not "
                  << BinaryLabelmap);
    return false;
  }
  vtkNew<vtkMatrix4x4> outputToWorld;
  output->GetImageToWorldMatrix(outputToWorld);

  // Everything is resampled before any layer changes, so that a failure changes nothing.
  std::vector<std::pair<vtkOrientedImageData*, vtkSmartPointer<vtkOrientedImageData>>> layers;
  // Goes by layer and not by segment, since segments that share a layer would otherwise be
  // resampled several times.
  for (int layer = 0; layer < segmentation->GetNumberOfLayers(); ++layer)
  {
    auto* image = vtkOrientedImageData::SafeDownCast(segmentation->GetLayerDataObject(layer));
    if (!image)
    {
      continue;
    }
    auto resampled = vtkSmartPointer<vtkOrientedImageData>::New();
    // A layer without voxels has nothing to resample but still moves to the new grid, keeping its
    // scalar type where it has one.
    if (image->IsEmpty() || !image->GetPointData()->GetScalars())
    {
      resampled->SetImageToWorldMatrix(outputToWorld);
      resampled->SetExtent(const_cast<int*>(EmptyExtent));
      resampled->AllocateScalars(
        image->GetPointData()->GetScalars() ? image->GetScalarType() : VTK_UNSIGNED_CHAR, 1);
    }
    else if (!vtkOrientedImageDataResample::ResampleOrientedImageToReferenceOrientedImage(
               image, output, resampled))
    {
      vtkErrorMacro("ResampleLabelmapsInSegmentationNode: layer " << layer
                                                                  << " cannot be resampled");
      return false;
    }
    layers.emplace_back(image, resampled);
  }
  // Opens a block of changes on the node; no return may be added before the matching EndModify(),
  // which needs this value.
  int wasModifying = node->StartModify();
  for (auto& entry : layers)
  {
    // In place, so that the segments of a layer keep sharing it.
    entry.first->DeepCopy(entry.second);
  }
  std::vector<std::string> names;
  segmentation->GetContainedRepresentationNames(names);
  for (const std::string& name : names)
  {
    if (name != BinaryLabelmap)
    {
      // Other representations were made from the old voxels, so they are built anew; the labelmap
      // is their source and is skipped.
      segmentation->CreateRepresentation(name, true);
    }
  }
  for (const std::string& id : segmentation->GetSegmentIDs())
  {
    // Sent after the layers and the other representations are finished, so an observer that reads
    // a segment finds the new state. The ID travels as the call data.
    segmentation->InvokeEvent(vtkSegmentation::RepresentationModified,
                              const_cast<char*>(id.c_str()));
  }
  segmentation->Modified();
  node->EndModify(wasModifying);
  return true;
}
