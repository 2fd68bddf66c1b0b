#ifndef ctkDICOMDatabase_h
#define ctkDICOMDatabase_h

#include "CTKDICOMCoreExport.h"

#include <QObject>

class ctkDICOMDatabasePrivate;

/// The application's DICOM database: an index of DICOM files kept in a
/// database file. A new database is closed: it has no file and holds nothing.
class CTKDICOMCORE_EXPORT ctkDICOMDatabase : public QObject
{
  Q_OBJECT
public:
  explicit ctkDICOMDatabase(QObject* parent = nullptr);
  ~ctkDICOMDatabase() override;

  bool isOpen() const;
  /// The database file; empty while closed.
  QString databaseFilename() const;
  /// The folder of the database file; empty while closed.
  QString databaseDirectory() const;
  void closeDatabase();

protected:
  QScopedPointer<ctkDICOMDatabasePrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkDICOMDatabase);
  Q_DISABLE_COPY(ctkDICOMDatabase);
};

#endif
