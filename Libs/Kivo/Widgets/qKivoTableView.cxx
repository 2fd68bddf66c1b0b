#include "qKivoTableView.h"

#include "qKivoTableModel.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSortFilterProxyModel>

#include <ctkVTKObjectEventsObserver.h>

#include <vtkCommand.h>
#include <vtkKivoScene.h>
#include <vtkKivoTableNode.h>
#include <vtkKivoTableViewNode.h>
#include <vtkWeakPointer.h>

//----------------------------------------------------------------------------
class qKivoTableViewPrivate : public QObject
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qKivoTableView);

protected:
  qKivoTableView* const q_ptr;

public:
  explicit qKivoTableViewPrivate(qKivoTableView& object)
    : q_ptr(&object)
  {
  }

  virtual void init();

  /// Whether there is a table model showing a node; warns in the name of the
  /// caller's \a signature when not.
  bool verifyTableModelAndNode(const char* signature) const;

  /// The node's header flag that the user sees as the first row (else the
  /// first column): the names flag unless transposed, the first-column flag
  /// when transposed (and the other way round for the first column).
  bool firstLocked(bool row) const;
  void setFirstLocked(bool row, bool locked);
  /// Appends an empty table row (row seen by the user) or column.
  void append(bool row);

  ctkVTKObjectEventsObserver Observer;
  // Not counted: the view follows these, it does not keep them.
  vtkWeakPointer<vtkKivoScene> Scene;
  vtkWeakPointer<vtkKivoTableViewNode> TableViewNode;

public Q_SLOTS:
  void startProcessing() {}
  void endProcessing() { this->updateWidgetFromViewNode(); }
  void updateWidgetFromViewNode();
};

//----------------------------------------------------------------------------
void qKivoTableViewPrivate::init()
{
  Q_Q(qKivoTableView);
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
  return row != q->tableModel()->transposed() ? node->GetUseColumnNameAsColumnHeader()
                                              : node->GetUseFirstColumnAsRowHeader();
}

//----------------------------------------------------------------------------
void qKivoTableViewPrivate::setFirstLocked(bool row, bool locked)
{
  Q_Q(qKivoTableView);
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
  q->resizeColumnsToContents();
}

//----------------------------------------------------------------------------
void qKivoTableViewPrivate::append(bool row)
{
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
void qKivoTableViewPrivate::updateWidgetFromViewNode()
{
  Q_Q(qKivoTableView);
  if (!this->TableViewNode)
  {
    return;
  }
  if (!this->Scene || this->TableViewNode->GetScene() != this->Scene)
  {
    // A view node of another scene names a table this view must not show.
    q->setKivoTableNode(static_cast<vtkKivoTableNode*>(nullptr));
    return;
  }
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
  d->Observer.addConnection(d->Scene, newScene, vtkKivoScene::StartBatchProcessEvent, d,
                            SLOT(startProcessing()));
  d->Observer.addConnection(d->Scene, newScene, vtkKivoScene::EndBatchProcessEvent, d,
                            SLOT(endProcessing()));
  d->Scene = newScene;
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
  d->Observer.addConnection(d->TableViewNode, newTableViewNode, vtkCommand::ModifiedEvent, d,
                            SLOT(updateWidgetFromViewNode()));
  d->TableViewNode = newTableViewNode;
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
  this->sortFilterProxyModel()->invalidate();
  this->horizontalHeader()->setMinimumSectionSize(60);
  this->resizeColumnsToContents();
  emit selectionChanged();
}

//----------------------------------------------------------------------------
void qKivoTableView::setKivoTableNode(vtkKivoNode* tableNode)
{
  this->setKivoTableNode(vtkKivoTableNode::SafeDownCast(tableNode));
}

//----------------------------------------------------------------------------
bool qKivoTableView::transposed() const
{
  Q_D(const qKivoTableView);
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
        cells << QString();
      }
      else if (item->flags() & Qt::ItemIsUserCheckable)
      {
        cells << (item->checkState() == Qt::Checked ? "1" : "0");
      }
      else
      {
        cells << item->text();
      }
    }
    lines << cells.join('\t');
  }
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
  if (text.endsWith('\r'))
  {
    text.chop(1);
  }
  if (text.isEmpty())
  {
    return;
  }
  QStringList lines = text.split('\n');
  if (lines.last().isEmpty())
  {
    lines.removeLast();
  }
  if (lines.isEmpty())
  {
    return;
  }
  const QModelIndex current = this->currentIndex();
  const int startRow = qMax(current.row(), 0);
  const int startColumn = qMax(current.column(), 0);
  qKivoTableModel* tableModel = this->tableModel();

  // One modification of the node for the whole paste; the model is rebuilt by
  // hand meanwhile, as the node announces nothing before the end.
  const int wasModifying = node->StartModify();
  if (node->GetNumberOfColumns() == 0)
  {
    this->insertColumn();
    tableModel->updateModelFromKivo();
  }
  const int rowsNeeded = lines.size() + startRow - tableModel->rowCount();
  for (int i = 0; i < rowsNeeded; ++i)
  {
    this->insertRow();
  }
  tableModel->updateModelFromKivo();

  for (int line = 0; line < lines.size(); ++line)
  {
    const int row = startRow + line;
    const QStringList cells = lines[line].split('\t');
    for (int cell = 0; cell < cells.size(); ++cell)
    {
      const int column = startColumn + cell;
      if (column >= tableModel->columnCount())
      {
        const int columnsNeeded = cells.size() + startColumn - tableModel->columnCount();
        for (int i = 0; i < columnsNeeded; ++i)
        {
          this->insertColumn();
        }
        tableModel->updateModelFromKivo();
      }
      QStandardItem* item = tableModel->item(row, column);
      if (!item)
      {
        qWarning().nospace().noquote()
          << "Failed to set " << cells[cell] << " in table cell (" << row << ", " << column << ")";
        continue;
      }
      if (item->flags() & Qt::ItemIsUserCheckable)
      {
        item->setCheckState(cells[cell].toInt() != 0 ? Qt::Checked : Qt::Unchecked);
      }
      else
      {
        item->setText(cells[cell]);
      }
    }
  }
  node->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
QList<int> qKivoTableView::selectedKivoTableColumnIndices() const
{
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
  this->Superclass::selectionChanged(selected, deselected);
  emit selectionChanged();
}

#include "moc_qKivoTableView.cpp"
#include "qKivoTableView.moc"
