/*
 * Ties a node selector, a place widget and a table of control points to one markups node. The node
 * reaches the widget either from the selector, through onMarkupsNodeChanged, or from code, through
 * setCurrentNode; only the first path may start place mode. setCurrentNode moves the event
 * connections to the new node, and from then on changes to its points lead to updateWidget, which
 * refills the table. Cell edits and context menu actions go the other way: they write to the node
 * first and then refresh, so the table shows what the node stores. Table signals are blocked
 * during a refill, otherwise filling a cell would count as a user edit.
 */
#include "qOrvexSimpleMarkupsWidget.h"

#include "ui_qOrvexSimpleMarkupsWidget.h"

#include "qOrvexMarkupsPlaceWidget.h"

#include "qKivoNodeComboBox.h"

#include "vtkKivoMarkupsNode.h"
#include "vtkKivoScene.h"
#include "vtkOrvexMarkupsLogic.h"

#include <QDebug>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QTableWidget>

#include <vtkCommand.h>
#include <vtkWeakPointer.h>

#include <cmath>
#include <initializer_list>
#include <set>

namespace
{
// The column order is part of the edit logic: onMarkupsControlPointEdited subtracts
// CONTROL_POINT_X_COLUMN to get an index into the position array, so the three coordinate columns
// must stay consecutive and in this order.
const int CONTROL_POINT_LABEL_COLUMN = 0;
const int CONTROL_POINT_X_COLUMN = 1;
const int CONTROL_POINT_Y_COLUMN = 2;
const int CONTROL_POINT_Z_COLUMN = 3;
// Must match the four header labels in setupTableColumns and the four texts built in fillRow.
const int CONTROL_POINT_COLUMNS = 4;

QString coordinateText(double value)
{
  return QString::number(value, 'f', 3);
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexSimpleMarkupsWidgetPrivate : public Ui_qOrvexSimpleMarkupsWidget
{
  Q_DECLARE_PUBLIC(qOrvexSimpleMarkupsWidget);

protected:
  qOrvexSimpleMarkupsWidget* const q_ptr;

public:
  explicit qOrvexSimpleMarkupsWidgetPrivate(qOrvexSimpleMarkupsWidget& object)
    : q_ptr(&object)
  {
  }
  /// The selector's node when it is a markups node.
  vtkKivoMarkupsNode* selectedMarkupsNode() const
  {
    // The selector, not CurrentNode, is the source the slots read, so it must already hold the new
    // node when updateWidget runs.
    return vtkKivoMarkupsNode::SafeDownCast(this->MarkupsNodeComboBox->currentNode());
  }
  // Sets column count, header labels and resize modes. Needed again after the table is cleared,
  // because QTableWidget::clear() drops the header items too.
  void setupTableColumns();
  /// Fills row \a row's cells from control point \a row, creating missing items.
  void fillRow(vtkKivoMarkupsNode* node, int row);
  // Requires a valid MarkupsLogic, which it does not check itself; both callers test the logic
  // first and report its absence.
  void jumpSlices(vtkKivoMarkupsNode* node, int row);

  // Looked up once in setup. The weak pointer does not keep the logic alive and turns null when it
  // is deleted, hence the tests before use.
  vtkWeakPointer<vtkOrvexMarkupsLogic> MarkupsLogic;
  // Read in onMarkupsNodeChanged, so it affects choices that come through the selector and not a
  // direct setCurrentNode call.
  bool EnterPlaceModeOnNodeChange = true;
  // Governs the jump on selecting a table row; the context menu's jump action works regardless of
  // it.
  bool JumpToSliceEnabled = false;
  // Handed unchanged to the logic with each slice jump.
  int ViewGroup = -1;
  // The node whose events are connected to this widget. It is kept apart from the selector's node
  // so that setCurrentNode knows which node to disconnect; being weak, it does not extend the
  // node's life.
  vtkWeakPointer<vtkKivoMarkupsNode> CurrentNode;
};

void qOrvexSimpleMarkupsWidgetPrivate::setupTableColumns()
{
  this->MarkupsControlPointsTableWidget->setColumnCount(CONTROL_POINT_COLUMNS);
  this->MarkupsControlPointsTableWidget->setHorizontalHeaderLabels(
    { qOrvexSimpleMarkupsWidget::tr("Label"), qOrvexSimpleMarkupsWidget::tr("R"),
      qOrvexSimpleMarkupsWidget::tr("A"), qOrvexSimpleMarkupsWidget::tr("S") });
  QHeaderView* header = this->MarkupsControlPointsTableWidget->horizontalHeader();
  // The label column takes the width left over by the coordinate columns, which shrink to their
  // text.
  header->setSectionResizeMode(CONTROL_POINT_LABEL_COLUMN, QHeaderView::Stretch);
  for (int column : { CONTROL_POINT_X_COLUMN, CONTROL_POINT_Y_COLUMN, CONTROL_POINT_Z_COLUMN })
  {
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
}

// The row must exist in the table and the caller must block the table's signals, as updateWidget
// does: both setText and setItem would otherwise raise cellChanged and run the edit slot for each
// cell.
void qOrvexSimpleMarkupsWidgetPrivate::fillRow(vtkKivoMarkupsNode* node, int row)
{
  QTableWidget* table = this->MarkupsControlPointsTableWidget;
  double position[3] = { 0.0, 0.0, 0.0 };
  node->GetNthControlPointPosition(row, position);
  const QString texts[CONTROL_POINT_COLUMNS] = {
    QString::fromStdString(node->GetNthControlPointLabel(row)), coordinateText(position[0]),
    coordinateText(position[1]), coordinateText(position[2])
  };
  for (int column = 0; column < CONTROL_POINT_COLUMNS; ++column)
  {
    // An existing item is changed in place; a new one is created only for an empty cell, and the
    // table takes ownership of it.
    if (QTableWidgetItem* item = table->item(row, column))
    {
      item->setText(texts[column]);
    }
    else
    {
      table->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
  }
}

void qOrvexSimpleMarkupsWidgetPrivate::jumpSlices(vtkKivoMarkupsNode* node, int row)
{
  this->MarkupsLogic->JumpSlicesToNthPointInMarkup(node->GetID(), row, true, this->ViewGroup,
                                                   nullptr);
}

//-----------------------------------------------------------------------------
qOrvexSimpleMarkupsWidget::qOrvexSimpleMarkupsWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSimpleMarkupsWidgetPrivate(*this))
{
  // A virtual call from a constructor runs this class's version, so an override of setup in a
  // subclass is not reached from here.
  this->setup();
}

qOrvexSimpleMarkupsWidget::~qOrvexSimpleMarkupsWidget()
{
  Q_D(qOrvexSimpleMarkupsWidget);
  // Disconnects the node's events while the private object and the form still exist. When a node
  // was set, this also refreshes the table and emits the node change signals one last time.
  this->setCurrentNode(nullptr);
  // The form's widgets go after the private object: nothing they say on the way may reach here.
  for (QObject* child : std::initializer_list<QObject*>{
         d->MarkupsNodeComboBox, d->MarkupsPlaceWidget, d->MarkupsControlPointsTableWidget })
  {
    QObject::disconnect(child, nullptr, this, nullptr);
  }
}

// The order matters: setupUi creates the form's widgets, so connecting and configuring them has to
// come after it. A missing logic is reported but does not stop the form from being built.
void qOrvexSimpleMarkupsWidget::setup()
{
  Q_D(qOrvexSimpleMarkupsWidget);
  d->MarkupsLogic = vtkOrvexMarkupsLogic::SafeDownCast(this->moduleLogic("Markups"));
  if (!d->MarkupsLogic)
  {
    qCritical().noquote() << "virtual void qOrvexSimpleMarkupsWidget::setup(): Markups module is "
                             "not found, some markup manipulation features will not be available";
  }

  d->setupUi(this);
  QObject::connect(d->MarkupsNodeComboBox,
                   QOverload<vtkKivoNode*>::of(&qKivoNodeComboBox::currentNodeChanged), this,
                   &qOrvexSimpleMarkupsWidget::onMarkupsNodeChanged);
  QObject::connect(d->MarkupsNodeComboBox, &qKivoNodeComboBox::nodeAddedByUser, this,
                   &qOrvexSimpleMarkupsWidget::onMarkupsNodeAdded);
  // Signal to signal: the place widget's report is passed on under the same name without a slot in
  // between.
  QObject::connect(d->MarkupsPlaceWidget, &qOrvexMarkupsPlaceWidget::activeMarkupsPlaceModeChanged,
                   this, &qOrvexSimpleMarkupsWidget::activeMarkupsPlaceModeChanged);

  QTableWidget* table = d->MarkupsControlPointsTableWidget;
  d->setupTableColumns();
  table->setWordWrap(true);
  // Together with word wrap this lets a row grow in height when its label needs several lines.
  table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Without this policy Qt does not emit customContextMenuRequested, and the menu slot would not
  // run.
  table->setContextMenuPolicy(Qt::CustomContextMenu);
  // A click selects the whole row, so a selected range stands for whole control points when the
  // menu deletes them.
  table->setSelectionBehavior(QAbstractItemView::SelectRows);

  QObject::connect(table, &QTableWidget::customContextMenuRequested, this,
                   &qOrvexSimpleMarkupsWidget::onMarkupsControlPointsTableContextMenu);
  QObject::connect(table, &QTableWidget::cellChanged, this,
                   &qOrvexSimpleMarkupsWidget::onMarkupsControlPointEdited);
  // Needed beside currentCellChanged: clicking the cell that is already current changes nothing
  // there, but should still select the point. A click on another cell can therefore reach the slot
  // through both signals.
  QObject::connect(table, &QTableWidget::cellClicked, this,
                   &qOrvexSimpleMarkupsWidget::onMarkupsControlPointSelected);
  // The signal carries four arguments, new row and column followed by the previous ones; the slot
  // receives the first two. This one also covers moves by keyboard.
  QObject::connect(table, &QTableWidget::currentCellChanged, this,
                   &qOrvexSimpleMarkupsWidget::onMarkupsControlPointSelected);
}

//-----------------------------------------------------------------------------
vtkKivoNode* qOrvexSimpleMarkupsWidget::currentNode() const
{
  Q_D(const qOrvexSimpleMarkupsWidget);
  return d->MarkupsNodeComboBox->currentNode();
}

vtkKivoNode* qOrvexSimpleMarkupsWidget::getCurrentNode()
{
  qWarning().noquote() << "qOrvexSimpleMarkupsWidget::getCurrentNode() method is deprecated. Use "
                          "qOrvexSimpleMarkupsWidget::currentNode() method instead";
  return this->currentNode();
}

vtkKivoInteractionNode* qOrvexSimpleMarkupsWidget::interactionNode() const
{
  Q_D(const qOrvexSimpleMarkupsWidget);
  return d->MarkupsPlaceWidget->interactionNode();
}

QTableWidget* qOrvexSimpleMarkupsWidget::tableWidget() const
{
  Q_D(const qOrvexSimpleMarkupsWidget);
  return d->MarkupsControlPointsTableWidget;
}

qOrvexMarkupsPlaceWidget* qOrvexSimpleMarkupsWidget::markupsPlaceWidget() const
{
  Q_D(const qOrvexSimpleMarkupsWidget);
  return d->MarkupsPlaceWidget;
}

qKivoNodeComboBox* qOrvexSimpleMarkupsWidget::markupsSelectorComboBox() const
{
  Q_D(const qOrvexSimpleMarkupsWidget);
  return d->MarkupsNodeComboBox;
}

//-----------------------------------------------------------------------------
bool qOrvexSimpleMarkupsWidget::enterPlaceModeOnNodeChange() const
{
  Q_D(const qOrvexSimpleMarkupsWidget);
  return d->EnterPlaceModeOnNodeChange;
}

void qOrvexSimpleMarkupsWidget::setEnterPlaceModeOnNodeChange(bool enter)
{
  Q_D(qOrvexSimpleMarkupsWidget);
  d->EnterPlaceModeOnNodeChange = enter;
}

bool qOrvexSimpleMarkupsWidget::jumpToSliceEnabled() const
{
  Q_D(const qOrvexSimpleMarkupsWidget);
  return d->JumpToSliceEnabled;
}

void qOrvexSimpleMarkupsWidget::setJumpToSliceEnabled(bool enable)
{
  Q_D(qOrvexSimpleMarkupsWidget);
  d->JumpToSliceEnabled = enable;
}

bool qOrvexSimpleMarkupsWidget::nodeSelectorVisible() const
{
  Q_D(const qOrvexSimpleMarkupsWidget);
  // isVisible() is the state on screen, so it is false while a parent is hidden or not yet shown,
  // even after setNodeSelectorVisible(true). optionsVisible behaves the same way.
  return d->MarkupsNodeComboBox->isVisible();
}

void qOrvexSimpleMarkupsWidget::setNodeSelectorVisible(bool visible)
{
  Q_D(qOrvexSimpleMarkupsWidget);
  d->MarkupsNodeComboBox->setVisible(visible);
}

bool qOrvexSimpleMarkupsWidget::optionsVisible() const
{
  Q_D(const qOrvexSimpleMarkupsWidget);
  return d->MarkupsPlaceWidget->isVisible();
}

void qOrvexSimpleMarkupsWidget::setOptionsVisible(bool visible)
{
  Q_D(qOrvexSimpleMarkupsWidget);
  d->MarkupsPlaceWidget->setVisible(visible);
}

QColor qOrvexSimpleMarkupsWidget::nodeColor() const
{
  Q_D(const qOrvexSimpleMarkupsWidget);
  return d->MarkupsPlaceWidget->nodeColor();
}

void qOrvexSimpleMarkupsWidget::setNodeColor(QColor color)
{
  Q_D(qOrvexSimpleMarkupsWidget);
  d->MarkupsPlaceWidget->setNodeColor(color);
}

QColor qOrvexSimpleMarkupsWidget::defaultNodeColor() const
{
  Q_D(const qOrvexSimpleMarkupsWidget);
  return d->MarkupsPlaceWidget->defaultNodeColor();
}

void qOrvexSimpleMarkupsWidget::setDefaultNodeColor(QColor color)
{
  Q_D(qOrvexSimpleMarkupsWidget);
  d->MarkupsPlaceWidget->setDefaultNodeColor(color);
}

int qOrvexSimpleMarkupsWidget::viewGroup() const
{
  Q_D(const qOrvexSimpleMarkupsWidget);
  return d->ViewGroup;
}

void qOrvexSimpleMarkupsWidget::setViewGroup(int newViewGroup)
{
  Q_D(qOrvexSimpleMarkupsWidget);
  d->ViewGroup = newViewGroup;
}

//-----------------------------------------------------------------------------
void qOrvexSimpleMarkupsWidget::setKivoScene(vtkKivoScene* scene)
{
  // The base setter hands the scene on to the selector and the place widget.
  this->Superclass::setKivoScene(scene);
  // Comes after the base setter because updateWidget tests kivoScene().
  this->updateWidget();
}

void qOrvexSimpleMarkupsWidget::setCurrentNode(vtkKivoNode* node)
{
  Q_D(qOrvexSimpleMarkupsWidget);
  vtkKivoMarkupsNode* markupsNode = vtkKivoMarkupsNode::SafeDownCast(node);
  // Setting the same node again, or null when there is none, does nothing and emits nothing. This
  // also makes the repeated call from onMarkupsNodeAdded harmless.
  if (markupsNode == d->CurrentNode)
  {
    return;
  }
  {
    // Keeps the selector's change signal from leading back into onMarkupsNodeChanged, which would
    // start place mode for a node set from code. The block ends with this scope.
    const QSignalBlocker blocker(d->MarkupsNodeComboBox);
    d->MarkupsNodeComboBox->setCurrentNode(markupsNode);
  }
  d->MarkupsPlaceWidget->setCurrentNode(markupsNode);
  // Each reconnect takes the old node to disconnect and the new one to connect, so CurrentNode may
  // be overwritten only after the last of them.
  this->qvtkReconnect(d->CurrentNode, markupsNode, vtkCommand::ModifiedEvent, SLOT(updateWidget()));
  this->qvtkReconnect(d->CurrentNode, markupsNode, vtkKivoMarkupsNode::PointAddedEvent,
                      SLOT(onPointAdded()));
  this->qvtkReconnect(d->CurrentNode, markupsNode, vtkKivoMarkupsNode::PointRemovedEvent,
                      SLOT(updateWidget()));
  this->qvtkReconnect(d->CurrentNode, markupsNode, vtkKivoMarkupsNode::PointModifiedEvent,
                      SLOT(updateWidget()));
  d->CurrentNode = markupsNode;
  // Runs before the signals so that listeners find the table already filled for the new node.
  this->updateWidget();
  // Both signals go out for each change of node, including a change to null.
  emit this->markupsNodeChanged();
  emit this->markupsFiducialNodeChanged();
}

void qOrvexSimpleMarkupsWidget::setNodeBaseName(QString newNodeBaseName)
{
  Q_D(qOrvexSimpleMarkupsWidget);
  d->MarkupsNodeComboBox->setBaseName(newNodeBaseName);
}

void qOrvexSimpleMarkupsWidget::setInteractionNode(vtkKivoInteractionNode* interactionNode)
{
  Q_D(qOrvexSimpleMarkupsWidget);
  d->MarkupsPlaceWidget->setInteractionNode(interactionNode);
}

void qOrvexSimpleMarkupsWidget::activate()
{
  Q_D(qOrvexSimpleMarkupsWidget);
  d->MarkupsPlaceWidget->setCurrentNodeActive(true);
}

void qOrvexSimpleMarkupsWidget::placeActive(bool place)
{
  Q_D(qOrvexSimpleMarkupsWidget);
  d->MarkupsPlaceWidget->setPlaceModeEnabled(place);
}

//-----------------------------------------------------------------------------
void qOrvexSimpleMarkupsWidget::onMarkupsNodeChanged()
{
  Q_D(qOrvexSimpleMarkupsWidget);
  vtkKivoMarkupsNode* node = d->selectedMarkupsNode();
  // Must precede the place mode request: the place widget has to hold the new node before it is
  // told to place into it.
  this->setCurrentNode(node);
  if (d->EnterPlaceModeOnNodeChange)
  {
    // With no node the place widget ignores the request, so "None" leaves the mode as it is.
    d->MarkupsPlaceWidget->setPlaceModeEnabled(node != nullptr);
  }
}

void qOrvexSimpleMarkupsWidget::onMarkupsNodeAdded(vtkKivoNode* node)
{
  Q_D(qOrvexSimpleMarkupsWidget);
  if (!d->MarkupsLogic)
  {
    qCritical().noquote()
      << "qOrvexSimpleMarkupsWidget::onMarkupsNodeAdded failed: Markups module logic is invalid";
    return;
  }
  vtkKivoMarkupsNode* markupsNode = vtkKivoMarkupsNode::SafeDownCast(node);
  if (!markupsNode)
  {
    return;
  }
  // The colour set below is stored on the display node, so a node without one gets it first. An
  // existing display node is kept.
  if (!markupsNode->GetDisplayNode())
  {
    d->MarkupsLogic->AddNewDisplayNodeForMarkupsNode(markupsNode);
  }
  // If the selection changes here, the selector's signal already runs onMarkupsNodeChanged, which
  // hands the node to the place widget before the colour is applied.
  d->MarkupsNodeComboBox->setCurrentNode(markupsNode);
  d->MarkupsPlaceWidget->setNodeColor(d->MarkupsPlaceWidget->defaultNodeColor());
  // Covers a selector that already stood on this node and so reported no change. Otherwise
  // setCurrentNode returns early and just the place mode request is repeated.
  this->onMarkupsNodeChanged();
}

//-----------------------------------------------------------------------------
void qOrvexSimpleMarkupsWidget::updateWidget()
{
  Q_D(qOrvexSimpleMarkupsWidget);
  // The message does not end the method: the table is still brought into a defined state below and
  // updateFinished is still emitted.
  if (!d->MarkupsLogic || !this->kivoScene())
  {
    qCritical().noquote() << "qOrvexSimpleMarkupsWidget::updateWidget failed: Markups module "
                             "logic or scene is invalid";
  }
  QTableWidget* table = d->MarkupsControlPointsTableWidget;
  vtkKivoMarkupsNode* node = d->selectedMarkupsNode();
  if (node && d->MarkupsLogic)
  {
    d->MarkupsPlaceWidget->setEnabled(true);
    // Stops cellChanged from reaching onMarkupsControlPointEdited, which would write the rounded
    // cell texts back to the node and call this method again.
    const QSignalBlocker blocker(table);
    const int count = node->GetNumberOfControlPoints();
    // The table is rebuilt only when the number of points differs, for example after an addition
    // or a removal. A moved or renamed point leaves the count alone and is handled by refilling
    // the rows.
    if (table->rowCount() != count)
    {
      table->clear();
      table->setRowCount(count);
      d->setupTableColumns();
    }
    // Rows kept in place keep the selection, the current cell and the scroll position.
    for (int row = 0; row < count; ++row)
    {
      d->fillRow(node, row);
    }
  }
  else
  {
    // Without a node or without the logic the table loses its rows and columns and the place
    // widget is disabled, as there is nothing to place into.
    const QSignalBlocker blocker(table);
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(0);
    d->MarkupsPlaceWidget->setEnabled(false);
  }
  emit this->updateFinished();
}

// Writes one edited cell to the node. The final refresh replaces the typed text by the stored
// value in its usual format, so "7" becomes "7.000".
void qOrvexSimpleMarkupsWidget::onMarkupsControlPointEdited(int row, int column)
{
  Q_D(qOrvexSimpleMarkupsWidget);
  vtkKivoMarkupsNode* node = d->selectedMarkupsNode();
  QTableWidgetItem* item = d->MarkupsControlPointsTableWidget->item(row, column);
  // The row is checked against the node as well as the table, since it is used as a control point
  // index.
  if (!node || !item || row < 0 || row >= node->GetNumberOfControlPoints())
  {
    return;
  }
  const QString text = item->data(Qt::DisplayRole).toString();
  if (column == CONTROL_POINT_LABEL_COLUMN)
  {
    // Only the label changes: an unplaced point stays unplaced.
    node->SetNthControlPointLabel(row, text.toStdString());
  }
  else if (column >= CONTROL_POINT_X_COLUMN && column <= CONTROL_POINT_Z_COLUMN)
  {
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    // A text that is no finite number is refused; the refresh below shows the stored value.
    if (isNumber && std::isfinite(value))
    {
      // Starts from the node's stored position rather than from the table, so the other two
      // coordinates keep their full precision instead of the three decimals shown.
      double position[3] = { 0.0, 0.0, 0.0 };
      node->GetNthControlPointPosition(row, position);
      // Column 2 gives index 1, so typing 12.5 there changes the second coordinate alone.
      position[column - CONTROL_POINT_X_COLUMN] = value;
      // Entering a coordinate also marks the point as placed, unlike a label edit.
      node->SetNthControlPointPosition(row, position, vtkKivoMarkupsNode::PositionDefined);
    }
  }
  this->updateWidget();
}

void qOrvexSimpleMarkupsWidget::onMarkupsControlPointSelected(int row, int /*column*/)
{
  Q_D(qOrvexSimpleMarkupsWidget);
  if (d->JumpToSliceEnabled)
  {
    vtkKivoMarkupsNode* node = d->selectedMarkupsNode();
    if (!node)
    {
      return;
    }
    if (!d->MarkupsLogic)
    {
      qCritical().noquote() << "qOrvexSimpleMarkupsWidget::onMarkupsControlPointSelected failed: "
                               "Cannot jump, markups module logic is invalid";
      return;
    }
    d->jumpSlices(node, row);
  }
  // Sent whether or not jumping is enabled, but not when a requested jump had to be given up
  // above.
  emit this->currentMarkupsControlPointSelectionChanged(row);
  emit this->currentMarkupsFiducialSelectionChanged(row);
}

QAction* qOrvexSimpleMarkupsWidget::execContextMenu(QMenu* menu, const QPoint& globalPosition)
{
  return menu->exec(globalPosition);
}

void qOrvexSimpleMarkupsWidget::onMarkupsControlPointsTableContextMenu(const QPoint& position)
{
  Q_D(qOrvexSimpleMarkupsWidget);
  if (!d->MarkupsLogic)
  {
    qCritical().noquote() << "qOrvexSimpleMarkupsWidget::onMarkupsControlPointsTableContextMenu "
                             "failed: Markups module logic is invalid";
    return;
  }
  QTableWidget* table = d->MarkupsControlPointsTableWidget;
  QMenu menu(this);
  QAction* deleteAction = menu.addAction(tr("Delete highlighted control points"));
  QAction* upAction = menu.addAction(tr("Move current control point up"));
  QAction* downAction = menu.addAction(tr("Move current control point down"));
  QAction* jumpAction = menu.addAction(tr("Jump slices to control point"));
  // The requested position is relative to the table's viewport, not to the table with its headers,
  // so the viewport does the mapping. A dismissed menu returns null, which matches none of the
  // actions below.
  QAction* chosen = this->execContextMenu(&menu, table->viewport()->mapToGlobal(position));

  // The move and jump actions use the current row, whereas deletion uses the selected ranges. The
  // current row is -1 when there is no current cell.
  const int row = table->currentRow();
  vtkKivoMarkupsNode* node = d->selectedMarkupsNode();
  if (!node)
  {
    return;
  }
  if (chosen == deleteAction)
  {
    // All rows are collected before the first removal, because a removal event can run
    // updateWidget, which clears the table and its selection. The set sorts the rows and drops
    // duplicates from overlapping ranges. With rows 1 and 3 selected, 3 is removed first and 1
    // still names the same point.
    std::set<int> rows;
    for (const QTableWidgetSelectionRange& range : table->selectedRanges())
    {
      for (int r = range.topRow(); r <= range.bottomRow(); ++r)
      {
        rows.insert(r);
      }
    }
    // From the highest index down, so that a removal does not shift the rows still to go.
    const int wasModifying = node->StartModify();
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
    {
      node->RemoveNthControlPoint(*it);
    }
    // Takes the value StartModify returned, so the two calls must stay paired around the loop.
    node->EndModify(wasModifying);
  }
  else if (chosen == upAction)
  {
    // Excludes the first row, which has nothing above it, and -1 for no current cell.
    if (row > 0)
    {
      node->SwapControlPoints(row, row - 1);
    }
  }
  else if (chosen == downAction)
  {
    // With four points the last row that can move down is 2, which swaps with 3.
    if (row >= 0 && row < node->GetNumberOfControlPoints() - 1)
    {
      node->SwapControlPoints(row, row + 1);
    }
  }
  else if (chosen == jumpAction)
  {
    if (row >= 0)
    {
      d->jumpSlices(node, row);
    }
  }
  this->updateWidget();
}

void qOrvexSimpleMarkupsWidget::onPointAdded()
{
  Q_D(qOrvexSimpleMarkupsWidget);
  // The refresh has to come first: it creates the new point's row, which the scroll then brings
  // into view.
  this->updateWidget();
  d->MarkupsControlPointsTableWidget->scrollToBottom();
}

//-----------------------------------------------------------------------------
void qOrvexSimpleMarkupsWidget::highlightNthControlPoint(int n)
{
  Q_D(qOrvexSimpleMarkupsWidget);
  QTableWidget* table = d->MarkupsControlPointsTableWidget;
  // An index outside the rows clears the selection but leaves the current cell where it was.
  if (n < 0 || n >= table->rowCount())
  {
    table->clearSelection();
    return;
  }
  table->selectRow(n);
  // The table's signals are not blocked here, so a change of current cell runs
  // onMarkupsControlPointSelected: listeners are told, and the slices jump if that is enabled.
  table->setCurrentCell(n, 0);
  table->scrollToItem(table->item(n, 0));
}

void qOrvexSimpleMarkupsWidget::highlightNthFiducial(int n)
{
  this->highlightNthControlPoint(n);
}

#include "moc_qOrvexSimpleMarkupsWidget.cpp"
