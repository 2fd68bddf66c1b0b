/*
 * Shows the mouse mode held by an interaction node as a toolbar of mutually exclusive buttons, and
 * writes the user's choice back to that node. The node is the reference: a click changes its mode,
 * and updateWidgetFromKivo() then sets the buttons, the place button, the window/level sub-mode
 * and the view cursors from it. The same refresh runs on the node's ModifiedEvent, on selection
 * node events and after a scene batch process. setApplicationLogic() only stores the logic, so
 * call it before setKivoScene(), which looks up both nodes through it.
 */
#include "qOrvexMouseModeToolBar.h"

#include "qOrvexApplication.h"
#include "qOrvexLayoutManager.h"

#include "qKivoSliceView.h"
#include "qKivoSliceWidget.h"
#include "qKivoThreeDView.h"
#include "qKivoThreeDWidget.h"

#include "ctkSignalMapper.h"
#include "ctkVTKObject.h"

#include "vtkKivoInteractionNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoViewNode.h"
#include "vtkKivoWindowLevelWidget.h"
#include "vtkOrvexApplicationLogic.h"

#include <QActionGroup>
#include <QDebug>
#include <QMainWindow>
#include <QMenu>

#include <vtkCommand.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

class qOrvexMouseModeToolBarPrivate : public QObject
{
  Q_OBJECT
  QVTK_OBJECT
  Q_DECLARE_PUBLIC(qOrvexMouseModeToolBar);

public:
  // Stores only the back pointer; the actions stay null until init() runs.
  explicit qOrvexMouseModeToolBarPrivate(qOrvexMouseModeToolBar& object)
    : q_ptr(&object)
  {
  }
  void init();
  void setKivoScene(vtkKivoScene* scene);
  void setInteractionNode(vtkKivoInteractionNode* interactionNode);
  /// The application logic's interaction node while both logic and scene are set.
  vtkKivoInteractionNode* logicInteractionNode() const;
  void updatePlaceWidget();
  /// The first interaction-mode action that carries \a mode, or null.
  QAction* modeAction(int mode) const;
  void updateCursor();
  QCursor cursorFromIcon(const QIcon& icon);

  qOrvexMouseModeToolBar* const q_ptr;
  // The scene and the logic are kept alive by this object, while the interaction node is only
  // watched: its weak pointer turns null when the node is deleted, so methods test it before use.
  vtkSmartPointer<vtkKivoScene> KivoScene;
  vtkSmartPointer<vtkOrvexApplicationLogic> ApplicationLogic;
  vtkWeakPointer<vtkKivoInteractionNode> InteractionNode;

  // Raw pointers to children of the toolbar, which deletes them through Qt's parent ownership.
  QAction* AdjustViewAction = nullptr;
  QAction* AdjustWindowLevelAction = nullptr;
  QAction* PlaceWidgetAction = nullptr;
  QAction* ToolBarAction = nullptr;
  QAction* PlaceWidgetToolBarAction = nullptr;
  QMenu* PlaceWidgetMenu = nullptr;

  QAction* AdjustWindowLevelAdjustModeAction = nullptr;
  QAction* AdjustWindowLevelRegionModeAction = nullptr;
  QAction* AdjustWindowLevelCenteredRegionModeAction = nullptr;
  QMenu* AdjustWindowLevelModeMenu = nullptr;
  ctkSignalMapper* AdjustWindowLevelModeMapper = nullptr;

  // Holds the view, window/level and place buttons, at most one of them checked. modeAction()
  // searches this group, so a new mode button has to join it to be found by the refresh.
  QActionGroup* InteractionModesActionGroup = nullptr;
  QString DefaultPlaceClassName = "vtkKivoMarkupsFiducialNode";
  /// Set while the refresh checks the mode actions, so that their toggles write nothing back.
  bool UpdatingWidget = false;

public Q_SLOTS:
  // This slot, the next one and updateWidgetFromKivo() are connected by name through SLOT()
  // strings. Renaming one without its string still compiles, but the connection then fails at run
  // time.
  void onKivoSceneStartBatchProcess();
  void onKivoSceneEndBatchProcess();
  void updateWidgetFromKivo();
  void onActivePlaceNodeClassNameChangedEvent();
  void onPlaceNodeClassNameListModifiedEvent();
};

