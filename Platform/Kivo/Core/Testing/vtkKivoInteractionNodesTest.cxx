/*
 * Exercises the nodes that hold application-wide interaction state, together with the hierarchy
 * nodes, and checks values, events and XML round trips. An event recorder is attached to a node,
 * setters are called, often twice with the same value, and the recorded events are compared with
 * the exact expected sequence or count. Tests on links between nodes create them in a scene,
 * because a node ID can be resolved to a node only there; the others use free-standing nodes. The
 * event counts are running totals, so a call added in the middle of a slot shifts the later
 * numbers.
 */
#include "vtkKivoCrosshairNode.h"
#include "vtkKivoDisplayableHierarchyNode.h"
#include "vtkKivoHierarchyNode.h"
#include "vtkKivoInteractionEventData.h"
#include "vtkKivoInteractionNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoTestingNodes.h"
#include "vtkKivoUnitNode.h"
#include "vtkKivoViewNode.h"

#include <vtkCollection.h>
#include <vtkXMLDataElement.h>

#include <QTest>

using Events = std::vector<unsigned long>;

// Keeps no state between slots. The value conversion slot takes its input from the _data slot of
// the same name, once for each row.
class vtkKivoInteractionNodesTest : public QObject
{
  Q_OBJECT

private slots:
  void applicationSingletonsHaveFixedIDs();
  void selectionNodeFiresItsOwnEvents();
  void selectionNodeRelaysUnitChanges();
  void selectionNodeRoundTripsAndFollowsIDChanges();
  void placeClassListKeepsOrder();
  void interactionModeChangesAndEditRequests();
  void unitNodeConvertsValues_data();
  void unitNodeConvertsValues();
  void crosshairNodeRoundTrips();
  void interactionEventDataHoldsPositions();
  void hierarchyTreeAndEvents();
  void hierarchyRefusesCycles();
  void displayableHierarchyCollectsDescendants();
};

//----------------------------------------------------------------------------
void vtkKivoInteractionNodesTest::applicationSingletonsHaveFixedIDs()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoNode* selection = scene->AddNewNodeByClass("vtkKivoSelectionNode");
  vtkKivoNode* interaction = scene->AddNewNodeByClass("vtkKivoInteractionNode");
  // A singleton's ID is built from its class name and its tag, without a running number. The
  // crosshair below shows the same rule with the tag "default", giving
  // "vtkKivoCrosshairNodedefault".
  QCOMPARE(selection->GetID(), "vtkKivoSelectionNodeSingleton");
  QCOMPARE(interaction->GetID(), "vtkKivoInteractionNodeSingleton");
  QCOMPARE(selection->GetHideFromEditors(), 1);

  // A second selection node is merged into the first.
  vtkNew<vtkKivoSelectionNode> second;
  second->SetActiveVolumeID("vtkKivoScalarVolumeNode1");
  // For a singleton already present, the scene returns the existing node and not the one passed
  // in, so callers must go on with the returned pointer. The volume ID set on the second node has
  // to arrive in the first, while the number of nodes stays at one.
  QCOMPARE(scene->AddNode(second), selection);
  QCOMPARE(vtkKivoSelectionNode::SafeDownCast(selection)->GetActiveVolumeID(),
           "vtkKivoScalarVolumeNode1");
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoSelectionNode"), 1);

  vtkNew<vtkKivoCrosshairNode> crosshair;
  crosshair->SetSingletonTag("default");
  QCOMPARE(scene->AddNode(crosshair)->GetID(), "vtkKivoCrosshairNodedefault");
}

