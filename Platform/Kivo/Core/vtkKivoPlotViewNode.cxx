/*
 * Keeps the state of a plot view: a reference to the chart shown, the mouse interaction mode, and
 * flags for moving points and following chart selection. The chart is held by node ID under its
 * own role, and a change of that reference arrives in OnNodeReferenceChanged, which turns it into
 * PlotChartNodeChangedEvent. The remaining settings are plain members that are copied, written to
 * XML and read back under matching names.
 */
#include "vtkKivoPlotViewNode.h"

#include "vtkKivoPlotChartNode.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"

#include <cstring>

vtkStandardNewMacro(vtkKivoPlotViewNode);

vtkKivoNode* vtkKivoPlotViewNode::CreateNodeInstance()
{
  // The caller owns the returned node, which starts with a reference count of one.
  return vtkKivoPlotViewNode::New();
}

vtkKivoPlotViewNode::vtkKivoPlotViewNode() = default;

vtkKivoPlotViewNode::~vtkKivoPlotViewNode() = default;

//----------------------------------------------------------------------------
void vtkKivoPlotViewNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  const char* chart = this->GetPlotChartNodeID();
  os << indent << "PlotChartNodeID: " << (chart ? chart : "(none)") << "\n";
  os << indent << "InteractionMode: " << this->InteractionMode << "\n";
  os << indent << "EnablePointMoveAlongX: " << this->EnablePointMoveAlongX << "\n";
  os << indent << "EnablePointMoveAlongY: " << this->EnablePointMoveAlongY << "\n";
  os << indent << "DoPropagatePlotChartSelection: " << this->DoPropagatePlotChartSelection << "\n";
}

//----------------------------------------------------------------------------
const char* vtkKivoPlotViewNode::GetPlotChartNodeID()
{
  return this->GetNodeReferenceID(GetPlotChartNodeReferenceRole());
}

void vtkKivoPlotViewNode::SetPlotChartNodeID(const char* plotChartNodeID)
{
  // Sets the reference without asking to observe the chart, unlike the series node with its table.
  this->SetNodeReferenceID(GetPlotChartNodeReferenceRole(), plotChartNodeID);
}

vtkKivoPlotChartNode* vtkKivoPlotViewNode::GetPlotChartNode()
{
  // Gives null when no node is referenced or the node is not a chart, so callers have to check the
  // result.
  return vtkKivoPlotChartNode::SafeDownCast(
    this->GetNodeReference(GetPlotChartNodeReferenceRole()));
}

void vtkKivoPlotViewNode::OnNodeReferenceChanged(const char* role, vtkKivoNode* referencedNode)
{
  this->Superclass::OnNodeReferenceChanged(role, referencedNode);
  // Roles are compared by content, not by pointer, and a null role is ruled out first because
  // strcmp cannot take one. Changes under other roles do not fire the chart event.
  if (role && std::strcmp(role, GetPlotChartNodeReferenceRole()) == 0)
  {
    this->InvokeCustomModifiedEvent(PlotChartNodeChangedEvent);
  }
}

//----------------------------------------------------------------------------
void vtkKivoPlotViewNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoPlotViewNode::SafeDownCast(anode))
  {
    // The chart reference is not among the settings copied here.
    this->SetInteractionMode(source->InteractionMode);
    this->SetEnablePointMoveAlongX(source->EnablePointMoveAlongX);
    this->SetEnablePointMoveAlongY(source->EnablePointMoveAlongY);
    this->SetDoPropagatePlotChartSelection(source->DoPropagatePlotChartSelection);
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoPlotViewNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  // The mode is stored as its number, so renumbering InteractionModeType would change what saved
  // views mean.
  xml.Write("interactionMode", this->InteractionMode);
  xml.Write("enablePointMoveAlongX", this->EnablePointMoveAlongX);
  xml.Write("enablePointMoveAlongY", this->EnablePointMoveAlongY);
  xml.Write("doPropagatePlotChartSelection", this->DoPropagatePlotChartSelection);
}

void vtkKivoPlotViewNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  xml.Read("interactionMode", this->InteractionMode);
  xml.Read("enablePointMoveAlongX", this->EnablePointMoveAlongX);
  xml.Read("enablePointMoveAlongY", this->EnablePointMoveAlongY);
  xml.Read("doPropagatePlotChartSelection", this->DoPropagatePlotChartSelection);
  // Direct reads into the members fire nothing by themselves, so one Modified() call reports them
  // all.
  this->Modified();
  this->EndModify(wasModifying);
}
