/*
 * Draws where the planes of other slice views cut this one, with their slab boundaries and
 * handles, and turns drags on these into changes of the other view's node. Compute derives the
 * cuts from the current matrices, and Draw and Pick both work on its result, so what can be
 * grabbed matches what is shown. A press takes two calls in order: CanProcessInteractionEvent
 * stores the picked part as pending, then ProcessInteractionEvent starts the drag from it. Later
 * pointer positions are converted with a matrix copied at the press, until the release ends the
 * drag.
 */
#include "vtkKivoSliceIntersectionWidget.h"

#include "vtkKivoAbstractSliceViewDisplayableManager.h"
#include "vtkKivoApplicationLogic.h"
#include "vtkKivoInteractionEventData.h"
#include "vtkKivoInteractionNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceDisplayNode.h"
#include "vtkKivoSliceLogic.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoSliceOverlay_p.h"

#include "vtkCommand.h"
#include "vtkMath.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkTransform.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

vtkStandardNewMacro(vtkKivoSliceIntersectionWidget);

namespace
{
using Point = vtkKivoSliceOverlay::Point;
using Color = vtkKivoSliceOverlay::Color;

/// Distances of the handles from their centre, as fractions of the pane's smaller side.
const double TranslationHandleDistance = 0.2;
// Below 0.5, so the rings' centres stay in the pane when the handles sit around its middle. A pane
// of 400 by 300 pixels puts the discs 60 and the rings 120 pixels from the centre.
const double RotationHandleDistance = 0.4;
/// Width of the rotation rings, in pixels.
const double RingWidth = 2.0;

// None also means "nothing pending" and "no drag under way" in the internals.
enum class Part
{
  None,
  RotationHandle,
  TranslationHandle,
  SlabBoundary,
  Line
};

/// The application logic's switches.
struct Switches
{
  bool Visible = false;
  /// Lines can be dragged; translation discs and rotation rings are shown.
  bool Interactive = false;
  bool Translate = false;
  bool Rotate = false;
  // Not tied to Visible, so slab boundaries can be dragged while the lines are hidden.
  bool Slab = false;
  // 0 leaves gaps where lines cross; other values draw the lines through.
  int IntersectionMode = 1;
  int LineWidth = 1;
};

// Interactive needs Visible, and Translate and Rotate need Interactive, so later code can test a
// single flag. Without a logic the defaults stay, with everything off.
Switches ReadSwitches(vtkKivoApplicationLogic* logic)
{
  Switches switches;
  if (!logic)
  {
    return switches;
  }
  switches.Visible =
    logic->GetIntersectingSlicesEnabled(vtkKivoApplicationLogic::IntersectingSlicesVisibility);
  switches.Interactive =
    switches.Visible &&
    logic->GetIntersectingSlicesEnabled(vtkKivoApplicationLogic::IntersectingSlicesInteractive);
  switches.Translate =
    switches.Interactive &&
    logic->GetIntersectingSlicesEnabled(vtkKivoApplicationLogic::IntersectingSlicesTranslation);
  switches.Rotate = switches.Interactive && logic->GetIntersectingSlicesEnabled(
                                              vtkKivoApplicationLogic::IntersectingSlicesRotation);
  switches.Slab = logic->GetIntersectingSlicesEnabled(
    vtkKivoApplicationLogic::IntersectingSlicesThickSlabInteractive);
  switches.IntersectionMode = logic->GetIntersectingSlicesIntersectionMode();
  // Modes 0, 1 and 2 give widths 1, 2 and 3; a mode outside that range is clamped, so 5 also gives
  // 3.
  switches.LineWidth = 1 + std::clamp(logic->GetIntersectingSlicesLineThicknessMode(), 0, 2);
  return switches;
}

/// One other plane as one pane shows it.
struct Intersection
{
  // Weak, because a pending item is kept between two calls and must not keep a removed node alive.
  vtkWeakPointer<vtkKivoSliceNode> Node;
  int Pane = 0;
  int PaneSize[2] = { 0, 0 };
  /// A x + B y + C is the distance in millimetres of pane point (x, y) from the plane.
  double A = 0.0, B = 0.0, C = 0.0;
  // From and To count only when this is set; an item may be there for its slab boundaries alone.
  bool HasLine = false;
  Point From = { 0.0, 0.0 }, To = { 0.0, 0.0 };
  /// Unit direction of the line, and the point its handles sit around.
  Point Direction = { 1.0, 0.0 };
  Point Centre = { 0.0, 0.0 };
  Color LineColor = { 1.0, 1.0, 1.0 };
  /// The slab boundaries at minus and plus half the thickness.
  bool HasBoundary[2] = { false, false };
  Point BoundaryFrom[2] = { { 0.0, 0.0 }, { 0.0, 0.0 } };
  Point BoundaryTo[2] = { { 0.0, 0.0 }, { 0.0, 0.0 } };

