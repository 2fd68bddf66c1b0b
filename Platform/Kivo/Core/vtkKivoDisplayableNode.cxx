/*
 * Lets a node be drawn through an ordered list of display nodes, stored as references under one
 * role, and turns changes into a single custom event. Two paths lead to that event: a modification
 * of a referenced node arrives in ProcessKivoEvents, while a change of the references themselves
 * arrives in OnNodeReferenceChanged. The visibility methods walk the same list.
 */
#include "vtkKivoDisplayableNode.h"

#include "vtkKivoDisplayNode.h"

#include "vtkCommand.h"

#include <cstring>

//----------------------------------------------------------------------------
vtkKivoDisplayableNode::vtkKivoDisplayableNode()
{
  this->AddNodeReferenceRole(GetDisplayNodeReferenceRole(), { vtkCommand::ModifiedEvent });
}

//----------------------------------------------------------------------------
vtkKivoDisplayableNode::~vtkKivoDisplayableNode() = default;

//----------------------------------------------------------------------------
void vtkKivoDisplayableNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "NumberOfDisplayNodes: " << this->GetNumberOfDisplayNodes() << "\n";
}

//----------------------------------------------------------------------------
vtkKivoDisplayNode* vtkKivoDisplayableNode::GetDisplayNode()
{
  return this->GetNthDisplayNode(0);
}

const char* vtkKivoDisplayableNode::GetDisplayNodeID()
{
  return this->GetNodeReferenceID(GetDisplayNodeReferenceRole());
}

void vtkKivoDisplayableNode::SetAndObserveDisplayNodeID(const char* id)
{
  this->SetAndObserveNodeReferenceID(GetDisplayNodeReferenceRole(), id);
}

void vtkKivoDisplayableNode::AddAndObserveDisplayNodeID(const char* id)
{
  // An ID already listed is skipped, so a display node is not referenced twice and keeps its place
  // in the order. A null ID bypasses this test and goes on to the base class.
  if (id && this->HasNodeReferenceID(GetDisplayNodeReferenceRole(), id))
  {
    return;
  }
  this->AddAndObserveNodeReferenceID(GetDisplayNodeReferenceRole(), id);
}

void vtkKivoDisplayableNode::RemoveAllDisplayNodeIDs()
{
  this->RemoveNodeReferenceIDs(GetDisplayNodeReferenceRole());
}

int vtkKivoDisplayableNode::GetNumberOfDisplayNodes()
{
  return this->GetNumberOfNodeReferences(GetDisplayNodeReferenceRole());
}

vtkKivoDisplayNode* vtkKivoDisplayableNode::GetNthDisplayNode(int n)
{
  // Can be null even for an index below the count, since the cast rejects nodes of another class;
  // loops over the list must test each result.
  return vtkKivoDisplayNode::SafeDownCast(
    this->GetNthNodeReference(GetDisplayNodeReferenceRole(), n));
}

//----------------------------------------------------------------------------
void vtkKivoDisplayableNode::CreateDefaultDisplayNodes() {}

//----------------------------------------------------------------------------
int vtkKivoDisplayableNode::GetDisplayVisibility()
{
  int visible = 0;
  int total = 0;
  for (int i = 0; i < this->GetNumberOfDisplayNodes(); ++i)
  {
    if (vtkKivoDisplayNode* display = this->GetNthDisplayNode(i))
    {
      ++total;
      // Any non-zero visibility adds exactly one, so the sum stays comparable with total, which
      // counts only the entries that gave a display node.
      visible += display->GetVisibility() ? 1 : 0;
    }
  }
  // The zero cases must be settled first: without display nodes visible equals total, and the last
  // line would return 1. With three display nodes of which two are visible, the result is 2.
  if (total == 0 || visible == 0)
  {
    return 0;
  }
  return visible == total ? 1 : 2;
}

//----------------------------------------------------------------------------
void vtkKivoDisplayableNode::SetDisplayVisibility(int visible)
{
  for (int i = 0; i < this->GetNumberOfDisplayNodes(); ++i)
  {
    if (vtkKivoDisplayNode* display = this->GetNthDisplayNode(i))
    {
      // The value is passed on unchanged, so a 2 obtained from GetDisplayVisibility makes every
      // display node visible instead of restoring the mixed state.
      display->SetVisibility(visible);
    }
  }
}

//----------------------------------------------------------------------------
void vtkKivoDisplayableNode::WriteCLI(std::vector<std::string>&, std::string, int, int) {}

//----------------------------------------------------------------------------
void vtkKivoDisplayableNode::ProcessKivoEvents(vtkObject* caller, unsigned long event,
                                               void* callData)
{
  this->Superclass::ProcessKivoEvents(caller, event, callData);
  if (event != vtkCommand::ModifiedEvent)
  {
    return;
  }
  for (int i = 0; i < this->GetNumberOfDisplayNodes(); ++i)
  {
    // Matching by identity keeps a ModifiedEvent from any other observed object from being
    // reported as a display change. The null test stops a missing caller from matching a reference
    // that yields null.
    if (caller && caller == this->GetNthNodeReference(GetDisplayNodeReferenceRole(), i))
    {
      this->InvokeCustomModifiedEvent(DisplayModifiedEvent, caller);
      return;
    }
  }
}

//----------------------------------------------------------------------------
void vtkKivoDisplayableNode::OnNodeReferenceChanged(const char* role, vtkKivoNode* referencedNode)
{
  this->Superclass::OnNodeReferenceChanged(role, referencedNode);
  // The role is compared by its text, not its address, and the null test comes first because
  // strcmp needs a valid string.
  if (role && std::strcmp(role, GetDisplayNodeReferenceRole()) == 0)
  {
    this->InvokeCustomModifiedEvent(DisplayModifiedEvent, referencedNode);
  }
}
