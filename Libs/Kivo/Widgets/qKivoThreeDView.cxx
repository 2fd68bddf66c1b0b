/*
 * Sets up a render view with its own interactor style and a group of displayable managers, then
 * keeps it in step with one view node. The node's Modified event leads to updateWidgetFromKivo(),
 * which copies its settings to the widget, while the managers' update event leads to a scheduled
 * render. User input on the interactor goes the other way: a callback raises an event on the
 * style's camera node. The scene is held by the scene gate, and a node that does not belong to the
 * current scene is dropped when the scene changes. The group must exist before a node or a further
 * manager is set, so the constructor creates it first.
 */
#include "qKivoThreeDView.h"

#include "qKivoRenderView_p.h"
#include "qKivoUtils.h"

#include <ctkVTKObject.h>

#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>

#include <vtkCallbackCommand.h>
#include <vtkKivoAbstractDisplayableManager.h>
#include <vtkKivoCameraNode.h>
#include <vtkKivoCrosshairDisplayableManager.h>
#include <vtkKivoCrosshairNode.h>
#include <vtkKivoDisplayableManagerGroup.h>
#include <vtkKivoScene.h>
#include <vtkKivoThreeDViewDisplayableManagerFactory.h>
#include <vtkKivoThreeDViewInteractorStyle.h>
#include <vtkKivoViewNode.h>
#include <vtkNew.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

namespace
{
/// Tells the camera node of a user's wheel turn, key press or camera drag in the view, so that
/// the view's controller can hand the new camera on to linked views.
void ClickCallbackFunction(vtkObject* caller, unsigned long eventId, void* clientData,
                           void* callData)
{
  Q_UNUSED(clientData);
  Q_UNUSED(callData);
  // The callback is registered on the interactor itself, so the caller is the interactor; both
  // casts give null rather than a wrong type, and one test of the style covers both.
  vtkRenderWindowInteractor* interactor = vtkRenderWindowInteractor::SafeDownCast(caller);
  vtkKivoThreeDViewInteractorStyle* style =
    interactor ? vtkKivoThreeDViewInteractorStyle::SafeDownCast(interactor->GetInteractorStyle())
               : nullptr;
  if (!style)
  {
    qCritical() << "qKivoThreeDView::mouseMoveEvent: no valid interactor style.";
    return;
  }
  // The camera node is looked up at each event rather than remembered, so a style that has been
  // given another camera reports to the right node.
  vtkKivoCameraNode* cameraNode = style->GetCameraNode();
  if (!cameraNode)
  {
    qCritical() << "qKivoThreeDView::mouseMoveEvent: can not retrieve camera node.";
    return;
  }
  switch (eventId)
  {
    case vtkCommand::KeyPressEvent:
    case vtkCommand::MouseWheelForwardEvent:
    case vtkCommand::MouseWheelBackwardEvent:
    case vtkCommand::InteractionEvent:
      // A custom event is used instead of Modified, so that observers can tell a user's move from
      // a change made by code. The controller bar listens for exactly this event and then
      // announces the camera inside an interaction.
      cameraNode->InvokeCustomModifiedEvent(vtkKivoCameraNode::CameraInteractionEvent);
      break;
    default:
      break;
  }
}
} // namespace

//----------------------------------------------------------------------------
class qKivoThreeDViewPrivate : public QObject
{
  Q_OBJECT
  QVTK_OBJECT
  Q_DECLARE_PUBLIC(qKivoThreeDView);

protected:
  // The view owns this object through d_ptr, so the pointer back is plain and does not keep the
  // view alive.
  qKivoThreeDView* const q_ptr;

public:
  explicit qKivoThreeDViewPrivate(qKivoThreeDView& object)
    : q_ptr(&object)
    , SceneGate(&object)
  {
  }
  ~qKivoThreeDViewPrivate() override;

  void init();
  void initDisplayableManagers();
  /// The style's camera node; the critical messages of \a function when there is none.
  vtkKivoCameraNode* cameraNodeFor(const char* function) const;

  // Created in initDisplayableManagers() and released in the destructor; the view's methods use it
  // without a null check.
  vtkKivoDisplayableManagerGroup* DisplayableManagerGroup = nullptr;
  qKivoRenderViewSceneGate SceneGate;
  // A plain pointer that holds no reference. setKivoScene() clears it when the node's scene is not
  // the new one.
  vtkKivoViewNode* KivoViewNode = nullptr;

public Q_SLOTS:
  void updateWidgetFromKivo();
};

