/*
 * Checks how a vtkKivoNode reports changes, keeps attributes and references, and what copying,
 * resetting and the XML form preserve, with vtkKivoTestingNode standing in as a concrete node. For
 * notification, a recorder is attached to a node, setters are called and the events seen are
 * compared; for references, ReceivedEvents shows what reached a node from the one it refers to.
 * References are stored as ID strings and turn into nodes through a scene, so tests that follow
 * one add both ends to a scene. Event counts are running totals unless a test clears them in
 * between.
 */
#include "vtkKivoNode.h"

#include "vtkKivoScene.h"
#include "vtkKivoTestingNodes.h"
#include "vtkKivoXMLAttributes.h"

#include <vtkIntArray.h>
#include <vtkXMLDataElement.h>
#include <vtkXMLUtilities.h>

#include <sstream>

#include <QTest>

// Qt Test runs the private slots one by one in the order declared. A failed QVERIFY or QCOMPARE
// returns from its slot alone, and the class holds no nodes, so one failure leaves the next test
// unaffected.
class vtkKivoNodeTest : public QObject
{
  Q_OBJECT

private slots:
  void settersFireModifiedOnlyOnChange();
  void attributesDistinguishEmptyFromAbsent();
  void modifyBatchFiresOnceAtOutermostEnd();
  void customEventsAreDeferredAndMerged();
  void disablingModifiedDoesNotFlushPendingEvents();
  void referencesFireEventsAndResolveThroughScene();
  void referencesNamingMissingNodesResolveWhenTheyArrive();
  void observedReferenceForwardsEventsUntilRemoved();
  void copyTakesEverythingButID();
  void shallowCopyKeepsContent();
  void resetKeepsIdentity();
  void updateReferenceIDRewritesReferences();
  // Qt Test pairs a slot ending in _data with the slot of the same name: it is no test itself, but
  // fills the table whose rows the other slot is run with, once per row.
  void xmlRoundTripKeepsProperties_data();
  void xmlRoundTripKeepsProperties();
  void modifiedSinceRead();
};

//----------------------------------------------------------------------------
void vtkKivoNodeTest::settersFireModifiedOnlyOnChange()
{
  vtkNew<vtkKivoTestingNode> node;
  vtkKivoEventRecorder recorder;
  recorder.Observe(node, vtkCommand::ModifiedEvent);

  // Two of these six calls change something: the first SetName and the first SelectedOn. The
  // others set what the node already holds, including the null description and the zero flag of a
  // new node, so the total is 2.
  node->SetName("a");
  node->SetName("a");
  node->SetDescription(nullptr);
  node->SetHideFromEditors(0);
  node->SelectedOn();
  node->SelectedOn();
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 2);

  // Null and empty are different descriptions, so going from null to "" and back are two changes
  // and the total rises from 2 to 4.
  node->SetDescription("");
  QVERIFY(node->GetDescription() != nullptr);
  node->SetDescription(nullptr);
  QVERIFY(node->GetDescription() == nullptr);
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 4);
}

//----------------------------------------------------------------------------
void vtkKivoNodeTest::attributesDistinguishEmptyFromAbsent()
{
  vtkNew<vtkKivoTestingNode> node;
  vtkKivoEventRecorder recorder;
  recorder.Observe(node, vtkCommand::ModifiedEvent);

  QVERIFY(node->GetAttribute("Category") == nullptr);
  // An empty value makes the attribute present, which counts as a change; setting the same empty
  // value again does not. With LabelMap that gives two events.
  node->SetAttribute("Category", "");
  QVERIFY(node->GetAttribute("Category") != nullptr);
  QCOMPARE(node->GetAttribute("Category"), "");
  node->SetAttribute("Category", "");
  node->SetAttribute("LabelMap", "1");
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 2);
  QCOMPARE(node->GetAttributeNames(), (std::vector<std::string>{ "Category", "LabelMap" }));

  // A null value removes the attribute and fires the third event. Removing it again finds nothing
  // to remove and must stay silent.
  node->SetAttribute("Category", nullptr);
  QVERIFY(node->GetAttribute("Category") == nullptr);
  node->RemoveAttribute("Category");
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 3);

  vtkKivoErrorCounter warnings(node, vtkCommand::WarningEvent);
  // An attribute needs a name: an empty or null one is refused with one warning each, and only
  // LabelMap remains in the list.
  node->SetAttribute("", "x");
  node->SetAttribute(nullptr, "x");
  QCOMPARE(warnings.Messages.size(), size_t(2));
  QCOMPARE(node->GetAttributeNames().size(), size_t(1));
}

