/**
 * @class vtkKivoMarkupsNode
 * @brief Abstract base of the markups: an ordered list of control points placed in the views,
 * with measurements computed from them.
 *
 * Each control point has an ID (unique text "1", "2", ...: numbers are never given twice while
 * the list holds points; an emptied list starts again at "1"), a label, a description, an
 * associated node ID, a position (local coordinates, under the parent transform), the last
 * position it had while defined, an orientation (3x3, row-major), the flags selected (true),
 * locked (false) and visible (true), and a position status (PositionUndefined,
 * PositionPreview while being placed, PositionDefined, PositionMissing when skipped).
 *
 * Every change fires its point event once the list and the measurements are consistent (call
 * data: int* index of the point, null for "all points"), then one ModifiedEvent; inside a
 * StartModify/EndModify batch the point events still fire at once and the one ModifiedEvent
 * comes at the outermost EndModify. An invalid index, a position that is not finite or an
 * unknown status is refused with a warning and changes nothing.
 *
 * Empty labels are made from the label format, which this class expands itself (the format
 * comes from files and users and never reaches a printf function): "%N" the node name, "%S"
 * the type's short name (GetDefaultNodeNamePrefix), "%d" the point number, optionally with a
 * width of up to two digits and a leading 0 for zero padding ("%03d"), "%%" a percent sign;
 * any other "%" stays as text.
 *
 * With a fixed number of control points the list keeps its length: adding, inserting and
 * removing are refused (positions can still be set, unset or skipped), and placing only fills
 * undefined points. Defaults: unlocked, not fixed, label format "%N-%d", no placement start
 * index (-1).
 */

#ifndef vtkKivoMarkupsNode_h
#define vtkKivoMarkupsNode_h

#include "vtkKivoDisplayableNode.h"
#include "vtkOrvexMarkupsModuleKivoModule.h" // For export macro
#include "vtkVector.h"                       // For vtkVector3d

#include <memory> // For std::unique_ptr
#include <string> // For std::string
#include <vector> // For std::vector

class vtkCollection;
class vtkKivoMarkupsDisplayNode;
class vtkKivoMeasurement;
class vtkKivoScene;
class vtkKivoStorageNode;
class vtkPoints;
class vtkStringArray;

class VTKORVEXMARKUPSMODULEKIVO_EXPORT vtkKivoMarkupsNode : public vtkKivoDisplayableNode
{
public:
  vtkTypeMacro(vtkKivoMarkupsNode, vtkKivoDisplayableNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    LabelFormatModifiedEvent = 19001,
    PointAddedEvent = 19002,
    PointRemovedEvent = 19003,
    PointPositionDefinedEvent = 19004,
    PointPositionUndefinedEvent = 19005,
    PointPositionMissingEvent = 19006,
    PointPositionNonMissingEvent = 19007,
    PointModifiedEvent = 19008,
    FixedNumberOfControlPointsModifiedEvent = 19012
  };

  enum
  {
    PositionUndefined = 0,
    PositionPreview = 1,
    PositionDefined = 2,
    PositionMissing = 3,
    PositionStatus_Last
  };

  ///@{
  /// "undefined", "preview", "defined", "missing"; "" for other values, -1 for other texts.
  static const char* GetPositionStatusAsString(int status);
  static int GetPositionStatusFromString(const char* text);
  ///@}

  /// Registers the node classes of this library (markups, markups display and markups storage
  /// nodes) with the scene, for scenes without the Markups logic.
  static void RegisterNodeClasses(vtkKivoScene* scene);

  /// The markups node class of a markup type ("Curve" gives "vtkKivoMarkupsCurveNode"); null
  /// for a type this library does not know.
  static const char* GetClassNameByMarkupType(const char* markupType);

  ///@{
  /// Type information: the markup type ("Fiducial", "Line", ...), the short base name of new
  /// nodes ("F", "L", ...), the create-button icon and the place-mode icon (resource paths of
  /// the markups widgets library).
  virtual const char* GetMarkupType() = 0;
  virtual const char* GetDefaultNodeNamePrefix() = 0;
  virtual const char* GetIcon() = 0;
  virtual const char* GetPlaceAddIcon() = 0;
  ///@}

  /// The first display node when it is a markups display node.
  vtkKivoMarkupsDisplayNode* GetMarkupsDisplayNode();
  /// Adds the class's display node (see GetDefaultDisplayNodeClassName) when the node is in a
  /// scene and has none.
  void CreateDefaultDisplayNodes() override;

  ///@{
  int GetNumberOfControlPoints();
  /// Points with status PositionDefined (and PositionPreview when asked).
  int GetNumberOfDefinedControlPoints(bool includePreview = false);
  /// -1: no limit.
  vtkGetMacro(MaximumNumberOfControlPoints, int);
  vtkGetMacro(RequiredNumberOfControlPoints, int);
  ///@}

