/*
 * Shows actions in a tree by copying their text, icon, shortcuts and context into a standard item
 * model, which a filter model passes on to the view. Rows sit at the top level or one level down
 * under a heading, and an action may have one row in each of several groups. Each action row keeps
 * the address of its action, by which the rows are found again when the action signals a change or
 * its destruction. Headings carry no address, and that is how the code tells the two kinds of row
 * apart. The visibility switches only affect the filter, so hidden actions stay in the source
 * model and keep being updated.
 */
#include "ctkActionsWidget.h"

#include <QAction>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>
#include <functional>
#include <QVBoxLayout>

namespace
{
// Roles stored on the item in column 0 of an action row. ActionRole holds the action's address as
// a number; its presence marks the row as an action instead of a heading.
enum Roles
{
  ActionRole = Qt::UserRole + 1,
  HasShortcutRole,
  IsMenuRole
};

QString contextName(Qt::ShortcutContext context)
{
  switch (context)
  {
    case Qt::WidgetShortcut:
      return ctkActionsWidget::tr("Widget");
    case Qt::WidgetWithChildrenShortcut:
      return ctkActionsWidget::tr("Widget and children");
    case Qt::WindowShortcut:
      return ctkActionsWidget::tr("Window");
    case Qt::ApplicationShortcut:
      return ctkActionsWidget::tr("Application");
  }
  // Reached only for a value outside the four cases; the context cell is then empty.
  return QString();
}

/// Hides action rows by the widget's switches; group rows show with their children.
class ctkActionsFilterModel : public QSortFilterProxyModel
{
public:
  explicit ctkActionsFilterModel(QObject* parent)
    : QSortFilterProxyModel(parent)
  {
    // A parent row is shown when one of its descendants is accepted, so a heading appears only
    // while its group has a visible action.
    this->setRecursiveFilteringEnabled(true);
  }

  // Plain members: after changing either switch the caller must call invalidate(), or the rows
  // keep their former visibility.
  bool ActionsWithNoShortcutVisible = true;
  bool MenuActionsVisible = true;

protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override
  {
    const QModelIndex index = this->sourceModel()->index(sourceRow, 0, sourceParent);
    // Headings are refused here on their own account and come back through recursive filtering.
    if (!index.data(ActionRole).isValid())
    {
      return false;
    }
    if (!this->ActionsWithNoShortcutVisible && !index.data(HasShortcutRole).toBool())
    {
      return false;
    }
    return this->MenuActionsVisible || !index.data(IsMenuRole).toBool();
  }
};
} // namespace

class ctkActionsWidgetPrivate
{
  Q_DECLARE_PUBLIC(ctkActionsWidget);

public:
  explicit ctkActionsWidgetPrivate(ctkActionsWidget& object)
    : q_ptr(&object)
  {
  }

  // Returns the item to append rows to, creating the heading if there is none yet.
  QStandardItem* groupItem(const QString& group);
  void updateRow(QStandardItem* nameItem, QAction* action) const;
  QList<QStandardItem*> rowsOf(QObject* action) const;

  // The models and the view are children of the public widget, which deletes them; these pointers
  // do not own them.
  ctkActionsWidget* q_ptr;
  QStandardItemModel* Model = nullptr;
  ctkActionsFilterModel* FilterModel = nullptr;
  QTreeView* View = nullptr;
};

QStandardItem* ctkActionsWidgetPrivate::groupItem(const QString& group)
{
  if (group.isEmpty())
  {
    return this->Model->invisibleRootItem();
  }
  for (int row = 0; row < this->Model->rowCount(); ++row)
  {
    QStandardItem* item = this->Model->item(row);
    // An ungrouped action may have the same text as a group. The role check keeps its row from
    // being taken for the heading.
    if (!item->data(ActionRole).isValid() && item->text() == group)
    {
      return item;
    }
  }
  QStandardItem* item = new QStandardItem(group);
  item->setEditable(false);
  QFont font = item->font();
  font.setBold(true);
  item->setFont(font);
  QStandardItem* shortcut = new QStandardItem;
  shortcut->setEditable(false);
  QStandardItem* context = new QStandardItem;
  context->setEditable(false);
  this->Model->appendRow({ item, shortcut, context });
  return item;
}

