/*
 * Gives managers of 3D views their typed view node and turns a display pixel into a world position
 * by casting a pick ray into a renderer. The member pick passes the manager's own renderer to the
 * static one, which does the work.
 */
#include "vtkKivoAbstractThreeDViewDisplayableManager.h"

#include "vtkKivoViewNode.h"

#include "vtkCellPicker.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkRenderer.h"

vtkStandardNewMacro(vtkKivoAbstractThreeDViewDisplayableManager);

//----------------------------------------------------------------------------
vtkKivoAbstractThreeDViewDisplayableManager::vtkKivoAbstractThreeDViewDisplayableManager() =
  default;

vtkKivoAbstractThreeDViewDisplayableManager::~vtkKivoAbstractThreeDViewDisplayableManager() =
  default;

void vtkKivoAbstractThreeDViewDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
vtkKivoViewNode* vtkKivoAbstractThreeDViewDisplayableManager::GetKivoViewNode()
{
  return vtkKivoViewNode::SafeDownCast(this->GetKivoDisplayableNode());
}

bool vtkKivoAbstractThreeDViewDisplayableManager::PickWorldPosition(double x, double y,
                                                                    double ras[3])
{
  return PickWorldPosition(this->GetRenderer(), x, y, ras);
}

bool vtkKivoAbstractThreeDViewDisplayableManager::PickWorldPosition(vtkRenderer* renderer, double x,
                                                                    double y, double ras[3])
{
  if (!renderer || !renderer->GetRenderWindow())
  {
    return false;
  }
  vtkNew<vtkCellPicker> picker;
  // The tolerance is a fraction of the render window's diagonal: in an 800 x 600 window, 1000
  // pixels across, it is half a pixel.
  picker->SetTolerance(0.0005);
  // A miss returns before ras is written, so the caller's values survive a false result.
  if (!picker->Pick(x, y, 0.0, renderer) || !picker->GetProp3D())
  {
    return false;
  }
  picker->GetPickPosition(ras);
  return true;
}
