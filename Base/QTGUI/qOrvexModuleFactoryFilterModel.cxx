/*
 * Decides which module rows a list shows and in what order. The switches, the list of shown names
 * and the inherited text filter all have to let a row through in filterAcceptsRow, while lessThan
 * orders rows by their place in the list. The shown list works by writing the inherited filter
 * pattern, so it and a host's own text filter replace each other, the last one set winning. Drops
 * edit a copy of the list and hand it to setShowModules, which filters, sorts and then signals.
 */
#include "qOrvexModuleFactoryFilterModel.h"

#include <QBrush>
#include <QDataStream>
#include <QMimeData>
#include <QRegularExpression>
#include <QStandardItem>

#include <functional>

namespace
{
/// The drag format of QStandardItemModel, which the modules lists' items come in.
const char* const ItemModelDataList = "application/x-qstandarditemmodeldatalist";
/// A pattern no module name contains.
const char* const HideAllPattern = "hide all modules";
} // namespace

// Holds the filter state that filterAcceptsRow and lessThan read; a change to it takes effect only
// once the proxy is invalidated or given a new pattern.
class qOrvexModuleFactoryFilterModelPrivate
{
public:
  /// Filters by module name on the shown list (or hides every row).
  void applyShowModulesPattern(qOrvexModuleFactoryFilterModel* q);

  bool ShowToLoad = true;
  bool ShowToIgnore = true;
  bool ShowLoaded = true;
  bool ShowIgnored = true;
  bool ShowFailed = true;
  bool ShowBuiltIn = true;
  bool ShowTesting = true;
  bool ShowHidden = true;
  // Serves twice: its names make the filter pattern, and their positions give the sort order.
  QStringList ShowModules;
  bool HideAllWhenShowModulesIsEmpty = false;
  /// Whether the shown list (rather than a host's text) makes the filter pattern.
  bool ShowModulesPatternApplied = false;
};

//-----------------------------------------------------------------------------
void qOrvexModuleFactoryFilterModelPrivate::applyShowModulesPattern(
  qOrvexModuleFactoryFilterModel* q)
{
  // Names are stored under Qt::UserRole. A host that searches under another role, such as the
  // titles, has to set that role again after this call.
  q->setFilterRole(Qt::UserRole);
  if (this->HideAllWhenShowModulesIsEmpty && this->ShowModules.isEmpty())
  {
    q->setFilterWildcard(HideAllPattern);
  }
  else if (this->ShowModules.isEmpty())
  {
    // An empty expression matches every row, which leaves the switches alone to decide.
    q->setFilterRegularExpression(QString());
  }
  else
  {
    // Names are matched as they are written, never as expressions, and as whole words: not
    // inside a longer word. Look-arounds rather than word boundaries, so that a name starting
    // or ending in a bracket or a sign is found too.
    QStringList names;
    for (const QString& name : this->ShowModules)
    {
      names << QRegularExpression::escape(name);
    }
    // The names "Data" and "Volumes" give (?<!\w)(Data|Volumes)(?!\w), which finds "data" and
    // "Crop Volumes" but not "CropVolumes".
    q->setFilterRegularExpression(QRegularExpression("(?<!\\w)(" + names.join('|') + ")(?!\\w)",
                                                     QRegularExpression::CaseInsensitiveOption));
  }
  this->ShowModulesPatternApplied = true;
}

//-----------------------------------------------------------------------------
qOrvexModuleFactoryFilterModel::qOrvexModuleFactoryFilterModel(QObject* parent)
  : QSortFilterProxyModel(parent)
  , d_ptr(new qOrvexModuleFactoryFilterModelPrivate)
{
  this->setFilterCaseSensitivity(Qt::CaseInsensitive);
  this->setDynamicSortFilter(true);
}

//-----------------------------------------------------------------------------
qOrvexModuleFactoryFilterModel::~qOrvexModuleFactoryFilterModel() = default;

//-----------------------------------------------------------------------------
// The switches: each re-filters at once.

#define qOrvexModuleFactoryFilterModelSwitch(getter, setter, field)                                \
  bool qOrvexModuleFactoryFilterModel::getter() const                                              \
  {                                                                                                \
    Q_D(const qOrvexModuleFactoryFilterModel);                                                     \
    return d->field;                                                                               \
  }                                                                                                \
  void qOrvexModuleFactoryFilterModel::setter(bool show)                                           \
  {                                                                                                \
    Q_D(qOrvexModuleFactoryFilterModel);                                                           \
    d->field = show;                                                                               \
    this->invalidateFilter();                                                                      \
  }

