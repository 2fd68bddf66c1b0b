/*
 * Implements the scene node that holds one command-line module's parameter values, run status,
 * output texts and automatic-run settings. Descriptions are registered process-wide by title and
 * copied into a node, which then keeps its own values. The typed parameter setters share one path
 * that stores the value, stamps the parameter time and may raise the automatic-run event. Input
 * parameters that name nodes make this node observe them, and scene events refresh those
 * observations as nodes come and go. Events from observed inputs stamp the input time and may also
 * request a run. The internal mutex is not recursive, so it is released before observers are
 * notified or observations refreshed.
 */
#include "vtkKivoCommandLineModuleNode.h"

#include "ModuleDescription.h"
#include "vtkKivoScene.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkTimeStamp.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <vector>

vtkStandardNewMacro(vtkKivoCommandLineModuleNode);

namespace
{
/// Descriptions of the modules found at start-up, by title. Module factories may register from
/// the processing thread while the GUI thread looks up, hence the lock.
struct DescriptionRegistry
{
  std::mutex Mutex;
  // Sorted by title, which gives GetRegisteredModuleTitle its order of indexes.
  std::map<std::string, ModuleDescription> Descriptions;

  static DescriptionRegistry& Instance()
  {
    // Built on first use with the language's thread-safe initialization, so a registration made
    // during static initialization already finds it constructed.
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
    // Assigned while the lock is still held, since another thread may replace the entry once it is
    // released.
    description = it->second;
    return true;
  }
};

/// Parameters whose value is the ID of a scene node.
bool IsNodeValued(const ModuleParameter& parameter)
{
  // The tag alone decides: a "double" parameter is a plain value, whatever text it holds.
  static const std::set<std::string> tags{ "image",       "geometry",  "transform", "table",
                                           "measurement", "pointfile", "point",     "region" };
  return tags.count(parameter.GetTag()) > 0;
}

// An output image is node-valued too but fails the channel test, so changes to a run's output node
// neither stamp the input time nor request a run through this parameter.
bool IsObservedInput(const ModuleParameter& parameter)
{
  return parameter.GetChannel() == "input" && IsNodeValued(parameter);
}

// One row per status. Name and Display differ only for CompletedWithErrors, whose display text has
// spaces.
struct StatusText
{
  int Status;
  const char* Name;
  const char* Display;
};

// Searched by value, so the order of rows is free. A new status needs a row here, or both status
// strings report it as "Unknown".
const StatusText StatusTexts[] = {
  { vtkKivoCommandLineModuleNode::Idle, "Idle", "Idle" },
  { vtkKivoCommandLineModuleNode::Scheduled, "Scheduled", "Scheduled" },
  { vtkKivoCommandLineModuleNode::Running, "Running", "Running" },
  { vtkKivoCommandLineModuleNode::Cancelling, "Cancelling", "Cancelling" },
  { vtkKivoCommandLineModuleNode::Cancelled, "Cancelled", "Cancelled" },
  { vtkKivoCommandLineModuleNode::Completing, "Completing", "Completing" },
  { vtkKivoCommandLineModuleNode::Completed, "Completed", "Completed" },
  { vtkKivoCommandLineModuleNode::CompletedWithErrors, "CompletedWithErrors",
    "Completed with errors" },
};

// Returns a pointer into the static table, valid for the life of the program, or null for a status
// without a row.
const StatusText* FindStatusText(int status)
{
  for (const StatusText& text : StatusTexts)
  {
    if (text.Status == status)
    {
      return &text;
    }
  }
  return nullptr;
}
} // namespace

// State behind the node, with three ways of sharing: the description, kept values and texts go
// under the mutex, the status and update count are atomic, and the automatic-run settings, time
// stamps and observations are used without a lock.
class vtkKivoCommandLineModuleNode::vtkInternals
{
public:
  /// Guards the description's parameter values (a run reads them on the processing thread)
  /// and the run's texts (a run writes them there).
  std::mutex Mutex;
  // A parameter's current value is stored as its default, so GetDefault and SetDefault on this
  // copy read and write the value itself.
  ModuleDescription Description;
  /// Values read from a scene file for parameters the description lacks (its module was not
  /// registered at that start); written back so that the saved parameter set survives.
  std::map<std::string, std::string> KeptParameterValues;
  std::string OutputText;
  std::string ErrorText;

