/*
 * Exercises ctkDICOMDatabase through its public calls and the files it leaves on disk. Slices are
 * written to a sources folder, inserted either as copies or by reference, and then looked up from
 * patient to study, series and file. Qt Test calls init() before each test function and data row,
 * so each starts with fresh folders. A slot ending in _data fills the table that its namesake
 * reads with QFETCH. An expected warning is announced with ignoreMessage() before the call that
 * causes it, and the test fails if the warning does not come.
 */
#include "ctkDICOMDatabase.h"

#include "ctkDICOMTestingUtilities.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace ctkDICOMTesting;

namespace
{
// Identifies the file behind a name, so that a replaced file can be told from one rewritten in
// place. Gives 0 when the file cannot be examined.
ino_t inode(const QString& path)
{
  struct stat status;
  return stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}
} // namespace

/// The DICOM database: its index file, inserts, queries and removals.
class ctkDICOMDatabaseTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void init();
  void newDatabaseIsClosed();
  void openCreatesFolderAndEmptyIndex();
  void insertKeepsHeaderValues_data();
  void insertKeepsHeaderValues();
  void insertsPydicomTestFiles_data();
  void insertsPydicomTestFiles();
  void insertingAgainUpdates();
  void refusesWhatIsNoInstance_data();
  void refusesWhatIsNoInstance();
  void closedDatabaseRefusesInserts();
  void storedNamesStayInsideTheDatabase_data();
  void storedNamesStayInsideTheDatabase();
  void fileAtItsStoredPathIsKept();
  void queriesSurviveReopeningAndMoving();
  void removeSeriesDeletesOnlyCopies();
  void corruptIndexIsRefusedAndKept_data();
  void corruptIndexIsRefusedAndKept();

private:
  QString source(const QString& name) const { return this->Sources->filePath(name); }
  /// Writes a slice into the sources folder.
  QString slice(const QString& name, const Values& values)
  {
    const QString path = this->source(name);
    // A failed write gives an empty path, which callers can test for.
    return writeSlice(path, values) ? path : QString();
  }

  // Source slices and databases live in separate folders, so that a test can list one without
  // meeting files of the other.
  QScopedPointer<QTemporaryDir> Sources;
  QScopedPointer<QTemporaryDir> Databases;
};

void ctkDICOMDatabaseTest::init()
{
  // Resetting the pointer destroys the previous QTemporaryDir, which deletes its folder with all
  // that the last test left there.
  this->Sources.reset(new QTemporaryDir);
  this->Databases.reset(new QTemporaryDir);
  // A failure here makes Qt Test skip the test function that would have followed.
  QVERIFY(this->Sources->isValid() && this->Databases->isValid());
}

// Before any openDatabase(), the file name and directory are empty, and closing must be accepted
// without an open.
void ctkDICOMDatabaseTest::newDatabaseIsClosed()
{
  ctkDICOMDatabase database;
  QVERIFY(!database.isOpen());
  QCOMPARE(database.databaseFilename(), QString());
  QCOMPARE(database.databaseDirectory(), QString());
  database.closeDatabase();
  QVERIFY(!database.isOpen());
}

// Neither "new" nor "new/folder" exists beforehand, so opening has to create the whole path as
// well as the index. Opening and closing each emit databaseChanged once, which makes the count 1
// and then 2.
void ctkDICOMDatabaseTest::openCreatesFolderAndEmptyIndex()
{
  ctkDICOMDatabase database;
  // Attached before the open, as a spy records only what is emitted after its construction.
  QSignalSpy changed(&database, &ctkDICOMDatabase::databaseChanged);
  const QString folder = this->Databases->filePath("new/folder");
  QVERIFY(database.openDatabase(folder + "/ctkDICOM.json"));
  QVERIFY(database.isOpen());
  QCOMPARE(database.databaseFilename(), folder + "/ctkDICOM.json");
  QCOMPARE(database.databaseDirectory(), folder);
  QCOMPARE(database.patients(), QStringList());
  QCOMPARE(changed.count(), 1);

  // Reads the file from disk instead of asking the database, which shows that the index is written
  // on opening and not at the first insert.
  const QJsonDocument index = QJsonDocument::fromJson(contents(folder + "/ctkDICOM.json"));
  QVERIFY(index.isObject());
  QVERIFY(index.object().value("instances").toArray().isEmpty());

  database.closeDatabase();
  QVERIFY(!database.isOpen());
  QCOMPARE(database.databaseDirectory(), QString());
  QCOMPARE(changed.count(), 2);

  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("openDatabase.*no database file"));
  QVERIFY(!database.openDatabase(QString()));
}

