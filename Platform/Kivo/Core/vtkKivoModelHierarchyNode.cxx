/*
 * Narrows the general displayable hierarchy node to models: both getters ask the superclass for a
 * node and cast it, so a node of another type comes back as null.
 */
#include "vtkKivoModelHierarchyNode.h"

#include "vtkKivoModelDisplayNode.h"
#include "vtkKivoModelNode.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoModelHierarchyNode);

vtkKivoNode* vtkKivoModelHierarchyNode::CreateNodeInstance()
{
  // New returns a reference that the caller owns and must release.
  return vtkKivoModelHierarchyNode::New();
}

vtkKivoModelHierarchyNode::vtkKivoModelHierarchyNode() = default;

vtkKivoModelHierarchyNode::~vtkKivoModelHierarchyNode() = default;

void vtkKivoModelHierarchyNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

vtkKivoModelNode* vtkKivoModelHierarchyNode::GetModelNode()
{
  return vtkKivoModelNode::SafeDownCast(this->GetAssociatedNode());
}

vtkKivoModelDisplayNode* vtkKivoModelHierarchyNode::GetModelDisplayNode()
{
  return vtkKivoModelDisplayNode::SafeDownCast(this->GetDisplayNode());
}
