/*
 * Copies, resets and prints a coded item that also carries the ShowAnatomy flag. Resetting is a
 * copy from null, so Copy alone decides what an empty category holds.
 */
#include "vtkOrvexTerminologyCategory.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkOrvexTerminologyCategory);

//----------------------------------------------------------------------------
vtkOrvexTerminologyCategory::vtkOrvexTerminologyCategory() = default;

//----------------------------------------------------------------------------
vtkOrvexTerminologyCategory::~vtkOrvexTerminologyCategory() = default;

//----------------------------------------------------------------------------
void vtkOrvexTerminologyCategory::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ShowAnatomy: " << (this->ShowAnatomy ? "true" : "false") << "\n";
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologyCategory::Initialize()
{
  // Overrides the base reset, which clears the codes but would leave ShowAnatomy as it was.
  this->Copy(nullptr);
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologyCategory::Copy(vtkOrvexTerminologyCategory* source)
{
  this->CopyCode(source);
  // The pointer is tested first, so a null source gives false, as in a new object.
  this->SetShowAnatomy(source && source->GetShowAnatomy());
}
