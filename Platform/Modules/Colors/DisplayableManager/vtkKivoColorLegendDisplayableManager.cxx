#include "vtkKivoColorLegendDisplayableManager.h"

#include "vtkKivoColorLegendDisplayNode.h"
#include "vtkKivoColorNode.h"
#include "vtkKivoLabelMapVolumeDisplayNode.h"
#include "vtkKivoScalarVolumeDisplayNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoViewOverlay_p.h"

#include "vtkCommand.h"
#include "vtkLookupTable.h"
#include "vtkObjectFactory.h"
#include "vtkScalarBarActor.h"
#include "vtkScalarsToColors.h"
#include "vtkSmartPointer.h"
#include "vtkTextProperty.h"
#include "vtkVariant.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

vtkStandardNewMacro(vtkKivoColorLegendDisplayableManager);

namespace
{
/// Whether the (already checked) label format converts a text: its one conversion is 's'.
bool IsTextFormat(const std::string& format)
{
  for (size_t i = 0; i < format.size(); ++i)
  {
    if (format[i] != '%')
    {
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%')
    {
      ++i;
      continue;
    }
    const size_t conversion = format.find_first_of("feEgGs", i + 1);
    return conversion != std::string::npos && format[conversion] == 's';
  }
  return false;
}

/// The colour name as the legend's format writes it; the name itself when the format is not
/// one of a text.
std::string FormatName(const std::string& format, const char* name)
{
  if (!IsTextFormat(format))
  {
    return name;
  }
  const int size = std::snprintf(nullptr, 0, format.c_str(), name);
  if (size < 0)
  {
    return name;
  }
  std::vector<char> text(static_cast<size_t>(size) + 1);
  std::snprintf(text.data(), text.size(), format.c_str(), name);
  return text.data();
}

/// A table of the colour node's colours sampled evenly over its own range, mapped to the
/// display range.
void FillNumericTable(vtkLookupTable* table, vtkKivoColorNode* colorNode, int maximumColors,
                      const double range[2])
{
  vtkScalarsToColors* colors = colorNode->GetScalarsToColors();
  const double* own = colors->GetRange();
  int count = maximumColors;
  if (colorNode->GetLookupTable() && colorNode->GetNumberOfColors() > 0)
  {
    count = std::min(count, colorNode->GetNumberOfColors());
  }
  count = std::max(count, 2);
  table->IndexedLookupOff();
  table->SetNumberOfTableValues(count);
  for (int i = 0; i < count; ++i)
  {
    const double value = own[0] + (own[1] - own[0]) * (i + 0.5) / count;
    double rgb[3];
    colors->GetColor(value, rgb);
    table->SetTableValue(i, rgb[0], rgb[1], rgb[2], 1.0);
  }
  table->SetRange(range[0], range[1] > range[0] ? range[1] : range[0] + 1.0);
}

/// A table of the named entries of the colour node, one swatch each, labelled with the names.
void FillNamedTable(vtkLookupTable* table, vtkKivoColorNode* colorNode, const std::string& format)
{
  const int count = colorNode->GetNumberOfColors();
  table->IndexedLookupOn();
  table->ResetAnnotations();
  table->SetNumberOfTableValues(std::max(count, 1));
  for (int i = 0; i < count; ++i)
  {
    double rgba[4] = { 0.0, 0.0, 0.0, 1.0 };
    colorNode->GetColor(i, rgba);
    table->SetTableValue(i, rgba[0], rgba[1], rgba[2], 1.0);
    const char* name = colorNode->GetColorName(i);
    if (name && *name)
    {
      table->SetAnnotation(vtkVariant(i), FormatName(format, name));
    }
  }
  table->SetRange(0.0, std::max(count - 1, 1));
}
} // namespace

//----------------------------------------------------------------------------
class vtkKivoColorLegendDisplayableManager::vtkInternals
{
public:
  struct Bar
  {
    vtkWeakPointer<vtkKivoColorLegendDisplayNode> Legend;
    vtkSmartPointer<vtkScalarBarActor> Actor;
    vtkSmartPointer<vtkLookupTable> Table;
  };

