/*
 * Shows the plot chart named by a view node in a VTK chart and writes the user's pan and zoom back
 * to the chart node. Node and scene events lead to updateWidgetFromKivo(), which rebinds the
 * mouse, matches plots to the listed series and applies fonts, titles and axis ranges. In the
 * other direction, chart interaction calls updateKivoChartAxisRangeFromWidget(). The Updating flag
 * keeps both methods from running inside a refresh. Scene and nodes are held weakly, and an
 * observer connection must be moved before the pointer to its old object is overwritten.
 */
#include "qKivoPlotView.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QSet>
#include <QVector>

#include <ctkVTKObjectEventsObserver.h>

#include <vtkAutoInit.h>
#include <vtkAxis.h>
#include <vtkBrush.h>
#include <vtkCallbackCommand.h>
#include <vtkChartLegend.h>
#include <vtkChartXY.h>
#include <vtkCollection.h>
#include <vtkContextMouseEvent.h>
#include <vtkContextScene.h>
#include <vtkGL2PSExporter.h>
#include <vtkIdTypeArray.h>
#include <vtkKivoPlotChartNode.h>
#include <vtkKivoPlotSeriesNode.h>
#include <vtkKivoPlotViewNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoTableNode.h>
#include <vtkMath.h>
#include <vtkPen.h>
#include <vtkPlotBar.h>
#include <vtkPlotLine.h>
#include <vtkRenderer.h>
#include <vtkStringArray.h>
#include <vtkTable.h>
#include <vtkTextProperty.h>
#include <vtkWeakPointer.h>

#include <algorithm>
#include <string>

// The SVG export needs the OpenGL implementations of the GL2PS exporter and of its drawing
// helper from VTK's factory.
VTK_MODULE_INIT(vtkIOExportGL2PS);
VTK_MODULE_INIT(vtkRenderingGL2PSOpenGL2);

namespace
{
/// Axes of the chart in the order the refresh styles them, with whether each shows X.
const struct
{
  int Axis;
  // Bottom and top take the chart node's X title, range and scale; left and right take the Y ones.
  bool ShowsX;
} ChartAxes[] = { { vtkAxis::BOTTOM, true },
                  { vtkAxis::TOP, true },
                  { vtkAxis::LEFT, false },
                  { vtkAxis::RIGHT, false } };

/// VTK's font family names, indexed by the family number of a text property.
const char* const FontFamilies[] = { "Arial", "Courier", "Times", "Unknown", "File" };

// A null type counts as Arial, and a name that is not listed becomes "Unknown". The result points
// into the static table, so callers may keep it.
const char* fontFamilyName(const char* fontType)
{
  const QString type = QString::fromUtf8(fontType ? fontType : "Arial");
  if (type == "Arial")
  {
    return FontFamilies[0];
  }
  if (type == "Courier")
  {
    return FontFamilies[1];
  }
  if (type == "Times")
  {
    return FontFamilies[2];
  }
  if (type == "File")
  {
    return FontFamilies[4];
  }
  return FontFamilies[3];
}

// Does nothing for null properties, so callers can pass what a chart part returns unchecked.
void setFont(vtkTextProperty* properties, const char* family, int size)
{
  if (properties)
  {
    properties->SetFontFamilyAsString(family);
    properties->SetFontSize(size);
  }
}

// Column types that updatePlotFromPlotSeriesNode() refuses to use as coordinates.
bool isStringOrBit(vtkAbstractArray* column)
{
  return column->GetDataType() == VTK_STRING || column->GetDataType() == VTK_BIT;
}

// Keeps a line style only within the range from SOLID_LINE to DASH_DOT_DOT_LINE, which is 1 to 5
// in vtkPen; 3 stays 3, while 0 or 7 becomes NO_PEN and draws no line.
int penLineType(int lineStyle)
{
  return lineStyle >= vtkPen::SOLID_LINE && lineStyle <= vtkPen::DASH_DOT_DOT_LINE ? lineStyle
                                                                                   : vtkPen::NO_PEN;
}

/// The plot itself when it is of the class, else a new plot of the class.
template<class PlotClass>
vtkSmartPointer<vtkPlot> reusedOrNewPlot(vtkPlot* plot)
{
  // SafeDownCast() gives null for a null plot too, so a series without a plot takes the path to a
  // new one. Callers compare the returned pointer with the one they passed to learn whether the
  // plot was replaced.
  if (PlotClass::SafeDownCast(plot))
  {
    return plot;
  }
  return vtkSmartPointer<PlotClass>::New();
}

// A style outside the range from VTK_MARKER_NONE to VTK_MARKER_DIAMOND becomes VTK_MARKER_UNKNOWN.
int markerStyle(int style)
{
  return style >= VTK_MARKER_NONE && style <= VTK_MARKER_DIAMOND ? style : VTK_MARKER_UNKNOWN;
}
} // namespace

//----------------------------------------------------------------------------
class qKivoPlotViewPrivate : public QObject
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qKivoPlotView);

protected:
  // Back pointer to the widget that owns this object.
  qKivoPlotView* const q_ptr;

