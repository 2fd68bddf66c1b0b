/**
 * @class vtkKivoAbstractThreeDViewDisplayableManager
 * @brief Base of the managers of 3D views: the view node and picking of world positions.
 */

#ifndef vtkKivoAbstractThreeDViewDisplayableManager_h
#define vtkKivoAbstractThreeDViewDisplayableManager_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractDisplayableManager.h"

class vtkKivoViewNode;

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoAbstractThreeDViewDisplayableManager
  : public vtkKivoAbstractDisplayableManager
{
public:
  static vtkKivoAbstractThreeDViewDisplayableManager* New();
  vtkTypeMacro(vtkKivoAbstractThreeDViewDisplayableManager, vtkKivoAbstractDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The view node as a 3D view node; null otherwise.
  vtkKivoViewNode* GetKivoViewNode();

  /// The world position of the visible surface at display pixel (x, y) of the renderer; false
  /// when nothing is there.
  bool PickWorldPosition(double x, double y, double ras[3]);

  /// The same in any renderer.
  static bool PickWorldPosition(vtkRenderer* renderer, double x, double y, double ras[3]);

protected:
  vtkKivoAbstractThreeDViewDisplayableManager();
  ~vtkKivoAbstractThreeDViewDisplayableManager() override;

private:
  vtkKivoAbstractThreeDViewDisplayableManager(const vtkKivoAbstractThreeDViewDisplayableManager&) =
    delete;
  void operator=(const vtkKivoAbstractThreeDViewDisplayableManager&) = delete;
};

#endif