//----------------------------------------------------------------------------
void vtkKivoNodeTest::modifyBatchFiresOnceAtOutermostEnd()
{
  vtkNew<vtkKivoTestingNode> node;
  vtkKivoEventRecorder recorder;
  recorder.Observe(node, vtkCommand::ModifiedEvent);

  // StartModify returns the state that was in force before, and the matching EndModify takes it
  // back. Batches therefore nest only if each end gets the value of its own start.
  int outer = node->StartModify();
  node->SetName("a");
  int inner = node->StartModify();
  node->SetValue(2);
  node->SetAttribute("x", "y");
  // Ending the inner batch restores a state in which the outer one is still open, so the three
  // changes stay pending and come out as a single event at the outer end.
  node->EndModify(inner);
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 0);
  node->EndModify(outer);
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 1);

  // A batch in which nothing changes fires nothing.
  outer = node->StartModify();
  node->SetName("a");
  node->EndModify(outer);
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 1);
}

//----------------------------------------------------------------------------
void vtkKivoNodeTest::customEventsAreDeferredAndMerged()
{
  vtkNew<vtkKivoTestingNode> node;
  vtkKivoEventRecorder recorder;
  recorder.Observe(node);

  // Outside a batch a custom event goes out at once and brings no ModifiedEvent with it.
  node->InvokeCustomModifiedEvent(17000);
  QCOMPARE(recorder.Events(), (std::vector<unsigned long>{ 17000 }));
  recorder.Records.clear();

  int was = node->StartModify();
  int data = 0;
  // Inside the batch 31000 is asked for twice, first with call data and then without, with a value
  // change and 17000 in between.
  node->InvokeCustomModifiedEvent(31000, &data);
  node->SetValue(3);
  node->InvokeCustomModifiedEvent(17000);
  node->InvokeCustomModifiedEvent(31000);
  QVERIFY(recorder.Records.empty());
  node->EndModify(was);
  // ModifiedEvent comes first although 31000 was asked for before the value changed. The custom
  // events follow in the order of their first request, not by number, and the two requests for
  // 31000 become one.
  QCOMPARE(recorder.Events(false),
           (std::vector<unsigned long>{ vtkCommand::ModifiedEvent, 31000, 17000 }));
  // The merged event keeps the data pointer of the first request; the later request without data
  // must not replace it with null.
  QCOMPARE(recorder.Records[1].CallData, static_cast<void*>(&data));
}

//----------------------------------------------------------------------------
void vtkKivoNodeTest::disablingModifiedDoesNotFlushPendingEvents()
{
  vtkNew<vtkKivoTestingNode> node;
  vtkKivoEventRecorder recorder;
  recorder.Observe(node, vtkCommand::ModifiedEvent);

  // Disabling holds back the event but not the time stamp, so code that compares modification
  // times still sees the change.
  node->SetDisableModifiedEvent(1);
  vtkMTimeType before = node->GetMTime();
  node->SetAttribute("CommandLineModule", "x");
  QVERIFY(node->GetMTime() > before);
  node->SetDisableModifiedEvent(0);
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 0);
  // Enabling events again left the change pending; this call is what delivers it. It also clears
  // the pending state, which is why the second call fires nothing.
  node->InvokePendingModifiedEvent();
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 1);
  node->InvokePendingModifiedEvent();
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 1);
}

