/*
 * Holds application-wide choices in three forms: IDs and flags as plain members, the placeable
 * classes as an ordered list in vtkInternals, and the unit nodes as node references kept by the
 * superclass. The setters written out here compare first and return when nothing would change,
 * then raise their events between StartModify and EndModify. CopyContent and ReadXMLAttributes go
 * through the same setters inside their own outer pair. Because the IDs are plain strings,
 * UpdateReferenceID has to rename them one by one, while the unit nodes are reached through role
 * names built from the quantity.
 */
#include "vtkKivoSelectionNode.h"

#include "vtkKivoUnitNode.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkCommand.h"
#include "vtkObjectFactory.h"

#include <cstring>
#include <map>

vtkStandardNewMacro(vtkKivoSelectionNode);

namespace
{
// Unit nodes are referenced under "unit/<quantity>", which keeps them observed and their IDs
// up to date.
const char UnitRolePrefix[] = "unit/";

// Builds the reference role for a quantity, so "length" gives "unit/length". A null quantity gives
// the bare prefix, which avoids constructing a std::string from a null pointer.
std::string UnitRole(const char* quantity)
{
  return std::string(UnitRolePrefix) + (quantity ? quantity : "");
}

// Compares two C strings that may be null. Two nulls are equal, but null and an empty string
// differ, so a setter that uses this treats a change from null to "" as a real change.
bool SameText(const char* a, const char* b)
{
  return (!a && !b) || (a && b && std::strcmp(a, b) == 0);
}
} // namespace

// Keeps the placeable classes out of the header. Their order is the index order of the ByIndex
// getters, and the entries stay unique by class name as long as they are added through
// AddNewPlaceNodeClassNameToList.
class vtkKivoSelectionNode::vtkInternals
{
public:
  struct PlaceClass
  {
    std::string ClassName;
    std::string Resource;
    std::string IconName;
    // All three parts count. AddNewPlaceNodeClassNameToList uses this to detect an add that
    // changes nothing, and CopyContent uses it through the comparison of the whole vectors, where
    // the order of the entries matters too.
    bool operator==(const PlaceClass& other) const
    {
      return ClassName == other.ClassName && Resource == other.Resource &&
             IconName == other.IconName;
    }
  };
  std::vector<PlaceClass> PlaceClasses;
};

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoSelectionNode::CreateNodeInstance()
{
  // New() returns an object with a reference count of one, and the caller takes over that
  // reference.
  return vtkKivoSelectionNode::New();
}

vtkKivoSelectionNode::vtkKivoSelectionNode()
  : Internals(new vtkInternals)
{
  this->HideFromEditors = 1;
  this->SetSingletonTag("Singleton");
}

// Defined here because std::unique_ptr needs the complete vtkInternals type to destroy it. The
// strings are allocated with new[], both by vtkSetStringMacro and by SetActivePlaceNodeID, so they
// are released with delete[], which accepts the ones that are still null.
vtkKivoSelectionNode::~vtkKivoSelectionNode()
{
  delete[] this->ActiveVolumeID;
  delete[] this->SecondaryVolumeID;
  delete[] this->ActiveLabelVolumeID;
  delete[] this->ActivePlotChartID;
  delete[] this->ActivePlaceNodeID;
  delete[] this->ActivePlaceNodeClassName;
}

