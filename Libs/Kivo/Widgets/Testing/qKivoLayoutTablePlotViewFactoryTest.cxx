/*
 * Checks how the layout manager makes, names and announces table and plot views, and how data
 * travels from one to the other. A LayoutScene supplies a selection node and a two-column table.
 * The plotting tests show that table in a table view, select cells and press the plot button, then
 * find the resulting chart through the selection node. The last test also types new values into
 * cells and counts red pixels in the rendered plot, to see whether the curve lies within the axes.
 * VTK messages are collected around each test function and examined after it.
 */
#include "qKivoLayoutPlotViewFactory.h"
#include "qKivoLayoutTableViewFactory.h"

#include "ctkVTKViewTestUtilities.h"
#include "qKivoLayoutManager.h"
#include "qKivoPlotView.h"
#include "qKivoPlotViewControllerWidget.h"
#include "qKivoPlotWidget.h"
#include "qKivoTableView.h"
#include "qKivoTableViewControllerWidget.h"
#include "qKivoTableWidget.h"
#include "qKivoViewTesting.h"
#include "halvaneVTKOutputCollector.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSurfaceFormat>
#include <QTest>
#include <QToolButton>

#include <QVTKOpenGLNativeWidget.h>

#include <vtkAxis.h>
#include <vtkChartXY.h>
#include <vtkContextMapper2D.h>
#include <vtkDataObject.h>
#include <vtkDoubleArray.h>
#include <vtkKivoColorLogic.h>
#include <vtkKivoLayoutLogic.h>
#include <vtkKivoLayoutNode.h>
#include <vtkInformation.h>
#include <vtkKivoPlotChartNode.h>
#include <vtkKivoPlotSeriesNode.h>
#include <vtkKivoPlotViewNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoSelectionNode.h>
#include <vtkKivoTableNode.h>
#include <vtkKivoTableViewNode.h>
#include <vtkNew.h>
#include <vtkPlot.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkTable.h>

namespace
{
/// A layout manager in a viewport, with stand-ins for the 3D and slice views, over a scene with
/// the selection node and a table of a rising and a falling column.
struct LayoutScene
{
  LayoutScene()
  {
    vtkNew<vtkKivoSelectionNode> selection;
    // The scene holds the nodes, so plain pointers to what AddNode() returned are enough here and
    // for the table.
    this->Selection = vtkKivoSelectionNode::SafeDownCast(this->Scene->AddNode(selection));
    vtkNew<vtkTable> data;
    vtkNew<vtkDoubleArray> x;
    x->SetName("x");
    vtkNew<vtkDoubleArray> y;
    y->SetName("y");
    for (int row = 0; row < 8; ++row)
    {
      x->InsertNextValue(row);
      // For rows 0 to 7 this gives 16, 9, 4, 1, 0, 1, 4, 9, so y spans 0 to 16. The plotting test
      // relies on that span when it picks a fixed axis range of 0 to 20.
      y->InsertNextValue((row - 4) * (row - 4));
    }
    data->AddColumn(x);
    data->AddColumn(y);
    vtkNew<vtkKivoTableNode> table;
    table->SetName("Table");
    table->SetAndObserveTable(data);
    // The column names then serve as headers in the table view.
    table->SetUseColumnNameAsColumnHeader(true);
    this->Table = vtkKivoTableNode::SafeDownCast(this->Scene->AddNode(table));

    this->Viewport.resize(640, 480);
    this->Manager = new qKivoLayoutManager(&this->Viewport, nullptr);
    // Stand-ins for the manager's own 3D and slice view factories.
    this->Manager->unregisterViewFactory(this->Manager->kivoViewFactory("vtkKivoViewNode"));
    this->Manager->unregisterViewFactory(this->Manager->kivoViewFactory("vtkKivoSliceNode"));
    // Registered only after the manager's own factories were removed, because the first factory of
    // a class serves it. The table and plot factories stay the manager's own, as they are what is
    // tested.
    this->Manager->registerViewFactory(new qKivoTestViewFactory("vtkKivoViewNode"));
    this->Manager->registerViewFactory(new qKivoTestViewFactory("vtkKivoSliceNode"));
  }
  // Runs before the members are destroyed, so the manager lets go of the viewport and the scene
  // while both still exist.
  ~LayoutScene() { delete this->Manager; }

