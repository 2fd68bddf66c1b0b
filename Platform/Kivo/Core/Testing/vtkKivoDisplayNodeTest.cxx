/*
 * Checks how display, displayable and transformable nodes work together through a scene:
 * references by ID, relayed events, visibility, scalar ranges, and properties kept through copying
 * and XML. Nodes that refer to each other usually join the scene first, because the references are
 * made with their IDs. Event tests attach a recorder after that setup and clear its records
 * between steps, so that each check sees the events of one step alone.
 */
#include "vtkKivoDisplayNode.h"

#include "vtkKivoDisplayableNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoTestingNodes.h"
#include "vtkKivoTransformableNode.h"

#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkTextProperty.h>
#include <vtkUnsignedCharArray.h>
#include <vtkXMLDataElement.h>

#include <QTest>

namespace
{
/// A display node whose data set is a small image with two point arrays.
class vtkKivoTestingImageDisplayNode : public vtkKivoTestingDisplayNode
{
public:
  static vtkKivoTestingImageDisplayNode* New()
  {
    VTK_STANDARD_NEW_BODY(vtkKivoTestingImageDisplayNode);
  }
  vtkTypeMacro(vtkKivoTestingImageDisplayNode, vtkKivoTestingDisplayNode);
  // The node keeps ownership of the image, so the pointer is valid only as long as the node lives.
  vtkDataSet* GetDataSet() override { return this->Image; }

  vtkNew<vtkImageData> Image;

protected:
  vtkKivoTestingImageDisplayNode()
  {
    // Two by two by one gives four points, so each array below needs exactly four values.
    this->Image->SetDimensions(2, 2, 1);
    vtkNew<vtkDoubleArray> values;
    values->SetName("values");
    for (double value : { -3.0, 1.0, 2.0, 8.0 })
    {
      values->InsertNextValue(value);
    }
    // The bytes run from 10 to 13 while their type spans 0 to 255, which lets a test tell the data
    // range from the type range.
    vtkNew<vtkUnsignedCharArray> bytes;
    bytes->SetName("bytes");
    for (int i = 0; i < 4; ++i)
    {
      bytes->InsertNextValue(static_cast<unsigned char>(10 + i));
    }
    // Only "values" becomes the active scalars; "bytes" has to be chosen by name. The point data
    // holds references, so both arrays outlive this constructor.
    this->Image->GetPointData()->SetScalars(values);
    this->Image->GetPointData()->AddArray(bytes);
  }
};
} // namespace

class vtkKivoDisplayNodeTest : public QObject
{
  Q_OBJECT

private slots:
  void displayChangesReachDisplayableNode();
  void displayVisibilitySummarisesDisplayNodes();
  void defaultDisplayNodesAreCreatedOnce();
  void viewListLimitsVisibility();
  void displayableNodeIsFoundFromDisplayNode();
  void scalarRangeFollowsFlag_data();
  void scalarRangeFollowsFlag();
  void textPropertyRoundTrips();
  void propertiesRoundTripThroughCopyAndXML();
  void transformReferenceFiresAndRelaysTransformEvents();
  void transformReferenceRefusesNodesThatAreNotTransforms();
};

