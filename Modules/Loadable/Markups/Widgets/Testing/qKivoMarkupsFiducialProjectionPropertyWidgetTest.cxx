/*
 * Checks the widget that edits how fiducial points are projected onto slices. The tests find
 * controls by object name, click or set them, and read the display node; in the other direction
 * they set the node and read the controls. A colour or opacity that a control cannot hold exactly
 * must survive being shown, and only a user's edit may change the node.
 */
#include "qKivoMarkupsFiducialProjectionPropertyWidget.h"

#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsFiducialNode.h"
#include "vtkKivoScene.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <ctkColorPickerButton.h>
#include <ctkSliderWidget.h>

#include <vtkNew.h>

class qKivoMarkupsFiducialProjectionPropertyWidgetTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void freshWidget();
  void useMarkupColorSwitchesTheColourControls();
  void colourShowsAsEightBitsWithoutWritingBack();
  void nullNodeDisables();
};

namespace
{
// The order matters: node classes are registered first, then the node joins the scene, and only
// then can its default display node be created there. The local vtkNew gives up its reference on
// return, so the plain pointer stays valid through the scene's reference and must not outlive it.
vtkKivoMarkupsFiducialNode* addPoints(vtkKivoScene* scene)
{
  vtkKivoMarkupsNode::RegisterNodeClasses(scene);
  vtkNew<vtkKivoMarkupsFiducialNode> node;
  scene->AddNode(node);
  node->CreateDefaultDisplayNodes();
  return node;
}
} // namespace

// With no node set, the widget is disabled but its controls still show fixed starting values, here
// written out as literals.
void qKivoMarkupsFiducialProjectionPropertyWidgetTest::freshWidget()
{
  qKivoMarkupsFiducialProjectionPropertyWidget widget;
  QVERIFY(!widget.isEnabled());
  QVERIFY(!widget.findChild<QCheckBox*>("point2DProjectionCheckBox")->isChecked());
  QVERIFY(widget.findChild<QCheckBox*>("pointUseFiducialColorCheckBox")->isChecked());
  QVERIFY(widget.findChild<QCheckBox*>("pointOutlinedBehindSlicePlaneCheckBox")->isChecked());
  QCOMPARE(widget.findChild<ctkColorPickerButton*>("pointProjectionColorPickerButton")->color(),
           QColor(Qt::white));
  QCOMPARE(widget.findChild<ctkSliderWidget*>("projectionOpacitySliderWidget")->value(), 0.6);
}

void qKivoMarkupsFiducialProjectionPropertyWidgetTest::useMarkupColorSwitchesTheColourControls()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsFiducialNode* node = addPoints(scene);
  vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
  // Fixes the starting state before the widget sees the node, so the two clicks below run from
  // true to false and back to true.
  display->SetSliceProjectionUseFiducialColor(true);
  qKivoMarkupsFiducialProjectionPropertyWidget widget;
  widget.setKivoMarkupsNode(node);
  QVERIFY(widget.isEnabled());
  auto* use = widget.findChild<QCheckBox*>("pointUseFiducialColorCheckBox");
  auto* button = widget.findChild<ctkColorPickerButton*>("pointProjectionColorPickerButton");
  auto* label = widget.findChild<QLabel*>("pointProjectionColorLabel");
  // While the markup's own colour is in use, a separate projection colour has no meaning, so both
  // the button and its label are disabled.
  QVERIFY(!button->isEnabled() && !label->isEnabled());
  use->click();
  QVERIFY(!display->GetSliceProjectionUseFiducialColor());
  QVERIFY(button->isEnabled() && label->isEnabled());
  use->click();
  QVERIFY(display->GetSliceProjectionUseFiducialColor());
  QVERIFY(!button->isEnabled() && !label->isEnabled());
  widget.findChild<QCheckBox*>("point2DProjectionCheckBox")->click();
  QCOMPARE(display->GetSliceProjection(), true);
  widget.findChild<ctkSliderWidget*>("projectionOpacitySliderWidget")->setValue(0.3);
  QCOMPARE(display->GetSliceProjectionOpacity(), 0.3);
}

// The colour button holds 8 bits per channel. Half of 255 is 127.5, which shows as 127; written
// back that would be 0.498 and no longer 0.5.
void qKivoMarkupsFiducialProjectionPropertyWidgetTest::colourShowsAsEightBitsWithoutWritingBack()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsFiducialNode* node = addPoints(scene);
  vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
  display->SetSliceProjectionColor(0.5, 0.5, 0.5);
  display->SetSliceProjectionOpacity(0.123456);
  // Read after the setters, so any later difference comes from the widget.
  const vtkMTimeType before = display->GetMTime();
  qKivoMarkupsFiducialProjectionPropertyWidget widget;
  widget.setKivoMarkupsDisplayNode(display);
  auto* button = widget.findChild<ctkColorPickerButton*>("pointProjectionColorPickerButton");
  QCOMPARE(button->color(), QColor(127, 127, 127));
  QCOMPARE(display->GetMTime(), before);
  QCOMPARE(display->GetSliceProjectionColor()[0], 0.5);
  QCOMPARE(display->GetSliceProjectionOpacity(), 0.123456);
  // The same node again refreshes nothing.
  widget.setKivoMarkupsDisplayNode(display);
  QCOMPARE(display->GetMTime(), before);
  // A colour picked by the user is written.
  button->setColor(QColor(255, 0, 0));
  // Once the user picks a colour, the old 0.5 is replaced: 255 becomes 1.0 and 0 becomes 0.0, both
  // exact.
  QCOMPARE(display->GetSliceProjectionColor()[0], 1.0);
  QCOMPARE(display->GetSliceProjectionColor()[1], 0.0);
}

// Starts from a live node, so the null has to clear an existing link and disable a widget that was
// enabled.
void qKivoMarkupsFiducialProjectionPropertyWidgetTest::nullNodeDisables()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsFiducialNode* node = addPoints(scene);
  qKivoMarkupsFiducialProjectionPropertyWidget widget;
  widget.setKivoMarkupsNode(node);
  QVERIFY(widget.isEnabled());
  widget.setKivoMarkupsNode(nullptr);
  QVERIFY(!widget.isEnabled());
  QVERIFY(!widget.kivoMarkupsDisplayNode());
}

// Creates main with an application object; the include after it brings in the moc code for the
// class declared above.
QTEST_MAIN(qKivoMarkupsFiducialProjectionPropertyWidgetTest)
#include "qKivoMarkupsFiducialProjectionPropertyWidgetTest.moc"
