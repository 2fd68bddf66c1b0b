/*
 * Checks that the window/level, threshold and scalar invariant widgets stay in step with the
 * display nodes they edit. Typically a test writes a synthetic image to a file, reads it back into
 * a fresh scene, binds a widget to the resulting volume, and drives a child control found by
 * object name as a user would. It then compares the node's values, the widget's getters and the
 * emitted signals. Signal spies are attached after binding, so that what the binding itself emits
 * is not counted. The last test goes on to the pixels, rendering a volume in the red slice view
 * and reading the picture back.
 */
#include "qKivoWindowLevelWidget.h"
#include "qKivoVolumeThresholdWidget.h"
#include "qKivoScalarInvariantComboBox.h"

#include "qKivoLayoutManager.h"
#include "qKivoSliceView.h"
#include "qKivoSliceWidget.h"
#include "qKivoSpinBox.h"
#include "qKivoVolumeTesting.h"

#include "ctkDoubleRangeSlider.h"
#include "ctkDoubleSpinBox.h"
#include "ctkRangeWidget.h"
#include "ctkVTKViewTestUtilities.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <vtkDoubleArray.h>
#include <vtkKivoColorLogic.h>
#include <vtkKivoDiffusionTensorDisplayPropertiesNode.h>
#include <vtkKivoDiffusionTensorVolumeDisplayNode.h>
#include <vtkKivoDiffusionTensorVolumeNode.h>
#include <vtkKivoDiffusionTensorVolumeSliceDisplayNode.h>
#include <vtkKivoLayoutNode.h>
#include <vtkKivoScalarVolumeDisplayNode.h>
#include <vtkKivoScalarVolumeNode.h>
#include <vtkKivoSelectionNode.h>
#include <vtkKivoSliceCompositeNode.h>
#include <vtkKivoSliceNode.h>

#include <cfloat>

using namespace qKivoVolumeTesting;

namespace
{
const int Dimensions[3] = { 16, 16, 4 };

/// Values from \a low (first voxel) to \a high (last voxel) along I.
std::function<double(int, int, int)> ramp(double low, double high)
{
  // The product comes first, which keeps the arithmetic in double; i / 15 alone would be an
  // integer division giving 0 up to the last voxel. For 0 to 1000, voxel 0 gets 0, voxel 3 gets
  // 200 and voxel 15 gets 1000. The limits are captured by value because the function outlives
  // this call.
  return [low, high](int i, int, int) { return low + (high - low) * i / (Dimensions[0] - 1); };
}

// Serves both the window/level and the threshold widget, whose mode boxes share one object name.
// The tests pass enumerators of the widget's mode to setCurrentIndex(), so they rely on the rows
// standing in the order of the enumerators.
template<class Widget>
QComboBox* modeBox(Widget& widget)
{
  return widget.template findChild<QComboBox*>("AutoManualComboBox");
}
} // namespace

// Qt Test runs the private slots as tests, except init(), cleanup() and the _data function.
// Helpers therefore stay outside the slots section, or they would be run as tests too.
class qKivoVolumeDisplayWidgetsTest : public QObject
{
  Q_OBJECT

  /// A scalar volume read from a file written from a ramp of \a scalarType voxels.
  vtkKivoScalarVolumeNode* readRamp(int scalarType, double low, double high,
                                    const QString& fileName = "ramp.nrrd")
  {
    // The image goes through a file instead of straight into a node, so the volume has the display
    // node and defaults that reading gives it, among them the automatic window/level that
    // dragInAutoSwitchesToManual() starts from.
    return readVolume<vtkKivoScalarVolumeNode>(
      this->Scene, image(scalarType, Dimensions, ramp(low, high)), this->Folder.path(), fileName);
  }
  /// A short ramp from 0 to 1000 thresholded automatically.
  vtkKivoScalarVolumeNode* readAutoThresholdedRamp()
  {
    // A failed read is passed on as null without touching the display node, and the calling test
    // stops at its own QVERIFY(volume).
    vtkKivoScalarVolumeNode* volume = this->readRamp(VTK_SHORT, 0., 1000.);
    if (volume)
    {
      display(volume)->SetApplyThreshold(1);
      display(volume)->SetAutoThreshold(1);
    }
    return volume;
  }
  static vtkKivoScalarVolumeDisplayNode* display(vtkKivoScalarVolumeNode* volume)
  {
    // Passes a null volume through as null, so a caller can check volume and display node in one
    // condition.
    return volume ? volume->GetScalarVolumeDisplayNode() : nullptr;
  }

