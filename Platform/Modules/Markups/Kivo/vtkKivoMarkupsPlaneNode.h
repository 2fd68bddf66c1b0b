/**
 * @class vtkKivoMarkupsPlaneNode
 * @brief A plane given by its control points, drawn as a rectangle, with its area ("area",
 * cm2, off).
 *
 * Type "Plane", new nodes named "P", ... The plane type says how the plane follows from the
 * defined control points (world coordinates):
 * - PlaneType3Points (3 points): origin at the first, X axis towards the second, normal
 *   X x (third - first);
 * - PlaneTypePointNormal (1 point): origin at the point, X axis and normal the first and third
 *   columns of the point's orientation (SetNormalWorld turns it);
 * - PlaneTypePlaneFit (3 or more points): the least-squares plane through the points, origin at
 *   their centroid, X axis along their largest spread, normal turned like the first three
 *   points' and X towards the second point.
 * The rectangle's bounds (X min, X max, Y min, Y max) are in the plane's axes around the origin.
 * Size mode "auto" makes them from the points: the rectangle around the points' projections
 * grown on every side by half its larger side (the set bounds when the points have no extent);
 * "absolute" uses the set bounds. Defaults: three points, auto, set bounds (-50, 50, -50, 50).
 */

#ifndef vtkKivoMarkupsPlaneNode_h
#define vtkKivoMarkupsPlaneNode_h

#include "vtkKivoMarkupsNode.h"
#include "vtkOrvexMarkupsModuleKivoModule.h" // For export macro

class VTKORVEXMARKUPSMODULEKIVO_EXPORT vtkKivoMarkupsPlaneNode : public vtkKivoMarkupsNode
{
public:
  static vtkKivoMarkupsPlaneNode* New();
  vtkTypeMacro(vtkKivoMarkupsPlaneNode, vtkKivoMarkupsNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "MarkupsPlane"; }
  std::string GetTypeDisplayName() override;

  const char* GetMarkupType() override { return "Plane"; }
  const char* GetDefaultNodeNamePrefix() override { return "P"; }
  const char* GetIcon() override { return ":/Icons/MarkupsPlane.png"; }
  const char* GetPlaceAddIcon() override { return ":/Icons/MarkupsPlaneMouseModePlace.png"; }

  enum
  {
    PlaneType3Points = 0,
    PlaneTypePointNormal = 1,
    PlaneTypePlaneFit = 2,
    PlaneType_Last
  };

  enum
  {
    SizeModeAuto = 0,
    SizeModeAbsolute = 1,
    SizeMode_Last
  };

  ///@{
  /// "threePoints", "pointNormal", "planeFit"; "auto", "absolute". Unknown values give "",
  /// unknown names -1.
  static const char* GetPlaneTypeAsString(int planeType);
  static int GetPlaneTypeFromString(const char* name);
  static const char* GetSizeModeAsString(int sizeMode);
  static int GetSizeModeFromString(const char* name);
  ///@}

  ///@{
  /// The plane type also sets the required and maximum numbers of points (3 and 3, 1 and 1, 3
  /// and no limit); points beyond the maximum stay but are not used. Unknown values are
  /// refused with a warning.
  vtkGetMacro(PlaneType, int);
  void SetPlaneType(int planeType);
  vtkGetMacro(SizeMode, int);
  void SetSizeMode(int sizeMode);
  ///@}

  ///@{
  /// The rectangle's width and height (of the bounds in use). Setting them sets the bounds to
  /// a rectangle of that size centred on the origin; sizes must be finite and not negative.
  double* GetSize() VTK_SIZEHINT(2);
  void GetSize(double size[2]);
  void SetSize(double x, double y);
  ///@}

  ///@{
  /// Bounds in use (auto or set), and the set bounds (minimum not above maximum, finite).
  void GetPlaneBounds(double bounds[4]);
  void SetPlaneBounds(double xMin, double xMax, double yMin, double yMax);
  void GetAbsolutePlaneBounds(double bounds[4]);
  ///@}

  /// Whether the points define the plane (enough defined points, not all in a line for three
  /// points).
  bool GetPlaneValid();

  ///@{
  /// The plane in world coordinates; (0, 0, 0) and the RAS axes while it is not valid.
  void GetOriginWorld(double origin[3]);
  void GetNormalWorld(double normal[3]);
  void GetAxesWorld(double x[3], double y[3], double z[3]);
  ///@}

  /// For the point-normal type: turns the first defined point's orientation so that its third
  /// column is the normal (world coordinates); a zero or not finite normal is refused.
  void SetNormalWorld(double x, double y, double z);

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoMarkupsPlaneNode();
  ~vtkKivoMarkupsPlaneNode() override;

  const char* GetDefaultDisplayNodeClassName() override;
  void OnControlPointsModified() override;

  /// Recomputes origin, axes and auto bounds when the points or settings changed.
  void UpdatePlane();
  void PlaneSettingsModified();

  int PlaneType = PlaneType3Points;
  int SizeMode = SizeModeAuto;
  double AbsoluteBounds[4] = { -50.0, 50.0, -50.0, 50.0 };

  bool PlaneUpToDate = false;
  bool Valid = false;
  double Origin[3] = { 0.0, 0.0, 0.0 };
  double Axes[3][3] = { { 1.0, 0.0, 0.0 }, { 0.0, 1.0, 0.0 }, { 0.0, 0.0, 1.0 } };
  double AutoBounds[4] = { -50.0, 50.0, -50.0, 50.0 };
  double Size[2] = { 100.0, 100.0 };

private:
  vtkKivoMarkupsPlaneNode(const vtkKivoMarkupsPlaneNode&) = delete;
  void operator=(const vtkKivoMarkupsPlaneNode&) = delete;
};

#endif
