/*
 * Keeps the check state of a model's header sections and that of their items in step, in both
 * directions. Downwards, setHeaderCheckState writes the header and then the items of the section.
 * Upwards, model signals lead to updateHeader, which counts the items and writes the combined
 * state to the header. Both directions visit items through forEachCheckable and so agree on depth
 * and checkability. The Propagating flag keeps the upward path quiet while the downward one is
 * writing.
 */
#include "ctkCheckableModelHelper.h"

#include <QAbstractItemModel>
#include <QPointer>

#include <functional>

class ctkCheckableModelHelperPrivate
{
  Q_DECLARE_PUBLIC(ctkCheckableModelHelper);

public:
  explicit ctkCheckableModelHelperPrivate(ctkCheckableModelHelper& object)
    : q_ptr(&object)
  {
  }

  /// The item of \a section in row (or column) \a index under \a parent.
  QModelIndex itemOf(int section, int index, const QModelIndex& parent) const
  {
    // Section 2 with index 5 is row 5, column 2 under a horizontal header, and row 2, column 5
    // beside a vertical one.
    return this->Orientation == Qt::Horizontal ? this->Model->index(index, section, parent)
                                               : this->Model->index(section, index, parent);
  }
  int itemCount(const QModelIndex& parent) const
  {
    return this->Orientation == Qt::Horizontal ? this->Model->rowCount(parent)
                                               : this->Model->columnCount(parent);
  }
  int sectionCount() const
  {
    return this->Orientation == Qt::Horizontal ? this->Model->columnCount()
                                               : this->Model->rowCount();
  }
  bool isCheckable(const QModelIndex& index) const
  {
    // With Force set, an item without a check state takes part too; it reads as 0 and counts as
    // unchecked.
    return this->Force || index.data(Qt::CheckStateRole).isValid() ||
           (index.flags() & Qt::ItemIsUserCheckable);
  }
  /// Visits the checkable items of a section below \a parent, down to the propagation depth,
  /// each item before the items below its row.
  void forEachCheckable(int section, const QModelIndex& parent, int depth,
                        const std::function<void(const QModelIndex&)>& visit) const;
  void propagate(int section, Qt::CheckState state, const QModelIndex& parent, int depth);
  /// Counts checked and unchecked items of a section down to the depth.
  void count(int section, const QModelIndex& parent, int depth, int& checked, int& unchecked) const;
  void updateHeader(int section);

  ctkCheckableModelHelper* q_ptr;
  Qt::Orientation Orientation = Qt::Horizontal;
  // Becomes null when the model is destroyed, which the null tests in the methods below rely on.
  QPointer<QAbstractItemModel> Model;
  int PropagateDepth = 1;
  bool Force = false;
  bool Propagating = false;
};

void ctkCheckableModelHelperPrivate::forEachCheckable(
  int section, const QModelIndex& parent, int depth,
  const std::function<void(const QModelIndex&)>& visit) const
{
  // Depth starts at 1 for the top-level items. With PropagateDepth 2, depths 1 and 2 are visited
  // and the call for depth 3 returns here; a negative value skips the test and so sets no limit.
  if (this->PropagateDepth >= 0 && depth > this->PropagateDepth)
  {
    return;
  }
  // Read once before the visits, so a visit must not add or remove items at this level.
  const int count = this->itemCount(parent);
  for (int i = 0; i < count; ++i)
  {
    const QModelIndex item = this->itemOf(section, i, parent);
    if (this->isCheckable(item))
    {
      visit(item);
    }
    // Under a horizontal header, child rows hang below column 0 of their parent row, whichever
    // column the section stands for.
    const QModelIndex first = this->Model->index(i, 0, parent);
    if (this->Model->hasChildren(first))
    {
      this->forEachCheckable(section, first, depth + 1, visit);
    }
  }
}

