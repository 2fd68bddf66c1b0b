/*
 * Queues requests to read files and scenes into nodes, write nodes to files and link nodes to one
 * another, then carries them out one per ProcessReadData or ProcessWriteData call. QueueRequest
 * stamps a request with a UID, stores it under the mutex and fires an event to say that work is
 * waiting; ProcessQueue later takes the oldest entry, runs its handler without the lock and
 * announces the UID as processed. Handlers look nodes up by ID only at that point, so a node may
 * have appeared or gone since the request. Failures surface as error or warning messages. Separate
 * helpers classify plugin paths and schedule tasks.
 */
#include "vtkOrvexApplicationLogic.h"

#include "vtkOrvexTask.h"

#include "vtkKivoCommandLineModuleNode.h"
#include "vtkKivoDisplayableNode.h"
#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoStorableNode.h"
#include "vtkKivoStorageNode.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkKivoTransformNode.h"
#include "vtkKivoTransformableNode.h"
#include "vtkKivoVolumeNode.h"

#include "vtkCallbackCommand.h"
#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

vtkStandardNewMacro(vtkOrvexApplicationLogic);

namespace
{
namespace fs = std::filesystem;

/// Whether the name is an in-memory reference to a node rather than a file.
bool IsNodeReference(const std::string& fileName)
{
  // Both outputs are required by the parser but dropped here; ShowReferencedNode parses the name
  // again to check them.
  std::uintptr_t address = 0;
  std::string nodeID;
  return vtkKivoScene::ParseNodeReference(fileName, address, nodeID);
}

/// The path's components after cleaning; empty for an empty path.
std::vector<std::string> CleanComponents(const std::string& text)
{
  // Comparing whole components instead of raw text keeps "/opt/app2/x" from counting as inside
  // "/opt/app". Cleaning is purely textual: "." and ".." are folded, but links are not resolved
  // and the path need not exist.
  std::vector<std::string> components;
  if (text.empty())
  {
    return components;
  }
  // Backslashes become slashes first, because on POSIX systems std::filesystem would take them as
  // ordinary characters and see one long component.
  std::string unified = text;
  std::replace(unified.begin(), unified.end(), '\\', '/');
  fs::path path(unified);
  if (path.is_relative())
  {
    // If the current directory cannot be determined, the path stays relative and is still split,
    // so it will not match an absolute folder.
    std::error_code error;
    fs::path current = fs::current_path(error);
    if (!error)
    {
      path = current / path;
    }
  }
  for (const fs::path& part : path.lexically_normal())
  {
    // A trailing separator shows up as an empty last component.
    if (!part.empty())
    {
      components.push_back(part.string());
    }
  }
  return components;
}

/// Whether the file lies strictly inside the folder.
bool IsInside(const std::vector<std::string>& file, const std::vector<std::string>& folder)
{
  // The size test must come before std::equal, which reads as many components from the file as the
  // folder has. It also makes the test strict: a folder is not inside itself. An empty folder
  // contains nothing.
  return !folder.empty() && file.size() > folder.size() &&
         std::equal(folder.begin(), folder.end(), file.begin());
}

// CMake writes CMakeCache.txt at the top of a build tree, so a home without one counts as
// installed. The error_code overload returns false instead of throwing, so a home that cannot be
// examined counts as installed too.
bool HomeIsInstalledTree(const std::string& applicationHomeDir)
{
  std::error_code error;
  fs::path home(applicationHomeDir);
  return !fs::exists(home / "CMakeCache.txt", error);
}

/// Whether a path lies strictly inside a folder; both absolute, normalized and with their
/// links resolved.
bool IsInsideFolder(const fs::path& file, const fs::path& folder)
{
  // For folder "/a/b", the file "/a/b/c" gives "c" and is inside, "/a/x" gives "../x" and is
  // outside, and "/a/b" itself gives ".". The result is empty when no relative path exists, as
  // with different roots. Only a first component of exactly ".." means outside, so "/a/b/..x" is
  // still inside.
  const fs::path relative = file.lexically_relative(folder);
  return !relative.empty() && relative != "." && *relative.begin() != "..";
}

/// Messages on one line, to become part of a message of the logic's own.
std::string OneLine(vtkKivoMessageCollection* messages)
{
  std::string text = messages->GetAllMessagesAsString();
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

/// A new storage node of the node's default class for the file; null for a node that has no
/// data files. It is not added to the scene, so the node keeps its own storage node and file
/// name. Its errors are not printed: they stay in its user messages, for the caller's report.
vtkSmartPointer<vtkKivoStorageNode> StorageNodeFor(vtkKivoNode* node, vtkKivoScene* scene,
                                                   const std::string& fileName)
{
  // The cast of a null node is null, so callers may pass a failed lookup straight in and get a
  // null storage node back.
  auto* storable = vtkKivoStorableNode::SafeDownCast(node);
  vtkSmartPointer<vtkKivoStorageNode> storage;
  if (storable)
  {
    // The created node arrives with a reference that the caller owns; TakeReference adopts it,
    // where a plain assignment would add a second one and leak the object.
    storage.TakeReference(storable->CreateDefaultStorageNode());
  }
  if (storage)
  {
    // VTK prints an error or warning only if nobody observes the event, so a command without a
    // callback is enough to silence it. The storage node holds its own reference to the command,
    // which therefore outlives this scope.
    vtkNew<vtkCallbackCommand> quiet;
    storage->AddObserver(vtkCommand::ErrorEvent, quiet);
    storage->AddObserver(vtkCommand::WarningEvent, quiet);
    storage->SetScene(scene);
    storage->SetFileName(fileName.c_str());
  }
  return storage;
}

/// Every file name of the scene's storage nodes, as full paths.
std::set<std::string> DataFilesOf(vtkKivoScene* scene)
{
  // A set, because a storage node's main file name may turn up again in its list of file names,
  // and several nodes may share a file.
  std::set<std::string> files;
  std::vector<vtkKivoNode*> nodes;
  scene->GetNodesByClass("vtkKivoStorageNode", nodes);
  for (vtkKivoNode* node : nodes)
  {
    auto* storage = vtkKivoStorageNode::SafeDownCast(node);
    if (!storage)
    {
      continue;
    }
    // A null or empty name is skipped before it is turned into a full path, so that a node without
    // a file adds no entry here.
    if (storage->GetFileName() && *storage->GetFileName())
    {
      files.insert(storage->GetFullNameFromFileName());
    }
    for (int i = 0; i < storage->GetNumberOfFileNames(); ++i)
    {
      files.insert(storage->GetFullNameFromNthFileName(i));
    }
  }
  return files;
}
} // namespace

//----------------------------------------------------------------------------
struct vtkOrvexApplicationLogic::Request
{
  // The kind selects the handler in ProcessQueue and decides which of the fields below carry
  // meaning; the others keep their defaults.
  enum KindType
  {
    ReadFileKind,
    ReadSceneKind,
    UpdateParentTransformKind,
    UpdateSubjectHierarchyLocationKind,
    AddNodeReferenceKind,
    WriteDataKind
  };
  // Needed by ProcessQueue, which declares an empty request and moves the queue's front into it.
  Request() = default;
  Request(KindType kind, std::string nodeID, std::string fileName, std::string otherNodeID = {},
          std::string role = {})
    : Kind(kind)
    , NodeID(std::move(nodeID))
    , FileName(std::move(fileName))
    , OtherNodeID(std::move(otherNodeID))
    , Role(std::move(role))
  {
  }

