/*
 * Exercises two widgets that edit nodes: one shows a box as three ranges, the other shows clipping
 * settings as check boxes and radio buttons. Each test builds its own node and widget, finds the
 * controls by object name, operates them and compares the node, or changes the node and compares
 * the controls. Counters on the node's ModifiedEvent tell how often a widget wrote, which shows
 * that loading a node leaves it alone and that one user action is one modification.
 */
#include "qKivoClipNodeWidget.h"
#include "qKivoROIWidget.h"

#include "qKivoRangeWidget.h"

#include "halvaneVTKEventCounter.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>

#include <ctkDoubleRangeSlider.h>
#include <ctkRangeSlider.h>

#include <vtkCommand.h>
#include <vtkKivoClipModelsNode.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoROINode.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

namespace
{
// VTK setters invoke this event when they change a value, so its count stands for the writes to a
// node.
const unsigned long Modified = vtkCommand::ModifiedEvent;

// The name has to equal the object name set in the widget. findChild() returns null for an unknown
// name, and the callers use the result directly.
qKivoRangeWidget* rangeOf(qKivoROIWidget& widget, const char* name)
{
  return widget.findChild<qKivoRangeWidget*>(name);
}

// The class counts as well as the name: a child with the right name but another type is not found.
template<class Button>
Button* buttonOf(QWidget& widget, const char* name)
{
  return widget.findChild<Button*>(name);
}

// Computes where the style draws a handle standing at the given value. The slider has two handles
// while a style option describes one, so the option is filled by hand for the handle wanted. The
// value is in the integer units of the inner slider, not in those of the range widget.
QPoint handleCenter(ctkRangeSlider* slider, int value)
{
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = slider->orientation();
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = value;
  option.sliderValue = value;
  return slider->style()
    ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
    .center();
}

// QTest::mouseMove() has no argument for held buttons, so the event is built here: no button
// caused the move, but the left one is down. sendEvent() delivers at once, so the effects can be
// checked right after the call.
void dragTo(QWidget* widget, const QPoint& position)
{
  QMouseEvent move(QEvent::MouseMove, position, widget->mapToGlobal(position), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

// Radius holds half the length per axis, so an axis covers Center - Radius to Center + Radius.
struct Box
{
  double Center[3];
  double Radius[3];
};

// Returns a copy of the values, which does not change with the node afterwards.
Box boxOf(vtkKivoROINode* node)
{
  Box box;
  node->GetXYZ(box.Center);
  node->GetRadiusXYZ(box.Radius);
  return box;
}

vtkSmartPointer<vtkKivoROINode> roiNode(double x, double y, double z, double rx, double ry,
                                        double rz)
{
  vtkSmartPointer<vtkKivoROINode> node = vtkSmartPointer<vtkKivoROINode>::New();
  node->SetXYZ(x, y, z);
  node->SetRadiusXYZ(rx, ry, rz);
  return node;
}

// The enumerated method is stored as int like the other settings, so that they can all be compared
// with plain numbers.
struct ClipState
{
  int Type;
  int Red;
  int Yellow;
  int Green;
  int Method;
};

ClipState stateOf(vtkKivoClipModelsNode* node)
{
  // The values fill the struct by position, so this order must follow the order of its members.
  return { node->GetClipType(), node->GetRedSliceClipState(), node->GetYellowSliceClipState(),
           node->GetGreenSliceClipState(), int(node->GetClippingMethod()) };
}
} // namespace

//----------------------------------------------------------------------------
class qKivoClippingWidgetsTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void roiShowsTheBoxAsRanges();
  void roiHandleMoveWritesItsAxisInOneModification();
  void roiHandleMoveKeepsTheOtherAxesExact();
  void roiBoundsWidenToShowTheWholeBox();
  void roiDragWritesOnReleaseWhenNotInteractive();
  void roiFlagsFollowTheNode();
  void roiWithoutNodeIsDisabled();

  void clipCheckingAPlaneWithoutSideKeepsTheNegativeSpace();
  void clipTypeFollowsTheRadioButtons();
  void clipLoadingWritesNothing();
  void clipWholeCellsWritesTheMethod();
  void clipWithoutNodeIsDisabledAndReleasesTheNode();
  void formsAreDrawnWithTheirIcons();
};

//----------------------------------------------------------------------------
void qKivoClippingWidgetsTest::roiShowsTheBoxAsRanges()
{
  vtkSmartPointer<vtkKivoROINode> node = roiNode(10.0, 0.0, -5.0, 20.0, 30.0, 40.0);
  qKivoROIWidget widget;
  QVERIFY(!widget.isEnabled());
  // Attached before the node is handed over, so a write during loading would be counted.
  halvaneVTKEventCounter writes(node, Modified);

  widget.setKivoROINode(node);
  QVERIFY(widget.isEnabled());
  QCOMPARE(widget.kivoROINode(), node.GetPointer());
  // Each range is center minus and plus radius: 10 and 20 give -10 to 30, 0 and 30 give -30 to 30,
  // -5 and 40 give -45 to 35.
  QCOMPARE(rangeOf(widget, "LRRangeWidget")->minimumValue(), -10.0);
  QCOMPARE(rangeOf(widget, "LRRangeWidget")->maximumValue(), 30.0);
  QCOMPARE(rangeOf(widget, "PARangeWidget")->minimumValue(), -30.0);
  QCOMPARE(rangeOf(widget, "PARangeWidget")->maximumValue(), 30.0);
  QCOMPARE(rangeOf(widget, "ISRangeWidget")->minimumValue(), -45.0);
  QCOMPARE(rangeOf(widget, "ISRangeWidget")->maximumValue(), 35.0);
  QCOMPARE(writes.Count, 0);
}

//----------------------------------------------------------------------------
void qKivoClippingWidgetsTest::roiHandleMoveWritesItsAxisInOneModification()
{
  vtkSmartPointer<vtkKivoROINode> node = roiNode(10.0, 0.0, -5.0, 20.0, 30.0, 40.0);
  qKivoROIWidget widget;
  widget.setKivoROINode(node);
  halvaneVTKEventCounter writes(node, Modified);

  // The P-A range goes from -30..30 to -30..50, so its center becomes (-30 + 50) / 2 = 10 and its
  // radius (50 + 30) / 2 = 40. Both change, but observers may see only one event.
  rangeOf(widget, "PARangeWidget")->setMaximumValue(50.0);
  QCOMPARE(writes.Count, 1);
  const Box box = boxOf(node);
  QCOMPARE(box.Center[0], 10.0);
  QCOMPARE(box.Center[1], 10.0);
  QCOMPARE(box.Center[2], -5.0);
  QCOMPARE(box.Radius[0], 20.0);
  QCOMPARE(box.Radius[1], 40.0);
  QCOMPARE(box.Radius[2], 40.0);
}

//----------------------------------------------------------------------------
void qKivoClippingWidgetsTest::roiHandleMoveKeepsTheOtherAxesExact()
{
  // All three axes used to be written back from the ranges, which show two decimals: moving
  // one handle rounded the other axes of the box.
  vtkSmartPointer<vtkKivoROINode> node = roiNode(1.23456, -7.654321, 0.001, 2.5, 3.333333, 9.87654);
  qKivoROIWidget widget;
  widget.setKivoROINode(node);

  rangeOf(widget, "ISRangeWidget")->setMinimumValue(-20.0);
  const Box box = boxOf(node);
  // QCOMPARE allows doubles only a tiny relative difference, so a value rounded to two decimals,
  // such as 1.23, would fail here.
  QCOMPARE(box.Center[0], 1.23456);
  QCOMPARE(box.Radius[0], 2.5);
  QCOMPARE(box.Center[1], -7.654321);
  QCOMPARE(box.Radius[1], 3.333333);
  // The upper end is read back from the widget because the moved axis does take its values from
  // the range. With a top of about 9.88, the center is near -5.06 and the radius near 14.94.
  const double top = rangeOf(widget, "ISRangeWidget")->maximumValue();
  QCOMPARE(box.Center[2], (top - 20.0) * 0.5);
  QCOMPARE(box.Radius[2], (top + 20.0) * 0.5);
}

//----------------------------------------------------------------------------
void qKivoClippingWidgetsTest::roiBoundsWidenToShowTheWholeBox()
{
  // L-R spans 70 to 230 and I-S spans -150 to -90, so each passes one end of the default bounds of
  // -100 to 100. P-A spans -10 to 10 and fits.
  vtkSmartPointer<vtkKivoROINode> node = roiNode(150.0, 0.0, -120.0, 80.0, 10.0, 30.0);
  qKivoROIWidget widget;
  halvaneVTKEventCounter writes(node, Modified);
  widget.setKivoROINode(node);

  qKivoRangeWidget* lr = rangeOf(widget, "LRRangeWidget");
  qKivoRangeWidget* is = rangeOf(widget, "ISRangeWidget");
  QCOMPARE(lr->minimumValue(), 70.0);
  QCOMPARE(lr->maximumValue(), 230.0);
  // Only the lower limit for the bound is checked, so the widget may widen by more than needed.
  // The opposite bound must stay at -100.
  QVERIFY(lr->maximum() >= 230.0);
  QCOMPARE(lr->minimum(), -100.0);
  QCOMPARE(is->minimumValue(), -150.0);
  QVERIFY(is->minimum() <= -150.0);
  QCOMPARE(rangeOf(widget, "PARangeWidget")->minimum(), -100.0);
  QCOMPARE(rangeOf(widget, "PARangeWidget")->maximum(), 100.0);
  QCOMPARE(writes.Count, 0);

  // The extent changes what the ranges can show, not the box, so the node must stay unmodified.
  widget.setExtent(-500.0, 500.0);
  QCOMPARE(rangeOf(widget, "PARangeWidget")->maximum(), 500.0);
  QCOMPARE(writes.Count, 0);
}

//----------------------------------------------------------------------------
void qKivoClippingWidgetsTest::roiDragWritesOnReleaseWhenNotInteractive()
{
  vtkSmartPointer<vtkKivoROINode> node = roiNode(0.0, 0.0, 0.0, 20.0, 20.0, 20.0);
  node->SetInteractiveMode(0);
  qKivoROIWidget widget;
  widget.setKivoROINode(node);
  QVERIFY(!buttonOf<QCheckBox>(widget, "InteractiveModeCheckBox")->isChecked());
  widget.resize(500, 200);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));

  // The mouse events have to go to the innermost slider, which is the widget that owns the
  // handles.
  ctkRangeSlider* slider = rangeOf(widget, "LRRangeWidget")->slider()->slider();
  halvaneVTKEventCounter writes(node, Modified);
  const QPoint start = handleCenter(slider, slider->maximumValue());
  QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, start);
  // Makes sure that the press caught the upper handle. Otherwise the absence of writes during the
  // drag would prove nothing.
  QVERIFY(slider->isMaximumSliderDown());
  dragTo(slider, start + QPoint(30, 0));
  dragTo(slider, start + QPoint(60, 0));
  QCOMPARE(writes.Count, 0);
  QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, start + QPoint(60, 0));
  QCOMPARE(writes.Count, 1);
  const Box box = boxOf(node);
  // How far 60 pixels reach depends on the style and the width, so the upper end is only known to
  // exceed 20. The lower end was not touched and must still be -20.
  QVERIFY(box.Center[0] + box.Radius[0] > 20.0);
  QCOMPARE(box.Center[0] - box.Radius[0], -20.0);

  // Interactive again: the values come while the handle moves.
  buttonOf<QCheckBox>(widget, "InteractiveModeCheckBox")->setChecked(true);
  QCOMPARE(node->GetInteractiveMode(), 1);
  // The first drag moved the handle, so its position is computed again.
  const QPoint next = handleCenter(slider, slider->maximumValue());
  QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, next);
  // Read after the press, so only writes caused by the move count.
  const int before = writes.Count;
  dragTo(slider, next + QPoint(30, 0));
  QVERIFY(writes.Count > before);
  QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, next + QPoint(30, 0));
}

