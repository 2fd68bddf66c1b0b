/*
 * Keeps a tree of numbered items over a scene, where an item is either a plain named entry or
 * stands for one data node, and saves, loads, copies and merges that tree. Public methods look an
 * item up in the internals' map, change it there and usually report the change as an event that
 * carries the item's ID. Data nodes are attached by pointer; node IDs that come from a file or a
 * copy wait in a pending list until the scene can resolve them. Callbacks on the attached nodes
 * and on the scene turn their events into item events, attachments and removals. Observers may
 * change the tree while an event is sent, so code that still needs an item afterwards looks it up
 * again by ID.
 */
#include "vtkKivoSubjectHierarchyNode.h"

#include "vtkKivoDisplayNode.h"
#include "vtkKivoDisplayableNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSubjectHierarchyConstants.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkCallbackCommand.h"
#include "vtkCollection.h"
#include "vtkCommand.h"
#include "vtkIdList.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"
#include "vtkWeakPointer.h"
#include "vtkXMLDataElement.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <utility>

vtkStandardNewMacro(vtkKivoSubjectHierarchyNode);

// The value stands in the class declaration, as there is no initializer here; this definition
// gives the constant storage, which code that binds a reference to it needs.
const vtkIdType vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;

namespace
{
const char* const SceneItemName = "Scene";
const char* const SceneItemLevel = "Scene";
// These three element names are shared by WriteXML and ReadXMLAttributes. Changing one makes scene
// files saved before unreadable for that part, since unknown nested elements are skipped without a
// message.
const char* const ItemElementName = "SubjectHierarchyItem";
const char* const AttributeElementName = "Attribute";
const char* const UIDElementName = "UID";

// Both constants are plain unsigned long so that AttachDataNode can put them in one braced list
// with the other events and OnDataNodeEvent can use them as case labels.
const unsigned long DataNodeTransformModifiedEvent =
  vtkKivoTransformableNode::TransformModifiedEvent;
const unsigned long DataNodeDisplayModifiedEvent = vtkKivoDisplayableNode::DisplayModifiedEvent;

std::set<std::string> SplitAtBlanks(const std::string& text)
{
  // The stream operator skips any run of white space, so leading, trailing and doubled blanks give
  // no empty words. The set drops repeated words; a text that is empty or all blanks gives an
  // empty set.
  std::set<std::string> words;
  std::istringstream stream(text);
  std::string word;
  while (stream >> word)
  {
    words.insert(word);
  }
  return words;
}

bool SharesWord(const std::set<std::string>& a, const std::set<std::string>& b)
{
  // Compares whole words, so "1.2" does not match "1.20" as a substring search would. If either
  // set is empty the answer is false.
  for (const std::string& word : a)
  {
    if (b.count(word))
    {
      return true;
    }
  }
  return false;
}

bool ParseItemID(const std::string& text, vtkIdType& id)
{
  // Accepts a text that is a positive decimal number up to its last character: "12" gives 12,
  // while "", "0", "-3" and "12a" are refused. On refusal id keeps its former value, which
  // ReadXMLAttributes relies on for its defaults.
  if (text.empty())
  {
    return false;
  }
  // strtoll reports a number that is too large through errno and does not clear it on success, so
  // a value left by an earlier call would make a good number look bad.
  errno = 0;
  char* end = nullptr;
  long long value = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value <= 0)
  {
    return false;
  }
  id = static_cast<vtkIdType>(value);
  return true;
}
} // namespace

//----------------------------------------------------------------------------
class vtkKivoSubjectHierarchyNode::vtkInternals
{
public:
  struct Item
  {
    // 0 means no ID yet. Real IDs start at 1, because ParseItemID refuses anything lower and the
    // counters start above 0.
    vtkIdType ID = 0;
    // Stays 0 for the scene item. Find(0) gives null, and that is what ends the loops that climb
    // from an item to the root.
    vtkIdType Parent = 0;
    // The order matters: traversals, positions and the saved file follow it. This list and the
    // children's Parent fields describe the same link, so both must be changed together.
    std::vector<vtkIdType> Children;
    std::string Name; // own name; for items with a data node, the node's last known name
    std::string Level;
    std::string OwnerPluginName;
    // Weak, so the hierarchy does not keep a node alive; the pointer may turn null and is tested
    // before use.
    vtkWeakPointer<vtkKivoNode> DataNode;
    std::string DataNodeID; // set while the data node is attached or waiting to be resolved
    // A vector rather than a map keeps the attributes in the order in which they were first set,
    // which GetItemAttributeNames and the saved file show. Lookups are linear.
    std::vector<std::pair<std::string, std::string>> Attributes;
    // Each entry here must also be in ItemsByUID, since GetItemByUID looks there alone. Code that
    // changes one has to change the other.
    std::map<std::string, std::string> UIDs;
    bool Expanded = true;
    // Tags of the observers that AttachDataNode put on the data node; DetachDataNode needs them to
    // remove exactly those.
    std::vector<unsigned long> ObserverTags;
  };

  explicit vtkInternals(vtkKivoSubjectHierarchyNode* self)
    : Self(self)
  {
    // Both callbacks carry the node as a raw pointer that holds no reference. The destructor below
    // therefore has to remove the observers, or a later event would reach a deleted node.
    this->DataNodeCallback->SetClientData(self);
    this->DataNodeCallback->SetCallback(&vtkInternals::OnDataNodeEvent);
    this->SceneCallback->SetClientData(self);
    this->SceneCallback->SetCallback(&vtkInternals::OnSceneEvent);
    // A new tree holds the scene item with ID 1, and the next item gets ID 2. This runs while the
    // owning node is still being constructed, so it must not ask that node for its scene.
    this->ResetToSceneItem(1);
  }

  ~vtkInternals()
  {
    // Needs Items and the observed scene to be still there, which holds in a destructor body
    // because members are destroyed after it.
    this->DetachAllDataNodes();
    this->ObserveScene(nullptr);
  }

  vtkKivoSubjectHierarchyNode* Self;
  // Pointers and references to an Item stay valid while other items are inserted or erased, as
  // unordered_map guarantees; methods here hold Item pointers across insertions because of that.
  // Erasing the item itself ends them.
  std::unordered_map<vtkIdType, Item> Items;
  vtkIdType SceneItemID = 1;
  // Grows only. An ID that was given out is not handed out again after its item is removed, so an
  // ID kept by a caller cannot come to mean another item.
  vtkIdType NextItemID = 2;
  // The reverse of Item::DataNode, and the means by which a node is kept to one item: code that
  // attaches a node checks here first. Pending IDs are not in it.
  std::unordered_map<vtkKivoNode*, vtkIdType> ItemByDataNode;
  // Data node IDs read or copied but not attached yet (waiting for the node or the import
  // end), with the items that name them; the first of those gets the node.
  std::unordered_map<std::string, std::vector<vtkIdType>> PendingDataNodeIDs;
  // Keyed by UID name and value. Several items may carry the same pair; the ordered set makes
  // GetItemByUID answer with the smallest ID among them.
  std::map<std::pair<std::string, std::string>, std::set<vtkIdType>> ItemsByUID;
  vtkNew<vtkCallbackCommand> DataNodeCallback;
  vtkNew<vtkCallbackCommand> SceneCallback;
  // Weak, because the scene may be destroyed before this node; ObserveScene then has nothing to
  // remove.
  vtkWeakPointer<vtkKivoScene> ObservedScene;
  std::vector<unsigned long> SceneObserverTags;

  Item* Find(vtkIdType id)
  {
    auto it = this->Items.find(id);
    return it == this->Items.end() ? nullptr : &it->second;
  }

  Item* FindOrComplain(vtkIdType id, const char* method)
  {
    // Used where an unknown ID is a caller's mistake. Internal walks use Find instead, because
    // there a missing item is an expected end and should give no error.
    Item* item = this->Find(id);
    if (!item)
    {
      vtkErrorWithObjectMacro(this->Self, << method << ": no item with ID " << id);
    }
    return item;
  }

  std::string NameOf(const Item& item) const
  {
    // An attached node's current name wins over the stored one, so a rename shows even before its
    // event arrives. A node without a name gives "" and not the stored name.
    if (vtkKivoNode* node = item.DataNode.GetPointer())
    {
      return node->GetName() ? node->GetName() : "";
    }
    return item.Name;
  }

  void InvokeItemEvent(unsigned long event, vtkIdType id)
  {
    // Observers get the address of this local copy as call data. It is valid during the call only,
    // so they must copy the ID and not keep the pointer.
    vtkIdType callData = id;
    this->Self->InvokeEvent(event, &callData);
  }

  /// Pre-order list of the descendants of the item.
  void CollectDescendants(vtkIdType id, std::vector<vtkIdType>& out)
  {
    // Appends to the list without clearing it and leaves out the item itself. Callers that want
    // the whole branch put the item's ID in the list first.
    const Item* item = this->Find(id);
    if (!item)
    {
      return;
    }
    // Children go on the stack in reverse so that the first child is taken off first. With item 1
    // holding 2 and 5, and 2 holding 3 and 4, the stack goes 5,2 then 5,4,3, and the result is 2,
    // 3, 4, 5.
    std::vector<vtkIdType> stack(item->Children.rbegin(), item->Children.rend());
    while (!stack.empty())
    {
      vtkIdType current = stack.back();
      stack.pop_back();
      out.push_back(current);
      if (const Item* child = this->Find(current))
      {
        stack.insert(stack.end(), child->Children.rbegin(), child->Children.rend());
      }
    }
  }

  bool IsInBranch(vtkIdType candidate, vtkIdType branchRoot)
  {
    // Climbs from the candidate to the root, so the cost is the depth and not the branch size. The
    // branch root counts as inside its own branch, which lets SetItemParent refuse to make an item
    // its own parent.
    for (const Item* item = this->Find(candidate); item; item = this->Find(item->Parent))
    {
      if (item->ID == branchRoot)
      {
        return true;
      }
    }
    return false;
  }

  /// Searched from the end: items are appended, so the newest are found at once.
  static int IndexOf(const std::vector<vtkIdType>& list, vtkIdType id)
  {
    // The reverse iterator is turned into a forward index. In {7, 8, 9}, finding 7 leaves a
    // distance of 1 to rend and gives 0; finding 9 leaves 3 and gives 2. An ID that is not in the
    // list gives -1.
    auto it = std::find(list.rbegin(), list.rend(), id);
    return it == list.rend() ? -1 : static_cast<int>(list.rend() - it) - 1;
  }

