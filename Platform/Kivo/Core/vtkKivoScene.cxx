/*
 * Holds the nodes of a scene and answers lookups by ID, name, class, singleton tag and reference.
 * AddNode and RemoveNode are the ways in and out: they change the tables of vtkInternals under one
 * recursive mutex and fire their events with that mutex released. In between, changed IDs, names,
 * tags and references come in through ChangeNodeID, NodeNameOrTagChanged and
 * NodeReferenceIDChanged; without these calls the tables would answer with old values. A
 * process-wide list of scenes, with a mutex of its own, resolves addresses read from text, and
 * counted states bracket longer operations such as Clear and undo.
 */
#include "vtkKivoScene.h"

#include "vtkCacheManager.h"
#include "vtkDataIOManager.h"
#include "vtkKivoBSplineTransformNode.h"
#include "vtkKivoCameraNode.h"
#include "vtkKivoClipModelsNode.h"
#include "vtkKivoColorTableNode.h"
#include "vtkKivoColorTableStorageNode.h"
#include "vtkKivoCrosshairNode.h"
#include "vtkKivoDiffusionTensorDisplayPropertiesNode.h"
#include "vtkKivoDiffusionTensorVolumeDisplayNode.h"
#include "vtkKivoDiffusionTensorVolumeSliceDisplayNode.h"
#include "vtkKivoDiffusionTensorVolumeNode.h"
#include "vtkKivoDiffusionWeightedVolumeDisplayNode.h"
#include "vtkKivoDiffusionWeightedVolumeNode.h"
#include "vtkKivoDisplayableHierarchyNode.h"
#include "vtkKivoFolderDisplayNode.h"
#include "vtkKivoFreeSurferProceduralColorNode.h"
#include "vtkKivoGridTransformNode.h"
#include "vtkKivoHierarchyNode.h"
#include "vtkKivoInteractionNode.h"
#include "vtkKivoLabelMapVolumeDisplayNode.h"
#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoLayoutNode.h"
#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoModelDisplayNode.h"
#include "vtkKivoModelHierarchyNode.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoModelStorageNode.h"
#include "vtkKivoNode.h"
#include "vtkKivoNodeSnapshot_p.h"
#include "vtkKivoPlotChartNode.h"
#include "vtkKivoPlotSeriesNode.h"
#include "vtkKivoPlotViewNode.h"
#include "vtkKivoProceduralColorNode.h"
#include "vtkKivoROIListNode.h"
#include "vtkKivoROINode.h"
#include "vtkKivoScalarVolumeDisplayNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoSceneViewNode.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoSliceCompositeNode.h"
#include "vtkKivoSliceDisplayNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkKivoTableNode.h"
#include "vtkKivoTableStorageNode.h"
#include "vtkKivoTableViewNode.h"
#include "vtkKivoTransformDisplayNode.h"
#include "vtkKivoTransformNode.h"
#include "vtkKivoTransformStorageNode.h"
#include "vtkKivoUnitNode.h"
#include "vtkKivoVectorVolumeDisplayNode.h"
#include "vtkKivoVectorVolumeNode.h"
#include "vtkKivoViewNode.h"
#include "vtkKivoVolumeArchetypeStorageNode.h"
#include "vtkKivoVolumeRenderingDisplayNode.h"

#include "vtkCollection.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"
#include "vtkTimeStamp.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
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
// Every scene of the process by address, so that an address read from text is used only
// when a scene lives there.
struct LiveSceneList
{
  // Not recursive: a thread that holds it must not create or destroy a scene, since the
  // constructor, the destructor and UnRegisterInternal lock it as well.
  std::mutex Mutex;
  std::unordered_map<std::uintptr_t, vtkKivoScene*> Scenes;
};

LiveSceneList& LiveScenes()
{
  // Never destroyed: scenes held by static objects may go after static destruction.
  static auto* list = new LiveSceneList;
  return *list;
}

std::uintptr_t AddressOf(const vtkKivoScene* scene)
{
  return reinterpret_cast<std::uintptr_t>(scene);
}

// sizeof counts the terminating zero too, so ParseNodeReference subtracts one to get the six
// characters of the prefix.
const char NodeReferencePrefix[] = "orvex:";

// Bits of the scene states, in the order their counters are kept.
const unsigned long StateBits[] = { 0x01, 0x02, 0x04, 0x08, 0x10 };
// Must equal the number of entries in StateBits. It also sizes StateCounts, where entry i counts
// the bit StateBits[i].
const int NumberOfStateBits = 5;

// The batch bit has no case of its own and takes the default, so a bit added to StateBits without
// a case here would fire the batch event.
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

// Has to pair with StartEventOfBit bit by bit, since StartState and EndState choose their events
// through these two functions.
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

// The scene's node collection. It keeps the element of each node and the element before it,
// so a node leaves without a walk along the list. Changes made through vtkCollection's own
// functions are noticed, and the bookkeeping is then built anew.
class vtkKivoSceneNodeCollection : public vtkCollection
{
public:
  static vtkKivoSceneNodeCollection* New() { VTK_STANDARD_NEW_BODY(vtkKivoSceneNodeCollection); }
  vtkTypeMacro(vtkKivoSceneNodeCollection, vtkCollection);

  void Append(vtkObject* item)
  {
    // Must run before AddItem: it compares the table size with the item count, and the new item
    // would otherwise look like a change made from outside.
    this->Verify();
    // Read before AddItem, which makes Bottom the new element. It is null when the list was empty,
    // the mark for a first element.
    vtkCollectionElement* previous = this->Bottom;
    this->AddItem(item);
    this->Previous[this->Bottom] = previous;
    this->ElementOf[item] = this->Bottom;
  }

  // Gets the element from ElementOf and the one before it from Previous, so the cost does not grow
  // with the list unless the tables have to be rebuilt. An item that is not in the collection is
  // ignored.
  void Remove(vtkObject* item)
  {
    this->Verify();
    auto found = this->ElementOf.find(item);
    // Replacing an item in place changes no count and removes no element, so Verify cannot notice
    // it. It shows here, when the element found for the item carries another one.
    if (found != this->ElementOf.end() && found->second->Item != item)
    {
      this->Rebuild(); // an item was replaced from outside
      found = this->ElementOf.find(item);
    }
    if (found == this->ElementOf.end())
    {
      return;
    }
    vtkCollectionElement* element = found->second;
    // Tells RemoveElement that the tables are being kept up. A removal that arrives with the flag
    // off comes from vtkCollection's own functions.
    this->Removing = true;
    this->RemoveElement(element, this->Previous[element]);
    this->Removing = false;
    this->Modified();
  }

protected:
  vtkKivoSceneNodeCollection() = default;
  ~vtkKivoSceneNodeCollection() override = default;

  // vtkCollection's own removals pass through here too, which makes this the place to notice them.
  void RemoveElement(vtkCollectionElement* element, vtkCollectionElement* previous) override
  {
    if (this->Removing)
    {
      // The element after the removed one gets a new predecessor, or null when the first element
      // goes. This block reads the element, so it must come before the superclass call, which
      // frees it.
      if (element->Next)
      {
        this->Previous[element->Next] = previous;
      }
      this->Previous.erase(element);
      this->ElementOf.erase(element->Item);
    }
    else
    {
      // Nothing is repaired now; the next Verify builds both tables anew, so a run of outside
      // removals costs a single rebuild.
      this->Stale = true;
    }
    this->Superclass::RemoveElement(element, previous);
  }

private:
  vtkKivoSceneNodeCollection(const vtkKivoSceneNodeCollection&) = delete;
  void operator=(const vtkKivoSceneNodeCollection&) = delete;

  void Verify()
  {
    // Outside additions show as a count that differs from the table, outside removals as the flag.
    // An item listed twice also makes the counts differ, and then each call rebuilds.
    if (this->Stale || this->ElementOf.size() != static_cast<size_t>(this->NumberOfItems))
    {
      this->Rebuild();
    }
  }

