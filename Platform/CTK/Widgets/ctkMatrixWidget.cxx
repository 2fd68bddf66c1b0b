/*
 * Shows a matrix of doubles in a table and edits its cells with a spin box. The vector in the
 * private object holds the real values; the table items carry only rounded text, which
 * updateCell() writes again after a change. For an edit, the delegate loads the full value from
 * the widget and hands the result to setValue(), which clamps it, stores it, updates the cell and
 * emits matrixChanged(). Setters that touch many cells finish them all before emitting once. The
 * delegate reads the editing settings directly from the private object.
 */
#include "ctkMatrixWidget.h"

#include <QDebug>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <cmath>

namespace
{
/// Comparison under which a NaN cell left as it was is no change.
bool sameValue(double a, double b)
{
  // NaN does not equal itself, so a plain == would report a change each time NaN is set over NaN.
  return a == b || (std::isnan(a) && std::isnan(b));
}

/// Set on an editor once it committed or was given up, so a late editingFinished (the focus
/// leaving the closing editor) commits nothing.
const char* const EditorDoneProperty = "ctkMatrixWidgetEditorDone";
} // namespace

/// Edits a cell with the kit's spin box. The spin box gives its focus to an inner box, so the
/// view's own handling of the editor's keys and focus never sees them: the delegate commits on
/// the box's editingFinished (Return or the focus leaving) and gives up on Escape itself.
class ctkMatrixWidgetDelegate : public QStyledItemDelegate
{
public:
  ctkMatrixWidgetDelegate(ctkMatrixWidget& widget, ctkMatrixWidgetPrivate& d)
    : QStyledItemDelegate(&widget)
    , Widget(widget)
    , D(d)
  {
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  /// Closes the open editor, if any, without committing it.
  void cancelEdit();

private:
  ctkMatrixWidget& Widget;
  ctkMatrixWidgetPrivate& D;
  // Mutable because createEditor() is const. It turns null once the view has deleted the editor.
  mutable QPointer<ctkDoubleSpinBox> Editor;
};

class ctkMatrixWidgetPrivate
{
  Q_DECLARE_PUBLIC(ctkMatrixWidget);

public:
  explicit ctkMatrixWidgetPrivate(ctkMatrixWidget& object)
    : q_ptr(&object)
  {
  }

  void init(int rows, int columns);
  double clamp(double value) const;
  /// The value as the grid shows it, rounded to the decimals (and without the sign of a zero).
  double rounded(double value) const;
  QString text(double value) const;
  void updateCell(int i, int j);
  void updateTable();
  void updateEditTriggers();
  /// Reshapes the grid, keeping the cells that remain; true when the values changed.
  bool resize(int rows, int columns);
  /// Clamps every value into the range; true when one moved.
  bool clampAll();

  ctkMatrixWidget* q_ptr;
  QTableWidget* Table = nullptr;
  ctkMatrixWidgetDelegate* Delegate = nullptr;
  int Rows = 4;
  int Columns = 4;
  // Row-major, Rows * Columns long: cell (i, j) is at i * Columns + j, so in a grid of 4 columns
  // cell (2, 1) is at index 9.
  QVector<double> Values;
  bool Editable = true;
  // Minimum must not exceed Maximum, as clamp() passes both to qBound(); setRange() keeps them in
  // order.
  double Minimum = -1e9;
  double Maximum = 1e9;
  int Decimals = 2;
  ctkDoubleSpinBox::DecimalsOptions DecimalsOption = ctkDoubleSpinBox::DecimalsByShortcuts;
  double SingleStep = 1.;
};

//----------------------------------------------------------------------------
QWidget* ctkMatrixWidgetDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                               const QModelIndex&) const
{
  // A null editor makes the view open none, whatever asked for the edit.
  if (!this->D.Editable)
  {
    return nullptr;
  }
  auto* editor = new ctkDoubleSpinBox(parent);
  editor->setFrame(false);
  editor->setDecimalsOption(this->D.DecimalsOption);
  editor->setDecimals(this->D.Decimals);
  // The editor copies the range when it opens. If setRange() is called during the edit, setValue()
  // still clamps the result to the new range.
  editor->setRange(this->D.Minimum, this->D.Maximum);
  editor->setSingleStep(this->D.SingleStep);
  // The keys arrive at the inner box, so the filter has to sit there. The cast is needed because
  // createEditor() is const, while filtering and emitting signals are not.
  editor->spinBox()->installEventFilter(const_cast<ctkMatrixWidgetDelegate*>(this));
  auto* self = const_cast<ctkMatrixWidgetDelegate*>(this);
  QObject::connect(editor, &ctkDoubleSpinBox::editingFinished, self,
                   [self, editor]()
                   {
                     if (editor->property(EditorDoneProperty).toBool())
                     {
                       return;
                     }
                     // Marked before the signals, because closing the editor can move the focus
                     // and raise editingFinished again during this call.
                     editor->setProperty(EditorDoneProperty, true);
                     // This makes the view call setModelData(), so it has to come before
                     // closeEditor(), after which the view lets go of the editor.
                     Q_EMIT self->commitData(editor);
                     Q_EMIT self->closeEditor(editor);
                   });
  this->Editor = editor;
  return editor;
}

void ctkMatrixWidgetDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
  if (auto* box = qobject_cast<ctkDoubleSpinBox*>(editor))
  {
    // Taken from the widget and not from the cell's text, which is already rounded and formatted
    // for the locale.
    box->setValue(this->Widget.value(index.row(), index.column()));
  }
}

void ctkMatrixWidgetDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                           const QModelIndex& index) const
{
  auto* box = qobject_cast<ctkDoubleSpinBox*>(editor);
  // Editable is checked again here, so a commit that arrives after setEditable(false) changes
  // nothing.
  if (!box || !this->D.Editable)
  {
    return;
  }
  // An editor closed without a change would otherwise round the cell to the decimals shown.
  const double current = this->Widget.value(index.row(), index.column());
  // With 2 decimals, a cell holding 1.23456 opens as 1.23. Leaving it, or typing 1.23 again,
  // compares equal and keeps 1.23456; typing 1.24 stores 1.24.
  if (box->value() == box->round(current))
  {
    return;
  }
  this->Widget.setValue(index.row(), index.column(), box->value());
}

void ctkMatrixWidgetDelegate::updateEditorGeometry(QWidget* editor,
                                                   const QStyleOptionViewItem& option,
                                                   const QModelIndex&) const
{
  editor->setGeometry(option.rect);
}

bool ctkMatrixWidgetDelegate::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
  {
    // The watched object is the inner box, whose parent is the editor. The view also installs this
    // filter on the editor itself, but the editor's parent is not a spin box, so the cast fails
    // there and the event passes on.
    if (auto* editor = qobject_cast<ctkDoubleSpinBox*>(watched->parent()))
    {
      editor->setProperty(EditorDoneProperty, true);
      Q_EMIT this->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
      // Consuming the key keeps Escape from travelling on, for example to a dialog that would
      // close on it.
      return true;
    }
  }
  // The base class filter is left out on purpose of the commit path: its own Return, Tab and focus
  // handling does not run, and editingFinished stays the one trigger for a commit.
  return false;
}

void ctkMatrixWidgetDelegate::cancelEdit()
{
  // The view deletes a closed editor later, so the pointer may still be set for one that is
  // already done; the mark tells them apart.
  if (this->Editor && !this->Editor->property(EditorDoneProperty).toBool())
  {
    this->Editor->setProperty(EditorDoneProperty, true);
    Q_EMIT this->closeEditor(this->Editor, QAbstractItemDelegate::RevertModelCache);
  }
}

//----------------------------------------------------------------------------
void ctkMatrixWidgetPrivate::init(int rows, int columns)
{
  Q_Q(ctkMatrixWidget);
  this->Rows = qMax(1, rows);
  this->Columns = qMax(1, columns);
  this->Values.fill(0., this->Rows * this->Columns);
  for (int i = 0; i < qMin(this->Rows, this->Columns); ++i)
  {
    // The diagonal of a 2 x 3 grid is at indices 0 and 4. A grid that is not square gets ones only
    // up to its shorter side.
    this->Values[i * this->Columns + i] = 1.;
  }

  this->Table = new QTableWidget(this->Rows, this->Columns, q);
  this->Table->setObjectName("MatrixTableWidget");
  this->Table->horizontalHeader()->hide();
  this->Table->verticalHeader()->hide();
  this->Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  this->Table->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // The stretched sections share the viewport and there are no scroll bars, so cells must be able
  // to shrink below the style's usual minimum or some would be out of reach.
  this->Table->horizontalHeader()->setMinimumSectionSize(1);
  this->Table->verticalHeader()->setMinimumSectionSize(1);
  this->Table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  this->Table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  this->Table->setSelectionMode(QAbstractItemView::SingleSelection);
  // Parented to the widget, because setItemDelegate() does not take ownership.
  this->Delegate = new ctkMatrixWidgetDelegate(*q, *this);
  this->Table->setItemDelegate(this->Delegate);

  auto* layout = new QHBoxLayout(q);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(this->Table);
  // The height stays at sizeHint(), which grows with the row count; this is why a change of size
  // calls updateGeometry().
  q->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

  this->updateTable();
  this->updateEditTriggers();
}

