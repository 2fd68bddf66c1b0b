/**
 * @class ModuleDescription
 * @brief A command-line module's description: its texts, parameter groups, logo, how it is
 * run, and the process-information record of its runs.
 *
 * A value type: copies share nothing (the process-information record is copied too). The
 * parameters' Default fields hold the current parameter values, so a copy is a parameter set.
 * Type is "CommandLineModule" or "SharedObjectModule", Target the executable or entry point and
 * Location the interpreter of a script module: they name what the application runs, so only
 * whoever found the module sets them, never its XML.
 *
 * Return-parameter files carry a module's simple results back: UTF-8 text, one "name = value"
 * a line (white space around both trimmed); blank lines, lines starting with "#", lines without
 * "=" and names the description lacks are ignored. Files above MaximumTextSize are refused.
 */

#ifndef ModuleDescription_h
#define ModuleDescription_h

#include "ModuleDescriptionParserExport.h"
#include "ModuleLogo.h"
#include "ModuleParameterGroup.h"
#include "ModuleProcessInformation.h"

#include <cstddef>
#include <string>
#include <vector>

class MODULEDESCRIPTIONPARSER_EXPORT ModuleDescription
{
public:
  /// Largest description text or parameter file read (16 MiB): larger ones are refused, with
  /// a message, before they are read whole.
  static constexpr std::size_t MaximumTextSize = 16 * 1024 * 1024;

  /// Called by GetTarget while the target is empty; it is expected to SetTarget.
  using TargetCallback = void (*)(void* data, ModuleDescription& description);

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

  ///@{
  /// The entry to run: an executable path, or "orvex:<address>" of a library's entry point.
  /// While it is empty and a callback is set, GetTarget first calls the callback (which may load
  /// a library), so a failed attempt is tried again on the next call.
  const std::string& GetTarget();
  void SetTarget(const std::string& target) { this->Target = target; }
  void SetTargetCallback(void* data, TargetCallback callback);
  ///@}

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

  /// True when some output parameter without index has a simple tag (numbers, booleans,
  /// strings, their vectors and enumerations): the module then writes a return-parameter file.
  /// Bulk outputs (images, transforms, files, ...) travel otherwise and do not count.
  bool HasReturnParameters() const;

  /// The record of this description's runs (writable).
  ModuleProcessInformation* GetProcessInformation() { return &this->ProcessInformation; }

  ///@{
  /// Return-parameter files. Reading sets the values of the parameters the file names; false
  /// when the file cannot be read or is too large. Writing writes the simple output parameters
  /// without index (and the other outputs without index when asked); false when the file
  /// cannot be written.
  bool ReadParameterFile(const std::string& fileName);
  bool WriteParameterFile(const std::string& fileName, bool withBulkParameters = false) const;
  ///@}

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
  void* TargetCallbackData = nullptr;
  TargetCallback TargetCallbackFunction = nullptr;
};

#endif
