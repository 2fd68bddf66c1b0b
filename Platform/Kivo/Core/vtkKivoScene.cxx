#include "vtkKivoScene.h"

#include "vtkKivoCameraNode.h"
#include "vtkKivoCrosshairNode.h"
#include "vtkKivoDisplayableHierarchyNode.h"
#include "vtkKivoHierarchyNode.h"
#include "vtkKivoInteractionNode.h"
#include "vtkKivoLayoutNode.h"
#include "vtkKivoNode.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoSliceCompositeNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoStorableNode.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkKivoUnitNode.h"
#include "vtkKivoViewNode.h"

#include "vtkCollection.h"
#include "vtkCommand.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"
#include "vtkTimeStamp.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>

vtkStandardNewMacro(vtkKivoScene);

namespace
{
// Bits of the scene states, in the order their counters are kept.
const unsigned long StateBits[] = { 0x01, 0x02, 0x04, 0x08, 0x10 };
const int NumberOfStateBits = 5;

unsigned long StartEventOfBit(unsigned long bit)
{
  switch (bit)
  {
    case 0x02:
      return vtkKivoScene::StartCloseEvent;
    case 0x04:
      return vtkKivoScene::StartImportEvent;
    case 0x08:
      return vtkKivoScene::StartRestoreEvent;
    case 0x10:
      return vtkKivoScene::StartSaveEvent;
    default:
      return vtkKivoScene::StartBatchProcessEvent;
  }
}

unsigned long EndEventOfBit(unsigned long bit)
{
  switch (bit)
  {
    case 0x02:
      return vtkKivoScene::EndCloseEvent;
    case 0x04:
      return vtkKivoScene::EndImportEvent;
    case 0x08:
      return vtkKivoScene::EndRestoreEvent;
    case 0x10:
      return vtkKivoScene::EndSaveEvent;
    default:
      return vtkKivoScene::EndBatchProcessEvent;
  }
}
} // namespace

class vtkKivoScene::vtkInternals
{
public:
  struct RegisteredClass
  {
    vtkSmartPointer<vtkKivoNode> Prototype;
    std::string ClassName;
    std::string Tag;
  };

  // Guards Nodes, NodeList, IDMap and UsedIDs; never held while events fire.
  std::recursive_mutex Mutex;
  vtkNew<vtkCollection> Nodes;
  std::vector<vtkKivoNode*> NodeList;
  std::unordered_map<std::string, vtkKivoNode*> IDMap;
  std::unordered_set<std::string> UsedIDs;
  std::map<std::string, int> NextIDNumber;

  std::vector<RegisteredClass> Classes;
  std::map<std::string, vtkSmartPointer<vtkKivoNode>> DefaultNodes;

  int StateCounts[NumberOfStateBits] = { 0, 0, 0, 0, 0 };
  int AnticipatedMaxProgress = 0;

  vtkTimeStamp StoredTime;
  vtkTimeStamp NodesChangedTime;

  std::vector<vtkSmartPointer<vtkKivoNode>> Snapshot()
  {
    std::lock_guard<std::recursive_mutex> lock(this->Mutex);
    return std::vector<vtkSmartPointer<vtkKivoNode>>(this->NodeList.begin(), this->NodeList.end());
  }

  RegisteredClass* FindClass(const char* className)
  {
    if (!className)
    {
      return nullptr;
    }
    for (auto& registered : this->Classes)
    {
      if (registered.ClassName == className)
      {
        return &registered;
      }
    }
    return nullptr;
  }
};

//----------------------------------------------------------------------------
vtkKivoScene::vtkKivoScene()
  : Internals(new vtkInternals)
{
  this->SetRootDirectory(".");
  // Every concrete node class of this library.
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoSelectionNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoInteractionNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoUnitNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoCrosshairNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoLayoutNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoSliceNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoViewNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoSliceCompositeNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoCameraNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoHierarchyNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoDisplayableHierarchyNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoSubjectHierarchyNode>::New());
}

