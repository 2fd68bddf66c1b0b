// The writer of the series-from-volume module, run through the library's entry point in the
// test's own process: the files it writes, as pydicom reads them back, and what it prints.

#include "SeriesFromVolumeLib.h"

#include "SeriesFromVolumeTesting.h"
#include "itkFactoryRegistration.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdlib>

// Lets QTest::addColumn and QFETCH carry std::vector<double> through QVariant. The macro
// specializes a Qt template, so it has to stand outside the unnamed namespace and before the first
// use.
Q_DECLARE_METATYPE(std::vector<double>)

namespace
{
// The volume has 4 x 3 x 3 = 36 voxels, 12 to a slice. SizeX and SizeY differ so that swapped rows
// and columns show up. The literal file names, progress values and windows expected below follow
// from these sizes and have to change with them.
const int SizeX = 4;
const int SizeY = 3;
const int SizeZ = 3;

// Output is compared byte by byte with these blocks. This one ends with a line break, so that the
// first progress line, or EndBlock for a volume without slices, follows on a line of its own.
const char* const StartBlock = "<filter-start>\n"
                               "<filter-name>ImageFileWriter</filter-name>\n"
                               "<filter-comment>Creating DICOM</filter-comment>\n"
                               "</filter-start>\n";
// Unlike StartBlock this has no line break at its end, and the comparisons would fail if one were
// printed.
const char* const EndBlock = "<filter-end>\n"
                             "<filter-name>ImageFileWriter</filter-name>\n"
                             "</filter-end>";

/// Voxel values from \a low to \a high, x fastest, every one different where the range allows.
std::vector<double> ramp(double low, double high, int count = SizeX * SizeY * SizeZ)
{
  std::vector<double> values;
  for (int i = 0; i < count; ++i)
  {
    // Dividing by count - 1 puts the last value on high itself: 0 to 105 over 36 voxels gives
    // steps of 105 / 35 = 3. Multiplying before dividing keeps such whole steps exact. The count
    // must be at least 2, since a single value would be 0 / 0.
    values.push_back(low + (high - low) * i / (count - 1));
  }
  return values;
}

/// The voxels of slice \a z.
std::vector<double> slice(const std::vector<double>& values, int z)
{
  // There is no range check, so z must lie between 0 and SizeZ - 1. Slice 1 takes the elements 12
  // to 23.
  return std::vector<double>(values.begin() + z * SizeX * SizeY,
                             values.begin() + (z + 1) * SizeX * SizeY);
}

std::vector<double> numbers(const QJsonValue& text)
{
  std::vector<double> values;
  for (const QString& value : text.toString().split('\\'))
  {
    values.push_back(value.toDouble());
  }
  return values;
}

/// Stands for the date of the run in expected values.
const char* const Today = "[today]";
} // namespace

// Most tests here go the same way: take a fresh folder, run the module into it through
// seriesFromVolumeRun, read the files back as JSON and compare them with the voxels that went in.
// Qt Test calls initTestCase first, which makes the standard volume the later tests share, and it
// pairs a slot with the table of the same name ending in _data. A test that needs other voxels
// writes its own volume through newVolume and leaves the shared one alone.
class SeriesFromVolumeDoItTest : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void writesOneFilePerSliceWithProgress();
  void fileNames_data();
  void fileNames();
  void emptyVolumeWritesNothing();
  void missingFolderFailsOnTheFirstSlice();
  void tagsAsPydicomReadsThem_data();
  void tagsAsPydicomReadsThem();
  void geometryAndReversedSlices_data();
  void geometryAndReversedSlices();
  void windows_data();
  void windows();
  void uids_data();
  void uids();
  void rescaleGivesTheVolumeBack_data();
  void rescaleGivesTheVolumeBack();
  void outOfRangeVoxelsAreClamped_data();
  void outOfRangeVoxelsAreClamped();
  void randomIDs();
  void compressedPixelData_data();
  void compressedPixelData();

private:
  /// A folder of its own for one run.
  QString newFolder();
  /// Writes an int16 volume of the test size (or of pixel type float when \a real is set).
  QString newVolume(const std::vector<double>& values, bool real = false,
                    const SeriesFromVolumeGeometry& geometry = {});

  // Holds the volumes, series and decompressed files of the whole test, and removes them when the
  // object is destroyed.
  QTemporaryDir Root;
  // One counter for folders, volumes and decompressed files alike, so a name is not used twice
  // within Root and one test cannot see the files of another.
  int Count = 0;
  // Set once in initTestCase together with Volume and Geometry. Expected pixels and positions are
  // computed from these members, so a test that changed one of them would break those after it.
  std::vector<double> Values; // of the standard volume
  QString Volume;
  SeriesFromVolumeGeometry Geometry;
};

// The folder is created here because the module does not do so: missingFolderFailsOnTheFirstSlice
// relies on a run into an absent folder failing.
QString SeriesFromVolumeDoItTest::newFolder()
{
  const QString folder = this->Root.filePath(QString("series%1").arg(++this->Count));
  QDir().mkpath(folder);
  return folder;
}

// The values stay double in memory, and real only picks the pixel type on disk. An empty path
// reports that the volume could not be written. Without a geometry the defaults of
// SeriesFromVolumeGeometry apply.
QString SeriesFromVolumeDoItTest::newVolume(const std::vector<double>& values, bool real,
                                            const SeriesFromVolumeGeometry& geometry)
{
  const QString path = this->Root.filePath(QString("volume%1.nrrd").arg(++this->Count));
  const bool written =
    real ? seriesFromVolumeWriteVolume<float>(path, SizeX, SizeY, SizeZ, values, geometry)
         : seriesFromVolumeWriteVolume<short>(path, SizeX, SizeY, SizeZ, values, geometry);
  return written ? path : QString();
}