namespace
{
// The node's modes as plain ints, the form in which they are stored in QAction::data() and
// compared in modeAction().
const int PlaceMode = vtkKivoInteractionNode::Place;
const int ViewTransformMode = vtkKivoInteractionNode::ViewTransform;
const int AdjustWindowLevelMode = vtkKivoInteractionNode::AdjustWindowLevel;
// Node attribute that carries the window/level sub-mode as text. setAdjustWindowLevelMode() writes
// it and updateWidgetFromKivo() reads it, so both must use the same key.
const char* const AdjustWindowLevelModeAttribute = "AdjustWindowLevelMode";
const char* const NotSetUpMessage = "Mouse Mode Tool Bar not set up with application logic";

// Builds a checkable button whose data() is the mode it stands for. The caller still has to
// connect it, add it to the toolbar and put it in the exclusive group. A null icon leaves the
// button without one.
QAction* newModeAction(qOrvexMouseModeToolBar* toolBar, const char* name, const QString& text,
                       const QString& toolTip, const char* icon, int mode)
{
  auto* action = new QAction(toolBar);
  action->setObjectName(name);
  action->setText(text);
  action->setToolTip(toolTip);
  if (icon)
  {
    action->setIcon(QIcon(icon));
  }
  action->setData(mode);
  action->setCheckable(true);
  return action;
}

// Builds a plain, uncheckable action that shows or hides the markups toolbar. It carries no mode
// and stays out of the exclusive group, so using it leaves the mouse mode alone.
QAction* newMarkupsToolBarAction(qOrvexMouseModeToolBar* toolBar, const char* name)
{
  auto* action = new QAction(toolBar);
  action->setObjectName(name);
  action->setText(qOrvexMouseModeToolBar::tr("Toggle Markups Toolbar"));
  action->setToolTip(qOrvexMouseModeToolBar::tr("Toggle Markups Toolbar"));
  action->setIcon(QIcon(":/Icons/MarkupsDisplayToolBar.png"));
  action->setEnabled(true);
  QObject::connect(action, &QAction::triggered, toolBar,
                   &qOrvexMouseModeToolBar::toggleMarkupsToolBar);
  return action;
}
} // namespace

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBarPrivate::init()
{
  Q_Q(qOrvexMouseModeToolBar);

  // Exclusive, so checking one mode button unchecks the previous one, which emits toggled(false)
  // for the old button and toggled(true) for the new one.
  this->InteractionModesActionGroup = new QActionGroup(q);
  this->InteractionModesActionGroup->setExclusive(true);

  this->AdjustViewAction =
    newModeAction(q, "AdjustViewAction", qOrvexMouseModeToolBar::tr("View"),
                  qOrvexMouseModeToolBar::tr("Translate/rotate view, adjust displayed objects"),
                  ":/Icons/MouseViewTransformMode.png", ViewTransformMode);
  // Connected to toggled, not triggered, so a check made by code also changes the mode. That is
  // why the refresh has to raise UpdatingWidget around its own setChecked() calls.
  QObject::connect(this->AdjustViewAction, &QAction::toggled, q,
                   &qOrvexMouseModeToolBar::interactionModeActionTriggered);
  q->addAction(this->AdjustViewAction);
  this->InteractionModesActionGroup->addAction(this->AdjustViewAction);

  // Window/level sub-modes, exclusive among themselves.
  auto* subModeGroup = new QActionGroup(q);
  subModeGroup->setExclusive(true);
  auto newSubModeAction = [&](const QString& text, const QString& toolTip)
  {
    auto* action = new QAction(text, q);
    action->setToolTip(toolTip);
    action->setCheckable(true);
    subModeGroup->addAction(action);
    return action;
  };
  this->AdjustWindowLevelAdjustModeAction =
    newSubModeAction(qOrvexMouseModeToolBar::tr("Adjust"),
                     qOrvexMouseModeToolBar::tr("Adjust window/level by click-and-drag in a "
                                                "slice viewer."));
  this->AdjustWindowLevelRegionModeAction = newSubModeAction(
    qOrvexMouseModeToolBar::tr("Select region"),
    qOrvexMouseModeToolBar::tr("Set window level based on a rectangular region, specified by "
                               "click-and-drag in a slice viewer. Click position is used as "
                               "region corner."));
  this->AdjustWindowLevelCenteredRegionModeAction = newSubModeAction(
    qOrvexMouseModeToolBar::tr("Select region - centered"),
    qOrvexMouseModeToolBar::tr("Set window level based on a rectangular region, specified by "
                               "click-and-drag in a slice viewer. Click position is used as "
                               "region center."));
  // Turns the chosen sub-mode action into its ModeAdjust, ModeRectangle or ModeRectangleCentered
  // value, which mapped() passes to setAdjustWindowLevelMode().
  this->AdjustWindowLevelModeMapper = new ctkSignalMapper(q);
  this->AdjustWindowLevelModeMapper->setMapping(this->AdjustWindowLevelAdjustModeAction,
                                                vtkKivoWindowLevelWidget::ModeAdjust);
  this->AdjustWindowLevelModeMapper->setMapping(this->AdjustWindowLevelRegionModeAction,
                                                vtkKivoWindowLevelWidget::ModeRectangle);
  this->AdjustWindowLevelModeMapper->setMapping(this->AdjustWindowLevelCenteredRegionModeAction,
                                                vtkKivoWindowLevelWidget::ModeRectangleCentered);
  // The group's triggered signal comes from user choices and not from setChecked(), so the refresh
  // can check a sub-mode without writing it back to the node.
  QObject::connect(subModeGroup, &QActionGroup::triggered, this->AdjustWindowLevelModeMapper,
                   QOverload<QAction*>::of(&ctkSignalMapper::map));
  QObject::connect(this->AdjustWindowLevelModeMapper, &ctkSignalMapper::mapped, q,
                   &qOrvexMouseModeToolBar::setAdjustWindowLevelMode);

  this->AdjustWindowLevelModeMenu = new QMenu(qOrvexMouseModeToolBar::tr("Adjust window/level"), q);
  this->AdjustWindowLevelModeMenu->addActions(subModeGroup->actions());

  this->AdjustWindowLevelAction = newModeAction(
    q, "AdjustWindowLevelAction", qOrvexMouseModeToolBar::tr("Window/level"),
    qOrvexMouseModeToolBar::tr("Adjust window/level of volume by left-click-and-drag in slice "
                               "views. Hold down Ctrl/Cmd key for temporarily switch between "
                               "adjustment and region-based setting."),
    ":/Icons/MouseWindowLevelMode.png", AdjustWindowLevelMode);
  // The sub-modes open from the window/level button itself; choosing one also switches to
  // window/level mode, see setAdjustWindowLevelMode().
  this->AdjustWindowLevelAction->setMenu(this->AdjustWindowLevelModeMenu);
  QObject::connect(this->AdjustWindowLevelAction, &QAction::toggled, q,
                   &qOrvexMouseModeToolBar::interactionModeActionTriggered);
  q->addAction(this->AdjustWindowLevelAction);
  this->InteractionModesActionGroup->addAction(this->AdjustWindowLevelAction);

  this->ToolBarAction = newMarkupsToolBarAction(q, "ToolBarAction");
  this->PlaceWidgetMenu = new QMenu(qOrvexMouseModeToolBar::tr("Place Menu"), q);
  this->PlaceWidgetMenu->setObjectName("PlaceWidgetMenu");
  this->PlaceWidgetMenu->addAction(this->ToolBarAction);

  // Created without an icon because updatePlaceWidget() sets icon and text from the selection
  // node's entry for the active class.
  this->PlaceWidgetAction =
    newModeAction(q, "PlaceWidgetAction", qOrvexMouseModeToolBar::tr("Place"),
                  qOrvexMouseModeToolBar::tr("Create and Place"), nullptr, PlaceMode);
  this->PlaceWidgetAction->setEnabled(true);
  this->PlaceWidgetAction->setMenu(this->PlaceWidgetMenu);
  // Uses triggered, unlike the other two mode buttons: a click while the button is already checked
  // still requests Place mode, and a check made by the refresh does not.
  QObject::connect(this->PlaceWidgetAction, &QAction::triggered, q,
                   &qOrvexMouseModeToolBar::switchPlaceMode, Qt::UniqueConnection);
  this->InteractionModesActionGroup->addAction(this->PlaceWidgetAction);
  // Hidden until updatePlaceWidget() finds an active place node that can take a point; until then
  // the markups toolbar action takes its place.
  this->PlaceWidgetAction->setVisible(false);
  q->addAction(this->PlaceWidgetAction);
  q->addAction(this->ToolBarAction);

  // A second action for the same toggle is needed because visibility belongs to the action, not to
  // the place where it is listed. While the place button is shown, ToolBarAction is hidden in its
  // menu too, and this one remains available there.
  this->PlaceWidgetToolBarAction = newMarkupsToolBarAction(q, "PlaceWidgetToolBarAction");
  this->PlaceWidgetMenu->addAction(this->PlaceWidgetToolBarAction);
}

