/*
 * Tests a plot widget made of a controller bar and a plot view, which work together through nodes
 * in a scene. A typical test builds a ChartScene, hands its scene and then its view node to the
 * widget, changes a combo box or a node, and reads the other side back. The SVG export runs in a
 * window put together by hand, whose controller takes its answers from a data table instead of
 * dialogs. VTK output is collected around the test functions, and the program sets its surface
 * format before the application object exists.
 */
#include "qKivoPlotWidget.h"

#include "ctkVTKViewTestUtilities.h"
#include "halvaneWarningCollector.h"
#include "qKivoCheckableNodeComboBox.h"
#include "qKivoPlotView.h"
#include "qKivoPlotViewControllerWidget.h"
#include "qKivoWidgetsTesting.h"
#include "halvaneVTKOutputCollector.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <QVTKOpenGLNativeWidget.h>

#include <vtkChartXY.h>
#include <vtkDoubleArray.h>
#include <vtkKivoPlotChartNode.h>
#include <vtkKivoPlotSeriesNode.h>
#include <vtkKivoPlotViewNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoSelectionNode.h>
#include <vtkKivoSliceNode.h>
#include <vtkKivoTableNode.h>
#include <vtkNew.h>
#include <vtkTable.h>

using qKivoWidgetsTesting::addNewNode;

// Declares the node pointer to Qt's meta type system; initTestCase() registers it under the same
// spelling.
Q_DECLARE_METATYPE(vtkKivoNode*)

namespace
{
// Size of the windows that are really shown, in the export test and in the scene test; the other
// tests leave their widgets hidden.
const QSize ViewSize(320, 240);

/// A table of x, y and z, the bar series "A" and "B" in "Chart1", the line series "C" in
/// "Chart2", and a plot view node showing "Chart1".
struct ChartScene
{
  // The order follows the IDs: a series refers to the table by ID, a chart to its series and the
  // view node to its chart, so the node referred to must be in the scene before its GetID() is
  // used. The selection node kept is the one AddNode() returns, not the local one handed in.
  ChartScene()
  {
    vtkNew<vtkKivoSelectionNode> selection;
    this->Selection = vtkKivoSelectionNode::SafeDownCast(this->Scene->AddNode(selection));
    vtkNew<vtkTable> data;
    for (const char* name : { "x", "y", "z" })
    {
      vtkNew<vtkDoubleArray> column;
      column->SetName(name);
      for (int row = 0; row < 5; ++row)
      {
        // The factor is the letter's distance from 'w': 1 for x, 2 for y and 3 for z. Over the
        // five rows x runs from 0 to 4, y is 0, 2, 4, 6, 8 and z is 0, 3, 6, 9, 12.
        column->InsertNextValue(row * (name[0] - 'w'));
      }
      data->AddColumn(column);
    }
    this->Table = addNewNode<vtkKivoTableNode>(this->Scene, "Table");
    this->Table->SetAndObserveTable(data);
    this->A = this->addSeries("A", "y", vtkKivoPlotSeriesNode::PlotTypeBar);
    this->B = this->addSeries("B", "z", vtkKivoPlotSeriesNode::PlotTypeBar);
    this->C = this->addSeries("C", "z", vtkKivoPlotSeriesNode::PlotTypeLine);
    this->Chart1 = addNewNode<vtkKivoPlotChartNode>(this->Scene, "Chart1");
    this->Chart1->AddAndObservePlotSeriesNodeID(this->A->GetID());
    this->Chart1->AddAndObservePlotSeriesNodeID(this->B->GetID());
    this->Chart2 = addNewNode<vtkKivoPlotChartNode>(this->Scene, "Chart2");
    this->Chart2->AddAndObservePlotSeriesNodeID(this->C->GetID());
    this->ViewNode = addNewNode<vtkKivoPlotViewNode>(this->Scene, "PlotView");
    this->ViewNode->SetLayoutLabel("P1");
    this->ViewNode->SetPlotChartNodeID(this->Chart1->GetID());
  }

  // Needs Table to be set already, as the series refers to it by ID. The x column is fixed, so the
  // series differ in name, y column and plot type.
  vtkKivoPlotSeriesNode* addSeries(const char* name, const char* y, int plotType)
  {
    auto* series = addNewNode<vtkKivoPlotSeriesNode>(this->Scene, name);
    series->SetAndObserveTableNodeID(this->Table->GetID());
    series->SetXColumnName("x");
    series->SetYColumnName(y);
    series->SetPlotType(plotType);
    return series;
  }

