#ifndef qOrvexSegmentEditorAbstractLabelEffect_h
#define qOrvexSegmentEditorAbstractLabelEffect_h

#include "qOrvexSegmentEditorAbstractEffect.h"

class qKivoSliceWidget;
class qOrvexSegmentEditorAbstractLabelEffectPrivate;
class vtkKivoSegmentationNode;
class vtkKivoVolumeNode;
class vtkMatrix4x4;
class vtkOrientedImageData;
class vtkPolyData;

/// Base of the effects that edit a segment through a labelmap the user draws in the views
/// (paint, erase, scissors). Its virtual steps do nothing; its static helpers turn a closed
/// polygon drawn in a slice view into a one voxel thick binary mask in world coordinates,
/// merge such masks into labelmaps and give image-to-world matrices that include a linear
/// parent transform. Masks are unsigned char images, 1 inside and 0 outside.
class Q_ORVEX_SEGMENTATIONS_EDITOR_EFFECTS_EXPORT qOrvexSegmentEditorAbstractLabelEffect
  : public qOrvexSegmentEditorAbstractEffect
{
  Q_OBJECT

public:
  typedef qOrvexSegmentEditorAbstractEffect Superclass;
  qOrvexSegmentEditorAbstractLabelEffect(QObject* parent = nullptr);
  ~qOrvexSegmentEditorAbstractLabelEffect() override;

  ///@{
  /// Nothing to do here; derived effects call these first.
  void setupOptionsFrame() override;
  void setKivoDefaults() override;
  void referenceGeometryChanged() override;
  void sourceVolumeNodeChanged() override;
  ///@}

public Q_SLOTS:
  void updateGUIFromKivo() override;
  void updateKivoFromGUI() override;

public:
  /// Rasterises a closed polygon given in the slice view's XY pixels into \a outputMask, whose
  /// contents and geometry are replaced: its voxels lie on the view's pixel grid, its first
  /// voxel one pixel below and left of the polygon's lowest corner.
  Q_INVOKABLE static void createMaskImageFromPolyData(vtkPolyData* polyData,
                                                      vtkOrientedImageData* outputMask,
                                                      qKivoSliceWidget* sliceWidget);

  /// Merges \a appendedImage into \a inputImage voxel by voxel by the maximum, on the input's
  /// grid; the input keeps its geometry and extent.
  Q_INVOKABLE static void appendImage(vtkOrientedImageData* inputImage,
                                      vtkOrientedImageData* appendedImage);

  /// Rasterises the polygon and merges it into \a input, which lies in the segmentation's
  /// frame: a linear parent transform of the segmentation node is undone on the mask; a
  /// non-linear one is reported and the mask merged in world geometry.
  Q_INVOKABLE static void appendPolyMask(vtkOrientedImageData* input, vtkPolyData* polyData,
                                         qKivoSliceWidget* sliceWidget,
                                         vtkKivoSegmentationNode* segmentationNode);

  ///@{
  /// The volume's IJK-to-RAS matrix, or the image's image-to-world matrix, followed by the
  /// node's linear transform to world (a non-linear one is reported and left out).
  Q_INVOKABLE static void imageToWorldMatrix(vtkKivoVolumeNode* node, vtkMatrix4x4* ijkToRas);
  Q_INVOKABLE static void imageToWorldMatrix(vtkOrientedImageData* image,
                                             vtkKivoSegmentationNode* node, vtkMatrix4x4* ijkToRas);
  ///@}

protected:
  QScopedPointer<qOrvexSegmentEditorAbstractLabelEffectPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSegmentEditorAbstractLabelEffect);
  Q_DISABLE_COPY(qOrvexSegmentEditorAbstractLabelEffect);
};

#endif
