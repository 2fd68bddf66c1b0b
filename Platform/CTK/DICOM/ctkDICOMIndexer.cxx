/*
 * Imports a folder tree or a single file into a ctkDICOMDatabase that the caller sets and keeps.
 * Both entry points first get the database through the private openDatabase(), which warns and
 * gives null when none is set or it is closed. A folder import lists the files, reads each header,
 * passes the valid ones to the database without saving, and saves the index once after the loop.
 * Its totals come from counting the database's own signals.
 */
#include "ctkDICOMIndexer.h"
#include "ctkDICOMDatabase.h"
#include "ctkDICOMHeader.h"

#include <QDebug>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>

class ctkDICOMIndexerPrivate
{
public:
  /// The database, with a warning when there is none to import into.
  ctkDICOMDatabase* openDatabase(const char* function) const;

  // QPointer turns null when the database is destroyed elsewhere, so a later import ends in the
  // warning and not in a dangling pointer.
  QPointer<ctkDICOMDatabase> Database;
};

ctkDICOMDatabase* ctkDICOMIndexerPrivate::openDatabase(const char* function) const
{
  if (!this->Database)
  {
    qWarning() << function << " failed: no DICOM database is set";
    return nullptr;
  }
  if (!this->Database->isOpen())
  {
    qWarning() << function << " failed: the DICOM database is not open";
    return nullptr;
  }
  return this->Database;
}

ctkDICOMIndexer::ctkDICOMIndexer(QObject* parent)
  : QObject(parent)
  , d_ptr(new ctkDICOMIndexerPrivate)
{
}

ctkDICOMIndexer::~ctkDICOMIndexer() = default;

void ctkDICOMIndexer::setDatabase(ctkDICOMDatabase* database)
{
  Q_D(ctkDICOMIndexer);
  d->Database = database;
}

ctkDICOMDatabase* ctkDICOMIndexer::database() const
{
  Q_D(const ctkDICOMIndexer);
  return d->Database;
}

void ctkDICOMIndexer::addDirectory(const QString& directoryName, bool copyFiles, bool includeHidden)
{
  Q_D(ctkDICOMIndexer);
  ctkDICOMDatabase* database = d->openDatabase(Q_FUNC_INFO);
  if (!database)
  {
    return;
  }
  if (directoryName.isEmpty() || !QFileInfo(directoryName).isDir())
  {
    qWarning() << Q_FUNC_INFO << " failed:" << directoryName << "is not a folder";
    return;
  }

  // Symbolic links to folders are not followed, so that a link loop ends.
  QDir::Filters filters = QDir::Files | QDir::NoDotAndDotDot;
  if (includeHidden)
  {
    filters |= QDir::Hidden;
  }
  QStringList files;
  QDirIterator it(directoryName, filters, QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    files.append(it.next());
  }
  // Directory iteration has no defined order; sorting makes the insertion order repeatable from
  // run to run.
  files.sort();

  int patients = 0;
  int studies = 0;
  int series = 0;
  int images = 0;
  // The lambdas hold references to local variables, so these connections must be cut before the
  // function returns; a later insert would otherwise write to dead stack memory.
  const QList<QMetaObject::Connection> counters = {
    connect(database, &ctkDICOMDatabase::patientAdded, this, [&patients] { ++patients; }),
    connect(database, &ctkDICOMDatabase::studyAdded, this, [&studies] { ++studies; }),
    connect(database, &ctkDICOMDatabase::seriesAdded, this, [&series] { ++series; }),
    connect(database, &ctkDICOMDatabase::instanceAdded, this, [&images] { ++images; }),
  };
  bool changed = false;
  int percent = -1;
  for (int index = 0; index < files.size(); ++index)
  {
    const ctkDICOMHeader header = ctkDICOMHeader::read(files.at(index));
    // The last two arguments put off saving the index and keep files that are not DICOM instances
    // from being reported.
    if (header.isValid() && database->insertHeader(header, copyFiles, false, true))
    {
      changed = true;
    }
    const int reached = (index + 1) * 100 / files.size();
    // Progress is sent only when the whole percentage changes. Three files give 33, 66 and 100;
    // with 200 files the first gives 0, which is still sent because percent starts at -1.
    if (reached != percent)
    {
      percent = reached;
      emit progress(percent);
    }
  }
  for (const QMetaObject::Connection& counter : counters)
  {
    disconnect(counter);
  }
  if (changed)
  {
    database->saveIndex();
  }
  // Reached with another value only when the folder held no files, since the last file of a list
  // always gives 100.
  if (percent != 100)
  {
    emit progress(100);
  }
  emit indexingComplete(patients, studies, series, images);
}

void ctkDICOMIndexer::addFile(const QString& filePath, bool copyFile)
{
  Q_D(ctkDICOMIndexer);
  ctkDICOMDatabase* database = d->openDatabase(Q_FUNC_INFO);
  if (database)
  {
    // A single file takes the database's public insert(), without the batch's put-off saving and
    // quiet mode.
    database->insert(filePath, copyFile);
  }
}

#include "moc_ctkDICOMIndexer.cpp"
