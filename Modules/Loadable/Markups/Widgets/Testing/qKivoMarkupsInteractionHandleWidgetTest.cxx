/*
 * Checks the widget that edits the interaction handles of a markups display node: which translate,
 * rotate and scale components are shown, and how large the handles are. Tests add a node to a
 * scene, hand its display node to the widget and then work the controls by object name. A
 * recurring concern is that the node stores more than the controls show, so an edit in one place
 * must leave the other stored values alone.
 */
#include "qKivoMarkupsInteractionHandleWidget.h"

#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsFiducialNode.h"
#include "vtkKivoMarkupsROINode.h"
#include "vtkKivoScene.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <ctkSliderWidget.h>

#include <vtkNew.h>

namespace
{
// NodeType decides whether scale handles are available: the tests use an ROI node where they are
// and a fiducial node where they are not. The node must be in the scene before its display node is
// created, and the scene then keeps both alive after the local reference ends.
template<class NodeType>
vtkKivoMarkupsDisplayNode* addDisplay(vtkKivoScene* scene)
{
  vtkKivoMarkupsNode::RegisterNodeClasses(scene);
  vtkNew<NodeType> node;
  scene->AddNode(node);
  node->CreateDefaultDisplayNodes();
  return node->GetMarkupsDisplayNode();
}

// The controls that stay hidden until more options are asked for. There is no check box for
// rotation in the view plane, although the node stores a fourth rotation flag; the edit test
// depends on that gap.
const char* const Details[] = { "translateXCheckBox",
                                "translateYCheckBox",
                                "translateZCheckBox",
                                "translateViewPlaneCheckBox",
                                "rotateXCheckBox",
                                "rotateYCheckBox",
                                "rotateZCheckBox",
                                "scaleXCheckBox",
                                "scaleYCheckBox",
                                "scaleZCheckBox",
                                "scaleViewPlaneCheckBox",
                                "xLabel",
                                "yLabel",
                                "zLabel",
                                "viewPlaneLabel" };
} // namespace

class qKivoMarkupsInteractionHandleWidgetTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void onlyTheVisibilityColumnUntilMoreOptions();
  void editKeepsWhatHasNoControl();
  void scalingRowFollowsScaleHandleAvailability();
  void largeHandleScaleRaisesTheMaximum();
};

void qKivoMarkupsInteractionHandleWidgetTest::onlyTheVisibilityColumnUntilMoreOptions()
{
  qKivoMarkupsInteractionHandleWidget widget;
  // isVisible is true only when the parents are shown too, so the widget must be shown before the
  // checks mean anything.
  widget.show();
  QVERIFY(!widget.isEnabled());
  // The names cover both check boxes and labels, so they are looked up as plain QWidget. The name
  // is also the failure message.
  for (const char* name : Details)
  {
    QVERIFY2(!widget.findChild<QWidget*>(name)->isVisible(), name);
  }
  QVERIFY(widget.findChild<QCheckBox*>("overallVisibilityCheckBox")->isVisible());
  // Works although the widget is disabled for lack of a node, because setChecked, unlike a click,
  // does not need an enabled button.
  widget.findChild<QPushButton*>("moreOptionsCheckBox")->setChecked(true);
  for (const char* name : Details)
  {
    QVERIFY2(widget.findChild<QWidget*>(name)->isVisible(), name);
  }
}

void qKivoMarkupsInteractionHandleWidgetTest::editKeepsWhatHasNoControl()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsDisplayNode* display = addDisplay<vtkKivoMarkupsROINode>(scene);
  QVERIFY(display->GetCanDisplayScaleHandle());
  // The fourth flag is set to false while the three with check boxes are true. If an edit filled
  // the missing control with true, rotation[3] would reveal it.
  display->SetRotationHandleComponentVisibility(true, true, true, false);
  const vtkMTimeType before = display->GetMTime();
  qKivoMarkupsInteractionHandleWidget widget;
  widget.setKivoDisplayNode(display);
  QVERIFY(widget.isEnabled());
  QCOMPARE(display->GetMTime(), before);
  // The X flag starts as true, so the click must turn it off while the fourth flag keeps its
  // false.
  widget.findChild<QCheckBox*>("rotateXCheckBox")->click();
  const bool* rotation = display->GetRotationHandleComponentVisibility();
  QCOMPARE(rotation[0], false);
  QCOMPARE(rotation[3], false);
  widget.findChild<QCheckBox*>("scaleYCheckBox")->click();
  // The starting value of this flag is not set by the test, so the node is compared with the box's
  // state after the click and not with a fixed value.
  QCOMPARE(display->GetScaleHandleComponentVisibility()[1],
           widget.findChild<QCheckBox*>("scaleYCheckBox")->isChecked());
}

// A point list cannot show scale handles, so the scaling row is disabled and unchecked even though
// the node's scale flags are partly on. The row then no longer mirrors the node, and writing it
// back would erase those flags.
void qKivoMarkupsInteractionHandleWidgetTest::scalingRowFollowsScaleHandleAvailability()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsDisplayNode* display = addDisplay<vtkKivoMarkupsFiducialNode>(scene);
  QVERIFY(!display->GetCanDisplayScaleHandle());
  display->SetScaleHandleVisibility(true);
  // A mixed pattern is used so that both a reset to all false and a reset to all true would be
  // noticed.
  display->SetScaleHandleComponentVisibility(true, false, true, false);
  qKivoMarkupsInteractionHandleWidget widget;
  widget.setKivoDisplayNode(display);
  for (const char* name : { "scaleVisibilityCheckBox", "scaleXCheckBox", "scaleYCheckBox",
                            "scaleZCheckBox", "scaleViewPlaneCheckBox" })
  {
    auto* box = widget.findChild<QCheckBox*>(name);
    QVERIFY2(!box->isEnabled() && !box->isChecked(), name);
  }
  QVERIFY(!widget.findChild<QLabel*>("scaleEnableLabel")->isEnabled());
  // An edit elsewhere leaves the scale values as the node had them.
  widget.findChild<QCheckBox*>("translateVisibilityCheckBox")->click();
  QVERIFY(display->GetScaleHandleVisibility());
  const bool* scale = display->GetScaleHandleComponentVisibility();
  QVERIFY(scale[0] && !scale[1] && scale[2] && !scale[3]);
}

// The slider starts with a maximum of 20. It must be raised to 35 before the value is set, or the
// value would be clamped to 20.
void qKivoMarkupsInteractionHandleWidgetTest::largeHandleScaleRaisesTheMaximum()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsDisplayNode* display = addDisplay<vtkKivoMarkupsROINode>(scene);
  display->SetInteractionHandleScale(35.0);
  qKivoMarkupsInteractionHandleWidget widget;
  auto* slider = widget.findChild<ctkSliderWidget*>("interactionHandleScaleSlider");
  QCOMPARE(slider->maximum(), 20.0);
  widget.setKivoDisplayNode(display);
  QCOMPARE(slider->maximum(), 35.0);
  QCOMPARE(slider->value(), 35.0);
  // An ordinary value still reaches the node after the range was raised.
  slider->setValue(12.0);
  QCOMPARE(display->GetInteractionHandleScale(), 12.0);
}

QTEST_MAIN(qKivoMarkupsInteractionHandleWidgetTest)
#include "qKivoMarkupsInteractionHandleWidgetTest.moc"