//----------------------------------------------------------------------------
void qKivoClippingWidgetsTest::roiFlagsFollowTheNode()
{
  vtkSmartPointer<vtkKivoROINode> node = roiNode(0.0, 0.0, 0.0, 1.0, 1.0, 1.0);
  node->SetVisibility(0);
  qKivoROIWidget widget;
  widget.setKivoROINode(node);
  QToolButton* display = buttonOf<QToolButton>(widget, "DisplayClippingBoxButton");
  QVERIFY(!display->isChecked());

  // The button writes to the node here, and the change of the node below moves the button back,
  // which covers both directions.
  display->click();
  QCOMPARE(node->GetVisibility(), 1);
  node->SetVisibility(0);
  QVERIFY(!display->isChecked());

  node->SetInteractiveMode(0);
  QVERIFY(!buttonOf<QCheckBox>(widget, "InteractiveModeCheckBox")->isChecked());
  // Without tracking, a range reports its values on release instead of during the drag. This is
  // how the interactive flag reaches the sliders.
  QVERIFY(!rangeOf(widget, "PARangeWidget")->hasTracking());
  widget.setInteractiveMode(true);
  QCOMPARE(node->GetInteractiveMode(), 1);
  QVERIFY(rangeOf(widget, "PARangeWidget")->hasTracking());
}

