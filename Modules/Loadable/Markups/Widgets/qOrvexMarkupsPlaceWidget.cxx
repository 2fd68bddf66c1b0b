/*
 * Shows the state of one current markups node, the interaction node and the selection node in a
 * row of buttons, and turns clicks into changes of those nodes. Clicks write to the nodes or to
 * the Markups logic; the nodes' events then call updateWidget(), which reads everything back and
 * repaints, so the nodes hold the state and the buttons mirror it. The form is built once by
 * setup(), setKivoScene() then finds the interaction and selection nodes, and setCurrentNode()
 * supplies the node to work on. Placing needs two things together: the current node must be the
 * logic's active list, and the interaction mode must be Place.
 */
#include "qOrvexMarkupsPlaceWidget.h"

#include "ui_qOrvexMarkupsPlaceWidget.h"

#include "qKivoUtils.h"

#include "vtkKivoInteractionNode.h"
#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsFiducialNode.h"
#include "vtkKivoMarkupsNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkOrvexMarkupsLogic.h"

#include <QDebug>
#include <QMenu>
#include <QSignalBlocker>

#include <vtkCommand.h>
#include <vtkWeakPointer.h>

#include <cstring>

namespace
{
// Placing starts by switching to the first mode; stopping goes back to the second.
const int PlaceMode = vtkKivoInteractionNode::Place;
const int ViewTransformMode = vtkKivoInteractionNode::ViewTransform;

// Events of the current node that change what the buttons show.
const unsigned long CurrentNodeEvents[] = {
  vtkCommand::ModifiedEvent,
  vtkKivoMarkupsNode::PointAddedEvent,
  vtkKivoMarkupsNode::PointRemovedEvent,
  vtkKivoMarkupsNode::FixedNumberOfControlPointsModifiedEvent,
  vtkKivoMarkupsNode::PointPositionDefinedEvent,
  vtkKivoMarkupsNode::PointPositionUndefinedEvent,
  vtkKivoDisplayableNode::DisplayModifiedEvent,
};
} // namespace

//-----------------------------------------------------------------------------
class qOrvexMarkupsPlaceWidgetPrivate : public Ui_qOrvexMarkupsPlaceWidget
{
  Q_DECLARE_PUBLIC(qOrvexMarkupsPlaceWidget);

protected:
  qOrvexMarkupsPlaceWidget* const q_ptr;

public:
  explicit qOrvexMarkupsPlaceWidgetPrivate(qOrvexMarkupsPlaceWidget& object)
    : q_ptr(&object)
  {
  }

  // Null both without a current node and when the node has no display node, so callers test the
  // result before using it.
  vtkKivoMarkupsDisplayNode* displayNode() const
  {
    return this->CurrentNode ? this->CurrentNode->GetMarkupsDisplayNode() : nullptr;
  }
  /// Logic, scene, current node and interaction node are all set.
  bool canPlace() const;

  // Weak pointers do not keep these objects alive and turn null when the object is deleted. The
  // null tests throughout the class therefore also cover a node that has gone since it was set.
  vtkWeakPointer<vtkOrvexMarkupsLogic> MarkupsLogic;
  vtkWeakPointer<vtkKivoMarkupsNode> CurrentNode;
  vtkWeakPointer<vtkKivoSelectionNode> SelectionNode;
  vtkWeakPointer<vtkKivoInteractionNode> InteractionNode;
  // Owned by this widget through its Qt parent, so the menu survives being detached from the place
  // button.
  QMenu* PlaceMenu = nullptr;
  QMenu* DeleteMenu = nullptr;
  // Whether the user picks repeated placement from the menu, or it is forced on or off each time
  // placing starts.
  qOrvexMarkupsPlaceWidget::PlaceMultipleMarkupsType PlaceMultipleMarkups =
    qOrvexMarkupsPlaceWidget::ShowPlaceMultipleMarkupsOption;
  // The buttons that are enabled, disabled, shown and hidden as a group. Filled after setupUi()
  // has created them.
  QList<QWidget*> OptionButtons;
  // Shown on the colour button while placing is impossible, and returned by nodeColor() when there
  // is no display node.
  QColor DefaultNodeColor;
  // These three flags hold what the owner asked for. The visibility of the menu actions can
  // differ: updateWidget() hides two of them while the node's number of points is fixed, and uses
  // the flags to restore them afterwards.
  bool DeleteAllControlPointsOptionVisible = true;
  bool UnsetLastControlPointOptionVisible = false;
  bool UnsetAllControlPointsOptionVisible = false;
  // The place mode state last sent out by the signals, kept so that they are emitted on a change
  // and not on each repaint.
  bool LastPlaceModeEnabled = false;
  // True while updateWidget() runs, to stop it from entering itself.
  bool UpdatingWidget = false;
  // Set once the buttons, actions and menus exist. Until then the option setters just store their
  // flag.
  bool FormReady = false;
};

