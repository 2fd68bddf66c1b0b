/*
 * Checks a table view by building small table nodes, showing them, acting through calls, key
 * presses or mouse clicks, and comparing the stored cells, the model's items and the clipboard
 * with exact values. Data flows both ways: a change in the table node must reach the model, and a
 * paste, a click or an insert in the view must reach the table node. The tests share the system
 * clipboard, so those that paste fill it first, and a collector of VTK messages that is emptied
 * before each test. Refused commands are expected as Qt warnings, which have to be announced
 * before the call that raises them. Cells are written as (column, row) points in the helpers and
 * data rows, while Qt's index() takes the row first.
 */
#include "qKivoTableView.h"
#include "qKivoTableModel.h"
#include "qKivoTableTesting.h"
#include "halvaneVTKOutputCollector.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <vtkBitArray.h>
#include <vtkKivoScene.h>
#include <vtkKivoTableNode.h>
#include <vtkKivoTableStorageNode.h>
#include <vtkKivoTableViewNode.h>
#include <vtkNew.h>
#include <vtkTable.h>

// Lets a QVariant carry the scene pointer, which followsTableViewNode() needs to read the argument
// recorded by its signal spy.
Q_DECLARE_METATYPE(vtkKivoScene*)

using namespace qKivoTableTesting;

