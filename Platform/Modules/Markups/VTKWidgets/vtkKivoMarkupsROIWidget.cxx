/*
 * Contains the New and PrintSelf definitions of the ROI widget.
 */
#include "vtkKivoMarkupsROIWidget.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoMarkupsROIWidget);

void vtkKivoMarkupsROIWidget::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
