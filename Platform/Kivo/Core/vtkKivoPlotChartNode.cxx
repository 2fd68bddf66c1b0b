/*
 * Holds the settings of a plot chart (title, fonts, axes, ranges, legend, grid) and an ordered
 * list of plot series, kept as node references under a single role. The series are observed
 * through that role, so a change in a series arrives in ProcessKivoEvents and is passed on as a
 * change of the chart. Two bulk methods read or write one property across the series that
 * currently resolve. Copying and XML reading and writing handle only the chart's own settings here
 * and leave names, attributes and references to the base class. Methods that may change several
 * things are bracketed with StartModify and EndModify, so observers of the chart get at most one
 * ModifiedEvent per outermost batch.
 */
#include "vtkKivoPlotChartNode.h"

#include "vtkKivoPlotSeriesNode.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"

#include <cstring>

vtkStandardNewMacro(vtkKivoPlotChartNode);

vtkKivoNode* vtkKivoPlotChartNode::CreateNodeInstance()
{
  // The caller owns the returned reference and must release it, for example through TakeReference
  // of a smart pointer.
  return vtkKivoPlotChartNode::New();
}

//----------------------------------------------------------------------------
vtkKivoPlotChartNode::vtkKivoPlotChartNode()
{
  // Registering the role with ModifiedEvent makes this the default event for series added later
  // without an explicit event list. ProcessKivoEvents depends on it to hear about series changes.
  this->AddNodeReferenceRole(GetPlotSeriesNodeReferenceRole(), { vtkCommand::ModifiedEvent });
  this->SetTitle("");
  this->SetFontType("Arial");
  this->SetXAxisTitle("X axis");
  this->SetYAxisTitle("Y axis");
}

vtkKivoPlotChartNode::~vtkKivoPlotChartNode()
{
  // The texts are character arrays owned by this node, so they are released with the array form of
  // delete.
  delete[] this->Title;
  delete[] this->FontType;
  delete[] this->XAxisTitle;
  delete[] this->YAxisTitle;
}

//----------------------------------------------------------------------------
void vtkKivoPlotChartNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  // Streaming a null character pointer is undefined, and these texts can be null, for instance
  // after reading an element without them.
  auto text = [](const char* value) { return value ? value : "(none)"; };
  os << indent << "NumberOfPlotSeriesNodes: " << this->GetNumberOfPlotSeriesNodes() << "\n";
  os << indent << "Title: " << text(this->Title) << "\n";
  os << indent << "TitleVisibility: " << this->TitleVisibility << "\n";
  os << indent << "TitleFontSize: " << this->TitleFontSize << "\n";
  os << indent << "LegendVisibility: " << this->LegendVisibility << "\n";
  os << indent << "LegendFontSize: " << this->LegendFontSize << "\n";
  os << indent << "GridVisibility: " << this->GridVisibility << "\n";
  os << indent << "FontType: " << text(this->FontType) << "\n";
  os << indent << "AxisTitleFontSize: " << this->AxisTitleFontSize << "\n";
  os << indent << "AxisLabelFontSize: " << this->AxisLabelFontSize << "\n";
  os << indent << "XAxisTitle: " << text(this->XAxisTitle) << "\n";
  os << indent << "XAxisTitleVisibility: " << this->XAxisTitleVisibility << "\n";
  os << indent << "XAxisLogScale: " << this->XAxisLogScale << "\n";
  os << indent << "XAxisRangeAuto: " << this->XAxisRangeAuto << "\n";
  os << indent << "XAxisRange: " << this->XAxisRange[0] << " " << this->XAxisRange[1] << "\n";
  os << indent << "YAxisTitle: " << text(this->YAxisTitle) << "\n";
  os << indent << "YAxisTitleVisibility: " << this->YAxisTitleVisibility << "\n";
  os << indent << "YAxisLogScale: " << this->YAxisLogScale << "\n";
  os << indent << "YAxisRangeAuto: " << this->YAxisRangeAuto << "\n";
  os << indent << "YAxisRange: " << this->YAxisRange[0] << " " << this->YAxisRange[1] << "\n";
  os << indent << "EnablePointMoveAlongX: " << this->EnablePointMoveAlongX << "\n";
  os << indent << "EnablePointMoveAlongY: " << this->EnablePointMoveAlongY << "\n";
}