namespace
{
/// Opens the view's protected look at its items, to find check boxes.
class InspectedTableView : public qKivoTableView
{
public:
  // Fills a style option for one cell and asks the style where it would draw the check box. The
  // result is in viewport coordinates, like visualRect(), so clicks have to go to the viewport and
  // not to the view.
  QRect checkBoxRect(const QModelIndex& index) const
  {
    QStyleOptionViewItem option = this->viewOptions();
    option.rect = this->visualRect(index);
    // The view's general options know nothing of the single cell, so the check box is announced by
    // hand. It is announced even for a cell that has none, which gives the locked case of
    // checkBoxClickStoresBit() a place to click.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return this->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
  }
};

/// Counts the key presses that reach a widget.
class KeyCounter : public QObject
{
public:
  // Key presses seen so far; releases are not counted, so one keyClick() adds at most 1 here.
  int Count = 0;

protected:
  bool eventFilter(QObject* object, QEvent* event) override
  {
    if (event->type() == QEvent::KeyPress)
    {
      ++this->Count;
    }
    // The base class answers false, so the event goes on to the watched widget and counting does
    // not change its handling.
    return QObject::eventFilter(object, event);
  }
};

// Selects exactly the given cells, each a (column, row) point: { 1, 2 } is column 1 of row 2. The
// old selection is cleared once at the start and each cell is then added to the others. The
// current cell, where a paste begins, is not moved.
void selectCells(QTableView& view, const QList<QPoint>& cells)
{
  view.clearSelection();
  for (const QPoint& cell : cells)
  {
    view.selectionModel()->select(view.model()->index(cell.y(), cell.x()),
                                  QItemSelectionModel::Select);
  }
}

QString clipboardText()
{
  return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

void setClipboardText(const QString& text)
{
  QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

// Makes a table with the single bit column "done" and one row for each value: { 1, 0 } gives two
// rows, the first one set.
vtkSmartPointer<vtkKivoTableNode> makeBitTable(std::initializer_list<int> values)
{
  vtkNew<vtkBitArray> bits;
  bits->SetName("done");
  for (int value : values)
  {
    bits->InsertNextValue(value);
  }
  auto table = vtkSmartPointer<vtkKivoTableNode>::New();
  table->AddColumn(bits);
  // With the name in the header, row 0 of the view is the first bit. Otherwise the name would take
  // row 0 and item(0, 0) in pasteIntoCheckBox() would not be a check box.
  table->SetUseColumnNameAsColumnHeader(true);
  return table;
}
} // namespace

class qKivoTableViewTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test calls init() before and cleanup() after each test function, and for each of its data
  // rows, so a VTK message counts against the row that caused it.
  void init() { this->VTKOutput.clear(); }
  void cleanup() { HALVANE_VERIFY_VTK_OUTPUT(this->VTKOutput); }
  void showsTableFileOfOtherPrograms();
  void copiesSelectedBlock();
  void copiesCheckBoxesAsNumbers();
  void pasteAddsRowsAndColumns();
  void pasteTexts_data();
  void pasteTexts();
  void pasteIntoCheckBox_data();
  void pasteIntoCheckBox();
  void lockedTableTakesNoPaste();
  void checkBoxClickStoresBit();
  void copyAndPasteKeys();
  void arrowsStopAtEdges_data();
  void arrowsStopAtEdges();
  void followsTableViewNode();
  void viewNodeOfAnotherSceneShowsNoTable();
  void insertsAndDeletesAsSeen();
  void headerLocksAsSeen();
  void commandsNeedATable();

private:
  /// VTK errors and warnings of each test function; unexpected ones fail it.
  halvaneVTKOutputCollector VTKOutput;
};

//----------------------------------------------------------------------------
void qKivoTableViewTest::showsTableFileOfOtherPrograms()
{
  QTemporaryDir folder;
  const QString fileName = QDir(folder.path()).filePath("measures.csv");
  QFile file(fileName);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The second line holds the hard cases of the format: a comma inside quotes does not split the
  // cell, and a doubled quote stands for one quote character. Lines end in CR LF.
  file.write("name,comment,size\r\n"
             "\"Smith, John\",\"said \"\"hi\"\"\",3\r\n"
             "plain,none,4.5\r\n");
  // Closing flushes the buffered text to disk; the storage node opens the file by name and could
  // otherwise find it empty.
  file.close();

  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoTableNode> table;
  scene->AddNode(table);
  vtkNew<vtkKivoTableStorageNode> storage;
  storage->SetFileName(fileName.toUtf8().constData());
  QCOMPARE(storage->ReadData(table), 1);
  table->SetUseColumnNameAsColumnHeader(true);
  vtkNew<vtkKivoTableViewNode> viewNode;
  scene->AddNode(viewNode);
  // The view node refers to the table by ID, so the table was added to the scene before.
  viewNode->SetTableNodeID(table->GetID());

  InspectedTableView view;
  view.resize(420, 160);
  view.setKivoScene(scene);
  view.setKivoTableViewNode(viewNode);
  view.show();
  // The view has to be on screen with its layout done before its picture is taken below.
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QCOMPARE(view.kivoTableNode(), table.GetPointer());
  QCOMPARE(headers(*view.model(), Qt::Horizontal), QStringList({ "name", "comment", "size" }));
  QCOMPARE(view.horizontalHeader()->minimumSectionSize(), 60);

  view.selectAll();
  view.copySelection();
  // The three columns are joined by tabs and the two rows by one line feed, with none at the end.
  // The header names are not copied, and the cells come without the quoting of the file: the comma
  // and the quotes of "hi" are plain text.
  QCOMPARE(clipboardText(), QString("Smith, John\tsaid \"hi\"\t3\nplain\tnone\t4.5"));
  // The picture is for people to look at; whether it could be saved is not checked.
  view.grab().save(QDir::current().filePath("qKivoTableView.png"));
}

//----------------------------------------------------------------------------
void qKivoTableViewTest::copiesSelectedBlock()
{
  // The first inner list gives the column names and the others the rows, here two columns and two
  // rows.
  auto table = makeTextTable({ { "x", "y" }, { "a", "b" }, { "c", "d" } });
  table->SetUseColumnNameAsColumnHeader(true);
  qKivoTableView view;
  view.setKivoTableNode(table);
  setClipboardText("untouched");
  view.copySelection(); // nothing selected: the clipboard stays as it was
  QCOMPARE(clipboardText(), QString("untouched"));

  // Only the corners a and d are selected, yet b and c are copied too: the block is made of the
  // rows and the columns that hold a selected cell.
  selectCells(view, { { 0, 0 }, { 1, 1 } });
  view.copySelection();
  QCOMPARE(clipboardText(), QString("a\tb\nc\td"));

  // The names row copies as text, too.
  table->SetUseColumnNameAsColumnHeader(false);
  // The names now take row 0, so the rows are x y, a b and c d. Rows 0 and 2 of column 1 give y
  // and d; row 1 has no selected cell and leaves no empty line between them.
  selectCells(view, { { 1, 0 }, { 1, 2 } });
  view.copySelection();
  QCOMPARE(clipboardText(), QString("y\nd"));
}

//----------------------------------------------------------------------------
void qKivoTableViewTest::copiesCheckBoxesAsNumbers()
{
  auto table = makeBitTable({ 1, 0 });
  qKivoTableView view;
  view.setKivoTableNode(table);
  view.selectAll();
  view.copySelection();
  QCOMPARE(clipboardText(), QString("1\n0"));

  // Locked check boxes are no check boxes: their (empty) text is copied.
  table->SetLocked(true);
  view.selectAll();
  view.copySelection();
  // Two rows of empty text are joined by one line feed, so the copy still has two lines.
  QCOMPARE(clipboardText(), QString("\n"));
}

//----------------------------------------------------------------------------
void qKivoTableViewTest::pasteAddsRowsAndColumns()
{
  auto table = makeTextTable({ { "x", "y" }, { "a", "b" }, { "c", "d" }, { "e", "f" } });
  table->SetUseColumnNameAsColumnHeader(true);
  qKivoTableView view;
  view.setKivoTableNode(table);
  // The paste starts at the cell f. Three lines from row 2 need 2 + 3 = 5 rows, and two cells from
  // column 1 need 1 + 2 = 3 columns, so the 3 by 2 table has to grow both ways.
  view.setCurrentIndex(view.model()->index(2, 1));
  setClipboardText("1\t2\n3\t4\n5\t6");

  // Created after the set-up, so that it counts the changes of the paste alone.
  ModifiedCounter modified(table);
  view.pasteSelection();
  // Adding two rows and a column and writing six cells is announced as one change, so observers
  // are not told of a half-pasted table.
  QCOMPARE(modified.Count, 1);
  QCOMPARE(table->GetNumberOfRows(), 5);
  QCOMPARE(table->GetNumberOfColumns(), 3);
  // The 1 replaces f. Cells that were added outside the pasted block stay empty, such as the start
  // of "|3|4" and the end of "a|b|".
  QCOMPARE(tableCells(table), QStringList({ "a|b|", "c|d|", "e|1|2", "|3|4", "|5|6" }));
  QCOMPARE(modelCells(*view.model()), tableCells(table));
}

//----------------------------------------------------------------------------
void qKivoTableViewTest::pasteTexts_data()
{
  QTest::addColumn<bool>("empty");
  QTest::addColumn<QPoint>("start"); // (column, row); (-1, -1): no current cell
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QStringList>("cells");

  const QStringList names{ "x", "y" };
  // Without a current cell the paste starts at row 0, column 0, and leaves the second row c d
  // alone.
  QTest::newRow("no current cell: from the top left")
    << false << QPoint(-1, -1) << "p\tq" << names << QStringList{ "p|q", "c|d" };
  // Counting the empty text after the last line feed as a line would add a third row, as the paste
  // starts in the last one.
  QTest::newRow("final line feed adds no row") << false << QPoint(0, 1) << "p\tq\n"
                                               << names << QStringList{ "a|b", "p|q" };
  QTest::newRow("CR LF line ends leave no CR") << false << QPoint(0, 0) << "p\tq\r\nr\ts\r\n"
                                               << names << QStringList{ "p|q", "r|s" };
  // A lone CR with no line feed after it must not end up in the cell q.
  QTest::newRow("CR at the end leaves no CR")
    << false << QPoint(0, 1) << "p\tq\r" << names << QStringList{ "a|b", "p|q" };
  // The empty line counts as one empty cell: in row 1 it replaces c but leaves d, as it says
  // nothing about column 1. The third line then adds a row.
  QTest::newRow("empty line empties the start cell")
    << false << QPoint(0, 0) << "p\tq\n\nr\ts" << names << QStringList{ "p|q", "|d", "r|s" };
  // The new table has no columns to take text, so "Column 1" is made before the rows p and q.
  QTest::newRow("empty table gets a column first")
    << true << QPoint(-1, -1) << "p\nq" << QStringList{ "Column 1" } << QStringList{ "p", "q" };
}

void qKivoTableViewTest::pasteTexts()
{
  QFETCH(bool, empty);
  QFETCH(QPoint, start);
  QFETCH(QString, text);
  QFETCH(QStringList, names);
  QFETCH(QStringList, cells);

  auto table = empty ? vtkSmartPointer<vtkKivoTableNode>::New()
                     : makeTextTable({ { "x", "y" }, { "a", "b" }, { "c", "d" } });
  table->SetUseColumnNameAsColumnHeader(true);
  qKivoTableView view;
  view.setKivoTableNode(table);
  // The point (-1, -1) leaves the view without a current cell.
  if (start.x() >= 0)
  {
    view.setCurrentIndex(view.model()->index(start.y(), start.x()));
  }
  setClipboardText(text);
  ModifiedCounter modified(table);
  view.pasteSelection();
  // The count is 1 for each data row, also where rows or a first column are added.
  QCOMPARE(modified.Count, 1);
  QCOMPARE(columnNames(table), names);
  QCOMPARE(tableCells(table), cells);
}

//----------------------------------------------------------------------------
void qKivoTableViewTest::pasteIntoCheckBox_data()
{
  QTest::addColumn<int>("before");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("after");
  QTest::newRow("1 checks") << 0 << "1" << 1;
  QTest::newRow("0 unchecks") << 1 << "0" << 0;
  // A bit holds only 0 or 1, so a number other than 0 has to be stored as 1.
  QTest::newRow("7 checks") << 0 << "7" << 1;
  // Text that is no number counts as 0, so even "yes" clears a set bit.
  QTest::newRow("a word unchecks") << 1 << "yes" << 0;
}

void qKivoTableViewTest::pasteIntoCheckBox()
{
  QFETCH(int, before);
  QFETCH(QString, text);
  QFETCH(int, after);
  auto table = makeBitTable({ before });
  qKivoTableView view;
  view.setKivoTableNode(table);
  setClipboardText(text);
  // No cell was made current, so the paste goes to the top left cell, here the only one.
  view.pasteSelection();
  // The stored bit and the item's check state are compared separately, as either could change
  // without the other.
  QCOMPARE(vtkBitArray::SafeDownCast(table->GetTable()->GetColumn(0))->GetValue(0), after);
  QCOMPARE(view.tableModel()->item(0, 0)->checkState(), after ? Qt::Checked : Qt::Unchecked);
}

//----------------------------------------------------------------------------
void qKivoTableViewTest::lockedTableTakesNoPaste()
{
  auto table = makeTextTable({ { "x", "y" }, { "a", "b" } });
  table->SetLocked(true);
  qKivoTableView view;
  view.setKivoTableNode(table);
  view.setCurrentIndex(view.model()->index(1, 0));
  // From row 1, two lines of three cells would need a third row and a third column, so the test
  // covers a refusal to grow as well as a refusal to overwrite.
  setClipboardText("p\tq\nr\ts\tt");
  ModifiedCounter modified(table);
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("pasteSelection.*failed: the table is locked"));
  view.pasteSelection();
  // Each ignoreMessage() covers one message, so the key press needs its own. A message that is
  // announced but never comes fails the test.
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("pasteSelection.*failed: the table is locked"));
  QTest::keySequence(&view, QKeySequence::Paste);
  QCOMPARE(modified.Count, 0);
  QCOMPARE(tableCells(table), QStringList({ "a|b" }));
  QCOMPARE(columnNames(table), QStringList({ "x", "y" }));
}