  // Keeps the nodes below alive: their pointers are plain and own nothing. The tests declare the
  // ChartScene before the widget, so the widget is destroyed first, while the nodes still exist.
  vtkNew<vtkKivoScene> Scene;
  vtkKivoSelectionNode* Selection = nullptr;
  vtkKivoTableNode* Table = nullptr;
  vtkKivoPlotSeriesNode* A = nullptr;
  vtkKivoPlotSeriesNode* B = nullptr;
  vtkKivoPlotSeriesNode* C = nullptr;
  vtkKivoPlotChartNode* Chart1 = nullptr;
  vtkKivoPlotChartNode* Chart2 = nullptr;
  vtkKivoPlotViewNode* ViewNode = nullptr;
};

/// Answers the export's questions as the test says, and records them.
class AnsweringController : public qKivoPlotViewControllerWidget
{
public:
  // Full path to answer with; an empty string plays the cancelled dialog.
  QString FileName;
  bool Overwrite = false;
  // Questions and warnings in the order they came, so a comparison also finds a question too many
  // or in the wrong place.
  QStringList Asked;

protected:
  QString askExportFileName(const QString& proposedName) override
  {
    // Records the proposal and not the answer, which lets the test see that the chart's name is
    // offered.
    this->Asked << "file name for " + proposedName;
    return this->FileName;
  }
  bool askOverwrite(const QString& fileName) override
  {
    // The folder is left out because it is a temporary one whose name varies, which the fixed
    // texts of the data table could not match.
    this->Asked << "overwrite " + QFileInfo(fileName).fileName();
    return this->Overwrite;
  }
  void warnUser(const QString& title, const QString& text) override
  {
    this->Asked << title + ": " + text;
  }
};

// Finds the box by its object name, so a renamed box shows up as a null pointer when the tests run
// and not when they compile.
QComboBox* plotTypeSelector(qKivoPlotViewControllerWidget* controller)
{
  return controller->findChild<QComboBox*>("plotTypeComboBox");
}

qKivoCheckableNodeComboBox* seriesSelector(qKivoPlotViewControllerWidget* controller)
{
  return controller->findChild<qKivoCheckableNodeComboBox*>("plotSeriesComboBox");
}

// Compares the class name as text, so the private class need not be declared here. Just the direct
// children are searched, and the result is null when none matches, which the caller checks.
QObject* privatePart(qKivoPlotViewControllerWidget* controller)
{
  for (QObject* child : controller->children())
  {
    if (QString(child->metaObject()->className()) == "qKivoPlotViewControllerWidgetPrivate")
    {
      return child;
    }
  }
  return nullptr;
}

// Keeps the chart's order, so comparing with a list also checks where a series was inserted.
QStringList chartSeries(vtkKivoPlotChartNode* chart)
{
  QStringList names;
  for (int n = 0; n < chart->GetNumberOfPlotSeriesNodes(); ++n)
  {
    names << QString::fromUtf8(chart->GetNthPlotSeriesNode(n)->GetName());
  }
  return names;
}
} // namespace

/// The plot view's controller bar and the plot widget.
class qKivoPlotWidgetTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  // Qt Test calls this before a test function, and for a data-driven one before each row, so the
  // output of one does not count against the next.
  void init() { this->VTKOutput.clear(); }
  void cleanup() { HALVANE_VERIFY_VTK_OUTPUT(this->VTKOutput); }

  void barShowsLabelAndFitButton();
  void plotTypeIsTheSeriesSharedOne();
  void seriesChecksEditTheChart();
  void pickingAChartSetsViewAndActiveChart();
  void interactionModeFollowsTheViewNode();
  void withoutChartTheFormIsEmpty();
  void exportToSVG_data();
  void exportToSVG();
  void viewLabelNeedsViewNode();

  void widgetTakesOnlyPlotViewNodes();
  void widgetSceneReachesViewAndController();

private:
  /// VTK errors and warnings of each test function; unexpected ones fail it.
  halvaneVTKOutputCollector VTKOutput;
};

//----------------------------------------------------------------------------
void qKivoPlotWidgetTest::initTestCase()
{
  // Registers the pointer under the text that Q_ARG uses for it in
  // pickingAChartSetsViewAndActiveChart().
  qRegisterMetaType<vtkKivoNode*>("vtkKivoNode*");
}

