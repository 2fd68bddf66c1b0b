/**
 * @class ModuleParameter
 * @brief One parameter of a command-line module's description: what the XML says of it and
 * its current value.
 *
 * Every property is text, as written in the description ("true"/"false" flags included), with
 * "" as default except Hidden, Multiple and Aggregate ("false"). Default holds the parameter's
 * current value (node IDs, or "None", for node parameters). Flag and LongFlag are kept without
 * leading dashes. Constraints is "true" when the description constrains the value.
 */

#ifndef ModuleParameter_h
#define ModuleParameter_h

#include "ModuleDescriptionParserExport.h"

#include <map>
#include <string>
#include <vector>

// Getter and setter of one text property of the description classes.
#define ModuleTextPropertyMacro(name)                                                              \
  const std::string& Get##name() const                                                             \
  {                                                                                                \
    return this->name;                                                                             \
  }                                                                                                \
  void Set##name(const std::string& value)                                                         \
  {                                                                                                \
    this->name = value;                                                                            \
  }

class MODULEDESCRIPTIONPARSER_EXPORT ModuleParameter
{
public:
  /// XML element name ("integer", "image", ...).
  ModuleTextPropertyMacro(Tag);
  ModuleTextPropertyMacro(Name);
  ModuleTextPropertyMacro(Label);
  ModuleTextPropertyMacro(Description);
  /// Type attribute ("scalar", "label", "linear", ...).
  ModuleTextPropertyMacro(Type);
  ModuleTextPropertyMacro(Hidden);
  ModuleTextPropertyMacro(Flag);
  ModuleTextPropertyMacro(LongFlag);
  ModuleTextPropertyMacro(Default);
  /// "input", "output" or empty.
  ModuleTextPropertyMacro(Channel);
  /// Positional index; empty when the parameter is not positional.
  ModuleTextPropertyMacro(Index);
  ModuleTextPropertyMacro(Multiple);
  ModuleTextPropertyMacro(Aggregate);
  ModuleTextPropertyMacro(Constraints);
  ModuleTextPropertyMacro(Minimum);
  ModuleTextPropertyMacro(Maximum);
  ModuleTextPropertyMacro(Step);
  /// Name of another parameter this one refers to.
  ModuleTextPropertyMacro(Reference);
  /// "ras", "lps" or empty.
  ModuleTextPropertyMacro(CoordinateSystem);

  ///@{
  /// File extensions in the order given; the text form joins them with ",".
  const std::vector<std::string>& GetFileExtensions() const { return this->FileExtensions; }
  void SetFileExtensions(const std::vector<std::string>& extensions)
  {
    this->FileExtensions = extensions;
  }
  std::string GetFileExtensionsAsString() const;
  ///@}

  ///@{
  /// Enumeration elements, in order.
  const std::vector<std::string>& GetElements() const { return this->Elements; }
  void SetElements(const std::vector<std::string>& elements) { this->Elements = elements; }
  ///@}

  ///@{
  /// Node-reference declarations: role -> names of the parameters holding referenced nodes.
  const std::map<std::string, std::vector<std::string>>& GetNodeReferences() const
  {
    return this->NodeReferences;
  }
  void SetNodeReferences(const std::map<std::string, std::vector<std::string>>& references)
  {
    this->NodeReferences = references;
  }
  ///@}

private:
  std::string Tag;
  std::string Name;
  std::string Label;
  std::string Description;
  std::string Type;
  std::string Hidden = "false";
  std::string Flag;
  std::string LongFlag;
  std::string Default;
  std::string Channel;
  std::string Index;
  std::string Multiple = "false";
  std::string Aggregate = "false";
  std::string Constraints;
  std::string Minimum;
  std::string Maximum;
  std::string Step;
  std::string Reference;
  std::string CoordinateSystem;
  std::vector<std::string> FileExtensions;
  std::vector<std::string> Elements;
  std::map<std::string, std::vector<std::string>> NodeReferences;
};

#endif