void ctkDICOMDatabaseTest::insertKeepsHeaderValues_data()
{
  QTest::addColumn<bool>("storeFile");
  QTest::newRow("copied into the database") << true;
  QTest::newRow("indexed where it lies") << false;
}

// Inserts one slice and checks all that should follow from it: the file's place, the values, the
// patient key and the signals. Both rows share these checks and differ only in the expected path
// and in whether a "dicom" folder appears.
void ctkDICOMDatabaseTest::insertKeepsHeaderValues()
{
  QFETCH(bool, storeFile);
  ctkDICOMDatabase database;
  QVERIFY(database.openDatabase(this->Databases->filePath("ctkDICOM.json")));
  const Values values = ctSlice("P1", "1.2.3", "1.2.3.4", "1.2.3.4.5");
  const QString file = this->slice("slice.dcm", values);

  QSignalSpy patients(&database, &ctkDICOMDatabase::patientAdded);
  QSignalSpy studies(&database, &ctkDICOMDatabase::studyAdded);
  QSignalSpy series(&database, &ctkDICOMDatabase::seriesAdded);
  QSignalSpy instances(&database, &ctkDICOMDatabase::instanceAdded);
  QSignalSpy changed(&database, &ctkDICOMDatabase::databaseChanged);
  QVERIFY(database.insert(file, storeFile));

  // A copy is filed as study UID, series UID and instance UID below "dicom"; a file indexed in
  // place keeps its own path.
  const QString stored =
    storeFile ? database.databaseDirectory() + "/dicom/1.2.3/1.2.3.4/1.2.3.4.5" : file;
  QCOMPARE(database.filesForSeries("1.2.3.4"), QStringList{ stored });
  QCOMPARE(contents(stored), contents(file));
  // Each value handed to ctSlice() or filled in by it must come back unchanged from the index.
  for (auto it = values.cbegin(); it != values.cend(); ++it)
  {
    QCOMPARE(database.fileValue(stored, it.key()), it.value());
  }
  // The same attribute can be asked for by its tag, group and element in hexadecimal, as well as
  // by its keyword.
  QCOMPARE(database.fileValue(stored, "0010,0020"), QString("P1"));
  // A keyword without an indexed value and a file that was never inserted both give an empty
  // string.
  QCOMPARE(database.fileValue(stored, "Rows"), QString());
  QCOMPARE(database.fileValue(this->source("other.dcm"), "PatientID"), QString());

  // The doubled backslash is one character, so the key reads P1\P1^Test. Later tests pass this
  // whole key to studiesForPatient().
  QCOMPARE(database.patients(), QStringList{ "P1\\P1^Test" });
  QCOMPARE(patients.count(), 1);
  QCOMPARE(patients.at(0).at(0).toString(), QString("P1\\P1^Test"));
  QCOMPARE(studies.at(0).at(0).toString(), QString("1.2.3"));
  QCOMPARE(series.at(0).at(0).toString(), QString("1.2.3.4"));
  QCOMPARE(instances.at(0).at(0).toString(), QString("1.2.3.4.5"));
  // One insert counts as one change, although it also announces a patient, a study, a series and
  // an instance.
  QCOMPARE(changed.count(), 1);
  QCOMPARE(QDir(database.databaseDirectory()).exists("dicom"), storeFile);
}

