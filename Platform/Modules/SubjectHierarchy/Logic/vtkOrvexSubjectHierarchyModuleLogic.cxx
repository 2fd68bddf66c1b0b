/*
 * Moves whole branches of the subject hierarchy under a transform, hardens their transforms and
 * clones items together with their data. The public methods first pass their input through
 * SceneForItem, which yields the scene or reports the error, and only then open a SceneBatch that
 * lasts until they return. The transform methods work on the flat node list of
 * TransformableNodesInBranch, while cloning recurses through CloneItem, which leaves copying a
 * data node to CloneDataNode. Failures go to the hierarchy node as VTK errors and to the caller as
 * false or the invalid item ID.
 */
#include "vtkOrvexSubjectHierarchyModuleLogic.h"

#include "vtkKivoDisplayNode.h"
#include "vtkKivoDisplayableNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoStorageNode.h"
#include "vtkKivoSubjectHierarchyConstants.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkKivoTransformNode.h"

#include "vtkCollection.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"

#include <algorithm>
#include <vector>

vtkStandardNewMacro(vtkOrvexSubjectHierarchyModuleLogic);

// Starts with a space because it is appended directly: Head becomes Head Copy.
const char* vtkOrvexSubjectHierarchyModuleLogic::CLONED_NODE_NAME_POSTFIX = " Copy";

