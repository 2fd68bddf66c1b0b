// The creator of this library's displayable manager, so that views can make it by class name.
// Written by hand: the module declares no VTK auto-initialisation, which would generate a
// function of the same name. The Colors module's library calls it when it is loaded.

#include "vtkKivoColorLegendDisplayableManager.h"
#include "vtkKivoDisplayableManagerFactory.h"

namespace
{
vtkKivoAbstractDisplayableManager* CreateColorLegendDisplayableManager()
{
  return vtkKivoColorLegendDisplayableManager::New();
}
} // namespace

void vtkOrvexColorsModuleKivoDisplayableManager_AutoInit_Construct()
{
  vtkKivoDisplayableManagerFactory::RegisterDisplayableManagerCreator(
    "vtkKivoColorLegendDisplayableManager", &CreateColorLegendDisplayableManager);
}
