/*
 * Base behaviour of a displayable manager: it ties one renderer and one displayable node together,
 * creates its content once both are present, and keeps it up to date from events. Node, scene and
 * explicitly observed objects each have a callback command that leads to their own handler. Single
 * changes are passed on at once through the virtual hooks, while changes in a scene batch are only
 * noted in UpdatePending and answered by one full UpdateFromKivoScene() when the batch is over.
 * Objects observed are held weakly, so the manager keeps none of them alive.
 */
#include "vtkKivoAbstractDisplayableManager.h"

#include "vtkKivoAbstractViewNode.h"
#include "vtkKivoApplicationLogic.h"
#include "vtkKivoDisplayableManagerGroup.h"
#include "vtkKivoInteractionEventData.h"
#include "vtkKivoInteractionNode.h"
#include "vtkKivoLightBoxRendererManagerProxy.h"
#include "vtkKivoScene.h"

#include "vtkCallbackCommand.h"
#include "vtkObjectFactory.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"
#include "vtkSmartPointer.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <utility>
#include <vector>

vtkStandardNewMacro(vtkKivoAbstractDisplayableManager);

namespace
{
/// Scene events every manager follows.
const unsigned long SceneEvents[] = {
  vtkKivoScene::NodeAddedEvent,         vtkKivoScene::NodeRemovedEvent,
  vtkKivoScene::StartBatchProcessEvent, vtkKivoScene::EndBatchProcessEvent,
  vtkKivoScene::EndCloseEvent,          vtkKivoScene::EndImportEvent
};

/// One observed object and the tags of its observed events.
struct Observation
{
  // Turns null when the object is deleted. Its observers are gone by then, so the tags below need
  // no removal.
  vtkWeakPointer<vtkObject> Object;
  std::vector<std::pair<unsigned long, unsigned long>> EventTags;
};

// Accepts null for an object that no longer exists. The list itself is left as it is, so a caller
// that goes on using it must clear it.
void RemoveTags(vtkObject* object, const std::vector<unsigned long>& tags)
{
  if (object)
  {
    for (unsigned long tag : tags)
    {
      object->RemoveObserver(tag);
    }
  }
}
} // namespace

//----------------------------------------------------------------------------
class vtkKivoAbstractDisplayableManager::vtkInternals
{
public:
  vtkWeakPointer<vtkKivoDisplayableManagerGroup> Group;
  // Unlike the group, node and scene, the renderer is held by a counted reference and lives at
  // least as long as the manager keeps it.
  vtkSmartPointer<vtkRenderer> Renderer;
  vtkWeakPointer<vtkKivoNode> DisplayableNode;
  // Tags are only valid on the object that issued them, so this list and SceneTags must be emptied
  // whenever their object is replaced.
  std::vector<unsigned long> DisplayableNodeTags;
  vtkWeakPointer<vtkKivoScene> Scene;
  std::vector<unsigned long> SceneTags;
  bool Created = false;
  /// A scene batch is under way (or node events were skipped): update when it ends.
  bool UpdatePending = false;
  vtkNew<vtkCallbackCommand> DisplayableNodeCallback;
  vtkNew<vtkCallbackCommand> SceneCallback;
  vtkNew<vtkCallbackCommand> NodesCallback;
  std::vector<Observation> Observations;

  // Returns end() when the object is not observed. The clean-up can erase entries, so iterators
  // obtained before a call must not be used after it.
  std::vector<Observation>::iterator FindObservation(vtkObject* object)
  {
    // Entries of deleted objects go first, so that a new object at the same address is new.
    this->Observations.erase(std::remove_if(this->Observations.begin(), this->Observations.end(),
                                            [](const Observation& observation)
                                            { return !observation.Object; }),
                             this->Observations.end());
    return std::find_if(this->Observations.begin(), this->Observations.end(),
                        [object](const Observation& observation)
                        { return observation.Object.GetPointer() == object; });
  }
};

//----------------------------------------------------------------------------
vtkKivoAbstractDisplayableManager::vtkKivoAbstractDisplayableManager()
  : Internals(new vtkInternals)
{
  // The commands carry a plain pointer to this manager, which is why the destructor has to take
  // back each observer still in place.
  vtkInternals& internals = *this->Internals;
  internals.DisplayableNodeCallback->SetClientData(this);
  internals.DisplayableNodeCallback->SetCallback(
    [](vtkObject* caller, unsigned long event, void* clientData, void*)
    {
      static_cast<vtkKivoAbstractDisplayableManager*>(clientData)
        ->ProcessDisplayableNodeEvent(caller, event);
    });
  internals.SceneCallback->SetClientData(this);
  internals.SceneCallback->SetCallback(
    [](vtkObject* caller, unsigned long event, void* clientData, void* callData)
    {
      static_cast<vtkKivoAbstractDisplayableManager*>(clientData)
        ->ProcessSceneEvent(caller, event, callData);
    });
  internals.NodesCallback->SetClientData(this);
  internals.NodesCallback->SetCallback(
    [](vtkObject* caller, unsigned long event, void* clientData, void* callData)
    {
      static_cast<vtkKivoAbstractDisplayableManager*>(clientData)
        ->ProcessKivoNodesEvents(caller, event, callData);
    });
}

