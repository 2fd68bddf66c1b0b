/*
 * Turns wheel, key and pointer events of a slice view into changes of its slice node, of the
 * background volume's window and level, and of the crosshair. A button press runs one of the Start
 * methods, which records the situation at the press; Drag then computes each step from that record
 * and the whole pointer movement so far, and the release of the same button runs EndDrag. State
 * and DragPress let one drag run at a time. Wheel and key actions are complete in themselves and
 * open and close their own interaction with the slice logic.
 */
#include "vtkKivoSliceViewInteractorStyle.h"

#include "vtkKivoAbstractSliceViewDisplayableManager.h"
#include "vtkKivoCrosshairDisplayableManager.h"
#include "vtkKivoInteractionEventData.h"
#include "vtkKivoInteractionNode.h"
#include "vtkKivoScalarVolumeDisplayNode.h"
#include "vtkKivoSliceLogic.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoVolumeNode.h"
#include "vtkKivoWindowLevelWidget.h"

#include "vtkCommand.h"
#include "vtkEvent.h"
#include "vtkImageData.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkRenderWindow.h"
#include "vtkRenderWindowInteractor.h"
#include "vtkSmartPointer.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <cmath>
#include <string>

vtkStandardNewMacro(vtkKivoSliceViewInteractorStyle);

namespace
{
/// The style's drag states beside VTK's pan and zoom.
const int WindowLevelState = 1024;

/// Pixels of drag that span the whole scalar range in window or level.
const double WindowLevelDragSpan = 500.0;

/// Distance of an offset from a range (0 inside).
double DistanceToRange(double offset, const double range[2])
{
  // For the range 0 to 100, -5 gives 5, 50 gives 0 and 103 gives 3.
  return offset < range[0] ? range[0] - offset : (offset > range[1] ? offset - range[1] : 0.0);
}
} // namespace

//----------------------------------------------------------------------------
class vtkKivoSliceViewInteractorStyle::vtkInternals
{
public:
  // Owned, so the logic outlives its other holders for as long as the style uses it.
  vtkSmartPointer<vtkKivoSliceLogic> SliceLogic;
  /// The button press that started the drag.
  unsigned long DragPress = 0;
  // Pointer position at the press, in display pixels; Drag measures from here.
  int StartPosition[2] = { 0, 0 };
  // Fixed at the press so that a drag keeps to one node. Weak, because the node may go away before
  // the release; Drag tests it each time.
  vtkWeakPointer<vtkKivoSliceNode> DragSliceNode;
  // True while a StartSliceNodeInteraction of this drag awaits its end call.
  bool SliceNodeInteraction = false;
  vtkWeakPointer<vtkKivoScalarVolumeDisplayNode> WindowLevelDisplay;
  double StartWindow = 0.0;
  double StartLevel = 0.0;
  // Scalar units of window or level per pixel of drag.
  double WindowLevelGain = 1.0;
  // Copies from the press for panning, since Drag overwrites the node's own matrix.
  vtkNew<vtkMatrix4x4> StartSliceToRAS;
  vtkNew<vtkMatrix4x4> StartXYToRAS;
  double StartFieldOfView[3] = { 0.0, 0.0, 0.0 };
};

//----------------------------------------------------------------------------
vtkKivoSliceViewInteractorStyle::vtkKivoSliceViewInteractorStyle()
  : Internals(new vtkInternals)
{
}

vtkKivoSliceViewInteractorStyle::~vtkKivoSliceViewInteractorStyle() = default;

void vtkKivoSliceViewInteractorStyle::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "SliceLogic: " << this->Internals->SliceLogic.GetPointer() << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoSliceViewInteractorStyle::SetSliceLogic(vtkKivoSliceLogic* sliceLogic)
{
  if (this->Internals->SliceLogic == sliceLogic)
  {
    return;
  }
  this->Internals->SliceLogic = sliceLogic;
  this->Modified();
}

vtkKivoSliceLogic* vtkKivoSliceViewInteractorStyle::GetSliceLogic()
{
  return this->Internals->SliceLogic;
}

vtkKivoSliceNode* vtkKivoSliceViewInteractorStyle::GetSliceNode()
{
  vtkKivoSliceLogic* logic = this->Internals->SliceLogic;
  vtkKivoSliceNode* sliceNode = logic ? logic->GetSliceNode() : nullptr;
  // The logic's node comes first; the view node serves when there is no logic or it has no node,
  // and only if it is a slice node.
  return sliceNode ? sliceNode : vtkKivoSliceNode::SafeDownCast(this->GetViewNode());
}

