/**
 * @class vtkKivoThreeDReformatDisplayableManager
 * @brief Shows slice views' planes in a 3D view, and their reformat widgets.
 *
 * A slice node whose SliceVisible is on is drawn as a plane where its slice lies, as large as
 * the slice view's field of view, showing the slice view's picture (the first light-box pane of
 * its slice logic's image, taken from the application logic's slice logics; black without a
 * logic). The slice logic's slice display node may limit the views that show it.
 *
 * With WidgetVisible on, the plane (shown then too) becomes a reformat widget: its outline and
 * an arrow along its normal in the slice's layout colour. Dragging the plane moves the slice
 * along its normal; dragging the ball at the arrow's tip turns the slice about its centre so
 * that the normal points at the mouse. With WidgetNormalLockedToCamera on as well, the normal
 * follows the camera's view direction (the slice shown to the camera as in its slice view: its
 * x axis to the right, its y axis up) and the ball is hidden. Both write the slice node's
 * SliceToRAS.
 */

#ifndef vtkKivoThreeDReformatDisplayableManager_h
#define vtkKivoThreeDReformatDisplayableManager_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractThreeDViewDisplayableManager.h"

#include <memory> // For std::unique_ptr

class vtkKivoSliceNode;

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoThreeDReformatDisplayableManager
  : public vtkKivoAbstractThreeDViewDisplayableManager
{
public:
  static vtkKivoThreeDReformatDisplayableManager* New();
  vtkTypeMacro(vtkKivoThreeDReformatDisplayableManager,
               vtkKivoAbstractThreeDViewDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void* callData) override;

  ///@{
  /// Dragging the reformat widgets with the left button.
  bool CanProcessInteractionEvent(vtkKivoInteractionEventData* eventData,
                                  double& distance2) override;
  bool ProcessInteractionEvent(vtkKivoInteractionEventData* eventData) override;
  ///@}

protected:
  vtkKivoThreeDReformatDisplayableManager();
  ~vtkKivoThreeDReformatDisplayableManager() override;

  void Create() override;
  void UpdateFromKivoScene() override;
  void OnKivoSceneNodeAdded(vtkKivoNode* node) override;
  void OnKivoSceneNodeRemoved(vtkKivoNode* node) override;

private:
  vtkKivoThreeDReformatDisplayableManager(const vtkKivoThreeDReformatDisplayableManager&) = delete;
  void operator=(const vtkKivoThreeDReformatDisplayableManager&) = delete;

  /// The slice logics to take pictures from, observed.
  void UpdateLogics();
  /// Planes of every slice node of the scene.
  void UpdatePlanes();
  void AddPlane(vtkKivoSliceNode* sliceNode);
  void RemovePlane(vtkKivoSliceNode* sliceNode);
  /// Turns locked widgets' slices to face the camera.
  void ApplyCameraLock();
  /// Observes the renderer's active camera, which the camera manager may replace.
  void ObserveActiveCamera();

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
