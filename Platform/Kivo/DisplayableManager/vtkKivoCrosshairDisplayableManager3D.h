/**
 * @class vtkKivoCrosshairDisplayableManager3D
 * @brief The crosshair manager of a 3D view.
 */

#ifndef vtkKivoCrosshairDisplayableManager3D_h
#define vtkKivoCrosshairDisplayableManager3D_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractThreeDViewDisplayableManager.h"

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoCrosshairDisplayableManager3D
  : public vtkKivoAbstractThreeDViewDisplayableManager
{
public:
  static vtkKivoCrosshairDisplayableManager3D* New();
  vtkTypeMacro(vtkKivoCrosshairDisplayableManager3D, vtkKivoAbstractThreeDViewDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

protected:
  vtkKivoCrosshairDisplayableManager3D();
  ~vtkKivoCrosshairDisplayableManager3D() override;

private:
  vtkKivoCrosshairDisplayableManager3D(const vtkKivoCrosshairDisplayableManager3D&) = delete;
  void operator=(const vtkKivoCrosshairDisplayableManager3D&) = delete;
};

#endif