void SeriesFromVolumeDoItTest::initTestCase()
{
  QVERIFY(this->Root.isValid());
  orvex_itk::itkFactoryRegistration();
  // Oblique: the slices turn 30 degrees about x, and the origin is away from 0.
  const double c = std::cos(M_PI / 6);
  const double s = std::sin(M_PI / 6);
  // The columns of the matrix are the directions of the volume's axes, so slices follow each other
  // along the third column, (0, -0.5, 0.866). With a spacing of 2.5 one slice lies (0, -1.25,
  // 2.165) from the one before. A mix-up of rows and columns changes the sign of the sines and
  // shows in geometryAndReversedSlices.
  this->Geometry = SeriesFromVolumeGeometry{ { 0.5, 0.75, 2.5 },
                                             { 10, -20, 30 },
                                             { { 1, 0, 0 }, { 0, c, -s }, { 0, s, c } } };
  this->Values = ramp(0, 105); // steps of 3
  this->Volume = this->newVolume(this->Values, false, this->Geometry);
  QVERIFY(!this->Volume.isEmpty());
}

void SeriesFromVolumeDoItTest::writesOneFilePerSliceWithProgress()
{
  const QString folder = this->newFolder();
  const SeriesFromVolumeRun run = seriesFromVolumeRun({ this->Volume, "--dicomDirectory", folder });
  QCOMPARE(run.Status, 0);
  QCOMPARE(QDir(folder).entryList(QDir::Files),
           QStringList({ "IMG0001.dcm", "IMG0002.dcm", "IMG0003.dcm" }));
  // The progress is the slice number divided by the slice count, with six significant digits: 1 /
  // 3, 2 / 3 and then plain 1.
  QCOMPARE(run.Out, QByteArray(StartBlock) +
                      "<filter-progress>0.333333</filter-progress>\n"
                      "<filter-progress>0.666667</filter-progress>\n"
                      "<filter-progress>1</filter-progress>\n" +
                      EndBlock);
  QVERIFY2(run.Err.isEmpty(), run.Err.constData());
}

void SeriesFromVolumeDoItTest::fileNames_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QStringList>("names"); // empty: refused before any file
  // A regular expression looked for in the error output. It is used only in rows without names, so
  // rows that write files leave it empty.
  QTest::addColumn<QString>("message");

  const QString format = "--dicomNumberFormat";
  const QString refused = "^Invalid dicomNumberFormat: ";
  QTest::newRow("the default") << QStringList()
                               << QStringList{ "IMG0001.dcm", "IMG0002.dcm", "IMG0003.dcm" } << "";
  // The missing percent sign is put in front, so "04d" acts as "%04d" and slice 1 becomes "0001".
  QTest::newRow("the leading percent sign omitted")
    << QStringList{ format, "04d" } << QStringList{ "IMG0001.dcm", "IMG0002.dcm", "IMG0003.dcm" }
    << "";
  QTest::newRow("text after, a prefix of our own")
    << QStringList{ format, "%d_x", "--dicomPrefix", "slice-" }
    << QStringList{ "slice-1_x.dcm", "slice-2_x.dcm", "slice-3_x.dcm" } << "";
  // "%%" prints a percent sign, and "%+.2i" prints the number with its sign and at least two
  // digits, so slice 1 gives "%+01".
  QTest::newRow("flags, precision and a literal percent sign")
    << QStringList{ format, "%%%+.2i" }
    << QStringList{ "IMG%+01.dcm", "IMG%+02.dcm", "IMG%+03.dcm" } << "";
  QTest::newRow("hexadecimal") << QStringList{ format, "%#x" }
                               << QStringList{ "IMG0x1.dcm", "IMG0x2.dcm", "IMG0x3.dcm" } << "";
  QTest::newRow("an empty format would put every slice into one file")
    << QStringList{ format, "" } << QStringList() << refused;
  // A file name has one number to print, the slice's, so a second conversion would read an
  // argument that was not passed.
  QTest::newRow("two conversions") << QStringList{ format, "%d%d" } << QStringList() << refused;
  // The text does not start with a percent sign, so one is put in front, and the "%x%d" that
  // results has two conversions.
  QTest::newRow("text before the conversion reads as one")
    << QStringList{ format, "x%d" } << QStringList() << refused;
  QTest::newRow("a string conversion") << QStringList{ format, "%s" } << QStringList() << refused;
  QTest::newRow("a real conversion") << QStringList{ format, "%f" } << QStringList() << refused;
  QTest::newRow("a length modifier") << QStringList{ format, "%ld" } << QStringList() << refused;
  // The asterisk makes printf take the width from an additional int argument, which is not there.
  QTest::newRow("a width from the arguments")
    << QStringList{ format, "%*d" } << QStringList() << refused;
  // In printf "%n" prints nothing but stores the count of characters through a pointer argument,
  // so given a slice number it would write to a meaningless address.
  QTest::newRow("a write-back conversion")
    << QStringList{ format, "%n" } << QStringList() << refused;
  // This prints a percent sign and no number, so the slices would share one name and overwrite
  // each other.
  QTest::newRow("no conversion") << QStringList{ format, "%%" } << QStringList() << refused;
  QTest::newRow("an unfinished conversion")
    << QStringList{ format, "%04" } << QStringList() << refused;
  // The width is far above 2147483647, the largest 32-bit int, which is the type printf uses for
  // widths.
  QTest::newRow("a width beyond what can be printed")
    << QStringList{ format, "%99999999999d" } << QStringList() << refused;
  // A slash in the name would move the file into another folder, here "IMG1" for the first slice.
  QTest::newRow("a folder in the format")
    << QStringList{ format, "%d/x" } << QStringList() << refused;
  QTest::newRow("a folder in the prefix") << QStringList{ "--dicomPrefix", "../IMG" }
                                          << QStringList() << "^Invalid dicomPrefix: \"../IMG\"";
}

void SeriesFromVolumeDoItTest::fileNames()
{
  QFETCH(QStringList, arguments);
  QFETCH(QStringList, names);
  QFETCH(QString, message);

  const QString parent = this->newFolder();
  // The output folder lies one level down in a folder of its own, so that a file written through a
  // prefix such as "../IMG" would land in parent, where the test looks for it too.
  const QString folder = parent + "/out";
  QVERIFY(QDir().mkpath(folder));
  const SeriesFromVolumeRun run =
    seriesFromVolumeRun(QStringList{ this->Volume, "--dicomDirectory", folder } + arguments);
  // entryList sorts by name, so the expected names have to be listed in that order. For a refused
  // row the list is empty, which proves that no file was begun.
  QCOMPARE(QDir(folder).entryList(QDir::Files), names);
  // The filter QDir::Files leaves out the subfolder "out", so the list is empty unless a file
  // escaped into parent.
  QCOMPARE(QDir(parent).entryList(QDir::Files), QStringList());
  if (names.isEmpty())
  {
    QCOMPARE(run.Status, 1);
    QVERIFY2(QRegularExpression(message).match(QString::fromUtf8(run.Err)).hasMatch(),
             run.Err.constData());
    QCOMPARE(run.Out, QByteArray()); // refused before the volume was even read
  }
  else
  {
    QCOMPARE(run.Status, 0);
  }
}

