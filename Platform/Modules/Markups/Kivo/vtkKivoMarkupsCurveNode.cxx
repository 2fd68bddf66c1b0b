/*
 * Computes the points of an open or closed curve through or near a node's control points, and
 * measures and resamples that curve. The result is cached: setters, control point edits and model
 * events clear flags in vtkCurveInternals, and GetCurvePointsWorld rebuilds when the points are
 * next asked for. A rebuild collects the defined control points, has UpdateSurface prepare the
 * constraint surface, generates points for the curve type and moves them onto the surface where it
 * is near. A change to the surface or its weights must clear both flags, since the curve is
 * derived from them.
 */
#include "vtkKivoMarkupsCurveNode.h"

#include "vtkKivoI18N.h"
#include "vtkKivoMeasurementLength.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkArrayCalculator.h"
#include "vtkCallbackCommand.h"
#include "vtkCardinalSpline.h"
#include "vtkCellLocator.h"
#include "vtkCommand.h"
#include "vtkDataArray.h"
#include "vtkDataSet.h"
#include "vtkDijkstraGraphGeodesicPath.h"
#include "vtkGenericCell.h"
#include "vtkIdList.h"
#include "vtkKochanekSpline.h"
#include "vtkMath.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkSmartPointer.h"
#include "vtkStaticPointLocator.h"
#include "vtkStringArray.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

vtkStandardNewMacro(vtkKivoMarkupsCurveNode);

namespace
{
using Point = std::array<double, 3>;

/// Most interpolated points of a curve.
const size_t MaximumNumberOfCurvePoints = 1000000;

// The index of a name is the enum value it stands for, so the order here must follow the enum.
// WriteXML stores these names, so renaming one makes ReadXMLAttributes skip that setting in scenes
// saved earlier.
const char* const CurveTypeNames[] = { "linear", "spline", "kochanekSpline", "polynomial",
                                       "shortestDistanceOnSurface" };
const char* const CostFunctionNames[] = { "distance", "additive", "multiplicative",
                                          "inverseSquared" };

template<size_t Count>
const char* NameOf(const char* const (&names)[Count], int value)
{
  // A value outside the table gives an empty string, not null, so the result can be streamed or
  // stored without a check.
  return value >= 0 && value < static_cast<int>(Count) ? names[value] : "";
}

template<size_t Count>
int ValueOf(const char* const (&names)[Count], const char* name)
{
  // The null test sits in the loop condition, so a null name ends in -1 like an unknown one. The
  // match is exact: "spline" gives 1, "Spline" gives -1.
  for (int value = 0; name && value < static_cast<int>(Count); ++value)
  {
    if (std::strcmp(name, names[value]) == 0)
    {
      return value;
    }
  }
  return -1;
}

double Distance(const Point& a, const Point& b)
{
  return std::sqrt(vtkMath::Distance2BetweenPoints(a.data(), b.data()));
}

/// Solves the small square system in place (Gaussian elimination with partial pivoting); false
/// when it is singular.
bool Solve(std::vector<std::vector<double>>& a, std::vector<double>& b)
{
  // On success b holds the solution and a is used up. For rows (0, 2) and (4, 2) with b = (4, 10),
  // the rows are swapped so that 4 is the pivot; going back up then gives b[1] = 4 / 2 = 2 and
  // b[0] = (10 - 2 * 2) / 4 = 1.5.
  const size_t n = b.size();
  for (size_t column = 0; column < n; ++column)
  {
    size_t pivot = column;
    for (size_t row = column + 1; row < n; ++row)
    {
      if (std::abs(a[row][column]) > std::abs(a[pivot][column]))
      {
        pivot = row;
      }
    }
    // This is the largest entry left in the column, so when it is practically zero no row swap can
    // help and the division below would fail. By then a and b may be partly changed, so b must not
    // be used after a false result.
    if (std::abs(a[pivot][column]) < 1e-300)
    {
      return false;
    }
    std::swap(a[pivot], a[column]);
    std::swap(b[pivot], b[column]);
    for (size_t row = column + 1; row < n; ++row)
    {
      const double factor = a[row][column] / a[column][column];
      for (size_t k = column; k < n; ++k)
      {
        a[row][k] -= factor * a[column][k];
      }
      b[row] -= factor * b[column];
    }
  }
  // From the last row up, b[k] already holds the solved unknowns for k > row. The test comes
  // before the decrement, so the unsigned row still reaches 0 without wrapping.
  for (size_t row = n; row-- > 0;)
  {
    double sum = b[row];
    for (size_t k = row + 1; k < n; ++k)
    {
      sum -= a[row][k] * b[k];
    }
    b[row] = sum / a[row][row];
  }
  return true;
}

/// Dijkstra's path whose edge cost weighs the distance with a weight per model point.
class vtkWeightedGeodesicPath : public vtkDijkstraGraphGeodesicPath
{
public:
  static vtkWeightedGeodesicPath* New();
  vtkTypeMacro(vtkWeightedGeodesicPath, vtkDijkstraGraphGeodesicPath);

  int CostFunctionType = vtkKivoMarkupsCurveNode::SurfaceCostFunctionTypeDistance;
  vtkSmartPointer<vtkDataArray> Weights;

protected:
  vtkWeightedGeodesicPath() = default;
  ~vtkWeightedGeodesicPath() override = default;

