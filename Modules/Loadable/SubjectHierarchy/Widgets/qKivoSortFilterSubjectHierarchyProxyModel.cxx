/*
 * Decides which rows of a subject hierarchy model stay visible, by testing the item behind each
 * row against a set of filters. filterAcceptsRow turns a source row into an item ID and passes it
 * to filterAcceptsItem, whose verdict is Rejected, Accepted or AcceptedAsAncestor, the last for
 * items kept only because something below them is kept. flags and acceptedItemCount ask for the
 * same verdict, so selectability and counts follow the filtering. The filter settings live in the
 * private class, and the methods that change them call invalidateFilter afterwards so that rows
 * are tested again. When the source model is not a qKivoSubjectHierarchyModel, every row is
 * rejected and the lookups return null, zero or an invalid index.
 */
#include "qKivoSortFilterSubjectHierarchyProxyModel.h"

#include "qKivoSubjectHierarchyModel.h"

#include "vtkKivoNode.h"
#include "vtkKivoSubjectHierarchyNode.h"

#include <QDebug>
#include <QStandardItem>

#include <algorithm>
#include <vector>

//-----------------------------------------------------------------------------
class qKivoSortFilterSubjectHierarchyProxyModelPrivate
{
public:
  // Filters are built with braces in field order (name, value, include flag, class), so the fields
  // must not be reordered without changing those places too.
  struct AttributeFilter
  {
    // Compared exactly and case-sensitively. An item or node that lacks the attribute is not
    // touched by the filter.
    QString AttributeName;
    /// A value whose text is empty matches every value.
    QVariant AttributeValue;
    // True asks for a match, false rejects on a match. One matching include filter in a list is
    // enough, while one matching exclude filter rejects whatever the includes say.
    bool Include = true;
    /// Node attribute filters only: when set, the filter applies to data nodes of the class.
    QString ClassName;

    // Used by contains and removeOne to find duplicates and exact matches, so a new field has to
    // be compared here as well.
    bool operator==(const AttributeFilter& other) const
    {
      return this->AttributeName == other.AttributeName &&
             this->AttributeValue == other.AttributeValue && this->Include == other.Include &&
             this->ClassName == other.ClassName;
    }
    /// Whether the filter's value accepts \a value.
    bool matchesValue(const QString& value) const
    {
      // The comparison is on text, so a filter value given as the number 3 matches an attribute
      // stored as "3".
      const QString filterValue = this->AttributeValue.toString();
      return filterValue.isEmpty() || filterValue == value;
    }
  };
  using FilterList = QList<AttributeFilter>;

  // Case-insensitive substring looked for in the item name; empty turns the check off.
  QString NameFilter;
  // Levels an item may have; empty accepts every level.
  QStringList LevelFilter;
  // Class names of which a data node must match at least one; empty accepts every class.
  QStringList NodeTypes;
  // Class names tested like NodeTypes but with the opposite sense; empty hides nothing.
  QStringList HideChildNodeTypes;
  // Zero turns the affiliation check off.
  vtkIdType HideItemsUnaffiliatedWithItemID = 0;
  bool ShowEmptyHierarchyItems = true;
  // ClassName stays empty in these entries. The list is shared by the add, remove and name list
  // methods and by the single attributeNameFilter and attributeValueFilter pair, so each interface
  // sees and changes what the other has set.
  FilterList ItemAttributeFilters;
  // Tested against the attributes of the data node, not those of the hierarchy item.
  FilterList NodeAttributeFilters;

  static QStringList attributeNames(const FilterList& filters, bool include);
  // Tells whether a match is required at all: without an include filter, an item passes unless an
  // exclude filter matches it.
  static bool hasInclude(const FilterList& filters);
  /// Drops every filter with the include flag, then adds one per name with an empty value.
  static void replaceNames(FilterList& filters, bool include, const QStringList& names);
  // False for an empty class list. The node is dereferenced for each class name, so it must not be
  // null.
  static bool isOfAnyClass(vtkKivoNode* node, const QStringList& classNames);
};

//-----------------------------------------------------------------------------
QStringList qKivoSortFilterSubjectHierarchyProxyModelPrivate::attributeNames(
  const FilterList& filters, bool include)
{
  // Values and class names are left out, and a name used by two filters, say with values "1" and
  // "2", is listed twice.
  QStringList names;
  for (const AttributeFilter& filter : filters)
  {
    if (filter.Include == include)
    {
      names << filter.AttributeName;
    }
  }
  return names;
}

