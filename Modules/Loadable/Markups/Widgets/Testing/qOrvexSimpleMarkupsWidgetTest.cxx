// The simple markups widget on the application's scene with the Markups logic: its selector of
// point lists, the control-point table and its edits, the context menu (answered through the
// widget's menu seam after a real context-menu event), node creation and highlighting.

#include "qOrvexSimpleMarkupsWidget.h"

#include "qOrvexMarkupsPlaceWidget.h"
#include "qOrvexMarkupsPlacingTesting.h"

#include "halvaneVTKEventCounter.h"

#include "qKivoNodeComboBox.h"

#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoSliceNode.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableWidget>
#include <QSignalSpy>
#include <QTest>

#include <vtkCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>

#include <memory>

namespace
{
// Drives the simple markups widget through the slots, events and child widgets a user would reach,
// and checks the markups node, the table and the interaction node afterwards. Before each test
// function init() builds a markups logic, and cleanup() destroys it. A test normally fills a point
// list first, then creates the widget on the shared scene, selects the list and acts on the table.
// Menu actions go through a subclass that picks an entry by its text, so no popup has to be
// operated. The _data() functions supply rows of inputs and expected results to the test of the
// same name.
vtkKivoScene* scene()
{
  return qOrvexMarkupsTestingLogic::scene();
}

vtkKivoInteractionNode* interaction()
{
  return qOrvexMarkupsTestingLogic::interactionNode();
}

/// The widget with its context menu answered by the entry of a given text.
class AnsweredSimpleMarkupsWidget : public qOrvexSimpleMarkupsWidget
{
public:
  // Compared exactly with the action texts; when no action carries this text, the menu counts as
  // dismissed.
  QString Answer;
  // Refilled at every menu, so it is still empty if the widget never opened one.
  // withoutMarkupsLogic() relies on that.
  QStringList OfferedEntries;

protected:
  // Takes the place of the blocking popup: the entries are recorded in menu order and the matching
  // action is returned at once. Null stands for a menu closed without a choice, as with
  // QMenu::exec().
  QAction* execContextMenu(QMenu* menu, const QPoint&) override
  {
    QAction* chosen = nullptr;
    this->OfferedEntries.clear();
    for (QAction* action : menu->actions())
    {
      this->OfferedEntries << action->text();
      if (action->text() == this->Answer)
      {
        chosen = action;
      }
    }
    return chosen;
  }
};

// The widget gets its scene here but no current node, so each test decides when a list is shown.
// Messages expected from construction must be registered before this call.
std::unique_ptr<AnsweredSimpleMarkupsWidget> newSimpleWidget()
{
  auto widget = std::make_unique<AnsweredSimpleMarkupsWidget>();
  widget->setKivoScene(scene());
  return widget;
}

/// The texts of a table row.
QStringList rowTexts(QTableWidget* table, int row)
{
  QStringList texts;
  for (int column = 0; column < table->columnCount(); ++column)
  {
    // A cell without an item yields an empty text, so the result has one entry per column and can
    // be compared with a full row.
    texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
  }
  return texts;
}

/// A context-menu request on a row of the table, as a right click gives.
void requestContextMenu(QTableWidget* table, int row)
{
  // The position is in viewport coordinates, and the row must have an item in column 0 because its
  // rectangle is looked up through that item.
  const QPoint position = table->visualItemRect(table->item(row, 0)).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, position,
                          table->viewport()->mapToGlobal(position));
  // The viewport receives the event because item positions are relative to it. sendEvent()
  // delivers synchronously, so the menu has been answered and its action carried out when this
  // function returns.
  QApplication::sendEvent(table->viewport(), &event);
}

// Reads the labels in control-point order, so one comparison shows both which points are left and
// how they are ordered.
QStringList labels(vtkKivoMarkupsNode* node)
{
  QStringList texts;
  for (int i = 0; i < node->GetNumberOfControlPoints(); ++i)
  {
    texts << QString::fromStdString(node->GetNthControlPointLabel(i));
  }
  return texts;
}
} // namespace