  // The point that many pixels from Centre along the line, with side -1 or 1 choosing the way.
  // Centre (100, 150), Direction (0, 1), distance 60 and side -1 give (100, 90).
  Point At(double distance, double side) const
  {
    return { this->Centre[0] + side * distance * this->Direction[0],
             this->Centre[1] + side * distance * this->Direction[1] };
  }
  double Side() const { return std::min(this->PaneSize[0], this->PaneSize[1]); }
};

// Null when any link of the chain is missing, so callers have one pointer to test.
vtkKivoSliceDisplayNode* SliceDisplayNodeOf(vtkKivoApplicationLogic* logic,
                                            vtkKivoSliceNode* sliceNode)
{
  vtkKivoSliceLogic* sliceLogic = logic ? logic->GetSliceLogic(sliceNode) : nullptr;
  return sliceLogic ? sliceLogic->GetSliceDisplayNode() : nullptr;
}

/// Whether a view shows the boundaries of its thick slab in the other views.
bool ShowsSlab(vtkKivoApplicationLogic* logic, vtkKivoSliceNode* sliceNode)
{
  if (!sliceNode->GetSlabReconstructionEnabled())
  {
    return false;
  }
  vtkKivoSliceDisplayNode* display = SliceDisplayNodeOf(logic, sliceNode);
  return display && display->GetIntersectingThickSlabVisibility();
}

/// The slice nodes whose planes this view may show.
std::vector<vtkKivoSliceNode*> OtherViews(vtkKivoSliceNode* sliceNode)
{
  std::vector<vtkKivoSliceNode*> views;
  vtkKivoScene* scene = sliceNode ? sliceNode->GetScene() : nullptr;
  if (!scene)
  {
    return views;
  }
  std::vector<vtkKivoNode*> nodes;
  scene->GetNodesByClass("vtkKivoSliceNode", nodes);
  for (vtkKivoNode* node : nodes)
  {
    auto* other = vtkKivoSliceNode::SafeDownCast(node);
    // The scene's list also holds this view's own node, nodes of other view groups and nodes of
    // views outside the layout, none of which may show here.
    if (other && other != sliceNode && other->GetViewGroup() == sliceNode->GetViewGroup() &&
        other->IsViewVisibleInLayout())
    {
      views.push_back(other);
    }
  }
  return views;
}

/// Unit normal and origin of a slice plane; false for a normal of no length.
bool PlaneOf(vtkMatrix4x4* sliceToRAS, double normal[3], double origin[3])
{
  for (int row = 0; row < 3; ++row)
  {
    // The third column of a slice-to-RAS matrix is the plane's normal, the fourth a point on the
    // plane.
    normal[row] = sliceToRAS->GetElement(row, 2);
    origin[row] = sliceToRAS->GetElement(row, 3);
  }
  const double length = vtkMath::Normalize(normal);
  // Normalize returns the length from before: zero and NaN fail the first test, infinity the
  // second.
  return length > 0.0 && std::isfinite(length);
}

/// The distance of pane points from a plane, as A x + B y + C; false when the pane is parallel
/// to the plane.
bool PlaneInPane(vtkMatrix4x4* xyToRAS, int pane, vtkMatrix4x4* planeToRAS, double& a, double& b,
                 double& c)
{
  double normal[3], origin[3];
  if (!PlaneOf(planeToRAS, normal, origin))
  {
    return false;
  }
  double column[4][3];
  for (int j = 0; j < 4; ++j)
  {
    for (int row = 0; row < 3; ++row)
    {
      column[j][row] = xyToRAS->GetElement(row, j);
    }
  }
  // The signed distance from the plane is linear in x and y, so the normal dotted with a column is
  // the distance gained per pixel. With 0.5 mm pixels and a plane square to the x axis, a is 0.5
  // or -0.5 and b is 0.
  a = vtkMath::Dot(normal, column[0]);
  b = vtkMath::Dot(normal, column[1]);
  double paneOrigin[3];
  for (int row = 0; row < 3; ++row)
  {
    // The third XY coordinate is the pane index, which is constant within a pane, so its share
    // goes into c together with the offset between the two origins.
    paneOrigin[row] = column[2][row] * pane + column[3][row] - origin[row];
  }
  c = vtkMath::Dot(normal, paneOrigin);
  // The sine of the angle between the planes, with square pixels.
  const double pixel = vtkMath::Norm(column[0]);
  // Dividing out the pixel size keeps the limit independent of zoom. Callers divide by the length
  // of (a, b), which this test keeps above zero.
  return pixel > 0.0 && std::hypot(a, b) > 1e-6 * pixel;
}

/// Where two lines a x + b y + c = 0 cross; false when they are parallel.
bool Crossing(const Intersection& first, const Intersection& second, Point& crossing)
{
  // Cramer's rule. The lines x - 10 = 0 and y - 20 = 0 have (A, B, C) of (1, 0, -10) and (0, 1,
  // -20), so det is 1 and the crossing (10, 20).
  const double det = first.A * second.B - first.B * second.A;
  const double scale = std::hypot(first.A, first.B) * std::hypot(second.A, second.B);
  // Relative to the scale, det is the sine of the angle between the lines. The test is negated so
  // that NaN counts as parallel too.
  if (!(std::fabs(det) > 1e-9 * scale))
  {
    return false;
  }
  crossing = { (first.B * second.C - second.B * first.C) / det,
               (second.A * first.C - first.A * second.C) / det };
  return true;
}

// Bounds are x minimum, x maximum, y minimum and y maximum, edges included.
bool Inside(const Point& point, const double bounds[4])
{
  return point[0] >= bounds[0] && point[0] <= bounds[1] && point[1] >= bounds[2] &&
         point[1] <= bounds[3];
}

double Distance(const Point& a, const Point& b)
{
  return std::hypot(a[0] - b[0], a[1] - b[1]);
}

/// Whether a slice-to-RAS matrix still describes a plane: finite axes of some length, the
/// in-plane axes not parallel and the normal not parallel to the view's.
bool IsValidOrientation(vtkMatrix4x4* sliceToRAS, const double viewNormal[3])
{
  double axes[3][3];
  for (int j = 0; j < 3; ++j)
  {
    for (int row = 0; row < 3; ++row)
    {
      axes[j][row] = sliceToRAS->GetElement(row, j);
      if (!std::isfinite(axes[j][row]) || !std::isfinite(sliceToRAS->GetElement(row, 3)))
      {
        return false;
      }
    }
  }
  const double lengths[3] = { vtkMath::Norm(axes[0]), vtkMath::Norm(axes[1]),
                              vtkMath::Norm(axes[2]) };
  if (!(lengths[0] > 1e-6 && lengths[1] > 1e-6 && lengths[2] > 1e-6))
  {
    return false;
  }
  double cross[3];
  vtkMath::Cross(axes[0], axes[1], cross);
  // The cross product's length is both lengths times the sine of the angle, so the limit holds for
  // axes of any scale.
  if (vtkMath::Norm(cross) <= 1e-6 * lengths[0] * lengths[1])
  {
    return false;
  }
  // A plane parallel to the view would have no line in it, and so no handle left to turn it back
  // with.
  vtkMath::Cross(axes[2], viewNormal, cross);
  return vtkMath::Norm(cross) > 1e-6 * lengths[2] * vtkMath::Norm(viewNormal);
}
} // namespace