  /// Inserts a complete item (ID already set) under its parent at the position.
  void Insert(Item&& item, int position)
  {
    // The IDs are copied and the UIDs indexed before the move below, which leaves the passed item
    // with unspecified contents.
    vtkIdType id = item.ID;
    vtkIdType parentID = item.Parent;
    for (const auto& uid : item.UIDs)
    {
      this->ItemsByUID[uid].insert(id);
    }
    this->Items[id] = std::move(item);
    if (Item* parent = this->Find(parentID))
    {
      // A negative position or one at or past the end appends. With three children, position 1
      // makes the new item the second child, and both -1 and 3 make it the last.
      if (position < 0 || static_cast<size_t>(position) >= parent->Children.size())
      {
        parent->Children.push_back(id);
      }
      else
      {
        parent->Children.insert(parent->Children.begin() + position, id);
      }
    }
  }

  void ForgetPending(Item& item)
  {
    // Looks under the item's present DataNodeID, so it has to run before that field is changed;
    // otherwise the item would stay listed under the old ID. For an attached item or an empty ID
    // there is normally nothing to find.
    auto pending = this->PendingDataNodeIDs.find(item.DataNodeID);
    if (pending != this->PendingDataNodeIDs.end())
    {
      auto& waiting = pending->second;
      waiting.erase(std::remove(waiting.begin(), waiting.end(), item.ID), waiting.end());
      if (waiting.empty())
      {
        // Empty lists are removed, so that an entry in the map means at least one item is waiting.
        // OnSceneEvent takes the front of the list without testing for an empty one.
        this->PendingDataNodeIDs.erase(pending);
      }
    }
  }

  void AttachDataNode(Item& item, vtkKivoNode* node)
  {
    // Precondition: the item has no data node and the node has no item. Callers check the node in
    // ItemByDataNode and call DetachDataNode first where the item may have one. No item event is
    // sent from here.
    this->ForgetPending(item);
    item.DataNode = node;
    item.DataNodeID = node->GetID() ? node->GetID() : "";
    item.Name = node->GetName() ? node->GetName() : "";
    this->ItemByDataNode[node] = item.ID;
    // The casts give all the events one type, without which the type of the braced list could not
    // be deduced. One callback serves them all; OnDataNodeEvent tells them apart.
    for (unsigned long event :
         { static_cast<unsigned long>(vtkCommand::ModifiedEvent), DataNodeDisplayModifiedEvent,
           DataNodeTransformModifiedEvent, static_cast<unsigned long>(vtkKivoNode::IDChangedEvent),
           static_cast<unsigned long>(vtkCommand::DeleteEvent) })
    {
      item.ObserverTags.push_back(node->AddObserver(event, this->DataNodeCallback));
    }
  }

  void DetachDataNode(Item& item)
  {
    // Leaves the item in the tree without a data node and without a waiting ID. No item event is
    // sent, so callers report the change when it matters.
    this->ForgetPending(item);
    if (vtkKivoNode* node = item.DataNode.GetPointer())
    {
      // Takes over the node's last name, because NameOf falls back on the stored name from now on.
      item.Name = node->GetName() ? node->GetName() : "";
      for (unsigned long tag : item.ObserverTags)
      {
        node->RemoveObserver(tag);
      }
      this->ItemByDataNode.erase(node);
    }
    item.ObserverTags.clear();
    item.DataNode = nullptr;
    item.DataNodeID.clear();
  }

  void DetachAllDataNodes()
  {
    // Goes over the items and not over ItemByDataNode, since DetachDataNode erases from that map
    // and would disturb a loop over it.
    for (auto& entry : this->Items)
    {
      this->DetachDataNode(entry.second);
    }
    this->ItemByDataNode.clear();
    this->PendingDataNodeIDs.clear();
  }

  /// Drops every item but a new scene item with the given ID, silently.
  void ResetToSceneItem(vtkIdType sceneItemID)
  {
    // Has to come before the items are cleared, as the observer tags are stored in the items and
    // would be lost with them.
    this->DetachAllDataNodes();
    this->Items.clear();
    this->ItemsByUID.clear();
    this->SceneItemID = sceneItemID;
    // The counter does not go back, so IDs from before the reset are not given out again: with a
    // counter of 9 and scene item 1 it stays 9, with scene item 12 it becomes 13.
    this->NextItemID = std::max(this->NextItemID, sceneItemID + 1);
    Item sceneItem;
    sceneItem.ID = sceneItemID;
    sceneItem.Name = SceneItemName;
    sceneItem.Level = SceneItemLevel;
    this->Items[sceneItemID] = std::move(sceneItem);
  }

  /// Records a data node ID to attach once it resolves.
  void AddPendingDataNodeID(Item& item, const std::string& id)
  {
    // Drops the item's previous waiting entry first, so an item waits for one ID at a time. An
    // empty ID leaves it waiting for nothing.
    this->ForgetPending(item);
    item.DataNodeID = id;
    if (!id.empty())
    {
      this->PendingDataNodeIDs[id].push_back(item.ID);
    }
  }

  vtkKivoScene* SceneForResolving()
  {
    // Null also while the scene imports: until the import ends the waiting IDs are those of the
    // file and could name a different node that already has that ID here.
    vtkKivoScene* scene = this->Self->GetScene();
    return (scene && !scene->IsImporting()) ? scene : nullptr;
  }

  /// Attaches the waiting data node IDs that name nodes of the scene; with dropUnresolved the
  /// others are forgotten (those items keep no data node).
  void ResolvePendingDataNodes(bool dropUnresolved)
  {
    vtkKivoScene* scene = this->Self->GetScene();
    std::unordered_map<std::string, std::vector<vtkIdType>> pending;
    // Works on a swapped-out copy, because AttachDataNode and the branch that keeps an ID waiting
    // both change PendingDataNodeIDs, which must not happen to a map being iterated.
    pending.swap(this->PendingDataNodeIDs);
    for (const auto& entry : pending)
    {
      vtkKivoNode* node = scene ? scene->GetNodeByID(entry.first) : nullptr;
      for (vtkIdType id : entry.second)
      {
        Item* item = this->Find(id);
        // Skips entries that no longer hold: the item was removed, waits for another ID or got a
        // data node in the meantime.
        if (!item || item->DataNodeID != entry.first || item->DataNode)
        {
          continue;
        }
        // A node takes one item. When two items wait for the same ID the first in the list gets
        // the node, and the second is treated like an unresolved one.
        if (node && !this->ItemByDataNode.count(node))
        {
          this->AttachDataNode(*item, node);
        }
        else if (dropUnresolved)
        {
          item->DataNodeID.clear();
        }
        else
        {
          this->PendingDataNodeIDs[entry.first].push_back(id);
        }
      }
    }
  }

  /// Replaces the tree by a copy of another node's tree, silently; data nodes by ID.
  void CopyTree(vtkInternals* source)
  {
    // The larger of both counters is kept, so new items collide neither with copied IDs nor with
    // IDs this node gave out before.
    vtkIdType nextItemID = std::max(this->NextItemID, source->NextItemID);
    this->DetachAllDataNodes();
    this->Items.clear();
    this->ItemsByUID.clear();
    this->SceneItemID = source->SceneItemID;
    this->NextItemID = nextItemID;
    for (const auto& entry : source->Items)
    {
      const Item& from = entry.second;
      Item item;
      item.ID = from.ID;
      item.Parent = from.Parent;
      // Items keep their IDs in the copy, so the child lists and parent IDs can be taken over as
      // they are.
      item.Children = from.Children;
      // Takes the source's current name, so that a copied item whose data node cannot be resolved
      // here still shows the name it had.
      item.Name = source->NameOf(from);
      item.Level = from.Level;
      item.OwnerPluginName = from.OwnerPluginName;
      item.Attributes = from.Attributes;
      item.UIDs = from.UIDs;
      item.Expanded = from.Expanded;
      // Node pointers are not copied. The ID of an attached node, or the ID the source still waits
      // for, is put in the pending list and resolved against this node's own scene.
      std::string dataNodeID =
        from.DataNode ? (from.DataNode->GetID() ? from.DataNode->GetID() : "") : from.DataNodeID;
      for (const auto& uid : item.UIDs)
      {
        this->ItemsByUID[uid].insert(item.ID);
      }
      // The move leaves the local item unusable, so the waiting ID is recorded on the stored one.
      Item& stored = this->Items[item.ID] = std::move(item);
      this->AddPendingDataNodeID(stored, dataNodeID);
    }
    // Without a scene, or during an import, the IDs stay pending; SetScene or the end of the
    // import resolves them later.
    if (this->SceneForResolving())
    {
      this->ResolvePendingDataNodes(true);
    }
  }

  void ObserveScene(vtkKivoScene* scene)
  {
    // Stops watching the former scene before watching the new one. Passing null just stops, as the
    // destructor does.
    if (vtkKivoScene* observed = this->ObservedScene.GetPointer())
    {
      for (unsigned long tag : this->SceneObserverTags)
      {
        observed->RemoveObserver(tag);
      }
    }
    this->SceneObserverTags.clear();
    this->ObservedScene = scene;
    if (!scene)
    {
      return;
    }
    // Ahead of other observers, so that they see a tree that matches the scene.
    const float priority = 100.0f;
    for (unsigned long event :
         { vtkKivoScene::NodeAddedEvent, vtkKivoScene::NodeAboutToBeRemovedEvent,
           vtkKivoScene::EndImportEvent })
    {
      this->SceneObserverTags.push_back(scene->AddObserver(event, this->SceneCallback, priority));
    }
  }