//----------------------------------------------------------------------------
void qKivoTableViewTest::checkBoxClickStoresBit()
{
  auto table = makeBitTable({ 0, 1 });
  InspectedTableView view;
  view.resize(300, 150);
  view.setKivoTableNode(table);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  auto* bits = vtkBitArray::SafeDownCast(table->GetTable()->GetColumn(0));
  for (int row : { 0, 1 })
  {
    const QPoint box = view.checkBoxRect(view.model()->index(row, 0)).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, box);
    // The first click sets the bit of row 0 from 0 to 1, the second clears that of row 1 from 1 to
    // 0.
    QCOMPARE(bits->GetValue(row), row == 0 ? 1 : 0);
  }
  // Locked, the box cannot be clicked.
  table->SetLocked(true);
  const QPoint box = view.checkBoxRect(view.model()->index(0, 0)).center();
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, box);
  // The bit keeps the 1 it got from the first click in the loop.
  QCOMPARE(bits->GetValue(0), 1);
}

//----------------------------------------------------------------------------
void qKivoTableViewTest::copyAndPasteKeys()
{
  auto table = makeTextTable({ { "x", "y" }, { "a", "b" }, { "c", "d" } });
  table->SetUseColumnNameAsColumnHeader(true);
  qKivoTableView view;
  view.setKivoTableNode(table);
  // The standard keys depend on the platform; this pins them to the usual ones before they are
  // sent to the view.
  QCOMPARE(QKeySequence(QKeySequence::Copy), QKeySequence("Ctrl+C"));
  QCOMPARE(QKeySequence(QKeySequence::Paste), QKeySequence("Ctrl+V"));

  selectCells(view, { { 0, 0 } });
  QTest::keySequence(&view, QKeySequence::Copy);
  QCOMPARE(clipboardText(), QString("a"));

  // The paste goes by the current cell, which selectCells() does not set. The copied a replaces
  // the d in row 1, column 1.
  view.setCurrentIndex(view.model()->index(1, 1));
  QTest::keySequence(&view, QKeySequence::Paste);
  QCOMPARE(tableCells(table), QStringList({ "a|b", "c|a" }));
}

