/*
 * Turns XML text into a ModuleDescription by walking the element tree that vtkXMLDataParser
 * builds. Parse checks size, well-formedness and root element in that order, and changes the
 * description only after all three pass. Tables that pair element names with setters fill the text
 * fields, while each parameters element goes to ReadGroup, which calls ReadParameter for its
 * parameters. Values are passed on as text, without conversion to numbers. ErrorText gathers the
 * XML parser's messages for the failure report.
 */
#include "ModuleDescriptionParser.h"

#include "ModuleDescription.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkObject.h> // For vtkGenericWarningMacro
#include <vtkXMLDataElement.h>
#include <vtkXMLDataParser.h>

#include <cstring>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace
{
std::string Trimmed(const char* text)
{
  // Null gives "", so callers can pass the result of GetAttribute without testing for an absent
  // attribute.
  if (!text)
  {
    return std::string();
  }
  const std::string value(text);
  const char* blanks = " \t\r\n\f\v";
  const std::size_t first = value.find_first_not_of(blanks);
  if (first == std::string::npos)
  {
    return std::string();
  }
  return value.substr(first, value.find_last_not_of(blanks) - first + 1);
}

/// The trimmed text of the element (CDATA included).
std::string TextOf(vtkXMLDataElement* element)
{
  return Trimmed(element->GetCharacterData());
}

/// The run builds "--" + long flag and "-" + flag, so the description's dashes go.
std::string WithoutDashes(const std::string& flag)
{
  // Only leading dashes go: "--in-file" becomes "in-file", and a flag made of dashes alone becomes
  // "".
  const std::size_t first = flag.find_first_not_of('-');
  return first == std::string::npos ? std::string() : flag.substr(first);
}

bool Is(vtkXMLDataElement* element, const char* name)
{
  // The comparison is case-sensitive, and an element without a name matches nothing.
  return element->GetName() && std::strcmp(element->GetName(), name) == 0;
}

std::vector<std::string> SplitExtensions(const std::string& text)
{
  std::vector<std::string> extensions;
  std::istringstream stream(text);
  std::string piece;
  while (std::getline(stream, piece, ','))
  {
    piece = Trimmed(piece.c_str());
    // Empty pieces are dropped, so ".nrrd, .nii,," gives the two extensions ".nrrd" and ".nii".
    if (!piece.empty())
    {
      extensions.push_back(piece);
    }
  }
  return extensions;
}

void ReadConstraints(vtkXMLDataElement* constraints, ModuleParameter& parameter)
{
  // The mere presence of the element switches constraints on, even when it holds no minimum,
  // maximum or step.
  parameter.SetConstraints("true");
  for (int i = 0; i < constraints->GetNumberOfNestedElements(); ++i)
  {
    vtkXMLDataElement* child = constraints->GetNestedElement(i);
    if (Is(child, "minimum"))
    {
      parameter.SetMinimum(TextOf(child));
    }
    else if (Is(child, "maximum"))
    {
      parameter.SetMaximum(TextOf(child));
    }
    else if (Is(child, "step"))
    {
      parameter.SetStep(TextOf(child));
    }
  }
}

ModuleParameter ReadParameter(vtkXMLDataElement* element)
{
  ModuleParameter parameter;
  parameter.SetTag(element->GetName());
  // Attributes keep their text as written; absent ones keep the defaults.
  const std::pair<const char*, void (ModuleParameter::*)(const std::string&)> attributes[] = {
    { "type", &ModuleParameter::SetType },
    { "hidden", &ModuleParameter::SetHidden },
    { "multiple", &ModuleParameter::SetMultiple },
    { "aggregate", &ModuleParameter::SetAggregate },
    { "reference", &ModuleParameter::SetReference },
    { "coordinateSystem", &ModuleParameter::SetCoordinateSystem },
  };
  // An attribute that is present but empty still calls its setter and so replaces the default with
  // "".
  for (const auto& attribute : attributes)
  {
    if (const char* value = element->GetAttribute(attribute.first))
    {
      (parameter.*attribute.second)(value);
    }
  }
  if (const char* extensions = element->GetAttribute("fileExtensions"))
  {
    parameter.SetFileExtensions(SplitExtensions(extensions));
  }

  // Child elements whose trimmed text goes straight to one setter. When a child is repeated, the
  // setter runs again with the later text.
  const std::pair<const char*, void (ModuleParameter::*)(const std::string&)> texts[] = {
    { "name", &ModuleParameter::SetName },
    { "label", &ModuleParameter::SetLabel },
    { "description", &ModuleParameter::SetDescription },
    { "default", &ModuleParameter::SetDefault },
    { "channel", &ModuleParameter::SetChannel },
    { "index", &ModuleParameter::SetIndex },
  };
  std::vector<std::string> elements;
  // Parameter names by role; a role may collect several names, kept in document order.
  std::map<std::string, std::vector<std::string>> references;
  for (int i = 0; i < element->GetNumberOfNestedElements(); ++i)
  {
    vtkXMLDataElement* child = element->GetNestedElement(i);
    bool known = false;
    for (const auto& text : texts)
    {
      if (Is(child, text.first))
      {
        (parameter.*text.second)(TextOf(child));
        known = true;
        break;
      }
    }
    // Children found in the table are done; those below need their own handling, and a name that
    // matches neither is ignored.
    if (known)
    {
      continue;
    }
    if (Is(child, "flag"))
    {
      parameter.SetFlag(WithoutDashes(TextOf(child)));
    }
    else if (Is(child, "longflag"))
    {
      parameter.SetLongFlag(WithoutDashes(TextOf(child)));
    }
    else if (Is(child, "element"))
    {
      elements.push_back(TextOf(child));
    }
    else if (Is(child, "constraints"))
    {
      ReadConstraints(child, parameter);
    }
    else if (Is(child, "reference"))
    {
      // This child element is separate from the "reference" attribute read above. It counts only
      // when both role and parameter are given, so no empty key or name enters the map.
      const std::string role = Trimmed(child->GetAttribute("role"));
      const std::string name = Trimmed(child->GetAttribute("parameter"));
      if (!role.empty() && !name.empty())
      {
        references[role].push_back(name);
      }
    }
  }
  parameter.SetElements(elements);
  parameter.SetNodeReferences(references);
  return parameter;
}

// Children are read in document order, which becomes the order of the parameters in the group.
// "label" and "description" are taken for the group itself, so neither can serve as a parameter
// tag.
ModuleParameterGroup ReadGroup(vtkXMLDataElement* element)
{
  ModuleParameterGroup group;
  if (const char* advanced = element->GetAttribute("advanced"))
  {
    group.SetAdvanced(advanced);
  }
  for (int i = 0; i < element->GetNumberOfNestedElements(); ++i)
  {
    vtkXMLDataElement* child = element->GetNestedElement(i);
    if (Is(child, "label"))
    {
      group.SetLabel(TextOf(child));
    }
    else if (Is(child, "description"))
    {
      group.SetDescription(TextOf(child));
    }
    else
    {
      // Every other element is a parameter, its name the tag (widgets skip tags they lack).
      group.AddParameter(ReadParameter(child));
    }
  }
  return group;
}

/// Keeps the XML parser's error text and keeps it off the console.
struct ErrorText
{
  explicit ErrorText(vtkObject* parser)
  {
    // The command keeps a plain pointer to this object, which must therefore stay at the same
    // address and live as long as the parser may report.
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void* callData)
      {
        auto* self = static_cast<ErrorText*>(clientData);
        if (!callData)
        {
          return;
        }
        // "ERROR: In <file>, line <n>\n<class> (<address>): <what>": only the what.
        std::string text = Trimmed(static_cast<const char*>(callData));
        // Trimming came first because a trailing line break would leave nothing after the last
        // newline. Without a newline, npos + 1 wraps to 0 and the whole text is kept.
        text = text.substr(text.find_last_of('\n') + 1);
        // The 3 skipped below is the length of "): ", so "vtkXMLDataParser (0x1): bad tag" leaves
        // "bad tag". Text without that mark is kept whole, and several messages are joined by ";
        // ".
        const std::size_t what = text.find("): ");
        self->Text += (self->Text.empty() ? "" : "; ") +
                      (what == std::string::npos ? text : text.substr(what + 3));
      });
    parser->AddObserver(vtkCommand::ErrorEvent, this->Command);
    parser->AddObserver(vtkCommand::WarningEvent, this->Command);
  }

  std::string Text;
  vtkNew<vtkCallbackCommand> Command;
};
} // namespace

