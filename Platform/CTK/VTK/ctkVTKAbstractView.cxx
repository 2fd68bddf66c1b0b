/*
 * Hosts a VTK render window in a Qt widget and decides when it draws. scheduleRender() merges
 * requests into one timer shot, which ends in forceRender(); that one draws, or puts the draw off
 * while the view is paused or hidden. Setters for the look store the value, pass it to the
 * renderers present and schedule a render. init() creates the window and the timer that the other
 * methods use without checking, so it has to run before them. An observer of the window's EndEvent
 * refreshes the frame rate text.
 */
#include "ctkVTKAbstractView.h"
#include "ctkVTKAbstractView_p.h"

#include <QDebug>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <vtkAutoInit.h>
#include <vtkAxesActor.h>
#include <vtkCallbackCommand.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkOrientationMarkerWidget.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <cmath>

// The kit's views make renderers, interactor styles and text through VTK's factories; the
// implementations must be registered by whoever links the kit, not by each caller.
VTK_MODULE_INIT(vtkRenderingOpenGL2);
VTK_MODULE_INIT(vtkInteractionStyle);
VTK_MODULE_INIT(vtkRenderingFreeType);

namespace
{
// Shared by all views and read in init(), so a change reaches only views initialized afterwards. A
// negative value stands for the largest count available.
int MultiSamplesSetting = 0;

/// The largest multisample count of the graphics system, asked once; 8 when it cannot be asked.
int largestMultiSamples()
{
  // Zero means not asked yet. The fallback is stored before the query, so a failed query is not
  // repeated either.
  static int largest = 0;
  if (largest > 0)
  {
    return largest;
  }
  largest = 8;
  // A temporary context on an offscreen surface allows the question before any view has a context
  // of its own.
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  if (context.create() && context.makeCurrent(&surface))
  {
    GLint samples = 0;
    context.functions()->glGetIntegerv(GL_MAX_SAMPLES, &samples);
    if (samples > 0)
    {
      largest = samples;
    }
    context.doneCurrent();
  }
  return largest;
}

// With a setting of -1 and a driver limit of 16 this gives 16; a setting of 4 is returned as it
// is, without asking the driver.
int resolvedMultiSamples()
{
  return MultiSamplesSetting < 0 ? largestMultiSamples() : MultiSamplesSetting;
}
} // namespace

//----------------------------------------------------------------------------
void ctkVTKOpenGLNativeWidget::resizeEvent(QResizeEvent* event)
{
  // The base class goes first, so receivers of resizeHandled() run after it has dealt with the new
  // size.
  this->QVTKOpenGLNativeWidget::resizeEvent(event);
  emit this->resizeHandled(event->size());
}

//----------------------------------------------------------------------------
ctkVTKAbstractViewPrivate::ctkVTKAbstractViewPrivate(ctkVTKAbstractView& object)
  : q_ptr(&object)
{
}

// The render window is reference counted and may outlive this object, while its observer holds a
// bare pointer to it; the observer therefore has to go here. A tag of 0 means that init() never
// ran.
ctkVTKAbstractViewPrivate::~ctkVTKAbstractViewPrivate()
{
  if (this->RenderWindow && this->EndEventTag)
  {
    this->RenderWindow->RemoveObserver(this->EndEventTag);
  }
  if (this->OrientationWidget)
  {
    // Switching off works through the interactor, so it comes before the interactor is taken away.
    this->OrientationWidget->SetEnabled(0);
    this->OrientationWidget->SetInteractor(nullptr);
  }
}

