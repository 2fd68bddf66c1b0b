/*
 * Qt tests for the widgets that edit a transform node: the lone slider, the panel of three sliders
 * and the matrix grid. Most tests set up a node, attach an event counter to it, drive the widget
 * and then compare the node's matrix with one worked out from plain VTK transforms. The count
 * matters as much as the matrix: loading, clamping or switching the reference must leave the node
 * unwritten, and one edit must write it once. The helpers at the top build the expected matrices,
 * and a test with a _data slot runs once per row.
 */
#include "qKivoLinearTransformSlider.h"
#include "qKivoMatrixWidget.h"
#include "qKivoThreeDViewTesting.h"
#include "qKivoTransformSliders.h"
#include "qKivoWidgetsTesting.h"

#include "halvaneVTKEventCounter.h"
#include "halvaneWarningCollector.h"

#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QTest>

#include <ctkDoubleSpinBox.h>

#include <vtkThinPlateSplineTransform.h>
#include <vtkKivoBSplineTransformNode.h>
#include <vtkKivoGridTransformNode.h>
#include <vtkKivoLinearTransformNode.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoScene.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include <cmath>
#include <limits>

namespace
{
using qKivoWidgetsTesting::observationsOf;

// Counted by the tests to tell how often a node's transform was written, and looked up when they
// check that a widget observes its node.
const unsigned long TransformModified = vtkKivoTransformNode::TransformModifiedEvent;

/// Translation (10, 20, 30) after a 20 degree turn about (1, 2, 3): the global and the local
/// frame differ in every axis.
vtkSmartPointer<vtkMatrix4x4> startMatrix()
{
  vtkNew<vtkTransform> transform;
  // With PostMultiply each later operation acts after the earlier ones, so the last column holds
  // exactly 10, 20, 30. In the default order the translation would itself be turned, and the tests
  // that expect the slider to show 20 or 30 would fail.
  transform->PostMultiply();
  transform->RotateWXYZ(20.0, 1.0, 2.0, 3.0);
  transform->Translate(10.0, 20.0, 30.0);
  vtkSmartPointer<vtkMatrix4x4> matrix = vtkSmartPointer<vtkMatrix4x4>::New();
  // The transform owns its matrix and ends with this function, so the values are copied into a
  // matrix that outlives it.
  matrix->DeepCopy(transform->GetMatrix());
  return matrix;
}

// Fills a new matrix on each call, so a result kept as "before" stays as it was while the node
// changes.
vtkSmartPointer<vtkMatrix4x4> matrixOf(vtkKivoTransformNode* node)
{
  vtkSmartPointer<vtkMatrix4x4> matrix = vtkSmartPointer<vtkMatrix4x4>::New();
  node->GetMatrixTransformToParent(matrix);
  return matrix;
}

vtkSmartPointer<vtkMatrix4x4> translationMatrix(double x, double y, double z)
{
  vtkNew<vtkTransform> transform;
  transform->Translate(x, y, z);
  vtkSmartPointer<vtkMatrix4x4> matrix = vtkSmartPointer<vtkMatrix4x4>::New();
  matrix->DeepCopy(transform->GetMatrix());
  return matrix;
}

/// The change a slider of \a type makes by \a delta (degrees or length), as its own matrix.
vtkSmartPointer<vtkMatrix4x4> operationMatrix(int type, double delta)
{
  vtkNew<vtkTransform> operation;
  double axis[3] = { 0.0, 0.0, 0.0 };
  // Relies on the order of the enum: the three translation types come first, numbered from 0 as
  // LR, PA, IS, and the three rotation types follow in the same order. TRANSLATION_PA with 37.5
  // gives the vector (0, 37.5, 0).
  if (type <= qKivoLinearTransformSlider::TRANSLATION_IS)
  {
    axis[type] = delta;
    operation->Translate(axis);
  }
  else
  {
    // Subtracting the first rotation type gives the axis index, so ROTATION_PA yields the unit
    // axis (0, 1, 0), and delta is the angle in degrees.
    axis[type - qKivoLinearTransformSlider::ROTATION_LR] = 1.0;
    operation->RotateWXYZ(delta, axis);
  }
  vtkSmartPointer<vtkMatrix4x4> matrix = vtkSmartPointer<vtkMatrix4x4>::New();
  matrix->DeepCopy(operation->GetMatrix());
  return matrix;
}

// The right matrix acts on a point first. An operation on the left therefore works along the
// parent's axes, and one on the right along the node's own axes.
vtkSmartPointer<vtkMatrix4x4> product(vtkMatrix4x4* left, vtkMatrix4x4* right)
{
  vtkSmartPointer<vtkMatrix4x4> result = vtkSmartPointer<vtkMatrix4x4>::New();
  vtkMatrix4x4::Multiply4x4(left, right, result);
  return result;
}

// Stops at the first element that is off by more than the tolerance and logs it, because QVERIFY
// by itself would report just that the call returned false. A tolerance of 0.0 asks for equal
// values, which the tests use where nothing may have been written.
bool sameMatrix(vtkMatrix4x4* actual, vtkMatrix4x4* expected, double tolerance = 1e-9)
{
  for (int i = 0; i < 4; ++i)
  {
    for (int j = 0; j < 4; ++j)
    {
      if (std::fabs(actual->GetElement(i, j) - expected->GetElement(i, j)) > tolerance)
      {
        qWarning("element (%d, %d) is %.12g, expected %.12g", i, j, actual->GetElement(i, j),
                 expected->GetElement(i, j));
        return false;
      }
    }
  }
  return true;
}

/// A lone slider wired the way its users wire it.
void driveNode(qKivoLinearTransformSlider& slider)
{
  // The slider is both sender and receiver, so the connection ends with it. A position set by
  // setValue() thus reaches the node by the same path as one set by hand.
  QObject::connect(&slider, &qKivoLinearTransformSlider::valueChanged, &slider,
                   &qKivoLinearTransformSlider::applyTransformation);
}

// Finds the slider by its object name. findChild() returns null when no child has that name, and
// the callers use the result unchecked, so the names here must match those in the panel.
qKivoLinearTransformSlider* sliderOf(qKivoTransformSliders& panel, const char* name)
{
  return panel.findChild<qKivoLinearTransformSlider*>(name);
}

// Any kind other than "grid" gives the B-spline node, so a new row in the data table needs its own
// branch here.
vtkSmartPointer<vtkKivoTransformNode> nonLinearNode(const QString& kind)
{
  if (kind == "grid")
  {
    return vtkSmartPointer<vtkKivoGridTransformNode>::New();
  }
  return vtkSmartPointer<vtkKivoBSplineTransformNode>::New();
}
} // namespace

