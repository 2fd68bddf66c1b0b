#include "vtkKivoRulerDisplayableManager.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoRulerDisplayableManager);

vtkKivoRulerDisplayableManager::vtkKivoRulerDisplayableManager() = default;

vtkKivoRulerDisplayableManager::~vtkKivoRulerDisplayableManager() = default;

void vtkKivoRulerDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
