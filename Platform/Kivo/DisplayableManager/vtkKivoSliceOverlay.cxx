/*
 * Gathers flat coloured polygons for each light-box pane and shows them through one 2D actor per
 * pane. The Add methods turn a shape into polygon corners and append them, with one colour, to the
 * pane's pending arrays; Show then plugs those arrays into the polydata its actor draws and moves
 * the actor to the renderer that now stands for the pane. A redraw therefore runs Clear, the Add
 * calls, then Show. The free functions at the end give pane counts, pane sizes and line geometry
 * in the same pixel coordinates.
 */
#include "vtkKivoSliceOverlay_p.h"

#include "vtkKivoAbstractDisplayableManager.h"
#include "vtkKivoSliceNode.h"

#include "vtkActor2D.h"
#include "vtkCellArray.h"
#include "vtkCellData.h"
#include "vtkMath.h"
#include "vtkNew.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkPolyDataMapper2D.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"
#include "vtkSmartPointer.h"
#include "vtkType.h"
#include "vtkUnsignedCharArray.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
/// Viewport coordinates start at the lower left corner of a pane's first pixel, XY at its
/// centre.
const double ViewportOffset = 0.5;

/// Corners of the polygons approximating a circle.
const int CircleCorners = 32;

/// The shapes of one pane and where they are shown.
struct Pane
{
  // The pipeline from Shapes to Actor is wired once; afterwards only the arrays inside Shapes are
  // exchanged.
  Pane()
  {
    // Has to precede the first colour: InsertNextTypedTuple reads as many values as there are
    // components.
    this->Colors->SetNumberOfComponents(3);
    this->Mapper->SetInputData(this->Shapes);
    this->Mapper->SetScalarModeToUseCellData();
    // The bytes are taken as RGB as they stand, without a lookup table.
    this->Mapper->SetColorModeToDirectScalars();
    this->Actor->SetMapper(this->Mapper);
    this->Actor->PickableOff();
  }

  // Makes new arrays rather than emptying the old ones, because Shapes still refers to those last
  // shown and emptying them would change the picture before the next Show.
  void Clear()
  {
    this->Points = vtkSmartPointer<vtkPoints>::New();
    this->Polygons = vtkSmartPointer<vtkCellArray>::New();
    this->Colors = vtkSmartPointer<vtkUnsignedCharArray>::New();
    this->Colors->SetNumberOfComponents(3);
  }

  // Corners are XY positions in order round the outline. Each call adds one cell and one colour
  // tuple, so that polygon i and colour i stay matched by index, which is how the mapper pairs
  // them.
  void AddPolygon(const std::vector<vtkKivoSliceOverlay::Point>& corners,
                  const vtkKivoSliceOverlay::Color& color)
  {
    std::vector<vtkIdType> ids;
    ids.reserve(corners.size());
    for (const vtkKivoSliceOverlay::Point& corner : corners)
    {
      // XY (10, 20), a pixel centre, becomes viewport (10.5, 20.5).
      ids.push_back(
        this->Points->InsertNextPoint(corner[0] + ViewportOffset, corner[1] + ViewportOffset, 0.0));
    }
    this->Polygons->InsertNextCell(static_cast<vtkIdType>(ids.size()), ids.data());
    unsigned char rgb[3];
    for (int i = 0; i < 3; ++i)
    {
      // Clamped before the cast, since 1.2 would give 306 and wrap to 50 in a byte; 0.5 gives 128.
      rgb[i] = static_cast<unsigned char>(std::lround(std::clamp(color[i], 0.0, 1.0) * 255.0));
    }
    this->Colors->InsertNextTypedTuple(rgb);
  }

