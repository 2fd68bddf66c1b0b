/*
 * Checks the 3D view, its controller bar, the 3D widget and the layout manager by driving them in
 * real layouts and comparing node values, signals, camera positions and rendered pixels. Most test
 * functions build their own Layout, fetch widget, node or controller by layout name, act through
 * the controller, the node or a sent event, and read the result back from the node or the picture.
 * EventRecorder and ViewNodeKinds sample state during a change, which a check made afterwards
 * would miss. The test functions share only the VTK output collector, which init() empties before
 * and cleanup() verifies after each of them.
 */
#include "qKivoThreeDWidget.h"

#include "qKivoLayoutManager.h"
#include "qKivoThreeDView.h"
#include "qKivoThreeDViewControllerWidget.h"
#include "qKivoThreeDViewTesting.h"
#include "qKivoViewTesting.h"

#include "ctkVTKViewTestUtilities.h"
#include "halvaneVTKOutputCollector.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <vtkCallbackCommand.h>
#include <vtkCollection.h>
#include <vtkKivoCameraNode.h>
#include <vtkKivoCrosshairDisplayableManager.h>
#include <vtkKivoCrosshairNode.h>
#include <vtkKivoLayoutLogic.h>
#include <vtkKivoLayoutNode.h>
#include <vtkKivoModelDisplayNode.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoSliceNode.h>
#include <vtkKivoSubjectHierarchyNode.h>
#include <vtkKivoViewLogic.h>
#include <vtkKivoViewNode.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>
#include <vtkRenderWindowInteractor.h>

#include <functional>
#include <memory>
#include <vector>

// Declared at global scope, ahead of the qRegisterMetaType calls in activeViewFollowsTheNodes(),
// which register both pointer types by these declarations.
Q_DECLARE_METATYPE(vtkKivoViewNode*)
Q_DECLARE_METATYPE(vtkRenderer*)

namespace
{
/// Calls a function on each of an object's events of one kind while it lives.
class EventRecorder
{
public:
  // The object must not be null, since the observer is added to it at once. The recorder registers
  // its own address with VTK, so it has to stay where it was built: a copied or moved one would
  // leave the callback pointing at the old place.
  EventRecorder(vtkObject* object, unsigned long event, std::function<void()> onEvent)
    : Object(object)
    , OnEvent(std::move(onEvent))
  {
    // VTK's callback is a plain function pointer, so the lambda can capture nothing; the recorder
    // travels as client data and is cast back on each event.
    this->Callback->SetClientData(this);
    this->Callback->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                                { static_cast<EventRecorder*>(clientData)->OnEvent(); });
    this->Tag = object->AddObserver(event, this->Callback);
  }
  ~EventRecorder()
  {
    // The weak pointer turns null when the observed object is deleted first; its observers went
    // with it, so there is nothing to remove. Otherwise the observer has to go here, or a later
    // event would call into a destroyed recorder.
    if (this->Object)
    {
      this->Object->RemoveObserver(this->Tag);
    }
  }

private:
  // Weak, so that recording does not keep a node alive beyond its scene.
  vtkWeakPointer<vtkObject> Object;
  // Usually a lambda holding references to locals of the test, so those locals must be declared
  // before the recorder and thereby outlive it.
  std::function<void()> OnEvent;
  vtkNew<vtkCallbackCommand> Callback;
  // The handle AddObserver returned; removing by it leaves the object's other observers in place.
  unsigned long Tag = 0;
};

using qKivoThreeDViewTesting::Layout;

/// Saves a picture for people to look at in the test's working folder.
void keep(const QImage& image, const QString& name)
{
  // The name is relative, so the file lands in the current directory. The result of the save is
  // ignored: a picture that cannot be written does not fail the test.
  image.save(name);
}

// Takes components from 0 to 1, as the nodes store them. The QColor keeps 16 bits per channel, so
// { 1.0, 0.0, 0.0 } compares equal to QColor(Qt::red), while values such as 0.7 are rounded.
QColor nodeColor(const double color[3])
{
  return QColor::fromRgbF(color[0], color[1], color[2]);
}

/// The interaction kinds of the view logic at each change of the view node.
struct ViewNodeKinds
{
  // The lambda holds this, so an instance must stay in place while it records. The kind is read
  // inside the event because the logic may have closed the interaction again by the time the
  // setter returns.
  ViewNodeKinds(vtkKivoViewNode* node, vtkKivoViewLogic* logic)
    : Recorder(node, vtkCommand::ModifiedEvent,
               [this, logic] { this->Kinds << logic->GetViewNodeInteractionKind(); })
  {
  }
  // Declared before Recorder, so the list exists before the first event can arrive and is
  // destroyed only after the observer is removed.
  QList<unsigned int> Kinds;
  EventRecorder Recorder;
};
} // namespace

