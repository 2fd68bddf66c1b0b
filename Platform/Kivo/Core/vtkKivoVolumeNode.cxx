/*
 * Keeps a voxel image together with its placement in RAS space, held as spacing, origin and a 3x3
 * table of axis directions instead of one matrix. The matrix getters build the 4x4 form from these
 * parts, and the matrix setters split it back into them. Replacing the image and modifying it in
 * place both refresh the volume display nodes first and then raise ImageDataModifiedEvent. A
 * linear transform changes only the geometry, while another kind is applied by resampling the
 * voxels on the unchanged grid.
 */
#include "vtkKivoVolumeNode.h"

#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoVolumeDisplayNode.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkAbstractTransform.h"
#include "vtkCallbackCommand.h"
#include "vtkDataArray.h"
#include "vtkGeneralTransform.h"
#include "vtkImageData.h"
#include "vtkImageReslice.h"
#include "vtkMath.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkPointData.h"
#include "vtkSmartPointer.h"
#include "vtkTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

//----------------------------------------------------------------------------
vtkKivoVolumeNode::vtkKivoVolumeNode() = default;

// The image can outlive the node when others hold it, and its observer carries a raw pointer to
// this node, so the observer has to go first.
vtkKivoVolumeNode::~vtkKivoVolumeNode()
{
  if (this->ImageData)
  {
    this->ImageData->RemoveObserver(this->ImageObserverTag);
  }
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Spacing: " << this->Spacing[0] << " " << this->Spacing[1] << " "
     << this->Spacing[2] << "\n";
  os << indent << "Origin: " << this->Origin[0] << " " << this->Origin[1] << " " << this->Origin[2]
     << "\n";
  os << indent << "IJKToRASDirections:";
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      os << " " << this->IJKToRASDirections[row][column];
    }
  }
  os << "\n";
  os << indent << "ImageData: " << (this->ImageData ? "present" : "(none)") << "\n";
}

//----------------------------------------------------------------------------
vtkImageData* vtkKivoVolumeNode::GetImageData()
{
  return this->ImageData;
}

// Runs when the observed image reports a change in place. VTK passes back the client data given in
// SetAndObserveImageData, which is the node. The display nodes are refreshed before the event goes
// out, so its listeners find derived values that match the new voxels.
void vtkKivoVolumeNode::OnImageModified(vtkObject*, unsigned long, void* clientData, void*)
{
  auto* self = static_cast<vtkKivoVolumeNode*>(clientData);
  self->StorableModified();
  self->UpdateDisplayNodesFromImage();
  self->InvokeCustomModifiedEvent(ImageDataModifiedEvent);
}

