/*
 * Reads one DICOM file through DCMTK and answers lookups of its top-level elements as text.
 * ctkDICOMHeader::read() fills a shared private object with the path and then either an error text
 * or the loaded file, so a failed read still yields a usable but invalid header. Lookups go
 * through element(), which finds the DCMTK element for a name, and value() then decodes it by the
 * character set outcome noted while reading. DCMTK's parser log is silenced during loading by a
 * process-wide, reference-counted guard.
 */
#include "ctkDICOMHeader.h"

#include <QFileInfo>
#include <QMutex>

#include <dcmtk/config/osconfig.h> // DCMTK's configuration comes before its other headers
#include <dcmtk/dcmdata/dcdict.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/oflog/oflog.h>

#include <memory>

namespace
{
/// Keeps DCMTK's parser quiet while files are read: it writes every skipped
/// pixel-data element and parse error straight to standard error, around the
/// application's log, and the callers report the failure themselves.
class ScopedQuietParser
{
public:
  // Only the outermost guard saves and changes the level. With two reads overlapping on different
  // threads, depth goes 0, 1, 2, and the second guard leaves savedLevel() alone; otherwise it
  // would save the switched-off level as the one to restore.
  ScopedQuietParser()
  {
    QMutexLocker locker(&mutex());
    if (depth()++ == 0)
    {
      OFLogger logger = OFLog::getLogger("dcmtk.dcmdata");
      savedLevel() = logger.getLogLevel();
      logger.setLogLevel(OFLogger::OFF_LOG_LEVEL);
    }
  }
  ~ScopedQuietParser()
  {
    QMutexLocker locker(&mutex());
    // The last guard to go restores the level, whichever thread it is on, so one read ending early
    // does not turn the log on under another.
    if (--depth() == 0)
    {
      OFLog::getLogger("dcmtk.dcmdata").setLogLevel(savedLevel());
    }
  }
  Q_DISABLE_COPY(ScopedQuietParser);

private:
  static QMutex& mutex()
  {
    static QMutex theMutex;
    return theMutex;
  }
  static int& depth()
  {
    static int theDepth = 0;
    return theDepth;
  }
  static dcmtk::log4cplus::LogLevel& savedLevel()
  {
    static dcmtk::log4cplus::LogLevel theLevel = dcmtk::log4cplus::NOT_SET_LOG_LEVEL;
    return theLevel;
  }
};
} // namespace

class ctkDICOMHeaderPrivate
{
public:
  QString FilePath;
  QString ErrorString;
  std::unique_ptr<DcmFileFormat> File;
  /// Whether the values were converted to UTF-8; else they are read as
  /// Latin-1, a superset of DICOM's default repertoire.
  bool Utf8 = false;

  /// The element named by keyword or "gggg,eeee", or null.
  DcmElement* element(const QString& tagName) const;
};

DcmElement* ctkDICOMHeaderPrivate::element(const QString& tagName) const
{
  if (!this->File || tagName.isEmpty())
  {
    return nullptr;
  }
  DcmTag tag;
  // DCMTK's lookup accepts both a dictionary keyword and the "gggg,eeee" form, so the two need no
  // separate handling here.
  if (DcmTag::findTagFromName(tagName.toLatin1().constData(), tag).bad())
  {
    return nullptr;
  }
  // Group 0002 elements, such as the transfer syntax, are held in the file's meta header and not
  // in the data set.
  DcmItem* item = tag.getGroup() == 0x0002 ? static_cast<DcmItem*>(this->File->getMetaInfo())
                                           : static_cast<DcmItem*>(this->File->getDataset());
  DcmElement* element = nullptr;
  // OFFalse keeps the search out of sequence items, so an element nested in a sequence is never
  // taken for a top-level one.
  if (!item || item->findAndGetElement(tag, element, OFFalse).bad())
  {
    return nullptr;
  }
  return element;
}

