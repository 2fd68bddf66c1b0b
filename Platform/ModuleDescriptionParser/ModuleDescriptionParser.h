/**
 * @class ModuleDescriptionParser
 * @brief Reads a command-line module's XML description into a ModuleDescription.
 *
 * The root element is "executable"; its children category, index, title, description, version,
 * documentation-url, license, contributor, acknowledgements and any number of parameters
 * groups are read, anything else is ignored (type, target and location among them: they name
 * what the application runs and only whoever found the module sets them). Element texts are
 * trimmed and CDATA counts as text; flags lose their leading dashes. Fields the text does not
 * give keep the values the description had; groups given by the text replace the earlier ones.
 *
 * Texts above ModuleDescription::MaximumTextSize are refused before they are parsed.
 */

#ifndef ModuleDescriptionParser_h
#define ModuleDescriptionParser_h

#include "ModuleDescriptionParserExport.h"

#include <string>

class ModuleDescription;

class MODULEDESCRIPTIONPARSER_EXPORT ModuleDescriptionParser
{
public:
  enum Result
  {
    Success = 0,
    NotWellFormed = 1,
    NotAModuleDescription = 2,
    TooLarge = 3
  };

  /// Fills the description from the XML text: 0 on success, otherwise a Result code, the
  /// reason in GetErrorMessage and a warning. A text that fails leaves the description as it
  /// was.
  int Parse(const std::string& xml, ModuleDescription& description);

  /// Why the last Parse failed; empty after a success.
  const std::string& GetErrorMessage() const { return this->ErrorMessage; }

private:
  std::string ErrorMessage;
};

#endif
