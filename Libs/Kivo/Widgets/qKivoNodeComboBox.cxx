/*
 * Implements a combo box of scene nodes: a scene model feeds a sort and filter proxy, whose rows
 * an inner QComboBox shows with the scene's row as root. An optional None row and action rows
 * surround the node rows, and the methods convert between node, ID, node number and combo box row.
 * Setters change a flag or the proxy and then rebuild the extra rows; signals of the combo box and
 * the model come back through slots that turn them into node signals. Clicked action rows are
 * recognised by their text. A popup view that is not a QListView is treated as a tree.
 */
#include "qKivoNodeComboBox.h"
#include "qKivoNodeComboBox_p.h"

#include "qKivoNodeComboBoxDelegate.h"
#include "qKivoNodeComboBoxMenuDelegate.h"
#include "qKivoNodeFactory.h"
#include "qKivoSceneModel.h"
#include "qKivoSortFilterProxyModel.h"
#include "qKivoUtils.h"

#include <ctkComboBox.h>

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QStyleOptionComboBox>

#include <vtkCallbackCommand.h>
#include <vtkKivoInteractionNode.h>
#include <vtkKivoNode.h>
#include <vtkKivoScene.h>

#include <functional>

namespace
{
// An empty string stands for no node in this class: a null node and a node without an ID both give
// one, and setCurrentNodeID takes it as a request for no node.
QString idOf(vtkKivoNode* node)
{
  return node && node->GetID() ? QString::fromUtf8(node->GetID()) : QString();
}
} // namespace

//----------------------------------------------------------------------------
qKivoNodeComboBoxPrivate::qKivoNodeComboBoxPrivate(qKivoNodeComboBox& object)
  : q_ptr(&object)
{
  this->InteractionNodeSingletonTag = "Singleton";
  this->NoneDisplay = qKivoNodeComboBox::tr("None");
  this->CallBack = vtkSmartPointer<vtkCallbackCommand>::New();
}

//----------------------------------------------------------------------------
qKivoNodeComboBoxPrivate::~qKivoNodeComboBoxPrivate()
{
  // The callback carries this object as a bare pointer, so a scene that outlives it must lose the
  // observer first, or its next event would reach freed memory.
  if (this->ObservedScene)
  {
    this->ObservedScene->RemoveObserver(this->CallBack);
  }
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxPrivate::init(QAbstractItemModel* model)
{
  // Shared by the three constructors. The model must be a qKivoSceneModel or a stack of proxies
  // that ends in one. The combo box comes first because later steps read or fill it, and the extra
  // rows are handed to the scene model before the sort filter proxy is put on top.
  Q_Q(qKivoNodeComboBox);
  QHBoxLayout* layout = new QHBoxLayout(q);
  layout->setContentsMargins(0, 0, 0, 0);
  q->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed, QSizePolicy::ComboBox));

  // A subclass may have placed its own kind of combo box here already.
  QComboBox* comboBox = this->ComboBox;
  if (!comboBox)
  {
    ctkComboBox* defaultComboBox = new ctkComboBox(q);
    defaultComboBox->setElideMode(Qt::ElideMiddle);
    comboBox = defaultComboBox;
  }
  // setComboBox returns early when handed the box it already has, so the member is cleared to let
  // a box placed by a subclass go through the same layout and connections. It also means that no
  // old box is deleted here.
  this->ComboBox = nullptr;
  q->setComboBox(comboBox);

  this->NodeFactory = new qKivoNodeFactory(q);

  // Walks from the given model down to the bottom one: proxy A over proxy B over the scene model
  // gives the scene model. A proxy without a source ends the walk and then fails the assert below.
  QAbstractItemModel* rootModel = model;
  while (QAbstractProxyModel* proxy = qobject_cast<QAbstractProxyModel*>(rootModel))
  {
    if (!proxy->sourceModel())
    {
      break;
    }
    rootModel = proxy->sourceModel();
  }
  this->SceneModel = qobject_cast<qKivoSceneModel*>(rootModel);
  Q_ASSERT(this->SceneModel);

  this->updateNoneItem();
  this->updateActionItems();

  qKivoSortFilterProxyModel* sortFilterModel = new qKivoSortFilterProxyModel(q);
  sortFilterModel->setSourceModel(model);
  this->setModel(sortFilterModel);

  this->updateDefaultText();

  this->CallBack->SetClientData(this);
  this->CallBack->SetCallback(qKivoNodeComboBoxPrivate::onKivoSceneEvent);

  q->setEnabled(q->kivoScene() != nullptr);
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxPrivate::setModel(QAbstractItemModel* model)
{
  Q_Q(qKivoNodeComboBox);
  if (!model)
  {
    return;
  }
  if (this->ComboBox->model() != model)
  {
    this->ComboBox->setModel(model);
  }
  // After the combo box's own connections, so that it has handled each
  // change first.
  QObject::connect(model, SIGNAL(rowsInserted(QModelIndex, int, int)), q,
                   SLOT(emitNodesAdded(QModelIndex, int, int)), Qt::UniqueConnection);
  // Taken before the removal, while the rows can still be resolved to nodes; the three connections
  // below act afterwards, when the current node may have lost its row. Unique connections keep a
  // repeated call with the same model from reporting each node twice.
  QObject::connect(model, SIGNAL(rowsAboutToBeRemoved(QModelIndex, int, int)), q,
                   SLOT(emitNodesAboutToBeRemoved(QModelIndex, int, int)), Qt::UniqueConnection);
  QObject::connect(model, SIGNAL(rowsRemoved(QModelIndex, int, int)), q,
                   SLOT(refreshIfCurrentNodeHidden()), Qt::UniqueConnection);
  QObject::connect(model, SIGNAL(modelReset()), q, SLOT(refreshIfCurrentNodeHidden()),
                   Qt::UniqueConnection);
  QObject::connect(model, SIGNAL(layoutChanged()), q, SLOT(refreshIfCurrentNodeHidden()),
                   Qt::UniqueConnection);
}

