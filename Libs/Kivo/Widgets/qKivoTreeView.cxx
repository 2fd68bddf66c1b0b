/*
 * Shows a scene as a tree: a scene model feeds a sort/filter proxy, and the view displays the
 * proxy. Indexes held by the view therefore belong to the proxy, which also turns them into nodes
 * and back; clickDecoration() alone maps down to the scene model. The private class swaps either
 * model, works out the root index from the root node and two display flags, caches the size hint,
 * and carries expanded rows over a scene update as a list of nodes. User input arrives through the
 * menus and the mouse and key handlers, which act on the current node or the clicked row.
 */
#include "qKivoTreeView.h"
#include "qKivoTreeView_p.h"

#include "qKivoItemDelegate.h"
#include "qKivoSceneDisplayableModel.h"
#include "qKivoSceneModel.h"
#include "qKivoSceneTransformModel.h"
#include "qKivoSortFilterProxyModel.h"
#include "qKivoUtils.h"

#include <QAction>
#include <QDebug>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkKivoDisplayNode.h>
#include <vtkKivoDisplayableNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoSelectionNode.h>

//----------------------------------------------------------------------------
qKivoTreeViewPrivate::qKivoTreeViewPrivate(qKivoTreeView& object)
  : q_ptr(&object)
{
}

//----------------------------------------------------------------------------
qKivoTreeViewPrivate::~qKivoTreeViewPrivate() = default;

//----------------------------------------------------------------------------
void qKivoTreeViewPrivate::init()
{
  Q_Q(qKivoTreeView);
  // Created before a scene model is connected, because saveTreeExpandState() and
  // loadTreeExpandState() use it without a null check.
  this->ExpandedNodes = vtkSmartPointer<vtkCollection>::New();

  // MinimumExpanding takes the size hint as the least height, which suits computeSizeHint(): a
  // layout may give the view more room than its rows need, but not less.
  q->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
  q->setItemDelegate(new qKivoItemDelegate(q));
  q->setAutoScrollMargin(32);
  // The proxy must exist first: setSceneModelType() ends in setSceneModel(), which hands the new
  // model to SortFilterModel. There is no scene model at this moment, so the proxy starts with a
  // null source.
  this->setSortFilterProxyModel(new qKivoSortFilterProxyModel(q));
  q->setSceneModelType("Transform");
  // computeSizeHint() relies on this when it multiplies the number of rows by the height of row 0.
  q->setUniformRowHeights(true);

  // Opening or closing a branch changes the number of rows on show, which makes the cached size
  // hint stale.
  QObject::connect(q, SIGNAL(collapsed(QModelIndex)), q, SLOT(onNumberOfVisibleIndexChanged()));
  QObject::connect(q, SIGNAL(expanded(QModelIndex)), q, SLOT(onNumberOfVisibleIndexChanged()));
  // A horizontal scroll bar appearing or going changes the height needed.
  q->horizontalScrollBar()->installEventFilter(q);

  this->NodeMenu = new QMenu(q);
  this->NodeMenu->setObjectName("nodeMenuTreeView");
  this->RenameAction = new QAction(qKivoTreeView::tr("Rename"), this->NodeMenu);
  this->NodeMenu->addAction(this->RenameAction);
  QObject::connect(this->RenameAction, SIGNAL(triggered()), q, SLOT(renameCurrentNode()));
  this->DeleteAction = new QAction(qKivoTreeView::tr("Delete"), this->NodeMenu);
  this->NodeMenu->addAction(this->DeleteAction);
  QObject::connect(this->DeleteAction, SIGNAL(triggered()), q, SLOT(deleteCurrentNode()));
  // Offered only once a panel asks for it (editMenuActionVisible).
  this->EditAction = new QAction(qKivoTreeView::tr("Edit properties..."), this->NodeMenu);
  QObject::connect(this->EditAction, SIGNAL(triggered()), q, SLOT(editCurrentNode()));

  this->SceneMenu = new QMenu(q);
  this->SceneMenu->setObjectName("sceneMenuTreeView");

  // With this policy Qt opens no menu itself but emits customContextMenuRequested(), so that
  // onCustomContextMenu() can choose between the two menus.
  q->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(q, SIGNAL(customContextMenuRequested(QPoint)), q,
                   SLOT(onCustomContextMenu(QPoint)));
}

//----------------------------------------------------------------------------
void qKivoTreeViewPrivate::setSceneModel(qKivoSceneModel* newSceneModel, const QString& modelType)
{
  Q_Q(qKivoTreeView);
  if (!newSceneModel)
  {
    return;
  }
  this->SceneModelType = modelType;
  // The scene is held by the model, so it is read from the outgoing one and handed to the new one;
  // otherwise changing the model would empty the tree. On the first call there is no outgoing
  // model and the scene is null.
  vtkKivoScene* scene = this->SceneModel ? this->SceneModel->kivoScene() : nullptr;
  if (this->SceneModel)
  {
    // The previous model stays a child of the view but no longer drives it.
    QObject::disconnect(this->SceneModel, nullptr, q, nullptr);
  }
  // Filled before the view's slots are connected, so this first fill neither saves nor loads the
  // expand state.
  newSceneModel->setKivoScene(scene);
  this->SceneModel = newSceneModel;
  this->SortFilterModel->setSourceModel(newSceneModel);
  // The two signals bracket a scene update: the expanded nodes are noted before the rows change
  // and opened again afterwards.
  QObject::connect(newSceneModel, SIGNAL(sceneAboutToBeUpdated()), q, SLOT(saveTreeExpandState()));
  QObject::connect(newSceneModel, SIGNAL(sceneUpdated()), q, SLOT(loadTreeExpandState()));
  q->expandToDepth(2);
}

