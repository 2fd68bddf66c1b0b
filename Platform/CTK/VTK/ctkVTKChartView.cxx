#include "ctkVTKChartView.h"
#include "ctkVTKChartView_p.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <vtkAutoInit.h>
#include <vtkChartXY.h>
#include <vtkContextInteractorStyle.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkPlot.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

// The chart draws through the OpenGL 2D context device of VTK's factory.
VTK_MODULE_INIT(vtkRenderingContextOpenGL2);

void ctkVTKChartViewPrivate::init()
{
  Q_Q(ctkVTKChartView);
  this->ctkVTKAbstractViewPrivate::init();
  this->ContextView = vtkSmartPointer<vtkContextView>::New();
  this->ContextView->SetRenderWindow(this->RenderWindow);
  // The render widget's interactor is the one Qt events reach; the view must not bring its own.
  this->ContextView->SetInteractor(this->VTKWidget->interactor());
  this->BackgroundColor = Qt::white;
  this->BackgroundColor2 = Qt::white;
  this->ContextView->GetRenderer()->SetBackground(1.0, 1.0, 1.0);

  this->Chart = vtkSmartPointer<vtkChartXY>::New();
  this->ContextView->GetScene()->AddItem(this->Chart);

  if (vtkRenderWindowInteractor* interactor = this->RenderWindow->GetInteractor())
  {
    vtkNew<vtkContextInteractorStyle> style;
    style->SetScene(this->ContextView->GetScene());
    interactor->SetInteractorStyle(style);
  }

  // Keys come to the view, which hands them to VTK once, then to its own handlers.
  this->VTKWidget->setFocusPolicy(Qt::NoFocus);
  q->setFocusPolicy(Qt::StrongFocus);
}

void ctkVTKChartViewPrivate::forwardKey(QKeyEvent* event)
{
  this->ForwardingKey = true;
  QCoreApplication::sendEvent(this->VTKWidget, event);
  this->ForwardingKey = false;
  event->ignore();
}

//----------------------------------------------------------------------------
ctkVTKChartView::ctkVTKChartView(QWidget* parent)
  : ctkVTKAbstractView(*new ctkVTKChartViewPrivate(*this), parent)
{
  Q_D(ctkVTKChartView);
  d->init();
}

ctkVTKChartView::ctkVTKChartView(ctkVTKChartViewPrivate& pimpl, QWidget* parent)
  : ctkVTKAbstractView(pimpl, parent)
{
  // The derived class runs init() once its private part is complete.
}

ctkVTKChartView::~ctkVTKChartView() = default;

vtkChartXY* ctkVTKChartView::chart() const
{
  Q_D(const ctkVTKChartView);
  return d->Chart;
}

vtkContextScene* ctkVTKChartView::scene() const
{
  Q_D(const ctkVTKChartView);
  return d->ContextView->GetScene();
}

vtkRenderer* ctkVTKChartView::renderer() const
{
  Q_D(const ctkVTKChartView);
  return d->ContextView->GetRenderer();
}

void ctkVTKChartView::addPlot(vtkPlot* plot)
{
  Q_D(ctkVTKChartView);
  if (!plot)
  {
    return;
  }
  d->Chart->AddPlot(plot);
  this->scheduleRender();
}

void ctkVTKChartView::removePlot(vtkPlot* plot)
{
  Q_D(ctkVTKChartView);
  if (plot && d->Chart->RemovePlotInstance(plot))
  {
    this->scheduleRender();
  }
}

QSize ctkVTKChartView::sizeHint() const
{
  return QSize(300, 300);
}

bool ctkVTKChartView::event(QEvent* event)
{
  Q_D(ctkVTKChartView);
  if (d->ForwardingKey &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
  {
    // Back from the render widget: stop here, the outer call goes on.
    event->accept();
    return true;
  }
  return this->ctkVTKAbstractView::event(event);
}

void ctkVTKChartView::keyPressEvent(QKeyEvent* event)
{
  Q_D(ctkVTKChartView);
  d->forwardKey(event);
}

void ctkVTKChartView::keyReleaseEvent(QKeyEvent* event)
{
  Q_D(ctkVTKChartView);
  d->forwardKey(event);
}
