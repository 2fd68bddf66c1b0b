/*
 * Drives the display node widget through its child controls, found by object name, and checks what
 * reaches the display node and what comes back. Most tests build a scene first and a widget
 * second, so the widget is destroyed while the scene still stands. An edit to a control writes to
 * the node, and the node's modified event refreshes the widget, so the tests watch modification
 * times and event counts to tell a wanted write from an echo. One test measures the glyph drawn in
 * a real view, and the last one saves pictures of this and four related widgets.
 */
#include "qKivoMarkupsDisplayNodeWidget.h"

#include "qKivoMarkupsAngleMeasurementsWidget.h"
#include "qKivoMarkupsCurveSettingsWidget.h"
#include "qKivoMarkupsPlaneWidget.h"
#include "qKivoMarkupsROIWidget.h"
#include "vtkKivoMarkupsAngleNode.h"
#include "vtkKivoMarkupsPlaneNode.h"
#include "vtkKivoMarkupsROINode.h"

#include "vtkKivoCameraNode.h"
#include "vtkKivoMarkupsCurveNode.h"
#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsFiducialNode.h"
#include "vtkKivoMarkupsPointListWidget.h"
#include "vtkKivoMarkupsWidgetTesting.h"
#include "vtkKivoScene.h"

#include "halvaneVTKEventCounter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <ctkCollapsibleButton.h>
#include <ctkCollapsibleGroupBox.h>
#include <ctkColorPickerButton.h>
#include <ctkSliderWidget.h>

#include <vtkCamera.h>
#include <vtkRenderer.h>
#include <vtkTextProperty.h>

#include <functional>

using Edit = std::function<void(QWidget&)>;
using Check = std::function<bool(vtkKivoMarkupsDisplayNode*)>;
// Qt Test carries the data columns in QVariants, so both function types must be known to the
// meta-type system before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Check)

namespace
{
// The search goes through nested children too, and T must match the real class of the control as
// well as its name. When nothing matches, the result is null and the warning puts the name sought
// into the test log.
template<class T>
T* child(QWidget& widget, const char* name)
{
  T* found = widget.findChild<T*>(name);
  if (!found)
  {
    qWarning() << "no child" << name;
  }
  return found;
}

ctkSliderWidget* slider(QWidget& widget, const char* name)
{
  return child<ctkSliderWidget>(widget, name);
}

/// The widget with its groups expanded, as a user opens them to reach their controls (a
/// collapsed group disables what it holds).
struct ExpandedWidget : qKivoMarkupsDisplayNodeWidget
{
  // findChildren descends through all levels, so groups inside other groups are opened as well.
  // Without this, a click on a control in a collapsed group would have no effect, because Qt
  // ignores clicks on disabled buttons.
  ExpandedWidget()
  {
    for (ctkCollapsibleGroupBox* group : this->findChildren<ctkCollapsibleGroupBox*>())
    {
      group->setCollapsed(false);
    }
  }
};

/// A point list in its own scene, with a display node whose values no control shows exactly
/// (colours and opacities off the 8-bit and slider steps), so that any write-back would show.
struct MarkupsScene
{
  // The display node is read from the point list straight after the list is added, so the helper
  // must already have given it one. As an example of a value that no control holds exactly, red
  // 0.3337 times 255 is 85.09; stored as 85 and written back it would become 0.3333, and a
  // comparison with 0.3337 would fail.
  MarkupsScene()
  {
    this->Points = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsFiducialNode>(this->Scene, "F");
    this->Curve = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsCurveNode>(this->Scene, "C");
    this->Display = this->Points->GetMarkupsDisplayNode();
    this->Display->SetSelectedColor(0.3337, 0.1234, 0.9876);
    this->Display->SetOpacity(0.123456);
    this->Display->SetFillOpacity(0.333333);
    this->Display->SetLineThickness(0.123456);
  }
  // The scene comes first because the constructor fills the other members from it. They are plain
  // pointers that own nothing, so a test that removes a node from the scene must not use its
  // pointer afterwards.
  vtkNew<vtkKivoScene> Scene;
  vtkKivoMarkupsFiducialNode* Points = nullptr;
  vtkKivoMarkupsCurveNode* Curve = nullptr;
  vtkKivoMarkupsDisplayNode* Display = nullptr;
};
} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data is not a test itself; it fills the table for the slot of the same name, which then runs
// once per row with init state built anew in its body.
class qKivoMarkupsDisplayNodeWidgetTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void freshWidgetIsDisabledWithClassDefaults();
  void showingANodeLeavesItUnmodified();
  void eachControlWritesItsProperty_data();
  void eachControlWritesItsProperty();
  void largeValuesRaiseTheSliderMaxima();
  void lineControlsFollowTheMarkupsType_data();
  void lineControlsFollowTheMarkupsType();
  void maximumMarkupsScaleOnlyRaises();
  void boldWritesTheTextStyleInOneModification();
  void fontFileFamilyShowsNoItem();
  void sameNodeAgainDoesNothing();
  void otherNodesCountAsNone();
  void deletedNodeDisablesTheWidget();
  void glyphScaleChangesTheDrawnGlyph();
  void picturesOfTheWidgets();
};

