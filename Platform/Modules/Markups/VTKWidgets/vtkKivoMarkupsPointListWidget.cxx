/*
 * Implements factory creation and printing for the widget of point lists.
 */
#include "vtkKivoMarkupsPointListWidget.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoMarkupsPointListWidget);

void vtkKivoMarkupsPointListWidget::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
