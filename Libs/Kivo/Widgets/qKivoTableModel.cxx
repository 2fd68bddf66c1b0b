/*
 * Keeps a Qt item model and a table node in step in both directions. A Modified event of the node
 * arrives in onKivoNodeEvent() and rewrites cells and headers through updateModelFromKivo(). An
 * edited item arrives in onItemChanged() and is written to the table by updateKivoFromModel(). The
 * rebuild disconnects itemChanged meanwhile, or it would write its own changes back. Both
 * directions and the removal of rows or columns share one mapping: tableRowFirst() and
 * tableColumnFirst() give the offset between model sections and table indexes, and Transposed
 * swaps the model's axes.
 */
#include "qKivoTableModel.h"

#include <QDebug>
#include <QFont>

#include <vtkAbstractArray.h>
#include <vtkCallbackCommand.h>
#include <vtkKivoTableNode.h>
#include <vtkSmartPointer.h>
#include <vtkTable.h>
#include <vtkVariant.h>

#include <algorithm>
#include <cstdio>
#include <functional>

//----------------------------------------------------------------------------
class qKivoTableModelPrivate
{
  Q_DECLARE_PUBLIC(qKivoTableModel);

protected:
  qKivoTableModel* q_ptr = nullptr;

public:
  qKivoTableModelPrivate() = default;
  virtual ~qKivoTableModelPrivate() = default;
  void init(qKivoTableModel* q);

  /// The bijective base-26 label of a section: A..Z, AA..ZZ, AAA...; empty
  /// for a negative index.
  static QString columnNameFromIndex(int index);
  QString columnTooltipText(int tableColumn) const;

  /// Mapping between model positions and table cells (see kivoTableRowIndex).
  int tableRowFirst() const;
  int tableColumnFirst() const;

  // Carries a raw pointer to the model as client data, so it has to be taken off a node before the
  // model goes away or turns to another node.
  vtkSmartPointer<vtkCallbackCommand> CallBack;
  // A counted reference, so the node stays alive while the model shows it.
  vtkSmartPointer<vtkKivoTableNode> KivoTableNode;
  bool Transposed = false;
};

namespace
{
bool isCharacterType(int type)
{
  return type == VTK_CHAR || type == VTK_UNSIGNED_CHAR || type == VTK_SIGNED_CHAR;
}

bool isBitArray(vtkAbstractArray* array)
{
  return array && array->IsA("vtkBitArray");
}

/// A cell value as the model shows it: the variant's own text (precision 6),
/// except 8-bit columns as numbers, not characters.
QString valueText(vtkAbstractArray* array, const vtkVariant& value)
{
  // An 8-bit cell that holds 65 gives the text 65, where the variant's own text would be the
  // letter A.
  if (array && isCharacterType(array->GetDataType()))
  {
    return QString::number(value.ToInt());
  }
  // The variant streams numbers through a std::ostringstream, which costs
  // more than the rest of a cell; these give the same texts.
  switch (value.GetType())
  {
    case VTK_FLOAT:
    case VTK_DOUBLE:
    {
      char text[32];
      // Six significant digits: 3.14159265 becomes 3.14159 and 1234567 becomes 1.23457e+06. A long
      // result such as -1.23457e-308 takes 13 characters, well within the buffer.
      std::snprintf(text, sizeof(text), "%.6g", value.ToDouble());
      return QString::fromLatin1(text);
    }
    case VTK_SHORT:
    case VTK_INT:
    case VTK_LONG:
    case VTK_LONG_LONG:
    case VTK_ID_TYPE:
      return QString::number(value.ToTypeInt64());
    case VTK_UNSIGNED_SHORT:
    case VTK_UNSIGNED_INT:
    case VTK_UNSIGNED_LONG:
    case VTK_UNSIGNED_LONG_LONG:
      return QString::number(value.ToTypeUInt64());
    default:
      return QString::fromStdString(value.ToString(vtkVariant::DEFAULT_FORMATTING, 6));
  }
}

/// Sets or clears (with an invalid value) one role, without touching a role
/// that already holds the value or a clear role.
void clearableSetData(QStandardItem* item, const QVariant& value, int role)
{
  // Skips the clearing of a role that is already empty. For a valid value QStandardItem::setData()
  // itself returns early when the role holds it already.
  if (!value.isValid() && !item->data(role).isValid())
  {
    return;
  }
  item->setData(value, role);
}

void setItemFlag(QStandardItem* item, Qt::ItemFlag flag, bool on)
{
  const Qt::ItemFlags flags = item->flags();
  // Changes the one flag and keeps the others, so the calls for checkable and editable can follow
  // each other in either order.
  const Qt::ItemFlags wanted = on ? (flags | flag) : (flags & ~flag);
  if (wanted != flags)
  {
    item->setFlags(wanted);
  }
}

/// A font of normal weight for data cells: clears the bold font of a names
/// row whose items are reused, wherever the names row was before.
void setDataFont(QStandardItem* item, bool force)
{
  // With force the cell gets an explicit default font even if it had none; otherwise only a cell
  // that already has a font is reset.
  if (force || item->data(Qt::FontRole).isValid())
  {
    item->setData(QFont(), Qt::FontRole);
  }
}
} // namespace