//----------------------------------------------------------------------------
void qKivoTreeViewPrivate::setSortFilterProxyModel(qKivoSortFilterProxyModel* newSortModel)
{
  Q_Q(qKivoTreeView);
  // This also guards the delete below, which would destroy the proxy in use if it were passed a
  // second time.
  if (newSortModel == this->SortFilterModel)
  {
    return;
  }
  qKivoSortFilterProxyModel* previous = this->SortFilterModel;
  this->SortFilterModel = newSortModel;
  // The view leaves the previous proxy before it goes.
  q->setModel(newSortModel ? static_cast<QAbstractItemModel*>(newSortModel) : this->SceneModel);
  delete previous;
  // setModel() gives the view a new selection model, so this connection has to be made again at
  // each change of proxy.
  QObject::connect(q->selectionModel(), SIGNAL(selectionChanged(QItemSelection, QItemSelection)), q,
                   SLOT(onSelectionChanged(QItemSelection, QItemSelection)));
  // Without a proxy the view shows the scene model directly and there is nothing more to connect.
  // The public setter refuses null and so does not lead here.
  if (!newSortModel)
  {
    return;
  }
  // From here on the view owns the proxy, and the next swap deletes it.
  newSortModel->setParent(q);
  newSortModel->setSourceModel(this->SceneModel);
  QObject::connect(newSortModel, SIGNAL(rowsAboutToBeRemoved(QModelIndex, int, int)), q,
                   SLOT(onNumberOfVisibleIndexChanged()));
  QObject::connect(newSortModel, SIGNAL(rowsInserted(QModelIndex, int, int)), q,
                   SLOT(onNumberOfVisibleIndexChanged()));
  q->expandToDepth(2);
  this->recomputeSizeHint();
}

//----------------------------------------------------------------------------
QSize qKivoTreeViewPrivate::computeSizeHint() const
{
  Q_Q(const qKivoTreeView);
  if (!this->FitSizeToVisibleIndexes)
  {
    // The qualified call avoids endless recursion: q->sizeHint() is overridden and would come
    // straight back here.
    return q->QAbstractScrollArea::sizeHint();
  }
  // Cached because the count below walks the rows one by one. recomputeSizeHint() empties the
  // cache by storing an invalid size.
  if (this->TreeViewSizeHint.isValid())
  {
    return this->TreeViewSizeHint;
  }
  int visibleIndexCount = 0;
  // indexBelow() steps through the rows as displayed, so rows inside a collapsed branch are not
  // counted.
  for (QModelIndex index = this->SortFilterModel->kivoSceneIndex(); index.isValid();
       index = q->indexBelow(index))
  {
    ++visibleIndexCount;
  }
  // This is -1 when the view has no rows. With a count of 0 the product adds nothing, and -1 / 2
  // is 0 in integer arithmetic, which leaves the header and the frames.
  const int rowHeight = q->sizeHintForRow(0);
  const int frame = q->frameWidth();
  QSize hint(q->QAbstractScrollArea::sizeHint().width(), 0);
  // Example with a frame of 1, a header of 24, five rows of 20 and no scroll bar: 1 + 24 + 100 + 0
  // + 1, plus half a row of 10, makes 136.
  int height = frame;
  height += q->isHeaderHidden() ? 0 : q->header()->sizeHint().height();
  height += visibleIndexCount * rowHeight;
  height += q->horizontalScrollBar()->isVisibleTo(q) ? q->horizontalScrollBar()->height() : 0;
  height += frame;
  // Half a row more says that nothing else follows.
  height += rowHeight / 2;
  hint.setHeight(height);
  // expandedTo() raises width and height separately to the floor given by setMinSizeHint(), and
  // the result is cached with that floor in it.
  this->TreeViewSizeHint = hint.expandedTo(this->TreeViewMinSizeHint);
  return this->TreeViewSizeHint;
}

//----------------------------------------------------------------------------
void qKivoTreeViewPrivate::recomputeSizeHint(bool forceUpdateGeometry)
{
  Q_Q(qKivoTreeView);
  // The cache is dropped even if the view is hidden or not fitted to its rows; the layout is told
  // just when the view is visible. showEvent() catches up for a view that was hidden.
  this->TreeViewSizeHint = QSize();
  if ((this->FitSizeToVisibleIndexes || forceUpdateGeometry) && q->isVisible())
  {
    q->updateGeometry();
  }
}

