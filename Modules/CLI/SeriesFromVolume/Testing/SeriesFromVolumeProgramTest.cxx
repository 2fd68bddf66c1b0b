// The SeriesFromVolume program of the build tree, run in child processes with an empty
// environment: its answers and statuses, and the series it writes of an oblique int16 volume as
// DICOM readers from outside (dcmdump, gdcmdump, pydicom) and the application's own Volumes
// logic read them back.

#include "SeriesFromVolumeLib.h"

#include "SeriesFromVolumeTesting.h"
#include "itkFactoryRegistration.h"

#include "vtkKivoApplicationLogic.h"
#include "vtkKivoColorLogic.h"
#include "vtkKivoScene.h"
#include "vtkKivoVolumeNode.h"
#include "vtkOrvexVolumesLogic.h"

#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>

#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cmath>

namespace
{
// The three sizes differ, so a swap of axes shows in the dimensions. They make 120 voxels, 30 to a
// slice.
const int SizeX = 6;
const int SizeY = 5;
const int SizeZ = 4;

/// Output and status of one run of a program in a child process.
struct ProgramRun
{
  // Stays -1 when the program does not finish in time or crashes, so a comparison with an expected
  // 0 or 1 fails.
  int Status = -1;
  QByteArray Out;
  QByteArray Err;
};

/// Runs \a program with \a arguments and an empty environment (as `env -i` does).
ProgramRun run(const QString& program, const QStringList& arguments)
{
  QProcess process;
  // env replaces itself with the program, so the exit status read below is the program's own. If
  // env cannot find the program, it ends normally with 127, which no test expects.
  process.start("/usr/bin/env", QStringList{ "-i", program } + arguments);
  ProgramRun result;
  // After a timeout the child may still be running: it is killed and waited for before the
  // QProcess goes out of scope. The caller then gets the default result, with Out and Err empty.
  if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit)
  {
    process.kill();
    process.waitForFinished();
    return result;
  }
  result.Status = process.exitCode();
  result.Out = process.readAllStandardOutput();
  result.Err = process.readAllStandardError();
  return result;
}

ProgramRun runModule(const QStringList& arguments)
{
  return run(SERIESFROMVOLUME_PROGRAM, arguments);
}

/// Voxel values, x fastest, all different, negative and positive.
std::vector<double> voxels()
{
  std::vector<double> values;
  for (int i = 0; i < SizeX * SizeY * SizeZ; ++i)
  {
    // Below i = 109 the value is 38 * i - 2000, from -2000 up to 2104 at i = 108; from there the
    // remainder wraps and it is 38 * i - 6001, starting at -1859. The two runs share no value, as
    // 4001 is not a multiple of 38, and all values fit a short.
    values.push_back((i * 37) % 4001 - 2000 + i);
  }
  return values;
}

std::vector<double> slice(const std::vector<double>& values, int z)
{
  // With x fastest a slice is one contiguous run: slice 1 is values 30 to 59.
  return std::vector<double>(values.begin() + z * SizeX * SizeY,
                             values.begin() + (z + 1) * SizeX * SizeY);
}

std::vector<double> numbers(const QJsonValue& text)
{
  std::vector<double> values;
  // DICOM parts the values of one attribute with backslashes. A missing attribute gives an empty
  // text and so a single 0, which is why callers check the size before they index.
  for (const QString& value : text.toString().split('\\'))
  {
    values.push_back(value.toDouble());
  }
  return values;
}

std::vector<double> doubles(const QJsonValue& array)
{
  std::vector<double> values;
  // A missing key converts to an empty array, so the comparison with the expected voxels fails on
  // the size.
  for (const QJsonValue& value : array.toArray())
  {
    values.push_back(value.toDouble());
  }
  return values;
}

/// Spacing 0.7, 0.9, 2.5; axes turned 30 degrees about x and then 20 about z, the third axis
/// turned back (a left-handed volume) when \a leftHanded is set.
SeriesFromVolumeGeometry obliqueGeometry(bool leftHanded)
{
  const double a = M_PI / 6;
  const double b = M_PI / 9;
  const double x[3][3] = { { 1, 0, 0 },
                           { 0, std::cos(a), -std::sin(a) },
                           { 0, std::sin(a), std::cos(a) } };
  const double z[3][3] = { { std::cos(b), -std::sin(b), 0 },
                           { std::sin(b), std::cos(b), 0 },
                           { 0, 0, 1 } };
  // The empty braces set Direction to zeros instead of its default identity; the loops below fill
  // all nine entries.
  SeriesFromVolumeGeometry geometry{ { 0.7, 0.9, 2.5 }, { -12.5, 40.25, 7.0 }, {} };
  for (int r = 0; r < 3; ++r)
  {
    for (int c = 0; c < 3; ++c)
    {
      double sum = 0;
      for (int k = 0; k < 3; ++k)
      {
        // The product z * x applies the turn about x first. The columns are the volume's axes: the
        // first is (cos 20, sin 20, 0), about (0.940, 0.342, 0).
        sum += z[r][k] * x[k][c];
      }
      // Negating the third column alone changes the determinant from 1 to -1 and leaves the two
      // axes within the slice as they were.
      geometry.Direction[r][c] = (leftHanded && c == 2) ? -sum : sum;
    }
  }
  return geometry;
}