public:
  explicit qKivoPlotViewPrivate(qKivoPlotView& object);

  void init();
  void setKivoScene(vtkKivoScene* scene);
  vtkKivoScene* kivoScene();

  // The series a plot was made from, or null. The lookup may change the map: an entry whose node
  // has left the scene is erased.
  vtkKivoPlotSeriesNode* plotSeriesNodeFromPlot(vtkPlot* plot);
  // Brings a plot in line with its series. Returns the existing plot when its class still fits, a
  // new one when it does not, and null when the series cannot be drawn; putting the result on the
  // chart is left to the caller.
  vtkSmartPointer<vtkPlot> updatePlotFromPlotSeriesNode(vtkKivoPlotSeriesNode* plotSeriesNode,
                                                        vtkPlot* existingPlot);
  /// Makes a range fit for a logarithmic axis: positive, with limits that keep it so.
  void adjustRangeForLogScale(double range[2], double limits[2]);

  /// The chart node named by the view node, or null.
  vtkKivoPlotChartNode* chartNodeOfViewNode() const;
  /// Takes a plot off the chart and out of the plot-to-series map.
  void removePlot(vtkPlot* plot);
  /// Enters a new plot of a series in the map and puts it on the chart.
  void addPlot(vtkPlot* plot, const QString& seriesID);
  /// Gives an axis the range (adjusted first when the axis is logarithmic) and its limits.
  void setAxisRange(vtkAxis* axis, double range[2]);
  /// Whether the plots, or the series and tables they draw, changed since the last call.
  bool plottedDataChanged();

public Q_SLOTS:
  void startProcessing();
  void endProcessing();
  void updateWidgetFromKivo();
  void onPlotChartNodeChanged();
  void RecalculateBounds();
  void switchInteractionMode();
  void emitSelection();

public:
  // Qt child of this object; it holds the connections from VTK events to the slots here and in the
  // widget.
  ctkVTKObjectEventsObserver* EventsObserver;
  vtkWeakPointer<vtkKivoScene> KivoScene;
  vtkWeakPointer<vtkKivoPlotViewNode> PlotViewNode;
  // The chart node whose ModifiedEvent is observed. It is updated by onPlotChartNodeChanged(),
  // whereas a refresh looks the node up again through the view node.
  vtkWeakPointer<vtkKivoPlotChartNode> PlotChartNode;
  // True during a refresh. Every way out of updateWidgetFromKivo() after it is set has to clear
  // it, or neither refreshes nor range updates would run again.
  bool Updating = false;
  // Keyed by plain pointers that keep no plot alive, so an entry must go when its plot leaves the
  // chart: a later plot could get the same address and would be taken for the old series.
  QMap<vtkPlot*, QString> MapPlotToPlotSeriesNodeID;
  /// Each plot of the chart with the last modification time of its series and its table, as
  /// of the last refresh.
  QVector<QPair<vtkPlot*, vtkMTimeType>> PlottedData;
  /// Whether the X and Y axes were automatic at the last refresh.
  bool AutomaticRanges[2] = { true, true };

  /// What the last dataSelected carried, kept alive for queued receivers.
  vtkSmartPointer<vtkStringArray> SelectedPlotSeriesIDs;
  vtkSmartPointer<vtkCollection> SelectionCollection;
};

//----------------------------------------------------------------------------
qKivoPlotViewPrivate::qKivoPlotViewPrivate(qKivoPlotView& object)
  : q_ptr(&object)
  , EventsObserver(new ctkVTKObjectEventsObserver(this))
{
}

//----------------------------------------------------------------------------
void qKivoPlotViewPrivate::init()
{
  Q_Q(qKivoPlotView);
  // Receivers of dataSelected in another thread or through a queued connection need these.
  qRegisterMetaType<vtkStringArray*>("vtkStringArray*");
  qRegisterMetaType<vtkCollection*>("vtkCollection*");

  vtkChartXY* chart = q->chart();
  // Without a chart there is nothing to observe or style; the slots that can run later test for it
  // again.
  if (!chart)
  {
    return;
  }
  this->EventsObserver->addConnection(chart, vtkCommand::SelectionChangedEvent, this,
                                      SLOT(emitSelection()));
  // Panning and zooming in the chart go to the widget's slot, which stores the new ranges in the
  // chart node.
  this->EventsObserver->addConnection(chart, vtkCommand::InteractionEvent, q,
                                      SLOT(updateKivoChartAxisRangeFromWidget()));

  vtkContextScene* scene = q->scene();
  // The styling below needs these parts, so a chart that lacks one keeps its defaults; the
  // connections above are already made by then.
  if (!chart->GetBackgroundBrush() || !chart->GetTitleProperties() || !chart->GetLegend() ||
      !scene || !chart->GetLegend()->GetLabelProperties() || !scene->GetRenderer())
  {
    return;
  }
  chart->GetBackgroundBrush()->SetColor(255, 253, 246, 255);
  setFont(chart->GetTitleProperties(), "Arial", 20);
  chart->GetLegend()->GetLabelProperties()->SetFontFamilyAsString("Arial");
  vtkRenderer* renderer = vtkRenderer::SafeDownCast(scene->GetRenderer());
  if (renderer)
  {
    renderer->SetUseDepthPeeling(true);
    renderer->SetUseFXAA(true);
  }
  // Indices 0 to 3 are vtkAxis's LEFT, BOTTOM, RIGHT and TOP. These fonts hold until a refresh
  // finds a chart node and applies that node's own.
  for (int axisIndex = 0; axisIndex < 4; ++axisIndex)
  {
    vtkAxis* axis = chart->GetAxis(axisIndex);
    if (!axis)
    {
      continue;
    }
    setFont(axis->GetTitleProperties(), "Arial", 16);
    axis->GetTitleProperties()->SetBold(false);
    setFont(axis->GetLabelProperties(), "Arial", 12);
  }
}

//----------------------------------------------------------------------------
void qKivoPlotViewPrivate::setKivoScene(vtkKivoScene* scene)
{
  // Given the old and the new object, addConnection() moves the connection from one to the other,
  // so KivoScene may only be overwritten after both calls. A null scene just disconnects.
  this->EventsObserver->addConnection(this->KivoScene, scene, vtkKivoScene::StartBatchProcessEvent,
                                      this, SLOT(startProcessing()));
  this->EventsObserver->addConnection(this->KivoScene, scene, vtkKivoScene::EndBatchProcessEvent,
                                      this, SLOT(endProcessing()));
  this->KivoScene = scene;
  // The same chart node ID can name another node, or none, in the new scene, so the chart node is
  // looked up again.
  this->onPlotChartNodeChanged();
}

