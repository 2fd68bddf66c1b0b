/*
 * Holds the settings of one plot series: which table columns it takes, and its type, colour, line
 * and markers. The table is held as a node reference, and its ModifiedEvent comes in through
 * ProcessKivoEvents, which fires the series' own event so that observers of the series also learn
 * of data changes. Setters written out here fire only on a real change. Type and style names are
 * translated to and from integers by two shared lookup helpers, while the members and the XML keep
 * the integers. SetUniqueColor is the one method that looks beyond this node, comparing colours
 * with the other series of its scene.
 */
#include "vtkKivoPlotSeriesNode.h"

#include "vtkKivoColorNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoTableNode.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"

#include <array>
#include <cmath>
#include <strings.h>
#include <vector>

vtkStandardNewMacro(vtkKivoPlotSeriesNode);

vtkKivoNode* vtkKivoPlotSeriesNode::CreateNodeInstance()
{
  // New() returns an object with a reference count of one, so the caller owns the result and has
  // to release it.
  return vtkKivoPlotSeriesNode::New();
}

namespace
{
// The position of a name in these three arrays is its enum value, and that integer is what
// WriteXML stores. Reordering or inserting names would therefore change the meaning of existing
// settings; a new name belongs at the end, together with a new enum value.
const char* const PlotTypeNames[] = { "Line", "Bar", "Scatter", "ScatterBar" };
const char* const LineStyleNames[] = { "None", "Solid", "Dash", "Dot", "DashDot", "DashDotDot" };
const char* const MarkerStyleNames[] = { "None", "Cross", "Plus", "Square", "Circle", "Diamond" };

// N is deduced from the array, so the search bound follows the table when names are added. The
// whole name has to match, ignoring case: "scatterbar" gives 3, while "scat" gives -1, as does
// null.
template<size_t N>
int IndexOfName(const char* const (&names)[N], const char* name)
{
  if (!name)
  {
    return -1;
  }
  for (size_t i = 0; i < N; ++i)
  {
    if (strcasecmp(names[i], name) == 0)
    {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Inverse of IndexOfName. The sign is tested before the cast to size_t; for the six line styles, 5
// gives "DashDotDot" while 6 and -1 give null.
template<size_t N>
const char* NameOfIndex(const char* const (&names)[N], int index)
{
  return index >= 0 && static_cast<size_t>(index) < N ? names[index] : nullptr;
}

// Twelve colours that stay apart from each other on screen and in print.
const double Palette[12][3] = {
  { 0.122, 0.467, 0.706 }, { 1.000, 0.498, 0.055 }, { 0.173, 0.627, 0.173 },
  { 0.839, 0.153, 0.157 }, { 0.580, 0.404, 0.741 }, { 0.549, 0.337, 0.294 },
  { 0.890, 0.467, 0.761 }, { 0.498, 0.498, 0.498 }, { 0.737, 0.741, 0.133 },
  { 0.090, 0.745, 0.812 }, { 0.000, 0.000, 0.502 }, { 0.502, 0.502, 0.000 },
};
} // namespace

//----------------------------------------------------------------------------
vtkKivoPlotSeriesNode::vtkKivoPlotSeriesNode()
{
  // Naming ModifiedEvent with the role ties the table's changes to this node; ProcessKivoEvents
  // depends on receiving that event.
  this->AddNodeReferenceRole(GetTableNodeReferenceRole(), { vtkCommand::ModifiedEvent });
}

vtkKivoPlotSeriesNode::~vtkKivoPlotSeriesNode() = default;

//----------------------------------------------------------------------------
void vtkKivoPlotSeriesNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  const char* table = this->GetTableNodeID();
  os << indent << "TableNodeID: " << (table ? table : "(none)") << "\n";
  os << indent << "XColumnName: " << this->XColumnName << "\n";
  os << indent << "YColumnName: " << this->YColumnName << "\n";
  os << indent << "LabelColumnName: " << this->LabelColumnName << "\n";
  os << indent << "PlotType: " << this->PlotType << "\n";
  os << indent << "LineWidth: " << this->LineWidth << "\n";
  os << indent << "Color: " << this->Color[0] << " " << this->Color[1] << " " << this->Color[2]
     << "\n";
  os << indent << "Opacity: " << this->Opacity << "\n";
  os << indent << "LineStyle: " << this->LineStyle << "\n";
  os << indent << "MarkerSize: " << this->MarkerSize << "\n";
  os << indent << "MarkerStyle: " << this->MarkerStyle << "\n";
}

//----------------------------------------------------------------------------
vtkKivoTableNode* vtkKivoPlotSeriesNode::GetTableNode()
{
  return vtkKivoTableNode::SafeDownCast(this->GetNodeReference(GetTableNodeReferenceRole()));
}

const char* vtkKivoPlotSeriesNode::GetTableNodeID()
{
  return this->GetNodeReferenceID(GetTableNodeReferenceRole());
}

void vtkKivoPlotSeriesNode::SetAndObserveTableNodeID(const char* tableNodeID)
{
  this->SetAndObserveNodeReferenceID(GetTableNodeReferenceRole(), tableNodeID);
}

void vtkKivoPlotSeriesNode::ProcessKivoEvents(vtkObject* caller, unsigned long event,
                                              void* callData)
{
  this->Superclass::ProcessKivoEvents(caller, event, callData);
  // The plotted data changed.
  if (event == vtkCommand::ModifiedEvent && caller && caller == this->GetTableNode())
  {
    // Passes the table's change on as a change of the series. The caller was compared with the
    // currently referenced table, so events of other objects do not get here.
    this->Modified();
  }
}

//----------------------------------------------------------------------------
void vtkKivoPlotSeriesNode::SetXColumnName(const std::string& name)
{
  // The comparison keeps a repeated name from firing ModifiedEvent, which would make observers
  // update for nothing. The other two column setters follow the same pattern. The name is not
  // checked against the table, so it can be set before the table is.
  if (this->XColumnName != name)
  {
    this->XColumnName = name;
    this->Modified();
  }
}

void vtkKivoPlotSeriesNode::SetYColumnName(const std::string& name)
{
  if (this->YColumnName != name)
  {
    this->YColumnName = name;
    this->Modified();
  }
}

void vtkKivoPlotSeriesNode::SetLabelColumnName(const std::string& name)
{
  if (this->LabelColumnName != name)
  {
    this->LabelColumnName = name;
    this->Modified();
  }
}

//----------------------------------------------------------------------------
void vtkKivoPlotSeriesNode::SetPlotType(const char* type)
{
  int value = GetPlotTypeFromString(type);
  if (value < 0)
  {
    // Null is replaced by a text because streaming a null char pointer is not allowed. The current
    // plot type stays as it was.
    vtkWarningMacro("SetPlotType: unknown plot type " << (type ? type : "(null)"));
    return;
  }
  this->SetPlotType(value);
}

int vtkKivoPlotSeriesNode::GetPlotTypeFromString(const char* type)
{
  return IndexOfName(PlotTypeNames, type);
}

const char* vtkKivoPlotSeriesNode::GetPlotTypeAsString(int type)
{
  return NameOfIndex(PlotTypeNames, type);
}

bool vtkKivoPlotSeriesNode::IsXColumnRequired()
{
  // Answers from the plot type alone, so a column name set earlier stays stored when the type
  // changes to line or bar.
  return this->PlotType == PlotTypeScatter || this->PlotType == PlotTypeScatterBar;
}

int vtkKivoPlotSeriesNode::GetMarkerStyleFromString(const char* style)
{
  return IndexOfName(MarkerStyleNames, style);
}

const char* vtkKivoPlotSeriesNode::GetMarkerStyleAsString(int style)
{
  return NameOfIndex(MarkerStyleNames, style);
}

int vtkKivoPlotSeriesNode::GetLineStyleFromString(const char* style)
{
  return IndexOfName(LineStyleNames, style);
}

const char* vtkKivoPlotSeriesNode::GetLineStyleAsString(int style)
{
  return NameOfIndex(LineStyleNames, style);
}

//----------------------------------------------------------------------------
void vtkKivoPlotSeriesNode::GetColor(double color[3])
{
  for (int i = 0; i < 3; ++i)
  {
    color[i] = this->Color[i];
  }
}

void vtkKivoPlotSeriesNode::SetColor(const double color[3])
{
  this->SetColor(color[0], color[1], color[2]);
}

void vtkKivoPlotSeriesNode::SetColor(double r, double g, double b)
{
  // Exact comparison, unlike the tolerance in SetUniqueColor: even a tiny difference is stored and
  // fires one event for all three components together.
  if (this->Color[0] == r && this->Color[1] == g && this->Color[2] == b)
  {
    return;
  }
  this->Color[0] = r;
  this->Color[1] = g;
  this->Color[2] = b;
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoPlotSeriesNode::SetUniqueColor(const char* colorTableNodeID)
{
  using Color = std::array<double, 3>;
  // Candidates are kept in order of preference, since the first free one wins. They come from the
  // colour table if the ID leads to a colour node in this scene; without a scene the ID cannot be
  // looked up.
  std::vector<Color> candidates;
  vtkKivoScene* scene = this->GetScene();
  auto* colorNode = scene && colorTableNodeID
                      ? vtkKivoColorNode::SafeDownCast(scene->GetNodeByID(colorTableNodeID))
                      : nullptr;
  if (colorNode)
  {
    for (int i = 0; i < colorNode->GetNumberOfColors(); ++i)
    {
      double rgba[4];
      // Entries whose colour cannot be read are skipped, and alpha is dropped because the series
      // keeps its opacity separately.
      if (colorNode->GetColor(i, rgba))
      {
        candidates.push_back({ rgba[0], rgba[1], rgba[2] });
      }
    }
  }
  // Also covers a colour table that yields no readable entry. After this the list is never empty,
  // which the modulo at the end needs to avoid dividing by zero.
  if (candidates.empty())
  {
    for (const auto& color : Palette)
    {
      candidates.push_back({ color[0], color[1], color[2] });
    }
  }

  // This series is left out of the used colours, so a repeated call with nothing else changed
  // settles on the same colour. Without a scene the list stays empty and the first candidate is
  // taken.
  std::vector<Color> used;
  if (scene)
  {
    std::vector<vtkKivoNode*> series;
    scene->GetNodesByClass("vtkKivoPlotSeriesNode", series);
    for (vtkKivoNode* node : series)
    {
      if (node != this)
      {
        auto* other = static_cast<vtkKivoPlotSeriesNode*>(node);
        used.push_back({ other->Color[0], other->Color[1], other->Color[2] });
      }
    }
  }
  // Colours count as equal when each component differs by less than 1e-6, so rounding does not
  // make a taken colour look free: 0.122 and 0.1220005 match, 0.122 and 0.123 do not.
  auto isUsed = [&used](const Color& color)
  {
    for (const Color& other : used)
    {
      if (std::fabs(other[0] - color[0]) < 1e-6 && std::fabs(other[1] - color[1]) < 1e-6 &&
          std::fabs(other[2] - color[2]) < 1e-6)
      {
        return true;
      }
    }
    return false;
  };
  // If other series hold candidates 0 and 2, candidate 1 is chosen, so gaps are filled first.
  for (const Color& color : candidates)
  {
    if (!isUsed(color))
    {
      this->SetColor(color.data());
      return;
    }
  }
  // Reached only when all candidates are taken. With the palette, 12 other series give 12 % 12 =
  // 0, the first colour again, and 13 give the second.
  this->SetColor(candidates[used.size() % candidates.size()].data());
}

//----------------------------------------------------------------------------
void vtkKivoPlotSeriesNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  // A source of another class gives a null cast; then just the superclass part is copied.
  if (auto* source = vtkKivoPlotSeriesNode::SafeDownCast(anode))
  {
    this->SetXColumnName(source->XColumnName);
    this->SetYColumnName(source->YColumnName);
    this->SetLabelColumnName(source->LabelColumnName);
    this->SetPlotType(source->PlotType);
    this->SetLineWidth(source->LineWidth);
    this->SetColor(source->Color);
    this->SetOpacity(source->Opacity);
    this->SetLineStyle(source->LineStyle);
    this->SetMarkerSize(source->MarkerSize);
    this->SetMarkerStyle(source->MarkerStyle);
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoPlotSeriesNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  // Attribute names have to stay identical to those in ReadXMLAttributes, or the value is not
  // found again on reading.
  xml.Write("xColumnName", this->XColumnName);
  xml.Write("yColumnName", this->YColumnName);
  xml.Write("labelColumnName", this->LabelColumnName);
  xml.Write("plotType", this->PlotType);
  xml.Write("lineWidth", this->LineWidth);
  xml.Write("color", this->Color, 3);
  xml.Write("opacity", this->Opacity);
  xml.Write("lineStyle", this->LineStyle);
  xml.Write("markerSize", this->MarkerSize);
  xml.Write("markerStyle", this->MarkerStyle);
}

void vtkKivoPlotSeriesNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  xml.Read("xColumnName", this->XColumnName);
  xml.Read("yColumnName", this->YColumnName);
  xml.Read("labelColumnName", this->LabelColumnName);
  xml.Read("plotType", this->PlotType);
  xml.Read("lineWidth", this->LineWidth);
  xml.Read("color", this->Color, 3);
  xml.Read("opacity", this->Opacity);
  xml.Read("lineStyle", this->LineStyle);
  xml.Read("markerSize", this->MarkerSize);
  xml.Read("markerStyle", this->MarkerStyle);
  // The reads above fill the members directly and bypass the setters, so the change has to be
  // announced here, once, after all values are in place.
  this->Modified();
  this->EndModify(wasModifying);
}
