/*
 * Checks how the delegate sorts cells into colours, two-decimal fractions and everything else, and
 * how the editor for each kind behaves. Cells are built from item roles and either queried
 * directly or opened for editing in a one-cell table that is really shown. Colour cells go through
 * a modal dialog, fractions through a slider with a pop-up, and other cells through the standard
 * line edit. Editing needs an active window and a running event loop, so several checks wait for
 * events instead of comparing at once.
 */
#include "qKivoItemDelegate.h"

#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <ctkColorPickerButton.h>
#include <ctkDoubleSlider.h>
#include <ctkPopupWidget.h>
#include <ctkSliderWidget.h>

// Lets the test data tables carry item pointers in a column.
Q_DECLARE_METATYPE(QStandardItem*)

namespace
{
// The role in which the delegate is expected to look for the colour when the decoration is a
// pixmap.
const int ColorUserRole = Qt::UserRole + 2;

/// A cell with the given data; a null variant leaves the role unset.
QStandardItem* cell(const QVariant& edit, const QVariant& decoration = QVariant(),
                    const QVariant& userColor = QVariant())
{
  QStandardItem* item = new QStandardItem;
  if (!edit.isNull())
  {
    // QStandardItem keeps edit and display data together, so this also sets the shown text.
    item->setData(edit, Qt::EditRole);
  }
  if (!decoration.isNull())
  {
    item->setData(decoration, Qt::DecorationRole);
  }
  if (!userColor.isNull())
  {
    item->setData(userColor, ColorUserRole);
  }
  return item;
}

// Built on call and not as a global, since a QPixmap needs the application object to exist. Its
// grey differs from the red used as cell colour, so the two cannot be confused.
QPixmap swatch()
{
  QPixmap pixmap(8, 8);
  pixmap.fill(Qt::gray);
  return pixmap;
}

/// A one-cell table edited through the delegate.
struct EditedTable
{
  // Takes over the item through the model. The view is shown and made active because editors
  // depend on focus.
  explicit EditedTable(QStandardItem* item)
  {
    this->Model.appendRow(item);
    this->View.setModel(&this->Model);
    this->View.setItemDelegate(&this->Delegate);
    this->View.resize(300, 200);
    this->View.show();
    QApplication::setActiveWindow(&this->View);
  }
  QModelIndex index() const { return this->Model.index(0, 0); }
  // The editor currently open on the cell, or null once it has closed.
  QWidget* editor() const { return this->View.indexWidget(this->index()); }

  // The view owns neither the model nor the delegate. Both are declared before it and so outlive
  // it on destruction.
  QStandardItemModel Model;
  qKivoItemDelegate Delegate;
  QTableView View;
};
} // namespace

class qKivoItemDelegateTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void cellKinds_data();
  void cellKinds();
  void fractionEditorWritesEveryMove_data();
  void fractionEditorWritesEveryMove();
  void colorEditorOpensTheDialogAndWritesBack_data();
  void colorEditorOpensTheDialogAndWritesBack();
  void otherCellsGetTheStandardEditor();
  void foreignEditorsAreRefused_data();
  void foreignEditorsAreRefused();
  void workingInThePopupSliderKeepsTheEditorOpen();
};

//----------------------------------------------------------------------------
void qKivoItemDelegateTest::cellKinds_data()
{
  QTest::addColumn<QStandardItem*>("item");
  QTest::addColumn<bool>("isColor");
  QTest::addColumn<int>("colorRole");
  QTest::addColumn<bool>("isFraction");

  const QColor red(Qt::red);
  // The rows accept text with 0 or 1 before the point and exactly two decimals. "1.50" therefore
  // counts although it exceeds 1, while "2.00", "0.7" and "0.700" do not.
  QTest::newRow("fraction text") << cell("0.70") << false << -1 << true;
  QTest::newRow("one as fraction text") << cell("1.00") << false << -1 << true;
  QTest::newRow("fraction text above one") << cell("1.50") << false << -1 << true;
  QTest::newRow("one decimal is plain text") << cell("0.7") << false << -1 << false;
  QTest::newRow("two is plain text") << cell("2.00") << false << -1 << false;
  QTest::newRow("longer text is plain text") << cell("0.700") << false << -1 << false;
  // The type decides as well: a number that lies in the range is not taken for fraction text.
  QTest::newRow("a double is no fraction text") << cell(0.5) << false << -1 << false;
  QTest::newRow("colour decoration")
    << cell(QVariant(), red) << true << int(Qt::DecorationRole) << false;
  QTest::newRow("pixmap with colour in user role")
    << cell(QVariant(), swatch(), red) << true << ColorUserRole << false;
  // The pixmap alone gives no colour, and -1 stands for no colour role.
  QTest::newRow("pixmap without colour") << cell(QVariant(), swatch()) << false << -1 << false;
  // The role with the colour is still found, but the text keeps the cell from being a colour cell.
  // The two answers are independent.
  QTest::newRow("colour decoration beside text")
    << cell("name", red) << false << int(Qt::DecorationRole) << false;
}