  // Shared by the tests of one run and deleted with the fixture. Tests that use the default file
  // name write to the same path, so a volume must be read before the next one is written.
  QTemporaryDir Folder;
  // Replaced for each test, so nodes and modes set by one do not reach the next. The tests keep
  // volumes as plain pointers without a reference of their own.
  vtkSmartPointer<vtkKivoScene> Scene;

private slots:
  // Qt Test calls this before each test function and before each data row, so the three
  // window/level rows also start from separate scenes.
  void init() { this->Scene = vtkSmartPointer<vtkKivoScene>::New(); }
  void cleanup() { this->Scene = nullptr; }

  void windowLevelBoundsFollowTheWindow_data();
  void windowLevelBoundsFollowTheWindow();
  void dragInAutoSwitchesToManual();
  void unchangedWriteKeepsAuto();
  void manualMinMaxMovesHandlesApart();
  void popupBoundIsNeverShrunkByARefresh();
  void windowLevelWithoutNodeDoesNothing();

  void thresholdOffSpansTheScalarRange();
  void handleMovedInAutoSwitchesToManualFirst();
  void handleMovedWhileOffKeepsTheMovedValues();
  void unchangedThresholdsEmitNothing();

  void scalarInvariantsAreListedInOrder();
  void scalarInvariantWithoutNode();
  void scalarInvariantWritesTheBoundNode();

  void windowLevelRendersInTheRedSliceView();
};

//----------------------------------------------------------------------------
void qKivoVolumeDisplayWidgetsTest::windowLevelBoundsFollowTheWindow_data()
{
  // The column types must match the values streamed into the rows and the types named in QFETCH
  // and QTEST; Qt Test stops the test on a mismatch.
  QTest::addColumn<int>("scalarType");
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<double>("low");
  QTest::addColumn<double>("high");
  QTest::addColumn<double>("minimumBound");
  QTest::addColumn<double>("maximumBound");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<double>("singleStep");
  QTest::addColumn<double>("boundStep");

  // Ten percent of 255 would give only -25.5 to 280.5, so the expected bounds come from the wider
  // span of -600 to 600.
  QTest::newRow("byte window 0-255 widens to 600")
    << int(VTK_UNSIGNED_CHAR) << "byte.nrrd" << 0. << 255. << -600. << 600. << 0 << 10. << 100.;
  // The window is 3071 + 1024 = 4095 wide and a tenth of it is 409.5, giving -1024 - 409.5 =
  // -1433.5 and 3071 + 409.5 = 3480.5. Both lie beyond -600 and 600, so the wider span plays no
  // part here.
  QTest::newRow("CT window from -1024 gets 10 % more")
    << int(VTK_SHORT) << "ct.nii" << -1024. << 3071. << -1433.5 << 3480.5 << 0 << 10. << 100.;
  // A tenth of the width 1 gives -0.1 and 1.1, without the widening to 600, which would leave the
  // handles almost on top of each other. The small window also needs two decimals and a step of
  // 0.01. In all three rows the bounds step ten times as far as the window.
  QTest::newRow("unit window is not widened")
    << int(VTK_FLOAT) << "unit.nii.gz" << 0. << 1. << -0.1 << 1.1 << 2 << 0.01 << 0.1;
}

void qKivoVolumeDisplayWidgetsTest::windowLevelBoundsFollowTheWindow()
{
  QFETCH(int, scalarType);
  QFETCH(QString, fileName);
  QFETCH(double, low);
  QFETCH(double, high);
  vtkKivoScalarVolumeNode* volume = this->readRamp(scalarType, low, high, fileName);
  QVERIFY(volume && display(volume));
  // Makes sure that the voxel type survived the file format, since a row is meant to test the type
  // it names.
  QCOMPARE(volume->GetImageData()->GetScalarType(), scalarType);
  // Sets the window explicitly, so the expected bounds follow from the row's numbers and not from
  // an automatically chosen window.
  display(volume)->SetWindowLevelMinMax(low, high);

  qKivoWindowLevelWidget widget;
  QVERIFY(!widget.isEnabled());
  widget.setKivoVolumeNode(volume);
  QVERIFY(widget.isEnabled());
  QVERIFY(widget.kivoDisplayNode() == display(volume));

  // QTEST compares with the column of that name in the current row, which is why these columns are
  // not fetched above.
  QTEST(widget.minimumBound(), "minimumBound");
  QTEST(widget.maximumBound(), "maximumBound");
  // For the CT row this is a window of 4095 and a level of (3071 - 1024) / 2 = 1023.5.
  QCOMPARE(widget.window(), high - low);
  QCOMPARE(widget.level(), (high + low) / 2);
  auto* windowSpinBox = widget.findChild<ctkDoubleSpinBox*>("WindowSpinBox");
  QTEST(windowSpinBox->decimals(), "decimals");
  QTEST(windowSpinBox->singleStep(), "singleStep");
  QTEST(widget.findChild<qKivoSpinBox*>("MinRangeSpinBox")->singleStep(), "boundStep");
  QTEST(widget.findChild<qKivoSpinBox*>("MaxRangeSpinBox")->singleStep(), "boundStep");
  QCOMPARE(windowSpinBox->value(), high - low);
}

