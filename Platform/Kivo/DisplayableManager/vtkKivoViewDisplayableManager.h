/**
 * @class vtkKivoViewDisplayableManager
 * @brief Shows the 3D view node's background: BackgroundColor at the bottom shading into
 * BackgroundColor2 at the top.
 */

#ifndef vtkKivoViewDisplayableManager_h
#define vtkKivoViewDisplayableManager_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractThreeDViewDisplayableManager.h"

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoViewDisplayableManager
  : public vtkKivoAbstractThreeDViewDisplayableManager
{
public:
  static vtkKivoViewDisplayableManager* New();
  vtkTypeMacro(vtkKivoViewDisplayableManager, vtkKivoAbstractThreeDViewDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

protected:
  vtkKivoViewDisplayableManager();
  ~vtkKivoViewDisplayableManager() override;

  void UpdateFromKivoScene() override;
  void OnKivoDisplayableNodeModifiedEvent(vtkObject* caller) override;

private:
  vtkKivoViewDisplayableManager(const vtkKivoViewDisplayableManager&) = delete;
  void operator=(const vtkKivoViewDisplayableManager&) = delete;

  void UpdateBackground();
};

#endif
