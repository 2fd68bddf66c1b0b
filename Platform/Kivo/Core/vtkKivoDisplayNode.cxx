/*
 * Keeps the display settings shared by the display nodes derived from it: visibility, colours,
 * surface look, scalar colouring and the views they apply to. Scalar colouring runs from
 * GetDataSet, which subclasses override, through the active array name and location to
 * UpdateScalarRange, which derives the range according to ScalarRangeFlag. An empty view list
 * stands for all views. Text properties are converted to and from a CSS-like string, and the
 * settings are copied, written and read field by field, so a new field has to be added in each of
 * these places.
 */
#include "vtkKivoDisplayNode.h"

#include "vtkKivoColorNode.h"
#include "vtkKivoDisplayableNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkCellData.h"
#include "vtkDataArray.h"
#include "vtkDataObject.h"
#include "vtkDataSet.h"
#include "vtkPointData.h"
#include "vtkScalarsToColors.h"
#include "vtkTextProperty.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

//----------------------------------------------------------------------------
vtkKivoDisplayNode::vtkKivoDisplayNode()
{
  this->HideFromEditors = 1;
  // The colour node role is registered with an empty event list, so no event is requested for it
  // here.
  this->AddNodeReferenceRole(GetColorNodeReferenceRole(), {});
}

//----------------------------------------------------------------------------
vtkKivoDisplayNode::~vtkKivoDisplayNode()
{
  // The name is a C string owned by this node; delete[] accepts null when none was set.
  delete[] this->ActiveScalarName;
}

//----------------------------------------------------------------------------
void vtkKivoDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Visibility: " << this->Visibility << "\n";
  os << indent << "Visibility2D: " << this->Visibility2D << "\n";
  os << indent << "Visibility3D: " << this->Visibility3D << "\n";
  os << indent << "Color: " << this->Color[0] << " " << this->Color[1] << " " << this->Color[2]
     << "\n";
  os << indent << "SelectedColor: " << this->SelectedColor[0] << " " << this->SelectedColor[1]
     << " " << this->SelectedColor[2] << "\n";
  os << indent << "Opacity: " << this->Opacity << "\n";
  os << indent << "ShowMode: " << this->ShowMode << "\n";
  os << indent << "Representation: " << this->Representation << "\n";
  os << indent << "PointSize: " << this->PointSize << "\n";
  os << indent << "LineWidth: " << this->LineWidth << "\n";
  os << indent << "FrontfaceCulling: " << this->FrontfaceCulling << "\n";
  os << indent << "BackfaceCulling: " << this->BackfaceCulling << "\n";
  os << indent << "EdgeVisibility: " << this->EdgeVisibility << "\n";
  os << indent << "EdgeColor: " << this->EdgeColor[0] << " " << this->EdgeColor[1] << " "
     << this->EdgeColor[2] << "\n";
  os << indent << "Lighting: " << this->Lighting << "\n";
  os << indent << "Interpolation: " << this->Interpolation << "\n";
  os << indent << "Shading: " << this->Shading << "\n";
  os << indent << "Ambient: " << this->Ambient << "\n";
  os << indent << "Diffuse: " << this->Diffuse << "\n";
  os << indent << "Specular: " << this->Specular << "\n";
  os << indent << "Power: " << this->Power << "\n";
  os << indent << "Metallic: " << this->Metallic << "\n";
  os << indent << "Roughness: " << this->Roughness << "\n";
  os << indent << "Clipping: " << this->Clipping << "\n";
  os << indent << "SliceIntersectionThickness: " << this->SliceIntersectionThickness << "\n";
  os << indent << "SliceIntersectionOpacity: " << this->SliceIntersectionOpacity << "\n";
  os << indent << "ScalarVisibility: " << this->ScalarVisibility << "\n";
  os << indent << "ScalarRange: " << this->ScalarRange[0] << " " << this->ScalarRange[1] << "\n";
  os << indent << "AutoScalarRange: " << this->AutoScalarRange << "\n";
  os << indent << "ScalarRangeFlag: " << this->ScalarRangeFlag << "\n";
  // Streaming a null char pointer is undefined, hence the substitute text.
  os << indent
     << "ActiveScalarName: " << (this->ActiveScalarName ? this->ActiveScalarName : "(none)")
     << "\n";
  os << indent << "ActiveAttributeLocation: " << this->ActiveAttributeLocation << "\n";
  os << indent << "ViewNodeIDs:";
  for (const std::string& id : this->ViewNodeIDs)
  {
    os << " " << id;
  }
  os << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoDisplayNode::GetScalarRange(double range[2])
{
  range[0] = this->ScalarRange[0];
  range[1] = this->ScalarRange[1];
}

