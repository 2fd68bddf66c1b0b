/*
 * Supplies the actions of the context menu that belongs to a view itself and carries out the
 * chosen one. The constructor creates the actions once. For each menu,
 * showViewContextMenuActionsForItem picks those that fit a slice view or a 3D view, sets their
 * check marks and stores the view, its related nodes and the event data. Most slots read that
 * stored state when they are triggered later, so they first check that what they need still
 * exists. The switches for slice intersections and for the slab handles go to the application
 * logic instead and need no stored view.
 */
#include "qOrvexSubjectHierarchyViewContextMenuPlugin.h"


#include "qOrvexApplication.h"
#include "qOrvexLayoutManager.h"

#include "qKivoSliceView.h"
#include "qKivoSliceWidget.h"
#include "qKivoThreeDView.h"
#include "qKivoThreeDViewControllerWidget.h"
#include "qKivoThreeDWidget.h"

#include "ctkSignalMapper.h"
#include "ctkVTKWidgetsUtils.h"

#include "vtkKivoAbstractViewNode.h"
#include "vtkKivoCameraDisplayableManager.h"
#include "vtkKivoCameraNode.h"
#include "vtkKivoCameraWidget.h"
#include "vtkKivoInteractionNode.h"
#include "vtkKivoLayoutNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkOrvexApplicationLogic.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QImage>

#include <vtkWeakPointer.h>

#include <vector>

namespace
{
/// The application's layout manager; null outside the GUI application or without one.
qOrvexLayoutManager* applicationLayoutManager()
{
  qOrvexApplication* application = qOrvexApplication::application();
  return application ? application->layoutManager() : nullptr;
}

/// The application logic; null without core application or logic.
vtkKivoApplicationLogic* applicationLogic()
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  return application ? application->applicationLogic() : nullptr;
}