//----------------------------------------------------------------------------
void vtkKivoDisplayNodeTest::displayChangesReachDisplayableNode()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoTestingDataNode> data;
  vtkNew<vtkKivoTestingDisplayNode> display;
  scene->AddNode(data);
  scene->AddNode(display);
  vtkKivoEventRecorder recorder;
  // Observing starts after both nodes are in the scene, so events from adding them are not
  // recorded.
  recorder.Observe(data);

  data->SetAndObserveDisplayNodeID(display->GetID());
  QCOMPARE(data->GetDisplayNode(), static_cast<vtkKivoDisplayNode*>(display));
  // Setting the reference counts as one display change, even though the display node itself was
  // not altered.
  QCOMPARE(recorder.Count(vtkKivoDisplayableNode::DisplayModifiedEvent), 1);
  recorder.Records.clear();

  display->SetOpacity(0.5);
  QCOMPARE(recorder.Events(false),
           (std::vector<unsigned long>{ vtkKivoDisplayableNode::DisplayModifiedEvent }));
  // The call data names the display node that changed, so an observer of a data node with several
  // of them can tell which one it was.
  QCOMPARE(recorder.Records[0].CallData, static_cast<void*>(display.GetPointer()));
  recorder.Records.clear();

  data->RemoveAllDisplayNodeIDs();
  QCOMPARE(recorder.Count(vtkKivoDisplayableNode::DisplayModifiedEvent), 1);
  QCOMPARE(data->GetNumberOfDisplayNodes(), 0);
  recorder.Records.clear();
  // Once the reference is gone, the data node must no longer listen to the display node.
  display->SetOpacity(0.2);
  QVERIFY(recorder.Records.empty());
}

//----------------------------------------------------------------------------
void vtkKivoDisplayNodeTest::displayVisibilitySummarisesDisplayNodes()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoTestingDataNode> data;
  vtkNew<vtkKivoTestingDisplayNode> first;
  vtkNew<vtkKivoTestingDisplayNode> second;
  scene->AddNode(data);
  scene->AddNode(first);
  scene->AddNode(second);
  // The summary is 0 when nothing is shown, 1 when all display nodes are visible and 2 when they
  // differ. With no display nodes it is 0.
  QCOMPARE(data->GetDisplayVisibility(), 0);
  data->AddAndObserveDisplayNodeID(first->GetID());
  data->AddAndObserveDisplayNodeID(second->GetID());
  // Adding the same ID again is ignored, so the count stays at 2.
  data->AddAndObserveDisplayNodeID(second->GetID());
  QCOMPARE(data->GetNumberOfDisplayNodes(), 2);
  QCOMPARE(data->GetDisplayVisibility(), 1);
  second->VisibilityOff();
  QCOMPARE(data->GetDisplayVisibility(), 2);
  // Setting the value on the data node passes it down to its display nodes; first was still
  // visible until here.
  data->SetDisplayVisibility(0);
  QCOMPARE(data->GetDisplayVisibility(), 0);
  QCOMPARE(first->GetVisibility(), 0);
}

//----------------------------------------------------------------------------
void vtkKivoDisplayNodeTest::defaultDisplayNodesAreCreatedOnce()
{
  vtkNew<vtkKivoTestingDataNode> outside;
  // Without a scene there is nowhere to put a new display node, so the call does nothing.
  outside->CreateDefaultDisplayNodes();
  QCOMPARE(outside->GetNumberOfDisplayNodes(), 0);

  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoTestingDataNode> data;
  scene->AddNode(data);
  data->CreateDefaultDisplayNodes();
  // The second call finds the existing display node and keeps it. The scene then holds two nodes,
  // the data node and its display node.
  data->CreateDefaultDisplayNodes();
  QCOMPARE(data->GetNumberOfDisplayNodes(), 1);
  QCOMPARE(scene->GetNumberOfNodes(), 2);

  // Removing the data node removes the display node only it used.
  scene->RemoveNode(data);
  QCOMPARE(scene->GetNumberOfNodes(), 0);
}

