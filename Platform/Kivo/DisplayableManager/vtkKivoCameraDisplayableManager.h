/**
 * @class vtkKivoCameraDisplayableManager
 * @brief Makes the camera node of a 3D view the camera of its renderer.
 *
 * The camera node is the one of the view node's layout name (see
 * vtkKivoViewLogic::GetCameraNode); while there is none the manager waits for one to be added.
 * The renderer then draws through the node's own vtkCamera, so that the node follows every
 * change of the view's camera (interaction, zoom, reset) and edits of the node move the view
 * at once. The view node's render mode gives the projection (1: parallel). A removed camera
 * node leaves the renderer with a copy of its camera.
 */

#ifndef vtkKivoCameraDisplayableManager_h
#define vtkKivoCameraDisplayableManager_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractThreeDViewDisplayableManager.h"

#include <memory> // For std::unique_ptr

class vtkKivoCameraNode;
class vtkKivoCameraWidget;

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoCameraDisplayableManager
  : public vtkKivoAbstractThreeDViewDisplayableManager
{
public:
  static vtkKivoCameraDisplayableManager* New();
  vtkTypeMacro(vtkKivoCameraDisplayableManager, vtkKivoAbstractThreeDViewDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The camera node shown; null while there is none.
  vtkKivoCameraNode* GetCameraNode();

  /// The view's camera widget (tilt lock, interaction state).
  vtkKivoCameraWidget* GetCameraWidget();

  void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkKivoCameraDisplayableManager();
  ~vtkKivoCameraDisplayableManager() override;

  void UpdateFromKivoScene() override;
  void OnKivoSceneNodeAdded(vtkKivoNode* node) override;
  void OnKivoSceneNodeRemoved(vtkKivoNode* node) override;
  void OnKivoDisplayableNodeModifiedEvent(vtkObject* caller) override;

private:
  vtkKivoCameraDisplayableManager(const vtkKivoCameraDisplayableManager&) = delete;
  void operator=(const vtkKivoCameraDisplayableManager&) = delete;

  /// Binds the camera node of the view's layout name.
  void UpdateCameraNode();
  void SetAndObserveCameraNode(vtkKivoCameraNode* cameraNode);
  /// Projection from the view node's render mode.
  void UpdateProjection();
  /// Fits the clipping range to the props, ignoring the camera change that causes.
  void ResetClippingRange();

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