//----------------------------------------------------------------------------
void vtkKivoSliceViewInteractorStyle::FillWorldPosition(vtkKivoInteractionEventData* eventData)
{
  // Goes from display pixels to the slice's XYZ and from there to RAS. Without a slice node or an
  // interactor the event's world position stays as it was.
  vtkKivoSliceNode* sliceNode = this->GetSliceNode();
  if (!sliceNode || !this->Interactor)
  {
    return;
  }
  int position[2];
  eventData->GetDisplayPosition(position);
  double xyz[3], ras[3];
  vtkKivoAbstractSliceViewDisplayableManager::ConvertDeviceToXYZ(this->Interactor, sliceNode,
                                                                 position[0], position[1], xyz);
  vtkKivoAbstractSliceViewDisplayableManager::ConvertXYZToRAS(sliceNode, xyz, ras);
  eventData->SetWorldPosition(ras, true);
}

//----------------------------------------------------------------------------
void vtkKivoSliceViewInteractorStyle::ProcessDefaultInteractionEvent(
  vtkKivoInteractionEventData* eventData)
{
  vtkInternals& internals = *this->Internals;
  int position[2];
  eventData->GetDisplayPosition(position);
  const bool shift = (eventData->GetModifiers() & vtkEvent::ShiftModifier) != 0;
  switch (eventData->GetType())
  {
    case vtkCommand::MouseWheelForwardEvent:
      this->MoveSlice(1);
      break;
    case vtkCommand::MouseWheelBackwardEvent:
      this->MoveSlice(-1);
      break;
    case vtkCommand::KeyPressEvent:
    {
      const std::string& key = eventData->GetKeySym();
      // Prior and Next are the key symbols of Page Up and Page Down.
      if (key == "Up" || key == "Prior")
      {
        this->MoveSlice(1);
      }
      else if (key == "Down" || key == "Next")
      {
        this->MoveSlice(-1);
      }
      else if (key == "r")
      {
        this->FitSlice();
      }
      break;
    }
    case vtkCommand::LeftButtonPressEvent:
      // A press during another drag is ignored. DragPress is set only when the drag did start, so
      // a refused press leaves nothing for its release to end.
      if (this->State == VTKIS_NONE &&
          (shift ? this->StartPan(position) : this->StartWindowLevel(position)))
      {
        internals.DragPress = vtkCommand::LeftButtonPressEvent;
      }
      break;
    case vtkCommand::MiddleButtonPressEvent:
      if (this->State == VTKIS_NONE && this->StartPan(position))
      {
        internals.DragPress = vtkCommand::MiddleButtonPressEvent;
      }
      break;
    case vtkCommand::RightButtonPressEvent:
      if (this->State == VTKIS_NONE && this->StartZoom(position))
      {
        internals.DragPress = vtkCommand::RightButtonPressEvent;
      }
      break;
    case vtkCommand::MouseMoveEvent:
      // Shift moves the crosshair only while no drag runs; during a shift-left pan the move
      // belongs to the pan.
      if (this->State != VTKIS_NONE)
      {
        this->Drag(position);
      }
      else if (shift)
      {
        this->MoveCrosshair(eventData);
      }
      break;
    case vtkCommand::LeftButtonReleaseEvent:
      // Only the button that began the drag ends it: a right click in the middle of a left drag
      // changes nothing, as neither its press nor its release matches.
      if (internals.DragPress == vtkCommand::LeftButtonPressEvent)
      {
        this->EndDrag();
      }
      break;
    case vtkCommand::MiddleButtonReleaseEvent:
      if (internals.DragPress == vtkCommand::MiddleButtonPressEvent)
      {
        this->EndDrag();
      }
      break;
    case vtkCommand::RightButtonReleaseEvent:
      if (internals.DragPress == vtkCommand::RightButtonPressEvent)
      {
        this->EndDrag();
      }
      break;
    default:
      break;
  }
}

//----------------------------------------------------------------------------
void vtkKivoSliceViewInteractorStyle::MoveSlice(int steps)
{
  vtkKivoSliceLogic* logic = this->Internals->SliceLogic;
  double range[2], resolution = 0.0;
  // The resolution is the length of one step; without a positive one there is nothing to step by.
  if (!logic || !logic->GetSliceOffsetRangeResolution(range, resolution) || resolution <= 0.0)
  {
    return;
  }
  const double offset = logic->GetSliceOffset();
  const double moved = offset + steps * resolution;
  // Within the volumes, or on the way back to them from outside.
  const double tolerance = 1e-6 * resolution;
  // With range 0 to 100 and resolution 2, a step from 99 to 101 goes from distance 0 to 1 and is
  // refused, while one from 110 to 108 goes from 10 to 8 and is allowed. The tolerance keeps
  // rounding errors from blocking a step that lands on the range's end.
  const double distance = DistanceToRange(moved, range);
  if (distance > tolerance && distance >= DistanceToRange(offset, range))
  {
    return;
  }
  // Each step is an interaction of its own, so the start and end calls must enclose the change and
  // stay paired.
  logic->StartSliceOffsetInteraction();
  logic->SetSliceOffset(moved);
  logic->EndSliceOffsetInteraction();
  this->RequestRender();
}

