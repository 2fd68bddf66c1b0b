/*
 * Keeps one view's displayable managers and passes the renderer and view node to each of them.
 * Managers come in through AddDisplayableManager(), called directly or from the callback that
 * answers the factory's registration event by instantiating the named class. Initialize() supplies
 * the renderer and application logic and starts that observation, while SetKivoDisplayableNode()
 * forwards the view node. All state sits in vtkInternals, so a manager added late receives
 * whatever renderer and node are stored at that moment. The destructor ends the observation first,
 * then releases the managers.
 */
#include "vtkKivoDisplayableManagerGroup.h"

#include "vtkKivoAbstractDisplayableManager.h"
#include "vtkKivoApplicationLogic.h"
#include "vtkKivoDisplayableManagerFactory.h"
#include "vtkKivoLightBoxRendererManagerProxy.h"
#include "vtkKivoNode.h"

#include "vtkCallbackCommand.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"
#include "vtkSmartPointer.h"
#include "vtkWeakPointer.h"

#include <cstring>
#include <vector>

vtkStandardNewMacro(vtkKivoDisplayableManagerGroup);

//----------------------------------------------------------------------------
class vtkKivoDisplayableManagerGroup::vtkInternals
{
public:
  std::vector<vtkSmartPointer<vtkKivoAbstractDisplayableManager>> Managers;
  // A strong reference, unlike the weak ones below: the renderer is still alive when the
  // destructor releases the managers.
  vtkSmartPointer<vtkRenderer> Renderer;
  vtkWeakPointer<vtkKivoNode> DisplayableNode;
  vtkWeakPointer<vtkKivoApplicationLogic> ApplicationLogic;
  vtkWeakPointer<vtkKivoLightBoxRendererManagerProxy> LightBoxProxy;
  /// The factory whose later registrations the group follows, and the observation.
  vtkWeakPointer<vtkKivoDisplayableManagerFactory> Factory;
  // One command serves every observation, whichever factory is followed. Its client data is a
  // plain pointer to the group and keeps nothing alive.
  vtkNew<vtkCallbackCommand> Registered;
  // Zero means no observation, as VTK hands out tags starting at 1.
  unsigned long RegisteredTag = 0;

  void StopFollowing()
  {
    // A factory that was destroyed reads as null here. Its observers went with it, so only the
    // fields need resetting.
    if (this->Factory && this->RegisteredTag)
    {
      this->Factory->RemoveObserver(this->RegisteredTag);
    }
    this->Factory = nullptr;
    this->RegisteredTag = 0;
  }
};

//----------------------------------------------------------------------------
vtkKivoDisplayableManagerGroup::vtkKivoDisplayableManagerGroup()
  : Internals(new vtkInternals)
{
  this->Internals->Registered->SetClientData(this);
  // vtkCallbackCommand takes a plain function pointer, so the lambda captures nothing and gets the
  // group through the client data.
  this->Internals->Registered->SetCallback(
    [](vtkObject*, unsigned long, void* clientData, void* callData)
    {
      auto* self = static_cast<vtkKivoDisplayableManagerGroup*>(clientData);
      const char* className = static_cast<const char*>(callData);
      // A class registered again, or whose manager was added by hand before, does not get a second
      // instance.
      if (!className || self->GetDisplayableManagerByClassName(className))
      {
        return;
      }
      // InstantiateDisplayableManager() returns a reference the caller owns. Take() adopts it
      // without counting again, and the group adds its own reference in AddDisplayableManager().
      vtkSmartPointer<vtkKivoAbstractDisplayableManager> manager =
        vtkSmartPointer<vtkKivoAbstractDisplayableManager>::Take(
          vtkKivoDisplayableManagerGroup::InstantiateDisplayableManager(className));
      if (!manager)
      {
        vtkWarningWithObjectMacro(self, "Failed to instantiate displayable manager " << className);
        return;
      }
      self->AddDisplayableManager(manager);
      self->RequestRender();
    });
}

