/*
 * Writes small DICOM series into temporary folders, opens them through
 * vtkKivoVolumeArchetypeStorageNode and compares the resulting volume and user messages with what
 * is expected. Helpers in the unnamed namespace build slices and damage their bytes by patching or
 * cutting an encoded file. The table-driven slots then cover a damaged file alone, damaged files
 * beside good ones, and series geometry from slice order to gantry tilt. Two further slots read a
 * deflated slice and the pydicom sample files. The tests check messages as strictly as pixels, so
 * a change of wording or of the number of messages can fail them.
 */
#include "vtkKivoVolumeArchetypeStorageNode.h"

#include "vtkKivoMessageCollection.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoTestingNodes.h"

#include "ctkDICOMTestingUtilities.h" // DICOM slices written with DCMTK

#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <vector>

using namespace ctkDICOMTesting;

namespace
{
/// Ways a DICOM file is damaged; several of them make Debian's GDCM abort or loop for ever.
enum Damage
{
  // The numeric values matter: goodFileAmongDamagedLoadsItsSeries uses them as slice positions
  // and, plus 10, as file and instance numbers. A new kind needs a case in Damaged and an entry in
  // DamageNames, because the tests walk that map. Inserting one in the middle shifts the positions
  // of those after it.
  CutInHeader,
  CutInPixelData,
  ValueLengthBeyondFile,
  HugePixelDataLength,
  UnknownValueRepresentation,
  ValueRepresentationNotTheStandards,
  NoSamplesPerPixel,
  SignedSingleBits,
  PixelDataShorterThanImage,
  OddElementLength,
  NoPixelData,
  NotDICOM,
  Empty
};

/// Offset of the element in a file of explicit VR little endian.
int ElementAt(const QByteArray& bytes, quint16 group, quint16 element, const char* vr)
{
  // The tag is group then element, low byte first, so (0028,0010) becomes the bytes 28 00 10 00.
  // Adding the two VR letters makes a chance match inside some value less likely.
  QByteArray tag;
  for (quint16 value : { group, element })
  {
    tag.append(char(value & 0xff)).append(char(value >> 8));
  }
  // The search starts after the 128-byte preamble and the 4-byte DICM mark. The result is -1 when
  // the element is absent or has another VR, and Damaged uses it unchecked, so the slices must
  // carry the elements it patches.
  return bytes.indexOf(tag + QByteArray(vr, 2), 132);
}

// Overwrites size bytes in place, lowest byte first, leaving the later elements where they were.
// For example, 0xfff0 in two bytes is stored as f0 ff.
void Put(QByteArray& bytes, int at, quint32 value, int size)
{
  for (int i = 0; i < size; ++i)
  {
    bytes[at + i] = char((value >> (8 * i)) & 0xff);
  }
}

// Works on its own copy of the bytes. Offsets count from the start of an element: the VR is at 4,
// and for short forms such as US, DS and PN a 2-byte length is at 6 and the value at 8. OW has two
// reserved bytes first, so its 4-byte length is at 8.
QByteArray Damaged(QByteArray bytes, Damage damage)
{
  const int rows = ElementAt(bytes, 0x0028, 0x0010, "US");
  const int pixels = ElementAt(bytes, 0x7fe0, 0x0010, "OW");
  switch (damage)
  {
    case CutInHeader:
      // 200 bytes keep the preamble, the mark and only 68 bytes of what follows.
      return bytes.left(200);
    case CutInPixelData:
      return bytes.left(bytes.size() - 3);
    case ValueLengthBeyondFile:
      // 0xfff0 is 65520, an even length as DICOM demands, so only its reach past the end of the
      // small file is wrong.
      Put(bytes, ElementAt(bytes, 0x0010, 0x0010, "PN") + 6, 0xfff0, 2);
      return bytes;
    case HugePixelDataLength:
      // Even, and still positive as a signed 32-bit number, so neither an odd length nor a
      // negative one gives the damage away.
      Put(bytes, pixels + 8, 0x7ffffff0, 4);
      return bytes;
    case UnknownValueRepresentation:
      // Changes the second VR letter, turning DS into Df, which DICOM does not define.
      bytes[ElementAt(bytes, 0x0028, 0x0030, "DS") + 5] = 'f';
      return bytes;
    case ValueRepresentationNotTheStandards:
      // Changes the first VR letter, turning DS into SS. That VR exists and has the same short
      // layout, so the file still parses, but the decimal text of the spacing would be taken for
      // binary shorts.
      bytes[ElementAt(bytes, 0x0028, 0x0030, "DS") + 4] = 'S';
      return bytes;
    case NoSamplesPerPixel:
      Put(bytes, ElementAt(bytes, 0x0028, 0x0002, "US") + 8, 0, 2);
      return bytes;
    case SignedSingleBits:
      // Bits Allocated becomes 1 and Pixel Representation becomes 1, meaning signed. Both values
      // are legal separately; the combination is the damage.
      Put(bytes, ElementAt(bytes, 0x0028, 0x0100, "US") + 8, 1, 2);
      Put(bytes, ElementAt(bytes, 0x0028, 0x0103, "US") + 8, 1, 2);
      return bytes;
    case PixelDataShorterThanImage:
      // Only the row count grows to 4; the pixel data keeps its old length and no longer covers
      // the image.
      Put(bytes, rows + 8, 4, 2);
      return bytes;
    case OddElementLength:
      // A US value takes 2 bytes. With a length of 3, a parser takes the first byte of the next
      // element as part of this value and reads the following tag one byte late.
      Put(bytes, rows + 6, 3, 2);
      return bytes;
    case NoPixelData:
      // Cuts exactly where the pixel data element begins, so the elements before it stay whole.
      return bytes.left(pixels);
    case NotDICOM:
      return "this is no DICOM file\n";
    case Empty:
      return QByteArray();
  }
  return bytes;
}

// QMap iterates by key, so the test rows run in the order of the enum. The texts serve as row
// names in the test output.
const QMap<Damage, QString> DamageNames = {
  { CutInHeader, "cut in the header" },
  { CutInPixelData, "cut in the pixel data" },
  { ValueLengthBeyondFile, "value length beyond the end of the file" },
  { HugePixelDataLength, "huge pixel data length" },
  { UnknownValueRepresentation, "unknown value representation" },
  { ValueRepresentationNotTheStandards, "pixel spacing of signed shorts" },
  { NoSamplesPerPixel, "zero samples per pixel" },
  { SignedSingleBits, "signed single bits" },
  { PixelDataShorterThanImage, "pixel data shorter than the image" },
  { OddElementLength, "odd element length" },
  { NoPixelData, "no pixel data" },
  { NotDICOM, "text named like DICOM" },
  { Empty, "empty file" }
};

/// An axial slice of series "1.2.3.9" with its position (empty: none) and orientation.
Values SliceAt(int instance, const QString& position,
               const QString& orientation = "1\\0\\0\\0\\1\\0")
{
  // The instance number and the position are independent, which lets tests set slice order by one
  // against the other. Without a position the orientation is blanked too, so such a slice has no
  // geometry at all.
  Values values = seriesSlice("1.2.3.9", instance);
  values["ImagePositionPatient"] = position;
  values["ImageOrientationPatient"] = position.isEmpty() ? QString() : orientation;
  return values;
}

// Splits a DICOM multi-value at its backslashes. A part that is no number becomes 0, and empty
// text yields a single 0, so callers that index three or six components must pass complete texts.
QList<double> Numbers(const QString& text)
{
  QList<double> numbers;
  for (const QString& part : text.split('\\'))
  {
    numbers << part.toDouble();
  }
  return numbers;
}

/// The texts of the messages of the type.
QStringList Messages(vtkKivoStorageNode* storage, unsigned long type)
{
  QStringList texts;
  vtkKivoMessageCollection* messages = storage->GetUserMessages();
  for (int i = 0; i < messages->GetNumberOfMessages(); ++i)
  {
    if (messages->GetNthMessageType(i) == type)
    {
      texts << QString::fromStdString(messages->GetNthMessageText(i));
    }
  }
  return texts;
}

vtkSmartPointer<vtkKivoVolumeArchetypeStorageNode> StorageFor(vtkKivoScene* scene,
                                                              const QString& fileName)
{
  auto storage = vtkSmartPointer<vtkKivoVolumeArchetypeStorageNode>::New();
  storage->SetScene(scene);
  storage->SetFileName(fileName.toUtf8().constData());
  return storage;
}
} // namespace