//----------------------------------------------------------------------------
void qKivoTableViewTest::arrowsStopAtEdges_data()
{
  QTest::addColumn<bool>("empty");
  QTest::addColumn<QPoint>("current"); // (column, row); (-1, -1): none
  QTest::addColumn<int>("key");
  // Whether the view keeps the key to itself. An ignored key press is passed on by Qt to the
  // parent widget, where it could trigger something else.
  QTest::addColumn<bool>("consumed");
  QTest::addColumn<QPoint>("after");

  QTest::newRow("left at the first column")
    << false << QPoint(0, 1) << int(Qt::Key_Left) << true << QPoint(0, 1);
  QTest::newRow("up at the first row")
    << false << QPoint(1, 0) << int(Qt::Key_Up) << true << QPoint(1, 0);
  QTest::newRow("right at the last column")
    << false << QPoint(1, 1) << int(Qt::Key_Right) << true << QPoint(1, 1);
  // The names are not used as header here, so they take row 0 and the table's two rows are rows 1
  // and 2.
  QTest::newRow("down at the last row")
    << false << QPoint(0, 2) << int(Qt::Key_Down) << true << QPoint(0, 2);
  QTest::newRow("right inside moves")
    << false << QPoint(0, 1) << int(Qt::Key_Right) << true << QPoint(1, 1);
  QTest::newRow("down inside moves")
    << false << QPoint(0, 1) << int(Qt::Key_Down) << true << QPoint(0, 2);
  // The view gets no table at all in this case, and the arrow key still must not reach the parent.
  QTest::newRow("right in an empty view")
    << true << QPoint(-1, -1) << int(Qt::Key_Right) << true << QPoint(-1, -1);
  QTest::newRow("down in an empty view")
    << true << QPoint(-1, -1) << int(Qt::Key_Down) << true << QPoint(-1, -1);
}