//----------------------------------------------------------------------------
void vtkKivoDisplayNodeTest::viewListLimitsVisibility()
{
  vtkNew<vtkKivoTestingDisplayNode> display;
  // An empty list means no limit, so the node can be shown in any view.
  QVERIFY(display->IsDisplayableInView("vtkKivoViewNode1"));
  QCOMPARE(display->GetVisibility("vtkKivoViewNode1"), 1);
  display->AddViewNodeID("vtkKivoSliceNodeRed");
  display->AddViewNodeID("vtkKivoViewNode1");
  // The repeated ID is dropped, leaving two entries.
  display->AddViewNodeID("vtkKivoSliceNodeRed");
  QCOMPARE(display->GetViewNodeIDs(),
           (std::vector<std::string>{ "vtkKivoSliceNodeRed", "vtkKivoViewNode1" }));
  // As soon as the list has an entry, views that are not in it are excluded.
  QVERIFY(!display->IsDisplayableInView("vtkKivoSliceNodeGreen"));
  QCOMPARE(display->GetVisibility("vtkKivoSliceNodeGreen"), 0);
  display->RemoveViewNodeID("vtkKivoSliceNodeRed");
  QCOMPARE(display->GetNumberOfViewNodeIDs(), 1);
  display->VisibilityOff();
  // Being listed is not enough: the node's own visibility must be on as well.
  QCOMPARE(display->GetVisibility("vtkKivoViewNode1"), 0);
  // The ID is replaced inside the list, so the limit follows a view whose ID has changed.
  display->UpdateReferenceID("vtkKivoViewNode1", "vtkKivoViewNode2");
  QVERIFY(display->IsViewNodeIDPresent("vtkKivoViewNode2"));
  // Emptying the list lifts the limit again, even for an ID that was never listed.
  display->RemoveAllViewNodeIDs();
  QVERIFY(display->IsDisplayableInView("anything"));
}

//----------------------------------------------------------------------------
void vtkKivoDisplayNodeTest::displayableNodeIsFoundFromDisplayNode()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoTestingDataNode> data;
  vtkNew<vtkKivoTestingDataNode> other;
  vtkNew<vtkKivoTestingDisplayNode> display;
  // This node goes in first, so a search that accepted the first node with any reference to the
  // display node would wrongly find it.
  scene->AddNode(other);
  scene->AddNode(data);
  scene->AddNode(display);
  other->SetNodeReferenceID("colorNode", display->GetID()); // another role does not count
  QVERIFY(display->GetDisplayableNode() == nullptr);
  data->SetAndObserveDisplayNodeID(display->GetID());
  QCOMPARE(display->GetDisplayableNode(), static_cast<vtkKivoDisplayableNode*>(data));
}

//----------------------------------------------------------------------------
void vtkKivoDisplayNodeTest::scalarRangeFollowsFlag_data()
{
  QTest::addColumn<int>("flag");
  QTest::addColumn<QString>("array");
  QTest::addColumn<double>("min");
  QTest::addColumn<double>("max");
  QTest::newRow("data range") << int(vtkKivoDisplayNode::UseDataScalarRange) << "values" << -3.0
                              << 8.0;
  // The result is the range of unsigned char, 0 to 255, and not the 10 to 13 found in the array.
  QTest::newRow("data type range")
    << int(vtkKivoDisplayNode::UseDataTypeScalarRange) << "bytes" << 0.0 << 255.0;
  // The test sets no range itself, so 0 to 100 is what the node starts with. The data runs from -3
  // to 8, so an unwanted update would show.
  QTest::newRow("manual range stays")
    << int(vtkKivoDisplayNode::UseManualScalarRange) << "values" << 0.0 << 100.0;
  QTest::newRow("direct mapping keeps range")
    << int(vtkKivoDisplayNode::UseDirectMapping) << "bytes" << 0.0 << 100.0;
}

void vtkKivoDisplayNodeTest::scalarRangeFollowsFlag()
{
  QFETCH(int, flag);
  QFETCH(QString, array);
  QFETCH(double, min);
  QFETCH(double, max);
  vtkNew<vtkKivoTestingImageDisplayNode> display;
  display->SetScalarRangeFlag(flag);
  // Location 0 selects point data, where both arrays are stored. Flag and array must be set before
  // the update, which depends on both.
  display->SetActiveScalar(array.toUtf8().constData(), 0);
  QCOMPARE(display->GetActiveScalarArray()->GetName(), array.toUtf8().constData());
  display->UpdateScalarRange();
  double range[2];
  display->GetScalarRange(range);
  QCOMPARE(range[0], min);
  QCOMPARE(range[1], max);
}