//----------------------------------------------------------------------------
class vtkKivoSliceIntersectionWidget::vtkInternals
{
public:
  explicit vtkInternals(vtkKivoSliceIntersectionWidget* self)
    : Self(self)
  {
  }

  // Not reference counted: the widget owns these internals, and a counted pointer back would keep
  // both alive for good.
  vtkKivoSliceIntersectionWidget* Self;

  /// What the last offered press would take.
  Part PendingPart = Part::None;
  // A copy, since the list it was picked from is gone by the time the press is processed.
  Intersection PendingItem;
  Point PendingPoint = { 0.0, 0.0 };

  /// The drag under way.
  Part DragPart = Part::None;
  // Weak like the logic below: if the node is deleted during a drag, Drag finds null and does
  // nothing.
  vtkWeakPointer<vtkKivoSliceNode> DragNode;
  vtkWeakPointer<vtkKivoSliceLogic> DragLogic;
  // These two record which bracket StartDrag opened, so that EndDrag closes that one and no other.
  bool OffsetInteraction = false;
  bool SliceNodeInteraction = false;
  int DragPane = 0;
  /// The device position of the pane's XY origin.
  double PaneOrigin[2] = { 0.0, 0.0 };
  // With this copy a pointer position gives the same RAS point throughout the drag, whatever
  // happens to the view's own matrix meanwhile.
  vtkNew<vtkMatrix4x4> StartXYToRAS;
  // Moves and turns are applied to this copy rather than to the last result, so rounding does not
  // build up and bringing the pointer back restores the plane.
  vtkNew<vtkMatrix4x4> StartSliceToRAS;
  double PressRAS[3] = { 0.0, 0.0, 0.0 };
  double CentreRAS[3] = { 0.0, 0.0, 0.0 };
  double ViewNormal[3] = { 0.0, 0.0, 1.0 };

  // Null while the widget has no manager; the two getters below then return null as well.
  vtkKivoAbstractSliceViewDisplayableManager* Manager()
  {
    return this->Self->GetDisplayableManager();
  }
  vtkKivoSliceNode* SliceNode()
  {
    return this->Manager() ? this->Manager()->GetKivoSliceNode() : nullptr;
  }
  vtkKivoApplicationLogic* ApplicationLogic()
  {
    return this->Manager() ? this->Manager()->GetKivoApplicationLogic() : nullptr;
  }

