/*
 * Keeps an ordered list of segments whose shapes are held as named representations, one of which
 * is the source that the others are converted from. Segments come in through AddSegment, which
 * converts them to the source representation if needed, puts a new labelmap on the reference
 * geometry and starts observing them. Several segments may share one labelmap image, a layer, in
 * which each is told apart by its label value. Code that moves segments between layers must
 * therefore change voxels, label value and representation together. Changes reach observers as
 * events that mostly carry the segment ID, and a flag silences the segments' own events during
 * bulk changes.
 */
#include "vtkSegmentation.h"

#include "vtkOrientedImageData.h"
#include "vtkOrientedImageDataResample.h"
#include "vtkSegment.h"
#include "vtkSegmentationConversionParameters.h"
#include "vtkSegmentationConversionPath.h"
#include "vtkSegmentationConversionPaths.h"
#include "vtkSegmentationConverter.h"
#include "vtkSegmentationConverterRule.h"

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkDataArray.h"
#include "vtkImageThreshold.h"
#include "vtkMath.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkPolyData.h"
#include "vtkSmartPointer.h"
#include "vtkStringArray.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

vtkStandardNewMacro(vtkSegmentation);

namespace
{
// These names are the keys under which segments store and return their representations, so they
// are compared as exact strings throughout.
const char BinaryLabelmapName[] = "Binary labelmap";
const char ClosedSurfaceName[] = "Closed surface";

// Colours of new segments that were given none: distinct enough to tell neighbours apart.
const double Palette[][3] = {
  { 0.90, 0.35, 0.30 }, { 0.35, 0.70, 0.35 }, { 0.30, 0.50, 0.90 }, { 0.95, 0.80, 0.30 },
  { 0.65, 0.40, 0.80 }, { 0.30, 0.80, 0.85 }, { 0.95, 0.55, 0.20 }, { 0.85, 0.45, 0.70 },
  { 0.55, 0.75, 0.25 }, { 0.60, 0.45, 0.30 }, { 0.40, 0.60, 0.65 }, { 0.80, 0.80, 0.55 },
};
// Taken from the table itself, so colours can be added or dropped without touching the code that
// picks one.
const int PaletteSize = static_cast<int>(std::size(Palette));

// The extent of an image without voxels: the minimum lies above the maximum on each axis.
const int EmptyExtent[6] = { 0, -1, 0, -1, 0, -1 };

// One inverted axis is enough, since the voxel count is the product of the three lengths.
bool IsEmptyExtent(const int extent[6])
{
  return extent[0] > extent[1] || extent[2] > extent[3] || extent[4] > extent[5];
}

// The result may be the same array as one of the inputs, which the callers use to gather a running
// union; in the axis loop each element is written only after its last read.
void UniteExtents(const int a[6], const int b[6], int result[6])
{
  // An empty extent must not take part in the minimum and maximum: uniting (0, -1) with (5, 9)
  // that way would give (0, 9) instead of (5, 9). When both are empty the result is empty too.
  if (IsEmptyExtent(a) || IsEmptyExtent(b))
  {
    const int* kept = IsEmptyExtent(a) ? b : a;
    std::copy(kept, kept + 6, result);
    return;
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    result[2 * axis] = std::min(a[2 * axis], b[2 * axis]);
    result[2 * axis + 1] = std::max(a[2 * axis + 1], b[2 * axis + 1]);
  }
}

// Null for a null segment, for one without a binary labelmap and for a labelmap that is not an
// oriented image. The pointer is borrowed from the segment, so hold a reference before replacing
// the representation if the image is still needed.
vtkOrientedImageData* LabelmapOf(vtkSegment* segment)
{
  return segment
           ? vtkOrientedImageData::SafeDownCast(segment->GetRepresentation(BinaryLabelmapName))
           : nullptr;
}

/// A new image on \a grid's origin, spacing and directions with the extent and no scalars.
vtkSmartPointer<vtkOrientedImageData> ImageOnGrid(vtkOrientedImageData* grid, const int extent[6])
{
  // Origin, spacing and directions all travel in the one matrix. The cast is there because
  // SetExtent takes a non-const array.
  auto image = vtkSmartPointer<vtkOrientedImageData>::New();
  vtkNew<vtkMatrix4x4> imageToWorld;
  grid->GetImageToWorldMatrix(imageToWorld);
  image->SetImageToWorldMatrix(imageToWorld);
  image->SetExtent(const_cast<int*>(extent));
  return image;
}

/// The voxels of \a layer equal to \a labelValue, on the layer's grid and extent: as 1 in an
/// unsigned char image with \a binary, else as the label value in the layer's scalar type; all
/// other voxels 0.
vtkSmartPointer<vtkOrientedImageData> SegmentVoxels(vtkOrientedImageData* layer, int labelValue,
                                                    bool binary)
{
  // For a layer with voxels 0 1 2 2 and label value 2, the binary result is 0 0 1 1 and the other
  // one 0 0 2 2. The layer itself is only read.
  vtkDataArray* scalars = layer->GetPointData()->GetScalars();
  const int type = binary || !scalars ? VTK_UNSIGNED_CHAR : scalars->GetDataType();
  // An empty layer skips the filter and gets an array without values, so the result still has a
  // scalar type that later code can ask for.
  if (layer->IsEmpty())
  {
    auto voxels = ImageOnGrid(layer, EmptyExtent);
    vtkSmartPointer<vtkDataArray> none;
    none.TakeReference(vtkDataArray::CreateDataArray(type));
    voxels->GetPointData()->SetScalars(none);
    return voxels;
  }
  // The filter works on a plain image that shares the layer's scalars and extent but not its
  // orientation. The geometry is put back afterwards by ImageOnGrid, so voxel indices stay the
  // same from layer to result.
  vtkNew<vtkImageData> indexSpace;
  indexSpace->SetExtent(layer->GetExtent());
  indexSpace->GetPointData()->SetScalars(scalars);
  vtkNew<vtkImageThreshold> threshold;
  threshold->SetInputData(indexSpace);
  // Both limits are the label value, so exactly one label passes and its neighbours in a shared
  // layer do not.
  threshold->ThresholdBetween(labelValue, labelValue);
  // Setting the in-value turns replacing on: only a binary result sets it.
  if (binary)
  {
    threshold->SetInValue(1);
  }
  threshold->SetOutValue(0);
  threshold->SetOutputScalarType(type);
  threshold->Update();
  auto voxels = ImageOnGrid(layer, layer->GetExtent());
  // The result takes a reference on the filter's output array, which therefore outlives the filter
  // without being copied.
  voxels->GetPointData()->SetScalars(threshold->GetOutput()->GetPointData()->GetScalars());
  return voxels;
}

/// True when some voxel is non-zero in both images (the second seen on the first's grid).
bool VoxelsOverlap(vtkOrientedImageData* first, vtkOrientedImageData* second)
{
  // An image without voxels overlaps nothing, and leaving early spares the resampling.
  if (first->IsEmpty() || second->IsEmpty())
  {
    return false;
  }
  // The second image's extent is first expressed in the first's indices, because the two grids may
  // differ and their raw extents cannot be compared.
  int covered[6];
  vtkOrientedImageDataResample::TransformExtentToReferenceGrid(second, second->GetExtent(), first,
                                                               covered);
  // The region is cut to both extents. ModifyImage leaves voxels outside the modifier's extent
  // unchanged, so a larger region would keep the first's labels there and report an overlap that
  // does not exist.
  int region[6];
  for (int axis = 0; axis < 3; ++axis)
  {
    region[2 * axis] = std::max(first->GetExtent()[2 * axis], covered[2 * axis]);
    region[2 * axis + 1] = std::min(first->GetExtent()[2 * axis + 1], covered[2 * axis + 1]);
  }
  if (IsEmptyExtent(region))
  {
    return false;
  }
  // The first's voxels of the common region, lowered to the second's where that is smaller:
  // non-zero only where both are (labels are positive).
  vtkSmartPointer<vtkOrientedImageData> both = ImageOnGrid(first, region);
  // The same image serves as reference and output: it supplies the region's grid and extent and
  // receives the first image's voxels.
  vtkOrientedImageDataResample::ResampleOrientedImageToReferenceOrientedImage(first, both, both);
  vtkOrientedImageDataResample::ModifyImage(both, second,
                                            vtkOrientedImageDataResample::OPERATION_MINIMUM);
  int overlap[6];
  // The default threshold of 0 is used, so a single voxel left above 0 makes the extent non-empty
  // and counts as overlap.
  vtkOrientedImageDataResample::CalculateEffectiveExtent(both, overlap);
  return !IsEmptyExtent(overlap);
}

/// Grows the layer's extent to hold \a extent; the new voxels are 0, the grid stays.
void GrowExtent(vtkOrientedImageData* layer, const int extent[6])
{
  int grown[6];
  // The union contains the present extent, so the layer can grow here but not shrink.
  UniteExtents(layer->GetExtent(), extent, grown);
  // When nothing has to be added the layer keeps its scalar array, and no copy is made.
  if (std::equal(grown, grown + 6, layer->GetExtent()))
  {
    return;
  }
  vtkDataArray* scalars = layer->GetPointData()->GetScalars();
  vtkNew<vtkImageData> larger;
  larger->SetExtent(grown);
  // Type and component count follow the old scalars, so label values carry over unchanged; a layer
  // without scalars becomes a one-component unsigned char image.
  larger->AllocateScalars(scalars ? scalars->GetDataType() : VTK_UNSIGNED_CHAR,
                          scalars ? scalars->GetNumberOfComponents() : 1);
  // AllocateScalars leaves the memory uninitialised, so the new margin has to be zeroed before the
  // old voxels are copied in.
  vtkOrientedImageDataResample::FillImage(larger, 0);
  if (!layer->IsEmpty())
  {
    // Both images are in the layer's index space: the old voxels keep their indices.
    vtkNew<vtkImageData> old;
    old->SetExtent(layer->GetExtent());
    old->GetPointData()->SetScalars(scalars);
    larger->CopyAndCastFrom(old, layer->GetExtent());
  }
  vtkSmartPointer<vtkDataArray> grownScalars = larger->GetPointData()->GetScalars();
  if (scalars)
  {
    // The name is copied before the point data is initialised below, since that may free the old
    // array this raw pointer refers to.
    grownScalars->SetName(scalars->GetName());
  }
  // The old array goes before the extent changes, so the layer is not left with scalars whose
  // length disagrees with its extent. The layer object itself stays the same, which keeps every
  // segment that shares it attached.
  layer->GetPointData()->Initialize();
  layer->SetExtent(grown);
  layer->GetPointData()->SetScalars(grownScalars);
}
} // namespace

