#ifndef qKivoPlotView_h
#define qKivoPlotView_h

#include "qKivoWidgetsExport.h"

#include <ctkVTKChartView.h>

class qKivoPlotViewPrivate;
class vtkCollection;
class vtkKivoPlotViewNode;
class vtkKivoScene;
class vtkStringArray;

/// The drawing surface of a plot view: an XY chart showing the plot chart node of its plot view
/// node, one VTK plot per plot series node of the chart. The chart is rebuilt when the view
/// node, the chart node or the end of a scene batch says so; only the X and Y ranges are
/// written back into the chart node, after a pan or zoom and after a fit. Keys: S steps the
/// interaction mode, R fits the axes, U clears the point selections.
class QKIVOWIDGETS_EXPORT qKivoPlotView : public ctkVTKChartView
{
  Q_OBJECT
public:
  typedef ctkVTKChartView Superclass;
  explicit qKivoPlotView(QWidget* parent = nullptr);
  ~qKivoPlotView() override;

  vtkKivoPlotViewNode* kivoPlotViewNode() const;
  vtkKivoScene* kivoScene() const;

  /// No preferred size: the layout decides.
  QSize sizeHint() const override;

public Q_SLOTS:
  void setKivoScene(vtkKivoScene* newScene);
  void setKivoPlotViewNode(vtkKivoPlotViewNode* newPlotViewNode);

  /// Fits the axes to the visible plots and writes the ranges into the chart node.
  void fitToContent();
  void RemovePlotSelections();

  /// Writes the chart as SVG beside \a fileName, under its base name with the extension
  /// ".svg"; true when a non-empty file was written.
  bool saveAsSVG(QString fileName);

Q_SIGNALS:
  void kivoSceneChanged(vtkKivoScene*);
  /// The IDs of the series whose plots hold a point selection, and those selections. The view
  /// keeps both objects until the next selection or its destruction, so queued receivers
  /// may read them too.
  void dataSelected(vtkStringArray* kivoPlotSeriesIDs, vtkCollection* selectionCol);

protected Q_SLOTS:
  void updateKivoChartAxisRangeFromWidget();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

  QScopedPointer<qKivoPlotViewPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoPlotView);
  Q_DISABLE_COPY(qKivoPlotView);
};

#endif
