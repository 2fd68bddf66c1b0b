/*
 * Checks a grid of numbers through three routes that must agree: the calls that set values, shape,
 * range and decimals, the text of the table's items, and the spin box opened in a cell. A signal
 * spy runs beside several tests because a change must be announced once and a call that changes
 * nothing must stay silent. Values are kept at full precision and listed row by row, so cell (i,
 * j) sits at index i * columns + j. Tests that type or click first show the widget and wait until
 * its window is exposed.
 */
#include "ctkMatrixWidget.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <limits>

/// The number grid: its shape, range, decimals, editing and change signal.
class ctkMatrixWidgetTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void startsAsAnEditableFourByFourIdentity();
  void reshapingKeepsTheCellsThatRemain();
  void valuesAreClamped_data();
  void valuesAreClamped();
  void valuesAreShownWithTheDecimals_data();
  void valuesAreShownWithTheDecimals();
  void aNarrowerRangeClampsTheValues();
  void everyChangeIsSignalledOnce();
  void cellsOutsideTheGridAndMisshapenValuesAreRefused();
  void aUserEditChangesOnlyItsCell();
  void aUserEditIsClampedAndEscapeGivesUp();
  void aReadOnlyGridOpensNoEditor();

private:
  /// Opens the cell's editor as the edit key (F2) does; null when none opens.
  static ctkDoubleSpinBox* openEditor(ctkMatrixWidget& widget, int i, int j);
};

void ctkMatrixWidgetTest::initTestCase()
{
  // Widgets take the default locale when they are built, so it is set before the first test. Texts
  // such as "1.00" and the typed "2.5" rely on a point as decimal separator.
  QLocale::setDefault(QLocale::c());
}

// Makes the cell current first, because F2 edits the table's current item. The search also covers
// children of children, as a table parents its editors to its viewport. It returns the first
// match, so an earlier editor must be gone before another one is asked for.
ctkDoubleSpinBox* ctkMatrixWidgetTest::openEditor(ctkMatrixWidget& widget, int i, int j)
{
  QTableWidget* table = widget.tableWidget();
  table->setCurrentCell(i, j);
  QTest::keyClick(table, Qt::Key_F2);
  QApplication::processEvents();
  return table->findChild<ctkDoubleSpinBox*>();
}

void ctkMatrixWidgetTest::startsAsAnEditableFourByFourIdentity()
{
  ctkMatrixWidget widget;
  QCOMPARE(widget.rowCount(), 4);
  QCOMPARE(widget.columnCount(), 4);
  QVERIFY(widget.isEditable());
  QCOMPARE(widget.decimals(), 2);
  QCOMPARE(widget.values(), QVector<double>({ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }));
  QCOMPARE(widget.tableWidget()->item(0, 0)->text(), QString("1.00"));
  QCOMPARE(widget.tableWidget()->item(0, 1)->text(), QString("0.00"));
  QCOMPARE(widget.tableWidget()->rowCount(), 4);

  // Outside a square the ones still follow the diagonal: with 3 columns, cell (1, 1) is index 1 *
  // 3 + 1 = 4.
  ctkMatrixWidget wide(2, 3);
  QCOMPARE(wide.values(), QVector<double>({ 1, 0, 0, 0, 1, 0 }));
}

void ctkMatrixWidgetTest::reshapingKeepsTheCellsThatRemain()
{
  ctkMatrixWidget widget;
  widget.setValue(0, 1, 5.);
  // This cell lies in the last row and column, so the reduction to 3 by 3 drops its 7, while the 5
  // in cell (0, 1) stays.
  widget.setValue(3, 3, 7.);
  QSignalSpy changed(&widget, SIGNAL(matrixChanged()));

  widget.setRowCount(3);
  widget.setColumnCount(3);
  // Rows and columns are changed by separate calls, and both alter the matrix.
  QCOMPARE(changed.count(), 2);
  QCOMPARE(widget.values(), QVector<double>({ 1, 5, 0, 0, 1, 0, 0, 0, 1 }));
  QCOMPARE(widget.tableWidget()->rowCount(), 3);
  QCOMPARE(widget.tableWidget()->columnCount(), 3);

  // New cells come from the identity.
  widget.setColumnCount(4);
  QCOMPARE(widget.values(), QVector<double>({ 1, 5, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 }));

  // A count of 0 is raised to 1 and still changes the matrix, which makes signal 4 after two
  // reductions and one added column. Asking again for the 4 columns already there adds none.
  widget.setRowCount(0);
  QCOMPARE(widget.rowCount(), 1);
  widget.setColumnCount(4);
  QCOMPARE(changed.count(), 4);
}