//----------------------------------------------------------------------------
void qKivoTreeViewPrivate::saveChildrenExpandState(const QModelIndex& parentIndex)
{
  Q_Q(qKivoTreeView);
  vtkKivoScene* scene = q->kivoScene();
  for (int row = 0; row < this->SortFilterModel->rowCount(parentIndex); ++row)
  {
    const QModelIndex child = this->SortFilterModel->index(row, 0, parentIndex);
    vtkKivoNode* node = this->SortFilterModel->kivoNodeFromIndex(child);
    // A node already gone from the scene is not touched, nor its rows.
    if (!node || !scene->IsNodePresent(node))
    {
      continue;
    }
    if (q->isExpanded(child))
    {
      this->ExpandedNodes->AddItem(node);
    }
    // Goes on below collapsed rows as well, so a branch left open inside a closed parent is
    // remembered.
    this->saveChildrenExpandState(child);
  }
}

//----------------------------------------------------------------------------
QModelIndexList qKivoTreeViewPrivate::searchHits() const
{
  Q_Q(const qKivoTreeView);
  QAbstractItemModel* model = q->model();
  if (!model || this->LastSearch.isEmpty())
  {
    return QModelIndexList();
  }
  // The -1 asks for every hit instead of the first one. Without MatchCaseSensitive the comparison
  // ignores case, so "vol" finds "Volume". The search looks at column 0 from the first row on and
  // enters collapsed branches too, so the hits come in tree order, top to bottom.
  return model->match(model->index(0, 0), Qt::DisplayRole, this->LastSearch, -1,
                      Qt::MatchContains | Qt::MatchWrap | Qt::MatchRecursive);
}

//----------------------------------------------------------------------------
void qKivoTreeViewPrivate::applyRootNode(vtkKivoNode* node)
{
  Q_Q(qKivoTreeView);
  // The filter left by the previous root goes first; under it the new node could be hidden and
  // have no index.
  this->SortFilterModel->setHideNodesUnaffiliatedWithNodeID(QString());
  QModelIndex rootIndex;
  vtkKivoNode* observedNode = nullptr;
  if (node)
  {
    if (this->ShowRootNode)
    {
      // The node's own row shows, alone among the rows of its parent.
      this->SortFilterModel->setHideNodesUnaffiliatedWithNodeID(QString::fromUtf8(node->GetID()));
      // Looked up after the filter is set, because filtering can move rows. If B is a child of A
      // and B is the root node, the view's root index becomes that of A, with B as its one row.
      rootIndex = this->SortFilterModel->indexFromKivoNode(node).parent();
      observedNode = this->SortFilterModel->kivoNodeFromIndex(rootIndex);
    }
    else
    {
      // A Qt view shows the children of its root index, not the index itself, so the node's
      // children become the top rows.
      rootIndex = this->SortFilterModel->indexFromKivoNode(node);
      observedNode = node;
    }
  }
  else if (!this->ShowScene)
  {
    // Rooting the view at the scene hides the scene's row and puts its children at the top. With
    // ShowScene on, the index stays invalid, which Qt takes as the top level of the model, so the
    // scene's row shows.
    rootIndex = this->SortFilterModel->kivoSceneIndex();
  }
  // Replaces the observation of the former root. A later change of the observed node runs
  // updateRootNode(), which works out the root index again.
  q->qvtkReconnect(observedNode, vtkCommand::ModifiedEvent, SLOT(updateRootNode(vtkObject*)));
  q->setRootIndex(rootIndex);
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoTreeViewPrivate::rootNodeToReapply() const
{
  Q_Q(const qKivoTreeView);
  // With ShowRootNode on, the view's root index is that of the parent, so rootNode() would return
  // the parent instead of the node that was asked for.
  return this->ShowRootNode ? this->GivenRootNode.GetPointer() : q->rootNode();
}

//----------------------------------------------------------------------------
void qKivoTreeViewPrivate::setRootDisplayFlag(bool& flag, bool value)
{
  Q_Q(qKivoTreeView);
  if (flag == value)
  {
    return;
  }
  // Read before the flag changes, because rootNodeToReapply() depends on ShowRootNode, which may
  // be the flag in question. If B under A is the root and ShowRootNode goes off, reading it
  // afterwards would give A, and the view would climb one level.
  vtkKivoNode* root = this->rootNodeToReapply();
  flag = value;
  q->setRootNode(root);
}

//----------------------------------------------------------------------------
qKivoTreeView::qKivoTreeView(QWidget* parent)
  : qKivoTreeView(new qKivoTreeViewPrivate(*this), parent)
{
}

//----------------------------------------------------------------------------
qKivoTreeView::qKivoTreeView(qKivoTreeViewPrivate* pimpl, QWidget* parent)
  : QTreeView(parent)
  , d_ptr(pimpl)
{
  // Runs once d_ptr is set, since init() calls public methods that use it. A derived class is not
  // constructed yet at this point, so its overrides of virtual methods are not reached from
  // init().
  Q_D(qKivoTreeView);
  d->init();
}

//----------------------------------------------------------------------------
qKivoTreeView::~qKivoTreeView() = default;

//----------------------------------------------------------------------------
void qKivoTreeView::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qKivoTreeView);
  // Taken before the scene changes: without ShowRootNode it comes from the view's root index,
  // which may not survive the rebuilding of the rows.
  vtkKivoNode* root = d->rootNodeToReapply();
  d->SceneModel->setKivoScene(scene);
  this->setRootNode(root);
  this->expandToDepth(2);
}

