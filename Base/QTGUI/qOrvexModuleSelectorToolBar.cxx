/*
 * Lets the user pick a module from a menu, a finder dialog or history menus and reports the choice
 * through moduleSelected. The modules menu is the hub: selectModule and the finder set its current
 * module, its currentModuleChanged signal arrives in onModuleSelected, and actionSelected then
 * updates the histories and emits. Previous and Next go the same way by triggering a module's
 * action, after walkHistory has filed the current module on the opposite side. The menus share the
 * modules' own actions, so entries are listed and unlisted but not created or deleted here.
 */
#include "qOrvexModuleSelectorToolBar.h"

#include "qOrvexAbstractModule.h"
#include "qOrvexGUIApplicationLookup.h"
#include "qOrvexModuleFinderDialog.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"
#include "qOrvexModulesMenu.h"

#include "ctkMenuComboBox.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

namespace
{
/// How many modules each history menu keeps.
const int HistoryLength = 8;
} // namespace

// Holds the tool bar's widgets and its history state. The widgets have Qt parents, the tool bar or
// the combo box, which delete them, so no destructor is needed.
class qOrvexModuleSelectorToolBarPrivate
{
  Q_DECLARE_PUBLIC(qOrvexModuleSelectorToolBar);

public:
  explicit qOrvexModuleSelectorToolBarPrivate(qOrvexModuleSelectorToolBar& object)
    : q_ptr(&object)
  {
  }
  // Builds all the widgets, so it has to run once, before any other method uses the pointers
  // below.
  void init();
  /// A tool button that follows the tool bar's tool button style.
  QToolButton* addToolButton();
  // Puts the action first in the menu, moving it there if it is already listed, and drops what
  // exceeds HistoryLength.
  void insertActionOnTop(QAction* action, QMenu* menu);
  /// Replaces the entries of \a menu by \a actions.
  static void setMenuActions(QMenu* menu, const QList<QAction*>& actions);
  // Must follow a change to the Previous or Next menu, because the buttons do not watch their
  // menus.
  void updateHistoryButtons();
  /// Goes to the first module of \a towards, leaving the current one first in \a away.
  void walkHistory(QMenu* towards, QMenu* away);

  qOrvexModuleSelectorToolBar* const q_ptr;
  qOrvexModuleFinderDialog* ModuleFinder = nullptr;
  // Knows the current module and turns a module name into its action.
  qOrvexModulesMenu* ModulesMenu = nullptr;
  QToolButton* ModuleFinderButton = nullptr;
  ctkMenuComboBox* ModulesMenuComboBox = nullptr;
  // Lists modules by most recent use, including the current one, whereas the Previous and Next
  // menus hold the modules on either side of it.
  QMenu* HistoryMenu = nullptr;
  QToolButton* HistoryButton = nullptr;
  QToolButton* PreviousButton = nullptr;
  QMenu* PreviousHistoryMenu = nullptr;
  QToolButton* NextButton = nullptr;
  QMenu* NextHistoryMenu = nullptr;
  /// The module shown now; null after no module was selected. The history's first entry stays
  /// the module selected before, so it cannot tell the two apart.
  QPointer<QAction> CurrentAction;
};

