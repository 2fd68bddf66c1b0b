/*
 * Adds no behaviour to the transform node superclass: construction, destruction and printing defer
 * to it, and CreateNodeInstance returns a new node of this class.
 */
#include "vtkKivoLinearTransformNode.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoLinearTransformNode);

vtkKivoNode* vtkKivoLinearTransformNode::CreateNodeInstance()
{
  return vtkKivoLinearTransformNode::New();
}

vtkKivoLinearTransformNode::vtkKivoLinearTransformNode() = default;

vtkKivoLinearTransformNode::~vtkKivoLinearTransformNode() = default;

void vtkKivoLinearTransformNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