// Each line defines a getter and its setter. The setter calls invalidateFilter, which runs
// filterAcceptsRow again without sorting; that is enough because lessThan reads none of these
// fields.
qOrvexModuleFactoryFilterModelSwitch(showToLoad, setShowToLoad, ShowToLoad);
qOrvexModuleFactoryFilterModelSwitch(showToIgnore, setShowToIgnore, ShowToIgnore);
qOrvexModuleFactoryFilterModelSwitch(showLoaded, setShowLoaded, ShowLoaded);
qOrvexModuleFactoryFilterModelSwitch(showIgnored, setShowIgnored, ShowIgnored);
qOrvexModuleFactoryFilterModelSwitch(showFailed, setShowFailed, ShowFailed);
qOrvexModuleFactoryFilterModelSwitch(showBuiltIn, setShowBuiltIn, ShowBuiltIn);
qOrvexModuleFactoryFilterModelSwitch(showTesting, setShowTesting, ShowTesting);
qOrvexModuleFactoryFilterModelSwitch(showHidden, setShowHidden, ShowHidden);

#undef qOrvexModuleFactoryFilterModelSwitch

//-----------------------------------------------------------------------------
QStringList qOrvexModuleFactoryFilterModel::showModules() const
{
  Q_D(const qOrvexModuleFactoryFilterModel);
  return d->ShowModules;
}

//-----------------------------------------------------------------------------
void qOrvexModuleFactoryFilterModel::setShowModules(const QStringList& modules)
{
  Q_D(qOrvexModuleFactoryFilterModel);
  // The comparison includes the order, so the same names rearranged count as a change, while
  // setting an identical list sends no signal.
  if (modules == d->ShowModules)
  {
    return;
  }
  // Stored before filtering and sorting, since both the pattern and lessThan read the new list.
  d->ShowModules = modules;
  d->applyShowModulesPattern(this);
  // Sorting again on the same column is no sort for the proxy: the order changed all the same.
  if (this->sortColumn() == 0 && this->sortOrder() == Qt::AscendingOrder)
  {
    this->invalidate();
  }
  else
  {
    // A proxy that was never sorted has sort column -1, so the first list comes this way and
    // column 0 stays the sort column afterwards.
    this->sort(0, Qt::AscendingOrder);
  }
  emit this->showModulesChanged(d->ShowModules);
}

//-----------------------------------------------------------------------------
bool qOrvexModuleFactoryFilterModel::hideAllWhenShowModulesIsEmpty() const
{
  Q_D(const qOrvexModuleFactoryFilterModel);
  return d->HideAllWhenShowModulesIsEmpty;
}

//-----------------------------------------------------------------------------
void qOrvexModuleFactoryFilterModel::setHideAllWhenShowModulesIsEmpty(bool hide)
{
  Q_D(qOrvexModuleFactoryFilterModel);
  if (hide == d->HideAllWhenShowModulesIsEmpty)
  {
    return;
  }
  d->HideAllWhenShowModulesIsEmpty = hide;
  // An empty list is a list like any other: a host with no favourites yet shows none at once,
  // not only after its list first changed. A host's own text filter is left alone when the
  // flag goes off before the list was ever used.
  if (d->ShowModules.isEmpty() && (hide || d->ShowModulesPatternApplied))
  {
    // Only an empty list needs this: with names in it the pattern does not depend on the flag.
    d->applyShowModulesPattern(this);
  }
}

//-----------------------------------------------------------------------------
Qt::DropActions qOrvexModuleFactoryFilterModel::supportedDropActions() const
{
  return Qt::CopyAction;
}

