/**
 * @class vtkOrvexCamerasModuleLogic
 * @brief Logic of the Cameras module: finds the camera that drives a view.
 *
 * A camera belongs to the view whose layout name it carries. The logic keeps no state besides
 * its scene and never changes or creates a node: each answer is read from the scene, so a
 * change of a camera's layout name is followed at once.
 */

#ifndef vtkOrvexCamerasModuleLogic_h
#define vtkOrvexCamerasModuleLogic_h

#include "vtkOrvexCamerasModuleLogicModule.h" // For export macro
#include "vtkOrvexModuleLogic.h"

class vtkKivoCameraNode;
class vtkKivoViewNode;

class VTKORVEXCAMERASMODULELOGIC_EXPORT vtkOrvexCamerasModuleLogic : public vtkOrvexModuleLogic
{
public:
  static vtkOrvexCamerasModuleLogic* New();
  vtkTypeMacro(vtkOrvexCamerasModuleLogic, vtkOrvexModuleLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The first camera of the scene (in scene order) whose layout name is the view's; null for
  /// a null view, a view without layout name, no scene or no such camera.
  vtkKivoCameraNode* GetViewActiveCameraNode(vtkKivoViewNode* viewNode);

  /// The same for a layout name; null for a null or empty name.
  vtkKivoCameraNode* GetViewActiveCameraNodeByLayoutName(const char* layoutName);

protected:
  vtkOrvexCamerasModuleLogic();
  ~vtkOrvexCamerasModuleLogic() override;

private:
  vtkOrvexCamerasModuleLogic(const vtkOrvexCamerasModuleLogic&) = delete;
  void operator=(const vtkOrvexCamerasModuleLogic&) = delete;
};

#endif