// Moves the observer from the old image to the new one; null detaches the image. Setting the image
// already held does nothing, because changes inside it arrive through OnImageModified.
void vtkKivoVolumeNode::SetAndObserveImageData(vtkImageData* imageData)
{
  if (imageData == this->ImageData)
  {
    return;
  }
  if (this->ImageData)
  {
    // The tag belongs to the old image, so it must be used before ImageData and the tag are
    // overwritten. Otherwise the old image would go on calling this node.
    this->ImageData->RemoveObserver(this->ImageObserverTag);
  }
  this->ImageData = imageData;
  if (this->ImageData)
  {
    vtkNew<vtkCallbackCommand> command;
    command->SetClientData(this);
    command->SetCallback(&vtkKivoVolumeNode::OnImageModified);
    // The image keeps its own reference to the command, so the local one may go out of scope here.
    this->ImageObserverTag = this->ImageData->AddObserver(vtkCommand::ModifiedEvent, command);
  }
  int wasModifying = this->StartModify();
  this->StorableModified();
  this->UpdateDisplayNodesFromImage();
  this->Modified();
  this->InvokeCustomModifiedEvent(ImageDataModifiedEvent);
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNode::UpdateDisplayNodesFromImage()
{
  for (int i = 0; i < this->GetNumberOfDisplayNodes(); ++i)
  {
    // Display nodes of other classes have no image pipeline and are passed over.
    if (auto* display = vtkKivoVolumeDisplayNode::SafeDownCast(this->GetNthDisplayNode(i)))
    {
      display->UpdateImageDataPipeline();
    }
  }
}

// Covers the display node that is attached after the image was set: it missed the earlier refresh,
// so it gets one now. References in other roles are left to the superclass.
void vtkKivoVolumeNode::OnNodeReferenceChanged(const char* role, vtkKivoNode* referencedNode)
{
  this->Superclass::OnNodeReferenceChanged(role, referencedNode);
  auto* display = vtkKivoVolumeDisplayNode::SafeDownCast(referencedNode);
  if (display && role && std::strcmp(role, GetDisplayNodeReferenceRole()) == 0)
  {
    display->UpdateImageDataPipeline();
  }
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNode::SetSpacing(double i, double j, double k)
{
  // Equal values return early, so setting the same spacing again marks nothing as modified and
  // raises no event.
  if (this->Spacing[0] == i && this->Spacing[1] == j && this->Spacing[2] == k)
  {
    return;
  }
  this->Spacing[0] = i;
  this->Spacing[1] = j;
  this->Spacing[2] = k;
  this->StorableModified();
  this->Modified();
}

void vtkKivoVolumeNode::SetSpacing(const double spacing[3])
{
  this->SetSpacing(spacing[0], spacing[1], spacing[2]);
}

void vtkKivoVolumeNode::SetOrigin(double r, double a, double s)
{
  if (this->Origin[0] == r && this->Origin[1] == a && this->Origin[2] == s)
  {
    return;
  }
  this->Origin[0] = r;
  this->Origin[1] = a;
  this->Origin[2] = s;
  this->StorableModified();
  this->Modified();
}

void vtkKivoVolumeNode::SetOrigin(const double origin[3])
{
  this->SetOrigin(origin[0], origin[1], origin[2]);
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNode::GetIJKToRASDirections(double directions[3][3])
{
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      directions[row][column] = this->IJKToRASDirections[row][column];
    }
  }
}

// Stores the table as given, with the image axes as columns. Nothing is normalized or made
// orthogonal here: a column whose length is not 1 would scale the spacing in GetIJKToRASMatrix.
void vtkKivoVolumeNode::SetIJKToRASDirections(double directions[3][3])
{
  bool changed = false;
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      // The comparison has to come before the assignment below, and one differing element is
      // enough to keep the flag set for the rest of the loop.
      changed = changed || this->IJKToRASDirections[row][column] != directions[row][column];
      this->IJKToRASDirections[row][column] = directions[row][column];
    }
  }
  if (changed)
  {
    this->StorableModified();
    this->Modified();
  }
}

void vtkKivoVolumeNode::GetIJKToRASDirectionMatrix(vtkMatrix4x4* matrix)
{
  if (!matrix)
  {
    return;
  }
  // Identity clears the translation and sets the last row, so the result holds directions alone,
  // without spacing or origin.
  matrix->Identity();
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      matrix->SetElement(row, column, this->IJKToRASDirections[row][column]);
    }
  }
}

void vtkKivoVolumeNode::SetIJKToRASDirectionMatrix(vtkMatrix4x4* matrix)
{
  if (!matrix)
  {
    return;
  }
  double directions[3][3];
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      directions[row][column] = matrix->GetElement(row, column);
    }
  }
  this->SetIJKToRASDirections(directions);
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNode::GetIJKToRASMatrix(vtkMatrix4x4* matrix)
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
      // Each column is the step in RAS for one voxel along that axis. With direction (0, -0.6,
      // 0.8) and spacing 5 the column becomes (0, -3, 4).
      matrix->SetElement(row, column,
                         this->IJKToRASDirections[row][column] * this->Spacing[column]);
    }
    matrix->SetElement(row, 3, this->Origin[row]);
  }
}

