// The directory list view: one row per existing directory, compared by absolute path, a signal
// for every change and every attempt to add, drops of folders and files, and how it looks.

#include "qOrvexDirectoryListView.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QListView>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Drives one directory list view through its public calls and through events handed straight to
// it, then checks the resulting lists and how often directoryListChanged() was emitted. init()
// gives each test function, and each data row, a new view, while the temporary folder is shared by
// the whole run, so folders made by one test are still there in the next. folder() makes the paths
// that have to exist; the name "missing" stays reserved for paths that must not. Most signal
// counts depend on where the spy is created, because it counts only what is emitted after that.
class qOrvexDirectoryListViewTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void init();

  void relativeThenAbsoluteIsOneRow();
  void missingPathAddsNothingButSignals();
  void existingFileIsListed();
  void sameFoldersInAnotherOrderChangeNothing();
  void setDirectoryListRebuilds_data();
  void setDirectoryListRebuilds();
  void removeDirectoryComparesShownTexts();
  void removeSelectedDirectoriesSignalsOnce();
  void droppedFileAddsItsFolder();
  void plainTextIsNotAccepted();
  void pictureShowsTheShownTexts();

private:
  /// A folder of the test's temporary folder, created, given relative to the current folder.
  QString folder(const QString& name);

  QTemporaryDir Work;
  // Owned here; resetting it in init() deletes the view of the previous test along with its rows.
  QScopedPointer<qOrvexDirectoryListView> View;
};

QString qOrvexDirectoryListViewTest::folder(const QString& name)
{
  // mkpath() also succeeds when the folder already exists, so several tests can ask for "a".
  QDir(this->Work.path()).mkpath(name);
  // The result holds only while the current folder stays the same.
  return QDir::current().relativeFilePath(QDir(this->Work.path()).filePath(name));
}

void qOrvexDirectoryListViewTest::init()
{
  this->View.reset(new qOrvexDirectoryListView);
}

//-----------------------------------------------------------------------------
void qOrvexDirectoryListViewTest::relativeThenAbsoluteIsOneRow()
{
  QSignalSpy changed(this->View.data(), SIGNAL(directoryListChanged()));
  const QString relative = this->folder("a");
  const QString absolute = QFileInfo(relative).absoluteFilePath();
  // Checks the premise: relativeFilePath() returns an absolute path when the two folders are on
  // different Windows drives, and the test would then compare nothing.
  QVERIFY(QDir::isRelativePath(relative));

  this->View->addDirectory(relative);
  this->View->addDirectory(absolute);
  // The row keeps the text it was first added with; the absolute form is given only on request.
  QCOMPARE(this->View->directoryList(), QStringList{ relative });
  QCOMPARE(this->View->property("directoryList").toStringList(), QStringList{ relative });
  QCOMPARE(this->View->directoryList(true), QStringList{ absolute });
  QVERIFY(this->View->hasDirectory(absolute));
  // Two calls, one row, two signals: the duplicate is turned away but still announced.
  QCOMPARE(changed.count(), 2);
}

void qOrvexDirectoryListViewTest::missingPathAddsNothingButSignals()
{
  QSignalSpy changed(this->View.data(), SIGNAL(directoryListChanged()));
  this->View->addDirectory(QDir(this->Work.path()).filePath("missing"));
  QVERIFY(this->View->directoryList().isEmpty());
  QCOMPARE(changed.count(), 1);
}

void qOrvexDirectoryListViewTest::existingFileIsListed()
{
  const QString file = QDir(this->Work.path()).filePath("file.txt");
  // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
  // the statement.
  QFile(file).open(QIODevice::WriteOnly);
  this->View->addDirectory(file);
  QCOMPARE(this->View->directoryList(), QStringList{ file });
}

void qOrvexDirectoryListViewTest::sameFoldersInAnotherOrderChangeNothing()
{
  const QStringList folders = { this->folder("a"), this->folder("b"), this->folder("c") };
  this->View->setDirectoryList(folders);
  QSignalSpy changed(this->View.data(), SIGNAL(directoryListChanged()));
  // Given as c, a, b against rows a, b, c: the same set, so the old order stays and no signal is
  // sent.
  this->View->setDirectoryList({ folders[2], folders[0], folders[1] });
  QCOMPARE(this->View->directoryList(), folders);
  QCOMPARE(changed.count(), 0);
}

void qOrvexDirectoryListViewTest::setDirectoryListRebuilds_data()
{
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QStringList>("expected");
  // The expected order is c, a although the rows start as a, b, c, so a rebuild takes the order of
  // the new list.
  QTest::newRow("one fewer") << QStringList{ "c", "a" } << QStringList{ "c", "a" };
  QTest::newRow("a missing one") << QStringList{ "a", "missing", "b", "c" }
                                 << QStringList{ "a", "b", "c" };
  // As many entries as rows, each listed, yet "c" is not among them.
  QTest::newRow("a repeated one") << QStringList{ "b", "b", "a" } << QStringList{ "b", "a" };
}

void qOrvexDirectoryListViewTest::setDirectoryListRebuilds()
{
  QFETCH(QStringList, names);
  QFETCH(QStringList, expected);
  this->View->setDirectoryList({ this->folder("a"), this->folder("b"), this->folder("c") });
  QSignalSpy changed(this->View.data(), SIGNAL(directoryListChanged()));
  QStringList paths;
  for (const QString& name : names)
  {
    // folder() would create the missing folder, so its path is built by hand.
    paths << (name == "missing" ? QDir(this->Work.path()).filePath(name) : this->folder(name));
  }
  QStringList expectedPaths;
  for (const QString& name : expected)
  {
    expectedPaths << this->folder(name);
  }
  this->View->setDirectoryList(paths);
  QCOMPARE(this->View->directoryList(), expectedPaths);
  // One signal for the whole rebuild, however many entries the list has, unlike addDirectory(),
  // which signals on each call.
  QCOMPARE(changed.count(), 1);
}

