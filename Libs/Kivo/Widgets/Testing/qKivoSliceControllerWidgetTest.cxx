/*
 * Drives the slice controller bar both ways: gestures and setter calls must reach the slice,
 * composite and display nodes, and edits made directly on those nodes must show in the controls.
 * Every test function builds its own controller, with a fresh SliceViews scene where it needs
 * nodes, and finds the inner controls by object name. Functions ending in _data supply rows, and
 * the function of the same name runs once for each row. State shared between the functions is
 * limited to the collector of VTK messages and the application logic held by the displayable
 * manager factory; init() clears the first, and cleanup() resets the second before it checks the
 * messages.
 */
#include "qKivoSliceControllerWidget.h"

#include "qKivoNodeComboBox.h"
#include "qKivoSegmentSelectorWidget.h"
#include "qKivoSliderWidget.h"

#include "ctkDoubleSlider.h"
#include "ctkDoubleSpinBox.h"
#include "ctkDynamicSpacer.h"
#include "halvaneVTKEventCounter.h"
#include "qKivoSliceControllerTesting.h"
#include "halvaneVTKOutputCollector.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <vtkCommand.h>
#include <vtkKivoApplicationLogic.h>
#include <vtkKivoSegmentationDisplayNode.h>
#include <vtkKivoSegmentationNode.h>
#include <vtkKivoSelectionNode.h>
#include <vtkKivoSliceCompositeNode.h>
#include <vtkKivoSliceViewDisplayableManagerFactory.h>
#include <vtkKivoUnitNode.h>
#include <vtkObjectFactory.h>
#include <vtkSegmentation.h>
#include <vtkWeakPointer.h>

#include <memory>

namespace
{
/// An application logic that notes each render pause and, at each resume, the offset of the
/// watched slice logic and whether its offset interaction is still open.
class RecordingApplicationLogic : public vtkKivoApplicationLogic
{
public:
  // Declared by hand because the class has no header of its own; vtkStandardNewMacro below
  // supplies the body, and vtkNew needs it to create the object.
  static RecordingApplicationLogic* New();
  vtkTypeMacro(RecordingApplicationLogic, vtkKivoApplicationLogic);

  // The base class is not called, so a pause is only noted in the list and nothing else happens.
  void PauseRender() override { this->Calls << "pause"; }
  void ResumeRender() override
  {
    // The weak pointer reads as null when nothing is watched or the logic has been deleted; the
    // entry then says offset 0 and closed.
    vtkKivoSliceLogic* logic = this->Watched;
    // The state is read at the moment of the resume, so an entry shows what a render starting now
    // would see. With the offset at 10 in the middle of a drag it is "resume at 10, open".
    this->Calls << QString("resume at %1, %2")
                     .arg(logic ? logic->GetSliceOffset() : 0.0)
                     .arg(logic && logic->IsSliceOffsetInteracting() ? "open" : "closed");
  }

  // Pauses and resumes share one list, so comparing it checks their pairing and order as well as
  // their number.
  QStringList Calls;
  // Weak, so that watching does not keep the logic alive after its controller is gone.
  vtkWeakPointer<vtkKivoSliceLogic> Watched;
};
vtkStandardNewMacro(RecordingApplicationLogic);

/// Whether the grab holds pixels of the colour's hue, strongly saturated.
int pixelsOfHue(const QImage& image, int hue)
{
  // The result is the number of matching pixels, not a yes or no; callers compare it with 0 or
  // with a threshold that suits the size of their grab.
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
  {
    for (int x = 0; x < image.width(); ++x)
    {
      const QColor color = image.pixelColor(x, y);
      // Grey, black and white pixels have no useful hue (Qt reports -1 for them), so weak
      // saturation and dark values are dropped first. The tolerance of 6 absorbs blending at
      // edges: for the yellow view, hue 52, pixels of hue 46 to 58 count.
      if (color.hsvSaturation() > 120 && color.value() > 80 && std::abs(color.hsvHue() - hue) <= 6)
      {
        ++count;
      }
    }
  }
  return count;
}

/// Emits the user's pick of the current row again, as a click on it does.
void repickCurrentNode(qKivoNodeComboBox* selector)
{
  QComboBox* comboBox = selector->findChild<QComboBox*>();
  // QVERIFY returns from this helper only. The calling test is marked as failed but goes on with
  // its next statement.
  QVERIFY(comboBox);
  // Qt emits activated() for a user's choice even when the index stays the same, while setting the
  // same index from code emits nothing. The signal is therefore sent by hand to stand for the
  // click.
  emit comboBox->activated(comboBox->currentIndex());
}

// Listed in the order of the compositing values 0 to 3 that the tests use. checkedActions() keeps
// this order in its result.
const QStringList CompositingActions = { "actionCompositingAlpha_blend",
                                         "actionCompositingReverse_alpha_blend",
                                         "actionCompositingAdd", "actionCompositingSubtract" };
} // namespace

/// The slice controller bar: its strip, the refresh from the slice and composite nodes, the
/// offset slider, linking, the layer rows and the segmentation row.
class qKivoSliceControllerWidgetTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  // Runs before each test function and each data row, so messages left from an earlier one are not
  // charged to the next.
  void init() { this->VTKOutput.clear(); }
  // Qt Test calls this after each function and each data row, also after a failed one.
  void cleanup();

  void stripReadsPinLabelFitMaximizeSpacingSpacerSlider();
  void stripShowsTheViewColorAndLabel();
  void withoutSliceNodeTheControllerIsDisabled();
  void orientationSelectorListsThePresets_data();
  void orientationSelectorListsThePresets();
  void sliderNamesTheDirectionsOfTheNormal_data();
  void sliderNamesTheDirectionsOfTheNormal();
  void sliderStepsByTheResolutionInTheLengthUnit_data();
  void sliderStepsByTheResolutionInTheLengthUnit();
  void hidingTheSliderTrackShowsTheSpacer();
  void moreButtonMovesTheBackgroundSelector();
  void offsetDragTracksAndTheReleaseEndsTheInteraction();

  void orientationReachesLinkedViewsOnly();
  void sliceLinkReachesEveryCompositeNode();
  void linkButtonShowsHotLinking();
  void showingNodesChangesNothing();

  void layerControlsFollowTheLayers_data();
  void layerControlsFollowTheLayers();
  void hidingAndShowingTheForegroundRestoresItsOpacity_data();
  void hidingAndShowingTheForegroundRestoresItsOpacity();
  void labelMapOpacityZeroKeepsTheRememberedOpacity();
  void opacityGesturesSaveOneUndoStateEach();
  void repickingTheForegroundRunsItsInteractionAgain();
  void compositingChecksItsAction_data();
  void compositingChecksItsAction();
  void interpolationWritesTheLayersDisplayNode();

  void segmentationRowShowsTheFirstSegmentationWhenExpanded();
  void outlineFillCyclesThroughThreeStates();
  void segmentSelectionChangeAppliesEverySegmentAtOnce();

  void exclusiveButtonGroupIsReported();
  void accessorsWithoutSliceNodeAreReported();
  void expandedPopupIsDrawn();

