/*
 * Keeps the drawing settings of a segmentation: a few values for the whole node, and a map from
 * segment ID to per-segment properties held in a private internals class. Getters read the map
 * without adding to it, while the per-segment setters go through ChangeSegment, which creates an
 * entry on demand and fires Modified only for a real change. The segmentation itself is not
 * stored; it is looked up through the displayable node at each call, so methods that need segment
 * lists, colours or representations have a fallback for when there is none. Copying, scene reading
 * and the bulk visibility call wrap their steps in StartModify and EndModify so that observers see
 * one change. Scene files carry each entry as one line of text, written and parsed by a matching
 * pair of helpers.
 */
#include "vtkKivoSegmentationDisplayNode.h"

#include "vtkKivoSegmentationNode.h"
#include "vtkKivoXMLAttributes.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"

#include "vtkObjectFactory.h"
#include "vtkPolyData.h"
#include "vtkStringArray.h"

#include <algorithm>
#include <map>
#include <sstream>

vtkStandardNewMacro(vtkKivoSegmentationDisplayNode);

namespace
{
using Properties = vtkKivoSegmentationDisplayNode::SegmentDisplayProperties;

// Scene-file text of one entry: override colour, the four switches, the three opacities and
// the pickable flag, separated by spaces.
std::string FormatProperties(const Properties& properties)
{
  // The values have no labels, so their position is their only meaning: 3 colour components, 4
  // switches, 3 opacities and 1 flag make 11 values. ParseProperties reads them in this same
  // order, so a change here needs the same change there.
  std::string text;
  for (double component : properties.OverrideColor)
  {
    text += vtkKivoXMLAttributes::FormatDouble(component) + " ";
  }
  for (bool flag : { properties.Visible, properties.Visible3D, properties.Visible2DFill,
                     properties.Visible2DOutline })
  {
    text += flag ? "1 " : "0 ";
  }
  for (double opacity :
       { properties.Opacity3D, properties.Opacity2DFill, properties.Opacity2DOutline })
  {
    text += vtkKivoXMLAttributes::FormatDouble(opacity) + " ";
  }
  // The pickable flag comes last and has no trailing space, unlike the values before it.
  text += properties.Pickable ? "1" : "0";
  return text;
}

// Reads the text made by FormatProperties. Returns false and leaves the caller's properties
// untouched when any of the 11 values is missing or is not a number.
bool ParseProperties(const std::string& text, Properties& properties)
{
  std::istringstream stream(text);
  // A new stream takes the global locale, which may expect a decimal comma; the classic locale
  // makes "0.5" read the same on every system.
  stream.imbue(std::locale::classic());
  Properties read;
  // Read as integers, so any non-zero number counts as on. Indices 0 to 3 are the four switches
  // and index 4 is the pickable flag at the end of the text.
  int flags[5];
  stream >> read.OverrideColor[0] >> read.OverrideColor[1] >> read.OverrideColor[2] >> flags[0] >>
    flags[1] >> flags[2] >> flags[3] >> read.Opacity3D >> read.Opacity2DFill >>
    read.Opacity2DOutline >> flags[4];
  // Tests fail() and not eof(): reading the last value normally reaches the end of the text, which
  // is no error. A text with only 10 values does set the fail state.
  if (stream.fail())
  {
    return false;
  }
  read.Visible = flags[0] != 0;
  read.Visible3D = flags[1] != 0;
  read.Visible2DFill = flags[2] != 0;
  read.Visible2DOutline = flags[3] != 0;
  read.Pickable = flags[4] != 0;
  // Copied only once everything has been read, so a failed parse never hands back a half-filled
  // entry.
  properties = read;
  return true;
}
} // namespace

// Holds the per-segment entries. A segment missing from the map is a normal state and stands for
// the default properties, so callers must not treat it as an error.
class vtkKivoSegmentationDisplayNode::vtkInternals
{
public:
  /// The entry of a segment, or the defaults when it has none.
  Properties Get(const std::string& segmentId) const
  {
    // Uses find because operator[] would insert an entry, and a mere query would then change what
    // is compared, copied and saved.
    auto it = this->Segments.find(segmentId);
    return it == this->Segments.end() ? Properties() : it->second;
  }