bool qOrvexMarkupsPlaceWidgetPrivate::canPlace() const
{
  // The selection node is not part of this test; currentNodeActive() asks for it separately.
  Q_Q(const qOrvexMarkupsPlaceWidget);
  return this->MarkupsLogic && q->kivoScene() && this->CurrentNode && this->InteractionNode;
}

//-----------------------------------------------------------------------------
qOrvexMarkupsPlaceWidget::qOrvexMarkupsPlaceWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexMarkupsPlaceWidgetPrivate(*this))
{
  // d_ptr is already set here, since the initializer list runs before the body. An override of
  // setup() in a subclass would not be reached from this constructor.
  this->setup();
}

qOrvexMarkupsPlaceWidget::~qOrvexMarkupsPlaceWidget()
{
  Q_D(qOrvexMarkupsPlaceWidget);
  // If a node is still set, this runs updateWidget() while the buttons exist, so listeners are
  // told that place mode ended if it was on.
  this->setCurrentNode(nullptr);
  this->qvtkDisconnect(d->InteractionNode, vtkCommand::ModifiedEvent, SLOT(updateWidget()));
  d->InteractionNode = nullptr;
  this->setSelectionNode(nullptr);
}

void qOrvexMarkupsPlaceWidget::setup()
{
  Q_D(qOrvexMarkupsPlaceWidget);
  // Null if the module is missing or its logic has another type. The form is still built in that
  // case, but canPlace() stays false and the buttons stay disabled.
  d->MarkupsLogic = vtkOrvexMarkupsLogic::SafeDownCast(this->moduleLogic("Markups"));
  if (!d->MarkupsLogic)
  {
    qCritical().noquote() << "virtual void qOrvexMarkupsPlaceWidget::setup(): Markups module is "
                             "not found, some markup manipulation features will not be available";
  }

  // Creates the buttons and actions, so it must come before the list below copies their pointers
  // and before the connections.
  d->setupUi(this);
  d->OptionButtons = { d->ColorButton, d->PlaceButton, d->DeleteButton, d->MoreButton };
  // Green on the 0-255 scale; the colour new nodes of the simple markups widget get.
  d->DefaultNodeColor = QColor(0, 255, 0, 255);

  QObject::connect(d->ColorButton, &ctkColorPickerButton::colorChanged, this,
                   &qOrvexMarkupsPlaceWidget::onColorButtonChanged);

  d->PlaceMenu = new QMenu(tr("Place options"), this);
  d->PlaceMenu->setObjectName("PlaceMenu");
  d->PlaceMenu->addAction(d->ActionPlacePersistentPoint);
  QObject::connect(d->ActionPlacePersistentPoint, &QAction::toggled, this,
                   &qOrvexMarkupsPlaceWidget::onPlacePersistentPoint);
  // toggled is also emitted when code changes the checked state, so updateWidget() has to block
  // the button's signals when it mirrors the mode. The same holds for the persistence action
  // above.
  QObject::connect(d->PlaceButton, &QToolButton::toggled, this,
                   &qOrvexMarkupsPlaceWidget::setPlaceModeEnabled);
  if (d->PlaceMultipleMarkups == ShowPlaceMultipleMarkupsOption)
  {
    d->PlaceButton->setMenu(d->PlaceMenu);
  }

  d->DeleteMenu = new QMenu(tr("Delete options"), d->DeleteButton);
  d->DeleteMenu->setObjectName("DeleteMenu");
  d->DeleteMenu->addAction(d->ActionUnsetLast);
  QObject::connect(d->ActionUnsetLast, &QAction::triggered, this,
                   &qOrvexMarkupsPlaceWidget::unsetLastDefinedPoint);
  d->DeleteMenu->addAction(d->ActionUnsetAll);
  QObject::connect(d->ActionUnsetAll, &QAction::triggered, this,
                   &qOrvexMarkupsPlaceWidget::unsetAllPoints);
  d->DeleteMenu->addAction(d->ActionDeleteAll);
  QObject::connect(d->ActionDeleteAll, &QAction::triggered, this,
                   &qOrvexMarkupsPlaceWidget::deleteAllPoints);
  d->ActionDeleteAll->setVisible(d->DeleteAllControlPointsOptionVisible);
  d->ActionUnsetLast->setVisible(d->UnsetLastControlPointOptionVisible);
  d->ActionUnsetAll->setVisible(d->UnsetAllControlPointsOptionVisible);
  // Must be set before the next call, which returns at once while the flag is false.
  d->FormReady = true;
  this->updateDeleteButton();
  d->DeleteButton->show();
  // A click on the button itself acts on the last point; the other choices are in its menu.
  QObject::connect(d->DeleteButton, &QToolButton::clicked, this,
                   &qOrvexMarkupsPlaceWidget::modifyLastPoint);

  auto* moreMenu = new QMenu(tr("More options"), d->MoreButton);
  moreMenu->setObjectName("moreMenu");
  moreMenu->addAction(d->ActionVisibility);
  moreMenu->addAction(d->ActionLocked);
  moreMenu->addAction(d->ActionFixedNumberOfControlPoints);
  // triggered is emitted on user activation and not when code sets an icon or state, so repainting
  // these actions cannot call the handlers.
  QObject::connect(d->ActionVisibility, &QAction::triggered, this,
                   &qOrvexMarkupsPlaceWidget::onVisibilityButtonClicked);
  QObject::connect(d->ActionLocked, &QAction::triggered, this,
                   &qOrvexMarkupsPlaceWidget::onLockedButtonClicked);
  QObject::connect(d->ActionFixedNumberOfControlPoints, &QAction::triggered, this,
                   &qOrvexMarkupsPlaceWidget::onFixedNumberOfControlPointsButtonClicked);
  d->MoreButton->setMenu(moreMenu);

  // No current node exists yet, so this first pass disables the buttons and shows the default
  // colour.
  this->updateWidget();
}