//----------------------------------------------------------------------------
void qKivoPlotWidgetTest::barShowsLabelAndFitButton()
{
  ChartScene s;
  qKivoPlotWidget widget;
  qKivoPlotViewControllerWidget* controller = widget.plotController();
  // Without a view node the label is a bare "P"; at the end of the test it is "P1", the layout
  // label that ChartScene gave the node.
  QCOMPARE(controller->findChild<QLabel*>("ViewLabel")->text(), QString("P"));
  auto* fit = controller->findChild<QToolButton*>("FitToWindowToolButton");
  QVERIFY(fit);
  // Between the view label and the maximize button.
  QCOMPARE(controller->barLayout()->indexOf(fit), 2);
  QCOMPARE(fit->defaultAction()->toolTip(),
           QString("Adjust the Plot Viewer's field of view to match the extent of the Plot axes"));
  // Fitting needs only the view.
  fit->click();

  widget.setKivoScene(s.Scene);
  widget.setKivoPlotViewNode(s.ViewNode);
  QCOMPARE(controller->findChild<QLabel*>("ViewLabel")->text(), QString("P1"));
}

//----------------------------------------------------------------------------
void qKivoPlotWidgetTest::plotTypeIsTheSeriesSharedOne()
{
  ChartScene s;
  qKivoPlotWidget widget;
  widget.setKivoScene(s.Scene);
  widget.setKivoPlotViewNode(s.ViewNode);
  QComboBox* plotType = plotTypeSelector(widget.plotController());
  // Chart1 holds A and B, both bars. C is a line but belongs to Chart2, so it has no say here.
  QCOMPARE(plotType->currentText(), QString("bar"));

  // A stays a bar while B becomes a line, so there is no shared type: index -1 is Qt's way to say
  // that nothing is selected, and the text is empty.
  s.B->SetPlotType(vtkKivoPlotSeriesNode::PlotTypeLine);
  QCOMPARE(plotType->currentIndex(), -1);
  QCOMPARE(plotType->currentText(), QString());

  // Picking a type in this mixed state writes it to both series of the shown chart. C keeps its
  // line, because Chart1 does not contain it.
  plotType->setCurrentIndex(plotType->findText("scatter"));
  // QCOMPARE wants both sides to be of one type, hence the enumerator's cast to int.
  QCOMPARE(s.A->GetPlotType(), int(vtkKivoPlotSeriesNode::PlotTypeScatter));
  QCOMPARE(s.B->GetPlotType(), int(vtkKivoPlotSeriesNode::PlotTypeScatter));
  QCOMPARE(s.C->GetPlotType(), int(vtkKivoPlotSeriesNode::PlotTypeLine));
}

//----------------------------------------------------------------------------
void qKivoPlotWidgetTest::seriesChecksEditTheChart()
{
  ChartScene s;
  qKivoPlotWidget widget;
  widget.setKivoScene(s.Scene);
  widget.setKivoPlotViewNode(s.ViewNode);
  qKivoCheckableNodeComboBox* series = seriesSelector(widget.plotController());
  QCOMPARE(series->checkState(s.A), Qt::Checked);
  QCOMPARE(series->checkState(s.B), Qt::Checked);
  QCOMPARE(series->checkState(s.C), Qt::Unchecked);

  // C joins at the end of the chart's list, after A and B.
  series->setCheckState(s.C, Qt::Checked);
  QCOMPARE(chartSeries(s.Chart1), QStringList({ "A", "B", "C" }));
  series->setCheckState(s.A, Qt::Unchecked);
  QCOMPARE(chartSeries(s.Chart1), QStringList({ "B", "C" }));
  // A half check counts as no check: B leaves the chart and the box settles on unchecked, since a
  // series is either in the chart or not.
  series->setCheckState(s.B, Qt::PartiallyChecked);
  QCOMPARE(chartSeries(s.Chart1), QStringList({ "C" }));
  QCOMPARE(series->checkState(s.B), Qt::Unchecked);
  // Unchecked series stay in the scene.
  QVERIFY(s.Scene->IsNodePresent(s.A));
}

