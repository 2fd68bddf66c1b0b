#ifndef ctkVTKAbstractView_p_h
#define ctkVTKAbstractView_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the kit's API: the private parts of the views
// that derive from ctkVTKAbstractView build on it.
//

#include "ctkVTKAbstractView.h"

#include <QElapsedTimer>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkSmartPointer.h>

class QTimer;
class vtkGenericOpenGLRenderWindow;
class vtkOrientationMarkerWidget;
class vtkRenderer;
class vtkTextActor;

/// The render widget of a view: it says when it has taken a new size, so that the view can
/// announce sizes its render window really has.
class ctkVTKOpenGLNativeWidget : public QVTKOpenGLNativeWidget
{
  Q_OBJECT

public:
  using QVTKOpenGLNativeWidget::QVTKOpenGLNativeWidget;

Q_SIGNALS:
  void resizeHandled(const QSize& size);

protected:
  void resizeEvent(QResizeEvent* event) override;
};

class ctkVTKAbstractViewPrivate
{
  Q_DECLARE_PUBLIC(ctkVTKAbstractView);

public:
  explicit ctkVTKAbstractViewPrivate(ctkVTKAbstractView& object);
  virtual ~ctkVTKAbstractViewPrivate();

  /// Builds the render widget and its window; derived parts add their renderers after it.
  virtual void init();

  /// Renderers of the bottom layer: the ones backgrounds and depth peeling apply to.
  QList<vtkRenderer*> baseRenderers() const;
  vtkRenderer* firstRenderer() const;

  void render();
  void updateOrientationWidget();
  void updateFPS();

  ctkVTKAbstractView* q_ptr;
  ctkVTKOpenGLNativeWidget* VTKWidget = nullptr;
  vtkSmartPointer<vtkGenericOpenGLRenderWindow> RenderWindow;

  QTimer* RequestTimer = nullptr;
  QElapsedTimer LastRender;
  double MaximumUpdateRate = 60.0;
  int PauseRenderCount = 0;
  bool RenderPending = false;
  bool ForcedRenderPending = false;
  bool RenderWhenShown = false;
  bool RenderEnabled = true;

  QColor BackgroundColor = Qt::black;
  QColor BackgroundColor2 = Qt::black;
  bool GradientBackground = false;
  bool UseDepthPeeling = false;

  bool OrientationWidgetVisible = false;
  vtkSmartPointer<vtkOrientationMarkerWidget> OrientationWidget;

  bool FPSVisible = false;
  vtkSmartPointer<vtkTextActor> FPSActor;
  vtkSmartPointer<vtkRenderer> FPSRenderer;
  unsigned long EndEventTag = 0;
};

#endif
