/**
 * @class vtkKivoCrosshairDisplayableManager3D
 * @brief Marks the scene's crosshair position in a 3D view.
 *
 * While the crosshair's mode is not 0, three lines along R, A and S cross at its position in
 * the crosshair's colour, unlit, as many device pixels wide as its thickness and reaching
 * CrosshairRadius pixels from the point whatever the zoom; otherwise the mark is hidden and
 * counts in no bounds. It cannot be picked.
 */

#ifndef vtkKivoCrosshairDisplayableManager3D_h
#define vtkKivoCrosshairDisplayableManager3D_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractThreeDViewDisplayableManager.h"

#include <memory> // For std::unique_ptr

class vtkActor;

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoCrosshairDisplayableManager3D
  : public vtkKivoAbstractThreeDViewDisplayableManager
{
public:
  static vtkKivoCrosshairDisplayableManager3D* New();
  vtkTypeMacro(vtkKivoCrosshairDisplayableManager3D, vtkKivoAbstractThreeDViewDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Pixels the mark's lines reach from the point.
  static const int CrosshairRadius = 15;

  /// The mark's actor.
  vtkActor* GetCrosshairActor();

  void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkKivoCrosshairDisplayableManager3D();
  ~vtkKivoCrosshairDisplayableManager3D() override;

  void Create() override;
  void UpdateFromKivoScene() override;
  void OnKivoSceneNodeAdded(vtkKivoNode* node) override;
  void OnKivoSceneNodeRemoved(vtkKivoNode* node) override;

private:
  vtkKivoCrosshairDisplayableManager3D(const vtkKivoCrosshairDisplayableManager3D&) = delete;
  void operator=(const vtkKivoCrosshairDisplayableManager3D&) = delete;

  /// Position, visibility, colour and width from the crosshair node.
  void UpdateCrosshair();
  /// The lines' length for the camera of the coming render.
  void UpdateSize();

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
