/*
 * Decides row by row which nodes of a scene model are offered. filterAcceptsRow() finds the row's
 * item and node, asks the virtual filterAcceptsNode() for an answer, and lets the base class test
 * the text when the answer is AcceptIfTextMatches. The setters store a criterion and invalidate
 * the filter when it really changes. Nodes tested against an attribute filter are connected during
 * the filter pass itself, and onWatchedNodeModified() later decides whether their change needs a
 * full pass. Without a scene model as source no row is accepted.
 */
#include "qKivoSortFilterProxyModel.h"
#include "qKivoSceneModel.h"

#include <QHash>
#include <QPair>
#include <QStandardItem>

#include <vtkCommand.h>
#include <vtkKivoNode.h>
#include <vtkKivoScene.h>

// Holds the filter criteria. filterAcceptsNode() reads them afresh on each call, so a setter has
// only to store its value and invalidate the filter.
class qKivoSortFilterProxyModelPrivate
{
public:
  virtual ~qKivoSortFilterProxyModelPrivate() = default;

  /// Whether the node is an instance (derived classes included) of one of
  /// the classes.
  static bool isInstanceOfAny(vtkKivoNode* node, const QStringList& classNames)
  {
    // An empty list matches nothing, so an empty exception list such as ShowHiddenForTypes exempts
    // no node.
    for (const QString& className : classNames)
    {
      if (node->IsA(className.toUtf8().constData()))
      {
        return true;
      }
    }
    return false;
  }

  // The order counts: filterAcceptsNode() decides at the first entry that fits the node.
  QStringList NodeTypes;
  bool ShowHidden = false;
  // Consulted for a node hidden from editors while ShowHidden is false.
  QStringList ShowHiddenForTypes;
  bool ShowChildNodeTypes = true;
  // Has an effect only while ShowChildNodeTypes is true and NodeTypes is not empty.
  QStringList HideChildNodeTypes;
  QStringList HiddenNodeIDs;
  // A match here skips all later tests, the text filter included.
  QStringList VisibleNodeIDs;
  // An empty ID switches the affiliation test off.
  QString HideNodesUnaffiliatedWithNodeID;
  qKivoSortFilterProxyModel::FilterType FilterType = qKivoSortFilterProxyModel::UseFilters;
  /// Node class -> (attribute name, attribute value).
  QHash<QString, QPair<QString, QVariant>> Attributes;
};

//----------------------------------------------------------------------------
qKivoSortFilterProxyModel::qKivoSortFilterProxyModel(QObject* parent)
  : qKivoSortFilterProxyModel(new qKivoSortFilterProxyModelPrivate, parent)
{
}

//----------------------------------------------------------------------------
qKivoSortFilterProxyModel::qKivoSortFilterProxyModel(qKivoSortFilterProxyModelPrivate* pimpl,
                                                     QObject* parent)
  : Superclass(parent)
  , d_ptr(pimpl)
{
  // Qt then sorts and filters again by itself when the source data changes.
  this->setDynamicSortFilter(true);
  this->setFilterCaseSensitivity(Qt::CaseInsensitive);
}

//----------------------------------------------------------------------------
qKivoSortFilterProxyModel::~qKivoSortFilterProxyModel() = default;

//----------------------------------------------------------------------------
qKivoSceneModel* qKivoSortFilterProxyModel::sceneModel() const
{
  // Null without a source model or with one of another class, so the callers in this class test
  // the result before use.
  return qobject_cast<qKivoSceneModel*>(this->sourceModel());
}

//----------------------------------------------------------------------------
vtkKivoScene* qKivoSortFilterProxyModel::kivoScene() const
{
  qKivoSceneModel* sceneModel = this->sceneModel();
  return sceneModel ? sceneModel->kivoScene() : nullptr;
}

