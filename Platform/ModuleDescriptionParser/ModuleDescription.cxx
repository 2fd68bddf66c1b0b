/*
 * Finds and changes module parameters by name, and carries returned values through text files.
 * Access by name ends in the const GetParameter, a linear search in group order, so reading,
 * setting and testing agree on which parameter is meant. ReadParameterFile passes each usable line
 * to SetParameterValue, and WriteParameterFile prints current values in the form the reader
 * splits. HasReturnParameters and the writer share the tests IsReturned and IsSimpleTag, so a
 * change to either test affects both.
 */
#include "ModuleDescription.h"

#include <vtkObject.h> // For vtkGenericWarningMacro

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

void ModuleDescription::AddParameterGroup(const ModuleParameterGroup& group)
{
  this->ParameterGroups.push_back(group);
}

bool ModuleDescription::HasParameter(const std::string& name) const
{
  return this->GetParameter(name) != nullptr;
}

ModuleParameter* ModuleDescription::GetParameter(const std::string& name)
{
  // Casting const away is sound because this object is not const here. The pointer leads into the
  // groups' vectors, so adding groups or parameters can invalidate it.
  return const_cast<ModuleParameter*>(
    static_cast<const ModuleDescription*>(this)->GetParameter(name));
}

const ModuleParameter* ModuleDescription::GetParameter(const std::string& name) const
{
  for (const ModuleParameterGroup& group : this->ParameterGroups)
  {
    for (const ModuleParameter& parameter : group.GetParameters())
    {
      if (parameter.GetName() == name)
      {
        return &parameter;
      }
    }
  }
  return nullptr;
}

std::string ModuleDescription::GetParameterValue(const std::string& name) const
{
  const ModuleParameter* parameter = this->GetParameter(name);
  // An empty value and a missing parameter both give ""; HasParameter tells them apart.
  return parameter ? parameter->GetDefault() : std::string();
}

bool ModuleDescription::SetParameterValue(const std::string& name, const std::string& value)
{
  ModuleParameter* parameter = this->GetParameter(name);
  if (!parameter)
  {
    return false;
  }
  parameter->SetDefault(value);
  return true;
}

const std::string& ModuleDescription::GetTarget()
{
  if (this->Target.empty() && this->TargetCallbackFunction)
  {
    // The callback must not call GetTarget before it has set the target, or it would be called
    // again without end.
    this->TargetCallbackFunction(this->TargetCallbackData, *this);
  }
  return this->Target;
}

void ModuleDescription::SetTargetCallback(void* data, TargetCallback callback)
{
  // The pointer is stored without ownership and copied along with the description, so its data
  // must outlive every copy that may still call back.
  this->TargetCallbackData = data;
  this->TargetCallbackFunction = callback;
}

namespace
{
bool IsSimpleTag(const std::string& tag)
{
  // Matching is exact and case-sensitive; a tag outside the set, such as "image", counts as bulk.
  static const std::set<std::string> simple{ "integer",
                                             "float",
                                             "double",
                                             "boolean",
                                             "string",
                                             "integer-vector",
                                             "float-vector",
                                             "double-vector",
                                             "string-vector",
                                             "integer-enumeration",
                                             "float-enumeration",
                                             "double-enumeration",
                                             "string-enumeration" };
  return simple.count(tag) > 0;
}

/// Outputs without index are what a module hands back after its run (positional outputs are
/// files it writes).
bool IsReturned(const ModuleParameter& parameter)
{
  return parameter.GetChannel() == "output" && parameter.GetIndex().empty();
}

std::string Trimmed(const std::string& text)
{
  const char* blanks = " \t\r\n\f\v";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos)
  {
    return std::string();
  }
  // Blanks inside the text stay: for "  a b " the first kept position is 2 and the last is 4, so 4
  // - 2 + 1 = 3 characters remain, "a b".
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
} // namespace

bool ModuleDescription::HasReturnParameters() const
{
  for (const ModuleParameterGroup& group : this->ParameterGroups)
  {
    for (const ModuleParameter& parameter : group.GetParameters())
    {
      if (IsReturned(parameter) && IsSimpleTag(parameter.GetTag()))
      {
        return true;
      }
    }
  }
  return false;
}

bool ModuleDescription::ReadParameterFile(const std::string& fileName)
{
  const fs::path path = fs::u8path(fileName);
  std::error_code error;
  // The overload with an error code does not throw; a missing file and a directory both give
  // false.
  if (!fs::is_regular_file(path, error))
  {
    vtkGenericWarningMacro("ModuleDescription::ReadParameterFile: cannot read "
                           << fileName << ": no such file");
    return false;
  }
  const std::uintmax_t size = fs::file_size(path, error);
  // A file of exactly MaximumTextSize bytes is still read. The check comes before opening, so an
  // oversized file costs no reading.
  if (error || size > MaximumTextSize)
  {
    vtkGenericWarningMacro("ModuleDescription::ReadParameterFile: refused "
                           << fileName << ": " << size << " bytes, more than the "
                           << MaximumTextSize << " a parameter file may hold");
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file)
  {
    vtkGenericWarningMacro("ModuleDescription::ReadParameterFile: cannot open " << fileName);
    return false;
  }
  std::string line;
  while (std::getline(file, line))
  {
    // Binary mode can leave a carriage return at the end of the line; trimming removes it, so both
    // common line endings read alike.
    const std::string text = Trimmed(line);
    // The first "=" divides the line, so "name = a=b" gives name the value "a=b".
    const std::size_t equals = text.find('=');
    if (text.empty() || text[0] == '#' || equals == std::string::npos)
    {
      continue;
    }
    // The result is not needed: an unknown name changes nothing. When a name occurs twice in the
    // file, the later line wins.
    this->SetParameterValue(Trimmed(text.substr(0, equals)), Trimmed(text.substr(equals + 1)));
  }
  // Reaching the end of the file sets the fail state too, so only bad() marks a real read error.
  // Values from lines read before the error stay set.
  if (file.bad())
  {
    vtkGenericWarningMacro("ModuleDescription::ReadParameterFile: reading " << fileName
                                                                            << " failed");
    return false;
  }
  return true;
}

bool ModuleDescription::WriteParameterFile(const std::string& fileName,
                                           bool withBulkParameters) const
{
  // Opening truncates the file, so its earlier contents are gone even when no parameter qualifies
  // and it ends up empty.
  std::ofstream file(fs::u8path(fileName), std::ios::binary | std::ios::trunc);
  if (!file)
  {
    vtkGenericWarningMacro("ModuleDescription::WriteParameterFile: cannot open " << fileName);
    return false;
  }
  for (const ModuleParameterGroup& group : this->ParameterGroups)
  {
    for (const ModuleParameter& parameter : group.GetParameters())
    {
      if (IsReturned(parameter) && (withBulkParameters || IsSimpleTag(parameter.GetTag())))
      {
        file << parameter.GetName() << " = " << parameter.GetDefault() << "\n";
      }
    }
  }
  // Closing flushes the buffer, so an error such as a full disk may appear only here; the stream
  // is therefore tested afterwards.
  file.close();
  if (!file)
  {
    vtkGenericWarningMacro("ModuleDescription::WriteParameterFile: writing " << fileName
                                                                             << " failed");
    return false;
  }
  return true;
}
