/*
 * Checks which segments the sort and filter proxy lets through, when it signals a change, and how
 * it maps between segment IDs, rows and source items. Each test starts from the same chain of
 * scene, model and proxy, which init() builds and cleanup() takes down again. The tests change the
 * proxy, and sometimes the model or a segment, and then compare the visible segment IDs, the flags
 * or the signal count.
 */
#include "qKivoSortFilterSegmentsProxyModel.h"

#include "qKivoSegmentsModel.h"
#include "qKivoSegmentsTesting.h"

#include "vtkOrvexSegmentationsModuleLogic.h"

#include <QSignalSpy>
#include <QTableView>
#include <QTest>

// Qt Test calls init() and cleanup() around every test and every data row, so filters set in one
// row do not reach the next.
class qKivoSortFilterSegmentsProxyModelTest : public QObject
{
  Q_OBJECT

  QScopedPointer<qKivoSegmentsTestingScene> Scene;
  // Observes the node owned by Scene and is in turn the source of Proxy, so the three are built in
  // this order and released in reverse.
  QScopedPointer<qKivoSegmentsModel> Model;
  QScopedPointer<qKivoSortFilterSegmentsProxyModel> Proxy;

  // Reads the IDs through the proxy's own rows, so the result holds what passes the filter, in
  // displayed order.
  QStringList shown() const
  {
    QStringList ids;
    for (int row = 0; row < this->Proxy->rowCount(); ++row)
    {
      ids << this->Proxy->segmentIDFromIndex(this->Proxy->index(row, 0));
    }
    return ids;
  }

private Q_SLOTS:
  void init();
  void cleanup();
  void filters_data();
  void filters();
  void hiddenSegmentsAlwaysHidden();
  void settersSignalOnlyChanges();
  void flagsFollowTheFilter();
  void lookups();
};

