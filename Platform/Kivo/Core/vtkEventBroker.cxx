/*
 * Keeps one process-wide list of observations and connects each to its subject through a delivery
 * command of its own. AddObservation fills an observation, Attach hooks it to the subject and
 * indexes it, and Deliver later runs the callback or script and records the time spent. Detach
 * undoes Attach and is the common path for explicit removal, for a deleted subject or observer,
 * and for the broker's own destruction. The list owns the observations, while the indexes hold
 * plain pointers into it, so the two have to change together.
 */
#include "vtkEventBroker.h"

#include "vtkObservation.h"

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkNew.h"
#include "vtkSmartPointer.h"

#include <chrono>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>

namespace
{
// Owns one reference to the broker from the first GetInstance call until BrokerCleanup is
// destroyed.
vtkEventBroker* BrokerInstance = nullptr;

// Releases the broker at process exit.
struct vtkEventBrokerCleanup
{
  ~vtkEventBrokerCleanup()
  {
    if (BrokerInstance)
    {
      // The pointer is cleared only after Delete returns, so GetInstance still finds this broker
      // while its destructor detaches observations.
      BrokerInstance->Delete();
      BrokerInstance = nullptr;
    }
  }
} BrokerCleanup;

// A null pointer or event 0 in the query matches anything. Other events are compared by exact
// number, so an observation of AnyEvent is found with AnyEvent or 0, not with the number of some
// other event.
bool Matches(vtkObservation* observation, vtkObject* subject, unsigned long event,
             vtkObject* observer, vtkCallbackCommand* notify)
{
  return (!subject || observation->GetSubject() == subject) &&
         (event == 0 || observation->GetEvent() == event) &&
         (!observer || observation->GetObserver() == observer) &&
         (!notify || observation->GetCallbackCommand() == notify);
}
} // namespace

// The observations in broker order, and indexes by subject (and event), by observer object
// and by callback, so that finding, adding and removing one costs what the observations of
// its own subject, observer or callback cost, never a walk through all of them.
class vtkEventBroker::vtkInternals
{
public:
  /// Observations of one key in broker order (keyed by creation sequence).
  using Ordered = std::map<vtkTypeUInt64, vtkObservation*>;
  // ByEvent splits the contents of All by event number. Insert and Erase update both, and Erase
  // drops an event list once it is empty.
  struct SubjectEntry
  {
    Ordered All;
    std::unordered_map<unsigned long, Ordered> ByEvent;
  };

  /// Broker order. A removed observation leaves an empty slot until the list is compacted;
  /// empty slots at either end are dropped at once.
  std::vector<vtkSmartPointer<vtkObservation>> Slots;
  /// First slot in use, and the number of empty slots after it.
  size_t Front = 0;
  size_t Holes = 0;
  // Counts up and is not reset by Compact, so index keys keep their order and stay valid while
  // slot numbers change.
  vtkTypeUInt64 NextSequence = 0;

  // These maps take no references; Slots keeps the observations alive. An emptied entry is erased,
  // so the mere presence of a key means the object is still in use.
  std::unordered_map<vtkObject*, SubjectEntry> BySubject;
  std::unordered_map<vtkObject*, Ordered> ByObserver;
  std::unordered_map<vtkCallbackCommand*, Ordered> ByCallback;

  // One DeleteEvent observer tag for each watched object, however many observations name it.
  std::map<vtkObject*, unsigned long> DeleteWatchTags;
  vtkNew<vtkCallbackCommand> DeleteCommand;
  vtkSmartPointer<vtkCallbackCommand> RequestModifiedCallback;
  ScriptHandlerType ScriptHandler = nullptr;
  // Passed back to the handler as given; the broker does not manage its lifetime.
  void* ScriptHandlerClientData = nullptr;

  // For example, 10 slots with Front 2 and 3 holes hold 5 observations.
  size_t Count() const { return this->Slots.size() - this->Front - this->Holes; }

