/**
 * @class vtkOrvexMarkupsLogic
 * @brief Markups module logic: the registered markup types, the default display properties of
 * new markups, new nodes and the active list, loading markups and legacy annotation files,
 * control points to and from tables, list-wide operations, slice jumps and camera focus.
 *
 * Construction registers the point list, line, angle, open curve, closed curve, plane and ROI
 * types (in that order) with their widget prototypes. Setting the scene registers the markups
 * node, display and storage classes with it, lists every registered class with its place icon
 * on the selection node "vtkKivoSelectionNodeSingleton" (also when that node comes later) and
 * observes added nodes: while the scene is not importing, restoring or closing, a markups
 * display node gets the default display properties and a markups node without display node
 * gets one. Nodes read from a scene or file therefore keep their own display properties.
 *
 * While the selection node's active place class is a registered markups class, the logic keeps
 * its placement-valid flag: true exactly when the active place node is a markups node that can
 * take another point (GetControlPointPlacementComplete() false).
 *
 * The default display node is held by the logic, never null and never in a scene.
 */

#ifndef vtkOrvexMarkupsLogic_h
#define vtkOrvexMarkupsLogic_h

#include "vtkOrvexMarkupsModuleLogicModule.h" // For export macro
#include "vtkOrvexModuleLogic.h"

#include <list>   // For std::list
#include <memory> // For std::unique_ptr
#include <string> // For std::string

class vtkKivoMarkupsDisplayNode;
class vtkKivoMarkupsNode;
class vtkKivoMarkupsWidget;
class vtkKivoMessageCollection;
class vtkKivoSelectionNode;
class vtkKivoSliceNode;
class vtkKivoTableNode;