// Without a node the controls should show what a newly made display node holds, so the expected
// glyph type is read from such a node and not written out here. isHidden tells whether a control
// was hidden itself, whatever the state of its parents, which is why these checks work on a widget
// that is never shown.
void qKivoMarkupsDisplayNodeWidgetTest::freshWidgetIsDisabledWithClassDefaults()
{
  ExpandedWidget widget;
  QVERIFY(!widget.isEnabled());
  QVERIFY(!widget.kivoMarkupsDisplayNode());
  vtkNew<vtkKivoMarkupsDisplayNode> defaults;
  auto* glyphType = child<QComboBox>(widget, "glyphTypeComboBox");
  QCOMPARE(glyphType->count(), 14);
  QCOMPARE(glyphType->itemText(1), QString("Cross2D"));
  QCOMPARE(glyphType->currentText(), QString(defaults->GetGlyphTypeAsString()));
  QCOMPARE(child<QComboBox>(widget, "TextFontFamilyComboBox")->count(), 3);
  // The item's data holds the snap mode value, while the data table below selects the same item by
  // its index.
  QCOMPARE(child<QComboBox>(widget, "SnapModeComboBox")->itemData(1).toInt(), 1);
  QVERIFY(!slider(widget, "glyphScaleSliderWidget")->isHidden());
  QVERIFY(slider(widget, "glyphSizeSliderWidget")->isHidden());
  QVERIFY(!slider(widget, "curveLineThicknessSliderWidget")->isHidden());
  QVERIFY(slider(widget, "curveLineDiameterSliderWidget")->isHidden());
}

// Guards against the feedback loop in which filling a control emits its change signal and the
// rounded value is written back to the node.
void qKivoMarkupsDisplayNodeWidgetTest::showingANodeLeavesItUnmodified()
{
  MarkupsScene scene;
  ExpandedWidget widget;
  widget.setKivoScene(scene.Scene);
  const vtkMTimeType before = scene.Display->GetMTime();
  // Taken before the widget sees any node, so that the later switch to the curve is measured
  // against an untouched state.
  const vtkMTimeType curveBefore = scene.Curve->GetMarkupsDisplayNode()->GetMTime();
  // The counter is attached before the node is set. The count of 1 after SetGlyphScale therefore
  // covers setting the node, showing the widget and the refresh: the one event is the test's own
  // change, and an echo would make it 2.
  halvaneVTKEventCounter modified(scene.Display, vtkCommand::ModifiedEvent);
  widget.setKivoMarkupsNode(scene.Points);
  widget.show();
  QVERIFY(widget.isEnabled());
  scene.Display->SetGlyphScale(7.5); // a refresh from the node's own change
  QCOMPARE(modified.Count, 1);
  QVERIFY(scene.Display->GetMTime() > before);
  const vtkMTimeType afterOwnChange = scene.Display->GetMTime();
  // A refresh asked for directly must be as silent as one caused by an event.
  widget.updateWidgetFromKivo();
  QCOMPARE(scene.Display->GetMTime(), afterOwnChange);
  QCOMPARE(scene.Display->GetOpacity(), 0.123456);
  QCOMPARE(scene.Display->GetSelectedColor()[0], 0.3337);
  QCOMPARE(scene.Display->GetLineThickness(), 0.123456);

  // Switching nodes refills the controls with the curve's values. Neither the node being left nor
  // the one being shown may take a write from that.
  widget.setKivoMarkupsNode(scene.Curve);
  QCOMPARE(scene.Curve->GetMarkupsDisplayNode()->GetMTime(), curveBefore);
  QCOMPARE(scene.Display->GetMTime(), afterOwnChange);
}

