#ifndef qKivoSliceControllerWidget_h
#define qKivoSliceControllerWidget_h

#include "qKivoViewControllerBar.h"

#include <QColor>
#include <QSize>
#include <QString>

class QButtonGroup;
class QToolButton;
class ctkMessageBox;
class qKivoSliceControllerWidgetPrivate;
class qKivoSliderWidget;
class vtkAlgorithmOutput;
class vtkCollection;
class vtkKivoNode;
class vtkKivoScene;
class vtkKivoSliceCompositeNode;
class vtkKivoSliceLogic;
class vtkKivoSliceNode;

/// The bar above a slice view: the view's label, a fit-to-window button and the slice offset
/// slider, and a pop-up with the slice tools (link, 3D visibility, orientation, reformat widget,
/// compositing, rotation to the volume plane) and, expanded, the four layer rows (segmentation,
/// label map, foreground, background) with their selectors, visibility, opacity, outline and
/// interpolation. Option menus of the first row set the light box grid, the slice spacing and
/// field of view, the slice model shown in 3D, the orientation marker, the ruler and the thick
/// slab reconstruction.
///
/// The controller owns the slice logic of its view; every edit goes to the slice node, the
/// composite node or a display node, through the logic's interaction brackets where linked
/// views must follow. Refreshes from the nodes write nothing back. The controller is disabled
/// while its logic has no slice node.
class QKIVOWIDGETS_EXPORT qKivoSliceControllerWidget : public qKivoViewControllerBar
{
  Q_OBJECT
  Q_PROPERTY(QString sliceViewName READ sliceViewName WRITE setSliceViewName)
  Q_PROPERTY(QString sliceViewLabel READ sliceViewLabel WRITE setSliceViewLabel)
  Q_PROPERTY(QColor sliceViewColor READ sliceViewColor WRITE setSliceViewColor)
  Q_PROPERTY(double sliceOffsetResolution READ sliceOffsetResolution WRITE setSliceOffsetResolution)
  Q_PROPERTY(bool moreButtonVisibility READ isMoreButtonVisible WRITE setMoreButtonVisible)
  Q_PROPERTY(QString sliceOrientation READ sliceOrientation WRITE setSliceOrientation)
  Q_PROPERTY(bool showSliceOffsetSlider READ showSliceOffsetSlider WRITE setShowSliceOffsetSlider)

public:
  typedef qKivoViewControllerBar Superclass;
  explicit qKivoSliceControllerWidget(QWidget* parent = nullptr);
  ~qKivoSliceControllerWidget() override;

  /// The resliced image of the view.
  Q_INVOKABLE vtkAlgorithmOutput* imageDataConnection() const;
  /// The bar's view node when it is a slice node, else null.
  Q_INVOKABLE vtkKivoSliceNode* kivoSliceNode() const;
  /// The slice logic's composite node, as last read from the logic.
  Q_INVOKABLE vtkKivoSliceCompositeNode* kivoSliceCompositeNode() const;
  Q_INVOKABLE void setSliceOffsetRange(double min, double max);
  /// The logic the controller owns.
  Q_INVOKABLE vtkKivoSliceLogic* sliceLogic() const;
  /// Follows \a newSliceLogic (its slice node, composite node, image and offset range).
  Q_INVOKABLE void setSliceLogic(vtkKivoSliceLogic* newSliceLogic);
  /// The layout's group of controller buttons; it must not be exclusive (reported when it is).
  Q_INVOKABLE void setControllerButtonGroup(QButtonGroup* group);
  /// All slice logics of the layout, for edits that linked views share; not owned.
  Q_INVOKABLE void setSliceLogics(vtkCollection* logics);
  Q_INVOKABLE qKivoSliderWidget* sliceOffsetSlider() const;
  Q_INVOKABLE QToolButton* fitToWindowToolButton() const;

  /// The composite node's linked control; without a composite node, the link button's check.
  bool isLinked() const;
  /// Whether the slice node's layout name starts with "Compare".
  bool isCompareView() const;

  /// The layout name, label and colour of the slice node. Without one, the setters and
  /// getters are reported and change nothing (getters give an empty text).
  void setSliceViewName(const QString& newSliceViewName);
  QString sliceViewName() const;
  void setSliceViewLabel(const QString& newSliceViewLabel);
  QString sliceViewLabel() const;
  void setSliceViewColor(const QColor& newSliceViewColor);
  /// The bar's colour.
  QColor sliceViewColor() const;

  /// The slider steps by the resolution (at least 1e-8) times the length unit's display
  /// coefficient. Default 1.
  void setSliceOffsetResolution(double resolution);
  double sliceOffsetResolution() const;

