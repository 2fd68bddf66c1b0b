/*
 * Holds the window, level and threshold used to show a scalar image, either set by the caller or
 * derived from the image's histogram. While an automatic mode is on, UpdateImageDataPipeline
 * rebuilds the histogram and stores fresh values for that mode. The public setters turn the
 * matching automatic mode off when they change a value. StoreWindowLevel and StoreThreshold change
 * the values alone, so the automatic computation and CopyContent have to use those. The statistics
 * look at component 0 and skip values that are not finite.
 */
#include "vtkKivoScalarVolumeDisplayNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkDataArray.h"
#include "vtkImageData.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkType.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

vtkStandardNewMacro(vtkKivoScalarVolumeDisplayNode);

vtkKivoNode* vtkKivoScalarVolumeDisplayNode::CreateNodeInstance()
{
  return vtkKivoScalarVolumeDisplayNode::New();
}

namespace
{
// Intensity histogram of component 0: one bin per value for integer images with few enough
// values, else a fixed number of equal bins.
struct Histogram
{
  double Minimum = 0.0;
  double BinWidth = 1.0;
  // When set, a bin stands for one integer value and has no extent, so its two edges coincide.
  bool PerValue = false;
  std::vector<double> Counts;
  // The number of finite voxels counted, equal to the sum of Counts.
  double Total = 0.0;