class vtkSegmentation::vtkInternals
{
public:
  // One held segment with its ID. Entries are copied by value in several places, and each copy
  // keeps its segment alive through the smart pointer even if the segment is removed meanwhile.
  struct Entry
  {
    std::string ID;
    vtkSmartPointer<vtkSegment> Segment;
    // Returned by AddObserver and needed to take off exactly this segmentation's observer, leaving
    // those of others in place.
    unsigned long ObserverTag;
  };

  // Gives the end iterator for an unknown ID. Inserting or erasing segments invalidates the
  // result, so look it up again after any call that may do so.
  std::vector<Entry>::iterator Find(const std::string& id)
  {
    return std::find_if(this->Segments.begin(), this->Segments.end(),
                        [&id](const Entry& entry) { return entry.ID == id; });
  }
  // Matches the object itself, not its name or contents, so a copy of a held segment is not found.
  std::vector<Entry>::iterator Find(vtkSegment* segment)
  {
    return std::find_if(this->Segments.begin(), this->Segments.end(),
                        [segment](const Entry& entry) { return entry.Segment == segment; });
  }

  /// The distinct data objects of the representation, in the order of their first segment.
  std::vector<vtkDataObject*> Layers(const std::string& representationName)
  {
    // The position in this list is the layer index, which depends on segment order. If the first
    // segment uses layer X and the second layer Y, X is 0 and Y is 1; moving the second segment to
    // the front swaps them.
    std::vector<vtkDataObject*> layers;
    for (const Entry& entry : this->Segments)
    {
      vtkDataObject* data = entry.Segment->GetRepresentation(representationName);
      if (data && std::find(layers.begin(), layers.end(), data) == layers.end())
      {
        layers.push_back(data);
      }
    }
    return layers;
  }

  /// The segments whose binary labelmap is the layer, in segmentation order.
  std::vector<Entry> SegmentsOfLayer(vtkDataObject* layer)
  {
    // Returned by value, so callers can move segments to another layer while going through the
    // list. A null layer gives an empty list.
    std::vector<Entry> members;
    for (const Entry& entry : this->Segments)
    {
      if (layer && entry.Segment->GetRepresentation(BinaryLabelmapName) == layer)
      {
        members.push_back(entry);
      }
    }
    return members;
  }

  /// The smallest label value from 1 that no segment of the layer has.
  int UnusedLabelValue(vtkDataObject* layer)
  {
    // With labels 1, 2 and 4 in use the result is 3, since gaps are filled first. Counting starts
    // at 1 because 0 marks background, and a layer without segments gives 1.
    std::set<int> used;
    for (const Entry& entry : this->SegmentsOfLayer(layer))
    {
      used.insert(entry.Segment->GetLabelValue());
    }
    int value = 1;
    while (used.count(value))
    {
      ++value;
    }
    return value;
  }

  // An empty request means all segments, which is how the overloads without an ID list ask for
  // everything.
  std::vector<std::string> IdsOrAll(const std::vector<std::string>& ids)
  {
    if (!ids.empty())
    {
      return ids;
    }
    std::vector<std::string> all;
    for (const Entry& entry : this->Segments)
    {
      all.push_back(entry.ID);
    }
    return all;
  }

  // The order is the segment order that callers see, and it also decides the layer indices and
  // which segment wins when layers are forced together.
  std::vector<Entry> Segments;
  // Names the representation that conversions start from and that AddSegment makes sure a segment
  // with any data has.
  std::string SourceRepresentationName = BinaryLabelmapName;
  // The last number handed out for an automatic ID. It is not lowered when segments are removed,
  // so automatic numbering does not come back to the ID of a removed segment.
  int SegmentIdCounter = 0;
  // One callback object observes all segments; OnSegmentModified tells them apart by the caller.
  vtkNew<vtkCallbackCommand> SegmentCallback;
  /// Set while the segmentation changes segments itself and tells about it in one event.
  bool IgnoreSegmentEvents = false;
  // Holds the conversion rules and parameters of this segmentation, among them the text of the
  // reference geometry.
  vtkNew<vtkSegmentationConverter> Converter;
};

//----------------------------------------------------------------------------
vtkSegmentation::vtkSegmentation()
  : Internals(new vtkInternals)
{
  // The callback holds a plain pointer to the segmentation without a reference, so the observers
  // must be taken off before the segmentation is gone.
  this->Internals->SegmentCallback->SetClientData(this);
  this->Internals->SegmentCallback->SetCallback(&vtkSegmentation::OnSegmentModified);
}

//----------------------------------------------------------------------------
vtkSegmentation::~vtkSegmentation()
{
  // Segments may outlive the segmentation when others hold them. Without this their next change
  // would call back with a pointer to a destroyed object.
  for (const auto& entry : this->Internals->Segments)
  {
    entry.Segment->RemoveObserver(entry.ObserverTag);
  }
}

//----------------------------------------------------------------------------
void vtkSegmentation::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "SourceRepresentationName: " << this->Internals->SourceRepresentationName << "\n";
  os << indent << "SegmentIdCounter: " << this->Internals->SegmentIdCounter << "\n";
  os << indent << "Segments:\n";
  for (const auto& entry : this->Internals->Segments)
  {
    os << indent.GetNextIndent() << entry.ID << ": "
       << (entry.Segment->GetName() ? entry.Segment->GetName() : "(no name)") << ", layer "
       << this->GetLayerIndex(entry.ID) << ", label " << entry.Segment->GetLabelValue() << "\n";
  }
  os << indent << "Converter:\n";
  this->Internals->Converter->PrintSelf(os, indent.GetNextIndent());
}

//----------------------------------------------------------------------------
void vtkSegmentation::OnSegmentModified(vtkObject* caller, unsigned long, void* clientData, void*)
{
  // Turns a segment's own Modified event into a SegmentModified event that carries its ID. This is
  // skipped while a bulk change is under way, as the code making that change sends its own event.
  auto* self = static_cast<vtkSegmentation*>(clientData);
  if (self->Internals->IgnoreSegmentEvents)
  {
    return;
  }
  auto it = self->Internals->Find(vtkSegment::SafeDownCast(caller));
  if (it != self->Internals->Segments.end())
  {
    self->InvokeSegmentEvent(SegmentModified, it->ID);
  }
}

//----------------------------------------------------------------------------
void vtkSegmentation::InvokeSegmentEvent(unsigned long event, const std::string& segmentId)
{
  // A copy: observers may remove or rename the segment whose ID they are reading.
  std::string id = segmentId;
  // The call data points into the local string and is valid only while the event runs; an observer
  // that needs the ID later must copy it. Modified comes after, so observers of this event run
  // before the segmentation's modification time moves on.
  this->InvokeEvent(event, const_cast<char*>(id.c_str()));
  this->Modified();
}

//----------------------------------------------------------------------------
int vtkSegmentation::GetNumberOfSegments()
{
  return static_cast<int>(this->Internals->Segments.size());
}

//----------------------------------------------------------------------------
void vtkSegmentation::GetSegmentIDs(std::vector<std::string>& segmentIds)
{
  segmentIds.clear();
  for (const auto& entry : this->Internals->Segments)
  {
    segmentIds.push_back(entry.ID);
  }
}

//----------------------------------------------------------------------------
void vtkSegmentation::GetSegmentIDs(vtkStringArray* segmentIds)
{
  if (!segmentIds)
  {
    return;
  }
  // Old contents are dropped, so the array ends up with just the current IDs in segment order.
  segmentIds->Initialize();
  for (const auto& entry : this->Internals->Segments)
  {
    segmentIds->InsertNextValue(entry.ID);
  }
}

