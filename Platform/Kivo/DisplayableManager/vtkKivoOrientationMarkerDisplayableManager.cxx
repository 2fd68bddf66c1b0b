#include "vtkKivoOrientationMarkerDisplayableManager.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoOrientationMarkerDisplayableManager);

vtkKivoOrientationMarkerDisplayableManager::vtkKivoOrientationMarkerDisplayableManager() = default;

vtkKivoOrientationMarkerDisplayableManager::~vtkKivoOrientationMarkerDisplayableManager() = default;

void vtkKivoOrientationMarkerDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
