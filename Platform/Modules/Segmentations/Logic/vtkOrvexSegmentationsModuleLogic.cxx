/*
 * Applies the module's defaults to newly added nodes, reads segmentation files into the scene,
 * writes labelmaps into segments, and converts between oriented images and volume nodes. Several
 * segments can share one labelmap image, here called a layer, in which each segment's voxels hold
 * its label value, so edits compare labels voxel by voxel. An edit brings the incoming voxels onto
 * the layer's grid, changes the layer, rebuilds the derived representations and then fires the
 * segment events, so observers find current data. The object's own state used here is the scene
 * and two defaults; the edit, conversion and lookup functions work on their arguments alone.
 */
#include "vtkOrvexSegmentationsModuleLogic.h"

#include "vtkKivoColorTableNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSegmentEditorNode.h"
#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoSegmentationStorageNode.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkKivoTransformNode.h"
#include "vtkOrientedImageData.h"
#include "vtkOrientedImageDataResample.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"

#include "vtkDataArray.h"
#include "vtkImageData.h"
#include "vtkIntArray.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkSmartPointer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <type_traits>

vtkStandardNewMacro(vtkOrvexSegmentationsModuleLogic);

namespace
{
const char* const BinaryLabelmap = "Binary labelmap";
// Both tables are indexed directly by the status value, so their entries must stay in the order of
// the status constants. The names here are stored in segment tags: changing one makes tags already
// written with it read back as -1.
const char* const StatusNames[] = { "notstarted", "inprogress", "completed", "flagged" };
const char* const StatusTexts[] = { "Not started", "In progress", "Completed", "Flagged" };

// Gives null for a null segment as well as for one without a labelmap. The pointer is borrowed
// from the segment, so it has to be fetched again after anything that may give the segment another
// layer.
vtkOrientedImageData* LabelmapOf(vtkSegment* segment)
{
  return segment ? vtkOrientedImageData::SafeDownCast(segment->GetRepresentation(BinaryLabelmap))
                 : nullptr;
}

// Extents include both ends, so {3, 3} on an axis is one voxel thick; an axis is empty only when
// its maximum is below its minimum.
bool IsEmptyExtent(const int e[6])
{
  return e[1] < e[0] || e[3] < e[2] || e[5] < e[4];
}

// Ranges that don't meet come out inverted: [0, 4] with [6, 9] gives [6, 4], which IsEmptyExtent
// reports as empty. Callers rely on this instead of a return value.
void Intersect(int target[6], const int other[6])
{
  for (int axis = 0; axis < 3; ++axis)
  {
    target[2 * axis] = std::max(target[2 * axis], other[2 * axis]);
    target[2 * axis + 1] = std::min(target[2 * axis + 1], other[2 * axis + 1]);
  }
}

// Grows the layer's extent (same object, same grid) to hold \a extent; new voxels are 0.
void GrowLayer(vtkOrientedImageData* layer, const int extent[6])
{
  if (IsEmptyExtent(extent))
  {
    return;
  }
  int old[6];
  layer->GetExtent(old);
  int grown[6];
  std::copy(extent, extent + 6, grown);
  // The old extent counts only if there are voxels behind it. The result is then the box around
  // both: on one axis, old [0, 9] with wanted [5, 14] gives [0, 14], so the layer never shrinks
  // here.
  if (!IsEmptyExtent(old) && layer->GetPointData()->GetScalars())
  {
    for (int axis = 0; axis < 3; ++axis)
    {
      grown[2 * axis] = std::min(grown[2 * axis], old[2 * axis]);
      grown[2 * axis + 1] = std::max(grown[2 * axis + 1], old[2 * axis + 1]);
    }
  }
  if (std::equal(grown, grown + 6, old))
  {
    return;
  }
  // AllocateScalars below replaces the voxel buffer, so the old voxels must be copied out first.
  // The layer object itself is kept because other segments may point to it.
  vtkNew<vtkImageData> previous;
  previous->DeepCopy(layer);
  const int type = layer->GetScalarType();
  layer->SetExtent(grown);
  layer->AllocateScalars(type, 1);
  // Newly allocated scalars are not initialised. Zeroing comes before the old voxels are copied
  // back, otherwise the added margin would hold arbitrary labels.
  vtkOrientedImageDataResample::FillImage(layer, 0);
  if (!IsEmptyExtent(old) && previous->GetPointData()->GetScalars())
  {
    layer->CopyAndCastFrom(previous, old);
  }
}

// Visits the voxels of \a region (within both images' extents) as (layer voxel, labelmap
// value) pairs, row by row through typed pointers; the visitor may change the layer voxel.
template<class T, class L, class Visit>
void WalkTyped(vtkImageData* layer, T*, vtkImageData* labelmap, L*, const int region[6],
               Visit& visit)
{
  for (int k = region[4]; k <= region[5]; ++k)
  {
    for (int j = region[2]; j <= region[3]; ++j)
    {
      // The pointers are fetched once per row and then stepped by one element, which is right only
      // for single-component images and a region inside both extents. Row starts are looked up
      // anew because a region narrower than the image leaves a gap between rows in memory.
      T* voxel = static_cast<T*>(layer->GetScalarPointer(region[0], j, k));
      const L* value = static_cast<L*>(labelmap->GetScalarPointer(region[0], j, k));
      for (int i = region[0]; i <= region[1]; ++i, ++voxel, ++value)
      {
        visit(*voxel, static_cast<double>(*value));
      }
    }
  }
}

// Second half of a double type dispatch. Each vtkTemplateMacro switch defines VTK_TT for one image
// only, so the layer's type is fixed in WalkRegion and handed on as a null pointer that serves
// just for type deduction.
template<class T, class Visit>
void WalkLabelmap(vtkImageData* layer, T* layerType, vtkImageData* labelmap, const int region[6],
                  Visit& visit)
{
  switch (labelmap->GetScalarType())
  {
    vtkTemplateMacro(
      WalkTyped(layer, layerType, labelmap, static_cast<VTK_TT*>(nullptr), region, visit));
  }
}

template<class Visit>
void WalkRegion(vtkImageData* layer, vtkImageData* labelmap, const int region[6], Visit visit)
{
  // An empty region or an image without voxels makes the walk a no-op, so callers can pass an
  // intersection without testing it. The visitor is taken by value; visitors report results
  // through variables they capture by reference.
  if (IsEmptyExtent(region) || !layer->GetPointData()->GetScalars() ||
      !labelmap->GetPointData()->GetScalars())
  {
    return;
  }
  switch (layer->GetScalarType())
  {
    vtkTemplateMacro(WalkLabelmap(layer, static_cast<VTK_TT*>(nullptr), labelmap, region, visit));
  }
}

// Makes again every representation the segmentation holds besides the source one.
void RemakeDerivedRepresentations(vtkSegmentation* segmentation)
{
  // The names are collected into a list of their own first, so creating representations inside the
  // loop cannot disturb the iteration.
  std::vector<std::string> names;
  segmentation->GetContainedRepresentationNames(names);
  for (const std::string& name : names)
  {
    if (name != segmentation->GetSourceRepresentationName())
    {
      segmentation->CreateRepresentation(name, true);
    }
  }
}

// The segment ID travels as the event's call data, a plain character pointer into the caller's
// string. An observer must not write to it, and must copy the text if it needs it after the event.
void FireSegmentChanged(vtkSegmentation* segmentation, const std::string& segmentId,
                        bool representation)
{
  segmentation->InvokeEvent(vtkSegmentation::SegmentModified, const_cast<char*>(segmentId.c_str()));
  if (representation)
  {
    segmentation->InvokeEvent(vtkSegmentation::RepresentationModified,
                              const_cast<char*>(segmentId.c_str()));
  }
}
} // namespace