void ctkVTKAbstractViewPrivate::init()
{
  Q_Q(ctkVTKAbstractView);
  this->RenderWindow = vtkSmartPointer<vtkGenericOpenGLRenderWindow>::New();
  // Set before the widget receives the window, so that the count is in place when its framebuffer
  // is made.
  this->RenderWindow->SetMultiSamples(resolvedMultiSamples());

  this->VTKWidget = new ctkVTKOpenGLNativeWidget(q);
  this->VTKWidget->setObjectName("VTKWidget");
  this->VTKWidget->setRenderWindow(this->RenderWindow);
  QVBoxLayout* layout = new QVBoxLayout(q);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(this->VTKWidget);

  // The timer belongs to the view: a request cannot outlive it.
  this->RequestTimer = new QTimer(q);
  this->RequestTimer->setSingleShot(true);
  QObject::connect(this->RequestTimer, &QTimer::timeout, q, &ctkVTKAbstractView::forceRender);

  vtkNew<vtkCallbackCommand> endCallback;
  // A bare pointer, valid until the destructor removes the observer.
  endCallback->SetClientData(this);
  endCallback->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                           { static_cast<ctkVTKAbstractViewPrivate*>(clientData)->updateFPS(); });
  this->EndEventTag = this->RenderWindow->AddObserver(vtkCommand::EndEvent, endCallback);
}

// Renderers in the bottom layer only. Those in higher layers are drawn on top and keep their own
// background and settings.
QList<vtkRenderer*> ctkVTKAbstractViewPrivate::baseRenderers() const
{
  QList<vtkRenderer*> renderers;
  vtkRendererCollection* collection = this->RenderWindow->GetRenderers();
  // An iterator of its own leaves the collection's internal cursor alone, so a traversal elsewhere
  // is not disturbed.
  vtkCollectionSimpleIterator it;
  collection->InitTraversal(it);
  while (vtkRenderer* renderer = collection->GetNextRenderer(it))
  {
    if (renderer->GetLayer() == 0)
    {
      renderers << renderer;
    }
  }
  return renderers;
}

// Null while the window has no renderer; callers check for it.
vtkRenderer* ctkVTKAbstractViewPrivate::firstRenderer() const
{
  return this->RenderWindow->GetRenderers()->GetFirstRenderer();
}

void ctkVTKAbstractViewPrivate::render()
{
  // Started before drawing, so the update rate counts from the start of one render to the start of
  // the next and the drawing time is part of the interval.
  this->LastRender.start();
  this->RenderWindow->Render();
}

// Brings the axes marker in line with the flag, the interactor and the first renderer. It can be
// called at any time: with one of the three missing, the marker is switched off or not even
// created.
void ctkVTKAbstractViewPrivate::updateOrientationWidget()
{
  vtkRenderWindowInteractor* interactor = this->RenderWindow->GetInteractor();
  vtkRenderer* renderer = this->firstRenderer();
  const bool show = this->OrientationWidgetVisible && interactor && renderer;
  if (!this->OrientationWidget)
  {
    if (!show)
    {
      return;
    }
    vtkNew<vtkAxesActor> axes;
    this->OrientationWidget = vtkSmartPointer<vtkOrientationMarkerWidget>::New();
    this->OrientationWidget->SetOrientationMarker(axes);
    // The lower left corner, a fifth of the window in each direction.
    this->OrientationWidget->SetViewport(0.0, 0.0, 0.2, 0.2);
  }
  if (!show)
  {
    this->OrientationWidget->SetEnabled(0);
    return;
  }
  // The marker needs both its interactor and its renderer before it can be enabled.
  this->OrientationWidget->SetInteractor(interactor);
  this->OrientationWidget->SetDefaultRenderer(renderer);
  this->OrientationWidget->SetEnabled(1);
  // Shown, not dragged about: mouse events stay with the view's own style.
  this->OrientationWidget->InteractiveOff();
}

// Runs at the end of a render, so the new text appears with the following one.
void ctkVTKAbstractViewPrivate::updateFPS()
{
  if (!this->FPSVisible || !this->FPSActor)
  {
    return;
  }
  vtkRenderer* renderer = this->firstRenderer();
  // A last render of 0.04 s gives "25.0 fps". Without a renderer or a measured time the text is
  // "-- fps", which also avoids a division by zero.
  const double seconds = renderer ? renderer->GetLastRenderTimeInSeconds() : 0.0;
  const QString text =
    seconds > 0.0 ? QString("%1 fps").arg(1.0 / seconds, 0, 'f', 1) : QString("-- fps");
  this->FPSActor->SetInput(text.toUtf8().constData());
}

