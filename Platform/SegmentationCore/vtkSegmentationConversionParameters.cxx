/*
 * Keeps a list of named text settings in a private vector and lets callers reach an entry by index
 * or by name. A name is turned into an index by linear search, and an index becomes an entry
 * pointer through one bounds-checked helper, so unknown names and bad indices end in the same null
 * case. Reads answer that case with an empty string, writes by index report an error, and writes
 * by a new non-empty name append. Modified() is raised only when stored content really changes, so
 * callers such as vtkSegmentationConverter can compare modification times to detect a change.
 */
#include "vtkSegmentationConversionParameters.h"

#include "vtkObjectFactory.h"

#include <algorithm>
#include <vector>

vtkStandardNewMacro(vtkSegmentationConversionParameters);

class vtkSegmentationConversionParameters::vtkInternals
{
public:
  struct Parameter
  {
    std::string Name;
    std::string Value;
    std::string Description;
    // Needed by the vector comparison in DeepCopy. All three fields count, so lists that differ in
    // one description are different.
    bool operator==(const Parameter& other) const
    {
      return this->Name == other.Name && this->Value == other.Value &&
             this->Description == other.Description;
    }
  };

  // Accepts any int, including the -1 that GetIndexFromName gives for an unknown name, and answers
  // nullptr outside the list. The pointer refers into the vector, so it must not be kept across a
  // call that adds or removes parameters.
  Parameter* At(int index)
  {
    return index < 0 || index >= static_cast<int>(this->Parameters.size())
             ? nullptr
             : &this->Parameters[static_cast<size_t>(index)];
  }

  // SetParameter is the one place that appends, and it looks the name up first; that keeps names
  // unique.
  std::vector<Parameter> Parameters;
};

//----------------------------------------------------------------------------
vtkSegmentationConversionParameters::vtkSegmentationConversionParameters()
  : Internals(new vtkInternals)
{
}

//----------------------------------------------------------------------------
vtkSegmentationConversionParameters::~vtkSegmentationConversionParameters() = default;

//----------------------------------------------------------------------------
void vtkSegmentationConversionParameters::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Parameters:\n";
  for (const auto& parameter : this->Internals->Parameters)
  {
    os << indent.GetNextIndent() << parameter.Name << " = " << parameter.Value << " ("
       << parameter.Description << ")\n";
  }
}

//----------------------------------------------------------------------------
int vtkSegmentationConversionParameters::GetNumberOfParameters()
{
  return static_cast<int>(this->Internals->Parameters.size());
}

//----------------------------------------------------------------------------
std::string vtkSegmentationConversionParameters::GetName(int index)
{
  auto* parameter = this->Internals->At(index);
  return parameter ? parameter->Name : std::string();
}

//----------------------------------------------------------------------------
std::string vtkSegmentationConversionParameters::GetValue(int index)
{
  auto* parameter = this->Internals->At(index);
  return parameter ? parameter->Value : std::string();
}

//----------------------------------------------------------------------------
std::string vtkSegmentationConversionParameters::GetDescription(int index)
{
  auto* parameter = this->Internals->At(index);
  return parameter ? parameter->Description : std::string();
}

//----------------------------------------------------------------------------
void vtkSegmentationConversionParameters::SetValue(int index, const std::string& value)
{
  auto* parameter = this->Internals->At(index);
  if (!parameter)
  {
    vtkErrorMacro("SetValue: no parameter at index " << index);
    return;
  }
  // Writing the value already held leaves the modification time alone.
  if (parameter->Value != value)
  {
    parameter->Value = value;
    this->Modified();
  }
}

//----------------------------------------------------------------------------
void vtkSegmentationConversionParameters::SetDescription(int index, const std::string& description)
{
  auto* parameter = this->Internals->At(index);
  if (!parameter)
  {
    vtkErrorMacro("SetDescription: no parameter at index " << index);
    return;
  }
  if (parameter->Description != description)
  {
    parameter->Description = description;
    this->Modified();
  }
}

//----------------------------------------------------------------------------
std::string vtkSegmentationConversionParameters::GetValue(const std::string& name)
{
  // An unknown name travels as -1 through the index overload and comes back as an empty string,
  // just like a parameter whose value is empty. GetIndexFromName tells the two apart.
  return this->GetValue(this->GetIndexFromName(name));
}

//----------------------------------------------------------------------------
std::string vtkSegmentationConversionParameters::GetDescription(const std::string& name)
{
  return this->GetDescription(this->GetIndexFromName(name));
}

//----------------------------------------------------------------------------
void vtkSegmentationConversionParameters::SetValue(const std::string& name,
                                                   const std::string& value)
{
  // The omitted description defaults to empty, which SetParameter takes as "keep the present one".
  this->SetParameter(name, value);
}

//----------------------------------------------------------------------------
int vtkSegmentationConversionParameters::GetIndexFromName(const std::string& name)
{
  const auto& parameters = this->Internals->Parameters;
  auto it = std::find_if(parameters.begin(), parameters.end(),
                         [&name](const vtkInternals::Parameter& p) { return p.Name == name; });
  return it == parameters.end() ? -1 : static_cast<int>(std::distance(parameters.begin(), it));
}

//----------------------------------------------------------------------------
void vtkSegmentationConversionParameters::SetParameter(const std::string& name,
                                                       const std::string& value,
                                                       const std::string& description)
{
  if (name.empty())
  {
    vtkErrorMacro("SetParameter: a parameter needs a name");
    return;
  }
  auto* parameter = this->Internals->At(this->GetIndexFromName(name));
  if (!parameter)
  {
    this->Internals->Parameters.push_back({ name, value, description });
    this->Modified();
    return;
  }
  // Compared before the assignment below, since afterwards the two would be equal.
  bool changed = parameter->Value != value;
  parameter->Value = value;
  // An update from value "1" to "1" with an empty description changes nothing; the same update
  // with a new description text does count as a change.
  if (!description.empty() && parameter->Description != description)
  {
    parameter->Description = description;
    changed = true;
  }
  if (changed)
  {
    this->Modified();
  }
}

//----------------------------------------------------------------------------
void vtkSegmentationConversionParameters::RemoveAllParameters()
{
  if (!this->Internals->Parameters.empty())
  {
    this->Internals->Parameters.clear();
    this->Modified();
  }
}

//----------------------------------------------------------------------------
void vtkSegmentationConversionParameters::DeepCopy(vtkSegmentationConversionParameters* source)
{
  if (!source || source == this)
  {
    return;
  }
  const auto& from = source->Internals->Parameters;
  auto& to = this->Internals->Parameters;
  // The difference has to be taken before the copy overwrites the old list. The copy replaces the
  // whole list, so parameters missing from the source are dropped.
  const bool changed = to != from;
  to = from;
  if (changed)
  {
    this->Modified();
  }
}