void SeriesFromVolumeDoItTest::emptyVolumeWritesNothing()
{
  // NRRD holds no axis of size 0; a MetaImage header does.
  const QString path = this->Root.filePath("empty.mha");
  QFile header(path);
  QVERIFY(header.open(QIODevice::WriteOnly));
  // Three axes are declared with no slices along the third. LOCAL says that the voxels follow in
  // the same file, and for 4 x 3 x 0 voxels there are none to append.
  header.write("ObjectType = Image\nNDims = 3\nDimSize = 4 3 0\nElementType = MET_SHORT\n"
               "ElementDataFile = LOCAL\n");
  // Closing writes the buffered text to disk. It has to come before the run, which opens the file
  // by its path.
  header.close();
  const QString folder = this->newFolder();
  const SeriesFromVolumeRun run = seriesFromVolumeRun({ path, "--dicomDirectory", folder });
  QCOMPARE(run.Status, 0);
  // With no slice there is no progress line, and the closing block follows the opening one
  // directly. An empty volume counts as success, not as an error.
  QCOMPARE(run.Out, QByteArray(StartBlock) + EndBlock);
  QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
}

void SeriesFromVolumeDoItTest::missingFolderFailsOnTheFirstSlice()
{
  const QString folder = this->Root.filePath("not-there");
  const SeriesFromVolumeRun run = seriesFromVolumeRun({ this->Volume, "--dicomDirectory", folder });
  QCOMPARE(run.Status, 1);
  QVERIFY2(run.Err.startsWith("Exception thrown while writing the file \n"), run.Err.constData());
  // The first progress line is there although the first file failed, so progress is reported
  // before a slice is written. The second line and EndBlock are missing because the run stops at
  // the first failure.
  QCOMPARE(run.Out, QByteArray(StartBlock) + "<filter-progress>0.333333</filter-progress>\n");
  QVERIFY(!QFileInfo::exists(folder));
}