// Splits the matrix into the parts GetIJKToRASMatrix multiplies together: the length of a column
// becomes the spacing and the column divided by it the direction. A column (0, -3, 4) gives
// spacing 5 and direction (0, -0.6, 0.8). Spacing therefore comes out positive and a flipped axis
// shows only in the directions. Shear survives as columns that are not perpendicular. The last row
// is ignored.
void vtkKivoVolumeNode::SetIJKToRASMatrix(vtkMatrix4x4* matrix)
{
  if (!matrix)
  {
    return;
  }
  double directions[3][3];
  double spacing[3];
  double origin[3];
  for (int column = 0; column < 3; ++column)
  {
    double length = 0.0;
    for (int row = 0; row < 3; ++row)
    {
      length += matrix->GetElement(row, column) * matrix->GetElement(row, column);
    }
    length = std::sqrt(length);
    // A column of zeros has no direction, so it falls back to spacing 1 along the matching RAS
    // axis, which also avoids a division by zero.
    spacing[column] = length > 0.0 ? length : 1.0;
    for (int row = 0; row < 3; ++row)
    {
      directions[row][column] =
        length > 0.0 ? matrix->GetElement(row, column) / length : (row == column ? 1.0 : 0.0);
    }
    // The loop variable serves as a row index here, since the origin is the fourth column read
    // from top to bottom.
    origin[column] = matrix->GetElement(column, 3);
  }
  // All parts are computed before the first setter runs, and the three setters share one
  // StartModify/EndModify pair because they describe a single change.
  int wasModifying = this->StartModify();
  this->SetIJKToRASDirections(directions);
  this->SetSpacing(spacing);
  this->SetOrigin(origin);
  this->EndModify(wasModifying);
}

void vtkKivoVolumeNode::GetRASToIJKMatrix(vtkMatrix4x4* matrix)
{
  if (!matrix)
  {
    return;
  }
  this->GetIJKToRASMatrix(matrix);
  matrix->Invert();
}

void vtkKivoVolumeNode::SetRASToIJKMatrix(vtkMatrix4x4* matrix)
{
  if (!matrix)
  {
    return;
  }
  vtkNew<vtkMatrix4x4> ijkToRAS;
  // Inverts into a separate matrix, so the caller's matrix stays as it was.
  vtkMatrix4x4::Invert(matrix, ijkToRAS);
  this->SetIJKToRASMatrix(ijkToRAS);
}

//----------------------------------------------------------------------------
bool vtkKivoVolumeNode::GetRASBounds(double bounds[6])
{
  // Fails without an image or with an empty extent, and then leaves the caller's array untouched.
  // The bounds run through voxel centres, not voxel edges, and do not include a parent transform.
  // With identity directions, origin 0, spacing 2 and extent 0 to 9, an axis spans 0 to 18.
  if (!this->ImageData)
  {
    return false;
  }
  int extent[6];
  this->ImageData->GetExtent(extent);
  if (extent[1] < extent[0] || extent[3] < extent[2] || extent[5] < extent[4])
  {
    return false;
  }
  vtkNew<vtkMatrix4x4> ijkToRAS;
  this->GetIJKToRASMatrix(ijkToRAS);
  vtkMath::UninitializeBounds(bounds);
  for (int corner = 0; corner < 8; ++corner)
  {
    // Bits 0, 1 and 2 of the corner number choose the lower or upper end along i, j and k; corner
    // 5 is upper i, lower j, upper k. All eight are needed because with oblique axes any corner
    // can be the extreme one.
    double ijk[4] = { static_cast<double>(extent[(corner & 1) ? 1 : 0]),
                      static_cast<double>(extent[(corner & 2) ? 3 : 2]),
                      static_cast<double>(extent[(corner & 4) ? 5 : 4]), 1.0 };
    double ras[4];
    ijkToRAS->MultiplyPoint(ijk, ras);
    for (int axis = 0; axis < 3; ++axis)
    {
      // The first corner sets both limits, so the values put there by UninitializeBounds never
      // take part in a comparison.
      if (corner == 0 || ras[axis] < bounds[2 * axis])
      {
        bounds[2 * axis] = ras[axis];
      }
      if (corner == 0 || ras[axis] > bounds[2 * axis + 1])
      {
        bounds[2 * axis + 1] = ras[axis];
      }
    }
  }
  return true;
}

