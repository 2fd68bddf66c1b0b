/*
 * Keeps the storage-independent half of a colour table: a sparse map from entry number to name, a
 * type and a flag telling whether names were set up. A subclass supplies the colours and their
 * count, and the count bounds the entries that the name methods accept. Changing a name marks both
 * the node and its stored data as modified, while type and flag changes mark just the node, since
 * those two travel as XML attributes. Copying and reading attributes rely on an order: the type is
 * set first, then KeepUserTypeOnRead.
 */
#include "vtkKivoColorNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkLookupTable.h"
#include "vtkScalarsToColors.h"

#include <map>
#include <string>

class vtkKivoColorNode::vtkInternals
{
public:
  // Entry -> name; entries without name are absent (tables may be large and sparsely named).
  std::map<int, std::string> Names;
  // Independent of the map: it can be true with no names at all, as after reading a file of
  // unnamed entries.
  bool NamesInitialised = false;
};

//----------------------------------------------------------------------------
vtkKivoColorNode::vtkKivoColorNode()
  : Internals(new vtkInternals)
{
}

vtkKivoColorNode::~vtkKivoColorNode() = default;

//----------------------------------------------------------------------------
void vtkKivoColorNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Type: " << this->Type << " (" << this->GetTypeAsString() << ")\n";
  os << indent << "NumberOfColors: " << this->GetNumberOfColors() << "\n";
  os << indent << "NamesInitialised: " << this->Internals->NamesInitialised << "\n";
  os << indent << "NumberOfNamedColors: " << this->Internals->Names.size() << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoColorNode::SetType(int type)
{
  // Cleared before the equality test, so setting the current type again also cancels the wish to
  // stay a user table. Callers that want the flag must set it after this call.
  this->KeepUserTypeOnRead = false;
  if (this->Type == type)
  {
    return;
  }
  this->Type = type;
  this->Modified();
}

const char* vtkKivoColorNode::GetTypeAsString()
{
  switch (this->Type)
  {
    case User:
      return "User";
    case File:
      return "File";
    default:
      return "Built-in";
  }
}

//----------------------------------------------------------------------------
const char* vtkKivoColorNode::GetColorName(int entry)
{
  // The range check also hides names past the end of a table that was shrunk directly, without
  // ResizeColorNames.
  if (entry < 0 || entry >= this->GetNumberOfColors())
  {
    return nullptr;
  }
  auto found = this->Internals->Names.find(entry);
  // The pointer refers to the string inside the map and is valid until that name is changed or
  // removed.
  return found == this->Internals->Names.end() ? nullptr : found->second.c_str();
}

int vtkKivoColorNode::GetColorIndexByName(const char* name)
{
  if (!name)
  {
    return -1;
  }
  int count = this->GetNumberOfColors();
  // The map is sorted by entry, so a duplicate name gives the lowest one: with entries 2 and 7
  // both called "bone" the result is 2.
  for (const auto& entry : this->Internals->Names)
  {
    if (entry.first < count && entry.second == name)
    {
      return entry.first;
    }
  }
  return -1;
}

int vtkKivoColorNode::SetColorName(int entry, const char* name)
{
  if (entry < 0 || entry >= this->GetNumberOfColors())
  {
    vtkErrorMacro("SetColorName: entry " << entry << " is out of range [0, "
                                         << this->GetNumberOfColors() << ")");
    return 0;
  }
  auto found = this->Internals->Names.find(entry);
  bool changed = false;
  // Null removes the name, whereas an empty string is stored as a name. Removal leaves
  // NamesInitialised as it is.
  if (!name)
  {
    if (found != this->Internals->Names.end())
    {
      this->Internals->Names.erase(found);
      changed = true;
    }
  }
  else
  {
    if (found == this->Internals->Names.end() || found->second != name)
    {
      this->Internals->Names[entry] = name;
      changed = true;
    }
    // Giving a name counts as setting the names up, so the flag can change even when the text is
    // the same.
    if (!this->Internals->NamesInitialised)
    {
      this->Internals->NamesInitialised = true;
      changed = true;
    }
  }
  if (changed)
  {
    this->StorableModified();
    this->Modified();
  }
  return 1;
}

//----------------------------------------------------------------------------
bool vtkKivoColorNode::GetNamesInitialised()
{
  return this->Internals->NamesInitialised;
}

void vtkKivoColorNode::SetNamesInitialised(bool initialised)
{
  if (this->Internals->NamesInitialised == initialised)
  {
    return;
  }
  this->Internals->NamesInitialised = initialised;
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoColorNode::ResizeColorNames(int n)
{
  // Erases from the first named entry at or above n: with names at 1, 3 and 8, n = 3 keeps just 1.
  // No event is fired here, so the caller has to signal the change.
  this->Internals->Names.erase(this->Internals->Names.lower_bound(n < 0 ? 0 : n),
                               this->Internals->Names.end());
}

void vtkKivoColorNode::ClearColorNames()
{
  this->Internals->Names.clear();
}

//----------------------------------------------------------------------------
vtkLookupTable* vtkKivoColorNode::GetLookupTable()
{
  return nullptr;
}

vtkScalarsToColors* vtkKivoColorNode::GetScalarsToColors()
{
  // The virtual call lets a subclass that overrides GetLookupTable serve both getters.
  return this->GetLookupTable();
}

//----------------------------------------------------------------------------
void vtkKivoColorNode::OnColorsModified(vtkObject*, unsigned long, void* clientData, void*)
{
  // The colours are the data the node's file holds.
  auto* self = static_cast<vtkKivoColorNode*>(clientData);
  self->StorableModified();
  self->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoColorNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoColorNode::SafeDownCast(anode))
  {
    this->SetType(source->Type);
    // Has to follow SetType, which resets this flag.
    this->KeepUserTypeOnRead = source->KeepUserTypeOnRead;
    // Comparing first keeps a copy of identical names from marking the stored data as modified.
    if (this->Internals->Names != source->Internals->Names)
    {
      this->Internals->Names = source->Internals->Names;
      this->StorableModified();
      this->Modified();
    }
    this->SetNamesInitialised(source->Internals->NamesInitialised);
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoColorNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  // The names themselves are not written here; they are saved with the colours in the data file.
  xml.Write("type", this->Type);
  xml.Write("namesInitialised", this->Internals->NamesInitialised);
}

void vtkKivoColorNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  int type;
  if (xml.Read("type", type))
  {
    this->SetType(type);
    // The data file of a user table is read after its attributes; it stays a user table.
    this->KeepUserTypeOnRead = type == User;
  }
  bool initialised;
  if (xml.Read("namesInitialised", initialised))
  {
    this->SetNamesInitialised(initialised);
  }
  this->EndModify(wasModifying);
}