//----------------------------------------------------------------------------
vtkKivoScene* qKivoTreeView::kivoScene() const
{
  Q_D(const qKivoTreeView);
  return d->SceneModel ? d->SceneModel->kivoScene() : nullptr;
}

//----------------------------------------------------------------------------
QString qKivoTreeView::sceneModelType() const
{
  Q_D(const qKivoTreeView);
  return d->SceneModelType;
}

//----------------------------------------------------------------------------
void qKivoTreeView::setSceneModelType(const QString& modelType)
{
  Q_D(qKivoTreeView);
  // SceneModel is tested as well, so that the first call, made from init(), goes through whatever
  // type is stored.
  if (d->SceneModel && modelType == d->SceneModelType)
  {
    return;
  }
  qKivoSceneModel* newModel = nullptr;
  if (modelType == "Transform")
  {
    newModel = new qKivoSceneTransformModel(this);
  }
  else if (modelType == "Displayable")
  {
    newModel = new qKivoSceneDisplayableModel(this);
  }
  else if (modelType.isEmpty())
  {
    newModel = new qKivoSceneModel(this);
  }
  // A type name that matches none of the cases leaves the current model and its type in place.
  if (!newModel)
  {
    return;
  }
  // The setting belongs to the model and would be lost with it, so it is copied over. Before there
  // is a model, the getter answers OnlyVisibleNodes.
  newModel->setListenNodeModifiedEvent(this->listenNodeModifiedEvent());
  d->setSceneModel(newModel, modelType);
}

//----------------------------------------------------------------------------
void qKivoTreeView::setSceneModel(qKivoSceneModel* newSceneModel, const QString& modelType)
{
  Q_D(qKivoTreeView);
  // Unlike setSceneModelType(), this does not copy the listen setting, and it gives the model no
  // parent, so the caller has to see to its lifetime. The type is stored as given and is what
  // sceneModelType() returns.
  d->setSceneModel(newSceneModel, modelType);
}

//----------------------------------------------------------------------------
qKivoSceneModel* qKivoTreeView::sceneModel() const
{
  Q_D(const qKivoTreeView);
  return d->SceneModel;
}

//----------------------------------------------------------------------------
void qKivoTreeView::setSortFilterProxyModel(qKivoSortFilterProxyModel* newSortModel)
{
  Q_D(qKivoTreeView);
  // Many methods here use SortFilterModel without a null check, so a null proxy is refused.
  if (!newSortModel)
  {
    return;
  }
  // The former proxy is deleted during this call, so pointers to it must not be used afterwards.
  d->setSortFilterProxyModel(newSortModel);
}

//----------------------------------------------------------------------------
qKivoSortFilterProxyModel* qKivoTreeView::sortFilterProxyModel() const
{
  Q_D(const qKivoTreeView);
  return d->SortFilterModel;
}

//----------------------------------------------------------------------------
void qKivoTreeView::setListenNodeModifiedEvent(qKivoSceneModel::NodeTypes listen)
{
  Q_D(qKivoTreeView);
  if (d->SceneModel)
  {
    d->SceneModel->setListenNodeModifiedEvent(listen);
  }
}

//----------------------------------------------------------------------------
qKivoSceneModel::NodeTypes qKivoTreeView::listenNodeModifiedEvent() const
{
  Q_D(const qKivoTreeView);
  return d->SceneModel ? d->SceneModel->listenNodeModifiedEvent()
                       : qKivoSceneModel::OnlyVisibleNodes;
}

//----------------------------------------------------------------------------
QStringList qKivoTreeView::nodeTypes() const
{
  Q_D(const qKivoTreeView);
  return d->SortFilterModel->nodeTypes();
}

//----------------------------------------------------------------------------
void qKivoTreeView::setNodeTypes(const QStringList& nodeTypes)
{
  Q_D(qKivoTreeView);
  // Stored in the proxy, as are the hidden, show-all and hide-all settings, so a proxy set later
  // brings its own values.
  d->SortFilterModel->setNodeTypes(nodeTypes);
}

//----------------------------------------------------------------------------
bool qKivoTreeView::showHidden() const
{
  Q_D(const qKivoTreeView);
  return d->SortFilterModel->showHidden();
}

//----------------------------------------------------------------------------
void qKivoTreeView::setShowHidden(bool show)
{
  Q_D(qKivoTreeView);
  d->SortFilterModel->setShowHidden(show);
}

//----------------------------------------------------------------------------
bool qKivoTreeView::showScene() const
{
  Q_D(const qKivoTreeView);
  return d->ShowScene;
}

//----------------------------------------------------------------------------
void qKivoTreeView::setShowScene(bool show)
{
  Q_D(qKivoTreeView);
  d->setRootDisplayFlag(d->ShowScene, show);
}

//----------------------------------------------------------------------------
bool qKivoTreeView::showRootNode() const
{
  Q_D(const qKivoTreeView);
  return d->ShowRootNode;
}

//----------------------------------------------------------------------------
void qKivoTreeView::setShowRootNode(bool show)
{
  Q_D(qKivoTreeView);
  d->setRootDisplayFlag(d->ShowRootNode, show);
}