  // Keyed by segment ID. The map does not follow the segmentation: it may lack IDs the
  // segmentation has, and may hold IDs it does not have.
  std::map<std::string, Properties> Segments;
};

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoSegmentationDisplayNode::CreateNodeInstance()
{
  return vtkKivoSegmentationDisplayNode::New();
}

//----------------------------------------------------------------------------
vtkKivoSegmentationDisplayNode::vtkKivoSegmentationDisplayNode()
  : Internals(new vtkInternals)
{
  // Segmentations are outlined and filled in slice views unless the user switches it off.
  this->Visibility2D = 1;
}

//----------------------------------------------------------------------------
vtkKivoSegmentationDisplayNode::~vtkKivoSegmentationDisplayNode() = default;

//----------------------------------------------------------------------------
void vtkKivoSegmentationDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Visibility2DFill: " << this->Visibility2DFill << "\n";
  os << indent << "Visibility2DOutline: " << this->Visibility2DOutline << "\n";
  os << indent << "Opacity3D: " << this->Opacity3D << "\n";
  os << indent << "Opacity2DFill: " << this->Opacity2DFill << "\n";
  os << indent << "Opacity2DOutline: " << this->Opacity2DOutline << "\n";
  os << indent
     << "PreferredDisplayRepresentationName2D: " << this->PreferredDisplayRepresentationName2D
     << "\n";
  os << indent
     << "PreferredDisplayRepresentationName3D: " << this->PreferredDisplayRepresentationName3D
     << "\n";
  os << indent << "SegmentDisplayProperties:\n";
  for (const auto& entry : this->Internals->Segments)
  {
    // Printed in the compact scene-file form, so the 11 values appear in the order
    // FormatProperties gives them.
    os << indent.GetNextIndent() << entry.first << ": " << FormatProperties(entry.second) << "\n";
  }
}

//----------------------------------------------------------------------------
template<class Change>
void vtkKivoSegmentationDisplayNode::ChangeSegment(const std::string& segmentId, Change change)
{
  // Every per-segment setter ends up here. The change is applied to a copy, which is compared with
  // the old state before anything is stored, so setting an opacity of 1.0 to 1.0 again fires
  // nothing.
  auto it = this->Internals->Segments.find(segmentId);
  bool created = it == this->Internals->Segments.end();
  Properties properties = created ? Properties() : it->second;
  Properties changed = properties;
  change(changed);
  // A new entry is stored even when it equals the defaults. Setting Visible to true on a segment
  // without an entry therefore creates one and fires Modified once; the second identical call
  // returns here.
  if (!created && changed == properties)
  {
    return;
  }
  this->Internals->Segments[segmentId] = changed;
  this->Modified();
}

//----------------------------------------------------------------------------
namespace
{
// Picks the representation to draw in three steps: preferred name, source, then the drawable list
// in order. The preferred name only has to be held by the segmentation; it is not checked against
// the drawable list.
std::string DisplayRepresentationName(vtkSegmentation* segmentation, const std::string& preferred,
                                      const std::vector<std::string>& drawable)
{
  if (!segmentation)
  {
    return std::string();
  }
  if (!preferred.empty() && segmentation->ContainsRepresentation(preferred))
  {
    return preferred;
  }
  // The source representation only where it can be drawn: a labelmap source would otherwise
  // hide the closed surfaces made for 3D views.
  std::string source = segmentation->GetSourceRepresentationName();
  // The source wins over the order of the list. In 2D, a segmentation whose source is "Closed
  // surface" is drawn from that surface even if it also holds a "Binary labelmap", which stands
  // first in the list.
  if (segmentation->ContainsRepresentation(source) &&
      std::find(drawable.begin(), drawable.end(), source) != drawable.end())
  {
    return source;
  }
  // The order of the list is the order of preference among what is held. For 3D the list has one
  // name, so a segmentation holding just a labelmap gives an empty result unless the labelmap is
  // the preferred one.
  for (const std::string& name : drawable)
  {
    if (segmentation->ContainsRepresentation(name))
    {
      return name;
    }
  }
  return std::string();
}
} // namespace

