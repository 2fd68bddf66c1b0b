/*
 * Mirrors a vtkKivoScene as the rows of a QStandardItemModel and carries edits of the cells back
 * to the nodes. Scene events enter through onKivoSceneEvent(), which inserts, removes or rebuilds
 * rows, while a modified node comes in through onKivoNodeModified() and refreshes its own cells.
 * In the other direction itemChanged leads to onItemChanged(), then updateNodeFromItem(), which
 * writes data and may reparent the node. PendingItemChanges keeps the two directions from
 * answering each other, and NodesBeingDragged holds both back while a drop is being completed.
 * IndexCache maps a node to its column-0 item and has to follow row moves, which trackRows() does
 * from the model's own row signals.
 */
#include "qKivoSceneModel.h"
#include "qKivoSceneModel_p.h"

#include <QDebug>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <typeinfo>

#include <ctkVTKConnection.h>

#include <vtkCallbackCommand.h>
#include <vtkCollection.h>
#include <vtkKivoDisplayNode.h>
#include <vtkKivoDisplayableHierarchyNode.h>
#include <vtkKivoDisplayableNode.h>
#include <vtkKivoNode.h>
#include <vtkKivoScene.h>

namespace
{
// Each kind serves twice: as the NodeIDRole value that marks an extra row, and as the key of its
// list of texts in the parent's ExtraItemsMapRole map.
const char* const PreItemKind = "preItem";
const char* const PostItemKind = "postItem";

/// The display node whose visibility a visibility cell shows: a displayable
/// hierarchy node's display node, or the node itself when it is one.
vtkKivoDisplayNode* visibilityDisplayNode(vtkKivoNode* node)
{
  if (node->IsA("vtkKivoDisplayableHierarchyNode"))
  {
    return static_cast<vtkKivoDisplayableHierarchyNode*>(node)->GetDisplayNode();
  }
  if (node->IsA("vtkKivoDisplayNode"))
  {
    return static_cast<vtkKivoDisplayNode*>(node);
  }
  return nullptr;
}

/// -1 when the node has no visibility, else 0, 1 or 2 (partly visible).
int nodeVisibility(vtkKivoNode* node)
{
  // A null display node falls through to the displayable test, so a hierarchy node for which
  // GetDisplayNode() gives null ends at -1 unless it is displayable itself.
  if (vtkKivoDisplayNode* displayNode = visibilityDisplayNode(node))
  {
    return displayNode->GetVisibility();
  }
  if (node->IsA("vtkKivoDisplayableNode"))
  {
    return static_cast<vtkKivoDisplayableNode*>(node)->GetDisplayVisibility();
  }
  return -1;
}

// A null node and a node without an ID both give an empty string, which rowIndex() answers with an
// invalid index instead of searching.
QString nodeID(vtkKivoNode* node)
{
  return node && node->GetID() ? QString::fromUtf8(node->GetID()) : QString();
}

/// Calls visit for \a item and every column-0 item under it.
template<class Visit>
void visitRowItems(QStandardItem* item, const Visit& visit)
{
  // A row may have no item in column 0, in which case child() returns null and the recursion ends
  // here.
  if (!item)
  {
    return;
  }
  visit(item);
  for (int row = 0; row < item->rowCount(); ++row)
  {
    visitRowItems(item->child(row, 0), visit);
  }
}

// The result is a key for IndexCache lookups only. It is not dereferenced, since the node may be
// gone while its row still exists.
vtkKivoNode* addressedNode(QStandardItem* item)
{
  const QVariant address = item->data(qKivoSceneModel::NodeAddressRole);
  return address.isValid() ? reinterpret_cast<vtkKivoNode*>(address.toLongLong()) : nullptr;
}
} // namespace

//----------------------------------------------------------------------------
qKivoSceneModelPrivate::qKivoSceneModelPrivate(qKivoSceneModel& object)
  : q_ptr(&object)
{
  // Qt needs these types registered by name before a queued signal can carry them.
  qRegisterMetaType<QStandardItem*>("QStandardItem*");
  qRegisterMetaType<qKivoSceneModel::NodeTypes>("qKivoSceneModel::NodeTypes");
  // One command object serves all the scene events, so a single RemoveObserver() call with it
  // detaches the model from the scene.
  this->SceneObserver = vtkSmartPointer<vtkCallbackCommand>::New();
  this->VisibleOnIcon = QIcon(":Icons/VisibleOn.png");
  this->VisibleOffIcon = QIcon(":Icons/VisibleOff.png");
  this->PartlyVisibleIcon = QIcon(":Icons/VisiblePartially.png");
}

//----------------------------------------------------------------------------
qKivoSceneModelPrivate::~qKivoSceneModelPrivate()
{
  // The command's client data is the model, so a scene that outlives the model must not keep the
  // command registered.
  if (this->Scene)
  {
    this->Scene->RemoveObserver(this->SceneObserver);
  }
  // Rows taken out with takeRow() have no parent item to delete them. Those still waiting to be
  // put back are owned by this list.
  for (QList<QStandardItem*>& row : this->DetachedRows)
  {
    qDeleteAll(row);
  }
}

//----------------------------------------------------------------------------
void qKivoSceneModelPrivate::init()
{
  // The signals are connected before setNameColumn(), because that call can already change columns
  // and rows.
  Q_Q(qKivoSceneModel);
  this->SceneObserver->SetClientData(q);
  this->SceneObserver->SetCallback(qKivoSceneModel::onKivoSceneEvent);
  QObject::connect(q, SIGNAL(itemChanged(QStandardItem*)), q, SLOT(onItemChanged(QStandardItem*)));
  // Removal is tracked before it happens, while the items can still be reached through their
  // parent. Insertion is tracked afterwards, when the new items are in place.
  QObject::connect(q, &QAbstractItemModel::rowsAboutToBeRemoved, q,
                   [this](const QModelIndex& parent, int first, int last)
                   { this->trackRows(parent, first, last, false); });
  QObject::connect(q, &QAbstractItemModel::rowsInserted, q,
                   [this](const QModelIndex& parent, int first, int last)
                   { this->trackRows(parent, first, last, true); });
  // Removing columns can delete column-0 items, and a reset deletes them all. Every cached pointer
  // is dropped then, and later lookups search by ID.
  QObject::connect(q, &QAbstractItemModel::columnsAboutToBeRemoved, q,
                   [this]() { this->forgetAllRows(); });
  QObject::connect(q, &QAbstractItemModel::modelAboutToBeReset, q,
                   [this]() { this->forgetAllRows(); });
  // A new QStandardItemModel has no columns, so this first call makes updateColumnCount() run
  // updateScene().
  q->setNameColumn(0);
  q->setListenNodeModifiedEvent(qKivoSceneModel::OnlyVisibleNodes);
}

//----------------------------------------------------------------------------
bool qKivoSceneModelPrivate::isClosing() const
{
  // Both bits have to be set: states 0x1 masked with 0x3 give 0x1, which is not enough, while 0x7
  // gives 0x3 and passes.
  return this->Scene && (this->Scene->GetStates() & 0x3) == 0x3;
}

//----------------------------------------------------------------------------
bool qKivoSceneModelPrivate::isImporting() const
{
  // The mask shares bit 0x1 with isClosing() but needs bit 0x4 as well: states 0x3 give 0x1 here
  // and fail, states 0x5 pass.
  return this->Scene && (this->Scene->GetStates() & 0x5) == 0x5;
}

//----------------------------------------------------------------------------
bool qKivoSceneModelPrivate::isLazyBatch() const
{
  // Bit 0x1 alone is enough, and it is part of both masks above. With lazy update on, a closing or
  // importing scene therefore counts as a lazy batch too.
  return this->LazyUpdate && this->Scene && (this->Scene->GetStates() & 0x1);
}

