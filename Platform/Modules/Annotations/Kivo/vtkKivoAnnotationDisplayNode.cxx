/*
 * Adds a text scale to what the base display node prints, copies and keeps in scene files. The
 * overrides that handle this content call the base class first and then deal with the scale.
 * Copying and reading go through SetTextScale, which raises a modified event only when the value
 * differs.
 */
#include "vtkKivoAnnotationDisplayNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoAnnotationDisplayNode);

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoAnnotationDisplayNode::CreateNodeInstance()
{
  return vtkKivoAnnotationDisplayNode::New();
}

//----------------------------------------------------------------------------
vtkKivoAnnotationDisplayNode::vtkKivoAnnotationDisplayNode() = default;

//----------------------------------------------------------------------------
vtkKivoAnnotationDisplayNode::~vtkKivoAnnotationDisplayNode() = default;

//----------------------------------------------------------------------------
void vtkKivoAnnotationDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "TextScale: " << this->TextScale << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationDisplayNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  // The bracket spans the base class part and the scale, so both belong to one modification;
  // EndModify needs the state that StartModify returned.
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  // For a source of another class the cast gives null, and only the base content is copied.
  if (auto* source = vtkKivoAnnotationDisplayNode::SafeDownCast(anode))
  {
    this->SetTextScale(source->TextScale);
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationDisplayNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes(element).Write("textScale", this->TextScale);
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationDisplayNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  // Starts from the current scale, which stays in place when Read reports no value.
  double scale = this->TextScale;
  if (vtkKivoXMLAttributes(element).Read("textScale", scale))
  {
    this->SetTextScale(scale);
  }
  this->EndModify(wasModifying);
}
