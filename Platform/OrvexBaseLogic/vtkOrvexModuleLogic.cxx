/*
 * Keeps the share folder that a module hands to its logic, and narrows the base class's
 * application logic to the application's own type. SetModuleShareDirectory is the one call here
 * that changes state; the getter returns a copy, so a string already fetched does not follow later
 * changes.
 */
#include "vtkOrvexModuleLogic.h"

#include "vtkOrvexApplicationLogic.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkOrvexModuleLogic);

//----------------------------------------------------------------------------
vtkOrvexModuleLogic::vtkOrvexModuleLogic() = default;

//----------------------------------------------------------------------------
vtkOrvexModuleLogic::~vtkOrvexModuleLogic() = default;

//----------------------------------------------------------------------------
void vtkOrvexModuleLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ModuleShareDirectory: " << this->ModuleShareDirectory << "\n";
}

//----------------------------------------------------------------------------
void vtkOrvexModuleLogic::SetModuleShareDirectory(const std::string& directory)
{
  // An equal path returns before Modified(), so setting the same folder twice fires ModifiedEvent
  // once.
  if (directory == this->ModuleShareDirectory)
  {
    return;
  }
  this->ModuleShareDirectory = directory;
  this->Modified();
}

//----------------------------------------------------------------------------
std::string vtkOrvexModuleLogic::GetModuleShareDirectory()
{
  return this->ModuleShareDirectory;
}

//----------------------------------------------------------------------------
vtkOrvexApplicationLogic* vtkOrvexModuleLogic::GetApplicationLogic()
{
  return vtkOrvexApplicationLogic::SafeDownCast(this->GetKivoApplicationLogic());
}
