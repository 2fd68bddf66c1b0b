/*
 * Checks that the segments model and a segmentation node stay in step in both directions. Changes
 * made on the segments or on the display node have to reach the rows and items, and values written
 * with setData() have to reach the segment or the display node. The rule behind several tests is
 * that a refresh coming from the node must not be taken for a user's edit and written back. Tests
 * that need segments build their own small scene with IDs s1, s2 and so on, then a model, and hand
 * over the node; the scene is declared first so that the model is destroyed before it. No state is
 * shared between tests.
 */
#include "qKivoSegmentsModel.h"

#include "qKivoSegmentsTesting.h"

#include "vtkOrvexSegmentationsModuleLogic.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

// The helper rows() stands outside the private slots section, because Qt Test runs the functions
// it finds there as tests.
class qKivoSegmentsModelTest : public QObject
{
  Q_OBJECT

  /// The segment IDs of the model's rows, top to bottom.
  static QStringList rows(const qKivoSegmentsModel& model)
  {
    // Collects IDs and not names, so the order checks hold whatever the segments are called. A
    // model without rows gives an empty list.
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
    {
      ids << model.segmentIDFromIndex(model.index(row, 0));
    }
    return ids;
  }

private Q_SLOTS:
  void headersAndRolesWithoutNode();
  void columnPositions();
  void listsSegmentsWithTheirRoles();
  // The suffix makes Qt Test call this function to fill the data table for showsStatus(), which
  // then runs once per row. It is not run as a test of its own.
  void showsStatus_data();
  void showsStatus();
  void opacityTextAndWriteBack();
  void renameInPlace();
  void refreshWritesNothingBack();
  void segmentWithoutViewsShowsClosedEye();
  void reorderIsOneLayoutChange();
  void addedWithoutIdInsertsMissingRows();
  void removedAndNodeChanges();
  // Sends no mouse event in spite of its name: it asks indexFromSegmentID() for a column past the
  // last one.
  void clicksOnColumnOutOfRangeAreRefused();
};

