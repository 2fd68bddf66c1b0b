/*
 * Defines how plane widgets are created and printed, nothing more.
 */
#include "vtkKivoMarkupsPlaneWidget.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoMarkupsPlaneWidget);

void vtkKivoMarkupsPlaneWidget::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