  void Insert(vtkObservation* observation)
  {
    observation->Sequence = this->NextSequence++;
    // Taken before the append, so it is the index the observation is about to get.
    observation->Slot = this->Slots.size();
    this->Slots.emplace_back(observation);
    const vtkTypeUInt64 key = observation->Sequence;
    // New observations come last: the end is the right place in every index.
    SubjectEntry& subject = this->BySubject[observation->GetSubject()];
    subject.All.emplace_hint(subject.All.end(), key, observation);
    Ordered& byEvent = subject.ByEvent[observation->GetEvent()];
    byEvent.emplace_hint(byEvent.end(), key, observation);
    if (vtkObject* observer = observation->GetObserver())
    {
      Ordered& byObserver = this->ByObserver[observer];
      byObserver.emplace_hint(byObserver.end(), key, observation);
    }
    if (vtkCallbackCommand* notify = observation->GetCallbackCommand())
    {
      Ordered& byCallback = this->ByCallback[notify];
      byCallback.emplace_hint(byCallback.end(), key, observation);
    }
  }

  // Slot may be out of date after a removal or reused by another observation, so the pointer
  // stored there is compared as well. The argument is dereferenced and must still be alive.
  bool Contains(vtkObservation* observation) const
  {
    return observation->Slot < this->Slots.size() &&
           this->Slots[observation->Slot].GetPointer() == observation;
  }

  /// Takes the observation out of the list and the indexes (the caller holds a reference).
  void Erase(vtkObservation* observation)
  {
    const vtkTypeUInt64 key = observation->Sequence;
    auto subject = this->BySubject.find(observation->GetSubject());
    if (subject != this->BySubject.end())
    {
      subject->second.All.erase(key);
      auto byEvent = subject->second.ByEvent.find(observation->GetEvent());
      if (byEvent != subject->second.ByEvent.end())
      {
        byEvent->second.erase(key);
        if (byEvent->second.empty())
        {
          subject->second.ByEvent.erase(byEvent);
        }
      }
      if (subject->second.All.empty())
      {
        this->BySubject.erase(subject);
      }
    }
    // The observer may be null, as it is for script observations; EraseFrom then does nothing.
    EraseFrom(this->ByObserver, observation->GetObserver(), key);
    EraseFrom(this->ByCallback, observation->GetCallbackCommand(), key);

    // This drops the list's reference, which is why the caller has to hold one of its own.
    this->Slots[observation->Slot] = nullptr;
    ++this->Holes;
    // With slots a, empty, c and Front 0, erasing c raises Holes from 1 to 2, then both trailing
    // slots go and Holes is 0. The last slot is therefore in use whenever the list is not empty,
    // which the broker's destructor relies on.
    while (!this->Slots.empty() && !this->Slots.back())
    {
      this->Slots.pop_back();
      --this->Holes;
    }
    // Slots passed by Front no longer count as holes; Count subtracts them through Front instead.
    // Erasing a from a, empty, c moves Front to 2 and brings Holes back to 0.
    while (this->Front < this->Slots.size() && !this->Slots[this->Front])
    {
      ++this->Front;
      --this->Holes;
    }
    if (this->Slots.empty())
    {
      this->Front = 0;
    }
    // Compacting when half the list is empty keeps removal cheap on average.
    if (this->Holes + this->Front > this->Count() + 16)
    {
      this->Compact();
    }
  }

  // Moves the remaining observations down without changing their order and rewrites each Slot to
  // match. Sequence is left alone, so the indexes need no update, but a slot number remembered
  // from before is no longer valid.
  void Compact()
  {
    size_t used = 0;
    for (size_t slot = this->Front; slot < this->Slots.size(); ++slot)
    {
      if (this->Slots[slot])
      {
        this->Slots[slot]->Slot = used;
        this->Slots[used++] = std::move(this->Slots[slot]);
      }
    }
    this->Slots.resize(used);
    this->Front = 0;
    this->Holes = 0;
  }

  /// The n-th observation in broker order.
  vtkObservation* Nth(size_t n)
  {
    // Without holes the observations lie side by side from Front, so position n is a plain lookup:
    // with Front 3, n = 2 is slot 5. Reading by number in a loop compacts at most once as long as
    // nothing is removed in between.
    if (this->Holes > 0)
    {
      this->Compact();
    }
    return n < this->Count() ? this->Slots[this->Front + n].GetPointer() : nullptr;
  }

