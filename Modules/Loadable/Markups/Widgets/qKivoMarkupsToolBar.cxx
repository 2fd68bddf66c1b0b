/*
 * Gathers create buttons for the registered markups types, a selector for the active markup,
 * placing controls and shortcuts in one tool bar. The selection node holds which markup is active:
 * a choice in the selector is written there, and the node's events lead to updateWidgetFromKivo(),
 * which refreshes the selector and the place widget. Both singleton nodes come from the
 * application logic and are taken again when the scene changes or a batch ends. The constructor
 * makes only the selector and the shortcuts; initializeToolBarLayout() has to follow once the
 * Markups logic exists.
 */
#include "qKivoMarkupsToolBar.h"

#include "qOrvexMarkupsPlaceWidget.h"

#include "qOrvexApplication.h"
#include "qOrvexCoreApplication.h"
#include "qOrvexLayoutManager.h"
#include "qOrvexModuleManager.h"

#include "qKivoNodeComboBox.h"

#include "vtkKivoInteractionNode.h"
#include "vtkKivoMarkupsNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkOrvexApplicationLogic.h"
#include "vtkOrvexMarkupsLogic.h"

#include <QDebug>
#include <QPushButton>
#include <QShortcut>
#include <QSignalMapper>

#include <vtkCommand.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <set>

//-----------------------------------------------------------------------------
class qKivoMarkupsToolBarPrivate : public QObject
{
  Q_OBJECT
  QVTK_OBJECT
  Q_DECLARE_PUBLIC(qKivoMarkupsToolBar);

protected:
  qKivoMarkupsToolBar* const q_ptr;

public:
  explicit qKivoMarkupsToolBarPrivate(qKivoMarkupsToolBar& object)
    : q_ptr(&object)
  {
  }
  void init();
  // Moves the batch observers, hands the scene to the child widgets and takes the nodes again.
  // Passing the current scene returns early, so this cannot be used to force a refresh.
  void setKivoScene(vtkKivoScene* newScene);
  /// Takes the interaction and selection nodes from the application logic again.
  void takeNodesFromApplicationLogic();
  void addSetModuleButton(vtkOrvexMarkupsLogic* logic, const QString& moduleName);
  /// The Markups module's logic of the application logic, or null.
  vtkOrvexMarkupsLogic* markupsLogic() const;
  /// The tool bar's widget of that object name, or null.
  QWidget* toolBarWidget(const QString& objectName) const;

  // Holds a reference, so the old scene still exists when setKivoScene() removes the observers
  // from it.
  vtkSmartPointer<vtkKivoScene> KivoScene;
  vtkSmartPointer<vtkOrvexApplicationLogic> ApplicationLogic;
  // The weak pointers keep neither node alive and turn null when the node is deleted;
  // updateWidgetFromKivo() then disables the tool bar instead of using a dead pointer.
  vtkWeakPointer<vtkKivoInteractionNode> InteractionNode;
  vtkWeakPointer<vtkKivoSelectionNode> SelectionNode;
  // The fallback in two places: for the create shortcut when no markup is active, and for place
  // mode when the selection node names no class.
  QString DefaultPlaceClassName = "vtkKivoMarkupsFiducialNode";
  // Marks the selector's position in the tool bar; updateToolBarLayout() inserts new create
  // buttons in front of it.
  QAction* NodeSelectorAction = nullptr;
  qKivoNodeComboBox* NodeSelector = nullptr;
  // Null until initializeToolBarLayout() has found the Markups logic, so its users test it first.
  qOrvexMarkupsPlaceWidget* PlaceWidget = nullptr;

public Q_SLOTS:
  void onKivoSceneStartBatchProcess();
  void onKivoSceneEndBatchProcess();
  void updateWidgetFromKivo();
  void onSetModule(const QString& moduleName);
};

namespace
{
// Used both to name a button and to find it again: "Line" gives "CreateLinePushButton". The
// clean-up loop in updateToolBarLayout() recognizes create buttons by this prefix and suffix, so
// the two places must change together.
QString createButtonName(const QString& markupsType)
{
  return QString("Create%1PushButton").arg(markupsType);
}
} // namespace

