/*
 * Checks three things around a table view: plotting the selected columns, the controller bar with
 * its table selector and buttons, and the widget that joins bar and view. The plot tests select
 * cells in a prepared scene, call plotSelection() and then look at the active chart, its series
 * nodes, the layout and the plot view; where plotting is refused they compare the states of the
 * scene's nodes before and after. The controller tests change the view node, the table or a button
 * and check that the others follow, and that merely showing a node writes nothing into it. Two
 * fixtures set up the scenes, and each keeps plain pointers to nodes that the scene holds.
 */
#include "qKivoTableWidget.h"

#include "halvaneWarningCollector.h"
#include "qKivoNodeComboBox.h"
#include "qKivoTableModel.h"
#include "qKivoTableView.h"
#include "qKivoTableViewControllerWidget.h"
#include "halvaneVTKOutputCollector.h"

#include <QAction>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <vtkBitArray.h>
#include <vtkDoubleArray.h>
#include <vtkKivoLayoutNode.h>
#include <vtkKivoPlotChartNode.h>
#include <vtkKivoPlotSeriesNode.h>
#include <vtkKivoPlotViewNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoSelectionNode.h>
#include <vtkKivoSliceNode.h>
#include <vtkKivoTableNode.h>
#include <vtkKivoTableViewNode.h>
#include <vtkNew.h>
#include <vtkStringArray.h>
#include <vtkTable.h>

#include <vector>

namespace
{
/// Answers the plot warnings instead of a box, and keeps them.
class AnsweringTableView : public qKivoTableView
{
public:
  QStringList Warnings;

protected:
  // A real message box would wait for a click and stop the test run.
  void warnUser(const QString& title, const QString& text) override
  {
    // Title and text are joined as "title: text", the form in which the data rows spell the
    // expected warnings.
    this->Warnings << title + ": " + text;
  }
};

/// Columns of the plotted table, in this order.
const QStringList ColumnNames = { "x", "y", "z", "label", "name", "done", "Markups length" };

/// A scene with the selection node, a layout node at arrangement 3, the plot view "PlotView1"
/// and a table of numeric, text and bit columns shown in a table view.
struct PlotFixture
{
  PlotFixture()
  {
    vtkNew<vtkKivoSelectionNode> selection;
    // The local smart pointer ends with the constructor. The node lives on because the scene holds
    // it, so the plain pointer is good for as long as the node stays in the scene.
    this->Selection = vtkKivoSelectionNode::SafeDownCast(this->Scene->AddNode(selection));
    vtkNew<vtkKivoLayoutNode> layout;
    this->Layout = vtkKivoLayoutNode::SafeDownCast(this->Scene->AddNode(layout));
    // This arrangement has no plot view, so a plot has to switch the layout, and a refused plot
    // can be told by the arrangement staying as it is.
    this->Layout->SetViewArrangement(vtkKivoLayoutNode::KivoLayoutOneUp3DView);
    vtkNew<vtkKivoPlotViewNode> plotView;
    plotView->SetLayoutName("PlotView1");
    this->PlotView = vtkKivoPlotViewNode::SafeDownCast(this->Scene->AddNode(plotView));

    vtkNew<vtkTable> data;
    for (const QString& name : ColumnNames)
    {
      vtkSmartPointer<vtkAbstractArray> column;
      // The column's name decides its type: "label" and "name" hold text, "done" holds bits, and
      // the other four hold numbers.
      if (name == "label" || name == "name")
      {
        column = vtkSmartPointer<vtkStringArray>::New();
      }
      else if (name == "done")
      {
        column = vtkSmartPointer<vtkBitArray>::New();
      }
      else
      {
        column = vtkSmartPointer<vtkDoubleArray>::New();
      }
      column->SetName(name.toUtf8().constData());
      // The three values of a column are not set; the tests look at names, types and nodes, not at
      // the numbers.
      column->SetNumberOfTuples(3);
      data->AddColumn(column);
    }
    vtkNew<vtkKivoTableNode> table;
    table->SetName("Measurements");
    table->SetAndObserveTable(data);
    table->SetUseColumnNameAsColumnHeader(true);
    this->Table = vtkKivoTableNode::SafeDownCast(this->Scene->AddNode(table));

    this->View.setKivoScene(this->Scene);
    this->View.setKivoTableNode(this->Table);
  }

  /// Selects one cell of each named column, in this order.
  void select(const QStringList& columns, int row = 0)
  {
    // The cells are added one by one in the order given, and that order matters: the first numeric
    // column can become the X axis. The index is the place in ColumnNames, which is right only
    // while the view is not transposed and the first column is not used as row header.
    this->View.clearSelection();
    for (const QString& column : columns)
    {
      this->View.selectionModel()->select(
        this->View.model()->index(row, ColumnNames.indexOf(column)), QItemSelectionModel::Select);
    }
  }

