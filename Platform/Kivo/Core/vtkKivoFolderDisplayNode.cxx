/*
 * Adds to a display node a switch with which a subject-hierarchy folder imposes its display
 * properties on its branch, and finds the folder that applies to a given node. The static lookup
 * goes from the node to its scene, to the scene's subject hierarchy, to the node's item, and then
 * climbs parent by parent. It only returns the folder's display node; reading properties from it
 * is left to the caller.
 */
#include "vtkKivoFolderDisplayNode.h"

#include "vtkKivoScene.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoFolderDisplayNode);

vtkKivoNode* vtkKivoFolderDisplayNode::CreateNodeInstance()
{
  return vtkKivoFolderDisplayNode::New();
}

vtkKivoFolderDisplayNode::vtkKivoFolderDisplayNode() = default;

vtkKivoFolderDisplayNode::~vtkKivoFolderDisplayNode() = default;

void vtkKivoFolderDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ApplyDisplayPropertiesOnBranch: " << this->ApplyDisplayPropertiesOnBranch
     << "\n";
}

//----------------------------------------------------------------------------
vtkKivoDisplayNode* vtkKivoFolderDisplayNode::GetOverridingHierarchyDisplayNode(vtkKivoNode* node)
{
  vtkKivoScene* scene = node ? node->GetScene() : nullptr;
  if (!scene)
  {
    return nullptr;
  }
  // Only look up an existing hierarchy; never make one as a side effect of drawing.
  auto* hierarchy = vtkKivoSubjectHierarchyNode::SafeDownCast(
    scene->GetFirstNodeByClass("vtkKivoSubjectHierarchyNode"));
  if (!hierarchy)
  {
    return nullptr;
  }
  vtkIdType sceneItem = hierarchy->GetSceneItemID();
  vtkIdType item = hierarchy->GetItemByDataNode(node);
  if (!item)
  {
    return nullptr;
  }
  // Starts at the parent, so a folder's own display node never overrides itself, and stops at the
  // scene item or at item 0. For a node in folder A (switch off) inside folder B (switch on), A is
  // passed over and B is returned.
  for (vtkIdType parent = hierarchy->GetItemParent(item); parent && parent != sceneItem;
       parent = hierarchy->GetItemParent(parent))
  {
    auto* folder = vtkKivoFolderDisplayNode::SafeDownCast(hierarchy->GetItemDataNode(parent));
    if (folder && folder->GetApplyDisplayPropertiesOnBranch())
    {
      return folder;
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
void vtkKivoFolderDisplayNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoFolderDisplayNode::SafeDownCast(anode))
  {
    this->SetApplyDisplayPropertiesOnBranch(source->ApplyDisplayPropertiesOnBranch);
  }
  this->EndModify(wasModifying);
}

void vtkKivoFolderDisplayNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes(element).Write("applyDisplayPropertiesOnBranch",
                                      this->ApplyDisplayPropertiesOnBranch);
}

void vtkKivoFolderDisplayNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  // Read is given the member itself, not a local passed on to the setter, so Modified has to be
  // called explicitly. It is called whether or not the attribute was found.
  vtkKivoXMLAttributes(element).Read("applyDisplayPropertiesOnBranch",
                                     this->ApplyDisplayPropertiesOnBranch);
  this->Modified();
  this->EndModify(wasModifying);
}
