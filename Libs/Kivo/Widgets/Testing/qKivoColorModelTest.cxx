/*
 * Checks the item model that presents a colour node as rows, and the list and table views built on
 * it. An edit travels from an item to the node, and the node's modified event brings the stored
 * value back into the rows; this loop must write once and must not feed itself. Nodes other than
 * user tables are shown but not edited. The "None" row and the filter for named entries shift rows
 * against entry indices, so the tests look at both numberings.
 */
#include "qKivoColorModel.h"

#include "qKivoColorListView.h"
#include "qKivoColorTableView.h"
#include "qKivoColors.h"

#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTimer>

#include <ctkSliderWidget.h>

#include <vtkCallbackCommand.h>
#include <vtkColorTransferFunction.h>
#include <vtkCommand.h>
#include <vtkKivoColorTableNode.h>
#include <vtkKivoColors.h>
#include <vtkKivoProceduralColorNode.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

namespace
{
/// A user colour table of \a count entries: entry i is (i/count, 0.5, 1 - i/count), opaque,
/// named "color i".
vtkSmartPointer<vtkKivoColorTableNode> userTable(int count)
{
  // The returned smart pointer holds the reference, so the table lives as long as the test keeps
  // it. The user type is what makes the table editable in a table view.
  auto table = vtkSmartPointer<vtkKivoColorTableNode>::New();
  table->SetTypeToUser();
  table->SetNumberOfColors(count);
  for (int entry = 0; entry < count; ++entry)
  {
    // The conversion to double avoids integer division. With a count of 4, entry 1 is (0.25, 0.5,
    // 0.75).
    table->SetColor(entry, QString("color %1").arg(entry).toUtf8().constData(),
                    double(entry) / count, 0.5, 1. - double(entry) / count, 1.);
  }
  table->SetNamesInitialised(true);
  return table;
}

/// Counts the node's modified events.
struct ModifiedCounter
{
  // The observed object keeps the command, and the command holds a plain pointer to this counter.
  // The counter must stay in place for as long as the object may still be modified.
  explicit ModifiedCounter(vtkObject* object)
  {
    this->Command->SetClientData(this);
    // VTK takes a plain function pointer, which a lambda without captures converts to. The counter
    // is therefore reached through the client data.
    this->Command->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                               { ++static_cast<ModifiedCounter*>(clientData)->Count; });
    object->AddObserver(vtkCommand::ModifiedEvent, this->Command);
  }
  vtkNew<vtkCallbackCommand> Command;
  int Count = 0;
};

/// The three colorSelected() signals of a list view, as text in the order they came.
struct SelectionRecord
{
  // The connections write into one list, so a comparison checks the order of the signals as well
  // as their values. The lambdas hold the address of this record, and Context ends the connections
  // when the record goes.
  explicit SelectionRecord(qKivoColorListView& view)
  {
    QObject::connect(&view, QOverload<int>::of(&qKivoColorListView::colorSelected), &this->Context,
                     [this](int index) { this->Signals << QString("index %1").arg(index); });
    QObject::connect(&view, QOverload<const QColor&>::of(&qKivoColorListView::colorSelected),
                     &this->Context,
                     [this](const QColor& color) {
                       this->Signals << (color.isValid() ? color.name(QColor::HexArgb) : "invalid");
                     });
    // A null name is told apart from an empty one: the first means that there is no entry, the
    // second would be an entry without a name.
    QObject::connect(&view, QOverload<const QString&>::of(&qKivoColorListView::colorSelected),
                     &this->Context,
                     [this](const QString& name)
                     { this->Signals << (name.isNull() ? QString("null name") : "name " + name); });
  }
  QObject Context;
  QStringList Signals;
};
} // namespace

class qKivoColorModelTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void noneRowAndEntryRows();
  void opacityIsTextBesideAnOpaqueSwatch();
  void nameEditIsWrittenOnceAndShownAsStored();
  void proceduralNodesAreNeverWritten();
  void settingTheSameNodeTwiceObservesItOnce();
  void sharedColorAndLabelColumn();
  void fixedViewColors();

  void listViewReportsTheCurrentEntry();
  void listViewNoneRowReportsNoEntry();
  void namedColorsFilter();

  void tableViewEditsOnlyUserTables_data();
  void tableViewEditsOnlyUserTables();
  void tableViewEditsInPlace();
  void tableViewRowFromColorIndex();
};

//----------------------------------------------------------------------------
void qKivoColorModelTest::noneRowAndEntryRows()
{
  auto table = userTable(3);
  qKivoColorModel model;
  model.setKivoColorNode(table);
  model.setNoneEnabled(true);
  // Three entries and the "None" row, which comes first and moves entry i to row i + 1.
  QCOMPARE(model.rowCount(), 4);
  QCOMPARE(model.columnCount(), 3);
  QCOMPARE(model.item(0, 0)->text(), QString("None"));
  // The "None" row has an item in the first column alone, so code walking the rows must expect
  // null in the others.
  QVERIFY(!model.item(0, 1));
  QCOMPARE(model.colorFromItem(model.item(0, 0)), -1);
  for (int row = 1; row < 4; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      // The items of a row carry the entry index in every column, so an entry can be found from
      // whichever cell is at hand.
      QCOMPARE(model.item(row, column)->data(qKivoColorModel::ColorEntryRole).toInt(), row - 1);
    }
  }
  for (int row = 0; row < 4; ++row)
  {
    // The vertical header numbers the rows, not the entries: beside entry 0 it says 1 while "None"
    // is shown.
    QCOMPARE(model.headerData(row, Qt::Vertical).toInt(), row);
  }
  QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Label"));
  QVERIFY(!model.qcolorFromColor(-1).isValid());
  QVERIFY(model.nameFromColor(-1).isNull());
  QCOMPARE(model.nameFromColor(2), QString("color 2"));
  QCOMPARE(model.colorFromName("color 1"), 1);
  // The arguments are entry and column. Entry 1 is in row 2 because of the "None" row.
  QCOMPARE(model.itemFromColor(1, 2), model.item(2, 2));
  // -1 stands for "None" when asking an item for its entry, but there is no way back from -1 to an
  // item.
  QVERIFY(!model.itemFromColor(-1, 0));

  model.setNoneEnabled(false);
  QCOMPARE(model.rowCount(), 3);
  QCOMPARE(model.colorFromItem(model.item(0, 0)), 0);
  model.setKivoColorNode(nullptr);
  QCOMPARE(model.rowCount(), 0);
}

//----------------------------------------------------------------------------
void qKivoColorModelTest::opacityIsTextBesideAnOpaqueSwatch()
{
  auto table = userTable(2);
  table->SetColor(1, 1., 0., 0., 0.5);
  qKivoColorModel model;
  model.setKivoColorNode(table);
  QCOMPARE(model.item(1, 2)->text(), QString("0.50"));
  QCOMPARE(model.item(0, 2)->text(), QString("1.00"));
  // The role holds the colour without its opacity. The 0.5 shows up as text in the third column
  // and in qcolorFromColor().
  QCOMPARE(model.item(1, 0)->data(qKivoColorModel::ColorRole).value<QColor>(), QColor(Qt::red));
  const QPixmap swatch = model.item(1, 0)->data(Qt::DecorationRole).value<QPixmap>();
  QVERIFY(!swatch.isNull());
  QCOMPARE(swatch.toImage().pixelColor(swatch.width() / 2, swatch.height() / 2), QColor(Qt::red));
  QCOMPARE(model.item(1, 0)->sizeHint(), swatch.size());
  QCOMPARE(model.item(1, 0)->toolTip(), QString("color 1"));
  // Half of 255 is 127.5, which becomes 128.
  QCOMPARE(model.qcolorFromColor(1), QColor(255, 0, 0, 128));
}