//----------------------------------------------------------------------------
void vtkKivoInteractionNodesTest::selectionNodeFiresItsOwnEvents()
{
  vtkNew<vtkKivoSelectionNode> selection;
  QVERIFY(selection->GetActivePlaceNodeClassName() == nullptr);
  vtkKivoEventRecorder recorder;
  // Observing without naming an event records all of them. The expected list below holds only the
  // node's own events; ModifiedEvent is counted separately.
  recorder.Observe(selection);
  selection->SetActivePlaceNodeID("vtkKivoMarkupsFiducialNode1");
  selection->SetActivePlaceNodeID("vtkKivoMarkupsFiducialNode1");
  selection->SetReferenceActivePlaceNodeClassName("vtkKivoMarkupsFiducialNode");
  selection->SetActivePlaceNodePlacementValid(true);
  selection->SetActivePlaceNodePlacementValid(true);
  selection->AddNewPlaceNodeClassNameToList("vtkKivoMarkupsFiducialNode", ":/Icons/Point.png");
  // Six calls lead to four events, because repeating the same ID or the same placement flag is
  // silent. The order matters in this comparison, and each real change comes with one
  // ModifiedEvent as well.
  QCOMPARE(recorder.Events(),
           (Events{ vtkKivoSelectionNode::ActivePlaceNodeIDChangedEvent,
                    vtkKivoSelectionNode::ActivePlaceNodeClassNameChangedEvent,
                    vtkKivoSelectionNode::ActivePlaceNodePlacementValidEvent,
                    vtkKivoSelectionNode::PlaceNodeClassNameListModifiedEvent }));
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 4);
}

//----------------------------------------------------------------------------
void vtkKivoInteractionNodesTest::selectionNodeRelaysUnitChanges()
{
  vtkNew<vtkKivoScene> scene;
  auto* selection =
    vtkKivoSelectionNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoSelectionNode"));
  auto* length = vtkKivoUnitNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoUnitNode", "mm"));
  auto* area = vtkKivoUnitNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoUnitNode", "cm2"));
  vtkKivoEventRecorder recorder;
  recorder.Observe(selection, vtkKivoSelectionNode::UnitModifiedEvent);

  selection->SetUnitNodeID("length", length->GetID());
  // The second, equal mapping must not fire, so together with "area" the count is two and not
  // three.
  selection->SetUnitNodeID("length", length->GetID());
  selection->SetUnitNodeID("area", area->GetID());
  QCOMPARE(recorder.Count(vtkKivoSelectionNode::UnitModifiedEvent), 2);
  QCOMPARE(selection->GetUnitNode("length"), length);
  QCOMPARE(selection->GetUnitNodeID("area"), area->GetID());
  std::vector<vtkKivoUnitNode*> units;
  selection->GetUnitNodes(units);
  // The result is ordered by quantity name and not by the order of the calls: "area" comes first
  // although "length" was set first.
  QCOMPARE(units, (std::vector<vtkKivoUnitNode*>{ area, length }));

  // A precision change reaches unit-aware widgets without any call.
  length->SetPrecision(5);
  QCOMPARE(recorder.Count(vtkKivoSelectionNode::UnitModifiedEvent), 3);
  // Removing the mapping counts as a change and brings the total to four. The precision change
  // after it must add nothing, which shows that the selection node has stopped listening to the
  // unit node.
  selection->SetUnitNodeID("length", nullptr);
  length->SetPrecision(2);
  QCOMPARE(recorder.Count(vtkKivoSelectionNode::UnitModifiedEvent), 4);
  QVERIFY(selection->GetUnitNode("length") == nullptr);

  // A mapping to a removed node stays, resolving to nothing.
  scene->RemoveNode(area);
  // The vector still holds two entries from the earlier call and must be refilled, not appended
  // to. What remains is the "area" entry, now null, so callers have to check the entries for null.
  selection->GetUnitNodes(units);
  QCOMPARE(units, (std::vector<vtkKivoUnitNode*>{ nullptr }));
}