//----------------------------------------------------------------------------
ctkVTKAbstractView::ctkVTKAbstractView(QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkVTKAbstractViewPrivate(*this))
{
  Q_D(ctkVTKAbstractView);
  d->init();
}

// Takes ownership of the private object, which must therefore come from new.
ctkVTKAbstractView::ctkVTKAbstractView(ctkVTKAbstractViewPrivate& pimpl, QWidget* parent)
  : QWidget(parent)
  , d_ptr(&pimpl)
{
  // The derived class runs init() once its private part is complete.
}

ctkVTKAbstractView::~ctkVTKAbstractView()
{
  Q_D(ctkVTKAbstractView);
  // Nothing renders any more on a view being destroyed.
  d->RenderEnabled = false;
  // The timer is null when a derived class has not run init().
  if (d->RequestTimer)
  {
    d->RequestTimer->stop();
  }
}

QVTKOpenGLNativeWidget* ctkVTKAbstractView::VTKWidget() const
{
  Q_D(const ctkVTKAbstractView);
  return d->VTKWidget;
}

vtkRenderWindow* ctkVTKAbstractView::renderWindow() const
{
  Q_D(const ctkVTKAbstractView);
  return d->RenderWindow;
}

vtkRenderWindowInteractor* ctkVTKAbstractView::interactor() const
{
  Q_D(const ctkVTKAbstractView);
  return d->RenderWindow->GetInteractor();
}

// The marker lets go of the old interactor before the window changes it, and is then bound to the
// new one. With a null interactor it stays off.
void ctkVTKAbstractView::setInteractor(vtkRenderWindowInteractor* newInteractor)
{
  Q_D(ctkVTKAbstractView);
  if (d->OrientationWidget)
  {
    d->OrientationWidget->SetEnabled(0);
    d->OrientationWidget->SetInteractor(nullptr);
  }
  d->RenderWindow->SetInteractor(newInteractor);
  d->updateOrientationWidget();
}

vtkInteractorObserver* ctkVTKAbstractView::interactorStyle() const
{
  vtkRenderWindowInteractor* interactor = this->interactor();
  return interactor ? interactor->GetInteractorStyle() : nullptr;
}

//----------------------------------------------------------------------------
void ctkVTKAbstractView::scheduleRender()
{
  Q_D(ctkVTKAbstractView);
  // Dropped for good: enabling rendering later does not bring this request back.
  if (!d->RenderEnabled)
  {
    return;
  }
  if (d->PauseRenderCount > 0)
  {
    // Only the fact is kept, not a count, so ten requests during a pause lead to one render.
    d->RenderPending = true;
    return;
  }
  // The waiting shot will cover this request too.
  if (d->RequestTimer->isActive())
  {
    return;
  }
  // A delay of 0 still waits for the event loop, so several changes made in a row share one
  // render.
  int delay = 0;
  if (d->MaximumUpdateRate > 0.0 && d->LastRender.isValid())
  {
    const double shortest = 1000.0 / d->MaximumUpdateRate;
    const double elapsed = static_cast<double>(d->LastRender.elapsed());
    if (elapsed < shortest)
    {
      // At 60 renders per second the shortest interval is 16.67 ms; 10 ms after the last start,
      // 6.67 ms remain and are rounded up to 7, so the rate is not exceeded.
      delay = static_cast<int>(std::ceil(shortest - elapsed));
    }
  }
  d->RequestTimer->start(delay);
}

// Draws before it returns, whatever the update rate, if the view is enabled, visible and not
// paused. It also serves as the target of the request timer.
void ctkVTKAbstractView::forceRender()
{
  Q_D(ctkVTKAbstractView);
  if (!d->RenderEnabled)
  {
    return;
  }
  if (d->PauseRenderCount > 0)
  {
    d->RenderPending = true;
    // Lets resumeRender() make up for it with an immediate render instead of a scheduled one.
    d->ForcedRenderPending = true;
    return;
  }
  // This render covers the waiting request; left running, the timer would draw the same picture
  // again.
  d->RequestTimer->stop();
  if (!this->isVisible())
  {
    // A hidden view draws nothing anyone sees; it renders when shown.
    d->RenderWhenShown = true;
    return;
  }
  d->render();
}