  /// Takes a complete item out of the tree (its children take its place under its parent),
  /// then announces the removal.
  void TakeOut(Item& item)
  {
    // Copies what is needed later: the item passed in is destroyed by the erase below, while its
    // ID is still needed for the event.
    vtkIdType itemID = item.ID;
    vtkIdType parentID = item.Parent;
    std::vector<vtkIdType> children = item.Children;
    if (Item* parent = this->Find(parentID))
    {
      auto& siblings = parent->Children;
      auto position = std::find(siblings.begin(), siblings.end(), itemID);
      // erase gives the place after the removed item, and inserting there puts the children
      // exactly where it stood. Removing 5, with children 8 and 9, from {4, 5, 6} gives {4, 8, 9,
      // 6}.
      position = position != siblings.end() ? siblings.erase(position) : siblings.end();
      siblings.insert(position, children.begin(), children.end());
      for (vtkIdType child : children)
      {
        if (Item* childItem = this->Find(child))
        {
          childItem->Parent = parentID;
        }
      }
    }
    // Removes the observers while the item still holds their tags, and takes the node out of
    // ItemByDataNode so that it can get an item again.
    this->DetachDataNode(item);
    for (const auto& uid : item.UIDs)
    {
      auto indexed = this->ItemsByUID.find(uid);
      if (indexed != this->ItemsByUID.end())
      {
        indexed->second.erase(itemID);
        if (indexed->second.empty())
        {
          this->ItemsByUID.erase(indexed);
        }
      }
    }
    this->Items.erase(itemID);
    // Sent when the item is gone, so observers get an ID that no longer resolves. Those that need
    // the item's data use the event RemoveItem sends beforehand.
    this->InvokeItemEvent(SubjectHierarchyItemRemovedEvent, itemID);
  }

  static void OnDataNodeEvent(vtkObject* caller, unsigned long event, void* clientData,
                              void* callData);
  static void OnSceneEvent(vtkObject* caller, unsigned long event, void* clientData,
                           void* callData);