//-----------------------------------------------------------------------------
void qKivoMarkupsToolBarPrivate::init()
{
  Q_Q(qKivoMarkupsToolBar);
  q->addCreateNodeShortcut("Ctrl+Shift+A");
  q->addTogglePersistenceShortcut("Ctrl+Shift+T");
  q->addPlacePointShortcut("Ctrl+Shift+Space");

  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  vtkKivoScene* applicationScene = application ? application->kivoScene() : nullptr;

  // Has to exist before setKivoScene() is called at the end of this method, which uses it without
  // a null test.
  this->NodeSelector = new qKivoNodeComboBox(q);
  this->NodeSelector->setObjectName("MarkupsNodeSelector");
  this->NodeSelector->setNodeTypes(QStringList("vtkKivoMarkupsNode"));
  this->NodeSelector->setNoneEnabled(false);
  this->NodeSelector->setAddEnabled(false);
  this->NodeSelector->setRenameEnabled(true);
  this->NodeSelector->setEditEnabled(true);
  this->NodeSelector->setMaximumWidth(165);
  this->NodeSelector->setEnabled(true);
  this->NodeSelector->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  this->NodeSelector->setToolTip(qKivoMarkupsToolBar::tr("Select active markup"));
  this->NodeSelector->setKivoScene(applicationScene);
  this->NodeSelectorAction = q->addWidget(this->NodeSelector);
  // This connection only passes the news on: a change of the current node is announced to
  // listeners of the tool bar, also when updateWidgetFromKivo() caused it.
  QObject::connect(this->NodeSelector,
                   QOverload<vtkKivoNode*>::of(&qKivoNodeComboBox::currentNodeChanged), q,
                   &qKivoMarkupsToolBar::activeMarkupsNodeChanged);
  // This connection is the one that writes: the activated node becomes the active one in the
  // selection node.
  QObject::connect(this->NodeSelector, &qKivoNodeComboBox::nodeActivated, q,
                   &qKivoMarkupsToolBar::onMarkupsNodeChanged);

  // Set before the scene, because setKivoScene() takes the interaction and selection nodes from
  // this logic and would get null for both without it.
  this->ApplicationLogic = application ? application->applicationLogic() : nullptr;
  this->setKivoScene(applicationScene);
}

//-----------------------------------------------------------------------------
vtkOrvexMarkupsLogic* qKivoMarkupsToolBarPrivate::markupsLogic() const
{
  // Looked up on each call and not stored, so a logic given later through setApplicationLogic(),
  // or a Markups logic that appears later, is found.
  return this->ApplicationLogic
           ? vtkOrvexMarkupsLogic::SafeDownCast(this->ApplicationLogic->GetModuleLogic("Markups"))
           : nullptr;
}

QWidget* qKivoMarkupsToolBarPrivate::toolBarWidget(const QString& objectName) const
{
  Q_Q(const qKivoMarkupsToolBar);
  // Widgets placed in a tool bar are reached through their actions; the first one with a matching
  // name is returned.
  for (QAction* action : q->actions())
  {
    QWidget* widget = q->widgetForAction(action);
    if (widget && widget->objectName() == objectName)
    {
      return widget;
    }
  }
  return nullptr;
}