  /// True when no further point can be placed: the maximum number of points is reached, or the
  /// number is fixed, and no point is left undefined or in preview.
  virtual bool GetControlPointPlacementComplete();

  ///@{
  /// Interaction lock of the whole node.
  vtkGetMacro(Locked, int);
  vtkSetMacro(Locked, int);
  vtkBooleanMacro(Locked, int);
  ///@}

  ///@{
  /// Fires FixedNumberOfControlPointsModifiedEvent on change.
  vtkGetMacro(FixedNumberOfControlPoints, bool);
  void SetFixedNumberOfControlPoints(bool fixed);
  vtkBooleanMacro(FixedNumberOfControlPoints, bool);
  ///@}

  ///@{
  /// Fires LabelFormatModifiedEvent on change.
  std::string GetControlPointLabelFormat() { return this->ControlPointLabelFormat; }
  void SetControlPointLabelFormat(std::string format);
  ///@}

  /// The label the format gives the point number (see the class description).
  std::string GenerateControlPointLabel(int pointNumber);

  ///@{
  /// The index the next placement fills; -1 (any negative value) appends.
  vtkGetMacro(ControlPointPlacementStartIndex, int);
  void SetControlPointPlacementStartIndex(int index);
  ///@}

  ///@{
  /// Measurements, recomputed on every point change before the point events fire; a
  /// measurement that is switched on is computed at once, one switched off loses its value.
  vtkCollection* GetMeasurements();
  int GetNumberOfMeasurements();
  vtkKivoMeasurement* GetNthMeasurement(int n);
  /// The first measurement of that name, or null.
  vtkKivoMeasurement* GetMeasurement(const char* name);
  /// Adds the measurement (a reference is kept) and makes this node its input.
  void AddMeasurement(vtkKivoMeasurement* measurement);
  void RemoveNthMeasurement(int n);
  void RemoveAllMeasurements();
  void UpdateAllMeasurements();
  ///@}

  ///@{
  /// All control points at once, in world coordinates. The setter replaces the list by the
  /// given positions in one batch (existing points keep their IDs and labels, further points
  /// are added, surplus points removed), each defined, or, without setPositionStatusToDefined,
  /// keeping its status (new points undefined). Refused with a warning when a position is not
  /// finite, the maximum would be exceeded, or the number is fixed and would change.
  void GetControlPointPositionsWorld(vtkPoints* points);
  void SetControlPointPositionsWorld(vtkPoints* points, bool setPositionStatusToDefined = true);
  void GetControlPointLabels(vtkStringArray* labels);
  ///@}

  /// The point (defined or in preview) nearest to the world position, among the visible ones
  /// when asked; -1 when there is none.
  int GetClosestControlPointIndexToPositionWorld(double pos[3], bool visibleOnly = false);

  /// One control point as files hold it, for storage nodes that read and write whole lists.
  struct ControlPointData
  {
    std::string ID;
    std::string Label;
    std::string Description;
    std::string AssociatedNodeID;
    double Position[3] = { 0.0, 0.0, 0.0 };
    double Orientation[9] = { 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0 };
    bool Selected = true;
    bool Locked = false;
    bool Visibility = true;
    int PositionStatus = PositionDefined;
  };

  ///@{
  /// All control points at once, positions in local coordinates. The setter replaces the list
  /// in one batch (the number may change even when it is fixed; empty or repeated IDs get new
  /// ones) and fires PointModifiedEvent (null index) and one ModifiedEvent. It refuses, with a
  /// warning and changing nothing, positions or orientations that are not finite, unknown
  /// statuses and more points than the maximum.
  VTK_WRAPEXCLUDE void GetControlPointsData(std::vector<ControlPointData>& points);
  VTK_WRAPEXCLUDE bool SetControlPointsData(const std::vector<ControlPointData>& points);
  ///@}

  /// For each selected point with a defined position, in order: the prefix (when not empty),
  /// then "x,y,z" in world coordinates (coordinateSystem 1 = LPS: x and y negated), the numbers
  /// written in the C locale whatever the process locale; with multipleFlag 0 only the first
  /// such point.
  VTK_WRAPEXCLUDE void WriteCLI(std::vector<std::string>& commandLine, std::string prefix,
                                int coordinateSystem = 0, int multipleFlag = 1) override;

  ///@{
  /// Per control point; an invalid index warns and gives "", false, -1 or a zero position.
  std::string GetNthControlPointID(int n);
  /// -1 when no point has the ID.
  int GetNthControlPointIndexByID(const char* id);
  std::string GetNthControlPointLabel(int n);
  void SetNthControlPointLabel(int n, std::string label);
  std::string GetNthControlPointDescription(int n);
  void SetNthControlPointDescription(int n, std::string description);
  std::string GetNthControlPointAssociatedNodeID(int n);
  void SetNthControlPointAssociatedNodeID(int n, std::string id);
  bool GetNthControlPointSelected(int n);
  void SetNthControlPointSelected(int n, bool selected);
  bool GetNthControlPointLocked(int n);
  void SetNthControlPointLocked(int n, bool locked);
  bool GetNthControlPointVisibility(int n);
  void SetNthControlPointVisibility(int n, bool visible);
  ///@}