//----------------------------------------------------------------------------
vtkKivoAbstractDisplayableManager::~vtkKivoAbstractDisplayableManager()
{
  vtkInternals& internals = *this->Internals;
  // The weak pointers give null for objects already deleted, so the order in which node, scene and
  // manager go away does not matter.
  RemoveTags(internals.DisplayableNode, internals.DisplayableNodeTags);
  RemoveTags(internals.Scene, internals.SceneTags);
  this->UnobserveAllKivoNodes();
}

//----------------------------------------------------------------------------
void vtkKivoAbstractDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  const vtkInternals& internals = *this->Internals;
  os << indent << "DisplayableManagerGroup: " << internals.Group.GetPointer() << "\n";
  os << indent << "Renderer: " << internals.Renderer.GetPointer() << "\n";
  os << indent << "KivoDisplayableNode: " << internals.DisplayableNode.GetPointer() << "\n";
  os << indent << "KivoScene: " << internals.Scene.GetPointer() << "\n";
  os << indent << "Created: " << internals.Created << "\n";
  os << indent << "UpdatePending: " << internals.UpdatePending << "\n";
  // May include objects deleted since the last FindObservation(), as entries are only cleaned up
  // there.
  os << indent << "ObservedObjects: " << internals.Observations.size() << "\n";
}

//----------------------------------------------------------------------------
vtkKivoDisplayableManagerGroup* vtkKivoAbstractDisplayableManager::GetDisplayableManagerGroup()
{
  return this->Internals->Group;
}

void vtkKivoAbstractDisplayableManager::SetDisplayableManagerGroup(
  vtkKivoDisplayableManagerGroup* group)
{
  if (this->Internals->Group == group)
  {
    return;
  }
  this->Internals->Group = group;
  this->Modified();
}

//----------------------------------------------------------------------------
vtkRenderer* vtkKivoAbstractDisplayableManager::GetRenderer()
{
  return this->Internals->Renderer;
}

// Falls back to the manager's own renderer when there is no group, no light box proxy or no
// renderer for that pane, so callers need not know whether the view has several panes.
vtkRenderer* vtkKivoAbstractDisplayableManager::GetRenderer(int paneIndex)
{
  vtkKivoDisplayableManagerGroup* group = this->Internals->Group;
  vtkKivoLightBoxRendererManagerProxy* proxy =
    group ? group->GetLightBoxRendererManagerProxy() : nullptr;
  vtkRenderer* paneRenderer = proxy ? proxy->GetRenderer(paneIndex) : nullptr;
  return paneRenderer ? paneRenderer : this->GetRenderer();
}

void vtkKivoAbstractDisplayableManager::SetRenderer(vtkRenderer* renderer)
{
  if (this->Internals->Renderer == renderer)
  {
    return;
  }
  this->Internals->Renderer = renderer;
  this->Modified();
  // Completes the pair if the node came first. Once the content has been created this call returns
  // at once.
  this->CreateIfPossible();
}

//----------------------------------------------------------------------------
vtkRenderWindowInteractor* vtkKivoAbstractDisplayableManager::GetInteractor()
{
  vtkRenderer* renderer = this->GetRenderer();
  vtkRenderWindow* window = renderer ? renderer->GetRenderWindow() : nullptr;
  return window ? window->GetInteractor() : nullptr;
}

vtkKivoApplicationLogic* vtkKivoAbstractDisplayableManager::GetKivoApplicationLogic()
{
  vtkKivoDisplayableManagerGroup* group = this->Internals->Group;
  return group ? group->GetKivoApplicationLogic() : nullptr;
}

vtkKivoInteractionNode* vtkKivoAbstractDisplayableManager::GetInteractionNode()
{
  // A displayable node that is not a view node gives null here, as does having no node.
  auto* viewNode = vtkKivoAbstractViewNode::SafeDownCast(this->GetKivoDisplayableNode());
  return viewNode ? viewNode->GetInteractionNode() : nullptr;
}

