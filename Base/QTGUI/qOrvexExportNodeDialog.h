#ifndef qOrvexExportNodeDialog_h
#define qOrvexExportNodeDialog_h

#include "qOrvexBaseQTGUIExport.h"
#include "qOrvexFileDialog.h"

#include <QScopedPointer>

class qOrvexExportNodeDialogPrivate;

/// Writes one storable node, or the nodes under a subject hierarchy item, to files in the
/// formats the user picks, through copies in a temporary scene: the scene and the nodes'
/// storage settings stay as they were. The dialog of the file type "GenericNodeExport" and
/// the Write action.
///
/// `exec` reads "selectedNodeID", "childIdsNonrecursive", "childIdsRecursive" and
/// "nodeIdToSubjectHierarchyPath" (node ID to the names of its ancestor items up to the
/// selected item, nearest first). The output folder and the states of the visible check boxes
/// at the last Export press are where the next `exec` starts.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexExportNodeDialog : public qOrvexFileDialog
{
  Q_OBJECT

public:
  typedef qOrvexFileDialog Superclass;
  explicit qOrvexExportNodeDialog(QObject* parent = nullptr);
  ~qOrvexExportNodeDialog() override;

  qOrvexIO::IOFileType fileType() const override;
  QString description() const override;
  qOrvexFileDialog::IOAction action() const override;

  /// Shows the dialog for the nodes the properties name; true once an export succeeded.
  bool exec(const qOrvexIO::IOProperties& properties = qOrvexIO::IOProperties()) override;

protected:
  /// Takes ownership of \a pimpl, a private part whose modal runs tests may answer.
  qOrvexExportNodeDialog(qOrvexExportNodeDialogPrivate* pimpl, QObject* parent);
  QScopedPointer<qOrvexExportNodeDialogPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexExportNodeDialog);
  Q_DISABLE_COPY(qOrvexExportNodeDialog);
};

#endif