//----------------------------------------------------------------------------
vtkKivoScene* qKivoPlotViewPrivate::kivoScene()
{
  return this->KivoScene;
}

//----------------------------------------------------------------------------
void qKivoPlotViewPrivate::startProcessing() {}

//----------------------------------------------------------------------------
void qKivoPlotViewPrivate::endProcessing()
{
  // The chart is rebuilt once when a batch ends.
  this->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
vtkKivoPlotChartNode* qKivoPlotViewPrivate::chartNodeOfViewNode() const
{
  // Null as well when the ID names no node of the scene, or a node that is not a chart.
  if (!this->KivoScene || !this->PlotViewNode || !this->PlotViewNode->GetPlotChartNodeID())
  {
    return nullptr;
  }
  return vtkKivoPlotChartNode::SafeDownCast(
    this->KivoScene->GetNodeByID(this->PlotViewNode->GetPlotChartNodeID()));
}

//----------------------------------------------------------------------------
void qKivoPlotViewPrivate::onPlotChartNodeChanged()
{
  vtkKivoPlotChartNode* chartNode = this->chartNodeOfViewNode();
  // PlotChartNode still holds the previous node here, which is what the observer needs to
  // disconnect it; the assignment follows for that reason.
  this->EventsObserver->addConnection(this->PlotChartNode, chartNode, vtkCommand::ModifiedEvent,
                                      this, SLOT(updateWidgetFromKivo()));
  this->PlotChartNode = chartNode;
  this->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
void qKivoPlotViewPrivate::removePlot(vtkPlot* plot)
{
  Q_Q(qKivoPlotView);
  vtkChartXY* chart = q->chart();
  if (chart->GetPlotCorner(plot) == 0)
  {
    chart->SetPlotCorner(plot, 1);
  }
  q->removePlot(plot);
  // Dropped together with the plot, since the pointer used as key may be dangling from here on.
  this->MapPlotToPlotSeriesNodeID.remove(plot);
}

//----------------------------------------------------------------------------
void qKivoPlotViewPrivate::addPlot(vtkPlot* plot, const QString& seriesID)
{
  Q_Q(qKivoPlotView);
  // Entered before the plot reaches the chart, so that a plot on the chart can be traced to its
  // series from the start.
  this->MapPlotToPlotSeriesNodeID[plot] = seriesID;
  q->addPlot(plot);
}

//----------------------------------------------------------------------------
void qKivoPlotViewPrivate::updateWidgetFromKivo()
{
  Q_Q(qKivoPlotView);
  vtkChartXY* chart = q->chart();
  // A disabled view is not refreshed, and a change that a running refresh triggers itself ends
  // here instead of recursing.
  if (!this->KivoScene || !this->PlotViewNode || !q->isEnabled() || !chart || !chart->GetLegend() ||
      this->Updating)
  {
    return;
  }
  this->Updating = true;

  // Each mode assigns its mouse buttons anew; a mode that is not listed leaves the previous
  // assignment in place. In the mode for moving points a click selects nothing, because the left
  // button drags.
  switch (this->PlotViewNode->GetInteractionMode())
  {
    case vtkKivoPlotViewNode::InteractionModePanView:
      chart->SetClickActionToButton(vtkChart::SELECT, vtkContextMouseEvent::LEFT_BUTTON);
      chart->SetActionToButton(vtkChart::PAN, vtkContextMouseEvent::LEFT_BUTTON);
      chart->SetActionToButton(vtkChart::ZOOM, vtkContextMouseEvent::MIDDLE_BUTTON);
      chart->SetActionToButton(vtkChart::ZOOM_AXIS, vtkContextMouseEvent::RIGHT_BUTTON);
      break;
    case vtkKivoPlotViewNode::InteractionModeSelectPoints:
      chart->SetClickActionToButton(vtkChart::SELECT, vtkContextMouseEvent::LEFT_BUTTON);
      chart->SetActionToButton(vtkChart::SELECT, vtkContextMouseEvent::LEFT_BUTTON);
      chart->SetActionToButton(vtkChart::PAN, vtkContextMouseEvent::MIDDLE_BUTTON);
      chart->SetActionToButton(vtkChart::ZOOM_AXIS, vtkContextMouseEvent::RIGHT_BUTTON);
      break;
    case vtkKivoPlotViewNode::InteractionModeFreehandSelectPoints:
      chart->SetClickActionToButton(vtkChart::SELECT, vtkContextMouseEvent::LEFT_BUTTON);
      chart->SetActionToButton(vtkChart::SELECT_POLYGON, vtkContextMouseEvent::LEFT_BUTTON);
      chart->SetActionToButton(vtkChart::PAN, vtkContextMouseEvent::MIDDLE_BUTTON);
      chart->SetActionToButton(vtkChart::ZOOM_AXIS, vtkContextMouseEvent::RIGHT_BUTTON);
      break;
    case vtkKivoPlotViewNode::InteractionModeMovePoints:
      chart->SetClickActionToButton(vtkChart::SELECT, vtkContextMouseEvent::NO_BUTTON);
      chart->SetActionToButton(vtkChart::CLICK_AND_DRAG, vtkContextMouseEvent::LEFT_BUTTON);
      chart->SetActionToButton(vtkChart::PAN, vtkContextMouseEvent::MIDDLE_BUTTON);
      chart->SetActionToButton(vtkChart::ZOOM_AXIS, vtkContextMouseEvent::RIGHT_BUTTON);
      break;
    default:
      break;
  }

  vtkKivoPlotChartNode* chartNode = this->chartNodeOfViewNode();
  if (!chartNode)
  {
    // The chart keeps its last title, fonts and axes.
    while (chart->GetNumberOfPlots() > 0)
    {
      const vtkIdType count = chart->GetNumberOfPlots();
      this->removePlot(chart->GetPlot(0));
      if (chart->GetNumberOfPlots() >= count)
      {
        break;
      }
    }
    this->MapPlotToPlotSeriesNodeID.clear();
    // With the snapshot empty, the plots of the next chart count as changed data and automatic
    // axes get fitted to them.
    this->PlottedData.clear();
    this->Updating = false;
    return;
  }

  // Points move along an axis only if view node and chart node both allow it.
  chart->SetDragPointAlongX(this->PlotViewNode->GetEnablePointMoveAlongX() &&
                            chartNode->GetEnablePointMoveAlongX());
  chart->SetDragPointAlongY(this->PlotViewNode->GetEnablePointMoveAlongY() &&
                            chartNode->GetEnablePointMoveAlongY());

  // Plots and series: walking from the last plot keeps the lower indices valid while plots
  // are removed, and leaves out the plots appended on the way.
  QStringList listedIDs;
  for (int i = 0; i < chartNode->GetNumberOfPlotSeriesNodes(); ++i)
  {
    listedIDs << QString::fromUtf8(chartNode->GetNthPlotSeriesNodeID(i));
  }
  QSet<vtkKivoPlotSeriesNode*> seenSeries;
  for (vtkIdType i = chart->GetNumberOfPlots() - 1; i >= 0; --i)
  {
    // The smart pointer keeps the plot alive when the chart lets go of it, so it can still be
    // compared and removed further down.
    vtkSmartPointer<vtkPlot> plot = chart->GetPlot(i);
    if (!plot)
    {
      continue;
    }
    vtkKivoPlotSeriesNode* series = this->plotSeriesNodeFromPlot(plot);
    if (series)
    {
      // Recorded before the outcome is known: a series that turns out not to be drawable is then
      // not tried a second time, with a second warning, in the loop over the listed IDs.
      seenSeries.insert(series);
      const QString seriesID = QString::fromUtf8(series->GetID());
      if (listedIDs.contains(seriesID))
      {
        vtkSmartPointer<vtkPlot> newPlot = this->updatePlotFromPlotSeriesNode(series, plot);
        // The same pointer means the plot was updated in place and stays. A different one is added
        // and the old plot removed below; null only removes. With three plots, replacing the one
        // at index 2 appends the new plot at 3, it moves to 2 after the removal, and the loop goes
        // on at 1 without meeting it.
        if (newPlot == plot)
        {
          continue;
        }
        if (newPlot)
        {
          this->addPlot(newPlot, seriesID);
        }
      }
    }
    // Reached by plots without a series, with a series no longer listed, or whose series needed
    // another plot or cannot be drawn.
    this->removePlot(plot);
  }
  for (const QString& seriesID : listedIDs)
  {
    vtkKivoPlotSeriesNode* series =
      vtkKivoPlotSeriesNode::SafeDownCast(this->KivoScene->GetNodeByID(seriesID.toStdString()));
    // Skips IDs that do not lead to a series node and series the first loop already dealt with,
    // leaving those newly added to the chart.
    if (!series || seenSeries.contains(series))
    {
      continue;
    }
    vtkSmartPointer<vtkPlot> newPlot = this->updatePlotFromPlotSeriesNode(series, nullptr);
    if (newPlot)
    {
      this->addPlot(newPlot, seriesID);
    }
  }

  // Asked once the set of plots is final, and only once per refresh, because the call also
  // replaces the snapshot it compares with.
  const bool dataChanged = this->plottedDataChanged();

  const char* family = fontFamilyName(chartNode->GetFontType());
  const char* title = chartNode->GetTitle();
  // A hidden title is written as an empty string, so the text itself stays in the chart node for
  // when it is shown again.
  chart->SetTitle(chartNode->GetTitleVisibility() && title ? title : "");
  setFont(chart->GetTitleProperties(), family, chartNode->GetTitleFontSize());
  chart->SetShowLegend(chartNode->GetLegendVisibility());
  setFont(chart->GetLegend()->GetLabelProperties(), family, chartNode->GetLegendFontSize());

  for (const auto& chartAxis : ChartAxes)
  {
    vtkAxis* axis = chart->GetAxis(chartAxis.Axis);
    if (!axis)
    {
      continue;
    }
    const bool showsX = chartAxis.ShowsX;
    const char* axisTitle = showsX ? chartNode->GetXAxisTitle() : chartNode->GetYAxisTitle();
    const bool titleShown =
      showsX ? chartNode->GetXAxisTitleVisibility() : chartNode->GetYAxisTitleVisibility();
    axis->SetTitle(titleShown && axisTitle ? axisTitle : "");

    double range[2] = { 0.0, 1.0 };
    showsX ? chartNode->GetXAxisRange(range) : chartNode->GetYAxisRange(range);
    const bool logScale = showsX ? chartNode->GetXAxisLogScale() : chartNode->GetYAxisLogScale();
    const bool automatic = showsX ? chartNode->GetXAxisRangeAuto() : chartNode->GetYAxisRangeAuto();
    // An automatic axis ignores the stored range. Only a change of scale touches its current one,
    // so other refreshes leave a panned or zoomed view alone.
    if (automatic)
    {
      if (axis->GetLogScale() != logScale)
      {
        double current[2] = { 0.0, 1.0 };
        // Read before the scale changes, then set again afterwards: switching to logarithmic with
        // 0 to 50 on the axis must first raise the minimum above zero, here to 0.005.
        axis->GetUnscaledRange(current);
        axis->SetLogScale(logScale);
        this->setAxisRange(axis, current);
        axis->Update();
      }
      axis->SetBehavior(vtkAxis::AUTO);
    }
    else
    {
      axis->SetBehavior(vtkAxis::FIXED);
      // The scale comes before the range, since setAxisRange() asks the axis whether it is
      // logarithmic to decide on the adjustment.
      axis->SetLogScale(logScale);
      this->setAxisRange(axis, range);
      axis->Update();
    }
    axis->SetGridVisible(chartNode->GetGridVisibility());
    setFont(axis->GetTitleProperties(), family, chartNode->GetAxisTitleFontSize());
    setFont(axis->GetLabelProperties(), family, chartNode->GetAxisLabelFontSize());
  }
  // Automatic axes follow new data, and an axis made automatic fits the data, at the next
  // paint; fixed axes keep the user's range. A refresh that only writes ranges (after a pan or
  // zoom) leaves automatic axes where the user moved them.
  const bool automatic[2] = { chartNode->GetXAxisRangeAuto(), chartNode->GetYAxisRangeAuto() };
  // True only on the step from fixed to automatic, compared with the flags of the last refresh;
  // these must not be overwritten until after this test.
  const bool madeAutomatic =
    (automatic[0] && !this->AutomaticRanges[0]) || (automatic[1] && !this->AutomaticRanges[1]);
  this->AutomaticRanges[0] = automatic[0];
  this->AutomaticRanges[1] = automatic[1];
  if ((dataChanged && (automatic[0] || automatic[1])) || madeAutomatic)
  {
    // This is the chart's own method, which leaves the fitting to the next paint. The member of
    // the same name in this class sets the ranges at once and reports them to the chart node.
    chart->RecalculateBounds();
  }

  q->scene()->SetDirty(true);
  this->Updating = false;
}

//----------------------------------------------------------------------------
bool qKivoPlotViewPrivate::plottedDataChanged()
{
  Q_Q(qKivoPlotView);
  vtkChartXY* chart = q->chart();
  QVector<QPair<vtkPlot*, vtkMTimeType>> plotted;
  for (vtkIdType i = 0; i < chart->GetNumberOfPlots(); ++i)
  {
    vtkPlot* plot = chart->GetPlot(i);
    // Stays 0 for a plot without a series; the plot's pointer alone then tells whether it changed.
    vtkMTimeType time = 0;
    if (vtkKivoPlotSeriesNode* series = plot ? this->plotSeriesNodeFromPlot(plot) : nullptr)
    {
      time = series->GetMTime();
      // Cells edited in the table itself reach the series only when the table node says so.
      vtkKivoTableNode* tableNode = series->GetTableNode();
      if (vtkTable* table = tableNode ? tableNode->GetTable() : nullptr)
      {
        // The later of the two times counts: a series modified at 40 with a table modified at 55
        // gives 55, so an edit to either one shows up as a change.
        time = std::max(time, table->GetMTime());
      }
    }
    plotted << qMakePair(plot, time);
  }
  // Compares pointers, times and order, so a plot that was added, removed, replaced or moved
  // counts as a change too.
  const bool changed = plotted != this->PlottedData;
  this->PlottedData = plotted;
  return changed;
}

//----------------------------------------------------------------------------
void qKivoPlotViewPrivate::adjustRangeForLogScale(double range[2], double limits[2])
{
  // Nothing of the range can be shown on a logarithmic axis, so -5 to 0 becomes 0.1 to 1, and the
  // limits are narrowed to the same interval.
  if (range[1] <= 0.0)
  {
    range[0] = 0.1;
    range[1] = 1.0;
    limits[0] = 0.1;
    limits[1] = 1.0;
    return;
  }
  limits[0] = 0.0;
  limits[1] = vtkMath::Inf();
  if (range[0] <= 0.0)
  {
    // The minimum is put four decades below the maximum, but not above 1: -2 to 100 becomes 0.01
    // to 100, and 0 to 50000 becomes 1 to 50000. Both branches give 1 at a maximum of 10000. A
    // minimum that is already positive stays.
    range[0] = range[1] < 10000.0 ? range[1] / 10000.0 : 1.0;
  }
}

//----------------------------------------------------------------------------
void qKivoPlotViewPrivate::setAxisRange(vtkAxis* axis, double range[2])
{
  // Infinite limits for a linear axis also lift those an earlier logarithmic scale left behind.
  // The caller's range is adjusted in place.
  double limits[2] = { vtkMath::NegInf(), vtkMath::Inf() };
  if (axis->GetLogScale())
  {
    this->adjustRangeForLogScale(range, limits);
  }
  // The limits go first, because an axis clamps its range to the limits in force when the range is
  // set.
  axis->SetUnscaledMinimumLimit(limits[0]);
  axis->SetUnscaledMaximumLimit(limits[1]);
  axis->SetUnscaledRange(range);
}

//----------------------------------------------------------------------------
void qKivoPlotViewPrivate::RecalculateBounds()
{
  Q_Q(qKivoPlotView);
  vtkChartXY* chart = q->chart();
  if (!chart)
  {
    return;
  }
  // Per axis (left, bottom, right, top): its range and whether a plot has set it.
  double ranges[4][2] = { { 0.0, 0.0 }, { 0.0, 0.0 }, { 0.0, 0.0 }, { 0.0, 0.0 } };
  // Without these flags the zeros above would count as data: a first plot from 5 to 9 and a second
  // from 3 to 7 must give 3 to 9, not 0 to 9.
  bool initialised[4] = { false, false, false, false };
  const auto extend = [&ranges, &initialised](int axis, double minimum, double maximum)
  {
    if (!initialised[axis])
    {
      ranges[axis][0] = minimum;
      ranges[axis][1] = maximum;
      initialised[axis] = true;
      return;
    }
    ranges[axis][0] = std::min(ranges[axis][0], minimum);
    ranges[axis][1] = std::max(ranges[axis][1], maximum);
  };
  for (vtkIdType i = 0; i < chart->GetNumberOfPlots(); ++i)
  {
    vtkPlot* plot = chart->GetPlot(i);
    // Hidden plots do not influence the fit.
    if (!plot || !plot->GetVisible())
    {
      continue;
    }
    double bounds[4];
    plot->GetUnscaledInputBounds(bounds);
    // An X maximum below the minimum means the bounds are not a real extent. A single point, whose
    // extent is zero, still counts.
    if (bounds[1] - bounds[0] < 0.0)
    {
      continue;
    }
    // The corner names the two axes a plot is drawn against: 0 is bottom left, 1 bottom right, 2
    // top right and 3 top left. A plot in corner 1 thus extends the bottom and right axes only.
    const int corner = chart->GetPlotCorner(plot);
    if (corner == 0 || corner == 3)
    {
      extend(vtkAxis::LEFT, bounds[2], bounds[3]);
    }
    if (corner == 0 || corner == 1)
    {
      extend(vtkAxis::BOTTOM, bounds[0], bounds[1]);
    }
    if (corner == 1 || corner == 2)
    {
      extend(vtkAxis::RIGHT, bounds[2], bounds[3]);
    }
    if (corner == 2 || corner == 3)
    {
      extend(vtkAxis::TOP, bounds[0], bounds[1]);
    }
  }
  for (int axisIndex = 0; axisIndex < 4; ++axisIndex)
  {
    vtkAxis* axis = chart->GetAxis(axisIndex);
    if (!axis)
    {
      continue;
    }
    // An axis that no plot extended gets 0 to 0, which setAxisRange() turns into 0.1 to 1 if the
    // axis is logarithmic.
    this->setAxisRange(axis, ranges[axisIndex]);
    axis->RecalculateTickSpacing();
  }
  // Stores the result in the chart node; otherwise the next refresh would put fixed axes back to
  // the node's old range.
  q->updateKivoChartAxisRangeFromWidget();
}

//----------------------------------------------------------------------------
void qKivoPlotViewPrivate::switchInteractionMode()
{
  if (!this->PlotViewNode)
  {
    return;
  }
  // Steps through modes 0 to 3 and from 3 back to 0. The buttons are not rebound here but in
  // updateWidgetFromKivo(), which is connected to the view node's ModifiedEvent.
  this->PlotViewNode->SetInteractionMode((this->PlotViewNode->GetInteractionMode() + 1) % 4);
}

//----------------------------------------------------------------------------
void qKivoPlotViewPrivate::emitSelection()
{
  Q_Q(qKivoPlotView);
  vtkChartXY* chart = q->chart();
  if (!chart || !this->chartNodeOfViewNode())
  {
    return;
  }
  auto seriesIDs = vtkSmartPointer<vtkStringArray>::New();
  auto selections = vtkSmartPointer<vtkCollection>::New();
  for (vtkIdType i = 0; i < chart->GetNumberOfPlots(); ++i)
  {
    vtkPlot* plot = chart->GetPlot(i);
    vtkIdTypeArray* selection = plot ? plot->GetSelection() : nullptr;
    // Plots without selected points are left out. If none has any, the signal still goes out with
    // empty lists, which tells receivers that the selection was cleared.
    if (!selection || selection->GetNumberOfValues() < 1)
    {
      continue;
    }
    selections->AddItem(selection);
    if (vtkKivoPlotSeriesNode* series = this->plotSeriesNodeFromPlot(plot))
    {
      seriesIDs->InsertNextValue(series->GetID());
    }
  }
  q->scene()->SetDirty(true);
  q->update();
  // Kept until the next selection: a queued receiver reads them after this call returns.
  this->SelectedPlotSeriesIDs = seriesIDs;
  this->SelectionCollection = selections;
  emit q->dataSelected(seriesIDs, selections);
}

//----------------------------------------------------------------------------
vtkKivoPlotSeriesNode* qKivoPlotViewPrivate::plotSeriesNodeFromPlot(vtkPlot* plot)
{
  auto entry = this->MapPlotToPlotSeriesNodeID.find(plot);
  if (!plot || entry == this->MapPlotToPlotSeriesNodeID.end() || entry->isEmpty())
  {
    return nullptr;
  }
  vtkKivoPlotSeriesNode* series =
    this->KivoScene
      ? vtkKivoPlotSeriesNode::SafeDownCast(this->KivoScene->GetNodeByID(entry->toStdString()))
      : nullptr;
  // The node was removed from the scene or is not a series. Only the map entry goes here; the plot
  // itself is taken off the chart by the next refresh, which finds no series for it.
  if (!series)
  {
    this->MapPlotToPlotSeriesNodeID.erase(entry);
  }
  return series;
}

//----------------------------------------------------------------------------
vtkSmartPointer<vtkPlot> qKivoPlotViewPrivate::updatePlotFromPlotSeriesNode(
  vtkKivoPlotSeriesNode* plotSeriesNode, vtkPlot* existingPlot)
{
  vtkKivoTableNode* tableNode = plotSeriesNode ? plotSeriesNode->GetTableNode() : nullptr;
  vtkTable* table = tableNode ? tableNode->GetTable() : nullptr;
  // From here on, each early null means "cannot be drawn", and a refresh answers it by removing
  // the plot the series had.
  if (!table)
  {
    return nullptr;
  }
  const std::string yColumnName = plotSeriesNode->GetYColumnName();
  vtkAbstractArray* yColumn =
    yColumnName.empty() ? nullptr : table->GetColumnByName(yColumnName.c_str());
  if (!yColumn)
  {
    return nullptr;
  }
  // Such a column has no numbers to plot, so the series is refused with a warning, whereas a
  // missing column above is passed over silently.
  if (isStringOrBit(yColumn))
  {
    qWarning() << Q_FUNC_INFO << ": Y column has unsupported data type: 'string' or 'bit'";
    return nullptr;
  }
  const std::string xColumnName = plotSeriesNode->GetXColumnName();
  vtkAbstractArray* xColumn =
    xColumnName.empty() ? nullptr : table->GetColumnByName(xColumnName.c_str());
  const bool xColumnRequired = plotSeriesNode->IsXColumnRequired();
  // X is checked only for types that need it; the others are drawn against the row index, whatever
  // their X column holds.
  if (xColumnRequired)
  {
    if (!xColumn)
    {
      return nullptr;
    }
    if (isStringOrBit(xColumn))
    {
      qWarning() << Q_FUNC_INFO
                 << ": X column has unsupported data type for scatter plot: 'string' or 'bit'";
      return nullptr;
    }
  }

  const int plotType = plotSeriesNode->GetPlotType();
  vtkSmartPointer<vtkPlot> plot;
  switch (plotType)
  {
    // Line and scatter share one plot class, as do bar and scatter bar, so switching within a pair
    // keeps the plot and only a switch across the pairs replaces it.
    case vtkKivoPlotSeriesNode::PlotTypeLine:
    case vtkKivoPlotSeriesNode::PlotTypeScatter:
      plot = reusedOrNewPlot<vtkPlotLine>(existingPlot);
      break;
    case vtkKivoPlotSeriesNode::PlotTypeBar:
    case vtkKivoPlotSeriesNode::PlotTypeScatterBar:
      plot = reusedOrNewPlot<vtkPlotBar>(existingPlot);
      break;
    default:
      return nullptr;
  }

  // A reused plot still carries the settings of its last update, so the properties are written
  // again each time, not only for new plots.
  plot->SetWidth(plotSeriesNode->GetLineWidth());
  double color[3];
  plotSeriesNode->GetColor(color);
  plot->SetColor(color[0], color[1], color[2]);
  plot->SetOpacity(plotSeriesNode->GetOpacity());
  if (vtkPen* pen = plot->GetPen())
  {
    pen->SetOpacityF(plotSeriesNode->GetOpacity());
    // A bar is always outlined; a scatter bar follows the series' line style.
    pen->SetLineType(plotType == vtkKivoPlotSeriesNode::PlotTypeBar
                       ? vtkPen::SOLID_LINE
                       : penLineType(plotSeriesNode->GetLineStyle()));
  }
  // Bars have no markers, so size and style apply to line plots only.
  if (vtkPlotLine* line = vtkPlotLine::SafeDownCast(plot))
  {
    line->SetMarkerSize(plotSeriesNode->GetMarkerSize());
    line->SetMarkerStyle(markerStyle(plotSeriesNode->GetMarkerStyle()));
  }

  const std::string labelColumnName = plotSeriesNode->GetLabelColumnName();
  vtkStringArray* labels =
    labelColumnName.empty()
      ? nullptr
      : vtkStringArray::SafeDownCast(table->GetColumnByName(labelColumnName.c_str()));
  // Null, for no label column or one that is not a string array, also clears the labels a reused
  // plot had.
  plot->SetIndexedLabels(labels);

  if (xColumnRequired)
  {
    plot->SetUseIndexForXSeries(false);
    plot->SetInputData(table, xColumnName, yColumnName);
    // In VTK's format %l is the plot's label, %x and %y are the coordinates and %i is the point's
    // own label. Series "A" with a point (2, 5) labelled "P" reads "A = (2, 5) P".
    plot->SetTooltipLabelFormat(labels ? "%l = (%x, %y) %i" : "%l = (%x, %y)");
  }
  else
  {
    plot->SetUseIndexForXSeries(true);
    // The Y column also fills the X argument, which has no effect on positions while the index is
    // used for X. The same point labelled "P" reads "P: A = 5".
    plot->SetInputData(table, yColumnName, yColumnName);
    plot->SetTooltipLabelFormat(labels ? "%i: %l = %y" : "%l = %y");
  }

  const char* name = plotSeriesNode->GetName();
  // A series without a name appears in legend and tooltip under its Y column.
  plot->SetLabel(name ? name : yColumnName);
  return plot;
}

//----------------------------------------------------------------------------
qKivoPlotView::qKivoPlotView(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoPlotViewPrivate(*this))
{
  // Run from the constructor's body, when d_ptr is set and the base class, which provides the
  // chart, is complete.
  Q_D(qKivoPlotView);
  d->init();
}

//----------------------------------------------------------------------------
qKivoPlotView::~qKivoPlotView()
{
  Q_D(qKivoPlotView);
  if (d->KivoScene)
  {
    // Disconnects from the scene and, as no chart node can be found without one, from the chart
    // node and its plots as well.
    d->setKivoScene(nullptr);
    if (d->PlotViewNode && d->PlotViewNode->GetScene())
    {
      this->setKivoPlotViewNode(nullptr);
    }
    emit this->kivoSceneChanged(nullptr);
  }
}

//----------------------------------------------------------------------------
void qKivoPlotView::setKivoScene(vtkKivoScene* newScene)
{
  Q_D(qKivoPlotView);
  if (d->KivoScene == newScene)
  {
    return;
  }
  d->setKivoScene(newScene);
  // A view node belongs to one scene, so one from elsewhere is let go. With a null scene this
  // drops every view node that is still in a scene.
  if (d->PlotViewNode && d->PlotViewNode->GetScene() != newScene)
  {
    this->setKivoPlotViewNode(nullptr);
  }
  emit this->kivoSceneChanged(newScene);
}

//----------------------------------------------------------------------------
vtkKivoScene* qKivoPlotView::kivoScene() const
{
  Q_D(const qKivoPlotView);
  return d->KivoScene;
}

//----------------------------------------------------------------------------
void qKivoPlotView::setKivoPlotViewNode(vtkKivoPlotViewNode* newPlotViewNode)
{
  Q_D(qKivoPlotView);
  if (d->PlotViewNode == newPlotViewNode)
  {
    return;
  }
  // The three connections move from the old view node to the new one, so PlotViewNode may only be
  // overwritten after them.
  d->EventsObserver->addConnection(d->PlotViewNode, newPlotViewNode,
                                   vtkKivoPlotViewNode::PlotChartNodeChangedEvent, d,
                                   SLOT(updateWidgetFromKivo()));
  d->EventsObserver->addConnection(d->PlotViewNode, newPlotViewNode, vtkCommand::ModifiedEvent, d,
                                   SLOT(updateWidgetFromKivo()));
  // When the view node names another chart, this slot moves the ModifiedEvent connection to that
  // chart node; a plain refresh would draw the new chart but not follow its later changes.
  d->EventsObserver->addConnection(d->PlotViewNode, newPlotViewNode,
                                   vtkKivoPlotViewNode::PlotChartNodeChangedEvent, d,
                                   SLOT(onPlotChartNodeChanged()));
  d->PlotViewNode = newPlotViewNode;
  d->onPlotChartNodeChanged();
  d->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
vtkKivoPlotViewNode* qKivoPlotView::kivoPlotViewNode() const
{
  Q_D(const qKivoPlotView);
  return d->PlotViewNode;
}

//----------------------------------------------------------------------------
void qKivoPlotView::fitToContent()
{
  Q_D(qKivoPlotView);
  d->RecalculateBounds();
  // New ranges alone do not repaint: the context scene has to be marked dirty and the widget asked
  // to update.
  this->scene()->SetDirty(true);
  this->update();
}

//----------------------------------------------------------------------------
void qKivoPlotView::RemovePlotSelections()
{
  if (vtkChartXY* chart = this->chart())
  {
    chart->RemovePlotSelections();
  }
}

//----------------------------------------------------------------------------
bool qKivoPlotView::saveAsSVG(QString fileName)
{
  const QFileInfo fileInfo(fileName);
  // Only the last suffix is dropped and replaced: "run.1.png" is written as "run.1.svg", and
  // "plot" as "plot.svg", both in the directory of the given name.
  const QString prefix = fileInfo.absoluteDir().filePath(fileInfo.completeBaseName());
  // The exporter adds the extension itself.
  const QString svgFileName = prefix + ".svg";

  vtkNew<vtkGL2PSExporter> exporter;
  // The exporter reports a file it cannot open as an error: observing it keeps it off the
  // console and tells this call that the export failed.
  bool failed = false;
  vtkNew<vtkCallbackCommand> errorObserver;
  errorObserver->SetClientData(&failed);
  errorObserver->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                             { *static_cast<bool*>(clientData) = true; });
  exporter->AddObserver(vtkCommand::ErrorEvent, errorObserver);
  exporter->SetFileFormat(vtkGL2PSExporter::SVG_FILE);
  exporter->CompressOff();
  exporter->SetRenderWindow(this->renderWindow());
  exporter->SetFilePrefix(prefix.toUtf8().constData());
  exporter->Update();

  const QFileInfo written(svgFileName);
  // The error flag is needed because a file from an earlier export could pass the checks on the
  // disk; those in turn catch an export that wrote nothing without reporting an error.
  if (failed || !written.isFile() || written.size() == 0)
  {
    qWarning() << Q_FUNC_INFO << " failed: cannot write" << svgFileName;
    return false;
  }
  return true;
}

//----------------------------------------------------------------------------
void qKivoPlotView::updateKivoChartAxisRangeFromWidget()
{
  Q_D(qKivoPlotView);
  vtkKivoPlotChartNode* chartNode = d->PlotChartNode;
  vtkChartXY* chart = this->chart();
  // During a refresh the axes are being set from the node, so writing them back would store
  // half-applied ranges.
  if (!chartNode || d->Updating || !chart)
  {
    return;
  }
  // Brackets both range changes so that observers of the node hear of them once, after the second;
  // EndModify() gets the former state back in case a caller had already opened such a bracket.
  const int wasModifying = chartNode->StartModify();
  // The node has a single X and a single Y range, which the bottom and left axes supply; top and
  // right are not read.
  if (vtkAxis* bottom = chart->GetAxis(vtkAxis::BOTTOM))
  {
    double range[2] = { 0.0, 1.0 };
    bottom->GetUnscaledRange(range);
    chartNode->SetXAxisRange(range);
  }
  if (vtkAxis* left = chart->GetAxis(vtkAxis::LEFT))
  {
    double range[2] = { 0.0, 1.0 };
    left->GetUnscaledRange(range);
    chartNode->SetYAxisRange(range);
  }
  chartNode->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
QSize qKivoPlotView::sizeHint() const
{
  // An invalid size tells the layout that the view has no preferred one.
  return QSize();
}

//----------------------------------------------------------------------------
void qKivoPlotView::keyPressEvent(QKeyEvent* event)
{
  Q_D(qKivoPlotView);
  // The base class sees the key first; S, R and U then act in addition to whatever it does with
  // them.
  this->Superclass::keyPressEvent(event);
  switch (event->key())
  {
    case Qt::Key_S:
      d->switchInteractionMode();
      break;
    case Qt::Key_R:
      d->RecalculateBounds();
      break;
    case Qt::Key_U:
      this->RemovePlotSelections();
      break;
    default:
      break;
  }
}

//----------------------------------------------------------------------------
void qKivoPlotView::keyReleaseEvent(QKeyEvent* event)
{
  this->Superclass::keyReleaseEvent(event);
}

#include "moc_qKivoPlotView.cpp"
#include "qKivoPlotView.moc"