//----------------------------------------------------------------------------
vtkOrvexSegmentationsModuleLogic::vtkOrvexSegmentationsModuleLogic() = default;
vtkOrvexSegmentationsModuleLogic::~vtkOrvexSegmentationsModuleLogic() = default;

void vtkOrvexSegmentationsModuleLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "DefaultSurfaceSmoothingEnabled: " << this->DefaultSurfaceSmoothingEnabled
     << "\n";
  os << indent << "DefaultOverwriteMode: " << this->DefaultOverwriteMode << "\n";
}

//----------------------------------------------------------------------------
void vtkOrvexSegmentationsModuleLogic::SetKivoSceneInternal(vtkKivoScene* scene)
{
  vtkKivoSegmentationNode::RegisterNodeClasses(scene);
  vtkNew<vtkIntArray> events;
  events->InsertNextValue(vtkKivoScene::NodeAddedEvent);
  this->SetAndObserveKivoSceneEventsInternal(scene, events);
}

void vtkOrvexSegmentationsModuleLogic::OnKivoSceneNodeAdded(vtkKivoNode* node)
{
  vtkKivoScene* scene = this->GetKivoScene();
  // Nodes that arrive while a scene is imported, closed or restored bring their own settings,
  // which the defaults must not replace.
  if (!scene || scene->IsImporting() || scene->IsClosing() || scene->IsRestoring())
  {
    return;
  }
  if (auto* segmentationNode = vtkKivoSegmentationNode::SafeDownCast(node))
  {
    // Only a new, empty segmentation: one read from a file keeps its own parameters.
    vtkSegmentation* segmentation = segmentationNode->GetSegmentation();
    if (segmentation && segmentation->GetNumberOfSegments() == 0)
    {
      // The sign carries the choice: a negative factor stands for smoothing switched off.
      segmentation->SetConversionParameter("Smoothing factor",
                                           this->DefaultSurfaceSmoothingEnabled ? "0.5" : "-0.5");
    }
  }
  else if (auto* editorNode = vtkKivoSegmentEditorNode::SafeDownCast(node))
  {
    editorNode->SetOverwriteMode(this->DefaultOverwriteMode);
  }
}