//----------------------------------------------------------------------------
void vtkKivoInteractionNodesTest::selectionNodeRoundTripsAndFollowsIDChanges()
{
  vtkNew<vtkKivoSelectionNode> selection;
  // The IDs name no existing nodes, and none are needed: this node has no scene, and here the IDs
  // are stored and compared as plain text.
  selection->SetActiveVolumeID("vtkKivoScalarVolumeNode1");
  selection->SetSecondaryVolumeID("vtkKivoScalarVolumeNode2");
  selection->SetActiveLabelVolumeID("vtkKivoLabelMapVolumeNode1");
  selection->SetActivePlotChartID("vtkKivoPlotChartNode1");
  selection->SetReferenceActivePlaceNodeClassName("vtkKivoMarkupsLineNode");
  // The resource contains a bar on purpose: it has to come back from the XML as part of the text
  // and must not split the entry.
  selection->AddNewPlaceNodeClassNameToList("vtkKivoMarkupsLineNode", "a|b", "Line");
  selection->SetUnitNodeID("length", "vtkKivoUnitNode1");

  vtkNew<vtkXMLDataElement> element;
  selection->WriteXML(element);
  vtkNew<vtkKivoSelectionNode> read;
  read->ReadXMLAttributes(element);
  QCOMPARE(read->GetActiveLabelVolumeID(), "vtkKivoLabelMapVolumeNode1");
  QCOMPARE(read->GetActivePlotChartID(), "vtkKivoPlotChartNode1");
  QCOMPARE(read->GetActivePlaceNodeClassName(), "vtkKivoMarkupsLineNode");
  QCOMPARE(read->GetPlaceNodeResourceByIndex(0), "a|b");
  QCOMPARE(read->GetPlaceNodeIconNameByIndex(0), "Line");
  QCOMPARE(read->GetUnitNodeID("length"), "vtkKivoUnitNode1");

  // Replaces an ID wherever this node refers to it, in the volume fields as well as in the unit
  // mapping. The secondary volume has another ID and must stay as it is.
  read->UpdateReferenceID("vtkKivoScalarVolumeNode1", "vtkKivoScalarVolumeNode7");
  read->UpdateReferenceID("vtkKivoUnitNode1", "vtkKivoUnitNode3");
  QCOMPARE(read->GetActiveVolumeID(), "vtkKivoScalarVolumeNode7");
  QCOMPARE(read->GetSecondaryVolumeID(), "vtkKivoScalarVolumeNode2");
  QCOMPARE(read->GetUnitNodeID("length"), "vtkKivoUnitNode3");
}

