/*
 * Implements creation through VTK's object factory and printing for angle widgets.
 */
#include "vtkKivoMarkupsAngleWidget.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoMarkupsAngleWidget);

void vtkKivoMarkupsAngleWidget::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
