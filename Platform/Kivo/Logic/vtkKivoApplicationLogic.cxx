/*
 * Acts as the hub between the scene, the module, slice and view logics, and one worker thread. On
 * every scene change, close or import it makes sure the selection and interaction nodes exist, and
 * it passes the interaction node's edit event on as its own. Selected volumes and slice
 * intersection settings are pushed from here to the slice nodes and logics. Work items run on the
 * worker, which shares just a queue state with this object. Modified requests take another path:
 * they are queued under their own mutex and announced by an event, and each ProcessModified call
 * then handles one object.
 */
#include "vtkKivoApplicationLogic.h"

#include "vtkKivoColorLogic.h"
#include "vtkCacheManager.h"
#include "vtkDataIOManager.h"
#include "vtkKivoInteractionNode.h"
#include "vtkKivoRemoteIOLogic.h"
#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoSliceCompositeNode.h"
#include "vtkKivoSliceDisplayNode.h"
#include "vtkKivoSliceLogic.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoViewLogic.h"
#include "vtkPersonInformation.h"

#include "vtkCallbackCommand.h"
#include "vtkCollection.h"
#include "vtkIntArray.h"
#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"
#include "vtkTextProperty.h"
#include "vtkWeakPointer.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

vtkStandardNewMacro(vtkKivoApplicationLogic);

namespace
{
// These IDs are the class name followed by the tag EnsureSingletons sets. The lookups by ID depend
// on the two staying in step.
const char* const SelectionNodeID = "vtkKivoSelectionNodeSingleton";
const char* const InteractionNodeID = "vtkKivoInteractionNodeSingleton";
// Bounds both the flag array and the checks on the operation argument, so it has to grow together
// with the operations and the array initializer.
const int NumberOfIntersectingSlicesOperations = 5;

std::string DefaultTemporaryPath()
{
  // The error_code overload reports failure instead of throwing. A failure or an empty result both
  // lead to the fixed fallback, so the returned path is not empty.
  std::error_code error;
  std::filesystem::path path = std::filesystem::temp_directory_path(error);
  return error || path.empty() ? std::string("/tmp") : path.string();
}

/// State shared by the logic and its worker thread. The worker holds its own reference, so it
/// never touches the logic itself and outlives it safely if it ever has to be detached.
struct ProcessingState
{
  // Guards both Queue and Stop.
  std::mutex Mutex;
  std::condition_variable Condition;
  std::deque<std::function<void()>> Queue;
  // Set once and not reset: starting again after a stop creates a new state object.
  bool Stop = false;
};

void RunProcessingThread(std::shared_ptr<ProcessingState> state)
{
  for (;;)
  {
    // Declared inside the loop so that whatever the item captured is released before the thread
    // waits for the next one.
    std::function<void()> work;
    {
      std::unique_lock<std::mutex> lock(state->Mutex);
      // The predicate is checked under the lock before sleeping, so an item queued before the
      // thread got here is picked up at once, and a spurious wakeup just goes back to waiting.
      state->Condition.wait(lock, [&] { return state->Stop || !state->Queue.empty(); });
      // Stop is tested before the queue, so stopping does not drain items that are still waiting.
      if (state->Stop)
      {
        return;
      }
      // The item is moved out so that it can run after the lock is released; it may then enqueue
      // more work without blocking on this mutex.
      work = std::move(state->Queue.front());
      state->Queue.pop_front();
    }
    // A failing item must not end the thread (nor the process).
    try
    {
      work();
    }
    catch (const std::exception& error)
    {
      vtkGenericWarningMacro("Processing thread: work item failed: " << error.what());
    }
    catch (...)
    {
      vtkGenericWarningMacro("Processing thread: work item failed with an unknown exception");
    }
  }
}
} // namespace