//----------------------------------------------------------------------------
int vtkOrvexSegmentationsModuleLogic::GetSegmentStatus(vtkSegment* segment)
{
  std::string text;
  // A missing segment and a segment without the tag both read as not started, whereas a tag whose
  // text cannot be understood gives -1.
  if (!segment || !segment->GetTag(GetStatusTagName(), text))
  {
    return NotStarted;
  }
  return GetSegmentStatusFromMachineReadableString(text);
}

void vtkOrvexSegmentationsModuleLogic::SetSegmentStatus(vtkSegment* segment, int status)
{
  if (segment)
  {
    segment->SetTag(GetStatusTagName(), GetSegmentStatusAsMachineReadableString(status));
  }
}

const char* vtkOrvexSegmentationsModuleLogic::GetSegmentStatusAsHumanReadableString(int status)
{
  return status >= NotStarted && status <= Flagged ? StatusTexts[status] : "Unknown";
}

std::string vtkOrvexSegmentationsModuleLogic::GetSegmentStatusAsMachineReadableString(int status)
{
  // A status outside the known range is stored as its decimal text, so a value such as 7 becomes
  // "7" and is read back as 7 by GetSegmentStatusFromMachineReadableString.
  return status >= NotStarted && status <= Flagged ? StatusNames[status] : std::to_string(status);
}

int vtkOrvexSegmentationsModuleLogic::GetSegmentStatusFromMachineReadableString(std::string text)
{
  for (int status = NotStarted; status <= Flagged; ++status)
  {
    if (text == StatusNames[status])
    {
      return status;
    }
  }
  // Decimal text, nothing else.
  size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  // At least one digit must follow the optional sign, and at most nine may, which keeps std::stoi
  // below from throwing on overflow. So "+5" gives 5, while "", "-", "12a" and a ten-digit number
  // give -1. The lambda takes unsigned char because std::isdigit is undefined for negative values.
  if (text.size() <= start || text.size() - start > 9 ||
      !std::all_of(text.begin() + start, text.end(),
                   [](unsigned char c) { return std::isdigit(c) != 0; }))
  {
    return -1;
  }
  return std::stoi(text);
}

