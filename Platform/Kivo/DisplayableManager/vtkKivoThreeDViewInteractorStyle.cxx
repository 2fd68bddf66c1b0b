/*
 * Moves the 3D view's camera with the mouse, the wheel and the "r" key, for events the base class
 * passes to ProcessDefaultInteractionEvent(). A button press stores a drag mode in State and its
 * event in DragPress; moves then rotate, pan or dolly by the pointer's step since the last event,
 * until the matching release clears both. Changes of the camera end in CameraChanged(), which
 * mends the clipping range, tells observers and asks for a render. The renderer, camera node and
 * camera widget are looked up through the displayable manager group at each use, so they may be
 * missing.
 */
#include "vtkKivoThreeDViewInteractorStyle.h"

#include "vtkKivoAbstractThreeDViewDisplayableManager.h"
#include "vtkKivoCameraDisplayableManager.h"
#include "vtkKivoCameraWidget.h"
#include "vtkKivoDisplayableManagerGroup.h"
#include "vtkKivoInteractionEventData.h"

#include "vtkCamera.h"
#include "vtkCommand.h"
#include "vtkEvent.h"
#include "vtkInteractorObserver.h"
#include "vtkObjectFactory.h"
#include "vtkRenderWindow.h"
#include "vtkRenderWindowInteractor.h"
#include "vtkRenderer.h"

#include <cmath>
#include <string>

vtkStandardNewMacro(vtkKivoThreeDViewInteractorStyle);