  // Looked up anew on each call through the selection node, since a plot may create the chart. The
  // result is null while no chart is active.
  vtkKivoPlotChartNode* activeChart()
  {
    const char* id = this->Selection->GetActivePlotChartID();
    return vtkKivoPlotChartNode::SafeDownCast(id ? this->Scene->GetNodeByID(id) : nullptr);
  }
  // Needs an active chart, as the pointer is used unchecked; seriesNames() tests for one before
  // each call.
  vtkKivoPlotSeriesNode* series(int n) { return this->activeChart()->GetNthPlotSeriesNode(n); }
  QStringList seriesNames()
  {
    QStringList names;
    // Without an active chart the loop does not start and the list stays empty.
    for (int n = 0; this->activeChart() && n < this->activeChart()->GetNumberOfPlotSeriesNodes();
         ++n)
    {
      names << QString::fromUtf8(this->series(n)->GetName());
    }
    return names;
  }
  /// Every node's ID and modification time: equal lists mean that no node changed.
  QStringList nodeStates()
  {
    // An added or removed node changes the length of the list, and a modified node changes the
    // number after its "@". VTK times only grow, so a value that was changed and set back is
    // noticed too.
    QStringList states;
    for (int i = 0; i < this->Scene->GetNumberOfNodes(); ++i)
    {
      vtkKivoNode* node = this->Scene->GetNthNode(i);
      states << QString("%1@%2").arg(node->GetID()).arg(node->GetMTime());
    }
    return states;
  }

  // Members are destroyed from last to first, so the view goes before the scene it shows.
  vtkNew<vtkKivoScene> Scene;
  vtkKivoSelectionNode* Selection = nullptr;
  vtkKivoLayoutNode* Layout = nullptr;
  vtkKivoPlotViewNode* PlotView = nullptr;
  vtkKivoTableNode* Table = nullptr;
  AnsweringTableView View;
};

/// A table view node showing a table, and a controller bar over a table view showing it.
struct ControllerFixture
{
  ControllerFixture()
  {
    this->Table = this->addTable("Table");
    this->Other = this->addTable("Other");
    vtkNew<vtkKivoTableViewNode> viewNode;
    viewNode->SetLayoutName("TableView1");
    viewNode->SetLayoutLabel("T");
    this->ViewNode = vtkKivoTableViewNode::SafeDownCast(this->Scene->AddNode(viewNode));
    // The table was added to the scene first, as it has an ID to refer to only from then on.
    this->ViewNode->SetTableNodeID(this->Table->GetID());

    // The bar gets its view first; then view and bar are each given the same scene and the same
    // view node.
    this->Controller.setTableView(&this->View);
    this->View.setKivoScene(this->Scene);
    this->View.setKivoTableViewNode(this->ViewNode);
    this->Controller.setKivoScene(this->Scene);
    this->Controller.setKivoTableViewNode(this->ViewNode);
  }

  // Makes a table with a column and a row and returns the pointer from the scene, which keeps the
  // node alive after the local pointer is gone.
  vtkKivoTableNode* addTable(const char* name)
  {
    vtkNew<vtkKivoTableNode> table;
    table->SetName(name);
    table->AddColumn(nullptr);
    table->AddEmptyRow();
    return vtkKivoTableNode::SafeDownCast(this->Scene->AddNode(table));
  }
  // Finds a part of the bar by class and object name and gives null when either does not fit. The
  // callers use the result unchecked, so the names written in the tests have to match those set in
  // the bar.
  template<class T>
  T* child(const char* name)
  {
    return this->Controller.findChild<T*>(name);
  }
  bool enabled(const char* name) { return this->child<QWidget>(name)->isEnabled(); }

  vtkNew<vtkKivoScene> Scene;
  vtkKivoTableNode* Table = nullptr;
  vtkKivoTableNode* Other = nullptr;
  vtkKivoTableViewNode* ViewNode = nullptr;
  // The bar is declared after the view it controls, so it is destroyed first and never outlives
  // it.
  qKivoTableView View;
  qKivoTableViewControllerWidget Controller;
};
} // namespace

/// Plotting a table selection, the table view's controller bar and the table widget.
class qKivoTableWidgetTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void init() { this->VTKOutput.clear(); }
  void cleanup() { HALVANE_VERIFY_VTK_OUTPUT(this->VTKOutput); }
  void plotsTheSelectedColumns_data();
  void plotsTheSelectedColumns();
  void selectionThatCannotBePlottedChangesNothing_data();
  void selectionThatCannotBePlottedChangesNothing();
  void plotFindsChartLayoutAndPlotView_data();
  void plotFindsChartLayoutAndPlotView();
  void plotKeepsTheChartsCommonMarkerStyle();
  void plotsColumnsAsTheUserSeesThem();
  void plottingAgainReusesOnlyItsOwnSeries();
  void markupsColumnsGiveNoSeriesAndDeleteNothing();
  void plotNeedsSelectionAndLayoutNodes();

  void controllerNoneClearsTheTable();
  void controllerLockedTable();
  void controllerShowingTheViewNodeWritesNothing();
  void controllerFollowsTheViewNodesTable();
  void controllerHeaderButtonsFollowTheTable();
  void controllerForwardsCommandsToItsView();
  void controllerViewLabel();
  void controllerSceneChanges();

  void widgetTakesOnlyTableViewNodes();

