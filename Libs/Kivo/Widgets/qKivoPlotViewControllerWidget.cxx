/*
 * Binds the selectors of a plot view's controller bar and popup to the scene nodes behind them.
 * User input reaches the slots of the private class, which write into the view, chart or series
 * nodes. In the other direction, updateWidgetFromKivo() reads the nodes and sets the selectors
 * with their signals blocked, so a refresh is not mistaken for user input. Both directions share
 * PlotChartNode, the chart last adopted by a refresh, while the view node's chart ID decides which
 * chart that should be. Fitting and SVG export go to the plot view handed in through setPlotView()
 * and do nothing without one.
 */
#include "qKivoPlotViewControllerWidget.h"
#include "qKivoViewControllerBar_p.h"

#include "qKivoPlotView.h"
#include "ui_qKivoPlotViewControllerWidget.h"

#include "ctkPopupWidget.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QToolButton>

#include <vtkCommand.h>
#include <vtkKivoPlotChartNode.h>
#include <vtkKivoPlotSeriesNode.h>
#include <vtkKivoPlotViewNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoSelectionNode.h>
#include <vtkWeakPointer.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

//----------------------------------------------------------------------------
class qKivoPlotViewControllerWidgetPrivate
  : public qKivoViewControllerBarPrivate
  , public Ui_qKivoPlotViewControllerWidget
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qKivoPlotViewControllerWidget);

public:
  typedef qKivoViewControllerBarPrivate Superclass;
  explicit qKivoPlotViewControllerWidgetPrivate(qKivoPlotViewControllerWidget& object)
    : Superclass(object)
  {
  }

  void init() override;
  void setupPopupUi() override;

  /// The chart the view node names in the controller's scene, or null.
  vtkKivoPlotChartNode* GetPlotChartNodeFromView() const;

  // The chart whose ModifiedEvent is observed, set in updateWidgetFromKivo() alone. Being weak, it
  // does not keep the chart alive and turns null when the chart is deleted. It may lag behind
  // GetPlotChartNodeFromView() until the next refresh.
  vtkWeakPointer<vtkKivoPlotChartNode> PlotChartNode;
  // Not owned, and a raw pointer that is not reset when the view is deleted: the caller of
  // setPlotView() keeps the view alive or passes null first. Null turns fitting and export into
  // no-ops.
  qKivoPlotView* PlotView = nullptr;
  QToolButton* FitToWindowToolButton = nullptr;

public Q_SLOTS:
  // These slots are connected by name in setupPopupUi(), so a changed name or signature there
  // shows up at run time, not when compiling.
  void onPlotChartNodeSelected(vtkKivoNode* node);
  void onPlotSeriesNodesSelected();
  void onPlotSeriesNodeAdded(vtkKivoNode* node);
  void onPlotTypeChanged(int index);
  void onInteractionModeChanged(int index);
};

//----------------------------------------------------------------------------
void qKivoPlotViewControllerWidgetPrivate::init()
{
  Q_Q(qKivoPlotViewControllerWidget);
  // Has to come first: the label, the bar layout and the action used below must already exist.
  this->Superclass::init();
  this->ViewLabel->setText(qKivoPlotViewControllerWidget::tr("P"));
  this->BarLayout->addStretch(1);
  this->setColor(QColor(27, 198, 207));

  this->FitToWindowToolButton = new QToolButton(q);
  this->FitToWindowToolButton->setObjectName("FitToWindowToolButton");
  this->FitToWindowToolButton->setAutoRaise(true);
  // The action is created by setupUi() in setupPopupUi(), so the popup must be set up before this
  // line. The button takes its text, icon and trigger from the action, which is why the action and
  // not the button is connected to fitPlotToAxes().
  this->FitToWindowToolButton->setDefaultAction(this->actionFit_to_window);
  // Between the view label and the maximize button.
  this->BarLayout->insertWidget(2, this->FitToWindowToolButton);
}