void vtkKivoSliceViewInteractorStyle::FitSlice()
{
  vtkKivoSliceLogic* logic = this->Internals->SliceLogic;
  if (!logic)
  {
    return;
  }
  // The flag names what changes, here a reset of the field of view; the end call below closes the
  // interaction.
  logic->StartSliceNodeInteraction(vtkKivoSliceLogic::ResetFieldOfViewFlag);
  logic->FitSliceToAll();
  logic->EndSliceNodeInteraction();
  this->RequestRender();
}

void vtkKivoSliceViewInteractorStyle::MoveCrosshair(vtkKivoInteractionEventData* eventData)
{
  // An event for which no world position could be worked out leaves the crosshair where it is.
  if (eventData->IsWorldPositionValid())
  {
    double ras[3];
    eventData->GetWorldPosition(ras);
    vtkKivoCrosshairDisplayableManager::SetCrosshairPosition(this->GetSliceNode(), ras);
  }
}

//----------------------------------------------------------------------------
bool vtkKivoSliceViewInteractorStyle::StartWindowLevel(const int position[2])
{
  vtkInternals& internals = *this->Internals;
  vtkKivoSliceNode* sliceNode = this->GetSliceNode();
  vtkKivoInteractionNode* interactionNode = sliceNode ? sliceNode->GetInteractionNode() : nullptr;
  // Without an interaction node the view counts as being in view transform mode, so window and
  // level can still be dragged.
  const int mode = interactionNode ? interactionNode->GetCurrentInteractionMode()
                                   : vtkKivoInteractionNode::ViewTransform;
  // In the remaining modes the left button starts no drag here.
  if (mode != vtkKivoInteractionNode::ViewTransform &&
      mode != vtkKivoInteractionNode::AdjustWindowLevel)
  {
    return false;
  }
  vtkKivoScalarVolumeDisplayNode* display =
    vtkKivoWindowLevelWidget::GetAdjustableDisplayNode(internals.SliceLogic);
  // Nothing has been recorded yet, so refusing leaves the style idle. A display node is taken to
  // imply a slice logic with a background volume, both of which are used below.
  if (!display)
  {
    return false;
  }
  vtkKivoVolumeNode* volume =
    internals.SliceLogic->GetLayerVolumeNode(vtkKivoSliceLogic::LayerBackground);
  double range[2] = { 0.0, 0.0 };
  if (vtkImageData* image = volume->GetImageData())
  {
    image->GetScalarRange(range);
  }
  const double span = range[1] - range[0];
  // A scalar range of 0 to 2000 gives 4 units per pixel. An image of one value, or none, counts as
  // having a span of 1, so the gain does not become zero.
  internals.WindowLevelGain = (span > 0.0 ? span : 1.0) / WindowLevelDragSpan;
  internals.WindowLevelDisplay = display;
  internals.StartWindow = display->GetWindow();
  internals.StartLevel = display->GetLevel();
  internals.StartPosition[0] = position[0];
  internals.StartPosition[1] = position[1];
  // Set once everything Drag needs is recorded; from here on moves go to Drag.
  this->State = WindowLevelState;
  return true;
}

bool vtkKivoSliceViewInteractorStyle::StartPan(const int position[2])
{
  // Has to come first, as it sets the DragSliceNode that the copies below are taken from.
  if (!this->StartSliceNodeDrag(position, vtkKivoSliceLogic::SliceToRASFlag, VTKIS_PAN))
  {
    return false;
  }
  vtkInternals& internals = *this->Internals;
  // Deep copies, because each step of the pan rewrites the node's matrix while still needing the
  // one from the press.
  internals.StartSliceToRAS->DeepCopy(internals.DragSliceNode->GetSliceToRAS());
  internals.StartXYToRAS->DeepCopy(internals.DragSliceNode->GetXYToRAS());
  return true;
}

bool vtkKivoSliceViewInteractorStyle::StartZoom(const int position[2])
{
  if (!this->StartSliceNodeDrag(position, vtkKivoSliceLogic::FieldOfViewFlag, VTKIS_ZOOM))
  {
    return false;
  }
  vtkInternals& internals = *this->Internals;
  // Kept so that the zoom factor applies to the size at the press and does not compound from move
  // to move.
  internals.DragSliceNode->GetFieldOfView(internals.StartFieldOfView);
  return true;
}