//----------------------------------------------------------------------------
void vtkKivoAbstractDisplayableManager::SetKivoDisplayableNode(vtkKivoNode* node)
{
  vtkInternals& internals = *this->Internals;
  if (internals.DisplayableNode == node)
  {
    return;
  }
  // The old observers must go before the pointers are overwritten below, because the tags mean
  // nothing to the new node and scene.
  RemoveTags(internals.DisplayableNode, internals.DisplayableNodeTags);
  internals.DisplayableNodeTags.clear();
  RemoveTags(internals.Scene, internals.SceneTags);
  internals.SceneTags.clear();

  internals.DisplayableNode = node;
  // The scene is read only here. A node has to be in its scene when it is set for the manager to
  // follow the scene's events.
  internals.Scene = node ? node->GetScene() : nullptr;
  // An update still owed to the previous scene is dropped; the calls at the end decide afresh for
  // the new one.
  internals.UpdatePending = false;
  if (node)
  {
    for (unsigned long event : { vtkCommand::ModifiedEvent, vtkCommand::DeleteEvent })
    {
      internals.DisplayableNodeTags.push_back(
        node->AddObserver(event, internals.DisplayableNodeCallback));
    }
  }
  if (internals.Scene)
  {
    for (unsigned long event : SceneEvents)
    {
      internals.SceneTags.push_back(internals.Scene->AddObserver(event, internals.SceneCallback));
    }
  }
  this->Modified();
  // After creation each change of node leads to an update, also a change to null, so
  // UpdateFromKivoScene() must cope with having no displayable node.
  if (internals.Created)
  {
    this->UpdateOrDefer();
  }
  else
  {
    this->CreateIfPossible();
  }
}

vtkKivoNode* vtkKivoAbstractDisplayableManager::GetKivoDisplayableNode()
{
  return this->Internals->DisplayableNode;
}

vtkKivoScene* vtkKivoAbstractDisplayableManager::GetKivoScene()
{
  return this->Internals->Scene;
}

bool vtkKivoAbstractDisplayableManager::IsCreated()
{
  return this->Internals->Created;
}

//----------------------------------------------------------------------------
bool vtkKivoAbstractDisplayableManager::CanProcessInteractionEvent(
  vtkKivoInteractionEventData* vtkNotUsed(eventData), double& vtkNotUsed(distance2))
{
  // By default a manager claims no interaction and leaves distance2 untouched; a subclass that
  // wants events overrides this and ProcessInteractionEvent().
  return false;
}

bool vtkKivoAbstractDisplayableManager::ProcessInteractionEvent(
  vtkKivoInteractionEventData* vtkNotUsed(eventData))
{
  return false;
}

//----------------------------------------------------------------------------
void vtkKivoAbstractDisplayableManager::RequestRender()
{
  // Without a group there is nothing to draw through, and the request is dropped, not kept for
  // later.
  if (vtkKivoDisplayableManagerGroup* group = this->Internals->Group)
  {
    group->RequestRender();
  }
}

void vtkKivoAbstractDisplayableManager::RequestViewContextMenu(
  vtkKivoInteractionEventData* eventData)
{
  if (vtkKivoApplicationLogic* logic = this->GetKivoApplicationLogic())
  {
    logic->InvokeEvent(vtkKivoApplicationLogic::ShowViewContextMenuEvent, eventData);
  }
}

void vtkKivoAbstractDisplayableManager::ProcessKivoNodesEvents(vtkObject* vtkNotUsed(caller),
                                                               unsigned long vtkNotUsed(event),
                                                               void* vtkNotUsed(callData))
{
}

//----------------------------------------------------------------------------
void vtkKivoAbstractDisplayableManager::ObserveKivoNode(vtkObject* object, unsigned long event)
{
  // Null is ignored. Calling this again for the same object and event changes nothing, so a
  // subclass may repeat it at each update and still get one callback per event.
  if (!object)
  {
    return;
  }
  vtkInternals& internals = *this->Internals;
  auto it = internals.FindObservation(object);
  if (it == internals.Observations.end())
  {
    internals.Observations.push_back(Observation{ object, {} });
    // Adding the entry may have moved the whole vector, so the iterator is taken anew.
    it = internals.Observations.end() - 1;
  }
  for (const auto& eventTag : it->EventTags)
  {
    if (eventTag.first == event)
    {
      return;
    }
  }
  it->EventTags.emplace_back(event, object->AddObserver(event, internals.NodesCallback));
}

// Drops all events of the object at once, however many were observed. Null and objects that are
// not observed are ignored.
void vtkKivoAbstractDisplayableManager::UnobserveKivoNode(vtkObject* object)
{
  vtkInternals& internals = *this->Internals;
  auto it = object ? internals.FindObservation(object) : internals.Observations.end();
  if (it == internals.Observations.end())
  {
    return;
  }
  for (const auto& eventTag : it->EventTags)
  {
    object->RemoveObserver(eventTag.second);
  }
  internals.Observations.erase(it);
}