  vtkKivoLayoutNode* layoutNode() const { return this->Manager->layoutLogic()->GetLayoutNode(); }
  // Null when the selection names no chart or when the ID belongs to another kind of node. The ID
  // is tested first, so the scene is never asked for a null one.
  vtkKivoPlotChartNode* activeChart() const
  {
    const char* id = this->Selection->GetActivePlotChartID();
    return vtkKivoPlotChartNode::SafeDownCast(id ? this->Scene->GetNodeByID(id) : nullptr);
  }

  // The scene goes last: the manager and the widgets let go of it first.
  vtkNew<vtkKivoScene> Scene;
  vtkKivoSelectionNode* Selection = nullptr;
  vtkKivoTableNode* Table = nullptr;
  QWidget Viewport;
  qKivoLayoutManager* Manager = nullptr;
};

/// Red pixels of a picture within an area.
int redPixels(const QImage& image, const QRect& area)
{
  // The limits are strict, so only nearly pure red counts. A smoothed edge pixel such as (255,
  // 128, 128) is left out, which keeps the counts to the body of the line.
  return ctkCountPixels(image, area,
                        [](const QColor& color)
                        { return color.red() > 200 && color.green() < 80 && color.blue() < 80; });
}

/// The chart's plot area (within its axes) in picture coordinates, after a render.
QRect plotArea(qKivoPlotView& view)
{
  // The chart places its axes while rendering, so the corner points are up to date only after
  // this.
  view.forceRender();
  const int* bottomLeft = view.chart()->GetPoint1();
  const int* topRight = view.chart()->GetPoint2();
  const int height = view.VTKWidget()->height();
  // VTK counts y upwards from the bottom, a picture downwards from the top, so y is flipped with
  // the height. At a height of 300, corners at y 40 and 280 become a rectangle from 300 - 280 = 20
  // down to 300 - 40 = 260.
  return QRect(QPoint(bottomLeft[0], height - topRight[1]),
               QPoint(topRight[0], height - bottomLeft[1]));
}

/// Types a text into a cell of the table view through the cell's editor, then Return; whether
/// the editor took the text and closed (the delegate closes it from the event loop).
bool typeIntoCell(qKivoTableView* view, int row, int column, const QString& text)
{
  const QModelIndex index = view->model()->index(row, column);
  view->setCurrentIndex(index);
  view->edit(index);
  // While a cell is edited, indexWidget() gives its editor. Null means that editing did not start,
  // for example for a cell that cannot be edited.
  QLineEdit* editor = qobject_cast<QLineEdit*>(view->indexWidget(index));
  if (!editor)
  {
    return false;
  }
  // Selects the old text so that typing replaces it instead of adding to it.
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  // Runs the event loop until the editor is gone, or gives false at Qt's default timeout. It does
  // not look at the stored value; the caller checks that in the table node.
  return QTest::qWaitFor([view, index] { return !view->indexWidget(index); });
}
} // namespace

/// The table and plot view factories of the layout manager, and plotting from a table view to
/// a plot view of the same layout.
class qKivoLayoutTablePlotViewFactoryTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Emptied before and examined after each test function and each data row, so a message is
  // charged to the row that caused it.
  void init() { this->VTKOutput.clear(); }
  void cleanup() { HALVANE_VERIFY_VTK_OUTPUT(this->VTKOutput); }
  void managerRegistersTableThenPlotFactory();
  void widgetsAreNamedAfterTheirViews();
  void colorLogicIsTheLastSet();
  void activeViewsAreAnnounced();
  void plotFromTheTableViewShowsInThePlotView();
  void valuesTypedIntoTheTableShowWithinAutomaticAxes_data();
  void valuesTypedIntoTheTableShowWithinAutomaticAxes();

private:
  /// VTK errors and warnings of each test function; unexpected ones fail it.
  halvaneVTKOutputCollector VTKOutput;
};