namespace
{
/// How strongly the camera follows the pointer, as in VTK's trackball camera style.
const double MotionFactor = 10.0;
/// One wheel step dollies by 1.1 to this power.
const double WheelDollyExponent = 2.0;

// Lets a release be compared with DragPress, which holds the press event that began the drag.
unsigned long PressOfRelease(unsigned long release)
{
  switch (release)
  {
    case vtkCommand::LeftButtonReleaseEvent:
      return vtkCommand::LeftButtonPressEvent;
    case vtkCommand::MiddleButtonReleaseEvent:
      return vtkCommand::MiddleButtonPressEvent;
    case vtkCommand::RightButtonReleaseEvent:
      return vtkCommand::RightButtonPressEvent;
    default:
      return 0;
  }
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoThreeDViewInteractorStyle::vtkKivoThreeDViewInteractorStyle() = default;

vtkKivoThreeDViewInteractorStyle::~vtkKivoThreeDViewInteractorStyle() = default;

void vtkKivoThreeDViewInteractorStyle::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "DragPress: " << this->DragPress << "\n";
}

//----------------------------------------------------------------------------
vtkKivoCameraDisplayableManager* vtkKivoThreeDViewInteractorStyle::GetCameraManager()
{
  vtkKivoDisplayableManagerGroup* group = this->GetDisplayableManagers();
  // The result is null without a group, without such a manager or when the cast fails; the two
  // getters below pass that null on.
  return vtkKivoCameraDisplayableManager::SafeDownCast(
    group ? group->GetDisplayableManagerByClassName("vtkKivoCameraDisplayableManager") : nullptr);
}

vtkKivoCameraNode* vtkKivoThreeDViewInteractorStyle::GetCameraNode()
{
  vtkKivoCameraDisplayableManager* cameraManager = this->GetCameraManager();
  return cameraManager ? cameraManager->GetCameraNode() : nullptr;
}

vtkKivoCameraWidget* vtkKivoThreeDViewInteractorStyle::GetCameraWidget()
{
  vtkKivoCameraDisplayableManager* cameraManager = this->GetCameraManager();
  return cameraManager ? cameraManager->GetCameraWidget() : nullptr;
}

vtkRenderer* vtkKivoThreeDViewInteractorStyle::GetViewRenderer()
{
  vtkKivoDisplayableManagerGroup* group = this->GetDisplayableManagers();
  if (group && group->GetRenderer())
  {
    return group->GetRenderer();
  }
  if (this->Interactor)
  {
    const int* position = this->Interactor->GetEventPosition();
    // FindPokedRenderer() leaves its result in CurrentRenderer, which is returned below.
    this->FindPokedRenderer(position[0], position[1]);
  }
  return this->CurrentRenderer;
}

//----------------------------------------------------------------------------
void vtkKivoThreeDViewInteractorStyle::FillWorldPosition(vtkKivoInteractionEventData* eventData)
{
  switch (eventData->GetType())
  {
    case vtkCommand::LeftButtonPressEvent:
    case vtkCommand::LeftButtonReleaseEvent:
    case vtkCommand::MiddleButtonPressEvent:
    case vtkCommand::MiddleButtonReleaseEvent:
    case vtkCommand::RightButtonPressEvent:
    case vtkCommand::RightButtonReleaseEvent:
    {
      // Picking costs a pass over the props: only for clicks, not for every move.
      int position[2];
      eventData->GetDisplayPosition(position);
      double ras[3];
      // When the pick hits nothing the event keeps no world position from here, so receivers can
      // tell a click on the background.
      if (vtkKivoAbstractThreeDViewDisplayableManager::PickWorldPosition(
            this->GetViewRenderer(), position[0], position[1], ras))
      {
        eventData->SetWorldPosition(ras, true);
      }
      break;
    }
    default:
      break;
  }
}

//----------------------------------------------------------------------------
void vtkKivoThreeDViewInteractorStyle::ProcessDefaultInteractionEvent(
  vtkKivoInteractionEventData* eventData)
{
  vtkRenderer* renderer = this->GetViewRenderer();
  vtkRenderWindowInteractor* interactor = this->Interactor;
  if (!renderer || !interactor)
  {
    return;
  }
  const bool shift = (eventData->GetModifiers() & vtkEvent::ShiftModifier) != 0;
  const unsigned long event = eventData->GetType();
  switch (event)
  {
    case vtkCommand::LeftButtonPressEvent:
      // Shift counts only at the press: letting go of it during a pan does not turn the pan into a
      // rotation.
      this->StartDrag(shift ? VTKIS_PAN : VTKIS_ROTATE, event);
      break;
    case vtkCommand::MiddleButtonPressEvent:
      this->StartDrag(VTKIS_PAN, event);
      break;
    case vtkCommand::RightButtonPressEvent:
      this->StartDrag(VTKIS_DOLLY, event);
      break;
    case vtkCommand::LeftButtonReleaseEvent:
    case vtkCommand::MiddleButtonReleaseEvent:
    case vtkCommand::RightButtonReleaseEvent:
      // Each release ends the drag its own button started.
      if (this->DragPress == PressOfRelease(event))
      {
        // With a left drag running, releasing the right button does not match DragPress and the
        // rotation goes on.
        this->EndDrag();
      }
      break;
    case vtkCommand::MouseMoveEvent:
    {
      // Moves without a drag leave the camera alone and cause no render.
      if (this->State == VTKIS_NONE)
      {
        break;
      }
      const int* position = interactor->GetEventPosition();
      const int* last = interactor->GetLastEventPosition();
      const int dx = position[0] - last[0];
      const int dy = position[1] - last[1];
      if (this->State == VTKIS_ROTATE)
      {
        this->RotateBy(renderer, dx, dy);
      }
      else if (this->State == VTKIS_PAN)
      {
        this->PanBy(renderer, last, position);
      }
      else if (this->State == VTKIS_DOLLY)
      {
        const double centreY = renderer->GetCenter()[1];
        // The step is scaled by half the view's height: with the centre at y = 300, moving up 30
        // pixels gives 1.1 to the power 10 * 30 / 300 = 1, a factor of 1.1. Moving down gives a
        // factor below 1. The fallback to 1.0 avoids a division by zero in a view without height.
        this->Dolly(renderer, std::pow(1.1, MotionFactor * dy / (centreY > 0 ? centreY : 1.0)));
      }
      this->CameraChanged(renderer);
      break;
    }
    case vtkCommand::MouseWheelForwardEvent:
      // 1.1 squared is 1.21; a step backward uses the inverse, about 0.83, so one step each way
      // restores the distance.
      this->Dolly(renderer, std::pow(1.1, WheelDollyExponent));
      this->CameraChanged(renderer);
      break;
    case vtkCommand::MouseWheelBackwardEvent:
      this->Dolly(renderer, std::pow(1.1, -WheelDollyExponent));
      this->CameraChanged(renderer);
      break;
    case vtkCommand::KeyPressEvent:
      if (eventData->GetKeySym() == "r")
      {
        renderer->ResetCamera();
        this->CameraChanged(renderer);
      }
      break;
    default:
      break;
  }
}

//----------------------------------------------------------------------------
bool vtkKivoThreeDViewInteractorStyle::StartDrag(int state, unsigned long press)
{
  // A second button pressed during a drag is ignored, so State and DragPress stay those of the
  // first.
  if (this->State != VTKIS_NONE)
  {
    return false;
  }
  this->State = state;
  this->DragPress = press;
  if (vtkKivoCameraWidget* widget = this->GetCameraWidget())
  {
    widget->SetWidgetState(vtkKivoCameraWidget::WidgetStateManipulate);
  }
  return true;
}

void vtkKivoThreeDViewInteractorStyle::EndDrag()
{
  // The base class also reads State: back at VTKIS_NONE, moves and releases are offered to the
  // displayable managers again.
  this->State = VTKIS_NONE;
  this->DragPress = 0;
  if (vtkKivoCameraWidget* widget = this->GetCameraWidget())
  {
    widget->SetWidgetState(vtkKivoCameraWidget::WidgetStateIdle);
  }
}

void vtkKivoThreeDViewInteractorStyle::RotateBy(vtkRenderer* renderer, int dx, int dy)
{
  vtkRenderWindow* window = renderer->GetRenderWindow();
  const int* size = window ? window->GetSize() : nullptr;
  // Both sizes are divisors below.
  if (!size || size[0] <= 0 || size[1] <= 0)
  {
    return;
  }
  vtkCamera* camera = renderer->GetActiveCamera();
  // In degrees: in a window 400 pixels wide, 10 pixels to the right give -20 / 400 * 10 * 10 = -5.
  // The minus sign moves the camera against the pointer, so the scene seems to turn with it.
  camera->Azimuth(-20.0 / size[0] * dx * MotionFactor);
  vtkKivoCameraWidget* widget = this->GetCameraWidget();
  // With the tilt locked the pointer's vertical motion is dropped and the view-up vector stays as
  // it is.
  if (widget && widget->GetTiltLocked())
  {
    return;
  }
  camera->Elevation(-20.0 / size[1] * dy * MotionFactor);
  // Elevation() leaves the view-up vector unchanged. Without this, repeated steps could bring the
  // view direction parallel to it, where the camera's orientation is undefined.
  camera->OrthogonalizeViewUp();
}

void vtkKivoThreeDViewInteractorStyle::PanBy(vtkRenderer* renderer, const int from[2],
                                             const int to[2])
{
  vtkCamera* camera = renderer->GetActiveCamera();
  double focalPoint[3], position[3], focalDisplay[3], fromWorld[4], toWorld[4];
  camera->GetFocalPoint(focalPoint);
  camera->GetPosition(position);
  // Points at the focal point's depth under the two pointer positions.
  vtkInteractorObserver::ComputeWorldToDisplay(renderer, focalPoint[0], focalPoint[1],
                                               focalPoint[2], focalDisplay);
  // Reusing the focal point's display depth puts both world points on one plane, so in perspective
  // too what lies at that depth stays under the pointer.
  vtkInteractorObserver::ComputeDisplayToWorld(renderer, from[0], from[1], focalDisplay[2],
                                               fromWorld);
  vtkInteractorObserver::ComputeDisplayToWorld(renderer, to[0], to[1], focalDisplay[2], toWorld);
  for (int i = 0; i < 3; ++i)
  {
    // Old minus new: if the pointer goes from world x = 10 to x = 14, the camera moves by -4.
    // Focal point and position get the same shift, which keeps the view direction and the
    // distance.
    const double motion = fromWorld[i] - toWorld[i];
    focalPoint[i] += motion;
    position[i] += motion;
  }
  camera->SetFocalPoint(focalPoint);
  camera->SetPosition(position);
}

void vtkKivoThreeDViewInteractorStyle::Dolly(vtkRenderer* renderer, double factor)
{
  // Zero would divide the parallel scale by zero, and a negative factor would turn the view inside
  // out.
  if (factor <= 0.0)
  {
    return;
  }
  vtkCamera* camera = renderer->GetActiveCamera();
  if (camera->GetParallelProjection())
  {
    // Distance does not change the size of things in parallel projection, so the scale shrinks
    // instead: 100 at a factor of 1.21 becomes about 82.6.
    camera->SetParallelScale(camera->GetParallelScale() / factor);
  }
  else
  {
    camera->Dolly(factor);
  }
}

void vtkKivoThreeDViewInteractorStyle::CameraChanged(vtkRenderer* renderer)
{
  // Done before the observers and the render, since near and far planes fitted to the old camera
  // could cut off props.
  renderer->ResetCameraClippingRange();
  if (this->Interactor)
  {
    this->Interactor->InvokeEvent(vtkCommand::InteractionEvent);
  }
  this->RequestRender();
}