private:
  /// VTK errors and warnings of each test function; unexpected ones fail it.
  halvaneVTKOutputCollector VTKOutput;
};

//----------------------------------------------------------------------------
void qKivoTableWidgetTest::plotsTheSelectedColumns_data()
{
  QTest::addColumn<QStringList>("selected");
  QTest::addColumn<int>("plotType");
  // Empty where the plot has no X column, which is the case for the line plots below.
  QTest::addColumn<QString>("xColumn");
  QTest::addColumn<QString>("labelColumn");
  QTest::addColumn<QStringList>("series");
  QTest::addColumn<int>("markerStyle");

  const int line = vtkKivoPlotSeriesNode::PlotTypeLine;
  const int scatter = vtkKivoPlotSeriesNode::PlotTypeScatter;
  const int circle = vtkKivoPlotSeriesNode::MarkerStyleCircle;
  const int square = vtkKivoPlotSeriesNode::MarkerStyleSquare;
  QTest::newRow("two numeric columns: the second against the first")
    << QStringList{ "x", "y" } << scatter << "x"
    << "" << QStringList{ "y" } << circle;
  // The column selected first becomes the X axis, not the one that stands first in the table: z is
  // the third column.
  QTest::newRow("three numeric columns: two series against the first")
    << QStringList{ "z", "x", "y" } << scatter << "z"
    << "" << QStringList{ "x", "y" } << circle;
  // A text column supplies the labels wherever it comes in the selection. The numeric x is then no
  // axis but a series of its own, beside y.
  QTest::newRow("a text column and two numeric ones: lines over the labels")
    << QStringList{ "x", "label", "y" } << line << ""
    << "label" << QStringList{ "x", "y" } << square;
  QTest::newRow("one numeric column: a line over the rows") << QStringList{ "y" } << line << ""
                                                            << "" << QStringList{ "y" } << square;
  // Without merging the repeated cells, x would be plotted against itself as well.
  QTest::newRow("cells of one column count once")
    << QStringList{ "x", "x", "y", "x" } << scatter << "x"
    << "" << QStringList{ "y" } << circle;
}

void qKivoTableWidgetTest::plotsTheSelectedColumns()
{
  QFETCH(QStringList, selected);
  QFETCH(int, plotType);
  QFETCH(QString, xColumn);
  QFETCH(QString, labelColumn);
  QFETCH(QStringList, series);
  QFETCH(int, markerStyle);

  PlotFixture f;
  f.View.clearSelection();
  // With only three rows, i % 3 spreads { x, x, y, x } over rows 0, 1, 2 and 0. Column x is thus
  // selected in two different rows, and the fourth cell is the first one again.
  for (int i = 0; i < selected.size(); ++i)
  {
    // Another row for each cell, so that repeated columns are other cells.
    f.View.selectionModel()->select(f.View.model()->index(i % 3, ColumnNames.indexOf(selected[i])),
                                    QItemSelectionModel::Select);
  }
  f.View.plotSelection();

  QVERIFY(f.View.Warnings.isEmpty());
  QCOMPARE(f.seriesNames(), series);
  for (int n = 0; n < series.size(); ++n)
  {
    vtkKivoPlotSeriesNode* plotted = f.series(n);
    QCOMPARE(plotted->GetPlotType(), plotType);
    QCOMPARE(QString::fromStdString(plotted->GetYColumnName()), series[n]);
    // The node's column names are compared as they are, so an unused X or label column has to be
    // an empty name.
    QCOMPARE(QString::fromStdString(plotted->GetXColumnName()), xColumn);
    QCOMPARE(QString::fromStdString(plotted->GetLabelColumnName()), labelColumn);
    QCOMPARE(plotted->GetMarkerStyle(), markerStyle);
    QCOMPARE(plotted->GetTableNode(), f.Table);
  }
  if (series.size() == 2)
  {
    // Each series is told apart by its colour.
    double first[3], second[3];
    f.series(0)->GetColor(first);
    f.series(1)->GetColor(second);
    // One differing channel is enough; the colours themselves are not fixed by the test.
    QVERIFY(first[0] != second[0] || first[1] != second[1] || first[2] != second[2]);
  }
}

//----------------------------------------------------------------------------
void qKivoTableWidgetTest::selectionThatCannotBePlottedChangesNothing_data()
{
  QTest::addColumn<QStringList>("selected");
  QTest::addColumn<QString>("warning");

  const QString oneText = "Failed to plot data: A single 'string' type column is selected. Please "
                          "change selection or convert data type of this column to numeric using "
                          "Table module's 'Column properties' section.";
  QTest::newRow("only a text column") << QStringList{ "label" } << oneText;
  // An empty selection gets the same words as a single text column: in both there is no numeric
  // column to draw.
  QTest::newRow("nothing") << QStringList() << oneText;
  // The numeric x does not help, as only one column can give the labels. The warning lists the
  // text columns in the order label, name.
  QTest::newRow("two text columns")
    << QStringList{ "x", "label", "name" }
    << "Failed to create Plot: Multiple 'string' type of columns are selected for plotting "
       "(label, name) but only one is allowed. Please change selection or convert data type of "
       "this column to numeric using Table module's 'Column properties' section.";
  QTest::newRow("a bit column")
    << QStringList{ "x", "done" }
    << "Failed to create Plot: Type of column done is 'bit'. Plotting of these types are "
       "currently not supported. Please convert the data type of this column to numeric using "
       "Table module's Column properties section, or select different columns for plotting.";
}

