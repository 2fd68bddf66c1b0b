/*
 * Holds one data IO manager and routes its events to this logic through the observer manager
 * inherited from the base class. The setter, the destructor and the getter share a single
 * vtkObject pointer, which only the observer manager changes.
 */
#include "vtkDataIOManagerLogic.h"

#include "vtkDataIOManager.h"
#include "vtkObserverManager.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkDataIOManagerLogic);

//----------------------------------------------------------------------------
vtkDataIOManagerLogic::vtkDataIOManagerLogic() = default;

//----------------------------------------------------------------------------
vtkDataIOManagerLogic::~vtkDataIOManagerLogic()
{
  // Setting null ends the observation and gives up the reference, so the manager cannot call back
  // into a destroyed logic.
  this->GetKivoNodesObserverManager()->SetAndObserveObject(&this->DataIOManager, nullptr);
}

//----------------------------------------------------------------------------
void vtkDataIOManagerLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "DataIOManager: " << this->DataIOManager << "\n";
}

//----------------------------------------------------------------------------
void vtkDataIOManagerLogic::SetAndObserveDataIOManager(vtkDataIOManager* manager)
{
  if (manager == this->DataIOManager)
  {
    // Setting the held manager again raises no ModifiedEvent.
    return;
  }
  // Its events reach ProcessKivoNodesEvents.
  this->GetKivoNodesObserverManager()->SetAndObserveObject(&this->DataIOManager, manager);
  this->Modified();
}

//----------------------------------------------------------------------------
vtkDataIOManager* vtkDataIOManagerLogic::GetDataIOManager()
{
  // The downcast holds because the setter accepts nothing but a vtkDataIOManager or null.
  return static_cast<vtkDataIOManager*>(this->DataIOManager);
}