  void RemoveBar(Bar& bar) { this->Overlay.GetRenderer()->RemoveViewProp(bar.Actor); }

  vtkKivoViewOverlay Overlay;
  /// Bars of the legends shown in this view, by legend node.
  std::map<vtkKivoColorLegendDisplayNode*, Bar> Bars;
};

//----------------------------------------------------------------------------
vtkKivoColorLegendDisplayableManager::vtkKivoColorLegendDisplayableManager()
  : Internals(new vtkInternals)
{
}

vtkKivoColorLegendDisplayableManager::~vtkKivoColorLegendDisplayableManager() = default;

void vtkKivoColorLegendDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Legends shown: " << this->Internals->Bars.size() << "\n";
}

//----------------------------------------------------------------------------
vtkScalarBarActor* vtkKivoColorLegendDisplayableManager::GetColorLegendActor(
  vtkKivoColorLegendDisplayNode* legend)
{
  auto found = this->Internals->Bars.find(legend);
  return found != this->Internals->Bars.end() && found->second.Legend ? found->second.Actor.Get()
                                                                      : nullptr;
}

bool vtkKivoColorLegendDisplayableManager::GetLegendScalarRange(
  vtkKivoColorLegendDisplayNode* legend, double range[2])
{
  vtkKivoDisplayNode* primary = legend ? legend->GetPrimaryDisplayNode() : nullptr;
  vtkKivoColorNode* colorNode = primary ? primary->GetColorNode() : nullptr;
  if (!colorNode || !colorNode->GetScalarsToColors())
  {
    return false;
  }
  if (vtkKivoLabelMapVolumeDisplayNode::SafeDownCast(primary) ||
      primary->GetScalarRangeFlag() == vtkKivoDisplayNode::UseColorNodeScalarRange)
  {
    // Label maps show the colour node's entries by value.
    const double* own = colorNode->GetScalarsToColors()->GetRange();
    range[0] = own[0];
    range[1] = own[1];
  }
  else if (auto* volumeDisplay = vtkKivoScalarVolumeDisplayNode::SafeDownCast(primary))
  {
    // What the slices show: the window/level maps onto the whole colour table.
    range[0] = volumeDisplay->GetWindowLevelMin();
    range[1] = volumeDisplay->GetWindowLevelMax();
  }
  else
  {
    primary->GetScalarRange(range);
  }
  return true;
}

//----------------------------------------------------------------------------
void vtkKivoColorLegendDisplayableManager::UpdateFromKivoScene()
{
  this->UpdateLegends();
}

void vtkKivoColorLegendDisplayableManager::OnKivoSceneNodeAdded(vtkKivoNode* node)
{
  if (vtkKivoDisplayNode::SafeDownCast(node) || vtkKivoColorNode::SafeDownCast(node))
  {
    this->UpdateLegends();
  }
}

void vtkKivoColorLegendDisplayableManager::OnKivoSceneNodeRemoved(vtkKivoNode* node)
{
  if (vtkKivoDisplayNode::SafeDownCast(node) || vtkKivoColorNode::SafeDownCast(node))
  {
    this->UpdateLegends();
  }
}

void vtkKivoColorLegendDisplayableManager::OnKivoDisplayableNodeModifiedEvent(vtkObject*)
{
  // The view node's ID decides which legends are displayable here; it does not change, and
  // the view node changes often (slice offsets): nothing to do.
}

void vtkKivoColorLegendDisplayableManager::ProcessKivoNodesEvents(vtkObject*, unsigned long event,
                                                                  void*)
{
  if (event == vtkCommand::ModifiedEvent)
  {
    this->UpdateLegends();
  }
}