  // Items of one pane lie together, in pane order. A plane that leaves neither a line nor a
  // boundary in a pane gets no item there.
  std::vector<Intersection> Compute(const Switches& switches);
  void Draw(const std::vector<Intersection>& items, const Switches& switches);
  // Returns the nearest part within the pick tolerance. It also stores that part's item in
  // PendingItem and sets distance2 to the squared distance in pixels, or VTK_DOUBLE_MAX when
  // nothing is near.
  Part Pick(const std::vector<Intersection>& items, const Switches& switches, int pane,
            const Point& point, double& distance2);
  void PaneToRAS(const Point& xy, double ras[3]);

  void StartDrag(const int position[2]);
  void Drag(const int position[2]);
  void EndDrag();
};

//----------------------------------------------------------------------------
std::vector<Intersection> vtkKivoSliceIntersectionWidget::vtkInternals::Compute(
  const Switches& switches)
{
  std::vector<Intersection> items;
  vtkKivoSliceNode* sliceNode = this->SliceNode();
  if (!sliceNode)
  {
    return items;
  }
  vtkKivoApplicationLogic* logic = this->ApplicationLogic();
  const std::vector<vtkKivoSliceNode*> others = OtherViews(sliceNode);
  const int panes = vtkKivoPaneCount(sliceNode);
  for (int pane = 0; pane < panes; ++pane)
  {
    int size[2];
    if (!vtkKivoPaneSize(this->Manager(), sliceNode, pane, size))
    {
      break;
    }
    // Pixel x covers x - 0.5 to x + 0.5.
    const double bounds[4] = { -0.5, size[0] - 0.5, -0.5, size[1] - 0.5 };
    // Crossings make sense only between lines of one pane, so the second loop starts from here.
    const size_t firstOfPane = items.size();
    for (vtkKivoSliceNode* other : others)
    {
      Intersection item;
      item.Node = other;
      item.Pane = pane;
      item.PaneSize[0] = size[0];
      item.PaneSize[1] = size[1];
      // Parallel planes leave no line in the pane, and skipping them also keeps norm below from
      // being zero.
      if (!PlaneInPane(sliceNode->GetXYToRAS(), pane, other->GetSliceToRAS(), item.A, item.B,
                       item.C))
      {
        continue;
      }
      const double* color = other->GetLayoutColor();
      item.LineColor = { color[0], color[1], color[2] };
      // A line switched off is treated like one outside the pane, so later code needs to test
      // HasLine alone.
      item.HasLine =
        switches.Visible && vtkKivoClipLine(item.A, item.B, item.C, bounds, item.From, item.To);
      if (ShowsSlab(logic, other))
      {
        const double half = other->GetSlabReconstructionThickness() / 2.0;
        for (int side = 0; side < 2; ++side)
        {
          // Points at this distance from the plane satisfy A x + B y + C = distance, hence C -
          // distance below. A slab 10 mm thick has its boundaries at -5 and 5, clipped with C + 5
          // and C - 5.
          const double distance = side == 0 ? -half : half;
          item.HasBoundary[side] = vtkKivoClipLine(item.A, item.B, item.C - distance, bounds,
                                                   item.BoundaryFrom[side], item.BoundaryTo[side]);
        }
      }
      if (item.HasLine || item.HasBoundary[0] || item.HasBoundary[1])
      {
        const double norm = std::hypot(item.A, item.B);
        // (A, B) points across the line, so turning it by 90 degrees gives the line's direction.
        // Draw measures from From along this vector, so it has to point towards To.
        item.Direction = { -item.B / norm, item.A / norm };
        items.push_back(item);
      }
    }
    // Handles sit around the crossing with another line, else the point nearest the centre.
    for (size_t i = firstOfPane; i < items.size(); ++i)
    {
      Intersection& item = items[i];
      const Point paneCentre = { (size[0] - 1) / 2.0, (size[1] - 1) / 2.0 };
      // Projects the pane's centre onto the line. In a pane of 400 by 300 the centre is (199.5,
      // 149.5); a line from (0, 100) along (1, 0) gets along = 199.5 and Centre (199.5, 100).
      const double along = (paneCentre[0] - item.From[0]) * item.Direction[0] +
                           (paneCentre[1] - item.From[1]) * item.Direction[1];
      item.Centre = { item.From[0] + along * item.Direction[0],
                      item.From[1] + along * item.Direction[1] };
      // The first crossing inside the pane wins, in list order. When just two lines cross there,
      // both get the same centre and their handles surround one point.
      for (size_t j = firstOfPane; j < items.size(); ++j)
      {
        Point crossing;
        if (j != i && items[j].HasLine && Crossing(item, items[j], crossing) &&
            Inside(crossing, bounds))
        {
          item.Centre = crossing;
          break;
        }
      }
    }
  }
  return items;
}

