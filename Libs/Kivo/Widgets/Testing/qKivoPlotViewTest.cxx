/*
 * Drives a qKivoPlotView with small in-memory scenes and compares what reaches its VTK chart, the
 * nodes, its signals and its SVG export. Each test function builds a PlotScene first and the view
 * after it, joins the two with showScene, then changes a node, sends input or calls the view and
 * checks the outcome. Node changes reach the chart synchronously, so most checks run without an
 * event loop. Tests that read pixels or drag the mouse show the widget at ViewSize first. One VTK
 * output collector is shared by the test functions, cleared before and verified after each run.
 */
#include "qKivoPlotView.h"

#include "ctkVTKViewTestUtilities.h"
#include "halvaneVTKEventCounter.h"
#include "halvaneWarningCollector.h"
#include "qKivoWidgetsTesting.h"
#include "halvaneVTKOutputCollector.h"

#include <QPainter>
#include <QSignalSpy>
#include <QSurfaceFormat>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <vtkAxis.h>
#include <vtkChartLegend.h>
#include <vtkChartXY.h>
#include <vtkCollection.h>
#include <vtkContextMouseEvent.h>
#include <vtkDoubleArray.h>
#include <vtkIdTypeArray.h>
#include <vtkIntArray.h>
#include <vtkKivoPlotChartNode.h>
#include <vtkKivoPlotSeriesNode.h>
#include <vtkKivoPlotViewNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoTableNode.h>
#include <vtkMath.h>
#include <vtkPen.h>
#include <vtkPlotBar.h>
#include <vtkPlotLine.h>
#include <vtkStringArray.h>
#include <vtkTable.h>
#include <vtkTextProperty.h>

using qKivoWidgetsTesting::addNewNode;

// The pointer types must be declared at global scope for QVariant to carry them: QSignalSpy stores
// signal arguments as variants, and queued connections keep copies of the pointers.
Q_DECLARE_METATYPE(vtkKivoScene*)
Q_DECLARE_METATYPE(vtkStringArray*)
Q_DECLARE_METATYPE(vtkCollection*)

namespace
{
// Shown views and the image the SVG is drawn into share this size, so the threshold of 100 red
// pixels means the same in both.
const QSize ViewSize(320, 240);

/// A scene with one table of seven rows (x 2..8, y -1..3, text labels, numbers, words), one
/// red line series of y over it, a chart holding the series and a plot view node showing it.
struct PlotScene
{
  // Order matters: nodes refer to each other by ID, so a node has to be in the scene before
  // another can name it, and addSeries reads Table, which must be set by then.
  PlotScene()
  {
    vtkNew<vtkTable> data;
    // The X values 2..8 differ from the row indexes 0..6, so a range tells which of the two a plot
    // used.
    const double xs[] = { 2, 3, 4, 5, 6, 7, 8 };
    // The lowest value is in row 0 and the highest in row 3, not in the last row, so fitting has
    // to look at the whole column to find -1..3.
    const double ys[] = { -1, 0, 1, 3, 2, 0.5, 1.5 };
    vtkNew<vtkDoubleArray> x;
    x->SetName("x");
    vtkNew<vtkDoubleArray> y;
    y->SetName("y");
    vtkNew<vtkStringArray> labels;
    labels->SetName("label");
    vtkNew<vtkIntArray> numbers;
    // Numeric column with two uses: Y values of a second series, and a label column of a type that
    // gives no labels.
    numbers->SetName("number");
    vtkNew<vtkStringArray> words;
    // Text column that the data rows name as X or Y to have it refused.
    words->SetName("word");
    for (int row = 0; row < 7; ++row)
    {
      x->InsertNextValue(xs[row]);
      y->InsertNextValue(ys[row]);
      labels->InsertNextValue(QString("p%1").arg(row).toStdString());
      numbers->InsertNextValue(row);
      words->InsertNextValue("w");
    }
    data->AddColumn(x);
    data->AddColumn(y);
    data->AddColumn(labels);
    data->AddColumn(numbers);
    data->AddColumn(words);

    this->Table = addNewNode<vtkKivoTableNode>(this->Scene, "Table");
    this->Table->SetAndObserveTable(data);
    this->Series = this->addSeries("Series", "y");
    this->Chart = addNewNode<vtkKivoPlotChartNode>(this->Scene, "Chart");
    this->Chart->AddAndObservePlotSeriesNodeID(this->Series->GetID());
    this->ViewNode = addNewNode<vtkKivoPlotViewNode>(this->Scene, "PlotView");
    this->ViewNode->SetPlotChartNodeID(this->Chart->GetID());
  }

  // Makes a series over the shared table but does not put it on the chart; the caller adds its ID
  // to the chart node.
  vtkKivoPlotSeriesNode* addSeries(const char* name, const char* yColumn)
  {
    auto* series = addNewNode<vtkKivoPlotSeriesNode>(this->Scene, name);
    series->SetAndObserveTableNodeID(this->Table->GetID());
    series->SetXColumnName("x");
    series->SetYColumnName(yColumn);
    // Pure red is what countRed looks for, so another colour here would break the pixel checks.
    series->SetColor(1.0, 0.0, 0.0);
    series->SetLineWidth(4.0);
    return series;
  }

