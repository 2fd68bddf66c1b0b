/*
 * Turns the interactor's mouse and key callbacks into event data and decides who handles each
 * event. The On... handlers all lead to HandleEvent(), which offers the event to the group's
 * displayable managers, lets the closest willing one process it, and otherwise calls
 * ProcessDefaultInteractionEvent(), a hook for subclasses. A right press and release that no
 * manager takes and that lie close together also fire the context menu event on the application
 * logic.
 */
#include "vtkKivoViewInteractorStyle.h"

#include "vtkKivoAbstractDisplayableManager.h"
#include "vtkKivoAbstractViewNode.h"
#include "vtkKivoApplicationLogic.h"
#include "vtkKivoDisplayableManagerGroup.h"
#include "vtkKivoInteractionEventData.h"

#include "vtkCommand.h"
#include "vtkEvent.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkRenderWindowInteractor.h"
#include "vtkWeakPointer.h"

#include <cstdlib>

vtkStandardNewMacro(vtkKivoViewInteractorStyle);

namespace
{
/// How far apart press and release of a right click may lie, in device pixels.
const int ClickTolerance = 2;
} // namespace

//----------------------------------------------------------------------------
class vtkKivoViewInteractorStyle::vtkInternals
{
public:
  // Weak, so the style does not keep the group alive and reads null once the group is gone.
  vtkWeakPointer<vtkKivoDisplayableManagerGroup> Group;
  // Set by a right press that no manager took, until its release is handled here.
  bool RightClickPending = false;
  int RightPressPosition[2] = { 0, 0 };
};

//----------------------------------------------------------------------------
vtkKivoViewInteractorStyle::vtkKivoViewInteractorStyle()
  : Internals(new vtkInternals)
{
}

vtkKivoViewInteractorStyle::~vtkKivoViewInteractorStyle() = default;

void vtkKivoViewInteractorStyle::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "DisplayableManagers: " << this->Internals->Group.GetPointer() << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoViewInteractorStyle::SetDisplayableManagers(vtkKivoDisplayableManagerGroup* group)
{
  if (this->Internals->Group == group)
  {
    return;
  }
  this->Internals->Group = group;
  this->Modified();
}

vtkKivoDisplayableManagerGroup* vtkKivoViewInteractorStyle::GetDisplayableManagers()
{
  return this->Internals->Group;
}

vtkKivoAbstractViewNode* vtkKivoViewInteractorStyle::GetViewNode()
{
  vtkKivoDisplayableManagerGroup* group = this->Internals->Group;
  // Null as well when the group's node is not a view node.
  return group ? vtkKivoAbstractViewNode::SafeDownCast(group->GetKivoDisplayableNode()) : nullptr;
}

void vtkKivoViewInteractorStyle::RequestRender()
{
  if (vtkKivoDisplayableManagerGroup* group = this->Internals->Group)
  {
    group->RequestRender();
  }
  else if (this->Interactor)
  {
    // With no group to pass the request to, the interactor renders at once.
    this->Interactor->Render();
  }
}

//----------------------------------------------------------------------------
void vtkKivoViewInteractorStyle::OnMouseMove()
{
  // Like the handlers below, this does not call the superclass, so VTK's built-in reactions to the
  // event do not run.
  this->HandleEvent(vtkCommand::MouseMoveEvent);
}

void vtkKivoViewInteractorStyle::OnLeftButtonDown()
{
  this->HandleEvent(vtkCommand::LeftButtonPressEvent);
}

void vtkKivoViewInteractorStyle::OnLeftButtonUp()
{
  this->HandleEvent(vtkCommand::LeftButtonReleaseEvent);
}

void vtkKivoViewInteractorStyle::OnMiddleButtonDown()
{
  this->HandleEvent(vtkCommand::MiddleButtonPressEvent);
}

void vtkKivoViewInteractorStyle::OnMiddleButtonUp()
{
  this->HandleEvent(vtkCommand::MiddleButtonReleaseEvent);
}

void vtkKivoViewInteractorStyle::OnRightButtonDown()
{
  this->HandleEvent(vtkCommand::RightButtonPressEvent);
}

void vtkKivoViewInteractorStyle::OnRightButtonUp()
{
  this->HandleEvent(vtkCommand::RightButtonReleaseEvent);
}

void vtkKivoViewInteractorStyle::OnMouseWheelForward()
{
  this->HandleEvent(vtkCommand::MouseWheelForwardEvent);
}

void vtkKivoViewInteractorStyle::OnMouseWheelBackward()
{
  this->HandleEvent(vtkCommand::MouseWheelBackwardEvent);
}

void vtkKivoViewInteractorStyle::OnKeyPress()
{
  this->HandleEvent(vtkCommand::KeyPressEvent);
}

void vtkKivoViewInteractorStyle::OnKeyRelease()
{
  this->HandleEvent(vtkCommand::KeyReleaseEvent);
}

void vtkKivoViewInteractorStyle::OnChar()
{
  this->HandleEvent(vtkCommand::CharEvent);
}

