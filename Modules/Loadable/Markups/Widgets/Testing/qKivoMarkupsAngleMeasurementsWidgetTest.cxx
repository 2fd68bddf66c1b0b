/*
 * Checks that the angle options widget and an angle node follow each other, and that they stop
 * doing so once the widget is given a node of another type. Each test builds its own scene, nodes
 * and widget, so the tests share nothing. The inner controls are looked up by object name, so
 * renaming one in the widget breaks the tests.
 */
#include "qKivoMarkupsAngleMeasurementsWidget.h"

#include "qKivoMarkupsOptionsWidgetsTesting.h"

#include "vtkKivoMarkupsAngleNode.h"
#include "vtkKivoMarkupsLineNode.h"

#include "qKivoCoordinatesWidget.h"

#include <QComboBox>
#include <QTest>

class qKivoMarkupsAngleMeasurementsWidgetTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void orientedModesEnableTheAxis_data();
  void orientedModesEnableTheAxis();
  void foreignNodeEndsTheObservation();
};

void qKivoMarkupsAngleMeasurementsWidgetTest::orientedModesEnableTheAxis_data()
{
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("axisEnabled");
  QTest::newRow("Minimal") << 0 << false;
  QTest::newRow("Oriented signed") << 1 << true;
  QTest::newRow("Oriented positive") << 2 << true;
}

void qKivoMarkupsAngleMeasurementsWidgetTest::orientedModesEnableTheAxis()
{
  QFETCH(int, mode);
  QFETCH(bool, axisEnabled);
  vtkNew<vtkKivoScene> scene;
  auto* angle = qKivoMarkupsTestingAdd<vtkKivoMarkupsAngleNode>(scene);
  angle->SetOrientationRotationAxis(0.25, 0.5, -1.0);
  const vtkMTimeType before = angle->GetMTime();
  qKivoMarkupsAngleMeasurementsWidget widget;
  QVERIFY(!widget.isEnabled());
  widget.setKivoMarkupsNode(angle);
  QVERIFY(widget.isEnabled());
  // Showing a node must not write to it, or merely selecting it would mark it as modified.
  QCOMPARE(angle->GetMTime(), before);
  auto* axis = widget.findChild<qKivoCoordinatesWidget*>("rotationAxisCoordinatesWidget");
  QCOMPARE(axis->coordinates()[1], 0.5);
  QVERIFY(!axis->isEnabled());
  // For mode 0 the index does not change and the combo box sends no signal, so that row checks the
  // starting state.
  widget.findChild<QComboBox*>("angleMeasurementModeComboBox")->setCurrentIndex(mode);
  QCOMPARE(angle->GetAngleMeasurementMode(), mode);
  QCOMPARE(axis->isEnabled(), axisEnabled);
}

void qKivoMarkupsAngleMeasurementsWidgetTest::foreignNodeEndsTheObservation()
{
  vtkNew<vtkKivoScene> scene;
  auto* angle = qKivoMarkupsTestingAdd<vtkKivoMarkupsAngleNode>(scene);
  auto* line = qKivoMarkupsTestingAdd<vtkKivoMarkupsLineNode>(scene);
  qKivoMarkupsAngleMeasurementsWidget widget;
  widget.setKivoMarkupsNode(angle);
  auto* combo = widget.findChild<QComboBox*>("angleMeasurementModeComboBox");
  widget.setKivoMarkupsNode(line);
  QVERIFY(!widget.kivoMarkupsNode());
  // The line is refused as a node, yet the widget stays enabled; only before the first node was it
  // disabled.
  QVERIFY(widget.isEnabled());
  // The previous angle's changes no longer reach the widget, and edits reach no node.
  angle->SetAngleMeasurementMode(2);
  // Still the index taken from the angle before the switch, although the angle is now at 2.
  QCOMPARE(combo->currentIndex(), 0);
  combo->setCurrentIndex(1);
  QCOMPARE(angle->GetAngleMeasurementMode(), 2);
}

QTEST_MAIN(qKivoMarkupsAngleMeasurementsWidgetTest)
#include "qKivoMarkupsAngleMeasurementsWidgetTest.moc"
