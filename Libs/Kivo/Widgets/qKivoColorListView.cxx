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
  this->sortFilterProxyModel()->invalidate();
  this->setCurrentIndex(QModelIndex());
}

//----------------------------------------------------------------------------
void qKivoColorListView::setKivoColorNode(vtkKivoNode* node)
{
  this->setKivoColorNode(vtkKivoColorNode::SafeDownCast(node));
}

//----------------------------------------------------------------------------
vtkKivoColorNode* qKivoColorListView::kivoColorNode() const
{
  qKivoColorModel* model = this->colorModel();
  return model ? model->kivoColorNode() : nullptr;
}

//----------------------------------------------------------------------------
qKivoColorModel* qKivoColorListView::colorModel() const
{
  QSortFilterProxyModel* proxy = this->sortFilterProxyModel();
  return proxy ? qobject_cast<qKivoColorModel*>(proxy->sourceModel()) : nullptr;
}

//----------------------------------------------------------------------------
QSortFilterProxyModel* qKivoColorListView::sortFilterProxyModel() const
{
  return qobject_cast<QSortFilterProxyModel*>(this->model());
}

//----------------------------------------------------------------------------
void qKivoColorListView::setShowOnlyNamedColors(bool onlyNamed)
{
  if (QSortFilterProxyModel* proxy = this->sortFilterProxyModel())
  {
    qKivoColorViews::setShowOnlyNamedColors(proxy, onlyNamed);
  }
}

//----------------------------------------------------------------------------
bool qKivoColorListView::showOnlyNamedColors() const
{
  const QSortFilterProxyModel* proxy = this->sortFilterProxyModel();
  return proxy && qKivoColorViews::showOnlyNamedColors(proxy);
}

//----------------------------------------------------------------------------
void qKivoColorListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
  qKivoColorModel* model = this->colorModel();
  if (current.isValid() && model)
  {
    const QModelIndex sourceIndex = this->sortFilterProxyModel()->mapToSource(current);
    const int entry = model->colorFromItem(model->itemFromIndex(sourceIndex));
    emit this->colorSelected(entry);
    emit this->colorSelected(model->qcolorFromColor(entry));
    emit this->colorSelected(model->nameFromColor(entry));
  }
  this->Superclass::currentChanged(current, previous);
}

#include "moc_qKivoColorListView.cpp"
