/*
 * Exercises the logic base class against real scenes and nodes: scene events turned into hook
 * calls, observer priorities, held-back modified events, node observation through the observer
 * manager, and which object keeps which alive. A logic subclass appends a string whenever a hook
 * runs, so a test can compare the whole sequence with an expected list, while a small counter
 * tallies one event of one object. Each test builds its own objects, and the order in which they
 * go out of scope is often part of what is checked.
 */
#include "vtkKivoAbstractLogic.h"

#include "vtkKivoApplicationLogic.h"
#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkObserverManager.h"

#include <vtkCallbackCommand.h>
#include <vtkFloatArray.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <QTest>

#include <string>
#include <vector>

using Strings = std::vector<std::string>;

/// A logic that observes the events it is given and records which hooks ran.
class vtkTestingLogic : public vtkKivoAbstractLogic
{
public:
  static vtkTestingLogic* New() { VTK_STANDARD_NEW_BODY(vtkTestingLogic); }
  vtkTypeMacro(vtkTestingLogic, vtkKivoAbstractLogic);

  // Fills two parallel arrays, so that the priority at an index belongs to the event at the same
  // index; all events of one call share one priority.
  void ObserveScene(vtkKivoScene* scene, const std::vector<int>& events, float priority = 0.0f)
  {
    vtkNew<vtkIntArray> eventArray;
    vtkNew<vtkFloatArray> priorities;
    for (int event : events)
    {
      eventArray->InsertNextValue(event);
      priorities->InsertNextValue(priority);
    }
    this->SetAndObserveKivoSceneEventsInternal(scene, eventArray, priorities);
  }

  // Events of nodes observed through GetKivoNodesObserverManager end up here. The event is
  // recorded by number, so a ModifiedEvent reads as 33.
  void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void*) override
  {
    this->Hooks.push_back(std::string("node ") + caller->GetClassName() + " " +
                          std::to_string(event));
  }

  Strings Hooks;

protected:
  // The node already has its ID when this runs, and still has it in the removal hook, so both can
  // record it.
  void OnKivoSceneNodeAdded(vtkKivoNode* node) override
  {
    this->Hooks.push_back(std::string("added ") + node->GetID());
  }
  void OnKivoSceneNodeRemoved(vtkKivoNode* node) override
  {
    this->Hooks.push_back(std::string("removed ") + node->GetID());
  }
  void OnKivoSceneStartBatchProcess() override { this->Hooks.push_back("start batch"); }
  void OnKivoSceneEndBatchProcess() override { this->Hooks.push_back("end batch"); }
  void OnKivoSceneStartClose() override { this->Hooks.push_back("start close"); }
  void OnKivoSceneEndClose() override { this->Hooks.push_back("end close"); }
  void OnKivoSceneStartImport() override { this->Hooks.push_back("start import"); }
  void OnKivoSceneEndImport() override { this->Hooks.push_back("end import"); }
  void OnKivoSceneEndRestore() override { this->Hooks.push_back("end restore"); }
  void OnKivoSceneNew() override { this->Hooks.push_back("new scene"); }
};

/// Counts the events of one object.
struct vtkTestingEventCounter
{
  // Keeps a plain pointer and takes no reference, so reference counts under test are not
  // disturbed. The object must therefore outlive the counter; the tests declare the logic first
  // for that.
  explicit vtkTestingEventCounter(vtkObject* object, unsigned long event)
    : Object(object)
  {
    // The callback receives this address, so a counter has to stay where it was constructed.
    this->Command->SetClientData(this);
    this->Command->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                               { ++static_cast<vtkTestingEventCounter*>(clientData)->Count; });
    this->Tag = object->AddObserver(event, this->Command);
  }
  // The observed object holds its own reference to the command, which would otherwise go on
  // calling back into a destroyed counter.
  ~vtkTestingEventCounter() { this->Object->RemoveObserver(this->Tag); }

  vtkObject* Object;
  vtkNew<vtkCallbackCommand> Command;
  unsigned long Tag = 0;
  int Count = 0;
};