// A row pairs an edit made through a control with a check on the node. The values streamed into a
// row must follow the order of the columns, edit first and check second.
void qKivoMarkupsDisplayNodeWidgetTest::eachControlWritesItsProperty_data()
{
  QTest::addColumn<Edit>("edit");
  QTest::addColumn<Check>("check");
  // The slider works in percent and the node in fractions, so 35 becomes 0.35. The conversion may
  // round in the last digit, hence the fuzzy comparison where other rows can compare exactly.
  QTest::newRow("thickness 35 % is a line thickness of 0.35")
    << Edit([](QWidget& w) { slider(w, "curveLineThicknessSliderWidget")->setValue(35.0); })
    << Check([](vtkKivoMarkupsDisplayNode* n)
             { return qFuzzyCompare(n->GetLineThickness(), 0.35); });
  // For a combo box that is not editable, setCurrentText selects the item with that text, so the
  // item text has to match the name exactly.
  QTest::newRow("glyph Cross2D")
    << Edit([](QWidget& w) { child<QComboBox>(w, "glyphTypeComboBox")->setCurrentText("Cross2D"); })
    << Check([](vtkKivoMarkupsDisplayNode* n)
             { return n->GetGlyphType() == vtkKivoMarkupsDisplayNode::Cross2D; });
  // A click toggles, so this row relies on a new display node starting with relative glyph size.
  // The swap of the sliders themselves is checked in the test body, which does so for all rows.
  QTest::newRow("absolute glyph size swaps the sliders")
    << Edit([](QWidget& w) { child<QPushButton>(w, "glyphSizeIsAbsoluteButton")->click(); })
    << Check([](vtkKivoMarkupsDisplayNode* n) { return !n->GetUseGlyphScale(); });
  // Full and zero channels convert without rounding, 255 to 1.0 and 0 to 0.0, so exact comparison
  // works here.
  QTest::newRow("selected colour")
    << Edit([](QWidget& w)
            { child<ctkColorPickerButton>(w, "selectedColorPickerButton")->setColor(Qt::red); })
    << Check(
         [](vtkKivoMarkupsDisplayNode* n)
         {
           const double* c = n->GetSelectedColor();
           return c[0] == 1.0 && c[1] == 0.0 && c[2] == 0.0;
         });
  QTest::newRow("unselected colour")
    << Edit([](QWidget& w)
            { child<ctkColorPickerButton>(w, "unselectedColorPickerButton")->setColor(Qt::green); })
    << Check([](vtkKivoMarkupsDisplayNode* n) { return n->GetUnselectedColor()[1] == 1.0; });
  QTest::newRow("active colour")
    << Edit([](QWidget& w)
            { child<ctkColorPickerButton>(w, "activeColorPickerButton")->setColor(Qt::blue); })
    << Check([](vtkKivoMarkupsDisplayNode* n) { return n->GetActiveColor()[2] == 1.0; });
  QTest::newRow("opacity") << Edit([](QWidget& w)
                                   { slider(w, "opacitySliderWidget")->setValue(0.5); })
                           << Check([](vtkKivoMarkupsDisplayNode* n)
                                    { return n->GetOpacity() == 0.5; });
  QTest::newRow("glyph scale") << Edit([](QWidget& w)
                                       { slider(w, "glyphScaleSliderWidget")->setValue(4.5); })
                               << Check([](vtkKivoMarkupsDisplayNode* n)
                                        { return n->GetGlyphScale() == 4.5; });
  QTest::newRow("text scale") << Edit([](QWidget& w)
                                      { slider(w, "textScaleSliderWidget")->setValue(7.0); })
                              << Check([](vtkKivoMarkupsDisplayNode* n)
                                       { return n->GetTextScale() == 7.0; });
  // This row and the two label rows click a toggle and expect the value to be off, so they depend
  // on a new node having it on.
  QTest::newRow("visibility off") << Edit([](QWidget& w)
                                          { child<QCheckBox>(w, "VisibilityCheckBox")->click(); })
                                  << Check([](vtkKivoMarkupsDisplayNode* n)
                                           { return !n->GetVisibility(); });
  QTest::newRow("point labels toggled")
    << Edit([](QWidget& w) { child<QCheckBox>(w, "PointLabelsVisibilityCheckBox")->click(); })
    << Check([](vtkKivoMarkupsDisplayNode* n) { return !n->GetPointLabelsVisibility(); });
  QTest::newRow("properties label toggled")
    << Edit([](QWidget& w) { child<QCheckBox>(w, "PropertiesLabelVisibilityCheckBox")->click(); })
    << Check([](vtkKivoMarkupsDisplayNode* n) { return !n->GetPropertiesLabelVisibility(); });
  QTest::newRow("fill opacity") << Edit([](QWidget& w)
                                        { slider(w, "FillOpacitySliderWidget")->setValue(0.25); })
                                << Check([](vtkKivoMarkupsDisplayNode* n)
                                         { return n->GetFillOpacity() == 0.25; });
  QTest::newRow("outline opacity")
    << Edit([](QWidget& w) { slider(w, "OutlineOpacitySliderWidget")->setValue(0.75); })
    << Check([](vtkKivoMarkupsDisplayNode* n) { return n->GetOutlineOpacity() == 0.75; });
  // The click must turn the setting on, so the test body first turns it off in the node. The two
  // edits come one after the other, and the second must not undo the first.
  QTest::newRow("occluded visibility and opacity")
    << Edit(
         [](QWidget& w)
         {
           child<QCheckBox>(w, "OccludedVisibilityCheckBox")->click();
           slider(w, "OccludedOpacitySliderWidget")->setValue(0.4);
         })
    << Check([](vtkKivoMarkupsDisplayNode* n)
             { return n->GetOccludedVisibility() && n->GetOccludedOpacity() == 0.4; });
  QTest::newRow("snap to visible surface")
    << Edit([](QWidget& w) { child<QComboBox>(w, "SnapModeComboBox")->setCurrentIndex(1); })
    << Check([](vtkKivoMarkupsDisplayNode* n)
             { return n->GetSnapMode() == vtkKivoMarkupsDisplayNode::SnapModeToVisibleSurface; });
  // Item 1 stands for Courier; the bold test picks item 2 and expects Times.
  QTest::newRow("font Courier")
    << Edit([](QWidget& w) { child<QComboBox>(w, "TextFontFamilyComboBox")->setCurrentIndex(1); })
    << Check([](vtkKivoMarkupsDisplayNode* n)
             { return n->GetTextProperty()->GetFontFamily() == VTK_COURIER; });
}

