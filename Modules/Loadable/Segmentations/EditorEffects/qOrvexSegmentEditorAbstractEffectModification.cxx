// The effects' one write path into segments: the editor's masking and intensity range applied
// to the modifier, the write into the segment, the other segments the overwrite mode gives up
// (their layer neighbours protected), the segment's status and the segmentation's place beside
// its source volume in the subject hierarchy.

#include "qOrvexSegmentEditorAbstractEffect.h"
#include "qOrvexSegmentEditorAbstractEffect_p.h"

#include "qOrvexCoreApplication.h"

#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSegmentEditorNode.h"
#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkOrientedImageData.h"
#include "vtkOrientedImageDataResample.h"
#include "vtkOrvexSegmentationsModuleLogic.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"

#include <vtkImageThreshold.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>

#include <QDebug>

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{
using Logic = vtkOrvexSegmentationsModuleLogic;

/// Voxels of the image within [lower, upper] become inValue, the others outValue, as unsigned
/// char in an oriented image on the grid of \a geometry.
vtkSmartPointer<vtkOrientedImageData> thresholdImage(vtkImageData* image, double lower,
                                                     double upper, double inValue, double outValue,
                                                     vtkOrientedImageData* geometry)
{
  // The threshold keeps both bounds, so a voxel equal to lower or upper gets inValue. Callers
  // isolate one label by passing the label value as both bounds: with 2 and 2, the voxels 1, 2, 3
  // give outValue, inValue, outValue.
  vtkNew<vtkImageThreshold> threshold;
  threshold->SetInputData(image);
  threshold->ThresholdBetween(lower, upper);
  threshold->SetInValue(inValue);
  threshold->SetOutValue(outValue);
  // The output type limits both replacement values to 0 to 255, which is why 255 serves as the
  // neutral value for minimum merges.
  threshold->SetOutputScalarTypeToUnsignedChar();
  threshold->Update();
  auto result = vtkSmartPointer<vtkOrientedImageData>::New();
  // The voxels and the extent come from the thresholded image. Only the matrix is taken from
  // geometry, so the caller has to pass an image whose voxel indices mean the same positions.
  result->ShallowCopy(threshold->GetOutput());
  vtkNew<vtkMatrix4x4> imageToWorld;
  geometry->GetImageToWorldMatrix(imageToWorld);
  result->SetImageToWorldMatrix(imageToWorld);
  return result;
}

/// 255 where the modifier is not above 0, \a eraseValue elsewhere: applied by minimum it takes
/// the modifier's voxels away.
vtkSmartPointer<vtkOrientedImageData> invertedModifier(vtkOrientedImageData* modifier,
                                                       double eraseValue)
{
  // With an erase value of 0, the modifier voxels 0, 1, 1, 0 become 255, 0, 0, 255. The minimum
  // with the labels 3, 3, 2, 2 is then 3, 0, 0, 2: only the marked voxels are cleared and the rest
  // keep their labels.
  return thresholdImage(modifier, std::numeric_limits<double>::lowest(), 0.0, 255.0, eraseValue,
                        modifier);
}

bool isEmptyExtent(const int extent[6])
{
  // One axis with its maximum below its minimum is enough. Equal bounds are not empty: { 0, 9, 0,
  // 9, 5, 5 } is a single slice.
  return extent[1] < extent[0] || extent[3] < extent[2] || extent[5] < extent[4];
}

/// The part of the image inside \a extent, on the image's grid; the image itself when the
/// extent holds all of it or none of it.
vtkSmartPointer<vtkOrientedImageData> croppedImage(vtkOrientedImageData* image, const int extent[6])
{
  int region[6];
  image->GetExtent(region);
  bool smaller = false;
  for (int axis = 0; axis < 3; ++axis)
  {
    // The test has to read region before the next two lines narrow it. For an image from 0 to 99,
    // an extent of 90 to 120 sets smaller because 90 is above 0, and the region becomes 90 to 99.
    smaller =
      smaller || extent[2 * axis] > region[2 * axis] || extent[2 * axis + 1] < region[2 * axis + 1];
    region[2 * axis] = std::max(region[2 * axis], extent[2 * axis]);
    region[2 * axis + 1] = std::min(region[2 * axis + 1], extent[2 * axis + 1]);
  }
  // A region without overlap has turned inside out by now, for example 120 to 99, and is caught
  // here before anything is allocated. In these cases the caller gets the very image it passed in,
  // so the result must not be written to without a copy.
  if (!smaller || isEmptyExtent(region) || !image->GetPointData()->GetScalars())
  {
    return image;
  }
  auto cropped = vtkSmartPointer<vtkOrientedImageData>::New();
  // The region keeps the voxel indices of the source image instead of starting at 0. With the same
  // matrix, each voxel therefore stays at its position in space.
  cropped->SetExtent(region);
  vtkNew<vtkMatrix4x4> imageToWorld;
  image->GetImageToWorldMatrix(imageToWorld);
  cropped->SetImageToWorldMatrix(imageToWorld);
  cropped->AllocateScalars(image->GetScalarType(), image->GetNumberOfScalarComponents());
  cropped->CopyAndCastFrom(image, region);
  return cropped;
}

bool contains(const std::vector<std::string>& ids, const std::string& id)
{
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

/// Rendering paused for as long as it lives, when there is an application.
class RenderPause
{
public:
  RenderPause()
    : Application(qOrvexCoreApplication::application())
  {
    if (this->Application)
    {
      // The pause begins in the constructor and ends in the destructor, so an early return inside
      // the guarded scope resumes rendering too.
      this->Application->pauseRender();
    }
  }
  ~RenderPause()
  {
    if (this->Application)
    {
      this->Application->resumeRender();
    }
  }
  // A copy would resume rendering a second time for a single pause.
  RenderPause(const RenderPause&) = delete;
  RenderPause& operator=(const RenderPause&) = delete;

private:
  qOrvexCoreApplication* Application;
};
} // namespace

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::modifySelectedSegmentByLabelmap(
  vtkOrientedImageData* modifierLabelmap, ModificationMode modificationMode,
  const int modificationExtent[6], bool bypassMasking)
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  vtkKivoSegmentEditorNode* parameterSetNode = d->ParameterSetNode;
  vtkKivoSegmentationNode* segmentationNode =
    parameterSetNode ? parameterSetNode->GetSegmentationNode() : nullptr;
  const char* selectedSegmentID =
    parameterSetNode ? parameterSetNode->GetSelectedSegmentID() : nullptr;
  // Missing nodes are not reported here: modifySegmentByLabelmap makes the checks, so that every
  // entry point refuses in the same way and resets the editor's modifier.
  this->modifySegmentByLabelmap(segmentationNode, selectedSegmentID ? selectedSegmentID : "",
                                modifierLabelmap, modificationMode, modificationExtent,
                                bypassMasking);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::modifySelectedSegmentByLabelmap(
  vtkOrientedImageData* modifierLabelmap, ModificationMode modificationMode, bool bypassMasking)
{
  // Each maximum lies below its minimum, which isEmptyExtent recognizes. The modifier is then not
  // cropped and the write gets no extent.
  const int wholeExtent[6] = { 0, -1, 0, -1, 0, -1 };
  this->modifySelectedSegmentByLabelmap(modifierLabelmap, modificationMode, wholeExtent,
                                        bypassMasking);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::modifySelectedSegmentByLabelmap(
  vtkOrientedImageData* modifierLabelmap, ModificationMode modificationMode, QList<int> extent,
  bool bypassMasking)
{
  // The copy below fills a fixed array of six values, so a list of another length has to stop
  // here.
  if (extent.size() != 6)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << " failed: extent must have 6 int values";
    return;
  }
  int modificationExtent[6];
  std::copy(extent.begin(), extent.end(), modificationExtent);
  this->modifySelectedSegmentByLabelmap(modifierLabelmap, modificationMode, modificationExtent,
                                        bypassMasking);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::modifySegmentByLabelmap(
  vtkKivoSegmentationNode* segmentationNode, const char* segmentID,
  vtkOrientedImageData* modifierLabelmap, ModificationMode modificationMode, bool bypassMasking)
{
  const int wholeExtent[6] = { 0, -1, 0, -1, 0, -1 };
  this->modifySegmentByLabelmap(segmentationNode, segmentID, modifierLabelmap, modificationMode,
                                wholeExtent, bypassMasking);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::modifySegmentByLabelmap(
  vtkKivoSegmentationNode* segmentationNode, const char* segmentID,
  vtkOrientedImageData* modifierLabelmap, ModificationMode modificationMode,
  const int modificationExtent[6], bool bypassMasking)
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  vtkKivoSegmentEditorNode* parameterSetNode = d->ParameterSetNode;
  vtkSegmentation* segmentation = segmentationNode ? segmentationNode->GetSegmentation() : nullptr;
  vtkSegment* segment = segmentation && segmentID ? segmentation->GetSegment(segmentID) : nullptr;
  // Taken outside the lambda, because inside it Q_FUNC_INFO would name the lambda and not this
  // method.
  const char* const signature = Q_FUNC_INFO;
  auto report = [signature](const QString& text)
  { qCritical().noquote().nospace() << signature << text; };
  // A refused call leaves the editor's modifier empty, as a finished edit would.
  auto refuse = [d, &report](const char* reason)
  {
    // A null reason refuses without a message but still resets the modifier.
    if (reason)
    {
      report(reason);
    }
    d->requestVolume(d->ModifierLabelmap);
  };
  if (!parameterSetNode)
  {
    refuse(": Invalid segment editor parameter set node");
    return;
  }
  if (!segmentationNode)
  {
    refuse(": Invalid segmentation");
    return;
  }
  if (!segment)
  {
    refuse(": Invalid segment");
    return;
  }
  // A missing modifier is reported for per-segment effects only; for the others the call ends
  // silently.
  if (!modifierLabelmap)
  {
    refuse(this->perSegment()
             ? ": Cannot apply edit operation because modifier labelmap cannot be accessed"
             : nullptr);
    return;
  }

  // Created after the argument checks and kept until the method returns, so the several writes of
  // one edit, including emptying and refilling in Set mode, fall within one pause.
  RenderPause renderPause;
  const std::string editedID = segmentID;
  const double fillValue = this->m_FillValue;
  const double eraseValue = this->m_EraseValue;
  const int maskMode = parameterSetNode->GetMaskMode();
  // bypassMasking switches off the mask mode but not the intensity range, which is why the two
  // conditions are kept apart.
  const bool masksBySettings = !bypassMasking && maskMode != 0;
  const bool intensityMask = parameterSetNode->GetSourceVolumeIntensityMask();

  // The segment's own labelmap (its layer) and its voxels in it.
  vtkOrientedImageData* segmentLabelmap = vtkOrientedImageData::SafeDownCast(
    segment->GetRepresentation(segmentation->GetSourceRepresentationName()));
  // Segments that share a layer are stored in one image and told apart by this value, so the
  // segment's voxels are those equal to it, not all non-zero ones.
  const double labelValue = segment->GetLabelValue();

  // Nothing outside the extent is written, so masking and inverting need only that part of the
  // modifier: a brush stroke in a large volume then costs what the stroke covers.
  vtkSmartPointer<vtkOrientedImageData> modifier = modifierLabelmap;
  if (modificationExtent && !isEmptyExtent(modificationExtent))
  {
    // This may still be the caller's own image, so it is only read until the masking below
    // replaces it with a copy.
    modifier = croppedImage(modifierLabelmap, modificationExtent);
  }
  if (masksBySettings || intensityMask)
  {
    // Non-zero where editing is forbidden.
    vtkNew<vtkOrientedImageData> maskImage;
    maskImage->SetExtent(modifier->GetExtent());
    vtkNew<vtkMatrix4x4> modifierToWorld;
    modifier->GetImageToWorldMatrix(modifierToWorld);
    maskImage->SetImageToWorldMatrix(modifierToWorld);
    maskImage->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    // Starting from the erase value means that editing is allowed everywhere. Each restriction is
    // then joined by maximum, so a voxel forbidden by either one ends up forbidden.
    vtkOrientedImageDataResample::FillImage(maskImage, eraseValue);
    if (masksBySettings)
    {
      vtkOrientedImageDataResample::ModifyImage(maskImage, d->requestVolume(d->MaskLabelmap),
                                                vtkOrientedImageDataResample::OPERATION_MAXIMUM);
    }
    if (intensityMask)
    {
      vtkOrientedImageData* sourceImage = d->requestVolume(d->SourceVolumeImageData);
      if (!sourceImage)
      {
        refuse(": Unable to get source volume image");
        return;
      }
      // The source image is cropped below with the modifier's voxel indices and gets the
      // modifier's matrix. Both steps hold only when the two images lie on the same grid.
      if (!vtkOrientedImageDataResample::DoGeometriesMatch(modifierLabelmap, sourceImage))
      {
        refuse(": Modifier labelmap should have the same geometry as the source volume");
        return;
      }
      const double* range = parameterSetNode->GetSourceVolumeIntensityMaskRange();
      // The values are swapped on purpose, as the mask marks what is forbidden. With a range of
      // 100 to 300, a voxel of 250 gives the erase value and stays open, while one of 50 gives the
      // fill value and is closed.
      vtkOrientedImageDataResample::ModifyImage(
        maskImage,
        thresholdImage(croppedImage(sourceImage, modifier->GetExtent()), range[0], range[1],
                       eraseValue, fillValue, modifierLabelmap),
        vtkOrientedImageDataResample::OPERATION_MAXIMUM);
    }
    // This has to come after the maximum steps, which would otherwise close the voxels again. With
    // values 0 and 1, an own voxel gives min(1, 0) = 0 and opens; elsewhere the minimum with 1
    // leaves the mask as it was.
    if (segmentLabelmap && modificationMode == ModificationModeRemove && maskMode == 5)
    {
      // The segment's own voxels stay removable, inside the mask segment or not.
      vtkOrientedImageDataResample::ModifyImage(maskImage,
                                                thresholdImage(segmentLabelmap, labelValue,
                                                               labelValue, eraseValue, fillValue,
                                                               segmentLabelmap),
                                                vtkOrientedImageDataResample::OPERATION_MINIMUM);
    }
    auto masked = vtkSmartPointer<vtkOrientedImageData>::New();
    // The deep copy keeps the caller's modifier unchanged, since croppedImage may have returned
    // that same image.
    masked->DeepCopy(modifier);
    modifier = masked;
    // With the last argument true, the voxels where the mask is not 0 are erased, so the forbidden
    // part drops out of the modifier.
    vtkOrientedImageDataResample::ApplyImageMask(modifier, maskImage, eraseValue, true);
    // Set empties the segment before writing, so voxels in forbidden places would be lost unless
    // the modifier carries them. An own voxel with mask 1 gives min(1, 1) = 1 and joins the
    // modifier; with mask 0 it gives 0, and the modifier alone decides.
    if (modificationMode == ModificationModeSet && segmentLabelmap)
    {
      // Setting the segment keeps its voxels where editing is forbidden.
      auto kept = thresholdImage(segmentLabelmap, labelValue, labelValue, fillValue, eraseValue,
                                 segmentLabelmap);
      // A segment whose labelmap has no voxels has nothing to keep.
      if (!isEmptyExtent(kept->GetExtent()))
      {
        vtkOrientedImageDataResample::ModifyImage(kept, maskImage,
                                                  vtkOrientedImageDataResample::OPERATION_MINIMUM);
        vtkOrientedImageDataResample::ModifyImage(modifier, kept,
                                                  vtkOrientedImageDataResample::OPERATION_MAXIMUM);
      }
    }
  }

  // A null pointer stands for no limit. Otherwise this points to the caller's array, which is used
  // until the last write.
  const int* extent =
    modificationExtent && !isEmptyExtent(modificationExtent) ? modificationExtent : nullptr;

  // The other segments, and those of them this edit may take voxels from.
  std::vector<std::string> allOthers;
  for (const std::string& id : segmentation->GetSegmentIDs())
  {
    if (id != editedID)
    {
      allOthers.push_back(id);
    }
  }
  std::vector<std::string> visibleOthers;
  // Without a display node of this type the visible list stays empty, so overwrite mode 1 then
  // takes voxels from no other segment.
  if (auto* displayNode =
        vtkKivoSegmentationDisplayNode::SafeDownCast(segmentationNode->GetDisplayNode()))
  {
    for (const std::string& id : allOthers)
    {
      if (displayNode->GetSegmentVisibility(id))
      {
        visibleOthers.push_back(id);
      }
    }
  }
  // Mode 0 gives up all other segments, mode 1 the visible ones, and any other value none.
  std::vector<std::string> overwritten;
  if (parameterSetNode->GetOverwriteMode() == 0)
  {
    overwritten = allOthers;
  }
  else if (parameterSetNode->GetOverwriteMode() == 1)
  {
    overwritten = visibleOthers;
  }
  if (bypassMasking)
  {
    overwritten.clear();
  }
  // This test comes last so that it wins over the overwrite mode and bypassMasking: removing from
  // every segment needs the full list even when the lines above have cleared it.
  if (modificationMode == ModificationModeRemoveAll)
  {
    overwritten = allOthers;
  }

  auto write = [&](vtkOrientedImageData* labelmap, const std::string& id, int mergeMode,
                   const int* writeExtent, bool minimumOfAllSegments)
  {
    // The overwritten list is captured by reference and goes along with each write, so it must be
    // final before the first call.
    return Logic::SetBinaryLabelmapToSegment(labelmap, segmentationNode, id, mergeMode, writeExtent,
                                             minimumOfAllSegments, overwritten);
  };
  const QString addFailed = ": Failed to add modifier labelmap to selected segment";
  const QString removeFailed = ": Failed to remove modifier labelmap from selected segment";

  bool written = false;
  switch (modificationMode)
  {
    case ModificationModeAdd:
      written = write(modifier, editedID, Logic::MODE_MERGE_MASK, extent, false);
      if (!written)
      {
        report(addFailed);
      }
      break;
    case ModificationModeRemove:
    case ModificationModeRemoveAll:
      // The inverted modifier clears by minimum. The flag is true for RemoveAll only, so a plain
      // Remove is confined to the edited segment while RemoveAll also reaches the segments sharing
      // its layer.
      written = write(invertedModifier(modifier, eraseValue), editedID, Logic::MODE_MERGE_MIN,
                      extent, modificationMode == ModificationModeRemoveAll);
      if (!written)
      {
        report(removeFailed);
      }
      break;
    case ModificationModeSet:
    {
      // Emptied on the segment's own grid, so exactly its voxels go whatever the modifier's
      // grid; they are kept aside to be put back should the modifier not go in.
      vtkSmartPointer<vtkOrientedImageData> emptying;
      vtkSmartPointer<vtkOrientedImageData> previous;
      if (segmentLabelmap)
      {
        // For label 2 and the layer voxels 2, 3, 0, emptying is 0, 255, 255 and the minimum gives
        // 0, 3, 0: a neighbour in the same layer keeps its voxels. Both images have to be made
        // before the write below, which changes the layer they are read from.
        emptying = thresholdImage(segmentLabelmap, labelValue, labelValue, eraseValue, 255.0,
                                  segmentLabelmap);
        previous = thresholdImage(segmentLabelmap, labelValue, labelValue, fillValue, eraseValue,
                                  segmentLabelmap);
      }
      // The null extent makes the emptying cover the whole segment, even when the modifier is then
      // written inside a smaller extent.
      const bool emptied =
        emptying && write(emptying, editedID, Logic::MODE_MERGE_MIN, nullptr, false);
      if (!emptied)
      {
        report(removeFailed);
      }
      const bool added = write(modifier, editedID, Logic::MODE_MERGE_MASK, extent, false);
      if (!added)
      {
        report(addFailed);
        // Restoring makes sense only if the emptying went through. It calls the logic directly
        // with an empty overwritten list, because putting old voxels back must not take any from
        // other segments.
        if (emptied &&
            !Logic::SetBinaryLabelmapToSegment(previous, segmentationNode, editedID,
                                               Logic::MODE_MERGE_MASK, nullptr, false, {}))
        {
          report(QString(": Failed to restore the previous content of segment %1")
                   .arg(QString::fromStdString(editedID)));
        }
      }
      // Both halves have to succeed before the edit counts as written.
      written = emptied && added;
      break;
    }
    default:
      break;
  }

  // A segment counts as started once something was written into it.
  if (written && Logic::GetSegmentStatus(segment) == Logic::NotStarted)
  {
    // Any status other than NotStarted is left as it is.
    Logic::SetSegmentStatus(segment, Logic::InProgress);
  }

  // The overwritten segments of other layers lose the modifier's voxels; segments of those
  // layers that may not be overwritten are protected by marking their voxels as kept.
  std::vector<std::string> shared;
  segmentation->GetSegmentIDsSharingBinaryLabelmapRepresentation(editedID, shared, false);
  std::vector<std::string> others;
  for (const std::string& id : overwritten)
  {
    // Segments in the edited segment's own layer are left out: a layer holds one label per voxel,
    // and the write above already received the overwritten list for them.
    if (!contains(shared, id))
    {
      others.push_back(id);
    }
  }
  // A plain Remove takes nothing from other segments, so it skips this step.
  if (!others.empty() &&
      (modificationMode == ModificationModeSet || modificationMode == ModificationModeAdd ||
       modificationMode == ModificationModeRemoveAll))
  {
    // Made from the masked modifier, so the other segments lose voxels only where the edit was
    // allowed to write.
    auto inverted = invertedModifier(modifier, eraseValue);
    std::set<vtkDataObject*> doneLayers;
    for (const std::string& id : others)
    {
      vtkSegment* other = segmentation->GetSegment(id);
      vtkDataObject* layer = other ? other->GetRepresentation("Binary labelmap") : nullptr;
      // Several of these segments can share a layer, and one write with the all-segments flag
      // serves them together. If A and B are in one layer, A triggers the write and B is skipped
      // here.
      if (!layer || !doneLayers.insert(layer).second)
      {
        continue;
      }
      std::vector<std::string> members;
      segmentation->GetSegmentIDsSharingBinaryLabelmapRepresentation(id, members, true);
      vtkSmartPointer<vtkOrientedImageData> clearing = inverted;
      auto* layerImage = vtkOrientedImageData::SafeDownCast(layer);
      for (const std::string& member : members)
      {
        // Members that are overwritten themselves need no protection; this also covers the segment
        // the layer was reached through.
        if (contains(others, member) || !layerImage)
        {
          continue;
        }
        // The copy is made at the first protected member only. Marking voxels in inverted itself
        // would carry one layer's protection over to the next layers.
        if (clearing == inverted)
        {
          clearing = vtkSmartPointer<vtkOrientedImageData>::New();
          clearing->DeepCopy(inverted);
        }
        const double memberLabel = segmentation->GetSegment(member)->GetLabelValue();
        // Raising a protected voxel to 255 makes the minimum harmless for it. Where the modifier
        // is set, a protected label 4 gives min(4, 255) = 4 and stays, while an overwritten label
        // 2 gives min(2, 0) = 0.
        vtkOrientedImageDataResample::ApplyImageMask(
          clearing, thresholdImage(layerImage, memberLabel, memberLabel, 1.0, 0.0, layerImage),
          255.0, true);
      }
      // A failure is reported for this layer, and the loop goes on with the others.
      if (!write(clearing, id, Logic::MODE_MERGE_MIN, extent, true))
      {
        report(QString(": Failed to set modifier labelmap to segment %1")
                 .arg(QString::fromStdString(id)));
      }
    }
  }
  if (modificationMode == ModificationModeRemove && maskMode == 5)
  {
    // What was removed inside the mask segment goes back to it.
    const char* maskSegmentID = parameterSetNode->GetMaskSegmentID();
    // Adding the modifier back to the edited segment itself would undo the removal, so the mask
    // segment must be a different one.
    if (maskSegmentID && editedID != maskSegmentID &&
        !write(modifier, maskSegmentID, Logic::MODE_MERGE_MASK, extent, false))
    {
      report(QString(": Failed to add back modifier labelmap to segment %1")
               .arg(QString::fromUtf8(maskSegmentID)));
    }
  }

  // The segmentation goes where its source volume is in the subject hierarchy.
  if (vtkKivoScalarVolumeNode* sourceVolumeNode = parameterSetNode->GetSourceVolumeNode())
  {
    vtkKivoSubjectHierarchyNode* shNode =
      vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(parameterSetNode->GetScene());
    if (shNode)
    {
      const vtkIdType segmentationItem = shNode->GetItemByDataNode(segmentationNode);
      const vtkIdType sourceItem = shNode->GetItemByDataNode(sourceVolumeNode);
      // An item ID of 0 counts as not found, and the segmentation then stays where it is.
      if (segmentationItem && sourceItem)
      {
        const vtkIdType parentItem = shNode->GetItemParent(sourceItem);
        // Already there: moving it again would put it last among its siblings on every edit.
        if (shNode->GetItemParent(segmentationItem) != parentItem)
        {
          shNode->SetItemParent(segmentationItem, parentItem, true);
        }
      }
      else
      {
        report(": Subject hierarchy items not found for segmentation or source volume");
      }
    }
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::applyImageMask(vtkOrientedImageData* input,
                                                       vtkOrientedImageData* mask, double fillValue,
                                                       bool notMask)
{
  // The input is changed in place. A caller that needs the original passes a copy, as
  // modifySegmentByLabelmap does for its modifier.
  vtkOrientedImageDataResample::ApplyImageMask(input, mask, fillValue, notMask);
}
