/*
 * Displays a table node as an editable sheet and adds copy, paste, row and column editing and
 * plotting of the selected columns. The widget sits on a sort/filter proxy over a qKivoTableModel,
 * and the node on display is held by that model, not by the view. Scene and view node events
 * arrive in the private object, whose updateWidgetFromViewNode() passes the view node's table on
 * to setKivoTableNode(). "Row" and "column" in the editing calls mean what the user sees; the
 * private helpers translate them for a transposed model. Set the scene before the view node, as
 * without a scene the view node's table is not shown.
 */
#include "qKivoTableView.h"

#include "qKivoTableModel.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSortFilterProxyModel>

#include <ctkVTKObjectEventsObserver.h>

#include <vtkAbstractArray.h>
#include <vtkCommand.h>
#include <vtkKivoLayoutNode.h>
#include <vtkKivoPlotChartNode.h>
#include <vtkKivoPlotSeriesNode.h>
#include <vtkKivoPlotViewNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoSelectionNode.h>
#include <vtkKivoTableNode.h>
#include <vtkKivoTableViewNode.h>
#include <vtkNew.h>
#include <vtkTable.h>
#include <vtkWeakPointer.h>

#include <cstring>
#include <vector>

namespace
{
/// Marks the series nodes that plotting a selection made, with the ID of the table plotted:
/// only those are taken up again by later plots of that table.
const char* const SourceTableAttribute = "PlotSelection.SourceTableNodeID";
} // namespace

//----------------------------------------------------------------------------
class qKivoTableViewPrivate : public QObject
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qKivoTableView);

protected:
  qKivoTableView* const q_ptr;

public:
  // Only stores the reference, as the view's d_ptr is not set yet while this runs.
  explicit qKivoTableViewPrivate(qKivoTableView& object)
    : q_ptr(&object)
  {
  }

  // Separate from the constructor so that it runs from the view's constructor body, once the base
  // widget and d_ptr exist.
  virtual void init();

  /// Whether there is a table model showing a node; warns in the name of the
  /// caller's \a signature when not.
  bool verifyTableModelAndNode(const char* signature) const;

  /// The node's header flag that the user sees as the first row (else the
  /// first column): the names flag unless transposed, the first-column flag
  /// when transposed (and the other way round for the first column).
  bool firstLocked(bool row) const;
  // Leaves the node untouched when the flag already has the value. The caller must have checked
  // model and node.
  void setFirstLocked(bool row, bool locked);
  /// Appends an empty table row (row seen by the user) or column.
  void append(bool row);

  /// Logs why the selection cannot be plotted and tells the user.
  void reportPlotError(const QString& title, const QString& text);
  /// The series that an earlier plot of the column made from the table, or null.
  vtkKivoPlotSeriesNode* plottedSeries(vtkKivoTableNode* tableNode,
                                       const std::string& column) const;

  // Holds the scene and view node connections; they end with this object.
  ctkVTKObjectEventsObserver Observer;
  // Not counted: the view follows these, it does not keep them.
  vtkWeakPointer<vtkKivoScene> Scene;
  vtkWeakPointer<vtkKivoTableViewNode> TableViewNode;

public Q_SLOTS:
  // Nothing is held back during a batch: a view node modified meanwhile still updates the widget
  // through its own connection.
  void startProcessing() {}
  // Catches up with the view node once the scene has finished a batch, when the table it names may
  // have changed.
  void endProcessing() { this->updateWidgetFromViewNode(); }
  void updateWidgetFromViewNode();
};

