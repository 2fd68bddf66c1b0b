/*
 * Turns a markups node into world-space line and polygon cells, picks its colours and label text,
 * and passes the render calls on to a list of props. SetNodes and SetActiveControlPoint only raise
 * a rebuild flag; the actual work waits for BuildRepresentation, which the opaque pass and the
 * translucency query both call, and which runs Rebuild when the flag is up or ViewChanged says so.
 * The translucent and overlay passes do not build, so they draw whatever props the last build
 * left. Display node and view node are held weakly and can become null between calls, so code that
 * reads them has to check first.
 */
#include "vtkKivoMarkupsWidgetRepresentation.h"

#include "vtkKivoAbstractViewNode.h"
#include "vtkKivoMarkupsAngleNode.h"
#include "vtkKivoMarkupsCurveNode.h"
#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsLineNode.h"
#include "vtkKivoMarkupsNode.h"
#include "vtkKivoMarkupsPlaneNode.h"
#include "vtkKivoMarkupsROINode.h"
#include "vtkKivoMeasurement.h"

#include "vtkCellArray.h"
#include "vtkGlyphSource2D.h"
#include "vtkPolyData.h"
#include "vtkMath.h"
#include "vtkPoints.h"
#include "vtkProp.h"
#include "vtkPropCollection.h"
#include "vtkRenderer.h"
#include "vtkSmartPointer.h"
#include "vtkTextProperty.h"
#include "vtkViewport.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
/// Segments of the arc drawn between the arms of an angle.
const int ArcResolution = 24;

// Appends the vertices as new points and joins them in one line cell. Several shapes may share the
// same containers, so ids count from the points already there: with 8 points present, a closed run
// of four vertices gives the cell 8, 9, 10, 11, 8.
void AddPolyline(vtkPoints* points, vtkCellArray* lines, const std::vector<vtkVector3d>& vertices,
                 bool closed)
{
  // The check comes before any insertion, so a run too short to draw leaves neither stray points
  // nor an empty cell.
  if (vertices.size() < 2)
  {
    return;
  }
  const vtkIdType first = points->GetNumberOfPoints();
  for (const vtkVector3d& vertex : vertices)
  {
    points->InsertNextPoint(vertex.GetData());
  }
  const vtkIdType count = static_cast<vtkIdType>(vertices.size());
  // The size given here must equal the number of InsertCellPoint calls that follow, or the cell
  // array is corrupt; the extra one is the repeated first id of a closed run.
  lines->InsertNextCell(count + (closed ? 1 : 0));
  for (vtkIdType i = 0; i < count; ++i)
  {
    lines->InsertCellPoint(first + i);
  }
  if (closed)
  {
    lines->InsertCellPoint(first);
  }
}

// Appends one polygon cell with its own points. A polygon cell closes itself, so unlike a closed
// polyline the first vertex is not repeated.
void AddPolygon(vtkPoints* points, vtkCellArray* polygons, const std::vector<vtkVector3d>& vertices)
{
  if (vertices.size() < 3)
  {
    return;
  }
  const vtkIdType first = points->GetNumberOfPoints();
  polygons->InsertNextCell(static_cast<vtkIdType>(vertices.size()));
  for (const vtkVector3d& vertex : vertices)
  {
    polygons->InsertCellPoint(points->InsertNextPoint(vertex.GetData()));
  }
  (void)first;
}

/// The eight corners of a world box, index bits (x, y, z) choosing the upper side.
std::vector<vtkVector3d> BoxCorners(const double center[3], const double radius[3])
{
  std::vector<vtkVector3d> corners;
  for (int i = 0; i < 8; ++i)
  {
    // Corner 5 is binary 101, hence upper x, lower y, upper z. The edge and face tables further
    // down index into this order and must change with it.
    corners.emplace_back(center[0] + ((i & 1) ? radius[0] : -radius[0]),
                         center[1] + ((i & 2) ? radius[1] : -radius[1]),
                         center[2] + ((i & 4) ? radius[2] : -radius[2]));
  }
  return corners;
}

