/*
 * Shows a factory manager's modules as list items and keeps both sides in step. One way,
 * updateItem reads state, texts and roles from the manager into a QStandardItem, which the view
 * sees through the filter model. The other way, onItemChanged turns a flipped check box into
 * changes of the manager's to-ignore list, and the manager's signals then refresh the items again.
 * AppliedCheckStates is what ends this circle. Qt::UserRole holds the module name and is the key
 * by which items are found.
 */
#include "qOrvexModulesListView.h"

#include "qOrvexAbstractModule.h"
#include "qOrvexModuleFactoryFilterModel.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexUtils.h"

#include <QHash>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTextDocumentFragment>

// Items stay in ModulesListModel whether or not the filter shows them, so the lookups here walk
// that model and not the one the view displays.
class qOrvexModulesListViewPrivate
{
  Q_DECLARE_PUBLIC(qOrvexModulesListView);

public:
  explicit qOrvexModulesListViewPrivate(qOrvexModulesListView& object)
    : q_ptr(&object)
  {
  }

  /// The first item of \a name; null when there is none.
  QStandardItem* item(const QString& name) const;
  /// Fills or refreshes \a item from the module of its name.
  void updateItem(QStandardItem* item);
  /// The module names of the selected rows, in selection order.
  QStringList selectedModules() const;
  /// Checks the items whose name is (or, with \a checkListed false, is not) in \a names and
  /// unchecks the others.
  void setCheckedModules(const QStringList& names, bool checkListed);
  QStringList modulesInState(Qt::CheckState state) const;

  qOrvexModulesListView* const q_ptr;
  // The view is the QObject parent of both models and deletes them; the manager is not owned.
  QStandardItemModel* ModulesListModel = nullptr;
  qOrvexModuleFactoryFilterModel* FilterModel = nullptr;
  qOrvexAbstractModuleFactoryManager* FactoryManager = nullptr;
  // Read by updateItem alone, so a change reaches an item only at its next refresh.
  bool CheckBoxVisible = false;
  /// The check state each item's to-ignore entry last followed; a change notification that
  /// leaves it as it was (a new colour, say) must not touch the to-ignore list.
  QHash<QStandardItem*, int> AppliedCheckStates;
};