// Pauses nest: two calls need two calls of resumeRender() before anything is drawn.
void ctkVTKAbstractView::pauseRender()
{
  Q_D(ctkVTKAbstractView);
  ++d->PauseRenderCount;
}

void ctkVTKAbstractView::resumeRender()
{
  Q_D(ctkVTKAbstractView);
  if (d->PauseRenderCount <= 0)
  {
    qWarning() << Q_FUNC_INFO << " failed: rendering is not paused";
    d->PauseRenderCount = 0;
    return;
  }
  // Only the call that brings the count to 0 goes on, and only if something was asked for
  // meanwhile.
  if (--d->PauseRenderCount > 0 || !d->RenderPending)
  {
    return;
  }
  // The flags are copied and cleared before rendering, because an observer of the render may pause
  // the view and leave new requests, which must not be wiped out.
  const bool forced = d->ForcedRenderPending;
  d->RenderPending = false;
  d->ForcedRenderPending = false;
  if (forced)
  {
    this->forceRender();
  }
  else
  {
    this->scheduleRender();
  }
}

int ctkVTKAbstractView::pauseRenderCount() const
{
  Q_D(const ctkVTKAbstractView);
  return d->PauseRenderCount;
}

bool ctkVTKAbstractView::renderEnabled() const
{
  Q_D(const ctkVTKAbstractView);
  return d->RenderEnabled;
}

// Leaves the pause count alone, so pauses and resumes stay balanced across a disabled period.
void ctkVTKAbstractView::setRenderEnabled(bool enabled)
{
  Q_D(ctkVTKAbstractView);
  d->RenderEnabled = enabled;
  if (!enabled)
  {
    // Requests made while disabled are dropped, not kept for later.
    d->RequestTimer->stop();
    d->RenderPending = false;
    d->ForcedRenderPending = false;
    d->RenderWhenShown = false;
  }
}

double ctkVTKAbstractView::maximumUpdateRate() const
{
  Q_D(const ctkVTKAbstractView);
  return d->MaximumUpdateRate;
}

// Zero means no limit, and negative rates become 0. A shot already waiting keeps the delay it was
// started with.
void ctkVTKAbstractView::setMaximumUpdateRate(double rate)
{
  Q_D(ctkVTKAbstractView);
  d->MaximumUpdateRate = qMax(0.0, rate);
}

//----------------------------------------------------------------------------
QColor ctkVTKAbstractView::backgroundColor() const
{
  Q_D(const ctkVTKAbstractView);
  return d->BackgroundColor;
}

// Reaches the renderers present at the time of the call; the stored colour is what
// backgroundColor() returns, even with no renderer.
void ctkVTKAbstractView::setBackgroundColor(const QColor& color)
{
  Q_D(ctkVTKAbstractView);
  d->BackgroundColor = color;
  for (vtkRenderer* renderer : d->baseRenderers())
  {
    // VTK takes colour components from 0 to 1, which is what redF() and its like return.
    renderer->SetBackground(color.redF(), color.greenF(), color.blueF());
  }
  this->scheduleRender();
}

QColor ctkVTKAbstractView::backgroundColor2() const
{
  Q_D(const ctkVTKAbstractView);
  return d->BackgroundColor2;
}

void ctkVTKAbstractView::setBackgroundColor2(const QColor& color)
{
  Q_D(ctkVTKAbstractView);
  d->BackgroundColor2 = color;
  for (vtkRenderer* renderer : d->baseRenderers())
  {
    renderer->SetBackground2(color.redF(), color.greenF(), color.blueF());
  }
  this->scheduleRender();
}