  /// Calls visit for every observation in broker order until it returns false.
  template<class Visit>
  void ForEach(Visit visit) const
  {
    // The visitor must not remove observations: a compaction would move later ones below the
    // current slot and the walk would miss them.
    for (size_t slot = this->Front; slot < this->Slots.size(); ++slot)
    {
      if (this->Slots[slot] && !visit(this->Slots[slot].GetPointer()))
      {
        return;
      }
    }
  }

  /// The smallest index list that holds every match; null with all set to true when no
  /// index applies (no subject, observer or callback given), null alone when nothing can match.
  const Ordered* Candidates(vtkObject* subject, unsigned long event, vtkObject* observer,
                            vtkCallbackCommand* notify, bool& all) const
  {
    all = false;
    const Ordered* best = nullptr;
    bool indexed = false;
    auto consider = [&](const Ordered* list)
    {
      // The first list is taken as it is, later ones only if shorter. A null list means that a
      // given key has no observations, so it replaces whatever was found and settles that nothing
      // matches.
      if (!indexed || !list || (best && list->size() < best->size()))
      {
        best = list;
      }
      indexed = true;
    };
    if (subject)
    {
      auto found = this->BySubject.find(subject);
      const Ordered* list = nullptr;
      if (found != this->BySubject.end())
      {
        if (event == 0)
        {
          list = &found->second.All;
        }
        else
        {
          auto byEvent = found->second.ByEvent.find(event);
          list = byEvent == found->second.ByEvent.end() ? nullptr : &byEvent->second;
        }
      }
      consider(list);
    }
    // Once a key was looked up and best is null, no observation can match and the remaining
    // lookups are skipped.
    if (observer && (!indexed || best))
    {
      auto found = this->ByObserver.find(observer);
      consider(found == this->ByObserver.end() ? nullptr : &found->second);
    }
    if (notify && (!indexed || best))
    {
      auto found = this->ByCallback.find(notify);
      consider(found == this->ByCallback.end() ? nullptr : &found->second);
    }
    // An event alone has no index, so a query by event only also ends here and makes the caller
    // walk the full list.
    all = !indexed;
    return best;
  }

  // Tells whether an object still needs its deletion watch. Callbacks are left out because only
  // subjects and observers are watched.
  bool IsInUse(vtkObject* object) const
  {
    return this->BySubject.count(object) || this->ByObserver.count(object);
  }

private:
  template<class Key>
  static void EraseFrom(std::unordered_map<Key*, Ordered>& index, Key* key, vtkTypeUInt64 sequence)
  {
    if (!key)
    {
      return;
    }
    auto found = index.find(key);
    if (found == index.end())
    {
      return;
    }
    found->second.erase(sequence);
    // An empty list left behind would make IsInUse report the object as used and would keep the
    // address of an object that may be gone.
    if (found->second.empty())
    {
      index.erase(found);
    }
  }
};

//----------------------------------------------------------------------------
vtkEventBroker* vtkEventBroker::GetInstance()
{
  if (!BrokerInstance)
  {
    BrokerInstance = new vtkEventBroker;
    // The broker is created with plain new, so the base set-up that vtkStandardNewMacro normally
    // does is called by hand.
    BrokerInstance->InitializeObjectBase();
  }
  return BrokerInstance;
}

//----------------------------------------------------------------------------
vtkEventBroker* vtkEventBroker::New()
{
  vtkEventBroker* instance = GetInstance();
  // The caller balances this reference with Delete; the broker itself lives on through the
  // reference in BrokerInstance.
  instance->Register(nullptr);
  return instance;
}

//----------------------------------------------------------------------------
vtkEventBroker::vtkEventBroker()
  : Internals(new vtkInternals)
{
  // One command serves all deletion watches; the client data leads the static OnObjectDeleted back
  // to this broker.
  this->Internals->DeleteCommand->SetClientData(this);
  this->Internals->DeleteCommand->SetCallback(&vtkEventBroker::OnObjectDeleted);
}