/// The 3D view, its controller bar, the 3D widget and the 3D view factory, in real layouts.
class qKivoThreeDWidgetTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test runs init() before and cleanup() after each test function, so output from one cannot
  // be blamed on the next. A message that a test provokes on purpose has to be announced to the
  // collector, as stereoEntries() does.
  void init() { this->VTKOutput.clear(); }
  void cleanup() { HALVANE_VERIFY_VTK_OUTPUT(this->VTKOutput); }
  void sphereIsDrawnOnTheBackground();
  void rotateToViewAxis();
  void userCameraChangesAreBracketed();
  void resetFocalPointRestoresDecorations();
  void rulerComesWithOrthographicProjection();
  void backgroundColors();
  void animationButtons();
  void refreshChecksWithoutWriting();
  void stereoEntries();
  void controllerWithoutNode();
  void linkedViewsFollow();
  void factoryNamesAndServesWidgets();
  void wrongNodeTypeIsRefused();
  void resetThreeDViewsResetsFocalPointFirst();
  void activeViewFollowsTheNodes();
  void dropShowsItemsInTheView();
  void renderingFollowsTheScene();

private:
  /// VTK errors and warnings of each test function; unexpected ones fail it.
  halvaneVTKOutputCollector VTKOutput;
};

//----------------------------------------------------------------------------
void qKivoThreeDWidgetTest::sphereIsDrawnOnTheBackground()
{
  Layout layout;
  vtkKivoModelNode* sphere = layout.readSphere();
  QVERIFY(sphere);
  QVERIFY(layout.show());
  qKivoThreeDView* view = layout.widget("1")->threeDView();
  vtkKivoViewNode* node = layout.node("1");
  QVERIFY(view->isVisible());

  QImage image = ctkReadBack(*view);
  keep(image, "qKivoThreeDWidgetTest-Sphere.png");
  const QPoint centre(image.width() / 2, image.height() / 2);
  // The sphere fills the middle (under the "A" label at the very centre).
  auto isRed = [](const QColor& color) { return color.red() > 200 && color.green() < 60; };
  // Kept as a baseline: the count has to be exactly the same on the black background below, which
  // shows that changing the background neither moves nor tints the sphere. The minimum of 500
  // rules out a picture with only stray red pixels.
  const int redPixels = ctkCountPixels(image, image.rect(), isRed);
  QVERIFY2(redPixels > 500, qPrintable(QString::number(redPixels)));
  // Sampled to the left of the centre to keep clear of the label. In a picture 240 pixels high the
  // offset is 240 / 8 = 30 pixels.
  QVERIFY(isRed(image.pixelColor(centre.x() - image.height() / 8, centre.y())));
  // The centre pixel may belong to the label or to the sphere, so it is only required to differ
  // from both background colours.
  const QColor middle = image.pixelColor(centre);
  QVERIFY(!ctkSameColor(middle, nodeColor(node->GetBackgroundColor()), 20));
  QVERIFY(!ctkSameColor(middle, nodeColor(node->GetBackgroundColor2()), 20));
  // Bottom of the gradient in the first colour, top in the second.
  const int right = image.width() - 1;
  const int bottom = image.height() - 1;
  // Image rows count downwards, so the bottom corners have y = height - 1. The corners are used
  // because the sphere does not reach them; the tolerance of 6 allows for the gradient between the
  // two colours.
  for (const QPoint& corner : { QPoint(0, bottom), QPoint(right, bottom) })
  {
    QVERIFY2(ctkSameColor(image.pixelColor(corner), nodeColor(node->GetBackgroundColor()), 6),
             qPrintable(image.pixelColor(corner).name()));
  }
  for (const QPoint& corner : { QPoint(0, 0), QPoint(right, 0) })
  {
    QVERIFY2(ctkSameColor(image.pixelColor(corner), nodeColor(node->GetBackgroundColor2()), 6),
             qPrintable(image.pixelColor(corner).name()));
  }

  layout.controller("1")->setBlackBackground();
  image = ctkReadBack(*view);
  keep(image, "qKivoThreeDWidgetTest-SphereOnBlack.png");
  for (const QPoint& corner :
       { QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom) })
  {
    QVERIFY(ctkSameColor(image.pixelColor(corner), Qt::black, 2));
  }
  QCOMPARE(ctkCountPixels(image, image.rect(), isRed), redPixels);

  // Without the model only the background (with the box and labels) is left.
  sphere->GetDisplayNode()->SetVisibility(0);
  image = ctkReadBack(*view);
  keep(image, "qKivoThreeDWidgetTest-Hidden.png");
  QCOMPARE(ctkCountPixels(image, image.rect(), isRed), 0);
  // The same point was red before the model was hidden, so finding black here ties that red to the
  // model and not to the box or a label.
  QVERIFY(
    ctkSameColor(image.pixelColor(centre.x() - image.height() / 8, centre.y()), Qt::black, 2));

  // The bar with its panel pinned below it, for people to look at.
  qKivoThreeDViewControllerWidget* controller = layout.controller("1");
  controller->setLayoutBehavior(qKivoViewControllerBar::Panel);
  // Lets the pinned panel be laid out before the bar is grabbed. Nothing is checked on this
  // picture.
  QApplication::processEvents();
  keep(controller->grab().toImage(), "qKivoThreeDWidgetTest-Controller.png");
}