//----------------------------------------------------------------------------
void qKivoColorModelTest::nameEditIsWrittenOnceAndShownAsStored()
{
  auto table = userTable(8);
  qKivoColorModel model;
  model.setKivoColorNode(table);
  // Attached after the table is filled and set on the model, so it counts the edits below and
  // nothing else.
  ModifiedCounter modified(table);
  model.item(5, 1)->setText("liver");
  // The write makes the node report a change, and the model updates its rows in answer. If that
  // update were written back as another edit, the count would go above 1.
  QCOMPARE(modified.Count, 1);
  QCOMPARE(QString(table->GetColorName(5)), QString("liver"));
  QCOMPARE(model.item(5, 1)->text(), QString("liver"));
  QCOMPARE(model.item(5, 0)->toolTip(), QString("liver"));

  // Changes made on the node reach the rows.
  table->SetColorName(5, "spleen");
  QCOMPARE(model.item(5, 1)->text(), QString("spleen"));

  // Opacity is edited as text. The nearest 8-bit step to 0.25 is 64/255, about 0.251, so the test
  // compares two decimals and whole percents instead of exact values.
  model.item(2, 2)->setText("0.25");
  double rgba[4];
  table->GetColor(2, rgba);
  QCOMPARE(model.item(2, 2)->text(), QString("0.25")); // the table keeps 8-bit opacities
  QCOMPARE(qRound(rgba[3] * 100), 25);
  model.item(3, 0)->setData(QColor(Qt::green), qKivoColorModel::ColorRole);
  table->GetColor(3, rgba);
  // The colour is compared without its alpha, since opacity has its own column.
  QCOMPARE(QColor::fromRgbF(rgba[0], rgba[1], rgba[2]), QColor(Qt::green));
}

//----------------------------------------------------------------------------
void qKivoColorModelTest::proceduralNodesAreNeverWritten()
{
  vtkNew<vtkKivoProceduralColorNode> procedural;
  procedural->GetColorTransferFunction()->AddRGBPoint(0., 1., 0., 0.);
  procedural->GetColorTransferFunction()->AddRGBPoint(1., 0., 0., 1.);
  qKivoColorModel model;
  model.setKivoColorNode(procedural);
  // One row for each point of the transfer function.
  QCOMPARE(model.rowCount(), 2);
  const vtkMTimeType before = procedural->GetMTime();
  // Sets the items directly, without a view whose edit triggers could stop the edit, so the model
  // itself has to refuse to write.
  model.item(0, 0)->setData(QColor(Qt::green), qKivoColorModel::ColorRole);
  model.item(0, 2)->setText("0.30");
  // VTK raises the modification time with each Modified() call, so an equal time shows that the
  // node was not touched.
  QCOMPARE(procedural->GetMTime(), before);
  double rgba[4];
  procedural->GetColor(0, rgba);
  QCOMPARE(QColor::fromRgbF(rgba[0], rgba[1], rgba[2], rgba[3]), QColor(Qt::red));
}

//----------------------------------------------------------------------------
void qKivoColorModelTest::settingTheSameNodeTwiceObservesItOnce()
{
  auto table = userTable(3);
  qKivoColorModel model;
  model.setKivoColorNode(table);
  model.item(1, 1)->setText("changed in the view");
  model.setKivoColorNode(table);
  // The second setting rebuilt the rows from the node.
  QCOMPARE(model.item(1, 1)->text(), QString("changed in the view"));

  // Created after both settings, so it records the answer to the next change alone. A node
  // observed twice would update the rows twice and give 2.
  QSignalSpy rebuilt(&model, SIGNAL(dataChanged(QModelIndex, QModelIndex, QVector<int>)));
  table->Modified();
  QCOMPARE(rebuilt.count(), 1);

  model.setKivoColorNode(nullptr);
  // Taking the node away may itself have changed items, so the count starts again before the node
  // is modified.
  rebuilt.clear();
  table->Modified();
  QCOMPARE(rebuilt.count(), 0);
}