void qKivoTableViewTest::arrowsStopAtEdges()
{
  QFETCH(bool, empty);
  QFETCH(QPoint, current);
  QFETCH(int, key);
  QFETCH(bool, consumed);
  QFETCH(QPoint, after);

  QWidget parent;
  // The parent owns the view and deletes it when the test ends.
  auto* view = new qKivoTableView(&parent);
  KeyCounter parentKeys;
  parent.installEventFilter(&parentKeys);
  auto table = makeTextTable({ { "x", "y" }, { "a", "b" }, { "c", "d" } });
  if (!empty)
  {
    view->setKivoTableNode(table);
  }
  if (current.x() >= 0)
  {
    view->setCurrentIndex(view->model()->index(current.y(), current.x()));
  }
  QTest::keyClick(view, Qt::Key(key));
  QCOMPARE(parentKeys.Count, consumed ? 0 : 1);
  // An invalid index has column and row -1, which matches the (-1, -1) of the empty cases.
  QCOMPARE(QPoint(view->currentIndex().column(), view->currentIndex().row()), after);
}

//----------------------------------------------------------------------------
void qKivoTableViewTest::followsTableViewNode()
{
  vtkNew<vtkKivoScene> scene;
  auto first = makeTextTable({ { "first" } });
  auto second = makeTextTable({ { "second" } });
  scene->AddNode(first);
  scene->AddNode(second);
  vtkNew<vtkKivoTableViewNode> viewNode;
  scene->AddNode(viewNode);
  viewNode->SetTableNodeID(first->GetID());

  // The spy connects by the text of the signal and looks its argument type up by name at run time,
  // so the name has to be registered before the spy is made.
  qRegisterMetaType<vtkKivoScene*>("vtkKivoScene*");
  qKivoTableView view;
  QSignalSpy sceneChanged(&view, SIGNAL(kivoSceneChanged(vtkKivoScene*)));
  QSignalSpy selectionChanged(&view, SIGNAL(selectionChanged()));
  view.setKivoScene(scene);
  view.setKivoScene(scene);
  // Setting the same scene a second time is no change and gives no second signal.
  QCOMPARE(sceneChanged.count(), 1);
  QCOMPARE(sceneChanged.at(0).at(0).value<vtkKivoScene*>(), scene.GetPointer());
  QCOMPARE(view.kivoScene(), scene.GetPointer());
  view.setKivoTableViewNode(viewNode);
  QCOMPARE(view.kivoTableViewNode(), viewNode.GetPointer());
  QCOMPARE(view.kivoTableNode(), first.Get());
  // Counted from the start: two scene calls and one view node give a single signal.
  QCOMPARE(selectionChanged.count(), 1);

  viewNode->SetTableNodeID(second->GetID());
  QCOMPARE(view.kivoTableNode(), second.Get());

  // Whatever was shown meanwhile, a scene batch ends showing the view node's table.
  view.setKivoTableNode(first.Get());
  // The view node still names the second table while the first is shown. Starting the batch
  // changes nothing; ending it brings the second back.
  scene->StartState(vtkKivoScene::BatchProcessState);
  QCOMPARE(view.kivoTableNode(), first.Get());
  scene->EndState(vtkKivoScene::BatchProcessState);
  QCOMPARE(view.kivoTableNode(), second.Get());

  // A non-table node shows nothing.
  view.setKivoTableNode(static_cast<vtkKivoNode*>(viewNode.GetPointer()));
  // The cast picks the overload that takes a node of any type; a view node is no table, so the
  // table shown before is dropped.
  QVERIFY(!view.kivoTableNode());

  // Another scene leaves the view node behind, and the table shown as it was.
  view.setKivoTableNode(first.Get());
  vtkNew<vtkKivoScene> other;
  view.setKivoScene(other);
  QVERIFY(!view.kivoTableViewNode());
  QCOMPARE(view.kivoTableNode(), first.Get());
  viewNode->SetTableNodeID(second->GetID());
  // The ID was already that of the second table, so setting it again may announce nothing. This
  // call certainly does, and the view must no longer listen.
  viewNode->Modified();
  QCOMPARE(view.kivoTableNode(), first.Get());
}