void SeriesFromVolumeDoItTest::tagsAsPydicomReadsThem_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QVariantMap>("expected"); // keyword: text; an invalid value: absent

  // A default QVariant is invalid, which marks a tag that must not be in the file. That differs
  // from "", which asks for a tag that is present with an empty value, as for PatientSex in the
  // first row.
  const QVariant absent;
  const QString ct = "1.2.840.10008.5.1.4.1.1.2";
  QTest::newRow("CT by default") << QStringList()
                                 << QVariantMap{ { "SpecificCharacterSet", "ISO_IR 192" },
                                                 { "SOPClassUID", ct },
                                                 { "ImageType", "ORIGINAL\\PRIMARY\\AXIAL" },
                                                 { "Modality", "CT" },
                                                 { "RescaleType", "HU" },
                                                 { "RescaleIntercept", "0" },
                                                 { "RescaleSlope", "1" },
                                                 { "PatientName", "Anonymous" },
                                                 { "PatientSex", "" },
                                                 { "PatientBirthDate", "" },
                                                 { "PatientComments", absent },
                                                 { "AccessionNumber", "" },
                                                 { "ReferringPhysicianName", "" },
                                                 { "StudyDate", Today },
                                                 { "SeriesDate", Today },
                                                 { "ContentDate", Today },
                                                 { "StudyComments", absent },
                                                 { "StudyDescription", absent },
                                                 { "Manufacturer", "3D Orvex" },
                                                 { "ManufacturerModelName", absent },
                                                 { "PatientPosition", "HFS" },
                                                 { "PositionReferenceIndicator", "" },
                                                 { "SeriesNumber", "1" },
                                                 { "SeriesDescription", absent },
                                                 { "BitsAllocated", "16" },
                                                 { "BitsStored", "16" },
                                                 { "PixelRepresentation", "1" } };
  QTest::newRow("MR") << QStringList{ "--modality", "MR" }
                      << QVariantMap{ { "SOPClassUID", "1.2.840.10008.5.1.4.1.1.4" },
                                      { "ImageType", "ORIGINAL\\PRIMARY\\MPR" },
                                      { "Modality", "MR" },
                                      { "RescaleType", "" } };
  QTest::newRow("CR") << QStringList{ "--modality", "CR" }
                      << QVariantMap{ { "SOPClassUID", "1.2.840.10008.5.1.4.1.1.1" },
                                      { "ImageType", "ORIGINAL\\PRIMARY\\SINGLE PLANE" },
                                      { "Modality", "CR" } };
  QTest::newRow("NM") << QStringList{ "--modality", "NM" }
                      << QVariantMap{ { "SOPClassUID", "1.2.840.10008.5.1.4.1.1.20" },
                                      { "ImageType", "ORIGINAL\\PRIMARY\\STATIC" },
                                      { "Modality", "NM" } };
  // No image type is chosen for US, yet the tag is still written, with an empty value.
  QTest::newRow("US") << QStringList{ "--modality", "US" }
                      << QVariantMap{ { "SOPClassUID", "1.2.840.10008.5.1.4.1.1.6.1" },
                                      { "ImageType", "" },
                                      { "Modality", "US" } };
  // The text ends in a backslash, so the tag has three values of which the last is empty.
  QTest::newRow("SC") << QStringList{ "--modality", "SC" }
                      << QVariantMap{ { "SOPClassUID", "1.2.840.10008.5.1.4.1.1.7" },
                                      { "ImageType", "ORIGINAL\\PRIMARY\\" },
                                      { "Modality", "SC" } };
  // Empty dates are treated in two ways here: an empty study date is written as an empty tag,
  // while an empty series date leaves its tag out. "[NOW]" given as a series time is stored as it
  // stands. The ü in the comment checks that text survives as UTF-8, which the character set
  // ISO_IR 192 of the first row announces.
  QTest::newRow("texts given") << QStringList{ "--patientName",
                                               "Doe^Jane",
                                               "--patientID",
                                               "P-17",
                                               "--patientSex",
                                               "F",
                                               "--patientBirthDate",
                                               "19700102",
                                               "--patientComments",
                                               "comment ü",
                                               "--studyID",
                                               "S9",
                                               "--studyDate",
                                               "",
                                               "--studyTime",
                                               "101112",
                                               "--studyComments",
                                               "sc",
                                               "--studyDescription",
                                               "sd",
                                               "--manufacturer",
                                               "Maker",
                                               "--model",
                                               "Model 3",
                                               "--seriesNumber",
                                               "7",
                                               "--seriesDescription",
                                               "axial",
                                               "--seriesDate",
                                               "",
                                               "--seriesTime",
                                               "[NOW]",
                                               "--contentDate",
                                               "20240229",
                                               "--patientPosition",
                                               "FFS",
                                               "--rescaleType",
                                               "OD" }
                               << QVariantMap{ { "PatientName", "Doe^Jane" },
                                               { "PatientID", "P-17" },
                                               { "PatientSex", "F" },
                                               { "PatientBirthDate", "19700102" },
                                               { "PatientComments", "comment ü" },
                                               { "StudyID", "S9" },
                                               { "StudyDate", "" },
                                               { "StudyTime", "101112" },
                                               { "StudyComments", "sc" },
                                               { "StudyDescription", "sd" },
                                               { "Manufacturer", "Maker" },
                                               { "ManufacturerModelName", "Model 3" },
                                               { "SeriesNumber", "7" },
                                               { "SeriesDescription", "axial" },
                                               { "SeriesDate", absent },
                                               { "SeriesTime", "[NOW]" },
                                               { "ContentDate", "20240229" },
                                               { "PatientPosition", "FFS" },
                                               { "RescaleType", "OD" } };
  // From here on the rows vary the output type. BitsAllocated and BitsStored are its size in bits,
  // and PixelRepresentation is 1 for a signed type and 0 for an unsigned one.
  QTest::newRow("Char") << QStringList{ "-t", "Char" }
                        << QVariantMap{ { "BitsAllocated", "8" },
                                        { "BitsStored", "8" },
                                        { "PixelRepresentation", "1" } };
  QTest::newRow("UnsignedChar") << QStringList{ "-t", "UnsignedChar" }
                                << QVariantMap{ { "BitsAllocated", "8" },
                                                { "BitsStored", "8" },
                                                { "PixelRepresentation", "0" } };
  QTest::newRow("Short") << QStringList{ "--type", "Short" }
                         << QVariantMap{ { "BitsAllocated", "16" },
                                         { "BitsStored", "16" },
                                         { "PixelRepresentation", "1" } };
  QTest::newRow("UnsignedShort") << QStringList{ "--type", "UnsignedShort" }
                                 << QVariantMap{ { "BitsAllocated", "16" },
                                                 { "BitsStored", "16" },
                                                 { "PixelRepresentation", "0" } };
  QTest::newRow("Int") << QStringList{ "--type", "Int" }
                       << QVariantMap{ { "BitsAllocated", "32" },
                                       { "BitsStored", "32" },
                                       { "PixelRepresentation", "1" } };
  QTest::newRow("UnsignedInt") << QStringList{ "--type", "UnsignedInt" }
                               << QVariantMap{ { "BitsAllocated", "32" },
                                               { "BitsStored", "32" },
                                               { "PixelRepresentation", "0" } };
}

void SeriesFromVolumeDoItTest::tagsAsPydicomReadsThem()
{
  QFETCH(QStringList, arguments);
  QFETCH(QVariantMap, expected);

  const QString folder = this->newFolder();
  // The date is taken before and after the run, and either is accepted for Today, so a run that
  // passes midnight does not fail the test.
  const QString dayBefore = QDate::currentDate().toString("yyyyMMdd");
  const SeriesFromVolumeRun run =
    seriesFromVolumeRun(QStringList{ this->Volume, "--dicomDirectory", folder } + arguments);
  const QString dayAfter = QDate::currentDate().toString("yyyyMMdd");
  QCOMPARE(run.Status, 0);
  QString error;
  const QJsonArray files = seriesFromVolumeReadSeries(seriesFromVolumeFiles(folder), &error);
  // Checked before anything else because the comparisons below use files[0]. On a mismatch the
  // reader's error text is shown.
  QVERIFY2(files.size() == SizeZ, qPrintable(error));

  QSet<QString> sopInstances;
  for (int k = 1; k <= files.size(); ++k)
  {
    const QJsonObject file = files[k - 1].toObject();
    for (auto entry = expected.cbegin(); entry != expected.cend(); ++entry)
    {
      const QJsonValue value = file[entry.key()];
      // Absence has to be an explicit JSON null from the reader. A key that is not in the object
      // at all gives an undefined value, for which isNull is false, so a misspelt keyword in the
      // table fails instead of passing as absent.
      if (!entry.value().isValid())
      {
        QVERIFY2(value.isNull(), qPrintable(entry.key() + " is written"));
      }
      else if (entry.value().toString() == Today)
      {
        QVERIFY2(value.toString() == dayBefore || value.toString() == dayAfter,
                 qPrintable(entry.key() + ": " + value.toString()));
      }
      else
      {
        // toString makes an empty text of a null as well, so without this check a missing tag
        // would pass where an empty one is expected.
        QVERIFY2(value.isString(), qPrintable(entry.key() + " is missing"));
        QCOMPARE(value.toString(), entry.value().toString());
      }
    }
    QCOMPARE(file["InstanceNumber"].toString(), QString::number(k));
    // The row that gives a patient ID gives a study ID too, so one condition covers both. In the
    // other rows both are random letters from A to X, six for the patient and four for the study,
    // and the files of a series must agree on the patient.
    if (!arguments.contains("--patientID"))
    {
      QVERIFY2(QRegularExpression("^[A-X]{6}$").match(file["PatientID"].toString()).hasMatch(),
               qPrintable(file["PatientID"].toString()));
      QVERIFY(QRegularExpression("^[A-X]{4}$").match(file["StudyID"].toString()).hasMatch());
      QCOMPARE(file["PatientID"], files[0].toObject()["PatientID"]);
    }
    // These three identifiers tie the slices into one series within one study and one coordinate
    // frame, so they must be present and equal to those of the first file.
    for (const char* shared : { "StudyInstanceUID", "SeriesInstanceUID", "FrameOfReferenceUID" })
    {
      QVERIFY(!file[shared].toString().isEmpty());
      QCOMPARE(file[shared], files[0].toObject()[shared]);
    }
    sopInstances.insert(file["SOPInstanceUID"].toString());
    // Every voxel of the volume (0 to 105) is a value of every type.
    std::vector<double> pixels;
    for (const QJsonValue& pixel : file["pixels"].toArray())
    {
      pixels.push_back(pixel.toDouble());
    }
    QCOMPARE(pixels, slice(this->Values, k - 1));
  }
  // The set drops duplicates, so a size of SizeZ means that no two files share an instance UID.
  // The next check rules out that one of them is empty or missing.
  QCOMPARE(sopInstances.size(), SizeZ);
  QVERIFY(!sopInstances.contains(QString()));
}

