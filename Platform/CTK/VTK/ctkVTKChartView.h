#ifndef ctkVTKChartView_h
#define ctkVTKChartView_h

#include "ctkVTKAbstractView.h"

class ctkVTKChartViewPrivate;
class vtkChartXY;
class vtkContextScene;
class vtkPlot;
class vtkRenderer;

/// A view drawing one XY chart. Mouse and keys reach VTK's own chart interaction, so the chart
/// raises its selection and interaction events; keys go on to the view's own handlers after.
class CTKVTKWIDGETS_EXPORT ctkVTKChartView : public ctkVTKAbstractView
{
  Q_OBJECT

public:
  explicit ctkVTKChartView(QWidget* parent = nullptr);
  ~ctkVTKChartView() override;

  vtkChartXY* chart() const;
  vtkContextScene* scene() const;
  /// The renderer drawing the chart's scene.
  vtkRenderer* renderer() const;

  /// Adds a plot to the chart (which keeps a reference) and asks for a render.
  void addPlot(vtkPlot* plot);
  /// Takes that plot object out of the chart; a plot the chart does not hold changes nothing.
  void removePlot(vtkPlot* plot);

  QSize sizeHint() const override;

protected:
  ctkVTKChartView(ctkVTKChartViewPrivate& pimpl, QWidget* parent);

  /// Keeps a key that comes back from the render widget from reaching the handlers twice.
  bool event(QEvent* event) override;
  /// Hand the key to VTK's interactor; overrides call this first.
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  Q_DECLARE_PRIVATE(ctkVTKChartView);
  Q_DISABLE_COPY(ctkVTKChartView);
};

#endif
