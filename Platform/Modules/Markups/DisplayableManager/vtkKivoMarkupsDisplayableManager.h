/**
 * @class vtkKivoMarkupsDisplayableManager
 * @brief Draws the scene's markups in one slice or 3D view, places control points by clicking,
 * shows and drives interaction handles and turns right clicks on markups into their display
 * node's menu event.
 *
 * One widget per markups node whose display node is visible in the view (node visibility with
 * its view list), cloned from the markups logic's prototype of the node's type (the application
 * logic's module logic "Markups"); widgets come and go with nodes, display changes and scene
 * batches (one update at the end of a batch).
 *
 * Placing: while the view's interaction node is in place mode (1) and the selection node's
 * active place class is a registered markups class, the pointer moves a preview point (status
 * 1) of the active place node and a left click defines it (status 2) at the world position
 * under the pointer: the slice plane point in slice views; in 3D views the visible surface hit
 * there, else the camera's focal plane. Without an active node of that class the first click
 * makes one through the logic. Locked or complete nodes take no point. Place mode ends (mode 2)
 * once the node's placement is complete, and, with place-mode persistence off, after each point
 * of a list without maximum. Leaving place mode removes a preview point that was never placed.
 *
 * Handles (display node HandlesInteractive): translation, rotation and scale handles (scale only
 * where the display node can show them) for each visible component X, Y, Z and view plane; their
 * arms are 5 x InteractionHandleScale percent of the view's height long. Slice views leave out
 * axes seen end-on and turn only about axes that cross their plane. Dragging a translation
 * handle moves every point along its axis (in the view plane for the view-plane handle), a
 * rotation handle turns them about the markup's centre, a scale handle resizes an ROI or plane.
 *
 * Right click on a control point, line or handle: the event data gets the display node's
 * component type and index, the view node and the world position, and the display node fires
 * MenuEvent (16100) with it; other right clicks keep the view's own context menu.
 */

#ifndef vtkKivoMarkupsDisplayableManager_h
#define vtkKivoMarkupsDisplayableManager_h

#include "vtkKivoAbstractDisplayableManager.h"
#include "vtkOrvexMarkupsModuleKivoDisplayableManagerModule.h" // For export macro

#include <memory> // For std::unique_ptr

class vtkKivoMarkupsDisplayNode;
class vtkKivoMarkupsNode;
class vtkKivoMarkupsWidget;

class VTKORVEXMARKUPSMODULEKIVODISPLAYABLEMANAGER_EXPORT vtkKivoMarkupsDisplayableManager
  : public vtkKivoAbstractDisplayableManager
{
public:
  static vtkKivoMarkupsDisplayableManager* New();
  vtkTypeMacro(vtkKivoMarkupsDisplayableManager, vtkKivoAbstractDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The widget drawing the node in this view; null when it is not shown here.
  vtkKivoMarkupsWidget* GetWidget(vtkKivoMarkupsNode* node);
  /// Number of widgets (shown markups nodes) in this view.
  int GetNumberOfWidgets();

  /// Number of handles shown for the node now; with a component type (5 rotation,
  /// 6 translation, 7 scale) only those.
  int GetNumberOfShownHandles(vtkKivoMarkupsNode* node, int componentType = 0);
  /// Display position (pixels, from the bottom left) of a shown handle; false when that handle
  /// is not shown. Index 0-2: X, Y, Z; 3: view plane.
  bool GetHandleDisplayPosition(vtkKivoMarkupsNode* node, int componentType, int index,
                                double position[2]);

  ///@{
  /// Pointer distance in pixels within which a handle is hovered and grabbed. Default 6.
  vtkGetMacro(HandlePickTolerance, double);
  vtkSetMacro(HandlePickTolerance, double);
  ///@}

  bool CanProcessInteractionEvent(vtkKivoInteractionEventData* eventData,
                                  double& distance2) override;
  bool ProcessInteractionEvent(vtkKivoInteractionEventData* eventData) override;

  void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkKivoMarkupsDisplayableManager();
  ~vtkKivoMarkupsDisplayableManager() override;

  void Create() override;
  void UpdateFromKivoScene() override;
  void OnKivoSceneNodeAdded(vtkKivoNode* node) override;
  void OnKivoSceneNodeRemoved(vtkKivoNode* node) override;
  void OnKivoDisplayableNodeModifiedEvent(vtkObject* caller) override;

  double HandlePickTolerance = 6.0;

private:
  vtkKivoMarkupsDisplayableManager(const vtkKivoMarkupsDisplayableManager&) = delete;
  void operator=(const vtkKivoMarkupsDisplayableManager&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#ifndef __VTK_WRAP__
/// Registers the manager's class name with the displayable-manager creators (idempotent); the
/// Markups module's library calls it when it is loaded.
VTKORVEXMARKUPSMODULEKIVODISPLAYABLEMANAGER_EXPORT void
vtkOrvexMarkupsModuleKivoDisplayableManager_AutoInit_Construct();
#endif

#endif