//----------------------------------------------------------------------------
void qKivoTableModelPrivate::init(qKivoTableModel* q)
{
  this->q_ptr = q;
  this->CallBack = vtkSmartPointer<vtkCallbackCommand>::New();
  this->CallBack->SetClientData(q);
  this->CallBack->SetCallback(&qKivoTableModel::onKivoNodeEvent);
  q->setColumnCount(0);
  // The rebuild makes this same connection again. Without UniqueConnection a second one could pile
  // up and each edit would be handled twice.
  QObject::connect(q, SIGNAL(itemChanged(QStandardItem*)), q, SLOT(onItemChanged(QStandardItem*)),
                   Qt::UniqueConnection);
}

//----------------------------------------------------------------------------
QString qKivoTableModelPrivate::columnNameFromIndex(int index)
{
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  QString name;
  // Letters are found from right to left, and the -1 is needed because there is no zero digit. For
  // 27, 27 % 26 = 1 gives B, 27 / 26 - 1 = 0 gives A, and 0 / 26 - 1 = -1 ends the loop: AB.
  // Likewise 25 gives Z and 26 gives AA.
  for (int s = index; s >= 0; s = s / 26 - 1)
  {
    name.prepend(QLatin1Char(letters[s % 26]));
  }
  return name;
}

//----------------------------------------------------------------------------
QString qKivoTableModelPrivate::columnTooltipText(int tableColumn) const
{
  if (!this->KivoTableNode)
  {
    return QString();
  }
  const std::string name = this->KivoTableNode->GetColumnName(tableColumn);
  const QString longName = QString::fromStdString(this->KivoTableNode->GetColumnLongName(name));
  const QString unit = QString::fromStdString(this->KivoTableNode->GetColumnUnitLabel(name));
  const QString description =
    QString::fromStdString(this->KivoTableNode->GetColumnDescription(name));
  // Only the texts that are filled in are joined. A column with none of them gives an empty
  // string, on which the rebuild clears the tooltip role.
  QStringList parts;
  if (!longName.isEmpty())
  {
    parts << QString("<b>%1</b>").arg(longName);
  }
  if (!unit.isEmpty())
  {
    parts << QString("Unit: %1").arg(unit);
  }
  if (!description.isEmpty())
  {
    parts << description;
  }
  return parts.join("<p>");
}

//----------------------------------------------------------------------------
int qKivoTableModelPrivate::tableRowFirst() const
{
  // The table row shown by row section 0. With -1 the column names take that section as a names
  // row, and section 1 shows table row 0; with 0 sections and table rows coincide. The node must
  // be set, here and in tableColumnFirst().
  return this->KivoTableNode->GetUseColumnNameAsColumnHeader() ? 0 : -1;
}

//----------------------------------------------------------------------------
int qKivoTableModelPrivate::tableColumnFirst() const
{
  // With 1, table column 0 supplies the row headers instead of cells, and column section 0 shows
  // table column 1.
  return this->KivoTableNode->GetUseFirstColumnAsRowHeader() ? 1 : 0;
}

//----------------------------------------------------------------------------
qKivoTableModel::qKivoTableModel(QObject* parent)
  : qKivoTableModel(new qKivoTableModelPrivate, parent)
{
}