// Scene and widget are built anew for each row, so no edit carries over into the next one.
void qKivoMarkupsDisplayNodeWidgetTest::eachControlWritesItsProperty()
{
  QFETCH(Edit, edit);
  QFETCH(Check, check);
  MarkupsScene scene;
  // Set before the widget gets the node, so that the check box starts unchecked and the click in
  // the occluded row turns it on.
  scene.Display->SetOccludedVisibility(false);
  ExpandedWidget widget;
  // The display node is handed over directly here, without passing through its markups node as
  // setKivoMarkupsNode does.
  widget.setKivoMarkupsDisplayNode(scene.Display);
  widget.show();
  edit(widget);
  QVERIFY(check(scene.Display));
  // The glyph sliders follow the node's absolute state after the refresh the write caused.
  QCOMPARE(widget.glyphSizeIsAbsolute(), !scene.Display->GetUseGlyphScale());
  // One of the two glyph sliders is hidden at any time. After the absolute size row it is the
  // scale slider, since UseGlyphScale is then false; while the node keeps its relative size it is
  // the size slider.
  QCOMPARE(slider(widget, "glyphScaleSliderWidget")->isHidden(), widget.glyphSizeIsAbsolute());
  QCOMPARE(slider(widget, "glyphSizeSliderWidget")->isHidden(), !widget.glyphSizeIsAbsolute());
}