//----------------------------------------------------------------------------
void vtkKivoSliceIntersectionWidget::vtkInternals::Draw(const std::vector<Intersection>& items,
                                                        const Switches& switches)
{
  vtkKivoSliceOverlay& overlay = this->Self->GetOverlay();
  overlay.Clear();
  for (const Intersection& item : items)
  {
    for (int side = 0; side < 2; ++side)
    {
      if (item.HasBoundary[side])
      {
        // Width 1 whatever the chosen line width, and drawn even when the line itself is hidden.
        overlay.AddSegment(item.Pane, item.BoundaryFrom[side], item.BoundaryTo[side], 1.0,
                           item.LineColor);
      }
    }
    if (!item.HasLine)
    {
      continue;
    }
    // Pieces of the line between the gaps around its crossings.
    const double length = Distance(item.From, item.To);
    std::vector<std::pair<double, double>> gaps;
    if (switches.IntersectionMode == 0)
    {
      for (const Intersection& other : items)
      {
        Point crossing;
        if (&other != &item && other.Pane == item.Pane && other.HasLine &&
            Crossing(item, other, crossing))
        {
          // How far along the line the crossing lies, in pixels from From.
          const double at = (crossing[0] - item.From[0]) * item.Direction[0] +
                            (crossing[1] - item.From[1]) * item.Direction[1];
          gaps.emplace_back(at - vtkKivoSliceIntersectionWidget::IntersectionGap - 0.5,
                            at + vtkKivoSliceIntersectionWidget::IntersectionGap + 0.5);
        }
      }
      // The loop below walks the line once from From to To, so the gaps must come in order.
      std::sort(gaps.begin(), gaps.end());
    }
    double start = 0.0;
    // An empty gap at the end closes the last piece. It is added after sorting so that it stays
    // last even if a crossing lies beyond To.
    gaps.emplace_back(length, length);
    for (const auto& gap : gaps)
    {
      const double end = std::min(gap.first, length);
      // Overlapping gaps, and gaps that begin before From, leave no piece in front of them.
      if (end > start)
      {
        const Point from = { item.From[0] + start * item.Direction[0],
                             item.From[1] + start * item.Direction[1] };
        const Point to = { item.From[0] + end * item.Direction[0],
                           item.From[1] + end * item.Direction[1] };
        overlay.AddSegment(item.Pane, from, to, switches.LineWidth, item.LineColor);
      }
      // A gap wholly before From ends at a negative distance; the maximum keeps start at 0.
      start = std::max(start, gap.second);
    }
    // Pick finds the handles with the same distances and At calls, so a change to their place must
    // be made in both.
    for (double side : { -1.0, 1.0 })
    {
      if (switches.Translate)
      {
        overlay.AddDisc(item.Pane, item.At(TranslationHandleDistance * item.Side(), side),
                        vtkKivoSliceIntersectionWidget::HandleRadius, item.LineColor);
      }
      if (switches.Rotate)
      {
        overlay.AddRing(item.Pane, item.At(RotationHandleDistance * item.Side(), side),
                        vtkKivoSliceIntersectionWidget::HandleRadius, RingWidth, item.LineColor);
      }
    }
  }
  // Called even when nothing was added, so that an empty result reaches the view too.
  overlay.Show(this->Manager(), vtkKivoPaneCount(this->SliceNode()));
}

//----------------------------------------------------------------------------
Part vtkKivoSliceIntersectionWidget::vtkInternals::Pick(const std::vector<Intersection>& items,
                                                        const Switches& switches, int pane,
                                                        const Point& point, double& distance2)
{
  const double tolerance = vtkKivoSliceIntersectionWidget::PickTolerance;
  Part best = Part::None;
  double bestDistance2 = VTK_DOUBLE_MAX;
  // PendingItem changes together with best, so it belongs to the returned part. When nothing
  // qualifies it keeps an older item, which is not used while PendingPart is None.
  auto consider = [&](Part part, double candidate2, const Intersection& item)
  {
    // On equal distances the part considered first wins: handles before lines.
    if (candidate2 <= tolerance * tolerance && candidate2 < bestDistance2)
    {
      best = part;
      bestDistance2 = candidate2;
      this->PendingItem = item;
    }
  };
  // Inside a handle counts as on it.
  auto handle2 = [&](const Point& centre)
  {
    // Measured from the rim: a point 3 pixels outside it gives 9, which compares directly with the
    // squared distances to lines.
    const double outside =
      std::max(Distance(point, centre) - vtkKivoSliceIntersectionWidget::HandleRadius, 0.0);
    return outside * outside;
  };
  for (const Intersection& item : items)
  {
    if (item.Pane != pane)
    {
      continue;
    }
    for (double side : { -1.0, 1.0 })
    {
      // Handles are drawn for items with a line, so a hidden one must not be picked through its
      // slab item.
      if (item.HasLine && switches.Rotate)
      {
        consider(Part::RotationHandle, handle2(item.At(RotationHandleDistance * item.Side(), side)),
                 item);
      }
      if (item.HasLine && switches.Translate)
      {
        consider(Part::TranslationHandle,
                 handle2(item.At(TranslationHandleDistance * item.Side(), side)), item);
      }
    }
  }
  // A second pass, so that handles of all items in the pane are considered before any line. At a
  // handle lying on a line both distances are 0, and the handle must win.
  for (const Intersection& item : items)
  {
    if (item.Pane != pane)
    {
      continue;
    }
    for (int side = 0; side < 2; ++side)
    {
      if (switches.Slab && item.HasBoundary[side])
      {
        consider(Part::SlabBoundary,
                 vtkKivoDistance2ToSegment(point, item.BoundaryFrom[side], item.BoundaryTo[side]),
                 item);
      }
    }
    if (switches.Interactive && item.HasLine)
    {
      consider(Part::Line, vtkKivoDistance2ToSegment(point, item.From, item.To), item);
    }
  }
  distance2 = bestDistance2;
  return best;
}

