// Scene files and scene bundles of vtkKivoScene: writing and reading them, and the root
// directory that relative data file names depend on.

#include "vtkKivoScene.h"

#include "vtkArchive.h"
#include "vtkKivoI18N.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoNode.h"
#include "vtkKivoStorableNode.h"
#include "vtkKivoStorageNode.h"

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkImageData.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPNGWriter.h"
#include "vtkSmartPointer.h"
#include "vtkWeakPointer.h"
#include "vtkXMLDataElement.h"
#include "vtkXMLDataParser.h"
#include "vtkXMLParser.h"
#include "vtkXMLUtilities.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <unordered_set>

namespace fs = std::filesystem;

namespace
{
const char SceneFileRootName[] = "Kivo";
const char SceneFileVersion[] = "1";

// Collects the error texts a VTK object reports while it is observed.
class ErrorCollector
{
public:
  explicit ErrorCollector(vtkObject* object)
    : Object(object)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void* callData)
      {
        auto* self = static_cast<ErrorCollector*>(clientData);
        std::string text = callData ? static_cast<const char*>(callData) : "";
        size_t start = text.find("): ");
        text = start == std::string::npos ? text : text.substr(start + 3);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        {
          text.pop_back();
        }
        self->Text += (self->Text.empty() ? "" : "; ") + text;
      });
    this->Tag = object->AddObserver(vtkCommand::ErrorEvent, this->Command);
  }
  ~ErrorCollector() { this->Object->RemoveObserver(this->Tag); }
  std::string Text;

private:
  vtkObject* Object;
  unsigned long Tag;
  vtkNew<vtkCallbackCommand> Command;
};

// The most nodes a scene file may name. Each node read costs a few kilobytes and the file
// only tens of bytes: past this a damaged or hostile file would take minutes and gigabytes
// before anything could be said about it.
constexpr size_t MaximumNodesInSceneFile = 250000;

// Counts the elements under the document's root, stopping as soon as there are more than the
// limit; builds nothing.
class NodeElementCounter : public vtkXMLParser
{
public:
  static NodeElementCounter* New();
  vtkTypeMacro(NodeElementCounter, vtkXMLParser);

  size_t Limit = MaximumNodesInSceneFile;
  size_t Count = 0;
  bool OverLimit() const { return this->Count > this->Limit; }

protected:
  NodeElementCounter() = default;
  void StartElement(const char*, const char**) override
  {
    this->Count += this->Depth == 1 ? 1 : 0;
    ++this->Depth;
  }
  void EndElement(const char*) override { --this->Depth; }
  int ParseBuffer(const char* buffer, unsigned int count) override
  {
    return this->OverLimit() ? 0 : this->Superclass::ParseBuffer(buffer, count);
  }

private:
  int Depth = 0;
};
vtkStandardNewMacro(NodeElementCounter);

// A new, empty folder in the system's temporary folder; empty path on failure.
fs::path MakeTemporaryFolder()
{
  std::error_code error;
  fs::path base = fs::temp_directory_path(error);
  if (error)
  {
    base = "/tmp";
  }
  std::string pattern = (base / "kivo-scene-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data()))
  {
    return fs::path();
  }
  return fs::path(buffer.data());
}

// Removes the folder when it goes out of scope (links inside are removed, not followed).
struct TemporaryFolder
{
  fs::path Path = MakeTemporaryFolder();
  ~TemporaryFolder()
  {
    std::error_code error;
    if (!this->Path.empty())
    {
      fs::remove_all(this->Path, error);
    }
  }
};

// A file-name-safe form of a node name, never empty.
std::string SafeFileStem(const std::string& name)
{
  const std::string stem = vtkKivoStorageNode::GetSafeFileStem(name);
  return stem.empty() ? std::string("data") : stem;
}

// The scene's nodes at this moment, each kept alive while the caller works through them
// (callbacks of the work may add or remove nodes).
std::vector<vtkSmartPointer<vtkKivoNode>> NodesOf(vtkKivoScene* scene)
{
  std::vector<vtkKivoNode*> nodes;
  scene->GetNodesByClass("vtkKivoNode", nodes);
  return std::vector<vtkSmartPointer<vtkKivoNode>>(nodes.begin(), nodes.end());
}

// The URL and root directory of a scene, put back when a read fails.
class SceneLocation
{
public:
  explicit SceneLocation(vtkKivoScene* scene)
    : Scene(scene)
    , URL(scene->GetURL() ? scene->GetURL() : "")
    , HadURL(scene->GetURL() != nullptr)
    , RootDirectory(scene->GetRootDirectory() ? scene->GetRootDirectory() : ".")
  {
  }
  void Restore()
  {
    this->Scene->SetURL(this->HadURL ? this->URL.c_str() : nullptr);
    this->Scene->SetRootDirectory(this->RootDirectory.c_str());
  }

private:
  vtkKivoScene* Scene;
  std::string URL;
  bool HadURL;
  std::string RootDirectory;
};
} // namespace