//----------------------------------------------------------------------------
void vtkKivoNodeTest::referencesFireEventsAndResolveThroughScene()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoTestingNode> a;
  vtkNew<vtkKivoTestingNode> b;
  vtkNew<vtkKivoTestingNode> c;
  scene->AddNode(a);
  scene->AddNode(b);
  scene->AddNode(c);

  vtkKivoEventRecorder recorder;
  recorder.Observe(a);
  // The role goes from empty to b (added), b again (silent), c (modified), then c and b (added).
  // The null ID empties the whole role, giving one removed event for each of its two references.
  a->SetNodeReferenceID("colorNode", b->GetID());
  a->SetNodeReferenceID("colorNode", b->GetID());
  a->SetNodeReferenceID("colorNode", c->GetID());
  a->AddNodeReferenceID("colorNode", b->GetID());
  a->SetNodeReferenceID("colorNode", nullptr);
  QCOMPARE(recorder.Events(), (std::vector<unsigned long>{ vtkKivoNode::ReferenceAddedEvent,
                                                           vtkKivoNode::ReferenceModifiedEvent,
                                                           vtkKivoNode::ReferenceAddedEvent,
                                                           vtkKivoNode::ReferenceRemovedEvent,
                                                           vtkKivoNode::ReferenceRemovedEvent }));
  QCOMPARE(recorder.Records[0].CallData, static_cast<void*>(b.GetPointer()));
  // Four of the five calls changed the node. The last one removed two references yet counts once,
  // so ModifiedEvent is fired per call and not per reference. Events() without an argument leaves
  // ModifiedEvent out, hence the separate count.
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 4);

  a->AddNodeReferenceID("plotSeries", b->GetID());
  a->AddNodeReferenceID("plotSeries", c->GetID());
  // An ID that names no node in the scene is accepted and counted; it merely resolves to null
  // until such a node exists.
  a->AddNodeReferenceID("plotSeries", "vtkKivoTestingNode99");
  QCOMPARE(a->GetNumberOfNodeReferences("plotSeries"), 3);
  QCOMPARE(a->GetNthNodeReference("plotSeries", 1), c.GetPointer());
  QVERIFY(a->GetNthNodeReference("plotSeries", 2) == nullptr);
  QVERIFY(a->HasNodeReferenceID("plotSeries", "vtkKivoTestingNode99"));
  // Replacing entry 0 turns the list b, c, 99 into c, c, 99, so duplicates within a role are
  // allowed. Removing entry 0 shifts the rest down and c is first again.
  a->SetNthNodeReferenceID("plotSeries", 0, c->GetID());
  QCOMPARE(a->GetNodeReference("plotSeries"), c.GetPointer());
  a->RemoveNthNodeReferenceID("plotSeries", 0);
  QCOMPARE(a->GetNodeReferenceID("plotSeries"), c->GetID());

  std::vector<std::string> roles;
  // colorNode was emptied above and must no longer be listed as a role.
  a->GetNodeReferenceRoles(roles);
  QCOMPARE(roles, (std::vector<std::string>{ "plotSeries" }));

  // Removing a referenced node leaves the ID, which then resolves to nothing.
  scene->RemoveNode(c);
  // The ID is spelled out because it is the one the scene gave c as the third testing node added;
  // the reference must still hold that text after c has gone.
  QCOMPARE(a->GetNodeReferenceID("plotSeries"), "vtkKivoTestingNode3");
  QVERIFY(a->GetNodeReference("plotSeries") == nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoNodeTest::referencesNamingMissingNodesResolveWhenTheyArrive()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoTestingNode> data;
  // The reference is made before either node is in a scene, so there is nothing to observe yet.
  // The request to observe has to be remembered until a node with this ID arrives.
  data->SetAndObserveNodeReferenceID("display", "vtkKivoTestingNodeLater");
  scene->AddNode(data);
  QVERIFY(data->GetNodeReference("display") == nullptr);

  vtkNew<vtkKivoTestingNode> display;
  // The ID is set before the node is added, and the scene must keep it, as the waiting reference
  // finds its target by this text.
  display->SetID("vtkKivoTestingNodeLater");
  scene->AddNode(display);
  QCOMPARE(data->GetNodeReference("display"), display.GetPointer());

  // Whatever the arrival itself delivered is dropped, so the comparison below covers the value
  // change alone.
  data->ReceivedEvents.clear();
  display->SetValue(5);
  QCOMPARE(data->ReceivedEvents, (std::vector<unsigned long>{ vtkCommand::ModifiedEvent }));
}