/// The LPS position of voxel index (i, j, k).
std::array<double, 3> lps(const SeriesFromVolumeGeometry& g, int i, int j, int k)
{
  std::array<double, 3> point;
  for (int r = 0; r < 3; ++r)
  {
    // Column a of Direction is scaled by the spacing and index of axis a. For the right-handed
    // volume voxel (1, 0, 0) lies at about (-11.842, 40.489, 7), 0.7 from the origin.
    point[r] = g.Origin[r] + g.Direction[r][0] * g.Spacing[0] * i +
               g.Direction[r][1] * g.Spacing[1] * j + g.Direction[r][2] * g.Spacing[2] * k;
  }
  return point;
}
} // namespace

class SeriesFromVolumeProgramTest : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void xmlIsTheLibrarysDescription();
  void statuses_data();
  void statuses();
  void roundTrip_data();
  void roundTrip();
  void reversedImages();
  void rescaleGivesTheVolumeBack();

private:
  /// Writes the test volume with \a geometry, or an empty text on failure.
  QString newVolume(const SeriesFromVolumeGeometry& geometry);
  /// A folder of its own for one run.
  QString newFolder();

  // The folder and all that the runs wrote in it are removed when the test object is destroyed.
  QTemporaryDir Root;
  // Shared by newVolume and newFolder and raised before each use, so no two paths in Root are
  // alike.
  int Count = 0;
  std::vector<double> Values = voxels();
};

QString SeriesFromVolumeProgramTest::newVolume(const SeriesFromVolumeGeometry& geometry)
{
  const QString path = this->Root.filePath(QString("volume%1.nrrd").arg(++this->Count));
  // Writing as short makes the int16 volume; the test's own ITK writes it, so the factory
  // registration in initTestCase has to come first.
  return seriesFromVolumeWriteVolume<short>(path, SizeX, SizeY, SizeZ, this->Values, geometry)
           ? path
           : QString();
}

QString SeriesFromVolumeProgramTest::newFolder()
{
  // seriesFromVolumeFiles lists every file of a folder, so two runs sharing one would mix their
  // series.
  const QString folder = this->Root.filePath(QString("series%1").arg(++this->Count));
  QDir().mkpath(folder);
  return folder;
}

void SeriesFromVolumeProgramTest::initTestCase()
{
  QVERIFY(this->Root.isValid());
  orvex_itk::itkFactoryRegistration();
}

void SeriesFromVolumeProgramTest::xmlIsTheLibrarysDescription()
{
  const ProgramRun xml = runModule({ "--xml" });
  QCOMPARE(xml.Status, 0);
  QVERIFY2(xml.Err.isEmpty(), xml.Err.constData());
  // Compared byte for byte: any extra line on standard output would break a caller that parses it
  // as XML.
  QCOMPARE(xml.Out, QByteArray(XMLModuleDescription));
}

void SeriesFromVolumeProgramTest::statuses_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("printed");
  QTest::newRow("no arguments: the input volume is missing")
    << QStringList() << 1 << "Required argument missing: inputVolume";
  QTest::newRow("--help prints the usage") << QStringList{ "--help" } << 0 << "USAGE: ";
  QTest::newRow("--version prints the version")
    << QStringList{ "--version" } << 0 << "0.1.0.$Revision$(alpha)";
}

void SeriesFromVolumeProgramTest::statuses()
{
  QFETCH(QStringList, arguments);
  QFETCH(int, status);
  QFETCH(QString, printed);
  const ProgramRun result = runModule(arguments);
  QCOMPARE(result.Status, status);
  // Both streams are joined, so a row need not say which of them carries its text.
  const QString output = QString::fromUtf8(result.Out + result.Err);
  QVERIFY2(output.contains(printed), qPrintable(output));
}

void SeriesFromVolumeProgramTest::roundTrip_data()
{
  QTest::addColumn<bool>("leftHanded");
  QTest::newRow("right-handed oblique volume") << false;
  QTest::newRow("left-handed oblique volume") << true;
}