double ctkMatrixWidgetPrivate::clamp(double value) const
{
  // NaN has no order against the bounds and passes unchanged. Infinity goes to the bound on its
  // side, as 2e9 goes to 1e9 in the default range.
  return std::isnan(value) ? value : qBound(this->Minimum, value, this->Maximum);
}

double ctkMatrixWidgetPrivate::rounded(double value) const
{
  if (!std::isfinite(value))
  {
    return value;
  }
  // With 2 decimals the scale is 100: 1.239 becomes 123.9, then 124, then 1.24. For -0.001 the
  // result is a negative zero, which the last line turns into plain 0.
  const double scale = std::pow(10., this->Decimals);
  const double result = std::round(value * scale) / scale;
  // A tiny negative value (as rotations leave) would show as "-0.00".
  return result == 0. ? 0. : result;
}

QString ctkMatrixWidgetPrivate::text(double value) const
{
  Q_Q(const ctkMatrixWidget);
  return q->locale().toString(this->rounded(value), 'f', this->Decimals);
}

void ctkMatrixWidgetPrivate::updateCell(int i, int j)
{
  QTableWidgetItem* item = this->Table->item(i, j);
  // Cells of a new or enlarged table have no item until they are first updated.
  if (!item)
  {
    item = new QTableWidgetItem;
    item->setTextAlignment(Qt::AlignCenter);
    this->Table->setItem(i, j, item);
  }
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (this->Editable)
  {
    flags |= Qt::ItemIsEditable;
  }
  // Flags are set again on each update, which is how updateTable() carries a change of Editable
  // into the cells.
  item->setFlags(flags);
  item->setText(this->text(this->Values.at(i * this->Columns + j)));
}

void ctkMatrixWidgetPrivate::updateTable()
{
  // Shrinking deletes the items outside the new size; growing leaves gaps that updateCell() fills
  // below.
  this->Table->setRowCount(this->Rows);
  this->Table->setColumnCount(this->Columns);
  for (int i = 0; i < this->Rows; ++i)
  {
    for (int j = 0; j < this->Columns; ++j)
    {
      this->updateCell(i, j);
    }
  }
}

void ctkMatrixWidgetPrivate::updateEditTriggers()
{
  this->Table->setEditTriggers(this->Editable ? QAbstractItemView::DoubleClicked |
                                                  QAbstractItemView::EditKeyPressed |
                                                  QAbstractItemView::AnyKeyPressed
                                              : QAbstractItemView::NoEditTriggers);
}

bool ctkMatrixWidgetPrivate::resize(int rows, int columns)
{
  rows = qMax(1, rows);
  columns = qMax(1, columns);
  // Compared after raising the counts to 1, so asking for 0 rows in a one-row grid is no change.
  if (rows == this->Rows && columns == this->Columns)
  {
    return false;
  }
  QVector<double> values(rows * columns, 0.);
  for (int i = 0; i < rows; ++i)
  {
    for (int j = 0; j < columns; ++j)
    {
      // Old and new indices differ when the column count does: going from 2 to 3 columns, cell (1,
      // 0) moves from index 2 to 3. New cells are clamped too, so with a range of 2..5 they hold
      // 2, not 1 or 0.
      values[i * columns + j] = (i < this->Rows && j < this->Columns)
                                  ? this->Values.at(i * this->Columns + j)
                                  : this->clamp(i == j ? 1. : 0.);
    }
  }
  // Replaced only after the copy, which still needs the old counts, and before updateTable(),
  // which reads the new ones.
  this->Rows = rows;
  this->Columns = columns;
  this->Values = values;
  this->updateTable();
  return true;
}