  // The cost of an edge depends on the weight of the point it leads to, v, and not on u, so it can
  // differ by direction. With a distance of 2 and a weight of 4 the cost is 6 when additive, 8
  // when multiplicative and 2 / 16 = 0.125 when inverse squared.
  double CalculateStaticEdgeCost(vtkDataSet* inData, vtkIdType u, vtkIdType v) override
  {
    double p1[3];
    double p2[3];
    inData->GetPoint(u, p1);
    inData->GetPoint(v, p2);
    const double distance = std::sqrt(vtkMath::Distance2BetweenPoints(p1, p2));
    // Without weights, or for a point past their end, the plain distance is the cost whatever the
    // cost function type.
    if (!this->Weights || v >= this->Weights->GetNumberOfTuples())
    {
      return distance;
    }
    double weight = this->Weights->GetComponent(v, 0);
    // An expression can yield NaN or infinity at some points, for example from a division by zero.
    // Reading these as 0 keeps them out of the comparisons between path costs.
    if (!std::isfinite(weight))
    {
      weight = 0.0;
    }
    double cost = distance;
    switch (this->CostFunctionType)
    {
      case vtkKivoMarkupsCurveNode::SurfaceCostFunctionTypeAdditive:
        cost = distance + weight;
        break;
      case vtkKivoMarkupsCurveNode::SurfaceCostFunctionTypeMultiplicative:
        cost = distance * weight;
        break;
      case vtkKivoMarkupsCurveNode::SurfaceCostFunctionTypeInverseSquared:
        cost = weight != 0.0 ? distance / (weight * weight) : std::numeric_limits<double>::max();
        break;
      default:
        break;
    }
    // The search needs costs that are not negative.
    return std::isfinite(cost) ? std::max(0.0, cost) : std::numeric_limits<double>::max();
  }

private:
  vtkWeightedGeodesicPath(const vtkWeightedGeodesicPath&) = delete;
  void operator=(const vtkWeightedGeodesicPath&) = delete;
};
vtkStandardNewMacro(vtkWeightedGeodesicPath);

/// Whether the name can stand as a variable in a weighting function.
bool IsIdentifier(const char* name)
{
  // The casts are needed because std::isalpha and std::isalnum are undefined for negative char
  // values, which bytes of non-ASCII names can have. "_x1" passes; "1x", "my array" and an empty
  // name do not.
  if (!name || !(std::isalpha(static_cast<unsigned char>(*name)) || *name == '_'))
  {
    return false;
  }
  for (const char* c = name; *c; ++c)
  {
    if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_')
    {
      return false;
    }
  }
  return true;
}

/// The point number of a control point ID, or 0 when the ID is not a plain number.
int NumberOfID(const std::string& id)
{
  // Nine digits fit in an int, as 999999999 is below 2147483647, so std::stoi cannot overflow
  // here. "12" gives 12, while "1a" and a ten-digit ID give 0.
  if (id.empty() || id.size() > 9 ||
      !std::all_of(id.begin(), id.end(),
                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
  {
    return 0;
  }
  return std::stoi(id);
}
} // namespace

//----------------------------------------------------------------------------
class vtkKivoMarkupsCurveNode::vtkCurveInternals
{
public:
  // vtkPoints stores floats unless told otherwise; doubles keep the control point positions exact
  // in the curve.
  vtkCurveInternals() { this->CurvePoints->SetDataTypeToDouble(); }

  vtkNew<vtkPoints> CurvePoints;
  // Cleared by whatever changes the curve and set again by GetCurvePointsWorld. While it is false,
  // CurvePoints still holds the previous curve and must not be read directly.
  bool CurveUpToDate = false;

  // The constraint surface in world coordinates, with what it was made from: the model (only
  // compared, never followed: it may be gone) and its modification time.
  const vtkKivoModelNode* SurfaceModel = nullptr;
  vtkMTimeType SurfaceModelTime = 0;
  // True also when the model was looked at and found unusable; Surface is null in that case, so
  // this flag alone does not say that there is a surface.
  bool SurfaceUpToDate = false;
  vtkSmartPointer<vtkPolyData> Surface;
  // The two locators answer different questions: this one finds the nearest place anywhere on a
  // cell, for moving curve points onto the surface, while PointLocator finds the nearest mesh
  // point, because the path search runs from vertex to vertex.
  vtkSmartPointer<vtkCellLocator> CellLocator;
  vtkSmartPointer<vtkStaticPointLocator> PointLocator;
  vtkSmartPointer<vtkWeightedGeodesicPath> Path;
  // In world units, and derived from the size of the surface, so it is only meaningful after
  // UpdateSurface has returned true.
  double SearchRadius = 0.0;

  /// Builds (when needed) the world surface of the constraint model with its locators, path
  /// search and weights; false without a usable model.
  bool UpdateSurface(vtkKivoMarkupsCurveNode* self);
};

//----------------------------------------------------------------------------
vtkKivoMarkupsCurveNode::vtkKivoMarkupsCurveNode()
  : SurfaceDistanceWeightingFunction("activeScalar")
  , CurveInternals(new vtkCurveInternals)
{
  // The model's mesh, transform and removal all change the curve.
  this->AddNodeReferenceRole(GetSurfaceConstraintNodeReferenceRole(),
                             { vtkCommand::ModifiedEvent, TransformModifiedEvent });
  // Derived classes add their own measurements after this one, since their constructors run later.
  vtkNew<vtkKivoMeasurementLength> length;
  this->AddMeasurement(length);
}

// Defined here, where vtkCurveInternals is a complete type, so that its owner can delete it.
vtkKivoMarkupsCurveNode::~vtkKivoMarkupsCurveNode() = default;

void vtkKivoMarkupsCurveNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "CurveType: " << GetCurveTypeAsString(this->CurveType) << "\n";
  os << indent
     << "NumberOfPointsPerInterpolatingSegment: " << this->NumberOfPointsPerInterpolatingSegment
     << "\n";
  os << indent << "SurfaceCostFunctionType: "
     << GetSurfaceCostFunctionTypeAsString(this->SurfaceCostFunctionType) << "\n";
  os << indent << "SurfaceDistanceWeightingFunction: " << this->SurfaceDistanceWeightingFunction
     << "\n";
  os << indent << "SurfaceConstraintMaximumSearchRadiusTolerance: "
     << this->SurfaceConstraintMaximumSearchRadiusTolerance << "\n";
  // Asking for the points can rebuild the curve, so printing a node may change its cache.
  os << indent << "CurvePoints: " << this->GetCurvePointsWorld()->GetNumberOfPoints() << "\n";
}

vtkKivoNode* vtkKivoMarkupsCurveNode::CreateNodeInstance()
{
  return vtkKivoMarkupsCurveNode::New();
}

std::string vtkKivoMarkupsCurveNode::GetTypeDisplayName()
{
  return vtkKivoTr("vtkKivoMarkupsCurveNode", "Open Curve");
}

//----------------------------------------------------------------------------
const char* vtkKivoMarkupsCurveNode::GetCurveTypeAsString(int curveType)
{
  return NameOf(CurveTypeNames, curveType);
}

int vtkKivoMarkupsCurveNode::GetCurveTypeFromString(const char* name)
{
  return ValueOf(CurveTypeNames, name);
}

const char* vtkKivoMarkupsCurveNode::GetSurfaceCostFunctionTypeAsString(int costFunctionType)
{
  return NameOf(CostFunctionNames, costFunctionType);
}

int vtkKivoMarkupsCurveNode::GetSurfaceCostFunctionTypeFromString(const char* name)
{
  return ValueOf(CostFunctionNames, name);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsCurveNode::CurveSettingsModified()
{
  // The flag has to be cleared before the measurements are updated; a measurement that asks for
  // the curve points would otherwise get the old ones. Modified comes last, so observers find both
  // curve and measurements refreshed.
  this->CurveInternals->CurveUpToDate = false;
  this->UpdateAllMeasurements();
  this->Modified();
}

void vtkKivoMarkupsCurveNode::SetCurveType(int curveType)
{
  if (curveType < CurveTypeLinear || curveType >= CurveType_Last)
  {
    vtkWarningMacro("SetCurveType: unknown curve type " << curveType);
    return;
  }
  if (curveType != this->CurveType)
  {
    this->CurveType = curveType;
    this->CurveSettingsModified();
  }
}

void vtkKivoMarkupsCurveNode::SetNumberOfPointsPerInterpolatingSegment(int count)
{
  if (count < 1)
  {
    vtkWarningMacro("SetNumberOfPointsPerInterpolatingSegment: " << count << " is below 1");
    return;
  }
  if (count != this->NumberOfPointsPerInterpolatingSegment)
  {
    this->NumberOfPointsPerInterpolatingSegment = count;
    this->CurveSettingsModified();
  }
}

void vtkKivoMarkupsCurveNode::SetSurfaceCostFunctionType(int costFunctionType)
{
  if (costFunctionType < SurfaceCostFunctionTypeDistance ||
      costFunctionType >= SurfaceCostFunctionType_Last)
  {
    vtkWarningMacro("SetSurfaceCostFunctionType: unknown cost function type " << costFunctionType);
    return;
  }
  if (costFunctionType != this->SurfaceCostFunctionType)
  {
    this->SurfaceCostFunctionType = costFunctionType;
    // The cost function type is copied into the path search, and the weights are computed, only
    // when UpdateSurface builds them. Clearing the curve flag alone would repeat the old search.
    this->CurveInternals->SurfaceUpToDate = false;
    this->CurveSettingsModified();
  }
}

void vtkKivoMarkupsCurveNode::SetSurfaceDistanceWeightingFunction(const char* function)
{
  const std::string text = function ? function : "";
  if (text != this->SurfaceDistanceWeightingFunction)
  {
    this->SurfaceDistanceWeightingFunction = text;
    this->CurveInternals->SurfaceUpToDate = false;
    this->CurveSettingsModified();
  }
}

void vtkKivoMarkupsCurveNode::SetSurfaceConstraintMaximumSearchRadiusTolerance(double tolerance)
{
  if (!std::isfinite(tolerance) || tolerance < 0.0)
  {
    vtkWarningMacro("SetSurfaceConstraintMaximumSearchRadiusTolerance: " << tolerance
                                                                         << " is refused");
    return;
  }
  if (tolerance != this->SurfaceConstraintMaximumSearchRadiusTolerance)
  {
    this->SurfaceConstraintMaximumSearchRadiusTolerance = tolerance;
    // The search radius is worked out from the tolerance in UpdateSurface, so the surface has to
    // be prepared again.
    this->CurveInternals->SurfaceUpToDate = false;
    this->CurveSettingsModified();
  }
}

//----------------------------------------------------------------------------
vtkKivoModelNode* vtkKivoMarkupsCurveNode::GetSurfaceConstraintNode()
{
  return vtkKivoModelNode::SafeDownCast(
    this->GetNodeReference(GetSurfaceConstraintNodeReferenceRole()));
}

void vtkKivoMarkupsCurveNode::SetAndObserveSurfaceConstraintNode(vtkKivoModelNode* modelNode)
{
  // The reference is kept as a node ID, which is looked up in this node's own scene, so a model
  // from elsewhere would not be found or could be mistaken for another node. While this node has
  // no scene the check is skipped. A null model clears the reference.
  if (modelNode && this->GetScene() && modelNode->GetScene() != this->GetScene())
  {
    vtkWarningMacro("SetAndObserveSurfaceConstraintNode: the model is not in this node's scene");
    return;
  }
  this->SetAndObserveNodeReferenceID(GetSurfaceConstraintNodeReferenceRole(),
                                     modelNode ? modelNode->GetID() : nullptr);
}

void vtkKivoMarkupsCurveNode::OnNodeReferenceChanged(const char* role, vtkKivoNode* referencedNode)
{
  if (role && std::strcmp(role, GetSurfaceConstraintNodeReferenceRole()) == 0)
  {
    // Both flags go before the measurements are updated, for the same reason as in
    // CurveSettingsModified. Other roles leave the cache alone and go straight to the superclass.
    this->CurveInternals->SurfaceUpToDate = false;
    this->CurveInternals->CurveUpToDate = false;
    this->UpdateAllMeasurements();
  }
  this->Superclass::OnNodeReferenceChanged(role, referencedNode);
}

void vtkKivoMarkupsCurveNode::ProcessKivoEvents(vtkObject* caller, unsigned long event,
                                                void* callData)
{
  if (caller && caller == this->GetNodeReference(GetSurfaceConstraintNodeReferenceRole()) &&
      (event == vtkCommand::ModifiedEvent || event == TransformModifiedEvent))
  {
    // The cached surface is a copy in world coordinates, so a moved transform makes it stale just
    // as an edited mesh does.
    this->CurveInternals->SurfaceUpToDate = false;
    this->CurveSettingsModified();
    return;
  }
  this->Superclass::ProcessKivoEvents(caller, event, callData);
}

void vtkKivoMarkupsCurveNode::OnControlPointsModified()
{
  // Cleared ahead of the superclass call, so that anything it triggers already sees the new curve.
  // The surface stays valid, as it does not depend on the control points; dragging a point
  // therefore does not rebuild the locators.
  this->CurveInternals->CurveUpToDate = false;
  this->Superclass::OnControlPointsModified();
}

//----------------------------------------------------------------------------
namespace
{
/// The model's surface in world coordinates, or null when it has no polygons.
vtkSmartPointer<vtkPolyData> WorldSurface(vtkKivoModelNode* model)
{
  vtkPolyData* mesh = model ? model->GetPolyData() : nullptr;
  if (!mesh || mesh->GetNumberOfPoints() < 3 || mesh->GetNumberOfPolys() < 1)
  {
    return nullptr;
  }
  auto surface = vtkSmartPointer<vtkPolyData>::New();
  // The points are overwritten with world positions below, so this must be a copy: a shared mesh
  // would have the model itself moved.
  surface->DeepCopy(mesh);
  if (model->GetParentTransformNode())
  {
    vtkPoints* points = surface->GetPoints();
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i)
    {
      double local[3];
      double world[3];
      points->GetPoint(i, local);
      model->TransformPointToWorld(local, world);
      points->SetPoint(i, world);
    }
  }
  return surface;
}
} // namespace

//----------------------------------------------------------------------------
vtkPoints* vtkKivoMarkupsCurveNode::GetCurvePointsWorld()
{
  vtkCurveInternals* internals = this->CurveInternals.get();
  // A removed model leaves its reference unresolved without telling this node.
  vtkKivoModelNode* model = this->GetSurfaceConstraintNode();
  // The pointer is compared without being followed, since the model it named may be deleted. A
  // removed model shows up as null against the old pointer, and a changed one by its modification
  // time.
  if (model != internals->SurfaceModel ||
      (model && model->GetMTime() != internals->SurfaceModelTime))
  {
    internals->SurfaceUpToDate = false;
    internals->CurveUpToDate = false;
  }
  if (internals->CurveUpToDate)
  {
    return internals->CurvePoints;
  }
  // Set before the build, so that the early return for a curve without points also counts as up to
  // date.
  internals->CurveUpToDate = true;
  vtkPoints* curve = internals->CurvePoints;
  // The same vtkPoints object is refilled on each rebuild and stays owned by this node. A caller
  // that needs the points beyond the next change has to copy them, as ResampleCurveWorld does.
  curve->Reset();

  // Defined control points, consecutive coinciding ones counted once.
  const bool closed = this->GetCurveClosed();
  std::vector<Point> points;
  for (int n = 0; n < this->GetNumberOfControlPoints(); ++n)
  {
    if (this->GetNthControlPointPositionStatus(n) != PositionDefined)
    {
      continue;
    }
    Point world;
    this->GetNthControlPointPositionWorld(n, world.data());
    // The comparison is exact, without a tolerance. Repeated points would give chord pieces of
    // zero length and so two spline knots at the same parameter. Control points A, B, B, C leave
    // A, B, C; A, B, A stays as it is for an open curve.
    if (points.empty() || world != points.back())
    {
      points.push_back(world);
    }
  }
  // A closed curve returns to its first point by itself, so an equal last point would add a
  // closing piece of zero length. A, B, C, A becomes A, B, C.
  if (closed && points.size() > 1 && points.front() == points.back())
  {
    points.pop_back();
  }
  if (points.empty())
  {
    return curve;
  }
  const bool hasSurface = internals->UpdateSurface(this);
  const size_t count = points.size();
  // Closed curves go back to their first point.
  const size_t segments = closed ? count : count - 1;
  // The index wraps, so for a closed curve corner(count) is the first point again. An open curve
  // has one segment fewer and never reaches the wrap.
  auto corner = [&points, count](size_t i) -> const Point& { return points[i % count]; };
  // However many points a segment asks for, a curve stays within a bounded size.
  const int perSegment = static_cast<int>(std::max<size_t>(
    1, std::min<size_t>(static_cast<size_t>(this->NumberOfPointsPerInterpolatingSegment),
                        MaximumNumberOfCurvePoints / std::max<size_t>(1, segments))));

  // chord[i] is the straight-line distance travelled up to corner i, used as the curve parameter.
  // For (0,0,0), (3,0,0), (3,4,0) it is 0, 3, 7, and a closed curve adds 12 for the way back of
  // length 5.
  std::vector<double> chord(segments + 1, 0.0);
  for (size_t i = 0; i < segments; ++i)
  {
    chord[i + 1] = chord[i] + Distance(corner(i), corner(i + 1));
  }

  // A single point is handled first, for open and closed curves alike, so the branches below can
  // count on at least two different points and one segment. Two points with a spline type fall
  // through to the straight lines at the end.
  if (count == 1)
  {
    curve->InsertNextPoint(points[0].data());
  }
  else if ((this->CurveType == CurveTypeCardinalSpline ||
            this->CurveType == CurveTypeKochanekSpline) &&
           count > 2)
  {
    vtkSmartPointer<vtkSpline> splines[3];
    for (auto& spline : splines)
    {
      if (this->CurveType == CurveTypeCardinalSpline)
      {
        spline = vtkSmartPointer<vtkCardinalSpline>::New();
      }
      else
      {
        spline = vtkSmartPointer<vtkKochanekSpline>::New();
      }
      spline->SetClosed(closed);
      // The closing piece has no knot of its own, as the first point is added only once. The range
      // tells the spline how long that piece is, so it is back at the start when t reaches
      // chord[segments].
      if (closed)
      {
        spline->SetParametricRange(0.0, chord[segments]);
      }
    }
    // The knots are the chord lengths: the spline passes through each point there.
    for (size_t i = 0; i < count; ++i)
    {
      for (int c = 0; c < 3; ++c)
      {
        splines[c]->AddPoint(chord[i], points[i][static_cast<size_t>(c)]);
      }
    }
    for (auto& spline : splines)
    {
      spline->Compute();
    }
    for (size_t i = 0; i < segments; ++i)
    {
      // perSegment is the wanted number cut down to the limit: 10 points asked for over 200000
      // segments become min(10, 1000000 / 200000) = 5. Each segment writes its start but not its
      // end, which is the start of the next.
      for (int k = 0; k < perSegment; ++k)
      {
        // Steps evenly within the segment: from chord 3 to 7 with four points per segment, t is 3,
        // 4, 5 and 6.
        const double t = chord[i] + (chord[i + 1] - chord[i]) * k / perSegment;
        double point[3];
        for (int c = 0; c < 3; ++c)
        {
          // The first point of a segment is taken from the control point itself, so the curve
          // meets it exactly and not just up to rounding.
          point[c] = k == 0 ? corner(i)[static_cast<size_t>(c)] : splines[c]->Evaluate(t);
        }
        curve->InsertNextPoint(point);
      }
    }
    // The end that the loop leaves out: the last point of an open curve, or the first point again
    // for a closed one.
    curve->InsertNextPoint(corner(segments).data());
  }
  else if (this->CurveType == CurveTypePolynomial)
  {
    // Least squares over the normalised chord length; a closed curve fits its first point
    // again at the end and is joined back to its start.
    const size_t samples = segments + 1;
    // A cubic at most, and never more coefficients than samples, or the system would have no
    // unique solution. Two points of an open curve give degree 1, a straight line; three give a
    // parabola through all of them.
    const size_t degree = std::min<size_t>(3, samples - 1);
    const double total = chord[segments] > 0.0 ? chord[segments] : 1.0;
    std::vector<std::vector<double>> normal(degree + 1, std::vector<double>(degree + 1, 0.0));
    std::vector<std::vector<double>> rightSides(3, std::vector<double>(degree + 1, 0.0));
    // Sums up the normal equations: entry (row, column) is the sum of s to the power row + column,
    // and the right side is the sum of s to the power row times the coordinate. Dividing by the
    // total length keeps s between 0 and 1, so high powers do not grow out of scale.
    for (size_t i = 0; i < samples; ++i)
    {
      const double s = chord[i] / total;
      std::vector<double> powers(2 * degree + 1, 1.0);
      for (size_t p = 1; p < powers.size(); ++p)
      {
        powers[p] = powers[p - 1] * s;
      }
      for (size_t row = 0; row <= degree; ++row)
      {
        for (size_t column = 0; column <= degree; ++column)
        {
          normal[row][column] += powers[row + column];
        }
        for (size_t c = 0; c < 3; ++c)
        {
          rightSides[c][row] += powers[row] * corner(i)[c];
        }
      }
    }
    bool solved = true;
    for (auto& rightSide : rightSides)
    {
      // The three axes share one matrix but Solve destroys what it is given, so each axis works on
      // a copy.
      auto system = normal;
      solved = solved && Solve(system, rightSide);
    }
    const size_t total_samples = segments * static_cast<size_t>(perSegment);
    for (size_t k = 0; k <= total_samples; ++k)
    {
      const double s = static_cast<double>(k) / total_samples;
      double point[3];
      for (size_t c = 0; c < 3; ++c)
      {
        double value = 0.0;
        // Evaluates the polynomial from the highest coefficient down. Coefficients 1, 2, 3 at s =
        // 0.5 give 3, then 3 * 0.5 + 2 = 3.5, then 3.5 * 0.5 + 1 = 2.75.
        for (size_t p = degree + 1; p-- > 0;)
        {
          value = value * s + rightSides[c][p];
        }
        point[c] = solved ? value : corner(0)[c];
      }
      curve->InsertNextPoint(point);
    }
    // The fit does not have to end where it began, so a closed curve gets one more straight piece
    // to its first computed point.
    if (closed)
    {
      double first[3];
      curve->GetPoint(0, first);
      curve->InsertNextPoint(first);
    }
  }
  else if (this->CurveType == CurveTypeShortestDistanceOnSurface && hasSurface)
  {
    vtkStaticPointLocator* locator = internals->PointLocator;
    // Gives the mesh point nearest to a control point, or -1 when there is none within the search
    // radius.
    auto surfacePoint = [&](const Point& point) -> vtkIdType
    {
      double position[3] = { point[0], point[1], point[2] };
      double distance2 = 0.0;
      vtkIdType id =
        locator->FindClosestPointWithinRadius(internals->SearchRadius, position, distance2);
      return id;
    };
    for (size_t i = 0; i < segments; ++i)
    {
      const vtkIdType start = surfacePoint(corner(i));
      const vtkIdType end = surfacePoint(corner(i + 1));
      vtkIdList* ids = nullptr;
      // Equal ends are left out because there is no path to search; they are handled below.
      if (start >= 0 && end >= 0 && start != end)
      {
        internals->Path->SetStartVertex(start);
        internals->Path->SetEndVertex(end);
        internals->Path->Update();
        ids = internals->Path->GetIdList();
      }
      std::vector<Point> path;
      if (ids && ids->GetNumberOfIds() > 1)
      {
        // The ID list belongs to the path search and is refilled by the next Update, so the
        // positions are copied out now.
        for (vtkIdType j = 0; j < ids->GetNumberOfIds(); ++j)
        {
          Point point;
          internals->Surface->GetPoint(ids->GetId(j), point.data());
          path.push_back(point);
        }
        // The search lists the path from its end.
        if (ids->GetId(0) == end)
        {
          std::reverse(path.begin(), path.end());
        }
      }
      else if (start >= 0 && start == end)
      {
        Point point;
        internals->Surface->GetPoint(start, point.data());
        // Two equal points keep the rule that a path has a start and an end, so that a later
        // segment still adds its end after its start is dropped below.
        path = { point, point };
      }
      else
      {
        // Off the surface or no path on it: a straight segment.
        path = { corner(i), corner(i + 1) };
      }
      // The segment before has already written a point for the shared joint, so only the first
      // segment writes its start.
      for (size_t j = i == 0 ? 0 : 1; j < path.size(); ++j)
      {
        curve->InsertNextPoint(path[j].data());
      }
    }
  }
  else
  {
    // Straight lines from corner to corner. Besides the linear type this serves splines with two
    // points and the surface type when there is no usable model.
    for (size_t i = 0; i <= segments; ++i)
    {
      curve->InsertNextPoint(corner(i).data());
    }
  }

  // The other types keep to the model's surface where it is near.
  if (hasSurface && this->CurveType != CurveTypeShortestDistanceOnSurface)
  {
    vtkNew<vtkGenericCell> cell;
    for (vtkIdType i = 0; i < curve->GetNumberOfPoints(); ++i)
    {
      double point[3];
      double closest[3];
      vtkIdType cellId = -1;
      int subId = 0;
      double distance2 = 0.0;
      curve->GetPoint(i, point);
      // Points with no surface inside the radius stay where they were, so one curve can lie partly
      // on the model and partly off it. Only the generated points are moved; the lines between
      // them can still cut through the surface.
      if (internals->CellLocator->FindClosestPointWithinRadius(
            point, internals->SearchRadius, closest, cell, cellId, subId, distance2))
      {
        curve->SetPoint(i, closest);
      }
    }
  }
  curve->Modified();
  return curve;
}

//----------------------------------------------------------------------------
bool vtkKivoMarkupsCurveNode::vtkCurveInternals::UpdateSurface(vtkKivoMarkupsCurveNode* self)
{
  vtkCurveInternals* internals = this;
  vtkKivoModelNode* model = self->GetSurfaceConstraintNode();
  // An unusable model is remembered too: the second call returns false at once and does not
  // examine the mesh again.
  if (internals->SurfaceUpToDate && model == internals->SurfaceModel)
  {
    return internals->Surface != nullptr;
  }
  internals->SurfaceUpToDate = true;
  internals->SurfaceModel = model;
  internals->SurfaceModelTime = model ? model->GetMTime() : 0;
  internals->Surface = WorldSurface(model);
  // Dropped before the early return, so locators and path of an earlier model cannot outlive their
  // surface.
  internals->CellLocator = nullptr;
  internals->PointLocator = nullptr;
  internals->Path = nullptr;
  if (!internals->Surface)
  {
    return false;
  }
  double bounds[6];
  internals->Surface->GetBounds(bounds);
  const double diagonal = std::sqrt((bounds[1] - bounds[0]) * (bounds[1] - bounds[0]) +
                                    (bounds[3] - bounds[2]) * (bounds[3] - bounds[2]) +
                                    (bounds[5] - bounds[4]) * (bounds[5] - bounds[4]));
  // The tolerance is a fraction of the bounding box diagonal. A box of 30 by 40 by 0 has a
  // diagonal of 50, so a tolerance of 0.25 lets points be up to 12.5 away.
  internals->SearchRadius = diagonal * self->GetSurfaceConstraintMaximumSearchRadiusTolerance();

  internals->CellLocator = vtkSmartPointer<vtkCellLocator>::New();
  internals->CellLocator->SetDataSet(internals->Surface);
  internals->CellLocator->BuildLocator();
  internals->PointLocator = vtkSmartPointer<vtkStaticPointLocator>::New();
  internals->PointLocator->SetDataSet(internals->Surface);
  internals->PointLocator->BuildLocator();

  internals->Path = vtkSmartPointer<vtkWeightedGeodesicPath>::New();
  internals->Path->SetInputData(internals->Surface);
  // Ends a search as soon as the end vertex is reached, which saves visiting the rest of a large
  // mesh for a short segment.
  internals->Path->StopWhenEndReachedOn();
  internals->Path->CostFunctionType = self->GetSurfaceCostFunctionType();
  if (self->GetSurfaceCostFunctionType() !=
      vtkKivoMarkupsCurveNode::SurfaceCostFunctionTypeDistance)
  {
    // Weights per model point from the function of the model's point scalars.
    vtkNew<vtkArrayCalculator> calculator;
    calculator->SetInputData(internals->Surface);
    calculator->SetAttributeTypeToPointData();
    vtkPointData* pointData = internals->Surface->GetPointData();
    // The active scalars are offered under the fixed name "activeScalar", so a function need not
    // know the array's real name. They need a name of their own, because the calculator finds its
    // arrays by name.
    vtkDataArray* active = pointData->GetScalars();
    if (active && active->GetName() && active->GetNumberOfComponents() == 1)
    {
      calculator->AddScalarVariable("activeScalar", active->GetName(), 0);
    }
    for (int i = 0; i < pointData->GetNumberOfArrays(); ++i)
    {
      vtkDataArray* array = pointData->GetArray(i);
      // Arrays with one component can also be used under their own names if these are valid
      // variables. One called "activeScalar" is passed over, so it cannot redefine the variable
      // set above.
      if (array && array->GetNumberOfComponents() == 1 && IsIdentifier(array->GetName()) &&
          std::strcmp(array->GetName(), "activeScalar") != 0)
      {
        calculator->AddScalarVariable(array->GetName(), array->GetName(), 0);
      }
    }
    calculator->SetFunction(self->GetSurfaceDistanceWeightingFunction());
    calculator->SetResultArrayName("CurveWeights");
    calculator->SetResultArrayType(VTK_DOUBLE);
    // A function that does not evaluate leaves the distance alone as the cost.
    bool failed = false;
    vtkNew<vtkCallbackCommand> onError;
    onError->SetClientData(&failed);
    // A lambda converts to the plain function pointer VTK expects only if it captures nothing, so
    // the flag is handed over as client data.
    onError->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                         { *static_cast<bool*>(clientData) = true; });
    calculator->AddObserver(vtkCommand::ErrorEvent, onError);
    calculator->AddObserver(vtkCommand::WarningEvent, onError);
    // Without named active scalars or without a function the calculator is not run at all, and the
    // fallback below applies.
    if (!active || !active->GetName() || !*self->GetSurfaceDistanceWeightingFunction())
    {
      failed = true;
    }
    else
    {
      calculator->Update();
    }
    vtkDataSet* output = failed ? nullptr : vtkDataSet::SafeDownCast(calculator->GetOutput());
    vtkDataArray* weights = output ? output->GetPointData()->GetArray("CurveWeights") : nullptr;
    if (weights)
    {
      // Weights is a smart pointer, so the array stays alive when the calculator goes out of
      // scope.
      internals->Path->Weights = weights;
    }
    else
    {
      vtkWarningWithObjectMacro(self, "The weighting function \""
                                        << self->GetSurfaceDistanceWeightingFunction()
                                        << "\" cannot be evaluated on the model's point scalars; "
                                        << "the curve follows the distance alone");
      // The type is changed in the path search only. The node keeps its own setting, which is
      // tried again at the next surface rebuild.
      internals->Path->CostFunctionType = vtkKivoMarkupsCurveNode::SurfaceCostFunctionTypeDistance;
    }
  }
  return true;
}

