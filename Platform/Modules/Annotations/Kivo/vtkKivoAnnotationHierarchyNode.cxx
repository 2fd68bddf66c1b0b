/*
 * Supplies creation and printing for a node class that adds no data of its own; copying and scene
 * file handling are not overridden here and so come from the displayable hierarchy node.
 */
#include "vtkKivoAnnotationHierarchyNode.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoAnnotationHierarchyNode);

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoAnnotationHierarchyNode::CreateNodeInstance()
{
  return vtkKivoAnnotationHierarchyNode::New();
}

//----------------------------------------------------------------------------
vtkKivoAnnotationHierarchyNode::vtkKivoAnnotationHierarchyNode() = default;

//----------------------------------------------------------------------------
vtkKivoAnnotationHierarchyNode::~vtkKivoAnnotationHierarchyNode() = default;

//----------------------------------------------------------------------------
void vtkKivoAnnotationHierarchyNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