//----------------------------------------------------------------------------
void qKivoPlotWidgetTest::pickingAChartSetsViewAndActiveChart()
{
  ChartScene s;
  qKivoPlotWidget widget;
  widget.setKivoScene(s.Scene);
  widget.setKivoPlotViewNode(s.ViewNode);
  // The slot under test sits in the private object, so it is reached through the meta-object
  // system and not by a normal call.
  QObject* d = privatePart(widget.plotController());
  QVERIFY(d);

  // The chart shown again: neither the view node nor the selection node changes.
  const vtkMTimeType viewTime = s.ViewNode->GetMTime();
  // VTK raises an object's modification time with Modified(), so equal times before and after show
  // that no change was reported.
  const vtkMTimeType selectionTime = s.Selection->GetMTime();
  // invokeMethod() looks the slot up by its name and the text of the argument type, so
  // vtkKivoNode* must be spelled as in the slot's declaration. It returns false when there is no
  // such slot, which QVERIFY turns into a failure; otherwise the two time checks would pass
  // without the slot having run.
  QVERIFY(QMetaObject::invokeMethod(d, "onPlotChartNodeSelected", Q_ARG(vtkKivoNode*, s.Chart1)));
  QCOMPARE(s.ViewNode->GetMTime(), viewTime);
  QCOMPARE(s.Selection->GetMTime(), selectionTime);

  auto* charts = widget.plotController()->findChild<qKivoNodeComboBox*>("plotChartComboBox");
  // This time the choice goes through the combo box. It has to reach the view node and the
  // selection node, and the bar's series and type boxes must then describe C instead of A and B.
  charts->setCurrentNode(s.Chart2);
  QCOMPARE(s.ViewNode->GetPlotChartNode(), s.Chart2);
  QCOMPARE(QString(s.Selection->GetActivePlotChartID()), QString(s.Chart2->GetID()));
  QCOMPARE(seriesSelector(widget.plotController())->checkState(s.C), Qt::Checked);
  QCOMPARE(plotTypeSelector(widget.plotController())->currentText(), QString("line"));
  // The view draws the new chart.
  QCOMPARE(widget.plotView()->chart()->GetNumberOfPlots(), 1);
}

//----------------------------------------------------------------------------
void qKivoPlotWidgetTest::interactionModeFollowsTheViewNode()
{
  ChartScene s;
  qKivoPlotWidget widget;
  widget.setKivoScene(s.Scene);
  widget.setKivoPlotViewNode(s.ViewNode);
  auto* mode = widget.plotController()->findChild<QComboBox*>("interactionModeComboBox");
  // Checked in both directions: the box writes its mode to the view node, then a mode set on the
  // node comes back to the box.
  mode->setCurrentIndex(mode->findText("move points"));
  QCOMPARE(s.ViewNode->GetInteractionMode(), int(vtkKivoPlotViewNode::InteractionModeMovePoints));
  s.ViewNode->SetInteractionMode(vtkKivoPlotViewNode::InteractionModeSelectPoints);
  QCOMPARE(mode->currentText(), QString("select points"));
}

//----------------------------------------------------------------------------
void qKivoPlotWidgetTest::withoutChartTheFormIsEmpty()
{
  ChartScene s;
  qKivoPlotWidget widget;
  widget.setKivoScene(s.Scene);
  widget.setKivoPlotViewNode(s.ViewNode);
  // The chart is taken away after the bar has shown it, so the boxes must be emptied and not just
  // start out empty.
  s.ViewNode->SetPlotChartNodeID(nullptr);
  qKivoPlotViewControllerWidget* controller = widget.plotController();
  QCOMPARE(plotTypeSelector(controller)->currentIndex(), -1);
  QVERIFY(!plotTypeSelector(controller)->isEnabled());
  QVERIFY(!seriesSelector(controller)->isEnabled());
  QCOMPARE(seriesSelector(controller)->checkState(s.A), Qt::Unchecked);
  // The former chart no longer refreshes the bar.
  s.A->SetPlotType(vtkKivoPlotSeriesNode::PlotTypeLine);
  // Both former series now share the type line. If Chart1 were still observed, the box would show
  // "line" instead of staying at -1.
  s.B->SetPlotType(vtkKivoPlotSeriesNode::PlotTypeLine);
  QCOMPARE(plotTypeSelector(controller)->currentIndex(), -1);
}