//----------------------------------------------------------------------------
void vtkKivoInteractionNodesTest::placeClassListKeepsOrder()
{
  vtkNew<vtkKivoSelectionNode> selection;
  selection->AddNewPlaceNodeClassNameToList("A", "ra");
  selection->AddNewPlaceNodeClassNameToList("B", "rb", "ib");
  // Adding a known class again updates its entry in place: "A" stays at index 0 with the resource
  // "ra2", and the count stays at two.
  selection->AddNewPlaceNodeClassNameToList("A", "ra2");
  QCOMPARE(selection->GetNumberOfPlaceNodeClassNamesInList(), 2);
  QCOMPARE(selection->GetPlaceNodeClassNameByIndex(0), "A");
  QCOMPARE(selection->GetPlaceNodeResourceByClassName("A"), "ra2");
  selection->RemovePlaceNodeClassNameFromList("A");
  // Removal closes the gap, so "B" moves from index 1 to index 0. Indices are therefore not stable
  // across removals, and an index past the end gives null.
  QCOMPARE(selection->GetPlaceNodeClassNameByIndex(0), "B");
  QVERIFY(selection->GetPlaceNodeClassNameByIndex(1) == nullptr);
  QVERIFY(selection->GetPlaceNodeResourceByClassName("A") == nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoInteractionNodesTest::interactionModeChangesAndEditRequests()
{
  vtkNew<vtkKivoInteractionNode> interaction;
  QCOMPARE(interaction->GetCurrentInteractionMode(), int(vtkKivoInteractionNode::ViewTransform));
  vtkKivoEventRecorder recorder;
  recorder.Observe(interaction);
  interaction->SwitchToPersistentPlaceMode();
  // Already in persistent placing, so this call must add neither a mode event nor a ModifiedEvent.
  interaction->SwitchToPersistentPlaceMode();
  QCOMPARE(interaction->GetCurrentInteractionMode(), int(vtkKivoInteractionNode::Place));
  QCOMPARE(interaction->GetPlaceModePersistence(), 1);
  // Changes the persistence from 1 to 0 while the mode stays Place, so it gives a ModifiedEvent
  // but no mode event. That is why the totals below are two mode events and three modifications.
  interaction->SwitchToSinglePlaceMode();
  QCOMPARE(interaction->GetPlaceModePersistence(), 0);
  interaction->SetCurrentInteractionMode(vtkKivoInteractionNode::AdjustWindowLevel);
  QCOMPARE(recorder.Events(), (Events{ vtkKivoInteractionNode::InteractionModeChangedEvent,
                                       vtkKivoInteractionNode::InteractionModeChangedEvent }));
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 3);

  // Emptied so that the first record below belongs to the edit request. The node to edit travels
  // as the call data of the event, so observers must cast that pointer back.
  recorder.Records.clear();
  vtkNew<vtkKivoTestingNode> edited;
  interaction->EditNode(edited);
  QCOMPARE(recorder.Events(), (Events{ vtkKivoInteractionNode::EditNodeEvent }));
  QCOMPARE(recorder.Records[0].CallData, static_cast<void*>(edited.GetPointer()));
}

//----------------------------------------------------------------------------
void vtkKivoInteractionNodesTest::unitNodeConvertsValues_data()
{
  QTest::addColumn<double>("coefficient");
  QTest::addColumn<double>("offset");
  QTest::addColumn<int>("precision");
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("text");
  // Rows give coefficient, offset, precision, value and expected text. 25 times 0.1 gives "2.5"
  // with one decimal; 300 with the offset -273.15 gives 26.85, shown as "27" without decimals. The
  // suffix stays " mm" in each row, as it is plain text and has no part in the conversion.
  QTest::newRow("millimetres") << 1.0 << 0.0 << 2 << 12.346 << "12.35 mm";
  QTest::newRow("centimetres from millimetres") << 0.1 << 0.0 << 1 << 25.0 << "2.5 mm";
  QTest::newRow("offset and no decimals") << 1.0 << -273.15 << 0 << 300.0 << "27 mm";
}

void vtkKivoInteractionNodesTest::unitNodeConvertsValues()
{
  QFETCH(double, coefficient);
  QFETCH(double, offset);
  QFETCH(int, precision);
  QFETCH(double, value);
  QFETCH(QString, text);
  vtkNew<vtkKivoUnitNode> unit;
  // The suffix brings its own leading space; the expected texts show that no other space is put
  // between number and unit.
  unit->SetSuffix(" mm");
  unit->SetDisplayCoefficient(coefficient);
  unit->SetDisplayOffset(offset);
  unit->SetPrecision(precision);
  QCOMPARE(QString::fromStdString(unit->GetDisplayStringFromValue(value)), text);
  // Converting to display units and back has to return the stored value. A tolerance is used
  // because multiplying by 0.1 and adding an offset such as -273.15 are not exact in floating
  // point.
  QVERIFY(std::abs(unit->GetValueFromDisplayValue(unit->GetDisplayValueFromValue(value)) - value) <
          1e-9);

  vtkNew<vtkXMLDataElement> element;
  unit->WriteXML(element);
  vtkNew<vtkKivoUnitNode> read;
  read->ReadXMLAttributes(element);
  // Formatting with the node read back checks coefficient, offset, precision and suffix together,
  // as losing the ones that a row relies on would change the text.
  QCOMPARE(QString::fromStdString(read->GetDisplayStringFromValue(value)), text);
}

//----------------------------------------------------------------------------
void vtkKivoInteractionNodesTest::crosshairNodeRoundTrips()
{
  vtkNew<vtkKivoCrosshairNode> crosshair;
  vtkKivoEventRecorder recorder;
  recorder.Observe(crosshair, vtkCommand::ModifiedEvent);
  crosshair->SetCrosshairRAS(1, 2, 3);
  crosshair->SetCrosshairRAS(1, 2, 3);
  crosshair->SetCrosshairMode(vtkKivoCrosshairNode::ShowSmallIntersection);
  crosshair->SetCrosshairBehavior(vtkKivoCrosshairNode::CenteredJumpSlice);
  // Four calls, three events: setting the same position a second time is silent.
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 3);
  vtkNew<vtkKivoCrosshairNode> copy;
  copy->Copy(crosshair);
  QCOMPARE(copy->GetCrosshairRAS()[1], 2.0);
  // Compared with the plain number and not with the enumerator, so renumbering the crosshair modes
  // fails here. The same holds for the behavior value 2 below.
  QCOMPARE(copy->GetCrosshairMode(), 6);
  vtkNew<vtkXMLDataElement> element;
  crosshair->WriteXML(element);
  vtkNew<vtkKivoCrosshairNode> read;
  read->ReadXMLAttributes(element);
  QCOMPARE(read->GetCrosshairBehavior(), 2);
  QCOMPARE(read->GetCrosshairRAS()[2], 3.0);
}

