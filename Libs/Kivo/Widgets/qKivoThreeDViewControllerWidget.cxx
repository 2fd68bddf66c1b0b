/*
 * Builds the controller bar of a 3D view and turns its controls into changes of the view node or
 * of the camera. Node edits go through editViewNode() and most camera moves through moveCamera(),
 * which bracket the change with a start and an end call on the view logic. In the other direction,
 * the logic's Modified event brings in scene, camera and view node, and updateWidgetFromKivoView()
 * shows the node in the controls with their signals blocked. A user's move in the view arrives as
 * an event of the camera node and is announced again inside a camera interaction. The pop-up must
 * be built before the rest of the bar, because both use the same actions.
 */
#include "qKivoThreeDViewControllerWidget.h"
#include "qKivoViewControllerBar_p.h"

#include "qKivoThreeDView.h"
#include "ui_qKivoThreeDViewControllerWidget.h"

#include "ctkButtonGroup.h"
#include "ctkPopupWidget.h"
#include "ctkSignalMapper.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

#include <vtkCommand.h>
#include <vtkKivoCameraNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoViewLogic.h>
#include <vtkKivoViewNode.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <functional>
#include <utility>
#include <vector>

//----------------------------------------------------------------------------
class qKivoThreeDViewControllerWidgetPrivate
  : public qKivoViewControllerBarPrivate
  , public Ui_qKivoThreeDViewControllerWidget
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qKivoThreeDViewControllerWidget);

