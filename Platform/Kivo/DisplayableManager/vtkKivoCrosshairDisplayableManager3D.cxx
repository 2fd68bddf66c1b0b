#include "vtkKivoCrosshairDisplayableManager3D.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoCrosshairDisplayableManager3D);

vtkKivoCrosshairDisplayableManager3D::vtkKivoCrosshairDisplayableManager3D() = default;

vtkKivoCrosshairDisplayableManager3D::~vtkKivoCrosshairDisplayableManager3D() = default;

void vtkKivoCrosshairDisplayableManager3D::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