//----------------------------------------------------------------------------
void vtkKivoSelectionNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  // Streaming a null char pointer is undefined, so unset IDs are replaced by a readable text
  // first.
  auto text = [](const char* value) { return value ? value : "(none)"; };
  os << indent << "ActiveVolumeID: " << text(this->ActiveVolumeID) << "\n";
  os << indent << "SecondaryVolumeID: " << text(this->SecondaryVolumeID) << "\n";
  os << indent << "ActiveLabelVolumeID: " << text(this->ActiveLabelVolumeID) << "\n";
  os << indent << "ActivePlotChartID: " << text(this->ActivePlotChartID) << "\n";
  os << indent << "ActivePlaceNodeID: " << text(this->ActivePlaceNodeID) << "\n";
  os << indent << "ActivePlaceNodeClassName: " << text(this->ActivePlaceNodeClassName) << "\n";
  os << indent << "ActivePlaceNodePlacementValid: " << this->ActivePlaceNodePlacementValid << "\n";
  os << indent << "PlaceNodeClasses:";
  for (const auto& placeClass : this->Internals->PlaceClasses)
  {
    os << " " << placeClass.ClassName;
  }
  os << "\n";
  for (const std::string& quantity : this->GetUnitNodeQuantities())
  {
    os << indent << "Unit " << quantity << ": " << text(this->GetUnitNodeID(quantity.c_str()))
       << "\n";
  }
}