//----------------------------------------------------------------------------
void qKivoVolumeDisplayWidgetsTest::dragInAutoSwitchesToManual()
{
  vtkKivoScalarVolumeNode* volume = this->readRamp(VTK_SHORT, 0., 1000.);
  QVERIFY(volume);
  // Precondition of the test: the volume must start in Auto, or there would be no switch to
  // observe.
  QCOMPARE(display(volume)->GetAutoWindowLevel(), 1);
  qKivoWindowLevelWidget widget;
  widget.setKivoVolumeNode(volume);
  QCOMPARE(modeBox(widget)->currentText(), QString("Auto"));

  QSignalSpy values(&widget, SIGNAL(windowLevelValuesChanged(double, double)));
  QSignalSpy modes(&widget,
                   SIGNAL(autoWindowLevelValueChanged(qKivoWindowLevelWidget::ControlMode)));
  // Moves both handles in one call, which has to be announced once. The window is 300 - 100 = 200
  // and the level (100 + 300) / 2 = 200, so both arguments read 200.
  widget.findChild<ctkDoubleRangeSlider*>("WindowLevelRangeSlider")->setValues(100., 300.);

  QCOMPARE(values.count(), 1);
  QCOMPARE(values.at(0).at(0).toDouble(), 200.);
  QCOMPARE(values.at(0).at(1).toDouble(), 200.);
  QCOMPARE(display(volume)->GetWindow(), 200.);
  QCOMPARE(display(volume)->GetLevel(), 200.);
  // Moving a handle has to clear the node's flag as well as change the box; with the flag left at
  // 1 the node would still be in automatic mode.
  QCOMPARE(display(volume)->GetAutoWindowLevel(), 0);
  QCOMPARE(modeBox(widget)->currentText(), QString("Manual"));
  QCOMPARE(widget.autoWindowLevel(), qKivoWindowLevelWidget::Manual);
  QCOMPARE(modes.count(), 1);
  QCOMPARE(modes.at(0).at(0).value<qKivoWindowLevelWidget::ControlMode>(),
           qKivoWindowLevelWidget::Manual);
}

//----------------------------------------------------------------------------
void qKivoVolumeDisplayWidgetsTest::unchangedWriteKeepsAuto()
{
  vtkKivoScalarVolumeNode* volume = this->readRamp(VTK_SHORT, 0., 1000.);
  QVERIFY(volume);
  qKivoWindowLevelWidget widget;
  widget.setKivoVolumeNode(volume);
  QSignalSpy values(&widget, SIGNAL(windowLevelValuesChanged(double, double)));
  QSignalSpy modes(&widget,
                   SIGNAL(autoWindowLevelValueChanged(qKivoWindowLevelWidget::ControlMode)));

  // Writes back exactly what the node holds. Only a real change may count as a manual edit,
  // otherwise a control that repeats its value would silently end Auto.
  widget.setWindowLevel(display(volume)->GetWindow(), display(volume)->GetLevel());

  QCOMPARE(values.count(), 0);
  QCOMPARE(modes.count(), 0);
  QCOMPARE(display(volume)->GetAutoWindowLevel(), 1);
  QCOMPARE(widget.autoWindowLevel(), qKivoWindowLevelWidget::Auto);
}

