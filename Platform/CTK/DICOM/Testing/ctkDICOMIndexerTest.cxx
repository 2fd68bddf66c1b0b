/*
 * Runs ctkDICOMIndexer over a folder tree built anew for each test and checks the database it
 * fills, the counts it reports and the warnings it gives. init() writes the tree, opens a new
 * database beside it and then starts recording warnings in a list shared by the whole file;
 * cleanup() stops the recording and deletes the database. The expected numbers are counted from
 * the tree, so a change to the tree changes them too.
 */
#include "ctkDICOMIndexer.h"

#include "ctkDICOMDatabase.h"
#include "ctkDICOMTestingUtilities.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ctkDICOMTesting;

namespace
{
QStringList Warnings;

void recordWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
  // Warnings and worse are kept and nothing is printed, so a test can demand exact messages or
  // none.
  if (type != QtDebugMsg && type != QtInfoMsg)
  {
    Warnings.append(message);
  }
}
} // namespace

/// Importing folders of DICOM files into a database.
class ctkDICOMIndexerTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void init();
  void cleanup();
  void addDirectoryImportsEveryInstance_data();
  void addDirectoryImportsEveryInstance();
  void importingAgainAddsNothing();
  void nothingIsImportedWithoutAnOpenDatabase_data();
  void nothingIsImportedWithoutAnOpenDatabase();
  void addFileInsertsOneFile();

private:
  QScopedPointer<QTemporaryDir> Folder;
  QString Import;
  ctkDICOMDatabase* Database = nullptr;
};

void ctkDICOMIndexerTest::init()
{
  // Resetting also deletes the folder of the test before, whose database cleanup() has already
  // deleted.
  this->Folder.reset(new QTemporaryDir);
  QVERIFY(this->Folder->isValid());
  this->Import = this->Folder->filePath("import");
  QDir folder(this->Import);
  QVERIFY(folder.mkpath("series/one") && folder.mkpath(".hidden") && folder.mkpath("empty"));
  QVERIFY(writeSlice(folder.filePath("a.dcm"), ctSlice("P1", "1.1", "1.1.1", "1.1.1.1")));
  // This slice has no file extension, so it has to be recognised by its contents.
  QVERIFY(writeSlice(folder.filePath("series/one/b"), ctSlice("P1", "1.1", "1.1.1", "1.1.1.2")));
  QVERIFY(
    writeSlice(folder.filePath("series/one/c.dcm"), ctSlice("P1", "1.1", "1.1.2", "1.1.2.1")));
  QVERIFY(writeSlice(folder.filePath(".hidden/d.dcm"), ctSlice("P2", "2.1", "2.1.1", "2.1.1.1")));
  QVERIFY(writeSlice(folder.filePath(".e.dcm"), ctSlice("P1", "1.2", "1.2.1", "1.2.1.1")));
  QVERIFY(writeText(folder.filePath("notes.txt"), "not DICOM\n"));
  // At 300 bytes this is long enough for the 132 bytes of preamble and DICM mark, but it lacks the
  // mark.
  QVERIFY(writeText(folder.filePath("series/DICOMDIR-like.bin"), QByteArray(300, '\x01')));
  Values noInstance = ctSlice("P3", "3.1", "3.1.1", "3.1.1.1");
  // writeSlice() leaves out an element whose value is empty, so this slice has no instance UID and
  // patient P3 must not turn up in the counts.
  noInstance["SOPInstanceUID"] = QString();
  QVERIFY(writeSlice(folder.filePath("series/nosop.dcm"), noInstance));

  this->Database = new ctkDICOMDatabase;
  QVERIFY(this->Database->openDatabase(this->Folder->filePath("db/ctkDICOM.json")));
  // Recording starts after the setup, so messages from opening the database do not count.
  Warnings.clear();
  qInstallMessageHandler(recordWarnings);
}