//----------------------------------------------------------------------------
void qKivoClippingWidgetsTest::roiWithoutNodeIsDisabled()
{
  vtkSmartPointer<vtkKivoROINode> node = roiNode(10.0, 0.0, -5.0, 20.0, 30.0, 40.0);
  qKivoROIWidget widget;
  widget.setKivoROINode(node);
  vtkNew<vtkKivoModelNode> model;
  // The cast selects the overload for general nodes. A model node is no ROI node, so the widget
  // ends up without a node instead of keeping the former one.
  widget.setKivoROINode(static_cast<vtkKivoNode*>(model.GetPointer()));
  QVERIFY(!widget.isEnabled());
  QVERIFY(!widget.kivoROINode());
  // Dropping the node leaves the last values in the disabled controls. Had the widget still
  // followed it, the move to the origin would change this minimum to -20.
  QCOMPARE(rangeOf(widget, "LRRangeWidget")->minimumValue(), -10.0);

  // The node is no longer followed.
  node->SetXYZ(0.0, 0.0, 0.0);
  QCOMPARE(rangeOf(widget, "LRRangeWidget")->minimumValue(), -10.0);
  widget.setDisplayClippingBox(false);
  QCOMPARE(node->GetVisibility(), 1);
}

//----------------------------------------------------------------------------
void qKivoClippingWidgetsTest::clipCheckingAPlaneWithoutSideKeepsTheNegativeSpace()
{
  vtkNew<vtkKivoClipModelsNode> node;
  qKivoClipNodeWidget widget;
  widget.setKivoClipNode(node);
  QCheckBox* red = buttonOf<QCheckBox>(widget, "RedSliceClippingCheckBox");
  QRadioButton* negative = buttonOf<QRadioButton>(widget, "RedNegativeRadioButton");
  QRadioButton* positive = buttonOf<QRadioButton>(widget, "RedPositiveRadioButton");
  QVERIFY(!negative->isEnabled());

  // A new node has no side chosen for the plane, so checking it must pick one: the negative space,
  // which has the value 2.
  red->click();
  QCOMPARE(node->GetRedSliceClipState(), int(vtkKivoClipModelsNode::ClipNegativeSpace));
  QVERIFY(negative->isChecked());
  QVERIFY(negative->isEnabled());
  QCOMPARE(widget.redSliceClipState(), 2);

  positive->click();
  QCOMPARE(node->GetRedSliceClipState(), int(vtkKivoClipModelsNode::ClipPositiveSpace));
  negative->click();
  QCOMPARE(node->GetRedSliceClipState(), int(vtkKivoClipModelsNode::ClipNegativeSpace));

  // Unchecking writes ClipOff but leaves the radio button checked and merely disables it. That
  // remembered side is what the next click on the check box writes again.
  red->click();
  QCOMPARE(node->GetRedSliceClipState(), int(vtkKivoClipModelsNode::ClipOff));
  QVERIFY(negative->isChecked());
  QVERIFY(!negative->isEnabled());
  QVERIFY(!positive->isEnabled());

  red->click();
  QCOMPARE(node->GetRedSliceClipState(), int(vtkKivoClipModelsNode::ClipNegativeSpace));
  QCOMPARE(node->GetYellowSliceClipState(), int(vtkKivoClipModelsNode::ClipOff));
  QCOMPARE(node->GetGreenSliceClipState(), int(vtkKivoClipModelsNode::ClipOff));

  // The other planes write their own state.
  buttonOf<QCheckBox>(widget, "GreenSliceClippingCheckBox")->click();
  // Checking Green alone gives the negative space, and this click switches it to the positive one.
  // Yellow, checked afterwards, still starts with its own default.
  buttonOf<QRadioButton>(widget, "GreenPositiveRadioButton")->click();
  QCOMPARE(node->GetGreenSliceClipState(), int(vtkKivoClipModelsNode::ClipPositiveSpace));
  buttonOf<QCheckBox>(widget, "YellowSliceClippingCheckBox")->click();
  QCOMPARE(node->GetYellowSliceClipState(), int(vtkKivoClipModelsNode::ClipNegativeSpace));
}

