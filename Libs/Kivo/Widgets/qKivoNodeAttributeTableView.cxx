/*
 * Shows a node's attributes as table rows and turns cell edits into attribute changes. An edit
 * raises itemChanged, onAttributeChanged() writes to the node, and the node's ModifiedEvent makes
 * populateAttributeTable() build the rows anew. Code that fills cells without meaning an edit
 * therefore blocks the table's signals, while setAttribute() and renameAttribute() change cells
 * unblocked in order to use the same path as the user. Each name cell also keeps, under
 * Qt::UserRole, the name the node knows, which is how a rename finds the old attribute. Relisting
 * deletes the items, so no item pointer may be used after the node has been modified.
 */
#include "qKivoNodeAttributeTableView.h"

#include "ui_qKivoNodeAttributeTableView.h"

#include <QSet>
#include <QSignalBlocker>

#include <vtkCommand.h>
#include <vtkKivoNode.h>
#include <vtkWeakPointer.h>

//----------------------------------------------------------------------------
class qKivoNodeAttributeTableViewPrivate : public Ui_qKivoNodeAttributeTableView
{
  Q_DECLARE_PUBLIC(qKivoNodeAttributeTableView);

protected:
  qKivoNodeAttributeTableView* const q_ptr;

public:
  explicit qKivoNodeAttributeTableViewPrivate(qKivoNodeAttributeTableView& object)
    : q_ptr(&object)
  {
  }
  void init();
  /// Shows \a message above the table, or hides the line when it is empty.
  void setMessage(const QString& message);
  /// The text of the cell at (row, column), empty when there is none.
  QString cellText(int row, int column) const;
  /// Appends a row for a new attribute and sets it on the node. The cells are filled without
  /// edits, so the node is written once, under the new row's name; its modification then lists
  /// the table again.
  void appendAttribute(const QString& name, const QString& value);
  /// Renames the attribute behind an edited name cell, or puts the old name back.
  void renameFromCell(QTableWidgetItem* nameItem);