//----------------------------------------------------------------------------
void qKivoPlotViewControllerWidgetPrivate::setupPopupUi()
{
  Q_Q(qKivoPlotViewControllerWidget);
  this->Superclass::setupPopupUi();
  this->PopupWidget->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  // Creates the selectors and actions that the connections below use, so none of them can move
  // above this call.
  this->setupUi(this->PopupWidget);

  QObject::connect(this->plotChartComboBox, SIGNAL(currentNodeChanged(vtkKivoNode*)), this,
                   SLOT(onPlotChartNodeSelected(vtkKivoNode*)));
  QObject::connect(this->plotSeriesComboBox, SIGNAL(checkedNodesChanged()), this,
                   SLOT(onPlotSeriesNodesSelected()));
  QObject::connect(this->plotSeriesComboBox, SIGNAL(nodeAddedByUser(vtkKivoNode*)), this,
                   SLOT(onPlotSeriesNodeAdded(vtkKivoNode*)));
  QObject::connect(this->plotTypeComboBox, SIGNAL(currentIndexChanged(int)), this,
                   SLOT(onPlotTypeChanged(int)));
  QObject::connect(this->interactionModeComboBox, SIGNAL(currentIndexChanged(int)), this,
                   SLOT(onInteractionModeChanged(int)));
  QObject::connect(this->actionFit_to_window, SIGNAL(triggered()), q, SLOT(fitPlotToAxes()));
  QObject::connect(this->exportPushButton, SIGNAL(clicked()), q, SLOT(onExportButton()));
  QObject::connect(q, SIGNAL(kivoSceneChanged(vtkKivoScene*)), this->plotChartComboBox,
                   SLOT(setKivoScene(vtkKivoScene*)));
  QObject::connect(q, SIGNAL(kivoSceneChanged(vtkKivoScene*)), this->plotSeriesComboBox,
                   SLOT(setKivoScene(vtkKivoScene*)));
}

//----------------------------------------------------------------------------
vtkKivoPlotChartNode* qKivoPlotViewControllerWidgetPrivate::GetPlotChartNodeFromView() const
{
  Q_Q(const qKivoPlotViewControllerWidget);
  vtkKivoPlotViewNode* viewNode = q->kivoPlotViewNode();
  vtkKivoScene* scene = q->kivoScene();
  // The chart is looked up by ID on each call instead of being cached. A missing view node, scene
  // or ID, or an ID that belongs to another kind of node, gives null.
  const char* chartID = viewNode ? viewNode->GetPlotChartNodeID() : nullptr;
  return scene && chartID ? vtkKivoPlotChartNode::SafeDownCast(scene->GetNodeByID(chartID))
                          : nullptr;
}

