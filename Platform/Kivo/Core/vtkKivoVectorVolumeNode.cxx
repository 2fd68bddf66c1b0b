/*
 * Makes a volume class of its own without adding state; its one decision is the display class,
 * named as a string, so no display header is needed here.
 */
#include "vtkKivoVectorVolumeNode.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoVectorVolumeNode);

vtkKivoNode* vtkKivoVectorVolumeNode::CreateNodeInstance()
{
  return vtkKivoVectorVolumeNode::New();
}

vtkKivoVectorVolumeNode::vtkKivoVectorVolumeNode() = default;

vtkKivoVectorVolumeNode::~vtkKivoVectorVolumeNode() = default;

void vtkKivoVectorVolumeNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

const char* vtkKivoVectorVolumeNode::GetDefaultDisplayNodeClassName()
{
  return "vtkKivoVectorVolumeDisplayNode";
}