//----------------------------------------------------------------------------
void qKivoLayoutTablePlotViewFactoryTest::managerRegistersTableThenPlotFactory()
{
  // Made without a viewport, which the second half of this function needs.
  qKivoLayoutManager manager;
  const QList<qKivoLayoutViewFactory*> factories = manager.kivoViewFactories();
  QStringList classes;
  for (qKivoLayoutViewFactory* factory : factories)
  {
    classes << factory->viewClassName();
    QCOMPARE(factory->layoutManager(), &manager);
  }
  // Third and fourth once the 3D and slice factories are registered before them.
  QCOMPARE(classes.mid(classes.indexOf("vtkKivoTableViewNode")),
           QStringList({ "vtkKivoTableViewNode", "vtkKivoPlotViewNode" }));
  QVERIFY(
    qobject_cast<qKivoLayoutTableViewFactory*>(manager.kivoViewFactory("vtkKivoTableViewNode")));
  QVERIFY(
    qobject_cast<qKivoLayoutPlotViewFactory*>(manager.kivoViewFactory("vtkKivoPlotViewNode")));

  // Without a viewport to put them in, no widget is made.
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoTableViewNode> viewNode;
  viewNode->SetLayoutName("TableView1");
  scene->AddNode(viewNode);
  manager.setKivoScene(scene);
  QCOMPARE(manager.tableViewCount(), 0);
  QVERIFY(!manager.tableWidget(0));
  // The scene is declared after the manager and destroyed before it, so the manager is taken off
  // it first.
  manager.setKivoScene(nullptr);
}

//----------------------------------------------------------------------------
void qKivoLayoutTablePlotViewFactoryTest::widgetsAreNamedAfterTheirViews()
{
  LayoutScene s;
  s.Manager->setKivoScene(s.Scene);
  s.Manager->setLayout(vtkKivoLayoutNode::KivoLayoutFourUpQuantitativeView);
  QCOMPARE(s.Manager->tableViewCount(), 1);
  QCOMPARE(s.Manager->plotViewCount(), 1);
  qKivoTableWidget* tableWidget = s.Manager->tableWidget(0);
  qKivoPlotWidget* plotWidget = s.Manager->plotWidget(0);
  QVERIFY(tableWidget && plotWidget);
  // The object name is the widget's class name followed by the view's layout name. Other tests
  // look the widgets up by these names with findChild().
  QCOMPARE(tableWidget->objectName(), QString("qKivoTableWidgetTableView1"));
  QCOMPARE(plotWidget->objectName(), QString("qKivoPlotWidgetPlotView1"));
  QCOMPARE(tableWidget->kivoScene(), s.Scene.GetPointer());
  QCOMPARE(QString(tableWidget->kivoTableViewNode()->GetLayoutName()), QString("TableView1"));
  QCOMPARE(QString(plotWidget->kivoPlotViewNode()->GetLayoutName()), QString("PlotView1"));
  // There is one view of each kind, so indices on either side of 0 give null.
  QVERIFY(!s.Manager->tableWidget(1));
  QVERIFY(!s.Manager->plotWidget(-1));
  QCOMPARE(s.Manager->viewWidget(tableWidget->kivoTableViewNode()),
           static_cast<QWidget*>(tableWidget));
}

//----------------------------------------------------------------------------
void qKivoLayoutTablePlotViewFactoryTest::colorLogicIsTheLastSet()
{
  qKivoLayoutManager manager;
  QVERIFY(!manager.kivoColorLogic());
  vtkNew<vtkKivoColorLogic> first;
  manager.setKivoColorLogic(first);
  QCOMPARE(manager.kivoColorLogic(), first.GetPointer());
  {
    vtkNew<vtkKivoColorLogic> second;
    manager.setKivoColorLogic(second);
    QCOMPARE(manager.kivoColorLogic(), second.GetPointer());
  }
  // A deleted logic is no longer handed out.
  QVERIFY(!manager.kivoColorLogic());
  // Only the vtkNew above still counts as an owner, so the manager holds no reference to the logic
  // it was given before.
  QCOMPARE(first->GetReferenceCount(), 1);
}