//----------------------------------------------------------------------------
void vtkKivoDisplayNodeTest::textPropertyRoundTrips()
{
  vtkNew<vtkTextProperty> property;
  property->SetFontFamilyToCourier();
  property->SetFontSize(17);
  property->BoldOn();
  property->ItalicOff();
  property->SetColor(1.0, 0.5, 0.0);
  property->SetOpacity(0.75);
  property->ShadowOn();
  property->SetShadowOffset(2, -3);
  std::string text = vtkKivoDisplayNode::GetTextPropertyAsString(property);
  // Colour parts are scaled to 255 and rounded, so 0.5 becomes 127.5 and then 128. The text
  // opacity has no key of its own and is written as the alpha value 0.75.
  QCOMPARE(text,
           std::string("font-family:Courier;font-size:17px;font-style:normal;font-weight:bold;"
                       "color:rgba(255,128,0,0.75);text-shadow:2px -3px 2px rgba(0,0,0,1.0)"));

  vtkNew<vtkTextProperty> read;
  // The unknown key is skipped without spoiling the others. The target starts with default
  // settings, so equal text afterwards shows that the values were really read.
  vtkKivoDisplayNode::UpdateTextPropertyFromString(text + ";unknown-key:3", read);
  QCOMPARE(vtkKivoDisplayNode::GetTextPropertyAsString(read), text);
  // Only the keys in the string are applied: the shadow goes off while the font size stays 17.
  vtkKivoDisplayNode::UpdateTextPropertyFromString("text-shadow:none", read);
  QCOMPARE(read->GetShadow(), 0);
  QCOMPARE(read->GetFontSize(), 17);
}

//----------------------------------------------------------------------------
void vtkKivoDisplayNodeTest::propertiesRoundTripThroughCopyAndXML()
{
  vtkNew<vtkKivoTestingDisplayNode> display;
  QCOMPARE(display->GetHideFromEditors(), 1);
  display->SetColor(0.1, 0.2, 0.3);
  display->SetOpacity(0.4);
  display->SetRepresentation(vtkKivoDisplayNode::WireframeRepresentation);
  display->SetInterpolation(vtkKivoDisplayNode::PBRInterpolation);
  display->SetMetallic(0.7);
  display->SetVisibility2D(1);
  display->SetSliceIntersectionThickness(4);
  display->SetScalarRange(-1, 1);
  display->SetScalarRangeFlag(vtkKivoDisplayNode::UseColorNodeScalarRange);
  display->SetActiveScalar("values", 1);
  display->AddViewNodeID("vtkKivoViewNode1");
  // No scene is involved, so the colour node cannot be found. Its ID must still be kept, copied
  // and written.
  display->SetAndObserveColorNodeID("vtkKivoColorTableNodeGrey");

  vtkNew<vtkKivoTestingDisplayNode> copy;
  copy->Copy(display);
  vtkNew<vtkXMLDataElement> element;
  display->WriteXML(element);
  vtkNew<vtkKivoTestingDisplayNode> read;
  read->ReadXMLAttributes(element);
  // The copied node and the node read from XML go through the same checks. The casts give the list
  // one common pointer type.
  for (vtkKivoDisplayNode* node :
       { static_cast<vtkKivoDisplayNode*>(copy), static_cast<vtkKivoDisplayNode*>(read) })
  {
    QCOMPARE(node->GetColor()[2], 0.3);
    QCOMPARE(node->GetOpacity(), 0.4);
    // Plain numbers are compared here and for interpolation and range flag, so renumbering the
    // enums fails the test even if the round trip still works.
    QCOMPARE(node->GetRepresentation(), 1);
    QCOMPARE(node->GetInterpolation(), 3);
    QCOMPARE(node->GetMetallic(), 0.7);
    QCOMPARE(node->GetVisibility2D(), 1);
    QCOMPARE(node->GetSliceIntersectionThickness(), 4);
    QCOMPARE(node->GetScalarRange()[0], -1.0);
    QCOMPARE(node->GetScalarRangeFlag(), 2);
    QCOMPARE(node->GetActiveScalarName(), "values");
    QCOMPARE(node->GetActiveAttributeLocation(), 1);
    QCOMPARE(node->GetViewNodeIDs(), std::vector<std::string>{ "vtkKivoViewNode1" });
    QCOMPARE(node->GetColorNodeID(), "vtkKivoColorTableNodeGrey");
  }
}