//-----------------------------------------------------------------------------
QToolButton* qOrvexModuleSelectorToolBarPrivate::addToolButton()
{
  Q_Q(qOrvexModuleSelectorToolBar);
  auto* button = new QToolButton(q);
  // A button added with addWidget is a custom widget to the tool bar, so style changes are passed
  // on by this connection.
  QObject::connect(q, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
  return button;
}

//-----------------------------------------------------------------------------
void qOrvexModuleSelectorToolBarPrivate::init()
{
  Q_Q(qOrvexModuleSelectorToolBar);
  // Widgets appear in the order in which they are added, so the order of the addWidget calls in
  // this method is the layout of the bar.
  q->addWidget(new QLabel(qOrvexModuleSelectorToolBar::tr("Modules:"), q));

  this->ModuleFinder = new qOrvexModuleFinderDialog(q);

  auto* findAction = new QAction(QIcon::fromTheme("edit-find", QIcon(":/Icons/Search.png")),
                                 qOrvexModuleSelectorToolBar::tr("Module Finder"), q);
  findAction->setObjectName("ViewFindModuleAction");
  findAction->setToolTip(qOrvexModuleSelectorToolBar::tr("Find module"));
  findAction->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_F));
  QObject::connect(findAction, &QAction::triggered, q,
                   &qOrvexModuleSelectorToolBar::showModuleFinder);
  // The main window's View menu lists the finder before the extensions manager.
  if (QMainWindow* mainWindow = qOrvexGUIApplicationLookup::mainWindow())
  {
    // The menu and its entry are looked up by object name at construction time, so both must exist
    // by then. Otherwise the finder is reached just from the tool bar and its shortcut.
    for (QMenu* menu : mainWindow->findChildren<QMenu*>())
    {
      if (menu->objectName() != "ViewMenu")
      {
        continue;
      }
      for (QAction* action : menu->actions())
      {
        if (action->objectName() == "ViewExtensionsManagerAction")
        {
          menu->insertAction(action, findAction);
          break;
        }
      }
      // The search ends at the first menu of that name, whether or not it had the entry.
      break;
    }
  }
  this->ModuleFinderButton = this->addToolButton();
  // The button takes its icon, text, tool tip and trigger from the action, which the View menu may
  // share.
  this->ModuleFinderButton->setDefaultAction(findAction);
  q->addWidget(this->ModuleFinderButton);

  this->ModulesMenuComboBox = new ctkMenuComboBox(q);
  this->ModulesMenuComboBox->setToolTip(
    qOrvexModuleSelectorToolBar::tr("Select a module from the module list"));
  this->ModulesMenuComboBox->setMinimumContentsLength(20);
  // The combo box is not made by addToolButton, so it needs its own connection to follow the
  // style.
  QObject::connect(q, &QToolBar::toolButtonStyleChanged, this->ModulesMenuComboBox,
                   &ctkMenuComboBox::setToolButtonStyle);
  q->addWidget(this->ModulesMenuComboBox);
  this->ModulesMenu =
    new qOrvexModulesMenu(qOrvexModuleSelectorToolBar::tr("Modules"), this->ModulesMenuComboBox);
  QObject::connect(this->ModulesMenu, &qOrvexModulesMenu::currentModuleChanged, q,
                   &qOrvexModuleSelectorToolBar::onModuleSelected);
  this->ModulesMenuComboBox->setMenu(this->ModulesMenu);
  this->ModulesMenuComboBox->setSearchIconVisible(false);

  this->HistoryMenu = new QMenu(qOrvexModuleSelectorToolBar::tr("Modules history"), q);
  this->HistoryButton = this->addToolButton();
  this->HistoryButton->setText(qOrvexModuleSelectorToolBar::tr("History"));
  this->HistoryButton->setIcon(QIcon(":Icons/ModuleHistory.png"));
  this->HistoryButton->setToolTip(qOrvexModuleSelectorToolBar::tr("Modules history"));
  this->HistoryButton->setMenu(this->HistoryMenu);
  // This button has no click action of its own, so a press opens the menu at once. The Previous
  // and Next buttons keep the default mode, in which a click takes one step and holding the button
  // down opens the list.
  this->HistoryButton->setPopupMode(QToolButton::InstantPopup);
  q->addWidget(this->HistoryButton);

  this->PreviousHistoryMenu =
    new QMenu(qOrvexModuleSelectorToolBar::tr("Modules Previous History"), q);
  this->PreviousButton = this->addToolButton();
  this->PreviousButton->setIcon(q->style()->standardIcon(QStyle::SP_ArrowLeft));
  this->PreviousButton->setText(qOrvexModuleSelectorToolBar::tr("Previous"));
  this->PreviousButton->setToolTip(qOrvexModuleSelectorToolBar::tr("Previous modules"));
  this->PreviousButton->setMenu(this->PreviousHistoryMenu);
  QObject::connect(this->PreviousButton, &QToolButton::clicked, q,
                   &qOrvexModuleSelectorToolBar::selectPreviousModule);
  q->addWidget(this->PreviousButton);
  // Set after the text, because setText on a button overwrites its shortcut.
  this->PreviousButton->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Left));

  this->NextHistoryMenu = new QMenu(qOrvexModuleSelectorToolBar::tr("Modules Next History"), q);
  this->NextButton = this->addToolButton();
  this->NextButton->setIcon(q->style()->standardIcon(QStyle::SP_ArrowRight));
  this->NextButton->setText(qOrvexModuleSelectorToolBar::tr("Next"));
  this->NextButton->setToolTip(qOrvexModuleSelectorToolBar::tr("Next modules"));
  this->NextButton->setMenu(this->NextHistoryMenu);
  QObject::connect(this->NextButton, &QToolButton::clicked, q,
                   &qOrvexModuleSelectorToolBar::selectNextModule);
  q->addWidget(this->NextButton);
  this->NextButton->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Right));

  // Both histories are empty at first, so the two buttons start disabled.
  this->updateHistoryButtons();
}