//----------------------------------------------------------------------------
void qKivoTreeView::setRootNode(vtkKivoNode* node)
{
  Q_D(qKivoTreeView);
  // Kept as given, because rootNode() cannot give it back while ShowRootNode is on.
  d->GivenRootNode = node;
  d->applyRootNode(node);
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoTreeView::rootNode() const
{
  Q_D(const qKivoTreeView);
  return d->SortFilterModel->kivoNodeFromIndex(this->rootIndex());
}

//----------------------------------------------------------------------------
void qKivoTreeView::updateRootNode(vtkObject* modifiedRootNode)
{
  Q_D(qKivoTreeView);
  // With the root node's own row shown, the observed node is its parent:
  // re-applying that parent would climb one level at every modification.
  vtkKivoNode* node = vtkKivoNode::SafeDownCast(modifiedRootNode);
  if (d->ShowRootNode && d->GivenRootNode)
  {
    node = d->GivenRootNode;
  }
  // Setting the same root again still has an effect: its index is looked up anew, so the view
  // follows a node that has moved in the tree.
  this->setRootNode(node);
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoTreeView::currentNode() const
{
  Q_D(const qKivoTreeView);
  // Follows the current item, not the selection. After a search by name this is the hit that was
  // scrolled to.
  return d->SortFilterModel->kivoNodeFromIndex(this->selectionModel()->currentIndex());
}

//----------------------------------------------------------------------------
void qKivoTreeView::setCurrentNode(vtkKivoNode* node)
{
  Q_D(qKivoTreeView);
  const QModelIndex index = d->SortFilterModel->indexFromKivoNode(node);
  // A node without a row, for example one the proxy filters out, cannot be made current. clear()
  // then drops both the selection and the current item.
  if (!index.isValid())
  {
    this->selectionModel()->clear();
    return;
  }
  // ClearAndSelect replaces the former selection, and Rows extends the new one over the columns of
  // the row.
  this->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
}

//----------------------------------------------------------------------------
void qKivoTreeView::onSelectionChanged(const QItemSelection& selected,
                                       const QItemSelection& deselected)
{
  Q_D(qKivoTreeView);
  Q_UNUSED(deselected);
  vtkKivoNode* node = nullptr;
  // The argument holds just what this change added, so a change that only takes items away sends a
  // null node.
  if (!selected.indexes().isEmpty())
  {
    node = d->SortFilterModel->kivoNodeFromIndex(selected.indexes().first());
  }
  emit currentNodeChanged(node);
}

//----------------------------------------------------------------------------
void qKivoTreeView::deleteCurrentNode()
{
  vtkKivoNode* node = this->currentNode();
  vtkKivoScene* scene = this->kivoScene();
  // Without a current node or a scene nothing is removed, and currentNodeDeleted() is not emitted.
  if (!node || !scene)
  {
    return;
  }
  scene->RemoveNode(node);
  emit currentNodeDeleted(this->currentIndex());
}

//----------------------------------------------------------------------------
void qKivoTreeView::editCurrentNode()
{
  vtkKivoNode* node = this->currentNode();
  if (!node)
  {
    return;
  }
  // The view opens no editor itself; it passes the request on with the node.
  emit editNodeRequested(node);
}

//----------------------------------------------------------------------------
void qKivoTreeView::renameCurrentNode()
{
  vtkKivoNode* node = this->currentNode();
  if (!node)
  {
    return;
  }
  // The dialog runs an event loop: the node may go meanwhile.
  vtkWeakPointer<vtkKivoNode> nodeToRename = node;
  // A node without a name gives a null pointer, and the dialog then starts from an empty text.
  // Names are UTF-8 in both directions.
  const QString oldName = QString::fromUtf8(node->GetName() ? node->GetName() : "");
  QString newName = oldName;
  // newName goes in as the text on offer and comes back as the text entered. The pointer is tested
  // second, after the dialog has closed; a cancelled dialog changes nothing and emits nothing.
  if (!this->askNodeName(tr("Rename %1").arg(oldName), tr("New name:"), newName) ||
      !nodeToRename)
  {
    return;
  }
  nodeToRename->SetName(newName.toUtf8().constData());
  emit currentNodeRenamed(newName);
}

//----------------------------------------------------------------------------
bool qKivoTreeView::askNodeName(const QString& windowTitle, const QString& label, QString& name)
{
  return qKivoUtils::askNodeName(this, windowTitle, label, name);
}

//----------------------------------------------------------------------------
void qKivoTreeView::onCustomContextMenu(const QPoint& point)
{
  Q_D(qKivoTreeView);
  // The point arrives in viewport coordinates, which indexAt() expects, while the menu has to be
  // placed in screen coordinates.
  const QModelIndex index = this->indexAt(point);
  const QPoint globalPoint = this->viewport()->mapToGlobal(point);
  if (d->SortFilterModel->kivoNodeFromIndex(index))
  {
    // The built-in actions work on the current node when they are triggered, not on the index
    // found here.
    d->NodeMenu->exec(globalPoint);
  }
  else if (index.isValid() && index == d->SortFilterModel->kivoSceneIndex())
  {
    // The validity test above matters when there is no scene row: two invalid indexes compare
    // equal, and a click on empty space would then open this menu.
    d->SceneMenu->exec(globalPoint);
  }
}

//----------------------------------------------------------------------------
// Each built-in action is shown by putting it in front of the node menu.
#define qKivoTreeViewMenuAction(getter, setter, member)                                            \
  bool qKivoTreeView::getter() const                                                               \
  {                                                                                                \
    Q_D(const qKivoTreeView);                                                                      \
    return d->NodeMenu->actions().contains(d->member);                                             \
  }                                                                                                \
  void qKivoTreeView::setter(bool show)                                                            \
  {                                                                                                \
    Q_D(qKivoTreeView);                                                                            \
    if (show)                                                                                      \
    {                                                                                              \
      this->prependNodeMenuAction(d->member);                                                      \
    }                                                                                              \
    else                                                                                           \
    {                                                                                              \
      this->removeNodeMenuAction(d->member);                                                       \
    }                                                                                              \
  }

// No separate flag is kept: an action counts as visible when the node menu contains it, so adding
// or removing it by the other menu methods changes the answer too.
qKivoTreeViewMenuAction(isRenameMenuActionVisible, setRenameMenuActionVisible, RenameAction);
qKivoTreeViewMenuAction(isDeleteMenuActionVisible, setDeleteMenuActionVisible, DeleteAction);
qKivoTreeViewMenuAction(isEditMenuActionVisible, setEditMenuActionVisible, EditAction);

//----------------------------------------------------------------------------
void qKivoTreeView::prependNodeMenuAction(QAction* action)
{
  Q_D(qKivoTreeView);
  // Appended when the menu is empty.
  d->NodeMenu->insertAction(d->NodeMenu->actions().value(0), action);
}

//----------------------------------------------------------------------------
void qKivoTreeView::appendNodeMenuAction(QAction* action)
{
  Q_D(qKivoTreeView);
  // The menu does not take ownership of the action, so the caller must keep it alive for as long
  // as it should be offered.
  d->NodeMenu->addAction(action);
}

//----------------------------------------------------------------------------
void qKivoTreeView::removeNodeMenuAction(QAction* action)
{
  Q_D(qKivoTreeView);
  // The action is taken out but not deleted, so it can be put back later.
  d->NodeMenu->removeAction(action);
}

//----------------------------------------------------------------------------
void qKivoTreeView::prependSceneMenuAction(QAction* action)
{
  Q_D(qKivoTreeView);
  // value(0) gives null on an empty menu instead of failing, and insertAction() with a null
  // position appends.
  d->SceneMenu->insertAction(d->SceneMenu->actions().value(0), action);
}

//----------------------------------------------------------------------------
void qKivoTreeView::appendSceneMenuAction(QAction* action)
{
  Q_D(qKivoTreeView);
  d->SceneMenu->addAction(action);
}

//----------------------------------------------------------------------------
void qKivoTreeView::mousePressEvent(QMouseEvent* event)
{
  this->Superclass::mousePressEvent(event);
}

//----------------------------------------------------------------------------
void qKivoTreeView::mouseReleaseEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton)
  {
    const QModelIndex index = this->indexAt(event->pos());
    QStyleOptionViewItem option = this->viewOptions();
    option.rect = this->visualRect(index);
    // The style works out the decoration's rectangle from the option, so the delegate fills in the
    // item's icon and text as it does for painting. With another kind of delegate the option keeps
    // the view's general settings.
    if (qKivoItemDelegate* delegate = qobject_cast<qKivoItemDelegate*>(this->itemDelegate()))
    {
      delegate->initStyleOption(&option, index);
    }
    const QRect decoration =
      this->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
    // A handled click ends here: the base class does not see the release, so it emits no clicked()
    // for it. Beside the decoration, or when clickDecoration() refuses, the release is an ordinary
    // one.
    if (decoration.contains(event->pos()) && this->clickDecoration(index))
    {
      return;
    }
  }
  this->Superclass::mouseReleaseEvent(event);
}