//----------------------------------------------------------------------------
void qKivoVolumeDisplayWidgetsTest::manualMinMaxMovesHandlesApart()
{
  vtkKivoScalarVolumeNode* volume = this->readRamp(VTK_SHORT, 0., 1000.);
  QVERIFY(volume);
  display(volume)->SetWindowLevelMinMax(200., 600.);
  qKivoWindowLevelWidget widget;
  widget.setKivoVolumeNode(volume);
  // isVisible() is true only when the parents are shown too, so the checks on the spin boxes below
  // need the widget on screen.
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  QSignalSpy modes(&widget,
                   SIGNAL(autoWindowLevelValueChanged(qKivoWindowLevelWidget::ControlMode)));
  auto* slider = widget.findChild<ctkDoubleRangeSlider*>("WindowLevelRangeSlider");
  auto* minSpinBox = widget.findChild<ctkDoubleSpinBox*>("MinSpinBox");
  auto* windowSpinBox = widget.findChild<ctkDoubleSpinBox*>("WindowSpinBox");
  // With symmetric moves, dragging one handle moves the other the opposite way, which changes the
  // window and keeps the level. That suits Manual but not the minimum/maximum mode.
  QVERIFY(slider->symmetricMoves());

  modeBox(widget)->setCurrentIndex(qKivoWindowLevelWidget::ManualMinMax);
  QVERIFY(minSpinBox->isVisible());
  QVERIFY(widget.findChild<ctkDoubleSpinBox*>("MaxSpinBox")->isVisible());
  QVERIFY(!windowSpinBox->isVisible());
  QVERIFY(!widget.findChild<ctkDoubleSpinBox*>("LevelSpinBox")->isVisible());
  QVERIFY(!slider->symmetricMoves());
  // Written to the working directory for looking at; the test does not compare it.
  widget.grab().save("windowLevelMinMax.png");

  // The lower handle moves alone; the mode stays although the node's flag is 0.
  minSpinBox->setValue(100.);
  // The lower handle went from 200 to 100. Had symmetric moves still been on, the upper one would
  // have gone from 600 to 700.
  QCOMPARE(display(volume)->GetWindowLevelMin(), 100.);
  QCOMPARE(display(volume)->GetWindowLevelMax(), 600.);
  QCOMPARE(widget.autoWindowLevel(), qKivoWindowLevelWidget::ManualMinMax);

  // Manual and ManualMinMax both correspond to a node flag of 0 and differ only in the controls
  // shown. Going back and forth must therefore emit no mode signal, as the count of 0 below
  // verifies.
  modeBox(widget)->setCurrentIndex(qKivoWindowLevelWidget::Manual);
  QVERIFY(windowSpinBox->isVisible());
  QVERIFY(!minSpinBox->isVisible());
  QVERIFY(slider->symmetricMoves());
  modeBox(widget)->setCurrentIndex(qKivoWindowLevelWidget::ManualMinMax);
  QCOMPARE(modes.count(), 0);
  QCOMPARE(display(volume)->GetAutoWindowLevel(), 0);

  modeBox(widget)->setCurrentIndex(qKivoWindowLevelWidget::Auto);
  // The first mode signal of the test, because only this choice changes the node's flag.
  QCOMPARE(modes.count(), 1);
  QCOMPARE(modes.at(0).at(0).value<qKivoWindowLevelWidget::ControlMode>(),
           qKivoWindowLevelWidget::Auto);
  QCOMPARE(display(volume)->GetAutoWindowLevel(), 1);
  QVERIFY(windowSpinBox->isVisible());
}

//----------------------------------------------------------------------------
void qKivoVolumeDisplayWidgetsTest::popupBoundIsNeverShrunkByARefresh()
{
  vtkKivoScalarVolumeNode* volume = this->readRamp(VTK_SHORT, 0., 1000.);
  QVERIFY(volume);
  display(volume)->SetWindowLevelMinMax(0., 1000.);
  qKivoWindowLevelWidget widget;
  widget.setKivoVolumeNode(volume);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));

  // Type the bound in the popup and leave the field.
  auto* minBound = widget.findChild<qKivoSpinBox*>("MinRangeSpinBox");
  // Setting the value from code does not count as finishing an edit, so the signal is emitted by
  // hand on the next line to make the widget take the bound over.
  minBound->setValue(-5000.);
  emit minBound->editingFinished();
  QCOMPARE(widget.minimumBound(), -5000.);
  QCOMPARE(widget.findChild<ctkDoubleSpinBox*>("LevelSpinBox")->minimum(), -5000.);

  // A window of 300 around 400 covers 250 to 550, far inside the typed bound. The refresh that
  // follows the node's change must take the new window and still leave -5000 in place.
  display(volume)->SetWindowLevel(300., 400.);
  QCOMPARE(widget.window(), 300.);
  QCOMPARE(widget.minimumBound(), -5000.);
  QCOMPARE(minBound->value(), -5000.);
}

//----------------------------------------------------------------------------
void qKivoVolumeDisplayWidgetsTest::windowLevelWithoutNodeDoesNothing()
{
  qKivoWindowLevelWidget widget;
  QSignalSpy values(&widget, SIGNAL(windowLevelValuesChanged(double, double)));
  widget.setWindow(42.);
  // Without a node there is nothing to hold the mode, so the request is dropped and the widget
  // keeps reporting Auto.
  widget.setAutoWindowLevel(qKivoWindowLevelWidget::ManualMinMax);
  QCOMPARE(values.count(), 0);
  QCOMPARE(widget.autoWindowLevel(), qKivoWindowLevelWidget::Auto);

  vtkKivoScalarVolumeNode* volume = this->readRamp(VTK_SHORT, 0., 1000.);
  QVERIFY(volume);
  widget.setKivoVolumeNode(volume);
  // A number that the widget does not take as a mode must leave both the widget and the node in
  // Auto.
  widget.setAutoWindowLevel(3);
  QCOMPARE(widget.autoWindowLevel(), qKivoWindowLevelWidget::Auto);
  QCOMPARE(display(volume)->GetAutoWindowLevel(), 1);

  // The cast passes the display node as a general node, which compiles although it is no volume.
  // The widget must then let go of the volume it had and disable itself, not keep editing the old
  // one.
  widget.setKivoVolumeNode(static_cast<vtkKivoNode*>(display(volume)));
  QVERIFY(!widget.kivoVolumeNode());
  QVERIFY(!widget.isEnabled());
}