// Needs DragPane and StartXYToRAS, which StartDrag sets before its first call. Points outside the
// pane convert as well, so a drag can go beyond its edge.
void vtkKivoSliceIntersectionWidget::vtkInternals::PaneToRAS(const Point& xy, double ras[3])
{
  const double in[4] = { xy[0], xy[1], static_cast<double>(this->DragPane), 1.0 };
  double out[4];
  this->StartXYToRAS->MultiplyPoint(in, out);
  std::copy(out, out + 3, ras);
}

//----------------------------------------------------------------------------
void vtkKivoSliceIntersectionWidget::vtkInternals::StartDrag(const int position[2])
{
  vtkKivoSliceNode* sliceNode = this->SliceNode();
  vtkKivoSliceNode* node = this->PendingItem.Node;
  // The node may have gone since the offer. DragPart then stays None, which the caller takes as a
  // refusal.
  if (!sliceNode || !node || this->PendingPart == Part::None)
  {
    return;
  }
  this->DragPart = this->PendingPart;
  this->DragNode = node;
  this->DragPane = this->PendingItem.Pane;
  // A press at device (500, 320) on pane point (100, 20) gives the origin (400, 300), so a later
  // pointer at (530, 320) is pane point (130, 20).
  this->PaneOrigin[0] = position[0] - this->PendingPoint[0];
  this->PaneOrigin[1] = position[1] - this->PendingPoint[1];
  this->StartXYToRAS->DeepCopy(sliceNode->GetXYToRAS());
  this->StartSliceToRAS->DeepCopy(node->GetSliceToRAS());
  this->PaneToRAS(this->PendingPoint, this->PressRAS);
  // Fixed at the press, because the point nearest the pane's centre would shift as the line turns.
  this->PaneToRAS(this->PendingItem.Centre, this->CentreRAS);
  double origin[3];
  // This view's normal is the axis of a rotation; when the matrix gives none, the z axis is used
  // so the angle stays defined.
  if (!PlaneOf(sliceNode->GetSliceToRAS(), this->ViewNormal, origin))
  {
    this->ViewNormal[0] = this->ViewNormal[1] = 0.0;
    this->ViewNormal[2] = 1.0;
  }
  vtkKivoApplicationLogic* logic = this->ApplicationLogic();
  this->DragLogic = logic ? logic->GetSliceLogic(node) : nullptr;
  // Brackets that let linked views follow: offset and slab thickness. A turned plane is no
  // orientation for its linked views to copy.
  if (vtkKivoSliceLogic* dragLogic = this->DragLogic)
  {
    if (this->DragPart == Part::Line || this->DragPart == Part::TranslationHandle)
    {
      dragLogic->StartSliceOffsetInteraction();
      this->OffsetInteraction = true;
    }
    else if (this->DragPart == Part::SlabBoundary)
    {
      dragLogic->StartSliceNodeInteraction(vtkKivoSliceLogic::SlabReconstructionThicknessFlag);
      this->SliceNodeInteraction = true;
    }
  }
}

