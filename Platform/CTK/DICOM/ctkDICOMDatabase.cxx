/*
 * Keeps an index of DICOM files in memory, arranged as patient, study, series and instance, and
 * mirrors it in a JSON file. Inserting takes a few header values, optionally copies the file into
 * a folder beside the index, places the instance in the hierarchy, saves and then emits signals.
 * Opening reads the JSON entries and adds them again one by one, so the hierarchy itself is not
 * stored. Queries are answered from the index without opening the DICOM files. A database counts
 * as open as long as its file name is set, and saving depends on that name too.
 */
#include "ctkDICOMDatabase.h"
#include "ctkDICOMHeader.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QtEndian>

#include <dcmtk/config/osconfig.h> // DCMTK's configuration comes before its other headers
#include <dcmtk/dcmdata/dctag.h>

namespace
{
/// Scripts reach the database through the pointers that accessors return.
struct MetaTypeRegistration
{
  MetaTypeRegistration() { qRegisterMetaType<ctkDICOMDatabase*>(); }
} registration;

const char FormatKey[] = "format";
const char FormatName[] = "ctkDICOMDatabase";
const char VersionKey[] = "version";
// load() accepts exactly this version, so raising it makes existing index files unreadable unless
// load() learns to convert them.
const int Version = 1;
const char InstancesKey[] = "instances";
// Stored in the same JSON object as the header values, so it must differ from the kept keywords.
const char FileKey[] = "File";
// Decides both where copies are written and which files removeSeries() may delete; after a change,
// copies in the old folder would no longer be recognised as copies.
const char StoredFolderName[] = "dicom";
/// The longest valid UID.
const int MaximumUIDLength = 64;

// The header values that are held for each instance and written to the index; other tags cannot be
// queried later. If a keyword is added, entries of an existing index still load and have an empty
// value for it until their files are inserted again.
const QStringList& keptKeywords()
{
  static const QStringList keywords = { "PatientName",       "PatientID",     "PatientBirthDate",
                                        "StudyInstanceUID",  "StudyDate",     "StudyDescription",
                                        "SeriesInstanceUID", "SeriesNumber",  "SeriesDescription",
                                        "Modality",          "SOPInstanceUID" };
  return keywords;
}

const QString PatientNameKey = "PatientName";
const QString PatientIDKey = "PatientID";
const QString StudyKey = "StudyInstanceUID";
const QString SeriesKey = "SeriesInstanceUID";
const QString InstanceKey = "SOPInstanceUID";

/// A file or folder name for a UID, made of the characters a UID may hold
/// ([0-9.]) so that no header can steer a copy out of the database folder.
/// Other characters become "_"; a name that needed that (or was only dots,
/// or too long) gets a decimal digest of the whole UID, so that different
/// UIDs never share a name.
QString storedName(const QString& uid)
{
  // A plain UID such as "1.2.840" passes through unchanged. "1.2/3" becomes "1.2_3_" followed by
  // the digest, and ".." becomes "___" followed by the digest.
  QString name = uid.left(MaximumUIDLength);
  bool changed = uid.size() > MaximumUIDLength;
  bool onlyDots = true;
  for (QChar& c : name)
  {
    if (c != QLatin1Char('.'))
    {
      onlyDots = false;
    }
    if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char('.'))
    {
      c = QLatin1Char('_');
      changed = true;
    }
  }
  // Names like "." and ".." consist of permitted characters but mean folders to the file system,
  // so they are replaced as a whole.
  if (onlyDots)
  {
    name.fill(QLatin1Char('_'));
    changed = true;
  }
  if (changed)
  {
    // Hashes the full UID, not the shortened name, so that two long UIDs with the same first 64
    // characters still differ. The first eight bytes give at most 20 digits, which limits a name
    // to 64 + 1 + 20 = 85 characters. An unchanged name has no "_" and so cannot equal a changed
    // one.
    const QByteArray digest = QCryptographicHash::hash(uid.toUtf8(), QCryptographicHash::Sha1);
    name += QLatin1Char('_') + QString::number(qFromBigEndian<quint64>(digest.constData()));
  }
  return name;
}