//----------------------------------------------------------------------------
void qKivoVolumeDisplayWidgetsTest::thresholdOffSpansTheScalarRange()
{
  vtkKivoScalarVolumeNode* volume = this->readRamp(VTK_SHORT, -100., 900., "ramp.nii");
  QVERIFY(volume);
  vtkKivoScalarVolumeDisplayNode* node = display(volume);
  node->SetApplyThreshold(1);
  node->SetAutoThreshold(1);
  qKivoVolumeThresholdWidget widget;
  QVERIFY(!widget.isEnabled());
  widget.setKivoVolumeNode(volume);
  QVERIFY(widget.isEnabled());
  QCOMPARE(widget.autoThreshold(), int(qKivoVolumeThresholdWidget::Auto));
  QSignalSpy modes(&widget, SIGNAL(autoThresholdValueChanged(int)));

  modeBox(widget)->setCurrentIndex(qKivoVolumeThresholdWidget::Off);
  QCOMPARE(node->GetApplyThreshold(), 0);
  // Off clears only the apply flag. The automatic flag stays at 1, so it alone does not tell
  // whether thresholding is on.
  QCOMPARE(node->GetAutoThreshold(), 1);
  QVERIFY(widget.isOff());
  // While off, the widget shows the full scalar range of the ramp, -100 to 900, and not the
  // automatic thresholds.
  QCOMPARE(widget.lowerThreshold(), -100.);
  QCOMPARE(widget.upperThreshold(), 900.);
  QCOMPARE(widget.lowerThresholdBound(), -100.);
  QCOMPARE(widget.upperThresholdBound(), 900.);
  QCOMPARE(modes.count(), 1);

  // Thresholding switched on by hand starts with the whole range.
  node->SetLowerThreshold(10.);
  node->SetApplyThreshold(0);
  // Drops what the direct writes to the node emitted, so the count below covers the choice in the
  // box alone.
  modes.clear();
  modeBox(widget)->setCurrentIndex(qKivoVolumeThresholdWidget::Manual);
  QCOMPARE(node->GetApplyThreshold(), 1);
  QCOMPARE(node->GetAutoThreshold(), 0);
  // The lower threshold of 10 set above is replaced by the start of the scalar range. Compare
  // handleMovedWhileOffKeepsTheMovedValues(), where Manual is reached by a handle and the range
  // must not be restored.
  QCOMPARE(node->GetLowerThreshold(), -100.);
  QCOMPARE(node->GetUpperThreshold(), 900.);
  QCOMPARE(modes.count(), 1);
  QCOMPARE(modes.at(0).at(0).toInt(), 1);
  QVERIFY(!widget.isOff());
}

//----------------------------------------------------------------------------
void qKivoVolumeDisplayWidgetsTest::handleMovedInAutoSwitchesToManualFirst()
{
  vtkKivoScalarVolumeNode* volume = this->readAutoThresholdedRamp();
  QVERIFY(volume);
  vtkKivoScalarVolumeDisplayNode* node = display(volume);
  qKivoVolumeThresholdWidget widget;
  widget.setKivoVolumeNode(volume);
  // One list takes both signals, because two separate spies would give the counts but not the
  // order between them.
  QStringList emitted;
  QObject::connect(&widget, &qKivoVolumeThresholdWidget::autoThresholdValueChanged,
                   [&emitted](int mode) { emitted << QString("mode %1").arg(mode); });
  QObject::connect(&widget, &qKivoVolumeThresholdWidget::thresholdValuesChanged,
                   [&emitted](double lower, double upper)
                   { emitted << QString("values %1 %2").arg(lower).arg(upper); });

  widget.findChild<ctkRangeWidget*>("VolumeThresholdRangeWidget")->setValues(250., 750.);

  // Checks order and number at once: the mode comes first, so a receiver of the values already
  // knows that they are manual, and neither signal is repeated.
  QCOMPARE(emitted, QStringList({ "mode 1", "values 250 750" }));
  QCOMPARE(node->GetLowerThreshold(), 250.);
  QCOMPARE(node->GetUpperThreshold(), 750.);
  QCOMPARE(node->GetAutoThreshold(), 0);
  QCOMPARE(widget.autoThreshold(), int(qKivoVolumeThresholdWidget::Manual));
}