class VTKORVEXMARKUPSMODULELOGIC_EXPORT vtkOrvexMarkupsLogic : public vtkOrvexModuleLogic
{
public:
  static vtkOrvexMarkupsLogic* New();
  vtkTypeMacro(vtkOrvexMarkupsLogic, vtkOrvexModuleLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum Events
  {
    /// Call data: the markup type (const char*).
    MarkupRegistered = 1001,
    MarkupUnregistered = 1002
  };

  ///@{
  /// Default display properties of new markups.
  vtkKivoMarkupsDisplayNode* GetDefaultMarkupsDisplayNode();
  /// "Save to defaults": the node's display properties become the defaults.
  void SetDefaultsFromDisplayNode(vtkKivoMarkupsDisplayNode* displayNode);
  /// "Reset to defaults": the node takes the default display properties. Both copies leave
  /// the target's visibility and view list alone.
  void SetDisplayNodeToDefaults(vtkKivoMarkupsDisplayNode* displayNode);
  ///@}

  ///@{
  /// Registered types. Registering a type again replaces its prototypes in place. Register
  /// fires MarkupRegistered, unregister MarkupUnregistered (only for a registered type).
  void RegisterMarkupsNode(vtkKivoMarkupsNode* nodePrototype, vtkKivoMarkupsWidget* widgetPrototype,
                           bool createPushButton = true);
  void UnregisterMarkupsNode(vtkKivoMarkupsNode* nodePrototype);
  /// Markup types in registration order.
  VTK_WRAPEXCLUDE std::list<std::string> GetRegisteredMarkupsTypes();
  int GetNumberOfRegisteredMarkupsTypes();
  std::string GetNthRegisteredMarkupsType(int n);
  /// Null or false for a type that is not registered.
  vtkKivoMarkupsNode* GetNodeByMarkupsType(const char* markupType);
  vtkKivoMarkupsWidget* GetWidgetByMarkupsType(const char* markupType);
  bool GetCreateMarkupsPushButton(const char* markupType);
  ///@}

  ///@{
  /// The selection node's ID when the scene has it, else "".
  std::string GetSelectionNodeID();
  /// The selection node's active place node ID, "" when none.
  std::string GetActiveListID();
  /// Makes the node the active place node (its class and ID) of its scene's selection node;
  /// null clears the active place node ID.
  void SetActiveList(vtkKivoMarkupsNode* markupsNode);
  ///@}

  /// Adds a markups node of a registered class to the scene (the logic's scene when null) with
  /// a display node with the default properties and makes it the active list. An empty name
  /// gives the class's base name made unique. Null, with the scene unchanged, for a class that
  /// is not a registered markups class or without scene.
  vtkKivoMarkupsNode* AddNewMarkupsNode(std::string className = "vtkKivoMarkupsFiducialNode",
                                        std::string nodeName = "", vtkKivoScene* scene = nullptr);

  /// Adds a display node of the node's display class with the default properties and returns
  /// its ID; the existing display node's ID when there is one; "" for a node that is not a
  /// markups node in a scene.
  std::string AddNewDisplayNodeForMarkupsNode(vtkKivoNode* node);

  /// Loads a markups JSON file (every markup becomes a node of its registered class) or a
  /// point-list CSV file (".fcsv"). Names: \a nodeName when not empty, else the name in the
  /// file, else the file's base name, made unique in the scene. Each node gets a display node;
  /// a file holding one markup also a storage node with the file name. Messages go into
  /// \a userMessages. Returns the new node IDs joined by "," (valid until the next call), or
  /// null with the scene as it was when the file cannot be loaded.
  char* LoadMarkups(const char* fileName, const char* nodeName = nullptr,
                    vtkKivoMessageCollection* userMessages = nullptr);

  /// Loads a legacy ".acsv" annotation file through the Annotations library's reader: kind 1
  /// a point list of all points, 2 a line of the first two points, 3 an ROI with the first
  /// point as centre and the second as radius. Named \a name (else the file's base name), made
  /// unique. Returns the new node's ID (same buffer as LoadMarkups) or null, with an error and
  /// the scene as it was, for kind 0, an unreadable file or too few points.
  char* LoadAnnotation(const char* fileName, const char* name, int fileType);

  ///@{
  /// Every slice node of the scene (of \a viewGroup when >= 0), except \a exclude, moves to
  /// point n's world position: centred, or by its offset along the normal only. Nothing for
  /// a point without a defined position.
  void JumpSlicesToNthPointInMarkup(const char* id, int n, bool centered = false,
                                    int viewGroup = -1, vtkKivoSliceNode* exclude = nullptr);
  /// Focal point of every camera, or of one, set to point n's world position.
  void FocusCamerasOnNthPointInMarkup(const char* id, int n);
  void FocusCameraOnNthPointInMarkup(const char* cameraNodeID, const char* id, int n);
  ///@}

  ///@{
  /// Flags of all control points in one modification (one Modified); a toggle inverts each
  /// point's own flag.
  void SetAllControlPointsVisibility(vtkKivoMarkupsNode* node, bool visible);
  void ToggleAllControlPointsVisibility(vtkKivoMarkupsNode* node);
  void SetAllControlPointsLocked(vtkKivoMarkupsNode* node, bool locked);
  void ToggleAllControlPointsLocked(vtkKivoMarkupsNode* node);
  void SetAllControlPointsSelected(vtkKivoMarkupsNode* node, bool selected);
  void ToggleAllControlPointsSelected(vtkKivoMarkupsNode* node);
  ///@}

  /// Relabels every point from the node's label format, keeping the number found in its label
  /// (the last run of digits once the node's name is taken out); a point whose label holds no
  /// number gets its position in the list (1...n).
  void RenameAllControlPointsFromCurrentFormat(vtkKivoMarkupsNode* node);

  /// Replaces the table's content by one row per control point: "label", "r", "a", "s" (or
  /// "l", "p", "s" with coordinate system 1), "defined", "selected", "visible", "locked",
  /// "description"; positions in the node's own coordinates (those files hold).
  static bool ExportControlPointsToTable(vtkKivoMarkupsNode* node, vtkKivoTableNode* table,
                                         int coordinateSystem = 0);
  /// Replaces the node's points by the table's rows from \a startRow (\a numberOfRows rows,
  /// -1 = all), read from the columns above; position columns "r", "a", "s" or "l", "p", "s"
  /// are needed, others keep their defaults when missing. A table without position columns,
  /// with a cell that does not read, or with more rows than the node takes is refused with an
  /// error and the node keeps its points.
  static bool ImportControlPointsFromTable(vtkKivoMarkupsNode* node, vtkKivoTableNode* table,
                                           int startRow = 0, int numberOfRows = -1);

protected:
  vtkOrvexMarkupsLogic();
  ~vtkOrvexMarkupsLogic() override;

  void SetKivoSceneInternal(vtkKivoScene* scene) override;
  void OnKivoSceneNodeAdded(vtkKivoNode* node) override;
  void OnKivoSceneNodeRemoved(vtkKivoNode* node) override;
  void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void* callData) override;

  vtkKivoSelectionNode* GetSelectionNode(vtkKivoScene* scene);
  void ListPlaceNodeClasses(vtkKivoSelectionNode* selectionNode);
  /// Follows the selection node's active place node and sets its placement-valid flag.
  void ObserveSelectionNode(vtkKivoSelectionNode* selectionNode);
  void UpdatePlacementValid();
  char* ReturnIDs(const std::string& ids);

private:
  vtkOrvexMarkupsLogic(const vtkOrvexMarkupsLogic&) = delete;
  void operator=(const vtkOrvexMarkupsLogic&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