//----------------------------------------------------------------------------
void qKivoThreeDWidgetTest::rotateToViewAxis()
{
  Layout layout;
  qKivoThreeDView* view = layout.widget("1")->threeDView();
  vtkKivoCameraNode* camera = view->cameraNode();
  QVERIFY(camera);
  QCOMPARE(camera, layout.widget("1")->viewLogic()->GetCameraNode());

  // Axis 1 (+X) is seen from the right (direction 0).
  view->rotateToViewAxis(1u);
  // Looking along one axis means that camera and focal point differ in that coordinate alone: x is
  // larger at the camera, y and z agree to within 1e-6.
  double* position = camera->GetPosition();
  double* focalPoint = camera->GetFocalPoint();
  QVERIFY(position[0] - focalPoint[0] > 1.0);
  QVERIFY(qAbs(position[1] - focalPoint[1]) < 1e-6 && qAbs(position[2] - focalPoint[2]) < 1e-6);

  // By label: the node's label at index 4 ("I") is the -Z axis, seen from below.
  view->rotateToViewAxis(std::string(layout.node("1")->GetAxisLabel(4)));
  // Seen from below, the camera has the smaller z, so the difference is taken the other way round
  // than for +X.
  QVERIFY(camera->GetFocalPoint()[2] - camera->GetPosition()[2] > 1.0);

  // Copied into a vector, so the later comparison holds the old values even if the returned
  // pointer follows the node's current position.
  const std::vector<double> before(camera->GetPosition(), camera->GetPosition() + 3);
  // Has to be registered before the call that warns. Qt Test also fails the function if an
  // announced message never comes, so these lines check the warning as well as silence it. 6 is
  // the first id past the valid range of 0 to 5.
  QTest::ignoreMessage(
    QtWarningMsg, QRegularExpression("^qKivoThreeDView::rotateToViewAxis: +6 +is not a valid "
                                     "axis id \\(0 to 5 : +-X, \\+X, -Y, \\+Y, -Z, \\+Z\\)\\."));
  view->rotateToViewAxis(6u);
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("rotateToViewAxis: .*\"s\".*is not a valid axis label"));
  view->rotateToViewAxis(std::string("s"));
  QCOMPARE(std::vector<double>(camera->GetPosition(), camera->GetPosition() + 3), before);
}

