/*
 * Drives a table model over a vtkKivoTableNode and checks the link both ways: node contents and
 * flags appear as items, headers, check boxes and tool tips, while item edits and removals are
 * written back to the node. A typical case builds a node, hands it to a fresh model, changes one
 * side and compares the other. Slots ending in _data fill the rows that QFETCH reads in the slot
 * of the same name without the suffix. Unless names serve as header, model row 0 (column 0 when
 * transposed) holds the column names, so data row r sits at model row r + 1.
 */
#include "qKivoTableModel.h"
#include "qKivoTableTesting.h"

#include <QApplication>
#include <QFont>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <vtkBitArray.h>
#include <vtkDoubleArray.h>
#include <vtkKivoTableNode.h>
#include <vtkNew.h>
#include <vtkSignedCharArray.h>
#include <vtkTable.h>
#include <vtkUnsignedCharArray.h>

using namespace qKivoTableTesting;

class qKivoTableModelTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void emptyModelWithoutColumns();
  void layoutFollowsFlags_data();
  void layoutFollowsFlags();
  void columnLetters_data();
  void columnLetters();
  void numbersShowSixDigits_data();
  void numbersShowSixDigits();
  // Edits cells of the names row and expects the table column to be renamed, its unit to follow,
  // and a repeated name to cause no event.
  void namesRowRenamesColumns();
  void characterColumnsTakeNumbersInRange_data();
  void characterColumnsTakeNumbersInRange();
  // Text that parses to the stored number, or to no number, must leave both the array and the
  // node's modification untouched.
  void sameValueStoresNothing_data();
  void sameValueStoresNothing();
  void checkBoxesStoreBits();
  // Locking has to reach cells that already exist, and unlocking has to give their flags back.
  void lockedTableHasNothingToEdit();
  void toolTipsTellLongNameUnitAndDescription();
  void removesSelectedRowsAndColumns_data();
  void removesSelectedRowsAndColumns();
  void namesRowTakesNextRow();
  void namesRowOfEmptyTableStays();
  void reusedItemsLoseTheirFormerLook();
  // The model must react to changes of its node, and its destructor must end that link while the
  // node lives on.
  void followsNodeUntilDestroyed();
};

//----------------------------------------------------------------------------
void qKivoTableModelTest::emptyModelWithoutColumns()
{
  qKivoTableModel model;
  QCOMPARE(model.rowCount(), 0);
  QCOMPARE(model.columnCount(), 0);

  // Created after the model, so the count covers just the setKivoTableNode() calls below.
  QSignalSpy resets(&model, SIGNAL(modelReset()));
  vtkNew<vtkKivoTableNode> empty;
  model.setKivoTableNode(empty);
  QCOMPARE(model.rowCount(), 0);
  QCOMPARE(model.columnCount(), 0);
  QCOMPARE(resets.count(), 1);

  auto table = makeTextTable({ { "a", "b" } });
  model.setKivoTableNode(table);
  QCOMPARE(model.columnCount(), 2);
  model.setKivoTableNode(nullptr);
  QCOMPARE(model.rowCount(), 0);
  QCOMPARE(model.columnCount(), 0);
  // The total is 2, so the two calls since the last check, first a filled node and then null, add
  // one reset between them.
  QCOMPARE(resets.count(), 2);
  // An expected message has to be announced before the call that prints it; the test fails if it
  // doesn't arrive.
  QTest::ignoreMessage(QtWarningMsg,
                       "qKivoTableModel::kivoTableRowIndex failed: invalid table node");
  QCOMPARE(model.kivoTableRowIndex(QModelIndex()), -1);
  QTest::ignoreMessage(QtWarningMsg,
                       "qKivoTableModel::kivoTableColumnIndex failed: invalid table node");
  QCOMPARE(model.kivoTableColumnIndex(QModelIndex()), -1);
  // With neither node nor selection the result is 0 processed rows, unlike the -1 of the index
  // lookups above.
  QCOMPARE(model.removeSelectionFromKivo({}, true), 0);
}