void SeriesFromVolumeDoItTest::geometryAndReversedSlices_data()
{
  QTest::addColumn<bool>("reversed");
  QTest::newRow("in order") << false;
  QTest::newRow("reversed: file 1 holds the last slice, with the geometry of the first") << true;
}

void SeriesFromVolumeDoItTest::geometryAndReversedSlices()
{
  QFETCH(bool, reversed);

  const QString folder = this->newFolder();
  QStringList arguments{ this->Volume, "--dicomDirectory", folder };
  if (reversed)
  {
    arguments << "--reverseImages";
  }
  QCOMPARE(seriesFromVolumeRun(arguments).Status, 0);
  const QJsonArray files = seriesFromVolumeReadSeries(seriesFromVolumeFiles(folder));
  QCOMPARE(files.size(), SizeZ);
  const auto& g = this->Geometry;
  for (int i = 0; i < SizeZ; ++i)
  {
    const QJsonObject file = files[i].toObject();
    QCOMPARE(file["InstanceNumber"].toString(), QString::number(i + 1));
    QCOMPARE(file["Rows"].toString(), QString::number(SizeY));
    QCOMPARE(file["Columns"].toString(), QString::number(SizeX));
    QCOMPARE(file["SliceThickness"].toString(), QString("2.5"));
    const std::vector<double> position = numbers(file["ImagePositionPatient"]);
    const std::vector<double> orientation = numbers(file["ImageOrientationPatient"]);
    QCOMPARE(position.size(), size_t(3));
    QCOMPARE(orientation.size(), size_t(6));
    for (int r = 0; r < 3; ++r)
    {
      // The position is the origin plus i steps along the third column of the direction matrix.
      // For the last file and r = 1 that is -20 + 2 * 2.5 * -0.5 = -22.5. It depends on the file's
      // place i and not on reversed. The tolerance allows for numbers stored as decimal text.
      QVERIFY(std::abs(position[r] - (g.Origin[r] + i * g.Spacing[2] * g.Direction[r][2])) < 1e-4);
      // The first three orientation values are the direction of a row of pixels, the matrix's
      // first column, and the last three that of a column of pixels, its second column.
      QVERIFY(std::abs(orientation[r] - g.Direction[r][0]) < 1e-5);
      QVERIFY(std::abs(orientation[3 + r] - g.Direction[r][1]) < 1e-5);
    }
    std::vector<double> pixels;
    for (const QJsonValue& pixel : file["pixels"].toArray())
    {
      pixels.push_back(pixel.toDouble());
    }
    // Only the pixels change places when reversed: files 0, 1 and 2 then hold slices 2, 1 and 0,
    // while their positions and instance numbers stay in ascending order.
    QCOMPARE(pixels, slice(this->Values, reversed ? SizeZ - 1 - i : i));
  }
}

void SeriesFromVolumeDoItTest::windows_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QStringList>("centers"); // per file
  QTest::addColumn<QStringList>("widths");

  // The standard volume's slices run from 0 to 33, 36 to 69 and 72 to 105.
  const QStringList ownCenters{ "16.5", "52.5", "88.5" };
  const QStringList ownWidths{ "33", "33", "33" };
  // The center is the middle of the slice's smallest and largest value and the width their
  // difference: for the second slice (36 + 69) / 2 = 52.5 and 69 - 36 = 33.
  QTest::newRow("none given: each slice's own range") << QStringList() << ownCenters << ownWidths;
  // A center or a width means nothing by itself, so one without the other is dropped and both are
  // computed from the slice.
  QTest::newRow("only the center given: computed anyway")
    << QStringList{ "--windowCenter", "40" } << ownCenters << ownWidths;
  QTest::newRow("only the width given: computed anyway")
    << QStringList{ "--windowWidth", "400" } << ownCenters << ownWidths;
  QTest::newRow("both given: as they are")
    << QStringList{ "--windowCenter", "40", "--windowWidth", "400.5" }
    << QStringList{ "40", "40", "40" } << QStringList{ "400.5", "400.5", "400.5" };
  // The voxel 33 is stored as (33 + 10) / 0.5 = 86, yet the window is still that of the original
  // values. Computed from stored values, the first slice would get a width of 66 instead of 33.
  QTest::newRow("computed in the units the rescale gives back")
    << QStringList{ "--rescaleSlope", "0.5", "--rescaleIntercept", "-10" } << ownCenters
    << ownWidths;
}

void SeriesFromVolumeDoItTest::windows()
{
  QFETCH(QStringList, arguments);
  QFETCH(QStringList, centers);
  QFETCH(QStringList, widths);

  const QString folder = this->newFolder();
  QCOMPARE(
    seriesFromVolumeRun(QStringList{ this->Volume, "--dicomDirectory", folder } + arguments).Status,
    0);
  const QJsonArray files = seriesFromVolumeReadSeries(seriesFromVolumeFiles(folder));
  QCOMPARE(files.size(), SizeZ);
  for (int i = 0; i < SizeZ; ++i)
  {
    // Compared as text, so the number format counts as well: "16.5" passes and "16.500000" would
    // not.
    QCOMPARE(files[i].toObject()["WindowCenter"].toString(), centers[i]);
    QCOMPARE(files[i].toObject()["WindowWidth"].toString(), widths[i]);
  }
}

