/*
 * Drives the curve settings widget through its child controls and compares the curve nodes
 * afterwards: resampling, the curve type and cost function, the weighting function and the search
 * radius. Every test makes its own scene, a square curve and a widget, sets the node and then
 * calls updateWidgetFromKivo, so that the result does not hang on when the widget refreshes
 * itself. The controls are found by object name, and those names must match the widget's exactly.
 */
#include "qKivoMarkupsCurveSettingsWidget.h"

#include "qKivoMarkupsOptionsWidgetsTesting.h"

#include "vtkKivoMarkupsClosedCurveNode.h"
#include "vtkKivoMarkupsCurveNode.h"

#include "halvaneVTKEventCounter.h"
#include "qKivoNodeComboBox.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <ctkSliderWidget.h>

#include <vtkMath.h>

#include <cmath>

namespace
{
// Adds the four corners in order round the square without repeating the first; the fourth side
// exists only if NodeType closes the curve. With straight sides of 100, the open curve is 300 long
// and the closed one 400.
template<class NodeType>
NodeType* addSquare(vtkKivoScene* scene, double side)
{
  auto* curve = qKivoMarkupsTestingAdd<NodeType>(scene, "C");
  curve->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0));
  curve->AddControlPoint(vtkVector3d(side, 0.0, 0.0));
  curve->AddControlPoint(vtkVector3d(side, side, 0.0));
  curve->AddControlPoint(vtkVector3d(0.0, side, 0.0));
  return curve;
}
} // namespace

class qKivoMarkupsCurveSettingsWidgetTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void resampleToTwentyPoints_data();
  void resampleToTwentyPoints();
  void resampleIntoTheOutputNode();
  void surfaceGroupAndWeightingField();
  void quickTypingWritesOnce();
  void searchRadiusIsAFraction();
};

void qKivoMarkupsCurveSettingsWidgetTest::resampleToTwentyPoints_data()
{
  QTest::addColumn<bool>("closed");
  QTest::addColumn<double>("points");
  QTest::addColumn<int>("expected");
  QTest::newRow("closed curve: length / 20") << true << 20.0 << 20;
  QTest::newRow("open curve: length / 19") << false << 20.0 << 20;
  // In the last two rows the spacing would divide by zero, by 1 - 1 for the open curve and by 0
  // for the closed one, so the four corners must stay.
  QTest::newRow("1 point does nothing") << false << 1.0 << 4;
  QTest::newRow("0 points do nothing") << true << 0.0 << 4;
}

void qKivoMarkupsCurveSettingsWidgetTest::resampleToTwentyPoints()
{
  QFETCH(bool, closed);
  QFETCH(double, points);
  QFETCH(int, expected);
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsCurveNode* curve = closed
                                     ? static_cast<vtkKivoMarkupsCurveNode*>(
                                         addSquare<vtkKivoMarkupsClosedCurveNode>(scene, 100.0))
                                     : addSquare<vtkKivoMarkupsCurveNode>(scene, 100.0);
  // Measured before the click, because resampling replaces the points it is measured on.
  const double length = curve->GetCurveLengthWorld(0, -1);
  qKivoMarkupsCurveSettingsWidget widget;
  // The output selector chooses among the scene's nodes, so the resampling tests give the widget a
  // scene; the others leave it out.
  widget.setKivoScene(scene);
  widget.setKivoMarkupsNode(curve);
  widget.updateWidgetFromKivo();
  widget.findChild<QDoubleSpinBox*>("resampleCurveNumerOfOutputPointsSpinBox")->setValue(points);
  widget.findChild<QPushButton*>("resampleCurveButton")->click();
  QCOMPARE(curve->GetNumberOfControlPoints(), expected);
  if (expected == 20)
  {
    // Twenty points cut a closed curve into 20 pieces, but an open one, which keeps both ends,
    // into 19: a length of 400 gives 400 / 20 = 20, one of 300 gives 300 / 19, about 15.79. The
    // check uses the straight distance, so the first two points must lie on a straight stretch.
    const double spacing = length / (closed ? 20.0 : 19.0);
    double a[3], b[3];
    curve->GetNthControlPointPositionWorld(0, a);
    curve->GetNthControlPointPositionWorld(1, b);
    QVERIFY(std::abs(std::sqrt(vtkMath::Distance2BetweenPoints(a, b)) - spacing) < 1e-6);
  }
}