//----------------------------------------------------------------------------
void vtkKivoColorLegendDisplayableManager::UpdateLegends()
{
  vtkInternals& internals = *this->Internals;
  const bool hadBars = !internals.Bars.empty();
  this->UnobserveAllKivoNodes();

  vtkKivoScene* scene = this->GetKivoScene();
  vtkKivoNode* viewNode = this->GetKivoDisplayableNode();
  std::vector<vtkKivoNode*> nodes;
  if (scene && viewNode && internals.Overlay.Attach(this->GetRenderer()))
  {
    scene->GetNodesByClass("vtkKivoColorLegendDisplayNode", nodes);
  }
  else
  {
    internals.Overlay.Detach();
  }

  std::map<vtkKivoColorLegendDisplayNode*, vtkInternals::Bar> bars;
  for (vtkKivoNode* node : nodes)
  {
    auto* legend = vtkKivoColorLegendDisplayNode::SafeDownCast(node);
    // Every legend is observed, so that one made visible or moved to this view appears.
    this->ObserveKivoNode(legend, vtkCommand::ModifiedEvent);
    vtkKivoDisplayNode* primary = legend->GetPrimaryDisplayNode();
    vtkKivoColorNode* colorNode = primary ? primary->GetColorNode() : nullptr;
    if (primary)
    {
      this->ObserveKivoNode(primary, vtkCommand::ModifiedEvent);
    }
    if (colorNode)
    {
      this->ObserveKivoNode(colorNode, vtkCommand::ModifiedEvent);
    }
    double range[2];
    if (!legend->GetVisibility(viewNode->GetID()) || !GetLegendScalarRange(legend, range))
    {
      continue;
    }

    vtkInternals::Bar bar;
    auto existing = internals.Bars.find(legend);
    if (existing != internals.Bars.end() && existing->second.Legend == legend)
    {
      bar = existing->second;
      internals.Bars.erase(existing);
    }
    else
    {
      bar.Legend = legend;
      bar.Actor = vtkSmartPointer<vtkScalarBarActor>::New();
      bar.Actor->PickableOff();
      bar.Table = vtkSmartPointer<vtkLookupTable>::New();
      bar.Actor->SetLookupTable(bar.Table);
      internals.Overlay.GetRenderer()->AddViewProp(bar.Actor);
    }

    vtkScalarBarActor* actor = bar.Actor;
    const std::string format = legend->GetLabelFormat();
    if (legend->GetUseColorNamesForLabels())
    {
      FillNamedTable(bar.Table, colorNode, format);
      actor->DrawAnnotationsOn();
      actor->SetNumberOfLabels(0);
    }
    else
    {
      FillNumericTable(bar.Table, colorNode, legend->GetMaxNumberOfColors(), range);
      actor->DrawAnnotationsOff();
      actor->SetNumberOfLabels(legend->GetNumberOfLabels());
      actor->SetLabelFormat(format.c_str());
    }
    bar.Table->Modified();
    actor->SetMaximumNumberOfColors(legend->GetMaxNumberOfColors());
    actor->SetTitle(legend->GetTitleText().c_str());
    actor->SetTitleTextProperty(legend->GetTitleTextProperty());
    actor->SetLabelTextProperty(legend->GetLabelTextProperty());
    actor->SetAnnotationTextProperty(legend->GetLabelTextProperty());

    const double* position = legend->GetPosition();
    const double* size = legend->GetSize();
    const bool vertical = legend->GetOrientation() == vtkKivoColorLegendDisplayNode::Vertical;
    const double width = vertical ? size[0] : size[1];
    const double height = vertical ? size[1] : size[0];
    if (vertical)
    {
      actor->SetOrientationToVertical();
    }
    else
    {
      actor->SetOrientationToHorizontal();
    }
    actor->SetPosition(position[0] * (1.0 - width), position[1] * (1.0 - height));
    actor->SetWidth(width);
    actor->SetHeight(height);
    actor->Modified();
    bars[legend] = bar;
  }

  // Legends deleted, hidden or shown in other views only.
  for (auto& entry : internals.Bars)
  {
    internals.RemoveBar(entry.second);
  }
  internals.Bars.swap(bars);
  if (hadBars || !internals.Bars.empty())
  {
    this->RequestRender();
  }
}
