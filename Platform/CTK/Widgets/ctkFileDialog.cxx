/*
 * Works on the inner widgets of Qt's own file dialog, found by object name. Construction turns
 * native dialogs off and connects the list's selection model to a slot that emits the selected
 * paths. The wish to keep the accept button disabled is stored in the private object, and an event
 * filter on the button applies it again whenever the dialog enables the button. An extra widget
 * goes into a new row of the dialog's grid layout.
 */
#include "ctkFileDialog.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>

class ctkFileDialogPrivate
{
  Q_DECLARE_PUBLIC(ctkFileDialog);

public:
  explicit ctkFileDialogPrivate(ctkFileDialog& object)
    : q_ptr(&object)
  {
  }

  void init();
  QListView* listView() const
  {
    Q_Q(const ctkFileDialog);
    return q->findChild<QListView*>("listView");
  }

  ctkFileDialog* q_ptr;
  // Guarded pointers: they turn null when the widget or label is destroyed elsewhere, so
  // setBottomWidget() cannot delete either one twice.
  QPointer<QWidget> BottomWidget;
  QPointer<QLabel> BottomLabel;
  bool AcceptButtonEnabled = true;
  // True while eventFilter() itself disables the button; the nested EnabledChange event then skips
  // the check.
  bool Enforcing = false;
};

void ctkFileDialogPrivate::init()
{
  Q_Q(ctkFileDialog);
  // Has to precede the lookup below: the named child widgets belong to Qt's own dialog, not to a
  // native one.
  q->setOption(QFileDialog::DontUseNativeDialog, true);
  if (QListView* view = this->listView())
  {
    QObject::connect(view->selectionModel(),
                     SIGNAL(selectionChanged(QItemSelection, QItemSelection)), q,
                     SLOT(onSelectionChanged()));
  }
  else
  {
    qWarning() << Q_FUNC_INFO << "failed: the file list of the dialog was not found";
  }
}

ctkFileDialog::ctkFileDialog(QWidget* parent, const QString& caption, const QString& directory,
                             const QString& filter)
  : QFileDialog(parent, caption, directory, filter)
  , d_ptr(new ctkFileDialogPrivate(*this))
{
  Q_D(ctkFileDialog);
  d->init();
}

ctkFileDialog::~ctkFileDialog() = default;

void ctkFileDialog::setBottomWidget(QWidget* widget, const QString& label)
{
  Q_D(ctkFileDialog);
  QGridLayout* grid = qobject_cast<QGridLayout*>(this->layout());
  if (!grid)
  {
    qWarning() << Q_FUNC_INFO << "failed: the dialog has no grid layout";
    return;
  }
  // Passing the current widget again keeps it and renews only its label and place. Null removes
  // both widget and label.
  if (d->BottomWidget && d->BottomWidget != widget)
  {
    delete d->BottomWidget;
  }
  delete d->BottomLabel;
  d->BottomWidget = widget;
  if (!widget)
  {
    return;
  }
  // rowCount() is one past the last row, so the new row lies below the rest. In a grid of 3
  // columns the label takes column 0 and the widget spans columns 1 and 2.
  const int row = grid->rowCount();
  if (!label.isEmpty())
  {
    d->BottomLabel = new QLabel(label, this);
    grid->addWidget(d->BottomLabel, row, 0);
  }
  grid->addWidget(widget, row, 1, 1, qMax(1, grid->columnCount() - 1));
}

QWidget* ctkFileDialog::bottomWidget() const
{
  Q_D(const ctkFileDialog);
  return d->BottomWidget;
}

QPushButton* ctkFileDialog::acceptButton() const
{
  const QDialogButtonBox* box = this->findChild<QDialogButtonBox*>("buttonBox");
  if (!box)
  {
    return nullptr;
  }
  // Looked up on each call because the accept mode decides which button counts; null if the box
  // lacks it.
  return box->button(this->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                   : QDialogButtonBox::Save);
}

void ctkFileDialog::setAcceptButtonEnable(bool enable)
{
  Q_D(ctkFileDialog);
  // Stored before the button changes, since eventFilter() reads it: a stale false would undo the
  // enabling below.
  d->AcceptButtonEnabled = enable;
  QPushButton* button = this->acceptButton();
  if (!button)
  {
    qWarning() << Q_FUNC_INFO << "failed: the dialog has no accept button";
    return;
  }
  // The dialog enables its button on its own: watch it to keep a disabled state.
  button->installEventFilter(this);
  if (!enable)
  {
    button->setEnabled(false);
  }
  else if (!QMetaObject::invokeMethod(this, "_q_updateOkButton"))
  {
    // Let the dialog decide from the current selection; failing that, enable.
    button->setEnabled(true);
  }
}

void ctkFileDialog::onSelectionChanged()
{
  Q_D(ctkFileDialog);
  QStringList selected;
  if (QListView* view = d->listView())
  {
    // selectedRows() yields one index per row, so a file is not repeated for each column.
    for (const QModelIndex& index : view->selectionModel()->selectedRows())
    {
      selected << index.data(QFileSystemModel::FilePathRole).toString();
    }
  }
  emit fileSelectionChanged(selected);
}

bool ctkFileDialog::eventFilter(QObject* watched, QEvent* event)
{
  Q_D(ctkFileDialog);
  // EnabledChange is delivered after the state changed, so isEnabled() below already tells the new
  // state.
  if (event->type() == QEvent::EnabledChange && !d->AcceptButtonEnabled && !d->Enforcing &&
      watched == this->acceptButton())
  {
    QPushButton* button = static_cast<QPushButton*>(watched);
    if (button->isEnabled())
    {
      d->Enforcing = true;
      button->setEnabled(false);
      d->Enforcing = false;
    }
  }
  return QFileDialog::eventFilter(watched, event);
}

#include "moc_ctkFileDialog.cpp"