bool ctkVTKAbstractView::gradientBackground() const
{
  Q_D(const ctkVTKAbstractView);
  return d->GradientBackground;
}

void ctkVTKAbstractView::setGradientBackground(bool enabled)
{
  Q_D(ctkVTKAbstractView);
  d->GradientBackground = enabled;
  for (vtkRenderer* renderer : d->baseRenderers())
  {
    renderer->SetGradientBackground(enabled);
  }
  this->scheduleRender();
}

bool ctkVTKAbstractView::orientationWidgetVisible() const
{
  Q_D(const ctkVTKAbstractView);
  return d->OrientationWidgetVisible;
}

void ctkVTKAbstractView::setOrientationWidgetVisible(bool visible)
{
  Q_D(ctkVTKAbstractView);
  d->OrientationWidgetVisible = visible;
  d->updateOrientationWidget();
  this->scheduleRender();
}

bool ctkVTKAbstractView::isFPSVisible() const
{
  Q_D(const ctkVTKAbstractView);
  return d->FPSVisible;
}

void ctkVTKAbstractView::setFPSVisible(bool visible)
{
  Q_D(ctkVTKAbstractView);
  // Repeating the current state neither touches the renderers nor schedules a render.
  if (d->FPSVisible == visible)
  {
    return;
  }
  d->FPSVisible = visible;
  if (visible)
  {
    if (!d->FPSActor)
    {
      // Made on first use and kept when hidden, so showing it again only adds it to a renderer.
      d->FPSActor = vtkSmartPointer<vtkTextActor>::New();
      d->FPSActor->GetTextProperty()->SetJustificationToRight();
      d->FPSActor->GetTextProperty()->SetVerticalJustificationToTop();
      // Normalized coordinates keep the text in the upper right corner at any window size; its
      // right and top alignment lets it grow inwards from there.
      d->FPSActor->GetPositionCoordinate()->SetCoordinateSystemToNormalizedViewport();
      d->FPSActor->SetPosition(0.99, 0.99);
    }
    // Remembered because the first renderer may be another one by the time the text is hidden, and
    // it has to be removed from the one it was added to.
    d->FPSRenderer = d->firstRenderer();
    if (d->FPSRenderer)
    {
      d->FPSRenderer->AddActor2D(d->FPSActor);
    }
    // Gives the actor a text for the coming render, before any EndEvent has set one.
    d->updateFPS();
  }
  else if (d->FPSRenderer)
  {
    d->FPSRenderer->RemoveActor2D(d->FPSActor);
    d->FPSRenderer = nullptr;
  }
  this->scheduleRender();
}

bool ctkVTKAbstractView::useDepthPeeling() const
{
  Q_D(const ctkVTKAbstractView);
  return d->UseDepthPeeling;
}

void ctkVTKAbstractView::setUseDepthPeeling(bool use)
{
  Q_D(ctkVTKAbstractView);
  d->UseDepthPeeling = use;
  for (vtkRenderer* renderer : d->baseRenderers())
  {
    renderer->SetUseDepthPeeling(use);
  }
  this->scheduleRender();
}

//----------------------------------------------------------------------------
void ctkVTKAbstractView::setMultiSamples(int number)
{
  // All negative numbers are stored as -1, so multiSamples() returns -1 after setMultiSamples(-5).
  MultiSamplesSetting = number < 0 ? -1 : number;
}

int ctkVTKAbstractView::multiSamples()
{
  return MultiSamplesSetting;
}

QSize ctkVTKAbstractView::minimumSizeHint() const
{
  return QSize(50, 50);
}

QSize ctkVTKAbstractView::sizeHint() const
{
  return QSize(300, 300);
}

void ctkVTKAbstractView::showEvent(QShowEvent* event)
{
  Q_D(ctkVTKAbstractView);
  this->QWidget::showEvent(event);
  if (d->RenderWhenShown)
  {
    // Cleared first, then scheduled and not drawn at once, so a pause or the update rate still
    // applies to the render owed from the hidden time.
    d->RenderWhenShown = false;
    this->scheduleRender();
  }
}
