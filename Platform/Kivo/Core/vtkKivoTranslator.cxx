/*
 * Supplies only construction, destruction and printing; translating is left to subclasses.
 */
#include "vtkKivoTranslator.h"

vtkKivoTranslator::vtkKivoTranslator() = default;

vtkKivoTranslator::~vtkKivoTranslator() = default;

void vtkKivoTranslator::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