//----------------------------------------------------------------------------
double vtkKivoMarkupsCurveNode::GetCurveLengthWorld(vtkIdType startCurvePointIndex,
                                                    vtkIdType numberOfCurvePoints)
{
  vtkPoints* curve = this->GetCurvePointsWorld();
  const vtkIdType count = curve->GetNumberOfPoints();
  const vtkIdType start = std::max<vtkIdType>(0, startCurvePointIndex);
  // The count is of points, not segments, and a negative one means up to the end. For points at x
  // = 0, 1, 3, 6, start 1 and count 2 measure from 1 to 3, which is 2. A range with fewer than two
  // points has length 0.
  const vtkIdType end =
    numberOfCurvePoints < 0 ? count : std::min<vtkIdType>(count, start + numberOfCurvePoints);
  double length = 0.0;
  double previous[3];
  for (vtkIdType i = start; i < end; ++i)
  {
    double point[3];
    curve->GetPoint(i, point);
    if (i > start)
    {
      length += std::sqrt(vtkMath::Distance2BetweenPoints(previous, point));
    }
    std::copy(point, point + 3, previous);
  }
  return length;
}

//----------------------------------------------------------------------------
bool vtkKivoMarkupsCurveNode::ResampleCurveWorld(double controlPointDistance)
{
  if (!std::isfinite(controlPointDistance) || controlPointDistance <= 0.0)
  {
    vtkWarningMacro("ResampleCurveWorld: the distance " << controlPointDistance
                                                        << " is not positive; nothing changed");
    return false;
  }
  if (this->GetNumberOfDefinedControlPoints() < 2)
  {
    vtkWarningMacro("ResampleCurveWorld: the curve has fewer than two defined points; nothing "
                    "changed");
    return false;
  }
  vtkNew<vtkPoints> curve;
  // A private copy, because the cached points would be refilled once the control points are
  // replaced.
  curve->DeepCopy(this->GetCurvePointsWorld());
  const double length = this->GetCurveLengthWorld();
  if (!(length > 0.0))
  {
    vtkWarningMacro("ResampleCurveWorld: the curve has no length; nothing changed");
    return false;
  }
  const bool closed = this->GetCurveClosed();
  const double segmentsExact = length / controlPointDistance;
  if (segmentsExact > 1e7)
  {
    vtkWarningMacro("ResampleCurveWorld: the distance " << controlPointDistance
                                                        << " gives too many points");
    return false;
  }
  // The spacing is adjusted to fit a whole number of steps. A length of 10 with a distance of 3
  // gives 3.33, rounded to 3 segments with a step of 3.33. An open curve then needs 4 points; a
  // closed one needs 3, as its end is its start.
  const long segments = std::max(1L, std::lround(segmentsExact));
  const double step = length / static_cast<double>(segments);
  const long newCount = closed ? segments : segments + 1;
  // Checked before anything is changed, so a refusal leaves the node as it was. A negative maximum
  // means that there is no limit.
  if ((this->FixedNumberOfControlPoints && newCount != this->GetNumberOfControlPoints()) ||
      (this->MaximumNumberOfControlPoints >= 0 && newCount > this->MaximumNumberOfControlPoints))
  {
    vtkWarningMacro("ResampleCurveWorld: the node cannot take " << newCount << " points");
    return false;
  }

  // Walk along the curve, placing a point at every step.
  std::vector<Point> resampled;
  resampled.reserve(static_cast<size_t>(newCount));
  Point previous;
  curve->GetPoint(0, previous.data());
  resampled.push_back(previous);
  double walked = 0.0;
  // walked is the length up to previous. An open curve stops one point early here, because its
  // last point is added separately.
  for (vtkIdType i = 1; i < curve->GetNumberOfPoints() &&
                        static_cast<long>(resampled.size()) < (closed ? newCount : newCount - 1);
       ++i)
  {
    Point next;
    curve->GetPoint(i, next.data());
    const double segmentLength = Distance(previous, next);
    // A long piece can take several points and a short one none. The target is the number of
    // points placed so far times the step, so rounding errors do not add up. With points at x = 0,
    // 3, 10 and a step of 2.5, the first piece takes 2.5 and the second takes 5 and 7.5.
    while (static_cast<long>(resampled.size()) < (closed ? newCount : newCount - 1) &&
           walked + segmentLength >= static_cast<double>(resampled.size()) * step)
    {
      const double t = segmentLength > 0.0
                         ? (static_cast<double>(resampled.size()) * step - walked) / segmentLength
                         : 0.0;
      Point point;
      for (size_t c = 0; c < 3; ++c)
      {
        point[c] = previous[c] + (next[c] - previous[c]) * std::min(1.0, std::max(0.0, t));
      }
      resampled.push_back(point);
    }
    walked += segmentLength;
    previous = next;
  }
  // The end is copied from the curve and not reached by stepping, so an open curve keeps its exact
  // end point.
  if (!closed)
  {
    Point last;
    curve->GetPoint(curve->GetNumberOfPoints() - 1, last.data());
    resampled.push_back(last);
  }

  // One replacement of the list: existing points keep their IDs, labels and flags.
  std::vector<ControlPointData> points;
  // Starting from the current data and resizing means that the first points only get a new
  // position, while surplus ones are cut off the end.
  this->GetControlPointsData(points);
  points.resize(resampled.size());
  for (size_t n = 0; n < resampled.size(); ++n)
  {
    // The curve is in world coordinates, but control points are stored in the node's own, so a
    // parent transform has to be undone.
    this->TransformPointFromWorld(resampled[n].data(), points[n].Position);
    points[n].PositionStatus = PositionDefined;
  }
  int wasModifying = this->StartModify();
  const bool replaced = this->SetControlPointsData(points);
  for (int n = 0; replaced && n < this->GetNumberOfControlPoints(); ++n)
  {
    if (this->GetNthControlPointLabel(n).empty())
    {
      // The number comes from the point's ID, or from its place in the list when the ID is not a
      // plain number: ID "7" gives 7 at any place, while ID "p7" at n = 2 gives 3.
      const int number = NumberOfID(this->GetNthControlPointID(n));
      this->SetNthControlPointLabel(n,
                                    this->GenerateControlPointLabel(number > 0 ? number : n + 1));
    }
  }
  this->EndModify(wasModifying);
  return replaced;
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsCurveNode::SetControlPointLabels(vtkStringArray* labels, vtkPoints* points)
{
  if (!labels)
  {
    return;
  }
  int wasModifying = this->StartModify();
  // Without points, label i goes to control point i. With points, it goes to the control point
  // nearest to position i; if two positions share a nearest point, the later label wins.
  for (vtkIdType i = 0; i < labels->GetNumberOfValues(); ++i)
  {
    int n = static_cast<int>(i);
    if (points)
    {
      // Labels without a matching position are dropped, not assigned by index.
      if (i >= points->GetNumberOfPoints())
      {
        break;
      }
      double position[3];
      points->GetPoint(i, position);
      n = this->GetClosestControlPointIndexToPositionWorld(position);
    }
    // Reached with a surplus of labels, or when no nearest control point was found.
    if (n < 0 || n >= this->GetNumberOfControlPoints())
    {
      continue;
    }
    this->SetNthControlPointLabel(n, labels->GetValue(i));
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsCurveNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoMarkupsCurveNode::SafeDownCast(anode))
  {
    // The setters are used, not plain assignments, so that a changed value also clears the cached
    // curve or surface. The surrounding StartModify and EndModify gather their notifications into
    // one.
    this->SetCurveType(source->CurveType);
    this->SetNumberOfPointsPerInterpolatingSegment(source->NumberOfPointsPerInterpolatingSegment);
    this->SetSurfaceCostFunctionType(source->SurfaceCostFunctionType);
    this->SetSurfaceDistanceWeightingFunction(source->SurfaceDistanceWeightingFunction.c_str());
    this->SetSurfaceConstraintMaximumSearchRadiusTolerance(
      source->SurfaceConstraintMaximumSearchRadiusTolerance);
  }
  this->EndModify(wasModifying);
}

void vtkKivoMarkupsCurveNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  // Types are stored by name, so a saved scene does not depend on the numbers of the enum values.
  xml.Write("curveType", GetCurveTypeAsString(this->CurveType));
  xml.Write("numberOfPointsPerInterpolatingSegment", this->NumberOfPointsPerInterpolatingSegment);
  xml.Write("surfaceCostFunctionType",
            GetSurfaceCostFunctionTypeAsString(this->SurfaceCostFunctionType));
  xml.Write("surfaceDistanceWeightingFunction", this->SurfaceDistanceWeightingFunction);
  xml.Write("surfaceConstraintMaximumSearchRadiusTolerance",
            this->SurfaceConstraintMaximumSearchRadiusTolerance);
}

void vtkKivoMarkupsCurveNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  std::string text;
  int number = 0;
  double value = 0.0;
  if (xml.Read("curveType", text))
  {
    // An unknown name gives -1 and the current type is kept, without a warning. An attribute that
    // is absent leaves its setting alone in the same way.
    const int curveType = GetCurveTypeFromString(text.c_str());
    if (curveType >= 0)
    {
      this->SetCurveType(curveType);
    }
  }
  if (xml.Read("numberOfPointsPerInterpolatingSegment", number))
  {
    // The setter checks the range, so a count below 1 in the file is refused with a warning and
    // the old value stays.
    this->SetNumberOfPointsPerInterpolatingSegment(number);
  }
  if (xml.Read("surfaceCostFunctionType", text))
  {
    const int costFunctionType = GetSurfaceCostFunctionTypeFromString(text.c_str());
    if (costFunctionType >= 0)
    {
      this->SetSurfaceCostFunctionType(costFunctionType);
    }
  }
  if (xml.Read("surfaceDistanceWeightingFunction", text))
  {
    this->SetSurfaceDistanceWeightingFunction(text.c_str());
  }
  if (xml.Read("surfaceConstraintMaximumSearchRadiusTolerance", value))
  {
    this->SetSurfaceConstraintMaximumSearchRadiusTolerance(value);
  }
  this->EndModify(wasModifying);
}
