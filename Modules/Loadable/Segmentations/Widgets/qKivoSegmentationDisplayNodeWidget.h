#ifndef qKivoSegmentationDisplayNodeWidget_h
#define qKivoSegmentationDisplayNodeWidget_h

#include "qOrvexSegmentationsModuleWidgetsExport.h"

#include "qKivoWidget.h"

#include <QItemSelection>

class qKivoSegmentationDisplayNodeWidgetPrivate;
class vtkKivoSegmentationDisplayNode;
class vtkKivoSegmentationNode;

/// Edits how one segmentation is drawn: overall visibility and opacity, the visibility and
/// opacity of slice fill, slice outline and 3D models, the views, the outline thickness, the
/// representations drawn in 3D and 2D views, and the same six per-kind settings of the current
/// segment. Controls are filled from the display node on each of its changes (writing nothing
/// back); each user edit goes straight into the node. Disabled without a display node.
class Q_ORVEX_SEGMENTATIONS_MODULE_WIDGETS_EXPORT qKivoSegmentationDisplayNodeWidget
  : public qKivoWidget
{
  Q_OBJECT

public:
  typedef qKivoWidget Superclass;
  Q_INVOKABLE explicit qKivoSegmentationDisplayNodeWidget(QWidget* parent = nullptr);
  ~qKivoSegmentationDisplayNodeWidget() override;

  /// The edited node, or null.
  Q_INVOKABLE vtkKivoSegmentationDisplayNode* segmentationDisplayNode();
  /// The edited node's ID, empty without a node.
  Q_INVOKABLE QString segmentationDisplayNodeID();
  /// The segment of the Selected segment section, empty when none.
  Q_INVOKABLE QString currentSegmentID();

public Q_SLOTS:
  void setSegmentationDisplayNode(vtkKivoSegmentationDisplayNode* node);
  /// Edits the segmentation's display node; none when it has no segmentation display node.
  void setSegmentationNode(vtkKivoSegmentationNode* node);
  /// Stored as given (the segment need not exist); refreshes the Selected segment section.
  void setCurrentSegmentID(QString segmentID);

  void updateWidgetFromKivo();
  void populate3DRepresentationsCombobox();
  void populate2DRepresentationsCombobox();

  void onVisibilityChanged(int state);
  void onVisibilitySliceFillChanged(int state);
  void onVisibilitySliceOutlineChanged(int state);
  void onVisibility3DChanged(int state);
  void onOpacityChanged(double opacity);
  void onOpacitySliceFillChanged(double opacity);
  void onOpacitySliceOutlineChanged(double opacity);
  void onOpacity3DChanged(double opacity);
  void onSliceIntersectionThicknessChanged(int pixels);
  void onRepresentation3DChanged(int index);
  void onRepresentation2DChanged(int index);

  void onSegmentVisibilitySliceFillChanged(int state);
  void onSegmentVisibilitySliceOutlineChanged(int state);
  void onSegmentVisibility3DChanged(int state);
  void onSegmentOpacitySliceFillChanged(double opacity);
  void onSegmentOpacitySliceOutlineChanged(double opacity);
  void onSegmentOpacity3DChanged(double opacity);

  /// Follows the selection of the sending segments table (other senders are ignored).
  void onSegmentSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

protected:
  QScopedPointer<qKivoSegmentationDisplayNodeWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSegmentationDisplayNodeWidget);
  Q_DISABLE_COPY(qKivoSegmentationDisplayNodeWidget);
};

#endif