//----------------------------------------------------------------------------
void qKivoColorModelTest::sharedColorAndLabelColumn()
{
  auto table = userTable(2);
  qKivoColorModel model;
  // Puts the name into the column of the swatch. The count of three columns does not shrink,
  // although one of them is no longer used for the name.
  model.setLabelColumn(0);
  model.setKivoColorNode(table);
  QCOMPARE(model.columnCount(), 3);
  QStandardItem* item = model.item(1, 0);
  QCOMPARE(item->text(), QString("color 1"));
  QVERIFY(!item->data(Qt::DecorationRole).value<QPixmap>().isNull());
  // The name is already the item's text, so there is no tool tip. The size hint is left unset too,
  // where an item showing just a swatch takes the size of the swatch.
  QCOMPARE(item->toolTip(), QString(""));
  QVERIFY(!item->data(Qt::SizeHintRole).isValid());

  // Column 3 lies past the three existing ones, so the model grows to four.
  model.setCheckableColumn(3);
  QCOMPARE(model.columnCount(), 4);
  // Set again so that the rows are rebuilt with an item in the new column.
  model.setKivoColorNode(table);
  QVERIFY(model.item(1, 3)->isCheckable());
}

//----------------------------------------------------------------------------
void qKivoColorModelTest::fixedViewColors()
{
  // Components run from 0 to 255 and are cut, not rounded: 12.9 gives 12 and 0.5 gives 0. The
  // result is opaque.
  QCOMPARE(qKivoColors::fromVTKColor(vtkColor3d(12.9, 255., 0.5)), QColor(12, 255, 0, 255));
  const vtkColor3d red = vtkKivoColors::sliceRed();
  // The casts to int cut in the same way as the conversion tested above, so both sides agree for
  // fractional components too.
  QCOMPARE(qKivoColors::sliceRed(), QColor(int(red[0]), int(red[1]), int(red[2])));
  const vtkColor3d blue = vtkKivoColors::threeDViewBlue();
  QCOMPARE(qKivoColors::threeDViewBlue(), QColor(int(blue[0]), int(blue[1]), int(blue[2])));
}

//----------------------------------------------------------------------------
void qKivoColorModelTest::listViewReportsTheCurrentEntry()
{
  auto table = userTable(12);
  table->SetColor(7, 0.2, 0.4, 0.6, 0.5);
  qKivoColorListView view;
  SelectionRecord record(view);
  view.resize(200, 400);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));

  view.setKivoColorNode(table);
  // A new node leaves the view without a current entry, and nothing is reported until one is
  // chosen.
  QVERIFY(!view.currentIndex().isValid());
  QVERIFY(record.Signals.isEmpty());
  QCOMPARE(view.editTriggers(), QAbstractItemView::NoEditTriggers);

  const QModelIndex entry7 = view.model()->index(7, 0);
  // Twelve entries need not fit into the view, and a click outside the visible part would miss the
  // entry.
  view.scrollTo(entry7);
  QTRY_VERIFY(view.viewport()->rect().contains(view.visualRect(entry7).center()));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                    view.visualRect(entry7).center());
  // The order is index, colour, name, and the colour includes the opacity of 0.5.
  QCOMPARE(record.Signals,
           QStringList() << "index 7" << QColor::fromRgbF(0.2, 0.4, 0.6, 0.5).name(QColor::HexArgb)
                         << "name color 7");
  view.grab().save("qKivoColorListView.png");

  // A new node leaves no current entry again, silently.
  record.Signals.clear();
  view.setKivoColorNode(userTable(3).GetPointer());
  QVERIFY(!view.currentIndex().isValid());
  QVERIFY(record.Signals.isEmpty());
}