//-----------------------------------------------------------------------------
vtkKivoInteractionNode* qOrvexMouseModeToolBarPrivate::logicInteractionNode() const
{
  return this->ApplicationLogic && this->KivoScene ? this->ApplicationLogic->GetInteractionNode()
                                                   : nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBarPrivate::setKivoScene(vtkKivoScene* scene)
{
  Q_Q(qOrvexMouseModeToolBar);
  // Setting the same scene again does nothing, so a logic that was replaced in the meantime is not
  // picked up by repeating this call.
  if (scene == this->KivoScene)
  {
    return;
  }
  // Moves the observers from the old scene to the new one. This has to come before KivoScene is
  // overwritten, since the old scene is needed to disconnect from it.
  this->qvtkReconnect(this->KivoScene, scene, vtkKivoScene::StartBatchProcessEvent,
                      SLOT(onKivoSceneStartBatchProcess()));
  this->qvtkReconnect(this->KivoScene, scene, vtkKivoScene::EndBatchProcessEvent,
                      SLOT(onKivoSceneEndBatchProcess()));
  this->KivoScene = scene;

  // Goes through the public setter, which skips the reconnection when the node is unchanged. With
  // no scene or no logic the node becomes null.
  q->setInteractionNode(this->logicInteractionNode());

  vtkKivoSelectionNode* selectionNode = this->ApplicationLogic && this->KivoScene
                                          ? this->ApplicationLogic->GetSelectionNode()
                                          : nullptr;
  // Each of these events can change which place button is shown or its icon, so they all lead to
  // the full refresh. The previous selection node is not stored, hence the reconnect form that
  // takes only the new one.
  for (unsigned long event : { vtkKivoSelectionNode::ActivePlaceNodeClassNameChangedEvent,
                               vtkKivoSelectionNode::PlaceNodeClassNameListModifiedEvent,
                               vtkKivoSelectionNode::ActivePlaceNodeIDChangedEvent,
                               vtkKivoSelectionNode::ActivePlaceNodePlacementValidEvent })
  {
    this->qvtkReconnect(selectionNode, event, SLOT(updateWidgetFromKivo()));
  }

  // The refresh on the next line has the last word: without an interaction node it disables the
  // toolbar again, even if there is a scene.
  q->setEnabled(this->KivoScene != nullptr);
  this->updateWidgetFromKivo();
}

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBarPrivate::setInteractionNode(vtkKivoInteractionNode* interactionNode)
{
  // Must run before the member is replaced, because the old node is needed to remove its observer.
  // A null node leaves nothing observed.
  this->qvtkReconnect(this->InteractionNode, interactionNode, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivo()));
  this->InteractionNode = interactionNode;
  this->updateWidgetFromKivo();
}

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBarPrivate::onKivoSceneStartBatchProcess()
{
  Q_Q(qOrvexMouseModeToolBar);
  // Blocks clicks while the scene is changing in bulk; onKivoSceneEndBatchProcess() enables the
  // toolbar again.
  q->setEnabled(false);
}

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBarPrivate::onKivoSceneEndBatchProcess()
{
  Q_Q(qOrvexMouseModeToolBar);
  q->setEnabled(true);
  // A scene close or import may have replaced the interaction node.
  vtkKivoInteractionNode* interactionNode = this->logicInteractionNode();
  if (interactionNode != this->InteractionNode)
  {
    // Moves the ModifiedEvent observer to the new node; without this the buttons would go on
    // following the old one.
    q->setInteractionNode(interactionNode);
  }
  // Runs even when the node is the same, to catch up with the batch. It also disables the toolbar
  // again if the batch left no interaction node.
  this->updateWidgetFromKivo();
}

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBarPrivate::onActivePlaceNodeClassNameChangedEvent()
{
  this->updateWidgetFromKivo();
}

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBarPrivate::onPlaceNodeClassNameListModifiedEvent()
{
  this->updateWidgetFromKivo();
}

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBarPrivate::updateWidgetFromKivo()
{
  Q_Q(qOrvexMouseModeToolBar);
  // Without a node there is no mode to show: the toolbar is disabled and the buttons keep their
  // last state.
  if (!this->InteractionNode)
  {
    qDebug() << "Mouse Mode ToolBar: no interaction node";
    q->setEnabled(false);
    return;
  }
  q->setEnabled(true);

  const int mode = this->InteractionNode->GetCurrentInteractionMode();
  {
    // setChecked() emits toggled at once, which calls interactionModeActionTriggered(); the flag
    // makes that slot return early. The previous value is restored instead of false, so a nested
    // refresh does not lift the guard of the outer one.
    const bool wasUpdating = this->UpdatingWidget;
    this->UpdatingWidget = true;
    if (QAction* action = this->modeAction(mode))
    {
      action->setChecked(true);
    }
    else if (QAction* checked = this->InteractionModesActionGroup->checkedAction())
    {
      // A mode with no button of its own must not leave the old button checked. Exclusiveness
      // stops the user from unchecking the last button, but not this call.
      checked->setChecked(false);
    }
    this->UpdatingWidget = wasUpdating;
  }

  this->updatePlaceWidget();

  // Outside the UpdatingWidget guard on purpose of the signals used: these actions report through
  // triggered, which setChecked() does not emit. Any result other than the two region modes checks
  // Adjust.
  switch (vtkKivoWindowLevelWidget::GetAdjustWindowLevelModeFromString(
    this->InteractionNode->GetAttribute(AdjustWindowLevelModeAttribute)))
  {
    case vtkKivoWindowLevelWidget::ModeRectangle:
      this->AdjustWindowLevelRegionModeAction->setChecked(true);
      break;
    case vtkKivoWindowLevelWidget::ModeRectangleCentered:
      this->AdjustWindowLevelCenteredRegionModeAction->setChecked(true);
      break;
    default:
      this->AdjustWindowLevelAdjustModeAction->setChecked(true);
      break;
  }

  this->updateCursor();
}

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBarPrivate::updatePlaceWidget()
{
  Q_Q(qOrvexMouseModeToolBar);
  vtkKivoSelectionNode* selectionNode =
    this->ApplicationLogic ? this->ApplicationLogic->GetSelectionNode() : nullptr;
  // Leaves the place button and the markups action as they are, since nothing is known about the
  // active place node.
  if (!this->InteractionNode || !selectionNode)
  {
    return;
  }
  const QString className = selectionNode->GetActivePlaceNodeClassName();
  const QString placeNodeID = selectionNode->GetActivePlaceNodeID();
  // The place button needs all three: a valid placement, a class and a node ID. If one is missing,
  // the markups toolbar action is shown in its place, so exactly one of the two is visible.
  if (!selectionNode->GetActivePlaceNodePlacementValid() || className.isEmpty() ||
      placeNodeID.isEmpty())
  {
    this->PlaceWidgetAction->setVisible(false);
    this->ToolBarAction->setVisible(true);
    return;
  }
  QString resource;
  QString iconName;
  // Finds the icon resource and label registered for the active class; the first match wins. A
  // class that is not in the list leaves both strings empty, so the warning below is logged and
  // the button has no icon or label.
  for (int i = 0; i < selectionNode->GetNumberOfPlaceNodeClassNamesInList(); ++i)
  {
    if (className == selectionNode->GetPlaceNodeClassNameByIndex(i))
    {
      resource = selectionNode->GetPlaceNodeResourceByIndex(i);
      iconName = selectionNode->GetPlaceNodeIconNameByIndex(i);
      break;
    }
  }
  this->ToolBarAction->setVisible(false);
  const QIcon icon(resource);
  if (icon.availableSizes().isEmpty())
  {
    qWarning().noquote() << "Failed to load icon from resource " + resource;
  }
  this->PlaceWidgetAction->setIcon(icon);
  this->PlaceWidgetAction->setText(iconName);
  this->PlaceWidgetAction->setData(PlaceMode);
  this->PlaceWidgetAction->setToolTip(qOrvexMouseModeToolBar::tr("Place a control point"));
  this->PlaceWidgetAction->setCheckable(true);
  // This runs on every refresh. Without UniqueConnection each pass would add another connection,
  // and after ten refreshes one click would call switchPlaceMode() ten times more.
  QObject::connect(this->PlaceWidgetAction, &QAction::triggered, q,
                   &qOrvexMouseModeToolBar::switchPlaceMode, Qt::UniqueConnection);
  this->PlaceWidgetAction->setVisible(true);
}