namespace
{
/// Holds the scene in one batch for the life of the object, so that views refresh once.
class SceneBatch
{
public:
  // The scene must not be null and must outlive this object, which keeps a plain pointer.
  explicit SceneBatch(vtkKivoScene* scene)
    : Scene(scene)
  {
    this->Scene->StartState(vtkKivoScene::BatchProcessState);
  }
  // Runs on every way out of the calling method, so a started batch is ended even after an early
  // return.
  ~SceneBatch() { this->Scene->EndState(vtkKivoScene::BatchProcessState); }
  // A copy would end the same batch a second time.
  SceneBatch(const SceneBatch&) = delete;
  SceneBatch& operator=(const SceneBatch&) = delete;

private:
  vtkKivoScene* Scene;
};

/// The scene of the hierarchy node when the item is one of its items; else null, with an
/// error on the hierarchy node (the node itself reports unknown IDs).
vtkKivoScene* SceneForItem(vtkKivoSubjectHierarchyNode* shNode, vtkIdType itemID,
                           const char* method)
{
  // An error needs an object to be raised on, so a missing node can only give a generic warning.
  if (!shNode)
  {
    vtkGenericWarningMacro(<< method << ": no subject hierarchy node given");
    return nullptr;
  }
  // An ID counts as known when it has a parent. The scene item is the top of the tree, so it is
  // accepted by its own test, and callers that cannot use it must refuse it themselves.
  bool known = itemID != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID &&
               (itemID == shNode->GetSceneItemID() ||
                shNode->GetItemParent(itemID) != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID);
  if (!known)
  {
    vtkErrorWithObjectMacro(shNode, << method << ": invalid item " << itemID);
    return nullptr;
  }
  vtkKivoScene* scene = shNode->GetScene();
  if (!scene)
  {
    vtkErrorWithObjectMacro(shNode, << method << ": the subject hierarchy is in no scene");
  }
  return scene;
}

/// The transformable data nodes of the branch, parents before children.
std::vector<vtkSmartPointer<vtkKivoTransformableNode>> TransformableNodesInBranch(
  vtkKivoSubjectHierarchyNode* shNode, vtkIdType itemID)
{
  vtkNew<vtkCollection> collection;
  shNode->GetDataNodesInBranch(itemID, collection, "vtkKivoTransformableNode");
  // Smart pointers keep the nodes alive once the collection is gone.
  std::vector<vtkSmartPointer<vtkKivoTransformableNode>> nodes;
  for (int i = 0; i < collection->GetNumberOfItems(); ++i)
  {
    nodes.emplace_back(vtkKivoTransformableNode::SafeDownCast(collection->GetItemAsObject(i)));
  }
  return nodes;
}

// Reports a failure on the hierarchy node, where the errors of this logic are observed, and leaves
// it to the caller to go on with other nodes.
bool Harden(vtkKivoSubjectHierarchyNode* shNode, vtkKivoTransformableNode* node, const char* method)
{
  if (node->HardenTransform())
  {
    return true;
  }
  vtkErrorWithObjectMacro(shNode, << method << ": the transform of " << node->GetID()
                                  << " cannot be hardened into its data");
  return false;
}

/// A copy of the node, not yet in a scene. A copy is never a singleton: it would be merged
/// into the node it copies.
vtkSmartPointer<vtkKivoNode> NewCopy(vtkKivoNode* original)
{
  vtkSmartPointer<vtkKivoNode> copy;
  // CreateNodeInstance hands over a reference; taking it without adding another keeps the copy
  // from leaking.
  copy.TakeReference(original->CreateNodeInstance());
  copy->Copy(original);
  // Has to follow Copy, which could bring the original's tag along.
  copy->SetSingletonTag(nullptr);
  return copy;
}

/// Copies the data node with its own data, display nodes and storage nodes (without file
/// names) into the scene.
vtkKivoNode* CloneDataNode(vtkKivoScene* scene, vtkKivoNode* original, const std::string& name)
{
  vtkSmartPointer<vtkKivoNode> clone = NewCopy(original);
  // Set after the copying, so that the given name is the one that stays.
  clone->SetName(name.c_str());
  // The copy refers to the original's display and storage nodes; it gets its own below.
  clone->RemoveNodeReferenceIDs(vtkKivoDisplayableNode::GetDisplayNodeReferenceRole());
  clone->RemoveNodeReferenceIDs(vtkKivoStorableNode::GetStorageNodeReferenceRole());
  // The clone joins the scene before its display and storage nodes are made. Being without a
  // singleton tag, it is added as a node of its own, so the pointer used below is the node in the
  // scene.
  if (!scene->AddNode(clone))
  {
    return nullptr;
  }

  if (auto* displayable = vtkKivoDisplayableNode::SafeDownCast(original))
  {
    auto* displayableClone = vtkKivoDisplayableNode::SafeDownCast(clone);
    // A module logic may have given the clone display nodes as it joined the scene (as to any
    // new node): those of the original's classes take its copies instead of showing twice.
    std::vector<vtkKivoDisplayNode*> given;
    for (int i = 0; i < displayableClone->GetNumberOfDisplayNodes(); ++i)
    {
      given.push_back(displayableClone->GetNthDisplayNode(i));
    }
    for (int i = 0; i < displayable->GetNumberOfDisplayNodes(); ++i)
    {
      vtkKivoDisplayNode* display = displayable->GetNthDisplayNode(i);
      if (!display)
      {
        continue;
      }
      auto reused =
        std::find_if(given.begin(), given.end(),
                     [display](vtkKivoDisplayNode* node) {
                       return node && std::string(node->GetClassName()) == display->GetClassName();
                     });
      if (reused != given.end())
      {
        (*reused)->Copy(display);
        // Each given node is used once. If the original has two display nodes of one class and the
        // clone was given one, the first is copied into it and the second is added as a new node.
        given.erase(reused);
      }
      else if (vtkKivoNode* displayCopy = scene->AddNode(NewCopy(display)))
      {
        // References go by node ID, so the copy must be in the scene before it is linked.
        displayableClone->AddAndObserveDisplayNodeID(displayCopy->GetID());
      }
    }
  }
  if (auto* storable = vtkKivoStorableNode::SafeDownCast(original))
  {
    auto* storableClone = vtkKivoStorableNode::SafeDownCast(clone);
    for (int i = 0; i < storable->GetNumberOfStorageNodes(); ++i)
    {
      vtkKivoStorageNode* storage = storable->GetNthStorageNode(i);
      if (!storage)
      {
        continue;
      }
      vtkSmartPointer<vtkKivoNode> storageCopy = NewCopy(storage);
      auto* copy = vtkKivoStorageNode::SafeDownCast(storageCopy);
      // File name, file list and URI are all cleared, so that the clone is not tied to the files
      // of the original. Other storage settings stay as copied.
      copy->SetFileName(nullptr);
      copy->ResetFileNameList();
      copy->SetURI(nullptr);
      if (scene->AddNode(copy))
      {
        storableClone->AddAndObserveStorageNodeID(copy->GetID());
      }
    }
  }
  // The scene holds its own reference, so the node lives on when the local smart pointer is gone.
  return clone;
}

// Creates the clone of one item under parentID, copies its attributes and then calls itself for
// the children where the item takes them along. A null name means that one is derived from the
// original's.
vtkIdType CloneItem(vtkKivoSubjectHierarchyNode* shNode, vtkKivoScene* scene, vtkIdType itemID,
                    vtkIdType parentID, const char* name)
{
  const char* postfix = vtkOrvexSubjectHierarchyModuleLogic::CLONED_NODE_NAME_POSTFIX;
  std::string baseName = shNode->GetItemName(itemID) + postfix;
  std::string level = shNode->GetItemLevel(itemID);
  vtkKivoNode* dataNode = shNode->GetItemDataNode(itemID);

  vtkIdType cloneID = vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  if (dataNode)
  {
    // A given name is used as it is, even if taken. Otherwise the scene makes it unique among node
    // names, as when a second Head Copy becomes Head Copy_1.
    vtkKivoNode* clone =
      CloneDataNode(scene, dataNode, name ? name : scene->GetUniqueNameByString(baseName.c_str()));
    if (!clone)
    {
      vtkErrorWithObjectMacro(shNode, "CloneSubjectHierarchyItem: the scene refused the copy of "
                                        << dataNode->GetID());
      return vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
    }
    std::string owner = shNode->GetItemOwnerPluginName(itemID);
    cloneID = shNode->CreateItem(parentID, clone, owner.empty() ? nullptr : owner.c_str());
    // An item can have both a data node and a level; the level is then set after creation.
    if (cloneID != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID && !level.empty())
    {
      shNode->SetItemLevel(cloneID, level);
    }
  }
  else
  {
    // Without a data node the name belongs to the item alone, so it is made unique among items
    // instead of nodes.
    cloneID = shNode->CreateHierarchyItem(
      parentID, name ? name : shNode->GenerateUniqueItemName(baseName), level);
  }
  if (cloneID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    return cloneID;
  }
  for (const std::string& attribute : shNode->GetItemAttributeNames(itemID))
  {
    shNode->SetItemAttribute(cloneID, attribute, shNode->GetItemAttribute(itemID, attribute));
  }

  // Folders, patients and studies take their content along; data items do not.
  bool hierarchyItem = !dataNode || !level.empty();
  // The children of a virtual branch are not cloned, even when their parent has a level.
  if (hierarchyItem && !shNode->IsItemVirtualBranchParent(itemID))
  {
    std::vector<vtkIdType> children;
    shNode->GetItemChildren(itemID, children);
    for (vtkIdType child : children)
    {
      // The new item becomes the parent, and the null name gives each child its own name with the
      // postfix.
      CloneItem(shNode, scene, child, cloneID, nullptr);
    }
  }
  return cloneID;
}

// Compares whole names and is case sensitive.
bool IsTagIn(const std::string& tagName, const std::vector<std::string>& tagNames)
{
  return std::find(tagNames.begin(), tagNames.end(), tagName) != tagNames.end();
}
} // namespace