//----------------------------------------------------------------------------
void vtkKivoViewInteractorStyle::FillWorldPosition(vtkKivoInteractionEventData*) {}

// Does nothing here, like FillWorldPosition(); subclasses override both to add picking and camera
// or slice control.
void vtkKivoViewInteractorStyle::ProcessDefaultInteractionEvent(vtkKivoInteractionEventData*) {}

bool vtkKivoViewInteractorStyle::DelegateInteractionEventToDisplayableManagers(
  vtkKivoInteractionEventData* eventData)
{
  vtkKivoDisplayableManagerGroup* group = this->Internals->Group;
  if (!group || !eventData)
  {
    return false;
  }
  vtkKivoAbstractDisplayableManager* closest = nullptr;
  double closestDistance2 = VTK_DOUBLE_MAX;
  for (int i = 0; i < group->GetDisplayableManagerCount(); ++i)
  {
    vtkKivoAbstractDisplayableManager* manager = group->GetNthDisplayableManager(i);
    // Reset for each manager, so one that leaves the distance unset counts as farthest. It can
    // still win if it is the first to accept, thanks to the !closest test. With squared distances
    // 9, 4 and 4 the second manager is chosen.
    double distance2 = VTK_DOUBLE_MAX;
    // On equal distances the earlier manager wins.
    if (manager->CanProcessInteractionEvent(eventData, distance2) &&
        (!closest || distance2 < closestDistance2))
    {
      closest = manager;
      closestDistance2 = distance2;
    }
  }
  // Only the closest manager is asked to process the event. If it declines, the result is false
  // and the style's default handling follows, not the next manager.
  return closest && closest->ProcessInteractionEvent(eventData);
}

//----------------------------------------------------------------------------
void vtkKivoViewInteractorStyle::HandleEvent(unsigned long event)
{
  vtkRenderWindowInteractor* interactor = this->Interactor;
  if (!interactor)
  {
    return;
  }
  vtkInternals& internals = *this->Internals;
  vtkNew<vtkKivoInteractionEventData> eventData;
  eventData->SetType(event);
  eventData->SetDisplayPosition(interactor->GetEventPosition());
  eventData->SetModifiers((interactor->GetShiftKey() ? vtkEvent::ShiftModifier : 0) |
                          (interactor->GetControlKey() ? vtkEvent::ControlModifier : 0) |
                          (interactor->GetAltKey() ? vtkEvent::AltModifier : 0));
  if (event == vtkCommand::KeyPressEvent || event == vtkCommand::KeyReleaseEvent ||
      event == vtkCommand::CharEvent)
  {
    eventData->SetKeyCode(interactor->GetKeyCode());
    // The interactor's key symbol may be null, which becomes an empty string.
    eventData->SetKeySym(interactor->GetKeySym() ? interactor->GetKeySym() : "");
  }
  eventData->SetViewNode(this->GetViewNode());
  // Filled in before the managers are asked, so they can use the world position too.
  this->FillWorldPosition(eventData);

  // A drag of the style's own keeps its moves and its release.
  const bool styleDragging =
    this->State != VTKIS_NONE &&
    (event == vtkCommand::MouseMoveEvent || event == vtkCommand::LeftButtonReleaseEvent ||
     event == vtkCommand::MiddleButtonReleaseEvent || event == vtkCommand::RightButtonReleaseEvent);
  // While the style drags, the managers are not even asked, so a widget passed on the way cannot
  // grab the pointer. Presses, wheel steps and keys are still offered to them during a drag.
  const bool taken =
    !styleDragging && this->DelegateInteractionEventToDisplayableManagers(eventData);

  const int* position = interactor->GetEventPosition();
  if (event == vtkCommand::RightButtonPressEvent)
  {
    // Each right press sets this anew, so nothing is carried over from an earlier click.
    internals.RightClickPending = !taken;
    internals.RightPressPosition[0] = position[0];
    internals.RightPressPosition[1] = position[1];
  }
  if (taken)
  {
    // A release taken by a manager ends here and opens no menu.
    return;
  }
  // Runs before the menu event, so a drag begun by the right press can be ended by the time
  // observers open a menu.
  this->ProcessDefaultInteractionEvent(eventData);

  if (event == vtkCommand::RightButtonReleaseEvent && internals.RightClickPending)
  {
    internals.RightClickPending = false;
    vtkKivoDisplayableManagerGroup* group = internals.Group;
    vtkKivoApplicationLogic* logic = group ? group->GetKivoApplicationLogic() : nullptr;
    // Each axis is checked by itself: pressed at (100, 100), a release at (102, 99) is a click,
    // one at (103, 100) is a drag and opens nothing.
    if (logic && std::abs(position[0] - internals.RightPressPosition[0]) <= ClickTolerance &&
        std::abs(position[1] - internals.RightPressPosition[1]) <= ClickTolerance)
    {
      // The event data belongs to this call; an observer that needs it later has to take its own
      // reference.
      logic->InvokeEvent(vtkKivoApplicationLogic::ShowViewContextMenuEvent, eventData);
    }
  }
}
