/*
 * Stores the volume IDs of the three layers of a slice view together with the blending and linking
 * settings. CopyContent passes each value through its setter, so only real differences count as
 * changes, and UpdateReferenceID renames the IDs, which are plain strings. ReadXMLAttributes mixes
 * two ways: IDs and opacities go through setters, while the integer settings are read straight
 * into the members and announced by one explicit Modified() call.
 */
#include "vtkKivoSliceCompositeNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"

#include <cstring>

vtkStandardNewMacro(vtkKivoSliceCompositeNode);

vtkKivoNode* vtkKivoSliceCompositeNode::CreateNodeInstance()
{
  return vtkKivoSliceCompositeNode::New();
}

vtkKivoSliceCompositeNode::vtkKivoSliceCompositeNode()
{
  this->HideFromEditors = 1;
}

vtkKivoSliceCompositeNode::~vtkKivoSliceCompositeNode()
{
  delete[] this->BackgroundVolumeID;
  delete[] this->ForegroundVolumeID;
  delete[] this->LabelVolumeID;
}

void vtkKivoSliceCompositeNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  // Layers without a volume have a null ID, which must not be streamed directly.
  auto text = [](const char* value) { return value ? value : "(none)"; };
  os << indent << "BackgroundVolumeID: " << text(this->BackgroundVolumeID) << "\n";
  os << indent << "ForegroundVolumeID: " << text(this->ForegroundVolumeID) << "\n";
  os << indent << "LabelVolumeID: " << text(this->LabelVolumeID) << "\n";
  os << indent << "ForegroundOpacity: " << this->ForegroundOpacity << "\n";
  os << indent << "LabelOpacity: " << this->LabelOpacity << "\n";
  os << indent << "Compositing: " << this->Compositing << "\n";
  os << indent << "LinkedControl: " << this->LinkedControl << "\n";
  os << indent << "HotLinkedControl: " << this->HotLinkedControl << "\n";
}

void vtkKivoSliceCompositeNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  // Groups the changes of all the setters below, so the value from StartModify must reach
  // EndModify even when the cast fails and nothing more is copied.
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoSliceCompositeNode::SafeDownCast(anode))
  {
    this->SetBackgroundVolumeID(source->BackgroundVolumeID);
    this->SetForegroundVolumeID(source->ForegroundVolumeID);
    this->SetLabelVolumeID(source->LabelVolumeID);
    this->SetForegroundOpacity(source->ForegroundOpacity);
    this->SetLabelOpacity(source->LabelOpacity);
    this->SetCompositing(source->Compositing);
    this->SetLinkedControl(source->LinkedControl);
    this->SetHotLinkedControl(source->HotLinkedControl);
  }
  this->EndModify(wasModifying);
}

void vtkKivoSliceCompositeNode::UpdateReferenceID(const char* oldID, const char* newID)
{
  this->Superclass::UpdateReferenceID(oldID, newID);
  // The comparison below hands oldID to strcmp, which needs a valid string, and a null newID would
  // clear the layers that match.
  if (!oldID || !newID)
  {
    return;
  }
  // An unset layer never matches, as its null ID is tested before strcmp.
  auto same = [oldID](const char* id) { return id && std::strcmp(id, oldID) == 0; };
  // The layers are tested independently, since one volume can be shown in several of them: with
  // "V1" in both background and label, both are renamed.
  if (same(this->BackgroundVolumeID))
  {
    this->SetBackgroundVolumeID(newID);
  }
  if (same(this->ForegroundVolumeID))
  {
    this->SetForegroundVolumeID(newID);
  }
  if (same(this->LabelVolumeID))
  {
    this->SetLabelVolumeID(newID);
  }
}

void vtkKivoSliceCompositeNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("backgroundVolumeID", this->BackgroundVolumeID);
  xml.Write("foregroundVolumeID", this->ForegroundVolumeID);
  xml.Write("labelVolumeID", this->LabelVolumeID);
  xml.Write("foregroundOpacity", this->ForegroundOpacity);
  xml.Write("labelOpacity", this->LabelOpacity);
  xml.Write("compositing", this->Compositing);
  xml.Write("linkedControl", this->LinkedControl);
  xml.Write("hotLinkedControl", this->HotLinkedControl);
}

void vtkKivoSliceCompositeNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  xml.ReadString("backgroundVolumeID",
                 [this](const char* value) { this->SetBackgroundVolumeID(value); });
  xml.ReadString("foregroundVolumeID",
                 [this](const char* value) { this->SetForegroundVolumeID(value); });
  xml.ReadString("labelVolumeID", [this](const char* value) { this->SetLabelVolumeID(value); });
  // Used for both opacities, each time only after a successful Read. The setters clamp to the
  // range 0 to 1, so a stored 1.7 becomes 1.0.
  double opacity;
  if (xml.Read("foregroundOpacity", opacity))
  {
    this->SetForegroundOpacity(opacity);
  }
  if (xml.Read("labelOpacity", opacity))
  {
    this->SetLabelOpacity(opacity);
  }
  // These three are read directly into the members, so no setter reports the change. Modified()
  // below does it, and it must stay before EndModify to belong to the same group.
  xml.Read("compositing", this->Compositing);
  xml.Read("linkedControl", this->LinkedControl);
  xml.Read("hotLinkedControl", this->HotLinkedControl);
  this->Modified();
  this->EndModify(wasModifying);
}
