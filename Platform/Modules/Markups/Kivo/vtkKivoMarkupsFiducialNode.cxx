/*
 * Creates point list nodes and supplies their translated type name "Point List"; printing adds
 * nothing to the base class output, and the remaining type strings are constants returned inline
 * by the class declaration.
 */
#include "vtkKivoMarkupsFiducialNode.h"

#include "vtkKivoI18N.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoMarkupsFiducialNode);

//----------------------------------------------------------------------------
vtkKivoMarkupsFiducialNode::vtkKivoMarkupsFiducialNode() = default;

vtkKivoMarkupsFiducialNode::~vtkKivoMarkupsFiducialNode() = default;

void vtkKivoMarkupsFiducialNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

vtkKivoNode* vtkKivoMarkupsFiducialNode::CreateNodeInstance()
{
  return vtkKivoMarkupsFiducialNode::New();
}

std::string vtkKivoMarkupsFiducialNode::GetTypeDisplayName()
{
  return vtkKivoTr("vtkKivoMarkupsFiducialNode", "Point List");
}