void ctkDICOMDatabaseTest::insertsPydicomTestFiles_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("modality");
  QTest::newRow("CT slice") << "CT_small.dcm"
                            << "CT";
  QTest::newRow("MR slice") << "MR_small.dcm"
                            << "MR";
  QTest::newRow("radiotherapy plan") << "rtplan.dcm"
                                     << "RTPLAN";
}

// Runs the insert on DICOM files that this project's own writer did not produce. Their UIDs are
// not spelled out here, so the test finds them by walking down from the only patient. It is
// skipped where the files are not installed.
void ctkDICOMDatabaseTest::insertsPydicomTestFiles()
{
  QFETCH(QString, name);
  QFETCH(QString, modality);
  const QString file = pydicomTestFile(name);
  if (file.isEmpty())
  {
    QSKIP("python3-pydicom's test files are not installed");
  }
  ctkDICOMDatabase database;
  QVERIFY(database.openDatabase(this->Databases->filePath("ctkDICOM.json")));
  QVERIFY(database.insert(file, true));
  QCOMPARE(database.patients().size(), 1);
  // value(0) gives an empty string for an empty list, so a missing level shows up as a failed
  // comparison below and not as a crash.
  const QString study = database.studiesForPatient(database.patients().first()).value(0);
  const QString series = database.seriesForStudy(study).value(0);
  const QStringList files = database.filesForSeries(series);
  QCOMPARE(files.size(), 1);
  QCOMPARE(contents(files.first()), contents(file));
  QCOMPARE(database.fileValue(files.first(), "Modality"), modality);
  QCOMPARE(database.fileValue(files.first(), "StudyInstanceUID"), study);
  QVERIFY(!database.fileValue(files.first(), "SOPInstanceUID").isEmpty());
  QVERIFY(files.first().startsWith(database.databaseDirectory() + "/dicom/" + study + "/"));
}

// An instance is recognised by its SOPInstanceUID. Inserting it again replaces its file and values
// and may move it to another series, but never announces a new instance.
void ctkDICOMDatabaseTest::insertingAgainUpdates()
{
  ctkDICOMDatabase database;
  QVERIFY(database.openDatabase(this->Databases->filePath("ctkDICOM.json")));
  Values values = ctSlice("P1", "1.2.3", "1.2.3.4", "1.2.3.4.5");
  QVERIFY(database.insert(this->slice("first.dcm", values), false));

  // Created after the first insert, so that the counts cover the updates alone.
  QSignalSpy instances(&database, &ctkDICOMDatabase::instanceAdded);
  QSignalSpy series(&database, &ctkDICOMDatabase::seriesAdded);
  QSignalSpy changed(&database, &ctkDICOMDatabase::databaseChanged);
  // The UIDs stay the same while the description and the file differ.
  values["SeriesDescription"] = "Renamed";
  const QString second = this->slice("second.dcm", values);
  QVERIFY(database.insert(second, false));
  QCOMPARE(database.filesForSeries("1.2.3.4"), QStringList{ second });
  QCOMPARE(database.fileValue(second, "SeriesDescription"), QString("Renamed"));
  // The first path has left the index, although the file itself still exists.
  QCOMPARE(database.fileValue(this->source("first.dcm"), "SeriesDescription"), QString());
  QCOMPARE(instances.count(), 0);
  QCOMPARE(changed.count(), 1);

  // The same instance said to be in another series moves there.
  values["SeriesInstanceUID"] = "1.2.3.9";
  QVERIFY(database.insert(this->slice("third.dcm", values), false));
  // The old series held only this instance and disappears with its move.
  QCOMPARE(database.seriesForStudy("1.2.3"), QStringList{ "1.2.3.9" });
  QCOMPARE(database.filesForSeries("1.2.3.4"), QStringList());
  QCOMPARE(database.filesForSeries("1.2.3.9").size(), 1);
  // Only the third insert brought a new series; the second one reused 1.2.3.4.
  QCOMPARE(series.count(), 1);
  QCOMPARE(instances.count(), 0);
}

