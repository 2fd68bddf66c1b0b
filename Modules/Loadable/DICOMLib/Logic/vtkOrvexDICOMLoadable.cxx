/*
 * Keeps one loading proposal: texts copied by the VTK string setters and two reference-counted
 * string arrays. The constructor gives every loadable its own empty arrays, so values can be added
 * at once. After an array has been set to null, additions to it are ignored until another array is
 * set.
 */
#include "vtkOrvexDICOMLoadable.h"

#include <vtkObjectFactory.h>
#include <vtkStringArray.h>

vtkStandardNewMacro(vtkOrvexDICOMLoadable);
// The generated setters take a reference to the new array, release the old one and report a
// change, but only when the pointer differs.
vtkCxxSetObjectMacro(vtkOrvexDICOMLoadable, Files, vtkStringArray);
vtkCxxSetObjectMacro(vtkOrvexDICOMLoadable, ReferencedInstanceUIDs, vtkStringArray);

namespace
{
void PrintString(ostream& os, vtkIndent indent, const char* label, const char* text)
{
  os << indent << label << ":   " << (text ? text : "NULL") << "\n";
}

// Tells a missing array (NULL on the label's line) from an empty one (nothing after the label).
void PrintArray(ostream& os, vtkIndent indent, const char* label, vtkStringArray* array)
{
  os << indent << label << ":   ";
  if (!array)
  {
    os << "NULL\n";
    return;
  }
  os << "\n";
  for (vtkIdType index = 0; index < array->GetNumberOfValues(); ++index)
  {
    os << indent << "  " << array->GetValue(index) << "\n";
  }
}
} // namespace

//----------------------------------------------------------------------------
vtkOrvexDICOMLoadable::vtkOrvexDICOMLoadable()
{
  this->SetName("Unknown");
  this->SetTooltip("No further information available");
  // The vtkNew gives up its reference when the constructor ends; the one taken by the setter keeps
  // the array alive.
  vtkNew<vtkStringArray> files;
  this->SetFiles(files);
  vtkNew<vtkStringArray> uids;
  this->SetReferencedInstanceUIDs(uids);
}

//----------------------------------------------------------------------------
vtkOrvexDICOMLoadable::~vtkOrvexDICOMLoadable()
{
  this->SetName(nullptr);
  this->SetTooltip(nullptr);
  this->SetWarning(nullptr);
  // Releases the loadable's reference; an array that someone else also holds lives on.
  this->SetFiles(nullptr);
  this->SetReferencedInstanceUIDs(nullptr);
}

//----------------------------------------------------------------------------
void vtkOrvexDICOMLoadable::AddFile(const char* file)
{
  if (this->Files)
  {
    // A null name still adds an entry, an empty one.
    this->Files->InsertNextValue(file ? file : "");
  }
}

//----------------------------------------------------------------------------
void vtkOrvexDICOMLoadable::AddReferencedInstanceUID(const char* uid)
{
  if (this->ReferencedInstanceUIDs)
  {
    this->ReferencedInstanceUIDs->InsertNextValue(uid ? uid : "");
  }
}

//----------------------------------------------------------------------------
void vtkOrvexDICOMLoadable::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  PrintString(os, indent, "Name", this->Name);
  PrintString(os, indent, "Tooltip", this->Tooltip);
  PrintString(os, indent, "Warning", this->Warning);
  PrintArray(os, indent, "Files", this->Files);
  os << indent << "Selected:   " << (this->Selected ? "true" : "false") << "\n";
  os << indent << "Confidence:   " << this->Confidence << "\n";
  PrintArray(os, indent, "ReferencedInstanceUIDs", this->ReferencedInstanceUIDs);
}