//----------------------------------------------------------------------------
int vtkKivoPlotChartNode::GetNumberOfPlotSeriesNodes()
{
  // Counts references, not nodes: an ID that does not resolve at the moment is included, so loops
  // up to this count must expect null from GetNthPlotSeriesNode.
  return this->GetNumberOfNodeReferences(GetPlotSeriesNodeReferenceRole());
}

const char* vtkKivoPlotChartNode::GetNthPlotSeriesNodeID(int n)
{
  return this->GetNthNodeReferenceID(GetPlotSeriesNodeReferenceRole(), n);
}

vtkKivoPlotSeriesNode* vtkKivoPlotChartNode::GetNthPlotSeriesNode(int n)
{
  // Null when the ID resolves to no node or to a node that is not a plot series.
  return vtkKivoPlotSeriesNode::SafeDownCast(
    this->GetNthNodeReference(GetPlotSeriesNodeReferenceRole(), n));
}

bool vtkKivoPlotChartNode::HasPlotSeriesNodeID(const char* id)
{
  return this->HasNodeReferenceID(GetPlotSeriesNodeReferenceRole(), id);
}

void vtkKivoPlotChartNode::AddAndObservePlotSeriesNodeID(const char* id)
{
  // A null or empty ID adds nothing, so the list gets no blank entry from here.
  // SetAndObservePlotSeriesNodeID has no such check and hands the ID on as it is.
  if (!id || !*id)
  {
    return;
  }
  this->AddAndObserveNodeReferenceID(GetPlotSeriesNodeReferenceRole(), id);
}

void vtkKivoPlotChartNode::SetAndObservePlotSeriesNodeID(const char* id)
{
  this->SetAndObserveNodeReferenceID(GetPlotSeriesNodeReferenceRole(), id);
}

void vtkKivoPlotChartNode::RemovePlotSeriesNodeID(const char* id)
{
  if (!id)
  {
    return;
  }
  int wasModifying = this->StartModify();
  // Runs from the end because a removal shifts later entries down by one. With IDs A, B, B and B
  // to remove, n=2 and n=1 are removed and A stays. Counting upwards would remove index 1, move
  // the second B into its place and step past it.
  for (int n = this->GetNumberOfPlotSeriesNodes() - 1; n >= 0; --n)
  {
    const char* seriesID = this->GetNthPlotSeriesNodeID(n);
    if (seriesID && std::strcmp(seriesID, id) == 0)
    {
      this->RemoveNthNodeReferenceID(GetPlotSeriesNodeReferenceRole(), n);
    }
  }
  this->EndModify(wasModifying);
}

void vtkKivoPlotChartNode::RemoveAllPlotSeriesNodeIDs()
{
  this->RemoveNodeReferenceIDs(GetPlotSeriesNodeReferenceRole());
}

void vtkKivoPlotChartNode::ProcessKivoEvents(vtkObject* caller, unsigned long event, void* callData)
{
  this->Superclass::ProcessKivoEvents(caller, event, callData);
  // Turns a series change into a chart change, so a view can follow the chart alone. Events from
  // other callers get only the base class handling. Inside a batch on the chart, this call just
  // leaves the event pending.
  if (event == vtkCommand::ModifiedEvent && vtkKivoPlotSeriesNode::SafeDownCast(caller))
  {
    this->Modified();
  }
}

//----------------------------------------------------------------------------
namespace
{
// A series property as text; false for an unknown property.
bool SeriesProperty(vtkKivoPlotSeriesNode* series, int property, std::string& value)
{
  const char* text = nullptr;
  switch (property)
  {
    case vtkKivoPlotChartNode::PlotType:
      // The lookup may give null, which must not be assigned to a std::string, so it becomes an
      // empty text.
      text = vtkKivoPlotSeriesNode::GetPlotTypeAsString(series->GetPlotType());
      value = text ? text : "";
      return true;
    case vtkKivoPlotChartNode::PlotXColumnName:
      value = series->GetXColumnName();
      return true;
    case vtkKivoPlotChartNode::PlotYColumnName:
      value = series->GetYColumnName();
      return true;
    case vtkKivoPlotChartNode::PlotMarkerStyle:
      text = vtkKivoPlotSeriesNode::GetMarkerStyleAsString(series->GetMarkerStyle());
      value = text ? text : "";
      return true;
    default:
      return false;
  }
}
} // namespace