//----------------------------------------------------------------------------
void qKivoColorModelTest::listViewNoneRowReportsNoEntry()
{
  auto table = userTable(3);
  qKivoColorListView view;
  SelectionRecord record(view);
  view.setKivoColorNode(table);
  // Enabled after the node was set, so the rows are rebuilt and row 0 becomes "None".
  view.colorModel()->setNoneEnabled(true);
  view.setCurrentIndex(view.model()->index(0, 0));
  // "None" is reported as a choice through the same signals, with values that belong to no entry:
  // -1, an invalid colour and a null name.
  QCOMPARE(record.Signals, QStringList() << "index -1"
                                         << "invalid"
                                         << "null name");
}

//----------------------------------------------------------------------------
void qKivoColorModelTest::namedColorsFilter()
{
  auto table = userTable(5);
  // Colour nodes leave unnamed entries without a name; some colour files call them "(none)".
  table->SetColorName(1, "(none)");
  // A null name removes the entry's name. It is filtered out just like "(none)" on entry 1.
  table->SetColorName(3, nullptr);
  qKivoColorListView list;
  qKivoColorTableView tableView;
  list.setKivoColorNode(table);
  tableView.setKivoColorNode(table);
  list.colorModel()->setNoneEnabled(true);

  list.setShowOnlyNamedColors(true);
  tableView.setShowOnlyNamedColors(true);
  QVERIFY(list.showOnlyNamedColors());
  QVERIFY(tableView.showOnlyNamedColors());
  // Entries 0, 2 and 4 have names. "None" passes the filter although it stands for no entry.
  QCOMPARE(list.model()->rowCount(), 4); // "None" and three named entries
  QCOMPARE(tableView.model()->rowCount(), 3);
  QCOMPARE(list.model()->index(0, 0).data().toString(), QString("None"));

  // The filter survives a node change.
  table->SetColorName(4, "");
  tableView.setKivoColorNode(table);
  // An empty name counts as unnamed too, so of the five entries 0 and 2 are left.
  QCOMPARE(tableView.model()->rowCount(), 2);

  list.setShowOnlyNamedColors(false);
  tableView.setShowOnlyNamedColors(false);
  QVERIFY(!list.showOnlyNamedColors());
  // The filter hides rows without removing them: all five entries and "None" are back.
  QCOMPARE(list.model()->rowCount(), 6);
  QCOMPARE(tableView.model()->rowCount(), 5);
}

//----------------------------------------------------------------------------
void qKivoColorModelTest::tableViewEditsOnlyUserTables_data()
{
  // The column names must match the variables that QFETCH reads in the test, which runs once for
  // each row added here.
  QTest::addColumn<int>("type");
  QTest::addColumn<bool>("editable");
  QTest::newRow("user table") << int(vtkKivoColorNode::User) << true;
  QTest::newRow("table read from a file") << int(vtkKivoColorNode::File) << false;
  QTest::newRow("built-in table") << 2 << false;
}

//----------------------------------------------------------------------------
void qKivoColorModelTest::tableViewEditsOnlyUserTables()
{
  QFETCH(int, type);
  QFETCH(bool, editable);
  auto table = userTable(4);
  // Changed after the table is filled, so the cases differ in their type and in nothing else.
  table->SetType(type);
  qKivoColorTableView view;
  view.resize(300, 200);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  view.setKivoColorNode(table);
  QCOMPARE(view.editTriggers() != QAbstractItemView::NoEditTriggers, editable);

  const QModelIndex name = view.model()->index(1, 1);
  // The first click makes the cell current, so that the double click meets it as a user's would.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                    view.visualRect(name).center());
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                     view.visualRect(name).center());
  // indexWidget() returns the open editor of a cell, or null when the double click opened none.
  QCOMPARE(view.indexWidget(name) != nullptr, editable);

  // A list view never edits.
  qKivoColorListView list;
  list.setKivoColorNode(table);
  QCOMPARE(list.editTriggers(), QAbstractItemView::NoEditTriggers);
}