//-----------------------------------------------------------------------------
void qKivoMarkupsToolBarPrivate::setKivoScene(vtkKivoScene* newScene)
{
  Q_Q(qKivoMarkupsToolBar);
  if (newScene == this->KivoScene)
  {
    return;
  }
  // KivoScene still holds the old scene here, which is how its observers can be dropped. Assigning
  // the new scene first would leave them in place.
  this->qvtkReconnect(this->KivoScene, newScene, vtkKivoScene::StartBatchProcessEvent,
                      SLOT(onKivoSceneStartBatchProcess()));
  this->qvtkReconnect(this->KivoScene, newScene, vtkKivoScene::EndBatchProcessEvent,
                      SLOT(onKivoSceneEndBatchProcess()));
  this->KivoScene = newScene;

  this->NodeSelector->setKivoScene(newScene);
  if (this->PlaceWidget)
  {
    this->PlaceWidget->setKivoScene(newScene);
  }
  // Runs after KivoScene is assigned, since it tests that member and yields null nodes without a
  // scene.
  this->takeNodesFromApplicationLogic();
  // These events come on top of the ModifiedEvent that setSelectionNode() observes. They are
  // connected to the node SelectionNode holds at this moment, so the nodes must have been taken
  // before.
  for (unsigned long event : { vtkKivoSelectionNode::ActivePlaceNodeClassNameChangedEvent,
                               vtkKivoSelectionNode::PlaceNodeClassNameListModifiedEvent })
  {
    this->qvtkReconnect(this->SelectionNode, event, SLOT(updateWidgetFromKivo()));
  }
  // Not the final state: updateWidgetFromKivo() decides next and disables the tool bar again if
  // either node is missing.
  q->setEnabled(newScene != nullptr);
  this->updateWidgetFromKivo();
}

void qKivoMarkupsToolBarPrivate::takeNodesFromApplicationLogic()
{
  Q_Q(qKivoMarkupsToolBar);
  // Both are required, so when the scene goes away the nodes are let go even though the logic
  // remains.
  const bool valid = this->ApplicationLogic && this->KivoScene;
  // Each setter refreshes the tool bar when its node changes. On the first run the interaction
  // node arrives while the selection node is still null, so the tool bar is disabled briefly and
  // enabled again by the second call.
  q->setInteractionNode(valid ? this->ApplicationLogic->GetInteractionNode() : nullptr);
  q->setSelectionNode(valid ? this->ApplicationLogic->GetSelectionNode() : nullptr);
}

void qKivoMarkupsToolBarPrivate::onKivoSceneStartBatchProcess()
{
  Q_Q(qKivoMarkupsToolBar);
  q->setEnabled(false);
}

void qKivoMarkupsToolBarPrivate::onKivoSceneEndBatchProcess()
{
  Q_Q(qKivoMarkupsToolBar);
  q->setEnabled(true);
  // A scene close or import may have replaced the singleton nodes.
  this->takeNodesFromApplicationLogic();
  // Needed even if the nodes are the same as before: the setters then return early without a
  // refresh, and the unconditional setEnabled(true) above would stand although a node may be
  // missing.
  this->updateWidgetFromKivo();
}

void qKivoMarkupsToolBarPrivate::updateWidgetFromKivo()
{
  Q_Q(qKivoMarkupsToolBar);
  // With either node missing the method stops here or at the next test, and the selector and place
  // widget keep what they showed last.
  if (!this->InteractionNode)
  {
    qDebug() << "Markups ToolBar: no interaction node";
    q->setEnabled(false);
    return;
  }
  if (!this->SelectionNode)
  {
    q->setEnabled(false);
    return;
  }
  q->setEnabled(true);

  // The active node is never stored here: it is what the selection node says.
  vtkKivoMarkupsNode* activeNode = nullptr;
  vtkKivoScene* scene = this->SelectionNode->GetScene();
  const char* activeID = this->SelectionNode->GetActivePlaceNodeID();
  if (scene && activeID)
  {
    // An active node that is not a markups node gives null here and is treated like no active
    // node.
    activeNode = vtkKivoMarkupsNode::SafeDownCast(scene->GetNodeByID(activeID));
  }
  this->NodeSelector->setCurrentNode(activeNode);
  if (this->PlaceWidget)
  {
    this->PlaceWidget->setEnabled(true);
    // The place widget gets the same nodes as this tool bar and the same active node as the
    // selector, so the two controls agree.
    this->PlaceWidget->setInteractionNode(this->InteractionNode);
    this->PlaceWidget->setSelectionNode(this->SelectionNode);
    this->PlaceWidget->setCurrentNode(activeNode);
  }
}