//-----------------------------------------------------------------------------
vtkKivoNode* qOrvexMarkupsPlaceWidget::currentNode() const
{
  Q_D(const qOrvexMarkupsPlaceWidget);
  return d->CurrentNode;
}

vtkKivoMarkupsNode* qOrvexMarkupsPlaceWidget::currentMarkupsNode() const
{
  Q_D(const qOrvexMarkupsPlaceWidget);
  return d->CurrentNode;
}

vtkKivoMarkupsFiducialNode* qOrvexMarkupsPlaceWidget::currentMarkupsFiducialNode() const
{
  Q_D(const qOrvexMarkupsPlaceWidget);
  return vtkKivoMarkupsFiducialNode::SafeDownCast(d->CurrentNode);
}

vtkKivoInteractionNode* qOrvexMarkupsPlaceWidget::interactionNode() const
{
  Q_D(const qOrvexMarkupsPlaceWidget);
  return d->InteractionNode;
}

vtkKivoSelectionNode* qOrvexMarkupsPlaceWidget::selectionNode() const
{
  Q_D(const qOrvexMarkupsPlaceWidget);
  return d->SelectionNode;
}

QToolButton* qOrvexMarkupsPlaceWidget::placeButton() const
{
  Q_D(const qOrvexMarkupsPlaceWidget);
  return d->PlaceButton;
}

QToolButton* qOrvexMarkupsPlaceWidget::deleteButton() const
{
  Q_D(const qOrvexMarkupsPlaceWidget);
  return d->DeleteButton;
}

//-----------------------------------------------------------------------------
void qOrvexMarkupsPlaceWidget::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qOrvexMarkupsPlaceWidget);
  // Comes first because canPlace() and currentNodeActive() read the widget's own scene, which the
  // final update relies on.
  this->Superclass::setKivoScene(scene);
  // The nodes that placing uses are those of the logic's scene, where views place points.
  vtkKivoScene* logicScene = d->MarkupsLogic ? d->MarkupsLogic->GetKivoScene() : nullptr;
  vtkKivoSelectionNode* selectionNode =
    logicScene
      ? vtkKivoSelectionNode::SafeDownCast(logicScene->GetNodeByID("vtkKivoSelectionNodeSingleton"))
      : nullptr;
  vtkKivoInteractionNode* interactionNode =
    logicScene ? vtkKivoInteractionNode::SafeDownCast(
                   logicScene->GetNodeByID("vtkKivoInteractionNodeSingleton"))
               : nullptr;
  // Without a logic or a scene both pointers are null, which disconnects the previous nodes.
  this->setInteractionNode(interactionNode);
  this->setSelectionNode(selectionNode);
  // Needed because the two setters above move the observers but do not repaint.
  this->updateWidget();
}

void qOrvexMarkupsPlaceWidget::setCurrentNode(vtkKivoNode* node)
{
  Q_D(qOrvexMarkupsPlaceWidget);
  // A node of another type becomes null here, so passing one clears the widget just as passing
  // null does.
  vtkKivoMarkupsNode* markupsNode = vtkKivoMarkupsNode::SafeDownCast(node);
  if (markupsNode == d->CurrentNode)
  {
    return;
  }
  // Moves each observer from the old node to the new one. This has to happen before CurrentNode is
  // overwritten, since the old pointer is needed to disconnect.
  for (unsigned long event : CurrentNodeEvents)
  {
    this->qvtkReconnect(d->CurrentNode, markupsNode, event, SLOT(updateWidget()));
  }
  d->CurrentNode = markupsNode;
  this->updateWidget();
}

