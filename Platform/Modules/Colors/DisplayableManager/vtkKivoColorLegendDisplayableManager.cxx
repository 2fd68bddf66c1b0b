#include "vtkKivoColorLegendDisplayableManager.h"

#include "vtkKivoColorLegendDisplayNode.h"
#include "vtkKivoColorNode.h"
#include "vtkKivoLabelMapVolumeDisplayNode.h"
#include "vtkKivoScalarVolumeDisplayNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoViewOverlay_p.h"
#include "vtkKivoVolumeNode.h"

#include "vtkCommand.h"
#include "vtkDataArray.h"
#include "vtkImageData.h"
#include "vtkLookupTable.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkTimeStamp.h"
#include "vtkViewport.h"
#include "vtkWindow.h"
#include "vtkScalarBarActor.h"
#include "vtkScalarsToColors.h"
#include "vtkSmartPointer.h"
#include "vtkTextProperty.h"
#include "vtkTextRenderer.h"
#include "vtkVariant.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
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

/// Label rows a legend shows at most; "..." stands for the others.
constexpr size_t MaximumLabelRows = 30;
/// Height of a row of names, in font sizes; rows of the title above the bar.
constexpr double RowSpacing = 1.5;
constexpr double TitleRows = 2.0;
/// The part of the view a bar of names may grow to.
constexpr double MaximumLength = 0.9;
/// The bar's part of a legend's width, as VTK's scalar bar has it.
constexpr double DefaultBarRatio = 0.375;
/// Room for the leader lines between the swatches and their names, in pixels.
constexpr double LeaderPixels = 24.0;

template<class T>
void MarkValues(const T* values, vtkIdType count, int components, long long low,
                std::vector<char>& seen)
{
  for (vtkIdType i = 0; i < count; ++i)
  {
    seen[static_cast<size_t>(static_cast<long long>(values[i * components]) - low)] = 1;
  }
}

/// The distinct values of the label map's voxels (first component), in increasing order.
std::vector<long long> LabelValues(vtkDataArray* scalars)
{
  std::vector<long long> labels;
  const vtkIdType count = scalars ? scalars->GetNumberOfTuples() : 0;
  if (count == 0)
  {
    return labels;
  }
  double range[2];
  scalars->GetRange(range, 0);
  const long long low = std::llround(range[0]);
  const long long high = std::llround(range[1]);
  const bool integers = scalars->GetDataType() != VTK_FLOAT && scalars->GetDataType() != VTK_DOUBLE;
  if (integers && high - low < (1 << 24))
  {
    std::vector<char> seen(static_cast<size_t>(high - low + 1), 0);
    switch (scalars->GetDataType())
    {
      vtkTemplateMacro(MarkValues(static_cast<const VTK_TT*>(scalars->GetVoidPointer(0)), count,
                                  scalars->GetNumberOfComponents(), low, seen));
    }
    for (size_t i = 0; i < seen.size(); ++i)
    {
      if (seen[i])
      {
        labels.push_back(low + static_cast<long long>(i));
      }
    }
    return labels;
  }
  std::set<long long> found;
  for (vtkIdType i = 0; i < count; ++i)
  {
    found.insert(std::llround(scalars->GetComponent(i, 0)));
  }
  return std::vector<long long>(found.begin(), found.end());
}

/// A table of the named entries of the colour node, one swatch each, labelled with the names.
/// With the labels of a label map only the named entries among those that are not
/// transparent, at most MaximumLabelRows of them and "..." for the rest. Swatch k shows the
/// colour of the k-th entry: an indexed table colours its annotations in their order.
void FillNamedTable(vtkLookupTable* table, vtkKivoColorNode* colorNode, const std::string& format,
                    const std::vector<long long>* labels)
{
  const int count = colorNode->GetNumberOfColors();
  std::vector<int> entries;
  auto named = [colorNode](int entry)
  {
    const char* name = colorNode->GetColorName(entry);
    return name && *name;
  };
  if (labels)
  {
    for (long long label : *labels)
    {
      double rgba[4] = { 0.0, 0.0, 0.0, 0.0 };
      if (label >= 0 && label < count && named(static_cast<int>(label)) &&
          colorNode->GetColor(static_cast<int>(label), rgba) && rgba[3] > 0.0)
      {
        entries.push_back(static_cast<int>(label));
      }
    }
  }
  else
  {
    for (int i = 0; i < count; ++i)
    {
      if (named(i))
      {
        entries.push_back(i);
      }
    }
  }
  const bool more = entries.size() > MaximumLabelRows;
  if (more)
  {
    entries.resize(MaximumLabelRows);
  }
  table->IndexedLookupOn();
  table->ResetAnnotations();
  table->SetNumberOfTableValues(static_cast<vtkIdType>(std::max<size_t>(entries.size() + more, 1)));
  for (size_t k = 0; k < entries.size(); ++k)
  {
    double rgba[4] = { 0.0, 0.0, 0.0, 1.0 };
    colorNode->GetColor(entries[k], rgba);
    table->SetTableValue(static_cast<vtkIdType>(k), rgba[0], rgba[1], rgba[2], 1.0);
    table->SetAnnotation(vtkVariant(entries[k]),
                         FormatName(format, colorNode->GetColorName(entries[k])));
  }
  if (more)
  {
    // A row without a swatch for the labels left out.
    table->SetTableValue(static_cast<vtkIdType>(entries.size()), 0.0, 0.0, 0.0, 0.0);
    table->SetAnnotation(vtkVariant(count), "...");
  }
  table->SetRange(0.0, std::max(count - 1, 1));
}
} // namespace