//-----------------------------------------------------------------------------
void qOrvexModuleSelectorToolBarPrivate::insertActionOnTop(QAction* action, QMenu* menu)
{
  // Removing first turns a repeated choice into a move: with A, B, C listed, choosing C gives C,
  // A, B. For an action that is not listed this does nothing.
  menu->removeAction(action);
  const QList<QAction*> actions = menu->actions();
  // Inserting before null appends, which covers the empty menu.
  menu->insertAction(actions.isEmpty() ? nullptr : actions.first(), action);
  // With nine entries mid(8) yields the ninth, the one used longest ago. Removing it from the menu
  // does not delete the action.
  for (QAction* old : menu->actions().mid(HistoryLength))
  {
    menu->removeAction(old);
  }
}

//-----------------------------------------------------------------------------
void qOrvexModuleSelectorToolBarPrivate::setMenuActions(QMenu* menu, const QList<QAction*>& actions)
{
  // actions() returns a list of its own, so removing entries during the loop does not disturb it.
  for (QAction* action : menu->actions())
  {
    menu->removeAction(action);
  }
  menu->addActions(actions);
}

//-----------------------------------------------------------------------------
void qOrvexModuleSelectorToolBarPrivate::walkHistory(QMenu* towards, QMenu* away)
{
  // Taken before the menus change, so the target stays known. An empty list means there is nowhere
  // to go.
  const QList<QAction*> ahead = towards->actions();
  if (ahead.isEmpty())
  {
    return;
  }
  if (this->CurrentAction)
  {
    // Filing the current module here tells actionSelected which way the user went. With A in
    // Previous and B shown, going back first puts B into Next; actionSelected then takes A out of
    // Previous and, finding B already listed, does not add it to Previous again. The list may
    // reach nine entries here, and actionSelected cuts it back to eight.
    setMenuActions(away, QList<QAction*>{ this->CurrentAction } + away->actions());
  }
  // Selecting comes back through the modules menu, which takes the module out of \a towards.
  ahead.first()->trigger();
}

//-----------------------------------------------------------------------------
void qOrvexModuleSelectorToolBarPrivate::updateHistoryButtons()
{
  this->PreviousButton->setEnabled(!this->PreviousHistoryMenu->actions().isEmpty());
  this->NextButton->setEnabled(!this->NextHistoryMenu->actions().isEmpty());
}