/// DICOM reading that survives damaged files and tells the truth about a series' geometry.
class vtkKivoVolumeArchetypeStorageNodeDICOMTest : public QObject
{
  Q_OBJECT

private slots:
  void damagedFileAloneFails_data();
  void damagedFileAloneFails();
  void goodFileAmongDamagedLoadsItsSeries_data();
  void goodFileAmongDamagedLoadsItsSeries();
  void seriesGeometryIsChecked_data();
  void seriesGeometryIsChecked();
  void deflatedSliceIsRead();
  void publicTestFilesLoadOrFailWithAReason();
};

//----------------------------------------------------------------------------
void vtkKivoVolumeArchetypeStorageNodeDICOMTest::damagedFileAloneFails_data()
{
  QTest::addColumn<int>("damage");
  for (auto it = DamageNames.cbegin(); it != DamageNames.cend(); ++it)
  {
    QTest::newRow(qPrintable(it.value())) << int(it.key());
  }
}

void vtkKivoVolumeArchetypeStorageNodeDICOMTest::damagedFileAloneFails()
{
  QFETCH(int, damage);
  QTemporaryDir folder;
  const QString good = folder.filePath("good.dcm");
  QVERIFY(writeSlice(good, SliceAt(1, "0\\0\\0")));
  const QString path = folder.filePath("damaged.dcm");
  QVERIFY(writeText(path, Damaged(contents(good), static_cast<Damage>(damage))));
  // With the intact copy gone, the folder offers no other slice that a read could fall back on.
  QVERIFY(QFile::remove(good));

  vtkNew<vtkKivoScene> scene;
  auto storage = StorageFor(scene, path);
  vtkKivoErrorCounter errors(storage);
  QCOMPARE(storage->GetVolumeNodeClassNameFromHeader(), std::string());
  auto image = vtkSmartPointer<vtkImageData>::New();
  vtkNew<vtkKivoScalarVolumeNode> volume;
  // The volume starts with an image so that the test can show a failed read leaves that very
  // object in place instead of clearing or replacing it.
  volume->SetAndObserveImageData(image);
  QCOMPARE(storage->ReadData(volume), 0);
  QVERIFY(volume->GetImageData() == image);
  // One error from the class name query and one from ReadData: the second call reports again, and
  // the messages of the first are still there.
  QCOMPARE(errors.Messages.size(), size_t(2));
  const QStringList failures = Messages(storage, vtkCommand::ErrorEvent);
  QCOMPARE(failures.size(), 2);
  for (const QString& failure : failures)
  {
    QVERIFY2(failure.contains(path) && failure.contains("not a readable DICOM image: "),
             qPrintable(failure));
  }
}