class qOrvexSimpleMarkupsWidgetTest : public QObject
{
  Q_OBJECT

  std::unique_ptr<qOrvexMarkupsTestingLogic> Markups;

  // Index, label and first coordinate agree at the start: point 2 is "P2" at (2, 0, 0). After a
  // deletion or a move, the label therefore still tells where a point came from.
  vtkKivoMarkupsNode* fivePoints()
  {
    vtkKivoMarkupsNode* list = this->Markups->add("vtkKivoMarkupsFiducialNode", "F");
    for (int i = 0; i < 5; ++i)
    {
      list->AddControlPoint(vtkVector3d(i, 0.0, 0.0), QString("P%1").arg(i).toStdString());
    }
    return list;
  }

private Q_SLOTS:
  void init();
  void cleanup();
  void selectorListsPointListsOnly();
  void coordinatesShowThreeDecimals();
  void editingACell_data();
  void editingACell();
  void deletingHighlightedRowsIsOneBatch();
  void movingTheCurrentPoint_data();
  void movingTheCurrentPoint();
  void choosingNoneEmptiesTheTable();
  void nodeMadeInTheSelectorIsColouredAndPlaced();
  void highlightingRows();
  void jumpingSlicesOfTheViewGroupToAPoint_data();
  void jumpingSlicesOfTheViewGroupToAPoint();
  void addedPointScrollsToTheLastRow();
  void withoutMarkupsLogic();
};

//-----------------------------------------------------------------------------
void qOrvexSimpleMarkupsWidgetTest::init()
{
  this->Markups = std::make_unique<qOrvexMarkupsTestingLogic>();
  // A test can leave placing switched on, as choosingNoneEmptiesTheTable() does, so mode and
  // persistence are set back before each one.
  interaction()->SetCurrentInteractionMode(vtkKivoInteractionNode::ViewTransform);
  interaction()->SetPlaceModePersistence(0);
}

void qOrvexSimpleMarkupsWidgetTest::cleanup()
{
  // Released here because the assignment in init() would otherwise construct the new logic before
  // destroying the old one.
  this->Markups.reset();
}

//-----------------------------------------------------------------------------
void qOrvexSimpleMarkupsWidgetTest::selectorListsPointListsOnly()
{
  vtkKivoMarkupsNode* list = this->Markups->add("vtkKivoMarkupsFiducialNode", "F");
  this->Markups->add("vtkKivoMarkupsLineNode", "L");
  this->Markups->add("vtkKivoMarkupsCurveNode", "C");
  auto widget = newSimpleWidget();
  // The line and the curve are in the scene too, so a list holding just this pointer proves that
  // the selector filters by node type.
  QCOMPARE(widget->markupsSelectorComboBox()->nodes(), QList<vtkKivoNode*>({ list }));
}

void qOrvexSimpleMarkupsWidgetTest::coordinatesShowThreeDecimals()
{
  vtkKivoMarkupsNode* list = this->Markups->add("vtkKivoMarkupsFiducialNode", "F");
  // One third has no finite decimal form, so "0.333" shows the rounding, while 1.0 becomes "1.000"
  // and shows the padding.
  list->AddControlPoint(vtkVector3d(1.0, -2.5, 1.0 / 3.0), "Tip");
  auto widget = newSimpleWidget();
  widget->setCurrentNode(list);
  QTableWidget* table = widget->tableWidget();
  QCOMPARE(table->rowCount(), 1);
  QStringList headers;
  for (int column = 0; column < table->columnCount(); ++column)
  {
    headers << table->horizontalHeaderItem(column)->text();
  }
  QCOMPARE(headers, QStringList({ "Label", "R", "A", "S" }));
  QCOMPARE(rowTexts(table, 0), QStringList({ "Tip", "1.000", "-2.500", "0.333" }));
  widget->resize(420, 160);
  widget->show();
  QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
  // The picture is written to the working directory for viewing; no check depends on it.
  widget->grab().save("SimpleMarkupsWidget.png");
}

