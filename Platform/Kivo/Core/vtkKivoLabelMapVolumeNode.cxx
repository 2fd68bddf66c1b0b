/*
 * Names the display node class that suits label maps, so a default display shows labels instead of
 * scalars. Construction, destruction and printing add nothing to the scalar volume superclass.
 */
#include "vtkKivoLabelMapVolumeNode.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoLabelMapVolumeNode);

vtkKivoNode* vtkKivoLabelMapVolumeNode::CreateNodeInstance()
{
  return vtkKivoLabelMapVolumeNode::New();
}

vtkKivoLabelMapVolumeNode::vtkKivoLabelMapVolumeNode() = default;

vtkKivoLabelMapVolumeNode::~vtkKivoLabelMapVolumeNode() = default;

void vtkKivoLabelMapVolumeNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

const char* vtkKivoLabelMapVolumeNode::GetDefaultDisplayNodeClassName()
{
  return "vtkKivoLabelMapVolumeDisplayNode";
}