// A slider clamps a value to its range, so the range has to grow before the value is set.
// Otherwise the control would show the wrong number, and a write-back could shrink the node's
// value to the old maximum.
void qKivoMarkupsDisplayNodeWidgetTest::largeValuesRaiseTheSliderMaxima()
{
  MarkupsScene scene;
  scene.Curve->GetMarkupsDisplayNode()->SetLineThickness(1.5);
  scene.Curve->GetMarkupsDisplayNode()->SetGlyphScale(45.0);
  scene.Curve->GetMarkupsDisplayNode()->SetTextScale(25.0);
  ExpandedWidget widget;
  widget.setKivoMarkupsNode(scene.Curve);
  // Thickness 1.5 shows as 150 percent, and the maximum grows just far enough to hold it.
  QCOMPARE(slider(widget, "curveLineThicknessSliderWidget")->value(), 150.0);
  QCOMPARE(slider(widget, "curveLineThicknessSliderWidget")->maximum(), 150.0);
  QCOMPARE(slider(widget, "glyphScaleSliderWidget")->maximum(), 45.0);
  QCOMPARE(slider(widget, "textScaleSliderWidget")->maximum(), 25.0);
  // Shows that the node kept 1.5 while the slider's range and value were changing.
  QCOMPARE(scene.Curve->GetMarkupsDisplayNode()->GetLineThickness(), 1.5);
}

void qKivoMarkupsDisplayNodeWidgetTest::lineControlsFollowTheMarkupsType_data()
{
  QTest::addColumn<bool>("pointList");
  QTest::newRow("a point list has no lines") << true;
  QTest::newRow("a curve has lines") << false;
}

// The line controls are enabled or disabled by the kind of markups node, so the node is set
// through setKivoMarkupsNode, which sees the markups node and not just its display node.
void qKivoMarkupsDisplayNodeWidgetTest::lineControlsFollowTheMarkupsType()
{
  QFETCH(bool, pointList);
  MarkupsScene scene;
  ExpandedWidget widget;
  // The two branches have unrelated pointer types, and the conditional operator needs a common
  // one, hence the casts to the base class.
  widget.setKivoMarkupsNode(pointList ? static_cast<vtkKivoMarkupsNode*>(scene.Points)
                                      : static_cast<vtkKivoMarkupsNode*>(scene.Curve));
  QCOMPARE(child<QPushButton>(widget, "curveLineSizeIsAbsoluteButton")->isEnabled(), !pointList);
  QCOMPARE(slider(widget, "curveLineThicknessSliderWidget")->isEnabled(), !pointList);
  QCOMPARE(slider(widget, "curveLineDiameterSliderWidget")->isEnabled(), !pointList);
  if (!pointList)
  {
    // Switches from relative thickness to absolute diameter. The node's mode changes and the two
    // line sliders swap, in the same way as the glyph sliders.
    child<QPushButton>(widget, "curveLineSizeIsAbsoluteButton")->click();
    // QCOMPARE wants the same type on both sides, so the enum value is cast to the int that the
    // getter is compared as.
    QCOMPARE(scene.Curve->GetMarkupsDisplayNode()->GetCurveLineSizeMode(),
             static_cast<int>(vtkKivoMarkupsDisplayNode::UseLineDiameter));
    QVERIFY(slider(widget, "curveLineThicknessSliderWidget")->isHidden());
    QVERIFY(!slider(widget, "curveLineDiameterSliderWidget")->isHidden());
  }
}

