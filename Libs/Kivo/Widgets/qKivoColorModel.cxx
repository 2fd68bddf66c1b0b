/*
 * Turns one colour node into a table and writes edits of that table back. The node's modified
 * event reaches onKivoNodeEvent, which calls updateNode to size the rows and fill the cells
 * through updateItemFromColor. In the other direction itemChanged runs onItemChanged, and
 * updateColorFromItem writes the cell if the node is a colour table. Signals are blocked while
 * cells are filled, so a refill is not mistaken for an edit. A cell is tied to its colour by the
 * entry number under ColorEntryRole, not by its row, because a "None" row shifts the rows by one.
 */
#include "qKivoColorModel.h"
#include "qKivoColorModel_p.h"

#include "qKivoUtils.h"

#include <QApplication>
#include <QColor>
#include <QPixmap>

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkKivoColorTableNode.h>

//----------------------------------------------------------------------------
qKivoColorModelPrivate::qKivoColorModelPrivate(qKivoColorModel& object)
  : q_ptr(&object)
{
  this->CallBack = vtkSmartPointer<vtkCallbackCommand>::New();
}

//----------------------------------------------------------------------------
qKivoColorModelPrivate::~qKivoColorModelPrivate()
{
  // The callback holds a plain pointer to the model, and the node may outlive the model, so the
  // observer has to go before the model does.
  if (this->ColorNode)
  {
    this->ColorNode->RemoveObserver(this->CallBack);
  }
}

//----------------------------------------------------------------------------
void qKivoColorModelPrivate::init()
{
  Q_Q(qKivoColorModel);
  // The client data must be a qKivoColorModel pointer, since onKivoNodeEvent casts it straight
  // back to that type.
  this->CallBack->SetClientData(q);
  this->CallBack->SetCallback(qKivoColorModel::onKivoNodeEvent);
  q->setColumnCount(this->maxColumnId() + 1);

  QStringList headers;
  for (int column = 0; column <= this->maxColumnId(); ++column)
  {
    headers << QString();
  }
  // Roles are written in the order colour, label, opacity, so when two of them share a column the
  // later title replaces the earlier one.
  if (this->ColorColumn != -1)
  {
    headers[this->ColorColumn] = qKivoColorModel::tr("Color");
  }
  if (this->LabelColumn != -1)
  {
    headers[this->LabelColumn] = qKivoColorModel::tr("Label");
  }
  if (this->OpacityColumn != -1)
  {
    headers[this->OpacityColumn] = qKivoColorModel::tr("Opacity");
  }
  q->setHorizontalHeaderLabels(headers);

  QObject::connect(q, SIGNAL(itemChanged(QStandardItem*)), q, SLOT(onItemChanged(QStandardItem*)));
}

//----------------------------------------------------------------------------
int qKivoColorModelPrivate::maxColumnId() const
{
  // The outer 0 keeps at least one column even when every role is -1. With the default columns 0,
  // 1, 2 and -1 the result is 2, which makes three columns.
  return qMax(0, qMax(qMax(this->ColorColumn, this->LabelColumn),
                      qMax(this->OpacityColumn, this->CheckableColumn)));
}

//----------------------------------------------------------------------------
qKivoColorModel::qKivoColorModel(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qKivoColorModelPrivate(*this))
{
  Q_D(qKivoColorModel);
  d->init();
}

//----------------------------------------------------------------------------
qKivoColorModel::qKivoColorModel(qKivoColorModelPrivate* pimpl, QObject* parent)
  : Superclass(parent)
  , d_ptr(pimpl)
{
  // A subclass hands over its own private object, already complete, so an override of
  // maxColumnId() works inside init(). Virtual methods of the model itself still resolve to this
  // class while this constructor runs.
  Q_D(qKivoColorModel);
  d->init();
}

//----------------------------------------------------------------------------
qKivoColorModel::~qKivoColorModel() = default;

//----------------------------------------------------------------------------
void qKivoColorModel::setKivoColorNode(vtkKivoColorNode* node)
{
  Q_D(qKivoColorModel);
  if (d->ColorNode)
  {
    // Detached before the pointer is replaced, because that replacement may release the last
    // reference to the old node. Setting the same node again also passes here and so ends up with
    // one observer, not two.
    d->ColorNode->RemoveObserver(d->CallBack);
  }
  if (node)
  {
    node->AddObserver(vtkCommand::ModifiedEvent, d->CallBack, 0.);
  }
  d->ColorNode = node;
  // Runs for a null node too, which empties the table down to the optional "None" row.
  this->updateNode();
}