//----------------------------------------------------------------------------
void qKivoTableModelTest::layoutFollowsFlags_data()
{
  QTest::addColumn<bool>("namesAsHeader");
  QTest::addColumn<bool>("firstColumnAsHeader");
  QTest::addColumn<bool>("transposed");
  QTest::addColumn<QStringList>("horizontal");
  QTest::addColumn<QStringList>("vertical");
  QTest::addColumn<QStringList>("cells"); // row by row, cells joined by '|'

  // The row numbers count the names row too, so three data rows give the labels 1 to 4.
  QTest::newRow("names as first row")
    << false << false << false << QStringList{ "A", "B" } << QStringList{ "1", "2", "3", "4" }
    << QStringList{ "x|y", "u|a", "v|b", "w|c" };
  QTest::newRow("names as header")
    << true << false << false << QStringList{ "x", "y" } << QStringList{ "1", "2", "3" }
    << QStringList{ "u|a", "v|b", "w|c" };
  // Letters count the columns still shown as cells: "y" is the table's second column, yet its
  // label is "A". The names row remains a row, so its first name "x" becomes a row label.
  QTest::newRow("first column as row header")
    << false << true << false << QStringList{ "A" } << QStringList{ "x", "u", "v", "w" }
    << QStringList{ "y", "a", "b", "c" };
  QTest::newRow("both headers") << true << true << false << QStringList{ "y" }
                                << QStringList{ "u", "v", "w" } << QStringList{ "a", "b", "c" };
  QTest::newRow("transposed") << false << false << true << QStringList{ "1", "2", "3", "4" }
                              << QStringList{ "A", "B" } << QStringList{ "x|u|v|w", "y|a|b|c" };
  // With both headers in use, "x" has no place left: it is where the names and the first column
  // meet.
  QTest::newRow("transposed with both headers")
    << true << true << true << QStringList{ "u", "v", "w" } << QStringList{ "y" }
    << QStringList{ "a|b|c" };
}

void qKivoTableModelTest::layoutFollowsFlags()
{
  QFETCH(bool, namesAsHeader);
  QFETCH(bool, firstColumnAsHeader);
  QFETCH(bool, transposed);
  QFETCH(QStringList, horizontal);
  QFETCH(QStringList, vertical);
  QFETCH(QStringList, cells);

  auto table = makeTextTable({ { "x", "y" }, { "u", "a" }, { "v", "b" }, { "w", "c" } });
  table->SetUseColumnNameAsColumnHeader(namesAsHeader);
  table->SetUseFirstColumnAsRowHeader(firstColumnAsHeader);
  qKivoTableModel model;
  // Set before there is a node, so the first layout is already built transposed.
  model.setTransposed(transposed);
  model.setKivoTableNode(table);

  QCOMPARE(headers(model, Qt::Horizontal), horizontal);
  QCOMPARE(headers(model, Qt::Vertical), vertical);
  QCOMPARE(modelCells(model), cells);
  for (int row = 0; row < model.rowCount(); ++row)
  {
    for (int column = 0; column < model.columnCount(); ++column)
    {
      // Bold marks the names cells and no others; with the names in the header, no cell may be
      // bold.
      const bool namesCell = !namesAsHeader && (transposed ? column == 0 : row == 0);
      QCOMPARE(model.item(row, column)->font().bold(), namesCell);
    }
  }
  // Flags take effect with the node's own modification, transposition at once.
  table->SetUseColumnNameAsColumnHeader(!namesAsHeader);
  // Flipping the flag adds or takes away one line of names. Summing both dimensions makes the
  // check hold for either orientation: the first data row goes from 4 + 2 = 6 to 3 + 2 = 5.
  QCOMPARE(model.rowCount() + model.columnCount(),
           vertical.size() + horizontal.size() + (namesAsHeader ? 1 : -1));
  model.setTransposed(!transposed);
  QCOMPARE(model.transposed(), !transposed);
  // Checks the axis that runs along the table's columns, since the flag flipped above doesn't
  // change its length. In the first data row, the two column labels become two model rows.
  if (transposed)
  {
    QCOMPARE(model.columnCount(), vertical.size());
  }
  else
  {
    QCOMPARE(model.rowCount(), horizontal.size());
  }
}

