/*
 * Shows a colour node through a chain of colour model, sort/filter proxy and list view. The view
 * keeps no pointer to the model or the proxy; the qKivoColorViews helpers find them again from the
 * view's current model on each call. A node travels down the chain to the model, while a row made
 * current travels back up, from proxy index to source index to entry number, and leaves as three
 * signals.
 */
#include "qKivoColorListView.h"

#include "qKivoColorModel.h"
#include "qKivoColorModel_p.h"

#include <QSortFilterProxyModel>

#include <vtkKivoColorNode.h>

//----------------------------------------------------------------------------
class qKivoColorListViewPrivate
{
  Q_DECLARE_PUBLIC(qKivoColorListView);

protected:
  qKivoColorListView* const q_ptr;

public:
  explicit qKivoColorListViewPrivate(qKivoColorListView& object)
    : q_ptr(&object)
  {
  }
  void init();
};

//----------------------------------------------------------------------------
void qKivoColorListViewPrivate::init()
{
  Q_Q(qKivoColorListView);
  // Swatch and name share column 0.
  qKivoColorModel* colorModel = new qKivoColorModel(q);
  // This changes only the column settings and refills nothing, which is enough here because the
  // model has no node and no rows yet.
  colorModel->setLabelColumn(0);
  QSortFilterProxyModel* proxy = new QSortFilterProxyModel(q);
  proxy->setSourceModel(colorModel);
  q->setModel(proxy);
  q->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

//----------------------------------------------------------------------------
qKivoColorListView::qKivoColorListView(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoColorListViewPrivate(*this))
{
  Q_D(qKivoColorListView);
  d->init();
}

//----------------------------------------------------------------------------
qKivoColorListView::~qKivoColorListView() = default;

//----------------------------------------------------------------------------
void qKivoColorListView::setKivoColorNode(vtkKivoColorNode* node)
{
  qKivoColorModel* model = this->colorModel();
  if (!model)
  {
    return;
  }
  // Cleared first as well: rows leaving under the current one would make the view pick
  // another row and report an entry of a list that is being rebuilt.
  this->setCurrentIndex(QModelIndex());
  model->setKivoColorNode(node);
  // Makes the proxy filter and sort again from the new entries.
  this->sortFilterProxyModel()->invalidate();
  this->setCurrentIndex(QModelIndex());
}

//----------------------------------------------------------------------------
void qKivoColorListView::setKivoColorNode(vtkKivoNode* node)
{
  // The cast result has the colour node type, so this calls the other overload and does not
  // recurse.
  this->setKivoColorNode(vtkKivoColorNode::SafeDownCast(node));
}

//----------------------------------------------------------------------------
vtkKivoColorNode* qKivoColorListView::kivoColorNode() const
{
  return qKivoColorViews::colorNode(this);
}

//----------------------------------------------------------------------------
qKivoColorModel* qKivoColorListView::colorModel() const
{
  return qKivoColorViews::colorModel(this);
}

//----------------------------------------------------------------------------
QSortFilterProxyModel* qKivoColorListView::sortFilterProxyModel() const
{
  return qKivoColorViews::proxyModel(this);
}

//----------------------------------------------------------------------------
void qKivoColorListView::setShowOnlyNamedColors(bool onlyNamed)
{
  qKivoColorViews::setShowOnlyNamedColors(this, onlyNamed);
}

//----------------------------------------------------------------------------
bool qKivoColorListView::showOnlyNamedColors() const
{
  return qKivoColorViews::showOnlyNamedColors(this);
}

//----------------------------------------------------------------------------
void qKivoColorListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
  qKivoColorModel* model = this->colorModel();
  // Clearing the current index, as setKivoColorNode does, therefore reports nothing.
  if (current.isValid() && model)
  {
    // Proxy rows are not source rows: with the first two entries filtered out, proxy row 0 is
    // source row 2.
    const QModelIndex sourceIndex = this->sortFilterProxyModel()->mapToSource(current);
    // The "None" row carries no entry, so it gives -1, and the signals below then send an invalid
    // colour and a null name.
    const int entry = model->colorFromItem(model->itemFromIndex(sourceIndex));
    emit this->colorSelected(entry);
    emit this->colorSelected(model->qcolorFromColor(entry));
    emit this->colorSelected(model->nameFromColor(entry));
  }
  this->Superclass::currentChanged(current, previous);
}

#include "moc_qKivoColorListView.cpp"