bool ctkMatrixWidgetPrivate::clampAll()
{
  bool changed = false;
  for (double& value : this->Values)
  {
    const double clamped = this->clamp(value);
    if (!sameValue(clamped, value))
    {
      value = clamped;
      changed = true;
    }
  }
  return changed;
}

//----------------------------------------------------------------------------
ctkMatrixWidget::ctkMatrixWidget(QWidget* parent)
  : ctkMatrixWidget(4, 4, parent)
{
}

ctkMatrixWidget::ctkMatrixWidget(int rows, int columns, QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkMatrixWidgetPrivate(*this))
{
  Q_D(ctkMatrixWidget);
  d->init(rows, columns);
}

ctkMatrixWidget::~ctkMatrixWidget() = default;

int ctkMatrixWidget::columnCount() const
{
  Q_D(const ctkMatrixWidget);
  return d->Columns;
}

int ctkMatrixWidget::rowCount() const
{
  Q_D(const ctkMatrixWidget);
  return d->Rows;
}

void ctkMatrixWidget::setColumnCount(int columns)
{
  Q_D(ctkMatrixWidget);
  if (d->resize(d->Rows, columns))
  {
    // sizeHint() depends on the counts, so the parent layout has to ask for it again.
    this->updateGeometry();
    Q_EMIT this->matrixChanged();
  }
}

void ctkMatrixWidget::setRowCount(int rows)
{
  Q_D(ctkMatrixWidget);
  if (d->resize(rows, d->Columns))
  {
    this->updateGeometry();
    Q_EMIT this->matrixChanged();
  }
}

bool ctkMatrixWidget::isEditable() const
{
  Q_D(const ctkMatrixWidget);
  return d->Editable;
}

void ctkMatrixWidget::setEditable(bool editable)
{
  Q_D(ctkMatrixWidget);
  if (d->Editable == editable)
  {
    return;
  }
  d->Editable = editable;
  if (!editable)
  {
    // Closed without a commit. Editable is already false here, so a late commit would be refused
    // as well.
    d->Delegate->cancelEdit();
  }
  d->updateEditTriggers();
  d->updateTable();
}

double ctkMatrixWidget::minimum() const
{
  Q_D(const ctkMatrixWidget);
  return d->Minimum;
}

double ctkMatrixWidget::maximum() const
{
  Q_D(const ctkMatrixWidget);
  return d->Maximum;
}

void ctkMatrixWidget::setMinimum(double minimum)
{
  Q_D(ctkMatrixWidget);
  // A minimum above the maximum pulls the maximum along: 0..10 with a new minimum of 20 becomes
  // 20..20.
  this->setRange(minimum, qMax(minimum, d->Maximum));
}

void ctkMatrixWidget::setMaximum(double maximum)
{
  Q_D(ctkMatrixWidget);
  // Likewise 0..10 with a new maximum of -5 becomes -5..-5.
  this->setRange(qMin(d->Minimum, maximum), maximum);
}

void ctkMatrixWidget::setRange(double minimum, double maximum)
{
  Q_D(ctkMatrixWidget);
  if (std::isnan(minimum) || std::isnan(maximum))
  {
    qWarning() << Q_FUNC_INFO << " failed: the range has no bound" << minimum << maximum;
    return;
  }
  if (minimum > maximum)
  {
    std::swap(minimum, maximum);
  }
  d->Minimum = minimum;
  d->Maximum = maximum;
  // Clamping overwrites the values, so widening the range later does not bring the old ones back.
  if (d->clampAll())
  {
    d->updateTable();
    Q_EMIT this->matrixChanged();
  }
}

int ctkMatrixWidget::decimals() const
{
  Q_D(const ctkMatrixWidget);
  return d->Decimals;
}

void ctkMatrixWidget::setDecimals(int decimals)
{
  Q_D(ctkMatrixWidget);
  // As many as a double can tell apart.
  decimals = qBound(0, decimals, 15);
  if (d->Decimals == decimals)
  {
    return;
  }
  d->Decimals = decimals;
  // Only the text changes; the stored values keep their precision, so matrixChanged() is not
  // emitted.
  d->updateTable();
  this->updateGeometry();
}

