#include "vtkKivoCommandLineModuleNode.h"

#include "ModuleDescription.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"

#include <iterator>
#include <map>
#include <mutex>

vtkStandardNewMacro(vtkKivoCommandLineModuleNode);

namespace
{
/// Descriptions of the modules found at start-up, by title. Module factories may register from
/// the processing thread while the GUI thread looks up, hence the lock.
struct DescriptionRegistry
{
  std::mutex Mutex;
  std::map<std::string, ModuleDescription> Descriptions;

  static DescriptionRegistry& Instance()
  {
    static DescriptionRegistry registry;
    return registry;
  }

  /// Copies the description of the title out; false when none is registered.
  bool Find(const std::string& title, ModuleDescription& description)
  {
    std::lock_guard<std::mutex> lock(this->Mutex);
    auto it = this->Descriptions.find(title);
    if (it == this->Descriptions.end())
    {
      return false;
    }
    description = it->second;
    return true;
  }
};
} // namespace

class vtkKivoCommandLineModuleNode::vtkInternals
{
public:
  /// Guards the description's parameter values: a run reads them on the processing thread.
  std::mutex Mutex;
  ModuleDescription Description;
  /// Values read from a scene file for parameters the description lacks (its module was not
  /// registered at that start); written back so that the saved parameter set survives.
  std::map<std::string, std::string> KeptParameterValues;
};

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoCommandLineModuleNode::CreateNodeInstance()
{
  return vtkKivoCommandLineModuleNode::New();
}

//----------------------------------------------------------------------------
vtkKivoCommandLineModuleNode::vtkKivoCommandLineModuleNode()
  : Internals(new vtkInternals)
{
}

//----------------------------------------------------------------------------
vtkKivoCommandLineModuleNode::~vtkKivoCommandLineModuleNode() = default;

//----------------------------------------------------------------------------
void vtkKivoCommandLineModuleNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  std::lock_guard<std::mutex> lock(this->Internals->Mutex);
  const ModuleDescription& description = this->Internals->Description;
  os << indent << "ModuleTitle: " << description.GetTitle() << "\n";
  os << indent << "Parameters:\n";
  for (const ModuleParameterGroup& group : description.GetParameterGroups())
  {
    for (const ModuleParameter& parameter : group.GetParameters())
    {
      os << indent.GetNextIndent() << parameter.GetName() << " = " << parameter.GetDefault()
         << "\n";
    }
  }
  os << indent << "KeptParameterValues:\n";
  for (const auto& value : this->Internals->KeptParameterValues)
  {
    os << indent.GetNextIndent() << value.first << " = " << value.second << "\n";
  }
}

//----------------------------------------------------------------------------
void vtkKivoCommandLineModuleNode::RegisterModuleDescription(ModuleDescription description)
{
  DescriptionRegistry& registry = DescriptionRegistry::Instance();
  std::lock_guard<std::mutex> lock(registry.Mutex);
  std::string title = description.GetTitle();
  registry.Descriptions[title] = std::move(description);
}

bool vtkKivoCommandLineModuleNode::HasRegisteredModule(const std::string& title)
{
  DescriptionRegistry& registry = DescriptionRegistry::Instance();
  std::lock_guard<std::mutex> lock(registry.Mutex);
  return registry.Descriptions.count(title) > 0;
}

ModuleDescription vtkKivoCommandLineModuleNode::GetRegisteredModuleDescription(
  const std::string& title)
{
  ModuleDescription description;
  DescriptionRegistry::Instance().Find(title, description);
  return description;
}

int vtkKivoCommandLineModuleNode::GetNumberOfRegisteredModules()
{
  DescriptionRegistry& registry = DescriptionRegistry::Instance();
  std::lock_guard<std::mutex> lock(registry.Mutex);
  return static_cast<int>(registry.Descriptions.size());
}

std::string vtkKivoCommandLineModuleNode::GetRegisteredModuleTitle(int n)
{
  DescriptionRegistry& registry = DescriptionRegistry::Instance();
  std::lock_guard<std::mutex> lock(registry.Mutex);
  if (n < 0 || n >= static_cast<int>(registry.Descriptions.size()))
  {
    return std::string();
  }
  return std::next(registry.Descriptions.begin(), n)->first;
}

