/*
 * Puts a plot controller bar and a plot view together in the base widget and tells the bar which
 * view it fits and exports. A view node set here goes to the view and then to the bar, so both
 * show the same plot. No copy of the node is kept here: it is read back from the view. The
 * overrides that use the base types forward to the plot-typed methods. On destruction both
 * children let go of their scene while they can still be reached.
 */
#include "qKivoPlotWidget.h"

#include "qKivoPlotView.h"
#include "qKivoPlotViewControllerWidget.h"

#include <QDebug>

#include <vtkKivoPlotViewNode.h>

//----------------------------------------------------------------------------
class qKivoPlotWidgetPrivate
{
  Q_DECLARE_PUBLIC(qKivoPlotWidget);

protected:
  qKivoPlotWidget* const q_ptr;

public:
  explicit qKivoPlotWidgetPrivate(qKivoPlotWidget& object)
    : q_ptr(&object)
  {
  }

  void init();

  qKivoPlotView* PlotView = nullptr;
  qKivoPlotViewControllerWidget* PlotController = nullptr;
};

//----------------------------------------------------------------------------
void qKivoPlotWidgetPrivate::init()
{
  Q_Q(qKivoPlotWidget);
  // Both are created without a parent and then handed to the base together, which arranges them.
  // The bar gets the view last, once both exist, since its fit and export act on that view.
  this->PlotController = new qKivoPlotViewControllerWidget;
  this->PlotView = new qKivoPlotView;
  this->PlotView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  q->addControllerAndView(this->PlotController, this->PlotView);
  this->PlotController->setPlotView(this->PlotView);
}

//----------------------------------------------------------------------------
qKivoPlotWidget::qKivoPlotWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoPlotWidgetPrivate(*this))
{
  Q_D(qKivoPlotWidget);
  d->init();
}

//----------------------------------------------------------------------------
qKivoPlotWidget::~qKivoPlotWidget()
{
  // The private object goes as soon as this body ends, so this is the last place where both
  // children can be reached through it.
  Q_D(qKivoPlotWidget);
  // Both let go of the scene's events before they go.
  d->PlotView->setKivoScene(nullptr);
  d->PlotController->setKivoScene(nullptr);
}

//----------------------------------------------------------------------------
vtkKivoPlotViewNode* qKivoPlotWidget::kivoPlotViewNode() const
{
  Q_D(const qKivoPlotWidget);
  return d->PlotView->kivoPlotViewNode();
}

//----------------------------------------------------------------------------
vtkKivoAbstractViewNode* qKivoPlotWidget::kivoAbstractViewNode() const
{
  return this->kivoPlotViewNode();
}

//----------------------------------------------------------------------------
qKivoPlotView* qKivoPlotWidget::plotView() const
{
  Q_D(const qKivoPlotWidget);
  return d->PlotView;
}

//----------------------------------------------------------------------------
QWidget* qKivoPlotWidget::viewWidget() const
{
  return this->plotView();
}

//----------------------------------------------------------------------------
qKivoPlotViewControllerWidget* qKivoPlotWidget::plotController() const
{
  Q_D(const qKivoPlotWidget);
  return d->PlotController;
}

//----------------------------------------------------------------------------
qKivoViewControllerBar* qKivoPlotWidget::controllerWidget() const
{
  return this->plotController();
}

//----------------------------------------------------------------------------
void qKivoPlotWidget::setKivoPlotViewNode(vtkKivoPlotViewNode* newPlotViewNode)
{
  Q_D(qKivoPlotWidget);
  // Both must get the same node, null included. Setting it on only one child would leave the bar
  // editing a plot other than the one shown, and kivoPlotViewNode() would report just the view's
  // side.
  d->PlotView->setKivoPlotViewNode(newPlotViewNode);
  d->PlotController->setKivoPlotViewNode(newPlotViewNode);
}

//----------------------------------------------------------------------------
void qKivoPlotWidget::setKivoAbstractViewNode(vtkKivoAbstractViewNode* newViewNode)
{
  // A node of another class arrives at the cast as null. That null is passed on, so the view and
  // the bar drop their previous node instead of keeping it.
  this->setKivoPlotViewNode(vtkKivoPlotViewNode::SafeDownCast(
    viewNodeOfClass(newViewNode, "vtkKivoPlotViewNode", Q_FUNC_INFO)));
}

#include "moc_qKivoPlotWidget.cpp"
