/*
 * Turns a combo box into a list of tickable rows: clicks and Space presses in the pop-up become
 * writes of Qt::CheckStateRole, and the closed box paints the joined texts of the ticked rows. The
 * model is the one store of check states. A write, whether through setCheckState or directly on
 * the model, comes back as a model signal to onModelChanged. That slot collects the checked rows
 * again, compares them with the list kept in the private object and emits checkedIndexesChanged
 * when the two differ.
 */
#include "ctkCheckableComboBox.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

class ctkCheckableComboBoxPrivate
{
  Q_DECLARE_PUBLIC(ctkCheckableComboBox);

public:
  explicit ctkCheckableComboBoxPrivate(ctkCheckableComboBox& object)
    : q_ptr(&object)
  {
  }

  void connectModel(QAbstractItemModel* model);
  void collect(const QModelIndex& parent, QModelIndexList& checked, bool& anyUnchecked) const;
  // A stored check state is enough here, so a read-only ticked row is listed as checked although
  // toggle refuses to change it.
  bool isCheckable(const QModelIndex& index) const
  {
    return (index.flags() & Qt::ItemIsUserCheckable) || index.data(Qt::CheckStateRole).isValid();
  }
  bool toggle(const QModelIndex& index);

  ctkCheckableComboBox* q_ptr;
  QPointer<QAbstractItemModel> Model;
  // Snapshot taken by the last onModelChanged that found a difference. Persistent indexes follow
  // their rows: inserting a row above a checked row 2 moves its entry to row 3, and the next
  // comparison still finds equal lists.
  QList<QPersistentModelIndex> Checked;
};

void ctkCheckableComboBoxPrivate::connectModel(QAbstractItemModel* model)
{
  Q_Q(ctkCheckableComboBox);
  if (this->Model)
  {
    QObject::disconnect(this->Model, nullptr, q, nullptr);
  }
  this->Model = model;
  if (!model)
  {
    return;
  }
  // One slot without arguments can serve these signals because it collects the checked rows afresh
  // instead of working out what changed.
  for (const char* signal :
       { SIGNAL(dataChanged(QModelIndex, QModelIndex, QVector<int>)),
         SIGNAL(rowsInserted(QModelIndex, int, int)), SIGNAL(rowsRemoved(QModelIndex, int, int)),
         SIGNAL(modelReset()), SIGNAL(layoutChanged()) })
  {
    QObject::connect(model, signal, q, SLOT(onModelChanged()));
  }
}

// Walks the model depth first and adds to both results across the recursion, so callers start with
// an empty list and false. A partially checked row counts as not checked: it sets anyUnchecked and
// stays out of the list.
void ctkCheckableComboBoxPrivate::collect(const QModelIndex& parent, QModelIndexList& checked,
                                          bool& anyUnchecked) const
{
  Q_Q(const ctkCheckableComboBox);
  if (!this->Model)
  {
    return;
  }
  const int rows = this->Model->rowCount(parent);
  for (int row = 0; row < rows; ++row)
  {
    QModelIndex index = this->Model->index(row, q->modelColumn(), parent);
    if (this->isCheckable(index))
    {
      if (q->checkState(index) == Qt::Checked)
      {
        checked << index;
      }
      else
      {
        anyUnchecked = true;
      }
    }
    // The check state is read in modelColumn, but child rows hang under column 0, so the descent
    // needs an index of its own.
    QModelIndex first = this->Model->index(row, 0, parent);
    if (this->Model->hasChildren(first))
    {
      this->collect(first, checked, anyUnchecked);
    }
  }
}