  double LowerEdge(size_t bin) const { return this->Minimum + bin * this->BinWidth; }
  // With Minimum 10, bin 3 has both edges at 13 in the per-value case. With equal bins of width
  // 0.5 its edges are 11.5 and 12.
  double UpperEdge(size_t bin) const
  {
    return this->PerValue ? this->LowerEdge(bin) : this->LowerEdge(bin + 1);
  }
};

// Range of component 0 over finite values, computed from the voxels themselves: a cached
// array range misses voxels edited in place.
template<class T>
void FiniteRange(const T* values, vtkIdType count, int components, double range[2])
{
  // The range starts inverted, so the first finite value sets both ends, and an array without
  // finite values stays inverted for the caller to detect. VTK_DOUBLE_MIN is a huge negative
  // number, unlike DBL_MIN.
  range[0] = VTK_DOUBLE_MAX;
  range[1] = VTK_DOUBLE_MIN;
  for (vtkIdType i = 0; i < count; ++i)
  {
    // Components are interleaved, so the stride selects component 0: with three components the
    // indices are 0, 3, 6 and so on.
    double value = static_cast<double>(values[i * components]);
    if (std::isfinite(value))
    {
      range[0] = std::min(range[0], value);
      range[1] = std::max(range[1], value);
    }
  }
}

bool ComputeFiniteRange(vtkDataArray* scalars, double range[2])
{
  if (!scalars || scalars->GetNumberOfTuples() == 0)
  {
    return false;
  }
  switch (scalars->GetDataType())
  {
    // The macro expands to one case per VTK data type, with VTK_TT as the element type, so the
    // loop runs on the raw array.
    vtkTemplateMacro(FiniteRange(static_cast<const VTK_TT*>(scalars->GetVoidPointer(0)),
                                 scalars->GetNumberOfTuples(), scalars->GetNumberOfComponents(),
                                 range));
    default:
      return false;
  }
  // False when the range is still inverted, that is, when no finite voxel was found.
  return range[0] <= range[1];
}

template<class T>
void FillHistogram(const T* values, vtkIdType count, int components, Histogram& histogram)
{
  const size_t bins = histogram.Counts.size();
  // The width is 0 when a floating-point image has one value throughout. A scale of 0 then puts
  // every finite voxel in bin 0.
  const double scale = histogram.BinWidth > 0.0 ? 1.0 / histogram.BinWidth : 0.0;
  for (vtkIdType i = 0; i < count; ++i)
  {
    double value = static_cast<double>(values[i * components]);
    // Converting NaN or infinity to an index would be undefined behaviour.
    if (!std::isfinite(value))
    {
      continue;
    }
    double position = (value - histogram.Minimum) * scale;
    size_t bin = position <= 0.0 ? 0 : static_cast<size_t>(position);
    // With equal bins the largest value lands one past the end: for 0 to 8192 in 4096 bins the
    // width is 2, and 8192 gives position 4096. It belongs in the last bin.
    if (bin >= bins)
    {
      bin = bins - 1;
    }
    histogram.Counts[bin] += 1.0;
    histogram.Total += 1.0;
  }
}

bool BuildHistogram(vtkImageData* image, Histogram& histogram)
{
  vtkDataArray* scalars = image ? image->GetPointData()->GetScalars() : nullptr;
  double range[2];
  if (!ComputeFiniteRange(scalars, range))
  {
    return false;
  }
  int type = scalars->GetDataType();
  bool integral = type != VTK_FLOAT && type != VTK_DOUBLE;
  histogram.Minimum = range[0];
  // A span of 65535 still gets one bin per value, 65536 bins in all, so any 16-bit integer image
  // qualifies. Wider integer ranges share the equal bins used for floating-point data.
  if (integral && range[1] - range[0] < 65536.0)
  {
    histogram.PerValue = true;
    histogram.BinWidth = 1.0;
    histogram.Counts.assign(static_cast<size_t>(range[1] - range[0]) + 1, 0.0);
  }
  else
  {
    const size_t bins = 4096;
    histogram.BinWidth = (range[1] - range[0]) / bins;
    // One bin is enough for a constant image, where the width is 0.
    histogram.Counts.assign(histogram.BinWidth > 0.0 ? bins : 1, 0.0);
  }
  switch (type)
  {
    vtkTemplateMacro(FillHistogram(static_cast<const VTK_TT*>(scalars->GetVoidPointer(0)),
                                   scalars->GetNumberOfTuples(), scalars->GetNumberOfComponents(),
                                   histogram));
    default:
      return false;
  }
  return histogram.Total > 0.0;
}

// Bins holding the first and last voxel once the darkest and brightest 0.1 % are left out.
void RobustRange(const Histogram& histogram, size_t& lowerBin, size_t& upperBin)
{
  // Rounded down, so an image of fewer than 1000 voxels discards nothing and keeps its full range.
  // With 10000 voxels, 10 are discarded at each end: if the darkest bins hold 4, 6 and 20, the
  // running sums 4, 10 and 30 select the third bin.
  const double discarded = std::floor(0.001 * histogram.Total);
  double sum = 0.0;
  lowerBin = 0;
  for (size_t bin = 0; bin < histogram.Counts.size(); ++bin)
  {
    sum += histogram.Counts[bin];
    if (sum > discarded)
    {
      lowerBin = bin;
      break;
    }
  }
  sum = 0.0;
  upperBin = histogram.Counts.size() - 1;
  // The index is unsigned, so it is tested before it is decremented; the loop visits the last bin
  // first and ends after bin 0.
  for (size_t bin = histogram.Counts.size(); bin-- > 0;)
  {
    sum += histogram.Counts[bin];
    if (sum > discarded)
    {
      upperBin = bin;
      break;
    }
  }
}

// First bin above the Otsu threshold (the split with the largest between-class variance).
size_t OtsuBin(const Histogram& histogram)
{
  // Bin indices serve as intensities here. With the overall sum known, the mean above each split
  // follows by subtraction, so one pass is enough.
  double totalSum = 0.0;
  for (size_t bin = 0; bin < histogram.Counts.size(); ++bin)
  {
    totalSum += bin * histogram.Counts[bin];
  }
  double weightBelow = 0.0;
  double sumBelow = 0.0;
  double bestVariance = -1.0;
  size_t best = 0;
  // Stops one bin early so that a bin remains above the split. A histogram with a single bin skips
  // the loop and returns 0.
  for (size_t bin = 0; bin + 1 < histogram.Counts.size(); ++bin)
  {
    weightBelow += histogram.Counts[bin];
    sumBelow += bin * histogram.Counts[bin];
    double weightAbove = histogram.Total - weightBelow;
    // A class without voxels has no mean, and going on would divide by zero.
    if (weightBelow <= 0.0 || weightAbove <= 0.0)
    {
      continue;
    }
    double meanBelow = sumBelow / weightBelow;
    double meanAbove = (totalSum - sumBelow) / weightAbove;
    // The usual division by the squared total is left out, since it is the same for every split
    // and does not affect which is largest.
    double variance = weightBelow * weightAbove * (meanBelow - meanAbove) * (meanBelow - meanAbove);
    // Ties keep the lowest split. Counts 5, 0, 0, 5 give 225 at each of the three splits, so the
    // result is bin 1, just above the dark peak.
    if (variance > bestVariance)
    {
      bestVariance = variance;
      best = bin + 1;
    }
  }
  return best;
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoScalarVolumeDisplayNode::vtkKivoScalarVolumeDisplayNode() = default;

vtkKivoScalarVolumeDisplayNode::~vtkKivoScalarVolumeDisplayNode() = default;

void vtkKivoScalarVolumeDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Window: " << this->Window << "\n";
  os << indent << "Level: " << this->Level << "\n";
  os << indent << "AutoWindowLevel: " << this->AutoWindowLevel << "\n";
  os << indent << "ApplyThreshold: " << this->ApplyThreshold << "\n";
  os << indent << "AutoThreshold: " << this->AutoThreshold << "\n";
  os << indent << "LowerThreshold: " << this->LowerThreshold << "\n";
  os << indent << "UpperThreshold: " << this->UpperThreshold << "\n";
  os << indent << "Interpolate: " << this->Interpolate << "\n";
  os << indent << "WindowLevelPresets:";
  for (const auto& preset : this->WindowLevelPresets)
  {
    os << " " << preset.first << "|" << preset.second;
  }
  os << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoScalarVolumeDisplayNode::StoreWindowLevel(double window, double level)
{
  // Changes the values without touching AutoWindowLevel, which lets automatic values be stored
  // while the mode stays on.
  if (this->Window == window && this->Level == level)
  {
    return;
  }
  this->Window = window;
  this->Level = level;
  this->Modified();
}

void vtkKivoScalarVolumeDisplayNode::SetWindowLevel(double window, double level)
{
  // Setting the present values again has no effect at all, so automatic mode stays on in that
  // case.
  if (this->Window == window && this->Level == level)
  {
    return;
  }
  int wasModifying = this->StartModify();
  this->StoreWindowLevel(window, level);
  if (this->AutoWindowLevel)
  {
    this->AutoWindowLevel = 0;
    this->Modified();
  }
  this->EndModify(wasModifying);
}

void vtkKivoScalarVolumeDisplayNode::SetWindow(double window)
{
  this->SetWindowLevel(window, this->Level);
}

void vtkKivoScalarVolumeDisplayNode::SetLevel(double level)
{
  this->SetWindowLevel(this->Window, level);
}

// Window 400 and level 40 run from -160 to 240.
double vtkKivoScalarVolumeDisplayNode::GetWindowLevelMin()
{
  return this->Level - this->Window / 2.0;
}

double vtkKivoScalarVolumeDisplayNode::GetWindowLevelMax()
{
  return this->Level + this->Window / 2.0;
}

// The inverse of the two getters above: -160 and 240 give window 400 and level 40.
void vtkKivoScalarVolumeDisplayNode::SetWindowLevelMinMax(double min, double max)
{
  this->SetWindowLevel(max - min, (max + min) / 2.0);
}

void vtkKivoScalarVolumeDisplayNode::SetAutoWindowLevel(int autoWindowLevel)
{
  if (this->AutoWindowLevel == autoWindowLevel)
  {
    return;
  }
  int wasModifying = this->StartModify();
  this->AutoWindowLevel = autoWindowLevel;
  this->Modified();
  if (autoWindowLevel)
  {
    // Switching the mode on computes the window and level at once and leaves the threshold alone.
    // Switching it off keeps the last values. The computation must not go through SetWindowLevel,
    // which would clear the flag just set.
    this->ComputeAutomaticValues(true, false);
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoScalarVolumeDisplayNode::StoreThreshold(double lower, double upper)
{
  if (this->LowerThreshold == lower && this->UpperThreshold == upper)
  {
    return;
  }
  this->LowerThreshold = lower;
  this->UpperThreshold = upper;
  this->Modified();
}

void vtkKivoScalarVolumeDisplayNode::SetThreshold(double lower, double upper)
{
  // As with the window, unchanged limits leave automatic mode on; a real change turns it off
  // below.
  if (this->LowerThreshold == lower && this->UpperThreshold == upper)
  {
    return;
  }
  int wasModifying = this->StartModify();
  this->StoreThreshold(lower, upper);
  if (this->AutoThreshold)
  {
    this->AutoThreshold = 0;
    this->Modified();
  }
  this->EndModify(wasModifying);
}

void vtkKivoScalarVolumeDisplayNode::SetLowerThreshold(double lower)
{
  this->SetThreshold(lower, this->UpperThreshold);
}

void vtkKivoScalarVolumeDisplayNode::SetUpperThreshold(double upper)
{
  this->SetThreshold(this->LowerThreshold, upper);
}

void vtkKivoScalarVolumeDisplayNode::SetAutoThreshold(int autoThreshold)
{
  if (this->AutoThreshold == autoThreshold)
  {
    return;
  }
  int wasModifying = this->StartModify();
  this->AutoThreshold = autoThreshold;
  this->Modified();
  if (autoThreshold)
  {
    // Only the threshold is recomputed here; the window and level keep their values.
    this->ComputeAutomaticValues(false, true);
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoScalarVolumeDisplayNode::GetDisplayScalarRange(double range[2])
{
  range[0] = 0.0;
  range[1] = 0.0;
  vtkImageData* image = this->GetOutputImageData();
  double computed[2];
  // The range is computed into a local array because a failed computation can leave an inverted
  // range behind. The caller then gets 0 and 0.
  if (image && ComputeFiniteRange(image->GetPointData()->GetScalars(), computed))
  {
    range[0] = computed[0];
    range[1] = computed[1];
  }
}

//----------------------------------------------------------------------------
int vtkKivoScalarVolumeDisplayNode::GetNumberOfWindowLevelPresets()
{
  return static_cast<int>(this->WindowLevelPresets.size());
}

double vtkKivoScalarVolumeDisplayNode::GetWindowPreset(int index)
{
  if (index < 0 || index >= this->GetNumberOfWindowLevelPresets())
  {
    vtkErrorMacro("GetWindowPreset: no preset " << index);
    return 0.0;
  }
  return this->WindowLevelPresets[static_cast<size_t>(index)].first;
}

double vtkKivoScalarVolumeDisplayNode::GetLevelPreset(int index)
{
  if (index < 0 || index >= this->GetNumberOfWindowLevelPresets())
  {
    vtkErrorMacro("GetLevelPreset: no preset " << index);
    return 0.0;
  }
  return this->WindowLevelPresets[static_cast<size_t>(index)].second;
}

void vtkKivoScalarVolumeDisplayNode::SetWindowLevelFromPreset(int index)
{
  if (index < 0 || index >= this->GetNumberOfWindowLevelPresets())
  {
    vtkErrorMacro("SetWindowLevelFromPreset: no preset " << index);
    return;
  }
  const auto& preset = this->WindowLevelPresets[static_cast<size_t>(index)];
  int wasModifying = this->StartModify();
  // Needed as a separate step: SetWindowLevel returns early when the preset equals the current
  // values and would then leave automatic mode on.
  this->SetAutoWindowLevel(0);
  this->SetWindowLevel(preset.first, preset.second);
  this->EndModify(wasModifying);
}

void vtkKivoScalarVolumeDisplayNode::AddWindowLevelPreset(double window, double level)
{
  this->WindowLevelPresets.emplace_back(window, level);
  this->Modified();
}

void vtkKivoScalarVolumeDisplayNode::ResetWindowLevelPresets()
{
  if (this->WindowLevelPresets.empty())
  {
    return;
  }
  this->WindowLevelPresets.clear();
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoScalarVolumeDisplayNode::ComputeAutomaticValues(bool windowLevel, bool threshold)
{
  Histogram histogram;
  // Without an image or a finite voxel the previous values stay in place.
  if (!BuildHistogram(this->GetOutputImageData(), histogram))
  {
    return;
  }
  if (windowLevel)
  {
    size_t lowerBin, upperBin;
    RobustRange(histogram, lowerBin, upperBin);
    double lower = histogram.LowerEdge(lowerBin);
    double upper = histogram.UpperEdge(upperBin);
    // If the robust range runs from 10 to 110, the window is 100 and the level 60.
    this->StoreWindowLevel(upper - lower, (upper + lower) / 2.0);
  }
  if (threshold)
  {
    size_t last = histogram.Counts.size() - 1;
    // The upper limit is the top of the histogram, so the range covers everything from the Otsu
    // bin upwards. Per-value counts 5, 0, 0, 5 starting at intensity 0 give 1 to 3.
    this->StoreThreshold(histogram.LowerEdge(OtsuBin(histogram)), histogram.UpperEdge(last));
  }
}

void vtkKivoScalarVolumeDisplayNode::UpdateImageDataPipeline()
{
  int wasModifying = this->StartModify();
  // Runs first, so that the automatic values are computed from the image data as it stands after
  // the superclass update.
  this->Superclass::UpdateImageDataPipeline();
  if (this->AutoWindowLevel || this->AutoThreshold)
  {
    this->ComputeAutomaticValues(this->AutoWindowLevel != 0, this->AutoThreshold != 0);
  }
  this->EndModify(wasModifying);
}

void vtkKivoScalarVolumeDisplayNode::SetDefaultColorMap()
{
  this->SetAndObserveColorNodeID("vtkKivoColorTableNodeGrey");
}

//----------------------------------------------------------------------------
void vtkKivoScalarVolumeDisplayNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoScalarVolumeDisplayNode::SafeDownCast(anode))
  {
    // SetWindowLevel would clear automatic mode, and SetAutoWindowLevel would recompute from this
    // node's own image. Storing the values and assigning the flag directly reproduces the source's
    // state; the threshold below is handled the same way.
    this->StoreWindowLevel(source->Window, source->Level);
    if (this->AutoWindowLevel != source->AutoWindowLevel)
    {
      this->AutoWindowLevel = source->AutoWindowLevel;
      this->Modified();
    }
    this->SetApplyThreshold(source->ApplyThreshold);
    this->StoreThreshold(source->LowerThreshold, source->UpperThreshold);
    if (this->AutoThreshold != source->AutoThreshold)
    {
      this->AutoThreshold = source->AutoThreshold;
      this->Modified();
    }
    this->SetInterpolate(source->Interpolate);
    if (this->WindowLevelPresets != source->WindowLevelPresets)
    {
      this->WindowLevelPresets = source->WindowLevelPresets;
      this->Modified();
    }
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoScalarVolumeDisplayNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("window", this->Window);
  xml.Write("level", this->Level);
  xml.Write("autoWindowLevel", this->AutoWindowLevel);
  xml.Write("applyThreshold", this->ApplyThreshold);
  xml.Write("autoThreshold", this->AutoThreshold);
  xml.Write("lowerThreshold", this->LowerThreshold);
  xml.Write("upperThreshold", this->UpperThreshold);
  xml.Write("interpolate", this->Interpolate);
  std::vector<std::string> presets;
  for (const auto& preset : this->WindowLevelPresets)
  {
    // Each preset becomes one string, window first, in the form that ReadXMLAttributes splits
    // again: window 400 and level 40 are stored as two numbers with a space between.
    presets.push_back(vtkKivoXMLAttributes::FormatDouble(preset.first) + " " +
                      vtkKivoXMLAttributes::FormatDouble(preset.second));
  }
  xml.Write("windowLevelPresets", presets);
}

void vtkKivoScalarVolumeDisplayNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  // The fields are filled directly because the setters interact: setting the window would turn
  // automatic mode off, and turning it on would recompute the values just read.
  xml.Read("window", this->Window);
  xml.Read("level", this->Level);
  xml.Read("autoWindowLevel", this->AutoWindowLevel);
  xml.Read("applyThreshold", this->ApplyThreshold);
  xml.Read("autoThreshold", this->AutoThreshold);
  xml.Read("lowerThreshold", this->LowerThreshold);
  xml.Read("upperThreshold", this->UpperThreshold);
  xml.Read("interpolate", this->Interpolate);
  std::vector<std::string> presets;
  if (xml.Read("windowLevelPresets", presets))
  {
    // A list that was read replaces the present presets; without the attribute they are kept.
    this->WindowLevelPresets.clear();
    for (const std::string& preset : presets)
    {
      double window, level;
      // An entry that does not begin with two numbers is skipped, and the remaining presets are
      // still read.
      if (std::sscanf(preset.c_str(), "%lf %lf", &window, &level) == 2)
      {
        this->WindowLevelPresets.emplace_back(window, level);
      }
    }
  }
  // Reports the direct assignments above, which raise no event of their own.
  this->Modified();
  this->EndModify(wasModifying);
}
