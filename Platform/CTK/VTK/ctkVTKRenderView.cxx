/*
 * Turns the camera of one renderer, by single steps or on a timer. Pitch, roll, yaw and animation
 * ticks go through the private rotate(), zoom steps through zoom(), and both end in cameraMoved(),
 * which repairs the camera state and schedules a render. lookFromAxis() and resetFocalPoint()
 * place the camera themselves and so reset the clipping range and schedule the render on their
 * own. Spin and rock share one timer, and at most one of their flags is set. init() creates the
 * renderer and the timer, so it has to run before the other methods.
 */
#include "ctkVTKRenderView.h"
#include "ctkVTKRenderView_p.h"

#include <QDebug>
#include <QTimer>

#include <vtkCamera.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkInteractorStyleTrackballCamera.h>
#include <vtkMath.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <cmath>

namespace
{
/// Largest swing of the rock animation to either side, in degrees.
const double RockAmplitude = 15.0;
} // namespace

//----------------------------------------------------------------------------
ctkVTKRenderViewPrivate::ctkVTKRenderViewPrivate(ctkVTKRenderView& object)
  : ctkVTKAbstractViewPrivate(object)
{
}

void ctkVTKRenderViewPrivate::init()
{
  Q_Q(ctkVTKRenderView);
  this->ctkVTKAbstractViewPrivate::init();
  this->Renderer = vtkSmartPointer<vtkRenderer>::New();
  this->Renderer->SetBackground(this->BackgroundColor.redF(), this->BackgroundColor.greenF(),
                                this->BackgroundColor.blueF());
  this->RenderWindow->AddRenderer(this->Renderer);
  // Without an interactor the view still renders, only without the trackball style. The interactor
  // takes its own reference to the style, so the vtkNew may go out of scope.
  if (vtkRenderWindowInteractor* interactor = this->RenderWindow->GetInteractor())
  {
    vtkNew<vtkInteractorStyleTrackballCamera> style;
    interactor->SetInteractorStyle(style);
  }

  // The view is the timer's parent and deletes it. It stays stopped until updateAnimationTimer()
  // finds a flag set.
  this->AnimationTimer = new QTimer(q);
  QObject::connect(this->AnimationTimer, SIGNAL(timeout()), q, SLOT(animate()));
}

void ctkVTKRenderViewPrivate::cameraMoved()
{
  Q_Q(ctkVTKRenderView);
  // Elevation() leaves view up alone, so pitch steps would tilt the line of sight towards it: 18
  // steps of 5 degrees from square make them parallel, where the camera has no defined up.
  // Squaring it after each move lets the camera go over the poles.
  this->Renderer->GetActiveCamera()->OrthogonalizeViewUp();
  // The near and far planes still fit the old position and could cut props off.
  this->Renderer->ResetCameraClippingRange();
  q->scheduleRender();
}

// The direction picks both the camera axis and the sign. Negative degrees turn the opposite way,
// which the rock animation uses for its return swing.
void ctkVTKRenderViewPrivate::rotate(ctkVTKRenderView::RotateDirection direction, double degrees)
{
  vtkCamera* camera = this->Renderer->GetActiveCamera();
  switch (direction)
  {
    case ctkVTKRenderView::PitchUp:
      camera->Elevation(degrees);
      break;
    case ctkVTKRenderView::PitchDown:
      camera->Elevation(-degrees);
      break;
    case ctkVTKRenderView::RollLeft:
      camera->Roll(degrees);
      break;
    case ctkVTKRenderView::RollRight:
      camera->Roll(-degrees);
      break;
    case ctkVTKRenderView::YawLeft:
      camera->Azimuth(degrees);
      break;
    case ctkVTKRenderView::YawRight:
      camera->Azimuth(-degrees);
      break;
  }
  this->cameraMoved();
}