//----------------------------------------------------------------------------
vtkKivoSegmentationNode* vtkOrvexSegmentationsModuleLogic::LoadSegmentationFromFile(
  const char* fileName, bool autoOpacities, const char* nodeName,
  vtkKivoColorTableNode* colorTableNode, vtkKivoMessageCollection* userMessages)
{
  vtkKivoScene* scene = this->GetKivoScene();
  if (!scene || !fileName || !*fileName)
  {
    vtkErrorMacro("LoadSegmentationFromFile: a scene and a file name are needed");
    return nullptr;
  }
  // Read before anything is added: a file that cannot be read leaves the scene as it was.
  vtkNew<vtkKivoSegmentationStorageNode> storageNode;
  storageNode->SetFileName(fileName);
  vtkNew<vtkKivoSegmentationNode> node;
  if (!storageNode->ReadData(node))
  {
    if (userMessages)
    {
      userMessages->AddMessages(storageNode->GetUserMessages());
    }
    vtkErrorMacro("LoadSegmentationFromFile: cannot read segmentation file " << fileName);
    return nullptr;
  }

  std::string name = nodeName ? nodeName : "";
  if (name.empty())
  {
    name = storageNode->GetFileNameWithoutExtension(fileName);
    // The name may still carry its folder, so everything up to the last separator of either style
    // is cut: "scans/head" becomes "head".
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
    {
      name.erase(0, slash + 1);
    }
  }
  node->SetName(scene->GetUniqueNameByString(name.c_str()).c_str());
  vtkSegmentation* segmentation = node->GetSegmentation();

  if (colorTableNode)
  {
    // Plain label maps: segments "Label_<value>" under their label value.
    for (const std::string& id : segmentation->GetSegmentIDs())
    {
      vtkSegment* segment = segmentation->GetSegment(id);
      // Only an ID that matches the segment's own label value qualifies: "Label_3" with label
      // value 3 takes table entry 3, and any other segment keeps the name and colour it was read
      // with.
      if (id != "Label_" + std::to_string(segment->GetLabelValue()))
      {
        continue;
      }
      const int value = segment->GetLabelValue();
      double color[4];
      if (const char* entryName = colorTableNode->GetColorName(value))
      {
        segment->SetName(entryName);
        segment->SetNameAutoGenerated(false);
      }
      // The index is checked before the lookup, and the colour array is uninitialised until
      // GetColor succeeds, so it must not be used outside this branch.
      if (value < colorTableNode->GetNumberOfColors() && colorTableNode->GetColor(value, color))
      {
        segment->SetColor(color);
        segment->SetColorAutoGenerated(false);
      }
    }
  }

  // Both nodes join the scene before their IDs are used for the link between them. The
  // segmentation already has its contents at this point, so OnKivoSceneNodeAdded leaves the
  // conversion parameters of a file with segments alone.
  scene->AddNode(storageNode);
  scene->AddNode(node);
  node->SetAndObserveStorageNodeID(storageNode->GetID());
  if (colorTableNode)
  {
    node->SetLabelmapConversionColorTableNodeID(colorTableNode->GetID());
  }
  node->CreateDefaultDisplayNodes();

  auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(node->GetDisplayNode());
  if (autoOpacities && display && segmentation->GetSourceRepresentationName() == BinaryLabelmap)
  {
    // A segment that holds another segment's centre would hide it in 3D.
    std::vector<std::string> ids = segmentation->GetSegmentIDs();
    // Runs parallel to the ID list. A segment without a centre gets a zero entry just to keep the
    // indices aligned, and hasCenter makes the test below skip it.
    std::vector<std::array<double, 3>> centers;
    std::vector<bool> hasCenter;
    for (const std::string& id : ids)
    {
      double* center = node->GetSegmentCenter(id);
      hasCenter.push_back(center != nullptr);
      centers.push_back(center ? std::array<double, 3>{ center[0], center[1], center[2] }
                               : std::array<double, 3>{ 0, 0, 0 });
    }
    int wasModifying = display->StartModify();
    for (size_t s = 0; s < ids.size(); ++s)
    {
      vtkSegment* segment = segmentation->GetSegment(ids[s]);
      vtkOrientedImageData* layer = LabelmapOf(segment);
      bool holds = false;
      if (layer && !layer->IsEmpty())
      {
        vtkNew<vtkMatrix4x4> worldToImage;
        layer->GetWorldToImageMatrix(worldToImage);
        int* e = layer->GetExtent();
        for (size_t other = 0; other < ids.size() && !holds; ++other)
        {
          if (other == s || !hasCenter[other])
          {
            continue;
          }
          double world[4] = { centers[other][0], centers[other][1], centers[other][2], 1.0 };
          double ijk[4];
          worldToImage->MultiplyPoint(world, ijk);
          // Voxel centres lie at whole indices, so rounding to nearest finds the voxel around the
          // point: 4.6 falls in voxel 5 and -0.4 in voxel 0. Truncation would pick the neighbour
          // for about half of the positions.
          int v[3] = { static_cast<int>(std::lround(ijk[0])), static_cast<int>(std::lround(ijk[1])),
                       static_cast<int>(std::lround(ijk[2])) };
          if (v[0] >= e[0] && v[0] <= e[1] && v[1] >= e[2] && v[1] <= e[3] && v[2] >= e[4] &&
              v[2] <= e[5])
          {
            // The value is compared with this segment's own label because the layer may be shared;
            // a centre lying in another segment's voxels doesn't count as held. The first hit ends
            // the search.
            holds =
              layer->GetScalarComponentAsDouble(v[0], v[1], v[2], 0) == segment->GetLabelValue();
          }
        }
      }
      display->SetSegmentOpacity3D(ids[s], holds ? 0.3 : 1.0);
    }
    display->EndModify(wasModifying);
  }
  return node;
}

