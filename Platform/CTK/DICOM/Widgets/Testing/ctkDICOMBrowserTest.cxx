/*
 * Drives ctkDICOMBrowser with mouse clicks on its tables and folders given to its import button,
 * and compares the table texts and the database with what was put in. Each test gets a new folder
 * and a closed database from init(); it either opens the database itself or leaves that to the
 * browser's first show. Browser and test share the database, so changes made through one reach the
 * other. The last test refreshes the tables from a Python script.
 */
#include "ctkDICOMBrowser.h"

#include "PythonQt.h"
#include "ctkDICOMDatabase.h"
#include "ctkDICOMTableManager.h"
#include "ctkDICOMTestingUtilities.h"
#include "ctkDirectoryButton.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace ctkDICOMTesting;

/// The DICOM browser and its tables over a real database, under Xvfb.
class ctkDICOMBrowserTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void init();
  void tablesFollowTheChosenRows();
  void closedDatabaseOpensOnFirstShow();
  void importButtonIndexesItsFolder();
  void pythonRefreshShowsInsertsAndKeepsTheChoice();

private:
  /// The texts of a table's first column.
  static QStringList column(QTableView* table, int column = 0);
  static void choose(QTableView* table, int row);
  QTableView* table(ctkDICOMBrowser& browser, const char* name);
  /// Writes a slice into the sources folder and inserts it into the database.
  bool insert(const QString& patient, const QString& study, const QString& series,
              const QString& instance);

  QScopedPointer<QTemporaryDir> Folder;
  QSharedPointer<ctkDICOMDatabase> Database;
};

void ctkDICOMBrowserTest::init()
{
  this->Folder.reset(new QTemporaryDir);
  QVERIFY(this->Folder->isValid());
  QVERIFY(QDir(this->Folder->path()).mkpath("sources"));
  this->Database.reset(new ctkDICOMDatabase);
}

QStringList ctkDICOMBrowserTest::column(QTableView* table, int column)
{
  QStringList texts;
  for (int row = 0; row < table->model()->rowCount(); ++row)
  {
    texts.append(table->model()->index(row, column).data().toString());
  }
  return texts;
}

