/*
 * Draws one markup in a slice view as flat 2D shapes and answers picking queries from those same
 * shapes. Rebuild takes the nodes' world geometry through the inverse of the slice's XYToRAS into
 * XY pixels and fills three layers and the label actors. Lines, angles and curves are projected
 * with fading, while planes and ROIs are cut by the slice. On the way it records the drawn points
 * and segments, which FindControlPoint and FindLine search after calling BuildRepresentation to
 * bring them up to date. Dragging runs the other way, from a display position to a world position.
 */
#include "vtkKivoMarkupsWidgetRepresentation2D.h"

#include "vtkKivoAbstractSliceViewDisplayableManager.h"
#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsNode.h"
#include "vtkKivoSliceNode.h"

#include "vtkActor2D.h"
#include "vtkCellArray.h"
#include "vtkCoordinate.h"
#include "vtkLabeledDataMapper.h"
#include "vtkMath.h"
#include "vtkMatrix4x4.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkPolyDataMapper2D.h"
#include "vtkProperty2D.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"
#include "vtkStringArray.h"
#include "vtkTextActor.h"
#include "vtkTextProperty.h"
#include "vtkUnsignedCharArray.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

vtkStandardNewMacro(vtkKivoMarkupsWidgetRepresentation2D);

namespace
{
using Rgba = std::array<unsigned char, 4>;

// Values outside 0 to 1 are clamped before the cast, since they would not fit a byte. An opacity
// of 0.5 gives 127.5, which rounds to 128.
Rgba ToRgba(const double color[3], double opacity)
{
  auto byte = [](double v)
  { return static_cast<unsigned char>(std::lround(255.0 * std::max(0.0, std::min(1.0, v)))); };
  return { { byte(color[0]), byte(color[1]), byte(color[2]), byte(opacity) } };
}

/// Flat shapes in XY pixel coordinates with a colour per point, drawn by one 2D actor.
struct Layer
{
  // The arrays are wired to the poly data and the mapper once, here. Later builds only empty and
  // refill them in place, so nothing is reconnected.
  Layer()
  {
    // The fourth component is the opacity, which lets one actor hold points of different
    // transparency.
    this->Colors->SetNumberOfComponents(4);
    this->Colors->SetName("Colors");
    this->Data->SetPoints(this->Points);
    this->Data->SetPolys(this->Polys);
    this->Data->SetLines(this->Lines);
    this->Data->SetVerts(this->Verts);
    this->Data->GetPointData()->SetScalars(this->Colors);
    // XY is the slice renderer's world: pixel (x, y) shows XY (x, y).
    vtkNew<vtkCoordinate> world;
    world->SetCoordinateSystemToWorld();
    this->Mapper->SetTransformCoordinate(world);
    // Without this the mapper rounds transformed points to whole pixels, which would distort small
    // glyphs and thin bands.
    this->Mapper->TransformCoordinateUseDoubleOn();
    this->Mapper->SetInputData(this->Data);
    this->Mapper->SetColorModeToDirectScalars();
    this->Actor->SetMapper(this->Mapper);
    this->Actor->PickableOff();
  }

  // Empties the arrays but keeps their memory for the next fill. The mapper learns of the change
  // only through Done.
  void Reset()
  {
    this->Points->Reset();
    this->Polys->Reset();
    this->Lines->Reset();
    this->Verts->Reset();
    this->Colors->Reset();
  }

  // Has to follow the last Add call of a build: inserting points and cells does not update
  // modification times, so the mapper could otherwise go on drawing the earlier shapes. A layer
  // without points is hidden.
  void Done()
  {
    this->Points->Modified();
    this->Polys->Modified();
    this->Lines->Modified();
    this->Verts->Modified();
    this->Colors->Modified();
    this->Data->Modified();
    this->Actor->SetVisibility(this->Points->GetNumberOfPoints() > 0);
  }

  // Points and colours are inserted only here, as a pair, which keeps exactly one colour per
  // point. The returned id is what cells refer to.
  vtkIdType AddPoint(double x, double y, const Rgba& color)
  {
    this->Colors->InsertNextTypedTuple(color.data());
    return this->Points->InsertNextPoint(x, y, 0.0);
  }