void ctkDICOMIndexerTest::cleanup()
{
  qInstallMessageHandler(nullptr);
  delete this->Database;
  this->Database = nullptr;
}

void ctkDICOMIndexerTest::addDirectoryImportsEveryInstance_data()
{
  QTest::addColumn<bool>("copyFiles");
  QTest::addColumn<bool>("includeHidden");
  QTest::addColumn<QList<int>>("added");
  // The numbers are the added patients, studies, series and instances. The tree holds P1 with
  // studies 1.1 and 1.2, and P2 with 2.1; their series are 1.1.1, 1.1.2, 1.2.1 and 2.1.1, with two
  // instances in 1.1.1 and one in each other, which gives 2, 3, 4, 5.
  QTest::newRow("copied, hidden files included") << true << true << QList<int>{ 2, 3, 4, 5 };
  QTest::newRow("indexed in place, hidden files included")
    << false << true << QList<int>{ 2, 3, 4, 5 };
  // Without .hidden/d.dcm and .e.dcm, P2 and study 1.2 disappear: one patient, one study, two
  // series and three instances remain.
  QTest::newRow("copied, hidden files left out") << true << false << QList<int>{ 1, 1, 2, 3 };
}

void ctkDICOMIndexerTest::addDirectoryImportsEveryInstance()
{
  QFETCH(bool, copyFiles);
  QFETCH(bool, includeHidden);
  QFETCH(QList<int>, added);
  ctkDICOMIndexer indexer;
  indexer.setDatabase(this->Database);
  QCOMPARE(indexer.database(), this->Database);
  QSignalSpy progress(&indexer, &ctkDICOMIndexer::progress);
  QSignalSpy complete(&indexer, &ctkDICOMIndexer::indexingComplete);

  // The index file is written once, after the last file.
  const QByteArray emptyIndex = contents(this->Database->databaseFilename());
  int unchangedWhileImporting = 0;
  // Each added instance compares the index file with its state before the import and adds 1 if
  // they are equal, so the sum reaches the instance count only if the file stayed unchanged up to
  // the last one. The lambda refers to local variables, so nothing may be inserted into this
  // database after the function returns.
  connect(
    this->Database, &ctkDICOMDatabase::instanceAdded, this,
    [&] { unchangedWhileImporting += contents(this->Database->databaseFilename()) == emptyIndex; });

  indexer.addDirectory(this->Import, copyFiles, includeHidden);

  QCOMPARE(Warnings, QStringList());
  QCOMPARE(complete.count(), 1);
  const QList<QVariant> counts = complete.first();
  QCOMPARE((QList<int>{ counts.at(0).toInt(), counts.at(1).toInt(), counts.at(2).toInt(),
                        counts.at(3).toInt() }),
           added);
  QCOMPARE(unchangedWhileImporting, added.at(3));
  QVERIFY(progress.count() > 1);
  QCOMPARE(progress.last().first().toInt(), 100);
  // Percentages must rise strictly, so a repeated value fails too.
  for (int index = 1; index < progress.count(); ++index)
  {
    QVERIFY(progress.at(index).first().toInt() > progress.at(index - 1).first().toInt());
  }

  const QString copies = this->Database->databaseDirectory() + "/dicom";
  // The copy folder appears only when copying was asked for. Copies are filed by study, series and
  // instance UID, while indexing in place keeps the source paths.
  QCOMPARE(QFileInfo::exists(copies), copyFiles);
  QCOMPARE(this->Database->filesForSeries("1.1.1"),
           copyFiles ? (QStringList{ copies + "/1.1/1.1.1/1.1.1.1", copies + "/1.1/1.1.1/1.1.1.2" })
                     : (QStringList{ this->Import + "/a.dcm", this->Import + "/series/one/b" }));
  QVERIFY(QFileInfo(this->Import + "/a.dcm").isFile());

  // A second database object reads the file back, which shows that the import was saved and not
  // only held in memory.
  ctkDICOMDatabase reopened;
  QVERIFY(reopened.openDatabase(this->Database->databaseFilename()));
  QCOMPARE(reopened.patients(), this->Database->patients());
  QCOMPARE(reopened.patients().size(), includeHidden ? 2 : 1);
  QCOMPARE(reopened.studiesForPatient("P1\\P1^Test"),
           includeHidden ? (QStringList{ "1.2", "1.1" }) : QStringList{ "1.1" });
}