void SeriesFromVolumeDoItTest::uids_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<bool>("written");

  const QString study = "1.2.826.0.1.3680043.2.1125.1";
  const QString series = "1.2.826.0.1.3680043.2.1125.2";
  const QString frame = "1.2.826.0.1.3680043.2.1125.3";
  // uids() takes the expected values from positions 1, 3 and 5 of this list, so the order study,
  // series, frame of reference has to stay.
  QTest::newRow("all three: kept in every file")
    << QStringList{ "--studyInstanceUID",    study, "--seriesInstanceUID", series,
                    "--frameOfReferenceUID", frame }
    << true;
  QTest::newRow("study and series only: refused")
    << QStringList{ "--studyInstanceUID", study, "--seriesInstanceUID", series } << false;
  QTest::newRow("frame of reference only: refused")
    << QStringList{ "--frameOfReferenceUID", frame } << false;
}

void SeriesFromVolumeDoItTest::uids()
{
  QFETCH(QStringList, arguments);
  QFETCH(bool, written);

  const QString folder = this->newFolder();
  const SeriesFromVolumeRun run =
    seriesFromVolumeRun(QStringList{ this->Volume, "--dicomDirectory", folder } + arguments);
  if (!written)
  {
    QCOMPARE(run.Status, 1);
    // Unlike a bad number format, this is refused after the opening block has been printed, so the
    // output holds that block and no progress.
    QCOMPARE(run.Out, QByteArray(StartBlock));
    QCOMPARE(run.Err, QByteArray("If any of UIDs (studyInstanceUID, seriesInstanceUID, and "
                                 "frameOfReferenceUID) are specified then all of them must be "
                                 "specified.\n"));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    return;
  }
  QCOMPARE(run.Status, 0);
  const QJsonArray files = seriesFromVolumeReadSeries(seriesFromVolumeFiles(folder));
  QCOMPARE(files.size(), SizeZ);
  QSet<QString> sopInstances;
  for (const QJsonValue& value : files)
  {
    const QJsonObject file = value.toObject();
    QCOMPARE(file["StudyInstanceUID"].toString(), arguments[1]);
    QCOMPARE(file["SeriesInstanceUID"].toString(), arguments[3]);
    QCOMPARE(file["FrameOfReferenceUID"].toString(), arguments[5]);
    sopInstances.insert(file["SOPInstanceUID"].toString());
  }
  QCOMPARE(sopInstances.size(), SizeZ);
}

void SeriesFromVolumeDoItTest::rescaleGivesTheVolumeBack_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<std::vector<double>>("values");
  QTest::addColumn<bool>("real");
  QTest::addColumn<QString>("intercept");
  QTest::addColumn<QString>("slope");
  QTest::addColumn<double>("tolerance");
  QTest::addColumn<QString>("warning");

  // The step is 4095 / 35 = 117, a whole number, so the volume holds these values exactly as int16
  // and the tolerance can be 0.
  const std::vector<double> ct = ramp(-1024, 3071);
  QTest::newRow("CT numbers into Short with an intercept")
    << QStringList{ "--rescaleIntercept", "-1024" } << ct << false << "-1024"
    << "1" << 0.0 << "";
  // A voxel v is stored as (v - intercept) / slope, so -930 becomes (-930 + 1000) / 0.5 = 140.
  // With steps of 2 in the volume the stored values are whole numbers and come back exactly.
  QTest::newRow("a slope below 1 keeps fractions as steps")
    << QStringList{ "--rescaleIntercept", "-1000", "--rescaleSlope", "0.5" } << ramp(-1000, -930)
    << false << "-1000"
    << "0.5" << 0.0 << "";
  // The intercept moves -100 to 145 onto 0 to 245, which fits the unsigned 8-bit range, so nothing
  // is clamped and no warning is expected.
  QTest::newRow("negative voxels into UnsignedChar through the intercept")
    << QStringList{ "-t", "UnsignedChar", "--rescaleIntercept", "-100" } << ramp(-100, 145) << false
    << "-100"
    << "1" << 0.0 << "";
  // Rounding to whole stored values is off by at most half a step, here 0.1 / 2 = 0.05. The small
  // addition covers floating-point error in the comparison.
  QTest::newRow("real voxels rounded to the nearest step")
    << QStringList{ "--rescaleSlope", "0.1" } << ramp(-3.33, 4.44, SizeX * SizeY * SizeZ) << true
    << "0"
    << "0.1" << 0.05 + 1e-9 << "";
  // DICOM decimal strings hold at most 16 characters, so the slope is cut to "0.12345678901235".
  // The pixels must come back through that shortened number within half a step, about 0.0617284.
  // 5250 is stored as about 42525, too large for Short, hence the type Int.
  QTest::newRow("a slope with many digits is written as used")
    << QStringList{ "-t", "Int", "--rescaleSlope", "0.123456789012345678" } << ramp(-5250, 5250)
    << false << "0"
    << "0.12345678901235" << 0.0617285 << "";
  QTest::newRow("MR carries the rescale")
    << QStringList{ "--modality", "MR", "--rescaleIntercept", "-1024" } << ct << false << "-1024"
    << "1" << 0.0 << "";
  QTest::newRow("US carries the rescale")
    << QStringList{ "--modality", "US", "--rescaleSlope", "2" } << ramp(0, 70) << false << "0"
    << "2" << 0.0 << "";
  QTest::newRow("NM carries the rescale")
    << QStringList{ "--modality", "NM", "--rescaleSlope", "2" } << ramp(0, 70) << false << "0"
    << "2" << 0.0 << "";
  // Dividing by a slope of 0 is not possible, so 1 is used and also written to the file, and a
  // warning tells of it. The intercept still applies: -5 to 100 is stored as 0 to 105.
  QTest::newRow("a slope of 0 is taken as 1")
    << QStringList{ "--rescaleSlope", "0", "--rescaleIntercept", "-5" } << ramp(-5, 100) << false
    << "-5"
    << "1" << 0.0
    << "^Rescale slope too close to zero \\(0\\)\\. Using the default value of 1\\.0\n$";
}