//----------------------------------------------------------------------------
void qKivoTableModelTest::columnLetters_data()
{
  QTest::addColumn<int>("section");
  QTest::addColumn<QString>("label");
  QTest::newRow("first") << 0 << "A";
  QTest::newRow("last single letter") << 25 << "Z";
  QTest::newRow("first of two letters") << 26 << "AA";
  QTest::newRow("second of two letters") << 27 << "AB";
  // One letter covers 26 sections and two letters 26 * 26 = 676 more, so "ZZ" is section 26 + 676
  // - 1 = 701 and the next one needs three letters.
  QTest::newRow("last of two letters") << 701 << "ZZ";
  QTest::newRow("first of three letters") << 702 << "AAA";
}

void qKivoTableModelTest::columnLetters()
{
  QFETCH(int, section);
  QFETCH(QString, label);
  vtkNew<vtkKivoTableNode> wide;
  // A label can be asked for only if its section exists, hence section + 1 columns: 702 of them
  // for section 701.
  for (int c = 0; c <= section; ++c)
  {
    wide->AddColumn(nullptr);
  }
  qKivoTableModel model;
  model.setKivoTableNode(wide);
  QCOMPARE(model.headerData(section, Qt::Horizontal).toString(), label);
  // The letters belong to the table's columns, so they move to the vertical header with them.
  model.setTransposed(true);
  QCOMPARE(model.headerData(section, Qt::Vertical).toString(), label);
}

//----------------------------------------------------------------------------
void qKivoTableModelTest::numbersShowSixDigits_data()
{
  QTest::addColumn<QString>("arrayClass");
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("shown");

  // Six significant digits round 1234567 to 1.23457e+06.
  QTest::newRow("double, large") << "vtkDoubleArray" << 1234567.0 << "1.23457e+06";
  // 5826.125 is exact in binary and so a true tie between 5826.12 and 5826.13; the even last digit
  // wins.
  QTest::newRow("double, rounded half to even") << "vtkDoubleArray" << 5826.125 << "5826.12";
  QTest::newRow("double, negative zero") << "vtkDoubleArray" << -0.0 << "-0";
  QTest::newRow("double, not a number") << "vtkDoubleArray" << qQNaN() << "nan";
  QTest::newRow("float") << "vtkFloatArray" << 0.1 << "0.1";
  QTest::newRow("int") << "vtkIntArray" << -42.0 << "-42";
  // Above the largest signed 32-bit value, 2147483647, so a detour through int would spoil it. Its
  // ten digits also show that the six-digit limit doesn't apply to integers.
  QTest::newRow("unsigned int") << "vtkUnsignedIntArray" << 4000000000.0 << "4000000000";
  // Needs an id type wider than 32 bits, and must not turn into exponent form.
  QTest::newRow("id") << "vtkIdTypeArray" << 1e12 << "1000000000000";
}

void qKivoTableModelTest::numbersShowSixDigits()
{
  QFETCH(QString, arrayClass);
  QFETCH(double, value);
  QFETCH(QString, shown);

  vtkSmartPointer<vtkDataArray> column;
  // CreateDataArray() returns an object whose reference the caller owns. TakeReference() adopts it
  // without adding another, which would leak the array.
  column.TakeReference(vtkDataArray::CreateDataArray(arrayClass == "vtkDoubleArray"  ? VTK_DOUBLE
                                                     : arrayClass == "vtkFloatArray" ? VTK_FLOAT
                                                     : arrayClass == "vtkIntArray"   ? VTK_INT
                                                     : arrayClass == "vtkUnsignedIntArray"
                                                       ? VTK_UNSIGNED_INT
                                                       : VTK_ID_TYPE));
  // Any class name not listed above falls through to VTK_ID_TYPE, so this catches a misspelt name
  // in the data rows.
  QCOMPARE(QString(column->GetClassName()), arrayClass);
  column->SetName("value");
  column->InsertNextTuple1(value);
  vtkNew<vtkKivoTableNode> table;
  table->AddColumn(column);
  // Takes the names out of the cells, so that item (0, 0) is the number itself.
  table->SetUseColumnNameAsColumnHeader(true);
  qKivoTableModel model;
  model.setKivoTableNode(table);
  QCOMPARE(model.item(0, 0)->text(), shown);
}

