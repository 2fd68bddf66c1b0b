/*
 * Shows one component of a multi-component image by copying it into a single-component image of
 * its own. UpdateImageDataPipeline makes that copy and GetOutputImageData hands it out, or the
 * input when there is no copy. A change of component, whether set, copied or read from XML, goes
 * through SetDiffusionComponent, which rebuilds the copy.
 */
#include "vtkKivoDiffusionWeightedVolumeDisplayNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkDataArray.h"
#include "vtkImageData.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"

vtkStandardNewMacro(vtkKivoDiffusionWeightedVolumeDisplayNode);

vtkKivoNode* vtkKivoDiffusionWeightedVolumeDisplayNode::CreateNodeInstance()
{
  return vtkKivoDiffusionWeightedVolumeDisplayNode::New();
}

vtkKivoDiffusionWeightedVolumeDisplayNode::vtkKivoDiffusionWeightedVolumeDisplayNode() = default;

vtkKivoDiffusionWeightedVolumeDisplayNode::~vtkKivoDiffusionWeightedVolumeDisplayNode() = default;

void vtkKivoDiffusionWeightedVolumeDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "DiffusionComponent: " << this->DiffusionComponent << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoDiffusionWeightedVolumeDisplayNode::SetDiffusionComponent(int component)
{
  // An unchanged number neither copies the data again nor signals a modification.
  if (this->DiffusionComponent == component)
  {
    return;
  }
  int wasModifying = this->StartModify();
  this->DiffusionComponent = component;
  this->Modified();
  // The image is rebuilt before EndModify closes the group of changes.
  this->UpdateImageDataPipeline();
  this->EndModify(wasModifying);
}

vtkImageData* vtkKivoDiffusionWeightedVolumeDisplayNode::GetOutputImageData()
{
  return this->ComponentImage ? this->ComponentImage.GetPointer() : this->GetInputImageData();
}

void vtkKivoDiffusionWeightedVolumeDisplayNode::UpdateImageDataPipeline()
{
  vtkImageData* input = this->GetInputImageData();
  vtkDataArray* scalars = input ? input->GetPointData()->GetScalars() : nullptr;
  // Dropped first, so that whenever no component can be extracted GetOutputImageData falls back to
  // the input.
  this->ComponentImage = nullptr;
  // With 7 components the valid numbers are 0 to 6; 7 or -1 leaves the input as output. The number
  // itself is kept and tested again at the next update.
  if (scalars && scalars->GetNumberOfComponents() > 1 && this->DiffusionComponent >= 0 &&
      this->DiffusionComponent < scalars->GetNumberOfComponents())
  {
    vtkSmartPointer<vtkDataArray> component;
    // Same scalar type as the input, so the values are copied without conversion.
    component.TakeReference(scalars->NewInstance());
    component->SetNumberOfComponents(1);
    component->SetNumberOfTuples(scalars->GetNumberOfTuples());
    component->CopyComponent(0, scalars, this->DiffusionComponent);
    component->SetName("DiffusionComponent");
    this->ComponentImage = vtkSmartPointer<vtkImageData>::New();
    // The extent must match the input's, since the copied array has one tuple per input point.
    this->ComponentImage->SetExtent(input->GetExtent());
    this->ComponentImage->GetPointData()->SetScalars(component);
  }
  // Called last, so base class code asking for the output image gets the new component.
  this->Superclass::UpdateImageDataPipeline();
}

//----------------------------------------------------------------------------
void vtkKivoDiffusionWeightedVolumeDisplayNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoDiffusionWeightedVolumeDisplayNode::SafeDownCast(anode))
  {
    this->SetDiffusionComponent(source->DiffusionComponent);
  }
  this->EndModify(wasModifying);
}

void vtkKivoDiffusionWeightedVolumeDisplayNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes(element).Write("diffusionComponent", this->DiffusionComponent);
}

void vtkKivoDiffusionWeightedVolumeDisplayNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  int component;
  // Without the attribute the current component stays.
  if (vtkKivoXMLAttributes(element).Read("diffusionComponent", component))
  {
    this->SetDiffusionComponent(component);
  }
  this->EndModify(wasModifying);
}