//----------------------------------------------------------------------------
void vtkKivoInteractionNodesTest::interactionEventDataHoldsPositions()
{
  vtkNew<vtkKivoInteractionEventData> data;
  QVERIFY(!data->IsWorldPositionValid());
  const double world[3] = { 1, 2, 3 };
  data->SetWorldPosition(world);
  QVERIFY(data->IsWorldPositionValid());
  QCOMPARE(data->GetWorldPosition()[1], 2.0);
  // The optional second argument marks the position as not valid even though coordinates are
  // given; left out, as above, it means valid. Code that uses the position should ask for validity
  // first.
  data->SetWorldPosition(world, false);
  QVERIFY(!data->IsWorldPositionValid());
  const int display[2] = { 10, 20 };
  data->SetDisplayPosition(display);
  int read[2];
  data->GetDisplayPosition(read);
  QCOMPARE(read[1], 20);
  {
    // The view lives only in this block. Afterwards the event data must answer null, so it does
    // not keep the view alive and users of GetViewNode() have to expect null.
    vtkNew<vtkKivoViewNode> view;
    data->SetViewNode(view);
    QCOMPARE(data->GetViewNode(), static_cast<vtkKivoAbstractViewNode*>(view));
  }
  QVERIFY(data->GetViewNode() == nullptr);
  QVERIFY(vtkKivoInteractionEventData::SafeDownCast(static_cast<vtkObject*>(data)));
}