  // Atomic so that Cancel can test and change it in one step while a run moves it on.
  std::atomic<int> Status{ Idle };
  // A count rather than a flag, so that updates may overlap: after two starts and one end it is 1
  // and still counts as updating.
  std::atomic<int> ContinuousOutputUpdates{ 0 };

  bool AutoRun = false;
  int AutoRunMode =
    AutoRunCancelsRunningProcess | AutoRunOnChangedParameter | AutoRunOnModifiedInputEvent;
  unsigned int AutoRunDelay = 1000;
  // Advanced by parameter edits, a new description, copying and loading, but not by
  // ReadParameterFile.
  vtkTimeStamp ParameterTime;
  // Advanced by events of the observed nodes only. Choosing a different input node is a parameter
  // change and moves ParameterTime instead.
  vtkTimeStamp InputTime;

  /// Input nodes observed, each once however many parameters name it.
  struct Observation
  {
    // Weak, so that observing does not keep an input alive; it reads as null once the node is
    // destroyed.
    vtkWeakPointer<vtkKivoNode> Node;
    // Handle returned by AddObserver, needed to remove exactly this observer.
    unsigned long Tag = 0;
  };
  std::vector<Observation> Inputs;
  vtkNew<vtkCallbackCommand> InputCallback;
  /// The scene is observed for inputs that arrive or leave after their IDs were set.
  vtkWeakPointer<vtkKivoScene> ObservedScene;
  std::vector<unsigned long> SceneTags;
  vtkNew<vtkCallbackCommand> SceneCallback;

  /// The IDs held by observed input parameters.
  std::set<std::string> InputIDs()
  {
    // The set merges parameters that hold the same ID. The method takes the mutex itself, so
    // callers must not hold it.
    std::set<std::string> ids;
    std::lock_guard<std::mutex> lock(this->Mutex);
    for (const ModuleParameterGroup& group : this->Description.GetParameterGroups())
    {
      for (const ModuleParameter& parameter : group.GetParameters())
      {
        // An empty value means that no node is chosen.
        if (IsObservedInput(parameter) && !parameter.GetDefault().empty())
        {
          ids.insert(parameter.GetDefault());
        }
      }
    }
    return ids;
  }

  // Removes the observer but leaves the entry in place; the caller erases it from Inputs. For a
  // destroyed node there is nothing left to remove.
  void Unobserve(Observation& observation)
  {
    if (vtkKivoNode* node = observation.Node)
    {
      node->RemoveObserver(observation.Tag);
    }
  }

  void UnobserveScene()
  {
    if (vtkKivoScene* scene = this->ObservedScene)
    {
      for (unsigned long tag : this->SceneTags)
      {
        scene->RemoveObserver(tag);
      }
    }
    // Tags mean something only to the scene that issued them, so they are dropped even when that
    // scene is already gone. A second call then does nothing.
    this->SceneTags.clear();
    this->ObservedScene = nullptr;
  }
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
  // The client data is a plain pointer without a reference, so every observer using it has to be
  // removed before this node is destroyed.
  this->Internals->InputCallback->SetClientData(this);
  // The callback is a function pointer, to which only a lambda without captures converts; the node
  // therefore arrives through the client data.
  this->Internals->InputCallback->SetCallback(
    [](vtkObject*, unsigned long event, void* clientData, void*)
    { static_cast<vtkKivoCommandLineModuleNode*>(clientData)->OnInputEvent(event); });
  this->Internals->SceneCallback->SetClientData(this);
  this->Internals->SceneCallback->SetCallback(
    [](vtkObject*, unsigned long event, void* clientData, void* callData)
    {
      // The call data is cast without a check, so this command may be attached only to scene
      // events that carry a node.
      static_cast<vtkKivoCommandLineModuleNode*>(clientData)
        ->OnSceneEvent(event, static_cast<vtkKivoNode*>(callData));
    });
}

