/*
 * Draws the crosshair of a slice view as pixel rectangles in an overlay and passes the view's
 * interaction events to a slice intersection widget that it owns. Scene and node events only ask
 * for a render; the drawing itself is done when the render window fires StartEvent, so it uses the
 * node state of that moment. The observations behind both paths are set up again after scene
 * changes and before each drawing. The static functions keep no state of their own: they find the
 * scene's crosshair node and move it, together with the other slices of a view group.
 */
#include "vtkKivoCrosshairDisplayableManager.h"

#include "vtkKivoApplicationLogic.h"
#include "vtkKivoCrosshairNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceDisplayNode.h"
#include "vtkKivoSliceIntersectionWidget.h"
#include "vtkKivoSliceLogic.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoSliceOverlay_p.h"

#include "vtkCollection.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

vtkStandardNewMacro(vtkKivoCrosshairDisplayableManager);

namespace
{
const double CrosshairColor[3] = { 1.0, 0.8, 0.1 };

/// The crosshair's whole pixels along one axis: from `low` to `high` without the gap.
void AddCrosshairLine(vtkKivoSliceOverlay& overlay, int pane, bool horizontal, int low, int high,
                      int centre, int across, int thickness, int gap)
{
  // Thickness t covers the pixels from centre - (t - 1) / 2 on, t of them.
  const int first = across - (thickness - 1) / 2;
  // The range is inclusive. With across at 50, thickness 3 covers pixels 49 to 51 and thickness 2
  // covers 50 and 51, so an even width has its extra pixel on the higher side.
  const int last = first + thickness - 1;
  const vtkKivoSliceOverlay::Color color = { CrosshairColor[0], CrosshairColor[1],
                                             CrosshairColor[2] };
  // from and to run along the line and are inclusive, while first and last span its width; the
  // direction only decides which pair is used as x.
  auto add = [&](int from, int to)
  {
    // An empty range is a normal case: a point near or beyond the pane's border can leave nothing
    // on one side of the gap.
    if (from > to)
    {
      return;
    }
    if (horizontal)
    {
      overlay.AddPixelRectangle(pane, from, first, to, last, color);
    }
    else
    {
      overlay.AddPixelRectangle(pane, first, from, last, to, color);
    }
  };
  // A negative gap asks for an unbroken line, whereas a gap of 0 would still leave out the centre
  // pixel. With centre 50 and gap 5 the pieces end at 44 and start again at 56, which leaves 11
  // pixels free.
  if (gap < 0)
  {
    add(low, high);
  }
  else
  {
    // The limits low and high keep both pieces within the given range even when the centre lies
    // outside it.
    add(low, std::min(high, centre - gap - 1));
    add(std::max(low, centre + gap + 1), high);
  }
}
} // namespace

//----------------------------------------------------------------------------
class vtkKivoCrosshairDisplayableManager::vtkInternals
{
public:
  vtkNew<vtkKivoSliceIntersectionWidget> SliceIntersectionWidget;
  vtkKivoSliceOverlay Crosshair;
};

//----------------------------------------------------------------------------
vtkKivoCrosshairDisplayableManager::vtkKivoCrosshairDisplayableManager()
  : Internals(new vtkInternals)
{
  this->Internals->SliceIntersectionWidget->SetDisplayableManager(this);
}

vtkKivoCrosshairDisplayableManager::~vtkKivoCrosshairDisplayableManager()
{
  // The widget is reference counted and can outlive this manager if someone else holds it, so the
  // link back is cut before Internals lets go of it.
  this->Internals->SliceIntersectionWidget->SetDisplayableManager(nullptr);
}

void vtkKivoCrosshairDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent
     << "SliceIntersectionWidget: " << this->Internals->SliceIntersectionWidget.GetPointer()
     << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoCrosshairDisplayableManager::GetCrosshairColor(double color[3])
{
  std::copy(CrosshairColor, CrosshairColor + 3, color);
}

// The tag wins wherever the node stands in the scene, so the search cannot stop at the first node:
// with an untagged node followed by a "default" one, the second is returned.
vtkKivoCrosshairNode* vtkKivoCrosshairDisplayableManager::FindCrosshairNode(vtkKivoScene* scene)
{
  if (!scene)
  {
    return nullptr;
  }
  vtkKivoCrosshairNode* first = nullptr;
  const int count = scene->GetNumberOfNodesByClass("vtkKivoCrosshairNode");
  for (int i = 0; i < count; ++i)
  {
    auto* node =
      vtkKivoCrosshairNode::SafeDownCast(scene->GetNthNodeByClass(i, "vtkKivoCrosshairNode"));
    if (!node)
    {
      continue;
    }
    const char* tag = node->GetSingletonTag();
    if (tag && std::strcmp(tag, "default") == 0)
    {
      return node;
    }
    if (!first)
    {
      first = node;
    }
  }
  return first;
}