// No node is set, so only the slider ranges are in play. A limit of 10 lies below the ranges of 30
// and 20 and leaves them alone; 50 lies above both and raises both.
void qKivoMarkupsDisplayNodeWidgetTest::maximumMarkupsScaleOnlyRaises()
{
  ExpandedWidget widget;
  widget.setMaximumMarkupsScale(10.0);
  QCOMPARE(slider(widget, "glyphScaleSliderWidget")->maximum(), 30.0);
  QCOMPARE(slider(widget, "textScaleSliderWidget")->maximum(), 20.0);
  // The absolute size limit must act on the size slider alone and leave the scale slider's 30 as
  // it was.
  widget.setMaximumMarkupsSize(500.0);
  QCOMPARE(slider(widget, "glyphScaleSliderWidget")->maximum(), 30.0);
  QCOMPARE(slider(widget, "glyphSizeSliderWidget")->maximum(), 500.0);
  widget.setMaximumMarkupsScale(50.0);
  QCOMPARE(slider(widget, "glyphScaleSliderWidget")->maximum(), 50.0);
  QCOMPARE(slider(widget, "textScaleSliderWidget")->maximum(), 50.0);
}

// Sets background colour, background opacity and font family first, then clicks bold, and expects
// a single modified event with the earlier choices still in place.
void qKivoMarkupsDisplayNodeWidgetTest::boldWritesTheTextStyleInOneModification()
{
  MarkupsScene scene;
  ExpandedWidget widget;
  widget.setKivoMarkupsDisplayNode(scene.Display);
  child<ctkColorPickerButton>(widget, "TextBackgroundColorPickerButton")->setColor(Qt::yellow);
  slider(widget, "TextBackgroundOpacitySlider")->setValue(0.5);
  child<QComboBox>(widget, "TextFontFamilyComboBox")->setCurrentIndex(2);
  // Attached only after the three earlier edits, so that their own events stay out of the count.
  halvaneVTKEventCounter modified(scene.Display, vtkCommand::ModifiedEvent);
  child<QCheckBox>(widget, "TextBoldCheckBox")->click();
  QCOMPARE(modified.Count, 1);
  vtkTextProperty* text = scene.Display->GetTextProperty();
  QCOMPARE(text->GetBold(), 1);
  QCOMPARE(text->GetFontFamily(), VTK_TIMES);
  QCOMPARE(text->GetBackgroundOpacity(), 0.5);
  // Yellow is full red and green with no blue, so channel 0 must be 1.0 and channel 2 must be 0.0.
  QCOMPARE(text->GetBackgroundColor()[0], 1.0);
  QCOMPARE(text->GetBackgroundColor()[2], 0.0);
}

// The combo box offers three families and none of them is a font file, so it has to show no
// selection. The danger is that a later text edit reads that empty selection and overwrites the
// node's family.
void qKivoMarkupsDisplayNodeWidgetTest::fontFileFamilyShowsNoItem()
{
  MarkupsScene scene;
  scene.Display->GetTextProperty()->SetFontFamily(VTK_FONT_FILE);
  // The path need not exist, because this test draws no text and only the family is checked
  // afterwards.
  scene.Display->GetTextProperty()->SetFontFile("/nowhere/font.ttf");
  ExpandedWidget widget;
  widget.setKivoMarkupsDisplayNode(scene.Display);
  QCOMPARE(child<QComboBox>(widget, "TextFontFamilyComboBox")->currentIndex(), -1);
  // Another text edit keeps the font file.
  child<QCheckBox>(widget, "TextItalicCheckBox")->click();
  QCOMPARE(scene.Display->GetTextProperty()->GetItalic(), 1);
  QCOMPARE(scene.Display->GetTextProperty()->GetFontFamily(), VTK_FONT_FILE);
}

void qKivoMarkupsDisplayNodeWidgetTest::sameNodeAgainDoesNothing()
{
  MarkupsScene scene;
  ExpandedWidget widget;
  widget.setKivoMarkupsDisplayNode(scene.Display);
  // The spy starts after the first assignment, so it counts only what the repeated ones cause.
  QSignalSpy changed(&widget, &qKivoMarkupsDisplayNodeWidget::displayNodeChanged);
  widget.setKivoMarkupsDisplayNode(scene.Display);
  // Leads to the same display node by way of its owner, so it must count as no change too.
  widget.setKivoMarkupsNode(scene.Points);
  QCOMPARE(changed.count(), 0);
  // The signal also reports changes inside the node. The test asks for at least one, since it does
  // not fix how many a single change may cause.
  scene.Display->SetTextScale(4.0);
  QVERIFY(changed.count() >= 1);
}

