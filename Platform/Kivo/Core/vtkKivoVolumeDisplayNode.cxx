/*
 * Passes the image of the volume that references this node through unchanged as input, output and
 * data set, and gives subclasses empty hooks for derived images and colours.
 */
#include "vtkKivoVolumeDisplayNode.h"

#include "vtkKivoVolumeNode.h"

#include "vtkImageData.h"

vtkKivoVolumeDisplayNode::vtkKivoVolumeDisplayNode() = default;

vtkKivoVolumeDisplayNode::~vtkKivoVolumeDisplayNode() = default;

void vtkKivoVolumeDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

vtkKivoVolumeNode* vtkKivoVolumeDisplayNode::GetVolumeNode()
{
  return vtkKivoVolumeNode::SafeDownCast(this->GetDisplayableNode());
}

vtkImageData* vtkKivoVolumeDisplayNode::GetInputImageData()
{
  vtkKivoVolumeNode* volume = this->GetVolumeNode();
  return volume ? volume->GetImageData() : nullptr;
}

vtkImageData* vtkKivoVolumeDisplayNode::GetOutputImageData()
{
  return this->GetInputImageData();
}

void vtkKivoVolumeDisplayNode::UpdateImageDataPipeline() {}

void vtkKivoVolumeDisplayNode::SetDefaultColorMap() {}

// Returns the input image, so a subclass that overrides only GetOutputImageData does not change
// this result.
vtkDataSet* vtkKivoVolumeDisplayNode::GetDataSet()
{
  return this->GetInputImageData();
}