  void Rebuild()
  {
    this->Previous.clear();
    this->ElementOf.clear();
    vtkCollectionElement* previous = nullptr;
    for (vtkCollectionElement* element = this->Top; element; element = element->Next)
    {
      this->Previous[element] = previous;
      // emplace keeps an entry that exists, so an item listed twice is found at its first element.
      this->ElementOf.emplace(element->Item, element);
      previous = element;
    }
    this->Stale = false;
  }

  // Null for the first element. Both tables hold plain pointers; the references to the items
  // belong to the collection itself.
  std::unordered_map<vtkCollectionElement*, vtkCollectionElement*> Previous;
  std::unordered_map<vtkObject*, vtkCollectionElement*> ElementOf;
  bool Removing = false;
  bool Stale = false;
};
} // namespace

class vtkKivoScene::vtkInternals
{
public:
  // The prototype is held by reference, and CopyRegisteredNodesToScene hands the same object to
  // the other scene, so a change to it shows in both.
  struct RegisteredClass
  {
    vtkSmartPointer<vtkKivoNode> Prototype;
    std::string ClassName;
    std::string Tag;
  };

  // A node of the scene with its order key; keys grow with each addition.
  struct OrderedNode
  {
    // Taken from NextOrder and not given out twice within a scene, so comparing two keys tells
    // which node was added first.
    std::uint64_t Order;
    vtkKivoNode* Node;
  };
  // Ascending order keys. Plain data, so that inserting and erasing move memory in one block.
  using OrderedNodes = std::vector<OrderedNode>;

  static bool EarlierNode(const OrderedNode& a, const OrderedNode& b) { return a.Order < b.Order; }

  // What the lookup tables hold for a node of the scene, so that it leaves them exactly.
  struct Entry
  {
    std::uint64_t Order = 0;
    std::string ClassName;
    // Keeps a null name apart from an empty one, which is a name like any other in the tables.
    bool HasName = false;
    // A copy, because after a rename the node can no longer tell under which name it was entered.
    std::string Name;
    bool HasSingletonTag = false;
    std::string SingletonTag;
    std::unordered_map<std::string, int> ReferencedIDs; // ID -> number of references to it
  };

  // For one base name: every n in [1, Next) gives a name that is taken or listed in Free.
  struct NameSuffixes
  {
    // Example: base_1 to base_3 were taken, Next had reached 4 and base_2 was then given up. Free
    // holds 2, and base_2 is offered before base_4.
    long long Next = 1;
    std::set<long long> Free;
  };

  // Guards the node list, the collection, the ID map, UsedIDs and the lookup tables below;
  // never held while events fire.
  std::recursive_mutex Mutex;
  // Holds the scene's references to its nodes. NodeList and the tables carry plain pointers, so a
  // node has to leave them before the collection lets go of it.
  vtkNew<vtkKivoSceneNodeCollection> Nodes;
  std::vector<vtkKivoNode*> NodeList;
  // NodeOrder[i] is the key of NodeList[i]. Add and Remove change both together, and Position
  // searches this one in place of the nodes.
  std::vector<std::uint64_t> NodeOrder; // order keys of NodeList, ascending
  std::uint64_t NextOrder = 0;
  std::unordered_map<std::string, vtkKivoNode*> IDMap;
  // IDs in use, used before or reserved. They stay when a node leaves, so that GenerateUniqueID
  // does not number a new node with an old ID that a stored reference may still name.
  std::unordered_set<std::string> UsedIDs;
  // The number to try next for each class; a class seen for the first time starts at 0, which
  // GenerateUniqueID raises to 1.
  std::map<std::string, int> NextIDNumber;

  std::unordered_map<vtkKivoNode*, Entry> Entries;
  std::unordered_map<std::string, OrderedNodes> ByName;
  std::unordered_map<std::string, OrderedNodes> BySingletonTag;
  // By exact class name. Keys are never erased, so pointers to the lists stay valid.
  std::unordered_map<std::string, OrderedNodes> ByClass;
  // Class name asked for -> lists of the classes in the scene that are one (see ClassLists).
  std::unordered_map<std::string, std::vector<const OrderedNodes*>> ClassQueries;
  // Referenced ID -> the nodes of the scene referencing it, with their number of references.
  std::unordered_map<std::string, std::unordered_map<vtkKivoNode*, int>> Referencing;
  // An entry is made when GetUniqueNameByString first meets a taken base name. Before that,
  // AddName and RemoveName have nothing to keep up for it.
  std::unordered_map<std::string, NameSuffixes> Suffixes;
  // Nodes whose scene this is (see LinkNode).
  std::unordered_set<vtkKivoNode*> LinkedNodes;

  std::vector<RegisteredClass> Classes;
  std::map<std::string, vtkSmartPointer<vtkKivoNode>> DefaultNodes;

  // Nesting depth of each state, since a state may be started again before it has ended.
  int StateCounts[NumberOfStateBits] = { 0, 0, 0, 0, 0 };
  int AnticipatedMaxProgress = 0;

  using NodeSnapshot = std::vector<vtkSmartPointer<vtkKivoNode>>;
  // The newest step is at the back of both stacks.
  std::deque<NodeSnapshot> UndoStack;
  std::deque<NodeSnapshot> RedoStack;

  // Gives a reference to each node, so that loops can run without the mutex while observers add or
  // remove nodes. A node may have left the scene by the time its turn comes; Clear therefore asks
  // IsPresent again.
  std::vector<vtkSmartPointer<vtkKivoNode>> Snapshot()
  {
    std::lock_guard<std::recursive_mutex> lock(this->Mutex);
    return std::vector<vtkSmartPointer<vtkKivoNode>>(this->NodeList.begin(), this->NodeList.end());
  }

  // The result points into Classes and must not be kept across a registration, which may make the
  // vector move its entries.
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

  bool IsPresent(vtkKivoNode* node)
  {
    std::lock_guard<std::recursive_mutex> lock(this->Mutex);
    return this->Contains(node);
  }

  //--------------------------------------------------------------------------
  // Everything below expects the caller to hold the mutex.

  bool Contains(vtkKivoNode* node) const { return this->Entries.count(node) != 0; }

  // 0 when absent, else the node's position + 1.
  int Position(vtkKivoNode* node) const
  {
    auto entry = this->Entries.find(node);
    if (entry == this->Entries.end())
    {
      return 0;
    }
    // Keys only grow and removals keep the order, so a binary search gives the index. With keys 0,
    // 2 and 5, the node with key 2 is at index 1 and the result is 2.
    auto it = std::lower_bound(this->NodeOrder.begin(), this->NodeOrder.end(), entry->second.Order);
    return static_cast<int>(it - this->NodeOrder.begin()) + 1;
  }

  // Finds the place by key instead of appending, because an early node may take a name or tag that
  // later nodes already have.
  static void Insert(OrderedNodes& list, std::uint64_t order, vtkKivoNode* node)
  {
    auto it =
      std::lower_bound(list.begin(), list.end(), order,
                       [](const OrderedNode& item, std::uint64_t key) { return item.Order < key; });
    list.insert(it, { order, node });
  }

  static void Erase(OrderedNodes& list, std::uint64_t order)
  {
    auto it =
      std::lower_bound(list.begin(), list.end(), order,
                       [](const OrderedNode& item, std::uint64_t key) { return item.Order < key; });
    // lower_bound stops at the first key that is not smaller, which belongs to another node when
    // the wanted one is absent.
    if (it != list.end() && it->Order == order)
    {
      list.erase(it);
    }
  }