//-----------------------------------------------------------------------------
void qOrvexSimpleMarkupsWidgetTest::editingACell_data()
{
  // Each row names the table column to edit, the text to commit, the four cell texts expected
  // afterwards and the expected position status. The starting point is "P" at (1, 2, 3) without a
  // defined position.
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<int>("status");
  QTest::newRow("a label changes the label only, an unplaced point stays unplaced")
    << 0 << "Renamed" << QStringList({ "Renamed", "1.000", "2.000", "3.000" })
    << int(vtkKivoMarkupsNode::PositionUndefined);
  // Column 1 is R, so only the first coordinate changes; the other two keep their values although
  // the point was unplaced before the edit.
  QTest::newRow("a number moves the point and places it")
    << 1 << "12.5" << QStringList({ "P", "12.500", "2.000", "3.000" })
    << int(vtkKivoMarkupsNode::PositionDefined);
  // The refused text must not stay in the cell: column 3 goes back to "3.000", and the status
  // remains undefined.
  QTest::newRow("a text that is not a number is refused and the cell shows the point again")
    << 3 << "abc" << QStringList({ "P", "1.000", "2.000", "3.000" })
    << int(vtkKivoMarkupsNode::PositionUndefined);
  // Qt's number parsing accepts "inf" as a valid double, so this case differs from "abc": a
  // successful parse is not enough for the edit to be taken.
  QTest::newRow("an infinite number is refused")
    << 2 << "inf" << QStringList({ "P", "1.000", "2.000", "3.000" })
    << int(vtkKivoMarkupsNode::PositionUndefined);
}

void qOrvexSimpleMarkupsWidgetTest::editingACell()
{
  QFETCH(int, column);
  QFETCH(QString, text);
  QFETCH(QStringList, shown);
  QFETCH(int, status);
  vtkKivoMarkupsNode* list = this->Markups->add("vtkKivoMarkupsFiducialNode", "F");
  list->AddControlPoint(vtkVector3d(1.0, 2.0, 3.0), "P");
  // The point starts unplaced so that the status can tell an edit that places it from one that
  // leaves it alone.
  list->UnsetNthControlPointPosition(0);
  auto widget = newSimpleWidget();
  widget->setCurrentNode(list);
  QTableWidget* table = widget->tableWidget();

  // What the table's editor does when the user commits a text.
  table->item(0, column)->setData(Qt::EditRole, text);
  QCOMPARE(rowTexts(table, 0), shown);
  QCOMPARE(list->GetNthControlPointPositionStatus(0), status);
  double position[3];
  list->GetNthControlPointPosition(0, position);
  // The stored value is formatted with three decimals like the cell, so 12.5 is compared as
  // "12.500" and the node is checked as well as the table.
  QCOMPARE(QString::number(position[0], 'f', 3), shown[1]);
}