//----------------------------------------------------------------------------
std::vector<std::string> vtkSegmentation::GetSegmentIDs()
{
  // A snapshot, which lets callers such as RemoveAllSegments change the segment list while going
  // through it.
  std::vector<std::string> segmentIds;
  this->GetSegmentIDs(segmentIds);
  return segmentIds;
}

//----------------------------------------------------------------------------
std::string vtkSegmentation::GetNthSegmentID(int index)
{
  // An index outside the list gives an empty string rather than an error.
  if (index < 0 || index >= this->GetNumberOfSegments())
  {
    return std::string();
  }
  return this->Internals->Segments[static_cast<size_t>(index)].ID;
}

//----------------------------------------------------------------------------
vtkSegment* vtkSegmentation::GetNthSegment(int index)
{
  if (index < 0 || index >= this->GetNumberOfSegments())
  {
    return nullptr;
  }
  return this->Internals->Segments[static_cast<size_t>(index)].Segment;
}

//----------------------------------------------------------------------------
vtkSegment* vtkSegmentation::GetSegment(const std::string& segmentId)
{
  auto it = this->Internals->Find(segmentId);
  return it == this->Internals->Segments.end() ? nullptr : it->Segment.GetPointer();
}

//----------------------------------------------------------------------------
int vtkSegmentation::GetSegmentIndex(const std::string& segmentId)
{
  // The position in segment order, or -1 for an unknown ID; SetSegmentIndex relies on the negative
  // value to detect that.
  auto it = this->Internals->Find(segmentId);
  return it == this->Internals->Segments.end()
           ? -1
           : static_cast<int>(std::distance(this->Internals->Segments.begin(), it));
}

//----------------------------------------------------------------------------
std::string vtkSegmentation::GetSegmentIdBySegment(vtkSegment* segment)
{
  // A null segment is treated as not found, and both cases give an empty string.
  auto it = segment ? this->Internals->Find(segment) : this->Internals->Segments.end();
  return it == this->Internals->Segments.end() ? std::string() : it->ID;
}

//----------------------------------------------------------------------------
std::string vtkSegmentation::GetSegmentIdBySegmentName(const std::string& name)
{
  // Names need not be unique, so the first match in segment order is returned. An empty string
  // means that no segment has the name.
  for (const auto& entry : this->Internals->Segments)
  {
    const char* segmentName = entry.Segment->GetName();
    // A segment may have no name, and comparing a string with a null pointer is undefined, hence
    // the check first.
    if (segmentName && name == segmentName)
    {
      return entry.ID;
    }
  }
  return std::string();
}

//----------------------------------------------------------------------------
bool vtkSegmentation::SetSegmentIndex(const std::string& segmentId, int newIndex)
{
  auto& segments = this->Internals->Segments;
  // The lookup gives -1 for an unknown ID, so one condition covers both a missing segment and an
  // index out of range.
  int oldIndex = this->GetSegmentIndex(segmentId);
  if (oldIndex < 0 || newIndex < 0 || newIndex >= this->GetNumberOfSegments())
  {
    vtkErrorMacro("SetSegmentIndex: no segment " << segmentId << " or index " << newIndex
                                                 << " out of range");
    return false;
  }
  // No move means no event.
  if (oldIndex == newIndex)
  {
    return true;
  }
  // The entry is copied before it is erased, and the copy also keeps the segment alive. The new
  // index is the final position, counted with the segment taken out: moving A to index 2 in A B C
  // D gives B C D and then B C A D.
  vtkInternals::Entry moved = segments[static_cast<size_t>(oldIndex)];
  segments.erase(segments.begin() + oldIndex);
  segments.insert(segments.begin() + newIndex, moved);
  // Layer indices are worked out from segment order, so they may have changed as well when
  // observers hear of this.
  this->InvokeSegmentEvent(SegmentsOrderModified, moved.ID);
  return true;
}

//----------------------------------------------------------------------------
std::string vtkSegmentation::GenerateUniqueSegmentID(const std::string& base)
{
  // The wanted ID is kept when it is free. If "Liver" is taken the candidates are "Liver_1",
  // "Liver_2" and so on, and the loop ends because only finitely many IDs are in use.
  std::string stem = base.empty() ? "Segment" : base;
  if (!this->GetSegment(stem))
  {
    return stem;
  }
  for (int n = 1;; ++n)
  {
    std::string candidate = stem + "_" + std::to_string(n);
    if (!this->GetSegment(candidate))
    {
      return candidate;
    }
  }
}

//----------------------------------------------------------------------------
std::string vtkSegmentation::AddEmptySegment(std::string segmentName, std::string segmentId,
                                             double color[3])
{
  // Builds the segment completely (name, colour, empty source representation) and then hands it to
  // AddSegment, so that observers of the added segment see it finished.
  vtkNew<vtkSegment> segment;
  if (segmentName.empty())
  {
    // Numbering starts one above the present count and skips names in use: with two segments, one
    // of them named "Segment_3", the new one becomes "Segment_4". The loop ends as soon as a name
    // has been set.
    for (int n = this->GetNumberOfSegments() + 1; segmentName.empty(); ++n)
    {
      std::string candidate = "Segment_" + std::to_string(n);
      if (this->GetSegmentIdBySegmentName(candidate).empty())
      {
        segmentName = candidate;
      }
    }
    // The flag records that the name was made up here and not given by the caller.
    segment->SetNameAutoGenerated(true);
  }
  else
  {
    segment->SetNameAutoGenerated(false);
  }
  segment->SetName(segmentName.c_str());

  if (color)
  {
    segment->SetColor(color);
    segment->SetColorAutoGenerated(false);
  }
  else
  {
    // Used only when every palette colour is taken: with 14 segments and 12 colours, 14 % 12 = 2
    // picks the third one. Otherwise the loop below replaces it with the first unused colour.
    int pick = this->GetNumberOfSegments() % PaletteSize;
    for (int i = 0; i < PaletteSize; ++i)
    {
      bool used = std::any_of(this->Internals->Segments.begin(), this->Internals->Segments.end(),
                              [i](const vtkInternals::Entry& entry)
                              {
                                // Only an exact match counts as used, so a given colour that is
                                // merely close to a palette colour does not block it.
                                const double* own = entry.Segment->GetColor();
                                return own[0] == Palette[i][0] && own[1] == Palette[i][1] &&
                                       own[2] == Palette[i][2];
                              });
      if (!used)
      {
        pick = i;
        break;
      }
    }
    segment->SetColor(Palette[pick][0], Palette[pick][1], Palette[pick][2]);
    segment->SetColorAutoGenerated(true);
  }

  // With any other source representation the segment stays without data, which CanAcceptSegment
  // allows.
  if (this->Internals->SourceRepresentationName == ClosedSurfaceName)
  {
    segment->AddRepresentation(ClosedSurfaceName, vtkNew<vtkPolyData>());
  }
  else if (this->Internals->SourceRepresentationName == BinaryLabelmapName)
  {
    // The new segment shares the first layer, so that adding segments does not add layers.
    std::vector<vtkDataObject*> layers = this->Internals->Layers(BinaryLabelmapName);
    auto* layer = layers.empty() ? nullptr : vtkOrientedImageData::SafeDownCast(layers[0]);
    if (layer)
    {
      // Chosen before the segment joins the layer. Two segments with the same value in one layer
      // could not be told apart.
      const int labelValue = this->Internals->UnusedLabelValue(layer);
      if (!layer->GetPointData()->GetScalars())
      {
        // A layer given without voxels: zeros, so that it can hold label values.
        layer->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
        vtkOrientedImageDataResample::FillImage(layer, 0);
      }
      // The shared image may have to change type for the new value: 256 does not fit unsigned
      // char, so such a layer is widened. This happens before the segment is attached, so a
      // failure adds no segment.
      if (!vtkOrientedImageDataResample::CastImageForValue(layer, labelValue))
      {
        vtkErrorMacro("AddEmptySegment: the first layer cannot hold label value " << labelValue);
        return std::string();
      }
      segment->SetLabelValue(labelValue);
      segment->AddRepresentation(BinaryLabelmapName, layer);
    }
    else
    {
      vtkNew<vtkOrientedImageData> empty;
      // A reference geometry gives the empty image its grid. The extent is then reset, because the
      // new segment has no voxels yet and is grown when it gets some.
      this->GetReferenceGeometry(empty);
      empty->SetExtent(const_cast<int*>(EmptyExtent));
      empty->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
      segment->AddRepresentation(BinaryLabelmapName, empty);
    }
  }

  if (!this->AddSegment(segment, segmentId))
  {
    return std::string();
  }
  // The segment is looked up again because AddSegment may have made up an ID or added a suffix to
  // the requested one.
  return this->GetSegmentIdBySegment(segment);
}