  /// The current text of the orientation selector.
  QString sliceOrientation() const;
  bool showSliceOffsetSlider() const;

public Q_SLOTS:
  void setKivoScene(vtkKivoScene* newScene) override;
  void setKivoSliceNode(vtkKivoSliceNode* newSliceNode);
  void setImageDataConnection(vtkAlgorithmOutput* newImageDataConnection);
  /// Resizes the slice node for a view of that size; kept for light box changes.
  void setSliceViewSize(const QSize& newSize);
  /// Fits the slice to the lowest volume layer; linked views follow.
  void fitSliceToBackground();
  /// A preset name of the slice node; linked views follow. Needs a composite node.
  void setSliceOrientation(const QString& orientation);
  /// Shows the slider's track (true) or a spacer in its place; the value stays.
  void setShowSliceOffsetSlider(bool show);
  /// Moves the slice and closes the offset interaction; rendering pauses meanwhile.
  void setSliceOffsetValue(double offset);
  /// Moves the slice and leaves the offset interaction open, as while dragging.
  void trackSliceOffsetValue(double offset);
  void setSliceVisible(bool visible);
  /// Links or unlinks every slice view of the scene, shown or not.
  void setSliceLink(bool linked);
  void setHotLinked(bool hot);
  void setMoreButtonVisible(bool visible);
  bool isMoreButtonVisible() const;
  /// Puts the background selector into its layer row (true) or at the end of the first row.
  void moveBackgroundComboBox(bool move);
  /// Shows the segmentation row while the pop-up is expanded and a segmentation is selected;
  /// picks the scene's first segmentation when none is.
  void updateSegmentationControlsVisibility();
  void rotateSliceToLowestVolumeAxes();
  void setSegmentationHidden(bool hide);
  void setLabelMapHidden(bool hide);
  void setForegroundHidden(bool hide);
  void setBackgroundHidden(bool hide);
  void setSegmentationOpacity(double opacity);
  void setLabelMapOpacity(double opacity);
  void setForegroundOpacity(double opacity);
  void setBackgroundOpacity(double opacity);
  /// Cycles outline and fill, outline only, fill only.
  void toggleSegmentationOutlineFill();
  void showLabelOutline(bool show);
  void showReformatWidget(bool show);
  void lockReformatWidgetToCamera(bool lock);
  /// Switches thick slab reconstruction and its display on or off for this view and, while
  /// linked, the others; needs the slice views' application logic.
  void showSlabReconstructionWidget(bool show);
  /// Lets the thick slab be changed in the views where it intersects them.
  void toggleSlabReconstructionInteractive(bool interactive);
  /// 0 alpha blend, 1 reverse alpha blend, 2 add, 3 subtract.
  void setCompositing(int mode);
  void setCompositingToAlphaBlend();
  void setCompositingToReverseAlphaBlend();
  void setCompositingToAdd();
  void setCompositingToSubtract();
  /// Automatic or prescribed slice spacing; linked views follow.
  void setSliceSpacingMode(bool automatic);
  /// Prescribes the spacing between slices (the third component); linked views follow.
  void setSliceSpacing(double spacing);
  /// Fits the smaller field of view dimension to \a fov around the background volume, in this
  /// view and, while linked, the others. A change below 0.01 is ignored.
  void setSliceFOV(double fov);
  /// How the slice model's extent and resolution are chosen: 0 from the volumes, 1 from the 2D
  /// view, 2 extent from the view and spacing from the volumes, 3 the reverse, 4 custom.
  void setSliceModelMode(int mode);
  void setSliceModelModeVolumes();
  void setSliceModelMode2D();
  void setSliceModelMode2D_Volumes();
  void setSliceModelModeVolumes_2D();
  void setSliceModelModeCustom();
  /// A custom slice model extent, origin or number of pixels along x (index 0) or y (index 1);
  /// switches the slice model to custom unless the value is already there.
  void setSliceModelFOV(int index, double fov);
  void setSliceModelFOVX(double fov);
  void setSliceModelFOVY(double fov);
  void setSliceModelOrigin(int index, double fov);
  void setSliceModelOriginX(double fov);
  void setSliceModelOriginY(double fov);
  void setSliceModelDimension(int index, int dim);
  void setSliceModelDimensionX(int dim);
  void setSliceModelDimensionY(int dim);
  /// Marker, ruler and slab type of this view and, while linked, the others; one undo state.
  void setOrientationMarkerType(int type);
  void setOrientationMarkerSize(int size);
  void setRulerType(int type);
  void setRulerColor(int color);
  /// 0 min, 1 max, 2 mean, 3 sum.
  void setSlabReconstructionType(int type);
  /// Linked views follow.
  void setSlabReconstructionThickness(double thickness);
  /// Shows \a rows x \a columns slices in the view (and, in a linked compare view, in every
  /// compare view). Leaving the single pane asks first, unless the answer was kept or the
  /// application runs its tests; a cancelled question changes nothing.
  void setLightbox(int rows, int columns);
  void setLightboxTo1x1();
  void setLightboxTo1x2();
  void setLightboxTo1x3();
  void setLightboxTo1x4();
  void setLightboxTo1x6();
  void setLightboxTo1x8();
  void setLightboxTo2x2();
  void setLightboxTo3x3();
  void setLightboxTo6x6();
  /// The argument is the interpolate flag written to the layer's display node: true
  /// interpolates.
  void setForegroundInterpolation(bool nearestNeighbor);
  void setBackgroundInterpolation(bool nearestNeighbor);
  /// The bar's refresh, then the slice node's.
  void updateWidgetFromKivoView() override;

Q_SIGNALS:
  void imageDataConnectionChanged(vtkAlgorithmOutput* imageDataConnection);
  /// After the offset range was read from the logic.
  void renderRequested();
  void nodeAboutToBeEdited(vtkKivoNode* node);

protected:
  /// For derived controllers: takes the private part and leaves calling its init() to them.
  qKivoSliceControllerWidget(qKivoSliceControllerWidgetPrivate* pimpl, QWidget* parent);

  /// Runs the light box question modally; the button clicked in \a box is the answer (a kept
  /// answer clicks its button without showing the box). Tests answer it here.
  virtual void askLightboxQuestion(ctkMessageBox& box);

private:
  Q_DECLARE_PRIVATE(qKivoSliceControllerWidget);
  Q_DISABLE_COPY(qKivoSliceControllerWidget);
  Q_PRIVATE_SLOT(d_func(), void updateFromKivoScene())
};

#endif
