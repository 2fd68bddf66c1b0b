/*
 * Supplies the factory New and the print method of closed curve widgets.
 */
#include "vtkKivoMarkupsClosedCurveWidget.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoMarkupsClosedCurveWidget);

void vtkKivoMarkupsClosedCurveWidget::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