void qKivoTableWidgetTest::selectionThatCannotBePlottedChangesNothing()
{
  QFETCH(QStringList, selected);
  QFETCH(QString, warning);

  PlotFixture f;
  f.select(selected);
  // Taken after the cells were selected, so that only plotSelection() can make a difference.
  const QStringList before = f.nodeStates();
  // Cuts off the title: "Failed to plot data: A single ..." leaves "A single ...". The first ": "
  // is the one that joins title and text.
  const QString text = warning.mid(warning.indexOf(": ") + 2);
  // The same text is also logged as a critical message, with the signature of the method in place
  // of the title. A plain string has to match the whole message.
  QTest::ignoreMessage(
    QtCriticalMsg, QString("void qKivoTableView::plotSelection() : " + text).toUtf8().constData());
  f.View.plotSelection();

  QCOMPARE(f.View.Warnings, QStringList{ warning });
  QCOMPARE(f.nodeStates(), before);
  // The cast gives both sides the type int, which QCOMPARE needs.
  QCOMPARE(f.Layout->GetViewArrangement(), int(vtkKivoLayoutNode::KivoLayoutOneUp3DView));
}

//----------------------------------------------------------------------------
void qKivoTableWidgetTest::plotFindsChartLayoutAndPlotView_data()
{
  QTest::addColumn<int>("arrangement");
  QTest::addColumn<bool>("activeChart");
  // Whether the plot view takes over the chart that is made active.
  QTest::addColumn<bool>("followsChart");
  QTest::addColumn<int>("expectedArrangement");

  QTest::newRow("layout without plot view: the conventional one with a plot, new chart")
    << int(vtkKivoLayoutNode::KivoLayoutOneUp3DView) << false << true
    << int(vtkKivoLayoutNode::KivoLayoutConventionalPlotView);
  QTest::newRow("table layout: the conventional one with a plot")
    << int(vtkKivoLayoutNode::KivoLayoutFourUpTableView) << true << true
    << int(vtkKivoLayoutNode::KivoLayoutConventionalPlotView);
  // This layout already contains a plot view, so the user's arrangement is not replaced.
  QTest::newRow("a layout with a plot view is kept")
    << int(vtkKivoLayoutNode::KivoLayoutFourUpQuantitativeView) << true << true
    << int(vtkKivoLayoutNode::KivoLayoutFourUpQuantitativeView);
  // No chart is active here either, so one is created and made active, but the plot view is not
  // given it.
  QTest::newRow("a plot view that does not follow keeps its chart")
    << int(vtkKivoLayoutNode::KivoLayoutThreeOverThreePlotView) << false << false
    << int(vtkKivoLayoutNode::KivoLayoutThreeOverThreePlotView);
}

void qKivoTableWidgetTest::plotFindsChartLayoutAndPlotView()
{
  QFETCH(int, arrangement);
  QFETCH(bool, activeChart);
  QFETCH(bool, followsChart);
  QFETCH(int, expectedArrangement);

  PlotFixture f;
  f.Layout->SetViewArrangement(arrangement);
  f.PlotView->SetDoPropagatePlotChartSelection(followsChart);
  vtkKivoPlotChartNode* chart = nullptr;
  if (activeChart)
  {
    vtkNew<vtkKivoPlotChartNode> newChart;
    chart = vtkKivoPlotChartNode::SafeDownCast(f.Scene->AddNode(newChart));
    f.Selection->SetActivePlotChartID(chart->GetID());
  }
  // Either 0 or 1, depending on whether the data row made a chart. Below, a plot without a chart
  // must bring 0 to 1, and one with a chart must leave 1 as it is.
  const int charts = f.Scene->GetNumberOfNodesByClass("vtkKivoPlotChartNode");
  f.select({ "x", "y" });
  f.View.plotSelection();

  QCOMPARE(f.Layout->GetViewArrangement(), expectedArrangement);
  QVERIFY(f.activeChart());
  QCOMPARE(f.Scene->GetNumberOfNodesByClass("vtkKivoPlotChartNode"), charts + (chart ? 0 : 1));
  if (chart)
  {
    QCOMPARE(f.activeChart(), chart);
  }
  // A plot view that does not follow had no chart before and still has none.
  QCOMPARE(f.PlotView->GetPlotChartNode(), followsChart ? f.activeChart() : nullptr);
  QCOMPARE(f.seriesNames(), QStringList{ "y" });
}

