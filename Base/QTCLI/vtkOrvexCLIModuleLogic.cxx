/*
 * Runs the module a node describes, as a child process or through an entry point in this process,
 * and brings its results back into the scene. Apply() queues ApplyTask() and ApplyAndWait() calls
 * it directly; both hand the node to a vtkOrvexCLIRun, which writes inputs to a private folder,
 * builds the arguments, executes and requests the reading of outputs. The node's status links the
 * stages: outputs are requested only while it is Completing. With requests pending,
 * ProcessKivoLogicsEvents() later sets Completed and removes the folders. Auto-run events reach
 * Apply() through ProcessKivoNodesEvents(). Running children and pending requests are shared
 * between threads under vtkInternal's locks.
 */
#include "vtkOrvexCLIModuleLogic.h"

#include "ModuleDescription.h"
#include "vtkEventBroker.h"
#include "vtkKivoColorNode.h"
#include "vtkKivoCommandLineModuleNode.h"
#include "vtkKivoDisplayNode.h"
#include "vtkKivoDisplayableHierarchyNode.h"
#include "vtkKivoMarkupsNode.h"
#include "vtkKivoMarkupsROINode.h"
#include "vtkKivoMarkupsStorageNode.h"
#include "vtkKivoModelHierarchyNode.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoModelStorageNode.h"
#include "vtkKivoROIListNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoStorageNode.h"
#include "vtkKivoTransformNode.h"
#include "vtkOrvexApplicationLogic.h"
#include "vtkObserverManager.h"
#include "vtkOrvexTask.h"

#include <vtkCallbackCommand.h>
#include <vtkCollection.h>
#include <vtkIntArray.h>
#include <vtkMultiThreader.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <itkMacro.h>
#include <itksys/Process.h>
#include <itksys/RegularExpression.hxx>
#include <itksys/SystemTools.hxx>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <unistd.h>

// Informational messages reach the output window whatever the debug and warning settings.
#define vtkOrvexCLIInfoMacroFor(object, text)                                                      \
  do                                                                                               \
  {                                                                                                \
    std::ostringstream message_;                                                                   \
    message_ << "Info: In " __FILE__ ", line " << __LINE__ << "\n"                                 \
             << (object)->GetClassName() << " (" << static_cast<const void*>(object)               \
             << "): " << text << "\n\n";                                                           \
    vtkOutputWindowDisplayText(message_.str().c_str());                                            \
  } while (false)

namespace
{
/// Guards ITK_AUTOLOAD_PATH, which the process shares, while a child starts.
std::mutex EnvironmentMutex;

/// Set while a waiting run executes on this thread, so that the run does not take the
/// processing thread's end for the application quitting.
thread_local bool WaitingRun = false;

const char* const AutoLoadPath = "ITK_AUTOLOAD_PATH";
// High enough to come before observers of ordinary priority: both callbacks below set the abort
// flag, which stops only the observers that come after them.
const float ObserverPriority = 100000000.0f;

/// Call data of the progress callback: lives on the run's stack for the run.
struct RunPair
{
  // Both pointers are borrowed. The run holds the node by a smart pointer for as long as the pair
  // is registered as call data.
  vtkOrvexCLIModuleLogic* Logic;
  vtkKivoCommandLineModuleNode* Node;
};

/// Digits become capital letters ("0" "A" ... "9" "J"), so names built from IDs hold no digits
/// that a module could take for numbers.
std::string CodeDigits(const std::string& text)
{
  // For example "vtkKivoModelNode12" becomes "vtkKivoModelNodeBC"; characters other than digits
  // stay as they are, so the length never changes.
  std::string coded = text;
  for (char& c : coded)
  {
    if (c >= '0' && c <= '9')
    {
      c = static_cast<char>('A' + (c - '0'));
    }
  }
  return coded;
}

// The result keeps its dot and is empty for a name without one: "points.FCSV" gives ".fcsv",
// "scan.nii.gz" gives ".gz". Callers compare it with literals such as ".fcsv" and ".kivo".
std::string LowerCaseLastExtension(const std::string& fileName)
{
  std::string extension = itksys::SystemTools::GetFilenameLastExtension(fileName);
  // The character goes through unsigned char because std::tolower is undefined for negative
  // values, which a plain char above 127 can have.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// Tags whose value is a node ID and whose data goes to the module under a transfer name: a file, a
// mini-scene entry or an in-memory reference. "point" and "region" are left out because their
// coordinates are written straight into the arguments.
bool IsFileTag(const std::string& tag)
{
  return tag == "image" || tag == "geometry" || tag == "transform" || tag == "table" ||
         tag == "measurement" || tag == "pointfile";
}

// Tags whose value is passed on as text and whose flag is dropped when that text is empty. Tags in
// neither list, such as numbers, keep their flag whatever the value.
bool IsTextTag(const std::string& tag)
{
  return tag == "file" || tag == "directory" || tag == "string" || tag == "integer-vector" ||
         tag == "float-vector" || tag == "double-vector" || tag == "string-vector";
}

/// The value of the last element of that name in the output: up to its closing tag, or to
/// the end of the output while the element is still being written.
bool FindLastElement(const std::string& output, const std::string& name, std::string& value)
{
  const std::string open = "<" + name + ">";
  const std::string close = "</" + name + ">";
  // A closing tag must exist somewhere in the output, so the very first element counts only once
  // it is complete. Later ones may be read while still open.
  const size_t closing = output.rfind(close);
  const size_t opening = output.rfind(open);
  if (closing == std::string::npos || opening == std::string::npos)
  {
    return false;
  }
  const size_t start = opening + open.size();
  // Take name "n". In "<n>4</n><n>7" the last opening tag is at 8 and the last closing tag at 4,
  // so the value is everything from 11 on, "7". In "<n>4</n>" the opening tag at 0 comes first,
  // and the value is the one character from 3 up to 4.
  value = opening > closing ? output.substr(start) : output.substr(start, closing - start);
  return true;
}

// Text longer than the fixed buffer is cut. strncpy writes no terminator in that case, so the last
// byte is set separately.
void CopyMessage(ModuleProcessInformation* information, const std::string& text)
{
  std::strncpy(information->ProgressMessage, text.c_str(),
               sizeof(information->ProgressMessage) - 1);
  information->ProgressMessage[sizeof(information->ProgressMessage) - 1] = '\0';
}
} // namespace

//----------------------------------------------------------------------------
/// Fires again on the GUI thread the events that observed nodes raise on a run's thread.
class vtkOrvexCLIRescheduleCallback : public vtkCallbackCommand
{
public:
  static vtkOrvexCLIRescheduleCallback* New();
  vtkTypeMacro(vtkOrvexCLIRescheduleCallback, vtkCallbackCommand);

  void Execute(vtkObject* caller, unsigned long event, void* callData) override
  {
    // The observer sits on the node, so events from any thread arrive here. Those from a thread
    // that is not registered go on to the other observers untouched.
    if (!this->IsRescheduledThread(vtkMultiThreader::GetCurrentThreadID()))
    {
      return;
    }
    // Null once the logic is destroyed, while nodes may still hold a reference to this callback.
    if (this->Logic)
    {
      if (vtkOrvexApplicationLogic* application = this->Logic->GetApplicationLogic())
      {
        application->InvokeEventWithDelay(this->Delay, caller, event, callData);
      }
    }
    // Keeps the remaining observers from running on the run's thread; they see the event when the
    // application raises it again. The flag is set even without an application logic, and the
    // event is then dropped.
    this->SetAbortFlag(1);
  }

  // Registers a thread before a module runs on it and takes it off afterwards. Registering twice
  // adds two entries, but one removal erases every entry equal to the thread. A zero ID is
  // ignored.
  void RescheduleEventsFromThreadID(vtkMultiThreaderIDType thread, bool reschedule)
  {
    if (!thread)
    {
      return;
    }
    // Events are checked on whatever thread raises them while runs add and remove their own
    // threads, so each use of the list takes the lock.
    std::lock_guard<std::mutex> lock(this->Mutex);
    if (reschedule)
    {
      this->ThreadIDs.push_back(thread);
    }
    else
    {
      this->ThreadIDs.erase(std::remove_if(this->ThreadIDs.begin(), this->ThreadIDs.end(),
                                           [thread](vtkMultiThreaderIDType id)
                                           { return vtkMultiThreader::ThreadsEqual(id, thread); }),
                            this->ThreadIDs.end());
    }
  }

  // IDs are compared with ThreadsEqual() because a native thread handle is not guaranteed to be
  // comparable with ==.
  bool IsRescheduledThread(vtkMultiThreaderIDType thread)
  {
    std::lock_guard<std::mutex> lock(this->Mutex);
    return std::any_of(this->ThreadIDs.begin(), this->ThreadIDs.end(),
                       [thread](vtkMultiThreaderIDType id)
                       { return vtkMultiThreader::ThreadsEqual(id, thread); });
  }

  // Borrowed back pointer; the logic sets it in its constructor and clears it in its destructor.
  vtkOrvexCLIModuleLogic* Logic = nullptr;
  unsigned int Delay = 0;

private:
  std::mutex Mutex;
  std::vector<vtkMultiThreaderIDType> ThreadIDs;
};
vtkStandardNewMacro(vtkOrvexCLIRescheduleCallback);

//----------------------------------------------------------------------------
/// Runs a callback command handed over as call data of event 1001 once, then releases it.
class vtkOrvexCLIOneShotCallbackCallback : public vtkCallbackCommand
{
public:
  static vtkOrvexCLIOneShotCallbackCallback* New();
  vtkTypeMacro(vtkOrvexCLIOneShotCallbackCallback, vtkCallbackCommand);

  void Execute(vtkObject* caller, unsigned long event, void* callData) override
  {
    auto* command = static_cast<vtkObjectBase*>(callData);
    // The call data arrives untyped, so the class name decides whether it is a command. The match
    // is exact: other objects, subclasses of vtkCallbackCommand included, are left to the next
    // observers.
    if (!command || std::strcmp(command->GetClassName(), "vtkCallbackCommand") != 0)
    {
      return;
    }
    auto* callback = static_cast<vtkCallbackCommand*>(command);
    callback->Execute(caller, event, nullptr);
    // Gives up the reference that came with the event, so the sender must not use the command
    // afterwards.
    callback->Delete();
    // Other observers must not see the event any more, since its call data may just have been
    // destroyed.
    this->SetAbortFlag(1);
  }
};
vtkStandardNewMacro(vtkOrvexCLIOneShotCallbackCallback);

//----------------------------------------------------------------------------
class vtkOrvexCLIModuleLogic::vtkInternal
{
public:
  /// A child process of a run; KillProcesses only marks it, the run kills it at its next
  /// check (within 0.1 s), since the process API is not to be used from two threads at once.
  struct Process
  {
    // Created and deleted by ExecuteChild(), and used on that thread alone. Other threads reach
    // the process only through KillRequested.
    itksysProcess* Handle = nullptr;
    std::atomic<bool> KillRequested{ false };
  };

  /// The last read request of a node's runs and the run folders to remove once it is done.
  struct LastRequest
  {
    // 0 means that no request is pending; ReadBack() tests for it.
    vtkTypeUInt64 UID = 0;
    // Weak, so a pending request does not keep a deleted node alive. The folders are still removed
    // when such a request completes.
    vtkWeakPointer<vtkKivoCommandLineModuleNode> Node;
    std::vector<std::string> Folders;
  };

  // The template copied into nodes made by CreateNode(). Its title also decides which nodes'
  // auto-run events this logic answers.
  ModuleDescription DefaultModuleDescription;
  int DeleteTemporaryFiles = 1;
  int AllowInMemoryTransfer = 1;
  int RedirectModuleStreams = 1;

  std::mutex RandomMutex;
  // Must stay within 1 to 2147483646: the generator multiplies its state, so a state of 0 would
  // give 0 for ever.
  std::uint32_t RandomGenerator = 1;