// Copies the action's present state into its row. The name item must already be in the model,
// because the other two cells are reached through its parent and row number.
void ctkActionsWidgetPrivate::updateRow(QStandardItem* nameItem, QAction* action) const
{
  QStandardItem* parent =
    nameItem->parent() ? nameItem->parent() : this->Model->invisibleRootItem();
  const int row = nameItem->row();
  QString text = action->text();
  // Removes mnemonic markers but keeps literal ampersands: "Save && &Quit" has "&&" set aside as a
  // placeholder, loses the single "&", and becomes "Save & Quit".
  text.replace("&&", QChar(0x1)).remove('&').replace(QChar(0x1), '&');
  nameItem->setText(text);
  nameItem->setIcon(action->icon());
  nameItem->setToolTip(action->toolTip());
  nameItem->setData(!action->shortcuts().isEmpty(), HasShortcutRole);
  nameItem->setData(action->menu() != nullptr, IsMenuRole);
  QStringList shortcuts;
  for (const QKeySequence& shortcut : action->shortcuts())
  {
    shortcuts << shortcut.toString(QKeySequence::NativeText);
  }
  parent->child(row, 1)->setText(shortcuts.join("; "));
  parent->child(row, 2)->setText(contextName(action->shortcutContext()));
}

// Finds the rows of an action, at most one per group, by comparing addresses. The pointer is not
// dereferenced, so this also works for an object that is being destroyed.
QList<QStandardItem*> ctkActionsWidgetPrivate::rowsOf(QObject* action) const
{
  QList<QStandardItem*> items;
  // The search covers column 0, where the role is stored; -1 asks for all matches and
  // MatchRecursive descends into the groups.
  const QModelIndexList found = this->Model->match(
    this->Model->index(0, 0), ActionRole, QVariant::fromValue(reinterpret_cast<quintptr>(action)),
    -1, Qt::MatchExactly | Qt::MatchRecursive);
  for (const QModelIndex& index : found)
  {
    items << this->Model->itemFromIndex(index);
  }
  return items;
}

ctkActionsWidget::ctkActionsWidget(QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkActionsWidgetPrivate(*this))
{
  Q_D(ctkActionsWidget);
  d->Model = new QStandardItemModel(0, 3, this);
  d->Model->setHorizontalHeaderLabels({ tr("Action"), tr("Shortcut"), tr("Context") });
  d->FilterModel = new ctkActionsFilterModel(this);
  d->FilterModel->setSourceModel(d->Model);
  d->View = new QTreeView(this);
  d->View->setObjectName("ActionsTreeView");
  d->View->setModel(d->FilterModel);
  d->View->setSortingEnabled(true);
  d->View->sortByColumn(0, Qt::AscendingOrder);
  d->View->setAlternatingRowColors(true);
  d->View->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  d->View->header()->setStretchLastSection(false);
  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(d->View);
}

ctkActionsWidget::~ctkActionsWidget() = default;

