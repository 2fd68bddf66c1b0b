/*
 * Base behaviour of a scene node: identity texts, named attributes, role-based references to other
 * nodes, batched change events, copying and XML storage. References are held as ID texts and
 * turned into nodes through the scene on lookup, so a reference may name a node that the scene
 * does not hold yet. Changes to references go through SetNthNodeReferenceID and
 * RemoveNthNodeReferenceID, which tell the scene, fire a reference event and call Modified.
 * UpdateNodeReferenceObservations then brings the observers into line with the scene. StartModify
 * and EndModify must be paired around compound changes, so that observers get one ModifiedEvent
 * after the last step.
 */
#include "vtkKivoNode.h"

#include "vtkKivoI18N.h"
#include "vtkKivoScene.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkIntArray.h"
#include "vtkNew.h"
#include "vtkSmartPointer.h"
#include "vtkTimeStamp.h"
#include "vtkWeakPointer.h"
#include "vtkXMLDataElement.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

namespace
{
// Two null texts are equal, but null and "" differ, so changing a name from null to "" counts as a
// change.
bool SameText(const char* a, const char* b)
{
  return (!a && !b) || (a && b && std::strcmp(a, b) == 0);
}

// Replaces a string member with a copy of the text; false when it already holds that text.
bool ReplaceText(char*& member, const char* text)
{
  if (SameText(member, text))
  {
    return false;
  }
  char* copy = nullptr;
  if (text)
  {
    // The copy is made before the old buffer is deleted because the text may point into that
    // buffer, for example at the tail of the current name.
    copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
  }
  delete[] member;
  member = copy;
  return true;
}
} // namespace

// Holds the node's private state and the two primitives, Attach and Detach, that add and remove
// observers on referenced nodes.
class vtkKivoNode::vtkInternals
{
public:
  // One entry in a role's list. ObserverTags matches Events one to one while a target is observed
  // and is empty otherwise.
  struct Reference
  {
    std::string ID;
    std::vector<unsigned long> Events; // empty: not observed
    // Weak, so observing a node does not keep it alive. When the target is deleted this becomes
    // null, and Detach then has only its tags to forget.
    vtkWeakPointer<vtkKivoNode> ObservedNode;
    std::vector<unsigned long> ObserverTags;
  };
  using ReferenceList = std::vector<Reference>;

  /// Cleared by the scene as it goes (see vtkKivoScene::LinkNode).
  vtkKivoScene* Scene = nullptr;
  std::map<std::string, std::string> Attributes;
  std::map<std::string, ReferenceList> References;
  // Default events for each role, copied into a reference when its ID is set. Changing them later
  // leaves existing references as they are.
  std::map<std::string, std::vector<unsigned long>> RoleEvents;
  vtkNew<vtkCallbackCommand> ReferenceCallback;
  // Set to 1 by Modified while events are disabled. It is a flag and not a tally, so ten held
  // calls still lead to one ModifiedEvent.
  int ModifiedPending = 0;
  // Custom events held while events are disabled, at most one entry for each event ID, in the
  // order they were first raised. The call data is kept as a raw pointer and must still be valid
  // when the queue is flushed.
  std::vector<std::pair<int, void*>> PendingCustomEvents;
  // StoredTime and ContentTime are compared by GetModifiedSinceRead. VTK time stamps take their
  // values from one global increasing counter, so the larger one was touched last.
  vtkTimeStamp StoredTime;
  vtkTimeStamp ContentTime;

  static void OnReferencedNodeEvent(vtkObject* caller, unsigned long event, void* clientData,
                                    void* callData)
  {
    // The client data is the raw node pointer set in the constructor, so the observers must be
    // gone before the node is destroyed.
    static_cast<vtkKivoNode*>(clientData)->ProcessKivoEvents(caller, event, callData);
  }

  // Safe to repeat: a second call finds no target and no tags. Call it before changing Events,
  // because the tags belong to the observers added for the old list.
  void Detach(Reference& reference)
  {
    if (vtkKivoNode* observed = reference.ObservedNode.GetPointer())
    {
      for (unsigned long tag : reference.ObserverTags)
      {
        observed->RemoveObserver(tag);
      }
    }
    reference.ObserverTags.clear();
    reference.ObservedNode = nullptr;
  }

  // Expects a detached reference, since the tags are appended to whatever the list already holds.
  // A null target leaves the reference unobserved.
  void Attach(Reference& reference, vtkKivoNode* target)
  {
    reference.ObservedNode = target;
    if (!target)
    {
      return;
    }
    for (unsigned long event : reference.Events)
    {
      reference.ObserverTags.push_back(target->AddObserver(event, this->ReferenceCallback));
    }
  }

