#ifndef ctkDICOMIndexer_h
#define ctkDICOMIndexer_h

#include "CTKDICOMCoreExport.h"

#include <QObject>

class ctkDICOMDatabase;
class ctkDICOMIndexerPrivate;

/// Imports DICOM files into a database (not owned), on the calling thread.
class CTKDICOMCORE_EXPORT ctkDICOMIndexer : public QObject
{
  Q_OBJECT
public:
  explicit ctkDICOMIndexer(QObject* parent = nullptr);
  ~ctkDICOMIndexer() override;

  Q_INVOKABLE void setDatabase(ctkDICOMDatabase* database);
  Q_INVOKABLE ctkDICOMDatabase* database() const;

  /// Indexes every DICOM file under \a directoryName, sub-folders included
  /// (hidden files and folders with \a includeHidden), copied into the
  /// database folder with \a copyFiles. Files that are not DICOM instances
  /// are skipped silently; the index file is written once, at the end.
  Q_INVOKABLE void addDirectory(const QString& directoryName, bool copyFiles = false,
                                bool includeHidden = true);
  Q_INVOKABLE void addFile(const QString& filePath, bool copyFile = false);

Q_SIGNALS:
  /// Per cent of the files of a folder looked at, ending at 100.
  void progress(int percent);
  /// What a folder import added (updated instances are not counted).
  void indexingComplete(int patientsAdded, int studiesAdded, int seriesAdded, int imagesAdded);

protected:
  QScopedPointer<ctkDICOMIndexerPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkDICOMIndexer);
  Q_DISABLE_COPY(ctkDICOMIndexer);
};

#endif
