/*
 * Drives the segments table view with synthetic mouse, key and menu input and compares the
 * segmentation and display nodes, the model and the widget state with expected values. Tests build
 * a small scene, hand its node to a view, act on the view and read the result back from the scene,
 * so both directions between widget and node are covered. Tests that click cells or look at
 * visibility show the window first, because an unshown child never counts as visible. Two helper
 * types stand in for the user's answer to the clear question and count VTK events.
 */
#include "qKivoSegmentsTableView.h"

#include "qKivoSegmentsModel.h"
#include "qKivoSegmentsTesting.h"
#include "qKivoSortFilterSegmentsProxyModel.h"
#include "vtkKivoSegmentationTesting.h"

#include "vtkOrvexSegmentationsModuleLogic.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <vtkCallbackCommand.h>

namespace
{
/// A table whose clear question is answered by clicking the shown box's button of that text.
class AnsweringTableView : public qKivoSegmentsTableView
{
public:
  // Must equal a button's text exactly, including case. If no button has this text, nothing is
  // clicked and askToClear() returns null.
  QString Answer;
  // Text of the last box passed to askToClear(). It stays empty while nothing has been asked, so a
  // test can tell that the question came up.
  QString Question;

protected:
  // Shows the box without running its own event loop, so the test is not blocked waiting for a
  // user. The click goes through the real button, which lets the box record it, and
  // clickedButton() then yields that button. The box is only hidden here, not deleted, because the
  // caller still owns it and compares the returned button.
  QAbstractButton* askToClear(QMessageBox* box) override
  {
    this->Question = box->text();
    box->show();
    for (QAbstractButton* button : box->buttons())
    {
      if (button->text() == this->Answer)
      {
        QTest::mouseClick(button, Qt::LeftButton);
      }
    }
    QAbstractButton* clicked = box->clickedButton();
    box->hide();
    return clicked;
  }
};

/// Counts a VTK object's events of one kind.
struct EventCounter
{
  // Passes its own address as client data because the callback is a plain function pointer: the
  // lambda may not capture anything and has to find Count through that pointer.
  EventCounter(vtkObject* object, unsigned long event)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                               { ++static_cast<EventCounter*>(clientData)->Count; });
    object->AddObserver(event, this->Command);
  }
  int Count = 0;
  vtkNew<vtkCallbackCommand> Command;
};
} // namespace

// Qt Test runs the private slots in the order they are declared and skips the ones ending in
// _data, which supply the rows for the slot of the same name. Each row is a separate run with its
// own scene and view.
class qKivoSegmentsTableViewTest : public QObject
{
  Q_OBJECT

  /// Clicks the cell of the segment in the model's column.
  static void clickCell(qKivoSegmentsTableView& view, const QString& segmentID, int column)
  {
    // Looks the segment up through the proxy, since the table shows proxy rows. A segment that is
    // filtered out or hidden gives an invalid index and stops the helper here. QVERIFY returns
    // without a value on failure, which is why the helper is void.
    const QModelIndex index = view.sortFilterProxyModel()->indexFromSegmentID(segmentID, column);
    QVERIFY(index.isValid());
    QTableView* table = view.tableWidget();
    // The cell has to be inside the viewport before its rectangle is taken, otherwise the click
    // would land outside the visible area.
    table->scrollTo(index);
    // Item views receive mouse input on their viewport, and visualRect() is in viewport
    // coordinates, so the click goes there and not to the table itself.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(index).center());
  }

  static void showView(QWidget& view)
  {
    view.resize(400, 300);
    view.show();
    // Clicks and isVisible() checks depend on the window being laid out and on screen, so wait for
    // it before returning.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
  }

  /// The texts of the open context menu's entries (no separators) and the menu.
  static QMenu* openMenu(qKivoSegmentsTableView& view, QStringList& texts)
  {
    // Needs the view's menu to open without blocking, since sendEvent() must return before the
    // entries can be read. The menu is found as a child of the view, so an earlier one has to be
    // gone first. Without a menu the result is null and the list is empty.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&view, &event);
    QMenu* menu = view.findChild<QMenu*>();
    texts.clear();
    if (menu)
    {
      for (QAction* action : menu->actions())
      {
        if (!action->isSeparator())
        {
          texts << action->text();
        }
      }
    }
    return menu;
  }