  KindType Kind = ReadFileKind;
  // Stays 0 until QueueRequest assigns the number.
  vtkTypeUInt64 UID = 0;
  std::string NodeID;
  /// File to read or write; the scene file of a scene request.
  std::string FileName;
  /// Transform, sibling or referenced node.
  std::string OtherNodeID;
  // Name under which AddNodeReference stores the reference; an empty one is rejected there.
  std::string Role;
  // Paired by index with SourceIDs: the content of source i in the scene file goes into target i
  // of the application's scene.
  std::vector<std::string> TargetIDs;
  std::vector<std::string> SourceIDs;
  // Whether to show the node after a successful read; ignored by write and linking requests.
  bool DisplayData = false;
  // Whether to remove the files afterwards. A single file is removed even when reading it failed.
  bool DeleteFile = false;
};

//----------------------------------------------------------------------------
class vtkOrvexApplicationLogic::vtkQueues
{
public:
  // Guards both queues and LastUID. It is not recursive, so it must not be held while an event is
  // fired or a handler runs, as either may come back to the queues.
  std::mutex Mutex;
  // Holds the transform, hierarchy and node reference updates as well as the reads, so that these
  // run in the order they were requested.
  std::deque<Request> Read;
  std::deque<Request> Write;
  // Shared by both queues, so a UID identifies a request whichever queue it is in. It is
  // incremented before use: the first request gets 1, and 0 means not queued.
  vtkTypeUInt64 LastUID = 0;
  // Read later by queued deliveries: they live as long as the logic.
  ProcessingRequest ReadRequest = { 0 };
  ProcessingRequest WriteRequest = { 0 };
};

//----------------------------------------------------------------------------
vtkOrvexApplicationLogic::vtkOrvexApplicationLogic()
  : Queues(new vtkQueues)
{
}

//----------------------------------------------------------------------------
vtkOrvexApplicationLogic::~vtkOrvexApplicationLogic()
{
  // Queued work may call into this class: stop the thread before this level goes away.
  this->TerminateProcessingThread();
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  // One lock covers the three values, so the printed sizes and the UID belong to the same moment.
  std::lock_guard<std::mutex> lock(this->Queues->Mutex);
  os << indent << "ReadDataQueueSize: " << this->Queues->Read.size() << "\n";
  os << indent << "WriteDataQueueSize: " << this->Queues->Write.size() << "\n";
  os << indent << "LastRequestUID: " << this->Queues->LastUID << "\n";
}

//----------------------------------------------------------------------------
int vtkOrvexApplicationLogic::ScheduleTask(vtkOrvexTask* task)
{
  if (!task)
  {
    return 0;
  }
  // The lambda copies this smart pointer, which keeps the task alive until the work item is
  // destroyed, even if the caller drops its own reference right away.
  vtkSmartPointer<vtkOrvexTask> held = task;
  return this->EnqueueProcessingWork([held] { held->Execute(); }) ? 1 : 0;
}

//----------------------------------------------------------------------------
bool vtkOrvexApplicationLogic::IsPluginInstalled(const std::string& filePath,
                                                 const std::string& applicationHomeDir)
{
  // An empty home has to be rejected before HomeIsInstalledTree, which would otherwise look for
  // CMakeCache.txt in the current directory.
  if (filePath.empty() || applicationHomeDir.empty())
  {
    return false;
  }
  // In a build tree the answer is false for every plugin, wherever its file lies.
  return HomeIsInstalledTree(applicationHomeDir) &&
         IsInside(CleanComponents(filePath), CleanComponents(applicationHomeDir));
}

//----------------------------------------------------------------------------
bool vtkOrvexApplicationLogic::IsPluginBuiltIn(const std::string& filePath,
                                               const std::string& applicationHomeDir,
                                               const std::string& applicationRevision)
{
  // Unlike IsPluginInstalled, this makes no check for a build tree, so a plugin in one can be
  // built in.
  const std::vector<std::string> file = CleanComponents(filePath);
  if (!IsInside(file, CleanComponents(applicationHomeDir)))
  {
    return false;
  }
  // Extensions live under the home as well and are told apart by this folder name. With home
  // "/opt/app" and revision "123", "/opt/app/lib/x.so" is built in, while
  // "/opt/app/Extensions-123/M/x.so" is not. The name must match a whole component, so a folder of
  // another revision does not count.
  const std::string extensionsFolder = "Extensions-" + applicationRevision;
  // Every component but the last (the file itself) is a folder of the path.
  return std::find(file.begin(), file.end() - 1, extensionsFolder) == file.end() - 1;
}

//----------------------------------------------------------------------------
bool vtkOrvexApplicationLogic::IsEmbeddedModule(const std::string& filePath,
                                                const std::string& applicationHomeDir,
                                                const std::string& applicationRevision)
{
  return IsPluginBuiltIn(filePath, applicationHomeDir, applicationRevision);
}

//----------------------------------------------------------------------------
std::string vtkOrvexApplicationLogic::GetModuleShareDirectory(const std::string& moduleName,
                                                              const std::string& filePath)
{
  std::vector<std::string> file = CleanComponents(filePath);
  // At least "/", "lib", version, kind and the file name.
  if (moduleName.empty() || file.size() < 5)
  {
    return std::string();
  }
  // Counted from the end, so the depth of the install prefix does not matter.
  // "/opt/app/lib/V-1/kind/libM.so" has 7 components, so lib is 3 and component 3 must be "lib".
  // For module "M" the result is "/opt/app/share/V-1/qt-loadable-modules/M". The result is
  // composed from the path alone; whether the directory exists is not checked.
  const size_t lib = file.size() - 4;
  if (file[lib] != "lib")
  {
    return std::string();
  }
  fs::path share;
  for (size_t i = 0; i < lib; ++i)
  {
    share /= file[i];
  }
  share /= "share";
  share /= file[lib + 1];
  share /= "qt-loadable-modules";
  share /= moduleName;
  return share.generic_string();
}

//----------------------------------------------------------------------------
// Read and write requests

vtkTypeUInt64 vtkOrvexApplicationLogic::QueueRequest(Request request, bool write)
{
  vtkTypeUInt64 uid = 0;
  {
    // The UID is taken under the lock, so that queue order and UID order agree.
    std::lock_guard<std::mutex> lock(this->Queues->Mutex);
    // Kept in a local as well, because the request is moved into the queue and another thread may
    // have taken it out again before this method returns.
    uid = ++this->Queues->LastUID;
    request.UID = uid;
    (write ? this->Queues->Write : this->Queues->Read).push_back(std::move(request));
  }
  // The event is fired after the lock is released, so an observer that reacts at once can call
  // ProcessReadData or GetReadDataQueueSize without a deadlock. By the time an observer hears of
  // it, the request may already have been processed.
  if (write)
  {
    this->InvokeEvent(RequestWriteDataEvent, &this->Queues->WriteRequest);
  }
  else
  {
    this->InvokeEvent(RequestReadDataEvent, &this->Queues->ReadRequest);
  }
  return uid;
}

//----------------------------------------------------------------------------
vtkTypeUInt64 vtkOrvexApplicationLogic::RequestReadFile(const char* nodeID, const char* fileName,
                                                        int displayData, int deleteFile)
{
  // A null pointer becomes an empty string, since constructing a std::string from null is
  // undefined. The bad request is still queued and gets a UID; it is reported when processed.
  Request request(Request::ReadFileKind, nodeID ? nodeID : "", fileName ? fileName : "");
  request.DisplayData = displayData != 0;
  request.DeleteFile = deleteFile != 0;
  return this->QueueRequest(std::move(request), false);
}

//----------------------------------------------------------------------------
vtkTypeUInt64 vtkOrvexApplicationLogic::RequestReadScene(const std::string& sceneFileName,
                                                         std::vector<std::string>& targetIDs,
                                                         std::vector<std::string>& sourceIDs,
                                                         int displayData, int deleteFile)
{
  Request request(Request::ReadSceneKind, std::string(), sceneFileName);
  // The lists are copied, so the caller may change or destroy its vectors after the call. Their
  // lengths are compared only in ReadScene.
  request.TargetIDs = targetIDs;
  request.SourceIDs = sourceIDs;
  request.DisplayData = displayData != 0;
  request.DeleteFile = deleteFile != 0;
  return this->QueueRequest(std::move(request), false);
}

//----------------------------------------------------------------------------
vtkTypeUInt64 vtkOrvexApplicationLogic::RequestUpdateParentTransform(
  const std::string& nodeID, const std::string& transformNodeID)
{
  // Using the read queue makes the update run after the reads requested before it, so it can refer
  // to what those reads bring about. The transform's ID travels in OtherNodeID.
  return this->QueueRequest(
    Request(Request::UpdateParentTransformKind, nodeID, std::string(), transformNodeID), false);
}

//----------------------------------------------------------------------------
vtkTypeUInt64 vtkOrvexApplicationLogic::RequestUpdateSubjectHierarchyLocation(
  const std::string& nodeID, const std::string& siblingNodeID)
{
  // The sibling travels in OtherNodeID. Nothing is looked up yet, so either node may still be
  // missing from the scene at this point.
  return this->QueueRequest(
    Request(Request::UpdateSubjectHierarchyLocationKind, nodeID, std::string(), siblingNodeID),
    false);
}

//----------------------------------------------------------------------------
vtkTypeUInt64 vtkOrvexApplicationLogic::RequestAddNodeReference(
  const std::string& referencingNodeID, const std::string& referencedNodeID,
  const std::string& role)
{
  return this->QueueRequest(Request(Request::AddNodeReferenceKind, referencingNodeID, std::string(),
                                    referencedNodeID, role),
                            false);
}

//----------------------------------------------------------------------------
vtkTypeUInt64 vtkOrvexApplicationLogic::RequestWriteData(const char* nodeID, const char* fileName)
{
  // Writes have their own queue, so there is no fixed order between a write and a read requested
  // around the same time.
  return this->QueueRequest(
    Request(Request::WriteDataKind, nodeID ? nodeID : "", fileName ? fileName : ""), true);
}

//----------------------------------------------------------------------------
int vtkOrvexApplicationLogic::GetReadDataQueueSize()
{
  // The size is a snapshot: other threads may add or take requests as soon as the lock is
  // released.
  std::lock_guard<std::mutex> lock(this->Queues->Mutex);
  return static_cast<int>(this->Queues->Read.size());
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogic::ProcessReadData()
{
  this->ProcessQueue(false);
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogic::ProcessWriteData()
{
  this->ProcessQueue(true);
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogic::ProcessQueue(bool write)
{
  // The request is moved out under the lock and handled after it is released, so slow file work
  // does not block threads that queue more requests, and a handler may queue some itself.
  Request request;
  {
    std::lock_guard<std::mutex> lock(this->Queues->Mutex);
    std::deque<Request>& queue = write ? this->Queues->Write : this->Queues->Read;
    // Calling with nothing queued is harmless: no handler runs and no processed event is fired.
    if (queue.empty())
    {
      return;
    }
    request = std::move(queue.front());
    queue.pop_front();
  }
  switch (request.Kind)
  {
    case Request::ReadFileKind:
      // A file request may name a node held in memory; reading that name as a file would fail, so
      // it is only checked and shown.
      if (IsNodeReference(request.FileName))
      {
        this->ShowReferencedNode(request);
      }
      else
      {
        this->ReadFile(request);
      }
      break;
    case Request::ReadSceneKind:
      this->ReadScene(request);
      break;
    case Request::UpdateParentTransformKind:
      this->UpdateParentTransform(request);
      break;
    case Request::UpdateSubjectHierarchyLocationKind:
      this->UpdateSubjectHierarchyLocation(request);
      break;
    case Request::AddNodeReferenceKind:
      this->AddNodeReference(request);
      break;
    case Request::WriteDataKind:
      this->WriteData(request);
      break;
  }
  // Fired whether the handler succeeded or not, so it means that the request is finished, not that
  // it worked. The value equals the one returned when the request was queued.
  vtkTypeUInt64 uid = request.UID;
  this->InvokeEvent(RequestProcessedEvent, &uid);
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogic::ReadFile(const Request& request)
{
  vtkKivoScene* scene = this->GetKivoScene();
  vtkKivoNode* node = scene ? scene->GetNodeByID(request.NodeID) : nullptr;
  // Created before the checks below: it is null both for a missing node and for one without data
  // files, and the branches tell these cases apart.
  vtkSmartPointer<vtkKivoStorageNode> storage = StorageNodeFor(node, scene, request.FileName);
  auto* storable = vtkKivoStorableNode::SafeDownCast(node);
  if (!node)
  {
    vtkErrorMacro("RequestReadFile: there is no node " << request.NodeID << " in the scene to read "
                                                       << request.FileName << " into");
  }
  else if (auto* module = vtkKivoCommandLineModuleNode::SafeDownCast(node))
  {
    // A return-parameter file: the run's simple results go into the node's parameters.
    if (!module->ReadParameterFile(request.FileName))
    {
      vtkErrorMacro("RequestReadFile: reading the return parameters "
                    << request.FileName << " into node " << request.NodeID << " failed");
    }
  }
  else if (!storage)
  {
    vtkErrorMacro("RequestReadFile: node " << request.NodeID << " (" << node->GetClassName()
                                           << ") cannot be read from a file");
  }
  else
  {
    // A storage node exists only if the cast to a storable node succeeded, so storable is not null
    // here.
    if (!storage->ReadData(storable, true))
    {
      vtkErrorMacro("RequestReadFile: reading "
                    << request.FileName << " into node " << request.NodeID
                    << " failed: " << OneLine(storage->GetUserMessages()));
    }
    else if (request.DisplayData)
    {
      this->ShowReadData(storable);
    }
  }
  std::error_code error;
  // Reached from every branch, so a file marked for deletion goes even if the node was missing or
  // the read failed. remove returns false without an error when the file does not exist, so only a
  // real failure warns.
  if (request.DeleteFile && !request.FileName.empty() &&
      !fs::remove(fs::u8path(request.FileName), error) && error)
  {
    vtkWarningMacro("RequestReadFile: cannot remove " << request.FileName << ": "
                                                      << error.message());
  }
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogic::ShowReferencedNode(const Request& request)
{
  // An in-process module filled the node in memory: there is nothing to read, and the
  // reference names no file to remove.
  vtkKivoScene* scene = this->GetKivoScene();
  vtkKivoNode* node = scene ? scene->GetNodeByID(request.NodeID) : nullptr;
  std::uintptr_t address = 0;
  std::string referencedID;
  vtkKivoScene::ParseNodeReference(request.FileName, address, referencedID);
  // The reference must carry the address of this very scene and the ID of the requested node. The
  // same ID can exist in another scene, so the ID alone would not prove that this node was filled.
  if (!node || address != reinterpret_cast<std::uintptr_t>(scene) || referencedID != request.NodeID)
  {
    vtkErrorMacro("RequestReadFile: " << request.FileName << " does not name node "
                                      << request.NodeID << " of the scene");
    return;
  }
  if (request.DisplayData)
  {
    this->ShowReadData(node);
  }
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogic::ShowReadData(vtkKivoNode* node)
{
  auto* displayable = vtkKivoDisplayableNode::SafeDownCast(node);
  if (!displayable)
  {
    return;
  }
  // Comes before visibility is set, so that there are display nodes for it to act on.
  displayable->CreateDefaultDisplayNodes();
  auto* volume = vtkKivoVolumeNode::SafeDownCast(node);
  // Nodes other than volumes are shown by their own visibility; volumes are shown by becoming the
  // active selection below.
  if (!volume)
  {
    displayable->SetDisplayVisibility(1);
    return;
  }
  vtkKivoSelectionNode* selection = this->GetSelectionNode();
  if (!selection)
  {
    return;
  }
  // Label maps are volumes too, so they are singled out first and take the label slot, leaving the
  // active volume as it was.
  if (vtkKivoLabelMapVolumeNode::SafeDownCast(volume))
  {
    selection->SetActiveLabelVolumeID(volume->GetID());
  }
  else
  {
    selection->SetActiveVolumeID(volume->GetID());
  }
  // Must follow the change of the ID above, so that the new selection is the one passed on.
  this->PropagateVolumeSelection(0);
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogic::ReadScene(const Request& request)
{
  vtkKivoScene* scene = this->GetKivoScene();
  const fs::path sceneFile = fs::u8path(request.FileName);
  // The file is imported into a temporary scene, so that only the requested nodes' content reaches
  // the application's scene. Its nodes last until the end of this method, which the file cleanup
  // relies on.
  vtkNew<vtkKivoScene> miniScene;
  bool read = false;
  if (!scene)
  {
    vtkErrorMacro("RequestReadScene: no scene to read " << request.FileName << " into");
  }
  else
  {
    // Has to precede the import: the temporary scene can create only node classes it knows,
    // including those registered with the application's scene at run time.
    scene->CopyRegisteredNodesToScene(miniScene);
    miniScene->SetURL(request.FileName.c_str());
    // Relative data file names in the scene file are resolved against its own folder.
    miniScene->SetRootDirectory(sceneFile.parent_path().u8string().c_str());
    vtkNew<vtkKivoMessageCollection> messages;
    // Observing starts before the import, so that messages raised during it are collected for the
    // report.
    messages->AddObservedObject(miniScene);
    read = miniScene->Import() != 0;
    if (!read)
    {
      vtkErrorMacro("RequestReadScene: cannot read the scene file " << request.FileName << ": "
                                                                    << OneLine(messages));
    }
    else if (messages->GetNumberOfMessages() > 0)
    {
      vtkWarningMacro("RequestReadScene: reading " << request.FileName << ": "
                                                   << OneLine(messages));
    }
  }
  if (read && request.TargetIDs.size() != request.SourceIDs.size())
  {
    vtkWarningMacro("RequestReadScene: " << request.TargetIDs.size() << " targets for "
                                         << request.SourceIDs.size()
                                         << " sources; the ones without a partner are skipped");
  }
  // Three targets and two sources give two pairs. A failed read gives 0, which also covers a null
  // scene, so the loop may use the scene unchecked.
  const size_t count = read ? std::min(request.TargetIDs.size(), request.SourceIDs.size()) : 0;
  for (size_t i = 0; i < count; ++i)
  {
    vtkKivoNode* source = miniScene->GetNodeByID(request.SourceIDs[i]);
    vtkKivoNode* target = scene->GetNodeByID(request.TargetIDs[i]);
    if (!source || !target)
    {
      vtkWarningMacro("RequestReadScene: skipped "
                      << request.SourceIDs[i] << " -> " << request.TargetIDs[i] << ": "
                      << (!source ? "no such node in " + request.FileName
                                  : std::string("no such node in the scene")));
      continue;
    }
    // Either class may derive from the other; only unrelated classes are refused. A skipped pair
    // does not stop the remaining ones.
    if (!source->IsA(target->GetClassName()) && !target->IsA(source->GetClassName()))
    {
      vtkWarningMacro("RequestReadScene: skipped "
                      << request.SourceIDs[i] << " -> " << request.TargetIDs[i] << ": a "
                      << source->GetClassName() << " cannot go into a " << target->GetClassName());
      continue;
    }
    target->CopyContent(source, true);
    if (request.DisplayData)
    {
      this->ShowReadData(target);
    }
  }
  if (!request.DeleteFile)
  {
    return;
  }
  // Only what the scene file placed in its own folder is removed: names that lead elsewhere
  // (absolute paths, "..", links) may be anybody's files.
  std::error_code error;
  // A bare file name has an empty parent path, hence ".". Resolving links here and for each data
  // file makes both sides comparable in IsInsideFolder.
  const fs::path folder = fs::weakly_canonical(
    sceneFile.has_parent_path() ? sceneFile.parent_path() : fs::path("."), error);
  // After a failed read the list of data files cannot be relied on, so only the scene file itself
  // is removed.
  for (const std::string& name : read ? DataFilesOf(miniScene) : std::set<std::string>())
  {
    std::error_code fileError;
    const fs::path file = fs::weakly_canonical(fs::u8path(name), fileError);
    // A path that could not be resolved is kept as well, since its real location is unknown. With
    // folder "/tmp/run", the name "/tmp/run/../x.dat" resolves to "/tmp/x.dat" and stays.
    if (error || fileError || !IsInsideFolder(file, folder))
    {
      vtkWarningMacro("RequestReadScene: kept " << name
                                                << ": it lies outside the scene file's folder");
      continue;
    }
    // Directories and names without an existing file are passed over, and a failed removal here is
    // not reported.
    if (fs::is_regular_file(file, fileError))
    {
      fs::remove(file, fileError);
    }
  }
  // The call resets the error code, so an earlier failure to resolve the folder does not show up
  // in this test. A scene file that is already gone is no error.
  if (!fs::remove(sceneFile, error) && error)
  {
    vtkWarningMacro("RequestReadScene: cannot remove " << request.FileName << ": "
                                                       << error.message());
  }
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogic::UpdateParentTransform(const Request& request)
{
  vtkKivoScene* scene = this->GetKivoScene();
  vtkKivoNode* node = scene ? scene->GetNodeByID(request.NodeID) : nullptr;
  auto* transformable = vtkKivoTransformableNode::SafeDownCast(node);
  auto* transform =
    vtkKivoTransformNode::SafeDownCast(scene ? scene->GetNodeByID(request.OtherNodeID) : nullptr);
  // Both nodes are checked before anything changes, so a failed request leaves the current parent
  // transform in place.
  if (!transformable)
  {
    vtkWarningMacro("RequestUpdateParentTransform: "
                    << (node ? "node " + request.NodeID + " cannot be transformed"
                             : "there is no node " + request.NodeID + " in the scene"));
    return;
  }
  if (!transform)
  {
    vtkWarningMacro("RequestUpdateParentTransform: there is no transform node "
                    << request.OtherNodeID << " in the scene");
    return;
  }
  transformable->SetAndObserveTransformNodeID(transform->GetID());
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogic::UpdateSubjectHierarchyLocation(const Request& request)
{
  vtkKivoScene* scene = this->GetKivoScene();
  vtkKivoSubjectHierarchyNode* hierarchy =
    scene ? vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(scene) : nullptr;
  vtkKivoNode* node = scene ? scene->GetNodeByID(request.NodeID) : nullptr;
  vtkKivoNode* sibling = scene ? scene->GetNodeByID(request.OtherNodeID) : nullptr;
  // A missing scene, hierarchy or node all end up as the invalid ID, so a single test below covers
  // every case.
  const vtkIdType item = hierarchy && node ? hierarchy->GetItemByDataNode(node)
                                           : vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  const vtkIdType siblingItem = hierarchy && sibling ? hierarchy->GetItemByDataNode(sibling)
                                                     : vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  if (item == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID ||
      siblingItem == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    vtkWarningMacro("RequestUpdateSubjectHierarchyLocation: no subject hierarchy item for "
                    << (item == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID
                          ? request.NodeID
                          : request.OtherNodeID));
    return;
  }
  // The item joins the sibling's parent and so ends up beside the sibling, not under it.
  hierarchy->SetItemParent(item, hierarchy->GetItemParent(siblingItem));
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogic::AddNodeReference(const Request& request)
{
  vtkKivoScene* scene = this->GetKivoScene();
  vtkKivoNode* referencing = scene ? scene->GetNodeByID(request.NodeID) : nullptr;
  vtkKivoNode* referenced = scene ? scene->GetNodeByID(request.OtherNodeID) : nullptr;
  if (!referencing || !referenced || request.Role.empty())
  {
    // An empty role is reported first, even if nodes are missing too; after that the referencing
    // node is named before the referenced one.
    vtkWarningMacro(
      "RequestAddNodeReference: " << (request.Role.empty()
                                        ? std::string("the role is empty")
                                        : "there is no node " +
                                            (referencing ? request.OtherNodeID : request.NodeID) +
                                            " in the scene"));
    return;
  }
  referencing->AddNodeReferenceID(request.Role.c_str(), referenced->GetID());
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogic::WriteData(const Request& request)
{
  vtkKivoScene* scene = this->GetKivoScene();
  vtkKivoNode* node = scene ? scene->GetNodeByID(request.NodeID) : nullptr;
  // Writing through a temporary storage node lets a node be exported to this file without changing
  // where the scene says its data is stored.
  vtkSmartPointer<vtkKivoStorageNode> storage = StorageNodeFor(node, scene, request.FileName);
  if (!storage)
  {
    vtkErrorMacro(
      "RequestWriteData: " << (node ? "node " + request.NodeID + " cannot be written to a file"
                                    : "there is no node " + request.NodeID + " in the scene"));
    return;
  }
  if (!storage->WriteData(node))
  {
    vtkErrorMacro("RequestWriteData: writing node "
                  << request.NodeID << " to " << request.FileName
                  << " failed: " << OneLine(storage->GetUserMessages()));
  }
}