//-----------------------------------------------------------------------------
QAction* qOrvexMouseModeToolBarPrivate::modeAction(int mode) const
{
  // Compares the mode stored by newModeAction(), so the result does not depend on the order of the
  // buttons.
  for (QAction* action : this->InteractionModesActionGroup->actions())
  {
    if (action->data().toInt() == mode)
    {
      return action;
    }
  }
  return nullptr;
}

//-----------------------------------------------------------------------------
QCursor qOrvexMouseModeToolBarPrivate::cursorFromIcon(const QIcon& icon)
{
  // Uses the first size the icon offers, or asks for 20 x 20 when it reports none. No hot spot is
  // given, so Qt takes the centre, (10, 10) for a 20 x 20 pixmap.
  const QList<QSize> sizes = icon.availableSizes();
  return QCursor(icon.pixmap(sizes.isEmpty() ? QSize(20, 20) : sizes.first()));
}

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBarPrivate::updateCursor()
{
  Q_Q(qOrvexMouseModeToolBar);
  if (!this->ApplicationLogic)
  {
    qWarning() << NotSetUpMessage;
    return;
  }
  if (!this->InteractionNode)
  {
    return;
  }
  const int mode = this->InteractionNode->GetCurrentInteractionMode();
  // The default arrow. It is what the views get in view mode, and in Place mode when no place
  // class is active.
  QCursor cursor;
  if (mode == PlaceMode)
  {
    vtkKivoSelectionNode* selectionNode = this->ApplicationLogic->GetSelectionNode();
    const char* className = selectionNode ? selectionNode->GetActivePlaceNodeClassName() : nullptr;
    if (className)
    {
      const QString resource = selectionNode->GetPlaceNodeResourceByClassName(className);
      if (resource.isEmpty())
      {
        // Returns without touching the views, so they keep their current cursor when the active
        // class has no resource.
        return;
      }
      // The tip of a place marker is the middle of its top row.
      cursor = QCursor(QPixmap(resource), -1, 0);
    }
  }
  else if (mode != ViewTransformMode)
  {
    // Other modes use their button's icon as the cursor, so changing the icon in init() changes
    // the cursor as well. A mode without a button leaves the cursor unchanged.
    QAction* action = this->modeAction(mode);
    if (!action)
    {
      return;
    }
    cursor = this->cursorFromIcon(action->icon());
  }
  q->changeCursorTo(cursor);
}

