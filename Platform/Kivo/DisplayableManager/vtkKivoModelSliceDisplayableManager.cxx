#include "vtkKivoModelSliceDisplayableManager.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoModelSliceDisplayableManager);

vtkKivoModelSliceDisplayableManager::vtkKivoModelSliceDisplayableManager() = default;

vtkKivoModelSliceDisplayableManager::~vtkKivoModelSliceDisplayableManager() = default;

void vtkKivoModelSliceDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