//----------------------------------------------------------------------------
void qKivoColorModelTest::tableViewEditsInPlace()
{
  auto table = userTable(4);
  qKivoColorTableView view;
  view.resize(300, 200);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  view.setKivoColorNode(table);

  // Name: the standard text editor.
  const QModelIndex name = view.model()->index(2, 1);
  view.edit(name);
  // The editor belongs to the view. After it closes, the pointer must not be used again.
  QLineEdit* lineEdit = qobject_cast<QLineEdit*>(view.indexWidget(name));
  QVERIFY(lineEdit);
  lineEdit->setText("kidney");
  QTest::keyClick(lineEdit, Qt::Key_Return);
  // The view removes a closed editor through the event loop, so the test has to wait for it.
  QTRY_VERIFY(!view.indexWidget(name));
  QCOMPARE(QString(table->GetColorName(2)), QString("kidney"));
  QCOMPARE(name.data().toString(), QString("kidney"));

  // Opacity: a slider that writes at every move.
  const QModelIndex opacity = view.model()->index(1, 2);
  view.edit(opacity);
  ctkSliderWidget* slider = qobject_cast<ctkSliderWidget*>(view.indexWidget(opacity));
  QVERIFY(slider);
  slider->setValue(0.4);
  double rgba[4];
  table->GetColor(1, rgba);
  // The value is in the table while the slider is still open: it was not committed by closing the
  // editor.
  QCOMPARE(qRound(rgba[3] * 100), 40);
  // The slider gets no key that would end the edit, so the delegate's signal is sent by hand to
  // make the view close it.
  emit view.itemDelegate()->closeEditor(slider);
  QTRY_VERIFY(!view.indexWidget(opacity));

  // Colour: the colour dialog, answered from the event loop.
  const QModelIndex color = view.model()->index(3, 0);
  // The dialog is modal and may keep edit() from returning, so the answer has to come from a timer
  // started beforehand. It looks for the dialog every 20 ms and stops itself before accepting, so
  // it answers once.
  QTimer answer;
  connect(&answer, &QTimer::timeout,
          [&]()
          {
            if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget()))
            {
              answer.stop();
              dialog->setCurrentColor(QColor(Qt::magenta));
              dialog->accept();
            }
          });
  answer.start(20);
  view.edit(color);
  // The timer stops when it has found the dialog, so a dialog that never appears fails here after
  // the time limit.
  QTRY_VERIFY(!answer.isActive());
  QTRY_VERIFY(!view.indexWidget(color));
  table->GetColor(3, rgba);
  QCOMPARE(QColor::fromRgbF(rgba[0], rgba[1], rgba[2]), QColor(Qt::magenta));
  QCOMPARE(color.data(qKivoColorModel::ColorRole).value<QColor>(), QColor(Qt::magenta));
  view.grab().save("qKivoColorTableView.png");
}

//----------------------------------------------------------------------------
void qKivoColorModelTest::tableViewRowFromColorIndex()
{
  auto table = userTable(5);
  table->SetColorName(2, "(none)");
  qKivoColorTableView view;
  view.setKivoColorNode(table);
  // Without a filter and without a "None" row, row and entry index are equal.
  QCOMPARE(view.rowFromColorIndex(3), 3);
  QCOMPARE(view.rowFromColorName("color 4"), 4);
  // The last entry is 4; an index past it gives -1, as an unknown name does.
  QCOMPARE(view.rowFromColorIndex(9), -1);
  QCOMPARE(view.rowFromColorName("no such colour"), -1);
  view.setShowOnlyNamedColors(true);
  QCOMPARE(view.rowFromColorIndex(2), -1);
  // Entry 2 is hidden by the filter, so entry 3 moves up from row 3 to row 2. The result is a row
  // of the filtered view, not of the model behind it.
  QCOMPARE(view.rowFromColorIndex(3), 2);
}

QTEST_MAIN(qKivoColorModelTest)
#include "qKivoColorModelTest.moc"