// A factor above 1 enlarges the picture, one between 0 and 1 shrinks it.
void ctkVTKRenderViewPrivate::zoom(double factor)
{
  vtkCamera* camera = this->Renderer->GetActiveCamera();
  if (camera->GetParallelProjection())
  {
    // Distance does not change the size in a parallel projection, so the visible height is scaled
    // instead: a scale of 100 with factor 1.105 becomes about 90.5.
    camera->SetParallelScale(camera->GetParallelScale() / factor);
  }
  else
  {
    camera->Dolly(factor);
  }
  this->cameraMoved();
}

// Looks at both flags, so switching off one animation does not stop the other. Starting a running
// timer restarts it.
void ctkVTKRenderViewPrivate::updateAnimationTimer()
{
  if (this->SpinEnabled || this->RockEnabled)
  {
    this->AnimationTimer->start(this->AnimationIntervalMs);
  }
  else
  {
    this->AnimationTimer->stop();
  }
}

//----------------------------------------------------------------------------
ctkVTKRenderView::ctkVTKRenderView(QWidget* parent)
  : ctkVTKAbstractView(*new ctkVTKRenderViewPrivate(*this), parent)
{
  Q_D(ctkVTKRenderView);
  // The private part is built before the QObject base of this view, so connecting the timer to the
  // view has to wait until here.
  d->init();
}

ctkVTKRenderView::ctkVTKRenderView(ctkVTKRenderViewPrivate& pimpl, QWidget* parent)
  : ctkVTKAbstractView(pimpl, parent)
{
  // The derived class runs init() once its private part is complete.
}

ctkVTKRenderView::~ctkVTKRenderView() = default;

vtkRenderer* ctkVTKRenderView::renderer() const
{
  Q_D(const ctkVTKRenderView);
  return d->Renderer;
}

void ctkVTKRenderView::lookFromAxis(const ctkAxesWidget::Axis& axis)
{
  Q_D(ctkVTKRenderView);
  if (axis == ctkAxesWidget::None)
  {
    return;
  }
  // Right, Left, Superior, Inferior, Anterior, Posterior in RAS coordinates.
  static const double directions[6][3] = {
    { 1, 0, 0 }, { -1, 0, 0 }, { 0, 0, 1 }, { 0, 0, -1 }, { 0, 1, 0 }, { 0, -1, 0 },
  };
  // Relies on None being 0 and the axes being numbered from 1 in the table's order: Superior, 3,
  // takes row 2. A change to the enum needs the same change here.
  const double* direction = directions[axis - 1];
  vtkCamera* camera = d->Renderer->GetActiveCamera();
  // Read before the camera moves. With the focal point at (10, 0, 0) and a distance of 100, Left
  // puts the camera at (-90, 0, 0).
  const double distance = camera->GetDistance();
  double focalPoint[3];
  camera->GetFocalPoint(focalPoint);
  camera->SetPosition(focalPoint[0] + direction[0] * distance,
                      focalPoint[1] + direction[1] * distance,
                      focalPoint[2] + direction[2] * distance);
  // From these two axes the line of sight runs along Superior, which therefore cannot serve as
  // view up.
  if (axis == ctkAxesWidget::Superior || axis == ctkAxesWidget::Inferior)
  {
    camera->SetViewUp(0, 1, 0);
  }
  else
  {
    camera->SetViewUp(0, 0, 1);
  }
  d->Renderer->ResetCameraClippingRange();
  this->scheduleRender();
}

void ctkVTKRenderView::resetFocalPoint()
{
  Q_D(ctkVTKRenderView);
  double bounds[6];
  d->Renderer->ComputeVisiblePropBounds(bounds);
  // With nothing visible there is no centre to move to, so the camera stays as it is.
  if (!vtkMath::AreBoundsInitialized(bounds))
  {
    return;
  }
  vtkCamera* camera = d->Renderer->GetActiveCamera();
  double focalPoint[3], position[3];
  camera->GetFocalPoint(focalPoint);
  camera->GetPosition(position);
  double centre[3];
  for (int i = 0; i < 3; ++i)
  {
    centre[i] = (bounds[2 * i] + bounds[2 * i + 1]) / 2.0;
    // Keeps the offset from the focal point: with bounds 0 to 100, focal point 20 and position
    // 300, the centre is 50 and the new position 330, still 280 away.
    position[i] = centre[i] + position[i] - focalPoint[i];
  }
  camera->SetFocalPoint(centre);
  camera->SetPosition(position);
  d->Renderer->ResetCameraClippingRange();
  this->scheduleRender();
}

