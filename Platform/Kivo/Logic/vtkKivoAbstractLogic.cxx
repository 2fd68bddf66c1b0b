/*
 * Ties a logic to one scene and turns that scene's VTK events into virtual calls that subclasses
 * override. SetKivoScene goes through the virtual SetKivoSceneInternal, where a subclass picks the
 * events to observe. From then on an event travels from the scene through a callback command and a
 * static function, which casts the client data back to the logic, into ProcessKivoSceneEvents and
 * on to a hook. The observer tags, the scene and the modified-event counters share one private
 * Internals object. Observers must be removed from the old scene before its reference is dropped,
 * and one function does both in that order.
 */
#include "vtkKivoAbstractLogic.h"

#include "vtkKivoApplicationLogic.h"
#include "vtkKivoNode.h"
#include "vtkKivoScene.h"
#include "vtkObserverManager.h"

#include "vtkCallbackCommand.h"
#include "vtkFloatArray.h"
#include "vtkIntArray.h"
#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"
#include "vtkWeakPointer.h"

#include <vector>

vtkStandardNewMacro(vtkKivoAbstractLogic);

//----------------------------------------------------------------------------
class vtkKivoAbstractLogic::vtkInternals
{
public:
  // The counted reference guarantees that the scene still exists when its observers are removed.
  vtkSmartPointer<vtkKivoScene> Scene;
  // Tags returned by AddObserver on Scene. They mean nothing on another scene, so they are cleared
  // whenever Scene is replaced.
  std::vector<unsigned long> SceneObserverTags;
  // Becomes null by itself when the application logic is deleted, so the getter then returns null
  // instead of a dangling pointer.
  vtkWeakPointer<vtkKivoApplicationLogic> ApplicationLogic;
  vtkNew<vtkCallbackCommand> SceneCallback;
  vtkNew<vtkCallbackCommand> NodesCallback;
  vtkNew<vtkCallbackCommand> LogicsCallback;
  vtkNew<vtkObserverManager> NodesObserverManager;
  // A plain flag, not a nesting count: after two calls with 1, a single call with 0 lets events
  // through again.
  int DisableModifiedEvent = 0;
  // Number of Modified() calls held back so far. InvokePendingModifiedEvent resets it; clearing
  // the flag above does not.
  int PendingModifiedEvents = 0;
};

//----------------------------------------------------------------------------
vtkKivoAbstractLogic::vtkKivoAbstractLogic()
  : Internals(new vtkInternals)
{
  // The client data is a bare pointer to this object and the static callbacks cast it back without
  // a check, so the type stored here and the type in those casts must stay the same.
  this->Internals->SceneCallback->SetClientData(this);
  this->Internals->SceneCallback->SetCallback(&vtkKivoAbstractLogic::KivoSceneCallback);
  this->Internals->NodesCallback->SetClientData(this);
  this->Internals->NodesCallback->SetCallback(&vtkKivoAbstractLogic::KivoNodesCallback);
  this->Internals->LogicsCallback->SetClientData(this);
  this->Internals->LogicsCallback->SetCallback(&vtkKivoAbstractLogic::KivoLogicsCallback);
  this->Internals->NodesObserverManager->SetCallbackCommand(this->Internals->NodesCallback);
}