//----------------------------------------------------------------------------
vtkEventBroker::~vtkEventBroker()
{
  // Detach empties the last slot and Erase then trims it, so the list shrinks on each pass and the
  // loop ends.
  while (!this->Internals->Slots.empty())
  {
    this->Detach(this->Internals->Slots.back());
  }
  // Detach drops an object's watch with its last observation, so this only concerns tags that are
  // still left. They must go, because their command points to this broker.
  for (const auto& watched : this->Internals->DeleteWatchTags)
  {
    watched.first->RemoveObserver(watched.second);
  }
}

//----------------------------------------------------------------------------
void vtkEventBroker::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "NumberOfObservations: " << this->Internals->Count() << "\n";
  this->Internals->ForEach(
    [&](vtkObservation* observation)
    {
      os << indent.GetNextIndent() << "subject " << observation->GetSubject() << " event "
         << observation->GetEvent() << " observer " << observation->GetObserver() << "\n";
      return true;
    });
  os << indent << "RequestModifiedCallback: " << this->Internals->RequestModifiedCallback.Get()
     << "\n";
}

//----------------------------------------------------------------------------
vtkObservation* vtkEventBroker::AddObservation(vtkObject* subject, unsigned long event,
                                               vtkObject* observer, vtkCallbackCommand* notify,
                                               float priority)
{
  if (!subject || !notify)
  {
    vtkErrorMacro("AddObservation: an observation needs a subject and a callback command");
    return nullptr;
  }
  vtkNew<vtkObservation> observation;
  observation->Subject = subject;
  observation->Event = event;
  observation->Observer = observer;
  observation->CallbackCommand = notify;
  // The callback is kept alive by this reference. Subject and observer are not registered here;
  // Attach watches them for deletion instead.
  notify->Register(observation);
  observation->Priority = priority;
  // The local reference ends on return and the one in the list remains, so the returned pointer is
  // valid until the observation is removed unless the caller takes its own reference.
  return this->Attach(observation);
}

//----------------------------------------------------------------------------
vtkObservation* vtkEventBroker::AddObservation(vtkObject* subject, unsigned long event,
                                               const char* script)
{
  if (!subject || !script)
  {
    vtkErrorMacro("AddObservation: a script observation needs a subject and a script");
    return nullptr;
  }
  vtkNew<vtkObservation> observation;
  observation->Subject = subject;
  observation->Event = event;
  observation->Script = script;
  // Deliver decides by this flag, not by the text, so an empty script still counts as a script
  // observation.
  observation->HasScript = true;
  return this->Attach(observation);
}

//----------------------------------------------------------------------------
vtkObservation* vtkEventBroker::Attach(vtkObservation* observation)
{
  observation->EventBroker = this;
  // Each observation gets its own command, because the client data is how Deliver learns which
  // observation fired.
  vtkCallbackCommand* delivery = vtkCallbackCommand::New();
  delivery->SetCallback(&vtkEventBroker::Deliver);
  delivery->SetClientData(observation);
  observation->DeliveryCommand = delivery;
  // The tag identifies this one observer on the subject, so Detach can remove it without touching
  // others for the same event.
  observation->SubjectTag =
    observation->Subject->AddObserver(observation->Event, delivery, observation->Priority);
  this->Internals->Insert(observation);
  this->WatchDeletion(observation->Subject);
  this->WatchDeletion(observation->Observer);
  return observation;
}

//----------------------------------------------------------------------------
void vtkEventBroker::Detach(vtkObservation* observation)
{
  // Makes a second removal harmless, for instance when a callback has already removed an
  // observation.
  if (!this->Internals->Contains(observation))
  {
    return;
  }
  // Erase may release the last other reference, and the lines after it still read the subject, the
  // tag and the observer.
  vtkSmartPointer<vtkObservation> hold = observation;
  // Has to come before the two unwatch calls, since they ask the indexes whether the object is
  // still used.
  this->Internals->Erase(observation);
  observation->Subject->RemoveObserver(observation->SubjectTag);
  this->UnwatchDeletionIfUnused(observation->Subject);
  this->UnwatchDeletionIfUnused(observation->Observer);
}

