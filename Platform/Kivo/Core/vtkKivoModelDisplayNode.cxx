/*
 * Adds a threshold switch and a threshold range to the general display properties and carries them
 * through copying, printing and XML. The mesh is not stored here: it is looked up through the
 * displayable node on each request. Copying goes through the setters, while reading XML fills the
 * members directly and then reports the change itself.
 */
#include "vtkKivoModelDisplayNode.h"

#include "vtkKivoModelNode.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"
#include "vtkPointSet.h"

vtkStandardNewMacro(vtkKivoModelDisplayNode);

vtkKivoNode* vtkKivoModelDisplayNode::CreateNodeInstance()
{
  return vtkKivoModelDisplayNode::New();
}

vtkKivoModelDisplayNode::vtkKivoModelDisplayNode() = default;

vtkKivoModelDisplayNode::~vtkKivoModelDisplayNode() = default;

void vtkKivoModelDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ThresholdEnabled: " << this->ThresholdEnabled << "\n";
  os << indent << "ThresholdRange: " << this->ThresholdRange[0] << " " << this->ThresholdRange[1]
     << "\n";
}

void vtkKivoModelDisplayNode::GetThresholdRange(double range[2])
{
  range[0] = this->ThresholdRange[0];
  range[1] = this->ThresholdRange[1];
}

void vtkKivoModelDisplayNode::SetThresholdRange(double min, double max)
{
  // Setting the same pair again fires no event. The two values are stored as given, without
  // sorting or clamping.
  if (this->ThresholdRange[0] == min && this->ThresholdRange[1] == max)
  {
    return;
  }
  this->ThresholdRange[0] = min;
  this->ThresholdRange[1] = max;
  this->Modified();
}

vtkDataSet* vtkKivoModelDisplayNode::GetDataSet()
{
  auto* model = vtkKivoModelNode::SafeDownCast(this->GetDisplayableNode());
  // Null when no node uses this display node, when that node is not a model, or when the model has
  // no mesh.
  return model ? model->GetMesh() : nullptr;
}

void vtkKivoModelDisplayNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  // Groups the superclass's changes and the two setters below; the value returned here has to be
  // handed back to EndModify.
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoModelDisplayNode::SafeDownCast(anode))
  {
    this->SetThresholdEnabled(source->ThresholdEnabled);
    this->SetThresholdRange(source->ThresholdRange[0], source->ThresholdRange[1]);
  }
  this->EndModify(wasModifying);
}

void vtkKivoModelDisplayNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("thresholdEnabled", this->ThresholdEnabled);
  xml.Write("thresholdRange", this->ThresholdRange, 2);
}

void vtkKivoModelDisplayNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  xml.Read("thresholdEnabled", this->ThresholdEnabled);
  xml.Read("thresholdRange", this->ThresholdRange, 2);
  // Read writes into the members without passing the setters, so the change has to be announced
  // here.
  this->Modified();
  this->EndModify(wasModifying);
}