//----------------------------------------------------------------------------
void qKivoClippingWidgetsTest::clipTypeFollowsTheRadioButtons()
{
  vtkNew<vtkKivoClipModelsNode> node;
  QCOMPARE(node->GetClipType(), int(vtkKivoClipModelsNode::ClipIntersection));
  qKivoClipNodeWidget widget;
  // The widget starts on union while a new node holds intersection, so the check after
  // setKivoClipNode() can pass only if the node's value was really loaded.
  QVERIFY(buttonOf<QRadioButton>(widget, "UnionRadioButton")->isChecked());
  widget.setKivoClipNode(node);
  QVERIFY(buttonOf<QRadioButton>(widget, "IntersectionRadioButton")->isChecked());
  QCOMPARE(widget.clipType(), 0);

  buttonOf<QRadioButton>(widget, "UnionRadioButton")->click();
  QCOMPARE(node->GetClipType(), int(vtkKivoClipModelsNode::ClipUnion));
  node->SetClipType(vtkKivoClipModelsNode::ClipIntersection);
  QVERIFY(buttonOf<QRadioButton>(widget, "IntersectionRadioButton")->isChecked());
}

//----------------------------------------------------------------------------
void qKivoClippingWidgetsTest::clipLoadingWritesNothing()
{
  vtkNew<vtkKivoClipModelsNode> node;
  node->SetClipType(vtkKivoClipModelsNode::ClipUnion);
  node->SetRedSliceClipState(vtkKivoClipModelsNode::ClipPositiveSpace);
  node->SetYellowSliceClipState(vtkKivoClipModelsNode::ClipNegativeSpace);
  node->SetClippingMethod(vtkKivoClipModelsNode::WholeCells);
  qKivoClipNodeWidget widget;
  // Another node shown first leaves its sides chosen in the controls.
  vtkNew<vtkKivoClipModelsNode> previous;
  // The node under test has Green off, and being off does not say which side to show. The side
  // left by this node therefore stays in the radio buttons, where a careless load could write it
  // to the next node.
  previous->SetGreenSliceClipState(vtkKivoClipModelsNode::ClipPositiveSpace);
  widget.setKivoClipNode(previous);

  halvaneVTKEventCounter writes(node, Modified);
  widget.setKivoClipNode(node);
  QCOMPARE(writes.Count, 0);
  const ClipState state = stateOf(node);
  // In numbers: union is 1, the positive space 1, the negative space 2, off 0 and whole cells 1.
  QCOMPARE(state.Type, 1);
  QCOMPARE(state.Red, 1);
  QCOMPARE(state.Yellow, 2);
  QCOMPARE(state.Green, 0);
  QCOMPARE(state.Method, 1);
  QCOMPARE(widget.redSliceClipState(), 1);
  QCOMPARE(widget.yellowSliceClipState(), 2);
  QCOMPARE(widget.greenSliceClipState(), 0);
  QCOMPARE(widget.clippingMethod(), vtkKivoClipModelsNode::WholeCells);
  // The side of the previous node is still shown, but disabled, and the state read from the widget
  // above remains 0.
  QVERIFY(buttonOf<QRadioButton>(widget, "GreenPositiveRadioButton")->isChecked());
  QVERIFY(!buttonOf<QRadioButton>(widget, "GreenPositiveRadioButton")->isEnabled());
}