//----------------------------------------------------------------------------
void vtkKivoVolumeArchetypeStorageNodeDICOMTest::goodFileAmongDamagedLoadsItsSeries_data()
{
  QTest::addColumn<bool>("listed");
  QTest::newRow("files of the folder") << false;
  QTest::newRow("listed files") << true;
}

void vtkKivoVolumeArchetypeStorageNodeDICOMTest::goodFileAmongDamagedLoadsItsSeries()
{
  QFETCH(bool, listed);
  QTemporaryDir folder;
  QStringList damaged;
  for (auto it = DamageNames.cbegin(); it != DamageNames.cend(); ++it)
  {
    // Each was a slice of the series, between and beside the good ones.
    const QString path = folder.filePath(QString("slice%1.dcm").arg(10 + it.key()));
    // Positions run from 0 to 12 mm, while the good slices lie at 10, 12 and 14. The damaged ones
    // at 10 and 12 thus coincide with good slices and the one at 11 falls between two, so counting
    // any of these would upset the geometry.
    QVERIFY(writeSlice(path, SliceAt(10 + it.key(), QString("0\\0\\%1").arg(it.key()))));
    QVERIFY(writeText(path, Damaged(contents(path), it.key())));
    damaged << path;
  }
  QStringList good;
  for (int k = 0; k < 3; ++k)
  {
    good << folder.filePath(QString("slice%1.dcm").arg(k));
    QVERIFY(writeSlice(good.last(), SliceAt(k, QString("0\\0\\%1").arg(10 + 2 * k)), 10 * k));
  }
  // This file must draw no warning; the exact message count below would catch one.
  QVERIFY(writeText(folder.filePath("notes.txt"), "not part of the series\n"));

  vtkNew<vtkKivoScene> scene;
  // Opening the middle slice checks that the volume starts at the lowest slice and not at the
  // opened file.
  auto storage = StorageFor(scene, good[1]);
  if (listed)
  {
    // The damaged files lead the list, so it does not begin with a readable one.
    for (const QString& path : damaged + good)
    {
      storage->AddFileName(path.toUtf8().constData());
    }
  }
  // Attached before the first call, because the warnings are counted over the class name query and
  // the read together. A read that repeated the warnings of the query would fail the count.
  vtkKivoErrorCounter warnings(storage, vtkCommand::WarningEvent);
  QCOMPARE(storage->GetVolumeNodeClassNameFromHeader(), std::string("vtkKivoScalarVolumeNode"));
  vtkNew<vtkKivoScalarVolumeNode> volume;
  QCOMPARE(storage->ReadData(volume), 1);
  QVERIFY(Messages(storage, vtkCommand::ErrorEvent).isEmpty());

  vtkImageData* image = volume->GetImageData();
  QCOMPARE(image->GetDimensions()[2], 3);
  for (int k = 0; k < 3; ++k)
  {
    QCOMPARE(image->GetScalarComponentAsDouble(0, 0, k, 0), 10.0 * k);
  }
  // 2 mm is the gap between the good slices alone, at 10, 12 and 14.
  QCOMPARE(volume->GetSpacing()[2], 2.0);
  // Every damaged file is named once, and nothing else is.
  const QStringList told = Messages(storage, vtkCommand::WarningEvent);
  QCOMPARE(told.size(), damaged.size());
  QCOMPARE(warnings.Messages.size(), size_t(damaged.size()));
  for (const QString& path : damaged)
  {
    QCOMPARE(told.filter(path + ": ").size(), 1);
  }
}