//----------------------------------------------------------------------------
void qKivoPlotWidgetTest::exportToSVG_data()
{
  // A row reads: the name given in the dialog, whether Chart1.svg is there beforehand, the answer
  // to the overwrite question, the questions expected in order, and the file expected. An empty
  // last column means that nothing may be written.
  QTest::addColumn<QString>("answer");
  QTest::addColumn<bool>("existing");
  QTest::addColumn<bool>("overwrite");
  QTest::addColumn<QStringList>("asked");
  QTest::addColumn<QString>("written");

  const QString proposed = "file name for Chart1";
  // The extension is added after the dialog has closed, so the controller has to look for an
  // existing Chart1.svg itself. Here there is none, and no second question comes.
  QTest::newRow("a name without extension is written with .svg")
    << "Chart1" << false << false << QStringList{ proposed } << "Chart1.svg";
  QTest::newRow("an existing file of the name with .svg is replaced when the user agrees")
    << "Chart1" << true << true << QStringList{ proposed, "overwrite Chart1.svg" } << "Chart1.svg";
  QTest::newRow("an existing file is kept when the user does not agree")
    << "Chart1" << true << false << QStringList{ proposed, "overwrite Chart1.svg" } << "";
  // With the full name chosen, the controller asks nothing more and replaces the file, although
  // the overwrite column says false.
  QTest::newRow("a name with .svg was the dialog's to ask about")
    << "Chart1.svg" << true << false << QStringList{ proposed } << "Chart1.svg";
  QTest::newRow("a cancelled dialog writes nothing")
    << "" << false << false << QStringList{ proposed } << "";
}

void qKivoPlotWidgetTest::exportToSVG()
{
  QFETCH(QString, answer);
  QFETCH(bool, existing);
  QFETCH(bool, overwrite);
  QFETCH(QStringList, asked);
  QFETCH(QString, written);

  ChartScene s;
  // Declared after the scene and so destroyed before it, together with the controller and the
  // view, which become the window's children through the layout.
  QWidget window;
  QVBoxLayout* layout = new QVBoxLayout(&window);
  // The controller must be the answering one, so the test does without qKivoPlotWidget and
  // connects view, scene and node by hand.
  AnsweringController* controller = new AnsweringController;
  qKivoPlotView* view = new qKivoPlotView;
  layout->addWidget(controller);
  layout->addWidget(view, 1);
  controller->setPlotView(view);
  view->setKivoScene(s.Scene);
  view->setKivoPlotViewNode(s.ViewNode);
  controller->setKivoScene(s.Scene);
  controller->setKivoPlotViewNode(s.ViewNode);
  QVERIFY(ctkShowAndSettle(window, ViewSize));

  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString target = folder.filePath("Chart1.svg");
  // The three bytes written here mark an untouched file: a kept one still has size 3, while an
  // exported plot is larger. The QFile closes at the end of the block, so the content is written
  // out before the export starts.
  if (existing)
  {
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  // filePath() with an empty name still gives the folder's path, which would not pass as a
  // cancelled dialog, hence the null string.
  controller->FileName = answer.isEmpty() ? QString() : folder.filePath(answer);
  controller->Overwrite = overwrite;
  QTest::mouseClick(controller->findChild<QPushButton*>("exportPushButton"), Qt::LeftButton);

  QCOMPARE(controller->Asked, asked);
  if (written.isEmpty())
  {
    QCOMPARE(QFileInfo::exists(target), existing);
    // The size matters just for a file that existed; otherwise both sides are 0, as there is
    // nothing to measure.
    QCOMPARE(existing ? QFileInfo(target).size() : 0, existing ? qint64(3) : qint64(0));
  }
  else
  {
    QVERIFY(QFileInfo(folder.filePath(written)).size() > 3);
  }
  // Listing the folder also finds stray files, such as a "Chart1" without extension. The list is
  // empty in the cancelled row, while the refused row keeps its old Chart1.svg.
  QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
           written.isEmpty() && !existing ? QStringList() : QStringList{ "Chart1.svg" });

  // A file that cannot be written is reported to the user.
  controller->Asked.clear();
  // No folder "missing" was created, so the file cannot be opened. The name ends in .svg, so no
  // overwrite question comes, and Asked holds two entries: the name question and the warning.
  controller->FileName = folder.filePath("missing/plot.svg");
  // Has to be announced before the click; Qt Test also fails the function when the message does
  // not come.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("saveAsSVG.* failed: cannot write"));
  controller->findChild<QPushButton*>("exportPushButton")->click();
  QCOMPARE(controller->Asked.size(), 2);
  QVERIFY(controller->Asked[1].startsWith("Save as SVG: The plot could not be written to "));
}