//----------------------------------------------------------------------------
void qKivoLayoutTablePlotViewFactoryTest::activeViewsAreAnnounced()
{
  // Declared before the layout scene, because the lambdas below refer to it and must find it alive
  // for as long as the manager can send signals.
  QStringList announced;
  LayoutScene s;
  QObject::connect(s.Manager, &qKivoLayoutManager::activeTableRendererChanged,
                   [&announced](vtkRenderer* renderer)
                   { announced << QString("table renderer %1").arg(renderer ? "set" : "none"); });
  QObject::connect(s.Manager, &qKivoLayoutManager::activeKivoTableViewNodeChanged,
                   [&announced](vtkKivoTableViewNode* node)
                   { announced << "table " + QString(node ? node->GetLayoutName() : "none"); });
  QObject::connect(s.Manager, &qKivoLayoutManager::activePlotRendererChanged,
                   [&announced](vtkRenderer* renderer)
                   { announced << QString("plot renderer %1").arg(renderer ? "set" : "none"); });
  QObject::connect(s.Manager, &qKivoLayoutManager::activeKivoPlotViewNodeChanged,
                   [&announced](vtkKivoPlotViewNode* node)
                   { announced << "plot " + QString(node ? node->GetLayoutName() : "none"); });

  s.Manager->setKivoScene(s.Scene);
  s.Manager->setLayout(vtkKivoLayoutNode::KivoLayoutFourUpQuantitativeView);
  // For each kind of view the renderer is announced before the node, and the table before the
  // plot. A table view has no renderer, so its signal carries null even though a view became
  // active.
  QCOMPARE(announced, QStringList({ "table renderer none", "table TableView1", "plot renderer set",
                                    "plot PlotView1" }));
  QCOMPARE(QString(s.Manager->activeKivoTableViewNode()->GetLayoutName()), QString("TableView1"));
  QVERIFY(!s.Manager->activeTableRenderer());
  QCOMPARE(
    s.Manager->activePlotRenderer(),
    s.Manager->plotWidget(0)->plotView()->renderWindow()->GetRenderers()->GetFirstRenderer());

  // The only table view node leaves the scene.
  announced.clear();
  // With no other table view to take over, both table signals carry null. The plot view is not
  // touched and announces nothing.
  s.Scene->RemoveNode(s.Manager->activeKivoTableViewNode());
  QVERIFY(!s.Manager->activeKivoTableViewNode());
  QCOMPARE(s.Manager->tableViewCount(), 0);
  QCOMPARE(announced, QStringList({ "table renderer none", "table none" }));
}