//----------------------------------------------------------------------------
bool qKivoTreeView::clickDecoration(const QModelIndex& index)
{
  Q_D(qKivoTreeView);
  // visibilityColumn() is a column of the scene model, so the proxy index is mapped first. A click
  // on empty space gives an invalid index, which maps to one without a model and is refused.
  const QModelIndex sourceIndex = d->SortFilterModel->mapToSource(index);
  if (!sourceIndex.model() || !(sourceIndex.flags() & Qt::ItemIsEnabled) ||
      sourceIndex.column() != d->SceneModel->visibilityColumn())
  {
    return false;
  }
  this->toggleVisibility(index);
  // Emitted after the toggle, so listeners see the new visibility. It is emitted, and true
  // returned, even for a node without a display node, where toggleVisibility() changes nothing.
  emit decorationClicked(index);
  return true;
}

//----------------------------------------------------------------------------
void qKivoTreeView::toggleVisibility(const QModelIndex& index)
{
  Q_D(qKivoTreeView);
  vtkKivoNode* node = d->SortFilterModel->kivoNodeFromIndex(index);
  vtkKivoDisplayNode* displayNode = vtkKivoDisplayNode::SafeDownCast(node);
  // A row can hold a display node itself or a displayable node that refers to one. In the second
  // case the display node is fetched from it, and it may be null.
  if (vtkKivoDisplayableNode* displayableNode = vtkKivoDisplayableNode::SafeDownCast(node))
  {
    displayNode = displayableNode->GetDisplayNode();
  }
  vtkKivoScene* scene = this->kivoScene();
  // The scene must also hold a selection node under this ID; without it the visibility stays as it
  // is.
  if (!displayNode || !scene ||
      !vtkKivoSelectionNode::SafeDownCast(scene->GetNodeByID("vtkKivoSelectionNodeSingleton")))
  {
    return;
  }
  displayNode->SetVisibility(!displayNode->GetVisibility());
}