//----------------------------------------------------------------------------
void qKivoTableViewTest::viewNodeOfAnotherSceneShowsNoTable()
{
  // The refresh used to clear the table and then show the foreign view
  // node's table all the same.
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoScene> other;
  auto table = makeTextTable({ { "foreign" }, { "1" } });
  other->AddNode(table);
  vtkNew<vtkKivoTableViewNode> viewNode;
  other->AddNode(viewNode);
  viewNode->SetTableNodeID(table->GetID());

  qKivoTableView view;
  view.setKivoScene(scene);
  view.setKivoTableViewNode(viewNode);
  QVERIFY(!view.kivoTableNode());
  QCOMPARE(view.model()->columnCount(), 0);
  // An empty batch is enough to make the view refresh from its view node, as
  // followsTableViewNode() shows.
  scene->StartState(vtkKivoScene::BatchProcessState);
  scene->EndState(vtkKivoScene::BatchProcessState);
  QVERIFY(!view.kivoTableNode());

  // Without a scene no view node's table shows either.
  qKivoTableView sceneless;
  sceneless.setKivoTableViewNode(viewNode);
  QVERIFY(!sceneless.kivoTableNode());
}

//----------------------------------------------------------------------------
void qKivoTableViewTest::insertsAndDeletesAsSeen()
{
  auto table =
    makeTextTable({ { "n", "x", "y" }, { "1", "a", "p" }, { "2", "b", "q" }, { "3", "c", "r" } });
  table->SetUseColumnNameAsColumnHeader(true);
  qKivoTableView view;
  view.setKivoTableNode(table);

  // New rows and columns go to the end: below, the empty row comes last and the new column has
  // index 3.
  view.insertRow();
  view.insertColumn();
  QCOMPARE(table->GetNumberOfRows(), 4);
  QCOMPARE(table->GetNumberOfColumns(), 4);

  // Two cells of one row remove one row; the selection is cleared.
  selectCells(view, { { 0, 1 }, { 2, 1 } });
  // The cells are in columns 0 and 2 of row 1, so each column is listed once and column 1 is left
  // out.
  QCOMPARE(view.selectedKivoTableColumnIndices(), QList<int>({ 0, 2 }));
  view.deleteRow();
  QCOMPARE(tableCells(table), QStringList({ "1|a|p|", "3|c|r|", "|||" }));
  QVERIFY(!view.selectionModel()->hasSelection());

  selectCells(view, { { 3, 0 } });
  view.deleteColumn();
  QCOMPARE(columnNames(table), QStringList({ "n", "x", "y" }));

  // Transposed, rows are table columns and columns table rows.
  view.setTransposed(true);
  QVERIFY(view.transposed());
  // The table is back to three rows and three columns here. A row inserted in the transposed view
  // is a table column, so the columns go from 3 to 4 and the rows stay.
  view.insertRow();
  QCOMPARE(table->GetNumberOfColumns(), 4);
  view.insertColumn();
  QCOMPARE(table->GetNumberOfRows(), 4);
  // Both cells are in view row 1, which is the table column x, so one column goes. "Column 4"
  // keeps the name it was given as the fourth.
  selectCells(view, { { 0, 1 }, { 1, 1 } });
  view.deleteRow();
  QCOMPARE(columnNames(table), QStringList({ "n", "y", "Column 4" }));
  selectCells(view, { { 0, 0 } });
  QCOMPARE(view.selectedKivoTableColumnIndices(), QList<int>({ 0 }));
  // View column 0 is table row 0, the one starting with 1. The row starting with 3 moves up to the
  // top, and 4 rows become 3.
  view.deleteColumn();
  QCOMPARE(table->GetNumberOfRows(), 3);
  QCOMPARE(QString::fromStdString(table->GetCellText(0, 0)), QString("3"));
}

