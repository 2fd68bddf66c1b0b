#ifndef ctkVTKAbstractView_h
#define ctkVTKAbstractView_h

#include "CTKVTKWidgetsExport.h"

#include <QColor>
#include <QWidget>

class ctkVTKAbstractViewPrivate;
class QVTKOpenGLNativeWidget;
class vtkInteractorObserver;
class vtkRenderWindow;
class vtkRenderWindowInteractor;

/// A widget showing one VTK render window. Every render request goes through the view:
/// scheduleRender() coalesces requests into at most one render per event-loop pass (and no
/// more than maximumUpdateRate renders a second, default 60), pauseRender()/resumeRender() hold
/// requests while a nested count is above zero, and with renderEnabled off requests are dropped.
/// Defaults: black background, no gradient, orientation widget and frame rate hidden.
class CTKVTKWIDGETS_EXPORT ctkVTKAbstractView : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(bool renderEnabled READ renderEnabled WRITE setRenderEnabled)
  Q_PROPERTY(double maximumUpdateRate READ maximumUpdateRate WRITE setMaximumUpdateRate)
  Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
  Q_PROPERTY(QColor backgroundColor2 READ backgroundColor2 WRITE setBackgroundColor2)
  Q_PROPERTY(bool gradientBackground READ gradientBackground WRITE setGradientBackground)
  Q_PROPERTY(
    bool orientationWidgetVisible READ orientationWidgetVisible WRITE setOrientationWidgetVisible)
  Q_PROPERTY(bool FPSVisible READ isFPSVisible WRITE setFPSVisible)
  Q_PROPERTY(bool useDepthPeeling READ useDepthPeeling WRITE setUseDepthPeeling)

public:
  explicit ctkVTKAbstractView(QWidget* parent = nullptr);
  ~ctkVTKAbstractView() override;

  /// The inner render widget, filling the view.
  QVTKOpenGLNativeWidget* VTKWidget() const;
  vtkRenderWindow* renderWindow() const;
  vtkRenderWindowInteractor* interactor() const;
  void setInteractor(vtkRenderWindowInteractor* newInteractor);
  /// The interactor's current style, or null.
  vtkInteractorObserver* interactorStyle() const;

  int pauseRenderCount() const;
  bool renderEnabled() const;

  /// Renders a second at most; 0 removes the limit.
  double maximumUpdateRate() const;
  void setMaximumUpdateRate(double rate);

  QColor backgroundColor() const;
  /// Top colour of the gradient background.
  QColor backgroundColor2() const;
  bool gradientBackground() const;
  bool orientationWidgetVisible() const;
  bool isFPSVisible() const;
  bool useDepthPeeling() const;

  /// Multisamples of the render windows of views created afterwards: 0 off, -1 the largest
  /// number the graphics system offers, otherwise the sample count. Default 0.
  static void setMultiSamples(int number);
  static int multiSamples();

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

public Q_SLOTS:
  /// Asks for a render at the next event-loop pass.
  void scheduleRender();
  /// Renders now, unless paused (then it runs at the last resume) or disabled.
  void forceRender();
  void pauseRender();
  void resumeRender();
  /// Switching rendering on renders nothing by itself.
  void setRenderEnabled(bool enabled);

  virtual void setBackgroundColor(const QColor& color);
  virtual void setBackgroundColor2(const QColor& color);
  virtual void setGradientBackground(bool enabled);
  void setOrientationWidgetVisible(bool visible);
  void setFPSVisible(bool visible);
  virtual void setUseDepthPeeling(bool use);

protected:
  ctkVTKAbstractView(ctkVTKAbstractViewPrivate& pimpl, QWidget* parent);

  void showEvent(QShowEvent* event) override;

  QScopedPointer<ctkVTKAbstractViewPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkVTKAbstractView);
  Q_DISABLE_COPY(ctkVTKAbstractView);
};

#endif
