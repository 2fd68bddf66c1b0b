/**
 * @class vtkKivoThreeDReformatDisplayableManager
 * @brief The manager of a 3D view for the planes of the slice nodes shown in 3D; it draws nothing
 * yet.
 */

#ifndef vtkKivoThreeDReformatDisplayableManager_h
#define vtkKivoThreeDReformatDisplayableManager_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractThreeDViewDisplayableManager.h"

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoThreeDReformatDisplayableManager
  : public vtkKivoAbstractThreeDViewDisplayableManager
{
public:
  static vtkKivoThreeDReformatDisplayableManager* New();
  vtkTypeMacro(vtkKivoThreeDReformatDisplayableManager,
               vtkKivoAbstractThreeDViewDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

protected:
  vtkKivoThreeDReformatDisplayableManager();
  ~vtkKivoThreeDReformatDisplayableManager() override;

private:
  vtkKivoThreeDReformatDisplayableManager(const vtkKivoThreeDReformatDisplayableManager&) = delete;
  void operator=(const vtkKivoThreeDReformatDisplayableManager&) = delete;
};

#endif