//----------------------------------------------------------------------------
vtkKivoCommandLineModuleNode::~vtkKivoCommandLineModuleNode()
{
  // Observed nodes and the scene hold their own references to the callback commands and may
  // outlive this node. Left attached, those commands would call into a destroyed object.
  for (vtkInternals::Observation& observation : this->Internals->Inputs)
  {
    this->Internals->Unobserve(observation);
  }
  this->Internals->UnobserveScene();
}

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
  os << indent << "Status: " << this->Internals->Status.load() << "\n";
  os << indent << "OutputText: " << this->Internals->OutputText << "\n";
  os << indent << "ErrorText: " << this->Internals->ErrorText << "\n";
  os << indent << "ContinuousOutputUpdates: " << this->Internals->ContinuousOutputUpdates.load()
     << "\n";
  os << indent << "AutoRun: " << this->Internals->AutoRun << "\n";
  // Decimal output is restored at once, otherwise the numbers printed after it would come out in
  // hexadecimal.
  os << indent << "AutoRunMode: 0x" << std::hex << this->Internals->AutoRunMode << std::dec << "\n";
  os << indent << "AutoRunDelay: " << this->Internals->AutoRunDelay << "\n";
  os << indent << "ParameterMTime: " << this->Internals->ParameterTime.GetMTime() << "\n";
  os << indent << "InputMTime: " << this->Internals->InputTime.GetMTime() << "\n";
  os << indent << "ObservedInputs:";
  for (const vtkInternals::Observation& observation : this->Internals->Inputs)
  {
    vtkKivoNode* node = observation.Node;
    // Printed as gone both for a destroyed node and for one that has no ID.
    os << " " << (node && node->GetID() ? node->GetID() : "(gone)");
  }
  os << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoCommandLineModuleNode::RegisterModuleDescription(ModuleDescription description)
{
  DescriptionRegistry& registry = DescriptionRegistry::Instance();
  std::lock_guard<std::mutex> lock(registry.Mutex);
  // Copied before the description is moved from on the next line.
  std::string title = description.GetTitle();
  // Registering a title again replaces the earlier description.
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
  // Stays default-constructed when the title is unknown. No warning is given, so
  // HasRegisteredModule is the way to tell the cases apart.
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
  // With two modules registered, 0 and 1 are valid, while -1 and 2 give an empty title.
  if (n < 0 || n >= static_cast<int>(registry.Descriptions.size()))
  {
    return std::string();
  }
  // The index is a position in title order, so registering a title that sorts earlier shifts the
  // ones behind it. An index should not be kept across registrations.
  return std::next(registry.Descriptions.begin(), n)->first;
}

//----------------------------------------------------------------------------
void vtkKivoCommandLineModuleNode::SetModuleDescription(const ModuleDescription& description)
{
  {
    // The block ends the lock before UpdateInputObservations, whose InputIDs call locks the same
    // mutex; holding it there would lock it twice on one thread.
    std::lock_guard<std::mutex> lock(this->Internals->Mutex);
    // Values kept for a missing module belong to that module only.
    if (description.GetTitle() != this->Internals->Description.GetTitle())
    {
      this->Internals->KeptParameterValues.clear();
    }
    // Values come with the description, so setting the same title again also discards the edits
    // made on this node.
    this->Internals->Description = description;
  }
  // Counts as a parameter change for the time stamp, yet no automatic run is requested here.
  this->Internals->ParameterTime.Modified();
  this->UpdateInputObservations();
  this->Modified();
}

void vtkKivoCommandLineModuleNode::SetModuleDescription(const char* title)
{
  // A null title is treated as an empty one.
  std::string name = title ? title : "";
  ModuleDescription description;
  if (!DescriptionRegistry::Instance().Find(name, description))
  {
    vtkWarningMacro("SetModuleDescription: no command-line module titled \""
                    << name << "\" is registered; the node gets an empty description");
    // The title is kept on the otherwise empty description, so it is still reported and saved.
    // Setting a parameter then returns false, since there is none.
    description.SetTitle(name);
  }
  this->SetModuleDescription(description);
}