// The warning column holds pieces of a regular expression. The escaped quote in two of them
// matches the closing quote that QDebug prints after a QString.
void ctkDICOMDatabaseTest::refusesWhatIsNoInstance_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("warning");
  QTest::newRow("text file") << "notes.txt"
                             << "cannot read .*notes.txt as DICOM";
  QTest::newRow("DICOM file without SOPInstanceUID") << "nosop.dcm"
                                                     << "nosop.dcm\" has no SOPInstanceUID";
  QTest::newRow("DICOM file without StudyInstanceUID") << "nostudy.dcm"
                                                       << "nostudy.dcm\" has no StudyInstanceUID";
  QTest::newRow("missing file") << "missing.dcm"
                                << "missing.dcm: no readable file";
}

// Writes every candidate file for each row and lets the row's name choose one. "missing.dcm" is
// the one that is never written.
void ctkDICOMDatabaseTest::refusesWhatIsNoInstance()
{
  QFETCH(QString, name);
  QFETCH(QString, warning);
  QVERIFY(writeText(this->source("notes.txt"), "Patient: nobody\n"));
  Values values = ctSlice("P1", "1.2.3", "1.2.3.4", "1.2.3.4.5");
  // The null value makes a slice that insert() has to report as lacking this UID.
  values["SOPInstanceUID"] = QString();
  QVERIFY(!this->slice("nosop.dcm", values).isEmpty());
  values = ctSlice("P1", "1.2.3", "1.2.3.4", "1.2.3.4.5");
  values["StudyInstanceUID"] = QString();
  QVERIFY(!this->slice("nostudy.dcm", values).isEmpty());

  ctkDICOMDatabase database;
  QVERIFY(database.openDatabase(this->Databases->filePath("ctkDICOM.json")));
  QSignalSpy changed(&database, &ctkDICOMDatabase::databaseChanged);
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("insert.*failed.*" + warning));
  QVERIFY(!database.insert(this->source(name), true));
  // A refused file must leave no trace: no patient, no signal and no "dicom" folder, so nothing
  // may be copied before the checks have passed.
  QCOMPARE(database.patients(), QStringList());
  QCOMPARE(changed.count(), 0);
  QVERIFY(!QDir(database.databaseDirectory()).exists("dicom"));
}

// The file is a good slice, so the closed database is the only reason for the refusal. The warning
// is given as plain text here and has to match in full.
void ctkDICOMDatabaseTest::closedDatabaseRefusesInserts()
{
  ctkDICOMDatabase database;
  QSignalSpy changed(&database, &ctkDICOMDatabase::databaseChanged);
  QTest::ignoreMessage(QtWarningMsg, "ctkDICOMDatabase::insert - database is not open");
  QVERIFY(!database.insert(this->slice("slice.dcm", ctSlice("P1", "1.2", "1.2.3", "1.2.3.4"))));
  QCOMPARE(database.patients(), QStringList());
  QCOMPARE(changed.count(), 0);
}

// UIDs come from the file's contents and may hold any text. As plain path parts these would climb
// out of the folder, name an existing one, or, with 300 digits, exceed the 255 bytes that file
// systems commonly allow for a name.
void ctkDICOMDatabaseTest::storedNamesStayInsideTheDatabase_data()
{
  QTest::addColumn<QString>("study");
  QTest::addColumn<QString>("series");
  QTest::addColumn<QString>("instance");
  QTest::newRow("instance UID climbing out") << "1.2"
                                             << "1.2.3"
                                             << "../../x";
  QTest::newRow("absolute series UID") << "1.2"
                                       << "/tmp/elsewhere"
                                       << "1.2.3.4";
  QTest::newRow("study UID naming the parent") << ".."
                                               << "1.2.3"
                                               << "1.2.3.4";
  QTest::newRow("instance UID naming the folder") << "1.2"
                                                  << "1.2.3"
                                                  << ".";
  QTest::newRow("overlong instance UID") << "1.2"
                                         << "1.2.3" << QString(300, '1');
}

