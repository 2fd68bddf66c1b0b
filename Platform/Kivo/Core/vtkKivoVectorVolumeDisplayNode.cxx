/*
 * Gives this display its own class to create by name or from an instance; it adds no state, and
 * printing goes straight to the superclass.
 */
#include "vtkKivoVectorVolumeDisplayNode.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoVectorVolumeDisplayNode);

vtkKivoNode* vtkKivoVectorVolumeDisplayNode::CreateNodeInstance()
{
  return vtkKivoVectorVolumeDisplayNode::New();
}

vtkKivoVectorVolumeDisplayNode::vtkKivoVectorVolumeDisplayNode() = default;

vtkKivoVectorVolumeDisplayNode::~vtkKivoVectorVolumeDisplayNode() = default;

void vtkKivoVectorVolumeDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
