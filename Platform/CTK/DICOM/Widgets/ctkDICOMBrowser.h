#ifndef ctkDICOMBrowser_h
#define ctkDICOMBrowser_h

#include "CTKDICOMWidgetsExport.h"

#include <QSharedPointer>
#include <QWidget>

class ctkDICOMBrowserPrivate;
class ctkDICOMDatabase;
class ctkDICOMTableManager;

/// A DICOM database's tables with an "Import" folder button ("ImportButton")
/// whose chosen folder is indexed into the database, files copied.
///
/// A closed database is opened at `<databaseDirectoryBase>/DICOMDatabase/
/// ctkDICOM.json` when the browser is first shown or first imports.
class CTKDICOMWIDGETS_EXPORT ctkDICOMBrowser : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(
    QString databaseDirectoryBase READ databaseDirectoryBase WRITE setDatabaseDirectoryBase)
public:
  explicit ctkDICOMBrowser(QSharedPointer<ctkDICOMDatabase> database, QWidget* parent = nullptr);
  ~ctkDICOMBrowser() override;

  void setDatabaseDirectoryBase(const QString& base);
  QString databaseDirectoryBase() const;

  Q_INVOKABLE ctkDICOMDatabase* database() const;
  Q_INVOKABLE ctkDICOMTableManager* dicomTableManager() const;

public Q_SLOTS:
  /// Indexes the DICOM files under \a directory into the database, copying them.
  void importDirectory(const QString& directory);

protected:
  void showEvent(QShowEvent* event) override;

  QScopedPointer<ctkDICOMBrowserPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkDICOMBrowser);
  Q_DISABLE_COPY(ctkDICOMBrowser);
};

#endif
