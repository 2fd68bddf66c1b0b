// The creators of this library's displayable managers, so that views can make them by class
// name. Written by hand: the module declares no VTK auto-initialisation, which would generate a
// function of the same name.

#include "vtkKivoDisplayableManagerFactory.h"

#include "vtkKivoCameraDisplayableManager.h"
#include "vtkKivoCrosshairDisplayableManager.h"
#include "vtkKivoCrosshairDisplayableManager3D.h"
#include "vtkKivoModelDisplayableManager.h"
#include "vtkKivoModelSliceDisplayableManager.h"
#include "vtkKivoOrientationMarkerDisplayableManager.h"
#include "vtkKivoRulerDisplayableManager.h"
#include "vtkKivoScalarBarDisplayableManager.h"
#include "vtkKivoThreeDReformatDisplayableManager.h"
#include "vtkKivoViewDisplayableManager.h"
#include "vtkKivoVolumeGlyphSliceDisplayableManager.h"

namespace
{
// The registry stores plain functions returning the base class pointer, so each manager class gets
// its own instance of this template. The caller receives the reference that New() creates and has
// to release it.
template<class Manager>
vtkKivoAbstractDisplayableManager* Create()
{
  return Manager::New();
}

// The name is passed separately from the type, and nothing checks that they agree: a wrong pair
// would compile and create another class than the one asked for.
template<class Manager>
void RegisterCreator(const char* className)
{
  vtkKivoDisplayableManagerFactory::RegisterDisplayableManagerCreator(className, &Create<Manager>);
}
} // namespace

void vtkKivoDisplayableManager_AutoInit_Construct()
{
  // Only the first call fills the registry. A creator that is removed or replaced afterwards is
  // therefore not restored by calling this again.
  static bool registered = false;
  if (registered)
  {
    return;
  }
  registered = true;
  // A new manager class needs a line here and its include above. The order has no effect, because
  // the registry is a map keyed by name.
  RegisterCreator<vtkKivoCameraDisplayableManager>("vtkKivoCameraDisplayableManager");
  RegisterCreator<vtkKivoCrosshairDisplayableManager>("vtkKivoCrosshairDisplayableManager");
  RegisterCreator<vtkKivoCrosshairDisplayableManager3D>("vtkKivoCrosshairDisplayableManager3D");
  RegisterCreator<vtkKivoModelDisplayableManager>("vtkKivoModelDisplayableManager");
  RegisterCreator<vtkKivoModelSliceDisplayableManager>("vtkKivoModelSliceDisplayableManager");
  RegisterCreator<vtkKivoOrientationMarkerDisplayableManager>(
    "vtkKivoOrientationMarkerDisplayableManager");
  RegisterCreator<vtkKivoRulerDisplayableManager>("vtkKivoRulerDisplayableManager");
  RegisterCreator<vtkKivoScalarBarDisplayableManager>("vtkKivoScalarBarDisplayableManager");
  RegisterCreator<vtkKivoThreeDReformatDisplayableManager>(
    "vtkKivoThreeDReformatDisplayableManager");
  RegisterCreator<vtkKivoViewDisplayableManager>("vtkKivoViewDisplayableManager");
  RegisterCreator<vtkKivoVolumeGlyphSliceDisplayableManager>(
    "vtkKivoVolumeGlyphSliceDisplayableManager");
}
