/*
 * Wraps a vtkSegmentation so that scene code can observe, edit and query it as a node.
 * SetAndObserveSegmentation is where a segmentation enters: it moves the observers and the cached
 * geometry text to the new object, after which two static callbacks turn segmentation and
 * converter events into node events. Methods that read or change segments start from
 * GetSegmentation, which can be null, and find voxels through a segment's layer image plus its
 * label value, because several segments can share one layer. Binary results are built on a freshly
 * zeroed unsigned char grid. The centre queries share one buffer in the internals.
 */
#include "vtkKivoSegmentationNode.h"

#include "vtkKivoColorTableNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSegmentEditorNode.h"
#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSegmentationStorageNode.h"
#include "vtkKivoTransformNode.h"
#include "vtkKivoXMLAttributes.h"
#include "vtkOrientedImageData.h"
#include "vtkOrientedImageDataResample.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"
#include "vtkSegmentationConverter.h"

#include "vtkAbstractTransform.h"
#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkDataArray.h"
#include "vtkImageData.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkPolyData.h"
#include "vtkSmartPointer.h"
#include "vtkTransformPolyDataFilter.h"

#include <algorithm>
#include <set>
#include <vector>

vtkStandardNewMacro(vtkKivoSegmentationNode);

namespace
{
// Events of the segmentation that the node fires again on itself, and ModifiedEvent.
const unsigned long RelayedEvents[] = {
  vtkSegmentation::SourceRepresentationModified,
  vtkSegmentation::ContainedRepresentationNamesModified,
  vtkSegmentation::SegmentAdded,
  vtkSegmentation::SegmentRemoved,
  vtkSegmentation::SegmentModified,
  vtkSegmentation::RepresentationModified,
  vtkSegmentation::SegmentsOrderModified,
  vtkCommand::ModifiedEvent,
};

// Keys under which segments store and return their representations. The lookups, conversions and
// additions below all use these two constants, so a changed text would make them miss
// representations stored under the old one.
const char* const BinaryLabelmap = "Binary labelmap";
const char* const ClosedSurface = "Closed surface";

// The segment's binary labelmap (its layer image) or null.
vtkOrientedImageData* LabelmapOf(vtkSegment* segment)
{
  // A null segment gives null, so the result of a failed segment lookup can be passed straight in.
  // The downcast also gives null when the stored representation is absent or of another type.
  return segment ? vtkOrientedImageData::SafeDownCast(segment->GetRepresentation(BinaryLabelmap))
                 : nullptr;
}

// Voxel count of an image's extent; 0 when empty or without scalars.
vtkIdType VoxelCount(vtkImageData* image)
{
  // Both checks are needed: an image can have a valid extent before its scalars are allocated, and
  // callers read the scalars whenever the count is above zero.
  if (!image || !image->GetPointData()->GetScalars())
  {
    return 0;
  }
  int* e = image->GetExtent();
  if (e[1] < e[0] || e[3] < e[2] || e[5] < e[4])
  {
    return 0;
  }
  // Extents are inclusive, hence the + 1: 0..9, 0..4, 2..3 gives 10 * 5 * 2 = 100. The cast on the
  // first factor makes the whole product run in vtkIdType, so large images do not overflow int.
  return static_cast<vtkIdType>(e[1] - e[0] + 1) * (e[3] - e[2] + 1) * (e[5] - e[4] + 1);
}

// An image with the reference's grid and extent and zero unsigned char voxels.
void AllocateOnGrid(vtkOrientedImageData* image, vtkOrientedImageData* reference)
{
  vtkNew<vtkMatrix4x4> imageToWorld;
  reference->GetImageToWorldMatrix(imageToWorld);
  int extent[6];
  reference->GetExtent(extent);
  // The extent has to be set before AllocateScalars, which sizes the voxel array from it.
  image->SetExtent(extent);
  image->SetImageToWorldMatrix(imageToWorld);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  // AllocateScalars leaves the memory uninitialised. Callers count on zeros, since MarkLabels and
  // the intensity test write only ones.
  vtkOrientedImageDataResample::FillImage(image, 0);
}

// Sets to 1 the voxels of \a inside (on the grid of \a reference) where the layer, sampled onto
// that grid, holds one of the label values.
void MarkLabels(vtkOrientedImageData* layer, const std::set<double>& labels,
                vtkOrientedImageData* reference, vtkDataArray* inside)
{
  // A layer without voxels or an empty label set marks nothing, so its segments count as covering
  // no voxel of the reference grid.
  if (!layer || layer->IsEmpty() || labels.empty())
  {
    return;
  }
  vtkNew<vtkOrientedImageData> sampled;
  if (!vtkOrientedImageDataResample::ResampleOrientedImageToReferenceOrientedImage(layer, reference,
                                                                                   sampled))
  {
    return;
  }
  vtkDataArray* values = sampled->GetPointData()->GetScalars();
  // The smaller of the two counts bounds the loop, so neither array is read or written past its
  // end if their sizes differ.
  const vtkIdType count = std::min(values->GetNumberOfTuples(), inside->GetNumberOfTuples());
  for (vtkIdType n = 0; n < count; ++n)
  {
    // The test is exact equality with a label value. Voxels that match are set and the others are
    // left alone, so calls for several layers add up to the union of their segments.
    if (labels.count(values->GetComponent(n, 0)))
    {
      inside->SetComponent(n, 0, 1);
    }
  }
}
} // namespace