//----------------------------------------------------------------------------
bool vtkSegmentation::CanAcceptSegment(vtkSegment* segment)
{
  // Answers without changing anything. A segment is accepted when it has no data at all, when it
  // has the source representation, or when some representation it has can be converted to it.
  if (!segment)
  {
    return false;
  }
  std::vector<std::string> names;
  segment->GetContainedRepresentationNames(names);
  if (names.empty())
  {
    return true;
  }
  const std::string& sourceName = this->Internals->SourceRepresentationName;
  if (vtkDataObject* source = segment->GetRepresentation(sourceName))
  {
    // The layer code works on oriented images only, so a binary labelmap of another class is
    // refused even though the name matches.
    return sourceName != BinaryLabelmapName || vtkOrientedImageData::SafeDownCast(source);
  }
  vtkNew<vtkSegmentationConversionPaths> paths;
  // One convertible representation is enough; which one is used is decided later in AddSegment by
  // cost.
  for (const std::string& name : names)
  {
    this->Internals->Converter->GetPossibleConversions(name, sourceName, paths);
    if (paths->GetNumberOfPaths() > 0)
    {
      return true;
    }
  }
  return false;
}

//----------------------------------------------------------------------------
bool vtkSegmentation::AddSegment(vtkSegment* segment, const std::string& segmentId,
                                 const std::string& insertBeforeSegmentId)
{
  if (!segment)
  {
    vtkErrorMacro("AddSegment: no segment given");
    return false;
  }
  // A segment may be held once only. A second entry would attach a second observer, while a lookup
  // by segment would find just the first entry.
  if (this->Internals->Find(segment) != this->Internals->Segments.end())
  {
    vtkErrorMacro("AddSegment: the segment is already held as "
                  << this->GetSegmentIdBySegment(segment));
    return false;
  }
  if (!this->CanAcceptSegment(segment))
  {
    vtkErrorMacro("AddSegment: the segment has no "
                  << this->Internals->SourceRepresentationName
                  << " representation and cannot be converted to it");
    return false;
  }
  // A segment without the source representation gets it from the cheapest path.
  std::vector<std::string> names;
  segment->GetContainedRepresentationNames(names);
  // A segment without any representation is left alone, since there is nothing to convert from.
  if (!names.empty() && !segment->GetRepresentation(this->Internals->SourceRepresentationName))
  {
    vtkSmartPointer<vtkSegmentationConversionPath> cheapest;
    vtkNew<vtkSegmentationConversionPaths> paths;
    for (const std::string& name : names)
    {
      this->Internals->Converter->GetPossibleConversions(
        name, this->Internals->SourceRepresentationName, paths);
      // Only the first path from each representation is compared, and on equal cost the earlier
      // one stays. The smart pointer keeps the chosen path alive while the path list is filled
      // again for the next name.
      vtkSegmentationConversionPath* path = paths->GetPath(0);
      if (path && (!cheapest || path->GetCost() < cheapest->GetCost()))
      {
        cheapest = path;
      }
    }
    // A missing path makes ConvertSegments fail as well, so that case needs no check of its own.
    if (!this->ConvertSegments(cheapest, { segment }))
    {
      vtkErrorMacro("AddSegment: the segment could not be converted to "
                    << this->Internals->SourceRepresentationName);
      return false;
    }
  }

  std::string id;
  if (segmentId.empty())
  {
    // Counts up until an ID is free. With the counter at 2 and "Segment_3" already given by a
    // caller, the result is "Segment_4" and the counter stands at 4.
    do
    {
      id = "Segment_" + std::to_string(++this->Internals->SegmentIdCounter);
    } while (this->GetSegment(id));
  }
  else
  {
    // A requested ID that is taken gets a suffix instead of being refused, so the final ID can
    // differ from the one asked for.
    id = this->GenerateUniqueSegmentID(segmentId);
  }

  // A labelmap that is not a layer yet becomes one on the reference geometry; the caller's
  // image stays as it is, since it may be a layer of another segmentation.
  vtkOrientedImageData* labelmap = LabelmapOf(segment);
  // A labelmap already used by a segment here is left as it is, so that the new segment keeps
  // sharing that layer. Without a reference geometry, or when the grids already agree, nothing is
  // resampled either.
  vtkNew<vtkOrientedImageData> reference;
  if (labelmap && this->Internals->SegmentsOfLayer(labelmap).empty() &&
      this->GetReferenceGeometry(reference) &&
      !vtkOrientedImageDataResample::DoGeometriesMatch(labelmap, reference))
  {
    // With an empty reference extent the padded resampling covers just the labelmap's own area on
    // the reference grid. The full reference extent would otherwise be allocated for even a tiny
    // segment.
    reference->SetExtent(const_cast<int*>(EmptyExtent));
    auto resampled = vtkSmartPointer<vtkOrientedImageData>::New();
    // Interpolation is off because label values are identifiers: blending 1 and 3 would produce 2,
    // which may belong to another segment.
    if (!vtkOrientedImageDataResample::ResampleOrientedImageToReferenceOrientedImage(
          labelmap, reference, resampled, false, true))
    {
      // Nothing to resample: an empty image on the reference grid.
      resampled = ImageOnGrid(reference, EmptyExtent);
      // The scalar type is kept even without voxels, so the layer has the type the caller chose.
      vtkDataArray* scalars = labelmap->GetPointData()->GetScalars();
      resampled->AllocateScalars(scalars ? scalars->GetDataType() : VTK_UNSIGNED_CHAR, 1);
    }
    segment->AddRepresentation(BinaryLabelmapName, resampled);
  }

  // The observer is attached last, after every step that can fail, so a refused segment does not
  // keep one.
  vtkInternals::Entry entry{
    id, segment, segment->AddObserver(vtkCommand::ModifiedEvent, this->Internals->SegmentCallback)
  };
  // An unknown ID gives the end iterator, so the segment is then appended. The iterator is used at
  // once because any change to the list would invalidate it.
  auto before = insertBeforeSegmentId.empty() ? this->Internals->Segments.end()
                                              : this->Internals->Find(insertBeforeSegmentId);
  this->Internals->Segments.insert(before, entry);
  this->InvokeSegmentEvent(SegmentAdded, id);
  return true;
}

//----------------------------------------------------------------------------
void vtkSegmentation::RemoveSegment(const std::string& segmentId)
{
  // The usual removal clears the segment's voxels from a layer that others share.
  this->RemoveSegment(segmentId, true);
}

//----------------------------------------------------------------------------
void vtkSegmentation::RemoveSegment(const std::string& segmentId, bool clearSharedLayer)
{
  // An unknown ID is ignored without an error, so removing a segment twice does no harm.
  auto it = this->Internals->Find(segmentId);
  if (it == this->Internals->Segments.end())
  {
    return;
  }
  // The ID is copied before the entry goes: observers read it during the event.
  std::string removedId = it->ID;
  vtkSmartPointer<vtkSegment> segment = it->Segment;
  // With the observer gone first, the new representation set below does not come back as a
  // SegmentModified event for a segment that is being removed.
  segment->RemoveObserver(it->ObserverTag);
  this->Internals->Segments.erase(it);

  vtkOrientedImageData* layer = LabelmapOf(segment);
  // The entry has already been erased, so the list holds only the other users of the layer. If
  // there are none the segment simply keeps the whole image.
  if (clearSharedLayer && layer && !this->Internals->SegmentsOfLayer(layer).empty())
  {
    // The segment takes its voxels along, so that whoever still holds it keeps them, and
    // later writes into the layer do not reach it.
    const int labelValue = segment->GetLabelValue();
    // Taken before the layer is cleared, as the voxels would be lost otherwise. Removing label 2
    // from a layer 0 1 2 2 gives the segment 0 0 2 2 and leaves 0 1 0 0; keeping the label value
    // in the copy means the segment's own label value still fits.
    vtkSmartPointer<vtkOrientedImageData> own = SegmentVoxels(layer, labelValue, false);
    vtkOrientedImageDataResample::ModifyImage(layer, SegmentVoxels(layer, labelValue, true),
                                              vtkOrientedImageDataResample::OPERATION_MASKING,
                                              nullptr, 0, 0);
    segment->AddRepresentation(BinaryLabelmapName, own);
  }
  // Sent when all is done: observers find the ID gone and the layer already cleared.
  this->InvokeSegmentEvent(SegmentRemoved, removedId);
}

//----------------------------------------------------------------------------
void vtkSegmentation::RemoveSegment(vtkSegment* segment)
{
  // A null segment or one not held here gives an empty ID and is ignored.
  std::string id = this->GetSegmentIdBySegment(segment);
  if (!id.empty())
  {
    this->RemoveSegment(id);
  }
}

//----------------------------------------------------------------------------
void vtkSegmentation::RemoveAllSegments()
{
  // Front to back, so observers see the remaining segments keep their order. No layer is
  // cleared: its remaining segments go too, and the removed ones keep sharing it.
  for (const std::string& id : this->GetSegmentIDs())
  {
    // The IDs come from a copy made before the loop. If an observer removes one of them in the
    // meantime, its turn here does nothing.
    this->RemoveSegment(id, false);
  }
}