void ctkMatrixWidgetTest::valuesAreClamped_data()
{
  QTest::addColumn<double>("minimum");
  QTest::addColumn<double>("maximum");
  QTest::addColumn<double>("value");
  QTest::addColumn<double>("expected");
  QTest::newRow("inside the range") << -1. << 1. << 0.25 << 0.25;
  QTest::newRow("below the minimum") << -1. << 1. << -3. << -1.;
  QTest::newRow("above the maximum") << -1. << 1. << 2. << 1.;
  QTest::newRow("infinity") << -10. << 10. << std::numeric_limits<double>::infinity() << 10.;
  // The widget shows 2 decimals here, which must not shorten the stored number.
  QTest::newRow("kept at full precision") << -1. << 1. << 0.123456789 << 0.123456789;
}

void ctkMatrixWidgetTest::valuesAreClamped()
{
  QFETCH(double, minimum);
  QFETCH(double, maximum);
  QFETCH(double, value);
  QFETCH(double, expected);
  ctkMatrixWidget widget;
  widget.setRange(minimum, maximum);
  widget.setValue(1, 2, value);
  QCOMPARE(widget.value(1, 2), expected);
  // Fills the 16 cells of the default 4 by 4 grid, so the bulk setter is held to the same clamping
  // as the single one.
  widget.setValues(QVector<double>(16, value));
  QCOMPARE(widget.values(), QVector<double>(16, expected));
}

void ctkMatrixWidgetTest::valuesAreShownWithTheDecimals_data()
{
  QTest::addColumn<int>("decimals");
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("text");
  QTest::newRow("two decimals") << 2 << 0.123456 << "0.12";
  QTest::newRow("four decimals") << 4 << 0.123456 << "0.1235";
  QTest::newRow("no decimals") << 0 << 41.6 << "42";
  // Rounding -1e-17 to 3 decimals gives a negative zero, whose minus sign must not reach the cell.
  QTest::newRow("a tiny negative shows as zero") << 3 << -1e-17 << "0.000";
  QTest::newRow("negative") << 1 << -0.75 << "-0.8";
}

void ctkMatrixWidgetTest::valuesAreShownWithTheDecimals()
{
  QFETCH(int, decimals);
  QFETCH(double, value);
  QFETCH(QString, text);
  ctkMatrixWidget widget;
  // The value is set before the decimals, so setDecimals() itself has to rewrite the text of the
  // cell.
  widget.setValue(2, 1, value);
  widget.setDecimals(decimals);
  QCOMPARE(widget.tableWidget()->item(2, 1)->text(), text);
  // Showing fewer decimals does not round what is kept.
  QCOMPARE(widget.value(2, 1), value);
}

void ctkMatrixWidgetTest::aNarrowerRangeClampsTheValues()
{
  ctkMatrixWidget widget;
  widget.setValue(0, 3, 50.);
  widget.setValue(1, 3, -50.);
  QSignalSpy changed(&widget, SIGNAL(matrixChanged()));
  widget.setMaximum(10.);
  QCOMPARE(widget.value(0, 3), 10.);
  QCOMPARE(changed.count(), 1);
  widget.setMinimum(-10.);
  QCOMPARE(widget.value(1, 3), -10.);
  QCOMPARE(widget.tableWidget()->item(1, 3)->text(), QString("-10.00"));
  QCOMPARE(changed.count(), 2);
  // A range that moves nothing says nothing.
  widget.setRange(-20., 20.);
  QCOMPARE(changed.count(), 2);
  // A minimum above the maximum takes the maximum along.
  widget.setMinimum(30.);
  // The maximum was 20, so the range collapses to 30..30 and leaves 30 as the one value a cell can
  // have.
  QCOMPARE(widget.maximum(), 30.);
  QCOMPARE(widget.values(), QVector<double>(16, 30.));
}