//----------------------------------------------------------------------------
void qKivoTableWidgetTest::plotKeepsTheChartsCommonMarkerStyle()
{
  PlotFixture f;
  // Plots y and z against x, so the chart has two series whose markers can be set together.
  f.select({ "x", "y", "z" });
  f.View.plotSelection();
  f.activeChart()->SetPropertyToAllPlotSeriesNodes(vtkKivoPlotChartNode::PlotMarkerStyle,
                                                   "Diamond");

  // A text and a numeric column give a line plot, whose markers would be squares by default.
  // Column x was the axis before and had no series in the first plot, so a diamond can only come
  // from the chart's common style.
  f.select({ "label", "x" });
  f.View.plotSelection();
  QCOMPARE(f.seriesNames(), QStringList{ "x" });
  QCOMPARE(f.series(0)->GetMarkerStyle(), int(vtkKivoPlotSeriesNode::MarkerStyleDiamond));
}

//----------------------------------------------------------------------------
void qKivoTableWidgetTest::plotsColumnsAsTheUserSeesThem()
{
  PlotFixture f;
  // The first column is the row header: the first visible column is table column 1.
  f.Table->SetUseFirstColumnAsRowHeader(true);
  // Brings the model up to date with the new header setting before an index is taken from it.
  f.View.tableModel()->updateModelFromKivo();
  // Selected directly and not with select(), which would count the hidden first column. Model
  // column 0 is now table column 1, the y.
  f.View.selectionModel()->select(f.View.model()->index(0, 0), QItemSelectionModel::Select);
  f.View.plotSelection();
  // A plot by model column would have given x.
  QCOMPARE(f.seriesNames(), QStringList{ "y" });

  // Transposed, a model row shows a table column.
  f.Table->SetUseFirstColumnAsRowHeader(false);
  f.View.setTransposed(true);
  f.View.clearSelection();
  f.View.selectionModel()->select(f.View.model()->index(2, 1), QItemSelectionModel::Select);
  f.View.plotSelection();
  // Model row 2 stands for table column 2, the z; model column 1 is just one of its rows and does
  // not matter.
  QCOMPARE(f.seriesNames(), QStringList{ "z" });
}

//----------------------------------------------------------------------------
void qKivoTableWidgetTest::plottingAgainReusesOnlyItsOwnSeries()
{
  PlotFixture f;
  // A series of the user's with the name a plot of "y" would get.
  vtkNew<vtkKivoPlotSeriesNode> userSeries;
  userSeries->SetName("y");
  userSeries->SetYColumnName("y");
  userSeries->SetColor(0.1, 0.2, 0.3);
  f.Scene->AddNode(userSeries);
  // Read after the node was added, as joining the scene may itself modify it.
  const vtkMTimeType userSeriesTime = userSeries->GetMTime();

  f.select({ "x", "y" });
  f.View.plotSelection();
  vtkKivoPlotSeriesNode* plotted = f.series(0);
  // A matching name is not enough to reuse a series: the user's y stays out of the chart and is
  // not touched.
  QVERIFY(plotted != userSeries.GetPointer());
  QCOMPARE(plotted->GetYColumnName(), std::string("y"));
  QCOMPARE(userSeries->GetMTime(), userSeriesTime);
  double color[3];
  plotted->GetColor(color);

  // Another selection replaces the chart's series; the dropped one stays in the scene.
  f.select({ "x", "z" });
  f.View.plotSelection();
  QCOMPARE(f.seriesNames(), QStringList{ "z" });
  // The pointer is used again below, which is sound only because the dropped series is still in
  // the scene. The comparison turns the returned number into a bool.
  QCOMPARE(f.Scene->IsNodePresent(plotted) > 0, true);

  f.select({ "x", "y" });
  f.View.plotSelection();
  // Plotting y again finds the very node of the first plot instead of making a second one.
  QCOMPARE(f.series(0), plotted);
  double again[3];
  plotted->GetColor(again);
  // The reused series keeps the colour it was given the first time, so a column does not change
  // colour from plot to plot.
  QCOMPARE(QVector<double>({ again[0], again[1], again[2] }),
           QVector<double>({ color[0], color[1], color[2] }));
  QCOMPARE(userSeries->GetMTime(), userSeriesTime);
  // These are the user's y, the plotted y and the plotted z; the third plot added none.
  QCOMPARE(f.Scene->GetNumberOfNodesByClass("vtkKivoPlotSeriesNode"), 3);
}

//----------------------------------------------------------------------------
void qKivoTableWidgetTest::markupsColumnsGiveNoSeriesAndDeleteNothing()
{
  PlotFixture f;
  // A series named after the column, referencing a node that references others as "Markups".
  vtkNew<vtkKivoTableNode> measured;
  f.Scene->AddNode(measured);
  vtkNew<vtkKivoTableNode> markups;
  f.Scene->AddNode(markups);
  measured->AddNodeReferenceID("Markups", markups->GetID());
  vtkNew<vtkKivoPlotSeriesNode> series;
  series->SetName("Markups length");
  f.Scene->AddNode(series);
  // Builds the chain from series to measured to markups, each link under the role "Markups". The
  // series has the name a plot of the column would look for.
  series->AddNodeReferenceID("Markups", measured->GetID());
  const int nodes = f.Scene->GetNumberOfNodes();

  // Column x is the axis and y becomes a series. The third column is numeric as well, but gives
  // none because of its name.
  f.select({ "x", "y", "Markups length" });
  f.View.plotSelection();
  QCOMPARE(f.seriesNames(), QStringList{ "y" });
  // The new chart and the series of y; nothing removed.
  QCOMPARE(f.Scene->GetNumberOfNodes(), nodes + 2);
  QVERIFY(f.Scene->IsNodePresent(series));
  // The references between the existing nodes have to survive too, not just the nodes.
  QCOMPARE(measured->GetNodeReference("Markups"), markups.GetPointer());
}