  // "<base>_<n>" with n >= 1 written as std::to_string writes it: the base and n.
  static bool SplitSuffix(const std::string& name, std::string& base, long long& n)
  {
    size_t bar = name.rfind('_');
    size_t digits = bar == std::string::npos ? 0 : name.size() - bar - 1;
    // Zero digits covers a missing bar as well and must be tested before name[bar + 1] is read. At
    // most 18 digits keep std::stoll within long long. A leading zero is refused because
    // std::to_string writes none: Volume_12 gives Volume and 12, while Volume_012 and Volume_0 are
    // refused.
    if (digits == 0 || digits > 18 || name[bar + 1] == '0')
    {
      return false;
    }
    for (size_t i = bar + 1; i < name.size(); ++i)
    {
      if (name[i] < '0' || name[i] > '9')
      {
        return false;
      }
    }
    base = name.substr(0, bar);
    n = std::stoll(name.substr(bar + 1));
    return true;
  }

  bool IsNameTaken(const std::string& name) const { return this->ByName.count(name) != 0; }

  void AddName(const std::string& name, std::uint64_t order, vtkKivoNode* node)
  {
    OrderedNodes& list = this->ByName[name];
    Insert(list, order, node);
    std::string base;
    long long n;
    // Only the first node with a name turns it from free to taken; for later ones Free is already
    // right.
    if (list.size() == 1 && SplitSuffix(name, base, n))
    {
      auto suffixes = this->Suffixes.find(base);
      if (suffixes != this->Suffixes.end())
      {
        suffixes->second.Free.erase(n);
      }
    }
  }

  void RemoveName(const std::string& name, std::uint64_t order)
  {
    auto it = this->ByName.find(name);
    if (it == this->ByName.end())
    {
      return;
    }
    Erase(it->second, order);
    // Other nodes still carry the name, so it remains taken and its number must not enter Free.
    if (!it->second.empty())
    {
      return;
    }
    // IsNameTaken only asks whether the key exists, so an empty list must not stay behind.
    this->ByName.erase(it);
    std::string base;
    long long n;
    if (SplitSuffix(name, base, n))
    {
      auto suffixes = this->Suffixes.find(base);
      // Numbers from Next upwards are tested by GetUniqueNameByString itself. Listing only the
      // smaller ones keeps the rule stated at NameSuffixes.
      if (suffixes != this->Suffixes.end() && n < suffixes->second.Next)
      {
        suffixes->second.Free.insert(n);
      }
    }
  }

  void AddSingletonTag(const std::string& tag, std::uint64_t order, vtkKivoNode* node)
  {
    Insert(this->BySingletonTag[tag], order, node);
  }

  void RemoveSingletonTag(const std::string& tag, std::uint64_t order)
  {
    auto it = this->BySingletonTag.find(tag);
    if (it != this->BySingletonTag.end())
    {
      Erase(it->second, order);
      if (it->second.empty())
      {
        this->BySingletonTag.erase(it);
      }
    }
  }

  // Counts in both directions, because a node may reference the same ID in two roles or twice in
  // one. Two references then need two removals before the node stops being a user of that ID.
  void AddReference(Entry& entry, vtkKivoNode* node, const std::string& id)
  {
    ++entry.ReferencedIDs[id];
    ++this->Referencing[id][node];
  }

  void RemoveReference(Entry& entry, vtkKivoNode* node, const std::string& id)
  {
    auto own = entry.ReferencedIDs.find(id);
    // An ID that was not recorded for this node is ignored, and Referencing then stays as it is
    // too.
    if (own == entry.ReferencedIDs.end())
    {
      return;
    }
    if (--own->second == 0)
    {
      entry.ReferencedIDs.erase(own);
    }
    auto referencing = this->Referencing.find(id);
    if (referencing == this->Referencing.end())
    {
      return;
    }
    auto count = referencing->second.find(node);
    if (count != referencing->second.end() && --count->second == 0)
    {
      // Entries that reach zero are erased, so a key in Referencing means that at least one node
      // of the scene still references the ID.
      referencing->second.erase(count);
      if (referencing->second.empty())
      {
        this->Referencing.erase(referencing);
      }
    }
  }

  // Appends the node and enters it in every lookup table.
  void Add(vtkKivoNode* node)
  {
    // Expects a node that has an ID and is not in the scene; a second Add would list it again
    // under a new key.
    Entry& entry = this->Entries[node];
    entry.Order = this->NextOrder++;
    entry.ClassName = node->GetClassName();
    this->NodeList.push_back(node);
    this->NodeOrder.push_back(entry.Order);
    this->Nodes->Append(node);
    this->IDMap[node->GetID()] = node;
    this->UsedIDs.insert(node->GetID());

    OrderedNodes& sameClass = this->ByClass[entry.ClassName];
    // ClassLists passes over empty lists, so an answer cached while this class had no nodes may
    // lack its list.
    if (sameClass.empty())
    {
      this->ClassQueries.clear(); // a class that queries have not seen yet
    }
    // The new key is the largest so far, so appending keeps the list sorted.
    sameClass.push_back({ entry.Order, node });
    if (const char* name = node->GetName())
    {
      entry.HasName = true;
      entry.Name = name;
      this->AddName(entry.Name, entry.Order, node);
    }
    if (const char* tag = node->GetSingletonTag())
    {
      entry.HasSingletonTag = true;
      entry.SingletonTag = tag;
      this->AddSingletonTag(entry.SingletonTag, entry.Order, node);
    }
    std::vector<std::string> roles;
    // Records the references the node brings with it; later changes arrive through
    // NodeReferenceIDChanged.
    node->GetNodeReferenceRoles(roles);
    for (const std::string& role : roles)
    {
      for (int i = 0; i < node->GetNumberOfNodeReferences(role.c_str()); ++i)
      {
        this->AddReference(entry, node, node->GetNthNodeReferenceID(role.c_str(), i));
      }
    }
  }

  // Takes the node out of the list and every lookup table (the collection releases its
  // reference).
  void Remove(vtkKivoNode* node)
  {
    auto found = this->Entries.find(node);
    if (found == this->Entries.end())
    {
      return;
    }
    Entry& entry = found->second;
    // Needs Entries and NodeOrder as they are, so it comes before anything is erased.
    size_t index = static_cast<size_t>(this->Position(node) - 1);
    this->NodeList.erase(this->NodeList.begin() + static_cast<std::ptrdiff_t>(index));
    this->NodeOrder.erase(this->NodeOrder.begin() + static_cast<std::ptrdiff_t>(index));
    this->IDMap.erase(node->GetID());
    // When this was the last node of its class the empty list stays, because ClassQueries may
    // still point to it.
    Erase(this->ByClass[entry.ClassName], entry.Order);
    if (entry.HasName)
    {
      this->RemoveName(entry.Name, entry.Order);
    }
    if (entry.HasSingletonTag)
    {
      this->RemoveSingletonTag(entry.SingletonTag, entry.Order);
    }
    while (!entry.ReferencedIDs.empty())
    {
      // A copy, since the last RemoveReference of the loop erases the map entry that holds this
      // key.
      std::string id = entry.ReferencedIDs.begin()->first;
      int count = entry.ReferencedIDs.begin()->second;
      for (int i = 0; i < count; ++i)
      {
        this->RemoveReference(entry, node, id);
      }
    }
    this->Entries.erase(found);
    // Comes last because it may destroy the node. A caller that goes on using the node must hold a
    // reference, as RemoveNode does.
    this->Nodes->Remove(node);
  }