//----------------------------------------------------------------------------
namespace
{
/// A legend's bar, placed in the view when it is drawn, the one time the view's size is known:
/// at the fraction of the room beside it that the legend's position gives. A bar of names
/// (vertical) makes room for them: every name needs a row beside its swatch, so the bar grows
/// up to most of the view's height for the rows, and widens to the widest name beside the bar;
/// where that is not enough the names get smaller. So the names stay inside the view.
class vtkKivoLegendBarActor : public vtkScalarBarActor
{
public:
  static vtkKivoLegendBarActor* New();
  vtkTypeMacro(vtkKivoLegendBarActor, vtkScalarBarActor);

  /// The place the legend asks for: position and size as fractions of the view; the names are
  /// drawn with the label text, at a size that fits when fitNames.
  void SetPlace(const double position[2], double width, double height, bool fitNames,
                vtkTextProperty* labelText)
  {
    this->LabelText = labelText;
    this->Position[0] = position[0];
    this->Position[1] = position[1];
    this->Width = width;
    this->Height = height;
    this->FitNames = fitNames;
    this->Modified();
  }

  int RenderOpaqueGeometry(vtkViewport* viewport) override
  {
    this->Place(viewport);
    return this->Superclass::RenderOpaqueGeometry(viewport);
  }
  int RenderOverlay(vtkViewport* viewport) override
  {
    this->Place(viewport);
    return this->Superclass::RenderOverlay(viewport);
  }

private:
  void Place(vtkViewport* viewport)
  {
    const int* pixels = viewport->GetSize();
    const vtkMTimeType changed =
      std::max({ this->GetMTime(), this->LabelText ? this->LabelText->GetMTime() : vtkMTimeType(0),
                 this->GetLookupTable() ? this->GetLookupTable()->GetMTime() : vtkMTimeType(0) });
    if (pixels[0] == this->PlacedSize[0] && pixels[1] == this->PlacedSize[1] &&
        changed <= this->Placed.GetMTime())
    {
      return;
    }
    double width = this->Width;
    double height = this->Height;
    double barRatio = DefaultBarRatio;
    auto* table = vtkLookupTable::SafeDownCast(this->GetLookupTable());
    if (this->FitNames && this->LabelText && table && pixels[0] > 1 && pixels[1] > 1)
    {
      // The names are drawn with a copy of the legend's label text, at the size that fits.
      this->Names->ShallowCopy(this->LabelText);
      this->SetAnnotationTextProperty(this->Names);
      vtkWindow* window = viewport->GetVTKWindow();
      this->FitNamesIn(pixels, window ? window->GetDPI() : 72, table, width, height, barRatio);
    }
    else
    {
      this->SetAnnotationTextProperty(this->LabelText);
    }
    this->vtkActor2D::SetPosition(this->Position[0] * (1.0 - width),
                                  this->Position[1] * (1.0 - height));
    this->vtkActor2D::SetWidth(width);
    this->vtkActor2D::SetHeight(height);
    this->SetBarRatio(barRatio);
    this->PlacedSize[0] = pixels[0];
    this->PlacedSize[1] = pixels[1];
    this->Placed.Modified();
  }

  void FitNamesIn(const int pixels[2], int dpi, vtkLookupTable* table, double& width,
                  double& height, double& barRatio)
  {
    const double viewWidth = pixels[0];
    const double viewHeight = pixels[1];
    vtkTextProperty* text = this->Names;
    const int rows = std::max(static_cast<int>(table->GetNumberOfAnnotatedValues()), 1);
    const double title = this->GetTitle() && *this->GetTitle() && this->GetTitleTextProperty()
                           ? TitleRows * this->GetTitleTextProperty()->GetFontSize()
                           : 0.0;
    height =
      std::min(MaximumLength,
               std::max(height, (rows * RowSpacing * text->GetFontSize() + title) / viewHeight));
    text->SetFontSize(
      std::max(1, std::min(text->GetFontSize(),
                           static_cast<int>((height * viewHeight - title) / (rows * RowSpacing)))));

    vtkTextRenderer* measure = vtkTextRenderer::GetInstance();
    int widest = 0;
    for (vtkIdType k = 0; measure && k < table->GetNumberOfAnnotatedValues(); ++k)
    {
      int box[4] = { 0, 0, 0, 0 };
      if (measure->GetBoundingBox(text, table->GetAnnotation(k), box, dpi))
      {
        widest = std::max(widest, box[1] - box[0] + 1);
      }
    }
    const double barPixels = width * viewWidth * DefaultBarRatio;
    const double room = MaximumLength * viewWidth - barPixels - LeaderPixels;
    if (widest > room && room > 0.0)
    {
      text->SetFontSize(std::max(1, static_cast<int>(text->GetFontSize() * room / widest)));
      widest = static_cast<int>(room);
    }
    const double legendPixels = std::max(width * viewWidth, barPixels + LeaderPixels + widest);
    width = legendPixels / viewWidth;
    barRatio = barPixels / legendPixels;
  }