void qOrvexDirectoryListViewTest::removeDirectoryComparesShownTexts()
{
  const QString relative = this->folder("a");
  this->View->addDirectory(relative);
  QSignalSpy changed(this->View.data(), SIGNAL(directoryListChanged()));
  // addDirectory() would take this for the same folder, but removal compares the text as shown, so
  // the absolute form matches no row.
  this->View->removeDirectory(QFileInfo(relative).absoluteFilePath());
  QCOMPARE(this->View->directoryList(), QStringList{ relative });
  QCOMPARE(changed.count(), 0);

  this->View->removeDirectory(relative);
  QVERIFY(this->View->directoryList().isEmpty());
  QCOMPARE(changed.count(), 1);
}

void qOrvexDirectoryListViewTest::removeSelectedDirectoriesSignalsOnce()
{
  this->View->setDirectoryList({ this->folder("a"), this->folder("b"), this->folder("c") });
  QSignalSpy changed(this->View.data(), SIGNAL(directoryListChanged()));
  // Nothing is selected yet, so the call must leave the three rows alone and stay silent.
  this->View->removeSelectedDirectories();
  QCOMPARE(changed.count(), 0);
  QCOMPARE(this->View->directoryList().size(), 3);

  this->View->selectAllDirectories();
  QCOMPARE(this->View->selectedDirectoryList(true).size(), 3);
  this->View->removeSelectedDirectories();
  QVERIFY(this->View->directoryList().isEmpty());
  QCOMPARE(changed.count(), 1);
}

void qOrvexDirectoryListViewTest::droppedFileAddsItsFolder()
{
  const QString dropped = QFileInfo(this->folder("dropped")).absoluteFilePath();
  const QString file = QDir(dropped).filePath("notes.txt");
  QFile(file).open(QIODevice::WriteOnly);
  const QString other = QFileInfo(this->folder("other")).absoluteFilePath();

  QSignalSpy changed(this->View.data(), SIGNAL(directoryListChanged()));
  QMimeData data;
  // Three drops, two rows: the file gives its parent folder, the folder gives itself, and the
  // missing path gives nothing, not even its existing parent. Unlike a direct addDirectory() of a
  // missing path, it sends no signal either.
  data.setUrls({ QUrl::fromLocalFile(file), QUrl::fromLocalFile(other),
                 QUrl::fromLocalFile(QDir(dropped).filePath("missing")) });
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // event() is protected in QWidget but public in QObject; being virtual, the call through the
  // base still reaches the view's own handling.
  static_cast<QObject*>(this->View.data())->event(&drop);
  QCOMPARE(this->View->directoryList(true), QStringList({ dropped, other }));
  // One per folder or file, none for what does not exist.
  QCOMPARE(changed.count(), 2);
}

void qOrvexDirectoryListViewTest::plainTextIsNotAccepted()
{
  QMimeData text;
  // The text looks like a path, yet only URLs count.
  text.setText("/tmp");
  QDragEnterEvent enterText(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  static_cast<QObject*>(this->View.data())->event(&enterText);
  QVERIFY(!enterText.isAccepted());

  QMimeData urls;
  urls.setUrls({ QUrl::fromLocalFile(this->Work.path()) });
  QDragEnterEvent enterUrls(QPoint(5, 5), Qt::CopyAction, &urls, Qt::LeftButton, Qt::NoModifier);
  static_cast<QObject*>(this->View.data())->event(&enterUrls);
  QVERIFY(enterUrls.isAccepted());
  QVERIFY(this->View->acceptDrops());
}

void qOrvexDirectoryListViewTest::pictureShowsTheShownTexts()
{
  this->View->resize(300, 120);
  this->View->setDirectoryList({ this->folder("a") });
  this->View->show();
  QVERIFY(QTest::qWaitForWindowExposed(this->View.data()));
  auto* list = this->View->findChild<QListView*>();
  QVERIFY(list);
  // The tooltip carries the absolute path, while the row itself shows the relative one.
  QCOMPARE(list->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
           this->View->directoryList(true).first());

  // The row is drawn: its text darkens the white of the list.
  const QImage image = list->viewport()->grab().toImage();
  image.save(QDir::current().filePath("qOrvexDirectoryListView.png"));
  // visualRect() is in viewport coordinates, which is why the viewport and not the whole list was
  // grabbed. The intersection keeps pixel() inside the image.
  const QRect row = list->visualRect(list->model()->index(0, 0)).intersected(image.rect());
  int dark = 0;
  for (int x = row.left(); x <= row.right(); ++x)
  {
    for (int y = row.top(); y <= row.bottom(); ++y)
    {
      dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
  }
  QVERIFY(dark > 10);
  // Two row heights down, past the only row: a row at 0 to 19 gives 40 to 59. It isn't clipped to
  // the image, so the view must be tall enough to contain it.
  const QRect below = row.translated(0, row.height() * 2);
  for (int x = below.left(); x <= below.right(); x += 2)
  {
    QVERIFY(qGray(image.pixel(x, below.center().y())) > 200);
  }
}

QTEST_MAIN(qOrvexDirectoryListViewTest)
#include "qOrvexDirectoryListViewTest.moc"
