#ifndef qKivoSegmentationGeometryDialog_h
#define qKivoSegmentationGeometryDialog_h

#include "qOrvexSegmentationsModuleWidgetsExport.h"

#include <QObject>

class QDialog;
class qKivoSegmentationGeometryDialogPrivate;
class vtkKivoSegmentationNode;

/// The geometry widget of one segmentation in a modal window "Segmentation geometry". OK stores
/// the shown geometry as the segmentation's reference geometry (and, when asked, resamples every
/// labelmap onto it) in one modification of the node; OK stays disabled while an editable
/// geometry cannot be computed or is empty. Defaults: editing disabled, no resampling.
class Q_ORVEX_SEGMENTATIONS_MODULE_WIDGETS_EXPORT qKivoSegmentationGeometryDialog : public QObject
{
  Q_OBJECT
  Q_PROPERTY(bool editEnabled READ editEnabled WRITE setEditEnabled)
  Q_PROPERTY(bool resampleLabelmaps READ resampleLabelmaps WRITE setResampleLabelmaps)

public:
  typedef QObject Superclass;
  Q_INVOKABLE explicit qKivoSegmentationGeometryDialog(vtkKivoSegmentationNode* segmentationNode,
                                                       QObject* parent = nullptr);
  ~qKivoSegmentationGeometryDialog() override;

  bool editEnabled() const;
  bool resampleLabelmaps() const;

  /// Runs the window; true when OK was pressed.
  virtual bool exec();
  Q_INVOKABLE bool execDialog();

public Q_SLOTS:
  /// Editing shows the Cancel button too.
  void setEditEnabled(bool enabled);
  /// Also sets the OK button's tooltip.
  void setResampleLabelmaps(bool resample);

protected:
  /// Runs \a window modally and returns its result; tests click the shown window's buttons
  /// instead of running its event loop.
  virtual int runModal(QDialog* window);

  QScopedPointer<qKivoSegmentationGeometryDialogPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSegmentationGeometryDialog);
  Q_DISABLE_COPY(qKivoSegmentationGeometryDialog);
};

#endif