/// Checks or unchecks the action without emitting its signals.
void setCheckedQuietly(QAction* action, bool checked)
{
  // The earlier blocking state is put back instead of simply unblocking, so a block set by a
  // caller survives.
  const bool wasBlocked = action->blockSignals(true);
  action->setChecked(checked);
  action->blockSignals(wasBlocked);
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyViewContextMenuPluginPrivate : public QObject
{
  Q_DECLARE_PUBLIC(qOrvexSubjectHierarchyViewContextMenuPlugin);

protected:
  // Points back to the plug-in that creates this object. init uses it as the parent of the actions
  // and as the receiver of their signals.
  qOrvexSubjectHierarchyViewContextMenuPlugin* const q_ptr;

public:
  qOrvexSubjectHierarchyViewContextMenuPluginPrivate(
    qOrvexSubjectHierarchyViewContextMenuPlugin& object)
    : q_ptr(&object)
  {
  }
  void init();
  /// A new action of the plug-in with its texts, state and menu position.
  QAction* newAction(const char* objectName, const QString& text, const QString& toolTip,
                     bool checkable, bool enabled, int section, int weight);
  /// The clicked point of the stored event data, in world coordinates; false (logged with the
  /// caller's signature) when the data has none or not three values.
  bool worldPosition(const char* function, double position[3]) const;
  /// The application's layout manager; null (logged with the caller's signature) without one.
  static qOrvexLayoutManager* layoutManager(const char* function);
  /// Switches one intersecting-slices operation of the application logic; logged without it.
  static void setIntersectingSlicesEnabled(const char* function, int operation, bool enabled);

  // Used in both directions: from the triggered action to its mode number, and from the current
  // mode back to the action that gets the check mark.
  ctkSignalMapper* InteractionModeMapper = nullptr;

  // All these actions are null until init has run, and are children of the plug-in, which deletes
  // them.
  QAction* InteractionModeViewTransformAction = nullptr;
  QAction* InteractionModeAdjustWindowLevelAction = nullptr;
  QAction* InteractionModePlaceAction = nullptr;
  QAction* MaximizeViewAction = nullptr;
  QAction* FitSliceViewAction = nullptr;
  QAction* RefocusAllCamerasAction = nullptr;
  QAction* CenterThreeDViewAction = nullptr;
  QAction* RefocusCameraAction = nullptr;
  QAction* CopyImageAction = nullptr;
  QAction* ConfigureSliceViewAnnotationsAction = nullptr;
  QAction* ToggleTiltLockAction = nullptr;
  QAction* IntersectingSlicesVisibilityAction = nullptr;
  QAction* IntersectingSlicesInteractiveAction = nullptr;
  QAction* EnableSlabReconstructionAction = nullptr;
  QAction* SlabReconstructionInteractiveAction = nullptr;

  // The view of the last menu; any of them may be deleted before an action is chosen.
  vtkWeakPointer<vtkKivoInteractionNode> InteractionNode;
  vtkWeakPointer<vtkKivoAbstractViewNode> ViewNode;
  vtkWeakPointer<vtkKivoLayoutNode> LayoutNode;
  vtkWeakPointer<vtkKivoCameraWidget> CameraWidget;

  // Kept because the refocus slots need the clicked position after the menu has closed.
  QVariantMap ViewMenuEventData;
};

//-----------------------------------------------------------------------------
QAction* qOrvexSubjectHierarchyViewContextMenuPluginPrivate::newAction(const char* objectName,
                                                                       const QString& text,
                                                                       const QString& toolTip,
                                                                       bool checkable, bool enabled,
                                                                       int section, int weight)
{
  Q_Q(qOrvexSubjectHierarchyViewContextMenuPlugin);
  // The plug-in as parent is what frees the action, so nothing here deletes one by hand.
  auto* action = new QAction(text, q);
  action->setObjectName(QString::fromLatin1(objectName));
  action->setToolTip(toolTip);
  action->setCheckable(checkable);
  action->setEnabled(enabled);
  qOrvexSubjectHierarchyAbstractPlugin::setActionPosition(action, section, weight);
  return action;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginPrivate::init()
{
  Q_Q(qOrvexSubjectHierarchyViewContextMenuPlugin);
  using Plugin = qOrvexSubjectHierarchyViewContextMenuPlugin;
  const int interaction = qOrvexSubjectHierarchyAbstractPlugin::SectionInteraction;
  const int standard = qOrvexSubjectHierarchyAbstractPlugin::SectionDefault;
  // Sections of their own after the default one, so that the menu separates them.
  const int intersections = 5;
  const int slab = 10;

  this->InteractionModeMapper = new ctkSignalMapper(q);
  auto* modes = new QActionGroup(q);
  modes->setExclusive(true);
  // The table stores the address of each member, not its value, because the members are still null
  // at this point. The loop creates the action and writes it into the member through that address.
  const struct
  {
    QAction** Action;
    const char* ObjectName;
    QString Text;
    int Mode;
  } modeActions[] = {
    { &this->InteractionModeViewTransformAction, "MouseModeViewTransformAction",
      Plugin::tr("View transform"), vtkKivoInteractionNode::ViewTransform },
    { &this->InteractionModeAdjustWindowLevelAction, "MouseModeAdjustWindowLevelAction",
      Plugin::tr("Adjust window/level"), vtkKivoInteractionNode::AdjustWindowLevel },
    { &this->InteractionModePlaceAction, "MouseModePlaceAction", Plugin::tr("Place"),
      vtkKivoInteractionNode::Place },
  };
  // Weights follow the order of the table: view transform gets 0, adjust window/level 1 and place
  // 2.
  int weight = 0;
  for (const auto& mode : modeActions)
  {
    *mode.Action =
      this->newAction(mode.ObjectName, mode.Text, QString(), true, true, interaction, weight++);
    modes->addAction(*mode.Action);
    this->InteractionModeMapper->setMapping(*mode.Action, mode.Mode);
  }
  // One connection on the group serves all three modes. The group passes the triggered action to
  // map, which looks up its number and emits mapped, and that signal calls setInteractionMode with
  // the number.
  QObject::connect(modes, &QActionGroup::triggered, this->InteractionModeMapper,
                   QOverload<QAction*>::of(&ctkSignalMapper::map));
  QObject::connect(this->InteractionModeMapper, &ctkSignalMapper::mapped, q,
                   &Plugin::setInteractionMode);

  this->CenterThreeDViewAction = this->newAction(
    "CenterViewAction", Plugin::tr("Center view"),
    Plugin::tr("Center the slice on the currently visible 3D view content and all loaded volumes."),
    false, true, standard, 0);
  QObject::connect(this->CenterThreeDViewAction, &QAction::triggered, q, &Plugin::centerThreeDView);

  this->RefocusCameraAction = this->newAction(
    "RefocusCameraAction", Plugin::tr("Refocus camera on this point"),
    Plugin::tr("Set the camera focus to rotate around this point."), false, true, standard, 0);
  QObject::connect(this->RefocusCameraAction, &QAction::triggered, q, &Plugin::refocusCamera);

  this->FitSliceViewAction =
    this->newAction("FitViewAction", Plugin::tr("Reset field of view"),
                    Plugin::tr("Center the slice view on the currently displayed volume."), false,
                    true, standard, 1);
  QObject::connect(this->FitSliceViewAction, &QAction::triggered, q, &Plugin::fitSliceView);

  this->RefocusAllCamerasAction =
    this->newAction("RefocusAllCamerasAction", Plugin::tr("Refocus cameras on this point"),
                    Plugin::tr("Set the focus of all cameras to rotate around this point."), false,
                    true, standard, 2);
  QObject::connect(this->RefocusAllCamerasAction, &QAction::triggered, q,
                   &Plugin::refocusAllCameras);

  // Text and direction are provisional: for each menu on a view that can be maximized,
  // showViewContextMenuActionsForItem sets the text anew and stores in the "maximize" property
  // what a click shall do.
  this->MaximizeViewAction = this->newAction(
    "MaximizeViewAction", Plugin::tr("Maximize view"),
    Plugin::tr("Show this view maximized in the view layout"), false, true, standard, 3);
  QObject::connect(this->MaximizeViewAction, &QAction::triggered, q, &Plugin::maximizeView);

  this->ToggleTiltLockAction = this->newAction(
    "TiltLockAction", Plugin::tr("Tilt lock"),
    Plugin::tr("Prevent rotation around the horizontal axis when rotating this view."), true, true,
    standard, 4);
  this->ToggleTiltLockAction->setShortcut(QKeySequence(Plugin::tr("Ctrl+b")));
  QObject::connect(this->ToggleTiltLockAction, &QAction::triggered, q, &Plugin::toggleTiltLock);

  this->ConfigureSliceViewAnnotationsAction = this->newAction(
    "ConfigureSliceViewAnnotationsAction", Plugin::tr("Configure slice view annotations..."),
    Plugin::tr("Configures display of corner annotations and color legend."), false, true, standard,
    5);
  QObject::connect(this->ConfigureSliceViewAnnotationsAction, &QAction::triggered, q,
                   &Plugin::configureSliceViewAnnotationsAction);

  this->CopyImageAction = this->newAction(
    "CopyImageAction", Plugin::tr("Copy image"),
    Plugin::tr("Copy a screenshot of this view to the clipboard"), false, true, standard, 20);
  QObject::connect(this->CopyImageAction, &QAction::triggered, q, &Plugin::saveScreenshot);

  this->IntersectingSlicesVisibilityAction =
    this->newAction("IntersectingSlicesAction", Plugin::tr("Slice intersections"),
                    Plugin::tr("Show how the other slice planes intersect each slice plane."), true,
                    true, intersections, 0);
  // triggered carries the check state after the click, which becomes the argument of the slot. The
  // slots of the other three switches below get their argument the same way.
  QObject::connect(this->IntersectingSlicesVisibilityAction, &QAction::triggered, q,
                   &Plugin::setIntersectingSlicesVisible);

  // Created disabled, since the handles depend on the intersections being shown. The real state is
  // worked out each time the menu of a slice view is prepared.
  this->IntersectingSlicesInteractiveAction = this->newAction(
    "IntersectingSlicesHandlesAction", Plugin::tr("Interaction"),
    Plugin::tr("Show handles for slice interaction."), true, false, intersections, 1);
  QObject::connect(this->IntersectingSlicesInteractiveAction, &QAction::triggered, q,
                   &Plugin::setIntersectingSlicesHandlesVisible);

  // Also created disabled. The menu of a slice view enables this switch in any case, and the one
  // for the handles below only while this one is checked.
  this->EnableSlabReconstructionAction =
    this->newAction("EnableSlabReconstructionAction", Plugin::tr("Thick slab reconstruction"),
                    Plugin::tr("Enable Thick Slab Reconstruction (TSR). TSR is used to merge "
                               "contiguous slices within a certain range."),
                    true, false, slab, 0);
  QObject::connect(this->EnableSlabReconstructionAction, &QAction::triggered, q,
                   &Plugin::setSlabReconstructionEnabled);

  this->SlabReconstructionInteractiveAction = this->newAction(
    "SlabReconstructionInteractiveAction", Plugin::tr("Interactive"),
    Plugin::tr("Show handles for interactively adjusting slab reconstruction thickness."), true,
    false, slab, 1);
  QObject::connect(this->SlabReconstructionInteractiveAction, &QAction::triggered, q,
                   &Plugin::setSlabReconstructionInteractive);
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyViewContextMenuPluginPrivate::worldPosition(const char* function,
                                                                       double position[3]) const
{
  // Both checks come before the first write, so when this returns false the array of the caller
  // still has the values it was set up with.
  if (!this->ViewMenuEventData.contains("WorldPosition"))
  {
    qCritical().noquote().nospace() << function << ": Failed to get world position";
    return false;
  }
  const QVariantList values = this->ViewMenuEventData["WorldPosition"].toList();
  if (values.size() != 3)
  {
    qCritical().noquote().nospace() << function << ": Invalid world position";
    return false;
  }
  for (int i = 0; i < 3; ++i)
  {
    // A list of 10, -5 and 2.5 fills the position in that order.
    position[i] = values[i].toDouble();
  }
  return true;
}

//-----------------------------------------------------------------------------
qOrvexLayoutManager* qOrvexSubjectHierarchyViewContextMenuPluginPrivate::layoutManager(
  const char* function)
{
  qOrvexLayoutManager* layoutManager = applicationLayoutManager();
  if (!layoutManager)
  {
    qWarning().noquote().nospace() << function << " failed: cannot get layout manager";
  }
  return layoutManager;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginPrivate::setIntersectingSlicesEnabled(
  const char* function, int operation, bool enabled)
{
  // Looked up anew for each call and not kept, so there is no stored pointer that could outlive
  // the logic.
  vtkKivoApplicationLogic* logic = applicationLogic();
  if (!logic)
  {
    qCritical().noquote().nospace() << function << " failed: cannot get application logic";
    return;
  }
  logic->SetIntersectingSlicesEnabled(operation, enabled);
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyViewContextMenuPlugin::qOrvexSubjectHierarchyViewContextMenuPlugin(
  QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchyViewContextMenuPluginPrivate(*this))
{
  this->m_Name = QStringLiteral("ViewContextMenu");
  Q_D(qOrvexSubjectHierarchyViewContextMenuPlugin);
  // Must come after d_ptr and its back pointer are set, because init hangs the actions and
  // connections on the plug-in.
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyViewContextMenuPlugin::~qOrvexSubjectHierarchyViewContextMenuPlugin() =
  default;

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyViewContextMenuPlugin::viewContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyViewContextMenuPlugin);
  // Contains every action that init creates, whatever the view; which of them are visible is
  // decided for each menu. An action added to init has to be listed here too, or it is not
  // offered.
  return { d->InteractionModeViewTransformAction,
           d->InteractionModeAdjustWindowLevelAction,
           d->InteractionModePlaceAction,
           d->MaximizeViewAction,
           d->FitSliceViewAction,
           d->RefocusAllCamerasAction,
           d->CenterThreeDViewAction,
           d->RefocusCameraAction,
           d->CopyImageAction,
           d->ToggleTiltLockAction,
           d->ConfigureSliceViewAnnotationsAction,
           d->IntersectingSlicesVisibilityAction,
           d->IntersectingSlicesInteractiveAction,
           d->EnableSlabReconstructionAction,
           d->SlabReconstructionInteractiveAction };
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPlugin::showViewContextMenuActionsForItem(
  vtkIdType itemID, QVariantMap eventData)
{
  Q_D(qOrvexSubjectHierarchyViewContextMenuPlugin);
  // Done before the first early return, so a request that is turned down leaves no clicked
  // position from an earlier menu behind.
  d->ViewMenuEventData.clear();
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  vtkKivoScene* scene = shNode ? shNode->GetScene() : nullptr;
  if (!scene)
  {
    return;
  }
  // Only for the view itself, not for a node displayed in it.
  if (itemID != shNode->GetSceneItemID() || !eventData.contains("ViewNodeID"))
  {
    return;
  }
  auto* viewNode = vtkKivoAbstractViewNode::SafeDownCast(
    scene->GetNodeByID(eventData["ViewNodeID"].toString().toUtf8().constData()));
  // SafeDownCast passes null through, so an ID that names no node and an ID of a node of another
  // class both end in the one check below.
  vtkKivoInteractionNode* interactionNode = viewNode ? viewNode->GetInteractionNode() : nullptr;
  if (!interactionNode)
  {
    return;
  }

  // Stored only now that the request is known to concern an existing view with an interaction
  // node.
  d->ViewMenuEventData = eventData;
  const int mode = interactionNode->GetCurrentInteractionMode();
  for (QAction* action :
       { d->InteractionModeViewTransformAction, d->InteractionModeAdjustWindowLevelAction,
         d->InteractionModePlaceAction })
  {
    action->setVisible(true);
    // For a mode without an action the mapper gives null, which equals none of the three, so all
    // stay unchecked. In Place mode it gives the place action, and the other two are unchecked.
    QObject* mapped = d->InteractionModeMapper->mapping(mode);
    // The check mark only mirrors the mode of the node here, so listeners are not told of a
    // change.
    setCheckedQuietly(action, action == mapped);
  }

  bool maximized = false;
  bool canBeMaximized = false;
  // One call fills both flags and returns the layout node, which maximizeView needs later to add
  // or remove the view.
  d->LayoutNode = viewNode->GetMaximizedState(maximized, canBeMaximized);
  d->MaximizeViewAction->setVisible(canBeMaximized);
  if (canBeMaximized)
  {
    // The property holds what a click will do, not the present state. For a view that is maximized
    // now it is false and the text offers to restore the layout.
    d->MaximizeViewAction->setProperty("maximize", !maximized);
    d->MaximizeViewAction->setText(maximized ? tr("Restore view layout") : tr("Maximize view"));
  }

  d->CopyImageAction->setVisible(true);
  d->InteractionNode = interactionNode;
  d->ViewNode = viewNode;

  // A view node of any class other than the slice node gets the 3D set of actions, so the 3D slots
  // test for themselves whether they have the widget they need.
  auto* sliceNode = vtkKivoSliceNode::SafeDownCast(viewNode);
  const bool isSliceView = sliceNode != nullptr;
  d->ConfigureSliceViewAnnotationsAction->setVisible(isSliceView);
  d->FitSliceViewAction->setVisible(isSliceView);
  d->RefocusAllCamerasAction->setVisible(isSliceView);
  d->CenterThreeDViewAction->setVisible(!isSliceView);
  d->RefocusCameraAction->setVisible(!isSliceView);

  vtkKivoApplicationLogic* logic = applicationLogic();
  // The application logic holds the state of three of the four switches, so without it none of the
  // four is shown.
  const bool sliceOptions = isSliceView && logic;
  for (QAction* action :
       { d->IntersectingSlicesVisibilityAction, d->IntersectingSlicesInteractiveAction,
         d->EnableSlabReconstructionAction, d->SlabReconstructionInteractiveAction })
  {
    action->setVisible(sliceOptions);
  }
  if (sliceOptions)
  {
    // The partner switches enable their options only here, not when they are toggled.
    d->IntersectingSlicesVisibilityAction->setEnabled(true);
    // setChecked does not emit triggered, the signal these switches are connected to, so reading
    // the state into the menu does not write it back to the logic.
    d->IntersectingSlicesVisibilityAction->setChecked(
      logic->GetIntersectingSlicesEnabled(vtkKivoApplicationLogic::IntersectingSlicesVisibility));
    // Has to follow the line that sets the check mark it reads. With intersections hidden, this
    // switch is greyed out but still shows its own stored state below.
    d->IntersectingSlicesInteractiveAction->setEnabled(
      d->IntersectingSlicesVisibilityAction->isChecked());
    d->IntersectingSlicesInteractiveAction->setChecked(
      logic->GetIntersectingSlicesEnabled(vtkKivoApplicationLogic::IntersectingSlicesInteractive));
    d->EnableSlabReconstructionAction->setEnabled(true);
    // This state belongs to the clicked view and comes from its slice node, while the other three
    // come from the application logic and are shared by the slice views.
    d->EnableSlabReconstructionAction->setChecked(sliceNode->GetSlabReconstructionEnabled());
    // Depends on the check mark set just above, so these two steps must keep their order.
    d->SlabReconstructionInteractiveAction->setEnabled(
      d->EnableSlabReconstructionAction->isChecked());
    d->SlabReconstructionInteractiveAction->setChecked(logic->GetIntersectingSlicesEnabled(
      vtkKivoApplicationLogic::IntersectingSlicesThickSlabInteractive));
  }

  d->ToggleTiltLockAction->setVisible(!isSliceView);

  qOrvexLayoutManager* layoutManager = d->layoutManager(Q_FUNC_INFO);
  if (!layoutManager)
  {
    return;
  }
  // The rest reads the tilt lock and finds the camera widget, which only a 3D view has. The widget
  // of a slice view fails this cast and the method ends without a message.
  auto* threeDWidget = qobject_cast<qKivoThreeDWidget*>(layoutManager->viewWidget(viewNode));
  if (!threeDWidget)
  {
    return;
  }
  // The camera widget is not reachable from the view node; the way to it leads through the
  // displayable manager of the rendered view, found by its class name.
  auto* cameraManager = vtkKivoCameraDisplayableManager::SafeDownCast(
    threeDWidget->threeDView()->displayableManagerByClassName("vtkKivoCameraDisplayableManager"));
  if (!cameraManager)
  {
    qWarning().noquote().nospace() << Q_FUNC_INFO << " failed: cannot get cameraDisplayableManager";
    return;
  }
  vtkKivoCameraWidget* cameraWidget = cameraManager->GetCameraWidget();
  // Without a camera widget the lock is shown as off. The null is stored below as well, so
  // toggleTiltLock and refocusCamera then log a warning and do nothing.
  d->ToggleTiltLockAction->setChecked(cameraWidget && cameraWidget->GetTiltLocked());
  d->CameraWidget = cameraWidget;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPlugin::setInteractionMode(int mode)
{
  Q_D(qOrvexSubjectHierarchyViewContextMenuPlugin);
  // The pointer is weak and turns null when the node is deleted, so this covers both a node that
  // is gone and a call before any menu was shown.
  if (!d->InteractionNode)
  {
    qWarning().noquote().nospace() << Q_FUNC_INFO << " failed: invalid interaction node";
    return;
  }
  d->InteractionNode->SetCurrentInteractionMode(mode);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPlugin::saveScreenshot()
{
  Q_D(qOrvexSubjectHierarchyViewContextMenuPlugin);
  qOrvexLayoutManager* layoutManager = d->layoutManager(Q_FUNC_INFO);
  if (!layoutManager)
  {
    return;
  }
  // The layout manager is asked only while the node still exists. A deleted node and a node
  // without a widget share the message below.
  QWidget* viewWidget = d->ViewNode ? layoutManager->viewWidget(d->ViewNode) : nullptr;
  if (!viewWidget)
  {
    qWarning().noquote().nospace()
      << Q_FUNC_INFO << " failed: cannot get view widget from layout manager";
    return;
  }
  // The rendered view only, without its controller bar.
  QWidget* grabbed = viewWidget;
  // A widget of neither known type is grabbed as a whole, since the variable starts out as the
  // view widget.
  if (auto* sliceWidget = qobject_cast<qKivoSliceWidget*>(viewWidget))
  {
    grabbed = sliceWidget->sliceView();
  }
  else if (auto* threeDWidget = qobject_cast<qKivoThreeDWidget*>(viewWidget))
  {
    grabbed = threeDWidget->threeDView();
  }
  const QImage screenshot = ctk::grabVTKWidget(grabbed);
  QClipboard* clipboard = QApplication::clipboard();
  if (!clipboard)
  {
    qWarning().noquote().nospace() << Q_FUNC_INFO << " failed: cannot access the clipboard";
    return;
  }
  // The mode names the global clipboard, as opposed to the mouse selection that some platforms
  // keep separately.
  clipboard->setImage(screenshot, QClipboard::Clipboard);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPlugin::configureSliceViewAnnotationsAction()
{
  // Needs neither the stored view nor the event data. It uses the plain lookup, not the logging
  // one, so without a layout manager nothing happens and nothing is logged.
  if (qOrvexLayoutManager* layoutManager = applicationLayoutManager())
  {
    layoutManager->setCurrentModule("DataProbe");
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPlugin::maximizeView()
{
  Q_D(qOrvexSubjectHierarchyViewContextMenuPlugin);
  // The view may be gone since the menu was shown.
  if (!d->LayoutNode || !d->ViewNode)
  {
    return;
  }
  // The direction was fixed when the menu was prepared. If the layout changes before the click,
  // the action still does what its text promised and does not flip to the opposite.
  if (d->MaximizeViewAction->property("maximize").toBool())
  {
    d->LayoutNode->AddMaximizedViewNode(d->ViewNode);
  }
  else
  {
    d->LayoutNode->RemoveMaximizedViewNode(d->ViewNode);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPlugin::fitSliceView()
{
  Q_D(qOrvexSubjectHierarchyViewContextMenuPlugin);
  qOrvexLayoutManager* layoutManager = d->layoutManager(Q_FUNC_INFO);
  if (!layoutManager)
  {
    return;
  }
  // qobject_cast accepts null, so a deleted view, a view without a widget and a widget of another
  // type all end in the same warning.
  auto* sliceWidget =
    qobject_cast<qKivoSliceWidget*>(d->ViewNode ? layoutManager->viewWidget(d->ViewNode) : nullptr);
  if (!sliceWidget)
  {
    qWarning().noquote().nospace() << Q_FUNC_INFO << " failed: sliceWidget not found";
    return;
  }
  sliceWidget->fitSliceToBackground();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPlugin::centerThreeDView()
{
  Q_D(qOrvexSubjectHierarchyViewContextMenuPlugin);
  qOrvexLayoutManager* layoutManager = d->layoutManager(Q_FUNC_INFO);
  if (!layoutManager)
  {
    return;
  }
  // Same pattern as in fitSliceView. The test matters because the action is offered for every view
  // that is not a slice view.
  auto* threeDWidget = qobject_cast<qKivoThreeDWidget*>(
    d->ViewNode ? layoutManager->viewWidget(d->ViewNode) : nullptr);
  if (!threeDWidget)
  {
    qWarning().noquote().nospace() << Q_FUNC_INFO << " failed: threeDWidget not found";
    return;
  }
  threeDWidget->threeDController()->resetFocalPoint();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPlugin::refocusCamera()
{
  Q_D(qOrvexSubjectHierarchyViewContextMenuPlugin);
  // Only the preparation of a menu on a 3D view stores this pointer, and being weak it turns null
  // when the widget is deleted.
  if (!d->CameraWidget)
  {
    qWarning().noquote().nospace() << Q_FUNC_INFO << " failed: camera widget not found.";
    return;
  }
  vtkKivoCameraNode* cameraNode = d->CameraWidget->GetCameraNode();
  if (!cameraNode)
  {
    qWarning().noquote().nospace() << Q_FUNC_INFO << " failed: camera not found.";
    return;
  }
  double position[3] = { 0.0, 0.0, 0.0 };
  // The camera is left alone when the event data has no usable position; worldPosition has then
  // logged the reason under this method's name. A click at 10, -5, 2.5 makes that point the focus
  // of this view's camera alone.
  if (d->worldPosition(Q_FUNC_INFO, position))
  {
    cameraNode->SetFocalPoint(position);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPlugin::refocusAllCameras()
{
  Q_D(qOrvexSubjectHierarchyViewContextMenuPlugin);
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  vtkKivoScene* scene = shNode ? shNode->GetScene() : nullptr;
  if (!scene)
  {
    return;
  }
  double position[3] = { 0.0, 0.0, 0.0 };
  // Checked before the cameras are collected, so either all of them get the new focus or none
  // does.
  if (!d->worldPosition(Q_FUNC_INFO, position))
  {
    return;
  }
  std::vector<vtkKivoNode*> cameraNodes;
  // Takes the cameras from the scene and not from the views, so a camera is refocused whether or
  // not a view shows it at the moment. The clicked slice view plays no part beyond supplying the
  // point.
  scene->GetNodesByClass("vtkKivoCameraNode", cameraNodes);
  for (vtkKivoNode* node : cameraNodes)
  {
    if (auto* cameraNode = vtkKivoCameraNode::SafeDownCast(node))
    {
      cameraNode->SetFocalPoint(position);
    }
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPlugin::toggleTiltLock()
{
  Q_D(qOrvexSubjectHierarchyViewContextMenuPlugin);
  if (!d->CameraWidget)
  {
    qWarning().noquote().nospace() << Q_FUNC_INFO << " failed: camera widget not found.";
    return;
  }
  // Inverts the state of the camera widget and ignores the check mark of the action. The mark is
  // read from the widget again when the next menu is prepared, so the widget stays the only
  // source.
  d->CameraWidget->SetTiltLocked(!d->CameraWidget->GetTiltLocked());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPlugin::setIntersectingSlicesVisible(bool visible)
{
  // The helper is static and works on the application logic, so this needs no stored view and the
  // setting is not limited to the clicked one. The handles switch becomes available or greyed out
  // only with the next menu.
  qOrvexSubjectHierarchyViewContextMenuPluginPrivate::setIntersectingSlicesEnabled(
    Q_FUNC_INFO, vtkKivoApplicationLogic::IntersectingSlicesVisibility, visible);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPlugin::setIntersectingSlicesHandlesVisible(bool visible)
{
  // Differs from the visibility switch only in the operation passed on; hiding the intersections
  // does not reset this setting here.
  qOrvexSubjectHierarchyViewContextMenuPluginPrivate::setIntersectingSlicesEnabled(
    Q_FUNC_INFO, vtkKivoApplicationLogic::IntersectingSlicesInteractive, visible);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPlugin::setSlabReconstructionEnabled(bool enabled)
{
  Q_D(qOrvexSubjectHierarchyViewContextMenuPlugin);
  // A view that was deleted since the menu was shown and a view that is not a slice view both give
  // null here.
  auto* sliceNode = vtkKivoSliceNode::SafeDownCast(d->ViewNode);
  if (!sliceNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << " failed: cannot get slide node";
    return;
  }
  // Written to the slice node, the same place the menu reads the check mark from, so it applies to
  // the clicked view and does not pass through the application logic.
  sliceNode->SetSlabReconstructionEnabled(enabled);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPlugin::setSlabReconstructionInteractive(bool interactive)
{
  // Unlike the reconstruction itself, its handles are an operation of the application logic, so
  // this works even if the clicked view is gone.
  qOrvexSubjectHierarchyViewContextMenuPluginPrivate::setIntersectingSlicesEnabled(
    Q_FUNC_INFO, vtkKivoApplicationLogic::IntersectingSlicesThickSlabInteractive, interactive);
}

#include "moc_qOrvexSubjectHierarchyViewContextMenuPlugin.cpp"