ctkDICOMHeader::ctkDICOMHeader()
  : d(new ctkDICOMHeaderPrivate)
{
}

ctkDICOMHeader::ctkDICOMHeader(const ctkDICOMHeader& other) = default;

ctkDICOMHeader& ctkDICOMHeader::operator=(const ctkDICOMHeader& other) = default;

ctkDICOMHeader::~ctkDICOMHeader() = default;

ctkDICOMHeader ctkDICOMHeader::read(const QString& filePath, ReadMode mode)
{
  // The result holds a const pointer to this same object, so what is written through header below
  // shows in result, and each early return hands back whatever error was set.
  QSharedPointer<ctkDICOMHeaderPrivate> header(new ctkDICOMHeaderPrivate);
  header->FilePath = filePath;
  ctkDICOMHeader result;
  result.d = header;

  const QFileInfo info(filePath);
  if (!info.isFile() || !info.isReadable())
  {
    header->ErrorString = QString("cannot read %1: no readable file").arg(filePath);
    return result;
  }
  if (!dcmDataDict.isDictionaryLoaded())
  {
    // Without it implicit-VR files cannot be parsed.
    header->ErrorString =
      QString("cannot read %1: DCMTK has no DICOM data dictionary (looked for %2)")
        .arg(filePath, DCM_DICT_DEFAULT_PATH);
    return result;
  }

  auto file = std::make_unique<DcmFileFormat>();
  OFCondition status;
  {
    ScopedQuietParser quiet;
    const OFFilename name(QFile::encodeName(filePath).constData());
    if (mode == HeaderOnly)
    {
      // Loading stops on reaching the pixel data element, which spares reading the bulk of an
      // image when only the descriptive values are wanted.
      status = file->loadFileUntilTag(name, EXS_Unknown, EGL_noChange, DCM_MaxReadLength,
                                      ERM_autoDetect, DCM_PixelData);
    }
    else
    {
      // Every value is read now: one skipped for later would not be checked.
      status = file->loadFile(name, EXS_Unknown, EGL_noChange, 0xFFFFFFFFu, ERM_autoDetect);
    }
  }
  if (status.bad())
  {
    header->ErrorString = QString("cannot read %1 as DICOM: %2").arg(filePath, status.text());
    return result;
  }
  // A load can succeed and still yield no elements; such a file counts as unreadable.
  if (!file->getDataset() || file->getDataset()->card() == 0)
  {
    header->ErrorString = QString("cannot read %1 as DICOM: no data set").arg(filePath);
    return result;
  }

  OFString characterSet;
  // The status can be ignored because an absent element leaves the string empty, which skips the
  // conversion and keeps Latin-1 decoding.
  file->getDataset()->findAndGetOFStringArray(DCM_SpecificCharacterSet, characterSet);
  if (!characterSet.empty())
  {
    ScopedQuietParser quiet;
    header->Utf8 = file->convertToUTF8().good();
  }
  // Set last, after every check has passed, because isValid() and element() take a non-null File
  // as the sign of a good read.
  header->File = std::move(file);
  return result;
}

bool ctkDICOMHeader::isValid() const
{
  return d->File != nullptr;
}

QString ctkDICOMHeader::filePath() const
{
  return d->FilePath;
}

QString ctkDICOMHeader::errorString() const
{
  return d->ErrorString;
}

bool ctkDICOMHeader::contains(const QString& tagName) const
{
  return d->element(tagName) != nullptr;
}

QString ctkDICOMHeader::value(const QString& tagName) const
{
  DcmElement* element = d->element(tagName);
  OFString value;
  // An unknown name, an absent element and one that DCMTK cannot give as a string all end in a
  // null QString; contains() tells an absent element from an empty one.
  if (!element || element->getOFStringArray(value).bad())
  {
    return QString();
  }
  return d->Utf8 ? QString::fromUtf8(value.c_str(), static_cast<int>(value.size()))
                 : QString::fromLatin1(value.c_str(), static_cast<int>(value.size()));
}
