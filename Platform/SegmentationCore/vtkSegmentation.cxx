#include "vtkSegmentation.h"

#include "vtkSegment.h"

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPolyData.h"
#include "vtkSmartPointer.h"
#include "vtkStringArray.h"

#include <algorithm>
#include <iterator>

vtkStandardNewMacro(vtkSegmentation);

namespace
{
const char BinaryLabelmapName[] = "Binary labelmap";
const char ClosedSurfaceName[] = "Closed surface";

// Colours of new segments that were given none: distinct enough to tell neighbours apart.
const double Palette[][3] = {
  { 0.90, 0.35, 0.30 }, { 0.35, 0.70, 0.35 }, { 0.30, 0.50, 0.90 }, { 0.95, 0.80, 0.30 },
  { 0.65, 0.40, 0.80 }, { 0.30, 0.80, 0.85 }, { 0.95, 0.55, 0.20 }, { 0.85, 0.45, 0.70 },
  { 0.55, 0.75, 0.25 }, { 0.60, 0.45, 0.30 }, { 0.40, 0.60, 0.65 }, { 0.80, 0.80, 0.55 },
};
const int PaletteSize = static_cast<int>(std::size(Palette));
} // namespace

class vtkSegmentation::vtkInternals
{
public:
  struct Entry
  {
    std::string ID;
    vtkSmartPointer<vtkSegment> Segment;
    unsigned long ObserverTag;
  };

  std::vector<Entry>::iterator Find(const std::string& id)
  {
    return std::find_if(this->Segments.begin(), this->Segments.end(),
                        [&id](const Entry& entry) { return entry.ID == id; });
  }
  std::vector<Entry>::iterator Find(vtkSegment* segment)
  {
    return std::find_if(this->Segments.begin(), this->Segments.end(),
                        [segment](const Entry& entry) { return entry.Segment == segment; });
  }

  std::vector<Entry> Segments;
  std::string SourceRepresentationName = BinaryLabelmapName;
  int SegmentIdCounter = 0;
  vtkNew<vtkCallbackCommand> SegmentCallback;
  /// Set while the segmentation changes segments itself and tells about it in one event.
  bool IgnoreSegmentEvents = false;
};

//----------------------------------------------------------------------------
vtkSegmentation::vtkSegmentation()
  : Internals(new vtkInternals)
{
  this->Internals->SegmentCallback->SetClientData(this);
  this->Internals->SegmentCallback->SetCallback(&vtkSegmentation::OnSegmentModified);
}

//----------------------------------------------------------------------------
vtkSegmentation::~vtkSegmentation()
{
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
       << (entry.Segment->GetName() ? entry.Segment->GetName() : "(no name)") << "\n";
  }
}

//----------------------------------------------------------------------------
void vtkSegmentation::OnSegmentModified(vtkObject* caller, unsigned long, void* clientData, void*)
{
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
  segmentIds->Initialize();
  for (const auto& entry : this->Internals->Segments)
  {
    segmentIds->InsertNextValue(entry.ID);
  }
}

//----------------------------------------------------------------------------
std::vector<std::string> vtkSegmentation::GetSegmentIDs()
{
  std::vector<std::string> segmentIds;
  this->GetSegmentIDs(segmentIds);
  return segmentIds;
}

//----------------------------------------------------------------------------
std::string vtkSegmentation::GetNthSegmentID(int index)
{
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
  auto it = this->Internals->Find(segmentId);
  return it == this->Internals->Segments.end()
           ? -1
           : static_cast<int>(std::distance(this->Internals->Segments.begin(), it));
}

//----------------------------------------------------------------------------
std::string vtkSegmentation::GetSegmentIdBySegment(vtkSegment* segment)
{
  auto it = segment ? this->Internals->Find(segment) : this->Internals->Segments.end();
  return it == this->Internals->Segments.end() ? std::string() : it->ID;
}

