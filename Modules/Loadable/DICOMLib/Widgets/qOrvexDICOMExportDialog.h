#ifndef qOrvexDICOMExportDialog_h
#define qOrvexDICOMExportDialog_h

#include "qOrvexDICOMLibModuleWidgetsExport.h"

#include <QObject>
#include <QScopedPointer>

#include <vtkType.h> // For vtkIdType

class QDialog;
class qOrvexDICOMExportDialogPrivate;
class vtkKivoScene;

/// The modal dialog that writes scene data out as DICOM: the user picks a data node or a study,
/// one of the export types the scripted DICOM plug-ins (orvex.modules.dicomPlugins) offer for it,
/// ranked by their mean confidence, reviews the tags, and exports into a folder or, through a
/// temporary folder, into the application's DICOM database. The object itself is not a widget:
/// it owns the dialog window and every exportable the plug-ins returned.
class Q_ORVEX_DICOMLIB_MODULE_WIDGETS_EXPORT qOrvexDICOMExportDialog : public QObject
{
  Q_OBJECT
public:
  typedef QObject Superclass;
  explicit qOrvexDICOMExportDialog(QObject* parent = nullptr);
  ~qOrvexDICOMExportDialog() override;

  /// Only stored; the tree shows it when the dialog runs. Not owned, not observed.
  Q_INVOKABLE void setKivoScene(vtkKivoScene* scene);

  /// Runs the dialog modally with \a itemToSelect current (0, the invalid item, selects
  /// nothing). True only for an accepted dialog, which its own flow never gives: a successful
  /// export closes it with 0.
  virtual bool exec(vtkIdType itemToSelect);
  Q_INVOKABLE bool execDialog(vtkIdType itemToSelect = 0);

  /// Makes the DICOM module current and refreshes the tables of its browser.
  Q_INVOKABLE static void showUpdatedDICOMBrowser();

protected Q_SLOTS:
  void makeDialogSelections();
  void onCurrentItemChanged(vtkIdType itemID);
  void examineSelectedItem();
  void onExportableSelectedAtRow(int row);
  void onTagEdited();
  void onExport();
  void onSaveTagsCheckBoxToggled(bool on);
  void onExportToFolderCheckBoxToggled(bool on);

protected:
  /// Runs \a dialog modally and returns its result code; tests drive the window instead.
  virtual int runModal(QDialog* dialog);
  /// Tells the user that the export succeeded (an information box).
  virtual void showExportSuccessful(const QString& message);

  QScopedPointer<qOrvexDICOMExportDialogPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexDICOMExportDialog);
  Q_DISABLE_COPY(qOrvexDICOMExportDialog);
};

#endif
