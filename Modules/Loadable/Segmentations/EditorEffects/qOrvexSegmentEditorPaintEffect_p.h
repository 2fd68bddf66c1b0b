#ifndef qOrvexSegmentEditorPaintEffect_p_h
#define qOrvexSegmentEditorPaintEffect_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the effects' API: the paint effects of this library and their
// tests include it.
//

#include "qOrvexSegmentEditorPaintEffect.h"

#include <QIcon>
#include <QMap>
#include <QObject>
#include <QPointer>

#include <vtkNew.h>
#include <vtkSmartPointer.h>

class QCheckBox;
class QToolButton;
class ctkDoubleSlider;
class qKivoSpinBox;
class vtkActor;
class vtkActor2D;
class vtkCutter;
class vtkCylinderSource;
class vtkGlyph3D;
class vtkKivoSegmentationNode;
class vtkPlane;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkPolyDataMapper2D;
class vtkPolyDataNormals;
class vtkPolyDataToImageStencil;
class vtkSphereSource;
class vtkTransform;
class vtkTransformPolyDataFilter;

/// The brush as one view draws it.
class BrushPipeline
{
public:
  BrushPipeline();
  virtual ~BrushPipeline();
  BrushPipeline(const BrushPipeline&) = delete;
  BrushPipeline& operator=(const BrushPipeline&) = delete;
  virtual void SetBrushVisibility(bool visibility) = 0;
  virtual bool GetBrushVisibility() = 0;
  virtual void SetFeedbackVisibility(bool visibility) = 0;

  /// World to slice view XY.
  vtkSmartPointer<vtkTransform> worldToSliceTransform;
  /// The slice plane in world coordinates.
  vtkSmartPointer<vtkPlane> slicePlane;
};

/// The brush and the stroke preview cut by the slice plane, drawn in slice view pixels.
class BrushPipeline2D : public BrushPipeline
{
public:
  BrushPipeline2D();
  ~BrushPipeline2D() override;
  void SetBrushVisibility(bool visibility) override;
  bool GetBrushVisibility() override;
  void SetFeedbackVisibility(bool visibility) override;

  vtkSmartPointer<vtkCutter> brushCutter;
  vtkSmartPointer<vtkTransformPolyDataFilter> brushWorldToSlice;
  vtkSmartPointer<vtkPolyDataMapper2D> brushMapper;
  vtkSmartPointer<vtkActor2D> brushActor;
  vtkSmartPointer<vtkCutter> feedbackCutter;
  vtkSmartPointer<vtkTransformPolyDataFilter> feedbackWorldToSlice;
  vtkSmartPointer<vtkPolyDataMapper2D> feedbackMapper;
  vtkSmartPointer<vtkActor2D> feedbackActor;
};

/// The brush and the stroke preview as surfaces of a 3D view; never picked.
class BrushPipeline3D : public BrushPipeline
{
public:
  BrushPipeline3D();
  ~BrushPipeline3D() override;
  void SetBrushVisibility(bool visibility) override;
  bool GetBrushVisibility() override;
  void SetFeedbackVisibility(bool visibility) override;

  vtkSmartPointer<vtkPolyDataMapper> brushMapper;
  vtkSmartPointer<vtkActor> brushActor;
  vtkSmartPointer<vtkPolyDataMapper> feedbackMapper;
  vtkSmartPointer<vtkActor> feedbackActor;
};

/// One brush model in world coordinates serves every view; each view only cuts or renders it.
class Q_ORVEX_SEGMENTATIONS_EDITOR_EFFECTS_EXPORT qOrvexSegmentEditorPaintEffectPrivate
  : public QObject
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qOrvexSegmentEditorPaintEffect);

protected:
  qOrvexSegmentEditorPaintEffect* const q_ptr;