/// The plane's rectangle corners, counter-clockwise about its normal.
bool PlaneCorners(vtkKivoMarkupsPlaneNode* plane, std::vector<vtkVector3d>& corners)
{
  // An invalid plane leaves the corner list untouched; callers draw nothing on false.
  if (!plane->GetPlaneValid())
  {
    return false;
  }
  double origin[3], x[3], y[3], z[3], bounds[4];
  plane->GetOriginWorld(origin);
  plane->GetAxesWorld(x, y, z);
  plane->GetPlaneBounds(bounds);
  // The bounds are two limits along x, then two along y. With -10, 10, -5, 5 the corners run
  // (-10,-5), (10,-5), (10,5), (-10,5), so neighbours in the list share a side and the outline
  // does not cross itself.
  const double u[4] = { bounds[0], bounds[1], bounds[1], bounds[0] };
  const double v[4] = { bounds[2], bounds[2], bounds[3], bounds[3] };
  for (int i = 0; i < 4; ++i)
  {
    corners.emplace_back(origin[0] + u[i] * x[0] + v[i] * y[0],
                         origin[1] + u[i] * x[1] + v[i] * y[1],
                         origin[2] + u[i] * x[2] + v[i] * y[2]);
  }
  return true;
}
} // namespace

//----------------------------------------------------------------------------
class vtkKivoMarkupsWidgetRepresentation::vtkInternals
{
public:
  // Weak, so the representation never keeps a node alive; the pointer turns null when the node is
  // deleted.
  vtkWeakPointer<vtkKivoMarkupsDisplayNode> DisplayNode;
  vtkWeakPointer<vtkKivoAbstractViewNode> ViewNode;
  // Holds a reference to each prop. The render passes walk the list in the order in which the
  // props were added.
  std::vector<vtkSmartPointer<vtkProp>> Props;
  // Starts true so that the first render builds the picture without anyone having to mark it.
  bool NeedsRebuild = true;
};

//----------------------------------------------------------------------------
vtkKivoMarkupsWidgetRepresentation::vtkKivoMarkupsWidgetRepresentation()
  : Internals(new vtkInternals)
{
  // The widgets pick with their own display-distance rules, never through VTK pickers.
  this->PickableOff();
}

vtkKivoMarkupsWidgetRepresentation::~vtkKivoMarkupsWidgetRepresentation() = default;

void vtkKivoMarkupsWidgetRepresentation::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "DisplayNode: " << this->Internals->DisplayNode.GetPointer() << "\n";
  os << indent << "ViewNode: " << this->Internals->ViewNode.GetPointer() << "\n";
  os << indent << "ActiveControlPoint: " << this->ActiveControlPoint << "\n";
  os << indent << "GlyphDiameterPixels: " << this->GlyphDiameterPixels << "\n";
  os << indent << "LineWidthPixels: " << this->LineWidthPixels << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsWidgetRepresentation::SetNodes(vtkKivoMarkupsDisplayNode* displayNode,
                                                  vtkKivoAbstractViewNode* viewNode)
{
  this->Internals->DisplayNode = displayNode;
  this->Internals->ViewNode = viewNode;
  // Marked even when the nodes are the same as before, so calling SetNodes again forces a rebuild.
  this->MarkNeedsRebuild();
}

vtkKivoMarkupsDisplayNode* vtkKivoMarkupsWidgetRepresentation::GetMarkupsDisplayNode()
{
  return this->Internals->DisplayNode;
}

vtkKivoMarkupsNode* vtkKivoMarkupsWidgetRepresentation::GetMarkupsNode()
{
  vtkKivoMarkupsDisplayNode* display = this->Internals->DisplayNode;
  // Null in three cases: the display node is gone, it has no displayable node, or that node is not
  // a markups node.
  return display ? vtkKivoMarkupsNode::SafeDownCast(display->GetDisplayableNode()) : nullptr;
}

vtkKivoAbstractViewNode* vtkKivoMarkupsWidgetRepresentation::GetViewNode()
{
  return this->Internals->ViewNode;
}