//----------------------------------------------------------------------------
void qKivoTreeView::keyPressEvent(QKeyEvent* event)
{
  Q_D(qKivoTreeView);
  // A developer's switch through the proxy's filter modes.
  if (event->key() == Qt::Key_Exclam)
  {
    // Steps through 0, 1 and 2 and back again, since (2 + 1) % 3 is 0. The key press still goes on
    // to the base class afterwards.
    const int filterType = (d->SortFilterModel->filterType() + 1) % 3;
    d->SortFilterModel->setFilterType(
      static_cast<qKivoSortFilterProxyModel::FilterType>(filterType));
    qDebug() << "Filter type:" << filterType;
  }
  this->Superclass::keyPressEvent(event);
}

//----------------------------------------------------------------------------
void qKivoTreeView::setShowAll(bool show)
{
  Q_D(qKivoTreeView);
  d->SortFilterModel->setShowAll(show);
}

//----------------------------------------------------------------------------
void qKivoTreeView::setHideAll(bool hide)
{
  Q_D(qKivoTreeView);
  d->SortFilterModel->setHideAll(hide);
}

//----------------------------------------------------------------------------
void qKivoTreeView::setDontHideAll(bool dontHide)
{
  Q_D(qKivoTreeView);
  qDebug() << "DontHide:" << (dontHide ? "true" : "false");
  // The inverse of setHideAll(): true switches the hiding off, and both write the same proxy
  // setting.
  d->SortFilterModel->setHideAll(!dontHide);
}

//----------------------------------------------------------------------------
void qKivoTreeView::saveTreeExpandState()
{
  Q_D(qKivoTreeView);
  // Without a scene item there are no rows to walk, and the stored list is left untouched.
  if (!d->SceneModel->kivoSceneItem())
  {
    return;
  }
  // Each save replaces the former one. Nodes are stored instead of indexes because an index does
  // not outlive the rebuilding of the rows, while a node can be looked up again. The collection
  // holds references, so its pointers stay valid even if a node leaves the scene meanwhile.
  d->ExpandedNodes->RemoveAllItems();
  const QModelIndex sceneIndex = d->SortFilterModel->kivoSceneIndex();
  vtkKivoNode* sceneNode = d->SortFilterModel->kivoNodeFromIndex(sceneIndex);
  // The scene's own row is handled here, because saveChildrenExpandState() records the rows below
  // the index it is given, not that index.
  if (this->isExpanded(sceneIndex) && sceneNode && this->kivoScene()->IsNodePresent(sceneNode))
  {
    d->ExpandedNodes->AddItem(sceneNode);
  }
  d->saveChildrenExpandState(sceneIndex);
}

//----------------------------------------------------------------------------
void qKivoTreeView::loadTreeExpandState()
{
  Q_D(qKivoTreeView);
  if (!d->SceneModel->kivoSceneItem())
  {
    return;
  }
  vtkKivoScene* scene = this->kivoScene();
  for (int i = 0; i < d->ExpandedNodes->GetNumberOfItems(); ++i)
  {
    vtkKivoNode* node = vtkKivoNode::SafeDownCast(d->ExpandedNodes->GetItemAsObject(i));
    // Nodes that the update took out of the scene are passed over. Rows are only opened here; none
    // is collapsed.
    if (node && scene->IsNodePresent(node))
    {
      this->expand(d->SortFilterModel->indexFromKivoNode(node));
    }
  }
  // Releases the references too, so that the view does not keep removed nodes alive until the next
  // save.
  d->ExpandedNodes->RemoveAllItems();
}

//----------------------------------------------------------------------------
bool qKivoTreeView::fitSizeToVisibleIndexes() const
{
  Q_D(const qKivoTreeView);
  return d->FitSizeToVisibleIndexes;
}

//----------------------------------------------------------------------------
void qKivoTreeView::setFitSizeToVisibleIndexes(bool fit)
{
  Q_D(qKivoTreeView);
  d->FitSizeToVisibleIndexes = fit;
  // The layout asks again even when fitting was switched off.
  d->recomputeSizeHint(true);
}

//----------------------------------------------------------------------------
QSize qKivoTreeView::minSizeHint() const
{
  Q_D(const qKivoTreeView);
  return d->TreeViewMinSizeHint;
}

//----------------------------------------------------------------------------
void qKivoTreeView::setMinSizeHint(QSize min)
{
  Q_D(qKivoTreeView);
  d->TreeViewMinSizeHint = min;
  // The cached hint was computed with the old floor, so it has to be worked out again.
  d->recomputeSizeHint();
}