//----------------------------------------------------------------------------
void vtkKivoDisplayNodeTest::transformReferenceFiresAndRelaysTransformEvents()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoTestingDataNode> data;
  scene->AddNode(data);
  vtkKivoEventRecorder recorder;
  recorder.Observe(data);

  // An ID not (yet) in the scene is kept and resolves when its node arrives.
  QVERIFY(data->SetAndObserveTransformNodeID("vtkKivoTransformNodeLater"));
  QCOMPARE(data->GetTransformNodeID(), "vtkKivoTransformNodeLater");
  QCOMPARE(recorder.Count(vtkKivoTransformableNode::TransformModifiedEvent), 1);
  // The call data is the node whose placement changed, not the transform node it refers to.
  QCOMPARE(recorder.CallDataOf(vtkKivoTransformableNode::TransformModifiedEvent),
           static_cast<void*>(data.GetPointer()));
  // The ID is stored but has no node behind it yet, so the lookup gives null.
  QVERIFY(data->GetParentTransformNode() == nullptr);

  vtkNew<vtkKivoTestingDataNode> parent;
  // The ID must be set before the node is added, so that it arrives under the name the reference
  // is waiting for.
  parent->SetID("vtkKivoTransformNodeLater");
  scene->AddNode(parent);
  // Events caused by the arrival are discarded, leaving only the relayed one to check.
  recorder.Records.clear();
  // The event is fired by hand on the parent. The data node repeats it once with itself as call
  // data, so its observers need not watch the parent.
  parent->InvokeEvent(vtkKivoTransformableNode::TransformModifiedEvent, parent);
  QCOMPARE(recorder.Events(),
           (std::vector<unsigned long>{ vtkKivoTransformableNode::TransformModifiedEvent }));
  QCOMPARE(recorder.Records[0].CallData, static_cast<void*>(data.GetPointer()));

  double in[3] = { 1, 2, 3 };
  double out[3];
  // The parent is a plain data node and supplies no transform, so the point passes through
  // unchanged and z stays 3.
  data->TransformPointToWorld(in, out);
  QCOMPARE(out[2], 3.0);

  recorder.Records.clear();
  // Null removes the reference, and this also counts as one transform change.
  QVERIFY(data->SetAndObserveTransformNodeID(nullptr));
  QCOMPARE(recorder.Count(vtkKivoTransformableNode::TransformModifiedEvent), 1);
  // With no transform left there is nothing to apply, and that is reported as success.
  QVERIFY(data->HardenTransform());
}

//----------------------------------------------------------------------------
void vtkKivoDisplayNodeTest::transformReferenceRefusesNodesThatAreNotTransforms()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoTestingDataNode> data;
  vtkNew<vtkKivoTestingDataNode> notTransform;
  scene->AddNode(data);
  scene->AddNode(notTransform);
  vtkKivoErrorCounter warnings(data, vtkCommand::WarningEvent);
  // This ID belongs to a node already in the scene, so its type can be checked at once and it is
  // refused. An ID that is not yet in the scene is accepted, as in the test above.
  QVERIFY(!data->SetAndObserveTransformNodeID(notTransform->GetID()));
  QCOMPARE(warnings.Messages.size(), size_t(1));
  // A refused ID leaves no trace: the reference stays unset.
  QVERIFY(data->GetTransformNodeID() == nullptr);
  QVERIFY(!data->CanApplyNonLinearTransforms());
}

// The nodes and scenes are used without an application object, so the events tested here are
// delivered directly within the calls.
QTEST_APPLESS_MAIN(vtkKivoDisplayNodeTest)
#include "vtkKivoDisplayNodeTest.moc"