void vtkKivoMarkupsWidgetRepresentation::MarkNeedsRebuild()
{
  // Many changes between two renders collapse into one rebuild, because only the flag is set here.
  // No render is requested; Modified just raises the modification time and notifies observers.
  this->Internals->NeedsRebuild = true;
  this->Modified();
}

void vtkKivoMarkupsWidgetRepresentation::SetActiveControlPoint(int index)
{
  // Setting the same index again must stay cheap, since otherwise a pointer resting on one point
  // would cause a rebuild each time it is reported.
  if (this->ActiveControlPoint == index)
  {
    return;
  }
  // The index is not range-checked. One that matches no point, such as -1, simply leaves every
  // point in its normal or selected colour.
  this->ActiveControlPoint = index;
  this->MarkNeedsRebuild();
}

//----------------------------------------------------------------------------
bool vtkKivoMarkupsWidgetRepresentation::IsNodeShown()
{
  vtkKivoMarkupsDisplayNode* display = this->Internals->DisplayNode;
  vtkKivoAbstractViewNode* view = this->Internals->ViewNode;
  // Visibility2D/3D are not asked: markups display nodes leave them at the display node's
  // defaults, and the markups' own visibility is the node-wide flag with its view list.
  return display && view && this->GetMarkupsNode() && display->GetVisibility(view->GetID());
}

// Judges the point alone, by its position status and its own visibility flag; whether the node is
// shown in this view is the separate question IsNodeShown answers. An index out of range gives
// false.
bool vtkKivoMarkupsWidgetRepresentation::IsControlPointShown(int n)
{
  vtkKivoMarkupsNode* node = this->GetMarkupsNode();
  if (!node || n < 0 || n >= node->GetNumberOfControlPoints())
  {
    return false;
  }
  const int status = node->GetNthControlPointPositionStatus(n);
  return (status == vtkKivoMarkupsNode::PositionDefined ||
          status == vtkKivoMarkupsNode::PositionPreview) &&
         node->GetNthControlPointVisibility(n);
}

// A node without control points counts as all selected, because the loop finds no point that says
// otherwise. Points whose position is not yet defined are asked too.
bool vtkKivoMarkupsWidgetRepresentation::AllSelected()
{
  vtkKivoMarkupsNode* node = this->GetMarkupsNode();
  if (!node)
  {
    return false;
  }
  for (int i = 0; i < node->GetNumberOfControlPoints(); ++i)
  {
    if (!node->GetNthControlPointSelected(i))
    {
      return false;
    }
  }
  return true;
}

void vtkKivoMarkupsWidgetRepresentation::GetControlPointColor(int n, double color[3])
{
  vtkKivoMarkupsDisplayNode* display = this->Internals->DisplayNode;
  vtkKivoMarkupsNode* node = this->GetMarkupsNode();
  if (!display || !node)
  {
    color[0] = color[1] = color[2] = 1.0;
    return;
  }
  // Active wins over selected, so a selected point still changes colour while the pointer is on
  // it. White is the fallback when a node is gone.
  if (n == this->ActiveControlPoint)
  {
    display->GetActiveColor(color);
  }
  else if (node->GetNthControlPointSelected(n))
  {
    display->GetSelectedColor(color);
  }
  else
  {
    display->GetColor(color);
  }
}

void vtkKivoMarkupsWidgetRepresentation::GetLineColor(double color[3])
{
  vtkKivoMarkupsDisplayNode* display = this->Internals->DisplayNode;
  if (!display)
  {
    color[0] = color[1] = color[2] = 1.0;
    return;
  }
  // The lines have one colour for the whole markup: with four of five points selected they keep
  // the normal colour, and only the fifth switches them.
  if (this->AllSelected())
  {
    display->GetSelectedColor(color);
  }
  else
  {
    display->GetColor(color);
  }
}

//----------------------------------------------------------------------------
bool vtkKivoMarkupsWidgetRepresentation::HasArea()
{
  // Answers by node type and the closed flag, not by present geometry. A plane that is not yet
  // valid still gives true, although GetFillsWorld then adds nothing.
  vtkKivoMarkupsNode* node = this->GetMarkupsNode();
  auto* curve = vtkKivoMarkupsCurveNode::SafeDownCast(node);
  return (curve && curve->GetCurveClosed()) || vtkKivoMarkupsPlaneNode::SafeDownCast(node) ||
         vtkKivoMarkupsROINode::SafeDownCast(node);
}

