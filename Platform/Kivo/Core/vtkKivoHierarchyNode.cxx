/*
 * Builds a tree from ID references: a node refers to its parent, and children are found by
 * scanning the scene for hierarchy nodes whose parent ID equals this node's ID. Child queries
 * therefore need a scene and an ID, and each one costs a pass over the scene's hierarchy nodes.
 * SetParentNodeID refuses a parent whose ancestor chain leads back to the node, and tells the old
 * and the new parent about a change. GetAssociatedHierarchyNode searches the other way, from a
 * data node's ID to its hierarchy node.
 */
#include "vtkKivoHierarchyNode.h"

#include "vtkKivoScene.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"

#include <cstring>
#include <set>

vtkStandardNewMacro(vtkKivoHierarchyNode);

namespace
{
const char ParentRole[] = "parentHierarchy";
const char AssociatedRole[] = "associatedNode";
} // namespace

vtkKivoNode* vtkKivoHierarchyNode::CreateNodeInstance()
{
  return vtkKivoHierarchyNode::New();
}

vtkKivoHierarchyNode::vtkKivoHierarchyNode() = default;

vtkKivoHierarchyNode::~vtkKivoHierarchyNode() = default;

void vtkKivoHierarchyNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ParentNodeID: " << (this->GetParentNodeID() ? this->GetParentNodeID() : "(none)")
     << "\n";
  os << indent << "AssociatedNodeID: "
     << (this->GetAssociatedNodeID() ? this->GetAssociatedNodeID() : "(none)") << "\n";
  os << indent << "AllowMultipleChildren: " << this->AllowMultipleChildren << "\n";
}

//----------------------------------------------------------------------------
const char* vtkKivoHierarchyNode::GetParentNodeID()
{
  return this->GetNodeReferenceID(ParentRole);
}

vtkKivoHierarchyNode* vtkKivoHierarchyNode::GetParentNode()
{
  return vtkKivoHierarchyNode::SafeDownCast(this->GetNodeReference(ParentRole));
}

bool vtkKivoHierarchyNode::SetParentNodeID(const char* parentNodeID)
{
  // An empty string counts as null, so both mean top level in the comparison and in the stored
  // reference.
  if (parentNodeID && !*parentNodeID)
  {
    parentNodeID = nullptr;
  }
  const char* current = this->GetParentNodeID();
  // Setting the parent the node already has succeeds without firing events; this covers null on
  // both sides too.
  if ((!current && !parentNodeID) ||
      (current && parentNodeID && std::strcmp(current, parentNodeID) == 0))
  {
    return true;
  }
  vtkKivoScene* scene = this->GetScene();
  // Comparing IDs catches self-parenting even when the node is in no scene and the walk below has
  // nothing to follow.
  if (parentNodeID && this->GetID() && std::strcmp(parentNodeID, this->GetID()) == 0)
  {
    vtkWarningMacro("SetParentNodeID: a hierarchy node cannot be its own parent");
    return false;
  }
  // The set ends the walk if the ancestors already form a loop that does not contain this node;
  // without it the loop would never finish.
  std::set<vtkKivoHierarchyNode*> visited;
  vtkKivoHierarchyNode* ancestor =
    (scene && parentNodeID) ? vtkKivoHierarchyNode::SafeDownCast(scene->GetNodeByID(parentNodeID))
                            : nullptr;
  // Climbs from the proposed parent towards the root. With C under B and B under A, making C the
  // parent of A visits C, B, then A, which is this node, so it is refused. When the ID resolves to
  // no hierarchy node, the walk is empty and the ID is accepted.
  for (; ancestor && visited.insert(ancestor).second; ancestor = ancestor->GetParentNode())
  {
    if (ancestor == this)
    {
      vtkWarningMacro("SetParentNodeID: " << parentNodeID << " would make a hierarchy cycle");
      return false;
    }
  }
  // Must be fetched before the reference changes, since GetParentNode would afterwards return the
  // new parent.
  vtkKivoHierarchyNode* oldParent = this->GetParentNode();
  int wasModifying = this->StartModify();
  this->SetNodeReferenceID(ParentRole, parentNodeID);
  this->InvokeCustomModifiedEvent(HierarchyModifiedEvent);
  this->EndModify(wasModifying);
  // The parents store no child list, so nothing in them changes by itself; they are notified
  // explicitly because the result of their child queries has changed.
  if (oldParent)
  {
    oldParent->InvokeEvent(HierarchyModifiedEvent);
    oldParent->Modified();
  }
  if (vtkKivoHierarchyNode* newParent = this->GetParentNode())
  {
    newParent->InvokeEvent(HierarchyModifiedEvent);
    newParent->Modified();
  }
  return true;
}