void vtkKivoCrosshairDisplayableManager::SetCrosshairPosition(vtkKivoSliceNode* sliceNode,
                                                              const double ras[3])
{
  // A null slice node gives a null scene, which in turn gives a null crosshair, so the single test
  // below covers all three and the rest can use them freely.
  vtkKivoScene* scene = sliceNode ? sliceNode->GetScene() : nullptr;
  vtkKivoCrosshairNode* crosshair = FindCrosshairNode(scene);
  if (!crosshair)
  {
    return;
  }
  crosshair->SetCrosshairRAS(ras[0], ras[1], ras[2]);
  const int behavior = crosshair->GetCrosshairBehavior();
  // With any other behaviour only the crosshair itself moves.
  if (behavior != vtkKivoCrosshairNode::OffsetJumpSlice &&
      behavior != vtkKivoCrosshairNode::CenteredJumpSlice)
  {
    return;
  }
  // The nodes are gathered before the first jump, so the loop walks its own list and not the
  // scene's collection.
  std::vector<vtkKivoNode*> nodes;
  scene->GetNodesByClass("vtkKivoSliceNode", nodes);
  for (vtkKivoNode* node : nodes)
  {
    auto* other = vtkKivoSliceNode::SafeDownCast(node);
    // The slice the point came from stays where it is, and slices of other view groups are not
    // touched.
    if (!other || other == sliceNode || other->GetViewGroup() != sliceNode->GetViewGroup())
    {
      continue;
    }
    if (behavior == vtkKivoCrosshairNode::OffsetJumpSlice)
    {
      other->JumpSliceByOffsetting(ras[0], ras[1], ras[2]);
    }
    else
    {
      other->JumpSliceByCentering(ras[0], ras[1], ras[2]);
    }
  }
}

vtkKivoSliceIntersectionWidget* vtkKivoCrosshairDisplayableManager::GetSliceIntersectionWidget()
{
  return this->Internals->SliceIntersectionWidget;
}

//----------------------------------------------------------------------------
bool vtkKivoCrosshairDisplayableManager::CanProcessInteractionEvent(
  vtkKivoInteractionEventData* eventData, double& distance2)
{
  return this->Internals->SliceIntersectionWidget->CanProcessInteractionEvent(eventData, distance2);
}

bool vtkKivoCrosshairDisplayableManager::ProcessInteractionEvent(
  vtkKivoInteractionEventData* eventData)
{
  return this->Internals->SliceIntersectionWidget->ProcessInteractionEvent(eventData);
}

//----------------------------------------------------------------------------
void vtkKivoCrosshairDisplayableManager::Create()
{
  this->ObserveSources();
}

void vtkKivoCrosshairDisplayableManager::UpdateFromKivoScene()
{
  this->ObserveSources();
  this->RequestRender();
}

void vtkKivoCrosshairDisplayableManager::OnKivoSceneNodeAdded(vtkKivoNode* node)
{
  if (vtkKivoCrosshairNode::SafeDownCast(node) || vtkKivoSliceNode::SafeDownCast(node) ||
      vtkKivoSliceDisplayNode::SafeDownCast(node))
  {
    this->ObserveSources();
    this->RequestRender();
  }
}

void vtkKivoCrosshairDisplayableManager::OnKivoSceneNodeRemoved(vtkKivoNode* node)
{
  if (vtkKivoCrosshairNode::SafeDownCast(node) || vtkKivoSliceNode::SafeDownCast(node) ||
      vtkKivoSliceDisplayNode::SafeDownCast(node))
  {
    // Without this, later changes of a node that has left the scene would still reach this
    // manager.
    this->UnobserveKivoNode(node);
    this->RequestRender();
  }
}

void vtkKivoCrosshairDisplayableManager::OnKivoDisplayableNodeModifiedEvent(vtkObject*)
{
  this->RequestRender();
}

void vtkKivoCrosshairDisplayableManager::ProcessKivoNodesEvents(vtkObject* caller,
                                                                unsigned long event, void*)
{
  // The drawing is rebuilt inside the render that is just starting. The handler returns without
  // asking for another one, since a request made in every render could keep the view rendering.
  if (event == vtkCommand::StartEvent && vtkRenderWindow::SafeDownCast(caller))
  {
    this->UpdateRepresentation();
    return;
  }
  // Another view's plane or slab, or the switches: only what is drawn here needs a render.
  if (vtkKivoCrosshairNode::SafeDownCast(caller) ||
      this->Internals->SliceIntersectionWidget->IsDrawingIntersections())
  {
    this->RequestRender();
  }
}