//----------------------------------------------------------------------------
void qKivoVolumeDisplayWidgetsTest::handleMovedWhileOffKeepsTheMovedValues()
{
  // A handle moved while thresholding was off used to switch to Manual with the whole range,
  // throwing the moved handle away while announcing its values.
  vtkKivoScalarVolumeNode* volume = this->readRamp(VTK_SHORT, 0., 1000.);
  QVERIFY(volume);
  vtkKivoScalarVolumeDisplayNode* node = display(volume);
  QCOMPARE(node->GetApplyThreshold(), 0);
  qKivoVolumeThresholdWidget widget;
  widget.setKivoVolumeNode(volume);
  QVERIFY(widget.isOff());
  QCOMPARE(widget.lowerThreshold(), 0.);
  QCOMPARE(widget.upperThreshold(), 1000.);
  QSignalSpy values(&widget, SIGNAL(thresholdValuesChanged(double, double)));
  QSignalSpy modes(&widget, SIGNAL(autoThresholdValueChanged(int)));

  // Only the lower handle differs from the 0 to 1000 shown while off, so a result of 0 in the node
  // would mean that the whole range was put back.
  widget.findChild<ctkRangeWidget*>("VolumeThresholdRangeWidget")->setValues(300., 1000.);

  QCOMPARE(node->GetApplyThreshold(), 1);
  QCOMPARE(node->GetAutoThreshold(), 0);
  QCOMPARE(node->GetLowerThreshold(), 300.);
  QCOMPARE(node->GetUpperThreshold(), 1000.);
  QCOMPARE(modes.count(), 1);
  QCOMPARE(values.count(), 1);
  // Receivers of the signal and readers of the node must see the same thresholds.
  QCOMPARE(values.at(0).at(0).toDouble(), node->GetLowerThreshold());
  QCOMPARE(values.at(0).at(1).toDouble(), node->GetUpperThreshold());
  QCOMPARE(widget.autoThreshold(), int(qKivoVolumeThresholdWidget::Manual));
  QCOMPARE(widget.lowerThreshold(), 300.);
  widget.resize(400, widget.sizeHint().height());
  widget.grab().save("threshold.png");
}

//----------------------------------------------------------------------------
void qKivoVolumeDisplayWidgetsTest::unchangedThresholdsEmitNothing()
{
  vtkKivoScalarVolumeNode* volume = this->readAutoThresholdedRamp();
  QVERIFY(volume);
  vtkKivoScalarVolumeDisplayNode* node = display(volume);
  qKivoVolumeThresholdWidget widget;
  widget.setKivoVolumeNode(volume);
  QSignalSpy values(&widget, SIGNAL(thresholdValuesChanged(double, double)));
  QSignalSpy modes(&widget, SIGNAL(autoThresholdValueChanged(int)));
  widget.setThreshold(node->GetLowerThreshold(), node->GetUpperThreshold());
  QCOMPARE(values.count(), 0);
  QCOMPARE(modes.count(), 0);
  QCOMPARE(node->GetAutoThreshold(), 1);
  QCOMPARE(widget.autoThreshold(), int(qKivoVolumeThresholdWidget::Auto));

  // An unbound widget ignores both calls. It does not even report Off, since that state belongs to
  // the node.
  qKivoVolumeThresholdWidget unbound;
  unbound.setThreshold(1., 2.);
  unbound.setAutoThreshold(qKivoVolumeThresholdWidget::Off);
  QVERIFY(!unbound.isOff());
}

//----------------------------------------------------------------------------
void qKivoVolumeDisplayWidgetsTest::scalarInvariantsAreListedInOrder()
{
  qKivoScalarInvariantComboBox comboBox;
  auto* inner = comboBox.findChild<QComboBox*>();
  QVERIFY(inner);
  const int count = vtkKivoDiffusionTensorVolumeDisplayNode::GetNumberOfScalarInvariants();
  QVERIFY(count > 1);
  // The outer widget wraps an ordinary combo box, which is compared with the node class's own list
  // row by row.
  QCOMPARE(inner->count(), count);
  for (int i = 0; i < count; ++i)
  {
    const int code = vtkKivoDiffusionTensorVolumeDisplayNode::GetNthScalarInvariant(i);
    // The code is kept as item data because a row number is only a position in the list;
    // scalarInvariant() returns the code.
    QCOMPARE(inner->itemData(i).toInt(), code);
    QCOMPARE(inner->itemText(i),
             QString(vtkKivoDiffusionTensorDisplayPropertiesNode::GetScalarEnumAsString(code)));
  }
  QCOMPARE(inner->currentIndex(), 0);
  QCOMPARE(comboBox.scalarInvariant(),
           vtkKivoDiffusionTensorVolumeDisplayNode::GetNthScalarInvariant(0));
}