//----------------------------------------------------------------------------
class vtkKivoApplicationLogic::vtkInternals
{
public:
  std::map<std::string, vtkSmartPointer<vtkKivoAbstractLogic>> ModuleLogics;
  std::string TemporaryPath = DefaultTemporaryPath();
  // Indexed by font family; an empty string means that no custom file is set.
  std::string FontFileNames[3];
  vtkSmartPointer<vtkCollection> SliceLogics;
  vtkSmartPointer<vtkCollection> ViewLogics;
  vtkSmartPointer<vtkKivoColorLogic> ColorLogic;
  vtkNew<vtkPersonInformation> UserInformation;
  bool IntersectingSlices[NumberOfIntersectingSlicesOperations] = { false, false, false, false,
                                                                    false };
  int IntersectionMode = 1;
  int LineThicknessMode = 0;

  // Weak, so a node that was deleted reads as null here and no attempt is made to remove an
  // observer from it.
  vtkWeakPointer<vtkKivoInteractionNode> ObservedInteractionNode;
  unsigned long InteractionNodeTag = 0;
  vtkNew<vtkCallbackCommand> InteractionNodeCallback;

  // Processing thread: guarded by ThreadMutex (start/stop), the queue by the state's mutex.
  std::mutex ThreadMutex;
  // Set and moved out together with Processing under ThreadMutex. A non-null Processing is what
  // counts as running.
  std::thread ProcessingThread;
  std::shared_ptr<ProcessingState> Processing;

  // Modified requests, FIFO, each object at most once.
  std::mutex ModifiedMutex;
  // Holds counted references, so an object stays alive between its request and ProcessModified.
  std::list<vtkSmartPointer<vtkObject>> ModifiedQueue;
  // Mirrors the queue for a quick duplicate test and changes under the same lock. The bare
  // pointers stay valid because the queue entry for each one keeps its object alive.
  std::set<vtkObject*> ModifiedPending;

  // Sent as call data with RequestModifiedEvent. As a member it keeps its address after the event
  // returns.
  ProcessingRequest ModifiedRequest = { 0 };
};

//----------------------------------------------------------------------------
vtkKivoApplicationLogic::vtkKivoApplicationLogic()
  : Internals(new vtkInternals)
{
  this->Internals->InteractionNodeCallback->SetClientData(this);
  this->Internals->InteractionNodeCallback->SetCallback(
    &vtkKivoApplicationLogic::OnInteractionNodeEvent);
}

