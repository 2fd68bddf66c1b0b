/*
 * Keeps the drawing settings of a markup and carries them between nodes, XML attributes and
 * printed text. Enumerated settings travel as names from the tables below, so files hold words
 * rather than numbers. Copying and reading go through the setters, each inside one
 * StartModify/EndModify pair, while the label style lives in a separate text property object whose
 * modifications are passed on to the node by an observer. A new setting has to be added to
 * PrintSelf, CopyContent, WriteXML and ReadXMLAttributes alike, or it is lost on that path.
 */
#include "vtkKivoMarkupsDisplayNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkTextProperty.h"

#include <cstring>

vtkStandardNewMacro(vtkKivoMarkupsDisplayNode);

namespace
{
// The index of a name is its enum value, from "" at GlyphTypeInvalid (0) to "HookedArrow2D" at 14.
// Nothing ties the length to GlyphType_Last, so a new glyph type needs its name added here at the
// matching position. The strings are also the spelling used in XML; a renamed entry is no longer
// recognised when an older file is read.
const char* const GlyphTypeNames[] = { "",           "StarBurst2D",  "Cross2D",
                                       "CrossDot2D", "ThickCross2D", "Dash2D",
                                       "Sphere3D",   "Vertex2D",     "Circle2D",
                                       "Triangle2D", "Square2D",     "Diamond2D",
                                       "Arrow2D",    "ThickArrow2D", "HookedArrow2D" };
// Indexed by SnapModeUnconstrained (0) and SnapModeToVisibleSurface (1); the order must follow
// that enum.
const char* const SnapModeNames[] = { "unconstrained", "toVisibleSurface" };
// Indexed by UseLineThickness (0) and UseLineDiameter (1), in the same way.
const char* const CurveLineSizeModeNames[] = { "UseLineThickness", "UseLineDiameter" };

// Looks up a name by index, with the array length deduced from the table so that the upper bound
// follows its size. The result points to a string literal: it stays valid for the whole run and
// must not be freed.
template<size_t Count>
const char* NameOf(const char* const (&names)[Count], int value, int first)
{
  // The lower bound keeps negative values from indexing the table. With the glyph names and first
  // = 1, value 6 gives "Sphere3D", while 0 and 15 give "".
  return value >= first && value < static_cast<int>(Count) ? names[value] : "";
}

/// The value of the name, or 0 when there is none.
template<size_t Count>
int ValueOf(const char* const (&names)[Count], const char* name, int first)
{
  // A null name fails the loop condition at once and falls through to 0, so strcmp never sees it.
  // The search starts at first, which keeps the empty placeholder of the glyph table out of the
  // comparison.
  for (int value = first; name && value < static_cast<int>(Count); ++value)
  {
    // The comparison is exact and case-sensitive: "Square2D" gives 10, "square2d" gives 0.
    if (std::strcmp(name, names[value]) == 0)
    {
      return value;
    }
  }
  return 0;
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoMarkupsDisplayNode::vtkKivoMarkupsDisplayNode()
  : TextProperty(vtkTextProperty::New())
{
  // The two colours are inherited members, so they cannot have default initialisers in this
  // class's header like the other settings. They are assigned directly because no one can be
  // observing the node yet. Components run from 0 to 1, which is why the 8-bit values are divided
  // by 255: 188 becomes about 0.737.
  this->Color[0] = 188.0 / 255.0;
  this->Color[1] = 65.0 / 255.0;
  this->Color[2] = 28.0 / 255.0;
  this->SelectedColor[0] = 68.0 / 255.0;
  this->SelectedColor[1] = 172.0 / 255.0;
  this->SelectedColor[2] = 100.0 / 255.0;
  // The text defaults are set before the observer is attached, so they do not call Modified() on a
  // node still under construction.
  this->TextProperty->SetFontFamilyToArial();
  this->TextProperty->SetBackgroundOpacity(0.0);
  // The text property takes its own reference to the command in AddObserver, so the command
  // outlives this local smart pointer.
  vtkNew<vtkCallbackCommand> callback;
  callback->SetCallback(&vtkKivoMarkupsDisplayNode::OnTextPropertyModified);
  // The client data is a plain pointer that does not keep the node alive; the destructor therefore
  // has to detach the observer.
  callback->SetClientData(this);
  this->TextPropertyObserverTag =
    this->TextProperty->AddObserver(vtkCommand::ModifiedEvent, callback);
}

vtkKivoMarkupsDisplayNode::~vtkKivoMarkupsDisplayNode()
{
  // Delete() only gives up this node's reference. If someone else still holds the text property,
  // it lives on, and an observer left attached would call back into a destroyed node. Removal must
  // also come first because the pointer may be dangling after Delete().
  this->TextProperty->RemoveObserver(this->TextPropertyObserverTag);
  this->TextProperty->Delete();
}

// The caller receives the reference that New() creates and has to release it.
vtkKivoNode* vtkKivoMarkupsDisplayNode::CreateNodeInstance()
{
  return vtkKivoMarkupsDisplayNode::New();
}

// Static because VTK callbacks are plain functions; the node comes back through the client data
// set in the constructor. This is how a change made directly on the object returned by
// GetTextProperty() reaches the node's observers, since no setter of the node is involved.
void vtkKivoMarkupsDisplayNode::OnTextPropertyModified(vtkObject*, unsigned long, void* clientData,
                                                       void*)
{
  static_cast<vtkKivoMarkupsDisplayNode*>(clientData)->Modified();
}

// Enumerated values are printed by name, and the text property in the same string form that
// WriteXML stores. As that form lacks the background, the background colour and opacity do not
// appear in this output.
void vtkKivoMarkupsDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  auto vector = [&os](const char* name, const double* values)
  { os << name << values[0] << " " << values[1] << " " << values[2] << "\n"; };
  auto flags = [&os](const char* name, const bool* values)
  { os << name << values[0] << " " << values[1] << " " << values[2] << " " << values[3] << "\n"; };
  os << indent << "SnapMode: " << GetSnapModeAsString(this->SnapMode) << "\n";
  os << indent << "FillVisibility: " << this->FillVisibility << "\n";
  os << indent << "OutlineVisibility: " << this->OutlineVisibility << "\n";
  os << indent << "FillOpacity: " << this->FillOpacity << "\n";
  os << indent << "OutlineOpacity: " << this->OutlineOpacity << "\n";
  os << indent << "TextScale: " << this->TextScale << "\n";
  os << indent << "GlyphType: " << GetGlyphTypeAsString(this->GlyphType) << "\n";
  os << indent << "GlyphScale: " << this->GlyphScale << "\n";
  os << indent << "GlyphSize: " << this->GlyphSize << "\n";
  os << indent << "UseGlyphScale: " << this->UseGlyphScale << "\n";
  os << indent << "SliceProjection: " << this->SliceProjection << "\n";
  os << indent << "SliceProjectionUseFiducialColor: " << this->SliceProjectionUseFiducialColor
     << "\n";
  os << indent
     << "SliceProjectionOutlinedBehindSlicePlane: " << this->SliceProjectionOutlinedBehindSlicePlane
     << "\n";
  vector("SliceProjectionColor: ", this->SliceProjectionColor);
  os << indent << "SliceProjectionOpacity: " << this->SliceProjectionOpacity << "\n";
  os << indent << "CurveLineSizeMode: " << GetCurveLineSizeModeAsString(this->CurveLineSizeMode)
     << "\n";
  os << indent << "LineThickness: " << this->LineThickness << "\n";
  os << indent << "LineDiameter: " << this->LineDiameter << "\n";
  os << indent << "LineColorFadingStart: " << this->LineColorFadingStart << "\n";
  os << indent << "LineColorFadingEnd: " << this->LineColorFadingEnd << "\n";
  os << indent << "LineColorFadingSaturation: " << this->LineColorFadingSaturation << "\n";
  os << indent << "LineColorFadingHueOffset: " << this->LineColorFadingHueOffset << "\n";
  os << indent << "OccludedVisibility: " << this->OccludedVisibility << "\n";
  os << indent << "OccludedOpacity: " << this->OccludedOpacity << "\n";
  os << indent << "TextProperty: " << GetTextPropertyAsString(this->TextProperty) << "\n";
  vector("ActiveColor: ", this->ActiveColor);
  os << indent << "PropertiesLabelVisibility: " << this->PropertiesLabelVisibility << "\n";
  os << indent << "PointLabelsVisibility: " << this->PointLabelsVisibility << "\n";
  os << indent << "HandlesInteractive: " << this->HandlesInteractive << "\n";
  os << indent << "InteractionHandleScale: " << this->InteractionHandleScale << "\n";
  os << indent << "TranslationHandleVisibility: " << this->TranslationHandleVisibility << "\n";
  os << indent << "RotationHandleVisibility: " << this->RotationHandleVisibility << "\n";
  os << indent << "ScaleHandleVisibility: " << this->ScaleHandleVisibility << "\n";
  flags("TranslationHandleComponentVisibility: ", this->TranslationHandleComponentVisibility);
  flags("RotationHandleComponentVisibility: ", this->RotationHandleComponentVisibility);
  flags("ScaleHandleComponentVisibility: ", this->ScaleHandleComponentVisibility);
}

//----------------------------------------------------------------------------
const char* vtkKivoMarkupsDisplayNode::GetGlyphTypeAsString(int glyphType)
{
  return NameOf(GlyphTypeNames, glyphType, StarBurst2D);
}

int vtkKivoMarkupsDisplayNode::GetGlyphTypeFromString(const char* name)
{
  // The result 0 is GlyphTypeInvalid, which lies outside the usable range, so callers can tell an
  // unknown name from a known one.
  return ValueOf(GlyphTypeNames, name, StarBurst2D);
}

const char* vtkKivoMarkupsDisplayNode::GetSnapModeAsString(int snapMode)
{
  return NameOf(SnapModeNames, snapMode, SnapModeUnconstrained);
}

int vtkKivoMarkupsDisplayNode::GetSnapModeFromString(const char* name)
{
  // Here 0 is also the value of "unconstrained", so the result alone does not show whether the
  // name was known.
  return ValueOf(SnapModeNames, name, SnapModeUnconstrained);
}

const char* vtkKivoMarkupsDisplayNode::GetCurveLineSizeModeAsString(int mode)
{
  return NameOf(CurveLineSizeModeNames, mode, UseLineThickness);
}

int vtkKivoMarkupsDisplayNode::GetCurveLineSizeModeFromString(const char* name)
{
  // As with the snap mode, an unknown name cannot be told apart from the name of value 0,
  // "UseLineThickness".
  return ValueOf(CurveLineSizeModeNames, name, UseLineThickness);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsDisplayNode::SetGlyphType(int glyphType)
{
  // Out-of-range values leave the current type in place instead of being clamped as SetSnapMode
  // does; 15 would otherwise silently become HookedArrow2D. Accepting just 1 to 14 also means that
  // a type set here has a non-empty name for WriteXML to store.
  if (glyphType < StarBurst2D || glyphType >= GlyphType_Last)
  {
    vtkWarningMacro("SetGlyphType: unknown glyph type " << glyphType);
    return;
  }
  // Setting the current type again does not touch the modification time or notify observers.
  if (glyphType != this->GlyphType)
  {
    this->GlyphType = glyphType;
    this->Modified();
  }
}

const char* vtkKivoMarkupsDisplayNode::GetGlyphTypeAsString()
{
  return GetGlyphTypeAsString(this->GlyphType);
}

void vtkKivoMarkupsDisplayNode::SetGlyphTypeFromString(const char* name)
{
  const int glyphType = GetGlyphTypeFromString(name);
  // Checked before SetGlyphType so that the warning can quote the name; that method would only
  // report the number 0. The current glyph type stays as it was.
  if (glyphType == GlyphTypeInvalid)
  {
    // Streaming a null char pointer is undefined behaviour, hence the replacement text.
    vtkWarningMacro("SetGlyphTypeFromString: unknown glyph type " << (name ? name : "(null)"));
    return;
  }
  this->SetGlyphType(glyphType);
}

//----------------------------------------------------------------------------
bool vtkKivoMarkupsDisplayNode::GetHandleVisibility(int componentType)
{
  // Returns the stored flag of the handle kind alone. HandlesInteractive and the per-component
  // flags are not taken into account, so true does not by itself mean that a handle is displayed.
  switch (componentType)
  {
    case ComponentRotationHandle:
      return this->RotationHandleVisibility;
    case ComponentTranslationHandle:
      return this->TranslationHandleVisibility;
    case ComponentScaleHandle:
      return this->ScaleHandleVisibility;
    default:
      return false;
  }
}

void vtkKivoMarkupsDisplayNode::SetHandleVisibility(int componentType, bool visible)
{
  // Goes through the individual setters, so Modified() is called only when the flag really
  // changes.
  switch (componentType)
  {
    case ComponentRotationHandle:
      this->SetRotationHandleVisibility(visible);
      break;
    case ComponentTranslationHandle:
      this->SetTranslationHandleVisibility(visible);
      break;
    case ComponentScaleHandle:
      this->SetScaleHandleVisibility(visible);
      break;
    default:
      vtkWarningMacro("SetHandleVisibility: " << componentType << " is no handle component type");
  }
}

bool vtkKivoMarkupsDisplayNode::GetCanDisplayScaleHandle()
{
  // The answer for markups in general; a derived display node whose markup can be scaled overrides
  // this. It is independent of ScaleHandleVisibility, which is true by default even here.
  return false;
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsDisplayNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  // The returned state has to be handed to the matching EndModify, so no return may be added
  // between the two calls.
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  // A source of another type, or null, gives a null cast; the settings of this class then keep
  // their values and only the superclass has had its turn. The deepCopy argument makes no
  // difference below: values are copied either way.
  if (auto* source = vtkKivoMarkupsDisplayNode::SafeDownCast(anode))
  {
    this->SetSnapMode(source->SnapMode);
    this->SetFillVisibility(source->FillVisibility);
    this->SetOutlineVisibility(source->OutlineVisibility);
    this->SetFillOpacity(source->FillOpacity);
    this->SetOutlineOpacity(source->OutlineOpacity);
    this->SetTextScale(source->TextScale);
    this->SetGlyphType(source->GlyphType);
    this->SetGlyphScale(source->GlyphScale);
    this->SetGlyphSize(source->GlyphSize);
    this->SetUseGlyphScale(source->UseGlyphScale);
    this->SetSliceProjection(source->SliceProjection);
    this->SetSliceProjectionUseFiducialColor(source->SliceProjectionUseFiducialColor);
    this->SetSliceProjectionOutlinedBehindSlicePlane(
      source->SliceProjectionOutlinedBehindSlicePlane);
    // The vector setters copy element by element, so the nodes do not share arrays.
    this->SetSliceProjectionColor(source->SliceProjectionColor);
    this->SetSliceProjectionOpacity(source->SliceProjectionOpacity);
    this->SetCurveLineSizeMode(source->CurveLineSizeMode);
    this->SetLineThickness(source->LineThickness);
    this->SetLineDiameter(source->LineDiameter);
    this->SetLineColorFadingStart(source->LineColorFadingStart);
    this->SetLineColorFadingEnd(source->LineColorFadingEnd);
    this->SetLineColorFadingSaturation(source->LineColorFadingSaturation);
    this->SetLineColorFadingHueOffset(source->LineColorFadingHueOffset);
    this->SetOccludedVisibility(source->OccludedVisibility);
    this->SetOccludedOpacity(source->OccludedOpacity);
    // Copies the style values into this node's own text property rather than taking over the
    // source's pointer. Ownership and the observer stay intact, and later edits of one node's
    // label style do not affect the other. Any change made here reaches the node through
    // OnTextPropertyModified.
    this->TextProperty->ShallowCopy(source->TextProperty);
    this->SetActiveColor(source->ActiveColor);
    this->SetPropertiesLabelVisibility(source->PropertiesLabelVisibility);
    this->SetPointLabelsVisibility(source->PointLabelsVisibility);
    this->SetHandlesInteractive(source->HandlesInteractive);
    this->SetInteractionHandleScale(source->InteractionHandleScale);
    this->SetTranslationHandleVisibility(source->TranslationHandleVisibility);
    this->SetRotationHandleVisibility(source->RotationHandleVisibility);
    this->SetScaleHandleVisibility(source->ScaleHandleVisibility);
    this->SetTranslationHandleComponentVisibility(source->TranslationHandleComponentVisibility);
    this->SetRotationHandleComponentVisibility(source->RotationHandleComponentVisibility);
    this->SetScaleHandleComponentVisibility(source->ScaleHandleComponentVisibility);
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsDisplayNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  // Component flags are stored as four integers: { true, false, true, true } is written as the
  // numbers 1, 0, 1, 1. The readFlags helper in ReadXMLAttributes reverses this.
  auto flags = [&xml](const char* name, const bool* values)
  {
    const int numbers[4] = { values[0], values[1], values[2], values[3] };
    xml.Write(name, numbers, 4);
  };
  // Written as a name, so a file does not depend on the numeric enum value; ReadXMLAttributes
  // converts it back with GetSnapModeFromString.
  xml.Write("snapMode", GetSnapModeAsString(this->SnapMode));
  xml.Write("fillVisibility", this->FillVisibility);
  xml.Write("outlineVisibility", this->OutlineVisibility);
  xml.Write("fillOpacity", this->FillOpacity);
  xml.Write("outlineOpacity", this->OutlineOpacity);
  xml.Write("textScale", this->TextScale);
  xml.Write("glyphType", GetGlyphTypeAsString(this->GlyphType));
  xml.Write("glyphScale", this->GlyphScale);
  xml.Write("glyphSize", this->GlyphSize);
  xml.Write("useGlyphScale", this->UseGlyphScale);
  xml.Write("sliceProjection", this->SliceProjection);
  xml.Write("sliceProjectionUseFiducialColor", this->SliceProjectionUseFiducialColor);
  xml.Write("sliceProjectionOutlinedBehindSlicePlane",
            this->SliceProjectionOutlinedBehindSlicePlane);
  xml.Write("sliceProjectionColor", this->SliceProjectionColor, 3);
  xml.Write("sliceProjectionOpacity", this->SliceProjectionOpacity);
  xml.Write("curveLineSizeMode", GetCurveLineSizeModeAsString(this->CurveLineSizeMode));
  xml.Write("lineThickness", this->LineThickness);
  xml.Write("lineDiameter", this->LineDiameter);
  xml.Write("lineColorFadingStart", this->LineColorFadingStart);
  xml.Write("lineColorFadingEnd", this->LineColorFadingEnd);
  xml.Write("lineColorFadingSaturation", this->LineColorFadingSaturation);
  xml.Write("lineColorFadingHueOffset", this->LineColorFadingHueOffset);
  xml.Write("occludedVisibility", this->OccludedVisibility);
  xml.Write("occludedOpacity", this->OccludedOpacity);
  xml.Write("textProperty", GetTextPropertyAsString(this->TextProperty));
  // The text form above has no background.
  xml.Write("textBackgroundColor", this->TextProperty->GetBackgroundColor(), 3);
  xml.Write("textBackgroundOpacity", this->TextProperty->GetBackgroundOpacity());
  xml.Write("activeColor", this->ActiveColor, 3);
  xml.Write("propertiesLabelVisibility", this->PropertiesLabelVisibility);
  xml.Write("pointLabelsVisibility", this->PointLabelsVisibility);
  xml.Write("handlesInteractive", this->HandlesInteractive);
  xml.Write("interactionHandleScale", this->InteractionHandleScale);
  xml.Write("translationHandleVisibility", this->TranslationHandleVisibility);
  xml.Write("rotationHandleVisibility", this->RotationHandleVisibility);
  xml.Write("scaleHandleVisibility", this->ScaleHandleVisibility);
  flags("translationHandleComponentVisibility", this->TranslationHandleComponentVisibility);
  flags("rotationHandleComponentVisibility", this->RotationHandleComponentVisibility);
  flags("scaleHandleComponentVisibility", this->ScaleHandleComponentVisibility);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsDisplayNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  // Groups the many setter calls below, including those that arrive through the text property's
  // observer, until EndModify at the end.
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  std::string text;
  // These variables are shared scratch space for successive reads. Each is used only right after a
  // Read that returned true; otherwise it may still hold the value of an earlier attribute, or
  // nothing at all in the case of color.
  bool flag = false;
  double number = 0.0;
  double color[3];
  // Calls the setter only if the attribute was read, so a missing attribute leaves the current
  // value rather than resetting it to the default. Going through the setter keeps its clamping and
  // change check in force.
  auto readFlag = [&xml, &flag](const char* name, void (vtkKivoMarkupsDisplayNode::*setter)(bool),
                                vtkKivoMarkupsDisplayNode* self)
  {
    if (xml.Read(name, flag))
    {
      (self->*setter)(flag);
    }
  };
  auto readNumber = [&xml, &number](const char* name,
                                    void (vtkKivoMarkupsDisplayNode::*setter)(double),
                                    vtkKivoMarkupsDisplayNode* self)
  {
    if (xml.Read(name, number))
    {
      (self->*setter)(number);
    }
  };
  // Returns whether the four values were filled in; on false the caller's array is untouched and
  // must not be used.
  auto readFlags = [&xml](const char* name, bool* values)
  {
    int numbers[4];
    if (xml.Read(name, numbers, 4))
    {
      for (int i = 0; i < 4; ++i)
      {
        // Any non-zero number counts as true, so 2 is read like 1.
        values[i] = numbers[i] != 0;
      }
      return true;
    }
    return false;
  };
  using Self = vtkKivoMarkupsDisplayNode;

  if (xml.Read("snapMode", text))
  {
    // An unknown name sets the mode to unconstrained without a warning, because the lookup returns
    // 0 for it.
    this->SetSnapMode(GetSnapModeFromString(text.c_str()));
  }
  readFlag("fillVisibility", &Self::SetFillVisibility, this);
  readFlag("outlineVisibility", &Self::SetOutlineVisibility, this);
  // The opacity setters clamp to 0 to 1, so a stored 1.5 becomes 1. Scales, sizes and fading
  // values have no such limits and are taken as they are.
  readNumber("fillOpacity", &Self::SetFillOpacity, this);
  readNumber("outlineOpacity", &Self::SetOutlineOpacity, this);
  readNumber("textScale", &Self::SetTextScale, this);
  if (xml.Read("glyphType", text))
  {
    // Unlike the snap mode, an unknown glyph name produces a warning and keeps the current type.
    this->SetGlyphTypeFromString(text.c_str());
  }
  readNumber("glyphScale", &Self::SetGlyphScale, this);
  readNumber("glyphSize", &Self::SetGlyphSize, this);
  readFlag("useGlyphScale", &Self::SetUseGlyphScale, this);
  readFlag("sliceProjection", &Self::SetSliceProjection, this);
  readFlag("sliceProjectionUseFiducialColor", &Self::SetSliceProjectionUseFiducialColor, this);
  readFlag("sliceProjectionOutlinedBehindSlicePlane",
           &Self::SetSliceProjectionOutlinedBehindSlicePlane, this);
  if (xml.Read("sliceProjectionColor", color, 3))
  {
    this->SetSliceProjectionColor(color);
  }
  readNumber("sliceProjectionOpacity", &Self::SetSliceProjectionOpacity, this);
  if (xml.Read("curveLineSizeMode", text))
  {
    // An unknown name selects UseLineThickness, again without a warning.
    this->SetCurveLineSizeMode(GetCurveLineSizeModeFromString(text.c_str()));
  }
  readNumber("lineThickness", &Self::SetLineThickness, this);
  readNumber("lineDiameter", &Self::SetLineDiameter, this);
  readNumber("lineColorFadingStart", &Self::SetLineColorFadingStart, this);
  readNumber("lineColorFadingEnd", &Self::SetLineColorFadingEnd, this);
  readNumber("lineColorFadingSaturation", &Self::SetLineColorFadingSaturation, this);
  readNumber("lineColorFadingHueOffset", &Self::SetLineColorFadingHueOffset, this);
  readFlag("occludedVisibility", &Self::SetOccludedVisibility, this);
  readNumber("occludedOpacity", &Self::SetOccludedOpacity, this);
  if (xml.Read("textProperty", text))
  {
    // Parsed into the existing text property, so the pointer handed out by GetTextProperty() and
    // the observer remain valid.
    UpdateTextPropertyFromString(text, this->TextProperty);
  }
  // The background is applied after the text form, so the stored colour and opacity have the last
  // word whatever the parsing above did to the property. Keep this order.
  if (xml.Read("textBackgroundColor", color, 3))
  {
    this->TextProperty->SetBackgroundColor(color);
  }
  if (xml.Read("textBackgroundOpacity", number))
  {
    this->TextProperty->SetBackgroundOpacity(number);
  }
  if (xml.Read("activeColor", color, 3))
  {
    this->SetActiveColor(color);
  }
  readFlag("propertiesLabelVisibility", &Self::SetPropertiesLabelVisibility, this);
  readFlag("pointLabelsVisibility", &Self::SetPointLabelsVisibility, this);
  readFlag("handlesInteractive", &Self::SetHandlesInteractive, this);
  readNumber("interactionHandleScale", &Self::SetInteractionHandleScale, this);
  readFlag("translationHandleVisibility", &Self::SetTranslationHandleVisibility, this);
  readFlag("rotationHandleVisibility", &Self::SetRotationHandleVisibility, this);
  readFlag("scaleHandleVisibility", &Self::SetScaleHandleVisibility, this);
  // Left uninitialised on purpose of the pattern below: each setter runs only when readFlags has
  // filled all four entries, so one array can serve the three attributes.
  bool components[4];
  if (readFlags("translationHandleComponentVisibility", components))
  {
    this->SetTranslationHandleComponentVisibility(components);
  }
  if (readFlags("rotationHandleComponentVisibility", components))
  {
    this->SetRotationHandleComponentVisibility(components);
  }
  if (readFlags("scaleHandleComponentVisibility", components))
  {
    this->SetScaleHandleComponentVisibility(components);
  }
  this->EndModify(wasModifying);
}
