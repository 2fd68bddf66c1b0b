/*
 * Tests the tree of items that a scene keeps in its subject hierarchy node: building, querying,
 * moving, removing, merging, copying and saving it. The cases start from a fresh scene, often
 * filled by the Tree fixture, act on the hierarchy or on its data nodes, and compare both the
 * resulting tree and the exact sequence of events caught by ItemEventLog. Item IDs are plain
 * numbers that belong to one hierarchy node, while data nodes are owned by the scene, so the order
 * in which nodes are added, removed or cleared matters throughout. The last case measures lookups
 * in a tree of 10,000 items.
 */
#include "vtkKivoSubjectHierarchyNode.h"

#include "vtkKivoDisplayNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoViewNode.h"
#include "vtkKivoSubjectHierarchyConstants.h"
#include "vtkKivoTestingNodes.h"

#include <vtkCollection.h>
#include <vtkIdList.h>
#include <vtkXMLDataElement.h>

#include "halvaneThreadCpuTimer.h"
#include <QTemporaryDir>
#include <QTest>

#include <utility>

namespace
{
using Items = std::vector<vtkIdType>;
using SH = vtkKivoSubjectHierarchyNode;

/// Records the item events of a subject hierarchy node as (event, item ID) while they fire.
class ItemEventLog
{
public:
  // Subscribes to the item events of the node from construction on, so what a case does before
  // creating the log is not recorded. The callback captures this, therefore the log must stay
  // where it was built and must not be copied or moved.
  explicit ItemEventLog(vtkKivoSubjectHierarchyNode* node)
  {
    this->Recorder.Reaction = [this](unsigned long event, void* callData)
    {
      // A show-in-view request carries a list and a view instead of an item ID. It is logged with
      // -1, because reading its call data as an ID would give a meaningless number.
      vtkIdType id = -1;
      if (event != SH::SubjectHierarchyItemsShowInViewRequestedEvent)
      {
        // The other events point to the item ID. The value is copied at once, since the pointer is
        // used just for the duration of the event.
        id = callData ? *static_cast<vtkIdType*>(callData) : SH::INVALID_ITEM_ID;
      }
      // The event is stored before the reaction runs. If a reaction causes further events, they
      // follow their cause in the list, which the case about an item removed by its own observer
      // depends on.
      this->Events.emplace_back(event, id);
      if (this->Reaction)
      {
        this->Reaction(event, id, callData);
      }
    };
    // Walks the numeric range of events, so it needs the event constants to be consecutive, with
    // the added event first and the show-in-view request last. An event numbered outside this
    // range would not be recorded.
    for (unsigned long event = SH::SubjectHierarchyItemAddedEvent;
         event <= SH::SubjectHierarchyItemsShowInViewRequestedEvent; ++event)
    {
      this->Recorder.Observe(node, event);
    }
  }

  std::vector<std::pair<unsigned long, vtkIdType>> Events;
  // Optional hook of a case, run inside the event while the hierarchy is in the middle of an
  // operation. It gets the raw call data too, for events that carry more than an ID. Setting it to
  // nullptr turns it off.
  std::function<void(unsigned long, vtkIdType, void*)> Reaction;
  // As the last member it is destroyed first, while Events and Reaction, which its callback uses,
  // still exist.
  vtkKivoEventRecorder Recorder;
};

using EventList = std::vector<std::pair<unsigned long, vtkIdType>>;

// Makes a scene that knows the testing node class, which is not built in, so that scene files
// containing such nodes can be read back. The hierarchy class needs no registration here, as the
// first case verifies.
vtkSmartPointer<vtkKivoScene> NewScene()
{
  auto scene = vtkSmartPointer<vtkKivoScene>::New();
  scene->RegisterNodeClass(vtkNew<vtkKivoTestingNode>());
  return scene;
}

// The local smart pointer gives up its reference on return, so the returned pointer is kept alive
// by the scene alone. It must not be used after the node was removed or the scene cleared.
vtkKivoTestingNode* AddDataNode(vtkKivoScene* scene, const char* name)
{
  vtkNew<vtkKivoTestingNode> node;
  node->SetName(name);
  return vtkKivoTestingNode::SafeDownCast(scene->AddNode(node));
}

// Returns the children by value so that a result can be compared with a list in one expression.
// With recursive set, the whole branch below the item is listed, without the item itself.
Items Children(vtkKivoSubjectHierarchyNode* shNode, vtkIdType item, bool recursive = false)
{
  Items children;
  shNode->GetItemChildren(item, children, recursive);
  return children;
}

/// Compares a hierarchy read back with the one written: the same items below the scene item,
/// with the same parents, names, levels, owner plugins, expanded flags and attributes.
/// Failures are reported through QTest: callers check QTest::currentTestFailed().
void CompareItems(vtkKivoSubjectHierarchyNode* read, vtkKivoSubjectHierarchyNode* written)
{
  vtkIdType sceneItem = read->GetSceneItemID();
  QCOMPARE(sceneItem, written->GetSceneItemID());
  // Comes first because the loop below asks both hierarchies for the same IDs. The flat list does
  // not fix the nesting: an item B under A and an item B next to A both give A, B. That is why the
  // parents are compared as well.
  QCOMPARE(Children(read, sceneItem, true), Children(written, sceneItem, true));
  for (vtkIdType id : Children(written, sceneItem, true))
  {
    QCOMPARE(read->GetItemParent(id), written->GetItemParent(id));
    QCOMPARE(read->GetItemName(id), written->GetItemName(id));
    QCOMPARE(read->GetItemLevel(id), written->GetItemLevel(id));
    QCOMPARE(read->GetItemOwnerPluginName(id), written->GetItemOwnerPluginName(id));
    QCOMPARE(read->GetItemExpanded(id), written->GetItemExpanded(id));
    // The order of the names counts too, not just the set. After this check the loop over the
    // written names covers the attributes of both sides.
    QCOMPARE(read->GetItemAttributeNames(id), written->GetItemAttributeNames(id));
    for (const std::string& name : written->GetItemAttributeNames(id))
    {
      QCOMPARE(read->GetItemAttribute(id, name), written->GetItemAttribute(id, name));
    }
  }
}

/// A tree used by several cases:
///   scene
///   +- patient "Patient A" (Patient)
///   |  +- study "Study 1" (Study)
///   |     +- "Head" (data)
///   |     +- "Mask" (data)
///   +- folder "Folder" (Folder)
///   +- "Loose" (data)
struct Tree
{
  // The data nodes are added in the order Head, Mask, Loose, and other cases rely on it: adding
  // nodes of the same class in the same order to a new scene gives them the same node IDs. The
  // items are created after their parents, because CreateItem refuses an unknown parent.
  explicit Tree(vtkKivoScene* scene)
  {
    this->Node = SH::GetSubjectHierarchyNode(scene);
    this->Head = AddDataNode(scene, "Head");
    this->Mask = AddDataNode(scene, "Mask");
    this->LooseNode = AddDataNode(scene, "Loose");
    vtkIdType sceneItem = this->Node->GetSceneItemID();
    this->Patient = this->Node->CreateSubjectItem(sceneItem, "Patient A");
    this->Study = this->Node->CreateStudyItem(this->Patient, "Study 1");
    // Head has an owner plugin name and Mask has none, so both situations are present in the tree.
    this->HeadItem = this->Node->CreateItem(this->Study, this->Head, "Volumes");
    this->MaskItem = this->Node->CreateItem(this->Study, this->Mask);
    this->Folder = this->Node->CreateFolderItem(sceneItem, "Folder");
    this->Loose = this->Node->CreateItem(sceneItem, this->LooseNode);
  }

  // These pointers own nothing. They end with the scene's reference, so a case that removes a node
  // or clears the scene must not follow them afterwards.
  vtkKivoSubjectHierarchyNode* Node;
  vtkKivoTestingNode* Head;
  vtkKivoTestingNode* Mask;
  vtkKivoTestingNode* LooseNode;
  // The IDs remain harmless numbers after their items are gone; cases pass them on to check that a
  // removed item is unknown.
  vtkIdType Patient, Study, HeadItem, MaskItem, Folder, Loose;
};
} // namespace

