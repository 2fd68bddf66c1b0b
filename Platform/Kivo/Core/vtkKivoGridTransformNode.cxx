/*
 * Creates transform nodes that start with a new vtkGridTransform of their own, which the
 * constructor hands to the base class to store; printing adds nothing to the superclass.
 */
#include "vtkKivoGridTransformNode.h"

#include "vtkGridTransform.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoGridTransformNode);

vtkKivoNode* vtkKivoGridTransformNode::CreateNodeInstance()
{
  return vtkKivoGridTransformNode::New();
}

vtkKivoGridTransformNode::vtkKivoGridTransformNode()
{
  vtkNew<vtkGridTransform> grid;
  this->SetStoredTransform(grid, true);
}

vtkKivoGridTransformNode::~vtkKivoGridTransformNode() = default;

void vtkKivoGridTransformNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