//----------------------------------------------------------------------------
void qKivoItemDelegateTest::cellKinds()
{
  QFETCH(QStandardItem*, item);
  QFETCH(bool, isColor);
  QFETCH(int, colorRole);
  QFETCH(bool, isFraction);
  QStandardItemModel model;
  model.appendRow(item);
  qKivoItemDelegate delegate;
  const QModelIndex index = model.index(0, 0);
  QCOMPARE(delegate.isColor(index), isColor);
  QCOMPARE(delegate.colorRole(index), colorRole);
  QCOMPARE(delegate.is0To1Value(index), isFraction);
}

//----------------------------------------------------------------------------
void qKivoItemDelegateTest::fractionEditorWritesEveryMove_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("shown");
  QTest::newRow("inside the range") << "0.70" << 0.7;
  // "1.50" passes as fraction text, but the slider ends at 1, so it shows 1.
  QTest::newRow("above the range shows the maximum") << "1.50" << 1.;
}

//----------------------------------------------------------------------------
void qKivoItemDelegateTest::fractionEditorWritesEveryMove()
{
  QFETCH(QString, text);
  QFETCH(double, shown);
  EditedTable table(new QStandardItem(text));
  table.View.edit(table.index());
  ctkSliderWidget* slider = qobject_cast<ctkSliderWidget*>(table.editor());
  QVERIFY(slider);
  QCOMPARE(slider->value(), shown);
  QCOMPARE(slider->minimum(), 0.);
  QCOMPARE(slider->maximum(), 1.);
  QCOMPARE(slider->decimals(), 2);
  QVERIFY(slider->hasPopupSlider());
  // The editor has to cover the cell exactly.
  QCOMPARE(slider->geometry(), table.View.visualRect(table.index()));

  // No commit or closing is triggered here; the change of value alone must reach the model, in the
  // same two-decimal form that marks a fraction cell.
  slider->setValue(0.35);
  // Written while the editor is still open.
  QCOMPARE(table.Model.item(0)->text(), QString("0.35"));
  // The same slider is still there, so writing to the model did not close or replace the editor.
  QCOMPARE(table.editor(), static_cast<QWidget*>(slider));
}

//----------------------------------------------------------------------------
void qKivoItemDelegateTest::colorEditorOpensTheDialogAndWritesBack_data()
{
  QTest::addColumn<QStandardItem*>("item");
  QTest::addColumn<int>("role");
  QTest::newRow("colour decoration")
    << cell(QVariant(), QColor(Qt::red)) << int(Qt::DecorationRole);
  QTest::newRow("pixmap with colour in user role")
    << cell(QVariant(), swatch(), QColor(Qt::red)) << ColorUserRole;
}

//----------------------------------------------------------------------------
void qKivoItemDelegateTest::colorEditorOpensTheDialogAndWritesBack()
{
  QFETCH(QStandardItem*, item);
  QFETCH(int, role);
  EditedTable table(item);

  // The dialog opens inside edit(): answer it from the event loop.
  QColor offered;
  QTimer answer;
  connect(&answer, &QTimer::timeout,
          [&]()
          {
            // Null as long as no colour dialog is up; the timer then simply tries again 20 ms
            // later.
            QColorDialog* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (dialog)
            {
              // Stopped before accepting, so the dialog is answered once and the timer's state
              // tells that it was.
              answer.stop();
              offered = dialog->currentColor();
              dialog->setCurrentColor(Qt::blue);
              dialog->accept();
            }
          });
  answer.start(20);
  table.View.edit(table.index());
  // edit() returns only after the dialog is done, so a timer still running would mean that no
  // dialog was seen.
  QVERIFY(!answer.isActive());
  // The dialog must start from the cell's own colour, not from a default.
  QCOMPARE(offered, QColor(Qt::red));

  // The editor is closed from the event loop, some time after edit() has returned.
  QTRY_VERIFY(!table.editor());
  // The new colour goes back to the role it was read from, so a pixmap cell keeps its pixmap as
  // decoration.
  QCOMPARE(table.Model.data(table.index(), role).value<QColor>(), QColor(Qt::blue));
  // Text written here would stop the cell from counting as a colour cell.
  QVERIFY(table.Model.data(table.index(), Qt::EditRole).isNull());
}

