/**
 * @class vtkKivoScalarBarDisplayableManager
 * @brief The manager of a slice view for the scalar bar of its volumes; it draws nothing yet.
 */

#ifndef vtkKivoScalarBarDisplayableManager_h
#define vtkKivoScalarBarDisplayableManager_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractSliceViewDisplayableManager.h"

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoScalarBarDisplayableManager
  : public vtkKivoAbstractSliceViewDisplayableManager
{
public:
  static vtkKivoScalarBarDisplayableManager* New();
  vtkTypeMacro(vtkKivoScalarBarDisplayableManager, vtkKivoAbstractSliceViewDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

protected:
  vtkKivoScalarBarDisplayableManager();
  ~vtkKivoScalarBarDisplayableManager() override;

private:
  vtkKivoScalarBarDisplayableManager(const vtkKivoScalarBarDisplayableManager&) = delete;
  void operator=(const vtkKivoScalarBarDisplayableManager&) = delete;
};

#endif