bool vtkKivoPlotChartNode::GetPropertyFromAllPlotSeriesNodes(int property, std::string& value)
{
  // Cleared first, so every false return leaves the value empty. True with an empty value is also
  // possible, when all the series share an empty text; callers should test the return value, not
  // the text.
  value.clear();
  bool found = false;
  std::string common;
  for (int n = 0; n < this->GetNumberOfPlotSeriesNodes(); ++n)
  {
    vtkKivoPlotSeriesNode* series = this->GetNthPlotSeriesNode(n);
    if (!series)
    {
      continue;
    }
    std::string text;
    if (!SeriesProperty(series, property, text))
    {
      // An unknown property is noticed only once a series resolves; a chart without series returns
      // false with no warning.
      vtkWarningMacro("GetPropertyFromAllPlotSeriesNodes: unknown property " << property);
      return false;
    }
    // The first series has nothing to compare with, hence the found flag. For X columns "Time",
    // "Time" the result is true with "Time"; for "Time", "Index" the second series ends the search
    // with false.
    if (found && text != common)
    {
      return false;
    }
    common = text;
    found = true;
  }
  if (found)
  {
    value = common;
  }
  return found;
}

void vtkKivoPlotChartNode::SetPropertyToAllPlotSeriesNodes(int property, const char* value)
{
  if (!value)
  {
    return;
  }
  // Each series that changes fires its own ModifiedEvent, which comes back through
  // ProcessKivoEvents as Modified on this chart. The batch folds these into one event: five
  // changed series give five series events but a single chart event.
  int wasModifying = this->StartModify();
  for (int n = 0; n < this->GetNumberOfPlotSeriesNodes(); ++n)
  {
    vtkKivoPlotSeriesNode* series = this->GetNthPlotSeriesNode(n);
    if (!series)
    {
      continue;
    }
    switch (property)
    {
      case PlotType:
        series->SetPlotType(value);
        break;
      case PlotXColumnName:
        series->SetXColumnName(value);
        break;
      case PlotYColumnName:
        series->SetYColumnName(value);
        break;
      case PlotMarkerStyle:
      {
        // The braces around this case limit the scope of the variable; without them the jump to
        // the default label would cross its initialisation and not compile.
        int style = vtkKivoPlotSeriesNode::GetMarkerStyleFromString(value);
        // A negative style means the text names no known marker, and the series keeps the one it
        // has.
        if (style >= 0)
        {
          series->SetMarkerStyle(style);
        }
        break;
      }
      default:
        vtkWarningMacro("SetPropertyToAllPlotSeriesNodes: unknown property " << property);
        break;
    }
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoPlotChartNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  // The deepCopy flag matters only to the base class, as the settings below are plain values and
  // texts. Series references are not content: Copy and CopyWithContent transfer them, so calling
  // CopyContent alone leaves this chart's series list as it was.
  this->Superclass::CopyContent(anode, deepCopy);
  // A source of another class contributes only what the base class takes from it.
  if (auto* source = vtkKivoPlotChartNode::SafeDownCast(anode))
  {
    this->SetTitle(source->Title);
    this->SetTitleVisibility(source->TitleVisibility);
    this->SetTitleFontSize(source->TitleFontSize);
    this->SetLegendVisibility(source->LegendVisibility);
    this->SetLegendFontSize(source->LegendFontSize);
    this->SetGridVisibility(source->GridVisibility);
    this->SetFontType(source->FontType);
    this->SetAxisTitleFontSize(source->AxisTitleFontSize);
    this->SetAxisLabelFontSize(source->AxisLabelFontSize);
    this->SetXAxisTitle(source->XAxisTitle);
    this->SetXAxisTitleVisibility(source->XAxisTitleVisibility);
    this->SetXAxisLogScale(source->XAxisLogScale);
    this->SetXAxisRangeAuto(source->XAxisRangeAuto);
    this->SetXAxisRange(source->XAxisRange);
    this->SetYAxisTitle(source->YAxisTitle);
    this->SetYAxisTitleVisibility(source->YAxisTitleVisibility);
    this->SetYAxisLogScale(source->YAxisLogScale);
    this->SetYAxisRangeAuto(source->YAxisRangeAuto);
    this->SetYAxisRange(source->YAxisRange);
    this->SetEnablePointMoveAlongX(source->EnablePointMoveAlongX);
    this->SetEnablePointMoveAlongY(source->EnablePointMoveAlongY);
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoPlotChartNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  // The attribute names must stay identical to those in ReadXMLAttributes, and a new setting needs
  // a line in both methods as well as in CopyContent.
  vtkKivoXMLAttributes xml(element);
  xml.Write("title", this->Title);
  xml.Write("titleVisibility", this->TitleVisibility);
  xml.Write("titleFontSize", this->TitleFontSize);
  xml.Write("legendVisibility", this->LegendVisibility);
  xml.Write("legendFontSize", this->LegendFontSize);
  xml.Write("gridVisibility", this->GridVisibility);
  xml.Write("fontType", this->FontType);
  xml.Write("axisTitleFontSize", this->AxisTitleFontSize);
  xml.Write("axisLabelFontSize", this->AxisLabelFontSize);
  xml.Write("xAxisTitle", this->XAxisTitle);
  xml.Write("xAxisTitleVisibility", this->XAxisTitleVisibility);
  xml.Write("xAxisLogScale", this->XAxisLogScale);
  xml.Write("xAxisRangeAuto", this->XAxisRangeAuto);
  xml.Write("xAxisRange", this->XAxisRange, 2);
  xml.Write("yAxisTitle", this->YAxisTitle);
  xml.Write("yAxisTitleVisibility", this->YAxisTitleVisibility);
  xml.Write("yAxisLogScale", this->YAxisLogScale);
  xml.Write("yAxisRangeAuto", this->YAxisRangeAuto);
  xml.Write("yAxisRange", this->YAxisRange, 2);
  xml.Write("enablePointMoveAlongX", this->EnablePointMoveAlongX);
  xml.Write("enablePointMoveAlongY", this->EnablePointMoveAlongY);
}

void vtkKivoPlotChartNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  if (!xml.ReadString("title", [this](const char* value) { this->SetTitle(value); }))
  {
    this->SetTitle(nullptr);
  }
  xml.Read("titleVisibility", this->TitleVisibility);
  xml.Read("titleFontSize", this->TitleFontSize);
  xml.Read("legendVisibility", this->LegendVisibility);
  xml.Read("legendFontSize", this->LegendFontSize);
  xml.Read("gridVisibility", this->GridVisibility);
  // Texts that were null are not written: absent means null.
  if (!xml.ReadString("fontType", [this](const char* value) { this->SetFontType(value); }))
  {
    this->SetFontType(nullptr);
  }
  xml.Read("axisTitleFontSize", this->AxisTitleFontSize);
  xml.Read("axisLabelFontSize", this->AxisLabelFontSize);
  // The constructor gives the axis titles default texts, so the null has to be set explicitly.
  // Otherwise a chart saved with a null X title would come back showing "X axis".
  if (!xml.ReadString("xAxisTitle", [this](const char* value) { this->SetXAxisTitle(value); }))
  {
    this->SetXAxisTitle(nullptr);
  }
  xml.Read("xAxisTitleVisibility", this->XAxisTitleVisibility);
  xml.Read("xAxisLogScale", this->XAxisLogScale);
  xml.Read("xAxisRangeAuto", this->XAxisRangeAuto);
  // Filled in place as two numbers, like the scalar settings, without going through a setter.
  xml.Read("xAxisRange", this->XAxisRange, 2);
  if (!xml.ReadString("yAxisTitle", [this](const char* value) { this->SetYAxisTitle(value); }))
  {
    this->SetYAxisTitle(nullptr);
  }
  xml.Read("yAxisTitleVisibility", this->YAxisTitleVisibility);
  xml.Read("yAxisLogScale", this->YAxisLogScale);
  xml.Read("yAxisRangeAuto", this->YAxisRangeAuto);
  xml.Read("yAxisRange", this->YAxisRange, 2);
  xml.Read("enablePointMoveAlongX", this->EnablePointMoveAlongX);
  xml.Read("enablePointMoveAlongY", this->EnablePointMoveAlongY);
  // The numeric reads write straight into the fields and so announce nothing themselves. This call
  // reports them, even if no value differs, and must come before EndModify to merge with the
  // events of the text setters.
  this->Modified();
  this->EndModify(wasModifying);
}
