// What the running program tells about the data added through Add Data: a child Halvane under
// the test's X server, with a home of its own and without the testing switch (which would keep
// the result box closed), adds DICOM folders and a damaged file from a Python script with the
// dialog's own buttons, and reads, pictures and closes the result box each load opens. The
// DICOM files are written here with DCMTK: a series with a missing slice, a series among whose
// files some are damaged, and a damaged file alone.

#include "ctkDICOMTestingUtilities.h" // DICOM slices written with DCMTK
#include "halvaneChildRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace ctkDICOMTesting;

namespace
{
/// Slice \a instance of an axial series at \a z mm.
Values sliceAt(const QString& series, int instance, double z)
{
  Values values = seriesSlice(series, instance);
  values["ImagePositionPatient"] = QString("0\\0\\%1").arg(z);
  return values;
}
} // namespace

class HalvaneAddDataMessagesTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Root;

  QString path(const QString& name) const { return QDir(this->Root->path()).filePath(name); }

private Q_SLOTS:
  void initTestCase();
  void resultBoxTellsWhatTheReadingFound();
};

void HalvaneAddDataMessagesTest::initTestCase()
{
  this->Root.reset(new QTemporaryDir);
  for (const char* folder : { "tmp", "data/missing", "data/damaged", "data/refused" })
  {
    QVERIFY(QDir(this->Root->path()).mkpath(folder));
  }
  // Slices 1 mm apart; the one at 3 mm is missing.
  const double missing[] = { 0, 1, 2, 4, 5 };
  for (int k = 0; k < 5; ++k)
  {
    QVERIFY(
      writeSlice(this->path(QString("data/missing/slice%1.dcm").arg(k + 1, 3, 10, QChar('0'))),
                 sliceAt("1.2.3.921", k + 1, missing[k]), Uint16(100 * (k + 1))));
  }
  // Six slices 2 mm apart, of which the third is cut in its header and the fifth is no DICOM.
  for (int k = 0; k < 6; ++k)
  {
    QVERIFY(
      writeSlice(this->path(QString("data/damaged/slice%1.dcm").arg(k + 1, 3, 10, QChar('0'))),
                 sliceAt("1.2.3.922", k + 1, 2 * k), Uint16(100 * (k + 1))));
  }
  const QString cut = this->path("data/damaged/slice003.dcm");
  QVERIFY(writeText(cut, contents(cut).left(200)));
  QVERIFY(writeText(this->path("data/damaged/slice005.dcm"), "this is no DICOM file\n"));
  // A file that claims to be DICOM and is cut short.
  const QString refused = this->path("data/refused/scan.dcm");
  QVERIFY(writeSlice(refused, sliceAt("1.2.3.923", 1, 0)));
  QVERIFY(writeText(refused, contents(refused).left(200)));
}

//-----------------------------------------------------------------------------
void HalvaneAddDataMessagesTest::resultBoxTellsWhatTheReadingFound()
{
  QFile source(HALVANE_ADD_DATA_MESSAGES_SCRIPT);
  QVERIFY(source.open(QIODevice::ReadOnly));
  const QString script = this->path("addDataMessages.py");
  QFile file(script);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The shared dialog-driving module lies beside the script.
  file.write(QString("import sys\nsys.path.insert(0, %1)\n")
               .arg(halvanePythonLiteral(QFileInfo(source.fileName()).absolutePath()))
               .toUtf8());
  file.write(QString("data = %1\n").arg(halvanePythonLiteral(this->path("data"))).toUtf8() +
             source.readAll());
  file.close();

  const halvaneChildRun run =
    halvaneRunChild(halvaneProgramPath(), { "--python-script", script }, this->Root->path());
  QVERIFY2(run.ExitCode == 0, qPrintable(run.Out + run.Err));
  QCOMPARE(run.value("checked"), QString("all"));
  // Kept beside the test's other files for a reader to look at.
  for (const QString picture : { "HalvaneAddDataWarnings.png", "HalvaneAddDataRefused.png" })
  {
    QVERIFY2(QFile::exists(this->path(picture)), qPrintable(picture));
    QFile::remove(QDir::current().filePath(picture));
    QVERIFY(QFile::copy(this->path(picture), QDir::current().filePath(picture)));
  }
}

QTEST_GUILESS_MAIN(HalvaneAddDataMessagesTest)
#include "HalvaneAddDataMessagesTest.moc"