  vtkSmartPointer<vtkPoints> Points = vtkSmartPointer<vtkPoints>::New();
  vtkSmartPointer<vtkCellArray> Polygons = vtkSmartPointer<vtkCellArray>::New();
  vtkSmartPointer<vtkUnsignedCharArray> Colors = vtkSmartPointer<vtkUnsignedCharArray>::New();
  vtkNew<vtkPolyData> Shapes;
  vtkNew<vtkPolyDataMapper2D> Mapper;
  vtkNew<vtkActor2D> Actor;
  // The renderer the actor is in now, null when it is in none. Being weak, it does not keep a
  // closed view's renderer alive.
  vtkWeakPointer<vtkRenderer> Renderer;
};

vtkKivoSliceOverlay::Point Along(const vtkKivoSliceOverlay::Point& from, double dx, double dy)
{
  return { from[0] + dx, from[1] + dy };
}
} // namespace

//----------------------------------------------------------------------------
class vtkKivoSliceOverlay::vtkInternals
{
public:
  // Indexed by pane number. The list grows but does not shrink; Show takes the actors of surplus
  // panes out instead.
  std::vector<std::unique_ptr<Pane>> Panes;

  // Makes the missing panes up to the index: asking for pane 3 first creates 0 to 3. The index
  // must not be negative, which the Add methods check beforehand.
  Pane& PaneAt(int index)
  {
    while (static_cast<int>(this->Panes.size()) <= index)
    {
      this->Panes.push_back(std::make_unique<Pane>());
    }
    return *this->Panes[index];
  }

  static void TakeOut(Pane& pane)
  {
    if (vtkRenderer* renderer = pane.Renderer)
    {
      renderer->RemoveViewProp(pane.Actor);
    }
    pane.Renderer = nullptr;
  }
};

//----------------------------------------------------------------------------
vtkKivoSliceOverlay::vtkKivoSliceOverlay()
  : Internals(new vtkInternals)
{
}

vtkKivoSliceOverlay::~vtkKivoSliceOverlay()
{
  // The renderers hold references to the actors, which would otherwise stay in the view after the
  // overlay is gone.
  this->Hide();
}

void vtkKivoSliceOverlay::Clear()
{
  for (auto& pane : this->Internals->Panes)
  {
    pane->Clear();
  }
}

//----------------------------------------------------------------------------
void vtkKivoSliceOverlay::AddSegment(int pane, const Point& from, const Point& to, double width,
                                     const Color& color)
{
  const double dx = to[0] - from[0], dy = to[1] - from[1];
  const double length = std::hypot(dx, dy);
  // A segment without length has no direction, and the division by the length below needs one.
  if (pane < 0 || length <= 0.0 || width <= 0.0)
  {
    return;
  }
  // Half the width across the segment.
  const double nx = -dy / length * width / 2.0, ny = dx / length * width / 2.0;
  // From (0, 0) to (10, 0) with width 2 the normal is (0, 1) and the corners are (0, 1), (0, -1),
  // (10, -1), (10, 1). The ends are cut flat at the two points.
  this->Internals->PaneAt(pane).AddPolygon(
    { Along(from, nx, ny), Along(from, -nx, -ny), Along(to, -nx, -ny), Along(to, nx, ny) }, color);
}

void vtkKivoSliceOverlay::AddPixelRectangle(int pane, int x0, int y0, int x1, int y1,
                                            const Color& color)
{
  if (pane < 0 || x1 < x0 || y1 < y0)
  {
    return;
  }
  // Both ends are inclusive: x0 = x1 = 4 spans 3.5 to 4.5 in XY, which is exactly one pixel
  // column.
  this->Internals->PaneAt(pane).AddPolygon({ { x0 - 0.5, y0 - 0.5 },
                                             { x1 + 0.5, y0 - 0.5 },
                                             { x1 + 0.5, y1 + 0.5 },
                                             { x0 - 0.5, y1 + 0.5 } },
                                           color);
}