//----------------------------------------------------------------------------
void qKivoLayoutTablePlotViewFactoryTest::plotFromTheTableViewShowsInThePlotView()
{
  LayoutScene s;
  s.Manager->setKivoScene(s.Scene);
  // This arrangement has a table view but no plot view, so the plot button has to bring in another
  // arrangement.
  s.Manager->setLayout(vtkKivoLayoutNode::KivoLayoutFourUpTableView);
  s.Viewport.show();
  QVERIFY(QTest::qWaitForWindowExposed(&s.Viewport));
  QCOMPARE(s.Manager->plotViewCount(), 0);

  qKivoTableWidget* tableWidget =
    s.Viewport.findChild<qKivoTableWidget*>("qKivoTableWidgetTableView1");
  QVERIFY(tableWidget && tableWidget->isVisible());
  // The view node refers to its table by ID; the table view follows the node.
  tableWidget->kivoTableViewNode()->SetTableNodeID(s.Table->GetID());
  qKivoTableView* tableView = tableWidget->tableView();
  QCOMPARE(tableView->kivoTableNode(), s.Table);

  // Cells of both columns, then the bar's plot button.
  tableView->selectionModel()->select(tableView->model()->index(2, 0), QItemSelectionModel::Select);
  tableView->selectionModel()->select(tableView->model()->index(3, 1), QItemSelectionModel::Select);
  QToolButton* plotButton = tableWidget->tableController()->findChild<QToolButton*>("PlotButton");
  QVERIFY(plotButton->isEnabled());
  plotButton->click();

  QCOMPARE(s.Manager->layout(), int(vtkKivoLayoutNode::KivoLayoutConventionalPlotView));
  vtkKivoPlotChartNode* chart = s.activeChart();
  QVERIFY(chart);
  qKivoPlotWidget* plotWidget = s.Viewport.findChild<qKivoPlotWidget*>("qKivoPlotWidgetPlotView1");
  QVERIFY(plotWidget);
  // The widget found by name inside the viewport and the one the manager hands out must be the
  // same, so no second plot widget was made for the view.
  QCOMPARE(plotWidget, s.Manager->plotWidget(0));
  QCOMPARE(plotWidget->kivoPlotViewNode()->GetPlotChartNode(), chart);
  QVERIFY(ctkShowAndSettle(s.Viewport, s.Viewport.size()));
  QVERIFY(plotWidget->isVisible());

  // A scatter plot of y against x, named after y.
  QCOMPARE(chart->GetNumberOfPlotSeriesNodes(), 1);
  QCOMPARE(chart->GetNthPlotSeriesNode(0)->GetPlotType(),
           int(vtkKivoPlotSeriesNode::PlotTypeScatter));
  vtkChartXY* xyChart = plotWidget->plotView()->chart();
  QCOMPARE(xyChart->GetNumberOfPlots(), 1);
  vtkPlot* plot = xyChart->GetPlot(0);
  QCOMPARE(QString::fromStdString(plot->GetLabel()), QString("y"));
  // The plot's first input array is the one along the horizontal axis, so this tells x from y.
  QCOMPARE(QString(plot->GetData()->GetInputArrayInformation(0)->Get(vtkDataObject::FIELD_NAME())),
           QString("x"));
  QCOMPARE(plotWidget->plotController()->findChild<QComboBox*>("plotTypeComboBox")->currentText(),
           QString("scatter"));

  const QString screenshot = QDir::current().filePath("qKivoLayoutTablePlotViewFactoryTest.png");
  QVERIFY(s.Viewport.grab().save(screenshot));

  // A layout with a table and a plot view is kept.
  s.Manager->setLayout(vtkKivoLayoutNode::KivoLayoutFourUpQuantitativeView);
  // Adds a cell to the selection, which is still in place from the first plot.
  tableView->selectionModel()->select(tableView->model()->index(0, 0), QItemSelectionModel::Select);
  plotButton->click();
  QCOMPARE(s.Manager->layout(), int(vtkKivoLayoutNode::KivoLayoutFourUpQuantitativeView));
  // Pressing the button again reuses the active chart instead of making a new one.
  QCOMPARE(s.activeChart(), chart);
}

//----------------------------------------------------------------------------
void qKivoLayoutTablePlotViewFactoryTest::valuesTypedIntoTheTableShowWithinAutomaticAxes_data()
{
  QTest::addColumn<bool>("automatic");
  QTest::newRow("automatic axes take in the new values") << true;
  QTest::newRow("the user's own Y range stays") << false;
}