//----------------------------------------------------------------------------
void vtkSegmentation::DeepCopy(vtkSegmentation* source)
{
  // Copying onto itself would delete everything in the next step, before it could be read.
  if (!source || source == this)
  {
    return;
  }
  this->RemoveAllSegments();
  if (this->Internals->SourceRepresentationName != source->Internals->SourceRepresentationName)
  {
    // Set directly because no segments are left that would have to lose representations. It must
    // come before the segments are added, as AddSegment converts to whatever source is set at that
    // time.
    this->Internals->SourceRepresentationName = source->Internals->SourceRepresentationName;
    this->InvokeEvent(SourceRepresentationModified, nullptr);
    this->Modified();
  }
  // The reference geometry is among these parameters and AddSegment reads it, so they too have to
  // be in place before the first segment arrives.
  this->CopyConversionParameters(source);
  // Snapshot first: observers of the added segments may change the source meanwhile.
  std::vector<vtkInternals::Entry> entries = source->Internals->Segments;
  // Each data object is copied once, so that a shared layer stays shared in the copy.
  std::map<vtkDataObject*, vtkSmartPointer<vtkDataObject>> copies;
  for (const auto& entry : entries)
  {
    vtkNew<vtkSegment> copy;
    copy->DeepCopyMetadata(entry.Segment);
    std::vector<std::string> names;
    entry.Segment->GetContainedRepresentationNames(names);
    for (const std::string& name : names)
    {
      vtkDataObject* data = entry.Segment->GetRepresentation(name);
      // The map is keyed by the original object. When a second segment refers to the same layer,
      // it finds the copy made for the first one and attaches to that.
      vtkSmartPointer<vtkDataObject>& dataCopy = copies[data];
      if (!dataCopy)
      {
        // NewInstance creates an object of the same class as the original and returns it with one
        // reference, which TakeReference adopts without adding another.
        dataCopy.TakeReference(data->NewInstance());
        dataCopy->DeepCopy(data);
      }
      copy->AddRepresentation(name, dataCopy);
    }
    // The segment list was emptied above and the source's IDs are distinct, so the IDs normally
    // carry over without a suffix.
    this->AddSegment(copy, entry.ID);
  }
  // The larger counter is kept, so automatic IDs go on after those already handed out on either
  // side.
  this->Internals->SegmentIdCounter =
    std::max(this->Internals->SegmentIdCounter, source->Internals->SegmentIdCounter);
}

//----------------------------------------------------------------------------
std::string vtkSegmentation::GetSourceRepresentationName()
{
  return this->Internals->SourceRepresentationName;
}

//----------------------------------------------------------------------------
void vtkSegmentation::SetSourceRepresentationName(const std::string& representationName)
{
  // An empty or unchanged name does nothing and sends no event.
  if (representationName.empty() || representationName == this->Internals->SourceRepresentationName)
  {
    return;
  }
  // Nothing is converted here: a segment that lacks the new source representation does not get it
  // from this call.
  this->Internals->SourceRepresentationName = representationName;
  // One event for the whole change rather than one per segment losing representations.
  this->Internals->IgnoreSegmentEvents = true;
  for (const auto& entry : this->Internals->Segments)
  {
    entry.Segment->RemoveAllRepresentations(representationName);
  }
  this->Internals->IgnoreSegmentEvents = false;
  this->InvokeEvent(SourceRepresentationModified, nullptr);
  this->Modified();
}

//----------------------------------------------------------------------------
std::string vtkSegmentation::GetMasterRepresentationName()
{
  vtkWarningMacro("GetMasterRepresentationName method is deprecated, please use "
                  "GetSourceRepresentationName instead");
  return this->GetSourceRepresentationName();
}

//----------------------------------------------------------------------------
void vtkSegmentation::SetMasterRepresentationName(const std::string& representationName)
{
  vtkWarningMacro("SetMasterRepresentationName method is deprecated, please use "
                  "SetSourceRepresentationName instead");
  this->SetSourceRepresentationName(representationName);
}

//----------------------------------------------------------------------------
bool vtkSegmentation::ContainsRepresentation(const std::string& representationName)
{
  // An empty name is not a representation, whatever the segments hold.
  if (representationName.empty())
  {
    return false;
  }
  // Without segments only the source representation counts as present. The check is needed because
  // all_of is true for an empty list and would say yes to any name.
  if (this->Internals->Segments.empty())
  {
    return representationName == this->Internals->SourceRepresentationName;
  }
  // One segment without the representation is enough for the answer to be false.
  return std::all_of(this->Internals->Segments.begin(), this->Internals->Segments.end(),
                     [&representationName](const vtkInternals::Entry& entry)
                     { return entry.Segment->GetRepresentation(representationName) != nullptr; });
}

//----------------------------------------------------------------------------
void vtkSegmentation::GetContainedRepresentationNames(std::vector<std::string>& representationNames)
{
  representationNames.clear();
  if (this->Internals->Segments.empty())
  {
    representationNames.push_back(this->Internals->SourceRepresentationName);
    return;
  }
  // A representation held by every segment is also held by the first, so its names are the only
  // candidates to test.
  std::vector<std::string> candidates;
  this->Internals->Segments.front().Segment->GetContainedRepresentationNames(candidates);
  for (const std::string& name : candidates)
  {
    if (this->ContainsRepresentation(name))
    {
      representationNames.push_back(name);
    }
  }
}

//----------------------------------------------------------------------------
bool vtkSegmentation::ConvertSegments(vtkSegmentationConversionPath* path,
                                      const std::vector<vtkSegment*>& segments)
{
  // Either all given segments end up converted or none is changed. It sends no segmentation events
  // itself; callers report the change.
  if (!path || path->GetNumberOfRules() == 0)
  {
    return false;
  }
  // The rules work on stand-ins holding the same data objects, so that a failure anywhere
  // leaves every segment as it was.
  std::vector<vtkSmartPointer<vtkSegment>> working;
  for (vtkSegment* segment : segments)
  {
    auto standIn = vtkSmartPointer<vtkSegment>::New();
    standIn->ShallowCopy(segment);
    working.push_back(standIn);
  }
  for (int i = 0; i < path->GetNumberOfRules(); ++i)
  {
    vtkSegmentationConverterRule* rule = path->GetRule(i);
    bool converted = rule->PreConvert(this);
    // Stops at the first segment that fails, or before any segment if PreConvert did.
    for (size_t s = 0; converted && s < working.size(); ++s)
    {
      converted = rule->Convert(working[s]);
    }
    // Always called, so that the rule lets go of what it held for the run.
    converted = rule->PostConvert(this) && converted;
    if (!converted)
    {
      vtkErrorMacro("Conversion by rule \"" << rule->GetName() << "\" failed; no segment was "
                                            << "changed");
      return false;
    }
  }

  // The old value is kept and put back, not just cleared, so that a caller that has already
  // silenced the events keeps them silenced.
  const bool ignoring = this->Internals->IgnoreSegmentEvents;
  this->Internals->IgnoreSegmentEvents = true;
  for (size_t s = 0; s < segments.size(); ++s)
  {
    for (int i = 0; i < path->GetNumberOfRules(); ++i)
    {
      // Intermediate results are handed over too: a path of two rules leaves both the first rule's
      // target and the second's in the segment.
      const std::string made = path->GetRule(i)->GetTargetRepresentationName();
      segments[s]->AddRepresentation(made, working[s]->GetRepresentation(made));
      // A rule that makes a labelmap may also assign the label value, and the image is of no use
      // without the value that marks this segment in it.
      if (made == BinaryLabelmapName)
      {
        segments[s]->SetLabelValue(working[s]->GetLabelValue());
      }
    }
  }
  this->Internals->IgnoreSegmentEvents = ignoring;
  return true;
}

//----------------------------------------------------------------------------
bool vtkSegmentation::CreateRepresentationAlongPath(vtkSegmentationConversionPath* path)
{
  // Remembered to find out afterwards whether the conversion brought a new representation or only
  // renewed an existing one.
  std::vector<std::string> namesBefore;
  this->GetContainedRepresentationNames(namesBefore);
  std::vector<vtkSegment*> segments;
  for (const auto& entry : this->Internals->Segments)
  {
    segments.push_back(entry.Segment);
  }
  // With nothing to convert the path is not run, no event is sent and the call counts as a
  // success.
  if (segments.empty())
  {
    return true;
  }
  if (!this->ConvertSegments(path, segments))
  {
    return false;
  }
  std::vector<std::string> namesAfter;
  this->GetContainedRepresentationNames(namesAfter);
  // An existing representation that was only converted again leaves the names as they were, so
  // just the event below is sent.
  if (namesAfter != namesBefore)
  {
    this->InvokeEvent(ContainedRepresentationNamesModified, nullptr);
  }
  this->InvokeEvent(RepresentationModified, nullptr);
  this->Modified();
  // The last rule's target is the one that was asked for, and success means that every segment now
  // has it.
  return this->ContainsRepresentation(
    path->GetRule(path->GetNumberOfRules() - 1)->GetTargetRepresentationName());
}