ctkDoubleSpinBox::DecimalsOptions ctkMatrixWidget::decimalsOption() const
{
  Q_D(const ctkMatrixWidget);
  return d->DecimalsOption;
}

void ctkMatrixWidget::setDecimalsOption(ctkDoubleSpinBox::DecimalsOptions options)
{
  Q_D(ctkMatrixWidget);
  // Read when an editor is created, so an open editor keeps the old option. The same holds for the
  // single step.
  d->DecimalsOption = options;
}

double ctkMatrixWidget::singleStep() const
{
  Q_D(const ctkMatrixWidget);
  return d->SingleStep;
}

void ctkMatrixWidget::setSingleStep(double step)
{
  Q_D(ctkMatrixWidget);
  d->SingleStep = step;
}

double ctkMatrixWidget::value(int i, int j) const
{
  Q_D(const ctkMatrixWidget);
  if (i < 0 || i >= d->Rows || j < 0 || j >= d->Columns)
  {
    return 0.;
  }
  return d->Values.at(i * d->Columns + j);
}

void ctkMatrixWidget::setValue(int i, int j, double value)
{
  Q_D(ctkMatrixWidget);
  if (i < 0 || i >= d->Rows || j < 0 || j >= d->Columns)
  {
    qWarning() << Q_FUNC_INFO << " failed: no cell" << i << j << "in a" << d->Rows << "x"
               << d->Columns << "matrix";
    return;
  }
  // Clamped before the comparison: with a maximum of 10, setting 12 on a cell that holds 10
  // changes nothing and emits nothing.
  value = d->clamp(value);
  double& stored = d->Values[i * d->Columns + j];
  if (sameValue(stored, value))
  {
    return;
  }
  stored = value;
  d->updateCell(i, j);
  Q_EMIT this->matrixChanged();
}

QVector<double> ctkMatrixWidget::values() const
{
  Q_D(const ctkMatrixWidget);
  return d->Values;
}

void ctkMatrixWidget::setValues(const QVector<double>& values)
{
  Q_D(ctkMatrixWidget);
  if (values.size() != d->Values.size())
  {
    qWarning() << Q_FUNC_INFO << " failed:" << values.size() << "values for a" << d->Rows << "x"
               << d->Columns << "matrix";
    return;
  }
  bool changed = false;
  for (int k = 0; k < values.size(); ++k)
  {
    const double value = d->clamp(values.at(k));
    if (!sameValue(d->Values.at(k), value))
    {
      d->Values[k] = value;
      // Turns the index back into a cell: with 4 columns, k = 7 is row 1, column 3.
      d->updateCell(k / d->Columns, k % d->Columns);
      changed = true;
    }
  }
  if (changed)
  {
    // Emitted after the loop, so a listener reads the complete new matrix and not a half-filled
    // one.
    Q_EMIT this->matrixChanged();
  }
}

void ctkMatrixWidget::identity()
{
  Q_D(ctkMatrixWidget);
  QVector<double> values(d->Values.size(), 0.);
  for (int i = 0; i < qMin(d->Rows, d->Columns); ++i)
  {
    values[i * d->Columns + i] = 1.;
  }
  // Going through setValues() applies the range, so with 2..5 all cells become 2, and a matrix
  // that is already the identity emits nothing.
  this->setValues(values);
}

QTableWidget* ctkMatrixWidget::tableWidget() const
{
  Q_D(const ctkMatrixWidget);
  return d->Table;
}

QSize ctkMatrixWidget::sizeHint() const
{
  Q_D(const ctkMatrixWidget);
  // With 2 decimals a cell is as wide as the text of -100 with one more digit, plus 8 pixels. The
  // table's font is measured because it draws the cells.
  const QFontMetrics metrics = d->Table->fontMetrics();
  // Room for a negative number with its decimals, and a margin each side.
  const int cellWidth = metrics.horizontalAdvance(d->text(-100.) + "0") + 8;
  const int cellHeight = metrics.height() + 6;
  const int frame = 2 * d->Table->frameWidth();
  return QSize(d->Columns * cellWidth + frame, d->Rows * cellHeight + frame);
}

QSize ctkMatrixWidget::minimumSizeHint() const
{
  // The same as the hint, so a layout does not squeeze the cells below a readable size.
  return this->sizeHint();
}

#include "moc_ctkMatrixWidget.cpp"