//----------------------------------------------------------------------------
void vtkKivoNodeTest::observedReferenceForwardsEventsUntilRemoved()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoTestingNode> a;
  vtkNew<vtkKivoTestingNode> b;
  scene->AddNode(a);
  scene->AddNode(b);

  vtkNew<vtkIntArray> events;
  // Passing an event list replaces the default of observing ModifiedEvent: b->Modified() must not
  // reach a, while 15000 must.
  events->InsertNextValue(15000);
  QCOMPARE(a->SetAndObserveNodeReferenceID("transform", b->GetID(), events), b.GetPointer());
  b->Modified();
  b->InvokeEvent(15000);
  QCOMPARE(a->ReceivedEvents, (std::vector<unsigned long>{ 15000 }));

  // A role registered with events observes without being asked to.
  a->ReceivedEvents.clear();
  a->SetNodeReferenceID("display", b->GetID());
  b->Modified();
  QCOMPARE(a->ReceivedEvents, (std::vector<unsigned long>{ vtkCommand::ModifiedEvent }));

  a->ReceivedEvents.clear();
  // A null role means every role, so both the transform and the display observation of b have to
  // end here.
  a->RemoveNodeReferenceIDs(nullptr);
  b->Modified();
  b->InvokeEvent(15000);
  QVERIFY(a->ReceivedEvents.empty());

  // Once the observer leaves the scene it no longer follows the node.
  a->SetNodeReferenceID("display", b->GetID());
  // The reference was set again just before, so it is leaving the scene, and not a missing
  // reference, that must silence b here.
  scene->RemoveNode(a);
  b->Modified();
  QVERIFY(a->ReceivedEvents.empty());
}

//----------------------------------------------------------------------------
void vtkKivoNodeTest::copyTakesEverythingButID()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoTestingNode> source;
  source->SetName("source");
  source->SetDescription("about");
  source->SetValue(7.5);
  source->SetHideFromEditors(1);
  source->SetSaveWithScene(0);
  source->SetSingletonTag("Tag");
  source->SetAttribute("a", "b");
  // This ID names no node in the scene. Copying takes the reference as text and does not depend on
  // it resolving.
  source->AddNodeReferenceID("colorNode", "vtkKivoColorTableNodeGrey");
  scene->AddNode(source);

  vtkNew<vtkKivoTestingNode> target;
  target->SetID("vtkKivoTestingNodeTarget");
  vtkKivoEventRecorder recorder;
  recorder.Observe(target, vtkCommand::ModifiedEvent);
  // Copy changes many properties but runs as one batch, so observers see a single event and never
  // a half-copied node.
  target->Copy(source);
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 1);
  QCOMPARE(target->GetID(), "vtkKivoTestingNodeTarget");
  QCOMPARE(target->GetName(), "source");
  QCOMPARE(target->GetDescription(), "about");
  QCOMPARE(target->GetValue(), 7.5);
  QCOMPARE(target->GetHideFromEditors(), 1);
  QCOMPARE(target->GetSaveWithScene(), 0);
  QCOMPARE(target->GetSingletonTag(), "Tag");
  QCOMPARE(target->GetAttribute("a"), "b");
  QCOMPARE(target->GetNodeReferenceID("colorNode"), "vtkKivoColorTableNodeGrey");

  // A node with a singleton tag keeps its own.
  vtkNew<vtkKivoTestingNode> singleton;
  singleton->SetSingletonTag("Mine");
  singleton->Copy(source);
  QCOMPARE(singleton->GetSingletonTag(), "Mine");
}