//----------------------------------------------------------------------------
qKivoTableModel::qKivoTableModel(qKivoTableModelPrivate* pimpl, QObject* parent)
  : Superclass(parent)
  , d_ptr(pimpl)
{
  Q_D(qKivoTableModel);
  d->init(this);
}

//----------------------------------------------------------------------------
qKivoTableModel::~qKivoTableModel()
{
  Q_D(qKivoTableModel);
  // The node can outlive the model, and a callback left on it would then run with a dangling
  // pointer.
  if (d->KivoTableNode)
  {
    d->KivoTableNode->RemoveObserver(d->CallBack);
  }
}

//----------------------------------------------------------------------------
vtkKivoTableNode* qKivoTableModel::kivoTableNode() const
{
  Q_D(const qKivoTableModel);
  return d->KivoTableNode;
}

//----------------------------------------------------------------------------
void qKivoTableModel::setKivoTableNode(vtkKivoTableNode* node)
{
  Q_D(qKivoTableModel);
  // Setting the current node again is no shortcut: the observer is taken off and added once more,
  // so it is never on the node twice, and the model is rebuilt.
  if (d->KivoTableNode)
  {
    d->KivoTableNode->RemoveObserver(d->CallBack);
  }
  if (node)
  {
    node->AddObserver(vtkCommand::ModifiedEvent, d->CallBack, 0.0);
  }
  d->KivoTableNode = node;
  // With a null node this empties the model.
  this->updateModelFromKivo();
}

//----------------------------------------------------------------------------
bool qKivoTableModel::transposed() const
{
  Q_D(const qKivoTableModel);
  return d->Transposed;
}

//----------------------------------------------------------------------------
void qKivoTableModel::setTransposed(bool transposed)
{
  Q_D(qKivoTableModel);
  if (d->Transposed == transposed)
  {
    return;
  }
  d->Transposed = transposed;
  this->updateModelFromKivo();
}