//----------------------------------------------------------------------------
bool vtkSegmentation::CreateRepresentation(const std::string& targetRepresentationName,
                                           bool alwaysConvert)
{
  // The source representation is not converted even when conversion is forced, because it is what
  // the others are made from.
  if (targetRepresentationName == this->Internals->SourceRepresentationName ||
      (!alwaysConvert && this->ContainsRepresentation(targetRepresentationName)))
  {
    return true;
  }
  vtkNew<vtkSegmentationConversionPaths> paths;
  this->GetPossibleConversions(targetRepresentationName, paths);
  if (paths->GetNumberOfPaths() == 0)
  {
    vtkWarningMacro("CreateRepresentation: no conversion path from "
                    << this->Internals->SourceRepresentationName << " to "
                    << targetRepresentationName);
    return false;
  }
  // The first path of the list is used. To choose another one, call the overload that takes a
  // path.
  return this->CreateRepresentationAlongPath(paths->GetPath(0));
}

//----------------------------------------------------------------------------
bool vtkSegmentation::CreateRepresentation(vtkSegmentationConversionPath* path,
                                           vtkSegmentationConversionParameters* parameters)
{
  if (!path || path->GetNumberOfRules() == 0)
  {
    vtkWarningMacro("CreateRepresentation: no conversion path given");
    return false;
  }
  // The path is run with our converter's own rules, which read our parameters: find ours
  // taking the same steps. Only paths from the source representation count: one from another
  // representation would overwrite the source data with a converted copy.
  const int steps = path->GetNumberOfRules();
  // Two paths count as the same when they have equally many rules and each pair agrees in class,
  // source and target. A path obtained from another segmentation's converter can therefore be used
  // here.
  vtkNew<vtkSegmentationConversionPaths> ours;
  this->GetPossibleConversions(path->GetRule(steps - 1)->GetTargetRepresentationName(), ours);
  for (int p = 0; p < ours->GetNumberOfPaths(); ++p)
  {
    vtkSegmentationConversionPath* candidate = ours->GetPath(p);
    bool same = candidate->GetNumberOfRules() == steps;
    for (int i = 0; same && i < steps; ++i)
    {
      vtkSegmentationConverterRule* mine = candidate->GetRule(i);
      vtkSegmentationConverterRule* given = path->GetRule(i);
      same =
        std::string(mine->GetClassName()) == given->GetClassName() &&
        std::string(mine->GetSourceRepresentationName()) == given->GetSourceRepresentationName() &&
        std::string(mine->GetTargetRepresentationName()) == given->GetTargetRepresentationName();
    }
    if (same)
    {
      if (parameters)
      {
        // Applied only after a match, so a path that is refused leaves this segmentation's
        // parameters as they were.
        this->Internals->Converter->SetConversionParameters(parameters);
      }
      // Our own path is run, not the given one, whose rules may carry other parameter values.
      return this->CreateRepresentationAlongPath(candidate);
    }
  }
  vtkWarningMacro("CreateRepresentation: the given path is not one of this segmentation's "
                  "conversion paths");
  return false;
}

//----------------------------------------------------------------------------
bool vtkSegmentation::RemoveRepresentation(const std::string& representationName)
{
  // The other representations are made from the source, so it has to stay.
  if (representationName == this->Internals->SourceRepresentationName)
  {
    vtkWarningMacro("RemoveRepresentation: the source representation " << representationName
                                                                       << " cannot be removed");
    return false;
  }
  bool removed = false;
  const bool ignoring = this->Internals->IgnoreSegmentEvents;
  this->Internals->IgnoreSegmentEvents = true;
  for (const auto& entry : this->Internals->Segments)
  {
    // The call stands on the left so that it is made for every segment; the other way round, the
    // loop would stop removing after the first success.
    removed = entry.Segment->RemoveRepresentation(representationName) || removed;
  }
  this->Internals->IgnoreSegmentEvents = ignoring;
  if (removed)
  {
    this->InvokeEvent(ContainedRepresentationNamesModified, nullptr);
    this->Modified();
  }
  // Also true when no segment had the representation, since it is absent either way; only the
  // event depends on a real removal.
  return true;
}

//----------------------------------------------------------------------------
void vtkSegmentation::GetPossibleConversions(const std::string& targetRepresentationName,
                                             vtkSegmentationConversionPaths* paths)
{
  this->Internals->Converter->GetPossibleConversions(this->Internals->SourceRepresentationName,
                                                     targetRepresentationName, paths);
}

//----------------------------------------------------------------------------
void vtkSegmentation::GetBounds(double bounds[6])
{
  // The bounds stay uninitialised when no segment has any, and callers can test for that with
  // vtkMath::AreBoundsInitialized.
  vtkMath::UninitializeBounds(bounds);
  for (const auto& entry : this->Internals->Segments)
  {
    double own[6];
    entry.Segment->GetBounds(own);
    if (!vtkMath::AreBoundsInitialized(own))
    {
      continue;
    }
    // Uninitialised bounds are (1, -1) per axis, so they cannot join the minimum and maximum: with
    // (5, 9) they would give (1, 9). The first valid segment is therefore copied.
    const bool first = !vtkMath::AreBoundsInitialized(bounds);
    for (int axis = 0; axis < 3; ++axis)
    {
      bounds[2 * axis] = first ? own[2 * axis] : std::min(bounds[2 * axis], own[2 * axis]);
      bounds[2 * axis + 1] =
        first ? own[2 * axis + 1] : std::max(bounds[2 * axis + 1], own[2 * axis + 1]);
    }
  }
}

//----------------------------------------------------------------------------
bool vtkSegmentation::CopySegmentFromSegmentation(vtkSegmentation* fromSegmentation,
                                                  const std::string& segmentId,
                                                  bool removeFromSource)
{
  // The copy works on independent data, so neither segmentation sees later changes in the other.
  if (!fromSegmentation || fromSegmentation == this)
  {
    vtkErrorMacro("CopySegmentFromSegmentation: another segmentation is needed");
    return false;
  }
  vtkSegment* original = fromSegmentation->GetSegment(segmentId);
  if (!original)
  {
    vtkErrorMacro("CopySegmentFromSegmentation: no segment " << segmentId);
    return false;
  }
  vtkNew<vtkSegment> copy;
  copy->DeepCopyMetadata(original);
  std::vector<std::string> names;
  original->GetContainedRepresentationNames(names);
  for (const std::string& name : names)
  {
    vtkDataObject* data = original->GetRepresentation(name);
    auto* layer = vtkOrientedImageData::SafeDownCast(data);
    // Copying a shared layer whole would bring the voxels of its other segments along, although
    // those segments are not copied.
    if (name == BinaryLabelmapName && layer &&
        fromSegmentation->Internals->SegmentsOfLayer(layer).size() > 1)
    {
      // Only this segment's voxels, with its label value.
      copy->AddRepresentation(name, SegmentVoxels(layer, original->GetLabelValue(), false));
      continue;
    }
    vtkSmartPointer<vtkDataObject> dataCopy;
    dataCopy.TakeReference(data->NewInstance());
    dataCopy->DeepCopy(data);
    copy->AddRepresentation(name, dataCopy);
  }
  // The copy may be renamed, converted or resampled on its way in, as for any added segment.
  if (!this->AddSegment(copy, segmentId))
  {
    return false;
  }
  // The original is removed only after the copy is in place, so a failed move loses nothing.
  // Removal also clears its voxels from a layer it shared.
  if (removeFromSource)
  {
    fromSegmentation->RemoveSegment(segmentId);
  }
  return true;
}

//----------------------------------------------------------------------------
vtkSegmentationConverter* vtkSegmentation::GetConverter()
{
  return this->Internals->Converter;
}

//----------------------------------------------------------------------------
std::string vtkSegmentation::GetConversionParameter(const std::string& name)
{
  return this->Internals->Converter->GetConversionParameter(name);
}

//----------------------------------------------------------------------------
void vtkSegmentation::SetConversionParameter(const std::string& name, const std::string& value,
                                             const std::string& description)
{
  this->Internals->Converter->SetConversionParameter(name, value, description);
}

//----------------------------------------------------------------------------
void vtkSegmentation::CopyConversionParameters(vtkSegmentation* source)
{
  if (source && source != this)
  {
    // The reference geometry is stored as a conversion parameter, so it is copied along with the
    // others.
    this->Internals->Converter->DeepCopy(source->Internals->Converter);
  }
}

//----------------------------------------------------------------------------
bool vtkSegmentation::GetReferenceGeometry(vtkOrientedImageData* geometry)
{
  // The geometry is not kept as an image but read from a conversion parameter on each call. The
  // result is false when the parameter is empty, which is tested before any parsing, or when it
  // cannot be read.
  const std::string text = this->GetConversionParameter(
    vtkSegmentationConverter::GetReferenceImageGeometryParameterName());
  return !text.empty() &&
         vtkSegmentationConverter::DeserializeImageGeometry(text, geometry, false, 0, -1);
}

//----------------------------------------------------------------------------
std::string vtkSegmentation::DetermineCommonLabelmapGeometry(int extentComputationMode)
{
  return this->DetermineCommonLabelmapGeometry(extentComputationMode, std::vector<std::string>());
}