std::string vtkKivoSegmentationDisplayNode::GetDisplayRepresentationName2D()
{
  return DisplayRepresentationName(this->GetSegmentation(),
                                   this->PreferredDisplayRepresentationName2D,
                                   { "Binary labelmap", "Closed surface" });
}

std::string vtkKivoSegmentationDisplayNode::GetDisplayRepresentationName3D()
{
  return DisplayRepresentationName(
    this->GetSegmentation(), this->PreferredDisplayRepresentationName3D, { "Closed surface" });
}

void vtkKivoSegmentationDisplayNode::GetPolyDataRepresentationNames(std::set<std::string>& names)
{
  // Whatever the set held before is dropped. "Closed surface" is put in before the segmentation is
  // looked up, so the result is never empty, even without a segmentation.
  names.clear();
  names.insert("Closed surface");
  vtkSegmentation* segmentation = this->GetSegmentation();
  if (!segmentation)
  {
    return;
  }
  for (const std::string& id : segmentation->GetSegmentIDs())
  {
    vtkSegment* segment = segmentation->GetSegment(id);
    std::vector<std::string> held;
    segment->GetContainedRepresentationNames(held);
    for (const std::string& name : held)
    {
      // The type of the data decides, not the name. SafeDownCast gives null for data of another
      // type, such as an image, and that name is skipped.
      if (vtkPolyData::SafeDownCast(segment->GetRepresentation(name)))
      {
        names.insert(name);
      }
    }
  }
}

//----------------------------------------------------------------------------
bool vtkKivoSegmentationDisplayNode::GetSegmentDisplayProperties(std::string segmentId,
                                                                 Properties& properties)
{
  // Searches the map directly instead of using Get, because the caller has to learn whether the
  // entry exists, and Get returns the same values for a missing entry and a default one.
  auto it = this->Internals->Segments.find(segmentId);
  if (it == this->Internals->Segments.end())
  {
    properties = Properties();
    return false;
  }
  properties = it->second;
  return true;
}

void vtkKivoSegmentationDisplayNode::SetSegmentDisplayProperties(std::string segmentId,
                                                                 const Properties& properties)
{
  // Capturing by reference is enough here: ChangeSegment runs the change before it returns and
  // does not keep it.
  this->ChangeSegment(segmentId, [&properties](Properties& entry) { entry = properties; });
}

//----------------------------------------------------------------------------
bool vtkKivoSegmentationDisplayNode::GetSegmentVisibility(std::string segmentId)
{
  // Reports the per-segment switch alone. The node's own visibility and the separate 3D, fill and
  // outline switches do not enter into it.
  return this->Internals->Get(segmentId).Visible;
}

void vtkKivoSegmentationDisplayNode::SetSegmentVisibility(std::string segmentId, bool visible)
{
  this->ChangeSegment(segmentId, [visible](Properties& entry) { entry.Visible = visible; });
}

bool vtkKivoSegmentationDisplayNode::GetSegmentVisibility3D(std::string segmentId)
{
  return this->Internals->Get(segmentId).Visible3D;
}

void vtkKivoSegmentationDisplayNode::SetSegmentVisibility3D(std::string segmentId, bool visible)
{
  this->ChangeSegment(segmentId, [visible](Properties& entry) { entry.Visible3D = visible; });
}

bool vtkKivoSegmentationDisplayNode::GetSegmentVisibility2DFill(std::string segmentId)
{
  return this->Internals->Get(segmentId).Visible2DFill;
}