//----------------------------------------------------------------------------
void vtkKivoVolumeArchetypeStorageNodeDICOMTest::seriesGeometryIsChecked_data()
{
  // File k of a row has the k-th position and orientation (none given: axial) and pixels
  // starting at 10 k; the first file is the one opened.
  QTest::addColumn<QStringList>("positions");
  // Empty lists stand for defaults: axial orientation here, and instance numbers k + 1 in the next
  // column.
  QTest::addColumn<QStringList>("orientations");
  QTest::addColumn<QList<int>>("instances");
  QTest::addColumn<bool>("singleFile");
  QTest::addColumn<QList<double>>("slicePixels"); // empty: the read fails
  QTest::addColumn<double>("spacing");
  QTest::addColumn<QString>("message"); // of the warning or error; empty: none

  const QString oblique = "1\\0\\0\\0\\0.866025\\0.5"; // normal (0, -0.5, 0.866025)
  QTest::newRow("a regular series loads as before")
    << QStringList{ "0\\0\\0", "0\\0\\2", "0\\0\\4", "0\\0\\6" } << QStringList() << QList<int>()
    << false << QList<double>{ 0, 10, 20, 30 } << 2.0 << "";
  // Heights 4, 0, 6, 2 belong to files 0 to 3. Sorted, they give files 1, 3, 0, 2 and so pixels
  // 10, 30, 0, 20.
  QTest::newRow("files out of order are sorted along the normal")
    << QStringList{ "5\\-3\\4", "5\\-3\\0", "5\\-3\\6", "5\\-3\\2" } << QStringList()
    << QList<int>() << false << QList<double>{ 10, 30, 0, 20 } << 2.0 << "";
  // Each step (0, -1, 1.73205) projected on the normal is 0.5 + 1.5 = 2 mm, whereas the z
  // coordinate alone would give 1.73.
  QTest::newRow("an oblique series stacks along its own normal")
    << QStringList{ "0\\0\\0", "0\\-1\\1.73205", "0\\-2\\3.46410" }
    << QStringList{ oblique, oblique, oblique } << QList<int>() << false
    << QList<double>{ 0, 10, 20 } << 2.0 << "";
  QTest::newRow("a missing slice is filled between acquired slices left unchanged")
    << QStringList{ "0\\0\\0", "0\\0\\1", "0\\0\\2", "0\\0\\4" } << QStringList() << QList<int>()
    << false << QList<double>{ 0, 10, 20, 25, 30 } << 1.0
    << "1 slice is missing from the series: the gaps between slices are whole multiples of 1 "
       "mm, and the volume is filled by interpolation at 3 mm from the first slice; the 4 "
       "acquired slices are unchanged";
  // The gaps are 3, 1 and 2. The slices at 1 and 2 mm lie a third and two thirds of the way from 0
  // to 10, and the one at 5 mm lies halfway from 20 to 30.
  QTest::newRow("gaps of several missing slices are filled where each belongs")
    << QStringList{ "0\\0\\0", "0\\0\\3", "0\\0\\4", "0\\0\\6" } << QStringList() << QList<int>()
    << false << QList<double>{ 0, 10.0 / 3, 20.0 / 3, 10, 20, 25, 30 } << 1.0
    << "3 slices are missing from the series: the gaps between slices are whole multiples of 1 "
       "mm, and the volume is filled by interpolation at 1, 2, 5 mm from the first slice";
  // The gaps 1, 1, 1.5, 1 have median 1. The last two slices are placed at 3 and 4 mm instead of
  // 3.5 and 4.5, hence the 0.5 mm in the message.
  QTest::newRow("uneven gaps that are no multiples load unchanged at the median gap")
    << QStringList{ "0\\0\\0", "0\\0\\1", "0\\0\\2", "0\\0\\3.5", "0\\0\\4.5" } << QStringList()
    << QList<int>() << false << QList<double>{ 0, 10, 20, 30, 40 } << 1.0
    << "uneven slice spacing: the gaps between slices range from 1 to 1.5 mm and are not whole "
       "multiples of the smallest; the 5 acquired slices are loaded unchanged, 1 mm apart (the "
       "median gap), so a slice lies up to 0.5 mm from its acquired position";
  // The gap of 48 mm is a whole multiple of 1 mm but would need 47 filled slices. Unfilled, the
  // last slice lands at 3 mm instead of 50.
  QTest::newRow("too many missing slices to fill load unchanged at the median gap")
    << QStringList{ "0\\0\\0", "0\\0\\1", "0\\0\\2", "0\\0\\50" } << QStringList() << QList<int>()
    << false << QList<double>{ 0, 10, 20, 30 } << 1.0
    << "too many missing slices to fill; the 4 acquired slices are loaded unchanged, 1 mm apart "
       "(the median gap), so a slice lies up to 47 mm from its acquired position (the slice at "
       "50 mm from the first)";
  // Files 0 and 3 share 1 mm. File 0 stays, so the middle slice holds 0 and not 30.
  QTest::newRow("of slices at one position the first given is kept")
    << QStringList{ "0\\0\\1", "0\\0\\0", "0\\0\\2", "0\\0\\1" } << QStringList() << QList<int>()
    << false << QList<double>{ 10, 0, 20 } << 1.0
    << "left out 1 slice at the position of an earlier slice";
  // Each step shifts 0.5 mm in the plane per 1 mm along the normal: atan(0.5) is 26.57 degrees,
  // and three steps add up to 1.5 mm. The spacing stays the distance along the normal, not the
  // longer slanted one.
  QTest::newRow("gantry tilt is told")
    << QStringList{ "0\\0\\0", "0\\0.5\\1", "0\\1\\2", "0\\1.5\\3" } << QStringList()
    << QList<int>() << false << QList<double>{ 0, 10, 20, 30 } << 1.0
    << "gantry tilt of 26.57 degrees: the slices are shifted within their plane by up to 1.5 mm";
  // Instances 3, 1, 2 put file 1 first, then file 2, then file 0. With no positions to measure,
  // the expected spacing is 1.
  QTest::newRow("slices without position stack in instance number order")
    << QStringList{ "", "", "" } << QStringList() << QList<int>{ 3, 1, 2 } << false
    << QList<double>{ 10, 20, 0 } << 1.0 << "not every slice carries its position in the patient";
  // The neighbour 2 mm away must influence neither the slice count nor the spacing.
  QTest::newRow("one file alone when asked")
    << QStringList{ "0\\0\\0", "0\\0\\2" } << QStringList() << QList<int>() << true
    << QList<double>{ 0 } << 1.0 << "";
  QTest::newRow("different orientations are refused")
    << QStringList{ "0\\0\\0", "0\\0\\1", "0\\0\\2" }
    << QStringList{ "1\\0\\0\\0\\1\\0", "1\\0\\0\\0\\1\\0", "0\\1\\0\\0\\0\\1" } << QList<int>()
    << false << QList<double>() << 0.0 << "the slices of the series lie in different orientations";
}