  ///@{
  /// Position in local coordinates (the double* form is valid until the list changes; null
  /// for an invalid index).
  void GetNthControlPointPosition(int n, double pos[3]);
  double* GetNthControlPointPosition(int n) VTK_SIZEHINT(3);
  vtkVector3d GetNthControlPointPositionVector(int n);
  void GetNthControlPointPositionWorld(int n, double pos[3]);
  vtkVector3d GetNthControlPointPositionWorldVector(int n);
  ///@}

  ///@{
  /// Setting a position also sets the status (callers placing points pass PositionDefined).
  void SetNthControlPointPosition(int n, double x, double y, double z,
                                  int positionStatus = PositionDefined);
  void SetNthControlPointPosition(int n, const double pos[3], int positionStatus = PositionDefined);
  void SetNthControlPointPositionWorld(int n, double x, double y, double z,
                                       int positionStatus = PositionDefined);
  void SetNthControlPointPositionWorld(int n, const double pos[3],
                                       int positionStatus = PositionDefined);
  ///@}

  ///@{
  /// Orientation, a 3x3 matrix in row-major order (identity for new points).
  void GetNthControlPointOrientationMatrix(int n, double matrix[9]);
  void SetNthControlPointOrientationMatrix(int n, const double matrix[9]);
  ///@}

  ///@{
  /// Position status. Unsetting, resetting and skipping keep the position as the last defined
  /// one when the point was defined; restoring brings the last defined position back (false
  /// when there is none). Reset also makes the point the next one to place.
  int GetNthControlPointPositionStatus(int n);
  void UnsetNthControlPointPosition(int n);
  void ResetNthControlPointPosition(int n);
  bool RestoreNthControlPointPosition(int n);
  void SetNthControlPointPositionMissing(int n);
  void UnsetAllControlPoints();
  ///@}

  ///@{
  /// List changes. Adding returns the new index, or -1 (maximum reached, fixed number, position
  /// not finite); an empty label is made from the label format. The new point is defined.
  int AddControlPoint(vtkVector3d point, std::string label = "");
  int AddControlPointWorld(vtkVector3d point, std::string label = "");
  /// Inserts before index n (n equal to the number of points appends).
  bool InsertControlPoint(int n, vtkVector3d point, std::string label = "");
  void RemoveNthControlPoint(int n);
  void RemoveAllControlPoints();
  /// The two points trade places (with their IDs); PointModifiedEvent fires for both indices.
  void SwapControlPoints(int m, int n);
  ///@}

  /// What a placing click does with a world position: it fills the first undefined (or
  /// preview) point from the placement start index on (from the first point when the number is
  /// fixed); when there is none a new point is appended, or, when the list cannot grow, the
  /// first undefined point of the whole list is filled. The point becomes defined and, when its
  /// label is empty, gets one from the format. Returns the index, or -1 when the node is
  /// locked, its placement is complete or the position is refused.
  int PlaceControlPointWorld(vtkVector3d position);

  bool CanApplyNonLinearTransforms() const override;
  /// Moves every point (and its last defined position and orientation) by the transform.
  void ApplyTransform(vtkAbstractTransform* transform) override;

  /// "vtkKivoMarkupsJsonStorageNode"; "vtkKivoMarkupsFiducialStorageNode" for a file name
  /// ending in ".fcsv".
  std::string GetDefaultStorageNodeClassName(const char* fileName = nullptr) override;
  /// A new markups JSON storage node (scenes need not know its class).
  VTK_NEWINSTANCE
  vtkKivoStorageNode* CreateDefaultStorageNode() override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;
  void ProcessKivoEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkKivoMarkupsNode();
  ~vtkKivoMarkupsNode() override;

  /// Display node class of CreateDefaultDisplayNodes.
  virtual const char* GetDefaultDisplayNodeClassName();

  /// Called whenever positions or statuses changed, before the point events fire (base:
  /// recomputes the measurements). Subclasses that derive data from the points extend it.
  virtual void OnControlPointsModified();

  void OnNodeReferenceChanged(const char* role, vtkKivoNode* referencedNode) override;

  int Locked = 0;
  bool FixedNumberOfControlPoints = false;
  int MaximumNumberOfControlPoints = -1;
  int RequiredNumberOfControlPoints = -1;
  std::string ControlPointLabelFormat;
  int ControlPointPlacementStartIndex = -1;

private:
  vtkKivoMarkupsNode(const vtkKivoMarkupsNode&) = delete;
  void operator=(const vtkKivoMarkupsNode&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
  friend class vtkInternals;
};

#endif