//-----------------------------------------------------------------------------
QStandardItem* qOrvexModulesListViewPrivate::item(const QString& name) const
{
  for (int row = 0; row < this->ModulesListModel->rowCount(); ++row)
  {
    QStandardItem* item = this->ModulesListModel->item(row);
    // Compares the stored name, because the item's text is the module's title once an instance
    // exists.
    if (item && item->data(Qt::UserRole).toString() == name)
    {
      return item;
    }
  }
  return nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexModulesListViewPrivate::updateItem(QStandardItem* item)
{
  // For an item already in the model, the setters below can send itemChanged and so enter
  // onItemChanged; a new item is still outside the model and sends nothing.
  Q_Q(qOrvexModulesListView);
  const QString name = item->data(Qt::UserRole).toString();
  item->setCheckable(true);

  auto* loadingManager = qobject_cast<qOrvexModuleFactoryManager*>(this->FactoryManager);
  qOrvexModuleFactoryFilterModel::LoadState state = qOrvexModuleFactoryFilterModel::NotLoaded;
  QBrush foreground(q->palette().color(QPalette::Active, QPalette::Text));
  // Ignored has to be tested first: an ignored module that is not among the loaded ones would
  // otherwise be marked Failed. With a manager that cannot load, the remaining modules keep
  // NotLoaded and the normal text colour.
  if (this->FactoryManager && this->FactoryManager->ignoredModuleNames().contains(name))
  {
    state = qOrvexModuleFactoryFilterModel::Ignored;
    foreground = QBrush(q->palette().color(QPalette::Disabled, QPalette::Text));
  }
  else if (loadingManager && !loadingManager->loadedModuleNames().contains(name))
  {
    // A registered module whose turn to load has not come yet gets this state too; the refresh on
    // moduleLoaded then replaces it.
    state = qOrvexModuleFactoryFilterModel::Failed;
    foreground = QBrush(Qt::red);
  }
  else if (loadingManager)
  {
    state = qOrvexModuleFactoryFilterModel::Loaded;
  }
  item->setForeground(foreground);
  item->setData(state, qOrvexModuleFactoryFilterModel::LoadStateRole);

  if (!this->CheckBoxVisible)
  {
    // An invalid check state means that no check box is drawn, that modulesInState skips the item
    // and that onItemChanged leaves the to-ignore list alone.
    item->setData(QVariant(), Qt::CheckStateRole);
  }
  else
  {
    // The check box follows the to-ignore list, not the load state set above, so a module just
    // taken off that list can be checked while it still has the colour of an ignored one.
    const bool toLoad =
      this->FactoryManager && !this->FactoryManager->modulesToIgnore().contains(name);
    item->setCheckState(toLoad ? Qt::Checked : Qt::Unchecked);
  }

  qOrvexAbstractCoreModule* module =
    this->FactoryManager ? this->FactoryManager->moduleInstance(name) : nullptr;
  if (module)
  {
    const QString title = module->title();
    // Passing both texts in one arg() call replaces the markers in a single pass, so a "%2" inside
    // a title is not taken for a marker.
    QString toolTip = QString("%1 (%2)").arg(title, name);
    QString help = module->helpText();
    if (!help.isEmpty())
    {
      toolTip += QString("<br><br>%1").arg(help.replace("\\n", "<br>"));
    }
    if (!module->dependencies().isEmpty())
    {
      toolTip += QString("<br><br>%1 %2")
                   .arg(qOrvexModulesListView::tr("Requires:"), module->dependencies().join(", "));
    }
    item->setText(title);
    item->setToolTip(toolTip);
    item->setData(QString("%1 %2").arg(title, name),
                  qOrvexModuleFactoryFilterModel::TitleSearchRole);
    // Reads the help afresh, since the local copy above may have had its line breaks replaced, and
    // strips the markup so that a search matches words and not tags.
    item->setData(
      QString("%1 %2 %3 %4 %5")
        .arg(title, name, QTextDocumentFragment::fromHtml(module->helpText()).toPlainText(),
             QTextDocumentFragment::fromHtml(module->acknowledgementText()).toPlainText(),
             module->contributors().join(",")),
      qOrvexModuleFactoryFilterModel::FullTextSearchRole);
  }
  else
  {
    // With no instance yet, the name stands in for the title and for both search texts, so the
    // module can still be found; the refresh on moduleInstantiated fills in the rest.
    item->setText(name);
    item->setToolTip(QString());
    item->setData(name, qOrvexModuleFactoryFilterModel::TitleSearchRole);
    item->setData(name, qOrvexModuleFactoryFilterModel::FullTextSearchRole);
  }

  // The cast gives null for a null module too; these roles and the icon then keep what they had.
  if (auto* guiModule = qobject_cast<qOrvexAbstractModule*>(module))
  {
    item->setData(guiModule->isBuiltIn(), qOrvexModuleFactoryFilterModel::BuiltInRole);
    item->setData(qOrvexUtils::isTestingModule(guiModule),
                  qOrvexModuleFactoryFilterModel::TestingRole);
    item->setData(guiModule->isHidden(), qOrvexModuleFactoryFilterModel::HiddenRole);
    // The icon is no change a filter or the to-ignore list cares about.
    QSignalBlocker blocker(this->ModulesListModel);
    item->setIcon(guiModule->icon());
  }
}

//-----------------------------------------------------------------------------
QStringList qOrvexModulesListViewPrivate::selectedModules() const
{
  Q_Q(const qOrvexModulesListView);
  QStringList names;
  if (!q->selectionModel())
  {
    return names;
  }
  // The indexes belong to the filter model, which hands the role through from the source item.
  for (const QModelIndex& index : q->selectionModel()->selectedIndexes())
  {
    names << index.data(Qt::UserRole).toString();
  }
  return names;
}

//-----------------------------------------------------------------------------
void qOrvexModulesListViewPrivate::setCheckedModules(const QStringList& names, bool checkListed)
{
  Q_Q(qOrvexModulesListView);
  for (const QString& name : q->modules())
  {
    if (QStandardItem* item = this->item(name))
    {
      // With the list {A} and checkListed true, A gives true == true and is checked, B gives false
      // == true and is unchecked; with checkListed false the two results swap. Each flip runs
      // onItemChanged at once, before the loop goes on.
      item->setCheckState(names.contains(name) == checkListed ? Qt::Checked : Qt::Unchecked);
    }
  }
}

//-----------------------------------------------------------------------------
QStringList qOrvexModulesListViewPrivate::modulesInState(Qt::CheckState state) const
{
  QStringList names;
  for (int row = 0; row < this->ModulesListModel->rowCount(); ++row)
  {
    QStandardItem* item = this->ModulesListModel->item(row);
    const QVariant checkState = item->data(Qt::CheckStateRole);
    // The validity test matters: an invalid variant converts to 0, which is the value of
    // Qt::Unchecked, so items without a check box would count as unchecked.
    if (checkState.isValid() && checkState.toInt() == state)
    {
      names << item->data(Qt::UserRole).toString();
    }
  }
  return names;
}

//-----------------------------------------------------------------------------
qOrvexModulesListView::qOrvexModulesListView(QWidget* parent)
  : QListView(parent)
  , d_ptr(new qOrvexModulesListViewPrivate(*this))
{
  Q_D(qOrvexModulesListView);
  d->ModulesListModel = new QStandardItemModel(this);
  QObject::connect(d->ModulesListModel, &QStandardItemModel::itemChanged, this,
                   &qOrvexModulesListView::onItemChanged);
  d->FilterModel = new qOrvexModuleFactoryFilterModel(this);
  d->FilterModel->setSourceModel(d->ModulesListModel);
  // From here on the view's own indexes and selection refer to the filter model; rows of
  // ModulesListModel must not be mixed with them.
  this->setModel(d->FilterModel);
}

//-----------------------------------------------------------------------------
qOrvexModulesListView::~qOrvexModulesListView() = default;

//-----------------------------------------------------------------------------
qOrvexAbstractModuleFactoryManager* qOrvexModulesListView::factoryManager() const
{
  Q_D(const qOrvexModulesListView);
  return d->FactoryManager;
}

//-----------------------------------------------------------------------------
qOrvexModuleFactoryFilterModel* qOrvexModulesListView::filterModel() const
{
  Q_D(const qOrvexModulesListView);
  return d->FilterModel;
}

//-----------------------------------------------------------------------------
void qOrvexModulesListView::setFactoryManager(qOrvexAbstractModuleFactoryManager* manager)
{
  Q_D(qOrvexModulesListView);
  if (d->FactoryManager)
  {
    // Drops every connection from the old manager to this view, whichever signals were bound
    // below.
    QObject::disconnect(d->FactoryManager, nullptr, this, nullptr);
    d->ModulesListModel->clear();
    // The keys are pointers to items that clear() has just deleted. A new item could get the same
    // address and would then inherit a stale state.
    d->AppliedCheckStates.clear();
  }
  d->FactoryManager = manager;
  if (manager)
  {
    QObject::connect(manager, SIGNAL(modulesRegistered(QStringList)), this,
                     SLOT(updateModules(QStringList)));
    QObject::connect(manager, SIGNAL(moduleInstantiated(QString)), this,
                     SLOT(updateModule(QString)));
    // The slot without arguments refreshes all items, because a change of the list can flip more
    // than the module that was clicked.
    QObject::connect(manager, SIGNAL(modulesToIgnoreChanged(QStringList)), this,
                     SLOT(updateModules()));
    QObject::connect(manager, SIGNAL(moduleIgnored(QString)), this, SLOT(updateModule(QString)));
    // The same cast decides in updateItem whether a module can be Loaded or Failed, so only such a
    // manager needs this signal.
    if (qobject_cast<qOrvexModuleFactoryManager*>(manager))
    {
      QObject::connect(manager, SIGNAL(moduleLoaded(QString)), this, SLOT(updateModule(QString)));
    }
  }
  // Works for a null manager as well: modules() is then empty and the list stays cleared.
  this->updateModules();
}

//-----------------------------------------------------------------------------
bool qOrvexModulesListView::isCheckBoxVisible() const
{
  Q_D(const qOrvexModulesListView);
  return d->CheckBoxVisible;
}

//-----------------------------------------------------------------------------
void qOrvexModulesListView::setCheckBoxVisible(bool show)
{
  Q_D(qOrvexModulesListView);
  // Items already in the list are not refreshed here.
  d->CheckBoxVisible = show;
}

//-----------------------------------------------------------------------------
QStringList qOrvexModulesListView::modules() const
{
  Q_D(const qOrvexModulesListView);
  if (!d->FactoryManager)
  {
    return QStringList();
  }
  QStringList names = d->FactoryManager->registeredModuleNames();
  // The three lists can overlap, for instance a registered module that is also to be ignored,
  // hence the removal of duplicates.
  names << d->FactoryManager->modulesToIgnore() << d->FactoryManager->ignoredModuleNames();
  names.removeDuplicates();
  // Case-sensitive order puts "Zoom" before "align"; the order on screen does not come from here
  // but from addModule.
  names.sort(Qt::CaseSensitive);
  return names;
}

//-----------------------------------------------------------------------------
QStringList qOrvexModulesListView::checkedModules() const
{
  Q_D(const qOrvexModulesListView);
  return d->modulesInState(Qt::Checked);
}

//-----------------------------------------------------------------------------
QStringList qOrvexModulesListView::uncheckedModules() const
{
  Q_D(const qOrvexModulesListView);
  return d->modulesInState(Qt::Unchecked);
}

//-----------------------------------------------------------------------------
void qOrvexModulesListView::setCheckedModules(const QStringList& moduleNames)
{
  Q_D(qOrvexModulesListView);
  d->setCheckedModules(moduleNames, true);
}

//-----------------------------------------------------------------------------
void qOrvexModulesListView::setUncheckedModules(const QStringList& moduleNames)
{
  Q_D(qOrvexModulesListView);
  d->setCheckedModules(moduleNames, false);
}

//-----------------------------------------------------------------------------
void qOrvexModulesListView::addModules(const QStringList& moduleNames)
{
  for (const QString& name : moduleNames)
  {
    this->addModule(name);
  }
}

//-----------------------------------------------------------------------------
void qOrvexModulesListView::addModule(const QString& moduleName)
{
  Q_D(qOrvexModulesListView);
  auto* item = new QStandardItem;
  item->setData(moduleName, Qt::UserRole);
  // Filled before insertion, so that setting the first check state sends no itemChanged and leaves
  // the to-ignore list untouched.
  d->updateItem(item);
  const QVariant checkState = item->data(Qt::CheckStateRole);
  if (checkState.isValid())
  {
    // Records the starting state as already applied; without it the first unrelated change of the
    // item would look like a click on its check box.
    d->AppliedCheckStates.insert(item, checkState.toInt());
  }
  // Ordered by what the list shows: the title once the module has an instance.
  int row = 0;
  // Stops at the first row with a greater text; equal texts are passed, so a later item goes after
  // its equals. With "Data" and "Models" present, "Editor" passes row 0, stops at row 1 and is
  // inserted there.
  while (row < d->ModulesListModel->rowCount() &&
         QString::compare(item->text(), d->ModulesListModel->item(row)->text(),
                          Qt::CaseInsensitive) >= 0)
  {
    ++row;
  }
  // The model takes ownership of the item.
  d->ModulesListModel->insertRow(row, item);
}

//-----------------------------------------------------------------------------
void qOrvexModulesListView::updateModules()
{
  this->updateModules(this->modules());
}

//-----------------------------------------------------------------------------
void qOrvexModulesListView::updateModules(const QStringList& moduleNames)
{
  for (const QString& name : moduleNames)
  {
    this->updateModule(name);
  }
}

//-----------------------------------------------------------------------------
void qOrvexModulesListView::updateModule(const QString& moduleName)
{
  Q_D(qOrvexModulesListView);
  // Looking the name up first keeps one item for each module, however often the manager announces
  // it.
  if (QStandardItem* item = d->item(moduleName))
  {
    d->updateItem(item);
  }
  else
  {
    this->addModule(moduleName);
  }
}

//-----------------------------------------------------------------------------
void qOrvexModulesListView::onItemChanged(QStandardItem* item)
{
  Q_D(qOrvexModulesListView);
  const QVariant checkState = item->data(Qt::CheckStateRole);
  if (!checkState.isValid())
  {
    // Forgetting the state lets a check box that is shown again later count as a change.
    d->AppliedCheckStates.remove(item);
    return;
  }
  const auto applied = d->AppliedCheckStates.constFind(item);
  // Most setters in updateItem end here, as they leave the check state alone.
  if (applied != d->AppliedCheckStates.constEnd() && applied.value() == checkState.toInt())
  {
    return;
  }
  // Has to be stored before the manager is called: its signals refresh the items and re-enter this
  // slot, and the stored state is what makes the nested call for this item return.
  d->AppliedCheckStates.insert(item, checkState.toInt());
  if (!d->FactoryManager)
  {
    return;
  }
  const QString name = item->data(Qt::UserRole).toString();
  // Without an instance the dependencies are unknown, so only the module itself is changed below.
  qOrvexAbstractCoreModule* module = d->FactoryManager->moduleInstance(name);
  // Each change of the to-ignore list refreshes the items; a check box that flips there comes
  // back here, so dependencies and dependents follow transitively.
  if (checkState.toInt() == Qt::Checked)
  {
    // The module's own name goes first. If a dependency went first, the refresh it causes would
    // still find this module on the list and uncheck it again. Example: A needs B and B needs C,
    // all unchecked; checking A removes A, then B, and the flip of B re-enters here and removes C.
    d->FactoryManager->removeModuleToIgnore(name);
    for (const QString& dependency : module ? module->dependencies() : QStringList())
    {
      d->FactoryManager->removeModuleToIgnore(dependency);
    }
  }
  else
  {
    // Own name first here too, or the refresh caused by a dependent would check this module again.
    d->FactoryManager->addModuleToIgnore(name);
    for (const QString& dependent :
         module ? d->FactoryManager->dependentModules(name) : QStringList())
    {
      d->FactoryManager->addModuleToIgnore(dependent);
    }
  }
  // Nested calls have sent their own signals by now, so one click can send several; the outermost
  // call comes last and reads the lists after all its changes.
  emit this->checkedModulesChanged(this->checkedModules());
  emit this->uncheckedModulesChanged(this->uncheckedModules());
}

//-----------------------------------------------------------------------------
void qOrvexModulesListView::hideSelectedModules()
{
  Q_D(qOrvexModulesListView);
  QStringList shown = d->FilterModel->showModules();
  // The names are collected as strings before the filter changes, since indexes would not survive
  // that. The items stay in the source model with their check states.
  for (const QString& name : d->selectedModules())
  {
    shown.removeAll(name);
  }
  d->FilterModel->setShowModules(shown);
}

//-----------------------------------------------------------------------------
void qOrvexModulesListView::moveLeftSelectedModules()
{
  this->moveSelectedModules(-1);
}

//-----------------------------------------------------------------------------
void qOrvexModulesListView::moveRightSelectedModules()
{
  this->moveSelectedModules(1);
}

//-----------------------------------------------------------------------------
void qOrvexModulesListView::moveSelectedModules(int offset)
{
  Q_D(qOrvexModulesListView);
  QStringList shown = d->FilterModel->showModules();
  for (const QString& name : d->selectedModules())
  {
    const int position = shown.indexOf(name);
    // A selected module that is not in the shown list has no place to move from. This also keeps
    // an empty list away from the bounds below.
    if (position < 0)
    {
      continue;
    }
    // The target is clamped to the list: in [A, B, C], moving B by -1 gives [B, A, C], while
    // moving C by 1 yields min(3, 2) = 2 and leaves it in place.
    shown.move(position, qBound(0, position + offset, shown.size() - 1));
  }
  d->FilterModel->setShowModules(shown);
  // Only the order has changed, not which modules are shown; in Qt's sort-filter proxies
  // invalidate() redoes the sorting along with the filtering.
  d->FilterModel->invalidate();
}

//-----------------------------------------------------------------------------
void qOrvexModulesListView::scrollToSelectedModules()
{
  const QModelIndexList selected =
    this->selectionModel() ? this->selectionModel()->selectedIndexes() : QModelIndexList();
  if (!selected.isEmpty())
  {
    // The first index in selection order decides when several modules are selected.
    this->scrollTo(selected.first(), QAbstractItemView::EnsureVisible);
  }
}

//-----------------------------------------------------------------------------
void qOrvexModulesListView::keyPressEvent(QKeyEvent* event)
{
  if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
  {
    this->hideSelectedModules();
    // Accepted and not passed on, so neither the base class nor a parent widget acts on the key as
    // well.
    event->accept();
    return;
  }
  this->Superclass::keyPressEvent(event);
}

//-----------------------------------------------------------------------------
void qOrvexModulesListView::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::PaletteChange)
  {
    // The items hold brushes copied from the old palette and would keep those colours without a
    // refresh.
    this->updateModules();
  }
  this->Superclass::changeEvent(event);
}

#include "moc_qOrvexModulesListView.cpp"