//----------------------------------------------------------------------------
void qKivoPlotViewControllerWidgetPrivate::onPlotChartNodeSelected(vtkKivoNode* node)
{
  Q_Q(qKivoPlotViewControllerWidget);
  vtkKivoPlotChartNode* chart = vtkKivoPlotChartNode::SafeDownCast(node);
  vtkKivoPlotViewNode* viewNode = q->kivoPlotViewNode();
  // Compares with the chart already adopted, so choosing it again, or choosing none while none is
  // shown, writes nothing to the scene.
  if (!viewNode || chart == this->PlotChartNode)
  {
    return;
  }
  // Must precede updateWidgetFromKivo() below, which finds the chart through this ID. With the old
  // ID still in place, the refresh would put the selector back to the previous chart.
  viewNode->SetPlotChartNodeID(chart ? chart->GetID() : nullptr);
  vtkKivoScene* scene = q->kivoScene();
  vtkKivoSelectionNode* selectionNode = vtkKivoSelectionNode::SafeDownCast(
    scene ? scene->GetNodeByID("vtkKivoSelectionNodeSingleton") : nullptr);
  if (selectionNode)
  {
    // "No chart" is an empty string here, but a null ID in the view node above.
    selectionNode->SetActivePlotChartID(chart ? chart->GetID() : "");
  }
  q->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
void qKivoPlotViewControllerWidgetPrivate::onPlotSeriesNodesSelected()
{
  // Applies the difference between two snapshots, the check marks and the chart's own list. With A
  // and C checked, B unchecked, and A and B in the chart, B is removed, C is added and A is left
  // alone. A series of the chart that has no row in the selector is kept.
  Q_Q(qKivoPlotViewControllerWidget);
  vtkKivoPlotChartNode* chart = this->PlotChartNode;
  if (!q->kivoPlotViewNode() || !chart)
  {
    return;
  }
  // Every check mark is read before the chart changes: each change of the chart refreshes
  // the selector from the chart.
  std::vector<std::pair<std::string, bool>> checked;
  for (int i = 0; i < this->plotSeriesComboBox->nodeCount(); ++i)
  {
    vtkKivoPlotSeriesNode* series =
      vtkKivoPlotSeriesNode::SafeDownCast(this->plotSeriesComboBox->nodeFromIndex(i));
    if (series && series->GetID())
    {
      // A partly checked row counts as unchecked.
      checked.emplace_back(series->GetID(),
                           this->plotSeriesComboBox->checkState(series) == Qt::Checked);
    }
  }
  // The IDs are copied as strings before anything is changed, since removing a series while
  // walking the chart by index would shift the ones after it.
  std::vector<std::string> listed;
  for (int n = 0; n < chart->GetNumberOfPlotSeriesNodes(); ++n)
  {
    if (const char* id = chart->GetNthPlotSeriesNodeID(n))
    {
      listed.emplace_back(id);
    }
  }

  // The returned value goes back to EndModify() below. Keep the two calls paired: a return added
  // between them would leave the chart in its modifying state.
  const int wasModifying = chart->StartModify();
  for (const auto& row : checked)
  {
    const bool inChart = std::find(listed.begin(), listed.end(), row.first) != listed.end();
    if (inChart && !row.second)
    {
      chart->RemovePlotSeriesNodeID(row.first.c_str());
    }
    else if (!inChart && row.second)
    {
      chart->AddAndObservePlotSeriesNodeID(row.first.c_str());
    }
  }
  chart->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void qKivoPlotViewControllerWidgetPrivate::onPlotSeriesNodeAdded(vtkKivoNode* node)
{
  Q_Q(qKivoPlotViewControllerWidget);
  vtkKivoPlotSeriesNode* series = vtkKivoPlotSeriesNode::SafeDownCast(node);
  // A series created while no chart is shown stays out of any chart.
  if (!this->PlotChartNode || !q->kivoScene() || !series)
  {
    return;
  }
  this->PlotChartNode->AddAndObservePlotSeriesNodeID(series->GetID());
}

//----------------------------------------------------------------------------
void qKivoPlotViewControllerWidgetPrivate::onPlotTypeChanged(int index)
{
  // The selector index is used directly as the plot type number, so the entries in the form must
  // keep the order of the types. A number without a name ends at the check below.
  const char* plotType = vtkKivoPlotSeriesNode::GetPlotTypeAsString(index);
  if (!this->PlotChartNode || !plotType)
  {
    return;
  }
  // Overwrites the type of all series in the chart, including those that differed while the
  // selector was empty for mixed types.
  this->PlotChartNode->SetPropertyToAllPlotSeriesNodes(vtkKivoPlotChartNode::PlotType, plotType);
}

//----------------------------------------------------------------------------
void qKivoPlotViewControllerWidgetPrivate::onInteractionModeChanged(int index)
{
  Q_Q(qKivoPlotViewControllerWidget);
  vtkKivoPlotViewNode* viewNode = q->kivoPlotViewNode();
  // Qt reports index -1 when a combo box has no current entry, which is not a mode. Other indexes
  // are stored unchanged as the mode, so the order of the entries must match the mode values.
  if (!viewNode || index < 0)
  {
    return;
  }
  viewNode->SetInteractionMode(index);
}

//----------------------------------------------------------------------------
qKivoPlotViewControllerWidget::qKivoPlotViewControllerWidget(QWidget* parent)
  : Superclass(new qKivoPlotViewControllerWidgetPrivate(*this), parent)
{
  Q_D(qKivoPlotViewControllerWidget);
  // Setup waits for the constructor body because the private object is created before the base
  // widget is constructed and could not build child widgets on it yet.
  d->init();
}

//----------------------------------------------------------------------------
qKivoPlotViewControllerWidget::~qKivoPlotViewControllerWidget()
{
  // Runs while the private object still exists, which setKivoScene() needs. A null scene causes no
  // refresh there.
  this->setKivoScene(nullptr);
}

//----------------------------------------------------------------------------
vtkKivoPlotViewNode* qKivoPlotViewControllerWidget::kivoPlotViewNode() const
{
  return vtkKivoPlotViewNode::SafeDownCast(this->kivoViewNode());
}

//----------------------------------------------------------------------------
void qKivoPlotViewControllerWidget::setViewLabel(const QString& newViewLabel)
{
  qKivoPlotViewControllerWidgetPrivate::setLayoutLabel(this->kivoPlotViewNode(), newViewLabel,
                                                       Q_FUNC_INFO);
}

//----------------------------------------------------------------------------
QString qKivoPlotViewControllerWidget::viewLabel() const
{
  return qKivoPlotViewControllerWidgetPrivate::layoutLabel(this->kivoPlotViewNode(), Q_FUNC_INFO);
}

//----------------------------------------------------------------------------
void qKivoPlotViewControllerWidget::setKivoScene(vtkKivoScene* newScene)
{
  Q_D(qKivoPlotViewControllerWidget);
  // The order of the two conditions matters: takeKivoScene() must also run for a null scene, as on
  // destruction, and testing newScene first would skip it. The refresh comes afterwards because it
  // reads the scene back through kivoScene().
  if (d->takeKivoScene(newScene, SLOT(updateWidgetFromKivo()),
                       { d->plotChartComboBox, d->plotSeriesComboBox }) &&
      newScene)
  {
    this->updateWidgetFromKivo();
  }
}

//----------------------------------------------------------------------------
void qKivoPlotViewControllerWidget::setPlotView(qKivoPlotView* PlotView)
{
  Q_D(qKivoPlotViewControllerWidget);
  d->PlotView = PlotView;
}

//----------------------------------------------------------------------------
void qKivoPlotViewControllerWidget::setKivoPlotViewNode(vtkKivoPlotViewNode* PlotViewNode)
{
  this->setKivoViewNode(PlotViewNode);
}

//----------------------------------------------------------------------------
void qKivoPlotViewControllerWidget::fitPlotToAxes()
{
  Q_D(qKivoPlotViewControllerWidget);
  if (d->PlotView)
  {
    d->PlotView->fitToContent();
  }
}

//----------------------------------------------------------------------------
void qKivoPlotViewControllerWidget::onExportButton()
{
  Q_D(qKivoPlotViewControllerWidget);
  if (!d->PlotView || !this->kivoPlotViewNode())
  {
    return;
  }
  vtkKivoPlotChartNode* chart = d->GetPlotChartNodeFromView();
  // The chart's name is just a suggestion; without a chart or a name the dialog starts with no
  // proposal.
  const QString proposedName =
    chart && chart->GetName() ? QString::fromUtf8(chart->GetName()) : QString();
  QString fileName = this->askExportFileName(proposedName);
  if (fileName.isEmpty())
  {
    return;
  }
  // The view writes "<name>.svg"; the user is asked about that file, not another one.
  if (!fileName.endsWith(".svg"))
  {
    fileName += ".svg";
    if (QFileInfo::exists(fileName) && !this->askOverwrite(fileName))
    {
      return;
    }
  }
  if (!d->PlotView->saveAsSVG(fileName))
  {
    this->warnUser(
      tr("Save as SVG"),
      tr("The plot could not be written to %1.").arg(QDir::toNativeSeparators(fileName)));
  }
}

//----------------------------------------------------------------------------
QString qKivoPlotViewControllerWidget::askExportFileName(const QString& proposedName)
{
  QFileDialog dialog(this, tr("Save as SVG"), proposedName, tr("Scalable Vector Graphics (*.svg)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Added by the dialog to names typed without an extension, so "plot" comes back as "plot.svg"
  // and its overwrite question concerns that file.
  dialog.setDefaultSuffix("svg");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
  {
    // An empty name stands for cancelled, and onExportButton() then stops without a message.
    return QString();
  }
  return dialog.selectedFiles().first();
}

//----------------------------------------------------------------------------
bool qKivoPlotViewControllerWidget::askOverwrite(const QString& fileName)
{
  // No is the default button, so pressing Enter by habit keeps the existing file.
  return QMessageBox::question(this, tr("Save as SVG"),
                               tr("%1 already exists.\nDo you want to replace it?")
                                 .arg(QDir::toNativeSeparators(fileName)),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

//----------------------------------------------------------------------------
void qKivoPlotViewControllerWidget::warnUser(const QString& title, const QString& text)
{
  QMessageBox::warning(this, title, text);
}

//----------------------------------------------------------------------------
void qKivoPlotViewControllerWidget::updateWidgetFromKivoView()
{
  this->Superclass::updateWidgetFromKivoView();
  this->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
void qKivoPlotViewControllerWidget::updateWidgetFromKivo()
{
  Q_D(qKivoPlotViewControllerWidget);
  vtkKivoPlotViewNode* viewNode = this->kivoPlotViewNode();
  // Without a view node or a scene the selectors keep what they last showed.
  if (!viewNode || !this->kivoScene())
  {
    return;
  }
  d->ViewLabel->setText(QString::fromUtf8(viewNode->GetLayoutLabel()));

  vtkKivoPlotChartNode* chart = d->GetPlotChartNodeFromView();
  if (chart != d->PlotChartNode)
  {
    // Moves the observation from the old chart to the new one, so PlotChartNode must still hold
    // the old chart here and is assigned afterwards. Assigned first, it would leave the old chart
    // connected and still triggering refreshes.
    this->qvtkReconnect(d->PlotChartNode, chart, vtkCommand::ModifiedEvent,
                        SLOT(updateWidgetFromKivo()));
    d->PlotChartNode = chart;
  }
  {
    const QSignalBlocker blocker(d->plotChartComboBox);
    d->plotChartComboBox->setCurrentNode(chart);
  }
  d->plotTypeComboBox->setEnabled(chart);
  d->plotSeriesComboBox->setEnabled(chart);

  // Without this, each check mark set below could call onPlotSeriesNodesSelected() with half the
  // rows done. If the chart holds A and B and both rows start unchecked, checking A would make
  // that slot see B unchecked and remove it from the chart.
  const QSignalBlocker seriesBlocker(d->plotSeriesComboBox);
  // Lasts until the method returns, so it covers both places below that set the plot type.
  // Unblocked, showing a type would write it back to the series through onPlotTypeChanged().
  const QSignalBlocker plotTypeBlocker(d->plotTypeComboBox);
  for (int i = 0; i < d->plotSeriesComboBox->nodeCount(); ++i)
  {
    vtkKivoNode* series = d->plotSeriesComboBox->nodeFromIndex(i);
    const bool inChart = chart && series && chart->HasPlotSeriesNodeID(series->GetID());
    d->plotSeriesComboBox->setCheckState(series, inChart ? Qt::Checked : Qt::Unchecked);
  }
  if (!chart)
  {
    // The loop above has already unchecked the rows, since inChart is false without a chart;
    // clearing the type completes the empty state.
    d->plotTypeComboBox->setCurrentIndex(-1);
    return;
  }
  {
    // Keeps onInteractionModeChanged() from writing the mode just read back into the view node.
    const QSignalBlocker blocker(d->interactionModeComboBox);
    d->interactionModeComboBox->setCurrentIndex(viewNode->GetInteractionMode());
  }
  // One type shared by all series is shown; mixed types (or none) show an empty selector.
  std::string plotType;
  chart->GetPropertyFromAllPlotSeriesNodes(vtkKivoPlotChartNode::PlotType, plotType);
  // Reverses the mapping of onPlotTypeChanged(), from type name to selector index; -1 leaves the
  // combo box without a current entry.
  d->plotTypeComboBox->setCurrentIndex(
    plotType.empty() ? -1 : vtkKivoPlotSeriesNode::GetPlotTypeFromString(plotType.c_str()));
}

#include "moc_qKivoPlotViewControllerWidget.cpp"
#include "qKivoPlotViewControllerWidget.moc"