void qOrvexMarkupsPlaceWidget::setInteractionNode(vtkKivoInteractionNode* interactionNode)
{
  Q_D(qOrvexMarkupsPlaceWidget);
  if (interactionNode == d->InteractionNode)
  {
    return;
  }
  // The buttons are not repainted here. A caller that wants them up to date at once calls
  // updateWidget(), as setKivoScene() does.
  this->qvtkReconnect(d->InteractionNode, interactionNode, vtkCommand::ModifiedEvent,
                      SLOT(updateWidget()));
  d->InteractionNode = interactionNode;
}

void qOrvexMarkupsPlaceWidget::setSelectionNode(vtkKivoSelectionNode* selectionNode)
{
  Q_D(qOrvexMarkupsPlaceWidget);
  if (selectionNode == d->SelectionNode)
  {
    return;
  }
  // Both events can mean that another node became the active place node, which changes the answer
  // of currentNodeActive() and so the place button.
  this->qvtkReconnect(d->SelectionNode, selectionNode, vtkCommand::ModifiedEvent,
                      SLOT(updateWidget()));
  this->qvtkReconnect(d->SelectionNode, selectionNode,
                      vtkKivoSelectionNode::ActivePlaceNodePlacementValidEvent,
                      SLOT(updateWidget()));
  d->SelectionNode = selectionNode;
}

//-----------------------------------------------------------------------------
bool qOrvexMarkupsPlaceWidget::currentNodeActive() const
{
  Q_D(const qOrvexMarkupsPlaceWidget);
  if (!d->MarkupsLogic || !this->kivoScene() || !d->CurrentNode || !d->InteractionNode ||
      !d->SelectionNode)
  {
    return false;
  }
  // A node without an ID cannot be matched with the active list, so it counts as not active.
  const char* id = d->CurrentNode->GetID();
  if (!id || d->MarkupsLogic->GetActiveListID() != id)
  {
    return false;
  }
  // The class that placing would use must be exactly the node's own: the names are compared as
  // strings, so a base or derived class does not match. A null or empty name counts as not active.
  const char* className = d->SelectionNode->GetActivePlaceNodeClassName();
  return className && *className && std::strcmp(className, d->CurrentNode->GetClassName()) == 0;
}

void qOrvexMarkupsPlaceWidget::setCurrentNodeActive(bool active)
{
  Q_D(qOrvexMarkupsPlaceWidget);
  if (!d->MarkupsLogic || !this->kivoScene() || !d->InteractionNode)
  {
    // Only a request to activate is reported. Deactivating when nothing is set up is harmless and
    // happens silently.
    if (active)
    {
      qCritical().noquote() << "void qOrvexMarkupsPlaceWidget::setCurrentNodeActive(bool) failed: "
                               "Markups module logic, scene, or interaction node is invalid";
    }
    return;
  }
  // Besides saving work, this protects other nodes: deactivating a node that is not the active one
  // must not clear the active list or end placing into another node.
  if (active == this->currentNodeActive())
  {
    return;
  }
  if (active)
  {
    d->MarkupsLogic->SetActiveList(d->CurrentNode);
  }
  else
  {
    // With no active list there is nothing to place into, so the mode is left as well.
    d->MarkupsLogic->SetActiveList(nullptr);
    d->InteractionNode->SetCurrentInteractionMode(ViewTransformMode);
  }
}

bool qOrvexMarkupsPlaceWidget::placeModeEnabled() const
{
  // Place mode alone is not enough, because the interaction node can be shared. Of two place
  // widgets with different current nodes, the one whose node is not active reports false while the
  // other is placing.
  Q_D(const qOrvexMarkupsPlaceWidget);
  // currentNodeActive() has checked the nodes, the scene and the active place class.
  return this->currentNodeActive() && d->InteractionNode->GetCurrentInteractionMode() == PlaceMode;
}

void qOrvexMarkupsPlaceWidget::setPlaceModeEnabled(bool enable)
{
  Q_D(qOrvexMarkupsPlaceWidget);
  if (!d->canPlace())
  {
    if (enable)
    {
      qCritical().noquote() << "void qOrvexMarkupsPlaceWidget::setPlaceModeEnabled(bool) activate "
                               "failed: Markups module logic, scene, or interaction node is "
                               "invalid";
    }
    return;
  }
  if (!enable)
  {
    // Ends placing but leaves the active list as it is, unlike setCurrentNodeActive(false).
    d->InteractionNode->SetCurrentInteractionMode(ViewTransformMode);
    return;
  }
  // The order of the following steps matters: active list, then persistence, then mode. An
  // observer that reacts to the mode change then finds the right node and persistence in place.
  if (!this->currentNodeActive())
  {
    d->MarkupsLogic->SetActiveList(d->CurrentNode);
  }
  // With ShowPlaceMultipleMarkupsOption neither branch runs, so the persistence chosen by the user
  // is kept.
  if (d->PlaceMultipleMarkups == ForcePlaceMultipleMarkups)
  {
    d->InteractionNode->SetPlaceModePersistence(1);
  }
  else if (d->PlaceMultipleMarkups == ForcePlaceSingleMarkup)
  {
    d->InteractionNode->SetPlaceModePersistence(0);
  }
  d->InteractionNode->SetCurrentInteractionMode(PlaceMode);
}