class vtkKivoSubjectHierarchyNodeTest : public QObject
{
  Q_OBJECT

private slots:
  void sceneGetsOneNodeOnDemand();
  void dataItemsFollowTheirNodes();
  void creatingItemsFailsSafely();
  void hierarchyItemsAndTreeQueries();
  void namesAreSharedWithDataNodes();
  void attributesUIDsAndExpandedFlag();
  void unknownItemsGiveNeutralValues();
  void reparentingFiresReparentedThenModified();
  void moveItemReorders_data();
  void moveItemReorders();
  void removeItem_data();
  void removeItem();
  void removingDataNodeFromSceneRemovesItsItem();
  void dataNodeEventsAreRelayed();
  void closingSceneLeavesTreeToTheClose();
  void setItemDataNodeAndRequests();
  void dataNodesInBranchAndDICOMReferences();
  void visibilityGoesThroughDisplayNodes();
  void constantsNameLevelsAttributesAndUIDs();
  void resolveMergesSecondNode();
  void mergingWaitsForTheImportToEnd();
  void sceneFileElementRoundTrip();
  void importedDataNodeIDsAreRemapped();
  void copyTakesTreeWithDataNodesByID();
  void treeSurvivesSavingAndReopening();
  void importedTreeIsMergedWhenImportEnds();
  void lookupsInLargeTreeStayFast();
};

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::sceneGetsOneNodeOnDemand()
{
  QVERIFY(SH::GetSubjectHierarchyNode(nullptr) == nullptr);
  auto scene = NewScene();
  QVERIFY(scene->IsNodeClassRegistered("vtkKivoSubjectHierarchyNode"));
  QCOMPARE(scene->GetClassNameByTag("SubjectHierarchy"), "vtkKivoSubjectHierarchyNode");

  SH* node = SH::GetSubjectHierarchyNode(scene);
  QVERIFY(node);
  // The node was created by the request above. The later calls must find this one, so the count is
  // checked again after them.
  QCOMPARE(scene->GetNumberOfNodes(), 1);
  QCOMPARE(node->GetName(), "SubjectHierarchy");
  QCOMPARE(node->GetHideFromEditors(), 1);
  QCOMPARE(node->GetScene(), scene.GetPointer());
  QCOMPARE(scene->GetSubjectHierarchyNode(), node);
  QCOMPARE(SH::ResolveSubjectHierarchy(scene), node);
  QCOMPARE(scene->GetNumberOfNodes(), 1);

  // The scene item exists from the start and is the root of everything.
  vtkIdType sceneItem = node->GetSceneItemID();
  QVERIFY(sceneItem != SH::INVALID_ITEM_ID);
  QCOMPARE(node->GetItemParent(sceneItem), SH::INVALID_ITEM_ID);
  QCOMPARE(node->GetItemLevel(sceneItem), std::string("Scene"));
  // The scene item has no parent, so it has no position among siblings either; -1 stands for that.
  QCOMPARE(node->GetItemPositionUnderParent(sceneItem), -1);
  QVERIFY(node->GetItemDataNode(sceneItem) == nullptr);

  // No node is made while the scene is closing or importing.
  auto other = NewScene();
  // During an import the request returns null instead of adding a node. After EndState the same
  // request creates it, so callers have to be ready for null in between.
  other->StartState(vtkKivoScene::ImportState);
  QVERIFY(SH::GetSubjectHierarchyNode(other) == nullptr);
  other->EndState(vtkKivoScene::ImportState);
  QVERIFY(SH::GetSubjectHierarchyNode(other) != nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::dataItemsFollowTheirNodes()
{
  auto scene = NewScene();
  SH* node = SH::GetSubjectHierarchyNode(scene);
  ItemEventLog log(node);
  // Written by the reaction below and compared after CreateItem returns. This shows that the added
  // event fires inside the call and carries the ID that is then returned.
  vtkIdType owned = SH::INVALID_ITEM_ID;
  log.Reaction = [&](unsigned long event, vtkIdType id, void*)
  {
    // The item is complete when its creation is announced.
    if (event == SH::SubjectHierarchyItemAddedEvent)
    {
      // A failing QCOMPARE leaves just the lambda, not the test function. The failure is recorded
      // all the same, and owned then keeps its invalid ID, so the comparison after the call fails
      // too.
      QCOMPARE(node->GetItemParent(id), node->GetSceneItemID());
      QVERIFY(node->GetItemDataNode(id) != nullptr);
      QCOMPARE(node->GetItemOwnerPluginName(id), std::string("Volumes"));
      owned = id;
    }
  };
  vtkKivoTestingNode* head = AddDataNode(scene, "Head");
  vtkKivoTestingNode* mask = AddDataNode(scene, "Mask");
  // Adding a node to the scene does not give it an item; that takes a call of CreateItem.
  QCOMPARE(node->GetItemByDataNode(head), SH::INVALID_ITEM_ID);

  vtkIdType sceneItem = node->GetSceneItemID();
  vtkIdType headItem = node->CreateItem(sceneItem, head, "Volumes");
  QCOMPARE(owned, headItem);
  // The reaction expects the owner Volumes, which the item for mask does not have, so it is
  // switched off before that item is created.
  log.Reaction = nullptr;
  vtkIdType maskItem = node->CreateItem(sceneItem, mask);
  // IDs grow in the order of creation and are larger than that of the scene item.
  QVERIFY(headItem > sceneItem);
  QVERIFY(maskItem > headItem);
  QCOMPARE(node->GetItemByDataNode(head), headItem);
  QCOMPARE(node->GetItemDataNode(maskItem), static_cast<vtkKivoNode*>(mask));
  QCOMPARE(node->GetItemName(headItem), std::string("Head"));
  QCOMPARE(node->GetItemLevel(headItem), std::string());
  QCOMPARE(node->GetItemOwnerPluginName(maskItem), std::string());
  QCOMPARE(Children(node, sceneItem), (Items{ headItem, maskItem }));
  QCOMPARE(log.Events, (EventList{ { SH::SubjectHierarchyItemAddedEvent, headItem },
                                   { SH::SubjectHierarchyItemAddedEvent, maskItem } }));

  // A node that has an item keeps it: the item moves and takes the new owner.
  vtkIdType folder = node->CreateFolderItem(sceneItem, "Folder");
  log.Events.clear();
  // The call returns the old ID. Moving the item fires the reparented event and the first modified
  // event; the changed owner plugin name fires the second modified event.
  QCOMPARE(node->CreateItem(folder, head, "Other"), headItem);
  QCOMPARE(node->GetItemParent(headItem), folder);
  QCOMPARE(node->GetItemOwnerPluginName(headItem), std::string("Other"));
  QCOMPARE(log.Events, (EventList{ { SH::SubjectHierarchyItemReparentedEvent, headItem },
                                   { SH::SubjectHierarchyItemModifiedEvent, headItem },
                                   { SH::SubjectHierarchyItemModifiedEvent, headItem } }));
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::creatingItemsFailsSafely()
{
  // Five calls are refused here: no data node, a node outside any scene, a node of another scene,
  // and an unknown parent for a data item and for a folder. They return the invalid ID and report
  // one error apiece.
  auto scene = NewScene();
  SH* node = SH::GetSubjectHierarchyNode(scene);
  vtkKivoErrorCounter errors(node);
  ItemEventLog log(node);
  vtkIdType sceneItem = node->GetSceneItemID();

  QCOMPARE(node->CreateItem(sceneItem, nullptr), SH::INVALID_ITEM_ID);
  vtkNew<vtkKivoTestingNode> outside;
  QCOMPARE(node->CreateItem(sceneItem, outside), SH::INVALID_ITEM_ID);
  auto otherScene = NewScene();
  QCOMPARE(node->CreateItem(sceneItem, AddDataNode(otherScene, "Elsewhere")), SH::INVALID_ITEM_ID);
  QCOMPARE(node->CreateItem(12345, AddDataNode(scene, "Head")), SH::INVALID_ITEM_ID);
  QCOMPARE(node->CreateFolderItem(12345, "Folder"), SH::INVALID_ITEM_ID);
  QCOMPARE(errors.Messages.size(), size_t(5));
  // Index 1 is the message for the node that was never added to a scene, the second refused call.
  QVERIFY(QString::fromStdString(errors.Messages[1]).contains("not in the scene"));
  // A refused call leaves no trace: no event announced an item, and the tree is as empty as
  // before.
  QVERIFY(log.Events.empty());
  QCOMPARE(node->GetNumberOfItemChildren(sceneItem, true), 0);
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::hierarchyItemsAndTreeQueries()
{
  auto scene = NewScene();
  Tree tree(scene);
  SH* node = tree.Node;
  vtkIdType sceneItem = node->GetSceneItemID();

  QCOMPARE(node->GetItemLevel(tree.Patient), std::string("Patient"));
  QCOMPARE(node->GetItemLevel(tree.Study), std::string("Study"));
  QCOMPARE(node->GetItemLevel(tree.Folder), std::string("Folder"));
  QVERIFY(node->IsItemLevel(tree.Study, "Study"));
  // Level names are compared with regard to case.
  QVERIFY(!node->IsItemLevel(tree.Study, "study"));

  // Recursive lists are pre-order: parents first, siblings in their order.
  Items all{ tree.Patient, tree.Study, tree.HeadItem, tree.MaskItem, tree.Folder, tree.Loose };
  QCOMPARE(Children(node, sceneItem), (Items{ tree.Patient, tree.Folder, tree.Loose }));
  QCOMPARE(Children(node, sceneItem, true), all);
  vtkNew<vtkIdList> list;
  // The list is filled beforehand to show that GetItemChildren replaces its content. Had it
  // appended, the count below would be 4 instead of 3 and 99 would still be first.
  list->InsertNextId(99);
  node->GetItemChildren(tree.Patient, list, true);
  QCOMPARE(list->GetNumberOfIds(), vtkIdType(3));
  QCOMPARE(list->GetId(0), tree.Study);
  QCOMPARE(list->GetId(2), tree.MaskItem);
  QCOMPARE(node->GetNumberOfItemChildren(sceneItem), 3);
  QCOMPARE(node->GetNumberOfItemChildren(sceneItem, true), 6);

  // Positions start at 0. The study holds Head at 0 and Mask at 1; the scene item has three
  // children, so 2 is the last valid position, and 3 and -1 give the invalid ID.
  QCOMPARE(node->GetItemPositionUnderParent(tree.MaskItem), 1);
  QCOMPARE(node->GetItemByPositionUnderParent(sceneItem, 2), tree.Loose);
  QCOMPARE(node->GetItemByPositionUnderParent(sceneItem, 3), SH::INVALID_ITEM_ID);
  QCOMPARE(node->GetItemByPositionUnderParent(sceneItem, -1), SH::INVALID_ITEM_ID);

  // Hierarchy items can be inserted at a position.
  vtkIdType first = node->CreateHierarchyItem(tree.Study, "First", "VirtualBranch", 0);
  vtkIdType middle = node->CreateHierarchyItem(tree.Study, "Middle", "", 2);
  vtkIdType last = node->CreateHierarchyItem(tree.Study, "Last", "", 99);
  QCOMPARE(Children(node, tree.Study),
           (Items{ first, tree.HeadItem, middle, tree.MaskItem, last }));

  QCOMPARE(node->GetItemChildWithName(sceneItem, "Loose"), tree.Loose);
  // Mask sits two levels below the scene item's children, so a search without the recursive flag
  // must miss it.
  QCOMPARE(node->GetItemChildWithName(sceneItem, "Mask"), SH::INVALID_ITEM_ID);
  QCOMPARE(node->GetItemChildWithName(sceneItem, "Mask", true), tree.MaskItem);
  QCOMPARE(node->GetItemAncestorAtLevel(tree.MaskItem, "Patient"), tree.Patient);
  QCOMPARE(node->GetItemAncestorAtLevel(tree.MaskItem, "Study"), tree.Study);
  // The search starts at the parent. An item is not its own ancestor, even if it has the level
  // asked for.
  QCOMPARE(node->GetItemAncestorAtLevel(tree.Study, "Study"), SH::INVALID_ITEM_ID);
  QCOMPARE(node->GetItemAncestorAtLevel(tree.Loose, "Patient"), SH::INVALID_ITEM_ID);

  // A free name is returned unchanged. For a taken name a number is appended and raised until the
  // result is free: Head gives Head_1, and once Head_1 exists as well, Head_2.
  QCOMPARE(node->GenerateUniqueItemName("New folder"), std::string("New folder"));
  QCOMPARE(node->GenerateUniqueItemName("Head"), std::string("Head_1"));
  node->CreateFolderItem(sceneItem, "Head_1");
  QCOMPARE(node->GenerateUniqueItemName("Head"), std::string("Head_2"));
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::namesAreSharedWithDataNodes()
{
  auto scene = NewScene();
  Tree tree(scene);
  SH* node = tree.Node;
  ItemEventLog log(node);

  // An item with a data node has no separate name: the call renames the data node, and a rename of
  // the data node shows in the item. Either way there must be one modified event, not one for the
  // item and another for the node.
  node->SetItemName(tree.HeadItem, "Brain");
  QCOMPARE(tree.Head->GetName(), "Brain");
  QCOMPARE(node->GetItemName(tree.HeadItem), std::string("Brain"));
  tree.Head->SetName("Skull");
  QCOMPARE(node->GetItemName(tree.HeadItem), std::string("Skull"));
  node->SetItemName(tree.Folder, "Renamed");
  QCOMPARE(node->GetItemName(tree.Folder), std::string("Renamed"));
  QCOMPARE(log.Events, (EventList{ { SH::SubjectHierarchyItemModifiedEvent, tree.HeadItem },
                                   { SH::SubjectHierarchyItemModifiedEvent, tree.HeadItem },
                                   { SH::SubjectHierarchyItemModifiedEvent, tree.Folder } }));

  // Writing the current name changes nothing and fires nothing.
  log.Events.clear();
  // Name, level and owner plugin name follow the same rule: a setter that is given the current
  // value returns without an event. Observers that write back what they read therefore cannot
  // start an endless loop.
  node->SetItemName(tree.HeadItem, "Skull");
  node->SetItemName(tree.Folder, "Renamed");
  node->SetItemLevel(tree.Folder, "Folder");
  node->SetItemOwnerPluginName(tree.HeadItem, "Volumes");
  QVERIFY(log.Events.empty());
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::attributesUIDsAndExpandedFlag()
{
  auto scene = NewScene();
  Tree tree(scene);
  SH* node = tree.Node;
  ItemEventLog log(node);

  // Five of the calls in this block fire an event: three attributes added, one value changed and
  // one attribute removed. Setting Color to red again and removing the missing DICOM.PatientID
  // fire nothing, which gives the count of 5 below.
  node->SetItemAttribute(tree.Patient, "DICOM.PatientName", "Doe^Jane");
  node->SetItemAttribute(tree.Patient, "DICOM.PatientID", "");
  node->SetItemAttribute(tree.Patient, "Color", "red");
  node->SetItemAttribute(tree.Patient, "DICOM.PatientName", "Doe^John");
  node->SetItemAttribute(tree.Patient, "Color", "red"); // unchanged: no event
  // Changing a value keeps the place of its attribute, so DICOM.PatientName is still first
  // although it was written last.
  QCOMPARE(node->GetItemAttributeNames(tree.Patient),
           (std::vector<std::string>{ "DICOM.PatientName", "DICOM.PatientID", "Color" }));
  QCOMPARE(node->GetItemAttribute(tree.Patient, "DICOM.PatientName"), std::string("Doe^John"));
  // An attribute with an empty value exists. GetItemAttribute returns an empty string for an empty
  // and for a missing attribute alike, so HasItemAttribute is the way to tell them apart.
  QVERIFY(node->HasItemAttribute(tree.Patient, "DICOM.PatientID"));
  QVERIFY(!node->HasItemAttribute(tree.Patient, "DICOM.PatientSex"));
  QCOMPARE(node->GetItemAttribute(tree.Patient, "DICOM.PatientSex"), std::string());
  QVERIFY(node->RemoveItemAttribute(tree.Patient, "DICOM.PatientID"));
  // The return value tells whether there was something to remove.
  QVERIFY(!node->RemoveItemAttribute(tree.Patient, "DICOM.PatientID"));
  QCOMPARE(node->GetItemAttributeNames(tree.Patient),
           (std::vector<std::string>{ "DICOM.PatientName", "Color" }));
  QCOMPARE(log.Events.size(), size_t(5));
  QCOMPARE(log.Events.back(),
           std::make_pair(static_cast<unsigned long>(SH::SubjectHierarchyItemModifiedEvent),
                          tree.Patient));

  QVERIFY(!node->IsItemVirtualBranchParent(tree.MaskItem));
  // The attribute marks the item whose children form the virtual branch, not the children. The
  // removal case shows what follows from this mark.
  node->SetItemAttribute(tree.MaskItem, "VirtualBranch", "1");
  QVERIFY(node->IsItemVirtualBranchParent(tree.MaskItem));

  log.Events.clear();
  node->SetItemUID(tree.Study, "DICOM", "1.2.3");
  // Repeating the same UID fires nothing, so the three events listed below come from the first
  // value of the study, the one of Head and the changed one of the study.
  node->SetItemUID(tree.Study, "DICOM", "1.2.3");
  node->SetItemUID(tree.HeadItem, "DICOM", "1.2.4");
  QCOMPARE(node->GetItemUID(tree.Study, "DICOM"), std::string("1.2.3"));
  QCOMPARE(node->GetItemUID(tree.Study, "Other"), std::string());
  QCOMPARE(node->GetItemByUID("DICOM", "1.2.3"), tree.Study);
  QCOMPARE(node->GetItemByUID("DICOM", "1.2.4"), tree.HeadItem);
  QCOMPARE(node->GetItemByUID("DICOM", "9"), SH::INVALID_ITEM_ID);
  QCOMPARE(node->GetItemByUID(nullptr, "1.2.3"), SH::INVALID_ITEM_ID);
  // An item has one value per UID name. The new value replaces the old one in the lookup too:
  // 1.2.3 must no longer lead to the study. The change is announced with the same event as a first
  // value.
  node->SetItemUID(tree.Study, "DICOM", "1.2.5");
  QCOMPARE(node->GetItemByUID("DICOM", "1.2.3"), SH::INVALID_ITEM_ID);
  QCOMPARE(node->GetItemByUID("DICOM", "1.2.5"), tree.Study);
  QCOMPARE(log.Events, (EventList{ { SH::SubjectHierarchyItemUIDAddedEvent, tree.Study },
                                   { SH::SubjectHierarchyItemUIDAddedEvent, tree.HeadItem },
                                   { SH::SubjectHierarchyItemUIDAddedEvent, tree.Study } }));

  // The expanded flag is stored only.
  log.Events.clear();
  // Items start out expanded.
  QVERIFY(node->GetItemExpanded(tree.Study));
  node->SetItemExpanded(tree.Study, false);
  QVERIFY(!node->GetItemExpanded(tree.Study));
  QVERIFY(log.Events.empty());
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::unknownItemsGiveNeutralValues()
{
  auto scene = NewScene();
  SH* node = SH::GetSubjectHierarchyNode(scene);
  vtkKivoErrorCounter errors(node);
  ItemEventLog log(node);
  const vtkIdType unknown = 4711;
  // The vector starts with two numbers so that the check below proves it was cleared. A caller
  // must not go on with the children of an earlier call when the item is unknown.
  Items children{ 1, 2 };
  node->GetItemChildren(unknown, children);
  QVERIFY(children.empty());
  QCOMPARE(node->GetItemParent(unknown), SH::INVALID_ITEM_ID);
  QCOMPARE(node->GetItemName(unknown), std::string());
  QCOMPARE(node->GetItemAttribute(unknown, "a"), std::string());
  QVERIFY(!node->HasItemAttribute(unknown, "a"));
  QVERIFY(node->GetItemDataNode(unknown) == nullptr);
  QCOMPARE(node->GetNumberOfItemChildren(unknown, true), 0);
  QCOMPARE(node->GetItemPositionUnderParent(unknown), -1);
  QVERIFY(!node->RemoveItem(unknown));
  QVERIFY(!node->MoveItem(unknown, SH::INVALID_ITEM_ID));
  node->SetItemName(unknown, "x");
  node->SetItemParent(unknown, node->GetSceneItemID());
  node->ItemModified(unknown);
  // Thirteen calls with the unknown ID were made above, queries and setters together, and each
  // reported one error. A function that calls another one internally must therefore not report the
  // same ID twice.
  QCOMPARE(errors.Messages.size(), size_t(13));
  QVERIFY(QString::fromStdString(errors.Messages[0]).contains("no item with ID 4711"));
  QVERIFY(log.Events.empty());
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::reparentingFiresReparentedThenModified()
{
  auto scene = NewScene();
  Tree tree(scene);
  SH* node = tree.Node;
  vtkKivoErrorCounter errors(node);
  ItemEventLog log(node);

  node->SetItemParent(tree.Study, tree.Folder, true);
  QCOMPARE(node->GetItemParent(tree.Study), tree.Folder);
  // The item moves with its whole branch: Head and Mask stay below the study in their old order,
  // although events are fired just for the study itself.
  QCOMPARE(Children(node, tree.Folder, true), (Items{ tree.Study, tree.HeadItem, tree.MaskItem }));
  QVERIFY(Children(node, tree.Patient).empty());
  QCOMPARE(log.Events, (EventList{ { SH::SubjectHierarchyItemReparentedEvent, tree.Study },
                                   { SH::SubjectHierarchyItemModifiedEvent, tree.Study } }));

  // Appended at the end of the new parent's children.
  node->SetItemParent(tree.Loose, tree.Folder);
  QCOMPARE(Children(node, tree.Folder), (Items{ tree.Study, tree.Loose }));

  // Same parent: nothing. Own branch, the scene item, an unknown parent: refused.
  log.Events.clear();
  // Five calls, four errors. The first one names the present parent and is silently accepted. The
  // study was moved under the folder above, so Head now lies in the folder's own branch, and
  // putting the folder under Head would close a circle cut off from the scene item.
  node->SetItemParent(tree.Study, tree.Folder);
  node->SetItemParent(tree.Folder, tree.HeadItem, true);
  node->SetItemParent(tree.Folder, tree.Folder, false);
  node->SetItemParent(node->GetSceneItemID(), tree.Folder);
  node->SetItemParent(tree.Folder, 999);
  QVERIFY(log.Events.empty());
  QCOMPARE(errors.Messages.size(), size_t(4));
  QCOMPARE(node->GetItemParent(tree.Folder), node->GetSceneItemID());
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::moveItemReorders_data()
{
  // Children of the study: 0 Head, 1 Mask, 2 Third, 3 Fourth (indices into the table below).
  QTest::addColumn<int>("item");
  QTest::addColumn<int>("before");
  QTest::addColumn<bool>("result");
  QTest::addColumn<QList<int>>("order");
  QTest::addColumn<bool>("event");

  // The order lists the expected children of the study after the move, and event tells whether a
  // reordered event is due.
  QTest::newRow("move to the front") << 3 << 0 << true << QList<int>{ 3, 0, 1, 2 } << true;
  // Item 0 leaves its place before the target position is found: { 1, 2, 3 } and then before 2
  // gives { 1, 0, 2, 3 }. Inserting at the old index of 2 would put it one place too far, giving {
  // 1, 2, 0, 3 }.
  QTest::newRow("move down before a later sibling")
    << 0 << 2 << true << QList<int>{ 1, 0, 2, 3 } << true;
  QTest::newRow("no item to stand before means the end")
    << 1 << -1 << true << QList<int>{ 0, 2, 3, 1 } << true;
  // Item 1 stands right before 2 already. A move that changes nothing still returns true, but
  // observers are not told; the next two rows hold to the same rule.
  QTest::newRow("already in place") << 1 << 2 << true << QList<int>{ 0, 1, 2, 3 } << false;
  QTest::newRow("before itself") << 1 << 1 << true << QList<int>{ 0, 1, 2, 3 } << false;
  QTest::newRow("last to the end") << 3 << -1 << true << QList<int>{ 0, 1, 2, 3 } << false;
  // Index 4 is the folder, a child of the scene item. MoveItem orders siblings and does not change
  // parents, so it returns false and reports an error.
  QTest::newRow("sibling with another parent is refused")
    << 1 << 4 << false << QList<int>{ 0, 1, 2, 3 } << false;
}

void vtkKivoSubjectHierarchyNodeTest::moveItemReorders()
{
  QFETCH(int, item);
  QFETCH(int, before);
  QFETCH(bool, result);
  QFETCH(QList<int>, order);
  QFETCH(bool, event);

  auto scene = NewScene();
  Tree tree(scene);
  SH* node = tree.Node;
  vtkIdType third = node->CreateFolderItem(tree.Study, "Third");
  vtkIdType fourth = node->CreateFolderItem(tree.Study, "Fourth");
  // The numbers in the table are positions in this list. The first four are the study's children
  // in their starting order.
  Items items{ tree.HeadItem, tree.MaskItem, third, fourth, tree.Folder };
  vtkKivoErrorCounter errors(node);
  ItemEventLog log(node);

  // A negative number in the table is translated to the invalid ID, which asks for the last place.
  QCOMPARE(node->MoveItem(items[item], before < 0 ? SH::INVALID_ITEM_ID : items[before]), result);
  Items expected;
  for (int index : order)
  {
    expected.push_back(items[index]);
  }
  QCOMPARE(Children(node, tree.Study), expected);
  // A reorder fires its own event and no modified event after it, unlike a change of parent.
  QCOMPARE(log.Events.size(), size_t(event ? 1 : 0));
  if (event)
  {
    QCOMPARE(log.Events.front(),
             std::make_pair(static_cast<unsigned long>(SH::SubjectHierarchyItemReorderedEvent),
                            items[item]));
  }
  // Just the refused move is an error; moves without effect are not.
  QCOMPARE(errors.Messages.size(), size_t(result ? 0 : 1));
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::removeItem_data()
{
  // Tree: Study { Head, Mask }, plus a virtual branch of two items under Mask when marked.
  QTest::addColumn<bool>("removeDataNode");
  QTest::addColumn<bool>("recursive");
  QTest::addColumn<bool>("virtualBranch");
  QTest::addColumn<QStringList>("removedNames"); // in the order of their removal events
  QTest::addColumn<QStringList>("patientBranchAfter");
  QTest::addColumn<int>("dataNodesLeft");

  // Branches are taken down from the end: the last child first and the parent after its children,
  // hence Mask, Head, Study 1. Two of the three data nodes belong to the branch, so Loose is the
  // one left.
  QTest::newRow("recursively with data nodes")
    << true << true << false << QStringList{ "Mask", "Head", "Study 1" } << QStringList{} << 1;
  QTest::newRow("recursively, data nodes stay in the scene")
    << false << true << false << QStringList{ "Mask", "Head", "Study 1" } << QStringList{} << 3;
  // The study has no data node, so the request to remove it changes nothing and all three stay.
  // Head and Mask move up to the patient.
  QTest::newRow("alone: children take the item's place")
    << true << false << false << QStringList{ "Study 1" } << QStringList{ "Head", "Mask" } << 3;
  // Items of a virtual branch cannot do without their parent, so they go even though recursive is
  // false. The data node of Mask leaves the scene as well, and Head and Loose remain.
  QTest::newRow("alone: a virtual branch goes with its parent")
    << true << false << true << QStringList{ "Segment 2", "Segment 1", "Mask" }
    << QStringList{ "Study 1", "Head" } << 2;
}

void vtkKivoSubjectHierarchyNodeTest::removeItem()
{
  QFETCH(bool, removeDataNode);
  QFETCH(bool, recursive);
  QFETCH(bool, virtualBranch);
  QFETCH(QStringList, removedNames);
  QFETCH(QStringList, patientBranchAfter);
  QFETCH(int, dataNodesLeft);

  auto scene = NewScene();
  Tree tree(scene);
  SH* node = tree.Node;
  vtkIdType removed = tree.Study;
  if (virtualBranch)
  {
    // The attribute on Mask is what makes this a virtual branch. The removed item changes with it,
    // from the study to Mask.
    node->SetItemAttribute(tree.MaskItem, "VirtualBranch", "1");
    node->CreateHierarchyItem(tree.MaskItem, "Segment 1", "VirtualBranch");
    node->CreateHierarchyItem(tree.MaskItem, "Segment 2", "VirtualBranch");
    removed = tree.MaskItem;
  }

  // Created after the tree is complete, so the log holds the events of the removal and nothing
  // from the setup.
  ItemEventLog log(node);
  QStringList announced;
  QStringList gone;
  log.Reaction = [&](unsigned long event, vtkIdType id, void*)
  {
    if (event == SH::SubjectHierarchyItemAboutToBeRemovedEvent)
    {
      // Still complete: name, parent and position are there.
      announced << QString::fromStdString(node->GetItemName(id));
      QVERIFY(node->GetItemParent(id) != SH::INVALID_ITEM_ID);
      QVERIFY(node->GetItemPositionUnderParent(id) >= 0);
    }
    else if (event == SH::SubjectHierarchyItemRemovedEvent)
    {
      // The item no longer exists at this point, so just its ID is noted; asking for its name
      // would report an error.
      gone << QString::number(id);
      // Children left behind have their new parent already.
      if (!recursive && id == tree.Study)
      {
        QCOMPARE(node->GetItemParent(tree.HeadItem), tree.Patient);
      }
    }
  };
  vtkKivoErrorCounter errors(node);
  QVERIFY(node->RemoveItem(removed, removeDataNode, recursive));
  QCOMPARE(announced, removedNames);
  QCOMPARE(gone.size(), removedNames.size());
  // The events come in pairs, about-to-be-removed at an even index and removed for the same ID
  // right after it. So a child is completely gone before its parent is announced, and there is no
  // block of announcements followed by a block of removals.
  for (size_t i = 0; i < log.Events.size(); i += 2)
  {
    QCOMPARE(log.Events[i].first,
             static_cast<unsigned long>(SH::SubjectHierarchyItemAboutToBeRemovedEvent));
    QCOMPARE(log.Events[i + 1].first,
             static_cast<unsigned long>(SH::SubjectHierarchyItemRemovedEvent));
    QCOMPARE(log.Events[i + 1].second, log.Events[i].second);
  }

  QStringList branch;
  for (vtkIdType id : Children(node, tree.Patient, true))
  {
    branch << QString::fromStdString(node->GetItemName(id));
  }
  QCOMPARE(branch, patientBranchAfter);
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoTestingNode"), dataNodesLeft);
  // A second removal finds no item and reports one error. Since the counter was attached before
  // the first removal, a count of 1 also shows that the removal itself reported none.
  QVERIFY(!node->RemoveItem(removed));
  QCOMPARE(errors.Messages.size(), size_t(1));
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::removingDataNodeFromSceneRemovesItsItem()
{
  auto scene = NewScene();
  Tree tree(scene);
  SH* node = tree.Node;
  // Gives the Head item a child, to show what happens to children when an item goes because its
  // data node does.
  vtkIdType child = node->CreateFolderItem(tree.HeadItem, "Child");
  ItemEventLog log(node);

  // By the time the scene reports the node removed, its item is gone.
  vtkKivoEventRecorder sceneEvents;
  vtkIdType itemDuringRemoved = -1;
  sceneEvents.Reaction = [&](unsigned long event, void* callData)
  {
    if (event == vtkKivoScene::NodeRemovedEvent)
    {
      // Looks the node up while it is being reported as removed; the pointer is still valid during
      // this event.
      itemDuringRemoved = node->GetItemByDataNode(static_cast<vtkKivoNode*>(callData));
    }
  };
  sceneEvents.Observe(scene, vtkKivoScene::NodeRemovedEvent);
  scene->RemoveNode(tree.Head);
  QCOMPARE(itemDuringRemoved, SH::INVALID_ITEM_ID);
  QCOMPARE(log.Events, (EventList{ { SH::SubjectHierarchyItemAboutToBeRemovedEvent, tree.HeadItem },
                                   { SH::SubjectHierarchyItemRemovedEvent, tree.HeadItem } }));
  // The child is kept and takes the exact place of Head, before Mask, rather than being appended.
  QCOMPARE(Children(node, tree.Study), (Items{ child, tree.MaskItem }));

  // An item removed by an observer of its own about-to-be-removed event is removed once, and
  // its data node still leaves the scene as asked.
  log.Events.clear();
  // The inner RemoveItem announces the removal again, which runs this reaction once more. Without
  // the flag it would call itself without end.
  bool removedByObserver = false;
  log.Reaction = [&](unsigned long event, vtkIdType id, void*)
  {
    if (event == SH::SubjectHierarchyItemAboutToBeRemovedEvent && !removedByObserver)
    {
      removedByObserver = true;
      node->RemoveItem(id, false, false);
    }
  };
  // The outer call asks for the data node to be removed, the inner one does not. The outer call
  // has to notice that the item is gone, skip the second removed event and still take the data
  // node out of the scene.
  QVERIFY(node->RemoveItem(tree.MaskItem, true, false));
  QCOMPARE(log.Events, (EventList{ { SH::SubjectHierarchyItemAboutToBeRemovedEvent, tree.MaskItem },
                                   { SH::SubjectHierarchyItemAboutToBeRemovedEvent, tree.MaskItem },
                                   { SH::SubjectHierarchyItemRemovedEvent, tree.MaskItem } }));
  // Head left the scene in the first half and Mask in the second, so of the three testing nodes
  // Loose remains.
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoTestingNode"), 1);
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::dataNodeEventsAreRelayed()
{
  auto scene = NewScene();
  Tree tree(scene);
  SH* node = tree.Node;
  ItemEventLog log(node);
  vtkKivoEventRecorder nodeEvents;
  nodeEvents.Observe(node, vtkCommand::ModifiedEvent);

  // A changed value reaches the hierarchy as a modified event of the data node, like the plain
  // Modified call further down.
  tree.Head->SetValue(3.0);
  tree.Head->InvokeEvent(17000); // display modified
  tree.Head->InvokeEvent(15000); // transform modified
  tree.Head->Modified();
  QCOMPARE(log.Events,
           (EventList{ { SH::SubjectHierarchyItemModifiedEvent, tree.HeadItem },
                       { SH::SubjectHierarchyItemDisplayModifiedEvent, tree.HeadItem },
                       { SH::SubjectHierarchyItemTransformModifiedEvent, tree.HeadItem },
                       { SH::SubjectHierarchyItemModifiedEvent, tree.HeadItem } }));
  // Relaying is not a change of the hierarchy: the node fires item events but not its own modified
  // event.
  QCOMPARE(nodeEvents.Count(vtkCommand::ModifiedEvent), 0);

  // The item follows an ID change of its data node.
  tree.Head->SetID("vtkKivoTestingNodeRenamed");
  vtkNew<vtkXMLDataElement> element;
  node->WriteXML(element);
  std::vector<vtkXMLDataElement*> elements{ element };
  bool written = false;
  // The vector serves as a work list: nested elements are appended while it is walked. The loop
  // uses an index because push_back may move the storage, which would invalidate iterators.
  for (size_t i = 0; i < elements.size(); ++i)
  {
    // Elements without this attribute give a null pointer, which is tested before a string is made
    // from it.
    const char* id = elements[i]->GetAttribute("dataNodeID");
    written = written || (id && std::string(id) == "vtkKivoTestingNodeRenamed");
    for (int n = 0; n < elements[i]->GetNumberOfNestedElements(); ++n)
    {
      elements.push_back(elements[i]->GetNestedElement(n));
    }
  }
  QVERIFY(written);

  // Items whose data node was detached no longer relay its events.
  log.Events.clear();
  node->SetItemDataNode(tree.HeadItem, nullptr);
  // The item keeps the last name of its data node as its own when the two are separated.
  QCOMPARE(node->GetItemName(tree.HeadItem), std::string("Head"));
  // Drops what the detaching itself fired, so that an event seen below could come from Modified
  // alone.
  log.Events.clear();
  tree.Head->Modified();
  QVERIFY(log.Events.empty());
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::closingSceneLeavesTreeToTheClose()
{
  auto scene = NewScene();
  Tree tree(scene);
  // A weak pointer holds no reference and turns null when the node is deleted, so it can tell
  // after the close whether the node is really gone.
  vtkWeakPointer<SH> oldNode = tree.Node;
  ItemEventLog log(tree.Node);
  // Clearing the scene removes the data nodes and the hierarchy node together. No item events may
  // fire: observers would otherwise be led through a tree that is being taken apart.
  scene->Clear(0);
  QVERIFY(log.Events.empty());
  QVERIFY(oldNode == nullptr);
  QCOMPARE(scene->GetNumberOfNodes(), 0);

  // After the close a fresh node comes on demand, with only the scene item.
  SH* node = SH::GetSubjectHierarchyNode(scene);
  QVERIFY(node);
  QCOMPARE(node->GetNumberOfItemChildren(node->GetSceneItemID(), true), 0);

  // A node kept alive outside the scene keeps its items, without data nodes once those die.
  vtkSmartPointer<SH> kept = node;
  vtkKivoTestingNode* data = AddDataNode(scene, "Data");
  vtkIdType item = node->CreateItem(node->GetSceneItemID(), data);
  // Nothing else holds the data node, so it is deleted here and data must not be used any more.
  // The item has to drop its link and answer with a name of its own.
  scene->Clear(0);
  QCOMPARE(kept->GetNumberOfItemChildren(kept->GetSceneItemID()), 1);
  QVERIFY(kept->GetItemDataNode(item) == nullptr);
  QCOMPARE(kept->GetItemName(item), std::string("Data"));
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::setItemDataNodeAndRequests()
{
  auto scene = NewScene();
  Tree tree(scene);
  SH* node = tree.Node;
  vtkKivoErrorCounter errors(node);
  ItemEventLog log(node);

  vtkKivoTestingNode* display = AddDataNode(scene, "Folder display");
  // Assigning a data node to an existing item fires modified first and then asks for a new owner
  // plugin search, as a different node may call for a different plugin.
  node->SetItemDataNode(tree.Folder, display);
  QCOMPARE(node->GetItemDataNode(tree.Folder), static_cast<vtkKivoNode*>(display));
  QCOMPARE(node->GetItemByDataNode(display), tree.Folder);
  QCOMPARE(log.Events,
           (EventList{ { SH::SubjectHierarchyItemModifiedEvent, tree.Folder },
                       { SH::SubjectHierarchyItemOwnerPluginSearchRequested, tree.Folder } }));

  // A node with another item, a node outside the scene, the scene item: refused.
  log.Events.clear();
  // The folder already has this node, and within one hierarchy a data node belongs to one item at
  // most; otherwise GetItemByDataNode would have no single answer.
  node->SetItemDataNode(tree.Patient, display);
  vtkNew<vtkKivoTestingNode> outside;
  node->SetItemDataNode(tree.Patient, outside);
  node->SetItemDataNode(node->GetSceneItemID(), tree.Head);
  // This fourth call is accepted without effect, so three errors are expected for the four calls.
  node->SetItemDataNode(tree.Folder, display); // unchanged
  QCOMPARE(errors.Messages.size(), size_t(3));
  QVERIFY(log.Events.empty());

  node->SetItemDataNode(tree.Folder, nullptr);
  QCOMPARE(node->GetItemByDataNode(display), SH::INVALID_ITEM_ID);
  // The item was called Folder before. It took over the name of its data node with the assignment
  // and keeps it after the node is detached.
  QCOMPARE(node->GetItemName(tree.Folder), std::string("Folder display"));

  log.Events.clear();
  node->ItemModified(tree.Loose);
  node->RequestOwnerPluginSearch(tree.Loose);
  // The request can also be made with a data node; the event then carries the ID of that node's
  // item, MaskItem.
  node->RequestOwnerPluginSearch(tree.Mask);
  QCOMPARE(log.Events,
           (EventList{ { SH::SubjectHierarchyItemModifiedEvent, tree.Loose },
                       { SH::SubjectHierarchyItemOwnerPluginSearchRequested, tree.Loose },
                       { SH::SubjectHierarchyItemOwnerPluginSearchRequested, tree.MaskItem } }));

  // Showing items in a view passes the list and the view (null: all views) synchronously.
  vtkNew<vtkIdList> items;
  items->InsertNextId(tree.Study);
  std::vector<std::pair<vtkIdList*, vtkKivoAbstractViewNode*>> requests;
  log.Reaction = [&](unsigned long event, vtkIdType, void* callData)
  {
    if (event == SH::SubjectHierarchyItemsShowInViewRequestedEvent)
    {
      // The pair is copied because the call data points to an object that may exist just while the
      // event runs. The copied list and view pointers do not own anything.
      requests.push_back(*static_cast<std::pair<vtkIdList*, vtkKivoAbstractViewNode*>*>(callData));
    }
  };
  vtkNew<vtkKivoViewNode> view;
  node->ShowItemsInView(items, view);
  node->ShowItemsInView(items, nullptr);
  QCOMPARE(requests.size(), size_t(2));
  QCOMPARE(requests[0].first, items.GetPointer());
  // The cast matches the pointer type stored in the pair, which holds the abstract view class.
  QCOMPARE(requests[0].second, static_cast<vtkKivoAbstractViewNode*>(view));
  QVERIFY(requests[1].second == nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::dataNodesInBranchAndDICOMReferences()
{
  auto scene = NewScene();
  Tree tree(scene);
  SH* node = tree.Node;
  vtkNew<vtkKivoTestingSubNode> sub;
  vtkKivoNode* subNode = scene->AddNode(sub);
  node->CreateItem(tree.Study, subNode);

  vtkNew<vtkCollection> nodes;
  // The collection starts with a node outside the branch, and the later calls reuse it. The counts
  // show that GetDataNodesInBranch empties it first.
  nodes->AddItem(tree.LooseNode);
  node->GetDataNodesInBranch(tree.Patient, nodes);
  QCOMPARE(nodes->GetNumberOfItems(), 3);
  QCOMPARE(nodes->GetItemAsObject(0), static_cast<vtkObject*>(tree.Head));
  QCOMPARE(nodes->GetItemAsObject(2), static_cast<vtkObject*>(subNode));
  // The class name narrows the result: the whole tree holds four data nodes, and one is of this
  // class.
  node->GetDataNodesInBranch(node->GetSceneItemID(), nodes, "vtkKivoTestingSubNode");
  QCOMPARE(nodes->GetNumberOfItems(), 1);
  // The branch includes the item itself. Head has no children, yet its own data node is returned.
  node->GetDataNodesInBranch(tree.HeadItem, nodes);
  QCOMPARE(nodes->GetNumberOfItems(), 1);

  // Mask refers to instances of Head and Loose; Head and Loose are referenced by it.
  node->SetItemUID(tree.HeadItem, "DICOMInstanceUIDs", "1.1 1.2 1.3");
  node->SetItemUID(tree.Loose, "DICOMInstanceUIDs", "2.1");
  node->SetItemUID(tree.Study, "DICOMInstanceUIDs", "3.1");
  // Two blanks in a row do no harm, and 9.9 belongs to no item and is skipped. Loose's 2.1 is
  // named first, yet Head comes first in the result, so the order of the string does not decide.
  node->SetItemAttribute(tree.MaskItem, "DICOM.ReferencedInstanceUIDs", "2.1  1.3 9.9");
  QCOMPARE(node->GetItemsReferencedFromItemByDICOM(tree.MaskItem),
           (Items{ tree.HeadItem, tree.Loose }));
  QCOMPARE(node->GetItemsReferencingItemByDICOM(tree.HeadItem), (Items{ tree.MaskItem }));
  // The study has an instance UID, but no item names 3.1 as referenced.
  QCOMPARE(node->GetItemsReferencingItemByDICOM(tree.Study), Items{});
  QCOMPARE(node->GetItemsReferencedFromItemByDICOM(tree.HeadItem), Items{});
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::visibilityGoesThroughDisplayNodes()
{
  // Folder { A, B, Study { C } } with displayable data nodes A, B, C; Empty folder; Loose is
  // a node that is not displayable.
  auto scene = NewScene();
  SH* node = SH::GetSubjectHierarchyNode(scene);
  vtkIdType sceneItem = node->GetSceneItemID();
  // Adds a data node with its display node and returns it together with its new item. The raw
  // pointer stays valid after the local one is gone because the scene holds the node.
  auto addDisplayable = [&](vtkIdType parent, const char* name)
  {
    vtkNew<vtkKivoTestingDataNode> data;
    data->SetName(name);
    scene->AddNode(data);
    data->CreateDefaultDisplayNodes();
    return std::make_pair(data.GetPointer(), node->CreateItem(parent, data));
  };
  vtkIdType folder = node->CreateFolderItem(sceneItem, "Folder");
  auto a = addDisplayable(folder, "A");
  auto b = addDisplayable(folder, "B");
  vtkIdType study = node->CreateStudyItem(folder, "Study");
  auto c = addDisplayable(study, "C");
  vtkIdType empty = node->CreateFolderItem(sceneItem, "Empty");
  vtkIdType loose = node->CreateItem(sceneItem, AddDataNode(scene, "Loose"));

  // Visibility has three values: 0 for hidden, 1 for visible and 2 for a branch with both. An
  // empty folder and a node that cannot be displayed count as hidden.
  QCOMPARE(node->GetItemDisplayVisibility(a.second), 1);
  QCOMPARE(node->GetItemDisplayVisibility(folder), 1);
  QCOMPARE(node->GetItemDisplayVisibility(empty), 0);
  QCOMPARE(node->GetItemDisplayVisibility(loose), 0);
  QCOMPARE(node->GetDisplayNodeForItem(a.second), a.first->GetDisplayNode());
  QVERIFY(node->GetDisplayNodeForItem(loose) == nullptr);
  // A folder has no display node of its own, although it can report a visibility gathered from its
  // children.
  QVERIFY(node->GetDisplayNodeForItem(folder) == nullptr);

  // A hidden child makes its ancestors partly visible.
  c.first->SetDisplayVisibility(0);
  // C is the sole item in the study, so the study is hidden, not partly visible. The folder also
  // holds the visible A and B and therefore gives 2, as does the scene item above it.
  QCOMPARE(node->GetItemDisplayVisibility(study), 0);
  QCOMPARE(node->GetItemDisplayVisibility(folder), 2);
  QCOMPARE(node->GetItemDisplayVisibility(sceneItem), 2);

  // Setting goes down the branch; the items and their ancestors are reported modified (the
  // display node's change itself as a display change of its item).
  ItemEventLog log(node);
  // The display node of C changes first and is relayed as a display change. After that the
  // modified events run from the changed item up to the scene item, so that a view can refresh the
  // ancestors, whose combined visibility may have changed.
  node->SetItemDisplayVisibility(study, 1);
  QCOMPARE(c.first->GetDisplayVisibility(), 1);
  QCOMPARE(node->GetItemDisplayVisibility(folder), 1);
  QCOMPARE(log.Events, (EventList{ { SH::SubjectHierarchyItemDisplayModifiedEvent, c.second },
                                   { SH::SubjectHierarchyItemModifiedEvent, c.second },
                                   { SH::SubjectHierarchyItemModifiedEvent, study },
                                   { SH::SubjectHierarchyItemModifiedEvent, folder },
                                   { SH::SubjectHierarchyItemModifiedEvent, sceneItem } }));
  // Called on the scene item, this hides everything that can be displayed in the tree.
  node->SetItemDisplayVisibility(sceneItem, 0);
  QCOMPARE(a.first->GetDisplayNode()->GetVisibility(), 0);
  QCOMPARE(b.first->GetDisplayVisibility(), 0);
  QCOMPARE(node->GetItemDisplayVisibility(sceneItem), 0);

  // A folder whose data node is a display node (its display properties) is shown or hidden
  // through it, and that node stands for the folder's display node.
  vtkNew<vtkKivoTestingDisplayNode> folderDisplay;
  scene->AddNode(folderDisplay);
  // The empty folder had no visibility to switch. With a display node as its data node, the
  // folder's setting is stored there.
  node->SetItemDataNode(empty, folderDisplay);
  QCOMPARE(node->GetDisplayNodeForItem(empty), static_cast<vtkKivoDisplayNode*>(folderDisplay));
  node->SetItemDisplayVisibility(empty, 0);
  QCOMPARE(folderDisplay->GetVisibility(), 0);

  // No transforms in the branch.
  QVERIFY(!node->IsAnyNodeInBranchTransformed(folder, false, nullptr));
  QVERIFY(!node->IsAnyNodeInBranchTransformed(a.second));
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::constantsNameLevelsAttributesAndUIDs()
{
  using Constants = vtkKivoSubjectHierarchyConstants;
  QCOMPARE(Constants::GetDICOMPatientTagNames(),
           (std::vector<std::string>{ "PatientName", "PatientID", "PatientSex", "PatientBirthDate",
                                      "PatientComments" }));
  QCOMPARE(Constants::GetDICOMStudyTagNames(),
           (std::vector<std::string>{ "StudyInstanceUID", "StudyID", "StudyDescription",
                                      "StudyDate", "StudyTime" }));
  // Every tag has its attribute: the prefix followed by the tag name.
  std::vector<std::string> attributes{ Constants::GetDICOMPatientNameAttributeName(),
                                       Constants::GetDICOMPatientIDAttributeName(),
                                       Constants::GetDICOMPatientSexAttributeName(),
                                       Constants::GetDICOMPatientBirthDateAttributeName(),
                                       Constants::GetDICOMPatientCommentsAttributeName(),
                                       Constants::GetDICOMStudyInstanceUIDAttributeName(),
                                       Constants::GetDICOMStudyIDAttributeName(),
                                       Constants::GetDICOMStudyDescriptionAttributeName(),
                                       Constants::GetDICOMStudyDateAttributeName(),
                                       Constants::GetDICOMStudyTimeAttributeName() };
  std::vector<std::string> tags = Constants::GetDICOMPatientTagNames();
  for (const std::string& tag : Constants::GetDICOMStudyTagNames())
  {
    tags.push_back(tag);
  }
  // Both lists have 10 entries. The index stays within attributes because the two comparisons at
  // the top end the test if a tag list has changed its length.
  for (size_t i = 0; i < tags.size(); ++i)
  {
    QCOMPARE(attributes[i], std::string(Constants::GetDICOMAttributePrefix()) + tags[i]);
  }
  QCOMPARE(Constants::GetDICOMReferencedInstanceUIDsAttributeName(),
           std::string("DICOM.ReferencedInstanceUIDs"));
  // QCOMPARE compares C strings by their content, not by address.
  QCOMPARE(Constants::GetDICOMUIDName(), "DICOM");
  QCOMPARE(Constants::GetDICOMInstanceUIDName(), "DICOMInstanceUIDs");
  QCOMPARE(Constants::GetDICOMLevelPatient(), "Patient");
  QCOMPARE(Constants::GetDICOMLevelStudy(), "Study");
  QCOMPARE(Constants::GetDICOMLevelSeries(), "Series");
  QCOMPARE(Constants::GetSubjectHierarchyLevelFolder(), "Folder");
  QCOMPARE(Constants::GetSubjectHierarchyVirtualBranchAttributeName(), "VirtualBranch");
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::resolveMergesSecondNode()
{
  auto scene = NewScene();
  Tree tree(scene);
  SH* kept = tree.Node;
  vtkKivoTestingNode* extra = AddDataNode(scene, "Extra");

  // A second node, as an import would bring it: a patient holding an item for Head (which
  // the kept node has already) with a child folder, and an item for a node without item.
  vtkNew<SH> second;
  scene->AddNode(second);
  vtkIdType patient = second->CreateSubjectItem(second->GetSceneItemID(), "Patient B");
  second->SetItemAttribute(patient, "DICOM.PatientID", "B-1");
  second->SetItemUID(patient, "DICOM", "7.7");
  second->SetItemExpanded(patient, false);
  // The rule of one item per data node holds within a single hierarchy node. The second one may
  // have its own item for Head, and this duplicate is what the merge has to settle.
  vtkIdType duplicate = second->CreateItem(patient, tree.Head);
  second->CreateFolderItem(duplicate, "Under Head");
  vtkIdType extraItem = second->CreateItem(patient, extra, "Owner");
  QCOMPARE(kept->GetItemByDataNode(extra), SH::INVALID_ITEM_ID);

  // Observes the kept node, since the merged items are announced there.
  ItemEventLog log(kept);
  QCOMPARE(SH::ResolveSubjectHierarchy(scene), kept);
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoSubjectHierarchyNode"), 1);
  QVERIFY(!scene->IsNodePresent(second));
  // The merged node is still alive through the local reference, but it has let go of its data
  // nodes, so it cannot react to them any more.
  QVERIFY(second->GetItemDataNode(extraItem) == nullptr);

  // Merged items get new IDs in the kept node. The ID in patient belongs to the second node and
  // must not be used here, so the item is looked up by name.
  vtkIdType mergedPatient = kept->GetItemChildWithName(kept->GetSceneItemID(), "Patient B");
  QVERIFY(mergedPatient != SH::INVALID_ITEM_ID);
  QCOMPARE(kept->GetItemLevel(mergedPatient), std::string("Patient"));
  QCOMPARE(kept->GetItemAttribute(mergedPatient, "DICOM.PatientID"), std::string("B-1"));
  QCOMPARE(kept->GetItemByUID("DICOM", "7.7"), mergedPatient);
  QVERIFY(!kept->GetItemExpanded(mergedPatient));
  // Head keeps its item; the folder that was under the duplicate joins it.
  vtkIdType underHead = kept->GetItemChildWithName(tree.HeadItem, "Under Head");
  QVERIFY(underHead != SH::INVALID_ITEM_ID);
  QCOMPARE(kept->GetItemByDataNode(tree.Head), tree.HeadItem);
  vtkIdType mergedExtra = kept->GetItemByDataNode(extra);
  QCOMPARE(kept->GetItemParent(mergedExtra), mergedPatient);
  QCOMPARE(kept->GetItemOwnerPluginName(mergedExtra), std::string("Owner"));
  // Three items are added, parents before children. The duplicate for Head fires nothing, because
  // no item is created for it.
  QCOMPARE(log.Events, (EventList{ { SH::SubjectHierarchyItemAddedEvent, mergedPatient },
                                   { SH::SubjectHierarchyItemAddedEvent, underHead },
                                   { SH::SubjectHierarchyItemAddedEvent, mergedExtra } }));

  // The merged item follows its data node from now on.
  log.Events.clear();
  // Shows that the data node is now observed through the kept node: its removal fires the pair of
  // about-to-be-removed and removed.
  scene->RemoveNode(extra);
  QCOMPARE(log.Events.size(), size_t(2));
  QCOMPARE(kept->GetNumberOfItemChildren(mergedPatient), 0);
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::mergingWaitsForTheImportToEnd()
{
  auto scene = NewScene();
  SH* kept = SH::GetSubjectHierarchyNode(scene);
  scene->StartState(vtkKivoScene::ImportState);
  vtkNew<SH> imported;
  scene->AddNode(imported);
  imported->CreateFolderItem(imported->GetSceneItemID(), "Imported folder");
  // Asking during the import gives the node that was there first and leaves the imported one
  // alone. Both are counted below, since the import may still be adding nodes and changing IDs.
  QCOMPARE(SH::ResolveSubjectHierarchy(scene), kept);
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoSubjectHierarchyNode"), 2);
  scene->EndState(vtkKivoScene::ImportState);
  // The same call now merges and removes the second node from the scene.
  QCOMPARE(SH::ResolveSubjectHierarchy(scene), kept);
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoSubjectHierarchyNode"), 1);
  QVERIFY(kept->GetItemChildWithName(kept->GetSceneItemID(), "Imported folder") !=
          SH::INVALID_ITEM_ID);

  // A null scene is an error, not a crash.
  vtkObject::GlobalWarningDisplayOff();
  QVERIFY(SH::ResolveSubjectHierarchy(nullptr) == nullptr);
  vtkObject::GlobalWarningDisplayOn();
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::sceneFileElementRoundTrip()
{
  auto scene = NewScene();
  Tree tree(scene);
  SH* node = tree.Node;
  node->SetItemAttribute(tree.Patient, "DICOM.PatientName", "Doe^Jane");
  // Line break, semicolon, percent sign, angle brackets, ampersand and quotes are characters that
  // a text format has to escape or may use as separators.
  node->SetItemAttribute(tree.Patient, "Note", "line 1\nline 2; 100% <sure> & \"quoted\"");
  node->SetItemAttribute(tree.Patient, "Empty", "");
  node->SetItemUID(tree.Study, "DICOM", "1.2.840.1");
  node->SetItemOwnerPluginName(tree.HeadItem, "Volumes");
  node->SetItemExpanded(tree.Study, false);
  // The IDs in the file must be kept as they are; numbering the items anew while reading would
  // close this gap and break the comparison of IDs.
  node->RemoveItem(tree.MaskItem, false, false); // leaves a gap in the IDs
  // This is the highest ID given so far and is compared with new IDs after reading.
  vtkIdType later = node->CreateFolderItem(tree.Folder, "Later");
  // Loose now stands before the patient among the children of the scene item. Its ID is larger
  // than the patient's, so an order restored from IDs would be wrong.
  node->MoveItem(tree.Loose, tree.Patient);

  vtkNew<vtkXMLDataElement> element;
  element->SetName(node->GetNodeTagName());
  node->WriteXML(element);

  // A second scene whose nodes got the same IDs, except Loose's node, which is missing.
  auto other = NewScene();
  // Head and Mask are added in the order used by Tree and so get the same node IDs as there.
  // Without a third node, the ID stored for Loose finds nothing.
  AddDataNode(other, "Head");
  vtkKivoTestingNode* otherMask = AddDataNode(other, "Mask");
  vtkNew<SH> read;
  // The element is read before the node has a scene, so data node IDs can just be remembered at
  // first. They are turned into nodes when the hierarchy joins the scene.
  read->ReadXMLAttributes(element);
  other->AddNode(read);

  CompareItems(read, node);
  // A failed check inside CompareItems returns from that function alone, so the test has to stop
  // here itself.
  if (QTest::currentTestFailed())
  {
    return;
  }
  vtkIdType sceneItem = read->GetSceneItemID();
  // An empty attribute has to survive as an attribute; comparing values alone would not show its
  // loss.
  QVERIFY(read->HasItemAttribute(tree.Patient, "Empty"));
  QCOMPARE(read->GetItemByUID("DICOM", "1.2.840.1"), tree.Study);
  QCOMPARE(read->GetItemDataNode(tree.HeadItem), other->GetNodeByID(tree.Head->GetID()));
  // The node that is not in the scene leaves its item without data node, even when a node
  // with that ID arrives later.
  QVERIFY(read->GetItemDataNode(tree.Loose) == nullptr);
  QCOMPARE(read->GetItemName(tree.Loose), std::string("Loose"));
  // The third testing node of this scene gets the ID that Loose's node had in the first one. An ID
  // that found no node is given up for good, otherwise the item would now be tied to an unrelated
  // node.
  QCOMPARE(AddDataNode(other, "New")->GetID(), tree.LooseNode->GetID());
  QVERIFY(read->GetItemDataNode(tree.Loose) == nullptr);
  // The Mask item was removed before writing, so its node must not get an item by being present.
  QCOMPARE(read->GetItemByDataNode(otherMask), SH::INVALID_ITEM_ID);
  // New items continue after the highest ID ever given.
  QVERIFY(read->CreateFolderItem(sceneItem, "New") > later);

  // Unusable or repeated item IDs in a file get fresh ones; nothing is lost.
  vtkXMLDataElement* root = element->FindNestedElementWithName("SubjectHierarchyItem");
  root->GetNestedElement(0)->SetAttribute("id", "not a number");
  // The second child of the scene item now repeats the ID of the third. Both changes are made in
  // the element already used above, which is then read by a new node.
  root->GetNestedElement(1)->SetAttribute("id", root->GetNestedElement(2)->GetAttribute("id"));
  vtkNew<SH> repaired;
  repaired->ReadXMLAttributes(element);
  QCOMPARE(repaired->GetNumberOfItemChildren(repaired->GetSceneItemID(), true),
           node->GetNumberOfItemChildren(sceneItem, true));
  // The damaged entries stay in their places: the scene item has three children as before, and the
  // total is the same too.
  QCOMPARE(repaired->GetNumberOfItemChildren(repaired->GetSceneItemID()), 3);
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::importedDataNodeIDsAreRemapped()
{
  // The file names the data node "vtkKivoTestingNode1"; the import had to give that node
  // another ID because the scene already holds a node with it.
  auto source = NewScene();
  Tree tree(source);
  // Leaves Head as the one data node that the written hierarchy refers to, so a single ID has to
  // be remapped.
  tree.Node->RemoveItem(tree.MaskItem, false, false);
  tree.Node->RemoveItem(tree.Loose, false, false);
  vtkNew<vtkXMLDataElement> element;
  tree.Node->WriteXML(element);

  auto scene = NewScene();
  // The first testing node of this scene gets the same ID as Head in the source scene, which
  // creates the conflict that the import has to solve.
  vtkKivoTestingNode* present = AddDataNode(scene, "Present");
  SH* kept = SH::GetSubjectHierarchyNode(scene);
  vtkIdType presentItem = kept->CreateItem(kept->GetSceneItemID(), present);

  scene->StartState(vtkKivoScene::ImportState);
  vtkNew<SH> imported;
  // The hierarchy arrives before the data node that it names, so it cannot look the node up yet.
  imported->ReadXMLAttributes(element);
  scene->AddNode(imported);
  vtkNew<vtkKivoTestingNode> importedHead;
  importedHead->SetID(tree.Head->GetID());
  importedHead->SetName("Head");
  scene->AddNode(importedHead);
  // The requested ID is taken by Present, so the scene has given the imported node another one.
  QVERIFY(std::string(importedHead->GetID()) != tree.Head->GetID());
  // The kept hierarchy hears of the change as well, but its item means Present, which really has
  // the old ID. It must ignore the message, as verified after the import.
  kept->UpdateReferenceID(tree.Head->GetID(), importedHead->GetID());
  imported->UpdateReferenceID(tree.Head->GetID(), importedHead->GetID());
  // The link is left open until the import ends. Looking up the stored ID too early could find
  // Present, the wrong node with the right ID.
  QVERIFY(imported->GetItemDataNode(tree.HeadItem) == nullptr);
  scene->EndState(vtkKivoScene::ImportState);

  QCOMPARE(imported->GetItemDataNode(tree.HeadItem), static_cast<vtkKivoNode*>(importedHead));
  QCOMPARE(kept->GetItemDataNode(presentItem), static_cast<vtkKivoNode*>(present));
  SH::ResolveSubjectHierarchy(scene);
  // Searched by data node, because the merged item has a new ID in the kept hierarchy.
  vtkIdType headItem = kept->GetItemByDataNode(importedHead);
  QVERIFY(headItem != SH::INVALID_ITEM_ID);
  // The item came over with its surroundings: its parent is the imported study, not the scene
  // item.
  QCOMPARE(kept->GetItemName(kept->GetItemParent(headItem)), std::string("Study 1"));
  QCOMPARE(kept->GetItemByDataNode(present), presentItem);
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::copyTakesTreeWithDataNodesByID()
{
  auto scene = NewScene();
  Tree tree(scene);
  SH* node = tree.Node;
  node->SetItemAttribute(tree.Study, "a", "1");

  // A copy outside any scene keeps the tree; copied back, the data nodes resolve again.
  vtkNew<SH> snapshot;
  snapshot->Copy(node);
  QCOMPARE(Children(snapshot, snapshot->GetSceneItemID(), true),
           Children(node, node->GetSceneItemID(), true));
  // Without a scene there is nothing to look the node ID up in. The item still gives the name,
  // which is copied into it.
  QVERIFY(snapshot->GetItemDataNode(tree.HeadItem) == nullptr);
  QCOMPARE(snapshot->GetItemName(tree.HeadItem), std::string("Head"));

  // The data nodes remain in the scene, so the copied IDs can find them again below.
  node->RemoveItem(tree.Patient, false, true);
  vtkIdType newer = node->CreateFolderItem(node->GetSceneItemID(), "Newer");
  // Replaces the whole tree instead of adding to it: the removed branch returns under its old IDs,
  // and the folder created in between disappears.
  node->CopyContent(snapshot);
  QCOMPARE(node->GetItemAttribute(tree.Study, "a"), std::string("1"));
  QCOMPARE(node->GetItemByDataNode(tree.Head), tree.HeadItem);
  QCOMPARE(node->GetItemDataNode(tree.MaskItem), static_cast<vtkKivoNode*>(tree.Mask));
  QCOMPARE(node->GetItemChildWithName(node->GetSceneItemID(), "Newer"), SH::INVALID_ITEM_ID);
  // IDs are never given twice within one node.
  QVERIFY(node->CreateFolderItem(node->GetSceneItemID(), "After") > newer);

  // Reset keeps only a scene item.
  node->Reset(nullptr);
  QCOMPARE(node->GetNumberOfItemChildren(node->GetSceneItemID(), true), 0);
  QCOMPARE(node->GetItemByDataNode(tree.Head), SH::INVALID_ITEM_ID);
  tree.Head->Modified(); // no longer observed
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::treeSurvivesSavingAndReopening()
{
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  std::string fileName = folder.filePath("scene.kivo").toStdString();

  auto scene = NewScene();
  Tree tree(scene);
  SH* node = tree.Node;
  node->SetItemAttribute(tree.Patient, "DICOM.PatientName", "Doe^Jane");
  node->SetItemAttribute(tree.Patient, "DICOM.PatientID", "");
  node->SetItemAttribute(tree.Patient, "Note", "100% <sure>\n& \"quoted\"");
  node->SetItemUID(tree.Study, "DICOM", "1.2.840.1");
  node->SetItemExpanded(tree.Study, false);
  // The item goes but the Mask node stays in the scene and is saved with it, which is used at the
  // end of the case.
  node->RemoveItem(tree.MaskItem, false, false);
  node->MoveItem(tree.Loose, tree.Patient);
  QCOMPARE(scene->Commit(fileName.c_str()), 1);

  auto reopened = NewScene();
  reopened->SetURL(fileName.c_str());
  QCOMPARE(reopened->Connect(), 1);
  // The hierarchy comes from the file; asking for it below must not create a second one.
  QCOMPARE(reopened->GetNumberOfNodesByClass("vtkKivoSubjectHierarchyNode"), 1);
  SH* read = SH::GetSubjectHierarchyNode(reopened);
  CompareItems(read, node);
  if (QTest::currentTestFailed())
  {
    return;
  }
  for (vtkIdType id : Children(node, node->GetSceneItemID(), true))
  {
    vtkKivoNode* data = node->GetItemDataNode(id);
    vtkKivoNode* readData = read->GetItemDataNode(id);
    // Items without a data node compare as two empty strings. If just one side has a node, its ID
    // is compared with an empty string and the check fails.
    QCOMPARE(readData ? std::string(readData->GetID()) : std::string(),
             data ? std::string(data->GetID()) : std::string());
    // The node has to be the one of the reopened scene. Equal IDs alone would not rule out a link
    // into the first scene, which is still alive.
    QVERIFY(!readData || readData->GetScene() == reopened);
  }
  QCOMPARE(read->GetItemByUID("DICOM", "1.2.840.1"), tree.Study);
  // A saved node without an item must come back without one.
  QCOMPARE(read->GetItemByDataNode(reopened->GetNodeByID(tree.Mask->GetID())), SH::INVALID_ITEM_ID);
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::importedTreeIsMergedWhenImportEnds()
{
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  std::string fileName = folder.filePath("scene.kivo").toStdString();
  auto scene = NewScene();
  Tree tree(scene);
  QCOMPARE(scene->Commit(fileName.c_str()), 1);

  // Importing the same file again brings a second hierarchy whose data nodes get new IDs.
  scene->SetURL(fileName.c_str());
  // Watches the original hierarchy during the import and the merge. The count further down leaves
  // no room for events other than those of the merged items.
  ItemEventLog log(tree.Node);
  std::vector<vtkKivoNode*> before;
  scene->GetNodesByClass("vtkKivoTestingNode", before);
  QCOMPARE(scene->Import(), 1);
  // The import does not merge by itself. Two hierarchy nodes remain until ResolveSubjectHierarchy
  // is called.
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoSubjectHierarchyNode"), 2);
  QCOMPARE(SH::ResolveSubjectHierarchy(scene), tree.Node);
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoSubjectHierarchyNode"), 1);

  SH* node = tree.Node;
  // Patient, folder and Loose are at the top of both trees, which makes 3 + 3. Items with equal
  // names are not joined; just a shared data node would join them.
  QCOMPARE(node->GetNumberOfItemChildren(node->GetSceneItemID()), 6);
  // Six items come in: patient, study, Head, Mask, folder and Loose, with one added event apiece.
  QCOMPARE(log.Events.size(), size_t(6));
  std::vector<vtkKivoNode*> after;
  scene->GetNodesByClass("vtkKivoTestingNode", after);
  QCOMPARE(after.size(), size_t(6));
  for (vtkKivoNode* data : after)
  {
    vtkIdType item = node->GetItemByDataNode(data);
    QVERIFY(item != SH::INVALID_ITEM_ID);
    QCOMPARE(node->GetItemName(item), std::string(data->GetName()));
  }
  // The imported nodes hang in the imported copy of the tree, not in the original.
  QCOMPARE(Children(node, tree.Study), (Items{ tree.HeadItem, tree.MaskItem }));
  // The list is in scene order with the three original nodes first, so index 3 is the imported
  // Head. This is why its parent is expected to be a study.
  vtkIdType importedStudy = node->GetItemParent(node->GetItemByDataNode(after[3]));
  QVERIFY(importedStudy != tree.Study);
  QCOMPARE(node->GetItemName(importedStudy), std::string("Study 1"));
  QCOMPARE(node->GetItemLevel(node->GetItemParent(importedStudy)), std::string("Patient"));
}

//----------------------------------------------------------------------------
void vtkKivoSubjectHierarchyNodeTest::lookupsInLargeTreeStayFast()
{
  // 100 patients with 10 studies each, holding 89 data items per patient: 10,000 items.
  auto scene = NewScene();
  // A patient with its 10 studies and 89 data items makes 100 items, so 100 patients give 10,000,
  // of which 8,900 have a data node.
  SH* node = SH::GetSubjectHierarchyNode(scene);
  halvaneThreadCpuTimer timer;
  std::vector<vtkKivoTestingNode*> dataNodes;
  for (int p = 0; p < 100; ++p)
  {
    for (int s = 0; s < 10; ++s)
    {
      // Nine studies hold 9 nodes and the last one holds 8: 9 * 9 + 8 = 89. The loop that creates
      // the items must use the same bounds, or it would run past the end of the node list.
      for (int d = 0; d < (s == 9 ? 8 : 9); ++d)
      {
        std::string name =
          "Data " + std::to_string(p) + "." + std::to_string(s) + "." + std::to_string(d);
        dataNodes.push_back(AddDataNode(scene, name.c_str()));
      }
    }
  }
  // Adding the nodes to the scene is timed separately, so that its cost does not count against the
  // hierarchy.
  double sceneSeconds = timer.elapsedMilliseconds() / 1e3;

  timer.restart();
  int items = 0;
  std::vector<vtkIdType> dataItems;
  auto nextDataNode = dataNodes.begin();
  for (int p = 0; p < 100; ++p)
  {
    vtkIdType patient =
      node->CreateSubjectItem(node->GetSceneItemID(), "Patient " + std::to_string(p));
    node->SetItemAttribute(patient, "DICOM.PatientID", "P" + std::to_string(p));
    ++items;
    for (int s = 0; s < 10; ++s)
    {
      vtkIdType study = node->CreateStudyItem(patient, "Study " + std::to_string(s));
      node->SetItemUID(study, "DICOM", "1.2." + std::to_string(p) + "." + std::to_string(s));
      ++items;
      for (int d = 0; d < (s == 9 ? 8 : 9); ++d)
      {
        // Items are created in the order of dataNodes, so dataItems[i] is the item of
        // dataNodes[i]. The lookup in both directions further down depends on this pairing.
        dataItems.push_back(node->CreateItem(study, *nextDataNode++));
        ++items;
      }
    }
  }
  double buildSeconds = timer.elapsedMilliseconds() / 1e3;
  // Reads the size back through a full walk and compares it with the number of created items, so
  // that the timings belong to a complete tree.
  QCOMPARE(node->GetNumberOfItemChildren(node->GetSceneItemID(), true), items);

  timer.restart();
  int found = 0;
  for (int i = 0; i < 100; ++i)
  {
    // Names near the end of the pre-order walk: the worst case.
    std::string name = "Data 99." + std::to_string(i % 10) + ".0";
    found += node->GetItemChildWithName(node->GetSceneItemID(), name, true) ? 1 : 0;
  }
  // Milliseconds to seconds, then divided by the 100 searches: this is the time of one lookup, as
  // opposed to the totals measured for other steps.
  double byNameSeconds = timer.elapsedMilliseconds() / 1e3 / 100;
  QCOMPARE(found, 100);

  timer.restart();
  found = 0;
  for (int p = 0; p < 100; ++p)
  {
    for (int s = 0; s < 10; ++s)
    {
      // Built by the same formula as when the UIDs were set, which gives 100 * 10 = 1000 different
      // values.
      std::string uid = "1.2." + std::to_string(p) + "." + std::to_string(s);
      found += node->GetItemByUID("DICOM", uid.c_str()) ? 1 : 0;
    }
  }
  double byUIDSeconds = timer.elapsedMilliseconds() / 1e3 / 1000;
  QCOMPARE(found, 1000);

  timer.restart();
  std::vector<vtkIdType> all;
  node->GetItemChildren(node->GetSceneItemID(), all, true);
  found = 0;
  for (vtkIdType id : all)
  {
    // The level is tested first, so the attribute is read for the 100 patients alone. One of them
    // has P42.
    found +=
      (node->IsItemLevel(id, "Patient") && node->GetItemAttribute(id, "DICOM.PatientID") == "P42")
        ? 1
        : 0;
  }
  double byAttributeSeconds = timer.elapsedMilliseconds() / 1e3;
  QCOMPARE(found, 1);

  timer.restart();
  found = 0;
  for (vtkIdType id : dataItems)
  {
    // From a data item the walk passes the study and reaches the patient, two steps up.
    found += node->GetItemAncestorAtLevel(id, "Patient") ? 1 : 0;
  }
  double byLevelSeconds = timer.elapsedMilliseconds() / 1e3;
  QCOMPARE(found, static_cast<int>(dataItems.size()));

  timer.restart();
  found = 0;
  for (size_t i = 0; i < dataNodes.size(); ++i)
  {
    // Both directions have to agree for a pair to count, so a lookup that is fast but wrong fails
    // the comparison below.
    found += (node->GetItemByDataNode(dataNodes[i]) == dataItems[i] &&
              node->GetItemDataNode(dataItems[i]) == dataNodes[i])
               ? 1
               : 0;
  }
  double byDataNodeSeconds = timer.elapsedMilliseconds() / 1e3;
  QCOMPARE(found, static_cast<int>(dataNodes.size()));

  timer.restart();
  found = 0;
  for (int i = 0; i < 100; ++i)
  {
    // Must return the existing node; finding it should not depend on walking the 8,900 data nodes
    // in a slow way.
    found += SH::GetSubjectHierarchyNode(scene) == node ? 1 : 0;
  }
  double findNodeSeconds = timer.elapsedMilliseconds() / 1e3 / 100;
  QCOMPARE(found, 100);

  timer.restart();
  // Removing the scene item recursively empties the tree, while the scene item itself can still be
  // used, as the next query shows. The data nodes stay in the scene, so their removal is not part
  // of this time.
  node->RemoveItem(node->GetSceneItemID(), false, true);
  double removeSeconds = timer.elapsedMilliseconds() / 1e3;
  QCOMPARE(node->GetNumberOfItemChildren(node->GetSceneItemID(), true), 0);

  // Printed before the limits are checked, so that the figures are available when one of them
  // fails.
  qInfo("%zu data nodes added to the scene in %.3f s; %d items: build %.3f s; by name (recursive, "
        "worst case) "
        "%.3f ms; by UID %.4f ms; by attribute and level over all items %.3f ms; ancestor at "
        "level for every data item %.3f ms; data node both ways for every data item %.3f ms; "
        "finding the scene's node %.3f ms; remove all %.3f s",
        dataNodes.size(), sceneSeconds, items, buildSeconds, byNameSeconds * 1e3,
        byUIDSeconds * 1e3, byAttributeSeconds * 1e3, byLevelSeconds * 1e3, byDataNodeSeconds * 1e3,
        findNodeSeconds * 1e3, removeSeconds);
  // Generous bounds: a debug build on a slow, shared machine.
  if (halvaneTimeBoundsApply())
  {
    // Limits are in seconds. Those for name, UID and finding the node apply to one call; the
    // others apply to a whole pass. For example, 0.5 s for the levels of 8,900 data items allows
    // about 56 microseconds per item.
    QVERIFY(buildSeconds < 5.0);
    QVERIFY(byNameSeconds < 0.1);
    QVERIFY(byUIDSeconds < 0.001);
    QVERIFY(byAttributeSeconds < 0.5);
    QVERIFY(byLevelSeconds < 0.5);
    QVERIFY(byDataNodeSeconds < 0.5);
    QVERIFY(findNodeSeconds < 0.05);
    QVERIFY(removeSeconds < 20.0);
  }
}

// Runs without an application object, so nothing here may wait for an event loop; the events in
// these cases are all delivered directly inside the calls.
QTEST_APPLESS_MAIN(vtkKivoSubjectHierarchyNodeTest)
#include "vtkKivoSubjectHierarchyNodeTest.moc"
