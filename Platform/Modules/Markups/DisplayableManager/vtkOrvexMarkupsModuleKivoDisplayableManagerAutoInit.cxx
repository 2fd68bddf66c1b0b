// The creator of this library's displayable manager, so that slice and 3D views can make it by
// class name. Written by hand: the module declares no VTK auto-initialisation, which would
// generate a function of the same name. The Markups module's library calls it when it is loaded.

#include "vtkKivoDisplayableManagerFactory.h"
#include "vtkKivoMarkupsDisplayableManager.h"

namespace
{
vtkKivoAbstractDisplayableManager* CreateMarkupsDisplayableManager()
{
  return vtkKivoMarkupsDisplayableManager::New();
}
} // namespace

void vtkOrvexMarkupsModuleKivoDisplayableManager_AutoInit_Construct()
{
  vtkKivoDisplayableManagerFactory::RegisterDisplayableManagerCreator(
    "vtkKivoMarkupsDisplayableManager", &CreateMarkupsDisplayableManager);
}
