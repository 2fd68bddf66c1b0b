/*
 * Checks a vtkKivoScene from the outside: how it registers classes, names and numbers nodes, fires
 * events, nests states, clears itself and can be found again by its address. A test that needs a
 * scene builds its own and fills it through the two helpers below, so no scene or node passes from
 * one test to another. In the event tests a vtkKivoEventRecorder is attached to the scene, the
 * calls are made, and the recorded order, call data and states are compared afterwards. Two tests
 * run a second thread against the scene calls and join it before checking anything. A failed check
 * returns from its test at once, so later steps can rely on earlier ones.
 */
#include "vtkKivoScene.h"

#include "vtkKivoNode.h"
#include "vtkKivoTestingNodes.h"
#include "halvaneThreadCpuTimer.h"

#include <vtkCollection.h>

#include <QTest>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <thread>

namespace
{
using Events = std::vector<unsigned long>;

// The vtkNew temporaries give up their reference at the end of each statement, so from then on the
// prototypes live only through the scene.
vtkSmartPointer<vtkKivoScene> NewTestingScene()
{
  auto scene = vtkSmartPointer<vtkKivoScene>::New();
  scene->RegisterNodeClass(vtkNew<vtkKivoTestingNode>());
  scene->RegisterNodeClass(vtkNew<vtkKivoTestingSubNode>());
  return scene;
}

// Returns a borrowed pointer: the local reference goes when the function returns, so the node is
// valid only while the scene keeps it. Without a name the scene makes one up ("Testing", then
// "Testing_1"). With a singleton tag the class already has in the scene, the result is the node
// that was there before, not the one made here.
vtkKivoNode* AddTestingNode(vtkKivoScene* scene, const char* name = nullptr,
                            const char* singletonTag = nullptr)
{
  vtkNew<vtkKivoTestingNode> node;
  node->SetName(name);
  node->SetSingletonTag(singletonTag);
  return scene->AddNode(node);
}
} // namespace

// QTest runs each private slot as a test. A slot whose name ends in _data is not a test itself: it
// runs first and fills the table whose rows are then fed one by one to the slot of the same name.
class vtkKivoSceneTest : public QObject
{
  Q_OBJECT

private slots:
  void registryKeepsOrderTagsAndPrototypes();
  void createNodeByClassStartsFromDefaultNode();
  void idsFollowClassAndAreNeverReused();
  void ownIDIsKeptWhenFreeAndReplacedOtherwise();
  void uniqueNamesAppendSmallestFreeNumber();
  void secondSingletonIsMergedIntoFirst();
  void nodeOfAnotherSceneIsRefused();
  void nodesByClassAndNameInSceneOrder();
  void addAndRemoveFireEventsInOrder();
  void observersRunInPriorityOrder();
  void nodeRemovedWhileBeingAddedIsFullyRemoved();
  void removingNodeRemovesItsOwnDisplayAndStorageNodes();
  void nodeCollectionFollowsRemovalsAnywhere();
  void referencedAndReferencingNodes();
  void statesNestAndBitsChangeBeforeEvents_data();
  void statesNestAndBitsChangeBeforeEvents();
  void clearKeepsAndResetsSingletons();
  void clearWithSingletonsRemovesAll();
  void setUpOfAnotherScene();
  void lookupsFromAnotherThreadWhileNodesAreAdded();
  void tenThousandNodesStayFastAndConsistent();
  void nodeReferencesParse_data();
  void nodeReferencesParse();
  void liveScenesAreFoundUntilTheirLastReferenceGoes();
  void liveSceneLookupsRaceWithReleases();
};