//----------------------------------------------------------------------------
ModuleDescription& vtkKivoCommandLineModuleNode::GetModuleDescription()
{
  // Gives access to the live description. Changes made through this reference bring no time stamp,
  // no ModifiedEvent, no automatic run and no refresh of the observed inputs; the parameter
  // setters do all of that.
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
bool vtkKivoCommandLineModuleNode::SetParameterValue(const std::string& name,
                                                     const std::string& value, vtkKivoNode* node)
{
  // Shared path of the SetParameterAs methods. The result is true only when the stored text
  // changed, so false covers both an unknown name and an equal value: with "0" stored, setting
  // "0.5" gives true and setting it again gives false.
  bool input = false;
  bool changed = false;
  {
    std::lock_guard<std::mutex> lock(this->Internals->Mutex);
    ModuleParameter* parameter = this->Internals->Description.GetParameter(name);
    if (!parameter)
    {
      return false;
    }
    input = IsObservedInput(*parameter);
    // The comparison is textual: "0.50" over "0.5" counts as a change although the number is the
    // same.
    changed = parameter->GetDefault() != value;
    if (changed)
    {
      parameter->SetDefault(value);
    }
  }
  // Runs after the lock is released, because the refresh takes it again, and before the early
  // return for unchanged values.
  if (input)
  {
    // Also when unchanged: the node may be given before the scene could find it.
    this->UpdateInputObservations(node);
  }
  if (!changed)
  {
    return false;
  }
  // Stamped before the two notifications, so that their observers already read the new time from
  // GetParameterMTime.
  this->Internals->ParameterTime.Modified();
  this->Modified();
  this->RequestAutoRun(AutoRunOnChangedParameter);
  return true;
}

bool vtkKivoCommandLineModuleNode::SetParameterAsString(const std::string& name,
                                                        const std::string& value)
{
  return this->SetParameterValue(name, value, nullptr);
}

bool vtkKivoCommandLineModuleNode::SetParameterAsInt(const std::string& name, int value)
{
  return this->SetParameterValue(name, std::to_string(value), nullptr);
}

bool vtkKivoCommandLineModuleNode::SetParameterAsDouble(const std::string& name, double value)
{
  // Shortest text that reads back as the same double, independent of the process locale
  // (modules parse their arguments in the C locale).
  char text[64];
  // to_chars writes no terminator, so the string is cut at result.ptr: 0.25 gives the four
  // characters "0.25" and 2.0 gives just "2". The shortest form of a double fits well within the
  // buffer.
  const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
  return this->SetParameterValue(name, std::string(text, result.ptr), nullptr);
}

bool vtkKivoCommandLineModuleNode::SetParameterAsBool(const std::string& name, bool value)
{
  return this->SetParameterValue(name, value ? "true" : "false", nullptr);
}

bool vtkKivoCommandLineModuleNode::SetParameterAsNode(const std::string& name, vtkKivoNode* node)
{
  // A null node, or one without an ID, clears the parameter to an empty value.
  const char* id = node ? node->GetID() : nullptr;
  // The node goes along with its ID so that it can be observed even when this node has no scene to
  // look it up in.
  return this->SetParameterValue(name, id ? id : "", node);
}

std::string vtkKivoCommandLineModuleNode::GetParameterAsString(const std::string& name)
{
  std::lock_guard<std::mutex> lock(this->Internals->Mutex);
  return this->Internals->Description.GetParameterValue(name);
}

//----------------------------------------------------------------------------
bool vtkKivoCommandLineModuleNode::ReadParameterFile(const std::string& fileName)
{
  // Read into a copy without holding the lock over the file, so that a file that fails
  // half-way changes nothing; then take over what differs.
  ModuleDescription read;
  {
    // Held only while copying; other threads can read values and texts while the file is parsed.
    std::lock_guard<std::mutex> lock(this->Internals->Mutex);
    read = this->Internals->Description;
  }
  if (!read.ReadParameterFile(fileName))
  {
    return false;
  }
  bool changed = false;
  {
    std::lock_guard<std::mutex> lock(this->Internals->Mutex);
    ModuleDescription& description = this->Internals->Description;
    for (const ModuleParameterGroup& group : read.GetParameterGroups())
    {
      for (const ModuleParameter& parameter : group.GetParameters())
      {
        const std::string value = read.GetParameterValue(parameter.GetName());
        // The lock was released during reading, so the module may have been switched meanwhile;
        // names that the current description lacks are skipped.
        if (description.HasParameter(parameter.GetName()) &&
            description.GetParameterValue(parameter.GetName()) != value)
        {
          description.SetParameterValue(parameter.GetName(), value);
          changed = true;
        }
      }
    }
  }
  if (changed)
  {
    // Results of the run, not the user's edits: no parameter stamp and no automatic run.
    this->UpdateInputObservations();
    this->Modified();
  }
  // Also true when the file held nothing new; false means only that reading it failed.
  return true;
}

//----------------------------------------------------------------------------
vtkMTimeType vtkKivoCommandLineModuleNode::GetParameterMTime()
{
  return this->Internals->ParameterTime.GetMTime();
}

vtkMTimeType vtkKivoCommandLineModuleNode::GetInputMTime()
{
  return this->Internals->InputTime.GetMTime();
}

//----------------------------------------------------------------------------
int vtkKivoCommandLineModuleNode::GetStatus()
{
  return this->Internals->Status.load();
}

void vtkKivoCommandLineModuleNode::SetStatus(int status, bool modify)
{
  // The exchange stores the new status and returns the old one in a single step, so a change made
  // by another thread in between is not mistaken for this one. Setting the same status raises no
  // event, and modify set to false stores a change silently.
  if (this->Internals->Status.exchange(status) != status && modify)
  {
    this->Modified();
  }
}

bool vtkKivoCommandLineModuleNode::IsBusy()
{
  // Loaded once, so that the three comparisons judge the same moment. Completing does not count as
  // busy.
  const int status = this->Internals->Status.load();
  return status == Scheduled || status == Running || status == Cancelling;
}

const char* vtkKivoCommandLineModuleNode::GetStatusString()
{
  // Gives the identifier form; GetDisplayableStatusString gives the text meant for display.
  const StatusText* text = FindStatusText(this->GetStatus());
  return text ? text->Name : "Unknown";
}

const char* vtkKivoCommandLineModuleNode::GetDisplayableStatusString()
{
  const StatusText* text = FindStatusText(this->GetStatus());
  return text ? text->Display : "Unknown";
}

//----------------------------------------------------------------------------
void vtkKivoCommandLineModuleNode::Cancel()
{
  // The run thread may move the status on meanwhile: only a scheduled or running node that is
  // still so becomes cancelling.
  int status = this->Internals->Status.load();
  // A failed exchange writes the current status back into the local variable, and the condition
  // judges it afresh. If Running was read but the run has moved to Completing, the exchange fails,
  // the loop ends and nothing is cancelled. The weak form may also fail without a change, which
  // just costs another round.
  while (status == Scheduled || status == Running)
  {
    if (this->Internals->Status.compare_exchange_weak(status, Cancelling))
    {
      // Reached only by the call that made the transition, so an idle or finished node does not
      // get its abort flag raised here.
      this->Internals->Description.GetProcessInformation()->Abort = 1;
      this->Modified();
      return;
    }
  }
}

//----------------------------------------------------------------------------
void vtkKivoCommandLineModuleNode::SetOutputText(const std::string& text, bool modify)
{
  {
    // Released before Modified, because an observer that answers the event by calling
    // GetOutputText locks the same mutex.
    std::lock_guard<std::mutex> lock(this->Internals->Mutex);
    // Equal text ends the call without an event, so repeated reports of the same output do not
    // trigger observers.
    if (this->Internals->OutputText == text)
    {
      return;
    }
    this->Internals->OutputText = text;
  }
  if (modify)
  {
    this->Modified();
  }
}

std::string vtkKivoCommandLineModuleNode::GetOutputText()
{
  // The text is returned by value and copied under the lock, so a run may replace it while the
  // caller still uses the result.
  std::lock_guard<std::mutex> lock(this->Internals->Mutex);
  return this->Internals->OutputText;
}

void vtkKivoCommandLineModuleNode::SetErrorText(const std::string& text, bool modify)
{
  {
    // Same locking rule as in SetOutputText: the text is stored under the lock and the event sent
    // after it.
    std::lock_guard<std::mutex> lock(this->Internals->Mutex);
    if (this->Internals->ErrorText == text)
    {
      return;
    }
    this->Internals->ErrorText = text;
  }
  if (modify)
  {
    this->Modified();
  }
}

std::string vtkKivoCommandLineModuleNode::GetErrorText()
{
  std::lock_guard<std::mutex> lock(this->Internals->Mutex);
  return this->Internals->ErrorText;
}

//----------------------------------------------------------------------------
void vtkKivoCommandLineModuleNode::StartContinuousOutputUpdate()
{
  // Each start needs its own EndContinuousOutputUpdate.
  ++this->Internals->ContinuousOutputUpdates;
}

void vtkKivoCommandLineModuleNode::EndContinuousOutputUpdate()
{
  // Lowers the count but not below zero. A plain decrement for a surplus end would leave -1, and
  // the next start would bring it to 0, which reads as not updating. When another thread changes
  // the count first, the failed exchange reloads it and the test runs again.
  int count = this->Internals->ContinuousOutputUpdates.load();
  while (count > 0 &&
         !this->Internals->ContinuousOutputUpdates.compare_exchange_weak(count, count - 1))
  {
  }
}

bool vtkKivoCommandLineModuleNode::IsContinuousOutputUpdate()
{
  return this->Internals->ContinuousOutputUpdates.load() > 0;
}

//----------------------------------------------------------------------------
bool vtkKivoCommandLineModuleNode::GetAutoRun()
{
  return this->Internals->AutoRun;
}

void vtkKivoCommandLineModuleNode::SetAutoRun(bool autoRun)
{
  // Switching this on does not request a run by itself; the next matching change does.
  if (this->Internals->AutoRun != autoRun)
  {
    this->Internals->AutoRun = autoRun;
    this->Modified();
  }
}

int vtkKivoCommandLineModuleNode::GetAutoRunMode()
{
  return this->Internals->AutoRunMode;
}

void vtkKivoCommandLineModuleNode::SetAutoRunMode(int mode)
{
  // The mode is a combination of AutoRun flags and is stored as given, without a check of its
  // bits.
  if (this->Internals->AutoRunMode != mode)
  {
    this->Internals->AutoRunMode = mode;
    this->Modified();
  }
}

unsigned int vtkKivoCommandLineModuleNode::GetAutoRunDelay()
{
  return this->Internals->AutoRunDelay;
}

void vtkKivoCommandLineModuleNode::SetAutoRunDelay(unsigned int delay)
{
  if (this->Internals->AutoRunDelay != delay)
  {
    this->Internals->AutoRunDelay = delay;
    this->Modified();
  }
}

void vtkKivoCommandLineModuleNode::RequestAutoRun(int bits)
{
  // One shared bit is enough. The default mode includes changed parameters and modified inputs but
  // not AutoRunOnOtherInputEvents, so other events of an input only move the input time.
  if (this->Internals->AutoRun && (this->Internals->AutoRunMode & bits))
  {
    // Inside a modify batch this fires once, after the batch's ModifiedEvent.
    this->InvokeCustomModifiedEvent(AutoRunEvent, nullptr);
  }
}

//----------------------------------------------------------------------------
void vtkKivoCommandLineModuleNode::SetScene(vtkKivoScene* scene)
{
  // Setting the same scene again keeps the present observers.
  if (this->GetScene() == scene)
  {
    return;
  }
  // Comes first, since UpdateInputObservations looks nodes up through GetScene and has to see the
  // new scene.
  this->Superclass::SetScene(scene);
  // Works on the remembered scene, because GetScene already names the new one.
  this->Internals->UnobserveScene();
  // Whatever was observed belonged to the scene left (or was given for no scene at all).
  for (vtkInternals::Observation& observation : this->Internals->Inputs)
  {
    this->Internals->Unobserve(observation);
  }
  // Has to be empty before the refresh below: without a scene, the refresh keeps nodes it finds in
  // this list, and those of the scene just left would stay observed.
  this->Internals->Inputs.clear();
  if (scene)
  {
    this->Internals->ObservedScene = scene;
    for (unsigned long event : { vtkKivoScene::NodeAddedEvent, vtkKivoScene::NodeRemovedEvent })
    {
      this->Internals->SceneTags.push_back(
        scene->AddObserver(event, this->Internals->SceneCallback));
    }
  }
  // Picks up inputs that are already in the scene; those added later arrive through OnSceneEvent.
  this->UpdateInputObservations();
}

void vtkKivoCommandLineModuleNode::OnSceneEvent(unsigned long event, vtkKivoNode* node)
{
  // This node's own arrival or removal concerns none of its inputs.
  if (!node || node == this)
  {
    return;
  }
  bool concerned = false;
  if (event == vtkKivoScene::NodeAddedEvent)
  {
    // A node that arrives is not observed yet, so it is recognized by its ID among the parameter
    // values.
    concerned = node->GetID() && this->Internals->InputIDs().count(node->GetID()) > 0;
  }
  else
  {
    // A node that leaves is recognized by pointer among the observed ones, whatever the parameters
    // hold by now.
    const std::vector<vtkInternals::Observation>& inputs = this->Internals->Inputs;
    concerned = std::any_of(inputs.begin(), inputs.end(),
                            [node](const auto& observation)
                            { return observation.Node.GetPointer() == node; });
  }
  if (concerned)
  {
    this->UpdateInputObservations();
  }
}

// Brings the observations in line with the parameter values in three steps: collect the wanted
// nodes, drop observations that are no longer wanted, add the missing ones. With A and B observed
// and B and C wanted, A is released, B keeps its observer and C gets a new one. The caller must
// not hold the mutex.
void vtkKivoCommandLineModuleNode::UpdateInputObservations(vtkKivoNode* given)
{
  std::vector<vtkInternals::Observation>& inputs = this->Internals->Inputs;
  vtkKivoScene* scene = this->GetScene();
  // The nodes to observe: found in the scene, or given just now. Outside a scene only given
  // nodes are observed, and only while the node stays out of one.
  std::vector<vtkKivoNode*> targets;
  for (const std::string& id : this->Internals->InputIDs())
  {
    vtkKivoNode* target = nullptr;
    // The node handed in takes precedence over a lookup, which could miss it when it is not in the
    // scene yet.
    if (given && given->GetID() && id == given->GetID())
    {
      target = given;
    }
    else if (scene)
    {
      target = scene->GetNodeByID(id);
    }
    else
    {
      // With no scene to ask, a node observed earlier stays wanted as long as a parameter still
      // holds its ID.
      for (const vtkInternals::Observation& observation : inputs)
      {
        vtkKivoNode* observed = observation.Node;
        if (observed && observed->GetID() && id == observed->GetID())
        {
          target = observed;
        }
      }
    }
    // An ID that resolves to nothing is left out for now. This node itself is excluded as well:
    // observing itself, it would take its own ModifiedEvent for a changed input and could request
    // runs from its own updates.
    if (target && target != this &&
        std::find(targets.begin(), targets.end(), target) == targets.end())
    {
      targets.push_back(target);
    }
  }

  for (auto it = inputs.begin(); it != inputs.end();)
  {
    vtkKivoNode* observed = it->Node;
    if (observed && std::find(targets.begin(), targets.end(), observed) != targets.end())
    {
      // Taken off the list because it is observed already; what remains after the loop needs a new
      // observer. Adding a second one would deliver each event twice.
      targets.erase(std::find(targets.begin(), targets.end(), observed));
      ++it;
    }
    else
    {
      // Destroyed nodes end up here too, as their weak pointer is null; only the entry is dropped
      // then.
      this->Internals->Unobserve(*it);
      // erase returns the next valid iterator, which is why only the other branch advances.
      it = inputs.erase(it);
    }
  }
  for (vtkKivoNode* target : targets)
  {
    vtkInternals::Observation observation;
    observation.Node = target;
    // Listens to every event; OnInputEvent separates ModifiedEvent from the rest.
    observation.Tag = target->AddObserver(vtkCommand::AnyEvent, this->Internals->InputCallback);
    inputs.push_back(observation);
  }
}

void vtkKivoCommandLineModuleNode::OnInputEvent(unsigned long event)
{
  // AnyEvent also delivers the input's destruction, which is not a change of its data: no stamp
  // and no run follow.
  if (event == vtkCommand::DeleteEvent)
  {
    return;
  }
  // Stamped even when automatic runs are off, so GetInputMTime still tells that an input has
  // changed.
  this->Internals->InputTime.Modified();
  this->RequestAutoRun(event == vtkCommand::ModifiedEvent ? AutoRunOnModifiedInputEvent
                                                          : AutoRunOnOtherInputEvents);
}

//----------------------------------------------------------------------------
void vtkKivoCommandLineModuleNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  // deepCopy matters only to the superclass; the state below is copied the same way in both cases.
  this->Superclass::CopyContent(anode, deepCopy);
  auto* source = vtkKivoCommandLineModuleNode::SafeDownCast(anode);
  // A node of another class contributes only what the superclass copies, and copying from itself
  // is skipped.
  if (source && source != this)
  {
    ModuleDescription description;
    std::map<std::string, std::string> kept;
    {
      // The source is read into locals under its own lock, which is released before this node's
      // lock is taken. Holding both could deadlock when two nodes copy from each other on two
      // threads.
      std::lock_guard<std::mutex> lock(source->Internals->Mutex);
      description = source->Internals->Description;
      kept = source->Internals->KeptParameterValues;
    }
    {
      std::lock_guard<std::mutex> lock(this->Internals->Mutex);
      this->Internals->Description = description;
      this->Internals->KeptParameterValues = kept;
    }
    // The settings travel with the parameter set; status and texts belong to one run.
    this->Internals->AutoRun = source->Internals->AutoRun;
    this->Internals->AutoRunMode = source->Internals->AutoRunMode;
    this->Internals->AutoRunDelay = source->Internals->AutoRunDelay;
    this->Internals->ParameterTime.Modified();
    // Observers are not copied; this node attaches its own to the inputs named by the values it
    // just received.
    this->UpdateInputObservations();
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
    // Title and values are gathered under the lock, and the XML is written after it is released.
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
    // insert leaves existing names alone, so a value of the description wins over a kept one of
    // the same name.
    values.insert(this->Internals->KeptParameterValues.begin(),
                  this->Internals->KeptParameterValues.end());
  }
  vtkKivoXMLAttributes xml(element);
  xml.Write("title", title);
  xml.Write("parameters", values);
  xml.Write("autoRun", this->Internals->AutoRun);
  xml.Write("autoRunMode", this->Internals->AutoRunMode);
  // Written as int, the type in which ReadXMLAttributes reads it back.
  xml.Write("autoRunDelay", static_cast<int>(this->Internals->AutoRunDelay));
}

