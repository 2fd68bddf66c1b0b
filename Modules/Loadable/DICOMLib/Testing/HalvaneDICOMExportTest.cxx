// A volume exported to DICOM in the running program: a child Halvane under the test's X server,
// with a home, a temporary folder and a DICOM database of its own and the stand-in DICOM module,
// adds an int16 volume with oblique axes through Add Data and exports it from the DICOM panel's
// tree to a folder and into the database, all from a Python script; the test judges the run by
// its exit status. The volume file is written here.

#include "halvaneChildRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace
{
const int Size[3] = { 12, 10, 6 };

/// An int16 NRRD volume whose axes are turned by 30 degrees about S and then 20 degrees about R,
/// with voxels of 0.8 x 0.7 x 2 mm and negative and positive values.
bool writeObliqueVolume(const QString& path)
{
  const double pi = std::acos(-1.0);
  const double a = 30 * pi / 180, b = 20 * pi / 180;
  // Rz(a) * Rx(b), columns are the axes.
  const double rotation[3][3] = {
    { std::cos(a), -std::sin(a) * std::cos(b), std::sin(a) * std::sin(b) },
    { std::sin(a), std::cos(a) * std::cos(b), -std::cos(a) * std::sin(b) },
    { 0, std::sin(b), std::cos(b) },
  };
  const double spacing[3] = { 0.8, 0.7, 2.0 };
  QString directions;
  for (int axis = 0; axis < 3; ++axis)
  {
    directions += QString(" (%1,%2,%3)")
                    .arg(rotation[0][axis] * spacing[axis], 0, 'g', 17)
                    .arg(rotation[1][axis] * spacing[axis], 0, 'g', 17)
                    .arg(rotation[2][axis] * spacing[axis], 0, 'g', 17);
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
  {
    return false;
  }
  file.write(QString("NRRD0004\ntype: short\ndimension: 3\nspace: left-posterior-superior\n"
                     "sizes: %1 %2 %3\nspace directions:%4\nkinds: domain domain domain\n"
                     "endian: little\nencoding: raw\nspace origin: (10,-20,30)\n\n")
               .arg(Size[0])
               .arg(Size[1])
               .arg(Size[2])
               .arg(directions)
               .toLatin1());
  QByteArray voxels;
  for (int z = 0; z < Size[2]; ++z)
  {
    for (int y = 0; y < Size[1]; ++y)
    {
      for (int x = 0; x < Size[0]; ++x)
      {
        const qint16 value = qint16(x * 37 + y * 11 - z * 300 + 100);
        voxels.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
      }
    }
  }
  return file.write(voxels) == voxels.size();
}
} // namespace

class HalvaneDICOMExportTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Root;

  QString path(const QString& name) const { return QDir(this->Root->path()).filePath(name); }

private Q_SLOTS:
  void initTestCase();
  void volumeExportedToFolderAndDatabase();
};

void HalvaneDICOMExportTest::initTestCase()
{
  this->Root.reset(new QTemporaryDir);
  for (const char* folder : { "tmp", "data", "dicom" })
  {
    QVERIFY(QDir(this->Root->path()).mkpath(folder));
  }
  QVERIFY(writeObliqueVolume(this->path("data/oblique.nrrd")));
}

//-----------------------------------------------------------------------------
void HalvaneDICOMExportTest::volumeExportedToFolderAndDatabase()
{
  QFile source(HALVANE_DICOM_EXPORT_SCRIPT);
  QVERIFY(source.open(QIODevice::ReadOnly));
  const QString script = this->path("dicomExport.py");
  QFile file(script);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The shared dialog-driving module lies beside the Add Data scripts.
  file.write(QString("import sys\nsys.path.insert(0, %1)\n")
               .arg(halvanePythonLiteral(HALVANE_DIALOG_DRIVING_DIR))
               .toUtf8());
  file.write(QString("volumePath = %1\nexportFolder = %2\npictures = %3\n")
               .arg(halvanePythonLiteral(this->path("data/oblique.nrrd")),
                    halvanePythonLiteral(this->path("exported")),
                    halvanePythonLiteral(this->Root->path()))
               .toUtf8() +
             source.readAll());
  file.close();

  const halvaneChildRun run = halvaneRunChild(
    halvaneProgramPath(),
    { "--testing", "--additional-module-path", HALVANE_DICOM_STAND_IN_MODULES, "--python-script",
      script },
    this->Root->path(), { "HALVANE_TESTING_DICOM_DATABASE=" + this->path("dicom") }, 300000);
  halvaneKeepPicture(this->Root->path(), "HalvaneDICOMExportDialog.png");
  halvaneKeepPicture(this->Root->path(), "HalvaneDICOMExport.png");
  QVERIFY2(run.ExitCode == 0, qPrintable(run.Out + run.Err));
  QCOMPARE(run.value("checked"), QString("all"));
}

QTEST_GUILESS_MAIN(HalvaneDICOMExportTest)
#include "HalvaneDICOMExportTest.moc"