//----------------------------------------------------------------------------
std::string vtkSegmentation::DetermineCommonLabelmapGeometry(
  int extentComputationMode, const std::vector<std::string>& segmentIds)
{
  // The result is a grid and an extent written as text. The grid is the reference geometry if
  // there is one, otherwise that of the first requested segment with a labelmap; the mode decides
  // the extent alone.
  vtkNew<vtkOrientedImageData> common;
  if (!this->GetReferenceGeometry(common))
  {
    vtkOrientedImageData* first = nullptr;
    for (const std::string& id : this->Internals->IdsOrAll(segmentIds))
    {
      first = LabelmapOf(this->GetSegment(id));
      if (first)
      {
        break;
      }
    }
    // Neither a reference nor a labelmap: there is no grid to describe, and the empty string says
    // so.
    if (!first)
    {
      return std::string();
    }
    vtkNew<vtkMatrix4x4> imageToWorld;
    first->GetImageToWorldMatrix(imageToWorld);
    common->SetImageToWorldMatrix(imageToWorld);
    // When the first labelmap stands in for the reference, its extent also serves as the reference
    // extent in the modes below.
    common->SetExtent(first->GetExtent());
  }

  int extent[6];
  switch (extentComputationMode)
  {
    case EXTENT_REFERENCE_GEOMETRY:
      common->GetExtent(extent);
      break;
    case EXTENT_UNION_OF_SEGMENTS:
    case EXTENT_UNION_OF_SEGMENTS_PADDED:
      this->DetermineCommonLabelmapExtent(extent, common, segmentIds, false,
                                          extentComputationMode == EXTENT_UNION_OF_SEGMENTS_PADDED);
      break;
    case EXTENT_UNION_OF_EFFECTIVE_SEGMENTS:
    case EXTENT_UNION_OF_EFFECTIVE_SEGMENTS_PADDED:
      this->DetermineCommonLabelmapExtent(extent, common, segmentIds, true,
                                          extentComputationMode ==
                                            EXTENT_UNION_OF_EFFECTIVE_SEGMENTS_PADDED);
      break;
    case EXTENT_UNION_OF_EFFECTIVE_SEGMENTS_AND_REFERENCE_GEOMETRY:
      this->DetermineCommonLabelmapExtent(extent, common, segmentIds, true, false);
      // The extent is both input and result, which UniteExtents permits. Segments covering (2, 12)
      // and a reference of (0, 9) give (0, 12); without any segment voxels the reference extent
      // remains.
      UniteExtents(extent, common->GetExtent(), extent);
      break;
    default:
      vtkErrorMacro("DetermineCommonLabelmapGeometry: unknown extent computation mode "
                    << extentComputationMode);
      return std::string();
  }
  vtkNew<vtkMatrix4x4> imageToWorld;
  common->GetImageToWorldMatrix(imageToWorld);
  return vtkSegmentationConverter::SerializeImageGeometry(imageToWorld, extent);
}

//----------------------------------------------------------------------------
std::string vtkSegmentation::DetermineCommonLabelmapGeometry(int extentComputationMode,
                                                             vtkStringArray* segmentIds)
{
  // A null array leaves the list empty, which means all segments.
  std::vector<std::string> ids;
  for (vtkIdType i = 0; segmentIds && i < segmentIds->GetNumberOfValues(); ++i)
  {
    ids.push_back(segmentIds->GetValue(i));
  }
  return this->DetermineCommonLabelmapGeometry(extentComputationMode, ids);
}

//----------------------------------------------------------------------------
void vtkSegmentation::DetermineCommonLabelmapExtent(int commonGeometryExtent[6],
                                                    vtkOrientedImageData* commonGeometryImage)
{
  this->DetermineCommonLabelmapExtent(commonGeometryExtent, commonGeometryImage,
                                      std::vector<std::string>());
}

//----------------------------------------------------------------------------
void vtkSegmentation::DetermineCommonLabelmapExtent(int commonGeometryExtent[6],
                                                    vtkOrientedImageData* commonGeometryImage,
                                                    const std::vector<std::string>& segmentIds,
                                                    bool computeEffectiveExtent, bool addPadding)
{
  if (!commonGeometryExtent)
  {
    return;
  }
  // Written before the other checks, so the caller gets a valid empty extent even when there is no
  // common image or no segment has voxels.
  std::copy(EmptyExtent, EmptyExtent + 6, commonGeometryExtent);
  if (!commonGeometryImage)
  {
    return;
  }
  for (const std::string& id : this->Internals->IdsOrAll(segmentIds))
  {
    vtkSegment* segment = this->GetSegment(id);
    vtkOrientedImageData* labelmap = LabelmapOf(segment);
    // Unknown IDs and segments without a labelmap or voxels are skipped and do not affect the
    // union.
    if (!labelmap || labelmap->IsEmpty())
    {
      continue;
    }
    int segmentExtent[6];
    labelmap->GetExtent(segmentExtent);
    if (computeEffectiveExtent)
    {
      // Measured on this segment's voxels alone; measuring the layer directly would count the
      // other segments that share it. A segment without voxels gets an empty extent, which the
      // union ignores.
      vtkOrientedImageDataResample::CalculateEffectiveExtent(
        SegmentVoxels(labelmap, segment->GetLabelValue(), true), segmentExtent);
    }
    int covered[6];
    // Each labelmap may lie on a grid of its own, so its extent is expressed in the common image's
    // indices before it is united.
    vtkOrientedImageDataResample::TransformExtentToReferenceGrid(labelmap, segmentExtent,
                                                                 commonGeometryImage, covered);
    UniteExtents(commonGeometryExtent, covered, commonGeometryExtent);
  }
  // Padding adds one voxel on each side, so (3, 7) becomes (2, 8). An empty extent is left out
  // because (0, -1) would turn into (-1, 0), which is no longer empty.
  if (addPadding && !IsEmptyExtent(commonGeometryExtent))
  {
    for (int axis = 0; axis < 3; ++axis)
    {
      --commonGeometryExtent[2 * axis];
      ++commonGeometryExtent[2 * axis + 1];
    }
  }
}

//----------------------------------------------------------------------------
int vtkSegmentation::GetNumberOfLayers(const std::string& representationName)
{
  return static_cast<int>(this->Internals->Layers(representationName).size());
}

//----------------------------------------------------------------------------
int vtkSegmentation::GetLayerIndex(const std::string& segmentId,
                                   const std::string& representationName)
{
  vtkSegment* segment = this->GetSegment(segmentId);
  vtkDataObject* data = segment ? segment->GetRepresentation(representationName) : nullptr;
  if (!data)
  {
    return -1;
  }
  // The segment is held here and has this data, so its object is in the list and the search
  // succeeds.
  std::vector<vtkDataObject*> layers = this->Internals->Layers(representationName);
  return static_cast<int>(
    std::distance(layers.begin(), std::find(layers.begin(), layers.end(), data)));
}

//----------------------------------------------------------------------------
vtkDataObject* vtkSegmentation::GetLayerDataObject(int layer, const std::string& representationName)
{
  // The index holds only until segments are added, removed, reordered or moved between layers, as
  // the list is built anew on each call.
  std::vector<vtkDataObject*> layers = this->Internals->Layers(representationName);
  return layer < 0 || layer >= static_cast<int>(layers.size()) ? nullptr : layers[size_t(layer)];
}

//----------------------------------------------------------------------------
std::vector<std::string> vtkSegmentation::GetSegmentIDsForLayer(
  int layer, const std::string& representationName)
{
  std::vector<std::string> ids;
  vtkDataObject* data = this->GetLayerDataObject(layer, representationName);
  for (const auto& entry : this->Internals->Segments)
  {
    // Without the null check an invalid layer index would match every segment that lacks the
    // representation, since both sides would be null.
    if (data && entry.Segment->GetRepresentation(representationName) == data)
    {
      ids.push_back(entry.ID);
    }
  }
  return ids;
}

//----------------------------------------------------------------------------
void vtkSegmentation::GetSegmentIDsSharingBinaryLabelmapRepresentation(
  const std::string& segmentId, std::vector<std::string>& sharedSegmentIds,
  bool includeOriginalSegment)
{
  // Cleared first, so an unknown segment or one without a labelmap gives an empty list and not the
  // caller's old contents.
  sharedSegmentIds.clear();
  vtkOrientedImageData* layer = LabelmapOf(this->GetSegment(segmentId));
  if (!layer)
  {
    return;
  }
  for (const auto& entry : this->Internals->SegmentsOfLayer(layer))
  {
    if (includeOriginalSegment || entry.ID != segmentId)
    {
      sharedSegmentIds.push_back(entry.ID);
    }
  }
}

//----------------------------------------------------------------------------
int vtkSegmentation::GetUniqueLabelValueForSharedLabelmap(const std::string& segmentId)
{
  vtkOrientedImageData* layer = LabelmapOf(this->GetSegment(segmentId));
  // The value is only looked up, not reserved: a second call gives the same one until a segment
  // has taken it. The result is -1 without a labelmap.
  return layer ? this->Internals->UnusedLabelValue(layer) : -1;
}