//----------------------------------------------------------------------------
void vtkKivoNodeTest::shallowCopyKeepsContent()
{
  vtkNew<vtkKivoTestingNode> source;
  source->SetValue(3);
  source->SetName("n");
  vtkNew<vtkKivoTestingNode> target;
  // CopyContent brings over the value but leaves the name null, whereas CopyWithContent below
  // takes both.
  target->CopyContent(source, false);
  QCOMPARE(target->GetValue(), 3.0);
  QVERIFY(target->GetName() == nullptr);
  vtkNew<vtkKivoTestingNode> full;
  full->CopyWithContent(source, false);
  QCOMPARE(full->GetName(), "n");
  QCOMPARE(full->GetValue(), 3.0);
}

//----------------------------------------------------------------------------
void vtkKivoNodeTest::resetKeepsIdentity()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoTestingNode> node;
  node->SetSingletonTag("Singleton");
  node->SetName("kept");
  node->SetValue(9);
  node->SetAttribute("x", "1");
  scene->AddNode(node);
  std::string id = node->GetID();

  // Without a defaults node the properties return to those of a new node: the value goes to 0 and
  // the attribute disappears. Name, ID and singleton tag stay, so references to the node by ID
  // still hold.
  node->Reset(nullptr);
  QCOMPARE(node->GetValue(), 0.0);
  QVERIFY(node->GetAttribute("x") == nullptr);
  QCOMPARE(node->GetName(), "kept");
  QCOMPARE(std::string(node->GetID()), id);
  QCOMPARE(node->GetSingletonTag(), "Singleton");

  vtkNew<vtkKivoTestingNode> defaults;
  // A given node supplies the values to reset to, so the result is its 4 and not the class default
  // of 0.
  defaults->SetValue(4);
  node->Reset(defaults);
  QCOMPARE(node->GetValue(), 4.0);
}

//----------------------------------------------------------------------------
void vtkKivoNodeTest::updateReferenceIDRewritesReferences()
{
  vtkNew<vtkKivoTestingNode> node;
  node->AddNodeReferenceID("display", "old");
  node->AddNodeReferenceID("display", "other");
  node->AddNodeReferenceID("storage", "old");
  // Every role is searched, and entries with another ID keep both their text and their place in
  // the list.
  node->UpdateReferenceID("old", "new");
  QCOMPARE(node->GetNthNodeReferenceID("display", 0), "new");
  QCOMPARE(node->GetNthNodeReferenceID("display", 1), "other");
  QCOMPARE(node->GetNodeReferenceID("storage"), "new");
}

//----------------------------------------------------------------------------
void vtkKivoNodeTest::xmlRoundTripKeepsProperties_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("attributeValue");
  QTest::newRow("plain texts") << "Volume"
                               << "value";
  // The value already looks percent-encoded: %3B stands for a semicolon. The percent sign has to
  // be escaped too, or x%3By would come back as x;y.
  QTest::newRow("separators and percent signs") << "a;b:c,d|e%f"
                                                << "x%3By;z:w";
  QTest::newRow("markup characters and quotes") << "<a & \"b\">"
                                                << "'<&>'";
  // A parser turns raw line breaks and tabs in an XML attribute into spaces, so they must be
  // written as references. The last byte, an e, is given in hex because a plain e would be read as
  // part of the escape before it.
  QTest::newRow("line breaks and non-ASCII")
    << "line\nbreak\ttab" << QString::fromUtf8("Gr\xc3\xbc\xc3\x9f\x65");
  // An attribute with an empty value must come back as present and empty, not vanish.
  QTest::newRow("empty attribute value") << "n"
                                         << "";
}