  /// A copy of a unit glyph scaled to the diameter at the centre.
  void AddGlyph(vtkPolyData* glyph, double x, double y, double diameter, const Rgba& color)
  {
    // Glyph ids start at 0, so they are shifted by the points already in the layer: after 8
    // points, glyph point 2 becomes point 10.
    const vtkIdType first = this->Points->GetNumberOfPoints();
    for (vtkIdType i = 0; i < glyph->GetNumberOfPoints(); ++i)
    {
      double p[3];
      glyph->GetPoint(i, p);
      this->AddPoint(x + p[0] * diameter, y + p[1] * diameter, color);
    }
    auto copy = [first](vtkCellArray* from, vtkCellArray* to)
    {
      vtkIdType count;
      const vtkIdType* ids;
      for (from->InitTraversal(); from->GetNextCell(count, ids);)
      {
        to->InsertNextCell(count);
        for (vtkIdType i = 0; i < count; ++i)
        {
          to->InsertCellPoint(first + ids[i]);
        }
      }
    };
    copy(glyph->GetPolys(), this->Polys);
    copy(glyph->GetLines(), this->Lines);
    copy(glyph->GetVerts(), this->Verts);
  }

  /// A band `width` pixels wide along the segment.
  void AddBand(const double a[2], const double b[2], double width, const Rgba& colorA,
               const Rgba& colorB)
  {
    // The corners lie half the width to either side along the normal. From (0, 0) to (10, 0) at
    // width 2 the offset is (0, 1), giving (0, 1), (0, -1), (10, -1) and (10, 1). Different end
    // colours blend along the band.
    double dx = b[0] - a[0], dy = b[1] - a[1];
    const double length = std::hypot(dx, dy);
    // A segment of no length has no direction, and the normal below would divide by zero.
    if (length <= 0.0)
    {
      return;
    }
    const double nx = -dy / length * width / 2.0, ny = dx / length * width / 2.0;
    // Braced initialisers are evaluated left to right, so the corners are inserted in order around
    // the band and the quad does not cross itself.
    const vtkIdType ids[4] = { this->AddPoint(a[0] + nx, a[1] + ny, colorA),
                               this->AddPoint(a[0] - nx, a[1] - ny, colorA),
                               this->AddPoint(b[0] - nx, b[1] - ny, colorB),
                               this->AddPoint(b[0] + nx, b[1] + ny, colorB) };
    this->Polys->InsertNextCell(4, ids);
  }

  // Vertices must come in order around the outline, without repeating the first. Fewer than three
  // enclose no area and add nothing.
  void AddPolygon(const std::vector<std::array<double, 2>>& vertices, const Rgba& color)
  {
    if (vertices.size() < 3)
    {
      return;
    }
    // The cell is opened with its final size, so exactly that many point ids have to follow.
    this->Polys->InsertNextCell(static_cast<vtkIdType>(vertices.size()));
    for (const auto& v : vertices)
    {
      this->Polys->InsertCellPoint(this->AddPoint(v[0], v[1], color));
    }
  }

  vtkNew<vtkPoints> Points;
  vtkNew<vtkCellArray> Polys;
  vtkNew<vtkCellArray> Lines;
  vtkNew<vtkCellArray> Verts;
  vtkNew<vtkUnsignedCharArray> Colors;
  vtkNew<vtkPolyData> Data;
  vtkNew<vtkPolyDataMapper2D> Mapper;
  vtkNew<vtkActor2D> Actor;
};
} // namespace

//----------------------------------------------------------------------------
class vtkKivoMarkupsWidgetRepresentation2D::vtkInternals
{
public:
  // Null when the view node is unset or not a slice node; callers have to test for it.
  vtkKivoSliceNode* SliceNode(vtkKivoMarkupsWidgetRepresentation2D* self)
  {
    return vtkKivoSliceNode::SafeDownCast(self->GetViewNode());
  }

  /// Fill below outline below glyphs.
  Layer Fill;
  Layer Lines;
  Layer Glyphs;
  vtkNew<vtkPolyData> LabelPoints;
  vtkNew<vtkLabeledDataMapper> LabelMapper;
  vtkNew<vtkActor2D> Labels;
  vtkNew<vtkTextActor> PropertiesLabel;
  /// Control point index -> XY position, for the points drawn in this view.
  std::vector<std::pair<int, std::array<double, 2>>> Drawn;
  /// The drawn line segments in XY.
  std::vector<std::array<double, 4>> Segments;
  // Renderer size at the last build, which ViewChanged compares with the current one.
  int Size[2] = { 0, 0 };
};