  vtkWeakPointer<vtkKivoNode> InspectedNode;
};

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableViewPrivate::init()
{
  Q_Q(qKivoNodeAttributeTableView);
  this->setupUi(q);
  // From here on, a cell change made by code counts as a user edit too, unless the table's signals
  // are blocked.
  QObject::connect(this->NodeAttributesTable, SIGNAL(itemChanged(QTableWidgetItem*)), q,
                   SLOT(onAttributeChanged(QTableWidgetItem*)));
  this->setMessage(QString());
  // With no node set yet, this puts up the "No node is selected" line.
  q->populateAttributeTable();
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableViewPrivate::setMessage(const QString& message)
{
  this->AttributeTableMessageLabel->setText(message);
  this->AttributeTableMessageLabel->setVisible(!message.isEmpty());
}

//----------------------------------------------------------------------------
QString qKivoNodeAttributeTableViewPrivate::cellText(int row, int column) const
{
  QTableWidgetItem* item = this->NodeAttributesTable->item(row, column);
  return item ? item->text() : QString();
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableViewPrivate::appendAttribute(const QString& name, const QString& value)
{
  {
    QTableWidget* table = this->NodeAttributesTable;
    // insertRow() and setItem() would otherwise report the half-filled row as edits. Only the
    // table's own signals are held back; its model still tells the view to repaint.
    QSignalBlocker blocker(table);
    const int row = table->rowCount();
    table->insertRow(row);
    QTableWidgetItem* nameItem = new QTableWidgetItem(name);
    nameItem->setData(Qt::UserRole, name);
    table->setItem(row, 0, nameItem);
    table->setItem(row, 1, new QTableWidgetItem(value));
  }
  // The node must not be null; both callers check it first. A null value string arrives as an
  // empty C string, not as a null pointer.
  this->InspectedNode->SetAttribute(name.toUtf8().constData(), value.toUtf8().constData());
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableViewPrivate::renameFromCell(QTableWidgetItem* nameItem)
{
  vtkKivoNode* node = this->InspectedNode;
  // Value and old name are read before the node changes, while the row is still the one that was
  // edited. Renaming A with value 1 to B reads 1, A and B, removes A, sets B to 1 and stores B as
  // the known name.
  const QString value = this->cellText(nameItem->row(), 1);
  const QString oldName = nameItem->data(Qt::UserRole).toString();
  const QString newName = nameItem->text();

  // A name the node cannot store, or one it already has, is refused: the cell gets its old
  // name back and the node stays as it was.
  QString refusal;
  if (newName.isEmpty())
  {
    refusal = qKivoNodeAttributeTableView::tr("Attribute name cannot be empty");
  }
  else if (node->GetAttribute(newName.toUtf8().constData()))
  {
    refusal = qKivoNodeAttributeTableView::tr("There is already an attribute with the same name");
  }
  if (!refusal.isEmpty())
  {
    this->setMessage(refusal);
    // Unblocked, the restored text would come back through onAttributeChanged() as another rename,
    // and the message just set would be replaced.
    QSignalBlocker blocker(this->NodeAttributesTable);
    nameItem->setText(oldName);
    return;
  }

  // Groups the removal and the new attribute into one modification, so that observers are not
  // shown the node with the attribute missing.
  const int wasModifying = node->StartModify();
  node->RemoveAttribute(oldName.toUtf8().constData());
  node->SetAttribute(newName.toUtf8().constData(), value.toUtf8().constData());
  {
    // Storing data in an item also raises itemChanged, hence the blocker. This has to happen
    // before EndModify(), because the relisting that follows deletes nameItem.
    QSignalBlocker blocker(this->NodeAttributesTable);
    nameItem->setData(Qt::UserRole, newName);
  }
  node->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
qKivoNodeAttributeTableView::qKivoNodeAttributeTableView(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoNodeAttributeTableViewPrivate(*this))
{
  Q_D(qKivoNodeAttributeTableView);
  // Not done in the private constructor: init() calls populateAttributeTable(), which reaches the
  // private object through d_ptr, and that is set only once the constructor has returned.
  d->init();
}

//----------------------------------------------------------------------------
qKivoNodeAttributeTableView::~qKivoNodeAttributeTableView() = default;

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableView::setInspectedNode(vtkKivoNode* node)
{
  Q_D(qKivoNodeAttributeTableView);
  // The former node is needed to drop its observers, so both reconnects come before the
  // assignment.
  this->qvtkReconnect(d->InspectedNode, node, vtkCommand::ModifiedEvent,
                      SLOT(populateAttributeTable()));
  this->qvtkReconnect(d->InspectedNode, node, vtkCommand::DeleteEvent,
                      SLOT(onInspectedNodeDeleted()));
  d->InspectedNode = node;
  this->populateAttributeTable();
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoNodeAttributeTableView::inspectedNode() const
{
  Q_D(const qKivoNodeAttributeTableView);
  return d->InspectedNode;
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableView::onInspectedNodeDeleted()
{
  Q_D(qKivoNodeAttributeTableView);
  // Weak references let go only after the deletion observers ran.
  d->InspectedNode = nullptr;
  this->populateAttributeTable();
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableView::populateAttributeTable()
{
  Q_D(qKivoNodeAttributeTableView);
  // A message therefore lasts only until the next listing, edit or command.
  d->setMessage(QString());
  QTableWidget* table = d->NodeAttributesTable;
  // Held until the method returns, so that none of the cells set below is written back to the node
  // as an edit.
  QSignalBlocker blocker(table);
  // Deletes the items of all rows; the row count is adjusted separately below.
  table->clearContents();
  table->setHorizontalHeaderLabels({ tr("Attribute name"), tr("Attribute value") });
  // Two equal columns with some room to spare: a table 400 wide gets two columns of 190, leaving
  // 20.
  const int columnWidth = table->width() / 2 - 10;
  table->setColumnWidth(0, columnWidth);
  table->setColumnWidth(1, columnWidth);

  vtkKivoNode* node = d->InspectedNode;
  if (!node)
  {
    d->setMessage(tr("No node is selected"));
    table->setRowCount(0);
    return;
  }
  const std::vector<std::string> names = node->GetAttributeNames();
  if (names.empty())
  {
    d->setMessage(tr("Selected node has no attributes"));
    table->setRowCount(0);
    return;
  }
  table->setRowCount(static_cast<int>(names.size()));
  int row = 0;
  for (const std::string& name : names)
  {
    const QString attributeName = QString::fromStdString(name);
    QTableWidgetItem* nameItem = new QTableWidgetItem(attributeName);
    // The cell text changes as soon as the user edits it; this copy keeps the name the node has,
    // for renameFromCell().
    nameItem->setData(Qt::UserRole, attributeName);
    table->setItem(row, 0, nameItem);
    // A null value is shown as an empty cell.
    const char* value = node->GetAttribute(name.c_str());
    table->setItem(row, 1, new QTableWidgetItem(value ? QString::fromUtf8(value) : QString()));
    ++row;
  }
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableView::onAttributeChanged(QTableWidgetItem* changedItem)
{
  Q_D(qKivoNodeAttributeTableView);
  d->setMessage(QString());
  vtkKivoNode* node = d->InspectedNode;
  // An item that is in no table has no row to take a name from, so it is ignored like a missing
  // node.
  if (!changedItem || !node || !changedItem->tableWidget())
  {
    return;
  }
  if (changedItem->column() == 0)
  {
    d->renameFromCell(changedItem);
  }
  else if (changedItem->column() == 1)
  {
    // The cell text can be used as the key because a refused rename puts the old name back.
    const QString name = d->cellText(changedItem->row(), 0);
    // The relisting set off by this call can delete changedItem, so nothing may use it afterwards.
    node->SetAttribute(name.toUtf8().constData(), changedItem->text().toUtf8().constData());
  }
}

//----------------------------------------------------------------------------
QString qKivoNodeAttributeTableView::generateNewAttributeName() const
{
  Q_D(const qKivoNodeAttributeTableView);
  const QString base = QStringLiteral("NewAttributeName");
  QString name = base;
  // If NewAttributeName and NewAttributeName1 are taken, the loop tries the plain name, then
  // suffix 1, and stops with NewAttributeName2. Without a node the plain name is returned
  // untested.
  for (int suffix = 1;
       d->InspectedNode && d->InspectedNode->GetAttribute(name.toUtf8().constData()); ++suffix)
  {
    name = base + QString::number(suffix);
  }
  return name;
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableView::addAttribute()
{
  Q_D(qKivoNodeAttributeTableView);
  vtkKivoNode* node = d->InspectedNode;
  if (!node)
  {
    d->setMessage(tr("No node is selected"));
    return;
  }
  d->setMessage(QString());
  d->appendAttribute(this->generateNewAttributeName(), QString());
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableView::removeSelectedAttributes()
{
  Q_D(qKivoNodeAttributeTableView);
  vtkKivoNode* node = d->InspectedNode;
  if (!node)
  {
    d->setMessage(tr("No node is selected"));
    return;
  }
  d->setMessage(QString());
  // A row with both cells selected appears twice among the selected items; the set reduces it to
  // one removal.
  QSet<int> rows;
  for (QTableWidgetItem* item : d->NodeAttributesTable->selectedItems())
  {
    rows.insert(item->row());
  }
  // Names first: the first removal lists the table again.
  QStringList names;
  for (int row : rows)
  {
    names << d->cellText(row, 0);
  }
  const int wasModifying = node->StartModify();
  for (const QString& name : names)
  {
    node->RemoveAttribute(name.toUtf8().constData());
  }
  // Inside the bracket, so it belongs to the same modification as the removals; it is reached even
  // when no row was selected.
  node->Modified();
  node->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableView::setAttribute(const QString& attributeName,
                                               const QString& attributeValue)
{
  Q_D(qKivoNodeAttributeTableView);
  // Null and empty strings differ here: a null name is ignored and a null value asks for removal,
  // whereas an empty value is stored like any other text.
  if (attributeName.isNull())
  {
    return;
  }
  // The lookup ignores letter case, so setting "color" while only "Color" is listed edits the
  // value of "Color".
  if (QTableWidgetItem* nameItem = this->findAttributeNameItem(attributeName))
  {
    if (attributeValue.isNull())
    {
      if (d->InspectedNode)
      {
        d->InspectedNode->RemoveAttribute(attributeName.toUtf8().constData());
      }
      return;
    }
    // The edit of the value cell writes the value under the listed name.
    QTableWidgetItem* valueItem = d->NodeAttributesTable->item(nameItem->row(), 1);
    // Either branch raises itemChanged, because signals are not blocked, and onAttributeChanged()
    // then writes to the node. Setting the text a cell already has raises nothing and leaves the
    // node untouched.
    if (valueItem)
    {
      valueItem->setText(attributeValue);
    }
    else
    {
      d->NodeAttributesTable->setItem(nameItem->row(), 1, new QTableWidgetItem(attributeValue));
    }
    return;
  }
  // An unlisted name gets this far. With a null value there is nothing to remove, and an empty
  // name cannot become an attribute.
  if (attributeName.isEmpty() || attributeValue.isNull() || !d->InspectedNode)
  {
    return;
  }
  d->appendAttribute(attributeName, attributeValue);
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableView::renameAttribute(const QString& oldName, const QString& newName)
{
  // The unblocked setText() goes through onAttributeChanged() to renameFromCell(), which does the
  // checks. A name that is not found, or matches several rows, changes nothing.
  if (QTableWidgetItem* nameItem = this->findAttributeNameItem(oldName))
  {
    nameItem->setText(newName);
  }
}

//----------------------------------------------------------------------------
int qKivoNodeAttributeTableView::attributeCount() const
{
  Q_D(const qKivoNodeAttributeTableView);
  // Counts table rows, which reflect the node as of the last listing.
  return d->NodeAttributesTable->rowCount();
}

//----------------------------------------------------------------------------
QStringList qKivoNodeAttributeTableView::attributes() const
{
  Q_D(const qKivoNodeAttributeTableView);
  QStringList names;
  for (int row = 0; row < d->NodeAttributesTable->rowCount(); ++row)
  {
    names << d->cellText(row, 0);
  }
  return names;
}

//----------------------------------------------------------------------------
QString qKivoNodeAttributeTableView::attributeValue(const QString& attributeName) const
{
  Q_D(const qKivoNodeAttributeTableView);
  QTableWidgetItem* nameItem = this->findAttributeNameItem(attributeName);
  // An unknown name and an attribute with an empty value both give an empty text.
  return nameItem ? d->cellText(nameItem->row(), 1) : QString();
}

//----------------------------------------------------------------------------
QTableWidgetItem* qKivoNodeAttributeTableView::findAttributeNameItem(
  const QString& attributeName) const
{
  Q_D(const qKivoNodeAttributeTableView);
  QTableWidgetItem* found = nullptr;
  int nameCells = 0;
  // findItems() searches the value column as well, so only hits in column 0 count. With the names
  // "Color" and "color" listed, either spelling finds two cells and the result is null rather than
  // an arbitrary one of them.
  for (QTableWidgetItem* item :
       d->NodeAttributesTable->findItems(attributeName, Qt::MatchFixedString))
  {
    if (item->column() == 0)
    {
      found = item;
      ++nameCells;
    }
  }
  return nameCells == 1 ? found : nullptr;
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableView::selectItemRange(int topRow, int leftColumn, int bottomRow,
                                                  int rightColumn)
{
  Q_D(qKivoNodeAttributeTableView);
  // Both corners are included: 0, 0 to 1, 1 selects four cells.
  d->NodeAttributesTable->setRangeSelected(
    QTableWidgetSelectionRange(topRow, leftColumn, bottomRow, rightColumn), true);
}

//----------------------------------------------------------------------------
QItemSelectionModel* qKivoNodeAttributeTableView::selectionModel() const
{
  Q_D(const qKivoNodeAttributeTableView);
  return d->NodeAttributesTable->selectionModel();
}

#include "moc_qKivoNodeAttributeTableView.cpp"