//----------------------------------------------------------------------------
bool vtkKivoVolumeNode::IsCentered()
{
  double bounds[6];
  if (!this->GetRASBounds(bounds))
  {
    return false;
  }
  double center[3] = { (bounds[0] + bounds[1]) / 2.0, (bounds[2] + bounds[3]) / 2.0,
                       (bounds[4] + bounds[5]) / 2.0 };
  double world[3];
  // The centre is taken to world coordinates, so parent transforms count. A volume passes when the
  // centre lies within a thousandth of its smallest spacing from the world origin: 0.0005 for
  // spacing 0.5, 0.5, 2.
  this->TransformPointToWorld(center, world);
  double smallest = std::min({ this->Spacing[0], this->Spacing[1], this->Spacing[2] });
  return vtkMath::Norm(world) <= 1e-3 * smallest;
}

// Centres the volume without touching its own geometry, by putting a new translation directly
// above it. Fails without a scene, an image or a non-empty extent, before anything is added.
bool vtkKivoVolumeNode::AddCenteringTransform()
{
  vtkKivoScene* scene = this->GetScene();
  double bounds[6];
  if (!scene || !this->GetRASBounds(bounds))
  {
    return false;
  }
  vtkNew<vtkMatrix4x4> centering;
  for (int axis = 0; axis < 3; ++axis)
  {
    // Moves the middle of the bounds to zero on each axis: bounds of 10 to 30 give a translation
    // of -20.
    centering->SetElement(axis, 3, -(bounds[2 * axis] + bounds[2 * axis + 1]) / 2.0);
  }
  vtkNew<vtkKivoLinearTransformNode> transform;
  transform->SetName(
    (std::string(this->GetName() ? this->GetName() : "") + " centering transform").c_str());
  transform->SetMatrixTransformToParent(centering);
  vtkKivoNode* added = scene->AddNode(transform);
  if (!added)
  {
    return false;
  }
  // The old parent is copied as text before the volume's reference changes, and the new transform
  // is hung under it. The chain becomes volume, centering transform, previous parent, so the
  // earlier placement still applies after the centering.
  std::string previousParent = this->GetTransformNodeID() ? this->GetTransformNodeID() : "";
  auto* addedTransform = vtkKivoTransformNode::SafeDownCast(added);
  if (!previousParent.empty())
  {
    addedTransform->SetAndObserveTransformNodeID(previousParent.c_str());
  }
  return this->SetAndObserveTransformNodeID(added->GetID());
}

//----------------------------------------------------------------------------
namespace
{
// One acquisition order: the code, and the unit RAS directions of the i, j and k axes.
struct ScanOrder
{
  const char* Code;
  double I[3];
  double J[3];
  double K[3];
};

const ScanOrder ScanOrders[] = {
  { "IS", { -1, 0, 0 }, { 0, -1, 0 }, { 0, 0, 1 } },
  { "SI", { -1, 0, 0 }, { 0, -1, 0 }, { 0, 0, -1 } },
  { "LR", { 0, 1, 0 }, { 0, 0, -1 }, { 1, 0, 0 } },
  { "RL", { 0, 1, 0 }, { 0, 0, -1 }, { -1, 0, 0 } },
  { "PA", { -1, 0, 0 }, { 0, 0, -1 }, { 0, 1, 0 } },
  { "AP", { -1, 0, 0 }, { 0, 0, -1 }, { 0, -1, 0 } },
};
} // namespace