// Such slices are accepted, not refused: only the names on disk are changed, while queries go on
// using the UIDs as they were written.
void ctkDICOMDatabaseTest::storedNamesStayInsideTheDatabase()
{
  QFETCH(QString, study);
  QFETCH(QString, series);
  QFETCH(QString, instance);
  ctkDICOMDatabase database;
  const QString folder = this->Databases->filePath("db");
  QVERIFY(database.openDatabase(folder + "/ctkDICOM.json"));
  QVERIFY(database.insert(this->slice("slice.dcm", ctSlice("P1", study, series, instance)), true));

  const QString stored = database.filesForSeries(series).value(0);
  QVERIFY2(stored.startsWith(folder + "/dicom/"), qPrintable(stored));
  // "/dicom/" has 7 characters, so what remains is the study, series and instance part. An
  // unchanged "../../x" would give five parts instead of three.
  const QStringList parts = stored.mid(folder.size() + 7).split('/');
  QCOMPARE(parts.size(), 3);
  for (const QString& part : parts)
  {
    QVERIFY2(QRegularExpression("^[0-9._]{1,90}$").match(part).hasMatch(), qPrintable(part));
    // The pattern lets dots through, so these two names need a check of their own.
    QVERIFY(part != "." && part != "..");
  }
  QVERIFY(QFileInfo(stored).isFile());
  // The index keeps the instance UID in its original form.
  QCOMPARE(database.fileValue(stored, "SOPInstanceUID"), instance);
  // Nothing landed outside the database folder.
  QCOMPARE(QDir(this->Databases->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
           QStringList{ "db" });
  // The exact listing also shows that no temporary file of the index stays behind.
  QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
           (QStringList{ "ctkDICOM.json", "dicom" }));
}

// Covers two ways in which storing a copy could destroy data: when source and target are the same
// file, and when two instances would be given the same file name.
void ctkDICOMDatabaseTest::fileAtItsStoredPathIsKept()
{
  ctkDICOMDatabase database;
  QVERIFY(database.openDatabase(this->Databases->filePath("ctkDICOM.json")));
  const QString file = this->slice("slice.dcm", ctSlice("P1", "1.2", "1.2.3", "1.2.3.4"));
  QVERIFY(database.insert(file, true));
  const QString stored = database.filesForSeries("1.2.3").value(0);
  const QByteArray bytes = contents(stored);
  // Without this check, the comparison after the second insert could pass with two empty arrays.
  QVERIFY(!bytes.isEmpty());

  // Inserting the stored copy itself must neither empty nor delete it, nor add a second entry.
  QVERIFY(database.insert(stored, true));
  QCOMPARE(contents(stored), bytes);
  QCOMPARE(database.filesForSeries("1.2.3"), QStringList{ stored });

  // Two UIDs that read alike once cleaned still get files of their own.
  QVERIFY(database.insert(this->slice("a.dcm", ctSlice("P1", "1.2", "1.2.3", "1.2.3.a")), true));
  QVERIFY(database.insert(this->slice("b.dcm", ctSlice("P1", "1.2", "1.2.3", "1.2.3.b")), true));
  const QStringList files = database.filesForSeries("1.2.3");
  QCOMPARE(files.size(), 3);
  // The instances come in the order of their insertion, so positions 1 and 2 belong to "a" and
  // "b".
  QCOMPARE(database.fileValue(files.at(1), "SOPInstanceUID"), QString("1.2.3.a"));
  QCOMPARE(database.fileValue(files.at(2), "SOPInstanceUID"), QString("1.2.3.b"));
  QVERIFY(files.at(1) != files.at(2));
  QCOMPARE(contents(files.at(2)), contents(this->source("b.dcm")));
}