  // Follows a name or singleton tag change of a node of the scene.
  void UpdateNameAndTag(vtkKivoNode* node)
  {
    auto found = this->Entries.find(node);
    if (found == this->Entries.end())
    {
      return;
    }
    Entry& entry = found->second;
    const char* name = node->GetName();
    // The node already has its new name, so the old one is taken from the entry. A call without a
    // change leaves the name tables alone.
    if (entry.HasName != (name != nullptr) || (name && entry.Name != name))
    {
      if (entry.HasName)
      {
        this->RemoveName(entry.Name, entry.Order);
      }
      entry.HasName = name != nullptr;
      entry.Name = name ? name : "";
      if (entry.HasName)
      {
        this->AddName(entry.Name, entry.Order, node);
      }
    }
    const char* tag = node->GetSingletonTag();
    // Tested apart from the name, since the caller does not say which of the two has changed.
    if (entry.HasSingletonTag != (tag != nullptr) || (tag && entry.SingletonTag != tag))
    {
      if (entry.HasSingletonTag)
      {
        this->RemoveSingletonTag(entry.SingletonTag, entry.Order);
      }
      entry.HasSingletonTag = tag != nullptr;
      entry.SingletonTag = tag ? tag : "";
      if (entry.HasSingletonTag)
      {
        this->AddSingletonTag(entry.SingletonTag, entry.Order, node);
      }
    }
  }

  // The lists of the classes present in the scene whose nodes are a className (IsA).
  const std::vector<const OrderedNodes*>& ClassLists(const char* className)
  {
    // The returned reference stays valid until Add clears the cache, so callers must keep the
    // mutex for as long as they use it.
    auto cached = this->ClassQueries.find(className);
    if (cached != this->ClassQueries.end())
    {
      return cached->second;
    }
    std::vector<const OrderedNodes*> lists;
    for (const auto& sameClass : this->ByClass)
    {
      // Nodes of one exact class give the same answer to IsA, so the first speaks for its whole
      // list. An empty list has no node to ask and is left out.
      if (!sameClass.second.empty() && sameClass.second.front().Node->IsA(className))
      {
        lists.push_back(&sameClass.second);
      }
    }
    return this->ClassQueries.emplace(className, std::move(lists)).first->second;
  }

  // The nodes that are a className, in scene order.
  std::vector<vtkKivoNode*> NodesOfClass(const char* className)
  {
    const std::vector<const OrderedNodes*>& lists = this->ClassLists(className);
    std::vector<vtkKivoNode*> nodes;
    size_t total = 0;
    for (const OrderedNodes* list : lists)
    {
      total += list->size();
    }
    // A node is in exactly one class list, so equal totals mean that all nodes qualify, and
    // NodeList already has them in order.
    if (total == this->NodeList.size())
    {
      return this->NodeList;
    }
    OrderedNodes merged;
    merged.reserve(total);
    for (const OrderedNodes* list : lists)
    {
      merged.insert(merged.end(), list->begin(), list->end());
    }
    // A single list is sorted already; several were joined end to end and have to be put in scene
    // order.
    if (lists.size() > 1)
    {
      std::sort(merged.begin(), merged.end(), EarlierNode);
    }
    nodes.reserve(total);
    for (const auto& item : merged)
    {
      nodes.push_back(item.Node);
    }
    return nodes;
  }

  // The first node with the singleton tag whose class is exactly className, or, without
  // exactClass, is a className.
  vtkKivoNode* FindSingleton(const char* tag, const char* className, bool exactClass)
  {
    // Neither tag nor className may be null here; GetSingletonNode tests both before it calls.
    auto it = this->BySingletonTag.find(tag);
    if (it == this->BySingletonTag.end())
    {
      return nullptr;
    }
    for (const auto& item : it->second)
    {
      vtkKivoNode* candidate = item.Node;
      if (exactClass ? std::strcmp(candidate->GetClassName(), className) == 0
                     : candidate->IsA(className) != 0)
      {
        return candidate;
      }
    }
    return nullptr;
  }

  // The nodes of the scene other than exclude that reference the ID, in scene order.
  std::vector<vtkSmartPointer<vtkKivoNode>> ReferencingNodes(const char* id, vtkKivoNode* exclude)
  {
    std::vector<vtkSmartPointer<vtkKivoNode>> nodes;
    // A null ID gives an empty result, just like an ID that no node references.
    auto it = id ? this->Referencing.find(id) : this->Referencing.end();
    if (it == this->Referencing.end())
    {
      return nodes;
    }
    OrderedNodes ordered;
    // The inner map is unordered, so each node's key is looked up to restore the scene order.
    for (const auto& referencing : it->second)
    {
      auto entry = this->Entries.find(referencing.first);
      if (referencing.first != exclude && entry != this->Entries.end())
      {
        ordered.push_back({ entry->second.Order, referencing.first });
      }
    }
    std::sort(ordered.begin(), ordered.end(), EarlierNode);
    for (const auto& item : ordered)
    {
      // Held by reference, so that AddNode and RemoveNode can notify these nodes after releasing
      // the mutex.
      nodes.emplace_back(item.Node);
    }
    return nodes;
  }
};

//----------------------------------------------------------------------------
vtkKivoScene::vtkKivoScene()
  : Internals(new vtkInternals)
{
  this->SetRootDirectory(".");
  // Every concrete node class of this library.
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoSelectionNode>::New());
  // The temporary smart pointer drops its reference after the call; the registry keeps one of its
  // own.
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
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoSceneViewNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoColorTableNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoProceduralColorNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoFreeSurferProceduralColorNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoColorTableStorageNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoTableNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoTableStorageNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoPlotSeriesNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoPlotChartNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoPlotViewNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoTableViewNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoClipModelsNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoROINode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoROIListNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoFolderDisplayNode>::New());
  // Transforms.
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoTransformNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoLinearTransformNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoBSplineTransformNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoGridTransformNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoTransformDisplayNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoTransformStorageNode>::New());
  // Volumes.
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoScalarVolumeNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoLabelMapVolumeNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoVectorVolumeNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoDiffusionWeightedVolumeNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoDiffusionTensorVolumeNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoScalarVolumeDisplayNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoLabelMapVolumeDisplayNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoVectorVolumeDisplayNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoDiffusionWeightedVolumeDisplayNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoDiffusionTensorVolumeDisplayNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoVolumeRenderingDisplayNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoDiffusionTensorVolumeSliceDisplayNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoDiffusionTensorDisplayPropertiesNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoVolumeArchetypeStorageNode>::New());
  // Models.
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoModelNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoModelDisplayNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoSliceDisplayNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoModelStorageNode>::New());
  this->RegisterNodeClass(vtkSmartPointer<vtkKivoModelHierarchyNode>::New());

  // Listed once complete, so that GetLiveScene never hands out a scene being made.
  LiveSceneList& live = LiveScenes();
  std::lock_guard<std::mutex> lock(live.Mutex);
  live.Scenes[AddressOf(this)] = this;
}