//-----------------------------------------------------------------------------
qOrvexMouseModeToolBar::qOrvexMouseModeToolBar(const QString& title, QWidget* parent)
  : qOrvexMouseModeToolBar(parent)
{
  this->setWindowTitle(title);
}

//-----------------------------------------------------------------------------
qOrvexMouseModeToolBar::qOrvexMouseModeToolBar(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexMouseModeToolBarPrivate(*this))
{
  // init() creates children of the toolbar and adds actions to it, so it runs in the body, once
  // the QToolBar base and d_ptr are ready.
  Q_D(qOrvexMouseModeToolBar);
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexMouseModeToolBar::~qOrvexMouseModeToolBar() = default;

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBar::setApplicationLogic(vtkOrvexApplicationLogic* logic)
{
  Q_D(qOrvexMouseModeToolBar);
  // Neither looks up nodes nor refreshes the buttons; that happens in the next setKivoScene() with
  // a different scene.
  d->ApplicationLogic = logic;
}

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBar::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qOrvexMouseModeToolBar);
  d->setKivoScene(scene);
}

//-----------------------------------------------------------------------------
vtkKivoInteractionNode* qOrvexMouseModeToolBar::interactionNode() const
{
  Q_D(const qOrvexMouseModeToolBar);
  return d->InteractionNode;
}

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBar::setInteractionNode(vtkKivoInteractionNode* interactionNode)
{
  Q_D(qOrvexMouseModeToolBar);
  // The same node again means no reconnection and no refresh.
  if (d->InteractionNode == interactionNode)
  {
    return;
  }
  d->setInteractionNode(interactionNode);
}