void vtkKivoVolumeArchetypeStorageNodeDICOMTest::seriesGeometryIsChecked()
{
  QFETCH(QStringList, positions);
  QFETCH(QStringList, orientations);
  QFETCH(QList<int>, instances);
  QFETCH(bool, singleFile);
  QFETCH(QList<double>, slicePixels);
  QFETCH(double, spacing);
  QFETCH(QString, message);
  QTemporaryDir folder;
  for (int k = 0; k < positions.size(); ++k)
  {
    Values values = SliceAt(instances.isEmpty() ? k + 1 : instances[k], positions[k],
                            orientations.isEmpty() ? "1\\0\\0\\0\\1\\0" : orientations[k]);
    QVERIFY(writeSlice(folder.filePath(QString("file%1.dcm").arg(k)), values, Uint16(10 * k)));
  }

  vtkNew<vtkKivoScene> scene;
  auto storage = StorageFor(scene, folder.filePath("file0.dcm"));
  storage->SetSingleFile(singleFile ? 1 : 0);
  vtkKivoErrorCounter errors(storage);
  vtkKivoErrorCounter warnings(storage, vtkCommand::WarningEvent);
  vtkNew<vtkKivoScalarVolumeNode> volume;
  QCOMPARE(storage->ReadData(volume), slicePixels.isEmpty() ? 0 : 1);
  // Both kinds are joined so that a row expecting one message also fails on an extra one of the
  // other kind.
  const QStringList messages =
    Messages(storage, vtkCommand::WarningEvent) + Messages(storage, vtkCommand::ErrorEvent);
  if (message.isEmpty())
  {
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
  }
  else
  {
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(message), qPrintable(messages[0]));
  }
  if (slicePixels.isEmpty())
  {
    QVERIFY(!volume->GetImageData());
    return;
  }

  vtkImageData* image = volume->GetImageData();
  QCOMPARE(image->GetDimensions()[2], slicePixels.size());
  // Every pixel of a slice: acquired slices are unchanged, filled ones interpolated.
  for (int k = 0; k < slicePixels.size(); ++k)
  {
    // The pixels are whole numbers, so interpolated values are compared rounded: 10/3 as 3 and
    // 20/3 as 7.
    const double value = std::round(slicePixels[k]);
    QCOMPARE(image->GetScalarComponentAsDouble(0, 0, k, 0), value);
    // The two off-diagonal pixels are checked by their sum, whichever is the larger. For a filled
    // slice of value 25 the sum is 350 and the far corner 325, which shows that filling reaches
    // beyond the first pixel.
    QCOMPARE(image->GetScalarComponentAsDouble(1, 0, k, 0) +
               image->GetScalarComponentAsDouble(0, 1, k, 0),
             2 * value + 300);
    QCOMPARE(image->GetScalarComponentAsDouble(1, 1, k, 0), value + 300);
  }
  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetIJKToRASMatrix(ijkToRAS);
  if (positions.front().isEmpty() || singleFile)
  {
    QCOMPARE(volume->GetSpacing()[2], spacing);
    return;
  }
  // The volume starts at the lowest slice along the normal and steps along the normal in RAS.
  const QList<double> orientation =
    Numbers(orientations.isEmpty() ? "1\\0\\0\\0\\1\\0" : orientations.front());
  // Cross product of the row and column directions. The axial default gives (0, 0, 1).
  const double normal[3] = { orientation[1] * orientation[5] - orientation[2] * orientation[4],
                             orientation[2] * orientation[3] - orientation[0] * orientation[5],
                             orientation[0] * orientation[4] - orientation[1] * orientation[3] };
  // The lowest slice is found by projection on the normal, not by z, so the check also holds for
  // oblique series.
  QList<double> lowest = Numbers(positions.front());
  for (const QString& position : positions)
  {
    const QList<double> p = Numbers(position);
    if (p[0] * normal[0] + p[1] * normal[1] + p[2] * normal[2] <
        lowest[0] * normal[0] + lowest[1] * normal[1] + lowest[2] * normal[2])
    {
      lowest = p;
    }
  }
  // DICOM positions point to the patient's left and posterior, RAS to the right and anterior, so x
  // and y change sign and z does not.
  const double lpsRas[3] = { -1.0, -1.0, 1.0 };
  for (int row = 0; row < 3; ++row)
  {
    // Column 3 is the origin, column 2 one step between slices and column 0 one step along a row,
    // with 0.5 mm between pixels. In the oblique case column 2 is (0, 1, 1.73205). The tolerance
    // allows for positions written with five decimals.
    QVERIFY(std::abs(ijkToRAS->GetElement(row, 3) - lpsRas[row] * lowest[row]) < 1e-4);
    QVERIFY(std::abs(ijkToRAS->GetElement(row, 2) - lpsRas[row] * normal[row] * spacing) < 1e-4);
    QVERIFY(std::abs(ijkToRAS->GetElement(row, 0) - lpsRas[row] * orientation[row] * 0.5) < 1e-4);
  }
}