// Records the answers of one database, then compares them with those of a second object that knows
// only the index file, first in the same folder and then after a move.
void ctkDICOMDatabaseTest::queriesSurviveReopeningAndMoving()
{
  const QString folder = this->Databases->filePath("db");
  QStringList patients, studies, series, files;
  {
    ctkDICOMDatabase database;
    QVERIFY(database.openDatabase(folder + "/ctkDICOM.json"));
    // P2 goes in before P1, so the expected order of patients can only come from insertion and not
    // from sorting.
    QVERIFY(database.insert(this->slice("1.dcm", ctSlice("P2", "2.1", "2.1.1", "2.1.1.1")), true));
    QVERIFY(database.insert(this->slice("2.dcm", ctSlice("P1", "1.1", "1.1.1", "1.1.1.1")), true));
    QVERIFY(database.insert(this->slice("3.dcm", ctSlice("P1", "1.2", "1.2.1", "1.2.1.1")), true));
    QVERIFY(database.insert(this->slice("4.dcm", ctSlice("P1", "1.2", "1.2.2", "1.2.2.1")), true));
    // The one file indexed by reference, placed between two copies to show that the order is kept
    // across both kinds.
    QVERIFY(database.insert(this->slice("5.dcm", ctSlice("P1", "1.2", "1.2.2", "1.2.2.2")), false));
    const ino_t before = inode(database.databaseFilename());
    QVERIFY(database.insert(this->slice("6.dcm", ctSlice("P1", "1.2", "1.2.2", "1.2.2.3")), true));
    // The index is written aside and renamed over the old one, never rewritten in place.
    QVERIFY(inode(database.databaseFilename()) != before);

    patients = database.patients();
    QCOMPARE(patients, (QStringList{ "P2\\P2^Test", "P1\\P1^Test" }));
    studies = database.studiesForPatient("P1\\P1^Test");
    QCOMPARE(studies, (QStringList{ "1.1", "1.2" }));
    series = database.seriesForStudy("1.2");
    QCOMPARE(series, (QStringList{ "1.2.1", "1.2.2" }));
    files = database.filesForSeries("1.2.2");
    QCOMPARE(files, (QStringList{ folder + "/dicom/1.2/1.2.2/1.2.2.1", this->source("5.dcm"),
                                  folder + "/dicom/1.2/1.2.2/1.2.2.3" }));
  }

  ctkDICOMDatabase reopened;
  QVERIFY(reopened.openDatabase(folder + "/ctkDICOM.json"));
  QCOMPARE(reopened.patients(), patients);
  QCOMPARE(reopened.studiesForPatient("P1\\P1^Test"), studies);
  QCOMPARE(reopened.seriesForStudy("1.2"), series);
  QCOMPARE(reopened.filesForSeries("1.2.2"), files);
  QCOMPARE(reopened.fileValue(files.first(), "StudyDescription"), QString("Head 1.2"));
  // Closed before the folder is renamed; the same object then opens the index at its new place.
  reopened.closeDatabase();

  // Copies are found where the moved database folder now lies; files indexed
  // where they lay stay there.
  const QString moved = this->Databases->filePath("moved");
  QVERIFY(QDir().rename(folder, moved));
  QVERIFY(reopened.openDatabase(moved + "/ctkDICOM.json"));
  // Only the copies take on the new folder. The path of 5.dcm lies in the sources folder and has
  // to stay as it was.
  QCOMPARE(reopened.filesForSeries("1.2.2"),
           (QStringList{ moved + "/dicom/1.2/1.2.2/1.2.2.1", this->source("5.dcm"),
                         moved + "/dicom/1.2/1.2.2/1.2.2.3" }));
}