void vtkKivoNodeTest::xmlRoundTripKeepsProperties()
{
  QFETCH(QString, name);
  QFETCH(QString, attributeValue);
  const std::string nameText = name.toStdString();
  const std::string valueText = attributeValue.toStdString();

  vtkNew<vtkKivoTestingNode> node;
  node->SetID("vtkKivoTestingNode4");
  node->SetName(nameText.c_str());
  node->SetValue(0.1);
  node->SetSelectable(0);
  // The row's text serves as attribute name as well as node name, and below as part of a reference
  // ID, so its separators are tried in each place where the format could split on them.
  node->SetAttribute(nameText.c_str(), valueText.c_str());
  node->AddNodeReferenceID("display", "vtkKivoTestingNode1");
  node->AddNodeReferenceID("display", ("id," + nameText).c_str());
  vtkNew<vtkIntArray> events;
  events->InsertNextValue(15000);
  node->SetAndObserveNodeReferenceID("transform", "vtkKivoTestingNode2", events);

  vtkNew<vtkXMLDataElement> element;
  element->SetName(node->GetNodeTagName());
  node->WriteXML(element);
  std::ostringstream text;
  vtkXMLUtilities::FlattenElement(element, text);
  vtkSmartPointer<vtkXMLDataElement> parsed;
  // ReadElementFromString returns a reference the caller owns. TakeReference adopts it without
  // adding another, which would leak the element.
  parsed.TakeReference(vtkXMLUtilities::ReadElementFromString(text.str().c_str()));
  QVERIFY(parsed);

  vtkNew<vtkKivoTestingNode> read;
  read->ReadXMLAttributes(parsed);
  QCOMPARE(read->GetID(), "vtkKivoTestingNode4");
  QCOMPARE(std::string(read->GetName()), nameText);
  // No description was set, so null has to come back and not an empty text.
  QVERIFY(read->GetDescription() == nullptr);
  QCOMPARE(read->GetValue(), 0.1);
  QCOMPARE(read->GetSelectable(), 0);
  QCOMPARE(std::string(read->GetAttribute(nameText.c_str())), valueText);
  QCOMPARE(read->GetNumberOfNodeReferences("display"), 2);
  // The comma inside this ID must not be taken for a break between two references; the count of 2
  // above would otherwise be off as well.
  QCOMPARE(std::string(read->GetNthNodeReferenceID("display", 1)), "id," + nameText);
  QCOMPARE(read->GetNodeReferenceID("transform"), "vtkKivoTestingNode2");

  // The transform reference is observed with its own event after reading.
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoTestingNode> transform;
  transform->SetID("vtkKivoTestingNode2");
  scene->AddNode(transform);
  scene->AddNode(read);
  transform->InvokeEvent(15000);
  transform->Modified();
  QCOMPARE(read->ReceivedEvents, (std::vector<unsigned long>{ 15000 }));
}

//----------------------------------------------------------------------------
void vtkKivoNodeTest::modifiedSinceRead()
{
  vtkNew<vtkKivoTestingNode> node;
  node->SetName("read");
  QVERIFY(node->GetModifiedSinceRead());
  node->StoredTimeModified();
  // Storing marks the present state as saved; only content changes after this point count as
  // something to lose.
  QVERIFY(!node->GetModifiedSinceRead());
  // Properties of views, displays and the like are no content the user would lose.
  node->SetValue(1);
  QVERIFY(!node->GetModifiedSinceRead());
  node->SetName("renamed");
  QVERIFY(node->GetModifiedSinceRead());
  node->StoredTimeModified();
  node->ContentModified();
  QVERIFY(node->GetModifiedSinceRead());

  // A node enters its scene as it was read or made.
  vtkNew<vtkKivoScene> scene;
  // The node still counts as modified from the line above, so this shows that AddNode itself
  // clears that state, for the node and for the scene's answer.
  scene->AddNode(node);
  QVERIFY(!node->GetModifiedSinceRead());
  QVERIFY(!scene->GetModifiedSinceRead());
  node->SetName("renamed in the scene");
  QVERIFY(scene->GetModifiedSinceRead());
}

// The tests run without an application object. The moc output is included below because a class
// with Q_OBJECT is declared in this source file.
QTEST_APPLESS_MAIN(vtkKivoNodeTest)
#include "vtkKivoNodeTest.moc"