//----------------------------------------------------------------------------
void vtkKivoCommandLineModuleNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  std::string title;
  // When no title is read, the present description stays and the stored values are applied to it.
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
    // Has to precede the parameter values: the description brings its registered defaults, which
    // would otherwise overwrite what the file holds.
    this->Internals->Description = description;
    this->Internals->KeptParameterValues.clear();
  }
  std::map<std::string, std::string> values;
  if (xml.Read("parameters", values))
  {
    std::lock_guard<std::mutex> lock(this->Internals->Mutex);
    for (const auto& value : values)
    {
      // Values without a matching parameter are put aside one by one, so this also covers a
      // registered module that lacks just some of them. If "threshold" with "0.5" finds no
      // parameter, it is kept, and WriteXML writes it out again.
      if (!this->Internals->Description.SetParameterValue(value.first, value.second))
      {
        this->Internals->KeptParameterValues[value.first] = value.second;
      }
    }
  }
  xml.Read("autoRun", this->Internals->AutoRun);
  xml.Read("autoRunMode", this->Internals->AutoRunMode);
  int delay = 0;
  // A negative delay is ignored and the present one stays; converted to unsigned, -1 would become
  // the largest possible delay.
  if (xml.Read("autoRunDelay", delay) && delay >= 0)
  {
    this->Internals->AutoRunDelay = static_cast<unsigned int>(delay);
  }
  this->Internals->ParameterTime.Modified();
  // While a scene loads, inputs may not have arrived yet; those added later are picked up by
  // OnSceneEvent.
  this->UpdateInputObservations();
  this->Modified();
  this->EndModify(wasModifying);
}
