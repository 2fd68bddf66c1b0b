/*
 * Drives the folder display node and the measurement object through their public calls and
 * compares the results with fixed values. The folder half builds a small hierarchy in a scene,
 * asks which folder's display node wins for a data node, then sends the folder setting through XML
 * and through a copy. The measurement half needs no scene: it sets and clears a value, counts
 * change events and formats the value as text. Each slot builds its own objects, so no order
 * between slots is needed.
 */
#include "vtkKivoFolderDisplayNode.h"

#include "vtkKivoMeasurement.h"
#include "vtkKivoScene.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkKivoTestingNodes.h"

#include <vtkXMLDataElement.h>

#include <QTest>

#include <cstdio>

// Has no fields, so nothing carries over from one slot to the next. The slot ending in _data is
// not run as a test by itself: Qt Test calls it to fill the table for the slot of the same name.
class vtkKivoFolderDisplayAndMeasurementTest : public QObject
{
  Q_OBJECT

private slots:
  void nearestApplyingFolderOverridesTheBranch();
  void folderSettingRoundTrips();
  void measurementValueAndResult();
  void measurementInputNodeIsNotKeptAlive();
  void measurementPrintFormats_data();
  void measurementPrintFormats();
};

//----------------------------------------------------------------------------
void vtkKivoFolderDisplayAndMeasurementTest::nearestApplyingFolderOverridesTheBranch()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoRegisterTestingNodes(scene);
  vtkKivoSubjectHierarchyNode* hierarchy = scene->GetSubjectHierarchyNode();
  QVERIFY(hierarchy);
  vtkIdType outer = hierarchy->CreateFolderItem(hierarchy->GetSceneItemID(), "Outer");
  vtkIdType inner = hierarchy->CreateFolderItem(outer, "Inner");
  vtkNew<vtkKivoTestingDataNode> data;
  scene->AddNode(data);
  vtkIdType dataItem = hierarchy->GetItemByDataNode(data);
  // Both outcomes of adding the node are accepted: an item that already exists is moved into the
  // inner folder, otherwise one is created there. Either way the chain upwards is data, Inner,
  // Outer, which the checks below depend on.
  if (dataItem)
  {
    hierarchy->SetItemParent(dataItem, inner);
  }
  else
  {
    dataItem = hierarchy->CreateItem(inner, data);
  }
  QVERIFY(dataItem);
  QVERIFY(!vtkKivoFolderDisplayNode::GetOverridingHierarchyDisplayNode(data));

  vtkNew<vtkKivoFolderDisplayNode> outerDisplay;
  vtkNew<vtkKivoFolderDisplayNode> innerDisplay;
  scene->AddNode(outerDisplay);
  scene->AddNode(innerDisplay);
  hierarchy->SetItemDataNode(outer, outerDisplay);
  hierarchy->SetItemDataNode(inner, innerDisplay);
  // Both folders carry a display node now, yet the answer is still null, because applying to the
  // branch starts switched off.
  QVERIFY(!vtkKivoFolderDisplayNode::GetOverridingHierarchyDisplayNode(data));

  outerDisplay->ApplyDisplayPropertiesOnBranchOn();
  // Inner is nearer but still switched off, so the search passes over it and ends at Outer. Once
  // Inner is switched on as well, it wins although Outer still applies.
  QCOMPARE(vtkKivoFolderDisplayNode::GetOverridingHierarchyDisplayNode(data),
           static_cast<vtkKivoDisplayNode*>(outerDisplay));
  innerDisplay->ApplyDisplayPropertiesOnBranchOn();
  QCOMPARE(vtkKivoFolderDisplayNode::GetOverridingHierarchyDisplayNode(data),
           static_cast<vtkKivoDisplayNode*>(innerDisplay));

  // The folder's own display node is not overridden by itself; nodes without item have none.
  QCOMPARE(vtkKivoFolderDisplayNode::GetOverridingHierarchyDisplayNode(innerDisplay),
           static_cast<vtkKivoDisplayNode*>(outerDisplay));
  vtkNew<vtkKivoTestingDataNode> outside;
  QVERIFY(!vtkKivoFolderDisplayNode::GetOverridingHierarchyDisplayNode(outside));
  QVERIFY(!vtkKivoFolderDisplayNode::GetOverridingHierarchyDisplayNode(nullptr));
}

//----------------------------------------------------------------------------
void vtkKivoFolderDisplayAndMeasurementTest::folderSettingRoundTrips()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoNode* node = scene->AddNewNodeByClass("vtkKivoFolderDisplayNode");
  auto* folder = vtkKivoFolderDisplayNode::SafeDownCast(node);
  QVERIFY(folder);
  QCOMPARE(folder->GetHideFromEditors(), 1);
  QVERIFY(!folder->GetApplyDisplayPropertiesOnBranch());
  // The flag starts false, so true after reading or copying can only have come from the source. A
  // value equal to the default would prove nothing.
  folder->SetApplyDisplayPropertiesOnBranch(true);
  folder->SetColor(0.1, 0.2, 0.3);
  vtkNew<vtkXMLDataElement> element;
  folder->WriteXML(element);
  vtkNew<vtkKivoFolderDisplayNode> read;
  read->ReadXMLAttributes(element);
  QVERIFY(read->GetApplyDisplayPropertiesOnBranch());
  QCOMPARE(read->GetColor()[2], 0.3);
  vtkNew<vtkKivoFolderDisplayNode> copy;
  copy->Copy(folder);
  QVERIFY(copy->GetApplyDisplayPropertiesOnBranch());
}

