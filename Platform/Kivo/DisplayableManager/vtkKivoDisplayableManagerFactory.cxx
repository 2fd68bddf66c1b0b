/*
 * Keeps two separate things: the class names one kind of view wants, held by each factory in
 * registration order, and one map from class name to creating function that all factories share.
 * InstantiateDisplayableManagers walks the names of its factory, has the group class make an
 * instance of each and collects them in a new group. Names are not checked against the map when
 * they are registered, so one that yields no instance shows up only then, as a warning.
 */
#include "vtkKivoDisplayableManagerFactory.h"

#include "vtkKivoAbstractDisplayableManager.h"
#include "vtkKivoApplicationLogic.h"
#include "vtkKivoDisplayableManagerGroup.h"

#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <map>
#include <vector>

vtkStandardNewMacro(vtkKivoDisplayableManagerFactory);

namespace
{
// The map is built on first use, so creators can be registered even during static initialisation,
// whatever order the libraries are loaded in.
std::map<std::string, vtkKivoDisplayableManagerFactory::DisplayableManagerCreator>& Creators()
{
  static std::map<std::string, vtkKivoDisplayableManagerFactory::DisplayableManagerCreator>
    creators;
  return creators;
}
} // namespace

//----------------------------------------------------------------------------
class vtkKivoDisplayableManagerFactory::vtkInternals
{
public:
  // Managers are created and added to their group in this order. RegisterDisplayableManager keeps
  // the names unique.
  std::vector<std::string> ClassNames;
  // Does not keep the logic alive, and reads as null once the logic has been deleted.
  vtkWeakPointer<vtkKivoApplicationLogic> ApplicationLogic;
};

//----------------------------------------------------------------------------
vtkKivoDisplayableManagerFactory::vtkKivoDisplayableManagerFactory()
  : Internals(new vtkInternals)
{
}

//----------------------------------------------------------------------------
vtkKivoDisplayableManagerFactory::~vtkKivoDisplayableManagerFactory() = default;

//----------------------------------------------------------------------------
void vtkKivoDisplayableManagerFactory::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "KivoApplicationLogic: " << this->Internals->ApplicationLogic.GetPointer()
     << "\n";
  os << indent << "RegisteredDisplayableManagers:\n";
  for (const std::string& name : this->Internals->ClassNames)
  {
    os << indent.GetNextIndent() << name << "\n";
  }
}

//----------------------------------------------------------------------------
bool vtkKivoDisplayableManagerFactory::RegisterDisplayableManager(const char* className)
{
  if (!className || !*className || this->IsDisplayableManagerRegistered(className))
  {
    return false;
  }
  // The name is stored before the event fires, so an observer that queries the factory already
  // finds it. The cast is needed only because call data is a void pointer; observers must not
  // write to the text.
  this->Internals->ClassNames.emplace_back(className);
  this->InvokeEvent(DisplayableManagerFactoryRegisteredEvent, const_cast<char*>(className));
  return true;
}

//----------------------------------------------------------------------------
bool vtkKivoDisplayableManagerFactory::UnRegisterDisplayableManager(const char* className)
{
  if (!className)
  {
    return false;
  }
  auto& names = this->Internals->ClassNames;
  // The comparison is between a std::string and the given text, so it goes by content and not by
  // address.
  auto it = std::find(names.begin(), names.end(), className);
  if (it == names.end())
  {
    return false;
  }
  names.erase(it);
  // The event carries the caller's text and not the erased element, so the name can still be read
  // after the erase.
  this->InvokeEvent(DisplayableManagerFactoryUnRegisteredEvent, const_cast<char*>(className));
  return true;
}

//----------------------------------------------------------------------------
bool vtkKivoDisplayableManagerFactory::IsDisplayableManagerRegistered(const char* className)
{
  if (!className)
  {
    return false;
  }
  const auto& names = this->Internals->ClassNames;
  return std::find(names.begin(), names.end(), className) != names.end();
}

//----------------------------------------------------------------------------
int vtkKivoDisplayableManagerFactory::GetRegisteredDisplayableManagerCount()
{
  return static_cast<int>(this->Internals->ClassNames.size());
}

//----------------------------------------------------------------------------
std::string vtkKivoDisplayableManagerFactory::GetRegisteredDisplayableManagerName(int n)
{
  if (n < 0 || n >= this->GetRegisteredDisplayableManagerCount())
  {
    return std::string();
  }
  return this->Internals->ClassNames[static_cast<size_t>(n)];
}

//----------------------------------------------------------------------------
vtkKivoDisplayableManagerGroup* vtkKivoDisplayableManagerFactory::InstantiateDisplayableManagers(
  vtkRenderer* renderer)
{
  // The reference from New() is handed to the caller with the return value. The group gets its
  // factory and renderer before the first manager is added.
  vtkKivoDisplayableManagerGroup* group = vtkKivoDisplayableManagerGroup::New();
  group->Initialize(this, renderer);
  // The list of names must not change during this loop, since adding or erasing a name would
  // invalidate the iteration.
  for (const std::string& name : this->Internals->ClassNames)
  {
    // Take adopts the reference that the new manager comes with; a plain assignment would add a
    // second one and the manager would never be freed. The local reference ends with each pass, so
    // the group has to hold its own.
    vtkSmartPointer<vtkKivoAbstractDisplayableManager> manager =
      vtkSmartPointer<vtkKivoAbstractDisplayableManager>::Take(
        vtkKivoDisplayableManagerGroup::InstantiateDisplayableManager(name.c_str()));
    if (!manager)
    {
      vtkWarningMacro("Failed to instantiate displayable manager " << name);
      continue;
    }
    group->AddDisplayableManager(manager);
  }
  return group;
}

//----------------------------------------------------------------------------
void vtkKivoDisplayableManagerFactory::SetKivoApplicationLogic(vtkKivoApplicationLogic* logic)
{
  // Setting the same logic again leaves the modification time alone and notifies no observer.
  if (logic == this->Internals->ApplicationLogic)
  {
    return;
  }
  this->Internals->ApplicationLogic = logic;
  this->Modified();
}

//----------------------------------------------------------------------------
vtkKivoApplicationLogic* vtkKivoDisplayableManagerFactory::GetKivoApplicationLogic()
{
  return this->Internals->ApplicationLogic;
}

//----------------------------------------------------------------------------
void vtkKivoDisplayableManagerFactory::RegisterDisplayableManagerCreator(
  const char* className, DisplayableManagerCreator creator)
{
  if (!className || !*className)
  {
    return;
  }
  if (creator)
  {
    // A second registration under the same name replaces the first.
    Creators()[className] = creator;
  }
  else
  {
    Creators().erase(className);
  }
}

//----------------------------------------------------------------------------
vtkKivoDisplayableManagerFactory::DisplayableManagerCreator
vtkKivoDisplayableManagerFactory::GetDisplayableManagerCreator(const char* className)
{
  if (!className)
  {
    return nullptr;
  }
  // The lookup uses find because operator[] would add an empty entry for every unknown name.
  auto it = Creators().find(className);
  return it == Creators().end() ? nullptr : it->second;
}
