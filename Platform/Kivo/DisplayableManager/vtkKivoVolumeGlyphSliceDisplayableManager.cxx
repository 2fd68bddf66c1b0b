/*
 * Supplies the out-of-line members of a slice view manager that adds no behaviour, so whatever it
 * does in a view comes from its superclass.
 */
#include "vtkKivoVolumeGlyphSliceDisplayableManager.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoVolumeGlyphSliceDisplayableManager);

vtkKivoVolumeGlyphSliceDisplayableManager::vtkKivoVolumeGlyphSliceDisplayableManager() = default;

vtkKivoVolumeGlyphSliceDisplayableManager::~vtkKivoVolumeGlyphSliceDisplayableManager() = default;

void vtkKivoVolumeGlyphSliceDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