// Returns false, with the model untouched, unless the row is both enabled and checkable by the
// user. A partially checked row becomes checked, just like an unchecked one.
bool ctkCheckableComboBoxPrivate::toggle(const QModelIndex& index)
{
  Q_Q(ctkCheckableComboBox);
  if (!index.isValid() || !(index.flags() & Qt::ItemIsUserCheckable) ||
      !(index.flags() & Qt::ItemIsEnabled))
  {
    return false;
  }
  q->setCheckState(index, q->checkState(index) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  return true;
}

ctkCheckableComboBox::ctkCheckableComboBox(QWidget* parent)
  : QComboBox(parent)
  , d_ptr(new ctkCheckableComboBoxPrivate(*this))
{
  Q_D(ctkCheckableComboBox);
  // Qt's menu-like delegate ignores check states; the plain one draws them.
  this->setItemDelegate(new QStyledItemDelegate(this));
  // Calling view() builds the pop-up, which installs event filters of its own. Qt runs the filter
  // installed last first, so this one sees the events before the pop-up can react by closing.
  this->view()->installEventFilter(this);
  this->view()->viewport()->installEventFilter(this);
  d->connectModel(this->model());
}

ctkCheckableComboBox::~ctkCheckableComboBox() = default;

void ctkCheckableComboBox::setCheckableModel(QAbstractItemModel* model)
{
  Q_D(ctkCheckableComboBox);
  if (!model)
  {
    qWarning() << Q_FUNC_INFO << "failed: no model given";
    return;
  }
  // Swapping the model emits none of the connected signals, so onModelChanged is called directly
  // to bring the snapshot in line with the new model.
  d->connectModel(model);
  this->setModel(model);
  this->onModelChanged();
}

QAbstractItemModel* ctkCheckableComboBox::checkableModel() const
{
  return this->model();
}

QModelIndexList ctkCheckableComboBox::checkedIndexes() const
{
  Q_D(const ctkCheckableComboBox);
  QModelIndexList checked;
  bool anyUnchecked = false;
  d->collect(QModelIndex(), checked, anyUnchecked);
  return checked;
}

bool ctkCheckableComboBox::allChecked() const
{
  Q_D(const ctkCheckableComboBox);
  QModelIndexList checked;
  bool anyUnchecked = false;
  d->collect(QModelIndex(), checked, anyUnchecked);
  return !anyUnchecked;
}

bool ctkCheckableComboBox::noneChecked() const
{
  return this->checkedIndexes().isEmpty();
}

Qt::CheckState ctkCheckableComboBox::checkState(const QModelIndex& index) const
{
  // A row without a check state gives an invalid variant, which converts to 0, the value of
  // Qt::Unchecked.
  return static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
}

void ctkCheckableComboBox::setCheckState(const QModelIndex& index, Qt::CheckState state)
{
  // The write goes to the combo box's own model, so an index from another one, such as the source
  // model behind a proxy, is refused.
  if (!index.isValid() || index.model() != this->model())
  {
    qWarning() << Q_FUNC_INFO << "failed: the index is not one of the combo box's model";
    return;
  }
  this->model()->setData(index, state, Qt::CheckStateRole);
}

QString ctkCheckableComboBox::checkedText() const
{
  QStringList texts;
  for (const QModelIndex& index : this->checkedIndexes())
  {
    texts << index.data(Qt::DisplayRole).toString();
  }
  return texts.join(", ");
}

void ctkCheckableComboBox::onModelChanged()
{
  Q_D(ctkCheckableComboBox);
  QList<QPersistentModelIndex> checked;
  for (const QModelIndex& index : this->checkedIndexes())
  {
    checked << QPersistentModelIndex(index);
  }
  // Repaints before the comparison, because the text of a checked row can change while the list of
  // checked rows stays the same.
  this->update();
  if (checked == d->Checked)
  {
    return;
  }
  // Stored before the signal, so that a slot which changes another check state is compared with
  // the current list.
  d->Checked = checked;
  emit checkedIndexesChanged();
}

bool ctkCheckableComboBox::eventFilter(QObject* watched, QEvent* event)
{
  Q_D(ctkCheckableComboBox);
  QAbstractItemView* view = this->view();
  if (watched == view->viewport() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
       event->type() == QEvent::MouseButtonDblClick))
  {
    QMouseEvent* mouseEvent = static_cast<QMouseEvent*>(event);
    QModelIndex index = view->indexAt(mouseEvent->pos());
    // Press and double click are swallowed too, otherwise the pop-up would handle them as a normal
    // selection. A double click delivers two releases, so it toggles twice and ends where it
    // began.
    if (index.isValid() && (index.flags() & Qt::ItemIsUserCheckable))
    {
      // Toggle on release and keep the pop-up open for more clicks.
      if (event->type() == QEvent::MouseButtonRelease)
      {
        d->toggle(index);
      }
      return true;
    }
  }
  if (watched == view && event->type() == QEvent::KeyPress)
  {
    QKeyEvent* keyEvent = static_cast<QKeyEvent*>(event);
    // When toggle refuses the current row, the key goes on to QComboBox.
    if ((keyEvent->key() == Qt::Key_Space || keyEvent->key() == Qt::Key_Select) &&
        d->toggle(view->currentIndex()))
    {
      return true;
    }
  }
  return QComboBox::eventFilter(watched, event);
}

void ctkCheckableComboBox::paintEvent(QPaintEvent*)
{
  QStylePainter painter(this);
  painter.setPen(this->palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  this->initStyleOption(&option);
  QRect textRect =
    this->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  // Replaces the text of the current row, cut with an ellipsis to the width of the edit field. Its
  // icon is dropped as well, since it would stand beside texts of other rows.
  option.currentText =
    this->fontMetrics().elidedText(this->checkedText(), Qt::ElideRight, textRect.width());
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

#include "moc_ctkCheckableComboBox.cpp"