//----------------------------------------------------------------------------
vtkKivoScene::~vtkKivoScene()
{
  {
    // Normally gone with the last reference already.
    LiveSceneList& live = LiveScenes();
    std::lock_guard<std::mutex> lock(live.Mutex);
    auto found = live.Scenes.find(AddressOf(this));
    if (found != live.Scenes.end() && found->second == this)
    {
      live.Scenes.erase(found);
    }
  }
  // Works on a copy of the set, so a node that calls UnlinkNode from within SetScene cannot
  // disturb the loop. Without this step, nodes that outlive the scene would keep a pointer to it.
  const std::vector<vtkKivoNode*> linked(this->Internals->LinkedNodes.begin(),
                                         this->Internals->LinkedNodes.end());
  for (vtkKivoNode* node : linked)
  {
    node->SetScene(nullptr);
  }
  this->SetURL(nullptr);
  delete[] this->RootDirectory; // the nodes' file names no longer matter
  // Setting null releases the reference that the object setter took.
  this->SetCacheManager(nullptr);
  this->SetDataIOManager(nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoScene::LinkNode(vtkKivoNode* node)
{
  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  // The set takes no reference. It may also contain nodes that name this scene as theirs but are
  // not listed in it, as during AddNode before the tables are filled.
  this->Internals->LinkedNodes.insert(node);
}

//----------------------------------------------------------------------------
void vtkKivoScene::UnlinkNode(vtkKivoNode* node)
{
  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  this->Internals->LinkedNodes.erase(node);
}

//----------------------------------------------------------------------------
vtkCxxSetObjectMacro(vtkKivoScene, CacheManager, vtkCacheManager);
vtkCxxSetObjectMacro(vtkKivoScene, DataIOManager, vtkDataIOManager);

vtkCacheManager* vtkKivoScene::GetCacheManager()
{
  return this->CacheManager;
}

vtkDataIOManager* vtkKivoScene::GetDataIOManager()
{
  return this->DataIOManager;
}

//----------------------------------------------------------------------------
void vtkKivoScene::UnRegisterInternal(vtkObjectBase* o, vtkTypeBool check)
{
  LiveSceneList& live = LiveScenes();
  std::unique_lock<std::mutex> lock(live.Mutex);
  // Under the lock GetLiveScene cannot add a reference between this test and the release.
  if (this->GetReferenceCount() <= 1)
  {
    // Taken off the list before the last reference goes, so that the address is no longer offered
    // once the memory is freed.
    live.Scenes.erase(AddressOf(this));
    // The destructor locks the same mutex, which is not recursive, and would block on itself if
    // this thread still held it.
    lock.unlock(); // the destructor runs below
  }
  this->Superclass::UnRegisterInternal(o, check);
}

//----------------------------------------------------------------------------
vtkSmartPointer<vtkKivoScene> vtkKivoScene::GetLiveScene(std::uintptr_t address)
{
  LiveSceneList& live = LiveScenes();
  std::lock_guard<std::mutex> lock(live.Mutex);
  auto found = live.Scenes.find(address);
  // The smart pointer takes its reference while the mutex is held, so the scene cannot go between
  // the lookup and the return. An address where no scene is listed gives null and is not
  // dereferenced.
  return found != live.Scenes.end() ? vtkSmartPointer<vtkKivoScene>(found->second) : nullptr;
}

//----------------------------------------------------------------------------
std::string vtkKivoScene::FormatNodeReference(vtkKivoScene* scene, const std::string& nodeID)
{
  char address[32];
  // ParseNodeReference expects what %p writes with glibc: 0x and hexadecimal digits, or (nil) for
  // a null scene. The two functions have to change together.
  std::snprintf(address, sizeof(address), "%p", static_cast<void*>(scene));
  return NodeReferencePrefix + std::string(address) + "#" + nodeID;
}

//----------------------------------------------------------------------------
bool vtkKivoScene::ParseNodeReference(const std::string& reference, std::uintptr_t& sceneAddress,
                                      std::string& nodeID)
{
  // Splits the text into prefix, address and node ID: orvex:0x1f#vtkKivoModelNode1 gives the
  // address 31 and the ID vtkKivoModelNode1. The outputs are written only at the very end, so a
  // refused text leaves them unchanged.
  const size_t prefixLength = sizeof(NodeReferencePrefix) - 1;
  if (reference.compare(0, prefixLength, NodeReferencePrefix) != 0)
  {
    return false;
  }
  const size_t hash = reference.find('#', prefixLength);
  // The first # ends the address, so the ID itself may contain another. A text that ends right
  // after it has no ID and is refused.
  if (hash == std::string::npos || hash + 1 == reference.size())
  {
    return false;
  }
  const std::string address = reference.substr(prefixLength, hash - prefixLength);
  std::uintptr_t value = 0;
  if (address != "(nil)")
  {
    // "0x" and at most as many hexadecimal digits as an address has; nothing else.
    const size_t digits = address.size() - 2;
    // The length is tested first, because digits wraps around for an address of fewer than two
    // characters. Two digits per byte, 16 for an 8-byte address, are the most that value can hold
    // without losing its upper bits.
    if (address.size() < 3 || address.compare(0, 2, "0x") != 0 ||
        digits > 2 * sizeof(std::uintptr_t))
    {
      return false;
    }
    for (size_t i = 2; i < address.size(); ++i)
    {
      const char c = address[i];
      int digit = -1;
      if (c >= '0' && c <= '9')
      {
        digit = c - '0';
      }
      else if (c >= 'a' && c <= 'f')
      {
        digit = c - 'a' + 10;
      }
      else if (c >= 'A' && c <= 'F')
      {
        digit = c - 'A' + 10;
      }
      if (digit < 0)
      {
        return false;
      }
      // Each digit adds four bits: for 0x1f, value is 1 after the first digit and 16 | 15 = 31
      // after the second.
      value = (value << 4) | static_cast<std::uintptr_t>(digit);
    }
  }
  sceneAddress = value;
  nodeID = reference.substr(hash + 1);
  return true;
}

//----------------------------------------------------------------------------
void vtkKivoScene::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "URL: " << (this->URL ? this->URL : "(none)") << "\n";
  os << indent << "RootDirectory: " << (this->RootDirectory ? this->RootDirectory : "(none)")
     << "\n";
  os << indent << "States: " << this->GetStates() << "\n";
  os << indent << "CacheManager: " << this->CacheManager << "\n";
  os << indent << "DataIOManager: " << this->DataIOManager << "\n";
  os << indent << "NumberOfRegisteredNodeClasses: " << this->Internals->Classes.size() << "\n";
  os << indent << "NumberOfNodes: " << this->GetNumberOfNodes() << "\n";
  // The nodes are printed from a snapshot, without the mutex being held during the output.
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
  // A class registered again keeps its position and gets the new prototype and tag, so indices for
  // GetNthRegisteredNodeClass stay the same.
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
  // Points into the registry, so it should be used or copied before another class is registered.
  // Null means that the class is not known.
  return registered ? registered->Tag.c_str() : nullptr;
}

//----------------------------------------------------------------------------
const char* vtkKivoScene::GetClassNameByTag(const char* tagName)
{
  if (!tagName)
  {
    return nullptr;
  }
  // Tags need not be unique; among classes that share one, the class registered first answers.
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
  // The returned node belongs to the caller, who takes it over with TakeReference as
  // AddNewNodeByClass does. It is not in the scene yet, and null means that the class is not
  // registered.
  vtkInternals::RegisteredClass* registered = this->Internals->FindClass(className);
  if (!registered)
  {
    return nullptr;
  }
  vtkKivoNode* node = registered->Prototype->CreateNodeInstance();
  // A new node is reset to the default kept for its class, so a node made here can differ from one
  // made by New.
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
  // One default node for each exact class name: a second one replaces the first, and a subclass
  // needs its own.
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
  // The target gets copies, so a later change to one of its defaults leaves this scene's default
  // alone.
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
    // A class that the target already knows gets this scene's prototype and tag in place of its
    // own.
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
  // Works on a snapshot, so no mutex of this scene is held while the target fires its events.
  for (const auto& node : this->Internals->Snapshot())
  {
    if (!node->GetSingletonTag())
    {
      continue;
    }
    vtkSmartPointer<vtkKivoNode> copy;
    copy.TakeReference(node->CreateNodeInstance());
    copy->Copy(node);
    // Where the target has a singleton with the same tag and exact class, AddNode copies onto that
    // one instead of adding a second.
    target->AddNode(copy);
  }
}

//----------------------------------------------------------------------------
std::string vtkKivoScene::GenerateUniqueID(vtkKivoNode* node)
{
  // AddNode calls this with the mutex already held by the same thread, which is one reason for the
  // mutex being recursive.
  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  std::string className = node->GetClassName();
  // The ID of a singleton is its class name followed by its tag, so it comes out the same in
  // different scenes. Only when a node of this scene already has that ID does the singleton get a
  // number like other nodes.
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
    // For a class Foo whose Foo1 is already used, the first call tries Foo1, then returns Foo2 and
    // leaves next at 3.
    id = className + std::to_string(next++);
  } while (this->Internals->UsedIDs.count(id) || this->Internals->IDMap.count(id));
  // Reserved at once, so that a second caller cannot get the same number before the first node has
  // been added.
  this->Internals->UsedIDs.insert(id);
  return id;
}