//----------------------------------------------------------------------------
bool vtkSegmentation::SeparateSegmentLabelmap(const std::string& segmentId)
{
  vtkSegment* segment = this->GetSegment(segmentId);
  vtkOrientedImageData* layer = LabelmapOf(segment);
  if (!layer)
  {
    vtkErrorMacro("SeparateSegmentLabelmap: no segment " << segmentId << " with a labelmap");
    return false;
  }
  // A segment alone in its layer is already separate, so its image and label value stay as they
  // are.
  if (this->Internals->SegmentsOfLayer(layer).size() < 2)
  {
    return true;
  }
  // The voxels are taken out before the layer is cleared of them. Separating label 2 from a layer
  // 0 1 2 2 gives the segment 0 0 1 1 and leaves 0 1 0 0.
  vtkSmartPointer<vtkOrientedImageData> own = SegmentVoxels(layer, segment->GetLabelValue(), true);
  vtkOrientedImageDataResample::ModifyImage(
    layer, own, vtkOrientedImageDataResample::OPERATION_MASKING, nullptr, 0, 0);
  // Label value and image are changed in two steps that fit together only when both are done, so
  // observers get a single event afterwards.
  this->Internals->IgnoreSegmentEvents = true;
  // The separated image is binary, with 1 for the segment, whatever the value was in the shared
  // layer.
  segment->SetLabelValue(1);
  segment->AddRepresentation(BinaryLabelmapName, own);
  this->Internals->IgnoreSegmentEvents = false;
  this->InvokeSegmentEvent(SegmentModified, segmentId);
  return true;
}

//----------------------------------------------------------------------------
void vtkSegmentation::MergeLayer(vtkOrientedImageData* layer, vtkOrientedImageData* target)
{
  // Moves all segments of one layer into another, growing the target by the area that really has
  // voxels and not by the layer's whole extent. The caller must hold a reference on the layer,
  // silence the segment events and report the change.
  int effective[6];
  vtkOrientedImageDataResample::CalculateEffectiveExtent(layer, effective);
  int covered[6];
  vtkOrientedImageDataResample::TransformExtentToReferenceGrid(layer, effective, target, covered);
  GrowExtent(target, covered);
  for (const auto& entry : this->Internals->SegmentsOfLayer(layer))
  {
    vtkSegment* segment = entry.Segment;
    const int oldValue = segment->GetLabelValue();
    // Listed anew for each segment, so that those moved in earlier rounds count as well. With
    // labels 1 and 2 in the target and 1 and 3 arriving, the 1 becomes 3 and then the 3 becomes 4.
    std::vector<vtkInternals::Entry> members = this->Internals->SegmentsOfLayer(target);
    const bool clash = std::any_of(members.begin(), members.end(),
                                   [oldValue](const vtkInternals::Entry& member)
                                   { return member.Segment->GetLabelValue() == oldValue; });
    const int newValue = clash ? this->Internals->UnusedLabelValue(target) : oldValue;
    // The target must be able to hold the new value before any voxel is written with it.
    vtkOrientedImageDataResample::CastImageForValue(target, newValue);
    // Read with the old value, which is why the segment's label value is changed only further
    // down.
    vtkSmartPointer<vtkOrientedImageData> voxels = SegmentVoxels(layer, oldValue, true);
    int own[6];
    vtkOrientedImageDataResample::CalculateEffectiveExtent(voxels, own);
    int ownCovered[6];
    vtkOrientedImageDataResample::TransformExtentToReferenceGrid(voxels, own, target, ownCovered);
    // A segment without voxels writes nothing but still moves to the target, so the old layer ends
    // up without users.
    if (!IsEmptyExtent(ownCovered))
    {
      // Non-zero mask voxels become the new label value, and other voxels of the target stay as
      // they are.
      vtkOrientedImageDataResample::ModifyImage(
        target, voxels, vtkOrientedImageDataResample::OPERATION_MASKING, ownCovered, 0, newValue);
    }
    segment->SetLabelValue(newValue);
    segment->AddRepresentation(BinaryLabelmapName, target);
  }
}

//----------------------------------------------------------------------------
void vtkSegmentation::CollapseBinaryLabelmaps(bool forceToSingleLayer)
{
  // Only oriented images can be merged; a labelmap of any other class is left out and keeps its
  // segment.
  std::vector<vtkOrientedImageData*> layers;
  for (vtkDataObject* data : this->Internals->Layers(BinaryLabelmapName))
  {
    if (auto* layer = vtkOrientedImageData::SafeDownCast(data))
    {
      layers.push_back(layer);
    }
  }
  if (layers.size() < 2)
  {
    return;
  }
  // Layers are kept alive by their segments; hold them while segments move between them.
  std::vector<vtkSmartPointer<vtkOrientedImageData>> held(layers.begin(), layers.end());
  this->Internals->IgnoreSegmentEvents = true;
  bool merged = false;
  if (forceToSingleLayer)
  {
    // The first layer gives the grid for the result, and voxels from layers on other grids are
    // resampled onto it.
    vtkOrientedImageData* target = layers[0];
    // The target's own segments are read from a copy: the target is rewritten in segment
    // order, so that a later segment wins wherever voxels overlap.
    vtkNew<vtkOrientedImageData> before;
    // Must be copied before the target is grown and zeroed below, as the voxels of its own
    // segments would be gone by then.
    before->DeepCopy(target);
    int extent[6];
    target->GetExtent(extent);
    for (size_t i = 1; i < layers.size(); ++i)
    {
      int effective[6];
      vtkOrientedImageDataResample::CalculateEffectiveExtent(layers[i], effective);
      int covered[6];
      vtkOrientedImageDataResample::TransformExtentToReferenceGrid(layers[i], effective, target,
                                                                   covered);
      UniteExtents(extent, covered, extent);
    }
    // Grown once to the union of all layers, so no voxel falls outside the target while the
    // segments are written one after another.
    GrowExtent(target, extent);
    vtkOrientedImageDataResample::FillImage(target, 0);

    std::map<vtkSegment*, int> values;
    // Segments of the target keep their label values, so all of these are reserved before any
    // other segment picks one.
    std::set<int> used;
    for (const auto& entry : this->Internals->SegmentsOfLayer(target))
    {
      values[entry.Segment] = entry.Segment->GetLabelValue();
      used.insert(entry.Segment->GetLabelValue());
    }
    std::vector<vtkInternals::Entry> entries = this->Internals->Segments;
    for (const auto& entry : entries)
    {
      vtkOrientedImageData* layer = LabelmapOf(entry.Segment);
      if (!layer || std::find(layers.begin(), layers.end(), layer) == layers.end())
      {
        continue;
      }
      int value = entry.Segment->GetLabelValue();
      // A segment from another layer keeps its value if it is free, otherwise it takes the
      // smallest unused one. With 1 and 2 in the target, an arriving 1 becomes 3, and a later 3
      // becomes 4.
      if (layer != target)
      {
        if (used.count(value))
        {
          value = 1;
          while (used.count(value))
          {
            ++value;
          }
        }
        used.insert(value);
      }
      vtkOrientedImageDataResample::CastImageForValue(target, value);
      // The segment still has its old label value at this point, and that is the one to look for
      // in its old layer or in the copy of the target.
      vtkSmartPointer<vtkOrientedImageData> voxels =
        SegmentVoxels(layer == target ? before.Get() : layer, entry.Segment->GetLabelValue(), true);
      int own[6];
      vtkOrientedImageDataResample::CalculateEffectiveExtent(voxels, own);
      int covered[6];
      vtkOrientedImageDataResample::TransformExtentToReferenceGrid(voxels, own, target, covered);
      if (!IsEmptyExtent(covered))
      {
        // Writes over whatever earlier segments put into the same voxels, which is how the later
        // segment wins.
        vtkOrientedImageDataResample::ModifyImage(
          target, voxels, vtkOrientedImageDataResample::OPERATION_MASKING, covered, 0, value);
      }
      entry.Segment->SetLabelValue(value);
      entry.Segment->AddRepresentation(BinaryLabelmapName, target);
    }
    merged = true;
  }
  else
  {
    // Each further layer goes into the first kept layer it does not overlap, or is kept itself. No
    // voxel is lost to another segment, but the number of layers left can depend on their order.
    std::vector<vtkOrientedImageData*> kept{ layers[0] };
    for (size_t i = 1; i < layers.size(); ++i)
    {
      vtkOrientedImageData* into = nullptr;
      for (vtkOrientedImageData* candidate : kept)
      {
        // Kept layers already contain what was merged into them. If B went into A, then C is
        // tested against A and B together.
        if (!VoxelsOverlap(candidate, layers[i]))
        {
          into = candidate;
          break;
        }
      }
      if (into)
      {
        this->MergeLayer(layers[i], into);
        merged = true;
      }
      else
      {
        kept.push_back(layers[i]);
      }
    }
  }
  this->Internals->IgnoreSegmentEvents = false;
  if (merged)
  {
    // One event stands for all segments that moved. Its call data is null and not an ID, so
    // observers of SegmentModified must be ready for that.
    this->InvokeEvent(SegmentModified, nullptr);
    this->Modified();
  }
}