int ModuleDescriptionParser::Parse(const std::string& xml, ModuleDescription& description)
{
  // Cleared first, so that a success after an earlier failure leaves no old message.
  this->ErrorMessage.clear();
  if (xml.size() > ModuleDescription::MaximumTextSize)
  {
    std::ostringstream message;
    message << "the module description is " << xml.size() << " bytes long, more than the "
            << ModuleDescription::MaximumTextSize << " a description may have; it is not read";
    this->ErrorMessage = message.str();
    vtkGenericWarningMacro("ModuleDescriptionParser::Parse: " << this->ErrorMessage);
    return TooLarge;
  }

  vtkNew<vtkXMLDataParser> parser;
  // Character data must be kept, as TextOf takes the field texts from it.
  parser->SetIgnoreCharacterData(0);
  ErrorText errors(parser);
  std::istringstream stream(xml);
  parser->SetStream(&stream);
  // The root is fetched only when parsing succeeded, so a partly built tree from malformed text is
  // not read.
  vtkXMLDataElement* root = parser->Parse() ? parser->GetRootElement() : nullptr;
  // The stream is a local destroyed before the parser, so the parser must not keep a pointer to
  // it. The tree stays valid, because the parser owns it until the function ends.
  parser->SetStream(nullptr);
  if (!root)
  {
    this->ErrorMessage = "the module description is not well-formed XML";
    if (!errors.Text.empty())
    {
      this->ErrorMessage += ": " + errors.Text;
    }
    vtkGenericWarningMacro("ModuleDescriptionParser::Parse: " << this->ErrorMessage);
    return NotWellFormed;
  }
  if (!Is(root, "executable"))
  {
    this->ErrorMessage = std::string("the root element is \"") + root->GetName() +
                         "\", not \"executable\": no module description";
    vtkGenericWarningMacro("ModuleDescriptionParser::Parse: " << this->ErrorMessage);
    return NotAModuleDescription;
  }

  const std::pair<const char*, void (ModuleDescription::*)(const std::string&)> texts[] = {
    { "category", &ModuleDescription::SetCategory },
    { "index", &ModuleDescription::SetIndex },
    { "title", &ModuleDescription::SetTitle },
    { "description", &ModuleDescription::SetDescription },
    { "version", &ModuleDescription::SetVersion },
    { "documentation-url", &ModuleDescription::SetDocumentationURL },
    { "license", &ModuleDescription::SetLicense },
    { "contributor", &ModuleDescription::SetContributor },
    { "acknowledgements", &ModuleDescription::SetAcknowledgements },
  };
  // Groups are collected here and moved over at the end, so they replace the earlier ones as a
  // whole and are not appended to them.
  std::vector<ModuleParameterGroup> groups;
  for (int i = 0; i < root->GetNumberOfNestedElements(); ++i)
  {
    vtkXMLDataElement* child = root->GetNestedElement(i);
    if (Is(child, "parameters"))
    {
      groups.push_back(ReadGroup(child));
      continue;
    }
    // An element that is present but empty sets its field to "", while an absent one leaves the
    // field alone.
    for (const auto& text : texts)
    {
      if (Is(child, text.first))
      {
        (description.*text.second)(TextOf(child));
        break;
      }
    }
  }
  // A text without any parameters element keeps the earlier groups; a single empty one is enough
  // to replace them.
  if (!groups.empty())
  {
    description.GetParameterGroups() = std::move(groups);
  }
  return Success;
}