//----------------------------------------------------------------------------
void qKivoTableViewTest::headerLocksAsSeen()
{
  auto table = makeTextTable({ { "n", "x" }, { "1", "a" } });
  qKivoTableView view;
  view.setKivoTableNode(table);
  QVERIFY(!view.firstRowLocked());
  view.setFirstRowLocked(true);
  // Not transposed, the locked first row stands for the column names and the locked first column
  // for the table's first column.
  QVERIFY(table->GetUseColumnNameAsColumnHeader());
  QVERIFY(view.firstRowLocked());
  view.setFirstColumnLocked(true);
  QVERIFY(table->GetUseFirstColumnAsRowHeader());

  // Transposed, the top row is the table's first column and the left column its names.
  view.setTransposed(true);
  view.setFirstRowLocked(false);
  QVERIFY(!table->GetUseFirstColumnAsRowHeader());
  QVERIFY(table->GetUseColumnNameAsColumnHeader());
  QVERIFY(view.firstColumnLocked());
  view.setFirstColumnLocked(false);
  QVERIFY(!table->GetUseColumnNameAsColumnHeader());
  // The flag is already off, so setting it off again must not mark the table as modified.
  ModifiedCounter modified(table);
  view.setFirstColumnLocked(false);
  QCOMPARE(modified.Count, 0);

  // The transposition belongs to the view, whatever table it shows.
  auto other = makeTextTable({ { "m" } });
  view.setKivoTableNode(other);
  QVERIFY(view.transposed());
}