void SeriesFromVolumeProgramTest::roundTrip()
{
  QFETCH(bool, leftHanded);
  const SeriesFromVolumeGeometry geometry = obliqueGeometry(leftHanded);
  const QString volume = this->newVolume(geometry);
  QVERIFY(!volume.isEmpty());
  const QString folder = this->newFolder();
  const ProgramRun written = runModule({ volume, "--dicomDirectory", folder });
  QVERIFY2(written.Status == 0, written.Err.constData());
  // Name order has to be slice order, because series[k] is compared with slice k below.
  const QStringList files = seriesFromVolumeFiles(folder);
  QCOMPARE(files.size(), SizeZ);

  // DCMTK's and GDCM's dump tools read every file without a complaint.
  for (const QString& file : files)
  {
    for (const QString dump : { "dcmdump", "gdcmdump" })
    {
      // The full path spares a search through PATH, which the emptied environment lacks. A warning
      // on standard error fails the check even with status 0.
      const ProgramRun read = run("/usr/bin/" + dump, { file });
      QVERIFY2(read.Status == 0 && read.Err.isEmpty(),
               qPrintable(dump + " " + file + ": " + QString::fromUtf8(read.Err)));
      QVERIFY2(read.Out.contains("(0020,0032)"), qPrintable(dump + " shows no image position"));
    }
  }

  // pydicom: the geometry in LPS and each file's pixels, slice after slice.
  QString error;
  const QJsonArray series = seriesFromVolumeReadSeries(files, &error);
  QVERIFY2(series.size() == SizeZ, qPrintable(error));
  for (int k = 0; k < SizeZ; ++k)
  {
    const QJsonObject file = series[k].toObject();
    const std::vector<double> orientation = numbers(file["ImageOrientationPatient"]);
    const std::vector<double> position = numbers(file["ImagePositionPatient"]);
    QCOMPARE(orientation.size(), size_t(6));
    QCOMPARE(position.size(), size_t(3));
    const std::array<double, 3> expected = lps(geometry, 0, 0, k);
    for (int r = 0; r < 3; ++r)
    {
      // The first three numbers are the direction in which i grows, the next three that of j, so
      // they match the first two columns of Direction. The tolerance leaves room for the rounding
      // of decimal text in the file.
      QVERIFY(std::abs(orientation[r] - geometry.Direction[r][0]) < 1e-4);
      QVERIFY(std::abs(orientation[3 + r] - geometry.Direction[r][1]) < 1e-4);
      QVERIFY(std::abs(position[r] - expected[r]) < 1e-4);
    }
    // Exact equality is right here: without a rescale the values stay whole numbers, which a
    // double holds exactly.
    QCOMPARE(doubles(file["pixels"]), slice(this->Values, k));
  }

  // The application's Volumes logic reads the folder's series from its first file: every voxel
  // of the volume is found, with its value, at its RAS position.
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoColorLogic> colorLogic;
  colorLogic->SetKivoScene(scene);
  vtkNew<vtkKivoApplicationLogic> applicationLogic;
  applicationLogic->SetColorLogic(colorLogic);
  applicationLogic->SetKivoScene(scene);
  vtkNew<vtkOrvexVolumesLogic> logic;
  logic->SetKivoApplicationLogic(applicationLogic);
  logic->SetKivoScene(scene);
  vtkKivoVolumeNode* read = logic->AddArchetypeVolume(files.first().toUtf8().constData(), "series");
  QVERIFY(read);
  vtkImageData* image = read->GetImageData();
  QVERIFY(image);
  int dimensions[3];
  image->GetDimensions(dimensions);
  QCOMPARE(dimensions[0], SizeX);
  QCOMPARE(dimensions[1], SizeY);
  QCOMPARE(dimensions[2], SizeZ);
  vtkNew<vtkMatrix4x4> rasToIJK;
  read->GetRASToIJKMatrix(rasToIJK);
  // In a left-handed volume the third axis runs against the cross product of the first two.
  // Stacking along that normal therefore puts the volume's last slice first.
  bool reversedAxis = false;
  for (int k = 0; k < SizeZ; ++k)
  {
    for (int j = 0; j < SizeY; ++j)
    {
      for (int i = 0; i < SizeX; ++i)
      {
        const std::array<double, 3> point = lps(geometry, i, j, k);
        // LPS and RAS differ in the sign of the first two coordinates; the trailing 1 lets the
        // matrix apply its translation.
        const double ras[4] = { -point[0], -point[1], point[2], 1.0 };
        double ijk[4];
        rasToIJK->MultiplyPoint(ras, ijk);
        int index[3];
        for (int a = 0; a < 3; ++a)
        {
          index[a] = static_cast<int>(std::lround(ijk[a]));
          // The point must fall on a voxel centre and inside the image before the index is used to
          // read a scalar.
          QVERIFY2(std::abs(ijk[a] - index[a]) < 1e-3 && index[a] >= 0 && index[a] < dimensions[a],
                   qPrintable(QString("voxel %1 %2 %3 falls at %4 %5 %6")
                                .arg(i)
                                .arg(j)
                                .arg(k)
                                .arg(ijk[0])
                                .arg(ijk[1])
                                .arg(ijk[2])));
        }
        QCOMPARE(index[0], i);
        QCOMPARE(index[1], j);
        // Overwritten at each voxel, so the last one decides: its k is 3, and in a reversed stack
        // it sits at index 0.
        reversedAxis = index[2] != k;
        // Voxel (1, 2, 3) is value (3 * 5 + 2) * 6 + 1 = 103, wherever the reader has put its
        // slice.
        QCOMPARE(image->GetScalarComponentAsDouble(index[0], index[1], index[2], 0),
                 this->Values[(k * SizeY + j) * SizeX + i]);
      }
    }
  }
  // Stacked along the slices' normal: only a left-handed volume comes back reversed.
  QCOMPARE(reversedAxis, leftHanded);
}

