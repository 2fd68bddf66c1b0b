#ifndef qKivoSliceControllerWidget_h
#define qKivoSliceControllerWidget_h

#include "qKivoViewControllerBar.h"

#include <QColor>
#include <QSize>
#include <QString>

class QButtonGroup;
class QToolButton;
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
/// interpolation.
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
  /// 0 alpha blend, 1 reverse alpha blend, 2 add, 3 subtract.
  void setCompositing(int mode);
  void setCompositingToAlphaBlend();
  void setCompositingToReverseAlphaBlend();
  void setCompositingToAdd();
  void setCompositingToSubtract();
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

private:
  Q_DECLARE_PRIVATE(qKivoSliceControllerWidget);
  Q_DISABLE_COPY(qKivoSliceControllerWidget);
  Q_PRIVATE_SLOT(d_func(), void updateFromKivoScene())
};

#endif
