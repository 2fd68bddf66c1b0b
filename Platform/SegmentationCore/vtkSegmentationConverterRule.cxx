/*
 * Holds what conversion rules share: parameter lookup, the parsing of parameter text, and default
 * behaviour for the hooks a subclass may override. A value is looked up by name first in the set
 * given to SetConversionParameters, then in DefaultParameters, which AddDefaultParameter fills.
 * The number and switch readers use the same lookup at each call, so a later edit to the given set
 * takes effect without handing it over again.
 */
#include "vtkSegmentationConverterRule.h"

#include "vtkOrientedImageData.h"
#include "vtkSegmentationConversionParameters.h"

#include "vtkPolyData.h"

#include <charconv>
#include <cmath>

namespace
{
/// The whole text (blanks around it aside) as a number, read the same in every locale.
template<typename T>
bool ReadNumber(const std::string& text, T& value)
{
  // Empty or all-blank text has no first character to read and fails here. For " 2.5 " first is 1
  // and last is 3, so the range read is exactly "2.5".
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos)
  {
    return false;
  }
  const size_t last = text.find_last_not_of(" \t");
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  // std::from_chars does not accept a leading plus sign, so "+4" would fail without this step.
  if (*begin == '+')
  {
    ++begin;
  }
  // Reading into a local leaves the caller's value as it was when the text is refused.
  T read{};
  auto result = std::from_chars(begin, end, read);
  // The error code covers text that is no number or is out of range, such as "1e999" for a double.
  // The end check refuses leftovers: "2.5mm" stops at the "m".
  if (result.ec != std::errc() || result.ptr != end)
  {
    return false;
  }
  value = read;
  return true;
}
} // namespace

//----------------------------------------------------------------------------
vtkSegmentationConverterRule::vtkSegmentationConverterRule()
  : DefaultParameters(vtkSmartPointer<vtkSegmentationConversionParameters>::New())
{
}

//----------------------------------------------------------------------------
vtkSegmentationConverterRule::~vtkSegmentationConverterRule() = default;

//----------------------------------------------------------------------------
void vtkSegmentationConverterRule::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Name: " << this->GetName() << "\n";
  os << indent << "SourceRepresentationName: " << this->GetSourceRepresentationName() << "\n";
  os << indent << "TargetRepresentationName: " << this->GetTargetRepresentationName() << "\n";
  os << indent << "ConversionCost: " << this->GetConversionCost() << "\n";
  os << indent << "DefaultParameters:\n";
  this->DefaultParameters->PrintSelf(os, indent.GetNextIndent());
  os << indent << "ConversionParameters: " << (this->ConversionParameters ? "given" : "(defaults)")
     << "\n";
}

//----------------------------------------------------------------------------
unsigned int vtkSegmentationConverterRule::GetConversionCost(vtkDataObject*, vtkDataObject*)
{
  // The base ignores both objects, so rules that do not override this all cost the same.
  return 100;
}

//----------------------------------------------------------------------------
vtkDataObject* vtkSegmentationConverterRule::ConstructRepresentationObjectByRepresentation(
  std::string representationName)
{
  // Names must match exactly, including case. The new object carries a reference that the caller
  // has to release.
  if (representationName == "Binary labelmap")
  {
    return vtkOrientedImageData::New();
  }
  if (representationName == "Closed surface")
  {
    return vtkPolyData::New();
  }
  return nullptr;
}

//----------------------------------------------------------------------------
bool vtkSegmentationConverterRule::PreConvert(vtkSegmentation*)
{
  return true;
}

//----------------------------------------------------------------------------
bool vtkSegmentationConverterRule::PostConvert(vtkSegmentation*)
{
  return true;
}

//----------------------------------------------------------------------------
void vtkSegmentationConverterRule::GetRuleConversionParameters(ConversionParameterMap& parameters)
{
  // What the map held before is lost. Its sorting by key gives the ascending name order, whatever
  // order the defaults were added in.
  parameters.clear();
  for (int i = 0; i < this->DefaultParameters->GetNumberOfParameters(); ++i)
  {
    parameters[this->DefaultParameters->GetName(i)] = {
      this->DefaultParameters->GetValue(i), this->DefaultParameters->GetDescription(i)
    };
  }
}

//----------------------------------------------------------------------------
void vtkSegmentationConverterRule::GetRuleConversionParameters(
  vtkSegmentationConversionParameters* parameters)
{
  if (!parameters)
  {
    return;
  }
  // Going through the map passes the parameters on in name order. Unlike the map form, this one
  // clears nothing, so entries under other names stay in the caller's set.
  ConversionParameterMap defaults;
  this->GetRuleConversionParameters(defaults);
  for (const auto& parameter : defaults)
  {
    parameters->SetParameter(parameter.first, parameter.second.first, parameter.second.second);
  }
}

//----------------------------------------------------------------------------
void vtkSegmentationConverterRule::SetConversionParameters(
  vtkSegmentationConversionParameters* parameters)
{
  // Only a different object counts as a change. The smart pointer shares the set rather than
  // copying it, so edits made inside it are seen by the rule but do not touch the rule's own
  // modified time.
  if (this->ConversionParameters != parameters)
  {
    this->ConversionParameters = parameters;
    this->Modified();
  }
}

//----------------------------------------------------------------------------
vtkSegmentationConversionParameters* vtkSegmentationConverterRule::GetConversionParameters()
{
  return this->ConversionParameters;
}

//----------------------------------------------------------------------------
std::string vtkSegmentationConverterRule::GetConversionParameter(const std::string& name)
{
  // The test is for presence, not for a non-empty value: a parameter held with the text "" returns
  // "" and does not fall back to the default.
  if (this->ConversionParameters && this->ConversionParameters->GetIndexFromName(name) >= 0)
  {
    return this->ConversionParameters->GetValue(name);
  }
  return this->DefaultParameters->GetValue(name);
}

//----------------------------------------------------------------------------
void vtkSegmentationConverterRule::AddDefaultParameter(const std::string& name,
                                                       const std::string& value,
                                                       const std::string& description)
{
  this->DefaultParameters->SetParameter(name, value, description);
}

//----------------------------------------------------------------------------
bool vtkSegmentationConverterRule::GetConversionParameterAsDouble(const std::string& name,
                                                                  double& value)
{
  const std::string text = this->GetConversionParameter(name);
  // ReadNumber accepts "inf" and "nan", which std::from_chars reads as doubles, so finiteness
  // needs its own test. An empty value is refused as well.
  if (!ReadNumber(text, value) || !std::isfinite(value))
  {
    vtkErrorMacro("The value \"" << text << "\" of conversion parameter \"" << name
                                 << "\" is not a number");
    return false;
  }
  return true;
}

//----------------------------------------------------------------------------
bool vtkSegmentationConverterRule::IsConversionParameterOn(const std::string& name)
{
  const std::string text = this->GetConversionParameter(name);
  const size_t first = text.find_first_not_of(" \t");
  // The npos test has to come first, because compare throws when its start lies past the end of
  // the text. The match is on text, not on value: " 1 " is on, while "1.0", "01" and "true" are
  // off.
  return first != std::string::npos &&
         text.compare(first, text.find_last_not_of(" \t") - first + 1, "1") == 0;
}