//----------------------------------------------------------------------------
void qKivoTableWidgetTest::plotNeedsSelectionAndLayoutNodes()
{
  PlotFixture f;
  f.select({ "x", "y" });
  // The scene gives the node up here, so f.Layout must not be used from this point on.
  f.Scene->RemoveNode(f.Layout);
  // Taken after the removal, so that the missing node itself is not seen as a change.
  QStringList before = f.nodeStates();
  QTest::ignoreMessage(QtCriticalMsg, "void qKivoTableView::plotSelection() : Unable to get "
                                      "layout node!");
  f.View.plotSelection();
  QCOMPARE(f.nodeStates(), before);

  // Now both nodes are missing, and it is the selection node that is reported.
  f.Scene->RemoveNode(f.Selection);
  before = f.nodeStates();
  QTest::ignoreMessage(QtWarningMsg,
                       "qKivoTableView::plotSelection failed: invalid selection Node");
  f.View.plotSelection();
  QCOMPARE(f.nodeStates(), before);
  // A scene without these nodes is logged but not shown to the user in a box.
  QVERIFY(f.View.Warnings.isEmpty());

  AnsweringTableView withoutTable;
  // The message is compared as a whole, so the doubled spaces around the signature belong to it.
  QTest::ignoreMessage(QtWarningMsg, "qKivoTableView:: void qKivoTableView::plotSelection() "
                                     " failed: invalid node");
  withoutTable.plotSelection();
}

//----------------------------------------------------------------------------
void qKivoTableWidgetTest::controllerNoneClearsTheTable()
{
  ControllerFixture f;
  QVERIFY(f.enabled("LockTableButton"));
  QVERIFY(f.enabled("PasteButton"));
  auto* selector = f.child<qKivoNodeComboBox>("tableComboBox");
  QCOMPARE(selector->currentNode(), f.Table);

  // The user picks "None".
  selector->setCurrentNodeID(QString());
  // The choice goes from the selector into the view node, and from there to the view, which then
  // shows no table.
  QVERIFY(!f.ViewNode->GetTableNodeID());
  QVERIFY(!f.View.kivoTableNode());
  for (const char* name : { "LockTableButton", "CopyButton", "PasteButton", "EditControlsFrame" })
  {
    // The message names the control, as all four are checked by the same line.
    QVERIFY2(!f.enabled(name), name);
  }
  // Plotting stays available without a table; the bar does not switch this button off.
  QVERIFY(f.enabled("PlotButton"));

  // Choosing a table shows it and edits it.
  selector->setCurrentNode(f.Other);
  // The IDs are C strings; wrapping them compares their text and not their addresses.
  QCOMPARE(QString(f.ViewNode->GetTableNodeID()), QString(f.Other->GetID()));
  QCOMPARE(f.View.kivoTableNode(), f.Other);
  QVERIFY(f.enabled("EditControlsFrame"));
}

//----------------------------------------------------------------------------
void qKivoTableWidgetTest::controllerLockedTable()
{
  ControllerFixture f;
  auto* lockButton = f.child<QPushButton>("LockTableButton");
  QCOMPARE(lockButton->toolTip(), QString("Click to lock this table to prevent modification of "
                                          "the values in the user interface"));
  // Locked from outside and not by the button, so the bar has to notice the change in the table.
  // The tool tip tells what the next click will do.
  f.Table->SetLocked(true);
  QCOMPARE(lockButton->toolTip(),
           QString("Click to unlock this table so that values can be modified"));
  QVERIFY(!f.enabled("PasteButton"));
  QVERIFY(!f.enabled("EditControlsFrame"));
  // Copying and plotting only read the table, so a lock leaves them on.
  QVERIFY(f.enabled("CopyButton"));
  QVERIFY(f.enabled("PlotButton"));

  QTest::mouseClick(lockButton, Qt::LeftButton);
  QVERIFY(!f.Table->GetLocked());
  QVERIFY(f.enabled("PasteButton"));
  QVERIFY(f.enabled("EditControlsFrame"));
  // The same button locks and unlocks, each click turning the table's present state round.
  QTest::mouseClick(lockButton, Qt::LeftButton);
  QVERIFY(f.Table->GetLocked());
}

