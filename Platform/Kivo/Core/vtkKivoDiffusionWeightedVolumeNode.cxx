/*
 * Ties the diffusion-weighted volume to its display: the class name returned by
 * GetDefaultDisplayNodeClassName selects the node that shows one component at a time. Everything
 * else comes from the scalar volume base class.
 */
#include "vtkKivoDiffusionWeightedVolumeNode.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoDiffusionWeightedVolumeNode);

vtkKivoNode* vtkKivoDiffusionWeightedVolumeNode::CreateNodeInstance()
{
  return vtkKivoDiffusionWeightedVolumeNode::New();
}

vtkKivoDiffusionWeightedVolumeNode::vtkKivoDiffusionWeightedVolumeNode() = default;

vtkKivoDiffusionWeightedVolumeNode::~vtkKivoDiffusionWeightedVolumeNode() = default;

void vtkKivoDiffusionWeightedVolumeNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

const char* vtkKivoDiffusionWeightedVolumeNode::GetDefaultDisplayNodeClassName()
{
  return "vtkKivoDiffusionWeightedVolumeDisplayNode";
}
