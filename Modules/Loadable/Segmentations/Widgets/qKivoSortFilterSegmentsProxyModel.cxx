/*
 * Decides which rows of a segments model a view shows and whether they can be selected. The
 * setters store a criterion in the private object, have the proxy filter again and then emit
 * filterModified. Filtering comes back through filterAcceptsRow, which turns a source row into a
 * segment ID, and filterAcceptsItem, which tests that ID against the hidden list, the name and
 * text filters and the statuses; flags uses the same test. With a source model that is not a
 * qKivoSegmentsModel no row is accepted, and lookups give null or empty results.
 */
#include "qKivoSortFilterSegmentsProxyModel.h"

#include "qKivoSegmentsModel.h"

#include "vtkKivoSegmentationNode.h"
#include "vtkOrvexSegmentationsModuleLogic.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"

#include <map>

//-----------------------------------------------------------------------------
class qKivoSortFilterSegmentsProxyModelPrivate
{
public:
  bool FilterEnabled = false;
  QString NameFilter;
  QString TextFilter;
  // Indexed by status 0 to 3. All four false means no restriction by status, not that nothing is
  // shown.
  bool ShowStatus[4] = { false, false, false, false };
  // Segment IDs that are rejected even while FilterEnabled is false.
  QStringList HideSegments;
};

//-----------------------------------------------------------------------------
qKivoSortFilterSegmentsProxyModel::qKivoSortFilterSegmentsProxyModel(QObject* parent)
  : QSortFilterProxyModel(parent)
  , d_ptr(new qKivoSortFilterSegmentsProxyModelPrivate)
{
  // Rows are filtered and sorted again when the source model's data change, not only when a setter
  // here runs.
  this->setDynamicSortFilter(true);
}

//-----------------------------------------------------------------------------
qKivoSortFilterSegmentsProxyModel::~qKivoSortFilterSegmentsProxyModel() = default;

//-----------------------------------------------------------------------------
vtkKivoSegmentationNode* qKivoSortFilterSegmentsProxyModel::segmentationNode() const
{
  // The cast gives null for a missing source model as well as for one of another class, so callers
  // must expect a null node.
  qKivoSegmentsModel* model = qobject_cast<qKivoSegmentsModel*>(this->sourceModel());
  return model ? model->segmentationNode() : nullptr;
}

//-----------------------------------------------------------------------------
bool qKivoSortFilterSegmentsProxyModel::filterEnabled() const
{
  Q_D(const qKivoSortFilterSegmentsProxyModel);
  return d->FilterEnabled;
}

//-----------------------------------------------------------------------------
QString qKivoSortFilterSegmentsProxyModel::nameFilter() const
{
  Q_D(const qKivoSortFilterSegmentsProxyModel);
  return d->NameFilter;
}

