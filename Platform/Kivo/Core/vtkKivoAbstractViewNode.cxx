/*
 * Holds the display and layout state shared by views: label, colour, group, visibility,
 * orientation marker, ruler and axis labels. Links to the parent layout node and the interaction
 * node are kept as node references under fixed role names, and the maximized state is looked up in
 * the scene's layout node on each call. CopyContent, Reset, WriteXML and ReadXMLAttributes each
 * treat the same fields by their own rules, so a new field has to be considered in all of them.
 * The axis labels also serve to turn a direction vector into text.
 */
#include "vtkKivoAbstractViewNode.h"

#include "vtkKivoInteractionNode.h"
#include "vtkKivoLayoutNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The getters and setters of a reference must use the same role, otherwise a stored ID is not
// found again.
const char ParentLayoutNodeRole[] = "parentLayoutNode";
const char InteractionNodeRole[] = "interaction";
// Two labels for each axis, the negative side first: axis 0 uses entries 0 and 1, axis 1 entries 2
// and 3, axis 2 entries 4 and 5. GetDirectionLabel computes its index from this order.
const char* const DefaultAxisLabels[] = { "L", "R", "P", "A", "I", "S" };
} // namespace

//----------------------------------------------------------------------------
vtkKivoAbstractViewNode::vtkKivoAbstractViewNode()
{
  for (int i = 0; i < AxisLabelsCount; ++i)
  {
    this->AxisLabels[i] = DefaultAxisLabels[i];
  }
}

vtkKivoAbstractViewNode::~vtkKivoAbstractViewNode()
{
  delete[] this->LayoutLabel;
}

//----------------------------------------------------------------------------
void vtkKivoAbstractViewNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "LayoutName: " << (this->GetLayoutName() ? this->GetLayoutName() : "(none)")
     << "\n";
  os << indent << "LayoutLabel: " << (this->LayoutLabel ? this->LayoutLabel : "(none)") << "\n";
  os << indent << "LayoutColor: " << this->LayoutColor[0] << " " << this->LayoutColor[1] << " "
     << this->LayoutColor[2] << "\n";
  os << indent << "ViewGroup: " << this->ViewGroup << "\n";
  os << indent << "Visibility: " << this->Visibility << "\n";
  os << indent << "MappedInLayout: " << this->MappedInLayout << "\n";
  os << indent << "LinkedControl: " << this->LinkedControl << "\n";
  os << indent << "OrientationMarkerType: " << this->OrientationMarkerType << "\n";
  os << indent << "OrientationMarkerSize: " << this->OrientationMarkerSize << "\n";
  os << indent << "RulerType: " << this->RulerType << "\n";
  os << indent << "RulerColor: " << this->RulerColor << "\n";
  os << indent << "AxisLabels:";
  for (const std::string& label : this->AxisLabels)
  {
    os << " " << label;
  }
  os << "\n";
}

//----------------------------------------------------------------------------
bool vtkKivoAbstractViewNode::IsViewVisibleInLayout()
{
  return this->Visibility && this->MappedInLayout;
}