//----------------------------------------------------------------------------
QModelIndex qKivoSortFilterProxyModel::kivoSceneIndex() const
{
  qKivoSceneModel* sceneModel = this->sceneModel();
  return sceneModel ? this->mapFromSource(sceneModel->kivoSceneIndex()) : QModelIndex();
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoSortFilterProxyModel::kivoNodeFromIndex(const QModelIndex& index) const
{
  qKivoSceneModel* sceneModel = this->sceneModel();
  if (!sceneModel)
  {
    return nullptr;
  }
  // The items belong to the source model, so the proxy index has to be mapped before the item can
  // be looked up.
  return sceneModel->kivoNodeFromItem(sceneModel->itemFromIndex(this->mapToSource(index)));
}

//----------------------------------------------------------------------------
QModelIndex qKivoSortFilterProxyModel::indexFromKivoNode(vtkKivoNode* node, int column) const
{
  qKivoSceneModel* sceneModel = this->sceneModel();
  return sceneModel ? this->mapFromSource(sceneModel->indexFromNode(node, column)) : QModelIndex();
}

//----------------------------------------------------------------------------
QStandardItem* qKivoSortFilterProxyModel::sourceItem(const QModelIndex& sourceIndex) const
{
  qKivoSceneModel* sceneModel = this->sceneModel();
  if (!sceneModel)
  {
    return nullptr;
  }
  // Top-level rows have an invalid parent index. It must stand for the invisible root item, or
  // filterAcceptsRow() would find no parent for them and refuse them.
  return sourceIndex.isValid() ? sceneModel->itemFromIndex(sourceIndex)
                               : sceneModel->invisibleRootItem();
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModel::addAttribute(const QString& nodeType, const QString& attributeName,
                                             const QVariant& attributeValue)
{
  Q_D(qKivoSortFilterProxyModel);
  // setNodeTypes() leaves Attributes alone, so a filter outlives the removal of its type from
  // NodeTypes and applies again once the type is listed again.
  if (!d->NodeTypes.contains(nodeType))
  {
    return; // the type must be listed first
  }
  const auto existing = d->Attributes.constFind(nodeType);
  if (existing != d->Attributes.constEnd() && existing->first == attributeName &&
      existing->second == attributeValue)
  {
    return;
  }
  d->Attributes[nodeType] = qMakePair(attributeName, attributeValue);
  this->invalidateFilter();
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModel::removeAttribute(const QString& nodeType,
                                                const QString& attributeName)
{
  Q_D(qKivoSortFilterProxyModel);
  const auto existing = d->Attributes.constFind(nodeType);
  // Nothing is removed unless the type is listed now and its filter is on this very attribute.
  if (!d->NodeTypes.contains(nodeType) || existing == d->Attributes.constEnd() ||
      existing->first != attributeName)
  {
    return;
  }
  d->Attributes.remove(nodeType);
  this->invalidateFilter();
}

//----------------------------------------------------------------------------
QVariant qKivoSortFilterProxyModel::attributeFilter(const QString& nodeType,
                                                    const QString& attributeName) const
{
  Q_D(const qKivoSortFilterProxyModel);
  const auto existing = d->Attributes.constFind(nodeType);
  if (existing == d->Attributes.constEnd() || existing->first != attributeName)
  {
    // A filter added without a value also yields an invalid variant, so the result alone does not
    // tell that case from a missing filter.
    return QVariant();
  }
  return existing->second;
}

//----------------------------------------------------------------------------
// Setters compare before they re-filter: re-filtering walks every row.
#define qKivoSortFilterProxyModelSetter(type, getter, setter, member)                              \
  type qKivoSortFilterProxyModel::getter() const                                                   \
  {                                                                                                \
    Q_D(const qKivoSortFilterProxyModel);                                                          \
    return d->member;                                                                              \
  }                                                                                                \
  void qKivoSortFilterProxyModel::setter(const type& value)                                        \
  {                                                                                                \
    Q_D(qKivoSortFilterProxyModel);                                                                \
    if (d->member == value)                                                                        \
    {                                                                                              \
      return;                                                                                      \
    }                                                                                              \
    d->member = value;                                                                             \
    this->invalidateFilter();                                                                      \
  }

// List equality includes the order of the entries, so setting the same types in another order
// filters again. That is needed here, as the first fitting type decides.
qKivoSortFilterProxyModelSetter(QStringList, nodeTypes, setNodeTypes, NodeTypes);
qKivoSortFilterProxyModelSetter(QStringList, showHiddenForTypes, setShowHiddenForTypes,
                                ShowHiddenForTypes);
qKivoSortFilterProxyModelSetter(QStringList, hideChildNodeTypes, setHideChildNodeTypes,
                                HideChildNodeTypes);
qKivoSortFilterProxyModelSetter(QStringList, hiddenNodeIDs, setHiddenNodeIDs, HiddenNodeIDs);
qKivoSortFilterProxyModelSetter(QStringList, visibleNodeIDs, setVisibleNodeIDs, VisibleNodeIDs);
qKivoSortFilterProxyModelSetter(QString, hideNodesUnaffiliatedWithNodeID,
                                setHideNodesUnaffiliatedWithNodeID,
                                HideNodesUnaffiliatedWithNodeID);

//----------------------------------------------------------------------------
bool qKivoSortFilterProxyModel::showHidden() const
{
  Q_D(const qKivoSortFilterProxyModel);
  return d->ShowHidden;
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModel::setShowHidden(bool show)
{
  Q_D(qKivoSortFilterProxyModel);
  if (d->ShowHidden == show)
  {
    return;
  }
  d->ShowHidden = show;
  this->invalidateFilter();
}

//----------------------------------------------------------------------------
bool qKivoSortFilterProxyModel::showChildNodeTypes() const
{
  Q_D(const qKivoSortFilterProxyModel);
  return d->ShowChildNodeTypes;
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModel::setShowChildNodeTypes(bool show)
{
  Q_D(qKivoSortFilterProxyModel);
  if (d->ShowChildNodeTypes == show)
  {
    return;
  }
  d->ShowChildNodeTypes = show;
  this->invalidateFilter();
}

//----------------------------------------------------------------------------
qKivoSortFilterProxyModel::FilterType qKivoSortFilterProxyModel::filterType() const
{
  Q_D(const qKivoSortFilterProxyModel);
  return d->FilterType;
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModel::setFilterType(FilterType filterType)
{
  Q_D(qKivoSortFilterProxyModel);
  if (d->FilterType == filterType)
  {
    return;
  }
  d->FilterType = filterType;
  this->invalidateFilter();
}

//----------------------------------------------------------------------------
bool qKivoSortFilterProxyModel::showAll() const
{
  return this->filterType() == ShowAll;
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModel::setShowAll(bool show)
{
  // Switching off a mode that is not active must not disturb another one: under HideAll,
  // setShowAll(false) finds showAll() already false and returns, and HideAll stays.
  if (show == this->showAll())
  {
    return;
  }
  this->setFilterType(show ? ShowAll : UseFilters);
}

//----------------------------------------------------------------------------
bool qKivoSortFilterProxyModel::hideAll() const
{
  return this->filterType() == HideAll;
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModel::setHideAll(bool hide)
{
  // The same guard keeps ShowAll through setHideAll(false). Switching an active HideAll off leads
  // to UseFilters, not back to the mode set before it.
  if (hide == this->hideAll())
  {
    return;
  }
  this->setFilterType(hide ? HideAll : UseFilters);
}

//----------------------------------------------------------------------------
qKivoSortFilterProxyModel::FilterAnswer qKivoSortFilterProxyModel::filterAcceptsNode(
  vtkKivoNode* node) const
{
  Q_D(const qKivoSortFilterProxyModel);
  // Comes before the filter type, so rows without a node and nodes without an ID are accepted even
  // under HideAll.
  if (!node || !node->GetID())
  {
    return Accept;
  }
  if (d->FilterType == HideAll)
  {
    return Reject;
  }
  if (d->FilterType == ShowAll)
  {
    return Accept;
  }
  const QString nodeID = QString::fromUtf8(node->GetID());
  // From here the first decisive test wins, in the order hidden IDs, visible IDs,
  // hidden-from-editors flag, affiliation, type. A node whose ID is in both lists is therefore
  // refused.
  if (d->HiddenNodeIDs.contains(nodeID))
  {
    return Reject;
  }
  // Accept bypasses the text filter, so a listed node stays offered whatever text is entered, even
  // when it is hidden from editors or of a type that is not listed.
  if (d->VisibleNodeIDs.contains(nodeID))
  {
    return Accept;
  }
  // The exemption covers classes derived from an entry of ShowHiddenForTypes. An exempted node is
  // not accepted yet: it still has to pass the affiliation and type tests below.
  if (!d->ShowHidden && node->GetHideFromEditors() &&
      !qKivoSortFilterProxyModelPrivate::isInstanceOfAny(node, d->ShowHiddenForTypes))
  {
    return Reject;
  }
  if (!d->HideNodesUnaffiliatedWithNodeID.isEmpty())
  {
    vtkKivoScene* scene = this->kivoScene();
    // An ID that the scene does not know leaves this null, and isAffiliatedNode() is then asked
    // about a null node.
    vtkKivoNode* theNode =
      scene ? scene->GetNodeByID(d->HideNodesUnaffiliatedWithNodeID.toUtf8().constData()) : nullptr;
    qKivoSceneModel* sceneModel = this->sceneModel();
    if (!sceneModel || !sceneModel->isAffiliatedNode(node, theNode))
    {
      return Reject;
    }
  }
  // No listed type means no restriction by class. The return comes before the loop, so
  // HideChildNodeTypes and the attribute filters play no part in this case.
  if (d->NodeTypes.isEmpty())
  {
    return AcceptIfTextMatches;
  }
  // A node that fits two listed types is judged by the earlier one alone: if its attribute filter
  // refuses the node, the later type is not tried.
  for (const QString& nodeType : d->NodeTypes)
  {
    if (!node->IsA(nodeType.toUtf8().constData()))
    {
      continue;
    }
    // Without child types the class names must be equal. A node of a derived class moves on to the
    // next entry, which may name its own class.
    if (!d->ShowChildNodeTypes)
    {
      if (nodeType != QString::fromUtf8(node->GetClassName()))
      {
        continue;
      }
    }
    else if (qKivoSortFilterProxyModelPrivate::isInstanceOfAny(node, d->HideChildNodeTypes))
    {
      // Ends the search at once, so a later entry that names the node's own class cannot bring it
      // back.
      return Reject;
    }
    // Looked up under the listed type and not under the node's own class, so a filter on a base
    // type also covers nodes of derived classes.
    const auto filter = d->Attributes.constFind(nodeType);
    if (filter == d->Attributes.constEnd())
    {
      return AcceptIfTextMatches;
    }
    // A later change of the node's attributes must re-run the filter.
    this->qvtkObserver()->addConnection(node, vtkCommand::ModifiedEvent, this,
                                        SLOT(onWatchedNodeModified(vtkObject*)), 0.0f,
                                        Qt::UniqueConnection);
    // The connection is made before the attribute is read, so a node that passes now is watched
    // too and can lose its row later. The filter runs many times over the same node, hence the
    // unique connection.
    const char* attribute = node->GetAttribute(filter->first.toUtf8().constData());
    if (!attribute)
    {
      // A missing attribute refuses the node even when the filter has no value, since existence is
      // the least a filter asks for.
      return RejectAndWatch;
    }
    // Values are compared as text: a filter value of the number 1 matches the attribute text 1 but
    // not 01.
    if (filter->second.isNull() || filter->second.toString() == QString::fromUtf8(attribute))
    {
      return AcceptIfTextMatches;
    }
    return RejectAndWatch;
  }
  return Reject;
}

//----------------------------------------------------------------------------
bool qKivoSortFilterProxyModel::filterAcceptsRow(int sourceRow,
                                                 const QModelIndex& sourceParent) const
{
  qKivoSceneModel* sceneModel = this->sceneModel();
  if (!sceneModel)
  {
    return false;
  }
  QStandardItem* parentItem = this->sourceItem(sourceParent);
  if (!parentItem)
  {
    return false;
  }
  QStandardItem* item = nullptr;
  // A column can lack an item, so the first one found stands for the whole row. A row without
  // items is refused below.
  for (int column = 0; !item && column < parentItem->columnCount(); ++column)
  {
    item = parentItem->child(sourceRow, column);
  }
  if (!item)
  {
    return false;
  }
  vtkKivoNode* node = sceneModel->kivoNodeFromItem(item);
  const FilterAnswer answer = this->filterAcceptsNode(node);
  bool accepted = false;
  switch (answer)
  {
    case AcceptIfTextMatches:
      // The text is tested last and only for this answer, so a text match cannot bring back a node
      // that the criteria refused.
      accepted = this->Superclass::filterAcceptsRow(sourceRow, sourceParent);
      break;
    case Accept:
      accepted = true;
      break;
    case Reject:
    case RejectAndWatch:
      accepted = false;
      break;
  }
  // Looks at the answer, not at the result: a row refused by its text alone is observed as well,
  // because a renamed node may match later. Only a plain Reject leaves the node out.
  if (node && answer != Reject &&
      sceneModel->listenNodeModifiedEvent() == qKivoSceneModel::OnlyVisibleNodes)
  {
    // Shown (or watched) rows follow their nodes.
    sceneModel->observeNode(node);
  }
  return accepted;
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModel::onWatchedNodeModified(vtkObject* object)
{
  Q_D(qKivoSortFilterProxyModel);
  qKivoSceneModel* sceneModel = this->sceneModel();
  vtkKivoNode* node = vtkKivoNode::SafeDownCast(object);
  // With the affiliation filter other rows may follow this node: only a full pass sees them.
  if (!sceneModel || !node || !d->HideNodesUnaffiliatedWithNodeID.isEmpty())
  {
    this->invalidate();
    return;
  }
  // Otherwise only the node's own row can change, and a full pass (every row filtered again)
  // is needed only when its answer does; its data changes reach the sorting by themselves.
  const QModelIndex sourceIndex = sceneModel->indexFromNode(node);
  // The node has no item in the scene model, so there is no row whose answer could change.
  if (!sourceIndex.isValid())
  {
    return;
  }
  // An invalid proxy index means that the row is filtered out at present. If the node gains the
  // required attribute, shown is false while the filter now accepts, the two differ and the full
  // pass runs. If both agree, the rows stay as they are.
  const bool shown = this->mapFromSource(sourceIndex).isValid();
  if (this->filterAcceptsRow(sourceIndex.row(), sourceIndex.parent()) != shown)
  {
    this->invalidate();
  }
}

#include "moc_qKivoSortFilterProxyModel.cpp"