//-----------------------------------------------------------------------------
QString qKivoSortFilterSegmentsProxyModel::textFilter() const
{
  Q_D(const qKivoSortFilterSegmentsProxyModel);
  return d->TextFilter;
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSegmentsProxyModel::setFilterEnabled(bool filterEnabled)
{
  Q_D(qKivoSortFilterSegmentsProxyModel);
  if (d->FilterEnabled == filterEnabled)
  {
    return;
  }
  // The value must be stored first, because invalidateFilter runs the row tests that read it. The
  // signal comes last, so listeners find the rows already filtered.
  d->FilterEnabled = filterEnabled;
  this->invalidateFilter();
  emit filterModified();
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSegmentsProxyModel::setNameFilter(QString filter)
{
  Q_D(qKivoSortFilterSegmentsProxyModel);
  if (d->NameFilter == filter)
  {
    return;
  }
  d->NameFilter = filter;
  this->invalidateFilter();
  emit filterModified();
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSegmentsProxyModel::setTextFilter(QString filter)
{
  Q_D(qKivoSortFilterSegmentsProxyModel);
  if (d->TextFilter == filter)
  {
    return;
  }
  d->TextFilter = filter;
  this->invalidateFilter();
  emit filterModified();
}

//-----------------------------------------------------------------------------
bool qKivoSortFilterSegmentsProxyModel::showStatus(int status) const
{
  Q_D(const qKivoSortFilterSegmentsProxyModel);
  return status >= 0 && status <= 3 ? d->ShowStatus[status] : false;
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSegmentsProxyModel::setShowStatus(int status, bool shown)
{
  Q_D(qKivoSortFilterSegmentsProxyModel);
  // The range test must stay in front, as it guards the array index: status 4 returns before
  // ShowStatus is read.
  if (status < 0 || status > 3 || d->ShowStatus[status] == shown)
  {
    return;
  }
  d->ShowStatus[status] = shown;
  this->invalidateFilter();
  emit filterModified();
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSegmentsProxyModel::setHideSegments(const QStringList& segmentIDs)
{
  Q_D(qKivoSortFilterSegmentsProxyModel);
  // The list replaces the former one and is not merged with it, so an empty list unhides every
  // segment.
  d->HideSegments = segmentIDs;
  this->invalidateFilter();
  emit filterModified();
}

//-----------------------------------------------------------------------------
QStringList qKivoSortFilterSegmentsProxyModel::hideSegments() const
{
  Q_D(const qKivoSortFilterSegmentsProxyModel);
  return d->HideSegments;
}

//-----------------------------------------------------------------------------
QString qKivoSortFilterSegmentsProxyModel::segmentIDFromIndex(const QModelIndex& index) const
{
  qKivoSegmentsModel* model = qobject_cast<qKivoSegmentsModel*>(this->sourceModel());
  // Proxy rows and source rows differ once something is filtered or sorted: with source row 0
  // rejected and no sorting, proxy row 0 is source row 1.
  return model ? model->segmentIDFromIndex(this->mapToSource(index)) : QString();
}

//-----------------------------------------------------------------------------
QModelIndex qKivoSortFilterSegmentsProxyModel::indexFromSegmentID(QString segmentID,
                                                                  int column) const
{
  qKivoSegmentsModel* model = qobject_cast<qKivoSegmentsModel*>(this->sourceModel());
  // A segment that is filtered out has no proxy row, so its index comes back invalid although the
  // source model knows it.
  return model ? this->mapFromSource(model->indexFromSegmentID(segmentID, column)) : QModelIndex();
}

//-----------------------------------------------------------------------------
QStandardItem* qKivoSortFilterSegmentsProxyModel::sourceItem(const QModelIndex& sourceIndex) const
{
  qKivoSegmentsModel* model = qobject_cast<qKivoSegmentsModel*>(this->sourceModel());
  if (!model)
  {
    return nullptr;
  }
  // An invalid index is the parent of the top-level rows, so those are looked up under the
  // invisible root.
  return sourceIndex.isValid() ? model->itemFromIndex(sourceIndex) : model->invisibleRootItem();
}

//-----------------------------------------------------------------------------
bool qKivoSortFilterSegmentsProxyModel::filterAcceptsRow(int sourceRow,
                                                         const QModelIndex& sourceParent) const
{
  qKivoSegmentsModel* model = qobject_cast<qKivoSegmentsModel*>(this->sourceModel());
  if (!model)
  {
    return false;
  }
  QStandardItem* parentItem = this->sourceItem(sourceParent);
  if (!parentItem)
  {
    return false;
  }
  QStandardItem* item = nullptr;
  // Cells of a row may be empty, so the first column that holds an item supplies the segment ID. A
  // row without a single item is rejected below.
  for (int column = 0; !item && column < parentItem->columnCount(); ++column)
  {
    item = parentItem->child(sourceRow, column);
  }
  if (!item)
  {
    return false;
  }
  return this->filterAcceptsItem(item->data(qKivoSegmentsModel::SegmentIDRole).toString());
}

//-----------------------------------------------------------------------------
bool qKivoSortFilterSegmentsProxyModel::filterAcceptsItem(QString segmentID) const
{
  Q_D(const qKivoSortFilterSegmentsProxyModel);
  // Tested before FilterEnabled, so that hiding works with filtering switched off.
  if (d->HideSegments.contains(segmentID))
  {
    return false;
  }
  if (!d->FilterEnabled)
  {
    return true;
  }
  vtkKivoSegmentationNode* node = this->segmentationNode();
  vtkSegmentation* segmentation = node ? node->GetSegmentation() : nullptr;
  vtkSegment* segment = segmentation ? segmentation->GetSegment(segmentID.toStdString()) : nullptr;
  // An ID that the node does not know is rejected here, but only while filtering is enabled;
  // otherwise the row was accepted above without a lookup.
  if (!segment)
  {
    return false;
  }
  const QString name = QString::fromUtf8(segment->GetName() ? segment->GetName() : "");
  if (!d->NameFilter.isEmpty() && !name.contains(d->NameFilter, Qt::CaseInsensitive))
  {
    return false;
  }
  // The tags are fetched only when the name does not match. For a segment named "Liver" with a tag
  // value "Organ", the text "liv" passes by name and "Organ" by tag, while "organ" fails because
  // tag values are compared with their case. Tag keys are not searched.
  if (!d->TextFilter.isEmpty() && !name.contains(d->TextFilter, Qt::CaseInsensitive))
  {
    std::map<std::string, std::string> tags;
    segment->GetTags(tags);
    bool found = false;
    for (const auto& tag : tags)
    {
      if (QString::fromStdString(tag.second).contains(d->TextFilter, Qt::CaseSensitive))
      {
        found = true;
        break;
      }
    }
    if (!found)
    {
      return false;
    }
  }
  if (!d->ShowStatus[0] && !d->ShowStatus[1] && !d->ShowStatus[2] && !d->ShowStatus[3])
  {
    return true;
  }
  const int status = vtkOrvexSegmentationsModuleLogic::GetSegmentStatus(segment);
  // A status outside 0 to 3 has no switch of its own and is accepted. With only ShowStatus[1] set,
  // status 1 passes, status 0 is rejected and status 7 passes.
  return status < 0 || status > 3 || d->ShowStatus[status];
}

//-----------------------------------------------------------------------------
Qt::ItemFlags qKivoSortFilterSegmentsProxyModel::flags(const QModelIndex& index) const
{
  qKivoSegmentsModel* model = qobject_cast<qKivoSegmentsModel*>(this->sourceModel());
  if (!model)
  {
    return Qt::NoItemFlags;
  }
  // The index belongs to the proxy and must be mapped before the source model can resolve it.
  const QString segmentID = model->segmentIDFromIndex(this->mapToSource(index));
  const bool accepted = this->filterAcceptsItem(segmentID);
  QStandardItem* item = model->itemFromSegmentID(segmentID, index.column());
  if (!item)
  {
    return Qt::NoItemFlags;
  }
  Qt::ItemFlags flags = item->flags();
  // Only the selectable bit follows the filter, set or cleared whatever the item had; the other
  // flags are the source item's own.
  flags.setFlag(Qt::ItemIsSelectable, accepted);
  return flags;
}