//----------------------------------------------------------------------------
void qKivoTableViewPrivate::init()
{
  Q_Q(qKivoTableView);
  // tableModel() depends on exactly this chain, view to proxy to table model, and returns null if
  // another model is set on the view. Both models are children of the view and are deleted with
  // it.
  auto* tableModel = new qKivoTableModel(q);
  auto* proxy = new QSortFilterProxyModel(q);
  proxy->setSourceModel(tableModel);
  q->setModel(proxy);
  q->horizontalHeader()->setStretchLastSection(false);
  q->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

//----------------------------------------------------------------------------
bool qKivoTableViewPrivate::verifyTableModelAndNode(const char* signature) const
{
  // Gatekeeper for the methods that work on the table: the code after a successful check uses
  // tableModel() and kivoTableNode() without testing them again.
  Q_Q(const qKivoTableView);
  qKivoTableModel* tableModel = q->tableModel();
  if (!tableModel)
  {
    qWarning() << "qKivoTableView:: " << signature << " failed: invalid model";
    return false;
  }
  if (!tableModel->kivoTableNode())
  {
    qWarning() << "qKivoTableView::" << signature << " failed: invalid node";
    return false;
  }
  return true;
}

//----------------------------------------------------------------------------
bool qKivoTableViewPrivate::firstLocked(bool row) const
{
  Q_Q(const qKivoTableView);
  vtkKivoTableNode* node = q->kivoTableNode();
  // For the first row (row is true) of an untransposed model, true != false selects the names
  // flag; transposed, true != true fails and the first-column flag is read.
  return row != q->tableModel()->transposed() ? node->GetUseColumnNameAsColumnHeader()
                                              : node->GetUseFirstColumnAsRowHeader();
}

//----------------------------------------------------------------------------
void qKivoTableViewPrivate::setFirstLocked(bool row, bool locked)
{
  Q_Q(qKivoTableView);
  // Returning here also skips the resize below, so column widths the user has set survive a call
  // that changes nothing.
  if (this->firstLocked(row) == locked)
  {
    return;
  }
  vtkKivoTableNode* node = q->kivoTableNode();
  if (row != q->tableModel()->transposed())
  {
    node->SetUseColumnNameAsColumnHeader(locked);
  }
  else
  {
    node->SetUseFirstColumnAsRowHeader(locked);
  }
  // Locking or unlocking moves cells into or out of a header, so the old widths may no longer fit.
  q->resizeColumnsToContents();
}

//----------------------------------------------------------------------------
void qKivoTableViewPrivate::append(bool row)
{
  // The same translation as in firstLocked(): insertRow() on a transposed model gives true !=
  // true, so the table gets a new column, which the user sees as a row.
  Q_Q(qKivoTableView);
  // No position: where the new row or column goes is the node's business.
  if (row != q->tableModel()->transposed())
  {
    q->kivoTableNode()->AddEmptyRow();
  }
  else
  {
    q->kivoTableNode()->AddColumn(nullptr);
  }
}

//----------------------------------------------------------------------------
void qKivoTableViewPrivate::reportPlotError(const QString& title, const QString& text)
{
  Q_Q(qKivoTableView);
  qCritical().noquote() << "void qKivoTableView::plotSelection()"
                        << ": " + text;
  // Blocks until the user closes the message, so plotSelection() returns only after that.
  q->warnUser(title, text);
}

//----------------------------------------------------------------------------
vtkKivoPlotSeriesNode* qKivoTableViewPrivate::plottedSeries(vtkKivoTableNode* tableNode,
                                                            const std::string& column) const
{
  // Needs a scene; plotSelection() has checked it. The first match wins. The Y column is compared
  // as it is now, so a series that the user has since pointed at another column is not found, and
  // the next plot makes a new one.
  std::vector<vtkKivoNode*> nodes;
  this->Scene->GetNodesByClass("vtkKivoPlotSeriesNode", nodes);
  for (vtkKivoNode* node : nodes)
  {
    vtkKivoPlotSeriesNode* series = vtkKivoPlotSeriesNode::SafeDownCast(node);
    const char* source = series ? series->GetAttribute(SourceTableAttribute) : nullptr;
    // A series of the user's that happens to have the column's name is not ours to change.
    if (source && tableNode->GetID() && strcmp(source, tableNode->GetID()) == 0 &&
        series->GetYColumnName() == column)
    {
      return series;
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
void qKivoTableViewPrivate::updateWidgetFromViewNode()
{
  Q_Q(qKivoTableView);
  // The weak pointer is null before a view node is set and also after the node has been deleted.
  // The table on display then stays as it is.
  if (!this->TableViewNode)
  {
    return;
  }
  // A null scene counts as a mismatch too, so a view node given before the scene shows an empty
  // table. The cast of the null pointer below picks one of the two setKivoTableNode() overloads,
  // which would otherwise be ambiguous.
  if (!this->Scene || this->TableViewNode->GetScene() != this->Scene)
  {
    // A view node of another scene names a table this view must not show.
    q->setKivoTableNode(static_cast<vtkKivoTableNode*>(nullptr));
    return;
  }
  // Runs for each modification of the view node, even if it still names the same table; the model
  // is then rebuilt and the columns are resized again.
  q->setKivoTableNode(this->TableViewNode->GetTableNode());
}

//----------------------------------------------------------------------------
qKivoTableView::qKivoTableView(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoTableViewPrivate(*this))
{
  Q_D(qKivoTableView);
  d->init();
}

//----------------------------------------------------------------------------
qKivoTableView::~qKivoTableView() = default;

//----------------------------------------------------------------------------
vtkKivoScene* qKivoTableView::kivoScene() const
{
  Q_D(const qKivoTableView);
  return d->Scene;
}

//----------------------------------------------------------------------------
vtkKivoTableViewNode* qKivoTableView::kivoTableViewNode() const
{
  Q_D(const qKivoTableView);
  return d->TableViewNode;
}

//----------------------------------------------------------------------------
vtkKivoTableNode* qKivoTableView::kivoTableNode() const
{
  // Null means either that the model chain is broken, which is logged, or simply that no table is
  // shown, which is not.
  qKivoTableModel* tableModel = this->tableModel();
  if (!tableModel)
  {
    qCritical() << "qKivoTableView::kivoTableNode failed: model is invalid";
    return nullptr;
  }
  return tableModel->kivoTableNode();
}

//----------------------------------------------------------------------------
qKivoTableModel* qKivoTableView::tableModel() const
{
  QSortFilterProxyModel* proxy = this->sortFilterProxyModel();
  // The casts make a foreign model or a missing proxy come out as null instead of a wrongly typed
  // pointer.
  return proxy ? qobject_cast<qKivoTableModel*>(proxy->sourceModel()) : nullptr;
}

//----------------------------------------------------------------------------
QSortFilterProxyModel* qKivoTableView::sortFilterProxyModel() const
{
  return qobject_cast<QSortFilterProxyModel*>(this->model());
}

//----------------------------------------------------------------------------
void qKivoTableView::setKivoScene(vtkKivoScene* newScene)
{
  Q_D(qKivoTableView);
  if (newScene == d->Scene)
  {
    return;
  }
  // Both connections have to move before d->Scene is assigned, because its old value tells the
  // observer which scene to let go of.
  d->Observer.addConnection(d->Scene, newScene, vtkKivoScene::StartBatchProcessEvent, d,
                            SLOT(startProcessing()));
  d->Observer.addConnection(d->Scene, newScene, vtkKivoScene::EndBatchProcessEvent, d,
                            SLOT(endProcessing()));
  d->Scene = newScene;
  // A view node that does not belong to the new scene is dropped together with its connection, so
  // its later changes no longer reach this view. The table already on display is not cleared here.
  if (d->TableViewNode && d->TableViewNode->GetScene() != newScene)
  {
    d->Observer.removeConnection(d->TableViewNode, vtkCommand::ModifiedEvent, d,
                                 SLOT(updateWidgetFromViewNode()));
    d->TableViewNode = nullptr;
  }
  emit kivoSceneChanged(newScene);
}

//----------------------------------------------------------------------------
void qKivoTableView::setKivoTableViewNode(vtkKivoTableViewNode* newTableViewNode)
{
  Q_D(qKivoTableView);
  if (newTableViewNode == d->TableViewNode)
  {
    return;
  }
  // As with the scene, the old node must still be in d->TableViewNode here so that its connection
  // is removed.
  d->Observer.addConnection(d->TableViewNode, newTableViewNode, vtkCommand::ModifiedEvent, d,
                            SLOT(updateWidgetFromViewNode()));
  d->TableViewNode = newTableViewNode;
  // Without a view node the current table stays on display; call setKivoTableNode() with null to
  // empty the view.
  if (!newTableViewNode)
  {
    return;
  }
  d->updateWidgetFromViewNode();
}

//----------------------------------------------------------------------------
void qKivoTableView::setKivoTableNode(vtkKivoTableNode* tableNode)
{
  qKivoTableModel* tableModel = this->tableModel();
  if (!tableModel)
  {
    qCritical() << "qKivoTableView::setKivoTableNode failed: invalid model";
    return;
  }
  tableModel->setKivoTableNode(tableNode);
  // Makes the proxy sort and filter afresh for the new contents.
  this->sortFilterProxyModel()->invalidate();
  this->horizontalHeader()->setMinimumSectionSize(60);
  // Comes after the minimum section size so that the widths computed here respect it.
  this->resizeColumnsToContents();
  // Sent even if no cell was selected before or after: listeners also learn this way that the
  // selection now refers to another table.
  emit selectionChanged();
}

//----------------------------------------------------------------------------
void qKivoTableView::setKivoTableNode(vtkKivoNode* tableNode)
{
  // A node of any other type becomes null in the cast and empties the view.
  this->setKivoTableNode(vtkKivoTableNode::SafeDownCast(tableNode));
}

//----------------------------------------------------------------------------
bool qKivoTableView::transposed() const
{
  Q_D(const qKivoTableView);
  // False can also mean that there is no table; the warning in the log is the only difference.
  if (!d->verifyTableModelAndNode("bool qKivoTableView::transposed() const"))
  {
    return false;
  }
  return this->tableModel()->transposed();
}

//----------------------------------------------------------------------------
void qKivoTableView::setTransposed(bool transposed)
{
  Q_D(qKivoTableView);
  if (!d->verifyTableModelAndNode("void qKivoTableView::setTransposed(bool)"))
  {
    return;
  }
  this->tableModel()->setTransposed(transposed);
}

//----------------------------------------------------------------------------
bool qKivoTableView::firstRowLocked() const
{
  Q_D(const qKivoTableView);
  // The check has to come first: firstLocked() dereferences node and model. Without a table the
  // answer is false.
  return d->verifyTableModelAndNode("bool qKivoTableView::firstRowLocked() const") &&
         d->firstLocked(true);
}

//----------------------------------------------------------------------------
bool qKivoTableView::firstColumnLocked() const
{
  Q_D(const qKivoTableView);
  return d->verifyTableModelAndNode("bool qKivoTableView::firstColumnLocked() const") &&
         d->firstLocked(false);
}

//----------------------------------------------------------------------------
void qKivoTableView::setFirstRowLocked(bool locked)
{
  Q_D(qKivoTableView);
  if (d->verifyTableModelAndNode("void qKivoTableView::setFirstRowLocked(bool)"))
  {
    d->setFirstLocked(true, locked);
  }
}

//----------------------------------------------------------------------------
void qKivoTableView::setFirstColumnLocked(bool locked)
{
  Q_D(qKivoTableView);
  if (d->verifyTableModelAndNode("void qKivoTableView::setFirstColumnLocked(bool)"))
  {
    d->setFirstLocked(false, locked);
  }
}

//----------------------------------------------------------------------------
void qKivoTableView::insertRow()
{
  Q_D(qKivoTableView);
  if (d->verifyTableModelAndNode("void qKivoTableView::insertRow()"))
  {
    d->append(true);
  }
}

//----------------------------------------------------------------------------
void qKivoTableView::insertColumn()
{
  Q_D(qKivoTableView);
  if (d->verifyTableModelAndNode("void qKivoTableView::insertColumn()"))
  {
    d->append(false);
  }
}

//----------------------------------------------------------------------------
void qKivoTableView::deleteRow()
{
  Q_D(qKivoTableView);
  if (!d->verifyTableModelAndNode("void qKivoTableView::deleteRow()"))
  {
    return;
  }
  this->tableModel()->removeSelectionFromKivo(this->selectionModel()->selectedIndexes(), true);
  // Otherwise cells that moved into the place of the removed rows could stay selected, and a
  // second call would remove them as well.
  this->clearSelection();
}

//----------------------------------------------------------------------------
void qKivoTableView::deleteColumn()
{
  Q_D(qKivoTableView);
  if (!d->verifyTableModelAndNode("void qKivoTableView::deleteColumn()"))
  {
    return;
  }
  this->tableModel()->removeSelectionFromKivo(this->selectionModel()->selectedIndexes(), false);
  // Cleared for the same reason as in deleteRow().
  this->clearSelection();
}

//----------------------------------------------------------------------------
void qKivoTableView::copySelection()
{
  Q_D(qKivoTableView);
  if (!d->verifyTableModelAndNode("void qKivoTableView::copySelection()"))
  {
    return;
  }
  QItemSelectionModel* selection = this->selectionModel();
  if (!selection->hasSelection())
  {
    return;
  }
  qKivoTableModel* tableModel = this->tableModel();
  // Every selected row crossed with every selected column: cells between
  // selected cells are copied too, so that the text stays a rectangle.
  QList<int> rows;
  // Rows and columns are collected in ascending order, so the text follows the order of the sheet
  // and not the order in which cells were clicked. With (0, 0) and (2, 3) selected, rows is {0, 2}
  // and columns is {0, 3}: four cells are copied, as two lines of two.
  for (int row = 0; row < tableModel->rowCount(); ++row)
  {
    if (selection->rowIntersectsSelection(row, QModelIndex()))
    {
      rows << row;
    }
  }
  QList<int> columns;
  for (int column = 0; column < tableModel->columnCount(); ++column)
  {
    if (selection->columnIntersectsSelection(column, QModelIndex()))
    {
      columns << column;
    }
  }
  QStringList lines;
  for (int row : rows)
  {
    QStringList cells;
    for (int column : columns)
    {
      QStandardItem* item = tableModel->item(row, column);
      if (!item)
      {
        // An empty entry keeps the later cells of the line in their columns.
        cells << QString();
      }
      else if (item->flags() & Qt::ItemIsUserCheckable)
      {
        // Check boxes travel as 1 and 0, the form that pasteSelection() turns back into a check
        // state.
        cells << (item->checkState() == Qt::Checked ? "1" : "0");
      }
      else
      {
        cells << item->text();
      }
    }
    lines << cells.join('\t');
  }
  // Tabs between cells and line feeds between rows, with none after the last row; pasteSelection()
  // splits at the same characters.
  QGuiApplication::clipboard()->setText(lines.join('\n'), QClipboard::Clipboard);
}

//----------------------------------------------------------------------------
void qKivoTableView::pasteSelection()
{
  Q_D(qKivoTableView);
  if (!d->verifyTableModelAndNode("void qKivoTableView::pasteSelection()"))
  {
    return;
  }
  vtkKivoTableNode* node = this->kivoTableNode();
  if (node->GetLocked())
  {
    qWarning() << Q_FUNC_INFO << "failed: the table is locked";
    return;
  }
  QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
  // Text from other programs may end its lines with CR LF: no cell keeps a CR.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // Handles a single CR at the very end, which the replacement above leaves when no LF follows it.
  if (text.endsWith('\r'))
  {
    text.chop(1);
  }
  if (text.isEmpty())
  {
    return;
  }
  QStringList lines = text.split('\n');
  // A final line break ends the last line and does not start another: "a\tb\n" splits into "a\tb"
  // and "", and the empty one goes. Only one is removed, so "a\n\n" still pastes two lines, the
  // second of which empties one cell.
  if (lines.last().isEmpty())
  {
    lines.removeLast();
  }
  if (lines.isEmpty())
  {
    return;
  }
  const QModelIndex current = this->currentIndex();
  // Pasting starts at the current cell, not at the corner of the selection. Without a current cell
  // its row and column are -1, which qMax() turns into the top left cell.
  const int startRow = qMax(current.row(), 0);
  const int startColumn = qMax(current.column(), 0);
  qKivoTableModel* tableModel = this->tableModel();

  // One modification of the node for the whole paste; the model is rebuilt by
  // hand meanwhile, as the node announces nothing before the end.
  const int wasModifying = node->StartModify();
  // The model is rebuilt at once because the row count taken next must include what was just
  // added.
  if (node->GetNumberOfColumns() == 0)
  {
    this->insertColumn();
    tableModel->updateModelFromKivo();
  }
  // Three lines pasted at row 4 of a five-row model need 3 + 4 - 5 = 2 more rows. When the text
  // fits, the result is zero or negative and the loop does not run.
  const int rowsNeeded = lines.size() + startRow - tableModel->rowCount();
  for (int i = 0; i < rowsNeeded; ++i)
  {
    this->insertRow();
  }
  // The items of the added rows have to exist before the loop below looks them up.
  tableModel->updateModelFromKivo();

  for (int line = 0; line < lines.size(); ++line)
  {
    const int row = startRow + line;
    const QStringList cells = lines[line].split('\t');
    for (int cell = 0; cell < cells.size(); ++cell)
    {
      const int column = startColumn + cell;
      // Columns are added only when a line reaches past the edge, since lines may differ in
      // length. Four cells pasted at column 2 of a four-column model get there with the third
      // cell, and 4 + 2 - 4 = 2 columns are added, enough for the rest of the line.
      if (column >= tableModel->columnCount())
      {
        const int columnsNeeded = cells.size() + startColumn - tableModel->columnCount();
        for (int i = 0; i < columnsNeeded; ++i)
        {
          this->insertColumn();
        }
        tableModel->updateModelFromKivo();
      }
      // Looked up only after any growth, so that it comes from the rebuilt model.
      QStandardItem* item = tableModel->item(row, column);
      if (!item)
      {
        qWarning().nospace().noquote()
          << "Failed to set " << cells[cell] << " in table cell (" << row << ", " << column << ")";
        // One missing cell does not stop the paste; the others are still written.
        continue;
      }
      if (item->flags() & Qt::ItemIsUserCheckable)
      {
        // Text that is not a whole number converts to 0, so "true" clears the box while "1" or
        // "-2" checks it.
        item->setCheckState(cells[cell].toInt() != 0 ? Qt::Checked : Qt::Unchecked);
      }
      else
      {
        // Nothing here writes to the node directly: the model reacts to the changed item, stores
        // the value, and puts back one that the column cannot take.
        item->setText(cells[cell]);
      }
    }
  }
  // Balances StartModify() above. The loops leave a cell only with continue; a return added in
  // between would have to call EndModify() first.
  node->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void qKivoTableView::plotSelection()
{
  Q_D(qKivoTableView);
  if (!d->verifyTableModelAndNode("void qKivoTableView::plotSelection()"))
  {
    return;
  }
  vtkKivoScene* scene = d->Scene;
  if (!scene)
  {
    qWarning() << "qKivoTableView::plotSelection failed: no kivoScene available";
    return;
  }
  vtkKivoTableNode* tableNode = this->kivoTableNode();
  vtkTable* table = tableNode->GetTable();

  // The roles of the selected columns; nothing in the scene changes before they are known.
  QList<int> plotColumns;
  // -1 means that no string column has been met yet.
  int labelColumn = -1;
  for (int column : this->selectedKivoTableColumnIndices())
  {
    vtkAbstractArray* array = table ? table->GetColumn(column) : nullptr;
    // Series refer to their columns by name, so a column without one cannot be plotted. A missing
    // vtkTable ends up here as well, since array is then null.
    if (!array || !array->GetName() || !*array->GetName())
    {
      d->reportPlotError(tr("Failed to create Plot"),
                         tr("Column %1 is invalid. Failed to generate a plot").arg(column));
      return;
    }
    const QString name = QString::fromUtf8(array->GetName());
    if (array->GetDataType() == VTK_STRING)
    {
      // All points of a plot share one set of labels, so a second string column is refused rather
      // than ignored.
      if (labelColumn >= 0)
      {
        d->reportPlotError(
          tr("Failed to create Plot"),
          tr("Multiple 'string' type of columns are selected for plotting (%1, %2) but only one "
             "is allowed. Please change selection or convert data type of this column to "
             "numeric using Table module's 'Column properties' section.")
            .arg(QString::fromStdString(tableNode->GetColumnName(labelColumn)), name));
        return;
      }
      labelColumn = column;
    }
    else if (array->GetDataType() == VTK_BIT)
    {
      d->reportPlotError(
        tr("Failed to create Plot"),
        tr("Type of column %1 is 'bit'. Plotting of these types are currently not supported. "
           "Please convert the data type of this column to numeric using Table module's Column "
           "properties section, or select different columns for plotting.")
          .arg(name));
      return;
    }
    else
    {
      plotColumns << column;
    }
  }
  if (plotColumns.isEmpty())
  {
    d->reportPlotError(tr("Failed to plot data"),
                       tr("A single 'string' type column is selected. Please change selection or "
                          "convert data type of this column to numeric using Table module's "
                          "'Column properties' section."));
    return;
  }

  // A string column supplies the labels of a line plot. Without one, the first of several numeric
  // columns becomes X: selecting A, B and C gives scatter plots of B and C over A. A single
  // numeric column gives a line plot with an empty label column.
  int plotType = vtkKivoPlotSeriesNode::PlotTypeLine;
  std::string xOrLabelColumnName;
  if (labelColumn >= 0)
  {
    xOrLabelColumnName = tableNode->GetColumnName(labelColumn);
  }
  else if (plotColumns.size() >= 2)
  {
    // Taking the column out of the list keeps it from being plotted against itself; at least one
    // column remains.
    xOrLabelColumnName = tableNode->GetColumnName(plotColumns.takeFirst());
    plotType = vtkKivoPlotSeriesNode::PlotTypeScatter;
  }

  // Selection and layout node are both looked up before the first change, so a scene lacking
  // either is left as it was.
  vtkKivoSelectionNode* selectionNode =
    vtkKivoSelectionNode::SafeDownCast(scene->GetNodeByID("vtkKivoSelectionNodeSingleton"));
  if (!selectionNode)
  {
    qWarning() << "qKivoTableView::plotSelection failed: invalid selection Node";
    return;
  }
  vtkKivoLayoutNode* layoutNode =
    vtkKivoLayoutNode::SafeDownCast(scene->GetFirstNodeByClass("vtkKivoLayoutNode"));
  if (!layoutNode)
  {
    qCritical() << Q_FUNC_INFO << ": Unable to get layout node!";
    return;
  }

  // Any layout with a plot view will do; others give way to the conventional one with a plot.
  const int arrangement = layoutNode->GetViewArrangement();
  // Relies on the layouts with a plot view having consecutive values between these two; a layout
  // outside that range is replaced.
  if (arrangement < vtkKivoLayoutNode::KivoLayoutConventionalPlotView ||
      arrangement > vtkKivoLayoutNode::KivoLayoutThreeOverThreePlotView)
  {
    layoutNode->SetViewArrangement(vtkKivoLayoutNode::KivoLayoutConventionalPlotView);
  }

  vtkKivoPlotChartNode* chart =
    vtkKivoPlotChartNode::SafeDownCast(selectionNode->GetActivePlotChartID()
                                         ? scene->GetNodeByID(selectionNode->GetActivePlotChartID())
                                         : nullptr);
  // Reached without an active chart, and also when the stored ID no longer leads to a chart node.
  // The pointer returned by the scene is used from here on, because newChart gives up its own
  // reference at the end of the block.
  if (!chart)
  {
    vtkNew<vtkKivoPlotChartNode> newChart;
    chart = vtkKivoPlotChartNode::SafeDownCast(scene->AddNode(newChart));
    if (!chart)
    {
      return;
    }
    selectionNode->SetActivePlotChartID(chart->GetID());
  }

  vtkKivoPlotViewNode* plotViewNode =
    vtkKivoPlotViewNode::SafeDownCast(scene->GetSingletonNode("PlotView1", "vtkKivoPlotViewNode"));
  // A missing plot view, or one that does not follow the chart selection, does not stop the plot:
  // the series still go into the chart.
  if (plotViewNode && plotViewNode->GetDoPropagatePlotChartSelection())
  {
    plotViewNode->SetPlotChartNodeID(chart->GetID());
  }

  // The chart shows the new series at once, and once.
  const int wasModifyingChart = chart->StartModify();
  std::string markerStyle;
  // Must be read before the series are removed, as afterwards the chart has none left to ask.
  chart->GetPropertyFromAllPlotSeriesNodes(vtkKivoPlotChartNode::PlotMarkerStyle, markerStyle);
  chart->RemoveAllPlotSeriesNodeIDs();
  for (int column : plotColumns)
  {
    // Skipped columns leave no series, so the chart can end up empty when the name test below
    // holds for every column.
    const std::string name = tableNode->GetColumnName(column);
    // Columns of markups measurements are not plotted from here.
    if (name.find("Markups") != std::string::npos)
    {
      continue;
    }
    // A series found again keeps its colour, because a colour is assigned only to new ones.
    vtkKivoPlotSeriesNode* series = d->plottedSeries(tableNode, name);
    if (!series)
    {
      series = vtkKivoPlotSeriesNode::SafeDownCast(
        scene->AddNewNodeByClass("vtkKivoPlotSeriesNode", name));
      if (!series)
      {
        continue;
      }
      series->SetUniqueColor(nullptr);
      // Together with the Y column name set below, this lets plottedSeries() find the series next
      // time; without it every plot would add another node for the same column.
      series->SetAttribute(SourceTableAttribute, tableNode->GetID());
    }
    const int wasModifyingSeries = series->StartModify();
    if (plotType == vtkKivoPlotSeriesNode::PlotTypeScatter)
    {
      series->SetXColumnName(xOrLabelColumnName);
    }
    else
    {
      series->SetLabelColumnName(xOrLabelColumnName);
      // Only a default: a marker style shared by the chart's former series replaces it below.
      series->SetMarkerStyle(vtkKivoPlotSeriesNode::MarkerStyleSquare);
    }
    series->SetYColumnName(name);
    series->SetAndObserveTableNodeID(tableNode->GetID());
    series->SetPlotType(plotType);
    // The markers the chart's series shared so far go on.
    const int sharedMarkerStyle =
      markerStyle.empty() ? -1
                          : vtkKivoPlotSeriesNode::GetMarkerStyleFromString(markerStyle.c_str());
    // Negative means there is no shared style to carry over, so the series keeps the marker it
    // has.
    if (sharedMarkerStyle >= 0)
    {
      series->SetMarkerStyle(sharedMarkerStyle);
    }
    series->EndModify(wasModifyingSeries);
    // Added once the series is completely set up, so the chart does not take in a half-configured
    // one.
    chart->AddAndObservePlotSeriesNodeID(series->GetID());
  }
  chart->EndModify(wasModifyingChart);
}

//----------------------------------------------------------------------------
void qKivoTableView::warnUser(const QString& title, const QString& text)
{
  QMessageBox::warning(nullptr, title, text);
}

//----------------------------------------------------------------------------
QList<int> qKivoTableView::selectedKivoTableColumnIndices() const
{
  // Keeps the order in which columns first appear in the selection; plotSelection() takes its X
  // column from the front of this list. Several selected cells of one table column give a single
  // entry.
  QList<int> columns;
  qKivoTableModel* tableModel = this->tableModel();
  if (!tableModel || !this->selectionModel())
  {
    return columns;
  }
  for (const QModelIndex& index : this->selectionModel()->selectedIndexes())
  {
    const int column = tableModel->kivoTableColumnIndex(index);
    if (!columns.contains(column))
    {
      columns << column;
    }
  }
  return columns;
}

//----------------------------------------------------------------------------
void qKivoTableView::keyPressEvent(QKeyEvent* event)
{
  if (event->matches(QKeySequence::Copy))
  {
    this->copySelection();
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Paste))
  {
    this->pasteSelection();
    event->accept();
    return;
  }
  if (QAbstractItemModel* model = this->model())
  {
    // At the edges the arrows go nowhere, neither to the next cell nor to the
    // parent widget.
    const QModelIndex current = this->currentIndex();
    // Only the key is compared, so arrows with modifiers stop at the edges too. Without a current
    // cell row and column are -1, which matches Right or Down only if the model has no columns or
    // rows (0 - 1 = -1).
    const int key = event->key();
    if ((key == Qt::Key_Left && current.column() == 0) ||
        (key == Qt::Key_Up && current.row() == 0) ||
        (key == Qt::Key_Right && current.column() == model->columnCount() - 1) ||
        (key == Qt::Key_Down && current.row() == model->rowCount() - 1))
    {
      event->accept();
      return;
    }
  }
  this->Superclass::keyPressEvent(event);
}

//----------------------------------------------------------------------------
void qKivoTableView::selectionChanged(const QItemSelection& selected,
                                      const QItemSelection& deselected)
{
  // The base class handles the change first, so listeners to the signal without arguments find the
  // view up to date.
  this->Superclass::selectionChanged(selected, deselected);
  emit selectionChanged();
}

#include "moc_qKivoTableView.cpp"
#include "qKivoTableView.moc"
