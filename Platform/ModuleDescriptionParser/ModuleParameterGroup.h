/**
 * @class ModuleParameterGroup
 * @brief A labelled group of a command-line module's parameters, in description order.
 *
 * Advanced is the text of the description's attribute ("false" by default); panels collapse a
 * group whose Advanced is exactly "true".
 */

#ifndef ModuleParameterGroup_h
#define ModuleParameterGroup_h

#include "ModuleDescriptionParserExport.h"
#include "ModuleParameter.h"

#include <string>
#include <vector>

class MODULEDESCRIPTIONPARSER_EXPORT ModuleParameterGroup
{
public:
  const std::string& GetLabel() const { return this->Label; }
  void SetLabel(const std::string& label) { this->Label = label; }
  const std::string& GetDescription() const { return this->Description; }
  void SetDescription(const std::string& description) { this->Description = description; }
  const std::string& GetAdvanced() const { return this->Advanced; }
  void SetAdvanced(const std::string& advanced) { this->Advanced = advanced; }

  ///@{
  std::vector<ModuleParameter>& GetParameters() { return this->Parameters; }
  const std::vector<ModuleParameter>& GetParameters() const { return this->Parameters; }
  void AddParameter(const ModuleParameter& parameter);
  ///@}

private:
  std::string Label;
  std::string Description;
  std::string Advanced = "false";
  std::vector<ModuleParameter> Parameters;
};

#endif
