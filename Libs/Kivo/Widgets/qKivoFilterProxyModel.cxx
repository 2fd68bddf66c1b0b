/*
 * Filters and sorts a source tree model without copying its data. For a source parent whose rows
 * are asked for, a Mapping is built on first use, holding the row numbers in both directions; a
 * proxy index carries a pointer to the mapping of its row's parent. The source's signals go to the
 * private on...() handlers, which edit the mappings and announce the edits to views between begin
 * and end calls. Sorting and source moves instead drop the mappings and let them be rebuilt, with
 * persistent indexes carried over. An edit that views could see but that is not announced leaves
 * them with stale rows.
 */
#include "qKivoFilterProxyModel.h"

#include <QHash>
#include <QPair>
#include <QPersistentModelIndex>
#include <QVector>

#include <algorithm>

namespace
{
/// The rows of one source parent that the proxy offers.
struct Mapping
{
  /// Proxy row -> source row.
  QVector<int> SourceRows;
  /// Source row -> proxy row, -1 for a refused row.
  QVector<int> ProxyRows;
  // Invalid for the top level. It equals the key under which Mappings holds this mapping, so the
  // two have to change together, as moveChildKeys() does.
  QModelIndex SourceParent;
  /// Children of SourceParent that have a mapping of their own; their keys follow their rows.
  QVector<QModelIndex> MappedChildren;
};

bool isNumber(const QVariant& value)
{
  // Only these types are compared by value in lessThan(). Others, such as bool or a number held as
  // text, are compared as text.
  switch (value.userType())
  {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
      return true;
    default:
      return false;
  }
}
} // namespace

// Owns the mappings and keeps them in step with the source. The handlers run inside the source's
// signals, so the order of reading the source, editing a mapping and announcing matters: a view
// may call back into the proxy from any begin or end call.
class qKivoFilterProxyModelPrivate
{
  Q_DECLARE_PUBLIC(qKivoFilterProxyModel);

protected:
  qKivoFilterProxyModel* const q_ptr;

public:
  explicit qKivoFilterProxyModelPrivate(qKivoFilterProxyModel& object)
    : q_ptr(&object)
  {
  }
  ~qKivoFilterProxyModelPrivate() { this->clearMappings(); }

  QAbstractItemModel* source() const { return this->q_func()->sourceModel(); }

  // Looks without building: a handler that finds nothing knows that these rows have not been asked
  // for, so there are no row numbers to correct.
  Mapping* findMapping(const QModelIndex& sourceParent) const
  {
    return this->Mappings.value(sourceParent, nullptr);
  }
  Mapping* mapping(const QModelIndex& sourceParent);
  void removeMapping(const QModelIndex& sourceParent);
  void clearMappings()
  {
    qDeleteAll(this->Mappings);
    this->Mappings.clear();
  }

  bool acceptsRow(int sourceRow, const QModelIndex& sourceParent) const;
  /// Proxy row at which the source row goes in.
  int insertionRow(const Mapping* mapping, int sourceRow) const;
  bool sortsBefore(const Mapping* mapping, int leftRow, int rightRow) const;
  void updateProxyRows(Mapping* mapping, int fromProxyRow);

  /// Offers the refused source rows (ascending) of a mapping.
  void insertRows(Mapping* mapping, const QVector<int>& sourceRows);
  /// Withdraws the offered proxy rows (any order) of a mapping.
  void removeProxyRows(Mapping* mapping, QVector<int> proxyRows);
  /// Filters one source row again; true when its answer changed.
  bool refilterRow(Mapping* mapping, int sourceRow);
  /// With recursive filtering, the ancestors' answers follow a change under the parent.
  void refilterAncestors(QModelIndex sourceParent);
  void refilterMapping(Mapping* mapping);
  void moveChildKeys(Mapping* mapping, int fromRow, int delta);

  void beginLayoutChange();
  void endLayoutChange();

  // Source model signals.
  void onRowsInserted(const QModelIndex& parent, int first, int last);
  // Runs while the source still has the rows, so their indexes can still be resolved;
  // onRowsRemoved() then renumbers what is left.
  void onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
  void onRowsRemoved(const QModelIndex& parent, int first, int last);
  void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QVector<int>& roles);
  void onColumnsAboutToBeChanged(const QModelIndex& parent, int first, int last, bool insert);
  void onColumnsChanged(bool insert);
  void onHeaderDataChanged(Qt::Orientation orientation, int first, int last);

  // Keyed by source parent, the invalid index being the top level. The pointers are owned here,
  // and proxy indexes carry them too, so deleting a mapping invalidates any proxy index made from
  // it.
  QHash<QModelIndex, Mapping*> Mappings;
  QList<QMetaObject::Connection> SourceConnections;
  /// Saved across a layout change of the source.
  QModelIndexList LayoutProxyIndexes;
  // Parallel to LayoutProxyIndexes, and persistent, so that they follow their items while the
  // source rearranges them.
  QList<QPersistentModelIndex> LayoutSourceIndexes;
  /// Whether each pending column change of the source was announced.
  QVector<bool> ColumnChanges;

  QRegularExpression FilterExpression;
  // A negative column makes the filter look in all columns.
  int FilterKeyColumn = 0;
  int FilterRole = Qt::DisplayRole;
  // Negative means unsorted: SourceRows then ascend, which insertionRow() and the row handlers
  // rely on.
  int SortColumn = -1;
  Qt::SortOrder SortOrder = Qt::AscendingOrder;
  Qt::CaseSensitivity SortCaseSensitivity = Qt::CaseSensitive;
  int SortRole = Qt::DisplayRole;
  // Governs changed data only; inserted rows are filtered and placed whatever its value.
  bool DynamicSortFilter = true;
  // When set, a row is also offered if a row below it, at any depth, passes the filter.
  bool RecursiveFiltering = false;
};