//-----------------------------------------------------------------------------
void qKivoMarkupsToolBarPrivate::addSetModuleButton(vtkOrvexMarkupsLogic* /*logic*/,
                                                    const QString& moduleName)
{
  Q_Q(qKivoMarkupsToolBar);
  auto* button = new QPushButton();
  // The name does not start with "Create", so updateToolBarLayout() leaves this button alone when
  // it removes those of unregistered types.
  button->setObjectName(moduleName + " module shortcut");
  button->setToolTip("Open the " + moduleName + " module");
  button->setIcon(QIcon(":/Icons/" + moduleName + ".png"));
  // Turns the click, which carries no module name, into a call of onSetModule() with one. As a
  // child of the button, the mapper is deleted with it.
  auto* mapper = new QSignalMapper(button);
  mapper->setMapping(button, moduleName);
  QObject::connect(button, &QPushButton::clicked, mapper, QOverload<>::of(&QSignalMapper::map));
  QObject::connect(mapper, &QSignalMapper::mappedString, this,
                   &qKivoMarkupsToolBarPrivate::onSetModule);
  q->addWidget(button);
}

void qKivoMarkupsToolBarPrivate::onSetModule(const QString& moduleName)
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  qOrvexModuleManager* moduleManager = application ? application->moduleManager() : nullptr;
  // An unknown module, like an application without a layout manager below, makes the button do
  // nothing.
  if (!moduleManager || !moduleManager->module(moduleName))
  {
    return;
  }
  qOrvexApplication* guiApplication = qOrvexApplication::application();
  if (!guiApplication || !guiApplication->layoutManager())
  {
    return;
  }
  guiApplication->layoutManager()->setCurrentModule(moduleName);
}

//-----------------------------------------------------------------------------
qKivoMarkupsToolBar::qKivoMarkupsToolBar(const QString& title, QWidget* parent)
  : Superclass(title, parent)
  , d_ptr(new qKivoMarkupsToolBarPrivate(*this))
{
  Q_D(qKivoMarkupsToolBar);
  d->init();
}

qKivoMarkupsToolBar::qKivoMarkupsToolBar(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoMarkupsToolBarPrivate(*this))
{
  Q_D(qKivoMarkupsToolBar);
  d->init();
}

qKivoMarkupsToolBar::~qKivoMarkupsToolBar()
{
  Q_D(qKivoMarkupsToolBar);
  // The children go after this object has stopped being a tool bar: nothing they say on the way
  // may reach it.
  QObject::disconnect(d->NodeSelector, nullptr, this, nullptr);
  // Still null if initializeToolBarLayout() has not created it.
  if (d->PlaceWidget)
  {
    QObject::disconnect(d->PlaceWidget, nullptr, this, nullptr);
  }
}

//-----------------------------------------------------------------------------
void qKivoMarkupsToolBar::initializeToolBarLayout()
{
  Q_D(qKivoMarkupsToolBar);
  // The application logic must already know the Markups logic, otherwise nothing is added and only
  // a warning is printed. Call this once: every successful call adds another place widget,
  // separator and module button.
  vtkOrvexMarkupsLogic* logic = d->markupsLogic();
  if (!logic)
  {
    qWarning().noquote()
      << "void qKivoMarkupsToolBar::initializeToolBarLayout() failed: invalid markups logic";
    return;
  }

  d->PlaceWidget = new qOrvexMarkupsPlaceWidget(this);
  d->PlaceWidget->setObjectName("MarkupsPlaceWidget");
  d->PlaceWidget->setDeleteAllControlPointsOptionVisible(true);
  d->PlaceWidget->setPlaceMultipleMarkups(qOrvexMarkupsPlaceWidget::ShowPlaceMultipleMarkupsOption);
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  d->PlaceWidget->setKivoScene(application ? application->kivoScene() : nullptr);
  this->addWidget(d->PlaceWidget);
  QObject::connect(d->PlaceWidget, &qOrvexMarkupsPlaceWidget::activeMarkupsPlaceModeChanged, this,
                   &qKivoMarkupsToolBar::activeMarkupsPlaceModeChanged);

  this->addSeparator();
  d->addSetModuleButton(nullptr, "Markups");

  // Types that are registered or unregistered later change the buttons through these events; the
  // direct call below covers the types already registered.
  this->qvtkConnect(logic, vtkOrvexMarkupsLogic::MarkupRegistered, SLOT(updateToolBarLayout()));
  this->qvtkConnect(logic, vtkOrvexMarkupsLogic::MarkupUnregistered, SLOT(updateToolBarLayout()));
  this->updateToolBarLayout();
}