//----------------------------------------------------------------------------
bool vtkOrvexSegmentationsModuleLogic::SetBinaryLabelmapToSegment(
  vtkOrientedImageData* labelmap, vtkKivoSegmentationNode* segmentationNode, std::string segmentID,
  int mergeMode, const int extent[6], bool minimumOfAllSegments,
  const std::vector<std::string>& segmentIdsToOverwrite)
{
  vtkSegmentation* segmentation = segmentationNode ? segmentationNode->GetSegmentation() : nullptr;
  vtkSegment* segment = segmentation ? segmentation->GetSegment(segmentID) : nullptr;
  if (!labelmap || !segment)
  {
    vtkGenericWarningMacro("SetBinaryLabelmapToSegment: labelmap, segmentation node and segment "
                           << segmentID << " are needed");
    return false;
  }
  if (segmentation->GetSourceRepresentationName() != BinaryLabelmap)
  {
    vtkGenericWarningMacro("SetBinaryLabelmapToSegment: the source representation is not "
                           << BinaryLabelmap);
    return false;
  }
  // The range test relies on the mode constants being consecutive, with MODE_REPLACE the lowest
  // and MODE_MERGE_MASK the highest.
  if (mergeMode < MODE_REPLACE || mergeMode > MODE_MERGE_MASK)
  {
    vtkGenericWarningMacro("SetBinaryLabelmapToSegment: unknown merge mode " << mergeMode);
    return false;
  }
  vtkOrientedImageData* layer = LabelmapOf(segment);
  if (!layer)
  {
    return false;
  }

  // The region, in the labelmap's voxels, then on the layer's grid.
  int region[6];
  labelmap->GetExtent(region);
  // A null or empty extent means no restriction, so the whole labelmap is used. An extent that is
  // valid but misses the labelmap leaves an empty region instead, and the call then succeeds
  // without changing anything or firing events.
  if (extent && !IsEmptyExtent(extent))
  {
    Intersect(region, extent);
  }
  if (IsEmptyExtent(region) || !labelmap->GetPointData()->GetScalars())
  {
    return true;
  }
  // Resampling works on a copy cut to the region, so labelmap voxels outside the requested extent
  // cannot take part in the edit.
  vtkNew<vtkOrientedImageData> source;
  source->SetExtent(region);
  vtkNew<vtkMatrix4x4> labelmapToWorld;
  labelmap->GetImageToWorldMatrix(labelmapToWorld);
  source->SetImageToWorldMatrix(labelmapToWorld);
  source->AllocateScalars(labelmap->GetScalarType(), 1);
  source->CopyAndCastFrom(labelmap, region);

  int target[6];
  vtkOrientedImageDataResample::TransformExtentToReferenceGrid(source, region, layer, target);
  if (IsEmptyExtent(target))
  {
    return true;
  }
  // Carries only the layer's grid and the target extent, no voxels. The target may reach beyond
  // the layer. As the result is on the layer's grid, the same i, j, k addresses the same place in
  // both images during the walks below.
  vtkNew<vtkOrientedImageData> reference;
  vtkNew<vtkMatrix4x4> layerToWorld;
  layer->GetImageToWorldMatrix(layerToWorld);
  reference->SetImageToWorldMatrix(layerToWorld);
  reference->SetExtent(target);
  vtkNew<vtkOrientedImageData> sampled;
  if (!vtkOrientedImageDataResample::ResampleOrientedImageToReferenceOrientedImage(
        source, reference, sampled))
  {
    return false;
  }

  // MODE_MERGE_MIN only erases, and there is nothing to erase outside the layer, so it alone does
  // not grow it.
  const bool adds = mergeMode != MODE_MERGE_MIN;
  if (adds)
  {
    // Writes outside the layer grow its extent.
    int effective[6];
    vtkOrientedImageDataResample::CalculateEffectiveExtent(sampled, effective);
    GrowLayer(layer, effective);
  }
  // Read after the growth; an earlier extent would clip away the voxels about to be written
  // outside the old layer.
  int layerExtent[6];
  layer->GetExtent(layerExtent);
  int common[6];
  std::copy(target, target + 6, common);
  Intersect(common, layerExtent);

  // Segments sharing the layer, by label value: those an add may overwrite, and the others.
  std::vector<std::string> shared;
  segmentation->GetSegmentIDsSharingBinaryLabelmapRepresentation(segmentID, shared, false);
  // Keyed by label value, since that is all a voxel tells about its owner. Nonzero voxels whose
  // value is not in this map belong to no listed segment: they can be overwritten without a
  // separate layer and without an event.
  std::map<double, std::string> others;
  std::set<double> overwritable;
  for (const std::string& id : shared)
  {
    const double value = segmentation->GetSegment(id)->GetLabelValue();
    others[value] = id;
    if (std::find(segmentIdsToOverwrite.begin(), segmentIdsToOverwrite.end(), id) !=
        segmentIdsToOverwrite.end())
    {
      overwritable.insert(value);
    }
  }
  std::set<double> lost;
  auto isOther = [&others](double current) { return others.count(current) > 0; };

  double label = segment->GetLabelValue();
  // Erasing comes before adding. With label 2, layer voxels 2 2 3 0 and incoming 1 0 0 1, this
  // pass gives 2 0 3 0, and for MODE_REPLACE the add pass then gives 2 0 3 2. With
  // minimumOfAllSegments, MODE_MERGE_MIN also clears the 3, giving 2 0 0 0. Voxels outside the
  // common region stay as they were in either mode.
  if (mergeMode == MODE_MERGE_MIN || mergeMode == MODE_REPLACE)
  {
    const bool all = mergeMode == MODE_MERGE_MIN && minimumOfAllSegments;
    WalkRegion(layer, sampled, common,
               [&](auto& current, double value)
               {
                 if (value == 0 && current != 0 && (current == label || all))
                 {
                   if (current != label && isOther(current))
                   {
                     lost.insert(current);
                   }
                   current = 0;
                 }
               });
  }
  if (adds)
  {
    bool separate = false;
    // MODE_MERGE_MAX skips this check and so takes voxels from whichever segment holds them. In
    // the other adding modes, a single wanted voxel held by a segment not listed in
    // segmentIdsToOverwrite is enough to require a separate layer. This pass only looks and
    // changes nothing.
    if (mergeMode != MODE_MERGE_MAX)
    {
      WalkRegion(layer, sampled, common,
                 [&](auto& current, double value)
                 {
                   if (value != 0 && current != 0 && current != label && isOther(current) &&
                       !overwritable.count(current))
                   {
                     separate = true;
                   }
                 });
    }
    if (separate)
    {
      // The kept segment stays where it is; the edited one overlaps it from a layer of its own.
      WalkRegion(layer, sampled, common,
                 [&](auto& current, double value)
                 {
                   // Segments that may be overwritten must give up their voxels here, while the
                   // shared layer is still at hand. The final pass writes to the edited segment's
                   // own layer and would leave them overlapping.
                   if (value != 0 && current != 0 && current != label &&
                       overwritable.count(current))
                   {
                     lost.insert(current);
                     current = 0;
                   }
                 });
      layer->GetPointData()->GetScalars()->Modified();
      layer->Modified();
      segmentation->SeparateSegmentLabelmap(segmentID);
      // Separation can change both the image and the label value of the segment, so both are
      // fetched again before the final pass. Using the old ones would write into the layer that
      // was just left.
      layer = LabelmapOf(segment);
      label = segment->GetLabelValue();
    }
    WalkRegion(layer, sampled, common,
               [&](auto& current, double value)
               {
                 if (value == 0 || current == label)
                 {
                   return;
                 }
                 if (current != 0 && isOther(current))
                 {
                   lost.insert(current);
                 }
                 // The visitor sees the voxel as a reference to the layer's scalar type; decay_t
                 // strips the reference so that the label is cast to the plain type.
                 current = static_cast<std::decay_t<decltype(current)>>(label);
               });
  }
  // Voxels were written through raw pointers, which leaves VTK's modification times untouched, so
  // the array and the image have to be marked by hand.
  layer->GetPointData()->GetScalars()->Modified();
  layer->Modified();

  RemakeDerivedRepresentations(segmentation);
  FireSegmentChanged(segmentation, segmentID, true);
  // Segments that lost voxels changed too, though the caller named only one. Every value in this
  // set was first found among the keys of the map, so the lookup does not create an empty ID.
  for (double value : lost)
  {
    FireSegmentChanged(segmentation, others[value], true);
  }
  segmentation->Modified();
  return true;
}