//----------------------------------------------------------------------------
bool vtkKivoScene::IsFilePathRelative(const char* path)
{
  return path && *path && path[0] != '/';
}

//----------------------------------------------------------------------------
void vtkKivoScene::SetRootDirectory(const char* rootDirectory)
{
  if ((!rootDirectory && !this->RootDirectory) ||
      (rootDirectory && this->RootDirectory &&
       std::strcmp(rootDirectory, this->RootDirectory) == 0))
  {
    return;
  }
  // Relative data file names go on naming the files they name now.
  std::vector<vtkKivoNode*> storageNodes;
  this->GetNodesByClass("vtkKivoStorageNode", storageNodes);
  for (vtkKivoNode* node : storageNodes)
  {
    static_cast<vtkKivoStorageNode*>(node)->MakeFileNamesAbsolute(this->RootDirectory);
  }
  delete[] this->RootDirectory;
  this->RootDirectory = nullptr;
  if (rootDirectory)
  {
    this->RootDirectory = new char[std::strlen(rootDirectory) + 1];
    std::strcpy(this->RootDirectory, rootDirectory);
  }
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoScene::ReportError(vtkKivoMessageCollection* userMessages, const std::string& message)
{
  if (userMessages)
  {
    userMessages->AddMessage(vtkCommand::ErrorEvent, message);
  }
  vtkErrorMacro(<< message);
}

//----------------------------------------------------------------------------
void vtkKivoScene::WriteNodesXML(vtkXMLDataElement* parent)
{
  if (!parent)
  {
    return;
  }
  for (const auto& node : NodesOf(this))
  {
    if (!node->GetSaveWithScene())
    {
      continue;
    }
    const char* tag = this->GetTagByClassName(node->GetClassName());
    vtkNew<vtkXMLDataElement> element;
    element->SetName(tag ? tag : node->GetNodeTagName());
    node->WriteXML(element);
    parent->AddNestedElement(element);
  }
}

//----------------------------------------------------------------------------
int vtkKivoScene::ImportNodesXML(vtkXMLDataElement* parent, vtkKivoMessageCollection* userMessages,
                                 bool readData)
{
  if (!parent)
  {
    return 0;
  }
  // Create every node first, so that clashing IDs can be remapped in all references before
  // any node enters the scene.
  std::vector<vtkSmartPointer<vtkKivoNode>> created;
  std::vector<std::string> fileIDs;
  for (int i = 0; i < parent->GetNumberOfNestedElements(); ++i)
  {
    vtkXMLDataElement* element = parent->GetNestedElement(i);
    const char* className = this->GetClassNameByTag(element->GetName());
    vtkSmartPointer<vtkKivoNode> node;
    if (className)
    {
      node.TakeReference(this->CreateNodeByClass(className));
    }
    if (!node)
    {
      std::string message = vtkKivoTr("vtkKivoScene", "Unknown node type in scene file: ") +
                            (element->GetName() ? element->GetName() : "");
      if (userMessages)
      {
        userMessages->AddMessage(vtkCommand::WarningEvent, message);
      }
      vtkWarningMacro(<< message);
      continue;
    }
    node->ReadXMLAttributes(element);
    if (auto* storage = vtkKivoStorageNode::SafeDownCast(node))
    {
      // Relative names in the file are relative to the root directory now; they must go on
      // naming the same files when it changes.
      storage->MakeFileNamesAbsolute(this->RootDirectory);
    }
    created.push_back(node);
    fileIDs.push_back(node->GetID() ? node->GetID() : "");
  }

  std::vector<std::pair<std::string, std::string>> remaps;
  // A file ID shared by several nodes is remapped once: the first remap rewrites every
  // reference to it, so later ones would find nothing left to rewrite (and a damaged file
  // naming one ID a million times would cost a pass over every node for each of them).
  std::unordered_set<std::string> remapped;
  auto remap = [&](const std::string& from, const std::string& to)
  {
    if (remapped.insert(from).second)
    {
      remaps.emplace_back(from, to);
    }
  };
  // IDs of the file count as taken while new ones are generated.
  this->ReserveNodeIDs(fileIDs);
  std::set<std::string> claimed;
  for (size_t i = 0; i < created.size(); ++i)
  {
    vtkKivoNode* node = created[i];
    const std::string& fileID = fileIDs[i];
    vtkKivoNode* existingSingleton =
      node->GetSingletonTag()
        ? this->GetSingletonNodeOfClass(node->GetSingletonTag(), node->GetClassName())
        : nullptr;
    if (existingSingleton)
    {
      if (!fileID.empty() && fileID != existingSingleton->GetID())
      {
        remap(fileID, existingSingleton->GetID());
      }
      continue;
    }
    if (fileID.empty())
    {
      continue;
    }
    if (this->GetNodeByID(fileID) || !claimed.insert(fileID).second)
    {
      std::string newID = this->GenerateUniqueID(node);
      claimed.insert(newID);
      remap(fileID, newID);
      node->SetID(newID.c_str());
    }
  }
  for (const auto& remap : remaps)
  {
    for (const auto& node : created)
    {
      node->UpdateReferenceID(remap.first.c_str(), remap.second.c_str());
    }
  }

  std::vector<vtkKivoNode*> added;
  for (size_t i = 0; i < created.size(); ++i)
  {
    vtkKivoNode* node = this->AddNode(created[i]);
    if (node == created[i])
    {
      added.push_back(node);
    }
    double progress = static_cast<double>(i + 1) / static_cast<double>(created.size());
    this->InvokeEvent(ImportProgressFeedbackEvent, &progress);
  }

  if (readData)
  {
    this->ReadNodeData(added, userMessages);
  }
  return 1;
}

//----------------------------------------------------------------------------
int vtkKivoScene::Commit(const char* url, vtkKivoMessageCollection* userMessages)
{
  std::string fileName = url ? url : (this->URL ? this->URL : "");
  if (fileName.empty())
  {
    this->ReportError(userMessages,
                      vtkKivoTr("vtkKivoScene", "Saving the scene failed: no file name is set."));
    return 0;
  }
  this->StartState(SaveState);
  vtkNew<vtkXMLDataElement> root;
  root->SetName(SceneFileRootName);
  root->SetAttribute("version", SceneFileVersion);
  this->WriteNodesXML(root);

  fs::path path = fs::u8path(fileName);
  std::error_code error;
  if (path.has_parent_path())
  {
    fs::create_directories(path.parent_path(), error);
  }
  // Written next to the target and renamed, so a failed write never damages an existing file.
  fs::path temporary = path;
  temporary += ".part";
  vtkIndent indent;
  bool written =
    vtkXMLUtilities::WriteElementToFile(root, temporary.u8string().c_str(), &indent) != 0;
  if (written)
  {
    fs::rename(temporary, path, error);
    written = !error;
  }
  double progress = 1.0;
  this->InvokeEvent(SaveProgressFeedbackEvent, &progress);
  if (!written)
  {
    fs::remove(temporary, error);
    this->ReportError(
      userMessages, vtkKivoTr("vtkKivoScene", "Saving the scene failed: cannot write ") + fileName);
  }
  else
  {
    this->ResetStoredTime();
    // A save never passes for complete while a node holds data nothing could write.
    for (const auto& node : NodesOf(this))
    {
      auto* storable = vtkKivoStorableNode::SafeDownCast(node);
      std::string warning = (storable && storable->GetSaveWithScene())
                              ? storable->GetUnwrittenDataWarning()
                              : std::string();
      if (warning.empty())
      {
        continue;
      }
      if (userMessages)
      {
        userMessages->AddMessage(vtkCommand::WarningEvent, warning);
      }
      else
      {
        vtkWarningMacro("Commit: " << warning);
      }
    }
  }
  this->EndState(SaveState);
  return written ? 1 : 0;
}

//----------------------------------------------------------------------------
vtkXMLDataElement* vtkKivoScene::ReadSceneFile(vtkKivoMessageCollection* userMessages)
{
  std::string fileName = this->URL ? this->URL : "";
  std::error_code error;
  if (fileName.empty() || !fs::is_regular_file(fs::u8path(fileName), error))
  {
    this->ReportError(userMessages,
                      vtkKivoTr("vtkKivoScene", "Reading the scene failed: file not found: ") +
                        fileName);
    return nullptr;
  }
  {
    vtkNew<NodeElementCounter> counter;
    counter->SetFileName(fileName.c_str());
    ErrorCollector ignored(counter); // a damaged file is reported by the parse below
    counter->Parse();
    if (counter->OverLimit())
    {
      this->ReportError(userMessages,
                        vtkKivoTr("vtkKivoScene", "Reading the scene failed: the file names more "
                                                  "nodes than a scene can hold (") +
                          std::to_string(counter->Limit) + "): " + fileName);
      return nullptr;
    }
  }
  vtkNew<vtkXMLDataParser> parser;
  parser->SetFileName(fileName.c_str());
  ErrorCollector parseErrors(parser);
  vtkXMLDataElement* root = parser->Parse() ? parser->GetRootElement() : nullptr;
  if (!root || !root->GetName() || std::strcmp(root->GetName(), SceneFileRootName) != 0)
  {
    this->ReportError(userMessages,
                      vtkKivoTr("vtkKivoScene", "Reading the scene failed: not a scene file: ") +
                        fileName + (parseErrors.Text.empty() ? "" : " (" + parseErrors.Text + ")"));
    return nullptr;
  }
  root->Register(this); // outlives the parser
  return root;
}

//----------------------------------------------------------------------------
int vtkKivoScene::ImportSceneFile(vtkXMLDataElement* root, vtkKivoMessageCollection* userMessages)
{
  // A scene holding only singletons is, once read, what the file holds; a scene that held
  // more is a merge that still needs saving.
  bool onlySingletons = true;
  for (const auto& node : NodesOf(this))
  {
    onlySingletons = onlySingletons && node->GetSingletonTag() != nullptr;
  }
  this->StartState(ImportState);
  int result = this->ImportNodesXML(root, userMessages, true);
  if (onlySingletons)
  {
    this->ResetStoredTime();
  }
  this->EndState(ImportState);
  return result;
}

//----------------------------------------------------------------------------
int vtkKivoScene::Import(vtkKivoMessageCollection* userMessages)
{
  vtkSmartPointer<vtkXMLDataElement> root;
  root.TakeReference(this->ReadSceneFile(userMessages));
  return root ? this->ImportSceneFile(root, userMessages) : 0;
}

//----------------------------------------------------------------------------
int vtkKivoScene::Connect(vtkKivoMessageCollection* userMessages)
{
  // The whole file is read before the scene is cleared: a file that cannot be read leaves the
  // user's nodes alone.
  vtkSmartPointer<vtkXMLDataElement> root;
  root.TakeReference(this->ReadSceneFile(userMessages));
  if (!root)
  {
    return 0;
  }
  this->Clear(0);
  return this->ImportSceneFile(root, userMessages);
}

//----------------------------------------------------------------------------
void vtkKivoScene::ReadNodeData(const std::vector<vtkKivoNode*>& nodes,
                                vtkKivoMessageCollection* userMessages)
{
  for (vtkKivoNode* node : nodes)
  {
    auto* storable = vtkKivoStorableNode::SafeDownCast(node);
    vtkKivoStorageNode* storage = storable ? storable->GetStorageNode() : nullptr;
    if (!storage || !this->IsNodePresent(storable))
    {
      continue;
    }
    storage->GetUserMessages()->ClearMessages();
    ErrorCollector silence(storage); // reported through the messages below
    if (!storage->ReadData(storable))
    {
      std::string prefix =
        std::string(storable->GetName() ? storable->GetName() : storable->GetID()) + ": ";
      if (userMessages)
      {
        userMessages->AddMessages(storage->GetUserMessages(), prefix);
      }
      vtkWarningMacro("Import: reading the data of " << storable->GetID()
                                                     << " failed: " << silence.Text);
    }
  }
}

//----------------------------------------------------------------------------
bool vtkKivoScene::ReadFromKVB(const char* fullName, bool clear,
                               vtkKivoMessageCollection* userMessages)
{
  std::error_code error;
  if (!fullName || !fs::is_regular_file(fs::u8path(fullName), error))
  {
    this->ReportError(userMessages, vtkKivoTr("vtkKivoScene", "Scene bundle not found: ") +
                                      (fullName ? fullName : ""));
    return false;
  }
  TemporaryFolder folder;
  if (folder.Path.empty())
  {
    this->ReportError(
      userMessages,
      vtkKivoTr("vtkKivoScene", "Cannot create a temporary folder for the scene bundle."));
    return false;
  }
  std::string unsafe = vtkArchive::GetUnsafeEntry(fullName);
  if (!unsafe.empty())
  {
    this->ReportError(userMessages,
                      vtkKivoTr("vtkKivoScene", "Unsafe entry in scene bundle: ") + unsafe);
    return false;
  }
  if (!vtkArchive::HasSpaceToExtract(fullName, folder.Path.u8string().c_str()))
  {
    this->ReportError(
      userMessages,
      vtkKivoTr("vtkKivoScene",
                "The scene bundle needs more than the free space of the temporary folder: ") +
        fullName);
    return false;
  }
  if (!vtkArchive::UnZip(fullName, folder.Path.u8string().c_str()))
  {
    this->ReportError(
      userMessages,
      vtkKivoTr("vtkKivoScene", "Cannot extract the scene bundle (not a valid archive?): ") +
        fullName);
    return false;
  }

  // The scene file: the single one at the top level, else the first found below.
  std::vector<fs::path> topLevel;
  std::vector<fs::path> below;
  for (fs::recursive_directory_iterator it(folder.Path, error), end; !error && it != end;
       it.increment(error))
  {
    if (it->is_regular_file() && it->path().extension() == ".kivo")
    {
      (it.depth() == 0 ? topLevel : below).push_back(it->path());
    }
  }
  std::sort(below.begin(), below.end(),
            [](const fs::path& a, const fs::path& b)
            {
              auto depth = [](const fs::path& p) { return std::distance(p.begin(), p.end()); };
              return depth(a) != depth(b) ? depth(a) < depth(b) : a < b;
            });
  fs::path sceneFile = topLevel.size() == 1 ? topLevel[0]
                       : !topLevel.empty()  ? *std::min_element(topLevel.begin(), topLevel.end())
                       : !below.empty()     ? below[0]
                                            : fs::path();
  if (sceneFile.empty())
  {
    this->ReportError(
      userMessages, vtkKivoTr("vtkKivoScene", "The scene bundle holds no scene file: ") + fullName);
    return false;
  }

  // Weak references: a node that clearing deletes is no longer "before", even when a node of
  // the bundle is then created at the same address.
  std::vector<vtkWeakPointer<vtkKivoNode>> nodesBefore;
  for (const auto& node : NodesOf(this))
  {
    nodesBefore.emplace_back(node.GetPointer());
  }
  SceneLocation location(this);
  this->SetURL(sceneFile.u8string().c_str());
  this->SetRootDirectory(sceneFile.parent_path().u8string().c_str());
  int result = clear ? this->Connect(userMessages) : this->Import(userMessages);
  if (!result)
  {
    location.Restore();
    this->ReportError(userMessages,
                      vtkKivoTr("vtkKivoScene", "Reading the scene bundle failed: ") + fullName);
    return false;
  }
  std::set<vtkKivoNode*> remaining;
  for (const auto& node : nodesBefore)
  {
    if (node)
    {
      remaining.insert(node);
    }
  }
  for (const auto& node : NodesOf(this))
  {
    if (remaining.count(node))
    {
      continue;
    }
    // The bundle's files are gone with the temporary folder: nothing may refer to them, and a
    // save must write the data anew.
    if (auto* storage = vtkKivoStorageNode::SafeDownCast(node))
    {
      storage->SetFileName(nullptr);
      storage->ResetFileNameList();
    }
    else if (auto* storable = vtkKivoStorableNode::SafeDownCast(node))
    {
      storable->StorableModified();
    }
  }
  this->SetURL("");
  this->SetRootDirectory(
    fs::absolute(fs::u8path(fullName), error).parent_path().u8string().c_str());
  return true;
}

//----------------------------------------------------------------------------
bool vtkKivoScene::WriteToKVB(const char* fullName, vtkImageData* thumbnail,
                              vtkKivoMessageCollection* userMessages)
{
  if (!fullName || !*fullName)
  {
    this->ReportError(userMessages,
                      vtkKivoTr("vtkKivoScene", "Saving the scene bundle failed: no file name."));
    return false;
  }
  std::error_code error;
  fs::path bundle = fs::absolute(fs::u8path(fullName), error);
  TemporaryFolder temporary;
  std::string bundleName = SafeFileStem(bundle.stem().u8string());
  fs::path folder = temporary.Path / bundleName;
  if (temporary.Path.empty() || !fs::create_directories(folder, error))
  {
    this->ReportError(
      userMessages,
      vtkKivoTr("vtkKivoScene", "Cannot create a temporary folder for the scene bundle."));
    return false;
  }

  // Storage file names are pointed into the bundle folder while writing, then put back. The
  // nodes' own files are not written: what was modified since they were read stays so.
  struct SavedStorage
  {
    vtkSmartPointer<vtkKivoStorableNode> Storable;
    vtkSmartPointer<vtkKivoStorageNode> Storage;
    std::string FileName;
    bool HadFileName;
    std::vector<std::string> FileNames;
    bool Modified;
  };
  std::vector<SavedStorage> saved;
  std::string previousRoot = this->RootDirectory ? this->RootDirectory : ".";
  this->SetRootDirectory(folder.u8string().c_str());

  bool success = true;
  std::set<std::string> usedNames;
  for (const auto& node : NodesOf(this))
  {
    auto* storable = vtkKivoStorableNode::SafeDownCast(node);
    if (!storable || !storable->GetSaveWithScene() || !this->IsNodePresent(storable))
    {
      continue;
    }
    const bool modified = storable->GetModifiedSinceRead();
    if (!storable->AddDefaultStorageNode())
    {
      this->ReportError(userMessages,
                        vtkKivoTr("vtkKivoScene", "Cannot create a storage node for ") +
                          storable->GetID());
      success = false;
      continue;
    }
    vtkKivoStorageNode* storage = storable->GetStorageNode();
    if (!storage)
    {
      continue; // a class without data files
    }
    SavedStorage entry{ storable,
                        storage,
                        storage->GetFileName() ? storage->GetFileName() : "",
                        storage->GetFileName() != nullptr,
                        {},
                        modified };
    for (int i = 0; i < storage->GetNumberOfFileNames(); ++i)
    {
      entry.FileNames.push_back(storage->GetNthFileName(i));
    }
    saved.push_back(entry);

    std::string extension = storage->GetSupportedFileExtension(
      entry.HadFileName ? entry.FileName.c_str() : "", false, true);
    std::string stem = SafeFileStem(storable->GetName() ? storable->GetName() : storable->GetID());
    std::string relative = "Data/" + stem + extension;
    for (int n = 1; usedNames.count(relative); ++n)
    {
      relative = "Data/" + stem + "_" + std::to_string(n) + extension;
    }
    usedNames.insert(relative);
    storage->SetFileName(relative.c_str());
    storage->ResetFileNameList();
    storage->GetUserMessages()->ClearMessages();
    ErrorCollector silence(storage);
    if (!storage->WriteData(storable))
    {
      if (userMessages)
      {
        userMessages->AddMessages(storage->GetUserMessages(),
                                  std::string(storable->GetID()) + ": ");
      }
      vtkErrorMacro("WriteToKVB: writing the data of " << storable->GetID()
                                                       << " failed: " << silence.Text);
      success = false;
    }
  }

  fs::path sceneFile = folder / (bundleName + ".kivo");
  if (success && !this->Commit(sceneFile.u8string().c_str(), userMessages))
  {
    success = false;
  }
  if (success && thumbnail)
  {
    vtkNew<vtkPNGWriter> writer;
    writer->SetInputData(thumbnail);
    writer->SetFileName((folder / "Thumbnail.png").u8string().c_str());
    ErrorCollector pngErrors(writer);
    writer->Write();
    if (!pngErrors.Text.empty())
    {
      if (userMessages)
      {
        userMessages->AddMessage(
          vtkCommand::WarningEvent,
          vtkKivoTr("vtkKivoScene", "The bundle's thumbnail could not be written: ") +
            pngErrors.Text);
      }
    }
  }

  // Put the storage nodes, their modified state and the root directory back as they were.
  for (const SavedStorage& entry : saved)
  {
    entry.Storage->SetFileName(entry.HadFileName ? entry.FileName.c_str() : nullptr);
    for (const std::string& name : entry.FileNames)
    {
      entry.Storage->AddFileName(name.c_str());
    }
    if (entry.Modified)
    {
      entry.Storable->StorableModified();
    }
  }
  this->SetRootDirectory(previousRoot.c_str());

  if (success)
  {
    if (bundle.has_parent_path())
    {
      fs::create_directories(bundle.parent_path(), error);
    }
    fs::path partial = bundle;
    partial += ".part";
    bool zipped = vtkArchive::Zip(partial.u8string().c_str(), temporary.Path.u8string().c_str());
    if (zipped)
    {
      fs::rename(partial, bundle, error);
      zipped = !error;
    }
    if (!zipped)
    {
      fs::remove(partial, error);
      this->ReportError(userMessages, vtkKivoTr("vtkKivoScene", "Cannot write the scene bundle ") +
                                        bundle.u8string());
      success = false;
    }
  }
  return success;
}