//-----------------------------------------------------------------------------
QString qOrvexMouseModeToolBar::defaultPlaceClassName() const
{
  Q_D(const qOrvexMouseModeToolBar);
  return d->DefaultPlaceClassName;
}

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBar::setDefaultPlaceClassName(const QString& className)
{
  Q_D(qOrvexMouseModeToolBar);
  // Only stored; the selection node and the buttons are not changed here.
  d->DefaultPlaceClassName = className;
}

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBar::switchToViewTransformMode()
{
  Q_D(qOrvexMouseModeToolBar);
  if (!d->ApplicationLogic || !d->InteractionNode)
  {
    qWarning() << NotSetUpMessage;
    return;
  }
  // No button is touched here; the checked state follows when the node reports the change through
  // ModifiedEvent.
  d->InteractionNode->SwitchToViewTransformMode();
}

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBar::switchPlaceMode()
{
  Q_D(qOrvexMouseModeToolBar);
  if (!d->ApplicationLogic || !d->InteractionNode)
  {
    qWarning() << NotSetUpMessage;
    return;
  }
  // Sets only the mode; which class is placed stays as the selection node has it.
  d->InteractionNode->SetCurrentInteractionMode(PlaceMode);
}

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBar::interactionModeActionTriggered(bool checked)
{
  Q_D(qOrvexMouseModeToolBar);
  // sender() is set only while a signal is being delivered, so calling this slot directly finds no
  // action and does nothing.
  auto* action = qobject_cast<QAction*>(this->sender());
  // Switching buttons calls this slot for the one going off as well; only the one going on may
  // write its mode. Checks made by the refresh are dropped here too, otherwise showing the node's
  // mode would write to the node again.
  if (!checked || !action || !d->InteractionNode || d->UpdatingWidget)
  {
    return;
  }
  d->InteractionNode->SetCurrentInteractionMode(action->data().toInt());
  vtkKivoSelectionNode* selectionNode =
    d->ApplicationLogic ? d->ApplicationLogic->GetSelectionNode() : nullptr;
  if (d->InteractionNode->GetCurrentInteractionMode() == PlaceMode && d->KivoScene && selectionNode)
  {
    const char* className = selectionNode->GetActivePlaceNodeClassName();
    if (!className || !*className)
    {
      selectionNode->SetReferenceActivePlaceNodeClassName(
        d->DefaultPlaceClassName.toUtf8().constData());
    }
  }
  d->updateWidgetFromKivo();
}

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBar::changeCursorTo(QCursor cursor)
{
  Q_D(qOrvexMouseModeToolBar);
  qOrvexApplication* application = qOrvexApplication::application();
  if (!application)
  {
    qWarning() << "changeCursorTo: can't get a qOrvexApplication";
    return;
  }
  qOrvexLayoutManager* layoutManager = application->layoutManager();
  if (!layoutManager)
  {
    return;
  }
  // Only views that share this toolbar's interaction node get the cursor; views tied to another
  // node keep theirs.
  for (int i = 0; i < layoutManager->threeDViewCount(); ++i)
  {
    qKivoThreeDWidget* widget = layoutManager->threeDWidget(i);
    qKivoThreeDView* view = widget ? widget->threeDView() : nullptr;
    vtkKivoViewNode* viewNode = view ? view->kivoViewNode() : nullptr;
    if (viewNode && viewNode->GetInteractionNode() == d->InteractionNode)
    {
      // Sets both the cursor shown now and the default one, so the view does not fall back to the
      // cursor of the previous mode.
      view->setViewCursor(cursor);
      view->setDefaultViewCursor(cursor);
    }
  }
  for (const QString& name : layoutManager->sliceViewNames())
  {
    qKivoSliceWidget* widget = layoutManager->sliceWidget(name);
    qKivoSliceView* view = widget ? widget->sliceView() : nullptr;
    vtkKivoSliceNode* sliceNode = view ? view->kivoSliceNode() : nullptr;
    if (sliceNode && sliceNode->GetInteractionNode() == d->InteractionNode)
    {
      view->setViewCursor(cursor);
      view->setDefaultViewCursor(cursor);
    }
  }
}

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBar::setPersistence(bool persistent)
{
  Q_D(qOrvexMouseModeToolBar);
  if (!d->InteractionNode)
  {
    qWarning() << "setPersistence"
               << ": no interaction node found to toggle.";
    return;
  }
  // Takes effect on the node alone; the current mode and the buttons are not changed by this call.
  d->InteractionNode->SetPlaceModePersistence(persistent ? 1 : 0);
}

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBar::setAdjustWindowLevelMode(int adjustWindowLevelMode)
{
  Q_D(qOrvexMouseModeToolBar);
  if (!d->InteractionNode)
  {
    qDebug() << "setAdjustWindowLevelMode: no interaction node";
    return;
  }
  // Written before the button is activated, because switching the mode refreshes the sub-mode menu
  // from this attribute; in the reverse order that refresh would check the old sub-mode.
  d->InteractionNode->SetAttribute(
    AdjustWindowLevelModeAttribute,
    vtkKivoWindowLevelWidget::GetAdjustWindowLevelModeAsString(adjustWindowLevelMode));
  // Acts like a click: if another mode was active, the button becomes checked and its toggled
  // signal sets window/level mode. If it is already checked, the exclusive group keeps it checked,
  // so choosing a sub-mode twice does not leave the mode.
  d->AdjustWindowLevelAction->activate(QAction::Trigger);
}

