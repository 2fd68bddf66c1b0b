#ifndef qOrvexDICOMTagEditorWidget_h
#define qOrvexDICOMTagEditorWidget_h

#include "qOrvexDICOMLibModuleWidgetsExport.h"

#include <QList>
#include <QScopedPointer>
#include <QWidget>

class qOrvexDICOMExportable;
class qOrvexDICOMTagEditorWidgetPrivate;
class vtkKivoScene;

/// One two-column table of the DICOM tags an export writes for a set of exportables: the
/// patient's tags, the study's, then a section per exported series. Value edits go at once into
/// the tag maps of the exportables concerned (announced by tagEdited); commitChangesToItems
/// writes the table back into the subject hierarchy as "DICOM." attributes of the series, study
/// and patient items.
class Q_ORVEX_DICOMLIB_MODULE_WIDGETS_EXPORT qOrvexDICOMTagEditorWidget : public QWidget
{
  Q_OBJECT
public:
  typedef QWidget Superclass;
  explicit qOrvexDICOMTagEditorWidget(QWidget* parent = nullptr);
  ~qOrvexDICOMTagEditorWidget() override;

  /// Rebuilds the table for the exportables, whose items must share one study under a patient.
  /// Shown patient and study tags missing from their items are added to the items as empty
  /// attributes. Returns an empty string on success, else the reason; a refused call changes
  /// nothing.
  QString setExportables(QList<qOrvexDICOMExportable*> exportables);
  /// The exportables last shown (empty after clear); not owned.
  QList<qOrvexDICOMExportable*> exportables() const;

  /// Writes every tag row into the item it was read from.
  void commitChangesToItems();

  /// Empties the table and forgets the exportables; the scene and the items stay.
  void clear();

public Q_SLOTS:
  /// Only stored: the subject hierarchy is read when exportables are set.
  virtual void setKivoScene(vtkKivoScene* scene);

  void tagsTableCellChanged(int row, int column);

Q_SIGNALS:
  /// A value edit reached the exportables.
  void tagEdited();

protected:
  QScopedPointer<qOrvexDICOMTagEditorWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexDICOMTagEditorWidget);
  Q_DISABLE_COPY(qOrvexDICOMTagEditorWidget);
};

#endif