//----------------------------------------------------------------------------
void qKivoTableWidgetTest::controllerShowingTheViewNodeWritesNothing()
{
  // The selector does not list a table hidden from editors: showing a view node of that table
  // used to pick "None" and wipe the view node's table.
  ControllerFixture f;
  vtkNew<vtkKivoTableNode> hidden;
  hidden->SetHideFromEditors(true);
  f.Scene->AddNode(hidden);
  vtkNew<vtkKivoTableViewNode> viewNode;
  // The hidden table is in the scene already and has its ID, so the view node can refer to it
  // before it is added itself.
  viewNode->SetTableNodeID(hidden->GetID());
  f.Scene->AddNode(viewNode);
  const vtkMTimeType shownTime = viewNode->GetMTime();

  f.Controller.setKivoTableViewNode(viewNode);
  // An unchanged time shows that nothing was written at all, not even the same ID once more.
  QCOMPARE(viewNode->GetMTime(), shownTime);
  QCOMPARE(QString(viewNode->GetTableNodeID()), QString(hidden->GetID()));
  // The controller edits the table the view shows.
  QVERIFY(f.enabled("LockTableButton"));
  QTest::mouseClick(f.child<QPushButton>("LockTableButton"), Qt::LeftButton);
  // The selector cannot show this table, so the bar must take it from the view node; otherwise the
  // click would lock the fixture's first table.
  QVERIFY(hidden->GetLocked());
  QVERIFY(!f.Table->GetLocked());
}

//----------------------------------------------------------------------------
void qKivoTableWidgetTest::controllerFollowsTheViewNodesTable()
{
  ControllerFixture f;
  auto* selector = f.child<qKivoNodeComboBox>("tableComboBox");
  // Only the view node is changed, as other code might do it; the selector and the stored table
  // have to follow.
  f.ViewNode->SetTableNodeID(f.Other->GetID());
  QCOMPARE(selector->currentNode(), f.Other);
  // The stored table is the new one: its lock button acts on it.
  QTest::mouseClick(f.child<QPushButton>("LockTableButton"), Qt::LeftButton);
  QVERIFY(f.Other->GetLocked());
  QVERIFY(!f.Table->GetLocked());
  QCOMPARE(f.Controller.viewLabel(), QString("T"));
  QCOMPARE(f.Controller.findChild<QLabel*>("ViewLabel")->text(), QString("T"));
}

//----------------------------------------------------------------------------
void qKivoTableWidgetTest::controllerHeaderButtonsFollowTheTable()
{
  ControllerFixture f;
  auto* firstRow = f.child<QToolButton>("LockFirstRowButton");
  auto* firstColumn = f.child<QToolButton>("LockFirstColumnButton");
  QCOMPARE(firstRow->isChecked(), false);
  QCOMPARE(firstColumn->isChecked(), false);
  // Set in the table itself, so the button is checked by the table's change and not by a click.
  f.Table->SetUseFirstColumnAsRowHeader(true);
  QCOMPARE(firstColumn->isChecked(), true);

  // Clicking goes through the view into the table.
  QTest::mouseClick(firstRow, Qt::LeftButton);
  // The view is not transposed, so its first row stands for the column names.
  QCOMPARE(f.Table->GetUseColumnNameAsColumnHeader(), true);
  QCOMPARE(firstRow->isChecked(), true);
}

//----------------------------------------------------------------------------
void qKivoTableWidgetTest::controllerForwardsCommandsToItsView()
{
  ControllerFixture f;
  const int rows = f.Table->GetNumberOfRows();
  const int columns = f.Table->GetNumberOfColumns();
  QTest::mouseClick(f.child<QToolButton>("RowInsertButton"), Qt::LeftButton);
  QTest::mouseClick(f.child<QToolButton>("ColumnInsertButton"), Qt::LeftButton);
  QCOMPARE(f.Table->GetNumberOfRows(), rows + 1);
  QCOMPARE(f.Table->GetNumberOfColumns(), columns + 1);

  // This bar has no table view, so each command it forwards warns with its own name. The warnings
  // thus show which command a button or an action is tied to.
  qKivoTableViewControllerWidget alone;
  const QStringList commands = { "insertColumn",  "deleteColumn",      "insertRow",
                                 "deleteRow",     "copySelection",     "pasteSelection",
                                 "plotSelection", "setFirstRowLocked", "setFirstColumnLocked" };
  QStringList expected;
  {
    // Lives only inside this block, so that it has stopped collecting before the comparisons
    // below.
    halvaneWarningCollector warnings;
    for (QAbstractButton* button : alone.findChildren<QAbstractButton*>())
    {
      const QString name = button->objectName();
      // Takes the insert, delete and header lock buttons. LockTableButton does not match, as it
      // acts on the table and not through the view.
      if (name.endsWith("InsertButton") || name.endsWith("DeleteButton") ||
          name.startsWith("LockFirst"))
      {
        button->click();
      }
    }
    // Adds the copy, paste and plot commands, whose buttons the names above pass over.
    for (QAction* action : alone.actions())
    {
      action->trigger();
    }
    for (QString warning : warnings.warnings())
    {
      // Leaves the bare command: "qKivoTableViewControllerWidgetPrivate::insertRow failed:
      // TableView is invalid" becomes "insertRow".
      expected << warning.remove("qKivoTableViewControllerWidgetPrivate::")
                    .remove(" failed: TableView is invalid");
    }
  }
  QCOMPARE(QSet<QString>(expected.begin(), expected.end()),
           QSet<QString>(commands.begin(), commands.end()));
  // The sets ignore order and repeats, so the count is what catches a command that was sent twice.
  QCOMPARE(expected.size(), commands.size());
}

