/*
 * Checks the clip settings node, the box region node and the region list node for defaults, change
 * events, copying and storage in XML attributes. The first three tests set values on a node, pass
 * it through ThroughXML and compare the new node with what was set, so writer and reader are
 * tested as a pair. The other two feed the list reader attributes that contradict each other, and
 * create each class by name through a scene.
 */
#include "vtkKivoClipModelsNode.h"

#include "vtkKivoROIListNode.h"
#include "vtkKivoROINode.h"
#include "vtkKivoScene.h"
#include "vtkKivoTestingNodes.h"

#include <vtkMatrix4x4.h>
#include <vtkXMLDataElement.h>

#include <QTest>

namespace
{
// A copy of the node made through the scene-file form of its attributes.
template<class NodeType>
vtkSmartPointer<NodeType> ThroughXML(NodeType* node)
{
  // The attributes stay in memory as an element and are never turned into XML text, so escaping of
  // special characters is not exercised here.
  vtkNew<vtkXMLDataElement> element;
  node->WriteXML(element);
  auto read = vtkSmartPointer<NodeType>::New();
  read->ReadXMLAttributes(element);
  return read;
}
} // namespace

class vtkKivoRegionNodesTest : public QObject
{
  Q_OBJECT

private slots:
  void clipModelsSettings();
  void roiBoxFollowsTransforms();
  void roiListHoldsRegions();
  void damagedRegionListInSceneFileIsIgnored();
  void classesAreRegistered();
};

//----------------------------------------------------------------------------
void vtkKivoRegionNodesTest::clipModelsSettings()
{
  vtkNew<vtkKivoClipModelsNode> node;
  QCOMPARE(node->GetClipType(), int(vtkKivoClipModelsNode::ClipIntersection));
  QCOMPARE(node->GetClippingMethod(), vtkKivoClipModelsNode::Straight);
  vtkKivoEventRecorder events;
  events.Observe(node, vtkCommand::ModifiedEvent);
  // Four of these five calls change a setting; repeating WholeCells is silent, so the count is 4.
  node->SetClipType(vtkKivoClipModelsNode::ClipUnion);
  node->SetRedSliceClipState(vtkKivoClipModelsNode::ClipPositiveSpace);
  node->SetGreenSliceClipState(vtkKivoClipModelsNode::ClipNegativeSpace);
  node->SetClippingMethod(vtkKivoClipModelsNode::WholeCells);
  node->SetClippingMethod(vtkKivoClipModelsNode::WholeCells);
  QCOMPARE(events.Count(vtkCommand::ModifiedEvent), 4);

  // The node type is spelled out because template deduction does not apply the conversion from
  // vtkNew to a raw pointer.
  auto read = ThroughXML<vtkKivoClipModelsNode>(node);
  // Plain numbers are compared on purpose here: union is 1, positive space 1 and negative space 2.
  // The yellow slice was never set and must read back as 0.
  QCOMPARE(read->GetClipType(), 1);
  QCOMPARE(read->GetRedSliceClipState(), 1);
  QCOMPARE(read->GetYellowSliceClipState(), 0);
  QCOMPARE(read->GetGreenSliceClipState(), 2);
  QCOMPARE(read->GetClippingMethod(), vtkKivoClipModelsNode::WholeCells);
  vtkNew<vtkKivoClipModelsNode> copy;
  copy->Copy(node);
  QCOMPARE(copy->GetGreenSliceClipState(), 2);
}

//----------------------------------------------------------------------------
void vtkKivoRegionNodesTest::roiBoxFollowsTransforms()
{
  vtkNew<vtkKivoROINode> roi;
  QCOMPARE(roi->GetVisibility(), 1);
  QCOMPARE(roi->GetInteractiveMode(), 1);
  roi->SetXYZ(10.0, 20.0, 30.0);
  roi->SetRadiusXYZ(5.0, 6.0, 7.0);
  roi->InsideOutOn();
  QVERIFY(roi->GetDefaultStorageNodeClassName().empty());

  vtkNew<vtkMatrix4x4> shift;
  // The translation sits in the last column of the matrix, so this moves the box by -10 in x and 5
  // in z: the centre goes from (10, 20, 30) to (0, 20, 35). A pure shift leaves the radii alone.
  shift->SetElement(0, 3, -10.0);
  shift->SetElement(2, 3, 5.0);
  roi->ApplyTransformMatrix(shift);
  // QCOMPARE allows doubles a relative error, which shrinks to nothing at zero; 10 - 10 is exact,
  // so the comparison holds.
  QCOMPARE(roi->GetXYZ()[0], 0.0);
  QCOMPARE(roi->GetXYZ()[2], 35.0);
  QCOMPARE(roi->GetRadiusXYZ()[1], 6.0);

  auto read = ThroughXML<vtkKivoROINode>(roi);
  QCOMPARE(read->GetXYZ()[2], 35.0);
  QCOMPARE(read->GetRadiusXYZ()[2], 7.0);
  QCOMPARE(read->GetInsideOut(), 1);
}