  double Position[2] = { 0.0, 0.0 };
  double Width = 0.1;
  double Height = 0.5;
  bool FitNames = false;
  vtkSmartPointer<vtkTextProperty> LabelText;
  vtkNew<vtkTextProperty> Names;
  int PlacedSize[2] = { 0, 0 };
  vtkTimeStamp Placed;
};
vtkStandardNewMacro(vtkKivoLegendBarActor);
} // namespace

//----------------------------------------------------------------------------
class vtkKivoColorLegendDisplayableManager::vtkInternals
{
public:
  struct Bar
  {
    vtkWeakPointer<vtkKivoColorLegendDisplayNode> Legend;
    vtkSmartPointer<vtkKivoLegendBarActor> Actor;
    vtkSmartPointer<vtkLookupTable> Table;
    /// The labels found in the label map shown, and the voxels they were found in: looked for
    /// again only when those change.
    std::vector<long long> Labels;
    vtkWeakPointer<vtkDataArray> LabelScalars;
    vtkMTimeType LabelTime = 0;
  };

  /// The labels of the label map's voxels, from the bar's cache while they did not change.
  static const std::vector<long long>& LabelsOf(Bar& bar, vtkKivoVolumeNode* labelMap)
  {
    vtkImageData* image = labelMap ? labelMap->GetImageData() : nullptr;
    vtkDataArray* scalars = image ? image->GetPointData()->GetScalars() : nullptr;
    if (scalars != bar.LabelScalars || !scalars || scalars->GetMTime() != bar.LabelTime)
    {
      bar.Labels = LabelValues(scalars);
      bar.LabelScalars = scalars;
      bar.LabelTime = scalars ? scalars->GetMTime() : 0;
    }
    return bar.Labels;
  }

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
  if (event == vtkCommand::ModifiedEvent || event == vtkKivoVolumeNode::ImageDataModifiedEvent)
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
    // A label map's legend lists the labels its voxels hold.
    vtkKivoVolumeNode* labelMap = vtkKivoLabelMapVolumeDisplayNode::SafeDownCast(primary)
                                    ? vtkKivoVolumeNode::SafeDownCast(primary->GetDisplayableNode())
                                    : nullptr;
    if (primary)
    {
      this->ObserveKivoNode(primary, vtkCommand::ModifiedEvent);
    }
    if (labelMap)
    {
      this->ObserveKivoNode(labelMap, vtkKivoVolumeNode::ImageDataModifiedEvent);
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
      bar.Actor = vtkSmartPointer<vtkKivoLegendBarActor>::New();
      bar.Actor->PickableOff();
      bar.Table = vtkSmartPointer<vtkLookupTable>::New();
      bar.Actor->SetLookupTable(bar.Table);
      internals.Overlay.GetRenderer()->AddViewProp(bar.Actor);
    }

    vtkScalarBarActor* actor = bar.Actor;
    const std::string format = legend->GetLabelFormat();
    const bool named = legend->GetUseColorNamesForLabels();
    if (named)
    {
      FillNamedTable(bar.Table, colorNode, format,
                     labelMap ? &vtkInternals::LabelsOf(bar, labelMap) : nullptr);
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

    const double* position = legend->GetPosition();
    const double* size = legend->GetSize();
    const bool vertical = legend->GetOrientation() == vtkKivoColorLegendDisplayNode::Vertical;
    if (vertical)
    {
      actor->SetOrientationToVertical();
    }
    else
    {
      actor->SetOrientationToHorizontal();
    }
    // Texts go on the side of the bar with the more room, so that they stay in the view: tick
    // labels on the side the position names, names (annotations) on the other.
    const bool before = (vertical ? position[0] : position[1]) > 0.5;
    if (before != named)
    {
      actor->SetTextPositionToPrecedeScalarBar();
    }
    else
    {
      actor->SetTextPositionToSucceedScalarBar();
    }
    bar.Actor->SetPlace(position, vertical ? size[0] : size[1], vertical ? size[1] : size[0],
                        named && vertical, legend->GetLabelTextProperty());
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