//-----------------------------------------------------------------------------
bool qKivoSortFilterSubjectHierarchyProxyModelPrivate::hasInclude(const FilterList& filters)
{
  return std::any_of(filters.begin(), filters.end(),
                     [](const AttributeFilter& filter) { return filter.Include; });
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModelPrivate::replaceNames(FilterList& filters,
                                                                    bool include,
                                                                    const QStringList& names)
{
  // The filters that go include those added with a value or a class name, so passing the result of
  // a name getter back to its setter loses those details. Filters with the opposite flag keep
  // their place.
  filters.erase(std::remove_if(filters.begin(), filters.end(),
                               [include](const AttributeFilter& filter)
                               { return filter.Include == include; }),
                filters.end());
  for (const QString& name : names)
  {
    // A name repeated in the list is added once. For example, with A included and B excluded,
    // replacing the includes by C, C leaves B excluded and C included.
    AttributeFilter filter{ name, QString(), include, QString() };
    if (!filters.contains(filter))
    {
      filters << filter;
    }
  }
}

//-----------------------------------------------------------------------------
bool qKivoSortFilterSubjectHierarchyProxyModelPrivate::isOfAnyClass(vtkKivoNode* node,
                                                                    const QStringList& classNames)
{
  return std::any_of(classNames.begin(), classNames.end(),
                     [node](const QString& className)
                     { return node->IsA(className.toUtf8().constData()); });
}

//-----------------------------------------------------------------------------
qKivoSortFilterSubjectHierarchyProxyModel::qKivoSortFilterSubjectHierarchyProxyModel(
  QObject* parent)
  : Superclass(parent)
  , d_ptr(new qKivoSortFilterSubjectHierarchyProxyModelPrivate)
{
  // Makes Qt filter and sort again when the source data changes, so that a renamed or edited item
  // is tested anew without a call from outside.
  this->setDynamicSortFilter(true);
}

//-----------------------------------------------------------------------------
qKivoSortFilterSubjectHierarchyProxyModel::~qKivoSortFilterSubjectHierarchyProxyModel() = default;

//-----------------------------------------------------------------------------
namespace
{
qKivoSubjectHierarchyModel* hierarchyModel(const QAbstractItemModel* model)
{
  // The cast gives null for a null model or one of another type, and the callers test for that.
  // The const_cast is needed because the const methods here call non-const methods of the source
  // model.
  return qobject_cast<qKivoSubjectHierarchyModel*>(const_cast<QAbstractItemModel*>(model));
}
} // namespace

//-----------------------------------------------------------------------------
vtkKivoSubjectHierarchyNode* qKivoSortFilterSubjectHierarchyProxyModel::subjectHierarchyNode() const
{
  qKivoSubjectHierarchyModel* model = hierarchyModel(this->sourceModel());
  return model ? model->subjectHierarchyNode() : nullptr;
}

//-----------------------------------------------------------------------------
vtkKivoScene* qKivoSortFilterSubjectHierarchyProxyModel::kivoScene() const
{
  qKivoSubjectHierarchyModel* model = hierarchyModel(this->sourceModel());
  return model ? model->kivoScene() : nullptr;
}

//-----------------------------------------------------------------------------
// Simple filters

#define qKivoProxyFilterAccessors(Type, getter, setter, member)                                    \
  Type qKivoSortFilterSubjectHierarchyProxyModel::getter() const                                   \
  {                                                                                                \
    Q_D(const qKivoSortFilterSubjectHierarchyProxyModel);                                          \
    return d->member;                                                                              \
  }                                                                                                \
  void qKivoSortFilterSubjectHierarchyProxyModel::setter(Type value)                               \
  {                                                                                                \
    Q_D(qKivoSortFilterSubjectHierarchyProxyModel);                                                \
    if (d->member == value)                                                                        \
    {                                                                                              \
      return;                                                                                      \
    }                                                                                              \
    d->member = value;                                                                             \
    this->invalidateFilter();                                                                      \
  }

// Each use defines one getter and one setter. The setter returns early when the value is
// unchanged, which spares the view a full refilter; otherwise it stores the value and invalidates
// the filter.
qKivoProxyFilterAccessors(QString, nameFilter, setNameFilter, NameFilter)
  qKivoProxyFilterAccessors(QStringList, levelFilter, setLevelFilter, LevelFilter)
    qKivoProxyFilterAccessors(QStringList, nodeTypes, setNodeTypes, NodeTypes)
      qKivoProxyFilterAccessors(QStringList, hideChildNodeTypes, setHideChildNodeTypes,
                                HideChildNodeTypes)
        qKivoProxyFilterAccessors(vtkIdType, hideItemsUnaffiliatedWithItemID,
                                  setHideItemsUnaffiliatedWithItemID,
                                  HideItemsUnaffiliatedWithItemID)
          qKivoProxyFilterAccessors(bool, showEmptyHierarchyItems, setShowEmptyHierarchyItems,
                                    ShowEmptyHierarchyItems)

  //-----------------------------------------------------------------------------
  // Attribute filters

  //-----------------------------------------------------------------------------
  QStringList qKivoSortFilterSubjectHierarchyProxyModel::includeItemAttributeNamesFilter() const
{
  Q_D(const qKivoSortFilterSubjectHierarchyProxyModel);
  // Names only; a filter's value and class name cannot be read back this way.
  return d->attributeNames(d->ItemAttributeFilters, true);
}

//-----------------------------------------------------------------------------
QStringList qKivoSortFilterSubjectHierarchyProxyModel::excludeItemAttributeNamesFilter() const
{
  Q_D(const qKivoSortFilterSubjectHierarchyProxyModel);
  return d->attributeNames(d->ItemAttributeFilters, false);
}

//-----------------------------------------------------------------------------
QStringList qKivoSortFilterSubjectHierarchyProxyModel::includeNodeAttributeNamesFilter() const
{
  Q_D(const qKivoSortFilterSubjectHierarchyProxyModel);
  return d->attributeNames(d->NodeAttributeFilters, true);
}

//-----------------------------------------------------------------------------
QStringList qKivoSortFilterSubjectHierarchyProxyModel::excludeNodeAttributeNamesFilter() const
{
  Q_D(const qKivoSortFilterSubjectHierarchyProxyModel);
  return d->attributeNames(d->NodeAttributeFilters, false);
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModel::setIncludeItemAttributeNamesFilter(
  QStringList filter)
{
  Q_D(qKivoSortFilterSubjectHierarchyProxyModel);
  // Exclude filters on item attributes stay as they are, so the include and exclude lists can be
  // set in either order.
  d->replaceNames(d->ItemAttributeFilters, true, filter);
  this->invalidateFilter();
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModel::setExcludeItemAttributeNamesFilter(
  QStringList filter)
{
  Q_D(qKivoSortFilterSubjectHierarchyProxyModel);
  d->replaceNames(d->ItemAttributeFilters, false, filter);
  this->invalidateFilter();
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModel::setIncludeNodeAttributeNamesFilter(
  QStringList filter)
{
  Q_D(qKivoSortFilterSubjectHierarchyProxyModel);
  // The new filters have no class name and so apply to data nodes of every class.
  d->replaceNames(d->NodeAttributeFilters, true, filter);
  this->invalidateFilter();
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModel::setExcludeNodeAttributeNamesFilter(
  QStringList filter)
{
  Q_D(qKivoSortFilterSubjectHierarchyProxyModel);
  d->replaceNames(d->NodeAttributeFilters, false, filter);
  this->invalidateFilter();
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModel::addItemAttributeFilter(QString attributeName,
                                                                       QVariant attributeValue,
                                                                       bool include)
{
  Q_D(qKivoSortFilterSubjectHierarchyProxyModel);
  const qKivoSortFilterSubjectHierarchyProxyModelPrivate::AttributeFilter filter{
    attributeName, attributeValue, include, QString()
  };
  // Adding an equal filter again changes nothing and triggers no refiltering. The same name with
  // another value or flag is a separate filter, and two includes with the same name and different
  // values accept either value.
  if (d->ItemAttributeFilters.contains(filter))
  {
    return;
  }
  d->ItemAttributeFilters << filter;
  this->invalidateFilter();
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModel::removeItemAttributeFilter(QString attributeName,
                                                                          QVariant attributeValue,
                                                                          bool include)
{
  Q_D(qKivoSortFilterSubjectHierarchyProxyModel);
  // All four fields must match, so a filter added with a value is not found by its name alone.
  // Removing one entry is enough because the add and replace methods keep equal filters out of the
  // list.
  if (!d->ItemAttributeFilters.removeOne({ attributeName, attributeValue, include, QString() }))
  {
    qWarning().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to remove item attribute filter by exact match";
    return;
  }
  this->invalidateFilter();
}

//-----------------------------------------------------------------------------
namespace
{
/// Removes, the last first, every filter with the name (any name when empty) and include flag.
bool removeByNameAndFlag(qKivoSortFilterSubjectHierarchyProxyModelPrivate::FilterList& filters,
                         const QString& attributeName, bool include)
{
  bool removed = false;
  // Going backwards keeps the indexes still to be visited valid, since removeAt shifts only the
  // entries after the removed one.
  for (int i = filters.size() - 1; i >= 0; --i)
  {
    if ((attributeName.isEmpty() || filters[i].AttributeName == attributeName) &&
        filters[i].Include == include)
    {
      filters.removeAt(i);
      removed = true;
    }
  }
  // Tells the callers whether anything changed; they warn and skip the refiltering when nothing
  // did.
  return removed;
}
} // namespace

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModel::removeItemAttributeFilter(QString attributeName,
                                                                          bool include)
{
  Q_D(qKivoSortFilterSubjectHierarchyProxyModel);
  // An empty name removes every item attribute filter with this flag, whatever its name or value.
  if (!removeByNameAndFlag(d->ItemAttributeFilters, attributeName, include))
  {
    qWarning().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to remove item attribute filter by name and include flag";
    return;
  }
  this->invalidateFilter();
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModel::addNodeAttributeFilter(QString attributeName,
                                                                       QVariant attributeValue,
                                                                       bool include,
                                                                       QString className)
{
  Q_D(qKivoSortFilterSubjectHierarchyProxyModel);
  const qKivoSortFilterSubjectHierarchyProxyModelPrivate::AttributeFilter filter{
    attributeName, attributeValue, include, className
  };
  // The class name is part of the comparison, so the same attribute and value can be filtered for
  // several classes side by side.
  if (d->NodeAttributeFilters.contains(filter))
  {
    return;
  }
  d->NodeAttributeFilters << filter;
  this->invalidateFilter();
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModel::removeNodeAttributeFilter(QString attributeName,
                                                                          QVariant attributeValue,
                                                                          bool include,
                                                                          QString className)
{
  Q_D(qKivoSortFilterSubjectHierarchyProxyModel);
  // The class name must be the one given when the filter was added, an empty one included.
  if (!d->NodeAttributeFilters.removeOne({ attributeName, attributeValue, include, className }))
  {
    qWarning().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to remove node attribute filter by exact match";
    return;
  }
  this->invalidateFilter();
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModel::removeNodeAttributeFilter(QString attributeName,
                                                                          bool include)
{
  Q_D(qKivoSortFilterSubjectHierarchyProxyModel);
  // Class names are not looked at here, so filters for different classes are removed together when
  // name and flag fit.
  if (!removeByNameAndFlag(d->NodeAttributeFilters, attributeName, include))
  {
    qWarning().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to remove node attribute filter by name and include flag";
    return;
  }
  this->invalidateFilter();
}

//-----------------------------------------------------------------------------
QString qKivoSortFilterSubjectHierarchyProxyModel::attributeNameFilter() const
{
  Q_D(const qKivoSortFilterSubjectHierarchyProxyModel);
  // Reports the first filter in the list, even when it was added through addItemAttributeFilter.
  return d->ItemAttributeFilters.isEmpty() ? QString()
                                           : d->ItemAttributeFilters.first().AttributeName;
}

//-----------------------------------------------------------------------------
QString qKivoSortFilterSubjectHierarchyProxyModel::attributeValueFilter() const
{
  Q_D(const qKivoSortFilterSubjectHierarchyProxyModel);
  return d->ItemAttributeFilters.isEmpty()
           ? QString()
           : d->ItemAttributeFilters.first().AttributeValue.toString();
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModel::setAttributeNameFilter(QString attributeName)
{
  Q_D(qKivoSortFilterSubjectHierarchyProxyModel);
  // Discards all item attribute filters, exclude filters and those added one by one included. An
  // empty name therefore turns item attribute filtering off, and setting a name again resets the
  // value to match everything.
  d->ItemAttributeFilters.clear();
  if (!attributeName.isEmpty())
  {
    d->ItemAttributeFilters << qKivoSortFilterSubjectHierarchyProxyModelPrivate::AttributeFilter{
      attributeName, QString(), true, QString()
    };
  }
  this->invalidateFilter();
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModel::setAttributeValueFilter(QString attributeValue)
{
  Q_D(qKivoSortFilterSubjectHierarchyProxyModel);
  // The value is written into the one existing filter, so setAttributeNameFilter has to come
  // first. With no filter, or with two or more, it would be unclear which one is meant, and the
  // list is left unchanged.
  if (d->ItemAttributeFilters.size() != 1)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO
      << ": Attribute value filter must be set after setting name filter using attributeNameFilter";
    return;
  }
  d->ItemAttributeFilters.first().AttributeValue = attributeValue;
  this->invalidateFilter();
}

//-----------------------------------------------------------------------------
// Filtering

//-----------------------------------------------------------------------------
qKivoSortFilterSubjectHierarchyProxyModel::FilterVerdict
qKivoSortFilterSubjectHierarchyProxyModel::filterAcceptsItem(vtkIdType itemID,
                                                             bool viaDescendants) const
{
  // Some checks return Rejected outright. Others mark the item as acceptable only as an ancestor,
  // and viaDescendants tells whether such an item may go on: when it is false, failing the class,
  // level, attribute or name check rejects the item on the spot, without a look at its
  // descendants.
  Q_D(const qKivoSortFilterSubjectHierarchyProxyModel);
  using Private = qKivoSortFilterSubjectHierarchyProxyModelPrivate;
  qKivoSubjectHierarchyModel* model = hierarchyModel(this->sourceModel());
  vtkKivoSubjectHierarchyNode* shNode = model ? model->subjectHierarchyNode() : nullptr;
  // A missing item, a missing hierarchy and the scene item itself pass without any check, so no
  // filter can hide the root of the tree. Past this point shNode is set, which means that model is
  // set too.
  if (!itemID || !shNode || itemID == shNode->GetSceneItemID())
  {
    return Accepted;
  }
  // This rejection is final, and matching descendants do not bring the item back.
  if (d->HideItemsUnaffiliatedWithItemID &&
      !model->isAffiliatedItem(itemID, d->HideItemsUnaffiliatedWithItemID))
  {
    return Rejected;
  }

  bool onlyAsAncestor = false;
  vtkKivoNode* dataNode = shNode->GetItemDataNode(itemID);
  if (dataNode)
  {
    // Only the presence of the attribute counts, not its value. Either condition hides the node
    // even when its descendants would pass.
    if (dataNode->GetHideFromEditors() ||
        dataNode->GetAttribute("SubjectHierarchy.ExcludeFromPotentialNodesList"))
    {
      return Rejected;
    }
    // The two lists are independent, so a class named in both counts as hidden.
    if ((!d->NodeTypes.isEmpty() && !Private::isOfAnyClass(dataNode, d->NodeTypes)) ||
        Private::isOfAnyClass(dataNode, d->HideChildNodeTypes))
    {
      onlyAsAncestor = true;
    }
    const std::vector<std::string> names = dataNode->GetAttributeNames();
    // Starts out true when there is no include filter, since nothing has to be matched then.
    bool passesIncludes = !Private::hasInclude(d->NodeAttributeFilters);
    for (const Private::AttributeFilter& filter : d->NodeAttributeFilters)
    {
      if (!filter.ClassName.isEmpty() && !dataNode->IsA(filter.ClassName.toUtf8().constData()))
      {
        continue;
      }
      const std::string name = filter.AttributeName.toStdString();
      // Presence is tested first because a filter with an empty value matches any text; without
      // this test it would also match nodes that lack the attribute.
      if (std::find(names.begin(), names.end(), name) == names.end())
      {
        continue;
      }
      const char* value = dataNode->GetAttribute(name.c_str());
      const bool matches = filter.matchesValue(QString::fromUtf8(value ? value : ""));
      // The loop does not stop at a matching include, so a later exclude filter can still reject
      // the node and the order of the filters does not affect the result.
      if (!filter.Include && matches)
      {
        return Rejected;
      }
      passesIncludes = passesIncludes || (filter.Include && matches);
    }
    onlyAsAncestor = onlyAsAncestor || !passesIncludes;
  }
  else if (Private::hasInclude(d->NodeAttributeFilters))
  {
    // An item without a data node has no node attributes and so cannot satisfy an include filter
    // on them.
    onlyAsAncestor = true;
  }
  if (onlyAsAncestor && !viaDescendants)
  {
    return Rejected;
  }

  // With a filter of "Study", an item of level "Patient" is rejected here if viaDescendants is
  // false and goes on to the later checks if it is true.
  if (!d->LevelFilter.isEmpty() &&
      !d->LevelFilter.contains(QString::fromStdString(shNode->GetItemLevel(itemID))))
  {
    if (!viaDescendants)
    {
      return Rejected;
    }
    onlyAsAncestor = true;
  }

  const vtkIdType parentItemID = shNode->GetItemParent(itemID);
  // Children of a virtual branch follow their parent: if the parent is rejected, they are too,
  // even when they match every filter themselves. Passing false makes a parent that fails a filter
  // count as rejected instead of being kept for the sake of its children.
  if (parentItemID && shNode->IsItemVirtualBranchParent(parentItemID) &&
      this->filterAcceptsItem(parentItemID, false) == Rejected)
  {
    return Rejected;
  }

  // Same rules as for node attributes: one matching include is enough, a matching exclude is
  // final, and filters on absent attributes are skipped.
  bool passesItemIncludes = !Private::hasInclude(d->ItemAttributeFilters);
  for (const Private::AttributeFilter& filter : d->ItemAttributeFilters)
  {
    const std::string name = filter.AttributeName.toStdString();
    if (!shNode->HasItemAttribute(itemID, name))
    {
      continue;
    }
    const bool matches =
      filter.matchesValue(QString::fromStdString(shNode->GetItemAttribute(itemID, name)));
    if (!filter.Include && matches)
    {
      return Rejected;
    }
    passesItemIncludes = passesItemIncludes || (filter.Include && matches);
  }
  if (!passesItemIncludes)
  {
    if (!viaDescendants)
    {
      return Rejected;
    }
    onlyAsAncestor = true;
  }

  // A filter of "liv" finds "Liver" as well as "Olive".
  if (!d->NameFilter.isEmpty() && !QString::fromStdString(shNode->GetItemName(itemID))
                                     .contains(d->NameFilter, Qt::CaseInsensitive))
  {
    if (!viaDescendants)
    {
      return Rejected;
    }
    onlyAsAncestor = true;
  }

  if (!dataNode || dataNode->IsA("vtkKivoFolderDisplayNode"))
  {
    onlyAsAncestor = !d->ShowEmptyHierarchyItems;
  }
  if (!onlyAsAncestor)
  {
    return Accepted;
  }

  // One descendant that is not rejected is enough. Suppose a type filter fails for a data node X,
  // whose child Y passes: Y is Accepted, so X becomes AcceptedAsAncestor and the path down to Y
  // stays visible. A descendant that itself depends on its descendants searches its own subtree
  // again, so the cost grows with the depth of the tree.
  std::vector<vtkIdType> descendants;
  shNode->GetItemChildren(itemID, descendants, true);
  for (vtkIdType descendant : descendants)
  {
    if (this->filterAcceptsItem(descendant, true) != Rejected)
    {
      return AcceptedAsAncestor;
    }
  }
  return Rejected;
}

//-----------------------------------------------------------------------------
bool qKivoSortFilterSubjectHierarchyProxyModel::filterAcceptsRow(
  int sourceRow, const QModelIndex& sourceParent) const
{
  qKivoSubjectHierarchyModel* model = hierarchyModel(this->sourceModel());
  // For top-level rows sourceParent is invalid, and sourceItem then gives the invisible root item.
  QStandardItem* parentItem = this->sourceItem(sourceParent);
  if (!model || !parentItem)
  {
    return false;
  }
  for (int column = 0; column < parentItem->columnCount(); ++column)
  {
    // Cells of a row may be empty, so the first column that holds an item identifies the row. A
    // row without any item is rejected.
    if (QStandardItem* item = parentItem->child(sourceRow, column))
    {
      // Items kept only as ancestors stay visible too, because Qt would otherwise hide their
      // accepted children along with them.
      return this->filterAcceptsItem(model->subjectHierarchyItemFromItem(item), true) != Rejected;
    }
  }
  return false;
}

//-----------------------------------------------------------------------------
Qt::ItemFlags qKivoSortFilterSubjectHierarchyProxyModel::flags(const QModelIndex& index) const
{
  qKivoSubjectHierarchyModel* model = hierarchyModel(this->sourceModel());
  const QModelIndex sourceIndex = this->mapToSource(index);
  const vtkIdType itemID = model ? model->subjectHierarchyItemFromIndex(sourceIndex) : 0;
  // Covers both an index with no hierarchy item behind it and a missing source model.
  if (!itemID)
  {
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }
  QStandardItem* item = model->itemFromIndex(sourceIndex);
  if (!item)
  {
    return Qt::NoItemFlags;
  }
  Qt::ItemFlags flags = item->flags();
  // Only the selectable flag is decided here; the others come from the source item. An item shown
  // merely as an ancestor can be seen and expanded but not selected.
  if (this->filterAcceptsItem(itemID, true) == Accepted)
  {
    flags |= Qt::ItemIsSelectable;
  }
  else
  {
    flags &= ~Qt::ItemIsSelectable;
  }
  return flags;
}

//-----------------------------------------------------------------------------
int qKivoSortFilterSubjectHierarchyProxyModel::acceptedItemCount(vtkIdType rootItemID) const
{
  vtkKivoSubjectHierarchyNode* shNode = this->subjectHierarchyNode();
  if (!shNode)
  {
    return 0;
  }
  std::vector<vtkIdType> descendants;
  // Zero stands for the whole scene. The root item itself is not part of the count.
  shNode->GetItemChildren(rootItemID ? rootItemID : shNode->GetSceneItemID(), descendants, true);
  // Items kept only as ancestors are counted as well, so the result can exceed the number of
  // selectable items.
  return int(std::count_if(descendants.begin(), descendants.end(),
                           [this](vtkIdType itemID)
                           { return this->filterAcceptsItem(itemID, true) != Rejected; }));
}

//-----------------------------------------------------------------------------
QModelIndex qKivoSortFilterSubjectHierarchyProxyModel::subjectHierarchySceneIndex() const
{
  qKivoSubjectHierarchyModel* model = hierarchyModel(this->sourceModel());
  return model ? this->mapFromSource(model->subjectHierarchySceneIndex()) : QModelIndex();
}

//-----------------------------------------------------------------------------
vtkIdType qKivoSortFilterSubjectHierarchyProxyModel::subjectHierarchyItemFromIndex(
  const QModelIndex& index) const
{
  qKivoSubjectHierarchyModel* model = hierarchyModel(this->sourceModel());
  // The index belongs to this proxy and has to be mapped to the source model before the lookup.
  return model ? model->subjectHierarchyItemFromIndex(this->mapToSource(index)) : 0;
}

//-----------------------------------------------------------------------------
QModelIndex qKivoSortFilterSubjectHierarchyProxyModel::indexFromSubjectHierarchyItem(
  vtkIdType itemID, int column) const
{
  qKivoSubjectHierarchyModel* model = hierarchyModel(this->sourceModel());
  // An item that is filtered out has no proxy row, so the result is an invalid index for it even
  // though the item exists.
  return model ? this->mapFromSource(model->indexFromSubjectHierarchyItem(itemID, column))
               : QModelIndex();
}

//-----------------------------------------------------------------------------
QStandardItem* qKivoSortFilterSubjectHierarchyProxyModel::sourceItem(
  const QModelIndex& sourceIndex) const
{
  qKivoSubjectHierarchyModel* model = hierarchyModel(this->sourceModel());
  if (!model)
  {
    return nullptr;
  }
  // Qt uses an invalid index for the parent of top-level rows, which corresponds to the invisible
  // root item of the model.
  return sourceIndex.isValid() ? model->itemFromIndex(sourceIndex) : model->invisibleRootItem();
}
