/*
 * Mirrors the item tree of a vtkKivoSubjectHierarchyNode as rows of a Qt standard item model and
 * writes edits made in a view back to the node. Events from the scene and the node enter through
 * onEvent(), which inserts, removes, moves or refreshes rows; the Rows table, kept current by the
 * model's own row signals, finds the row of an item ID. In the other direction an edited cell
 * passes through onItemChanged() to the node, while a drag inserts copies that
 * delayedItemChanged() applies a little later. PendingItemModified, RefreshingRow and the
 * dragged-item list keep one direction from setting off the other. During a batch process
 * refreshes and removals are skipped, and the tree is rebuilt at its end.
 */
#include "qKivoSubjectHierarchyModel_p.h"

#include "qOrvexSubjectHierarchyAbstractPlugin.h"
#include "qOrvexSubjectHierarchyDefaultPlugin.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "qOrvexCoreApplication.h"

#include "vtkKivoScene.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkKivoTransformNode.h"
#include "vtkKivoTransformableNode.h"
#include "vtkOrvexSubjectHierarchyModuleLogic.h"
#include "vtkOrvexTerminologiesModuleLogic.h"
#include "vtkOrvexTerminologyEntry.h"

#include <vtkCallbackCommand.h>
#include <vtkNew.h>
#include <vtkWeakPointer.h>

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace
{
// Put in the "what's this" text of the cells of the None row. updateItemFromSubjectHierarchyItem()
// leaves cells with this mark alone, as they stand for no hierarchy item.
const char* const ExtraItemMarker = "ExtraItem";
const char* const TransformMarker = "Transform";
// Attribute name on a hierarchy item. Children of an item that has it refuse drops, and reparent()
// will not let the default plug-in move items into or out of a branch where its value is
// non-empty.
const char* const VirtualBranchAttribute = "VirtualBranch";

/// Stops the callback observing the held object and holds \a object instead; false when
/// \a object is already held.
template<class T>
bool replaceObserved(vtkWeakPointer<T>& held, T* object, vtkCallbackCommand* callBack)
{
  // This also covers null replaced by null, so clearing something already clear does nothing. No
  // observers are added here: after a true result the caller must add its own to the new object.
  if (object == held)
  {
    return false;
  }
  // The pointer is weak and turns null when the object is destroyed, so an object that has already
  // gone is skipped here.
  if (held)
  {
    held->RemoveObserver(callBack);
  }
  held = object;
  return true;
}

/// Whether two cells' data are the same; icons are compared by their cache keys, as they are
/// set only when those differ.
bool sameCellData(const QMap<int, QVariant>& a, const QMap<int, QVariant>& b)
{
  if (a.size() != b.size())
  {
    return false;
  }
  // QMap iterates in key order, so the two maps can be walked side by side. The size test above
  // guarantees that the second iterator does not run past its end.
  for (auto itA = a.cbegin(), itB = b.cbegin(); itA != a.cend(); ++itA, ++itB)
  {
    if (itA.key() != itB.key())
    {
      return false;
    }
    // QIcon has no equality operator, so comparing the variants directly would not tell whether
    // two icons match.
    if (itA.value().userType() == QMetaType::QIcon && itB.value().userType() == QMetaType::QIcon)
    {
      if (itA.value().value<QIcon>().cacheKey() != itB.value().value<QIcon>().cacheKey())
      {
        return false;
      }
    }
    else if (itA.value() != itB.value())
    {
      return false;
    }
  }
  return true;
}

/// The cell's data by role, its flags included.
QMap<int, QVariant> cellData(const QStandardItem* cell)
{
  // A missing cell gives an empty map. A cell that does exist must already belong to a model,
  // because its data is read through that model.
  QMap<int, QVariant> data;
  if (!cell)
  {
    return data;
  }
  data = cell->model()->itemData(cell->index());
  // The flags are not an ordinary data role, so they are added under Qt::UserRole - 1, just below
  // the roles free for application data. A cell whose flags alone changed is then reported as
  // changed too.
  data.insert(Qt::UserRole - 1, int(cell->flags()));
  return data;
}

/// Sets the icon only when it differs, so that refreshing an unchanged cell emits nothing.
void setIconIfChanged(QStandardItem* item, const QIcon& icon)
{
  // Copies of one QIcon share a cache key, while two icons built separately from the same picture
  // do not. This test therefore relies on the icons being built once and reused, as the private
  // class's members are.
  if (item->icon().cacheKey() != icon.cacheKey())
  {
    item->setIcon(icon);
  }
}
} // namespace

//-----------------------------------------------------------------------------
qKivoSubjectHierarchyModelPrivate::qKivoSubjectHierarchyModelPrivate(
  qKivoSubjectHierarchyModel& object)
  : q_ptr(&object)
  , CallBack(vtkSmartPointer<vtkCallbackCommand>::New())
  , NoneDisplay(qKivoSubjectHierarchyModel::tr("None"))
  , VisibleIcon(":Icons/VisibleOn.png")
  , HiddenIcon(":Icons/VisibleOff.png")
  , PartiallyVisibleIcon(":Icons/VisiblePartially.png")
  , NoOwnerIcon(":Icons/Unknown.png")
  , WarningIcon(":Icons/Warning.png")
  , NoTransformIcon(":/Icons/NoTransform.png")
  , FolderTransformIcon(":/Icons/FolderTransform.png")
  , LinearTransformIcon(":/Icons/LinearTransform.png")
  , DeformableTransformIcon(":Icons/DeformableTransform.png")
{
  // Qt needs these types registered by name to copy them as arguments of queued signal
  // connections.
  qRegisterMetaType<QStandardItem*>("QStandardItem*");
  qRegisterMetaType<QList<vtkIdType>>("QList<vtkIdType>");
}

