/*
 * Gives label map volumes their own display defaults. The constructor turns interpolation off, and
 * SetDefaultColorMap selects the label colour table by its node ID rather than by pointer.
 * Printing adds nothing to what the scalar volume display superclass writes.
 */
#include "vtkKivoLabelMapVolumeDisplayNode.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoLabelMapVolumeDisplayNode);

vtkKivoNode* vtkKivoLabelMapVolumeDisplayNode::CreateNodeInstance()
{
  return vtkKivoLabelMapVolumeDisplayNode::New();
}

vtkKivoLabelMapVolumeDisplayNode::vtkKivoLabelMapVolumeDisplayNode()
{
  // Label values must never blend into values of other labels.
  this->Interpolate = 0;
}

vtkKivoLabelMapVolumeDisplayNode::~vtkKivoLabelMapVolumeDisplayNode() = default;

void vtkKivoLabelMapVolumeDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

void vtkKivoLabelMapVolumeDisplayNode::SetDefaultColorMap()
{
  this->SetAndObserveColorNodeID("vtkKivoColorTableNodeLabels");
}
