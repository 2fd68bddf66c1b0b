/*
 * Adds a colour mode to the display node and carries it through copying, printing and XML. It
 * builds no geometry: GetOutputPolyData returns null here, so callers must cope with null unless a
 * subclass overrides it.
 */
#include "vtkKivoGlyphableVolumeSliceDisplayNode.h"

#include "vtkKivoXMLAttributes.h"

vtkKivoGlyphableVolumeSliceDisplayNode::vtkKivoGlyphableVolumeSliceDisplayNode()
{
  this->Visibility = 0;
}

vtkKivoGlyphableVolumeSliceDisplayNode::~vtkKivoGlyphableVolumeSliceDisplayNode() = default;

void vtkKivoGlyphableVolumeSliceDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ColorMode: " << this->ColorMode << "\n";
}

vtkPolyData* vtkKivoGlyphableVolumeSliceDisplayNode::GetOutputPolyData()
{
  return nullptr;
}

void vtkKivoGlyphableVolumeSliceDisplayNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoGlyphableVolumeSliceDisplayNode::SafeDownCast(anode))
  {
    // The setter clamps to the 0 to 1 range and marks the node modified only when the value
    // differs.
    this->SetColorMode(source->ColorMode);
  }
  this->EndModify(wasModifying);
}

void vtkKivoGlyphableVolumeSliceDisplayNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes(element).Write("colorMode", this->ColorMode);
}

void vtkKivoGlyphableVolumeSliceDisplayNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes(element).Read("colorMode", this->ColorMode);
  // Read stores straight into the member, bypassing the setter and its notification, so the change
  // is announced here.
  this->Modified();
  this->EndModify(wasModifying);
}