// Judges by the third column alone, the step from slice to slice, and picks the RAS axis with the
// largest share. A column (0.1, -0.9, 0.2) is dominated by A with a negative sign and gives "AP".
// On a tie the earlier axis wins, so oblique volumes get the nearest code. A null matrix gives
// empty text.
const char* vtkKivoVolumeNode::ComputeScanOrderFromIJKToRAS(vtkMatrix4x4* ijkToRAS)
{
  if (!ijkToRAS)
  {
    return "";
  }
  int dominant = 0;
  for (int row = 1; row < 3; ++row)
  {
    if (std::abs(ijkToRAS->GetElement(row, 2)) > std::abs(ijkToRAS->GetElement(dominant, 2)))
    {
      dominant = row;
    }
  }
  bool positive = ijkToRAS->GetElement(dominant, 2) >= 0.0;
  static const char* const codes[3][2] = { { "RL", "LR" }, { "AP", "PA" }, { "SI", "IS" } };
  return codes[dominant][positive ? 1 : 0];
}

// Builds the matrix for one of the six codes in the table, matched exactly. For a null argument or
// an unknown code it returns false and leaves the matrix unchanged. With a positive slice spacing,
// ComputeScanOrderFromIJKToRAS gives the same code back.
bool vtkKivoVolumeNode::ComputeIJKToRASFromScanOrder(const char* order, const double* spacing,
                                                     const int* dims, bool centerImage,
                                                     vtkMatrix4x4* ijkToRAS)
{
  if (!order || !spacing || !dims || !ijkToRAS)
  {
    return false;
  }
  const ScanOrder* found = nullptr;
  for (const ScanOrder& candidate : ScanOrders)
  {
    if (std::strcmp(candidate.Code, order) == 0)
    {
      found = &candidate;
    }
  }
  if (!found)
  {
    return false;
  }
  const double* columns[3] = { found->I, found->J, found->K };
  ijkToRAS->Identity();
  for (int column = 0; column < 3; ++column)
  {
    for (int row = 0; row < 3; ++row)
    {
      ijkToRAS->SetElement(row, column, columns[column][row] * spacing[column]);
    }
  }
  for (int row = 0; row < 3; ++row)
  {
    double origin = 0.0;
    if (centerImage)
    {
      for (int column = 0; column < 3; ++column)
      {
        // Puts the middle of the grid at zero; the middle index is (dims - 1) / 2 because
        // positions are voxel centres. For "IS" with spacing 1, 1, 2 and dims 5, 5, 3 the origin
        // becomes (2, 2, -2). Without centring, the first voxel lies at zero.
        origin -= ijkToRAS->GetElement(row, column) * (dims[column] - 1) / 2.0;
      }
    }
    ijkToRAS->SetElement(row, 3, origin);
  }
  return true;
}