//----------------------------------------------------------------------------
void qKivoTableModel::updateModelFromKivo()
{
  Q_D(qKivoTableModel);
  // The rebuild itself must write nothing back into the node.
  QObject::disconnect(this, SIGNAL(itemChanged(QStandardItem*)), this,
                      SLOT(onItemChanged(QStandardItem*)));
  // Each way out of the rebuild has to call this, or later edits would no longer reach the node.
  auto reconnect = [this]()
  {
    QObject::connect(this, SIGNAL(itemChanged(QStandardItem*)), this,
                     SLOT(onItemChanged(QStandardItem*)), Qt::UniqueConnection);
  };

  vtkTable* table = d->KivoTableNode ? d->KivoTableNode->GetTable() : nullptr;
  if (!table || table->GetNumberOfColumns() == 0)
  {
    this->clear(); // a model reset leaving 0 x 0
    reconnect();
    return;
  }

  const bool locked = d->KivoTableNode->GetLocked();
  const int firstColumn = d->tableColumnFirst(); // c0
  const int firstRow = d->tableRowFirst();       // h - 1
  const int columns = static_cast<int>(table->GetNumberOfColumns());
  const int rows = static_cast<int>(table->GetNumberOfRows());
  // A table of 4 columns and 10 rows, with a header column and a names row, gives 4 - 1 = 3 column
  // sections and 10 - (-1) = 11 row sections.
  const int columnSections = columns - firstColumn;
  const int rowSections = rows - firstRow;
  const Qt::Orientation columnOrientation = d->Transposed ? Qt::Vertical : Qt::Horizontal;
  const Qt::Orientation rowOrientation = d->Transposed ? Qt::Horizontal : Qt::Vertical;

  // Views need the structural changes one by one; the cells and headers are
  // announced once at the end instead of once per role of every item.
  this->setRowCount(d->Transposed ? columnSections : rowSections);
  this->setColumnCount(d->Transposed ? rowSections : columnSections);
  {
    // Lives until the end of this block, so the signals emitted after it get through again.
    const QSignalBlocker blocker(this);
    const QFont boldFont = []
    {
      QFont font;
      font.setWeight(QFont::Bold);
      return font;
    }();
    for (int t = firstColumn; t < columns; ++t)
    {
      const int columnSection = t - firstColumn;
      const QString columnName = QString::fromStdString(d->KivoTableNode->GetColumnName(t));
      // Without a names row the header carries the column names. With one, the names stand in
      // cells and the header gets letters, starting with A for section 0.
      this->setHeaderData(
        columnSection, columnOrientation,
        firstRow == 0 ? columnName : qKivoTableModelPrivate::columnNameFromIndex(columnSection));
      vtkAbstractArray* array = table->GetColumn(t);
      const bool bits = isBitArray(array);
      const QString toolTip = d->columnTooltipText(t);

      // Starts at -1 when there is a names row, so r < 0 below stands for that row and must not be
      // used to read the table.
      for (int r = firstRow; r < rows; ++r)
      {
        const int rowSection = r - firstRow;
        const int modelRow = d->Transposed ? columnSection : rowSection;
        const int modelColumn = d->Transposed ? rowSection : columnSection;
        // Items are reused across rebuilds, so each branch below has to set or clear every role
        // and flag that an earlier layout may have left, such as a check box where a text now
        // belongs.
        QStandardItem* existing = this->item(modelRow, modelColumn);
        QStandardItem* item = existing ? existing : new QStandardItem;
        if (r < 0)
        {
          item->setText(columnName);
          item->setData(boldFont, Qt::FontRole);
          // A reused item may have been a check box before the layout changed.
          clearableSetData(item, QVariant(), SortRole);
          setItemFlag(item, Qt::ItemIsUserCheckable, false);
          clearableSetData(item, QVariant(), Qt::CheckStateRole);
        }
        else
        {
          const vtkVariant value = table->GetValue(r, t);
          setDataFont(item, r == 0);
          if (bits)
          {
            // The value 1 marks a check-box cell. updateKivoFromModel() goes by this mark when it
            // chooses how to write an edit back, which is why the other branches clear it.
            item->setData(1, SortRole);
            setItemFlag(item, Qt::ItemIsUserCheckable, true);
            item->setCheckState(value.ToInt() != 0 ? Qt::Checked : Qt::Unchecked);
            item->setText(QString(""));
          }
          else
          {
            item->setText(valueText(array, value));
            clearableSetData(item, QVariant(), SortRole);
            setItemFlag(item, Qt::ItemIsUserCheckable, false);
            clearableSetData(item, QVariant(), Qt::CheckStateRole);
          }
        }
        // A lock takes the check box from bit cells and text editing from the rest, the names row
        // included. This must follow the branches above, since it reads the checkable flag they
        // have just set.
        if (item->flags() & Qt::ItemIsUserCheckable)
        {
          setItemFlag(item, Qt::ItemIsUserCheckable, !locked);
          setItemFlag(item, Qt::ItemIsEditable, false);
        }
        else
        {
          setItemFlag(item, Qt::ItemIsEditable, !locked);
        }
        if (toolTip.isEmpty())
        {
          clearableSetData(item, QVariant(), Qt::ToolTipRole);
        }
        else
        {
          item->setToolTip(toolTip);
        }
        if (!existing)
        {
          // setItem() passes ownership of the new item to the model; a reused item is already
          // owned by it.
          this->setItem(modelRow, modelColumn, item);
        }
      }
    }

    for (int k = 0; k < rowSections; ++k)
    {
      // With a names row, section 0 gives r = -1, and its label is then the name of the header
      // column rather than a cell of it.
      const int r = k + firstRow;
      QString label;
      if (firstColumn == 1)
      {
        label = r < 0 ? QString::fromStdString(d->KivoTableNode->GetColumnName(0))
                      : valueText(table->GetColumn(0), table->GetValue(r, 0));
      }
      else
      {
        // Counts sections from 1, the names row included, so table row 0 is labelled 2 below a
        // names row and 1 without one.
        label = QString::number(k + 1);
      }
      this->setHeaderData(k, rowOrientation, label);
    }
  }
  // An empty model has no first or last index to announce.
  if (this->rowCount() > 0 && this->columnCount() > 0)
  {
    emit dataChanged(this->index(0, 0), this->index(this->rowCount() - 1, this->columnCount() - 1));
  }
  if (this->columnCount() > 0)
  {
    emit headerDataChanged(Qt::Horizontal, 0, this->columnCount() - 1);
  }
  if (this->rowCount() > 0)
  {
    emit headerDataChanged(Qt::Vertical, 0, this->rowCount() - 1);
  }
  reconnect();
}