//-----------------------------------------------------------------------------
qKivoSubjectHierarchyModelPrivate::~qKivoSubjectHierarchyModelPrivate() = default;

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelPrivate::init()
{
  // Called from the model's constructors and not from this class's own, because the column setters
  // below reach back through the model's d_ptr, which is set only once this object is complete.
  Q_Q(qKivoSubjectHierarchyModel);
  // The callback gets the model as a raw pointer, which onEvent() casts back. The model's
  // destructor must therefore remove the callback from whatever is still observed.
  this->CallBack->SetClientData(q);
  this->CallBack->SetCallback(qKivoSubjectHierarchyModel::onEvent);
  this->DisplayUpdateTimer = new QTimer(q);
  // A single-shot timer with zero interval fires once when control returns to the event loop. A
  // burst of display changes, such as one for each item of a branch, thus ends in one refresh
  // pass.
  this->DisplayUpdateTimer->setSingleShot(true);
  this->DisplayUpdateTimer->setInterval(0);
  QObject::connect(this->DisplayUpdateTimer, &QTimer::timeout, q,
                   &qKivoSubjectHierarchyModel::updateDisplayModifiedItems);

  QObject::connect(q, &QStandardItemModel::itemChanged, q,
                   &qKivoSubjectHierarchyModel::onItemChanged);
  // Rows is maintained from the model's own signals, so inserting, taking or moving rows anywhere
  // in this code updates it without an explicit step. These connections must exist before the
  // first row is inserted.
  QObject::connect(q, &QAbstractItemModel::rowsInserted, q,
                   [this](const QModelIndex& parent, int first, int last)
                   { this->addRows(parent, first, last); });
  // The signal sent before the removal is used because the items still have to exist for their IDs
  // to be read.
  QObject::connect(q, &QAbstractItemModel::rowsAboutToBeRemoved, q,
                   [this](const QModelIndex& parent, int first, int last)
                   { this->removeRows(parent, first, last); });
  // A reset drops all rows at once without removal signals for them, so the table has to be
  // emptied here or it would keep pointers to deleted items.
  QObject::connect(q, &QAbstractItemModel::modelAboutToBeReset, q,
                   [this]() { this->Rows.clear(); });

  // Each setter also updates the column count. No hierarchy node is held yet, so there are no
  // items to load or refresh at this point.
  q->setNameColumn(0);
  q->setDescriptionColumn(1);
  q->setVisibilityColumn(2);
  q->setColorColumn(3);
  q->setTransformColumn(4);
  q->setIDColumn(5);

  // These labels go by position, not by the column numbers, so their order must match the numbers
  // set above. Columns 2, 3 and 4 have empty labels and get an icon below instead.
  q->setHorizontalHeaderLabels(QStringList() << qKivoSubjectHierarchyModel::tr("Node")
                                             << qKivoSubjectHierarchyModel::tr("Description") << ""
                                             << ""
                                             << "" << qKivoSubjectHierarchyModel::tr("IDs"));
  struct Header
  {
    int Column;
    const char* ToolTip;
    const char* Icon;
  };
  // QT_TR_NOOP just marks the texts for the translation tools; the translation itself happens when
  // tr() is called on them in the loop.
  const Header headers[] = {
    { q->nameColumn(), QT_TR_NOOP("Node name and type"), nullptr },
    { q->descriptionColumn(), QT_TR_NOOP("Node description"), nullptr },
    { q->visibilityColumn(), QT_TR_NOOP("Show/hide branch or node"),
      ":/Icons/Small/OrvexVisibleInvisible.png" },
    { q->colorColumn(), QT_TR_NOOP("Node color"), ":/Icons/Colors.png" },
    { q->transformColumn(), QT_TR_NOOP("Applied transform"), ":/Icons/Transform.png" },
    { q->idColumn(), QT_TR_NOOP("Node ID"), nullptr },
  };
  for (const Header& header : headers)
  {
    // A negative number means that the column is not shown, so it has no header to fill.
    if (header.Column < 0)
    {
      continue;
    }
    q->setHeaderData(header.Column, Qt::Horizontal, qKivoSubjectHierarchyModel::tr(header.ToolTip),
                     Qt::ToolTipRole);
    if (header.Icon)
    {
      q->setHeaderData(header.Column, Qt::Horizontal, QIcon(header.Icon), Qt::DecorationRole);
    }
  }

  qOrvexSubjectHierarchyPluginHandler::instance()->defaultPlugin()->setDefaultVisibilityIcons(
    this->VisibleIcon, this->HiddenIcon, this->PartiallyVisibleIcon);
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyModelPrivate::isBatchProcessing() const
{
  // False without a scene. While true, updateModelItems() and the removal handlers return early,
  // and the rebuild at the end of the batch brings their changes in; insertions of added items are
  // not held back.
  return this->KivoScene && (this->KivoScene->GetStates() & vtkKivoScene::BatchProcessState);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelPrivate::addBranch(QStandardItem* item)
{
  // Enters the row and everything below it into Rows, which maps an ID to its column 0 item. The
  // recursion is needed because inserting a ready-made branch sends one signal for its top row
  // alone. An ID already present is overwritten, which delayedItemChanged() uses to switch from
  // the old row to the dropped one.
  if (!item)
  {
    return;
  }
  const QVariant id = item->data(qKivoSubjectHierarchyModel::HierarchyItemIdRole);
  // The None row carries no ID and so stays out of the table.
  if (id.isValid())
  {
    this->Rows[id.toLongLong()] = item;
  }
  for (int row = 0; row < item->rowCount(); ++row)
  {
    this->addBranch(item->child(row, 0));
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelPrivate::removeBranch(QStandardItem* item)
{
  // The counterpart of addBranch(): removing a row signals that row and not its descendants, so
  // they are visited here.
  if (!item)
  {
    return;
  }
  const QVariant id = item->data(qKivoSubjectHierarchyModel::HierarchyItemIdRole);
  if (id.isValid())
  {
    // A drop's copy leaving leaves the item's own row in place
    auto found = this->Rows.find(id.toLongLong());
    if (found != this->Rows.end() && found.value() == item)
    {
      this->Rows.erase(found);
    }
  }
  for (int row = 0; row < item->rowCount(); ++row)
  {
    this->removeBranch(item->child(row, 0));
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelPrivate::addRows(const QModelIndex& parent, int first, int last)
{
  Q_Q(qKivoSubjectHierarchyModel);
  // Set by dropMimeData() while the base class inserts its copies. Registering them now would
  // redirect lookups of the dragged items from their original rows to the copies.
  if (this->InsertingDroppedCopies)
  {
    return;
  }
  // Qt describes top-level rows with an invalid parent index; their parent item is the invisible
  // root.
  QStandardItem* parentItem = parent.isValid() ? q->itemFromIndex(parent) : q->invisibleRootItem();
  for (int row = first; parentItem && row <= last; ++row)
  {
    this->addBranch(parentItem->child(row, 0));
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelPrivate::removeRows(const QModelIndex& parent, int first, int last)
{
  Q_Q(qKivoSubjectHierarchyModel);
  QStandardItem* parentItem = parent.isValid() ? q->itemFromIndex(parent) : q->invisibleRootItem();
  for (int row = first; parentItem && row <= last; ++row)
  {
    this->removeBranch(parentItem->child(row, 0));
  }
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyModelPrivate::moveRow(vtkIdType itemID, QStandardItem* item)
{
  // Brings a row to the place the hierarchy node gives it and tells whether it was moved. The row
  // goes under another parent when the parents differ, and otherwise to another position under the
  // same one. The scene item and cells not yet in the model are left alone, as they have no parent
  // item.
  Q_Q(qKivoSubjectHierarchyModel);
  QStandardItem* oldParentItem = item ? item->parent() : nullptr;
  if (!oldParentItem || !this->SubjectHierarchyNode || !q->canBeAChild(itemID))
  {
    return false;
  }
  const vtkIdType parentItemID = q->parentSubjectHierarchyItem(itemID);
  QStandardItem* newParentItem = q->itemFromSubjectHierarchyItem(parentItemID);
  if (!newParentItem)
  {
    // A hierarchy parent without a row falls back to the scene row, so the item stays visible.
    newParentItem = q->subjectHierarchySceneItem();
  }
  if (!newParentItem)
  {
    return false;
  }
  if (oldParentItem != newParentItem)
  {
    // takeRow() hands over the cells without deleting them, child rows included. The removal and
    // insertion signals take the branch out of Rows and put it back, so until the insertion the
    // item cannot be looked up by ID.
    const QList<QStandardItem*> rowItems = oldParentItem->takeRow(item->row());
    newParentItem->insertRow(q->subjectHierarchyItemIndex(itemID), rowItems);
    return true;
  }
  // Reordered under the same parent; a drop not applied yet has rows of its own there
  if (!this->DroppedCopies.isEmpty())
  {
    return false;
  }
  // With the None entry on, row 0 under the scene is not a hierarchy item, so positions in the
  // node lag the model's rows by one. Row 3 under the scene, for example, is compared with
  // position 2.
  const int noneRows =
    this->NoneEnabled && parentItemID == this->SubjectHierarchyNode->GetSceneItemID() ? 1 : 0;
  const int row = item->row();
  if (this->SubjectHierarchyNode->GetItemByPositionUnderParent(parentItemID, row - noneRows) ==
      itemID)
  {
    return false;
  }
  // The row is taken out before it is put back, so the highest place left is the current row count
  // minus one. With four rows, an index of 5 becomes 3, and after the take three rows remain, so
  // inserting at 3 appends.
  const int newRow = std::min(q->subjectHierarchyItemIndex(itemID), newParentItem->rowCount() - 1);
  if (newRow < 0 || newRow == row)
  {
    return false;
  }
  const QList<QStandardItem*> rowItems = newParentItem->takeRow(row);
  newParentItem->insertRow(newRow, rowItems);
  return true;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelPrivate::requestExpansion(vtkIdType itemID)
{
  Q_Q(qKivoSubjectHierarchyModel);
  // The model's signals are blocked while a row is refreshed, so a request sent now would be lost.
  // It is stored, and updateModelItems() sends it once the signals are on again.
  if (this->RefreshingRow)
  {
    this->HeldExpansionRequests << itemID;
  }
  else if (this->SubjectHierarchyNode && this->SubjectHierarchyNode->GetItemExpanded(itemID))
  {
    emit q->requestExpandItem(itemID);
  }
  else
  {
    emit q->requestCollapseItem(itemID);
  }
}

//-----------------------------------------------------------------------------
QStandardItem* qKivoSubjectHierarchyModelPrivate::insertSubjectHierarchyItem(vtkIdType itemID,
                                                                             int row)
{
  Q_Q(qKivoSubjectHierarchyModel);
  // Returns the existing row if there is one, so a repeated call inserts nothing. Otherwise a
  // missing parent is inserted first, which may climb several levels until an ancestor with a row
  // is found.
  QStandardItem* item = q->itemFromSubjectHierarchyItem(itemID);
  if (item)
  {
    return item;
  }
  const vtkIdType parentItemID = q->parentSubjectHierarchyItem(itemID);
  QStandardItem* parentItem = q->itemFromSubjectHierarchyItem(parentItemID);
  if (!parentItem)
  {
    // An item without a parent ID has no place in the tree, and the climb cannot go on.
    if (!parentItemID)
    {
      qCritical().noquote().nospace()
        << Q_FUNC_INFO << ": Unable to get parent for subject hierarchy item with ID " << itemID;
      return nullptr;
    }
    parentItem = q->insertSubjectHierarchyItem(parentItemID);
    if (!parentItem)
    {
      qCritical().noquote().nospace()
        << Q_FUNC_INFO << ": Failed to insert parent subject hierarchy item with ID "
        << parentItemID;
      return nullptr;
    }
  }
  item = q->insertSubjectHierarchyItem(itemID, parentItem, row);
  // The row must have been entered in Rows by the insertion signal. A difference means that
  // lookups by ID would reach another row than the one just returned.
  if (item != q->itemFromSubjectHierarchyItem(itemID))
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Item mismatch when inserting subject hierarchy item with ID " << itemID;
  }
  return item;
}

//-----------------------------------------------------------------------------
QString qKivoSubjectHierarchyModelPrivate::subjectHierarchyItemName(vtkIdType itemID) const
{
  // The word returned on failure looks like any other name to the caller, so this is fit for
  // messages, where reparent() uses it, and not for testing whether an item exists.
  if (!this->SubjectHierarchyNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return "Error";
  }
  return QString::fromStdString(this->SubjectHierarchyNode->GetItemName(itemID));
}

//-----------------------------------------------------------------------------
vtkOrvexTerminologiesModuleLogic* qKivoSubjectHierarchyModelPrivate::terminologiesLogic()
{
  // The lookup result is kept once found. A null result is not remembered as such, so the search
  // is repeated on later calls and succeeds when the module becomes available afterwards.
  if (!this->TerminologiesLogic)
  {
    qOrvexCoreApplication* app = qOrvexCoreApplication::application();
    this->TerminologiesLogic = vtkOrvexTerminologiesModuleLogic::SafeDownCast(
      app ? app->moduleLogic("Terminologies") : nullptr);
  }
  return this->TerminologiesLogic;
}

//-----------------------------------------------------------------------------
// qKivoSubjectHierarchyModel

//-----------------------------------------------------------------------------
qKivoSubjectHierarchyModel::qKivoSubjectHierarchyModel(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qKivoSubjectHierarchyModelPrivate(*this))
{
  Q_D(qKivoSubjectHierarchyModel);
  d->init();
}

//-----------------------------------------------------------------------------
qKivoSubjectHierarchyModel::qKivoSubjectHierarchyModel(qKivoSubjectHierarchyModelPrivate* pimpl,
                                                       QObject* parent)
  : Superclass(parent)
  , d_ptr(pimpl)
{
  // Lets a subclass supply its own private object, with the same setup run on it. The subclass
  // part of the model is not constructed yet, so a virtual method reached from init() runs in this
  // class's version.
  Q_D(qKivoSubjectHierarchyModel);
  d->init();
}

//-----------------------------------------------------------------------------
qKivoSubjectHierarchyModel::~qKivoSubjectHierarchyModel()
{
  // The callback holds a raw pointer to this model, so an event arriving after destruction would
  // use freed memory. The weak pointers are null for a node or scene that went first.
  Q_D(qKivoSubjectHierarchyModel);
  if (d->SubjectHierarchyNode)
  {
    d->SubjectHierarchyNode->RemoveObserver(d->CallBack);
  }
  if (d->KivoScene)
  {
    d->KivoScene->RemoveObserver(d->CallBack);
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::setKivoScene(vtkKivoScene* scene)
{
  // Replaces the scene and, through it, the hierarchy node with its rows. A null scene clears the
  // node as well, which empties the model; setting the scene already held does nothing.
  Q_D(qKivoSubjectHierarchyModel);
  if (!replaceObserved(d->KivoScene, scene, d->CallBack))
  {
    return;
  }
  if (!scene)
  {
    this->setSubjectHierarchyNode(nullptr);
    return;
  }
  this->setSubjectHierarchyNode(vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(scene));
  // Added after the tree has been loaded, so events raised while the hierarchy node is being
  // looked up do not reach the model.
  for (unsigned long event : { vtkKivoScene::EndCloseEvent, vtkKivoScene::EndImportEvent,
                               vtkKivoScene::StartBatchProcessEvent,
                               vtkKivoScene::EndBatchProcessEvent, vtkKivoScene::NodeRemovedEvent })
  {
    scene->AddObserver(event, d->CallBack);
  }
}

//-----------------------------------------------------------------------------
vtkKivoScene* qKivoSubjectHierarchyModel::kivoScene() const
{
  Q_D(const qKivoSubjectHierarchyModel);
  return d->KivoScene;
}

//-----------------------------------------------------------------------------
vtkKivoSubjectHierarchyNode* qKivoSubjectHierarchyModel::subjectHierarchyNode() const
{
  Q_D(const qKivoSubjectHierarchyModel);
  return d->SubjectHierarchyNode;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::setSubjectHierarchyNode(vtkKivoSubjectHierarchyNode* shNode)
{
  // Swaps the node whose items the rows stand for. The old rows are dropped and the new tree is
  // built before the observers are added, so no event can arrive for a half-built model.
  Q_D(qKivoSubjectHierarchyModel);
  if (!replaceObserved(d->SubjectHierarchyNode, shNode, d->CallBack))
  {
    return;
  }
  // Item IDs are those of one hierarchy node
  d->DisplayModifiedItems.clear();

  const int columns = this->columnCount();
  this->removeRows(0, this->rowCount());
  this->setColumnCount(columns);
  this->rebuildFromSubjectHierarchy();

  if (shNode)
  {
    // VTK calls observers with a higher priority first, and the default is 0. At -10 the row is
    // made after observers of default priority have handled the new item.
    shNode->AddObserver(vtkKivoSubjectHierarchyNode::SubjectHierarchyItemAddedEvent, d->CallBack,
                        -10.0);
    // Here the priority is raised instead, so the row is taken away before observers of default
    // priority react, and while the node still knows the item.
    shNode->AddObserver(vtkKivoSubjectHierarchyNode::SubjectHierarchyItemAboutToBeRemovedEvent,
                        d->CallBack, 10.0);
    for (unsigned long event :
         { vtkKivoSubjectHierarchyNode::SubjectHierarchyItemRemovedEvent,
           vtkKivoSubjectHierarchyNode::SubjectHierarchyItemModifiedEvent,
           vtkKivoSubjectHierarchyNode::SubjectHierarchyItemDisplayModifiedEvent,
           vtkKivoSubjectHierarchyNode::SubjectHierarchyItemTransformModifiedEvent,
           vtkKivoSubjectHierarchyNode::SubjectHierarchyItemReparentedEvent,
           vtkKivoSubjectHierarchyNode::SubjectHierarchyItemReorderedEvent })
    {
      // These changes are likewise shown after observers of default priority have dealt with them.
      shNode->AddObserver(event, d->CallBack, -10.0);
    }
  }
}

//-----------------------------------------------------------------------------
QStandardItem* qKivoSubjectHierarchyModel::subjectHierarchySceneItem() const
{
  Q_D(const qKivoSubjectHierarchyModel);
  // Without columns there can be no cell to hold the scene's ID, so there is no scene row either.
  // Callers must expect null.
  if (!d->SubjectHierarchyNode || this->maxColumnId() == -1)
  {
    return nullptr;
  }
  const vtkIdType sceneItemID = d->SubjectHierarchyNode->GetSceneItemID();
  // The scene row is found by its ID among the top-level rows rather than through Rows or by
  // assuming row 0.
  for (int row = 0; row < this->invisibleRootItem()->rowCount(); ++row)
  {
    QStandardItem* child = this->invisibleRootItem()->child(row, 0);
    const QVariant id = child ? child->data(HierarchyItemIdRole) : QVariant();
    if (id.isValid() && id.toLongLong() == sceneItemID)
    {
      return child;
    }
  }
  return nullptr;
}

//-----------------------------------------------------------------------------
QModelIndex qKivoSubjectHierarchyModel::subjectHierarchySceneIndex() const
{
  QStandardItem* sceneItem = this->subjectHierarchySceneItem();
  return sceneItem ? sceneItem->index() : QModelIndex();
}

//-----------------------------------------------------------------------------
vtkIdType qKivoSubjectHierarchyModel::subjectHierarchyItemFromIndex(const QModelIndex& index) const
{
  return this->subjectHierarchyItemFromItem(this->itemFromIndex(index));
}

//-----------------------------------------------------------------------------
vtkIdType qKivoSubjectHierarchyModel::subjectHierarchyItemFromItem(QStandardItem* item) const
{
  Q_D(const qKivoSubjectHierarchyModel);
  if (!item || !d->SubjectHierarchyNode)
  {
    return vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  }
  // Hierarchy cells carry the ID in every column, so a cell of any column will do. The None row
  // and the scene row's cells beyond column 0 have no ID and give the invalid one.
  const QVariant id = item->data(HierarchyItemIdRole);
  return id.isValid() ? id.toLongLong() : vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
}

//-----------------------------------------------------------------------------
QModelIndex qKivoSubjectHierarchyModel::indexFromSubjectHierarchyItem(vtkIdType itemID,
                                                                      int column) const
{
  Q_D(const qKivoSubjectHierarchyModel);
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    return QModelIndex();
  }
  // A table lookup instead of a search through the tree. The table holds column 0 items, so other
  // columns are reached as siblings in the same row.
  QStandardItem* item = d->Rows.value(itemID);
  if (!item)
  {
    return QModelIndex();
  }
  const QModelIndex itemIndex = item->index();
  if (column == 0)
  {
    return itemIndex;
  }
  // The column is checked against the parent's column count; one that is not there gives an
  // invalid index and an error message.
  if (column >= this->columnCount(itemIndex.parent()) || column < 0)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid column " << column;
    return QModelIndex();
  }
  return itemIndex.sibling(itemIndex.row(), column);
}

//-----------------------------------------------------------------------------
QStandardItem* qKivoSubjectHierarchyModel::itemFromSubjectHierarchyItem(vtkIdType itemID,
                                                                        int column) const
{
  const QModelIndex index = this->indexFromSubjectHierarchyItem(itemID, column);
  return index.isValid() ? this->itemFromIndex(index) : nullptr;
}

//-----------------------------------------------------------------------------
QModelIndexList qKivoSubjectHierarchyModel::indexes(vtkIdType itemID) const
{
  // Gives the indexes of the item's whole row, column 0 first, or an empty list when the scene row
  // or the item's row is absent.
  if (!this->subjectHierarchySceneItem())
  {
    return QModelIndexList();
  }
  const QModelIndex index = this->indexFromSubjectHierarchyItem(itemID);
  if (!index.isValid())
  {
    return QModelIndexList();
  }
  QModelIndexList result{ index };
  for (int column = 1; column < this->columnCount(index.parent()); ++column)
  {
    result << index.sibling(index.row(), column);
  }
  return result;
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyModel::canBeAChild(vtkIdType itemID) const
{
  Q_D(const qKivoSubjectHierarchyModel);
  if (!d->SubjectHierarchyNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return false;
  }
  // Any item may be moved under another except the scene, which is the root of the tree.
  return itemID && itemID != d->SubjectHierarchyNode->GetSceneItemID();
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyModel::canBeAParent(vtkIdType itemID) const
{
  Q_D(const qKivoSubjectHierarchyModel);
  if (!d->SubjectHierarchyNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return false;
  }
  // The scene qualifies here, unlike in canBeAChild(), so items can be put at the top level.
  return itemID != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
}

//-----------------------------------------------------------------------------
vtkIdType qKivoSubjectHierarchyModel::parentSubjectHierarchyItem(vtkIdType itemID) const
{
  Q_D(const qKivoSubjectHierarchyModel);
  if (!d->SubjectHierarchyNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  }
  return d->SubjectHierarchyNode->GetItemParent(itemID);
}

//-----------------------------------------------------------------------------
int qKivoSubjectHierarchyModel::subjectHierarchyItemIndex(vtkIdType itemID) const
{
  // Converts a position in the hierarchy to a row in the model. With the None entry on, position 0
  // under the scene is row 1, while positions under other parents stay as they are. The -1 given
  // without a hierarchy makes the insertion method append.
  Q_D(const qKivoSubjectHierarchyModel);
  if (!d->SubjectHierarchyNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return -1;
  }
  int position = d->SubjectHierarchyNode->GetItemPositionUnderParent(itemID);
  if (d->NoneEnabled &&
      d->SubjectHierarchyNode->GetItemParent(itemID) == d->SubjectHierarchyNode->GetSceneItemID())
  {
    ++position;
  }
  return position;
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyModel::isAncestorItem(vtkIdType child, vtkIdType ancestor) const
{
  Q_D(const qKivoSubjectHierarchyModel);
  if (!d->SubjectHierarchyNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return false;
  }
  // The walk starts at the child itself, so an item counts as its own ancestor. It climbs parent
  // by parent until the ancestor or the invalid ID that lies above the root is met.
  for (vtkIdType itemID = child; itemID != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
       itemID = d->SubjectHierarchyNode->GetItemParent(itemID))
  {
    if (itemID == ancestor)
    {
      return true;
    }
  }
  return false;
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyModel::isAffiliatedItem(vtkIdType itemA, vtkIdType itemB) const
{
  // True when both lie on one path to the root, in either order, or are the same item. Two
  // siblings are not affiliated.
  return this->isAncestorItem(itemA, itemB) || this->isAncestorItem(itemB, itemA);
}

//-----------------------------------------------------------------------------
// Columns

#define qKivoSubjectHierarchyModelColumnAccessors(getter, setter, member)                          \
  int qKivoSubjectHierarchyModel::getter() const                                                   \
  {                                                                                                \
    Q_D(const qKivoSubjectHierarchyModel);                                                         \
    return d->member;                                                                              \
  }                                                                                                \
  void qKivoSubjectHierarchyModel::setter(int column)                                              \
  {                                                                                                \
    Q_D(qKivoSubjectHierarchyModel);                                                               \
    d->member = column;                                                                            \
    this->updateColumnCount();                                                                     \
  }

// Each setter changes one column number and then calls updateColumnCount(), so it can rebuild the
// tree or refresh all rows. A negative number takes the column away.
qKivoSubjectHierarchyModelColumnAccessors(nameColumn, setNameColumn, NameColumn)
  qKivoSubjectHierarchyModelColumnAccessors(descriptionColumn, setDescriptionColumn,
                                            DescriptionColumn)
    qKivoSubjectHierarchyModelColumnAccessors(visibilityColumn, setVisibilityColumn,
                                              VisibilityColumn)
      qKivoSubjectHierarchyModelColumnAccessors(colorColumn, setColorColumn, ColorColumn)
        qKivoSubjectHierarchyModelColumnAccessors(transformColumn, setTransformColumn,
                                                  TransformColumn)
          qKivoSubjectHierarchyModelColumnAccessors(idColumn, setIDColumn, IDColumn)

  //-----------------------------------------------------------------------------
  int qKivoSubjectHierarchyModel::maxColumnId() const
{
  // The -1 in the list is a floor, so the result is -1 when all columns are absent, however
  // negative their numbers. Columns 0 to 5 give 5 and a column count of 6; no columns give a count
  // of 0.
  Q_D(const qKivoSubjectHierarchyModel);
  return std::max({ d->NameColumn, d->DescriptionColumn, d->VisibilityColumn, d->ColorColumn,
                    d->TransformColumn, d->IDColumn, -1 });
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::updateColumnCount()
{
  Q_D(qKivoSubjectHierarchyModel);
  const int oldColumnCount = this->columnCount();
  this->setColumnCount(this->maxColumnId() + 1);
  // Coming from zero columns there was nowhere to put a scene row, so the tree has to be built.
  // Otherwise the rows exist and are refreshed one by one, since their cells may now show other
  // data.
  if (oldColumnCount == 0)
  {
    this->rebuildFromSubjectHierarchy();
  }
  else if (d->SubjectHierarchyNode)
  {
    std::vector<vtkIdType> itemIDs;
    d->SubjectHierarchyNode->GetItemChildren(d->SubjectHierarchyNode->GetSceneItemID(), itemIDs,
                                             true);
    for (vtkIdType itemID : itemIDs)
    {
      this->updateModelItems(itemID);
    }
  }
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyModel::noneEnabled() const
{
  Q_D(const qKivoSubjectHierarchyModel);
  return d->NoneEnabled;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::setNoneEnabled(bool enabled)
{
  Q_D(qKivoSubjectHierarchyModel);
  if (d->NoneEnabled == enabled)
  {
    return;
  }
  d->NoneEnabled = enabled;
  // The None row shifts all other rows under the scene by one, so the tree is built again with or
  // without it.
  this->rebuildFromSubjectHierarchy();
}

//-----------------------------------------------------------------------------
QString qKivoSubjectHierarchyModel::noneDisplay() const
{
  Q_D(const qKivoSubjectHierarchyModel);
  return d->NoneDisplay;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::setNoneDisplay(const QString& displayText)
{
  Q_D(qKivoSubjectHierarchyModel);
  if (d->NoneDisplay == displayText)
  {
    return;
  }
  d->NoneDisplay = displayText;
  QStandardItem* sceneItem = this->subjectHierarchySceneItem();
  // The None row is the first child of the scene row, so its text can be changed in place without
  // a rebuild. When it is not there now, the stored text is used by the next rebuild that makes
  // it.
  if (d->NoneEnabled && sceneItem && sceneItem->rowCount() > 0 && d->NameColumn >= 0)
  {
    if (QStandardItem* noneItem = sceneItem->child(0, d->NameColumn))
    {
      noneItem->setText(displayText);
    }
  }
}

//-----------------------------------------------------------------------------
// Rows

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::rebuildFromSubjectHierarchy()
{
  // Throws away the rows under the scene and makes them anew from the hierarchy node. It runs
  // after a change of node, an import, the end of a batch process and a change of the None
  // setting, and ends with a signal that the tree is complete.
  Q_D(qKivoSubjectHierarchyModel);
  // These indexes point at rows that are about to be deleted.
  d->DroppedCopies.clear();
  // The root is enabled but takes no drops, so a view cannot drop an item beside the scene row.
  this->invisibleRootItem()->setFlags(Qt::ItemIsEnabled);

  // Without a node the model is emptied but keeps its columns and headers, and the update signal
  // at the end is not sent.
  if (!d->SubjectHierarchyNode)
  {
    const int columns = this->columnCount();
    this->removeRows(0, this->rowCount());
    this->setColumnCount(columns);
    return;
  }

  const vtkIdType sceneItemID = d->SubjectHierarchyNode->GetSceneItemID();
  QStandardItem* sceneItem = this->subjectHierarchySceneItem();
  // An existing scene row is kept and only its children are replaced, so indexes that point at the
  // scene stay valid across a rebuild.
  if (sceneItem)
  {
    d->Rows.remove(sceneItem->data(HierarchyItemIdRole).toLongLong());
    sceneItem->setData(QVariant::fromValue<qlonglong>(sceneItemID), HierarchyItemIdRole);
    d->Rows[sceneItemID] = sceneItem;
  }
  else if (this->maxColumnId() >= 0)
  {
    sceneItem = new QStandardItem;
    // The scene takes drops but can be neither selected, dragged nor edited.
    sceneItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
    sceneItem->setText("Scene");
    sceneItem->setData(QVariant::fromValue<qlonglong>(sceneItemID), HierarchyItemIdRole);
    QList<QStandardItem*> sceneRow{ sceneItem };
    for (int column = 1; column <= this->maxColumnId(); ++column)
    {
      auto* emptyItem = new QStandardItem;
      // Cells beyond column 0 have no flags, so the rest of the scene's row is inert.
      emptyItem->setFlags(Qt::NoItemFlags);
      sceneRow << emptyItem;
    }
    sceneItem->setColumnCount(this->columnCount());
    this->insertRow(0, sceneRow);
  }
  // Looked up again to be sure that the row is in the model. With no columns no row was made, and
  // the rebuild ends here with the error.
  sceneItem = this->subjectHierarchySceneItem();
  if (!sceneItem)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to create subject hierarchy scene item";
    return;
  }

  if (sceneItem->rowCount() > 0)
  {
    sceneItem->removeRows(0, sceneItem->rowCount());
  }

  // The None row has no item ID, so a selection of it reads as the invalid item. Just its name
  // cell can be selected.
  if (d->NoneEnabled)
  {
    QList<QStandardItem*> noneRow;
    for (int column = 0; column <= this->maxColumnId(); ++column)
    {
      auto* noneItem = new QStandardItem;
      noneItem->setWhatsThis(ExtraItemMarker);
      if (column == d->NameColumn)
      {
        noneItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        noneItem->setText(d->NoneDisplay);
        noneItem->setToolTip("Indicate empty selection");
      }
      else
      {
        noneItem->setFlags(Qt::NoItemFlags);
      }
      noneRow << noneItem;
    }
    sceneItem->insertRow(0, noneRow);
  }

  // The rows are made outside the model, every parent before its children and the children of
  // one parent in their order, and go into it as the scene row's children at the end: rows
  // inserted one by one into the model would each update every cached index
  std::vector<vtkIdType> itemIDs;
  d->SubjectHierarchyNode->GetItemChildren(sceneItemID, itemIDs, true);
  QHash<vtkIdType, QStandardItem*> madeRows;
  QList<QList<QStandardItem*>> topLevelRows;
  for (vtkIdType itemID : itemIDs)
  {
    QList<QStandardItem*> row;
    for (int column = 0; column <= this->maxColumnId(); ++column)
    {
      auto* item = new QStandardItem;
      this->updateItemFromSubjectHierarchyItem(item, itemID, column);
      row << item;
    }
    // The rows are outside the model here and thus missing from Rows, so parents are found in the
    // local table. This works because a parent precedes its children in the list. An item whose
    // parent is not in the table goes directly under the scene.
    QStandardItem* parentItem = madeRows.value(d->SubjectHierarchyNode->GetItemParent(itemID));
    if (parentItem)
    {
      parentItem->appendRow(row);
    }
    else
    {
      topLevelRows << row;
    }
    madeRows[itemID] = row.first();
  }
  for (const QList<QStandardItem*>& row : topLevelRows)
  {
    // Appending a top-level row brings in its whole branch, and addRows() registers the items in
    // it by recursion.
    sceneItem->appendRow(row);
  }
  // A second pass over the name cells, because filling them asks the view to expand or collapse
  // the item, and the view could not find the rows while they were outside the model. The texts
  // are the same as before, so this time mostly the expansion requests matter.
  for (vtkIdType itemID : itemIDs)
  {
    QStandardItem* item = madeRows.value(itemID);
    if (d->NameColumn >= 0)
    {
      QStandardItem* nameItem = item->parent()->child(item->row(), d->NameColumn);
      this->updateItemDataFromSubjectHierarchyItem(nameItem, itemID, d->NameColumn);
    }
  }
  emit subjectHierarchyUpdated();
}

//-----------------------------------------------------------------------------
QStandardItem* qKivoSubjectHierarchyModel::insertSubjectHierarchyItem(vtkIdType itemID)
{
  Q_D(qKivoSubjectHierarchyModel);
  // The row comes from the node's own order, with room for the None row. It is worked out before
  // any missing ancestor is inserted.
  return d->insertSubjectHierarchyItem(itemID, this->subjectHierarchyItemIndex(itemID));
}

//-----------------------------------------------------------------------------
QStandardItem* qKivoSubjectHierarchyModel::insertSubjectHierarchyItem(vtkIdType itemID,
                                                                      QStandardItem* parent,
                                                                      int row)
{
  // Makes one cell per column and puts them under the given parent. The cells are filled while
  // still outside the model, so no change signals go out and nothing is written back to the node.
  Q_D(qKivoSubjectHierarchyModel);
  if (!parent)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Invalid parent to inserted subject hierarchy item with ID " << itemID;
    return nullptr;
  }
  QList<QStandardItem*> items;
  for (int column = 0; column <= this->maxColumnId(); ++column)
  {
    auto* item = new QStandardItem;
    this->updateItemFromSubjectHierarchyItem(item, itemID, column);
    items << item;
  }
  if (items.isEmpty())
  {
    return nullptr;
  }
  // A row that does not fit is turned into an append. With two children present, row 5 or row -1
  // puts the item third.
  if (row < 0 || row > parent->rowCount())
  {
    parent->appendRow(items);
  }
  else
  {
    parent->insertRow(row, items);
  }
  // The row's expansion was asked for before the view could find it; a parent that has just
  // got its first child row can now be expanded too
  if (d->NameColumn >= 0 && d->SubjectHierarchyNode)
  {
    d->requestExpansion(itemID);
    const vtkIdType parentItemID = this->subjectHierarchyItemFromItem(parent);
    // Exactly one child means that this insertion gave the parent its first; before that a view
    // had nothing to expand. The expansion state stored in the node is then applied.
    if (parent->rowCount() == 1 && parentItemID)
    {
      d->requestExpansion(parentItemID);
    }
  }
  return items.first();
}

//-----------------------------------------------------------------------------
Qt::ItemFlags qKivoSubjectHierarchyModel::subjectHierarchyItemFlags(vtkIdType itemID,
                                                                    int column) const
{
  Q_D(const qKivoSubjectHierarchyModel);
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (!d->SubjectHierarchyNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return flags;
  }
  // Text and colour cells can be edited in place. The visibility, transform and ID cells are left
  // without the editable flag.
  if (column == d->NameColumn || column == d->ColorColumn || column == d->DescriptionColumn)
  {
    flags |= Qt::ItemIsEditable;
  }
  if (this->canBeAChild(itemID))
  {
    flags |= Qt::ItemIsDragEnabled;
  }
  if (this->canBeAParent(itemID) ||
      d->SubjectHierarchyNode->HasItemAttribute(itemID, VirtualBranchAttribute))
  {
    flags |= Qt::ItemIsDropEnabled;
  }
  const vtkIdType parentItemID = d->SubjectHierarchyNode->GetItemParent(itemID);
  // Items directly inside a virtual branch lose the drop flag again, even though they would
  // qualify as parents, so nothing can be dropped onto them.
  if (parentItemID &&
      d->SubjectHierarchyNode->HasItemAttribute(parentItemID, VirtualBranchAttribute))
  {
    flags &= ~Qt::ItemIsDropEnabled;
  }
  return flags;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::updateItemFromSubjectHierarchyItem(QStandardItem* item,
                                                                    vtkIdType itemID, int column)
{
  // Refreshes one cell from the node: flags, ID, shown data, then the row's position. Changes made
  // on the way are gathered by a counter and reported to onItemChanged() once at the end instead
  // of once for each property.
  Q_D(qKivoSubjectHierarchyModel);
  if (item->whatsThis() == ExtraItemMarker)
  {
    return;
  }
  // From zero upwards onItemChanged() just counts. Without this, setting the text, the tooltip and
  // the icon would each start writing a half-updated cell back to the node.
  d->PendingItemModified = 0;
  item->setFlags(this->subjectHierarchyItemFlags(itemID, column));
  {
    // Setting the ID is bookkeeping, so it is kept out of the count. The previous blocking state
    // is restored rather than switched off, because updateModelItems() may have blocked the
    // signals already.
    const bool blocked = this->blockSignals(true);
    item->setData(QVariant::fromValue<qlonglong>(itemID), HierarchyItemIdRole);
    this->blockSignals(blocked);
  }
  this->updateItemDataFromSubjectHierarchyItem(item, itemID, column);
  const int changes = d->PendingItemModified;
  // Back to -1, which means not counting. This must come before the two steps below, or the final
  // onItemChanged() call would only be counted as well.
  d->PendingItemModified = -1;

  // A cell not in the model yet has no row to move
  if (item->parent() && !d->RefreshingRow)
  {
    d->moveRow(itemID, item);
  }
  if (changes > 0)
  {
    this->onItemChanged(item);
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::updateItemDataFromSubjectHierarchyItem(QStandardItem* item,
                                                                        vtkIdType itemID,
                                                                        int column)
{
  // Fills the cell for the given column from the node and the item's owner plug-in. The column is
  // passed in because a cell outside the model does not know its own. Values are compared before
  // many of the writes, so an unchanged item causes few or no signals.
  Q_D(qKivoSubjectHierarchyModel);
  vtkKivoSubjectHierarchyNode* shNode = d->SubjectHierarchyNode;
  if (!shNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return;
  }
  if (!item)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid item";
    return;
  }
  // The scene's fixed text is set in the rebuild and must not be replaced by the node's name for
  // it.
  if (itemID == shNode->GetSceneItemID())
  {
    return;
  }
  const QString itemName = QString::fromStdString(shNode->GetItemName(itemID));
  vtkKivoNode* dataNode = shNode->GetItemDataNode(itemID);

  const QString ownerPluginName = QString::fromStdString(shNode->GetItemOwnerPluginName(itemID));
  // An item without an owner name still gets its own name, a placeholder icon and the ID of its
  // data node, so that it can be recognised until a plug-in claims it.
  if (ownerPluginName.isEmpty())
  {
    qDebug().noquote().nospace() << Q_FUNC_INFO << ": No owner plugin for subject hierarchy item '"
                                 << itemName;
    if (column == d->NameColumn)
    {
      item->setText(itemName);
      setIconIfChanged(item, d->NoOwnerIcon);
    }
    if (column == d->IDColumn && dataNode)
    {
      item->setText(QString::fromUtf8(dataNode->GetID()));
    }
    return;
  }
  qOrvexSubjectHierarchyAbstractPlugin* ownerPlugin =
    qOrvexSubjectHierarchyPluginHandler::instance()->getOwnerPluginForSubjectHierarchyItem(itemID);
  // Here an owner is named but the handler returns no plug-in for it, which is shown by a warning
  // icon and tooltip.
  if (!ownerPlugin)
  {
    if (column == d->NameColumn)
    {
      item->setText(itemName);
      item->setToolTip(tr("No subject hierarchy role assigned! Please report error"));
      setIconIfChanged(item, d->WarningIcon);
    }
    return;
  }

  if (column == d->NameColumn)
  {
    item->setText(ownerPlugin->displayedItemName(itemID));
    item->setToolTip(ownerPlugin->tooltip(itemID));
    const QIcon icon = ownerPlugin->icon(itemID);
    setIconIfChanged(item, icon.isNull() ? d->NoOwnerIcon : icon);
    // A refresh of the name cell also passes on the expansion state, so a change of that state in
    // the node reaches the view with an ordinary refresh.
    d->requestExpansion(itemID);
  }
  if (column == d->DescriptionColumn && dataNode)
  {
    const char* description = dataNode->GetDescription();
    item->setText(description ? QString::fromUtf8(description) : QString());
  }
  if (column == d->IDColumn && dataNode)
  {
    item->setText(QString::fromUtf8(dataNode->GetID()));
  }
  if (column == d->VisibilityColumn)
  {
    const int visible = ownerPlugin->getDisplayVisibility(itemID);
    const QVariant stored = item->data(VisibilityValueRole);
    // The icon is replaced when the value differs from the stored one. The first time nothing is
    // stored, so both are set whatever the value is.
    if (!stored.isValid() || stored.toInt() != visible)
    {
      item->setData(visible, VisibilityValueRole);
      const QIcon visibilityIcon = ownerPlugin->visibilityIcon(visible);
      if (!visibilityIcon.isNull())
      {
        setIconIfChanged(item, visibilityIcon);
      }
    }
  }
  if (column == d->ColorColumn)
  {
    QMap<int, QVariant> terminologyMetaData;
    const QColor color = ownerPlugin->getDisplayColor(itemID, terminologyMetaData);
    for (int role :
         { int(TerminologyEntryRole), int(TerminologyNameRole),
           int(TerminologyNameAutoGeneratedRole), int(TerminologyColorAutoGeneratedRole) })
    {
      // Roles that the plug-in did not supply are left as they were on the cell.
      if (terminologyMetaData.contains(role))
      {
        item->setData(terminologyMetaData[role], role);
      }
    }
    item->setData(color, Qt::DecorationRole);
    if (vtkOrvexTerminologiesModuleLogic* terminologiesLogic = d->terminologiesLogic())
    {
      vtkNew<vtkOrvexTerminologyEntry> entry;
      // Reads the terminology back from the cell, so it must follow the loop above that stores the
      // new value.
      terminologiesLogic->DeserializeTerminologyEntry(
        item->data(TerminologyEntryRole).toString().toStdString(), entry);
      item->setToolTip(QString::fromStdString(
        vtkOrvexTerminologiesModuleLogic::GetInfoStringFromTerminologyEntry(entry)));
    }
    else
    {
      qCritical().noquote().nospace() << Q_FUNC_INFO << ": Terminologies module is not found";
    }
  }
  if (column == d->TransformColumn)
  {
    if (item->whatsThis().isEmpty())
    {
      item->setWhatsThis(TransformMarker);
    }
    QIcon transformIcon;
    if (auto* transformableNode = vtkKivoTransformableNode::SafeDownCast(dataNode))
    {
      transformIcon = d->NoTransformIcon;
      vtkKivoTransformNode* transformNode = transformableNode->GetParentTransformNode();
      const QString transformNodeID =
        transformNode ? QString::fromUtf8(transformNode->GetID()) : QString();
      // Covers a cell that has never been filled. For an untransformed node the stored and the new
      // ID would both read as empty strings, so the validity test is what makes the first write
      // happen; later refreshes then find a valid entry and skip it.
      if (item->data(TransformNodeIdRole).toString() != transformNodeID ||
          !item->data(TransformNodeIdRole).isValid())
      {
        item->setData(transformNodeID, TransformNodeIdRole);
        item->setToolTip(
          transformNode
            ? tr("%1 (%2)").arg(QString::fromUtf8(transformNode->GetName())).arg(transformNodeID)
            : QString());
      }
      if (transformNode)
      {
        transformIcon =
          transformNode->IsLinear() ? d->LinearTransformIcon : d->DeformableTransformIcon;
      }
    }
    else if (shNode->GetNumberOfItemChildren(itemID) > 0)
    {
      transformIcon = d->FolderTransformIcon;
      item->setToolTip(tr("Apply transform to children"));
    }
    else
    {
      item->setToolTip(tr("This node is not transformable"));
    }
    // The icon is still null for an item that neither can be transformed nor has children, so an
    // icon left from an earlier state is removed.
    setIconIfChanged(item, transformIcon);
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::updateModelItems(vtkIdType itemID)
{
  // Refreshes an item's whole row in fixed steps: move it to its place, record the cells, refill
  // them silently, then send one change signal, the held expansion requests and the write-back.
  // Skipped during a batch process, whose end rebuilds everything, and for items without a row.
  Q_D(qKivoSubjectHierarchyModel);
  if (d->isBatchProcessing())
  {
    return;
  }
  QStandardItem* item =
    this->subjectHierarchySceneItem() ? this->itemFromSubjectHierarchyItem(itemID) : nullptr;
  if (!item)
  {
    return;
  }
  // The move comes first because the parent and row number read below would be out of date after
  // it.
  d->moveRow(itemID, item);

  // The cells are refreshed with the model's signals held and their changes go out as one
  // change of the row: a view finds the row of a single changed cell by searching its rows
  QStandardItem* parentItem = item->parent() ? item->parent() : this->invisibleRootItem();
  const int row = item->row();
  QList<QStandardItem*> cells;
  QList<QMap<int, QVariant>> before;
  // The state before the refresh is kept so that the cells which really changed can be told apart
  // afterwards, since blocked signals report nothing.
  for (int column = 0; column < parentItem->columnCount(); ++column)
  {
    QStandardItem* cell = parentItem->child(row, column);
    cells << cell;
    before << cellData(cell);
  }
  d->RefreshingRow = true;
  const bool blocked = this->blockSignals(true);
  for (QStandardItem* cell : cells)
  {
    if (cell)
    {
      this->updateItemFromSubjectHierarchyItem(cell, itemID, cell->column());
    }
  }
  this->blockSignals(blocked);
  d->RefreshingRow = false;

  QList<QStandardItem*> changed;
  for (int column = 0; column < cells.size(); ++column)
  {
    if (cells[column] && !sameCellData(before[column], cellData(cells[column])))
    {
      changed << cells[column];
    }
  }
  if (!changed.isEmpty())
  {
    // The range runs from the first to the last changed cell. If columns 0 and 3 changed, it
    // covers columns 0 to 3, including the two unchanged ones between.
    emit dataChanged(changed.first()->index(), changed.last()->index());
  }
  // Copied and cleared before sending, so requests stored by a refresh that a receiver starts do
  // not disturb this loop.
  const QList<vtkIdType> expansions = d->HeldExpansionRequests;
  d->HeldExpansionRequests.clear();
  for (vtkIdType expandedItemID : expansions)
  {
    d->requestExpansion(expandedItemID);
  }
  // As a change of a cell does: edited cells are written back (a no-op when they agree)
  const QPersistentModelIndex rowIndex(item->index());
  for (QStandardItem* cell : changed)
  {
    // Writing a cell back can rebuild the model and delete the cells in the list. The persistent
    // index turns invalid in that case, and the loop must stop before touching them.
    if (!rowIndex.isValid())
    {
      break;
    }
    this->onItemChanged(cell);
  }
}

//-----------------------------------------------------------------------------
// Events

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::onEvent(vtkObject* caller, unsigned long event, void* clientData,
                                         void* callData)
{
  // The static entry point for events of both the scene and the hierarchy node. It turns the
  // client data back into the model and hands over to the handler for the event.
  auto* model = reinterpret_cast<qKivoSubjectHierarchyModel*>(clientData);
  if (!caller || !model)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid event parameters";
    return;
  }
  vtkIdType itemID = vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  // Hierarchy events pass a pointer to the item's ID, whereas scene events pass other data or
  // none. The caller's type must be checked before the data is read as an ID.
  if (vtkKivoSubjectHierarchyNode::SafeDownCast(caller) && callData)
  {
    itemID = *reinterpret_cast<vtkIdType*>(callData);
  }
  vtkKivoScene* scene = vtkKivoScene::SafeDownCast(caller);
  switch (event)
  {
    case vtkKivoSubjectHierarchyNode::SubjectHierarchyItemAddedEvent:
      model->onSubjectHierarchyItemAdded(itemID);
      break;
    case vtkKivoSubjectHierarchyNode::SubjectHierarchyItemAboutToBeRemovedEvent:
      model->onSubjectHierarchyItemAboutToBeRemoved(itemID);
      break;
    case vtkKivoSubjectHierarchyNode::SubjectHierarchyItemRemovedEvent:
      model->onSubjectHierarchyItemRemoved(itemID);
      break;
    // A new parent, a new order and a new transform take the same path as a plain change, because
    // the row refresh also compares the row's position with the node.
    case vtkKivoSubjectHierarchyNode::SubjectHierarchyItemModifiedEvent:
    case vtkKivoSubjectHierarchyNode::SubjectHierarchyItemReparentedEvent:
    case vtkKivoSubjectHierarchyNode::SubjectHierarchyItemTransformModifiedEvent:
    case vtkKivoSubjectHierarchyNode::SubjectHierarchyItemReorderedEvent:
      model->onSubjectHierarchyItemModified(itemID);
      break;
    case vtkKivoSubjectHierarchyNode::SubjectHierarchyItemDisplayModifiedEvent:
      model->onSubjectHierarchyItemDisplayModified(itemID);
      break;
    case vtkKivoScene::NodeRemovedEvent:
      // The call data is read as a node pointer only when a scene sent the event.
      if (scene)
      {
        model->onKivoNodeRemoved(reinterpret_cast<vtkKivoNode*>(callData));
      }
      break;
    case vtkKivoScene::StartBatchProcessEvent:
      model->onKivoSceneStartBatchProcess(scene);
      break;
    case vtkKivoScene::EndBatchProcessEvent:
      model->onKivoSceneEndBatchProcess(scene);
      break;
    case vtkKivoScene::EndCloseEvent:
      model->onKivoSceneClosed(scene);
      break;
    case vtkKivoScene::EndImportEvent:
      model->onKivoSceneImported(scene);
      break;
    default:
      break;
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::onSubjectHierarchyItemAdded(vtkIdType itemID)
{
  this->insertSubjectHierarchyItem(itemID);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::onSubjectHierarchyItemAboutToBeRemoved(vtkIdType itemID)
{
  // First half of a removal, while the item still exists: its row goes now and the rows of its
  // children are set aside. onSubjectHierarchyItemRemoved() finishes the job once the node has
  // settled where the children belong.
  Q_D(qKivoSubjectHierarchyModel);
  if (d->isBatchProcessing())
  {
    return;
  }
  QStandardItem* item = this->itemFromSubjectHierarchyItem(itemID);
  if (!item)
  {
    return;
  }
  // Deleting a row deletes its child rows too, so they are taken out first. The first row is taken
  // each time, because the remaining ones move up.
  while (item->rowCount() > 0)
  {
    d->Orphans << item->takeRow(0);
  }
  for (auto orphan = d->Orphans.begin(); orphan != d->Orphans.end();)
  {
    orphan = orphan->contains(item) ? d->Orphans.erase(orphan) : orphan + 1;
  }
  QStandardItem* parent = item->parent() ? item->parent() : this->invisibleRootItem();
  parent->removeRow(item->row());
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::onSubjectHierarchyItemRemoved(vtkIdType)
{
  // Second half of a removal: the rows set aside go under the parent the node now gives them. If
  // that parent has no row they go under the scene.
  Q_D(qKivoSubjectHierarchyModel);
  if (d->isBatchProcessing())
  {
    return;
  }
  // The list is emptied before rows are inserted, so a removal set off by the insertions starts
  // with a list of its own.
  const QList<QList<QStandardItem*>> orphans = d->Orphans;
  d->Orphans.clear();
  for (const QList<QStandardItem*>& orphan : orphans)
  {
    if (orphan.isEmpty() || orphan.first()->parent())
    {
      continue;
    }
    const vtkIdType orphanItemID = this->subjectHierarchyItemFromItem(orphan.first());
    QStandardItem* newParent =
      this->itemFromSubjectHierarchyItem(this->parentSubjectHierarchyItem(orphanItemID));
    if (!newParent)
    {
      newParent = this->subjectHierarchySceneItem();
    }
    if (!newParent)
    {
      // Rows that were taken out belong to no model, so they have to be deleted here when there is
      // nowhere to put them.
      qDeleteAll(orphan);
      continue;
    }
    // The insertion signal enters the whole branch in Rows again, after taking it out had removed
    // it.
    newParent->insertRow(this->subjectHierarchyItemIndex(orphanItemID), orphan);
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::onSubjectHierarchyItemModified(vtkIdType itemID)
{
  this->updateModelItems(itemID);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::onSubjectHierarchyItemDisplayModified(vtkIdType itemID)
{
  Q_D(qKivoSubjectHierarchyModel);
  // The set keeps one entry per item. Ten display changes of one item before control returns to
  // the event loop lead to one refresh of its row.
  d->DisplayModifiedItems.insert(itemID);
  if (!d->DisplayUpdateTimer->isActive())
  {
    d->DisplayUpdateTimer->start();
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::updateDisplayModifiedItems()
{
  Q_D(qKivoSubjectHierarchyModel);
  // Works on a copy with the member already cleared, so display changes caused by these refreshes
  // are collected for the next timer run instead of altering the set in the loop.
  const QSet<vtkIdType> itemIDs = d->DisplayModifiedItems;
  d->DisplayModifiedItems.clear();
  for (vtkIdType itemID : itemIDs)
  {
    // Items removed meanwhile have no row any more: nothing to refresh
    this->updateModelItems(itemID);
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::onKivoSceneImported(vtkKivoScene*)
{
  this->rebuildFromSubjectHierarchy();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::onKivoSceneClosed(vtkKivoScene* scene)
{
  // Finds the hierarchy node of the scene again and switches to it. With none found the error is
  // printed and the model is emptied by the null node; if it is the node already held, nothing is
  // rebuilt.
  vtkKivoSubjectHierarchyNode* shNode = vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(scene);
  if (!shNode)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": No subject hierarchy node could be retrieved from the scene";
  }
  this->setSubjectHierarchyNode(shNode);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::onKivoSceneStartBatchProcess(vtkKivoScene*)
{
  // Announces that the tree is about to change as a whole. The matching signal comes from the
  // rebuild when the batch process ends.
  emit subjectHierarchyAboutToBeUpdated();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::onKivoSceneEndBatchProcess(vtkKivoScene*)
{
  this->rebuildFromSubjectHierarchy();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::onKivoNodeRemoved(vtkKivoNode* node)
{
  Q_D(qKivoSubjectHierarchyModel);
  // While the scene is closing, nodes are removed in bulk. The handler for the end of the close
  // switches nodes then, so it must not be done here for each removal.
  if (d->KivoScene &&
      (d->KivoScene->GetStates() & vtkKivoScene::CloseState) == vtkKivoScene::CloseState)
  {
    return;
  }
  // Other nodes are reported through hierarchy events, so a removal matters here only when a
  // hierarchy node itself leaves the scene.
  if (!vtkKivoSubjectHierarchyNode::SafeDownCast(node))
  {
    return;
  }
  this->onKivoSceneClosed(d->KivoScene);
}

//-----------------------------------------------------------------------------
// Editing, dragging and dropping

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::onItemChanged(QStandardItem* item)
{
  // Decides what a changed cell leads to. During a refresh it is counted, outside a drag it is
  // written to the node at once, and while items are being dragged it waits for
  // delayedItemChanged().
  Q_D(qKivoSubjectHierarchyModel);
  if (d->PendingItemModified >= 0)
  {
    ++d->PendingItemModified;
    return;
  }
  if (d->DraggedSubjectHierarchyItems.isEmpty())
  {
    this->updateSubjectHierarchyItemFromItem(this->subjectHierarchyItemFromItem(item), item);
    return;
  }
  // One pending timer is enough, as it handles all dragged items together. The delay leaves time
  // for the drop to finish: Qt inserts the copies first, and the view removes the original rows
  // afterwards.
  if (!d->DelayedItemChangedInvoked)
  {
    d->DelayedItemChangedInvoked = true;
    QTimer::singleShot(50, this, &qKivoSubjectHierarchyModel::delayedItemChanged);
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::delayedItemChanged()
{
  // Applies a finished drop to the node. The dropped rows take over as the items' rows, their
  // cells are brought up to date, and the new position is written back, which reparents or
  // reorders each item.
  Q_D(qKivoSubjectHierarchyModel);
  // From now on the dropped rows are the items' rows
  for (const QPersistentModelIndex& copy : d->DroppedCopies)
  {
    // A rebuild or removal since the drop may have deleted the copy, which makes its index
    // invalid.
    if (copy.isValid())
    {
      d->addBranch(this->itemFromIndex(copy));
    }
  }
  d->DroppedCopies.clear();
  const QList<vtkIdType> draggedItems = d->DraggedSubjectHierarchyItems;
  for (vtkIdType itemID : draggedItems)
  {
    QStandardItem* item = this->itemFromSubjectHierarchyItem(itemID);
    // The dropped row holds the cells as they were when the drag started; bring them up to date
    // first, so that writing the row back only moves the item and undoes no change made since
    QStandardItem* parentItem = item ? item->parent() : nullptr;
    for (int column = 0; parentItem && column < parentItem->columnCount(); ++column)
    {
      if (QStandardItem* cell = parentItem->child(item->row(), column))
      {
        // Counting is on during the fill, so refreshing a cell does not write it back on its own.
        d->PendingItemModified = 0;
        this->updateItemDataFromSubjectHierarchyItem(cell, itemID, column);
        d->PendingItemModified = -1;
      }
    }
    this->updateSubjectHierarchyItemFromItem(itemID, item);
  }
  if (d->DroppedHere)
  {
    emit requestSelectItems(draggedItems);
  }
  // Reset after the loop on purpose. While the list is filled and the flag is set, changes raised
  // by the loop neither write cells back directly nor start another timer.
  d->DraggedSubjectHierarchyItems.clear();
  d->DelayedItemChangedInvoked = false;
  d->DroppedHere = false;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::updateSubjectHierarchyItemFromItem(vtkIdType itemID,
                                                                    QStandardItem* item)
{
  // Writes one cell to the node and then checks whether the row now stands at another place than
  // the node says. Where the node does not accept the new place, the cell is refreshed, which also
  // moves the row back.
  Q_D(qKivoSubjectHierarchyModel);
  if (!item)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid item";
    return;
  }
  if (!d->SubjectHierarchyNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return;
  }
  // Writing the cell back may rebuild the model (a transform of a branch runs as a batch
  // process), which takes the cell away
  const QPersistentModelIndex cellIndex(item->index());
  this->updateSubjectHierarchyItemFromItemData(itemID, item);
  if (!cellIndex.isValid() || !this->canBeAChild(itemID))
  {
    return;
  }
  // Fetched again through the index rather than using the old pointer, which may refer to a
  // deleted cell.
  item = this->itemFromIndex(cellIndex);
  QStandardItem* parentItem = item->parent();
  if (parentItem)
  {
    for (int column = 0; column < parentItem->columnCount(); ++column)
    {
      // A missing cell means that the row is still being put together, so its position does not
      // count yet.
      if (!parentItem->child(item->row(), column))
      {
        return;
      }
    }
  }
  // The parent read from the model is where the user left the row. It is compared with the node's
  // parent to tell a change of order from a change of parent.
  const vtkIdType newParentID = this->subjectHierarchyItemFromItem(parentItem);
  if (newParentID == this->parentSubjectHierarchyItem(itemID))
  {
    const int hierarchyRow = this->subjectHierarchyItemIndex(itemID);
    if (hierarchyRow == item->row())
    {
      return;
    }
    int targetRow = item->row() + (item->row() > hierarchyRow ? 1 : 0);
    targetRow =
      std::min(targetRow, d->SubjectHierarchyNode->GetNumberOfItemChildren(newParentID) - 1);
    if (!this->moveToRow(itemID, targetRow))
    {
      this->updateItemFromSubjectHierarchyItem(item, itemID, item->column());
    }
    return;
  }
  // Sent before the node changes, so a receiver still sees the old parent. The signals below
  // follow only when the move succeeded, and the new parent is then expanded to show the item.
  emit aboutToReparentByDragAndDrop(itemID, newParentID);
  if (this->reparent(itemID, newParentID))
  {
    emit reparentedByDragAndDrop(itemID, newParentID);
    emit requestExpandItem(newParentID);
  }
  else
  {
    this->updateItemFromSubjectHierarchyItem(item, itemID, item->column());
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::updateSubjectHierarchyItemFromItemData(vtkIdType itemID,
                                                                        QStandardItem* item)
{
  // Writes the value of one column to the node, its data node or the owner plug-in. Most values
  // are compared first: cells are also written back after a refresh from the node, and an
  // unconditional write would raise new events each time.
  Q_D(qKivoSubjectHierarchyModel);
  vtkKivoSubjectHierarchyNode* shNode = d->SubjectHierarchyNode;
  if (!shNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return;
  }
  if (!item)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid item";
    return;
  }
  qOrvexSubjectHierarchyAbstractPlugin* ownerPlugin =
    qOrvexSubjectHierarchyPluginHandler::instance()->getOwnerPluginForSubjectHierarchyItem(itemID);
  const int column = item->column();

  if (column == d->NameColumn)
  {
    shNode->SetItemName(itemID, item->text().toUtf8().constData());
  }
  if (column == d->DescriptionColumn)
  {
    const QByteArray text = item->text().toUtf8();
    vtkKivoNode* dataNode = shNode->GetItemDataNode(itemID);
    // A node without description keeps none
    if (dataNode && dataNode->IsA("vtkKivoNode") && dataNode->GetDescription() &&
        text != dataNode->GetDescription())
    {
      dataNode->SetDescription(text.constData());
    }
  }
  if (column == d->VisibilityColumn && ownerPlugin)
  {
    const QVariant value = item->data(VisibilityValueRole);
    if (value.isValid())
    {
      const int visible = value.toInt();
      // A negative value is not a state that can be set, so it is not passed on to the plug-in.
      if (visible >= 0 && visible != ownerPlugin->getDisplayVisibility(itemID))
      {
        ownerPlugin->setDisplayVisibility(itemID, visible);
      }
    }
  }
  if (column == d->ColorColumn && ownerPlugin)
  {
    const QVariant decoration = item->data(Qt::DecorationRole);
    const QColor newColor = decoration.canConvert<QColor>() ? decoration.value<QColor>() : QColor();
    const QString newTerminology = item->data(TerminologyEntryRole).toString();
    // A cell without a usable colour is left out entirely, so its terminology is not written
    // either.
    if (newColor.isValid())
    {
      QMap<int, QVariant> terminologyMetaData;
      const QColor oldColor = ownerPlugin->getDisplayColor(itemID, terminologyMetaData);
      // A change of terminology alone is enough, even when the colour stays the same.
      if (oldColor != newColor ||
          terminologyMetaData.value(TerminologyEntryRole).toString() != newTerminology)
      {
        // The map still holds what the plug-in returned, so entries other than these four are
        // handed back unchanged.
        terminologyMetaData[TerminologyEntryRole] = newTerminology;
        terminologyMetaData[TerminologyNameRole] = item->data(TerminologyNameRole).toString();
        terminologyMetaData[TerminologyNameAutoGeneratedRole] =
          item->data(TerminologyNameAutoGeneratedRole).toBool();
        terminologyMetaData[TerminologyColorAutoGeneratedRole] =
          item->data(TerminologyColorAutoGeneratedRole).toBool();
        ownerPlugin->setDisplayColor(itemID, newColor, terminologyMetaData);
      }
    }
  }
  if (column == d->TransformColumn && d->KivoScene)
  {
    const QByteArray transformNodeID = item->data(TransformNodeIdRole).toString().toUtf8();
    auto* newTransformNode =
      vtkKivoTransformNode::SafeDownCast(d->KivoScene->GetNodeByID(transformNodeID.constData()));
    auto* transformableNode =
      vtkKivoTransformableNode::SafeDownCast(shNode->GetItemDataNode(itemID));
    // A transformable node is compared with its present parent transform. An item that is not
    // transformable, such as a folder, has none to compare, so it counts as changed just when a
    // transform was chosen.
    const bool changed =
      (transformableNode && transformableNode->GetParentTransformNode() != newTransformNode) ||
      (!transformableNode && newTransformNode);
    if (changed)
    {
      // No node found for the stored ID means that the transform is to be taken off the branch.
      if (!newTransformNode)
      {
        vtkOrvexSubjectHierarchyModuleLogic::TransformBranch(shNode, itemID, nullptr, false);
      }
      else if (shNode->IsAnyNodeInBranchTransformed(itemID, false, nullptr))
      {
        const QMessageBox::StandardButton answer = d->askHardenQuestion();
        if (answer == QMessageBox::Yes)
        {
          vtkOrvexSubjectHierarchyModuleLogic::TransformBranch(shNode, itemID, newTransformNode,
                                                               true);
        }
        else if (answer == QMessageBox::No)
        {
          vtkOrvexSubjectHierarchyModuleLogic::TransformBranch(shNode, itemID, newTransformNode,
                                                               false);
        }
      }
      else
      {
        vtkOrvexSubjectHierarchyModuleLogic::TransformBranch(shNode, itemID, newTransformNode,
                                                             false);
      }
    }
  }
}

//-----------------------------------------------------------------------------
QMessageBox::StandardButton qKivoSubjectHierarchyModelPrivate::askHardenQuestion()
{
  // When an answering function is set it stands in for the dialog, so the code can run without a
  // user. Its result is treated just like a button press.
  if (this->QuestionAnswerer)
  {
    return this->QuestionAnswerer(
      qKivoSubjectHierarchyModel::tr("Some nodes in the branch are already transformed"),
      qKivoSubjectHierarchyModel::tr(
        "Do you want to harden all already applied transforms before setting the new one?\n\n"
        "  Note: If you choose no, then the applied transform will simply be replaced."));
  }
  // The dialog is modal and runs its own event loop, so the scene and the model can change before
  // it returns.
  return QMessageBox::question(
    nullptr, qKivoSubjectHierarchyModel::tr("Some nodes in the branch are already transformed"),
    qKivoSubjectHierarchyModel::tr(
      "Do you want to harden all already applied transforms before setting the new one?\n\n"
      "  Note: If you choose no, then the applied transform will simply be replaced."),
    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::setQuestionAnswerer(QuestionAnswerer answerer)
{
  Q_D(qKivoSubjectHierarchyModel);
  // Passing an empty function brings the dialog back.
  d->QuestionAnswerer = answerer;
}

//-----------------------------------------------------------------------------
QMimeData* qKivoSubjectHierarchyModel::mimeData(const QModelIndexList& indexes) const
{
  Q_D(const qKivoSubjectHierarchyModel);
  // Starts the record of a new drag, dropping what an earlier one left. The record is written
  // although the method is const, because Qt asks for the drag's data through this const virtual.
  d->DraggedSubjectHierarchyItems.clear();
  d->DroppedHere = false;
  if (indexes.isEmpty())
  {
    return nullptr;
  }
  QModelIndexList allColumnsIndexes;
  QList<QUrl> urls;
  for (const QModelIndex& index : indexes)
  {
    const QModelIndex parent = index.parent();
    // Whole rows are packed even if just some cells are selected, so the dropped copy has a cell
    // in each column.
    for (int column = 0; column < this->columnCount(parent); ++column)
    {
      allColumnsIndexes << this->index(index.row(), column, parent);
    }
    // An item is listed once, by its column 0 cell. A row selected without that cell contributes
    // its cells but no item ID.
    if (index.column() == 0)
    {
      const vtkIdType itemID = this->subjectHierarchyItemFromIndex(index);
      d->DraggedSubjectHierarchyItems << itemID;
      urls << QUrl(itemUrlFormat().arg(itemID));
    }
  }
  // Remove duplicates, keeping the first of each
  QModelIndexList uniqueIndexes;
  // With six columns, a fully selected row gives 6 × 6 = 36 indexes, which are cut to 6 here.
  // Duplicates would otherwise be packed as repeated cells.
  for (const QModelIndex& index : allColumnsIndexes)
  {
    if (!uniqueIndexes.contains(index))
    {
      uniqueIndexes << index;
    }
  }
  QMimeData* mimeData = this->Superclass::mimeData(uniqueIndexes);
  if (mimeData)
  {
    // Adds the item URLs beside the base class's row data, so a receiver that knows the URL format
    // can tell which items are dragged without reading Qt's item encoding.
    mimeData->setUrls(urls);
  }
  return mimeData;
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                              int column, const QModelIndex& parent)
{
  // Lets the base class insert copies of the dragged rows and notes where they are. The hierarchy
  // node is not changed here; delayedItemChanged() does that after the drag has ended.
  Q_D(qKivoSubjectHierarchyModel);
  Q_UNUSED(column);
  // The None entry must stay the first row under the scene, so a drop in front of it is refused.
  if (d->NoneEnabled && row == 0 && parent.isValid() &&
      parent.sibling(parent.row(), 0) == this->subjectHierarchySceneIndex())
  {
    return false;
  }
  d->DroppedHere = true;
  // Child rows hang on column 0 items, so a drop onto another cell of a row is redirected to that
  // row's first cell.
  const QModelIndex parentOfDrop = parent.isValid() ? parent.sibling(parent.row(), 0) : parent;

  // The copies the drop inserts carry their items' IDs; until the drop is applied they are not
  // the items' rows, so lookups and row updates keep going to the original rows
  QStandardItem* parentItem =
    parentOfDrop.isValid() ? this->itemFromIndex(parentOfDrop) : this->invisibleRootItem();
  const int rowsBefore = parentItem ? parentItem->rowCount() : 0;
  // Qt passes row -1 for a drop onto the parent itself, and the copies are then appended. With
  // three rows present and two copies they end up at rows 3 and 4.
  const int firstRow = (row < 0 || row > rowsBefore) ? rowsBefore : row;
  d->InsertingDroppedCopies = true;
  const bool dropped = this->Superclass::dropMimeData(data, action, row, 0, parentOfDrop);
  d->InsertingDroppedCopies = false;
  // The base class does not tell how many rows it added, so the number is taken from the
  // difference in row count.
  const int inserted = parentItem ? parentItem->rowCount() - rowsBefore : 0;
  for (int copyRow = firstRow; dropped && copyRow < firstRow + inserted; ++copyRow)
  {
    d->DroppedCopies << QPersistentModelIndex(this->index(copyRow, 0, parentOfDrop));
  }
  // Inserting rows need not raise a change of an item, so the delayed step is started here too.
  // The flag shared with onItemChanged() keeps it to one timer.
  if (dropped && inserted > 0 && !d->DraggedSubjectHierarchyItems.isEmpty() &&
      !d->DelayedItemChangedInvoked)
  {
    d->DelayedItemChangedInvoked = true;
    QTimer::singleShot(50, this, &qKivoSubjectHierarchyModel::delayedItemChanged);
  }
  return dropped;
}

//-----------------------------------------------------------------------------
Qt::DropActions qKivoSubjectHierarchyModel::supportedDropActions() const
{
  // With a move, a Qt item view removes the dragged rows after the drop, which leaves the copies
  // as the items' rows.
  return Qt::MoveAction;
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyModel::reparent(vtkIdType itemID, vtkIdType newParentID)
{
  // Has a plug-in move the item in the node; the rows are not touched here but follow through the
  // node's events. True is returned only when the plug-in succeeded, and an item already under
  // that parent gives false without an error.
  Q_D(qKivoSubjectHierarchyModel);
  if (!itemID || !newParentID || itemID == newParentID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid input";
    return false;
  }
  if (this->parentSubjectHierarchyItem(itemID) == newParentID)
  {
    return false;
  }
  vtkKivoSubjectHierarchyNode* shNode = d->SubjectHierarchyNode;
  if (!shNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return false;
  }
  const QString parentName = d->subjectHierarchyItemName(newParentID);
  if (!this->canBeAParent(newParentID))
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Target parent (" << parentName << ") is not a valid parent!";
    return false;
  }

  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  const QString itemName = d->subjectHierarchyItemName(itemID);
  const QList<qOrvexSubjectHierarchyAbstractPlugin*> candidates =
    handler->pluginsForReparentingItemInSubjectHierarchy(itemID, newParentID);
  qOrvexSubjectHierarchyAbstractPlugin* selectedPlugin = nullptr;
  // No candidate leads to the default plug-in, one is taken as it is, and several are offered in a
  // dialog. The dialog may yield no plug-in, which the last check turns into a failure.
  if (candidates.isEmpty())
  {
    selectedPlugin = handler->defaultPlugin();
  }
  else if (candidates.size() == 1)
  {
    selectedPlugin = candidates.first();
  }
  else
  {
    vtkKivoNode* dataNode = shNode->GetItemDataNode(itemID);
    const QString type = dataNode ? QString::fromStdString(dataNode->GetTypeDisplayName())
                                  : QString::fromStdString(shNode->GetItemLevel(itemID));
    const QString message =
      QString("Equal confidence number found for more than one subject hierarchy plugin for "
              "reparenting.\n\nSelect plugin to reparent item\n'%1'\n(type %2)\nParent item: %3")
        .arg(itemName, type, parentName);
    selectedPlugin = handler->selectPluginFromDialog(message, candidates);
  }

  const vtkIdType oldParentID = shNode->GetItemParent(itemID);
  const bool virtualBranchInvolved =
    !shNode->GetItemAttribute(newParentID, VirtualBranchAttribute).empty() ||
    (oldParentID && !shNode->GetItemAttribute(oldParentID, VirtualBranchAttribute).empty());
  // Moves into or out of a virtual branch need a plug-in that claims them, so the fallback to the
  // default one is refused.
  if (virtualBranchInvolved && selectedPlugin == handler->defaultPlugin())
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to reparent virtual item "
                                    << itemName << " under parent " << parentName;
    return false;
  }
  if (!selectedPlugin || !selectedPlugin->reparentItemInsideSubjectHierarchy(itemID, newParentID))
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to reparent item " << itemName << " through plugin '"
      << (selectedPlugin ? selectedPlugin->name() : QString()) << "'";
    return false;
  }
  return true;
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyModel::moveToRow(vtkIdType itemID, int newRow)
{
  // Changes the item's order under its present parent. True means that it is already there or that
  // the node accepted the move; on false the caller refreshes the cell, which puts the row back.
  Q_D(qKivoSubjectHierarchyModel);
  vtkKivoSubjectHierarchyNode* shNode = d->SubjectHierarchyNode;
  if (!shNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return false;
  }
  if (!itemID || itemID == shNode->GetSceneItemID())
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid input item ID";
    return false;
  }
  const vtkIdType parentItemID = shNode->GetItemParent(itemID);
  if (!parentItemID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": No parent found for item " << itemID;
    return false;
  }
  const vtkIdType beforeItemID = shNode->GetItemByPositionUnderParent(parentItemID, newRow);
  if (beforeItemID == itemID)
  {
    return true;
  }
  return shNode->MoveItem(itemID, beforeItemID);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::onHardenTransformOnBranchOfCurrentItem()
{
  Q_D(qKivoSubjectHierarchyModel);
  // The item comes from the plug-in handler's current item, not from a selection in this model.
  const vtkIdType currentItemID = qOrvexSubjectHierarchyPluginHandler::instance()->currentItem();
  if (!currentItemID)
  {
    return;
  }
  // Qt keeps override cursors on a stack, so this call needs the matching restore below; a return
  // added in between would leave the busy cursor on.
  QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
  vtkOrvexSubjectHierarchyModuleLogic::HardenTransformOnBranch(d->SubjectHierarchyNode,
                                                               currentItemID);
  QApplication::restoreOverrideCursor();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModel::onRemoveTransformsFromBranchOfCurrentItem()
{
  Q_D(qKivoSubjectHierarchyModel);
  const vtkIdType currentItemID = qOrvexSubjectHierarchyPluginHandler::instance()->currentItem();
  if (!currentItemID)
  {
    return;
  }
  // A null transform with hardening off takes the transforms away without first applying them to
  // the data, in contrast to the method above.
  vtkOrvexSubjectHierarchyModuleLogic::TransformBranch(d->SubjectHierarchyNode, currentItemID,
                                                       nullptr, false);
}
