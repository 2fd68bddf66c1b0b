// The creators of this library's displayable managers, so that views can make them by class
// name. Written by hand: the module declares no VTK auto-initialisation, which would generate a
// function of the same name. The Segmentations module's library calls it when it is loaded; the
// library also calls it itself when it is loaded, so that a script importing its Python wrapping
// can register the class names with the factories as the module does.

#include "vtkKivoDisplayableManagerFactory.h"
#include "vtkKivoSegmentationsDisplayableManager2D.h"
#include "vtkKivoSegmentationsDisplayableManager3D.h"

namespace
{
vtkKivoAbstractDisplayableManager* CreateSegmentations2D()
{
  return vtkKivoSegmentationsDisplayableManager2D::New();
}

vtkKivoAbstractDisplayableManager* CreateSegmentations3D()
{
  return vtkKivoSegmentationsDisplayableManager3D::New();
}

struct RegisterOnLoad
{
  RegisterOnLoad() { vtkOrvexSegmentationsModuleKivoDisplayableManager_AutoInit_Construct(); }
};
} // namespace

void vtkOrvexSegmentationsModuleKivoDisplayableManager_AutoInit_Construct()
{
  vtkKivoDisplayableManagerFactory::RegisterDisplayableManagerCreator(
    "vtkKivoSegmentationsDisplayableManager2D", &CreateSegmentations2D);
  vtkKivoDisplayableManagerFactory::RegisterDisplayableManagerCreator(
    "vtkKivoSegmentationsDisplayableManager3D", &CreateSegmentations3D);
}

namespace
{
const RegisterOnLoad Registered;
}