//----------------------------------------------------------------------------
bool vtkOrvexSegmentationsModuleLogic::ClearSegment(vtkKivoSegmentationNode* segmentationNode,
                                                    std::string segmentID)
{
  vtkSegmentation* segmentation = segmentationNode ? segmentationNode->GetSegmentation() : nullptr;
  vtkSegment* segment = segmentation ? segmentation->GetSegment(segmentID) : nullptr;
  if (!segment)
  {
    vtkGenericWarningMacro("ClearSegment: unknown segment " << segmentID);
    return false;
  }
  if (vtkOrientedImageData* layer = LabelmapOf(segment))
  {
    if (segmentation->GetSourceRepresentationName() == BinaryLabelmap && !layer->IsEmpty())
    {
      vtkDataArray* voxels = layer->GetPointData()->GetScalars();
      const double label = segment->GetLabelValue();
      const vtkIdType count = voxels->GetNumberOfTuples();
      for (vtkIdType n = 0; n < count; ++n)
      {
        // Only voxels with this segment's label are zeroed, which leaves other segments in a
        // shared layer intact. The layer keeps its extent, and the segment itself stays in the
        // segmentation.
        if (voxels->GetComponent(n, 0) == label)
        {
          voxels->SetComponent(n, 0, 0);
        }
      }
      voxels->Modified();
      layer->Modified();
    }
  }
  // With another source representation, its data object is emptied in place. A labelmap is then a
  // derived representation and is redone from the emptied source below, which is why it was not
  // edited above.
  if (segmentation->GetSourceRepresentationName() != BinaryLabelmap)
  {
    vtkDataObject* data = segment->GetRepresentation(segmentation->GetSourceRepresentationName());
    if (data)
    {
      data->Initialize();
      data->Modified();
    }
  }
  RemakeDerivedRepresentations(segmentation);
  FireSegmentChanged(segmentation, segmentID, true);
  segmentation->Modified();
  return true;
}

