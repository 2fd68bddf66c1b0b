#include "ctkTreeComboBox.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTreeView>

class ctkTreeComboBoxPrivate
{
  Q_DECLARE_PUBLIC(ctkTreeComboBox);

public:
  explicit ctkTreeComboBoxPrivate(ctkTreeComboBox& object)
    : q_ptr(&object)
  {
  }

  void init();
  /// Hides every column but the visible one (none hidden for -1).
  void updateColumns();

  ctkTreeComboBox* q_ptr;
  /// Guarded: a caller may replace the view with setView().
  QPointer<QTreeView> TreeView;
  int VisibleModelColumn = -1;
  bool PopupOpen = false;
};

void ctkTreeComboBoxPrivate::init()
{
  Q_Q(ctkTreeComboBox);
  this->TreeView = new QTreeView(q);
  this->TreeView->setHeaderHidden(true);
  // Rows unfold from a click on the row itself (the event filter), not on
  // a double click that would also choose the row.
  this->TreeView->setExpandsOnDoubleClick(false);
  q->setView(this->TreeView);
  // Installed after the combo box's own pop-up filter, so it sees the
  // clicks first and can keep the pop-up open for rows with children.
  this->TreeView->viewport()->installEventFilter(q);
  QObject::connect(this->TreeView, SIGNAL(expanded(QModelIndex)), q, SLOT(resizePopup()));
  QObject::connect(this->TreeView, SIGNAL(collapsed(QModelIndex)), q, SLOT(resizePopup()));
}

void ctkTreeComboBoxPrivate::updateColumns()
{
  Q_Q(ctkTreeComboBox);
  QAbstractItemModel* model = q->model();
  const int columns = model && this->TreeView ? model->columnCount(q->rootModelIndex()) : 0;
  for (int column = 0; column < columns; ++column)
  {
    this->TreeView->setColumnHidden(column, this->VisibleModelColumn >= 0 &&
                                              column != this->VisibleModelColumn);
  }
}

ctkTreeComboBox::ctkTreeComboBox(QWidget* parent)
  : ctkComboBox(parent)
  , d_ptr(new ctkTreeComboBoxPrivate(*this))
{
  Q_D(ctkTreeComboBox);
  d->init();
}

ctkTreeComboBox::~ctkTreeComboBox() = default;

int ctkTreeComboBox::visibleModelColumn() const
{
  Q_D(const ctkTreeComboBox);
  return d->VisibleModelColumn;
}

void ctkTreeComboBox::setVisibleModelColumn(int column)
{
  Q_D(ctkTreeComboBox);
  d->VisibleModelColumn = qMax(-1, column);
  d->updateColumns();
}

QTreeView* ctkTreeComboBox::treeView() const
{
  Q_D(const ctkTreeComboBox);
  return d->TreeView;
}

bool ctkTreeComboBox::eventFilter(QObject* watched, QEvent* event)
{
  Q_D(ctkTreeComboBox);
  const QEvent::Type type = event->type();
  if (d->TreeView && watched == d->TreeView->viewport() &&
      (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
       type == QEvent::MouseButtonDblClick))
  {
    const QPoint position = static_cast<QMouseEvent*>(event)->pos();
    const QModelIndex index = d->TreeView->indexAt(position);
    QAbstractItemModel* model = this->model();
    if (index.isValid() && model && model->hasChildren(index))
    {
      // A row with children is a folder here: it unfolds, it is not chosen.
      if (type == QEvent::MouseButtonRelease)
      {
        d->TreeView->setExpanded(index, !d->TreeView->isExpanded(index));
      }
      return true;
    }
    if (index.isValid() && type == QEvent::MouseButtonPress)
    {
      // The pop-up chooses its view's current row on release; a click
      // without a pointer move before it must choose the clicked row too.
      d->TreeView->setCurrentIndex(index);
    }
  }
  return ctkComboBox::eventFilter(watched, event);
}

void ctkTreeComboBox::showPopup()
{
  Q_D(ctkTreeComboBox);
  d->updateColumns();
  ctkComboBox::showPopup();
  if (!d->PopupOpen)
  {
    d->PopupOpen = true;
    emit popupShow();
  }
}

void ctkTreeComboBox::hidePopup()
{
  Q_D(ctkTreeComboBox);
  ctkComboBox::hidePopup();
  if (d->PopupOpen)
  {
    d->PopupOpen = false;
    emit popupHide();
  }
}

void ctkTreeComboBox::resizePopup()
{
  Q_D(ctkTreeComboBox);
  QWidget* popup = d->TreeView ? d->TreeView->parentWidget() : nullptr;
  QAbstractItemModel* model = this->model();
  if (!d->PopupOpen || !popup || !popup->isVisible() || !model)
  {
    return;
  }
  // Not by showing the pop-up again: that would unfold the current row's
  // parents, which the user may just have folded.
  const int column = qMax(0, d->VisibleModelColumn);
  int rowsHeight = 0;
  int rows = 0;
  for (QModelIndex row = model->index(0, column, this->rootModelIndex());
       row.isValid() && rows < this->maxVisibleItems(); row = d->TreeView->indexBelow(row), ++rows)
  {
    rowsHeight += d->TreeView->visualRect(row).height();
  }
  QRect geometry = popup->geometry();
  geometry.setHeight(qMax(1, geometry.height() + rowsHeight - d->TreeView->viewport()->height()));
  if (QScreen* screen = popup->screen())
  {
    geometry.setBottom(qMin(geometry.bottom(), screen->availableGeometry().bottom()));
  }
  popup->setGeometry(geometry);
}

#include "moc_ctkTreeComboBox.cpp"
