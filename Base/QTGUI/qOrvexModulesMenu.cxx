/*
 * Builds a menu tree from a manager's modules and tracks which one is current. addModule takes a
 * module's action, or a copy, lets menu() walk or create the category sub-menus and has
 * addModuleAction choose the position. An action's data identifies its module by name. Clicks and
 * setCurrentModule both go through the action's triggered signal and end in actionSelected, which
 * stores the name and announces it. The options for copies, hidden modules and category order act
 * only while modules are added, so they should be set before the manager.
 */
#include "qOrvexModulesMenu.h"

#include "qOrvexAbstractModule.h"
#include "qOrvexModuleManager.h"
#include "qOrvexUtils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>

#include <functional>

namespace
{
/// The key that orders entries with no index (categories, separators, modules without one).
const int NoIndexKey = 0xffff;

// Reads the "index" property: 3 gives 3, while a missing or non-numeric value and -1 give
// NoIndexKey. With useIndex false all entries get that same key, which leaves the alphabet to
// decide.
int entryKey(QAction* entry, bool useIndex)
{
  bool isInt = false;
  const int index = entry->property("index").toInt(&isInt);
  return useIndex && isInt && index != -1 ? index : NoIndexKey;
}
} // namespace

// Holds the options and does the searching and placing in the tree. The tree itself is the only
// record of what was added; there is no separate list of modules to keep in step.
class qOrvexModulesMenuPrivate
{
  Q_DECLARE_PUBLIC(qOrvexModulesMenu);

public:
  explicit qOrvexModulesMenuPrivate(qOrvexModulesMenu& object)
    : q_ptr(&object)
  {
  }
  // Called from the constructor bodies, when the QMenu base is ready to take actions and d_ptr is
  // set.
  void init();

  void addDefaultCategories();
  /// The first entry of \a menu (null: the top-level menu), searched depth-first, whose data
  /// (resp. text) equals the given one.
  QAction* action(const QVariant& data, const QMenu* menu = nullptr) const;
  QAction* action(const QString& text, const QMenu* menu = nullptr) const;
  /// The first entry of \a menu, searched depth-first, that \a matches.
  static QAction* findAction(const QMenu* menu, const std::function<bool(QAction*)>& matches);
  /// The category sub-menu of \a parent of the first element of \a path, recursively, made when
  /// missing.
  QMenu* menu(QMenu* parent, QStringList path, bool builtIn);
  /// Inserts \a entry into \a menu at its place.
  void addModuleAction(QMenu* menu, QAction* entry, bool useIndex, bool builtIn);
  /// The menu under \a parent (itself included) that holds \a entry; null when none does.
  QMenu* actionMenu(QAction* entry, QMenu* parent) const;
  /// The chain of category sub-menus along \a path, as far as it leads.
  QList<QMenu*> categoryMenus(QMenu* parent, const QStringList& path) const;
  // For an entry that sits directly in this menu. Once removed, it must still reach
  // onActionTriggered, so that triggering it elsewhere continues to select the module.
  void removeTopLevelModuleAction(QAction* entry);
  /// The category entry of \a menu titled \a text; module entries of that text do not count.
  static QMenu* categoryMenu(const QMenu* menu, const QString& text);

  qOrvexModulesMenu* const q_ptr;
  qOrvexModuleManager* ModuleManager = nullptr;
  // Never put into the menu. It carries no data, so triggering it selects the empty name through
  // the same path as a module.
  QAction* NoModuleAction = nullptr;
  // May name a module that has no entry yet; addModule then completes the selection.
  QString CurrentModule;
  bool DuplicateActions = false;
  bool ShowHiddenModules = false;
  // Matched against the exact text of category entries, and applied only at the top level.
  QStringList TopLevelCategoryOrder;
};

