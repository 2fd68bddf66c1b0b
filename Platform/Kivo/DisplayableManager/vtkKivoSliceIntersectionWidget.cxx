#include "vtkKivoSliceIntersectionWidget.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoSliceIntersectionWidget);

vtkKivoSliceIntersectionWidget::vtkKivoSliceIntersectionWidget() = default;

vtkKivoSliceIntersectionWidget::~vtkKivoSliceIntersectionWidget() = default;

void vtkKivoSliceIntersectionWidget::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "WidgetState: " << this->WidgetState << "\n";
}
