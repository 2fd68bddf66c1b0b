/*
 * Stores a box as a centre and a radius per axis, together with three integer flags, and moves,
 * copies and saves it. Copying and transforming go through the setters, which report a change only
 * when a value differs. Reading fills the fields directly and reports one change at the end.
 */
#include "vtkKivoROINode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkAbstractTransform.h"
#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoROINode);

vtkKivoNode* vtkKivoROINode::CreateNodeInstance()
{
  return vtkKivoROINode::New();
}

vtkKivoROINode::vtkKivoROINode() = default;

vtkKivoROINode::~vtkKivoROINode() = default;

void vtkKivoROINode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Visibility: " << this->Visibility << "\n";
  os << indent << "InteractiveMode: " << this->InteractiveMode << "\n";
  os << indent << "InsideOut: " << this->InsideOut << "\n";
  os << indent << "XYZ: " << this->XYZ[0] << " " << this->XYZ[1] << " " << this->XYZ[2] << "\n";
  os << indent << "RadiusXYZ: " << this->RadiusXYZ[0] << " " << this->RadiusXYZ[1] << " "
     << this->RadiusXYZ[2] << "\n";
}

// The radius is not transformed, so the box keeps its size and its axis alignment under scaling or
// rotation. Scaling by 2 about the origin moves a centre of (1, 2, 3) to (2, 4, 6) and leaves the
// radius alone.
void vtkKivoROINode::ApplyTransform(vtkAbstractTransform* transform)
{
  if (!transform)
  {
    return;
  }
  double centre[3];
  // The result goes to a separate array so that SetXYZ can still compare it with the old centre.
  transform->TransformPoint(this->XYZ, centre);
  this->SetXYZ(centre);
}

//----------------------------------------------------------------------------
void vtkKivoROINode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoROINode::SafeDownCast(anode))
  {
    this->SetVisibility(source->Visibility);
    this->SetInteractiveMode(source->InteractiveMode);
    this->SetInsideOut(source->InsideOut);
    this->SetXYZ(source->XYZ);
    this->SetRadiusXYZ(source->RadiusXYZ);
  }
  this->EndModify(wasModifying);
}

void vtkKivoROINode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("visibility", this->Visibility);
  xml.Write("interactiveMode", this->InteractiveMode);
  xml.Write("insideOut", this->InsideOut);
  xml.Write("xyz", this->XYZ, 3);
  xml.Write("radiusXYZ", this->RadiusXYZ, 3);
}

void vtkKivoROINode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  xml.Read("visibility", this->Visibility);
  xml.Read("interactiveMode", this->InteractiveMode);
  xml.Read("insideOut", this->InsideOut);
  xml.Read("xyz", this->XYZ, 3);
  xml.Read("radiusXYZ", this->RadiusXYZ, 3);
  // Reading bypasses the setters, so the change has to be reported here, whether or not an
  // attribute was found.
  this->Modified();
  this->EndModify(wasModifying);
}