void SeriesFromVolumeDoItTest::rescaleGivesTheVolumeBack()
{
  QFETCH(QStringList, arguments);
  QFETCH(std::vector<double>, values);
  QFETCH(bool, real);
  QFETCH(QString, intercept);
  QFETCH(QString, slope);
  QFETCH(double, tolerance);
  QFETCH(QString, warning);

  const QString volume = this->newVolume(values, real);
  QVERIFY(!volume.isEmpty());
  const QString folder = this->newFolder();
  const SeriesFromVolumeRun run =
    seriesFromVolumeRun(QStringList{ volume, "--dicomDirectory", folder } + arguments);
  QCOMPARE(run.Status, 0);
  if (warning.isEmpty())
  {
    QVERIFY2(run.Err.isEmpty(), run.Err.constData());
  }
  else
  {
    QVERIFY2(QRegularExpression(warning).match(QString::fromUtf8(run.Err)).hasMatch(),
             run.Err.constData());
  }
  QString error;
  const QJsonArray files = seriesFromVolumeReadSeries(seriesFromVolumeFiles(folder), &error);
  QVERIFY2(files.size() == SizeZ, qPrintable(error));
  for (int z = 0; z < SizeZ; ++z)
  {
    const QJsonObject file = files[z].toObject();
    QCOMPARE(file["RescaleIntercept"].toString(), intercept);
    QCOMPARE(file["RescaleSlope"].toString(), slope);
    // The two texts have just been found equal to those in the file, so the voxels are rebuilt
    // with the numbers any reader of the series would use.
    const double b = intercept.toDouble();
    const double m = slope.toDouble();
    const QJsonArray pixels = file["pixels"].toArray();
    const std::vector<double> expected = slice(values, z);
    QCOMPARE(pixels.size(), int(expected.size()));
    // Starts beyond any voxel value used here, so the first pixel replaces both. They collect the
    // range of the rebuilt values, not of the input, because the window describes what the file
    // gives back.
    double low = 1e300;
    double high = -1e300;
    for (int p = 0; p < pixels.size(); ++p)
    {
      const double back = pixels[p].toDouble() * m + b;
      // A volume of real voxels holds floats, so the expected double is narrowed the same way
      // before comparing. For the int16 volumes this changes nothing, as whole numbers of that
      // size fit a float exactly.
      QVERIFY2(
        std::abs(back - double(float(expected[p]))) <= tolerance,
        qPrintable(
          QString("voxel %1 of slice %2: %3 gives %4").arg(p).arg(z).arg(expected[p]).arg(back)));
      low = std::min(low, back);
      high = std::max(high, back);
    }
    // The computed window is in the same units.
    QVERIFY(std::abs(file["WindowCenter"].toString().toDouble() - (low + high) / 2) <=
            1e-5 * std::max(1.0, std::abs(high)));
    QVERIFY(std::abs(file["WindowWidth"].toString().toDouble() - (high - low)) <=
            1e-5 * std::max(1.0, std::abs(high)));
  }
}

void SeriesFromVolumeDoItTest::outOfRangeVoxelsAreClamped_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<std::vector<double>>("values"); // of the first slice, the others 0
  QTest::addColumn<std::vector<double>>("stored");
  QTest::addColumn<QString>("warning");

  // Of the 12 voxels only -5 and 300 lie outside 0 to 255 and are counted in the warning. The 255
  // sits on the limit and must pass unchanged and uncounted.
  std::vector<double> first(SizeX * SizeY, 7);
  first[0] = -5;
  first[1] = 300;
  first[2] = 255;
  std::vector<double> clamped = first;
  clamped[0] = 0;
  clamped[1] = 255;
  QTest::newRow("on reading: int16 into UnsignedChar")
    << QStringList{ "-t", "UnsignedChar" } << first << clamped
    << "^Warning: 2 voxel value\\(s\\) outside the range of the output type UnsignedChar \\(0 to "
       "255\\) were clamped to it\\.\n$";

  std::vector<double> scaled(SizeX * SizeY);
  std::vector<double> scaledStored(SizeX * SizeY);
  for (int i = 0; i < SizeX * SizeY; ++i)
  {
    scaled[i] = i * 10 - 40; // -40 to 70, stored as -80 to 140
    // Only the last voxel passes the limit of Char: 70 / 0.5 = 140 becomes 127, while the one
    // before it, 60 / 0.5 = 120, still fits. That is why the warning counts 1.
    scaledStored[i] = std::min(127.0, scaled[i] / 0.5);
  }
  QTest::newRow("after rescaling: into Char")
    << QStringList{ "-t", "Char", "--rescaleSlope", "0.5" } << scaled << scaledStored
    << "^Warning: 1 voxel value\\(s\\) outside the range of the output type Char \\(-128 to 127\\) "
       "were clamped to it\\.\n$";
}

void SeriesFromVolumeDoItTest::outOfRangeVoxelsAreClamped()
{
  QFETCH(QStringList, arguments);
  QFETCH(std::vector<double>, values);
  QFETCH(std::vector<double>, stored);
  QFETCH(QString, warning);

  // The two other slices stay 0, which lies inside both output ranges, so the count in the warning
  // comes from the first slice alone.
  std::vector<double> all(SizeX * SizeY * SizeZ, 0);
  std::copy(values.begin(), values.end(), all.begin());
  const QString volume = this->newVolume(all);
  const QString folder = this->newFolder();
  const SeriesFromVolumeRun run =
    seriesFromVolumeRun(QStringList{ volume, "--dicomDirectory", folder } + arguments);
  QCOMPARE(run.Status, 0);
  QVERIFY2(QRegularExpression(warning).match(QString::fromUtf8(run.Err)).hasMatch(),
           run.Err.constData());
  const QJsonArray files = seriesFromVolumeReadSeries(seriesFromVolumeFiles(folder));
  QCOMPARE(files.size(), SizeZ);
  std::vector<double> pixels;
  for (const QJsonValue& pixel : files[0].toObject()["pixels"].toArray())
  {
    pixels.push_back(pixel.toDouble());
  }
  QCOMPARE(pixels, stored);
}