//----------------------------------------------------------------------------
vtkOrvexSubjectHierarchyModuleLogic::vtkOrvexSubjectHierarchyModuleLogic() = default;

//----------------------------------------------------------------------------
vtkOrvexSubjectHierarchyModuleLogic::~vtkOrvexSubjectHierarchyModuleLogic() = default;

//----------------------------------------------------------------------------
void vtkOrvexSubjectHierarchyModuleLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
bool vtkOrvexSubjectHierarchyModuleLogic::TransformBranch(vtkKivoSubjectHierarchyNode* shNode,
                                                          vtkIdType itemID,
                                                          vtkKivoTransformNode* transformNode,
                                                          bool hardenExistingTransforms)
{
  const char* method = "TransformBranch";
  vtkKivoScene* scene = SceneForItem(shNode, itemID, method);
  if (!scene)
  {
    return false;
  }
  SceneBatch batch(scene);
  bool success = true;
  std::vector<vtkSmartPointer<vtkKivoTransformableNode>> nodes;
  for (vtkKivoTransformableNode* node : TransformableNodesInBranch(shNode, itemID))
  {
    // The new parent may be in the branch itself. It is skipped without an error, as it cannot be
    // its own parent, and keeps the parent it has.
    if (node == transformNode)
    {
      continue;
    }
    // A transform above the new parent in the transform tree would end up below itself.
    if (transformNode &&
        transformNode->IsTransformNodeMyParent(vtkKivoTransformNode::SafeDownCast(node)))
    {
      vtkErrorWithObjectMacro(shNode, << method << ": " << node->GetID()
                                      << " is not put under its own descendant "
                                      << transformNode->GetID());
      // The node stays where it is and the others are still handled; only the result tells of it.
      success = false;
      continue;
    }
    nodes.emplace_back(node);
  }

  // Harden every node before any is moved: a node hardened after its own parent transform
  // was moved under the new transform would take the new transform into its data too.
  if (hardenExistingTransforms)
  {
    std::vector<vtkSmartPointer<vtkKivoTransformableNode>> hardened;
    for (vtkKivoTransformableNode* node : nodes)
    {
      vtkKivoTransformNode* parent = node->GetParentTransformNode();
      // Nodes without a parent have nothing to harden. Those already under the new transform are
      // passed over, because hardening it into the data and then setting it as parent would apply
      // it twice.
      if (parent && parent != transformNode && !Harden(shNode, node, method))
      {
        success = false;
        // A node that could not be hardened is not moved either: changing its parent now would
        // lose its world position.
        continue;
      }
      hardened.emplace_back(node);
    }
    nodes.swap(hardened);
  }

  // A null ID takes the nodes out of their present transform.
  const char* transformNodeID = transformNode ? transformNode->GetID() : nullptr;
  for (vtkKivoTransformableNode* node : nodes)
  {
    // The call stands before success in the expression, so that every node is moved even after one
    // has failed.
    success = node->SetAndObserveTransformNodeID(transformNodeID) && success;
  }
  return success;
}

