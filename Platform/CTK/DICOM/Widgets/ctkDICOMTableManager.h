#ifndef ctkDICOMTableManager_h
#define ctkDICOMTableManager_h

#include "CTKDICOMWidgetsExport.h"

#include <QWidget>

class ctkDICOMDatabase;
class ctkDICOMTableManagerPrivate;

/// The patients, studies and series of a DICOM database (not owned) in three
/// tables ("PatientsTable", "StudiesTable", "SeriesTable"): choosing a
/// patient lists its studies, choosing a study its series; with nothing
/// chosen, all of them are listed. The tables follow the database's changes
/// once control is back in the event loop, or at once on updateTableViews().
class CTKDICOMWIDGETS_EXPORT ctkDICOMTableManager : public QWidget
{
  Q_OBJECT
public:
  explicit ctkDICOMTableManager(QWidget* parent = nullptr);
  ~ctkDICOMTableManager() override;

  Q_INVOKABLE void setDatabase(ctkDICOMDatabase* database);
  Q_INVOKABLE ctkDICOMDatabase* database() const;

  /// The chosen patient (as the database names it), study and series; empty
  /// when none is chosen.
  Q_INVOKABLE QString currentPatient() const;
  Q_INVOKABLE QString currentStudy() const;
  Q_INVOKABLE QString currentSeries() const;

public Q_SLOTS:
  /// Reloads the three tables from the database, keeping the chosen rows
  /// that still exist.
  void updateTableViews();

protected:
  QScopedPointer<ctkDICOMTableManagerPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkDICOMTableManager);
  Q_DISABLE_COPY(ctkDICOMTableManager);
};

#endif