//----------------------------------------------------------------------------
qKivoThreeDViewPrivate::~qKivoThreeDViewPrivate()
{
  // The connection from the group to the view's scheduleRender() is cut first, so that nothing the
  // group raises while it is being deleted can ask a view in destruction to render.
  this->qvtkDisconnectAll();
  if (this->DisplayableManagerGroup)
  {
    // Gives back the reference obtained from the factory in initDisplayableManagers().
    this->DisplayableManagerGroup->Delete();
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDViewPrivate::init()
{
  Q_Q(qKivoThreeDView);

  vtkNew<vtkKivoThreeDViewInteractorStyle> style;
  // The interactor takes its own reference to the style, which is why the local vtkNew may go out
  // of scope at the end of init().
  q->interactor()->SetInteractorStyle(style);

  // The node's default colour is used so that the view already has the usual background before a
  // view node is set.
  const double* background = vtkKivoViewNode::defaultBackgroundColor();
  q->setBackgroundColor(QColor::fromRgbF(background[0], background[1], background[2]));
  q->setGradientBackground(true);
  q->setOrientationWidgetVisible(false);
  // These are starting values for a view without a node; updateWidgetFromKivo() does not touch the
  // zoom factor or the three directions, so they stay until someone sets them on the view.
  q->setZoomFactor(0.05);
  q->setPitchDirection(ctkVTKRenderView::PitchUp);
  q->setRollDirection(ctkVTKRenderView::RollRight);
  q->setYawDirection(ctkVTKRenderView::YawLeft);

  // The managers are created after the style is on the interactor, and the style gets the group
  // only afterwards, because the group does not exist before this call.
  this->initDisplayableManagers();
  style->SetDisplayableManagers(this->DisplayableManagerGroup);
}

//----------------------------------------------------------------------------
void qKivoThreeDViewPrivate::initDisplayableManagers()
{
  Q_Q(qKivoThreeDView);
  // The factory is one shared instance, so a class registered through it is also there for views
  // created later.
  vtkKivoThreeDViewDisplayableManagerFactory* factory =
    vtkKivoThreeDViewDisplayableManagerFactory::GetInstance();
  static const char* const displayableManagers[] = {
    "vtkKivoCameraDisplayableManager",      "vtkKivoViewDisplayableManager",
    "vtkKivoModelDisplayableManager",       "vtkKivoThreeDReformatDisplayableManager",
    "vtkKivoCrosshairDisplayableManager3D", "vtkKivoOrientationMarkerDisplayableManager",
    "vtkKivoRulerDisplayableManager",
  };
  for (const char* className : displayableManagers)
  {
    // Registration is shared but this runs for every view: the first view registers the missing
    // classes, and a second one finds them present and skips them instead of registering them
    // twice.
    if (!factory->IsDisplayableManagerRegistered(className))
    {
      factory->RegisterDisplayableManager(className);
    }
  }
  // The group is made for this view's renderer, so each view has managers of its own although the
  // list of classes is shared.
  this->DisplayableManagerGroup = factory->InstantiateDisplayableManagers(q->renderer());
  // Displayable managers ask for a render through the group; the view renders when it next
  // may.
  this->qvtkObserver()->addConnection(this->DisplayableManagerGroup, vtkCommand::UpdateEvent, q,
                                      SLOT(scheduleRender()));
}

//----------------------------------------------------------------------------
vtkKivoCameraNode* qKivoThreeDViewPrivate::cameraNodeFor(const char* function) const
{
  // The function name given by the caller goes into the message, so "resetCamera" yields
  // "qKivoThreeDView::resetCamera: no valid interactor style." Callers only need to test the
  // result for null and stay silent themselves.
  Q_Q(const qKivoThreeDView);
  vtkKivoThreeDViewInteractorStyle* style =
    vtkKivoThreeDViewInteractorStyle::SafeDownCast(q->interactorStyle());
  if (!style)
  {
    qCritical().nospace() << "qKivoThreeDView::" << function << ": no valid interactor style.";
    return nullptr;
  }
  vtkKivoCameraNode* cameraNode = style->GetCameraNode();
  if (!cameraNode)
  {
    // There is no early return here because the null camera node is itself the result.
    qCritical().nospace() << "qKivoThreeDView::" << function << ": can not retrieve camera node.";
  }
  return cameraNode;
}

//----------------------------------------------------------------------------
void qKivoThreeDViewPrivate::updateWidgetFromKivo()
{
  Q_Q(qKivoThreeDView);
  vtkKivoViewNode* node = this->KivoViewNode;
  // Without a node the widget keeps the settings it had last; setKivoViewNode() disables the
  // widget in that case.
  if (!node)
  {
    return;
  }
  // Interval and increments are copied before the animation is switched on, so a spin or rock
  // starts with the node's values rather than the earlier ones.
  q->setAnimationIntervalMs(node->GetAnimationMs());
  q->setPitchRollYawIncrement(node->GetPitchRollYawIncrement());
  q->setSpinIncrement(node->GetSpinDegrees());
  q->setRockIncrement(node->GetRockIncrement());
  q->setRockLength(node->GetRockLength());
  // Both switches are read from one mode value, so at most one is turned on, and a mode that is
  // neither Spin nor Rock turns both off.
  q->setSpinEnabled(node->GetAnimationMode() == vtkKivoViewNode::Spin);
  q->setRockEnabled(node->GetAnimationMode() == vtkKivoViewNode::Rock);
  q->setUseDepthPeeling(node->GetUseDepthPeeling() != 0);
  q->setFPSVisible(node->GetFPSVisible() != 0);
}

//----------------------------------------------------------------------------
qKivoThreeDView::qKivoThreeDView(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoThreeDViewPrivate(*this))
{
  Q_D(qKivoThreeDView);
  // The style and the managers are in place before the observers below are added, so an event that
  // reaches the callback finds a style to ask.
  d->init();
  this->setAcceptDrops(true);

  vtkNew<vtkCallbackCommand> cameraInteraction;
  // The callback needs no client data: it finds the camera through the interactor that calls it.
  // The interactor keeps a reference to the command, so one local object can serve all four
  // events.
  cameraInteraction->SetCallback(ClickCallbackFunction);
  for (unsigned long event :
       { vtkCommand::MouseWheelForwardEvent, vtkCommand::MouseWheelBackwardEvent,
         vtkCommand::InteractionEvent, vtkCommand::KeyPressEvent })
  {
    this->interactor()->AddObserver(event, cameraInteraction, 0.0);
  }
}

//----------------------------------------------------------------------------
qKivoThreeDView::~qKivoThreeDView() = default;

//----------------------------------------------------------------------------
void qKivoThreeDView::addDisplayableManager(const QString& displayableManager)
{
  Q_D(qKivoThreeDView);
  // The work is done by a helper in qKivoRenderView that takes the group as an argument; this
  // method only supplies the group of this view.
  qKivoRenderView::addDisplayableManager(d->DisplayableManagerGroup, displayableManager);
}

//----------------------------------------------------------------------------
void qKivoThreeDView::getDisplayableManagers(vtkCollection* displayableManagers)
{
  Q_D(qKivoThreeDView);
  qKivoRenderView::getDisplayableManagers(d->DisplayableManagerGroup, displayableManagers);
}

//----------------------------------------------------------------------------
vtkKivoAbstractDisplayableManager* qKivoThreeDView::displayableManagerByClassName(
  const char* className)
{
  Q_D(qKivoThreeDView);
  return d->DisplayableManagerGroup->GetDisplayableManagerByClassName(className);
}

//----------------------------------------------------------------------------
void qKivoThreeDView::setKivoScene(vtkKivoScene* newScene)
{
  Q_D(qKivoThreeDView);
  // The gate gets the scene before the node is looked at, so when the node is dropped below, the
  // view already works with the new scene.
  d->SceneGate.setScene(newScene);
  // A node already belonging to the new scene is kept. With a null scene, a node that is still in
  // some scene differs from null and is let go.
  if (d->KivoViewNode && d->KivoViewNode->GetScene() != newScene)
  {
    this->setKivoViewNode(nullptr);
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDView::setKivoViewNode(vtkKivoViewNode* newViewNode)
{
  Q_D(qKivoThreeDView);
  // Setting the same node again must not reconnect or hand it to the managers a second time.
  if (newViewNode == d->KivoViewNode)
  {
    return;
  }
  // Moves the Modified connection from the old node to the new one in one step; either may be
  // null, at the first call or when the view is emptied.
  d->qvtkReconnect(d->KivoViewNode, newViewNode, vtkCommand::ModifiedEvent,
                   SLOT(updateWidgetFromKivo()));
  // Must be stored before updateWidgetFromKivo() runs, since that method reads the node from here.
  d->KivoViewNode = newViewNode;
  d->DisplayableManagerGroup->SetKivoDisplayableNode(newViewNode);
  // Called directly because the connection reports later changes only; the values the node has now
  // would otherwise not be shown.
  d->updateWidgetFromKivo();
  this->setEnabled(newViewNode != nullptr);
}

//----------------------------------------------------------------------------
vtkKivoViewNode* qKivoThreeDView::kivoViewNode() const
{
  Q_D(const qKivoThreeDView);
  return d->KivoViewNode;
}

//----------------------------------------------------------------------------
void qKivoThreeDView::lookFromViewAxis(const ctkAxesWidget::Axis& axis)
{
  qWarning() << "This function is deprecated. Use lookFromAxis(const ctkAxesWidget::Axis& axis) "
                "instead.";
  this->lookFromAxis(axis);
}

//----------------------------------------------------------------------------
void qKivoThreeDView::rotateToViewAxis(unsigned int axisId)
{
  Q_D(qKivoThreeDView);
  // Looked up before the id is checked, so a view without a camera reports that and says nothing
  // about a bad id.
  vtkKivoCameraNode* cameraNode = d->cameraNodeFor("rotateToViewAxis");
  if (!cameraNode)
  {
    return;
  }
  // The id is unsigned, so a negative number passed in wraps to a large one and is caught by this
  // test too. It also protects the index into the six directions below.
  if (axisId > 5)
  {
    qWarning() << "qKivoThreeDView::rotateToViewAxis: " << axisId
               << " is not a valid axis id (0 to 5 : "
               << "-X, +X, -Y, +Y, -Z, +Z).";
    return;
  }
  // The camera goes to that end of the axis; the camera node lists each pair the other way.
  static const int directions[6] = { vtkKivoCameraNode::Left,      vtkKivoCameraNode::Right,
                                     vtkKivoCameraNode::Posterior, vtkKivoCameraNode::Anterior,
                                     vtkKivoCameraNode::Inferior,  vtkKivoCameraNode::Superior };
  // For example, id 3 is +Y and selects Anterior, while id 4 is -Z and selects Inferior.
  cameraNode->RotateTo(directions[axisId]);
}

//----------------------------------------------------------------------------
void qKivoThreeDView::rotateToViewAxis(const std::string& axisLabel)
{
  Q_D(qKivoThreeDView);
  if (!d->KivoViewNode)
  {
    qCritical() << "qKivoThreeDView::rotateToViewAxis: no valid view node.";
    return;
  }
  // A label's index is the axis id, so the order of the node's labels must match the directions in
  // the other overload: a match at index 5 turns the camera to Superior.
  for (int i = 0; i < vtkKivoAbstractViewNode::AxisLabelsCount; ++i)
  {
    const char* label = d->KivoViewNode->GetAxisLabel(i);
    // A label that is not set comes back as null and has to be skipped, because comparing a
    // std::string with a null pointer is undefined.
    if (label && axisLabel == label)
    {
      this->rotateToViewAxis(static_cast<unsigned int>(i));
      return;
    }
  }
  qWarning() << "qKivoThreeDView::rotateToViewAxis: " << QString::fromStdString(axisLabel)
             << "is not a valid axis label.";
}

//----------------------------------------------------------------------------
void qKivoThreeDView::resetCamera(bool resetRotation, bool resetTranslation, bool resetDistance)
{
  Q_D(qKivoThreeDView);
  if (vtkKivoCameraNode* cameraNode = d->cameraNodeFor("resetCamera"))
  {
    // The renderer is passed along because the camera node has no other way, in this call, to
    // learn what the view is showing.
    cameraNode->Reset(resetRotation, resetTranslation, resetDistance, this->renderer());
  }
}

//----------------------------------------------------------------------------
vtkKivoCameraNode* qKivoThreeDView::cameraNode()
{
  // Does the same lookup as the private cameraNodeFor() but without messages, so callers may use
  // it to ask whether there is a camera.
  vtkKivoThreeDViewInteractorStyle* style =
    vtkKivoThreeDViewInteractorStyle::SafeDownCast(this->interactorStyle());
  return style ? style->GetCameraNode() : nullptr;
}

//----------------------------------------------------------------------------
void qKivoThreeDView::setViewCursor(const QCursor& cursor)
{
  qKivoRenderView::setViewCursor(this, cursor);
}

//----------------------------------------------------------------------------
void qKivoThreeDView::unsetViewCursor()
{
  qKivoRenderView::unsetViewCursor(this);
}

//----------------------------------------------------------------------------
void qKivoThreeDView::setDefaultViewCursor(const QCursor& cursor)
{
  qKivoRenderView::setDefaultViewCursor(this, cursor);
}

//----------------------------------------------------------------------------
void qKivoThreeDView::resetFocalPoint()
{
  Q_D(qKivoThreeDView);
  vtkKivoViewNode* viewNode = d->KivoViewNode;
  // These zeros are placeholders; they are written back only when there is a view node, and then
  // they have been replaced by its real values.
  int boxVisible = 0;
  int labelsVisible = 0;
  // The box, the labels and the crosshair would count among the props to centre on.
  if (viewNode)
  {
    boxVisible = viewNode->GetBoxVisible();
    labelsVisible = viewNode->GetAxisLabelsVisible();
    // The two changes are grouped so that observers hear of them once. EndModify() gets the
    // earlier state back, which lets a group opened by the caller stay open.
    const int wasModifying = viewNode->StartModify();
    viewNode->SetBoxVisible(0);
    viewNode->SetAxisLabelsVisible(0);
    viewNode->EndModify(wasModifying);
  }
  // The crosshair belongs to the scene and not to the view node, so it is looked up separately and
  // may be missing even when there is a node.
  vtkKivoCrosshairNode* crosshair =
    d->SceneGate.scene()
      ? vtkKivoCrosshairDisplayableManager::FindCrosshairNode(d->SceneGate.scene())
      : nullptr;
  const int crosshairMode = crosshair ? crosshair->GetCrosshairMode() : 0;
  if (crosshair)
  {
    // The mode is switched off rather than the node removed, which leaves the remembered mode as
    // the one thing to restore.
    crosshair->SetCrosshairMode(vtkKivoCrosshairNode::NoCrosshair);
  }

  // Everything between hiding and restoring depends on this call: it centres on the props that are
  // visible at this moment.
  this->Superclass::resetFocalPoint();

  if (viewNode)
  {
    // Puts back the remembered values, not plain "on", so a box that was hidden before the call
    // stays hidden.
    const int wasModifying = viewNode->StartModify();
    viewNode->SetBoxVisible(boxVisible);
    viewNode->SetAxisLabelsVisible(labelsVisible);
    viewNode->EndModify(wasModifying);
    // Sent after the box and labels are back, so that a listener reading the node sees its normal
    // settings and not the temporary ones.
    viewNode->InvokeEvent(vtkKivoViewNode::ResetFocalPointRequestedEvent);
  }
  if (crosshair)
  {
    crosshair->SetCrosshairMode(crosshairMode);
  }
  if (vtkRenderer* renderer = this->renderer())
  {
    // The box, labels and crosshair have been switched back on since the centring, so the clipping
    // planes are fitted again with the restored settings.
    renderer->ResetCameraClippingRange();
  }
}

//----------------------------------------------------------------------------
void qKivoThreeDView::dragEnterEvent(QDragEnterEvent* event)
{
  Q_D(qKivoThreeDView);
  // The test includes the current scene, so the answer depends on the scene as well as on the data
  // being dragged.
  if (qKivoUtils::hasDroppedSubjectHierarchyItems(event->mimeData(), d->SceneGate.scene()))
  {
    // Qt delivers the drop only to a widget that accepted the drag, so dropEvent() relies on this
    // line.
    event->accept();
    return;
  }
  this->Superclass::dragEnterEvent(event);
}

//----------------------------------------------------------------------------
void qKivoThreeDView::dropEvent(QDropEvent* event)
{
  Q_D(qKivoThreeDView);
  // Uses the same scene as the test on entry and adds this view's node, which limits the effect to
  // the view the items were dropped on.
  qKivoUtils::showDroppedSubjectHierarchyItems(
    event->mimeData(), d->SceneGate.scene(), d->KivoViewNode,
    "virtual void qKivoThreeDView::dropEvent(QDropEvent *)");
}

#include "moc_qKivoThreeDView.cpp"
#include "qKivoThreeDView.moc"