void qKivoMarkupsToolBar::updateToolBarLayout()
{
  Q_D(qKivoMarkupsToolBar);
  vtkOrvexMarkupsLogic* logic = d->markupsLogic();
  if (!logic)
  {
    qWarning().noquote()
      << "void qKivoMarkupsToolBar::updateToolBarLayout() failed: invalid markups logic";
    return;
  }

  QSet<QString> registeredButtonNames;
  for (const std::string& type : logic->GetRegisteredMarkupsTypes())
  {
    const QString markupsType = QString::fromStdString(type);
    // Recorded before the tests below, so that a registered type which currently offers no button
    // still counts as registered and a button it already has is not removed further down.
    registeredButtonNames.insert(createButtonName(markupsType));
    // The prototype node only supplies the new button's tool tip, icon and class name; it is not
    // the node that a click creates.
    vtkKivoMarkupsNode* prototype = logic->GetNodeByMarkupsType(type.c_str());
    if (!prototype || !logic->GetCreateMarkupsPushButton(type.c_str()))
    {
      continue;
    }
    // Named and found again by the registered type name, so that an update keeps the button.
    const QString buttonName = createButtonName(markupsType);
    if (d->toolBarWidget(buttonName))
    {
      continue;
    }
    auto* button = new QPushButton();
    button->setObjectName(buttonName);
    button->setToolTip(
      tr("Create new %1").arg(QString::fromStdString(prototype->GetTypeDisplayName())));
    button->setIcon(QIcon(prototype->GetIcon()));
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Before the selector, so after the create buttons already there.
    this->insertWidget(d->NodeSelectorAction, button);
    // The button is named after the markups type, but a click passes on the class name, which is
    // what onAddNewMarkupsNodeByClass() hands to the logic.
    auto* mapper = new QSignalMapper(button);
    mapper->setMapping(button, QString(prototype->GetClassName()));
    QObject::connect(button, &QPushButton::clicked, mapper, QOverload<>::of(&QSignalMapper::map));
    QObject::connect(mapper, &QSignalMapper::mappedString, this,
                     &qKivoMarkupsToolBar::onAddNewMarkupsNodeByClass);
  }

  // actions() returns a list of its own, so deleting an action inside the loop does not disturb
  // the iteration.
  const QList<QAction*> actions = this->actions();
  for (auto it = actions.crbegin(); it != actions.crend(); ++it)
  {
    QWidget* widget = this->widgetForAction(*it);
    if (!widget)
    {
      continue;
    }
    const QString name = widget->objectName();
    // If "Line" is no longer registered, "CreateLinePushButton" passes all three tests and goes.
    // "MarkupsNodeSelector" and "Markups module shortcut" fail the first one and stay.
    if (name.startsWith("Create") && name.endsWith("PushButton") &&
        !registeredButtonNames.contains(name))
    {
      // The action made for the widget owns it: deleting it takes the button out and deletes it.
      delete *it;
    }
  }
}

//-----------------------------------------------------------------------------
void qKivoMarkupsToolBar::addCreateNodeShortcut(QString keySequence)
{
  // Each call adds a shortcut and replaces none. Two enabled shortcuts with the same keys in one
  // window are ambiguous to Qt, which then does not emit activated(), so a sequence should be
  // added only once.
  auto* shortcut = new QShortcut(QKeySequence(keySequence), this);
  // The keys work while the window that holds the tool bar is active; the tool bar itself does not
  // need the focus.
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, this,
                   &qKivoMarkupsToolBar::onCreateNodeShortcut);
}

void qKivoMarkupsToolBar::addTogglePersistenceShortcut(QString keySequence)
{
  auto* shortcut = new QShortcut(QKeySequence(keySequence), this);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, this,
                   &qKivoMarkupsToolBar::onTogglePersistenceShortcut);
}

