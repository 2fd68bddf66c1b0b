/*
 * Holds the New and PrintSelf definitions of the line widget.
 */
#include "vtkKivoMarkupsLineWidget.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoMarkupsLineWidget);

void vtkKivoMarkupsLineWidget::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