  // Guards the list below, which runs change on their own threads while KillProcesses() walks it.
  // It is held for short steps only, never while waiting for a child.
  std::mutex ProcessesLock;
  std::vector<std::shared_ptr<Process>> Processes;

  /// Recursive: a waiting run on the GUI thread may see requests served while it holds it.
  std::recursive_mutex RequestsLock;
  std::vector<LastRequest> LastRequests;

  // One callback serves all runs of this logic; it tells their events apart by the registered
  // thread IDs.
  vtkSmartPointer<vtkOrvexCLIRescheduleCallback> RescheduleCallback;
  vtkSmartPointer<vtkOrvexCLIOneShotCallbackCallback> OneShotCallback;

  /// Caller holds RequestsLock.
  void SetLastRequest(vtkKivoCommandLineModuleNode* node, vtkTypeUInt64 uid)
  {
    // A node has at most one entry. Overwriting its UID makes the newest request the one that
    // counts: the completion of an older one matches no entry and is ignored.
    for (LastRequest& request : this->LastRequests)
    {
      if (request.Node == node)
      {
        // Folders stays as it is, so folders of earlier runs still waiting for removal go together
        // with those of the newest run.
        request.UID = uid;
        return;
      }
    }
    LastRequest request;
    request.UID = uid;
    request.Node = node;
    this->LastRequests.push_back(request);
  }

  /// Caller holds RequestsLock.
  LastRequest* FindLastRequest(vtkKivoCommandLineModuleNode* node)
  {
    // The pointer points into the vector and is valid only until SetLastRequest() appends or an
    // entry is erased, so look it up after the last request is stored.
    for (LastRequest& request : this->LastRequests)
    {
      if (request.Node == node)
      {
        return &request;
      }
    }
    return nullptr;
  }

  // Observes the node and, recursively, the display nodes it has now, since a module in this
  // process may change either from its own thread. Observing alone defers nothing: the thread must
  // be registered with the callback too.
  void StartRescheduleNodeEvents(vtkKivoNode* node)
  {
    if (!node)
    {
      return;
    }
    node->AddObserver(vtkCommand::AnyEvent, this->RescheduleCallback, ObserverPriority);
    if (auto* displayable = vtkKivoDisplayableNode::SafeDownCast(node))
    {
      for (int i = 0; i < displayable->GetNumberOfDisplayNodes(); ++i)
      {
        this->StartRescheduleNodeEvents(displayable->GetNthDisplayNode(i));
      }
    }
  }

  void StopRescheduleNodeEvents(vtkKivoNode* node)
  {
    if (!node)
    {
      return;
    }
    // Removing an observer that is not there does nothing, so ReadBack() and StopRescheduling()
    // may both stop the same node.
    node->RemoveObservers(vtkCommand::AnyEvent, this->RescheduleCallback);
    if (auto* displayable = vtkKivoDisplayableNode::SafeDownCast(node))
    {
      for (int i = 0; i < displayable->GetNumberOfDisplayNodes(); ++i)
      {
        this->StopRescheduleNodeEvents(displayable->GetNthDisplayNode(i));
      }
    }
  }