// Appends to the given containers without clearing them. A node type that matches none of the
// branches adds no lines.
void vtkKivoMarkupsWidgetRepresentation::GetLinesWorld(vtkPoints* points, vtkCellArray* lines)
{
  vtkKivoMarkupsNode* node = this->GetMarkupsNode();
  if (!node)
  {
    return;
  }
  // Also guards the index, so world() is reached only for points that exist. Point visibility is
  // not asked: hiding a control point does not remove the line that ends at it.
  auto defined = [node](int n)
  {
    if (n >= node->GetNumberOfControlPoints())
    {
      return false;
    }
    const int status = node->GetNthControlPointPositionStatus(n);
    return status == vtkKivoMarkupsNode::PositionDefined ||
           status == vtkKivoMarkupsNode::PositionPreview;
  };
  auto world = [node](int n) { return node->GetNthControlPointPositionWorldVector(n); };

  if (auto* curve = vtkKivoMarkupsCurveNode::SafeDownCast(node))
  {
    // These are the points of the curve itself rather than the control points. The loop condition
    // covers a null result, which then yields no vertices and no line.
    vtkPoints* curvePoints = curve->GetCurvePointsWorld();
    std::vector<vtkVector3d> vertices;
    for (vtkIdType i = 0; curvePoints && i < curvePoints->GetNumberOfPoints(); ++i)
    {
      double p[3];
      curvePoints->GetPoint(i, p);
      vertices.emplace_back(p);
    }
    // Closing needs at least three vertices; with two, the closing segment would only run back
    // over the first one.
    AddPolyline(points, lines, vertices, curve->GetCurveClosed() && vertices.size() > 2);
  }
  else if (vtkKivoMarkupsLineNode::SafeDownCast(node))
  {
    if (defined(0) && defined(1))
    {
      AddPolyline(points, lines, { world(0), world(1) }, false);
    }
  }
  else if (vtkKivoMarkupsAngleNode::SafeDownCast(node))
  {
    // Each arm depends only on its own two ends, so the first arm appears while the third point is
    // still to be placed.
    if (defined(0) && defined(1))
    {
      AddPolyline(points, lines, { world(0), world(1) }, false);
    }
    if (defined(1) && defined(2))
    {
      AddPolyline(points, lines, { world(1), world(2) }, false);
    }
    if (defined(0) && defined(1) && defined(2))
    {
      // The arc between the arms, at a third of the shorter arm.
      const vtkVector3d vertex = world(1), first = world(0), last = world(2);
      double a[3], b[3], w[3];
      for (int i = 0; i < 3; ++i)
      {
        a[i] = first[i] - vertex[i];
        b[i] = last[i] - vertex[i];
      }
      // Must be computed before the normalizing below, which changes a and b in place to unit
      // length. Arms of 30 and 60 give a radius of 10.
      const double radius = std::min(vtkMath::Norm(a), vtkMath::Norm(b)) / 3.0;
      vtkMath::Normalize(a);
      vtkMath::Normalize(b);
      const double cosine = vtkMath::Dot(a, b);
      for (int i = 0; i < 3; ++i)
      {
        // Subtracting b's share along a leaves the part of b at right angles to a, in the plane of
        // the arms. For a = (1,0,0) and b = (0.6,0.8,0) the cosine is 0.6 and w is (0,0.8,0),
        // which normalizes to (0,1,0).
        w[i] = b[i] - cosine * a[i];
      }
      // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns
      // NaN; the clamp prevents that.
      const double angle = std::acos(std::max(-1.0, std::min(1.0, cosine)));
      // No arc is drawn when an arm has no length, or when w is zero because the arms lie on one
      // line and so define no plane. The Normalize call inside the condition also makes w the unit
      // vector used below.
      if (radius > 0.0 && vtkMath::Normalize(w) > 0.0)
      {
        std::vector<vtkVector3d> arc;
        // The inclusive bound gives 25 points for 24 segments. The first lies on the arm to point
        // 0, the last on the arm to point 2; for a right angle, step 12 sits at 45 degrees.
        for (int i = 0; i <= ArcResolution; ++i)
        {
          const double t = angle * i / ArcResolution;
          arc.emplace_back(vertex[0] + radius * (a[0] * std::cos(t) + w[0] * std::sin(t)),
                           vertex[1] + radius * (a[1] * std::cos(t) + w[1] * std::sin(t)),
                           vertex[2] + radius * (a[2] * std::cos(t) + w[2] * std::sin(t)));
        }
        AddPolyline(points, lines, arc, false);
      }
    }
  }
  else if (auto* plane = vtkKivoMarkupsPlaneNode::SafeDownCast(node))
  {
    std::vector<vtkVector3d> corners;
    if (PlaneCorners(plane, corners))
    {
      AddPolyline(points, lines, corners, true);
    }
  }
  else if (auto* roi = vtkKivoMarkupsROINode::SafeDownCast(node))
  {
    if (roi->GetROIValid())
    {
      double center[3], radius[3];
      roi->GetXYZ(center);
      roi->GetRadiusXYZ(radius);
      const std::vector<vtkVector3d> c = BoxCorners(center, radius);
      // The two corners of an edge differ in exactly one index bit: four edges along x, then four
      // along y, then four along z. Edge 5-7 differs in the y bit and so runs along y at upper x
      // and upper z.
      const int edges[12][2] = { { 0, 1 }, { 2, 3 }, { 4, 5 }, { 6, 7 }, { 0, 2 }, { 1, 3 },
                                 { 4, 6 }, { 5, 7 }, { 0, 4 }, { 1, 5 }, { 2, 6 }, { 3, 7 } };
      for (const auto& edge : edges)
      {
        AddPolyline(points, lines, { c[edge[0]], c[edge[1]] }, false);
      }
    }
  }
}