//-----------------------------------------------------------------------------
bool qOrvexModuleFactoryFilterModel::dropMimeData(const QMimeData* data, Qt::DropAction action,
                                                  int row, int column, const QModelIndex& parent)
{
  Q_D(qOrvexModuleFactoryFilterModel);
  if (!data || action != Qt::CopyAction)
  {
    return false;
  }
  // Other formats go to the proxy's normal drop handling and do not touch the shown list.
  if (!data->hasFormat(ItemModelDataList))
  {
    return this->Superclass::dropMimeData(data, Qt::CopyAction, row, column, parent);
  }

  // The entries: row, column and an item written with its column count, child count and
  // children, recursively. Only the module names of the top items count.
  QByteArray encoded = data->data(ItemModelDataList);
  QDataStream stream(&encoded, QIODevice::ReadOnly);
  // A std::function, because a lambda held in auto could not call itself. The capture by reference
  // is valid as the function is used only within this call.
  std::function<bool(QStandardItem&)> readItem = [&stream, &readItem](QStandardItem& item)
  {
    int columnCount = 0;
    int childCount = 0;
    stream >> item >> columnCount >> childCount;
    // Children are read and thrown away, simply to bring the stream to the next top item. The
    // status test ends the loop when the data stops short, whatever child count was read.
    for (int child = 0; child < childCount && stream.status() == QDataStream::Ok; ++child)
    {
      QStandardItem childItem;
      if (!readItem(childItem))
      {
        return false;
      }
    }
    return stream.status() == QDataStream::Ok;
  };
  QStringList names;
  while (!stream.atEnd())
  {
    int itemRow = 0;
    int itemColumn = 0;
    QStandardItem item;
    stream >> itemRow >> itemColumn;
    if (!readItem(item))
    {
      // A damaged entry ends the reading, but the names read before it are still inserted.
      break;
    }
    names << item.data(Qt::UserRole).toString();
  }

  // Work is done on a copy, so that setShowModules can still compare the result with the old list.
  QStringList modules = d->ShowModules;
  // Only the item dropped on counts, not the row and column arguments. An invalid parent has row
  // -1, which is bounded to 0, the front; a row past the end of the list is bounded to its size.
  int position = qBound(0, parent.row(), modules.size());
  for (const QString& name : names)
  {
    // Removing first makes the drop of a listed name a move: in A, B, C, dropping C on row 0 gives
    // C, A, B.
    modules.removeAll(name);
    // Removals can shrink the list below the position. Dropping A and B on row 2 of A, B, C gives
    // B, C, A with position 3; removing B leaves two names, so B is appended: C, A, B.
    if (position > modules.size())
    {
      modules.append(name);
    }
    else
    {
      modules.insert(position, name);
    }
    // Steps past the name just placed, so that several dropped names keep their order.
    ++position;
  }
  modules.removeDuplicates();
  this->setShowModules(modules);
  return true;
}

//-----------------------------------------------------------------------------
bool qOrvexModuleFactoryFilterModel::filterAcceptsRow(int sourceRow,
                                                      const QModelIndex& sourceParent) const
{
  Q_D(const qOrvexModuleFactoryFilterModel);
  const QModelIndex index = this->sourceModel()->index(sourceRow, 0, sourceParent);
  // An item without a check state converts to 0, which is Qt::Unchecked, so it is treated as a
  // module to ignore.
  const uint checkState = index.data(Qt::CheckStateRole).toUInt();
  if ((!d->ShowToLoad && checkState == Qt::Checked) ||
      (!d->ShowToIgnore && checkState == Qt::Unchecked))
  {
    return false;
  }
  // Validity is tested before the value because Loaded is 0: a missing state would otherwise
  // convert to 0 and pass for a loaded module.
  const QVariant loadState = index.data(LoadStateRole);
  if ((!d->ShowLoaded && loadState.isValid() && loadState.toInt() == Loaded) ||
      (!d->ShowIgnored && loadState.isValid() && loadState.toInt() == Ignored))
  {
    return false;
  }
  // Failure is read from the text colour and not from LoadStateRole. Only a solid Qt::red
  // foreground counts, so a change of that colour in the items needs the same change here.
  if (!d->ShowFailed &&
      index.data(Qt::ForegroundRole).value<QBrush>() == QBrush(Qt::red, Qt::SolidPattern))
  {
    return false;
  }
  // A role that is not set converts to false, so an item without these marks passes all three
  // switches.
  if ((!d->ShowBuiltIn && index.data(BuiltInRole).toBool()) ||
      (!d->ShowTesting && index.data(TestingRole).toBool()) ||
      (!d->ShowHidden && index.data(HiddenRole).toBool()))
  {
    return false;
  }
  return this->Superclass::filterAcceptsRow(sourceRow, sourceParent);
}

//-----------------------------------------------------------------------------
bool qOrvexModuleFactoryFilterModel::lessThan(const QModelIndex& left,
                                              const QModelIndex& right) const
{
  Q_D(const qOrvexModuleFactoryFilterModel);
  // The lookup is exact and case-sensitive, unlike the filter. With "data" listed, a module named
  // "Data" is shown but has position -1 here.
  const int leftPosition = d->ShowModules.indexOf(left.data(Qt::UserRole).toString());
  const int rightPosition = d->ShowModules.indexOf(right.data(Qt::UserRole).toString());
  if (leftPosition >= 0 && rightPosition >= 0)
  {
    return leftPosition < rightPosition;
  }
  // Pairs with at least one name outside the list fall back to the proxy's ordinary comparison by
  // its sort role.
  return this->Superclass::lessThan(left, right);
}

#include "moc_qOrvexModuleFactoryFilterModel.cpp"