// State of the node that the header keeps out of sight: the held segmentation, the subscriptions
// on it and on its converter, and two caches. The subscriptions always belong to the objects held
// here, so these members have to change together, as SetAndObserveSegmentation does.
class vtkKivoSegmentationNode::vtkInternals
{
public:
  vtkSmartPointer<vtkSegmentation> Segmentation;
  // One tag for each entry of RelayedEvents while a segmentation is held, empty otherwise. The
  // tags mean something only to the segmentation that issued them.
  std::vector<unsigned long> ObserverTags;
  vtkNew<vtkCallbackCommand> Callback;
  vtkNew<vtkCallbackCommand> ConverterCallback;
  // Meaningful only while ObservedConverter is set; StopObserving leaves the number as it is and
  // clears the pointer.
  unsigned long ConverterTag = 0;
  // Kept by reference so that the observer can still be removed from the very converter it was
  // added to.
  vtkSmartPointer<vtkObject> ObservedConverter;
  // The reference geometry text last seen. OnConverterModified compares against it to tell a
  // geometry change from a change of some other conversion parameter.
  std::string ReferenceGeometry;
  // Result buffer of GetSegmentCenter and GetSegmentCenterRAS. Each successful call overwrites it,
  // so a caller that needs two centres must copy the first.
  double Center[3] = { 0.0, 0.0, 0.0 };

  // Removes the observers from the segmentation and from its converter. It must run while
  // Segmentation still points to the object that issued the tags. A second call does nothing, as
  // the tags and the converter pointer are cleared.
  void StopObserving()
  {
    if (this->Segmentation)
    {
      for (unsigned long tag : this->ObserverTags)
      {
        this->Segmentation->RemoveObserver(tag);
      }
    }
    this->ObserverTags.clear();
    if (this->ObservedConverter)
    {
      this->ObservedConverter->RemoveObserver(this->ConverterTag);
    }
    this->ObservedConverter = nullptr;
  }
};

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoSegmentationNode::CreateNodeInstance()
{
  // The caller receives the reference that New creates and has to release it.
  return vtkKivoSegmentationNode::New();
}

//----------------------------------------------------------------------------
vtkKivoSegmentationNode::vtkKivoSegmentationNode()
  : Internals(new vtkInternals)
{
  // The callbacks carry a raw pointer to the node and hold no reference to it, which is why the
  // destructor has to detach them.
  this->Internals->Callback->SetClientData(this);
  this->Internals->Callback->SetCallback(&vtkKivoSegmentationNode::OnSegmentationEvent);
  this->Internals->ConverterCallback->SetClientData(this);
  this->Internals->ConverterCallback->SetCallback(&vtkKivoSegmentationNode::OnConverterModified);
  // Comes last because it registers the callbacks set up above. The temporary gives up its
  // reference at the end of the statement, and the one in the internals keeps the segmentation
  // alive.
  this->SetAndObserveSegmentation(vtkNew<vtkSegmentation>());
}