  void MergeFrom(vtkKivoSubjectHierarchyNode* other);
};

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::vtkInternals::OnDataNodeEvent(vtkObject* caller,
                                                                unsigned long event,
                                                                void* clientData, void*)
{
  // The casts rely on AttachDataNode being the one place that registers this callback, always on a
  // node. An event from a node without an item is ignored.
  auto* self = static_cast<vtkKivoSubjectHierarchyNode*>(clientData);
  vtkInternals* internals = self->Internals.get();
  auto* node = static_cast<vtkKivoNode*>(caller);
  auto found = internals->ItemByDataNode.find(node);
  if (found == internals->ItemByDataNode.end())
  {
    return;
  }
  vtkIdType id = found->second;
  Item* item = internals->Find(id);
  if (!item)
  {
    return;
  }
  switch (event)
  {
    case vtkCommand::ModifiedEvent:
      // Refreshes the stored copy of the name, then passes the change on. This is also how a
      // rename through SetItemName reaches observers of the hierarchy.
      item->Name = node->GetName() ? node->GetName() : "";
      internals->InvokeItemEvent(SubjectHierarchyItemModifiedEvent, id);
      break;
    case DataNodeDisplayModifiedEvent:
      internals->InvokeItemEvent(SubjectHierarchyItemDisplayModifiedEvent, id);
      break;
    case DataNodeTransformModifiedEvent:
      internals->InvokeItemEvent(SubjectHierarchyItemTransformModifiedEvent, id);
      break;
    case vtkKivoNode::IDChangedEvent:
      // Keeps the stored ID in step, as WriteXML writes this field and not the node's own ID. The
      // item looks the same to users, so no event is sent.
      item->DataNodeID = node->GetID() ? node->GetID() : "";
      break;
    case vtkCommand::DeleteEvent:
      // Only a node outside the scene (or one going with a closing scene) can die while it
      // has an item: the item stays, without data node.
      internals->DetachDataNode(*item);
      break;
    default:
      break;
  }
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::vtkInternals::OnSceneEvent(vtkObject* caller, unsigned long event,
                                                             void* clientData, void* callData)
{
  auto* self = static_cast<vtkKivoSubjectHierarchyNode*>(clientData);
  auto* scene = vtkKivoScene::SafeDownCast(caller);
  // Ignores events from a scene this node does not belong to at the moment.
  if (!scene || scene != self->GetScene())
  {
    return;
  }
  vtkInternals* internals = self->Internals.get();
  auto* node = static_cast<vtkKivoNode*>(callData);
  switch (event)
  {
    case vtkKivoScene::NodeAboutToBeRemovedEvent:
    {
      // A closing scene takes the whole hierarchy with it.
      if (!node || node == self || scene->IsClosing())
      {
        return;
      }
      // The item goes with its node, but its children do not: RemoveItem moves them up to the
      // parent unless the item heads a virtual branch. The data node flag is false because the
      // scene is already removing the node.
      vtkIdType item = self->GetItemByDataNode(node);
      if (item != INVALID_ITEM_ID)
      {
        self->RemoveItem(item, false, false);
      }
      break;
    }
    case vtkKivoScene::NodeAddedEvent:
    {
      // During an import the waiting IDs belong to the file, so matching a node now could attach
      // the wrong one. EndImportEvent does it once the IDs are settled.
      if (!node || !node->GetID() || scene->IsImporting())
      {
        return;
      }
      auto pending = internals->PendingDataNodeIDs.find(node->GetID());
      if (pending != internals->PendingDataNodeIDs.end() && !internals->ItemByDataNode.count(node))
      {
        // The first item waiting for this ID gets the node; AttachDataNode takes it off the list.
        // Other items waiting for the same ID stay in the list.
        if (Item* item = internals->Find(pending->second.front()))
        {
          internals->AttachDataNode(*item, node);
        }
      }
      break;
    }
    case vtkKivoScene::EndImportEvent:
      // The import has delivered its nodes by now, so IDs that still name no node are dropped and
      // their items stay as plain entries.
      internals->ResolvePendingDataNodes(true);
      break;
    default:
      break;
  }
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::vtkInternals::MergeFrom(vtkKivoSubjectHierarchyNode* other)
{
  vtkInternals* from = other->Internals.get();
  // Turns the other tree's waiting IDs into attached nodes first, because below the nodes are
  // handed over by pointer and waiting IDs are not carried along.
  from->ResolvePendingDataNodes(true);
  Item* fromScene = from->Find(from->SceneItemID);
  if (!fromScene)
  {
    return;
  }
  // (item of the other node, parent here), processed in pre-order.
  std::vector<std::pair<vtkIdType, vtkIdType>> stack;
  // The other scene item is not copied; its children become children of the scene item here. They
  // are pushed in reverse so that they arrive in their old order.
  for (auto it = fromScene->Children.rbegin(); it != fromScene->Children.rend(); ++it)
  {
    stack.emplace_back(*it, this->SceneItemID);
  }
  while (!stack.empty())
  {
    vtkIdType fromID = stack.back().first;
    vtkIdType parentID = stack.back().second;
    stack.pop_back();
    Item* source = from->Find(fromID);
    // Either item may have disappeared through an observer of the added event sent further down;
    // its subtree is then passed over.
    if (!source || !this->Find(parentID))
    {
      continue;
    }
    vtkKivoNode* node = source->DataNode.GetPointer();
    vtkIdType target = INVALID_ITEM_ID;
    auto existing = node ? this->ItemByDataNode.find(node) : this->ItemByDataNode.end();
    if (existing != this->ItemByDataNode.end())
    {
      target = existing->second; // duplicate: its subtree joins the item already there
    }
    else
    {
      Item item;
      // Both trees count their IDs on their own, so a merged item needs a new one here. IDs of the
      // other tree that a caller has kept are not valid in this one.
      item.ID = this->NextItemID++;
      item.Parent = parentID;
      item.Name = from->NameOf(*source);
      item.Level = source->Level;
      item.OwnerPluginName = source->OwnerPluginName;
      item.Attributes = source->Attributes;
      item.UIDs = source->UIDs;
      item.Expanded = source->Expanded;
      target = item.ID;
      // Detaches in the other tree before attaching here, so that the node's events and a later
      // removal are handled by one hierarchy. The values needed have been copied just above.
      from->DetachDataNode(*source);
      this->Insert(std::move(item), -1);
      if (node)
      {
        this->AttachDataNode(*this->Find(target), node);
      }
      this->InvokeItemEvent(SubjectHierarchyItemAddedEvent, target);
      // The added event may have made an observer change the other tree, so the pointer is fetched
      // again before the children are read.
      source = from->Find(fromID);
      if (!source)
      {
        continue;
      }
    }
    for (auto it = source->Children.rbegin(); it != source->Children.rend(); ++it)
    {
      stack.emplace_back(*it, target);
    }
  }
  // Leaves the other hierarchy without observers on data nodes, including nodes of duplicate
  // items, which were not detached in the loop. The caller then removes it from the scene.
  from->DetachAllDataNodes();
}

//----------------------------------------------------------------------------
vtkKivoSubjectHierarchyNode::vtkKivoSubjectHierarchyNode()
  : Internals(new vtkInternals(this))
{
  this->HideFromEditors = 1;
}

//----------------------------------------------------------------------------
vtkKivoSubjectHierarchyNode::~vtkKivoSubjectHierarchyNode() = default;

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoSubjectHierarchyNode::CreateNodeInstance()
{
  return vtkKivoSubjectHierarchyNode::New();
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  vtkInternals* internals = this->Internals.get();
  os << indent << "SceneItemID: " << internals->SceneItemID << "\n";
  os << indent << "NextItemID: " << internals->NextItemID << "\n";
  os << indent << "NumberOfItems: " << internals->Items.size() << "\n";
  os << indent << "NumberOfPendingDataNodeIDs: " << internals->PendingDataNodeIDs.size() << "\n";
  // The scene item is put in first because CollectDescendants leaves it out; the list then reads
  // like the tree from top to bottom.
  std::vector<vtkIdType> items{ internals->SceneItemID };
  internals->CollectDescendants(internals->SceneItemID, items);
  for (vtkIdType id : items)
  {
    const vtkInternals::Item* item = internals->Find(id);
    // Depth is the number of ancestors, shown as two blanks each: the scene item gets none, its
    // children two, their children four.
    int depth = 0;
    for (const vtkInternals::Item* up = internals->Find(item->Parent); up;
         up = internals->Find(up->Parent))
    {
      ++depth;
    }
    os << indent.GetNextIndent() << std::string(2 * depth, ' ') << id << " \""
       << internals->NameOf(*item) << "\"";
    if (!item->Level.empty())
    {
      os << " level=" << item->Level;
    }
    if (item->DataNode)
    {
      os << " dataNode=" << (item->DataNode->GetID() ? item->DataNode->GetID() : "");
    }
    if (!item->OwnerPluginName.empty())
    {
      os << " owner=" << item->OwnerPluginName;
    }
    os << "\n";
  }
}

//----------------------------------------------------------------------------
vtkKivoSubjectHierarchyNode* vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(
  vtkKivoScene* scene)
{
  if (!scene)
  {
    return nullptr;
  }
  if (auto* node = vtkKivoSubjectHierarchyNode::SafeDownCast(
        scene->GetFirstNodeByClass("vtkKivoSubjectHierarchyNode")))
  {
    return node;
  }
  // A closing scene should not get a new node, and an import may be about to bring a hierarchy of
  // its own. Callers have to expect null in both cases.
  if (scene->IsClosing() || scene->IsImporting())
  {
    return nullptr;
  }
  return vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(scene);
}

//----------------------------------------------------------------------------
vtkKivoSubjectHierarchyNode* vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(
  vtkKivoScene* scene)
{
  // Leaves the scene with one hierarchy: adds one if there is none, and otherwise keeps the first
  // and merges the rest into it. During an import extra ones are left alone, so a later call is
  // needed to merge them.
  if (!scene)
  {
    vtkGenericWarningMacro("vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy: no scene given");
    return nullptr;
  }
  std::vector<vtkKivoNode*> found;
  scene->GetNodesByClass("vtkKivoSubjectHierarchyNode", found);
  if (found.empty())
  {
    vtkNew<vtkKivoSubjectHierarchyNode> node;
    node->SetName("SubjectHierarchy");
    // The node the scene returns is the one to use; the local vtkNew gives up its reference at the
    // end of the block.
    auto* added = vtkKivoSubjectHierarchyNode::SafeDownCast(scene->AddNode(node));
    if (!added)
    {
      vtkErrorWithObjectMacro(scene, "ResolveSubjectHierarchy: the subject hierarchy node could "
                                     "not be added to the scene");
    }
    return added;
  }
  // Smart pointers keep the hierarchies alive while merging sends events whose observers could
  // remove one from the scene.
  vtkSmartPointer<vtkKivoSubjectHierarchyNode> kept =
    vtkKivoSubjectHierarchyNode::SafeDownCast(found.front());
  // Imported items still name their data nodes by the IDs of the file; merging waits until
  // the import has ended and those IDs are remapped and resolved.
  if (found.size() > 1 && !scene->IsImporting())
  {
    std::vector<vtkSmartPointer<vtkKivoSubjectHierarchyNode>> others;
    for (size_t i = 1; i < found.size(); ++i)
    {
      others.emplace_back(vtkKivoSubjectHierarchyNode::SafeDownCast(found[i]));
    }
    for (const auto& other : others)
    {
      // Checked anew for each one, since events from an earlier merge or removal may already have
      // taken it out of the scene.
      if (other && scene->IsNodePresent(other))
      {
        kept->Internals->MergeFrom(other);
        scene->RemoveNode(other);
      }
    }
  }
  // The kept node itself may have been removed by an observer. The caller gets a plain pointer, so
  // it must belong to the scene once the smart pointer here is gone.
  return scene->IsNodePresent(kept) ? kept.GetPointer() : nullptr;
}

//----------------------------------------------------------------------------
vtkIdType vtkKivoSubjectHierarchyNode::GetSceneItemID()
{
  return this->Internals->SceneItemID;
}

//----------------------------------------------------------------------------
vtkIdType vtkKivoSubjectHierarchyNode::GetItemParent(vtkIdType itemID)
{
  const vtkInternals::Item* item = this->Internals->FindOrComplain(itemID, "GetItemParent");
  // For the scene item this is the 0 of its Parent field. Unlike an unknown ID it gives no error
  // message.
  return item ? item->Parent : INVALID_ITEM_ID;
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::GetItemChildren(vtkIdType itemID,
                                                  std::vector<vtkIdType>& childIDs, bool recursive)
{
  // Cleared before the ID is checked, so the caller gets an empty list and not old contents when
  // the item is unknown. The recursive list is in pre-order, parents before their children.
  childIDs.clear();
  const vtkInternals::Item* item = this->Internals->FindOrComplain(itemID, "GetItemChildren");
  if (!item)
  {
    return;
  }
  if (recursive)
  {
    this->Internals->CollectDescendants(itemID, childIDs);
  }
  else
  {
    childIDs = item->Children;
  }
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::GetItemChildren(vtkIdType itemID, vtkIdList* childIDs,
                                                  bool recursive)
{
  if (!childIDs)
  {
    vtkErrorMacro("GetItemChildren: no ID list given");
    return;
  }
  std::vector<vtkIdType> children;
  this->GetItemChildren(itemID, children, recursive);
  // Reached even for an unknown item, since the vector version reports the error and leaves the
  // vector empty; the ID list is then emptied as well.
  childIDs->Reset();
  childIDs->Allocate(static_cast<vtkIdType>(children.size()));
  for (vtkIdType child : children)
  {
    childIDs->InsertNextId(child);
  }
}

//----------------------------------------------------------------------------
int vtkKivoSubjectHierarchyNode::GetNumberOfItemChildren(vtkIdType itemID, bool recursive)
{
  const vtkInternals::Item* item =
    this->Internals->FindOrComplain(itemID, "GetNumberOfItemChildren");
  if (!item)
  {
    return 0;
  }
  if (!recursive)
  {
    return static_cast<int>(item->Children.size());
  }
  std::vector<vtkIdType> descendants;
  this->Internals->CollectDescendants(itemID, descendants);
  return static_cast<int>(descendants.size());
}

//----------------------------------------------------------------------------
int vtkKivoSubjectHierarchyNode::GetItemPositionUnderParent(vtkIdType itemID)
{
  const vtkInternals::Item* item =
    this->Internals->FindOrComplain(itemID, "GetItemPositionUnderParent");
  const vtkInternals::Item* parent = item ? this->Internals->Find(item->Parent) : nullptr;
  // The scene item has no parent and gives -1, as does an unknown item after its error message.
  return parent ? vtkInternals::IndexOf(parent->Children, itemID) : -1;
}

//----------------------------------------------------------------------------
vtkIdType vtkKivoSubjectHierarchyNode::GetItemByPositionUnderParent(vtkIdType parentItemID,
                                                                    int position)
{
  const vtkInternals::Item* parent =
    this->Internals->FindOrComplain(parentItemID, "GetItemByPositionUnderParent");
  // A position outside the list gives the invalid ID without an error message, so callers can step
  // through positions until they get it. An unknown parent is reported.
  if (!parent || position < 0 || static_cast<size_t>(position) >= parent->Children.size())
  {
    return INVALID_ITEM_ID;
  }
  return parent->Children[static_cast<size_t>(position)];
}

//----------------------------------------------------------------------------
vtkIdType vtkKivoSubjectHierarchyNode::GetItemChildWithName(vtkIdType parentItemID,
                                                            std::string name, bool recursive)
{
  const vtkInternals::Item* parent =
    this->Internals->FindOrComplain(parentItemID, "GetItemChildWithName");
  if (!parent)
  {
    return INVALID_ITEM_ID;
  }
  // Names need not be unique. The first match in child order wins, or in pre-order when recursive,
  // where a match deep under the first child comes before the second child.
  std::vector<vtkIdType> candidates;
  if (recursive)
  {
    this->Internals->CollectDescendants(parentItemID, candidates);
  }
  else
  {
    candidates = parent->Children;
  }
  for (vtkIdType id : candidates)
  {
    const vtkInternals::Item* item = this->Internals->Find(id);
    if (item && this->Internals->NameOf(*item) == name)
    {
      return id;
    }
  }
  return INVALID_ITEM_ID;
}

//----------------------------------------------------------------------------
vtkIdType vtkKivoSubjectHierarchyNode::GetItemAncestorAtLevel(vtkIdType itemID, std::string level)
{
  const vtkInternals::Item* item =
    this->Internals->FindOrComplain(itemID, "GetItemAncestorAtLevel");
  if (!item)
  {
    return INVALID_ITEM_ID;
  }
  // Starts at the parent, so the item's own level does not count: for a study inside a study the
  // outer one is found.
  for (const vtkInternals::Item* up = this->Internals->Find(item->Parent); up;
       up = this->Internals->Find(up->Parent))
  {
    if (up->Level == level)
    {
      return up->ID;
    }
  }
  return INVALID_ITEM_ID;
}

//----------------------------------------------------------------------------
vtkIdType vtkKivoSubjectHierarchyNode::GetItemByDataNode(vtkKivoNode* dataNode)
{
  // A null node or one without an item is an ordinary answer here, not an error. An item that is
  // still waiting for the node's ID is not found either.
  if (!dataNode)
  {
    return INVALID_ITEM_ID;
  }
  auto it = this->Internals->ItemByDataNode.find(dataNode);
  return it == this->Internals->ItemByDataNode.end() ? INVALID_ITEM_ID : it->second;
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoSubjectHierarchyNode::GetItemDataNode(vtkIdType itemID)
{
  const vtkInternals::Item* item = this->Internals->FindOrComplain(itemID, "GetItemDataNode");
  return item ? item->DataNode.GetPointer() : nullptr;
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::SetItemDataNode(vtkIdType itemID, vtkKivoNode* dataNode)
{
  vtkInternals::Item* item = this->Internals->FindOrComplain(itemID, "SetItemDataNode");
  if (!item)
  {
    return;
  }
  // The scene item is the root of the tree and stands for no node. Passing null for it is let
  // through and ends at the next test.
  if (itemID == this->Internals->SceneItemID && dataNode)
  {
    vtkErrorMacro("SetItemDataNode: the scene item cannot have a data node");
    return;
  }
  // Also the way out when null is given and no node is attached; an ID the item may be waiting for
  // is then kept.
  if (item->DataNode.GetPointer() == dataNode)
  {
    return;
  }
  if (dataNode)
  {
    vtkKivoScene* scene = this->GetScene();
    // Compares the pointer and not just the ID, as a node from another scene can carry the same ID
    // as one in this scene.
    if (!scene || !dataNode->GetID() || scene->GetNodeByID(dataNode->GetID()) != dataNode)
    {
      vtkErrorMacro("SetItemDataNode: node " << (dataNode->GetID() ? dataNode->GetID() : "(no ID)")
                                             << " is not in the scene of the subject hierarchy");
      return;
    }
    vtkIdType owner = this->GetItemByDataNode(dataNode);
    // Refuses to take a node away from another item. To move a node the caller has to clear the
    // other item first by setting its data node to null.
    if (owner != INVALID_ITEM_ID)
    {
      vtkErrorMacro("SetItemDataNode: node " << dataNode->GetID() << " already has item " << owner);
      return;
    }
  }
  this->Internals->DetachDataNode(*item);
  if (dataNode)
  {
    this->Internals->AttachDataNode(*item, dataNode);
  }
  // The new node may suit another plugin than the old one, so after the change itself a search for
  // the owner is requested.
  this->Internals->InvokeItemEvent(SubjectHierarchyItemModifiedEvent, itemID);
  this->Internals->InvokeItemEvent(SubjectHierarchyItemOwnerPluginSearchRequested, itemID);
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::GetDataNodesInBranch(vtkIdType itemID, vtkCollection* dataNodes,
                                                       const char* childClass)
{
  if (!dataNodes)
  {
    vtkErrorMacro("GetDataNodesInBranch: no collection given");
    return;
  }
  dataNodes->RemoveAllItems();
  if (!this->Internals->FindOrComplain(itemID, "GetDataNodesInBranch"))
  {
    return;
  }
  // The item's own data node is included. A null childClass accepts nodes of any class; otherwise
  // IsA also accepts derived classes.
  std::vector<vtkIdType> branch{ itemID };
  this->Internals->CollectDescendants(itemID, branch);
  for (vtkIdType id : branch)
  {
    const vtkInternals::Item* item = this->Internals->Find(id);
    vtkKivoNode* node = item ? item->DataNode.GetPointer() : nullptr;
    if (node && (!childClass || node->IsA(childClass)))
    {
      dataNodes->AddItem(node);
    }
  }
}

//----------------------------------------------------------------------------
int vtkKivoSubjectHierarchyNode::GetItemDisplayVisibility(vtkIdType itemID)
{
  if (!this->Internals->FindOrComplain(itemID, "GetItemDisplayVisibility"))
  {
    return 0;
  }
  // Post-order over the branch: each item's visibility, or -1 when nothing below reports one.
  std::vector<vtkIdType> branch{ itemID };
  this->Internals->CollectDescendants(itemID, branch);
  std::unordered_map<vtkIdType, int> visibility;
  // The pre-order list read backwards has children before their parents, so their values are ready
  // when the parent is reached.
  for (auto it = branch.rbegin(); it != branch.rend(); ++it)
  {
    const vtkInternals::Item* item = this->Internals->Find(*it);
    if (auto* displayable = vtkKivoDisplayableNode::SafeDownCast(item->DataNode.GetPointer()))
    {
      // A displayable node's own visibility stands for its item; the items below it do not change
      // it.
      visibility[*it] = displayable->GetDisplayVisibility();
      continue;
    }
    int combined = -1;
    for (vtkIdType child : item->Children)
    {
      int childVisibility = visibility.count(child) ? visibility[child] : -1;
      if (childVisibility < 0)
      {
        continue;
      }
      // Equal values stay as they are and different ones become 2, for partly visible. Children
      // with 1, -1 and 0 give 1, then 1, then 2; once it is 2 it remains 2.
      combined = combined < 0 ? childVisibility : (combined == childVisibility ? combined : 2);
    }
    visibility[*it] = combined;
  }
  // A branch in which nothing reports a visibility has -1 and is shown as hidden, 0.
  return std::max(visibility[itemID], 0);
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::SetItemDisplayVisibility(vtkIdType itemID, int visible)
{
  if (!this->Internals->FindOrComplain(itemID, "SetItemDisplayVisibility"))
  {
    return;
  }
  // Sets all the nodes first and sends the item events afterwards, so that observers of those
  // events find the whole branch already changed.
  std::vector<vtkIdType> branch{ itemID };
  this->Internals->CollectDescendants(itemID, branch);
  std::vector<vtkIdType> concerned;
  for (vtkIdType id : branch)
  {
    const vtkInternals::Item* item = this->Internals->Find(id);
    vtkKivoNode* node = item ? item->DataNode.GetPointer() : nullptr;
    if (auto* displayable = vtkKivoDisplayableNode::SafeDownCast(node))
    {
      displayable->SetDisplayVisibility(visible);
      concerned.push_back(id);
    }
    else if (auto* display = vtkKivoDisplayNode::SafeDownCast(node))
    {
      // A display node is switched when its item was the one asked for. Display nodes deeper in
      // the branch are left alone, so switching a folder does not overwrite them.
      if (id == itemID)
      {
        display->SetVisibility(visible ? 1 : 0);
        concerned.push_back(id);
      }
    }
  }
  // Each concerned item, then each of their ancestors once, nearest first.
  std::vector<vtkIdType> modified;
  // Keeps an item from being reported twice here. If 1 holds 2, and 2 holds 3 and 4 with
  // displayable nodes, switching 2 sends events for 3, 4, 2, 1. The ancestors are included because
  // their combined visibility may have changed.
  std::unordered_set<vtkIdType> seen;
  for (vtkIdType id : concerned)
  {
    if (seen.insert(id).second)
    {
      modified.push_back(id);
    }
  }
  for (vtkIdType id : concerned)
  {
    for (const vtkInternals::Item* item = this->Internals->Find(id);
         item && item->Parent != INVALID_ITEM_ID; item = this->Internals->Find(item->Parent))
    {
      if (seen.insert(item->Parent).second)
      {
        modified.push_back(item->Parent);
      }
    }
  }
  for (vtkIdType id : modified)
  {
    // An observer of an earlier event may have removed the item, and an event must not name an
    // item that is gone.
    if (this->Internals->Find(id))
    {
      this->Internals->InvokeItemEvent(SubjectHierarchyItemModifiedEvent, id);
    }
  }
}

//----------------------------------------------------------------------------
vtkKivoDisplayNode* vtkKivoSubjectHierarchyNode::GetDisplayNodeForItem(vtkIdType itemID)
{
  // Serves items of both kinds: one whose node is itself a display node, and one whose displayable
  // node has a display node. Items without either give null, a plain folder among them.
  vtkKivoNode* node = this->GetItemDataNode(itemID);
  if (auto* display = vtkKivoDisplayNode::SafeDownCast(node))
  {
    return display;
  }
  auto* displayable = vtkKivoDisplayableNode::SafeDownCast(node);
  return displayable ? displayable->GetDisplayNode() : nullptr;
}

//----------------------------------------------------------------------------
bool vtkKivoSubjectHierarchyNode::IsAnyNodeInBranchTransformed(vtkIdType itemID,
                                                               bool includeParentItem,
                                                               vtkKivoTransformNode* exceptionNode)
{
  if (!this->Internals->FindOrComplain(itemID, "IsAnyNodeInBranchTransformed"))
  {
    return false;
  }
  std::vector<vtkIdType> branch;
  if (includeParentItem)
  {
    branch.push_back(itemID);
  }
  this->Internals->CollectDescendants(itemID, branch);
  for (vtkIdType id : branch)
  {
    const vtkInternals::Item* item = this->Internals->Find(id);
    auto* transformable =
      vtkKivoTransformableNode::SafeDownCast(item ? item->DataNode.GetPointer() : nullptr);
    vtkKivoTransformNode* parent =
      transformable ? transformable->GetParentTransformNode() : nullptr;
    // Looks at the direct parent transform of each node. The exception lets a caller ask whether
    // anything is under a transform other than the one it is about to apply.
    if (parent && parent != exceptionNode)
    {
      return true;
    }
  }
  return false;
}

//----------------------------------------------------------------------------
std::string vtkKivoSubjectHierarchyNode::GetItemName(vtkIdType itemID)
{
  const vtkInternals::Item* item = this->Internals->FindOrComplain(itemID, "GetItemName");
  return item ? this->Internals->NameOf(*item) : std::string();
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::SetItemName(vtkIdType itemID, std::string name)
{
  vtkInternals::Item* item = this->Internals->FindOrComplain(itemID, "SetItemName");
  if (!item)
  {
    return;
  }
  // With a data node the name belongs to the node, so the change goes there and no event is sent
  // here.
  if (vtkKivoNode* node = item->DataNode.GetPointer())
  {
    node->SetName(name.c_str()); // the node's ModifiedEvent reports the item as modified
    return;
  }
  if (item->Name == name)
  {
    return;
  }
  item->Name = name;
  this->Internals->InvokeItemEvent(SubjectHierarchyItemModifiedEvent, itemID);
}

//----------------------------------------------------------------------------
std::string vtkKivoSubjectHierarchyNode::GetItemLevel(vtkIdType itemID)
{
  const vtkInternals::Item* item = this->Internals->FindOrComplain(itemID, "GetItemLevel");
  return item ? item->Level : std::string();
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::SetItemLevel(vtkIdType itemID, std::string level)
{
  vtkInternals::Item* item = this->Internals->FindOrComplain(itemID, "SetItemLevel");
  // Setting the same level again sends no event, which keeps observers that set the level in
  // response to an event from running in circles.
  if (!item || item->Level == level)
  {
    return;
  }
  item->Level = level;
  this->Internals->InvokeItemEvent(SubjectHierarchyItemModifiedEvent, itemID);
}

//----------------------------------------------------------------------------
bool vtkKivoSubjectHierarchyNode::IsItemLevel(vtkIdType itemID, std::string level)
{
  const vtkInternals::Item* item = this->Internals->FindOrComplain(itemID, "IsItemLevel");
  return item && item->Level == level;
}

//----------------------------------------------------------------------------
std::string vtkKivoSubjectHierarchyNode::GetItemOwnerPluginName(vtkIdType itemID)
{
  const vtkInternals::Item* item =
    this->Internals->FindOrComplain(itemID, "GetItemOwnerPluginName");
  return item ? item->OwnerPluginName : std::string();
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::SetItemOwnerPluginName(vtkIdType itemID,
                                                         std::string ownerPluginName)
{
  vtkInternals::Item* item = this->Internals->FindOrComplain(itemID, "SetItemOwnerPluginName");
  if (!item || item->OwnerPluginName == ownerPluginName)
  {
    return;
  }
  item->OwnerPluginName = ownerPluginName;
  this->Internals->InvokeItemEvent(SubjectHierarchyItemModifiedEvent, itemID);
}

//----------------------------------------------------------------------------
bool vtkKivoSubjectHierarchyNode::GetItemExpanded(vtkIdType itemID)
{
  const vtkInternals::Item* item = this->Internals->FindOrComplain(itemID, "GetItemExpanded");
  return item && item->Expanded;
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::SetItemExpanded(vtkIdType itemID, bool expanded)
{
  // Sends no event, unlike the other setters: observers are not told when an item is expanded or
  // collapsed.
  if (vtkInternals::Item* item = this->Internals->FindOrComplain(itemID, "SetItemExpanded"))
  {
    item->Expanded = expanded;
  }
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::SetItemAttribute(vtkIdType itemID, std::string attributeName,
                                                   std::string attributeValue)
{
  vtkInternals::Item* item = this->Internals->FindOrComplain(itemID, "SetItemAttribute");
  if (!item)
  {
    return;
  }
  // An empty name could be set but not restored, as ReadXMLAttributes skips entries without one.
  if (attributeName.empty())
  {
    vtkErrorMacro("SetItemAttribute: an attribute needs a non-empty name");
    return;
  }
  auto& attributes = item->Attributes;
  auto it = std::find_if(attributes.begin(), attributes.end(),
                         [&](const auto& entry) { return entry.first == attributeName; });
  if (it != attributes.end())
  {
    if (it->second == attributeValue)
    {
      return;
    }
    // Replaces the value in place, so the attribute keeps its position among the names.
    it->second = attributeValue;
  }
  else
  {
    attributes.emplace_back(attributeName, attributeValue);
  }
  this->Internals->InvokeItemEvent(SubjectHierarchyItemModifiedEvent, itemID);
}

//----------------------------------------------------------------------------
bool vtkKivoSubjectHierarchyNode::RemoveItemAttribute(vtkIdType itemID, std::string attributeName)
{
  vtkInternals::Item* item = this->Internals->FindOrComplain(itemID, "RemoveItemAttribute");
  if (!item)
  {
    return false;
  }
  auto& attributes = item->Attributes;
  auto it = std::find_if(attributes.begin(), attributes.end(),
                         [&](const auto& entry) { return entry.first == attributeName; });
  // A missing attribute is not an error: the answer is false and no event is sent.
  if (it == attributes.end())
  {
    return false;
  }
  attributes.erase(it);
  this->Internals->InvokeItemEvent(SubjectHierarchyItemModifiedEvent, itemID);
  return true;
}

//----------------------------------------------------------------------------
std::string vtkKivoSubjectHierarchyNode::GetItemAttribute(vtkIdType itemID,
                                                          std::string attributeName)
{
  const vtkInternals::Item* item = this->Internals->FindOrComplain(itemID, "GetItemAttribute");
  if (!item)
  {
    return std::string();
  }
  for (const auto& entry : item->Attributes)
  {
    if (entry.first == attributeName)
    {
      return entry.second;
    }
  }
  // An attribute that is missing and one set to "" give the same answer here; HasItemAttribute
  // tells them apart.
  return std::string();
}

//----------------------------------------------------------------------------
bool vtkKivoSubjectHierarchyNode::HasItemAttribute(vtkIdType itemID, std::string attributeName)
{
  const vtkInternals::Item* item = this->Internals->FindOrComplain(itemID, "HasItemAttribute");
  if (!item)
  {
    return false;
  }
  return std::any_of(item->Attributes.begin(), item->Attributes.end(),
                     [&](const auto& entry) { return entry.first == attributeName; });
}

//----------------------------------------------------------------------------
std::vector<std::string> vtkKivoSubjectHierarchyNode::GetItemAttributeNames(vtkIdType itemID)
{
  std::vector<std::string> names;
  if (const vtkInternals::Item* item =
        this->Internals->FindOrComplain(itemID, "GetItemAttributeNames"))
  {
    for (const auto& entry : item->Attributes)
    {
      names.push_back(entry.first);
    }
  }
  return names;
}

//----------------------------------------------------------------------------
bool vtkKivoSubjectHierarchyNode::IsItemVirtualBranchParent(vtkIdType itemID)
{
  // The presence of the attribute decides and its value is not read, so setting it to "0" does not
  // switch it off; it has to be removed.
  return this->HasItemAttribute(
    itemID, vtkKivoSubjectHierarchyConstants::GetSubjectHierarchyVirtualBranchAttributeName());
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::SetItemUID(vtkIdType itemID, std::string uidName, std::string uid)
{
  vtkInternals::Item* item = this->Internals->FindOrComplain(itemID, "SetItemUID");
  if (!item)
  {
    return;
  }
  if (uidName.empty())
  {
    vtkErrorMacro("SetItemUID: a UID needs a non-empty name");
    return;
  }
  auto it = item->UIDs.find(uidName);
  if (it != item->UIDs.end())
  {
    if (it->second == uid)
    {
      return;
    }
    // The index still lists the item under the old value. That entry has to go before the value is
    // overwritten, or GetItemByUID would keep finding the item by a UID it no longer has.
    auto indexed = this->Internals->ItemsByUID.find(*it);
    if (indexed != this->Internals->ItemsByUID.end())
    {
      indexed->second.erase(itemID);
      if (indexed->second.empty())
      {
        this->Internals->ItemsByUID.erase(indexed);
      }
    }
  }
  item->UIDs[uidName] = uid;
  this->Internals->ItemsByUID[{ uidName, uid }].insert(itemID);
  // Sent both for a new UID and for a changed one. The modified event is not sent, so observers
  // interested in UIDs must watch this one.
  this->Internals->InvokeItemEvent(SubjectHierarchyItemUIDAddedEvent, itemID);
}

//----------------------------------------------------------------------------
std::string vtkKivoSubjectHierarchyNode::GetItemUID(vtkIdType itemID, std::string uidName)
{
  const vtkInternals::Item* item = this->Internals->FindOrComplain(itemID, "GetItemUID");
  if (!item)
  {
    return std::string();
  }
  auto it = item->UIDs.find(uidName);
  return it == item->UIDs.end() ? std::string() : it->second;
}

//----------------------------------------------------------------------------
vtkIdType vtkKivoSubjectHierarchyNode::GetItemByUID(const char* uidName, const char* uid)
{
  if (!uidName || !uid)
  {
    return INVALID_ITEM_ID;
  }
  // Compares the whole stored value. An item whose UID is a list separated by blanks is not found
  // by one entry of that list; the two DICOM methods below split such lists.
  auto it = this->Internals->ItemsByUID.find({ uidName, uid });
  return (it == this->Internals->ItemsByUID.end() || it->second.empty()) ? INVALID_ITEM_ID
                                                                         : *it->second.begin();
}

//----------------------------------------------------------------------------
std::vector<vtkIdType> vtkKivoSubjectHierarchyNode::GetItemsReferencedFromItemByDICOM(
  vtkIdType itemID)
{
  std::vector<vtkIdType> result;
  if (!this->Internals->FindOrComplain(itemID, "GetItemsReferencedFromItemByDICOM"))
  {
    return result;
  }
  // One shared instance UID is enough: if this item refers to "1.2 1.3", another item whose
  // instance UIDs are "1.3 1.4" is found through "1.3". The item itself is left out even if it
  // refers to its own data.
  std::set<std::string> referenced = SplitAtBlanks(this->GetItemAttribute(
    itemID, vtkKivoSubjectHierarchyConstants::GetDICOMReferencedInstanceUIDsAttributeName()));
  if (referenced.empty())
  {
    return result;
  }
  const std::string uidName = vtkKivoSubjectHierarchyConstants::GetDICOMInstanceUIDName();
  for (const auto& entry : this->Internals->Items)
  {
    auto uid = entry.second.UIDs.find(uidName);
    if (entry.first != itemID && uid != entry.second.UIDs.end() &&
        SharesWord(SplitAtBlanks(uid->second), referenced))
    {
      result.push_back(entry.first);
    }
  }
  // The map has no fixed order, so the result is sorted to give callers the same list each time.
  std::sort(result.begin(), result.end());
  return result;
}

//----------------------------------------------------------------------------
std::vector<vtkIdType> vtkKivoSubjectHierarchyNode::GetItemsReferencingItemByDICOM(vtkIdType itemID)
{
  std::vector<vtkIdType> result;
  if (!this->Internals->FindOrComplain(itemID, "GetItemsReferencingItemByDICOM"))
  {
    return result;
  }
  // The same relation read from the other end: here the item supplies the instance UIDs and the
  // reference attributes of the others are searched. Each call goes through the whole tree.
  std::set<std::string> instances = SplitAtBlanks(
    this->GetItemUID(itemID, vtkKivoSubjectHierarchyConstants::GetDICOMInstanceUIDName()));
  if (instances.empty())
  {
    return result;
  }
  const std::string attributeName =
    vtkKivoSubjectHierarchyConstants::GetDICOMReferencedInstanceUIDsAttributeName();
  for (const auto& entry : this->Internals->Items)
  {
    if (entry.first == itemID)
    {
      continue;
    }
    for (const auto& attribute : entry.second.Attributes)
    {
      if (attribute.first == attributeName &&
          SharesWord(SplitAtBlanks(attribute.second), instances))
      {
        result.push_back(entry.first);
        break;
      }
    }
  }
  std::sort(result.begin(), result.end());
  return result;
}

//----------------------------------------------------------------------------
vtkIdType vtkKivoSubjectHierarchyNode::CreateItem(vtkIdType parentItemID, vtkKivoNode* dataNode,
                                                  const char* ownerPluginName)
{
  if (!dataNode)
  {
    vtkErrorMacro("CreateItem: no data node given");
    return INVALID_ITEM_ID;
  }
  vtkKivoScene* scene = this->GetScene();
  // The node has to be in the scene before it can get an item, because the item is saved with the
  // node's ID and follows the scene's removal event.
  if (!scene || !dataNode->GetID() || scene->GetNodeByID(dataNode->GetID()) != dataNode)
  {
    vtkErrorMacro("CreateItem: node " << (dataNode->GetID() ? dataNode->GetID() : "(no ID)")
                                      << " is not in the scene of the subject hierarchy");
    return INVALID_ITEM_ID;
  }
  if (!this->Internals->FindOrComplain(parentItemID, "CreateItem"))
  {
    return INVALID_ITEM_ID;
  }
  vtkIdType existing = this->GetItemByDataNode(dataNode);
  if (existing != INVALID_ITEM_ID)
  {
    // Asking for an item twice does not make a second one: the existing item is moved under the
    // given parent and keeps its ID, level, attributes and children. A null plugin name leaves its
    // owner unchanged.
    if (this->GetItemParent(existing) != parentItemID)
    {
      this->SetItemParent(existing, parentItemID);
    }
    // Moving the item sent events, and an observer may have removed it since.
    if (ownerPluginName && this->Internals->Find(existing))
    {
      this->SetItemOwnerPluginName(existing, ownerPluginName);
    }
    return existing;
  }
  vtkInternals::Item item;
  item.ID = this->Internals->NextItemID++;
  item.Parent = parentItemID;
  item.OwnerPluginName = ownerPluginName ? ownerPluginName : "";
  vtkIdType id = item.ID;
  this->Internals->Insert(std::move(item), -1);
  // The item has to be in the map before it is attached, as the node is linked to the stored item
  // and the local one has been moved from. Attaching also sets the name, so the added event finds
  // a complete item.
  this->Internals->AttachDataNode(*this->Internals->Find(id), dataNode);
  this->Internals->InvokeItemEvent(SubjectHierarchyItemAddedEvent, id);
  return id;
}

//----------------------------------------------------------------------------
vtkIdType vtkKivoSubjectHierarchyNode::CreateHierarchyItem(vtkIdType parentItemID, std::string name,
                                                           std::string level, int position)
{
  // Makes an item without a data node. It therefore works without a scene, unlike CreateItem, and
  // nothing in the scene's events will remove it. Names and levels are taken as given, without a
  // check for duplicates.
  if (!this->Internals->FindOrComplain(parentItemID, "CreateHierarchyItem"))
  {
    return INVALID_ITEM_ID;
  }
  vtkInternals::Item item;
  item.ID = this->Internals->NextItemID++;
  item.Parent = parentItemID;
  item.Name = name;
  item.Level = level;
  vtkIdType id = item.ID;
  this->Internals->Insert(std::move(item), position);
  this->Internals->InvokeItemEvent(SubjectHierarchyItemAddedEvent, id);
  return id;
}

//----------------------------------------------------------------------------
vtkIdType vtkKivoSubjectHierarchyNode::CreateFolderItem(vtkIdType parentItemID, std::string name)
{
  return this->CreateHierarchyItem(
    parentItemID, name, vtkKivoSubjectHierarchyConstants::GetSubjectHierarchyLevelFolder());
}

//----------------------------------------------------------------------------
vtkIdType vtkKivoSubjectHierarchyNode::CreateSubjectItem(vtkIdType parentItemID, std::string name)
{
  return this->CreateHierarchyItem(parentItemID, name,
                                   vtkKivoSubjectHierarchyConstants::GetDICOMLevelPatient());
}

//----------------------------------------------------------------------------
vtkIdType vtkKivoSubjectHierarchyNode::CreateStudyItem(vtkIdType parentItemID, std::string name)
{
  return this->CreateHierarchyItem(parentItemID, name,
                                   vtkKivoSubjectHierarchyConstants::GetDICOMLevelStudy());
}

//----------------------------------------------------------------------------
std::string vtkKivoSubjectHierarchyNode::GenerateUniqueItemName(std::string name)
{
  // Collects the names once, including the scene item's, so each candidate costs a single lookup.
  // If "Scan" and "Scan_1" exist, "Scan" gives "Scan_2"; an unused name is returned unchanged. The
  // name is not reserved, so two calls in a row give the same answer.
  std::unordered_set<std::string> names;
  for (const auto& entry : this->Internals->Items)
  {
    names.insert(this->Internals->NameOf(entry.second));
  }
  if (!names.count(name))
  {
    return name;
  }
  for (int n = 1;; ++n)
  {
    std::string candidate = name + "_" + std::to_string(n);
    if (!names.count(candidate))
    {
      return candidate;
    }
  }
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::SetItemParent(vtkIdType itemID, vtkIdType parentItemID,
                                                bool vtkNotUsed(enableCircularCheck))
{
  vtkInternals::Item* item = this->Internals->FindOrComplain(itemID, "SetItemParent");
  if (!item)
  {
    return;
  }
  if (itemID == this->Internals->SceneItemID)
  {
    vtkErrorMacro("SetItemParent: the scene item cannot be moved");
    return;
  }
  vtkInternals::Item* parent = this->Internals->FindOrComplain(parentItemID, "SetItemParent");
  if (!parent || item->Parent == parentItemID)
  {
    return;
  }
  // The check is made whatever the caller passes for enableCircularCheck. Moving an item under
  // itself or one of its descendants would cut the branch off from the scene item and make the
  // upward loops endless.
  if (this->Internals->IsInBranch(parentItemID, itemID))
  {
    vtkErrorMacro("SetItemParent: item " << parentItemID << " is inside the branch of item "
                                         << itemID << " and cannot become its parent");
    return;
  }
  if (vtkInternals::Item* oldParent = this->Internals->Find(item->Parent))
  {
    auto& siblings = oldParent->Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), itemID), siblings.end());
  }
  // A moved item becomes the last child; MoveItem can then give it another place. The parent
  // pointer is still good, since no event has been sent since it was found.
  parent->Children.push_back(itemID);
  item->Parent = parentItemID;
  this->Internals->InvokeItemEvent(SubjectHierarchyItemReparentedEvent, itemID);
  this->Internals->InvokeItemEvent(SubjectHierarchyItemModifiedEvent, itemID);
}

//----------------------------------------------------------------------------
bool vtkKivoSubjectHierarchyNode::MoveItem(vtkIdType itemID, vtkIdType beforeItemID)
{
  vtkInternals::Item* item = this->Internals->FindOrComplain(itemID, "MoveItem");
  if (!item)
  {
    return false;
  }
  // The scene item is the one without a parent, so this test also covers it.
  vtkInternals::Item* parent = this->Internals->Find(item->Parent);
  if (!parent)
  {
    vtkErrorMacro("MoveItem: the scene item cannot be moved");
    return false;
  }
  if (beforeItemID != INVALID_ITEM_ID)
  {
    vtkInternals::Item* before = this->Internals->FindOrComplain(beforeItemID, "MoveItem");
    if (!before)
    {
      return false;
    }
    if (before->Parent != item->Parent)
    {
      vtkErrorMacro("MoveItem: items " << itemID << " and " << beforeItemID
                                       << " have different parents");
      return false;
    }
  }
  auto& siblings = parent->Children;
  int position = vtkInternals::IndexOf(siblings, itemID);
  // No item to go before means the end of the list, so the target is one past the last child.
  int target = beforeItemID == INVALID_ITEM_ID ? static_cast<int>(siblings.size())
                                               : vtkInternals::IndexOf(siblings, beforeItemID);
  // The item already stands at the target, or directly before it. For the last child sent to the
  // end, position + 1 equals the size. No event is sent.
  if (target == position || target == position + 1)
  {
    return true; // already in place
  }
  siblings.erase(siblings.begin() + position);
  // Taking the item out shifts everything after it down by one. Moving 4 before 7 in {4, 5, 6, 7}:
  // position 0 and target 3, then {5, 6, 7} and target 2, which gives {5, 6, 4, 7}.
  if (target > position)
  {
    --target;
  }
  siblings.insert(siblings.begin() + target, itemID);
  this->Internals->InvokeItemEvent(SubjectHierarchyItemReorderedEvent, itemID);
  return true;
}

//----------------------------------------------------------------------------
bool vtkKivoSubjectHierarchyNode::RemoveItem(vtkIdType itemID, bool removeDataNode, bool recursive)
{
  vtkInternals* internals = this->Internals.get();
  vtkInternals::Item* item = internals->FindOrComplain(itemID, "RemoveItem");
  if (!item)
  {
    return false;
  }
  bool isSceneItem = itemID == internals->SceneItemID;
  // The scene item can be emptied but not removed, so asking for it makes sense with recursive set
  // and is an error otherwise.
  if (isSceneItem && !recursive)
  {
    vtkErrorMacro("RemoveItem: the scene item cannot be removed");
    return false;
  }
  // A virtual branch has no meaning without its parent, so it is removed whole even when recursive
  // is false. Otherwise the children of the item survive and move up.
  if (recursive || this->IsItemVirtualBranchParent(itemID))
  {
    // Deepest first: the reversed pre-order list has every item after its descendants.
    std::vector<vtkIdType> descendants;
    internals->CollectDescendants(itemID, descendants);
    for (auto it = descendants.rbegin(); it != descendants.rend(); ++it)
    {
      // An observer, or the removal of a data node, may have removed further items in the
      // meantime.
      if (internals->Find(*it))
      {
        this->RemoveItem(*it, removeDataNode, false);
      }
    }
  }
  if (isSceneItem)
  {
    return true;
  }

  // Holds a reference, so that the node outlives the events and can be removed from the scene at
  // the end.
  vtkSmartPointer<vtkKivoNode> dataNode = item->DataNode.GetPointer();
  // Sent while the item is still in the tree with its data node, name and parent, so observers can
  // read them. One may remove the item itself, hence the new lookup.
  internals->InvokeItemEvent(SubjectHierarchyItemAboutToBeRemovedEvent, itemID);
  item = internals->Find(itemID);
  if (item)
  {
    internals->TakeOut(*item);
  }
  vtkKivoScene* scene = this->GetScene();
  // Done after the item is gone: the scene's removal event then finds no item for this node and
  // does not start a second removal. The pointer test skips a node that an observer has already
  // removed.
  if (removeDataNode && dataNode && scene && dataNode->GetID() &&
      scene->GetNodeByID(dataNode->GetID()) == dataNode)
  {
    scene->RemoveNode(dataNode);
  }
  return true;
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::ItemModified(vtkIdType itemID)
{
  if (this->Internals->FindOrComplain(itemID, "ItemModified"))
  {
    this->Internals->InvokeItemEvent(SubjectHierarchyItemModifiedEvent, itemID);
  }
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::RequestOwnerPluginSearch(vtkIdType itemID)
{
  if (this->Internals->FindOrComplain(itemID, "RequestOwnerPluginSearch"))
  {
    this->Internals->InvokeItemEvent(SubjectHierarchyItemOwnerPluginSearchRequested, itemID);
  }
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::RequestOwnerPluginSearch(vtkKivoNode* dataNode)
{
  // A null node also ends in the error below, since GetItemByDataNode answers it with the invalid
  // ID.
  vtkIdType itemID = this->GetItemByDataNode(dataNode);
  if (itemID == INVALID_ITEM_ID)
  {
    vtkErrorMacro("RequestOwnerPluginSearch: the node has no item");
    return;
  }
  this->RequestOwnerPluginSearch(itemID);
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::ShowItemsInView(vtkIdList* itemIDs,
                                                  vtkKivoAbstractViewNode* viewNode)
{
  // Only passes the request on; showing the items is up to an observer. The call data points to
  // this local pair, so an observer must read it during the call.
  std::pair<vtkIdList*, vtkKivoAbstractViewNode*> request(itemIDs, viewNode);
  this->InvokeEvent(SubjectHierarchyItemsShowInViewRequestedEvent, &request);
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::CopyContent(vtkKivoNode* source, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(source, deepCopy);
  auto* other = vtkKivoSubjectHierarchyNode::SafeDownCast(source);
  // Copying from itself would clear the tree before reading it.
  if (other && other != this)
  {
    // Sends no item events, so observers of the hierarchy have to rebuild their view on the node's
    // modified event, which StartModify and EndModify group with the changes of the superclass.
    this->Internals->CopyTree(other->Internals.get());
    this->Modified();
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::UpdateReferenceID(const char* oldID, const char* newID)
{
  this->Superclass::UpdateReferenceID(oldID, newID);
  if (!oldID || !newID)
  {
    return;
  }
  // Only IDs still waiting to be resolved come from the imported file; attached data nodes
  // follow their own ID changes.
  vtkInternals* internals = this->Internals.get();
  auto pending = internals->PendingDataNodeIDs.find(oldID);
  if (pending == internals->PendingDataNodeIDs.end())
  {
    return;
  }
  // A copy is needed because AddPendingDataNodeID takes each item off the very list being read and
  // erases the list with the last one.
  std::vector<vtkIdType> waiting = pending->second;
  for (vtkIdType itemID : waiting)
  {
    if (vtkInternals::Item* item = internals->Find(itemID))
    {
      internals->AddPendingDataNodeID(*item, newID);
    }
  }
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::SetScene(vtkKivoScene* scene)
{
  // Comes first, because the resolving below asks the node for its scene.
  this->Superclass::SetScene(scene);
  this->Internals->ObserveScene(scene);
  if (this->Internals->SceneForResolving())
  {
    // IDs that the new scene does not have are dropped for good here. While the scene is importing
    // they keep waiting for the end of the import.
    this->Internals->ResolvePendingDataNodes(true);
  }
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::WriteXML(vtkXMLDataElement* element)
{
  if (!element)
  {
    return;
  }
  this->Superclass::WriteXML(element);
  vtkInternals* internals = this->Internals.get();
  // Saved so that IDs of items removed before saving are not given out again after loading.
  vtkKivoXMLAttributes(element).Write("nextItemID", std::to_string(internals->NextItemID));

  // (item, element of its parent), in pre-order.
  std::vector<std::pair<vtkIdType, vtkXMLDataElement*>> stack{ { internals->SceneItemID,
                                                                 element } };
  while (!stack.empty())
  {
    vtkIdType id = stack.back().first;
    vtkXMLDataElement* parentElement = stack.back().second;
    stack.pop_back();
    const vtkInternals::Item* item = internals->Find(id);
    if (!item)
    {
      continue;
    }
    vtkNew<vtkXMLDataElement> itemElement;
    itemElement->SetName(ItemElementName);
    vtkKivoXMLAttributes xml(itemElement);
    xml.Write("id", std::to_string(id));
    // Written for items with a data node too: it is the name the item keeps if the node cannot be
    // found on reading.
    xml.Write("name", internals->NameOf(*item));
    if (!item->Level.empty())
    {
      xml.Write("level", item->Level);
    }
    // This field is also set while an item still waits for its node, so an unresolved reference
    // survives being saved again.
    if (!item->DataNodeID.empty())
    {
      xml.Write("dataNodeID", item->DataNodeID);
    }
    if (!item->OwnerPluginName.empty())
    {
      xml.Write("ownerPluginName", item->OwnerPluginName);
    }
    xml.Write("expanded", item->Expanded);
    for (const auto& attribute : item->Attributes)
    {
      vtkNew<vtkXMLDataElement> attributeElement;
      attributeElement->SetName(AttributeElementName);
      vtkKivoXMLAttributes(attributeElement).Write("name", attribute.first);
      vtkKivoXMLAttributes(attributeElement).Write("value", attribute.second);
      itemElement->AddNestedElement(attributeElement);
    }
    for (const auto& uid : item->UIDs)
    {
      vtkNew<vtkXMLDataElement> uidElement;
      uidElement->SetName(UIDElementName);
      vtkKivoXMLAttributes(uidElement).Write("name", uid.first);
      vtkKivoXMLAttributes(uidElement).Write("value", uid.second);
      itemElement->AddNestedElement(uidElement);
    }
    // The parent holds its own reference from here on; children are appended in order.
    parentElement->AddNestedElement(itemElement);
    vtkXMLDataElement* added =
      parentElement->GetNestedElement(parentElement->GetNumberOfNestedElements() - 1);
    // Pushed in reverse, so the children are written in their order and the reader can rebuild it
    // by appending.
    for (auto it = item->Children.rbegin(); it != item->Children.rend(); ++it)
    {
      stack.emplace_back(*it, added);
    }
  }
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  if (!element)
  {
    return;
  }
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkXMLDataElement* rootElement = element->FindNestedElementWithName(ItemElementName);
  // Without a tree in the element the present tree is left as it is.
  if (!rootElement)
  {
    this->EndModify(wasModifying);
    return;
  }

  vtkInternals* internals = this->Internals.get();
  // Used when the file has no readable counter. The first pass raises it above each ID found, so a
  // counter that is too low does no harm.
  vtkIdType nextItemID = 1;
  std::string text;
  vtkKivoXMLAttributes(element).Read("nextItemID", text);
  ParseItemID(text, nextItemID);

  // First pass: the IDs in the file, so that items without a usable ID get fresh ones.
  std::unordered_set<vtkIdType> usedIDs;
  std::vector<vtkXMLDataElement*> elements{ rootElement };
  std::vector<vtkIdType> fileIDs;
  // The list grows inside the loop, so it is walked by index; an iterator would not survive
  // push_back. The result is the tree in breadth-first order, with fileIDs running parallel to it.
  for (size_t i = 0; i < elements.size(); ++i)
  {
    vtkIdType id = 0;
    // Empties the text shared by these reads, so an element without an ID cannot inherit an
    // earlier text, such as the counter read above.
    text.clear();
    vtkKivoXMLAttributes(elements[i]).Read("id", text);
    // The first element with an ID keeps it; a repeated or unreadable one is marked 0 and gets a
    // new ID below. With IDs 1, 5, 5 and none, and a counter of 4, the counter becomes 6, the
    // second 5 turns into 6 and the last element gets 7.
    if (ParseItemID(text, id) && usedIDs.insert(id).second)
    {
      nextItemID = std::max(nextItemID, id + 1);
    }
    else
    {
      id = 0;
    }
    fileIDs.push_back(id);
    for (int n = 0; n < elements[i]->GetNumberOfNestedElements(); ++n)
    {
      vtkXMLDataElement* nested = elements[i]->GetNestedElement(n);
      if (nested->GetName() && std::string(nested->GetName()) == ItemElementName)
      {
        elements.push_back(nested);
      }
    }
  }
  // Fresh IDs also stay clear of those this node gave out before reading.
  nextItemID = std::max(nextItemID, internals->NextItemID);
  std::unordered_map<vtkXMLDataElement*, vtkIdType> idOfElement;
  for (size_t i = 0; i < elements.size(); ++i)
  {
    idOfElement[elements[i]] = fileIDs[i] ? fileIDs[i] : nextItemID++;
  }

  internals->NextItemID = nextItemID;
  // The old tree is dropped here, once the IDs are known. The scene item takes the root element's
  // ID and starts with its standard name and level; those in the file are not read, while its
  // attributes and UIDs are, in the second pass.
  internals->ResetToSceneItem(idOfElement[rootElement]);
  vtkInternals::Item& sceneItem = *internals->Find(internals->SceneItemID);
  vtkKivoXMLAttributes rootXML(rootElement);
  bool expanded = true;
  if (rootXML.Read("expanded", expanded))
  {
    sceneItem.Expanded = expanded;
  }

  // Second pass, breadth first: parents exist before their children are inserted.
  for (size_t i = 0; i < elements.size(); ++i)
  {
    vtkXMLDataElement* parentElement = elements[i];
    vtkIdType parentID = idOfElement[parentElement];
    for (int n = 0; n < parentElement->GetNumberOfNestedElements(); ++n)
    {
      vtkXMLDataElement* nested = parentElement->GetNestedElement(n);
      std::string name = nested->GetName() ? nested->GetName() : "";
      vtkKivoXMLAttributes xml(nested);
      if (name == AttributeElementName || name == UIDElementName)
      {
        std::string key, value;
        if (!xml.Read("name", key) || key.empty())
        {
          continue;
        }
        xml.Read("value", value);
        vtkInternals::Item* owner = internals->Find(parentID);
        if (name == AttributeElementName)
        {
          owner->Attributes.emplace_back(key, value);
        }
        else
        {
          owner->UIDs[key] = value;
          // Attributes and UIDs are read after their item was inserted, so Insert could not index
          // this UID.
          internals->ItemsByUID[{ key, value }].insert(parentID);
        }
        continue;
      }
      if (name != ItemElementName)
      {
        continue;
      }
      vtkInternals::Item item;
      item.ID = idOfElement[nested];
      item.Parent = parentID;
      xml.Read("name", item.Name);
      xml.Read("level", item.Level);
      xml.Read("ownerPluginName", item.OwnerPluginName);
      if (xml.Read("expanded", expanded))
      {
        item.Expanded = expanded;
      }
      std::string dataNodeID;
      xml.Read("dataNodeID", dataNodeID);
      vtkIdType id = item.ID;
      // Appending keeps the order of the file. No added events are sent while reading.
      internals->Insert(std::move(item), -1);
      internals->AddPendingDataNodeID(*internals->Find(id), dataNodeID);
    }
  }
  // A tree read outside an import is linked to its nodes at once. Otherwise the IDs wait, so that
  // UpdateReferenceID can still rename them before the import ends.
  if (internals->SceneForResolving())
  {
    internals->ResolvePendingDataNodes(true);
  }
  this->Modified();
  this->EndModify(wasModifying);
}