//----------------------------------------------------------------------------
std::string vtkSegmentation::GetSegmentIdBySegmentName(const std::string& name)
{
  for (const auto& entry : this->Internals->Segments)
  {
    const char* segmentName = entry.Segment->GetName();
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
  int oldIndex = this->GetSegmentIndex(segmentId);
  if (oldIndex < 0 || newIndex < 0 || newIndex >= this->GetNumberOfSegments())
  {
    vtkErrorMacro("SetSegmentIndex: no segment " << segmentId << " or index " << newIndex
                                                 << " out of range");
    return false;
  }
  if (oldIndex == newIndex)
  {
    return true;
  }
  vtkInternals::Entry moved = segments[static_cast<size_t>(oldIndex)];
  segments.erase(segments.begin() + oldIndex);
  segments.insert(segments.begin() + newIndex, moved);
  this->InvokeSegmentEvent(SegmentsOrderModified, moved.ID);
  return true;
}

//----------------------------------------------------------------------------
std::string vtkSegmentation::GenerateUniqueSegmentID(const std::string& base)
{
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
  vtkNew<vtkSegment> segment;
  if (segmentName.empty())
  {
    for (int n = this->GetNumberOfSegments() + 1; segmentName.empty(); ++n)
    {
      std::string candidate = "Segment_" + std::to_string(n);
      if (this->GetSegmentIdBySegmentName(candidate).empty())
      {
        segmentName = candidate;
      }
    }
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
    int pick = this->GetNumberOfSegments() % PaletteSize;
    for (int i = 0; i < PaletteSize; ++i)
    {
      bool used = std::any_of(this->Internals->Segments.begin(), this->Internals->Segments.end(),
                              [i](const vtkInternals::Entry& entry)
                              {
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

  // Binary labelmaps join the segmentation's shared layers, which come with oriented images;
  // until then an empty labelmap segment holds no representation at all.
  if (this->Internals->SourceRepresentationName == ClosedSurfaceName)
  {
    segment->AddRepresentation(ClosedSurfaceName, vtkNew<vtkPolyData>());
  }

  if (!this->AddSegment(segment, segmentId))
  {
    return std::string();
  }
  return this->GetSegmentIdBySegment(segment);
}

//----------------------------------------------------------------------------
bool vtkSegmentation::CanAcceptSegment(vtkSegment* segment)
{
  if (!segment)
  {
    return false;
  }
  std::vector<std::string> names;
  segment->GetContainedRepresentationNames(names);
  return names.empty() || std::find(names.begin(), names.end(),
                                    this->Internals->SourceRepresentationName) != names.end();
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
  std::string id;
  if (segmentId.empty())
  {
    do
    {
      id = "Segment_" + std::to_string(++this->Internals->SegmentIdCounter);
    } while (this->GetSegment(id));
  }
  else
  {
    id = this->GenerateUniqueSegmentID(segmentId);
  }

  vtkInternals::Entry entry{
    id, segment, segment->AddObserver(vtkCommand::ModifiedEvent, this->Internals->SegmentCallback)
  };
  auto before = insertBeforeSegmentId.empty() ? this->Internals->Segments.end()
                                              : this->Internals->Find(insertBeforeSegmentId);
  this->Internals->Segments.insert(before, entry);
  this->InvokeSegmentEvent(SegmentAdded, id);
  return true;
}

//----------------------------------------------------------------------------
void vtkSegmentation::RemoveSegment(const std::string& segmentId)
{
  auto it = this->Internals->Find(segmentId);
  if (it == this->Internals->Segments.end())
  {
    return;
  }
  // The ID is copied before the entry goes: observers read it during the event.
  std::string removedId = it->ID;
  vtkSmartPointer<vtkSegment> segment = it->Segment;
  segment->RemoveObserver(it->ObserverTag);
  this->Internals->Segments.erase(it);
  this->InvokeSegmentEvent(SegmentRemoved, removedId);
}

//----------------------------------------------------------------------------
void vtkSegmentation::RemoveSegment(vtkSegment* segment)
{
  std::string id = this->GetSegmentIdBySegment(segment);
  if (!id.empty())
  {
    this->RemoveSegment(id);
  }
}

//----------------------------------------------------------------------------
void vtkSegmentation::RemoveAllSegments()
{
  // Front to back, so observers see the remaining segments keep their order.
  for (const std::string& id : this->GetSegmentIDs())
  {
    this->RemoveSegment(id);
  }
}

//----------------------------------------------------------------------------
void vtkSegmentation::DeepCopy(vtkSegmentation* source)
{
  if (!source || source == this)
  {
    return;
  }
  this->RemoveAllSegments();
  if (this->Internals->SourceRepresentationName != source->Internals->SourceRepresentationName)
  {
    this->Internals->SourceRepresentationName = source->Internals->SourceRepresentationName;
    this->InvokeEvent(SourceRepresentationModified, nullptr);
    this->Modified();
  }
  // Snapshot first: observers of the added segments may change the source meanwhile.
  std::vector<vtkInternals::Entry> entries = source->Internals->Segments;
  for (const auto& entry : entries)
  {
    vtkNew<vtkSegment> copy;
    copy->DeepCopy(entry.Segment);
    this->AddSegment(copy, entry.ID);
  }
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
  if (representationName.empty() || representationName == this->Internals->SourceRepresentationName)
  {
    return;
  }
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