//----------------------------------------------------------------------------
void qKivoTableWidgetTest::controllerViewLabel()
{
  ControllerFixture f;
  // The two escaped bytes are one letter in UTF-8, so this checks that a label beyond ASCII comes
  // back whole.
  f.Controller.setViewLabel(QString::fromUtf8("Tabelle \xc3\xa4"));
  QCOMPARE(f.Controller.viewLabel(), QString::fromUtf8("Tabelle \xc3\xa4"));

  qKivoTableViewControllerWidget alone;
  // The label shown before any view node is set.
  QCOMPARE(alone.findChild<QLabel*>("ViewLabel")->text(), QString("1"));
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("qKivoTableViewControllerWidget::"
                                                         "setViewLabel\\(.* failed: must set view "
                                                         "node first$"));
  alone.setViewLabel("X");
  QTest::ignoreMessage(
    QtCriticalMsg, QRegularExpression("^QString qKivoTableViewControllerWidget::viewLabel\\(\\) "
                                      "const  failed: must set view node first$"));
  // The label belongs to the view node, so without one reading it fails as well and gives an empty
  // string.
  QVERIFY(alone.viewLabel().isEmpty());
}

//----------------------------------------------------------------------------
void qKivoTableWidgetTest::controllerSceneChanges()
{
  ControllerFixture f;
  auto* selector = f.child<qKivoNodeComboBox>("tableComboBox");
  const vtkMTimeType viewNodeTime = f.ViewNode->GetMTime();
  f.Controller.setKivoScene(f.Scene);
  // Taking the scene away empties the selector. That must not count as the user picking "None",
  // which would wipe the view node's table.
  f.Controller.setKivoScene(nullptr);
  QVERIFY(!selector->kivoScene());
  QCOMPARE(f.ViewNode->GetMTime(), viewNodeTime);
  QCOMPARE(QString(f.ViewNode->GetTableNodeID()), QString(f.Table->GetID()));
  // The scene back: the bar shows what changed meanwhile.
  f.Table->SetLocked(true);
  f.Controller.setKivoScene(f.Scene);
  QCOMPARE(selector->currentNode(), f.Table);
  QVERIFY(!f.enabled("PasteButton"));
}

//----------------------------------------------------------------------------
void qKivoTableWidgetTest::widgetTakesOnlyTableViewNodes()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoTableViewNode> tableViewNode;
  scene->AddNode(tableViewNode);
  vtkNew<vtkKivoSliceNode> sliceNode;
  scene->AddNode(sliceNode);

  qKivoTableWidget widget;
  widget.setKivoScene(scene);
  // The widget hands its scene on to both of its parts.
  QCOMPARE(widget.tableView()->kivoScene(), scene.GetPointer());
  QCOMPARE(widget.tableController()->kivoScene(), scene.GetPointer());
  QCOMPARE(widget.viewWidget(), static_cast<QWidget*>(widget.tableView()));
  QCOMPARE(widget.controllerWidget(),
           static_cast<qKivoViewControllerBar*>(widget.tableController()));

  widget.setKivoAbstractViewNode(tableViewNode);
  QCOMPARE(widget.kivoAbstractViewNode(), tableViewNode.GetPointer());
  QCOMPARE(widget.tableController()->kivoTableViewNode(), tableViewNode.GetPointer());

  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("^virtual void qKivoTableWidget::setKivoAbstractViewNode"
                                          "\\(.*\\)  failed: Invalid view node type "
                                          "vtkKivoSliceNode . Expected node type: "
                                          "vtkKivoTableViewNode$"));
  widget.setKivoAbstractViewNode(sliceNode);
  // A node of the wrong type is not just refused: the table view node set before is dropped, in
  // the view and in the bar.
  QVERIFY(!widget.kivoAbstractViewNode());
  QVERIFY(!widget.tableController()->kivoViewNode());

  {
    // Null is a valid way to clear the view node, so unlike the slice node it must not raise a
    // warning.
    halvaneWarningCollector warnings;
    widget.setKivoTableViewNode(tableViewNode);
    widget.setKivoAbstractViewNode(nullptr);
    QVERIFY(warnings.warnings().isEmpty());
  }
  QVERIFY(!widget.kivoTableViewNode());
  QVERIFY(!widget.tableController()->kivoViewNode());

  // The widget answers with what its view holds.
  widget.tableView()->setKivoTableViewNode(tableViewNode);
  // The node was given to the view behind the widget's back and is still reported, so the widget
  // has to ask its view.
  QCOMPARE(widget.kivoTableViewNode(), tableViewNode.GetPointer());
}

// Starts a QApplication, which the widgets need, and runs the test slots in the order they are
// declared.
QTEST_MAIN(qKivoTableWidgetTest)
#include "qKivoTableWidgetTest.moc"