//----------------------------------------------------------------------------
void qKivoTableViewTest::commandsNeedATable()
{
  qKivoTableView view;
  // The view shows a sort and filter proxy; the table model is the proxy's source.
  QCOMPARE(view.tableModel(),
           qobject_cast<qKivoTableModel*>(view.sortFilterProxyModel()->sourceModel()));
  QCOMPARE(view.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  QVERIFY(!view.horizontalHeader()->stretchLastSection());

  const QRegularExpression invalidNode("qKivoTableView::.*failed: invalid node");
  QTest::ignoreMessage(QtWarningMsg, invalidNode);
  view.setTransposed(true);
  QTest::ignoreMessage(QtWarningMsg, invalidNode);
  // Even asking for the transposition needs a table, so the getter warns as well. The model's own
  // flag shows that the call above was refused.
  QVERIFY(!view.transposed());
  QVERIFY(!view.tableModel()->transposed());
  for (const char* command : { "insertRow", "insertColumn", "deleteRow", "deleteColumn",
                               "copySelection", "pasteSelection" })
  {
    QTest::ignoreMessage(QtWarningMsg, invalidNode);
    // Calling by name also checks that each command is a slot or otherwise invokable:
    // invokeMethod() returns false for an unknown name.
    QVERIFY(QMetaObject::invokeMethod(&view, command));
  }
  QTest::ignoreMessage(QtWarningMsg, invalidNode);
  view.setFirstRowLocked(true);
  QTest::ignoreMessage(QtWarningMsg, invalidNode);
  QVERIFY(!view.firstColumnLocked());
}

// Supplies main() with a QApplication, which widgets and the clipboard need. The moc file has to
// be included below because the test class is declared in a source file.
QTEST_MAIN(qKivoTableViewTest)
#include "qKivoTableViewTest.moc"