public:
  explicit qOrvexSegmentEditorPaintEffectPrivate(qOrvexSegmentEditorPaintEffect& object);
  ~qOrvexSegmentEditorPaintEffectPrivate() override;

  /// The view's pipeline, made on first request; null for a view that is neither a slice nor
  /// a 3D view.
  BrushPipeline* brushForWidget(qKivoWidget* viewWidget);
  /// Brush visibility and slice geometry of one pipeline.
  void updateBrush(qKivoWidget* viewWidget, BrushPipeline* pipeline);
  /// Rebuilds the brush for the view; a null position keeps the brush where it was.
  void updateBrushModel(qKivoWidget* viewWidget, double* brushPosition_World);
  /// Prepares the stencil of the centred brush in the modifier labelmap's voxel axes.
  void updateBrushStencil(qKivoWidget* viewWidget);
  /// Pipelines for exactly the views of the layout that show the segmentation.
  void updateBrushes();
  void clearBrushPipelines();
  /// The world position under a display position of a slice or 3D view.
  bool brushPositionInWorld(qKivoWidget* viewWidget, int* brushPositionInView,
                            double* brushPosition_World);
  /// World points to voxel coordinates of the image, through the segmentation's linear parent
  /// transform.
  static void transformPointsFromWorldToIJK(vtkOrientedImageData* image,
                                            vtkKivoSegmentationNode* segmentationNode,
                                            vtkPoints* inputPoints, vtkPoints* outputPoints);

  /// Multiplies the diameter the user sets (relative or absolute), keeping an absolute one
  /// within its limits.
  void scaleDiameter(double scaleFactor);
  /// In relative mode, the absolute diameter that gives the relative one in the active view.
  void updateAbsoluteBrushDiameter();

  /// Adds a stroke point, after the points that keep the gap from the previous one below two
  /// spacings; applies at once in pixel mode or without delayed painting.
  void paintAddPoint(qKivoWidget* viewWidget, double* brushPosition, double* previousBrushPosition);
  /// Stamps the brush at every point into the labelmap; \a updateExtent grows to the stamps.
  void paintBrushes(vtkOrientedImageData* modifierLabelmap, qKivoWidget* viewWidget,
                    vtkPoints* points, int* updateExtent);
  /// Sets the voxel under each point; points outside the labelmap are skipped.
  void paintPixels(vtkOrientedImageData* modifierLabelmap, vtkPoints* pixelPositions,
                   int* updateExtent);
  /// The segment shown at the position in a slice view, preferring the selected one; the
  /// selected segment in other views.
  QString segmentAtPosition(qKivoWidget* viewWidget, double* brushPosition);

public Q_SLOTS:
  void onDiameterUnitsClicked();
  void onQuickDiameterButtonClicked();
  void onDiameterValueChanged(double value);

public:
  QIcon PaintIcon;

  vtkSmartPointer<vtkCylinderSource> cylinderSource;
  vtkSmartPointer<vtkSphereSource> sphereSource;
  vtkSmartPointer<vtkTransformPolyDataFilter> brushOrienter;
  vtkSmartPointer<vtkTransform> brushOrientation;
  vtkSmartPointer<vtkPolyDataNormals> brushNormals;
  vtkSmartPointer<vtkTransformPolyDataFilter> brushPlacer;
  vtkSmartPointer<vtkTransform> brushPlacement;
  vtkSmartPointer<vtkTransformPolyDataFilter> brushToLabelmapIjk;
  vtkSmartPointer<vtkTransform> labelmapIjkOrientation;
  vtkSmartPointer<vtkPolyDataToImageStencil> brushStencilMaker;
  vtkSmartPointer<vtkGlyph3D> strokeGlyphs;
  vtkSmartPointer<vtkPoints> strokePoints;
  vtkSmartPointer<vtkPolyData> strokePolyData;

  QMap<qKivoWidget*, BrushPipeline*> pipelines;
  QPointer<qKivoWidget> activeViewWidget;
  int lastMousePosition[2] = { 0, 0 };

  bool DelayedPaint = true;
  double MinimumPaintPointDistanceSquared = 0.0;
  /// A stroke has started and is not applied yet.
  bool strokeActive = false;
  /// Largest gap between stroke points, as a fraction of the brush diameter.
  double pointSpacingFraction = 0.2;
  double lastStrokePosition[3] = { 0, 0, 0 };
  bool hasLastStrokePosition = false;
  int lastStrokeMousePosition[2] = { 0, 0 };

  QFrame* optionsPanel = nullptr;
  QFrame* diameterFrame = nullptr;
  qKivoSpinBox* diameterSpinBox = nullptr;
  ctkDoubleSlider* diameterSlider = nullptr;
  QToolButton* diameterUnitsButton = nullptr;
  QCheckBox* sphereCheckBox = nullptr;
  QCheckBox* editIn3DViewsCheckBox = nullptr;
  QCheckBox* colorSmudgeCheckBox = nullptr;
  QCheckBox* eraseAllSegmentsCheckBox = nullptr;
  QCheckBox* pixelModeCheckBox = nullptr;
};

#endif
