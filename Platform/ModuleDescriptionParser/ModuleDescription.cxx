#include "ModuleDescription.h"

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