//----------------------------------------------------------------------------
vtkKivoApplicationLogic::~vtkKivoApplicationLogic()
{
  // The thread goes first: the item it is running may use this object until the join returns, and
  // destroying a std::thread that is still joinable would end the process.
  this->TerminateProcessingThread();
  if (vtkKivoInteractionNode* node = this->Internals->ObservedInteractionNode)
  {
    node->RemoveObserver(this->Internals->InteractionNodeTag);
  }
  this->SetAndObserveKivoSceneEventsInternal(nullptr, nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "TemporaryPath: " << this->Internals->TemporaryPath << "\n";
  for (int family = 0; family < 3; ++family)
  {
    os << indent << "FontFileName[" << family << "]: " << this->Internals->FontFileNames[family]
       << "\n";
  }
  os << indent << "ModuleLogics:";
  for (const auto& entry : this->Internals->ModuleLogics)
  {
    os << " " << entry.first;
  }
  os << "\n";
  os << indent << "SliceLogics: " << this->Internals->SliceLogics.GetPointer() << "\n";
  os << indent << "ViewLogics: " << this->Internals->ViewLogics.GetPointer() << "\n";
  os << indent << "ColorLogic: " << this->Internals->ColorLogic.GetPointer() << "\n";
  os << indent << "UserInformation: " << this->Internals->UserInformation.GetPointer() << "\n";
  os << indent << "IntersectingSlices:";
  for (bool enabled : this->Internals->IntersectingSlices)
  {
    os << " " << enabled;
  }
  os << "\n";
  os << indent << "IntersectionMode: " << this->Internals->IntersectionMode << "\n";
  os << indent << "LineThicknessMode: " << this->Internals->LineThicknessMode << "\n";
  os << indent << "ProcessingThreadRunning: " << this->IsProcessingThreadRunning() << "\n";
  // Taken after IsProcessingThreadRunning has released ThreadMutex, so the two locks are not held
  // together.
  std::lock_guard<std::mutex> lock(this->Internals->ModifiedMutex);
  os << indent << "PendingModifiedRequests: " << this->Internals->ModifiedQueue.size() << "\n";
}

//----------------------------------------------------------------------------
// Scene and singletons

void vtkKivoApplicationLogic::SetKivoSceneInternal(vtkKivoScene* scene)
{
  // Only these three events are observed, so the other OnKivoScene... hooks are not called for
  // this class unless a subclass observes more.
  vtkNew<vtkIntArray> events;
  events->InsertNextValue(vtkKivoScene::NodeAddedEvent);
  events->InsertNextValue(vtkKivoScene::EndCloseEvent);
  events->InsertNextValue(vtkKivoScene::EndImportEvent);
  this->SetAndObserveKivoSceneEventsInternal(scene, events);
  // Needs the scene to be stored already. For a null scene it adds nothing and just drops the
  // observer on the previous interaction node.
  this->EnsureSingletons();
  // Display nodes that were in the scene before it was observed raise no NodeAddedEvent here, so
  // they are brought up to date explicitly.
  this->UpdateSliceDisplayNodes();
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::OnKivoSceneNodeAdded(vtkKivoNode* node)
{
  // Runs for newly added nodes and, through UpdateSliceDisplayNodes, for existing ones. Other node
  // types are ignored.
  if (auto* displayNode = vtkKivoSliceDisplayNode::SafeDownCast(node))
  {
    displayNode->SetIntersectingThickSlabInteractive(
      this->Internals->IntersectingSlices[IntersectingSlicesThickSlabInteractive]);
  }
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::UpdateSliceDisplayNodes()
{
  vtkKivoScene* scene = this->GetKivoScene();
  if (!scene)
  {
    return;
  }
  std::vector<vtkKivoNode*> nodes;
  scene->GetNodesByClass("vtkKivoSliceDisplayNode", nodes);
  for (vtkKivoNode* node : nodes)
  {
    this->OnKivoSceneNodeAdded(node);
  }
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::OnKivoSceneEndClose()
{
  // Does nothing when both singletons survived the close and the interaction node is still the
  // observed one.
  this->EnsureSingletons();
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::OnKivoSceneEndImport()
{
  this->EnsureSingletons();
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::EnsureSingletons()
{
  vtkKivoScene* scene = this->GetKivoScene();
  // The cast turns both a missing node and a node of another class into null, and either case
  // leads to adding a new one.
  if (scene && !vtkKivoSelectionNode::SafeDownCast(scene->GetNodeByID(SelectionNodeID)))
  {
    vtkNew<vtkKivoSelectionNode> selection;
    // The tag is set before AddNode so that the scene already sees a singleton when it takes the
    // node in.
    selection->SetSingletonTag("Singleton");
    scene->AddNode(selection);
  }
  if (scene && !vtkKivoInteractionNode::SafeDownCast(scene->GetNodeByID(InteractionNodeID)))
  {
    vtkNew<vtkKivoInteractionNode> interaction;
    interaction->SetSingletonTag("Singleton");
    scene->AddNode(interaction);
  }

  // Looked up again rather than kept from above, which covers a node found, a node just added and
  // a null scene alike.
  vtkKivoInteractionNode* interaction = this->GetInteractionNode();
  // The same node keeps its one observer. Adding another on each close or import would repeat
  // every edit event. Two nulls also compare equal and end here.
  if (interaction == this->Internals->ObservedInteractionNode)
  {
    return;
  }
  if (vtkKivoInteractionNode* old = this->Internals->ObservedInteractionNode)
  {
    old->RemoveObserver(this->Internals->InteractionNodeTag);
  }
  this->Internals->ObservedInteractionNode = interaction;
  // Cleared first so that a null interaction node does not leave the tag of the old one behind.
  this->Internals->InteractionNodeTag = 0;
  if (interaction)
  {
    this->Internals->InteractionNodeTag = interaction->AddObserver(
      vtkKivoInteractionNode::EditNodeEvent, this->Internals->InteractionNodeCallback);
  }
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::OnInteractionNodeEvent(vtkObject*, unsigned long event,
                                                     void* clientData, void* callData)
{
  if (event == vtkKivoInteractionNode::EditNodeEvent)
  {
    // Sent again under this logic's own event with the call data unchanged, so clients can observe
    // the logic and need not follow the node when the scene changes.
    static_cast<vtkKivoApplicationLogic*>(clientData)->InvokeEvent(EditNodeEvent, callData);
  }
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::SetKivoSceneDataIO(vtkKivoScene* scene,
                                                 vtkKivoRemoteIOLogic* remoteIOLogic,
                                                 vtkKivoAbstractLogic* dataIOManagerLogic)
{
  if (remoteIOLogic)
  {
    if (scene)
    {
      // The managers are placed on the scene before the remote logic receives it, so that the
      // logic finds them there. With a null scene this step is skipped and both logics are simply
      // given null.
      scene->SetCacheManager(remoteIOLogic->GetCacheManager());
      scene->SetDataIOManager(remoteIOLogic->GetDataIOManager());
    }
    remoteIOLogic->SetKivoScene(scene);
  }
  if (dataIOManagerLogic)
  {
    dataIOManagerLogic->SetKivoScene(scene);
  }
}

//----------------------------------------------------------------------------
vtkPersonInformation* vtkKivoApplicationLogic::GetUserInformation()
{
  return this->Internals->UserInformation;
}

//----------------------------------------------------------------------------
vtkKivoSelectionNode* vtkKivoApplicationLogic::GetSelectionNode()
{
  vtkKivoScene* scene = this->GetKivoScene();
  // Null when there is no scene, no node with this ID, or a node of another class.
  return scene ? vtkKivoSelectionNode::SafeDownCast(scene->GetNodeByID(SelectionNodeID)) : nullptr;
}

//----------------------------------------------------------------------------
vtkKivoInteractionNode* vtkKivoApplicationLogic::GetInteractionNode()
{
  vtkKivoScene* scene = this->GetKivoScene();
  return scene ? vtkKivoInteractionNode::SafeDownCast(scene->GetNodeByID(InteractionNodeID))
               : nullptr;
}

//----------------------------------------------------------------------------
// Module logics, paths, fonts

void vtkKivoApplicationLogic::SetModuleLogic(const char* moduleName, vtkKivoAbstractLogic* logic)
{
  if (!moduleName)
  {
    vtkErrorMacro("SetModuleLogic: a module name is required");
    return;
  }
  if (logic)
  {
    // A logic already registered under this name is replaced and its reference released.
    this->Internals->ModuleLogics[moduleName] = logic;
  }
  else
  {
    this->Internals->ModuleLogics.erase(moduleName);
  }
}

//----------------------------------------------------------------------------
vtkKivoAbstractLogic* vtkKivoApplicationLogic::GetModuleLogic(const char* moduleName)
{
  if (!moduleName)
  {
    return nullptr;
  }
  // Uses find because operator[] would insert a null entry for an unknown name.
  auto it = this->Internals->ModuleLogics.find(moduleName);
  return it == this->Internals->ModuleLogics.end() ? nullptr : it->second.GetPointer();
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::SetTemporaryPath(const char* path)
{
  // Null and empty both restore the system default, which is determined afresh.
  std::string value = (path && *path) ? std::string(path) : DefaultTemporaryPath();
  if (value == this->Internals->TemporaryPath)
  {
    return;
  }
  this->Internals->TemporaryPath = value;
  this->Modified();
}

//----------------------------------------------------------------------------
const char* vtkKivoApplicationLogic::GetTemporaryPath()
{
  // The pointer is into the stored string and becomes invalid once SetTemporaryPath stores another
  // path.
  return this->Internals->TemporaryPath.c_str();
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::SetFontFileName(int fontFamily, const char* fileName)
{
  // The family indexes a three-element array directly, so the range is checked first.
  if (fontFamily < SansSerifFont || fontFamily > SerifFont)
  {
    vtkWarningMacro("SetFontFileName: unknown font family " << fontFamily << " ignored");
    return;
  }
  this->Internals->FontFileNames[fontFamily] = fileName ? fileName : "";
}

//----------------------------------------------------------------------------
const char* vtkKivoApplicationLogic::GetFontFileName(int fontFamily)
{
  // An unset file is reported as null, not as an empty string, so callers need a single test.
  if (fontFamily < SansSerifFont || fontFamily > SerifFont ||
      this->Internals->FontFileNames[fontFamily].empty())
  {
    return nullptr;
  }
  return this->Internals->FontFileNames[fontFamily].c_str();
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::UseCustomFontFile(vtkTextProperty* property)
{
  if (!property)
  {
    return;
  }
  // The family has to be read before it is overwritten below. A property already switched to
  // VTK_FONT_FILE is outside the accepted range, gets null and stays as it is, so a repeated call
  // changes nothing.
  const char* fileName = this->GetFontFileName(property->GetFontFamily());
  if (fileName)
  {
    property->SetFontFamily(VTK_FONT_FILE);
    property->SetFontFile(fileName);
  }
}

//----------------------------------------------------------------------------
std::string vtkKivoApplicationLogic::PercentEncode(std::string text)
{
  // The percent sign is not in this list, so text that is already encoded is encoded again: "%2F"
  // becomes "%252F".
  static const char* const safe = " -_.()$!~#'^{}";
  static const char* const hex = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (char c : text)
  {
    // Plain char may be signed, and a negative value would index outside the hex table. As
    // unsigned, byte 0xE9 gives 14 and 9, hence "%E9".
    const unsigned char byte = static_cast<unsigned char>(c);
    // strchr also matches the terminating zero of the list, so a zero byte is excluded explicitly
    // and comes out as "%00". A slash is in neither range nor list: "a/b" gives "a%2Fb".
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9') || (byte != 0 && std::strchr(safe, byte)))
    {
      encoded += c;
    }
    else
    {
      encoded += '%';
      encoded += hex[byte >> 4];
      encoded += hex[byte & 0x0F];
    }
  }
  return encoded;
}

//----------------------------------------------------------------------------
// Views

void vtkKivoApplicationLogic::SetSliceLogics(vtkCollection* logics)
{
  if (logics == this->Internals->SliceLogics)
  {
    return;
  }
  // The collection is shared, not copied: logics added to it later are found by the lookups below,
  // but adding them fires no ModifiedEvent here.
  this->Internals->SliceLogics = logics;
  this->Modified();
}

//----------------------------------------------------------------------------
vtkCollection* vtkKivoApplicationLogic::GetSliceLogics()
{
  return this->Internals->SliceLogics;
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::SetViewLogics(vtkCollection* logics)
{
  if (logics == this->Internals->ViewLogics)
  {
    return;
  }
  this->Internals->ViewLogics = logics;
  this->Modified();
}

//----------------------------------------------------------------------------
vtkCollection* vtkKivoApplicationLogic::GetViewLogics()
{
  return this->Internals->ViewLogics;
}

//----------------------------------------------------------------------------
vtkKivoSliceLogic* vtkKivoApplicationLogic::GetSliceLogic(vtkKivoSliceNode* sliceNode)
{
  vtkCollection* logics = this->Internals->SliceLogics;
  // A null node or an unset collection skips the loop and gives null. Items that are not slice
  // logics are passed over, and the first match wins.
  for (int i = 0; sliceNode && logics && i < logics->GetNumberOfItems(); ++i)
  {
    auto* logic = vtkKivoSliceLogic::SafeDownCast(logics->GetItemAsObject(i));
    if (logic && logic->GetSliceNode() == sliceNode)
    {
      return logic;
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
vtkKivoSliceLogic* vtkKivoApplicationLogic::GetSliceLogicByLayoutName(const char* layoutName)
{
  vtkCollection* logics = this->Internals->SliceLogics;
  for (int i = 0; layoutName && logics && i < logics->GetNumberOfItems(); ++i)
  {
    auto* logic = vtkKivoSliceLogic::SafeDownCast(logics->GetItemAsObject(i));
    // A logic may have no name yet, and strcmp must not receive null.
    if (logic && logic->GetName() && !std::strcmp(logic->GetName(), layoutName))
    {
      return logic;
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
vtkKivoViewLogic* vtkKivoApplicationLogic::GetViewLogicByLayoutName(const char* layoutName)
{
  vtkCollection* logics = this->Internals->ViewLogics;
  for (int i = 0; layoutName && logics && i < logics->GetNumberOfItems(); ++i)
  {
    auto* logic = vtkKivoViewLogic::SafeDownCast(logics->GetItemAsObject(i));
    if (logic && logic->GetName() && !std::strcmp(logic->GetName(), layoutName))
    {
      return logic;
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::PropagateVolumeSelection(int fit)
{
  // The layers form a bit mask: 1 is background, 2 foreground and 4 label, so all three together
  // make 7.
  this->PropagateLayerSelection(1 | 2 | 4, fit);
}

void vtkKivoApplicationLogic::PropagateBackgroundVolumeSelection(int fit)
{
  this->PropagateLayerSelection(1, fit);
}

void vtkKivoApplicationLogic::PropagateForegroundVolumeSelection(int fit)
{
  this->PropagateLayerSelection(2, fit);
}

void vtkKivoApplicationLogic::PropagateLabelVolumeSelection(int fit)
{
  this->PropagateLayerSelection(4, fit);
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::PropagateLayerSelection(int layers, int fit)
{
  vtkKivoScene* scene = this->GetKivoScene();
  vtkKivoSelectionNode* selection = this->GetSelectionNode();
  // Without a scene or selection node nothing is touched, and the fit below is skipped as well.
  if (!scene || !selection)
  {
    return;
  }
  std::vector<vtkKivoNode*> nodes;
  scene->GetNodesByClass("vtkKivoSliceCompositeNode", nodes);
  for (vtkKivoNode* node : nodes)
  {
    auto* composite = vtkKivoSliceCompositeNode::SafeDownCast(node);
    if (!composite)
    {
      continue;
    }
    // One modified event per view, so that each slice logic rebuilds once.
    const int wasModifying = composite->StartModify();
    // Layers whose bit is not set keep the volume they show. With a mask of 2, only the foreground
    // takes the secondary volume.
    if (layers & 1)
    {
      composite->SetBackgroundVolumeID(selection->GetActiveVolumeID());
    }
    if (layers & 2)
    {
      composite->SetForegroundVolumeID(selection->GetSecondaryVolumeID());
    }
    if (layers & 4)
    {
      composite->SetLabelVolumeID(selection->GetActiveLabelVolumeID());
    }
    composite->EndModify(wasModifying);
  }
  // Fitting waits until all composite nodes have their volumes, so no slice is fitted to a
  // half-applied selection. It covers every slice logic in the collection, whichever layers
  // changed.
  vtkCollection* logics = this->Internals->SliceLogics;
  for (int i = 0; fit && logics && i < logics->GetNumberOfItems(); ++i)
  {
    if (auto* logic = vtkKivoSliceLogic::SafeDownCast(logics->GetItemAsObject(i)))
    {
      logic->FitSliceToAll();
    }
  }
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::SetColorLogic(vtkKivoColorLogic* colorLogic)
{
  if (colorLogic == this->Internals->ColorLogic)
  {
    return;
  }
  this->Internals->ColorLogic = colorLogic;
  this->Modified();
}

//----------------------------------------------------------------------------
vtkKivoColorLogic* vtkKivoApplicationLogic::GetColorLogic()
{
  return this->Internals->ColorLogic;
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::PauseRender()
{
  // No state is kept: each call sends one event, and counting nested pauses is left to the
  // observers.
  this->InvokeEvent(PauseRenderEvent);
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::ResumeRender()
{
  this->InvokeEvent(ResumeRenderEvent);
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::SetIntersectingSlicesEnabled(int operation, bool enabled)
{
  if (operation < 0 || operation >= NumberOfIntersectingSlicesOperations)
  {
    vtkWarningMacro("SetIntersectingSlicesEnabled: unknown operation " << operation);
    return;
  }
  if (this->Internals->IntersectingSlices[operation] == enabled)
  {
    return;
  }
  // Stored before anyone is told, because both the display node update and the views read the
  // value back from here.
  this->Internals->IntersectingSlices[operation] = enabled;
  // This is the one operation mirrored into the display nodes; the others reach the views through
  // the slice logics alone.
  if (operation == IntersectingSlicesThickSlabInteractive)
  {
    this->UpdateSliceDisplayNodes();
  }
  this->ModifySliceLogics();
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::ModifySliceLogics()
{
  // The views re-read the intersecting-slices state when their slice logic changes.
  if (vtkCollection* logics = this->Internals->SliceLogics)
  {
    for (int i = 0; i < logics->GetNumberOfItems(); ++i)
    {
      vtkObject* logic = logics->GetItemAsObject(i);
      if (logic && logic->IsA("vtkKivoSliceLogic"))
      {
        logic->Modified();
      }
    }
  }
}

//----------------------------------------------------------------------------
bool vtkKivoApplicationLogic::GetIntersectingSlicesEnabled(int operation)
{
  if (operation < 0 || operation >= NumberOfIntersectingSlicesOperations)
  {
    vtkWarningMacro("GetIntersectingSlicesEnabled: unknown operation " << operation);
    return false;
  }
  return this->Internals->IntersectingSlices[operation];
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::SetIntersectingSlicesIntersectionMode(int mode)
{
  if (this->Internals->IntersectionMode == mode)
  {
    return;
  }
  this->Internals->IntersectionMode = mode;
  // The change is announced by the slice logics, not by a ModifiedEvent of this object, so that is
  // where an observer has to listen.
  this->ModifySliceLogics();
}

//----------------------------------------------------------------------------
int vtkKivoApplicationLogic::GetIntersectingSlicesIntersectionMode()
{
  return this->Internals->IntersectionMode;
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::SetIntersectingSlicesLineThicknessMode(int mode)
{
  if (this->Internals->LineThicknessMode == mode)
  {
    return;
  }
  this->Internals->LineThicknessMode = mode;
  this->ModifySliceLogics();
}

//----------------------------------------------------------------------------
int vtkKivoApplicationLogic::GetIntersectingSlicesLineThicknessMode()
{
  return this->Internals->LineThicknessMode;
}

//----------------------------------------------------------------------------
// Processing thread

void vtkKivoApplicationLogic::CreateProcessingThread()
{
  // Held for the whole start, so two simultaneous calls create one thread.
  std::lock_guard<std::mutex> lock(this->Internals->ThreadMutex);
  if (this->Internals->Processing)
  {
    return;
  }
  auto state = std::make_shared<ProcessingState>();
  // The thread is started before Processing is set. If std::thread throws, the logic still counts
  // as not running and a later call can try again.
  this->Internals->ProcessingThread = std::thread(RunProcessingThread, state);
  this->Internals->Processing = state;
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::TerminateProcessingThread()
{
  std::shared_ptr<ProcessingState> state;
  std::thread thread;
  std::deque<std::function<void()>> dropped;
  {
    // Once the thread is no longer reported as running, it is stopping and its queue is
    // empty. The lock is not held while joining: the running item may still enqueue.
    std::lock_guard<std::mutex> lock(this->Internals->ThreadMutex);
    // Moving the state out leaves null behind, so a second caller arriving meanwhile returns below
    // without joining the same thread twice.
    state = std::move(this->Internals->Processing);
    thread = std::move(this->Internals->ProcessingThread);
    if (!state)
    {
      return;
    }
    // The lock order here is ThreadMutex, then the state's mutex. EnqueueProcessingWork releases
    // the first before taking the second, and the worker loop takes just the second, so they
    // cannot deadlock.
    std::lock_guard<std::mutex> queueLock(state->Mutex);
    // Set under the mutex the worker waits with; otherwise it could test the predicate, miss the
    // change and sleep through the notification.
    state->Stop = true;
    dropped.swap(state->Queue);
  }
  state->Condition.notify_all();
  // Items that never started release what they hold here, outside every lock.
  dropped.clear();
  if (std::this_thread::get_id() == thread.get_id())
  {
    // Asked from a work item: the thread cannot wait for itself. It ends once that item
    // returns, holding only the shared state.
    thread.detach();
  }
  else
  {
    // Blocks until the running item returns, so the caller must not hold a lock that item needs.
    thread.join();
  }
}

//----------------------------------------------------------------------------
bool vtkKivoApplicationLogic::IsProcessingThreadRunning()
{
  std::lock_guard<std::mutex> lock(this->Internals->ThreadMutex);
  // False from the moment termination begins, even though the last item may still be running.
  return this->Internals->Processing != nullptr;
}

//----------------------------------------------------------------------------
bool vtkKivoApplicationLogic::EnqueueProcessingWork(std::function<void()> work)
{
  // Calling an empty std::function throws, so it is refused here instead of failing later on the
  // worker.
  if (!work)
  {
    return false;
  }
  std::shared_ptr<ProcessingState> state;
  {
    std::lock_guard<std::mutex> lock(this->Internals->ThreadMutex);
    // The copied shared pointer keeps the state alive if the thread is terminated between this
    // lock and the next.
    state = this->Internals->Processing;
  }
  if (!state)
  {
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(state->Mutex);
    // Catches a termination that happened after the state was copied. Without it the item would be
    // accepted into a queue nobody reads.
    if (state->Stop)
    {
      return false;
    }
    state->Queue.push_back(std::move(work));
  }
  state->Condition.notify_one();
  // Means queued, not executed: a termination before the item's turn drops it.
  return true;
}

//----------------------------------------------------------------------------
// Requests

void vtkKivoApplicationLogic::RequestModified(vtkObject* object)
{
  if (!object)
  {
    return;
  }
  {
    std::lock_guard<std::mutex> lock(this->Internals->ModifiedMutex);
    // insert reports whether the pointer was new. Requests for A, A and B before any processing
    // leave the queue as A, B.
    if (this->Internals->ModifiedPending.insert(object).second)
    {
      this->Internals->ModifiedQueue.emplace_back(object);
    }
  }
  // Sent outside the lock because an observer may call ProcessModified right away, and that takes
  // the same non-recursive mutex. It is sent for duplicates too; a surplus ProcessModified call
  // finds the queue empty and returns.
  this->InvokeEvent(RequestModifiedEvent, &this->Internals->ModifiedRequest);
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::InvokeEventWithDelay(unsigned int delayMs, vtkObject* caller,
                                                   unsigned long event, void* callData)
{
  // Lives on the stack, so an observer has to copy the fields before it returns. The delay is only
  // passed along; no timer is started here.
  InvokeEventRequest request;
  request.Delay = static_cast<vtkTypeUInt32>(delayMs);
  request.Caller = caller;
  request.EventId = event;
  request.CallData = callData;
  this->InvokeEvent(RequestInvokeEvent, &request);
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::RequestModifiedCallback(vtkObject* caller, unsigned long,
                                                      void* clientData, void*)
{
  // Client data must be the application logic, and null is ignored. The event number is not looked
  // at, so whichever event this is attached to becomes a modified request for its sender.
  if (auto* self = static_cast<vtkKivoApplicationLogic*>(clientData))
  {
    self->RequestModified(caller);
  }
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::ProcessModified()
{
  vtkSmartPointer<vtkObject> object;
  {
    std::lock_guard<std::mutex> lock(this->Internals->ModifiedMutex);
    if (this->Internals->ModifiedQueue.empty())
    {
      return;
    }
    // The local reference is taken before the pop, since the queue may hold the last one.
    object = this->Internals->ModifiedQueue.front();
    this->Internals->ModifiedQueue.pop_front();
    // Removed from the pending set before Modified() runs, so a new request made during that call
    // is queued again and not lost.
    this->Internals->ModifiedPending.erase(object.GetPointer());
  }
  // Runs without the lock because its observers may call RequestModified, which locks the same
  // mutex.
  object->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::ProcessReadData() {}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogic::ProcessWriteData() {}