//----------------------------------------------------------------------------
QModelIndex qKivoNodeComboBoxPrivate::rowIndex(int row) const
{
  // Turns a combo box row into a model index. A list popup has its rows under the root index; with
  // another view the row counts under the parent of the view's current index, so the result
  // depends on where that view stands. A negative row gives an invalid index.
  QAbstractItemModel* model = this->ComboBox->model();
  if (!model || row < 0)
  {
    return QModelIndex();
  }
  QAbstractItemView* view = this->ComboBox->view();
  const QModelIndex parent = qobject_cast<QListView*>(view) ? this->ComboBox->rootModelIndex()
                                                            : view->currentIndex().parent();
  return model->index(row, this->ComboBox->modelColumn(), parent);
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoNodeComboBoxPrivate::kivoNodeFromIndex(const QModelIndex& index) const
{
  // Resolves the row through the ID it stores, so a row whose ID the scene does not know gives
  // null, as does a widget without a scene.
  Q_Q(const qKivoNodeComboBox);
  vtkKivoScene* scene = q->kivoScene();
  const QString id = index.data(qKivoSceneModel::NodeIDRole).toString();
  if (id.isEmpty() || !scene)
  {
    return nullptr;
  }
  return scene->GetNodeByID(id.toUtf8().constData());
}

//----------------------------------------------------------------------------
bool qKivoNodeComboBoxPrivate::treePopup() const
{
  // Tells the two row schemes apart: true means that nodes may lie at various depths under group
  // rows, so a combo box row number alone cannot name one.
  return !qobject_cast<QListView*>(this->ComboBox->view());
}

//----------------------------------------------------------------------------
QModelIndexList qKivoNodeComboBoxPrivate::treeNodeIndexes() const
{
  QModelIndexList found;
  QAbstractItemModel* model = this->ComboBox->model();
  if (!model)
  {
    return found;
  }
  const int column = this->ComboBox->modelColumn();
  // Depth-first walk: a row comes before the rows beneath it. A group row without a node is left
  // out but still descended into. The place in the resulting list is the node number that
  // nodeCount, nodeFromIndex and setCurrentNodeIndex use for a tree popup.
  std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& parent)
  {
    for (int row = 0; row < model->rowCount(parent); ++row)
    {
      const QModelIndex index = model->index(row, column, parent);
      if (this->kivoNodeFromIndex(index))
      {
        found << index;
      }
      visit(model->index(row, 0, parent));
    }
  };
  visit(this->ComboBox->rootModelIndex());
  return found;
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoNodeComboBoxPrivate::currentKivoNode() const
{
  // For a list the current row number is enough. For a tree the ID is read from the combo box's
  // own current item, because rowIndex would follow the popup's current index, which can point
  // elsewhere.
  if (!this->treePopup())
  {
    return this->kivoNode(this->ComboBox->currentIndex());
  }
  Q_Q(const qKivoNodeComboBox);
  vtkKivoScene* scene = q->kivoScene();
  const QString id = this->ComboBox->currentData(qKivoSceneModel::NodeIDRole).toString();
  return scene && !id.isEmpty() ? scene->GetNodeByID(id.toUtf8().constData()) : nullptr;
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoNodeComboBoxPrivate::kivoNode(int row) const
{
  return this->kivoNodeFromIndex(this->rowIndex(row));
}

//----------------------------------------------------------------------------
QModelIndexList qKivoNodeComboBoxPrivate::indexesFromKivoNodeID(const QString& nodeID) const
{
  // Returns one index at most, and an empty list for an empty ID or a model without rows. The
  // node's index is first mapped directly from the scene model; a step that fails makes index
  // invalid and leads to the search at the end.
  QAbstractItemModel* model = this->ComboBox->model();
  if (!model || nodeID.isEmpty())
  {
    return QModelIndexList();
  }
  const QModelIndex start = model->index(0, 0);
  if (!start.isValid())
  {
    return QModelIndexList();
  }
  // The scene model knows the node's row, and the proxies between it and the combo box map
  // it; the search through every row stays for what that does not find.
  vtkKivoScene* scene = this->SceneModel ? this->SceneModel->kivoScene() : nullptr;
  vtkKivoNode* node = scene ? scene->GetNodeByID(nodeID.toUtf8().constData()) : nullptr;
  QModelIndex index = node ? this->SceneModel->indexFromNode(node) : QModelIndex();
  // Collects the proxies from the outermost inwards but stores them in reverse, as mapFromSource
  // has to start next to the scene model. With outer proxy S over P over the scene model the list
  // becomes P, S. A model that is no proxy breaks the chain.
  QList<QAbstractProxyModel*> proxies;
  for (QAbstractItemModel* current = model; index.isValid() && current != this->SceneModel;)
  {
    QAbstractProxyModel* proxy = qobject_cast<QAbstractProxyModel*>(current);
    if (!proxy)
    {
      index = QModelIndex();
      break;
    }
    proxies.prepend(proxy);
    current = proxy->sourceModel();
  }
  for (int level = 0; index.isValid() && level < proxies.count(); ++level)
  {
    index = proxies.at(level)->mapFromSource(index);
  }
  // The mapped index counts only if it carries the wanted ID in the column where the search would
  // start. A node filtered out on the way has an invalid index here and goes on to the search,
  // which does not find it either.
  if (index.isValid() && index.column() == start.column() &&
      index.data(qKivoSceneModel::NodeIDRole).toString() == nodeID)
  {
    return QModelIndexList() << index;
  }
  // MatchRecursive is what reaches the nodes, as they lie below the scene's row and not beside
  // start.
  return model->match(start, qKivoSceneModel::NodeIDRole, nodeID, 1,
                      Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchWrap);
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxPrivate::updateDefaultText()
{
  Q_Q(const qKivoNodeComboBox);
  // Only a ctkComboBox gets a default text here. It names the first node type, for example "Select
  // a Volume" when its label is Volume, and has to be redone whenever types, labels or registered
  // classes change.
  ctkComboBox* comboBox = qobject_cast<ctkComboBox*>(this->ComboBox);
  if (!comboBox)
  {
    return;
  }
  const QStringList nodeTypes = q->nodeTypes();
  comboBox->setDefaultText(qKivoNodeComboBox::tr("Select a ") +
                           q->nodeTypeLabel(nodeTypes.isEmpty() ? QString() : nodeTypes.first()));
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxPrivate::updateNoneItem()
{
  // Without a scene item there is nothing to hang rows on, so nothing happens then; setKivoScene
  // calls this again. An empty list takes the None row away.
  QStandardItem* sceneItem = this->SceneModel ? this->SceneModel->kivoSceneItem() : nullptr;
  if (!sceneItem)
  {
    return;
  }
  QStringList items;
  if (this->NoneEnabled)
  {
    items << this->NoneDisplay;
  }
  this->SceneModel->setPreItems(items, sceneItem);
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxPrivate::updateActionItems()
{
  Q_Q(qKivoNodeComboBox);
  QStandardItem* sceneItem = this->SceneModel ? this->SceneModel->kivoSceneItem() : nullptr;
  if (sceneItem)
  {
    QStringList items;
    const QStringList nodeTypes = q->nodeTypes();
    // Shared label of the rename, edit and delete rows. It is specific only when exactly one node
    // type is allowed; with several types, or none, the lookup is made with an empty type, for
    // which setNodeTypeLabel never stores a label.
    const QString label = q->nodeTypeLabel(nodeTypes.count() == 1 ? nodeTypes.first() : QString());
    QStringList userTexts;
    for (QAction* action : this->UserMenuActions)
    {
      if (action)
      {
        userTexts << action->text();
      }
    }
    if (this->AddEnabled || this->RemoveEnabled || this->EditEnabled || this->RenameEnabled ||
        !userTexts.isEmpty())
    {
      items << "separator";
    }
    if (this->RenameEnabled)
    {
      items << renamePrefix() + label;
    }
    if (this->EditEnabled)
    {
      items << editPrefix() + label;
    }
    if (this->AddEnabled)
    {
      // Each type gets its own row, and with renaming enabled a second one. For a type labelled
      // Volume these read "Create new Volume" and "Create new Volume as...". activateExtraItem
      // later cuts the label out of this text again, so both places must use the same prefix and
      // suffix.
      for (const QString& nodeType : nodeTypes)
      {
        const QString createText = createPrefix() + q->nodeTypeLabel(nodeType);
        items << createText;
        if (this->RenameEnabled)
        {
          items << createText + createAsSuffix();
        }
      }
    }
    if (this->RemoveEnabled)
    {
      items << deletePrefix() + label;
    }
    items << userTexts;

    if (this->treePopup())
    {
      // The current row may lie under a group row: it is found again by its node.
      const QString currentID = q->currentNodeID();
      this->SceneModel->setPostItems(items, sceneItem);
      if (q->currentNodeID() != currentID)
      {
        q->setCurrentNodeID(currentID);
      }
      return;
    }
    // Replacing the rows can move the combo box's current row, so the number is saved and set
    // again. That works for a list because the action rows come after the nodes and leave their
    // numbers unchanged.
    const int currentIndex = this->ComboBox->currentIndex();
    this->SceneModel->setPostItems(items, sceneItem);
    this->ComboBox->setCurrentIndex(currentIndex);
  }
  // The view may have been exchanged since setComboBox connected it. The unique connection matters
  // for repeated calls: without it one click would run an action several times.
  QObject::connect(this->ComboBox->view(), SIGNAL(clicked(QModelIndex)), q,
                   SLOT(activateExtraItem(QModelIndex)), Qt::UniqueConnection);
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxPrivate::updateDelegate(bool force)
{
  // Picks the delegate by how the style shows the popup, as a menu or as a list. Without force
  // only a delegate of the opposite kind made here is swapped, so one of another class installed
  // by a caller survives a style change.
  QStyleOptionComboBox option;
  option.editable = this->ComboBox->isEditable();
  const bool popupIsMenu =
    this->ComboBox->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, this->ComboBox);
  QAbstractItemDelegate* delegate = this->ComboBox->itemDelegate();
  // The inner combo box deletes its delegate when it is replaced; as the
  // delegate's parent it also takes it along when it goes itself.
  if (popupIsMenu)
  {
    if (force || qobject_cast<qKivoNodeComboBoxDelegate*>(delegate))
    {
      this->ComboBox->setItemDelegate(
        new qKivoNodeComboBoxMenuDelegate(this->ComboBox, this->ComboBox));
    }
  }
  else if (force || qobject_cast<qKivoNodeComboBoxMenuDelegate*>(delegate))
  {
    this->ComboBox->setItemDelegate(new qKivoNodeComboBoxDelegate(this->ComboBox, this->ComboBox));
  }
}

//----------------------------------------------------------------------------
bool qKivoNodeComboBoxPrivate::hasPostItem(const QString& prefix) const
{
  QStandardItem* sceneItem = this->SceneModel ? this->SceneModel->kivoSceneItem() : nullptr;
  QStringList texts = sceneItem ? this->SceneModel->postItems(sceneItem) : QStringList();
  // Without a scene no rows exist; the caller actions would make them.
  for (QAction* action : this->UserMenuActions)
  {
    if (action)
    {
      texts << action->text();
    }
  }
  for (const QString& text : texts)
  {
    if (text.startsWith(prefix))
    {
      return true;
    }
  }
  return false;
}

//----------------------------------------------------------------------------
bool qKivoNodeComboBoxPrivate::setActionEnabled(bool& flag, bool enable, const QString& prefix,
                                                const char* setterName)
{
  // Common part of the four action setters; flag refers to the member behind the property. Returns
  // true only if the value changed. Enabling is refused when a present text starts with the same
  // prefix, because clicks are told apart by prefix and the built-in action would take the
  // caller's click. Disabling is never refused.
  if (flag == enable)
  {
    return false;
  }
  if (enable && this->hasPostItem(prefix))
  {
    qDebug().noquote() << QString(setterName) + ": An action starting with name " + prefix +
                            " already exists. Not enabling this property.";
    return false;
  }
  flag = enable;
  this->updateActionItems();
  return true;
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxPrivate::onKivoSceneEvent(vtkObject* caller, unsigned long event,
                                                void* clientData, void* callData)
{
  Q_UNUSED(caller);
  Q_UNUSED(callData);
  // The callback is static, so the object comes in as client data, set in init.
  qKivoNodeComboBoxPrivate* d = reinterpret_cast<qKivoNodeComboBoxPrivate*>(clientData);
  if (!d || event != vtkKivoScene::NodeClassRegisteredEvent)
  {
    return;
  }
  // Labels come from the scene's registered classes.
  d->updateDefaultText();
  d->updateNoneItem();
  d->updateActionItems();
}

//----------------------------------------------------------------------------
QString qKivoNodeComboBoxPrivate::createPrefix()
{
  // The action texts serve twice: they label the rows and they are the keys by which
  // activateExtraItem recognises a click. The trailing space separates the prefix from the node
  // type label and is part of both uses.
  return qKivoNodeComboBox::tr("Create new ");
}

//----------------------------------------------------------------------------
QString qKivoNodeComboBoxPrivate::createAsSuffix()
{
  // Distinguishes the create-and-rename row from the plain create row, which shares its prefix.
  return qKivoNodeComboBox::tr(" as...");
}

//----------------------------------------------------------------------------
QString qKivoNodeComboBoxPrivate::deletePrefix()
{
  return qKivoNodeComboBox::tr("Delete current ");
}

//----------------------------------------------------------------------------
QString qKivoNodeComboBoxPrivate::editPrefix()
{
  return qKivoNodeComboBox::tr("Edit current ");
}

//----------------------------------------------------------------------------
QString qKivoNodeComboBoxPrivate::renamePrefix()
{
  return qKivoNodeComboBox::tr("Rename current ");
}

//----------------------------------------------------------------------------
qKivoNodeComboBox::qKivoNodeComboBox(QWidget* parent)
  : QWidget(parent)
  , d_ptr(new qKivoNodeComboBoxPrivate(*this))
{
  Q_D(qKivoNodeComboBox);
  d->init(new qKivoSceneModel(this));
}

//----------------------------------------------------------------------------
qKivoNodeComboBox::qKivoNodeComboBox(QAbstractItemModel* sceneModel, QWidget* parent)
  : QWidget(parent)
  , d_ptr(new qKivoNodeComboBoxPrivate(*this))
{
  // The caller's model may already be wrapped in proxies. It is not reparented here, so its
  // lifetime stays with whoever created it.
  Q_D(qKivoNodeComboBox);
  d->init(sceneModel);
}

//----------------------------------------------------------------------------
qKivoNodeComboBox::qKivoNodeComboBox(qKivoNodeComboBoxPrivate* pimpl, QWidget* parent)
  : QWidget(parent)
  , d_ptr(pimpl)
{
  Q_D(qKivoNodeComboBox);
  d->init(new qKivoSceneModel(this));
}

//----------------------------------------------------------------------------
qKivoNodeComboBox::~qKivoNodeComboBox()
{
  Q_D(qKivoNodeComboBox);
  // The children (combo box, proxy, scene model) go after the private
  // object: none of their notifications may reach it any more.
  if (d->ComboBox)
  {
    disconnect(d->ComboBox, nullptr, this, nullptr);
    disconnect(d->ComboBox->view(), nullptr, this, nullptr);
    if (d->ComboBox->model())
    {
      disconnect(d->ComboBox->model(), nullptr, this, nullptr);
    }
  }
}

//----------------------------------------------------------------------------
vtkKivoScene* qKivoNodeComboBox::kivoScene() const
{
  Q_D(const qKivoNodeComboBox);
  return d->SceneModel ? d->SceneModel->kivoScene() : nullptr;
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qKivoNodeComboBox);
  if (scene == this->kivoScene())
  {
    return;
  }
  // Both values describe the old scene and must be read before the models switch.
  const QString oldCurrentNodeID = this->currentNodeID();
  const int oldNodeCount = this->nodeCount();

  d->NodeFactory->setKivoScene(scene);
  d->SceneModel->setKivoScene(scene);

  // The observer is taken off through ObservedScene because kivoScene() goes by the scene model,
  // which has already been switched.
  if (d->ObservedScene)
  {
    d->ObservedScene->RemoveObserver(d->CallBack);
  }
  d->ObservedScene = scene;
  if (scene)
  {
    scene->AddObserver(vtkKivoScene::NodeClassRegisteredEvent, d->CallBack);
  }

  d->updateNoneItem();
  d->updateActionItems();

  QAbstractItemModel* model = d->ComboBox->model();
  // The row at (0, 0) is the scene's own; making it the root leaves its children, that is None,
  // nodes and actions, as the combo box rows.
  d->ComboBox->setRootModelIndex(model ? model->index(0, 0) : QModelIndex());

  // Chooses what becomes current. If nodes were listed before, the same ID is tried in the new
  // scene. If not, an ID requested while there was no scene wins, and failing that the node the
  // combo box now shows. An ID that is not found selects the None row or nothing.
  QString nodeID = oldCurrentNodeID;
  if (oldNodeCount == 0)
  {
    nodeID = d->RequestedNodeID.isEmpty() ? this->currentNodeID() : d->RequestedNodeID;
  }
  this->setCurrentNodeID(nodeID);
  // Cleared after the selection, since setCurrentNodeID stores the ID again when the new scene is
  // null.
  d->RequestedNodeID.clear();

  d->updateDefaultText();
  this->setEnabled(scene != nullptr);
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoNodeComboBox::currentNode() const
{
  Q_D(const qKivoNodeComboBox);
  return d->currentKivoNode();
}

//----------------------------------------------------------------------------
QString qKivoNodeComboBox::currentNodeID() const
{
  return idOf(this->currentNode());
}

//----------------------------------------------------------------------------
QString qKivoNodeComboBox::currentNodeId() const
{
  qWarning() << "This function is deprecated. Use currentNodeID() instead";
  return this->currentNodeID();
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::setCurrentNode(vtkKivoNode* node)
{
  Q_D(qKivoNodeComboBox);
  if (!this->kivoScene())
  {
    d->RequestedNodeID.clear();
  }
  this->setCurrentNodeID(idOf(node));
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::setCurrentNode(const QString& nodeID)
{
  qWarning() << "This function is deprecated. Use setCurrentNodeID() instead";
  this->setCurrentNodeID(nodeID);
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::setCurrentNodeID(const QString& nodeID)
{
  Q_D(qKivoNodeComboBox);
  // Without a scene the ID cannot be found yet; it is remembered and applied by setKivoScene. The
  // rest still runs and shows no selection.
  if (!this->kivoScene())
  {
    d->RequestedNodeID = nodeID;
  }
  QAbstractItemModel* model = d->ComboBox->model();
  QAbstractItemView* view = d->ComboBox->view();
  const QModelIndexList found = d->indexesFromKivoNodeID(nodeID);
  if (found.isEmpty())
  {
    // An empty or unknown ID ends here, as does the ID of a node that the filter hides. With the
    // None row shown that means row 0; otherwise -1 clears the selection. The root is set again
    // first because combo box rows count from the scene's row.
    const QModelIndex sceneIndex = model ? model->index(0, 0) : QModelIndex();
    d->ComboBox->setRootModelIndex(sceneIndex);
    const bool noneShown = d->NoneEnabled && this->kivoScene();
    if (noneShown)
    {
      view->setCurrentIndex(model->index(0, d->ComboBox->modelColumn(), sceneIndex));
      d->ComboBox->setCurrentIndex(0);
    }
    else
    {
      view->setCurrentIndex(sceneIndex);
      d->ComboBox->setCurrentIndex(-1);
    }
    return;
  }
  const QModelIndex index = found.first();
  // In a tree popup the combo box's row number names a row under its root, not the node's
  // row under its group: the node's own row is current when the combo box reports its node.
  if (d->treePopup())
  {
    view->setCurrentIndex(index);
    // The key event is needed only when the combo box does not report the node yet; moving the
    // view's current index does not by itself choose a row.
    if (d->currentKivoNode() != d->kivoNodeFromIndex(index))
    {
      QKeyEvent confirm(QEvent::ShortcutOverride, Qt::Key_Enter, Qt::NoModifier);
      QApplication::sendEvent(view, &confirm);
    }
    return;
  }
  // The combo box's current row may differ from its popup's current row
  // (after a keyboard, wheel or index change): the combo box's decides.
  if (index == d->rowIndex(d->ComboBox->currentIndex()))
  {
    view->setCurrentIndex(index);
    // After a new root (a scene was set) the combo box may still hold the row of that number
    // under the old root: choosing the row again makes the node current, shown and announced.
    d->ComboBox->setCurrentIndex(d->ComboBox->currentIndex());
    return;
  }
  // The view moves first, because the key event below confirms whatever row the view has as
  // current.
  view->setCurrentIndex(index);
  // Confirms the row as a user's choice in the popup does, which also works
  // for rows under another parent in a tree popup.
  QKeyEvent confirm(QEvent::ShortcutOverride, Qt::Key_Enter, Qt::NoModifier);
  QApplication::sendEvent(view, &confirm);
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::setCurrentNodeIndex(int index)
{
  Q_D(qKivoNodeComboBox);
  if (index >= this->nodeCount())
  {
    index = -1;
  }
  // A tree popup numbers nodes by their place in the walk, so the node is fetched by that number
  // and set by its ID.
  if (d->treePopup() && index >= 0)
  {
    this->setCurrentNode(this->nodeFromIndex(index));
    return;
  }
  // Node numbers start after the None row. With it shown, node 2 is row 3 and -1 becomes row 0,
  // the None row itself; without it the numbers are equal and -1 clears the selection.
  const bool noneShown = d->NoneEnabled && this->kivoScene();
  d->ComboBox->setCurrentIndex(noneShown ? index + 1 : index);
}

//----------------------------------------------------------------------------
QStringList qKivoNodeComboBox::nodeTypes() const
{
  // The types live in the proxy, not here: if the combo box has a model of another class, this
  // list is empty and the filter setters have no effect.
  qKivoSortFilterProxyModel* proxy = this->sortFilterProxyModel();
  return proxy ? proxy->nodeTypes() : QStringList();
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::setNodeTypes(const QStringList& nodeTypes)
{
  Q_D(qKivoNodeComboBox);
  QStringList types = nodeTypes;
  // Drops empty entries, which would otherwise each get a create row of their own.
  types.removeAll(QString());
  if (qKivoSortFilterProxyModel* proxy = this->sortFilterProxyModel())
  {
    proxy->setNodeTypes(types);
  }
  d->updateDefaultText();
  d->updateActionItems();
}

//----------------------------------------------------------------------------
bool qKivoNodeComboBox::showHidden() const
{
  qKivoSortFilterProxyModel* proxy = this->sortFilterProxyModel();
  return proxy ? proxy->showHidden() : false;
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::setShowHidden(bool show)
{
  if (qKivoSortFilterProxyModel* proxy = this->sortFilterProxyModel())
  {
    proxy->setShowHidden(show);
  }
}

//----------------------------------------------------------------------------
bool qKivoNodeComboBox::showChildNodeTypes() const
{
  qKivoSortFilterProxyModel* proxy = this->sortFilterProxyModel();
  return proxy ? proxy->showChildNodeTypes() : true;
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::setShowChildNodeTypes(bool show)
{
  if (qKivoSortFilterProxyModel* proxy = this->sortFilterProxyModel())
  {
    proxy->setShowChildNodeTypes(show);
  }
}

//----------------------------------------------------------------------------
QStringList qKivoNodeComboBox::hideChildNodeTypes() const
{
  qKivoSortFilterProxyModel* proxy = this->sortFilterProxyModel();
  return proxy ? proxy->hideChildNodeTypes() : QStringList();
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::setHideChildNodeTypes(const QStringList& nodeTypes)
{
  if (qKivoSortFilterProxyModel* proxy = this->sortFilterProxyModel())
  {
    proxy->setHideChildNodeTypes(nodeTypes);
  }
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::setBaseName(const QString& baseName, const QString& nodeType)
{
  Q_D(qKivoNodeComboBox);
  // With a type only that type is touched. Without one the name goes to each type allowed at the
  // moment, so setNodeTypes has to come first and types added later are not covered.
  if (!nodeType.isEmpty())
  {
    d->NodeFactory->setBaseName(nodeType, baseName);
    return;
  }
  const QStringList nodeTypes = this->nodeTypes();
  if (nodeTypes.isEmpty())
  {
    qWarning("qKivoNodeComboBox::setBaseName failed: no node types have been set yet");
    return;
  }
  for (const QString& type : nodeTypes)
  {
    d->NodeFactory->setBaseName(type, baseName);
  }
}

//----------------------------------------------------------------------------
QString qKivoNodeComboBox::baseName(const QString& nodeType) const
{
  Q_D(const qKivoNodeComboBox);
  if (!nodeType.isEmpty())
  {
    return d->NodeFactory->baseName(nodeType);
  }
  const QStringList nodeTypes = this->nodeTypes();
  if (nodeTypes.isEmpty())
  {
    qWarning("qKivoNodeComboBox::baseName failed: no node types have been set yet");
    return QString();
  }
  return d->NodeFactory->baseName(nodeTypes.first());
}

//----------------------------------------------------------------------------
bool qKivoNodeComboBox::noneEnabled() const
{
  Q_D(const qKivoNodeComboBox);
  return d->NoneEnabled;
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::setNoneEnabled(bool enable)
{
  Q_D(qKivoNodeComboBox);
  if (d->NoneEnabled == enable)
  {
    return;
  }
  // Set first, as updateNoneItem reads it. Node numbers seen by callers do not shift, since the
  // conversions to rows take the None row into account.
  d->NoneEnabled = enable;
  d->updateNoneItem();
}

//----------------------------------------------------------------------------
QString qKivoNodeComboBox::noneDisplay() const
{
  Q_D(const qKivoNodeComboBox);
  return d->NoneDisplay;
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::setNoneDisplay(const QString& displayName)
{
  Q_D(qKivoNodeComboBox);
  if (d->NoneDisplay == displayName)
  {
    return;
  }
  d->NoneDisplay = displayName;
  d->updateNoneItem();
}

//----------------------------------------------------------------------------
// Each built-in action row is switched on and off through its text prefix.
#define qKivoNodeComboBoxActionRowProperty(getter, setter, member, prefix)                         \
  bool qKivoNodeComboBox::getter() const                                                           \
  {                                                                                                \
    Q_D(const qKivoNodeComboBox);                                                                  \
    return d->member;                                                                              \
  }                                                                                                \
  void qKivoNodeComboBox::setter(bool enable)                                                      \
  {                                                                                                \
    Q_D(qKivoNodeComboBox);                                                                        \
    d->setActionEnabled(d->member, enable, d->prefix(), #setter);                                  \
  }

// The setters give no result: when a caller's action already uses the prefix, the value stays
// false, which the getter shows. The setter's name is passed along for the debug message.
qKivoNodeComboBoxActionRowProperty(addEnabled, setAddEnabled, AddEnabled, createPrefix);
qKivoNodeComboBoxActionRowProperty(removeEnabled, setRemoveEnabled, RemoveEnabled, deletePrefix);
qKivoNodeComboBoxActionRowProperty(editEnabled, setEditEnabled, EditEnabled, editPrefix);
qKivoNodeComboBoxActionRowProperty(renameEnabled, setRenameEnabled, RenameEnabled, renamePrefix);

//----------------------------------------------------------------------------
QString qKivoNodeComboBox::interactionNodeSingletonTag() const
{
  Q_D(const qKivoNodeComboBox);
  return d->InteractionNodeSingletonTag;
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::setInteractionNodeSingletonTag(const QString& tag)
{
  Q_D(qKivoNodeComboBox);
  d->InteractionNodeSingletonTag = tag;
}

//----------------------------------------------------------------------------
bool qKivoNodeComboBox::selectNodeUponCreation() const
{
  Q_D(const qKivoNodeComboBox);
  return d->SelectNodeUponCreation;
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::setSelectNodeUponCreation(bool select)
{
  Q_D(qKivoNodeComboBox);
  d->SelectNodeUponCreation = select;
}

//----------------------------------------------------------------------------
QComboBox::SizeAdjustPolicy qKivoNodeComboBox::sizeAdjustPolicy() const
{
  Q_D(const qKivoNodeComboBox);
  return d->ComboBox->sizeAdjustPolicy();
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::setSizeAdjustPolicy(QComboBox::SizeAdjustPolicy policy)
{
  Q_D(qKivoNodeComboBox);
  d->ComboBox->setSizeAdjustPolicy(policy);
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::addAttribute(const QString& nodeType, const QString& attributeName,
                                     const QVariant& attributeValue)
{
  Q_D(qKivoNodeComboBox);
  if (nodeType == "vtkKivoScalarVolumeNode" && attributeName == "LabelMap")
  {
    qWarning() << "vtkKivoScalarVolumeNode does not have a LabelMap attribute anymore. Update "
                  "your code according to "
                  "https://halvane.readthedocs.io/en/latest/developer_guide/"
                  "label_maps_to_segmentations.html";
    return;
  }
  // The attribute goes to both sides; without the factory's part a node created here would lack
  // what the filter asks for. The factory gets text and no node type, the filter gets the original
  // value for the given type.
  d->NodeFactory->addAttribute(attributeName, attributeValue.toString());
  if (qKivoSortFilterProxyModel* proxy = this->sortFilterProxyModel())
  {
    proxy->addAttribute(nodeType, attributeName, attributeValue);
  }
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::removeAttribute(const QString& nodeType, const QString& attributeName)
{
  Q_D(qKivoNodeComboBox);
  d->NodeFactory->removeAttribute(attributeName);
  if (qKivoSortFilterProxyModel* proxy = this->sortFilterProxyModel())
  {
    proxy->removeAttribute(nodeType, attributeName);
  }
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::setNodeTypeLabel(const QString& label, const QString& nodeType)
{
  Q_D(qKivoNodeComboBox);
  if (nodeType.isEmpty())
  {
    qWarning() << Q_FUNC_INFO << " failed: nodeType is invalid";
    return;
  }
  // An empty label removes the override, and nodeTypeLabel goes back to the scene's name for the
  // class.
  if (label.isEmpty())
  {
    d->NodeTypeLabels.remove(nodeType);
  }
  else
  {
    d->NodeTypeLabels[nodeType] = label;
  }
  d->updateDefaultText();
  d->updateActionItems();
}

//----------------------------------------------------------------------------
QString qKivoNodeComboBox::nodeTypeLabel(const QString& nodeType) const
{
  Q_D(const qKivoNodeComboBox);
  // Three sources in order: the label set by a caller, the scene's display name for the class,
  // then the word node. setNodeTypeLabel stores no empty labels, so a stored one can be used as it
  // is.
  const auto label = d->NodeTypeLabels.constFind(nodeType);
  if (label != d->NodeTypeLabels.constEnd())
  {
    return label.value();
  }
  if (vtkKivoScene* scene = this->kivoScene())
  {
    const std::string displayName =
      scene->GetTypeDisplayNameByClassName(nodeType.toUtf8().constData());
    if (!displayName.empty())
    {
      return QString::fromStdString(displayName);
    }
  }
  return tr("node");
}

//----------------------------------------------------------------------------
int qKivoNodeComboBox::nodeCount() const
{
  Q_D(const qKivoNodeComboBox);
  QStandardItem* sceneItem = d->SceneModel ? d->SceneModel->kivoSceneItem() : nullptr;
  if (!this->kivoScene() || !sceneItem)
  {
    return 0;
  }
  // In a tree the combo box counts the group rows under its root, not the nodes under them.
  if (d->treePopup())
  {
    return d->treeNodeIndexes().size();
  }
  // Counts by subtraction: 8 rows with one None row and four action rows leave 3 nodes. The bound
  // at 0 covers a combo box that shows fewer rows than the scene model lists as extra.
  const int count = d->ComboBox->count() - d->SceneModel->preItems(sceneItem).count() -
                    d->SceneModel->postItems(sceneItem).count();
  return qMax(0, count);
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoNodeComboBox::nodeFromIndex(int index) const
{
  Q_D(const qKivoNodeComboBox);
  // Numbers run from 0 to nodeCount() - 1 and leave the None row out; other numbers give null.
  // emitCurrentNodeChanged relies on that when it asks for number -1 of an empty list.
  if (index < 0 || index >= this->nodeCount())
  {
    return nullptr;
  }
  if (d->treePopup())
  {
    return d->kivoNodeFromIndex(d->treeNodeIndexes().value(index));
  }
  return d->kivoNode(d->NoneEnabled ? index + 1 : index);
}

//----------------------------------------------------------------------------
QList<vtkKivoNode*> qKivoNodeComboBox::nodes() const
{
  Q_D(const qKivoNodeComboBox);
  QList<vtkKivoNode*> nodes;
  // One walk serves the whole list, whereas nodeFromIndex would walk the tree again for each
  // number.
  if (d->treePopup())
  {
    for (const QModelIndex& index : d->treeNodeIndexes())
    {
      nodes << d->kivoNodeFromIndex(index);
    }
    return nodes;
  }
  const int count = this->nodeCount();
  for (int index = 0; index < count; ++index)
  {
    if (vtkKivoNode* node = this->nodeFromIndex(index))
    {
      nodes << node;
    }
  }
  return nodes;
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::addMenuAction(QAction* newAction)
{
  Q_D(qKivoNodeComboBox);
  if (!newAction)
  {
    return;
  }
  // The text identifies an action later, so a second action with the same text could not be told
  // from the first and is refused.
  const QString text = newAction->text();
  for (QAction* action : d->UserMenuActions)
  {
    if (action && action->text() == text)
    {
      qDebug().noquote() << "addMenuAction: duplicate action text of " + text +
                              ", not adding this action";
      return;
    }
  }
  // Counterpart of the check in setActionEnabled: only prefixes of enabled actions are blocked.
  // "Delete current view" is accepted while removal is disabled, and removal can then not be
  // enabled as long as that action is present.
  if ((d->AddEnabled && text.startsWith(d->createPrefix())) ||
      (d->RemoveEnabled && text.startsWith(d->deletePrefix())) ||
      (d->EditEnabled && text.startsWith(d->editPrefix())) ||
      (d->RenameEnabled && text.startsWith(d->renamePrefix())))
  {
    qDebug().noquote() << "addMenuAction: warning: the text on this action, " + text +
                            ", matches the start of an enabled default action text and will "
                            "not get triggered, not adding it.";
    return;
  }
  d->UserMenuActions << newAction;
  d->updateActionItems();
}

//----------------------------------------------------------------------------
QAbstractItemModel* qKivoNodeComboBox::model() const
{
  Q_D(const qKivoNodeComboBox);
  return d->ComboBox ? d->ComboBox->model() : nullptr;
}

//----------------------------------------------------------------------------
qKivoSortFilterProxyModel* qKivoNodeComboBox::sortFilterProxyModel() const
{
  return qobject_cast<qKivoSortFilterProxyModel*>(this->model());
}

//----------------------------------------------------------------------------
qKivoSceneModel* qKivoNodeComboBox::sceneModel() const
{
  qKivoSortFilterProxyModel* proxy = this->sortFilterProxyModel();
  // Looks only one level down: null if another proxy lies between the filter and the scene model.
  // rootModel() returns the scene model that init found beneath however many proxies.
  return proxy ? qobject_cast<qKivoSceneModel*>(proxy->sourceModel()) : nullptr;
}

//----------------------------------------------------------------------------
QAbstractItemModel* qKivoNodeComboBox::rootModel() const
{
  Q_D(const qKivoNodeComboBox);
  return d->SceneModel;
}

//----------------------------------------------------------------------------
qKivoNodeFactory* qKivoNodeComboBox::nodeFactory() const
{
  Q_D(const qKivoNodeComboBox);
  return d->NodeFactory;
}

//----------------------------------------------------------------------------
QComboBox* qKivoNodeComboBox::comboBox() const
{
  Q_D(const qKivoNodeComboBox);
  return d->ComboBox;
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::setComboBox(QComboBox* comboBox)
{
  Q_D(qKivoNodeComboBox);
  if (comboBox == d->ComboBox)
  {
    return;
  }
  // Takes over comboBox and deletes the previous one. The model is read from the old box and moved
  // to the new one before the old is deleted; in init there is no old box and the model follows
  // later.
  QComboBox* oldComboBox = d->ComboBox;
  QAbstractItemModel* oldModel = oldComboBox ? oldComboBox->model() : nullptr;

  this->layout()->addWidget(comboBox);
  d->ComboBox = comboBox;
  this->setFocusProxy(comboBox);
  d->setModel(oldModel);
  // Connected after setModel, so switching the model does not announce a current node.
  connect(comboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(emitCurrentNodeChanged()));
  connect(comboBox, SIGNAL(activated(int)), this, SLOT(emitNodeActivated(int)));
  connect(comboBox->view(), SIGNAL(clicked(QModelIndex)), this,
          SLOT(activateExtraItem(QModelIndex)), Qt::UniqueConnection);
  comboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  delete oldComboBox;
  // QComboBoxListView is the view class Qt puts in by default; with it the delegate is set even if
  // neither of the two kinds is installed. With another view only a delegate made here is
  // exchanged.
  d->updateDelegate(QByteArray(comboBox->view()->metaObject()->className()) == "QComboBoxListView");
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoNodeComboBox::addNode(QString nodeType)
{
  Q_D(qKivoNodeComboBox);
  if (!this->nodeTypes().contains(nodeType))
  {
    qWarning("qKivoNodeComboBox::addNode() attempted with node type %s, which is not among the "
             "allowed node types",
             nodeType.toLocal8Bit().constData());
    return nullptr;
  }
  vtkKivoNode* node = d->NodeFactory->createNode(nodeType);
  if (!node)
  {
    qWarning("qKivoNodeComboBox::addNode() failed with node type %s",
             nodeType.toLocal8Bit().constData());
    return nullptr;
  }
  // Selection comes before the signal, so receivers find the new node already current when
  // SelectNodeUponCreation is set.
  if (d->SelectNodeUponCreation)
  {
    this->setCurrentNode(node);
  }
  emit this->nodeAddedByUser(node);
  return node;
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoNodeComboBox::addNode()
{
  const QStringList nodeTypes = this->nodeTypes();
  if (nodeTypes.isEmpty())
  {
    return nullptr;
  }
  return this->addNode(nodeTypes.first());
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::removeCurrentNode()
{
  vtkKivoScene* scene = this->kivoScene();
  vtkKivoNode* node = this->currentNode();
  if (!scene || !node)
  {
    return;
  }
  // The combo box is not touched here: it reacts to the row removal, through
  // emitNodesAboutToBeRemoved and then refreshIfCurrentNodeHidden.
  scene->RemoveNode(node);
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::editCurrentNode()
{
  vtkKivoNode* node = this->currentNode();
  // Emitted in each case, also with a null node or without a tag, so a caller can do the editing
  // itself after setting an empty tag.
  emit this->nodeAboutToBeEdited(node);
  const QString tag = this->interactionNodeSingletonTag();
  vtkKivoScene* scene = this->kivoScene();
  if (tag.isEmpty() || !scene)
  {
    return;
  }
  vtkKivoInteractionNode* interactionNode = vtkKivoInteractionNode::SafeDownCast(
    scene->GetSingletonNode(tag.toUtf8().constData(), "vtkKivoInteractionNode"));
  if (!interactionNode)
  {
    qWarning().noquote() << Q_FUNC_INFO << "failed: interaction node not found with singleton tag"
                         << tag;
    return;
  }
  interactionNode->EditNode(node);
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::renameCurrentNode()
{
  vtkKivoNode* node = this->currentNode();
  if (!node)
  {
    return;
  }
  // The dialog runs an event loop: the node may go meanwhile.
  vtkWeakPointer<vtkKivoNode> nodeToRename = node;
  QString name = QString::fromUtf8(node->GetName() ? node->GetName() : "");
  const QString title = "Rename " + this->nodeTypeLabel(node->GetClassName());
  if (!this->askNodeName(title, "New name:", name) || !nodeToRename)
  {
    return;
  }
  nodeToRename->SetName(name.toUtf8().constData());
  emit this->currentNodeRenamed(name);
}

//----------------------------------------------------------------------------
bool qKivoNodeComboBox::askNodeName(const QString& windowTitle, const QString& label, QString& name)
{
  return qKivoUtils::askNodeName(this, windowTitle, label, name);
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::activateExtraItem(const QModelIndex& index)
{
  // Decides by the row's text which action was clicked. The order of the tests matters: the create
  // row and its " as..." variant share a prefix, and caller actions come last, after the enabled
  // built-in ones.
  Q_D(qKivoNodeComboBox);
  // Node rows and the None row are choices, never actions, whatever their text.
  if (index.data(qKivoSceneModel::NodeIDRole).toString() != "postItem")
  {
    return;
  }
  // Read before the popup closes and the scene changes, since the index may not survive either.
  const QString text = index.data(Qt::DisplayRole).toString();
  const QString createPrefix = d->createPrefix();
  const QString asSuffix = d->createAsSuffix();
  // Reverse of nodeTypeLabel over the allowed types. An unknown label gives an empty type, which
  // addNode refuses.
  auto nodeTypeOfLabel = [this](const QString& label)
  {
    QString found;
    for (const QString& nodeType : this->nodeTypes())
    {
      if (this->nodeTypeLabel(nodeType) == label)
      {
        found = nodeType; // the last one wins
      }
    }
    return found;
  };

  if (d->AddEnabled && text.startsWith(createPrefix) && !text.endsWith(asSuffix))
  {
    d->ComboBox->hidePopup();
    this->addNode(nodeTypeOfLabel(text.mid(createPrefix.length())));
  }
  else if (d->RemoveEnabled && text.startsWith(d->deletePrefix()))
  {
    d->ComboBox->hidePopup();
    this->removeCurrentNode();
  }
  else if (d->EditEnabled && text.startsWith(d->editPrefix()))
  {
    d->ComboBox->hidePopup();
    this->editCurrentNode();
  }
  else if (d->RenameEnabled && text.startsWith(d->renamePrefix()))
  {
    d->ComboBox->hidePopup();
    this->renameCurrentNode();
  }
  else if (d->RenameEnabled && d->AddEnabled && text.startsWith(createPrefix) &&
           text.endsWith(asSuffix))
  {
    d->ComboBox->hidePopup();
    // Takes the label from the middle: "Create new Volume as..." has 23 characters, and 23 - 11 -
    // 6 leaves the 6 of "Volume".
    const QString label =
      text.mid(createPrefix.length(), text.length() - createPrefix.length() - asSuffix.length());
    this->addNode(nodeTypeOfLabel(label));
    this->renameCurrentNode();
  }
  else
  {
    // The exact text first, so that "Export" never answers "Export all"; a
    // text that only starts with an action's text is a fallback for texts
    // translated after the rows were made.
    QAction* clicked = nullptr;
    for (QAction* action : d->UserMenuActions)
    {
      if (action && action->text() == text)
      {
        clicked = action;
        break;
      }
    }
    for (int i = 0; !clicked && i < d->UserMenuActions.count(); ++i)
    {
      QAction* action = d->UserMenuActions.at(i);
      if (action && text.startsWith(action->text()))
      {
        clicked = action;
      }
    }
    if (clicked)
    {
      // The popup closes before the action runs, as in the branches above, because an action may
      // open a dialog or change the rows.
      d->ComboBox->hidePopup();
      clicked->trigger();
    }
  }
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::emitCurrentNodeChanged()
{
  Q_D(qKivoNodeComboBox);
  const int currentIndex = d->ComboBox->currentIndex();
  vtkKivoNode* node = d->currentKivoNode();
  // Having no node is legitimate on row 0 with None shown, and on -1 without it. With 3 nodes and
  // no None row, row 3 is an extra row, so node 2 is chosen instead; that choice comes back here
  // through the row change and sends the signals, so nothing is sent now.
  const bool noneShown = d->NoneEnabled && this->kivoScene();
  if (!node && ((noneShown && currentIndex != 0) || (!noneShown && currentIndex != -1)))
  {
    // An action row (or no row beside the None row) is never current: the
    // last node takes its place.
    if (vtkKivoNode* lastNode = this->nodeFromIndex(this->nodeCount() - 1))
    {
      this->setCurrentNode(lastNode);
    }
    return;
  }
  // Same news in three forms, for receivers that want the node, a flag or the ID. With no node
  // they carry null, false and an empty string.
  emit this->currentNodeChanged(node);
  emit this->currentNodeChanged(node != nullptr);
  emit this->currentNodeIDChanged(idOf(node));
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::emitNodeActivated(int currentIndex)
{
  Q_D(qKivoNodeComboBox);
  // The activated row is the current one.
  vtkKivoNode* node = d->treePopup() ? d->currentKivoNode() : d->kivoNode(currentIndex);
  // An activated action row sends nothing here; activateExtraItem handles it from the click. The
  // None row sends a null node.
  const bool noneShown = d->NoneEnabled && this->kivoScene();
  if (node || (noneShown && currentIndex == 0))
  {
    emit this->nodeActivated(node);
  }
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::emitNodesAdded(const QModelIndex& parent, int start, int end)
{
  Q_D(qKivoNodeComboBox);
  // The indexes belong to the model that sent the signal; a call without a sender falls back to
  // the combo box's model.
  QAbstractItemModel* model = qobject_cast<QAbstractItemModel*>(this->sender());
  if (!model)
  {
    model = d->ComboBox->model();
  }
  for (int row = start; row <= end; ++row)
  {
    // Rows without a node, such as None and the action rows, are passed over. The signal comes
    // from the combo box's own model, so a node that a filter change lets in is reported as added
    // too.
    if (vtkKivoNode* node = d->kivoNodeFromIndex(model->index(row, 0, parent)))
    {
      emit this->nodeAdded(node);
    }
  }
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::emitNodesAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
  Q_D(qKivoNodeComboBox);
  QAbstractItemModel* model = qobject_cast<QAbstractItemModel*>(this->sender());
  if (!model)
  {
    model = d->ComboBox->model();
  }
  for (int row = start; row <= end; ++row)
  {
    // The rows still exist at this point, so their nodes can be resolved. A node that only drops
    // out of the filter is announced here as well, although it stays in the scene.
    if (vtkKivoNode* node = d->kivoNodeFromIndex(model->index(row, 0, parent)))
    {
      emit this->nodeAboutToBeRemoved(node);
    }
  }
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::refreshIfCurrentNodeHidden()
{
  Q_D(qKivoNodeComboBox);
  // A current node that can still be resolved needs nothing. Otherwise the empty ID below moves
  // the selection to the None row or to nothing, instead of leaving it on a row that has gone or
  // now shows something else.
  if (this->currentNode())
  {
    return;
  }
  if (!this->kivoScene())
  {
    d->RequestedNodeID.clear();
  }
  this->setCurrentNodeID(QString());
}

//----------------------------------------------------------------------------
void qKivoNodeComboBox::changeEvent(QEvent* event)
{
  Q_D(qKivoNodeComboBox);
  if (event->type() == QEvent::StyleChange)
  {
    // Another style may show the popup the other way, menu or list; false keeps a delegate of
    // another class that a caller installed.
    d->updateDelegate(false);
  }
  this->QWidget::changeEvent(event);
}

#include "moc_qKivoNodeComboBox.cpp"
