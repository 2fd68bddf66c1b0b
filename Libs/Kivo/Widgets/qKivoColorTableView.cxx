/*
 * Shows the entries of a colour node in a table through a chain of two models: a colour model
 * reads the node and a sort and filter proxy sits between it and the view. init() builds the
 * chain, and the accessors find its parts again from the view through qKivoColorViews, so this
 * class keeps no pointers to them. Entry numbers refer to the colour node while rows refer to the
 * proxy, and the rowFrom methods translate from one to the other.
 */
#include "qKivoColorTableView.h"

#include "qKivoColorModel.h"
#include "qKivoColorModel_p.h"
#include "qKivoItemDelegate.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>

#include <vtkKivoColorNode.h>

//----------------------------------------------------------------------------
class qKivoColorTableViewPrivate
{
  Q_DECLARE_PUBLIC(qKivoColorTableView);

protected:
  qKivoColorTableView* const q_ptr;

public:
  explicit qKivoColorTableViewPrivate(qKivoColorTableView& object)
    : q_ptr(&object)
  {
  }
  void init();
};

//----------------------------------------------------------------------------
void qKivoColorTableViewPrivate::init()
{
  Q_Q(qKivoColorTableView);
  // The view does not take ownership of what setModel() and setItemDelegate() receive, so both
  // models and the delegate get the view as parent.
  qKivoColorModel* colorModel = new qKivoColorModel(q);
  QSortFilterProxyModel* proxy = new QSortFilterProxyModel(q);
  // Text filters set on the proxy match the entry names, not the swatch or the opacity.
  proxy->setFilterKeyColumn(colorModel->labelColumn());
  proxy->setSourceModel(colorModel);
  // The model must be in place before the resize modes below are set, because they address header
  // sections that exist only once the model supplies columns.
  q->setModel(proxy);

  q->setSelectionBehavior(QAbstractItemView::SelectRows);
  // A stretched last section would override the resize mode given to that column.
  q->horizontalHeader()->setStretchLastSection(false);
  q->horizontalHeader()->setSectionResizeMode(colorModel->colorColumn(),
                                              QHeaderView::ResizeToContents);
  q->horizontalHeader()->setSectionResizeMode(colorModel->labelColumn(), QHeaderView::Stretch);
  q->horizontalHeader()->setSectionResizeMode(colorModel->opacityColumn(),
                                              QHeaderView::ResizeToContents);
  q->setItemDelegate(new qKivoItemDelegate(q));
}

//----------------------------------------------------------------------------
qKivoColorTableView::qKivoColorTableView(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoColorTableViewPrivate(*this))
{
  Q_D(qKivoColorTableView);
  d->init();
}

//----------------------------------------------------------------------------
qKivoColorTableView::~qKivoColorTableView() = default;

//----------------------------------------------------------------------------
void qKivoColorTableView::setKivoColorNode(vtkKivoColorNode* node)
{
  qKivoColorModel* model = this->colorModel();
  if (!model)
  {
    return;
  }
  // Null is passed on as well, and leaves the view without edit triggers.
  model->setKivoColorNode(node);
  // Filters and sorts again from scratch for the entries of the new node.
  this->sortFilterProxyModel()->invalidate();
  // Only user colour tables are edited here.
  this->setEditTriggers(node && node->GetType() == vtkKivoColorNode::User
                          ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          : QAbstractItemView::NoEditTriggers);
}

//----------------------------------------------------------------------------
void qKivoColorTableView::setKivoColorNode(vtkKivoNode* node)
{
  this->setKivoColorNode(vtkKivoColorNode::SafeDownCast(node));
}

//----------------------------------------------------------------------------
vtkKivoColorNode* qKivoColorTableView::kivoColorNode() const
{
  return qKivoColorViews::colorNode(this);
}

//----------------------------------------------------------------------------
qKivoColorModel* qKivoColorTableView::colorModel() const
{
  return qKivoColorViews::colorModel(this);
}

//----------------------------------------------------------------------------
QSortFilterProxyModel* qKivoColorTableView::sortFilterProxyModel() const
{
  return qKivoColorViews::proxyModel(this);
}

//----------------------------------------------------------------------------
int qKivoColorTableView::rowFromColorIndex(int colorIndex) const
{
  qKivoColorModel* model = this->colorModel();
  const QModelIndexList found = model ? model->indexes(colorIndex) : QModelIndexList();
  if (found.isEmpty())
  {
    return -1;
  }
  // A row hidden by the filter maps to an invalid index, whose row() is -1. Without sorting, an
  // entry in source row 5 is in view row 3 when two rows above it are hidden.
  return this->sortFilterProxyModel()->mapFromSource(found.first()).row();
}

//----------------------------------------------------------------------------
int qKivoColorTableView::rowFromColorName(const QString& colorName) const
{
  qKivoColorModel* model = this->colorModel();
  return model ? this->rowFromColorIndex(model->colorFromName(colorName)) : -1;
}

//----------------------------------------------------------------------------
void qKivoColorTableView::setShowOnlyNamedColors(bool onlyNamed)
{
  qKivoColorViews::setShowOnlyNamedColors(this, onlyNamed);
}

//----------------------------------------------------------------------------
bool qKivoColorTableView::showOnlyNamedColors() const
{
  return qKivoColorViews::showOnlyNamedColors(this);
}

#include "moc_qKivoColorTableView.cpp"