//----------------------------------------------------------------------------
vtkKivoColorNode* qKivoColorModel::kivoColorNode() const
{
  Q_D(const qKivoColorModel);
  return d->ColorNode;
}

//----------------------------------------------------------------------------
void qKivoColorModel::setNoneEnabled(bool enable)
{
  Q_D(qKivoColorModel);
  if (d->NoneEnabled == enable)
  {
    return;
  }
  // The flag is changed first because updateNode() derives the row offset from it.
  d->NoneEnabled = enable;
  if (enable)
  {
    // A real row is inserted instead of leaving the shift to updateNode(): the refill starts at
    // row 1 and would leave the item of entry 0 standing in row 0 in place of "None". This item
    // gets no ColorEntryRole, which is how the other methods recognise it.
    this->insertRow(0, new QStandardItem(tr("None")));
  }
  else
  {
    this->removeRow(0);
  }
  this->updateNode();
}

//----------------------------------------------------------------------------
bool qKivoColorModel::noneEnabled() const
{
  Q_D(const qKivoColorModel);
  return d->NoneEnabled;
}

//----------------------------------------------------------------------------
#define qKivoColorModelColumnAccessors(Name, Member)                                               \
  int qKivoColorModel::Name() const                                                                \
  {                                                                                                \
    Q_D(const qKivoColorModel);                                                                    \
    return d->Member;                                                                              \
  }

qKivoColorModelColumnAccessors(colorColumn, ColorColumn);
qKivoColorModelColumnAccessors(labelColumn, LabelColumn);
qKivoColorModelColumnAccessors(opacityColumn, OpacityColumn);
qKivoColorModelColumnAccessors(checkableColumn, CheckableColumn);

//----------------------------------------------------------------------------
void qKivoColorModel::setColorColumn(int column)
{
  Q_D(qKivoColorModel);
  d->ColorColumn = column;
  // The number of columns follows at once. For example, a check box column of 3 gives four
  // columns, and setting it back to -1 drops the fourth again.
  this->setColumnCount(d->maxColumnId() + 1);
}

//----------------------------------------------------------------------------
void qKivoColorModel::setLabelColumn(int column)
{
  Q_D(qKivoColorModel);
  d->LabelColumn = column;
  this->setColumnCount(d->maxColumnId() + 1);
}

//----------------------------------------------------------------------------
void qKivoColorModel::setOpacityColumn(int column)
{
  Q_D(qKivoColorModel);
  d->OpacityColumn = column;
  this->setColumnCount(d->maxColumnId() + 1);
}

//----------------------------------------------------------------------------
void qKivoColorModel::setCheckableColumn(int column)
{
  Q_D(qKivoColorModel);
  d->CheckableColumn = column;
  this->setColumnCount(d->maxColumnId() + 1);
}

//----------------------------------------------------------------------------
int qKivoColorModel::colorFromItem(QStandardItem* item) const
{
  Q_D(const qKivoColorModel);
  if (!item || !d->ColorNode)
  {
    return -1;
  }
  const QVariant entry = item->data(ColorEntryRole);
  return entry.isValid() ? entry.toInt() : -1;
}

//----------------------------------------------------------------------------
QStandardItem* qKivoColorModel::itemFromColor(int entry, int column) const
{
  // Entry -1 stands for the "None" row, which stores no entry number and so could not be found by
  // the search below.
  if (entry == -1)
  {
    return nullptr;
  }
  const QModelIndexList found = this->indexes(entry);
  if (found.isEmpty())
  {
    return nullptr;
  }
  // The search returns column-0 indexes, so the wanted cell is reached as a sibling in the same
  // row. A column outside the table gives an invalid index and thus null.
  return this->itemFromIndex(found.first().sibling(found.first().row(), column));
}

//----------------------------------------------------------------------------
QModelIndexList qKivoColorModel::indexes(int entry) const
{
  // An empty table has no valid index to start from.
  const QModelIndex start = this->index(0, 0);
  if (!start.isValid())
  {
    return QModelIndexList();
  }
  // The -1 asks for all hits instead of a limited number. Starting at row 0 covers the whole
  // column without wrapping.
  return this->match(start, ColorEntryRole, entry, -1, Qt::MatchExactly | Qt::MatchRecursive);
}

