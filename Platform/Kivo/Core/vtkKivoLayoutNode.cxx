/*
 * Stores the current arrangement number, the description text of each arrangement, the compare
 * grid and the maximized views. The numbers go through VTK set macros, which signal real changes
 * only; the description map has no such macro, so the code that edits it compares where needed and
 * calls Modified itself. CopyContent, Reset and ReadXMLAttributes group their edits between
 * StartModify and EndModify. Maximized views are kept as node references under one role, not in a
 * field.
 */
#include "vtkKivoLayoutNode.h"

#include "vtkKivoAbstractViewNode.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"

#include <cstdlib>

vtkStandardNewMacro(vtkKivoLayoutNode);

namespace
{
const char MaximizedViewRole[] = "maximizedView";
}

vtkKivoNode* vtkKivoLayoutNode::CreateNodeInstance()
{
  return vtkKivoLayoutNode::New();
}

vtkKivoLayoutNode::vtkKivoLayoutNode()
{
  this->HideFromEditors = 1;
}

vtkKivoLayoutNode::~vtkKivoLayoutNode() = default;

void vtkKivoLayoutNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ViewArrangement: " << this->ViewArrangement << "\n";
  os << indent << "NumberOfCompareViewRows: " << this->NumberOfCompareViewRows << "\n";
  os << indent << "NumberOfCompareViewColumns: " << this->NumberOfCompareViewColumns << "\n";
  // Lists the arrangement numbers only; the texts are left out.
  os << indent << "LayoutDescriptions:";
  for (const auto& description : this->LayoutDescriptions)
  {
    os << " " << description.first;
  }
  os << "\n";
  os << indent << "NumberOfMaximizedViewNodes: " << this->GetNumberOfMaximizedViewNodes() << "\n";
}

//----------------------------------------------------------------------------
bool vtkKivoLayoutNode::AddLayoutDescription(int layout, const char* description)
{
  // A number already described is refused even when the new text is the same. SetLayoutDescription
  // is the call that replaces a text.
  if (this->IsLayoutDescription(layout))
  {
    return false;
  }
  // A null description is stored as empty text, and the number then counts as described.
  this->LayoutDescriptions[layout] = description ? description : "";
  this->Modified();
  return true;
}

bool vtkKivoLayoutNode::SetLayoutDescription(int layout, const char* description)
{
  std::string text = description ? description : "";
  auto it = this->LayoutDescriptions.find(layout);
  // Setting the same text again succeeds without waking observers. Presence is tested too, so an
  // empty text for an unknown number is still added.
  if (it != this->LayoutDescriptions.end() && it->second == text)
  {
    return true;
  }
  this->LayoutDescriptions[layout] = text;
  this->Modified();
  return true;
}

std::string vtkKivoLayoutNode::GetLayoutDescription(int layout)
{
  auto it = this->LayoutDescriptions.find(layout);
  // An unknown number and a number with empty text both give an empty string; IsLayoutDescription
  // tells them apart.
  return it == this->LayoutDescriptions.end() ? std::string() : it->second;
}

bool vtkKivoLayoutNode::IsLayoutDescription(int layout)
{
  return this->LayoutDescriptions.count(layout) > 0;
}

std::vector<int> vtkKivoLayoutNode::GetLayoutIndices()
{
  std::vector<int> indices;
  // The map is sorted by key, so the numbers come out ascending: 99, 3 and 2 are returned as 2, 3,
  // 99.
  for (const auto& description : this->LayoutDescriptions)
  {
    indices.push_back(description.first);
  }
  return indices;
}

const char* vtkKivoLayoutNode::GetCurrentLayoutDescription()
{
  auto it = this->LayoutDescriptions.find(this->ViewArrangement);
  // The pointer refers to the string inside the map. It goes stale when that text is changed or
  // the map is replaced, so callers that keep the text must copy it.
  return it == this->LayoutDescriptions.end() ? "" : it->second.c_str();
}

//----------------------------------------------------------------------------
int vtkKivoLayoutNode::GetNumberOfMaximizedViewNodes()
{
  return this->GetNumberOfNodeReferences(MaximizedViewRole);
}

vtkKivoAbstractViewNode* vtkKivoLayoutNode::GetMaximizedViewNode(int index)
{
  // Null when the referenced node is not a view node.
  return vtkKivoAbstractViewNode::SafeDownCast(this->GetNthNodeReference(MaximizedViewRole, index));
}

