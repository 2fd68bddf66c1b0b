#ifndef qOrvexDTISliceDisplayWidget_h
#define qOrvexDTISliceDisplayWidget_h

#include "qOrvexVolumesModuleWidgetsExport.h"

#include "qOrvexWidget.h"

class qOrvexDTISliceDisplayWidgetPrivate;
class vtkKivoDiffusionTensorDisplayPropertiesNode;
class vtkKivoDiffusionTensorVolumeSliceDisplayNode;
class vtkKivoNode;

/// Edits how the tensors of a diffusion tensor volume are drawn as glyphs on one slice. The
/// tensor slice display node holds visibility, opacity, colour node and scalar range; the
/// display properties node it refers to holds the glyph geometry, scale factor, spacing and
/// eigenvector and the scalar invariant that colours the glyphs.
///
/// Refreshes from the nodes write nothing back. Without a display node the widget is disabled
/// and its controls keep their values.
/// Created disabled, with the visibility controls shown and the "Lines" page current.
class Q_ORVEX_VOLUMES_MODULE_WIDGETS_EXPORT qOrvexDTISliceDisplayWidget : public qOrvexWidget
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(bool visibilityHidden READ isVisibilityHidden WRITE setVisibilityHidden)

public:
  typedef qOrvexWidget Superclass;
  explicit qOrvexDTISliceDisplayWidget(QWidget* parent = nullptr);
  ~qOrvexDTISliceDisplayWidget() override;

  /// The display node edited, or null (also once it is deleted).
  vtkKivoDiffusionTensorVolumeSliceDisplayNode* displayNode() const;
  /// The display node's properties node, or null.
  vtkKivoDiffusionTensorDisplayPropertiesNode* displayPropertiesNode() const;

  /// Whether the visibility label and check box are hidden, as last set.
  bool isVisibilityHidden() const;
  void setVisibilityHidden(bool hidden);

public Q_SLOTS:
  /// Edits \a displayNode; null ends the observations and disables the widget.
  void setKivoDTISliceDisplayNode(vtkKivoDiffusionTensorVolumeSliceDisplayNode* displayNode);
  /// A node that is not a tensor slice display node counts as null.
  void setKivoDTISliceDisplayNode(vtkKivoNode* displayNode);

  void setVisibility(bool visible);
  void setOpacity(double opacity);
  /// The display node's colour node; null changes nothing.
  void setColorMap(vtkKivoNode* colorNode);
  /// The scalar invariant that colours the glyphs; the orientation colours (codes 10, 24 and
  /// 25) need no colour map and use the automatic scalar range.
  void setColorGlyphBy(int scalarInvariant);
  /// Unchecked: the display node's scalar range follows the data.
  void setManualScalarRange(bool manual);
  void setScalarRange(double minimum, double maximum);
  /// 0 lines, 1 tubes, 2 ellipsoids.
  void setGlyphGeometry(int geometry);
  void setGlyphScaleFactor(double scaleFactor);
  /// One glyph every that many voxels (truncated to an integer).
  void setGlyphSpacing(double spacing);
  /// The item of the eigenvector combo boxes: 0 major, 1 middle, 2 minor.
  void setGlyphEigenVector(int index);

protected Q_SLOTS:
  /// Fills the controls from the display node and its properties node, writing nothing.
  void updateWidgetFromKivo();

protected:
  QScopedPointer<qOrvexDTISliceDisplayWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexDTISliceDisplayWidget);
  Q_DISABLE_COPY(qOrvexDTISliceDisplayWidget);
};

#endif