//----------------------------------------------------------------------------
void vtkKivoRegionNodesTest::roiListHoldsRegions()
{
  vtkNew<vtkKivoROIListNode> list;
  const double centre[3] = { 1.5, -2.0, 3.0 };
  const double radius[3] = { 4.0, 5.0, 6.0 };
  const double otherCentre[3] = { 0.0, 0.0, 0.1 };
  vtkKivoEventRecorder events;
  events.Observe(list, vtkCommand::ModifiedEvent);
  // AddROI returns the index of the new region. Without the last argument a region starts
  // selected; the second one passes 0 and stays unselected.
  QCOMPARE(list->AddROI(centre, radius), 0);
  QCOMPARE(list->AddROI(otherCentre, radius, 0), 1);
  QCOMPARE(events.Count(vtkCommand::ModifiedEvent), 2);
  QCOMPARE(list->GetNumberOfROIs(), 2);
  QCOMPARE(list->GetNthROISelected(0), 1);
  QCOMPARE(list->GetNthROISelected(1), 0);
  QCOMPARE(list->GetNthROIXYZ(0)[1], -2.0);
  QCOMPARE(list->GetNthROIRadiusXYZ(1)[2], 6.0);
  {
    // Indices past the end or below zero give null, or 0 for the selected flag, and one error
    // each. As 0 is also the answer for an unselected region, the error is what tells the two
    // apart.
    vtkKivoErrorCounter errors(list);
    QVERIFY(!list->GetNthROIXYZ(2));
    QVERIFY(!list->GetNthROIRadiusXYZ(-1));
    QCOMPARE(list->GetNthROISelected(5), 0);
    QCOMPARE(errors.Messages.size(), size_t(3));
  }

  auto read = ThroughXML<vtkKivoROIListNode>(list);
  QCOMPARE(read->GetNumberOfROIs(), 2);
  QCOMPARE(read->GetNthROIXYZ(1)[2], 0.1);
  QCOMPARE(read->GetNthROISelected(1), 0);
  vtkNew<vtkKivoROIListNode> copy;
  copy->Copy(list);
  QCOMPARE(copy->GetNthROIXYZ(0)[0], 1.5);
}

//----------------------------------------------------------------------------
void vtkKivoRegionNodesTest::damagedRegionListInSceneFileIsIgnored()
{
  // A damaged or hostile scene file must neither crash nor claim more regions than it holds.
  vtkNew<vtkKivoROIListNode> list;
  const double centre[3] = { 1.0, 2.0, 3.0 };
  // This region is in the list before reading, so the final count of 1 shows that refused
  // attributes leave the present content as it was.
  list->AddROI(centre, centre);
  vtkNew<vtkXMLDataElement> element;
  element->SetName("ROIList");
  // The count claims two billion regions while the data holds six numbers. The reader must compare
  // the two before it reserves memory or loops by the count.
  element->SetAttribute("numberOfROIs", "2000000000");
  element->SetAttribute("rois", "1 2 3 4 5 6");
  vtkKivoErrorCounter warnings(list, vtkCommand::WarningEvent);
  list->ReadXMLAttributes(element);
  QCOMPARE(warnings.Messages.size(), size_t(1));
  QCOMPARE(list->GetNumberOfROIs(), 1);
}

//----------------------------------------------------------------------------
void vtkKivoRegionNodesTest::classesAreRegistered()
{
  vtkNew<vtkKivoScene> scene;
  for (const char* className : { "vtkKivoClipModelsNode", "vtkKivoROINode", "vtkKivoROIListNode" })
  {
    vtkKivoNode* node = scene->AddNewNodeByClass(className);
    // The class name is passed as the message, so a failure tells which class could not be
    // created.
    QVERIFY2(node, className);
    QCOMPARE(node->GetClassName(), className);
  }
  QVERIFY(scene->GetFirstNodeByClass("vtkKivoROINode")->IsA("vtkKivoTransformableNode"));
}

QTEST_APPLESS_MAIN(vtkKivoRegionNodesTest)
#include "vtkKivoRegionNodesTest.moc"