  /// Minimal-standard linear congruential generator; runs of one logic share it.
  char RandomCharacter()
  {
    // Ten digits and two alphabets of 26 letters make the 62 entries that the modulo below relies
    // on.
    static const char alphanum[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::lock_guard<std::mutex> lock(this->RandomMutex);
    // The product needs 64 bits: the largest state times 48271 is about 1.04e14. From state 1 the
    // next state is 48271, and 48271 % 62 = 35 picks 'Z'.
    this->RandomGenerator =
      static_cast<std::uint32_t>((std::uint64_t(this->RandomGenerator) * 48271u) % 2147483647u);
    return alphanum[this->RandomGenerator % 62];
  }
};

//----------------------------------------------------------------------------
vtkStandardNewMacro(vtkOrvexCLIModuleLogic);

//----------------------------------------------------------------------------
vtkOrvexCLIModuleLogic::vtkOrvexCLIModuleLogic()
  : Internal(new vtkInternal)
{
  // Stays 0 if nothing can be read from the device. That, like any multiple of 2147483647, gives a
  // state of 0, which is replaced by 1 below.
  std::uint32_t seed = 0;
  std::ifstream device("/dev/urandom", std::ios::binary);
  device.read(reinterpret_cast<char*>(&seed), sizeof(seed));
  this->Internal->RandomGenerator = seed % 2147483647u;
  if (this->Internal->RandomGenerator == 0)
  {
    this->Internal->RandomGenerator = 1;
  }
  this->Internal->RescheduleCallback = vtkSmartPointer<vtkOrvexCLIRescheduleCallback>::New();
  this->Internal->RescheduleCallback->Logic = this;
  this->Internal->OneShotCallback = vtkSmartPointer<vtkOrvexCLIOneShotCallbackCallback>::New();
  // The observer sits on the logic itself: a RequestInvokeEvent raised here with a callback
  // command as call data runs that command once.
  this->AddObserver(vtkKivoApplicationLogic::RequestInvokeEvent, this->Internal->OneShotCallback,
                    ObserverPriority);
}

//----------------------------------------------------------------------------
vtkOrvexCLIModuleLogic::~vtkOrvexCLIModuleLogic()
{
  this->RemoveObservers(vtkKivoApplicationLogic::RequestInvokeEvent,
                        this->Internal->OneShotCallback);
  if (vtkKivoApplicationLogic* application = this->GetKivoApplicationLogic())
  {
    // The broker keeps its own record of this observation, so it has to be dropped here or it
    // would still name this logic as the observer.
    vtkEventBroker::GetInstance()->RemoveObservations(
      application, vtkOrvexApplicationLogic::RequestProcessedEvent, this,
      this->GetKivoLogicsCallbackCommand());
  }
  this->Internal->RescheduleCallback->Logic = nullptr;
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogic::SetDefaultModuleDescription(const ModuleDescription& description)
{
  this->Internal->DefaultModuleDescription = description;
}

//----------------------------------------------------------------------------
const ModuleDescription& vtkOrvexCLIModuleLogic::GetDefaultModuleDescription() const
{
  return this->Internal->DefaultModuleDescription;
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogic::SetDefaultParameterValue(const std::string& name,
                                                      const std::string& value)
{
  this->Internal->DefaultModuleDescription.SetParameterValue(name, value);
}

//----------------------------------------------------------------------------
std::string vtkOrvexCLIModuleLogic::GetDefaultParameterValue(const std::string& name) const
{
  return this->Internal->DefaultModuleDescription.GetParameterValue(name);
}

//----------------------------------------------------------------------------
vtkKivoCommandLineModuleNode* vtkOrvexCLIModuleLogic::CreateNode()
{
  // Without a scene there is nothing to make the node or a unique name. On success the caller owns
  // the returned reference, and the node is not in the scene yet.
  vtkKivoScene* scene = this->GetKivoScene();
  if (!scene)
  {
    return nullptr;
  }
  vtkKivoNode* created = scene->CreateNodeByClass("vtkKivoCommandLineModuleNode");
  auto* node = vtkKivoCommandLineModuleNode::SafeDownCast(created);
  if (!node)
  {
    // An object of another class was created for that name; it is released, since nobody else
    // holds it.
    if (created)
    {
      created->Delete();
    }
    return nullptr;
  }
  node->SetName(
    scene->GetUniqueNameByString(this->Internal->DefaultModuleDescription.GetTitle().c_str())
      .c_str());
  node->SetModuleDescription(this->Internal->DefaultModuleDescription);
  return node;
}

//----------------------------------------------------------------------------
vtkKivoCommandLineModuleNode* vtkOrvexCLIModuleLogic::CreateNodeInScene()
{
  vtkKivoCommandLineModuleNode* node = this->CreateNode();
  if (!node)
  {
    return nullptr;
  }
  this->GetKivoScene()->AddNode(node);
  // The scene keeps the node alive from here on. This gives back the creation reference, so the
  // returned pointer is borrowed and must not be deleted by the caller.
  node->Delete();
  return node;
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogic::SetDeleteTemporaryFiles(int value)
{
  // Observers hear of real changes only. Runs read the value at their end, so switching it also
  // affects runs already under way.
  if (this->Internal->DeleteTemporaryFiles != value)
  {
    this->Internal->DeleteTemporaryFiles = value;
    this->Modified();
  }
}

int vtkOrvexCLIModuleLogic::GetDeleteTemporaryFiles()
{
  return this->Internal->DeleteTemporaryFiles;
}

void vtkOrvexCLIModuleLogic::DeleteTemporaryFilesOn()
{
  this->SetDeleteTemporaryFiles(1);
}

void vtkOrvexCLIModuleLogic::DeleteTemporaryFilesOff()
{
  this->SetDeleteTemporaryFiles(0);
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogic::SetRedirectModuleStreams(int value)
{
  // Read by ExecuteInProcess() just before a module is called. It has no influence on child
  // processes, whose pipes are always captured.
  if (this->Internal->RedirectModuleStreams != value)
  {
    this->Internal->RedirectModuleStreams = value;
    this->Modified();
  }
}

int vtkOrvexCLIModuleLogic::GetRedirectModuleStreams()
{
  return this->Internal->RedirectModuleStreams;
}

void vtkOrvexCLIModuleLogic::RedirectModuleStreamsOn()
{
  this->SetRedirectModuleStreams(1);
}

void vtkOrvexCLIModuleLogic::RedirectModuleStreamsOff()
{
  this->SetRedirectModuleStreams(0);
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogic::SetAllowInMemoryTransfer(int value)
{
  // Raises no Modified event, unlike the two switches above. A run reads the flag twice, when it
  // names images and again when it writes the inputs, and both stages have to agree on how an
  // image travels.
  this->Internal->AllowInMemoryTransfer = value;
}

int vtkOrvexCLIModuleLogic::GetAllowInMemoryTransfer()
{
  return this->Internal->AllowInMemoryTransfer;
}

//----------------------------------------------------------------------------
bool vtkOrvexCLIModuleLogic::IsCommandLineModuleNodeUpdatingDisplay(
  vtkKivoCommandLineModuleNode* node) const
{
  // Updating is the default: a null node, a missing attribute and any text other than exactly
  // "false" all count as yes.
  const char* updateDisplay = node ? node->GetAttribute("UpdateDisplay") : nullptr;
  return !updateDisplay || std::strcmp(updateDisplay, "false") != 0;
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogic::Apply(vtkKivoCommandLineModuleNode* node, bool updateDisplay)
{
  vtkOrvexApplicationLogic* application = this->GetApplicationLogic();
  if (!node || !application)
  {
    vtkWarningMacro("Could not schedule task");
    return;
  }
  vtkNew<vtkOrvexTask> task;
  task->SetType(vtkOrvexTask::Processing);
  task->SetTaskFunction(
    this, static_cast<vtkOrvexTask::TaskFunctionPointer>(&vtkOrvexCLIModuleLogic::ApplyTask), node);
  // The run takes this reference over and gives it back when it ends.
  node->Register(this);
  // The choice travels with the node as an attribute, because the task function receives nothing
  // but the node; ReadBack() reads it at the end.
  node->SetAttribute("UpdateDisplay", updateDisplay ? "true" : "false");
  // Scheduled before the task is queued: the processing thread may start it at once, and must
  // not find the status of an earlier run (a cancelled one would not run at all).
  const int previousStatus = node->GetStatus();
  // Kept so that a refused task leaves status and texts as they were.
  const std::string previousOutput = node->GetOutputText();
  const std::string previousErrors = node->GetErrorText();
  node->SetOutputText("", false);
  node->SetErrorText("", false);
  node->SetStatus(vtkKivoCommandLineModuleNode::Scheduled, false);
  if (application->ScheduleTask(task))
  {
    // Announces the new status and the cleared texts together, once the task is known to be
    // accepted.
    node->Modified();
  }
  else
  {
    vtkWarningMacro("Could not schedule task");
    node->SetStatus(previousStatus, false);
    node->SetOutputText(previousOutput, false);
    node->SetErrorText(previousErrors, false);
    // ApplyTask() will not run, so the reference meant for it has to be given back here.
    node->UnRegister(this);
  }
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogic::ApplyAndWait(vtkKivoCommandLineModuleNode* node, bool updateDisplay)
{
  // A null node is passed on all the same, and ApplyTask() reports it. The reference taken here is
  // released by the run, as in Apply().
  if (node)
  {
    node->Register(this);
    node->SetAttribute("UpdateDisplay", updateDisplay ? "true" : "false");
  }
  // The previous value is restored rather than reset to false, so a waiting run started inside
  // another one does not end the outer one's waiting state.
  const bool wasWaiting = WaitingRun;
  WaitingRun = true;
  this->ApplyTask(node);
  WaitingRun = wasWaiting;
  vtkOrvexApplicationLogic* application = this->GetApplicationLogic();
  // The run has only queued its reads. Working the queue off here loads the outputs before this
  // method returns, along with whatever else is waiting in it.
  while (application && application->GetReadDataQueueSize() != 0)
  {
    application->ProcessReadData();
  }
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogic::KillProcesses()
{
  // Reaches the children registered at this moment. A module running inside this process has no
  // entry in the list and is not stopped by it.
  std::lock_guard<std::mutex> lock(this->Internal->ProcessesLock);
  for (const auto& process : this->Internal->Processes)
  {
    process->KillRequested = true;
  }
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogic::ProgressCallback(void* clientData)
{
  // A module calls this from wherever it runs, so the node is not modified directly; the
  // application is asked to do it.
  auto* pair = static_cast<RunPair*>(clientData);
  if (!pair || !pair->Logic)
  {
    return;
  }
  if (vtkOrvexApplicationLogic* application = pair->Logic->GetApplicationLogic())
  {
    application->RequestModified(pair->Node);
  }
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogic::RemoveProgressInfoFromProcessOutput(std::string& text)
{
  // Each pattern takes one complete element without nested tags, plus the white space after it, so
  // that removed progress lines leave no blank lines. An element without its closing tag does not
  // match and stays.
  static const char* const patterns[] = {
    "<filter-progress>[^<]*</filter-progress>[ \t\n\r]*",
    "<filter-stage-progress>[^<]*</filter-stage-progress>[ \t\n\r]*",
    "<filter-name>[^<]*</filter-name>[ \t\n\r]*",
    "<filter-comment>[^<]*</filter-comment>[ \t\n\r]*",
    "<filter-time>[^<]*</filter-time>[ \t\n\r]*",
    "<filter-start>[^<]*</filter-start>[ \t\n\r]*",
    "<filter-end>[^<]*</filter-end>[ \t\n\r]*"
  };
  for (const char* pattern : patterns)
  {
    itksys::RegularExpression expression(pattern);
    // Every hit is erased and the search starts afresh, since erasing shifts the positions. Each
    // pass shortens the text, so the loop ends. "a<filter-name>x</filter-name>\nb" becomes "ab".
    while (expression.find(text))
    {
      text.erase(expression.start(), expression.end() - expression.start());
    }
  }
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogic::AutoRun(vtkKivoCommandLineModuleNode* node)
{
  // Starts nothing itself: it posts a delayed AutoRunEvent that carries the time of the change it
  // answers. When the event arrives, ProcessKivoNodesEvents() decides whether the node really
  // runs.
  vtkOrvexApplicationLogic* application = this->GetApplicationLogic();
  if (!node || !node->GetAutoRun() || !application)
  {
    return;
  }
  const int mode = node->GetAutoRunMode();
  unsigned int extraDelay = 0;
  if (node->IsBusy())
  {
    // Without the cancel option, a request made during a run is dropped, not queued.
    if (!(mode & vtkKivoCommandLineModuleNode::AutoRunCancelsRunningProcess))
    {
      return;
    }
    // Cancelled once only. The request that does it gets 100 added to its delay, giving the run
    // time to end; later requests find the node Cancelling and use the plain delay.
    if (node->GetStatus() != vtkKivoCommandLineModuleNode::Cancelling)
    {
      node->Cancel();
      extraDelay = 100;
    }
  }
  // Starts at 1, not 0, because the time travels as a pointer and null call data means a request
  // without a time.
  vtkMTimeType requestTime = 1;
  if (mode & vtkKivoCommandLineModuleNode::AutoRunOnChangedParameter)
  {
    requestTime = std::max<vtkMTimeType>(requestTime, node->GetParameterMTime());
  }
  if (mode & (vtkKivoCommandLineModuleNode::AutoRunOnModifiedInputEvent |
              vtkKivoCommandLineModuleNode::AutoRunOnOtherInputEvents))
  {
    requestTime = std::max<vtkMTimeType>(requestTime, node->GetInputMTime());
  }
  // With both kinds of trigger on, a parameter time of 40 and an input time of 55 send 55: the
  // latest change this request answers.
  application->InvokeEventWithDelay(
    extraDelay + node->GetAutoRunDelay(), node, vtkKivoCommandLineModuleNode::AutoRunEvent,
    reinterpret_cast<void*>(static_cast<std::uintptr_t>(requestTime)));
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogic::ProcessKivoNodesEvents(vtkObject* caller, unsigned long event,
                                                    void* callData)
{
  auto* node = vtkKivoCommandLineModuleNode::SafeDownCast(caller);
  // Every command-line node in the scene may be observed here, so the title picks those made from
  // this logic's description. The class must match exactly, and nodes of derived classes are
  // ignored.
  if (node && event == vtkKivoCommandLineModuleNode::AutoRunEvent &&
      std::strcmp(node->GetClassName(), "vtkKivoCommandLineModuleNode") == 0 &&
      this->Internal->DefaultModuleDescription.GetTitle() == node->GetModuleTitle())
  {
    const int mode = node->GetAutoRunMode();
    const bool onInputs = (mode & (vtkKivoCommandLineModuleNode::AutoRunOnModifiedInputEvent |
                                   vtkKivoCommandLineModuleNode::AutoRunOnOtherInputEvents)) != 0;
    const bool onParameters = (mode & vtkKivoCommandLineModuleNode::AutoRunOnChangedParameter) != 0;
    bool wanted = node->GetAutoRun() && (onInputs || onParameters);
    // Null call data is the first step, a wish to run: AutoRun() turns it into a delayed event
    // that does carry a time. That second event is the one that can start a run.
    if (!callData)
    {
      if (wanted)
      {
        this->AutoRun(node);
      }
    }
    else
    {
      const auto requestTime =
        static_cast<vtkMTimeType>(reinterpret_cast<std::uintptr_t>(callData));
      // A request older than the node's latest relevant change is dropped: a newer one follows.
      if (onInputs && node->GetInputMTime() > requestTime)
      {
        wanted = false;
      }
      if (onParameters && node->GetParameterMTime() > requestTime)
      {
        wanted = false;
      }
      if (wanted)
      {
        // Still busy at firing time: AutoRun() either cancels the run and posts a new event, or
        // drops the request, depending on the node's mode.
        if (node->IsBusy())
        {
          this->AutoRun(node);
        }
        else
        {
          this->Apply(node, true);
        }
      }
    }
  }
  this->Superclass::ProcessKivoNodesEvents(caller, event, callData);
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogic::ProcessKivoLogicsEvents(vtkObject* caller, unsigned long event,
                                                     void* callData)
{
  // Other callers, other events and missing call data go to the superclass. A processed-request
  // event is handled here alone, whether or not its UID is known.
  if (!vtkOrvexApplicationLogic::SafeDownCast(caller) ||
      event != vtkOrvexApplicationLogic::RequestProcessedEvent || !callData)
  {
    this->Superclass::ProcessKivoLogicsEvents(caller, event, callData);
    return;
  }
  const vtkTypeUInt64 uid = *static_cast<vtkTypeUInt64*>(callData);
  vtkSmartPointer<vtkKivoCommandLineModuleNode> node;
  std::vector<std::string> folders;
  {
    // The entry is copied and erased under the lock, and the lock is released before folders are
    // removed and the status changes, because observers of the status may start work that needs
    // the lock.
    std::lock_guard<std::recursive_mutex> lock(this->Internal->RequestsLock);
    auto& requests = this->Internal->LastRequests;
    auto found = std::find_if(requests.begin(), requests.end(),
                              [uid](const vtkInternal::LastRequest& r) { return r.UID == uid; });
    // An ordinary case: the request was not the last one of its node, or it belongs to someone
    // else.
    if (found == requests.end())
    {
      return;
    }
    // Null if the node was deleted meanwhile. The smart pointer keeps an existing node alive until
    // its status is set.
    node = found->Node.GetPointer();
    folders = found->Folders;
    requests.erase(found);
  }
  // Everything the runs asked for is read: their folders go (only filled when deleting).
  for (const std::string& folder : folders)
  {
    itksys::SystemTools::RemoveADirectory(folder);
  }
  if (node)
  {
    node->SetStatus(vtkKivoCommandLineModuleNode::Completed, true);
  }
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogic::SetKivoSceneInternal(vtkKivoScene* scene)
{
  vtkNew<vtkIntArray> events;
  events->InsertNextValue(vtkKivoScene::NodeAddedEvent);
  this->SetAndObserveKivoSceneEventsInternal(scene, events);
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogic::OnKivoSceneNodeAdded(vtkKivoNode* node)
{
  // Admits derived classes as well; the event handler narrows them down by exact class name and
  // title.
  if (!node || !node->IsA("vtkKivoCommandLineModuleNode"))
  {
    return;
  }
  vtkNew<vtkIntArray> events;
  events->InsertNextValue(vtkCommand::ModifiedEvent);
  events->InsertNextValue(vtkKivoCommandLineModuleNode::AutoRunEvent);
  this->GetKivoNodesObserverManager()->AddObjectEvents(node, events);
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogic::SetKivoApplicationLogic(vtkKivoApplicationLogic* logic)
{
  if (logic == this->GetKivoApplicationLogic())
  {
    return;
  }
  // Both the superclass call and this method may mark the logic modified. Holding the event back
  // turns that into a single one, sent once the observations match the new application logic.
  const int wasDisabled = this->GetDisableModifiedEvent();
  this->SetDisableModifiedEvent(1);
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  // Must come before the superclass call, after which the previous application logic can no longer
  // be reached from here and would go on sending its events to this one.
  if (vtkKivoApplicationLogic* previous = this->GetKivoApplicationLogic())
  {
    broker->RemoveObservations(previous, vtkOrvexApplicationLogic::RequestProcessedEvent, this,
                               this->GetKivoLogicsCallbackCommand());
  }
  this->Superclass::SetKivoApplicationLogic(logic);
  if (logic)
  {
    broker->AddObservation(logic, vtkOrvexApplicationLogic::RequestProcessedEvent, this,
                           this->GetKivoLogicsCallbackCommand());
  }
  this->SetDisableModifiedEvent(wasDisabled);
  // If the caller had already blocked Modified events, the pending one is left for the caller to
  // release.
  if (!wasDisabled)
  {
    this->InvokePendingModifiedEvent();
  }
}

//----------------------------------------------------------------------------
// Temporary names, hidden parameters and the mini-scene

std::string vtkOrvexCLIModuleLogic::ConstructTemporaryFileName(
  const std::string& directory, const std::string& tag, const std::string& type,
  const std::string& name, const std::vector<std::string>& extensions,
  CommandLineModuleType commandType)
{
  // An image for a module in this process needs no file: the name is then a reference to the scene
  // node. Child processes share no memory with the application, and the excluded type always goes
  // through a file.
  if (tag == "image" && commandType != CommandLineModule && type != "dynamic-contrast-enhanced" &&
      this->Internal->AllowInMemoryTransfer)
  {
    return vtkKivoScene::FormatNodeReference(this->GetKivoScene(), name);
  }
  // With process 4210 and the geometry node "vtkKivoModelNode3", the name is the directory
  // followed by "/ECBA_vtkKivoModelNodeD.vtp". One node with one extension always gets the same
  // name within a run's folder.
  const std::string base =
    directory + "/" + CodeDigits(std::to_string(::getpid())) + "_" + CodeDigits(name);
  std::string extension;
  if (tag == "image")
  {
    extension = ".nrrd";
  }
  else if (tag == "geometry")
  {
    extension = ".vtp";
  }
  else if (tag == "transform")
  {
    extension = ".h5";
  }
  else if (tag == "table")
  {
    extension = type == "color" ? ".ctbl" : ".tsv";
  }
  else if (tag == "measurement")
  {
    extension = ".csv";
  }
  else if (tag == "pointfile")
  {
    extension = (type.empty() || type == "point") ? ".fcsv" : ".json";
  }
  else
  {
    // Tags without a file format return here, before the parameter's own extensions are looked at.
    return base;
  }
  // The first extension the parameter declares replaces the default. It is appended as it stands,
  // so it has to bring its dot. It can also choose the route: a transform declaring ".kivo"
  // travels in the mini-scene.
  if (!extensions.empty())
  {
    extension = extensions.front();
  }
  return base + extension;
}

//----------------------------------------------------------------------------
std::string vtkOrvexCLIModuleLogic::ConstructTemporarySceneFileName(const std::string& directory,
                                                                    vtkKivoScene* scene)
{
  // The scene's address serves as its name, which no other living scene in this process can share.
  // "0x7f10" would be coded as "AxHfBA".
  char address[32];
  std::snprintf(address, sizeof(address), "%p", static_cast<void*>(scene));
  return directory + "/" + CodeDigits(std::to_string(::getpid())) + "_" + CodeDigits(address) +
         ".kivo";
}

//----------------------------------------------------------------------------
std::string vtkOrvexCLIModuleLogic::FindHiddenNodeID(const ModuleDescription& description,
                                                     const ModuleParameter& parameter)
{
  // A parameter that is not hidden keeps its own value. A hidden one gets its value from the
  // parameter it refers to, or "None", which NameParameters() treats as no node.
  if (parameter.GetHidden() != "true")
  {
    return parameter.GetDefault();
  }
  const std::string none = "None";
  if (parameter.GetReference().empty())
  {
    vtkDebugMacro("Hidden parameter \"" << parameter.GetName() << "\" but no reference parameter.");
    return none;
  }
  if (!description.HasParameter(parameter.GetReference()))
  {
    vtkErrorMacro("Reference parameter \"" << parameter.GetReference() << "\" not found.");
    return none;
  }
  const std::string referenceID = description.GetParameterValue(parameter.GetReference());
  if (parameter.GetTag() == "table")
  {
    if (parameter.GetType() != "color")
    {
      vtkErrorMacro("Hidden \"table\" parameters must be of type \"color\"");
      return none;
    }
    vtkKivoScene* scene = this->GetKivoScene();
    // A hidden colour table is found in three steps: the referenced displayable node, its display
    // node, then the colour node of that. A break anywhere in the chain is reported and gives
    // "None".
    auto* displayable = vtkKivoDisplayableNode::SafeDownCast(
      scene ? scene->GetNodeByID(referenceID.c_str()) : nullptr);
    if (!displayable)
    {
      vtkErrorMacro("Reference node \"" << referenceID << "\" does not exist in the scene.");
      return none;
    }
    vtkKivoDisplayNode* display = displayable->GetDisplayNode();
    if (!display)
    {
      vtkErrorMacro("Reference node \""
                    << referenceID
                    << "\" does not have a display node which is needed to find the color node.");
      return none;
    }
    vtkKivoColorNode* color = display->GetColorNode();
    if (!color)
    {
      vtkErrorMacro("Display node of the reference node does not have a color node. No value for "
                    "\"table\" parameter.");
      return none;
    }
    return color->GetID() ? color->GetID() : none;
  }
  // A hidden image also ends with "None", but without an error; the other tags that get here are
  // reported as unsupported.
  if (parameter.GetTag() != "image")
  {
    vtkErrorMacro("Hidden parameters not supported on \"" << parameter.GetType() << "\"");
  }
  return none;
}

//----------------------------------------------------------------------------
int vtkOrvexCLIModuleLogic::GetCoordinateSystemFromString(const char* text) const
{
  // The result is 1 for lps and 0 for ras. Missing text means lps, and the comparison is
  // case-sensitive, so "RAS" is reported and taken as lps.
  if (!text || !*text || std::strcmp(text, "lps") == 0)
  {
    return 1;
  }
  if (std::strcmp(text, "ras") == 0)
  {
    return 0;
  }
  vtkErrorMacro("Invalid coordinateSystemFlag value: " << text << ", assuming lps");
  return 1;
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogic::AddCompleteModelHierarchyToMiniScene(
  const std::string& directory, vtkKivoScene* miniScene, vtkKivoModelHierarchyNode* hierarchy,
  std::map<std::string, std::string>* sceneToMiniSceneMap, std::set<std::string>& filesToDelete)
{
  if (!hierarchy || !miniScene || !sceneToMiniSceneMap)
  {
    return;
  }
  // The root comes first because a copy gets its parent link only if the parent's copy is already
  // in the map; each parent has to come before its children.
  std::vector<vtkKivoHierarchyNode*> entries{ hierarchy };
  for (vtkKivoHierarchyNode* child : hierarchy->GetAllChildrenNodes())
  {
    entries.push_back(child);
  }
  auto& map = *sceneToMiniSceneMap;
  for (vtkKivoHierarchyNode* entry : entries)
  {
    auto* model = vtkKivoModelHierarchyNode::SafeDownCast(entry);
    if (!model)
    {
      std::cerr << "Child is not a model hierarchy node." << std::endl;
      continue;
    }
    auto* copy = vtkKivoModelHierarchyNode::SafeDownCast(miniScene->CopyNode(model));
    if (!copy)
    {
      continue;
    }
    vtkKivoHierarchyNode* parent = model->GetParentNode();
    if (parent && parent->GetID() && map.count(parent->GetID()))
    {
      copy->SetParentNodeID(map[parent->GetID()].c_str());
    }
    // From here on, children find their new parent, and TransferName() finds the mini-scene entry
    // for the original ID.
    map[model->GetID()] = copy->GetID();
    if (vtkKivoDisplayNode* display = model->GetDisplayNode())
    {
      vtkKivoNode* displayCopy = miniScene->CopyNode(display);
      // Copies have their own IDs in the mini-scene, so each link between nodes is set anew to the
      // copy's ID instead of being kept from the original.
      copy->SetAndObserveDisplayNodeID(displayCopy ? displayCopy->GetID() : nullptr);
    }
    auto* modelNode = vtkKivoModelNode::SafeDownCast(model->GetDisplayableNode());
    if (!modelNode)
    {
      continue;
    }
    auto* modelCopy = vtkKivoModelNode::SafeDownCast(miniScene->CopyNode(modelNode));
    if (!modelCopy)
    {
      continue;
    }
    copy->SetDisplayableNodeID(modelCopy->GetID());
    for (int i = 0; i < modelNode->GetNumberOfDisplayNodes(); ++i)
    {
      if (vtkKivoNode* displayCopy = miniScene->CopyNode(modelNode->GetNthDisplayNode(i)))
      {
        modelCopy->AddAndObserveDisplayNodeID(displayCopy->GetID());
      }
    }
    // Only a model that already has a storage node of this kind gets a file. The copy is pointed
    // at a new file in the run's folder, so the original's file is not overwritten. Nothing is
    // written yet: PrepareOutputs() does that.
    if (auto* storage = vtkKivoModelStorageNode::SafeDownCast(modelNode->GetStorageNode()))
    {
      auto* storageCopy = vtkKivoModelStorageNode::SafeDownCast(miniScene->CopyNode(storage));
      if (storageCopy)
      {
        const std::string fileName = this->ConstructTemporaryFileName(
          directory, "geometry", "", modelCopy->GetID(), {}, CommandLineModule);
        storageCopy->SetFileName(fileName.c_str());
        filesToDelete.insert(fileName);
        modelCopy->SetAndObserveStorageNodeID(storageCopy->GetID());
      }
    }
    // The model itself is recorded too, so a parameter that names it directly is also served from
    // the mini-scene.
    map[modelNode->GetID()] = modelCopy->GetID();
  }
}

//----------------------------------------------------------------------------
/// One run of a node: the stages of ApplyTask and the state they hand on.
class vtkOrvexCLIRun
{
public:
  using Type = vtkOrvexCLIModuleLogic::CommandLineModuleType;
  using Internal = vtkOrvexCLIModuleLogic::vtkInternal;

  vtkOrvexCLIRun(vtkOrvexCLIModuleLogic* logic, vtkKivoCommandLineModuleNode* node)
    : Logic(logic)
    , Node(node)
    , Application(logic->GetApplicationLogic())
    , Description(node->GetModuleDescription())
    , Pair{ logic, node }
  {
  }

  ~vtkOrvexCLIRun()
  {
    // The callback data lives on this run's stack: a module calling back later finds none.
    this->Description.GetProcessInformation()->SetProgressCallback(nullptr, nullptr);
    // Covers the ways out that never reach the end of Execute() or ReadBack(), such as a failed
    // command line; after a complete run little or nothing is left to stop.
    this->StopRescheduling();
  }

  void Run();

private:
  // A run usually works on the processing thread, so it asks the application to announce changes
  // instead of calling Modified() on the node itself.
  void RequestModified()
  {
    if (this->Application)
    {
      this->Application->RequestModified(this->Node);
    }
  }
  void SetStatus(int status)
  {
    this->Node->SetStatus(status, false);
    this->RequestModified();
  }
  const std::string& Title() { return this->Description.GetTitle(); }

  bool Prepare();
  bool MakeFolder();
  void NameParameters();
  void WriteInputs();
  void PrepareOutputs();
  bool BuildCommandLine();
  std::string TransferName(const ModuleParameter& parameter);
  void AppendPoints(const ModuleParameter& parameter, const std::string& flag);
  void AppendRegions(const ModuleParameter& parameter, const std::string& flag);
  void Fail(const std::string& message, int status);
  /// Reports the failure and adds it to the node's error text, so the node tells why.
  void ReportFailure(const std::string& message);
  void Execute();
  void ExecuteChild(std::vector<char*>& arguments);
  void ExecuteInProcess(std::vector<char*>& arguments);
  bool ShouldKill(const std::shared_ptr<Internal::Process>& process);
  void ReadProgress(const std::string& output, bool& found);
  void ReadBack();
  void RemoveFolder();
  void StopRescheduling();

  vtkOrvexCLIModuleLogic* Logic;
  // Keeps the node alive for the whole run, even if it is removed from the scene meanwhile.
  vtkSmartPointer<vtkKivoCommandLineModuleNode> Node;
  vtkOrvexApplicationLogic* Application;
  // A reference, not a copy: the values that NameParameters() finds for hidden parameters are
  // stored in the description the node returned.
  ModuleDescription& Description;
  RunPair Pair;

  Type CommandType = vtkOrvexCLIModuleLogic::CommandLineModule;
  // Null unless the target holds an address; ExecuteInProcess() refuses to run without one.
  void* EntryPoint = nullptr;
  // Maps from node ID to transfer name. OutputFiles later also gets the module node's own ID, for
  // the file of return parameters.
  std::map<std::string, std::string> InputFiles;
  std::map<std::string, std::string> OutputFiles;
  // What ReadBack() has to delete itself. A file handed to a read request is taken out, since that
  // request deletes it after reading.
  std::set<std::string> FilesToDelete;
  vtkNew<vtkKivoScene> MiniScene;
  std::string MiniSceneFileName;
  // From the ID in the application's scene to the ID of the copy. An entry here takes precedence
  // over the plain file name of the same node.
  std::map<std::string, std::string> SceneToMiniSceneMap;
  std::string Folder;
  std::vector<std::string> CommandLine;
  // Weak, because an output node may be deleted while the module runs; stopping such a node does
  // nothing.
  std::vector<vtkWeakPointer<vtkKivoNode>> RescheduledNodes;
  bool RescheduledThread = false;
};

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogic::ApplyTask(void* clientData)
{
  if (!clientData)
  {
    vtkErrorMacro("No input CommandLineModuleNode found");
    return;
  }
  // The run takes over the reference that Apply or ApplyAndWait took.
  vtkSmartPointer<vtkKivoCommandLineModuleNode> node;
  // Adopts the reference without counting it again, so it is released when this function returns,
  // whichever way the run ends.
  node.TakeReference(static_cast<vtkKivoCommandLineModuleNode*>(clientData));
  vtkOrvexCLIRun run(this, node);
  run.Run();
}

//----------------------------------------------------------------------------
void vtkOrvexCLIRun::Run()
{
  const int status = this->Node->GetStatus();
  // The node was cancelled while its task was waiting in the queue. Texts are cleared so that
  // those of an earlier run are not taken for this one's.
  if (status == vtkKivoCommandLineModuleNode::Cancelling ||
      status == vtkKivoCommandLineModuleNode::Cancelled)
  {
    this->Node->SetOutputText("", false);
    this->Node->SetErrorText("", false);
    this->SetStatus(vtkKivoCommandLineModuleNode::Cancelled);
    return;
  }
  // Fails only if the folder cannot be made, so there is nothing to remove yet.
  if (!this->Prepare())
  {
    return;
  }
  // Without execution there is no ReadBack() to clean up, so the folder is removed here, with any
  // inputs already written to it.
  if (!this->BuildCommandLine())
  {
    this->RemoveFolder();
    return;
  }
  this->Execute();
  // Runs after cancelled and failed executions as well: it then requests nothing, but still
  // deletes files and folder.
  this->ReadBack();
}

//----------------------------------------------------------------------------
bool vtkOrvexCLIRun::MakeFolder()
{
  const std::string base =
    this->Application ? std::string(this->Application->GetTemporaryPath()) : std::string(".");
  // mkdtemp gives the folder mode 0700 and a name nobody can guess beforehand.
  std::string pattern = base + "/OrvexCLI-XXXXXX";
  // mkdtemp replaces the six X's in place, so it needs a writable, terminated buffer. On success
  // the buffer holds the real folder name.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data()))
  {
    const std::string message = "Unable to create a temporary folder in " + base;
    vtkErrorWithObjectMacro(this->Logic, << message);
    this->Node->SetOutputText("", false);
    this->Node->SetErrorText(message, false);
    this->SetStatus(vtkKivoCommandLineModuleNode::CompletedWithErrors);
    return false;
  }
  this->Folder = buffer.data();
  return true;
}

//----------------------------------------------------------------------------
bool vtkOrvexCLIRun::Prepare()
{
  vtkOrvexCLIModuleLogic* logic = this->Logic;
  this->Description.GetProcessInformation()->SetProgressCallback(
    &vtkOrvexCLIModuleLogic::ProgressCallback, &this->Pair);

  const std::string target = this->Description.GetTarget();
  // A target such as "orvex:0x7f10" carries the address of a function loaded into this process.
  // Text that does not parse leaves EntryPoint null.
  if (target.compare(0, 6, "orvex:") == 0)
  {
    void* address = nullptr;
    if (std::sscanf(target.c_str(), "orvex:%p", &address) == 1)
    {
      this->EntryPoint = address;
    }
  }
  const std::string& type = this->Description.GetType();
  // The type, not the target, decides how the module runs; a mismatch only gives a warning. Any
  // type other than the two known ones keeps the default, a child process.
  if (type == "CommandLineModule")
  {
    vtkOrvexCLIInfoMacroFor(logic, "Found CommandLine Module, target is " << target);
    this->CommandType = vtkOrvexCLIModuleLogic::CommandLineModule;
    if (this->EntryPoint)
    {
      vtkWarningWithObjectMacro(logic, "Module reports that it is a Command Line Module but has "
                                       "a shared object module target. "
                                         << target);
    }
  }
  else if (type == "SharedObjectModule")
  {
    vtkOrvexCLIInfoMacroFor(logic, "Found SharedObject Module");
    this->CommandType = vtkOrvexCLIModuleLogic::SharedObjectModule;
    if (!this->EntryPoint)
    {
      vtkWarningWithObjectMacro(logic, "Module reports that it is a Shared Object Module but does "
                                       "not have a shared object module target. "
                                         << target);
    }
  }
  vtkOrvexCLIInfoMacroFor(logic, "ModuleType: " << type);

  if (!this->MakeFolder())
  {
    return false;
  }
  this->MiniSceneFileName =
    vtkOrvexCLIModuleLogic::ConstructTemporarySceneFileName(this->Folder, this->MiniScene);
  this->MiniScene->SetRootDirectory(this->Folder.c_str());

  // The order matters: WriteInputs() works from the names given here and fills the mini-scene, and
  // PrepareOutputs() adds the remaining copies before it writes that scene to disk.
  this->NameParameters();
  this->WriteInputs();
  this->PrepareOutputs();
  return true;
}

//----------------------------------------------------------------------------
void vtkOrvexCLIRun::NameParameters()
{
  vtkKivoScene* scene = this->Logic->GetKivoScene();
  for (ModuleParameterGroup& group : this->Description.GetParameterGroups())
  {
    for (ModuleParameter& parameter : group.GetParameters())
    {
      if (!IsFileTag(parameter.GetTag()))
      {
        continue;
      }
      std::string value = parameter.GetDefault();
      if (parameter.GetHidden() == "true")
      {
        // Stored back into the parameter because the argument list is built from the parameter's
        // default, not from the value found here.
        value = this->Logic->FindHiddenNodeID(this->Description, parameter);
        parameter.SetDefault(value);
      }
      vtkKivoNode* node = scene ? scene->GetNodeByID(value.c_str()) : nullptr;
      // No node is chosen for this parameter. It gets no name, so its flag is left out later, or
      // the run fails if it is an index argument.
      if (!node || value == "None")
      {
        continue;
      }
      const std::string name = this->Logic->ConstructTemporaryFileName(
        this->Folder, parameter.GetTag(), parameter.GetType(), value, parameter.GetFileExtensions(),
        this->CommandType);
      // An in-memory reference lands in this set too, although it is no file; the clean-up checks
      // for existence before deleting.
      this->FilesToDelete.insert(name);
      if (parameter.GetChannel() == "input")
      {
        // The key is the node ID, so a node used by several inputs has one entry, and the last
        // name given wins. A node that is input and output has an entry in both maps.
        this->InputFiles[value] = name;
      }
      else if (parameter.GetChannel() == "output")
      {
        this->OutputFiles[value] = name;
      }
      if (parameter.GetTag() == "pointfile")
      {
        // The attribute is a note for WriteInputs(), not a change users should see, so the
        // Modified event it would raise on the run's thread is suppressed.
        const int disabled = node->GetDisableModifiedEvent();
        node->SetDisableModifiedEvent(1);
        node->SetAttribute("Markups.CoordinateSystem", parameter.GetCoordinateSystem().c_str());
        node->SetDisableModifiedEvent(disabled);
      }
    }
  }
}

//----------------------------------------------------------------------------
void vtkOrvexCLIRun::WriteInputs()
{
  // Volume classes that a module in this process can read directly from the scene. Names are
  // compared exactly, so a volume of any other class, derived ones included, is written out.
  static const std::set<std::string> inMemoryVolumeClasses{
    "vtkKivoScalarVolumeNode", "vtkKivoLabelMapVolumeNode", "vtkKivoVectorVolumeNode",
    "vtkKivoDiffusionWeightedVolumeNode", "vtkKivoDiffusionTensorVolumeNode"
  };
  vtkKivoScene* scene = this->Logic->GetKivoScene();
  for (const auto& input : this->InputFiles)
  {
    vtkKivoNode* node = scene->GetNodeByID(input.first.c_str());
    if (!node)
    {
      continue;
    }
    vtkSmartPointer<vtkKivoStorageNode> writer;
    if (auto* storable = vtkKivoStorableNode::SafeDownCast(node))
    {
      vtkSmartPointer<vtkKivoStorageNode> storage;
      // The file format has to fit the extension: ".fcsv" needs the fiducial storage node,
      // whatever the markups node would choose by default.
      if (vtkKivoMarkupsNode::SafeDownCast(node) && LowerCaseLastExtension(input.second) == ".fcsv")
      {
        vtkKivoNode* created = scene->CreateNodeByClass("vtkKivoMarkupsFiducialStorageNode");
        storage = vtkKivoStorageNode::SafeDownCast(created);
        if (created)
        {
          // The smart pointer has taken its own reference, so the one from creation is released.
          created->Delete();
        }
      }
      else
      {
        storage.TakeReference(storable->CreateDefaultStorageNode());
      }
      if (auto* markupsStorage = vtkKivoMarkupsStorageNode::SafeDownCast(storage))
      {
        if (vtkKivoMarkupsNode::SafeDownCast(node))
        {
          // The attribute was set by NameParameters() from the parameter, so points are written in
          // the coordinate system the module expects.
          markupsStorage->SetCoordinateSystem(this->Logic->GetCoordinateSystemFromString(
            node->GetAttribute("Markups.CoordinateSystem")));
        }
      }
      if (storage)
      {
        storage->ConfigureForDataExchange();
      }
      // Only a storage node that becomes the writer leads to a file. In memory the module gets a
      // reference, and writing the volume would be wasted.
      const bool inMemory = this->CommandType == vtkOrvexCLIModuleLogic::SharedObjectModule &&
                            this->Logic->GetAllowInMemoryTransfer() &&
                            inMemoryVolumeClasses.count(node->GetClassName());
      if (!inMemory)
      {
        writer = storage;
      }
    }
    const std::string extension = LowerCaseLastExtension(input.second);
    // A ".kivo" name means that the transform goes as a copy inside the mini-scene; otherwise it
    // is written to its own file.
    if (vtkKivoTransformNode::SafeDownCast(node) && extension == ".kivo")
    {
      writer = nullptr;
      if (vtkKivoNode* copy = this->MiniScene->CopyNode(node))
      {
        this->SceneToMiniSceneMap[input.first] = copy->GetID();
      }
    }
    if (auto* hierarchy = vtkKivoModelHierarchyNode::SafeDownCast(node))
    {
      this->Logic->AddCompleteModelHierarchyToMiniScene(
        this->Folder, this->MiniScene, hierarchy, &this->SceneToMiniSceneMap, this->FilesToDelete);
    }
    if (writer)
    {
      // The temporary storage node was never added to the scene, so it is told which scene it
      // belongs to before it writes.
      writer->SetScene(scene);
      writer->SetFileName(input.second.c_str());
      if (!writer->WriteData(node))
      {
        vtkErrorWithObjectMacro(this->Logic, "ERROR writing file " << writer->GetFileName());
      }
    }
  }
}

//----------------------------------------------------------------------------
void vtkOrvexCLIRun::PrepareOutputs()
{
  vtkKivoScene* scene = this->Logic->GetKivoScene();
  for (const auto& output : this->OutputFiles)
  {
    vtkKivoNode* node = scene->GetNodeByID(output.first.c_str());
    if (!node)
    {
      continue;
    }
    if ((vtkKivoTransformNode::SafeDownCast(node) ||
         vtkKivoModelHierarchyNode::SafeDownCast(node)) &&
        LowerCaseLastExtension(output.second) == ".kivo")
    {
      if (vtkKivoNode* copy = this->MiniScene->CopyNode(node))
      {
        this->SceneToMiniSceneMap[output.first] = copy->GetID();
      }
    }
    // A module in this process may write straight into these scene nodes from the run's thread, so
    // their events are deferred to the GUI thread. Outputs with a copy in the mini-scene are read
    // back later instead.
    if (this->CommandType == vtkOrvexCLIModuleLogic::SharedObjectModule &&
        !this->SceneToMiniSceneMap.count(output.first))
    {
      this->Logic->Internal->StartRescheduleNodeEvents(node);
      this->RescheduledNodes.emplace_back(node);
    }
  }
  if (this->CommandType == vtkOrvexCLIModuleLogic::SharedObjectModule)
  {
    // The other half of the deferral: without it the observers just added would let events of this
    // thread pass.
    this->Logic->Internal->RescheduleCallback->RescheduleEventsFromThreadID(
      vtkMultiThreader::GetCurrentThreadID(), true);
    this->RescheduledThread = true;
  }
  if (this->MiniScene->GetNumberOfNodes() > 0)
  {
    // The scene file holds the nodes and their file names; the bulk data of storable copies goes
    // into separate files, written by the loop below.
    this->MiniScene->Commit(this->MiniSceneFileName.c_str());
    vtkCollection* nodes = this->MiniScene->GetNodes();
    for (int i = 0; i < nodes->GetNumberOfItems(); ++i)
    {
      auto* storable = vtkKivoStorableNode::SafeDownCast(nodes->GetItemAsObject(i));
      vtkKivoStorageNode* storage = storable ? storable->GetStorageNode() : nullptr;
      if (storage)
      {
        storage->WriteData(storable);
      }
    }
  }
}

//----------------------------------------------------------------------------
void vtkOrvexCLIRun::StopRescheduling()
{
  // Has to run on the thread that registered itself, because it removes the current thread's ID. A
  // second call finds nothing left and does nothing.
  for (const auto& node : this->RescheduledNodes)
  {
    this->Logic->Internal->StopRescheduleNodeEvents(node);
  }
  this->RescheduledNodes.clear();
  if (this->RescheduledThread)
  {
    this->Logic->Internal->RescheduleCallback->RescheduleEventsFromThreadID(
      vtkMultiThreader::GetCurrentThreadID(), false);
    this->RescheduledThread = false;
  }
}

//----------------------------------------------------------------------------
void vtkOrvexCLIRun::RemoveFolder()
{
  // The empty check keeps an unset name from being passed to a recursive removal.
  if (!this->Folder.empty() && this->Logic->GetDeleteTemporaryFiles())
  {
    itksys::SystemTools::RemoveADirectory(this->Folder);
  }
}

//----------------------------------------------------------------------------
// The argument list

std::string vtkOrvexCLIRun::TransferName(const ModuleParameter& parameter)
{
  const std::string& value = parameter.GetDefault();
  std::string name;
  if (parameter.GetChannel() == "input" && this->InputFiles.count(value))
  {
    name = this->InputFiles[value];
  }
  if (parameter.GetChannel() == "output" && this->OutputFiles.count(value))
  {
    name = this->OutputFiles[value];
  }
  // The mini-scene wins over a plain file. The name is then the scene file, "#" and the copy's ID,
  // for example "scene.kivo#vtkKivoLinearTransformNode1". An empty result means that no node was
  // assigned.
  if (this->SceneToMiniSceneMap.count(value))
  {
    name = this->MiniSceneFileName + "#" + this->SceneToMiniSceneMap[value];
  }
  return name;
}

//----------------------------------------------------------------------------
void vtkOrvexCLIRun::AppendPoints(const ModuleParameter& parameter, const std::string& flag)
{
  vtkKivoScene* scene = this->Logic->GetKivoScene();
  vtkKivoNode* node = scene ? scene->GetNodeByID(parameter.GetDefault().c_str()) : nullptr;
  const int coordinateSystem =
    this->Logic->GetCoordinateSystemFromString(parameter.GetCoordinateSystem().c_str());
  // Only the exact text "false" limits the parameter to one entry; an empty value allows several.
  const bool single = parameter.GetMultiple() == "false";
  if (auto* markups = vtkKivoMarkupsNode::SafeDownCast(node))
  {
    markups->WriteCLI(this->CommandLine, flag, coordinateSystem, single ? 0 : 1);
  }
  else if (auto* hierarchy = vtkKivoDisplayableHierarchyNode::SafeDownCast(node))
  {
    vtkNew<vtkCollection> children;
    hierarchy->GetChildrenDisplayableNodes(children);
    const int count = children->GetNumberOfItems();
    for (int i = 0; i < count; ++i)
    {
      auto* child = vtkKivoDisplayableHierarchyNode::SafeDownCast(hierarchy->GetNthChildNode(i));
      vtkKivoDisplayableNode* displayable = child ? child->GetDisplayableNode() : nullptr;
      if (!displayable)
      {
        continue;
      }
      // Each child adds its own flag and values, so a hierarchy of three lists gives at least
      // three separate contributions to the same flag.
      displayable->WriteCLI(this->CommandLine, flag, coordinateSystem, 1);
      // The first child that has a displayable node is enough for a single-valued parameter.
      if (single)
      {
        break;
      }
    }
  }
}

//----------------------------------------------------------------------------
void vtkOrvexCLIRun::AppendRegions(const ModuleParameter& parameter, const std::string& flag)
{
  vtkKivoScene* scene = this->Logic->GetKivoScene();
  vtkKivoNode* node = scene ? scene->GetNodeByID(parameter.GetDefault().c_str()) : nullptr;
  const int coordinateSystem =
    this->Logic->GetCoordinateSystemFromString(parameter.GetCoordinateSystem().c_str());
  const int multiple = parameter.GetMultiple() == "false" ? 0 : 1;
  if (auto* list = vtkKivoROIListNode::SafeDownCast(node))
  {
    int selected = 0;
    for (int i = 0; i < list->GetNumberOfROIs(); ++i)
    {
      selected += list->GetNthROISelected(i) ? 1 : 0;
    }
    // Here several regions need an explicit "true". With three selected and an empty setting
    // nothing is passed at all, rather than one picked at random; with "true" three pairs of flag
    // and value follow.
    if (selected != 1 && parameter.GetMultiple() != "true")
    {
      return;
    }
    for (int i = 0; i < list->GetNumberOfROIs(); ++i)
    {
      if (!list->GetNthROISelected(i))
      {
        continue;
      }
      const double* centre = list->GetNthROIXYZ(i);
      const double* radius = list->GetNthROIRadiusXYZ(i);
      std::ostringstream text;
      // Centre first, then radii: a region at 10, 20, 30 with radius 5 each way becomes
      // "10,20,30,5,5,5".
      text << centre[0] << "," << centre[1] << "," << centre[2] << "," << radius[0] << ","
           << radius[1] << "," << radius[2];
      this->CommandLine.push_back(flag);
      this->CommandLine.push_back(text.str());
    }
  }
  else if (auto* roi = vtkKivoMarkupsROINode::SafeDownCast(node))
  {
    roi->WriteCLI(this->CommandLine, flag, coordinateSystem, multiple);
  }
  else if (auto* hierarchy = vtkKivoDisplayableHierarchyNode::SafeDownCast(node))
  {
    vtkNew<vtkCollection> children;
    hierarchy->GetChildrenDisplayableNodes(children);
    const int count = children->GetNumberOfItems();
    for (int i = 0; i < count; ++i)
    {
      auto* child = vtkKivoDisplayableHierarchyNode::SafeDownCast(hierarchy->GetNthChildNode(i));
      if (vtkKivoDisplayableNode* displayable = child ? child->GetDisplayableNode() : nullptr)
      {
        displayable->WriteCLI(this->CommandLine, flag, coordinateSystem, multiple);
      }
    }
  }
}

//----------------------------------------------------------------------------
void vtkOrvexCLIRun::Fail(const std::string& message, int status)
{
  // For failures before the module starts: the message replaces both texts, as there is no module
  // output to keep. ReportFailure() appends instead.
  vtkErrorWithObjectMacro(this->Logic, << message);
  this->Node->SetOutputText("", false);
  this->Node->SetErrorText(message, false);
  this->SetStatus(status);
}

//----------------------------------------------------------------------------
bool vtkOrvexCLIRun::BuildCommandLine()
{
  std::vector<std::string>& arguments = this->CommandLine;
  const std::string target = this->Description.GetTarget();
  if (this->CommandType == vtkOrvexCLIModuleLogic::CommandLineModule)
  {
    const std::string& location = this->Description.GetLocation();
    // A location different from the target is the program to start, and the target becomes its
    // first argument. Otherwise the target is itself the program.
    if (!location.empty() && location != target)
    {
      arguments.push_back(location);
    }
    arguments.push_back(target);
  }
  else
  {
    arguments.push_back(target);
    char address[32];
    // The module shares this process, so it can be given the address of the progress record as
    // text. It writes its progress there and can look for the abort flag.
    std::snprintf(address, sizeof(address), "%p",
                  static_cast<void*>(this->Description.GetProcessInformation()));
    arguments.emplace_back("--processinformationaddress");
    arguments.emplace_back(address);
  }

  // The module writes its simple return values to a file of its own. The random part, ten
  // characters from RandomCharacter(), keeps its name apart from other files in the folder.
  if (this->Description.HasReturnParameters())
  {
    std::string random;
    for (int i = 0; i < 10; ++i)
    {
      random += this->Logic->Internal->RandomCharacter();
    }
    const std::string name =
      this->Folder + "/" + std::to_string(::getpid()) + "_" + random + ".params";
    arguments.emplace_back("--returnparameterfile");
    arguments.push_back(name);
    // Filed under the module node's own ID, so ReadBack() requests it like any other output, with
    // the node itself as the target. It is added after PrepareOutputs(), which therefore does not
    // observe the node.
    this->OutputFiles[this->Node->GetID()] = name;
    this->FilesToDelete.insert(name);
  }

  // Flagged arguments, in description order.
  std::map<int, ModuleParameter> indexed;
  for (const ModuleParameterGroup& group : this->Description.GetParameterGroups())
  {
    for (const ModuleParameter& parameter : group.GetParameters())
    {
      if (!parameter.GetIndex().empty())
      {
        // The key is a number, so "10" sorts after "2". Text that is no number counts as 0, and a
        // later parameter with the same index replaces an earlier one. A copy is stored; the flag
        // handling below goes on regardless.
        indexed[std::atoi(parameter.GetIndex().c_str())] = parameter;
      }
      std::string flag;
      // The long flag is preferred, and only one of the two is used. A parameter without either
      // can reach the module by its index alone.
      if (!parameter.GetLongFlag().empty())
      {
        flag = "--" + parameter.GetLongFlag();
      }
      else if (!parameter.GetFlag().empty())
      {
        flag = "-" + parameter.GetFlag();
      }
      if (flag.empty())
      {
        continue;
      }
      const std::string& tag = parameter.GetTag();
      const std::string& value = parameter.GetDefault();
      // A boolean is present or absent: its flag stands without a value, and anything but "true"
      // passes nothing.
      if (tag == "boolean")
      {
        if (value == "true")
        {
          arguments.push_back(flag);
        }
      }
      else if (IsTextTag(tag))
      {
        if (!value.empty())
        {
          arguments.push_back(flag);
          arguments.push_back(value);
        }
      }
      else if (IsFileTag(tag))
      {
        const std::string name = this->TransferName(parameter);
        // An optional node parameter left unset disappears together with its flag, so no flag
        // takes the next argument for its value.
        if (!name.empty())
        {
          arguments.push_back(flag);
          arguments.push_back(name);
        }
      }
      else if (tag == "point")
      {
        this->AppendPoints(parameter, flag);
      }
      else if (tag == "region")
      {
        this->AppendRegions(parameter, flag);
      }
      else
      {
        // Numbers and the other plain values end here; flag and value are passed together even if
        // the value is empty.
        arguments.push_back(flag);
        arguments.push_back(value);
      }
    }
  }

  // Index arguments, in numeric order of their index.
  for (const auto& entry : indexed)
  {
    const ModuleParameter& parameter = entry.second;
    const std::string& tag = parameter.GetTag();
    if (IsTextTag(tag))
    {
      // A position cannot be skipped: every later argument would move up and be taken for this
      // one. A missing value therefore ends the run, while a missing flagged value is merely left
      // out.
      if (parameter.GetDefault().empty())
      {
        this->Fail("No value assigned to \"" + parameter.GetLabel() + "\"",
                   vtkKivoCommandLineModuleNode::Idle);
        return false;
      }
      arguments.push_back(parameter.GetDefault());
    }
    else if (IsFileTag(tag))
    {
      const std::string name = this->TransferName(parameter);
      if (name.empty())
      {
        this->Fail("No " + tag + " data assigned to \"" + parameter.GetLabel() + "\"",
                   vtkKivoCommandLineModuleNode::CompletedWithErrors);
        return false;
      }
      arguments.push_back(name);
    }
    else if (tag == "point" || tag == "region")
    {
      this->Fail("Fiducials and ROIs are not currently supported as index arguments to modules.",
                 vtkKivoCommandLineModuleNode::Idle);
      return false;
    }
    else
    {
      arguments.push_back(parameter.GetDefault());
    }
  }
  return true;
}

//----------------------------------------------------------------------------
// Execution

void vtkOrvexCLIRun::ReportFailure(const std::string& message)
{
  // The message goes after what the module itself wrote: "disk full" becomes "disk full", a line
  // break and the message. Callers therefore store the module's errors in the node before they
  // call this.
  vtkErrorWithObjectMacro(this->Logic, << message);
  std::string text = this->Node->GetErrorText();
  if (!text.empty() && text.back() != '\n')
  {
    text += "\n";
  }
  this->Node->SetErrorText(text + message, false);
  this->SetStatus(vtkKivoCommandLineModuleNode::CompletedWithErrors);
}

void vtkOrvexCLIRun::Execute()
{
  // A cancel while the inputs were written would be lost when the run marks itself running.
  if (this->Node->GetStatus() == vtkKivoCommandLineModuleNode::Cancelling)
  {
    this->SetStatus(vtkKivoCommandLineModuleNode::Cancelled);
    return;
  }
  std::vector<char*> arguments;
  // The pointers lead into the strings of CommandLine, which must not change until the module has
  // ended. The null at the end is what the process API and C programs expect of an argument
  // vector.
  for (std::string& argument : this->CommandLine)
  {
    arguments.push_back(&argument[0]);
  }
  arguments.push_back(nullptr);

  std::ostringstream announcement;
  announcement << this->Title() << " command line: \n\n";
  for (const std::string& argument : this->CommandLine)
  {
    announcement << argument << " ";
  }
  vtkOrvexCLIInfoMacroFor(this->Logic, announcement.str());

  this->Description.GetProcessInformation()->Initialize();
  this->Node->SetOutputText("", false);
  this->Node->SetErrorText("", false);
  this->SetStatus(vtkKivoCommandLineModuleNode::Running);

  if (this->CommandType == vtkOrvexCLIModuleLogic::CommandLineModule)
  {
    this->ExecuteChild(arguments);
  }
  else
  {
    this->ExecuteInProcess(arguments);
  }

  const int status = this->Node->GetStatus();
  if (status == vtkKivoCommandLineModuleNode::Cancelling)
  {
    this->SetStatus(vtkKivoCommandLineModuleNode::Cancelled);
  }
  else if (status != vtkKivoCommandLineModuleNode::Cancelled &&
           status != vtkKivoCommandLineModuleNode::CompletedWithErrors)
  {
    this->SetStatus(vtkKivoCommandLineModuleNode::Completing);
  }
  ModuleProcessInformation* information = this->Description.GetProcessInformation();
  information->Progress = 0.0f;
  information->StageProgress = 0.0f;
  this->RequestModified();
  // The module has finished, so events that this thread raises from now on go to their observers
  // directly.
  if (this->RescheduledThread)
  {
    this->Logic->Internal->RescheduleCallback->RescheduleEventsFromThreadID(
      vtkMultiThreader::GetCurrentThreadID(), false);
    this->RescheduledThread = false;
  }
}

//----------------------------------------------------------------------------
bool vtkOrvexCLIRun::ShouldKill(const std::shared_ptr<Internal::Process>& process)
{
  // Asked about every 0.1 s. The run stops on its own abort flag or on a request by
  // KillProcesses(); a waiting run skips the last test, as it does not depend on the processing
  // thread.
  if (this->Description.GetProcessInformation()->Abort || process->KillRequested)
  {
    return true;
  }
  // A run on the processing thread that is being stopped: the application quits.
  return !WaitingRun && this->Application && !this->Application->IsProcessingThreadRunning();
}

//----------------------------------------------------------------------------
void vtkOrvexCLIRun::ReadProgress(const std::string& output, bool& found)
{
  ModuleProcessInformation* information = this->Description.GetProcessInformation();
  std::string value;
  // The whole output so far is searched, not just the newest piece, because an element may be
  // split between two reads. Only the latest value of each kind is kept.
  if (FindLastElement(output, "filter-progress", value))
  {
    information->Progress = static_cast<float>(std::atof(value.c_str()));
    found = true;
  }
  if (FindLastElement(output, "filter-stage-progress", value))
  {
    information->StageProgress = static_cast<float>(std::atof(value.c_str()));
    found = true;
  }
  if (FindLastElement(output, "filter-name", value))
  {
    CopyMessage(information, value);
    found = true;
  }
  // Name and comment share one message buffer. The comment is copied last, so it wins whenever the
  // output holds both, whatever their order there.
  if (FindLastElement(output, "filter-comment", value))
  {
    CopyMessage(information, value);
    found = true;
  }
}

//----------------------------------------------------------------------------
void vtkOrvexCLIRun::ExecuteChild(std::vector<char*>& arguments)
{
  vtkOrvexCLIModuleLogic* logic = this->Logic;
  Internal& internal = *logic->Internal;
  ModuleProcessInformation* information = this->Description.GetProcessInformation();

  auto process = std::make_shared<Internal::Process>();
  process->Handle = itksysProcess_New();
  {
    // Registered before it starts, so a kill request that arrives at once is noticed at the first
    // check.
    std::lock_guard<std::mutex> lock(internal.ProcessesLock);
    internal.Processes.push_back(process);
  }
  itksysProcess* handle = process->Handle;
  // The argument vector goes to the program as it is: no shell ever reads it.
  itksysProcess_SetCommand(handle, arguments.data());
  itksysProcess_SetOption(handle, itksysProcess_Option_Detach, 0);
  itksysProcess_SetOption(handle, itksysProcess_Option_HideWindow, 1);
  {
    // The child must not load the application's ITK plug-ins; the application keeps its value.
    std::lock_guard<std::mutex> lock(EnvironmentMutex);
    const char* saved = std::getenv(AutoLoadPath);
    const bool wasSet = saved != nullptr;
    // Copied, because setenv may invalidate the pointer that getenv returned.
    const std::string savedValue = wasSet ? saved : "";
    if (::setenv(AutoLoadPath, "", 1) != 0)
    {
      vtkErrorWithObjectMacro(logic, "Unable to reset ITK_AUTOLOAD_PATH.");
    }
    // The child receives its environment at this moment, so the application's value can be put
    // back right after it.
    itksysProcess_Execute(handle);
    // A variable that was not set before is removed again rather than left behind with a value.
    const int restored =
      wasSet ? ::setenv(AutoLoadPath, savedValue.c_str(), 1) : ::unsetenv(AutoLoadPath);
    if (restored != 0)
    {
      vtkErrorWithObjectMacro(logic, "Unable to restore ITK_AUTOLOAD_PATH. ");
    }
  }

  // The raw output is kept whole for the progress search and the final text. shownOutput is its
  // cleaned form, used while the node asks for continuous updates.
  std::string output;
  std::string shownOutput;
  std::string errors;
  bool killed = false;
  const double slice = 0.1;
  double timeout = slice;
  char* data = nullptr;
  int length = 0;
  int pipe;
  // Returns for data, at the end of a slice, or with Pipe_None when the pipes are closed. The
  // short slice is what lets a silent child be cancelled.
  while ((pipe = itksysProcess_WaitForData(handle, &data, &length, &timeout)) !=
         itksysProcess_Pipe_None)
  {
    const bool continuous = this->Node->IsContinuousOutputUpdate();
    // The call leaves the unused part in timeout. Data after 0.03 s leaves 0.07, so 0.03 is added;
    // a slice without data adds about 0.1.
    information->ElapsedTime += slice - timeout;
    this->RequestModified();
    timeout = slice;
    if (this->ShouldKill(process))
    {
      itksysProcess_Kill(handle);
      killed = true;
      information->Progress = 0.0f;
      information->StageProgress = 0.0f;
      this->RequestModified();
      // The child may need a moment to end; the loop after this one waits for it.
      break;
    }
    // A slice without data ends here, after the cancel check above.
    if (length == 0 || !data ||
        (pipe != itksysProcess_Pipe_STDOUT && pipe != itksysProcess_Pipe_STDERR))
    {
      continue;
    }
    // The buffer belongs to the process object and has no terminator, so the text is copied by
    // length before the next wait reuses it.
    const std::string chunk(data, static_cast<size_t>(length));
    if (pipe == itksysProcess_Pipe_STDERR)
    {
      errors += chunk;
      if (continuous)
      {
        this->Node->SetErrorText(errors, false);
        this->RequestModified();
      }
      continue;
    }
    output += chunk;
    bool found = false;
    this->ReadProgress(output, found);
    if (continuous)
    {
      std::string cleaned = chunk;
      // Cleans just this piece. When the child has ended, the text is replaced by the whole
      // output, cleaned in one go.
      vtkOrvexCLIModuleLogic::RemoveProgressInfoFromProcessOutput(cleaned);
      shownOutput += cleaned;
      this->Node->SetOutputText(shownOutput, false);
      this->RequestModified();
    }
    else if (found)
    {
      this->RequestModified();
    }
  }

  // The child may have closed its pipes and still run: wait in slices, so that a cancel or
  // KillProcesses still reaches it, and never hold ProcessesLock meanwhile.
  double wait = slice;
  while (!itksysProcess_WaitForExit(handle, &wait))
  {
    wait = slice;
    // Kills once at most; the loop then goes on until the process has really ended, which has to
    // happen before its state is read.
    if (!killed && this->ShouldKill(process))
    {
      itksysProcess_Kill(handle);
      killed = true;
    }
  }

  vtkOrvexCLIModuleLogic::RemoveProgressInfoFromProcessOutput(output);
  if (!output.empty())
  {
    vtkOrvexCLIInfoMacroFor(logic, this->Title() << " standard output:\n\n" << output);
  }
  // Both texts are stored before the state is judged, because ReportFailure() appends to the error
  // text.
  this->Node->SetOutputText(output, false);
  if (!errors.empty())
  {
    vtkErrorWithObjectMacro(logic, << this->Title() << " standard error:\n\n" << errors);
  }
  this->Node->SetErrorText(errors, false);

  const int state = itksysProcess_GetState(handle);
  // Checked first, because a child killed by a cancel ends in a state that would otherwise be
  // reported as a failure.
  if (this->Node->GetStatus() == vtkKivoCommandLineModuleNode::Cancelling)
  {
    this->SetStatus(vtkKivoCommandLineModuleNode::Cancelled);
  }
  else if (state == itksysProcess_State_Expired)
  {
    this->ReportFailure(this->Title() + " timed out");
  }
  else if (state == itksysProcess_State_Exited && itksysProcess_GetExitValue(handle) == 0)
  {
    vtkOrvexCLIInfoMacroFor(logic, this->Title() << " completed without errors");
  }
  else if (state == itksysProcess_State_Exited)
  {
    this->ReportFailure(this->Title() + " completed with errors");
  }
  else
  {
    std::string ending;
    if (state == itksysProcess_State_Error)
    {
      ending = "process was null when state was queried";
    }
    else if (state == itksysProcess_State_Exception)
    {
      switch (itksysProcess_GetExitException(handle))
      {
        case itksysProcess_Exception_None:
          ending = "terminated with no exceptions";
          break;
        case itksysProcess_Exception_Fault:
          ending = "terminated with a fault";
          break;
        case itksysProcess_Exception_Illegal:
          ending = "terminated with an illegal instruction";
          break;
        case itksysProcess_Exception_Interrupt:
          ending = "terminated with an interrupt";
          break;
        case itksysProcess_Exception_Numerical:
          ending = "terminated with a numerical fault";
          break;
        case itksysProcess_Exception_Other:
          ending = "terminated with an unknown exception";
          break;
        default:
          break;
      }
    }
    else
    {
      // A child killed without a cancel also ends here, for example by KillProcesses() or while
      // the application quits: its state is neither an error nor an exception.
      ending = "unknown termination (result=" + std::to_string(state) + ")";
    }
    this->ReportFailure(this->Title() + " " + ending);
  }

  {
    // Taken off the list before the handle is deleted, so no entry refers to a process object that
    // is gone.
    std::lock_guard<std::mutex> lock(internal.ProcessesLock);
    internal.Processes.erase(
      std::remove(internal.Processes.begin(), internal.Processes.end(), process),
      internal.Processes.end());
  }
  itksysProcess_Delete(handle);
}

//----------------------------------------------------------------------------
void vtkOrvexCLIRun::ExecuteInProcess(std::vector<char*>& arguments)
{
  vtkOrvexCLIModuleLogic* logic = this->Logic;
  if (!this->EntryPoint)
  {
    // Nothing ran: that is no completed run.
    this->ReportFailure(this->Title() + " has no entry point to call.");
    return;
  }
  using EntryFunction = int (*)(int, char**);
  auto entry = reinterpret_cast<EntryFunction>(this->EntryPoint);
  const bool redirect = logic->GetRedirectModuleStreams() != 0;
  std::ostringstream capturedOutput;
  std::ostringstream capturedErrors;
  std::streambuf* savedOutput = std::cout.rdbuf();
  std::streambuf* savedErrors = std::cerr.rdbuf();
  if (redirect)
  {
    // Text still buffered belongs to the old destination and must leave before the buffers are
    // exchanged.
    std::cout.flush();
    std::cerr.flush();
    std::cout.rdbuf(capturedOutput.rdbuf());
    std::cerr.rdbuf(capturedErrors.rdbuf());
    // A stream left in a failed state would swallow everything the module writes.
    std::cout.clear();
    std::cerr.clear();
  }
  int result = 0;
  bool threw = false;
  std::string exceptionText;
  bool itkException = false;
  try
  {
    // The count leaves out the terminating null: three strings and the null give 3. The module
    // runs on this thread, so the call returns only when it has finished.
    result = entry(static_cast<int>(arguments.size() - 1), arguments.data());
  }
  catch (const itk::ExceptionObject& exception)
  {
    threw = true;
    itkException = true;
    std::ostringstream text;
    text << exception;
    exceptionText = text.str();
  }
  catch (...)
  {
    threw = true;
  }
  // The process-wide streams come back on every path.
  if (redirect)
  {
    std::cout.rdbuf(savedOutput);
    std::cerr.rdbuf(savedErrors);
    std::cout.clear();
    std::cerr.clear();
  }
  // What the module wrote before it failed still tells what happened.
  const std::string output = capturedOutput.str();
  const std::string errors = capturedErrors.str();
  if (!output.empty())
  {
    vtkOrvexCLIInfoMacroFor(logic, this->Title() << " standard output:\n\n" << output);
  }
  this->Node->SetOutputText(output, false);
  if (!errors.empty())
  {
    vtkErrorWithObjectMacro(logic, << this->Title() << " standard error:\n\n" << errors);
  }
  this->Node->SetErrorText(errors, false);

  const bool cancelling = this->Node->GetStatus() == vtkKivoCommandLineModuleNode::Cancelling;
  if (threw)
  {
    // An ITK filter that is told to abort throws, so such an exception during a cancel is the
    // expected ending. Any other exception is reported even then.
    if (itkException && cancelling)
    {
      vtkOrvexCLIInfoMacroFor(logic, this->Title() << " cancelled.");
    }
    else if (itkException)
    {
      this->ReportFailure(this->Title() + " terminated with an exception: " + exceptionText);
    }
    else
    {
      this->ReportFailure(this->Title() + " terminated with an unknown exception.");
    }
  }
  // ReportFailure() has already changed the status in the cases it handled, so this turns only
  // unreported cancels into Cancelled.
  if (this->Node->GetStatus() == vtkKivoCommandLineModuleNode::Cancelling)
  {
    this->SetStatus(vtkKivoCommandLineModuleNode::Cancelled);
  }
  // A module stopped by the abort flag may return non-zero: that is the cancel, no error.
  if (!threw && result != 0 && this->Node->GetStatus() != vtkKivoCommandLineModuleNode::Cancelled)
  {
    this->ReportFailure(this->Title() + " returned " + std::to_string(result) +
                        " which probably indicates an error.");
  }
}

//----------------------------------------------------------------------------
// Read-back and clean-up

void vtkOrvexCLIRun::ReadBack()
{
  vtkOrvexCLIModuleLogic* logic = this->Logic;
  Internal& internal = *logic->Internal;
  vtkKivoScene* scene = logic->GetKivoScene();
  vtkOrvexApplicationLogic* application = this->Application;
  const int deleteFiles = logic->GetDeleteTemporaryFiles();
  // Evaluated anew at each stage rather than stored, since the status can change while this method
  // works.
  auto completing = [this]()
  { return this->Node->GetStatus() == vtkKivoCommandLineModuleNode::Completing; };

  // Issuing a request and storing its UID is one step as the completion handler sees it.
  std::lock_guard<std::recursive_mutex> lock(internal.RequestsLock);
  bool issued = false;
  // Each request replaces the node's previous one, so the last one stored here is the one whose
  // completion ends the run.
  auto store = [&](vtkTypeUInt64 uid)
  {
    internal.SetLastRequest(this->Node, uid);
    issued = true;
  };

  if (completing() && application)
  {
    const char* updateDisplay = this->Node->GetAttribute("UpdateDisplay");
    const bool updating = !updateDisplay || std::strcmp(updateDisplay, "false") != 0;
    for (const auto& output : this->OutputFiles)
    {
      // Outputs in the mini-scene have no file of their own; one scene request below covers them
      // all.
      if (this->SceneToMiniSceneMap.count(output.first))
      {
        continue;
      }
      // An auto-run node updates often, so its results are loaded without taking over the display.
      const bool display = updating && !this->Node->GetAutoRun();
      store(application->RequestReadFile(output.first.c_str(), output.second.c_str(),
                                         display ? 1 : 0, deleteFiles));
      // The read request owns the file now.
      this->FilesToDelete.erase(output.second);
      if (this->CommandType == vtkOrvexCLIModuleLogic::SharedObjectModule && scene)
      {
        vtkKivoNode* node = scene->GetNodeByID(output.first.c_str());
        internal.StopRescheduleNodeEvents(node);
      }
    }
  }

  if (this->MiniScene->GetNumberOfNodes() > 0)
  {
    if (completing() && application)
    {
      const bool display = logic->IsCommandLineModuleNodeUpdatingDisplay(this->Node);
      std::vector<std::string> targets;
      std::vector<std::string> sources;
      for (const auto& entry : this->SceneToMiniSceneMap)
      {
        // Inputs were copied into the mini-scene as well, but only outputs are read back. The two
        // lists run in parallel: sources[i] is loaded into targets[i].
        if (this->OutputFiles.count(entry.first))
        {
          targets.push_back(entry.first);
          sources.push_back(entry.second);
        }
      }
      store(application->RequestReadScene(this->MiniSceneFileName, targets, sources,
                                          display ? 1 : 0, deleteFiles));
    }
    else
    {
      // Nobody will read the scene file after a failed or cancelled run, so it joins the files
      // deleted below.
      this->FilesToDelete.insert(this->MiniSceneFileName);
    }
  }

  // These requests follow the reads, so one of them may be the last and decide when the node
  // becomes Completed.
  if (completing() && application)
  {
    for (const ModuleParameterGroup& group : this->Description.GetParameterGroups())
    {
      for (const ModuleParameter& parameter : group.GetParameters())
      {
        const std::string& value = parameter.GetDefault();
        if (parameter.GetChannel() == "output" && !parameter.GetReference().empty())
        {
          const std::string& reference = parameter.GetReference();
          if (!this->Description.HasParameter(reference))
          {
            vtkWarningWithObjectMacro(logic, "Referenced parameter unknown: " << reference);
          }
          else
          {
            const std::string referencedID = this->Description.GetParameterValue(reference);
            vtkKivoNode* referenced =
              (!referencedID.empty() && scene) ? scene->GetNodeByID(referencedID.c_str()) : nullptr;
            if (!referencedID.empty() && !referenced)
            {
              vtkWarningWithObjectMacro(logic, "Cannot find referenced node " << value);
            }
            else if (referenced)
            {
              const std::string& tag = parameter.GetTag();
              if (tag == "transform" && referenced->IsA("vtkKivoTransformableNode") &&
                  !value.empty())
              {
                // The referenced node is placed under the output transform: the node to move comes
                // first, its new parent second.
                store(application->RequestUpdateParentTransform(referencedID, value));
              }
              else if ((tag == "image" || tag == "geometry") && !value.empty())
              {
                // Here the output comes first and the referenced node second, the reverse of the
                // transform request above.
                store(application->RequestUpdateSubjectHierarchyLocation(value, referencedID));
              }
            }
          }
        }
        if (!parameter.GetNodeReferences().empty() && !value.empty())
        {
          // One role may name several parameters, and each one with a value gives a reference from
          // this parameter's node to that node.
          for (const auto& role : parameter.GetNodeReferences())
          {
            for (const std::string& name : role.second)
            {
              if (!this->Description.HasParameter(name))
              {
                continue;
              }
              const std::string referencedValue = this->Description.GetParameterValue(name);
              if (!referencedValue.empty())
              {
                store(application->RequestAddNodeReference(value, referencedValue, role.first));
              }
            }
          }
        }
      }
    }
  }

  if (deleteFiles)
  {
    for (const std::string& name : this->FilesToDelete)
    {
      // The set also holds names that never became files, such as in-memory references and outputs
      // the module did not write; they are passed over without a warning.
      if (itksys::SystemTools::FileExists(name, true) && !itksys::SystemTools::RemoveFile(name))
      {
        vtkWarningWithObjectMacro(logic, "Unable to delete temporary file " << name);
      }
    }
  }

  // Looked up after the last store(), which may have moved the entries. Without a request from
  // this run, the entry can still be that of an earlier run.
  Internal::LastRequest* last = internal.FindLastRequest(this->Node);
  const bool pending = last && last->UID != 0;
  // With nothing to wait for, the run completes the node itself; otherwise
  // ProcessKivoLogicsEvents() does so when the last request is served. Failed and cancelled runs
  // keep their status.
  if (completing() && !pending)
  {
    this->SetStatus(vtkKivoCommandLineModuleNode::Completed);
  }
  if (deleteFiles)
  {
    if (issued && pending)
    {
      // The folder goes once the application has read everything the run asked for.
      last->Folders.push_back(this->Folder);
    }
    else
    {
      // No request of this run is pending, so its folder is no longer needed, even if an earlier
      // run of the node still has reads waiting in its own.
      itksys::SystemTools::RemoveADirectory(this->Folder);
    }
  }
}