vtkKivoDisplayableManagerGroup::~vtkKivoDisplayableManagerGroup()
{
  // The callback holds a raw pointer to this group, so a factory that outlives the group would
  // otherwise call into freed memory at its next registration.
  this->Internals->StopFollowing();
  // Managers take their props out of the renderer while the group is still whole.
  this->Internals->Managers.clear();
}

//----------------------------------------------------------------------------
void vtkKivoDisplayableManagerGroup::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  const vtkInternals& internals = *this->Internals;
  os << indent << "Renderer: " << internals.Renderer.GetPointer() << "\n";
  os << indent << "KivoDisplayableNode: " << internals.DisplayableNode.GetPointer() << "\n";
  os << indent << "KivoApplicationLogic: " << internals.ApplicationLogic.GetPointer() << "\n";
  os << indent << "LightBoxRendererManagerProxy: " << internals.LightBoxProxy.GetPointer() << "\n";
  os << indent << "DisplayableManagers:\n";
  for (const auto& manager : internals.Managers)
  {
    os << indent.GetNextIndent() << manager->GetClassName() << "\n";
  }
}

//----------------------------------------------------------------------------
vtkKivoAbstractDisplayableManager* vtkKivoDisplayableManagerGroup::InstantiateDisplayableManager(
  const char* className)
{
  if (!className || !*className)
  {
    return nullptr;
  }
  // This library's classes are always there, whichever object is asked first.
  vtkKivoDisplayableManager_AutoInit_Construct();
  // CreateInstance() gives null when no registered object factory makes the class, and only then
  // are the creators consulted.
  if (vtkObject* object = vtkObjectFactory::CreateInstance(className))
  {
    if (auto* manager = vtkKivoAbstractDisplayableManager::SafeDownCast(object))
    {
      return manager;
    }
    // The object is of another type and its reference belongs to this method, so it is released
    // before giving up. The creators are not tried in this case.
    object->Delete();
    return nullptr;
  }
  vtkKivoDisplayableManagerFactory::DisplayableManagerCreator creator =
    vtkKivoDisplayableManagerFactory::GetDisplayableManagerCreator(className);
  return creator ? creator() : nullptr;
}