qOrvexMarkupsPlaceWidget::PlaceMultipleMarkupsType qOrvexMarkupsPlaceWidget::placeMultipleMarkups()
  const
{
  Q_D(const qOrvexMarkupsPlaceWidget);
  return d->PlaceMultipleMarkups;
}

void qOrvexMarkupsPlaceWidget::setPlaceMultipleMarkups(PlaceMultipleMarkupsType option)
{
  Q_D(qOrvexMarkupsPlaceWidget);
  d->PlaceMultipleMarkups = option;
  if (d->PlaceButton)
  {
    const bool showOption = option == ShowPlaceMultipleMarkupsOption;
    // Setting null detaches the menu without deleting it, so a later change of option can attach
    // it again.
    d->PlaceButton->setMenu(showOption ? d->PlaceMenu : nullptr);
    d->PlaceButton->setPopupMode(showOption ? QToolButton::MenuButtonPopup
                                            : QToolButton::DelayedPopup);
  }
  // Persistence belongs to the interaction node and affects placing elsewhere too, so a forced
  // value is written at once only while this widget's node is being placed. Otherwise
  // setPlaceModeEnabled() applies it at the next start.
  if (!this->placeModeEnabled())
  {
    return;
  }
  if (option == ForcePlaceMultipleMarkups)
  {
    d->InteractionNode->SetPlaceModePersistence(1);
  }
  else if (option == ForcePlaceSingleMarkup)
  {
    d->InteractionNode->SetPlaceModePersistence(0);
  }
}

bool qOrvexMarkupsPlaceWidget::placeModePersistency() const
{
  Q_D(const qOrvexMarkupsPlaceWidget);
  // Without an interaction node the answer is false, so false can also mean that the state is
  // unknown; the logged message tells the two apart.
  if (!d->InteractionNode)
  {
    qCritical().noquote()
      << "bool qOrvexMarkupsPlaceWidget::placeModePersistency() const failed: interactionNode is "
         "invalid";
    return false;
  }
  return d->InteractionNode->GetPlaceModePersistence() != 0;
}

void qOrvexMarkupsPlaceWidget::setPlaceModePersistency(bool persistent)
{
  Q_D(qOrvexMarkupsPlaceWidget);
  if (!d->InteractionNode)
  {
    qCritical().noquote()
      << "void qOrvexMarkupsPlaceWidget::setPlaceModePersistency(bool) failed: interactionNode is "
         "invalid";
    return;
  }
  d->InteractionNode->SetPlaceModePersistence(persistent ? 1 : 0);
}

void qOrvexMarkupsPlaceWidget::onPlacePersistentPoint(bool enable)
{
  this->setPlaceModePersistency(enable);
}

//-----------------------------------------------------------------------------
bool qOrvexMarkupsPlaceWidget::buttonsVisible() const
{
  Q_D(const qOrvexMarkupsPlaceWidget);
  for (QWidget* button : d->OptionButtons)
  {
    // isVisible() is also false while a parent widget is hidden, so the result is false before the
    // window is shown, whatever setButtonsVisible() was given. One hidden button is enough for
    // false.
    if (!button->isVisible())
    {
      return false;
    }
  }
  return true;
}

void qOrvexMarkupsPlaceWidget::setButtonsVisible(bool visible)
{
  Q_D(qOrvexMarkupsPlaceWidget);
  for (QWidget* button : d->OptionButtons)
  {
    button->setVisible(visible);
  }
}

bool qOrvexMarkupsPlaceWidget::deleteAllControlPointsOptionVisible() const
{
  Q_D(const qOrvexMarkupsPlaceWidget);
  return d->DeleteAllControlPointsOptionVisible;
}

void qOrvexMarkupsPlaceWidget::setDeleteAllControlPointsOptionVisible(bool visible)
{
  Q_D(qOrvexMarkupsPlaceWidget);
  // Stored even before the form is ready, because setup() applies the flag to the action later.
  d->DeleteAllControlPointsOptionVisible = visible;
  if (d->FormReady)
  {
    d->ActionDeleteAll->setVisible(visible);
    // Showing or hiding an action can make the menu empty or give it its first entry, so the
    // button must be worked out again.
    this->updateDeleteButton();
  }
}

bool qOrvexMarkupsPlaceWidget::unsetLastControlPointOptionVisible() const
{
  Q_D(const qOrvexMarkupsPlaceWidget);
  return d->UnsetLastControlPointOptionVisible;
}

void qOrvexMarkupsPlaceWidget::setUnsetLastControlPointOptionVisible(bool visible)
{
  Q_D(qOrvexMarkupsPlaceWidget);
  d->UnsetLastControlPointOptionVisible = visible;
  if (d->FormReady)
  {
    d->ActionUnsetLast->setVisible(visible);
    this->updateDeleteButton();
  }
}