//----------------------------------------------------------------------------
void vtkEventBroker::WatchDeletion(vtkObject* object)
{
  // When subject and observer are the same object, the second call from Attach stops here and only
  // one watch is set.
  if (!object || this->Internals->DeleteWatchTags.count(object))
  {
    return;
  }
  // Lowest priority: DeleteEvent observations made through the broker still get delivered.
  this->Internals->DeleteWatchTags[object] = object->AddObserver(
    vtkCommand::DeleteEvent, this->Internals->DeleteCommand, std::numeric_limits<float>::lowest());
}

//----------------------------------------------------------------------------
void vtkEventBroker::UnwatchDeletionIfUnused(vtkObject* object)
{
  if (!object || this->Internals->IsInUse(object))
  {
    return;
  }
  auto it = this->Internals->DeleteWatchTags.find(object);
  if (it != this->Internals->DeleteWatchTags.end())
  {
    object->RemoveObserver(it->second);
    this->Internals->DeleteWatchTags.erase(it);
  }
}

//----------------------------------------------------------------------------
void vtkEventBroker::Deliver(vtkObject* caller, unsigned long event, void* clientData,
                             void* callData)
{
  // The callback may remove its own observation; this reference keeps it valid for the abort check
  // and the timing below.
  vtkSmartPointer<vtkObservation> observation = static_cast<vtkObservation*>(clientData);
  vtkEventBroker* broker = observation->EventBroker;
  auto start = std::chrono::steady_clock::now();
  if (observation->HasScript)
  {
    if (broker && broker->Internals->ScriptHandler)
    {
      broker->Internals->ScriptHandler(observation->Script.c_str(),
                                       broker->Internals->ScriptHandlerClientData);
    }
  }
  else if (vtkCallbackCommand* notify = observation->CallbackCommand)
  {
    // One callback may serve several observations, so an abort left from an earlier run is cleared
    // first.
    notify->SetAbortFlag(0);
    notify->Execute(caller, event, callData);
    // VTK looks at the flag of the command it called itself, which is the delivery command.
    // Without this copy an abort in the callback would not stop observers of lower priority.
    if (notify->GetAbortFlag() && observation->DeliveryCommand)
    {
      observation->DeliveryCommand->SetAbortFlag(1);
    }
  }
  // Delivery is synchronous, so the time includes any further events the callback sets off.
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  observation->LastElapsedTime = elapsed;
  observation->TotalElapsedTime += elapsed;
}

//----------------------------------------------------------------------------
void vtkEventBroker::OnObjectDeleted(vtkObject* caller, unsigned long, void* clientData, void*)
{
  vtkEventBroker* self = static_cast<vtkEventBroker*>(clientData);
  // Those of the object as subject or as observer, each once, in broker order.
  vtkInternals::Ordered own;
  auto subject = self->Internals->BySubject.find(caller);
  if (subject != self->Internals->BySubject.end())
  {
    // A copy is needed because Detach changes the index while the observations are being dropped.
    own = subject->second.All;
  }
  auto observer = self->Internals->ByObserver.find(caller);
  if (observer != self->Internals->ByObserver.end())
  {
    // Insert skips keys already present. With 4 and 9 from the subject and 7 and 9 from the
    // observer, the result is 4, 7, 9.
    own.insert(observer->second.begin(), observer->second.end());
  }
  std::vector<vtkSmartPointer<vtkObservation>> dropped;
  for (const auto& entry : own)
  {
    dropped.emplace_back(entry.second);
  }
  for (const auto& observation : dropped)
  {
    self->Detach(observation);
  }
  auto it = self->Internals->DeleteWatchTags.find(caller);
  if (it != self->Internals->DeleteWatchTags.end())
  {
    // VTK sends DeleteEvent before the object is destroyed, so its observers can still be removed
    // here.
    caller->RemoveObserver(it->second);
    self->Internals->DeleteWatchTags.erase(it);
  }
}

//----------------------------------------------------------------------------
void vtkEventBroker::RemoveObservations(vtkObject* subject, unsigned long event,
                                        vtkObject* observer, vtkCallbackCommand* notify)
{
  // In GetObservations a null subject matches any, so without this check a null pointer would
  // remove observations of unrelated subjects.
  if (!subject)
  {
    return;
  }
  // The result is a separate vector, so Detach can change the indexes during the loop.
  for (vtkObservation* observation : this->GetObservations(subject, event, observer, notify))
  {
    this->Detach(observation);
  }
}

