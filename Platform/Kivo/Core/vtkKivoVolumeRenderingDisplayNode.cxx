/*
 * Supplies the factory, instance creation and printing of a display node that adds no state to its
 * superclass; CreateNodeInstance returns a new object that the caller owns.
 */
#include "vtkKivoVolumeRenderingDisplayNode.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoVolumeRenderingDisplayNode);

vtkKivoNode* vtkKivoVolumeRenderingDisplayNode::CreateNodeInstance()
{
  return vtkKivoVolumeRenderingDisplayNode::New();
}

vtkKivoVolumeRenderingDisplayNode::vtkKivoVolumeRenderingDisplayNode() = default;

vtkKivoVolumeRenderingDisplayNode::~vtkKivoVolumeRenderingDisplayNode() = default;

void vtkKivoVolumeRenderingDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