//----------------------------------------------------------------------------
void vtkKivoFolderDisplayAndMeasurementTest::measurementValueAndResult()
{
  vtkNew<vtkKivoMeasurement> measurement;
  QVERIFY(measurement->GetEnabled());
  QVERIFY(!measurement->GetValueDefined());
  QCOMPARE(measurement->GetValueWithUnitsAsPrintableString(), std::string());
  QCOMPARE(measurement->GetLastComputationResultAsPrintableString(), std::string("No change"));

  vtkKivoEventRecorder events;
  events.Observe(measurement, vtkCommand::ModifiedEvent);
  measurement->SetName("length");
  measurement->SetUnits("mm");
  measurement->SetValue(12.5);
  // Repeating 12.5 changes nothing and must stay silent: the five setter calls here are expected
  // to give four events.
  measurement->SetValue(12.5);
  measurement->SetLastComputationResult(vtkKivoMeasurement::OK);
  QCOMPARE(events.Count(vtkCommand::ModifiedEvent), 4);
  QVERIFY(measurement->GetValueDefined());
  QCOMPARE(measurement->GetLastComputationResultAsPrintableString(), std::string("OK"));

  vtkNew<vtkKivoMeasurement> copy;
  copy->Copy(measurement);
  QCOMPARE(copy->GetName(), "length");
  QCOMPARE(copy->GetValue(), 12.5);
  QVERIFY(copy->GetValueDefined());
  QCOMPARE(copy->GetLastComputationResult(), int(vtkKivoMeasurement::OK));

  // Clearing drops the value and records the reason in one call. The printable value must become
  // empty again, so that the old 12.5 is not shown beside a failed computation.
  measurement->ClearValue(vtkKivoMeasurement::InsufficientInput);
  QVERIFY(!measurement->GetValueDefined());
  QCOMPARE(measurement->GetLastComputationResultAsPrintableString(),
           std::string("Insufficient input"));
  QCOMPARE(measurement->GetValueWithUnitsAsPrintableString(), std::string());
}

//----------------------------------------------------------------------------
void vtkKivoFolderDisplayAndMeasurementTest::measurementInputNodeIsNotKeptAlive()
{
  vtkNew<vtkKivoMeasurement> measurement;
  vtkNew<vtkKivoMeasurement> copy;
  {
    // The block bounds the node's life: vtkNew gives up its reference at the closing brace. The
    // measurement must then answer null, which shows that it neither owns the node nor keeps a
    // stale pointer.
    vtkNew<vtkKivoTestingNode> node;
    measurement->SetInputKivoNode(node);
    QCOMPARE(measurement->GetInputKivoNode(), static_cast<vtkKivoNode*>(node));
    // A copy measures whatever node it is given to, never the original's.
    copy->Copy(measurement);
    QVERIFY(!copy->GetInputKivoNode());
  }
  QVERIFY(!measurement->GetInputKivoNode());
}

//----------------------------------------------------------------------------
void vtkKivoFolderDisplayAndMeasurementTest::measurementPrintFormats_data()
{
  QTest::addColumn<QString>("format");
  QTest::addColumn<QString>("expected");
  char defaultText[64];
  // Gives the text expected whenever the default format is in effect: four significant digits and
  // no space before the unit, so 12.3456 becomes "12.35mm".
  std::snprintf(defaultText, sizeof(defaultText), "%-#4.4g%s", 12.3456, "mm");
  QTest::newRow("default format") << "%-#4.4g%s" << QString(defaultText);
  QTest::newRow("fixed with a space") << "%.2f %s"
                                      << "12.35 mm";
  QTest::newRow("value only") << "%.1f"
                              << "12.3";
  QTest::newRow("literal percent") << "%.0f%% of %s"
                                   << "12% of mm";
  // Formats that would read arguments that are not there are not used.
  QTest::newRow("text first is refused") << "%s %f" << QString(defaultText);
  // One number and one text are supplied, so a second %f would take the text pointer for a number.
  // In the next rows %n would write through an argument and the star would take one as a width.
  QTest::newRow("two values are refused") << "%f %f" << QString(defaultText);
  QTest::newRow("writing conversion is refused") << "%n%f" << QString(defaultText);
  QTest::newRow("star width is refused") << "%*f" << QString(defaultText);
  // Reads no argument at all, but the value would not show, so the default text is expected here
  // too.
  QTest::newRow("no conversion is refused") << "length" << QString(defaultText);
}

void vtkKivoFolderDisplayAndMeasurementTest::measurementPrintFormats()
{
  QFETCH(QString, format);
  QFETCH(QString, expected);
  vtkNew<vtkKivoMeasurement> measurement;
  measurement->SetUnits("mm");
  measurement->SetValue(12.3456);
  measurement->SetPrintFormat(format.toUtf8().constData());
  QCOMPARE(QString::fromStdString(measurement->GetValueWithUnitsAsPrintableString()), expected);
}

// Supplies a main function without an application object, which is enough because no slot needs an
// event loop. The moc include must follow in this source, since the Q_OBJECT class is declared
// here and not in a header.
QTEST_APPLESS_MAIN(vtkKivoFolderDisplayAndMeasurementTest)
#include "vtkKivoFolderDisplayAndMeasurementTest.moc"