// Needs no null check of its own, since SafeDownCast of null gives null and every branch is
// skipped. The types handled here are those HasArea accepts, and the two should be kept in step.
void vtkKivoMarkupsWidgetRepresentation::GetFillsWorld(vtkPoints* points, vtkCellArray* polygons)
{
  vtkKivoMarkupsNode* node = this->GetMarkupsNode();
  if (auto* curve = vtkKivoMarkupsCurveNode::SafeDownCast(node))
  {
    vtkPoints* curvePoints = curve->GetCurvePointsWorld();
    if (!curve->GetCurveClosed() || !curvePoints)
    {
      return;
    }
    std::vector<vtkVector3d> vertices;
    for (vtkIdType i = 0; i < curvePoints->GetNumberOfPoints(); ++i)
    {
      double p[3];
      curvePoints->GetPoint(i, p);
      vertices.emplace_back(p);
    }
    // The whole loop becomes a single polygon cell; AddPolygon drops it when it has fewer than
    // three vertices.
    AddPolygon(points, polygons, vertices);
  }
  else if (auto* plane = vtkKivoMarkupsPlaneNode::SafeDownCast(node))
  {
    std::vector<vtkVector3d> corners;
    if (PlaneCorners(plane, corners))
    {
      AddPolygon(points, polygons, corners);
    }
  }
  else if (auto* roi = vtkKivoMarkupsROINode::SafeDownCast(node))
  {
    if (roi->GetROIValid())
    {
      double center[3], radius[3];
      roi->GetXYZ(center);
      roi->GetRadiusXYZ(radius);
      const std::vector<vtkVector3d> c = BoxCorners(center, radius);
      // Each face is walked around its rim, so neighbouring corners differ in one bit, and the
      // order makes the normals point outwards. Face 0, 2, 3, 1 goes along +y and then +x, which
      // gives a normal along -z on the lower z side.
      const int faces[6][4] = { { 0, 2, 3, 1 }, { 4, 5, 7, 6 }, { 0, 1, 5, 4 },
                                { 2, 6, 7, 3 }, { 0, 4, 6, 2 }, { 1, 3, 7, 5 } };
      for (const auto& face : faces)
      {
        AddPolygon(points, polygons, { c[face[0]], c[face[1]], c[face[2]], c[face[3]] });
      }
    }
  }
}