  const std::vector<unsigned long>& EventsOfRole(const std::string& role)
  {
    // A shared empty list lets the method return by reference for roles that were never
    // registered.
    static const std::vector<unsigned long> none;
    auto it = this->RoleEvents.find(role);
    return it == this->RoleEvents.end() ? none : it->second;
  }
};

//----------------------------------------------------------------------------
vtkKivoNode::vtkKivoNode()
  : Internals(new vtkInternals)
{
  this->Internals->ReferenceCallback->SetClientData(this);
  this->Internals->ReferenceCallback->SetCallback(&vtkInternals::OnReferencedNodeEvent);
}

//----------------------------------------------------------------------------
vtkKivoNode::~vtkKivoNode()
{
  // The scene is told first, while the ID and the references still exist.
  if (this->Internals->Scene)
  {
    this->Internals->Scene->UnlinkNode(this);
  }
  // Targets can outlive this node, and their observers carry a raw pointer to it, so each one is
  // removed here. Otherwise the next event of a target would call into freed memory.
  for (auto& role : this->Internals->References)
  {
    for (auto& reference : role.second)
    {
      this->Internals->Detach(reference);
    }
  }
  delete[] this->ID;
  delete[] this->Name;
  delete[] this->Description;
  delete[] this->SingletonTag;
}

//----------------------------------------------------------------------------
void vtkKivoNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ID: " << (this->ID ? this->ID : "(none)") << "\n";
  os << indent << "Name: " << (this->Name ? this->Name : "(none)") << "\n";
  os << indent << "Description: " << (this->Description ? this->Description : "(none)") << "\n";
  os << indent << "SingletonTag: " << (this->SingletonTag ? this->SingletonTag : "(none)") << "\n";
  os << indent << "HideFromEditors: " << this->HideFromEditors << "\n";
  os << indent << "Selectable: " << this->Selectable << "\n";
  os << indent << "Selected: " << this->Selected << "\n";
  os << indent << "SaveWithScene: " << this->SaveWithScene << "\n";
  os << indent << "DisableModifiedEvent: " << this->DisableModifiedEvent << "\n";
  os << indent << "Scene: " << this->GetScene() << "\n";
  os << indent << "Attributes:\n";
  for (const auto& attribute : this->Internals->Attributes)
  {
    os << indent.GetNextIndent() << attribute.first << " = " << attribute.second << "\n";
  }
  os << indent << "References:\n";
  for (const auto& role : this->Internals->References)
  {
    os << indent.GetNextIndent() << role.first << ":";
    for (const auto& reference : role.second)
    {
      os << " " << reference.ID;
    }
    os << "\n";
  }
}

//----------------------------------------------------------------------------
std::string vtkKivoNode::GetTypeDisplayName()
{
  return vtkKivoI18N::Translate(this->GetClassName(), this->GetNodeTagName());
}

//----------------------------------------------------------------------------
void vtkKivoNode::SetID(const char* id)
{
  // Setting the current ID again is a no-op, with no event and no call to the scene.
  if (SameText(this->ID, id))
  {
    return;
  }
  vtkKivoScene* scene = this->GetScene();
  // The scene's rules apply only when it really holds this node under its present ID. A node
  // outside a scene may change or lose its ID freely.
  if (scene && this->ID && scene->GetNodeByID(this->ID) == this)
  {
    if (!id || !*id)
    {
      vtkErrorMacro("SetID: a node in a scene must keep an ID");
      return;
    }
    // The scene changes its own record first and can refuse. On refusal the method returns before
    // the member is touched, so node and scene keep agreeing on the old ID.
    if (!scene->ChangeNodeID(this, id))
    {
      vtkErrorMacro("SetID: the ID " << id << " is held by another node of the scene");
      return;
    }
  }
  // Copied because the buffer is deleted below, while the event still has to carry the old ID. The
  // call data points to this local text, so observers must copy it if they need it after the
  // event.
  std::string oldID = this->ID ? this->ID : "";
  bool hadID = this->ID != nullptr;
  delete[] this->ID;
  this->ID = nullptr;
  if (id && *id)
  {
    this->ID = new char[std::strlen(id) + 1];
    std::strcpy(this->ID, id);
  }
  // The first ID a node receives is not announced, as there is no old ID to report. Modified is
  // not called here in either case.
  if (hadID)
  {
    this->InvokeEvent(IDChangedEvent, const_cast<char*>(oldID.c_str()));
  }
}