//----------------------------------------------------------------------------
void qKivoClippingWidgetsTest::clipWholeCellsWritesTheMethod()
{
  vtkNew<vtkKivoClipModelsNode> node;
  qKivoClipNodeWidget widget;
  widget.setKivoClipNode(node);
  QCheckBox* wholeCells = buttonOf<QCheckBox>(widget, "WholeCellClippingCheckBox");
  QCOMPARE(wholeCells->text(), QString("Keep only whole cells when clipping"));
  wholeCells->click();
  QCOMPARE(node->GetClippingMethod(), vtkKivoClipModelsNode::WholeCells);
  // The second click has to restore the straight method, so the check box switches between these
  // two values.
  wholeCells->click();
  QCOMPARE(node->GetClippingMethod(), vtkKivoClipModelsNode::Straight);
}

//----------------------------------------------------------------------------
void qKivoClippingWidgetsTest::clipWithoutNodeIsDisabledAndReleasesTheNode()
{
  vtkSmartPointer<vtkKivoClipModelsNode> node = vtkSmartPointer<vtkKivoClipModelsNode>::New();
  node->SetRedSliceClipState(vtkKivoClipModelsNode::ClipPositiveSpace);
  qKivoClipNodeWidget widget;
  QVERIFY(!widget.isEnabled());
  widget.setKivoClipNode(node);
  QVERIFY(widget.isEnabled());
  // One reference belongs to the smart pointer and one to the widget, which keeps the node alive
  // while showing it. Back at 1 below, the widget has let go of it.
  QCOMPARE(node->GetReferenceCount(), 2);

  vtkNew<vtkKivoModelNode> model;
  widget.setKivoClipNode(static_cast<vtkKivoNode*>(model.GetPointer()));
  QVERIFY(!widget.isEnabled());
  QVERIFY(!widget.kivoClipNode());
  QCOMPARE(node->GetReferenceCount(), 1);
  // As with the ROI widget, the controls keep showing the last state after the node is gone.
  QVERIFY(buttonOf<QCheckBox>(widget, "RedSliceClippingCheckBox")->isChecked());

  // Without a node the setters write nowhere.
  widget.setRedSliceClipState(vtkKivoClipModelsNode::ClipOff);
  QCOMPARE(node->GetRedSliceClipState(), int(vtkKivoClipModelsNode::ClipPositiveSpace));
}