// On false the position is left unset. A plane or ROI that is not yet valid falls through to the
// control point rules below.
bool vtkKivoMarkupsWidgetRepresentation::GetPropertiesLabelPositionWorld(double position[3])
{
  vtkKivoMarkupsNode* node = this->GetMarkupsNode();
  if (!node)
  {
    return false;
  }
  if (auto* plane = vtkKivoMarkupsPlaneNode::SafeDownCast(node))
  {
    if (plane->GetPlaneValid())
    {
      plane->GetOriginWorld(position);
      return true;
    }
  }
  if (auto* roi = vtkKivoMarkupsROINode::SafeDownCast(node))
  {
    if (roi->GetROIValid())
    {
      roi->GetXYZ(position);
      return true;
    }
  }
  // Lines at their middle, angles at their vertex, other markups at their first drawn point.
  std::vector<int> shown;
  for (int i = 0; i < node->GetNumberOfControlPoints(); ++i)
  {
    const int status = node->GetNthControlPointPositionStatus(i);
    if (status == vtkKivoMarkupsNode::PositionDefined ||
        status == vtkKivoMarkupsNode::PositionPreview)
    {
      shown.push_back(i);
    }
  }
  if (shown.empty())
  {
    return false;
  }
  // A line with only one placed point fails this test and gets its label at that point instead.
  if (vtkKivoMarkupsLineNode::SafeDownCast(node) && shown.size() == 2)
  {
    double a[3], b[3];
    node->GetNthControlPointPositionWorld(shown[0], a);
    node->GetNthControlPointPositionWorld(shown[1], b);
    for (int i = 0; i < 3; ++i)
    {
      position[i] = 0.5 * (a[i] + b[i]);
    }
    return true;
  }
  if (vtkKivoMarkupsAngleNode::SafeDownCast(node) && shown.size() > 1)
  {
    node->GetNthControlPointPositionWorld(shown[1], position);
    return true;
  }
  node->GetNthControlPointPositionWorld(shown[0], position);
  return true;
}

// Gives the node name followed by one line for each measurement that is enabled and has a value,
// or an empty string when the label is not shown.
std::string vtkKivoMarkupsWidgetRepresentation::GetPropertiesLabelText()
{
  vtkKivoMarkupsNode* node = this->GetMarkupsNode();
  if (!this->GetPropertiesLabelShown() || !node)
  {
    return std::string();
  }
  std::string text = node->GetName() ? node->GetName() : "";
  for (int i = 0; i < node->GetNumberOfMeasurements(); ++i)
  {
    vtkKivoMeasurement* measurement = node->GetNthMeasurement(i);
    if (measurement && measurement->GetEnabled() && measurement->GetValueDefined())
    {
      // The line break is added only after existing text, so a node without a name does not start
      // its label with a blank line.
      text += (text.empty() ? "" : "\n") + measurement->GetValueWithUnitsAsPrintableString();
    }
  }
  return text;
}

bool vtkKivoMarkupsWidgetRepresentation::GetPropertiesLabelShown()
{
  vtkKivoMarkupsDisplayNode* display = this->Internals->DisplayNode;
  double position[3];
  // IsNodeShown must come first: it is false without a display node, which is what makes the
  // dereference after it valid. The position is computed only to learn whether there is one.
  return this->IsNodeShown() && display->GetPropertiesLabelVisibility() &&
         this->GetPropertiesLabelPositionWorld(position);
}

bool vtkKivoMarkupsWidgetRepresentation::GetPointLabelsShown()
{
  vtkKivoMarkupsDisplayNode* display = this->Internals->DisplayNode;
  return this->IsNodeShown() && display->GetPointLabelsVisibility();
}

