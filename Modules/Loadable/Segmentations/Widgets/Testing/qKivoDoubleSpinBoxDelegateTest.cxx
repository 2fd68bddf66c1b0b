/*
 * Opens the delegate's editor in a shown table view and compares the spin box, and then the model,
 * with expected values. One test takes pairs of stored and shown values from a data table; the
 * other types a number and leaves the editor. Both wait for the window before editing, since
 * geometry and key events need it.
 */
#include "qKivoDoubleSpinBoxDelegate.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

class qKivoDoubleSpinBoxDelegateTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void opensWithinRange_data();
  void opensWithinRange();
  void typedTextIsStoredWhenLeaving();
};

//-----------------------------------------------------------------------------
void qKivoDoubleSpinBoxDelegateTest::opensWithinRange_data()
{
  QTest::addColumn<QVariant>("stored");
  QTest::addColumn<double>("shown");
  // The editor has to limit 1.7 to its maximum of 1.0 while the model still holds 1.7.
  QTest::newRow("value above one opens at one") << QVariant(1.7) << 1.0;
  QTest::newRow("value in range opens as it is") << QVariant(0.25) << 0.25;
  QTest::newRow("text that is no number opens at zero") << QVariant("abc") << 0.0;
}

//-----------------------------------------------------------------------------
void qKivoDoubleSpinBoxDelegateTest::opensWithinRange()
{
  QFETCH(QVariant, stored);
  QFETCH(double, shown);
  QStandardItemModel model(1, 1);
  model.setData(model.index(0, 0), stored, Qt::EditRole);
  QTableView view;
  view.setModel(&model);
  qKivoDoubleSpinBoxDelegate delegate;
  view.setItemDelegate(&delegate);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  view.edit(model.index(0, 0));
  QDoubleSpinBox* editor = view.findChild<QDoubleSpinBox*>();
  QVERIFY(editor);
  QCOMPARE(editor->minimum(), 0.0);
  QCOMPARE(editor->maximum(), 1.0);
  QCOMPARE(editor->singleStep(), 0.1);
  QCOMPARE(editor->decimals(), 2);
  QCOMPARE(editor->value(), shown);
  // Both rectangles are in viewport coordinates, as the viewport is the editor's parent.
  QCOMPARE(editor->geometry(), view.visualRect(model.index(0, 0)));
  // Nothing is written while the editor is open.
  QCOMPARE(model.data(model.index(0, 0), Qt::EditRole), stored);
}

//-----------------------------------------------------------------------------
void qKivoDoubleSpinBoxDelegateTest::typedTextIsStoredWhenLeaving()
{
  // The second row gives Tab a cell to move on to.
  QStandardItemModel model(2, 1);
  model.setData(model.index(0, 0), 0.8, Qt::EditRole);
  QTableView view;
  view.setModel(&model);
  qKivoDoubleSpinBoxDelegate delegate;
  view.setItemDelegate(&delegate);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  view.edit(model.index(0, 0));
  QDoubleSpinBox* editor = view.findChild<QDoubleSpinBox*>();
  QVERIFY(editor);
  QLineEdit* line = editor->findChild<QLineEdit*>();
  QVERIFY(line);
  // Selecting all makes the keys replace the shown 0.8 instead of being inserted into it.
  line->selectAll();
  QTest::keyClicks(line, "0.35");
  // Leaving the editor with Tab, without Enter, stores the typed text.
  QTest::keyClick(editor, Qt::Key_Tab);
  QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).toDouble(), 0.35);
}

QTEST_MAIN(qKivoDoubleSpinBoxDelegateTest)
#include "qKivoDoubleSpinBoxDelegateTest.moc"