//----------------------------------------------------------------------------
bool vtkOrvexSegmentationsModuleLogic::CollapseBinaryLabelmaps(
  vtkKivoSegmentationNode* segmentationNode, bool forceToSingleLayer)
{
  vtkSegmentation* segmentation = segmentationNode ? segmentationNode->GetSegmentation() : nullptr;
  if (!segmentation)
  {
    return false;
  }
  segmentation->CollapseBinaryLabelmaps(forceToSingleLayer);
  // True says that there was a segmentation to work on, not that any layers were merged.
  return true;
}

//----------------------------------------------------------------------------
bool vtkOrvexSegmentationsModuleLogic::CopyOrientedImageDataToVolumeNode(
  vtkOrientedImageData* image, vtkKivoVolumeNode* volumeNode, bool shallowCopy,
  bool shiftImageDataExtentToZeroStart)
{
  if (!image || !volumeNode)
  {
    vtkGenericWarningMacro("CopyOrientedImageDataToVolumeNode: image and volume are needed");
    return false;
  }
  vtkNew<vtkMatrix4x4> ijkToRAS;
  image->GetImageToWorldMatrix(ijkToRAS);
  vtkNew<vtkImageData> voxels;
  if (shallowCopy)
  {
    // The shallow copy shares its voxel array with the input, so later voxel edits on either side
    // show in both. The geometry set below belongs to the new image object alone and leaves the
    // input's as it was.
    voxels->vtkImageData::ShallowCopy(image);
  }
  else
  {
    voxels->vtkImageData::DeepCopy(image);
  }
  // The volume node holds the geometry; its image is plain IJK.
  voxels->SetOrigin(0, 0, 0);
  voxels->SetSpacing(1, 1, 1);
  int extent[6];
  image->GetExtent(extent);
  if (shiftImageDataExtentToZeroStart && !IsEmptyExtent(extent))
  {
    // The translation moves to where the first voxel lies, so the voxels keep their place in
    // space. With spacing 2 along an unrotated axis, origin 0 and extent [10, 19], the new origin
    // is 20 and the extent becomes [0, 9]. Only the last column changes; axis directions and
    // spacing stay.
    double first[4] = { double(extent[0]), double(extent[2]), double(extent[4]), 1.0 };
    double origin[4];
    ijkToRAS->MultiplyPoint(first, origin);
    for (int row = 0; row < 3; ++row)
    {
      ijkToRAS->SetElement(row, 3, origin[row]);
    }
    // The number of voxels per axis is unchanged, so the existing array still fits and needs no
    // reallocation.
    voxels->SetExtent(0, extent[1] - extent[0], 0, extent[3] - extent[2], 0, extent[5] - extent[4]);
  }
  int wasModifying = volumeNode->StartModify();
  volumeNode->SetIJKToRASMatrix(ijkToRAS);
  volumeNode->SetAndObserveImageData(voxels);
  volumeNode->EndModify(wasModifying);
  return true;
}