void ctkActionsWidget::addAction(QAction* action, const QString& group)
{
  Q_D(ctkActionsWidget);
  if (!action)
  {
    return;
  }
  QStandardItem* parent = d->groupItem(group);
  for (QStandardItem* item : d->rowsOf(action))
  {
    // Top-level items report a null parent, so the invisible root stands in for it. An action
    // already listed in this group is not added twice, but it may be listed in another group too.
    if ((item->parent() ? item->parent() : d->Model->invisibleRootItem()) == parent)
    {
      return;
    }
  }
  QStandardItem* name = new QStandardItem;
  name->setEditable(false);
  name->setData(QVariant::fromValue(reinterpret_cast<quintptr>(action)), ActionRole);
  QStandardItem* shortcut = new QStandardItem;
  shortcut->setEditable(false);
  QStandardItem* context = new QStandardItem;
  context->setEditable(false);
  // Append before updateRow(), which looks up the shortcut and context cells through the parent.
  parent->appendRow({ name, shortcut, context });
  d->updateRow(name, action);
  // An action listed in several groups must still be connected once; UniqueConnection works here
  // because the connections name slots of this object.
  connect(action, SIGNAL(changed()), this, SLOT(onActionChanged()), Qt::UniqueConnection);
  connect(action, SIGNAL(destroyed(QObject*)), this, SLOT(onActionDestroyed(QObject*)),
          Qt::UniqueConnection);
  // New headings start collapsed, which would hide the row just added.
  d->View->expandAll();
}

void ctkActionsWidget::addActions(QList<QAction*> actions, const QString& group)
{
  for (QAction* action : actions)
  {
    this->addAction(action, group);
  }
}

void ctkActionsWidget::clear()
{
  Q_D(ctkActionsWidget);
  // Forget every action listed.
  std::function<void(QStandardItem*)> disconnectRows = [&](QStandardItem* parent)
  {
    for (int row = 0; row < parent->rowCount(); ++row)
    {
      QStandardItem* item = parent->child(row);
      QVariant action = item->data(ActionRole);
      if (action.isValid())
      {
        // Needs the stored address, so it must happen before the rows are removed. It cuts every
        // connection from the action to this widget.
        disconnect(reinterpret_cast<QObject*>(action.value<quintptr>()), nullptr, this, nullptr);
      }
      disconnectRows(item);
    }
  };
  disconnectRows(d->Model->invisibleRootItem());
  d->Model->removeRows(0, d->Model->rowCount());
}

bool ctkActionsWidget::areActionsWithNoShortcutVisible() const
{
  Q_D(const ctkActionsWidget);
  return d->FilterModel->ActionsWithNoShortcutVisible;
}

void ctkActionsWidget::setActionsWithNoShortcutVisible(bool visible)
{
  Q_D(ctkActionsWidget);
  d->FilterModel->ActionsWithNoShortcutVisible = visible;
  // Runs the filter again over all rows; headings that reappear may be collapsed, hence the
  // expandAll() after it.
  d->FilterModel->invalidate();
  d->View->expandAll();
}

bool ctkActionsWidget::areMenuActionsVisible() const
{
  Q_D(const ctkActionsWidget);
  return d->FilterModel->MenuActionsVisible;
}

void ctkActionsWidget::setMenuActionsVisible(bool visible)
{
  Q_D(ctkActionsWidget);
  d->FilterModel->MenuActionsVisible = visible;
  d->FilterModel->invalidate();
  d->View->expandAll();
}

QTreeView* ctkActionsWidget::view() const
{
  Q_D(const ctkActionsWidget);
  return d->View;
}

void ctkActionsWidget::onActionChanged()
{
  Q_D(ctkActionsWidget);
  // The action is known only as the sender of the signal, so a direct call of this slot does
  // nothing.
  QAction* action = qobject_cast<QAction*>(this->sender());
  if (!action)
  {
    return;
  }
  for (QStandardItem* item : d->rowsOf(action))
  {
    d->updateRow(item, action);
  }
  d->FilterModel->invalidate();
  d->View->expandAll();
}

void ctkActionsWidget::onActionDestroyed(QObject* action)
{
  Q_D(ctkActionsWidget);
  // Here the action is already reduced to a QObject, so its address is used and none of its
  // QAction methods. The list is gathered before rows are removed; removing one row leaves the
  // other items valid. The heading stays in the model, where groupItem() can find it again.
  for (QStandardItem* item : d->rowsOf(action))
  {
    QStandardItem* parent = item->parent() ? item->parent() : d->Model->invisibleRootItem();
    parent->removeRow(item->row());
  }
}

#include "moc_ctkActionsWidget.cpp"