void ctkCheckableModelHelperPrivate::propagate(int section, Qt::CheckState state,
                                               const QModelIndex& parent, int depth)
{
  this->forEachCheckable(section, parent, depth,
                         [&](const QModelIndex& item)
                         { this->Model->setData(item, state, Qt::CheckStateRole); });
}

void ctkCheckableModelHelperPrivate::count(int section, const QModelIndex& parent, int depth,
                                           int& checked, int& unchecked) const
{
  this->forEachCheckable(section, parent, depth,
                         [&](const QModelIndex& item)
                         {
                           const int state = item.data(Qt::CheckStateRole).toInt();
                           if (state == Qt::Checked)
                           {
                             ++checked;
                           }
                           else if (state == Qt::Unchecked)
                           {
                             ++unchecked;
                           }
                           else
                           {
                             // A partially checked item counts on both sides, which is enough to
                             // make the header partially checked. Two checked items and one
                             // partial give 3 checked and 1 unchecked.
                             ++checked;
                             ++unchecked;
                           }
                         });
}

void ctkCheckableModelHelperPrivate::updateHeader(int section)
{
  Q_Q(ctkCheckableModelHelper);
  // Depth 0 means the header and its items are independent, so the header must not follow them
  // either.
  if (!this->Model || this->Propagating || this->PropagateDepth == 0 ||
      !q->isHeaderCheckable(section))
  {
    return;
  }
  int checked = 0;
  int unchecked = 0;
  this->count(section, QModelIndex(), 1, checked, unchecked);
  // A section without checkable items says nothing about its header, which keeps the state it has.
  if (checked == 0 && unchecked == 0)
  {
    return;
  }
  // Three checked items of three give 3 and 0, so checked; none of three gives 0 and 3, so
  // unchecked; one of three gives 1 and 2, so partially checked.
  const Qt::CheckState state = unchecked == 0 ? Qt::Checked
                               : checked == 0 ? Qt::Unchecked
                                              : Qt::PartiallyChecked;
  // Writing only a real change spares the model needless header notifications.
  if (q->headerCheckState(section) != state)
  {
    this->Model->setHeaderData(section, this->Orientation, state, Qt::CheckStateRole);
  }
}

ctkCheckableModelHelper::ctkCheckableModelHelper(Qt::Orientation orientation, QObject* parent)
  : QObject(parent)
  , d_ptr(new ctkCheckableModelHelperPrivate(*this))
{
  Q_D(ctkCheckableModelHelper);
  d->Orientation = orientation;
}

ctkCheckableModelHelper::~ctkCheckableModelHelper() = default;

Qt::Orientation ctkCheckableModelHelper::orientation() const
{
  Q_D(const ctkCheckableModelHelper);
  return d->Orientation;
}

QAbstractItemModel* ctkCheckableModelHelper::model() const
{
  Q_D(const ctkCheckableModelHelper);
  return d->Model;
}

void ctkCheckableModelHelper::setModel(QAbstractItemModel* model)
{
  Q_D(ctkCheckableModelHelper);
  // Connecting the same model again would make its signals call the slots twice.
  if (model == d->Model)
  {
    return;
  }
  if (d->Model)
  {
    disconnect(d->Model, nullptr, this, nullptr);
  }
  d->Model = model;
  if (!model)
  {
    return;
  }
  connect(model, SIGNAL(dataChanged(QModelIndex, QModelIndex)), this,
          SLOT(onDataChanged(QModelIndex, QModelIndex)));
  // These changes can alter the items of several sections at once, so they share a slot that
  // recounts the lot.
  for (const char* signal :
       { SIGNAL(rowsInserted(QModelIndex, int, int)), SIGNAL(rowsRemoved(QModelIndex, int, int)),
         SIGNAL(columnsInserted(QModelIndex, int, int)),
         SIGNAL(columnsRemoved(QModelIndex, int, int)), SIGNAL(modelReset()) })
  {
    connect(model, signal, this, SLOT(onRowsOrColumnsChanged()));
  }
  // Brings the headers in line with the items the new model already holds, without waiting for its
  // first signal.
  this->onRowsOrColumnsChanged();
}