//----------------------------------------------------------------------------
void qKivoVolumeDisplayWidgetsTest::scalarInvariantWithoutNode()
{
  qKivoScalarInvariantComboBox comboBox;
  QSignalSpy changes(&comboBox, SIGNAL(scalarInvariantChanged(int)));
  // Entry 2 is not the one selected at the start, entry 0, so setting it is a change and must be
  // announced. The same code set again below must not be.
  const int code = vtkKivoDiffusionTensorVolumeDisplayNode::GetNthScalarInvariant(2);
  comboBox.setScalarInvariant(code);
  QCOMPARE(changes.count(), 1);
  QCOMPARE(changes.at(0).at(0).toInt(), code);
  QCOMPARE(comboBox.scalarInvariant(), code);
  comboBox.setScalarInvariant(code);
  QCOMPARE(changes.count(), 1);

  // A code the list does not hold selects nothing and announces nothing.
  comboBox.setScalarInvariant(9999);
  QCOMPARE(comboBox.scalarInvariant(), -1);
  QCOMPARE(changes.count(), 1);
}

//----------------------------------------------------------------------------
void qKivoVolumeDisplayWidgetsTest::scalarInvariantWritesTheBoundNode()
{
  vtkNew<vtkDoubleArray> tensors;
  // Nine components hold one 3 x 3 tensor per voxel. The image has 4 x 4 x 2 = 32 voxels, and the
  // array needs one tuple for each.
  tensors->SetNumberOfComponents(9);
  const int dimensions[3] = { 4, 4, 2 };
  for (int t = 0; t < dimensions[0] * dimensions[1] * dimensions[2]; ++t)
  {
    // Symmetric, with 0.1 on both sides of the diagonal. The first entry cycles through 3, 4 and
    // 5, so the voxels do not all carry the same tensor.
    const double tensor[9] = { 3. + t % 3, 0.1, 0., 0.1, 1., 0., 0., 0., 0.5 };
    tensors->InsertNextTuple(tensor);
  }
  vtkNew<vtkImageData> voxels;
  voxels->SetDimensions(dimensions[0], dimensions[1], dimensions[2]);
  voxels->GetPointData()->SetTensors(tensors);
  auto* volume = readVolume<vtkKivoDiffusionTensorVolumeNode>(this->Scene, voxels,
                                                              this->Folder.path(), "dti.nrrd");
  QVERIFY(volume);
  // The array must still be the active tensor attribute after the trip through the file, not just
  // some array with nine components.
  QVERIFY(volume->GetImageData()->GetPointData()->GetTensors());
  auto* tensorDisplay =
    vtkKivoDiffusionTensorVolumeDisplayNode::SafeDownCast(volume->GetDisplayNode());
  QVERIFY(tensorDisplay);
  tensorDisplay->AddSliceGlyphDisplayNodes(volume);
  auto* glyphs = vtkKivoDiffusionTensorVolumeSliceDisplayNode::SafeDownCast(
    tensorDisplay->GetSliceGlyphDisplayNodes(volume).at(0));
  // Holds a reference of its own, which has to be released further down before the node can be
  // destroyed.
  vtkSmartPointer<vtkKivoDiffusionTensorDisplayPropertiesNode> properties =
    glyphs->GetDiffusionTensorDisplayPropertiesNode();
  QVERIFY(properties);

  qKivoScalarInvariantComboBox comboBox;
  comboBox.setDisplayPropertiesNode(static_cast<vtkKivoNode*>(properties));
  QVERIFY(comboBox.displayPropertiesNode() == properties);
  QCOMPARE(comboBox.scalarInvariant(), properties->GetScalarInvariant());

  QSignalSpy changes(&comboBox, SIGNAL(scalarInvariantChanged(int)));
  auto* inner = comboBox.findChild<QComboBox*>();
  // Picks a row other than the current one, since a combo box emits nothing when its current index
  // is set again.
  const int row = inner->currentIndex() == 1 ? 2 : 1;
  const int code = inner->itemData(row).toInt();
  inner->setCurrentIndex(row);
  QCOMPARE(properties->GetScalarInvariant(), code);
  QCOMPARE(changes.count(), 1);
  QCOMPARE(changes.at(0).at(0).toInt(), code);

  // The box follows the node, and the node alone, while bound.
  const int other = inner->itemData(0).toInt();
  // The row chosen above is 1 or 2, so row 0 is a real change, this time made through the outer
  // widget.
  comboBox.setScalarInvariant(other);
  QCOMPARE(properties->GetScalarInvariant(), other);
  QCOMPARE(comboBox.scalarInvariant(), other);

  // Held weakly: once the node is gone a choice writes nowhere.
  this->Scene->RemoveNode(properties);
  // Removing the node from the scene does not end its life while this pointer and other nodes of
  // the scene may refer to it. Both the pointer and the scene are let go before the weak reference
  // is checked.
  properties = nullptr;
  this->Scene = nullptr;
  QVERIFY(!comboBox.displayPropertiesNode());
  // The box stands on row 0, so this is a change. With no node left, the selection itself must
  // hold the new code.
  inner->setCurrentIndex(row);
  QCOMPARE(comboBox.scalarInvariant(), code);
  this->Scene = vtkSmartPointer<vtkKivoScene>::New();
}