void ctkMatrixWidgetTest::everyChangeIsSignalledOnce()
{
  ctkMatrixWidget widget;
  QSignalSpy changed(&widget, SIGNAL(matrixChanged()));
  // Cell (0, 0) of the identity already holds 1.
  widget.setValue(0, 0, 1.);
  QCOMPARE(changed.count(), 0);
  widget.setValue(0, 0, 2.);
  QCOMPARE(changed.count(), 1);
  QVector<double> values = widget.values();
  // Indices 5 and 6 are cells (1, 1) and (1, 2): two changed cells in one call make one signal.
  values[5] = 3.;
  values[6] = 4.;
  widget.setValues(values);
  QCOMPARE(changed.count(), 2);
  widget.setValues(values);
  QCOMPARE(changed.count(), 2);
  widget.identity();
  QCOMPARE(changed.count(), 3);
  widget.identity();
  QCOMPARE(changed.count(), 3);
  widget.setProperty("values", QVariant::fromValue(QVector<double>(16, 0.5)));
  QCOMPARE(changed.count(), 4);
  QCOMPARE(widget.value(3, 3), 0.5);
}

void ctkMatrixWidgetTest::cellsOutsideTheGridAndMisshapenValuesAreRefused()
{
  ctkMatrixWidget widget(3, 3);
  QSignalSpy changed(&widget, SIGNAL(matrixChanged()));
  // The expected warning is registered before the call that causes it; Qt Test fails the test if
  // it does not come.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setValue.*failed: no cell 3 0"));
  widget.setValue(3, 0, 1.);
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setValues.*failed: 16 values"));
  // A 3 by 3 grid has 9 cells, so 16 values are turned down as a whole instead of filling what
  // fits.
  widget.setValues(QVector<double>(16, 2.));
  QCOMPARE(changed.count(), 0);
  // Reading outside the grid gives 0, for an index past the end as for a negative one.
  QCOMPARE(widget.value(3, 0), 0.);
  QCOMPARE(widget.value(-1, 0), 0.);
  QCOMPARE(widget.values(), QVector<double>({ 1, 0, 0, 0, 1, 0, 0, 0, 1 }));
}

void ctkMatrixWidgetTest::aUserEditChangesOnlyItsCell()
{
  ctkMatrixWidget widget;
  widget.setValue(0, 1, 0.123456);
  widget.setValue(2, 3, 9.87654);
  widget.resize(400, 200);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  QSignalSpy changed(&widget, SIGNAL(matrixChanged()));

  // Opening and leaving an editor without a change keeps the full value.
  ctkDoubleSpinBox* editor = openEditor(widget, 0, 1);
  QVERIFY(editor);
  // The editor starts from the number at 2 decimals. Return must not write this 0.12 over the
  // stored 0.123456.
  QCOMPARE(editor->value(), 0.12);
  QTest::keyClick(editor->spinBox(), Qt::Key_Return);
  // A view disposes of a closed editor through the event loop, so the check polls. The wait also
  // keeps the next openEditor() from finding the old editor.
  QTRY_VERIFY(!widget.tableWidget()->findChild<ctkDoubleSpinBox*>());
  QCOMPARE(widget.value(0, 1), 0.123456);
  QCOMPARE(changed.count(), 0);

  const QVector<double> before = widget.values();
  editor = openEditor(widget, 1, 2);
  QVERIFY(editor);
  // Typing replaces selected text; otherwise the digits would land inside the existing "0.00".
  editor->spinBox()->selectAll();
  QTest::keyClicks(editor->spinBox(), "2.5");
  QTest::keyClick(editor->spinBox(), Qt::Key_Return);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(widget.value(1, 2), 2.5);
  QCOMPARE(widget.tableWidget()->item(1, 2)->text(), QString("2.50"));
  QVector<double> expected = before;
  expected[1 * 4 + 2] = 2.5;
  // Comparing the whole matrix shows that cells (0, 1) and (2, 3) kept their full digits, not the
  // rounded ones on display.
  QCOMPARE(widget.values(), expected);
  widget.grab().save("matrix.png");
}

