/*
 * Supplies fixed view colours through static functions that return a vtkColor3d by value, so no
 * instance is needed; code that expects components from 0 to 1 must divide by 255, which turns 230
 * into about 0.902.
 */
#include "vtkKivoColors.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoColors);

vtkKivoColors::vtkKivoColors() = default;

vtkKivoColors::~vtkKivoColors() = default;

void vtkKivoColors::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

vtkColor3d vtkKivoColors::sliceRed()
{
  return vtkColor3d(230.0, 70.0, 60.0);
}

vtkColor3d vtkKivoColors::sliceGreen()
{
  return vtkColor3d(110.0, 175.0, 80.0);
}

vtkColor3d vtkKivoColors::sliceYellow()
{
  return vtkColor3d(235.0, 210.0, 80.0);
}

vtkColor3d vtkKivoColors::sliceOrange()
{
  return vtkColor3d(240.0, 150.0, 40.0);
}

vtkColor3d vtkKivoColors::sliceGray()
{
  return vtkColor3d(140.0, 140.0, 140.0);
}

vtkColor3d vtkKivoColors::threeDViewBlue()
{
  return vtkColor3d(115.0, 140.0, 210.0);
}