public:
  typedef qKivoViewControllerBarPrivate Superclass;
  explicit qKivoThreeDViewControllerWidgetPrivate(qKivoThreeDViewControllerWidget& object)
    : Superclass(object)
  {
  }

  // Runs from the public class's constructor body and not from this class's own constructor, so
  // virtual calls made during init() reach the overrides here.
  void init() override;
  void setupPopupUi() override;

  /// An exclusive group of \a actions, in order, each mapped to its value; the group's choice
  /// goes to the controller's \a slot with the value.
  ctkSignalMapper* addValueGroup(const std::vector<std::pair<QAction*, int>>& actions,
                                 const char* slot);
  /// A menu of the pop-up titled \a title holding \a actions (null for a separator).
  QMenu* addMenu(QToolButton* button, const char* title, const QList<QAction*>& actions);

  /// \a edit on the 3D view node inside a view-node interaction of \a kind; nothing without
  /// a 3D view node.
  void editViewNode(unsigned int kind, const std::function<void(vtkKivoViewNode*)>& edit);
  /// \a move inside a camera interaction of \a kind.
  void moveCamera(unsigned int kind, const std::function<void()>& move);
  /// Announces the camera node as changed by the user (camera kind 5).
  void announceCamera();
  /// Follows \a cameraNode's user interactions instead of the current camera's.
  void setCameraNode(vtkKivoCameraNode* cameraNode);
  /// Checks the action of \a mapper mapped to \a value, if there is one.
  static void checkMapped(ctkSignalMapper* mapper, int value);

  // Weak, so it turns null by itself when the camera node is deleted, and announceCamera() then
  // does nothing.
  vtkWeakPointer<vtkKivoCameraNode> CameraNode;
  // Not owned. It stays null until setThreeDView(), and the slots that act on the view do nothing
  // until then.
  qKivoThreeDView* ThreeDView = nullptr;
  // Holds a reference, which is what keeps the logic made in init() alive after that method
  // returns.
  vtkSmartPointer<vtkKivoViewLogic> ViewLogic;
  // The mappers hold the value of each menu action. They serve both directions: from a chosen
  // action to a number for the slot, and from the node's number to the action to check.
  ctkSignalMapper* StereoTypesMapper = nullptr;
  ctkButtonGroup* AnimationButtonGroup = nullptr;
  ctkSignalMapper* OrientationMarkerTypesMapper = nullptr;
  ctkSignalMapper* OrientationMarkerSizesMapper = nullptr;
  ctkSignalMapper* RulerTypesMapper = nullptr;
  ctkSignalMapper* RulerColorMapper = nullptr;
  QToolButton* CenterToolButton = nullptr;
};

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidgetPrivate::init()
{
  Q_Q(qKivoThreeDViewControllerWidget);
  // Must come first: the bar layout and actionCenter are used right below, and actionCenter is
  // created by setupUi() in setupPopupUi(), so the base class has to have built the pop-up by the
  // time this returns.
  this->Superclass::init();

  this->CenterToolButton = new QToolButton(q);
  this->CenterToolButton->setAutoRaise(true);
  // The header button shares its action with the button in the pop-up, so both trigger the single
  // connection to resetFocalPoint().
  this->CenterToolButton->setDefaultAction(this->actionCenter);
  this->CenterToolButton->setObjectName("CenterButton_Header");
  // After the pin button and the view label, before the maximize button.
  this->BarLayout->insertWidget(2, this->CenterToolButton);

  this->ViewLabel->setText(qKivoThreeDViewControllerWidget::tr("1"));
  this->BarLayout->addStretch(1);

  vtkNew<vtkKivoViewLogic> viewLogic;
  // Gives the bar a logic of its own from the start; a caller may replace it later through the
  // same method.
  q->setViewLogic(viewLogic);
  // Without a view node every control but the link button waits for one.
  q->updateWidgetFromKivoView();
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidgetPrivate::setupPopupUi()
{
  Q_Q(qKivoThreeDViewControllerWidget);
  this->Superclass::setupPopupUi();
  this->PopupWidget->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  // Creates the widgets and actions that all following lines refer to, so nothing may be connected
  // or grouped above it.
  this->setupUi(this->PopupWidget);

  QObject::connect(this->AxesWidget, SIGNAL(currentAxisChanged(ctkAxesWidget::Axis)), q,
                   SLOT(lookFromAxis(ctkAxesWidget::Axis)));
  // Signals named toggled also fire when code changes the state. That is why
  // updateWidgetFromKivoView() has to block this button and the others connected the same way.
  QObject::connect(this->ViewLinkButton, SIGNAL(toggled(bool)), q, SLOT(setViewLink(bool)));
  QObject::connect(this->OrthoButton, SIGNAL(toggled(bool)), q,
                   SLOT(setOrthographicModeEnabled(bool)));
  QObject::connect(this->ZoomInButton, SIGNAL(clicked()), q, SLOT(zoomIn()));
  QObject::connect(this->ZoomOutButton, SIGNAL(clicked()), q, SLOT(zoomOut()));
  this->CenterButton->setDefaultAction(this->actionCenter);
  QObject::connect(this->actionCenter, SIGNAL(triggered()), q, SLOT(resetFocalPoint()));
  // Connected to triggered, which setChecked() does not emit, so this action and the next can be
  // updated from the node without a blocker.
  QObject::connect(this->actionSet3DAxisVisible, SIGNAL(triggered(bool)), q,
                   SLOT(set3DAxisVisible(bool)));
  QObject::connect(this->actionSet3DAxisLabelVisible, SIGNAL(triggered(bool)), q,
                   SLOT(set3DAxisLabelVisible(bool)));
  QObject::connect(this->actionUseDepthPeeling, SIGNAL(toggled(bool)), q,
                   SLOT(setUseDepthPeeling(bool)));
  QObject::connect(this->actionSetFPSVisible, SIGNAL(toggled(bool)), q, SLOT(setFPSVisible(bool)));
  QObject::connect(this->actionSetLightBlueBackground, SIGNAL(triggered()), q,
                   SLOT(setLightBlueBackground()));
  QObject::connect(this->actionSetBlackBackground, SIGNAL(triggered()), q,
                   SLOT(setBlackBackground()));
  QObject::connect(this->actionSetWhiteBackground, SIGNAL(triggered()), q,
                   SLOT(setWhiteBackground()));
  QObject::connect(this->SpinButton, SIGNAL(toggled(bool)), q, SLOT(spinView(bool)));
  QObject::connect(this->RockButton, SIGNAL(toggled(bool)), q, SLOT(rockView(bool)));

  // Interlaced (4) stands before QuadBuffer (3), which waits for a stereo-capable window.
  this->StereoTypesMapper = this->addValueGroup(
    { { this->actionNoStereo, vtkKivoViewNode::NoStereo },
      { this->actionSwitchToRedBlueStereo, vtkKivoViewNode::RedBlue },
      { this->actionSwitchToAnaglyphStereo, vtkKivoViewNode::Anaglyph },
      { this->actionSwitchToInterlacedStereo, vtkKivoViewNode::Interlaced },
      { this->actionSwitchToQuadBufferStereo, vtkKivoViewNode::QuadBuffer },
      { this->actionSwitchToUserDefinedStereo_1, vtkKivoViewNode::UserDefined_1 },
      { this->actionSwitchToUserDefinedStereo_2, vtkKivoViewNode::UserDefined_2 },
      { this->actionSwitchToUserDefinedStereo_3, vtkKivoViewNode::UserDefined_3 } },
    SLOT(setStereoType(int)));
  // Stays off until setThreeDView() has a render window to ask, or a caller enables it directly.
  this->actionSwitchToQuadBufferStereo->setEnabled(false);
  this->OrientationMarkerTypesMapper = this->addValueGroup(
    { { this->actionOrientationMarkerTypeNone, vtkKivoViewNode::OrientationMarkerTypeNone },
      { this->actionOrientationMarkerTypeCube, vtkKivoViewNode::OrientationMarkerTypeCube },
      { this->actionOrientationMarkerTypeHuman, vtkKivoViewNode::OrientationMarkerTypeHuman },
      { this->actionOrientationMarkerTypeAxes, vtkKivoViewNode::OrientationMarkerTypeAxes } },
    SLOT(setOrientationMarkerType(int)));
  this->OrientationMarkerSizesMapper = this->addValueGroup(
    { { this->actionOrientationMarkerSizeSmall, vtkKivoViewNode::OrientationMarkerSizeSmall },
      { this->actionOrientationMarkerSizeMedium, vtkKivoViewNode::OrientationMarkerSizeMedium },
      { this->actionOrientationMarkerSizeLarge, vtkKivoViewNode::OrientationMarkerSizeLarge } },
    SLOT(setOrientationMarkerSize(int)));
  this->RulerTypesMapper =
    this->addValueGroup({ { this->actionRulerTypeNone, vtkKivoViewNode::RulerTypeNone },
                          { this->actionRulerTypeThin, vtkKivoViewNode::RulerTypeThin },
                          { this->actionRulerTypeThick, vtkKivoViewNode::RulerTypeThick } },
                        SLOT(setRulerType(int)));
  this->RulerColorMapper =
    this->addValueGroup({ { this->actionRulerColorWhite, vtkKivoViewNode::RulerColorWhite },
                          { this->actionRulerColorBlack, vtkKivoViewNode::RulerColorBlack },
                          { this->actionRulerColorYellow, vtkKivoViewNode::RulerColorYellow } },
                        SLOT(setRulerColor(int)));

  // The menus receive the same actions that were grouped above, so picking an entry passes through
  // the group and its mapper without further connections.
  QMenu* stereoMenu = this->addMenu(
    this->StereoButton, "Stereo Modes",
    { this->actionNoStereo, this->actionSwitchToRedBlueStereo, this->actionSwitchToAnaglyphStereo,
      this->actionSwitchToInterlacedStereo, this->actionSwitchToQuadBufferStereo,
      this->actionSwitchToUserDefinedStereo_1, this->actionSwitchToUserDefinedStereo_2,
      this->actionSwitchToUserDefinedStereo_3 });
  stereoMenu->setObjectName("stereoTypesMenu");
  QMenu* visibilityMenu =
    this->addMenu(this->VisibilityButton, "Visibility",
                  { this->actionSet3DAxisVisible, this->actionSet3DAxisLabelVisible, nullptr,
                    this->actionSetLightBlueBackground, this->actionSetBlackBackground,
                    this->actionSetWhiteBackground });
  visibilityMenu->setObjectName("visibilityMenu");
  QMenu* orientationMarkerMenu = this->addMenu(
    this->OrientationMarkerButton, "Orientation marker",
    { this->actionOrientationMarkerTypeNone, this->actionOrientationMarkerTypeCube,
      this->actionOrientationMarkerTypeHuman, this->actionOrientationMarkerTypeAxes, nullptr,
      this->actionOrientationMarkerSizeSmall, this->actionOrientationMarkerSizeMedium,
      this->actionOrientationMarkerSizeLarge });
  orientationMarkerMenu->setObjectName("orientationMarkerMenu");
  QMenu* rulerMenu = this->addMenu(
    this->RulerButton, "Ruler",
    { this->actionRulerTypeNone, this->actionRulerTypeThin, this->actionRulerTypeThick, nullptr,
      this->actionRulerColorWhite, this->actionRulerColorBlack, this->actionRulerColorYellow });
  rulerMenu->setObjectName("rulerMenu");
  this->addMenu(this->MoreToolButton, "More",
                { this->actionUseDepthPeeling, this->actionSetFPSVisible });

  // These three need no mapper, because each action has its own slot; the group only makes sure
  // that checking one unchecks the others.
  QActionGroup* backgrounds = new QActionGroup(this->PopupWidget);
  backgrounds->setExclusive(true);
  backgrounds->addAction(this->actionSetLightBlueBackground);
  backgrounds->addAction(this->actionSetBlackBackground);
  backgrounds->addAction(this->actionSetWhiteBackground);

  // At most one of spinning and rocking.
  this->AnimationButtonGroup = new ctkButtonGroup(this->PopupWidget);
  // A ctkButtonGroup, unlike a plain exclusive QButtonGroup, lets the user release the pressed
  // button by clicking it again. That emits toggled(false) and so sets the animation mode to Off.
  this->AnimationButtonGroup->addButton(this->SpinButton, vtkKivoViewNode::Spin);
  this->AnimationButtonGroup->addButton(this->RockButton, vtkKivoViewNode::Rock);
}

//----------------------------------------------------------------------------
ctkSignalMapper* qKivoThreeDViewControllerWidgetPrivate::addValueGroup(
  const std::vector<std::pair<QAction*, int>>& actions, const char* slot)
{
  Q_Q(qKivoThreeDViewControllerWidget);
  // The mapper and the group belong to the pop-up widget, which deletes them; the returned pointer
  // is for looking up actions and must not be deleted.
  ctkSignalMapper* mapper = new ctkSignalMapper(this->PopupWidget);
  QActionGroup* group = new QActionGroup(this->PopupWidget);
  group->setExclusive(true);
  for (const auto& action : actions)
  {
    mapper->setMapping(action.first, action.second);
    group->addAction(action.first);
  }
  // The chain uses triggered, so only a user's choice or an explicit trigger runs it. Picking
  // QuadBuffer, for instance, maps its action to 3 and calls setStereoType(3), while checking the
  // action from code calls nothing.
  QObject::connect(group, SIGNAL(triggered(QAction*)), mapper, SLOT(map(QAction*)));
  QObject::connect(mapper, SIGNAL(mapped(int)), q, slot);
  return mapper;
}

//----------------------------------------------------------------------------
QMenu* qKivoThreeDViewControllerWidgetPrivate::addMenu(QToolButton* button, const char* title,
                                                       const QList<QAction*>& actions)
{
  // The title reaches this helper as plain text, so it is translated at run time with the public
  // class's name as context. The pop-up is the parent because a tool button does not take
  // ownership of its menu.
  QMenu* menu = new QMenu(QCoreApplication::translate("qKivoThreeDViewControllerWidget", title),
                          this->PopupWidget);
  for (QAction* action : actions)
  {
    if (action)
    {
      menu->addAction(action);
    }
    else
    {
      menu->addSeparator();
    }
  }
  button->setMenu(menu);
  return menu;
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidgetPrivate::editViewNode(
  unsigned int kind, const std::function<void(vtkKivoViewNode*)>& edit)
{
  Q_Q(qKivoThreeDViewControllerWidget);
  // The node is checked before the interaction is opened, so a missing node leaves no start call
  // without its end.
  vtkKivoViewNode* viewNode = q->kivoThreeDViewNode();
  if (!viewNode)
  {
    return;
  }
  // The logic is optional: without one the node is still edited, but no interaction is announced
  // around it.
  vtkKivoViewLogic* logic = this->ViewLogic;
  if (logic)
  {
    // The kind tells the logic which property is about to change, and it has to be known before
    // the change so that it applies to the events the edit raises.
    logic->StartViewNodeInteraction(kind);
  }
  // The edit runs at once and exactly once, before this method returns. Callers may therefore
  // capture their arguments by reference.
  edit(viewNode);
  if (logic)
  {
    // Every start is paired with this end; an edit that left by an exception would skip it, so
    // edits should not throw.
    logic->EndViewNodeInteraction();
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidgetPrivate::moveCamera(unsigned int kind,
                                                        const std::function<void()>& move)
{
  // Unlike editViewNode(), this does not ask for a view node. A caller that needs one, such as
  // zoomIn(), tests for it first.
  vtkKivoViewLogic* logic = this->ViewLogic;
  if (logic)
  {
    logic->StartCameraNodeInteraction(kind);
  }
  move();
  if (logic)
  {
    logic->EndCameraNodeInteraction();
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidgetPrivate::announceCamera()
{
  // Copied to a plain pointer for the capture; the lambda runs inside moveCamera() and is not
  // kept.
  if (vtkKivoCameraNode* cameraNode = this->CameraNode)
  {
    this->moveCamera(vtkKivoViewLogic::CameraChangedInteraction,
                     [cameraNode] { cameraNode->Modified(); });
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidgetPrivate::setCameraNode(vtkKivoCameraNode* cameraNode)
{
  Q_Q(qKivoThreeDViewControllerWidget);
  // Takes the old node from the weak pointer, so the connection has to be moved before the member
  // is overwritten below.
  q->qvtkReconnect(this->CameraNode, cameraNode, vtkKivoCameraNode::CameraInteractionEvent,
                   SLOT(updateViewFromKivoCamera()));
  this->CameraNode = cameraNode;
  // Announces even when the node is the same as before, and does nothing for null. Callers that
  // must not cause an announcement without a change have to compare first.
  this->announceCamera();
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidgetPrivate::checkMapped(ctkSignalMapper* mapper, int value)
{
  // A value without an action gives null and leaves the group's current choice as it is, instead
  // of clearing it.
  if (QAction* action = qobject_cast<QAction*>(mapper->mapping(value)))
  {
    action->setChecked(true);
  }
}

//----------------------------------------------------------------------------
qKivoThreeDViewControllerWidget::qKivoThreeDViewControllerWidget(QWidget* parent)
  : Superclass(new qKivoThreeDViewControllerWidgetPrivate(*this), parent)
{
  Q_D(qKivoThreeDViewControllerWidget);
  // The private object was created in the initialiser list, but its setup waits until here because
  // it creates child widgets of this one.
  d->init();
}

//----------------------------------------------------------------------------
qKivoThreeDViewControllerWidget::~qKivoThreeDViewControllerWidget()
{
  // Also takes the scene from the logic through setKivoScene(). Done here, while this class's
  // members and overrides are still in place.
  this->setKivoScene(nullptr);
}

//----------------------------------------------------------------------------
vtkKivoViewNode* qKivoThreeDViewControllerWidget::kivoThreeDViewNode() const
{
  // The base class stores a general view node, so this is null both when there is no node and when
  // the node is of another kind.
  return vtkKivoViewNode::SafeDownCast(this->kivoViewNode());
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setKivoScene(vtkKivoScene* newScene)
{
  Q_D(qKivoThreeDViewControllerWidget);
  // When this returns false nothing further is done, neither for the logic nor for the controls.
  if (!d->takeKivoScene(newScene, SLOT(updateWidgetFromKivoView()), {}))
  {
    return;
  }
  // Stored before the logic hears of it: the logic's answer brings the scene back here.
  if (d->ViewLogic)
  {
    d->ViewLogic->SetKivoScene(newScene);
  }
  // For a null scene the controls are not refreshed from here, which also keeps the call from the
  // destructor short.
  if (newScene)
  {
    this->updateWidgetFromKivoView();
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setThreeDView(qKivoThreeDView* threeDView)
{
  Q_D(qKivoThreeDViewControllerWidget);
  d->ThreeDView = threeDView;
  if (threeDView)
  {
    // The window decides whether quad-buffer stereo can be chosen. A null view leaves the action
    // as it was.
    this->setQuadBufferStereoSupportEnabled(threeDView->renderWindow()->GetStereoCapableWindow() !=
                                            0);
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setQuadBufferStereoSupportEnabled(bool value)
{
  Q_D(qKivoThreeDViewControllerWidget);
  d->actionSwitchToQuadBufferStereo->setEnabled(value);
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setViewLogic(vtkKivoViewLogic* viewLogic)
{
  Q_D(qKivoThreeDViewControllerWidget);
  // Stops a repeated call from reconnecting and from pulling the same state again.
  if (viewLogic == d->ViewLogic)
  {
    return;
  }
  // Has to run while the member still names the old logic, so that the old connection can be
  // removed.
  this->qvtkReconnect(d->ViewLogic, viewLogic, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivoViewLogic()));
  d->ViewLogic = viewLogic;
  // The connection reports later changes only, so the scene, camera and view node the new logic
  // already holds are fetched here.
  this->updateWidgetFromKivoViewLogic();
}

//----------------------------------------------------------------------------
vtkKivoViewLogic* qKivoThreeDViewControllerWidget::viewLogic() const
{
  Q_D(const qKivoThreeDViewControllerWidget);
  return d->ViewLogic;
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::updateWidgetFromKivoViewLogic()
{
  Q_D(qKivoThreeDViewControllerWidget);
  vtkKivoViewLogic* logic = d->ViewLogic;
  // A logic that has no scene does not clear the one set here; the bar keeps its scene until
  // setKivoScene(nullptr) is called. The scene goes first because setKivoViewNode() needs it to
  // look up the camera.
  if (logic && logic->GetKivoScene())
  {
    this->setKivoScene(logic->GetKivoScene());
  }
  vtkKivoCameraNode* cameraNode = logic ? logic->GetCameraNode() : nullptr;
  // The comparison matters because setCameraNode() announces the camera each time it is called.
  // Without it, every change of the logic would mark the camera as modified again.
  if (cameraNode != d->CameraNode)
  {
    d->setCameraNode(cameraNode);
  }
  vtkKivoViewNode* viewNode = logic ? logic->GetViewNode() : nullptr;
  // Compared for the same reason: setting a node also sets its camera, and an unchanged node
  // should not start that again.
  if (viewNode != this->kivoThreeDViewNode())
  {
    this->setKivoViewNode(viewNode);
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setKivoViewNode(vtkKivoAbstractViewNode* viewNode)
{
  Q_D(qKivoThreeDViewControllerWidget);
  // The base class stores the node first, so that the line below reads back the new one, cast to
  // the 3D type.
  this->Superclass::setKivoViewNode(viewNode);
  vtkKivoViewNode* threeDViewNode = this->kivoThreeDViewNode();
  const char* layoutName = threeDViewNode ? threeDViewNode->GetLayoutName() : nullptr;
  if (threeDViewNode && !layoutName)
  {
    // Only a message: the method goes on, and the camera lookup below is made with a null name. It
    // gets the same null name when there is no 3D view node.
    qCritical() << "qKivoThreeDViewControllerWidget::setKivoViewNode failed: invalid layout name";
  }
  // The camera is found through the scene and the view's layout name, so the scene should be set
  // before the node.
  d->setCameraNode(vtkKivoViewLogic::GetCameraNode(this->kivoScene(), layoutName));
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::updateViewFromKivoCamera()
{
  Q_D(qKivoThreeDViewControllerWidget);
  // Reached through the camera node's interaction event, which the 3D view raises for wheel, key
  // and drag input. It lets linked views follow moves made directly in the view.
  d->announceCamera();
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setViewLabel(const QString& label)
{
  qKivoThreeDViewControllerWidgetPrivate::setLayoutLabel(this->kivoThreeDViewNode(), label,
                                                         Q_FUNC_INFO);
}

//----------------------------------------------------------------------------
QString qKivoThreeDViewControllerWidget::viewLabel() const
{
  return qKivoThreeDViewControllerWidgetPrivate::layoutLabel(this->kivoThreeDViewNode(),
                                                             Q_FUNC_INFO);
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setViewLink(bool linked)
{
  vtkKivoScene* scene = this->kivoScene();
  if (!scene)
  {
    return;
  }
  // Linking applies to all 3D views of the scene together and not just to the one shown here, so
  // this writes the nodes directly and does not use editViewNode().
  std::vector<vtkKivoNode*> viewNodes;
  scene->GetNodesByClass("vtkKivoViewNode", viewNodes);
  for (vtkKivoNode* node : viewNodes)
  {
    // The cast is used without a test because the list was requested by that same class name.
    vtkKivoViewNode::SafeDownCast(node)->SetLinkedControl(linked);
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setOrthographicModeEnabled(bool enabled)
{
  Q_D(qKivoThreeDViewControllerWidget);
  // This setter insists on a logic, whereas the other node setters still edit the node when there
  // is none.
  if (!d->ViewLogic)
  {
    return;
  }
  d->editViewNode(vtkKivoViewLogic::RenderModeInteraction,
                  [enabled](vtkKivoViewNode* node) {
                    node->SetRenderMode(enabled ? vtkKivoViewNode::Orthographic
                                                : vtkKivoViewNode::Perspective);
                  });
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::lookFromAxis(const ctkAxesWidget::Axis& axis)
{
  // Needs the 3D view but no view node, because the view turns its own camera.
  Q_D(qKivoThreeDViewControllerWidget);
  if (qKivoThreeDView* view = d->ThreeDView)
  {
    d->moveCamera(vtkKivoViewLogic::LookFromAxisInteraction,
                  [view, axis] { view->lookFromAxis(axis); });
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::pitchView()
{
  Q_D(qKivoThreeDViewControllerWidget);
  if (d->ThreeDView)
  {
    // Calls the view directly with no camera interaction around it, unlike zooming; the same holds
    // for roll and yaw. Step and direction are those set on the view.
    d->ThreeDView->pitch();
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::rollView()
{
  Q_D(qKivoThreeDViewControllerWidget);
  if (d->ThreeDView)
  {
    d->ThreeDView->roll();
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::yawView()
{
  Q_D(qKivoThreeDViewControllerWidget);
  if (d->ThreeDView)
  {
    d->ThreeDView->yaw();
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::zoomIn()
{
  Q_D(qKivoThreeDViewControllerWidget);
  // Needs both a 3D view node and a view; either one missing gives null, and the click has no
  // effect.
  if (qKivoThreeDView* view = this->kivoThreeDViewNode() ? d->ThreeDView : nullptr)
  {
    d->moveCamera(vtkKivoViewLogic::ZoomInInteraction, [view] { view->zoomIn(); });
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::zoomOut()
{
  Q_D(qKivoThreeDViewControllerWidget);
  if (qKivoThreeDView* view = this->kivoThreeDViewNode() ? d->ThreeDView : nullptr)
  {
    d->moveCamera(vtkKivoViewLogic::ZoomOutInteraction, [view] { view->zoomOut(); });
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::spinView(bool enabled)
{
  // Releasing the button means Off, not a return to an earlier mode. The button's new state then
  // follows from the node like any other setting.
  this->setAnimationMode(enabled ? vtkKivoViewNode::Spin : vtkKivoViewNode::Off);
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::rockView(bool enabled)
{
  this->setAnimationMode(enabled ? vtkKivoViewNode::Rock : vtkKivoViewNode::Off);
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setAnimationMode(int newAnimationMode)
{
  Q_D(qKivoThreeDViewControllerWidget);
  // The node holds one mode, so choosing Spin replaces Rock. The view hears of it through the
  // node's Modified event and starts or stops its own animation.
  d->editViewNode(vtkKivoViewLogic::AnimationModeInteraction,
                  [newAnimationMode](vtkKivoViewNode* node)
                  { node->SetAnimationMode(newAnimationMode); });
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::resetFocalPoint()
{
  Q_D(qKivoThreeDViewControllerWidget);
  if (qKivoThreeDView* view = d->ThreeDView)
  {
    // The view hides and restores its box, labels and crosshair during this call, so those node
    // changes also fall inside the camera interaction.
    d->moveCamera(vtkKivoViewLogic::ResetFocalPointInteraction,
                  [view] { view->resetFocalPoint(); });
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::set3DAxisVisible(bool visible)
{
  Q_D(qKivoThreeDViewControllerWidget);
  d->editViewNode(vtkKivoViewLogic::BoxVisibilityInteraction,
                  [visible](vtkKivoViewNode* node) { node->SetBoxVisible(visible); });
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::set3DAxisLabelVisible(bool visible)
{
  Q_D(qKivoThreeDViewControllerWidget);
  d->editViewNode(vtkKivoViewLogic::AxisLabelVisibilityInteraction,
                  [visible](vtkKivoViewNode* node) { node->SetAxisLabelsVisible(visible); });
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setUseDepthPeeling(bool use)
{
  Q_D(qKivoThreeDViewControllerWidget);
  d->editViewNode(vtkKivoViewLogic::UseDepthPeelingInteraction,
                  [use](vtkKivoViewNode* node) { node->SetUseDepthPeeling(use); });
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setFPSVisible(bool visible)
{
  Q_D(qKivoThreeDViewControllerWidget);
  d->editViewNode(vtkKivoViewLogic::FPSVisibleInteraction,
                  [visible](vtkKivoViewNode* node) { node->SetFPSVisible(visible); });
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setLightBlueBackground()
{
  // The default background has two different colours and so passes both, while black and white
  // pass one and get a uniform background.
  const double* color = vtkKivoViewNode::defaultBackgroundColor();
  const double* color2 = vtkKivoViewNode::defaultBackgroundColor2();
  this->setBackgroundColor(QColor::fromRgbF(color[0], color[1], color[2]),
                           QColor::fromRgbF(color2[0], color2[1], color2[2]));
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setBlackBackground()
{
  this->setBackgroundColor(Qt::black);
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setWhiteBackground()
{
  this->setBackgroundColor(Qt::white);
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setBackgroundColor(const QColor& color, QColor color2)
{
  Q_D(qKivoThreeDViewControllerWidget);
  // An invalid second colour means "same as the first": with white, both ends of the gradient are
  // set to 1, 1, 1.
  if (!color2.isValid())
  {
    color2 = color;
  }
  d->editViewNode(vtkKivoViewLogic::BackgroundColorInteraction,
                  [&color, &color2](vtkKivoViewNode* node)
                  {
                    // Groups both colours into one change, so that no observer sees the new first
                    // colour together with the old second one.
                    const int wasModifying = node->StartModify();
                    node->SetBackgroundColor(color.redF(), color.greenF(), color.blueF());
                    node->SetBackgroundColor2(color2.redF(), color2.greenF(), color2.blueF());
                    node->EndModify(wasModifying);
                  });
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setBoxColor(const QColor& color)
{
  Q_D(qKivoThreeDViewControllerWidget);
  // Capturing the colour by reference is fine because the edit has finished by the time
  // editViewNode() returns.
  d->editViewNode(vtkKivoViewLogic::BoxColorInteraction,
                  [&color](vtkKivoViewNode* node)
                  {
                    const int wasModifying = node->StartModify();
                    node->SetBoxColor(color.redF(), color.greenF(), color.blueF());
                    node->EndModify(wasModifying);
                  });
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setStereoType(int newStereoType)
{
  Q_D(qKivoThreeDViewControllerWidget);
  // The number comes from the action's mapping when a menu entry is picked and is passed to the
  // node unchecked; a value with no action leaves the menu's check mark where it was.
  d->editViewNode(vtkKivoViewLogic::StereoTypeInteraction,
                  [newStereoType](vtkKivoViewNode* node) { node->SetStereoType(newStereoType); });
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setOrientationMarkerType(int type)
{
  Q_D(qKivoThreeDViewControllerWidget);
  d->editViewNode(vtkKivoViewLogic::OrientationMarkerTypeInteraction,
                  [type](vtkKivoViewNode* node) { node->SetOrientationMarkerType(type); });
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setOrientationMarkerSize(int size)
{
  Q_D(qKivoThreeDViewControllerWidget);
  d->editViewNode(vtkKivoViewLogic::OrientationMarkerSizeInteraction,
                  [size](vtkKivoViewNode* node) { node->SetOrientationMarkerSize(size); });
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setRulerType(int type)
{
  Q_D(qKivoThreeDViewControllerWidget);
  // Fetched here as well as in editViewNode(), because the projection test further down needs the
  // node too.
  vtkKivoViewNode* viewNode = this->kivoThreeDViewNode();
  if (!viewNode)
  {
    return;
  }
  d->editViewNode(vtkKivoViewLogic::RulerTypeInteraction,
                  [type](vtkKivoViewNode* node) { node->SetRulerType(type); });
  // A ruler measures only in orthographic projection.
  if (type != vtkKivoViewNode::RulerTypeNone &&
      viewNode->GetRenderMode() != vtkKivoViewNode::Orthographic)
  {
    // A separate interaction with its own kind, so that the change of projection is not reported
    // as a ruler change.
    d->editViewNode(vtkKivoViewLogic::RenderModeInteraction, [](vtkKivoViewNode* node)
                    { node->SetRenderMode(vtkKivoViewNode::Orthographic); });
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::setRulerColor(int color)
{
  Q_D(qKivoThreeDViewControllerWidget);
  d->editViewNode(vtkKivoViewLogic::RulerColorInteraction,
                  [color](vtkKivoViewNode* node) { node->SetRulerColor(color); });
}

//----------------------------------------------------------------------------
void qKivoThreeDViewControllerWidget::updateWidgetFromKivoView()
{
  Q_D(qKivoThreeDViewControllerWidget);
  this->Superclass::updateWidgetFromKivoView();
  vtkKivoViewNode* viewNode = this->kivoThreeDViewNode();
  for (QWidget* widget : std::initializer_list<QWidget*>{
         d->AxesWidget, d->CenterButton, d->OrthoButton, d->VisibilityButton, d->ZoomInButton,
         d->ZoomOutButton, d->StereoButton, d->RockButton, d->SpinButton, d->MoreToolButton,
         d->OrientationMarkerButton })
  {
    // Enabling comes before the early return, so the controls are also greyed out when the node
    // goes away. Their check marks then stay as they were.
    widget->setEnabled(viewNode != nullptr);
  }
  if (!viewNode)
  {
    return;
  }

  // Showing the node writes nothing back: the controls whose slots write the node are quiet.
  const QSignalBlocker linkBlocker(d->ViewLinkButton);
  // Without the blockers a mere display could change the node. If the node switched from Spin to
  // Rock, unchecking the spin button would call spinView(false) and set the mode to Off.
  const QSignalBlocker orthoBlocker(d->OrthoButton);
  const QSignalBlocker spinBlocker(d->SpinButton);
  const QSignalBlocker rockBlocker(d->RockButton);
  const QSignalBlocker depthPeelingBlocker(d->actionUseDepthPeeling);
  const QSignalBlocker fpsBlocker(d->actionSetFPSVisible);

  // The axes widget lists its labels from Right; the node's from -R.
  QStringList labels;
  // The node's order is -X, +X, -Y, +Y, -Z, +Z, so these indices give +X, -X, +Z, -Z, +Y, -Y. A
  // label at index 5, the +Z end, becomes the third one in the widget.
  for (int index : { 1, 0, 5, 4, 3, 2 })
  {
    labels << QString::fromUtf8(viewNode->GetAxisLabel(index));
  }
  d->AxesWidget->setAxesLabels(labels);

  const bool linked = viewNode->GetLinkedControl() != 0;
  d->ViewLinkButton->setChecked(linked);
  // The icon is set by hand because the button's signals are blocked and no slot would change it.
  d->ViewLinkButton->setIcon(QIcon(linked ? ":Icons/LinkOn.png" : ":Icons/LinkOff.png"));

  d->actionSet3DAxisVisible->setChecked(viewNode->GetBoxVisible());
  d->actionSet3DAxisLabelVisible->setChecked(viewNode->GetAxisLabelsVisible());
  d->actionUseDepthPeeling->setChecked(viewNode->GetUseDepthPeeling());
  d->actionSetFPSVisible->setChecked(viewNode->GetFPSVisible());

  double background[3];
  viewNode->GetBackgroundColor(background);
  // Only the first colour is compared, so a gradient that starts in black counts as black.
  const QColor color = QColor::fromRgbF(background[0], background[1], background[2]);
  const bool black = color == QColor(Qt::black);
  const bool white = color == QColor(Qt::white);
  d->actionSetBlackBackground->setChecked(black);
  d->actionSetWhiteBackground->setChecked(white);
  // Stands for everything that is neither black nor white: a grey of 0.5, 0.5, 0.5 also checks
  // this entry, because the exclusive group has no entry for other colours.
  d->actionSetLightBlueBackground->setChecked(!black && !white);

  const bool orthographic = viewNode->GetRenderMode() == vtkKivoViewNode::Orthographic;
  d->OrthoButton->setChecked(orthographic);

  // Checking an action this way moves the mark within its exclusive group without emitting
  // triggered, so no setter is called back.
  d->checkMapped(d->StereoTypesMapper, viewNode->GetStereoType());
  d->checkMapped(d->OrientationMarkerTypesMapper, viewNode->GetOrientationMarkerType());
  d->checkMapped(d->OrientationMarkerSizesMapper, viewNode->GetOrientationMarkerSize());
  d->checkMapped(d->RulerTypesMapper, viewNode->GetRulerType());

  // The ruler menu can be opened only in orthographic projection. The switch of projection in
  // setRulerType() therefore matters for calls that do not come from this menu.
  d->RulerButton->setEnabled(orthographic);

  // The animation group keeps one button down unless it is lifted for a moment.
  d->AnimationButtonGroup->setExclusive(false);
  // With the mode Off both buttons must come up, which an exclusive group would refuse for the one
  // still pressed. Exclusiveness returns once both states are set.
  d->SpinButton->setChecked(viewNode->GetAnimationMode() == vtkKivoViewNode::Spin);
  d->RockButton->setChecked(viewNode->GetAnimationMode() == vtkKivoViewNode::Rock);
  d->AnimationButtonGroup->setExclusive(true);

  // Replaces the "1" that init() put there; a null label gives an empty text.
  d->ViewLabel->setText(QString::fromUtf8(viewNode->GetLayoutLabel()));
  double layoutColor[3];
  viewNode->GetLayoutColor(layoutColor);
  // The bar takes the colour that the layout assigns to this view, so it is read again on every
  // refresh and follows changes of the node.
  d->setColor(QColor::fromRgbF(layoutColor[0], layoutColor[1], layoutColor[2]));
}

#include "moc_qKivoThreeDViewControllerWidget.cpp"
#include "qKivoThreeDViewControllerWidget.moc"