//----------------------------------------------------------------------------
Mapping* qKivoFilterProxyModelPrivate::mapping(const QModelIndex& sourceParent)
{
  // Returns the mapping of a source parent, building it on first use: accepted rows are collected
  // in source order, sorted if a sort column is set, then written back as the reverse table. With
  // source rows 0 to 3, of which 1 is refused, and no sorting, SourceRows is {0, 2, 3} and
  // ProxyRows {0, -1, 1, 2}.
  if (Mapping* existing = this->findMapping(sourceParent))
  {
    return existing;
  }
  QAbstractItemModel* model = this->source();
  if (!model)
  {
    return nullptr;
  }
  Mapping* parentMapping = nullptr;
  if (sourceParent.isValid())
  {
    // Parents first, up to the top level, so that the new mapping can be listed in its parent's
    // MappedChildren: removing, renumbering or refiltering a subtree finds its mappings through
    // that list.
    parentMapping = this->mapping(sourceParent.parent());
  }
  auto* created = new Mapping;
  // Set before the sort, since sortsBefore() builds its indexes from it.
  created->SourceParent = sourceParent;
  const int rows = model->rowCount(sourceParent);
  created->ProxyRows.fill(-1, rows);
  for (int row = 0; row < rows; ++row)
  {
    if (this->acceptsRow(row, sourceParent))
    {
      created->SourceRows.append(row);
    }
  }
  if (this->SortColumn >= 0)
  {
    std::stable_sort(created->SourceRows.begin(), created->SourceRows.end(),
                     [&](int left, int right) { return this->sortsBefore(created, left, right); });
  }
  this->updateProxyRows(created, 0);
  this->Mappings.insert(sourceParent, created);
  if (parentMapping)
  {
    parentMapping->MappedChildren.append(sourceParent);
  }
  return created;
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelPrivate::removeMapping(const QModelIndex& sourceParent)
{
  // Taken out of the hash before the children are visited: a child then finds no parent mapping
  // and does not edit the MappedChildren list being walked here.
  Mapping* removed = this->Mappings.take(sourceParent);
  if (!removed)
  {
    return;
  }
  for (const QModelIndex& child : removed->MappedChildren)
  {
    this->removeMapping(child);
  }
  if (Mapping* parentMapping =
        sourceParent.isValid() ? this->findMapping(sourceParent.parent()) : nullptr)
  {
    parentMapping->MappedChildren.removeOne(sourceParent);
  }
  delete removed;
}

//----------------------------------------------------------------------------
bool qKivoFilterProxyModelPrivate::acceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
  Q_Q(const qKivoFilterProxyModel);
  if (q->filterAcceptsRow(sourceRow, sourceParent))
  {
    return true;
  }
  if (!this->RecursiveFiltering)
  {
    return false;
  }
  // Without a match of its own, the row can still be kept for the sake of its descendants. For the
  // pattern "kidney", a row "organs" above a row "kidney" is offered although it does not match
  // itself. The search stops at the first descendant that passes, but walks the whole subtree when
  // none does.
  QAbstractItemModel* model = this->source();
  const QModelIndex child = model->index(sourceRow, 0, sourceParent);
  const int rows = model->rowCount(child);
  for (int row = 0; row < rows; ++row)
  {
    if (this->acceptsRow(row, child))
    {
      return true;
    }
  }
  return false;
}

//----------------------------------------------------------------------------
bool qKivoFilterProxyModelPrivate::sortsBefore(const Mapping* mapping, int leftRow,
                                               int rightRow) const
{
  Q_Q(const qKivoFilterProxyModel);
  QAbstractItemModel* model = this->source();
  const QModelIndex left = model->index(leftRow, this->SortColumn, mapping->SourceParent);
  const QModelIndex right = model->index(rightRow, this->SortColumn, mapping->SourceParent);
  if (this->SortOrder == Qt::AscendingOrder)
  {
    if (q->lessThan(left, right))
    {
      return true;
    }
    // Equal keys fall back to the source row, in descending order too, so no two rows tie: rows 2
    // and 5 with the same key stay 2 before 5 either way. insertionRow() thereby finds one
    // definite place for a row.
    return !q->lessThan(right, left) && leftRow < rightRow;
  }
  // Descending swaps the operands instead of negating the result, because the negation of
  // less-than is also true for equal keys.
  if (q->lessThan(right, left))
  {
    return true;
  }
  return !q->lessThan(left, right) && leftRow < rightRow;
}