// One spelling per path, absolute and without "." or ".." parts, because paths serve as lookup
// keys in InstanceOfFile. Symbolic links are not resolved.
QString normalPath(const QString& path)
{
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

struct Instance
{
  // Header values by keyword, with an empty string for a value that is absent.
  QHash<QString, QString> Values;
  // Absolute path of the indexed file: the copy if one was stored, otherwise the original.
  QString File;
};

/// What an insert added to the hierarchy.
struct Additions
{
  // An empty string means that nothing was added at that level. This works because a patient key
  // contains at least the backslash, and empty UIDs are refused before add() is called.
  QString Patient;
  QString Study;
  QString Series;
  bool Instance = false;
};
} // namespace

class ctkDICOMDatabasePrivate
{
public:
  void clear();
  QString storedFolder() const;
  /// Places the instance in the hierarchy, or updates it in place.
  Additions add(const QString& sopUID, const Instance& instance);
  /// Takes the instance out of the hierarchy, dropping emptied parents.
  void remove(const QString& sopUID);
  bool isStoredCopy(const QString& file) const;
  bool load(const QString& databaseFile, QString& error);
  QByteArray serialized() const;

  static QString patientKey(const QHash<QString, QString>& values)
  {
    // Both ID and name make up the key, for example "P1\Test^One", so the same ID under two names
    // gives two patients, and files that lack both values share the key "\".
    return values.value(PatientIDKey) + QLatin1Char('\\') + values.value(PatientNameKey);
  }

  // Empty while the database is closed; isOpen() tests nothing else.
  QString DatabaseFileName;
  QHash<QString, Instance> Instances;
  // Lists hold the order in which entries were first added, which is also the order of the queries
  // and of the saved index.
  QStringList Patients;
  QHash<QString, QStringList> StudiesOfPatient;
  QHash<QString, QStringList> SeriesOfStudy;
  QHash<QString, QStringList> InstancesOfSeries;
  // The maps from child to parent mirror the lists above, and add() and remove() have to change
  // both sides together.
  QHash<QString, QString> PatientOfStudy;
  QHash<QString, QString> StudyOfSeries;
  QHash<QString, QString> SeriesOfInstance;
  // Finds the instance for a path. When a path is indexed again under another instance UID, the
  // later instance takes it over.
  QHash<QString, QString> InstanceOfFile;
};

void ctkDICOMDatabasePrivate::clear()
{
  this->DatabaseFileName.clear();
  this->Instances.clear();
  this->Patients.clear();
  this->StudiesOfPatient.clear();
  this->SeriesOfStudy.clear();
  this->InstancesOfSeries.clear();
  this->PatientOfStudy.clear();
  this->StudyOfSeries.clear();
  this->SeriesOfInstance.clear();
  this->InstanceOfFile.clear();
}

QString ctkDICOMDatabasePrivate::storedFolder() const
{
  return QFileInfo(this->DatabaseFileName).absolutePath() + QLatin1Char('/') + StoredFolderName;
}

Additions ctkDICOMDatabasePrivate::add(const QString& sopUID, const Instance& instance)
{
  Additions additions;
  const QString series = instance.Values.value(SeriesKey);
  // An instance already known in the same series is updated without moving it in the lists, and
  // nothing is reported as added.
  if (this->Instances.contains(sopUID) && this->SeriesOfInstance.value(sopUID) == series)
  {
    const QString oldFile = this->Instances.value(sopUID).File;
    // The old path is forgotten only if it still belongs to this instance, as another one may have
    // taken it over since.
    if (this->InstanceOfFile.value(oldFile) == sopUID)
    {
      this->InstanceOfFile.remove(oldFile);
    }
    this->Instances.insert(sopUID, instance);
    this->InstanceOfFile.insert(instance.File, sopUID);
    return additions;
  }
  // An instance that now names another series is first taken out of its old place. It does not
  // count as new, though its series, study or patient may. Since this can empty and drop the old
  // parents, it has to happen before the lookups below.
  additions.Instance = !this->Instances.contains(sopUID);
  if (!additions.Instance)
  {
    this->remove(sopUID);
  }

  // A known study or series keeps its place, even when this file names
  // another patient or study for it.
  if (!this->StudyOfSeries.contains(series))
  {
    const QString study = instance.Values.value(StudyKey);
    if (!this->PatientOfStudy.contains(study))
    {
      const QString patient = patientKey(instance.Values);
      if (!this->StudiesOfPatient.contains(patient))
      {
        this->Patients.append(patient);
        additions.Patient = patient;
      }
      this->StudiesOfPatient[patient].append(study);
      this->PatientOfStudy.insert(study, patient);
      additions.Study = study;
    }
    this->SeriesOfStudy[study].append(series);
    this->StudyOfSeries.insert(series, study);
    additions.Series = series;
  }
  this->InstancesOfSeries[series].append(sopUID);
  this->SeriesOfInstance.insert(sopUID, series);
  this->Instances.insert(sopUID, instance);
  this->InstanceOfFile.insert(instance.File, sopUID);
  return additions;
}

