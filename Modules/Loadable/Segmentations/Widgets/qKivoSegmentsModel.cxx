/*
 * Keeps a Qt table with one row per segment of a segmentation node, and carries changes both ways
 * between the cells and the segments. Node events reach onEvent(), which inserts, removes,
 * reorders or refreshes rows through the updateItem methods. Edits of a cell reach
 * onItemChanged(), which writes them to the segment or to the display node. The
 * UpdatingItemFromSegment flag separates the two directions, since both raise the same item
 * signal. Cells are tied to segments by the ID stored in them and not by row number, and the
 * column numbers can be changed at run time.
 */
#include "qKivoSegmentsModel.h"
#include "qKivoSegmentsModel_p.h"

#include "qOrvexCoreApplication.h"

#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkOrvexSegmentationsModuleLogic.h"
#include "vtkOrvexTerminologiesModuleLogic.h"
#include "vtkOrvexTerminologyEntry.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"

#include <QColor>
#include <QDebug>
#include <QVector>

#include <vtkCallbackCommand.h>
#include <vtkNew.h>

#include <algorithm>

namespace
{
// Passed to each layer query, so that the layer numbers in the cells and the remembered layer
// count refer to the same representation and can be compared.
const char* const LabelmapName = "Binary labelmap";

/// Display properties with the class defaults, then the segment's own where it has them.
vtkKivoSegmentationDisplayNode::SegmentDisplayProperties displayProperties(
  vtkKivoSegmentationDisplayNode* displayNode, const QString& segmentID)
{
  vtkKivoSegmentationDisplayNode::SegmentDisplayProperties properties;
  // Each component of the override colour gets the marker for "no override", so a segment without
  // its own properties is not drawn in an arbitrary colour.
  for (double& component : properties.OverrideColor)
  {
    component = vtkKivoSegmentationDisplayNode::SEGMENT_COLOR_NO_OVERRIDE;
  }
  properties.Visible = properties.Visible3D = properties.Visible2DFill =
    properties.Visible2DOutline = true;
  properties.Opacity3D = properties.Opacity2DFill = properties.Opacity2DOutline = 1.0;
  properties.Pickable = true;
  // The result of the lookup is not checked: whatever it does not fill in keeps the value set
  // above, and callers can use the structure without a test of their own.
  displayNode->GetSegmentDisplayProperties(segmentID.toStdString(), properties);
  return properties;
}

QString statusText(int status)
{
  // A value that is none of the three listed reads as "Not started", in step with
  // updateItemDataFromSegment(), which falls back to the matching icon.
  switch (status)
  {
    case vtkOrvexSegmentationsModuleLogic::InProgress:
      return qKivoSegmentsModel::tr("In progress");
    case vtkOrvexSegmentationsModuleLogic::Completed:
      return qKivoSegmentsModel::tr("Completed");
    case vtkOrvexSegmentationsModuleLogic::Flagged:
      return qKivoSegmentsModel::tr("Flagged");
    default:
      return qKivoSegmentsModel::tr("Not started");
  }
}
} // namespace

//-----------------------------------------------------------------------------
// qKivoSegmentsModelPrivate

//-----------------------------------------------------------------------------
qKivoSegmentsModelPrivate::qKivoSegmentsModelPrivate(qKivoSegmentsModel& object)
  : q_ptr(&object)
{
  // One command object serves every observed event. That lets the model drop all its observers on
  // a node with a single RemoveObserver() call.
  this->CallBack = vtkSmartPointer<vtkCallbackCommand>::New();
  // Registering the pointer type by name lets Qt carry it as a signal argument through queued
  // connections.
  qRegisterMetaType<QStandardItem*>("QStandardItem*");
}

