#include "vtkKivoScalarBarDisplayableManager.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoScalarBarDisplayableManager);

vtkKivoScalarBarDisplayableManager::vtkKivoScalarBarDisplayableManager() = default;

vtkKivoScalarBarDisplayableManager::~vtkKivoScalarBarDisplayableManager() = default;

void vtkKivoScalarBarDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