//----------------------------------------------------------------------------
std::vector<vtkKivoHierarchyNode*> vtkKivoHierarchyNode::GetChildrenNodes()
{
  std::vector<vtkKivoHierarchyNode*> children;
  vtkKivoScene* scene = this->GetScene();
  // Without an ID no parent reference can match this node, and without a scene there is nothing to
  // search.
  if (!scene || !this->GetID())
  {
    return children;
  }
  std::vector<vtkKivoNode*> nodes;
  scene->GetNodesByClass("vtkKivoHierarchyNode", nodes);
  for (vtkKivoNode* node : nodes)
  {
    // The static cast relies on the class name passed above, which limits the result to this class
    // and its subclasses.
    auto* hierarchy = static_cast<vtkKivoHierarchyNode*>(node);
    const char* parentID = hierarchy->GetParentNodeID();
    if (hierarchy != this && parentID && std::strcmp(parentID, this->GetID()) == 0)
    {
      children.push_back(hierarchy);
    }
  }
  return children;
}

int vtkKivoHierarchyNode::GetNumberOfChildrenNodes()
{
  return static_cast<int>(this->GetChildrenNodes().size());
}

vtkKivoHierarchyNode* vtkKivoHierarchyNode::GetNthChildNode(int n)
{
  // Each call rescans the scene, so loop over one GetChildrenNodes result rather than calling this
  // per index. A negative or too large index gives null.
  std::vector<vtkKivoHierarchyNode*> children = this->GetChildrenNodes();
  return (n >= 0 && static_cast<size_t>(n) < children.size()) ? children[static_cast<size_t>(n)]
                                                              : nullptr;
}

std::vector<vtkKivoHierarchyNode*> vtkKivoHierarchyNode::GetAllChildrenNodes()
{
  std::vector<vtkKivoHierarchyNode*> all;
  // Starting with this node in the set keeps it out of its own descendants, even if references
  // form a cycle.
  std::set<vtkKivoHierarchyNode*> visited{ this };
  std::vector<vtkKivoHierarchyNode*> stack;
  std::vector<vtkKivoHierarchyNode*> children = this->GetChildrenNodes();
  // Children are pushed in reverse so that the first one is popped first. For children A and B,
  // with A1 under A, the stack holds B, A; popping A pushes A1 above B, giving the order A, A1, B.
  stack.assign(children.rbegin(), children.rend());
  while (!stack.empty())
  {
    vtkKivoHierarchyNode* node = stack.back();
    stack.pop_back();
    if (!visited.insert(node).second)
    {
      continue;
    }
    all.push_back(node);
    std::vector<vtkKivoHierarchyNode*> grandChildren = node->GetChildrenNodes();
    stack.insert(stack.end(), grandChildren.rbegin(), grandChildren.rend());
  }
  return all;
}

//----------------------------------------------------------------------------
const char* vtkKivoHierarchyNode::GetAssociatedNodeID()
{
  return this->GetNodeReferenceID(AssociatedRole);
}

void vtkKivoHierarchyNode::SetAssociatedNodeID(const char* associatedNodeID)
{
  // As for the parent, an empty string clears the reference, and setting the current value again
  // fires nothing.
  if (associatedNodeID && !*associatedNodeID)
  {
    associatedNodeID = nullptr;
  }
  const char* current = this->GetAssociatedNodeID();
  if ((!current && !associatedNodeID) ||
      (current && associatedNodeID && std::strcmp(current, associatedNodeID) == 0))
  {
    return;
  }
  int wasModifying = this->StartModify();
  this->SetNodeReferenceID(AssociatedRole, associatedNodeID);
  this->InvokeCustomModifiedEvent(HierarchyModifiedEvent);
  this->EndModify(wasModifying);
}

vtkKivoNode* vtkKivoHierarchyNode::GetAssociatedNode()
{
  return this->GetNodeReference(AssociatedRole);
}

vtkKivoHierarchyNode* vtkKivoHierarchyNode::GetAssociatedHierarchyNode(vtkKivoScene* scene,
                                                                       const char* associatedNodeID)
{
  if (!scene || !associatedNodeID)
  {
    return nullptr;
  }
  std::vector<vtkKivoNode*> nodes;
  scene->GetNodesByClass("vtkKivoHierarchyNode", nodes);
  // Returns the first match in the order the scene lists the nodes, so further hierarchy nodes
  // associated with the same ID are not reported.
  for (vtkKivoNode* node : nodes)
  {
    auto* hierarchy = static_cast<vtkKivoHierarchyNode*>(node);
    const char* id = hierarchy->GetAssociatedNodeID();
    if (id && std::strcmp(id, associatedNodeID) == 0)
    {
      return hierarchy;
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
void vtkKivoHierarchyNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoHierarchyNode::SafeDownCast(anode))
  {
    // Only the flag is handled here, as in the XML methods; the parent and the associated node are
    // references, which this class does not touch when copying.
    this->SetAllowMultipleChildren(source->AllowMultipleChildren);
  }
  this->EndModify(wasModifying);
}

void vtkKivoHierarchyNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes(element).Write("allowMultipleChildren", this->AllowMultipleChildren);
}

void vtkKivoHierarchyNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  int allow;
  // The local is uninitialised until Read succeeds, so it is used only then; otherwise the flag
  // keeps its current value.
  if (vtkKivoXMLAttributes(element).Read("allowMultipleChildren", allow))
  {
    this->SetAllowMultipleChildren(allow);
  }
  this->EndModify(wasModifying);
}
