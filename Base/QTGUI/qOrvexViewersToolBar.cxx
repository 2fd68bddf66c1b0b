/*
 * Builds a tool bar with two menu buttons, one for the crosshair and one for slice intersections.
 * A user's choice travels from an action, in most menus through a group's signal mapper, to a slot
 * that writes it to the scene's crosshair nodes or to the application logic. Changes come back
 * through updateWidgetFromKivo(), which reads both and sets the actions. The two directions do not
 * feed each other because the menu entries write on triggered(), which setChecked() does not emit;
 * only the crosshair toggle listens to toggled(). Scene events disable the bar during a close and
 * refresh it afterwards.
 */
#include "qOrvexViewersToolBar.h"

#include "ctkSignalMapper.h"
#include "ctkVTKObject.h"

#include "vtkKivoCrosshairNode.h"
#include "vtkKivoScene.h"
#include "vtkOrvexApplicationLogic.h"

#include <QActionGroup>
#include <QDebug>
#include <QMenu>
#include <QToolButton>

#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkSmartPointer.h>

#include <vector>

namespace
{
/// Values of the application logic's intersection mode and line thickness mode.
const int SkipLineCrossings = 0;
// These numbers are both the mapper keys of the menu entries and the values handed to the logic,
// so changing one changes what is written.
const int FullLines = 1;
// Thickness has a mapper of its own, so its values may repeat those of the intersection mode.
const int FineLines = 0;
const int MediumLines = 1;
const int ThickLines = 2;
} // namespace

// A QObject of its own, so that it can hold slots and receive VTK events through QVTK_OBJECT.
// Because it is defined in a source file, the .moc include at the end is needed to build its
// meta-object.
class qOrvexViewersToolBarPrivate : public QObject
{
  Q_OBJECT
  QVTK_OBJECT
  Q_DECLARE_PUBLIC(qOrvexViewersToolBar);

public:
  // Only stores the back pointer; the widget pointers below stay null until init() has run.
  explicit qOrvexViewersToolBarPrivate(qOrvexViewersToolBar& object)
    : q_ptr(&object)
  {
  }
  // Meant to run once, from the tool bar's constructor; a second call would add both buttons
  // again.
  void init();
  void setKivoScene(vtkKivoScene* scene);
  /// The scene's crosshair nodes in scene order; none without a scene.
  std::vector<vtkKivoCrosshairNode*> crosshairNodes() const;
  /// A tool button that follows the tool bar's tool button style.
  QToolButton* newToolButton(const QString& text, QMenu* menu, QAction* defaultAction);
  /// A checkable entry of an exclusive group, mapped to \a value.
  QAction* newGroupAction(QActionGroup* group, ctkSignalMapper* mapper, const QString& text,
                          const QString& toolTip, int value);
  /// A checkable entry whose user's choices go to \a slot.
  QAction* newSwitchAction(const QString& text, const QString& toolTip, const char* slot);
  /// False, after a warning naming \a function, without application logic.
  bool checkApplicationLogic(const char* function) const;

  qOrvexViewersToolBar* const q_ptr;
  // Holds a reference, so the scene lives at least as long as the bar shows it. Null leaves the
  // crosshair slots without nodes to write to.
  vtkSmartPointer<vtkKivoScene> KivoScene;
  // Null until setApplicationLogic() is called, hence the checks in the slots that write to it.
  vtkSmartPointer<vtkOrvexApplicationLogic> ApplicationLogic;

  QToolButton* CrosshairToolButton = nullptr;
  QMenu* CrosshairMenu = nullptr;
  // Like the other mappers, this one works both ways: from action to value when the user chooses,
  // and from value to action when the refresh looks up the entry to check.
  ctkSignalMapper* CrosshairJumpSlicesMapper = nullptr;
  QAction* CrosshairJumpSlicesDisabledAction = nullptr;
  QAction* CrosshairJumpSlicesOffsetAction = nullptr;
  QAction* CrosshairJumpSlicesCenteredAction = nullptr;
  ctkSignalMapper* CrosshairMapper = nullptr;
  QAction* CrosshairNoAction = nullptr;
  QAction* CrosshairBasicAction = nullptr;
  QAction* CrosshairBasicIntersectionAction = nullptr;
  QAction* CrosshairSmallBasicAction = nullptr;
  QAction* CrosshairSmallBasicIntersectionAction = nullptr;
  ctkSignalMapper* CrosshairThicknessMapper = nullptr;
  QAction* CrosshairFineAction = nullptr;
  QAction* CrosshairMediumAction = nullptr;
  QAction* CrosshairThickAction = nullptr;
  // Checked while the shown crosshair node has a mode other than NoCrosshair.
  QAction* CrosshairToggleAction = nullptr;