//----------------------------------------------------------------------------
void qKivoVolumeDisplayWidgetsTest::windowLevelRendersInTheRedSliceView()
{
  // One slice of 40 x 40 voxels: the first half along I at the level, the rest above the window.
  const double level = 300.;
  const double window = 200.;
  const int dimensions[3] = { 40, 40, 1 };
  // The window reaches from 200 to 400. Voxels 0 to 19 hold 300, its middle, and the others 300 +
  // 100 + 50 = 450, which lies above it and must saturate.
  auto voxels = image(VTK_SHORT, dimensions,
                      [=](int i, int, int) { return i < 20 ? level : level + window / 2 + 50; });
  vtkNew<vtkKivoColorLogic> colors;
  colors->SetKivoScene(this->Scene);
  vtkNew<vtkKivoSelectionNode> selection;
  this->Scene->AddNode(selection);
  auto* volume =
    readVolume<vtkKivoScalarVolumeNode>(this->Scene, voxels, this->Folder.path(), "flat.nrrd");
  QVERIFY(volume);
  // Without interpolation no blend of 300 and 450 appears along the border between the halves.
  display(volume)->SetInterpolate(0);

  // Declared before the layout manager that uses it, so it is destroyed after the manager.
  QWidget viewport;
  qKivoLayoutManager manager(&viewport, nullptr);
  manager.setKivoScene(this->Scene);
  manager.setLayout(vtkKivoLayoutNode::KivoLayoutOneUpRedSliceView);
  QVERIFY(ctkShowAndSettle(viewport, QSize(400, 400)));
  qKivoSliceWidget* red = manager.sliceWidget("Red");
  QVERIFY(red);
  red->kivoSliceCompositeNode()->SetBackgroundVolumeID(volume->GetID());
  red->fitSliceToBackground();

  qKivoWindowLevelWidget widget;
  widget.setKivoVolumeNode(volume);
  widget.findChild<QComboBox*>("AutoManualComboBox")
    ->setCurrentIndex(qKivoWindowLevelWidget::Manual);
  // The window comes first, then the level. The slice view is not told directly: both work on the
  // same display node, and the new values reach the picture through it.
  widget.setWindowLevel(window, level);
  QCOMPARE(display(volume)->GetWindow(), window);
  QCOMPARE(display(volume)->GetLevel(), level);

  // Lets the event loop run, so that pending updates are rendered before the picture is read.
  QTest::qWait(100);
  QImage picture = ctkReadBack(*red->sliceView());
  picture.save("windowLevelRedView.png");
  // The volume's extent along the middle row. I runs toward the patient's right, which the
  // axial view shows on the left: the voxels at the level fill the right half.
  const int y = picture.height() / 2;
  // The scan keeps the first and the last pixel that is not black. Both halves of the volume are
  // brighter than black, so these are its edges. If nothing is drawn, both stay at -1 and the
  // width check below fails.
  int left = -1;
  int right = -1;
  for (int x = 0; x < picture.width(); ++x)
  {
    if (picture.pixelColor(x, y) != QColor(Qt::black))
    {
      left = left < 0 ? x : left;
      right = x;
    }
  }
  QVERIFY2(right - left > 20, "the volume is not shown");
  // Samples the middle of each half, away from the edges and the border. With edges at 50 and 350,
  // for example, the pixels are 275 for the level and 125 for the part above the window.
  const QColor atLevel = picture.pixelColor(left + (right - left) * 3 / 4, y);
  const QColor above = picture.pixelColor(left + (right - left) / 4, y);
  // The level maps to half of 255, about 127, and a deviation of 2 allows for rounding on the way
  // through rendering. Equal channels show that the colour is a neutral grey.
  QVERIFY2(qAbs(atLevel.red() - 127) <= 2 && atLevel.red() == atLevel.green() &&
             atLevel.green() == atLevel.blue(),
           qPrintable(atLevel.name()));
  QVERIFY2(above == QColor(Qt::white), qPrintable(above.name()));
}

// Supplies main() with an application object, which the widgets need. As the class is declared in
// a source file, its generated meta-object code has to be included after it.
QTEST_MAIN(qKivoVolumeDisplayWidgetsTest)
#include "qKivoVolumeDisplayWidgetsTest.moc"
