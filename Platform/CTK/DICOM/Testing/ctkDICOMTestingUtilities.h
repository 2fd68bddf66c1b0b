#ifndef ctkDICOMTestingUtilities_h
#define ctkDICOMTestingUtilities_h

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

#include <dcmtk/config/osconfig.h> // DCMTK's configuration comes before its other headers
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

/// Small DICOM files for the tests, written with DCMTK.
namespace ctkDICOMTesting
{
using Values = QMap<QString, QString>;

/// The header of a CT slice of one patient, study and series; tests change
/// what they need.
inline Values ctSlice(const QString& patient, const QString& study, const QString& series,
                      const QString& instance)
{
  return Values{ { "PatientName", patient + "^Test" },
                 { "PatientID", patient },
                 { "PatientBirthDate", "19700101" },
                 { "StudyInstanceUID", study },
                 { "StudyDate", "20240131" },
                 { "StudyDescription", "Head " + study },
                 { "SeriesInstanceUID", series },
                 { "SeriesNumber", "3" },
                 { "SeriesDescription", "Axial " + series },
                 { "Modality", "CT" },
                 { "SOPInstanceUID", instance } };
}

/// The header of slice \a instance of an axial CT series whose slices stack into a volume:
/// 0.5 mm pixels, slices 2 mm apart along z.
inline Values seriesSlice(const QString& series, int instance)
{
  Values values = ctSlice("P1", "1.2.3", series, series + "." + QString::number(instance));
  values["InstanceNumber"] = QString::number(instance);
  values["ImagePositionPatient"] = QString("0\\0\\%1").arg(2 * instance);
  values["ImageOrientationPatient"] = "1\\0\\0\\0\\1\\0";
  values["PixelSpacing"] = "0.5\\0.5";
  return values;
}

/// Writes a 2x2 CT slice with \a values (keywords or "gggg,eeee"; an empty
/// value leaves the element out) as a DICOM file with a meta header, its
/// unsigned 16-bit pixels \a firstPixel + 0, 100, 200 and 300. Texts are
/// encoded in UTF-8 when the character set is "ISO_IR 192", else Latin-1.
inline bool writeSlice(const QString& path, const Values& values, Uint16 firstPixel = 0)
{
  const bool utf8 = values.value("SpecificCharacterSet") == "ISO_IR 192";
  DcmFileFormat file;
  DcmDataset* dataset = file.getDataset();
  dataset->putAndInsertString(DCM_SOPClassUID, UID_CTImageStorage);
  for (auto it = values.cbegin(); it != values.cend(); ++it)
  {
    DcmTag tag;
    if (DcmTag::findTagFromName(it.key().toLatin1().constData(), tag).bad())
    {
      return false;
    }
    if (!it.value().isEmpty())
    {
      dataset->putAndInsertString(tag,
                                  (utf8 ? it.value().toUtf8() : it.value().toLatin1()).constData());
    }
  }
  dataset->putAndInsertUint16(DCM_Rows, 2);
  dataset->putAndInsertUint16(DCM_Columns, 2);
  dataset->putAndInsertUint16(DCM_BitsAllocated, 16);
  dataset->putAndInsertUint16(DCM_BitsStored, 16);
  dataset->putAndInsertUint16(DCM_HighBit, 15);
  dataset->putAndInsertUint16(DCM_SamplesPerPixel, 1);
  dataset->putAndInsertUint16(DCM_PixelRepresentation, 0);
  dataset->putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
  const Uint16 pixels[4] = { firstPixel, Uint16(firstPixel + 100), Uint16(firstPixel + 200),
                             Uint16(firstPixel + 300) };
  dataset->putAndInsertUint16Array(DCM_PixelData, pixels, 4);
  return file.saveFile(QFile::encodeName(path).constData(), EXS_LittleEndianExplicit).good();
}

/// Writes \a text into \a path.
inline bool writeText(const QString& path, const QByteArray& text)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

/// One of python3-pydicom's test files, or empty when the package is absent.
inline QString pydicomTestFile(const QString& name)
{
  const QString path = "/usr/lib/python3/dist-packages/pydicom/data/test_files/" + name;
  return QFileInfo(path).isFile() ? path : QString();
}

inline QByteArray contents(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace ctkDICOMTesting

#endif
