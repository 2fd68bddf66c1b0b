/*
 * Keeps the settings of a colour legend: placement, title, label style and a reference to the
 * display node it describes. The setters clamp or check their input and signal a modification when
 * the stored value changes, while edits made directly on the two text properties reach the node
 * through one shared callback. Copying and scene loading pass plain values through the same
 * setters, so a file meets the same limits as calling code. On removal from a scene, the node
 * first undoes the references to itself and may take its primary display node with it.
 */
#include "vtkKivoColorLegendDisplayNode.h"

#include "vtkKivoDisplayableNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkTextProperty.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

vtkStandardNewMacro(vtkKivoColorLegendDisplayNode);

// The new node comes with a reference count of one, which the caller has to release.
vtkKivoNode* vtkKivoColorLegendDisplayNode::CreateNodeInstance()
{
  return vtkKivoColorLegendDisplayNode::New();
}

namespace
{
// Clamps to 0..1, so 1.4 gives 1.0 and -0.2 gives 0.0. The argument order of std::max matters for
// NaN: the comparison 0.0 < NaN is false, so NaN ends as 0.0 instead of being stored.
double Fraction(double value)
{
  return std::min(1.0, std::max(0.0, value));
}

// The format reaches printf in the views, and may come from a scene file: at most one
// conversion, of a number or a text, with flags, width and precision of a few digits.
bool IsSafeLabelFormat(const std::string& format)
{
  int conversions = 0;
  const size_t size = format.size();
  // Moves the caller's index past a run of digits, as i is taken by reference, and accepts a run
  // of at most three. An empty run passes too, because width and precision are optional.
  auto digits = [&format, size](size_t& i)
  {
    size_t start = i;
    while (i < size && std::isdigit(static_cast<unsigned char>(format[i])))
    {
      ++i;
    }
    return i - start <= 3;
  };
  for (size_t i = 0; i < size; ++i)
  {
    if (format[i] != '%')
    {
      continue;
    }
    // A doubled percent sign prints one literal sign and is not counted. A lone one at the end
    // leaves i equal to size, which the conversion check below turns down.
    if (++i < size && format[i] == '%')
    {
      continue;
    }
    // strchr also matches the terminator of the string it searches, so without the second test an
    // embedded null character would pass as a flag.
    while (i < size && std::strchr("-+ #0", format[i]) && format[i] != '\0')
    {
      ++i;
    }
    if (!digits(i))
    {
      return false;
    }
    // For "%.1f" the width is empty, the increment steps over the dot, digits consumes the 1, and
    // i then stands on f, the conversion letter.
    if (i < size && format[i] == '.' && !digits(++i))
    {
      return false;
    }
    // Length modifiers, a star width and integer conversions also end here, so "%ld", "%*f" and
    // "%d" are all refused.
    if (i >= size || !std::strchr("feEgGs", format[i]) || format[i] == '\0')
    {
      return false;
    }
    ++conversions;
  }
  // Zero conversions are accepted, so an empty format or fixed text passes; "%.1f %s" counts two
  // and fails.
  return conversions <= 1;
}

void SetDefaultTextProperty(vtkTextProperty* property)
{
  property->SetColor(1.0, 1.0, 1.0);
  property->SetOpacity(1.0);
  property->ShadowOn();
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoColorLegendDisplayNode::vtkKivoColorLegendDisplayNode()
  : TitleTextProperty(vtkTextProperty::New())
  , LabelTextProperty(vtkTextProperty::New())
  , LabelFormat(GetDefaultNumericLabelFormat())
{
  // Declares the role together with the event to observe on the node it refers to.
  this->AddNodeReferenceRole(GetPrimaryDisplayNodeReferenceRole(), { vtkCommand::ModifiedEvent });
  // The defaults are set before the observers are attached, so they do not call Modified on a node
  // still under construction.
  SetDefaultTextProperty(this->TitleTextProperty);
  SetDefaultTextProperty(this->LabelTextProperty);
  // Both text properties keep their own reference to the callback, so it outlives this local
  // variable.
  vtkNew<vtkCallbackCommand> callback;
  callback->SetCallback(&vtkKivoColorLegendDisplayNode::OnTextPropertyModified);
  // The client data is a plain pointer that does not keep the node alive; the destructor therefore
  // has to remove both observers.
  callback->SetClientData(this);
  this->TitleObserverTag =
    this->TitleTextProperty->AddObserver(vtkCommand::ModifiedEvent, callback);
  this->LabelObserverTag =
    this->LabelTextProperty->AddObserver(vtkCommand::ModifiedEvent, callback);
}

vtkKivoColorLegendDisplayNode::~vtkKivoColorLegendDisplayNode()
{
  // Other code may still hold a reference to a text property after the Delete calls below. Were
  // the observers left in place, a later change of that property would call back into a destroyed
  // node.
  this->TitleTextProperty->RemoveObserver(this->TitleObserverTag);
  this->LabelTextProperty->RemoveObserver(this->LabelObserverTag);
  this->TitleTextProperty->Delete();
  this->LabelTextProperty->Delete();
}

void vtkKivoColorLegendDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Orientation: " << this->Orientation << "\n";
  os << indent << "Position: " << this->Position[0] << " " << this->Position[1] << "\n";
  os << indent << "Size: " << this->Size[0] << " " << this->Size[1] << "\n";
  os << indent << "TitleText: " << this->TitleText << "\n";
  os << indent << "TitleTextProperty: " << GetTextPropertyAsString(this->TitleTextProperty) << "\n";
  os << indent << "LabelTextProperty: " << GetTextPropertyAsString(this->LabelTextProperty) << "\n";
  os << indent << "LabelFormat: " << this->LabelFormat << "\n";
  os << indent << "UseColorNamesForLabels: " << this->UseColorNamesForLabels << "\n";
  os << indent << "NumberOfLabels: " << this->NumberOfLabels << "\n";
  os << indent << "MaxNumberOfColors: " << this->MaxNumberOfColors << "\n";
}

void vtkKivoColorLegendDisplayNode::RegisterNodeClasses(vtkKivoScene* scene)
{
  // A null scene is ignored, and a repeated call leaves the existing registration alone.
  if (scene && !scene->IsNodeClassRegistered("vtkKivoColorLegendDisplayNode"))
  {
    scene->RegisterNodeClass(vtkNew<vtkKivoColorLegendDisplayNode>());
  }
}

void vtkKivoColorLegendDisplayNode::OnTextPropertyModified(vtkObject*, unsigned long,
                                                           void* clientData, void*)
{
  static_cast<vtkKivoColorLegendDisplayNode*>(clientData)->Modified();
}

//----------------------------------------------------------------------------
vtkKivoDisplayNode* vtkKivoColorLegendDisplayNode::GetPrimaryDisplayNode()
{
  return vtkKivoDisplayNode::SafeDownCast(
    this->GetNodeReference(GetPrimaryDisplayNodeReferenceRole()));
}

void vtkKivoColorLegendDisplayNode::SetAndObservePrimaryDisplayNode(vtkKivoDisplayNode* node)
{
  // The reference is made by node ID, not by pointer, and a null node passes a null ID.
  this->SetAndObserveNodeReferenceID(GetPrimaryDisplayNodeReferenceRole(),
                                     node ? node->GetID() : nullptr);
}

void vtkKivoColorLegendDisplayNode::SetPosition(double horizontal, double vertical)
{
  // The clamped values are compared, not the raw ones: with (1.0, 0.5) stored, a call with (1.5,
  // 0.5) changes nothing and sends no event.
  double position[2] = { Fraction(horizontal), Fraction(vertical) };
  if (position[0] != this->Position[0] || position[1] != this->Position[1])
  {
    this->Position[0] = position[0];
    this->Position[1] = position[1];
    this->Modified();
  }
}

void vtkKivoColorLegendDisplayNode::SetSize(double shortSide, double longSide)
{
  double size[2] = { Fraction(shortSide), Fraction(longSide) };
  if (size[0] != this->Size[0] || size[1] != this->Size[1])
  {
    this->Size[0] = size[0];
    this->Size[1] = size[1];
    this->Modified();
  }
}

void vtkKivoColorLegendDisplayNode::SetTitleText(const std::string& text)
{
  if (text != this->TitleText)
  {
    this->TitleText = text;
    this->Modified();
  }
}

void vtkKivoColorLegendDisplayNode::SetLabelFormat(const std::string& format)
{
  // A refused format leaves the previous one in force, so a new node that reads a bad format from
  // a file keeps its default.
  if (!IsSafeLabelFormat(format))
  {
    vtkWarningMacro("SetLabelFormat: " << format
                                       << " is refused: a label format holds at most one "
                                          "conversion of a number or a text");
    return;
  }
  if (format != this->LabelFormat)
  {
    this->LabelFormat = format;
    this->Modified();
  }
}

//----------------------------------------------------------------------------
void vtkKivoColorLegendDisplayNode::SetScene(vtkKivoScene* scene)
{
  // The old scene has to be fetched before the superclass call at the end replaces it.
  vtkKivoScene* oldScene = this->GetScene();
  const char* id = this->GetID();
  // The lookup by ID tells a removal from other changes of scene: as long as the old scene still
  // finds this node under its ID, the references stay as they are.
  if (oldScene && oldScene != scene && id && oldScene->GetNodeByID(id) != this)
  {
    // Just removed from its scene. The displayable node would keep listing the legend among
    // its display nodes, and the primary display node, which the scene kept because the
    // legend still referred to it, would outlive its displayable node.
    std::vector<vtkKivoNode*> users;
    oldScene->GetReferencingNodes(this, users);
    for (vtkKivoNode* user : users)
    {
      auto* displayable = vtkKivoDisplayableNode::SafeDownCast(user);
      const char* role = vtkKivoDisplayableNode::GetDisplayNodeReferenceRole();
      // Runs backwards because removing an entry shifts the later ones down. A referencing node
      // that is not displayable starts at -1 and is skipped.
      for (int n = displayable ? displayable->GetNumberOfDisplayNodes() - 1 : -1; n >= 0; --n)
      {
        const char* displayID = displayable->GetNthNodeReferenceID(role, n);
        if (displayID && std::strcmp(displayID, id) == 0)
        {
          displayable->RemoveNthNodeReferenceID(role, n);
        }
      }
    }
    vtkKivoDisplayNode* primary = this->GetPrimaryDisplayNode();
    if (primary && oldScene->IsNodePresent(primary))
    {
      oldScene->GetReferencingNodes(primary, users);
      // While the displayable node is still in the scene it refers to the primary display node,
      // which therefore stays. When the displayable node has gone as well and no other node refers
      // to the primary one, it is removed here.
      if (users.empty())
      {
        oldScene->RemoveNode(primary);
      }
    }
  }
  this->Superclass::SetScene(scene);
}

//----------------------------------------------------------------------------
void vtkKivoColorLegendDisplayNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  // Brackets the whole copy, whose setters may each report a modification.
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoColorLegendDisplayNode::SafeDownCast(anode))
  {
    this->SetOrientation(source->Orientation);
    this->SetPosition(source->Position);
    this->SetSize(source->Size);
    this->SetTitleText(source->TitleText);
    // Copies the values into the existing text property instead of swapping the object, so the
    // observers and pointers handed out earlier stay valid.
    this->TitleTextProperty->ShallowCopy(source->TitleTextProperty);
    this->LabelTextProperty->ShallowCopy(source->LabelTextProperty);
    this->SetLabelFormat(source->LabelFormat);
    this->SetUseColorNamesForLabels(source->UseColorNamesForLabels);
    this->SetNumberOfLabels(source->NumberOfLabels);
    this->SetMaxNumberOfColors(source->MaxNumberOfColors);
  }
  this->EndModify(wasModifying);
}

void vtkKivoColorLegendDisplayNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  // The attribute names have to match those in ReadXMLAttributes, or a saved setting is not
  // restored.
  vtkKivoXMLAttributes xml(element);
  xml.Write("orientation", this->Orientation);
  xml.Write("position", this->Position, 2);
  xml.Write("size", this->Size, 2);
  xml.Write("titleText", this->TitleText);
  xml.Write("titleTextProperty", GetTextPropertyAsString(this->TitleTextProperty));
  xml.Write("labelTextProperty", GetTextPropertyAsString(this->LabelTextProperty));
  xml.Write("labelFormat", this->LabelFormat);
  xml.Write("useColorNamesForLabels", this->UseColorNamesForLabels);
  xml.Write("numberOfLabels", this->NumberOfLabels);
  xml.Write("maxNumberOfColors", this->MaxNumberOfColors);
}

void vtkKivoColorLegendDisplayNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  int number = 0;
  // Each setting is applied only if its attribute could be read; otherwise the node keeps the
  // value it had.
  if (xml.Read("orientation", number))
  {
    this->SetOrientation(number);
  }
  double pair[2];
  if (xml.Read("position", pair, 2))
  {
    // Going through the setters limits what a file can set: a position of (1.4, 0.5) is stored as
    // (1.0, 0.5), and 200 labels become 64.
    this->SetPosition(pair);
  }
  if (xml.Read("size", pair, 2))
  {
    this->SetSize(pair);
  }
  std::string text;
  if (xml.Read("titleText", text))
  {
    this->SetTitleText(text);
  }
  if (xml.Read("titleTextProperty", text))
  {
    // Updates the property in place, which keeps its observer attached.
    UpdateTextPropertyFromString(text, this->TitleTextProperty);
  }
  if (xml.Read("labelTextProperty", text))
  {
    UpdateTextPropertyFromString(text, this->LabelTextProperty);
  }
  if (xml.Read("labelFormat", text))
  {
    this->SetLabelFormat(text);
  }
  bool flag = false;
  if (xml.Read("useColorNamesForLabels", flag))
  {
    this->SetUseColorNamesForLabels(flag);
  }
  if (xml.Read("numberOfLabels", number))
  {
    this->SetNumberOfLabels(number);
  }
  if (xml.Read("maxNumberOfColors", number))
  {
    this->SetMaxNumberOfColors(number);
  }
  // Reports a modification even if the attributes matched the current values and no setter did so.
  this->Modified();
  this->EndModify(wasModifying);
}