  vtkNew<vtkKivoScene> Scene;
  // Borrowed pointers, with no reference held here: once a test removes a node from the scene, it
  // must not go through its pointer again.
  vtkKivoTableNode* Table = nullptr;
  vtkKivoPlotSeriesNode* Series = nullptr;
  vtkKivoPlotChartNode* Chart = nullptr;
  vtkKivoPlotViewNode* ViewNode = nullptr;
};

// The scene goes first, because changing to another scene clears the view node, as
// sceneChangesDropForeignViewNode checks.
void showScene(qKivoPlotView& view, PlotScene& plotScene)
{
  view.setKivoScene(plotScene.Scene);
  view.setKivoPlotViewNode(plotScene.ViewNode);
}

// The bounds leave room for slight blending at line edges: (255, 0, 0) counts, while an even mix
// with white, about (255, 128, 128), does not.
int countRed(const QImage& image)
{
  return ctkCountPixels(image, image.rect(),
                        [](const QColor& color)
                        { return color.red() > 200 && color.green() < 80 && color.blue() < 80; });
}

/// The chart's plot area in widget coordinates (VTK counts rows from the bottom).
QRect plotArea(qKivoPlotView& view)
{
  // The chart places its corner points while it is drawn, so a render has to come before they are
  // read.
  view.forceRender();
  const int* bottomLeft = view.chart()->GetPoint1();
  const int* topRight = view.chart()->GetPoint2();
  const int height = view.VTKWidget()->height();
  // Flips the rows, since Qt counts from the top. With a height of 240, a chart from row 30 to row
  // 220 becomes a rectangle from y = 20 down to y = 210.
  return QRect(QPoint(bottomLeft[0], height - topRight[1]),
               QPoint(topRight[0], height - bottomLeft[1]));
}

/// Drags the mouse with a button held over the render widget, in a few steps.
void drag(qKivoPlotView& view, const QPoint& from, const QPoint& to, Qt::MouseButton button)
{
  // Events go to the inner render widget, not to the view. sendEvent delivers at once, so the
  // handlers have run when this function returns.
  QWidget* target = view.VTKWidget();
  QMouseEvent press(QEvent::MouseButtonPress, from, target->mapToGlobal(from), button, button,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  for (int step = 1; step <= 5; ++step)
  {
    // For a drag by (40, 20) the offsets are (8, 4), (16, 8), (24, 12), (32, 16) and (40, 20).
    // Multiplying before dividing makes the last step land exactly on the target.
    const QPoint position = from + (to - from) * step / 5;
    // Qt's convention for moves: no button caused the event, and the held one appears in the
    // button state.
    QMouseEvent move(QEvent::MouseMove, position, target->mapToGlobal(position), Qt::NoButton,
                     button, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
  }
  // The released button is the cause, and the state is already empty, as in a real release.
  QMouseEvent release(QEvent::MouseButtonRelease, to, target->mapToGlobal(to), button, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

QList<double> unscaledRange(vtkAxis* axis)
{
  double range[2];
  axis->GetUnscaledRange(range);
  return { range[0], range[1] };
}

QList<double> limits(vtkAxis* axis)
{
  return { axis->GetUnscaledMinimumLimit(), axis->GetUnscaledMaximumLimit() };
}

// Copies exactly two values, so a list taken before a change, such as the one in the pan test,
// keeps the old range.
QList<double> pair(const double* values)
{
  return { values[0], values[1] };
}

// The IDs are row indexes of the plotted table. The caller has to hold the returned pointer, or
// hand it to a plot that does, for the array to live on.
vtkSmartPointer<vtkIdTypeArray> selectionOf(std::initializer_list<vtkIdType> ids)
{
  auto selection = vtkSmartPointer<vtkIdTypeArray>::New();
  for (vtkIdType id : ids)
  {
    selection->InsertNextValue(id);
  }
  return selection;
}
} // namespace

/// The plot view: series drawn as chart plots, axes, fit and range write-back, keys,
/// selections and SVG export.
class qKivoPlotViewTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Runs once, before the first test function. Registering the name lets Qt resolve the argument
  // type of kivoSceneChanged at run time, which the signal spy relies on.
  void initTestCase() { qRegisterMetaType<vtkKivoScene*>("vtkKivoScene*"); }
  // Qt Test calls this before each test function and each data row, so messages from one row do
  // not count against the next.
  void init() { this->VTKOutput.clear(); }
  // Also called after a failed test function, so its VTK messages are checked as well.
  void cleanup() { HALVANE_VERIFY_VTK_OUTPUT(this->VTKOutput); }
  void lineIsDrawnAndBarReplacesItInOneRefresh();
  void seriesBecomePlots_data();
  void seriesBecomePlots();
  void reusablePlotIsKept();
  void plotsFollowTheChartNode();
  void logAxisWithFixedRange_data();
  void logAxisWithFixedRange();
  void fontTypeGivesTheFamily_data();
  void fontTypeGivesTheFamily();
  void fitTakesTheVisiblePlots();
  void fitWithoutVisiblePlots_data();
  void fitWithoutVisiblePlots();
  void panWritesRangesBackRefreshDoesNot();
  void keysStepModeFitAndClear();
  void interactionModeBindsTheMouse();
  void saveAsSVGWritesBesideTheName();
  void saveAsSVGReportsAnUnwritableFile();
  void dataSelectedCarriesSelectedPlotsOnly();
  void dataSelectedObjectsOutliveTheEmission();
  void sceneChangesDropForeignViewNode();

private:
  /// VTK errors and warnings of each test function; unexpected ones fail it.
  halvaneVTKOutputCollector VTKOutput;
};

//----------------------------------------------------------------------------
void qKivoPlotViewTest::lineIsDrawnAndBarReplacesItInOneRefresh()
{
  PlotScene plotScene;
  qKivoPlotView view;
  showScene(view, plotScene);
  QVERIFY(ctkShowAndSettle(view, ViewSize));
  // The chart is filled from the nodes as soon as the view node is set; showing the widget matters
  // for the pixels.
  QCOMPARE(view.chart()->GetNumberOfPlots(), vtkIdType(1));
  QVERIFY(view.chart()->GetPlot(0)->IsA("vtkPlotLine"));
  const QImage line = ctkReadBack(view);
  line.save("line.png");
  const int linePixels = countRed(line);
  // Guards the comparison further down: against a blank image any bar would count as more red. The
  // number is printed on failure.
  QVERIFY2(linePixels > 100, QByteArray::number(linePixels));

  // One modification of the series, one refresh: the bar is on the chart at once.
  halvaneVTKEventCounter chartModified(plotScene.Chart, vtkCommand::ModifiedEvent);
  plotScene.Series->SetPlotType(vtkKivoPlotSeriesNode::PlotTypeBar);
  // The series change reaches the chart node as a single event, and the checks that follow do not
  // spin the event loop, so the plot must have been swapped inside SetPlotType.
  QCOMPARE(chartModified.Count, 1);
  QCOMPARE(view.chart()->GetNumberOfPlots(), vtkIdType(1));
  QVERIFY(view.chart()->GetPlot(0)->IsA("vtkPlotBar"));
  const QImage bars = ctkReadBack(view);
  bars.save("bars.png");
  // Filled bars over the same seven rows cover more than the line did, which shows that the new
  // plot is really painted and not just listed.
  QVERIFY(countRed(bars) > linePixels);

  // A rectangle selection over the whole plot area selects bars of the new plot, reported
  // under the series ID.
  plotScene.ViewNode->SetInteractionMode(vtkKivoPlotViewNode::InteractionModeSelectPoints);
  // The mode has to change before the drag, because the left button pans by default.
  QSignalSpy selected(&view, &qKivoPlotView::dataSelected);
  const QRect area = plotArea(view);
  // The two pixel inset keeps press and release inside the plot area, where the chart takes them
  // as a selection.
  drag(view, area.topLeft() + QPoint(2, 2), area.bottomRight() - QPoint(2, 2), Qt::LeftButton);
  QCOMPARE(selected.count(), 1);
  // The raw pointer is still good here, because the view keeps the emitted objects until the next
  // selection.
  auto* ids = selected.at(0).at(0).value<vtkStringArray*>();
  // There is one ID for each plot with a selection, not for each bar hit: several selected bars
  // still give one ID and one array.
  QCOMPARE(ids->GetNumberOfValues(), vtkIdType(1));
  QCOMPARE(QString::fromStdString(ids->GetValue(0)), QString(plotScene.Series->GetID()));
  QCOMPARE(selected.at(0).at(1).value<vtkCollection*>()->GetNumberOfItems(), 1);
}

//----------------------------------------------------------------------------
void qKivoPlotViewTest::seriesBecomePlots_data()
{
  // The first seven columns are put on the series node, and the other seven say what the chart
  // must show. Names and types have to match the QFETCH calls in the test.
  QTest::addColumn<int>("plotType");
  QTest::addColumn<QString>("xColumn");
  QTest::addColumn<QString>("yColumn");
  QTest::addColumn<QString>("labelColumn");
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("lineStyle");
  QTest::addColumn<int>("markerStyle");
  QTest::addColumn<QString>("plotClass");
  QTest::addColumn<int>("penLineType");
  QTest::addColumn<int>("plotMarkerStyle");
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("tooltip");
  QTest::addColumn<bool>("indexedLabels");
  QTest::addColumn<QString>("warning");

  const QString line = "vtkPlotLine";
  const QString bar = "vtkPlotBar";
  // As plot class it means that no plot is expected; as warning it means that no message is.
  const QString none;
  // Row index as X; label column of strings.
  QTest::newRow("line with labels uses the index as X")
    << 0 << "x"
    << "y"
    << "label"
    << "S" << 1 << 4 << line << int(vtkPen::SOLID_LINE) << int(VTK_MARKER_CIRCLE) << "S"
    << "%i: %l = %y" << true << none;
  // An empty X column does no harm to a line plot, which takes the row index as X.
  QTest::newRow("line without labels")
    << 0 << ""
    << "y"
    << ""
    << "S" << 2 << 1 << line << int(vtkPen::DASH_LINE) << int(VTK_MARKER_CROSS) << "S"
    << "%l = %y" << false << none;
  // Only text labels are used: with an integer column the plot is still drawn, but has no indexed
  // labels and the shorter tooltip.
  QTest::newRow("label column of numbers gives no labels")
    << 0 << ""
    << "y"
    << "number"
    << "S" << 1 << 4 << line << int(vtkPen::SOLID_LINE) << int(VTK_MARKER_CIRCLE) << "S"
    << "%l = %y" << false << none;
  // VTK fills in %l with the plot label, %x and %y with the coordinates and %i with the indexed
  // label of the point, so %i belongs just to rows with labels. In the first row's format, table
  // row 3 would read like "p3: S = 3".
  QTest::newRow("scatter with labels")
    << 2 << "x"
    << "y"
    << "label"
    << "S" << 1 << 3 << line << int(vtkPen::SOLID_LINE) << int(VTK_MARKER_SQUARE) << "S"
    << "%l = (%x, %y) %i" << true << none;
  QTest::newRow("scatter without labels")
    << 2 << "x"
    << "y"
    << ""
    << "S" << 1 << 5 << line << int(vtkPen::SOLID_LINE) << int(VTK_MARKER_DIAMOND) << "S"
    << "%l = (%x, %y)" << false << none;
  QTest::newRow("line style 0 draws no line")
    << 0 << ""
    << "y"
    << ""
    << "S" << 0 << 0 << line << int(vtkPen::NO_PEN) << int(VTK_MARKER_NONE) << "S"
    << "%l = %y" << false << none;
  // A style past the known ones is treated like 0: the line is gone, but the marker is still set.
  QTest::newRow("line style 6 draws no line")
    << 0 << ""
    << "y"
    << ""
    << "S" << 6 << 4 << line << int(vtkPen::NO_PEN) << int(VTK_MARKER_CIRCLE) << "S"
    << "%l = %y" << false << none;
  QTest::newRow("line style 3 is dotted")
    << 0 << ""
    << "y"
    << ""
    << "S" << 3 << 4 << line << int(vtkPen::DOT_LINE) << int(VTK_MARKER_CIRCLE) << "S"
    << "%l = %y" << false << none;
  // Markers 0, 1, 3, 4 and 5 in these rows keep their number in VTK. A value outside the known
  // range, above or below, becomes VTK_MARKER_UNKNOWN, which is 6.
  QTest::newRow("marker 9 becomes 6")
    << 0 << ""
    << "y"
    << ""
    << "S" << 1 << 9 << line << int(vtkPen::SOLID_LINE) << int(VTK_MARKER_UNKNOWN) << "S"
    << "%l = %y" << false << none;
  QTest::newRow("marker -1 becomes 6")
    << 0 << ""
    << "y"
    << ""
    << "S" << 1 << -1 << line << int(vtkPen::SOLID_LINE) << int(VTK_MARKER_UNKNOWN) << "S"
    << "%l = %y" << false << none;
  // Style 3 would be dotted on a line. The marker value -1 is a filler, since markers are compared
  // for line plots alone.
  QTest::newRow("bar is outlined solid whatever the line style")
    << 1 << ""
    << "y"
    << ""
    << "S" << 3 << 4 << bar << int(vtkPen::SOLID_LINE) << -1 << "S"
    << "%l = %y" << false << none;
  // The same plot class as the row above, yet here style 2 does reach the pen as a dashed outline.
  QTest::newRow("scatter bar follows the line style")
    << 3 << "x"
    << "y"
    << ""
    << "S" << 2 << 4 << bar << int(vtkPen::DASH_LINE) << -1 << "S"
    << "%l = (%x, %y)" << false << none;
  // The test turns an empty name into a null one on the node, and the label then falls back to the
  // Y column name.
  QTest::newRow("unnamed series is labelled with its Y column")
    << 0 << ""
    << "y"
    << ""
    << "" << 1 << 4 << line << int(vtkPen::SOLID_LINE) << int(VTK_MARKER_CIRCLE) << "y"
    << "%l = %y" << false << none;
  // In rows without a plot class the values after it, apart from the warning, are fillers: the
  // test returns once it has seen an empty chart.
  QTest::newRow("plot type 7 gives no plot") << 7 << "x"
                                             << "y"
                                             << ""
                                             << "S" << 1 << 4 << none << 0 << 0 << ""
                                             << "" << false << none;
  // A column that does not exist is passed over silently, unlike one of the wrong type in the next
  // row.
  QTest::newRow("missing Y column gives no plot") << 0 << "x"
                                                  << "nothing"
                                                  << ""
                                                  << "S" << 1 << 4 << none << 0 << 0 << ""
                                                  << "" << false << none;
  QTest::newRow("text Y column is refused with a warning")
    << 0 << "x"
    << "word"
    << ""
    << "S" << 1 << 4 << none << 0 << 0 << ""
    << "" << false << ": Y column has unsupported data type: 'string' or 'bit'";
  // Plot type 2 needs an X column, so the empty name that is fine for plot type 0 leaves the chart
  // empty here.
  QTest::newRow("required X column missing gives no plot and no message")
    << 2 << ""
    << "y"
    << ""
    << "S" << 1 << 4 << none << 0 << 0 << ""
    << "" << false << none;
  QTest::newRow("text X column of a scatter plot is refused with a warning")
    << 2 << "word"
    << "y"
    << ""
    << "S" << 1 << 4 << none << 0 << 0 << ""
    << "" << false << ": X column has unsupported data type for scatter plot: 'string' or 'bit'";
}

void qKivoPlotViewTest::seriesBecomePlots()
{
  QFETCH(int, plotType);
  QFETCH(QString, xColumn);
  QFETCH(QString, yColumn);
  QFETCH(QString, labelColumn);
  QFETCH(QString, name);
  QFETCH(int, lineStyle);
  QFETCH(int, markerStyle);
  QFETCH(QString, plotClass);
  QFETCH(int, penLineType);
  QFETCH(int, plotMarkerStyle);
  QFETCH(QString, label);
  QFETCH(QString, tooltip);
  QFETCH(bool, indexedLabels);
  QFETCH(QString, warning);

  PlotScene plotScene;
  vtkKivoPlotSeriesNode* series = plotScene.Series;
  // The node is fully set up before a view sees it, so the plot comes from these values and not
  // from a later update.
  series->SetPlotType(plotType);
  series->SetXColumnName(xColumn.toStdString());
  series->SetYColumnName(yColumn.toStdString());
  series->SetLabelColumnName(labelColumn.toStdString());
  series->SetName(name.isEmpty() ? nullptr : name.toUtf8().constData());
  series->SetLineStyle(lineStyle);
  series->SetMarkerStyle(markerStyle);
  // Half opacity is checked in two forms: 0.5 on the plot, and 127 on the pen, because 0.5 * 255 =
  // 127.5 is cut to a whole number.
  series->SetOpacity(0.5);

  qKivoPlotView view;
  // Must exist before showScene, since the messages are raised while the nodes are being connected
  // to the view.
  halvaneWarningCollector warnings;
  showScene(view, plotScene);
  if (warning.isEmpty())
  {
    QCOMPARE(warnings.warnings(), QStringList());
  }
  else
  {
    // One refresh on the view node, one on its chart node: the series is built by each.
    QVERIFY(!warnings.warnings().isEmpty());
    for (const QString& message : warnings.warnings())
    {
      QVERIFY2(message.contains("qKivoPlotViewPrivate::updatePlotFromPlotSeriesNode"),
               qPrintable(message));
      QVERIFY2(message.endsWith(warning), qPrintable(message));
    }
  }

  // Nothing is left to inspect when no plot is expected, and GetPlot(0) would have nothing to
  // return.
  if (plotClass.isEmpty())
  {
    QCOMPARE(view.chart()->GetNumberOfPlots(), vtkIdType(0));
    return;
  }
  QCOMPARE(view.chart()->GetNumberOfPlots(), vtkIdType(1));
  vtkPlot* plot = view.chart()->GetPlot(0);
  QCOMPARE(QString(plot->GetClassName()), plotClass);
  QCOMPARE(plot->GetPen()->GetLineType(), penLineType);
  // VTK keeps pen opacity in a byte.
  QCOMPARE(plot->GetPen()->GetOpacity(), static_cast<unsigned char>(0.5 * 255));
  QCOMPARE(plot->GetOpacity(), 0.5);
  QCOMPARE(plot->GetWidth(), 4.0f);
  double color[3];
  plot->GetColor(color);
  // pair takes the first two components and the third is appended, so the whole colour is compared
  // at once.
  QCOMPARE(pair(color) << color[2], QList<double>({ 1.0, 0.0, 0.0 }));
  // Bars have no marker, so the cast skips this part for them.
  if (auto* linePlot = vtkPlotLine::SafeDownCast(plot))
  {
    QCOMPARE(linePlot->GetMarkerStyle(), plotMarkerStyle);
    QCOMPARE(linePlot->GetMarkerSize(), 7.0f);
  }
  QCOMPARE(QString::fromStdString(plot->GetLabel()), label);
  QCOMPARE(QString::fromStdString(plot->GetTooltipLabelFormat()), tooltip);
  QCOMPARE(plot->GetIndexedLabels() != nullptr, indexedLabels);
  // The node decides: the row index serves as X exactly when the X column is not required. The
  // first data row names column "x" and still uses the index, being a line.
  QCOMPARE(plot->GetUseIndexForXSeries(), !series->IsXColumnRequired());
}

//----------------------------------------------------------------------------
void qKivoPlotViewTest::reusablePlotIsKept()
{
  PlotScene plotScene;
  qKivoPlotView view;
  showScene(view, plotScene);
  // A weak pointer watches the plot without keeping it alive, so it can show both that the plot is
  // kept and, later, that it is deleted.
  vtkWeakPointer<vtkPlot> line = view.chart()->GetPlot(0);
  QVERIFY(line && line->IsA("vtkPlotLine"));

  // Scatter is drawn by a line plot too: the plot stays, with the X column as X.
  plotScene.Series->SetPlotType(vtkKivoPlotSeriesNode::PlotTypeScatter);
  QCOMPARE(view.chart()->GetNumberOfPlots(), vtkIdType(1));
  // Compares addresses: an equal but newly made plot would fail.
  QCOMPARE(view.chart()->GetPlot(0), line.GetPointer());
  QVERIFY(!line->GetUseIndexForXSeries());

  // A bar needs another plot class, so this time the object cannot be reused.
  plotScene.Series->SetPlotType(vtkKivoPlotSeriesNode::PlotTypeBar);
  QCOMPARE(view.chart()->GetNumberOfPlots(), vtkIdType(1));
  QVERIFY(view.chart()->GetPlot(0)->IsA("vtkPlotBar"));
  // Nothing else holds the replaced plot.
  QVERIFY(!line);
}

//----------------------------------------------------------------------------
void qKivoPlotViewTest::plotsFollowTheChartNode()
{
  PlotScene plotScene;
  qKivoPlotView view;
  showScene(view, plotScene);
  QCOMPARE(view.chart()->GetNumberOfPlots(), vtkIdType(1));

  // Series added during a batch appear once, when it ends.
  vtkKivoPlotSeriesNode* second = plotScene.addSeries("Second", "number");
  plotScene.Scene->StartState(vtkKivoScene::BatchProcessState);
  view.setEnabled(false);
  plotScene.Chart->AddAndObservePlotSeriesNodeID(second->GetID());
  // The chart node already lists two series, but with the batch open and the view disabled the
  // chart still shows one.
  QCOMPARE(view.chart()->GetNumberOfPlots(), vtkIdType(1));
  view.setEnabled(true);
  plotScene.Scene->EndState(vtkKivoScene::BatchProcessState);
  QCOMPARE(view.chart()->GetNumberOfPlots(), vtkIdType(2));
  QCOMPARE(QString::fromStdString(view.chart()->GetPlot(1)->GetLabel()), QString("Second"));

  // A plot the view did not put there goes at the next refresh, as does an unlisted series.
  vtkNew<vtkPlotLine> stranger;
  // Goes straight to the chart and touches no node, so nothing is refreshed until the chart node
  // changes on the next line.
  view.chart()->AddPlot(stranger);
  plotScene.Chart->RemovePlotSeriesNodeID(plotScene.Series->GetID());
  // Three plots were on the chart; the refresh drops both the stranger and the unlisted series,
  // which leaves one.
  QCOMPARE(view.chart()->GetNumberOfPlots(), vtkIdType(1));
  QCOMPARE(QString::fromStdString(view.chart()->GetPlot(0)->GetLabel()), QString("Second"));

  // Without a chart node the chart is emptied but keeps its title.
  plotScene.Chart->SetTitle("Kept");
  plotScene.ViewNode->SetPlotChartNodeID(nullptr);
  QCOMPARE(view.chart()->GetNumberOfPlots(), vtkIdType(0));
  QCOMPARE(QString::fromStdString(view.chart()->GetTitle()), QString("Kept"));
  plotScene.ViewNode->SetPlotChartNodeID(plotScene.Chart->GetID());
  // The chart node kept its own list meanwhile, so the remaining series returns when the node is
  // set again.
  QCOMPARE(view.chart()->GetNumberOfPlots(), vtkIdType(1));

  // A deleted chart node empties the chart at the next refresh.
  plotScene.Scene->RemoveNode(plotScene.Chart);
  // The view node is modified by hand to bring about the refresh that notices the loss. The Chart
  // pointer of the scene struct must not be used after the removal.
  plotScene.ViewNode->Modified();
  QCOMPARE(view.chart()->GetNumberOfPlots(), vtkIdType(0));
}

//----------------------------------------------------------------------------
void qKivoPlotViewTest::logAxisWithFixedRange_data()
{
  QTest::addColumn<double>("minimum");
  QTest::addColumn<double>("maximum");
  QTest::addColumn<QList<double>>("range");
  QTest::addColumn<QList<double>>("limits");

  const double inf = vtkMath::Inf();
  // 50 / 10000 = 0.005. A log axis cannot reach zero or below, so the lower end is taken from the
  // upper one; the limits stay open from 0 to infinity.
  QTest::newRow("negative minimum becomes a ten-thousandth of the maximum")
    << -5.0 << 50.0 << QList<double>{ 0.005, 50.0 } << QList<double>{ 0.0, inf };
  // With no positive end there is nothing to derive a range from. The limits are set to the same
  // decade here, so they no longer leave the axis open.
  QTest::newRow("nothing positive becomes one decade")
    << -5.0 << -1.0 << QList<double>{ 0.1, 1.0 } << QList<double>{ 0.1, 1.0 };
  // A ten-thousandth would be 20000 / 10000 = 2, but the replacement minimum goes no higher than
  // 1.
  QTest::newRow("negative minimum under a large maximum becomes one")
    << -5.0 << 20000.0 << QList<double>{ 1.0, 20000.0 } << QList<double>{ 0.0, inf };
  QTest::newRow("positive range is kept")
    << 2.0 << 30.0 << QList<double>{ 2.0, 30.0 } << QList<double>{ 0.0, inf };
}

void qKivoPlotViewTest::logAxisWithFixedRange()
{
  QFETCH(double, minimum);
  QFETCH(double, maximum);
  QFETCH(QList<double>, range);
  QFETCH(QList<double>, limits);

  PlotScene plotScene;
  plotScene.Chart->SetXAxisRangeAuto(false);
  plotScene.Chart->SetXAxisLogScale(true);
  plotScene.Chart->SetXAxisRange(minimum, maximum);
  plotScene.Chart->SetYAxisRangeAuto(false);
  plotScene.Chart->SetYAxisLogScale(true);
  plotScene.Chart->SetYAxisRange(minimum, maximum);
  qKivoPlotView view;
  showScene(view, plotScene);
  // Bottom and top take the X range, left and right the Y range. Both were given the same numbers,
  // so one loop can check all four.
  for (int axisIndex : { vtkAxis::BOTTOM, vtkAxis::TOP, vtkAxis::LEFT, vtkAxis::RIGHT })
  {
    vtkAxis* axis = view.chart()->GetAxis(axisIndex);
    // With fixed behavior the chart does not rescale the axis to the data, which would replace the
    // range under test.
    QCOMPARE(axis->GetBehavior(), int(vtkAxis::FIXED));
    QVERIFY(axis->GetLogScale());
    QCOMPARE(unscaledRange(axis), range);
    // The fetched variable hides the helper function of the same name, hence the leading colons.
    QCOMPARE(::limits(axis), limits);
  }
  // The refresh does not write its adjusted range back.
  QCOMPARE(pair(plotScene.Chart->GetXAxisRange()), QList<double>({ minimum, maximum }));
}

//----------------------------------------------------------------------------
void qKivoPlotViewTest::fontTypeGivesTheFamily_data()
{
  QTest::addColumn<QString>("fontType");
  QTest::addColumn<QString>("family");
  // VTK names a family it does not know "Unknown"; the view does not put another font in its
  // place.
  QTest::newRow("Helvetica is unknown") << "Helvetica"
                                        << "Unknown";
  // A null string, not an empty one: the test passes it on as a null font type.
  QTest::newRow("none is Arial") << QString() << "Arial";
  QTest::newRow("Courier") << "Courier"
                           << "Courier";
  QTest::newRow("Times") << "Times"
                         << "Times";
}

void qKivoPlotViewTest::fontTypeGivesTheFamily()
{
  QFETCH(QString, fontType);
  QFETCH(QString, family);

  PlotScene plotScene;
  plotScene.Chart->SetFontType(fontType.isNull() ? nullptr : fontType.toUtf8().constData());
  plotScene.Chart->SetTitle("Title");
  // The four sizes all differ, so a size that went to the wrong text would be noticed.
  plotScene.Chart->SetTitleFontSize(22);
  plotScene.Chart->SetLegendFontSize(11);
  plotScene.Chart->SetAxisTitleFontSize(15);
  plotScene.Chart->SetAxisLabelFontSize(9);
  plotScene.Chart->SetXAxisTitle("Time");
  // Checked below through the left axis, whose title has to be empty.
  plotScene.Chart->SetYAxisTitleVisibility(false);
  qKivoPlotView view;
  showScene(view, plotScene);
  vtkChartXY* chart = view.chart();
  QCOMPARE(QString(chart->GetTitleProperties()->GetFontFamilyAsString()), family);
  QCOMPARE(chart->GetTitleProperties()->GetFontSize(), 22);
  QCOMPARE(QString::fromStdString(chart->GetTitle()), QString("Title"));
  QCOMPARE(QString(chart->GetLegend()->GetLabelProperties()->GetFontFamilyAsString()), family);
  QCOMPARE(chart->GetLegend()->GetLabelProperties()->GetFontSize(), 11);
  // Indexes 0 to 3 are the left, bottom, right and top axes in VTK.
  for (int axisIndex = 0; axisIndex < 4; ++axisIndex)
  {
    vtkAxis* axis = chart->GetAxis(axisIndex);
    QCOMPARE(QString(axis->GetTitleProperties()->GetFontFamilyAsString()), family);
    QCOMPARE(axis->GetTitleProperties()->GetFontSize(), 15);
    QCOMPARE(QString(axis->GetLabelProperties()->GetFontFamilyAsString()), family);
    QCOMPARE(axis->GetLabelProperties()->GetFontSize(), 9);
  }
  QCOMPARE(QString::fromStdString(chart->GetAxis(vtkAxis::BOTTOM)->GetTitle()), QString("Time"));
  QCOMPARE(QString::fromStdString(chart->GetAxis(vtkAxis::LEFT)->GetTitle()), QString());

  // A hidden title leaves the chart without one.
  plotScene.Chart->SetTitleVisibility(false);
  QCOMPARE(QString::fromStdString(chart->GetTitle()), QString());
}

//----------------------------------------------------------------------------
void qKivoPlotViewTest::fitTakesTheVisiblePlots()
{
  PlotScene plotScene;
  // Scatter makes X come from the column, so the fit must give 2..8; a line plot would be fitted
  // over the row indexes.
  plotScene.Series->SetPlotType(vtkKivoPlotSeriesNode::PlotTypeScatter);
  qKivoPlotView view;
  showScene(view, plotScene);
  QVERIFY(ctkShowAndSettle(view, ViewSize));
  // Corner 0 is bottom and left. The other two axes therefore have no plot, which is why they are
  // expected at 0..0 below.
  QCOMPARE(view.chart()->GetPlotCorner(view.chart()->GetPlot(0)), 0);

  halvaneVTKEventCounter chartModified(plotScene.Chart, vtkCommand::ModifiedEvent);
  view.fitToContent();
  // Both ranges are written to the chart node under a single event, so its observers refresh once,
  // not once for each axis.
  QCOMPARE(chartModified.Count, 1);
  QCOMPARE(pair(plotScene.Chart->GetXAxisRange()), QList<double>({ 2.0, 8.0 }));
  QCOMPARE(pair(plotScene.Chart->GetYAxisRange()), QList<double>({ -1.0, 3.0 }));
  QCOMPARE(unscaledRange(view.chart()->GetAxis(vtkAxis::RIGHT)), QList<double>({ 0.0, 0.0 }));
  QCOMPARE(unscaledRange(view.chart()->GetAxis(vtkAxis::TOP)), QList<double>({ 0.0, 0.0 }));
}

void qKivoPlotViewTest::fitWithoutVisiblePlots_data()
{
  QTest::addColumn<bool>("logScale");
  QTest::addColumn<QList<double>>("range");
  QTest::newRow("linear axis gets nothing") << false << QList<double>{ 0.0, 0.0 };
  // Zero has no place on a log axis, so 0..0 is replaced by the same decade that a range with
  // nothing positive gets.
  QTest::newRow("log axis gets one decade") << true << QList<double>{ 0.1, 1.0 };
}

void qKivoPlotViewTest::fitWithoutVisiblePlots()
{
  QFETCH(bool, logScale);
  QFETCH(QList<double>, range);

  PlotScene plotScene;
  plotScene.Chart->SetXAxisLogScale(logScale);
  qKivoPlotView view;
  showScene(view, plotScene);
  // Hides the plot on the chart itself, leaving the nodes as they are: the series is still listed,
  // yet the fit must ignore it.
  view.chart()->GetPlot(0)->SetVisible(false);
  view.fitToContent();
  QCOMPARE(pair(plotScene.Chart->GetXAxisRange()), range);
  // The Y axis is linear in both rows, so it gets 0..0 even when X gets a decade.
  QCOMPARE(pair(plotScene.Chart->GetYAxisRange()), QList<double>({ 0.0, 0.0 }));
}

//----------------------------------------------------------------------------
void qKivoPlotViewTest::panWritesRangesBackRefreshDoesNot()
{
  PlotScene plotScene;
  qKivoPlotView view;
  showScene(view, plotScene);
  QVERIFY(ctkShowAndSettle(view, ViewSize));

  // A pan moves the axes; the chart node follows.
  const QList<double> before = pair(plotScene.Chart->GetXAxisRange());
  const QRect area = plotArea(view);
  // The default mode binds panning to the left button. The target stays well inside the 320 by 240
  // widget.
  drag(view, area.center(), area.center() + QPoint(40, 20), Qt::LeftButton);
  vtkAxis* bottom = view.chart()->GetAxis(vtkAxis::BOTTOM);
  vtkAxis* left = view.chart()->GetAxis(vtkAxis::LEFT);
  // Without this check the comparisons below could pass on a drag that moved nothing.
  QVERIFY(pair(plotScene.Chart->GetXAxisRange()) != before);
  QCOMPARE(pair(plotScene.Chart->GetXAxisRange()), unscaledRange(bottom));
  QCOMPARE(pair(plotScene.Chart->GetYAxisRange()), unscaledRange(left));

  // The chart reporting an interaction in the middle of a refresh writes nothing back.
  plotScene.Chart->SetXAxisRange(100.0, 200.0);
  vtkNew<vtkCallbackCommand> interact;
  interact->SetClientData(view.chart());
  // The lambda captures nothing, as a plain function pointer is needed, so the chart arrives as
  // client data.
  interact->SetCallback(
    [](vtkObject*, unsigned long, void* chart, void*)
    { static_cast<vtkChartXY*>(chart)->InvokeEvent(vtkCommand::InteractionEvent); });
  // Each change of the bottom axis now makes the chart report an interaction, and a refresh
  // changes that axis, so the report falls in the middle of it.
  const unsigned long tag = bottom->AddObserver(vtkCommand::ModifiedEvent, interact);
  halvaneVTKEventCounter chartModified(plotScene.Chart, vtkCommand::ModifiedEvent);
  plotScene.Chart->SetXAxisTitle("Refreshed");
  // Removed before the checks, so later axis changes, such as those during teardown, no longer
  // fire it.
  bottom->RemoveObserver(tag);
  // The one event is the title change itself; a range written back would have added another.
  QCOMPARE(chartModified.Count, 1);
  QCOMPARE(pair(plotScene.Chart->GetXAxisRange()), QList<double>({ 100.0, 200.0 }));
}

//----------------------------------------------------------------------------
void qKivoPlotViewTest::keysStepModeFitAndClear()
{
  PlotScene plotScene;
  plotScene.Series->SetPlotType(vtkKivoPlotSeriesNode::PlotTypeScatter);
  plotScene.ViewNode->SetInteractionMode(vtkKivoPlotViewNode::InteractionModeSelectPoints);
  qKivoPlotView view;
  showScene(view, plotScene);
  QVERIFY(ctkShowAndSettle(view, ViewSize));

  QList<int> modes;
  for (int press = 0; press < 4; ++press)
  {
    // The key goes to the view, not to the render widget that drag uses.
    QTest::keyClick(&view, Qt::Key_S);
    modes << plotScene.ViewNode->GetInteractionMode();
  }
  // The test starts at mode 1, so four presses go through 2 and 3, wrap to 0 and end where they
  // began.
  QCOMPARE(modes, QList<int>({ 2, 3, 0, 1 }));
  // Modifiers do not matter; a mode past the known ones steps back to the first.
  plotScene.ViewNode->SetInteractionMode(7);
  QTest::keyClick(&view, Qt::Key_S, Qt::ShiftModifier);
  QCOMPARE(plotScene.ViewNode->GetInteractionMode(), 0);

  QTest::keyClick(&view, Qt::Key_R);
  // The same ranges as fitToContent gives for this scatter series.
  QCOMPARE(pair(plotScene.Chart->GetXAxisRange()), QList<double>({ 2.0, 8.0 }));
  QCOMPARE(pair(plotScene.Chart->GetYAxisRange()), QList<double>({ -1.0, 3.0 }));

  vtkPlot* plot = view.chart()->GetPlot(0);
  // Set on the plot directly, so there is something to clear without a mouse selection.
  plot->SetSelection(selectionOf({ 1, 2 }));
  QTest::keyClick(&view, Qt::Key_U);
  // Cleared may mean no array or an empty one; either is accepted.
  QVERIFY(!plot->GetSelection() || plot->GetSelection()->GetNumberOfValues() == 0);
}

void qKivoPlotViewTest::interactionModeBindsTheMouse()
{
  PlotScene plotScene;
  qKivoPlotView view;
  showScene(view, plotScene);
  vtkChartXY* chart = view.chart();
  // The bindings of the default mode, in force as soon as the nodes are shown. They are read from
  // the chart, so the widget need not be visible.
  QCOMPARE(chart->GetActionToButton(vtkChart::PAN), int(vtkContextMouseEvent::LEFT_BUTTON));
  QCOMPARE(chart->GetActionToButton(vtkChart::ZOOM), int(vtkContextMouseEvent::MIDDLE_BUTTON));

  plotScene.ViewNode->SetInteractionMode(vtkKivoPlotViewNode::InteractionModeFreehandSelectPoints);
  QCOMPARE(chart->GetActionToButton(vtkChart::SELECT_POLYGON),
           int(vtkContextMouseEvent::LEFT_BUTTON));
  // Selecting takes over the left button here, so panning moves to the middle one.
  QCOMPARE(chart->GetActionToButton(vtkChart::PAN), int(vtkContextMouseEvent::MIDDLE_BUTTON));

  plotScene.ViewNode->SetInteractionMode(vtkKivoPlotViewNode::InteractionModeMovePoints);
  QCOMPARE(chart->GetActionToButton(vtkChart::CLICK_AND_DRAG),
           int(vtkContextMouseEvent::LEFT_BUTTON));
  // Plain clicks must not select while points are being moved.
  QCOMPARE(chart->GetClickActionToButton(vtkChart::SELECT), int(vtkContextMouseEvent::NO_BUTTON));
  QCOMPARE(chart->GetActionToButton(vtkChart::ZOOM_AXIS), int(vtkContextMouseEvent::RIGHT_BUTTON));

  // An unknown mode leaves the bindings of the last known one.
  plotScene.ViewNode->SetInteractionMode(7);
  QCOMPARE(chart->GetActionToButton(vtkChart::CLICK_AND_DRAG),
           int(vtkContextMouseEvent::LEFT_BUTTON));
  QCOMPARE(chart->GetClickActionToButton(vtkChart::SELECT), int(vtkContextMouseEvent::NO_BUTTON));

  // Points move along an axis only when both the view node and the chart node allow it.
  QVERIFY(chart->GetDragPointAlongX() && chart->GetDragPointAlongY());
  // Each node switches off one direction that the other still allows, so a direction governed by
  // just one of the nodes would fail the check.
  plotScene.ViewNode->SetEnablePointMoveAlongX(false);
  plotScene.Chart->SetEnablePointMoveAlongY(false);
  QVERIFY(!chart->GetDragPointAlongX() && !chart->GetDragPointAlongY());
}

//----------------------------------------------------------------------------
void qKivoPlotViewTest::saveAsSVGWritesBesideTheName()
{
  PlotScene plotScene;
  plotScene.Chart->SetTitle("Exported");
  qKivoPlotView view;
  showScene(view, plotScene);
  QVERIFY(ctkShowAndSettle(view, ViewSize));
  QTemporaryDir folder;
  QVERIFY(folder.isValid());

  // The given suffix is replaced, not extended: x.png is written as x.svg, and no x.png may
  // appear.
  QVERIFY(view.saveAsSVG(folder.filePath("x.png")));
  QVERIFY(!QFileInfo::exists(folder.filePath("x.png")));
  const QString svg = folder.filePath("x.svg");
  QVERIFY(QFileInfo(svg).size() > 0);
  QSvgRenderer renderer(svg);
  QVERIFY(renderer.isValid());
  // The series is in the drawing, not only the texts.
  QImage drawing(ViewSize, QImage::Format_RGB32);
  // A new QImage has undefined content, so without the fill the red count could come from leftover
  // memory.
  drawing.fill(Qt::white);
  QPainter painter(&drawing);
  renderer.render(&painter);
  // Painting has to be finished before the image is saved and counted.
  painter.end();
  drawing.save("export.png");
  QVERIFY(countRed(drawing) > 100);
  QFile file(svg);
  QVERIFY(file.open(QIODevice::ReadOnly));
  // The title is found as plain characters, so the export must write text as text and not as
  // outlines.
  QVERIFY(file.readAll().contains("Exported"));
  // The view goes on drawing after the export.
  QVERIFY(countRed(ctkReadBack(view)) > 100);
}

void qKivoPlotViewTest::saveAsSVGReportsAnUnwritableFile()
{
  PlotScene plotScene;
  qKivoPlotView view;
  showScene(view, plotScene);
  QVERIFY(ctkShowAndSettle(view, ViewSize));
  QTemporaryDir folder;
  // The folder "missing" is never created, so the file cannot be opened for writing.
  const QString missing = folder.filePath("missing/plot.svg");
  // Started after the view is up, so the single warning expected below can come from the export
  // alone.
  halvaneWarningCollector warnings;
  QVERIFY(!view.saveAsSVG(missing));
  QCOMPARE(warnings.warnings().size(), 1);
  QVERIFY2(warnings.warnings().at(0).contains(folder.filePath("missing/plot.svg")),
           qPrintable(warnings.warnings().at(0)));
}

//----------------------------------------------------------------------------
void qKivoPlotViewTest::dataSelectedCarriesSelectedPlotsOnly()
{
  PlotScene plotScene;
  vtkKivoPlotSeriesNode* second = plotScene.addSeries("Second", "number");
  plotScene.Chart->AddAndObservePlotSeriesNodeID(second->GetID());
  qKivoPlotView view;
  showScene(view, plotScene);
  QCOMPARE(view.chart()->GetNumberOfPlots(), vtkIdType(2));

  QSignalSpy selected(&view, &qKivoPlotView::dataSelected);
  // Kept in a local pointer so that the very same object can be looked for in the signal.
  vtkSmartPointer<vtkIdTypeArray> selection = selectionOf({ 3, 4 });
  view.chart()->GetPlot(1)->SetSelection(selection);
  // Raised by hand in place of a mouse selection; the view gathers the selections of its plots
  // when the chart reports this event.
  view.chart()->InvokeEvent(vtkCommand::SelectionChangedEvent);
  QCOMPARE(selected.count(), 1);
  auto* ids = selected.at(0).at(0).value<vtkStringArray*>();
  auto* selections = selected.at(0).at(1).value<vtkCollection*>();
  // The first plot has no selection, so neither list may have an entry for it.
  QCOMPARE(ids->GetNumberOfValues(), vtkIdType(1));
  QCOMPARE(QString::fromStdString(ids->GetValue(0)), QString(second->GetID()));
  QCOMPARE(selections->GetNumberOfItems(), 1);
  // The view passes on the plot's own array, not a copy of it.
  QCOMPARE(selections->GetItemAsObject(0), static_cast<vtkObject*>(selection));
}

void qKivoPlotViewTest::dataSelectedObjectsOutliveTheEmission()
{
  // Both objects used to be deleted as soon as the emission returned, so a queued receiver
  // read freed memory.
  PlotScene plotScene;
  // Weak pointers show when the objects die without extending their lives, which strong ones would
  // do.
  vtkWeakPointer<vtkStringArray> ids;
  vtkWeakPointer<vtkCollection> selections;
  QStringList queuedIDs;
  {
    qKivoPlotView view;
    showScene(view, plotScene);
    // Declared after the view, so it goes away first. Its connections and any call still queued
    // for it go with it.
    QObject receiver;
    // Runs inside the emission and notes the objects, so that their lifetime can be followed
    // afterwards.
    QObject::connect(&view, &qKivoPlotView::dataSelected, &receiver,
                     [&](vtkStringArray* seriesIDs, vtkCollection* selectionCol)
                     {
                       ids = seriesIDs;
                       selections = selectionCol;
                     });
    // The queued call copies the pointers, not the objects, and reads the array once the event
    // loop runs, long after the emission has returned.
    QObject::connect(
      &view, &qKivoPlotView::dataSelected, &receiver,
      [&](vtkStringArray* seriesIDs, vtkCollection*)
      { queuedIDs << QString::fromStdString(seriesIDs->GetValue(0)); },
      Qt::QueuedConnection);
    view.chart()->GetPlot(0)->SetSelection(selectionOf({ 1 }));
    view.chart()->InvokeEvent(vtkCommand::SelectionChangedEvent);
    QVERIFY(ids && selections);
    // Spins the event loop until the queued call has arrived; a plain comparison would still see
    // an empty list.
    QTRY_COMPARE(queuedIDs, QStringList({ plotScene.Series->GetID() }));
    QVERIFY(ids && selections);

    // The next selection releases the previous objects.
    vtkWeakPointer<vtkStringArray> previousIDs = ids;
    // The selection is unchanged, but each report makes a fresh pair of objects. The queued call
    // for this one is never delivered, as the receiver is destroyed first.
    view.chart()->InvokeEvent(vtkCommand::SelectionChangedEvent);
    QVERIFY(!previousIDs);
    QVERIFY(ids);
  }
  // So does the view's destruction.
  QVERIFY(!ids && !selections);
}

//----------------------------------------------------------------------------
void qKivoPlotViewTest::sceneChangesDropForeignViewNode()
{
  PlotScene plotScene;
  PlotScene otherScene;
  qKivoPlotView view;
  QSignalSpy sceneChanged(&view, &qKivoPlotView::kivoSceneChanged);
  showScene(view, plotScene);
  view.setKivoScene(plotScene.Scene);
  // Setting the scene it already has emits nothing, so the count stays at one.
  QCOMPARE(sceneChanged.count(), 1);
  QCOMPARE(view.kivoPlotViewNode(), plotScene.ViewNode);

  view.setKivoScene(otherScene.Scene);
  QCOMPARE(sceneChanged.count(), 2);
  QVERIFY(!view.kivoPlotViewNode());
  // Without a view node there is no size to suggest, and the hint is Qt's invalid size.
  QVERIFY(view.sizeHint() == QSize(-1, -1));

  // A view going away lets go of its scene and says so.
  QList<vtkKivoScene*> scenes;
  // Made on the heap so that the test decides when the destructor runs.
  auto* doomed = new qKivoPlotView;
  showScene(*doomed, plotScene);
  // Connected after the scene was set, so just the signal from the destruction is recorded.
  QObject::connect(doomed, &qKivoPlotView::kivoSceneChanged,
                   [&scenes](vtkKivoScene* scene) { scenes << scene; });
  delete doomed;
  QCOMPARE(scenes, QList<vtkKivoScene*>({ nullptr }));
}

int main(int argc, char* argv[])
{
  // Must be set before the application exists, so that each OpenGL context made later has the
  // version and profile VTK needs.
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  qKivoPlotViewTest test;
  // qExec returns the number of failed test functions, so the process exits with zero when all
  // have passed.
  return QTest::qExec(&test, argc, argv);
}

#include "qKivoPlotViewTest.moc"
