/*
 * Keeps a crosshair's state in four plain values and carries them through copying, printing and
 * XML; copying goes through the setters, while XML reading fills the members directly and then
 * signals the change itself.
 */
#include "vtkKivoCrosshairNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoCrosshairNode);

vtkKivoNode* vtkKivoCrosshairNode::CreateNodeInstance()
{
  // The caller receives the reference that New() creates and has to release it.
  return vtkKivoCrosshairNode::New();
}

vtkKivoCrosshairNode::vtkKivoCrosshairNode()
{
  this->HideFromEditors = 1;
}

vtkKivoCrosshairNode::~vtkKivoCrosshairNode() = default;

void vtkKivoCrosshairNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "CrosshairBehavior: " << this->CrosshairBehavior << "\n";
  os << indent << "CrosshairMode: " << this->CrosshairMode << "\n";
  os << indent << "CrosshairThickness: " << this->CrosshairThickness << "\n";
  os << indent << "CrosshairRAS: " << this->CrosshairRAS[0] << " " << this->CrosshairRAS[1] << " "
     << this->CrosshairRAS[2] << "\n";
}

void vtkKivoCrosshairNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  // The cast gives null for a null or unrelated node, and then just the superclass part is copied;
  // deepCopy makes no difference to these plain values.
  if (auto* source = vtkKivoCrosshairNode::SafeDownCast(anode))
  {
    this->SetCrosshairBehavior(source->CrosshairBehavior);
    this->SetCrosshairMode(source->CrosshairMode);
    this->SetCrosshairThickness(source->CrosshairThickness);
    this->SetCrosshairRAS(source->CrosshairRAS);
  }
  // Takes the value StartModify returned, so an early return added above would leave the pair
  // open.
  this->EndModify(wasModifying);
}

void vtkKivoCrosshairNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("crosshairBehavior", this->CrosshairBehavior);
  xml.Write("crosshairMode", this->CrosshairMode);
  xml.Write("crosshairThickness", this->CrosshairThickness);
  xml.Write("crosshairRAS", this->CrosshairRAS, 3);
}

void vtkKivoCrosshairNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  xml.Read("crosshairBehavior", this->CrosshairBehavior);
  xml.Read("crosshairMode", this->CrosshairMode);
  xml.Read("crosshairThickness", this->CrosshairThickness);
  xml.Read("crosshairRAS", this->CrosshairRAS, 3);
  // The reads above bypass the setters, which call Modified() on a change, so it is called here,
  // even when no value differs.
  this->Modified();
  this->EndModify(wasModifying);
}