int ctkCheckableModelHelper::propagateDepth() const
{
  Q_D(const ctkCheckableModelHelper);
  return d->PropagateDepth;
}

void ctkCheckableModelHelper::setPropagateDepth(int depth)
{
  Q_D(ctkCheckableModelHelper);
  d->PropagateDepth = depth;
  // A new depth changes which items are counted, so the headers are worked out again.
  this->onRowsOrColumnsChanged();
}

bool ctkCheckableModelHelper::forceCheckability() const
{
  Q_D(const ctkCheckableModelHelper);
  return d->Force;
}

void ctkCheckableModelHelper::setForceCheckability(bool force)
{
  Q_D(ctkCheckableModelHelper);
  d->Force = force;
  this->onRowsOrColumnsChanged();
}

bool ctkCheckableModelHelper::isHeaderCheckable(int section) const
{
  Q_D(const ctkCheckableModelHelper);
  // The header has to offer a check state of its own, unless Force is set; a checkable item below
  // it is not enough.
  return d->Model &&
         (d->Force || d->Model->headerData(section, d->Orientation, Qt::CheckStateRole).isValid());
}

Qt::CheckState ctkCheckableModelHelper::headerCheckState(int section) const
{
  Q_D(const ctkCheckableModelHelper);
  if (!d->Model)
  {
    return Qt::Unchecked;
  }
  // A header without a check state reads as 0, which is Qt::Unchecked.
  return static_cast<Qt::CheckState>(
    d->Model->headerData(section, d->Orientation, Qt::CheckStateRole).toInt());
}

void ctkCheckableModelHelper::setHeaderCheckState(int section, Qt::CheckState state)
{
  Q_D(ctkCheckableModelHelper);
  if (!d->Model)
  {
    return;
  }
  // Writing an item makes the model emit dataChanged, which arrives here in mid-loop. Without the
  // flag, checking the first of three unchecked items would count 1 checked and 2 unchecked and
  // turn the header to partially checked.
  d->Propagating = true;
  d->Model->setHeaderData(section, d->Orientation, state, Qt::CheckStateRole);
  // Partially checked describes a mix of items, so it is set on the header alone and not pushed
  // down to them.
  if (d->PropagateDepth != 0 && state != Qt::PartiallyChecked)
  {
    d->propagate(section, state, QModelIndex(), 1);
  }
  d->Propagating = false;
}

void ctkCheckableModelHelper::toggleHeaderCheckState(int section)
{
  // A partially checked section becomes checked, so its first toggle completes the section and the
  // next one clears it.
  this->setHeaderCheckState(section, this->headerCheckState(section) == Qt::Checked ? Qt::Unchecked
                                                                                    : Qt::Checked);
}

void ctkCheckableModelHelper::onDataChanged(const QModelIndex& topLeft,
                                            const QModelIndex& bottomRight)
{
  Q_D(ctkCheckableModelHelper);
  // With a horizontal header, a change over columns 1 to 2 refreshes sections 1 and 2, however
  // many rows it spans. updateHeader recounts the whole section, so the changed rows themselves
  // don't matter.
  const int first = d->Orientation == Qt::Horizontal ? topLeft.column() : topLeft.row();
  const int last = d->Orientation == Qt::Horizontal ? bottomRight.column() : bottomRight.row();
  for (int section = first; section <= last; ++section)
  {
    d->updateHeader(section);
  }
}

void ctkCheckableModelHelper::onRowsOrColumnsChanged()
{
  Q_D(ctkCheckableModelHelper);
  if (!d->Model)
  {
    return;
  }
  for (int section = 0; section < d->sectionCount(); ++section)
  {
    d->updateHeader(section);
  }
}

#include "moc_ctkCheckableModelHelper.cpp"