private:
  /// VTK errors and warnings of each test function; unexpected ones fail it.
  halvaneVTKOutputCollector VTKOutput;
};

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::initTestCase()
{
  // A queued connection copies its arguments through the meta-type system, which must know these
  // pointer types by name. Registering them once, before the first test, is enough for the whole
  // run.
  qRegisterMetaType<vtkKivoScene*>("vtkKivoScene*");
  qRegisterMetaType<vtkKivoNode*>("vtkKivoNode*");
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::cleanup()
{
  // The factory is a single instance for the whole process. Without this reset the recording logic
  // of the drag test would still be handed to controllers made by later tests.
  vtkKivoSliceViewDisplayableManagerFactory::GetInstance()->SetKivoApplicationLogic(nullptr);
  // The test function's local objects are already destroyed here, so messages raised while the
  // controller and the scene were being torn down are checked too.
  HALVANE_VERIFY_VTK_OUTPUT(this->VTKOutput);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::stripReadsPinLabelFitMaximizeSpacingSpacerSlider()
{
  // No slice node is set, so what is read below is the layout and the texts as the constructor
  // leaves them.
  qKivoSliceControllerWidget controller;
  QStringList items;
  QLayout* strip = controller.barLayout();
  for (int i = 0; i < strip->count(); ++i)
  {
    // A layout item that holds no widget, such as plain spacing, returns null here and is listed
    // as "spacing".
    QWidget* widget = strip->itemAt(i)->widget();
    // A widget without an object name is listed by its class name. That is how the unnamed spacer
    // appears as "ctkDynamicSpacer" in the expected list.
    items << (widget ? widget->objectName().isEmpty() ? widget->metaObject()->className()
                                                      : widget->objectName()
                     : QString("spacing"));
  }
  QCOMPARE(items,
           QStringList({ "PinButton", "ViewLabel", "FitToWindowToolButton", "MaximizeViewButton",
                         "spacing", "ctkDynamicSpacer", "SliceOffsetSlider" }));
  QCOMPARE(controller.fitToWindowToolButton()->defaultAction(),
           action(&controller, "actionFit_to_window"));
  // This is the general text used while there is no slice whose normal could be named. Once a view
  // is set, the tool tip gives the two directions, for example "I <-----> S".
  QCOMPARE(controller.sliceOffsetSlider()->toolTip(), QString("Slice distance from RAS origin"));
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::stripShowsTheViewColorAndLabel()
{
  SliceViews views;
  qKivoSliceControllerWidget* controller = views.controller("Yellow");
  // The window must be up, with its layout applied, before the strip is grabbed; otherwise the
  // pixel counts would depend on a provisional size.
  QVERIFY(QTest::qWaitForWindowExposed(controller));
  // SliceViews uses the first letter of the view's name as its layout label, so Yellow reads "Y".
  QCOMPARE(controller->viewLabel()->text(), QString("Y"));
  QCOMPARE(controller->sliceViewColor(), QColor::fromRgbF(0.93, 0.85, 0.3));

  const QImage strip = controller->barWidget()->grab().toImage();
  // The image is written to the working directory for a person to look at. The checks use the grab
  // in memory, not the saved picture.
  strip.save("qKivoSliceControllerWidgetStrip.png");
  const int yellowHue = QColor::fromRgbF(0.93, 0.85, 0.3).hsvHue();
  // A quarter of the area is asked for, not all of it, because the label, the buttons and the
  // slider cover part of the coloured background.
  QVERIFY2(pixelsOfHue(strip, yellowHue) > strip.width() * strip.height() / 4,
           "the strip is drawn in the view's colour");

  // Blue has hue 230, far from yellow's 52, so the two counts below cannot mix the colours up.
  // Zero yellow pixels shows that the whole strip was repainted, with no part left in the old
  // colour.
  controller->setSliceViewColor(QColor::fromRgbF(0.3, 0.4, 0.95));
  const QImage blue = controller->barWidget()->grab().toImage();
  QCOMPARE(pixelsOfHue(blue, yellowHue), 0);
  QVERIFY(pixelsOfHue(blue, QColor::fromRgbF(0.3, 0.4, 0.95).hsvHue()) > 0);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::withoutSliceNodeTheControllerIsDisabled()
{
  SliceViews views;
  // Declared after the scene, so the controller is destroyed first and its node outlives it.
  qKivoSliceControllerWidget controller;
  QVERIFY(!controller.isEnabled());
  // The slice logic exists before any node is set, so callers can fetch it from a controller that
  // is still disabled.
  QVERIFY(controller.sliceLogic());
  controller.setKivoSliceNode(views.slice("Red"));
  QVERIFY(controller.isEnabled());
  QCOMPARE(controller.kivoScene(), views.Scene.GetPointer());
  QCOMPARE(controller.kivoSliceNode(), views.slice("Red"));
  // The controller was given the slice node alone. It finds the composite node in the same scene,
  // where both carry the layout name Red.
  QCOMPARE(controller.kivoSliceCompositeNode(), views.composite("Red"));
  // The connection is there although no volume has been put into the view.
  QVERIFY(controller.imageDataConnection());
  // Clearing the node must bring back the disabled state of a new controller, not merely keep the
  // last view.
  controller.setKivoSliceNode(nullptr);
  QVERIFY(!controller.isEnabled());
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::orientationSelectorListsThePresets_data()
{
  QTest::addColumn<bool>("oblique");
  QTest::addColumn<QStringList>("items");
  QTest::addColumn<QString>("current");
  QTest::newRow("a preset is selected")
    << false << QStringList({ "Axial", "Sagittal", "Coronal" }) << "Axial";
  // Reformat is listed only while the slice matches no preset, so the number of entries depends on
  // the slice and not just on the presets.
  QTest::newRow("an oblique slice appends and selects Reformat")
    << true << QStringList({ "Axial", "Sagittal", "Coronal", "Reformat" }) << "Reformat";
}

void qKivoSliceControllerWidgetTest::orientationSelectorListsThePresets()
{
  QFETCH(bool, oblique);
  QFETCH(QStringList, items);
  QFETCH(QString, current);
  SliceViews views;
  vtkKivoSliceNode* red = views.slice("Red");
  // The slice is tilted before the controller is made, so the list is checked as the first refresh
  // fills it.
  if (oblique)
  {
    vtkNew<vtkTransform> rotation;
    // Turning by 30 degrees about X gives the normal (0, -0.5, 0.87), which lies on none of the
    // anatomical axes and so fits no preset.
    rotation->RotateX(30.0);
    for (int row = 0; row < 3; ++row)
    {
      for (int column = 0; column < 3; ++column)
      {
        // Copies only the 3 by 3 rotation part; the position of the slice, in the fourth column,
        // stays as it was.
        red->GetSliceToRAS()->SetElement(row, column,
                                         rotation->GetMatrix()->GetElement(row, column));
      }
    }
    // The elements were written straight into the matrix, past the node's own setters, so the node
    // has to be told to work out again what it derives from it.
    red->UpdateMatrices();
  }
  qKivoSliceControllerWidget* controller = views.controller("Red");
  QComboBox* selector = child<QComboBox>(controller, "SliceOrientationSelector");
  QStringList listed;
  for (int i = 0; i < selector->count(); ++i)
  {
    listed << selector->itemText(i);
  }
  QCOMPARE(listed, items);
  QCOMPARE(controller->sliceOrientation(), current);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::sliderNamesTheDirectionsOfTheNormal_data()
{
  QTest::addColumn<QString>("view");
  QTest::addColumn<QString>("toolTip");
  QTest::addColumn<QString>("prefix");
  // The right-hand letter is the direction in which the offset grows, and the prefix repeats it:
  // an axial offset increases towards S, so its value reads "S: ".
  QTest::newRow("axial") << "Red"
                         << "I <-----> S"
                         << "S: ";
  QTest::newRow("sagittal") << "Yellow"
                            << "L <-----> R"
                            << "R: ";
  QTest::newRow("coronal") << "Green"
                           << "P <-----> A"
                           << "A: ";
}

void qKivoSliceControllerWidgetTest::sliderNamesTheDirectionsOfTheNormal()
{
  QFETCH(QString, view);
  QFETCH(QString, toolTip);
  QFETCH(QString, prefix);
  SliceViews views;
  qKivoSliceControllerWidget* controller = views.controller(view.toUtf8().constData());
  QCOMPARE(controller->sliceOffsetSlider()->toolTip(), toolTip);
  QCOMPARE(controller->sliceOffsetSlider()->prefix(), prefix);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::sliderStepsByTheResolutionInTheLengthUnit_data()
{
  QTest::addColumn<double>("resolution");
  QTest::addColumn<double>("coefficient");
  QTest::addColumn<double>("step");
  // The expected step is the resolution times the display coefficient: 0.5 times 1 is 0.5 here,
  // and 0.5 times 1000 is 500 in the next row.
  QTest::newRow("millimetres") << 0.5 << 1.0 << 0.5;
  QTest::newRow("micrometres") << 0.5 << 1000.0 << 500.0;
  // The product is 0, and a step of 0 would leave the slider stuck, so the smallest step applies.
  // It is 1e-5 in displayed units: applied before the coefficient of 1000, it would have come out
  // as 0.01.
  QTest::newRow("resolution 0 never freezes the slider") << 0.0 << 1000.0 << 1e-5;
}

void qKivoSliceControllerWidgetTest::sliderStepsByTheResolutionInTheLengthUnit()
{
  QFETCH(double, resolution);
  QFETCH(double, coefficient);
  QFETCH(double, step);
  SliceViews views;
  vtkNew<vtkKivoSelectionNode> selection;
  views.Scene->AddNode(selection);
  vtkNew<vtkKivoUnitNode> length;
  length->SetQuantity("length");
  // Eight digits leave room for the smallest step tested, 1e-5.
  length->SetPrecision(8);
  length->SetDisplayCoefficient(coefficient);
  views.Scene->AddNode(length);
  // The selection node says which unit node stands for a length, and refers to it by ID. The unit
  // must therefore be in the scene first, since it gets its ID there.
  selection->SetUnitNodeID("length", length->GetID());

  qKivoSliceControllerWidget* controller = views.controller("Red");
  controller->setSliceOffsetResolution(resolution);
  // The resolution reads back exactly as it was set, even 0. The coefficient and the lower limit
  // affect only the steps of the slider.
  QCOMPARE(controller->sliceOffsetResolution(), resolution);
  QCOMPARE(controller->sliceOffsetSlider()->singleStep(), step);
  QCOMPARE(controller->sliceOffsetSlider()->pageStep(), step);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::hidingTheSliderTrackShowsTheSpacer()
{
  SliceViews views;
  qKivoSliceControllerWidget* controller = views.controller("Red");
  // The strip's spacer, not the pop-up's.
  ctkDynamicSpacer* spacer =
    qobject_cast<ctkDynamicSpacer*>(controller->barLayout()->itemAt(5)->widget());
  // Index 5 is the spacer's place in the order checked by the first test. If an item is added
  // before it, the cast yields null and the test stops here.
  QVERIFY(spacer);
  QVERIFY(controller->showSliceOffsetSlider());
  QVERIFY(!spacer->isVisible());
  QVERIFY(controller->sliceOffsetSlider()->slider()->isVisible());

  // Only the track goes; the spin box stays, so an offset can still be typed. The spacer takes
  // over the freed width, which is why it and the track are never visible together here.
  controller->setShowSliceOffsetSlider(false);
  QVERIFY(spacer->isVisible());
  QVERIFY(!controller->sliceOffsetSlider()->slider()->isVisible());
  QVERIFY(controller->sliceOffsetSlider()->spinBox()->isVisible());
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::moreButtonMovesTheBackgroundSelector()
{
  SliceViews views;
  qKivoSliceControllerWidget* controller = views.controller("Red");
  QToolButton* more = child<QToolButton>(controller, "MoreButton");
  QWidget* background = child<QWidget>(controller, "BackgroundComboBox");
  QFrame* sliceFrame = child<QFrame>(controller, "SliceFrame");
  QGridLayout* grid = child<QGridLayout>(controller, "gridLayout");
  // The grid sits directly in the pop-up. Visibility is asked relative to this widget because the
  // pop-up itself is closed: isVisibleTo() tells whether a control would show if it were opened.
  QWidget* popup = grid->parentWidget();
  // Checks both the parent and the place in the layout, since a widget can be a child of the frame
  // without being the last item of its row.
  auto atEndOfRowZero = [&]()
  {
    QLayout* row = sliceFrame->layout();
    return background->parentWidget() == sliceFrame &&
           row->itemAt(row->count() - 1)->widget() == background;
  };
  auto inBackgroundRow = [&]()
  {
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    // indexOf() returns -1 while the selector is in another layout. getItemPosition() may be asked
    // only for an index that exists, so that case ends here.
    const int index = grid->indexOf(background);
    if (index < 0)
    {
      return false;
    }
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return row == 4 && column == 4;
  };

  QVERIFY(!more->isChecked());
  QVERIFY(atEndOfRowZero());
  QVERIFY(background->isVisibleTo(popup));
  QVERIFY(!child<QWidget>(controller, "ForegroundComboBox")->isVisibleTo(popup));

  // Expanding moves the one background selector from the first row into the grid; there is no
  // second copy to keep in step. Qt hides a widget when its parent changes, so its visibility is
  // checked again after the move.
  more->click();
  QVERIFY(inBackgroundRow());
  QVERIFY(background->isVisibleTo(popup));
  QVERIFY(child<QWidget>(controller, "ForegroundComboBox")->isVisibleTo(popup));
  QVERIFY(child<QWidget>(controller, "LightBoxToolButton")->isVisibleTo(popup));

  // The way back must restore the collapsed state in full: the selector last in its row and
  // visible, the additional controls hidden.
  more->click();
  QVERIFY(atEndOfRowZero());
  QVERIFY(background->isVisibleTo(popup));
  QVERIFY(!child<QWidget>(controller, "LightBoxToolButton")->isVisibleTo(popup));
  QVERIFY(!child<QWidget>(controller, "SliceMoreOptionButton")->isVisibleTo(popup));
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::offsetDragTracksAndTheReleaseEndsTheInteraction()
{
  vtkNew<RecordingApplicationLogic> application;
  // Must come before the controller is made, because its slice logic takes the application logic
  // from the factory. The comparison below confirms that it did.
  vtkKivoSliceViewDisplayableManagerFactory::GetInstance()->SetKivoApplicationLogic(application);
  SliceViews views;
  qKivoSliceControllerWidget* controller = views.controller("Red");
  application->Watched = controller->sliceLogic();
  QCOMPARE(controller->sliceLogic()->GetKivoApplicationLogic(),
           static_cast<vtkKivoApplicationLogic*>(application));

  // The control is nested: the slider widget holds a ctkDoubleSlider, and that holds the QSlider
  // whose pressed state marks the start and the end of a drag.
  ctkDoubleSlider* track = controller->sliceOffsetSlider()->slider();
  track->slider()->setSliderDown(true);
  for (double position : { 10.0, 20.0, 30.0 })
  {
    track->setSliderPosition(position);
  }
  track->slider()->setSliderDown(false);
  // Nothing has been recorded yet although the drag is over, because the signals wait in the event
  // queue. Were they delivered directly, this list would already have entries.
  QVERIFY2(application->Calls.isEmpty(), "the slider's signals reach the logic queued");

  // Delivers the waiting signals in the order they were emitted: three moves, then the release.
  QCoreApplication::processEvents();
  // Each of the three moves gives one pause and one resume with the interaction still open. The
  // release adds a fourth pair at the unchanged offset of 30, now closed; pressing the slider adds
  // nothing.
  QCOMPARE(application->Calls,
           QStringList({ "pause", "resume at 10, open", "pause", "resume at 20, open", "pause",
                         "resume at 30, open", "pause", "resume at 30, closed" }));
  QCOMPARE(controller->sliceLogic()->GetSliceOffset(), 30.0);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::orientationReachesLinkedViewsOnly()
{
  SliceViews views;
  views.composite("Red")->SetLinkedControl(1);
  views.composite("Yellow")->SetLinkedControl(1);
  // Green starts as coronal, which is also the orientation chosen below. Making it axial first
  // lets the test tell a view that was left alone from one that was changed by mistake.
  views.slice("Green")->SetOrientation("Axial");
  qKivoSliceControllerWidget* controller = views.controller("Red");

  QComboBox* selector = child<QComboBox>(controller, "SliceOrientationSelector");
  // Choosing by text keeps the test independent of the order of the presets. The change of index
  // runs the same path as a choice in the list.
  selector->setCurrentIndex(selector->findText("Coronal"));
  QCOMPARE(views.slice("Red")->GetOrientation(), std::string("Coronal"));
  QCOMPARE(views.slice("Yellow")->GetOrientation(), std::string("Coronal"));
  QCOMPARE(views.slice("Green")->GetOrientation(), std::string("Axial"));
  QCOMPARE(controller->sliceOrientation(), QString("Coronal"));
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::sliceLinkReachesEveryCompositeNode()
{
  SliceViews views;
  // Only Red has a controller: Yellow and Green are not shown.
  qKivoSliceControllerWidget* controller = views.controller("Red");
  QToolButton* link = child<QToolButton>(controller, "SliceLinkButton");
  link->click();
  for (const char* view : { "Red", "Yellow", "Green" })
  {
    QVERIFY2(views.composite(view)->GetLinkedControl(), view);
    // Linking must not switch on hot linking, which has an action of its own.
    QVERIFY2(!views.composite(view)->GetHotLinkedControl(), view);
  }
  QVERIFY(link->isChecked());
  QVERIFY(controller->isLinked());

  // Like the link button, this writes the flag to the composite nodes of all three views, not just
  // to the controller's own.
  action(controller, "actionHotLinked")->trigger();
  for (const char* view : { "Red", "Yellow", "Green" })
  {
    QVERIFY2(views.composite(view)->GetHotLinkedControl(), view);
  }

  // Unlinking through the setter, not the button, must reach the same nodes and also bring the
  // button's checked state back in step.
  controller->setSliceLink(false);
  for (const char* view : { "Red", "Yellow", "Green" })
  {
    QVERIFY2(!views.composite(view)->GetLinkedControl(), view);
  }
  QVERIFY(!link->isChecked());
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::linkButtonShowsHotLinking()
{
  SliceViews views;
  qKivoSliceControllerWidget* controller = views.controller("Red");
  QToolButton* link = child<QToolButton>(controller, "SliceLinkButton");
  // The button sits in a pop-up that is not open, so it is given its preferred size before it is
  // grabbed.
  link->resize(link->sizeHint());
  // Hue 3, so pixels of hue 0 to 9 are counted as red.
  const int red = QColor(210, 50, 40).hsvHue();

  views.composite("Red")->SetLinkedControl(1);
  // Taken with plain linking and before the next flag is set. It proves that the red comes from
  // hot linking and is not part of the ordinary linked icon.
  const QImage linked = link->grab().toImage();
  views.composite("Red")->SetHotLinkedControl(1);
  const QImage hot = link->grab().toImage();
  hot.save("qKivoSliceControllerWidgetHotLink.png");
  QCOMPARE(pixelsOfHue(linked, red), 0);
  QVERIFY2(pixelsOfHue(hot, red) > 10, "the hot-linked icon is red");
  QVERIFY(action(controller, "actionHotLinked")->isChecked());
}

//----------------------------------------------------------------------------
// A refresh only shows the nodes: edits made elsewhere save no undo state, open no
// interaction that would carry them to linked views, and leave the other views' link flags.
void qKivoSliceControllerWidgetTest::showingNodesChangesNothing()
{
  SliceViews views;
  // Red and Yellow are linked, so if a refresh opened an interaction by mistake, its values would
  // be copied to Yellow and the checks at the end would see them there.
  views.composite("Red")->SetLinkedControl(1);
  views.composite("Yellow")->SetLinkedControl(1);
  vtkKivoScalarVolumeNode* background = views.volume("Background");
  vtkKivoScalarVolumeNode* foreground = views.volume("Foreground");
  vtkKivoScalarVolumeNode* labels = views.volume("Labels", true);
  qKivoSliceControllerWidget* controller = views.controller("Red");
  child<QToolButton>(controller, "MoreButton")->click();
  // Making the scene and the controller may have saved states of their own. From here on the count
  // can grow only through the edits below.
  views.Scene->ClearUndoStack();

  // These edits go straight to the nodes, as code outside the controller would make them; none of
  // them passes through a control.
  vtkKivoSliceCompositeNode* red = views.composite("Red");
  red->SetBackgroundVolumeID(background->GetID());
  red->SetForegroundVolumeID(foreground->GetID());
  red->SetLabelVolumeID(labels->GetID());
  red->SetForegroundOpacity(0.6);
  red->SetLabelOpacity(0.3);
  red->SetCompositing(2);
  vtkKivoSliceNode* redSlice = views.slice("Red");
  redSlice->SetSliceVisible(1);
  redSlice->SetUseLabelOutline(true);
  redSlice->SetWidgetVisible(1);
  redSlice->SetWidgetNormalLockedToCamera(1);
  vtkKivoTestingDisplay(foreground)->SetInterpolate(1);
  red->SetHotLinkedControl(1);

  // The controls are checked first to prove that the refresh took place. Without that, the checks
  // for no side effects could pass simply because nothing had happened.
  QVERIFY(action(controller, "actionShow_in_3D")->isChecked());
  QVERIFY(action(controller, "actionLabelMapOutline")->isChecked());
  QVERIFY(action(controller, "actionHotLinked")->isChecked());
  QVERIFY(action(controller, "actionForegroundInterpolation")->isChecked());
  QCOMPARE(child<ctkSliderWidget>(controller, "ForegroundOpacitySlider")->value(), 0.6);
  QCOMPARE(child<ctkSliderWidget>(controller, "LabelMapOpacitySlider")->value(), 0.3);

  QCOMPARE(views.Scene->GetNumberOfUndoLevels(), 0);
  // Flags still set would mean that an interaction was begun and left open, so later changes could
  // be sent to linked views.
  QCOMPARE(controller->sliceLogic()->GetSliceNodeInteractionFlags(), 0u);
  QCOMPARE(controller->sliceLogic()->GetSliceCompositeNodeInteractionFlags(), 0u);
  vtkKivoSliceNode* yellowSlice = views.slice("Yellow");
  // Yellow must still have its default values, although it is linked and Red has changed in each
  // of these respects.
  QCOMPARE(yellowSlice->GetSliceVisible(), 0);
  QCOMPARE(yellowSlice->GetUseLabelOutline(), false);
  QVERIFY(!views.composite("Yellow")->GetForegroundVolumeID());
  QCOMPARE(views.composite("Yellow")->GetLabelOpacity(), 1.0);
  // Hot linking was set on Red's node alone. The menu action would have written it to every view,
  // so a refresh that set off that action would show up here.
  for (const char* view : { "Yellow", "Green" })
  {
    QVERIFY2(!views.composite(view)->GetHotLinkedControl(), view);
  }
  QVERIFY(!views.composite("Green")->GetLinkedControl());
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::layerControlsFollowTheLayers_data()
{
  QTest::addColumn<bool>("withForeground");
  QTest::addColumn<bool>("withLabels");
  QTest::addColumn<QStringList>("enabled");
  // showLayers() always puts a background in place, so its interpolation is enabled in every row.
  // The background's visibility and opacity controls are in no row: they stay disabled with each
  // of these layer combinations.
  const QStringList always = { "actionBackgroundInterpolation" };
  QTest::newRow("background only") << false << false << always;
  QTest::newRow("background and foreground")
    << true << false
    << (always + QStringList{ "actionForegroundVisibility", "ForegroundOpacitySlider",
                              "actionForegroundInterpolation" });
  // The label map's third control is its outline, where the other two layers have interpolation.
  QTest::newRow("background and label map")
    << false << true
    << (always + QStringList{ "actionLabelMapVisibility", "LabelMapOpacitySlider",
                              "actionLabelMapOutline" });
}

void qKivoSliceControllerWidgetTest::layerControlsFollowTheLayers()
{
  QFETCH(bool, withForeground);
  QFETCH(bool, withLabels);
  QFETCH(QStringList, enabled);
  SliceViews views;
  views.showLayers("Red", withForeground, withLabels);
  qKivoSliceControllerWidget* controller = views.controller("Red");

  QStringList found;
  for (const char* name :
       { "actionBackgroundVisibility", "BackgroundOpacitySlider", "actionBackgroundInterpolation",
         "actionForegroundVisibility", "ForegroundOpacitySlider", "actionForegroundInterpolation",
         "actionLabelMapVisibility", "LabelMapOpacitySlider", "actionLabelMapOutline" })
  {
    // Looked up as a plain QObject because the names belong to actions as well as to widgets,
    // which have no nearer common base.
    QObject* object = controller->findChild<QObject*>(name);
    // A missing control fails by name here, so that a renamed one cannot pass as merely disabled.
    QVERIFY2(object, name);
    // isEnabled() exists separately in QAction and in QWidget and not in QObject, so the right
    // type has to be found first.
    const bool isEnabled = qobject_cast<QAction*>(object)
                             ? qobject_cast<QAction*>(object)->isEnabled()
                             : qobject_cast<QWidget*>(object)->isEnabled();
    if (isEnabled)
    {
      found << name;
    }
  }
  // Both lists are sorted so that the comparison does not depend on the order in which the names
  // are written down.
  std::sort(found.begin(), found.end());
  std::sort(enabled.begin(), enabled.end());
  QCOMPARE(found, enabled);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::hidingAndShowingTheForegroundRestoresItsOpacity_data()
{
  QTest::addColumn<bool>("hideFirst");
  QTest::addColumn<double>("shown");
  // Traced: the slider sets 0.4, hiding writes 0 and remembers 0.4, and showing writes 0.4 back.
  QTest::newRow("the opacity before hiding comes back") << true << 0.4;
  // With nothing remembered, showing writes 1.0 even though the current opacity is 0.4; the
  // current value is not taken as the one to restore.
  QTest::newRow("without a hide, full opacity") << false << 1.0;
}

void qKivoSliceControllerWidgetTest::hidingAndShowingTheForegroundRestoresItsOpacity()
{
  QFETCH(bool, hideFirst);
  QFETCH(double, shown);
  SliceViews views;
  vtkKivoSliceCompositeNode* composite = views.showLayers("Red", true, false);
  qKivoSliceControllerWidget* controller = views.controller("Red");
  child<ctkSliderWidget>(controller, "ForegroundOpacitySlider")->setValue(0.4);
  QCOMPARE(composite->GetForegroundOpacity(), 0.4);

  if (hideFirst)
  {
    // Hidden is not a state of its own in the node: it is an opacity of 0. The action is checked
    // while the layer is hidden, not while it is visible.
    controller->setForegroundHidden(true);
    QCOMPARE(composite->GetForegroundOpacity(), 0.0);
    QVERIFY(action(controller, "actionForegroundVisibility")->isChecked());
  }
  controller->setForegroundHidden(false);
  QCOMPARE(composite->GetForegroundOpacity(), shown);
  QVERIFY(!action(controller, "actionForegroundVisibility")->isChecked());
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::labelMapOpacityZeroKeepsTheRememberedOpacity()
{
  SliceViews views;
  vtkKivoSliceCompositeNode* composite = views.showLayers("Red", false, true);
  qKivoSliceControllerWidget* controller = views.controller("Red");
  controller->setLabelMapOpacity(0.7);
  // An opacity of 0 counts as hiding, however it was reached. It must not replace the remembered
  // 0.7, or showing the layer again would leave it invisible.
  controller->setLabelMapOpacity(0.0);
  QCOMPARE(composite->GetLabelOpacity(), 0.0);
  QVERIFY(action(controller, "actionLabelMapVisibility")->isChecked());

  // The action was checked by the opacity of 0, so triggering it unchecks it and shows the layer
  // with the remembered opacity.
  action(controller, "actionLabelMapVisibility")->trigger();
  QCOMPARE(composite->GetLabelOpacity(), 0.7);
  QVERIFY(!action(controller, "actionLabelMapVisibility")->isChecked());
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::opacityGesturesSaveOneUndoStateEach()
{
  SliceViews views;
  vtkKivoSliceCompositeNode* composite = views.showLayers("Red", false, true);
  qKivoSliceControllerWidget* controller = views.controller("Red");
  ctkSliderWidget* opacity = child<ctkSliderWidget>(controller, "LabelMapOpacitySlider");
  // Drops whatever the preparation saved, so the levels below count the gestures alone.
  views.Scene->ClearUndoStack();

  QSlider* track = opacity->slider()->slider();
  // The pressed state is what joins several value changes into one gesture. It is set on the
  // innermost QSlider, as the mouse would do it.
  track->setSliderDown(true);
  for (double position : { 0.8, 0.6, 0.4 })
  {
    opacity->slider()->setSliderPosition(position);
  }
  track->setSliderDown(false);
  QCOMPARE(composite->GetLabelOpacity(), 0.4);
  // Three positions were passed, 0.8, 0.6 and 0.4, but a single state was saved, so one undo takes
  // back the whole drag.
  QCOMPARE(views.Scene->GetNumberOfUndoLevels(), 1);

  // A step of the spin box has no press or release around it, so it forms a complete gesture
  // alone: 0.4 goes down by 0.1 to 0.3 and a second state is saved.
  opacity->spinBox()->stepDown();
  QCOMPARE(composite->GetLabelOpacity(), 0.3);
  QCOMPARE(views.Scene->GetNumberOfUndoLevels(), 2);

  // Stands for an arrow key on the track, again a change without a press: 0.3 goes up to 0.4 with
  // a third state.
  opacity->slider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QCOMPARE(composite->GetLabelOpacity(), 0.4);
  QCOMPARE(views.Scene->GetNumberOfUndoLevels(), 3);

  // Goes back by just the last gesture, to 0.3. This shows that each state is saved before its
  // change is written; one saved afterwards would give 0.4.
  views.Scene->Undo();
  QCOMPARE(composite->GetLabelOpacity(), 0.3);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::repickingTheForegroundRunsItsInteractionAgain()
{
  SliceViews views;
  views.composite("Red")->SetLinkedControl(1);
  views.composite("Yellow")->SetLinkedControl(1);
  vtkKivoScalarVolumeNode* first = views.volume("First");
  vtkKivoScalarVolumeNode* second = views.volume("Second");
  qKivoSliceControllerWidget* controller = views.controller("Red");
  qKivoNodeComboBox* selector = child<qKivoNodeComboBox>(controller, "ForegroundComboBox");

  selector->setCurrentNode(first);
  // The IDs are C strings, so they are wrapped in QString to compare their text and not their
  // addresses. An unset ID becomes an empty string and fails the comparison.
  QCOMPARE(QString(views.composite("Red")->GetForegroundVolumeID()), QString(first->GetID()));
  QCOMPARE(QString(views.composite("Yellow")->GetForegroundVolumeID()), QString(first->GetID()));

  // Yellow shows something else, set from elsewhere; picking Red's foreground again carries
  // it over once more.
  views.composite("Yellow")->SetForegroundVolumeID(second->GetID());
  // Red's selection has not changed, so no signal about a change of node would be sent. Only the
  // handling of activated() can carry the choice to Yellow again.
  repickCurrentNode(selector);
  QCOMPARE(QString(views.composite("Yellow")->GetForegroundVolumeID()), QString(first->GetID()));
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::compositingChecksItsAction_data()
{
  QTest::addColumn<int>("compositing");
  QTest::addColumn<QStringList>("checked");
  QTest::newRow("alpha blend") << 0 << QStringList{ "actionCompositingAlpha_blend" };
  QTest::newRow("reverse alpha blend")
    << 1 << QStringList{ "actionCompositingReverse_alpha_blend" };
  QTest::newRow("add") << 2 << QStringList{ "actionCompositingAdd" };
  QTest::newRow("subtract") << 3 << QStringList{ "actionCompositingSubtract" };
  // The test first sets mode 2, Add. Mode 7 has no action, so Add stays checked instead of the
  // group ending up with none.
  QTest::newRow("an unknown mode leaves the choice shown")
    << 7 << QStringList{ "actionCompositingAdd" };
}

void qKivoSliceControllerWidgetTest::compositingChecksItsAction()
{
  QFETCH(int, compositing);
  QFETCH(QStringList, checked);
  SliceViews views;
  qKivoSliceControllerWidget* controller = views.controller("Red");
  // A known starting point for every row. It makes the row with the unknown mode meaningful,
  // because there is then a definite earlier choice to keep.
  views.composite("Red")->SetCompositing(2);
  views.composite("Red")->SetCompositing(compositing);
  // The whole list is compared, so a second action left checked would fail as well as a missing
  // one.
  QCOMPARE(checkedActions(controller, CompositingActions), checked);

  // The menu writes this view's node, and the others' only while linked.
  action(controller, "actionCompositingSubtract")->trigger();
  QCOMPARE(views.composite("Red")->GetCompositing(), 3);
  QCOMPARE(views.composite("Yellow")->GetCompositing(), 0);
  // The same kind of trigger is repeated while linked. Yellow and Green must now follow, although
  // neither of them has a controller here.
  controller->setSliceLink(true);
  action(controller, "actionCompositingReverse_alpha_blend")->trigger();
  QCOMPARE(views.composite("Yellow")->GetCompositing(), 1);
  QCOMPARE(views.composite("Green")->GetCompositing(), 1);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::interpolationWritesTheLayersDisplayNode()
{
  SliceViews views;
  vtkKivoScalarVolumeNode* background = views.volume("Background");
  views.composite("Red")->SetBackgroundVolumeID(background->GetID());
  qKivoSliceControllerWidget* controller = views.controller("Red");
  QAction* interpolation = action(controller, "actionBackgroundInterpolation");
  QVERIFY(interpolation->isEnabled());
  QVERIFY(!interpolation->isChecked());

  // The setting belongs to the volume's display node and not to the view, so the result is read
  // from there.
  interpolation->trigger();
  QCOMPARE(vtkKivoTestingDisplay(background)->GetInterpolate(), 1);
  // The opposite direction: the display node changes by itself and the action must follow, which
  // needs the controller to observe the node of the layer it shows.
  vtkKivoTestingDisplay(background)->SetInterpolate(0);
  QVERIFY(!interpolation->isChecked());
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::segmentationRowShowsTheFirstSegmentationWhenExpanded()
{
  SliceViews views;
  qKivoSliceControllerWidget* controller = views.controller("Red");
  vtkKivoSegmentationNode* segmentation = views.segmentation();
  qKivoSegmentSelectorWidget* selector =
    child<qKivoSegmentSelectorWidget>(controller, "SegmentSelectorWidget");
  QWidget* popup = child<QGridLayout>(controller, "gridLayout")->parentWidget();

  // The segmentation was added after the controller was made, so the row is asked explicitly to
  // look for one.
  controller->updateSegmentationControlsVisibility();
  // The segmentation is selected while the pop-up is still collapsed. Choosing it does not depend
  // on the row being visible; only showing the row does.
  QCOMPARE(selector->currentNode(), segmentation);
  QVERIFY(!selector->isVisibleTo(popup));

  child<QToolButton>(controller, "MoreButton")->click();
  for (const char* name :
       { "SegmentationIconLabel", "SegmentationVisibilityButton", "SegmentationOpacitySlider",
         "SegmentationOutlineButton", "SegmentSelectorWidget" })
  {
    QVERIFY2(child<QWidget>(controller, name)->isVisibleTo(popup), name);
  }
  QVERIFY(action(controller, "actionSegmentationVisibility")->isEnabled());
  QCOMPARE(selector->segmentIDs(), QStringList({ "a", "b", "c" }));
  // Selected means visible: all three segments start visible, so all three are checked.
  QCOMPARE(selector->selectedSegmentIDs(), QStringList({ "a", "b", "c" }));

  auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(segmentation->GetDisplayNode());
  // The action is checked for hidden, as in the layer rows, so triggering it turns the visibility
  // off.
  action(controller, "actionSegmentationVisibility")->trigger();
  QVERIFY(!display->GetVisibility());
  // Switched on at the node, not through the action, to see that the check mark is taken back from
  // there.
  display->SetVisibility(1);
  QVERIFY(!action(controller, "actionSegmentationVisibility")->isChecked());
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::outlineFillCyclesThroughThreeStates()
{
  SliceViews views;
  vtkKivoSegmentationNode* segmentation = views.segmentation();
  qKivoSliceControllerWidget* controller = views.controller("Red");
  controller->updateSegmentationControlsVisibility();
  auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(segmentation->GetDisplayNode());
  QAction* toggle = action(controller, "actionSegmentationOutlineFill");
  QVERIFY(toggle->isEnabled());

  // Reads the two flags from the display node and joins them into one text, for example "outline
  // fill" for both. The space after "outline" remains when the fill is off.
  auto state = [display]()
  {
    return QString("%1%2")
      .arg(display->GetVisibility2DOutline() ? "outline " : "")
      .arg(display->GetVisibility2DFill() ? "fill" : "");
  };
  QStringList states = { state() };
  // Three triggers pass through the states and return to the first: both, outline alone, fill
  // alone, both. The state with neither is left out, so this action never makes the segments
  // disappear.
  for (int i = 0; i < 3; ++i)
  {
    toggle->trigger();
    states << state();
  }
  QCOMPARE(states, QStringList({ "outline fill", "outline ", "fill", "outline fill" }));
}

//----------------------------------------------------------------------------
// Unchecking two segments in one change hides both, in one modification of the display node.
void qKivoSliceControllerWidgetTest::segmentSelectionChangeAppliesEverySegmentAtOnce()
{
  SliceViews views;
  vtkKivoSegmentationNode* segmentation = views.segmentation();
  qKivoSliceControllerWidget* controller = views.controller("Red");
  controller->updateSegmentationControlsVisibility();
  auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(segmentation->GetDisplayNode());
  qKivoSegmentSelectorWidget* selector =
    child<qKivoSegmentSelectorWidget>(controller, "SegmentSelectorWidget");

  // Attached after the preparation, so that only events caused by the selection are counted.
  halvaneVTKEventCounter modified(display, vtkCommand::ModifiedEvent);
  // Two segments change here. Written one by one, they would raise two events, and each could set
  // off a refresh that resets the selector while the second change is still waiting.
  selector->setSelectedSegmentIDs({ "a" });
  QVERIFY(display->GetSegmentVisibility("a"));
  QVERIFY(!display->GetSegmentVisibility("b"));
  QVERIFY(!display->GetSegmentVisibility("c"));
  QCOMPARE(modified.Count, 1);
  QCOMPARE(selector->selectedSegmentIDs(), QStringList({ "a" }));

  // Shows that the selector still follows the node after its own write, so the node's events are
  // not left blocked.
  display->SetSegmentVisibility("c", true);
  QCOMPARE(selector->selectedSegmentIDs(), QStringList({ "a", "c" }));
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::exclusiveButtonGroupIsReported()
{
  qKivoSliceControllerWidget controller;
  QButtonGroup exclusive;
  exclusive.setExclusive(true);
  // The expectation has to be set before the call that logs the message. Qt Test fails the
  // function if the message does not come, so this checks the report and does not just silence it.
  QTest::ignoreMessage(QtCriticalMsg,
                       "qKivoSliceControllerWidget::setControllerButtonGroup - newButtonGroup "
                       "shouldn't be exclusive - See QButtonGroup::setExclusive()");
  controller.setControllerButtonGroup(&exclusive);
  // The permitted kind of group. QButtonGroup is exclusive unless told otherwise, so a caller has
  // to switch that off before handing it over.
  QButtonGroup shared;
  shared.setExclusive(false);
  controller.setControllerButtonGroup(&shared);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::accessorsWithoutSliceNodeAreReported()
{
  qKivoSliceControllerWidget controller;
  QTest::ignoreMessage(QtCriticalMsg,
                       "void qKivoSliceControllerWidget::setSliceViewLabel(const QString &)  "
                       "failed: must set view node first");
  controller.setSliceViewLabel("R");
  QTest::ignoreMessage(QtCriticalMsg, "QString qKivoSliceControllerWidget::sliceViewLabel() const  "
                                      "failed: must set view node first");
  // Besides the report, the getter has to return an empty text and not touch the missing node.
  QCOMPARE(controller.sliceViewLabel(), QString());
  QTest::ignoreMessage(QtCriticalMsg,
                       "qKivoSliceControllerWidget::setSliceViewName failed: KivoSliceNode is "
                       "invalid");
  controller.setSliceViewName("Red");
  // A pattern is used here so that only the method's name and the reason have to match, not the
  // full signature in between.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("sliceViewName.* failed: KivoSliceNode "
                                                         "is invalid"));
  QCOMPARE(controller.sliceViewName(), QString());

  // Declared after the controller, so this scene is destroyed first, while the controller still
  // has Red's slice node set.
  SliceViews views;
  controller.setKivoSliceNode(views.slice("Red"));
  // The same call that was refused above now writes the label to the node, and the strip shows it
  // by way of the refresh.
  controller.setSliceViewLabel("Rouge");
  QCOMPARE(QString(views.slice("Red")->GetLayoutLabel()), QString("Rouge"));
  QCOMPARE(controller.viewLabel()->text(), QString("Rouge"));
  // The name comes from the slice node that was set, not from the refused setSliceViewName() call.
  QCOMPARE(controller.sliceViewName(), QString("Red"));
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetTest::expandedPopupIsDrawn()
{
  SliceViews views;
  // Both optional layers are needed, since their row icons are checked below and must be in the
  // enabled state.
  views.showLayers("Red", true, true);
  views.segmentation();
  qKivoSliceControllerWidget* controller = views.controller("Red");
  controller->setLayoutBehavior(qKivoViewControllerBar::Panel);
  controller->updateSegmentationControlsVisibility();
  child<QToolButton>(controller, "MoreButton")->click();
  // The height is taken after expanding, because the size hint from before would not have room for
  // the additional rows.
  controller->resize(520, controller->sizeHint().height());
  QVERIFY(QTest::qWaitForWindowExposed(controller));

  const QImage image = controller->grab().toImage();
  image.save("qKivoSliceControllerWidgetExpanded.png");
  // The enabled row icons are drawn in their colours: the label map's and the foreground's.
  for (const char* name : { "LabelMapIconLabel", "ForegroundIconLabel" })
  {
    QLabel* label = child<QLabel>(controller, name);
    // Checked before the pixels because Qt draws the picture of a disabled label greyed, which
    // would fail the colour check for a less obvious reason.
    QVERIFY2(label->isEnabled(), name);
    const QImage icon = label->grab().toImage();
    // Hue 13 for the label map and 47 for the foreground. With the tolerance of 6 the ranges are 7
    // to 19 and 41 to 53, so neither icon can pass for the other.
    const QColor expected =
      QString(name).startsWith("Label") ? QColor(190, 90, 60) : QColor(200, 170, 60);
    QVERIFY2(pixelsOfHue(icon, expected.hsvHue()) > 40, name);
  }
}

// Supplies main() with a QApplication, which widgets need. The test class is declared in a source
// file and not in a header, so the .moc include that follows is needed to bring in its slots and
// meta-object.
QTEST_MAIN(qKivoSliceControllerWidgetTest)
#include "qKivoSliceControllerWidgetTest.moc"