//----------------------------------------------------------------------------
void qKivoTableModel::updateKivoFromModel(QStandardItem* item)
{
  Q_D(qKivoTableModel);
  if (!item)
  {
    qCritical() << "qKivoTableModel::updateKivoFromModel failed: item is invalid";
    return;
  }
  if (!d->KivoTableNode)
  {
    qCritical() << "qKivoTableModel::updateKivoFromModel failed: tableNode is invalid";
    return;
  }
  vtkTable* table = d->KivoTableNode->GetTable();
  if (!table)
  {
    qCritical() << "qKivoTableModel::updateKivoFromModel failed: table is invalid";
    return;
  }
  const int r = this->kivoTableRowIndex(item->index());
  const int t = this->kivoTableColumnIndex(item->index());
  // Can be null; both the names branch and the data branch test it before use.
  vtkAbstractArray* array = table->GetColumn(t);

  // Restores the item's text without announcing it: the node is unchanged.
  auto restoreText = [this, item](const QString& text)
  {
    // With signals on, the new text would raise itemChanged and lead straight back into this
    // method.
    const QSignalBlocker blocker(this);
    item->setText(text);
  };

  if (r < 0)
  {
    if (!array)
    {
      return;
    }
    const QString name = QString::fromUtf8(array->GetName() ? array->GetName() : "");
    // Renames only for a different text, so leaving a name as it was does not touch the node. An
    // array without a name counts as having an empty one.
    if (name != item->text())
    {
      d->KivoTableNode->RenameColumn(t, item->text().toUtf8().constData());
    }
    return;
  }
  // The names row has returned above, so r is at least 0 here and only the upper end needs a test.
  if (!array || r >= table->GetNumberOfRows())
  {
    return;
  }

  // The mark left by the rebuild, not the type of the array, selects this branch.
  if (item->data(SortRole).toInt() == 1)
  {
    const int state = item->data(Qt::CheckStateRole).toInt();
    if (state == table->GetValue(r, t).ToInt())
    {
      const QSignalBlocker blocker(this);
      item->setCheckState(state != 0 ? Qt::Checked : Qt::Unchecked);
      item->setText(QString(""));
      return;
    }
    table->SetValue(r, t, vtkVariant(state));
    array->Modified();
    table->Modified();
    return;
  }

  if (isCharacterType(array->GetDataType()))
  {
    bool ok = false;
    const int number = item->text().toInt(&ok);
    // The text must be a whole number that fits the type: 200 is accepted for an unsigned char
    // column but not for the other two 8-bit types, which end at 127. Refused text is replaced by
    // the number still in the table.
    const bool inRange = array->GetDataType() == VTK_UNSIGNED_CHAR
                           ? (number >= 0 && number <= 255)
                           : (number >= -128 && number <= 127);
    if (ok && inRange)
    {
      table->SetValue(r, t, vtkVariant(number));
      table->Modified();
    }
    else
    {
      restoreText(QString::number(table->GetValue(r, t).ToInt()));
    }
    return;
  }

  const vtkVariant old = table->GetValue(r, t);
  // The array converts the text to its own type, so reading the cell back shows whether the edit
  // took effect. In an integer column that holds 5, entering 7 reads back as 7 and is announced,
  // while entering 5 again is not.
  table->SetValue(r, t, vtkVariant(item->text().toUtf8().constData()));
  const vtkVariant now = table->GetValue(r, t);
  if (old == now)
  {
    // The text does not convert to the column's type, or gives the same value.
    restoreText(valueText(array, old));
    return;
  }
  // Reached only after a real change, so an edit without effect raises no Modified event here.
  table->Modified();
}

//----------------------------------------------------------------------------
int qKivoTableModel::kivoTableRowIndex(QModelIndex index) const
{
  Q_D(const qKivoTableModel);
  if (!d->KivoTableNode)
  {
    qWarning() << "qKivoTableModel::kivoTableRowIndex failed: invalid table node";
    // The names row also maps to -1, so the callers in this class make sure of the node before
    // they use the result.
    return -1;
  }
  // With a names row, model row 3 is table row 2 and model row 0 is -1. When transposed, the model
  // column takes the place of the row.
  return (d->Transposed ? index.column() : index.row()) + d->tableRowFirst();
}

