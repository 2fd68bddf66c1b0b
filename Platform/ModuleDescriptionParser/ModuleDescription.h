/**
 * @class ModuleDescription
 * @brief A command-line module's description: its texts, parameter groups, logo, how it is
 * run, and the process-information record of its runs.
 *
 * A value type: copies share nothing (the process-information record is copied too). The
 * parameters' Default fields hold the current parameter values, so a copy is a parameter set.
 * Type is "CommandLineModule" or "SharedObjectModule" and Target the executable or entry point,
 * both set by whoever found the module rather than by its XML.
 */

#ifndef ModuleDescription_h
#define ModuleDescription_h

#include "ModuleDescriptionParserExport.h"
#include "ModuleLogo.h"
#include "ModuleParameterGroup.h"
#include "ModuleProcessInformation.h"

#include <string>
#include <vector>

class MODULEDESCRIPTIONPARSER_EXPORT ModuleDescription
{
public:
  ModuleTextPropertyMacro(Title);
  /// Categories separated by ";", levels by ".".
  ModuleTextPropertyMacro(Category);
  ModuleTextPropertyMacro(Contributor);
  /// Position among the modules of a category, as decimal text.
  ModuleTextPropertyMacro(Index);
  ModuleTextPropertyMacro(Description);
  ModuleTextPropertyMacro(DocumentationURL);
  ModuleTextPropertyMacro(Acknowledgements);
  ModuleTextPropertyMacro(Version);
  ModuleTextPropertyMacro(License);
  ModuleTextPropertyMacro(Type);
  ModuleTextPropertyMacro(Target);
  /// Interpreter of script modules.
  ModuleTextPropertyMacro(Location);

  ///@{
  const ModuleLogo& GetLogo() const { return this->Logo; }
  void SetLogo(const ModuleLogo& logo) { this->Logo = logo; }
  ///@}

  ///@{
  /// Groups in description order.
  std::vector<ModuleParameterGroup>& GetParameterGroups() { return this->ParameterGroups; }
  const std::vector<ModuleParameterGroup>& GetParameterGroups() const
  {
    return this->ParameterGroups;
  }
  void AddParameterGroup(const ModuleParameterGroup& group);
  ///@}

  ///@{
  /// Parameters by name, in any group; the first of that name counts.
  bool HasParameter(const std::string& name) const;
  /// Null when no parameter has the name.
  ModuleParameter* GetParameter(const std::string& name);
  const ModuleParameter* GetParameter(const std::string& name) const;
  /// The parameter's current value; "" when there is no such parameter.
  std::string GetParameterValue(const std::string& name) const;
  /// False, changing nothing, when there is no such parameter.
  bool SetParameterValue(const std::string& name, const std::string& value);
  ///@}

  /// The record of this description's runs (writable).
  ModuleProcessInformation* GetProcessInformation() { return &this->ProcessInformation; }

private:
  std::string Title;
  std::string Category;
  std::string Contributor;
  std::string Index;
  std::string Description;
  std::string DocumentationURL;
  std::string Acknowledgements;
  std::string Version;
  std::string License;
  std::string Type;
  std::string Target;
  std::string Location;
  ModuleLogo Logo;
  std::vector<ModuleParameterGroup> ParameterGroups;
  ModuleProcessInformation ProcessInformation;
};

#endif