//----------------------------------------------------------------------------
void qKivoTableModelTest::namesRowRenamesColumns()
{
  auto table = makeTextTable({ { "x", "y" }, { "1", "a" } });
  // Stored under the old name; after the renaming below it must be found under "size".
  table->SetColumnUnitLabel("y", "mm");
  qKivoTableModel model;
  model.setKivoTableNode(table);
  // Starts after the set-up, so earlier changes don't count. It is declared after the node so that
  // it is destroyed first: its destructor removes the observer through a plain pointer.
  ModifiedCounter modified(table);
  model.item(0, 1)->setText("size");
  QCOMPARE(QString::fromStdString(table->GetColumnName(1)), QString("size"));
  QCOMPARE(QString::fromStdString(table->GetColumnUnitLabel("size")), QString("mm"));
  // Renaming the column and carrying its unit along must reach observers as a single event.
  QCOMPARE(modified.Count, 1);
  QCOMPARE(model.item(0, 1)->text(), QString("size"));
  QVERIFY(model.item(0, 1)->font().bold());

  // The text is the one already shown, set once directly and once through the role that editors
  // use; the count has to stay at 1.
  model.item(0, 1)->setText("size");
  model.item(0, 1)->setData("size", Qt::EditRole);
  QCOMPARE(modified.Count, 1);

  // Transposed, the names are the first column.
  model.setTransposed(true);
  model.item(0, 0)->setText("index");
  QCOMPARE(QString::fromStdString(table->GetColumnName(0)), QString("index"));
}

//----------------------------------------------------------------------------
void qKivoTableModelTest::characterColumnsTakeNumbersInRange_data()
{
  QTest::addColumn<bool>("isSigned");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("stored");

  QTest::newRow("unsigned 255 is stored") << false << "255" << 255;
  QTest::newRow("unsigned 0 is stored") << false << "0" << 0;
  // Refused rows expect 7, the value the test stores first. Without a range check, a plain
  // conversion to eight bits would turn 256 into 0 and -1 into 255.
  QTest::newRow("unsigned 256 is refused") << false << "256" << 7;
  QTest::newRow("unsigned -1 is refused") << false << "-1" << 7;
  QTest::newRow("unsigned word is refused") << false << "many" << 7;
  QTest::newRow("signed -128 is stored") << true << "-128" << -128;
  QTest::newRow("signed 127 is stored") << true << "127" << 127;
  // Just outside the signed range, where eight bits would wrap -129 to 127 and 128 to -128.
  QTest::newRow("signed -129 is refused") << true << "-129" << 7;
  QTest::newRow("signed 128 is refused") << true << "128" << 7;
}

void qKivoTableModelTest::characterColumnsTakeNumbersInRange()
{
  QFETCH(bool, isSigned);
  QFETCH(QString, text);
  QFETCH(int, stored);

  vtkSmartPointer<vtkDataArray> column;
  if (isSigned)
  {
    column = vtkSmartPointer<vtkSignedCharArray>::New();
  }
  else
  {
    column = vtkSmartPointer<vtkUnsignedCharArray>::New();
  }
  column->SetName("level");
  column->InsertNextTuple1(7);
  vtkNew<vtkKivoTableNode> table;
  table->AddColumn(column);
  table->SetUseColumnNameAsColumnHeader(true);
  qKivoTableModel model;
  model.setKivoTableNode(table);
  QCOMPARE(model.item(0, 0)->text(), QString("7")); // a number, not a character

  ModifiedCounter modified(table);
  model.item(0, 0)->setText(text);
  QCOMPARE(static_cast<int>(column->GetTuple1(0)), stored);
  // A stored value of 7 stands for "refused", which works as long as no data row enters 7 as a
  // valid text.
  QCOMPARE(modified.Count, stored == 7 ? 0 : 1);
  // After a refusal the cell must show the stored number again, not the text that was typed.
  QCOMPARE(model.item(0, 0)->text(), QString::number(stored));
}