//----------------------------------------------------------------------------
class qKivoTransformEditorsTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  // Qt Test treats a slot ending in _data as the table for the test of the same name and does not
  // run it as a test. The two names must stay in step, or the test runs without its rows.
  void sliderComposesTheChangeWithTheMatrix_data();
  void sliderComposesTheChangeWithTheMatrix();
  void sliderWritesNothingForTinyChanges();
  void sliderShowsAComponentOutsideItsRangeClamped();
  void sliderSwitchingReferenceWritesNothing();
  void sliderIsDisabledForANonLinearNode_data();
  void sliderIsDisabledForANonLinearNode();
  void sliderObservesANodeOnce();
  void sliderShowsDegreesForRotations();

  void panelRangeWidensToHoldTheTranslation_data();
  void panelRangeWidensToHoldTheTranslation();
  void rotationPanelResetsTheOtherSlidersWithoutApplying();
  void panelResetBringsTheTranslationToZeroAxisByAxis_data();
  void panelResetBringsTheTranslationToZeroAxisByAxis();
  void panelRotationTypeSetsTheRange();
  void panelDecimalsReachEverySliderAndSpinBox();
  void panelMovesTheSliderThatSentTheChange();
  void panelSwitchingToLocalResetsTheSliders();
  void translationSliderMovesTheRenderedModel();

  void matrixEditWritesTheNodeOnce();
  void matrixLoadingWritesNothing();
  void matrixRefusesWhatIsNotATransform_data();
  void matrixRefusesWhatIsNotATransform();
  void matrixOfANodeTurnedNonLinearIsKept();
  void matrixWithoutNodeShowsTheIdentity();
};

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::sliderComposesTheChangeWithTheMatrix_data()
{
  // The two enums travel as int and are cast back in the test. The delta column repeats to minus
  // from as a plain number, so the expected matrix doesn't depend on the slider's own arithmetic.
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("reference");
  QTest::addColumn<double>("from");
  QTest::addColumn<double>("to");
  QTest::addColumn<double>("delta");

  const int global = qKivoLinearTransformSlider::GLOBAL;
  const int local = qKivoLinearTransformSlider::LOCAL;
  QTest::newRow("global rotation 30 to 45 turns by 15 about the parent's axis")
    << int(qKivoLinearTransformSlider::ROTATION_LR) << global << 30.0 << 45.0 << 15.0;
  QTest::newRow("global rotation back from 45 to 30 turns by -15")
    << int(qKivoLinearTransformSlider::ROTATION_PA) << global << 45.0 << 30.0 << -15.0;
  QTest::newRow("local rotation 30 to 45 turns by 15 about the node's own axis")
    << int(qKivoLinearTransformSlider::ROTATION_IS) << local << 30.0 << 45.0 << 15.0;
  QTest::newRow("local rotation back from 45 to 30 turns by -15")
    << int(qKivoLinearTransformSlider::ROTATION_LR) << local << 45.0 << 30.0 << -15.0;
  // The slider shows the component, 20, before it moves.
  QTest::newRow("global translation sets the component to the position")
    << int(qKivoLinearTransformSlider::TRANSLATION_PA) << global << 20.0 << 57.5 << 37.5;
  QTest::newRow("local translation moves along the node's own axis by the change")
    << int(qKivoLinearTransformSlider::TRANSLATION_IS) << local << 5.0 << 12.0 << 7.0;
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::sliderComposesTheChangeWithTheMatrix()
{
  QFETCH(int, type);
  QFETCH(int, reference);
  QFETCH(double, from);
  QFETCH(double, to);
  QFETCH(double, delta);

  vtkNew<vtkKivoLinearTransformNode> node;
  node->SetMatrixTransformToParent(startMatrix());
  qKivoLinearTransformSlider slider;
  // The range must hold each from and to in the table. A position clamped by the slider would no
  // longer match the row's delta.
  slider.setRange(-200.0, 200.0);
  slider.setTypeOfTransform(static_cast<qKivoLinearTransformSlider::TransformType>(type));
  slider.setCoordinateReference(
    static_cast<qKivoLinearTransformSlider::CoordinateReferenceType>(reference));
  driveNode(slider);
  slider.setKivoTransformNode(node);
  QVERIFY(slider.isEnabled());
  // The first move brings the slider to the row's starting position. For a rotation this already
  // turns the node by 30 or 45 degrees, so the matrix is taken after it and the counter starts
  // later still: only the second move is measured.
  slider.setValue(from);
  vtkSmartPointer<vtkMatrix4x4> before = matrixOf(node);

  halvaneVTKEventCounter writes(node, TransformModified);
  slider.setValue(to);
  QCOMPARE(writes.Count, 1);
  vtkSmartPointer<vtkMatrix4x4> operation = operationMatrix(type, delta);
  // A global change goes on the left and a local one on the right. In the global translation row
  // the left product adds 37.5 to the 20 in the PA component, giving 57.5, and leaves the rotation
  // alone.
  vtkSmartPointer<vtkMatrix4x4> expected = reference == qKivoLinearTransformSlider::GLOBAL
                                             ? product(operation, before)
                                             : product(before, operation);
  QVERIFY(sameMatrix(matrixOf(node), expected));
  if (type == qKivoLinearTransformSlider::TRANSLATION_PA &&
      reference == qKivoLinearTransformSlider::GLOBAL)
  {
    // Checks the component against the position itself, without going through the delta.
    QCOMPARE(matrixOf(node)->GetElement(1, 3), to);
  }
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::sliderWritesNothingForTinyChanges()
{
  vtkNew<vtkKivoLinearTransformNode> node;
  qKivoLinearTransformSlider slider;
  slider.setRange(-180.0, 180.0);
  slider.setTypeOfTransform(qKivoLinearTransformSlider::ROTATION_LR);
  driveNode(slider);
  slider.setKivoTransformNode(node);
  slider.setValue(30.0);
  vtkSmartPointer<vtkMatrix4x4> before = matrixOf(node);

  // Each step is measured from the last position, so a series of them never adds up.
  halvaneVTKEventCounter writes(node, TransformModified);
  // applyTransformation() is called directly because a slider position with two decimals could not
  // carry steps this small. Each step is 0.8e-5 from the one before and is skipped, although the
  // last one lies 2.4e-5 from where the node was last written.
  slider.applyTransformation(30.0 + 0.8e-5);
  slider.applyTransformation(30.0 + 1.6e-5);
  slider.applyTransformation(30.0 + 2.4e-5);
  QCOMPARE(writes.Count, 0);
  QVERIFY(sameMatrix(matrixOf(node), before, 0.0));

  slider.applyTransformation(31.0);
  QCOMPARE(writes.Count, 1);
  // The skipped steps still moved the starting point to 30.000024, so going to 31 turns by
  // 0.999976 degrees. A full degree would differ by about 4e-7 radians, well above the tolerance
  // of 1e-9, so this check tells the two apart.
  QVERIFY(sameMatrix(
    matrixOf(node),
    product(operationMatrix(qKivoLinearTransformSlider::ROTATION_LR, 1.0 - 2.4e-5), before)));
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::sliderShowsAComponentOutsideItsRangeClamped()
{
  vtkNew<vtkKivoLinearTransformNode> node;
  node->SetMatrixTransformToParent(translationMatrix(350.0, 0.0, 0.0));
  qKivoLinearTransformSlider slider;
  slider.setRange(-200.0, 200.0);
  driveNode(slider);
  QSignalSpy moved(&slider, &qKivoLinearTransformSlider::valueChanged);

  // The slider can show no more than 200 of the 350. It must do so without sending valueChanged,
  // because that signal is wired to applyTransformation() and would write the clamped 200 into the
  // node.
  slider.setKivoTransformNode(node);
  QCOMPARE(slider.value(), 200.0);
  node->SetMatrixTransformToParent(translationMatrix(-500.0, 0.0, 0.0));
  QCOMPARE(slider.value(), -200.0);
  QCOMPARE(moved.count(), 0);
  QCOMPARE(matrixOf(node)->GetElement(0, 3), -500.0);

  // The next move sets the component to the position, not to the clamped value plus a step.
  slider.setValue(100.0);
  // A step counted from the shown -200 would be 300 and leave the node at -200. The component has
  // to change by 600, from -500, to arrive at 100.
  QCOMPARE(matrixOf(node)->GetElement(0, 3), 100.0);
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::sliderSwitchingReferenceWritesNothing()
{
  // The slider shows two decimals; showing the node used to write the rounded value back.
  vtkSmartPointer<vtkMatrix4x4> start = startMatrix();
  // More decimals than the slider shows, so a write of the displayed value would leave 30.12 in
  // the node and be noticed.
  start->SetElement(2, 3, 30.123456);
  vtkNew<vtkKivoLinearTransformNode> node;
  node->SetMatrixTransformToParent(start);
  qKivoLinearTransformSlider slider;
  slider.setRange(-200.0, 200.0);
  slider.setTypeOfTransform(qKivoLinearTransformSlider::TRANSLATION_IS);
  driveNode(slider);
  // Attached before the slider gets the node, so a write made while loading is counted too.
  halvaneVTKEventCounter writes(node, TransformModified);
  slider.setKivoTransformNode(node);
  QCOMPARE(slider.value(), 30.12);
  QCOMPARE(writes.Count, 0);
  QCOMPARE(matrixOf(node)->GetElement(2, 3), 30.123456);

  // A lone slider keeps its position when it goes local. The panel behaves differently and puts
  // its sliders at 0, as panelSwitchingToLocalResetsTheSliders shows.
  slider.setCoordinateReference(qKivoLinearTransformSlider::LOCAL);
  QCOMPARE(slider.value(), 30.12);
  QCOMPARE(writes.Count, 0);
  // In local mode this moves the node by about -18.12 along its own tilted axis. The IS component
  // ends near 12.39 rather than at 12, which is why the later check derives the shown value from
  // the matrix.
  slider.setValue(12.0);
  QCOMPARE(writes.Count, 1);
  vtkSmartPointer<vtkMatrix4x4> moved = matrixOf(node);
  slider.setCoordinateReference(qKivoLinearTransformSlider::GLOBAL);
  QCOMPARE(writes.Count, 1);
  QVERIFY(sameMatrix(matrixOf(node), moved, 0.0));
  // Back in global mode the slider takes up the component again, rounded to its two decimals,
  // while the node keeps the full value.
  QCOMPARE(slider.value(), std::round(moved->GetElement(2, 3) * 100.0) / 100.0);

  // The next move still sets the component exactly.
  slider.setValue(-3.5);
  QCOMPARE(matrixOf(node)->GetElement(2, 3), -3.5);
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::sliderIsDisabledForANonLinearNode_data()
{
  QTest::addColumn<QString>("kind");
  QTest::newRow("grid transform") << "grid";
  QTest::newRow("B-spline transform") << "bspline";
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::sliderIsDisabledForANonLinearNode()
{
  QFETCH(QString, kind);
  vtkSmartPointer<vtkKivoTransformNode> node = nonLinearNode(kind);
  QVERIFY(!node->IsLinear());
  qKivoLinearTransformSlider slider;
  slider.setRange(-200.0, 200.0);
  driveNode(slider);
  halvaneVTKEventCounter writes(node, TransformModified);

  slider.setKivoTransformNode(node);
  QVERIFY(!slider.isEnabled());
  // Disabling a widget stops user input but not calls from code. The position still changes here,
  // so it is applyTransformation() that has to leave a non-linear node alone.
  slider.setValue(50.0);
  slider.applyTransformation(-70.0);
  QCOMPARE(writes.Count, 0);

  // A linear node that turns non-linear disables the slider too.
  vtkNew<vtkKivoTransformNode> linear;
  // The base class can hold either kind of transform, so the same node can start out linear and
  // change its kind below.
  slider.setKivoTransformNode(linear);
  QVERIFY(slider.isEnabled());
  vtkNew<vtkThinPlateSplineTransform> warp;
  // The slider is not given the node again, so it has to learn of the change from the node it
  // observes.
  linear->SetAndObserveTransformToParent(warp);
  QVERIFY(!slider.isEnabled());
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::sliderObservesANodeOnce()
{
  vtkNew<vtkKivoLinearTransformNode> node;
  vtkNew<vtkKivoLinearTransformNode> other;
  qKivoLinearTransformSlider slider;
  slider.setKivoTransformNode(node);
  // Setting the same node again must not add a second observation, or each change of the node
  // would be handled twice.
  slider.setKivoTransformNode(node);
  QCOMPARE(observationsOf(&slider, node, TransformModified), 1);

  slider.setKivoTransformNode(other);
  // The former node must be let go, otherwise its changes would still reach a slider that now
  // edits another one.
  QCOMPARE(observationsOf(&slider, node, TransformModified), 0);
  QCOMPARE(observationsOf(&slider, other, TransformModified), 1);
  QCOMPARE(slider.kivoTransformNode(), other.GetPointer());
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::sliderShowsDegreesForRotations()
{
  qKivoLinearTransformSlider slider;
  QCOMPARE(slider.quantity(), QString("length"));
  QCOMPARE(int(slider.unitAwareProperties()), 39);
  slider.setTypeOfTransform(qKivoLinearTransformSlider::ROTATION_PA);
  QVERIFY(slider.isRotation());
  QCOMPARE(slider.suffix(), QString::fromUtf8("\u00B0"));
  // A rotation shows degrees whatever the length unit is, so its unit-aware properties are
  // cleared. Going back to a translation has to restore the same 39 the slider started with.
  QCOMPARE(int(slider.unitAwareProperties()), 0);
  // Sets the enum by its key name through the Qt property system. setProperty() returns true just
  // for a declared property that accepts the value, so this also checks that the name can be
  // converted.
  QVERIFY(slider.setProperty("TypeOfTransform", "TRANSLATION_IS"));
  QVERIFY(slider.isTranslation());
  QCOMPARE(int(slider.unitAwareProperties()), 39);
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::panelRangeWidensToHoldTheTranslation_data()
{
  QTest::addColumn<double>("x");
  QTest::addColumn<double>("y");
  QTest::addColumn<double>("z");
  QTest::addColumn<double>("minimum");
  QTest::addColumn<double>("maximum");
  QTest::addColumn<int>("rangeChanges");
  QTest::addColumn<int>("valuesChanges");

  // A component beyond the range of -200 to 200 moves the limit on its side to 1.3 times the
  // component: 250 gives 325 and -300 gives -390. The opposite limit stays.
  QTest::newRow("250 along IS raises the maximum to 325")
    << 0.0 << 0.0 << 250.0 << -200.0 << 325.0 << 1 << 1;
  QTest::newRow("-300 along LR lowers the minimum to -390")
    << -300.0 << 0.0 << 0.0 << -390.0 << 200.0 << 1 << 1;
  // valuesChanged is expected once for each slider that leaves 0. Here x and y move and z does
  // not, which makes 2.
  QTest::newRow("a translation inside the range changes nothing")
    << 50.0 << -20.0 << 0.0 << -200.0 << 200.0 << 0 << 2;
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::panelRangeWidensToHoldTheTranslation()
{
  QFETCH(double, x);
  QFETCH(double, y);
  QFETCH(double, z);
  QFETCH(double, minimum);
  QFETCH(double, maximum);
  QFETCH(int, rangeChanges);
  QFETCH(int, valuesChanges);

  vtkNew<vtkKivoLinearTransformNode> node;
  node->SetMatrixTransformToParent(translationMatrix(x, y, z));
  qKivoTransformSliders panel;
  QVERIFY(!panel.isEnabled());
  // Both spies and the counter are in place before the node is set, since the signals under test
  // are sent while the panel loads it.
  QSignalSpy ranges(&panel, &qKivoTransformSliders::rangeChanged);
  QSignalSpy values(&panel, &qKivoTransformSliders::valuesChanged);
  halvaneVTKEventCounter writes(node, TransformModified);

  panel.setKivoTransformNode(node);
  QVERIFY(panel.isEnabled());
  QCOMPARE(panel.minimum(), minimum);
  QCOMPARE(panel.maximum(), maximum);
  QCOMPARE(ranges.count(), rangeChanges);
  // Without a range change the spy is empty, and last() on an empty list is not allowed.
  if (rangeChanges)
  {
    QCOMPARE(ranges.last().at(0).toDouble(), minimum);
    QCOMPARE(ranges.last().at(1).toDouble(), maximum);
  }
  QCOMPARE(values.count(), valuesChanges);
  QCOMPARE(writes.Count, 0);
  QCOMPARE(sliderOf(panel, "LRSlider")->value(), x);
  QCOMPARE(sliderOf(panel, "ISSlider")->value(), z);
  QCOMPARE(sliderOf(panel, "ISSlider")->maximum(), maximum);
  // The widened limit is shared. In the -300 row it is LR that needs the room, yet PA gets the
  // minimum of -390 as well.
  QCOMPARE(sliderOf(panel, "PASlider")->minimum(), minimum);
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::rotationPanelResetsTheOtherSlidersWithoutApplying()
{
  vtkNew<vtkKivoLinearTransformNode> node;
  qKivoTransformSliders panel;
  panel.setTypeOfTransform(qKivoTransformSliders::ROTATION);
  panel.setKivoTransformNode(node);
  qKivoLinearTransformSlider* lr = sliderOf(panel, "LRSlider");
  qKivoLinearTransformSlider* pa = sliderOf(panel, "PASlider");

  // The node starts at the identity, so after this move its matrix is the 30 degree turn and
  // nothing else.
  lr->setValue(30.0);
  vtkSmartPointer<vtkMatrix4x4> turned = matrixOf(node);
  QVERIFY(sameMatrix(turned, operationMatrix(qKivoLinearTransformSlider::ROTATION_LR, 30.0)));

  halvaneVTKEventCounter writes(node, TransformModified);
  pa->setValue(20.0);
  // The LR slider drops to 0 while its 30 degrees stay in the node. Were the drop applied, it
  // would turn the node back by 30 degrees and show up as a second write.
  QCOMPARE(lr->value(), 0.0);
  QCOMPARE(writes.Count, 1);
  vtkSmartPointer<vtkMatrix4x4> both =
    product(operationMatrix(qKivoLinearTransformSlider::ROTATION_PA, 20.0), turned);
  QVERIFY(sameMatrix(matrixOf(node), both));

  // The LR slider starts again from the 0 it shows: moving it to 10 turns by 10.
  lr->setValue(10.0);
  QCOMPARE(pa->value(), 0.0);
  // Had the slider gone on counting from its former 30, moving to 10 would have turned the node by
  // -20.
  QVERIFY(sameMatrix(
    matrixOf(node), product(operationMatrix(qKivoLinearTransformSlider::ROTATION_LR, 10.0), both)));
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::panelResetBringsTheTranslationToZeroAxisByAxis_data()
{
  QTest::addColumn<double>("x");
  QTest::addColumn<double>("y");
  QTest::addColumn<double>("z");
  QTest::addColumn<int>("changedAxes");

  // changedAxes is the number of components other than 0, since a slider already at 0 does not
  // move on a reset.
  QTest::newRow("all three axes") << 10.0 << -20.0 << 30.0 << 3;
  QTest::newRow("PA already at 0") << 10.0 << 0.0 << 30.0 << 2;
  QTest::newRow("nothing to reset") << 0.0 << 0.0 << 0.0 << 0;
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::panelResetBringsTheTranslationToZeroAxisByAxis()
{
  QFETCH(double, x);
  QFETCH(double, y);
  QFETCH(double, z);
  QFETCH(int, changedAxes);

  vtkNew<vtkTransform> start;
  // Keeps x, y and z as the translation column. In the default order the 40 degree turn would mix
  // x and y, and the row with PA at 0 would no longer have a 0 there.
  start->PostMultiply();
  start->RotateZ(40.0);
  start->Translate(x, y, z);
  vtkNew<vtkKivoLinearTransformNode> node;
  node->SetMatrixTransformToParent(start->GetMatrix());
  qKivoTransformSliders panel;
  panel.setKivoTransformNode(node);
  QSignalSpy values(&panel, &qKivoTransformSliders::valuesChanged);
  halvaneVTKEventCounter writes(node, TransformModified);

  // Each slider goes to 0 in its own step with its own write, so a translation along three axes
  // takes three writes and passes through two intermediate matrices.
  panel.reset();
  QCOMPARE(values.count(), changedAxes);
  QCOMPARE(writes.Count, changedAxes);
  vtkNew<vtkTransform> rotation;
  rotation->RotateZ(40.0);
  // Only the translation is cleared; the 40 degree turn has to survive the reset.
  QVERIFY(sameMatrix(matrixOf(node), rotation->GetMatrix()));
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::panelRotationTypeSetsTheRange()
{
  qKivoTransformSliders panel;
  QCOMPARE(panel.title(), QString("Translation"));
  QSignalSpy ranges(&panel, &qKivoTransformSliders::rangeChanged);
  panel.setTypeOfTransform(qKivoTransformSliders::ROTATION);
  QCOMPARE(panel.minimum(), -180.0);
  QCOMPARE(panel.maximum(), 180.0);
  QCOMPARE(ranges.last().at(0).toDouble(), -180.0);
  QCOMPARE(ranges.last().at(1).toDouble(), 180.0);
  for (const char* name : { "LRSlider", "PASlider", "ISSlider" })
  {
    // The panel has a single rotation type, which it must turn into a rotation type per axis for
    // its sliders, along with the new range.
    QVERIFY(sliderOf(panel, name)->isRotation());
    QCOMPARE(sliderOf(panel, name)->minimum(), -180.0);
    QCOMPARE(sliderOf(panel, name)->maximum(), 180.0);
  }
  QCOMPARE(sliderOf(panel, "PASlider")->typeOfTransform(), qKivoLinearTransformSlider::ROTATION_PA);
  // The title does not follow the type: it still reads "Translation" for a panel of rotations, so
  // whoever switches the type has to set the title as well.
  QCOMPARE(panel.title(), QString("Translation"));

  // Back to translation the range stays until a translation widens it.
  panel.setTypeOfTransform(qKivoTransformSliders::TRANSLATION);
  QVERIFY(sliderOf(panel, "ISSlider")->isTranslation());
  QCOMPARE(panel.maximum(), 180.0);
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::panelDecimalsReachEverySliderAndSpinBox()
{
  qKivoTransformSliders panel;
  QSignalSpy decimals(&panel, &qKivoTransformSliders::decimalsChanged);
  panel.setDecimals(4);
  QCOMPARE(panel.decimals(), 4);
  // The signal may come more than once for one call, so the test looks at the last value sent and
  // not at the count.
  QVERIFY(!decimals.isEmpty());
  QCOMPARE(decimals.last().at(0).toInt(), 4);
  for (const char* name : { "LRSlider", "PASlider", "ISSlider" })
  {
    QCOMPARE(sliderOf(panel, name)->decimals(), 4);
  }
  for (const char* name : { "MinValueSpinBox", "MaxValueSpinBox" })
  {
    // The two boxes for the limits use the same precision as the sliders, so a limit can be
    // entered as finely as a position.
    QCOMPARE(panel.findChild<ctkDoubleSpinBox*>(name)->decimals(), 4);
  }
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::panelMovesTheSliderThatSentTheChange()
{
  // The panel used to apply the position to the slider whose spin box had the focus, even when
  // another slider sent it: a reset() or a script's move then went to the wrong axis.
  vtkNew<vtkKivoLinearTransformNode> node;
  qKivoTransformSliders panel;
  panel.setKivoTransformNode(node);
  qKivoLinearTransformSlider* pa = sliderOf(panel, "PASlider");
  // The panel is not shown, so no widget holds the real keyboard focus. focusWidget() still
  // returns the child on which setFocus() was last called, and that is enough for this test.
  pa->spinBox()->spinBox()->setFocus();
  QCOMPARE(panel.focusWidget(), pa->spinBox()->spinBox());

  sliderOf(panel, "LRSlider")->setValue(15.0);
  // The 15 must land on LR, the slider that sent it, although the PA spin box has the focus.
  QVERIFY(sameMatrix(matrixOf(node), translationMatrix(15.0, 0.0, 0.0)));

  // Called without a slider behind it, the slider being typed into takes the position.
  QVERIFY(QMetaObject::invokeMethod(&panel, "onSliderPositionChanged", Q_ARG(double, 25.0)));
  // invokeMethod() calls the slot by name, so no slider is its sender. The 25 goes to PA, which
  // has the focus, and the 15 on LR stays.
  QVERIFY(sameMatrix(matrixOf(node), translationMatrix(15.0, 25.0, 0.0)));
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::panelSwitchingToLocalResetsTheSliders()
{
  vtkNew<vtkKivoLinearTransformNode> node;
  node->SetMatrixTransformToParent(translationMatrix(40.0, 0.0, -60.0));
  qKivoTransformSliders panel;
  panel.setKivoTransformNode(node);
  halvaneVTKEventCounter writes(node, TransformModified);

  panel.setCoordinateReference(qKivoTransformSliders::LOCAL);
  QCOMPARE(panel.coordinateReference(), qKivoTransformSliders::LOCAL);
  // The sliders show 0 while the node still holds 40 and -60, because a local move counts from
  // where the node is now. The counter at the end proves that these zeros were not applied.
  QCOMPARE(sliderOf(panel, "LRSlider")->value(), 0.0);
  QCOMPARE(sliderOf(panel, "ISSlider")->value(), 0.0);
  panel.setCoordinateReference(qKivoTransformSliders::GLOBAL);
  // In global mode the positions are read from the node again, so the switch there and back loses
  // nothing.
  QCOMPARE(sliderOf(panel, "LRSlider")->value(), 40.0);
  QCOMPARE(sliderOf(panel, "ISSlider")->value(), -60.0);
  QCOMPARE(writes.Count, 0);
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::translationSliderMovesTheRenderedModel()
{
  qKivoThreeDViewTesting::Layout layout(vtkKivoLayoutNode::KivoLayoutOneUp3DView);
  vtkKivoModelNode* model = layout.readSphere();
  QVERIFY(model);
  vtkNew<vtkKivoLinearTransformNode> node;
  // The model refers to the transform by its ID, so the node joins the scene first.
  layout.Scene->AddNode(node);
  model->SetAndObserveTransformNodeID(node->GetID());
  // Anything else drawn in the view would count as foreground and shift the centroid, so the
  // sphere is left alone on black.
  layout.showOnlyModels();
  QVERIFY(layout.show());
  const qKivoThreeDViewTesting::Foreground before(layout.readBack(), Qt::black);
  before.Image.save("qKivoTransformEditorsTest-Before.png");
  // Guards the ratios below: with a blank or tiny picture a relative tolerance would say nothing.
  QVERIFY2(before.Count > 500, qPrintable(QString::number(before.Count)));

  qKivoTransformSliders panel;
  panel.setKivoTransformNode(node);
  sliderOf(panel, "LRSlider")->setValue(20.0);
  QVERIFY(sameMatrix(matrixOf(node), translationMatrix(20.0, 0.0, 0.0)));
  const qKivoThreeDViewTesting::Foreground after(layout.readBack(), Qt::black);
  after.Image.save("qKivoTransformEditorsTest-After.png");

  // Seen from the front, the patient's right (+LR) is on the screen's left. The sphere (100 mm
  // across) keeps its size and height and moves by a fifth of its width.
  const double width = before.Bounds.width();
  // Image x grows to the right, so a move toward the screen's left gives a negative shift.
  const QPointF shift = after.Centroid - before.Centroid;
  // Allows the number of pixels to change by less than a twentieth, which leaves room for edge
  // pixels but not for a sphere that was scaled or cut off.
  QVERIFY2(qAbs(after.Count - before.Count) < before.Count / 20,
           qPrintable(QString("%1 -> %2").arg(before.Count).arg(after.Count)));
  // The slider moves the sphere 20 mm of its 100 mm width, so the shift should be -0.2 of the
  // width. For a sphere 200 pixels wide that is -40, and anything between -46 and -34 passes.
  QVERIFY2(qAbs(shift.x() + 0.2 * width) < 0.03 * width,
           qPrintable(QString("shift %1 of width %2").arg(shift.x()).arg(width)));
  QVERIFY2(qAbs(shift.y()) < 1.0, qPrintable(QString::number(shift.y())));
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::matrixEditWritesTheNodeOnce()
{
  vtkNew<vtkKivoLinearTransformNode> node;
  node->SetMatrixTransformToParent(startMatrix());
  qKivoMatrixWidget widget;
  widget.setKivoTransformNode(node);
  QVERIFY(widget.isEnabled());
  halvaneVTKEventCounter writes(node, TransformModified);

  widget.setValue(0, 3, 42.5);
  QCOMPARE(writes.Count, 1);
  vtkSmartPointer<vtkMatrix4x4> expected = startMatrix();
  expected->SetElement(0, 3, 42.5);
  // Zero tolerance, because writing one cell must not replace the other elements by the rounded
  // numbers the grid displays.
  QVERIFY(sameMatrix(matrixOf(node), expected, 0.0));
  QCOMPARE(widget.value(0, 3), 42.5);
  QCOMPARE(widget.value(1, 0), expected->GetElement(1, 0));
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::matrixLoadingWritesNothing()
{
  vtkNew<vtkKivoLinearTransformNode> node;
  node->SetMatrixTransformToParent(startMatrix());
  // Attached after the start matrix is set, so that write is not counted, but before the widget
  // loads the node.
  halvaneVTKEventCounter writes(node, TransformModified);
  qKivoMatrixWidget widget;
  widget.setKivoTransformNode(node);
  widget.setCoordinateReference(qKivoMatrixWidget::LOCAL);
  QCOMPARE(writes.Count, 0);
  for (int i = 0; i < 4; ++i)
  {
    for (int j = 0; j < 4; ++j)
    {
      // The grid shows the node's matrix as it is in local mode too; the reference does not alter
      // the elements.
      QCOMPARE(widget.value(i, j), startMatrix()->GetElement(i, j));
    }
  }

  // A change made elsewhere is shown, and only that change reaches the node.
  node->SetMatrixTransformToParent(translationMatrix(1.0, 2.0, 3.0));
  // The one write is the test's own. Refilling the grid from the node must not send its cells back
  // as edits.
  QCOMPARE(writes.Count, 1);
  QCOMPARE(widget.value(2, 3), 3.0);
  QCOMPARE(widget.value(0, 0), 1.0);
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::matrixRefusesWhatIsNotATransform_data()
{
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("column");
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("reason");

  // The reason column holds a word the warning must contain, so a value refused on the wrong
  // ground fails the row too.
  QTest::newRow("bottom row other than 0, 0, 0, 1") << 3 << 0 << 0.5 << "bottom row";
  QTest::newRow("last element other than 1") << 3 << 3 << 2.0 << "bottom row";
  QTest::newRow("a value that is not a number")
    << 1 << 2 << std::numeric_limits<double>::quiet_NaN() << "finite";
  // The node has no rotation, so a 0 at (2, 2) leaves the third axis with no length. The
  // determinant becomes 0 and the matrix has no inverse.
  QTest::newRow("a flattened axis") << 2 << 2 << 0.0 << "singular";
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::matrixRefusesWhatIsNotATransform()
{
  QFETCH(int, row);
  QFETCH(int, column);
  QFETCH(double, value);
  QFETCH(QString, reason);

  vtkNew<vtkKivoLinearTransformNode> node;
  node->SetMatrixTransformToParent(translationMatrix(5.0, 6.0, 7.0));
  qKivoMatrixWidget widget;
  widget.setKivoTransformNode(node);
  halvaneVTKEventCounter writes(node, TransformModified);
  {
    // The braces end the collector's life after the refused edit, so it stays clear of the sound
    // edit further down.
    halvaneWarningCollector warnings;
    widget.setValue(row, column, value);
    QCOMPARE(warnings.warnings().size(), 1);
    QVERIFY2(warnings.warnings().first().contains("failed") &&
               warnings.warnings().first().contains(reason),
             qPrintable(warnings.warnings().first()));
  }
  QCOMPARE(writes.Count, 0);
  QVERIFY(sameMatrix(matrixOf(node), translationMatrix(5.0, 6.0, 7.0), 0.0));
  // The cell has to fall back to the node's value, or the grid would show a matrix that the node
  // does not hold.
  QCOMPARE(widget.value(row, column), translationMatrix(5.0, 6.0, 7.0)->GetElement(row, column));

  // The grid still writes the next sound edit.
  widget.setValue(0, 3, -1.0);
  // This also shows that the refused value is gone from the grid: had it stayed, the next matrix
  // would contain it and be refused as well.
  QCOMPARE(writes.Count, 1);
  QCOMPARE(matrixOf(node)->GetElement(0, 3), -1.0);
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::matrixOfANodeTurnedNonLinearIsKept()
{
  vtkNew<vtkKivoTransformNode> node;
  node->SetMatrixTransformToParent(startMatrix());
  qKivoMatrixWidget widget;
  widget.setKivoTransformNode(node);
  QVERIFY(widget.isEnabled());

  vtkNew<vtkThinPlateSplineTransform> warp;
  // The node stays set in the widget and just stops being linear, so the widget has to disable
  // itself in response to the node's change.
  node->SetAndObserveTransformToParent(warp);
  QVERIFY(!widget.isEnabled());
  // The grid keeps the last linear matrix for a node turned non-linear. With no transform node at
  // all it shows the identity, as the next test checks.
  QCOMPARE(widget.value(0, 3), startMatrix()->GetElement(0, 3));
  QCOMPARE(widget.value(1, 1), startMatrix()->GetElement(1, 1));
}

//----------------------------------------------------------------------------
void qKivoTransformEditorsTest::matrixWithoutNodeShowsTheIdentity()
{
  qKivoMatrixWidget widget;
  QVERIFY(!widget.isEnabled());
  vtkNew<vtkKivoLinearTransformNode> node;
  node->SetMatrixTransformToParent(startMatrix());
  widget.setKivoTransformNode(node);
  QVERIFY(widget.isEnabled());

  vtkNew<vtkKivoModelNode> model;
  // The cast selects the overload that takes any node. A model is not a transform, so the widget
  // must drop its current node and end up without one.
  widget.setKivoTransformNode(static_cast<vtkKivoNode*>(model.GetPointer()));
  QVERIFY(!widget.kivoTransformNode());
  QVERIFY(!widget.isEnabled());
  for (int i = 0; i < 4; ++i)
  {
    for (int j = 0; j < 4; ++j)
    {
      // The start matrix of the former node must be gone, since leaving it would suggest that a
      // transform is still being edited.
      QCOMPARE(widget.value(i, j), i == j ? 1.0 : 0.0);
    }
  }
}

// Supplies main() with the application object that widgets need. The .moc file is included below
// because the Q_OBJECT class is declared in this .cxx and not in a header.
QTEST_MAIN(qKivoTransformEditorsTest)
#include "qKivoTransformEditorsTest.moc"
