/*
 * Adds two thick slab flags to the model display node and carries them through printing, copying
 * and XML, calling the superclass first in each case.
 */
#include "vtkKivoSliceDisplayNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoSliceDisplayNode);

vtkKivoNode* vtkKivoSliceDisplayNode::CreateNodeInstance()
{
  return vtkKivoSliceDisplayNode::New();
}

vtkKivoSliceDisplayNode::vtkKivoSliceDisplayNode() = default;

vtkKivoSliceDisplayNode::~vtkKivoSliceDisplayNode() = default;

void vtkKivoSliceDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "IntersectingThickSlabVisibility: " << this->IntersectingThickSlabVisibility
     << "\n";
  os << indent << "IntersectingThickSlabInteractive: " << this->IntersectingThickSlabInteractive
     << "\n";
}

void vtkKivoSliceDisplayNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  // Null for a model display node of another type, in which case only the inherited properties are
  // copied.
  if (auto* source = vtkKivoSliceDisplayNode::SafeDownCast(anode))
  {
    // The setters call Modified() only when the value differs, so copying equal flags reports no
    // change from here.
    this->SetIntersectingThickSlabVisibility(source->IntersectingThickSlabVisibility);
    this->SetIntersectingThickSlabInteractive(source->IntersectingThickSlabInteractive);
  }
  this->EndModify(wasModifying);
}

void vtkKivoSliceDisplayNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("intersectingThickSlabVisibility", this->IntersectingThickSlabVisibility);
  xml.Write("intersectingThickSlabInteractive", this->IntersectingThickSlabInteractive);
}

void vtkKivoSliceDisplayNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  // The flags are read straight into the members, past their setters, so the explicit Modified()
  // below is what tells observers about them. A flag added later needs a line here, in WriteXML
  // and in CopyContent.
  xml.Read("intersectingThickSlabVisibility", this->IntersectingThickSlabVisibility);
  xml.Read("intersectingThickSlabInteractive", this->IntersectingThickSlabInteractive);
  this->Modified();
  this->EndModify(wasModifying);
}
