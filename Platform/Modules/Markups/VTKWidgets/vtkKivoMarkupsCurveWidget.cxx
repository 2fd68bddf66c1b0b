/*
 * Provides object factory creation and printing for widgets of open curves.
 */
#include "vtkKivoMarkupsCurveWidget.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoMarkupsCurveWidget);

void vtkKivoMarkupsCurveWidget::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