//----------------------------------------------------------------------------
void qKivoTableModelTest::sameValueStoresNothing_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("stored");
  QTest::addColumn<QString>("shown");

  // Parsed as a number, "1.0" equals the stored 1, so no event is due and the cell returns to "1".
  QTest::newRow("1.0 is the same value") << "1.0" << 1.0 << "1";
  QTest::newRow("a word is refused") << "one" << 1.0 << "1";
  QTest::newRow("2.5 is stored") << "2.5" << 2.5 << "2.5";
}

void qKivoTableModelTest::sameValueStoresNothing()
{
  QFETCH(QString, text);
  QFETCH(double, stored);
  QFETCH(QString, shown);

  vtkNew<vtkDoubleArray> column;
  column->SetName("value");
  column->InsertNextValue(1.0);
  vtkNew<vtkKivoTableNode> table;
  table->AddColumn(column);
  table->SetUseColumnNameAsColumnHeader(true);
  qKivoTableModel model;
  model.setKivoTableNode(table);
  QCOMPARE(model.item(0, 0)->text(), QString("1"));

  ModifiedCounter modified(table);
  model.item(0, 0)->setText(text);
  QCOMPARE(column->GetValue(0), stored);
  QCOMPARE(modified.Count, stored == 1.0 ? 0 : 1);
  QCOMPARE(model.item(0, 0)->text(), shown);
}

//----------------------------------------------------------------------------
void qKivoTableModelTest::checkBoxesStoreBits()
{
  vtkNew<vtkBitArray> column;
  column->SetName("done");
  column->InsertNextValue(1);
  column->InsertNextValue(0);
  vtkNew<vtkKivoTableNode> table;
  table->AddColumn(column);
  qKivoTableModel model;
  model.setKivoTableNode(table);

  QStandardItem* first = model.item(1, 0);
  // Both pointers are used again after edits that change the node, so the items must stay in place
  // when the model updates.
  QStandardItem* second = model.item(2, 0);
  QVERIFY(first->isCheckable());
  QVERIFY(!first->isEditable());
  QCOMPARE(first->checkState(), Qt::Checked);
  QCOMPARE(second->checkState(), Qt::Unchecked);
  QCOMPARE(first->text(), QString());
  // The cell has no text to sort by, so the bit is offered as a number under the sort role.
  QCOMPARE(first->data(qKivoTableModel::SortRole).toInt(), 1);
  QVERIFY(!model.item(0, 0)->isCheckable()); // the names row

  first->setCheckState(Qt::Unchecked);
  QCOMPARE(column->GetValue(0), 0);
  second->setCheckState(Qt::Checked);
  QCOMPARE(column->GetValue(1), 1);
  QCOMPARE(model.item(2, 0)->checkState(), Qt::Checked);
}

//----------------------------------------------------------------------------
void qKivoTableModelTest::lockedTableHasNothingToEdit()
{
  auto table = makeTextTable({ { "x", "done" }, { "1", "" } });
  vtkNew<vtkBitArray> bits;
  bits->SetName("flag");
  bits->InsertNextValue(1);
  table->AddColumn(bits);
  qKivoTableModel model;
  model.setKivoTableNode(table);
  QVERIFY(model.item(1, 0)->isEditable());
  QVERIFY(model.item(1, 2)->isCheckable());

  table->SetLocked(true);
  // Starts at row 0, because the names cells must lose their editing too, not just the data cells.
  for (int row = 0; row < model.rowCount(); ++row)
  {
    for (int column = 0; column < model.columnCount(); ++column)
    {
      const Qt::ItemFlags flags = model.flags(model.index(row, column));
      QVERIFY2(!(flags & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)),
               qPrintable(QString("cell (%1, %2)").arg(row).arg(column)));
    }
  }
  table->SetLocked(false);
  QVERIFY(model.item(1, 0)->isEditable());
  QVERIFY(model.item(1, 2)->isCheckable());
}

