#ifndef qKivoSegmentationGeometryWidget_h
#define qKivoSegmentationGeometryWidget_h

#include "qOrvexSegmentationsModuleWidgetsExport.h"

#include "qKivoWidget.h"

class qKivoSegmentationGeometryWidgetPrivate;
class vtkKivoNode;
class vtkKivoSegmentationNode;
class vtkOrientedImageData;

/// Shows the labelmap geometry (dimensions, spacing, origin, directions) of one segmentation and,
/// with editing enabled, derives a new one from a source node: a volume-like source (scalar
/// volume, labelmap segmentation) with an oversampling factor and isotropic spacing, other
/// sources with a spacing typed by the user; optionally padded to hold the present segments.
/// The geometry is stored into the segmentation only on request. Defaults: editing disabled,
/// oversampling 1, isotropic spacing and padding off.
class Q_ORVEX_SEGMENTATIONS_MODULE_WIDGETS_EXPORT qKivoSegmentationGeometryWidget
  : public qKivoWidget
{
  Q_OBJECT
  Q_PROPERTY(bool editEnabled READ editEnabled WRITE setEditEnabled)
  Q_PROPERTY(double oversamplingFactor READ oversamplingFactor WRITE setOversamplingFactor)
  Q_PROPERTY(bool isotropicSpacing READ isotropicSpacing WRITE setIsotropicSpacing)
  Q_PROPERTY(bool padSegmentation READ padSegmentation WRITE setPadSegmentation)

public:
  typedef qKivoWidget Superclass;
  Q_INVOKABLE explicit qKivoSegmentationGeometryWidget(QWidget* parent = nullptr);
  ~qKivoSegmentationGeometryWidget() override;

  Q_INVOKABLE vtkKivoSegmentationNode* segmentationNode();
  Q_INVOKABLE QString segmentationNodeID();
  /// The source combo box's current node.
  Q_INVOKABLE vtkKivoNode* sourceNode();

  bool editEnabled() const;
  double oversamplingFactor() const;
  bool isotropicSpacing() const;
  bool padSegmentation() const;

  /// Puts the three values into the Spacing field, which passes them on as user spacing.
  void setSpacing(double* spacing);

  /// Copies the computed geometry into \a outputGeometry (null: nothing).
  Q_INVOKABLE void geometryImageData(vtkOrientedImageData* outputGeometry);

  /// Whether the shown geometry can be stored: it was computed (or read) without error and
  /// holds at least one voxel.
  Q_INVOKABLE bool isGeometryValid() const;

public Q_SLOTS:
  void setSegmentationNode(vtkKivoSegmentationNode* node);
  void setEditEnabled(bool enabled);
  /// Refused, with a message, for a node of another scene than the widget's.
  void setSourceNode(vtkKivoNode* node);
  void setOversamplingFactor(double factor);
  void setIsotropicSpacing(bool isotropic);
  void setPadSegmentation(bool pad);

  /// Stores the shown geometry as the segmentation's reference geometry, with the source as its
  /// "referenceImageGeometryRef" reference (left alone when the source is the segmentation,
  /// removed without source). Nothing is stored while the geometry is not valid.
  void setReferenceImageGeometryForSegmentationNode();
  /// Resamples every labelmap of the segmentation onto the shown geometry (never onto an empty
  /// one, which would erase every segment).
  void resampleLabelmapsInSegmentationNode();

Q_SIGNALS:
  /// After a refresh changed whether the geometry can be stored.
  void geometryValidChanged(bool valid);

protected Q_SLOTS:
  void updateWidgetFromKivo();
  void onSourceNodeChanged(vtkKivoNode* node);
  void onOversamplingFactorChanged(double factor);
  void onIsotropicSpacingChanged(bool isotropic);
  void onUserSpacingChanged(double* spacing);
  void onPadSegmentationChanged(bool pad);

protected:
  QScopedPointer<qKivoSegmentationGeometryWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSegmentationGeometryWidget);
  Q_DISABLE_COPY(qKivoSegmentationGeometryWidget);
};

#endif
