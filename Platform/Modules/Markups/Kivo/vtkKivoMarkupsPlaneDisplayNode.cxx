#include "vtkKivoMarkupsPlaneDisplayNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoMarkupsPlaneDisplayNode);

//----------------------------------------------------------------------------
vtkKivoMarkupsPlaneDisplayNode::vtkKivoMarkupsPlaneDisplayNode() = default;

vtkKivoMarkupsPlaneDisplayNode::~vtkKivoMarkupsPlaneDisplayNode() = default;

void vtkKivoMarkupsPlaneDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "NormalVisibility: " << this->NormalVisibility << "\n";
  os << indent << "NormalOpacity: " << this->NormalOpacity << "\n";
}

vtkKivoNode* vtkKivoMarkupsPlaneDisplayNode::CreateNodeInstance()
{
  return vtkKivoMarkupsPlaneDisplayNode::New();
}

bool vtkKivoMarkupsPlaneDisplayNode::GetCanDisplayScaleHandle()
{
  return true;
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsPlaneDisplayNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoMarkupsPlaneDisplayNode::SafeDownCast(anode))
  {
    this->SetNormalVisibility(source->NormalVisibility);
    this->SetNormalOpacity(source->NormalOpacity);
  }
  this->EndModify(wasModifying);
}

void vtkKivoMarkupsPlaneDisplayNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("normalVisibility", this->NormalVisibility);
  xml.Write("normalOpacity", this->NormalOpacity);
}

void vtkKivoMarkupsPlaneDisplayNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  bool visible = true;
  if (xml.Read("normalVisibility", visible))
  {
    this->SetNormalVisibility(visible);
  }
  double opacity = 1.0;
  if (xml.Read("normalOpacity", opacity))
  {
    this->SetNormalOpacity(opacity);
  }
  this->EndModify(wasModifying);
}