//-----------------------------------------------------------------------------
void qOrvexSimpleMarkupsWidgetTest::deletingHighlightedRowsIsOneBatch()
{
  vtkKivoMarkupsNode* list = this->fivePoints();
  auto widget = newSimpleWidget();
  widget->setCurrentNode(list);
  widget->show();
  QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
  QTableWidget* table = widget->tableWidget();
  // The rows are deliberately not adjacent. Deleting upwards with the old indices would go wrong:
  // once P1 is gone, index 3 is P4 and no longer P3.
  for (int row : { 1, 3, 4 })
  {
    table->selectionModel()->select(table->model()->index(row, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  widget->Answer = "Delete highlighted control points";
  // The counters are attached after the list is built and the rows are selected, so they count
  // just the events of the deletion.
  halvaneVTKEventCounter modified(list, vtkCommand::ModifiedEvent);
  halvaneVTKEventCounter removed(list, vtkKivoMarkupsNode::PointRemovedEvent);
  requestContextMenu(table, 3);
  // The entries are compared in order, so renaming, adding or rearranging a menu entry needs a
  // change here and in the tests that answer by text.
  QCOMPARE(widget->OfferedEntries,
           QStringList({ "Delete highlighted control points", "Move current control point up",
                         "Move current control point down", "Jump slices to control point" }));
  QCOMPARE(labels(list), QStringList({ "P0", "P2" }));
  QCOMPARE(removed.Count, 3);
  // Three removal events but a single ModifiedEvent: the deletions have to be grouped into one
  // modification of the node, or observers would refresh for every point.
  QCOMPARE(modified.Count, 1);
  QCOMPARE(table->rowCount(), 2);
  // P2 moved from row 2 to row 1 with its coordinates, so the table was rebuilt from the node.
  QCOMPARE(rowTexts(table, 1), QStringList({ "P2", "2.000", "0.000", "0.000" }));
}

void qOrvexSimpleMarkupsWidgetTest::movingTheCurrentPoint_data()
{
  // Each row gives the menu entry to choose, the current row and the label order expected
  // afterwards.
  QTest::addColumn<QString>("entry");
  QTest::addColumn<int>("row");
  QTest::addColumn<QStringList>("expected");
  const QStringList unchanged = { "P0", "P1", "P2", "P3", "P4" };
  // The first row has no neighbour above and the last none below, so these two cases guard the
  // ends of the list against a swap with an index of -1 or 5.
  QTest::newRow("up on the first row changes nothing")
    << "Move current control point up" << 0 << unchanged;
  QTest::newRow("down on the last row changes nothing")
    << "Move current control point down" << 4 << unchanged;
  // With row 2 current, P2 trades places with P1 and the other three points stay where they are.
  QTest::newRow("up swaps with the row above")
    << "Move current control point up" << 2 << QStringList({ "P0", "P2", "P1", "P3", "P4" });
  QTest::newRow("down swaps with the row below")
    << "Move current control point down" << 2 << QStringList({ "P0", "P1", "P3", "P2", "P4" });
  // A null text matches no menu entry, so execContextMenu() returns null.
  QTest::newRow("a dismissed menu changes nothing") << QString() << 2 << unchanged;
}

void qOrvexSimpleMarkupsWidgetTest::movingTheCurrentPoint()
{
  QFETCH(QString, entry);
  QFETCH(int, row);
  QFETCH(QStringList, expected);
  vtkKivoMarkupsNode* list = this->fivePoints();
  auto widget = newSimpleWidget();
  widget->setCurrentNode(list);
  QTableWidget* table = widget->tableWidget();
  // The move entries act on the current row. The synthetic context-menu event comes without a
  // mouse press that would make a row current, so it is set by hand.
  table->setCurrentCell(row, 0);
  widget->Answer = entry;
  // Created after the node is selected, so the refresh caused by that selection is not counted.
  QSignalSpy refreshed(widget.get(), &qOrvexSimpleMarkupsWidget::updateFinished);
  requestContextMenu(table, row);
  QCOMPARE(labels(list), expected);
  // This holds for the unchanged cases too: the table is refreshed after the menu even if nothing
  // was moved or chosen.
  QVERIFY(refreshed.count() >= 1);
  // The node's order was checked above; this checks that the table shows the same order.
  for (int i = 0; i < expected.size(); ++i)
  {
    QCOMPARE(table->item(i, 0)->text(), expected[i]);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSimpleMarkupsWidgetTest::choosingNoneEmptiesTheTable()
{
  vtkKivoMarkupsNode* list = this->fivePoints();
  auto widget = newSimpleWidget();
  // The choice goes through the selector, as a user's would, and has to reach the widget, the
  // table and the place widget.
  widget->markupsSelectorComboBox()->setCurrentNode(list);
  QCOMPARE(widget->currentNode(), list);
  QCOMPARE(widget->tableWidget()->rowCount(), 5);
  // Choosing a node starts placing into it.
  QVERIFY(widget->markupsPlaceWidget()->placeModeEnabled());
  QVERIFY(widget->markupsPlaceWidget()->isEnabled());

  widget->markupsSelectorComboBox()->setCurrentNode(nullptr);
  QVERIFY(!widget->currentNode());
  QCOMPARE(widget->tableWidget()->rowCount(), 0);
  // The columns go as well as the rows, so without a node there are no headers left.
  QCOMPARE(widget->tableWidget()->columnCount(), 0);
  QVERIFY(!widget->markupsPlaceWidget()->isEnabled());
  // "None" ends no placing.
  QCOMPARE(interaction()->GetCurrentInteractionMode(), int(vtkKivoInteractionNode::Place));
}

void qOrvexSimpleMarkupsWidgetTest::nodeMadeInTheSelectorIsColouredAndPlaced()
{
  auto widget = newSimpleWidget();
  QSignalSpy changed(widget.get(), &qOrvexSimpleMarkupsWidget::markupsNodeChanged);
  // Creates a node through the selector like its own "create" entry, which should also make the
  // new node current.
  vtkKivoNode* created = widget->markupsSelectorComboBox()->addNode();
  auto* list = vtkKivoMarkupsNode::SafeDownCast(created);
  QVERIFY(list);
  QVERIFY(list->GetMarkupsDisplayNode());
  const double* selected = list->GetMarkupsDisplayNode()->GetSelectedColor();
  const double* unselected = list->GetMarkupsDisplayNode()->GetUnselectedColor();
  // Both colours are checked, since a point is drawn in one or the other depending on whether it
  // is selected.
  for (const double* color : { selected, unselected })
  {
    // Converting to QColor compares in 8-bit steps: (0, 1, 0) must come out as (0, 255, 0).
    QCOMPARE(QColor::fromRgbF(color[0], color[1], color[2]), QColor(0, 255, 0));
  }
  QCOMPARE(widget->currentNode(), created);
  QCOMPARE(widget->markupsPlaceWidget()->currentNode(), created);
  QVERIFY(widget->markupsPlaceWidget()->placeModeEnabled());
  // Creating, colouring and selecting the node together may announce only one change.
  QCOMPARE(changed.count(), 1);
}

void qOrvexSimpleMarkupsWidgetTest::highlightingRows()
{
  vtkKivoMarkupsNode* list = this->fivePoints();
  auto widget = newSimpleWidget();
  widget->setCurrentNode(list);
  QSignalSpy chosen(widget.get(),
                    &qOrvexSimpleMarkupsWidget::currentMarkupsControlPointSelectionChanged);
  QTableWidget* table = widget->tableWidget();
  // A valid index makes the row current, leaves it as the only selected row and announces the
  // index once.
  widget->highlightNthControlPoint(2);
  QCOMPARE(table->currentRow(), 2);
  QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
  QCOMPARE(table->selectionModel()->selectedRows().first().row(), 2);
  QCOMPARE(chosen.count(), 1);
  QCOMPARE(chosen.at(0).at(0).toInt(), 2);

  // With five points the valid indices are 0 to 4, so -1 and 5 lie just outside. Both clear the
  // selection, and the count staying at 1 shows that clearing announces nothing.
  for (int outside : { -1, 5 })
  {
    widget->highlightNthControlPoint(outside);
    QVERIFY(table->selectionModel()->selectedRows().isEmpty());
    QCOMPARE(chosen.count(), 1);
  }
}

void qOrvexSimpleMarkupsWidgetTest::jumpingSlicesOfTheViewGroupToAPoint_data()
{
  // Each row gives the jump setting, the menu entry to choose (a plain click if empty) and whether
  // the slices should move.
  QTest::addColumn<bool>("jumpToSlice");
  QTest::addColumn<QString>("entry");
  QTest::addColumn<bool>("jumps");
  QTest::newRow("a clicked row with jumping on") << true << QString() << true;
  QTest::newRow("a clicked row with jumping off") << false << QString() << false;
  // The explicit menu entry jumps whatever the setting says; the setting governs only what a click
  // on a row does.
  QTest::newRow("the menu's jump with jumping off")
    << false << "Jump slices to control point" << true;
}

void qOrvexSimpleMarkupsWidgetTest::jumpingSlicesOfTheViewGroupToAPoint()
{
  QFETCH(bool, jumpToSlice);
  QFETCH(QString, entry);
  QFETCH(bool, jumps);
  vtkKivoMarkupsNode* list = this->fivePoints();
  // Three different non-zero values make a missing jump or swapped axes visible, because the
  // slices start at the origin.
  list->SetNthControlPointPosition(3, 10.0, 20.0, 30.0);
  vtkNew<vtkKivoSliceNode> inGroup;
  // Only this slice node shares view group 1 with the widget; the other keeps its default group
  // and must not follow.
  inGroup->SetViewGroup(1);
  vtkNew<vtkKivoSliceNode> otherGroup;
  scene()->AddNode(inGroup);
  scene()->AddNode(otherGroup);
  auto widget = newSimpleWidget();
  widget->setCurrentNode(list);
  widget->setViewGroup(1);
  widget->setJumpToSliceEnabled(jumpToSlice);
  widget->resize(400, 300);
  widget->show();
  QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
  QTableWidget* table = widget->tableWidget();
  QSignalSpy chosen(widget.get(),
                    &qOrvexSimpleMarkupsWidget::currentMarkupsControlPointSelectionChanged);

  // The rectangle is valid only once the window is laid out, so it is read after the widget is
  // exposed.
  const QPoint cell = table->visualItemRect(table->item(3, 1)).center();
  if (entry.isEmpty())
  {
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    QVERIFY(chosen.count() >= 1);
    QCOMPARE(chosen.last().at(0).toInt(), 3);
  }
  else
  {
    // Jumping on selection is off in this branch, so making the row current moves no slice and any
    // jump seen below comes from the menu.
    table->setCurrentCell(3, 0);
    widget->Answer = entry;
    requestContextMenu(table, 3);
    QCOMPARE(widget->OfferedEntries.size(), 4);
  }
  const double expected[3] = { jumps ? 10.0 : 0.0, jumps ? 20.0 : 0.0, jumps ? 30.0 : 0.0 };
  for (int i = 0; i < 3; ++i)
  {
    // Column 3 of SliceToRAS is the translation, that is the slice's position; its orientation is
    // not checked here.
    QCOMPARE(inGroup->GetSliceToRAS()->GetElement(i, 3), expected[i]);
    QCOMPARE(otherGroup->GetSliceToRAS()->GetElement(i, 3), 0.0);
  }
  // The scene is shared between the tests, so the slice nodes added here are taken out again.
  scene()->RemoveNode(inGroup);
  scene()->RemoveNode(otherGroup);
}

void qOrvexSimpleMarkupsWidgetTest::addedPointScrollsToTheLastRow()
{
  vtkKivoMarkupsNode* list = this->Markups->add("vtkKivoMarkupsFiducialNode", "F");
  // Forty rows do not fit into the height of 240 pixels set below, so the table has to scroll to
  // show the last one.
  for (int i = 0; i < 40; ++i)
  {
    list->AddControlPoint(vtkVector3d(i, i, i));
  }
  auto widget = newSimpleWidget();
  widget->setCurrentNode(list);
  widget->resize(400, 240);
  widget->show();
  QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
  QTableWidget* table = widget->tableWidget();
  // Starts from the top so that the last row is out of view and only the added point can bring it
  // in.
  table->scrollToTop();
  list->AddControlPoint(vtkVector3d(100.0, 0.0, 0.0));
  QCOMPARE(table->rowCount(), 41);
  // The new point is the 41st, at row 40; its centre inside the viewport is enough to count as
  // visible.
  const QRect last = table->visualItemRect(table->item(40, 0));
  QVERIFY(table->viewport()->rect().contains(last.center()));
}

//-----------------------------------------------------------------------------
void qOrvexSimpleMarkupsWidgetTest::withoutMarkupsLogic()
{
  vtkKivoMarkupsNode* list = this->fivePoints();
  // Unregistered before the widget is created, because the widgets look for the logic in their
  // setup().
  qOrvexApplication::application()->applicationLogic()->SetModuleLogic("Markups", nullptr);
  // ignoreMessage() also acts as a check: Qt Test fails the function if a registered message never
  // appears. Each call covers one occurrence, so the repeated updateWidget message is registered
  // anew before every step that causes it.
  QTest::ignoreMessage(QtCriticalMsg,
                       "virtual void qOrvexMarkupsPlaceWidget::setup(): Markups module is not "
                       "found, some markup manipulation features will not be available");
  QTest::ignoreMessage(QtCriticalMsg,
                       "virtual void qOrvexSimpleMarkupsWidget::setup(): Markups module is not "
                       "found, some markup manipulation features will not be available");
  QTest::ignoreMessage(QtCriticalMsg, "qOrvexSimpleMarkupsWidget::updateWidget failed: Markups "
                                      "module logic or scene is invalid");
  auto widget = newSimpleWidget();

  // Without logic the table stays empty and the place widget disabled.
  QTest::ignoreMessage(QtCriticalMsg, "qOrvexSimpleMarkupsWidget::updateWidget failed: Markups "
                                      "module logic or scene is invalid");
  widget->setCurrentNode(list);
  QCOMPARE(widget->tableWidget()->rowCount(), 0);
  QVERIFY(!widget->markupsPlaceWidget()->isEnabled());

  QTest::ignoreMessage(QtCriticalMsg, "qOrvexSimpleMarkupsWidget::onMarkupsControlPointsTableCon"
                                      "textMenu failed: Markups module logic is invalid");
  // The slot is invoked by name through the meta-object. Widget and test share a thread, so it
  // runs directly and has finished when the call returns.
  QMetaObject::invokeMethod(widget.get(), "onMarkupsControlPointsTableContextMenu",
                            Q_ARG(QPoint, QPoint(1, 1)));
  // No entries were recorded, so the slot gave up before opening a menu.
  QVERIFY(widget->OfferedEntries.isEmpty());

  // Selecting a point needs the logic for the jump, so jumping is switched on to reach that
  // failure.
  widget->setJumpToSliceEnabled(true);
  QSignalSpy chosen(widget.get(),
                    &qOrvexSimpleMarkupsWidget::currentMarkupsControlPointSelectionChanged);
  QTest::ignoreMessage(QtCriticalMsg, "qOrvexSimpleMarkupsWidget::onMarkupsControlPointSelected "
                                      "failed: Cannot jump, markups module logic is invalid");
  QMetaObject::invokeMethod(widget.get(), "onMarkupsControlPointSelected", Q_ARG(int, 1),
                            Q_ARG(int, 0));
  // The slot stops at the failed jump and does not announce the selection.
  QCOMPARE(chosen.count(), 0);

  QTest::ignoreMessage(QtCriticalMsg, "qOrvexSimpleMarkupsWidget::onMarkupsNodeAdded failed: "
                                      "Markups module logic is invalid");
  QMetaObject::invokeMethod(widget.get(), "onMarkupsNodeAdded", Q_ARG(vtkKivoNode*, list));
  // The failed call must leave the node as it was, with all five points.
  QCOMPARE(labels(list).size(), 5);

  QTest::ignoreMessage(QtWarningMsg, "qOrvexSimpleMarkupsWidget::getCurrentNode() method is "
                                     "deprecated. Use qOrvexSimpleMarkupsWidget::currentNode() "
                                     "method instead");
  QCOMPARE(widget->getCurrentNode(), list);

  // Letting go of the node is a last refresh.
  QTest::ignoreMessage(QtCriticalMsg, "qOrvexSimpleMarkupsWidget::updateWidget failed: Markups "
                                      "module logic or scene is invalid");
  widget.reset();
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  return qOrvexTestingExecInGUIApplication<qOrvexSimpleMarkupsWidgetTest>(argc, argv);
}

#include "qOrvexSimpleMarkupsWidgetTest.moc"