void vtkKivoSliceOverlay::AddDisc(int pane, const Point& centre, double radius, const Color& color)
{
  if (pane < 0 || radius <= 0.0)
  {
    return;
  }
  std::vector<Point> corners;
  for (int i = 0; i < CircleCorners; ++i)
  {
    // The corners lie on the circle, so the polygon stays just inside it: with radius 6 the middle
    // of an edge is about 5.97 from the centre.
    const double angle = 2.0 * vtkMath::Pi() * i / CircleCorners;
    corners.push_back(Along(centre, radius * std::cos(angle), radius * std::sin(angle)));
  }
  this->Internals->PaneAt(pane).AddPolygon(corners, color);
}

void vtkKivoSliceOverlay::AddRing(int pane, const Point& centre, double radius, double width,
                                  const Color& color)
{
  if (pane < 0 || radius <= 0.0 || width <= 0.0)
  {
    return;
  }
  // The width grows inwards: radius 6 and width 2 leave a hole of radius 4. A width beyond the
  // radius gives 0, and the ring becomes a filled disc.
  const double inner = std::max(radius - width, 0.0);
  Pane& target = this->Internals->PaneAt(pane);
  // One polygon cannot have a hole, so the ring is made of four-cornered pieces, the last of which
  // ends where the first begins.
  for (int i = 0; i < CircleCorners; ++i)
  {
    const double a0 = 2.0 * vtkMath::Pi() * i / CircleCorners;
    const double a1 = 2.0 * vtkMath::Pi() * (i + 1) / CircleCorners;
    target.AddPolygon({ Along(centre, inner * std::cos(a0), inner * std::sin(a0)),
                        Along(centre, radius * std::cos(a0), radius * std::sin(a0)),
                        Along(centre, radius * std::cos(a1), radius * std::sin(a1)),
                        Along(centre, inner * std::cos(a1), inner * std::sin(a1)) },
                      color);
  }
}

//----------------------------------------------------------------------------
void vtkKivoSliceOverlay::Show(vtkKivoAbstractDisplayableManager* manager, int paneCount)
{
  vtkInternals& internals = *this->Internals;
  vtkRenderer* first = manager ? manager->GetRenderer(0) : nullptr;
  // Goes over every gathered pane, also those from paneCount on, whose renderer becomes null so
  // that their actors are taken out.
  for (int index = 0; index < static_cast<int>(internals.Panes.size()); ++index)
  {
    Pane& pane = *internals.Panes[index];
    // Without a light-box proxy every pane falls back to the main renderer: only pane 0 is
    // drawn then.
    vtkRenderer* renderer = index < paneCount && manager ? manager->GetRenderer(index) : nullptr;
    if (index > 0 && renderer == first)
    {
      renderer = nullptr;
    }
    // An actor already in the right renderer stays there and is not added twice.
    if (pane.Renderer != renderer)
    {
      vtkInternals::TakeOut(pane);
      if (renderer)
      {
        renderer->AddViewProp(pane.Actor);
        pane.Renderer = renderer;
      }
    }
    pane.Shapes->SetPoints(pane.Points);
    pane.Shapes->SetPolys(pane.Polygons);
    pane.Shapes->GetCellData()->SetScalars(pane.Colors);
    // Without a Clear since the last Show the arrays are the same objects with more in them, which
    // the setters do not notice.
    pane.Shapes->Modified();
  }
}

// Keeps the gathered shapes; the next Show puts the actors back, as their renderer is null by
// then.
void vtkKivoSliceOverlay::Hide()
{
  for (auto& pane : this->Internals->Panes)
  {
    vtkInternals::TakeOut(*pane);
  }
}

//----------------------------------------------------------------------------
int vtkKivoPaneCount(vtkKivoSliceNode* sliceNode)
{
  // A grid of 2 rows and 3 columns has 6 panes; a count of 0 is taken as 1.
  return sliceNode ? std::max(sliceNode->GetLayoutGridRows(), 1) *
                       std::max(sliceNode->GetLayoutGridColumns(), 1)
                   : 1;
}

