/*
 * Holds the segment editor's settings as a scene node, so that they can be copied, printed and
 * stored as XML with the scene. The segmentation and the source volume are kept as node references
 * and looked up on each request, while the remaining settings are plain members. Mask and
 * overwrite modes are integers in memory but names in XML and printed output, translated both ways
 * through two tables. Copying and reading go through the setters, between StartModify and
 * EndModify.
 */
#include "vtkKivoSegmentEditorNode.h"

#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"

#include <cstring>

vtkStandardNewMacro(vtkKivoSegmentEditorNode);

namespace
{
// The position in the table is the mode's number, so OverwriteNone is 2. The names are also what
// WriteXML stores: reordering changes the meaning of the numbers, and a renamed entry is no longer
// recognized in scenes saved before.
const char* const OverwriteModeNames[] = { "OverwriteAllSegments", "OverwriteVisibleSegments",
                                           "OverwriteNone" };
// As above, position is value: EditAllowedInsideSingleSegment is 5, the last valid mask mode.
const char* const MaskModeNames[] = { "EditAllowedEverywhere",
                                      "EditAllowedInsideAllSegments",
                                      "EditAllowedInsideVisibleSegments",
                                      "EditAllowedOutsideAllSegments",
                                      "EditAllowedOutsideVisibleSegments",
                                      "EditAllowedInsideSingleSegment" };

// N is deduced from the table, so the range check follows when an entry is added. A number outside
// the table gives null, which callers must handle.
template<int N>
const char* NameOf(const char* const (&names)[N], int value)
{
  return value >= 0 && value < N ? names[value] : nullptr;
}

// The reverse lookup, by exact and case-sensitive comparison: "OverwriteNone" gives 2. An unknown
// name gives -1, and so does null, because the loop condition tests the pointer before strcmp can
// see it.
template<int N>
int ValueOf(const char* const (&names)[N], const char* name)
{
  for (int value = 0; name && value < N; ++value)
  {
    if (std::strcmp(names[value], name) == 0)
    {
      return value;
    }
  }
  return -1;
}

// Building a std::string from a null pointer is undefined, and both unset strings and out-of-range
// mode names are null, so PrintSelf passes them through here.
std::string Text(const char* value)
{
  return value ? value : "";
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoSegmentEditorNode::CreateNodeInstance()
{
  return vtkKivoSegmentEditorNode::New();
}

vtkKivoSegmentEditorNode::vtkKivoSegmentEditorNode()
{
  this->HideFromEditors = 1;
}

vtkKivoSegmentEditorNode::~vtkKivoSegmentEditorNode()
{
  // The strings are cleared through the same setters that fill them. A further string setting
  // needs its own line here.
  this->SetSelectedSegmentID(nullptr);
  this->SetActiveEffectName(nullptr);
  this->SetMaskSegmentID(nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoSegmentEditorNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "SelectedSegmentID: " << Text(this->SelectedSegmentID) << "\n";
  os << indent << "ActiveEffectName: " << Text(this->ActiveEffectName) << "\n";
  os << indent << "MaskMode: " << Text(ConvertMaskModeToString(this->MaskMode)) << "\n";
  os << indent << "MaskSegmentID: " << Text(this->MaskSegmentID) << "\n";
  os << indent << "SourceVolumeIntensityMask: " << this->SourceVolumeIntensityMask << "\n";
  os << indent << "SourceVolumeIntensityMaskRange: " << this->SourceVolumeIntensityMaskRange[0]
     << " " << this->SourceVolumeIntensityMaskRange[1] << "\n";
  os << indent << "OverwriteMode: " << Text(ConvertOverwriteModeToString(this->OverwriteMode))
     << "\n";
}

//----------------------------------------------------------------------------
vtkKivoSegmentationNode* vtkKivoSegmentEditorNode::GetSegmentationNode()
{
  // Gives null when no node is referenced or when the referenced node is of another class, so
  // callers have to check.
  return vtkKivoSegmentationNode::SafeDownCast(
    this->GetNodeReference(GetSegmentationReferenceRole()));
}

void vtkKivoSegmentEditorNode::SetAndObserveSegmentationNode(vtkKivoSegmentationNode* node)
{
  // The reference is made by node ID, and a null node clears it.
  this->SetAndObserveNodeReferenceID(GetSegmentationReferenceRole(),
                                     node ? node->GetID() : nullptr);
}

vtkKivoScalarVolumeNode* vtkKivoSegmentEditorNode::GetSourceVolumeNode()
{
  return vtkKivoScalarVolumeNode::SafeDownCast(
    this->GetNodeReference(GetSourceVolumeReferenceRole()));
}

void vtkKivoSegmentEditorNode::SetAndObserveSourceVolumeNode(vtkKivoScalarVolumeNode* node)
{
  this->SetAndObserveNodeReferenceID(GetSourceVolumeReferenceRole(),
                                     node ? node->GetID() : nullptr);
}

vtkKivoScalarVolumeNode* vtkKivoSegmentEditorNode::GetMasterVolumeNode()
{
  // The old name only warns, on every call, and forwards, so both names work on the same
  // reference.
  vtkWarningMacro("GetMasterVolumeNode method is deprecated, please use GetSourceVolumeNode "
                  "instead");
  return this->GetSourceVolumeNode();
}

void vtkKivoSegmentEditorNode::SetAndObserveMasterVolumeNode(vtkKivoScalarVolumeNode* node)
{
  vtkWarningMacro("SetAndObserveMasterVolumeNode method is deprecated, please use "
                  "SetAndObserveSourceVolumeNode instead");
  this->SetAndObserveSourceVolumeNode(node);
}

//----------------------------------------------------------------------------
const char* vtkKivoSegmentEditorNode::ConvertOverwriteModeToString(int mode)
{
  return NameOf(OverwriteModeNames, mode);
}

int vtkKivoSegmentEditorNode::ConvertOverwriteModeFromString(const char* name)
{
  return ValueOf(OverwriteModeNames, name);
}

const char* vtkKivoSegmentEditorNode::ConvertMaskModeToString(int mode)
{
  return NameOf(MaskModeNames, mode);
}

int vtkKivoSegmentEditorNode::ConvertMaskModeFromString(const char* name)
{
  return ValueOf(MaskModeNames, name);
}

//----------------------------------------------------------------------------
void vtkKivoSegmentEditorNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  // The value returned by StartModify has to be handed back to EndModify, so there must be no
  // early return between the two.
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  // A node of another class gets only the superclass part copied. The settings below are copied
  // the same way whether or not the copy is deep; the flag matters to the superclass alone.
  if (auto* source = vtkKivoSegmentEditorNode::SafeDownCast(anode))
  {
    this->SetSelectedSegmentID(source->SelectedSegmentID);
    this->SetActiveEffectName(source->ActiveEffectName);
    this->SetMaskSegmentID(source->MaskSegmentID);
    this->SetMaskMode(source->MaskMode);
    this->SetSourceVolumeIntensityMask(source->SourceVolumeIntensityMask);
    this->SetSourceVolumeIntensityMaskRange(source->SourceVolumeIntensityMaskRange);
    this->SetOverwriteMode(source->OverwriteMode);
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoSegmentEditorNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  // An unset string is left out instead of being written as empty, which keeps "not set" distinct
  // from an empty text.
  if (this->SelectedSegmentID)
  {
    xml.Write("selectedSegmentID", this->SelectedSegmentID);
  }
  if (this->ActiveEffectName)
  {
    xml.Write("activeEffectName", this->ActiveEffectName);
  }
  if (this->MaskSegmentID)
  {
    xml.Write("maskSegmentID", this->MaskSegmentID);
  }
  // A mode outside its table has no name, and then no attribute is written.
  if (const char* mode = ConvertMaskModeToString(this->MaskMode))
  {
    xml.Write("maskMode", mode);
  }
  xml.Write("sourceVolumeIntensityMask", this->SourceVolumeIntensityMask);
  // The count 2 must match the one used in ReadXMLAttributes; the values are the lower and the
  // upper bound.
  xml.Write("sourceVolumeIntensityMaskRange", this->SourceVolumeIntensityMaskRange, 2);
  if (const char* mode = ConvertOverwriteModeToString(this->OverwriteMode))
  {
    xml.Write("overwriteMode", mode);
  }
}

//----------------------------------------------------------------------------
void vtkKivoSegmentEditorNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  std::string text;
  // Each setting is changed only if its attribute was read, so one that is absent keeps the value
  // the node already has.
  if (xml.Read("selectedSegmentID", text))
  {
    this->SetSelectedSegmentID(text.c_str());
  }
  if (xml.Read("activeEffectName", text))
  {
    this->SetActiveEffectName(text.c_str());
  }
  if (xml.Read("maskSegmentID", text))
  {
    this->SetMaskSegmentID(text.c_str());
  }
  if (xml.Read("maskMode", text))
  {
    int mode = ConvertMaskModeFromString(text.c_str());
    // -1 marks a name that is not in the table. The current mode then stays in place and the
    // warning names the text, so one unknown mode does not stop the other settings from being
    // read.
    if (mode >= 0)
    {
      this->SetMaskMode(mode);
    }
    else
    {
      vtkWarningMacro("ReadXMLAttributes: unknown mask mode " << text << " ignored");
    }
  }
  // Neither this flag nor the range below is initialized, so they may be used only after Read has
  // reported success.
  bool flag;
  if (xml.Read("sourceVolumeIntensityMask", flag))
  {
    this->SetSourceVolumeIntensityMask(flag);
  }
  double range[2];
  if (xml.Read("sourceVolumeIntensityMaskRange", range, 2))
  {
    this->SetSourceVolumeIntensityMaskRange(range);
  }
  if (xml.Read("overwriteMode", text))
  {
    // Judged separately from the mask mode, by the same rule: "OverwriteNone" sets 2, an unknown
    // name leaves the mode as it is.
    int mode = ConvertOverwriteModeFromString(text.c_str());
    if (mode >= 0)
    {
      this->SetOverwriteMode(mode);
    }
    else
    {
      vtkWarningMacro("ReadXMLAttributes: unknown overwrite mode " << text << " ignored");
    }
  }
  this->EndModify(wasModifying);
}