  // Returns the first entry whose text matches exactly, or null when there is none.
  static QAction* menuAction(QMenu* menu, const QString& text)
  {
    for (QAction* action : menu->actions())
    {
      if (action->text() == text)
      {
        return action;
      }
    }
    return nullptr;
  }

private Q_SLOTS:
  void messages();
  void statusClicksCycle();
  void visibilityClickShowsAllViews();
  void readOnlyKeepsStatusAndMenuEntries();
  void selectionSurvivesReset();
  void arrowKeysAtTheEdgesAreConsumed_data();
  void arrowKeysAtTheEdgesAreConsumed();
  void filterStateIsWrittenOnceAfterQuiet();
  void filterStateIsReadFromTheNode_data();
  void filterStateIsReadFromTheNode();
  void filterTextsRoundTrip_data();
  void filterTextsRoundTrip();
  void menuWithoutSelection();
  void moveSelectedSegments_data();
  void moveSelectedSegments();
  void statusFromTheMenu();
  void clearAsksFirst_data();
  void clearAsksFirst();
  void showOnlySelectedLeavesHiddenList();
};

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewTest::messages()
{
  qKivoSegmentsTableView view;
  showView(view);
  QLabel* message = view.findChild<QLabel*>("SegmentsTableMessageLabel");
  QVERIFY(message);
  // These checks follow showView() on purpose: in an unshown window isVisible() is false for every
  // child, and they would pass whatever the view does.
  QVERIFY(!message->isVisible());
  QVERIFY(!view.findChild<QWidget*>("FilterBar")->isVisible());
  QVERIFY(!view.layerColumnVisible());
  QVERIFY(view.opacityColumnVisible());
  QVERIFY(!view.readOnly());

  qKivoSegmentsTestingScene scene(0);
  // A node that is not a segmentation counts as none.
  view.setSegmentationNode(scene.Display);
  QVERIFY(!view.segmentationNode());
  QCOMPARE(message->text(), QString("No node is selected"));
  QVERIFY(message->isVisible());

  view.setSegmentationNode(scene.Node);
  QCOMPARE(message->text(), QString("Empty segmentation"));
  // One segment is enough to take the message away. The view learns of it from the node's events,
  // as nothing is called on the view in between.
  scene.add(1);
  QVERIFY(!message->isVisible());
  QCOMPARE(view.segmentCount(), 1);

  // Events of a node no longer shown do not reach the widget.
  qKivoSegmentsTestingScene other(0);
  view.setSegmentationNode(other.Node);
  QCOMPARE(message->text(), QString("Empty segmentation"));
  // Changes the first node after the view has moved on to the second. If the old observers were
  // still connected, the added segment could show up in the count or remove the message.
  scene.segmentation()->RemoveSegment("s1");
  scene.add(2);
  QCOMPARE(message->text(), QString("Empty segmentation"));
  QCOMPARE(view.segmentCount(), 0);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewTest::statusClicksCycle()
{
  qKivoSegmentsTestingScene scene(2);
  qKivoSegmentsTableView view;
  view.setSegmentationNode(scene.Node);
  showView(view);
  // The list starts with the status before any click and gains one entry per click, so a single
  // comparison checks the whole sequence.
  QList<int> seen{ vtkOrvexSegmentationsModuleLogic::GetSegmentStatus(scene.segment("s2")) };
  for (int click = 0; click < 5; ++click)
  {
    clickCell(view, "s2", view.model()->statusColumn());
    seen << vtkOrvexSegmentationsModuleLogic::GetSegmentStatus(scene.segment("s2"));
  }
  // The first three clicks go from 0 over 1 and 2 to 3. From there a click leads back to 2 and not
  // to 0, so the fourth and fifth give 2 and 3. A segment once completed never returns to not
  // started by clicking.
  QCOMPARE(seen, QList<int>({ 0, 1, 2, 3, 2, 3 }));
  QCOMPARE(vtkOrvexSegmentationsModuleLogic::GetSegmentStatus(scene.segment("s1")), 0);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewTest::visibilityClickShowsAllViews()
{
  qKivoSegmentsTestingScene scene(2);
  // Turns off the overall flag and the three per-view flags, so the click has to bring back all
  // four. Restoring only the overall flag would leave the segment invisible in every view.
  scene.Display->SetSegmentVisibility("s1", false);
  scene.Display->SetSegmentVisibility3D("s1", false);
  scene.Display->SetSegmentVisibility2DFill("s1", false);
  scene.Display->SetSegmentVisibility2DOutline("s1", false);
  qKivoSegmentsTableView view;
  view.setSegmentationNode(scene.Node);
  showView(view);
  clickCell(view, "s1", view.model()->visibilityColumn());
  QVERIFY(scene.Display->GetSegmentVisibility("s1"));
  QVERIFY(scene.Display->GetSegmentVisibility3D("s1"));
  QVERIFY(scene.Display->GetSegmentVisibility2DFill("s1"));
  QVERIFY(scene.Display->GetSegmentVisibility2DOutline("s1"));

  // Hiding a shown segment leaves its three views as they are.
  scene.Display->SetSegmentVisibility3D("s2", false);
  clickCell(view, "s2", view.model()->visibilityColumn());
  QVERIFY(!scene.Display->GetSegmentVisibility("s2"));
  QVERIFY(!scene.Display->GetSegmentVisibility3D("s2"));
  QVERIFY(scene.Display->GetSegmentVisibility2DFill("s2"));
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewTest::readOnlyKeepsStatusAndMenuEntries()
{
  // A read-only list used to let status clicks and the menu's status, move and clear entries
  // change segments.
  qKivoSegmentsTestingScene scene(3);
  qKivoSegmentsTableView view;
  view.setSegmentationNode(scene.Node);
  view.setReadOnly(true);
  QVERIFY(view.readOnly());
  QCOMPARE(view.tableWidget()->editTriggers(), QAbstractItemView::NoEditTriggers);
  showView(view);
  // Read-only covers the segments' data but not their display: the status click must leave s2 at
  // 0, while the click on the visibility column still hides it.
  clickCell(view, "s2", view.model()->statusColumn());
  QCOMPARE(vtkOrvexSegmentationsModuleLogic::GetSegmentStatus(scene.segment("s2")), 0);
  clickCell(view, "s2", view.model()->visibilityColumn());
  QVERIFY(!scene.Display->GetSegmentVisibility("s2"));

  view.setSelectedSegmentIDs({ "s2" });
  QStringList texts;
  QMenu* menu = openMenu(view, texts);
  QVERIFY(menu);
  // Collects the disabled entries in menu order and compares the full list, so an entry that is
  // wrongly enabled fails as much as one wrongly disabled. Show only selected segments, Jump
  // slices and the two Show entries for filter bar and layer column must stay enabled.
  QStringList disabled;
  for (QAction* action : menu->actions())
  {
    if (!action->isSeparator() && !action->isEnabled())
    {
      disabled << action->text();
    }
  }
  QCOMPARE(disabled,
           QStringList({ "Move selected segments up", "Move selected segments down", "Not started",
                         "In progress", "Completed", "Flagged", "Clear selected segments" }));
  menu->close();
  // Leaving read-only mode has to bring back exactly the two edit triggers, not just any editing.
  view.setReadOnly(false);
  QCOMPARE(view.tableWidget()->editTriggers(),
           QAbstractItemView::EditTriggers(QAbstractItemView::DoubleClicked |
                                           QAbstractItemView::EditKeyPressed));
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewTest::selectionSurvivesReset()
{
  qKivoSegmentsTestingScene scene(4);
  qKivoSegmentsTableView view;
  view.setSegmentationNode(scene.Node);
  QSignalSpy changed(&view, &qKivoSegmentsTableView::selectionChanged);
  view.setSelectedSegmentIDs({ "s3", "s1" });
  // The IDs come back in row order, not in the order they were given: s3, s1 is read as s1, s3.
  QCOMPARE(view.selectedSegmentIDs(), QStringList({ "s1", "s3" }));
  // The number of signals for one call is left open here; only the absence of a signal for an
  // unchanged selection is checked exactly.
  QVERIFY(changed.count() > 0);

  // The same list again: nothing happens.
  changed.clear();
  view.setSelectedSegmentIDs({ "s1", "s3" });
  QCOMPARE(changed.count(), 0);

  QSignalSpy reset(view.model(), &QAbstractItemModel::modelReset);
  // The event makes the model reset, and a reset drops what a selection model holds. The view
  // therefore has to remember the IDs and select their new rows again.
  scene.Node->InvokeEvent(vtkKivoSegmentationNode::SegmentationChangedEvent);
  QCOMPARE(reset.count(), 1);
  QCOMPARE(view.selectedSegmentIDs(), QStringList({ "s1", "s3" }));

  // None of the IDs shown: the selection is cleared.
  view.setHideSegments({ "s2" });
  // s2 exists but is on the hide list, and nope does not exist. The earlier selection of s1 and s3
  // must not survive such a request.
  view.setSelectedSegmentIDs({ "s2", "nope" });
  QVERIFY(view.selectedSegmentIDs().isEmpty());

  qKivoSegmentsTableView empty;
  // ignoreMessage() also fails the test if the message never comes, so the critical message is
  // required here and not merely tolerated.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("segmentation node is not set"));
  empty.setSelectedSegmentIDs({ "s1" });
  empty.setSelectedSegmentIDs({});
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewTest::arrowKeysAtTheEdgesAreConsumed_data()
{
  // Rows and columns are those of a table with three segments and the layer column shown, so rows
  // run from 0 to 2 and column 5 is the last one. The last two rows are the counter-check that
  // ordinary moves still get through.
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("column");
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("consumed");
  QTest::newRow("up in the first row") << 0 << 3 << int(Qt::Key_Up) << true;
  QTest::newRow("down in the last row") << 2 << 3 << int(Qt::Key_Down) << true;
  QTest::newRow("left in the first column") << 1 << 0 << int(Qt::Key_Left) << true;
  QTest::newRow("right in the last column") << 1 << 5 << int(Qt::Key_Right) << true;
  QTest::newRow("down in between moves") << 1 << 3 << int(Qt::Key_Down) << false;
  QTest::newRow("left in between moves") << 1 << 3 << int(Qt::Key_Left) << false;
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewTest::arrowKeysAtTheEdgesAreConsumed()
{
  QFETCH(int, row);
  QFETCH(int, column);
  QFETCH(int, key);
  QFETCH(bool, consumed);
  qKivoSegmentsTestingScene scene(3);
  qKivoSegmentsTableView view;
  view.setSegmentationNode(scene.Node);
  // Set before the index is taken, since the column numbers in the data count on this column being
  // shown.
  view.setLayerColumnVisible(true);
  showView(view);
  QTableView* table = view.tableWidget();
  const QModelIndex start = table->model()->index(row, column);
  table->setCurrentIndex(start);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  // Calls the filter directly to read its answer; true means the key goes no further. The key
  // click below then sends the same key the normal way and checks the effect. Down from row 1
  // gives false and moves the current cell, while Down from row 2 gives true and leaves it in
  // place.
  QCOMPARE(view.eventFilter(table, &press), consumed);
  QTest::keyClick(table, Qt::Key(key));
  QCOMPARE(table->currentIndex() == start, consumed);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewTest::filterStateIsWrittenOnceAfterQuiet()
{
  qKivoSegmentsTestingScene scene(3);
  qKivoSegmentsTableView view;
  view.setSegmentationNode(scene.Node);
  showView(view);
  view.setFilterBarVisible(true);
  QVERIFY(view.filterBarVisible());
  // Attached after the node is set and the filter bar is shown, so changes from that setup are not
  // counted.
  EventCounter modified(scene.Node, vtkCommand::ModifiedEvent);

  QLineEdit* search = view.findChild<QLineEdit*>("FilterLineEdit");
  QVERIFY(search);
  // Three typed letters and two button clicks make five changes of the filter, which must end in
  // one write to the node.
  QTest::keyClicks(search, "abc");
  QTest::mouseClick(view.findChild<QPushButton*>("ShowInProgressButton"), Qt::LeftButton);
  QTest::mouseClick(view.findChild<QPushButton*>("ShowCompletedButton"), Qt::LeftButton);
  // Starts after the last click has returned, so the measured time can be a little shorter than
  // the real quiet time. The limit of 450 ms below leaves room for that.
  QElapsedTimer sinceLastChange;
  sinceLastChange.start();
  // The proxy has the new text and statuses at once; only the write to the node waits. The count
  // of 0 shows that nothing has been written yet.
  QCOMPARE(view.textFilter(), QString("abc"));
  QVERIFY(view.sortFilterProxyModel()->showStatus(1) && view.sortFilterProxyModel()->showStatus(2));
  QVERIFY(view.statusShown(2) && !view.statusShown(0));
  QCOMPARE(modified.Count, 0);

  QTRY_COMPARE_WITH_TIMEOUT(modified.Count, 1, 5000);
  QVERIFY2(sinceLastChange.elapsed() >= 450,
           qPrintable(QString::number(sinceLastChange.elapsed())));
  QCOMPARE(QString::fromStdString(scene.Node->GetSegmentListFilterOptions()),
           QString("text:abc;status:inprogress,completed"));
  // The enabled flag was stored together with the options, and both came with the single Modified
  // event counted above.
  QVERIFY(scene.Node->GetSegmentListFilterEnabled());
  // Reading its own write back starts no further write.
  QTest::qWait(700);
  QCOMPARE(modified.Count, 1);
  QCOMPARE(view.displayedSegmentIDs(), QStringList());
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewTest::filterStateIsReadFromTheNode_data()
{
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QString>("text");
  // Expected state of each status, with the status number as the position: 0 not started, 1 in
  // progress, 2 completed, 3 flagged. The stored names notstarted,flagged therefore give true,
  // false, false, true.
  QTest::addColumn<QList<bool>>("statuses");
  QTest::newRow("empty text is no filter") << ""
                                           << "" << QList<bool>{ false, false, false, false };
  QTest::newRow("text and two statuses") << "text:liver;status:notstarted,flagged"
                                         << "liver" << QList<bool>{ true, false, false, true };
  QTest::newRow("statuses add up over items") << "status:completed;status:inprogress"
                                              << "" << QList<bool>{ false, true, true, false };
  // Keys are case-sensitive, so Text:x is not the text item. Neither nonsense nor 9 is a status
  // name, and the key other is skipped without disturbing the rest.
  QTest::newRow("unknown keys, names and key case change nothing")
    << "Text:x;status:nonsense,9;other:y"
    << "" << QList<bool>{ false, false, false, false };
  QTest::newRow("later text wins") << "text:a;text:b"
                                   << "b" << QList<bool>{ false, false, false, false };
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewTest::filterStateIsReadFromTheNode()
{
  QFETCH(QString, stored);
  QFETCH(QString, text);
  QFETCH(QList<bool>, statuses);
  qKivoSegmentsTestingScene scene(1);
  // Stored before the view exists, so the view must read the filter while setSegmentationNode()
  // runs and not only on a later event.
  scene.Node->SetSegmentListFilterEnabled(true);
  scene.Node->SetSegmentListFilterOptions(stored.toStdString());
  qKivoSegmentsTableView view;
  view.setSegmentationNode(scene.Node);
  QCOMPARE(view.textFilter(), text);
  QVERIFY(view.sortFilterProxyModel()->filterEnabled());
  for (int status = 0; status < 4; ++status)
  {
    QCOMPARE(view.sortFilterProxyModel()->showStatus(status), statuses[status]);
    QCOMPARE(view.statusShown(status), statuses[status]);
  }
  QCOMPARE(view.findChild<QLineEdit*>("FilterLineEdit")->text(), text);
  // Reading the node starts no write-back.
  QTest::qWait(600);
  QCOMPARE(QString::fromStdString(scene.Node->GetSegmentListFilterOptions()), stored);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewTest::filterTextsRoundTrip_data()
{
  QTest::addColumn<QString>("text");
  // Options text expected on the node. The status item is written even when no status is chosen,
  // which is why each value ends in an empty status list.
  QTest::addColumn<QString>("stored");
  QTest::newRow("plain text is stored as it is") << "Left lobe 2"
                                                 << "text:Left lobe 2;status:";
  QTest::newRow("non-ASCII text is stored as it is") << "Leber ü"
                                                     << "text:Leber ü;status:";
  // These three characters separate items, keys and status names, so inside a text they are stored
  // as %3B, %3A and %2C.
  QTest::newRow("separators are percent-encoded") << "a;b:c,d"
                                                  << "text:a%3Bb%3Ac%2Cd;status:";
  // Without this, a typed text such as a%3Bb would be decoded to a;b when read back.
  QTest::newRow("a percent sign is encoded too") << "50%"
                                                 << "text:50%25;status:";
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewTest::filterTextsRoundTrip()
{
  // Texts holding ";" or ":" used to come back cut or not at all.
  QFETCH(QString, text);
  QFETCH(QString, stored);
  qKivoSegmentsTestingScene scene(1);
  qKivoSegmentsTableView view;
  view.setSegmentationNode(scene.Node);
  view.setTextFilter(text);
  // Polls because the write is delayed. The standard string is read as UTF-8, which the non-ASCII
  // row depends on.
  QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(scene.Node->GetSegmentListFilterOptions().c_str()),
                            stored, 5000);
  // A second view has only the node to go by, so it proves that the stored text can be decoded and
  // not just that the first view kept its own copy.
  qKivoSegmentsTableView reader;
  reader.setSegmentationNode(scene.Node);
  QCOMPARE(reader.textFilter(), text);

  // A change made just before another node is shown is kept by the node it was made on.
  qKivoSegmentsTestingScene other(1);
  view.setTextFilter("late");
  view.setSegmentationNode(other.Node);
  // Compared without waiting: changing the node has to write the pending filter to the old node
  // first. If the delayed write were left to run, it would reach the new node or be lost.
  QCOMPARE(QString::fromStdString(scene.Node->GetSegmentListFilterOptions()),
           QString("text:late;status:"));
  // The new node has no stored text, so late must not carry over to it.
  QCOMPARE(view.textFilter(), QString());
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewTest::menuWithoutSelection()
{
  qKivoSegmentsTestingScene scene(2);
  qKivoSegmentsTableView view;
  view.setSegmentationNode(scene.Node);
  showView(view);
  QStringList texts;
  QMenu* menu = openMenu(view, texts);
  QVERIFY(menu);
  QCOMPARE(texts, QStringList({ "Show filter bar", "Show layer column" }));
  QAction* layer = menuAction(menu, "Show layer column");
  QVERIFY(layer->isCheckable() && !layer->isChecked());
  layer->trigger();
  QVERIFY(view.layerColumnVisible());
  menu->close();
  // The closed menu is deleted only once events are processed. Until then findChild() in
  // openMenu() could return this old menu instead of the next one.
  QTRY_VERIFY(!view.findChild<QMenu*>());

  view.setSelectedSegmentIDs({ "s1" });
  menu = openMenu(view, texts);
  // Compares texts and order of the whole menu. With a selection the two general entries stay and
  // the entries acting on segments appear around them.
  QCOMPARE(texts,
           QStringList({ "Show only selected segments", "Jump slices", "Move selected segments up",
                         "Move selected segments down", "Show filter bar", "Show layer column",
                         "Not started", "In progress", "Completed", "Flagged",
                         "Clear selected segments" }));
  menuAction(menu, "Show filter bar")->trigger();
  QVERIFY(view.filterBarVisible());
  menu->close();
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewTest::moveSelectedSegments_data()
{
  QTest::addColumn<QStringList>("selected");
  QTest::addColumn<bool>("up");
  QTest::addColumn<QStringList>("expected");
  // A neighbouring block moves as a whole: s1 ends up below both segments, and s2 stays before s3.
  QTest::newRow("rows 2 and 3 of 5 go above row 1 in order")
    << QStringList{ "s2", "s3" } << true << QStringList{ "s2", "s3", "s1", "s4", "s5" };
  // Separate rows move on their own: s2 changes places with s1 and s4 with s3, which gives s2, s1,
  // s4, s3, s5.
  QTest::newRow("rows 2 and 4 each move up one")
    << QStringList{ "s2", "s4" } << true << QStringList{ "s2", "s1", "s4", "s3", "s5" };
  // s3 would have room to move, but s1 is already at the top and the move is refused for the whole
  // selection.
  QTest::newRow("first row selected moves nothing")
    << QStringList{ "s1", "s3" } << true << QStringList{ "s1", "s2", "s3", "s4", "s5" };
  QTest::newRow("rows 3 and 4 go below row 5 in order")
    << QStringList{ "s3", "s4" } << false << QStringList{ "s1", "s2", "s5", "s3", "s4" };
  QTest::newRow("last row selected moves nothing")
    << QStringList{ "s5" } << false << QStringList{ "s1", "s2", "s3", "s4", "s5" };
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewTest::moveSelectedSegments()
{
  QFETCH(QStringList, selected);
  QFETCH(bool, up);
  QFETCH(QStringList, expected);
  qKivoSegmentsTestingScene scene(5);
  qKivoSegmentsTableView view;
  view.setSegmentationNode(scene.Node);
  view.setSelectedSegmentIDs(selected);
  if (up)
  {
    view.moveSelectedSegmentsUp();
  }
  else
  {
    view.moveSelectedSegmentsDown();
  }
  QStringList order;
  // Reads the order from the segmentation itself, so a move that only rearranged the table would
  // be caught. The displayed order is then compared as well.
  for (const std::string& id : scene.segmentation()->GetSegmentIDs())
  {
    order << QString::fromStdString(id);
  }
  QCOMPARE(order, expected);
  QCOMPARE(view.displayedSegmentIDs(), expected);
  QStringList kept = view.selectedSegmentIDs();
  // Only which segments are selected matters here, so both lists are sorted to leave their order
  // out of the comparison.
  kept.sort();
  selected.sort();
  QCOMPARE(kept, selected);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewTest::statusFromTheMenu()
{
  qKivoSegmentsTestingScene scene(3);
  qKivoSegmentsTableView view;
  view.setSegmentationNode(scene.Node);
  showView(view);
  view.setSelectedSegmentIDs({ "s1", "s3" });
  EventCounter modified(scene.Node, vtkCommand::ModifiedEvent);
  QStringList texts;
  QMenu* menu = openMenu(view, texts);
  menuAction(menu, "Flagged")->trigger();
  // Flagged is stored as 3 on both selected segments, while s2 between them keeps 0.
  QCOMPARE(vtkOrvexSegmentationsModuleLogic::GetSegmentStatus(scene.segment("s1")), 3);
  QCOMPARE(vtkOrvexSegmentationsModuleLogic::GetSegmentStatus(scene.segment("s2")), 0);
  QCOMPARE(vtkOrvexSegmentationsModuleLogic::GetSegmentStatus(scene.segment("s3")), 3);
  menu->close();

  // A status the list cannot show is refused.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Invalid segment status 7"));
  view.setSelectedSegmentsStatus(7);
  QCOMPARE(vtkOrvexSegmentationsModuleLogic::GetSegmentStatus(scene.segment("s1")), 3);
  // Without an action as sender, no status.
  view.setSelectedSegmentsStatus();
  QCOMPARE(vtkOrvexSegmentationsModuleLogic::GetSegmentStatus(scene.segment("s1")), 3);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewTest::clearAsksFirst_data()
{
  QTest::addColumn<QString>("answer");
  // Planes that segment A should still fill afterwards, as a comma-separated list; an empty text
  // means that A has no content left.
  QTest::addColumn<QString>("planesOfA");
  QTest::newRow("cancel clears nothing") << "Cancel"
                                         << "0,1,2";
  QTest::newRow("clear empties the selected segments") << "Clear"
                                                       << "";
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewTest::clearAsksFirst()
{
  QFETCH(QString, answer);
  QFETCH(QString, planesOfA);
  vtkKivoSegmentationTestingScene scene;
  AnsweringTableView view;
  view.Answer = answer;
  view.setSegmentationNode(scene.Node);
  view.setSelectedSegmentIDs({ "A" });
  // Runs through to the end without a user, because the overridden askToClear() presses the button
  // named in Answer during this call.
  view.clearSelectedSegments();
  QCOMPARE(view.Question,
           QString("Are you sure you want to clear the contents of the selected segments?"));
  QCOMPARE(vtkKivoSegmentationTestingPlanes(scene.Node, "A"), planesOfA);
  // B was not selected and keeps its planes with either answer. The segment count below shows that
  // clearing empties a segment but does not remove it.
  QCOMPARE(vtkKivoSegmentationTestingPlanes(scene.Node, "B"), QString("3,4,5"));
  QCOMPARE(scene.Node->GetSegmentation()->GetNumberOfSegments(), 3);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewTest::showOnlySelectedLeavesHiddenList()
{
  qKivoSegmentsTestingScene scene(4);
  qKivoSegmentsTableView view;
  view.setSegmentationNode(scene.Node);
  view.setSelectedSegmentIDs({ "s2" });
  // s4 is neither selected nor listed in the table. Its visibility must stay on, while the listed
  // and unselected s1 and s3 are turned off.
  view.setHideSegments({ "s4" });
  view.showOnlySelectedSegments();
  QVERIFY(!scene.Display->GetSegmentVisibility("s1"));
  QVERIFY(scene.Display->GetSegmentVisibility("s2"));
  QVERIFY(!scene.Display->GetSegmentVisibility("s3"));
  QVERIFY(scene.Display->GetSegmentVisibility("s4"));
  view.clearSelection();
  // With nothing selected there is nothing to keep visible, so a warning is expected.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No segment selected"));
  view.showOnlySelectedSegments();
}

// Creates the QApplication that widgets need. The moc output is included below because the
// Q_OBJECT class is defined in this source file and has no header.
QTEST_MAIN(qKivoSegmentsTableViewTest)
#include "qKivoSegmentsTableViewTest.moc"
