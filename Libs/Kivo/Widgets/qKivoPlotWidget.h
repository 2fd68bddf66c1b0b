#ifndef qKivoPlotWidget_h
#define qKivoPlotWidget_h

#include "qKivoAbstractViewWidget.h"

class qKivoPlotView;
class qKivoPlotViewControllerWidget;
class qKivoPlotWidgetPrivate;
class vtkKivoPlotViewNode;

/// The view widget of a plot view in a layout: the plot controller bar above the chart view,
/// both showing the same plot view node of the widget's scene.
class QKIVOWIDGETS_EXPORT qKivoPlotWidget : public qKivoAbstractViewWidget
{
  Q_OBJECT

public:
  typedef qKivoAbstractViewWidget Superclass;
  explicit qKivoPlotWidget(QWidget* parent = nullptr);
  ~qKivoPlotWidget() override;

  Q_INVOKABLE vtkKivoPlotViewNode* kivoPlotViewNode() const;
  Q_INVOKABLE vtkKivoAbstractViewNode* kivoAbstractViewNode() const override;
  Q_INVOKABLE qKivoPlotView* plotView() const;
  Q_INVOKABLE QWidget* viewWidget() const override;
  Q_INVOKABLE qKivoPlotViewControllerWidget* plotController() const;
  Q_INVOKABLE qKivoViewControllerBar* controllerWidget() const override;

public Q_SLOTS:
  void setKivoPlotViewNode(vtkKivoPlotViewNode* newPlotViewNode);
  /// Another kind of view node is refused with a warning; the widget then shows no plot.
  void setKivoAbstractViewNode(vtkKivoAbstractViewNode* newViewNode) override;

protected:
  QScopedPointer<qKivoPlotWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoPlotWidget);
  Q_DISABLE_COPY(qKivoPlotWidget);
};

#endif
