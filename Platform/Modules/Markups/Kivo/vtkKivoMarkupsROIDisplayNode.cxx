/*
 * Gives regions of interest their own display node, which reports that scale handles can be shown;
 * it adds no state, so printing goes straight to the superclass.
 */
#include "vtkKivoMarkupsROIDisplayNode.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoMarkupsROIDisplayNode);

//----------------------------------------------------------------------------
vtkKivoMarkupsROIDisplayNode::vtkKivoMarkupsROIDisplayNode() = default;

vtkKivoMarkupsROIDisplayNode::~vtkKivoMarkupsROIDisplayNode() = default;

void vtkKivoMarkupsROIDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

vtkKivoNode* vtkKivoMarkupsROIDisplayNode::CreateNodeInstance()
{
  return vtkKivoMarkupsROIDisplayNode::New();
}

bool vtkKivoMarkupsROIDisplayNode::GetCanDisplayScaleHandle()
{
  return true;
}