//----------------------------------------------------------------------------
void qKivoThreeDWidgetTest::userCameraChangesAreBracketed()
{
  Layout layout;
  QVERIFY(layout.show());
  qKivoThreeDWidget* widget = layout.widget("1");
  vtkKivoCameraNode* camera = widget->threeDView()->cameraNode();
  vtkKivoViewLogic* logic = widget->viewLogic();
  // Two views of the same user action: how often the camera announces an interaction, and which
  // kind the view logic reports at each camera change. Both locals are declared before the
  // recorders that refer to them.
  int raised = 0;
  EventRecorder raisedRecorder(camera, vtkKivoCameraNode::CameraInteractionEvent,
                               [&raised] { ++raised; });
  QList<unsigned int> kinds;
  EventRecorder kindRecorder(camera, vtkCommand::ModifiedEvent,
                             [&kinds, logic] { kinds << logic->GetCameraNodeInteractionKind(); });

  QWidget* renderArea = widget->threeDView()->VTKWidget();
  const QPoint centre(renderArea->width() / 2, renderArea->height() / 2);
  // An angle delta of 120 is one notch of an ordinary mouse wheel. sendEvent delivers it directly,
  // so the counter can be read as soon as the call returns.
  QWheelEvent wheel(centre, renderArea->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(renderArea, &wheel);
  QVERIFY(raised >= 1);
  // The count so far is set aside so that the key press has to add to it by itself; the wheel's
  // events cannot satisfy the second check.
  const int afterWheel = raised;
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(renderArea, &key);
  QVERIFY(raised > afterWheel);
  QVERIFY(!kinds.isEmpty());
  QVERIFY(kinds.contains(vtkKivoViewLogic::CameraChangedInteraction));
  // The kind was CameraChangedInteraction during at least one change and is 0 again here: the
  // interaction was closed. One left open would mark later changes from code as the user's.
  QCOMPARE(logic->GetCameraNodeInteractionKind(), 0u);
}

//----------------------------------------------------------------------------
void qKivoThreeDWidgetTest::resetFocalPointRestoresDecorations()
{
  Layout layout;
  QVERIFY(layout.readSphere());
  QVERIFY(layout.show());
  vtkKivoCrosshairNode* crosshair =
    vtkKivoCrosshairDisplayableManager::FindCrosshairNode(layout.Scene);
  // The scene may already hold a crosshair node; one is added only if the lookup finds none. The
  // comparison below makes sure that the reset will act on the node this test watches.
  if (!crosshair)
  {
    vtkNew<vtkKivoCrosshairNode> added;
    crosshair = vtkKivoCrosshairNode::SafeDownCast(layout.Scene->AddNode(added));
  }
  QCOMPARE(vtkKivoCrosshairDisplayableManager::FindCrosshairNode(layout.Scene), crosshair);
  crosshair->SetCrosshairMode(vtkKivoCrosshairNode::ShowBasic);
  vtkKivoViewNode* node = layout.node("1");
  // Labels are switched off while the box stays on, so the two start out different. After the
  // reset the box must be 1 and the labels 0: a reset that simply showed both again would fail.
  node->SetAxisLabelsVisible(0);
  QList<int> boxDuringReset;
  int resets = 0;
  // Reads the box at each change of the node. The final value alone could not tell whether the box
  // was hidden during the reset, so a 0 is looked for in this list.
  EventRecorder boxRecorder(node, vtkCommand::ModifiedEvent,
                            [&boxDuringReset, node] { boxDuringReset << node->GetBoxVisible(); });
  EventRecorder resetRecorder(node, vtkKivoViewNode::ResetFocalPointRequestedEvent,
                              [&resets] { ++resets; });

  // Off centre, the focal point comes back to the sphere's centre.
  vtkKivoCameraNode* camera = layout.widget("1")->threeDView()->cameraNode();
  // The sphere is centred at the origin, so from (30, 0, 20) the reset has to bring each
  // coordinate back to within 1 of zero.
  const double shifted[3] = { 30.0, 0.0, 20.0 };
  camera->SetFocalPoint(shifted);
  layout.controller("1")->resetFocalPoint();
  QCOMPARE(resets, 1);
  QVERIFY(boxDuringReset.contains(0));
  QCOMPARE(node->GetBoxVisible(), 1);
  QCOMPARE(node->GetAxisLabelsVisible(), 0);
  QCOMPARE(crosshair->GetCrosshairMode(), int(vtkKivoCrosshairNode::ShowBasic));
  for (int i = 0; i < 3; ++i)
  {
    QVERIFY2(qAbs(camera->GetFocalPoint()[i]) < 1.0, qPrintable(QString::number(i)));
  }

  // Without a view node nothing is touched and nothing is raised.
  qKivoThreeDView bare;
  // This view gets the scene but no view node, so the crosshair is within reach and could be
  // changed. The counter staying at 1 shows that the layout's node is not asked either.
  bare.setKivoScene(layout.Scene);
  bare.resetFocalPoint();
  QCOMPARE(resets, 1);
  QCOMPARE(crosshair->GetCrosshairMode(), int(vtkKivoCrosshairNode::ShowBasic));
}

//----------------------------------------------------------------------------
void qKivoThreeDWidgetTest::rulerComesWithOrthographicProjection()
{
  Layout layout;
  qKivoThreeDViewControllerWidget* controller = layout.controller("1");
  vtkKivoViewNode* node = layout.node("1");
  QCOMPARE(node->GetRenderMode(), int(vtkKivoViewNode::Perspective));
  {
    // The block ends the recording before the render mode is set by hand further down. The
    // comparison is exact: two node changes, the ruler type first and the projection second, each
    // under its own interaction kind.
    ViewNodeKinds kinds(node, controller->viewLogic());
    controller->setRulerType(vtkKivoViewNode::RulerTypeThin);
    QCOMPARE(kinds.Kinds, QList<unsigned int>({ vtkKivoViewLogic::RulerTypeInteraction,
                                                vtkKivoViewLogic::RenderModeInteraction }));
  }
  QCOMPARE(node->GetRulerType(), int(vtkKivoViewNode::RulerTypeThin));
  QCOMPARE(node->GetRenderMode(), int(vtkKivoViewNode::Orthographic));
  QVERIFY(controller->findChild<QToolButton*>("RulerButton")->isEnabled());

  // Leaving orthographic projection disables the ruler button but not the controller's slot.
  // Taking the ruler away must then leave the projection alone; only showing one switches to
  // orthographic here.
  node->SetRenderMode(vtkKivoViewNode::Perspective);
  QVERIFY(!controller->findChild<QToolButton*>("RulerButton")->isEnabled());
  controller->setRulerType(vtkKivoViewNode::RulerTypeNone);
  QCOMPARE(node->GetRulerType(), int(vtkKivoViewNode::RulerTypeNone));
  QCOMPARE(node->GetRenderMode(), int(vtkKivoViewNode::Perspective));
}

//----------------------------------------------------------------------------
void qKivoThreeDWidgetTest::backgroundColors()
{
  Layout layout;
  qKivoThreeDViewControllerWidget* controller = layout.controller("1");
  vtkKivoViewNode* node = layout.node("1");
  // Looks the action up by object name and does not test for null, so a renamed action crashes the
  // test instead of failing a check.
  auto checked = [controller](const char* name)
  { return controller->findChild<QAction*>(name)->isChecked(); };

  // One colour fills both ends of the gradient; with two, the second goes to the other end.
  // Starting from red at both ends makes the later blue visible in the second colour only.
  controller->setBackgroundColor(Qt::red);
  QCOMPARE(nodeColor(node->GetBackgroundColor()), QColor(Qt::red));
  QCOMPARE(nodeColor(node->GetBackgroundColor2()), QColor(Qt::red));
  controller->setBackgroundColor(Qt::red, Qt::blue);
  QCOMPARE(nodeColor(node->GetBackgroundColor2()), QColor(Qt::blue));

  controller->setBlackBackground();
  QVERIFY(checked("actionSetBlackBackground"));
  QVERIFY(!checked("actionSetLightBlueBackground"));
  controller->setWhiteBackground();
  QVERIFY(checked("actionSetWhiteBackground"));
  // Near black is not black.
  node->SetBackgroundColor(0.01, 0.0, 0.0);
  // The colour is set on the node, not through the controller, so this also checks that the bar
  // follows the node. A red component of 0.01 is enough to lose the black mark, and the light blue
  // entry is the one checked instead.
  QVERIFY(checked("actionSetLightBlueBackground"));
  QVERIFY(!checked("actionSetBlackBackground"));
  controller->setLightBlueBackground();
  const double* light = vtkKivoViewNode::defaultBackgroundColor();
  const double* light2 = vtkKivoViewNode::defaultBackgroundColor2();
  // Through QColor, to 16 bits.
  for (int i = 0; i < 3; ++i)
  {
    // A 16 bit channel has steps of 1 / 65535, about 0.000015, so rounding stays well under the
    // tolerance of 0.0001. An exact comparison could fail on the conversion alone.
    QVERIFY(qAbs(node->GetBackgroundColor()[i] - light[i]) < 1e-4);
    QVERIFY(qAbs(node->GetBackgroundColor2()[i] - light2[i]) < 1e-4);
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDWidgetTest::animationButtons()
{
  Layout layout;
  qKivoThreeDViewControllerWidget* controller = layout.controller("1");
  qKivoThreeDView* view = layout.widget("1")->threeDView();
  vtkKivoViewNode* node = layout.node("1");
  QToolButton* spin = controller->findChild<QToolButton*>("SpinButton");
  QToolButton* rock = controller->findChild<QToolButton*>("RockButton");

  // A click goes through the button as the user's would, while rockView() below is called
  // directly; both have to leave node, buttons and view in agreement.
  spin->click();
  QCOMPARE(node->GetAnimationMode(), int(vtkKivoViewNode::Spin));
  QVERIFY(view->spinEnabled() && !view->rockEnabled());
  // Called while the view spins: switching rocking off stops any animation, so the mode becomes
  // Off and does not stay at Spin.
  controller->rockView(false);
  QCOMPARE(node->GetAnimationMode(), int(vtkKivoViewNode::Off));
  QVERIFY(!spin->isChecked() && !rock->isChecked());
  QVERIFY(!view->spinEnabled() && !view->rockEnabled());
  controller->rockView(true);
  QCOMPARE(node->GetAnimationMode(), int(vtkKivoViewNode::Rock));
  QVERIFY(rock->isChecked() && !spin->isChecked());
  QVERIFY(view->rockEnabled() && !view->spinEnabled());
  // Clicking the button that is down stops the animation.
  rock->click();
  QCOMPARE(node->GetAnimationMode(), int(vtkKivoViewNode::Off));
}

//----------------------------------------------------------------------------
// Showing a node used to run the slots of the toggled controls: every 3D view node took this
// node's link flag, and brackets were opened that linked views copied.
void qKivoThreeDWidgetTest::refreshChecksWithoutWriting()
{
  Layout layout(vtkKivoLayoutNode::KivoLayoutDual3DView);
  vtkKivoViewNode* first = layout.node("1");
  vtkKivoViewNode* second = layout.node("2");
  QVERIFY(first && second);
  // Only the second view is linked, so the two flags differ. If refreshing the first view's
  // controller ran the slot of its link button, the second flag would be overwritten with 0.
  second->SetLinkedControl(1);
  qKivoThreeDViewControllerWidget* controller = layout.controller("1");
  ViewNodeKinds kinds(first, controller->viewLogic());
  first->SetAnimationMode(vtkKivoViewNode::Spin);
  first->SetRenderMode(vtkKivoViewNode::Orthographic);
  first->SetUseDepthPeeling(0);
  first->SetFPSVisible(1);
  QVERIFY(controller->findChild<QToolButton*>("SpinButton")->isChecked());
  QVERIFY(controller->findChild<QToolButton*>("OrthoButton")->isChecked());
  QVERIFY(!controller->findChild<QAction*>("actionUseDepthPeeling")->isChecked());
  QVERIFY(controller->findChild<QAction*>("actionSetFPSVisible")->isChecked());
  QVERIFY(!controller->findChild<QToolButton*>("ViewLinkButton")->isChecked());
  QCOMPARE(second->GetLinkedControl(), 1);
  // Four setters give four node changes, each with kind 0, meaning that no interaction was open. A
  // fifth entry would reveal that the controls wrote back to the node while being refreshed.
  QCOMPARE(kinds.Kinds, QList<unsigned int>({ 0, 0, 0, 0 }));

  // The user's click does reach every 3D view node.
  controller->findChild<QToolButton*>("ViewLinkButton")->click();
  QCOMPARE(first->GetLinkedControl(), 1);
  QCOMPARE(second->GetLinkedControl(), 1);
  // Ends the spin set above, so the view is no longer animated when the layout is torn down.
  first->SetAnimationMode(vtkKivoViewNode::Off);
}

//----------------------------------------------------------------------------
void qKivoThreeDWidgetTest::stereoEntries()
{
  Layout layout;
  qKivoThreeDWidget* widget = layout.widget("1");
  QAction* quadBuffer =
    widget->threeDController()->findChild<QAction*>("actionSwitchToQuadBufferStereo");
  // Xvfb gives no stereo-capable window: the view says so and renders mono.
  QVERIFY(!quadBuffer->isEnabled());
  // Announced before the stereo type is set, since that change brings up the message, and
  // cleanup() would fail the test on output nobody expected.
  this->VTKOutput.expect("UpdateStereo: quad buffer stereo needs a stereo-capable window");
  layout.node("1")->SetStereoType(vtkKivoViewNode::QuadBuffer);
  // Checked although still disabled: the check mark follows the node's value, while being enabled
  // depends on the support flag set two lines further down.
  QVERIFY(quadBuffer->isChecked());
  QVERIFY(!widget->threeDController()->findChild<QAction*>("actionNoStereo")->isChecked());
  widget->setQuadBufferStereoSupportEnabled(true);
  QVERIFY(quadBuffer->isEnabled());

  // The menu lists Interlaced before QuadBuffer, and choosing an entry writes its value.
  QMenu* menu = widget->threeDController()->findChild<QMenu*>("stereoTypesMenu");
  QVERIFY(menu);
  QCOMPARE(menu->actions().indexOf(quadBuffer) - 1,
           menu->actions().indexOf(
             widget->threeDController()->findChild<QAction*>("actionSwitchToInterlacedStereo")));
  // trigger() activates the action as a choice from the menu would, so the value has to travel
  // from the entry to the node.
  widget->threeDController()->findChild<QAction*>("actionSwitchToAnaglyphStereo")->trigger();
  QCOMPARE(layout.node("1")->GetStereoType(), int(vtkKivoViewNode::Anaglyph));
}

//----------------------------------------------------------------------------
void qKivoThreeDWidgetTest::controllerWithoutNode()
{
  // Built on its own, with neither layout nor scene, to see how the bar behaves before a view node
  // is set.
  qKivoThreeDViewControllerWidget controller;
  for (QToolButton* button : controller.findChildren<QToolButton*>())
  {
    // The strip's buttons stay usable.
    if (button->parentWidget() != controller.barWidget())
    {
      // Outside the strip, the link button is the only tool button that stays enabled without a
      // node.
      QCOMPARE(button->isEnabled(), button->objectName() == "ViewLinkButton");
    }
  }
  QVERIFY(!controller.findChild<QWidget*>("AxesWidget")->isEnabled());
  // A count of 1 means that the controller is the sole owner of its view logic, with no reference
  // left over from its creation.
  QCOMPARE(controller.viewLogic()->GetReferenceCount(), 1);

  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^QString qKivoThreeDViewController"
                                                         "Widget::viewLabel\\(\\) const +failed: "
                                                         "must set view node first$"));
  QCOMPARE(controller.viewLabel(), QString());
  // Without a view node these do nothing.
  controller.zoomIn();
  controller.setBackgroundColor(Qt::red);
  controller.setViewLink(true);
}

//----------------------------------------------------------------------------
void qKivoThreeDWidgetTest::linkedViewsFollow()
{
  Layout layout(vtkKivoLayoutNode::KivoLayoutDual3DView);
  QVERIFY(layout.show());
  qKivoThreeDViewControllerWidget* controller = layout.controller("1");
  controller->setViewLink(true);
  // Linking through one controller sets the flag on the other view's node too, and the checks that
  // follow rely on that.
  QCOMPARE(layout.node("2")->GetLinkedControl(), 1);

  controller->setBackgroundColor(Qt::black);
  QCOMPARE(nodeColor(layout.node("2")->GetBackgroundColor()), QColor(Qt::black));

  vtkKivoCameraNode* first = layout.widget("1")->threeDView()->cameraNode();
  vtkKivoCameraNode* second = layout.widget("2")->threeDView()->cameraNode();
  // Each view must have its own camera node. With a shared one, the positions compared below would
  // agree without anything having been copied.
  QVERIFY(first && second && first != second);
  // The cameras look along the y axis by default, so zooming shows in y. The value is a copied
  // number and does not change with the camera.
  const double before = second->GetPosition()[1];
  controller->zoomIn();
  QVERIFY(qAbs(second->GetPosition()[1] - before) > 1.0);
  for (int i = 0; i < 3; ++i)
  {
    QVERIFY(qAbs(second->GetPosition()[i] - first->GetPosition()[i]) < 1e-6);
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDWidgetTest::factoryNamesAndServesWidgets()
{
  Layout layout;
  // The default four-up arrangement has a single 3D view, so index 0 is the only valid one and
  // index 1 below must give null.
  QCOMPARE(layout.Manager->threeDViewCount(), 1);
  qKivoThreeDWidget* widget = layout.Manager->threeDWidget(0);
  QVERIFY(widget);
  QCOMPARE(widget->objectName(), QString("ThreeDWidget1"));
  QCOMPARE(QString(widget->kivoViewNode()->GetLayoutName()), QString("1"));
  // By node name.
  QCOMPARE(layout.Manager->threeDWidget(QString(widget->kivoViewNode()->GetName())), widget);
  QVERIFY(!layout.Manager->threeDWidget(1));
  QVERIFY(!layout.Manager->threeDWidget("View2"));
  QVERIFY(layout.Viewport.isAncestorOf(widget));
  // The 3D widgets come first.
  QCOMPARE(layout.Manager->viewWidgets().first(), static_cast<QWidget*>(widget));

  // The accessors for a general view and those for a 3D view must lead to the same objects, so
  // code written against the base class reaches the same node, logic, view and bar.
  QCOMPARE(widget->kivoAbstractViewNode(), widget->kivoViewNode());
  QCOMPARE(widget->logic(), widget->viewLogic());
  QCOMPARE(widget->viewWidget(), static_cast<QWidget*>(widget->threeDView()));
  QCOMPARE(widget->controllerWidget(), widget->threeDController());
  QCOMPARE(widget->threeDController()->kivoThreeDViewNode(), widget->kivoViewNode());
  QCOMPARE(widget->threeDController()->viewLabel(), QString("1"));
  vtkCollection* logics = layout.Manager->kivoViewLogics();
  QCOMPARE(logics->GetNumberOfItems(), 1);
  QCOMPARE(logics->GetItemAsObject(0), static_cast<vtkObject*>(widget->viewLogic()));

  vtkNew<vtkCollection> managers;
  widget->getDisplayableManagers(managers);
  QVERIFY(managers->GetNumberOfItems() >= 7);
  QVERIFY(widget->threeDView()->displayableManagerByClassName("vtkKivoModelDisplayableManager"));
  // An unknown class name must add nothing. The managers are collected a second time into a fresh
  // collection, so the two counts are independent of each other.
  widget->addDisplayableManager("vtkNoSuchDisplayableManager");
  vtkNew<vtkCollection> after;
  widget->getDisplayableManagers(after);
  QCOMPARE(after->GetNumberOfItems(), managers->GetNumberOfItems());
}

//----------------------------------------------------------------------------
void qKivoThreeDWidgetTest::wrongNodeTypeIsRefused()
{
  Layout layout;
  qKivoThreeDWidget* widget = layout.widget("1");
  vtkKivoViewNode* shown = widget->kivoViewNode();
  vtkNew<vtkKivoSliceNode> slice;
  // The refusal gives two messages, one from the general setter about the type and one from the 3D
  // setter about an invalid node. Both are required, and the widget and its controller keep the
  // node they had.
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("setKivoAbstractViewNode.* failed: Invalid view node "
                                          "type.*vtkKivoSliceNode.*Expected node type:.*"
                                          "vtkKivoViewNode"));
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("^void qKivoThreeDWidget::setKivoViewNode\\("
                                          "vtkKivoViewNode ?\\*\\) +failed: view node is invalid"));
  widget->setKivoAbstractViewNode(slice);
  QCOMPARE(widget->kivoViewNode(), shown);
  QCOMPARE(widget->threeDController()->kivoThreeDViewNode(), shown);
}

//----------------------------------------------------------------------------
void qKivoThreeDWidgetTest::resetThreeDViewsResetsFocalPointFirst()
{
  Layout layout(vtkKivoLayoutNode::KivoLayoutTriple3DView);
  QVERIFY(layout.readSphere());
  QVERIFY(layout.show());
  QCOMPARE(layout.Manager->threeDViewCount(), 3);
  QStringList steps;
  // Held by pointer because each recorder's address is registered with VTK: when the vector grows,
  // only the pointers move and the recorders stay in place.
  std::vector<std::unique_ptr<EventRecorder>> recorders;
  for (int i = 0; i < 3; ++i)
  {
    qKivoThreeDWidget* widget = layout.Manager->threeDWidget(i);
    // Copied into the lambdas by value, since this local ends with the loop pass while the
    // recorders live on.
    const QString name = QString::fromUtf8(widget->kivoViewNode()->GetLayoutName());
    recorders.emplace_back(new EventRecorder(widget->kivoViewNode(),
                                             vtkKivoViewNode::ResetFocalPointRequestedEvent,
                                             [&steps, name] { steps << "focal " + name; }));
    vtkKivoCameraNode* camera = widget->threeDView()->cameraNode();
    recorders.emplace_back(new EventRecorder(camera, vtkCommand::ModifiedEvent,
                                             [&steps, name] { steps << "camera " + name; }));
    // A turned camera is turned back by the reset.
    camera->RotateTo(vtkKivoCameraNode::Superior);
  }
  // The recorders were already attached when the cameras were turned, so entries from the
  // preparation are dropped here; otherwise a "camera" step could predate the reset.
  steps.clear();
  layout.Manager->resetThreeDViews();
  for (int i = 0; i < 3; ++i)
  {
    const QString name =
      QString::fromUtf8(layout.Manager->threeDWidget(i)->kivoViewNode()->GetLayoutName());
    const int focal = steps.indexOf("focal " + name);
    QVERIFY2(focal >= 0, qPrintable(steps.join(", ")));
    // The camera's last change has to come after its view's focal point request. For "focal 1,
    // camera 1" that is 1 > 0. If the camera never changed, lastIndexOf gives -1 and the check
    // fails. The order between different views is left open.
    QVERIFY2(steps.lastIndexOf("camera " + name) > focal, qPrintable(steps.join(", ")));
    // Back to looking from anterior.
    vtkKivoCameraNode* camera = layout.Manager->threeDWidget(i)->threeDView()->cameraNode();
    QVERIFY(camera->GetPosition()[1] - camera->GetFocalPoint()[1] > 1.0);
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDWidgetTest::activeViewFollowsTheNodes()
{
  qRegisterMetaType<vtkKivoViewNode*>();
  qRegisterMetaType<vtkRenderer*>();
  vtkNew<vtkKivoScene> scene;
  // Built by hand instead of through Layout so that the signals are connected before scene and
  // layout are set, and the first activation is caught. The viewport is declared first and so
  // outlives the manager; the manager has no parent that could delete it.
  QWidget viewport;
  qKivoLayoutManager manager(&viewport, nullptr);
  QStringList order;
  QObject::connect(&manager, &qKivoLayoutManager::activeThreeDRendererChanged,
                   [&order](vtkRenderer* renderer)
                   { order << (renderer ? "renderer" : "no renderer"); });
  QObject::connect(&manager, &qKivoLayoutManager::activeKivoThreeDViewNodeChanged,
                   [&order](vtkKivoViewNode* node) { order << (node ? "node" : "no node"); });
  manager.setKivoScene(scene);
  manager.setLayout(vtkKivoLayoutNode::KivoLayoutOneUp3DView);
  vtkKivoViewNode* active = manager.activeKivoThreeDViewNode();
  QVERIFY(active);
  QCOMPARE(QString(active->GetLayoutName()), QString("1"));
  QCOMPARE(manager.activeThreeDRenderer(), manager.threeDWidget(0)->threeDView()->renderer());
  // The renderer is announced before the node, once each. A slot for the node signal can therefore
  // already ask for the new renderer. Removing the node below keeps the same order.
  QCOMPARE(order, QStringList({ "renderer", "node" }));

  // Fetched before the node is removed, for the check at the end that the manager has dropped this
  // logic from its collection.
  vtkKivoViewLogic* logic = manager.threeDWidget(0)->viewLogic();
  order.clear();
  scene->RemoveNode(active);
  QVERIFY(!manager.activeKivoThreeDViewNode());
  QVERIFY(!manager.activeThreeDRenderer());
  QCOMPARE(order, QStringList({ "no renderer", "no node" }));
  QVERIFY(!manager.kivoViewLogics()->IsItemPresent(logic));
}

//----------------------------------------------------------------------------
void qKivoThreeDWidgetTest::dropShowsItemsInTheView()
{
  Layout layout;
  qKivoThreeDView* view = layout.widget("1")->threeDView();
  vtkKivoSubjectHierarchyNode* shNode =
    vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(layout.Scene);
  QVERIFY(shNode);
  const vtkIdType folder = shNode->CreateFolderItem(shNode->GetSceneItemID(), "Folder");
  qKivoViewTesting::ShowRequests shown(shNode);
  const QString url = QString("kivo://scene/subjecthierarchy/item?id=%1");
  // The scene has just received this folder, so an id 100 higher stands for no item, and the drop
  // is refused. So is a file address, which names no hierarchy item at all.
  QVERIFY(!qKivoViewTesting::dragAndDrop(view, { QUrl(url.arg(folder + 100)) }));
  QVERIFY(!qKivoViewTesting::dragAndDrop(view, { QUrl("file:///tmp/a.vtp") }));
  QVERIFY(shown.Requests.isEmpty());
  QVERIFY(qKivoViewTesting::dragAndDrop(view, { QUrl(url.arg(folder)) }));
  QCOMPARE(shown.Requests.size(), 1);
  // The accepted drop gives exactly one request, carrying the dropped item and the node of the
  // view it fell on, so the item is shown in that view.
  QCOMPARE(shown.Requests[0].first, QList<vtkIdType>({ folder }));
  QCOMPARE(shown.Requests[0].second, static_cast<vtkKivoAbstractViewNode*>(layout.node("1")));

  qKivoThreeDView bare;
  QTest::ignoreMessage(QtWarningMsg, "virtual void qKivoThreeDView::dropEvent(QDropEvent *) "
                                     "failed: invalid subject hierarchy node");
  // The drag is accepted on the form of the address alone, as this view has no hierarchy to look
  // the item up in; the warning comes only at the drop. The id 5 plays no part.
  QVERIFY(qKivoViewTesting::dragAndDrop(&bare, { QUrl(url.arg(5)) }));
}

//----------------------------------------------------------------------------
void qKivoThreeDWidgetTest::renderingFollowsTheScene()
{
  qKivoThreeDView view;
  // Without a scene rendering is off, yet the widget itself is enabled. The two states are
  // separate, and the test follows both.
  QVERIFY(!view.renderEnabled());
  QVERIFY(view.isEnabled());
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoViewNode> node;
  scene->AddNode(node);
  view.setKivoScene(scene);
  QVERIFY(view.renderEnabled());
  view.setKivoViewNode(node);
  QVERIFY(view.isEnabled());
  // Rendering pauses for the length of the batch, so the view does not draw a half-changed scene,
  // and it resumes when the state ends.
  scene->StartState(vtkKivoScene::BatchProcessState);
  QVERIFY(!view.renderEnabled());
  scene->EndState(vtkKivoScene::BatchProcessState);
  QVERIFY(view.renderEnabled());

  // A scene already in a batch: rendering waits for its end.
  vtkNew<vtkKivoScene> other;
  // The batch begins before the view knows this scene, so the view cannot learn of it from the
  // start event and has to ask for the scene's state when it is set.
  other->StartState(vtkKivoScene::BatchProcessState);
  view.setKivoScene(other);
  QVERIFY(!view.renderEnabled());
  // The node of the first scene is let go.
  QVERIFY(!view.kivoViewNode());
  QVERIFY(!view.isEnabled());
  other->EndState(vtkKivoScene::BatchProcessState);
  // Rendering is on again although the view has no node and is disabled: it depends on the scene
  // and its batch state, not on the node.
  QVERIFY(view.renderEnabled());
}

// Supplies a main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(qKivoThreeDWidgetTest)
#include "qKivoThreeDWidgetTest.moc"