void qKivoMarkupsToolBar::addPlacePointShortcut(QString keySequence)
{
  auto* shortcut = new QShortcut(QKeySequence(keySequence), this);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, this,
                   &qKivoMarkupsToolBar::onPlacePointShortcut);
}

//-----------------------------------------------------------------------------
vtkKivoInteractionNode* qKivoMarkupsToolBar::interactionNode() const
{
  Q_D(const qKivoMarkupsToolBar);
  return d->InteractionNode;
}

vtkKivoSelectionNode* qKivoMarkupsToolBar::selectionNode() const
{
  Q_D(const qKivoMarkupsToolBar);
  return d->SelectionNode;
}

// Answers with the selector's current node, which matches the selection node once
// updateWidgetFromKivo() has run; null when nothing is selected.
vtkKivoMarkupsNode* qKivoMarkupsToolBar::activeMarkupsNode()
{
  Q_D(qKivoMarkupsToolBar);
  return vtkKivoMarkupsNode::SafeDownCast(d->NodeSelector->currentNode());
}

//-----------------------------------------------------------------------------
void qKivoMarkupsToolBar::setApplicationLogic(vtkOrvexApplicationLogic* logic)
{
  Q_D(qKivoMarkupsToolBar);
  // Only stores the logic. The interaction and selection nodes are taken from it at the next
  // change of scene or end of a batch, so set it before the scene.
  d->ApplicationLogic = logic;
}

void qKivoMarkupsToolBar::setKivoScene(vtkKivoScene* newScene)
{
  Q_D(qKivoMarkupsToolBar);
  d->setKivoScene(newScene);
}

void qKivoMarkupsToolBar::setInteractionNode(vtkKivoInteractionNode* interactionNode)
{
  Q_D(qKivoMarkupsToolBar);
  if (interactionNode == d->InteractionNode)
  {
    return;
  }
  // The member still holds the old node, whose observer has to be removed, so it is replaced
  // afterwards. The connection is made on the private object because the slot belongs to it.
  d->qvtkReconnect(d->InteractionNode, interactionNode, vtkCommand::ModifiedEvent,
                   SLOT(updateWidgetFromKivo()));
  d->InteractionNode = interactionNode;
  d->updateWidgetFromKivo();
}

void qKivoMarkupsToolBar::setSelectionNode(vtkKivoSelectionNode* selectionNode)
{
  Q_D(qKivoMarkupsToolBar);
  if (selectionNode == d->SelectionNode)
  {
    return;
  }
  d->qvtkReconnect(d->SelectionNode, selectionNode, vtkCommand::ModifiedEvent,
                   SLOT(updateWidgetFromKivo()));
  d->SelectionNode = selectionNode;
  d->updateWidgetFromKivo();
}

void qKivoMarkupsToolBar::setActiveMarkupsNode(vtkKivoMarkupsNode* newActiveMarkupsNode)
{
  Q_D(qKivoMarkupsToolBar);
  vtkKivoSelectionNode* selectionNode =
    d->ApplicationLogic && d->KivoScene ? d->ApplicationLogic->GetSelectionNode() : nullptr;
  // Only setting a node needs a selection node and is reported as a failure; a null node without
  // one leaves nothing to clear and passes silently.
  if (newActiveMarkupsNode && !selectionNode)
  {
    qWarning().noquote() << "void qKivoMarkupsToolBar::setActiveMarkupsNode(vtkKivoMarkupsNode *) "
                            "failed: invalid selection node";
    return;
  }
  if (selectionNode)
  {
    // Nothing but the selection node is written here. The selector and the place widget follow
    // when its event reaches updateWidgetFromKivo().
    selectionNode->SetActivePlaceNodeID(newActiveMarkupsNode ? newActiveMarkupsNode->GetID()
                                                             : nullptr);
  }
}