//----------------------------------------------------------------------------
void vtkKivoSceneTest::registryKeepsOrderTagsAndPrototypes()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoEventRecorder recorder;
  recorder.Observe(scene, vtkKivoScene::NodeClassRegisteredEvent);
  // A new scene can bring classes of its own, so counts and positions below are taken relative to
  // this number.
  int before = scene->GetNumberOfRegisteredNodeClasses();

  vtkNew<vtkKivoTestingNode> prototype;
  scene->RegisterNodeClass(prototype);
  // A tag given here wins over the one the class would supply, which is why this class is found
  // under "Other" while the one above keeps "Testing".
  scene->RegisterNodeClass(vtkNew<vtkKivoTestingSubNode>(), "Other");
  QCOMPARE(scene->GetNumberOfRegisteredNodeClasses(), before + 2);
  QCOMPARE(scene->GetNthRegisteredNodeClass(before), prototype.GetPointer());
  QVERIFY(scene->IsNodeClassRegistered("vtkKivoTestingSubNode"));
  QCOMPARE(scene->GetTagByClassName("vtkKivoTestingNode"), "Testing");
  QCOMPARE(scene->GetTagByClassName("vtkKivoTestingSubNode"), "Other");
  QCOMPARE(scene->GetClassNameByTag("Other"), "vtkKivoTestingSubNode");
  QVERIFY(scene->GetTagByClassName("vtkKivoNoSuchNode") == nullptr);
  QCOMPARE(scene->GetTypeDisplayNameByClassName("vtkKivoTestingNode"), std::string("Testing"));
  QCOMPARE(scene->GetTypeDisplayNameByClassName("vtkKivoNoSuchNode"), std::string());

  // Registering again replaces the prototype in place.
  vtkNew<vtkKivoTestingNode> replacement;
  scene->RegisterNodeClass(replacement, "Replaced");
  QCOMPARE(scene->GetNumberOfRegisteredNodeClasses(), before + 2);
  QCOMPARE(scene->GetNthRegisteredNodeClass(before), replacement.GetPointer());
  QCOMPARE(scene->GetTagByClassName("vtkKivoTestingNode"), "Replaced");
  // Two first registrations and one replacement make three: replacing a prototype is announced as
  // well, with the new prototype as call data.
  QCOMPARE(recorder.Count(vtkKivoScene::NodeClassRegisteredEvent), 3);
  QCOMPARE(recorder.Records.back().CallData, static_cast<void*>(replacement.GetPointer()));
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::createNodeByClassStartsFromDefaultNode()
{
  auto scene = NewTestingScene();
  QVERIFY(scene->CreateNodeByClass("vtkKivoNoSuchNode") == nullptr);
  QVERIFY(scene->CreateNodeByClass("") == nullptr);
  QVERIFY(scene->CreateNodeByClass(nullptr) == nullptr);

  // Nodes created by class name start as copies of the default node's content: the value is 42
  // while this one is set, and 0 again once the defaults are removed.
  vtkNew<vtkKivoTestingNode> defaults;
  defaults->SetValue(42);
  scene->AddDefaultNode(defaults);
  QCOMPARE(scene->GetDefaultNodeByClass("vtkKivoTestingNode"), defaults.GetPointer());
  vtkSmartPointer<vtkKivoNode> node;
  // CreateNodeByClass hands its reference to the caller. TakeReference adopts it without adding
  // another; a plain assignment would leave the count at 2 and the node would leak. The count of 1
  // below checks this.
  node.TakeReference(scene->CreateNodeByClass("vtkKivoTestingNode"));
  QVERIFY(node);
  QVERIFY(node->GetScene() == nullptr);
  QCOMPARE(vtkKivoTestingNode::SafeDownCast(node)->GetValue(), 42.0);
  QCOMPARE(node->GetReferenceCount(), 1);

  scene->RemoveAllDefaultNodes();
  node.TakeReference(scene->CreateNodeByClass("vtkKivoTestingNode"));
  QCOMPARE(vtkKivoTestingNode::SafeDownCast(node)->GetValue(), 0.0);

  vtkKivoNode* added = scene->AddNewNodeByClass("vtkKivoTestingSubNode", "Mine");
  QVERIFY(added && added->IsA("vtkKivoTestingSubNode"));
  QCOMPARE(added->GetName(), "Mine");
  // Unlike CreateNodeByClass, this call gives the caller no reference: the single one belongs to
  // the scene, so the result must not be released here.
  QCOMPARE(added->GetReferenceCount(), 1);
  // Without a base name the name is built from the tag of the class.
  QCOMPARE(scene->AddNewNodeByClass("vtkKivoTestingSubNode")->GetName(), "TestingSub");
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::idsFollowClassAndAreNeverReused()
{
  auto scene = NewTestingScene();
  vtkKivoNode* first = AddTestingNode(scene);
  vtkKivoNode* second = AddTestingNode(scene);
  QCOMPARE(first->GetID(), "vtkKivoTestingNode1");
  QCOMPARE(second->GetID(), "vtkKivoTestingNode2");
  // Removing a node does not free its number: 2 stays spent and the next node gets 3. An ID
  // remembered from before therefore cannot start to mean a different node.
  scene->RemoveNode(second);
  QCOMPARE(AddTestingNode(scene)->GetID(), "vtkKivoTestingNode3");

  // Numbers are counted per class, so the subclass starts at 1 although its base class has already
  // reached 3.
  vtkNew<vtkKivoTestingSubNode> sub;
  QCOMPARE(scene->AddNode(sub)->GetID(), "vtkKivoTestingSubNode1");
  // A singleton's ID is the class name followed by its tag, without a number, so it can be
  // predicted from those two alone.
  QCOMPARE(AddTestingNode(scene, nullptr, "Singleton")->GetID(), "vtkKivoTestingNodeSingleton");
  QCOMPARE(AddTestingNode(scene, nullptr, "Red")->GetID(), "vtkKivoTestingNodeRed");
  QCOMPARE(scene->GetNodeByID("vtkKivoTestingNodeRed"),
           scene->GetSingletonNode("Red", "vtkKivoTestingNode"));
  QVERIFY(scene->GetNodeByID(nullptr) == nullptr);
  QVERIFY(scene->GetNodeByID(std::string("vtkKivoTestingNode2")) == nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::ownIDIsKeptWhenFreeAndReplacedOtherwise()
{
  auto scene = NewTestingScene();
  vtkNew<vtkKivoTestingNode> own;
  own->SetID("vtkKivoTestingNode5");
  QCOMPARE(scene->AddNode(own)->GetID(), "vtkKivoTestingNode5");
  // Automatic IDs still start with the smallest number not used before.
  QCOMPARE(AddTestingNode(scene)->GetID(), "vtkKivoTestingNode1");

  vtkNew<vtkKivoTestingNode> clash;
  clash->SetID("vtkKivoTestingNode5");
  vtkKivoEventRecorder recorder;
  std::string oldID;
  recorder.Reaction = [&](unsigned long event, void* callData)
  {
    if (event == vtkKivoNode::IDChangedEvent)
    {
      // The text is copied during the event because the call data is a bare pointer to the old ID,
      // which need not stay valid afterwards.
      oldID = static_cast<const char*>(callData);
    }
  };
  recorder.Observe(clash, vtkKivoNode::IDChangedEvent);
  scene->AddNode(clash);
  // Number 5 is held by the first node and 1 went to the automatic one, so the smallest unused
  // number is 2. On adding, a clash is settled by giving a new ID, and the observer is told the
  // old one.
  QCOMPARE(clash->GetID(), "vtkKivoTestingNode2");
  QCOMPARE(oldID, std::string("vtkKivoTestingNode5"));

  // A node of the scene cannot take an ID another node holds, but may take a free one.
  vtkKivoErrorCounter errors(clash);
  clash->SetID("vtkKivoTestingNode5");
  QCOMPARE(errors.Messages.size(), size_t(1));
  QCOMPARE(clash->GetID(), "vtkKivoTestingNode2");
  // A successful change must move the lookup entry too: the new ID finds the node and the old one
  // finds nothing.
  clash->SetID("vtkKivoTestingNodeRenamed");
  QCOMPARE(scene->GetNodeByID("vtkKivoTestingNodeRenamed"), clash.GetPointer());
  QVERIFY(scene->GetNodeByID("vtkKivoTestingNode2") == nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::uniqueNamesAppendSmallestFreeNumber()
{
  auto scene = NewTestingScene();
  QCOMPARE(AddTestingNode(scene)->GetName(), "Testing");
  QCOMPARE(AddTestingNode(scene)->GetName(), "Testing_1");
  AddTestingNode(scene, "Brain_2");
  // "Brain_2" does not occupy the plain name, so "Brain" is still returned without a number.
  QCOMPARE(scene->GetUniqueNameByString("Brain"), std::string("Brain"));
  AddTestingNode(scene, "Brain");
  QCOMPARE(scene->GetUniqueNameByString("Brain"), std::string("Brain_1"));
  AddTestingNode(scene, "Brain_1");
  // Numbers are tried from 1 upwards and taken ones are skipped: with "Brain", "Brain_1" and
  // "Brain_2" in the scene the first free one is 3.
  QCOMPARE(scene->GetUniqueNameByString("Brain"), std::string("Brain_3"));
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::secondSingletonIsMergedIntoFirst()
{
  auto scene = NewTestingScene();
  vtkKivoNode* first = AddTestingNode(scene, "first", "Singleton");
  vtkKivoEventRecorder recorder;
  // Attached after the first node was added, so that the record holds only what the merge causes.
  recorder.Observe(scene);
  recorder.Observe(first, vtkCommand::ModifiedEvent);

  vtkNew<vtkKivoTestingNode> second;
  second->SetSingletonTag("Singleton");
  second->SetValue(12);
  second->SetName("second");
  // The scene copies the content of the second node into the first and returns the first. Callers
  // must go on with the returned pointer, since the node they passed in stays outside the scene.
  QCOMPARE(scene->AddNode(second), first);
  QCOMPARE(scene->GetNumberOfNodes(), 1);
  QCOMPARE(first->GetID(), "vtkKivoTestingNodeSingleton");
  QCOMPARE(vtkKivoTestingNode::SafeDownCast(first)->GetValue(), 12.0);
  // The merge shows up as one change of the existing node; no add events are fired, because the
  // number of nodes stays the same.
  QCOMPARE(recorder.Events(false), (Events{ vtkCommand::ModifiedEvent }));
  QVERIFY(second->GetScene() == nullptr);

  // The same tag on another class is another singleton.
  vtkNew<vtkKivoTestingSubNode> other;
  other->SetSingletonTag("Singleton");
  QCOMPARE(scene->AddNode(other), other.GetPointer());
  QCOMPARE(other->GetID(), "vtkKivoTestingSubNodeSingleton");
  QCOMPARE(scene->GetSingletonNode("Singleton", "vtkKivoTestingSubNode"), other.GetPointer());
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::nodeOfAnotherSceneIsRefused()
{
  auto scene = NewTestingScene();
  auto other = NewTestingScene();
  vtkKivoNode* node = AddTestingNode(other);
  vtkKivoErrorCounter errors(scene);
  // A node belongs to one scene at a time. The refusal gives null and exactly one error, and
  // leaves the scene empty.
  QVERIFY(scene->AddNode(node) == nullptr);
  QCOMPARE(errors.Messages.size(), size_t(1));
  QCOMPARE(scene->GetNumberOfNodes(), 0);
  QVERIFY(scene->AddNode(nullptr) == nullptr);

  // Adding a node that is already present changes nothing.
  vtkKivoEventRecorder recorder;
  recorder.Observe(other);
  QCOMPARE(other->AddNode(node), node);
  QVERIFY(recorder.Records.empty());
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::nodesByClassAndNameInSceneOrder()
{
  auto scene = NewTestingScene();
  vtkKivoNode* a = AddTestingNode(scene, "a");
  vtkNew<vtkKivoTestingSubNode> sub;
  sub->SetName("b");
  // Hidden so that this node and the next, which share the name "b", can be told apart by the
  // visibility filter below.
  sub->SetHideFromEditors(1);
  scene->AddNode(sub);
  vtkKivoNode* c = AddTestingNode(scene, "b");

  // Looking up by class includes subclasses, so the subclass node counts here as well, while
  // asking for the subclass finds just that one.
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoTestingNode"), 3);
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoTestingSubNode"), 1);
  QCOMPARE(scene->GetNthNodeByClass(2, "vtkKivoTestingNode"), c);
  QVERIFY(scene->GetNthNodeByClass(3, "vtkKivoTestingNode") == nullptr);
  std::vector<vtkKivoNode*> all;
  QCOMPARE(scene->GetNodesByClass("vtkKivoNode", all), 3);
  QCOMPARE(all, (std::vector<vtkKivoNode*>{ a, sub, c }));

  vtkSmartPointer<vtkCollection> byClass;
  // The collection variants return a new collection owned by the caller, which is why each result
  // is adopted with TakeReference.
  byClass.TakeReference(scene->GetNodesByClass("vtkKivoTestingSubNode"));
  QCOMPARE(byClass->GetNumberOfItems(), 1);
  vtkSmartPointer<vtkCollection> byName;
  byName.TakeReference(scene->GetNodesByName("b"));
  QCOMPARE(byName->GetNumberOfItems(), 2);
  QCOMPARE(byName->GetItemAsObject(0), sub.GetPointer());
  vtkSmartPointer<vtkCollection> both;
  both.TakeReference(scene->GetNodesByClassByName("vtkKivoTestingSubNode", "b"));
  QCOMPARE(both->GetNumberOfItems(), 1);

  QCOMPARE(scene->GetFirstNodeByName("b"), sub.GetPointer());
  QCOMPARE(scene->GetFirstNodeByClass("vtkKivoTestingSubNode"), sub.GetPointer());
  int visible = 0;
  // The filter is passed by pointer so that null can mean "do not filter". With 0 the hidden node
  // is skipped, and the later node of the same name is found instead of the first.
  QCOMPARE(scene->GetFirstNode("b", nullptr, &visible), c);
  QCOMPARE(scene->GetFirstNode("", "vtkKivoTestingNode", nullptr, false), a);
  QVERIFY(scene->GetFirstNode("c") == nullptr);

  QCOMPARE(scene->GetNumberOfNodes(), 3);
  QCOMPARE(scene->GetNthNode(1), sub.GetPointer());
  // The result is the position counted from 1, which leaves 0 free to mean absent: the third node
  // gives 3.
  QCOMPARE(scene->IsNodePresent(c), 3);
  QCOMPARE(scene->GetNodes()->GetNumberOfItems(), 3);
  QCOMPARE(scene->GetNodes()->GetItemAsObject(2), c);
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::addAndRemoveFireEventsInOrder()
{
  auto scene = NewTestingScene();
  vtkKivoEventRecorder recorder;
  // Both flags start at the value that fails the test, so an event that never arrives is noticed
  // as well.
  bool presentDuringAboutToBeAdded = true;
  bool aliveAndUnlistedDuringRemoved = false;
  vtkNew<vtkKivoTestingNode> node;
  // Runs inside AddNode and RemoveNode, so it sees the scene halfway through the change, a moment
  // that cannot be examined after the calls have returned.
  recorder.Reaction = [&](unsigned long event, void*)
  {
    if (event == vtkKivoScene::NodeAboutToBeAddedEvent)
    {
      // Becomes false only if the node is not yet listed but already has its ID: observers of this
      // event can rely on the ID while the scene does not contain the node.
      presentDuringAboutToBeAdded = scene->IsNodePresent(node) != 0 || !node->GetID();
    }
    if (event == vtkKivoScene::NodeRemovedEvent)
    {
      aliveAndUnlistedDuringRemoved = node->GetReferenceCount() >= 1 && !scene->IsNodePresent(node);
    }
  };
  recorder.Observe(scene);

  scene->AddNode(node);
  scene->RemoveNode(node);
  // Removing a node that is already gone must be silent; the expected list below has just one pair
  // of removal events.
  scene->RemoveNode(node);
  QCOMPARE(recorder.Events(),
           (Events{ vtkKivoScene::NodeAboutToBeAddedEvent, vtkKivoScene::NodeAddedEvent,
                    vtkKivoScene::NodeAboutToBeRemovedEvent, vtkKivoScene::NodeRemovedEvent }));
  for (const auto& record : recorder.Records)
  {
    QCOMPARE(record.CallData, static_cast<void*>(node.GetPointer()));
  }
  QVERIFY(!presentDuringAboutToBeAdded);
  QVERIFY(aliveAndUnlistedDuringRemoved);
  QVERIFY(node->GetScene() == nullptr);
  // Only the reference of this test is left, so the scene kept none after the removal.
  QCOMPARE(node->GetReferenceCount(), 1);
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::observersRunInPriorityOrder()
{
  auto scene = NewTestingScene();
  std::vector<std::string> calls;
  vtkKivoEventRecorder low, middle, high;
  low.Reaction = [&](unsigned long, void*) { calls.push_back("low"); };
  middle.Reaction = [&](unsigned long, void*) { calls.push_back("middle"); };
  high.Reaction = [&](unsigned long, void*) { calls.push_back("high"); };
  // Attached from lowest to highest priority, so that the expected order is the reverse of the
  // order of attaching and can only come from the priorities.
  low.Observe(scene, vtkKivoScene::NodeAddedEvent, -10);
  middle.Observe(scene, vtkKivoScene::NodeAddedEvent, 0);
  high.Observe(scene, vtkKivoScene::NodeAddedEvent, 10);
  AddTestingNode(scene);
  QCOMPARE(calls, (std::vector<std::string>{ "high", "middle", "low" }));
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::nodeRemovedWhileBeingAddedIsFullyRemoved()
{
  auto scene = NewTestingScene();
  vtkKivoEventRecorder recorder;
  // Removes the node while AddNode is still running, so the removal events are fired from within
  // the added event. AddNode must cope with its node having left the scene when the observers
  // return.
  recorder.Reaction = [&](unsigned long event, void* callData)
  {
    if (event == vtkKivoScene::NodeAddedEvent)
    {
      scene->RemoveNode(static_cast<vtkKivoNode*>(callData));
    }
  };
  recorder.Observe(scene);
  // The reference held here keeps the node alive after the scene drops it, so its ID can still be
  // read at the end.
  vtkNew<vtkKivoTestingNode> node;
  scene->AddNode(node);
  QCOMPARE(recorder.Events(),
           (Events{ vtkKivoScene::NodeAboutToBeAddedEvent, vtkKivoScene::NodeAddedEvent,
                    vtkKivoScene::NodeAboutToBeRemovedEvent, vtkKivoScene::NodeRemovedEvent }));
  QCOMPARE(scene->GetNumberOfNodes(), 0);
  QVERIFY(scene->GetNodeByID(node->GetID()) == nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::removingNodeRemovesItsOwnDisplayAndStorageNodes()
{
  auto scene = NewTestingScene();
  vtkKivoNode* data = AddTestingNode(scene, "data");
  vtkKivoNode* other = AddTestingNode(scene, "other");
  vtkKivoNode* display = AddTestingNode(scene, "display");
  vtkKivoNode* shared = AddTestingNode(scene, "shared display");
  vtkKivoNode* storage = AddTestingNode(scene, "storage");
  data->AddNodeReferenceID("display", display->GetID());
  // This node is referred to by both "data" and "other", whereas "display" and "storage" are
  // referred to by "data" alone.
  data->AddNodeReferenceID("display", shared->GetID());
  other->AddNodeReferenceID("display", shared->GetID());
  data->SetNodeReferenceID("storage", storage->GetID());

  // Takes along the display and storage nodes that nothing else refers to: of five nodes, "data",
  // "display" and "storage" go, and "shared display" stays because "other" still uses it. The
  // pointers to the removed nodes must not be used from here on.
  scene->RemoveNode(data);
  QCOMPARE(scene->GetNumberOfNodes(), 2);
  QVERIFY(scene->IsNodePresent(other));
  QVERIFY(scene->IsNodePresent(shared));
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::nodeCollectionFollowsRemovalsAnywhere()
{
  auto scene = NewTestingScene();
  std::vector<vtkKivoNode*> nodes;
  for (int i = 0; i < 6; ++i)
  {
    nodes.push_back(AddTestingNode(scene));
  }
  // Reads the collection afresh on each call, since every removal shifts the items behind it.
  auto collected = [&]
  {
    std::vector<vtkObject*> items;
    for (int i = 0; i < scene->GetNodes()->GetNumberOfItems(); ++i)
    {
      items.push_back(scene->GetNodes()->GetItemAsObject(i));
    }
    return items;
  };
  // Takes one from the middle, one from the end and one from the start, so that nodes 1, 3 and 4
  // remain. Node 4 then stands third, which shows that positions follow the removals.
  scene->RemoveNode(nodes[2]);
  scene->RemoveNode(nodes[5]);
  scene->RemoveNode(nodes[0]);
  QCOMPARE(collected(), (std::vector<vtkObject*>{ nodes[1], nodes[3], nodes[4] }));
  QCOMPARE(scene->IsNodePresent(nodes[4]), 3);

  // An item put into and taken out of the collection from outside does not confuse removals.
  vtkNew<vtkKivoTestingNode> stranger;
  // The stranger takes the fourth place and pushes the next node to the fifth. When it is taken
  // out, that node moves back to the fourth, so a position remembered from the time of adding
  // would now point past it.
  scene->GetNodes()->AddItem(stranger);
  vtkKivoNode* last = AddTestingNode(scene);
  scene->GetNodes()->RemoveItem(stranger);
  scene->RemoveNode(last);
  scene->RemoveNode(nodes[1]);
  QCOMPARE(collected(), (std::vector<vtkObject*>{ nodes[3], nodes[4] }));
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::referencedAndReferencingNodes()
{
  auto scene = NewTestingScene();
  vtkKivoNode* a = AddTestingNode(scene, "a");
  vtkKivoNode* b = AddTestingNode(scene, "b");
  vtkKivoNode* c = AddTestingNode(scene, "c");
  vtkKivoNode* d = AddTestingNode(scene, "d");
  // The references form a loop: a leads to b and c, b leads to d, and d leads back to a.
  a->AddNodeReferenceID("display", b->GetID());
  a->AddNodeReferenceID("storage", c->GetID());
  b->AddNodeReferenceID("colorNode", d->GetID());
  d->AddNodeReferenceID("colorNode", a->GetID());

  vtkSmartPointer<vtkCollection> all;
  // Follows references of references by default. The node itself comes first, and the loop back to
  // it must neither add it twice nor keep the walk going, which leaves four items with d, reached
  // only through b, at the end.
  all.TakeReference(scene->GetReferencedNodes(a));
  QCOMPARE(all->GetNumberOfItems(), 4);
  QCOMPARE(all->GetItemAsObject(0), a);
  QCOMPARE(all->GetItemAsObject(3), d);
  vtkSmartPointer<vtkCollection> direct;
  // Without the recursion only a itself and its direct targets b and c are listed.
  direct.TakeReference(scene->GetReferencedNodes(a, false));
  QCOMPARE(direct->GetNumberOfItems(), 3);
  vtkSmartPointer<vtkCollection> none;
  // For a null node the result is an empty collection, not null, so it is adopted like the others.
  none.TakeReference(scene->GetReferencedNodes(nullptr));
  QCOMPARE(none->GetNumberOfItems(), 0);

  std::vector<vtkKivoNode*> referencing;
  // The reverse direction goes one step only: d refers to a directly, while b, which reaches a
  // through d, is not listed.
  scene->GetReferencingNodes(a, referencing);
  QCOMPARE(referencing, (std::vector<vtkKivoNode*>{ d }));
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::statesNestAndBitsChangeBeforeEvents_data()
{
  QTest::addColumn<unsigned long>("state");
  QTest::addColumn<unsigned long>("startEvent");
  QTest::addColumn<unsigned long>("endEvent");
  // The casts are needed because QTest matches the type of each value against its column when the
  // rows are built, and an enumerator is not an unsigned long.
  QTest::newRow("close") << static_cast<unsigned long>(vtkKivoScene::CloseState)
                         << static_cast<unsigned long>(vtkKivoScene::StartCloseEvent)
                         << static_cast<unsigned long>(vtkKivoScene::EndCloseEvent);
  QTest::newRow("import") << static_cast<unsigned long>(vtkKivoScene::ImportState)
                          << static_cast<unsigned long>(vtkKivoScene::StartImportEvent)
                          << static_cast<unsigned long>(vtkKivoScene::EndImportEvent);
  QTest::newRow("restore") << static_cast<unsigned long>(vtkKivoScene::RestoreState)
                           << static_cast<unsigned long>(vtkKivoScene::StartRestoreEvent)
                           << static_cast<unsigned long>(vtkKivoScene::EndRestoreEvent);
  QTest::newRow("save") << static_cast<unsigned long>(vtkKivoScene::SaveState)
                        << static_cast<unsigned long>(vtkKivoScene::StartSaveEvent)
                        << static_cast<unsigned long>(vtkKivoScene::EndSaveEvent);
}

void vtkKivoSceneTest::statesNestAndBitsChangeBeforeEvents()
{
  QFETCH(unsigned long, state);
  QFETCH(unsigned long, startEvent);
  QFETCH(unsigned long, endEvent);
  const int bits = static_cast<int>(state);
  auto scene = NewTestingScene();
  vtkKivoEventRecorder recorder;
  recorder.Observe(scene);

  // Starts are counted per state: the first sets the bits, the second only raises the count, so it
  // takes two ends before the bits are cleared.
  scene->StartState(state);
  QCOMPARE(scene->GetStates(), bits);
  scene->StartState(state); // nested: no second event
  scene->EndState(state);
  QCOMPARE(scene->GetStates(), bits);
  scene->EndState(state);
  QCOMPARE(scene->GetStates(), 0);
  // A state opens a batch around itself when none is running, so its own events are enclosed by
  // the batch events.
  QCOMPARE(recorder.Events(), (Events{ vtkKivoScene::StartBatchProcessEvent, startEvent, endEvent,
                                       vtkKivoScene::EndBatchProcessEvent }));
  // The bits are already set when the first start event arrives and already cleared when the first
  // end event arrives, so an observer that asks for the state during an event gets the new one.
  QCOMPARE(recorder.Records[0].States, bits);
  QCOMPARE(recorder.Records[1].States, bits);
  QCOMPARE(recorder.Records[2].States, 0);
  QCOMPARE(recorder.Records[3].States, 0);

  // Inside an outer batch the batch bit stays set until the batch ends.
  recorder.Records.clear();
  scene->StartState(vtkKivoScene::BatchProcessState);
  scene->StartState(state);
  scene->EndState(state);
  // The batch was already open, so the inner state fires no batch events of its own, and the outer
  // batch has not ended when the record is read.
  QCOMPARE(recorder.Events(),
           (Events{ vtkKivoScene::StartBatchProcessEvent, startEvent, endEvent }));
  QCOMPARE(recorder.Records[2].States, int(vtkKivoScene::BatchProcessState));
  QVERIFY(scene->IsBatchProcessing());
  scene->EndState(vtkKivoScene::BatchProcessState);
  QVERIFY(!scene->IsBatchProcessing());

  vtkKivoErrorCounter warnings(scene, vtkCommand::WarningEvent);
  // An end without a start is reported by a warning and leaves the states at 0.
  scene->EndState(state);
  QCOMPARE(scene->GetStates(), 0);
  QVERIFY(!warnings.Messages.empty());
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::clearKeepsAndResetsSingletons()
{
  auto scene = NewTestingScene();
  vtkKivoNode* plain = AddTestingNode(scene, "plain");
  auto* singleton = vtkKivoTestingNode::SafeDownCast(AddTestingNode(scene, "kept", "Singleton"));
  singleton->SetValue(3);
  vtkNew<vtkKivoTestingNode> defaults;
  // Differs both from the value of the singleton and from the 0 of a fresh node, so the result
  // shows where the reset takes its content from.
  defaults->SetValue(-1);
  scene->AddDefaultNode(defaults);
  scene->SetURL("/tmp/scene.kivo");

  vtkKivoEventRecorder recorder;
  bool closingWhileRemoving = false;
  recorder.Reaction = [&](unsigned long event, void*)
  {
    if (event == vtkKivoScene::NodeRemovedEvent)
    {
      closingWhileRemoving = scene->IsClosing();
    }
  };
  recorder.Observe(scene);
  // With 0 the singletons stay in the scene, so the plain node is the only one for which removal
  // events appear.
  scene->Clear(0);

  // The new-scene event comes last, after the batch has ended, so its observers find the closing
  // finished.
  QCOMPARE(recorder.Events(),
           (Events{ vtkKivoScene::StartBatchProcessEvent, vtkKivoScene::StartCloseEvent,
                    vtkKivoScene::NodeAboutToBeRemovedEvent, vtkKivoScene::NodeRemovedEvent,
                    vtkKivoScene::EndCloseEvent, vtkKivoScene::EndBatchProcessEvent,
                    vtkKivoScene::NewSceneEvent }));
  QCOMPARE(recorder.Records[2].CallData, static_cast<void*>(plain));
  QVERIFY(closingWhileRemoving);
  QCOMPARE(recorder.Records[4].States, 0);
  QCOMPARE(recorder.Records[5].States, 0);
  QCOMPARE(scene->GetNumberOfNodes(), 1);
  // The reset takes the content of the default node, so the value goes from 3 to -1, but ID and
  // name survive and references to the singleton keep working.
  QCOMPARE(singleton->GetID(), "vtkKivoTestingNodeSingleton");
  QCOMPARE(singleton->GetName(), "kept");
  QCOMPARE(singleton->GetValue(), -1.0);
  QCOMPARE(scene->GetURL(), "/tmp/scene.kivo");
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::clearWithSingletonsRemovesAll()
{
  auto scene = NewTestingScene();
  AddTestingNode(scene, "a");
  AddTestingNode(scene, "b", "Singleton");
  AddTestingNode(scene, "c");
  std::vector<std::string> removedNames;
  vtkKivoEventRecorder recorder;
  recorder.Reaction = [&](unsigned long event, void* callData)
  {
    if (event == vtkKivoScene::NodeRemovedEvent)
    {
      // The node is still alive during this event, so its name can be read from the call data;
      // after the event it may be gone.
      removedNames.push_back(static_cast<vtkKivoNode*>(callData)->GetName());
    }
  };
  recorder.Observe(scene);
  scene->Clear(1);
  QCOMPARE(scene->GetNumberOfNodes(), 0);
  // Nodes are removed from the last to the first, and with 1 as argument the singleton takes its
  // turn among the others.
  QCOMPARE(removedNames, (std::vector<std::string>{ "c", "b", "a" }));
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::setUpOfAnotherScene()
{
  auto scene = NewTestingScene();
  vtkNew<vtkKivoTestingNode> defaults;
  defaults->SetValue(8);
  scene->AddDefaultNode(defaults);
  AddTestingNode(scene, "selection", "Singleton");
  AddTestingNode(scene, "data");

  // Starts without the testing classes, so what is found in it below must have come from the three
  // copy calls.
  vtkNew<vtkKivoScene> target;
  scene->CopyRegisteredNodesToScene(target);
  scene->CopyDefaultNodesToScene(target);
  scene->CopySingletonNodesToScene(target);
  QCOMPARE(target->GetTagByClassName("vtkKivoTestingSubNode"), "TestingSub");
  QCOMPARE(vtkKivoTestingNode::SafeDownCast(target->GetDefaultNodeByClass("vtkKivoTestingNode"))
             ->GetValue(),
           8.0);
  // Only the singleton is carried over; "data" stays behind. The copy has the same ID in the
  // target, as class and tag are the same.
  QCOMPARE(target->GetNumberOfNodes(), 1);
  QCOMPARE(target->GetNthNode(0)->GetID(), "vtkKivoTestingNodeSingleton");
  QCOMPARE(target->GetNthNode(0)->GetName(), "selection");
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::lookupsFromAnotherThreadWhileNodesAreAdded()
{
  auto scene = NewTestingScene();
  AddTestingNode(scene, "first");
  std::atomic<bool> done{ false };
  std::atomic<int> found{ 0 };
  std::thread reader(
    [&]
    {
      // Node 1 is added before the thread starts and is never removed, so it can be found at any
      // moment, even while the additions change the same tables.
      while (!done)
      {
        if (scene->GetNodeByID("vtkKivoTestingNode1"))
        {
          ++found;
        }
        scene->GetNumberOfNodes();
      }
    });
  for (int i = 0; i < 500; ++i)
  {
    AddTestingNode(scene);
  }
  // On a busy machine the reader may not have run yet: give it time to look up at least once.
  for (int wait = 0; wait < 500 && found == 0; ++wait)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The flag must be set before the join, or the reader would loop forever. No check stands before
  // the join either: a failed one would return from the test, and destroying a thread that is
  // still joinable ends the program.
  done = true;
  reader.join();
  QVERIFY(found > 0);
  QCOMPARE(scene->GetNumberOfNodes(), 501);
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::tenThousandNodesStayFastAndConsistent()
{
  auto scene = NewTestingScene();
  const int count = 10000;
  // Measures processor time rather than elapsed time, so that other work on the machine does not
  // count against the limit at the end.
  halvaneThreadCpuTimer timer;

  // Node i gets the ID "vtkKivoTestingNode<i + 1>" and the name "Testing_<i>". Every tenth
  // node observes the next node before that one exists; others refer back to the previous one.
  std::vector<vtkKivoTestingNode*> nodes;
  for (int i = 0; i < count; ++i)
  {
    vtkNew<vtkKivoTestingNode> node;
    if (i % 10 == 0)
    {
      // The ID is worked out ahead of time: for i = 10 this node gets number 11 and the next one
      // 12, so 12 is the number to observe. The reference stays unresolved until that node
      // arrives.
      std::string nextID = "vtkKivoTestingNode" + std::to_string(i + 2);
      node->AddAndObserveNodeReferenceID("next", nextID.c_str());
    }
    if (i % 10 == 5)
    {
      node->AddNodeReferenceID("previous", nodes.back()->GetID());
    }
    nodes.push_back(vtkKivoTestingNode::SafeDownCast(scene->AddNode(node)));
  }
  for (int k = 0; k < 100; ++k)
  {
    std::string tag = "Tag" + std::to_string(k);
    AddTestingNode(scene, ("Singleton" + std::to_string(k)).c_str(), tag.c_str());
  }
  // This tag exists since the loop above, so the call merges into that singleton: it takes the
  // name "merged", and no node is added to the total.
  vtkKivoNode* merged = AddTestingNode(scene, "merged", "Tag50");
  vtkNew<vtkKivoTestingSubNode> sub;
  sub->SetName("sub");
  scene->AddNode(sub);
  // Renaming frees "Testing_100".."Testing_199"; removing frees "Testing_2001".."Testing_3000"
  // but never the IDs.
  for (int i = 100; i < 200; ++i)
  {
    // Gives the names "Moved", "Moved_1" up to "Moved_99" in turn, so node 150, the fifty-first to
    // be renamed, becomes "Moved_50".
    nodes[i]->SetName(scene->GetUniqueNameByString("Moved").c_str());
  }
  for (int i = 2001; i <= 3000; ++i)
  {
    // The entries 2001 to 3000 of the vector are dangling from here on and must not be followed.
    scene->RemoveNode(nodes[i]);
  }
  std::vector<vtkKivoNode*> added;
  for (int i = 0; i < 1200; ++i)
  {
    // The new names fill the gaps from below: the first 100 take "Testing_100" to "Testing_199",
    // the next 1000 take "Testing_2001" to "Testing_3000", and the last 100 go on from
    // "Testing_10000". The IDs ignore the gaps and go on from 10001.
    added.push_back(scene->AddNewNodeByClass("vtkKivoTestingNode"));
  }
  double buildTime = timer.elapsedMilliseconds();

  // 10000 numbered nodes, 100 singletons and the subclass node, less the 1000 removed, plus the
  // 1200 added, make 10301.
  const int total = count + 100 + 1 - 1000 + 1200;
  QCOMPARE(scene->GetNumberOfNodes(), total);
  QCOMPARE(merged->GetName(), "merged");
  QCOMPARE(scene->GetSingletonNode("Tag50", "vtkKivoTestingNode"), merged);
  QCOMPARE(merged->GetID(), "vtkKivoTestingNodeTag50");
  QCOMPARE(added.front()->GetName(), "Testing_100");
  QCOMPARE(added[100]->GetName(), "Testing_2001");
  QCOMPARE(added[1099]->GetName(), "Testing_3000");
  QCOMPARE(added.back()->GetName(), "Testing_10099");
  QCOMPARE(added.front()->GetID(), "vtkKivoTestingNode10001");
  QCOMPARE(nodes[150]->GetName(), "Moved_50");
  QCOMPARE(scene->GetUniqueNameByString("Moved"), std::string("Moved_100"));
  QCOMPARE(scene->GetFirstNodeByName("Moved_50"), nodes[150]);
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoTestingNode"), total);
  QCOMPARE(scene->GetFirstNodeByClass("vtkKivoTestingSubNode"), sub.GetPointer());

  std::set<std::string> names;
  // The collection has a single cursor of its own, which the loop advances once per round. Nothing
  // else in the loop may traverse the collection, or the cursor would fall out of step with i.
  scene->GetNodes()->InitTraversal();
  for (int i = 0; i < total; ++i)
  {
    vtkKivoNode* node = scene->GetNthNode(i);
    names.insert(node->GetName());
    QCOMPARE(scene->GetNodeByID(node->GetID()), node);
    QCOMPARE(scene->IsNodePresent(node), i + 1);
    QCOMPARE(scene->GetNodes()->GetNextItemAsObject(), node);
  }
  // The set drops duplicates, so equal sizes mean that no two nodes share a name.
  QCOMPARE(names.size(), static_cast<size_t>(total));

  // Early and late observers were attached when the observed node arrived.
  for (int i : { 10, 9990 })
  {
    QCOMPARE(nodes[i]->GetNodeReference("next"), nodes[i + 1]);
    // Drops what was received while the scene was being built, so that only the change made on the
    // next line is compared.
    nodes[i]->ReceivedEvents.clear();
    nodes[i + 1]->SetValue(7);
    QCOMPARE(nodes[i]->ReceivedEvents, (Events{ vtkCommand::ModifiedEvent }));
  }
  std::vector<vtkKivoNode*> referencing;
  scene->GetReferencingNodes(nodes[4], referencing);
  QCOMPARE(referencing, (std::vector<vtkKivoNode*>{ nodes[5] }));
  // Uses the same vector again: the earlier result is replaced, not added to.
  scene->GetReferencingNodes(nodes[9991], referencing);
  QCOMPARE(referencing, (std::vector<vtkKivoNode*>{ nodes[9990] }));
  // A reference to a removed node keeps its ID and resolves to nothing.
  QCOMPARE(nodes[2000]->GetNodeReferenceID("next"), "vtkKivoTestingNode2002");
  QVERIFY(nodes[2000]->GetNodeReference("next") == nullptr);

  timer.restart();
  scene->Clear(1);
  double clearTime = timer.elapsedMilliseconds();
  QCOMPARE(scene->GetNumberOfNodes(), 0);
  qInfo("%d nodes: built in %.0f ms, cleared in %.0f ms of processor time", total, buildTime,
        clearTime);
  // The limit covers building and clearing together and is checked only where time limits apply;
  // the checks of the content above run in any case.
  if (halvaneTimeBoundsApply())
  {
    QVERIFY2(buildTime + clearTime < 2000, "adding, renaming and removing nodes scales badly");
  }
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::nodeReferencesParse_data()
{
  QTest::addColumn<QString>("reference");
  QTest::addColumn<bool>("parsed");
  QTest::addColumn<quint64>("address");
  QTest::addColumn<QString>("nodeID");

  QTest::newRow("address and node ID") << "orvex:0x55d0c3a1f2b0#vtkKivoScalarVolumeNode1" << true
                                       << quint64(0x55d0c3a1f2b0) << "vtkKivoScalarVolumeNode1";
  QTest::newRow("upper-case digits") << "orvex:0xABC#n" << true << quint64(0xabc) << "n";
  // This is how some C libraries print a null pointer with %p, so it has to be read back as
  // address 0.
  QTest::newRow("null address") << "orvex:(nil)#n" << true << quint64(0) << "n";
  QTest::newRow("largest address")
    << "orvex:0xffffffffffffffff#n" << true << quint64(0xffffffffffffffffull) << "n";
  // Only the first hash separates the address from the ID; later hashes and spaces belong to the
  // ID, giving "a#b c".
  QTest::newRow("node ID up to the end") << "orvex:0x10#a#b c" << true << quint64(0x10) << "a#b c";
  QTest::newRow("file name") << "/tmp/orvex:0x10#n.nrrd" << false << quint64(0) << "";
  QTest::newRow("empty") << "" << false << quint64(0) << "";
  QTest::newRow("prefix in capitals") << "Orvex:0x10#n" << false << quint64(0) << "";
  QTest::newRow("no hash") << "orvex:0x10" << false << quint64(0) << "";
  QTest::newRow("empty node ID") << "orvex:0x10#" << false << quint64(0) << "";
  QTest::newRow("no digits") << "orvex:0x#n" << false << quint64(0) << "";
  QTest::newRow("decimal number") << "orvex:1234#n" << false << quint64(0) << "";
  QTest::newRow("text after the address") << "orvex:0x10zz#n" << false << quint64(0) << "";
  QTest::newRow("space after the address") << "orvex:0x10 #n" << false << quint64(0) << "";
  // Common number parsers such as strtoull accept a sign and leading spaces, so this has to be
  // refused explicitly.
  QTest::newRow("sign before the digits") << "orvex:0x-10#n" << false << quint64(0) << "";
  // One digit more than 64 bits can hold: the value must be refused, not cut down to an address
  // that might exist.
  QTest::newRow("more digits than an address has")
    << "orvex:0x1ffffffffffffffff#n" << false << quint64(0) << "";
  QTest::newRow("text after nil") << "orvex:(nil)x#n" << false << quint64(0) << "";
}

void vtkKivoSceneTest::nodeReferencesParse()
{
  QFETCH(QString, reference);
  QFETCH(bool, parsed);
  QFETCH(quint64, address);
  QFETCH(QString, nodeID);

  // Values that no successful row yields, so the failing rows can show that both outputs are left
  // as they were.
  std::uintptr_t parsedAddress = 7;
  std::string parsedID = "untouched";
  QCOMPARE(vtkKivoScene::ParseNodeReference(reference.toStdString(), parsedAddress, parsedID),
           parsed);
  if (parsed)
  {
    QCOMPARE(quint64(parsedAddress), address);
    QCOMPARE(QString::fromStdString(parsedID), nodeID);
  }
  else
  {
    QCOMPARE(parsedAddress, std::uintptr_t(7));
    QCOMPARE(parsedID, std::string("untouched"));
  }
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::liveScenesAreFoundUntilTheirLastReferenceGoes()
{
  auto scene = vtkSmartPointer<vtkKivoScene>::New();
  const std::string reference =
    vtkKivoScene::FormatNodeReference(scene, "vtkKivoScalarVolumeNode1");
  char printed[32];
  // The expected text is made with the same %p, as the form of a printed pointer depends on the
  // platform.
  std::snprintf(printed, sizeof(printed), "%p", static_cast<void*>(scene.GetPointer()));
  QCOMPARE(reference, "orvex:" + std::string(printed) + "#vtkKivoScalarVolumeNode1");
  QCOMPARE(vtkKivoScene::FormatNodeReference(nullptr, "n"), std::string("orvex:(nil)#n"));

  std::uintptr_t address = 0;
  std::string nodeID;
  QVERIFY(vtkKivoScene::ParseNodeReference(reference, address, nodeID));
  QCOMPARE(address, reinterpret_cast<std::uintptr_t>(scene.GetPointer()));
  {
    // The scene found is held for the finder.
    vtkSmartPointer<vtkKivoScene> found = vtkKivoScene::GetLiveScene(address);
    QCOMPARE(found.GetPointer(), scene.GetPointer());
    // One reference is held by the test and one by the result; leaving the block brings the count
    // back to 1.
    QCOMPARE(scene->GetReferenceCount(), 2);
  }
  QCOMPARE(scene->GetReferenceCount(), 1);
  // Only the exact address of a live scene is accepted; one a few bytes further on finds nothing.
  QVERIFY(!vtkKivoScene::GetLiveScene(address + 8));
  QVERIFY(!vtkKivoScene::GetLiveScene(0));

  // Another reference going leaves the scene listed; the last one takes it off.
  vtkSmartPointer<vtkKivoScene> second = scene;
  second = nullptr;
  // The result is a temporary that lets go at the end of this check, so the test again holds the
  // last reference when it drops it on the next line.
  QVERIFY(vtkKivoScene::GetLiveScene(address));
  scene = nullptr;
  // The address is a mere number by now. The lookup has to answer from its list of live scenes,
  // because the memory behind the address is no longer a scene.
  QVERIFY(!vtkKivoScene::GetLiveScene(address));
}

//----------------------------------------------------------------------------
void vtkKivoSceneTest::liveSceneLookupsRaceWithReleases()
{
  // One thread makes and drops scenes, another looks each one up and uses what it finds: a
  // scene found is whole and stays so while held, however the release of its maker falls.
  std::atomic<std::uintptr_t> published{ 0 };
  std::atomic<bool> done{ false };
  std::atomic<int> found{ 0 };
  std::thread finder(
    [&]
    {
      while (!done)
      {
        // Holds the scene for the whole body. If the maker lets go meanwhile, the last reference
        // is dropped here and the scene is destroyed on this thread. Until the first scene is
        // published the address is 0, which finds nothing.
        if (vtkSmartPointer<vtkKivoScene> scene = vtkKivoScene::GetLiveScene(published))
        {
          scene->AddNewNodeByClass("vtkKivoScalarVolumeNode");
          // Counting the node just added shows that the scene found is in working order. Its class
          // is one that a new scene knows without being told.
          if (scene->GetNumberOfNodesByClass("vtkKivoScalarVolumeNode") > 0)
          {
            ++found;
          }
        }
      }
    });
  for (int i = 0; i < 300; ++i)
  {
    auto scene = vtkSmartPointer<vtkKivoScene>::New();
    published = reinterpret_cast<std::uintptr_t>(scene.GetPointer());
    // Gives the finder a chance to run between the publishing and the release at the end of the
    // round. The address stays published after that release, so lookups also hit scenes that are
    // being destroyed or are already gone.
    std::this_thread::yield();
  }
  // On a busy machine the finder may not have run yet: give it a live scene to find.
  auto last = vtkSmartPointer<vtkKivoScene>::New();
  // This scene lives until the end of the test, so the finder is bound to succeed once it gets to
  // run; the wait below gives it up to 30 seconds.
  published = reinterpret_cast<std::uintptr_t>(last.GetPointer());
  for (int wait = 0; wait < 3000 && found == 0; ++wait)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  done = true;
  finder.join();
  QVERIFY(found > 0);
}

// Provides a main function without an application object, since the tests need no event loop. The
// moc output is included below because a class with Q_OBJECT is defined in a source file, not in a
// header.
QTEST_APPLESS_MAIN(vtkKivoSceneTest)
#include "vtkKivoSceneTest.moc"