//----------------------------------------------------------------------------
void vtkKivoNode::SetName(const char* name)
{
  if (!ReplaceText(this->Name, name))
  {
    return;
  }
  // A name counts as content, so a rename makes GetModifiedSinceRead return true. The singleton
  // tag does not mark content this way.
  this->ContentModified();
  if (vtkKivoScene* scene = this->GetScene())
  {
    // The scene is informed before Modified, so that observers of the ModifiedEvent run after the
    // scene has heard of the new name.
    scene->NodeNameOrTagChanged(this);
  }
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoNode::SetSingletonTag(const char* singletonTag)
{
  if (!ReplaceText(this->SingletonTag, singletonTag))
  {
    return;
  }
  if (vtkKivoScene* scene = this->GetScene())
  {
    scene->NodeNameOrTagChanged(this);
  }
  this->Modified();
}

//----------------------------------------------------------------------------
vtkKivoScene* vtkKivoNode::GetScene()
{
  return this->Internals->Scene;
}

//----------------------------------------------------------------------------
void vtkKivoNode::SetScene(vtkKivoScene* scene)
{
  if (this->Internals->Scene == scene)
  {
    return;
  }
  if (this->Internals->Scene)
  {
    // Unlinking happens while the Scene member still points to the old scene, and linking happens
    // after it points to the new one.
    this->Internals->Scene->UnlinkNode(this);
  }
  this->Internals->Scene = scene;
  if (scene)
  {
    scene->LinkNode(this);
  }
  // The same reference IDs may resolve to other nodes, or to none, in the new scene, so the
  // observers are moved or dropped.
  this->UpdateNodeReferenceObservations();
}

//----------------------------------------------------------------------------
void vtkKivoNode::SetAttribute(const char* name, const char* value)
{
  if (!name || !*name)
  {
    vtkWarningMacro("SetAttribute: an attribute needs a non-empty name");
    return;
  }
  // Null removes the attribute, while "" is stored as a real value that GetAttribute returns as an
  // empty text.
  if (!value)
  {
    this->RemoveAttribute(name);
    return;
  }
  auto it = this->Internals->Attributes.find(name);
  if (it != this->Internals->Attributes.end() && it->second == value)
  {
    return;
  }
  this->Internals->Attributes[name] = value;
  this->Modified();
}

//----------------------------------------------------------------------------
const char* vtkKivoNode::GetAttribute(const char* name)
{
  if (!name)
  {
    return nullptr;
  }
  auto it = this->Internals->Attributes.find(name);
  // The pointer refers to the stored text and stays valid only until this attribute is changed or
  // removed.
  return it == this->Internals->Attributes.end() ? nullptr : it->second.c_str();
}

//----------------------------------------------------------------------------
void vtkKivoNode::RemoveAttribute(const char* name)
{
  if (name && this->Internals->Attributes.erase(name) > 0)
  {
    this->Modified();
  }
}

//----------------------------------------------------------------------------
std::vector<std::string> vtkKivoNode::GetAttributeNames()
{
  std::vector<std::string> names;
  for (const auto& attribute : this->Internals->Attributes)
  {
    names.push_back(attribute.first);
  }
  return names;
}

//----------------------------------------------------------------------------
int vtkKivoNode::StartModify()
{
  int previous = this->DisableModifiedEvent;
  this->DisableModifiedEvent = 1;
  return previous;
}

//----------------------------------------------------------------------------
int vtkKivoNode::EndModify(int previousDisableModifiedEventState)
{
  this->DisableModifiedEvent = previousDisableModifiedEventState;
  // Counted before the flush, which empties both stores. Three Modified calls and two different
  // custom events give 1 + 2 = 3. When events stay disabled, the count covers what is still
  // waiting.
  int pending = this->Internals->ModifiedPending +
                static_cast<int>(this->Internals->PendingCustomEvents.size());
  if (!this->DisableModifiedEvent)
  {
    this->InvokePendingModifiedEvent();
  }
  return pending;
}

//----------------------------------------------------------------------------
void vtkKivoNode::SetDisableModifiedEvent(int disable)
{
  // Only the flag changes. Enabling events this way does not send the held ones; that takes
  // EndModify or InvokePendingModifiedEvent.
  this->DisableModifiedEvent = disable;
}

//----------------------------------------------------------------------------
void vtkKivoNode::Modified()
{
  if (this->DisableModifiedEvent)
  {
    // The modification time moves on at once even though the event waits, so code that compares
    // GetMTime sees the change inside a batch.
    this->MTime.Modified();
    this->Internals->ModifiedPending = 1;
    return;
  }
  // The superclass call sends a ModifiedEvent, which also covers one that was still held.
  this->Internals->ModifiedPending = 0;
  this->Superclass::Modified();
}

//----------------------------------------------------------------------------
void vtkKivoNode::InvokePendingModifiedEvent()
{
  if (this->Internals->ModifiedPending)
  {
    // Cleared before the event goes out, so that a change made by an observer can set it again
    // without being lost. InvokeEvent is used in place of Modified because the time was already
    // advanced when the change happened.
    this->Internals->ModifiedPending = 0;
    this->InvokeEvent(vtkCommand::ModifiedEvent, nullptr);
  }
  std::vector<std::pair<int, void*>> custom;
  // The queue is swapped out before the loop, since an observer may queue further events and that
  // would invalidate the iteration.
  custom.swap(this->Internals->PendingCustomEvents);
  for (const auto& event : custom)
  {
    this->InvokeEvent(static_cast<unsigned long>(event.first), event.second);
  }
}

//----------------------------------------------------------------------------
void vtkKivoNode::InvokeCustomModifiedEvent(int eventId, void* callData)
{
  if (!this->DisableModifiedEvent)
  {
    this->InvokeEvent(static_cast<unsigned long>(eventId), callData);
    return;
  }
  auto& pending = this->Internals->PendingCustomEvents;
  auto same = [eventId](const std::pair<int, void*>& entry) { return entry.first == eventId; };
  // Repeats of a waiting event ID are dropped, so observers get the call data of the first call
  // and not of the last.
  if (std::find_if(pending.begin(), pending.end(), same) == pending.end())
  {
    pending.emplace_back(eventId, callData);
  }
}

//----------------------------------------------------------------------------
void vtkKivoNode::ProcessKivoEvents(vtkObject*, unsigned long, void*) {}

//----------------------------------------------------------------------------
void vtkKivoNode::Copy(vtkKivoNode* source)
{
  this->CopyWithContent(source, true);
}

//----------------------------------------------------------------------------
void vtkKivoNode::CopyWithContent(vtkKivoNode* source, bool deepCopy)
{
  if (!source || source == this)
  {
    return;
  }
  // Merges the changes of CopyBase and CopyContent into one ModifiedEvent, sent when both parts
  // are in place. If the caller already holds a batch, the event waits for that one to end.
  int wasModifying = this->StartModify();
  this->CopyBase(source);
  this->CopyContent(source, deepCopy);
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoNode::CopyBase(vtkKivoNode* source)
{
  // The ID is not copied, because it identifies this node and not its content.
  this->SetName(source->GetName());
  this->SetDescription(source->GetDescription());
  this->SetHideFromEditors(source->GetHideFromEditors());
  this->SetSelectable(source->GetSelectable());
  this->SetSelected(source->GetSelected());
  this->SetSaveWithScene(source->GetSaveWithScene());
  // A node that already has a singleton tag keeps it; the source's tag fills in only when there is
  // none.
  if (!this->SingletonTag)
  {
    this->SetSingletonTag(source->GetSingletonTag());
  }
  if (this->Internals->Attributes != source->Internals->Attributes)
  {
    this->Internals->Attributes = source->Internals->Attributes;
    this->Modified();
  }
  this->ReplaceNodeReferences(source);
}

//----------------------------------------------------------------------------
void vtkKivoNode::CopyContent(vtkKivoNode*, bool) {}

//----------------------------------------------------------------------------
void vtkKivoNode::Reset(vtkKivoNode* defaultNode)
{
  // Without a default node, a fresh instance of the same kind supplies the default values.
  // TakeReference adopts the reference the new object is created with, so the smart pointer frees
  // it on return.
  vtkSmartPointer<vtkKivoNode> source = defaultNode;
  if (!source)
  {
    source.TakeReference(this->CreateNodeInstance());
  }
  // Copy overwrites the name, so it is saved as text and put back afterwards. The separate flag
  // keeps a null name distinct from an empty one.
  std::string name = this->Name ? this->Name : "";
  bool hadName = this->Name != nullptr;
  int wasModifying = this->StartModify();
  this->Copy(source);
  this->SetName(hadName ? name.c_str() : nullptr);
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoNode::UpdateReferenceID(const char* oldID, const char* newID)
{
  if (!oldID || !newID || std::strcmp(oldID, newID) == 0)
  {
    return;
  }
  const std::string from = oldID; // the texts may live in a reference rewritten below
  const std::string to = newID;
  vtkKivoScene* scene = this->GetScene();
  bool changed = false;
  for (auto& role : this->Internals->References)
  {
    for (auto& reference : role.second)
    {
      if (reference.ID == from)
      {
        reference.ID = to;
        changed = true;
        if (scene)
        {
          // Reported once for each rewritten reference, so a node that names the old ID in two
          // roles makes two calls.
          scene->NodeReferenceIDChanged(this, from.c_str(), to.c_str());
        }
      }
    }
  }
  if (changed)
  {
    // The new ID may resolve to a different node than the one observed so far. No reference event
    // is sent for this rewrite, only Modified.
    this->UpdateNodeReferenceObservations();
    this->Modified();
  }
}

//----------------------------------------------------------------------------
void vtkKivoNode::AddNodeReferenceRole(const char* role, const std::vector<unsigned long>& events)
{
  if (role)
  {
    // Replaces the events registered earlier for the role. A reference picks them up when its ID
    // is next set.
    this->Internals->RoleEvents[role] = events;
  }
}

//----------------------------------------------------------------------------
void vtkKivoNode::OnNodeReferenceChanged(const char*, vtkKivoNode*) {}

//----------------------------------------------------------------------------
void vtkKivoNode::UpdateNodeReferenceObservations()
{
  vtkKivoScene* scene = this->GetScene();
  // Having a scene pointer is not enough: observers are attached only once the scene finds this
  // very node under its ID.
  bool inScene = scene && this->ID && scene->GetNodeByID(this->ID) == this;
  for (auto& role : this->Internals->References)
  {
    for (auto& reference : role.second)
    {
      vtkKivoNode* target =
        (inScene && !reference.Events.empty()) ? scene->GetNodeByID(reference.ID) : nullptr;
      // Only differences are acted on, so the method can be called repeatedly without doubling
      // observers. The test compares the number of events and not their values: swapping one event
      // for another goes unnoticed, so callers detach the reference before they change its list.
      if (reference.ObservedNode.GetPointer() != target ||
          (target && reference.ObserverTags.size() != reference.Events.size()))
      {
        this->Internals->Detach(reference);
        this->Internals->Attach(reference, target);
      }
    }
  }
}

//----------------------------------------------------------------------------
namespace
{
// Reads one value per tuple, which fits a single-component array. A null or empty array gives an
// empty list, which the callers take as a request for the role's default events.
std::vector<unsigned long> EventsFromArray(vtkIntArray* events)
{
  std::vector<unsigned long> list;
  if (events)
  {
    for (vtkIdType i = 0; i < events->GetNumberOfTuples(); ++i)
    {
      list.push_back(static_cast<unsigned long>(events->GetValue(i)));
    }
  }
  return list;
}
} // namespace

//----------------------------------------------------------------------------
void vtkKivoNode::SetNodeReferenceID(const char* role, const char* id)
{
  if (!role)
  {
    vtkErrorMacro("SetNodeReferenceID: a reference needs a role");
    return;
  }
  if (!id || !*id)
  {
    this->RemoveNodeReferenceIDs(role);
    return;
  }
  int wasModifying = this->StartModify();
  // Surplus references are removed from the back, so three entries lose index 2, then 1, and index
  // 0 is rewritten in place. Observers thus see a modified reference and not a removal followed by
  // an addition.
  while (this->GetNumberOfNodeReferences(role) > 1)
  {
    this->RemoveNthNodeReferenceID(role, this->GetNumberOfNodeReferences(role) - 1);
  }
  this->SetNthNodeReferenceID(role, 0, id);
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoNode::AddNodeReferenceID(const char* role, const char* id)
{
  // The index equals the current count, so a valid ID is appended, duplicates included. An empty
  // ID turns into a removal past the end, which does nothing.
  this->SetNthNodeReferenceID(role, this->GetNumberOfNodeReferences(role), id);
}

//----------------------------------------------------------------------------
void vtkKivoNode::SetNthNodeReferenceID(const char* role, int n, const char* id)
{
  if (!role || n < 0)
  {
    vtkErrorMacro("SetNthNodeReferenceID: a reference needs a role and a valid index");
    return;
  }
  if (!id || !*id)
  {
    this->RemoveNthNodeReferenceID(role, n);
    return;
  }
  vtkInternals::ReferenceList& references = this->Internals->References[role];
  const std::vector<unsigned long>& roleEvents = this->Internals->EventsOfRole(role);
  vtkKivoScene* scene = this->GetScene();
  bool inScene = scene && this->ID && scene->GetNodeByID(this->ID) == this;
  unsigned long event;
  std::string replacedID;
  size_t index = static_cast<size_t>(n);
  // An index past the end appends and leaves no gap: with two references, n = 7 creates index 2.
  if (index < references.size())
  {
    vtkInternals::Reference& reference = references[index];
    if (reference.ID == id)
    {
      return;
    }
    // The old target's observers go before the ID and events are replaced, as their tags mean
    // nothing on another node.
    this->Internals->Detach(reference);
    replacedID = reference.ID;
    reference.ID = id;
    reference.Events = roleEvents;
    event = ReferenceModifiedEvent;
  }
  else
  {
    vtkInternals::Reference reference;
    reference.ID = id;
    reference.Events = roleEvents;
    references.push_back(reference);
    index = references.size() - 1;
    event = ReferenceAddedEvent;
  }
  if (scene)
  {
    scene->NodeReferenceIDChanged(this,
                                  event == ReferenceModifiedEvent ? replacedID.c_str() : nullptr,
                                  references[index].ID.c_str());
  }
  // The target is null when the ID is not in the scene. The reference is stored all the same, and
  // UpdateNodeReferenceObservations can attach it later.
  vtkKivoNode* target = scene ? scene->GetNodeByID(id) : nullptr;
  this->Internals->Attach(references[index], inScene && !roleEvents.empty() ? target : nullptr);
  // Reference events are sent at once, even inside a StartModify batch; only the ModifiedEvent
  // from the last line is held back.
  this->InvokeEvent(event, target);
  this->OnNodeReferenceChanged(role, target);
  this->Modified();
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoNode::SetAndObserveNodeReferenceID(const char* role, const char* id,
                                                       vtkIntArray* events)
{
  int wasModifying = this->StartModify();
  this->SetNodeReferenceID(role, id);
  if (role && id && *id)
  {
    std::vector<unsigned long> list = EventsFromArray(events);
    // The events come from the argument, else from the role, else ModifiedEvent alone, so a
    // reference set here has at least one event to observe.
    if (list.empty())
    {
      list = this->Internals->EventsOfRole(role);
    }
    if (list.empty())
    {
      list.push_back(vtkCommand::ModifiedEvent);
    }
    // Index 0 exists at this point, because the call above either stored the ID there or found it
    // there already.
    vtkInternals::Reference& reference = this->Internals->References[role][0];
    if (reference.Events != list)
    {
      this->Internals->Detach(reference);
      reference.Events = list;
      this->UpdateNodeReferenceObservations();
    }
  }
  this->EndModify(wasModifying);
  return role ? this->GetNodeReference(role) : nullptr;
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoNode::AddAndObserveNodeReferenceID(const char* role, const char* id,
                                                       vtkIntArray* events)
{
  if (!role || !id || !*id)
  {
    return nullptr;
  }
  int wasModifying = this->StartModify();
  // Taken before the addition, so it is the index the new reference will get.
  int n = this->GetNumberOfNodeReferences(role);
  this->SetNthNodeReferenceID(role, n, id);
  std::vector<unsigned long> list = EventsFromArray(events);
  if (list.empty())
  {
    list = this->Internals->EventsOfRole(role);
  }
  if (list.empty())
  {
    list.push_back(vtkCommand::ModifiedEvent);
  }
  vtkInternals::Reference& reference = this->Internals->References[role][n];
  if (reference.Events != list)
  {
    this->Internals->Detach(reference);
    reference.Events = list;
    this->UpdateNodeReferenceObservations();
  }
  this->EndModify(wasModifying);
  return this->GetNthNodeReference(role, n);
}

//----------------------------------------------------------------------------
void vtkKivoNode::RemoveNthNodeReferenceID(const char* role, int n)
{
  if (!role)
  {
    return;
  }
  auto it = this->Internals->References.find(role);
  if (it == this->Internals->References.end() || n < 0 ||
      static_cast<size_t>(n) >= it->second.size())
  {
    return;
  }
  vtkInternals::Reference& reference = it->second[static_cast<size_t>(n)];
  this->Internals->Detach(reference);
  vtkKivoScene* scene = this->GetScene();
  // Looked up before the entry is erased, because the removal event still passes the node that was
  // referenced.
  vtkKivoNode* target = scene ? scene->GetNodeByID(reference.ID) : nullptr;
  std::string roleName = role; // the role text may live in the erased entry
  std::string removedID = reference.ID;
  it->second.erase(it->second.begin() + n);
  // Roles with no references are dropped from the map, so GetNodeReferenceRoles and WriteXML do
  // not meet empty lists left by removals.
  if (it->second.empty())
  {
    this->Internals->References.erase(it);
  }
  if (scene)
  {
    scene->NodeReferenceIDChanged(this, removedID.c_str(), nullptr);
  }
  this->InvokeEvent(ReferenceRemovedEvent, target);
  this->OnNodeReferenceChanged(roleName.c_str(), nullptr);
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoNode::RemoveNodeReferenceIDs(const char* role)
{
  int wasModifying = this->StartModify();
  // A null role means all roles. The names are collected first, since removing references erases
  // map entries and would break a direct loop over the map.
  if (!role)
  {
    std::vector<std::string> roles;
    this->GetNodeReferenceRoles(roles);
    for (const std::string& name : roles)
    {
      this->RemoveNodeReferenceIDs(name.c_str());
    }
  }
  else
  {
    std::string roleName = role;
    while (this->GetNumberOfNodeReferences(roleName.c_str()) > 0)
    {
      this->RemoveNthNodeReferenceID(roleName.c_str(),
                                     this->GetNumberOfNodeReferences(roleName.c_str()) - 1);
    }
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
const char* vtkKivoNode::GetNodeReferenceID(const char* role)
{
  return this->GetNthNodeReferenceID(role, 0);
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoNode::GetNodeReference(const char* role)
{
  return this->GetNthNodeReference(role, 0);
}

//----------------------------------------------------------------------------
int vtkKivoNode::GetNumberOfNodeReferences(const char* role)
{
  if (!role)
  {
    return 0;
  }
  auto it = this->Internals->References.find(role);
  return it == this->Internals->References.end() ? 0 : static_cast<int>(it->second.size());
}

//----------------------------------------------------------------------------
const char* vtkKivoNode::GetNthNodeReferenceID(const char* role, int n)
{
  if (!role || n < 0)
  {
    return nullptr;
  }
  auto it = this->Internals->References.find(role);
  if (it == this->Internals->References.end() || static_cast<size_t>(n) >= it->second.size())
  {
    return nullptr;
  }
  // Points into the stored reference, so it is valid only until that reference is changed or
  // removed.
  return it->second[static_cast<size_t>(n)].ID.c_str();
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoNode::GetNthNodeReference(const char* role, int n)
{
  // A null result can mean that there is no such reference, no scene, or an ID the scene does not
  // know.
  const char* id = this->GetNthNodeReferenceID(role, n);
  vtkKivoScene* scene = this->GetScene();
  return (id && scene) ? scene->GetNodeByID(id) : nullptr;
}

//----------------------------------------------------------------------------
bool vtkKivoNode::HasNodeReferenceID(const char* role, const char* id)
{
  if (!role || !id)
  {
    return false;
  }
  auto it = this->Internals->References.find(role);
  if (it == this->Internals->References.end())
  {
    return false;
  }
  for (const auto& reference : it->second)
  {
    if (reference.ID == id)
    {
      return true;
    }
  }
  return false;
}

//----------------------------------------------------------------------------
void vtkKivoNode::GetNodeReferenceRoles(std::vector<std::string>& roles)
{
  roles.clear();
  for (const auto& role : this->Internals->References)
  {
    roles.push_back(role.first);
  }
}

//----------------------------------------------------------------------------
bool vtkKivoNode::HasNodeReferenceToID(const char* id)
{
  if (!id)
  {
    return false;
  }
  for (const auto& role : this->Internals->References)
  {
    for (const auto& reference : role.second)
    {
      if (reference.ID == id)
      {
        return true;
      }
    }
  }
  return false;
}

//----------------------------------------------------------------------------
void vtkKivoNode::ReplaceNodeReferences(vtkKivoNode* source)
{
  // Entries are equal when both ID and events match in the same order; which node is being
  // observed does not matter.
  auto sameReferences =
    [](const vtkInternals::ReferenceList& a, const vtkInternals::ReferenceList& b)
  {
    if (a.size() != b.size())
    {
      return false;
    }
    for (size_t i = 0; i < a.size(); ++i)
    {
      if (a[i].ID != b[i].ID || a[i].Events != b[i].Events)
      {
        return false;
      }
    }
    return true;
  };
  const auto& mine = this->Internals->References;
  const auto& theirs = source->Internals->References;
  bool same = mine.size() == theirs.size() &&
              std::equal(mine.begin(), mine.end(), theirs.begin(),
                         [&](const auto& a, const auto& b)
                         { return a.first == b.first && sameReferences(a.second, b.second); });
  // Leaving early spares observers a round of removal and addition events when a copy changes
  // nothing.
  if (same)
  {
    return;
  }
  int wasModifying = this->StartModify();
  this->RemoveNodeReferenceIDs(nullptr);
  for (const auto& role : theirs)
  {
    for (const auto& reference : role.second)
    {
      this->AddNodeReferenceID(role.first.c_str(), reference.ID.c_str());
      vtkInternals::Reference& added = this->Internals->References[role.first].back();
      // The addition used this node's role events. Where the source differs, its list wins, and
      // detaching first lets the update after the loop attach observers for the new events.
      if (added.Events != reference.Events)
      {
        this->Internals->Detach(added);
        added.Events = reference.Events;
      }
    }
  }
  this->UpdateNodeReferenceObservations();
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
bool vtkKivoNode::GetModifiedSinceRead()
{
  // False on a new node, where neither time has been set. It turns true when content changes after
  // the last StoredTimeModified call.
  return this->Internals->ContentTime > this->Internals->StoredTime;
}

//----------------------------------------------------------------------------
void vtkKivoNode::StoredTimeModified()
{
  this->Internals->StoredTime.Modified();
}

//----------------------------------------------------------------------------
void vtkKivoNode::ContentModified()
{
  this->Internals->ContentTime.Modified();
}

//----------------------------------------------------------------------------
void vtkKivoNode::WriteXML(vtkXMLDataElement* element)
{
  if (!element)
  {
    return;
  }
  vtkKivoXMLAttributes xml(element);
  xml.Write("id", this->ID);
  xml.Write("name", this->Name);
  xml.Write("description", this->Description);
  xml.Write("hideFromEditors", this->HideFromEditors);
  xml.Write("selectable", this->Selectable);
  xml.Write("selected", this->Selected);
  xml.Write("singletonTag", this->SingletonTag);
  if (!this->Internals->Attributes.empty())
  {
    xml.Write("attributes", this->Internals->Attributes);
  }
  if (!this->Internals->References.empty())
  {
    // role -> "id[|event|event],id..." (events only where they differ from the role's).
    std::map<std::string, std::string> references;
    for (const auto& role : this->Internals->References)
    {
      const std::vector<unsigned long>& roleEvents = this->Internals->EventsOfRole(role.first);
      std::string text;
      for (const auto& reference : role.second)
      {
        if (!text.empty())
        {
          text += ",";
        }
        // Commas and bars separate the fields, so the ID is encoded against both. Reading splits
        // the text first and decodes afterwards.
        text += vtkKivoXMLAttributes::Encode(reference.ID, ",|");
        if (reference.Events != roleEvents)
        {
          // An empty list that differs from the role's events is written as a lone bar. With role
          // events {33}, a reference using {33} gives "id", one with {33, 42} gives "id|33|42",
          // and one with no events gives "id|".
          text += reference.Events.empty() ? "|" : "";
          for (unsigned long event : reference.Events)
          {
            text += "|" + std::to_string(event);
          }
        }
      }
      references[role.first] = text;
    }
    xml.Write("references", references);
  }
}

//----------------------------------------------------------------------------
void vtkKivoNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  if (!element)
  {
    return;
  }
  // Reading runs as one batch, so the setters below lead to a single ModifiedEvent at the end.
  int wasModifying = this->StartModify();
  vtkKivoXMLAttributes xml(element);
  std::string text;
  if (xml.Read("id", text))
  {
    this->SetID(text.c_str());
  }
  xml.ReadString("name", [this](const char* value) { this->SetName(value); });
  xml.ReadString("description", [this](const char* value) { this->SetDescription(value); });
  xml.ReadString("singletonTag", [this](const char* value) { this->SetSingletonTag(value); });
  int flag;
  if (xml.Read("hideFromEditors", flag))
  {
    this->SetHideFromEditors(flag);
  }
  if (xml.Read("selectable", flag))
  {
    this->SetSelectable(flag);
  }
  if (xml.Read("selected", flag))
  {
    this->SetSelected(flag);
  }
  std::map<std::string, std::string> attributes;
  if (xml.Read("attributes", attributes) && attributes != this->Internals->Attributes)
  {
    this->Internals->Attributes = attributes;
    this->Modified();
  }
  std::map<std::string, std::string> references;
  // When the element has this entry, the stored references replace the present ones entirely; when
  // it does not, they are left alone.
  if (xml.Read("references", references))
  {
    this->RemoveNodeReferenceIDs(nullptr);
    for (const auto& role : references)
    {
      std::stringstream items(role.second);
      std::string item;
      while (std::getline(items, item, ','))
      {
        size_t bar = item.find('|');
        // Without a bar, find returns npos and substr yields the whole item, so a plain "id" needs
        // no special case.
        std::string id = vtkKivoXMLAttributes::Decode(item.substr(0, bar));
        if (id.empty())
        {
          continue;
        }
        this->AddNodeReferenceID(role.first.c_str(), id.c_str());
        // A bar means an explicit event list. For "id|" nothing follows it, the list stays empty
        // and the reference is not observed, whatever the role's events are.
        if (bar != std::string::npos)
        {
          std::vector<unsigned long> events;
          std::stringstream numbers(item.substr(bar + 1));
          std::string number;
          while (std::getline(numbers, number, '|'))
          {
            char* end = nullptr;
            unsigned long value = std::strtoul(number.c_str(), &end, 10);
            // Pieces that are empty or not fully numeric are skipped, so "33|x|42" yields 33 and
            // 42.
            if (!number.empty() && *end == '\0')
            {
              events.push_back(value);
            }
          }
          vtkInternals::Reference& added = this->Internals->References[role.first].back();
          // Removes the observers added with the role's events. The update after the loops then
          // attaches the ones read here.
          this->Internals->Detach(added);
          added.Events = events;
        }
      }
    }
    this->UpdateNodeReferenceObservations();
  }
  this->EndModify(wasModifying);
}
