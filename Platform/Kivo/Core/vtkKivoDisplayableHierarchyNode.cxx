/*
 * Gives a hierarchy node its own display node, held as a reference under one role, plus an
 * expanded flag that is copied and stored with the node. The constructor registers the role, and
 * the display accessors then go through that role name, so no display pointer is cached here. The
 * displayable node comes by another path, the association kept by the base class.
 */
#include "vtkKivoDisplayableHierarchyNode.h"

#include "vtkKivoDisplayNode.h"
#include "vtkKivoDisplayableNode.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkCollection.h"
#include "vtkCommand.h"
#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoDisplayableHierarchyNode);

namespace
{
const char DisplayRole[] = "display";
}

vtkKivoNode* vtkKivoDisplayableHierarchyNode::CreateNodeInstance()
{
  return vtkKivoDisplayableHierarchyNode::New();
}

vtkKivoDisplayableHierarchyNode::vtkKivoDisplayableHierarchyNode()
{
  this->AddNodeReferenceRole(DisplayRole, { vtkCommand::ModifiedEvent });
}

vtkKivoDisplayableHierarchyNode::~vtkKivoDisplayableHierarchyNode() = default;

void vtkKivoDisplayableHierarchyNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent
     << "DisplayNodeID: " << (this->GetDisplayNodeID() ? this->GetDisplayNodeID() : "(none)")
     << "\n";
  os << indent << "Expanded: " << this->Expanded << "\n";
}

vtkKivoDisplayNode* vtkKivoDisplayableHierarchyNode::GetDisplayNode()
{
  // Null also when the referenced node is of another class, so a non-null ID does not guarantee a
  // display node here.
  return vtkKivoDisplayNode::SafeDownCast(this->GetNodeReference(DisplayRole));
}

const char* vtkKivoDisplayableHierarchyNode::GetDisplayNodeID()
{
  return this->GetNodeReferenceID(DisplayRole);
}

void vtkKivoDisplayableHierarchyNode::SetAndObserveDisplayNodeID(const char* id)
{
  this->SetAndObserveNodeReferenceID(DisplayRole, id);
}

vtkKivoDisplayableNode* vtkKivoDisplayableHierarchyNode::GetDisplayableNode()
{
  return vtkKivoDisplayableNode::SafeDownCast(this->GetAssociatedNode());
}

void vtkKivoDisplayableHierarchyNode::GetChildrenDisplayableNodes(vtkCollection* nodes)
{
  if (!nodes)
  {
    return;
  }
  for (vtkKivoHierarchyNode* child : this->GetAllChildrenNodes())
  {
    // Descendants without a displayable node add nothing. The collection is not cleared first and
    // vtkCollection accepts repeats, so a node associated with two descendants is added twice.
    if (auto* displayable = vtkKivoDisplayableNode::SafeDownCast(child->GetAssociatedNode()))
    {
      nodes->AddItem(displayable);
    }
  }
}

void vtkKivoDisplayableHierarchyNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  // A source of another class still gets the base class copy but leaves Expanded as it was.
  if (auto* source = vtkKivoDisplayableHierarchyNode::SafeDownCast(anode))
  {
    this->SetExpanded(source->Expanded);
  }
  this->EndModify(wasModifying);
}

void vtkKivoDisplayableHierarchyNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes(element).Write("expanded", this->Expanded);
}

void vtkKivoDisplayableHierarchyNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  int expanded;
  // The local has no initial value, so it may be used only when Read succeeds; otherwise the
  // current flag stays, which is 1 on a new node.
  if (vtkKivoXMLAttributes(element).Read("expanded", expanded))
  {
    this->SetExpanded(expanded);
  }
  this->EndModify(wasModifying);
}