//----------------------------------------------------------------------------
vtkKivoVolumeDisplayNode* vtkKivoVolumeNode::GetVolumeDisplayNode()
{
  // Returns the first display node that is a volume display node, which need not be the first
  // display node of the volume.
  for (int i = 0; i < this->GetNumberOfDisplayNodes(); ++i)
  {
    if (auto* display = vtkKivoVolumeDisplayNode::SafeDownCast(this->GetNthDisplayNode(i)))
    {
      return display;
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
double vtkKivoVolumeNode::GetImageBackgroundScalarComponentAsDouble(int component)
{
  // Estimates the background as the most frequent value among the eight corner voxels, and gives 0
  // when there are no scalars, no such component or no voxels. In a single slice the corners
  // coincide in pairs and are counted twice, which does not change the ranking.
  if (!this->ImageData || !this->ImageData->GetPointData()->GetScalars() || component < 0 ||
      component >= this->ImageData->GetNumberOfScalarComponents())
  {
    return 0.0;
  }
  int extent[6];
  this->ImageData->GetExtent(extent);
  if (extent[1] < extent[0] || extent[3] < extent[2] || extent[5] < extent[4])
  {
    return 0.0;
  }
  std::map<double, int> counts;
  for (int corner = 0; corner < 8; ++corner)
  {
    int i = extent[(corner & 1) ? 1 : 0];
    int j = extent[(corner & 2) ? 3 : 2];
    int k = extent[(corner & 4) ? 5 : 4];
    ++counts[this->ImageData->GetScalarComponentAsDouble(i, j, k, component)];
  }
  // The map is ordered, so the first of equally frequent values is the smallest.
  auto best = counts.begin();
  for (auto it = counts.begin(); it != counts.end(); ++it)
  {
    // The strict comparison keeps the earlier entry on a tie: corners 0, 0, 0, 5, 5, 5, 7, 7 give
    // 0.
    if (it->second > best->second)
    {
      best = it;
    }
  }
  return best->first;
}

//----------------------------------------------------------------------------
bool vtkKivoVolumeNode::CanApplyNonLinearTransforms() const
{
  // ApplyTransform handles these by resampling the image.
  return true;
}

void vtkKivoVolumeNode::ApplyTransformMatrix(vtkMatrix4x4* transformMatrix)
{
  if (!transformMatrix)
  {
    return;
  }
  vtkNew<vtkMatrix4x4> ijkToRAS;
  this->GetIJKToRASMatrix(ijkToRAS);
  // The transform stands on the left because it acts on RAS points, after the voxel has been
  // placed. Multiply4x4 allows its output to be one of its inputs.
  vtkMatrix4x4::Multiply4x4(transformMatrix, ijkToRAS, ijkToRAS);
  this->SetIJKToRASMatrix(ijkToRAS);
}

void vtkKivoVolumeNode::ApplyTransform(vtkAbstractTransform* transform)
{
  if (!transform)
  {
    return;
  }
  vtkNew<vtkMatrix4x4> matrix;
  // A transform that can be written as a matrix only changes the geometry, so the voxels stay
  // exact and no image is needed.
  if (vtkKivoTransformNode::GetMatrixOfLinearTransform(transform, matrix))
  {
    this->ApplyTransformMatrix(matrix);
    return;
  }
  if (!this->ImageData || !this->ImageData->GetPointData()->GetScalars())
  {
    return;
  }
  // Each voxel of the same grid takes the value found where the transform comes from:
  // voxel -> RAS -> inverse transform -> voxel of the current image.
  vtkNew<vtkMatrix4x4> ijkToRAS;
  this->GetIJKToRASMatrix(ijkToRAS);
  vtkNew<vtkMatrix4x4> rasToIJK;
  this->GetRASToIJKMatrix(rasToIJK);
  vtkNew<vtkTransform> toRAS;
  toRAS->SetMatrix(ijkToRAS);
  vtkNew<vtkTransform> toIJK;
  toIJK->SetMatrix(rasToIJK);
  vtkNew<vtkGeneralTransform> resliceTransform;
  // With PostMultiply each added step acts after the ones before it, so the order of the calls is
  // the order of the path. For spacing 2, origin 0 and a local shift of +4 along R, output voxel 5
  // lies at 10, comes from 6 and reads input voxel 3.
  resliceTransform->PostMultiply();
  resliceTransform->Concatenate(toRAS);
  resliceTransform->Concatenate(transform->GetInverse());
  resliceTransform->Concatenate(toIJK);

  vtkNew<vtkImageData> input;
  // The shallow copy shares the voxels but has its own origin and spacing. Setting them to 0 and 1
  // makes the coordinates of vtkImageReslice equal voxel indices, as the transform expects, and
  // leaves the node's image alone.
  input->ShallowCopy(this->ImageData);
  input->SetOrigin(0.0, 0.0, 0.0);
  input->SetSpacing(1.0, 1.0, 1.0);
  vtkNew<vtkImageReslice> reslice;
  reslice->SetInputData(input);
  reslice->SetResliceTransform(resliceTransform);
  reslice->SetOutputOrigin(0.0, 0.0, 0.0);
  reslice->SetOutputSpacing(1.0, 1.0, 1.0);
  reslice->SetOutputExtent(input->GetExtent());
  // Voxels whose source falls outside the image get the background of the first component.
  reslice->SetBackgroundLevel(this->GetImageBackgroundScalarComponentAsDouble(0));
  if (this->IsLabelVolume())
  {
    // Interpolating between labels 1 and 3 could create a label 2 that was never there, so label
    // volumes take the nearest voxel.
    reslice->SetInterpolationModeToNearestNeighbor();
  }
  else
  {
    reslice->SetInterpolationModeToLinear();
  }
  reslice->Update();
  vtkNew<vtkImageData> resampled;
  resampled->ShallowCopy(reslice->GetOutput());
  // The filter creates a new scalar array, so the name of the old one is carried over before the
  // image is replaced.
  resampled->GetPointData()->GetScalars()->SetName(
    this->ImageData->GetPointData()->GetScalars()->GetName());
  this->SetAndObserveImageData(resampled);
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNode::CreateDefaultDisplayNodes()
{
  // Does nothing outside a scene or when a display node already exists, so repeated calls do not
  // add more.
  vtkKivoScene* scene = this->GetScene();
  if (!scene || this->GetDisplayNode())
  {
    return;
  }
  vtkSmartPointer<vtkKivoNode> created;
  // TakeReference adopts the reference that comes with the new node instead of adding one, which
  // would leak it.
  created.TakeReference(scene->CreateNodeByClass(this->GetDefaultDisplayNodeClassName()));
  auto* display = vtkKivoVolumeDisplayNode::SafeDownCast(created);
  if (!display)
  {
    vtkErrorMacro("CreateDefaultDisplayNodes: cannot create a "
                  << this->GetDefaultDisplayNodeClassName());
    return;
  }
  display->SetDefaultColorMap();
  if (vtkKivoNode* added = scene->AddNode(display))
  {
    // The reference uses the ID of the node AddNode returned. Attaching it goes through
    // OnNodeReferenceChanged, which derives the display values from the image.
    this->SetAndObserveDisplayNodeID(added->GetID());
  }
}

std::string vtkKivoVolumeNode::GetDefaultStorageNodeClassName(const char*)
{
  return "vtkKivoVolumeArchetypeStorageNode";
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  auto* source = vtkKivoVolumeNode::SafeDownCast(anode);
  // Sources that are not volumes contribute only what the superclass copies, and copying a node
  // onto itself changes nothing here.
  if (source && source != this)
  {
    this->SetSpacing(source->Spacing);
    this->SetOrigin(source->Origin);
    this->SetIJKToRASDirections(source->IJKToRASDirections);
    if (deepCopy && source->ImageData)
    {
      vtkNew<vtkImageData> copy;
      copy->DeepCopy(source->ImageData);
      this->SetAndObserveImageData(copy);
    }
    else
    {
      // A shallow copy shares the image, so both nodes observe it and a later change in its voxels
      // reaches both. A source without an image clears this one in either mode.
      this->SetAndObserveImageData(source->ImageData);
    }
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("spacing", this->Spacing, 3);
  xml.Write("origin", this->Origin, 3);
  // The nine numbers go out row by row, the order ReadXMLAttributes relies on. The voxels are not
  // written here.
  xml.Write("ijkToRASDirections", &this->IJKToRASDirections[0][0], 9);
}

void vtkKivoVolumeNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  double values[9];
  // Each part is set only when its attribute could be read; otherwise the node keeps its present
  // value.
  if (xml.Read("spacing", values, 3))
  {
    this->SetSpacing(values);
  }
  if (xml.Read("origin", values, 3))
  {
    this->SetOrigin(values);
  }
  if (xml.Read("ijkToRASDirections", values, 9))
  {
    double directions[3][3];
    std::copy(values, values + 9, &directions[0][0]);
    this->SetIJKToRASDirections(directions);
  }
  this->EndModify(wasModifying);
}