//----------------------------------------------------------------------------
vtkKivoMarkupsWidgetRepresentation2D::vtkKivoMarkupsWidgetRepresentation2D()
  : Internals(new vtkInternals)
{
  vtkInternals& internals = *this->Internals;
  this->AddProp(internals.Fill.Actor);
  this->AddProp(internals.Lines.Actor);
  this->AddProp(internals.Glyphs.Actor);
  internals.LabelMapper->SetInputData(internals.LabelPoints);
  internals.LabelMapper->SetLabelModeToLabelFieldData();
  // Has to match the name of the string array made in Rebuild, or the mapper finds no texts.
  internals.LabelMapper->SetFieldDataName("Labels");
  // Label positions are stored as XY pixels, so they must not go through the world transform.
  internals.LabelMapper->CoordinateSystemDisplay();
  internals.Labels->SetMapper(internals.LabelMapper);
  internals.Labels->PickableOff();
  this->AddProp(internals.Labels);
  internals.PropertiesLabel->PickableOff();
  this->AddProp(internals.PropertiesLabel);
}

vtkKivoMarkupsWidgetRepresentation2D::~vtkKivoMarkupsWidgetRepresentation2D() = default;

void vtkKivoMarkupsWidgetRepresentation2D::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "DrawnControlPoints: " << this->Internals->Drawn.size() << "\n";
}

//----------------------------------------------------------------------------
double vtkKivoMarkupsWidgetRepresentation2D::GetDistanceToSlice(const double world[3])
{
  // Signed distance along the slice normal (third column of SliceToRAS) from the slice origin
  // (fourth column); negative means behind the slice. With origin z 10 and normal (0, 0, 1), a
  // point at z 12.5 gives 2.5. Without a slice node the result is 0, which counts as in the slice.
  vtkKivoSliceNode* slice = this->Internals->SliceNode(this);
  if (!slice)
  {
    return 0.0;
  }
  vtkMatrix4x4* sliceToRAS = slice->GetSliceToRAS();
  double distance = 0.0;
  for (int i = 0; i < 3; ++i)
  {
    distance += (world[i] - sliceToRAS->GetElement(i, 3)) * sliceToRAS->GetElement(i, 2);
  }
  return distance;
}

// Half the slice spacing: a point belongs to the slice when it is no further away than that, so a
// spacing of 3 gives 1.5. The tiny margin keeps a point exactly halfway between two slices from
// being lost to rounding in both.
double vtkKivoMarkupsWidgetRepresentation2D::GetSliceTolerance()
{
  vtkKivoSliceNode* slice = this->Internals->SliceNode(this);
  if (!slice)
  {
    return 0.5;
  }
  // The slice logic keeps XYToRAS's third column one slice spacing long.
  vtkMatrix4x4* xyToRAS = slice->GetXYToRAS();
  double length2 = 0.0;
  for (int i = 0; i < 3; ++i)
  {
    length2 += xyToRAS->GetElement(i, 2) * xyToRAS->GetElement(i, 2);
  }
  return 0.5 * std::sqrt(length2) + 1e-6;
}