//----------------------------------------------------------------------------
vtkKivoSegmentationNode::~vtkKivoSegmentationNode()
{
  // The segmentation can outlive the node, for instance when a shallow copy made another node hold
  // it too. An observer left on it would then call back into a destroyed node.
  this->Internals->StopObserving();
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Segmentation: " << this->Internals->Segmentation.GetPointer() << "\n";
  if (this->Internals->Segmentation)
  {
    os << indent << "NumberOfSegments: " << this->Internals->Segmentation->GetNumberOfSegments()
       << "\n";
  }
  os << indent << "SegmentListFilterEnabled: " << this->SegmentListFilterEnabled << "\n";
  os << indent << "SegmentListFilterOptions: " << this->SegmentListFilterOptions << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationNode::RegisterNodeClasses(vtkKivoScene* scene)
{
  if (!scene)
  {
    return;
  }
  // Each prototype is owned by a temporary that releases its reference at the end of its
  // statement.
  scene->RegisterNodeClass(vtkNew<vtkKivoSegmentationNode>());
  scene->RegisterNodeClass(vtkNew<vtkKivoSegmentationDisplayNode>());
  scene->RegisterNodeClass(vtkNew<vtkKivoSegmentationStorageNode>());
  scene->RegisterNodeClass(vtkNew<vtkKivoSegmentEditorNode>());
}

//----------------------------------------------------------------------------
vtkSegmentation* vtkKivoSegmentationNode::GetSegmentation()
{
  return this->Internals->Segmentation;
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationNode::SetAndObserveSegmentation(vtkSegmentation* segmentation)
{
  vtkInternals& internals = *this->Internals;
  // Setting the segmentation already held changes nothing and fires nothing, and the observers are
  // not registered twice.
  if (internals.Segmentation == segmentation)
  {
    return;
  }
  // Has to precede the assignment: the stored tags were issued by the old segmentation and would
  // be applied to the new one otherwise.
  internals.StopObserving();
  internals.Segmentation = segmentation;
  // With a null segmentation the cached text stays empty, so nothing of the previous geometry
  // remains.
  internals.ReferenceGeometry.clear();
  if (segmentation)
  {
    for (unsigned long event : RelayedEvents)
    {
      internals.ObserverTags.push_back(segmentation->AddObserver(event, internals.Callback));
    }
    internals.ObservedConverter = segmentation->GetConverter();
    internals.ConverterTag = internals.ObservedConverter->AddObserver(vtkCommand::ModifiedEvent,
                                                                      internals.ConverterCallback);
    // Taking the text the segmentation already has as the starting value means that a later change
    // of an unrelated parameter is not reported as a geometry change.
    internals.ReferenceGeometry = segmentation->GetConversionParameter(
      vtkSegmentationConverter::GetReferenceImageGeometryParameterName());
  }
  // This pair can be nested: CopyContent calls this method inside a pair of its own, so the state
  // returned here is handed back to EndModify unchanged.
  int wasModifying = this->StartModify();
  this->StorableModified();
  this->Modified();
  this->InvokeCustomModifiedEvent(SegmentationChangedEvent);
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationNode::OnSegmentationEvent(vtkObject* caller, unsigned long event,
                                                  void* clientData, void* callData)
{
  auto* self = static_cast<vtkKivoSegmentationNode*>(clientData);
  // Events from a segmentation that the node no longer holds are ignored.
  if (caller != self->Internals->Segmentation.GetPointer())
  {
    return;
  }
  // The segmentation's own modification marks the node as changed, for storage as well, and is not
  // relayed as a separate event. The return keeps it away from the relay at the end.
  if (event == vtkCommand::ModifiedEvent)
  {
    self->StorableModified();
    self->Modified();
    return;
  }
  if (event == vtkSegmentation::SegmentRemoved && callData)
  {
    // Copied: a display node's observers run in between and may change the segmentation.
    std::string segmentId = static_cast<const char*>(callData);
    for (int i = 0; i < self->GetNumberOfDisplayNodes(); ++i)
    {
      // Display nodes of another type are skipped, as they hold no entries per segment.
      if (auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(self->GetNthDisplayNode(i)))
      {
        display->RemoveSegmentDisplayProperties(segmentId);
      }
    }
  }
  // Plain InvokeEvent: observers rely on their own priorities and on the event coming at once.
  self->InvokeEvent(event, callData);
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationNode::OnConverterModified(vtkObject*, unsigned long, void* clientData,
                                                  void*)
{
  auto* self = static_cast<vtkKivoSegmentationNode*>(clientData);
  vtkSegmentation* segmentation = self->Internals->Segmentation;
  if (!segmentation)
  {
    return;
  }
  // The converter's ModifiedEvent does not say which parameter changed, so the geometry text is
  // read again and compared with the cached one.
  std::string geometry = segmentation->GetConversionParameter(
    vtkSegmentationConverter::GetReferenceImageGeometryParameterName());
  if (geometry == self->Internals->ReferenceGeometry)
  {
    return;
  }
  // The cache is updated before the event fires. An observer that modifies the converter again
  // without touching the geometry then causes no second event.
  self->Internals->ReferenceGeometry = geometry;
  self->InvokeEvent(ReferenceImageGeometryChangedEvent);
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationNode::CreateDefaultDisplayNodes()
{
  vtkKivoScene* scene = this->GetScene();
  // A display node that is already there is kept, so repeated calls do not add more of them.
  if (!scene || this->GetDisplayNode())
  {
    return;
  }
  vtkSmartPointer<vtkKivoNode> created;
  // TakeReference adopts the reference that came with the created node. A plain assignment would
  // add another one and the node would never be freed.
  created.TakeReference(scene->CreateNodeByClass("vtkKivoSegmentationDisplayNode"));
  if (!created)
  {
    // Fallback for when the scene gives no node for this class name, so the method does not depend
    // on the class being registered.
    created = vtkSmartPointer<vtkKivoSegmentationDisplayNode>::New();
  }
  if (vtkKivoNode* added = scene->AddNode(created))
  {
    // The ID is taken from the node AddNode returned and not from the one passed in; if nothing
    // was added, no reference is set.
    this->SetAndObserveDisplayNodeID(added->GetID());
  }
}

//----------------------------------------------------------------------------
vtkKivoColorTableNode* vtkKivoSegmentationNode::GetLabelmapConversionColorTableNode()
{
  return vtkKivoColorTableNode::SafeDownCast(
    this->GetNodeReference(GetLabelmapConversionColorTableReferenceRole()));
}

void vtkKivoSegmentationNode::SetLabelmapConversionColorTableNodeID(const char* id)
{
  this->SetNodeReferenceID(GetLabelmapConversionColorTableReferenceRole(), id);
}

//----------------------------------------------------------------------------
std::string vtkKivoSegmentationNode::GetDefaultStorageNodeClassName(const char*)
{
  return "vtkKivoSegmentationStorageNode";
}

vtkKivoStorageNode* vtkKivoSegmentationNode::CreateDefaultStorageNode()
{
  // As with New, the reference passes to the caller.
  return vtkKivoSegmentationStorageNode::New();
}

//----------------------------------------------------------------------------
bool vtkKivoSegmentationNode::SetReferenceImageGeometryParameterFromVolumeNode(
  vtkKivoScalarVolumeNode* volume)
{
  vtkSegmentation* segmentation = this->GetSegmentation();
  if (!volume || !volume->GetImageData() || !segmentation)
  {
    return false;
  }
  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetIJKToRASMatrix(ijkToRAS);
  // A new matrix is the identity, and it stays so when both nodes have the same parent transform,
  // since the lookup is then skipped.
  vtkNew<vtkMatrix4x4> volumeToSegmentation;
  if (volume->GetParentTransformNode() != this->GetParentTransformNode() &&
      !vtkKivoTransformNode::GetMatrixTransformBetweenNodes(
        volume->GetParentTransformNode(), this->GetParentTransformNode(), volumeToSegmentation))
  {
    vtkWarningMacro("SetReferenceImageGeometryParameterFromVolumeNode: the transform between "
                    "the volume and the segmentation is not linear; the volume's own grid is "
                    "used");
    volumeToSegmentation->Identity();
  }
  vtkNew<vtkMatrix4x4> geometryMatrix;
  // The right-hand matrix acts first: voxel index to the volume's frame, then on to the
  // segmentation's frame. A grid origin at x = 10 with a shift of 5 between the frames ends up at
  // x = 15.
  vtkMatrix4x4::Multiply4x4(volumeToSegmentation, ijkToRAS, geometryMatrix);
  int extent[6];
  volume->GetImageData()->GetExtent(extent);
  int wasModifying = this->StartModify();
  // Told once below, also when the grid is the one the segmentation had.
  this->Internals->ReferenceGeometry =
    vtkSegmentationConverter::SerializeImageGeometry(geometryMatrix, extent);
  segmentation->SetConversionParameter(
    vtkSegmentationConverter::GetReferenceImageGeometryParameterName(),
    this->Internals->ReferenceGeometry);
  this->SetNodeReferenceID(GetReferenceImageGeometryReferenceRole(), volume->GetID());
  this->EndModify(wasModifying);
  this->InvokeEvent(ReferenceImageGeometryChangedEvent);
  return true;
}

//----------------------------------------------------------------------------
bool vtkKivoSegmentationNode::GenerateEditMask(
  vtkOrientedImageData* maskImage, int editMode, vtkOrientedImageData* referenceGeometry,
  std::string editedSegmentID, std::string maskSegmentID, vtkOrientedImageData* sourceVolume,
  double editableIntensityRange[2], vtkKivoSegmentationDisplayNode* displayNode)
{
  vtkSegmentation* segmentation = this->GetSegmentation();
  if (!maskImage || !referenceGeometry || !segmentation)
  {
    vtkErrorMacro("GenerateEditMask: mask image, reference geometry and segmentation are needed");
    return false;
  }
  // The range test relies on the modes being consecutive, from 0 to 5. The argument checks all
  // come before the mask is allocated, so a call that returns false leaves the mask image
  // untouched.
  if (editMode < EditAllowedEverywhere || editMode > EditAllowedInsideSingleSegment)
  {
    vtkErrorMacro("GenerateEditMask: unknown edit mode " << editMode);
    return false;
  }
  if (editMode == EditAllowedInsideSingleSegment && !segmentation->GetSegment(maskSegmentID))
  {
    vtkErrorMacro("GenerateEditMask: unknown mask segment " << maskSegmentID);
    return false;
  }
  // Starts with every voxel editable. For EditAllowedEverywhere this is already the result unless
  // an intensity range restricts it further down.
  AllocateOnGrid(maskImage, referenceGeometry);
  vtkDataArray* mask = maskImage->GetPointData()->GetScalars();
  const vtkIdType count = VoxelCount(maskImage);

  if (editMode != EditAllowedEverywhere)
  {
    // The segments that count, as label values per layer image.
    std::vector<std::string> counted;
    if (editMode == EditAllowedInsideSingleSegment)
    {
      // The edited segment is not excluded in this mode: it may itself be the mask segment.
      counted.push_back(maskSegmentID);
    }
    else
    {
      // Chooses which segments count. The edited segment is left out, so in the inside modes its
      // own voxels stay editable only where another counted segment covers them. Without a display
      // node every segment counts as visible.
      const bool visibleOnly = editMode == EditAllowedInsideVisibleSegments ||
                               editMode == EditAllowedOutsideVisibleSegments;
      for (const std::string& id : segmentation->GetSegmentIDs())
      {
        if (id != editedSegmentID &&
            (!visibleOnly || !displayNode || displayNode->GetSegmentVisibility(id)))
        {
          counted.push_back(id);
        }
      }
    }
    // Grouping by layer means a shared layer is resampled once, however many of its segments
    // count. Two segments with labels 1 and 3 in one image give a single entry with the set {1,
    // 3}. A vector keeps the layers in the order in which they are first met.
    std::vector<std::pair<vtkOrientedImageData*, std::set<double>>> layers;
    for (const std::string& id : counted)
    {
      vtkSegment* segment = segmentation->GetSegment(id);
      vtkOrientedImageData* layer = LabelmapOf(segment);
      if (!layer)
      {
        // A segment without a binary labelmap adds nothing to the inside region; no conversion is
        // started here.
        continue;
      }
      auto it = std::find_if(layers.begin(), layers.end(),
                             [layer](const auto& entry) { return entry.first == layer; });
      if (it == layers.end())
      {
        layers.emplace_back(layer, std::set<double>());
        // The iterator from the search is no longer valid after emplace_back, so it is set anew to
        // the added entry.
        it = layers.end() - 1;
      }
      it->second.insert(segment->GetLabelValue());
    }
    vtkNew<vtkOrientedImageData> inside;
    // Has the same grid and extent as the mask, so index n means the same voxel in both arrays.
    AllocateOnGrid(inside, referenceGeometry);
    vtkDataArray* insideValues = inside->GetPointData()->GetScalars();
    for (const auto& entry : layers)
    {
      MarkLabels(entry.first, entry.second, referenceGeometry, insideValues);
    }
    const bool forbidInside =
      editMode == EditAllowedOutsideAllSegments || editMode == EditAllowedOutsideVisibleSegments;
    for (vtkIdType n = 0; n < count; ++n)
    {
      const bool isInside = insideValues->GetComponent(n, 0) != 0;
      // A voxel is forbidden when being inside matches what the mode forbids. In mode 3 an inside
      // voxel gives true == true, so 1; in mode 1 it gives true == false, so 0, and an outside
      // voxel gives 1. If no segment contributed, modes 1, 2 and 5 forbid every voxel and modes 3
      // and 4 none.
      mask->SetComponent(n, 0, isInside == forbidInside ? 1 : 0);
    }
  }

  if (sourceVolume && editableIntensityRange && !sourceVolume->IsEmpty())
  {
    vtkNew<vtkOrientedImageData> intensities;
    if (vtkOrientedImageDataResample::ResampleOrientedImageToReferenceOrientedImage(
          sourceVolume, referenceGeometry, intensities))
    {
      vtkDataArray* values = intensities->GetPointData()->GetScalars();
      const vtkIdType sampled = std::min(count, values->GetNumberOfTuples());
      for (vtkIdType n = 0; n < sampled; ++n)
      {
        const double value = values->GetComponent(n, 0);
        // Adds to the mask and never clears it, so a voxel must pass both the segment rule and the
        // intensity rule to be editable. With a range of 100 to 200, the values 100 and 200 pass
        // and 99 is forbidden.
        if (value < editableIntensityRange[0] || value > editableIntensityRange[1])
        {
          mask->SetComponent(n, 0, 1);
        }
      }
    }
  }
  // SetComponent does not advance the modification time, so the array and the image are marked by
  // hand for consumers that compare times.
  mask->Modified();
  maskImage->Modified();
  return true;
}

//----------------------------------------------------------------------------
double* vtkKivoSegmentationNode::GetSegmentCenter(const std::string& segmentID)
{
  vtkSegmentation* segmentation = this->GetSegmentation();
  vtkSegment* segment = segmentation ? segmentation->GetSegment(segmentID) : nullptr;
  if (!segment)
  {
    return nullptr;
  }
  double* center = this->Internals->Center;
  // With a labelmap source the box is taken from the voxels, because the layer's extent may also
  // hold other segments and empty margins. Any other source goes by the segment's bounds.
  if (segmentation->GetSourceRepresentationName() == BinaryLabelmap)
  {
    vtkOrientedImageData* layer = LabelmapOf(segment);
    if (!layer || VoxelCount(layer) == 0)
    {
      return nullptr;
    }
    const double label = segment->GetLabelValue();
    int* e = layer->GetExtent();
    // Starts inverted, with minimum above maximum, so the first matching voxel sets all six
    // values. If none matches, it stays inverted and the test after the loop reports an empty
    // segment.
    int box[6] = { VTK_INT_MAX, VTK_INT_MIN, VTK_INT_MAX, VTK_INT_MIN, VTK_INT_MAX, VTK_INT_MIN };
    vtkDataArray* values = layer->GetPointData()->GetScalars();
    vtkIdType n = 0;
    for (int k = e[4]; k <= e[5]; ++k)
    {
      for (int j = e[2]; j <= e[3]; ++j)
      {
        // n advances with i, the fastest axis, which is the order in which VTK stores voxels. The
        // nesting k, j, i must stay as it is for n to match the indices.
        for (int i = e[0]; i <= e[1]; ++i, ++n)
        {
          if (values->GetComponent(n, 0) == label)
          {
            box[0] = std::min(box[0], i);
            box[1] = std::max(box[1], i);
            box[2] = std::min(box[2], j);
            box[3] = std::max(box[3], j);
            box[4] = std::min(box[4], k);
            box[5] = std::max(box[5], k);
          }
        }
      }
    }
    if (box[1] < box[0])
    {
      return nullptr;
    }
    vtkNew<vtkMatrix4x4> imageToWorld;
    layer->GetImageToWorldMatrix(imageToWorld);
    // The middle is taken in voxel indices and then mapped, which also holds for rotated grids.
    // Voxels from i = 2 to i = 5 give 3.5, halfway between two voxel centres.
    double ijk[4] = { 0.5 * (box[0] + box[1]), 0.5 * (box[2] + box[3]), 0.5 * (box[4] + box[5]),
                      1.0 };
    double world[4];
    imageToWorld->MultiplyPoint(ijk, world);
    std::copy(world, world + 3, center);
    return center;
  }
  double bounds[6];
  segment->GetBounds(bounds);
  // Inverted bounds are how VTK expresses that there is nothing to enclose.
  if (bounds[1] < bounds[0])
  {
    return nullptr;
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    center[axis] = 0.5 * (bounds[2 * axis] + bounds[2 * axis + 1]);
  }
  return center;
}

// Works in the same buffer as GetSegmentCenter and replaces the local coordinates there with world
// ones, so a pointer kept from an earlier call of either method sees the new values.
double* vtkKivoSegmentationNode::GetSegmentCenterRAS(const char* segmentID)
{
  double* center = segmentID ? this->GetSegmentCenter(segmentID) : nullptr;
  if (!center)
  {
    return nullptr;
  }
  // Copied out because center is also the output of the transform; input and output would
  // otherwise be the same memory.
  double local[3] = { center[0], center[1], center[2] };
  this->TransformPointToWorld(local, center);
  return center;
}

//----------------------------------------------------------------------------
bool vtkKivoSegmentationNode::SetSourceRepresentationToBinaryLabelmap()
{
  vtkSegmentation* segmentation = this->GetSegmentation();
  if (!segmentation)
  {
    return false;
  }
  segmentation->SetSourceRepresentationName(BinaryLabelmap);
  return true;
}

bool vtkKivoSegmentationNode::SetSourceRepresentationToClosedSurface()
{
  vtkSegmentation* segmentation = this->GetSegmentation();
  if (!segmentation)
  {
    return false;
  }
  segmentation->SetSourceRepresentationName(ClosedSurface);
  return true;
}

bool vtkKivoSegmentationNode::CreateBinaryLabelmapRepresentation()
{
  vtkSegmentation* segmentation = this->GetSegmentation();
  // A node without a segmentation gives false before any conversion is tried.
  return segmentation && segmentation->CreateRepresentation(BinaryLabelmap, false);
}

bool vtkKivoSegmentationNode::CreateClosedSurfaceRepresentation()
{
  vtkSegmentation* segmentation = this->GetSegmentation();
  return segmentation && segmentation->CreateRepresentation(ClosedSurface, false);
}

void vtkKivoSegmentationNode::RemoveClosedSurfaceRepresentation()
{
  if (vtkSegmentation* segmentation = this->GetSegmentation())
  {
    segmentation->RemoveRepresentation(ClosedSurface);
  }
}

//----------------------------------------------------------------------------
bool vtkKivoSegmentationNode::GetBinaryLabelmapRepresentation(const std::string& segmentId,
                                                              vtkOrientedImageData* out)
{
  vtkSegmentation* segmentation = this->GetSegmentation();
  vtkSegment* segment = segmentation ? segmentation->GetSegment(segmentId) : nullptr;
  vtkOrientedImageData* layer = LabelmapOf(segment);
  if (!layer || !out)
  {
    // Returns before out is touched, so a failed call leaves the caller's image as it was.
    return false;
  }
  vtkNew<vtkOrientedImageData> geometry;
  geometry->ShallowCopy(layer);
  AllocateOnGrid(out, geometry);
  const vtkIdType count = VoxelCount(layer);
  vtkDataArray* in = layer->GetPointData()->GetScalars();
  vtkDataArray* values = out->GetPointData()->GetScalars();
  const double label = segment->GetLabelValue();
  for (vtkIdType n = 0; n < count; ++n)
  {
    // Picks one segment out of a layer that may hold several. For label 2, the layer values 0, 1,
    // 2, 2 become 0, 0, 1, 1.
    values->SetComponent(n, 0, in->GetComponent(n, 0) == label ? 1 : 0);
  }
  return true;
}

bool vtkKivoSegmentationNode::GetClosedSurfaceRepresentation(const std::string& segmentId,
                                                             vtkPolyData* out)
{
  vtkSegmentation* segmentation = this->GetSegmentation();
  vtkSegment* segment = segmentation ? segmentation->GetSegment(segmentId) : nullptr;
  auto* surface =
    segment ? vtkPolyData::SafeDownCast(segment->GetRepresentation(ClosedSurface)) : nullptr;
  if (!surface || !out)
  {
    return false;
  }
  // A deep copy, so the caller can change the result without altering the segment.
  out->DeepCopy(surface);
  return true;
}

//----------------------------------------------------------------------------
std::string vtkKivoSegmentationNode::AddSegmentFromClosedSurfaceRepresentation(
  vtkPolyData* polyData, const std::string& segmentName, double color[3],
  const std::string& segmentId)
{
  vtkSegmentation* segmentation = this->GetSegmentation();
  if (!polyData || !segmentation)
  {
    return std::string();
  }
  vtkNew<vtkSegment> segment;
  if (!segmentName.empty())
  {
    segment->SetName(segmentName.c_str());
    segment->SetNameAutoGenerated(false);
  }
  if (color)
  {
    segment->SetColor(color);
    segment->SetColorAutoGenerated(false);
  }
  vtkNew<vtkPolyData> copy;
  copy->DeepCopy(polyData);
  segment->AddRepresentation(ClosedSurface, copy);
  if (!segmentation->AddSegment(segment, segmentId))
  {
    return std::string();
  }
  // The ID is looked up by the segment itself and not echoed from the argument, so the caller gets
  // the one it is stored under.
  return segmentation->GetSegmentIdBySegment(segment);
}

std::string vtkKivoSegmentationNode::AddSegmentFromBinaryLabelmapRepresentation(
  vtkOrientedImageData* labelmap, const std::string& segmentName, double color[3],
  const std::string& segmentId)
{
  vtkSegmentation* segmentation = this->GetSegmentation();
  if (!labelmap || !segmentation)
  {
    return std::string();
  }
  vtkNew<vtkSegment> segment;
  if (!segmentName.empty())
  {
    segment->SetName(segmentName.c_str());
    segment->SetNameAutoGenerated(false);
  }
  if (color)
  {
    segment->SetColor(color);
    segment->SetColorAutoGenerated(false);
  }
  // A 0/1 copy: the segment's voxels are the non-zero ones, under label value 1.
  vtkNew<vtkOrientedImageData> binary;
  // The source image is left unchanged, whatever its scalar type. Its values only decide between 0
  // and 1: 0, 3, 7 become 0, 1, 1, so different labels merge into one segment.
  AllocateOnGrid(binary, labelmap);
  const vtkIdType count = VoxelCount(labelmap);
  vtkDataArray* in = labelmap->GetPointData()->GetScalars();
  vtkDataArray* out = binary->GetPointData()->GetScalars();
  for (vtkIdType n = 0; n < count; ++n)
  {
    out->SetComponent(n, 0, in->GetComponent(n, 0) != 0 ? 1 : 0);
  }
  // Has to agree with the 1 written into the copy, since the segment's voxels are found by
  // comparing with this value.
  segment->SetLabelValue(1);
  segment->AddRepresentation(BinaryLabelmap, binary);
  if (!segmentation->AddSegment(segment, segmentId))
  {
    return std::string();
  }
  return segmentation->GetSegmentIdBySegment(segment);
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationNode::ApplyTransform(vtkAbstractTransform* transform)
{
  vtkSegmentation* segmentation = this->GetSegmentation();
  if (!transform || !segmentation)
  {
    return;
  }
  vtkNew<vtkMatrix4x4> matrix;
  // Decides between the two ways below: a linear transform only changes the geometry of a layer,
  // any other one needs new voxels.
  const bool linear = vtkKivoTransformNode::GetMatrixOfLinearTransform(transform, matrix);
  int wasModifying = this->StartModify();

  // Every layer once, then every surface.
  std::set<vtkOrientedImageData*> layers;
  std::vector<vtkPolyData*> surfaces;
  for (const std::string& id : segmentation->GetSegmentIDs())
  {
    vtkSegment* segment = segmentation->GetSegment(id);
    if (vtkOrientedImageData* layer = LabelmapOf(segment))
    {
      layers.insert(layer);
    }
    if (auto* surface = vtkPolyData::SafeDownCast(segment->GetRepresentation(ClosedSurface)))
    {
      surfaces.push_back(surface);
    }
  }
  for (vtkOrientedImageData* layer : layers)
  {
    if (linear)
    {
      vtkNew<vtkMatrix4x4> imageToWorld;
      layer->GetImageToWorldMatrix(imageToWorld);
      // The transform goes on the left, so it acts after the index-to-frame mapping: an origin at
      // x = 5 shifted by 10 becomes x = 15. The voxels are not touched, so nothing is lost by
      // interpolation.
      vtkMatrix4x4::Multiply4x4(matrix, imageToWorld, imageToWorld);
      layer->SetImageToWorldMatrix(imageToWorld);
    }
    else if (!layer->IsEmpty())
    {
      // The layer's own grid, its extent grown to hold the transformed content.
      int extent[6];
      layer->GetExtent(extent);
      vtkNew<vtkOrientedImageData> reference;
      // A separate image object gives the resampling its target grid, and its extent can be
      // changed without changing the layer's.
      reference->ShallowCopy(layer);
      int covered[6];
      vtkOrientedImageDataResample::TransformExtentToReferenceGrid(layer, extent, reference,
                                                                   covered, transform);
      reference->SetExtent(covered);
      vtkNew<vtkOrientedImageData> resampled;
      if (vtkOrientedImageDataResample::ResampleOrientedImageToReferenceOrientedImage(
            layer, reference, resampled, false, false, transform))
      {
        // The same object: the segments of the layer keep sharing it.
        layer->DeepCopy(resampled);
      }
    }
  }
  for (vtkPolyData* surface : surfaces)
  {
    vtkNew<vtkTransformPolyDataFilter> filter;
    filter->SetInputData(surface);
    filter->SetTransform(transform);
    filter->Update();
    // Written back into the same object, so the segment keeps the surface it holds. Source and
    // derived surfaces are both transformed directly and need no new conversion.
    surface->DeepCopy(filter->GetOutput());
  }
  if (linear)
  {
    const char* parameter = vtkSegmentationConverter::GetReferenceImageGeometryParameterName();
    vtkNew<vtkMatrix4x4> geometryMatrix;
    int extent[6];
    // Nothing is done when the parameter holds no readable geometry. The cached text is
    // deliberately not set here, so OnConverterModified sees the difference and reports the
    // change.
    if (vtkSegmentationConverter::DeserializeImageGeometry(
          segmentation->GetConversionParameter(parameter), geometryMatrix, extent))
    {
      vtkMatrix4x4::Multiply4x4(matrix, geometryMatrix, geometryMatrix);
      segmentation->SetConversionParameter(
        parameter, vtkSegmentationConverter::SerializeImageGeometry(geometryMatrix, extent));
    }
  }
  for (const std::string& id : segmentation->GetSegmentIDs())
  {
    // The images and surfaces were changed directly, behind the segmentation's back, so the event
    // is fired by hand for each segment. OnSegmentationEvent passes it on to the node's observers.
    // The cast is needed because InvokeEvent takes a non-const pointer.
    segmentation->InvokeEvent(vtkSegmentation::RepresentationModified,
                              const_cast<char*>(id.c_str()));
  }
  segmentation->Modified();
  this->StorableModified();
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  auto* source = vtkKivoSegmentationNode::SafeDownCast(anode);
  // A source of another type contributes only what the superclass copies, and copying a node onto
  // itself leaves its segmentation alone.
  if (source && source != this)
  {
    this->SetSegmentListFilterEnabled(source->SegmentListFilterEnabled);
    this->SetSegmentListFilterOptions(source->SegmentListFilterOptions);
    vtkSegmentation* sourceSegmentation = source->GetSegmentation();
    if (deepCopy && sourceSegmentation)
    {
      vtkNew<vtkSegmentation> copy;
      copy->DeepCopy(sourceSegmentation);
      // Replaces the whole segmentation object, so the observers move to the copy and
      // SegmentationChangedEvent is raised. The node's own reference keeps the copy alive after
      // this scope.
      this->SetAndObserveSegmentation(copy);
    }
    else
    {
      // Also reached by a deep copy of a node without a segmentation; this node then holds null as
      // well.
      this->SetAndObserveSegmentation(sourceSegmentation);
    }
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  // The attribute names must stay the same as in ReadXMLAttributes, or saved filter settings are
  // not found again.
  xml.Write("segmentListFilterEnabled", this->SegmentListFilterEnabled);
  xml.Write("segmentListFilterOptions", this->SegmentListFilterOptions);
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  // Has no initial value, so it may be used only after Read has returned true. An attribute that
  // is absent leaves the node's current setting as it is.
  bool enabled;
  if (xml.Read("segmentListFilterEnabled", enabled))
  {
    this->SetSegmentListFilterEnabled(enabled);
  }
  std::string options;
  if (xml.Read("segmentListFilterOptions", options))
  {
    this->SetSegmentListFilterOptions(options);
  }
  this->EndModify(wasModifying);
}
