/*
 * Keeps a map from each watched object to the observer tags placed on it, so that every
 * observation can be undone later. Adding goes through Watch, which creates the entry together
 * with a DeleteEvent observer. The keys are raw pointers, so an entry must go before its object
 * does: Forget removes it while the object is alive, OnObjectDeleted when the object is being
 * destroyed. Entries marked Counted also stand for a reference held by the manager, which Forget
 * gives back.
 */
#include "vtkObserverManager.h"

#include "vtkCallbackCommand.h"
#include "vtkFloatArray.h"
#include "vtkIntArray.h"
#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"

#include <map>
#include <vector>

vtkStandardNewMacro(vtkObserverManager);

//----------------------------------------------------------------------------
class vtkObserverManager::vtkInternals
{
public:
  struct Entry
  {
    /// (event, observer tag) pairs of the callback command.
    std::vector<std::pair<unsigned long, unsigned long>> Observations;
    // Kept apart from Observations, so that RemoveObjectEvents can clear those and the manager
    // still hears of the deletion.
    unsigned long DeleteTag = 0;
    // Set by SetAndObserveObjectEvents after it has registered the object; tells Forget to call
    // UnRegister.
    bool Counted = false;
  };

  // Finds or creates the entry. The DeleteEvent observer is added only on creation, so repeated
  // calls leave one per object. The returned reference stays valid while other entries come and
  // go, as std::map does not move its elements.
  Entry& Watch(vtkObject* object)
  {
    auto it = this->Entries.find(object);
    if (it == this->Entries.end())
    {
      it = this->Entries.emplace(object, Entry()).first;
      it->second.DeleteTag = object->AddObserver(vtkCommand::DeleteEvent, this->DeleteCommand);
    }
    return it->second;
  }

  // Takes back what was placed on the object and does nothing for an unknown one. A known object
  // must still be alive, since its observers are removed by tag.
  void Forget(vtkObject* object)
  {
    auto it = this->Entries.find(object);
    if (it == this->Entries.end())
    {
      return;
    }
    for (const auto& observation : it->second.Observations)
    {
      object->RemoveObserver(observation.second);
    }
    object->RemoveObserver(it->second.DeleteTag);
    // The flag is copied and the entry erased before UnRegister, because that call may destroy the
    // object. With the DeleteEvent observer gone as well, OnObjectDeleted is not called for it.
    const bool counted = it->second.Counted;
    this->Entries.erase(it);
    if (counted)
    {
      object->UnRegister(this->Owner);
    }
  }

  vtkObserverManager* Owner = nullptr;
  vtkSmartPointer<vtkCallbackCommand> CallbackCommand = vtkSmartPointer<vtkCallbackCommand>::New();
  vtkNew<vtkCallbackCommand> DeleteCommand;
  std::map<vtkObject*, Entry> Entries;
};

//----------------------------------------------------------------------------
vtkObserverManager::vtkObserverManager()
  : Internals(new vtkInternals)
{
  this->Internals->Owner = this;
  // The client data is a plain pointer that OnObjectDeleted casts back, so the destructor has to
  // take these observers off objects that outlive the manager.
  this->Internals->DeleteCommand->SetClientData(this);
  this->Internals->DeleteCommand->SetCallback(&vtkObserverManager::OnObjectDeleted);
}

//----------------------------------------------------------------------------
vtkObserverManager::~vtkObserverManager()
{
  // Forget erases the entry it is given, so begin() is fetched anew each round instead of
  // advancing an iterator that is no longer valid.
  while (!this->Internals->Entries.empty())
  {
    this->Internals->Forget(this->Internals->Entries.begin()->first);
  }
}

//----------------------------------------------------------------------------
void vtkObserverManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "CallbackCommand: " << this->Internals->CallbackCommand.GetPointer() << "\n";
  os << indent << "ObservedObjects: " << this->Internals->Entries.size() << "\n";
  for (const auto& entry : this->Internals->Entries)
  {
    os << indent.GetNextIndent() << entry.first->GetClassName() << " " << entry.first << ":";
    for (const auto& observation : entry.second.Observations)
    {
      os << " " << observation.first;
    }
    os << (entry.second.Counted ? " (referenced)" : "") << "\n";
  }
}

//----------------------------------------------------------------------------
vtkCallbackCommand* vtkObserverManager::GetCallbackCommand()
{
  return this->Internals->CallbackCommand;
}