// Only the size is compared. A moved or zoomed slice is not noticed here and has to arrive as a
// node event through MarkNeedsRebuild.
bool vtkKivoMarkupsWidgetRepresentation2D::ViewChanged()
{
  const int* size = this->Renderer ? this->Renderer->GetSize() : nullptr;
  return size && (size[0] != this->Internals->Size[0] || size[1] != this->Internals->Size[1]);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsWidgetRepresentation2D::Rebuild()
{
  // All results of the last build are dropped first, so the early exit below leaves an empty
  // picture and nothing to pick.
  vtkInternals& internals = *this->Internals;
  internals.Fill.Reset();
  internals.Lines.Reset();
  internals.Glyphs.Reset();
  internals.Drawn.clear();
  internals.Segments.clear();
  vtkNew<vtkPoints> labelPositions;
  vtkNew<vtkStringArray> labelTexts;
  labelTexts->SetName("Labels");
  internals.PropertiesLabel->SetVisibility(false);

  vtkKivoSliceNode* slice = internals.SliceNode(this);
  vtkKivoMarkupsNode* node = this->GetMarkupsNode();
  vtkKivoMarkupsDisplayNode* display = this->GetMarkupsDisplayNode();
  const int* size = this->Renderer ? this->Renderer->GetSize() : nullptr;
  // Stored before the early exit, so that a hidden markup does not keep reporting a changed view.
  if (size)
  {
    internals.Size[0] = size[0];
    internals.Size[1] = size[1];
  }
  // Both exits run this, so the layers are marked modified and hidden if empty even when nothing
  // is drawn. Label positions and texts are parallel: one text for each point, in the same order.
  auto finish = [&]()
  {
    internals.Fill.Done();
    internals.Lines.Done();
    internals.Glyphs.Done();
    internals.LabelPoints->SetPoints(labelPositions);
    internals.LabelPoints->GetPointData()->Initialize();
    internals.LabelPoints->GetPointData()->AddArray(labelTexts);
    internals.LabelPoints->Modified();
    internals.Labels->SetVisibility(labelTexts->GetNumberOfValues() > 0);
  };
  if (!slice || !node || !display || !size || size[1] <= 0 || !this->IsNodeShown())
  {
    finish();
    return;
  }

  vtkNew<vtkMatrix4x4> rasToXY;
  vtkMatrix4x4::Invert(slice->GetXYToRAS(), rasToXY);
  auto toXY = [&rasToXY](const double ras[3], double xy[2])
  {
    const double in[4] = { ras[0], ras[1], ras[2], 1.0 };
    double out[4];
    rasToXY->MultiplyPoint(in, out);
    xy[0] = out[0];
    xy[1] = out[1];
  };
  vtkMatrix4x4* xyToRAS = slice->GetXYToRAS();
  // The length of XYToRAS's first column is the world distance covered by one pixel step in x; it
  // turns world sizes into pixels.
  const double mmPerPixel = std::sqrt(xyToRAS->GetElement(0, 0) * xyToRAS->GetElement(0, 0) +
                                      xyToRAS->GetElement(1, 0) * xyToRAS->GetElement(1, 0) +
                                      xyToRAS->GetElement(2, 0) * xyToRAS->GetElement(2, 0));
  // The glyph scale is a percentage of the view height: 2 in a view 600 pixels high gives 12
  // pixels at any zoom. The glyph size is a world length instead: 3 at 0.5 per pixel gives 6
  // pixels. The lower bound prevents a division by zero.
  const double diameter = display->GetUseGlyphScale()
                            ? display->GetGlyphScale() * 0.01 * size[1]
                            : display->GetGlyphSize() / std::max(mmPerPixel, 1e-12);
  this->GlyphDiameterPixels = diameter;
  // A line diameter is a world length and grows with the zoom; a line thickness is a fraction of
  // the glyph diameter, so 0.2 of 12 pixels gives 2.4.
  this->LineWidthPixels =
    display->GetCurveLineSizeMode() == vtkKivoMarkupsDisplayNode::UseLineDiameter
      ? display->GetLineDiameter() / std::max(mmPerPixel, 1e-12)
      : display->GetLineThickness() * diameter;
  const double opacity = display->GetOpacity();
  const double tolerance = this->GetSliceTolerance();
  double lineColor[3];
  this->GetLineColor(lineColor);
  const bool area = this->HasArea();

  const double lineOpacity = opacity * (area ? display->GetOutlineOpacity() : 1.0);
  // Fading: full colour within the fading start of the slice, gone at the fading end.
  const double fadeStart = display->GetLineColorFadingStart();
  // Keeps the end beyond the start, so the division in fade never sees zero or a negative range.
  const double fadeEnd = std::max(display->GetLineColorFadingEnd(), fadeStart + 1e-6);
  auto fade = [&](double distance)
  {
    // Distance counts from the edge of the slice's tolerance, not from its plane. With tolerance
    // 0.5, start 1 and end 10, a point 6 away has d 5.5 and fades to 4.5 / 9 = 0.5.
    const double d = std::max(0.0, std::fabs(distance) - tolerance);
    return d <= fadeStart ? 1.0 : std::max(0.0, (fadeEnd - d) / (fadeEnd - fadeStart));
  };
  // Faded parts also turn their hue by the hue offset and lose saturation down to the fading
  // saturation, so that distance shows in the colour as well as in the opacity.
  const double saturation = display->GetLineColorFadingSaturation();
  const double hueOffset = display->GetLineColorFadingHueOffset();
  auto fadedColor = [&](double distance)
  {
    const double f = fade(distance);
    double hsv[3], rgb[3];
    vtkMath::RGBToHSV(lineColor, hsv);
    // Adding 1 keeps the hue positive for negative offsets, as fmod keeps the sign: hue 0.1 with
    // offset -0.2, fully faded, becomes 0.9.
    hsv[0] = std::fmod(hsv[0] + (1.0 - f) * hueOffset + 1.0, 1.0);
    // Blends between the full and the reduced saturation: at f 0.5 with a fading saturation of 0.2
    // the factor is 0.6.
    hsv[1] *= f + (1.0 - f) * saturation;
    vtkMath::HSVToRGB(hsv, rgb);
    return ToRgba(rgb, lineOpacity * f);
  };

  // Lines: curves, lines and angles projected with fading; plane and ROI edges cut.
  vtkNew<vtkPoints> worldPoints;
  vtkNew<vtkCellArray> worldLines;
  this->GetLinesWorld(worldPoints, worldLines);
  // A closed curve has an area too, but it is projected like an open one; only the other area
  // markups are cut by the plane.
  const bool sectioned = area && !node->IsA("vtkKivoMarkupsCurveNode");
  const bool linesShown = !area || display->GetOutlineVisibility();
  if (!sectioned)
  {
    vtkIdType count;
    const vtkIdType* ids;
    std::vector<std::array<double, 2>> loop;
    bool loopInPlane = true;
    for (worldLines->InitTraversal(); worldLines->GetNextCell(count, ids);)
    {
      for (vtkIdType i = 0; i < count; ++i)
      {
        double p[3], xy[2];
        worldPoints->GetPoint(ids[i], p);
        toXY(p, xy);
        loop.push_back({ { xy[0], xy[1] } });
        // One point at or beyond the fading end is enough to leave the whole loop unfilled.
        loopInPlane = loopInPlane && fade(this->GetDistanceToSlice(p)) > 0.0;
        // The point has joined the loop by now, so the fill still works when the outline is
        // hidden. The first point has no predecessor to draw from.
        if (i == 0 || !linesShown)
        {
          continue;
        }
        double q[3], from[2];
        worldPoints->GetPoint(ids[i - 1], q);
        toXY(q, from);
        // A segment can be picked as long as one of its ends is still visible. With both ends
        // faded out its band is fully transparent and is not recorded.
        if (fade(this->GetDistanceToSlice(q)) > 0.0 || fade(this->GetDistanceToSlice(p)) > 0.0)
        {
          internals.Segments.push_back({ { from[0], from[1], xy[0], xy[1] } });
        }
        internals.Lines.AddBand(from, xy, std::max(this->LineWidthPixels, 1.0),
                                fadedColor(this->GetDistanceToSlice(q)),
                                fadedColor(this->GetDistanceToSlice(p)));
      }
    }
    // A closed curve near the slice is filled.
    if (area && display->GetFillVisibility() && loopInPlane && loop.size() > 3)
    {
      // Closed loops repeat their first point, which a polygon must not. That is also why more
      // than three points are required: a triangle arrives as four.
      loop.pop_back();
      internals.Fill.AddPolygon(loop, ToRgba(lineColor, opacity * display->GetFillOpacity()));
    }
  }
  else
  {
    // Where the edges cross the slice plane, in order around their centre.
    std::vector<std::array<double, 2>> section;
    vtkIdType count;
    const vtkIdType* ids;
    for (worldLines->InitTraversal(); worldLines->GetNextCell(count, ids);)
    {
      for (vtkIdType i = 1; i < count; ++i)
      {
        double a[3], b[3];
        worldPoints->GetPoint(ids[i - 1], a);
        worldPoints->GetPoint(ids[i], b);
        const double da = this->GetDistanceToSlice(a), db = this->GetDistanceToSlice(b);
        // Zero counts as the front side, so a corner exactly on the plane is not found twice by a
        // front and a back edge meeting there. Edges lying in the plane give no crossing. Past
        // this test da and db differ, so the division below is defined.
        if ((da < 0.0) == (db < 0.0) || da == db)
        {
          continue;
        }
        // Fraction of the way from a to b where the distance reaches zero: -2 and 6 give -2 / -8 =
        // 0.25.
        const double t = da / (da - db);
        const double c[3] = { a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]),
                              a[2] + t * (b[2] - a[2]) };
        double xy[2];
        toXY(c, xy);
        section.push_back({ { xy[0], xy[1] } });
      }
    }
    if (section.size() >= 2)
    {
      // Crossings arrive in the order of the edges, not around the outline. Sorting them by angle
      // about their mean puts them in outline order, which holds for convex sections.
      double cx = 0.0, cy = 0.0;
      for (const auto& p : section)
      {
        cx += p[0] / section.size();
        cy += p[1] / section.size();
      }
      std::sort(section.begin(), section.end(),
                [cx, cy](const std::array<double, 2>& p, const std::array<double, 2>& q)
                { return std::atan2(p[1] - cy, p[0] - cx) < std::atan2(q[1] - cy, q[0] - cx); });
      const Rgba outline = ToRgba(lineColor, lineOpacity);
      const double width = std::max(this->LineWidthPixels, 1.0);
      if (linesShown)
      {
        // Two crossings make a single segment; wrapping around would draw it twice and darken a
        // translucent line. With three or more, the wrap closes the outline.
        const size_t edges = section.size() == 2 ? 1 : section.size();
        for (size_t i = 0; i < edges; ++i)
        {
          const auto& to = section[(i + 1) % section.size()];
          internals.Segments.push_back({ { section[i][0], section[i][1], to[0], to[1] } });
          internals.Lines.AddBand(section[i].data(), to.data(), width, outline, outline);
        }
      }
      if (display->GetFillVisibility() && section.size() > 2)
      {
        internals.Fill.AddPolygon(section, ToRgba(lineColor, opacity * display->GetFillOpacity()));
      }
    }
  }

  // Control points: in the plane as they are, others as projections when asked.
  vtkNew<vtkPolyData> filledGlyph, outlinedGlyph;
  // Both variants are made once per build and copied for each point.
  vtkKivoMarkupsWidgetRepresentation::MakeGlyph2D(display->GetGlyphType(), true, filledGlyph);
  vtkKivoMarkupsWidgetRepresentation::MakeGlyph2D(display->GetGlyphType(), false, outlinedGlyph);
  const bool pointLabels = display->GetPointLabelsVisibility();
  for (int i = 0; i < node->GetNumberOfControlPoints(); ++i)
  {
    if (!this->IsControlPointShown(i))
    {
      continue;
    }
    double world[3], xy[2], color[3];
    node->GetNthControlPointPositionWorld(i, world);
    toXY(world, xy);
    this->GetControlPointColor(i, color);
    const double distance = this->GetDistanceToSlice(world);
    if (std::fabs(distance) <= tolerance)
    {
      internals.Glyphs.AddGlyph(filledGlyph, xy[0], xy[1], diameter, ToRgba(color, opacity));
      // The control point index is stored along with the position because skipped points make
      // places in this list differ from node indices.
      internals.Drawn.push_back({ i, { { xy[0], xy[1] } } });
      if (pointLabels)
      {
        labelPositions->InsertNextPoint(xy[0] + 0.5 * diameter, xy[1] + 0.5 * diameter, 0.0);
        labelTexts->InsertNextValue(node->GetNthControlPointLabel(i));
      }
      continue;
    }
    // Without projection a point off the slice is neither drawn nor recorded, so it cannot be
    // picked in this view.
    if (!display->GetSliceProjection())
    {
      continue;
    }
    double projection[3];
    if (display->GetSliceProjectionUseFiducialColor())
    {
      std::copy(color, color + 3, projection);
    }
    else
    {
      display->GetSliceProjectionColor(projection);
    }
    // Negative distance is the side the slice normal points away from.
    const bool behind = distance < 0.0 && display->GetSliceProjectionOutlinedBehindSlicePlane();
    internals.Glyphs.AddGlyph(behind ? outlinedGlyph.GetPointer() : filledGlyph.GetPointer(), xy[0],
                              xy[1], diameter,
                              ToRgba(projection, opacity * display->GetSliceProjectionOpacity()));
    // Projected points can be picked and dragged like those in the slice, but they get no label.
    internals.Drawn.push_back({ i, { { xy[0], xy[1] } } });
  }

  // Labels take the display node's text style at the text scale, in the line colour.
  const int fontSize = this->GetLabelFontSize();
  vtkTextProperty* labelStyle = internals.LabelMapper->GetLabelTextProperty();
  // The copy must come first, as it overwrites every setting made below. The changes go to the
  // mapper's own property, leaving the display node's style as it is.
  labelStyle->ShallowCopy(display->GetTextProperty());
  labelStyle->SetFontSize(fontSize);
  labelStyle->SetColor(lineColor);
  labelStyle->SetOpacity(opacity);
  labelStyle->SetJustificationToLeft();
  labelStyle->SetVerticalJustificationToBottom();

  double labelWorld[3];
  const std::string properties = this->GetPropertiesLabelText();
  // The label goes with its anchor point in the slice, or with a plane's or ROI's section.
  if (!properties.empty() && this->GetPropertiesLabelPositionWorld(labelWorld) &&
      (std::fabs(this->GetDistanceToSlice(labelWorld)) <= tolerance ||
       (sectioned && internals.Lines.Points->GetNumberOfPoints() > 0)))
  {
    double xy[2];
    toXY(labelWorld, xy);
    internals.PropertiesLabel->SetInput(properties.c_str());
    vtkTextProperty* style = internals.PropertiesLabel->GetTextProperty();
    style->ShallowCopy(labelStyle);
    // Places the text to the right of and below the anchor. With the anchor at (100, 100),
    // diameter 12 and font size 14, it goes to (106, 80).
    internals.PropertiesLabel->SetDisplayPosition(
      static_cast<int>(std::lround(xy[0] + 0.5 * diameter)),
      static_cast<int>(std::lround(xy[1] - 0.5 * diameter)) - fontSize);
    internals.PropertiesLabel->SetVisibility(true);
  }
  finish();
}

