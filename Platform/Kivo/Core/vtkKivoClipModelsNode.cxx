/*
 * Stores the choices that describe how slice planes clip models, and computes no clipping itself.
 * CopyContent goes through the setters, which signal only real changes, while ReadXMLAttributes
 * fills the fields directly and signals once at the end. The attribute names in WriteXML and
 * ReadXMLAttributes must stay the same for a value to survive saving and loading.
 */
#include "vtkKivoClipModelsNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoClipModelsNode);

vtkKivoNode* vtkKivoClipModelsNode::CreateNodeInstance()
{
  return vtkKivoClipModelsNode::New();
}

vtkKivoClipModelsNode::vtkKivoClipModelsNode() = default;

vtkKivoClipModelsNode::~vtkKivoClipModelsNode() = default;

void vtkKivoClipModelsNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ClipType: " << this->ClipType << "\n";
  os << indent << "RedSliceClipState: " << this->RedSliceClipState << "\n";
  os << indent << "YellowSliceClipState: " << this->YellowSliceClipState << "\n";
  os << indent << "GreenSliceClipState: " << this->GreenSliceClipState << "\n";
  os << indent << "ClippingMethod: " << this->ClippingMethod << "\n";
}

void vtkKivoClipModelsNode::SetClippingMethod(ClippingMethodType method)
{
  // Setting the current method again does not call Modified, as with the vtkSetMacro setters of
  // the other fields.
  if (this->ClippingMethod == method)
  {
    return;
  }
  this->ClippingMethod = method;
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoClipModelsNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoClipModelsNode::SafeDownCast(anode))
  {
    this->SetClipType(source->ClipType);
    this->SetRedSliceClipState(source->RedSliceClipState);
    this->SetYellowSliceClipState(source->YellowSliceClipState);
    this->SetGreenSliceClipState(source->GreenSliceClipState);
    this->SetClippingMethod(source->ClippingMethod);
  }
  this->EndModify(wasModifying);
}

void vtkKivoClipModelsNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("clipType", this->ClipType);
  xml.Write("redSliceClipState", this->RedSliceClipState);
  xml.Write("yellowSliceClipState", this->YellowSliceClipState);
  xml.Write("greenSliceClipState", this->GreenSliceClipState);
  xml.Write("clippingMethod", static_cast<int>(this->ClippingMethod));
}

void vtkKivoClipModelsNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  xml.Read("clipType", this->ClipType);
  xml.Read("redSliceClipState", this->RedSliceClipState);
  xml.Read("yellowSliceClipState", this->YellowSliceClipState);
  xml.Read("greenSliceClipState", this->GreenSliceClipState);
  int method;
  if (xml.Read("clippingMethod", method))
  {
    // The number is mapped instead of cast, so the field holds one of the two enum values: 1 gives
    // WholeCells, while 0 or an unknown value such as 7 gives Straight.
    this->ClippingMethod = method == WholeCells ? WholeCells : Straight;
  }
  // Needed because the reads above bypass the setters; it is called even when no value changed.
  this->Modified();
  this->EndModify(wasModifying);
}
