/*
 * Keeps one flag, EditorVisibility, on top of the inherited display properties and carries it
 * through copying, printing and the scene file's XML. Each override lets the superclass handle its
 * own part first.
 */
#include "vtkKivoTransformDisplayNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoTransformDisplayNode);

vtkKivoNode* vtkKivoTransformDisplayNode::CreateNodeInstance()
{
  return vtkKivoTransformDisplayNode::New();
}

vtkKivoTransformDisplayNode::vtkKivoTransformDisplayNode() = default;

vtkKivoTransformDisplayNode::~vtkKivoTransformDisplayNode() = default;

void vtkKivoTransformDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "EditorVisibility: " << this->EditorVisibility << "\n";
}

void vtkKivoTransformDisplayNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoTransformDisplayNode::SafeDownCast(anode))
  {
    // The setter raises a modification only when the value differs, so copying an equal flag adds
    // no change of its own.
    this->SetEditorVisibility(source->EditorVisibility);
  }
  this->EndModify(wasModifying);
}

void vtkKivoTransformDisplayNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes(element).Write("editorVisibility", this->EditorVisibility);
}

void vtkKivoTransformDisplayNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  // Read fills the field directly and bypasses the setter, which is why Modified() is called
  // explicitly afterwards.
  vtkKivoXMLAttributes(element).Read("editorVisibility", this->EditorVisibility);
  this->Modified();
  this->EndModify(wasModifying);
}
