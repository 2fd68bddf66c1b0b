/*
 * Checks the ROI options widget against a ROI node in a scene, in both directions: the node's box
 * sets the range sliders, and the sliders and the visibility button change the node and its
 * display nodes. Event counters are attached after the setup, so they count just the step under
 * test.
 */
#include "qKivoMarkupsROIWidget.h"

#include "qKivoMarkupsOptionsWidgetsTesting.h"

#include "vtkKivoMarkupsROINode.h"

#include "halvaneVTKEventCounter.h"
#include "qKivoRangeWidget.h"

#include <QToolButton>
#include <QTest>

#include "vtkKivoMarkupsROIDisplayNode.h"

class qKivoMarkupsROIWidgetTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void rangesWidenAndNeverNarrow();
  void rangeDragRewritesTheBoxOnce();
  void hidingChangesEveryDisplayNode();
};

void qKivoMarkupsROIWidgetTest::rangesWidenAndNeverNarrow()
{
  vtkNew<vtkKivoScene> scene;
  auto* roi = qKivoMarkupsTestingAdd<vtkKivoMarkupsROINode>(scene);
  roi->SetXYZ(0.0, 0.0, 0.0);
  roi->SetRadiusXYZ(150.0, 10.0, 10.0);
  const vtkMTimeType before = roi->GetMTime();
  qKivoMarkupsROIWidget widget;
  QVERIFY(!widget.isEnabled());
  widget.setKivoMarkupsNode(roi);
  QVERIFY(widget.isEnabled());
  QCOMPARE(roi->GetMTime(), before);
  auto* lr = widget.findChild<qKivoRangeWidget*>("LRRangeWidget");
  auto* pa = widget.findChild<qKivoRangeWidget*>("PARangeWidget");
  QCOMPARE(lr->minimum(), -150.0);
  QCOMPARE(lr->maximum(), 150.0);
  // A radius of 10 gives the values -10 and 10, which fit the existing limits, so the minimum
  // stays at -100. The radius of 150 on the other axis had to widen them.
  QCOMPARE(pa->minimum(), -100.0);
  QCOMPARE(pa->minimumValue(), -10.0);
  roi->SetRadiusXYZ(5.0, 5.0, 5.0);
  // The smaller box moves the values to -5 and 5 but leaves the widened limits.
  QCOMPARE(lr->minimum(), -150.0);
  QCOMPARE(lr->minimumValue(), -5.0);
}

void qKivoMarkupsROIWidgetTest::rangeDragRewritesTheBoxOnce()
{
  vtkNew<vtkKivoScene> scene;
  auto* roi = qKivoMarkupsTestingAdd<vtkKivoMarkupsROINode>(scene);
  roi->SetXYZ(0.0, 0.0, 0.0);
  roi->SetRadiusXYZ(10.0, 20.0, 30.0);
  qKivoMarkupsROIWidget widget;
  widget.setKivoMarkupsNode(roi);
  halvaneVTKEventCounter modified(roi, vtkCommand::ModifiedEvent);
  // The new centre is (10 + 50) / 2 = 30 and the new radius (50 - 10) / 2 = 20. Both change, yet
  // observers must see a single event.
  widget.findChild<qKivoRangeWidget*>("LRRangeWidget")->setValues(10.0, 50.0);
  QCOMPARE(modified.Count, 1);
  double center[3], radius[3];
  roi->GetXYZ(center);
  roi->GetRadiusXYZ(radius);
  QCOMPARE(center[0], 30.0);
  QCOMPARE(radius[0], 20.0);
  QCOMPARE(radius[1], 20.0);
  QCOMPARE(radius[2], 30.0);
}

void qKivoMarkupsROIWidgetTest::hidingChangesEveryDisplayNode()
{
  vtkNew<vtkKivoScene> scene;
  auto* roi = qKivoMarkupsTestingAdd<vtkKivoMarkupsROINode>(scene);
  vtkNew<vtkKivoMarkupsROIDisplayNode> second;
  scene->AddNode(second);
  // The helper has already created a default display node, so this one is the ROI's second.
  roi->AddAndObserveDisplayNodeID(second->GetID());
  roi->SetDisplayVisibility(1);
  qKivoMarkupsROIWidget widget;
  widget.setKivoMarkupsNode(roi);
  auto* button = widget.findChild<QToolButton*>("DisplayClippingBoxButton");
  QVERIFY(button->isChecked());
  halvaneVTKEventCounter first(roi->GetNthDisplayNode(0), vtkCommand::ModifiedEvent);
  halvaneVTKEventCounter other(second, vtkCommand::ModifiedEvent);
  button->click();
  QCOMPARE(roi->GetNthDisplayNode(0)->GetVisibility(), 0);
  QCOMPARE(second->GetVisibility(), 0);
  QCOMPARE(first.Count, 1);
  QCOMPARE(other.Count, 1);
  QVERIFY(!button->isChecked());
}

QTEST_MAIN(qKivoMarkupsROIWidgetTest)
#include "qKivoMarkupsROIWidgetTest.moc"