//----------------------------------------------------------------------------
void qKivoPlotWidgetTest::viewLabelNeedsViewNode()
{
  ChartScene s;
  qKivoPlotViewControllerWidget controller;
  // A controller on its own has no view node yet, so setting a label and reading one both end in a
  // critical message. The call to ignoreMessage() must come before the one it is meant for.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("qKivoPlotViewControllerWidget::"
                                                         "setViewLabel\\(.* failed: must set view "
                                                         "node first$"));
  controller.setViewLabel("X");
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression("^QString qKivoPlotViewControllerWidget::viewLabel\\(\\) "
                                          "const  failed: must set view node first$"));
  QVERIFY(controller.viewLabel().isEmpty());

  controller.setKivoPlotViewNode(s.ViewNode);
  // The letter outside ASCII is written as its UTF-8 bytes, which keeps it independent of the
  // source file's encoding. It has to come back from viewLabel() unchanged.
  controller.setViewLabel(QString::fromUtf8("Kurve \xc3\xa4"));
  QCOMPARE(controller.viewLabel(), QString::fromUtf8("Kurve \xc3\xa4"));
  // Nothing is exported without a view.
  controller.onExportButton();
}

//----------------------------------------------------------------------------
void qKivoPlotWidgetTest::widgetTakesOnlyPlotViewNodes()
{
  ChartScene s;
  vtkKivoSliceNode* slice = addNewNode<vtkKivoSliceNode>(s.Scene, "Red");
  qKivoPlotWidget widget;
  widget.setKivoScene(s.Scene);
  QCOMPARE(widget.viewWidget(), static_cast<QWidget*>(widget.plotView()));
  QCOMPARE(widget.controllerWidget(),
           static_cast<qKivoViewControllerBar*>(widget.plotController()));

  widget.setKivoAbstractViewNode(s.ViewNode);
  QCOMPARE(widget.kivoAbstractViewNode(), s.ViewNode);
  QCOMPARE(widget.plotController()->kivoPlotViewNode(), s.ViewNode);

  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("^virtual void qKivoPlotWidget::setKivoAbstractViewNode"
                                          "\\(.*\\)  failed: Invalid view node type "
                                          "vtkKivoSliceNode . Expected node type: "
                                          "vtkKivoPlotViewNode$"));
  // The wrong type is not just turned away: the plot view node set before is dropped too, in the
  // widget and in the controller.
  widget.setKivoAbstractViewNode(slice);
  QVERIFY(!widget.kivoAbstractViewNode());
  QVERIFY(!widget.plotController()->kivoViewNode());

  // Sets a node again, so that the null pointer has something to clear.
  widget.setKivoPlotViewNode(s.ViewNode);
  {
    // Null is a valid way to clear the node and must stay silent. The block limits the collector
    // to this one call.
    halvaneWarningCollector warnings;
    widget.setKivoAbstractViewNode(nullptr);
    QVERIFY(warnings.warnings().isEmpty());
  }
  QVERIFY(!widget.kivoPlotViewNode());
  QVERIFY(!widget.plotController()->kivoViewNode());
}

//----------------------------------------------------------------------------
void qKivoPlotWidgetTest::widgetSceneReachesViewAndController()
{
  ChartScene s;
  qKivoPlotWidget widget;
  widget.setKivoScene(s.Scene);
  widget.setKivoPlotViewNode(s.ViewNode);
  QVERIFY(ctkShowAndSettle(widget, ViewSize));
  QCOMPARE(widget.plotView()->kivoScene(), s.Scene.GetPointer());
  QCOMPARE(widget.plotController()->kivoScene(), s.Scene.GetPointer());
  // Chart1 is shown with A and B, hence two plots.
  QCOMPARE(widget.plotView()->chart()->GetNumberOfPlots(), 2);

  // A null scene has to reach both parts, or one would go on working with a scene that the other
  // has left.
  widget.setKivoScene(nullptr);
  QVERIFY(!widget.plotView()->kivoScene());
  QVERIFY(!widget.plotController()->kivoScene());
}

int main(int argc, char* argv[])
{
  // The default format has to be set before QApplication is created, so that the OpenGL contexts
  // get what QVTKOpenGLNativeWidget needs. QTEST_MAIN would leave no room for this step, hence the
  // hand-written main().
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  qKivoPlotWidgetTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qKivoPlotWidgetTest.moc"