  QToolButton* SliceIntersectionsToolButton = nullptr;
  QMenu* SliceIntersectionsMenu = nullptr;
  ctkSignalMapper* IntersectingSlicesIntersectionModeMapper = nullptr;
  QAction* IntersectingSlicesFullLinesAction = nullptr;
  QAction* IntersectingSlicesSkipLineCrossingsAction = nullptr;
  // The default action of the button rather than an entry of its menu: a click on the button
  // itself shows or hides the intersections.
  QAction* IntersectingSlicesVisibleAction = nullptr;
  QAction* IntersectingSlicesInteractiveAction = nullptr;
  QAction* IntersectingSlicesTranslationEnabledAction = nullptr;
  QAction* IntersectingSlicesRotationEnabledAction = nullptr;
  // Enabled only while the intersections are visible.
  QMenu* IntersectingSlicesInteractiveOptionsMenu = nullptr;
  ctkSignalMapper* IntersectingSlicesLineThicknessMapper = nullptr;
  QAction* IntersectingSlicesFineLinesAction = nullptr;
  QAction* IntersectingSlicesMediumLinesAction = nullptr;
  QAction* IntersectingSlicesThickLinesAction = nullptr;

  // The latest mode other than NoCrosshair, which the toggle brings back. After ShowSmallBasic,
  // switching off and on again gives ShowSmallBasic, not the initial ShowBasic.
  int CrosshairLastMode = vtkKivoCrosshairNode::ShowBasic;

public Q_SLOTS:
  void setCrosshairJumpSlicesMode(int jumpSlicesMode);
  void setCrosshairEnabled(bool enabled);
  void setCrosshairMode(int mode);
  void setCrosshairThickness(int thicknessMode);
  void setIntersectingSlicesLineThicknessMode(int mode);
  void setIntersectingSlicesIntersectionMode(int mode);
  void setIntersectingSlicesVisibility(bool visible);
  void setIntersectingSlicesInteractive(bool interactive);
  void setIntersectingSlicesRotationEnabled(bool enabled);
  void setIntersectingSlicesTranslationEnabled(bool enabled);
  void updateWidgetFromKivo();
  void OnKivoSceneStartClose();
  void OnKivoSceneEndImport();
  void OnKivoSceneEndClose();
  void onCrosshairNodeModeChangedEvent();
  void onSliceDisplayNodeChangedEvent();
};