//-----------------------------------------------------------------------------
qOrvexModuleSelectorToolBar::qOrvexModuleSelectorToolBar(const QString& title, QWidget* parent)
  : QToolBar(title, parent)
  , d_ptr(new qOrvexModuleSelectorToolBarPrivate(*this))
{
  Q_D(qOrvexModuleSelectorToolBar);
  // init adds widgets to the tool bar and reaches it through q_ptr, so it runs in the constructor
  // body, when the base class and d_ptr are ready.
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexModuleSelectorToolBar::qOrvexModuleSelectorToolBar(QWidget* parent)
  : QToolBar(parent)
  , d_ptr(new qOrvexModuleSelectorToolBarPrivate(*this))
{
  Q_D(qOrvexModuleSelectorToolBar);
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexModuleSelectorToolBar::~qOrvexModuleSelectorToolBar() = default;

//-----------------------------------------------------------------------------
qOrvexModulesMenu* qOrvexModuleSelectorToolBar::modulesMenu() const
{
  Q_D(const qOrvexModuleSelectorToolBar);
  return d->ModulesMenu;
}

//-----------------------------------------------------------------------------
ctkMenuComboBox* qOrvexModuleSelectorToolBar::modulesMenuComboBox() const
{
  Q_D(const qOrvexModuleSelectorToolBar);
  return d->ModulesMenuComboBox;
}

//-----------------------------------------------------------------------------
QString qOrvexModuleSelectorToolBar::selectedModule() const
{
  Q_D(const qOrvexModuleSelectorToolBar);
  return d->ModulesMenu->currentModule();
}

//-----------------------------------------------------------------------------
void qOrvexModuleSelectorToolBar::setModuleManager(qOrvexModuleManager* manager)
{
  Q_D(qOrvexModuleSelectorToolBar);
  // The old manager has to be read before the menu is given the new one. Disconnecting it also
  // keeps a single connection when the same manager is set twice.
  if (qOrvexModuleManager* old = d->ModulesMenu->moduleManager())
  {
    QObject::disconnect(old, &qOrvexModuleManager::moduleAboutToBeUnloaded, this,
                        &qOrvexModuleSelectorToolBar::moduleRemoved);
  }
  d->ModulesMenu->setModuleManager(manager);
  // The finder lists modules from the factory manager, so it is rebound together with the menu.
  d->ModuleFinder->setFactoryManager(manager ? manager->factoryManager() : nullptr);
  if (manager)
  {
    QObject::connect(manager, &qOrvexModuleManager::moduleAboutToBeUnloaded, this,
                     &qOrvexModuleSelectorToolBar::moduleRemoved);
  }
}

//-----------------------------------------------------------------------------
void qOrvexModuleSelectorToolBar::selectModule(const QString& moduleName)
{
  Q_D(qOrvexModuleSelectorToolBar);
  // The histories are not touched here; they follow when the menu reports the change.
  d->ModulesMenu->setCurrentModule(moduleName);
}

//-----------------------------------------------------------------------------
void qOrvexModuleSelectorToolBar::selectNextModule()
{
  Q_D(qOrvexModuleSelectorToolBar);
  d->walkHistory(d->NextHistoryMenu, d->PreviousHistoryMenu);
}

//-----------------------------------------------------------------------------
void qOrvexModuleSelectorToolBar::selectPreviousModule()
{
  Q_D(qOrvexModuleSelectorToolBar);
  d->walkHistory(d->PreviousHistoryMenu, d->NextHistoryMenu);
}

//-----------------------------------------------------------------------------
void qOrvexModuleSelectorToolBar::showModuleFinder()
{
  Q_D(qOrvexModuleSelectorToolBar);
  // Done before exec, which does not return until the dialog is closed.
  d->ModuleFinder->setFocusToModuleTitleFilter();
  // A cancelled dialog, or one accepted with nothing selected, leaves the current module as it is.
  if (d->ModuleFinder->exec() == QDialog::Accepted &&
      !d->ModuleFinder->currentModuleName().isEmpty())
  {
    d->ModulesMenu->setCurrentModule(d->ModuleFinder->currentModuleName());
  }
}

//-----------------------------------------------------------------------------
void qOrvexModuleSelectorToolBar::moduleRemoved(const QString& name)
{
  Q_D(qOrvexModuleSelectorToolBar);
  qOrvexModuleManager* manager = d->ModulesMenu->moduleManager();
  // The signal comes before the unloading, so the module can still be looked up by name to get its
  // action.
  auto* module = qobject_cast<qOrvexAbstractModule*>(manager ? manager->module(name) : nullptr);
  if (!module)
  {
    return;
  }
  // Removing an action from a menu that does not list it has no effect, so all three can be
  // treated alike.
  for (QMenu* menu : { d->HistoryMenu, d->PreviousHistoryMenu, d->NextHistoryMenu })
  {
    menu->removeAction(module->action());
  }
}

//-----------------------------------------------------------------------------
void qOrvexModuleSelectorToolBar::onModuleSelected(const QString& name)
{
  Q_D(qOrvexModuleSelectorToolBar);
  // Passes the modules menu's action for this name on; a null action stands for no module.
  this->actionSelected(d->ModulesMenu->moduleAction(name));
}

//-----------------------------------------------------------------------------
void qOrvexModuleSelectorToolBar::actionSelected(QAction* action)
{
  Q_D(qOrvexModuleSelectorToolBar);
  // The module left behind: the one shown, which after no module is none (so selecting the
  // module of before again is a change).
  QAction* left = d->CurrentAction;
  // Also covers no module chosen twice in a row: both are null and no signal is sent.
  if (action == left)
  {
    return;
  }

  // The lists are worked out on copies and written back to the menus together further down.
  QList<QAction*> previous = d->PreviousHistoryMenu->actions();
  QList<QAction*> next = d->NextHistoryMenu->actions();
  // The chosen module becomes the current one, so it leaves the side it was on. With B shown, A in
  // Previous and C in Next, choosing C empties Next and makes Previous B, A.
  if (next.contains(action))
  {
    next.removeAll(action);
  }
  else if (previous.contains(action))
  {
    previous.removeAll(action);
  }
  // A module left by a direct choice goes to the front of Previous. With B shown, A in Previous
  // and C in Next, choosing D gives Previous B, A and keeps C in Next. After walkHistory the
  // module is already listed on its side and is not added twice.
  if (left && !previous.contains(left) && !next.contains(left))
  {
    previous.prepend(left);
  }
  // Cut from the end, so the entries farthest from the current module are dropped.
  d->setMenuActions(d->PreviousHistoryMenu, previous.mid(0, HistoryLength));
  d->setMenuActions(d->NextHistoryMenu, next.mid(0, HistoryLength));
  d->updateHistoryButtons();

  QString name;
  if (action)
  {
    // Choosing no module leaves the recent list as it is, with the last module still on top.
    d->insertActionOnTop(action, d->HistoryMenu);
    // The action's data carries the module name that moduleSelected reports.
    name = action->data().toString();
  }
  else
  {
    // Without an action the combo box would go on showing the module that was left.
    d->ModulesMenuComboBox->clearActiveAction();
  }
  // Stored before the signal, so a slot that selects the same module again ends at the early
  // return above instead of looping.
  d->CurrentAction = action;
  emit this->moduleSelected(name);
}

#include "moc_qOrvexModuleSelectorToolBar.cpp"