// Series 1.2.1 holds one copy and one file indexed in place, and series 1.2.2 one copy. Removing a
// series may delete the copies the database made, but not the files they were made from or those
// it merely refers to.
void ctkDICOMDatabaseTest::removeSeriesDeletesOnlyCopies()
{
  ctkDICOMDatabase database;
  const QString folder = this->Databases->filePath("db");
  QVERIFY(database.openDatabase(folder + "/ctkDICOM.json"));
  QVERIFY(database.insert(this->slice("1.dcm", ctSlice("P1", "1.2", "1.2.1", "1.2.1.1")), true));
  QVERIFY(database.insert(this->slice("2.dcm", ctSlice("P1", "1.2", "1.2.1", "1.2.1.2")), false));
  QVERIFY(database.insert(this->slice("3.dcm", ctSlice("P1", "1.2", "1.2.2", "1.2.2.1")), true));
  // Fetched while the series still exists, since the path can no longer be queried after the
  // removal.
  const QString copy = database.filesForSeries("1.2.1").value(0);
  QVERIFY(QFileInfo(copy).isFile());

  QSignalSpy changed(&database, &ctkDICOMDatabase::databaseChanged);
  database.removeSeries("1.2.1");
  // One signal for the whole series, although two instances leave.
  QCOMPARE(changed.count(), 1);
  QCOMPARE(database.seriesForStudy("1.2"), QStringList{ "1.2.2" });
  QCOMPARE(database.filesForSeries("1.2.1"), QStringList());
  QVERIFY(!QFileInfo::exists(copy));
  // The emptied series folder goes along with its last file.
  QVERIFY(!QFileInfo::exists(folder + "/dicom/1.2/1.2.1"));
  QVERIFY(QFileInfo(this->source("1.dcm")).isFile());
  QVERIFY(QFileInfo(this->source("2.dcm")).isFile());
  QCOMPARE(database.fileValue(copy, "PatientID"), QString());

  // With its last series the study goes, and with its only study the patient. The study's folder
  // is cleared away too.
  database.removeSeries("1.2.2");
  QCOMPARE(database.patients(), QStringList());
  QVERIFY(!QFileInfo::exists(folder + "/dicom/1.2"));
  // An unknown series has to be tolerated.
  database.removeSeries("no.such.series");

  // The first database is still open here, so the removals must already have been written to the
  // file without waiting for a close.
  ctkDICOMDatabase reopened;
  QVERIFY(reopened.openDatabase(folder + "/ctkDICOM.json"));
  QCOMPARE(reopened.patients(), QStringList());
}

// Each row gets one step further through the checks: the JSON syntax, the kind of document, the
// version and then the entries. The last entry lacks its UIDs as well, yet the expected warning is
// about the PatientName, so the type of a value is checked before missing ones.
void ctkDICOMDatabaseTest::corruptIndexIsRefusedAndKept_data()
{
  QTest::addColumn<QByteArray>("index");
  QTest::addColumn<QString>("warning");
  QTest::newRow("not JSON") << QByteArray("{\"format\": \"ctkDICOMDatabase\", \"instan")
                            << "is not JSON";
  QTest::newRow("another JSON document")
    << QByteArray("{\"scene\": []}") << "is not a DICOM database index";
  QTest::newRow("newer version")
    << QByteArray("{\"format\": \"ctkDICOMDatabase\", \"version\": 2, \"instances\": []}")
    << "is an index of version 2";
  QTest::newRow("entry without its UIDs")
    << QByteArray("{\"format\": \"ctkDICOMDatabase\", \"version\": 1, \"instances\": "
                  "[{\"SOPInstanceUID\": \"1.2\", \"File\": \"dicom/x\"}]}")
    << "entry 0 lacks its file or UIDs";
  QTest::newRow("value that is no text")
    << QByteArray("{\"format\": \"ctkDICOMDatabase\", \"version\": 1, \"instances\": "
                  "[{\"PatientName\": 5}]}")
    << "entry 0 has a PatientName that is not text";
}

// An index that cannot be read must not be replaced by an empty one, which would lose the list of
// instances. The database stays closed and the file keeps its bytes.
void ctkDICOMDatabaseTest::corruptIndexIsRefusedAndKept()
{
  QFETCH(QByteArray, index);
  QFETCH(QString, warning);
  const QString file = this->Databases->filePath("ctkDICOM.json");
  QVERIFY(writeText(file, index));
  ctkDICOMDatabase database;
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("openDatabase.*failed.*" + warning));
  QVERIFY(!database.openDatabase(file));
  QVERIFY(!database.isOpen());
  QCOMPARE(database.patients(), QStringList());
  QCOMPARE(contents(file), index);
}

// Starts a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(ctkDICOMDatabaseTest)
#include "ctkDICOMDatabaseTest.moc"