//----------------------------------------------------------------------------
void vtkKivoCrosshairDisplayableManager::ObserveSources()
{
  // Each source is optional: what is missing now is left out, and a later call can add it. As this
  // runs before every drawing, it relies on ObserveKivoNode accepting objects that are already
  // observed.
  vtkRenderer* renderer = this->GetRenderer();
  if (vtkRenderWindow* window = renderer ? renderer->GetRenderWindow() : nullptr)
  {
    this->ObserveKivoNode(window, vtkCommand::StartEvent);
  }
  if (vtkKivoApplicationLogic* logic = this->GetKivoApplicationLogic())
  {
    if (vtkCollection* sliceLogics = logic->GetSliceLogics())
    {
      for (int i = 0; i < sliceLogics->GetNumberOfItems(); ++i)
      {
        if (auto* sliceLogic = vtkKivoSliceLogic::SafeDownCast(sliceLogics->GetItemAsObject(i)))
        {
          this->ObserveKivoNode(sliceLogic, vtkCommand::ModifiedEvent);
        }
      }
    }
  }
  vtkKivoScene* scene = this->GetKivoScene();
  if (!scene)
  {
    return;
  }
  for (const char* className :
       { "vtkKivoCrosshairNode", "vtkKivoSliceNode", "vtkKivoSliceDisplayNode" })
  {
    std::vector<vtkKivoNode*> nodes;
    scene->GetNodesByClass(className, nodes);
    for (vtkKivoNode* node : nodes)
    {
      this->ObserveKivoNode(node, vtkCommand::ModifiedEvent);
    }
  }
}

void vtkKivoCrosshairDisplayableManager::UpdateRepresentation()
{
  // Slice logics the application logic got since the last render.
  this->ObserveSources();
  // The intersections are updated whatever the crosshair's mode is, so hiding the crosshair does
  // not hide them.
  this->Internals->SliceIntersectionWidget->UpdateRepresentation();

  vtkKivoSliceOverlay& overlay = this->Internals->Crosshair;
  // The overlay is emptied before any condition is tested and shown on every path, so a crosshair
  // that was just switched off leaves no lines from the previous frame.
  overlay.Clear();
  vtkKivoSliceNode* sliceNode = this->GetKivoSliceNode();
  vtkKivoCrosshairNode* crosshair = FindCrosshairNode(this->GetKivoScene());
  const int panes = vtkKivoPaneCount(sliceNode);
  // A missing node counts as NoCrosshair, which is why the block below can use crosshair without a
  // test.
  const int mode = crosshair ? crosshair->GetCrosshairMode() : vtkKivoCrosshairNode::NoCrosshair;
  if (sliceNode && mode != vtkKivoCrosshairNode::NoCrosshair)
  {
    double xyz[3];
    this->ConvertRASToXYZ(crosshair->GetCrosshairRAS(), xyz);
    // The third coordinate is the position in the stack of light-box panes. With 4 panes, 1.6
    // gives pane 2 and 5.2 is clamped to pane 3; the clamp needs panes to be at least 1.
    const int pane = std::clamp(static_cast<int>(std::lround(xyz[2])), 0, panes - 1);
    int size[2];
    // x and y are tested before they are rounded, because rounding NaN or infinity to an integer
    // gives no defined value.
    if (vtkKivoPaneSize(this, sliceNode, pane, size) && std::isfinite(xyz[0]) &&
        std::isfinite(xyz[1]))
    {
      const int x = static_cast<int>(std::lround(xyz[0]));
      const int y = static_cast<int>(std::lround(xyz[1]));
      const bool small = mode == vtkKivoCrosshairNode::ShowSmallBasic ||
                         mode == vtkKivoCrosshairNode::ShowSmallIntersection;
      const bool gap = mode == vtkKivoCrosshairNode::ShowBasic ||
                       mode == vtkKivoCrosshairNode::ShowHashmarks ||
                       mode == vtkKivoCrosshairNode::ShowSmallBasic;
      const int thickness = std::clamp(crosshair->GetCrosshairThickness(), 1, 3);
      // The larger side reaches both borders from any point in the pane, and the limits below cut
      // it to size: in a pane 200 wide with x at 150, the line runs from max(0, -50) = 0 to
      // min(199, 350) = 199.
      const int reach = small ? SmallCrosshairRadius : std::max(size[0], size[1]);
      // A small crosshair at x = 5 spans 0 to 20; with the gap its left piece would end at -1 and
      // is dropped, and the right one covers 11 to 20.
      AddCrosshairLine(overlay, pane, true, std::max(0, x - reach),
                       std::min(size[0] - 1, x + reach), x, y, thickness, gap ? CrosshairGap : -1);
      // The roles are swapped for the vertical line: y runs along it and x places it.
      AddCrosshairLine(overlay, pane, false, std::max(0, y - reach),
                       std::min(size[1] - 1, y + reach), y, x, thickness, gap ? CrosshairGap : -1);
    }
  }
  overlay.Show(this, panes);
}
