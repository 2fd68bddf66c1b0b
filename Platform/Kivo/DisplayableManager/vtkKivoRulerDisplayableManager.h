/**
 * @class vtkKivoRulerDisplayableManager
 * @brief The manager of slice and 3D views for the view node's ruler; it draws nothing yet.
 */

#ifndef vtkKivoRulerDisplayableManager_h
#define vtkKivoRulerDisplayableManager_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractDisplayableManager.h"

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoRulerDisplayableManager
  : public vtkKivoAbstractDisplayableManager
{
public:
  static vtkKivoRulerDisplayableManager* New();
  vtkTypeMacro(vtkKivoRulerDisplayableManager, vtkKivoAbstractDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

protected:
  vtkKivoRulerDisplayableManager();
  ~vtkKivoRulerDisplayableManager() override;

private:
  vtkKivoRulerDisplayableManager(const vtkKivoRulerDisplayableManager&) = delete;
  void operator=(const vtkKivoRulerDisplayableManager&) = delete;
};

#endif