void ctkDICOMBrowserTest::choose(QTableView* table, int row)
{
  // The viewport receives the mouse events, and visualRect() is in its coordinates. The row has to
  // be laid out and in view, so the browser must be shown before a row is chosen.
  const QRect cell = table->visualRect(table->model()->index(row, 0));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

QTableView* ctkDICOMBrowserTest::table(ctkDICOMBrowser& browser, const char* name)
{
  return browser.dicomTableManager()->findChild<QTableView*>(name);
}

bool ctkDICOMBrowserTest::insert(const QString& patient, const QString& study,
                                 const QString& series, const QString& instance)
{
  const QString path = this->Folder->filePath("sources/" + instance + ".dcm");
  Values values = ctSlice(patient, study, series, instance);
  // The last part of the series UID becomes the number, so 2.1.7 is listed as series 7 and the
  // rows are easy to tell apart.
  values["SeriesNumber"] = series.section('.', -1);
  return writeSlice(path, values) && this->Database->insert(path, true);
}

void ctkDICOMBrowserTest::tablesFollowTheChosenRows()
{
  QVERIFY(this->Database->openDatabase(this->Folder->filePath("db/ctkDICOM.json")));
  QVERIFY(this->insert("P1", "1.1", "1.1.1", "1.1.1.1"));
  QVERIFY(this->insert("P1", "1.1", "1.1.2", "1.1.2.1"));
  QVERIFY(this->insert("P1", "1.1", "1.1.2", "1.1.2.2"));
  QVERIFY(this->insert("P2", "2.1", "2.1.7", "2.1.7.1"));

  ctkDICOMBrowser browser(this->Database);
  QCOMPARE(browser.database(), this->Database.data());
  browser.resize(520, 420);
  browser.show();
  QVERIFY(QTest::qWaitForWindowExposed(&browser));
  QTableView* patients = this->table(browser, "PatientsTable");
  QTableView* studies = this->table(browser, "StudiesTable");
  QTableView* series = this->table(browser, "SeriesTable");
  QVERIFY(patients && studies && series);

  QCOMPARE(column(patients), (QStringList{ "P1^Test", "P2^Test" }));
  QCOMPARE(column(patients, 1), (QStringList{ "P1", "P2" }));
  QCOMPARE(column(patients, 2), (QStringList{ "1970-01-01", "1970-01-01" }));
  // With no row clicked yet, the studies and series of both patients are listed.
  QCOMPARE(column(studies, 1), (QStringList{ "Head 1.1", "Head 2.1" }));
  QCOMPARE(column(series), (QStringList{ "1", "2", "7" }));

  // Choosing a patient narrows both lower tables at once: the series table drops to number 7
  // without a study being clicked.
  choose(patients, 1);
  QCOMPARE(browser.dicomTableManager()->currentPatient(), QString("P2\\P2^Test"));
  QCOMPARE(column(studies), QStringList{ "2024-01-31" });
  QCOMPARE(column(series), QStringList{ "7" });

  choose(patients, 0);
  QCOMPARE(column(studies, 1), QStringList{ "Head 1.1" });
  choose(studies, 0);
  QCOMPARE(browser.dicomTableManager()->currentStudy(), QString("1.1"));
  QCOMPARE(column(series, 1), (QStringList{ "Axial 1.1.1", "Axial 1.1.2" }));
  QCOMPARE(column(series, 2), (QStringList{ "CT", "CT" }));
  // Column 3 holds the number of instances: 1.1.2 was given two.
  QCOMPARE(column(series, 3), (QStringList{ "1", "2" }));
  choose(series, 1);
  QCOMPARE(browser.dicomTableManager()->currentSeries(), QString("1.1.2"));
  // The picture goes into the working directory, which has to be writable or the test fails.
  QVERIFY(browser.grab().save("ctkDICOMBrowser.png"));

  // Removing the chosen series shows once control is back in the event loop.
  this->Database->removeSeries("1.1.2");
  // QTRY_COMPARE runs the event loop until the values match or its time is up; a plain QCOMPARE
  // would read the table too early.
  QTRY_COMPARE(column(series, 1), QStringList{ "Axial 1.1.1" });
  QCOMPARE(browser.dicomTableManager()->currentSeries(), QString());
  QCOMPARE(browser.dicomTableManager()->currentPatient(), QString("P1\\P1^Test"));
}

void ctkDICOMBrowserTest::closedDatabaseOpensOnFirstShow()
{
  const QString base = this->Folder->filePath("home");
  {
    // The block destroys this browser before a second one is made; the database lives on through
    // the fixture's shared pointer.
    ctkDICOMBrowser browser(this->Database);
    browser.setDatabaseDirectoryBase(base);
    QCOMPARE(browser.databaseDirectoryBase(), base);
    QVERIFY(!this->Database->isOpen());
    browser.show();
    // Checked without running the event loop: show() itself has to open the database, creating the
    // folders under a base that does not exist yet.
    QVERIFY(this->Database->isOpen());
    QCOMPARE(this->Database->databaseFilename(), base + "/DICOMDatabase/ctkDICOM.json");
    QVERIFY(QFileInfo(base + "/DICOMDatabase/ctkDICOM.json").isFile());

    // Later shows leave the database as the application set it.
    browser.hide();
    this->Database->closeDatabase();
    browser.show();
    QVERIFY(!this->Database->isOpen());
  }

  // An open database stays on its own file.
  QVERIFY(this->Database->openDatabase(this->Folder->filePath("other/ctkDICOM.json")));
  ctkDICOMBrowser browser(this->Database);
  // This base must have no effect, since the database was already open before the browser was
  // made.
  browser.setDatabaseDirectoryBase(this->Folder->filePath("elsewhere"));
  browser.show();
  QCOMPARE(this->Database->databaseFilename(), this->Folder->filePath("other/ctkDICOM.json"));
}

void ctkDICOMBrowserTest::importButtonIndexesItsFolder()
{
  const QString import = this->Folder->filePath("import");
  QVERIFY(QDir().mkpath(import + "/.hidden"));
  QVERIFY(writeSlice(import + "/a.dcm", ctSlice("P5", "5.1", "5.1.1", "5.1.1.1")));
  QVERIFY(writeSlice(import + "/.hidden/b.dcm", ctSlice("P6", "6.1", "6.1.1", "6.1.1.1")));
  QVERIFY(writeText(import + "/readme.txt", "not DICOM"));

  ctkDICOMBrowser browser(this->Database);
  browser.setDatabaseDirectoryBase(this->Folder->filePath("home"));
  ctkDirectoryButton* button = browser.findChild<ctkDirectoryButton*>("ImportButton");
  QVERIFY(button);
  QCOMPARE(button->text(), QString("Import"));
  browser.show();
  QVERIFY(QTest::qWaitForWindowExposed(&browser));

  // Setting the directory starts the import, and the results are read straight after it, so import
  // and table update have to be finished when the call returns. P6 comes from the hidden folder,
  // which the button's import includes.
  button->setDirectory(import);
  QCOMPARE(column(this->table(browser, "PatientsTable")), (QStringList{ "P6^Test", "P5^Test" }));
  const QString copy = this->Database->filesForSeries("5.1.1").value(0);
  QCOMPARE(copy, this->Folder->filePath("home/DICOMDatabase/dicom/5.1/5.1.1/5.1.1.1"));
  QVERIFY(QFileInfo(copy).isFile());
  QVERIFY(QFileInfo(import + "/a.dcm").isFile());

  // The same folder chosen again in the dialog is imported again; a new
  // choice is imported once, when the button takes it.
  QVERIFY(writeSlice(import + "/c.dcm", ctSlice("P7", "7.1", "7.1.1", "7.1.1.1")));
  // Emitting the signal by hand takes the place of the dialog. P5 and P6 are already in the
  // database, so the third patient is P7 from the new file.
  emit button->directorySelected(import);
  QCOMPARE(this->Database->patients().size(), 3);
  const QString other = this->Folder->filePath("other");
  QVERIFY(QDir().mkpath(other));
  QVERIFY(writeSlice(other + "/d.dcm", ctSlice("P8", "8.1", "8.1.1", "8.1.1.1")));
  int imported = 0;
  // The new folder holds one new patient, so the counter stays at 0 after the signal and goes to 1
  // once setDirectory() has imported it.
  connect(this->Database.data(), &ctkDICOMDatabase::patientAdded, this,
          [&imported] { ++imported; });
  emit button->directorySelected(other);
  QCOMPARE(imported, 0);
  button->setDirectory(other);
  QCOMPARE(imported, 1);
}

void ctkDICOMBrowserTest::pythonRefreshShowsInsertsAndKeepsTheChoice()
{
  QVERIFY(this->Database->openDatabase(this->Folder->filePath("db/ctkDICOM.json")));
  QVERIFY(this->insert("P1", "1.1", "1.1.1", "1.1.1.1"));
  QVERIFY(this->insert("P2", "2.1", "2.1.1", "2.1.1.1"));
  ctkDICOMBrowser browser(this->Database);
  browser.show();
  QVERIFY(QTest::qWaitForWindowExposed(&browser));
  QTableView* patients = this->table(browser, "PatientsTable");
  choose(patients, 1);
  QCOMPARE(browser.dicomTableManager()->currentPatient(), QString("P2\\P2^Test"));

  QVERIFY(this->insert("P3", "3.1", "3.1.1", "3.1.1.1"));
  // init() has to come before self(). The redirection turns Python's output into signals, so the
  // error text can be shown when the check below fails.
  PythonQt::init(PythonQt::RedirectStdOut);
  PythonQt* python = PythonQt::self();
  QString errors;
  connect(python, &PythonQt::pythonStdErr, this,
          [&errors](const QString& text) { errors += text; });
  PythonQtObjectPtr main = python->getMainModule();
  python->addObject(main, "browser", &browser);
  // Clears any earlier error so that hadError() speaks for this script alone.
  python->clearError();
  python->evalScript(main, "browser.dicomTableManager().updateTableViews()\n");
  QVERIFY2(!python->hadError(), qPrintable(errors));

  // P3 went in after the browser was shown; the script's call has to list it at once and leave P2
  // chosen, with only P2's study below.
  QCOMPARE(column(patients), (QStringList{ "P1^Test", "P2^Test", "P3^Test" }));
  QCOMPARE(browser.dicomTableManager()->currentPatient(), QString("P2\\P2^Test"));
  QCOMPARE(column(this->table(browser, "StudiesTable"), 1), QStringList{ "Head 2.1" });
}

int main(int argc, char* argv[])
{
  // Widgets need a QApplication, which has to exist before a test creates one. The exit code is 0
  // only when no test failed.
  QApplication application(argc, argv);
  ctkDICOMBrowserTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ctkDICOMBrowserTest.moc"