void qKivoMarkupsToolBar::onMarkupsNodeChanged(vtkKivoNode* node)
{
  // A null node, or one that is not a markups node, clears the active markup.
  this->setActiveMarkupsNode(vtkKivoMarkupsNode::SafeDownCast(node));
}

void qKivoMarkupsToolBar::setPersistence(bool persistent)
{
  Q_D(qKivoMarkupsToolBar);
  if (d->PlaceWidget)
  {
    d->PlaceWidget->setPlaceModePersistency(persistent);
  }
}

void qKivoMarkupsToolBar::interactionModeActionTriggered(bool toggled)
{
  Q_D(qKivoMarkupsToolBar);
  // Works only as a slot of a QAction whose data holds the interaction mode: a direct call has no
  // sender and does nothing. An action being switched off is ignored too.
  auto* action = qobject_cast<QAction*>(this->sender());
  if (!toggled || !action)
  {
    return;
  }
  const int mode = action->data().toInt();
  if (!d->InteractionNode)
  {
    return;
  }
  d->InteractionNode->SetCurrentInteractionMode(mode);
  // The mode is read back from the node, so the rest depends on the mode it really has and not on
  // the one requested.
  if (d->InteractionNode->GetCurrentInteractionMode() != vtkKivoInteractionNode::Place ||
      !d->ApplicationLogic || !d->KivoScene)
  {
    return;
  }
  vtkKivoSelectionNode* selectionNode = d->ApplicationLogic->GetSelectionNode();
  if (!selectionNode)
  {
    return;
  }
  const char* className = selectionNode->GetActivePlaceNodeClassName();
  // Place mode needs a class to place. One that is already named is kept; null or an empty name is
  // replaced by the default.
  if (!className || !*className)
  {
    selectionNode->SetReferenceActivePlaceNodeClassName(d->DefaultPlaceClassName.toUtf8());
  }
}

void qKivoMarkupsToolBar::onAddNewMarkupsNodeByClass(const QString& className)
{
  Q_D(qKivoMarkupsToolBar);
  vtkOrvexMarkupsLogic* logic = d->markupsLogic();
  vtkKivoMarkupsNode* node =
    logic ? logic->AddNewMarkupsNode(className.toStdString(), std::string(), nullptr) : nullptr;
  if (!node)
  {
    qCritical().noquote() << "void qKivoMarkupsToolBar::onAddNewMarkupsNodeByClass(const QString "
                             "&): failed to create new markups node by class " +
                               className;
    return;
  }
  // Refreshes before place mode is turned on, so that the place widget already has the current
  // active node when placing starts.
  d->updateWidgetFromKivo();
  if (d->PlaceWidget)
  {
    d->PlaceWidget->setPlaceModeEnabled(true);
  }
}

void qKivoMarkupsToolBar::onCreateNodeShortcut()
{
  Q_D(qKivoMarkupsToolBar);
  // Repeats the kind of markup in use: with a line node active, the shortcut makes another line
  // node. Without an active markup or a place widget the default class is used.
  QString className = d->DefaultPlaceClassName;
  if (this->activeMarkupsNode() && d->PlaceWidget && d->PlaceWidget->currentNode())
  {
    className = d->PlaceWidget->currentNode()->GetClassName();
  }
  this->onAddNewMarkupsNodeByClass(className);
}

void qKivoMarkupsToolBar::onTogglePersistenceShortcut()
{
  Q_D(qKivoMarkupsToolBar);
  if (d->PlaceWidget)
  {
    // The state lives in the place widget and is read from it at each press, so the shortcut stays
    // in step with changes made there.
    d->PlaceWidget->setPlaceModePersistency(!d->PlaceWidget->placeModePersistency());
  }
}

void qKivoMarkupsToolBar::onPlacePointShortcut()
{
  Q_D(qKivoMarkupsToolBar);
  if (d->PlaceWidget)
  {
    // Flips place mode in the same way; before the place widget exists the keys have no effect.
    d->PlaceWidget->setPlaceModeEnabled(!d->PlaceWidget->placeModeEnabled());
  }
}

#include "moc_qKivoMarkupsToolBar.cpp"
#include "qKivoMarkupsToolBar.moc"