void ctkMatrixWidgetTest::aUserEditIsClampedAndEscapeGivesUp()
{
  ctkMatrixWidget widget;
  widget.setRange(-1., 1.);
  widget.resize(400, 200);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  QSignalSpy changed(&widget, SIGNAL(matrixChanged()));

  ctkDoubleSpinBox* editor = openEditor(widget, 3, 0);
  QVERIFY(editor);
  editor->spinBox()->selectAll();
  QTest::keyClicks(editor->spinBox(), "0.5");
  // Escape discards the typed 0.5, although it is within the range.
  QTest::keyClick(editor->spinBox(), Qt::Key_Escape);
  QTRY_VERIFY(!widget.tableWidget()->findChild<ctkDoubleSpinBox*>());
  QCOMPARE(widget.value(3, 0), 0.);
  QCOMPARE(changed.count(), 0);

  editor = openEditor(widget, 3, 0);
  QVERIFY(editor);
  QCOMPARE(editor->maximum(), 1.);
  // The editor carries the widget's range, so 7 becomes 1 before Return commits it.
  editor->setValue(7.);
  QTest::keyClick(editor->spinBox(), Qt::Key_Return);
  QCOMPARE(widget.value(3, 0), 1.);
  QCOMPARE(changed.count(), 1);
}

void ctkMatrixWidgetTest::aReadOnlyGridOpensNoEditor()
{
  ctkMatrixWidget widget(3, 3);
  widget.setEditable(false);
  widget.resize(300, 150);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  QSignalSpy changed(&widget, SIGNAL(matrixChanged()));
  QVERIFY(!(widget.tableWidget()->item(1, 1)->flags() & Qt::ItemIsEditable));
  QVERIFY(!openEditor(widget, 1, 1));
  // visualItemRect() answers in viewport coordinates, so the double click goes to the viewport and
  // not to the table.
  const QRect cell = widget.tableWidget()->visualItemRect(widget.tableWidget()->item(1, 1));
  QTest::mouseDClick(widget.tableWidget()->viewport(), Qt::LeftButton, Qt::NoModifier,
                     cell.center());
  // Typing can also start editing in a table, hence a third attempt after F2 and the double click.
  QTest::keyClick(widget.tableWidget(), Qt::Key_5);
  QVERIFY(!widget.tableWidget()->findChild<ctkDoubleSpinBox*>());
  QCOMPARE(widget.value(1, 1), 1.);
  QCOMPARE(changed.count(), 0);

  // Code still sets values, and editing comes back when asked for.
  widget.setValue(1, 1, 0.5);
  QCOMPARE(changed.count(), 1);
  widget.setEditable(true);
  QVERIFY(openEditor(widget, 1, 1));

  // An editor open when editing is switched off closes without committing.
  ctkDoubleSpinBox* editor = widget.tableWidget()->findChild<ctkDoubleSpinBox*>();
  editor->setValue(0.25);
  widget.setEditable(false);
  QTRY_VERIFY(!widget.tableWidget()->findChild<ctkDoubleSpinBox*>());
  // The cell keeps 0.5; the 0.25 pending in the editor is dropped.
  QCOMPARE(widget.value(1, 1), 0.5);
}

QTEST_MAIN(ctkMatrixWidgetTest)
#include "ctkMatrixWidgetTest.moc"