void vtkKivoSliceIntersectionWidget::vtkInternals::Drag(const int position[2])
{
  vtkKivoSliceNode* node = this->DragNode;
  // The drag stays open although the node has gone; the release still clears it.
  if (!node)
  {
    return;
  }
  const Point xy = { position[0] - this->PaneOrigin[0], position[1] - this->PaneOrigin[1] };
  double ras[3];
  this->PaneToRAS(xy, ras);
  double normal[3], origin[3];
  switch (this->DragPart)
  {
    case Part::Line:
    case Part::TranslationHandle:
    {
      // Along the plane's normal by what the pointer moved along it.
      if (!PlaneOf(this->StartSliceToRAS, normal, origin))
      {
        return;
      }
      double moved[3];
      vtkMath::Subtract(ras, this->PressRAS, moved);
      // Movement along the plane drops out. With normal (1, 0, 0) a pointer moved by (3, 4, 0) mm
      // gives step 3, which keeps the line under the pointer.
      const double step = vtkMath::Dot(normal, moved);
      vtkMatrix4x4* sliceToRAS = node->GetSliceToRAS();
      for (int row = 0; row < 3; ++row)
      {
        sliceToRAS->SetElement(row, 3, origin[row] + step * normal[row]);
      }
      // Has to follow the in-place edit of the node's matrix, as it does after a turn below.
      node->UpdateMatrices();
      return;
    }
    case Part::RotationHandle:
    {
      double from[3], to[3], cross[3];
      vtkMath::Subtract(this->PressRAS, this->CentreRAS, from);
      vtkMath::Subtract(ras, this->CentreRAS, to);
      // The first column is one pixel's step in RAS, so its length is the pixel size that turns
      // the minimum radius into millimetres.
      double pixel[3] = { this->StartXYToRAS->GetElement(0, 0),
                          this->StartXYToRAS->GetElement(1, 0),
                          this->StartXYToRAS->GetElement(2, 0) };
      const double nearest =
        vtkKivoSliceIntersectionWidget::MinimumRotationRadius * vtkMath::Norm(pixel);
      // Close to the centre a tiny movement would swing the plane far, so it keeps its last
      // orientation until the pointer is away again.
      if (!(vtkMath::Norm(from) >= nearest && vtkMath::Norm(to) >= nearest))
      {
        return; // no angle about the centre
      }
      vtkMath::Cross(from, to, cross);
      // The signed angle from press to pointer, between -180 and 180 degrees. From (10, 0, 0) to
      // (0, 10, 0) about (0, 0, 1) the cross term is 100 and the dot product 0, which makes 90
      // degrees.
      const double angle =
        std::atan2(vtkMath::Dot(cross, this->ViewNormal), vtkMath::Dot(from, to));
      vtkNew<vtkTransform> rotation;
      // vtkTransform premultiplies by default, so the last call acts first: the centre goes to the
      // origin, the turn is made there, and the centre goes back.
      rotation->Translate(this->CentreRAS);
      rotation->RotateWXYZ(vtkMath::DegreesFromRadians(angle), this->ViewNormal);
      rotation->Translate(-this->CentreRAS[0], -this->CentreRAS[1], -this->CentreRAS[2]);
      vtkNew<vtkMatrix4x4> turned;
      // The rotation stands on the left because it acts in RAS, after the slice coordinates have
      // been converted.
      vtkMatrix4x4::Multiply4x4(rotation->GetMatrix(), this->StartSliceToRAS, turned);
      if (!IsValidOrientation(turned, this->ViewNormal))
      {
        return;
      }
      node->GetSliceToRAS()->DeepCopy(turned);
      node->UpdateMatrices();
      return;
    }
    case Part::SlabBoundary:
    {
      // The current plane serves here, since dragging a boundary changes the thickness and leaves
      // the plane where it is.
      if (!PlaneOf(node->GetSliceToRAS(), normal, origin))
      {
        return;
      }
      double fromPlane[3];
      vtkMath::Subtract(ras, origin, fromPlane);
      // The slab is symmetric about its plane, so a pointer 4 mm away on either side makes it 8 mm
      // thick and both boundaries move.
      const double thickness = 2.0 * std::fabs(vtkMath::Dot(normal, fromPlane));
      // With the pointer on the plane the thickness would be 0 and the boundaries would fall
      // together; the minimum keeps them apart.
      node->SetSlabReconstructionThickness(std::max(
        thickness, static_cast<double>(vtkKivoSliceIntersectionWidget::MinimumSlabThickness)));
      return;
    }
    default:
      return;
  }
}

void vtkKivoSliceIntersectionWidget::vtkInternals::EndDrag()
{
  // Without the logic there is no bracket left to close, but the state below must still be reset
  // or the widget would go on claiming moves.
  if (vtkKivoSliceLogic* logic = this->DragLogic)
  {
    if (this->OffsetInteraction)
    {
      logic->EndSliceOffsetInteraction();
    }
    if (this->SliceNodeInteraction)
    {
      logic->EndSliceNodeInteraction();
    }
  }
  this->OffsetInteraction = false;
  this->SliceNodeInteraction = false;
  this->DragPart = Part::None;
  this->DragNode = nullptr;
  this->DragLogic = nullptr;
}

//----------------------------------------------------------------------------
vtkKivoSliceIntersectionWidget::vtkKivoSliceIntersectionWidget()
  : Internals(new vtkInternals(this))
{
}

vtkKivoSliceIntersectionWidget::~vtkKivoSliceIntersectionWidget() = default;