bool qOrvexMarkupsPlaceWidget::unsetAllControlPointsOptionVisible() const
{
  Q_D(const qOrvexMarkupsPlaceWidget);
  return d->UnsetAllControlPointsOptionVisible;
}

void qOrvexMarkupsPlaceWidget::setUnsetAllControlPointsOptionVisible(bool visible)
{
  Q_D(qOrvexMarkupsPlaceWidget);
  d->UnsetAllControlPointsOptionVisible = visible;
  if (d->FormReady)
  {
    d->ActionUnsetAll->setVisible(visible);
    this->updateDeleteButton();
  }
}

bool qOrvexMarkupsPlaceWidget::deleteAllMarkupsOptionVisible() const
{
  qWarning().noquote() << "qOrvexMarkupsPlaceWidget::deleteAllMarkupsOptionVisible method is "
                          "deprecated, please use deleteAllControlPointsOptionVisible instead";
  return this->deleteAllControlPointsOptionVisible();
}

void qOrvexMarkupsPlaceWidget::setDeleteAllMarkupsOptionVisible(bool visible)
{
  qWarning().noquote() << "qOrvexMarkupsPlaceWidget::setDeleteAllMarkupsOptionVisible method is "
                          "deprecated, please use setDeleteAllControlPointsOptionVisible instead";
  this->setDeleteAllControlPointsOptionVisible(visible);
}

//-----------------------------------------------------------------------------
QColor qOrvexMarkupsPlaceWidget::nodeColor() const
{
  Q_D(const qOrvexMarkupsPlaceWidget);
  vtkKivoMarkupsDisplayNode* displayNode = d->displayNode();
  if (!displayNode)
  {
    return d->DefaultNodeColor;
  }
  QColor color;
  // The selected colour stands for the node; the unselected one is not read.
  qKivoUtils::colorToQColor(displayNode->GetSelectedColor(), color);
  return color;
}

void qOrvexMarkupsPlaceWidget::setNodeColor(QColor color)
{
  Q_D(qOrvexMarkupsPlaceWidget);
  vtkKivoMarkupsDisplayNode* displayNode = d->displayNode();
  if (!displayNode)
  {
    return;
  }
  // QColor's F accessors give components from 0 to 1: a colour of (255, 128, 0) is passed on as
  // about (1.0, 0.502, 0.0). Alpha is dropped.
  displayNode->SetUnselectedColor(color.redF(), color.greenF(), color.blueF());
  displayNode->SetSelectedColor(color.redF(), color.greenF(), color.blueF());
}

QColor qOrvexMarkupsPlaceWidget::defaultNodeColor() const
{
  Q_D(const qOrvexMarkupsPlaceWidget);
  return d->DefaultNodeColor;
}

void qOrvexMarkupsPlaceWidget::setDefaultNodeColor(QColor color)
{
  Q_D(qOrvexMarkupsPlaceWidget);
  // Just stored. The colour button takes it up when updateWidget() next runs while placing is
  // impossible.
  d->DefaultNodeColor = color;
}

void qOrvexMarkupsPlaceWidget::onColorButtonChanged(QColor color)
{
  Q_D(qOrvexMarkupsPlaceWidget);
  vtkKivoMarkupsDisplayNode* displayNode = d->displayNode();
  if (!displayNode)
  {
    return;
  }
  double rgb[3];
  qKivoUtils::qColorToColor(color, rgb);
  // Changes the selected colour, which is the one the button shows, and leaves the unselected
  // colour alone; setNodeColor() sets both.
  displayNode->SetSelectedColor(rgb);
}

