/*
 * Checks that the proxy shows the right filtered and sorted tree and keeps it right while the
 * source changes. A small fixed source tree is flattened into one string, so whole trees can be
 * compared in a single step. The central test applies one edit to a source under a live proxy and
 * compares the result with a second proxy built after the edit. Other tests follow the row
 * signals, persistent indexes and edits made through the proxy. A model tester watches the proxies
 * under test and turns inconsistent signals or indexes into failures.
 */
#include "qKivoFilterProxyModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace
{
/// The proxy's rows as text, depth first, children in brackets.
QString shownTree(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex())
{
  // Only column 0 is read. A row with children comes out as "beta match[b1 match,b0]", and an
  // empty level as an empty string.
  QStringList rows;
  for (int row = 0; row < model.rowCount(parent); ++row)
  {
    const QModelIndex index = model.index(row, 0, parent);
    QString text = index.data().toString();
    if (model.rowCount(index) > 0)
    {
      text += "[" + shownTree(model, index) + "]";
    }
    rows << text;
  }
  return rows.join(",");
}

// The caller owns the returned item until it is appended to a model; the children belong to the
// item.
QStandardItem* itemWithChildren(const QString& text, const QStringList& children)
{
  auto* item = new QStandardItem(text);
  for (const QString& child : children)
  {
    item->appendRow(new QStandardItem(child));
  }
  return item;
}

/// Changes of the source the proxy follows.
enum Edit
{
  InsertOfferedRowInTheMiddle,
  AppendRefusedRow,
  InsertUnderOfferedParentWithoutRows,
  InsertOfferedRowUnderRefusedParent,
  RemoveMiddleRowWithChildren,
  RemoveTwoRows,
  RenameToBeOffered,
  RenameToBeRefused,
  RenameOnlyOfferedChild,
  MoveChildBetweenParents,
  RenameToSortFirst
};

// The row numbers refer to the tree of fillSource: 0 alpha, 1 beta match, 2 gamma, 3 delta match.
// An edit therefore needs a freshly filled source, and changing that tree means checking every
// case here.
void applyEdit(QStandardItemModel& model, int edit)
{
  QStandardItem* root = model.invisibleRootItem();
  switch (edit)
  {
    case InsertOfferedRowInTheMiddle:
      // Lands between alpha and beta match, so the source rows behind it shift by one and the
      // proxy's mapping must shift with them.
      root->insertRow(1, new QStandardItem("epsilon match"));
      break;
    case AppendRefusedRow:
      root->appendRow(new QStandardItem("zeta"));
      break;
    case InsertUnderOfferedParentWithoutRows:
      // delta match is shown but has no children yet, so the proxy has to pick up the first row of
      // a level that was empty.
      root->child(3)->appendRow(new QStandardItem("d1 match"));
      break;
    case InsertOfferedRowUnderRefusedParent:
      // gamma does not match, so its new child stays hidden in plain filtering. With recursive
      // filtering the child must make gamma appear.
      root->child(2)->appendRow(new QStandardItem("g2 match"));
      break;
    case RemoveMiddleRowWithChildren:
      root->removeRow(1);
      break;
    case RemoveTwoRows:
      // Removes alpha and beta match together. In plain filtering only the second was shown, so
      // two source rows become one proxy row.
      root->removeRows(0, 2);
      break;
    case RenameToBeOffered:
      // gamma starts to match by itself; its child g1 still does not and must stay hidden.
      root->child(2)->setText("gamma match");
      break;
    case RenameToBeRefused:
      // In plain filtering the row disappears. With recursive filtering it stays, because its
      // child b1 match still matches.
      root->child(1)->setText("beta");
      break;
    case RenameOnlyOfferedChild:
      // a2 match is the only reason alpha is shown in recursive filtering, so renaming this child
      // must remove its parent as well.
      root->child(0)->child(1)->setText("a2");
      break;
    case MoveChildBetweenParents:
      // takeRow() runs first and passes ownership of b1 match on to appendRow(), so the proxy sees
      // a removal followed by an insertion. With recursive filtering gamma appears, while beta
      // match stays because it matches by itself.
      root->child(2)->appendRow(root->child(1)->takeRow(0));
      break;
    case RenameToSortFirst:
      // Without sorting the row keeps its place. Sorted, it has to move from behind beta match to
      // the front.
      root->child(3)->setText("aaa match");
      break;
  }
}

// Holds a refused parent with a matching child, a matching parent with mixed children, a branch
// without any match, and a matching row without children. b1 match stands before b0 so that
// sorting visibly changes their order.
void fillSource(QStandardItemModel& model)
{
  model.clear();
  QStandardItem* root = model.invisibleRootItem();
  root->appendRow(itemWithChildren("alpha", { "a1", "a2 match", "a3" }));
  root->appendRow(itemWithChildren("beta match", { "b1 match", "b0" }));
  root->appendRow(itemWithChildren("gamma", { "g1" }));
  root->appendRow(new QStandardItem("delta match"));
}

// The pattern is in upper case, so rows are offered only if case is really ignored. The cases use
// a sort column of -1 for unsorted rows.
void configure(qKivoFilterProxyModel& proxy, bool recursive, int sortColumn)
{
  proxy.setFilterFixedString("MATCH");
  proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
  proxy.setRecursiveFilteringEnabled(recursive);
  proxy.sort(sortColumn);
}
} // namespace

class qKivoFilterProxyModelTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void initTestCase();
  void filtersSortsAndFiltersRecursively_data();
  void filtersSortsAndFiltersRecursively();
  void sourceChangesEqualARebuild_data();
  void sourceChangesEqualARebuild();
  void rowsAreInsertedAndRemovedWithoutRemapping();
  void persistentIndexesFollowSortingAndRefiltering();
  void editsThroughTheProxyReachTheSource();
};

//----------------------------------------------------------------------------
void qKivoFilterProxyModelTest::initTestCase()
{
  // For the spies on layout changes.
  qRegisterMetaType<QList<QPersistentModelIndex>>();
  // layoutChanged carries a list of persistent indexes and a hint, and a spy can record only
  // arguments whose types are registered.
  qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelTest::filtersSortsAndFiltersRecursively_data()
{
  QTest::addColumn<bool>("recursive");
  QTest::addColumn<int>("sortColumn");
  QTest::addColumn<QString>("expected");
  // alpha is refused and hides a2 match with it, although that child matches.
  QTest::newRow("offered parents show their offered children")
    << false << -1 << "beta match[b1 match],delta match";
  QTest::newRow("sorted rows") << false << 0 << "beta match[b1 match],delta match";
  // alpha is now offered for the sake of a2 match, but without a1 and a3. gamma stays out, as
  // neither it nor g1 matches.
  QTest::newRow("a parent of an offered row is offered with recursive filtering")
    << true << -1 << "alpha[a2 match],beta match[b1 match],delta match";
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelTest::filtersSortsAndFiltersRecursively()
{
  QFETCH(bool, recursive);
  QFETCH(int, sortColumn);
  QFETCH(QString, expected);
  QStandardItemModel source;
  fillSource(source);
  qKivoFilterProxyModel proxy;
  proxy.setSourceModel(&source);
  QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
  // Before a filter is set, the proxy shows the whole source in source order.
  QCOMPARE(shownTree(proxy), QString("alpha[a1,a2 match,a3],beta match[b1 match,b0],gamma[g1],"
                                     "delta match"));
  configure(proxy, recursive, sortColumn);
  QCOMPARE(shownTree(proxy), expected);

  // Clearing the filter brings all four rows back. The descending sort applies at both levels, so
  // alpha comes last and its children read a3, a2 match, a1.
  proxy.setFilterFixedString(QString());
  proxy.sort(0, Qt::DescendingOrder);
  QCOMPARE(shownTree(proxy), QString("gamma[g1],delta match,beta match[b1 match,b0],"
                                     "alpha[a3,a2 match,a1]"));
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelTest::sourceChangesEqualARebuild_data()
{
  QTest::addColumn<int>("edit");
  QTest::addColumn<bool>("recursive");
  QTest::addColumn<int>("sortColumn");
  const QList<QPair<int, QString>> edits = {
    { InsertOfferedRowInTheMiddle, "insert an offered row in the middle" },
    { AppendRefusedRow, "append a refused row" },
    { InsertUnderOfferedParentWithoutRows, "insert under an offered parent without rows" },
    { InsertOfferedRowUnderRefusedParent, "insert an offered row under a refused parent" },
    { RemoveMiddleRowWithChildren, "remove a middle row with children" },
    { RemoveTwoRows, "remove two rows" },
    { RenameToBeOffered, "rename a row to be offered" },
    { RenameToBeRefused, "rename a row to be refused" },
    { RenameOnlyOfferedChild, "rename the only offered child" },
    { MoveChildBetweenParents, "move a child between parents" },
    { RenameToSortFirst, "rename a row to sort first" },
  };
  // Eleven edits with three settings each make 33 rows. The edit travels as an int, matching the
  // type of its column.
  for (const auto& edit : edits)
  {
    QTest::addRow("%s", qPrintable(edit.second)) << edit.first << false << -1;
    QTest::addRow("%s, sorted", qPrintable(edit.second)) << edit.first << false << 0;
    QTest::addRow("%s, recursive", qPrintable(edit.second)) << edit.first << true << -1;
  }
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelTest::sourceChangesEqualARebuild()
{
  QFETCH(int, edit);
  QFETCH(bool, recursive);
  QFETCH(int, sortColumn);
  QStandardItemModel source;
  fillSource(source);
  qKivoFilterProxyModel proxy;
  proxy.setSourceModel(&source);
  configure(proxy, recursive, sortColumn);
  QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
  shownTree(proxy); // every level mapped, as in an expanded view
  // The spies start after configure(), so layout changes caused by setting the filter and sorting
  // are not counted.
  QSignalSpy relayouts(&proxy, &QAbstractItemModel::layoutChanged);
  QSignalSpy resets(&proxy, &QAbstractItemModel::modelReset);

  applyEdit(source, edit);

  // Built from the source as edited, so this proxy maps it from scratch and serves as the
  // reference.
  qKivoFilterProxyModel rebuilt;
  rebuilt.setSourceModel(&source);
  configure(rebuilt, recursive, sortColumn);
  QCOMPARE(shownTree(proxy), shownTree(rebuilt));
  // The edit must be passed on as row or data changes, even where a renamed row moves to the
  // front. A reset or a layout change would give the right tree too, but by remapping it.
  QCOMPARE(relayouts.count(), 0);
  QCOMPARE(resets.count(), 0);
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelTest::rowsAreInsertedAndRemovedWithoutRemapping()
{
  QStandardItemModel source;
  qKivoFilterProxyModel proxy;
  proxy.setSourceModel(&source);
  proxy.setFilterFixedString("keep");
  QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
  for (int n = 0; n < 20; ++n)
  {
    // Even numbers are kept and odd ones dropped, so the proxy shows keep 0, keep 2 and so on up
    // to keep 18.
    source.appendRow(new QStandardItem(QString(n % 2 ? "drop %1" : "keep %1").arg(n)));
  }
  QCOMPARE(proxy.rowCount(), 10);
  // Points at keep 18, which is source row 18 at this moment.
  QPersistentModelIndex last = proxy.index(9, 0);
  QSignalSpy inserted(&proxy, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&proxy, &QAbstractItemModel::rowsRemoved);
  QSignalSpy relayouts(&proxy, &QAbstractItemModel::layoutChanged);

  source.insertRow(2, new QStandardItem("keep new"));
  QCOMPARE(inserted.count(), 1);
  // Source row 2 is proxy row 1, as only keep 0 of the two rows before it is offered.
  QCOMPARE(inserted.first().at(1).toInt(), 1);
  source.insertRow(2, new QStandardItem("drop new"));
  // A refused row changes the mapping but must not be announced.
  QCOMPARE(inserted.count(), 1);
  source.removeRows(0, 4); // keep 0, drop 1, drop new, keep new
  // The two offered rows are apart in the source but adjacent in the proxy, so they leave in one
  // signal covering rows 0 to 1.
  QCOMPARE(removed.count(), 1);
  QCOMPARE(removed.first().at(1).toInt(), 0);
  QCOMPARE(removed.first().at(2).toInt(), 1);
  QCOMPARE(relayouts.count(), 0);
  QCOMPARE(last.data().toString(), QString("keep 18"));
  // Source row 18 moved by two insertions and four removals: 18 + 2 - 4 = 16.
  QCOMPARE(proxy.mapToSource(last).row(), 16);
  QCOMPARE(proxy.mapFromSource(source.index(16, 0)), QModelIndex(last));
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelTest::persistentIndexesFollowSortingAndRefiltering()
{
  QStandardItemModel source;
  fillSource(source);
  qKivoFilterProxyModel proxy;
  proxy.setSourceModel(&source);
  QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
  // The second child of beta match, which is b0 in source order.
  const QPersistentModelIndex child = proxy.index(1, 0, proxy.index(1, 0));
  QCOMPARE(child.data().toString(), QString("b0"));

  proxy.sort(0);
  // Sorting puts b0 before b1 match, and the index has to follow its item from row 1 to row 0.
  QCOMPARE(child.row(), 0);
  QCOMPARE(child.data().toString(), QString("b0"));
  // Only beta match and its two children contain a "b", so b0 remains offered and its index must
  // survive the new filter.
  proxy.setFilterFixedString("b");
  QCOMPARE(shownTree(proxy), QString("beta match[b0,b1 match]"));
  QCOMPARE(child.data().toString(), QString("b0"));
  proxy.invalidate();
  QCOMPARE(child.data().toString(), QString("b0"));
  proxy.setFilterFixedString("match");
  // b0 does not contain "match". An index to a row that is filtered out must become invalid and
  // not slide to a neighbour.
  QVERIFY(!child.isValid());
}

//----------------------------------------------------------------------------
void qKivoFilterProxyModelTest::editsThroughTheProxyReachTheSource()
{
  QStandardItemModel source;
  fillSource(source);
  qKivoFilterProxyModel proxy;
  proxy.setSourceModel(&source);
  proxy.setFilterFixedString("match");
  QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
  // Proxy row 1 is delta match, source row 3. The new text still matches, so the row stays
  // offered.
  QVERIFY(proxy.setData(proxy.index(1, 0), "delta 2 match"));
  QCOMPARE(source.item(3)->text(), QString("delta 2 match"));
  // The two proxy rows are source rows 1 and 3, so the removal must be split and leave gamma
  // between them alone.
  QVERIFY(proxy.removeRows(0, 2));
  QCOMPARE(source.rowCount(), 2);
  // alpha still has a matching child, but filtering is not recursive here, so nothing is shown.
  QCOMPARE(shownTree(proxy), QString());
  QVERIFY(proxy.insertRows(0, 1));
  QCOMPARE(source.rowCount(), 3);
  // Without offered rows a new row goes after the source's last.
  QCOMPARE(source.index(2, 0).data().toString(), QString());
  // The source has no header set, so this is the default label of a first column, passed through
  // by the proxy.
  QCOMPARE(proxy.headerData(0, Qt::Horizontal).toString(), QString("1"));
}

QTEST_MAIN(qKivoFilterProxyModelTest)
#include "qKivoFilterProxyModelTest.moc"