// A text scale of 3 in a view 800 pixels high gives 24. The result is at least 1, even in a very
// low view, and 12 stands in while there is no renderer or display node.
int vtkKivoMarkupsWidgetRepresentation::GetLabelFontSize()
{
  vtkKivoMarkupsDisplayNode* display = this->Internals->DisplayNode;
  const int* size = this->Renderer ? this->Renderer->GetSize() : nullptr;
  if (!display || !size)
  {
    return 12;
  }
  // Text scale is a percentage of the view's height.
  return std::max(1, static_cast<int>(std::lround(display->GetTextScale() * 0.01 * size[1])));
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsWidgetRepresentation::AddProp(vtkProp* prop)
{
  this->Internals->Props.emplace_back(prop);
}

// The flag is cleared before Rebuild runs, so a change marked during the rebuild survives for the
// next call. ViewChanged is asked only when the flag is down.
void vtkKivoMarkupsWidgetRepresentation::BuildRepresentation()
{
  if (this->Internals->NeedsRebuild || this->ViewChanged())
  {
    this->Internals->NeedsRebuild = false;
    this->Rebuild();
  }
}

void vtkKivoMarkupsWidgetRepresentation::GetActors(vtkPropCollection* props)
{
  for (vtkProp* prop : this->Internals->Props)
  {
    prop->GetActors(props);
  }
}

void vtkKivoMarkupsWidgetRepresentation::GetActors2D(vtkPropCollection* props)
{
  for (vtkProp* prop : this->Internals->Props)
  {
    prop->GetActors2D(props);
  }
}

// Hidden props are included, because they may hold resources from a time when they were visible.
void vtkKivoMarkupsWidgetRepresentation::ReleaseGraphicsResources(vtkWindow* window)
{
  for (vtkProp* prop : this->Internals->Props)
  {
    prop->ReleaseGraphicsResources(window);
  }
}

// Brings the props up to date before drawing, since the later passes rely on it. The sum tells the
// renderer whether anything was drawn.
int vtkKivoMarkupsWidgetRepresentation::RenderOpaqueGeometry(vtkViewport* viewport)
{
  this->BuildRepresentation();
  int count = 0;
  for (vtkProp* prop : this->Internals->Props)
  {
    if (prop->GetVisibility())
    {
      prop->SetPropertyKeys(this->GetPropertyKeys());
      count += prop->RenderOpaqueGeometry(viewport);
    }
  }
  return count;
}

int vtkKivoMarkupsWidgetRepresentation::RenderTranslucentPolygonalGeometry(vtkViewport* viewport)
{
  int count = 0;
  for (vtkProp* prop : this->Internals->Props)
  {
    if (prop->GetVisibility() && prop->HasTranslucentPolygonalGeometry())
    {
      // Render passes (depth peeling) pass their state in the keys, as assemblies hand on.
      prop->SetPropertyKeys(this->GetPropertyKeys());
      count += prop->RenderTranslucentPolygonalGeometry(viewport);
    }
  }
  return count;
}

int vtkKivoMarkupsWidgetRepresentation::RenderOverlay(vtkViewport* viewport)
{
  int count = 0;
  for (vtkProp* prop : this->Internals->Props)
  {
    if (prop->GetVisibility())
    {
      prop->SetPropertyKeys(this->GetPropertyKeys());
      count += prop->RenderOverlay(viewport);
    }
  }
  return count;
}

// Builds as well, so that the answer describes the current props even when it is asked before the
// opaque pass. When nothing has changed, this costs only the ViewChanged check.
vtkTypeBool vtkKivoMarkupsWidgetRepresentation::HasTranslucentPolygonalGeometry()
{
  this->BuildRepresentation();
  for (vtkProp* prop : this->Internals->Props)
  {
    if (prop->GetVisibility() && prop->HasTranslucentPolygonalGeometry())
    {
      return 1;
    }
  }
  return 0;
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsWidgetRepresentation::MakeGlyph2D(int glyphType, bool filled, vtkPolyData* glyph)
{
  vtkNew<vtkGlyphSource2D> source;
  source->SetScale(1.0);
  source->SetResolution(32);
  source->SetFilled(filled);
  switch (glyphType)
  {
    case vtkKivoMarkupsDisplayNode::StarBurst2D:
    {
      // Rays from the centre, long and short in turn.
      vtkNew<vtkPoints> points;
      vtkNew<vtkCellArray> rays;
      const vtkIdType centre = points->InsertNextPoint(0.0, 0.0, 0.0);
      for (int i = 0; i < 16; ++i)
      {
        // Sixteen rays stand 22.5 degrees apart. Even ones reach 0.5, so the star is one unit
        // across; ray 2 points to 45 degrees with length 0.5, ray 3 to 67.5 degrees with length
        // 0.3.
        const double angle = vtkMath::Pi() * i / 8.0, length = (i % 2) ? 0.3 : 0.5;
        const vtkIdType ray[2] = { centre, points->InsertNextPoint(length * std::cos(angle),
                                                                   length * std::sin(angle), 0.0) };
        rays->InsertNextCell(2, ray);
      }
      // Clears what the caller's glyph held before. This case fills the glyph directly and
      // returns, so it never reaches the copy from the source at the end.
      glyph->Initialize();
      glyph->SetPoints(points);
      glyph->SetLines(rays);
      return;
    }
    case vtkKivoMarkupsDisplayNode::Cross2D:
      source->SetGlyphTypeToCross();
      break;
    case vtkKivoMarkupsDisplayNode::CrossDot2D:
      source->SetGlyphTypeToCross();
      source->DashOn();
      break;
    case vtkKivoMarkupsDisplayNode::ThickCross2D:
      source->SetGlyphTypeToThickCross();
      break;
    case vtkKivoMarkupsDisplayNode::Dash2D:
      source->SetGlyphTypeToDash();
      break;
    case vtkKivoMarkupsDisplayNode::Vertex2D:
      source->SetGlyphTypeToVertex();
      break;
    case vtkKivoMarkupsDisplayNode::Circle2D:
      source->SetGlyphTypeToCircle();
      // Overrides the filled argument, so this type is always an outline; the default case draws
      // the same circle but obeys the argument.
      source->FilledOff();
      break;
    case vtkKivoMarkupsDisplayNode::Triangle2D:
      source->SetGlyphTypeToTriangle();
      break;
    case vtkKivoMarkupsDisplayNode::Square2D:
      source->SetGlyphTypeToSquare();
      break;
    case vtkKivoMarkupsDisplayNode::Diamond2D:
      source->SetGlyphTypeToDiamond();
      break;
    case vtkKivoMarkupsDisplayNode::Arrow2D:
      source->SetGlyphTypeToArrow();
      break;
    case vtkKivoMarkupsDisplayNode::ThickArrow2D:
      source->SetGlyphTypeToThickArrow();
      break;
    case vtkKivoMarkupsDisplayNode::HookedArrow2D:
      source->SetGlyphTypeToHookedArrow();
      break;
    default:
      // Sphere3D, and anything unknown, is a disc when drawn flat.
      source->SetGlyphTypeToCircle();
      break;
  }
  // The source runs only on request here, as no pipeline is connected to it; without this call its
  // output would be empty.
  source->Update();
  glyph->DeepCopy(source->GetOutput());
}

// Returns the squared distance, which spares a root and can be compared with a squared tolerance.
// From (0,0) to (10,0) with the point (13,4), t is 1.3, clamped to 1, and the result is 9 + 16 =
// 25.
double vtkKivoMarkupsWidgetRepresentation::Distance2ToSegment(const double point[2],
                                                              const double from[2],
                                                              const double to[2])
{
  const double dx = to[0] - from[0], dy = to[1] - from[1];
  const double length2 = dx * dx + dy * dy;
  double t =
    length2 > 0.0 ? ((point[0] - from[0]) * dx + (point[1] - from[1]) * dy) / length2 : 0.0;
  // Without the clamp the distance would be to the endless line, and a point far beyond either end
  // could count as a hit. A segment of no length has t = 0 and is measured from its start point.
  t = std::max(0.0, std::min(1.0, t));
  const double ex = from[0] + t * dx - point[0], ey = from[1] + t * dy - point[1];
  return ex * ex + ey * ey;
}