//----------------------------------------------------------------------------
void vtkKivoDisplayableManagerGroup::Initialize(vtkKivoDisplayableManagerFactory* factory,
                                                vtkRenderer* renderer)
{
  // The renderer is stored before the observation starts, so a manager made by the callback gets
  // the new one.
  this->Internals->Renderer = renderer;
  // Replaces a logic given earlier through SetKivoApplicationLogic(), with null when there is no
  // factory.
  this->Internals->ApplicationLogic = factory ? factory->GetKivoApplicationLogic() : nullptr;
  // Managers registered once the view exists (by modules loaded after the main window made its
  // views) join the group too.
  this->Internals->StopFollowing();
  if (factory)
  {
    this->Internals->Factory = factory;
    this->Internals->RegisteredTag = factory->AddObserver(
      vtkKivoDisplayableManagerFactory::DisplayableManagerFactoryRegisteredEvent,
      this->Internals->Registered);
  }
  // Managers added before this call were given the renderer of that time, possibly null, and catch
  // up here.
  for (const auto& manager : this->Internals->Managers)
  {
    manager->SetRenderer(renderer);
  }
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoDisplayableManagerGroup::AddDisplayableManager(
  vtkKivoAbstractDisplayableManager* displayableManager)
{
  vtkInternals& internals = *this->Internals;
  if (!displayableManager)
  {
    return;
  }
  for (const auto& manager : internals.Managers)
  {
    if (manager == displayableManager)
    {
      return;
    }
  }
  // The manager is listed before its setters run: the group already holds a reference, and a
  // lookup made from one of those calls finds it.
  internals.Managers.emplace_back(displayableManager);
  displayableManager->SetDisplayableManagerGroup(this);
  displayableManager->SetRenderer(internals.Renderer);
  displayableManager->SetKivoDisplayableNode(internals.DisplayableNode);
  this->Modified();
}

//----------------------------------------------------------------------------
int vtkKivoDisplayableManagerGroup::GetDisplayableManagerCount()
{
  return static_cast<int>(this->Internals->Managers.size());
}

vtkKivoAbstractDisplayableManager* vtkKivoDisplayableManagerGroup::GetNthDisplayableManager(int n)
{
  // With three managers, 0 to 2 are valid while -1 and 3 give null. Ruling out negatives first
  // also keeps the cast to size_t from wrapping.
  if (n < 0 || n >= this->GetDisplayableManagerCount())
  {
    return nullptr;
  }
  return this->Internals->Managers[static_cast<size_t>(n)];
}

vtkKivoAbstractDisplayableManager* vtkKivoDisplayableManagerGroup::GetDisplayableManagerByClassName(
  const char* className)
{
  if (!className)
  {
    return nullptr;
  }
  for (const auto& manager : this->Internals->Managers)
  {
    // GetClassName() names the concrete class, so asking for a base class does not find a manager
    // derived from it.
    if (std::strcmp(manager->GetClassName(), className) == 0)
    {
      return manager;
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
void vtkKivoDisplayableManagerGroup::SetKivoDisplayableNode(vtkKivoNode* node)
{
  vtkInternals& internals = *this->Internals;
  if (internals.DisplayableNode == node)
  {
    return;
  }
  // Stored before the managers are told, so one that asks the group sees the new node. A manager
  // added during the walk is not in the copy but gets this node from AddDisplayableManager().
  internals.DisplayableNode = node;
  // A manager may change the group from its hooks: walk a copy.
  const auto managers = internals.Managers;
  for (const auto& manager : managers)
  {
    manager->SetKivoDisplayableNode(node);
  }
  this->Modified();
}

vtkKivoNode* vtkKivoDisplayableManagerGroup::GetKivoDisplayableNode()
{
  return this->Internals->DisplayableNode;
}

//----------------------------------------------------------------------------
void vtkKivoDisplayableManagerGroup::SetLightBoxRendererManagerProxy(
  vtkKivoLightBoxRendererManagerProxy* proxy)
{
  if (this->Internals->LightBoxProxy == proxy)
  {
    return;
  }
  this->Internals->LightBoxProxy = proxy;
  this->Modified();
}

vtkKivoLightBoxRendererManagerProxy*
vtkKivoDisplayableManagerGroup::GetLightBoxRendererManagerProxy()
{
  return this->Internals->LightBoxProxy;
}

//----------------------------------------------------------------------------
void vtkKivoDisplayableManagerGroup::SetKivoApplicationLogic(vtkKivoApplicationLogic* logic)
{
  if (this->Internals->ApplicationLogic == logic)
  {
    return;
  }
  this->Internals->ApplicationLogic = logic;
  this->Modified();
}

vtkKivoApplicationLogic* vtkKivoDisplayableManagerGroup::GetKivoApplicationLogic()
{
  return this->Internals->ApplicationLogic;
}

//----------------------------------------------------------------------------
vtkRenderer* vtkKivoDisplayableManagerGroup::GetRenderer()
{
  return this->Internals->Renderer;
}

vtkRenderWindowInteractor* vtkKivoDisplayableManagerGroup::GetInteractor()
{
  vtkRenderer* renderer = this->Internals->Renderer;
  // A renderer that is not yet in a window has no render window, so each link of the chain is
  // checked.
  vtkRenderWindow* window = renderer ? renderer->GetRenderWindow() : nullptr;
  return window ? window->GetInteractor() : nullptr;
}

void vtkKivoDisplayableManagerGroup::RequestRender()
{
  this->InvokeEvent(vtkCommand::UpdateEvent);
}