//----------------------------------------------------------------------------
vtkKivoLayoutNode* vtkKivoAbstractViewNode::GetMaximizedState(bool& maximized, bool& canBeMaximized)
{
  // Set before the lookup, so both outputs are defined when there is no scene or layout node.
  maximized = false;
  canBeMaximized = false;
  vtkKivoScene* scene = this->GetScene();
  vtkKivoLayoutNode* layoutNode =
    scene ? vtkKivoLayoutNode::SafeDownCast(scene->GetFirstNodeByClass("vtkKivoLayoutNode"))
          : nullptr;
  if (!layoutNode)
  {
    return nullptr;
  }
  // Only a view without a parent layout node can be maximized. The ID is tested, so a parent that
  // is not yet found in the scene counts too.
  canBeMaximized = this->GetParentLayoutNodeID() == nullptr;
  for (int i = 0; i < layoutNode->GetNumberOfMaximizedViewNodes(); ++i)
  {
    if (layoutNode->GetMaximizedViewNode(i) == this)
    {
      maximized = true;
    }
  }
  return layoutNode;
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoAbstractViewNode::GetParentLayoutNode()
{
  return this->GetNodeReference(ParentLayoutNodeRole);
}

const char* vtkKivoAbstractViewNode::GetParentLayoutNodeID()
{
  return this->GetNodeReferenceID(ParentLayoutNodeRole);
}

void vtkKivoAbstractViewNode::SetParentLayoutNodeID(const char* id)
{
  this->SetNodeReferenceID(ParentLayoutNodeRole, id);
}

//----------------------------------------------------------------------------
vtkKivoInteractionNode* vtkKivoAbstractViewNode::GetInteractionNode()
{
  // An ID that is set takes precedence even when it leads to no interaction node; the result is
  // then null. The scene's singleton is used only when no ID is set.
  if (this->GetNodeReferenceID(InteractionNodeRole))
  {
    return vtkKivoInteractionNode::SafeDownCast(this->GetNodeReference(InteractionNodeRole));
  }
  vtkKivoScene* scene = this->GetScene();
  return scene ? vtkKivoInteractionNode::SafeDownCast(
                   scene->GetNodeByID("vtkKivoInteractionNodeSingleton"))
               : nullptr;
}

void vtkKivoAbstractViewNode::SetInteractionNodeID(const char* id)
{
  this->SetNodeReferenceID(InteractionNodeRole, id);
}

//----------------------------------------------------------------------------
const char* vtkKivoAbstractViewNode::GetAxisLabel(int index)
{
  if (index < 0 || index >= AxisLabelsCount)
  {
    vtkErrorMacro("GetAxisLabel: index " << index << " is out of range");
    return nullptr;
  }
  // Points into the stored string, so it is valid only until that label changes.
  return this->AxisLabels[index].c_str();
}

void vtkKivoAbstractViewNode::SetAxisLabel(int index, const char* label)
{
  if (index < 0 || index >= AxisLabelsCount)
  {
    vtkErrorMacro("SetAxisLabel: index " << index << " is out of range");
    return;
  }
  // A null label is stored as empty text, since std::string cannot be built from null.
  std::string text = label ? label : "";
  // Setting an equal label sends no modification, which matters when CopyContent sets all labels
  // again.
  if (this->AxisLabels[index] == text)
  {
    return;
  }
  this->AxisLabels[index] = text;
  this->Modified();
}

//----------------------------------------------------------------------------
std::string vtkKivoAbstractViewNode::GetDirectionLabel(double direction[3], bool positive,
                                                       double toleranceDeg)
{
  // Works on a copy, because Normalize changes its argument and the caller's vector must stay as
  // it was. A zero vector has no direction and gives empty text.
  double d[3] = { direction[0], direction[1], direction[2] };
  if (vtkMath::Normalize(d) == 0.0)
  {
    return std::string();
  }
  // The label for the negative end is that of the opposite direction.
  if (!positive)
  {
    d[0] = -d[0];
    d[1] = -d[1];
    d[2] = -d[2];
  }
  // Picks the label of the side the direction points to: a positive component on axis 2 gives
  // index 5, a negative one index 4.
  auto labelOf = [this, &d](int axis)
  { return this->AxisLabels[2 * axis + (d[axis] > 0 ? 1 : 0)]; };
  int dominant = 0;
  for (int axis = 1; axis < 3; ++axis)
  {
    // On a tie the lower axis stays dominant.
    if (std::fabs(d[axis]) > std::fabs(d[dominant]))
    {
      dominant = axis;
    }
  }
  // Rounding can leave a component slightly above 1, for which acos would return NaN; min prevents
  // that.
  double angle = vtkMath::DegreesFromRadians(std::acos(std::min(1.0, std::fabs(d[dominant]))));
  // Close enough to one axis, a single label is enough.
  if (angle <= toleranceDeg)
  {
    return labelOf(dominant);
  }
  std::vector<int> axes = { 0, 1, 2 };
  // The strongest component comes first in the combined label.
  std::sort(axes.begin(), axes.end(),
            [&d](int a, int b) { return std::fabs(d[a]) > std::fabs(d[b]); });
  // A component equals the sine of the angle between the direction and the plane across that axis,
  // so axes within the tolerance of that plane are left out. With default labels and 10 degrees,
  // (0.8, 0.6, 0) is about 37 degrees off axis 0; 0.8 and 0.6 exceed 0.17 and 0 does not, giving
  // "RA".
  double threshold = std::sin(vtkMath::RadiansFromDegrees(toleranceDeg));
  std::string label;
  for (int axis : axes)
  {
    if (std::fabs(d[axis]) > threshold)
    {
      label += labelOf(axis);
    }
  }
  return label;
}

//----------------------------------------------------------------------------
void vtkKivoAbstractViewNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  // A source of another class still passes through the superclass copy; only the view fields are
  // skipped.
  if (auto* source = vtkKivoAbstractViewNode::SafeDownCast(anode))
  {
    this->SetLayoutLabel(source->LayoutLabel);
    this->SetLayoutColor(source->LayoutColor);
    this->SetViewGroup(source->ViewGroup);
    this->SetVisibility(source->Visibility);
    this->SetMappedInLayout(source->MappedInLayout);
    this->SetLinkedControl(source->LinkedControl);
    this->SetOrientationMarkerType(source->OrientationMarkerType);
    this->SetOrientationMarkerSize(source->OrientationMarkerSize);
    this->SetRulerType(source->RulerType);
    this->SetRulerColor(source->RulerColor);
    for (int i = 0; i < AxisLabelsCount; ++i)
    {
      this->SetAxisLabel(i, source->AxisLabels[i].c_str());
    }
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoAbstractViewNode::Reset(vtkKivoNode* defaultNode)
{
  // Copied as text because the superclass reset may replace the label and free the old characters.
  // The separate flag tells a null label from an empty one, so null is restored as null.
  const std::string label = this->LayoutLabel ? this->LayoutLabel : "";
  const bool hadLabel = this->LayoutLabel != nullptr;
  double color[3];
  this->GetLayoutColor(color);
  const int viewGroup = this->ViewGroup;
  const int mapped = this->MappedInLayout;
  // One modification at the end, with the view as it will stay.
  const int wasModifying = this->StartModify();
  // Label, colour, group and mapped state are put back afterwards; the other fields stay as this
  // call leaves them.
  this->Superclass::Reset(defaultNode);
  this->SetLayoutLabel(hadLabel ? label.c_str() : nullptr);
  this->SetLayoutColor(color);
  this->SetViewGroup(viewGroup);
  this->SetMappedInLayout(mapped);
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoAbstractViewNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  // The attribute names must match those in ReadXMLAttributes, or the value is lost on reading.
  xml.Write("layoutLabel", this->LayoutLabel);
  xml.Write("layoutColor", this->LayoutColor, 3);
  xml.Write("viewGroup", this->ViewGroup);
  xml.Write("visibility", this->Visibility);
  xml.Write("mappedInLayout", this->MappedInLayout);
  xml.Write("linkedControl", this->LinkedControl);
  xml.Write("orientationMarkerType", this->OrientationMarkerType);
  xml.Write("orientationMarkerSize", this->OrientationMarkerSize);
  xml.Write("rulerType", this->RulerType);
  xml.Write("rulerColor", this->RulerColor);
  xml.Write("axisLabels",
            std::vector<std::string>(this->AxisLabels, this->AxisLabels + AxisLabelsCount));
}

//----------------------------------------------------------------------------
void vtkKivoAbstractViewNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  // The label is an owned character array, so it goes through its setter, which handles the old
  // memory.
  xml.ReadString("layoutLabel", [this](const char* value) { this->SetLayoutLabel(value); });
  // This and the reads below write straight into the fields, so no setter reports a change; the
  // Modified call at the end does it for all of them.
  xml.Read("layoutColor", this->LayoutColor, 3);
  xml.Read("viewGroup", this->ViewGroup);
  xml.Read("visibility", this->Visibility);
  xml.Read("mappedInLayout", this->MappedInLayout);
  xml.Read("linkedControl", this->LinkedControl);
  xml.Read("orientationMarkerType", this->OrientationMarkerType);
  xml.Read("orientationMarkerSize", this->OrientationMarkerSize);
  xml.Read("rulerType", this->RulerType);
  xml.Read("rulerColor", this->RulerColor);
  std::vector<std::string> labels;
  // A list of any other length is ignored as a whole, so the labels are never replaced in part and
  // the index stays in range.
  if (xml.Read("axisLabels", labels) && labels.size() == AxisLabelsCount)
  {
    for (int i = 0; i < AxisLabelsCount; ++i)
    {
      this->AxisLabels[i] = labels[static_cast<size_t>(i)];
    }
  }
  // Called before EndModify so that it falls within the same group of changes.
  this->Modified();
  this->EndModify(wasModifying);
}