void ctkDICOMDatabasePrivate::remove(const QString& sopUID)
{
  // Taking the instance out of the map first yields its file, which is needed to clear the reverse
  // lookup.
  const QString file = this->Instances.take(sopUID).File;
  if (this->InstanceOfFile.value(file) == sopUID)
  {
    this->InstanceOfFile.remove(file);
  }
  const QString series = this->SeriesOfInstance.take(sopUID);
  QStringList& instances = this->InstancesOfSeries[series];
  instances.removeAll(sopUID);
  // Parents are dropped from the bottom up, and the climb stops at the first level that still has
  // children. Removing the only instance of a patient's only study therefore removes the series,
  // the study and the patient.
  if (!instances.isEmpty())
  {
    return;
  }
  this->InstancesOfSeries.remove(series);
  const QString study = this->StudyOfSeries.take(series);
  QStringList& seriesList = this->SeriesOfStudy[study];
  seriesList.removeAll(series);
  if (!seriesList.isEmpty())
  {
    return;
  }
  this->SeriesOfStudy.remove(study);
  const QString patient = this->PatientOfStudy.take(study);
  QStringList& studies = this->StudiesOfPatient[patient];
  studies.removeAll(study);
  if (!studies.isEmpty())
  {
    return;
  }
  this->StudiesOfPatient.remove(patient);
  this->Patients.removeAll(patient);
}

bool ctkDICOMDatabasePrivate::isStoredCopy(const QString& file) const
{
  // Canonical paths resolve symbolic links and are empty for paths that do not exist, so a missing
  // folder or file gives false. The slash added to the root keeps a sibling such as "dicom2" from
  // matching "dicom".
  const QString root = QFileInfo(this->storedFolder()).canonicalFilePath();
  return !root.isEmpty() && QFileInfo(file).canonicalFilePath().startsWith(root + QLatin1Char('/'));
}

// Adds the entries to the maps without clearing them first, and may stop halfway. The caller has
// to start from an empty state and to clear it again when this returns false.
bool ctkDICOMDatabasePrivate::load(const QString& databaseFile, QString& error)
{
  QFile file(databaseFile);
  if (!file.open(QIODevice::ReadOnly))
  {
    error = QString("cannot read %1: %2").arg(databaseFile, file.errorString());
    return false;
  }
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
  if (parseError.error != QJsonParseError::NoError)
  {
    error = QString("%1 is not JSON: %2 at offset %3")
              .arg(databaseFile, parseError.errorString())
              .arg(parseError.offset);
    return false;
  }
  const QJsonObject root = document.object();
  // A document that is not an object gives an empty root object here and is rejected by this
  // check.
  if (root.value(FormatKey).toString() != QLatin1String(FormatName) ||
      !root.value(InstancesKey).isArray())
  {
    error = QString("%1 is not a DICOM database index").arg(databaseFile);
    return false;
  }
  // A missing or non-numeric version reads as 0 and is refused as well.
  if (root.value(VersionKey).toInt() != Version)
  {
    error = QString("%1 is an index of version %2, not %3")
              .arg(databaseFile, root.value(VersionKey).toVariant().toString())
              .arg(Version);
    return false;
  }

  const QDir folder = QFileInfo(databaseFile).absoluteDir();
  const QJsonArray entries = root.value(InstancesKey).toArray();
  for (int index = 0; index < entries.size(); ++index)
  {
    const QJsonObject entry = entries.at(index).toObject();
    Instance instance;
    for (const QString& keyword : keptKeywords())
    {
      const QJsonValue value = entry.value(keyword);
      // A keyword may be missing, which gives an empty value, but one that is present has to be a
      // string.
      if (!value.isUndefined() && !value.isString())
      {
        error = QString("%1: entry %2 has a %3 that is not text")
                  .arg(databaseFile)
                  .arg(index)
                  .arg(keyword);
        return false;
      }
      instance.Values.insert(keyword, value.toString());
    }
    const QString storedFile = entry.value(FileKey).toString();
    const QString sopUID = instance.Values.value(InstanceKey);
    if (storedFile.isEmpty() || sopUID.isEmpty() || instance.Values.value(StudyKey).isEmpty() ||
        instance.Values.value(SeriesKey).isEmpty())
    {
      error = QString("%1: entry %2 lacks its file or UIDs").arg(databaseFile).arg(index);
      return false;
    }
    // A relative path is resolved against the index's own folder and an absolute one is kept. With
    // the index in /data/db, "dicom/1/2/3" becomes "/data/db/dicom/1/2/3". Whether the file exists
    // is not checked.
    instance.File = QDir::cleanPath(folder.absoluteFilePath(storedFile));
    this->add(sopUID, instance);
  }
  return true;
}