// Qt Test runs each private slot as a test function of its own; a failed check ends that function
// and the next one still runs.
class vtkKivoAbstractLogicTest : public QObject
{
  Q_OBJECT

private slots:
  void settingAnotherSceneFiresModifiedOnce();
  void sceneEventsReachTheirHooks();
  void oldSceneIsNoLongerObserved();
  void sceneEventsFollowTheGivenPriority();
  void modifiedEventsCanBeHeldBack();
  void nodesObserverManagerRoutesNodeEvents();
  void observedObjectsAreReferencedOrDropped();
  void applicationLogicIsAWeakReference();
};

//----------------------------------------------------------------------------
void vtkKivoAbstractLogicTest::settingAnotherSceneFiresModifiedOnce()
{
  vtkNew<vtkKivoAbstractLogic> logic;
  QVERIFY(logic->IsA("vtkObject"));
  vtkTestingEventCounter modified(logic, vtkCommand::ModifiedEvent);
  vtkNew<vtkKivoScene> scene;
  // Taken before the scene is set, so the later checks measure only the reference the logic adds
  // and gives back.
  const int references = scene->GetReferenceCount();

  logic->SetKivoScene(scene);
  QCOMPARE(logic->GetKivoScene(), scene.GetPointer());
  QCOMPARE(scene->GetReferenceCount(), references + 1);
  QCOMPARE(modified.Count, 1);

  // Setting the scene it already has is no change: the count stays at 1.
  logic->SetKivoScene(scene);
  QCOMPARE(modified.Count, 1);

  // Dropping the scene is a change like any other, so it fires the second event and returns the
  // reference.
  logic->SetKivoScene(nullptr);
  QVERIFY(logic->GetKivoScene() == nullptr);
  QCOMPARE(scene->GetReferenceCount(), references);
  QCOMPARE(modified.Count, 2);
}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogicTest::sceneEventsReachTheirHooks()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkTestingLogic> logic;
  logic->ObserveScene(scene,
                      { vtkKivoScene::NodeAddedEvent, vtkKivoScene::NodeRemovedEvent,
                        vtkKivoScene::StartBatchProcessEvent, vtkKivoScene::EndBatchProcessEvent,
                        vtkKivoScene::StartCloseEvent, vtkKivoScene::EndCloseEvent,
                        vtkKivoScene::StartImportEvent, vtkKivoScene::EndImportEvent,
                        vtkKivoScene::EndRestoreEvent, vtkKivoScene::NewSceneEvent });

  // The scene keeps the node alive, so the plain pointer stays valid until RemoveNode below. The
  // ID ends in "Singleton" instead of a number.
  vtkKivoNode* node = scene->AddNewNodeByClass("vtkKivoSelectionNode");
  scene->StartState(vtkKivoScene::ImportState);
  scene->EndState(vtkKivoScene::ImportState);
  scene->StartState(vtkKivoScene::RestoreState);
  scene->EndState(vtkKivoScene::RestoreState);
  scene->RemoveNode(node);
  scene->Clear(1);

  // Import, restore and close each run inside a batch, whose start comes before and whose end
  // comes after their own events. Restore shows only its end because no start event for it is
  // observed. The new scene event follows once the closing batch has ended.
  QCOMPARE(logic->Hooks,
           (Strings{ "added vtkKivoSelectionNodeSingleton", "start batch", "start import",
                     "end import", "end batch", "start batch", "end restore", "end batch",
                     "removed vtkKivoSelectionNodeSingleton", "start batch", "start close",
                     "end close", "end batch", "new scene" }));
}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogicTest::oldSceneIsNoLongerObserved()
{
  vtkNew<vtkKivoScene> first;
  vtkNew<vtkKivoScene> second;
  vtkNew<vtkTestingLogic> logic;
  logic->ObserveScene(first, { vtkKivoScene::NodeAddedEvent });
  // Observing the second scene must remove the observers from the first, so the node added to the
  // first leaves no record.
  logic->ObserveScene(second, { vtkKivoScene::NodeAddedEvent });
  first->AddNewNodeByClass("vtkKivoSelectionNode");
  QVERIFY(logic->Hooks.empty());
  second->AddNewNodeByClass("vtkKivoInteractionNode");
  QCOMPARE(logic->Hooks, (Strings{ "added vtkKivoInteractionNodeSingleton" }));

  // The default scene setter observes nothing.
  logic->SetKivoScene(first);
  first->AddNewNodeByClass("vtkKivoInteractionNode");
  // Clearing the scene observed earlier would leave a trace if its observers had survived the
  // plain setter; the one entry from before stays alone.
  second->Clear(1);
  QCOMPARE(logic->Hooks.size(), size_t(1));
}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogicTest::sceneEventsFollowTheGivenPriority()
{
  vtkNew<vtkKivoScene> scene;
  Strings order;
  vtkNew<vtkCallbackCommand> plain;
  plain->SetClientData(&order);
  plain->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                     { static_cast<Strings*>(clientData)->push_back("plain observer"); });
  // Added without a priority, so it gets VTK's default of 0. VTK calls higher priorities first,
  // which puts the probe at 5 ahead of it although the probe is added later.
  scene->AddObserver(vtkKivoScene::NodeAddedEvent, plain);

  vtkNew<vtkTestingLogic> early;
  early->ObserveScene(scene, { vtkKivoScene::NodeAddedEvent }, 10.0f);
  vtkNew<vtkTestingLogic> late;
  late->ObserveScene(scene, { vtkKivoScene::NodeAddedEvent }, -10.0f);
  vtkNew<vtkCallbackCommand> probe;
  probe->SetClientData(&order);
  probe->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                     { static_cast<Strings*>(clientData)->push_back("probe"); });
  // Runs between the two logics: after priority 10, before -10.
  scene->AddObserver(vtkKivoScene::NodeAddedEvent, probe, 5.0f);

  scene->AddNewNodeByClass("vtkKivoSelectionNode");
  QCOMPARE(early->Hooks.size(), size_t(1));
  QCOMPARE(late->Hooks.size(), size_t(1));
  QCOMPARE(order, (Strings{ "probe", "plain observer" }));
}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogicTest::modifiedEventsCanBeHeldBack()
{
  vtkNew<vtkKivoAbstractLogic> logic;
  vtkTestingEventCounter modified(logic, vtkCommand::ModifiedEvent);
  QCOMPARE(logic->InvokePendingModifiedEvent(), 0);

  // From here on modifications are counted instead of fired, while the modification time still
  // advances.
  logic->SetDisableModifiedEvent(1);
  const vtkMTimeType before = logic->GetMTime();
  logic->Modified();
  logic->Modified();
  // The temporary gives up its reference at the end of the statement; the logic's own reference
  // keeps the scene alive.
  logic->SetKivoScene(vtkNew<vtkKivoScene>());
  QCOMPARE(modified.Count, 0);
  QVERIFY(logic->GetMTime() > before);

  // Returns how many events were held back, two Modified calls and one scene change, and fires a
  // single event for all three. The count then restarts, so a second call returns 0 and fires
  // nothing.
  QCOMPARE(logic->InvokePendingModifiedEvent(), 3);
  QCOMPARE(modified.Count, 1);
  QCOMPARE(logic->InvokePendingModifiedEvent(), 0);
  QCOMPARE(modified.Count, 1);

  // Nothing is pending any more, so only the Modified call below raises the count from 1 to 2.
  logic->SetDisableModifiedEvent(0);
  logic->Modified();
  QCOMPARE(modified.Count, 2);
}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogicTest::nodesObserverManagerRoutesNodeEvents()
{
  vtkNew<vtkTestingLogic> logic;
  vtkNew<vtkKivoSelectionNode> node;
  vtkObserverManager* manager = logic->GetKivoNodesObserverManager();
  // Sharing the logic's callback command is what leads events of managed nodes to
  // ProcessKivoNodesEvents.
  QCOMPARE(manager->GetCallbackCommand(), logic->GetKivoNodesCallbackCommand());

  vtkNew<vtkIntArray> events;
  events->InsertNextValue(vtkCommand::ModifiedEvent);
  events->InsertNextValue(vtkKivoSelectionNode::ActivePlaceNodeIDChangedEvent);
  manager->AddObjectEvents(node, events);
  manager->AddObjectEvents(node, events); // not observed twice
  QVERIFY(manager->IsObserved(node, vtkKivoSelectionNode::ActivePlaceNodeIDChangedEvent));

  // One change of the ID fires both observed events, 33 before 19001. Had the repeated
  // AddObjectEvents added observers again, each would be listed twice.
  node->SetActivePlaceNodeID("vtkKivoMarkupsFiducialNode1");
  QCOMPARE(logic->Hooks,
           (Strings{ "node vtkKivoSelectionNode 33", "node vtkKivoSelectionNode 19001" }));

  manager->RemoveObjectEvents(node);
  node->SetActivePlaceNodeID("vtkKivoMarkupsFiducialNode2");
  QCOMPARE(logic->Hooks.size(), size_t(2));
  QCOMPARE(manager->GetNumberOfObservedObjects(), 0);
}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogicTest::observedObjectsAreReferencedOrDropped()
{
  vtkNew<vtkTestingLogic> logic;
  vtkObserverManager* manager = logic->GetKivoNodesObserverManager();

  // A deleted object takes its observations with it.
  {
    vtkNew<vtkKivoSelectionNode> transient;
    // A null event list still registers the object. The manager takes no reference here, so the
    // node dies with the block and its entry disappears.
    manager->AddObjectEvents(transient, nullptr);
    QCOMPARE(manager->GetNumberOfObservedObjects(), 1);
  }
  QCOMPARE(manager->GetNumberOfObservedObjects(), 0);

  // SetAndObserveObject holds a counted reference until replaced.
  vtkObject* member = nullptr;
  // A weak pointer turns null when its node is deleted, so it shows whether anything else still
  // holds the node.
  vtkWeakPointer<vtkKivoSelectionNode> first;
  {
    vtkNew<vtkKivoSelectionNode> node;
    first = node;
    // Stores the node in member and adds a reference, the only one left once the block ends.
    manager->SetAndObserveObject(&member, node);
  }
  QVERIFY(first != nullptr);
  QCOMPARE(member, static_cast<vtkObject*>(first.GetPointer()));
  // No event list was given above, and ModifiedEvent is observed all the same.
  first->Modified();
  QCOMPARE(logic->Hooks, (Strings{ "node vtkKivoSelectionNode 33" }));

  vtkNew<vtkKivoSelectionNode> second;
  // Replacing the object releases the last reference to the first node, which is deleted at once.
  // The second then counts 2: one from its vtkNew, one from the manager.
  manager->SetAndObserveObject(&member, second);
  QVERIFY(first == nullptr);
  QCOMPARE(member, static_cast<vtkObject*>(second.GetPointer()));
  QCOMPARE(second->GetReferenceCount(), 2);

  // Setting null clears the member, returns the reference and ends the observation in one call.
  manager->SetAndObserveObject(&member, nullptr);
  QVERIFY(member == nullptr);
  QCOMPARE(second->GetReferenceCount(), 1);
  QCOMPARE(manager->GetNumberOfObservedObjects(), 0);

  // A manager going away releases what it still holds.
  vtkWeakPointer<vtkKivoSelectionNode> held;
  {
    // Declared before the node so that it is destroyed after it: the node's vtkNew lets go first,
    // and the manager's destructor has to release the last reference.
    vtkNew<vtkObserverManager> local;
    vtkNew<vtkKivoSelectionNode> node;
    held = node;
    vtkObject* localMember = nullptr;
    local->SetAndObserveObject(&localMember, node);
  }
  QVERIFY(held == nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoAbstractLogicTest::applicationLogicIsAWeakReference()
{
  vtkNew<vtkKivoAbstractLogic> logic;
  QVERIFY(logic->GetKivoApplicationLogic() == nullptr);
  {
    vtkNew<vtkKivoApplicationLogic> applicationLogic;
    const int references = applicationLogic->GetReferenceCount();
    logic->SetKivoApplicationLogic(applicationLogic);
    QCOMPARE(logic->GetKivoApplicationLogic(), applicationLogic.GetPointer());
    // An unchanged count shows that the logic took no reference. One would close a cycle with the
    // registry, and neither object would ever be deleted.
    QCOMPARE(applicationLogic->GetReferenceCount(), references);
    // The registry holds the module logic; the module logic does not hold the registry.
    applicationLogic->SetModuleLogic("Sample", logic);
  }
  // The pointer reads null after the application logic is deleted instead of dangling, and the
  // registry's reference to the logic is gone too, leaving the one from vtkNew.
  QVERIFY(logic->GetKivoApplicationLogic() == nullptr);
  QCOMPARE(logic->GetReferenceCount(), 1);
}

// Creates no Qt application object: the tests call everything directly and wait for no event loop.
QTEST_APPLESS_MAIN(vtkKivoAbstractLogicTest)
#include "vtkKivoAbstractLogicTest.moc"