//-----------------------------------------------------------------------------
void qOrvexModulesMenuPrivate::init()
{
  Q_Q(qOrvexModulesMenu);
  // The names modules translate their own categories with.
  for (const char* category : { QT_TRANSLATE_NOOP("qOrvexAbstractCoreModule", "Wizards"),
                                QT_TRANSLATE_NOOP("qOrvexAbstractCoreModule", "Informatics"),
                                QT_TRANSLATE_NOOP("qOrvexAbstractCoreModule", "Registration"),
                                QT_TRANSLATE_NOOP("qOrvexAbstractCoreModule", "Segmentation"),
                                QT_TRANSLATE_NOOP("qOrvexAbstractCoreModule", "Quantification"),
                                QT_TRANSLATE_NOOP("qOrvexAbstractCoreModule", "Diffusion"),
                                QT_TRANSLATE_NOOP("qOrvexAbstractCoreModule", "IGT"),
                                QT_TRANSLATE_NOOP("qOrvexAbstractCoreModule", "Filtering"),
                                QT_TRANSLATE_NOOP("qOrvexAbstractCoreModule", "Surface Models"),
                                QT_TRANSLATE_NOOP("qOrvexAbstractCoreModule", "Converters"),
                                QT_TRANSLATE_NOOP("qOrvexAbstractCoreModule", "Endoscopy"),
                                QT_TRANSLATE_NOOP("qOrvexAbstractCoreModule", "Utilities"),
                                QT_TRANSLATE_NOOP("qOrvexAbstractCoreModule", "Developer Tools"),
                                QT_TRANSLATE_NOOP("qOrvexAbstractCoreModule", "Legacy"),
                                QT_TRANSLATE_NOOP("qOrvexAbstractCoreModule", "Testing") })
  {
    // Translated once, at construction; a translator installed afterwards does not change these
    // names.
    this->TopLevelCategoryOrder << QCoreApplication::translate("qOrvexAbstractCoreModule",
                                                               category);
  }
  this->addDefaultCategories();
  this->NoModuleAction = new QAction(q);
  QObject::connect(this->NoModuleAction, SIGNAL(triggered(bool)), q, SLOT(onActionTriggered()));
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenuPrivate::addDefaultCategories()
{
  Q_Q(qOrvexModulesMenu);
  // The two separators divide the top level into three parts: modules without a category,
  // categories of modules that are not built in, and built-in categories. addModuleAction counts
  // on both being there.
  q->addSeparator();
  q->addSeparator();
}

//-----------------------------------------------------------------------------
QAction* qOrvexModulesMenuPrivate::findAction(const QMenu* menu,
                                              const std::function<bool(QAction*)>& matches)
{
  for (QAction* entry : menu->actions())
  {
    // An entry is tested before its sub-menu is entered, so a match at this level wins over one
    // nested inside it.
    if (matches(entry))
    {
      return entry;
    }
    if (entry->menu())
    {
      if (QAction* found = findAction(entry->menu(), matches))
      {
        return found;
      }
    }
  }
  return nullptr;
}

//-----------------------------------------------------------------------------
QAction* qOrvexModulesMenuPrivate::action(const QVariant& data, const QMenu* menu) const
{
  Q_Q(const qOrvexModulesMenu);
  return findAction(menu ? menu : q, [&data](QAction* entry) { return entry->data() == data; });
}

//-----------------------------------------------------------------------------
QAction* qOrvexModulesMenuPrivate::action(const QString& text, const QMenu* menu) const
{
  Q_Q(const qOrvexModulesMenu);
  return findAction(menu ? menu : q, [&text](QAction* entry) { return entry->text() == text; });
}

//-----------------------------------------------------------------------------
QMenu* qOrvexModulesMenuPrivate::categoryMenu(const QMenu* menu, const QString& text)
{
  for (QAction* entry : menu->actions())
  {
    // Looks at direct entries only, since the callers walk a category path one level at a time.
    if (entry->menu() && entry->text() == text)
    {
      return entry->menu();
    }
  }
  return nullptr;
}

//-----------------------------------------------------------------------------
QMenu* qOrvexModulesMenuPrivate::menu(QMenu* parent, QStringList path, bool builtIn)
{
  Q_Q(qOrvexModulesMenu);
  // The end of the path, or an empty element, means the current menu. An empty category splits
  // into one empty element, so such a module goes straight into the top-level menu.
  if (path.isEmpty() || path.first().isEmpty())
  {
    return parent;
  }
  const QString category = path.takeFirst();
  if (QMenu* existing = categoryMenu(parent, category))
  {
    // Passes true whatever the module is: a sub-menu made below an existing one is marked as
    // built-in, and addModuleAction places categories only before entries with that mark.
    return this->menu(existing, path, true);
  }
  // Belongs to the modules menu and not to its parent menu, which only holds its menuAction().
  auto* created = new QMenu(category, q);
  // Placed before the recursion goes deeper, so for "Filtering.Denoising" the entry "Filtering" is
  // in the tree before "Denoising" is made inside it.
  this->addModuleAction(parent, created->menuAction(), true, builtIn);
  return this->menu(created, path, builtIn);
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenuPrivate::addModuleAction(QMenu* menu, QAction* entry, bool useIndex,
                                               bool builtIn)
{
  Q_Q(qOrvexModulesMenu);
  const bool isCategory = entry->menu() != nullptr;
  // Left empty for modules and for sub-categories. All positions below are then -1, and key and
  // alphabet alone decide.
  const QStringList order = menu == q && isCategory ? this->TopLevelCategoryOrder : QStringList();
  // Stored on the action for later calls, which read it when this entry is the existing one.
  entry->setProperty("builtIn", builtIn);
  // The entry's own key serves every comparison, so that categories missing from the order
  // stay in alphabetical order after the listed ones.
  const int key = entryKey(entry, useIndex);
  const int entryPosition = order.indexOf(entry->text());

  // Goes before the first existing entry that should follow. left and right are the sort values of
  // the existing and the new entry; left > right means the existing one comes later.
  for (QAction* existing : menu->actions())
  {
    int existingKey = entryKey(existing, useIndex);
    const bool existingBuiltIn = existing->property("builtIn").toBool();
    // On equal keys the alphabet breaks the tie by raising the existing key by one. A new "Data"
    // against an existing "Models", both without an index, gives 65536 > 65535 and goes before it.
    if (existingKey == key &&
        QString::compare(existing->text(), entry->text(), Qt::CaseInsensitive) > 0)
    {
      ++existingKey;
    }
    const int existingPosition = order.indexOf(existing->text());
    int left = existingKey;
    int right = key;
    if (entryPosition < 0 && existingPosition >= 0)
    {
      // Makes both sides equal, so a category outside the order passes every listed one.
      right = existingKey;
    }
    else if (entryPosition >= 0 && existingPosition < 0)
    {
      // Makes left greater whatever the keys are, so a listed category goes before an unlisted
      // one.
      left = key + 1;
    }
    else if (entryPosition >= 0 && existingPosition >= 0)
    {
      // Both are listed, so their places decide: in the default order a new "Segmentation" (3)
      // passes "Registration" (2) and stops at "Filtering" (7).
      left = existingPosition;
      right = entryPosition;
    }

    const bool existingIsCategory = existing->menu() != nullptr;
    // A category goes only before a built-in category, never before a module or a separator. A
    // module stops at the first category or separator at the latest, which keeps modules above the
    // sub-menus.
    const bool insert = isCategory ? left > right && existingIsCategory && existingBuiltIn
                                   : existingIsCategory || existing->isSeparator() || left > right;
    if (insert)
    {
      menu->insertAction(existing, entry);
      return;
    }
  }

  // Reached when no existing entry should follow. An empty order, as for modules, skips this step.
  if (menu == q && !builtIn && !order.isEmpty())
  {
    // Categories of modules from elsewhere go between the two separators.
    int separators = 0;
    for (QAction* existing : menu->actions())
    {
      if (existing->isSeparator() && ++separators == 2)
      {
        // Inserting before the second separator each time puts these categories in order of
        // arrival.
        menu->insertAction(existing, entry);
        return;
      }
    }
  }
  // A built-in category ends up after the second separator here, as the last entry.
  menu->addAction(entry);
}

//-----------------------------------------------------------------------------
QMenu* qOrvexModulesMenuPrivate::actionMenu(QAction* entry, QMenu* parent) const
{
  // Direct entries come first; only then are the sub-menus searched.
  if (parent->actions().contains(entry))
  {
    return parent;
  }
  for (QAction* existing : parent->actions())
  {
    if (existing->menu())
    {
      if (QMenu* found = this->actionMenu(entry, existing->menu()))
      {
        return found;
      }
    }
  }
  return nullptr;
}

//-----------------------------------------------------------------------------
QList<QMenu*> qOrvexModulesMenuPrivate::categoryMenus(QMenu* parent, const QStringList& path) const
{
  QList<QMenu*> chain;
  QMenu* current = parent;
  for (const QString& category : path)
  {
    // An empty element ends the walk just as an unknown category does, so a caller can tell a
    // partial match by a chain shorter than the path.
    current = category.isEmpty() ? nullptr : categoryMenu(current, category);
    if (!current)
    {
      break;
    }
    chain << current;
  }
  return chain;
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenuPrivate::removeTopLevelModuleAction(QAction* entry)
{
  Q_Q(qOrvexModulesMenu);
  q->removeAction(entry);
  // Taking an action out of a menu drops all its connections to that menu.
  QObject::connect(entry, SIGNAL(triggered(bool)), q, SLOT(onActionTriggered()),
                   Qt::UniqueConnection);
}

//-----------------------------------------------------------------------------
qOrvexModulesMenu::qOrvexModulesMenu(const QString& title, QWidget* parent)
  : QMenu(title, parent)
  , d_ptr(new qOrvexModulesMenuPrivate(*this))
{
  Q_D(qOrvexModulesMenu);
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexModulesMenu::qOrvexModulesMenu(QWidget* parent)
  : QMenu(parent)
  , d_ptr(new qOrvexModulesMenuPrivate(*this))
{
  Q_D(qOrvexModulesMenu);
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexModulesMenu::~qOrvexModulesMenu() = default;

//-----------------------------------------------------------------------------
QAction* qOrvexModulesMenu::moduleAction(const QString& moduleName) const
{
  Q_D(const qOrvexModulesMenu);
  // The explicit QVariant selects the search by data; a plain QString would pick the overload that
  // compares the entry's text, which is the title.
  return d->action(QVariant(moduleName));
}

//-----------------------------------------------------------------------------
bool qOrvexModulesMenu::removeCategory(const QString& categoryName)
{
  Q_D(qOrvexModulesMenu);
  const QStringList path = categoryName.split('.', Qt::KeepEmptyParts);
  const QList<QMenu*> chain = d->categoryMenus(this, path);
  // Nothing is removed on a partial match: if "A.B" is asked for and only "A" exists, the chain
  // has one element against two and "A" stays.
  if (chain.isEmpty() || chain.size() < path.size())
  {
    return false;
  }
  // The last menu of the chain is held by the one before it, or by this menu when the path has one
  // element.
  QMenu* parent = chain.size() > 1 ? chain.at(chain.size() - 2) : this;
  // Only the entry leaves the tree. categoryMenu searches entries, so a module added later under
  // this category gets a newly made sub-menu.
  parent->removeAction(chain.last()->menuAction());
  return true;
}

//-----------------------------------------------------------------------------
QString qOrvexModulesMenu::currentModule() const
{
  Q_D(const qOrvexModulesMenu);
  return d->CurrentModule;
}

//-----------------------------------------------------------------------------
bool qOrvexModulesMenu::duplicateActions() const
{
  Q_D(const qOrvexModulesMenu);
  return d->DuplicateActions;
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenu::setDuplicateActions(bool duplicate)
{
  Q_D(qOrvexModulesMenu);
  // Entries already in the menu stay as they are.
  d->DuplicateActions = duplicate;
}

//-----------------------------------------------------------------------------
bool qOrvexModulesMenu::showHiddenModules() const
{
  Q_D(const qOrvexModulesMenu);
  return d->ShowHiddenModules;
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenu::setShowHiddenModules(bool show)
{
  Q_D(qOrvexModulesMenu);
  // Hidden modules that were skipped earlier are not added by this.
  d->ShowHiddenModules = show;
}

//-----------------------------------------------------------------------------
QStringList qOrvexModulesMenu::topLevelCategoryOrder() const
{
  Q_D(const qOrvexModulesMenu);
  return d->TopLevelCategoryOrder;
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenu::setTopLevelCategoryOrder(const QStringList& categories)
{
  Q_D(qOrvexModulesMenu);
  // Categories already placed are not moved.
  d->TopLevelCategoryOrder = categories;
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenu::setModuleManager(qOrvexModuleManager* manager)
{
  Q_D(qOrvexModulesMenu);
  if (d->ModuleManager)
  {
    // Must come before the pointer is replaced, or the old manager would go on adding and removing
    // entries here.
    QObject::disconnect(d->ModuleManager, SIGNAL(moduleLoaded(QString)), this,
                        SLOT(addModule(QString)));
    QObject::disconnect(d->ModuleManager, SIGNAL(moduleAboutToBeUnloaded(QString)), this,
                        SLOT(removeModule(QString)));
  }
  this->clear();
  // clear() took the separators away too, and the placing of categories needs them. CurrentModule
  // is kept, so the new manager's module of that name becomes current when it is added.
  d->addDefaultCategories();
  d->ModuleManager = manager;
  if (!manager)
  {
    return;
  }
  QObject::connect(manager, SIGNAL(moduleLoaded(QString)), this, SLOT(addModule(QString)));
  // Bound to the signal sent ahead of unloading because removeModule(QString) still has to get the
  // module from the manager.
  QObject::connect(manager, SIGNAL(moduleAboutToBeUnloaded(QString)), this,
                   SLOT(removeModule(QString)));
  // Catches up on modules the manager already has; later ones arrive through moduleLoaded.
  this->addModules(manager->modulesNames());
}

//-----------------------------------------------------------------------------
qOrvexModuleManager* qOrvexModulesMenu::moduleManager() const
{
  Q_D(const qOrvexModulesMenu);
  return d->ModuleManager;
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenu::addModules(const QStringList& moduleNames)
{
  for (const QString& name : moduleNames)
  {
    this->addModule(name);
  }
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenu::addModule(const QString& moduleName)
{
  Q_D(qOrvexModulesMenu);
  // An unknown name or a missing manager leads to a null module, which the overload reports with a
  // warning.
  this->addModule(d->ModuleManager ? d->ModuleManager->module(moduleName) : nullptr);
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenu::addModule(qOrvexAbstractCoreModule* coreModule)
{
  Q_D(qOrvexModulesMenu);
  auto* module = qobject_cast<qOrvexAbstractModule*>(coreModule);
  if (!module)
  {
    qWarning() << "A module needs a QAction to be handled by qOrvexModulesMenu";
    return;
  }
  if (module->isHidden() && !d->ShowHiddenModules)
  {
    return;
  }
  // Read again for each module, so a changed setting affects modules added afterwards.
  if (!QSettings().value("Developer/DeveloperMode", false).toBool() &&
      qOrvexUtils::isTestingModule(module))
  {
    return;
  }

  QAction* entry = module->action();
  if (d->DuplicateActions)
  {
    auto* copy = new QAction(entry->icon(), entry->text(), this);
    // The data must be copied, since lookup, removal and selection identify the module by it, and
    // the index because it sets the position. The copy is a snapshot and does not follow later
    // changes of the module's action.
    copy->setData(entry->data());
    copy->setIconVisibleInMenu(entry->isIconVisibleInMenu());
    copy->setProperty("index", entry->property("index"));
    entry = copy;
  }
  // Adding the same action twice must not make one trigger call the slot twice.
  QObject::connect(entry, SIGNAL(triggered(bool)), this, SLOT(onActionTriggered()),
                   Qt::UniqueConnection);

  // One action is placed in each category the module names, so it can appear in several menus; a
  // module with an empty category list gets no entry.
  for (const QString& category : module->categories())
  {
    QMenu* menu = d->menu(this, category.split('.', Qt::KeepEmptyParts), module->isBuiltIn());
    d->addModuleAction(menu, entry, true, module->isBuiltIn());
  }

  // The name was set before the module arrived. Triggering now informs whoever listens to the
  // action, but actionSelected returns early because the name is already current, so the signal
  // has to be sent here.
  if (entry->data().toString() == d->CurrentModule)
  {
    entry->trigger();
    emit this->currentModuleChanged(d->CurrentModule);
  }
}

//-----------------------------------------------------------------------------
bool qOrvexModulesMenu::removeModule(const QString& moduleName)
{
  Q_D(qOrvexModulesMenu);
  return this->removeModule(d->ModuleManager ? d->ModuleManager->module(moduleName) : nullptr);
}

//-----------------------------------------------------------------------------
bool qOrvexModulesMenu::removeModule(qOrvexAbstractCoreModule* coreModule)
{
  Q_D(qOrvexModulesMenu);
  auto* module = qobject_cast<qOrvexAbstractModule*>(coreModule);
  if (!module)
  {
    qWarning() << "A module needs a QAction to be handled by qOrvexModulesMenu";
    return false;
  }
  // Found by data and not by pointer, because with DuplicateActions the menu holds a copy of the
  // module's action.
  QAction* entry = d->action(module->action()->data());
  QMenu* menu = entry ? d->actionMenu(entry, this) : nullptr;
  if (!menu)
  {
    return false;
  }
  if (menu == this)
  {
    // A sub-menu's removal leaves the link between the action and this menu intact; only a removal
    // from this menu itself needs the reconnect.
    d->removeTopLevelModuleAction(entry);
  }
  else
  {
    menu->removeAction(entry);
  }
  return true;
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenu::setCurrentModule(const QString& name)
{
  Q_D(qOrvexModulesMenu);
  QAction* entry = name.isEmpty() ? d->NoModuleAction : d->action(QVariant(name));
  if (!entry)
  {
    // Remembered without a signal; addModule announces it once an entry with this name comes in.
    d->CurrentModule = name;
    return;
  }
  // Triggering instead of storing the name gives other receivers of the action the same event as a
  // click.
  entry->trigger();
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenu::setCurrentModuleByTitle(const QString& title)
{
  Q_D(qOrvexModulesMenu);
  // An unknown title is dropped, not remembered as setCurrentModule does with a name.
  if (QAction* entry = d->action(title))
  {
    entry->trigger();
  }
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenu::onActionTriggered()
{
  // sender() is only set while a signal is being delivered; called directly, this would pass null
  // and select the empty name.
  this->actionSelected(qobject_cast<QAction*>(this->sender()));
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenu::actionSelected(QAction* action)
{
  Q_D(qOrvexModulesMenu);
  const QString name = action ? action->data().toString() : QString();
  // Selecting the current module again sends no signal, which also ends loops between this menu
  // and a widget that follows it.
  if (name == d->CurrentModule)
  {
    return;
  }
  // Stored before the signal, so that a receiver calling currentModule() gets the new name.
  d->CurrentModule = name;
  emit this->currentModuleChanged(name);
}

#include "moc_qOrvexModulesMenu.cpp"
