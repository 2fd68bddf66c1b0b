/*
 * Gives scripted modules a concrete logic class to instantiate; it adds no state or behaviour of
 * its own, and printing is passed straight on to the base class.
 */
#include "vtkOrvexScriptedLoadableModuleLogic.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkOrvexScriptedLoadableModuleLogic);

//----------------------------------------------------------------------------
vtkOrvexScriptedLoadableModuleLogic::vtkOrvexScriptedLoadableModuleLogic() = default;

//----------------------------------------------------------------------------
vtkOrvexScriptedLoadableModuleLogic::~vtkOrvexScriptedLoadableModuleLogic() = default;

//----------------------------------------------------------------------------
void vtkOrvexScriptedLoadableModuleLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
