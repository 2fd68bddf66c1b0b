/**
 * @class vtkKivoOrientationMarkerDisplayableManager
 * @brief The manager of slice and 3D views for the view node's orientation marker; it draws nothing
 * yet.
 */

#ifndef vtkKivoOrientationMarkerDisplayableManager_h
#define vtkKivoOrientationMarkerDisplayableManager_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractDisplayableManager.h"

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoOrientationMarkerDisplayableManager
  : public vtkKivoAbstractDisplayableManager
{
public:
  static vtkKivoOrientationMarkerDisplayableManager* New();
  vtkTypeMacro(vtkKivoOrientationMarkerDisplayableManager, vtkKivoAbstractDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

protected:
  vtkKivoOrientationMarkerDisplayableManager();
  ~vtkKivoOrientationMarkerDisplayableManager() override;

private:
  vtkKivoOrientationMarkerDisplayableManager(const vtkKivoOrientationMarkerDisplayableManager&) =
    delete;
  void operator=(const vtkKivoOrientationMarkerDisplayableManager&) = delete;
};

#endif