//-----------------------------------------------------------------------------
void qOrvexMarkupsPlaceWidget::updateWidget()
{
  Q_D(qOrvexMarkupsPlaceWidget);
  // Updating buttons and emitting signals can change nodes, whose events lead back here. Such
  // nested calls return at once. The flag must be cleared on each way out, which is why the early
  // return below resets it too.
  if (d->UpdatingWidget)
  {
    return;
  }
  d->UpdatingWidget = true;

  vtkKivoMarkupsNode* node = d->CurrentNode;
  if (!d->canPlace())
  {
    for (QWidget* button : d->OptionButtons)
    {
      button->setEnabled(false);
    }
    {
      // A current node may still exist here, for instance when just the logic is missing. Without
      // the blocker, setting the colour would call onColorButtonChanged() and write the default
      // colour into that node.
      const QSignalBlocker blocker(d->ColorButton);
      d->ColorButton->setColor(d->DefaultNodeColor);
    }
    // Reports the end of placing when it stopped because something it needs went away, such as the
    // current node.
    if (d->LastPlaceModeEnabled)
    {
      d->LastPlaceModeEnabled = false;
      emit this->activeMarkupsFiducialPlaceModeChanged(false);
      emit this->activeMarkupsPlaceModeChanged(false);
    }
    d->UpdatingWidget = false;
    return;
  }

  // canPlace() has passed, so node and the interaction node are not null from here on.
  d->PlaceButton->setEnabled(!node->GetControlPointPlacementComplete());
  d->ColorButton->setEnabled(true);
  d->DeleteButton->setEnabled(node->GetNumberOfControlPoints() > 0);
  d->MoreButton->setEnabled(true);

  vtkKivoMarkupsDisplayNode* displayNode = d->displayNode();
  {
    // The values come from the node, so they must not be sent back to it as if the user had
    // changed them.
    const QSignalBlocker colorBlocker(d->ColorButton);
    const QSignalBlocker visibilityBlocker(d->ActionVisibility);
    const QSignalBlocker lockedBlocker(d->ActionLocked);
    if (displayNode)
    {
      QColor color;
      qKivoUtils::colorToQColor(displayNode->GetSelectedColor(), color);
      d->ColorButton->setColor(color);
    }
    d->ActionLocked->setIcon(
      QIcon(node->GetLocked() ? ":/Icons/Small/OrvexLock.png" : ":/Icons/Small/OrvexUnlock.png"));
    // With a fixed number of points the delete button unsets instead of deleting. Its own click
    // then does what the unset-last action would do, and deleting all points would change the
    // number, so both actions are hidden. The unset-all action keeps its setting.
    if (node->GetFixedNumberOfControlPoints())
    {
      d->ActionFixedNumberOfControlPoints->setIcon(QIcon(":/Icons/Small/OrvexPointNumberLock.png"));
      d->DeleteButton->setIcon(QIcon(":/Icons/MarkupsUnset.png"));
      d->DeleteButton->setToolTip(tr("Unset position of the last control point placed (the "
                                     "control point will not be deleted)."));
      d->ActionUnsetLast->setVisible(false);
      d->ActionDeleteAll->setVisible(false);
    }
    else
    {
      d->ActionFixedNumberOfControlPoints->setIcon(
        QIcon(":/Icons/Small/OrvexPointNumberUnlock.png"));
      d->DeleteButton->setIcon(QIcon(":/Icons/MarkupsDelete.png"));
      d->DeleteButton->setToolTip(tr("Delete last added control point"));
      d->ActionUnsetLast->setVisible(d->UnsetLastControlPointOptionVisible);
      d->ActionDeleteAll->setVisible(d->DeleteAllControlPointsOptionVisible);
    }
    // Must follow the changes above, since it reads which actions are visible.
    this->updateDeleteButton();
    d->ActionVisibility->setEnabled(displayNode != nullptr);
    if (displayNode)
    {
      d->ActionVisibility->setIcon(QIcon(displayNode->GetVisibility()
                                           ? ":/Icons/Small/OrvexVisible.png"
                                           : ":/Icons/Small/OrvexInvisible.png"));
    }
  }

  const bool placeModeEnabled = this->placeModeEnabled();
  {
    // Mirroring must never start or stop placing.
    const QSignalBlocker blocker(d->PlaceButton);
    d->PlaceButton->setChecked(placeModeEnabled);
    // The node may give no icon path; the button then gets an empty icon.
    const char* placeIcon = node->GetPlaceAddIcon();
    d->PlaceButton->setIcon(placeIcon ? QIcon(placeIcon) : QIcon());
  }
  {
    // Otherwise the toggled signal would write the persistence back to the interaction node.
    const QSignalBlocker blocker(d->ActionPlacePersistentPoint);
    d->ActionPlacePersistentPoint->setChecked(d->InteractionNode->GetPlaceModePersistence() != 0);
  }
  // Adding three points in a row while placing repaints each time but emits nothing; leaving place
  // mode then emits false once on each signal. The stored state is updated before emitting.
  if (placeModeEnabled != d->LastPlaceModeEnabled)
  {
    d->LastPlaceModeEnabled = placeModeEnabled;
    emit this->activeMarkupsFiducialPlaceModeChanged(placeModeEnabled);
    emit this->activeMarkupsPlaceModeChanged(placeModeEnabled);
  }
  d->UpdatingWidget = false;
}

