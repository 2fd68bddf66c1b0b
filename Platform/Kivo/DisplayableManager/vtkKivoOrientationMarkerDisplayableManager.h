/**
 * @class vtkKivoOrientationMarkerDisplayableManager
 * @brief Shows the view node's orientation marker in the lower right corner of a slice or 3D
 * view, turned as the patient is seen there: with the slice orientation in a slice view, with
 * the camera in a 3D view.
 *
 * Types: 0 none, 1 a cube whose faces carry the view node's axis labels (R and L faces red, A
 * and P green, S and I blue), 2 a human figure standing along S and facing A, 3 three arrows
 * along R (red), A (green) and S (blue) with the axis labels at their tips. The marker's square
 * takes 20, 30 or 40 % of the view's smaller side (sizes 0, 1, 2). All of it is made of VTK
 * sources; it is drawn over the view and takes no mouse events.
 */

#ifndef vtkKivoOrientationMarkerDisplayableManager_h
#define vtkKivoOrientationMarkerDisplayableManager_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractDisplayableManager.h"

#include <memory> // For std::unique_ptr

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoOrientationMarkerDisplayableManager
  : public vtkKivoAbstractDisplayableManager
{
public:
  static vtkKivoOrientationMarkerDisplayableManager* New();
  vtkTypeMacro(vtkKivoOrientationMarkerDisplayableManager, vtkKivoAbstractDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkKivoOrientationMarkerDisplayableManager();
  ~vtkKivoOrientationMarkerDisplayableManager() override;

  void Create() override;
  void UpdateFromKivoScene() override;
  void OnKivoDisplayableNodeModifiedEvent(vtkObject* caller) override;

private:
  vtkKivoOrientationMarkerDisplayableManager(const vtkKivoOrientationMarkerDisplayableManager&) =
    delete;
  void operator=(const vtkKivoOrientationMarkerDisplayableManager&) = delete;

  /// Marker shown or not, rebuilt when its type or labels changed, placed and turned.
  void UpdateMarker();
  /// The corner and the marker camera for the window's size and the view's orientation.
  void UpdatePlacement();

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