void qKivoMarkupsCurveSettingsWidgetTest::resampleIntoTheOutputNode()
{
  vtkNew<vtkKivoScene> scene;
  auto* curve = addSquare<vtkKivoMarkupsCurveNode>(scene, 100.0);
  auto* output = qKivoMarkupsTestingAdd<vtkKivoMarkupsCurveNode>(scene, "Out");
  auto* flat = qKivoMarkupsTestingAdd<vtkKivoMarkupsCurveNode>(scene, "Flat");
  // Two points in the same place: enough points for a curve, but a length of 0.
  flat->AddControlPoint(vtkVector3d(5.0, 5.0, 5.0));
  flat->AddControlPoint(vtkVector3d(5.0, 5.0, 5.0));
  qKivoMarkupsCurveSettingsWidget widget;
  widget.setKivoScene(scene);
  widget.setKivoMarkupsNode(curve);
  widget.updateWidgetFromKivo();
  auto* selector = widget.findChild<qKivoNodeComboBox*>("resampleCurveOutputNodeSelector");
  selector->setCurrentNode(output);
  widget.findChild<QPushButton*>("resampleCurveButton")->click();
  // With an output node chosen, the source keeps its four corners. No number is typed in this
  // test, so the 20 points come from the spin box's starting value.
  QCOMPARE(curve->GetNumberOfControlPoints(), 4);
  QCOMPARE(output->GetNumberOfControlPoints(), 20);

  // A curve without length is left alone (its spacing would be 0).
  selector->setCurrentNode(nullptr);
  // With no output node the result would go into the curve itself, so the unchanged point count
  // and time show that nothing was written.
  widget.setKivoMarkupsNode(flat);
  const vtkMTimeType before = flat->GetMTime();
  widget.findChild<QPushButton*>("resampleCurveButton")->click();
  QCOMPARE(flat->GetNumberOfControlPoints(), 2);
  QCOMPARE(flat->GetMTime(), before);
}

void qKivoMarkupsCurveSettingsWidgetTest::surfaceGroupAndWeightingField()
{
  vtkNew<vtkKivoScene> scene;
  auto* curve = addSquare<vtkKivoMarkupsCurveNode>(scene, 10.0);
  const vtkMTimeType before = curve->GetMTime();
  qKivoMarkupsCurveSettingsWidget widget;
  widget.setKivoMarkupsNode(curve);
  widget.updateWidgetFromKivo();
  // Qt counts a child that was never shown as hidden, so without this the isHidden checks below
  // could not tell the two cases apart.
  widget.show();
  QCOMPARE(curve->GetMTime(), before);
  auto* surface = widget.findChild<QGroupBox*>("surfaceCurveCollapsibleButton");
  auto* type = widget.findChild<QComboBox*>("curveTypeComboBox");
  auto* field = widget.findChild<QLineEdit*>("scalarFunctionLineEdit");
  // Runs through the five curve types; the surface group may be enabled for type 4 alone.
  for (int curveType = 0; curveType <= 4; ++curveType)
  {
    type->setCurrentIndex(curveType);
    QCOMPARE(curve->GetCurveType(), curveType);
    widget.updateWidgetFromKivo();
    QCOMPARE(surface->isEnabled(), curveType == 4);
  }
  auto* cost = widget.findChild<QComboBox*>("costFunctionComboBox");
  cost->setCurrentIndex(0);
  widget.updateWidgetFromKivo();
  // isHidden asks about the field itself, whereas isVisible would also be false whenever a parent
  // is not showing.
  QVERIFY(field->isHidden());
  cost->setCurrentIndex(3);
  QCOMPARE(curve->GetSurfaceCostFunctionType(), 3);
  widget.updateWidgetFromKivo();
  QVERIFY(!field->isHidden());
}

void qKivoMarkupsCurveSettingsWidgetTest::quickTypingWritesOnce()
{
  vtkNew<vtkKivoScene> scene;
  auto* curve = addSquare<vtkKivoMarkupsCurveNode>(scene, 10.0);
  qKivoMarkupsCurveSettingsWidget widget;
  widget.setKivoMarkupsNode(curve);
  widget.updateWidgetFromKivo();
  auto* field = widget.findChild<QLineEdit*>("scalarFunctionLineEdit");
  // Attached after the widget was filled, so that only events caused by the typing are counted.
  halvaneVTKEventCounter modified(curve, vtkCommand::ModifiedEvent);
  field->setText("a");
  field->setText("ab");
  field->setText("abc");
  // No event loop has run since the first setText, so a delayed write cannot have happened yet; a
  // count above 0 would mean a write per keystroke.
  QCOMPARE(modified.Count, 0);
  // Runs the event loop until the delayed write arrives, or fails after the macro's time limit.
  QTRY_COMPARE(modified.Count, 1);
  QCOMPARE(QString(curve->GetSurfaceDistanceWeightingFunction()), QString("abc"));
  // Waits on to catch a late second write, which a separate timer for each keystroke would cause.
  QTest::qWait(700);
  QCOMPARE(modified.Count, 1);
}

void qKivoMarkupsCurveSettingsWidgetTest::searchRadiusIsAFraction()
{
  vtkNew<vtkKivoScene> scene;
  auto* curve = addSquare<vtkKivoMarkupsCurveNode>(scene, 10.0);
  curve->SetSurfaceConstraintMaximumSearchRadiusTolerance(0.5);
  qKivoMarkupsCurveSettingsWidget widget;
  widget.setKivoMarkupsNode(curve);
  widget.updateWidgetFromKivo();
  auto* slider = widget.findChild<ctkSliderWidget*>("projectCurveMaxSearchRadiusSliderWidget");
  // The node holds a fraction and the slider a percentage: 0.5 shows as 50, and 25 is written back
  // as 0.25. Unlike the weighting function, the slider's value has to reach the node at once, as
  // nothing waits before the comparison.
  QCOMPARE(slider->value(), 50.0);
  slider->setValue(25.0);
  QCOMPARE(curve->GetSurfaceConstraintMaximumSearchRadiusTolerance(), 0.25);
}

QTEST_MAIN(qKivoMarkupsCurveSettingsWidgetTest)
#include "qKivoMarkupsCurveSettingsWidgetTest.moc"
