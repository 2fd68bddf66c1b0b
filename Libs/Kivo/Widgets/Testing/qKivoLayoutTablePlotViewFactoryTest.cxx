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

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QSurfaceFormat>
#include <QTest>
#include <QToolButton>

#include <QVTKOpenGLNativeWidget.h>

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
    this->Selection = vtkKivoSelectionNode::SafeDownCast(this->Scene->AddNode(selection));
    vtkNew<vtkTable> data;
    vtkNew<vtkDoubleArray> x;
    x->SetName("x");
    vtkNew<vtkDoubleArray> y;
    y->SetName("y");
    for (int row = 0; row < 8; ++row)
    {
      x->InsertNextValue(row);
      y->InsertNextValue((row - 4) * (row - 4));
    }
    data->AddColumn(x);
    data->AddColumn(y);
    vtkNew<vtkKivoTableNode> table;
    table->SetName("Table");
    table->SetAndObserveTable(data);
    table->SetUseColumnNameAsColumnHeader(true);
    this->Table = vtkKivoTableNode::SafeDownCast(this->Scene->AddNode(table));

    this->Viewport.resize(640, 480);
    this->Manager = new qKivoLayoutManager(&this->Viewport, nullptr);
    // Stand-ins for the manager's own 3D and slice view factories.
    this->Manager->unregisterViewFactory(this->Manager->kivoViewFactory("vtkKivoViewNode"));
    this->Manager->unregisterViewFactory(this->Manager->kivoViewFactory("vtkKivoSliceNode"));
    this->Manager->registerViewFactory(new qKivoTestViewFactory("vtkKivoViewNode"));
    this->Manager->registerViewFactory(new qKivoTestViewFactory("vtkKivoSliceNode"));
  }
  ~LayoutScene() { delete this->Manager; }

  vtkKivoLayoutNode* layoutNode() const { return this->Manager->layoutLogic()->GetLayoutNode(); }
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
} // namespace

/// The table and plot view factories of the layout manager, and plotting from a table view to
/// a plot view of the same layout.
class qKivoLayoutTablePlotViewFactoryTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void managerRegistersTableThenPlotFactory();
  void widgetsAreNamedAfterTheirViews();
  void colorLogicIsTheLastSet();
  void activeViewsAreAnnounced();
  void plotFromTheTableViewShowsInThePlotView();
};

//----------------------------------------------------------------------------
void qKivoLayoutTablePlotViewFactoryTest::managerRegistersTableThenPlotFactory()
{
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
  QCOMPARE(tableWidget->objectName(), QString("qKivoTableWidgetTableView1"));
  QCOMPARE(plotWidget->objectName(), QString("qKivoPlotWidgetPlotView1"));
  QCOMPARE(tableWidget->kivoScene(), s.Scene.GetPointer());
  QCOMPARE(QString(tableWidget->kivoTableViewNode()->GetLayoutName()), QString("TableView1"));
  QCOMPARE(QString(plotWidget->kivoPlotViewNode()->GetLayoutName()), QString("PlotView1"));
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
  QCOMPARE(first->GetReferenceCount(), 1);
}

//----------------------------------------------------------------------------
void qKivoLayoutTablePlotViewFactoryTest::activeViewsAreAnnounced()
{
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
  QCOMPARE(announced, QStringList({ "table renderer none", "table TableView1", "plot renderer set",
                                    "plot PlotView1" }));
  QCOMPARE(QString(s.Manager->activeKivoTableViewNode()->GetLayoutName()), QString("TableView1"));
  QVERIFY(!s.Manager->activeTableRenderer());
  QCOMPARE(
    s.Manager->activePlotRenderer(),
    s.Manager->plotWidget(0)->plotView()->renderWindow()->GetRenderers()->GetFirstRenderer());

  // The only table view node leaves the scene.
  announced.clear();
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
  s.Manager->setLayout(vtkKivoLayoutNode::KivoLayoutFourUpTableView);
  s.Viewport.show();
  QVERIFY(QTest::qWaitForWindowExposed(&s.Viewport));
  QCOMPARE(s.Manager->plotViewCount(), 0);

  qKivoTableWidget* tableWidget =
    s.Viewport.findChild<qKivoTableWidget*>("qKivoTableWidgetTableView1");
  QVERIFY(tableWidget && tableWidget->isVisible());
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
  QCOMPARE(QString(plot->GetData()->GetInputArrayInformation(0)->Get(vtkDataObject::FIELD_NAME())),
           QString("x"));
  QCOMPARE(plotWidget->plotController()->findChild<QComboBox*>("plotTypeComboBox")->currentText(),
           QString("scatter"));

  const QString screenshot = QDir::current().filePath("qKivoLayoutTablePlotViewFactoryTest.png");
  QVERIFY(s.Viewport.grab().save(screenshot));

  // A layout with a table and a plot view is kept.
  s.Manager->setLayout(vtkKivoLayoutNode::KivoLayoutFourUpQuantitativeView);
  tableView->selectionModel()->select(tableView->model()->index(0, 0), QItemSelectionModel::Select);
  plotButton->click();
  QCOMPARE(s.Manager->layout(), int(vtkKivoLayoutNode::KivoLayoutFourUpQuantitativeView));
  QCOMPARE(s.activeChart(), chart);
}

int main(int argc, char* argv[])
{
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  qKivoLayoutTablePlotViewFactoryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qKivoLayoutTablePlotViewFactoryTest.moc"