//----------------------------------------------------------------------------
void qKivoClippingWidgetsTest::formsAreDrawnWithTheirIcons()
{
  qKivoClipNodeWidget clip;
  vtkNew<vtkKivoClipModelsNode> node;
  node->SetRedSliceClipState(vtkKivoClipModelsNode::ClipPositiveSpace);
  clip.setKivoClipNode(node);
  const struct
  {
    const char* Button;
    QColor Colour;
  } sides[] = { { "RedPositiveRadioButton", QColor(243, 74, 51) },
                { "YellowNegativeRadioButton", QColor(237, 213, 76) },
                { "GreenPositiveRadioButton", QColor(110, 176, 75) } };
  // Yellow and Green are off in this node, so their radio buttons are disabled. pixmap() renders
  // the normal mode of the icon by default, so the full colour is found for them too.
  for (const auto& side : sides)
  {
    // The plane line across the middle of the icon is drawn in the plane's colour.
    const QImage icon = buttonOf<QRadioButton>(clip, side.Button)
                          ->icon()
                          .pixmap(16, 16)
                          .toImage()
                          .convertToFormat(QImage::Format_ARGB32);
    // Names the button in the failure message, since all three pass through the same line.
    QVERIFY2(!icon.isNull(), side.Button);
    QCOMPARE(QColor(icon.pixel(8, 8)), side.Colour);
  }
  QVERIFY(!buttonOf<QRadioButton>(clip, "UnionRadioButton")->icon().isNull());
  QVERIFY(!buttonOf<QRadioButton>(clip, "IntersectionRadioButton")->icon().isNull());
  clip.show();
  QVERIFY(QTest::qWaitForWindowExposed(&clip));
  // The relative name puts the picture into the current working directory, and the test fails if
  // it can't be written there.
  QVERIFY(clip.grab().save("qKivoClipNodeWidget.png"));

  qKivoROIWidget roi;
  vtkSmartPointer<vtkKivoROINode> box = roiNode(10.0, 0.0, -5.0, 20.0, 30.0, 40.0);
  roi.setKivoROINode(box);
  QVERIFY(!buttonOf<QToolButton>(roi, "DisplayClippingBoxButton")->icon().isNull());
  roi.show();
  QVERIFY(QTest::qWaitForWindowExposed(&roi));
  QVERIFY(roi.grab().save("qKivoROIWidget.png"));
}

// The widgets need a full application object, which this main() creates before it runs the tests.
QTEST_MAIN(qKivoClippingWidgetsTest)
#include "qKivoClippingWidgetsTest.moc"