QByteArray ctkDICOMDatabasePrivate::serialized() const
{
  const QDir folder = QFileInfo(this->DatabaseFileName).absoluteDir();
  const QString folderPrefix = folder.absolutePath() + QLatin1Char('/');
  QJsonArray entries;
  // Walking the hierarchy instead of the unordered hash writes the entries in list order, so that
  // load() rebuilds the lists in the same order.
  for (const QString& patient : this->Patients)
  {
    for (const QString& study : this->StudiesOfPatient.value(patient))
    {
      for (const QString& series : this->SeriesOfStudy.value(study))
      {
        for (const QString& sopUID : this->InstancesOfSeries.value(series))
        {
          const Instance& instance = this->Instances[sopUID];
          QJsonObject entry;
          for (auto it = instance.Values.cbegin(); it != instance.Values.cend(); ++it)
          {
            entry.insert(it.key(), it.value());
          }
          // Copies are kept relative, so that the database folder can move.
          entry.insert(FileKey, instance.File.startsWith(folderPrefix)
                                  ? folder.relativeFilePath(instance.File)
                                  : instance.File);
          entries.append(entry);
        }
      }
    }
  }
  QJsonObject root;
  root.insert(FormatKey, QLatin1String(FormatName));
  root.insert(VersionKey, Version);
  root.insert(InstancesKey, entries);
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ctkDICOMDatabase::ctkDICOMDatabase(QObject* parent)
  : QObject(parent)
  , d_ptr(new ctkDICOMDatabasePrivate)
{
}

ctkDICOMDatabase::~ctkDICOMDatabase() = default;

bool ctkDICOMDatabase::openDatabase(const QString& databaseFile)
{
  Q_D(ctkDICOMDatabase);
  if (databaseFile.isEmpty())
  {
    qWarning() << Q_FUNC_INFO << " failed: no database file given";
    return false;
  }
  // Comes before the new file is looked at, so a failed opening leaves the database closed and
  // does not return to the previous one.
  this->closeDatabase();
  const QString fileName = normalPath(databaseFile);
  const QFileInfo info(fileName);
  if (!QDir().mkpath(info.absolutePath()))
  {
    qWarning() << Q_FUNC_INFO << " failed: cannot create the folder" << info.absolutePath();
    return false;
  }
  if (info.exists())
  {
    QString error;
    if (!d->load(fileName, error))
    {
      // Drops the entries that were read before the error.
      d->clear();
      qWarning() << Q_FUNC_INFO << " failed:" << qPrintable(error);
      return false;
    }
    // Set only after a complete load, so that a database with a damaged index never appears as
    // open.
    d->DatabaseFileName = fileName;
  }
  else
  {
    // saveIndex() takes its target from this name, so it is set first. Saving at once creates the
    // index file and shows early whether the folder can be written to; if not, the name is cleared
    // again.
    d->DatabaseFileName = fileName;
    if (!this->saveIndex())
    {
      d->clear();
      return false;
    }
  }
  emit databaseChanged();
  return true;
}

void ctkDICOMDatabase::closeDatabase()
{
  Q_D(ctkDICOMDatabase);
  if (!this->isOpen())
  {
    return;
  }
  // Nothing is saved here. Whoever inserted with saveIndex set to false has to call saveIndex()
  // before closing, or those entries are lost.
  d->clear();
  emit databaseChanged();
}

bool ctkDICOMDatabase::isOpen() const
{
  Q_D(const ctkDICOMDatabase);
  return !d->DatabaseFileName.isEmpty();
}

QString ctkDICOMDatabase::databaseFilename() const
{
  Q_D(const ctkDICOMDatabase);
  return d->DatabaseFileName;
}

QString ctkDICOMDatabase::databaseDirectory() const
{
  Q_D(const ctkDICOMDatabase);
  return d->DatabaseFileName.isEmpty() ? QString() : QFileInfo(d->DatabaseFileName).absolutePath();
}

bool ctkDICOMDatabase::insert(const QString& filePath, bool storeFile)
{
  if (!this->isOpen())
  {
    qWarning("ctkDICOMDatabase::insert - database is not open");
    return false;
  }
  return this->insertHeader(ctkDICOMHeader::read(filePath), storeFile, true, false);
}

// The common path for single and batched inserts. With saveIndex false a batch avoids rewriting
// the whole index for each file and saves once at the end. With quiet true, invalid headers and
// missing UIDs are refused without a message, while failures to store the copy are still logged.
bool ctkDICOMDatabase::insertHeader(const ctkDICOMHeader& header, bool storeFile, bool saveIndex,
                                    bool quiet)
{
  Q_D(ctkDICOMDatabase);
  if (!this->isOpen())
  {
    qWarning("ctkDICOMDatabase::insert - database is not open");
    return false;
  }
  if (!header.isValid())
  {
    if (!quiet)
    {
      qWarning() << Q_FUNC_INFO << " failed:" << qPrintable(header.errorString());
    }
    return false;
  }
  Instance instance;
  for (const QString& keyword : keptKeywords())
  {
    instance.Values.insert(keyword, header.value(keyword));
  }
  // These three UIDs place the instance in the hierarchy and name its copy, so a file without one
  // of them is refused before anything is changed.
  for (const QString& uid : { InstanceKey, StudyKey, SeriesKey })
  {
    if (instance.Values.value(uid).isEmpty())
    {
      if (!quiet)
      {
        qWarning() << Q_FUNC_INFO << " failed:" << header.filePath() << "has no" << qPrintable(uid);
      }
      return false;
    }
  }

  instance.File = normalPath(header.filePath());
  if (storeFile)
  {
    // The copy goes to dicom/<study>/<series>/<instance> beside the index, with each part passed
    // through storedName().
    const QString stored = d->storedFolder() + QLatin1Char('/') +
                           storedName(instance.Values.value(StudyKey)) + QLatin1Char('/') +
                           storedName(instance.Values.value(SeriesKey)) + QLatin1Char('/') +
                           storedName(instance.Values.value(InstanceKey));
    // A copy already there (the file itself, when it is imported from its
    // stored place) is kept.
    const QFileInfo storedInfo(stored);
    if (storedInfo.exists() && !storedInfo.isFile())
    {
      qWarning() << Q_FUNC_INFO << " failed:" << stored << "is not a file";
      return false;
    }
    if (!storedInfo.exists())
    {
      // QFile::copy() does not create folders, so the path is made first. Copying comes before
      // add(), so a failed copy leaves the index as it was.
      if (!QDir().mkpath(storedInfo.absolutePath()) || !QFile::copy(instance.File, stored))
      {
        qWarning() << Q_FUNC_INFO << " failed: cannot copy" << instance.File << "to" << stored;
        return false;
      }
    }
    instance.File = stored;
  }

  const Additions additions = d->add(instance.Values.value(InstanceKey), instance);
  // If saving fails, the instance stays in memory and the signals are still sent; the result then
  // tells the caller that the index on disk is behind.
  const bool saved = !saveIndex || this->saveIndex();
  // Signals follow the update, so that listeners can already query the new entries, and run from
  // patient to instance, so that a parent is announced before its children.
  if (!additions.Patient.isEmpty())
  {
    emit patientAdded(additions.Patient);
  }
  if (!additions.Study.isEmpty())
  {
    emit studyAdded(additions.Study);
  }
  if (!additions.Series.isEmpty())
  {
    emit seriesAdded(additions.Series);
  }
  if (additions.Instance)
  {
    emit instanceAdded(instance.Values.value(InstanceKey));
  }
  emit databaseChanged();
  return saved;
}

bool ctkDICOMDatabase::saveIndex()
{
  Q_D(ctkDICOMDatabase);
  // Written aside and renamed over the old index, so that a failed write
  // never leaves half an index.
  QSaveFile file(d->DatabaseFileName);
  // The conditions stop at the first failure. Without commit() the temporary file is discarded and
  // the old index stays in place.
  if (!file.open(QIODevice::WriteOnly) || file.write(d->serialized()) < 0 || !file.commit())
  {
    qWarning() << Q_FUNC_INFO << " failed: cannot write" << d->DatabaseFileName << ":"
               << file.errorString();
    return false;
  }
  return true;
}

QStringList ctkDICOMDatabase::patients() const
{
  Q_D(const ctkDICOMDatabase);
  return d->Patients;
}

QStringList ctkDICOMDatabase::studiesForPatient(const QString& patient) const
{
  Q_D(const ctkDICOMDatabase);
  // An unknown key gives an empty list, here as in the two queries below.
  return d->StudiesOfPatient.value(patient);
}

QStringList ctkDICOMDatabase::seriesForStudy(const QString& studyUID) const
{
  Q_D(const ctkDICOMDatabase);
  return d->SeriesOfStudy.value(studyUID);
}

QStringList ctkDICOMDatabase::filesForSeries(const QString& seriesUID) const
{
  Q_D(const ctkDICOMDatabase);
  QStringList files;
  for (const QString& sopUID : d->InstancesOfSeries.value(seriesUID))
  {
    files.append(d->Instances.value(sopUID).File);
  }
  return files;
}

QString ctkDICOMDatabase::fileValue(const QString& filePath, const QString& tagName) const
{
  Q_D(const ctkDICOMDatabase);
  // The path is brought into the same form that was used on insertion; otherwise a relative or
  // unclean spelling of an indexed file would not be found.
  const auto found = d->InstanceOfFile.constFind(normalPath(filePath));
  if (found == d->InstanceOfFile.cend())
  {
    return QString();
  }
  QString keyword = tagName;
  // A kept keyword is used directly. Other spellings go through DCMTK's dictionary, so "0010,0010"
  // resolves to "PatientName". A tag that is known there but not kept ends with an empty value.
  if (!keptKeywords().contains(keyword))
  {
    DcmTag tag;
    if (DcmTag::findTagFromName(tagName.toLatin1().constData(), tag).bad())
    {
      return QString();
    }
    keyword = QString::fromLatin1(tag.getTagName());
  }
  return d->Instances.value(found.value()).Values.value(keyword);
}

void ctkDICOMDatabase::removeSeries(const QString& seriesUID)
{
  Q_D(ctkDICOMDatabase);
  if (!d->InstancesOfSeries.contains(seriesUID))
  {
    return;
  }
  QStringList emptiedFolders;
  // Loops over a copy of the list, as remove() below shortens the original and finally deletes it.
  for (const QString& sopUID : d->InstancesOfSeries.value(seriesUID))
  {
    // Has to be read before remove(), which drops the record that holds the path.
    const QString file = d->Instances.value(sopUID).File;
    // Only copies inside the database's own folder are deleted; a file that was indexed in place
    // stays on disk and just leaves the index.
    if (d->isStoredCopy(file))
    {
      if (!QFile::remove(file))
      {
        qWarning() << Q_FUNC_INFO << " failed: cannot delete" << file;
      }
      const QString folder = QFileInfo(file).absolutePath();
      if (!emptiedFolders.contains(folder))
      {
        // The series folder is listed before its parent, the study folder, because a folder can
        // only be removed after the folders inside it.
        emptiedFolders << folder << QFileInfo(folder).absolutePath();
      }
    }
    d->remove(sopUID);
  }
  // The series' and study's folders go when nothing else is left in them.
  for (const QString& folder : emptiedFolders)
  {
    // rmdir() refuses a folder that is not empty, so a study folder with other series in it stays.
    QDir().rmdir(folder);
  }
  // Saved and signalled once for the whole series, after its last instance is gone.
  this->saveIndex();
  emit databaseChanged();
}

#include "moc_ctkDICOMDatabase.cpp"