//-----------------------------------------------------------------------------
void qKivoSortFilterSegmentsProxyModelTest::init()
{
  // s1 "Left Liver Lobe" in progress, s2 "Spleen" completed with a tag, s3 "Liver vessels"
  // flagged, s4 "Kidney" status 7.
  this->Scene.reset(new qKivoSegmentsTestingScene(4));
  const char* names[] = { "Left Liver Lobe", "Spleen", "Liver vessels", "Kidney" };
  // Status 7 lies outside the four known values 0 to 3 on purpose, to see how a segment with an
  // unknown status is filtered.
  const int statuses[] = { 1, 2, 3, 7 };
  for (int n = 0; n < 4; ++n)
  {
    vtkSegment* segment = this->Scene->segment(("s" + std::to_string(n + 1)).c_str());
    segment->SetName(names[n]);
    vtkOrvexSegmentationsModuleLogic::SetSegmentStatus(segment, statuses[n]);
  }
  // Key and value share no words, so the data rows can tell whether the text filter looks at tag
  // values, at tag keys or at both.
  this->Scene->segment("s2")->SetTag("Anatomy", "AbdominalOrgan");
  this->Model.reset(new qKivoSegmentsModel);
  this->Model->setSegmentationNode(this->Scene->Node);
  this->Proxy.reset(new qKivoSortFilterSegmentsProxyModel);
  this->Proxy->setSourceModel(this->Model.data());
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSegmentsProxyModelTest::cleanup()
{
  this->Proxy.reset();
  this->Model.reset();
  this->Scene.reset();
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSegmentsProxyModelTest::filters_data()
{
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<QString>("nameFilter");
  QTest::addColumn<QString>("textFilter");
  QTest::addColumn<QList<int>>("statuses");
  QTest::addColumn<QStringList>("expected");
  const QStringList all{ "s1", "s2", "s3", "s4" };
  // Name, text and status filters are all set here and would exclude segments, yet none of them
  // may count while filtering is off.
  QTest::newRow("disabled filtering shows everything") << false << "liver"
                                                       << "x" << QList<int>{ 0 } << all;
  QTest::newRow("enabled with nothing set shows everything") << true << ""
                                                             << "" << QList<int>{} << all;
  QTest::newRow("name filter ignores case") << true << "liver"
                                            << "" << QList<int>{} << QStringList{ "s1", "s3" };
  QTest::newRow("text filter matches the name in any case")
    << true << ""
    << "LIVER" << QList<int>{} << QStringList{ "s1", "s3" };
  QTest::newRow("text filter matches a tag value in the same case")
    << true << ""
    << "Abdominal" << QList<int>{} << QStringList{ "s2" };
  // Names are compared in any case, but tag values are not: Abdominal finds s2 and abdominal finds
  // nothing.
  QTest::newRow("text filter on a tag value in another case shows nothing")
    << true << ""
    << "abdominal" << QList<int>{} << QStringList{};
  QTest::newRow("tag keys are not searched") << true << ""
                                             << "Anatomy" << QList<int>{} << QStringList{};
  // Status 7 has no switch of its own, so s4 cannot be filtered out by status and appears next to
  // s2.
  QTest::newRow("only completed keeps completed and unknown statuses")
    << true << ""
    << "" << QList<int>{ 2 } << QStringList{ "s2", "s4" };
  QTest::newRow("two statuses") << true << ""
                                << "" << QList<int>{ 1, 3 } << QStringList{ "s1", "s3", "s4" };
  // A segment has to pass every filter. The name leaves s1 and s3, and status 3 then leaves only
  // s3; s4 passes the status filter but fails on its name.
  QTest::newRow("name and status together") << true << "liver"
                                            << "" << QList<int>{ 3 } << QStringList{ "s3" };
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSegmentsProxyModelTest::filters()
{
  QFETCH(bool, enabled);
  QFETCH(QString, nameFilter);
  QFETCH(QString, textFilter);
  QFETCH(QList<int>, statuses);
  QFETCH(QStringList, expected);
  this->Proxy->setNameFilter(nameFilter);
  this->Proxy->setTextFilter(textFilter);
  for (int status : statuses)
  {
    this->Proxy->setShowStatus(status, true);
  }
  // Enabled last, so the proxy has to apply what was set while filtering was off.
  this->Proxy->setFilterEnabled(enabled);
  QCOMPARE(this->shown(), expected);
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSegmentsProxyModelTest::hiddenSegmentsAlwaysHidden()
{
  // The hide list works whether filtering is on or off, unlike the name, text and status filters.
  this->Proxy->setHideSegments({ "s2" });
  QCOMPARE(this->shown(), QStringList({ "s1", "s3", "s4" }));
  this->Proxy->setFilterEnabled(true);
  QCOMPARE(this->shown(), QStringList({ "s1", "s3", "s4" }));

  // A segment removed from the segmentation but still listed shows only without filtering.
  this->Proxy->setFilterEnabled(false);
  // Empties the model, so the row added below is the only one. It carries a segment ID for which
  // no segment can be found, and the model takes ownership of the item.
  this->Model->setSegmentationNode(nullptr);
  QStandardItem* stale = new QStandardItem("gone");
  stale->setData("gone", qKivoSegmentsModel::SegmentIDRole);
  this->Model->appendRow(stale);
  QCOMPARE(this->Proxy->rowCount(), 1);
  // With filtering on, a row needs a segment to be tested against, so this one drops out.
  this->Proxy->setFilterEnabled(true);
  QCOMPARE(this->Proxy->rowCount(), 0);
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSegmentsProxyModelTest::settersSignalOnlyChanges()
{
  QSignalSpy modified(this->Proxy.data(), &qKivoSortFilterSegmentsProxyModel::filterModified);
  this->Proxy->setTextFilter("abc");
  this->Proxy->setTextFilter("abc");
  // The second call sets the value already in place and must not signal.
  QCOMPARE(modified.count(), 1);
  // Only 0 to 3 are statuses. The values just outside are ignored without a signal and read back
  // as not shown.
  this->Proxy->setShowStatus(4, true);
  this->Proxy->setShowStatus(-1, true);
  QCOMPARE(modified.count(), 1);
  QVERIFY(!this->Proxy->showStatus(4));
  QVERIFY(!this->Proxy->showStatus(-1));
  this->Proxy->setShowStatus(2, true);
  this->Proxy->setShowStatus(2, true);
  QCOMPARE(modified.count(), 2);
  // Both values are what the proxy starts with, so neither call is a change and the count stays at
  // 2.
  this->Proxy->setFilterEnabled(false);
  this->Proxy->setNameFilter("");
  QCOMPARE(modified.count(), 2);
  this->Proxy->setHideSegments({ "s1" });
  this->Proxy->setHideSegments({ "s1" });
  // The two calls for the hide list add two signals, taking the count from 2 to 4.
  QCOMPARE(modified.count(), 4);
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSegmentsProxyModelTest::flagsFollowTheFilter()
{
  this->Proxy->setFilterEnabled(true);
  const QModelIndex name = this->Proxy->indexFromSegmentID("s1", this->Model->nameColumn());
  QVERIFY(this->Proxy->flags(name) & Qt::ItemIsSelectable);
  QVERIFY(this->Proxy->flags(name) & Qt::ItemIsEditable);
  // Still listed while the segment no longer passes: not selectable.
  this->Scene->segment("s1")->SetName("Renamed");
  this->Proxy->setDynamicSortFilter(false);
  this->Proxy->setNameFilter("liver");
  const QModelIndex kept = this->Proxy->index(0, this->Model->nameColumn());
  QCOMPARE(this->Proxy->segmentIDFromIndex(kept), QString("s3"));
  // Goes through the source model because s1 may have no proxy row any more. An invalid index is
  // accepted as well as a row that cannot be selected.
  const QModelIndex s1 =
    this->Proxy->mapFromSource(this->Model->indexFromSegmentID("s1", this->Model->nameColumn()));
  QVERIFY(!s1.isValid() || !(this->Proxy->flags(s1) & Qt::ItemIsSelectable));
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSegmentsProxyModelTest::lookups()
{
  QCOMPARE(this->Proxy->segmentationNode(), this->Scene->Node);
  this->Proxy->setHideSegments({ "s1" });
  QVERIFY(!this->Proxy->indexFromSegmentID("s1").isValid());
  // s3 is row 2 in the model and moves up to row 1 once s1 is hidden; the column is passed through
  // unchanged.
  QCOMPARE(this->Proxy->indexFromSegmentID("s3", 2).row(), 1);
  QCOMPARE(this->Proxy->indexFromSegmentID("s3", 2).column(), 2);
  // The invalid index stands for the root, as usual in Qt models, and so maps to the source's root
  // item and not to null.
  QVERIFY(this->Proxy->sourceItem(QModelIndex()) == this->Model->invisibleRootItem());

  QStandardItemModel other;
  other.appendRow(new QStandardItem("x"));
  // A source that is not a segments model has no segments to offer: its row is not shown, and the
  // node and item lookups return null.
  this->Proxy->setSourceModel(&other);
  QCOMPARE(this->Proxy->rowCount(), 0);
  QVERIFY(!this->Proxy->segmentationNode());
  QVERIFY(!this->Proxy->sourceItem(QModelIndex()));
}

QTEST_MAIN(qKivoSortFilterSegmentsProxyModelTest)
#include "qKivoSortFilterSegmentsProxyModelTest.moc"