//-----------------------------------------------------------------------------
qKivoSegmentsModelPrivate::~qKivoSegmentsModelPrivate()
{
  // The command holds a plain pointer to the model. If the node outlived the model with the
  // observers still attached, its next event would call into a destroyed object.
  if (this->SegmentationNode)
  {
    this->SegmentationNode->RemoveObserver(this->CallBack);
  }
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModelPrivate::init()
{
  // Run from the public constructors once d_ptr is set, and not from the constructor of this
  // class: the column setters called below go back through d_ptr to reach these fields.
  Q_Q(qKivoSegmentsModel);
  // onEvent() is static, so this pointer is its only way back to the model that observes the node.
  this->CallBack->SetClientData(q);
  this->CallBack->SetCallback(qKivoSegmentsModel::onEvent);
  // The signal comes for each change of an item in the model, whether a user or a refresh made it.
  // onItemChanged() has to tell the two apart.
  QObject::connect(q, &QStandardItemModel::itemChanged, q, &qKivoSegmentsModel::onItemChanged);

  this->VisibleIcon = QIcon(":Icons/VisibleOn.png");
  this->InvisibleIcon = QIcon(":Icons/VisibleOff.png");
  this->NotStartedIcon = QIcon(":Icons/NotStarted.png");
  this->InProgressIcon = QIcon(":Icons/InProgress.png");
  this->FlaggedIcon = QIcon(":Icons/Flagged.png");
  this->CompletedIcon = QIcon(":Icons/Completed.png");

  // The first of these calls finds a model without columns and so takes the rebuild branch of
  // updateColumnCount(); the later ones only adjust the width and refresh. With 5 as the highest
  // number the table ends up with 6 columns.
  q->setVisibilityColumn(0);
  q->setColorColumn(1);
  q->setOpacityColumn(2);
  q->setNameColumn(3);
  q->setLayerColumn(4);
  q->setStatusColumn(5);

  QStringList labels;
  // Labels are chosen by asking which role a column has, not by position, so they follow the
  // numbers assigned above. Visibility, colour and status get an empty text because their headers
  // show an icon.
  for (int column = 0; column < q->columnCount(); ++column)
  {
    if (column == q->nameColumn())
    {
      labels << qKivoSegmentsModel::tr("Name");
    }
    else if (column == q->opacityColumn())
    {
      labels << qKivoSegmentsModel::tr("Opacity");
    }
    else if (column == q->layerColumn())
    {
      labels << qKivoSegmentsModel::tr("Layer");
    }
    else
    {
      labels << "";
    }
  }
  // This creates the header items. It must come before the tooltips and icons below, since
  // horizontalHeaderItem() returns null for a header that was never set.
  q->setHorizontalHeaderLabels(labels);
  q->horizontalHeaderItem(q->visibilityColumn())
    ->setToolTip(qKivoSegmentsModel::tr("Segment visibility"));
  q->horizontalHeaderItem(q->colorColumn())->setToolTip(qKivoSegmentsModel::tr("Segment color"));
  q->horizontalHeaderItem(q->opacityColumn())
    ->setToolTip(qKivoSegmentsModel::tr("Segment opacity (3D views)"));
  q->horizontalHeaderItem(q->nameColumn())->setToolTip(qKivoSegmentsModel::tr("Segment name"));
  q->horizontalHeaderItem(q->statusColumn())->setToolTip(qKivoSegmentsModel::tr("Segment status"));
  q->horizontalHeaderItem(q->visibilityColumn())
    ->setIcon(QIcon(":/Icons/Small/OrvexVisibleInvisible.png"));
  q->horizontalHeaderItem(q->colorColumn())->setIcon(QIcon(":/Icons/Colors.png"));
  q->horizontalHeaderItem(q->statusColumn())->setIcon(QIcon(":/Icons/Flagged.png"));
}

//-----------------------------------------------------------------------------
QStandardItem* qKivoSegmentsModelPrivate::insertSegment(QString segmentID, int row)
{
  Q_Q(qKivoSegmentsModel);
  // A segment that already has a row keeps it, so a repeated notification cannot produce a second
  // row with the same ID.
  QStandardItem* existing = q->itemFromSegmentID(segmentID, 0);
  if (existing)
  {
    return existing;
  }
  QList<QStandardItem*> items;
  for (int column = 0; column < q->columnCount(); ++column)
  {
    QStandardItem* item = new QStandardItem();
    // The items are filled before they belong to the model. An item without a model raises no
    // itemChanged signal, and its own column() is not yet meaningful, which is why the column is
    // passed along.
    q->updateItemFromSegment(item, segmentID, column);
    items << item;
  }
  // Row -1 asks for the segment's own place in the segmentation, which keeps the row order equal
  // to the segment order.
  if (row == -1 && this->SegmentationNode && this->SegmentationNode->GetSegmentation())
  {
    row = this->SegmentationNode->GetSegmentation()->GetSegmentIndex(segmentID.toStdString());
  }
  // Clamped because rows may lag behind the segmentation while several segments arrive: index 4
  // with only 2 rows present becomes row 2, an append. A negative index becomes row 0.
  row = qBound(0, row, q->rowCount());
  q->insertRow(row, items);

  // Looking the new row up again proves that it can be found by its ID, on which all later updates
  // depend. The empty test comes first because first() needs a non-empty list.
  QStandardItem* inserted = q->itemFromSegmentID(segmentID, 0);
  if (items.isEmpty() || inserted != items.first())
  {
    qCritical() << Q_FUNC_INFO << ": Item mismatch when inserting segment item with ID"
                << segmentID;
    // Only the row just inserted may be taken out again, hence the check that its first item
    // really is ours before removing it.
    if (!items.isEmpty() && q->item(row, 0) == items.first())
    {
      q->removeRow(row);
    }
    return nullptr;
  }
  return inserted;
}

//-----------------------------------------------------------------------------
QString qKivoSegmentsModelPrivate::getTerminologyUserDataForSegment(vtkSegment* segment)
{
  if (!segment)
  {
    qCritical() << Q_FUNC_INFO << ": Invalid segment given";
    return QString();
  }
  std::string tagValue;
  // An absent tag gives an empty string, the same value that the colour cell yields before any
  // terminology was stored in it, so the two compare as equal.
  return segment->GetTag(vtkSegment::GetTerminologyEntryTagName(), tagValue)
           ? QString::fromStdString(tagValue)
           : QString();
}

//-----------------------------------------------------------------------------
// qKivoSegmentsModel

//-----------------------------------------------------------------------------
qKivoSegmentsModel::qKivoSegmentsModel(QObject* parent)
  : QStandardItemModel(parent)
  , d_ptr(new qKivoSegmentsModelPrivate(*this))
{
  Q_D(qKivoSegmentsModel);
  d->init();
}

//-----------------------------------------------------------------------------
qKivoSegmentsModel::qKivoSegmentsModel(qKivoSegmentsModelPrivate* pimpl, QObject* parent)
  : QStandardItemModel(parent)
  , d_ptr(pimpl)
{
  Q_D(qKivoSegmentsModel);
  d->init();
}

//-----------------------------------------------------------------------------
qKivoSegmentsModel::~qKivoSegmentsModel() = default;

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::setSegmentationNode(vtkKivoSegmentationNode* node)
{
  Q_D(qKivoSegmentsModel);
  // Setting the same node again must stop here, or every observer would be added a second time and
  // each event handled twice.
  if (node == d->SegmentationNode)
  {
    return;
  }
  if (d->SegmentationNode)
  {
    d->SegmentationNode->RemoveObserver(d->CallBack);
  }
  d->SegmentationNode = node;
  // The rows are rebuilt after the old observers are gone and before the new ones are attached, so
  // no event of either node arrives during the rebuild. A null node leaves an empty table.
  this->rebuildFromSegments();
  if (node)
  {
    // VTK calls observers of higher priority first. Rows are added and removed ahead of observers
    // at the default priority 0, while refreshes for modified, reordered or redisplayed segments
    // run after them.
    node->AddObserver(vtkSegmentation::SegmentAdded, d->CallBack, 10.0);
    node->AddObserver(vtkSegmentation::SegmentRemoved, d->CallBack, 10.0);
    node->AddObserver(vtkSegmentation::SegmentModified, d->CallBack, -10.0);
    node->AddObserver(vtkSegmentation::SegmentsOrderModified, d->CallBack, -15.0);
    node->AddObserver(vtkKivoDisplayableNode::DisplayModifiedEvent, d->CallBack, -15.0);
    node->AddObserver(vtkKivoSegmentationNode::SegmentationChangedEvent, d->CallBack, 0.0);
  }
}

//-----------------------------------------------------------------------------
vtkKivoSegmentationNode* qKivoSegmentsModel::segmentationNode() const
{
  Q_D(const qKivoSegmentsModel);
  return d->SegmentationNode;
}

//-----------------------------------------------------------------------------
QString qKivoSegmentsModel::segmentIDFromIndex(const QModelIndex& index) const
{
  return this->segmentIDFromItem(this->itemFromIndex(index));
}

//-----------------------------------------------------------------------------
QString qKivoSegmentsModel::segmentIDFromItem(QStandardItem* item) const
{
  Q_D(const qKivoSegmentsModel);
  // Without a node the answer is empty even if the item still holds an ID, so callers never get an
  // ID that belongs to no segmentation.
  if (!item || !d->SegmentationNode)
  {
    return QString();
  }
  // updateItemFromSegment() writes the ID into the cells of every column it fills, so an item of
  // any such column leads back to its segment, not just the one in column 0.
  const QVariant segmentID = item->data(SegmentIDRole);
  return segmentID.isValid() ? segmentID.toString() : QString();
}

//-----------------------------------------------------------------------------
QModelIndex qKivoSegmentsModel::indexFromSegmentID(QString segmentID, int column) const
{
  Q_D(const qKivoSegmentsModel);
  if (segmentID.isEmpty())
  {
    return QModelIndex();
  }
  QModelIndex found;
  // Rows follow the segmentation's order, so the segment's own index is where it is nearly
  // always found; the search over every row covers the moments in between.
  vtkSegmentation* segmentation =
    d->SegmentationNode ? d->SegmentationNode->GetSegmentation() : nullptr;
  // The hint is trusted only after the ID in that row was compared. Suppose the segment at index 2
  // has left the segmentation but its row is still there: the segment now at index 2 still sits in
  // row 3, the comparison fails and the search below finds it.
  const int hint = segmentation ? segmentation->GetSegmentIndex(segmentID.toStdString()) : -1;
  if (hint >= 0 && hint < this->rowCount())
  {
    QStandardItem* candidate = this->item(hint, 0);
    if (candidate && candidate->data(SegmentIDRole).toString() == segmentID)
    {
      found = candidate->index();
    }
  }
  if (!found.isValid())
  {
    // The search runs down column 0 and stops at the first hit. It also finds rows whose segment
    // the segmentation no longer lists, as onSegmentRemoved() needs.
    const QModelIndexList hits = this->match(this->index(0, 0), SegmentIDRole, segmentID, 1,
                                             Qt::MatchExactly | Qt::MatchRecursive);
    if (hits.isEmpty())
    {
      return QModelIndex();
    }
    found = hits.first();
  }
  if (column == 0)
  {
    return found;
  }
  // A negative number, meaning a column that is not shown, passes this test and yields an invalid
  // index without a message. Only a number beyond the last column is reported.
  if (column < this->columnCount())
  {
    return this->index(found.row(), column, found.parent());
  }
  qCritical() << Q_FUNC_INFO << ": Invalid column" << column;
  return QModelIndex();
}

//-----------------------------------------------------------------------------
QStandardItem* qKivoSegmentsModel::itemFromSegmentID(QString segmentID, int column) const
{
  return this->itemFromIndex(this->indexFromSegmentID(segmentID, column));
}

//-----------------------------------------------------------------------------
QModelIndexList qKivoSegmentsModel::indexes(QString segmentID) const
{
  QModelIndexList found;
  // The row is looked up once and the other columns are taken from it, instead of searching for
  // the ID per column. The result is in column order, or empty for a segment without a row.
  const QModelIndex first = this->indexFromSegmentID(segmentID, 0);
  if (!first.isValid())
  {
    return found;
  }
  found << first;
  for (int column = 1; column < this->columnCount(); ++column)
  {
    found << this->index(first.row(), column, first.parent());
  }
  return found;
}

//-----------------------------------------------------------------------------
int qKivoSegmentsModel::nameColumn() const
{
  Q_D(const qKivoSegmentsModel);
  return d->NameColumn;
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::setNameColumn(int column)
{
  Q_D(qKivoSegmentsModel);
  // The number is stored before the call, because updateColumnCount() derives the table's width
  // from it and refills the cells according to their new meaning. The other column setters work
  // the same way.
  d->NameColumn = column;
  this->updateColumnCount();
}

//-----------------------------------------------------------------------------
int qKivoSegmentsModel::visibilityColumn() const
{
  Q_D(const qKivoSegmentsModel);
  return d->VisibilityColumn;
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::setVisibilityColumn(int column)
{
  Q_D(qKivoSegmentsModel);
  d->VisibilityColumn = column;
  this->updateColumnCount();
}

//-----------------------------------------------------------------------------
int qKivoSegmentsModel::colorColumn() const
{
  Q_D(const qKivoSegmentsModel);
  return d->ColorColumn;
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::setColorColumn(int column)
{
  Q_D(qKivoSegmentsModel);
  d->ColorColumn = column;
  this->updateColumnCount();
}

//-----------------------------------------------------------------------------
int qKivoSegmentsModel::opacityColumn() const
{
  Q_D(const qKivoSegmentsModel);
  return d->OpacityColumn;
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::setOpacityColumn(int column)
{
  Q_D(qKivoSegmentsModel);
  d->OpacityColumn = column;
  this->updateColumnCount();
}

//-----------------------------------------------------------------------------
int qKivoSegmentsModel::statusColumn() const
{
  Q_D(const qKivoSegmentsModel);
  return d->StatusColumn;
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::setStatusColumn(int column)
{
  Q_D(qKivoSegmentsModel);
  d->StatusColumn = column;
  this->updateColumnCount();
}

//-----------------------------------------------------------------------------
int qKivoSegmentsModel::layerColumn() const
{
  Q_D(const qKivoSegmentsModel);
  return d->LayerColumn;
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::setLayerColumn(int column)
{
  Q_D(qKivoSegmentsModel);
  d->LayerColumn = column;
  this->updateColumnCount();
}

//-----------------------------------------------------------------------------
int qKivoSegmentsModel::maxColumnId() const
{
  Q_D(const qKivoSegmentsModel);
  // Starting at -1 makes the column count 0 when no column is assigned, since updateColumnCount()
  // adds one.
  int maxColumn = -1;
  for (int column : { d->NameColumn, d->VisibilityColumn, d->ColorColumn, d->OpacityColumn,
                      d->StatusColumn, d->LayerColumn })
  {
    maxColumn = qMax(maxColumn, column);
  }
  return maxColumn;
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::updateColumnCount()
{
  Q_D(qKivoSegmentsModel);
  // The old width has to be read before it is changed: only a table that had no columns needs its
  // rows built, while in a table with columns the rows exist and a refresh is enough.
  const int oldColumnCount = this->columnCount();
  this->setColumnCount(this->maxColumnId() + 1);
  if (oldColumnCount == 0)
  {
    this->rebuildFromSegments();
  }
  else if (d->SegmentationNode && d->SegmentationNode->GetSegmentation())
  {
    for (const std::string& segmentID : d->SegmentationNode->GetSegmentation()->GetSegmentIDs())
    {
      // The refresh also fills columns that were just added, because itemFromIndex() creates the
      // item of an empty cell on demand.
      this->updateItemsFromSegmentID(QString::fromStdString(segmentID));
    }
  }
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::rebuildFromSegments()
{
  Q_D(qKivoSegmentsModel);
  this->beginResetModel();
  // The root item is left enabled and nothing else, so a drop beside the rows is not accepted.
  this->invisibleRootItem()->setFlags(Qt::ItemIsEnabled);
  // Removing the rows keeps the columns and the header items made in init(); clear() would discard
  // those as well.
  this->removeRows(0, this->rowCount());
  if (d->SegmentationNode && d->SegmentationNode->GetSegmentation())
  {
    vtkSegmentation* segmentation = d->SegmentationNode->GetSegmentation();
    for (const std::string& segmentID : segmentation->GetSegmentIDs())
    {
      d->insertSegment(QString::fromStdString(segmentID), -1);
    }
    // Remembered together with the layer texts just written, so that onSegmentModified() can tell
    // later whether layers came or went.
    d->LayerCount = segmentation->GetNumberOfLayers(LabelmapName);
  }
  this->endResetModel();
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::updateFromSegments()
{
  Q_D(qKivoSegmentsModel);
  if (!d->SegmentationNode || !d->SegmentationNode->GetSegmentation())
  {
    return;
  }
  // Refreshes existing rows only. A segment that has no row yet yields no indexes and is passed
  // over, so this method can neither add nor remove a row.
  for (const std::string& segmentID : d->SegmentationNode->GetSegmentation()->GetSegmentIDs())
  {
    this->updateItemsFromSegmentID(QString::fromStdString(segmentID));
  }
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::updateItemsFromSegmentID(QString segmentID)
{
  Q_D(qKivoSegmentsModel);
  if (!d->SegmentationNode)
  {
    return;
  }
  for (const QModelIndex& index : this->indexes(segmentID))
  {
    this->updateItemFromSegment(this->itemFromIndex(index), segmentID, index.column());
  }
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::updateItemsFromColumnIndex(int column)
{
  Q_D(qKivoSegmentsModel);
  if (column < 0 || !d->SegmentationNode || !d->SegmentationNode->GetSegmentation())
  {
    return;
  }
  vtkSegmentation* segmentation = d->SegmentationNode->GetSegmentation();
  for (const std::string& id : segmentation->GetSegmentIDs())
  {
    const QString segmentID = QString::fromStdString(id);
    QStandardItem* item = this->itemFromSegmentID(segmentID, column);
    if (item)
    {
      this->updateItemFromSegment(item, segmentID, column);
    }
  }
  // The count is stored whenever the layer cells were rewritten, which keeps it in step with what
  // the table shows.
  if (column == d->LayerColumn)
  {
    d->LayerCount = segmentation->GetNumberOfLayers(LabelmapName);
  }
}

//-----------------------------------------------------------------------------
Qt::ItemFlags qKivoSegmentsModel::segmentFlags(QString segmentID, int column) const
{
  Q_D(const qKivoSegmentsModel);
  Q_UNUSED(segmentID);
  if (!d->SegmentationNode)
  {
    qCritical() << Q_FUNC_INFO << ": Invalid segmentation node";
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  }
  // Leaving out the editable flag only keeps views from opening an editor in these cells. Code can
  // still set their data, and a visibility or status changed that way is passed on to the segment.
  if (column == d->VisibilityColumn || column == d->StatusColumn || column == d->LayerColumn)
  {
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  }
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::updateItemFromSegment(QStandardItem* item, QString segmentID, int column)
{
  Q_D(qKivoSegmentsModel);
  if (!item)
  {
    qCritical() << Q_FUNC_INFO << ": Invalid item";
    return;
  }
  // The previous value is restored instead of plain false, so that a refresh nested inside another
  // does not end the protection early and let the outer one's remaining writes go back to the
  // segment.
  const bool wasUpdating = d->UpdatingItemFromSegment;
  d->UpdatingItemFromSegment = true;
  item->setFlags(this->segmentFlags(segmentID, column));
  item->setData(segmentID, SegmentIDRole);
  this->updateItemDataFromSegment(item, segmentID, column);
  d->UpdatingItemFromSegment = wasUpdating;
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::updateItemDataFromSegment(QStandardItem* item, QString segmentID,
                                                   int column)
{
  Q_D(qKivoSegmentsModel);
  if (!d->SegmentationNode)
  {
    qCritical() << Q_FUNC_INFO << ": Invalid segmentation node";
    return;
  }
  vtkSegmentation* segmentation = d->SegmentationNode->GetSegmentation();
  if (!segmentation)
  {
    qCritical() << Q_FUNC_INFO << ": Invalid segmentation";
    return;
  }
  const std::string id = segmentID.toStdString();
  vtkSegment* segment = segmentation->GetSegment(id);
  if (!segment)
  {
    qCritical() << Q_FUNC_INFO << ": Invalid segment" << segmentID;
    return;
  }
  item->setData(segmentation->GetSegmentIndex(id), SegmentIndexRole);

  if (column == d->NameColumn)
  {
    // A segment may have no name at all; the null pointer is shown as an empty text.
    item->setText(QString::fromUtf8(segment->GetName() ? segment->GetName() : ""));
    return;
  }
  if (column == d->StatusColumn)
  {
    const int status = vtkOrvexSegmentationsModuleLogic::GetSegmentStatus(segment);
    const QVariant shown = item->data(StatusRole);
    // An unchanged status returns early, which avoids needless item signals. The isValid() test
    // matters for a new item: its missing data would convert to 0, and a status numbered 0 would
    // be taken as already shown, leaving the cell without icon.
    if (shown.isValid() && shown.toInt() == status)
    {
      return;
    }
    QIcon icon = d->NotStartedIcon;
    switch (status)
    {
      case vtkOrvexSegmentationsModuleLogic::InProgress:
        icon = d->InProgressIcon;
        break;
      case vtkOrvexSegmentationsModuleLogic::Completed:
        icon = d->CompletedIcon;
        break;
      case vtkOrvexSegmentationsModuleLogic::Flagged:
        icon = d->FlaggedIcon;
        break;
      default:
        break;
    }
    item->setData(status, StatusRole);
    item->setToolTip(statusText(status));
    item->setData(icon, Qt::DecorationRole);
    return;
  }
  if (column == d->LayerColumn)
  {
    // The number is kept as the cell's text, and onSegmentModified() converts that text back to an
    // integer.
    item->setText(QString::number(segmentation->GetLayerIndex(id, LabelmapName)));
    item->setTextAlignment(Qt::AlignCenter);
    return;
  }

  // Name, status and layer are finished before this point, so they work without a display node.
  // The remaining columns stay unfilled if there is none.
  vtkKivoSegmentationDisplayNode* displayNode =
    vtkKivoSegmentationDisplayNode::SafeDownCast(d->SegmentationNode->GetDisplayNode());
  if (!displayNode)
  {
    qCritical() << Q_FUNC_INFO << ": Invalid segmentation display node";
    return;
  }
  const vtkKivoSegmentationDisplayNode::SegmentDisplayProperties properties =
    displayProperties(displayNode, segmentID);

  if (column == d->ColorColumn)
  {
    item->setData(QString::fromUtf8(segment->GetName() ? segment->GetName() : ""),
                  Qt::UserRole + 10);
    item->setData(segment->GetNameAutoGenerated(), Qt::UserRole + 11);
    item->setData(segment->GetColorAutoGenerated(), Qt::UserRole + 12);
    const QString terminology = d->getTerminologyUserDataForSegment(segment);
    // Building the tooltip means parsing the terminology entry, so it is done only when the string
    // differs from the one stored in the item.
    if (terminology != item->data(Qt::UserRole + 9).toString())
    {
      item->setData(terminology, Qt::UserRole + 9);
      item->setToolTip(qKivoSegmentsModel::terminologyTooltipForSegment(segment));
    }
    const double* color = segment->GetColor();
    item->setData(QColor::fromRgbF(color[0], color[1], color[2], 1.0), Qt::DecorationRole);
  }
  else if (column == d->VisibilityColumn)
  {
    // The eye is open only if the segment is switched on and at least one view draws it. Visible
    // with just the 2D outline on counts as visible; Visible with all three views off counts as
    // hidden.
    const bool visible = properties.Visible && (properties.Visible3D || properties.Visible2DFill ||
                                                properties.Visible2DOutline);
    const QVariant shown = item->data(VisibilityRole);
    if (shown.isValid() && shown.toBool() == visible)
    {
      return;
    }
    item->setData(visible, VisibilityRole);
    item->setData(visible ? d->VisibleIcon : d->InvisibleIcon, Qt::DecorationRole);
  }
  else if (column == d->OpacityColumn)
  {
    // Two decimals are shown, so 0.456 appears as "0.46". The write-back compares against the same
    // format and must use the same precision.
    item->setData(QString::number(properties.Opacity3D, 'f', 2), Qt::EditRole);
  }
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::onItemChanged(QStandardItem* item)
{
  Q_D(qKivoSegmentsModel);
  // What a refresh writes into the items came from the segment: writing it back would change
  // the segment (overall visibility switched off with its three views, a name set again) and
  // tell the editor of an edit nobody made.
  if (d->UpdatingItemFromSegment)
  {
    return;
  }
  this->updateSegmentFromItem(this->segmentIDFromItem(item), item);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::updateSegmentFromItem(QString segmentID, QStandardItem* item)
{
  this->updateSegmentFromItemData(segmentID, item);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::updateSegmentFromItemData(QString segmentID, QStandardItem* item)
{
  Q_D(qKivoSegmentsModel);
  if (!d->SegmentationNode)
  {
    qCritical() << Q_FUNC_INFO << ": Invalid segmentation node";
    return;
  }
  if (!item)
  {
    qCritical() << Q_FUNC_INFO << ": Invalid item";
    return;
  }
  const int column = item->column();
  const std::string id = segmentID.toStdString();
  vtkSegmentation* segmentation = d->SegmentationNode->GetSegmentation();
  // May be null. The branches that touch the segment itself test it and report through notFound();
  // visibility and opacity go by the ID and the display node alone.
  vtkSegment* segment = segmentation ? segmentation->GetSegment(id) : nullptr;
  auto notFound = [&]()
  {
    qCritical() << Q_FUNC_INFO
                << ": Segment with ID '" + segmentID + "' not found in segmentation node"
                << d->SegmentationNode->GetName();
  };

  if (column == d->NameColumn)
  {
    if (!segment)
    {
      notFound();
      return;
    }
    const QString name = item->text();
    // Sent before the name changes, so that listeners can still see or save the old state.
    emit segmentAboutToBeModified(segmentID);
    segment->SetName(name.toUtf8().constData());
    if (!d->UpdatingItemFromSegment)
    {
      // A name typed by the user no longer counts as generated. During a refresh the flag is left
      // as the segment has it.
      segment->SetNameAutoGenerated(false);
    }
    return;
  }
  if (column == d->StatusColumn)
  {
    if (!segment)
    {
      notFound();
      return;
    }
    vtkOrvexSegmentationsModuleLogic::SetSegmentStatus(segment, item->data(StatusRole).toInt());
    return;
  }
  // Layer cells only display a value. Leaving here also avoids the error about a missing display
  // node for columns that do not need one.
  if (column != d->VisibilityColumn && column != d->ColorColumn && column != d->OpacityColumn)
  {
    return;
  }

  vtkKivoSegmentationDisplayNode* displayNode =
    vtkKivoSegmentationDisplayNode::SafeDownCast(d->SegmentationNode->GetDisplayNode());
  if (!displayNode)
  {
    qCritical() << Q_FUNC_INFO << ": No display node for segmentation!";
    return;
  }
  vtkKivoSegmentationDisplayNode::SegmentDisplayProperties properties =
    displayProperties(displayNode, segmentID);

  if (column == d->VisibilityColumn)
  {
    const QVariant visible = item->data(VisibilityRole);
    // An item whose visibility was never filled in holds no value; converting it would read as
    // false and hide the segment.
    if (!visible.isNull())
    {
      displayNode->SetSegmentVisibility(id, visible.toBool());
    }
  }
  else if (column == d->ColorColumn)
  {
    if (!segment)
    {
      notFound();
      return;
    }
    segment->SetTag(vtkSegment::GetTerminologyEntryTagName(),
                    item->data(Qt::UserRole + 9).toString().toUtf8().constData());
    const QColor color = item->data(Qt::DecorationRole).value<QColor>();
    const double* current = segment->GetColor();
    // QColor stores components as 16-bit integers, so 0.25 comes back as about 0.250004. Both
    // sides are compared in that form, and an unchanged colour does not overwrite the segment's
    // exact value with the rounded one.
    if (color != QColor::fromRgbF(current[0], current[1], current[2], 1.0))
    {
      segment->SetColor(color.redF(), color.greenF(), color.blueF());
    }
    segment->SetColorAutoGenerated(item->data(Qt::UserRole + 12).toBool());
    const QString name = item->data(Qt::UserRole + 10).toString();
    // The name is written only if it differs, so an edit of the colour alone does not announce a
    // change of name.
    if (name != QString::fromUtf8(segment->GetName() ? segment->GetName() : ""))
    {
      emit segmentAboutToBeModified(segmentID);
      segment->SetName(name.toUtf8().constData());
    }
    segment->SetNameAutoGenerated(item->data(Qt::UserRole + 11).toBool());
    const bool wasUpdating = d->UpdatingItemFromSegment;
    // Setting the tooltip changes the item and raises itemChanged again. Without the flag that
    // signal would start this same write-back once more from inside itself.
    d->UpdatingItemFromSegment = true;
    item->setToolTip(qKivoSegmentsModel::terminologyTooltipForSegment(segment));
    d->UpdatingItemFromSegment = wasUpdating;
  }
  else if (column == d->OpacityColumn)
  {
    const QString text = item->data(Qt::EditRole).toString();
    // Compared as shown text: an opacity of 0.456 displayed as "0.46" and confirmed unchanged
    // stays 0.456 instead of becoming 0.46.
    if (text == QString::number(properties.Opacity3D, 'f', 2))
    {
      return;
    }
    properties.Opacity3D = text.toDouble();
    // The whole structure is written, with the other fields as displayProperties() read them, so
    // the visibilities and the 2D opacities survive the change.
    displayNode->SetSegmentDisplayProperties(id, properties);
  }
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::onEvent(vtkObject* caller, unsigned long event, void* clientData,
                                 void* callData)
{
  qKivoSegmentsModel* self = reinterpret_cast<qKivoSegmentsModel*>(clientData);
  if (!caller || !self)
  {
    qCritical() << Q_FUNC_INFO << ": Invalid event parameters";
    return;
  }
  QString segmentID;
  // The call data is read as a segment ID only for this range of events; for others it may point
  // to something else. Null data leaves the ID empty, which the handlers take as "more than one
  // segment may be concerned".
  if (callData && event >= vtkSegmentation::SegmentAdded &&
      event <= vtkSegmentation::SegmentModified)
  {
    segmentID = QString::fromUtf8(reinterpret_cast<const char*>(callData));
  }
  switch (event)
  {
    case vtkSegmentation::SegmentAdded:
      self->onSegmentAdded(segmentID);
      break;
    case vtkSegmentation::SegmentRemoved:
      self->onSegmentRemoved(segmentID);
      break;
    case vtkSegmentation::SegmentModified:
      if (segmentID.isEmpty())
      {
        self->updateFromSegments();
      }
      else
      {
        self->onSegmentModified(segmentID);
      }
      break;
    case vtkSegmentation::SegmentsOrderModified:
      self->onSegmentOrderModified();
      break;
    case vtkKivoDisplayableNode::DisplayModifiedEvent:
      self->onDisplayNodeModified();
      break;
    case vtkKivoSegmentationNode::SegmentationChangedEvent:
      // This event names no segment, so the rows are built anew from the segmentation the node now
      // holds.
      self->rebuildFromSegments();
      break;
    default:
      break;
  }
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::onSegmentAdded(QString segmentID)
{
  Q_D(qKivoSegmentsModel);
  if (!segmentID.isEmpty())
  {
    d->insertSegment(segmentID, -1);
    return;
  }
  if (!d->SegmentationNode || !d->SegmentationNode->GetSegmentation())
  {
    return;
  }
  // Without an ID the missing segments are found by comparison. Going in segment order puts each
  // in its place: with rows A and C and segments A, B, C, D, B goes to row 1 and then D to row 3.
  for (const std::string& id : d->SegmentationNode->GetSegmentation()->GetSegmentIDs())
  {
    const QString missing = QString::fromStdString(id);
    if (!this->indexFromSegmentID(missing, 0).isValid())
    {
      d->insertSegment(missing, -1);
    }
  }
  this->updateItemsFromColumnIndex(d->LayerColumn);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::onSegmentRemoved(QString segmentID)
{
  Q_D(qKivoSegmentsModel);
  if (!segmentID.isEmpty())
  {
    const QModelIndex index = this->indexFromSegmentID(segmentID, 0);
    if (index.isValid())
    {
      this->removeRow(index.row());
    }
    return;
  }
  if (!d->SegmentationNode || !d->SegmentationNode->GetSegmentation())
  {
    return;
  }
  const std::vector<std::string> ids = d->SegmentationNode->GetSegmentation()->GetSegmentIDs();
  // Runs from the bottom up because a removal shifts the rows below it. If row 2 goes, the former
  // row 3 moves to 2, but it was already checked.
  for (int row = this->rowCount() - 1; row >= 0; --row)
  {
    const std::string id = this->segmentIDFromIndex(this->index(row, 0)).toStdString();
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
    {
      this->removeRow(row);
    }
  }
  this->updateItemsFromColumnIndex(d->LayerColumn);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::onSegmentModified(QString segmentID)
{
  Q_D(qKivoSegmentsModel);
  this->updateItemsFromSegmentID(segmentID);
  vtkSegmentation* segmentation =
    d->SegmentationNode ? d->SegmentationNode->GetSegmentation() : nullptr;
  // With no layer column assigned there is nothing left to compare, and the refresh of the
  // segment's own row was enough.
  if (!segmentation || d->LayerColumn < 0)
  {
    return;
  }
  // A change of one segment renumbers the others' layers only when layers came or went, or
  // when the segment itself changed layer; listing thousands of segments must not cost a pass
  // over every row per edit.
  QStandardItem* layerItem = this->itemFromSegmentID(segmentID, d->LayerColumn);
  const bool ownLayerShown =
    layerItem &&
    layerItem->text().toInt() == segmentation->GetLayerIndex(segmentID.toStdString(), LabelmapName);
  if (ownLayerShown && d->LayerCount == segmentation->GetNumberOfLayers(LabelmapName))
  {
    return;
  }
  // Besides the texts this stores the new layer count, so following edits with the same count do
  // not refresh the whole column again on that ground.
  this->updateItemsFromColumnIndex(d->LayerColumn);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::onSegmentOrderModified()
{
  Q_D(qKivoSegmentsModel);
  this->reorderItems();
  // The layer cells were moved along with their old texts, so they are read again from the
  // segmentation.
  this->updateItemsFromColumnIndex(d->LayerColumn);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::onDisplayNodeModified()
{
  Q_D(qKivoSegmentsModel);
  // The event is handled without a segment ID, so all rows are refreshed, but only in the two
  // columns taken from display properties. The colour cell shows the segment's own colour and is
  // left alone.
  this->updateItemsFromColumnIndex(d->VisibilityColumn);
  this->updateItemsFromColumnIndex(d->OpacityColumn);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModel::reorderItems()
{
  Q_D(qKivoSegmentsModel);
  if (!d->SegmentationNode || !d->SegmentationNode->GetSegmentation())
  {
    return;
  }
  vtkSegmentation* segmentation = d->SegmentationNode->GetSegmentation();
  emit layoutAboutToBeChanged();
  // Blocked after the announcement above and released before layoutChanged, since views need both.
  // In between, neither views nor onItemChanged() see half-moved cells, which would otherwise be
  // written into the wrong segments.
  const bool wasBlocked = this->blockSignals(true);

  // Rows in the segmentation's order, then any row of no segment in its place after them.
  QList<int> order;
  const int count = segmentation->GetNumberOfSegments();
  for (int i = 0; i < count; ++i)
  {
    const QString segmentID = QString::fromStdString(segmentation->GetNthSegmentID(i));
    // Collects old row numbers in their new order. With rows A, B, C and the segment order C, A, B
    // the list becomes 2, 0, 1. A segment without a row adds nothing.
    for (int row = 0; row < this->rowCount(); ++row)
    {
      if (this->item(row, 0) && this->item(row, 0)->data(SegmentIDRole).toString() == segmentID)
      {
        order << row;
        break;
      }
    }
  }
  for (int row = 0; row < this->rowCount(); ++row)
  {
    if (!order.contains(row))
    {
      order << row;
    }
  }
  // Rows move by their contents: the items stay where they are, so that persistent indexes (a
  // view's selection and current cell) stay valid and can be moved after their segment.
  struct Content
  {
    QMap<int, QVariant> Data;
    Qt::ItemFlags Flags;
  };
  QVector<int> newRowOf(this->rowCount());
  QVector<QVector<Content>> contents(this->rowCount());
  for (int newRow = 0; newRow < order.size(); ++newRow)
  {
    // Turns the list round, from old row to new row: 2, 0, 1 gives row 0 to 1, row 1 to 2 and row
    // 2 to 0.
    newRowOf[order[newRow]] = newRow;
  }
  // Everything is copied out before anything is written, because each row written below replaces
  // contents that another row may still need.
  for (int row = 0; row < this->rowCount(); ++row)
  {
    for (int column = 0; column < this->columnCount(); ++column)
    {
      QStandardItem* item = this->item(row, column);
      // QStandardItemModel's itemData() includes the user roles, so the segment ID moves with the
      // rest. An empty cell adds an empty entry, which keeps the following columns at their right
      // position.
      contents[newRowOf[row]] << (item ? Content{ this->itemData(item->index()), item->flags() }
                                       : Content{ {}, Qt::NoItemFlags });
    }
  }
  for (int row = 0; row < contents.size(); ++row)
  {
    for (int column = 0; column < contents[row].size(); ++column)
    {
      QStandardItem* item = this->item(row, column);
      if (!item)
      {
        item = new QStandardItem;
        this->setItem(row, column, item);
      }
      // Emptied first, so that no role of the segment shown here before remains on a cell whose
      // new contents lack it.
      item->clearData();
      this->setItemData(item->index(), contents[row][column].Data);
      item->setFlags(contents[row][column].Flags);
      // Rows now follow the segmentation, so a row's segment index is its row.
      if (row < count)
      {
        item->setData(row, SegmentIndexRole);
      }
    }
  }
  QModelIndexList from = this->persistentIndexList();
  QModelIndexList to;
  for (const QModelIndex& index : from)
  {
    // Indexes of child items keep their place. A top-level one follows its segment in the same
    // column, so a selection on old row 2 in the example moves to row 0.
    to << (index.parent().isValid()
             ? index
             : this->index(newRowOf.value(index.row(), index.row()), index.column()));
  }
  this->changePersistentIndexList(from, to);

  this->blockSignals(wasBlocked);
  emit layoutChanged();
}

//-----------------------------------------------------------------------------
QString qKivoSegmentsModel::terminologyTooltipForSegment(vtkSegment* segment)
{
  if (!segment)
  {
    qCritical() << Q_FUNC_INFO << ": Invalid segment";
    return QString();
  }
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  vtkOrvexTerminologiesModuleLogic* terminologiesLogic =
    application
      ? vtkOrvexTerminologiesModuleLogic::SafeDownCast(application->moduleLogic("Terminologies"))
      : nullptr;
  // Also reached when there is no application object, since the logic is then null. The caller
  // gets an empty tooltip.
  if (!terminologiesLogic)
  {
    qCritical() << Q_FUNC_INFO << ": Terminologies logic is not found";
    return QString();
  }
  std::string serialized;
  // A segment without the tag is an ordinary case and gets a readable text, as does a tag that
  // cannot be parsed below; neither is logged as an error.
  if (!segment->GetTag(vtkSegment::GetTerminologyEntryTagName(), serialized))
  {
    return tr("No terminology information");
  }
  vtkNew<vtkOrvexTerminologyEntry> entry;
  if (!terminologiesLogic->DeserializeTerminologyEntry(serialized, entry))
  {
    return tr("Invalid terminology information");
  }
  return QString::fromStdString(
    vtkOrvexTerminologiesModuleLogic::GetInfoStringFromTerminologyEntry(entry));
}