//----------------------------------------------------------------------------
bool vtkOrvexSubjectHierarchyModuleLogic::HardenTransformOnBranch(
  vtkKivoSubjectHierarchyNode* shNode, vtkIdType itemID)
{
  const char* method = "HardenTransformOnBranch";
  vtkKivoScene* scene = SceneForItem(shNode, itemID, method);
  if (!scene)
  {
    return false;
  }
  SceneBatch batch(scene);
  bool success = true;
  for (vtkKivoTransformableNode* node : TransformableNodesInBranch(shNode, itemID))
  {
    if (node->GetParentTransformNode())
    {
      // Hardening comes first here too, so one failure does not stop the rest.
      success = Harden(shNode, node, method) && success;
    }
  }
  return success;
}

//----------------------------------------------------------------------------
vtkIdType vtkOrvexSubjectHierarchyModuleLogic::CloneSubjectHierarchyItem(
  vtkKivoSubjectHierarchyNode* shNode, vtkIdType itemID, const char* name)
{
  const char* method = "CloneSubjectHierarchyItem";
  vtkKivoScene* scene = SceneForItem(shNode, itemID, method);
  if (!scene)
  {
    return vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  }
  // The scene item passes the check above but has no parent to hold a clone, so it is refused
  // before a batch is opened.
  if (itemID == shNode->GetSceneItemID())
  {
    vtkErrorWithObjectMacro(shNode, << method << ": the scene item cannot be cloned");
    return vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  }
  SceneBatch batch(scene);
  // Passing the original's parent puts the clone beside it. The name applies to this item only,
  // not to its children.
  return CloneItem(shNode, scene, itemID, shNode->GetItemParent(itemID), name);
}

//----------------------------------------------------------------------------
bool vtkOrvexSubjectHierarchyModuleLogic::IsPatientTag(std::string tagName)
{
  return IsTagIn(tagName, vtkKivoSubjectHierarchyConstants::GetDICOMPatientTagNames());
}

//----------------------------------------------------------------------------
bool vtkOrvexSubjectHierarchyModuleLogic::IsStudyTag(std::string tagName)
{
  return IsTagIn(tagName, vtkKivoSubjectHierarchyConstants::GetDICOMStudyTagNames());
}