//----------------------------------------------------------------------------
vtkKivoScene::~vtkKivoScene()
{
  for (vtkKivoNode* node : this->Internals->NodeList)
  {
    if (node->GetScene() == this)
    {
      node->SetScene(nullptr);
    }
  }
  this->SetURL(nullptr);
  this->SetRootDirectory(nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoScene::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "URL: " << (this->URL ? this->URL : "(none)") << "\n";
  os << indent << "RootDirectory: " << (this->RootDirectory ? this->RootDirectory : "(none)")
     << "\n";
  os << indent << "States: " << this->GetStates() << "\n";
  os << indent << "NumberOfRegisteredNodeClasses: " << this->Internals->Classes.size() << "\n";
  os << indent << "NumberOfNodes: " << this->GetNumberOfNodes() << "\n";
  for (const auto& node : this->Internals->Snapshot())
  {
    os << indent.GetNextIndent() << node->GetID() << " ("
       << (node->GetName() ? node->GetName() : "") << ")\n";
  }
}

//----------------------------------------------------------------------------
void vtkKivoScene::RegisterNodeClass(vtkKivoNode* prototype, const char* tagName)
{
  if (!prototype)
  {
    vtkErrorMacro("RegisterNodeClass: no prototype node given");
    return;
  }
  std::string tag =
    tagName ? tagName : (prototype->GetNodeTagName() ? prototype->GetNodeTagName() : "");
  vtkInternals::RegisteredClass* registered = this->Internals->FindClass(prototype->GetClassName());
  if (registered)
  {
    registered->Prototype = prototype;
    registered->Tag = tag;
  }
  else
  {
    this->Internals->Classes.push_back({ prototype, prototype->GetClassName(), tag });
  }
  this->InvokeEvent(NodeClassRegisteredEvent, prototype);
}

//----------------------------------------------------------------------------
int vtkKivoScene::GetNumberOfRegisteredNodeClasses()
{
  return static_cast<int>(this->Internals->Classes.size());
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoScene::GetNthRegisteredNodeClass(int n)
{
  if (n < 0 || n >= this->GetNumberOfRegisteredNodeClasses())
  {
    return nullptr;
  }
  return this->Internals->Classes[static_cast<size_t>(n)].Prototype;
}

//----------------------------------------------------------------------------
bool vtkKivoScene::IsNodeClassRegistered(const std::string& className)
{
  return this->Internals->FindClass(className.c_str()) != nullptr;
}

//----------------------------------------------------------------------------
const char* vtkKivoScene::GetTagByClassName(const char* className)
{
  vtkInternals::RegisteredClass* registered = this->Internals->FindClass(className);
  return registered ? registered->Tag.c_str() : nullptr;
}

//----------------------------------------------------------------------------
const char* vtkKivoScene::GetClassNameByTag(const char* tagName)
{
  if (!tagName)
  {
    return nullptr;
  }
  for (const auto& registered : this->Internals->Classes)
  {
    if (registered.Tag == tagName)
    {
      return registered.ClassName.c_str();
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
std::string vtkKivoScene::GetTypeDisplayNameByClassName(const std::string& className)
{
  vtkInternals::RegisteredClass* registered = this->Internals->FindClass(className.c_str());
  return registered ? registered->Prototype->GetTypeDisplayName() : std::string();
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoScene::CreateNodeByClass(const char* className)
{
  vtkInternals::RegisteredClass* registered = this->Internals->FindClass(className);
  if (!registered)
  {
    return nullptr;
  }
  vtkKivoNode* node = registered->Prototype->CreateNodeInstance();
  if (vtkKivoNode* defaultNode = this->GetDefaultNodeByClass(className))
  {
    node->Reset(defaultNode);
  }
  return node;
}

//----------------------------------------------------------------------------
void vtkKivoScene::AddDefaultNode(vtkKivoNode* node)
{
  if (!node)
  {
    vtkErrorMacro("AddDefaultNode: no node given");
    return;
  }
  this->Internals->DefaultNodes[node->GetClassName()] = node;
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoScene::GetDefaultNodeByClass(const char* className)
{
  if (!className)
  {
    return nullptr;
  }
  auto it = this->Internals->DefaultNodes.find(className);
  return it == this->Internals->DefaultNodes.end() ? nullptr : it->second.GetPointer();
}

//----------------------------------------------------------------------------
void vtkKivoScene::RemoveAllDefaultNodes()
{
  this->Internals->DefaultNodes.clear();
}

//----------------------------------------------------------------------------
void vtkKivoScene::CopyDefaultNodesToScene(vtkKivoScene* target)
{
  if (!target || target == this)
  {
    return;
  }
  for (const auto& entry : this->Internals->DefaultNodes)
  {
    vtkSmartPointer<vtkKivoNode> copy;
    copy.TakeReference(entry.second->CreateNodeInstance());
    copy->Copy(entry.second);
    target->AddDefaultNode(copy);
  }
}

//----------------------------------------------------------------------------
void vtkKivoScene::CopyRegisteredNodesToScene(vtkKivoScene* target)
{
  if (!target || target == this)
  {
    return;
  }
  for (const auto& registered : this->Internals->Classes)
  {
    target->RegisterNodeClass(registered.Prototype, registered.Tag.c_str());
  }
}

//----------------------------------------------------------------------------
void vtkKivoScene::CopySingletonNodesToScene(vtkKivoScene* target)
{
  if (!target || target == this)
  {
    return;
  }
  for (const auto& node : this->Internals->Snapshot())
  {
    if (!node->GetSingletonTag())
    {
      continue;
    }
    vtkSmartPointer<vtkKivoNode> copy;
    copy.TakeReference(node->CreateNodeInstance());
    copy->Copy(node);
    target->AddNode(copy);
  }
}

//----------------------------------------------------------------------------
std::string vtkKivoScene::GenerateUniqueID(vtkKivoNode* node)
{
  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  std::string className = node->GetClassName();
  if (node->GetSingletonTag())
  {
    std::string id = className + node->GetSingletonTag();
    if (this->Internals->IDMap.find(id) == this->Internals->IDMap.end())
    {
      return id;
    }
  }
  int& next = this->Internals->NextIDNumber[className];
  if (next < 1)
  {
    next = 1;
  }
  std::string id;
  do
  {
    id = className + std::to_string(next++);
  } while (this->Internals->UsedIDs.count(id) || this->Internals->IDMap.count(id));
  this->Internals->UsedIDs.insert(id);
  return id;
}

//----------------------------------------------------------------------------
bool vtkKivoScene::ChangeNodeID(vtkKivoNode* node, const char* newID)
{
  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  auto existing = this->Internals->IDMap.find(newID);
  if (existing != this->Internals->IDMap.end() && existing->second != node)
  {
    return false;
  }
  if (node->GetID())
  {
    this->Internals->IDMap.erase(node->GetID());
  }
  this->Internals->IDMap[newID] = node;
  this->Internals->UsedIDs.insert(newID);
  return true;
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoScene::AddNode(vtkKivoNode* node)
{
  if (!node)
  {
    return nullptr;
  }
  if (this->IsNodePresent(node))
  {
    return node;
  }
  vtkKivoScene* otherScene = node->GetScene();
  if (otherScene && otherScene != this && otherScene->IsNodePresent(node))
  {
    vtkErrorMacro("AddNode: node " << (node->GetID() ? node->GetID() : "")
                                   << " belongs to another scene");
    return nullptr;
  }

  if (const char* tag = node->GetSingletonTag())
  {
    vtkKivoNode* existing = nullptr;
    for (const auto& candidate : this->Internals->Snapshot())
    {
      if (candidate->GetSingletonTag() && std::strcmp(candidate->GetSingletonTag(), tag) == 0 &&
          std::strcmp(candidate->GetClassName(), node->GetClassName()) == 0)
      {
        existing = candidate;
        break;
      }
    }
    if (existing)
    {
      int wasModifying = existing->StartModify();
      existing->Copy(node);
      existing->Modified();
      existing->EndModify(wasModifying);
      return existing;
    }
  }

  vtkSmartPointer<vtkKivoNode> hold = node;
  {
    std::unique_lock<std::recursive_mutex> lock(this->Internals->Mutex);
    const char* id = node->GetID();
    bool idFree = id && *id && this->Internals->IDMap.find(id) == this->Internals->IDMap.end();
    if (idFree)
    {
      this->Internals->UsedIDs.insert(id);
    }
    else
    {
      std::string newID = this->GenerateUniqueID(node);
      lock.unlock();
      node->SetID(newID.c_str()); // fires IDChangedEvent when an ID was replaced
    }
  }
  node->SetScene(this);
  if (!node->GetName())
  {
    const char* tag = this->GetTagByClassName(node->GetClassName());
    node->SetName(this->GetUniqueNameByString(tag ? tag : node->GetNodeTagName()).c_str());
  }

  this->InvokeEvent(NodeAboutToBeAddedEvent, node);
  {
    std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
    this->Internals->NodeList.push_back(node);
    this->Internals->Nodes->AddItem(node);
    this->Internals->IDMap[node->GetID()] = node;
    this->Internals->UsedIDs.insert(node->GetID());
  }
  this->Internals->NodesChangedTime.Modified();

  // Observed references now resolve: the new node's own, and those naming its ID.
  node->UpdateNodeReferenceObservations();
  for (const auto& other : this->Internals->Snapshot())
  {
    if (other != node && other->HasNodeReferenceToID(node->GetID()))
    {
      other->UpdateNodeReferenceObservations();
    }
  }

  this->InvokeEvent(NodeAddedEvent, node);
  return node;
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoScene::AddNewNodeByClass(std::string className, std::string nodeBaseName)
{
  vtkSmartPointer<vtkKivoNode> node;
  node.TakeReference(this->CreateNodeByClass(className.c_str()));
  if (!node)
  {
    vtkErrorMacro("AddNewNodeByClass: class " << className << " is not registered");
    return nullptr;
  }
  if (nodeBaseName.empty())
  {
    const char* tag = this->GetTagByClassName(className.c_str());
    nodeBaseName = tag ? tag : "";
  }
  node->SetName(this->GetUniqueNameByString(nodeBaseName.c_str()).c_str());
  return this->AddNode(node);
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoScene::CopyNode(vtkKivoNode* node)
{
  if (!node)
  {
    return nullptr;
  }
  vtkSmartPointer<vtkKivoNode> copy;
  copy.TakeReference(node->CreateNodeInstance());
  copy->Copy(node);
  return this->AddNode(copy);
}

//----------------------------------------------------------------------------
void vtkKivoScene::RemoveNode(vtkKivoNode* node)
{
  if (!node || !this->IsNodePresent(node))
  {
    return;
  }
  vtkSmartPointer<vtkKivoNode> hold = node;
  std::vector<std::string> dependentIDs;
  for (const char* role : { "display", "storage" })
  {
    for (int i = 0; i < node->GetNumberOfNodeReferences(role); ++i)
    {
      dependentIDs.push_back(node->GetNthNodeReferenceID(role, i));
    }
  }

  this->InvokeEvent(NodeAboutToBeRemovedEvent, node);
  if (!this->IsNodePresent(node))
  {
    return; // an observer removed it meanwhile
  }
  {
    std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
    auto& list = this->Internals->NodeList;
    list.erase(std::find(list.begin(), list.end(), node));
    this->Internals->IDMap.erase(node->GetID());
    this->Internals->Nodes->RemoveItem(node); // releases the scene's reference; hold keeps it
  }
  this->Internals->NodesChangedTime.Modified();
  node->UpdateNodeReferenceObservations();
  for (const auto& other : this->Internals->Snapshot())
  {
    if (other->HasNodeReferenceToID(node->GetID()))
    {
      other->UpdateNodeReferenceObservations();
    }
  }

  this->InvokeEvent(NodeRemovedEvent, node);
  if (node->GetScene() == this)
  {
    node->SetScene(nullptr);
  }

  for (const std::string& id : dependentIDs)
  {
    vtkKivoNode* dependent = this->GetNodeByID(id);
    if (!dependent)
    {
      continue;
    }
    std::vector<vtkKivoNode*> referencing;
    this->GetReferencingNodes(dependent, referencing);
    if (referencing.empty())
    {
      this->RemoveNode(dependent);
    }
  }
}

//----------------------------------------------------------------------------
int vtkKivoScene::IsNodePresent(vtkKivoNode* node)
{
  if (!node)
  {
    return 0;
  }
  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  const auto& list = this->Internals->NodeList;
  auto it = std::find(list.begin(), list.end(), node);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin()) + 1;
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoScene::GetNodeByID(const char* id)
{
  if (!id)
  {
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  auto it = this->Internals->IDMap.find(id);
  return it == this->Internals->IDMap.end() ? nullptr : it->second;
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoScene::GetNodeByID(const std::string& id)
{
  return this->GetNodeByID(id.c_str());
}

//----------------------------------------------------------------------------
vtkCollection* vtkKivoScene::GetNodes()
{
  return this->Internals->Nodes;
}

//----------------------------------------------------------------------------
int vtkKivoScene::GetNumberOfNodes()
{
  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  return static_cast<int>(this->Internals->NodeList.size());
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoScene::GetNthNode(int n)
{
  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  if (n < 0 || static_cast<size_t>(n) >= this->Internals->NodeList.size())
  {
    return nullptr;
  }
  return this->Internals->NodeList[static_cast<size_t>(n)];
}

//----------------------------------------------------------------------------
int vtkKivoScene::GetNumberOfNodesByClass(const char* className)
{
  std::vector<vtkKivoNode*> nodes;
  return this->GetNodesByClass(className, nodes);
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoScene::GetNthNodeByClass(int n, const char* className)
{
  std::vector<vtkKivoNode*> nodes;
  this->GetNodesByClass(className, nodes);
  return (n >= 0 && static_cast<size_t>(n) < nodes.size()) ? nodes[static_cast<size_t>(n)]
                                                           : nullptr;
}

//----------------------------------------------------------------------------
int vtkKivoScene::GetNodesByClass(const char* className, std::vector<vtkKivoNode*>& nodes)
{
  nodes.clear();
  if (!className)
  {
    return 0;
  }
  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  for (vtkKivoNode* node : this->Internals->NodeList)
  {
    if (node->IsA(className))
    {
      nodes.push_back(node);
    }
  }
  return static_cast<int>(nodes.size());
}

//----------------------------------------------------------------------------
vtkCollection* vtkKivoScene::GetNodesByClass(const char* className)
{
  return this->GetNodesByClassByName(className, nullptr);
}

//----------------------------------------------------------------------------
vtkCollection* vtkKivoScene::GetNodesByName(const char* name)
{
  vtkCollection* nodes = vtkCollection::New();
  if (!name)
  {
    return nodes;
  }
  for (const auto& node : this->Internals->Snapshot())
  {
    if (node->GetName() && std::strcmp(node->GetName(), name) == 0)
    {
      nodes->AddItem(node);
    }
  }
  return nodes;
}

//----------------------------------------------------------------------------
vtkCollection* vtkKivoScene::GetNodesByClassByName(const char* className, const char* name)
{
  vtkCollection* nodes = vtkCollection::New();
  if (!className)
  {
    return nodes;
  }
  for (const auto& node : this->Internals->Snapshot())
  {
    if (node->IsA(className) &&
        (!name || (node->GetName() && std::strcmp(node->GetName(), name) == 0)))
    {
      nodes->AddItem(node);
    }
  }
  return nodes;
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoScene::GetFirstNodeByName(const char* name)
{
  return name ? this->GetFirstNode(name) : nullptr;
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoScene::GetFirstNodeByClass(const char* className)
{
  return className ? this->GetFirstNode(nullptr, className) : nullptr;
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoScene::GetFirstNode(const char* byName, const char* byClass,
                                        const int* byHideFromEditors, bool exactNameMatch)
{
  for (const auto& node : this->Internals->Snapshot())
  {
    if (byName)
    {
      const char* name = node->GetName();
      if (!name)
      {
        continue;
      }
      bool match =
        exactNameMatch ? std::strcmp(name, byName) == 0 : std::strstr(name, byName) != nullptr;
      if (!match)
      {
        continue;
      }
    }
    if (byClass && !node->IsA(byClass))
    {
      continue;
    }
    if (byHideFromEditors && node->GetHideFromEditors() != *byHideFromEditors)
    {
      continue;
    }
    return node;
  }
  return nullptr;
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoScene::GetSingletonNode(const char* singletonTag, const char* className)
{
  if (!singletonTag || !className)
  {
    return nullptr;
  }
  for (const auto& node : this->Internals->Snapshot())
  {
    if (node->GetSingletonTag() && std::strcmp(node->GetSingletonTag(), singletonTag) == 0 &&
        node->IsA(className))
    {
      return node;
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
std::string vtkKivoScene::GetUniqueNameByString(const char* baseName)
{
  std::string base = baseName ? baseName : "";
  std::unordered_set<std::string> names;
  for (const auto& node : this->Internals->Snapshot())
  {
    if (node->GetName())
    {
      names.insert(node->GetName());
    }
  }
  if (!names.count(base))
  {
    return base;
  }
  for (int n = 1;; ++n)
  {
    std::string candidate = base + "_" + std::to_string(n);
    if (!names.count(candidate))
    {
      return candidate;
    }
  }
}

//----------------------------------------------------------------------------
vtkCollection* vtkKivoScene::GetReferencedNodes(vtkKivoNode* node, bool recursive)
{
  vtkCollection* nodes = vtkCollection::New();
  if (!node)
  {
    return nodes;
  }
  std::set<vtkKivoNode*> seen{ node };
  std::deque<vtkKivoNode*> queue{ node };
  nodes->AddItem(node);
  bool first = true;
  while (!queue.empty())
  {
    vtkKivoNode* current = queue.front();
    queue.pop_front();
    if (!first && !recursive)
    {
      break;
    }
    first = false;
    std::vector<std::string> roles;
    current->GetNodeReferenceRoles(roles);
    for (const std::string& role : roles)
    {
      for (int i = 0; i < current->GetNumberOfNodeReferences(role.c_str()); ++i)
      {
        vtkKivoNode* referenced =
          this->GetNodeByID(current->GetNthNodeReferenceID(role.c_str(), i));
        if (referenced && seen.insert(referenced).second)
        {
          nodes->AddItem(referenced);
          queue.push_back(referenced);
        }
      }
    }
  }
  return nodes;
}

//----------------------------------------------------------------------------
void vtkKivoScene::GetReferencingNodes(vtkKivoNode* node,
                                       std::vector<vtkKivoNode*>& referencingNodes)
{
  referencingNodes.clear();
  if (!node || !node->GetID())
  {
    return;
  }
  for (const auto& candidate : this->Internals->Snapshot())
  {
    if (candidate != node && candidate->HasNodeReferenceToID(node->GetID()))
    {
      referencingNodes.push_back(candidate);
    }
  }
}

//----------------------------------------------------------------------------
vtkKivoSubjectHierarchyNode* vtkKivoScene::GetSubjectHierarchyNode()
{
  return vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(this);
}

//----------------------------------------------------------------------------
int vtkKivoScene::GetStates()
{
  int states = 0;
  for (int i = 0; i < NumberOfStateBits; ++i)
  {
    if (this->Internals->StateCounts[i] > 0)
    {
      states |= static_cast<int>(StateBits[i]);
    }
  }
  return states;
}

//----------------------------------------------------------------------------
void vtkKivoScene::StartState(unsigned long state, int anticipatedMaxProgress)
{
  if (!(state & BatchProcessState))
  {
    vtkWarningMacro("StartState: state " << state << " does not include the batch bit");
  }
  std::vector<unsigned long> started;
  for (int i = 0; i < NumberOfStateBits; ++i)
  {
    if ((state & StateBits[i]) && this->Internals->StateCounts[i]++ == 0)
    {
      started.push_back(StateBits[i]);
    }
  }
  if (anticipatedMaxProgress > 0)
  {
    this->Internals->AnticipatedMaxProgress = anticipatedMaxProgress;
  }
  // Batch first, then the state's own start event.
  for (unsigned long bit : started)
  {
    this->InvokeEvent(StartEventOfBit(bit));
  }
}

//----------------------------------------------------------------------------
void vtkKivoScene::EndState(unsigned long state)
{
  std::vector<unsigned long> ended;
  for (int i = 0; i < NumberOfStateBits; ++i)
  {
    if (!(state & StateBits[i]))
    {
      continue;
    }
    if (this->Internals->StateCounts[i] == 0)
    {
      vtkWarningMacro("EndState: state " << state << " was not started");
      continue;
    }
    if (--this->Internals->StateCounts[i] == 0)
    {
      ended.push_back(StateBits[i]);
    }
  }
  // The state's own end event first, the batch end last.
  for (auto it = ended.rbegin(); it != ended.rend(); ++it)
  {
    this->InvokeEvent(EndEventOfBit(*it));
  }
}

//----------------------------------------------------------------------------
bool vtkKivoScene::IsBatchProcessing()
{
  return (this->GetStates() & BatchProcessState) == BatchProcessState;
}

bool vtkKivoScene::IsClosing()
{
  return (this->GetStates() & CloseState) == CloseState;
}

bool vtkKivoScene::IsImporting()
{
  return (this->GetStates() & ImportState) == ImportState;
}

bool vtkKivoScene::IsRestoring()
{
  return (this->GetStates() & RestoreState) == RestoreState;
}

//----------------------------------------------------------------------------
void vtkKivoScene::Clear(int removeSingletons)
{
  this->StartState(CloseState);
  std::vector<vtkSmartPointer<vtkKivoNode>> nodes = this->Internals->Snapshot();
  std::vector<vtkSmartPointer<vtkKivoNode>> kept;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
  {
    vtkKivoNode* node = *it;
    if (!this->IsNodePresent(node))
    {
      continue;
    }
    if (!removeSingletons && node->GetSingletonTag())
    {
      kept.push_back(node);
      continue;
    }
    this->RemoveNode(node);
  }
  for (auto it = kept.rbegin(); it != kept.rend(); ++it)
  {
    if (this->IsNodePresent(*it))
    {
      (*it)->Reset(this->GetDefaultNodeByClass((*it)->GetClassName()));
    }
  }
  this->EndState(CloseState);
  this->InvokeEvent(NewSceneEvent);
}

//----------------------------------------------------------------------------
bool vtkKivoScene::IsFilePathRelative(const char* path)
{
  return path && *path && path[0] != '/';
}

//----------------------------------------------------------------------------
void vtkKivoScene::ResetStoredTime()
{
  this->Internals->StoredTime.Modified();
  for (const auto& node : this->Internals->Snapshot())
  {
    node->StoredTimeModified();
  }
}

//----------------------------------------------------------------------------
bool vtkKivoScene::GetModifiedSinceRead()
{
  if (this->Internals->NodesChangedTime > this->Internals->StoredTime)
  {
    return true;
  }
  for (const auto& node : this->Internals->Snapshot())
  {
    if (node->GetSaveWithScene() && node->vtkKivoNode::GetModifiedSinceRead())
    {
      return true;
    }
  }
  return false;
}

//----------------------------------------------------------------------------
bool vtkKivoScene::GetStorableNodesModifiedSinceRead()
{
  for (const auto& node : this->Internals->Snapshot())
  {
    if (node->GetSaveWithScene() && node->IsA("vtkKivoStorableNode") &&
        node->GetModifiedSinceRead())
    {
      return true;
    }
  }
  return false;
}