//----------------------------------------------------------------------------
void vtkKivoCommandLineModuleNode::SetModuleDescription(const ModuleDescription& description)
{
  {
    std::lock_guard<std::mutex> lock(this->Internals->Mutex);
    // Values kept for a missing module belong to that module only.
    if (description.GetTitle() != this->Internals->Description.GetTitle())
    {
      this->Internals->KeptParameterValues.clear();
    }
    this->Internals->Description = description;
  }
  this->Modified();
}

void vtkKivoCommandLineModuleNode::SetModuleDescription(const char* title)
{
  std::string name = title ? title : "";
  ModuleDescription description;
  if (!DescriptionRegistry::Instance().Find(name, description))
  {
    vtkWarningMacro("SetModuleDescription: no command-line module titled \""
                    << name << "\" is registered; the node gets an empty description");
    description.SetTitle(name);
  }
  this->SetModuleDescription(description);
}

//----------------------------------------------------------------------------
ModuleDescription& vtkKivoCommandLineModuleNode::GetModuleDescription()
{
  return this->Internals->Description;
}

const ModuleDescription& vtkKivoCommandLineModuleNode::GetModuleDescription() const
{
  return this->Internals->Description;
}

//----------------------------------------------------------------------------
const char* vtkKivoCommandLineModuleNode::GetModuleTitle()
{
  return this->Internals->Description.GetTitle().c_str();
}

//----------------------------------------------------------------------------
bool vtkKivoCommandLineModuleNode::SetParameterAsString(const std::string& name,
                                                        const std::string& value)
{
  {
    std::lock_guard<std::mutex> lock(this->Internals->Mutex);
    ModuleParameter* parameter = this->Internals->Description.GetParameter(name);
    if (!parameter || parameter->GetDefault() == value)
    {
      return false;
    }
    parameter->SetDefault(value);
  }
  this->Modified();
  return true;
}

std::string vtkKivoCommandLineModuleNode::GetParameterAsString(const std::string& name)
{
  std::lock_guard<std::mutex> lock(this->Internals->Mutex);
  return this->Internals->Description.GetParameterValue(name);
}

//----------------------------------------------------------------------------
void vtkKivoCommandLineModuleNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  auto* source = vtkKivoCommandLineModuleNode::SafeDownCast(anode);
  if (source && source != this)
  {
    ModuleDescription description;
    std::map<std::string, std::string> kept;
    {
      std::lock_guard<std::mutex> lock(source->Internals->Mutex);
      description = source->Internals->Description;
      kept = source->Internals->KeptParameterValues;
    }
    {
      std::lock_guard<std::mutex> lock(this->Internals->Mutex);
      this->Internals->Description = description;
      this->Internals->KeptParameterValues = kept;
    }
    this->Modified();
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoCommandLineModuleNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  std::string title;
  std::map<std::string, std::string> values;
  {
    std::lock_guard<std::mutex> lock(this->Internals->Mutex);
    title = this->Internals->Description.GetTitle();
    for (const ModuleParameterGroup& group : this->Internals->Description.GetParameterGroups())
    {
      for (const ModuleParameter& parameter : group.GetParameters())
      {
        // The first parameter of a name is the one that answers to it.
        values.emplace(parameter.GetName(), parameter.GetDefault());
      }
    }
    values.insert(this->Internals->KeptParameterValues.begin(),
                  this->Internals->KeptParameterValues.end());
  }
  vtkKivoXMLAttributes xml(element);
  xml.Write("title", title);
  xml.Write("parameters", values);
}

//----------------------------------------------------------------------------
void vtkKivoCommandLineModuleNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  std::string title;
  if (xml.Read("title", title))
  {
    ModuleDescription description;
    if (!DescriptionRegistry::Instance().Find(title, description))
    {
      vtkWarningMacro("ReadXMLAttributes: no command-line module titled \""
                      << title << "\" is registered; its stored parameter values are kept");
      description.SetTitle(title);
    }
    std::lock_guard<std::mutex> lock(this->Internals->Mutex);
    this->Internals->Description = description;
    this->Internals->KeptParameterValues.clear();
  }
  std::map<std::string, std::string> values;
  if (xml.Read("parameters", values))
  {
    std::lock_guard<std::mutex> lock(this->Internals->Mutex);
    for (const auto& value : values)
    {
      if (!this->Internals->Description.SetParameterValue(value.first, value.second))
      {
        this->Internals->KeptParameterValues[value.first] = value.second;
      }
    }
  }
  this->Modified();
  this->EndModify(wasModifying);
}