void vtkKivoAbstractDisplayableManager::UnobserveAllKivoNodes()
{
  // Walks the list directly, since entries of deleted objects are simply passed over and the list
  // is emptied at the end anyway.
  for (const Observation& observation : this->Internals->Observations)
  {
    if (vtkObject* object = observation.Object)
    {
      for (const auto& eventTag : observation.EventTags)
      {
        object->RemoveObserver(eventTag.second);
      }
    }
  }
  this->Internals->Observations.clear();
}

//----------------------------------------------------------------------------
void vtkKivoAbstractDisplayableManager::CreateIfPossible()
{
  vtkInternals& internals = *this->Internals;
  // Called from both setters, so renderer and node can arrive in either order; the second one gets
  // past this test.
  if (internals.Created || !internals.Renderer || !internals.DisplayableNode)
  {
    return;
  }
  // Set before Create() runs, so that a setter called from within Create() cannot start a second
  // creation. Nothing sets it back, so Create() runs once per manager.
  internals.Created = true;
  this->Create();
  // Brings in what the scene already holds. Scene events that came before creation could be
  // ignored because of this full update.
  this->UpdateOrDefer();
}

void vtkKivoAbstractDisplayableManager::UpdateOrDefer()
{
  vtkInternals& internals = *this->Internals;
  // During a batch the scene is still changing, so the work is left to the event that ends it.
  // Without a scene there is nothing to wait for and the update runs at once.
  if (internals.Scene && internals.Scene->IsBatchProcessing())
  {
    internals.UpdatePending = true;
    return;
  }
  // Cleared before the call, so that a request raised during the update is not lost.
  internals.UpdatePending = false;
  this->UpdateFromKivoScene();
}

void vtkKivoAbstractDisplayableManager::ProcessSceneEvent(vtkObject* caller, unsigned long event,
                                                          void* callData)
{
  vtkInternals& internals = *this->Internals;
  auto* scene = vtkKivoScene::SafeDownCast(caller);
  // Until the content exists there is nothing to update, and CreateIfPossible() will read the
  // scene in full.
  if (!internals.Created || !scene || scene != internals.Scene)
  {
    return;
  }
  switch (event)
  {
    case vtkKivoScene::NodeAddedEvent:
    case vtkKivoScene::NodeRemovedEvent:
    {
      auto* node = vtkKivoNode::SafeDownCast(static_cast<vtkObject*>(callData));
      if (!node)
      {
        return;
      }
      // Within a batch nodes are not reported one by one: adding 50 nodes causes no call of
      // OnKivoSceneNodeAdded() and a single update at the end.
      if (scene->IsBatchProcessing())
      {
        internals.UpdatePending = true;
      }
      else if (event == vtkKivoScene::NodeAddedEvent)
      {
        this->OnKivoSceneNodeAdded(node);
      }
      else
      {
        this->OnKivoSceneNodeRemoved(node);
      }
      return;
    }
    case vtkKivoScene::StartBatchProcessEvent:
      // Set even if the batch turns out to be empty, so each batch ends in an update. This also
      // covers node changes made in it without any node being added or removed.
      internals.UpdatePending = true;
      return;
    default:
      // The end of a batch, close or import: once, when no batch is left.
      if (internals.UpdatePending && !scene->IsBatchProcessing())
      {
        // With nested batches the inner end events find the scene still busy and leave the flag
        // alone; the last one clears it. An end of close or import that follows then finds it
        // cleared and does not update again.
        internals.UpdatePending = false;
        this->UpdateFromKivoScene();
      }
      return;
  }
}

void vtkKivoAbstractDisplayableManager::ProcessDisplayableNodeEvent(vtkObject* caller,
                                                                    unsigned long event)
{
  vtkInternals& internals = *this->Internals;
  // The weak pointer is still set while DeleteEvent is being sent, so this comparison also holds
  // for a node that is about to go.
  if (caller != internals.DisplayableNode.GetPointer())
  {
    return;
  }
  if (event == vtkCommand::DeleteEvent)
  {
    // The node's observers go with it; its scene may live on.
    internals.DisplayableNodeTags.clear();
    // Cleared by hand, because the update below must see no node instead of one being destroyed.
    internals.DisplayableNode = nullptr;
    RemoveTags(internals.Scene, internals.SceneTags);
    internals.SceneTags.clear();
    internals.Scene = nullptr;
    if (internals.Created)
    {
      // The scene is already null at this point, so the update is not deferred even if the node
      // was deleted in the middle of a batch.
      this->UpdateOrDefer();
    }
    return;
  }
  if (internals.Created)
  {
    // Passed on at once, also during a scene batch; only the scene's own events are held back.
    this->OnKivoDisplayableNodeModifiedEvent(caller);
  }
}
