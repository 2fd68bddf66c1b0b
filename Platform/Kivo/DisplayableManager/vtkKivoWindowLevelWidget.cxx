/*
 * Turns a left drag in a slice view into a rectangle and sets the background volume's window/level
 * from the voxels under it. CanProcessInteractionEvent works out the mode of a coming drag and
 * stores it in the internals. ProcessInteractionEvent relies on that mode when the press arrives,
 * and keeps the press, pane and slice logic there for the moves and the release. Region turns
 * press and pointer into pixel bounds, which DrawRegion outlines on the overlay and ApplyRegion
 * samples. Both event methods branch on the widget state, which tells whether a drag is under way.
 */
#include "vtkKivoWindowLevelWidget.h"

#include "vtkKivoAbstractSliceViewDisplayableManager.h"
#include "vtkKivoApplicationLogic.h"
#include "vtkKivoInteractionEventData.h"
#include "vtkKivoInteractionNode.h"
#include "vtkKivoLabelMapVolumeDisplayNode.h"
#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoScalarVolumeDisplayNode.h"
#include "vtkKivoSliceLogic.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoSliceOverlay_p.h"
#include "vtkKivoVolumeNode.h"

#include "vtkCommand.h"
#include "vtkEvent.h"
#include "vtkImageData.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

vtkStandardNewMacro(vtkKivoWindowLevelWidget);

namespace
{
// Indexed by AdjustWindowLevelMode: the order must follow the enum, and ModeCount must change with
// the list.
const char* const ModeNames[] = { "Adjust", "Region", "CenteredRegion" };
const int ModeCount = 3;

const double RegionColor[3] = { 0.3, 0.8, 1.0 };
} // namespace

//----------------------------------------------------------------------------
class vtkKivoWindowLevelWidget::vtkInternals
{
public:
  explicit vtkInternals(vtkKivoWindowLevelWidget* self)
    : Self(self)
  {
  }

  vtkKivoAbstractSliceViewDisplayableManager* Manager()
  {
    return this->Self->GetDisplayableManager();
  }

  // Not owned; the widget holds this object through its unique_ptr.
  vtkKivoWindowLevelWidget* Self;
  /// The region's mode for the drag under way.
  int Mode = ModeAdjust;
  // The pane of the press, kept for the whole drag even when the pointer moves over another pane.
  int Pane = 0;
  // The press in pixels of that pane, not in device pixels.
  int Press[2] = { 0, 0 };
  /// The device position of the pane's XY origin.
  int PaneOrigin[2] = { 0, 0 };
  // Weak, so a slice logic deleted during the drag reads as null at the release and ApplyRegion
  // then changes nothing.
  vtkWeakPointer<vtkKivoSliceLogic> SliceLogic;

  vtkKivoSliceLogic* FindSliceLogic()
  {
    vtkKivoAbstractSliceViewDisplayableManager* manager = this->Manager();
    vtkKivoApplicationLogic* logic = manager ? manager->GetKivoApplicationLogic() : nullptr;
    return logic ? logic->GetSliceLogic(manager->GetKivoSliceNode()) : nullptr;
  }

  /// The region's pixel columns and rows in the pane for a pointer at `xy`.
  void Region(const int xy[2], int region[4]) const
  {
    int first[2], last[2];
    for (int axis = 0; axis < 2; ++axis)
    {
      const int press = this->Press[axis];
      if (this->Mode == ModeRectangleCentered)
      {
        // The farther side mirrors the pointer, each axis on its own: press 50 and pointer 62 give
        // 38 to 62. Near the pane's edge this goes below 0 (press 5, pointer 12 give -2), which
        // ApplyRegion clips.
        const int reach = std::abs(xy[axis] - press);
        first[axis] = press - reach;
        last[axis] = press + reach;
      }
      else
      {
        // Sorted, so a drag towards smaller coordinates works too: press 50 and pointer 30 give 30
        // to 50.
        first[axis] = std::min(press, xy[axis]);
        last[axis] = std::max(press, xy[axis]);
      }
    }
    // Stored as first and last column, then first and last row, both ends included.
    region[0] = first[0];
    region[1] = last[0];
    region[2] = first[1];
    region[3] = last[1];
  }

  void DrawRegion(const int region[4]);
  void ApplyRegion(const int region[4]);
};

// Needs a manager, which ProcessInteractionEvent has checked before it calls this.
void vtkKivoWindowLevelWidget::vtkInternals::DrawRegion(const int region[4])
{
  vtkKivoSliceOverlay& overlay = this->Self->GetOverlay();
  // Each move draws the whole outline anew, so the previous one has to go first.
  overlay.Clear();
  const vtkKivoSliceOverlay::Color color = { RegionColor[0], RegionColor[1], RegionColor[2] };
  // A one pixel outline on the region's border pixels.
  overlay.AddPixelRectangle(this->Pane, region[0], region[2], region[1], region[2], color);
  overlay.AddPixelRectangle(this->Pane, region[0], region[3], region[1], region[3], color);
  overlay.AddPixelRectangle(this->Pane, region[0], region[2], region[0], region[3], color);
  overlay.AddPixelRectangle(this->Pane, region[1], region[2], region[1], region[3], color);
  overlay.Show(this->Manager(), vtkKivoPaneCount(this->Manager()->GetKivoSliceNode()));
}