//----------------------------------------------------------------------------
void vtkKivoVolumeArchetypeStorageNodeDICOMTest::deflatedSliceIsRead()
{
  // Checked like any other, though its values are longer than the file: 128 KiB of even
  // pixels deflate into a few hundred bytes.
  QTemporaryDir folder;
  const QString path = folder.filePath("deflated.dcm");
  QVERIFY(writeSlice(path, SliceAt(1, "0\\0\\0")));
  DcmFileFormat file;
  QVERIFY(file.loadFile(QFile::encodeName(path).constData()).good());
  // The dataset still belongs to file, so the edits below are what saveFile writes.
  DcmDataset* dataset = file.getDataset();
  const std::vector<Uint16> pixels(256 * 256, 7);
  // Rows, columns and pixels change together; otherwise the slice would itself have pixel data
  // that does not fit its image.
  QVERIFY(dataset->putAndInsertUint16(DCM_Rows, 256).good());
  QVERIFY(dataset->putAndInsertUint16(DCM_Columns, 256).good());
  QVERIFY(dataset->putAndInsertUint16Array(DCM_PixelData, pixels.data(), pixels.size()).good());
  QVERIFY(
    file.saveFile(QFile::encodeName(path).constData(), EXS_DeflatedLittleEndianExplicit).good());
  // Guards the premise of the test: if the file did not shrink this far, a length check against
  // the file size would not be put to the proof.
  QVERIFY(QFileInfo(path).size() < 2 * 1024);

  vtkNew<vtkKivoScene> scene;
  auto storage = StorageFor(scene, path);
  vtkNew<vtkKivoScalarVolumeNode> volume;
  QCOMPARE(storage->ReadData(volume), 1);
  QCOMPARE(volume->GetImageData()->GetDimensions()[0], 256);
  // The last pixel shows that the data was inflated to its end.
  QCOMPARE(volume->GetImageData()->GetScalarComponentAsDouble(255, 255, 0, 0), 7.0);
}