bool vtkKivoPaneSize(vtkKivoAbstractDisplayableManager* manager, vtkKivoSliceNode* sliceNode,
                     int pane, int size[2])
{
  vtkRenderer* renderer = manager ? manager->GetRenderer(pane) : nullptr;
  // A renderer outside a render window is passed over in favour of the slice node's dimensions.
  const int* rendererSize = renderer && renderer->GetRenderWindow() ? renderer->GetSize() : nullptr;
  if (rendererSize && rendererSize[0] > 0 && rendererSize[1] > 0)
  {
    size[0] = rendererSize[0];
    size[1] = rendererSize[1];
    return true;
  }
  if (sliceNode && sliceNode->GetDimensions()[0] > 0 && sliceNode->GetDimensions()[1] > 0)
  {
    size[0] = sliceNode->GetDimensions()[0];
    size[1] = sliceNode->GetDimensions()[1];
    return true;
  }
  return false;
}

bool vtkKivoClipLine(double a, double b, double c, const double bounds[4],
                     vtkKivoSliceOverlay::Point& from, vtkKivoSliceOverlay::Point& to)
{
  const double norm2 = a * a + b * b;
  // Written as a negation so that NaN is refused along with zero.
  if (!(norm2 > 0.0) || !std::isfinite(norm2) || !std::isfinite(c))
  {
    return false;
  }
  const double norm = std::sqrt(norm2);
  // The point of the line closest to the origin, and the line's direction.
  const double origin[2] = { -c * a / norm2, -c * b / norm2 };
  // Of unit length, so t below counts pixels along the line. For x = 5 (a = 1, b = 0, c = -5) in
  // 0..10 by 0..20, the origin is (5, 0), the direction (0, 1), t runs from 0 to 20 and the ends
  // are (5, 0) and (5, 20).
  const double direction[2] = { -b / norm, a / norm };
  double tMin = -VTK_DOUBLE_MAX, tMax = VTK_DOUBLE_MAX;
  for (int axis = 0; axis < 2; ++axis)
  {
    const double low = bounds[2 * axis], high = bounds[2 * axis + 1];
    // Parallel to these two sides the line is either between them all along or misses the
    // rectangle; dividing would be meaningless.
    if (std::fabs(direction[axis]) < 1e-12)
    {
      if (origin[axis] < low || origin[axis] > high)
      {
        return false;
      }
      continue;
    }
    double t0 = (low - origin[axis]) / direction[axis];
    double t1 = (high - origin[axis]) / direction[axis];
    if (t0 > t1)
    {
      std::swap(t0, t1);
    }
    tMin = std::max(tMin, t0);
    tMax = std::min(tMax, t1);
  }
  // A line that merely touches a corner has tMin equal to tMax and counts as a miss.
  if (!(tMin < tMax))
  {
    return false;
  }
  from = { origin[0] + tMin * direction[0], origin[1] + tMin * direction[1] };
  to = { origin[0] + tMax * direction[0], origin[1] + tMax * direction[1] };
  return true;
}

double vtkKivoDistance2ToSegment(const vtkKivoSliceOverlay::Point& point,
                                 const vtkKivoSliceOverlay::Point& from,
                                 const vtkKivoSliceOverlay::Point& to)
{
  const double dx = to[0] - from[0], dy = to[1] - from[1];
  const double length2 = dx * dx + dy * dy;
  double t =
    length2 > 0.0 ? ((point[0] - from[0]) * dx + (point[1] - from[1]) * dy) / length2 : 0.0;
  // Beyond an end, that end is the nearest point: for (12, 3) and the segment (0, 0) to (10, 0), t
  // goes from 1.2 to 1 and the result is 4 + 9 = 13. A segment without length is treated as its
  // first point.
  t = std::clamp(t, 0.0, 1.0);
  const double ex = from[0] + t * dx - point[0], ey = from[1] + t * dy - point[1];
  return ex * ex + ey * ey;
}
