#include "vtkKivoThreeDReformatDisplayableManager.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoThreeDReformatDisplayableManager);

vtkKivoThreeDReformatDisplayableManager::vtkKivoThreeDReformatDisplayableManager() = default;

vtkKivoThreeDReformatDisplayableManager::~vtkKivoThreeDReformatDisplayableManager() = default;

void vtkKivoThreeDReformatDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