//----------------------------------------------------------------------------
double ctkVTKRenderView::pitchRollYawIncrement() const
{
  Q_D(const ctkVTKRenderView);
  return d->PitchRollYawIncrement;
}

void ctkVTKRenderView::setPitchRollYawIncrement(double degrees)
{
  Q_D(ctkVTKRenderView);
  d->PitchRollYawIncrement = degrees;
}

ctkVTKRenderView::RotateDirection ctkVTKRenderView::pitchDirection() const
{
  Q_D(const ctkVTKRenderView);
  return d->PitchDirection;
}

// The enum covers all three motions, so a value from another pair is refused and the old direction
// kept. Otherwise pitch() could roll or yaw the camera.
void ctkVTKRenderView::setPitchDirection(RotateDirection direction)
{
  Q_D(ctkVTKRenderView);
  if (direction != PitchUp && direction != PitchDown)
  {
    qWarning() << Q_FUNC_INFO << " failed: not a pitch direction:" << direction;
    return;
  }
  d->PitchDirection = direction;
}

ctkVTKRenderView::RotateDirection ctkVTKRenderView::rollDirection() const
{
  Q_D(const ctkVTKRenderView);
  return d->RollDirection;
}

void ctkVTKRenderView::setRollDirection(RotateDirection direction)
{
  Q_D(ctkVTKRenderView);
  if (direction != RollLeft && direction != RollRight)
  {
    qWarning() << Q_FUNC_INFO << " failed: not a roll direction:" << direction;
    return;
  }
  d->RollDirection = direction;
}

ctkVTKRenderView::RotateDirection ctkVTKRenderView::yawDirection() const
{
  Q_D(const ctkVTKRenderView);
  return d->YawDirection;
}

void ctkVTKRenderView::setYawDirection(RotateDirection direction)
{
  Q_D(ctkVTKRenderView);
  if (direction != YawLeft && direction != YawRight)
  {
    qWarning() << Q_FUNC_INFO << " failed: not a yaw direction:" << direction;
    return;
  }
  d->YawDirection = direction;
}

void ctkVTKRenderView::pitch()
{
  Q_D(ctkVTKRenderView);
  d->rotate(d->PitchDirection, d->PitchRollYawIncrement);
}

void ctkVTKRenderView::roll()
{
  Q_D(ctkVTKRenderView);
  d->rotate(d->RollDirection, d->PitchRollYawIncrement);
}

void ctkVTKRenderView::yaw()
{
  Q_D(ctkVTKRenderView);
  d->rotate(d->YawDirection, d->PitchRollYawIncrement);
}

double ctkVTKRenderView::zoomFactor() const
{
  Q_D(const ctkVTKRenderView);
  return d->ZoomFactor;
}

void ctkVTKRenderView::setZoomFactor(double factor)
{
  Q_D(ctkVTKRenderView);
  // 1 would zoom infinitely far, more would turn the camera round.
  if (factor < 0.0 || factor >= 1.0)
  {
    qWarning() << Q_FUNC_INFO << " failed: the factor must be in [0, 1), got" << factor;
    return;
  }
  d->ZoomFactor = factor;
}

// The default 0.05 gives 1.05 / 0.95, about 1.105. A factor of 0 gives 1 and leaves the size
// unchanged.
void ctkVTKRenderView::zoomIn()
{
  Q_D(ctkVTKRenderView);
  d->zoom((1.0 + d->ZoomFactor) / (1.0 - d->ZoomFactor));
}

// The reciprocal of the zoomIn() factor, so one step in and one step out cancel.
void ctkVTKRenderView::zoomOut()
{
  Q_D(ctkVTKRenderView);
  d->zoom((1.0 - d->ZoomFactor) / (1.0 + d->ZoomFactor));
}