//----------------------------------------------------------------------------
void qKivoTableModelTest::toolTipsTellLongNameUnitAndDescription()
{
  auto table = makeTextTable({ { "length", "plain" }, { "1", "a" } });
  table->SetColumnLongName("length", "Long");
  table->SetColumnUnitLabel("length", "mm");
  table->SetColumnDescription("length", "Desc");
  // The two bytes encode the micro sign; "m" is no hexadecimal digit, so the escape ends before
  // it.
  table->SetColumnUnitLabel("plain", "\xc2\xb5m"); // UTF-8
  qKivoTableModel model;
  model.setKivoTableNode(table);
  // Row 0 is the names cell and row 1 a data cell; both carry the tip of their column.
  for (int row = 0; row < 2; ++row)
  {
    QCOMPARE(model.item(row, 0)->toolTip(), QString("<b>Long</b><p>Unit: mm<p>Desc"));
    // With a unit alone, the tip starts directly with it and has no paragraph tag in front.
    QCOMPARE(model.item(row, 1)->toolTip(), QString("Unit: \u00b5m"));
  }
  // Clearing the last property must empty the tip, not leave a bare "Unit: ".
  table->SetColumnUnitLabel("plain", "");
  QCOMPARE(model.item(1, 1)->toolTip(), QString());
}

//----------------------------------------------------------------------------
void qKivoTableModelTest::removesSelectedRowsAndColumns_data()
{
  QTest::addColumn<bool>("transposed");
  QTest::addColumn<bool>("removeRows");
  QTest::addColumn<QList<QPoint>>("selected"); // (column, row) of the model
  QTest::addColumn<int>("processed");
  QTest::addColumn<QStringList>("remaining"); // the table, row by row

  // Model row 2 is data row 1, the one starting with "2". Its three selected cells count as one
  // row, so it is removed once.
  QTest::newRow("three cells of one row")
    << false << true << QList<QPoint>{ { 0, 2 }, { 1, 2 }, { 2, 2 } } << 1
    << QStringList{ "1|a|p", "3|c|r" };
  // Model rows 1 and 3 are data rows 0 and 2. Removing row 0 first would move the other to index
  // 1, and a later removal at index 2 would miss it.
  QTest::newRow("two rows from the end first")
    << false << true << QList<QPoint>{ { 0, 1 }, { 1, 3 } } << 2 << QStringList{ "2|b|q" };
  QTest::newRow("columns") << false << false << QList<QPoint>{ { 0, 1 }, { 2, 2 }, { 2, 3 } } << 2
                           << QStringList{ "a", "b", "c" };
  // Model row 1 is table column "x" here, so its values a, b and c disappear from the rows.
  QTest::newRow("rows of a transposed model are columns")
    << true << true << QList<QPoint>{ { 1, 1 }, { 2, 1 } } << 1
    << QStringList{ "1|p", "2|q", "3|r" };
  // Model column 0 holds the names, so column 1 is data row 0.
  QTest::newRow("columns of a transposed model are rows")
    << true << false << QList<QPoint>{ { 1, 0 }, { 1, 2 } } << 1 << QStringList{ "2|b|q", "3|c|r" };
}

void qKivoTableModelTest::removesSelectedRowsAndColumns()
{
  QFETCH(bool, transposed);
  QFETCH(bool, removeRows);
  QFETCH(QList<QPoint>, selected);
  QFETCH(int, processed);
  QFETCH(QStringList, remaining);

  auto table =
    makeTextTable({ { "n", "x", "y" }, { "1", "a", "p" }, { "2", "b", "q" }, { "3", "c", "r" } });
  qKivoTableModel model;
  model.setTransposed(transposed);
  model.setKivoTableNode(table);
  QList<QModelIndex> selection;
  for (const QPoint& cell : selected)
  {
    // The points are (column, row) while index() takes the row first, hence y before x.
    selection << model.index(cell.y(), cell.x());
  }
  ModifiedCounter modified(table);
  QCOMPARE(model.removeSelectionFromKivo(selection, removeRows), processed);
  // Even when two rows or columns go, observers must hear of it once.
  QCOMPARE(modified.Count, 1);
  QCOMPARE(tableCells(table), remaining);
}

//----------------------------------------------------------------------------
void qKivoTableModelTest::namesRowTakesNextRow()
{
  auto table = makeTextTable({ { "n", "x" }, { "1", "a" }, { "2", "b" }, { "3", "c" } });
  qKivoTableModel model;
  model.setKivoTableNode(table);
  // The names row and data row 0: row 0 goes, then row "2" becomes the names.
  QCOMPARE(model.removeSelectionFromKivo({ model.index(0, 1), model.index(1, 0) }, true), 2);
  // Data row "1|a" is removed before the names are replaced; in the opposite order the new names
  // would be "1" and "a".
  QCOMPARE(columnNames(table), QStringList({ "2", "b" }));
  QCOMPARE(tableCells(table), QStringList({ "3|c" }));
  QCOMPARE(modelCells(model), QStringList({ "2|b", "3|c" }));
}