//----------------------------------------------------------------------------
void qKivoItemDelegateTest::otherCellsGetTheStandardEditor()
{
  // One decimal only, so this is plain text and not a fraction.
  EditedTable table(new QStandardItem("0.7"));
  table.View.edit(table.index());
  QLineEdit* lineEdit = qobject_cast<QLineEdit*>(table.editor());
  QVERIFY(lineEdit);
  QCOMPARE(lineEdit->text(), QString("0.7"));
  lineEdit->setText("renamed");
  // Called directly, which tests the write without relying on how the view commits and closes.
  table.Delegate.setModelData(lineEdit, &table.Model, table.index());
  QCOMPARE(table.Model.item(0)->text(), QString("renamed"));
}

//----------------------------------------------------------------------------
void qKivoItemDelegateTest::foreignEditorsAreRefused_data()
{
  QTest::addColumn<QStandardItem*>("item");
  QTest::addColumn<QString>("warning");
  QTest::newRow("colour cell") << cell(QVariant(), QColor(Qt::red)) << "colorPicker is invalid";
  QTest::newRow("fraction cell") << cell("0.50") << "sliderWidget is invalid";
}

//----------------------------------------------------------------------------
void qKivoItemDelegateTest::foreignEditorsAreRefused()
{
  QFETCH(QStandardItem*, item);
  QFETCH(QString, warning);
  QStandardItemModel model;
  model.appendRow(item);
  const QModelIndex index = model.index(0, 0);
  const QMap<int, QVariant> before = model.itemData(index);
  qKivoItemDelegate delegate;
  QLineEdit foreign;
  // A valid fraction that differs from the cell's "0.50", so a wrong write in either direction
  // would be noticed.
  foreign.setText("0.90");

  // Announces one warning, from setEditorData; setModelData is expected to leave the model alone
  // without this message.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setEditorData.* failed: " + warning));
  delegate.setEditorData(&foreign, index);
  QCOMPARE(foreign.text(), QString("0.90"));
  delegate.setModelData(&foreign, &model, index);
  QCOMPARE(model.itemData(index), before);
}

//----------------------------------------------------------------------------
void qKivoItemDelegateTest::workingInThePopupSliderKeepsTheEditorOpen()
{
  EditedTable table(new QStandardItem("0.50"));
  // The table is the application's active window from the start; the X server's own activation,
  // which a loaded shared server delays, is not needed.
  QTRY_VERIFY(table.View.isActiveWindow());
  table.View.edit(table.index());
  ctkSliderWidget* slider = qobject_cast<ctkSliderWidget*>(table.editor());
  QVERIFY(slider);
  // The slider must have the focus first, as the rest of the test is about losing it.
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(slider));

  // A click into the pop-up slider (on its handle, in the middle) leaves the
  // editor open.
  slider->popup()->showPopup();
  QTRY_VERIFY(slider->popup()->isVisible());
  QSlider* popupSlider = slider->slider()->slider();
  // The pop-up is a window of its own, so a click in it looks like focus leaving the editor's
  // window.
  QVERIFY(popupSlider->window() == slider->popup());
  // At 0.50 the handle sits in the centre, so this click does not move it and the value can be
  // checked afterwards.
  QTest::mouseClick(popupSlider, Qt::LeftButton, Qt::NoModifier, popupSlider->rect().center());
  // The focus change of the click is delivered now; the editor would close on it.
  QCoreApplication::processEvents();
  QCOMPARE(table.editor(), static_cast<QWidget*>(slider));
  QCOMPARE(slider->value(), 0.5);

  // Focus leaving for a widget outside the editor closes it.
  slider->setValue(0.25);
  slider->popup()->hidePopup();
  // A child of the view, so it lies in the same window but outside the editor, and is deleted with
  // the view.
  QLineEdit* elsewhere = new QLineEdit(&table.View);
  elsewhere->show();
  elsewhere->setFocus();
  // Sent by hand, after the focus has been given to the other widget, so that closing does not
  // depend on the window system delivering the event.
  QFocusEvent focusOut(QEvent::FocusOut, Qt::MouseFocusReason);
  QApplication::sendEvent(slider, &focusOut);
  QTRY_VERIFY(!table.editor());
  // The value set before the focus left is kept when the editor closes.
  QCOMPARE(table.Model.item(0)->text(), QString("0.25"));
}

QTEST_MAIN(qKivoItemDelegateTest)
#include "qKivoItemDelegateTest.moc"