void vtkKivoSegmentationDisplayNode::SetSegmentVisibility2DFill(std::string segmentId, bool visible)
{
  this->ChangeSegment(segmentId, [visible](Properties& entry) { entry.Visible2DFill = visible; });
}

bool vtkKivoSegmentationDisplayNode::GetSegmentVisibility2DOutline(std::string segmentId)
{
  return this->Internals->Get(segmentId).Visible2DOutline;
}

void vtkKivoSegmentationDisplayNode::SetSegmentVisibility2DOutline(std::string segmentId,
                                                                   bool visible)
{
  this->ChangeSegment(segmentId,
                      [visible](Properties& entry) { entry.Visible2DOutline = visible; });
}

double vtkKivoSegmentationDisplayNode::GetSegmentOpacity3D(std::string segmentId)
{
  return this->Internals->Get(segmentId).Opacity3D;
}

void vtkKivoSegmentationDisplayNode::SetSegmentOpacity3D(std::string segmentId, double opacity)
{
  this->ChangeSegment(segmentId, [opacity](Properties& entry) { entry.Opacity3D = opacity; });
}

double vtkKivoSegmentationDisplayNode::GetSegmentOpacity2DFill(std::string segmentId)
{
  return this->Internals->Get(segmentId).Opacity2DFill;
}

void vtkKivoSegmentationDisplayNode::SetSegmentOpacity2DFill(std::string segmentId, double opacity)
{
  this->ChangeSegment(segmentId, [opacity](Properties& entry) { entry.Opacity2DFill = opacity; });
}

double vtkKivoSegmentationDisplayNode::GetSegmentOpacity2DOutline(std::string segmentId)
{
  return this->Internals->Get(segmentId).Opacity2DOutline;
}

void vtkKivoSegmentationDisplayNode::SetSegmentOpacity2DOutline(std::string segmentId,
                                                                double opacity)
{
  this->ChangeSegment(segmentId,
                      [opacity](Properties& entry) { entry.Opacity2DOutline = opacity; });
}

bool vtkKivoSegmentationDisplayNode::GetSegmentPickable(std::string segmentId)
{
  return this->Internals->Get(segmentId).Pickable;
}