//----------------------------------------------------------------------------
int qKivoTableModel::kivoTableColumnIndex(QModelIndex index) const
{
  Q_D(const qKivoTableModel);
  if (!d->KivoTableNode)
  {
    qWarning() << "qKivoTableModel::kivoTableColumnIndex failed: invalid table node";
    return -1;
  }
  // With a header column the smallest result is 1, so no valid model index leads to table column
  // 0.
  return (d->Transposed ? index.row() : index.column()) + d->tableColumnFirst();
}

//----------------------------------------------------------------------------
int qKivoTableModel::removeSelectionFromKivo(QList<QModelIndex> selection, bool removeRows)
{
  Q_D(qKivoTableModel);
  vtkKivoTableNode* node = d->KivoTableNode;
  if (!node)
  {
    return 0;
  }
  // Table rows are meant when model rows go from an upright model, or model columns from a
  // transposed one; in the other two cases table columns go.
  const bool tableRows = removeRows != d->Transposed;
  QList<int> indexes;
  for (const QModelIndex& index : selection)
  {
    const int i = tableRows ? this->kivoTableRowIndex(index) : this->kivoTableColumnIndex(index);
    // A selected row comes with one index per cell, so the same table index turns up repeatedly
    // but may be removed only once.
    if (!indexes.contains(i))
    {
      indexes << i;
    }
  }
  // From the end, so that a removal does not shift the indexes still to go;
  // the names row (-1) comes last.
  std::sort(indexes.begin(), indexes.end(), std::greater<int>());

  // The loop below skips with continue and never returns, so that EndModify() is reached with the
  // value kept here.
  const int wasModifying = node->StartModify();
  for (int i : indexes)
  {
    if (!tableRows)
    {
      node->RemoveColumn(i);
      continue;
    }
    // Removing the names row, index -1, means promoting a data row instead. If model rows 0 and 1
    // are selected, table row 0 is removed first, and the row that follows it then supplies the
    // names.
    if (i >= 0)
    {
      node->RemoveRow(i);
      continue;
    }
    vtkTable* table = node->GetTable();
    if (!table)
    {
      qCritical() << "qKivoTableModel::updateKivoFromModel failed: table is invalid";
      continue;
    }
    if (table->GetNumberOfRows() == 0)
    {
      // No data row to take the names from: the names stay.
      qWarning() << Q_FUNC_INFO << "failed: the table has no row to take the column names from";
      continue;
    }
    // The first data row becomes the column names.
    for (int c = 0; c < table->GetNumberOfColumns(); ++c)
    {
      vtkAbstractArray* array = table->GetColumn(c);
      if (!array)
      {
        qCritical()
          << QString("qKivoTableModel::updateKivoFromModel failed: column %1 is invalid").arg(c);
        continue;
      }
      // Uses the text the cell shows, so a number becomes a name with at most six significant
      // digits in a floating-point column.
      node->RenameColumn(c, valueText(array, table->GetValue(0, c)).toUtf8().constData());
    }
    // Its values are now the column names, so it must not stay on as data.
    node->RemoveRow(0);
  }
  node->EndModify(wasModifying);
  // The number of distinct table rows or columns in the selection, not of selected cells.
  return indexes.size();
}

//----------------------------------------------------------------------------
void qKivoTableModel::onKivoNodeEvent(vtkObject*, unsigned long, void* clientData, void*)
{
  // VTK calls a static function, so the model has to come back through the client data set in
  // init().
  if (auto* model = static_cast<qKivoTableModel*>(clientData))
  {
    model->updateModelFromKivo();
  }
}

//----------------------------------------------------------------------------
void qKivoTableModel::onKivoTableNodeModified(vtkObject*)
{
  this->updateModelFromKivo();
}

//----------------------------------------------------------------------------
void qKivoTableModel::onItemChanged(QStandardItem* item)
{
  // The invisible root item is no table cell and has an invalid index, which the mapping would
  // turn into a wrong table position.
  if (item == this->invisibleRootItem())
  {
    return;
  }
  this->updateKivoFromModel(item);
}

#include "moc_qKivoTableModel.cpp"