//----------------------------------------------------------------------------
void qKivoSceneModelPrivate::listenNodeModifiedEvent()
{
  Q_Q(qKivoSceneModel);
  QStandardItem* parent = q->kivoSceneItem();
  if (!parent)
  {
    parent = q->invisibleRootItem();
  }
  for (int row = 0; row < parent->rowCount(); ++row)
  {
    vtkKivoNode* node = q->kivoNodeFromItem(parent->child(row, 0));
    // Extra rows carry no node address, so they give null here and are passed over.
    if (!node)
    {
      continue;
    }
    // Event 0 with a null slot stands for every connection from the node to this model, whatever
    // its event.
    q->qvtkObserver()->removeConnection(node, 0, q, nullptr);
    // The record has to go together with the connections, otherwise observeNode() would take the
    // node as observed and return without connecting.
    this->ObservedNodes.remove(node);
    if (this->ListenMode == qKivoSceneModel::AllNodes)
    {
      q->observeNode(node);
    }
  }
}

//----------------------------------------------------------------------------
QStandardItem* qKivoSceneModelPrivate::insertNode(vtkKivoNode* node, int row)
{
  // The row counts node rows only, and pre-items and post-items are added around it. With 2
  // pre-items, 1 post-item and 6 rows, min is 2 and max is 5: row 3 lands at 5, while row 4 would
  // give 6 and is placed at 5 and noted for a second pass. A negative row means the position is
  // unknown and is treated the same way.
  Q_Q(qKivoSceneModel);
  if (QStandardItem* nodeItem = q->itemFromNode(node))
  {
    return nodeItem; // a node is never inserted twice
  }
  vtkKivoNode* parentNode = q->parentNode(node);
  QStandardItem* parentItem = parentNode ? q->itemFromNode(parentNode) : q->kivoSceneItem();
  if (!parentItem && parentNode)
  {
    // The parent must have a row before its child can. This goes through insertNode() again, so
    // missing ancestors are created from the top down.
    parentItem = q->insertNode(parentNode);
  }
  // Without a scene item there is nowhere to put a top-level node, so nothing is inserted and the
  // caller gets null.
  if (!parentItem)
  {
    return nullptr;
  }
  const int min = q->preItems(parentItem).count();
  const int max = parentItem->rowCount() - q->postItems(parentItem).count();
  int target = min + row;
  if (row < 0 || target > max)
  {
    target = max;
    // populateScene() empties this list before it inserts and refreshes the listed nodes once the
    // loop is done.
    this->NodesToReposition.append(node);
  }
  return q->insertNode(node, parentItem, target);
}

//----------------------------------------------------------------------------
QModelIndexList qKivoSceneModelPrivate::indexes(const QString& nodeID) const
{
  return this->indexes(nullptr, nodeID);
}

//----------------------------------------------------------------------------
QModelIndex qKivoSceneModelPrivate::rowIndex(vtkKivoNode* node, const QString& nodeID) const
{
  // Unlike indexFromNode(), this takes the ID from the caller and searches even when the node has
  // no cache entry. That is what lets a row be found under its old ID after the node's ID has
  // changed.
  Q_Q(const qKivoSceneModel);
  if (nodeID.isEmpty())
  {
    return QModelIndex();
  }
  // Without a node there is no key, and the lookup goes straight to the search by ID.
  auto cached = node ? this->IndexCache.constFind(node) : this->IndexCache.constEnd();
  if (cached != this->IndexCache.constEnd() && cached.value())
  {
    const QModelIndex index = cached.value()->index();
    // The cached item counts only while its row still carries the wanted ID; otherwise the search
    // decides.
    if (index.isValid() && index.data(qKivoSceneModel::NodeIDRole).toString() == nodeID)
    {
      return index;
    }
  }
  const QModelIndex sceneIndex = q->kivoSceneIndex();
  if (!sceneIndex.isValid())
  {
    return QModelIndex();
  }
  // The search starts at the scene item, stays in column 0 and descends into child rows. One hit
  // is enough.
  const QModelIndexList found = q->match(sceneIndex, qKivoSceneModel::NodeIDRole, nodeID, 1,
                                         Qt::MatchExactly | Qt::MatchRecursive);
  if (found.isEmpty())
  {
    return QModelIndex();
  }
  QStandardItem* item = q->itemFromIndex(found.first());
  // Only an existing entry is renewed, and only when the row found holds this very node's address.
  // A row that merely has the same ID must not be cached for the node.
  if (cached != this->IndexCache.constEnd() && item &&
      item->data(qKivoSceneModel::NodeAddressRole).toLongLong() ==
        reinterpret_cast<qlonglong>(node))
  {
    const_cast<qKivoSceneModelPrivate*>(this)->IndexCache[node] = item;
  }
  return found.first();
}

//----------------------------------------------------------------------------
QModelIndexList qKivoSceneModelPrivate::indexes(vtkKivoNode* node, const QString& nodeID) const
{
  // Returns the whole row in column order, starting with the column-0 cell that rowIndex() finds,
  // or an empty list when the node has no row.
  Q_Q(const qKivoSceneModel);
  const QModelIndex first = this->rowIndex(node, nodeID);
  if (!first.isValid())
  {
    return QModelIndexList();
  }
  QModelIndexList cells;
  cells << first;
  const int columns = q->columnCount(first.parent());
  for (int column = 1; column < columns; ++column)
  {
    cells << q->index(first.row(), column, first.parent());
  }
  return cells;
}

//----------------------------------------------------------------------------
void qKivoSceneModelPrivate::trackRows(const QModelIndex& parent, int first, int last, bool inModel)
{
  // Keeps cached pointers in step with rows that leave or enter the model. A leaving row sets its
  // entry to null but keeps the key, so indexFromNode() still knows the node was inserted and
  // searches for it. Subtrees are walked as well, because taking a parent row takes its children
  // along.
  Q_Q(qKivoSceneModel);
  if (this->IndexCache.isEmpty())
  {
    return;
  }
  QStandardItem* parentItem = parent.isValid() ? q->itemFromIndex(parent) : q->invisibleRootItem();
  for (int row = first; parentItem && row <= last; ++row)
  {
    visitRowItems(parentItem->child(row, 0),
                  [this, inModel](QStandardItem* item)
                  {
                    // During a drop two rows can hold the same node address. The cached item is
                    // cleared only when that item itself leaves, and replaced only when the entry
                    // is empty, so the second row does not disturb the first.
                    auto cached = this->IndexCache.find(addressedNode(item));
                    if (cached == this->IndexCache.end())
                    {
                      return;
                    }
                    if (!inModel && cached.value() == item)
                    {
                      cached.value() = nullptr;
                    }
                    else if (inModel && !cached.value())
                    {
                      cached.value() = item;
                    }
                  });
  }
}

//----------------------------------------------------------------------------
void qKivoSceneModelPrivate::forgetAllRows()
{
  // The keys stay on purpose: a null value means "search again", while a missing key means "never
  // inserted" to indexFromNode().
  for (auto cached = this->IndexCache.begin(); cached != this->IndexCache.end(); ++cached)
  {
    cached.value() = nullptr;
  }
}

//----------------------------------------------------------------------------
QStringList qKivoSceneModelPrivate::extraItems(QStandardItem* parent, const QString& kind) const
{
  // The lengths of these lists are what the row arithmetic relies on elsewhere, so they must match
  // the number of extra rows under the parent. A missing map or kind gives an empty list.
  if (!parent)
  {
    return QStringList();
  }
  return parent->data(qKivoSceneModel::ExtraItemsMapRole).toMap().value(kind).toStringList();
}

//----------------------------------------------------------------------------
void qKivoSceneModelPrivate::insertExtraItem(int row, QStandardItem* parent, const QString& text,
                                             const QString& kind, const Qt::ItemFlags& flags)
{
  // Adds one full row, one cell for each column of the parent, but only the cell in
  // extraItemColumn() carries text, flags and kind. The other cells have no flags, so they can be
  // neither selected nor edited.
  Q_Q(qKivoSceneModel);
  QList<QStandardItem*> items;
  for (int column = 0; column < parent->columnCount(); ++column)
  {
    QStandardItem* item = new QStandardItem;
    if (column == q->extraItemColumn())
    {
      item->setData(kind, qKivoSceneModel::NodeIDRole);
      // Qt's combo boxes recognise a separator by this accessible description, so the word goes
      // into that role and not into the visible text.
      if (text == "separator")
      {
        item->setData("separator", Qt::AccessibleDescriptionRole);
      }
      else
      {
        item->setText(text);
      }
      item->setFlags(flags);
    }
    else
    {
      item->setFlags(Qt::NoItemFlags);
    }
    items << item;
  }
  parent->insertRow(row, items);
  // The text is recorded after its row is in. setPreItems() and setPostItems() compare this list
  // with the wanted one to see whether anything has to change.
  QVariantMap extraItems = parent->data(qKivoSceneModel::ExtraItemsMapRole).toMap();
  QStringList texts = extraItems.value(kind).toStringList();
  texts << text;
  extraItems[kind] = texts;
  parent->setData(extraItems, qKivoSceneModel::ExtraItemsMapRole);
}