// The part pan and zoom share: fixes the node and start position, opens the slice logic's
// interaction and enters the state. The flags tell the logic which property of the node the drag
// will change.
bool vtkKivoSliceViewInteractorStyle::StartSliceNodeDrag(const int position[2], unsigned int flags,
                                                         int state)
{
  vtkInternals& internals = *this->Internals;
  vtkKivoSliceNode* sliceNode = this->GetSliceNode();
  if (!sliceNode)
  {
    return false;
  }
  internals.DragSliceNode = sliceNode;
  internals.StartPosition[0] = position[0];
  internals.StartPosition[1] = position[1];
  // Without a logic the node can still be dragged; SliceNodeInteraction then stays false and
  // EndDrag has nothing to close.
  if (vtkKivoSliceLogic* logic = internals.SliceLogic)
  {
    logic->StartSliceNodeInteraction(flags);
    internals.SliceNodeInteraction = true;
  }
  this->State = state;
  return true;
}

void vtkKivoSliceViewInteractorStyle::Drag(const int position[2])
{
  vtkInternals& internals = *this->Internals;
  // The whole way since the press, not since the last move, so rounding does not add up and
  // returning to the start restores the starting values.
  const double dx = position[0] - internals.StartPosition[0];
  const double dy = position[1] - internals.StartPosition[1];
  if (this->State == WindowLevelState)
  {
    if (vtkKivoScalarVolumeDisplayNode* display = internals.WindowLevelDisplay)
    {
      // With gain 4 and a window of 400, 25 pixels to the right give 500, and 150 to the left
      // would give -200, which is held at 0. Vertical movement shifts the level in the same way.
      const double window = std::max(internals.StartWindow + dx * internals.WindowLevelGain, 0.0);
      display->SetWindowLevel(window, internals.StartLevel + dy * internals.WindowLevelGain);
    }
  }
  else if (this->State == VTKIS_PAN)
  {
    if (vtkKivoSliceNode* sliceNode = internals.DragSliceNode)
    {
      // The plane moves against the pointer, so that what was under it stays under it.
      const double xyDelta[4] = { dx, dy, 0.0, 0.0 };
      double rasDelta[4];
      // The fourth component is 0, so the matrix's translation drops out and a pixel movement
      // becomes a RAS displacement.
      internals.StartXYToRAS->MultiplyPoint(xyDelta, rasDelta);
      vtkNew<vtkMatrix4x4> sliceToRAS;
      sliceToRAS->DeepCopy(internals.StartSliceToRAS);
      for (int row = 0; row < 3; ++row)
      {
        // Only the position column changes; the orientation stays. At 0.5 mm per pixel, 10 pixels
        // along an axis move the plane 5 mm the opposite way.
        sliceToRAS->SetElement(row, 3, sliceToRAS->GetElement(row, 3) - rasDelta[row]);
      }
      sliceNode->GetSliceToRAS()->DeepCopy(sliceToRAS);
      // The matrix was written in place, so the node has to be told to bring its derived matrices
      // into line.
      sliceNode->UpdateMatrices();
    }
  }
  else if (this->State == VTKIS_ZOOM)
  {
    vtkKivoSliceNode* sliceNode = internals.DragSliceNode;
    vtkRenderWindow* window = this->Interactor ? this->Interactor->GetRenderWindow() : nullptr;
    // A window without height, or none, skips the zoom step; the scale below divides by the
    // height.
    const int height = window ? window->GetSize()[1] : 0;
    if (sliceNode && height > 0)
    {
      // Dragging up across the whole view shows a quarter of the width and height.
      const double scale = std::pow(2.0, -2.0 * dy / height);
      const double* fov = internals.StartFieldOfView;
      // In a view 400 pixels high, dragging up 200 gives a scale of 0.5, so a width of 250 becomes
      // 125; dragging down 200 doubles it. Width and height share the factor, which keeps the
      // aspect ratio, and the third value is left alone.
      sliceNode->SetFieldOfView(fov[0] * scale, fov[1] * scale, fov[2]);
    }
  }
  this->RequestRender();
}

void vtkKivoSliceViewInteractorStyle::EndDrag()
{
  vtkInternals& internals = *this->Internals;
  // Closes the interaction only if this drag opened one: a window and level drag did not.
  if (internals.SliceNodeInteraction && internals.SliceLogic)
  {
    internals.SliceLogic->EndSliceNodeInteraction();
  }
  internals.SliceNodeInteraction = false;
  internals.DragPress = 0;
  internals.DragSliceNode = nullptr;
  internals.WindowLevelDisplay = nullptr;
  // Back to idle, which is what the next press requires before it can start a drag.
  this->State = VTKIS_NONE;
}