//----------------------------------------------------------------------------
int vtkKivoMarkupsWidgetRepresentation2D::FindControlPoint(const int displayPosition[2],
                                                           double tolerance, double& distance2)
{
  this->BuildRepresentation();
  // Display positions of the one pane are its XY.
  int found = -1;
  // A hit may lie the glyph radius plus the tolerance away: diameter 12 and tolerance 4 reach 10
  // pixels. Starting the search at that distance squared makes it both the limit and the value to
  // beat.
  const double reach = 0.5 * this->GlyphDiameterPixels + tolerance;
  double best = reach * reach;
  for (const auto& drawn : this->Internals->Drawn)
  {
    const double dx = drawn.second[0] - displayPosition[0];
    const double dy = drawn.second[1] - displayPosition[1];
    const double d2 = dx * dx + dy * dy;
    // On equal distances the later point wins, which is the one added to the glyph layer last.
    if (d2 <= best)
    {
      best = d2;
      found = drawn.first;
    }
  }
  // When nothing was found this is the squared reach, so callers have to check the index first.
  distance2 = best;
  return found;
}

bool vtkKivoMarkupsWidgetRepresentation2D::GetDragPosition(const int displayPosition[2],
                                                           const double vtkNotUsed(reference)[3],
                                                           double world[3])
{
  // The target comes from the display position and the slice alone. The reference is ignored, so a
  // dragged projected point does not keep its former distance from the slice. On failure world is
  // left untouched.
  vtkKivoSliceNode* slice = this->Internals->SliceNode(this);
  if (!slice)
  {
    return false;
  }
  vtkRenderWindow* window = this->Renderer ? this->Renderer->GetRenderWindow() : nullptr;
  double xyz[3];
  vtkKivoAbstractSliceViewDisplayableManager::ConvertDeviceToXYZ(
    window ? window->GetInteractor() : nullptr, slice, displayPosition[0], displayPosition[1], xyz);
  vtkKivoAbstractSliceViewDisplayableManager::ConvertXYZToRAS(slice, xyz, world);
  return true;
}

bool vtkKivoMarkupsWidgetRepresentation2D::FindLine(const int displayPosition[2], double tolerance,
                                                    double& distance2)
{
  this->BuildRepresentation();
  const double point[2] = { static_cast<double>(displayPosition[0]),
                            static_cast<double>(displayPosition[1]) };
  const double reach = 0.5 * this->LineWidthPixels + tolerance;
  bool found = false;
  // Serves as the search limit and then as the nearest distance so far; it stays at the squared
  // reach when no line is hit.
  distance2 = reach * reach;
  for (const auto& segment : this->Internals->Segments)
  {
    // A segment is stored as x, y of one end followed by x, y of the other, so elements 0 and 2
    // start the two points.
    const double d2 =
      vtkKivoMarkupsWidgetRepresentation::Distance2ToSegment(point, &segment[0], &segment[2]);
    if (d2 <= distance2)
    {
      distance2 = d2;
      found = true;
    }
  }
  return found;
}