//----------------------------------------------------------------------------
void qKivoSceneModelPrivate::removeAllExtraItems(QStandardItem* parent, QString kind)
{
  Q_Q(qKivoSceneModel);
  QVariantMap extraItems = parent->data(qKivoSceneModel::ExtraItemsMapRole).toMap();
  if (extraItems.value(kind).toStringList().isEmpty())
  {
    return;
  }
  const int column = q->extraItemColumn();
  // The row number advances only when nothing was removed, because the following row moves up into
  // the freed place. With extra rows at 0 and 1, both are removed at row 0.
  for (int row = 0; row < parent->rowCount();)
  {
    QStandardItem* cell = parent->child(row, column);
    if (cell && cell->data(qKivoSceneModel::NodeIDRole).toString() == kind)
    {
      parent->removeRow(row);
    }
    else
    {
      ++row;
    }
  }
  // The stored list is emptied along with the rows; otherwise preItems() and postItems() would go
  // on shifting the node rows by rows that no longer exist.
  extraItems[kind] = QStringList();
  parent->setData(extraItems, qKivoSceneModel::ExtraItemsMapRole);
}

//----------------------------------------------------------------------------
bool qKivoSceneModelPrivate::isExtraItem(const QStandardItem* item) const
{
  const QString kind = item ? item->data(qKivoSceneModel::NodeIDRole).toString() : QString();
  return kind == PreItemKind || kind == PostItemKind;
}

//----------------------------------------------------------------------------
void qKivoSceneModelPrivate::reparentItems(QList<QStandardItem*>& rowItems, int position,
                                           QStandardItem* parent)
{
  // Puts a row that belongs to no parent under a new one, which then owns it. The position counts
  // node rows and is clamped between the extra rows: with 1 pre-item, 4 rows and no post-item the
  // bounds are 1 and 4, so position 2 gives row 3, -1 gives row 1 and 9 gives row 4.
  Q_Q(qKivoSceneModel);
  const int min = q->preItems(parent).count();
  const int max = parent->rowCount() - q->postItems(parent).count();
  parent->insertRow(qBound(min, position + min, max), rowItems);
}

//----------------------------------------------------------------------------
qKivoSceneModel::qKivoSceneModel(QObject* parent)
  : QStandardItemModel(parent)
  , d_ptr(new qKivoSceneModelPrivate(*this))
{
  Q_D(qKivoSceneModel);
  d->init();
}

//----------------------------------------------------------------------------
qKivoSceneModel::qKivoSceneModel(qKivoSceneModelPrivate* pimpl, QObject* parent)
  : QStandardItemModel(parent)
  , d_ptr(pimpl)
{
  // While this constructor runs, virtual calls on the model reach qKivoSceneModel's own versions.
  // A subclass has to apply what depends on its overrides in its own constructor.
  Q_D(qKivoSceneModel);
  d->init();
}

//----------------------------------------------------------------------------
qKivoSceneModel::~qKivoSceneModel() = default;

//----------------------------------------------------------------------------
void qKivoSceneModel::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qKivoSceneModel);
  if (scene == d->Scene)
  {
    return;
  }
  if (d->Scene)
  {
    // The old scene is let go before the member changes, so its events can no longer reach the
    // model during the rebuild below.
    d->Scene->RemoveObserver(d->SceneObserver);
  }
  // updateScene() reads this member, so it must be set first. With a null scene the rebuild just
  // empties the model, and no observers are added.
  d->Scene = scene;
  this->updateScene();
  if (!scene)
  {
    return;
  }
  // The model sees additions and removals before observers of default
  // priority, and announcements of them after.
  scene->AddObserver(vtkKivoScene::NodeAboutToBeAddedEvent, d->SceneObserver, -10.0f);
  scene->AddObserver(vtkKivoScene::NodeAddedEvent, d->SceneObserver, 10.0f);
  scene->AddObserver(vtkKivoScene::NodeAboutToBeRemovedEvent, d->SceneObserver, -10.0f);
  scene->AddObserver(vtkKivoScene::NodeRemovedEvent, d->SceneObserver, 10.0f);
  scene->AddObserver(vtkCommand::DeleteEvent, d->SceneObserver);
  scene->AddObserver(vtkKivoScene::StartCloseEvent, d->SceneObserver);
  scene->AddObserver(vtkKivoScene::EndCloseEvent, d->SceneObserver);
  scene->AddObserver(vtkKivoScene::StartImportEvent, d->SceneObserver);
  scene->AddObserver(vtkKivoScene::EndImportEvent, d->SceneObserver);
  scene->AddObserver(vtkKivoScene::StartBatchProcessEvent, d->SceneObserver);
  scene->AddObserver(vtkKivoScene::EndBatchProcessEvent, d->SceneObserver);
}

//----------------------------------------------------------------------------
vtkKivoScene* qKivoSceneModel::kivoScene() const
{
  Q_D(const qKivoSceneModel);
  return d->Scene;
}