void vtkEventBroker::RemoveObservations(vtkObject* subject)
{
  this->RemoveObservations(subject, 0, nullptr, nullptr);
}

void vtkEventBroker::RemoveObservations(vtkObject* subject, unsigned long event)
{
  this->RemoveObservations(subject, event, nullptr, nullptr);
}

void vtkEventBroker::RemoveObservations(vtkObject* subject, unsigned long event,
                                        vtkObject* observer)
{
  this->RemoveObservations(subject, event, observer, nullptr);
}

void vtkEventBroker::RemoveObservation(vtkObservation* observation)
{
  if (observation)
  {
    this->Detach(observation);
  }
}

//----------------------------------------------------------------------------
std::vector<vtkObservation*> vtkEventBroker::GetObservations(vtkObject* subject,
                                                             unsigned long event,
                                                             vtkObject* observer,
                                                             vtkCallbackCommand* notify,
                                                             unsigned int maxReturn)
{
  std::vector<vtkObservation*> found;
  auto collect = [&](vtkObservation* observation)
  {
    // Candidates narrows by one key only, so the other conditions are checked again for each
    // entry.
    if (Matches(observation, subject, event, observer, notify))
    {
      found.push_back(observation);
    }
    return maxReturn == 0 || found.size() < maxReturn;
  };
  bool all = false;
  // If a subject has 50 observations and the observer 2, only those 2 are examined. A null result
  // with all false leaves found empty.
  const vtkInternals::Ordered* candidates =
    this->Internals->Candidates(subject, event, observer, notify, all);
  if (all)
  {
    this->Internals->ForEach(collect);
  }
  else if (candidates)
  {
    for (const auto& entry : *candidates)
    {
      if (!collect(entry.second))
      {
        break;
      }
    }
  }
  return found;
}

//----------------------------------------------------------------------------
bool vtkEventBroker::GetObservationExist(vtkObject* subject, unsigned long event,
                                         vtkObject* observer, vtkCallbackCommand* notify)
{
  // The limit of 1 ends the search at the first match.
  return !this->GetObservations(subject, event, observer, notify, 1).empty();
}

//----------------------------------------------------------------------------
int vtkEventBroker::GetNumberOfObservations()
{
  return static_cast<int>(this->Internals->Count());
}

//----------------------------------------------------------------------------
vtkObservation* vtkEventBroker::GetNthObservation(int n)
{
  if (n < 0)
  {
    return nullptr;
  }
  // May compact the list, so this is not a pure read.
  return this->Internals->Nth(static_cast<size_t>(n));
}

//----------------------------------------------------------------------------
void vtkEventBroker::SetRequestModifiedCallback(vtkCallbackCommand* callback)
{
  if (this->Internals->RequestModifiedCallback == callback)
  {
    return;
  }
  this->Internals->RequestModifiedCallback = callback;
  this->Modified();
}

vtkCallbackCommand* vtkEventBroker::GetRequestModifiedCallback()
{
  return this->Internals->RequestModifiedCallback;
}

//----------------------------------------------------------------------------
void vtkEventBroker::RequestModified(vtkObject* object)
{
  if (!object)
  {
    return;
  }
  // Keeps the callback alive during Execute, even if it sets another one on the broker.
  vtkSmartPointer<vtkCallbackCommand> callback = this->Internals->RequestModifiedCallback;
  if (callback)
  {
    // Nothing here modifies the object in this case; that is left to the callback.
    callback->Execute(object, vtkCommand::ModifiedEvent, nullptr);
  }
  else
  {
    object->Modified();
  }
}

//----------------------------------------------------------------------------
void vtkEventBroker::SetScriptHandler(ScriptHandlerType handler, void* clientData)
{
  // With a null handler, Deliver skips the script but still records the time.
  this->Internals->ScriptHandler = handler;
  this->Internals->ScriptHandlerClientData = clientData;
}