//----------------------------------------------------------------------------
int ctkVTKRenderView::animationIntervalMs() const
{
  Q_D(const ctkVTKRenderView);
  return d->AnimationIntervalMs;
}

void ctkVTKRenderView::setAnimationIntervalMs(int milliseconds)
{
  Q_D(ctkVTKRenderView);
  // Negative intervals become 0, which makes Qt fire the timer each time the event loop has
  // handled its pending events.
  d->AnimationIntervalMs = qMax(0, milliseconds);
  if (d->AnimationTimer->isActive())
  {
    // Restarts a running timer with the new interval; a stopped one picks it up in
    // updateAnimationTimer().
    d->AnimationTimer->start(d->AnimationIntervalMs);
  }
}

bool ctkVTKRenderView::spinEnabled() const
{
  Q_D(const ctkVTKRenderView);
  return d->SpinEnabled;
}

void ctkVTKRenderView::setSpinEnabled(bool enabled)
{
  Q_D(ctkVTKRenderView);
  d->SpinEnabled = enabled;
  if (enabled)
  {
    d->RockEnabled = false;
  }
  d->updateAnimationTimer();
}

double ctkVTKRenderView::spinIncrement() const
{
  Q_D(const ctkVTKRenderView);
  return d->SpinIncrement;
}

void ctkVTKRenderView::setSpinIncrement(double degrees)
{
  Q_D(ctkVTKRenderView);
  d->SpinIncrement = degrees;
}

bool ctkVTKRenderView::rockEnabled() const
{
  Q_D(const ctkVTKRenderView);
  return d->RockEnabled;
}

// The tick counter is not reset, so a rock that is switched on again goes on from where its swing
// stopped.
void ctkVTKRenderView::setRockEnabled(bool enabled)
{
  Q_D(ctkVTKRenderView);
  d->RockEnabled = enabled;
  if (enabled)
  {
    d->SpinEnabled = false;
  }
  d->updateAnimationTimer();
}

int ctkVTKRenderView::rockIncrement() const
{
  Q_D(const ctkVTKRenderView);
  return d->RockIncrement;
}

// Any integer will do, since animate() wraps it into one period.
void ctkVTKRenderView::setRockIncrement(int increment)
{
  Q_D(ctkVTKRenderView);
  d->RockIncrement = increment;
}

int ctkVTKRenderView::rockLength() const
{
  Q_D(const ctkVTKRenderView);
  return d->RockLength;
}

void ctkVTKRenderView::setRockLength(int length)
{
  Q_D(ctkVTKRenderView);
  // animate() divides by the length and takes a remainder by twice the length, so zero must not
  // get in.
  if (length < 1)
  {
    qWarning() << Q_FUNC_INFO << " failed: the length must be at least one tick, got" << length;
    return;
  }
  d->RockLength = length;
}

void ctkVTKRenderView::animate()
{
  Q_D(ctkVTKRenderView);
  const RotateDirection yawDirection = d->YawDirection;
  if (d->SpinEnabled)
  {
    d->rotate(yawDirection, d->SpinIncrement);
  }
  else if (d->RockEnabled)
  {
    // The yaw speed follows a cosine over two half swings, so the camera turns out to one side
    // and back, then to the other side and back to where it started.
    const int period = 2 * d->RockLength;
    // The remainder of a negative number is negative in C++, hence the second step: with a period
    // of 400, -1 becomes 399 and 401 becomes 1.
    const int tick = ((d->RockIncrement % period) + period) % period;
    // The half tick samples the middle of each step, so the steps of one half swing add up to zero
    // and no drift builds up.
    const double phase = vtkMath::Pi() * (tick + 0.5) / d->RockLength;
    // Dividing by the length keeps the swing near 15 degrees whatever the length. With 200 ticks
    // the first step is about 0.236 degrees, the camera is about 15 degrees out after 100 ticks
    // and back after 200, then does the same on the other side.
    const double step = vtkMath::Pi() / d->RockLength * RockAmplitude * std::cos(phase);
    d->RockIncrement = tick + 1;
    d->rotate(yawDirection, step);
  }
}