//----------------------------------------------------------------------------
QColor qKivoColorModel::qcolorFromColor(int entry) const
{
  Q_D(const qKivoColorModel);
  if (!d->ColorNode || entry < 0)
  {
    return QColor();
  }
  double rgba[4] = { 0., 0., 0., 1. };
  d->ColorNode->GetColor(entry, rgba);
  return QColor::fromRgbF(rgba[0], rgba[1], rgba[2], rgba[3]);
}

//----------------------------------------------------------------------------
QString qKivoColorModel::nameFromColor(int entry) const
{
  Q_D(const qKivoColorModel);
  if (!d->ColorNode || entry < 0)
  {
    return QString();
  }
  const char* name = d->ColorNode->GetColorName(entry);
  // An entry without a name gives an empty but non-null string, which keeps it distinct from the
  // null string returned above for no entry.
  return name ? QString::fromUtf8(name) : QString("");
}

//----------------------------------------------------------------------------
int qKivoColorModel::colorFromName(const QString& name) const
{
  Q_D(const qKivoColorModel);
  return d->ColorNode ? d->ColorNode->GetColorIndexByName(name.toUtf8().constData()) : -1;
}

//----------------------------------------------------------------------------
QVariant qKivoColorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation == Qt::Vertical && role == Qt::DisplayRole)
  {
    // Qt numbers vertical headers from 1, so section 0 arrives as 1 and is shown as 0. With the
    // "None" row in section 0, entry 0 is then labelled 1.
    return this->Superclass::headerData(section, orientation, role).toInt() - 1;
  }
  return this->Superclass::headerData(section, orientation, role);
}

//----------------------------------------------------------------------------
void qKivoColorModel::onKivoNodeEvent(vtkObject*, unsigned long, void* clientData, void*)
{
  if (qKivoColorModel* model = reinterpret_cast<qKivoColorModel*>(clientData))
  {
    model->updateNode();
  }
}

//----------------------------------------------------------------------------
void qKivoColorModel::onKivoColorNodeModified(vtkObject*)
{
  this->updateNode();
}

//----------------------------------------------------------------------------
void qKivoColorModel::updateNode()
{
  Q_D(qKivoColorModel);
  // A refill sends row and data signals, and whatever they trigger may ask for another refill.
  // Such nested calls are dropped, so every way out of this method must reset the flag.
  if (d->IsUpdating)
  {
    return;
  }
  d->IsUpdating = true;
  const int firstEntryRow = d->NoneEnabled ? 1 : 0;
  if (!d->ColorNode)
  {
    this->setRowCount(firstEntryRow);
    d->IsUpdating = false;
    return;
  }
  const int entries = d->ColorNode->GetNumberOfColors();
  // Done before the signals are blocked, because views and proxies must hear about inserted and
  // removed rows. With five colours and a "None" row this makes six rows, and entry 4 sits in row
  // 5.
  this->setRowCount(entries + firstEntryRow);
  const int columns = this->columnCount();
  {
    // Filled silently: no write-back, and one change notice below instead of
    // one per item.
    const bool wasBlocking = this->blockSignals(true);
    QStandardItem* root = this->invisibleRootItem();
    for (int entry = 0; entry < entries; ++entry)
    {
      for (int column = 0; column < columns; ++column)
      {
        QStandardItem* item = root->child(entry + firstEntryRow, column);
        // Rows added by setRowCount() have no items yet, whereas rows from an earlier fill keep
        // theirs and are only updated.
        if (!item)
        {
          item = new QStandardItem;
          root->setChild(entry + firstEntryRow, column, item);
        }
        this->updateItemFromColor(item, entry, column);
      }
    }
    this->blockSignals(wasBlocking);
  }
  // Views and proxies otherwise keep showing (and filtering by) the old texts.
  if (entries > 0 && columns > 0)
  {
    // The range leaves out the "None" row: five entries below it in three columns give (1, 0) to
    // (5, 2). This signal is not itemChanged, so it does not start a write into the node.
    emit this->dataChanged(this->index(firstEntryRow, 0),
                           this->index(firstEntryRow + entries - 1, columns - 1));
  }
  d->IsUpdating = false;
}