// Callers may pass any node through the base type. A node of the wrong class must clear the
// current display node and disable the widget, not leave the earlier node in place.
void qKivoMarkupsDisplayNodeWidgetTest::otherNodesCountAsNone()
{
  MarkupsScene scene;
  ExpandedWidget widget;
  widget.setKivoMarkupsDisplayNode(scene.Display);
  // The cast hides the real class from the compiler, so the widget has to find it out at run time.
  widget.setKivoMarkupsNode(static_cast<vtkKivoNode*>(scene.Display)); // not a markups node
  QVERIFY(!widget.kivoMarkupsDisplayNode());
  QVERIFY(!widget.isEnabled());
  widget.setKivoMarkupsDisplayNode(static_cast<vtkKivoNode*>(scene.Points)); // not a display node
  QVERIFY(!widget.kivoMarkupsDisplayNode());
  QVERIFY(!widget.getSelectionNode(nullptr));
}

// The scene may drop a node while the widget still shows it. The widget must then report no node,
// refresh without touching the removed one, and accept slider changes that have nowhere to go.
void qKivoMarkupsDisplayNodeWidgetTest::deletedNodeDisablesTheWidget()
{
  MarkupsScene scene;
  ExpandedWidget widget;
  widget.setKivoMarkupsNode(scene.Points);
  widget.show();
  QVERIFY(widget.isEnabled());
  scene.Scene->RemoveNode(scene.Points);
  // The pointers in the scene struct may be stale from here on, and nothing below reads them.
  scene.Scene->RemoveNode(scene.Display);
  QVERIFY(!widget.kivoMarkupsDisplayNode());
  widget.updateWidgetFromKivo();
  QVERIFY(!widget.isEnabled());
  slider(widget, "opacitySliderWidget")->setValue(0.9); // writes nowhere
}

// Follows a slider value all the way to pixels: slider, display node, markups widget in the view,
// grabbed image. The width of the glyph is then counted at the spot where its control point is
// drawn.
void qKivoMarkupsDisplayNodeWidgetTest::glyphScaleChangesTheDrawnGlyph()
{
  vtkKivoTestingThreeDView view;
  vtkNew<vtkKivoMarkupsTestingManager> markups;
  vtkNew<vtkKivoMarkupsPointListWidget> prototype;
  view.Group->AddDisplayableManager(markups);
  // Box, axis labels and a coloured or graded background would put pixels of their own into the
  // image, so everything but the glyph is removed or made black.
  view.ViewNode->SetBoxVisible(0);
  view.ViewNode->SetAxisLabelsVisible(0);
  view.ViewNode->SetBackgroundColor(0.0, 0.0, 0.0);
  view.ViewNode->SetBackgroundColor2(0.0, 0.0, 0.0);
  QVERIFY(view.Show(QSize(200, 200)));
  vtkKivoCameraNode* camera = view.CameraNode();
  const double position[3] = { 0.0, -500.0, 0.0 }, focal[3] = { 0.0, 0.0, 0.0 },
               up[3] = { 0.0, 0.0, 1.0 };
  // The camera looks along the y axis at the origin, where the control point will be, so the glyph
  // lands in the middle of the view. Parallel projection keeps distance from affecting the
  // picture.
  camera->SetPosition(position);
  camera->SetFocalPoint(focal);
  camera->SetViewUp(up);
  camera->SetParallelProjection(1);
  camera->SetParallelScale(120.0);

  auto* node = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsFiducialNode>(view.Scene, "F");
  node->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0));
  vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
  // Label text next to the glyph could join the run of lit pixels and make it look wider.
  display->SetPointLabelsVisibility(false);
  display->SetPropertiesLabelVisibility(false);
  display->SetGlyphType(vtkKivoMarkupsDisplayNode::Square2D);
  markups->AddWidget(node, prototype);

  ExpandedWidget widget;
  widget.setKivoScene(view.Scene);
  widget.setKivoMarkupsNode(node);
  // Draws the view in its present state and returns the glyph's width in pixels. The step text
  // names the grab, so the two measurements can be told apart.
  auto diameter = [&](const char* step)
  {
    // The bounds reach 1000 units either way. The camera stands 500 units from the origin, so the
    // control point lies well between the near and far planes.
    view.Renderer()->ResetCameraClippingRange(-1000, 1000, -1000, 1000, -1000, 1000);
    const QImage image = view.Grab(step);
    // Projects the control point to display coordinates. The fourth component is 1 because the
    // renderer takes homogeneous points.
    view.Renderer()->SetWorldPoint(0.0, 0.0, 0.0, 1.0);
    view.Renderer()->WorldToDisplay();
    double pixel[3];
    view.Renderer()->GetDisplayPoint(pixel);
    return vtkKivoMarkupsTestingRun(image, static_cast<int>(pixel[0]), static_cast<int>(pixel[1]),
                                    true);
  };
  slider(widget, "glyphScaleSliderWidget")->setValue(5.0); // 10 pixels of a 200 pixel view
  const int small = diameter("glyph scale 5");
  slider(widget, "glyphScaleSliderWidget")->setValue(10.0);
  const int large = diameter("glyph scale 10");
  // The scale is a percentage of the view size: 5 percent of 200 pixels is 10, and 10 percent is
  // 20. One pixel of tolerance allows for edges that cover a pixel only in part, and the measured
  // width is printed on failure.
  QVERIFY2(std::abs(small - 10) <= 1, qPrintable(QString::number(small)));
  QVERIFY2(std::abs(large - 20) <= 1, qPrintable(QString::number(large)));
}