void qOrvexMarkupsPlaceWidget::updateDeleteButton()
{
  Q_D(qOrvexMarkupsPlaceWidget);
  if (!d->FormReady)
  {
    return;
  }
  // For an action isVisible() tells its own setting, not whether the menu is open, so this asks
  // whether the menu would have entries.
  const bool hasMenu = d->ActionDeleteAll->isVisible() || d->ActionUnsetLast->isVisible() ||
                       d->ActionUnsetAll->isVisible();
  d->DeleteButton->setMenu(hasMenu ? d->DeleteMenu : nullptr);
  d->DeleteButton->setPopupMode(hasMenu ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
  if (d->CurrentNode)
  {
    // With a fixed number of points and no menu entry the button is hidden. With the default
    // flags, fixing the number hides delete-all, the two unset actions are off, hasMenu is false
    // and the button goes; freeing the number brings it back.
    d->DeleteButton->setVisible(hasMenu || !d->CurrentNode->GetFixedNumberOfControlPoints());
  }
}

//-----------------------------------------------------------------------------
void qOrvexMarkupsPlaceWidget::modifyLastPoint()
{
  Q_D(qOrvexMarkupsPlaceWidget);
  if (!d->CurrentNode || d->CurrentNode->GetNumberOfControlPoints() < 1)
  {
    return;
  }
  if (d->CurrentNode->GetFixedNumberOfControlPoints())
  {
    // The number of points is locked: the point stays, only its position goes.
    this->unsetLastDefinedPoint();
    return;
  }
  // Indices start at zero: with 5 points, index 4 is removed.
  d->CurrentNode->RemoveNthControlPoint(d->CurrentNode->GetNumberOfControlPoints() - 1);
}

void qOrvexMarkupsPlaceWidget::unsetLastDefinedPoint()
{
  Q_D(qOrvexMarkupsPlaceWidget);
  if (!d->CurrentNode)
  {
    return;
  }
  // Searches from the end for a point that still has a position, and unsets just that one. With 5
  // points of which 3 and 4 are already undefined, index 2 is unset, and the next call reaches
  // index 1. If no point has a position, nothing happens.
  for (int i = d->CurrentNode->GetNumberOfControlPoints() - 1; i >= 0; --i)
  {
    if (d->CurrentNode->GetNthControlPointPositionStatus(i) !=
        vtkKivoMarkupsNode::PositionUndefined)
    {
      d->CurrentNode->UnsetNthControlPointPosition(i);
      return;
    }
  }
}

void qOrvexMarkupsPlaceWidget::deleteLastPoint()
{
  Q_D(qOrvexMarkupsPlaceWidget);
  if (!d->CurrentNode || d->CurrentNode->GetNumberOfControlPoints() < 1)
  {
    return;
  }
  // Removes the last point whether or not it has a position and does not look at the fixed number
  // setting, unlike modifyLastPoint().
  d->CurrentNode->RemoveNthControlPoint(d->CurrentNode->GetNumberOfControlPoints() - 1);
}

void qOrvexMarkupsPlaceWidget::deleteAllPoints()
{
  Q_D(qOrvexMarkupsPlaceWidget);
  if (d->CurrentNode)
  {
    d->CurrentNode->RemoveAllControlPoints();
  }
}

void qOrvexMarkupsPlaceWidget::unsetAllPoints()
{
  Q_D(qOrvexMarkupsPlaceWidget);
  if (d->CurrentNode)
  {
    // The points stay in the list and lose their positions, so their number does not change.
    d->CurrentNode->UnsetAllControlPoints();
  }
}

void qOrvexMarkupsPlaceWidget::deleteLastMarkup()
{
  qWarning().noquote() << "qOrvexMarkupsPlaceWidget::deleteLastMarkup method is deprecated, "
                          "please use deleteLastPoint instead";
  this->deleteLastPoint();
}

void qOrvexMarkupsPlaceWidget::deleteAllMarkups()
{
  qWarning().noquote() << "qOrvexMarkupsPlaceWidget::deleteAllMarkups method is deprecated, "
                          "please use deleteAllPoints instead";
  this->deleteAllPoints();
}

//-----------------------------------------------------------------------------
void qOrvexMarkupsPlaceWidget::onVisibilityButtonClicked()
{
  Q_D(qOrvexMarkupsPlaceWidget);
  if (vtkKivoMarkupsDisplayNode* displayNode = d->displayNode())
  {
    // The icon is not changed here; it follows when the node's event calls updateWidget().
    displayNode->SetVisibility(!displayNode->GetVisibility());
  }
}

void qOrvexMarkupsPlaceWidget::onLockedButtonClicked()
{
  Q_D(qOrvexMarkupsPlaceWidget);
  if (d->CurrentNode)
  {
    d->CurrentNode->SetLocked(!d->CurrentNode->GetLocked());
  }
}

void qOrvexMarkupsPlaceWidget::onFixedNumberOfControlPointsButtonClicked()
{
  Q_D(qOrvexMarkupsPlaceWidget);
  if (!d->CurrentNode)
  {
    return;
  }
  // Turning the setting on or off also ends placing below, so the user starts again under the new
  // rule.
  d->CurrentNode->SetFixedNumberOfControlPoints(!d->CurrentNode->GetFixedNumberOfControlPoints());
  if (d->InteractionNode)
  {
    d->InteractionNode->SetCurrentInteractionMode(ViewTransformMode);
  }
  // Called directly so that the lock icon, the delete button and its menu match the new setting in
  // any case.
  this->updateWidget();
}

#include "moc_qOrvexMarkupsPlaceWidget.cpp"