//----------------------------------------------------------------------------
void vtkObserverManager::SetCallbackCommand(vtkCallbackCommand* command)
{
  // Null is ignored, which leaves AddObjectEvents with a command to register.
  if (!command || command == this->Internals->CallbackCommand)
  {
    return;
  }
  this->Internals->CallbackCommand = command;
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkObserverManager::AddObjectEvents(vtkObject* object, vtkIntArray* events,
                                         vtkFloatArray* priorities)
{
  if (!object)
  {
    return;
  }
  std::vector<std::pair<unsigned long, float>> wanted;
  if (!events)
  {
    wanted.emplace_back(vtkCommand::ModifiedEvent, 0.0f);
  }
  else
  {
    for (vtkIdType i = 0; i < events->GetNumberOfTuples(); ++i)
    {
      // The priority list may be shorter than the event list: with three events and two
      // priorities, the third event gets 0.
      const float priority =
        (priorities && i < priorities->GetNumberOfTuples()) ? priorities->GetValue(i) : 0.0f;
      wanted.emplace_back(static_cast<unsigned long>(events->GetValue(i)), priority);
    }
  }
  // The entry is made even when the event list is empty; the object is then watched for its
  // deletion only.
  vtkInternals::Entry& entry = this->Internals->Watch(object);
  for (const auto& event : wanted)
  {
    bool observed = false;
    // Observations added earlier in this same call are compared too, so events 5, 5 with
    // priorities 1, 2 give one observer with priority 1.
    for (const auto& observation : entry.Observations)
    {
      observed = observed || observation.first == event.first;
    }
    if (!observed)
    {
      entry.Observations.emplace_back(
        event.first,
        object->AddObserver(event.first, this->Internals->CallbackCommand, event.second));
    }
  }
}

//----------------------------------------------------------------------------
void vtkObserverManager::RemoveObjectEvents(vtkObject* object)
{
  auto it = this->Internals->Entries.find(object);
  if (it == this->Internals->Entries.end())
  {
    return;
  }
  for (const auto& observation : it->second.Observations)
  {
    object->RemoveObserver(observation.second);
  }
  it->second.Observations.clear();
  // A counted object keeps its entry and DeleteEvent observer, so that a later Forget can still
  // release the reference.
  if (!it->second.Counted)
  {
    this->Internals->Forget(object);
  }
}

//----------------------------------------------------------------------------
bool vtkObserverManager::IsObserved(vtkObject* object, unsigned long event)
{
  auto it = this->Internals->Entries.find(object);
  if (it == this->Internals->Entries.end())
  {
    return false;
  }
  for (const auto& observation : it->second.Observations)
  {
    if (observation.first == event)
    {
      return true;
    }
  }
  return false;
}

//----------------------------------------------------------------------------
void vtkObserverManager::SetAndObserveObject(vtkObject** member, vtkObject* value)
{
  this->SetAndObserveObjectEvents(member, value, nullptr, nullptr);
}

//----------------------------------------------------------------------------
void vtkObserverManager::SetAndObserveObjectEvents(vtkObject** member, vtkObject* value,
                                                   vtkIntArray* events, vtkFloatArray* priorities)
{
  if (!member || *member == value)
  {
    return;
  }
  // Reference the new object first: it may only be alive through the old one.
  if (value)
  {
    value->Register(this);
  }
  // The member is cleared before Forget, so code that runs while the old object is released does
  // not find a pointer to it there.
  if (vtkObject* old = *member)
  {
    *member = nullptr;
    this->Internals->Forget(old);
  }
  *member = value;
  if (value)
  {
    this->AddObjectEvents(value, events, priorities);
    // AddObjectEvents has already made the entry, so this lookup finds it and does not insert a
    // new one.
    this->Internals->Entries[value].Counted = true;
  }
}

//----------------------------------------------------------------------------
int vtkObserverManager::GetNumberOfObservedObjects()
{
  return static_cast<int>(this->Internals->Entries.size());
}

//----------------------------------------------------------------------------
void vtkObserverManager::OnObjectDeleted(vtkObject* caller, unsigned long, void* clientData, void*)
{
  // Forget would call back into an object under destruction, so only the map entry is erased; an
  // unknown caller changes nothing.
  auto* self = static_cast<vtkObserverManager*>(clientData);
  // The object is going away: its observers go with it.
  self->Internals->Entries.erase(caller);
}