//----------------------------------------------------------------------------
QSize qKivoTreeView::minimumSizeHint() const
{
  Q_D(const qKivoTreeView);
  // The same value as sizeHint(), so a layout that respects it does not squeeze a fitted view
  // below the height of its rows and force it to scroll.
  return d->computeSizeHint();
}

//----------------------------------------------------------------------------
QSize qKivoTreeView::sizeHint() const
{
  Q_D(const qKivoTreeView);
  return d->computeSizeHint();
}

//----------------------------------------------------------------------------
void qKivoTreeView::onNumberOfVisibleIndexChanged()
{
  Q_D(qKivoTreeView);
  d->recomputeSizeHint();
}

//----------------------------------------------------------------------------
bool qKivoTreeView::eventFilter(QObject* object, QEvent* event)
{
  Q_D(qKivoTreeView);
  if (object == this->horizontalScrollBar() &&
      (event->type() == QEvent::Show || event->type() == QEvent::Hide))
  {
    d->recomputeSizeHint();
  }
  // The event is watched, not consumed, so the scroll bar still shows or hides as usual.
  return this->Superclass::eventFilter(object, event);
}

//----------------------------------------------------------------------------
void qKivoTreeView::showEvent(QShowEvent* event)
{
  Q_D(qKivoTreeView);
  this->Superclass::showEvent(event);
  // While the view was hidden, recomputeSizeHint() emptied the cache without telling the layout.
  // An invalid hint here means that such a change is still to be announced.
  if (d->FitSizeToVisibleIndexes && !d->TreeViewSizeHint.isValid())
  {
    this->updateGeometry();
  }
}

//----------------------------------------------------------------------------
void qKivoTreeView::updateGeometries()
{
  // Hidden views skip the header and scroll bar layout until shown.
  if (this->isVisible())
  {
    this->Superclass::updateGeometries();
  }
}

//----------------------------------------------------------------------------
void qKivoTreeView::scrollTo(const QString& displayName)
{
  Q_D(qKivoTreeView);
  // Kept for scrollToNext(), which searches for the same text again.
  d->LastSearch = displayName;
  const QModelIndexList hits = d->searchHits();
  if (hits.isEmpty())
  {
    return;
  }
  // A current item that still matches is kept, so extending the search text does not jump back to
  // the first hit. The hits lie in column 0, so a current index in another column is not found
  // among them.
  const QModelIndex target = hits.contains(this->currentIndex()) ? this->currentIndex() : hits[0];
  this->scrollTo(target, QAbstractItemView::PositionAtTop);
  this->selectionModel()->setCurrentIndex(target, QItemSelectionModel::Current);
}

//----------------------------------------------------------------------------
void qKivoTreeView::scrollToNext()
{
  Q_D(qKivoTreeView);
  // Searched anew at each call, so rows added, removed or renamed since the last step are taken
  // into account.
  const QModelIndexList hits = d->searchHits();
  if (hits.isEmpty())
  {
    return;
  }
  // indexOf() gives -1 when the current item is not a hit, and (-1 + 1) % size then picks the
  // first one. With three hits and the last one current, (2 + 1) % 3 = 0 wraps round to the top.
  const int current = hits.indexOf(this->currentIndex());
  const QModelIndex target = hits[(current + 1) % hits.size()];
  this->scrollTo(target, QAbstractItemView::PositionAtTop);
  this->selectionModel()->setCurrentIndex(target, QItemSelectionModel::Current);
}

//----------------------------------------------------------------------------
bool qKivoTreeView::isAncestor(const QModelIndex& index, const QModelIndex& ancestor)
{
  if (!index.model())
  {
    return false;
  }
  // The climb starts at the parent, so an index is not its own ancestor. It stops at the top
  // level, whose parent is invalid, so an invalid ancestor is not matched either.
  for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
  {
    if (parent == ancestor)
    {
      return true;
    }
  }
  return false;
}

//----------------------------------------------------------------------------
QModelIndex qKivoTreeView::findAncestor(const QModelIndex& index,
                                        const QList<QModelIndex>& potentialAncestors)
{
  // Returns the first match in the order of the list, which need not be the nearest ancestor. An
  // invalid index means that none was found.
  for (const QModelIndex& potentialAncestor : potentialAncestors)
  {
    if (qKivoTreeView::isAncestor(index, potentialAncestor))
    {
      return potentialAncestor;
    }
  }
  return QModelIndex();
}

//----------------------------------------------------------------------------
QList<QModelIndex> qKivoTreeView::removeChildren(const QList<QModelIndex>& indexes)
{
  QList<QModelIndex> result;
  for (const QModelIndex& index : indexes)
  {
    // An index is dropped when an ancestor at whatever distance is in the list too: with B below A
    // and C elsewhere, [A, B, C] gives [A, C]. The order is kept, and duplicates stay, because an
    // index does not count as its own ancestor.
    if (!qKivoTreeView::findAncestor(index, indexes).isValid())
    {
      result << index;
    }
  }
  return result;
}

#include "moc_qKivoTreeView.cpp"
