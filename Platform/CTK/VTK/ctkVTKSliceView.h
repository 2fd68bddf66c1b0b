#ifndef ctkVTKSliceView_h
#define ctkVTKSliceView_h

#include "ctkVTKAbstractView.h"

class ctkVTKSliceViewPrivate;
class vtkAlgorithmOutput;
class vtkCornerAnnotation;
class vtkLightBoxRendererManager;

/// A 2D view showing the z-slices of an image in light-box panes (see
/// vtkLightBoxRendererManager), with a corner annotation drawn over all panes.
/// Defaults: one pane, highlight box colour yellow.
class CTKVTKWIDGETS_EXPORT ctkVTKSliceView : public ctkVTKAbstractView
{
  Q_OBJECT
  Q_PROPERTY(QColor highlightedBoxColor READ highlightedBoxColor WRITE setHighlightedBoxColor)

public:
  explicit ctkVTKSliceView(QWidget* parent = nullptr);
  ~ctkVTKSliceView() override;

  vtkLightBoxRendererManager* lightBoxRendererManager() const;
  /// Text in the corners of the whole view.
  vtkCornerAnnotation* overlayCornerAnnotation() const;

  QColor highlightedBoxColor() const;
  void setHighlightedBoxColor(const QColor& color);

  /// The image whose slices the panes show; null empties them.
  void setImageDataConnection(vtkAlgorithmOutput* imageDataConnection);
  vtkAlgorithmOutput* imageDataConnection() const;

  void setBackgroundColor(const QColor& color) override;
  void setBackgroundColor2(const QColor& color) override;
  void setGradientBackground(bool enabled) override;

Q_SIGNALS:
  /// After the render widget has taken a new size (in the widget's own units).
  void resized(const QSize& size);

private:
  Q_DECLARE_PRIVATE(ctkVTKSliceView);
  Q_DISABLE_COPY(ctkVTKSliceView);
};

#endif