//----------------------------------------------------------------------------
void vtkKivoVolumeArchetypeStorageNodeDICOMTest::publicTestFilesLoadOrFailWithAReason()
{
  // python3-pydicom's test files: images in many encodings, files that are no images, and
  // damaged ones, some of which make GDCM abort. Each is opened alone and with its folder.
  const QString any = pydicomTestFile("CT_small.dcm");
  if (any.isEmpty())
  {
    QSKIP("python3-pydicom's test files are not installed");
  }
  const QFileInfoList files =
    QFileInfo(any).dir().entryInfoList({ "*.dcm" }, QDir::Files, QDir::Name);
  QStringList loaded;
  for (const QFileInfo& info : files)
  {
    for (int singleFile : { 1, 0 })
    {
      // A new scene and storage node for each read keep messages from carrying over, so exactly
      // one error can be demanded of a failure.
      vtkNew<vtkKivoScene> scene;
      auto storage = StorageFor(scene, info.absoluteFilePath());
      storage->SetSingleFile(singleFile);
      vtkKivoErrorCounter errors(storage);
      vtkKivoErrorCounter warnings(storage, vtkCommand::WarningEvent);
      vtkNew<vtkKivoScalarVolumeNode> volume;
      if (storage->ReadData(volume))
      {
        QVERIFY(volume->GetImageData()->GetNumberOfPoints() > 0);
        // Added once per successful mode, so a count of 2 means the file loads both alone and with
        // its folder, and 0 means it loads in neither.
        loaded << info.fileName();
      }
      else
      {
        QCOMPARE(errors.Messages.size(), size_t(1));
        QVERIFY2(QString::fromStdString(errors.Messages[0]).contains(info.fileName()),
                 errors.Messages[0].c_str());
      }
    }
  }
  for (const QString& name : { "CT_small.dcm", "MR_small_jpeg_ls_lossless.dcm", "rtdose.dcm",
                               "SC_ybr_full_422_uncompressed.dcm" })
  {
    QCOMPARE(loaded.count(name), 2);
  }
  // Cut short, or of frames without their number (GDCM aborts), or no image at all.
  for (const QString& name : { "MR_truncated.dcm", "rtdose_1frame.dcm", "rtstruct.dcm" })
  {
    QCOMPARE(loaded.count(name), 0);
  }
}

// Runs the slots without a GUI application, so no display is needed. The moc file must be included
// here because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(vtkKivoVolumeArchetypeStorageNodeDICOMTest)
#include "vtkKivoVolumeArchetypeStorageNodeDICOMTest.moc"
