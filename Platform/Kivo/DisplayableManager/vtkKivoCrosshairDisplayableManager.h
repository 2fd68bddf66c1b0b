/**
 * @class vtkKivoCrosshairDisplayableManager
 * @brief Draws the scene's crosshair over a slice view and holds the view's slice intersection
 * widget, which draws and moves the intersections of the other slice planes.
 *
 * The crosshair (FindCrosshairNode) is drawn where its position falls in this view, in the
 * light-box pane of its slice (the nearest pane when it lies on none), by its mode: 1 lines
 * across the pane with a gap of CrosshairGap pixels on either side of the point, 2 the same
 * without gap, 5 and 6 the same lines only SmallCrosshairRadius pixels long; 3 is drawn as 1
 * and 4 as 2 (no tick marks). Thickness 1, 2 and 3 gives lines of as many device pixels.
 * Mode 0 draws nothing.
 *
 * Everything is drawn anew before each render of the view; changes of the crosshair node, of
 * the slice nodes and their slice display nodes and of the slice logics (which the application
 * logic modifies when its intersecting-slices switches change) ask for a render.
 */

#ifndef vtkKivoCrosshairDisplayableManager_h
#define vtkKivoCrosshairDisplayableManager_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractSliceViewDisplayableManager.h"

#include <memory> // For std::unique_ptr

class vtkKivoCrosshairNode;
class vtkKivoSliceIntersectionWidget;

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoCrosshairDisplayableManager
  : public vtkKivoAbstractSliceViewDisplayableManager
{
public:
  static vtkKivoCrosshairDisplayableManager* New();
  vtkTypeMacro(vtkKivoCrosshairDisplayableManager, vtkKivoAbstractSliceViewDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Pixels left free on either side of the crosshair point by modes 1 and 5.
  static const int CrosshairGap = 5;
  /// Pixels the lines of modes 5 and 6 reach from the point.
  static const int SmallCrosshairRadius = 15;

  /// The crosshair's colour (red, green, blue from 0 to 1).
  static void GetCrosshairColor(double color[3]);

  /// The scene's crosshair node tagged "default", else its first crosshair node; null without
  /// scene or crosshair node.
  static vtkKivoCrosshairNode* FindCrosshairNode(vtkKivoScene* scene);

  /// Moves the crosshair to a point of a slice view and, as the crosshair's behaviour says, the
  /// other slice views of that view's group: 1 along their normals until they pass through
  /// the point, 2 centred on it, 0 not at all. Nothing without crosshair node.
  static void SetCrosshairPosition(vtkKivoSliceNode* sliceNode, const double ras[3]);

  vtkKivoSliceIntersectionWidget* GetSliceIntersectionWidget();

  ///@{
  /// Events go to the slice intersection widget.
  bool CanProcessInteractionEvent(vtkKivoInteractionEventData* eventData,
                                  double& distance2) override;
  bool ProcessInteractionEvent(vtkKivoInteractionEventData* eventData) override;
  ///@}

  void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkKivoCrosshairDisplayableManager();
  ~vtkKivoCrosshairDisplayableManager() override;

  void Create() override;
  void UpdateFromKivoScene() override;
  void OnKivoSceneNodeAdded(vtkKivoNode* node) override;
  void OnKivoSceneNodeRemoved(vtkKivoNode* node) override;
  void OnKivoDisplayableNodeModifiedEvent(vtkObject* caller) override;

private:
  vtkKivoCrosshairDisplayableManager(const vtkKivoCrosshairDisplayableManager&) = delete;
  void operator=(const vtkKivoCrosshairDisplayableManager&) = delete;

  /// Observes what the drawing depends on (again after scene changes).
  void ObserveSources();
  /// Draws crosshair and intersections for the coming render.
  void UpdateRepresentation();

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