//----------------------------------------------------------------------------
void vtkKivoSelectionNode::SetActivePlaceNodeID(const char* id)
{
  // This test also covers a caller that passes the node's own ActivePlaceNodeID pointer: it
  // returns here, before the buffer that the pointer refers to is deleted. Returning before
  // StartModify also leaves no unmatched call behind.
  if (SameText(this->ActivePlaceNodeID, id))
  {
    return;
  }
  int wasModifying = this->StartModify();
  delete[] this->ActivePlaceNodeID;
  // The member is reset before the optional copy, so a null id leaves it cleared and not pointing
  // at freed memory.
  this->ActivePlaceNodeID = nullptr;
  if (id)
  {
    // One extra char is for the terminating null that strcpy writes.
    this->ActivePlaceNodeID = new char[std::strlen(id) + 1];
    std::strcpy(this->ActivePlaceNodeID, id);
  }
  this->Modified();
  this->InvokeCustomModifiedEvent(ActivePlaceNodeIDChangedEvent);
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoSelectionNode::SetReferenceActivePlaceNodeClassName(const char* className)
{
  if (SameText(this->ActivePlaceNodeClassName, className))
  {
    return;
  }
  int wasModifying = this->StartModify();
  // The private setter generated by vtkSetStringMacro stores the copy and calls Modified(), so
  // only the custom event has to be added here. Code that calls that setter directly would change
  // the class name without the custom event.
  this->SetActivePlaceNodeClassName(className);
  this->InvokeCustomModifiedEvent(ActivePlaceNodeClassNameChangedEvent);
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoSelectionNode::SetActivePlaceNodePlacementValid(bool valid)
{
  if (this->ActivePlaceNodePlacementValid == valid)
  {
    return;
  }
  int wasModifying = this->StartModify();
  this->ActivePlaceNodePlacementValid = valid;
  this->Modified();
  this->InvokeCustomModifiedEvent(ActivePlaceNodePlacementValidEvent);
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoSelectionNode::AddNewPlaceNodeClassNameToList(const char* className,
                                                          const char* resource,
                                                          const char* iconName)
{
  // A null name cannot be turned into a std::string, and an empty one would clash with the use of
  // an empty ClassName below as the mark for an entry that is already stored.
  if (!className || !*className)
  {
    vtkWarningMacro("AddNewPlaceNodeClassNameToList: a class name is needed");
    return;
  }
  vtkInternals::PlaceClass entry{ className, resource ? resource : "", iconName ? iconName : "" };
  // Looks for an entry with the same class name. An identical entry ends the call without any
  // event; a different one is overwritten in place, so its index stays the same. For example,
  // adding class "A" with resource "r2" to a list that holds "A" with "r1" keeps the list size and
  // changes only the resource.
  for (auto& placeClass : this->Internals->PlaceClasses)
  {
    if (placeClass.ClassName == className)
    {
      if (placeClass == entry)
      {
        return;
      }
      placeClass = entry;
      // Clearing the name marks the entry as stored, so the push_back below is skipped. It must
      // come after the assignment, which still needs the name.
      entry.ClassName.clear();
      break;
    }
  }
  if (!entry.ClassName.empty())
  {
    this->Internals->PlaceClasses.push_back(entry);
  }
  int wasModifying = this->StartModify();
  this->Modified();
  this->InvokeCustomModifiedEvent(PlaceNodeClassNameListModifiedEvent);
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoSelectionNode::RemovePlaceNodeClassNameFromList(const char* className)
{
  auto& list = this->Internals->PlaceClasses;
  // The null test sits in the loop condition, so a null name ends the loop before any comparison.
  // A name that is not listed changes nothing and fires no event.
  for (auto it = list.begin(); className && it != list.end(); ++it)
  {
    if (it->ClassName == className)
    {
      // erase() invalidates the iterator, so the method must return and not continue the loop. The
      // entries behind the removed one move down by one index.
      list.erase(it);
      int wasModifying = this->StartModify();
      this->Modified();
      this->InvokeCustomModifiedEvent(PlaceNodeClassNameListModifiedEvent);
      this->EndModify(wasModifying);
      return;
    }
  }
}

int vtkKivoSelectionNode::GetNumberOfPlaceNodeClassNamesInList()
{
  return static_cast<int>(this->Internals->PlaceClasses.size());
}

const char* vtkKivoSelectionNode::GetPlaceNodeClassNameByIndex(int index)
{
  // The negative test has to come before the cast to size_t, which would turn -1 into a huge
  // index.
  if (index < 0 || index >= this->GetNumberOfPlaceNodeClassNamesInList())
  {
    return nullptr;
  }
  // The pointer refers to the string inside the list. Adding, removing, copying or reading entries
  // can invalidate it, so a caller that keeps the text must copy it.
  return this->Internals->PlaceClasses[static_cast<size_t>(index)].ClassName.c_str();
}

const char* vtkKivoSelectionNode::GetPlaceNodeResourceByIndex(int index)
{
  if (index < 0 || index >= this->GetNumberOfPlaceNodeClassNamesInList())
  {
    return nullptr;
  }
  return this->Internals->PlaceClasses[static_cast<size_t>(index)].Resource.c_str();
}

const char* vtkKivoSelectionNode::GetPlaceNodeIconNameByIndex(int index)
{
  if (index < 0 || index >= this->GetNumberOfPlaceNodeClassNamesInList())
  {
    return nullptr;
  }
  return this->Internals->PlaceClasses[static_cast<size_t>(index)].IconName.c_str();
}

const char* vtkKivoSelectionNode::GetPlaceNodeResourceByClassName(const char* className)
{
  // Returns the first match. A listed class without a resource gives an empty string, whereas null
  // means that the class is not listed or that className is null.
  for (const auto& placeClass : this->Internals->PlaceClasses)
  {
    if (className && placeClass.ClassName == className)
    {
      return placeClass.Resource.c_str();
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
const char* vtkKivoSelectionNode::GetUnitNodeID(const char* quantity)
{
  return quantity ? this->GetNodeReferenceID(UnitRole(quantity).c_str()) : nullptr;
}

void vtkKivoSelectionNode::SetUnitNodeID(const char* quantity, const char* unitNodeID)
{
  if (!quantity || !*quantity)
  {
    vtkWarningMacro("SetUnitNodeID: a quantity is needed");
    return;
  }
  // An empty ID is compared as if it were null, so clearing a quantity that has no unit node fires
  // nothing.
  if (SameText(this->GetUnitNodeID(quantity), (unitNodeID && *unitNodeID) ? unitNodeID : nullptr))
  {
    return;
  }
  int wasModifying = this->StartModify();
  this->SetAndObserveNodeReferenceID(UnitRole(quantity).c_str(), unitNodeID);
  this->InvokeCustomModifiedEvent(UnitModifiedEvent);
  this->EndModify(wasModifying);
}

vtkKivoUnitNode* vtkKivoSelectionNode::GetUnitNode(const char* quantity)
{
  // The result is null when the quantity is null, when the reference does not resolve to a node,
  // or when the node found is not a unit node.
  return quantity
           ? vtkKivoUnitNode::SafeDownCast(this->GetNodeReference(UnitRole(quantity).c_str()))
           : nullptr;
}

std::vector<std::string> vtkKivoSelectionNode::GetUnitNodeQuantities()
{
  std::vector<std::string> roles;
  std::vector<std::string> quantities;
  this->GetNodeReferenceRoles(roles);
  for (const std::string& role : roles)
  {
    // rfind with position 0 can only match at the start, so this is a prefix test that skips the
    // references held under other roles.
    if (role.rfind(UnitRolePrefix, 0) == 0)
    {
      // sizeof counts the terminating null, so sizeof - 1 is the prefix length, 5. For
      // "unit/length", substr(5) gives "length". This works only while UnitRolePrefix is an array
      // and not a pointer.
      quantities.push_back(role.substr(sizeof(UnitRolePrefix) - 1));
    }
  }
  return quantities;
}

void vtkKivoSelectionNode::GetUnitNodes(std::vector<vtkKivoUnitNode*>& unitNodes)
{
  unitNodes.clear();
  for (const std::string& quantity : this->GetUnitNodeQuantities())
  {
    // Null results are kept on purpose, so that entry i here belongs to entry i of
    // GetUnitNodeQuantities().
    unitNodes.push_back(this->GetUnitNode(quantity.c_str()));
  }
}

//----------------------------------------------------------------------------
void vtkKivoSelectionNode::ProcessKivoEvents(vtkObject* caller, unsigned long event, void* callData)
{
  this->Superclass::ProcessKivoEvents(caller, event, callData);
  // Forwards a change inside an observed unit node, so observers of this node need not watch each
  // unit node. Other events, and callers of other types, are left to the superclass.
  if (event == vtkCommand::ModifiedEvent && vtkKivoUnitNode::SafeDownCast(caller))
  {
    this->InvokeCustomModifiedEvent(UnitModifiedEvent);
  }
}

//----------------------------------------------------------------------------
void vtkKivoSelectionNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  // For a node of another type the cast gives null and only the superclass part is copied. The
  // unit nodes need no line here, since they are node references and not members of this class.
  if (auto* source = vtkKivoSelectionNode::SafeDownCast(anode))
  {
    this->SetActiveVolumeID(source->ActiveVolumeID);
    this->SetSecondaryVolumeID(source->SecondaryVolumeID);
    this->SetActiveLabelVolumeID(source->ActiveLabelVolumeID);
    this->SetActivePlotChartID(source->ActivePlotChartID);
    this->SetActivePlaceNodeID(source->ActivePlaceNodeID);
    this->SetReferenceActivePlaceNodeClassName(source->ActivePlaceNodeClassName);
    this->SetActivePlaceNodePlacementValid(source->ActivePlaceNodePlacementValid);
    // The list has no setter, so comparison, assignment and both events are done by hand.
    if (!(this->Internals->PlaceClasses == source->Internals->PlaceClasses))
    {
      this->Internals->PlaceClasses = source->Internals->PlaceClasses;
      this->Modified();
      this->InvokeCustomModifiedEvent(PlaceNodeClassNameListModifiedEvent);
    }
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoSelectionNode::UpdateReferenceID(const char* oldID, const char* newID)
{
  this->Superclass::UpdateReferenceID(oldID, newID);
  // SameText treats two nulls as equal, so without this test a null oldID would match each ID that
  // is unset and give it the new value.
  if (!oldID || !newID)
  {
    return;
  }
  // Each ID is tested on its own, because several can name the same node: if the active and the
  // secondary volume are both "V1", both become "V2". A new ID member needs its own test here.
  if (SameText(this->ActiveVolumeID, oldID))
  {
    this->SetActiveVolumeID(newID);
  }
  if (SameText(this->SecondaryVolumeID, oldID))
  {
    this->SetSecondaryVolumeID(newID);
  }
  if (SameText(this->ActiveLabelVolumeID, oldID))
  {
    this->SetActiveLabelVolumeID(newID);
  }
  if (SameText(this->ActivePlotChartID, oldID))
  {
    this->SetActivePlotChartID(newID);
  }
  if (SameText(this->ActivePlaceNodeID, oldID))
  {
    this->SetActivePlaceNodeID(newID);
  }
}

//----------------------------------------------------------------------------
void vtkKivoSelectionNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("activeVolumeID", this->ActiveVolumeID);
  xml.Write("secondaryVolumeID", this->SecondaryVolumeID);
  xml.Write("activeLabelVolumeID", this->ActiveLabelVolumeID);
  xml.Write("activePlotChartID", this->ActivePlotChartID);
  xml.Write("activePlaceNodeID", this->ActivePlaceNodeID);
  xml.Write("activePlaceNodeClassName", this->ActivePlaceNodeClassName);
  xml.Write("activePlaceNodePlacementValid", this->ActivePlaceNodePlacementValid);
  std::vector<std::string> placeClasses;
  for (const auto& placeClass : this->Internals->PlaceClasses)
  {
    // An entry is written as class, resource and icon name joined by bars. Each part is encoded
    // with the bar given as a special character, because ReadXMLAttributes splits on bars before
    // it decodes.
    placeClasses.push_back(vtkKivoXMLAttributes::Encode(placeClass.ClassName, "|") + "|" +
                           vtkKivoXMLAttributes::Encode(placeClass.Resource, "|") + "|" +
                           vtkKivoXMLAttributes::Encode(placeClass.IconName, "|"));
  }
  xml.Write("placeNodeClasses", placeClasses);
}

//----------------------------------------------------------------------------
void vtkKivoSelectionNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  xml.ReadString("activeVolumeID", [this](const char* value) { this->SetActiveVolumeID(value); });
  xml.ReadString("secondaryVolumeID",
                 [this](const char* value) { this->SetSecondaryVolumeID(value); });
  xml.ReadString("activeLabelVolumeID",
                 [this](const char* value) { this->SetActiveLabelVolumeID(value); });
  xml.ReadString("activePlotChartID",
                 [this](const char* value) { this->SetActivePlotChartID(value); });
  xml.ReadString("activePlaceNodeID",
                 [this](const char* value) { this->SetActivePlaceNodeID(value); });
  xml.ReadString("activePlaceNodeClassName",
                 [this](const char* value) { this->SetReferenceActivePlaceNodeClassName(value); });
  // Left uninitialised, and used only when Read reports success.
  bool valid;
  if (xml.Read("activePlaceNodePlacementValid", valid))
  {
    this->SetActivePlaceNodePlacementValid(valid);
  }
  std::vector<std::string> placeClasses;
  if (xml.Read("placeNodeClasses", placeClasses))
  {
    this->Internals->PlaceClasses.clear();
    for (const std::string& item : placeClasses)
    {
      // Finds the two bars that separate the parts. For "A|res|icon", first is 1 and second is 5,
      // which gives "A", the 3 characters from index 2, and the rest from index 6. An item with
      // fewer than two bars is skipped.
      size_t first = item.find('|');
      size_t second = first == std::string::npos ? first : item.find('|', first + 1);
      if (second == std::string::npos)
      {
        continue;
      }
      this->Internals->PlaceClasses.push_back(
        { vtkKivoXMLAttributes::Decode(item.substr(0, first)),
          vtkKivoXMLAttributes::Decode(item.substr(first + 1, second - first - 1)),
          vtkKivoXMLAttributes::Decode(item.substr(second + 1)) });
    }
    this->Modified();
  }
  this->EndModify(wasModifying);
}