//----------------------------------------------------------------------------
bool vtkKivoScene::ChangeNodeID(vtkKivoNode* node, const char* newID)
{
  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  auto existing = this->Internals->IDMap.find(newID);
  // An ID that belongs to another node is refused before anything changes; the node's own current
  // ID is accepted.
  if (existing != this->Internals->IDMap.end() && existing->second != node)
  {
    return false;
  }
  // Relies on the node still having its old ID, so this function must be called before the node
  // stores the new one.
  if (node->GetID())
  {
    this->Internals->IDMap.erase(node->GetID());
  }
  this->Internals->IDMap[newID] = node;
  // The old ID is not taken out of UsedIDs and so is not given to a numbered node later.
  this->Internals->UsedIDs.insert(newID);
  return true;
}

//----------------------------------------------------------------------------
void vtkKivoScene::NodeNameOrTagChanged(vtkKivoNode* node)
{
  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  // Has no effect for a node outside the scene; its name and tag are read when Add enters it.
  this->Internals->UpdateNameAndTag(node);
}

//----------------------------------------------------------------------------
void vtkKivoScene::NodeReferenceIDChanged(vtkKivoNode* node, const char* oldID, const char* newID)
{
  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  auto found = this->Internals->Entries.find(node);
  if (found == this->Internals->Entries.end())
  {
    return; // not in this scene
  }
  // A null oldID stands for a new reference, a null newID for a dropped one, and both IDs together
  // for a replacement. The old ID has to come from the caller, since the node may no longer hold
  // it.
  if (oldID)
  {
    this->Internals->RemoveReference(found->second, node, oldID);
  }
  if (newID)
  {
    this->Internals->AddReference(found->second, node, newID);
  }
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoScene::AddNode(vtkKivoNode* node)
{
  if (!node)
  {
    return nullptr;
  }
  // A node that is already here is returned as it is, and no event is fired.
  if (this->Internals->IsPresent(node))
  {
    return node;
  }
  vtkKivoScene* otherScene = node->GetScene();
  // A node that names another scene as its own without being listed there may still be added here.
  if (otherScene && otherScene != this && otherScene->Internals->IsPresent(node))
  {
    vtkErrorMacro("AddNode: node " << (node->GetID() ? node->GetID() : "")
                                   << " belongs to another scene");
    return nullptr;
  }

  // A singleton does not join another with the same tag and exact class. Its content is copied
  // onto the existing node, and that node is returned, so callers must go on with the returned
  // pointer and not with the one they passed in.
  if (const char* tag = node->GetSingletonTag())
  {
    vtkSmartPointer<vtkKivoNode> existing;
    {
      std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
      // The search runs under the mutex, while the copy below runs without it because it may fire
      // events. The smart pointer keeps the found node alive in between.
      existing = this->Internals->FindSingleton(tag, node->GetClassName(), true);
    }
    if (existing)
    {
      int wasModifying = existing->StartModify();
      existing->Copy(node);
      existing->Modified();
      existing->EndModify(wasModifying);
      return existing.GetPointer();
    }
  }

  // Observers run before the collection has taken its reference, so the node is held here until
  // the end.
  vtkSmartPointer<vtkKivoNode> hold = node;
  {
    std::unique_lock<std::recursive_mutex> lock(this->Internals->Mutex);
    const char* id = node->GetID();
    // An ID is refused only when a node of the scene has it now. One that is merely in UsedIDs is
    // accepted, so a removed node can return under its old ID and references to it resolve again.
    bool idFree = id && *id && this->Internals->IDMap.find(id) == this->Internals->IDMap.end();
    if (idFree)
    {
      this->Internals->UsedIDs.insert(id);
    }
    else
    {
      std::string newID = this->GenerateUniqueID(node);
      // Released before SetID, which may fire an event; observers must not run while this thread
      // holds the mutex.
      lock.unlock();
      node->SetID(newID.c_str()); // fires IDChangedEvent when an ID was replaced
    }
  }
  node->SetScene(this);
  // Named before Add, so that the final name is the one entered in ByName.
  if (!node->GetName())
  {
    const char* tag = this->GetTagByClassName(node->GetClassName());
    node->SetName(this->GetUniqueNameByString(tag ? tag : node->GetNodeTagName()).c_str());
  }

  // At this point the node has its ID, name and scene, but IsNodePresent still gives 0.
  this->InvokeEvent(NodeAboutToBeAddedEvent, node);
  std::vector<vtkSmartPointer<vtkKivoNode>> referencing;
  {
    std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
    this->Internals->Add(node);
    // Nodes added earlier may already reference this ID. They are collected under the mutex and
    // told after it is released.
    referencing = this->Internals->ReferencingNodes(node->GetID(), node);
  }
  // A node enters as it was read or made; its later changes are the user's.
  node->StoredTimeModified();

  // Observed references now resolve: the new node's own, and those naming its ID.
  node->UpdateNodeReferenceObservations();
  for (const auto& other : referencing)
  {
    other->UpdateNodeReferenceObservations();
  }

  // Fired last, so observers find the tables filled, the stored time set and the references
  // updated.
  this->InvokeEvent(NodeAddedEvent, node);
  return node;
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoScene::AddNewNodeByClass(std::string className, std::string nodeBaseName)
{
  vtkSmartPointer<vtkKivoNode> node;
  // Takes over the reference that comes with the new node; a plain assignment would add a second
  // one, and the node would never be freed.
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
  // The name is set here, from the base name or the tag, so AddNode finds one and does not choose
  // another.
  node->SetName(this->GetUniqueNameByString(nodeBaseName.c_str()).c_str());
  // The scene now keeps the node alive and the caller gets a pointer without a reference. For a
  // singleton class this may be the node that was there before.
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
  // A copy that brings an ID already taken here gets a new one from AddNode, and a copy of a
  // singleton may end up as content of the existing node.
  return this->AddNode(copy);
}

//----------------------------------------------------------------------------
void vtkKivoScene::RemoveNode(vtkKivoNode* node)
{
  if (!node || !this->Internals->IsPresent(node))
  {
    return;
  }
  vtkSmartPointer<vtkKivoNode> hold = node;
  // Collected before any observer runs, since observers may change the references of the node.
  std::vector<std::string> dependentIDs;
  for (const char* role : { "display", "storage" })
  {
    for (int i = 0; i < node->GetNumberOfNodeReferences(role); ++i)
    {
      dependentIDs.push_back(node->GetNthNodeReferenceID(role, i));
    }
  }

  this->InvokeEvent(NodeAboutToBeRemovedEvent, node);
  std::vector<vtkSmartPointer<vtkKivoNode>> referencing;
  {
    std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
    if (!this->Internals->Contains(node))
    {
      return; // an observer removed it meanwhile
    }
    this->Internals->Remove(node); // releases the scene's reference; hold keeps it
    // References to the ID stay recorded after the node has gone, so its users can be told now and
    // are found again if a node returns under the same ID.
    referencing = this->Internals->ReferencingNodes(node->GetID(), node);
  }
  node->UpdateNodeReferenceObservations();
  for (const auto& other : referencing)
  {
    other->UpdateNodeReferenceObservations();
  }

  this->InvokeEvent(NodeRemovedEvent, node);
  // An observer may have given the node to another scene meanwhile; that link must stay.
  if (node->GetScene() == this)
  {
    node->SetScene(nullptr);
  }

  for (const std::string& id : dependentIDs)
  {
    // Gives null when the reference never resolved, or when an observer or an earlier pass of this
    // loop has already removed the dependent node.
    vtkKivoNode* dependent = this->GetNodeByID(id);
    if (!dependent)
    {
      continue;
    }
    std::vector<vtkKivoNode*> users;
    this->GetReferencingNodes(dependent, users);
    // The removed node no longer counts as a user. A display node that only it referenced goes as
    // well, while one shared with a second node stays. The call recurses, so display and storage
    // nodes of the dependent node are treated the same way.
    if (users.empty())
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
  // Gives a position counted from 1 and not a plain flag; subtract 1 before passing it to
  // GetNthNode.
  return this->Internals->Position(node);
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
  // The pointer comes without a reference, so it is good only while the node stays in the scene or
  // is held elsewhere.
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
  // This is the live collection, which the caller does not own, unlike the results of
  // GetNodesByClass and GetNodesByName. An item added to it directly does not enter the ID map or
  // the other tables; nodes must go through AddNode and RemoveNode.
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
  if (!className)
  {
    return 0;
  }
  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  size_t count = 0;
  // Adds up list sizes without visiting the nodes, unless the cache has no answer for this class
  // name yet.
  for (const auto* list : this->Internals->ClassLists(className))
  {
    count += list->size();
  }
  return static_cast<int>(count);
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoScene::GetNthNodeByClass(int n, const char* className)
{
  if (!className || n < 0)
  {
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  const auto& lists = this->Internals->ClassLists(className);
  // A single class list is in scene order already and can be indexed directly; several have to be
  // merged first.
  if (lists.size() == 1)
  {
    const auto& list = *lists.front();
    return static_cast<size_t>(n) < list.size() ? list[static_cast<size_t>(n)].Node : nullptr;
  }
  std::vector<vtkKivoNode*> nodes = this->Internals->NodesOfClass(className);
  return static_cast<size_t>(n) < nodes.size() ? nodes[static_cast<size_t>(n)] : nullptr;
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
  // The pointers carry no references, so the nodes must not be used after they have left the scene
  // unless they are held elsewhere.
  nodes = this->Internals->NodesOfClass(className);
  return static_cast<int>(nodes.size());
}

//----------------------------------------------------------------------------
vtkCollection* vtkKivoScene::GetNodesByClass(const char* className)
{
  // A null name stands for no restriction by name. The caller owns the returned collection.
  return this->GetNodesByClassByName(className, nullptr);
}

//----------------------------------------------------------------------------
vtkCollection* vtkKivoScene::GetNodesByName(const char* name)
{
  // The caller owns the collection and has to Delete it, also when it comes back empty because the
  // name is null or unknown.
  vtkCollection* nodes = vtkCollection::New();
  if (!name)
  {
    return nodes;
  }
  // Holds the nodes from the release of the mutex until the collection has taken its own
  // references.
  std::vector<vtkSmartPointer<vtkKivoNode>> found;
  {
    std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
    auto it = this->Internals->ByName.find(name);
    if (it != this->Internals->ByName.end())
    {
      for (const auto& item : it->second)
      {
        found.emplace_back(item.Node);
      }
    }
  }
  for (const auto& node : found)
  {
    nodes->AddItem(node);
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
  std::vector<vtkSmartPointer<vtkKivoNode>> found;
  {
    std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
    // With a name, the few nodes that carry it are tested against the class; without one, the
    // class lists give the answer. Both ways keep the scene order.
    if (name)
    {
      auto it = this->Internals->ByName.find(name);
      if (it != this->Internals->ByName.end())
      {
        for (const auto& item : it->second)
        {
          if (item.Node->IsA(className))
          {
            found.emplace_back(item.Node);
          }
        }
      }
    }
    else
    {
      for (vtkKivoNode* node : this->Internals->NodesOfClass(className))
      {
        found.emplace_back(node);
      }
    }
  }
  for (const auto& node : found)
  {
    nodes->AddItem(node);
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
  // A criterion that is null is not tested. A node without a name fails any name criterion.
  // Without exactNameMatch, byName may stand anywhere in the name, so Volume also finds
  // MyVolume_1.
  auto matches = [&](vtkKivoNode* node)
  {
    if (byName)
    {
      const char* name = node->GetName();
      if (!name)
      {
        return false;
      }
      bool match =
        exactNameMatch ? std::strcmp(name, byName) == 0 : std::strstr(name, byName) != nullptr;
      if (!match)
      {
        return false;
      }
    }
    if (byClass && !node->IsA(byClass))
    {
      return false;
    }
    return !byHideFromEditors || node->GetHideFromEditors() == *byHideFromEditors;
  };

  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  // ByName is keyed by whole names and so serves exact matching only. When no node with this name
  // meets the other criteria the answer is null, and no wider search follows.
  if (byName && exactNameMatch)
  {
    auto it = this->Internals->ByName.find(byName);
    if (it != this->Internals->ByName.end())
    {
      for (const auto& item : it->second)
      {
        if (matches(item.Node))
        {
          return item.Node;
        }
      }
    }
    return nullptr;
  }
  if (byClass)
  {
    // Walk the lists of the matching classes together, in scene order.
    const auto& lists = this->Internals->ClassLists(byClass);
    // next[i] is the position of the first node in list i that has not been tried yet.
    std::vector<size_t> next(lists.size(), 0);
    while (true)
    {
      // Chooses the list whose next node was added earliest; lists.size() means that no list has
      // any left. With one list holding keys 1 and 4 and another holding key 2, nodes are tried in
      // the order 1, 2, 4. The walk ends at the first match, without merging and sorting the lists
      // first.
      size_t best = lists.size();
      for (size_t i = 0; i < lists.size(); ++i)
      {
        if (next[i] < lists[i]->size() &&
            (best == lists.size() || (*lists[i])[next[i]].Order < (*lists[best])[next[best]].Order))
        {
          best = i;
        }
      }
      if (best == lists.size())
      {
        return nullptr;
      }
      vtkKivoNode* node = (*lists[best])[next[best]++].Node;
      if (matches(node))
      {
        return node;
      }
    }
  }
  // Reached without a class and with either no name or only part of one. No table covers that, so
  // the nodes are tried one by one.
  for (vtkKivoNode* node : this->Internals->NodeList)
  {
    if (matches(node))
    {
      return node;
    }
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
  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  // Subclasses of className count as well, in contrast to GetSingletonNodeOfClass.
  return this->Internals->FindSingleton(singletonTag, className, false);
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoScene::GetSingletonNodeOfClass(const char* singletonTag, const char* className)
{
  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  // Makes the same exact class test as AddNode does for singletons, so a node of a subclass is not
  // found.
  return this->Internals->FindSingleton(singletonTag, className, true);
}

//----------------------------------------------------------------------------
void vtkKivoScene::ReserveNodeIDs(const std::vector<std::string>& ids)
{
  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  for (const std::string& id : ids)
  {
    if (!id.empty())
    {
      // Keeps GenerateUniqueID from choosing the ID as a numbered one. A node that brings the ID
      // itself can still have it, since AddNode looks only at IDMap.
      this->Internals->UsedIDs.insert(id);
    }
  }
}

//----------------------------------------------------------------------------
std::string vtkKivoScene::GetUniqueNameByString(const char* baseName)
{
  std::string base = baseName ? baseName : "";
  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  if (!this->Internals->IsNameTaken(base))
  {
    return base;
  }
  // From here on the numbers of this base name are tracked. The result is not reserved: two calls
  // with no node taking the first name in between give the same name.
  vtkInternals::NameSuffixes& suffixes = this->Internals->Suffixes[base];
  // Numbers in Free are below Next, so the smallest of them is the lowest one available.
  if (!suffixes.Free.empty())
  {
    return base + "_" + std::to_string(*suffixes.Free.begin());
  }
  // With Volume, Volume_1 and Volume_2 taken, Next moves from 1 to 3 and the result is Volume_3.
  // If the last node called Volume_1 then goes, RemoveName puts 1 into Free and the next call
  // gives Volume_1.
  while (this->Internals->IsNameTaken(base + "_" + std::to_string(suffixes.Next)))
  {
    ++suffixes.Next;
  }
  return base + "_" + std::to_string(suffixes.Next);
}

//----------------------------------------------------------------------------
vtkCollection* vtkKivoScene::GetReferencedNodes(vtkKivoNode* node, bool recursive)
{
  // The caller owns the collection. Its first item is the node itself, followed by the referenced
  // nodes in the order they are met.
  vtkCollection* nodes = vtkCollection::New();
  if (!node)
  {
    return nodes;
  }
  // Nodes already listed are remembered here, so references that form a cycle end the search and
  // no node is listed twice.
  std::set<vtkKivoNode*> seen{ node };
  std::deque<vtkKivoNode*> queue{ node };
  nodes->AddItem(node);
  bool first = true;
  while (!queue.empty())
  {
    vtkKivoNode* current = queue.front();
    queue.pop_front();
    // Only the first pass, for the node itself, runs without recursive. If A references B and B
    // references C, the result is A and B, and with recursive A, B and C.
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
        // A reference whose ID has no node in the scene is passed over.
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
  std::lock_guard<std::recursive_mutex> lock(this->Internals->Mutex);
  // The node itself is excluded, so a node that references itself does not count as its own user.
  // RemoveNode depends on this when it looks for dependent nodes without users.
  for (const auto& candidate : this->Internals->ReferencingNodes(node->GetID(), node))
  {
    referencingNodes.push_back(candidate);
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
    // Only a count that leaves 0 fires a start event. If a batch is running and 0x05 is started,
    // the batch count goes from 1 to 2 and the import count from 0 to 1, so StartImportEvent fires
    // alone.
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
    // The events fire after all counters are raised, so an observer sees the complete state in
    // GetStates.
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
    // An end without a start is reported and the count stays at 0; a negative count would make the
    // next StartState miss its start event.
    if (this->Internals->StateCounts[i] == 0)
    {
      vtkWarningMacro("EndState: state " << state << " was not started");
      continue;
    }
    // Only the outermost end fires. In the example at StartState, ending 0x05 takes the batch
    // count from 2 to 1 and the import count to 0, so EndImportEvent fires alone.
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
  // Compares with the whole mask, because a state is expected to include the batch bit; a mere
  // test for nonzero would then report closing during any batch.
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
  // Goes from the newest node to the oldest. RemoveNode may take display and storage nodes along,
  // so nodes that have already gone are passed over.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
  {
    vtkKivoNode* node = *it;
    if (!this->Internals->IsPresent(node))
    {
      continue;
    }
    if (!removeSingletons && node->GetSingletonTag())
    {
      // Singletons are reset only after the other nodes have been removed.
      kept.push_back(node);
      continue;
    }
    this->RemoveNode(node);
  }
  // The list was filled from the back, so walking it backwards resets the singletons in scene
  // order.
  for (auto it = kept.rbegin(); it != kept.rend(); ++it)
  {
    // An observer may have removed the singleton meanwhile. When no default node is kept for its
    // class, Reset gets null.
    if (this->Internals->IsPresent(*it))
    {
      (*it)->Reset(this->GetDefaultNodeByClass((*it)->GetClassName()));
    }
  }
  // What is left is the new scene as it starts: nothing in it needs saving.
  this->ResetStoredTime();
  // The snapshots on both stacks belong to the nodes of the closed scene.
  this->ClearUndoStack();
  this->ClearRedoStack();
  this->EndState(CloseState);
  // Follows the end of the close state, so observers no longer find the scene closing unless an
  // outer close is still running.
  this->InvokeEvent(NewSceneEvent);
}

//----------------------------------------------------------------------------
void vtkKivoScene::ResetStoredTime()
{
  for (const auto& node : this->Internals->Snapshot())
  {
    node->StoredTimeModified();
  }
}

//----------------------------------------------------------------------------
bool vtkKivoScene::GetModifiedSinceRead()
{
  // Nodes added or removed change nothing the user would lose: what was loaded is still in its
  // file, and nodes of their own making count by their content.
  for (const auto& node : this->Internals->Snapshot())
  {
    // The qualified call runs the version of vtkKivoNode even where a subclass has its own,
    // whereas GetStorableNodesModifiedSinceRead asks the node through the ordinary call.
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
    // Asks storable nodes only, and with the test of their own class.
    if (node->GetSaveWithScene() && node->IsA("vtkKivoStorableNode") &&
        node->GetModifiedSinceRead())
    {
      return true;
    }
  }
  return false;
}

//----------------------------------------------------------------------------
// Undo
//----------------------------------------------------------------------------
namespace
{
// Nodes for which this is false are not put into a snapshot, so undo and redo leave them as they
// are.
bool IsUndoableNode(vtkKivoNode* node)
{
  return node->GetSaveWithScene() && !node->IsA("vtkKivoSceneViewNode");
}
} // namespace

void vtkKivoScene::SaveStateForUndo()
{
  vtkInternals::NodeSnapshot snapshot;
  for (const auto& node : this->Internals->Snapshot())
  {
    if (IsUndoableNode(node))
    {
      // The copy keeps the ID, because SwapSnapshot finds the node to restore by it.
      snapshot.push_back(vtkKivoShallowCopyWithID(node));
    }
  }
  this->Internals->UndoStack.push_back(snapshot);
  // The eleventh state pushes out the oldest, so at most ten steps can be undone after a save.
  while (this->Internals->UndoStack.size() > 10)
  {
    this->Internals->UndoStack.pop_front();
  }
  // Saving a new state starts another line of changes, to which the old redo steps no longer
  // belong.
  this->Internals->RedoStack.clear();
}

void vtkKivoScene::SwapSnapshot(bool undo)
{
  // One routine serves both directions: it takes a step from one stack and puts the state that the
  // step replaces onto the other.
  auto& from = undo ? this->Internals->UndoStack : this->Internals->RedoStack;
  auto& to = undo ? this->Internals->RedoStack : this->Internals->UndoStack;
  if (from.empty())
  {
    return;
  }
  // Copied before pop_back, which destroys the entry on the stack.
  vtkInternals::NodeSnapshot snapshot = from.back();
  from.pop_back();
  vtkInternals::NodeSnapshot current;
  // Brackets the changes, so that observers can wait for the end event instead of following each
  // node.
  this->StartState(BatchProcessState);
  for (const auto& stored : snapshot)
  {
    vtkKivoNode* node = this->GetNodeByID(stored->GetID());
    if (!node)
    {
      continue; // removed since: stays removed
    }
    // Must come before the overwrite, or the opposite step would have nothing to return to. Nodes
    // added after the snapshot are not in it and stay unchanged.
    current.push_back(vtkKivoShallowCopyWithID(node));
    node->CopyWithContent(stored, false);
  }
  // Each call moves one level across, even when none of its nodes is left, so the sum of undo and
  // redo levels stays the same.
  to.push_back(current);
  this->EndState(BatchProcessState);
}

void vtkKivoScene::Undo()
{
  this->SwapSnapshot(true);
}

void vtkKivoScene::Redo()
{
  this->SwapSnapshot(false);
}

int vtkKivoScene::GetNumberOfUndoLevels()
{
  return static_cast<int>(this->Internals->UndoStack.size());
}

int vtkKivoScene::GetNumberOfRedoLevels()
{
  return static_cast<int>(this->Internals->RedoStack.size());
}

void vtkKivoScene::ClearUndoStack()
{
  this->Internals->UndoStack.clear();
}

void vtkKivoScene::ClearRedoStack()
{
  this->Internals->RedoStack.clear();
}
