/*
 * Checks the plane options widget against markups nodes in a real scene. The tests give the widget
 * a node, drive its child controls, found by object name, and read the result back from the node.
 * The node's modified time serves as proof that nothing was written.
 */
#include "qKivoMarkupsPlaneWidget.h"

#include "qKivoMarkupsOptionsWidgetsTesting.h"

#include "vtkKivoMarkupsAngleNode.h"
#include "vtkKivoMarkupsPlaneNode.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTest>

class qKivoMarkupsPlaneWidgetTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void otherTypeDisablesAndHides();
  void automaticSizeModeDisablesSizeAndBounds();
  void reversedBoundsReachTheNodeSwapped();
};

void qKivoMarkupsPlaneWidgetTest::otherTypeDisablesAndHides()
{
  vtkNew<vtkKivoScene> scene;
  auto* angle = qKivoMarkupsTestingAdd<vtkKivoMarkupsAngleNode>(scene);
  auto* plane = qKivoMarkupsTestingAdd<vtkKivoMarkupsPlaneNode>(scene);
  qKivoMarkupsPlaneWidget widget;
  QVERIFY(!widget.isEnabled() && widget.isHidden());
  widget.setKivoMarkupsNode(plane);
  QVERIFY(widget.isEnabled() && !widget.isHidden());
  widget.setKivoMarkupsNode(static_cast<vtkKivoNode*>(angle));
  QVERIFY(!widget.isEnabled() && widget.isHidden());
  // The widget keeps the node it was given even though the type does not fit; only the plane
  // accessor turns null.
  QCOMPARE(widget.kivoMarkupsNode(), angle);
  QVERIFY(!widget.kivoPlaneNode());
  const vtkMTimeType before = angle->GetMTime();
  widget.onPlaneSizeSpinBoxChanged();
  QCOMPARE(angle->GetMTime(), before);
}

void qKivoMarkupsPlaneWidgetTest::automaticSizeModeDisablesSizeAndBounds()
{
  vtkNew<vtkKivoScene> scene;
  auto* plane = qKivoMarkupsTestingAdd<vtkKivoMarkupsPlaneNode>(scene);
  const vtkMTimeType before = plane->GetMTime();
  qKivoMarkupsPlaneWidget widget;
  widget.setKivoMarkupsNode(plane);
  // Filling the controls from the node must not write the same values back to it.
  QCOMPARE(plane->GetMTime(), before);
  auto* size = widget.findChild<QDoubleSpinBox*>("sizeXSpinBox");
  auto* bounds = widget.findChild<QDoubleSpinBox*>("boundsYMaxSpinBox");
  QVERIFY(!size->isEnabled() && !bounds->isEnabled());
  // The index is the position in the combo box, so reordering its items breaks this check and the
  // plane type check below.
  widget.findChild<QComboBox*>("planeSizeModeComboBox")->setCurrentIndex(1);
  QCOMPARE(plane->GetSizeMode(), int(vtkKivoMarkupsPlaneNode::SizeModeAbsolute));
  QVERIFY(size->isEnabled() && bounds->isEnabled());
  widget.findChild<QComboBox*>("planeTypeComboBox")->setCurrentIndex(2);
  QCOMPARE(plane->GetPlaneType(), int(vtkKivoMarkupsPlaneNode::PlaneTypePlaneFit));
}

void qKivoMarkupsPlaneWidgetTest::reversedBoundsReachTheNodeSwapped()
{
  vtkNew<vtkKivoScene> scene;
  auto* plane = qKivoMarkupsTestingAdd<vtkKivoMarkupsPlaneNode>(scene);
  plane->SetSizeMode(vtkKivoMarkupsPlaneNode::SizeModeAbsolute);
  qKivoMarkupsPlaneWidget widget;
  widget.setKivoMarkupsNode(plane);
  auto* xMin = widget.findChild<QDoubleSpinBox*>("boundsXMinSpinBox");
  auto* xMax = widget.findChild<QDoubleSpinBox*>("boundsXMaxSpinBox");
  // The order matters. With a starting minimum at or below -30, this step leaves a proper range;
  // the next one makes the pair 40 and -30, which the node receives as -30 and 40.
  xMax->setValue(-30.0);
  xMin->setValue(40.0);
  double bounds[4];
  plane->GetPlaneBounds(bounds);
  QCOMPARE(bounds[0], -30.0);
  QCOMPARE(bounds[1], 40.0);
  QCOMPARE(xMin->value(), -30.0);
  QCOMPARE(xMax->value(), 40.0);
}

QTEST_MAIN(qKivoMarkupsPlaneWidgetTest)
#include "qKivoMarkupsPlaneWidgetTest.moc"
