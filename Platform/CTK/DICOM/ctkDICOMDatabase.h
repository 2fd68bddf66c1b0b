#ifndef ctkDICOMDatabase_h
#define ctkDICOMDatabase_h

#include "CTKDICOMCoreExport.h"

#include <QObject>
#include <QStringList>

class ctkDICOMDatabasePrivate;
class ctkDICOMHeader;

/// The application's DICOM database: an index of DICOM files kept in a JSON
/// database file, patients holding studies holding series holding instances.
/// A new database is closed: it has no file and holds nothing.
///
/// Stored copies live under `<databaseDirectory>/dicom/<StudyInstanceUID>/
/// <SeriesInstanceUID>/<SOPInstanceUID>`, each name made of UID characters
/// only. A patient is known by its PatientID and PatientName joined by a
/// backslash (the DICOM value separator, which neither value holds).
class CTKDICOMCORE_EXPORT ctkDICOMDatabase : public QObject
{
  Q_OBJECT
public:
  explicit ctkDICOMDatabase(QObject* parent = nullptr);
  ~ctkDICOMDatabase() override;

  /// Opens the index file \a databaseFile, creating its folder and an empty
  /// index when missing. An unreadable or corrupt file leaves the database
  /// closed and the file untouched.
  Q_INVOKABLE bool openDatabase(const QString& databaseFile);
  Q_INVOKABLE void closeDatabase();
  Q_INVOKABLE bool isOpen() const;
  /// The database file; empty while closed.
  Q_INVOKABLE QString databaseFilename() const;
  /// The folder of the database file; empty while closed.
  Q_INVOKABLE QString databaseDirectory() const;

  /// Indexes the DICOM file \a filePath, copied into the database folder with
  /// \a storeFile (a copy already there is kept). A SOP instance indexed before
  /// is updated. False for files that are not DICOM or lack a SOP, study or
  /// series instance UID, and while closed.
  Q_INVOKABLE bool insert(const QString& filePath, bool storeFile = true);

  Q_INVOKABLE QStringList patients() const;
  Q_INVOKABLE QStringList studiesForPatient(const QString& patient) const;
  Q_INVOKABLE QStringList seriesForStudy(const QString& studyUID) const;
  /// The indexed paths (the stored copies where copied) in insertion order.
  Q_INVOKABLE QStringList filesForSeries(const QString& seriesUID) const;
  /// A value kept in the index for the file, by keyword ("PatientName") or
  /// tag ("0010,0010"); kept are PatientName, PatientID, PatientBirthDate,
  /// StudyInstanceUID, StudyDate, StudyDescription, SeriesInstanceUID,
  /// SeriesNumber, SeriesDescription, Modality and SOPInstanceUID.
  Q_INVOKABLE QString fileValue(const QString& filePath, const QString& tagName) const;

  /// Forgets the series and deletes its copies in the database folder; files
  /// indexed where they lay outside it are left alone.
  Q_INVOKABLE void removeSeries(const QString& seriesUID);

Q_SIGNALS:
  /// After every insert, removal, opening and closing.
  void databaseChanged();
  void patientAdded(const QString& patient);
  void studyAdded(const QString& studyUID);
  void seriesAdded(const QString& seriesUID);
  void instanceAdded(const QString& sopInstanceUID);

protected:
  QScopedPointer<ctkDICOMDatabasePrivate> d_ptr;

private:
  friend class ctkDICOMIndexer;
  /// Indexes a header the caller read; \a saveIndex false leaves the index
  /// file for one save at the end of a batch. \a quiet keeps files that are
  /// not DICOM instances from being reported.
  bool insertHeader(const ctkDICOMHeader& header, bool storeFile, bool saveIndex, bool quiet);
  bool saveIndex();

  Q_DECLARE_PRIVATE(ctkDICOMDatabase);
  Q_DISABLE_COPY(ctkDICOMDatabase);
};

#endif