//----------------------------------------------------------------------------
void qKivoTableModelTest::namesRowOfEmptyTableStays()
{
  // Taking names from a first data row that does not exist read past the
  // end of the columns.
  auto table = makeTextTable({ { "n", "x" } });
  qKivoTableModel model;
  model.setKivoTableNode(table);
  QCOMPARE(model.rowCount(), 1);
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no row to take the column names from"));
  // The names row counts as processed although there is no data row to replace it and the names
  // stay.
  QCOMPARE(model.removeSelectionFromKivo({ model.index(0, 0) }, true), 1);
  QCOMPARE(columnNames(table), QStringList({ "n", "x" }));
}

//----------------------------------------------------------------------------
void qKivoTableModelTest::reusedItemsLoseTheirFormerLook()
{
  // Items stay in place across rebuilds: a data cell once in the names row
  // must not stay bold, a names cell once a check box must not keep it.
  auto table = makeTextTable({ { "n", "m" }, { "1", "a" }, { "2", "b" } });
  vtkNew<vtkBitArray> bits;
  bits->SetName("flag");
  bits->InsertNextValue(1);
  bits->InsertNextValue(0);
  table->AddColumn(bits);
  table->SetUseColumnNameAsColumnHeader(true);
  qKivoTableModel model;
  model.setKivoTableNode(table);
  QVERIFY(model.item(0, 2)->isCheckable());

  table->SetUseColumnNameAsColumnHeader(false);
  // With the names in the header this position showed the first bit; now the names row takes it
  // over, so the former check box has to become a plain, editable name.
  QStandardItem* names = model.item(0, 2);
  QCOMPARE(names->text(), QString("flag"));
  QVERIFY(!names->isCheckable());
  // Clearing the checkable flag isn't enough: Qt's standard delegate draws a box whenever this
  // role holds a valid value.
  QVERIFY(!names->data(Qt::CheckStateRole).isValid());
  QVERIFY(names->isEditable());

  // Transposed, the names are the first column, which holds data again after.
  model.setTransposed(true);
  // The table is 3 by 3 including the names, so transposing makes all of column 0 bold, and
  // turning back must undo that in rows 1 and 2.
  model.setTransposed(false);
  QCOMPARE(modelCells(model), QStringList({ "n|m|flag", "1|a|", "2|b|" }));
  for (int row = 1; row < model.rowCount(); ++row)
  {
    QVERIFY2(!model.item(row, 0)->font().bold(), qPrintable(QString("row %1").arg(row)));
  }
}

//----------------------------------------------------------------------------
void qKivoTableModelTest::followsNodeUntilDestroyed()
{
  auto table = makeTextTable({ { "n", "x" }, { "1", "a" } });
  // On the heap, so that it can be deleted while the node is still alive.
  auto* model = new qKivoTableModel;
  model->setKivoTableNode(table);
  QSignalSpy dataChanged(model, SIGNAL(dataChanged(QModelIndex, QModelIndex, QVector<int>)));
  // Data row 0 is model row 1, below the names row.
  table->SetCellText(0, 1, "changed");
  QCOMPARE(model->item(1, 1)->text(), QString("changed"));
  QCOMPARE(dataChanged.count(), 1); // one announcement per rebuild
  table->AddEmptyRow();
  QCOMPARE(model->rowCount(), 3);
  delete model;
  // An observer left behind on the node would call into the deleted model here.
  table->SetCellText(0, 1, "after"); // no model left to call
  // The smart pointer in this test must be the sole owner left, so the model may not keep a
  // reference past its destruction.
  QCOMPARE(table->GetReferenceCount(), 1);
}

// Supplies main() with an application object and runs the private slots as tests. The moc output
// is included below because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(qKivoTableModelTest)
#include "qKivoTableModelTest.moc"