// Samples by screen pixel: each pixel goes through the slice node to world coordinates and on to
// its nearest voxel. A voxel that no pixel lands on does not count, so the result can depend on
// the zoom.
void vtkKivoWindowLevelWidget::vtkInternals::ApplyRegion(const int region[4])
{
  vtkKivoSliceLogic* logic = this->SliceLogic;
  vtkKivoSliceNode* sliceNode = this->Manager()->GetKivoSliceNode();
  vtkKivoScalarVolumeDisplayNode* display = GetAdjustableDisplayNode(logic);
  vtkKivoVolumeNode* volume =
    logic ? logic->GetLayerVolumeNode(vtkKivoSliceLogic::LayerBackground) : nullptr;
  vtkImageData* image = volume ? volume->GetImageData() : nullptr;
  // Equal bounds come from a click, and also from a drag that ends on the press's row or column.
  if (!display || !image || !sliceNode || region[0] == region[1] || region[2] == region[3])
  {
    return;
  }
  int size[2];
  if (!vtkKivoPaneSize(this->Manager(), sliceNode, this->Pane, size))
  {
    return;
  }
  vtkNew<vtkMatrix4x4> rasToIJK;
  volume->GetRASToIJKMatrix(rasToIJK);
  const int* extent = image->GetExtent();
  bool found = false;
  double lowest = 0.0, highest = 0.0;
  // The pixels of the region that the pane has.
  for (int y = std::max(region[2], 0); y <= std::min(region[3], size[1] - 1); ++y)
  {
    // Clipped like the rows: in a pane 300 pixels wide, columns -2 to 310 become 0 to 299. A
    // region wholly outside the pane leaves nothing to loop over.
    for (int x = std::max(region[0], 0); x <= std::min(region[1], size[0] - 1); ++x)
    {
      const double xyz[3] = { static_cast<double>(x), static_cast<double>(y),
                              static_cast<double>(this->Pane) };
      double world[3], local[4], ijk[4];
      vtkKivoAbstractSliceViewDisplayableManager::ConvertXYZToRAS(sliceNode, xyz, world);
      // The volume's matrix starts from the volume's own coordinates, so the world point is taken
      // into those first.
      volume->TransformPointFromWorld(world, local);
      // With 1 here the matrix applies its translation.
      local[3] = 1.0;
      rasToIJK->MultiplyPoint(local, ijk);
      int index[3];
      bool inside = true;
      for (int axis = 0; axis < 3 && inside; ++axis)
      {
        // Rounded before the test, so the outer half of a border voxel counts: with an extent from
        // 0, an index of -0.4 becomes 0 and is inside, -0.6 becomes -1 and is not. The loop stops
        // at the first axis outside; index is read below only when all three were set.
        index[axis] = static_cast<int>(std::lround(ijk[axis]));
        inside = index[axis] >= extent[2 * axis] && index[axis] <= extent[2 * axis + 1];
      }
      if (!inside)
      {
        continue;
      }
      // Component 0 stands for the voxel, whatever else it holds.
      const double value = image->GetScalarComponentAsDouble(index[0], index[1], index[2], 0);
      // The first value starts both bounds, so the initial 0.0 does not mix in: values from 40 to
      // 90 give 40, not 0, as the lowest.
      lowest = found ? std::min(lowest, value) : value;
      highest = found ? std::max(highest, value) : value;
      found = true;
    }
  }
  if (found)
  {
    display->SetWindowLevelMinMax(lowest, highest);
  }
}

//----------------------------------------------------------------------------
vtkKivoWindowLevelWidget::vtkKivoWindowLevelWidget()
  : Internals(new vtkInternals(this))
{
}

// Defined here because the unique_ptr needs the complete vtkInternals to delete it.
vtkKivoWindowLevelWidget::~vtkKivoWindowLevelWidget() = default;

void vtkKivoWindowLevelWidget::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Mode: " << this->Internals->Mode << "\n";
}

//----------------------------------------------------------------------------
const char* vtkKivoWindowLevelWidget::GetAdjustWindowLevelModeAsString(int mode)
{
  return mode >= 0 && mode < ModeCount ? ModeNames[mode] : nullptr;
}

int vtkKivoWindowLevelWidget::GetAdjustWindowLevelModeFromString(const char* name)
{
  if (name)
  {
    for (int mode = 0; mode < ModeCount; ++mode)
    {
      // The match is exact, including case: "region" is unknown and ends as ModeAdjust.
      if (std::strcmp(name, ModeNames[mode]) == 0)
      {
        return mode;
      }
    }
  }
  return ModeAdjust;
}