void SeriesFromVolumeProgramTest::reversedImages()
{
  const SeriesFromVolumeGeometry geometry = obliqueGeometry(false);
  const QString volume = this->newVolume(geometry);
  QVERIFY(!volume.isEmpty());
  const QString folder = this->newFolder();
  const ProgramRun written = runModule({ volume, "--dicomDirectory", folder, "--reverseImages" });
  QVERIFY2(written.Status == 0, written.Err.constData());
  QString error;
  const QJsonArray series = seriesFromVolumeReadSeries(seriesFromVolumeFiles(folder), &error);
  QVERIFY2(series.size() == SizeZ, qPrintable(error));
  for (int k = 0; k < SizeZ; ++k)
  {
    // File k + 1 holds slice SizeZ - 1 - k, with the number and position of index k.
    const QJsonObject file = series[k].toObject();
    QCOMPARE(file["InstanceNumber"].toString(), QString::number(k + 1));
    const std::vector<double> position = numbers(file["ImagePositionPatient"]);
    QCOMPARE(position.size(), size_t(3));
    const std::array<double, 3> expected = lps(geometry, 0, 0, k);
    for (int r = 0; r < 3; ++r)
    {
      // Only the pixels change places: the positions still advance from the volume's origin, as
      // without the option.
      QVERIFY(std::abs(position[r] - expected[r]) < 1e-4);
    }
    // File 1 holds slice 3, values 90 to 119.
    QCOMPARE(doubles(file["pixels"]), slice(this->Values, SizeZ - 1 - k));
  }
}

void SeriesFromVolumeProgramTest::rescaleGivesTheVolumeBack()
{
  const QString volume = this->newVolume(obliqueGeometry(false));
  QVERIFY(!volume.isEmpty());
  const QString folder = this->newFolder();
  const ProgramRun written = runModule(
    { volume, "--dicomDirectory", folder, "--rescaleSlope", "2", "--rescaleIntercept", "-1000" });
  QVERIFY2(written.Status == 0, written.Err.constData());
  QString error;
  const QJsonArray series = seriesFromVolumeReadSeries(seriesFromVolumeFiles(folder), &error);
  QVERIFY2(series.size() == SizeZ, qPrintable(error));
  for (int k = 0; k < SizeZ; ++k)
  {
    // Stored values of half the range: pydicom's modality transform brings them back within one
    // stored step.
    const std::vector<double> back = doubles(series[k].toObject()["modality"]);
    const std::vector<double> expected = slice(this->Values, k);
    // The size is checked first, since a missing "modality" entry gives an empty list that the
    // loop would pass over.
    QCOMPARE(back.size(), expected.size());
    for (size_t p = 0; p < back.size(); ++p)
    {
      // A reader computes stored * 2 - 1000, so neighbouring stored values lie 2 apart. The odd
      // value -1859 falls between -1860 and -1858 and cannot come back exactly.
      QVERIFY2(std::abs(back[p] - expected[p]) <= 2.0,
               qPrintable(QString("%1 for %2").arg(back[p]).arg(expected[p])));
    }
  }
}

// No widgets are used, so the test runs without a display.
QTEST_GUILESS_MAIN(SeriesFromVolumeProgramTest)
#include "SeriesFromVolumeProgramTest.moc"