void SeriesFromVolumeDoItTest::randomIDs()
{
  // The host's C library generator: a run must neither reseed nor draw from it.
  std::srand(4242);
  // The elements of a braced list are evaluated from left to right, so these are the first three
  // numbers after the seed 4242, in order. Seeding again then puts the generator back to the
  // start, and the same three must come out after the runs.
  const int expected[3] = { std::rand(), std::rand(), std::rand() };
  std::srand(4242);

  QStringList patients;
  QStringList studies;
  for (int run = 0; run < 2; ++run) // one right after the other, within a second or so
  {
    const QString folder = this->newFolder();
    QCOMPARE(seriesFromVolumeRun({ this->Volume, "--dicomDirectory", folder }).Status, 0);
    // One file is enough here, since tagsAsPydicomReadsThem already checks that the files of a
    // series share the patient ID.
    const QJsonArray files = seriesFromVolumeReadSeries(seriesFromVolumeFiles(folder).mid(0, 1));
    QCOMPARE(files.size(), 1);
    patients << files[0].toObject()["PatientID"].toString();
    studies << files[0].toObject()["StudyID"].toString();
    QVERIFY(QRegularExpression("^[A-X]{6}$").match(patients.last()).hasMatch());
    QVERIFY(QRegularExpression("^[A-X]{4}$").match(studies.last()).hasMatch());
  }
  // Two runs close together must not get the same ID, as they would from a generator seeded with
  // the time in seconds. There are 24^6, about 191 million, six-letter texts of A to X, so a
  // chance match is very unlikely if they are drawn evenly.
  QVERIFY2(patients[0] != patients[1], qPrintable(patients.join(' ')));
  QVERIFY2(studies[0] != studies[1] || patients[0] != patients[1], qPrintable(studies.join(' ')));

  // A draw from the C generator during the runs would shift this sequence, and a new seed would
  // replace it.
  QCOMPARE(std::rand(), expected[0]);
  QCOMPARE(std::rand(), expected[1]);
  QCOMPARE(std::rand(), expected[2]);
}

void SeriesFromVolumeDoItTest::compressedPixelData_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("syntax");
  QTest::addColumn<QString>("warning");

  const QString lossless = "1.2.840.10008.1.2.4.70"; // JPEG lossless, first-order prediction
  QTest::newRow("Short") << QStringList{ "-t", "Short" } << lossless << "";
  QTest::newRow("Char") << QStringList{ "-t", "Char" } << lossless << "";
  // The voxels 0 to 105 are stored as 6 to 216, since (0 + 3) / 0.5 = 6 and (105 + 3) / 0.5 = 216.
  // They suit an unsigned type and come back exactly.
  QTest::newRow("UnsignedShort with a rescale")
    << QStringList{ "-t", "UnsignedShort", "--rescaleSlope", "0.5", "--rescaleIntercept", "-3" }
    << lossless << "";
  // Compression that cannot be had is no failure: the run still returns 0, warns once, and writes
  // the plain syntax, implicit VR little endian.
  QTest::newRow("Int: no lossless codec for 32 bits")
    << QStringList{ "-t", "Int" } << "1.2.840.10008.1.2"
    << "^Warning: no lossless compression is available for the output type Int; the pixel data "
       "is written uncompressed\\.\n$";
}

void SeriesFromVolumeDoItTest::compressedPixelData()
{
  QFETCH(QStringList, arguments);
  QFETCH(QString, syntax);
  QFETCH(QString, warning);

  // Slices of 4 x 3 pixels: JPEG 2000, ITK's default codec, ended the process on them.
  const QString folder = this->newFolder();
  const SeriesFromVolumeRun run = seriesFromVolumeRun(
    QStringList{ this->Volume, "--dicomDirectory", folder, "--useCompression" } + arguments);
  QCOMPARE(run.Status, 0);
  // An empty pattern would match any text, so a row without a warning uses "^$", which accepts
  // only empty error output.
  QVERIFY2(QRegularExpression(warning.isEmpty() ? "^$" : warning)
             .match(QString::fromUtf8(run.Err))
             .hasMatch(),
           run.Err.constData());
  const QStringList paths = seriesFromVolumeFiles(folder);
  QCOMPARE(paths.size(), SizeZ);
  QStringList decompressed;
  for (const QString& path : paths)
  {
    decompressed << this->Root.filePath(QString("raw%1.dcm").arg(++this->Count));
    // The pixels are read from decompressed copies, and the files the module wrote are left as
    // they are, because their transfer syntax is checked below.
    QVERIFY2(seriesFromVolumeDecompress(path, decompressed.last()), qPrintable(path));
  }
  // The copies were added in the order of paths, so files[z] and raw[z] describe the same slice:
  // the first gives the syntax and rescale, the second the pixels.
  const QJsonArray files = seriesFromVolumeReadSeries(paths);
  const QJsonArray raw = seriesFromVolumeReadSeries(decompressed);
  QCOMPARE(files.size(), SizeZ);
  QCOMPARE(raw.size(), SizeZ);
  for (int z = 0; z < SizeZ; ++z)
  {
    const QJsonObject file = files[z].toObject();
    QCOMPARE(file["TransferSyntaxUID"].toString(), syntax);
    const double m = file["RescaleSlope"].toString().toDouble();
    const double b = file["RescaleIntercept"].toString().toDouble();
    std::vector<double> back;
    for (const QJsonValue& pixel : raw[z].toObject()["pixels"].toArray())
    {
      back.push_back(pixel.toDouble() * m + b);
    }
    // Compared without a tolerance, since lossless compression must return every stored value. The
    // slopes used, 1 and 0.5, are exact in binary, so rebuilding the voxels adds no error.
    QCOMPARE(back, slice(this->Values, z));
  }
}

// Provides a main with a QCoreApplication, so the test needs no display. The moc output is
// included after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(SeriesFromVolumeDoItTest)
#include "SeriesFromVolumeDoItTest.moc"