void vtkKivoSegmentationDisplayNode::SetSegmentPickable(std::string segmentId, bool pickable)
{
  this->ChangeSegment(segmentId, [pickable](Properties& entry) { entry.Pickable = pickable; });
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationDisplayNode::SetSegmentOpacity(std::string segmentId, double opacity)
{
  // One change sets all three opacities, so at most one Modified is fired; calling the three
  // separate setters could fire three.
  this->ChangeSegment(segmentId,
                      [opacity](Properties& entry) {
                        entry.Opacity3D = entry.Opacity2DFill = entry.Opacity2DOutline = opacity;
                      });
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationDisplayNode::SetSegmentOverrideColor(std::string segmentId, double r,
                                                             double g, double b)
{
  this->ChangeSegment(segmentId,
                      [r, g, b](Properties& entry)
                      {
                        entry.OverrideColor[0] = r;
                        entry.OverrideColor[1] = g;
                        entry.OverrideColor[2] = b;
                      });
}

void vtkKivoSegmentationDisplayNode::UnsetSegmentOverrideColor(std::string segmentId)
{
  // Without this check the setter below would create a default entry and fire Modified for a
  // segment that had nothing to unset.
  if (this->Internals->Segments.count(segmentId) == 0)
  {
    return; // nothing overridden, no entry needed
  }
  // The entry stays and keeps its other properties, such as visibility and opacities. If the
  // colour was already unset, ChangeSegment finds no difference and fires nothing.
  this->SetSegmentOverrideColor(segmentId, SEGMENT_COLOR_NO_OVERRIDE, SEGMENT_COLOR_NO_OVERRIDE,
                                SEGMENT_COLOR_NO_OVERRIDE);
}

vtkVector3d vtkKivoSegmentationDisplayNode::GetSegmentColor(std::string segmentId)
{
  Properties properties = this->Internals->Get(segmentId);
  // The override counts only when all three components are set. With (1, -1, 0) the segment's own
  // colour is used. Comparing doubles exactly works because the marker is a stored constant, not a
  // computed value.
  if (properties.OverrideColor[0] != SEGMENT_COLOR_NO_OVERRIDE &&
      properties.OverrideColor[1] != SEGMENT_COLOR_NO_OVERRIDE &&
      properties.OverrideColor[2] != SEGMENT_COLOR_NO_OVERRIDE)
  {
    return vtkVector3d(properties.OverrideColor);
  }
  vtkSegmentation* segmentation = this->GetSegmentation();
  vtkSegment* segment = segmentation ? segmentation->GetSegment(segmentId) : nullptr;
  // Mid grey covers both a display node without a segmentation and an ID the segmentation does not
  // know.
  return segment ? vtkVector3d(segment->GetColor()) : vtkVector3d(0.5, 0.5, 0.5);
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationDisplayNode::SetAllSegmentsVisibility(bool visible)
{
  // Batches the changes made by both loops. The value returned here must be handed to EndModify so
  // that an enclosing batch, if there is one, stays open.
  int wasModifying = this->StartModify();
  if (vtkSegmentation* segmentation = this->GetSegmentation())
  {
    // Goes through the setter so that segments without an entry get one. Changing the map alone
    // would miss them, and they would go on being shown by default when everything is to be
    // hidden.
    for (const std::string& id : segmentation->GetSegmentIDs())
    {
      this->SetSegmentVisibility(id, visible);
    }
  }
  // Catches entries whose ID is not in the segmentation, or all entries when there is no
  // segmentation. Say segments A and B exist and the map holds A and C: the first loop handles A
  // and B, and this one changes just C. It alters values in place and inserts nothing, so the
  // iteration stays valid.
  for (auto& entry : this->Internals->Segments)
  {
    if (entry.second.Visible != visible)
    {
      entry.second.Visible = visible;
      this->Modified();
    }
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationDisplayNode::RemoveSegmentDisplayProperties(std::string segmentId)
{
  // erase returns the number of entries removed, so an unknown ID fires nothing. A segment that
  // still exists goes back to the default properties.
  if (this->Internals->Segments.erase(segmentId) > 0)
  {
    this->Modified();
  }
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationDisplayNode::GetVisibleSegmentIDs(std::vector<std::string>& segmentIds)
{
  segmentIds.clear();
  vtkSegmentation* segmentation = this->GetSegmentation();
  if (!segmentation)
  {
    return;
  }
  // Walks the segmentation rather than the map. This keeps the segmentation's order, includes
  // segments without an entry, which are visible by default, and leaves out entries whose segment
  // is not there.
  for (const std::string& id : segmentation->GetSegmentIDs())
  {
    if (this->GetSegmentVisibility(id))
    {
      segmentIds.push_back(id);
    }
  }
}

void vtkKivoSegmentationDisplayNode::GetVisibleSegmentIDs(vtkStringArray* segmentIds)
{
  if (!segmentIds)
  {
    return;
  }
  std::vector<std::string> visible;
  this->GetVisibleSegmentIDs(visible);
  // Clears earlier content so that the array holds this result alone. A null array was already
  // turned away above.
  segmentIds->Initialize();
  for (const std::string& id : visible)
  {
    segmentIds->InsertNextValue(id);
  }
}

//----------------------------------------------------------------------------
vtkSegmentation* vtkKivoSegmentationDisplayNode::GetSegmentation()
{
  // Looked up anew on each call, so no pointer can go stale when the node is attached elsewhere.
  // The cast gives null for no node or a node of another type, and callers must check for it.
  auto* node = vtkKivoSegmentationNode::SafeDownCast(this->GetDisplayableNode());
  return node ? node->GetSegmentation() : nullptr;
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationDisplayNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  auto* source = vtkKivoSegmentationDisplayNode::SafeDownCast(anode);
  // A source of another class passes on only what the superclass copies; the cast gives null and
  // this block is skipped.
  if (source && source != this)
  {
    this->SetVisibility2DFill(source->Visibility2DFill);
    this->SetVisibility2DOutline(source->Visibility2DOutline);
    this->SetOpacity3D(source->Opacity3D);
    this->SetOpacity2DFill(source->Opacity2DFill);
    this->SetOpacity2DOutline(source->Opacity2DOutline);
    this->SetPreferredDisplayRepresentationName2D(source->PreferredDisplayRepresentationName2D);
    this->SetPreferredDisplayRepresentationName3D(source->PreferredDisplayRepresentationName3D);
    // The setters above skip equal values by themselves; the map has no setter, so the comparison
    // is made here to avoid a needless Modified.
    if (this->Internals->Segments != source->Internals->Segments)
    {
      this->Internals->Segments = source->Internals->Segments;
      this->Modified();
    }
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationDisplayNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("visibility2DFill", this->Visibility2DFill);
  xml.Write("visibility2DOutline", this->Visibility2DOutline);
  xml.Write("opacity3D", this->Opacity3D);
  xml.Write("opacity2DFill", this->Opacity2DFill);
  xml.Write("opacity2DOutline", this->Opacity2DOutline);
  xml.Write("preferredDisplayRepresentationName2D", this->PreferredDisplayRepresentationName2D);
  xml.Write("preferredDisplayRepresentationName3D", this->PreferredDisplayRepresentationName3D);
  // Entries equal to the defaults are written too, so the set of segments that have an entry
  // survives a save and reload.
  std::map<std::string, std::string> segments;
  for (const auto& entry : this->Internals->Segments)
  {
    segments[entry.first] = FormatProperties(entry.second);
  }
  xml.Write("segmentDisplayProperties", segments);
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationDisplayNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  // An attribute that is not read leaves the current value as it is, so older or partial elements
  // do not reset settings to their defaults. All setters below run inside this one batch.
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  // Has no value until Read succeeds, so it may be used only inside the branches that test the
  // result. The same holds for the double further down.
  bool flag;
  if (xml.Read("visibility2DFill", flag))
  {
    this->SetVisibility2DFill(flag);
  }
  if (xml.Read("visibility2DOutline", flag))
  {
    this->SetVisibility2DOutline(flag);
  }
  double value;
  if (xml.Read("opacity3D", value))
  {
    this->SetOpacity3D(value);
  }
  if (xml.Read("opacity2DFill", value))
  {
    this->SetOpacity2DFill(value);
  }
  if (xml.Read("opacity2DOutline", value))
  {
    this->SetOpacity2DOutline(value);
  }
  std::string text;
  if (xml.Read("preferredDisplayRepresentationName2D", text))
  {
    this->SetPreferredDisplayRepresentationName2D(text);
  }
  if (xml.Read("preferredDisplayRepresentationName3D", text))
  {
    this->SetPreferredDisplayRepresentationName3D(text);
  }
  std::map<std::string, std::string> segments;
  if (xml.Read("segmentDisplayProperties", segments))
  {
    // The entries are collected apart and then replace the whole map; they are not merged into it.
    // A segment that has an entry now but none in the element ends up without one.
    std::map<std::string, Properties> read;
    for (const auto& entry : segments)
    {
      Properties properties;
      if (ParseProperties(entry.second, properties))
      {
        read[entry.first] = properties;
      }
      else
      {
        // One bad text costs only its own segment, which falls back to the default properties; the
        // other entries are still taken.
        vtkWarningMacro("ReadXMLAttributes: unreadable display properties of segment "
                        << entry.first << " ignored");
      }
    }
    // Reading back the same entries fires nothing for the map, just as the setters do for
    // unchanged values.
    if (read != this->Internals->Segments)
    {
      this->Internals->Segments = read;
      this->Modified();
    }
  }
  this->EndModify(wasModifying);
}