//----------------------------------------------------------------------------
QStandardItem* qKivoSceneModel::kivoSceneItem() const
{
  // The row is recognised by its "scene" ID and not by its position, so other top-level rows may
  // stand before it. Null is a normal result without a scene, and also when maxColumnId() is -1,
  // which only an override can return.
  Q_D(const qKivoSceneModel);
  if (!d->Scene || this->maxColumnId() == -1)
  {
    return nullptr;
  }
  for (int row = 0; row < this->rowCount(); ++row)
  {
    QStandardItem* item = this->item(row, 0);
    if (item && item->data(NodeIDRole).toString() == "scene")
    {
      return item;
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
QModelIndex qKivoSceneModel::kivoSceneIndex() const
{
  QStandardItem* sceneItem = this->kivoSceneItem();
  return sceneItem ? sceneItem->index() : QModelIndex();
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoSceneModel::kivoNodeFromItem(QStandardItem* item) const
{
  // The stored address only tells that the row stands for something in the scene. The node itself
  // is looked up by ID, so an address that has gone stale is not followed here.
  Q_D(const qKivoSceneModel);
  if (!item || !d->Scene || !item->data(NodeAddressRole).isValid())
  {
    return nullptr;
  }
  // The scene item has an address too, that of the scene, so it has to be told apart by its ID.
  const QString id = item->data(NodeIDRole).toString();
  if (id == "scene")
  {
    return nullptr;
  }
  return d->Scene->GetNodeByID(id.toUtf8().constData());
}

//----------------------------------------------------------------------------
QStandardItem* qKivoSceneModel::itemFromNode(vtkKivoNode* node, int column) const
{
  return this->itemFromIndex(this->indexFromNode(node, column));
}

//----------------------------------------------------------------------------
QModelIndex qKivoSceneModel::indexFromNode(vtkKivoNode* node, int column) const
{
  // Answers from the cache where possible, then by a search from the scene item. A node without an
  // entry is refused without a search, which keeps filling a large scene quick, since insertNode()
  // asks this for each new node.
  Q_D(const qKivoSceneModel);
  if (!node || !node->GetID())
  {
    return QModelIndex();
  }
  auto cached = d->IndexCache.constFind(node);
  if (cached == d->IndexCache.constEnd())
  {
    return QModelIndex(); // never inserted, whatever rows exist
  }
  const QString id = QString::fromUtf8(node->GetID());
  QModelIndex index = cached.value() ? cached.value()->index() : QModelIndex();
  // A null entry is left by a removed or moved row, and a differing ID means that the row no
  // longer matches the node. Both lead to a new search.
  if (!index.isValid() || index.data(NodeIDRole).toString() != id)
  {
    const QModelIndex sceneIndex = this->kivoSceneIndex();
    const QModelIndexList found =
      sceneIndex.isValid()
        ? this->match(sceneIndex, NodeIDRole, id, 1, Qt::MatchExactly | Qt::MatchRecursive)
        : QModelIndexList();
    qKivoSceneModelPrivate* mutableD = const_cast<qKivoSceneModelPrivate*>(d);
    if (found.isEmpty())
    {
      // Dropping the key makes the next lookups for this node end at once instead of searching
      // again.
      mutableD->IndexCache.remove(node);
      return QModelIndex();
    }
    index = found.first();
    mutableD->IndexCache[node] = this->itemFromIndex(index);
  }
  if (column == 0)
  {
    return index;
  }
  // Children hang under column 0, so the other cells of the row share its parent index. A column
  // outside the model gives an invalid index.
  return this->index(index.row(), column, index.parent());
}

//----------------------------------------------------------------------------
QModelIndexList qKivoSceneModel::indexes(vtkKivoNode* node) const
{
  Q_D(const qKivoSceneModel);
  return d->indexes(node, nodeID(node));
}

//----------------------------------------------------------------------------
QStringList qKivoSceneModel::preItems(QStandardItem* parent) const
{
  Q_D(const qKivoSceneModel);
  return d->extraItems(parent, PreItemKind);
}

//----------------------------------------------------------------------------
QStringList qKivoSceneModel::postItems(QStandardItem* parent) const
{
  Q_D(const qKivoSceneModel);
  return d->extraItems(parent, PostItemKind);
}

//----------------------------------------------------------------------------
void qKivoSceneModel::setPreItems(const QStringList& items, QStandardItem* parent)
{
  // An equal list changes nothing, so views see no rows come and go. Otherwise the old rows are
  // removed first and the new ones are inserted from row 0 in list order: two texts take rows 0
  // and 1 and push the node rows down by two.
  Q_D(qKivoSceneModel);
  if (!parent || this->preItems(parent) == items)
  {
    return;
  }
  d->removeAllExtraItems(parent, PreItemKind);
  int row = 0;
  for (const QString& text : items)
  {
    d->insertExtraItem(row++, parent, text, PreItemKind, Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  }
}

//----------------------------------------------------------------------------
void qKivoSceneModel::setPostItems(const QStringList& items, QStandardItem* parent)
{
  Q_D(qKivoSceneModel);
  if (!parent || this->postItems(parent) == items)
  {
    return;
  }
  d->removeAllExtraItems(parent, PostItemKind);
  // The row count is read again for each text, since every insertion raises it: with 3 rows left,
  // two texts go to rows 3 and 4. Unlike pre-items, these rows cannot be selected.
  for (const QString& text : items)
  {
    d->insertExtraItem(parent->rowCount(), parent, text, PostItemKind, Qt::ItemIsEnabled);
  }
}

//----------------------------------------------------------------------------
bool qKivoSceneModel::isParentNode(vtkKivoNode* child, vtkKivoNode* parent) const
{
  // The walk starts at the child itself, so a node counts as its own parent. A null on either side
  // gives false, because the loop compares only nodes that exist.
  for (; child; child = this->parentNode(child))
  {
    if (child == parent)
    {
      return true;
    }
  }
  return false;
}

//----------------------------------------------------------------------------
bool qKivoSceneModel::isAffiliatedNode(vtkKivoNode* nodeA, vtkKivoNode* nodeB) const
{
  return this->isParentNode(nodeA, nodeB) || this->isParentNode(nodeB, nodeA);
}

//----------------------------------------------------------------------------
void qKivoSceneModel::setListenNodeModifiedEvent(NodeTypes listen)
{
  Q_D(qKivoSceneModel);
  if (listen == d->ListenMode)
  {
    return;
  }
  // The mode is stored first because listenNodeModifiedEvent() reads it while adjusting existing
  // rows. Rows added later are handled by insertNode().
  d->ListenMode = listen;
  d->listenNodeModifiedEvent();
}

//----------------------------------------------------------------------------
qKivoSceneModel::NodeTypes qKivoSceneModel::listenNodeModifiedEvent() const
{
  Q_D(const qKivoSceneModel);
  return d->ListenMode;
}

//----------------------------------------------------------------------------
void qKivoSceneModel::setLazyUpdate(bool lazy)
{
  // Only the flag changes; nothing is rebuilt here. It takes effect with the next scene event or
  // node refresh that checks it.
  Q_D(qKivoSceneModel);
  d->LazyUpdate = lazy;
}

//----------------------------------------------------------------------------
bool qKivoSceneModel::lazyUpdate() const
{
  Q_D(const qKivoSceneModel);
  return d->LazyUpdate;
}

//----------------------------------------------------------------------------
#define qKivoSceneModelColumnProperty(getter, setter, member)                                      \
  int qKivoSceneModel::getter() const                                                              \
  {                                                                                                \
    Q_D(const qKivoSceneModel);                                                                    \
    return d->member;                                                                              \
  }                                                                                                \
  void qKivoSceneModel::setter(int column)                                                         \
  {                                                                                                \
    Q_D(qKivoSceneModel);                                                                          \
    d->member = column;                                                                            \
    this->updateColumnCount();                                                                     \
  }

// Each setter runs updateColumnCount(), so rows that exist already are filled for the new layout
// at once. Two properties may name the same column, since each is tested on its own when a cell is
// filled.
qKivoSceneModelColumnProperty(nameColumn, setNameColumn, NameColumn);
qKivoSceneModelColumnProperty(idColumn, setIDColumn, IDColumn);
qKivoSceneModelColumnProperty(checkableColumn, setCheckableColumn, CheckableColumn);
qKivoSceneModelColumnProperty(visibilityColumn, setVisibilityColumn, VisibilityColumn);
qKivoSceneModelColumnProperty(toolTipNameColumn, setToolTipNameColumn, ToolTipNameColumn);
qKivoSceneModelColumnProperty(extraItemColumn, setExtraItemColumn, ExtraItemColumn);

//----------------------------------------------------------------------------
int qKivoSceneModel::maxColumnId() const
{
  // The result is at least 0, so the model keeps one column even if every property is negative.
  // With the name in column 0, the visibility in column 2 and the rest lower, the result is 2 and
  // the model has three columns.
  Q_D(const qKivoSceneModel);
  return qMax(
    0, qMax(qMax(qMax(d->NameColumn, d->IDColumn), qMax(d->CheckableColumn, d->VisibilityColumn)),
            qMax(d->ToolTipNameColumn, d->ExtraItemColumn)));
}

//----------------------------------------------------------------------------
void qKivoSceneModel::updateColumnCount()
{
  // The old count has to be read before it is changed. Zero means no row could be built yet, so
  // the scene is loaded; otherwise the existing rows are refreshed in place and keep their
  // observations.
  const int oldColumnCount = this->columnCount();
  this->setColumnCount(this->maxColumnId() + 1);
  if (oldColumnCount == 0)
  {
    this->updateScene();
  }
  else
  {
    this->updateNodeItems();
  }
}

//----------------------------------------------------------------------------
void qKivoSceneModel::onKivoSceneEvent(vtkObject* caller, unsigned long event, void* clientData,
                                       void* callData)
{
  // VTK calls this static function with the model that init() stored as client data. The call data
  // is used as a node only for the four node events; the other branches leave the cast pointer
  // alone.
  qKivoSceneModel* model = reinterpret_cast<qKivoSceneModel*>(clientData);
  vtkKivoScene* scene = reinterpret_cast<vtkKivoScene*>(caller);
  vtkKivoNode* node = reinterpret_cast<vtkKivoNode*>(callData);
  if (!model || !scene)
  {
    return;
  }
  switch (event)
  {
    case vtkCommand::DeleteEvent:
      model->setKivoScene(nullptr);
      break;
    case vtkKivoScene::NodeAboutToBeAddedEvent:
      model->onKivoSceneNodeAboutToBeAdded(scene, node);
      break;
    case vtkKivoScene::NodeAddedEvent:
      model->onKivoSceneNodeAdded(scene, node);
      break;
    case vtkKivoScene::NodeAboutToBeRemovedEvent:
      model->onKivoSceneNodeAboutToBeRemoved(scene, node);
      break;
    case vtkKivoScene::NodeRemovedEvent:
      model->onKivoSceneNodeRemoved(scene, node);
      break;
    case vtkKivoScene::StartBatchProcessEvent:
      model->onKivoSceneStartBatchProcess(scene);
      break;
    case vtkKivoScene::EndBatchProcessEvent:
      model->onKivoSceneEndBatchProcess(scene);
      break;
    case vtkKivoScene::StartCloseEvent:
      model->onKivoSceneAboutToBeClosed(scene);
      break;
    case vtkKivoScene::EndCloseEvent:
      model->onKivoSceneClosed(scene);
      break;
    case vtkKivoScene::StartImportEvent:
      model->onKivoSceneAboutToBeImported(scene);
      break;
    case vtkKivoScene::EndImportEvent:
      model->onKivoSceneImported(scene);
      break;
    default:
      break;
  }
}

//----------------------------------------------------------------------------
void qKivoSceneModel::updateScene()
{
  // Rebuilds in a fixed order: observations end, the cache is emptied, the scene row is created if
  // missing, old node rows go and populateScene() fills in new ones.
  Q_D(qKivoSceneModel);
  // Both kinds of node observation go in one pass, in the order they were made: Qt finds each
  // connection among its parent's children by a walk from the first, which stays short when
  // the earlier ones are gone already (two passes would leave every other one in the way).
  // Each is ended here rather than looked up again by object, event and slot; the observer
  // then drops the ended ones from its lists in one pass.
  const char* const modifiedSlot = SLOT(onKivoNodeModified(vtkObject*));
  const char* const idChangedSlot = SLOT(onKivoNodeIDChanged(vtkObject*, void*));
  // Guarded pointers are kept because a connection in this list may be destroyed before its turn
  // comes; the loop below skips those that have become null.
  QList<QPointer<ctkVTKConnection>> observations;
  for (ctkVTKConnection* connection :
       this->qvtkObserver()->findConnections(nullptr, vtkCommand::NoEvent, this, nullptr))
  {
    if (connection->isEqual(nullptr, vtkCommand::ModifiedEvent, this, modifiedSlot) ||
        connection->isEqual(nullptr, vtkKivoNode::IDChangedEvent, this, idChangedSlot))
    {
      observations << connection;
    }
  }
  for (const QPointer<ctkVTKConnection>& connection : observations)
  {
    if (!connection)
    {
      continue;
    }
    connection->disconnect();
    // A connection delivering the event that led here must outlive it.
    if (connection->isExecuting())
    {
      connection->deleteLater();
    }
    else
    {
      delete connection.data();
    }
  }
  if (!observations.isEmpty())
  {
    this->qvtkObserver()->removeConnection(nullptr, vtkCommand::ModifiedEvent, this, modifiedSlot);
  }
  // Emptying the cache before the rows are removed leaves no pointer to a deleted item, and lets
  // trackRows() return at once for the removals that follow.
  d->IndexCache.clear();
  // Without this, observeNode() would skip nodes whose connections have just been ended.
  d->ObservedNodes.clear();
  // The root has no drop flag, so nothing can be dropped beside the scene row.
  this->invisibleRootItem()->setFlags(Qt::ItemIsEnabled);

  // The scene row is made once and survives later rebuilds, along with its extra rows. Changing
  // directly from one scene to another only rewrites its address.
  if (d->Scene && !this->kivoSceneItem())
  {
    QList<QStandardItem*> sceneRow;
    QStandardItem* sceneItem = new QStandardItem;
    sceneItem->setFlags(Qt::ItemIsDropEnabled | Qt::ItemIsEnabled);
    sceneItem->setText("Scene");
    sceneItem->setData("scene", NodeIDRole);
    sceneRow << sceneItem;
    for (int column = 1; column < this->columnCount(); ++column)
    {
      QStandardItem* emptyItem = new QStandardItem;
      emptyItem->setFlags(Qt::NoItemFlags);
      sceneRow << emptyItem;
    }
    // The child column count must be right before rows arrive, because insertExtraItem() makes one
    // cell for each column of the parent and indexes() reads the same count.
    sceneItem->setColumnCount(this->columnCount());
    this->insertRow(0, sceneRow);
  }
  if (!d->Scene)
  {
    // Keeps the column count.
    this->invisibleRootItem()->removeRows(0, this->rowCount());
    return;
  }
  QStandardItem* sceneItem = this->kivoSceneItem();
  if (!sceneItem)
  {
    return;
  }
  // The item is already in the model, so this emits itemChanged. onItemChanged() passes over it
  // because isANode() rejects the scene item.
  sceneItem->setData(QVariant::fromValue(reinterpret_cast<qlonglong>(d->Scene.GetPointer())),
                     NodeAddressRole);
  // Node rows go; the scene item's extra rows stay.
  const int startRow = this->preItems(sceneItem).count();
  // With 1 pre-item, 5 rows and 1 post-item, the start is 1 and the end is 4, so the three rows 1
  // to 3 are removed.
  const int endRow = sceneItem->rowCount() - this->postItems(sceneItem).count();
  if (endRow > startRow)
  {
    sceneItem->removeRows(startRow, endRow - startRow);
  }
  this->populateScene();
}

//----------------------------------------------------------------------------
void qKivoSceneModel::populateScene()
{
  // Inserts in scene order and passes the scene index as the row. Under a parent with fewer rows
  // than that, the node goes to the end and is noted: a node at scene index 5 under a parent
  // without rows gets row 0.
  Q_D(qKivoSceneModel);
  d->NodesToReposition.clear();
  if (!d->Scene)
  {
    return;
  }
  const int count = d->Scene->GetNumberOfNodes();
  for (int row = 0; row < count; ++row)
  {
    d->insertNode(d->Scene->GetNthNode(row), row);
  }
  // Looping over a copy keeps the walk valid, since a refresh may lead to further insertions that
  // append to the member.
  const QList<vtkKivoNode*> nodesToReposition = d->NodesToReposition;
  for (vtkKivoNode* node : nodesToReposition)
  {
    this->onKivoNodeModified(node);
  }
}

//----------------------------------------------------------------------------
QStandardItem* qKivoSceneModel::insertNode(vtkKivoNode* node)
{
  Q_D(qKivoSceneModel);
  // An index of -1, given when the node's place is unknown, makes the row go last, before the
  // post-items.
  return d->insertNode(node, this->nodeIndex(node));
}

//----------------------------------------------------------------------------
QStandardItem* qKivoSceneModel::insertNode(vtkKivoNode* node, QStandardItem* parent, int row)
{
  // The cells are filled before they belong to the model. They emit no itemChanged then and have
  // no parent item, so updateItemFromNode() neither writes back nor moves them. At least one
  // column is needed, because the first cell is the result.
  Q_D(qKivoSceneModel);
  QList<QStandardItem*> items;
  for (int column = 0; column < this->columnCount(); ++column)
  {
    QStandardItem* item = new QStandardItem;
    this->updateItemFromNode(item, node, column);
    items << item;
  }
  // The entry exists before the row does, so a slot that answers rowsInserted and asks for this
  // node is not told that it was never inserted.
  d->IndexCache[node] = nullptr;
  if (parent)
  {
    parent->insertRow(row, items);
  }
  else
  {
    this->insertRow(row, items);
  }
  // A row put under an item outside the model has no index, so no cached row either.
  d->IndexCache[node] = items.first()->model() == this ? items.first() : nullptr;
  if (d->ListenMode == AllNodes)
  {
    this->observeNode(node);
  }
  return items.first();
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoSceneModel::parentNode(vtkKivoNode* node) const
{
  // Null stands for "directly under the scene item", so this class gives a flat list.
  Q_UNUSED(node);
  return nullptr;
}

//----------------------------------------------------------------------------
int qKivoSceneModel::nodeIndex(vtkKivoNode* node) const
{
  Q_D(const qKivoSceneModel);
  if (!node || !d->Scene || !node->GetID())
  {
    return -1;
  }
  // This class puts every node under the scene: the position among the siblings is the
  // position in the scene, which the scene knows without a walk.
  const int position = d->Scene->IsNodePresent(node) - 1;
  // IsNodePresent() is used as a one-based position: 4 becomes 3, and 0 becomes -1 and leads to
  // the walks. The shortcut holds for exactly this class, because a subclass may override
  // parentNode() and then needs its siblings counted.
  if (position >= 0 && typeid(*this) == typeid(qKivoSceneModel))
  {
    return position;
  }
  // Only nodes with the same parent are counted. In the scene order A, B, C with B a child of A,
  // the index of C is 1 because B is skipped.
  vtkKivoNode* parent = this->parentNode(node);
  const int count = d->Scene->GetNumberOfNodes();
  int index = -1;
  for (int n = 0; n < count; ++n)
  {
    vtkKivoNode* sibling = d->Scene->GetNthNode(n);
    if (this->parentNode(sibling) != parent)
    {
      continue;
    }
    ++index;
    if (sibling == node)
    {
      return index;
    }
  }
  // Not in the scene's collection: a node of the same ID stands for it.
  index = -1;
  for (int n = 0; n < count; ++n)
  {
    vtkKivoNode* sibling = d->Scene->GetNthNode(n);
    if (this->parentNode(sibling) != parent)
    {
      continue;
    }
    ++index;
    // The given node's ID was checked on entry, but a sibling may have none, and strcmp must not
    // be given a null.
    if (sibling->GetID() && strcmp(sibling->GetID(), node->GetID()) == 0)
    {
      return index;
    }
  }
  return -1;
}

//----------------------------------------------------------------------------
bool qKivoSceneModel::canBeAChild(vtkKivoNode* node) const
{
  // False here withholds the drag flag and also switches off the moving of rows in
  // updateItemFromNode() and the reparenting in updateNodeFromItem().
  Q_UNUSED(node);
  return false;
}

//----------------------------------------------------------------------------
bool qKivoSceneModel::canBeAParent(vtkKivoNode* node) const
{
  Q_UNUSED(node);
  return false;
}

//----------------------------------------------------------------------------
bool qKivoSceneModel::reparent(vtkKivoNode* node, vtkKivoNode* newParent)
{
  Q_UNUSED(node);
  Q_UNUSED(newParent);
  // False tells updateNodeFromItem() that the move was refused, and it then refreshes the item
  // from the node.
  return false;
}

//----------------------------------------------------------------------------
void qKivoSceneModel::observeNode(vtkKivoNode* node)
{
  Q_D(qKivoSceneModel);
  // The proxies ask again each time they filter the node's row
  if (!node || d->ObservedNodes.contains(node))
  {
    return;
  }
  // Whoever drops a node's connections has to remove it from this set too, as updateScene(),
  // listenNodeModifiedEvent() and the removal handler do.
  d->ObservedNodes.insert(node);
  this->qvtkConnect(node, vtkCommand::ModifiedEvent, SLOT(onKivoNodeModified(vtkObject*)), 0.0f,
                    Qt::UniqueConnection);
  // A changed ID needs its own slot, because the row is still stored under the old ID and has to
  // be found by that one.
  this->qvtkConnect(node, vtkKivoNode::IDChangedEvent, SLOT(onKivoNodeIDChanged(vtkObject*, void*)),
                    0.0f, Qt::UniqueConnection);
}

//----------------------------------------------------------------------------
bool qKivoSceneModel::isANode(const QStandardItem* item) const
{
  Q_D(const qKivoSceneModel);
  return item && item != this->kivoSceneItem() && !d->isExtraItem(item);
}

//----------------------------------------------------------------------------
Qt::ItemFlags qKivoSceneModel::nodeFlags(vtkKivoNode* node, int column) const
{
  // The check box and editing depend on the column, while dragging and dropping depend on the node
  // alone and so apply to the whole row.
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (column == this->checkableColumn() && node->GetSelectable())
  {
    flags |= Qt::ItemIsUserCheckable;
  }
  if (column == this->nameColumn())
  {
    flags |= Qt::ItemIsEditable;
  }
  if (this->canBeAChild(node))
  {
    flags |= Qt::ItemIsDragEnabled;
  }
  if (this->canBeAParent(node))
  {
    flags |= Qt::ItemIsDropEnabled;
  }
  return flags;
}

//----------------------------------------------------------------------------
void qKivoSceneModel::updateItemFromNode(QStandardItem* item, vtkKivoNode* node, int column)
{
  Q_D(qKivoSceneModel);
  // From 0 upwards this member counts changes instead of acting on them, and -1 is the normal
  // state. If filling the cell changes text, tool tip and flags, the count is 3 but
  // onItemChanged() runs once at the end. A cell that already holds equal values emits nothing,
  // leaves 0 and causes no write-back.
  d->PendingItemChanges = 0;
  Qt::ItemFlags flags = this->nodeFlags(node, column);
  // A check box that a view gave the cell (a checkable node combo box does)
  // outlives refreshes; only the checkable column decides its own.
  if (column != this->checkableColumn())
  {
    flags |= item->flags() & Qt::ItemIsUserCheckable;
  }
  item->setFlags(flags);
  {
    // Identity roles are not edits: nothing to write back.
    const bool wasBlocking = this->blockSignals(true);
    item->setData(nodeID(node), NodeIDRole);
    item->setData(QVariant::fromValue(reinterpret_cast<qlonglong>(node)), NodeAddressRole);
    this->blockSignals(wasBlocking);
  }
  this->updateItemDataFromNode(item, node, column);
  // The count is saved and the normal state restored before the row can move, so changes from here
  // on are handled as usual again.
  const int changes = d->PendingItemChanges;
  d->PendingItemChanges = -1;

  // A node being dragged keeps its place. Moving its row now would interfere with the drop that Qt
  // is still inserting.
  if (this->canBeAChild(node) && !d->NodesBeingDragged.contains(node))
  {
    QStandardItem* oldParentItem = item->parent();
    vtkKivoNode* parentNode = this->parentNode(node);
    QStandardItem* newParentItem = parentNode ? this->itemFromNode(parentNode) : nullptr;
    // A node without a parent, or whose parent has no row yet, goes under the scene item.
    if (!newParentItem)
    {
      newParentItem = this->kivoSceneItem();
    }
    // An item that is not in the model yet has no parent item, so a new cell never moves here.
    if (oldParentItem && newParentItem && oldParentItem != newParentItem)
    {
      // The row is taken with its children and not copied, so items stay the same objects. The row
      // signals clear the cache entry and set it again on the way.
      QList<QStandardItem*> row = oldParentItem->takeRow(item->row());
      d->reparentItems(row, this->nodeIndex(node), newParentItem);
    }
  }
  // Everything that filling the cell changed is answered by one write-back.
  if (changes > 0)
  {
    this->onItemChanged(item);
  }
}

//----------------------------------------------------------------------------
void qKivoSceneModel::updateItemDataFromNode(QStandardItem* item, vtkKivoNode* node, int column)
{
  Q_D(qKivoSceneModel);
  if (column == this->nameColumn())
  {
    item->setText(QString::fromUtf8(node->GetName() ? node->GetName() : ""));
    item->setToolTip(QString::fromUtf8(node->GetNodeTagName()));
  }
  // This test follows the name column's, so when both share a column the node's name replaces the
  // tag name as tool tip.
  if (column == this->toolTipNameColumn())
  {
    item->setToolTip(QString::fromUtf8(node->GetName() ? node->GetName() : ""));
  }
  if (column == this->idColumn())
  {
    item->setText(nodeID(node));
  }
  if (column == this->checkableColumn())
  {
    item->setCheckState(node->GetSelected() ? Qt::Checked : Qt::Unchecked);
  }
  if (column == this->visibilityColumn())
  {
    const int visible = nodeVisibility(node);
    const QVariant stored = item->data(VisibilityStateRole);
    // The icon is set only when the state changes. QIcon has no equality operator, so setting it
    // again could count as an edit and cause a write-back on each refresh.
    if (stored.isValid() && stored.toInt() == visible)
    {
      return;
    }
    item->setData(visible, VisibilityStateRole);
    switch (visible)
    {
      case 0:
        item->setData(d->VisibleOffIcon, Qt::DecorationRole);
        break;
      case 1:
        item->setData(d->VisibleOnIcon, Qt::DecorationRole);
        break;
      case 2:
        item->setData(d->PartlyVisibleIcon, Qt::DecorationRole);
        break;
      default:
        break;
    }
  }
}

//----------------------------------------------------------------------------
void qKivoSceneModel::onKivoNodeModified(vtkObject* object)
{
  // An object of another type gives null, and updateNodeItems() returns for it.
  vtkKivoNode* node = vtkKivoNode::SafeDownCast(object);
  this->updateNodeItems(node, nodeID(node));
}

//----------------------------------------------------------------------------
void qKivoSceneModel::onKivoNodeIDChanged(vtkObject* object, void* callData)
{
  vtkKivoNode* node = vtkKivoNode::SafeDownCast(object);
  // The call data is the ID the node had before. The row still stores that one, and the refresh
  // then writes the new ID into it.
  const char* oldID = reinterpret_cast<const char*>(callData);
  this->updateNodeItems(node, oldID ? QString::fromUtf8(oldID) : QString());
}

//----------------------------------------------------------------------------
void qKivoSceneModel::updateNodeItems()
{
  Q_D(qKivoSceneModel);
  QStandardItem* sceneItem = this->kivoSceneItem();
  if (!sceneItem)
  {
    return;
  }
  // Widening the scene item first makes the new columns part of each top-level row.
  // itemFromIndex() then creates the missing cells when they are refreshed.
  sceneItem->setColumnCount(this->columnCount());
  const int count = d->Scene->GetNumberOfNodes();
  for (int n = 0; n < count; ++n)
  {
    vtkKivoNode* node = d->Scene->GetNthNode(n);
    this->updateNodeItems(node, nodeID(node));
  }
}

//----------------------------------------------------------------------------
void qKivoSceneModel::updateNodeItems(vtkKivoNode* node, const QString& nodeID)
{
  Q_D(qKivoSceneModel);
  // In these states the rows are rebuilt later by updateScene(), at the end of the close, import
  // or batch, so refreshing single cells would be wasted work.
  if (d->isClosing() || d->isImporting() || d->isLazyBatch() || !node || !node->GetScene())
  {
    return;
  }
  // Persistent: refreshing one cell may move the row (and write back).
  QList<QPersistentModelIndex> cells;
  for (const QModelIndex& index : d->indexes(node, nodeID))
  {
    cells << index;
  }
  for (int position = 0; position < cells.count(); ++position)
  {
    QStandardItem* item = this->itemFromIndex(cells.at(position));
    if (!item)
    {
      continue;
    }
    const int oldRow = item->row();
    QStandardItem* oldParent = item->parent();
    this->updateItemFromNode(item, node, item->column());
    // A refresh can move the row, for example when the node's parent has changed. The cells are
    // then collected again, and the loop goes on at the next position: if cell 0 of three moves
    // the row, cells 1 and 2 are refreshed at the new place. The current ID can be used, because
    // the refresh has already stored it.
    if (item->row() != oldRow || item->parent() != oldParent)
    {
      cells.clear();
      for (const QModelIndex& index : this->indexes(node))
      {
        cells << index;
      }
    }
  }
}

//----------------------------------------------------------------------------
void qKivoSceneModel::onKivoSceneNodeAboutToBeAdded(vtkKivoScene* scene, vtkKivoNode* node)
{
  Q_UNUSED(scene);
  Q_UNUSED(node);
}

//----------------------------------------------------------------------------
void qKivoSceneModel::onKivoSceneNodeAdded(vtkKivoScene* scene, vtkKivoNode* node)
{
  Q_D(qKivoSceneModel);
  Q_UNUSED(scene);
  // Nodes added now get their rows from the rebuild that ends the import or the lazy batch.
  if (d->isImporting() || d->isLazyBatch())
  {
    return;
  }
  this->insertNode(node);
}

//----------------------------------------------------------------------------
void qKivoSceneModel::onKivoSceneNodeAboutToBeRemoved(vtkKivoScene* scene, vtkKivoNode* node)
{
  Q_D(qKivoSceneModel);
  Q_UNUSED(scene);
  if (d->isClosing() || d->isLazyBatch() || !node)
  {
    return;
  }
  // Observation stops first, so changes made to the node while it is leaving do not refresh a row
  // that is about to go.
  this->qvtkObserver()->removeConnection(node, 0, this, nullptr);
  d->ObservedNodes.remove(node);

  const QString id = nodeID(node);
  // A row of this node detached from a parent removed earlier must not come
  // back when that removal completes.
  for (int row = d->DetachedRows.count() - 1; row >= 0; --row)
  {
    QList<QStandardItem*>& detached = d->DetachedRows[row];
    if (!detached.isEmpty() && detached.first()->data(NodeIDRole).toString() == id)
    {
      qDeleteAll(detached);
      d->DetachedRows.removeAt(row);
    }
  }
  const QModelIndex found = d->rowIndex(node, id);
  if (!found.isValid())
  {
    return;
  }
  QStandardItem* nodeItem = this->itemFromIndex(found.sibling(found.row(), 0));
  if (!nodeItem)
  {
    return;
  }
  // Children keep their rows: they return under their new parents once the
  // removal is complete.
  while (nodeItem->rowCount() > 0)
  {
    d->DetachedRows << nodeItem->takeRow(0);
  }
  // A top-level item has no parent item in Qt, so the root stands in for it.
  QStandardItem* parentItem = nodeItem->parent() ? nodeItem->parent() : this->invisibleRootItem();
  parentItem->removeRow(nodeItem->row());
}

//----------------------------------------------------------------------------
void qKivoSceneModel::onKivoSceneNodeRemoved(vtkKivoScene* scene, vtkKivoNode* node)
{
  Q_D(qKivoSceneModel);
  Q_UNUSED(scene);
  Q_UNUSED(node);
  if (d->isClosing() || d->isLazyBatch())
  {
    return;
  }
  // The list is copied and emptied before rows go back, since inserting them can run slots that
  // lead to this class again.
  const QList<QList<QStandardItem*>> detachedRows = d->DetachedRows;
  d->DetachedRows.clear();
  for (QList<QStandardItem*> row : detachedRows)
  {
    // A row whose first cell belongs to a model has a place already and must not be inserted
    // twice.
    if (row.isEmpty() || row.first()->model())
    {
      continue;
    }
    // The parent is asked for only now, when the removal is complete, so the answer reflects the
    // hierarchy without the removed node. Rows whose parent has no row go under the scene item.
    vtkKivoNode* rowNode = this->kivoNodeFromItem(row.first());
    vtkKivoNode* parentNode = rowNode ? this->parentNode(rowNode) : nullptr;
    QStandardItem* parentItem = parentNode ? this->itemFromNode(parentNode) : nullptr;
    if (!parentItem)
    {
      parentItem = this->kivoSceneItem();
    }
    // Extra rows detached with the children have no node, so they end here. Nothing else owns the
    // cells, hence the deletion.
    if (!rowNode || !parentItem)
    {
      qDeleteAll(row);
      continue;
    }
    d->reparentItems(row, this->nodeIndex(rowNode), parentItem);
  }
}

//----------------------------------------------------------------------------
void qKivoSceneModel::onKivoSceneAboutToBeImported(vtkKivoScene* scene)
{
  Q_UNUSED(scene);
}

//----------------------------------------------------------------------------
void qKivoSceneModel::onKivoSceneImported(vtkKivoScene* scene)
{
  Q_D(qKivoSceneModel);
  Q_UNUSED(scene);
  // With lazy update the end of the batch that every import opens rebuilds
  // the model: one rebuild, not two.
  if (!d->LazyUpdate)
  {
    this->updateScene();
  }
}

//----------------------------------------------------------------------------
void qKivoSceneModel::onKivoSceneAboutToBeClosed(vtkKivoScene* scene)
{
  Q_UNUSED(scene);
}

//----------------------------------------------------------------------------
void qKivoSceneModel::onKivoSceneClosed(vtkKivoScene* scene)
{
  Q_D(qKivoSceneModel);
  Q_UNUSED(scene);
  // With lazy update on, the rebuild is left to onKivoSceneEndBatchProcess(), as for an import.
  if (!d->LazyUpdate)
  {
    this->updateScene();
  }
}

//----------------------------------------------------------------------------
void qKivoSceneModel::onKivoSceneStartBatchProcess(vtkKivoScene* scene)
{
  Q_D(qKivoSceneModel);
  Q_UNUSED(scene);
  // Paired with sceneUpdated(), which follows at the end of the batch. Neither is emitted without
  // lazy update, where rows change one at a time.
  if (d->LazyUpdate)
  {
    emit this->sceneAboutToBeUpdated();
  }
}

//----------------------------------------------------------------------------
void qKivoSceneModel::onKivoSceneEndBatchProcess(vtkKivoScene* scene)
{
  Q_D(qKivoSceneModel);
  Q_UNUSED(scene);
  if (d->LazyUpdate)
  {
    // The rebuild comes before the signal, so receivers find the new rows in place.
    this->updateScene();
    emit this->sceneUpdated();
  }
}

//----------------------------------------------------------------------------
void qKivoSceneModel::onKivoSceneDeleted(vtkKivoScene* scene)
{
  Q_UNUSED(scene);
  this->setKivoScene(nullptr);
}

//----------------------------------------------------------------------------
void qKivoSceneModel::onItemChanged(QStandardItem* item)
{
  Q_D(qKivoSceneModel);
  // updateItemFromNode() is filling a cell: the change is only counted, and that method calls here
  // again once it is done.
  if (d->PendingItemChanges >= 0)
  {
    ++d->PendingItemChanges;
    return;
  }
  if (!this->isANode(item))
  {
    return;
  }
  // mimeData() fills this list when a drag starts and delayedItemChanged() empties it. While it is
  // empty, an edit goes to the node at once.
  if (d->NodesBeingDragged.isEmpty())
  {
    vtkKivoNode* node = this->kivoNodeFromItem(item);
    if (!node)
    {
      qCritical().noquote()
        << "qKivoSceneModel::onItemChanged: Failed to get Kivo node from scene model item";
      return;
    }
    this->updateNodeFromItem(node, item);
    return;
  }
  // A drop is being inserted: Qt sets the dropped cells one by one, in any
  // column order; write the row back once it is complete.
  if (item->column() == 0)
  {
    // A persistent index follows the row if other rows move during the wait, and becomes invalid
    // if the row is removed.
    d->DropPendingItem = item->index();
    QTimer::singleShot(200, this, SLOT(delayedItemChanged()));
  }
}

//----------------------------------------------------------------------------
void qKivoSceneModel::delayedItemChanged()
{
  Q_D(qKivoSceneModel);
  // This has to come before the call below, or onItemChanged() would still see a drag and start
  // another timer instead of writing the row back.
  d->NodesBeingDragged.clear();
  if (QStandardItem* item = this->itemFromIndex(d->DropPendingItem))
  {
    this->onItemChanged(item);
  }
  d->DropPendingItem = QPersistentModelIndex();
}

//----------------------------------------------------------------------------
void qKivoSceneModel::updateNodeFromItem(vtkKivoNode* node, QStandardItem* item)
{
  // Only the data writes stand between these two calls; the reparenting below happens after
  // EndModify().
  const int wasModifying = node->StartModify();
  this->updateNodeFromItemData(node, item);
  node->EndModify(wasModifying);

  if (!this->canBeAChild(node))
  {
    return;
  }
  QStandardItem* parentItem = item->parent();
  if (parentItem)
  {
    // A parent may have more cells than the model has columns (the category
    // rows of subclasses); only the model's columns must be filled.
    const int columns = qMin(parentItem->columnCount(), this->columnCount());
    for (int column = 0; column < columns; ++column)
    {
      if (!parentItem->child(item->row(), column))
      {
        return; // the dropped row is still incomplete
      }
    }
  }
  // Null means the row lies under the scene item or at the top. parentNode() uses null the same
  // way, so the comparison also holds for nodes without a parent.
  vtkKivoNode* newParent = this->kivoNodeFromItem(parentItem);
  if (newParent == this->parentNode(node))
  {
    const int position = this->nodeIndex(node);
    if (position == item->row() || !parentItem)
    {
      return;
    }
    if (position < parentItem->rowCount() - this->postItems(parentItem).count())
    {
      this->updateItemFromNode(item, node, item->column());
    }
    return;
  }
  // Emitted before the outcome is known, so it can be followed by a refusal.
  // reparentedByDragAndDrop() comes only after success.
  emit this->aboutToReparentByDragAndDrop(node, newParent);
  if (this->reparent(node, newParent))
  {
    emit this->reparentedByDragAndDrop(node, newParent);
  }
  else
  {
    // Refused: the row goes back under the node's real parent.
    this->updateItemFromNode(item, node, item->column());
  }
}

//----------------------------------------------------------------------------
void qKivoSceneModel::updateNodeFromItemData(vtkKivoNode* node, QStandardItem* item)
{
  // Only the column of the changed cell is read, so editing one cell does not write the others
  // back.
  const int column = item->column();
  if (column == this->nameColumn())
  {
    node->SetName(item->text().toUtf8().constData());
  }
  if (column == this->checkableColumn())
  {
    // A partly checked box counts as not selected.
    node->SetSelected(item->checkState() == Qt::Checked ? 1 : 0);
  }
  if (column == this->visibilityColumn())
  {
    const QVariant stored = item->data(VisibilityStateRole);
    const int visible = stored.toInt();
    // Only a user's choice is written: "no visibility" (-1) and "partly
    // visible" (2) describe the node and would overwrite every display node.
    if (!stored.isValid() || (visible != 0 && visible != 1) || visible == nodeVisibility(node))
    {
      return;
    }
    // The order is the same as in nodeVisibility(), so the value is written to the object it was
    // read from.
    if (vtkKivoDisplayNode* displayNode = visibilityDisplayNode(node))
    {
      displayNode->SetVisibility(visible);
    }
    else if (node->IsA("vtkKivoDisplayableNode"))
    {
      static_cast<vtkKivoDisplayableNode*>(node)->SetDisplayVisibility(visible);
    }
  }
}

//----------------------------------------------------------------------------
QMimeData* qKivoSceneModel::mimeData(const QModelIndexList& indexes) const
{
  // Widens the selection to whole rows, because a dropped row is written back only when all its
  // cells have arrived. The set drops repeats: two selected cells of one row with three columns
  // give 3 cells, not 6.
  Q_D(const qKivoSceneModel);
  if (indexes.isEmpty())
  {
    return nullptr;
  }
  QSet<QModelIndex> cells;
  qKivoSceneModelPrivate* mutableD = const_cast<qKivoSceneModelPrivate*>(d);
  for (const QModelIndex& index : indexes)
  {
    const QModelIndex parent = index.parent();
    for (int column = 0; column < this->columnCount(parent); ++column)
    {
      cells << this->index(index.row(), column, parent);
    }
    // From here on the node counts as dragged: updateItemFromNode() leaves its row where it is and
    // onItemChanged() waits for the drop. A const method has to record this because Qt asks for
    // the data when the drag starts.
    mutableD->NodesBeingDragged << this->kivoNodeFromItem(this->itemFromIndex(index));
  }
  return this->QStandardItemModel::mimeData(cells.values());
}

//----------------------------------------------------------------------------
bool qKivoSceneModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                   int column, const QModelIndex& parent)
{
  Q_UNUSED(column);
  // Child rows hang under column-0 items, so a drop on another cell of a row is redirected to its
  // first cell. Passing column 0 below keeps the dropped cells in their own columns.
  const QModelIndex parentInColumn0 =
    parent.column() > 0 ? parent.sibling(parent.row(), 0) : parent;
  return this->QStandardItemModel::dropMimeData(data, action, row, 0, parentInColumn0);
}

//----------------------------------------------------------------------------
Qt::DropActions qKivoSceneModel::supportedDropActions() const
{
  // This class accepts no drops; a subclass that can reparent nodes overrides this with the
  // actions it supports.
  return Qt::IgnoreAction;
}

//----------------------------------------------------------------------------
void printStandardItem(QStandardItem* item, const QString& indent)
{
  // Writes an item and all cells under it to the debug output, indented by three more spaces at
  // each level. Missing cells are null and are skipped.
  if (!item)
  {
    return;
  }
  qDebug() << qPrintable(indent) << item << item->index() << item->text()
           << item->data(qKivoSceneModel::NodeIDRole).toString() << item->row() << item->column()
           << item->rowCount() << item->columnCount();
  for (int row = 0; row < item->rowCount(); ++row)
  {
    for (int column = 0; column < item->columnCount(); ++column)
    {
      printStandardItem(item->child(row, column), indent + "   ");
    }
  }
}

#include "moc_qKivoSceneModel.cpp"