void vtkKivoLayoutNode::AddMaximizedViewNode(vtkKivoAbstractViewNode* viewNode)
{
  // References are made by ID, so a view without one can't be listed. A view already listed is not
  // added twice.
  if (!viewNode || !viewNode->GetID() ||
      this->HasNodeReferenceID(MaximizedViewRole, viewNode->GetID()))
  {
    return;
  }
  this->AddNodeReferenceID(MaximizedViewRole, viewNode->GetID());
}

void vtkKivoLayoutNode::RemoveMaximizedViewNode(vtkKivoAbstractViewNode* viewNode)
{
  if (!viewNode || !viewNode->GetID())
  {
    return;
  }
  // Runs from the last index down, so a removal can only shift entries that were already visited.
  // The loop goes on after a match, so repeated references to the view are removed as well.
  for (int i = this->GetNumberOfMaximizedViewNodes() - 1; i >= 0; --i)
  {
    const char* id = this->GetNthNodeReferenceID(MaximizedViewRole, i);
    if (id && std::string(id) == viewNode->GetID())
    {
      this->RemoveNthNodeReferenceID(MaximizedViewRole, i);
    }
  }
}

void vtkKivoLayoutNode::RemoveAllMaximizedViewNodes()
{
  this->RemoveNodeReferenceIDs(MaximizedViewRole);
}

//----------------------------------------------------------------------------
void vtkKivoLayoutNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  // With a source of another class only the superclass part is copied.
  if (auto* source = vtkKivoLayoutNode::SafeDownCast(anode))
  {
    this->SetViewArrangement(source->ViewArrangement);
    this->SetNumberOfCompareViewRows(source->NumberOfCompareViewRows);
    this->SetNumberOfCompareViewColumns(source->NumberOfCompareViewColumns);
    if (this->LayoutDescriptions != source->LayoutDescriptions)
    {
      this->LayoutDescriptions = source->LayoutDescriptions;
      this->Modified();
    }
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoLayoutNode::Reset(vtkKivoNode* defaultNode)
{
  // Taken before Superclass::Reset and put back after it, so they survive whatever it does to
  // them. The descriptions are a full copy for that reason; a reference would follow the change.
  // Maximized views are not saved here.
  const int arrangement = this->ViewArrangement;
  const int rows = this->NumberOfCompareViewRows;
  const int columns = this->NumberOfCompareViewColumns;
  const std::map<int, std::string> descriptions = this->LayoutDescriptions;
  // One modification at the end: observers never see the layout without its arrangement.
  const int wasModifying = this->StartModify();
  this->Superclass::Reset(defaultNode);
  this->SetNumberOfCompareViewRows(rows);
  this->SetNumberOfCompareViewColumns(columns);
  if (this->LayoutDescriptions != descriptions)
  {
    this->LayoutDescriptions = descriptions;
    this->Modified();
  }
  this->SetViewArrangement(arrangement);
  this->EndModify(wasModifying);
}

void vtkKivoLayoutNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("viewArrangement", this->ViewArrangement);
  xml.Write("numberOfCompareViewRows", this->NumberOfCompareViewRows);
  xml.Write("numberOfCompareViewColumns", this->NumberOfCompareViewColumns);
  // The keys become text, so in this map "10" sorts before "2". Reading converts them back to int,
  // which restores the numeric order.
  std::map<std::string, std::string> descriptions;
  for (const auto& description : this->LayoutDescriptions)
  {
    descriptions[std::to_string(description.first)] = description.second;
  }
  xml.Write("layoutDescriptions", descriptions);
}

void vtkKivoLayoutNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  int value;
  // An attribute that is not read leaves the current value alone.
  if (xml.Read("viewArrangement", value))
  {
    this->SetViewArrangement(value);
  }
  if (xml.Read("numberOfCompareViewRows", value))
  {
    // The setter clamps to 1 to 8, so a stored 12 becomes 8 and a stored 0 becomes 1.
    this->SetNumberOfCompareViewRows(value);
  }
  if (xml.Read("numberOfCompareViewColumns", value))
  {
    this->SetNumberOfCompareViewColumns(value);
  }
  std::map<std::string, std::string> descriptions;
  if (xml.Read("layoutDescriptions", descriptions))
  {
    std::map<int, std::string> parsed;
    for (const auto& description : descriptions)
    {
      parsed[std::atoi(description.first.c_str())] = description.second;
    }
    // The descriptions read replace the whole map; they are not merged into it.
    if (parsed != this->LayoutDescriptions)
    {
      this->LayoutDescriptions = parsed;
      this->Modified();
    }
  }
  this->EndModify(wasModifying);
}