//----------------------------------------------------------------------------
bool vtkOrvexSegmentationsModuleLogic::CreateOrientedImageDataFromVolumeNode(
  vtkKivoScalarVolumeNode* volumeNode, vtkOrientedImageData* outputImage,
  vtkKivoTransformNode* outputParentTransformNode)
{
  if (!volumeNode || !volumeNode->GetImageData() || !outputImage)
  {
    vtkGenericWarningMacro("CreateOrientedImageDataFromVolumeNode: a volume with voxels and an "
                           "output image are needed");
    return false;
  }
  vtkNew<vtkMatrix4x4> volumeToOutput;
  // When both share the same parent, or neither has one, the matrix keeps its initial identity and
  // no transform is looked up.
  if (volumeNode->GetParentTransformNode() != outputParentTransformNode &&
      !vtkKivoTransformNode::GetMatrixTransformBetweenNodes(
        volumeNode->GetParentTransformNode(), outputParentTransformNode, volumeToOutput))
  {
    vtkGenericWarningMacro("CreateOrientedImageDataFromVolumeNode: the transform between the "
                           "volume and the output frame is not linear");
    return false;
  }
  vtkNew<vtkMatrix4x4> ijkToRAS;
  volumeNode->GetIJKToRASMatrix(ijkToRAS);
  // The product applies the voxel-to-volume matrix first and the step to the output frame second.
  // VTK allows the result to be one of the operands.
  vtkMatrix4x4::Multiply4x4(volumeToOutput, ijkToRAS, ijkToRAS);
  // The output shares the volume's voxel array, so writing to its voxels would change the volume.
  // The geometry has to be set after this copy, which brings along the image's own origin and
  // spacing.
  outputImage->vtkImageData::ShallowCopy(volumeNode->GetImageData());
  outputImage->SetImageToWorldMatrix(ijkToRAS);
  return true;
}

//----------------------------------------------------------------------------
vtkKivoSegmentationNode* vtkOrvexSegmentationsModuleLogic::GetSegmentationNodeForSegmentation(
  vtkKivoScene* scene, vtkSegmentation* segmentation)
{
  if (!scene || !segmentation)
  {
    return nullptr;
  }
  std::vector<vtkKivoNode*> nodes;
  scene->GetNodesByClass("vtkKivoSegmentationNode", nodes);
  for (vtkKivoNode* node : nodes)
  {
    auto* segmentationNode = vtkKivoSegmentationNode::SafeDownCast(node);
    // Matches by object identity, so a copy holding the same segments is not found.
    if (segmentationNode && segmentationNode->GetSegmentation() == segmentation)
    {
      return segmentationNode;
    }
  }
  return nullptr;
}

vtkKivoSegmentationNode*
vtkOrvexSegmentationsModuleLogic::GetSegmentationNodeForSegmentSubjectHierarchyItem(
  vtkIdType segmentShItemID, vtkKivoScene* scene)
{
  vtkKivoSubjectHierarchyNode* hierarchy =
    scene ? vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(scene) : nullptr;
  if (!hierarchy)
  {
    return nullptr;
  }
  // An item that stands for a segmentation node itself is accepted directly, before the item is
  // tried as a segment.
  if (auto* own =
        vtkKivoSegmentationNode::SafeDownCast(hierarchy->GetItemDataNode(segmentShItemID)))
  {
    return own;
  }
  // The attribute marks an item as a segment. Without this test, any other item placed under a
  // segmentation would be answered with that segmentation.
  if (hierarchy->GetItemAttribute(segmentShItemID, "segmentID").empty())
  {
    return nullptr;
  }
  return vtkKivoSegmentationNode::SafeDownCast(
    hierarchy->GetItemDataNode(hierarchy->GetItemParent(segmentShItemID)));
}

vtkSegment* vtkOrvexSegmentationsModuleLogic::GetSegmentForSegmentSubjectHierarchyItem(
  vtkIdType segmentShItemID, vtkKivoScene* scene)
{
  vtkKivoSubjectHierarchyNode* hierarchy =
    scene ? vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(scene) : nullptr;
  if (!hierarchy)
  {
    return nullptr;
  }
  std::string segmentId = hierarchy->GetItemAttribute(segmentShItemID, "segmentID");
  // Unlike the node lookup above, an item for the whole segmentation gives null here, unless it
  // carries the attribute, because it names no single segment.
  if (segmentId.empty())
  {
    return nullptr;
  }
  auto* node = vtkKivoSegmentationNode::SafeDownCast(
    hierarchy->GetItemDataNode(hierarchy->GetItemParent(segmentShItemID)));
  return node && node->GetSegmentation() ? node->GetSegmentation()->GetSegment(segmentId) : nullptr;
}