void qKivoLayoutTablePlotViewFactoryTest::valuesTypedIntoTheTableShowWithinAutomaticAxes()
{
  QFETCH(bool, automatic);
  LayoutScene s;
  s.Manager->setKivoScene(s.Scene);
  s.Manager->setLayout(vtkKivoLayoutNode::KivoLayoutFourUpQuantitativeView);
  // The picture is read back from the rendered view, so the window has to be on screen at its
  // final size before areas are measured.
  QVERIFY(ctkShowAndSettle(s.Viewport, s.Viewport.size()));
  qKivoTableWidget* tableWidget = s.Manager->tableWidget(0);
  qKivoPlotWidget* plotWidget = s.Manager->plotWidget(0);
  QVERIFY(tableWidget && plotWidget && plotWidget->isVisible());
  tableWidget->kivoTableViewNode()->SetTableNodeID(s.Table->GetID());
  qKivoTableView* tableView = tableWidget->tableView();

  // y (0..16) against x, plotted from the table view as a thick red line.
  tableView->selectionModel()->select(tableView->model()->index(2, 0), QItemSelectionModel::Select);
  tableView->selectionModel()->select(tableView->model()->index(3, 1), QItemSelectionModel::Select);
  tableWidget->tableController()->findChild<QToolButton*>("PlotButton")->click();
  vtkKivoPlotChartNode* chart = s.activeChart();
  QVERIFY(chart && chart->GetNumberOfPlotSeriesNodes() == 1);
  vtkKivoPlotSeriesNode* series = chart->GetNthPlotSeriesNode(0);
  // The button makes a scatter plot. A solid line in pure red, 4 wide, gives enough pixels that
  // pass the limits of redPixels().
  series->SetPlotType(vtkKivoPlotSeriesNode::PlotTypeLine);
  series->SetColor(1.0, 0.0, 0.0);
  series->SetLineWidth(4.0);
  // The legend's sample line would be red pixels of its own.
  chart->SetLegendVisibility(false);
  if (!automatic)
  {
    chart->SetYAxisRangeAuto(false);
    // Wide enough for the first values, 0 to 16, so the curve is visible at the start in both
    // rows. The values typed later, 105 and above, all lie outside it.
    chart->SetYAxisRange(0.0, 20.0);
  }
  qKivoPlotView* plotView = plotWidget->plotView();
  vtkAxis* left = plotView->chart()->GetAxis(vtkAxis::LEFT);
  QRect area = plotArea(*plotView);
  // Makes sure that the curve can be seen at all; otherwise the count of 0 expected later for the
  // fixed range would prove nothing.
  QVERIFY(redPixels(ctkReadBack(*plotView), area) > 100);

  // 105 to 200, typed into the cells of y.
  const QStringList values = { "105", "118", "131", "144", "157", "170", "183", "200" };
  for (int row = 0; row < values.size(); ++row)
  {
    QVERIFY2(typeIntoCell(tableView, row, 1, values[row]), qPrintable(values[row]));
  }
  // Reads the table node itself, to confirm that the last edit reached the data and did not just
  // close the editor.
  QCOMPARE(s.Table->GetCellText(7, 1), std::string("200"));

  const QImage picture = ctkReadBack(*plotView);
  picture.save(
    QString("qKivoLayoutTablePlotViewFactoryTest-%1.png").arg(automatic ? "automatic" : "fixed"));
  // Measured again, because longer axis labels can move the edges of the plot area.
  area = plotArea(*plotView);
  double range[2];
  left->GetUnscaledRange(range);
  if (automatic)
  {
    // The whole new curve is within the axes.
    QVERIFY2(range[0] <= 105.0 && range[1] >= 200.0,
             qPrintable(QString("%1 .. %2").arg(range[0]).arg(range[1])));
    QVERIFY(redPixels(picture, area) > 100);
    // All red of the whole picture lies within the plot area, so no part of the curve runs over
    // the axes. The 3 pixels around it leave room for half the width of the line, which is 2.
    QCOMPARE(redPixels(picture, picture.rect()), redPixels(picture, area.adjusted(-3, -3, 3, 3)));
  }
  else
  {
    QCOMPARE(QList<double>({ range[0], range[1] }), QList<double>({ 0.0, 20.0 }));
    QCOMPARE(QList<double>({ chart->GetYAxisRange()[0], chart->GetYAxisRange()[1] }),
             QList<double>({ 0.0, 20.0 }));
    // The range stayed at 0 to 20 while the lowest value is 105, so no part of the curve may
    // appear.
    QCOMPARE(redPixels(picture, area), 0);

    // Made automatic again, the axis takes in the values.
    chart->SetYAxisRangeAuto(true);
    const QImage automaticAgain = ctkReadBack(*plotView);
    left->GetUnscaledRange(range);
    QVERIFY2(range[0] <= 105.0 && range[1] >= 200.0,
             qPrintable(QString("%1 .. %2").arg(range[0]).arg(range[1])));
    QVERIFY(redPixels(automaticAgain, plotArea(*plotView)) > 100);
  }
}

int main(int argc, char* argv[])
{
  // Set before the application is constructed, so that the OpenGL contexts made later have the
  // format VTK's widget needs.
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  qKivoLayoutTablePlotViewFactoryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qKivoLayoutTablePlotViewFactoryTest.moc"