/// Saves a picture of each widget showing a node, in the test's working folder, for a reader.
void qKivoMarkupsDisplayNodeWidgetTest::picturesOfTheWidgets()
{
  MarkupsScene scene;
  ExpandedWidget display;
  display.setKivoScene(scene.Scene);
  display.setKivoMarkupsNode(scene.Curve);
  // The angle, plane and ROI widgets need a node of their own kind, so these are added to the
  // scene that already holds the curve.
  auto* angle = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsAngleNode>(scene.Scene, "A");
  auto* plane = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsPlaneNode>(scene.Scene, "P");
  auto* roi = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsROINode>(scene.Scene, "R");
  qKivoMarkupsAngleMeasurementsWidget angleWidget;
  qKivoMarkupsPlaneWidget planeWidget;
  qKivoMarkupsROIWidget roiWidget;
  qKivoMarkupsCurveSettingsWidget curveWidget;
  angleWidget.setKivoMarkupsNode(angle);
  planeWidget.setKivoMarkupsNode(plane);
  roiWidget.setKivoMarkupsNode(roi);
  curveWidget.setKivoScene(scene.Scene);
  curveWidget.setKivoMarkupsNode(scene.Curve);
  curveWidget.updateWidgetFromKivo();
  // Sections of the angle and curve widgets are opened so that their contents appear in the
  // pictures.
  for (ctkCollapsibleButton* button : angleWidget.findChildren<ctkCollapsibleButton*>() +
                                        curveWidget.findChildren<ctkCollapsibleButton*>())
  {
    button->setCollapsed(false);
  }
  // The list points at widgets on the stack and owns none of them. The second entry of a pair
  // becomes the file name, for example qKivoMarkupsPlaneWidget.png.
  const QList<QPair<QWidget*, QString>> widgets = {
    { &display, "qKivoMarkupsDisplayNodeWidget" },
    { &angleWidget, "qKivoMarkupsAngleMeasurementsWidget" },
    { &planeWidget, "qKivoMarkupsPlaneWidget" },
    { &roiWidget, "qKivoMarkupsROIWidget" },
    { &curveWidget, "qKivoMarkupsCurveSettingsWidget" },
  };
  for (const auto& pair : widgets)
  {
    pair.first->show();
    // Waits until the window system has exposed the window, so that the grab happens after layout
    // and showing are done.
    QVERIFY(QTest::qWaitForWindowExposed(pair.first));
    QVERIFY(pair.first->grab().save(pair.second + ".png"));
  }
}

// Supplies main with an application object, which widgets need. The test class is declared in a
// source file and not in a header, so the moc output has to be included at the end.
QTEST_MAIN(qKivoMarkupsDisplayNodeWidgetTest)
#include "qKivoMarkupsDisplayNodeWidgetTest.moc"