//----------------------------------------------------------------------------
vtkKivoAbstractLogic::~vtkKivoAbstractLogic()
{
  // Subclass overrides of SetKivoSceneInternal are gone by now: only detach from the scene.
  this->SetAndObserveKivoSceneEventsInternal(nullptr, nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "KivoScene: " << this->Internals->Scene.GetPointer() << "\n";
  os << indent << "KivoApplicationLogic: " << this->Internals->ApplicationLogic.GetPointer()
     << "\n";
  os << indent << "DisableModifiedEvent: " << this->Internals->DisableModifiedEvent << "\n";
  os << indent << "PendingModifiedEvents: " << this->Internals->PendingModifiedEvents << "\n";
}

//----------------------------------------------------------------------------
vtkKivoScene* vtkKivoAbstractLogic::GetKivoScene()
{
  return this->Internals->Scene;
}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogic::SetKivoScene(vtkKivoScene* scene)
{
  if (scene == this->Internals->Scene)
  {
    return;
  }
  // The scene is stored and observed before Modified() runs, so an observer of ModifiedEvent that
  // calls GetKivoScene already gets the new scene.
  this->SetKivoSceneInternal(scene);
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogic::SetKivoSceneInternal(vtkKivoScene* scene)
{
  this->SetAndObserveKivoSceneEventsInternal(scene, nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogic::SetAndObserveKivoSceneEventsInternal(vtkKivoScene* scene,
                                                                vtkIntArray* events,
                                                                vtkFloatArray* priorities)
{
  // Keep the new scene alive while the old one is let go.
  vtkSmartPointer<vtkKivoScene> newScene = scene;
  // Also reached when the same scene is passed again with another event list: the old observers go
  // first, so no event is delivered twice.
  if (vtkKivoScene* oldScene = this->Internals->Scene)
  {
    for (unsigned long tag : this->Internals->SceneObserverTags)
    {
      oldScene->RemoveObserver(tag);
    }
  }
  this->Internals->SceneObserverTags.clear();
  this->Internals->Scene = newScene;
  // Both ways of ending without observers stop here: the destructor passes no scene, and the
  // default SetKivoSceneInternal passes a scene but no events.
  if (!newScene || !events)
  {
    return;
  }
  for (vtkIdType i = 0; i < events->GetNumberOfTuples(); ++i)
  {
    // The priority list may be shorter than the event list. With three events and the single
    // priority 5, the first event is observed at 5 and the other two at 0.
    const float priority =
      (priorities && i < priorities->GetNumberOfTuples()) ? priorities->GetValue(i) : 0.0f;
    this->Internals->SceneObserverTags.push_back(newScene->AddObserver(
      static_cast<unsigned long>(events->GetValue(i)), this->Internals->SceneCallback, priority));
  }
}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogic::SetKivoApplicationLogic(vtkKivoApplicationLogic* logic)
{
  if (logic == this->Internals->ApplicationLogic)
  {
    return;
  }
  // Unlike SetKivoScene, this fires no ModifiedEvent.
  this->Internals->ApplicationLogic = logic;
}

//----------------------------------------------------------------------------
vtkKivoApplicationLogic* vtkKivoAbstractLogic::GetKivoApplicationLogic()
{
  return this->Internals->ApplicationLogic;
}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogic::ProcessKivoSceneEvents(vtkObject* caller, unsigned long event,
                                                  void* callData)
{
  // The scene callback command can be fetched and attached to other objects. Their events are
  // dropped here, so a hook can rely on the sender being the scene GetKivoScene returns.
  if (caller != this->Internals->Scene.GetPointer())
  {
    return;
  }
  switch (event)
  {
    case vtkKivoScene::NodeAddedEvent:
      // For the two node events the call data is taken to be the node itself, with no runtime type
      // check. The other events are dispatched without their call data.
      this->OnKivoSceneNodeAdded(reinterpret_cast<vtkKivoNode*>(callData));
      break;
    case vtkKivoScene::NodeRemovedEvent:
      this->OnKivoSceneNodeRemoved(reinterpret_cast<vtkKivoNode*>(callData));
      break;
    case vtkKivoScene::StartBatchProcessEvent:
      this->OnKivoSceneStartBatchProcess();
      break;
    case vtkKivoScene::EndBatchProcessEvent:
      this->OnKivoSceneEndBatchProcess();
      break;
    case vtkKivoScene::StartCloseEvent:
      this->OnKivoSceneStartClose();
      break;
    case vtkKivoScene::EndCloseEvent:
      this->OnKivoSceneEndClose();
      break;
    case vtkKivoScene::StartImportEvent:
      this->OnKivoSceneStartImport();
      break;
    case vtkKivoScene::EndImportEvent:
      this->OnKivoSceneEndImport();
      break;
    case vtkKivoScene::EndRestoreEvent:
      this->OnKivoSceneEndRestore();
      break;
    case vtkKivoScene::NewSceneEvent:
      this->OnKivoSceneNew();
      break;
    // An event a subclass observes but that has no case above ends here silently. Handling it
    // takes an override of ProcessKivoSceneEvents.
    default:
      break;
  }
}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogic::ProcessKivoNodesEvents(vtkObject*, unsigned long, void*) {}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogic::ProcessKivoLogicsEvents(vtkObject*, unsigned long, void*) {}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogic::OnKivoSceneNodeAdded(vtkKivoNode*) {}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogic::OnKivoSceneNodeRemoved(vtkKivoNode*) {}

//----------------------------------------------------------------------------
vtkObserverManager* vtkKivoAbstractLogic::GetKivoNodesObserverManager()
{
  return this->Internals->NodesObserverManager;
}

//----------------------------------------------------------------------------
vtkCallbackCommand* vtkKivoAbstractLogic::GetKivoSceneCallbackCommand()
{
  return this->Internals->SceneCallback;
}

//----------------------------------------------------------------------------
vtkCallbackCommand* vtkKivoAbstractLogic::GetKivoNodesCallbackCommand()
{
  return this->Internals->NodesCallback;
}

//----------------------------------------------------------------------------
vtkCallbackCommand* vtkKivoAbstractLogic::GetKivoLogicsCallbackCommand()
{
  return this->Internals->LogicsCallback;
}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogic::SetDisableModifiedEvent(int disable)
{
  // Going back to 0 does not fire what was held back; that takes a separate call to
  // InvokePendingModifiedEvent.
  this->Internals->DisableModifiedEvent = disable;
}

//----------------------------------------------------------------------------
int vtkKivoAbstractLogic::GetDisableModifiedEvent()
{
  return this->Internals->DisableModifiedEvent;
}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogic::Modified()
{
  // Without Internals there is no flag to consult, and the call falls through to the normal event.
  if (this->Internals && this->Internals->DisableModifiedEvent)
  {
    // The modification time advances even while the event is held back, so code comparing GetMTime
    // values sees the change at once.
    this->MTime.Modified();
    ++this->Internals->PendingModifiedEvents;
    return;
  }
  this->Superclass::Modified();
}

//----------------------------------------------------------------------------
int vtkKivoAbstractLogic::InvokePendingModifiedEvent()
{
  // Three held-back calls give one event and a return value of 3. The counter is reset before the
  // event fires, so an observer that calls this method again finds 0 and does not fire a second
  // one. Calling the superclass directly bypasses the flag, so the event goes out even if
  // DisableModifiedEvent is still set.
  const int pending = this->Internals->PendingModifiedEvents;
  if (pending > 0)
  {
    this->Internals->PendingModifiedEvents = 0;
    this->Superclass::Modified();
  }
  return pending;
}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogic::KivoSceneCallback(vtkObject* caller, unsigned long event,
                                             void* clientData, void* callData)
{
  // Process... is virtual, so the static function reaches the subclass override although it was
  // registered in the base constructor.
  static_cast<vtkKivoAbstractLogic*>(clientData)->ProcessKivoSceneEvents(caller, event, callData);
}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogic::KivoNodesCallback(vtkObject* caller, unsigned long event,
                                             void* clientData, void* callData)
{
  static_cast<vtkKivoAbstractLogic*>(clientData)->ProcessKivoNodesEvents(caller, event, callData);
}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogic::KivoLogicsCallback(vtkObject* caller, unsigned long event,
                                              void* clientData, void* callData)
{
  static_cast<vtkKivoAbstractLogic*>(clientData)->ProcessKivoLogicsEvents(caller, event, callData);
}
