#include "vtkEventBroker.h"

#include "vtkObservation.h"

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkNew.h"
#include "vtkSmartPointer.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>

namespace
{
vtkEventBroker* BrokerInstance = nullptr;

// Releases the broker at process exit.
struct vtkEventBrokerCleanup
{
  ~vtkEventBrokerCleanup()
  {
    if (BrokerInstance)
    {
      BrokerInstance->Delete();
      BrokerInstance = nullptr;
    }
  }
} BrokerCleanup;

bool Matches(vtkObservation* observation, vtkObject* subject, unsigned long event,
             vtkObject* observer, vtkCallbackCommand* notify)
{
  return (!subject || observation->GetSubject() == subject) &&
         (event == 0 || observation->GetEvent() == event) &&
         (!observer || observation->GetObserver() == observer) &&
         (!notify || observation->GetCallbackCommand() == notify);
}
} // namespace

class vtkEventBroker::vtkInternals
{
public:
  std::vector<vtkSmartPointer<vtkObservation>> Observations;
  std::map<vtkObject*, unsigned long> DeleteWatchTags;
  vtkNew<vtkCallbackCommand> DeleteCommand;
  vtkSmartPointer<vtkCallbackCommand> RequestModifiedCallback;
  ScriptHandlerType ScriptHandler = nullptr;
  void* ScriptHandlerClientData = nullptr;
};

//----------------------------------------------------------------------------
vtkEventBroker* vtkEventBroker::GetInstance()
{
  if (!BrokerInstance)
  {
    BrokerInstance = new vtkEventBroker;
    BrokerInstance->InitializeObjectBase();
  }
  return BrokerInstance;
}

//----------------------------------------------------------------------------
vtkEventBroker* vtkEventBroker::New()
{
  vtkEventBroker* instance = GetInstance();
  instance->Register(nullptr);
  return instance;
}

//----------------------------------------------------------------------------
vtkEventBroker::vtkEventBroker()
  : Internals(new vtkInternals)
{
  this->Internals->DeleteCommand->SetClientData(this);
  this->Internals->DeleteCommand->SetCallback(&vtkEventBroker::OnObjectDeleted);
}

//----------------------------------------------------------------------------
vtkEventBroker::~vtkEventBroker()
{
  while (!this->Internals->Observations.empty())
  {
    this->Detach(this->Internals->Observations.back());
  }
  for (const auto& watched : this->Internals->DeleteWatchTags)
  {
    watched.first->RemoveObserver(watched.second);
  }
}

//----------------------------------------------------------------------------
void vtkEventBroker::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "NumberOfObservations: " << this->Internals->Observations.size() << "\n";
  for (const auto& observation : this->Internals->Observations)
  {
    os << indent.GetNextIndent() << "subject " << observation->GetSubject() << " event "
       << observation->GetEvent() << " observer " << observation->GetObserver() << "\n";
  }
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
  notify->Register(observation);
  observation->Priority = priority;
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
  observation->HasScript = true;
  return this->Attach(observation);
}

//----------------------------------------------------------------------------
vtkObservation* vtkEventBroker::Attach(vtkObservation* observation)
{
  observation->EventBroker = this;
  vtkCallbackCommand* delivery = vtkCallbackCommand::New();
  delivery->SetCallback(&vtkEventBroker::Deliver);
  delivery->SetClientData(observation);
  observation->DeliveryCommand = delivery;
  observation->SubjectTag =
    observation->Subject->AddObserver(observation->Event, delivery, observation->Priority);
  this->Internals->Observations.emplace_back(observation);
  this->WatchDeletion(observation->Subject);
  this->WatchDeletion(observation->Observer);
  return observation;
}

//----------------------------------------------------------------------------
void vtkEventBroker::Detach(vtkObservation* observation)
{
  vtkSmartPointer<vtkObservation> hold = observation;
  auto& list = this->Internals->Observations;
  auto it = std::find(list.begin(), list.end(), observation);
  if (it == list.end())
  {
    return;
  }
  list.erase(it);
  observation->Subject->RemoveObserver(observation->SubjectTag);
  this->UnwatchDeletionIfUnused(observation->Subject);
  this->UnwatchDeletionIfUnused(observation->Observer);
}

//----------------------------------------------------------------------------
void vtkEventBroker::WatchDeletion(vtkObject* object)
{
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
  if (!object)
  {
    return;
  }
  for (const auto& observation : this->Internals->Observations)
  {
    if (observation->GetSubject() == object || observation->GetObserver() == object)
    {
      return;
    }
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
    notify->SetAbortFlag(0);
    notify->Execute(caller, event, callData);
    if (notify->GetAbortFlag() && observation->DeliveryCommand)
    {
      observation->DeliveryCommand->SetAbortFlag(1);
    }
  }
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  observation->LastElapsedTime = elapsed;
  observation->TotalElapsedTime += elapsed;
}

//----------------------------------------------------------------------------
void vtkEventBroker::OnObjectDeleted(vtkObject* caller, unsigned long, void* clientData, void*)
{
  vtkEventBroker* self = static_cast<vtkEventBroker*>(clientData);
  std::vector<vtkSmartPointer<vtkObservation>> dropped;
  for (const auto& observation : self->Internals->Observations)
  {
    if (observation->GetSubject() == caller || observation->GetObserver() == caller)
    {
      dropped.push_back(observation);
    }
  }
  for (const auto& observation : dropped)
  {
    self->Detach(observation);
  }
  auto it = self->Internals->DeleteWatchTags.find(caller);
  if (it != self->Internals->DeleteWatchTags.end())
  {
    caller->RemoveObserver(it->second);
    self->Internals->DeleteWatchTags.erase(it);
  }
}

//----------------------------------------------------------------------------
void vtkEventBroker::RemoveObservations(vtkObject* subject, unsigned long event,
                                        vtkObject* observer, vtkCallbackCommand* notify)
{
  if (!subject)
  {
    return;
  }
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
  for (const auto& observation : this->Internals->Observations)
  {
    if (Matches(observation, subject, event, observer, notify))
    {
      found.push_back(observation);
      if (maxReturn > 0 && found.size() >= maxReturn)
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
  return !this->GetObservations(subject, event, observer, notify, 1).empty();
}

//----------------------------------------------------------------------------
int vtkEventBroker::GetNumberOfObservations()
{
  return static_cast<int>(this->Internals->Observations.size());
}

//----------------------------------------------------------------------------
vtkObservation* vtkEventBroker::GetNthObservation(int n)
{
  if (n < 0 || n >= this->GetNumberOfObservations())
  {
    return nullptr;
  }
  return this->Internals->Observations[static_cast<size_t>(n)];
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
  vtkSmartPointer<vtkCallbackCommand> callback = this->Internals->RequestModifiedCallback;
  if (callback)
  {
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
  this->Internals->ScriptHandler = handler;
  this->Internals->ScriptHandlerClientData = clientData;
}
