#ifndef qOrvexAnnotationModuleSnapShotDialog_h
#define qOrvexAnnotationModuleSnapShotDialog_h

#include "qOrvexAnnotationsModuleExport.h"

#include "qKivoScreenShotDialog.h"

class qOrvexAnnotationModuleSnapShotDialogPrivate;
class vtkOrvexAnnotationModuleLogic;

/// The application's screenshot dialog, "Annotation Screenshot": captures the views of the
/// application's layout manager and keeps each capture as a snapshot node of the Annotations
/// module logic, with its name, description, capture type and scale factor. loadNode() fills
/// the dialog from an existing snapshot, which accepting then modifies.
class Q_ORVEX_ANNOTATIONS_MODULE_EXPORT qOrvexAnnotationModuleSnapShotDialog
  : public qKivoScreenShotDialog
{
  Q_OBJECT

public:
  typedef qKivoScreenShotDialog Superclass;
  explicit qOrvexAnnotationModuleSnapShotDialog(QWidget* parent = nullptr);
  ~qOrvexAnnotationModuleSnapShotDialog() override;

  /// Null is refused with a warning; the logic is not owned.
  void setLogic(vtkOrvexAnnotationModuleLogic* logic);
  vtkOrvexAnnotationModuleLogic* logic() const;

  /// Fills the dialog from the snapshot node with that ID, for editing it: the capture controls
  /// are frozen. A capture type outside 0 to 4 is shown as the full layout, with a warning.
  void loadNode(const char* nodeId);

  /// Prepares a new capture, proposing the name "Screenshot" (or the scene's unique variant
  /// of it when a node of that name exists).
  void reset();

public Q_SLOTS:
  /// Modifies the loaded snapshot node, or creates a new one, then closes the dialog.
  void accept() override;

protected:
  QScopedPointer<qOrvexAnnotationModuleSnapShotDialogPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexAnnotationModuleSnapShotDialog);
  Q_DISABLE_COPY(qOrvexAnnotationModuleSnapShotDialog);
};

#endif