//-----------------------------------------------------------------------------
void qKivoSegmentsModelTest::headersAndRolesWithoutNode()
{
  // Stays without a node for the whole test, so headers and roles are seen to work before any
  // segmentation is set.
  qKivoSegmentsModel model;
  QCOMPARE(model.columnCount(), 6);
  QCOMPARE(model.rowCount(), 0);
  QStringList headers;
  for (int column = 0; column < 6; ++column)
  {
    headers << model.headerData(column, Qt::Horizontal).toString();
  }
  // Columns 0, 1 and 5 have no header text; for column 5 the icon is checked further down.
  QCOMPARE(headers, QStringList({ "", "", "Opacity", "Name", "Layer", "" }));
  QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(),
           QString("Segment visibility"));
  QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(),
           QString("Segment opacity (3D views)"));
  QVERIFY(!model.headerData(5, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull());
  // Pins the numbers. Qt::UserRole is 256, so these are UserRole + 1 to + 4; a role inserted
  // before them would shift them and break code that passes the plain number.
  QCOMPARE(int(qKivoSegmentsModel::SegmentIDRole), 257);
  QCOMPARE(int(qKivoSegmentsModel::SegmentIndexRole), 258);
  QCOMPARE(int(qKivoSegmentsModel::VisibilityRole), 259);
  QCOMPARE(int(qKivoSegmentsModel::StatusRole), 260);

  // The item carries an ID but belongs to no model. Without a node the answer must still be empty.
  QStandardItem item("x");
  item.setData("s1", qKivoSegmentsModel::SegmentIDRole);
  QVERIFY(model.segmentIDFromItem(&item).isEmpty());
  // Has to come before the call that logs the message. Qt Test also fails the test when the
  // announced message does not appear, so the error report itself is checked.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Invalid segmentation node"));
  // Even the name column (3) falls back to selectable and enabled, without the editable flag, when
  // there is no node.
  QCOMPARE(model.segmentFlags("s1", 3), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModelTest::columnPositions()
{
  qKivoSegmentsTestingScene scene(2);
  qKivoSegmentsModel model;
  model.setSegmentationNode(scene.Node);
  // Set after the node, so rows that already exist have to change. The highest column in use is
  // now 7, which gives 7 + 1 = 8 columns; 4 is vacated and 6 was never taken.
  model.setLayerColumn(7);
  QCOMPARE(model.columnCount(), 8);
  // Every row at once takes the new layout.
  QCOMPARE(model.item(1, 7)->text(), QString("0"));
  // Row 1 is the second segment, so this item moved along with its segment ID.
  QCOMPARE(model.item(1, 7)->data(qKivoSegmentsModel::SegmentIDRole).toString(), QString("s2"));
  // An unoccupied column carries the segment only, editable.
  QCOMPARE(model.item(1, 6)->data(qKivoSegmentsModel::SegmentIDRole).toString(), QString("s2"));
  QVERIFY(model.item(1, 6)->flags() & Qt::ItemIsEditable);
  // The header text does not follow the move: column 4 still reads "Layer" after the layer items
  // went to column 7.
  QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QString("Layer"));
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModelTest::listsSegmentsWithTheirRoles()
{
  qKivoSegmentsTestingScene scene(3);
  // Colour and tag are set before the model sees the node, so this test covers the first fill of
  // the rows and not later updates.
  scene.segment("s2")->SetColor(0.0, 0.5, 1.0);
  scene.segment("s2")->SetTag(vtkSegment::GetTerminologyEntryTagName(), "~category~type");
  qKivoSegmentsModel model;
  model.setSegmentationNode(scene.Node);
  QCOMPARE(rows(model), QStringList({ "s1", "s2", "s3" }));

  QStandardItem* color = model.itemFromSegmentID("s2", model.colorColumn());
  QVERIFY(color);
  // The index role counts from 0, so s2 has 1.
  QCOMPARE(color->data(qKivoSegmentsModel::SegmentIndexRole).toInt(), 1);
  // Built with fromRgbF() because 0.5 does not fall on a whole 8-bit step (127.5); a colour made
  // from 8-bit numbers would not compare equal.
  QCOMPARE(color->data(Qt::DecorationRole).value<QColor>(), QColor::fromRgbF(0.0, 0.5, 1.0));
  // The colour item carries further values at UserRole + 9 to + 11, apart from the model's own
  // roles, which end at + 4. The first two are the terminology tag and the segment name.
  QCOMPARE(color->data(Qt::UserRole + 9).toString(), QString("~category~type"));
  QCOMPARE(color->data(Qt::UserRole + 10).toString(), QString("Segment 2"));
  QCOMPARE(color->data(Qt::UserRole + 11).toBool(), true);
  QVERIFY(color->flags() & Qt::ItemIsEditable);
  QStandardItem* visibility = model.itemFromSegmentID("s2", model.visibilityColumn());
  QCOMPARE(visibility->data(qKivoSegmentsModel::VisibilityRole).toBool(), true);
  // The eye is switched by writing VisibilityRole, so no cell editor may open on it.
  QVERIFY(!(visibility->flags() & Qt::ItemIsEditable));
  QCOMPARE(model.itemFromSegmentID("s2", model.nameColumn())->text(), QString("Segment 2"));
  QCOMPARE(model.itemFromSegmentID("s2", model.layerColumn())->text(), QString("0"));
  QCOMPARE(model.itemFromSegmentID("s2", model.layerColumn())->textAlignment(),
           Qt::Alignment(Qt::AlignCenter));
  // One index per column for a known segment. An unknown ID gives an empty list, and an empty ID
  // an invalid index.
  QCOMPARE(model.indexes("s3").size(), 6);
  QVERIFY(model.indexes("nope").isEmpty());
  QVERIFY(!model.indexFromSegmentID("").isValid());
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModelTest::showsStatus_data()
{
  // Names and types have to match the QFETCH calls in showsStatus().
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("text");
  QTest::newRow("not started") << 0 << "Not started";
  QTest::newRow("in progress") << 1 << "In progress";
  QTest::newRow("completed") << 2 << "Completed";
  QTest::newRow("flagged") << 3 << "Flagged";
  // 7 lies outside the four known values 0 to 3. The tooltip falls back to the first text, while
  // showsStatus() still expects the role to return 7, so the unknown value is not lost.
  QTest::newRow("unknown status reads as not started") << 7 << "Not started";
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModelTest::showsStatus()
{
  QFETCH(int, status);
  QFETCH(QString, text);
  qKivoSegmentsTestingScene scene(1);
  qKivoSegmentsModel model;
  model.setSegmentationNode(scene.Node);
  // Changed after the node was set, so the item has to follow through the node's events.
  vtkOrvexSegmentationsModuleLogic::SetSegmentStatus(scene.segment("s1"), status);
  QStandardItem* item = model.itemFromSegmentID("s1", model.statusColumn());
  QCOMPARE(item->data(qKivoSegmentsModel::StatusRole).toInt(), status);
  QCOMPARE(item->toolTip(), text);
  QVERIFY(!item->icon().isNull());
  QVERIFY(!(item->flags() & Qt::ItemIsEditable));
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModelTest::opacityTextAndWriteBack()
{
  qKivoSegmentsTestingScene scene(1);
  scene.Display->SetSegmentOpacity3D("s1", 0.5);
  qKivoSegmentsModel model;
  model.setSegmentationNode(scene.Node);
  QStandardItem* opacity = model.itemFromSegmentID("s1", model.opacityColumn());
  QCOMPARE(opacity->text(), QString("0.50"));

  // A VTK modification time grows with every Modified(), so an equal value later proves that the
  // display node was not touched.
  const vtkMTimeType before = scene.Display->GetMTime();
  // Writes the text that is already shown. Either return value of setData() is accepted as long as
  // the text stays; the check that counts is the unchanged modification time on the next line.
  QVERIFY(model.setData(opacity->index(), "0.50", Qt::EditRole) || opacity->text() == "0.50");
  QCOMPARE(scene.Display->GetMTime(), before);

  // A different text for the same value: "0.5" replaces "0.50" and the opacity stays 0.5.
  QVERIFY(model.setData(opacity->index(), "0.5", Qt::EditRole));
  QCOMPARE(scene.Display->GetSegmentOpacity3D("s1"), 0.5);
  QVERIFY(model.setData(opacity->index(), "0.25", Qt::EditRole));
  QCOMPARE(scene.Display->GetSegmentOpacity3D("s1"), 0.25);
  QCOMPARE(opacity->text(), QString("0.25"));
  // The item shows two decimals, so 0.123 reads "0.12". The text is a rounded view of the opacity
  // and cannot stand in for it.
  scene.Display->SetSegmentOpacity3D("s1", 0.123);
  QCOMPARE(opacity->text(), QString("0.12"));
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModelTest::renameInPlace()
{
  qKivoSegmentsTestingScene scene(2);
  qKivoSegmentsModel model;
  model.setSegmentationNode(scene.Node);
  // The starting point that gives the last check on this flag its meaning: the edit has to clear
  // it.
  QVERIFY(scene.segment("s2")->GetNameAutoGenerated());
  QString nameWhenAnnounced;
  QStringList announced;
  // Stores the segment's name at the moment of the signal. Listeners need the signal before the
  // change, for instance to save an undo state, so the old name must still be there.
  connect(&model, &qKivoSegmentsModel::segmentAboutToBeModified, this,
          [&](const QString& segmentID)
          {
            announced << segmentID;
            nameWhenAnnounced = scene.segment("s2")->GetName();
          });
  QVERIFY(model.setData(model.indexFromSegmentID("s2", model.nameColumn()), "Liver"));
  // Exactly one announcement for one edit.
  QCOMPARE(announced, QStringList({ "s2" }));
  QCOMPARE(nameWhenAnnounced, QString("Segment 2"));
  QCOMPARE(QString(scene.segment("s2")->GetName()), QString("Liver"));
  QVERIFY(!scene.segment("s2")->GetNameAutoGenerated());
  // The colour item keeps its own copy of the name and must be refreshed together with the name
  // item.
  QCOMPARE(model.itemFromSegmentID("s2", model.colorColumn())->data(Qt::UserRole + 10).toString(),
           QString("Liver"));
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModelTest::refreshWritesNothingBack()
{
  // The model's own refresh used to write its items back into the segment: a name changed
  // elsewhere was set again and announced, so the editor stored an undo state nobody asked for.
  qKivoSegmentsTestingScene scene(2);
  qKivoSegmentsModel model;
  model.setSegmentationNode(scene.Node);
  // The spies are attached after the node is set, so the first fill of the rows is not counted.
  QSignalSpy announced(&model, &qKivoSegmentsModel::segmentAboutToBeModified);
  QSignalSpy changed(&model, &QStandardItemModel::itemChanged);

  // These changes go straight to the segment and the display node, as another panel would make
  // them, and not through the model.
  scene.segment("s1")->SetName("Kidney");
  scene.segment("s1")->SetColor(0.2, 0.4, 0.6);
  scene.Display->SetSegmentOpacity3D("s1", 0.3);
  vtkOrvexSegmentationsModuleLogic::SetSegmentStatus(scene.segment("s1"), 2);

  // Shows that the refresh did change items. Without this, zero announcements would also pass for
  // a model that ignored the events.
  QVERIFY(changed.count() > 0);
  QCOMPARE(announced.count(), 0);
  // A second sign that nothing was written back: an edit through the name item clears this flag,
  // as renameInPlace() shows.
  QVERIFY(scene.segment("s1")->GetNameAutoGenerated());
  QCOMPARE(model.itemFromSegmentID("s1", model.nameColumn())->text(), QString("Kidney"));
  QCOMPARE(
    model.itemFromSegmentID("s1", model.colorColumn())->data(Qt::DecorationRole).value<QColor>(),
    QColor::fromRgbF(0.2, 0.4, 0.6));
  QCOMPARE(model.itemFromSegmentID("s1", model.opacityColumn())->text(), QString("0.30"));
  QCOMPARE(model.itemFromSegmentID("s1", model.statusColumn())
             ->data(qKivoSegmentsModel::StatusRole)
             .toInt(),
           2);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModelTest::segmentWithoutViewsShowsClosedEye()
{
  // Switching off a segment's 3D, fill and outline views used to switch its overall visibility
  // off as well (the refreshed eye was written back), so turning one view on again showed
  // nothing.
  qKivoSegmentsTestingScene scene(2);
  // s1 loses its views before the model gets the node, and s2 inside the loop afterwards. The same
  // checks then cover both the first fill and a live update.
  scene.Display->SetSegmentVisibility3D("s1", false);
  scene.Display->SetSegmentVisibility2DFill("s1", false);
  scene.Display->SetSegmentVisibility2DOutline("s1", false);
  qKivoSegmentsModel model;
  model.setSegmentationNode(scene.Node);
  for (const char* id : { "s1", "s2" })
  {
    if (QByteArray(id) == "s2")
    {
      scene.Display->SetSegmentVisibility3D(id, false);
      scene.Display->SetSegmentVisibility2DFill(id, false);
      scene.Display->SetSegmentVisibility2DOutline(id, false);
    }
    QStandardItem* eye = model.itemFromSegmentID(id, model.visibilityColumn());
    QCOMPARE(eye->data(qKivoSegmentsModel::VisibilityRole).toBool(), false);
    QVERIFY(eye->icon().cacheKey() != QIcon(":Icons/VisibleOn.png").cacheKey());
    // The eye reads false while the overall visibility in the node is still on, so the role
    // combines the overall switch with the separate views.
    QVERIFY(scene.Display->GetSegmentVisibility(id));
  }
  // An eye written in the item sets the overall visibility only.
  scene.Display->SetSegmentVisibility3D("s1", true);
  // One view back on is enough to open the eye again, because the overall visibility was never
  // switched off.
  QStandardItem* eye = model.itemFromSegmentID("s1", model.visibilityColumn());
  QCOMPARE(eye->data(qKivoSegmentsModel::VisibilityRole).toBool(), true);
  QVERIFY(model.setData(eye->index(), false, qKivoSegmentsModel::VisibilityRole));
  QVERIFY(!scene.Display->GetSegmentVisibility("s1"));
  // The 3D view setting survives the closed eye, so opening the eye later can bring back the same
  // views.
  QVERIFY(scene.Display->GetSegmentVisibility3D("s1"));
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModelTest::reorderIsOneLayoutChange()
{
  qKivoSegmentsTestingScene scene(4);
  qKivoSegmentsModel model;
  model.setSegmentationNode(scene.Node);
  // Views hold their selection in persistent indexes. This one starts at row 3 and must follow s4
  // through the move.
  const QPersistentModelIndex kept = model.indexFromSegmentID("s4", model.nameColumn());
  int layoutChanged = 0;
  connect(&model, &QAbstractItemModel::layoutChanged, this,
          [&layoutChanged]() { ++layoutChanged; });
  // Attached after the node was set, so these spies see only the reorder. A reset or a remove and
  // insert pair would give the same row order but drop the selection.
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  // Moves s4 from index 3 to 0, which pushes each of the others down by one.
  QVERIFY(scene.segmentation()->SetSegmentIndex("s4", 0));
  QCOMPARE(rows(model), QStringList({ "s4", "s1", "s2", "s3" }));
  QCOMPARE(layoutChanged, 1);
  QCOMPARE(reset.count(), 0);
  QCOMPARE(removed.count(), 0);
  QCOMPARE(inserted.count(), 0);
  QCOMPARE(kept.row(), 0);
  // s1 was not moved itself, yet its stored index has to go from 0 to 1.
  QCOMPARE(model.itemFromSegmentID("s1", 0)->data(qKivoSegmentsModel::SegmentIndexRole).toInt(), 1);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModelTest::addedWithoutIdInsertsMissingRows()
{
  qKivoSegmentsTestingScene scene(4);
  qKivoSegmentsModel model;
  model.setSegmentationNode(scene.Node);
  // Rows lost, as after events that never arrived.
  model.removeRows(1, 2);
  // removeRows(1, 2) took two rows starting at row 1, which are s2 and s3; the segmentation still
  // has them.
  QCOMPARE(rows(model), QStringList({ "s1", "s4" }));
  // Without an ID the model cannot tell which segment is new, so it has to compare its rows with
  // the segmentation and put the missing ones back at their places.
  scene.Node->InvokeEvent(vtkSegmentation::SegmentAdded, nullptr);
  QCOMPARE(rows(model), QStringList({ "s1", "s2", "s3", "s4" }));

  // An added event for a listed segment adds nothing.
  scene.Node->InvokeEvent(vtkSegmentation::SegmentAdded, const_cast<char*>("s2"));
  // s2 already has a row; a second one would make lookups by ID ambiguous.
  QCOMPARE(model.rowCount(), 4);
  // A real addition, in contrast to the hand-made events above, lands at the end.
  scene.add(5);
  QCOMPARE(rows(model), QStringList({ "s1", "s2", "s3", "s4", "s5" }));
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModelTest::removedAndNodeChanges()
{
  qKivoSegmentsTestingScene scene(3);
  qKivoSegmentsModel model;
  model.setSegmentationNode(scene.Node);
  scene.segmentation()->RemoveSegment("s2");
  QCOMPARE(rows(model), QStringList({ "s1", "s3" }));

  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  model.setSegmentationNode(scene.Node);
  // Setting the node that is already set must not reset the model, which would cost the views
  // their selection.
  QCOMPARE(reset.count(), 0);
  model.setSegmentationNode(nullptr);
  QCOMPARE(model.rowCount(), 0);
  // Losing the node empties the rows but keeps the six columns, so the headers stay.
  QCOMPARE(model.columnCount(), 6);
  // No longer observed.
  scene.add(9);
  // A row here would mean that the model still listens to the node it has let go.
  QCOMPARE(model.rowCount(), 0);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsModelTest::clicksOnColumnOutOfRangeAreRefused()
{
  qKivoSegmentsTestingScene scene(1);
  qKivoSegmentsModel model;
  model.setSegmentationNode(scene.Node);
  // Announced first because the refused call logs it; the test fails if the message does not come.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Invalid column 9"));
  QVERIFY(!model.indexFromSegmentID("s1", 9).isValid());
  // 5 is the last column of the default layout, so this is the upper edge of the valid range.
  QVERIFY(model.indexFromSegmentID("s1", 5).isValid());
}

// Starts a full QApplication, since the model's items carry icons and pixmaps need a GUI
// application.
QTEST_MAIN(qKivoSegmentsModelTest)
#include "qKivoSegmentsModelTest.moc"