void vtkKivoSliceIntersectionWidget::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Dragging: " << (this->Internals->DragPart != Part::None) << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoSliceIntersectionWidget::UpdateRepresentation()
{
  // Nothing is cached between calls, so this must run again after a change to the nodes or
  // switches for the drawing to follow.
  vtkInternals& internals = *this->Internals;
  const Switches switches = ReadSwitches(internals.ApplicationLogic());
  internals.Draw(internals.Compute(switches), switches);
}

// A quick answer from the switches and nodes, without clipping. It can be true although nothing
// crosses the pane.
bool vtkKivoSliceIntersectionWidget::IsDrawingIntersections()
{
  vtkInternals& internals = *this->Internals;
  vtkKivoApplicationLogic* logic = internals.ApplicationLogic();
  if (ReadSwitches(logic).Visible)
  {
    return true;
  }
  // Slab boundaries show even with the lines switched off.
  for (vtkKivoSliceNode* other : OtherViews(internals.SliceNode()))
  {
    if (ShowsSlab(logic, other))
    {
      return true;
    }
  }
  return false;
}

//----------------------------------------------------------------------------
bool vtkKivoSliceIntersectionWidget::CanProcessInteractionEvent(
  vtkKivoInteractionEventData* eventData, double& distance2)
{
  vtkInternals& internals = *this->Internals;
  vtkKivoAbstractSliceViewDisplayableManager* manager = this->GetDisplayableManager();
  if (!eventData || !manager)
  {
    return false;
  }
  const unsigned long event = eventData->GetType();
  // During a drag the distance is 0 wherever the pointer is, so the drag keeps its moves and
  // release even far from the line.
  if (internals.DragPart != Part::None)
  {
    if (event == vtkCommand::MouseMoveEvent || event == vtkCommand::LeftButtonReleaseEvent)
    {
      distance2 = 0.0;
      return true;
    }
    return false;
  }
  // Cleared before any test, so that a press refused here cannot start a drag from an earlier
  // offer.
  internals.PendingPart = Part::None;
  if (event != vtkCommand::LeftButtonPressEvent || eventData->GetModifiers() != 0)
  {
    return false;
  }
  vtkKivoInteractionNode* interactionNode = manager->GetInteractionNode();
  // In other mouse modes the press is left to others; without an interaction node it is still
  // considered.
  if (interactionNode &&
      interactionNode->GetCurrentInteractionMode() != vtkKivoInteractionNode::ViewTransform)
  {
    return false;
  }
  const Switches switches = ReadSwitches(internals.ApplicationLogic());
  // Lines and handles need Interactive and boundaries need Slab, so without both there is nothing
  // to pick.
  if (!switches.Interactive && !switches.Slab)
  {
    return false;
  }
  int position[2];
  eventData->GetDisplayPosition(position);
  double xyz[3];
  manager->ConvertDeviceToXYZ(position[0], position[1], xyz);
  const Point point = { xyz[0], xyz[1] };
  // The third coordinate is the pane index held as a double; rounding keeps a value just below 2
  // from becoming pane 1.
  const int pane = static_cast<int>(std::lround(xyz[2]));
  const Part part = internals.Pick(internals.Compute(switches), switches, pane, point, distance2);
  if (part == Part::None)
  {
    return false;
  }
  internals.PendingPart = part;
  internals.PendingPoint = point;
  return true;
}

bool vtkKivoSliceIntersectionWidget::ProcessInteractionEvent(vtkKivoInteractionEventData* eventData)
{
  vtkInternals& internals = *this->Internals;
  vtkKivoAbstractSliceViewDisplayableManager* manager = this->GetDisplayableManager();
  if (!eventData || !manager)
  {
    return false;
  }
  int position[2];
  eventData->GetDisplayPosition(position);
  switch (eventData->GetType())
  {
    case vtkCommand::LeftButtonPressEvent:
      // A second press during a drag is refused, as is a press that was not offered first.
      if (internals.DragPart != Part::None || internals.PendingPart == Part::None)
      {
        return false;
      }
      internals.StartDrag(position);
      // An offer is good for one press, whether or not the drag starts.
      internals.PendingPart = Part::None;
      if (internals.DragPart == Part::None)
      {
        return false;
      }
      // One state stands for all kinds of drag, turning and slab changes included; DragPart tells
      // them apart.
      this->SetWidgetState(WidgetStateTranslateSlice);
      manager->RequestRender();
      return true;
    case vtkCommand::MouseMoveEvent:
      if (internals.DragPart == Part::None)
      {
        return false;
      }
      internals.Drag(position);
      manager->RequestRender();
      return true;
    case vtkCommand::LeftButtonReleaseEvent:
      if (internals.DragPart == Part::None)
      {
        return false;
      }
      // The release may come at another place than the last move, so its position is applied
      // before EndDrag forgets the node.
      internals.Drag(position);
      internals.EndDrag();
      this->SetWidgetState(WidgetStateIdle);
      manager->RequestRender();
      return true;
    default:
      return false;
  }
}