//----------------------------------------------------------------------------
void qKivoColorModel::updateItemFromColor(QStandardItem* item, int entry, int column)
{
  Q_D(qKivoColorModel);
  if (entry < 0 || !item)
  {
    return;
  }
  // Stored in every column, so that any cell of the row leads back to its entry.
  item->setData(entry, ColorEntryRole);
  QString name = QString("");
  // While the node's names are not initialised, the entry is shown with an empty name.
  if (d->ColorNode->GetNamesInitialised())
  {
    const char* colorName = d->ColorNode->GetColorName(entry);
    name = colorName ? QString::fromUtf8(colorName) : QString("");
  }
  // The role tests are separate ifs, not a chain, because one column may hold several roles, such
  // as swatch and name in the list view.
  if (column == d->ColorColumn)
  {
    double rgba[4] = { 0., 0., 0., 1. };
    if (d->ColorNode->GetColor(entry, rgba))
    {
      // Opacity is left out, so the swatch is opaque even for a transparent entry.
      const QColor color = QColor::fromRgbF(rgba[0], rgba[1], rgba[2]);
      const QPixmap swatch = qKivoUtils::createColorPixmap(QApplication::style(), color);
      item->setData(swatch, Qt::DecorationRole);
      item->setData(color, ColorRole);
      // A cell with only a swatch is sized to the swatch. If the name shares the cell, the hint
      // stays unset so that the view can make room for the text.
      item->setData(column == d->LabelColumn ? QVariant() : QVariant(swatch.size()),
                    Qt::SizeHintRole);
    }
    else
    {
      // Items are reused between refills, so the swatch and colour of an earlier entry have to be
      // removed explicitly.
      item->setData(QVariant(), Qt::DecorationRole);
      item->setData(QVariant(), ColorRole);
      item->setData(QVariant(), Qt::SizeHintRole);
    }
    item->setToolTip(name);
  }
  if (column == d->LabelColumn)
  {
    item->setText(name);
    // The name is already visible as text here. This must follow the colour branch, which sets the
    // name as tooltip, so that a shared cell ends up without one.
    item->setToolTip(QString(""));
  }
  if (column == d->OpacityColumn)
  {
    double rgba[4] = { 0., 0., 0., 1. };
    d->ColorNode->GetColor(entry, rgba);
    // Two decimals, so an opacity of 0.456 appears as "0.46".
    item->setText(QString::number(rgba[3], 'f', 2));
  }
  if (column == d->CheckableColumn)
  {
    item->setCheckable(true);
  }
}

//----------------------------------------------------------------------------
void qKivoColorModel::onItemChanged(QStandardItem* item)
{
  Q_D(qKivoColorModel);
  if (item == this->invisibleRootItem())
  {
    return;
  }
  int entry = -1;
  if (item && d->ColorNode)
  {
    const QVariant value = item->data(ColorEntryRole);
    // A cell of the "None" row has no entry number and becomes -1, which updateColorFromItem()
    // ignores.
    entry = value.isValid() ? value.toInt() : -1;
  }
  this->updateColorFromItem(entry, item);
}

//----------------------------------------------------------------------------
void qKivoColorModel::updateColorFromItem(int entry, QStandardItem* item)
{
  Q_D(qKivoColorModel);
  // The cast gives null both for no node and for a node of another colour type, so one test below
  // covers both.
  vtkKivoColorTableNode* table = vtkKivoColorTableNode::SafeDownCast(d->ColorNode);
  if (!table || entry < 0 || !item)
  {
    return;
  }
  const int column = item->column();
  if (column == d->ColorColumn)
  {
    // The colour comes from ColorRole, not from the swatch picture, so an editor has to store its
    // result under that role.
    const QColor color = item->data(ColorRole).value<QColor>();
    if (!color.isValid())
    {
      // An entry without colour, or a cell whose colour was cleared: nothing to write (the
      // invalid colour would read as black).
      return;
    }
    table->SetColor(entry, color.redF(), color.greenF(), color.blueF());
  }
  else if (column == d->LabelColumn)
  {
    table->SetColorName(entry, item->data(Qt::DisplayRole).toString().toUtf8().constData());
  }
  else if (column == d->OpacityColumn)
  {
    // The conversion expects a point as decimal separator, as QString::number() writes it, so
    // "0.50" reads back as 0.5 in any locale.
    table->SetOpacity(entry, item->data(Qt::DisplayRole).toDouble());
  }
}

#include "moc_qKivoColorModel.cpp"