//-----------------------------------------------------------------------------
void qOrvexMouseModeToolBar::toggleMarkupsToolBar()
{
  qOrvexApplication* application = qOrvexApplication::application();
  QMainWindow* mainWindow = application ? application->mainWindow() : nullptr;
  if (!mainWindow)
  {
    qDebug() << "qOrvexMouseModeToolBar::toggleMarkupsToolBar: no main window is available, "
                "toolbar is not added";
    return;
  }
  // Looks the toolbar up by object name at each call, so no pointer to it is kept. If none has
  // this name, nothing happens; if several do, each is flipped from its own state.
  for (QToolBar* toolBar : mainWindow->findChildren<QToolBar*>("MarkupsToolBar"))
  {
    toolBar->setVisible(!toolBar->isVisible());
  }
}

//-----------------------------------------------------------------------------
QAction* qOrvexMouseModeToolBar::actionFromPlaceNodeClassName(QString className, QMenu* menu)
{
  // A null menu is treated as an empty one, so the result is null. Actions are matched by object
  // name, not by text, so they must carry the class name there to be found.
  for (QAction* action : menu ? menu->actions() : QList<QAction*>())
  {
    if (action->objectName() == className)
    {
      return action;
    }
  }
  return nullptr;
}

#include "moc_qOrvexMouseModeToolBar.cpp"
#include "qOrvexMouseModeToolBar.moc"
