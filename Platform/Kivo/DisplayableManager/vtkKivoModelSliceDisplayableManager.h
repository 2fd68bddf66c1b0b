/**
 * @class vtkKivoModelSliceDisplayableManager
 * @brief The manager of a slice view for the intersections of models with the slice plane; it draws
 * nothing yet.
 */

#ifndef vtkKivoModelSliceDisplayableManager_h
#define vtkKivoModelSliceDisplayableManager_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractSliceViewDisplayableManager.h"

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoModelSliceDisplayableManager
  : public vtkKivoAbstractSliceViewDisplayableManager
{
public:
  static vtkKivoModelSliceDisplayableManager* New();
  vtkTypeMacro(vtkKivoModelSliceDisplayableManager, vtkKivoAbstractSliceViewDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

protected:
  vtkKivoModelSliceDisplayableManager();
  ~vtkKivoModelSliceDisplayableManager() override;

private:
  vtkKivoModelSliceDisplayableManager(const vtkKivoModelSliceDisplayableManager&) = delete;
  void operator=(const vtkKivoModelSliceDisplayableManager&) = delete;
};

#endif