//----------------------------------------------------------------------------
void vtkKivoInteractionNodesTest::hierarchyTreeAndEvents()
{
  vtkNew<vtkKivoScene> scene;
  // Captures the scene by reference, since vtkNew cannot be copied. The returned pointers are
  // owned by the scene and stay usable as long as it does.
  auto add = [&scene](const char* name)
  {
    return vtkKivoHierarchyNode::SafeDownCast(
      scene->AddNewNodeByClass("vtkKivoHierarchyNode", name));
  };
  vtkKivoHierarchyNode* root = add("root");
  vtkKivoHierarchyNode* a = add("a");
  vtkKivoHierarchyNode* b = add("b");
  vtkKivoHierarchyNode* a1 = add("a1");
  vtkKivoEventRecorder rootEvents, aEvents;
  rootEvents.Observe(root, vtkKivoNode::HierarchyModifiedEvent);
  aEvents.Observe(a, vtkKivoNode::HierarchyModifiedEvent);

  QVERIFY(a->SetParentNodeID(root->GetID()));
  QVERIFY(b->SetParentNodeID(root->GetID()));
  QVERIFY(a1->SetParentNodeID(a->GetID()));
  // Root is notified when "a" and "b" are attached, but not when "a1" is put under "a": the event
  // reaches the direct parent and does not travel further up.
  QCOMPARE(rootEvents.Count(vtkKivoNode::HierarchyModifiedEvent), 2);
  QCOMPARE(aEvents.Count(vtkKivoNode::HierarchyModifiedEvent), 2); // own parent, then a child
  QCOMPARE(root->GetChildrenNodes(), (std::vector<vtkKivoHierarchyNode*>{ a, b }));
  QCOMPARE(root->GetNumberOfChildrenNodes(), 2);
  QCOMPARE(root->GetNthChildNode(1), b);
  // The full list is depth first: "a1" follows its parent "a" and comes before the sibling "b".
  // GetChildrenNodes() above stops at the first level.
  QCOMPARE(root->GetAllChildrenNodes(), (std::vector<vtkKivoHierarchyNode*>{ a, a1, b }));
  QCOMPARE(a1->GetParentNode(), a);

  // Moving a child notifies the old and the new parent.
  QVERIFY(a1->SetParentNodeID(b->GetID()));
  QCOMPARE(aEvents.Count(vtkKivoNode::HierarchyModifiedEvent), 3);
  QVERIFY(a->GetChildrenNodes().empty());

  vtkKivoNode* data = scene->AddNewNodeByClass("vtkKivoViewNode");
  a->SetAssociatedNodeID(data->GetID());
  // Linking a data node also counts as a hierarchy change, the fourth for "a" after its own
  // parent, the child gained and the child lost.
  QCOMPARE(aEvents.Count(vtkKivoNode::HierarchyModifiedEvent), 4);
  QCOMPARE(a->GetAssociatedNode(), data);
  QCOMPARE(vtkKivoHierarchyNode::GetAssociatedHierarchyNode(scene, data->GetID()), a);
  QVERIFY(vtkKivoHierarchyNode::GetAssociatedHierarchyNode(scene, "none") == nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoInteractionNodesTest::hierarchyRefusesCycles()
{
  vtkNew<vtkKivoScene> scene;
  auto* a = vtkKivoHierarchyNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoHierarchyNode"));
  auto* b = vtkKivoHierarchyNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoHierarchyNode"));
  QVERIFY(b->SetParentNodeID(a->GetID()));
  // Attached after the valid link is made and only to "a", because both refused calls below are
  // made on "a".
  vtkKivoErrorCounter warnings(a, vtkCommand::WarningEvent);
  // With "b" already under "a", this link would close a loop, and a walk up the parents would
  // never end. Being one's own parent is the shortest such loop. Both are refused with false and a
  // warning, and "a" remains a root.
  QVERIFY(!a->SetParentNodeID(b->GetID()));
  QVERIFY(!a->SetParentNodeID(a->GetID()));
  QCOMPARE(warnings.Messages.size(), size_t(2));
  QVERIFY(a->GetParentNodeID() == nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoInteractionNodesTest::displayableHierarchyCollectsDescendants()
{
  vtkNew<vtkKivoScene> scene;
  // Must come before the testing classes are created by name below, as the scene can only create
  // classes it knows.
  vtkKivoRegisterTestingNodes(scene);
  auto* top = vtkKivoDisplayableHierarchyNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoDisplayableHierarchyNode"));
  auto* child = vtkKivoDisplayableHierarchyNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoDisplayableHierarchyNode"));
  auto* data =
    vtkKivoTestingDataNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoTestingDataNode"));
  vtkKivoNode* display = scene->AddNewNodeByClass("vtkKivoTestingDisplayNode");
  child->SetParentNodeID(top->GetID());
  child->SetDisplayableNodeID(data->GetID());
  top->SetAndObserveDisplayNodeID(display->GetID());
  QCOMPARE(child->GetDisplayableNode(), static_cast<vtkKivoDisplayableNode*>(data));
  QCOMPARE(top->GetDisplayNode(), display);
  QCOMPARE(top->GetExpanded(), 1);
  vtkNew<vtkCollection> nodes;
  // The data node is linked to the child and none is linked to the top, so the one item found
  // proves that the search goes down the tree. A level without a data node adds no entry.
  top->GetChildrenDisplayableNodes(nodes);
  QCOMPARE(nodes->GetNumberOfItems(), 1);
  QCOMPARE(nodes->GetItemAsObject(0), static_cast<vtkObject*>(data));
}

// No slot needs an event loop, so the main function is made without an application object. It runs
// the slots of one test object.
QTEST_APPLESS_MAIN(vtkKivoInteractionNodesTest)
#include "vtkKivoInteractionNodesTest.moc"