//-----------------------------------------------------------------------------
QToolButton* qOrvexViewersToolBarPrivate::newToolButton(const QString& text, QMenu* menu,
                                                        QAction* defaultAction)
{
  Q_Q(qOrvexViewersToolBar);
  auto* button = new QToolButton(q);
  button->setText(text);
  button->setToolTip(text);
  button->setMenu(menu);
  // The main part of the button triggers the default action; only the arrow beside it opens the
  // menu.
  button->setPopupMode(QToolButton::MenuButtonPopup);
  // Icon only until the tool bar reports a change of style, which the connection below passes on.
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  QObject::connect(q, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
  // From here on the button takes its text, icon, tool tip and checked state from the action,
  // which replaces the text and tool tip set above. Later changes belong on the action.
  button->setDefaultAction(defaultAction);
  return button;
}

//-----------------------------------------------------------------------------
QAction* qOrvexViewersToolBarPrivate::newGroupAction(QActionGroup* group, ctkSignalMapper* mapper,
                                                     const QString& text, const QString& toolTip,
                                                     int value)
{
  // An action created with a group as its parent joins that group by itself. This is why init()
  // can fill the menus from the group's actions(), in the order of creation.
  auto* action = new QAction(text, group);
  action->setToolTip(toolTip);
  action->setCheckable(true);
  // Values must be unique within one mapper, since the refresh finds the entry to check by its
  // value.
  mapper->setMapping(action, value);
  return action;
}

//-----------------------------------------------------------------------------
QAction* qOrvexViewersToolBarPrivate::newSwitchAction(const QString& text, const QString& toolTip,
                                                      const char* slot)
{
  // The slot arrives as the text made by SLOT(), so a misspelt signature compiles and shows up
  // only as a warning at run time.
  Q_Q(qOrvexViewersToolBar);
  auto* action = new QAction(text, q);
  action->setToolTip(toolTip);
  action->setCheckable(true);
  // Only the user's choices are written: the refresh's checks go unnoticed.
  QObject::connect(action, SIGNAL(triggered(bool)), this, slot);
  return action;
}

//-----------------------------------------------------------------------------
void qOrvexViewersToolBarPrivate::init()
{
  Q_Q(qOrvexViewersToolBar);

  // Crosshair: three exclusive groups, each mapped to the value its slot writes.
  this->CrosshairMenu = new QMenu(qOrvexViewersToolBar::tr("Crosshair"), q);
  // The mapper comes in by reference because it is created here and stored in the member. A group
  // must therefore be made before its first newGroupAction() call, which maps the action on that
  // member.
  auto newGroup = [&](ctkSignalMapper*& mapper, const char* slot)
  {
    auto* group = new QActionGroup(q);
    group->setExclusive(true);
    mapper = new ctkSignalMapper(q);
    // A click on "Thick crosshair" makes the group emit triggered(action), the mapper turns the
    // action into Thick, and mapped(Thick) calls setCrosshairThickness(Thick). A setChecked() from
    // the refresh emits no triggered() and so writes nothing.
    QObject::connect(group, &QActionGroup::triggered, mapper,
                     QOverload<QAction*>::of(&ctkSignalMapper::map));
    QObject::connect(mapper, SIGNAL(mapped(int)), this, slot);
    return group;
  };

  QActionGroup* jumpSlices =
    newGroup(this->CrosshairJumpSlicesMapper, SLOT(setCrosshairJumpSlicesMode(int)));
  this->CrosshairJumpSlicesDisabledAction = this->newGroupAction(
    jumpSlices, this->CrosshairJumpSlicesMapper, qOrvexViewersToolBar::tr("No jump slices"),
    qOrvexViewersToolBar::tr("Slice views are not repositioned when crosshair is moved."),
    vtkKivoCrosshairNode::NoAction);
  this->CrosshairJumpSlicesOffsetAction = this->newGroupAction(
    jumpSlices, this->CrosshairJumpSlicesMapper, qOrvexViewersToolBar::tr("Jump slices - offset"),
    qOrvexViewersToolBar::tr("Slice view planes are shifted to match crosshair position (even "
                             "if crosshair is not displayed)."),
    vtkKivoCrosshairNode::OffsetJumpSlice);
  this->CrosshairJumpSlicesCenteredAction = this->newGroupAction(
    jumpSlices, this->CrosshairJumpSlicesMapper, qOrvexViewersToolBar::tr("Jump slices - centered"),
    qOrvexViewersToolBar::tr("Slice views are centered on crosshair position (even if crosshair "
                             "is not displayed)."),
    vtkKivoCrosshairNode::CenteredJumpSlice);
  // Separators divide the menu into its three groups; each group keeps one choice of its own.
  this->CrosshairMenu->addActions(jumpSlices->actions());
  this->CrosshairMenu->addSeparator();

  // These entries cover five of the node's modes; a node in another mode has no entry to check
  // here.
  QActionGroup* modes = newGroup(this->CrosshairMapper, SLOT(setCrosshairMode(int)));
  this->CrosshairNoAction = this->newGroupAction(
    modes, this->CrosshairMapper, qOrvexViewersToolBar::tr("No crosshair"),
    qOrvexViewersToolBar::tr("No crosshair displayed."), vtkKivoCrosshairNode::NoCrosshair);
  this->CrosshairBasicAction = this->newGroupAction(
    modes, this->CrosshairMapper, qOrvexViewersToolBar::tr("Basic crosshair"),
    qOrvexViewersToolBar::tr("Basic crosshair extending across the field of view with a small "
                             "gap at the crosshair position."),
    vtkKivoCrosshairNode::ShowBasic);
  this->CrosshairBasicIntersectionAction = this->newGroupAction(
    modes, this->CrosshairMapper, qOrvexViewersToolBar::tr("Basic + intersection"),
    qOrvexViewersToolBar::tr("Basic crosshair extending across the field of view."),
    vtkKivoCrosshairNode::ShowIntersection);
  this->CrosshairSmallBasicAction = this->newGroupAction(
    modes, this->CrosshairMapper, qOrvexViewersToolBar::tr("Small basic crosshair"),
    qOrvexViewersToolBar::tr("Small crosshair with a small gap at the crosshair position."),
    vtkKivoCrosshairNode::ShowSmallBasic);
  this->CrosshairSmallBasicIntersectionAction = this->newGroupAction(
    modes, this->CrosshairMapper, qOrvexViewersToolBar::tr("Small basic + intersection"),
    qOrvexViewersToolBar::tr("Small crosshair."), vtkKivoCrosshairNode::ShowSmallIntersection);
  this->CrosshairMenu->addActions(modes->actions());
  this->CrosshairMenu->addSeparator();

  QActionGroup* thickness =
    newGroup(this->CrosshairThicknessMapper, SLOT(setCrosshairThickness(int)));
  this->CrosshairFineAction = this->newGroupAction(
    thickness, this->CrosshairThicknessMapper, qOrvexViewersToolBar::tr("Fine crosshair"),
    qOrvexViewersToolBar::tr("Fine crosshair."), vtkKivoCrosshairNode::Fine);
  this->CrosshairMediumAction = this->newGroupAction(
    thickness, this->CrosshairThicknessMapper, qOrvexViewersToolBar::tr("Medium crosshair"),
    qOrvexViewersToolBar::tr("Medium crosshair."), vtkKivoCrosshairNode::Medium);
  this->CrosshairThickAction = this->newGroupAction(
    thickness, this->CrosshairThicknessMapper, qOrvexViewersToolBar::tr("Thick crosshair"),
    qOrvexViewersToolBar::tr("Thick crosshair."), vtkKivoCrosshairNode::Thick);
  this->CrosshairMenu->addActions(thickness->actions());

  // Placed on the button and not in the menu, so it has no mapper; its slot gets the checked state
  // directly.
  this->CrosshairToggleAction = new QAction(q);
  this->CrosshairToggleAction->setText(qOrvexViewersToolBar::tr("Crosshair"));
  this->CrosshairToggleAction->setIcon(QIcon(":/Icons/SlicesCrosshair.png"));
  this->CrosshairToggleAction->setCheckable(true);
  this->CrosshairToggleAction->setToolTip(
    qOrvexViewersToolBar::tr("Toggle crosshair visibility. Hold Shift key and move mouse in a "
                             "view to set crosshair position."));
  // Unlike the triggered() of the other entries, toggled() also fires when the refresh changes the
  // check, so setCrosshairEnabled() can run from inside updateWidgetFromKivo().
  QObject::connect(this->CrosshairToggleAction, &QAction::toggled, this,
                   &qOrvexViewersToolBarPrivate::setCrosshairEnabled);
  this->CrosshairToolButton = this->newToolButton(qOrvexViewersToolBar::tr("Crosshair"),
                                                  this->CrosshairMenu, this->CrosshairToggleAction);
  q->addWidget(this->CrosshairToolButton);

  // Slice intersections.
  this->SliceIntersectionsMenu = new QMenu(qOrvexViewersToolBar::tr("Slice intersections"), q);
  // This class does not observe the application logic, so the menu reads the logic's state each
  // time it opens. The crosshair menu needs no such call because a crosshair node is observed.
  QObject::connect(this->SliceIntersectionsMenu, &QMenu::aboutToShow, this,
                   &qOrvexViewersToolBarPrivate::updateWidgetFromKivo);

  this->IntersectingSlicesInteractiveAction =
    this->newSwitchAction(qOrvexViewersToolBar::tr("Interaction"),
                          qOrvexViewersToolBar::tr("Show handles for slice interaction."),
                          SLOT(setIntersectingSlicesInteractive(bool)));
  this->SliceIntersectionsMenu->addAction(this->IntersectingSlicesInteractiveAction);

  // A submenu of its own, so that the refresh can enable or disable both handle switches with one
  // call.
  this->IntersectingSlicesInteractiveOptionsMenu =
    new QMenu(qOrvexViewersToolBar::tr("Interaction options"), this->SliceIntersectionsMenu);
  this->IntersectingSlicesTranslationEnabledAction = this->newSwitchAction(
    qOrvexViewersToolBar::tr("Translate"),
    qOrvexViewersToolBar::tr("Control visibility of translation handles for slice intersection."),
    SLOT(setIntersectingSlicesTranslationEnabled(bool)));
  this->IntersectingSlicesRotationEnabledAction = this->newSwitchAction(
    qOrvexViewersToolBar::tr("Rotate"),
    qOrvexViewersToolBar::tr("Control visibility of rotation handles for slice intersection."),
    SLOT(setIntersectingSlicesRotationEnabled(bool)));
  this->IntersectingSlicesInteractiveOptionsMenu->addAction(
    this->IntersectingSlicesTranslationEnabledAction);
  this->IntersectingSlicesInteractiveOptionsMenu->addAction(
    this->IntersectingSlicesRotationEnabledAction);
  this->SliceIntersectionsMenu->addMenu(this->IntersectingSlicesInteractiveOptionsMenu);
  this->SliceIntersectionsMenu->addSeparator();

  QActionGroup* intersectionModes = newGroup(this->IntersectingSlicesIntersectionModeMapper,
                                             SLOT(setIntersectingSlicesIntersectionMode(int)));
  this->IntersectingSlicesFullLinesAction =
    this->newGroupAction(intersectionModes, this->IntersectingSlicesIntersectionModeMapper,
                         qOrvexViewersToolBar::tr("Full lines"),
                         qOrvexViewersToolBar::tr("Full slice intersection lines extending "
                                                  "across the field of view."),
                         FullLines);
  this->IntersectingSlicesSkipLineCrossingsAction =
    this->newGroupAction(intersectionModes, this->IntersectingSlicesIntersectionModeMapper,
                         qOrvexViewersToolBar::tr("Skip line crossings"),
                         qOrvexViewersToolBar::tr("Slice intersection lines extending across "
                                                  "the field of view with a gap at the "
                                                  "intersection."),
                         SkipLineCrossings);
  // The refresh does not read this mode back from the logic, so the menu shows this starting entry
  // until the user picks another. Checking it here writes nothing to the logic, as only
  // triggered() is mapped.
  this->IntersectingSlicesFullLinesAction->setChecked(true);
  this->SliceIntersectionsMenu->addActions(intersectionModes->actions());
  this->SliceIntersectionsMenu->addSeparator();

  QActionGroup* lineThickness = newGroup(this->IntersectingSlicesLineThicknessMapper,
                                         SLOT(setIntersectingSlicesLineThicknessMode(int)));
  this->IntersectingSlicesFineLinesAction = this->newGroupAction(
    lineThickness, this->IntersectingSlicesLineThicknessMapper,
    qOrvexViewersToolBar::tr("Fine lines"), qOrvexViewersToolBar::tr("Fine lines."), FineLines);
  this->IntersectingSlicesMediumLinesAction =
    this->newGroupAction(lineThickness, this->IntersectingSlicesLineThicknessMapper,
                         qOrvexViewersToolBar::tr("Medium lines"),
                         qOrvexViewersToolBar::tr("Medium lines."), MediumLines);
  this->IntersectingSlicesThickLinesAction = this->newGroupAction(
    lineThickness, this->IntersectingSlicesLineThicknessMapper,
    qOrvexViewersToolBar::tr("Thick lines"), qOrvexViewersToolBar::tr("Thick lines."), ThickLines);
  // A starting display only, like the full lines entry above: the logic is not written.
  this->IntersectingSlicesFineLinesAction->setChecked(true);
  this->SliceIntersectionsMenu->addActions(lineThickness->actions());

  this->IntersectingSlicesVisibleAction = this->newSwitchAction(
    qOrvexViewersToolBar::tr("Slice intersections"),
    qOrvexViewersToolBar::tr("Show how the other slice planes intersect each slice plane."),
    SLOT(setIntersectingSlicesVisibility(bool)));
  this->IntersectingSlicesVisibleAction->setIcon(QIcon(":/Icons/SliceIntersections.png"));
  // The icon and tool tip had to be on the action first or be set on it later, since the button
  // shows those of its default action.
  this->SliceIntersectionsToolButton =
    this->newToolButton(qOrvexViewersToolBar::tr("Slice intersections"),
                        this->SliceIntersectionsMenu, this->IntersectingSlicesVisibleAction);
  q->addWidget(this->SliceIntersectionsToolButton);
}

//-----------------------------------------------------------------------------
std::vector<vtkKivoCrosshairNode*> qOrvexViewersToolBarPrivate::crosshairNodes() const
{
  // The pointers are borrowed from the scene and stay valid only while it holds the nodes, so
  // callers use the list at once and do not store it.
  std::vector<vtkKivoCrosshairNode*> nodes;
  if (!this->KivoScene)
  {
    return nodes;
  }
  vtkSmartPointer<vtkCollection> listed;
  // The scene hands over a new collection with a reference for the caller. TakeReference() adopts
  // it without adding another; a plain assignment would leak the collection.
  listed.TakeReference(this->KivoScene->GetNodesByClass("vtkKivoCrosshairNode"));
  // The test of listed covers a scene that returns no collection.
  for (int i = 0; listed && i < listed->GetNumberOfItems(); ++i)
  {
    if (auto* node = vtkKivoCrosshairNode::SafeDownCast(listed->GetItemAsObject(i)))
    {
      nodes.push_back(node);
    }
  }
  return nodes;
}

//-----------------------------------------------------------------------------
bool qOrvexViewersToolBarPrivate::checkApplicationLogic(const char* function) const
{
  if (!this->ApplicationLogic)
  {
    qWarning().nospace() << function << " failed: application logic is invalid";
    return false;
  }
  return true;
}

//-----------------------------------------------------------------------------
void qOrvexViewersToolBarPrivate::setCrosshairJumpSlicesMode(int jumpSlicesMode)
{
  // All crosshair nodes get the value, not just the one whose state the menu shows. Without a
  // scene the list is empty and the choice has no effect.
  for (vtkKivoCrosshairNode* node : this->crosshairNodes())
  {
    node->SetCrosshairBehavior(jumpSlicesMode);
  }
}

//-----------------------------------------------------------------------------
void qOrvexViewersToolBarPrivate::setCrosshairEnabled(bool enabled)
{
  // Switching on restores the remembered mode, so the menu choice survives a period without a
  // crosshair. This also runs when the refresh changes the toggle, and then writes the mode that
  // was just read.
  const int mode = enabled ? this->CrosshairLastMode : vtkKivoCrosshairNode::NoCrosshair;
  for (vtkKivoCrosshairNode* node : this->crosshairNodes())
  {
    node->SetCrosshairMode(mode);
  }
}

//-----------------------------------------------------------------------------
void qOrvexViewersToolBarPrivate::setCrosshairMode(int mode)
{
  const std::vector<vtkKivoCrosshairNode*> nodes = this->crosshairNodes();
  // NoCrosshair is not remembered, or the toggle would have nothing to bring back. Without nodes
  // the choice reaches nothing, so it is not remembered either. The mode is stored before the loop
  // because a node's change can run the refresh at once, and a toggle changed there writes
  // CrosshairLastMode to all nodes.
  if (!nodes.empty() && mode != vtkKivoCrosshairNode::NoCrosshair)
  {
    this->CrosshairLastMode = mode;
  }
  for (vtkKivoCrosshairNode* node : nodes)
  {
    node->SetCrosshairMode(mode);
  }
}

//-----------------------------------------------------------------------------
void qOrvexViewersToolBarPrivate::setCrosshairThickness(int thicknessMode)
{
  for (vtkKivoCrosshairNode* node : this->crosshairNodes())
  {
    node->SetCrosshairThickness(thicknessMode);
  }
}

//-----------------------------------------------------------------------------
void qOrvexViewersToolBarPrivate::setIntersectingSlicesLineThicknessMode(int mode)
{
  // From the menu, mode is FineLines, MediumLines or ThickLines. Without logic the choice is
  // dropped after the warning.
  if (this->checkApplicationLogic(Q_FUNC_INFO))
  {
    this->ApplicationLogic->SetIntersectingSlicesLineThicknessMode(mode);
  }
}

//-----------------------------------------------------------------------------
void qOrvexViewersToolBarPrivate::setIntersectingSlicesIntersectionMode(int mode)
{
  // From the menu, mode is FullLines or SkipLineCrossings.
  if (this->checkApplicationLogic(Q_FUNC_INFO))
  {
    this->ApplicationLogic->SetIntersectingSlicesIntersectionMode(mode);
  }
}

//-----------------------------------------------------------------------------
void qOrvexViewersToolBarPrivate::setIntersectingSlicesVisibility(bool visible)
{
  if (this->checkApplicationLogic(Q_FUNC_INFO))
  {
    // The four switches share this setter of the logic and differ only in the enumerator passed.
    this->ApplicationLogic->SetIntersectingSlicesEnabled(
      vtkOrvexApplicationLogic::IntersectingSlicesVisibility, visible);
  }
}

//-----------------------------------------------------------------------------
void qOrvexViewersToolBarPrivate::setIntersectingSlicesInteractive(bool interactive)
{
  if (this->checkApplicationLogic(Q_FUNC_INFO))
  {
    // The line mode and thickness entries depend on this switch, but their enabled state follows
    // only at the next refresh, for instance when the menu is opened again.
    this->ApplicationLogic->SetIntersectingSlicesEnabled(
      vtkOrvexApplicationLogic::IntersectingSlicesInteractive, interactive);
  }
}

//-----------------------------------------------------------------------------
void qOrvexViewersToolBarPrivate::setIntersectingSlicesTranslationEnabled(bool enabled)
{
  if (this->checkApplicationLogic(Q_FUNC_INFO))
  {
    this->ApplicationLogic->SetIntersectingSlicesEnabled(
      vtkOrvexApplicationLogic::IntersectingSlicesTranslation, enabled);
  }
}

//-----------------------------------------------------------------------------
void qOrvexViewersToolBarPrivate::setIntersectingSlicesRotationEnabled(bool enabled)
{
  if (this->checkApplicationLogic(Q_FUNC_INFO))
  {
    this->ApplicationLogic->SetIntersectingSlicesEnabled(
      vtkOrvexApplicationLogic::IntersectingSlicesRotation, enabled);
  }
}

//-----------------------------------------------------------------------------
void qOrvexViewersToolBarPrivate::setKivoScene(vtkKivoScene* scene)
{
  Q_Q(qOrvexViewersToolBar);
  // Setting the same scene again, or null after null, leaves the connections and the enabled state
  // as they are.
  if (scene == this->KivoScene)
  {
    return;
  }
  // These calls move each connection from the old scene to the new one, so they must come before
  // KivoScene is assigned. With the assignment first, the old scene would no longer be known here
  // and its events would still arrive.
  this->qvtkReconnect(this->KivoScene, scene, vtkKivoScene::StartCloseEvent,
                      SLOT(OnKivoSceneStartClose()));
  this->qvtkReconnect(this->KivoScene, scene, vtkKivoScene::EndImportEvent,
                      SLOT(OnKivoSceneEndImport()));
  this->qvtkReconnect(this->KivoScene, scene, vtkKivoScene::EndCloseEvent,
                      SLOT(OnKivoSceneEndClose()));
  this->KivoScene = scene;
  // One crosshair node is followed at a time: the last one listed.
  for (vtkKivoCrosshairNode* node : this->crosshairNodes())
  {
    // This form drops the slot's earlier connection for the event before making the new one. With
    // nodes A and B in the list, A is connected first and then replaced by B; a change to A alone
    // shows up at the next refresh that something else starts.
    this->qvtkReconnect(node, vtkCommand::ModifiedEvent, SLOT(onCrosshairNodeModeChangedEvent()));
  }
  // Without a scene the bar is disabled and skips the refresh, so its entries keep their last
  // state.
  q->setEnabled(this->KivoScene != nullptr);
  if (this->KivoScene)
  {
    this->updateWidgetFromKivo();
  }
}

//-----------------------------------------------------------------------------
void qOrvexViewersToolBarPrivate::updateWidgetFromKivo()
{
  // Reads the current state afresh and keeps no copy of it apart from CrosshairLastMode, so it may
  // be called at any time and as often as needed.
  const std::vector<vtkKivoCrosshairNode*> nodes = this->crosshairNodes();
  vtkKivoCrosshairNode* crosshairNode = nodes.empty() ? nullptr : nodes.back();
  for (vtkKivoCrosshairNode* node : nodes)
  {
    // A node with the singleton tag "default" wins over the last one listed. For A without a tag,
    // B tagged "default" and C, the menu shows B; if B had no such tag, it would show C. The tag
    // may be null, so that is tested before the comparison.
    if (node->GetSingletonTag() && QLatin1String(node->GetSingletonTag()) == "default")
    {
      crosshairNode = node;
      break;
    }
  }
  if (crosshairNode)
  {
    // A value without an entry (crosshair modes 3 and 4) leaves the group's choice as it was.
    auto check = [](ctkSignalMapper* mapper, int value)
    {
      // mapping() gives null for a value without an entry, and the cast passes that null on.
      if (auto* action = qobject_cast<QAction*>(mapper->mapping(value)))
      {
        action->setChecked(true);
      }
    };
    // Checking one entry unchecks the others, because the groups are exclusive.
    check(this->CrosshairJumpSlicesMapper, crosshairNode->GetCrosshairBehavior());
    check(this->CrosshairMapper, crosshairNode->GetCrosshairMode());
    check(this->CrosshairThicknessMapper, crosshairNode->GetCrosshairThickness());
    const int mode = crosshairNode->GetCrosshairMode();
    // This must come before the toggle is set below. If a node goes from NoCrosshair to
    // ShowSmallBasic while ShowBasic is remembered, the toggle switches on and
    // setCrosshairEnabled(true) writes CrosshairLastMode to all nodes; with the old value still
    // there, ShowSmallBasic would be overwritten by ShowBasic.
    if (mode != vtkKivoCrosshairNode::NoCrosshair)
    {
      this->CrosshairLastMode = mode;
    }
    // A change of the toggle writes this same mode (or none) to every crosshair node, which
    // ends the chain here: nothing changes the second time.
    this->CrosshairToggleAction->setChecked(mode != vtkKivoCrosshairNode::NoCrosshair);
  }

  // Without logic the intersection entries keep their checks and enabled states.
  if (this->ApplicationLogic)
  {
    this->IntersectingSlicesVisibleAction->setChecked(
      this->ApplicationLogic->GetIntersectingSlicesEnabled(
        vtkOrvexApplicationLogic::IntersectingSlicesVisibility));
    this->IntersectingSlicesInteractiveAction->setChecked(
      this->ApplicationLogic->GetIntersectingSlicesEnabled(
        vtkOrvexApplicationLogic::IntersectingSlicesInteractive));
    // Read from the action just updated, so this has to follow the setChecked() above. The line
    // entries depend on interaction, while the options submenu below depends on visibility.
    const bool interactive = this->IntersectingSlicesInteractiveAction->isChecked();
    for (QAction* action :
         { this->IntersectingSlicesFullLinesAction, this->IntersectingSlicesSkipLineCrossingsAction,
           this->IntersectingSlicesFineLinesAction, this->IntersectingSlicesMediumLinesAction,
           this->IntersectingSlicesThickLinesAction })
    {
      action->setEnabled(interactive);
    }
    this->IntersectingSlicesInteractiveOptionsMenu->setEnabled(
      this->IntersectingSlicesVisibleAction->isChecked());
    // Updated even while the submenu is disabled, so both switches are already right when it
    // becomes available.
    this->IntersectingSlicesTranslationEnabledAction->setChecked(
      this->ApplicationLogic->GetIntersectingSlicesEnabled(
        vtkOrvexApplicationLogic::IntersectingSlicesTranslation));
    this->IntersectingSlicesRotationEnabledAction->setChecked(
      this->ApplicationLogic->GetIntersectingSlicesEnabled(
        vtkOrvexApplicationLogic::IntersectingSlicesRotation));
  }
}

//-----------------------------------------------------------------------------
void qOrvexViewersToolBarPrivate::OnKivoSceneStartClose()
{
  Q_Q(qOrvexViewersToolBar);
  // Keeps the user from writing to crosshair nodes while the scene is being emptied.
  q->setEnabled(false);
}

//-----------------------------------------------------------------------------
void qOrvexViewersToolBarPrivate::OnKivoSceneEndImport()
{
  Q_Q(qOrvexViewersToolBar);
  // Ends the wait of an import that replaces the scene: the start of the close disabled the bar,
  // the end of the close was passed over inside the batch, and the bar comes back here with the
  // imported nodes.
  q->setEnabled(true);
  this->updateWidgetFromKivo();
}

//-----------------------------------------------------------------------------
void qOrvexViewersToolBarPrivate::OnKivoSceneEndClose()
{
  Q_Q(qOrvexViewersToolBar);
  // A close inside a batch (an import that replaces the scene) waits for the batch's end.
  if (this->KivoScene && !(this->KivoScene->GetStates() & vtkKivoScene::BatchProcessState))
  {
    // A plain close ends here, with no import to follow. The refresh then shows what crosshair
    // nodes remain, or keeps the last choices if there are none.
    q->setEnabled(true);
    this->updateWidgetFromKivo();
  }
}

//-----------------------------------------------------------------------------
void qOrvexViewersToolBarPrivate::onCrosshairNodeModeChangedEvent()
{
  // Runs for each modification of the observed node, including those written by this bar. In that
  // case the entries already match and the refresh settles without further writes.
  this->updateWidgetFromKivo();
}

//-----------------------------------------------------------------------------
void qOrvexViewersToolBarPrivate::onSliceDisplayNodeChangedEvent()
{
  this->updateWidgetFromKivo();
}

//-----------------------------------------------------------------------------
qOrvexViewersToolBar::qOrvexViewersToolBar(const QString& title, QWidget* parent)
  : qOrvexViewersToolBar(parent)
{
  // The delegated constructor has already built the whole bar by this point; only the title is
  // added.
  this->setWindowTitle(title);
}

//-----------------------------------------------------------------------------
qOrvexViewersToolBar::qOrvexViewersToolBar(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexViewersToolBarPrivate(*this))
{
  Q_D(qOrvexViewersToolBar);
  // Called from the body, because init() adds widgets to the tool bar and makes it their parent,
  // so the base class must be constructed first.
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexViewersToolBar::~qOrvexViewersToolBar() = default;

//-----------------------------------------------------------------------------
void qOrvexViewersToolBar::setApplicationLogic(vtkOrvexApplicationLogic* logic)
{
  Q_D(qOrvexViewersToolBar);
  // Only stored: the entries show the new logic's state at the next refresh. Setting the logic
  // before the scene lets the refresh in setKivoScene() pick it up straight away.
  d->ApplicationLogic = logic;
}

//-----------------------------------------------------------------------------
void qOrvexViewersToolBar::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qOrvexViewersToolBar);
  d->setKivoScene(scene);
}

#include "moc_qOrvexViewersToolBar.cpp"
#include "qOrvexViewersToolBar.moc"