void ctkDICOMIndexerTest::importingAgainAddsNothing()
{
  ctkDICOMIndexer indexer;
  indexer.setDatabase(this->Database);
  indexer.addDirectory(this->Import, true, true);
  // The spy is attached after the first import, so it sees only the repeats.
  QSignalSpy complete(&indexer, &ctkDICOMIndexer::indexingComplete);
  indexer.addDirectory(this->Import, true, true);
  QCOMPARE(complete.count(), 1);
  QCOMPARE(complete.first(), (QList<QVariant>{ 0, 0, 0, 0 }));
  QCOMPARE(this->Database->filesForSeries("1.1.1").size(), 2);

  // The database's own copies are indexed where they are.
  indexer.addDirectory(this->Database->databaseDirectory(), true, true);
  QCOMPARE(complete.last(), (QList<QVariant>{ 0, 0, 0, 0 }));
  QCOMPARE(this->Database->filesForSeries("1.1.1").size(), 2);
  QCOMPARE(Warnings, QStringList());
}

void ctkDICOMIndexerTest::nothingIsImportedWithoutAnOpenDatabase_data()
{
  QTest::addColumn<bool>("withDatabase");
  QTest::addColumn<QString>("warning");
  QTest::newRow("no database") << false << "no DICOM database is set";
  QTest::newRow("closed database") << true << "the DICOM database is not open";
}

void ctkDICOMIndexerTest::nothingIsImportedWithoutAnOpenDatabase()
{
  QFETCH(bool, withDatabase);
  QFETCH(QString, warning);
  const QString databaseFile = this->Database->databaseFilename();
  this->Database->closeDatabase();
  ctkDICOMIndexer indexer;
  indexer.setDatabase(withDatabase ? this->Database : nullptr);
  QSignalSpy complete(&indexer, &ctkDICOMIndexer::indexingComplete);
  indexer.addDirectory(this->Import, true, true);
  indexer.addFile(this->Import + "/a.dcm", true);
  QCOMPARE(Warnings.size(), 2);
  QVERIFY2(Warnings.first().contains("addDirectory") && Warnings.first().contains(warning),
           qPrintable(Warnings.first()));
  QCOMPARE(complete.count(), 0);
  QVERIFY(!QFileInfo::exists(QFileInfo(databaseFile).absolutePath() + "/dicom"));
  QVERIFY(this->Database->openDatabase(databaseFile));
  QCOMPARE(this->Database->patients(), QStringList());

  // The two earlier warnings have to go before the single one for the missing folder is counted.
  Warnings.clear();
  indexer.setDatabase(this->Database);
  indexer.addDirectory(this->Folder->filePath("no such folder"), true, true);
  QCOMPARE(Warnings.size(), 1);
  QVERIFY(Warnings.first().contains("is not a folder"));
}

void ctkDICOMIndexerTest::addFileInsertsOneFile()
{
  ctkDICOMIndexer indexer;
  indexer.setDatabase(this->Database);
  indexer.addFile(this->Import + "/a.dcm", false);
  // The file series/one/b belongs to series 1.1.1 as well, so a single path here shows that
  // addFile() does not take in other files of the series.
  QCOMPARE(this->Database->filesForSeries("1.1.1"), QStringList{ this->Import + "/a.dcm" });
  QCOMPARE(Warnings, QStringList());
}

QTEST_GUILESS_MAIN(ctkDICOMIndexerTest)
#include "ctkDICOMIndexerTest.moc"
