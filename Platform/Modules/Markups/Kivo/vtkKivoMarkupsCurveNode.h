/**
 * @class vtkKivoMarkupsCurveNode
 * @brief An open curve through its control points, with its length ("length", mm, on).
 *
 * Type "Curve", shown as "Open Curve", new nodes named "OC", ...; any number of points. The
 * curve is made from the defined control points (world coordinates) by the curve type:
 * - CurveTypeLinear: the polyline through the points;
 * - CurveTypeCardinalSpline and CurveTypeKochanekSpline: the spline through every point,
 *   parametrised by chord length, NumberOfPointsPerInterpolatingSegment curve points per
 *   segment;
 * - CurveTypePolynomial: a least-squares cubic per coordinate over the chord length (lower
 *   degree for fewer than four points), sampled as finely as the splines;
 * - CurveTypeShortestDistanceOnSurface: the shortest path along the edges of the surface
 *   constraint model between the model points nearest to consecutive control points, its
 *   edge cost chosen by SurfaceCostFunctionType with weights computed per model point by
 *   SurfaceDistanceWeightingFunction (an expression of "activeScalar", the model's active point
 *   scalars, and of its other point scalars by name); without a usable model, or for a control
 *   point farther from the model than the search radius, the curve goes straight.
 * With a surface constraint model the curve points of the other types are moved onto the
 * model's surface where it lies within the search radius: the fraction
 * SurfaceConstraintMaximumSearchRadiusTolerance of the model's bounding box diagonal.
 * Consecutive coinciding control points count once. A curve has at most 1000000 interpolated
 * points (fewer per segment when it would have more). Deleting the model leaves the curve
 * working without it.
 *
 * Defaults: linear, 10 points per segment, cost function Distance, weighting function
 * "activeScalar", search radius 0.2.
 */

#ifndef vtkKivoMarkupsCurveNode_h
#define vtkKivoMarkupsCurveNode_h

#include "vtkKivoMarkupsNode.h"
#include "vtkOrvexMarkupsModuleKivoModule.h" // For export macro

class vtkKivoModelNode;

class VTKORVEXMARKUPSMODULEKIVO_EXPORT vtkKivoMarkupsCurveNode : public vtkKivoMarkupsNode
{
public:
  static vtkKivoMarkupsCurveNode* New();
  vtkTypeMacro(vtkKivoMarkupsCurveNode, vtkKivoMarkupsNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "MarkupsCurve"; }
  std::string GetTypeDisplayName() override;

  const char* GetMarkupType() override { return "Curve"; }
  const char* GetDefaultNodeNamePrefix() override { return "OC"; }
  const char* GetIcon() override { return ":/Icons/MarkupsOpenCurve.png"; }
  const char* GetPlaceAddIcon() override { return ":/Icons/MarkupsOpenCurveMouseModePlace.png"; }

  enum
  {
    CurveTypeLinear = 0,
    CurveTypeCardinalSpline = 1,
    CurveTypeKochanekSpline = 2,
    CurveTypePolynomial = 3,
    CurveTypeShortestDistanceOnSurface = 4,
    CurveType_Last
  };

  enum
  {
    SurfaceCostFunctionTypeDistance = 0,
    SurfaceCostFunctionTypeAdditive = 1,
    SurfaceCostFunctionTypeMultiplicative = 2,
    SurfaceCostFunctionTypeInverseSquared = 3,
    SurfaceCostFunctionType_Last
  };

  ///@{
  /// Names used in files: "linear", "spline", "kochanekSpline", "polynomial",
  /// "shortestDistanceOnSurface"; "distance", "additive", "multiplicative", "inverseSquared".
  /// Unknown values give "", unknown names -1.
  static const char* GetCurveTypeAsString(int curveType);
  static int GetCurveTypeFromString(const char* name);
  static const char* GetSurfaceCostFunctionTypeAsString(int costFunctionType);
  static int GetSurfaceCostFunctionTypeFromString(const char* name);
  ///@}

  /// Reference role of the surface constraint model.
  static const char* GetSurfaceConstraintNodeReferenceRole() { return "surfaceConstraint"; }

  /// Whether the curve returns to its first point (closed curves).
  virtual bool GetCurveClosed() { return false; }

  ///@{
  /// Settings; values out of range are refused with a warning. Changes recompute the curve.
  vtkGetMacro(CurveType, int);
  void SetCurveType(int curveType);
  /// 1 or more.
  vtkGetMacro(NumberOfPointsPerInterpolatingSegment, int);
  void SetNumberOfPointsPerInterpolatingSegment(int count);
  vtkGetMacro(SurfaceCostFunctionType, int);
  void SetSurfaceCostFunctionType(int costFunctionType);
  const char* GetSurfaceDistanceWeightingFunction()
  {
    return this->SurfaceDistanceWeightingFunction.c_str();
  }
  void SetSurfaceDistanceWeightingFunction(const char* function);
  /// Not negative.
  vtkGetMacro(SurfaceConstraintMaximumSearchRadiusTolerance, double);
  void SetSurfaceConstraintMaximumSearchRadiusTolerance(double tolerance);
  ///@}

  ///@{
  /// The model the curve keeps to; its changes recompute the curve.
  vtkKivoModelNode* GetSurfaceConstraintNode();
  void SetAndObserveSurfaceConstraintNode(vtkKivoModelNode* modelNode);
  ///@}

  /// The curve points in world coordinates (a closed curve ends with its first point again);
  /// valid until the curve changes. Empty without defined points.
  vtkPoints* GetCurvePointsWorld();

  /// Length along the curve from that curve point over that many curve points (-1: to the
  /// end); 0 for a range of fewer than two points.
  double GetCurveLengthWorld(vtkIdType startCurvePointIndex = 0,
                             vtkIdType numberOfCurvePoints = -1);

  /// Replaces the control points by points at equal distances along the curve (the distance
  /// rounded so that the curve divides evenly), starting at the first curve point; an open
  /// curve keeps its end point, a closed one stays closed. False, changing nothing, for a
  /// distance that is not positive and finite, a curve of zero length or of fewer than two
  /// defined points, or when the node cannot take the new number of points.
  bool ResampleCurveWorld(double controlPointDistance);

  /// Label i goes to the control point nearest to point i (world coordinates), or, without
  /// points, to control point i.
  void SetControlPointLabels(vtkStringArray* labels, vtkPoints* points);

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;
  void ProcessKivoEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkKivoMarkupsCurveNode();
  ~vtkKivoMarkupsCurveNode() override;

  void OnControlPointsModified() override;
  void OnNodeReferenceChanged(const char* role, vtkKivoNode* referencedNode) override;

  /// Marks the curve for recomputation and updates the measurements.
  void CurveSettingsModified();

  int CurveType = CurveTypeLinear;
  int NumberOfPointsPerInterpolatingSegment = 10;
  int SurfaceCostFunctionType = SurfaceCostFunctionTypeDistance;
  std::string SurfaceDistanceWeightingFunction;
  double SurfaceConstraintMaximumSearchRadiusTolerance = 0.2;

private:
  vtkKivoMarkupsCurveNode(const vtkKivoMarkupsCurveNode&) = delete;
  void operator=(const vtkKivoMarkupsCurveNode&) = delete;

  class vtkCurveInternals;
  std::unique_ptr<vtkCurveInternals> CurveInternals;
};

#endif
