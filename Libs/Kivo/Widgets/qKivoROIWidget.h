#ifndef qKivoROIWidget_h
#define qKivoROIWidget_h

#include "qKivoWidgetsExport.h"

#include <ctkVTKObject.h>

#include <QWidget>

class vtkKivoNode;
class vtkKivoROINode;
class qKivoROIWidgetPrivate;

/// Edits a box-shaped region of interest as three ranges (L-R, P-A, I-S), with its visibility
/// ("Display Clipping box") and whether it can be changed in the views ("Interactive Mode").
/// The node keeps a centre and a radius per axis; a range shows centre - radius to
/// centre + radius, and the range bounds widen to show the whole box. Moving a handle writes
/// the centre and radius of its axis only, in one modification of the node.
/// Defaults: bounds -100..100, ranges -50..50, no node (disabled).
class QKIVOWIDGETS_EXPORT qKivoROIWidget : public QWidget
{
  Q_OBJECT
  QVTK_OBJECT

public:
  typedef QWidget Superclass;
  explicit qKivoROIWidget(QWidget* parent = nullptr);
  ~qKivoROIWidget() override;

  vtkKivoROINode* kivoROINode() const;

  /// The bounds of all three ranges.
  void setExtent(double minimum, double maximum);

public Q_SLOTS:
  /// Follows \a roiNode (held weakly); enabled exactly when it is set.
  void setKivoROINode(vtkKivoROINode* roiNode);
  /// Null for a node that is not a region of interest.
  void setKivoROINode(vtkKivoNode* node);

  void setDisplayClippingBox(bool visible);
  void setInteractiveMode(bool interactive);

protected Q_SLOTS:
  void onKivoNodeModified();
  /// Writes the axis of the range widget that sent the change; called otherwise, all three.
  void updateROI();

protected:
  QScopedPointer<qKivoROIWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoROIWidget);
  Q_DISABLE_COPY(qKivoROIWidget);
};

#endif