void vtkKivoDisplayNode::SetScalarRange(double min, double max)
{
  // UpdateScalarRange comes through here on each update, so an equal range must not signal a
  // modification. The order of min and max is not checked here; UpdateScalarRange does that before
  // it calls.
  if (this->ScalarRange[0] == min && this->ScalarRange[1] == max)
  {
    return;
  }
  this->ScalarRange[0] = min;
  this->ScalarRange[1] = max;
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoDisplayNode::SetActiveScalar(const char* name, int location)
{
  // Name and location together identify one array, so both change within a single
  // StartModify/EndModify pair.
  int wasModifying = this->StartModify();
  this->SetActiveScalarName(name);
  if (this->ActiveAttributeLocation != location)
  {
    this->ActiveAttributeLocation = location;
    this->Modified();
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
const char* vtkKivoDisplayNode::GetColorNodeID()
{
  return this->GetNodeReferenceID(GetColorNodeReferenceRole());
}

vtkKivoColorNode* vtkKivoDisplayNode::GetColorNode()
{
  // Null without a reference, and also when the referenced node is not a colour node.
  return vtkKivoColorNode::SafeDownCast(this->GetNodeReference(GetColorNodeReferenceRole()));
}

void vtkKivoDisplayNode::SetAndObserveColorNodeID(const char* id)
{
  this->SetAndObserveNodeReferenceID(GetColorNodeReferenceRole(), id);
}

//----------------------------------------------------------------------------
vtkDataSet* vtkKivoDisplayNode::GetDataSet()
{
  // The base class has no data. Until a subclass overrides this, GetActiveScalarArray returns null
  // and the data-driven range modes keep the stored range.
  return nullptr;
}

//----------------------------------------------------------------------------
vtkDataArray* vtkKivoDisplayNode::GetActiveScalarArray()
{
  vtkDataSet* dataSet = this->GetDataSet();
  if (!dataSet || !this->ActiveScalarName)
  {
    return nullptr;
  }
  // Any location other than cells is looked up in the point data. An array name that does not
  // exist there gives null.
  if (this->ActiveAttributeLocation == vtkDataObject::FIELD_ASSOCIATION_CELLS)
  {
    return dataSet->GetCellData()->GetArray(this->ActiveScalarName);
  }
  return dataSet->GetPointData()->GetArray(this->ActiveScalarName);
}

//----------------------------------------------------------------------------
void vtkKivoDisplayNode::UpdateAssignedAttribute()
{
  int wasModifying = this->StartModify();
  vtkDataSet* dataSet = this->GetDataSet();
  // An array is picked only while none is named, so an earlier choice survives new data. Point
  // scalars come before cell scalars.
  if (dataSet && !this->ActiveScalarName)
  {
    if (vtkDataArray* scalars = dataSet->GetPointData()->GetScalars())
    {
      this->SetActiveScalar(scalars->GetName(), vtkDataObject::FIELD_ASSOCIATION_POINTS);
    }
    else if (vtkDataArray* cellScalars = dataSet->GetCellData()->GetScalars())
    {
      this->SetActiveScalar(cellScalars->GetName(), vtkDataObject::FIELD_ASSOCIATION_CELLS);
    }
  }
  // A manual range belongs to the user and must not be overwritten when the data changes.
  if (this->ScalarRangeFlag != UseManualScalarRange)
  {
    this->UpdateScalarRange();
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoDisplayNode::UpdateScalarRange()
{
  // Starts from the stored range, so a missing array, colour node or lookup table leaves it as it
  // was.
  double range[2] = { this->ScalarRange[0], this->ScalarRange[1] };
  switch (this->ScalarRangeFlag)
  {
    case UseDataScalarRange:
      if (vtkDataArray* array = this->GetActiveScalarArray())
      {
        // Component -1 asks VTK for the range of the vector magnitude: a tuple (3, 4, 0) counts as
        // 5. A single component uses its plain values, which keeps negative numbers.
        array->GetRange(range, array->GetNumberOfComponents() == 1 ? 0 : -1);
      }
      break;
    case UseDataTypeScalarRange:
      if (vtkDataArray* array = this->GetActiveScalarArray())
      {
        // Limits of the storage type, not of the values present: 0 to 255 for unsigned char.
        range[0] = array->GetDataTypeMin();
        range[1] = array->GetDataTypeMax();
      }
      break;
    case UseColorNodeScalarRange:
      if (vtkKivoColorNode* colorNode = this->GetColorNode())
      {
        if (vtkScalarsToColors* colors = colorNode->GetScalarsToColors())
        {
          // Takes over the range of the colour node's lookup table, so the scalars map to the
          // colours the table was set up for.
          range[0] = colors->GetRange()[0];
          range[1] = colors->GetRange()[1];
        }
      }
      break;
    default: // manual range, direct mapping: the stored range stays
      break;
  }
  // VTK reports min above max for an array without values; such a range is dropped and the stored
  // one stays.
  if (range[0] <= range[1])
  {
    this->SetScalarRange(range[0], range[1]);
  }
}

//----------------------------------------------------------------------------
void vtkKivoDisplayNode::AddViewNodeID(const char* id)
{
  // Null, empty and already listed IDs are ignored. New IDs go to the end, and the order matters:
  // the tensor slice display takes its plane from the first one.
  if (!id || !*id || this->IsViewNodeIDPresent(id))
  {
    return;
  }
  this->ViewNodeIDs.emplace_back(id);
  this->Modified();
}

void vtkKivoDisplayNode::RemoveViewNodeID(const char* id)
{
  // The search compares std::string with this pointer, which must not be null.
  if (!id)
  {
    return;
  }
  auto it = std::find(this->ViewNodeIDs.begin(), this->ViewNodeIDs.end(), id);
  if (it != this->ViewNodeIDs.end())
  {
    this->ViewNodeIDs.erase(it);
    this->Modified();
  }
}

// Afterwards the node is displayable in all views again, since an empty list means no restriction.
void vtkKivoDisplayNode::RemoveAllViewNodeIDs()
{
  if (!this->ViewNodeIDs.empty())
  {
    this->ViewNodeIDs.clear();
    this->Modified();
  }
}

std::vector<std::string> vtkKivoDisplayNode::GetViewNodeIDs()
{
  // Returns a copy, so a caller can loop over it while the node's list changes.
  return this->ViewNodeIDs;
}

int vtkKivoDisplayNode::GetNumberOfViewNodeIDs()
{
  return static_cast<int>(this->ViewNodeIDs.size());
}

bool vtkKivoDisplayNode::IsViewNodeIDPresent(const char* id)
{
  return id && std::find(this->ViewNodeIDs.begin(), this->ViewNodeIDs.end(), id) !=
                 this->ViewNodeIDs.end();
}

bool vtkKivoDisplayNode::IsDisplayableInView(const char* viewNodeID)
{
  // With an empty list even a null ID passes; with a filled list null is refused by
  // IsViewNodeIDPresent.
  return this->ViewNodeIDs.empty() || this->IsViewNodeIDPresent(viewNodeID);
}

int vtkKivoDisplayNode::GetVisibility(const char* viewNodeID)
{
  // Combines the main visibility flag with the view list; the separate 2D and 3D flags are not
  // looked at.
  return (this->Visibility && this->IsDisplayableInView(viewNodeID)) ? 1 : 0;
}

//----------------------------------------------------------------------------
vtkKivoDisplayableNode* vtkKivoDisplayNode::GetDisplayableNode()
{
  vtkKivoScene* scene = this->GetScene();
  // The link is stored on the displayable node, by this node's ID, so the search needs both a
  // scene and an ID.
  if (!scene || !this->GetID())
  {
    return nullptr;
  }
  std::vector<vtkKivoNode*> referencing;
  scene->GetReferencingNodes(this, referencing);
  for (vtkKivoNode* node : referencing)
  {
    auto* displayable = vtkKivoDisplayableNode::SafeDownCast(node);
    // A node may refer to this one in another role, so the display role is checked as well. If
    // several displayable nodes share this display node, the first in the scene's list is
    // returned.
    if (displayable && displayable->HasNodeReferenceID(
                         vtkKivoDisplayableNode::GetDisplayNodeReferenceRole(), this->GetID()))
    {
      return displayable;
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
std::string vtkKivoDisplayNode::GetTextPropertyAsString(vtkTextProperty* property)
{
  // Without a property the text is empty, and reading an empty text back changes nothing.
  if (!property)
  {
    return std::string();
  }
  // Clamps to 0..1 before scaling to 0..255: 0.5 becomes 127.5 and rounds to 128, 1.2 becomes 255.
  auto channel = [](double value)
  { return static_cast<int>(std::lround(std::min(1.0, std::max(0.0, value)) * 255.0)); };
  const double* color = property->GetColor();
  std::ostringstream text;
  text << "font-family:" << property->GetFontFamilyAsString() << ";";
  text << "font-size:" << property->GetFontSize() << "px;";
  text << "font-style:" << (property->GetItalic() ? "italic" : "normal") << ";";
  text << "font-weight:" << (property->GetBold() ? "bold" : "normal") << ";";
  // Colour channels are written as whole numbers up to 255, while the opacity stays a fraction, as
  // in CSS rgba.
  text << "color:rgba(" << channel(color[0]) << "," << channel(color[1]) << "," << channel(color[2])
       << "," << vtkKivoXMLAttributes::FormatDouble(property->GetOpacity()) << ");";
  if (property->GetShadow())
  {
    const int* offset = property->GetShadowOffset();
    // Only the offset comes from the property; blur and shadow colour are fixed text, which
    // UpdateTextPropertyFromString does not read.
    text << "text-shadow:" << offset[0] << "px " << offset[1] << "px 2px rgba(0,0,0,1.0)";
  }
  else
  {
    text << "text-shadow:none";
  }
  return text.str();
}

//----------------------------------------------------------------------------
void vtkKivoDisplayNode::UpdateTextPropertyFromString(const std::string& text,
                                                      vtkTextProperty* property)
{
  if (!property)
  {
    return;
  }
  // Strips blanks and tabs at both ends, so "font-size : 12px" is understood too; a blank text
  // becomes empty.
  auto trim = [](std::string value)
  {
    size_t start = value.find_first_not_of(" \t");
    size_t end = value.find_last_not_of(" \t");
    return start == std::string::npos ? std::string() : value.substr(start, end - start + 1);
  };
  std::stringstream entries(text);
  std::string entry;
  // Entries are handled one by one and only the keys found are applied, so a partial text leaves
  // the other settings alone. Unknown keys and entries without a colon are skipped.
  while (std::getline(entries, entry, ';'))
  {
    size_t colon = entry.find(':');
    if (colon == std::string::npos)
    {
      continue;
    }
    std::string key = trim(entry.substr(0, colon));
    std::string value = trim(entry.substr(colon + 1));
    if (key == "font-family")
    {
      int family = vtkTextProperty::GetFontFamilyFromString(value.c_str());
      // An unknown name keeps the present family. The font file family is refused as well, because
      // it also needs a file path, which this text does not carry.
      if (family != VTK_UNKNOWN_FONT && family != VTK_FONT_FILE)
      {
        property->SetFontFamily(family);
      }
    }
    else if (key == "font-size")
    {
      int size = 0;
      // Reading stops at the unit, so "14px" gives 14. Text without a number, zero and negative
      // sizes are ignored.
      if (std::sscanf(value.c_str(), "%d", &size) == 1 && size > 0)
      {
        property->SetFontSize(size);
      }
    }
    else if (key == "font-style")
    {
      // Anything but "italic" switches italics off; bold works the same way below, so a numeric
      // weight such as 700 means not bold.
      property->SetItalic(value == "italic" ? 1 : 0);
    }
    else if (key == "font-weight")
    {
      property->SetBold(value == "bold" ? 1 : 0);
    }
    else if (key == "color")
    {
      int r, g, b;
      double a;
      // All four numbers must be present, else colour and opacity both stay. "rgba(255,128,0,0.5)"
      // gives the colour 1.0, 0.502, 0.0 and the opacity 0.5.
      if (std::sscanf(value.c_str(), "rgba(%d,%d,%d,%lf)", &r, &g, &b, &a) == 4)
      {
        property->SetColor(r / 255.0, g / 255.0, b / 255.0);
        property->SetOpacity(a);
      }
    }
    else if (key == "text-shadow")
    {
      int x, y;
      if (value == "none")
      {
        property->SetShadow(0);
      }
      else if (std::sscanf(value.c_str(), "%dpx %dpx", &x, &y) == 2)
      {
        property->SetShadow(1);
        property->SetShadowOffset(x, y);
      }
    }
  }
}

//----------------------------------------------------------------------------
void vtkKivoDisplayNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  // Groups the many setter calls below, together with the base class's copying, into one
  // StartModify/EndModify pair.
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoDisplayNode::SafeDownCast(anode))
  {
    this->SetVisibility(source->Visibility);
    this->SetVisibility2D(source->Visibility2D);
    this->SetVisibility3D(source->Visibility3D);
    this->SetColor(source->Color);
    this->SetSelectedColor(source->SelectedColor);
    this->SetOpacity(source->Opacity);
    this->SetShowMode(source->ShowMode);
    this->SetRepresentation(source->Representation);
    this->SetPointSize(source->PointSize);
    this->SetLineWidth(source->LineWidth);
    this->SetFrontfaceCulling(source->FrontfaceCulling);
    this->SetBackfaceCulling(source->BackfaceCulling);
    this->SetEdgeVisibility(source->EdgeVisibility);
    this->SetEdgeColor(source->EdgeColor);
    this->SetLighting(source->Lighting);
    this->SetInterpolation(source->Interpolation);
    this->SetShading(source->Shading);
    this->SetAmbient(source->Ambient);
    this->SetDiffuse(source->Diffuse);
    this->SetSpecular(source->Specular);
    this->SetPower(source->Power);
    this->SetMetallic(source->Metallic);
    this->SetRoughness(source->Roughness);
    this->SetClipping(source->Clipping);
    this->SetSliceIntersectionThickness(source->SliceIntersectionThickness);
    this->SetSliceIntersectionOpacity(source->SliceIntersectionOpacity);
    this->SetScalarVisibility(source->ScalarVisibility);
    this->SetScalarRange(source->ScalarRange[0], source->ScalarRange[1]);
    this->SetAutoScalarRange(source->AutoScalarRange);
    this->SetScalarRangeFlag(source->ScalarRangeFlag);
    // Copied as a pair through SetActiveScalar, as the name has no meaning without its location.
    this->SetActiveScalar(source->ActiveScalarName, source->ActiveAttributeLocation);
    // The list has no setter, so it is compared here to signal a modification only when it
    // differs.
    if (this->ViewNodeIDs != source->ViewNodeIDs)
    {
      this->ViewNodeIDs = source->ViewNodeIDs;
      this->Modified();
    }
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoDisplayNode::UpdateReferenceID(const char* oldID, const char* newID)
{
  this->Superclass::UpdateReferenceID(oldID, newID);
  if (!oldID || !newID)
  {
    return;
  }
  // View IDs are plain strings outside the node reference roles, so they have to be renamed here
  // when a node's ID changes. Otherwise the display would stay restricted to a view ID that no
  // longer exists.
  for (std::string& id : this->ViewNodeIDs)
  {
    if (id == oldID)
    {
      id = newID;
      this->Modified();
    }
  }
}

//----------------------------------------------------------------------------
void vtkKivoDisplayNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  // The attribute names must match those in ReadXMLAttributes letter for letter; a name changed on
  // one side only means the setting is lost on loading.
  vtkKivoXMLAttributes xml(element);
  xml.Write("visibility", this->Visibility);
  xml.Write("visibility2D", this->Visibility2D);
  xml.Write("visibility3D", this->Visibility3D);
  // An array arrives as a bare pointer, so its length is passed along and has to equal the one
  // used for reading.
  xml.Write("color", this->Color, 3);
  xml.Write("selectedColor", this->SelectedColor, 3);
  xml.Write("opacity", this->Opacity);
  xml.Write("showMode", this->ShowMode);
  xml.Write("representation", this->Representation);
  xml.Write("pointSize", this->PointSize);
  xml.Write("lineWidth", this->LineWidth);
  xml.Write("frontfaceCulling", this->FrontfaceCulling);
  xml.Write("backfaceCulling", this->BackfaceCulling);
  xml.Write("edgeVisibility", this->EdgeVisibility);
  xml.Write("edgeColor", this->EdgeColor, 3);
  xml.Write("lighting", this->Lighting);
  xml.Write("interpolation", this->Interpolation);
  xml.Write("shading", this->Shading);
  xml.Write("ambient", this->Ambient);
  xml.Write("diffuse", this->Diffuse);
  xml.Write("specular", this->Specular);
  xml.Write("power", this->Power);
  xml.Write("metallic", this->Metallic);
  xml.Write("roughness", this->Roughness);
  xml.Write("clipping", this->Clipping);
  xml.Write("sliceIntersectionThickness", this->SliceIntersectionThickness);
  xml.Write("sliceIntersectionOpacity", this->SliceIntersectionOpacity);
  xml.Write("scalarVisibility", this->ScalarVisibility);
  xml.Write("scalarRange", this->ScalarRange, 2);
  xml.Write("autoScalarRange", this->AutoScalarRange);
  xml.Write("scalarRangeFlag", this->ScalarRangeFlag);
  xml.Write("activeScalarName", this->ActiveScalarName);
  xml.Write("activeAttributeLocation", this->ActiveAttributeLocation);
  xml.Write("viewNodeIDs", this->ViewNodeIDs);
}

//----------------------------------------------------------------------------
void vtkKivoDisplayNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  // These reads go straight into the fields and bypass the setters, so no setter signals a change;
  // the Modified call at the end does it for all of them.
  xml.Read("visibility", this->Visibility);
  xml.Read("visibility2D", this->Visibility2D);
  xml.Read("visibility3D", this->Visibility3D);
  xml.Read("color", this->Color, 3);
  xml.Read("selectedColor", this->SelectedColor, 3);
  xml.Read("opacity", this->Opacity);
  xml.Read("showMode", this->ShowMode);
  xml.Read("representation", this->Representation);
  xml.Read("pointSize", this->PointSize);
  xml.Read("lineWidth", this->LineWidth);
  xml.Read("frontfaceCulling", this->FrontfaceCulling);
  xml.Read("backfaceCulling", this->BackfaceCulling);
  xml.Read("edgeVisibility", this->EdgeVisibility);
  xml.Read("edgeColor", this->EdgeColor, 3);
  xml.Read("lighting", this->Lighting);
  xml.Read("interpolation", this->Interpolation);
  xml.Read("shading", this->Shading);
  xml.Read("ambient", this->Ambient);
  xml.Read("diffuse", this->Diffuse);
  xml.Read("specular", this->Specular);
  xml.Read("power", this->Power);
  xml.Read("metallic", this->Metallic);
  xml.Read("roughness", this->Roughness);
  xml.Read("clipping", this->Clipping);
  xml.Read("sliceIntersectionThickness", this->SliceIntersectionThickness);
  xml.Read("sliceIntersectionOpacity", this->SliceIntersectionOpacity);
  xml.Read("scalarVisibility", this->ScalarVisibility);
  xml.Read("scalarRange", this->ScalarRange, 2);
  xml.Read("autoScalarRange", this->AutoScalarRange);
  xml.Read("scalarRangeFlag", this->ScalarRangeFlag);
  // The name is an owned C string, so it goes through its setter instead of being written into the
  // field directly.
  xml.ReadString("activeScalarName",
                 [this](const char* value) { this->SetActiveScalarName(value); });
  xml.Read("activeAttributeLocation", this->ActiveAttributeLocation);
  xml.Read("viewNodeIDs", this->ViewNodeIDs);
  // Called whether or not any attribute was found, and before EndModify, so that it belongs to the
  // same group of changes.
  this->Modified();
  this->EndModify(wasModifying);
}