vtkKivoScalarVolumeDisplayNode* vtkKivoWindowLevelWidget::GetAdjustableDisplayNode(
  vtkKivoSliceLogic* sliceLogic)
{
  vtkKivoVolumeNode* volume =
    sliceLogic ? sliceLogic->GetLayerVolumeNode(vtkKivoSliceLogic::LayerBackground) : nullptr;
  if (!volume || vtkKivoLabelMapVolumeNode::SafeDownCast(volume))
  {
    return nullptr;
  }
  auto* display = vtkKivoScalarVolumeDisplayNode::SafeDownCast(volume->GetDisplayNode());
  // A label map display node is turned down even on a volume of another class. A null display
  // passes through as null.
  return vtkKivoLabelMapVolumeDisplayNode::SafeDownCast(display) ? nullptr : display;
}

void vtkKivoWindowLevelWidget::GetRegionColor(double color[3])
{
  std::copy(RegionColor, RegionColor + 3, color);
}

//----------------------------------------------------------------------------
bool vtkKivoWindowLevelWidget::CanProcessInteractionEvent(vtkKivoInteractionEventData* eventData,
                                                          double& distance2)
{
  vtkInternals& internals = *this->Internals;
  vtkKivoAbstractSliceViewDisplayableManager* manager = this->GetDisplayableManager();
  if (!eventData || !manager)
  {
    return false;
  }
  const unsigned long event = eventData->GetType();
  // A drag under way keeps its moves and release whatever the interaction mode or Ctrl says by
  // now, so a change in between cannot leave it without an end.
  if (this->WidgetState == WidgetStateRegion)
  {
    distance2 = 0.0;
    return event == vtkCommand::MouseMoveEvent || event == vtkCommand::LeftButtonReleaseEvent;
  }
  vtkKivoInteractionNode* interactionNode = manager->GetInteractionNode();
  if (event != vtkCommand::LeftButtonPressEvent || !interactionNode ||
      interactionNode->GetCurrentInteractionMode() != vtkKivoInteractionNode::AdjustWindowLevel)
  {
    return false;
  }
  int mode =
    GetAdjustWindowLevelModeFromString(interactionNode->GetAttribute("AdjustWindowLevelMode"));
  // Ctrl swaps dragging and region: "Adjust" becomes ModeRectangle, while both region modes become
  // ModeAdjust, which is declined below.
  if (eventData->GetModifiers() & vtkEvent::ControlModifier)
  {
    mode = mode == ModeAdjust ? ModeRectangle : ModeAdjust;
  }
  if (mode == ModeAdjust || !GetAdjustableDisplayNode(internals.FindSliceLogic()))
  {
    return false;
  }
  // Stored by the query because ProcessInteractionEvent does not work out the mode itself; a press
  // must pass through here first.
  internals.Mode = mode;
  // Anywhere in the view: nothing else takes a window/level press.
  distance2 = 0.0;
  return true;
}

bool vtkKivoWindowLevelWidget::ProcessInteractionEvent(vtkKivoInteractionEventData* eventData)
{
  vtkInternals& internals = *this->Internals;
  vtkKivoAbstractSliceViewDisplayableManager* manager = this->GetDisplayableManager();
  if (!eventData || !manager)
  {
    return false;
  }
  int position[2];
  eventData->GetDisplayPosition(position);
  // Uses the origin recorded at the press, so the pointer stays in the pressed pane's pixels after
  // leaving it. For a press the value is still that of an earlier drag and is not used.
  const int xy[2] = { position[0] - internals.PaneOrigin[0],
                      position[1] - internals.PaneOrigin[1] };
  int region[4];
  switch (eventData->GetType())
  {
    case vtkCommand::LeftButtonPressEvent:
    {
      if (this->WidgetState == WidgetStateRegion)
      {
        return false;
      }
      double xyz[3];
      manager->ConvertDeviceToXYZ(position[0], position[1], xyz);
      internals.Pane = static_cast<int>(std::lround(xyz[2]));
      internals.Press[0] = static_cast<int>(std::lround(xyz[0]));
      internals.Press[1] = static_cast<int>(std::lround(xyz[1]));
      // A press at device column 420 that is pane column 20 gives origin 400; a later pointer at
      // 390 is then column -10.
      internals.PaneOrigin[0] = position[0] - internals.Press[0];
      internals.PaneOrigin[1] = position[1] - internals.Press[1];
      // Fixed for the drag, while the volume and its display node are looked up at the release.
      internals.SliceLogic = internals.FindSliceLogic();
      this->SetWidgetState(WidgetStateRegion);
      // With the pointer on the press, both modes start as a single pixel.
      internals.Region(internals.Press, region);
      internals.DrawRegion(region);
      manager->RequestRender();
      return true;
    }
    case vtkCommand::MouseMoveEvent:
      if (this->WidgetState != WidgetStateRegion)
      {
        return false;
      }
      internals.Region(xy, region);
      internals.DrawRegion(region);
      manager->RequestRender();
      return true;
    case vtkCommand::LeftButtonReleaseEvent:
      if (this->WidgetState != WidgetStateRegion)
      {
        return false;
      }
      // The drag ends before the voxels are sampled, so it is over even when ApplyRegion returns
      // early.
      this->SetWidgetState(WidgetStateIdle);
      this->GetOverlay().Hide();
      internals.Region(xy, region);
      internals.ApplyRegion(region);
      internals.SliceLogic = nullptr;
      manager->RequestRender();
      return true;
    default:
      return false;
  }
}