//----------------------------------------------------------------------------
int qKivoFilterProxyModelPrivate::insertionRow(const Mapping* mapping, int sourceRow) const
{
  // The binary search needs SourceRows to be in the current order already. Unsorted, source row 3
  // goes into {0, 2, 5} at proxy row 2.
  if (this->SortColumn < 0)
  {
    // Unsorted rows keep the source's order, so the proxy's source rows ascend.
    return int(std::lower_bound(mapping->SourceRows.begin(), mapping->SourceRows.end(), sourceRow) -
               mapping->SourceRows.begin());
  }
  return int(std::lower_bound(mapping->SourceRows.begin(), mapping->SourceRows.end(), sourceRow,
                              [&](int existing, int inserted)
                              { return this->sortsBefore(mapping, existing, inserted); }) -
             mapping->SourceRows.begin());
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelPrivate::updateProxyRows(Mapping* mapping, int fromProxyRow)
{
  // Rows before fromProxyRow have kept their place and need no update. A source row that has left
  // SourceRows is not touched here: whoever removes it sets its entry to -1.
  for (int row = fromProxyRow; row < mapping->SourceRows.size(); ++row)
  {
    mapping->ProxyRows[mapping->SourceRows.at(row)] = row;
  }
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelPrivate::insertRows(Mapping* mapping, const QVector<int>& sourceRows)
{
  Q_Q(qKivoFilterProxyModel);
  if (sourceRows.isEmpty())
  {
    return;
  }
  const QModelIndex proxyParent = q->mapFromSource(mapping->SourceParent);
  if (mapping->SourceParent.isValid() && !proxyParent.isValid())
  {
    // The parent itself is not offered: its rows are mapped for when it is.
    for (int sourceRow : sourceRows)
    {
      const int at = this->insertionRow(mapping, sourceRow);
      mapping->SourceRows.insert(at, sourceRow);
      this->updateProxyRows(mapping, at);
    }
    return;
  }
  if (this->SortColumn >= 0)
  {
    // Sorted rows may be scattered, so each is announced on its own, and its place is searched
    // only after the one before it is in.
    for (int sourceRow : sourceRows)
    {
      const int at = this->insertionRow(mapping, sourceRow);
      q->beginInsertRows(proxyParent, at, at);
      mapping->SourceRows.insert(at, sourceRow);
      this->updateProxyRows(mapping, at);
      q->endInsertRows();
    }
    return;
  }
  // Source rows that go in at the same place go in as one block.
  for (int begin = 0; begin < sourceRows.size();)
  {
    // With {0, 4} offered and {1, 2, 6} to insert, rows 1 and 2 both belong before 4 and are
    // announced as proxy rows 1 to 2; row 6 then goes in at 4, giving {0, 1, 2, 4, 6}.
    const int at = this->insertionRow(mapping, sourceRows.at(begin));
    int end = begin + 1;
    while (end < sourceRows.size() &&
           (at == mapping->SourceRows.size() || sourceRows.at(end) < mapping->SourceRows.at(at)))
    {
      ++end;
    }
    q->beginInsertRows(proxyParent, at, at + end - begin - 1);
    mapping->SourceRows.insert(at, end - begin, 0);
    std::copy(sourceRows.begin() + begin, sourceRows.begin() + end,
              mapping->SourceRows.begin() + at);
    this->updateProxyRows(mapping, at);
    q->endInsertRows();
    begin = end;
  }
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelPrivate::removeProxyRows(Mapping* mapping, QVector<int> proxyRows)
{
  Q_Q(qKivoFilterProxyModel);
  if (proxyRows.isEmpty())
  {
    return;
  }
  // Sorting lets adjacent rows be announced as one block: {5, 2, 3} gives a removal of 5 to 5,
  // then of 2 to 3.
  std::sort(proxyRows.begin(), proxyRows.end());
  const QModelIndex proxyParent = q->mapFromSource(mapping->SourceParent);
  // Rows under a parent that is itself not offered are unknown to views, so they are taken out
  // without an announcement.
  const bool announced = !mapping->SourceParent.isValid() || proxyParent.isValid();
  QVector<QModelIndex> withdrawnParents;
  // From the last block to the first, so that the earlier rows keep their numbers.
  for (int end = proxyRows.size(); end > 0;)
  {
    int begin = end - 1;
    while (begin > 0 && proxyRows.at(begin - 1) == proxyRows.at(begin) - 1)
    {
      --begin;
    }
    const int first = proxyRows.at(begin);
    const int last = proxyRows.at(end - 1);
    if (announced)
    {
      q->beginRemoveRows(proxyParent, first, last);
    }
    for (int row = first; row <= last; ++row)
    {
      const int sourceRow = mapping->SourceRows.at(row);
      mapping->ProxyRows[sourceRow] = -1;
      for (const QModelIndex& child : mapping->MappedChildren)
      {
        if (child.row() == sourceRow)
        {
          // Only noted here. Persistent indexes and views may still refer to the mapping below the
          // row until the removal has been announced, so it is deleted after the last
          // endRemoveRows().
          withdrawnParents.append(child);
        }
      }
    }
    mapping->SourceRows.remove(first, last - first + 1);
    this->updateProxyRows(mapping, first);
    if (announced)
    {
      q->endRemoveRows();
    }
    end = begin;
  }
  // The rows under a withdrawn row are mapped again if it comes back.
  for (const QModelIndex& child : withdrawnParents)
  {
    this->removeMapping(child);
  }
}

//----------------------------------------------------------------------------
bool qKivoFilterProxyModelPrivate::refilterRow(Mapping* mapping, int sourceRow)
{
  if (sourceRow < 0 || sourceRow >= mapping->ProxyRows.size())
  {
    return false;
  }
  const bool offered = mapping->ProxyRows.at(sourceRow) >= 0;
  const bool accepted = this->acceptsRow(sourceRow, mapping->SourceParent);
  // Nothing is announced when the answer stays the same, and the false returned lets
  // refilterAncestors() stop climbing.
  if (offered == accepted)
  {
    return false;
  }
  if (accepted)
  {
    this->insertRows(mapping, QVector<int>{ sourceRow });
  }
  else
  {
    this->removeProxyRows(mapping, QVector<int>{ mapping->ProxyRows.at(sourceRow) });
  }
  return true;
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelPrivate::refilterAncestors(QModelIndex sourceParent)
{
  if (!this->RecursiveFiltering)
  {
    return;
  }
  while (sourceParent.isValid())
  {
    // When "kidney" under "organs" stops matching, "organs" is filtered again in its parent's
    // mapping, and if it is withdrawn the row above it is next. An unchanged answer ends the
    // climb, as the rows above depend on this subtree only through it. A level without a mapping
    // has no answer to compare, so the climb goes on.
    const QModelIndex grandParent = sourceParent.parent();
    Mapping* mapping = this->findMapping(grandParent);
    if (mapping && !this->refilterRow(mapping, sourceParent.row()))
    {
      return;
    }
    sourceParent = grandParent;
  }
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelPrivate::refilterMapping(Mapping* mapping)
{
  // Answers are collected before anything is changed, because removing and inserting shift proxy
  // rows. The withdrawn list holds proxy rows and the offered list source rows, as the two methods
  // expect; source row numbers stay good while rows are removed from the proxy.
  const int rows = mapping->ProxyRows.size();
  QVector<int> withdrawn;
  QVector<int> offered;
  for (int row = 0; row < rows; ++row)
  {
    const bool accepted = this->acceptsRow(row, mapping->SourceParent);
    const int proxyRow = mapping->ProxyRows.at(row);
    if (proxyRow >= 0 && !accepted)
    {
      withdrawn.append(proxyRow);
    }
    else if (proxyRow < 0 && accepted)
    {
      offered.append(row);
    }
  }
  this->removeProxyRows(mapping, withdrawn);
  this->insertRows(mapping, offered);
  // Removing a withdrawn row's mapping edits the list: walk a copy.
  const QVector<QModelIndex> children = mapping->MappedChildren;
  for (const QModelIndex& child : children)
  {
    if (Mapping* childMapping = this->findMapping(child))
    {
      this->refilterMapping(childMapping);
    }
  }
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelPrivate::moveChildKeys(Mapping* mapping, int fromRow, int delta)
{
  // Gives the mappings below later rows their new keys after the source rows moved by delta;
  // fromRow counts in the old numbering. Called once the source has changed, since the new key is
  // an index the source must already know. Inserting 2 rows at row 1 turns the key of row 3 into
  // that of row 5.
  QAbstractItemModel* model = this->source();
  // Taken out first, then put back: a moved key may equal another's old one.
  QVector<QPair<int, Mapping*>> moved;
  for (int n = 0; n < mapping->MappedChildren.size(); ++n)
  {
    const QModelIndex& child = mapping->MappedChildren.at(n);
    if (child.row() >= fromRow)
    {
      moved.append(qMakePair(n, this->Mappings.take(child)));
    }
  }
  for (const auto& entry : moved)
  {
    const QModelIndex old = mapping->MappedChildren.at(entry.first);
    const QModelIndex key = model->index(old.row() + delta, old.column(), mapping->SourceParent);
    mapping->MappedChildren[entry.first] = key;
    if (entry.second)
    {
      entry.second->SourceParent = key;
      this->Mappings.insert(key, entry.second);
    }
  }
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelPrivate::onRowsInserted(const QModelIndex& parent, int first, int last)
{
  Q_Q(qKivoFilterProxyModel);
  Mapping* mapping = this->findMapping(parent);
  if (!mapping)
  {
    // Nothing shows the parent's rows yet; a shown parent that had none tells its views now.
    if (parent.isValid() && this->findMapping(parent.parent()))
    {
      const QModelIndex proxyParent = q->mapFromSource(parent);
      if (proxyParent.isValid())
      {
        Mapping* created = this->mapping(parent);
        if (!created->SourceRows.isEmpty())
        {
          q->beginInsertRows(proxyParent, 0, created->SourceRows.size() - 1);
          q->endInsertRows();
        }
      }
    }
    this->refilterAncestors(parent);
    return;
  }
  // With {0, 1, 2} offered, unsorted, and two rows inserted at source row 1, insertionRow() gives
  // 1 and the numbers from there on grow by 2, giving {0, 3, 4}. The new rows 1 and 2 count as
  // refused until the filter has been asked.
  const int count = last - first + 1;
  // The rows after the inserted ones move down.
  mapping->ProxyRows.insert(first, count, -1);
  if (this->SortColumn < 0)
  {
    for (int row = this->insertionRow(mapping, first); row < mapping->SourceRows.size(); ++row)
    {
      mapping->SourceRows[row] += count;
    }
  }
  else
  {
    // In a sorted mapping the later source rows may stand anywhere, so all entries are looked at.
    for (int& sourceRow : mapping->SourceRows)
    {
      if (sourceRow >= first)
      {
        sourceRow += count;
      }
    }
  }
  // Proxy rows keep their numbers: the source rows' entries moved with the vector.
  this->moveChildKeys(mapping, first, count);

  QVector<int> accepted;
  // The new rows are filtered only now that tables and keys agree with the source again:
  // insertRows() calls out to views, which may read any of them.
  for (int row = first; row <= last; ++row)
  {
    if (this->acceptsRow(row, parent))
    {
      accepted.append(row);
    }
  }
  this->insertRows(mapping, accepted);
  // New rows can only help an ancestor to be offered, and a refused one does not, so without an
  // accepted row nothing above changes.
  if (!accepted.isEmpty())
  {
    this->refilterAncestors(parent);
  }
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelPrivate::onRowsAboutToBeRemoved(const QModelIndex& parent, int first,
                                                          int last)
{
  Mapping* mapping = this->findMapping(parent);
  if (!mapping)
  {
    return;
  }
  QVector<int> proxyRows;
  proxyRows.reserve(std::min(last - first + 1, mapping->SourceRows.size()));
  for (int row = first; row <= last && row < mapping->ProxyRows.size(); ++row)
  {
    if (mapping->ProxyRows.at(row) >= 0)
    {
      proxyRows.append(mapping->ProxyRows.at(row));
    }
  }
  // Views lose the rows before the source does, so a view called back here can still read the data
  // of the rows that go.
  this->removeProxyRows(mapping, proxyRows);
  // The removed rows' own subtrees go with them.
  QVector<QModelIndex> removedParents;
  for (const QModelIndex& child : mapping->MappedChildren)
  {
    // removeProxyRows() dropped the mappings below offered rows; what is found here lies below
    // refused ones. Collected first, because removeMapping() edits the list.
    if (child.row() >= first && child.row() <= last)
    {
      removedParents.append(child);
    }
  }
  for (const QModelIndex& child : removedParents)
  {
    this->removeMapping(child);
  }
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelPrivate::onRowsRemoved(const QModelIndex& parent, int first, int last)
{
  Mapping* mapping = this->findMapping(parent);
  if (!mapping)
  {
    this->refilterAncestors(parent);
    return;
  }
  // The removed rows left SourceRows before the source dropped them, so only numbers shift here:
  // with rows 1 to 3 gone, {0, 4, 5} becomes {0, 1, 2} and the keys from row 4 on move by -3.
  const int count = last - first + 1;
  if (first < mapping->ProxyRows.size())
  {
    mapping->ProxyRows.remove(first, std::min(count, mapping->ProxyRows.size() - first));
  }
  if (this->SortColumn < 0)
  {
    for (int row = this->insertionRow(mapping, first); row < mapping->SourceRows.size(); ++row)
    {
      mapping->SourceRows[row] -= count;
    }
  }
  else
  {
    for (int& sourceRow : mapping->SourceRows)
    {
      if (sourceRow > last)
      {
        sourceRow -= count;
      }
    }
  }
  this->moveChildKeys(mapping, last + 1, -count);
  // Only now can ancestors be asked again, since acceptsRow() looks at the children the source
  // still has.
  this->refilterAncestors(parent);
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelPrivate::onDataChanged(const QModelIndex& topLeft,
                                                 const QModelIndex& bottomRight,
                                                 const QVector<int>& roles)
{
  Q_Q(qKivoFilterProxyModel);
  if (!topLeft.isValid() || !bottomRight.isValid())
  {
    return;
  }
  const QModelIndex parent = topLeft.parent();
  Mapping* mapping = this->findMapping(parent);
  if (!mapping)
  {
    // Unmapped rows have nothing to announce, but with recursive filtering their new data may
    // decide whether a row above is offered.
    if (this->DynamicSortFilter)
    {
      this->refilterAncestors(parent);
    }
    return;
  }
  bool answerChanged = false;
  QVector<int> changed;
  // Filtering comes first and moves proxy rows about, so the changed list keeps source rows, and
  // the proxy row is looked up again for each later. A row that has just come in or gone out needs
  // no data change of its own.
  for (int row = topLeft.row(); row <= bottomRight.row() && row < mapping->ProxyRows.size(); ++row)
  {
    if (this->DynamicSortFilter && this->refilterRow(mapping, row))
    {
      answerChanged = true;
      continue;
    }
    if (mapping->ProxyRows.at(row) >= 0)
    {
      changed.append(row);
    }
  }
  const QModelIndex proxyParent = q->mapFromSource(parent);
  const bool announced = !parent.isValid() || proxyParent.isValid();
  // A move is needed only when the changed columns include the sort column.
  const bool resort = this->DynamicSortFilter && this->SortColumn >= topLeft.column() &&
                      this->SortColumn <= bottomRight.column();
  for (int sourceRow : changed)
  {
    int proxyRow = mapping->ProxyRows.at(sourceRow);
    if (resort)
    {
      // A row whose sort key changed moves to its new place.
      mapping->SourceRows.remove(proxyRow);
      // The row is out of the list during the search, since its changed key would break the order
      // the binary search needs. It goes back at once because views must still see the old order
      // when the move is announced.
      int at = this->insertionRow(mapping, sourceRow);
      mapping->SourceRows.insert(proxyRow, sourceRow);
      if (at != proxyRow)
      {
        // beginMoveRows() counts the destination before the row is taken out: moving row 1 to
        // final row 3 needs destination 4, while moving row 3 up to row 1 needs destination 1.
        const int destination = at > proxyRow ? at + 1 : at;
        if (!announced ||
            q->beginMoveRows(proxyParent, proxyRow, proxyRow, proxyParent, destination))
        {
          mapping->SourceRows.remove(proxyRow);
          mapping->SourceRows.insert(at, sourceRow);
          this->updateProxyRows(mapping, std::min(at, proxyRow));
          if (announced)
          {
            q->endMoveRows();
          }
          proxyRow = at;
        }
      }
    }
    if (announced)
    {
      // Neighbouring source rows may be far apart in the proxy, so one range of the source is
      // reported row by row.
      emit q->dataChanged(q->index(proxyRow, topLeft.column(), proxyParent),
                          q->index(proxyRow, bottomRight.column(), proxyParent), roles);
    }
  }
  if (answerChanged)
  {
    this->refilterAncestors(parent);
  }
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelPrivate::onColumnsAboutToBeChanged(const QModelIndex& parent, int first,
                                                             int last, bool insert)
{
  Q_Q(qKivoFilterProxyModel);
  const QModelIndex proxyParent = q->mapFromSource(parent);
  const bool announce = !parent.isValid() || proxyParent.isValid();
  // Remembered because the matching end signal must be answered only if a begin call was made
  // here; the last entry belongs to the innermost change.
  this->ColumnChanges.append(announce);
  if (!announce)
  {
    return;
  }
  if (insert)
  {
    q->beginInsertColumns(proxyParent, first, last);
  }
  else
  {
    q->beginRemoveColumns(proxyParent, first, last);
  }
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelPrivate::onColumnsChanged(bool insert)
{
  Q_Q(qKivoFilterProxyModel);
  if (this->ColumnChanges.isEmpty() || !this->ColumnChanges.takeLast())
  {
    return;
  }
  if (insert)
  {
    q->endInsertColumns();
  }
  else
  {
    q->endRemoveColumns();
  }
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelPrivate::onHeaderDataChanged(Qt::Orientation orientation, int first,
                                                       int last)
{
  Q_Q(qKivoFilterProxyModel);
  if (orientation == Qt::Horizontal)
  {
    emit q->headerDataChanged(orientation, first, last);
    return;
  }
  // The proxy rows that show the source's changed sections need not be adjacent, so all rows of
  // the top level are reported.
  const int rows = q->rowCount();
  if (rows > 0)
  {
    emit q->headerDataChanged(orientation, 0, rows - 1);
  }
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelPrivate::beginLayoutChange()
{
  Q_Q(qKivoFilterProxyModel);
  // Emitted first, since views create persistent indexes in answer to it, and the list taken next
  // has to contain those.
  emit q->layoutAboutToBeChanged();
  this->LayoutProxyIndexes = q->persistentIndexList();
  this->LayoutSourceIndexes.clear();
  for (const QModelIndex& proxyIndex : this->LayoutProxyIndexes)
  {
    // Translated while the old mappings are still there; endLayoutChange() deletes them.
    this->LayoutSourceIndexes.append(QPersistentModelIndex(q->mapToSource(proxyIndex)));
  }
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelPrivate::endLayoutChange()
{
  Q_Q(qKivoFilterProxyModel);
  // The old mappings hold the previous order or filter; mapFromSource() below builds new ones as
  // it needs them. An item the filter now refuses maps to an invalid index, which invalidates its
  // persistent index.
  this->clearMappings();
  QModelIndexList mapped;
  for (const QPersistentModelIndex& sourceIndex : this->LayoutSourceIndexes)
  {
    mapped.append(q->mapFromSource(sourceIndex));
  }
  q->changePersistentIndexList(this->LayoutProxyIndexes, mapped);
  this->LayoutProxyIndexes.clear();
  this->LayoutSourceIndexes.clear();
  emit q->layoutChanged();
}

//----------------------------------------------------------------------------
qKivoFilterProxyModel::qKivoFilterProxyModel(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qKivoFilterProxyModelPrivate(*this))
{
}

//----------------------------------------------------------------------------
qKivoFilterProxyModel::~qKivoFilterProxyModel()
{
  Q_D(qKivoFilterProxyModel);
  // The source may still change while the rest of this object goes.
  for (const QMetaObject::Connection& connection : d->SourceConnections)
  {
    QObject::disconnect(connection);
  }
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModel::setSourceModel(QAbstractItemModel* newSourceModel)
{
  Q_D(qKivoFilterProxyModel);
  if (newSourceModel == this->sourceModel())
  {
    return;
  }
  // The reset encloses both the disconnecting of the old source and the connecting of the new one,
  // so views ask for rows only once the exchange is complete.
  this->beginResetModel();
  for (const QMetaObject::Connection& connection : d->SourceConnections)
  {
    QObject::disconnect(connection);
  }
  d->SourceConnections.clear();
  d->clearMappings();
  d->ColumnChanges.clear();
  this->Superclass::setSourceModel(newSourceModel);
  if (newSourceModel)
  {
    QAbstractItemModel* model = newSourceModel;
    // The lambdas capture d, which goes before the QObject base would cut the connections, so the
    // handles are kept for the destructor and for the next source.
    auto& connections = d->SourceConnections;
    // Only the signal after an insertion is used: before it the new rows cannot be filtered, and
    // the handler makes the announcement itself.
    connections << QObject::connect(model, &QAbstractItemModel::rowsInserted, this,
                                    [d](const QModelIndex& parent, int first, int last)
                                    { d->onRowsInserted(parent, first, last); });
    connections << QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                    [d](const QModelIndex& parent, int first, int last)
                                    { d->onRowsAboutToBeRemoved(parent, first, last); });
    connections << QObject::connect(model, &QAbstractItemModel::rowsRemoved, this,
                                    [d](const QModelIndex& parent, int first, int last)
                                    { d->onRowsRemoved(parent, first, last); });
    connections << QObject::connect(
      model, &QAbstractItemModel::dataChanged, this,
      [d](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles)
      { d->onDataChanged(topLeft, bottomRight, roles); });
    connections << QObject::connect(model, &QAbstractItemModel::columnsAboutToBeInserted, this,
                                    [d](const QModelIndex& parent, int first, int last)
                                    { d->onColumnsAboutToBeChanged(parent, first, last, true); });
    connections << QObject::connect(model, &QAbstractItemModel::columnsInserted, this,
                                    [d]() { d->onColumnsChanged(true); });
    connections << QObject::connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this,
                                    [d](const QModelIndex& parent, int first, int last)
                                    { d->onColumnsAboutToBeChanged(parent, first, last, false); });
    connections << QObject::connect(model, &QAbstractItemModel::columnsRemoved, this,
                                    [d]() { d->onColumnsChanged(false); });
    connections << QObject::connect(model, &QAbstractItemModel::headerDataChanged, this,
                                    [d](Qt::Orientation orientation, int first, int last)
                                    { d->onHeaderDataChanged(orientation, first, last); });
    // Moves and layout changes are mapped anew; views keep their rows through them.
    auto begin = [d]() { d->beginLayoutChange(); };
    auto end = [d]() { d->endLayoutChange(); };
    connections << QObject::connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this,
                                    begin);
    connections << QObject::connect(model, &QAbstractItemModel::layoutChanged, this, end);
    connections << QObject::connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, begin);
    connections << QObject::connect(model, &QAbstractItemModel::rowsMoved, this, end);
    connections << QObject::connect(model, &QAbstractItemModel::columnsAboutToBeMoved, this, begin);
    connections << QObject::connect(model, &QAbstractItemModel::columnsMoved, this, end);
    connections << QObject::connect(model, &QObject::destroyed, this,
                                    [this, d]()
                                    {
                                      this->beginResetModel();
                                      d->clearMappings();
                                      d->SourceConnections.clear();
                                      this->endResetModel();
                                    });
    // The reset is opened here and closed by the modelReset handler, which first clears the
    // mappings so that views have them rebuilt from the new content.
    connections << QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                                    [this]() { this->beginResetModel(); });
    connections << QObject::connect(model, &QAbstractItemModel::modelReset, this,
                                    [this, d]()
                                    {
                                      d->clearMappings();
                                      d->ColumnChanges.clear();
                                      this->endResetModel();
                                    });
  }
  this->endResetModel();
}

//----------------------------------------------------------------------------
QModelIndex qKivoFilterProxyModel::mapToSource(const QModelIndex& proxyIndex) const
{
  QAbstractItemModel* model = this->sourceModel();
  if (!model || !proxyIndex.isValid() || proxyIndex.model() != this)
  {
    return QModelIndex();
  }
  // The index carries the mapping of its row's parent, so no search is needed: with SourceRows {0,
  // 2, 5}, proxy row 1 is source row 2. Columns are not mapped and pass through.
  const Mapping* mapping = static_cast<const Mapping*>(proxyIndex.internalPointer());
  if (!mapping || proxyIndex.row() >= mapping->SourceRows.size())
  {
    return QModelIndex();
  }
  return model->index(mapping->SourceRows.at(proxyIndex.row()), proxyIndex.column(),
                      mapping->SourceParent);
}

//----------------------------------------------------------------------------
QModelIndex qKivoFilterProxyModel::mapFromSource(const QModelIndex& sourceIndex) const
{
  Q_D(const qKivoFilterProxyModel);
  if (!sourceIndex.isValid() || sourceIndex.model() != this->sourceModel())
  {
    return QModelIndex();
  }
  const QModelIndex sourceParent = sourceIndex.parent();
  // A row under a refused parent is not offered either.
  if (sourceParent.isValid() && !this->mapFromSource(sourceParent).isValid())
  {
    return QModelIndex();
  }
  // The method is const because the model interface is, though a mapping may be built here; it is
  // a cache that does not change what the proxy offers.
  Mapping* mapping = const_cast<qKivoFilterProxyModelPrivate*>(d)->mapping(sourceParent);
  if (!mapping || sourceIndex.row() >= mapping->ProxyRows.size())
  {
    return QModelIndex();
  }
  const int proxyRow = mapping->ProxyRows.at(sourceIndex.row());
  return proxyRow >= 0 ? this->createIndex(proxyRow, sourceIndex.column(), mapping) : QModelIndex();
}

//----------------------------------------------------------------------------
QModelIndex qKivoFilterProxyModel::index(int row, int column, const QModelIndex& parent) const
{
  Q_D(const qKivoFilterProxyModel);
  QAbstractItemModel* model = this->sourceModel();
  if (!model || row < 0 || column < 0 || (parent.isValid() && parent.model() != this))
  {
    return QModelIndex();
  }
  // The top level is invalid on both sides, so an invalid result is a failure only for a valid
  // parent. The other methods here that take a parent test it the same way.
  const QModelIndex sourceParent = this->mapToSource(parent);
  if (parent.isValid() && !sourceParent.isValid())
  {
    return QModelIndex();
  }
  Mapping* mapping = const_cast<qKivoFilterProxyModelPrivate*>(d)->mapping(sourceParent);
  if (!mapping || row >= mapping->SourceRows.size() || column >= model->columnCount(sourceParent))
  {
    return QModelIndex();
  }
  // The pointer is the mapping of the parent, shared by all rows beside this one, which is what
  // sibling() and parent() build on.
  return this->createIndex(row, column, mapping);
}

//----------------------------------------------------------------------------
QModelIndex qKivoFilterProxyModel::parent(const QModelIndex& child) const
{
  if (!child.isValid() || child.model() != this)
  {
    return QModelIndex();
  }
  const Mapping* mapping = static_cast<const Mapping*>(child.internalPointer());
  if (!mapping || !mapping->SourceParent.isValid())
  {
    return QModelIndex();
  }
  // Translated again on each call, since the parent's proxy row may have moved after the child's
  // index was made.
  return this->mapFromSource(mapping->SourceParent);
}

//----------------------------------------------------------------------------
QModelIndex qKivoFilterProxyModel::sibling(int row, int column, const QModelIndex& index) const
{
  if (!index.isValid() || index.model() != this)
  {
    return QModelIndex();
  }
  const Mapping* mapping = static_cast<const Mapping*>(index.internalPointer());
  if (!mapping || row < 0 || column < 0 || row >= mapping->SourceRows.size() ||
      column >= this->sourceModel()->columnCount(mapping->SourceParent))
  {
    return QModelIndex();
  }
  return this->createIndex(row, column, index.internalPointer());
}

//----------------------------------------------------------------------------
int qKivoFilterProxyModel::rowCount(const QModelIndex& parent) const
{
  Q_D(const qKivoFilterProxyModel);
  if (!this->sourceModel() || (parent.isValid() && parent.model() != this))
  {
    return 0;
  }
  const QModelIndex sourceParent = this->mapToSource(parent);
  if (parent.isValid() && !sourceParent.isValid())
  {
    return 0;
  }
  Mapping* mapping = const_cast<qKivoFilterProxyModelPrivate*>(d)->mapping(sourceParent);
  return mapping ? mapping->SourceRows.size() : 0;
}

//----------------------------------------------------------------------------
int qKivoFilterProxyModel::columnCount(const QModelIndex& parent) const
{
  QAbstractItemModel* model = this->sourceModel();
  if (!model || (parent.isValid() && parent.model() != this))
  {
    return 0;
  }
  const QModelIndex sourceParent = this->mapToSource(parent);
  if (parent.isValid() && !sourceParent.isValid())
  {
    return 0;
  }
  return model->columnCount(sourceParent);
}

//----------------------------------------------------------------------------
bool qKivoFilterProxyModel::hasChildren(const QModelIndex& parent) const
{
  QAbstractItemModel* model = this->sourceModel();
  if (!model || (parent.isValid() && parent.model() != this))
  {
    return false;
  }
  const QModelIndex sourceParent = this->mapToSource(parent);
  if (parent.isValid() && !sourceParent.isValid())
  {
    return false;
  }
  // Rows without source children need no mapping.
  if (!model->hasChildren(sourceParent))
  {
    return false;
  }
  // Rows not fetched yet cannot be filtered, so the parent counts as having children and a view
  // can open it, which fetches them.
  if (model->canFetchMore(sourceParent))
  {
    return true;
  }
  return this->rowCount(parent) > 0 && model->columnCount(sourceParent) > 0;
}

//----------------------------------------------------------------------------
QVariant qKivoFilterProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  QAbstractItemModel* model = this->sourceModel();
  if (!model)
  {
    return QVariant();
  }
  if (orientation == Qt::Vertical)
  {
    // The section is a proxy row of the top level: with SourceRows {0, 2, 5}, section 1 shows the
    // source's header 2, so headers stay with their rows.
    const QModelIndex sourceIndex = this->mapToSource(this->index(section, 0));
    if (!sourceIndex.isValid())
    {
      return QVariant();
    }
    section = sourceIndex.row();
  }
  return model->headerData(section, orientation, role);
}

//----------------------------------------------------------------------------
bool qKivoFilterProxyModel::setHeaderData(int section, Qt::Orientation orientation,
                                          const QVariant& value, int role)
{
  QAbstractItemModel* model = this->sourceModel();
  if (!model)
  {
    return false;
  }
  if (orientation == Qt::Vertical)
  {
    // Same translation as in headerData(), so that a value is set on the section it is read from.
    const QModelIndex sourceIndex = this->mapToSource(this->index(section, 0));
    if (!sourceIndex.isValid())
    {
      return false;
    }
    section = sourceIndex.row();
  }
  return model->setHeaderData(section, orientation, value, role);
}

//----------------------------------------------------------------------------
bool qKivoFilterProxyModel::insertRows(int row, int count, const QModelIndex& parent)
{
  QAbstractItemModel* model = this->sourceModel();
  const QModelIndex sourceParent = this->mapToSource(parent);
  if (!model || row < 0 || count <= 0 || (parent.isValid() && !sourceParent.isValid()))
  {
    return false;
  }
  const int rows = this->rowCount(parent);
  if (row > rows)
  {
    return false;
  }
  // With {0, 2, 5} offered, row 1 inserts before source row 2, while row 3, the end, appends after
  // the last source row, offered or not. The proxy's own rows follow from the source's
  // rowsInserted signal, so a new row that the filter refuses does not appear even though true is
  // returned.
  const int sourceRow = row == rows ? model->rowCount(sourceParent)
                                    : this->mapToSource(this->index(row, 0, parent)).row();
  return model->insertRows(sourceRow, count, sourceParent);
}

//----------------------------------------------------------------------------
bool qKivoFilterProxyModel::removeRows(int row, int count, const QModelIndex& parent)
{
  QAbstractItemModel* model = this->sourceModel();
  const QModelIndex sourceParent = this->mapToSource(parent);
  if (!model || row < 0 || count <= 0 || row + count > this->rowCount(parent) ||
      (parent.isValid() && !sourceParent.isValid()))
  {
    return false;
  }
  QVector<int> sourceRows;
  for (int proxyRow = row; proxyRow < row + count; ++proxyRow)
  {
    // All source rows are looked up before the first removal, since removing changes the proxy's
    // numbering at once.
    sourceRows.append(this->mapToSource(this->index(proxyRow, 0, parent)).row());
  }
  std::sort(sourceRows.begin(), sourceRows.end());
  // Block by block from the last, so that the earlier rows keep their numbers.
  bool removed = true;
  for (int end = sourceRows.size(); end > 0;)
  {
    int begin = end - 1;
    while (begin > 0 && sourceRows.at(begin - 1) == sourceRows.at(begin) - 1)
    {
      --begin;
    }
    // Offered source rows {7, 2, 3} become the calls (7, 1) and (2, 2); refused rows in between
    // stay in the source. The removal stands before && so that a failed block does not keep the
    // others from being tried.
    removed = model->removeRows(sourceRows.at(begin), end - begin, sourceParent) && removed;
    end = begin;
  }
  return removed;
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModel::sort(int column, Qt::SortOrder order)
{
  Q_D(qKivoFilterProxyModel);
  // Sorting again by the same column puts rows in place that changed without being moved.
  if (column < 0 && d->SortColumn < 0)
  {
    return;
  }
  // The saved indexes are taken under the old order, then the settings change, then new mappings
  // are built under the new order. A negative column goes back to source order.
  d->beginLayoutChange();
  d->SortColumn = column;
  d->SortOrder = order;
  d->endLayoutChange();
}

//----------------------------------------------------------------------------
int qKivoFilterProxyModel::sortColumn() const
{
  Q_D(const qKivoFilterProxyModel);
  return d->SortColumn;
}

//----------------------------------------------------------------------------
Qt::SortOrder qKivoFilterProxyModel::sortOrder() const
{
  Q_D(const qKivoFilterProxyModel);
  return d->SortOrder;
}

//----------------------------------------------------------------------------
Qt::CaseSensitivity qKivoFilterProxyModel::sortCaseSensitivity() const
{
  Q_D(const qKivoFilterProxyModel);
  return d->SortCaseSensitivity;
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModel::setSortCaseSensitivity(Qt::CaseSensitivity sensitivity)
{
  Q_D(qKivoFilterProxyModel);
  if (d->SortCaseSensitivity == sensitivity)
  {
    return;
  }
  d->SortCaseSensitivity = sensitivity;
  if (d->SortColumn >= 0)
  {
    this->invalidate();
  }
}

//----------------------------------------------------------------------------
int qKivoFilterProxyModel::sortRole() const
{
  Q_D(const qKivoFilterProxyModel);
  return d->SortRole;
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModel::setSortRole(int role)
{
  Q_D(qKivoFilterProxyModel);
  if (d->SortRole == role)
  {
    return;
  }
  d->SortRole = role;
  if (d->SortColumn >= 0)
  {
    this->invalidate();
  }
}

//----------------------------------------------------------------------------
QRegularExpression qKivoFilterProxyModel::filterRegularExpression() const
{
  Q_D(const qKivoFilterProxyModel);
  return d->FilterExpression;
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModel::setFilterRegularExpression(const QRegularExpression& expression)
{
  Q_D(qKivoFilterProxyModel);
  if (d->FilterExpression == expression)
  {
    return;
  }
  d->FilterExpression = expression;
  this->invalidateFilter();
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModel::setFilterRegularExpression(const QString& pattern)
{
  Q_D(qKivoFilterProxyModel);
  // Options already set, such as case insensitivity, are kept; only the pattern is replaced.
  QRegularExpression expression(pattern, d->FilterExpression.patternOptions());
  this->setFilterRegularExpression(expression);
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModel::setFilterFixedString(const QString& text)
{
  // Escaping makes special characters literal: in "a.b" the dot then matches only a dot. The match
  // may still be anywhere in the text.
  this->setFilterRegularExpression(QRegularExpression::escape(text));
}

//----------------------------------------------------------------------------
int qKivoFilterProxyModel::filterKeyColumn() const
{
  Q_D(const qKivoFilterProxyModel);
  return d->FilterKeyColumn;
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModel::setFilterKeyColumn(int column)
{
  Q_D(qKivoFilterProxyModel);
  if (d->FilterKeyColumn == column)
  {
    return;
  }
  d->FilterKeyColumn = column;
  this->invalidateFilter();
}

//----------------------------------------------------------------------------
Qt::CaseSensitivity qKivoFilterProxyModel::filterCaseSensitivity() const
{
  Q_D(const qKivoFilterProxyModel);
  // Case sensitivity has no field of its own and is read from the expression, so a new expression
  // object brings its own setting along.
  return d->FilterExpression.patternOptions() & QRegularExpression::CaseInsensitiveOption
           ? Qt::CaseInsensitive
           : Qt::CaseSensitive;
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModel::setFilterCaseSensitivity(Qt::CaseSensitivity sensitivity)
{
  Q_D(qKivoFilterProxyModel);
  // Changed on a copy, so that the setter still sees a difference from the stored expression and
  // filters again.
  QRegularExpression expression = d->FilterExpression;
  QRegularExpression::PatternOptions options = expression.patternOptions();
  options.setFlag(QRegularExpression::CaseInsensitiveOption, sensitivity == Qt::CaseInsensitive);
  expression.setPatternOptions(options);
  this->setFilterRegularExpression(expression);
}

//----------------------------------------------------------------------------
int qKivoFilterProxyModel::filterRole() const
{
  Q_D(const qKivoFilterProxyModel);
  return d->FilterRole;
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModel::setFilterRole(int role)
{
  Q_D(qKivoFilterProxyModel);
  if (d->FilterRole == role)
  {
    return;
  }
  d->FilterRole = role;
  this->invalidateFilter();
}

//----------------------------------------------------------------------------
bool qKivoFilterProxyModel::dynamicSortFilter() const
{
  Q_D(const qKivoFilterProxyModel);
  return d->DynamicSortFilter;
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModel::setDynamicSortFilter(bool enable)
{
  Q_D(qKivoFilterProxyModel);
  // Stored without a new pass over the rows; invalidate() brings in what changed while it was off.
  d->DynamicSortFilter = enable;
}

//----------------------------------------------------------------------------
bool qKivoFilterProxyModel::isRecursiveFilteringEnabled() const
{
  Q_D(const qKivoFilterProxyModel);
  return d->RecursiveFiltering;
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModel::setRecursiveFilteringEnabled(bool recursive)
{
  Q_D(qKivoFilterProxyModel);
  if (d->RecursiveFiltering == recursive)
  {
    return;
  }
  d->RecursiveFiltering = recursive;
  this->invalidateFilter();
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModel::invalidate()
{
  Q_D(qKivoFilterProxyModel);
  // With no setting changed in between, this drops the mappings so that filter and order are both
  // worked out again; persistent indexes, such as those of a view's selection, are kept for rows
  // still offered.
  d->beginLayoutChange();
  d->endLayoutChange();
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModel::invalidateFilter()
{
  Q_D(qKivoFilterProxyModel);
  // Starts at the top level and reaches the mapped levels below through MappedChildren, announcing
  // only the rows whose answer changed and keeping the order of the rest. With no top-level
  // mapping nothing has been read yet, and the first access filters with the current settings.
  if (Mapping* root = d->findMapping(QModelIndex()))
  {
    d->refilterMapping(root);
  }
}

//----------------------------------------------------------------------------
bool qKivoFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
  Q_D(const qKivoFilterProxyModel);
  if (d->FilterExpression.pattern().isEmpty())
  {
    return true;
  }
  QAbstractItemModel* model = this->sourceModel();
  if (d->FilterKeyColumn >= 0)
  {
    const QModelIndex index = model->index(sourceRow, d->FilterKeyColumn, sourceParent);
    // contains() finds a match anywhere in the text, so a pattern has to anchor itself to match
    // the whole.
    return model->data(index, d->FilterRole).toString().contains(d->FilterExpression);
  }
  const int columns = model->columnCount(sourceParent);
  for (int column = 0; column < columns; ++column)
  {
    const QModelIndex index = model->index(sourceRow, column, sourceParent);
    if (model->data(index, d->FilterRole).toString().contains(d->FilterExpression))
    {
      return true;
    }
  }
  return false;
}

//----------------------------------------------------------------------------
bool qKivoFilterProxyModel::lessThan(const QModelIndex& sourceLeft,
                                     const QModelIndex& sourceRight) const
{
  Q_D(const qKivoFilterProxyModel);
  const QVariant left = sourceLeft.data(d->SortRole);
  const QVariant right = sourceRight.data(d->SortRole);
  // As numbers 9 comes before 10, which as text would be the other way round. If just one side is
  // a number, both are compared as text.
  if (isNumber(left) && isNumber(right))
  {
    return left.toDouble() < right.toDouble();
  }
  return QString::compare(left.toString(), right.toString(), d->SortCaseSensitivity) < 0;
}

#include "moc_qKivoFilterProxyModel.cpp"
