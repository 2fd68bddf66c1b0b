/*
 * Groups two context names and five coded objects into one value that can be copied, emptied,
 * printed and tested for content. The names are strings of the entry itself, while the coded
 * objects sit in a private structure and are reached through getters. Copy and Initialize go
 * through the same seven parts and leave the work on each object to its own Copy or Initialize, so
 * the objects stay the same and only their content changes. A part added to the entry has to be
 * added to both of them, to IsEmpty and to PrintSelf.
 */
#include "vtkOrvexTerminologyEntry.h"

#include "vtkOrvexTerminologyCategory.h"
#include "vtkOrvexTerminologyType.h"

#include "vtkNew.h"
#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkOrvexTerminologyEntry);

// Defined here so that the header needs only forward declarations of the category and type
// classes. Each vtkNew creates its object with the entry and releases the entry's reference to it
// when the entry is destroyed.
class vtkOrvexTerminologyEntry::vtkInternals
{
public:
  vtkNew<vtkOrvexTerminologyCategory> Category;
  vtkNew<vtkOrvexTerminologyType> Type;
  vtkNew<vtkOrvexTerminologyType> TypeModifier;
  vtkNew<vtkOrvexTerminologyType> AnatomicRegion;
  vtkNew<vtkOrvexTerminologyType> AnatomicRegionModifier;
};

namespace
{
// Null and the empty string both count as unset, in line with HasCode of the coded objects.
bool IsSet(const char* text)
{
  return text && *text;
}
} // namespace

//----------------------------------------------------------------------------
vtkOrvexTerminologyEntry::vtkOrvexTerminologyEntry()
  : Internals(new vtkInternals)
{
}

//----------------------------------------------------------------------------
vtkOrvexTerminologyEntry::~vtkOrvexTerminologyEntry()
{
  // Only the names are freed by hand; the unique_ptr deletes Internals, which needs the full
  // definition of vtkInternals and so a destructor defined in this source.
  delete[] this->TerminologyContextName;
  delete[] this->AnatomicContextName;
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologyEntry::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "TerminologyContextName: "
     << (this->TerminologyContextName ? this->TerminologyContextName : "(none)") << "\n";
  os << indent << "CategoryObject:\n";
  this->Internals->Category->PrintSelf(os, indent.GetNextIndent());
  os << indent << "TypeObject:\n";
  this->Internals->Type->PrintSelf(os, indent.GetNextIndent());
  os << indent << "TypeModifierObject:\n";
  this->Internals->TypeModifier->PrintSelf(os, indent.GetNextIndent());
  os << indent << "AnatomicContextName: "
     << (this->AnatomicContextName ? this->AnatomicContextName : "(none)") << "\n";
  os << indent << "AnatomicRegionObject:\n";
  this->Internals->AnatomicRegion->PrintSelf(os, indent.GetNextIndent());
  os << indent << "AnatomicRegionModifierObject:\n";
  this->Internals->AnatomicRegionModifier->PrintSelf(os, indent.GetNextIndent());
}

//----------------------------------------------------------------------------
vtkOrvexTerminologyCategory* vtkOrvexTerminologyEntry::GetCategoryObject()
{
  // The entry keeps ownership. A caller that holds the pointer for longer than the entry lives
  // must take its own reference.
  return this->Internals->Category;
}

//----------------------------------------------------------------------------
vtkOrvexTerminologyType* vtkOrvexTerminologyEntry::GetTypeObject()
{
  return this->Internals->Type;
}

//----------------------------------------------------------------------------
vtkOrvexTerminologyType* vtkOrvexTerminologyEntry::GetTypeModifierObject()
{
  return this->Internals->TypeModifier;
}

//----------------------------------------------------------------------------
vtkOrvexTerminologyType* vtkOrvexTerminologyEntry::GetAnatomicRegionObject()
{
  return this->Internals->AnatomicRegion;
}

//----------------------------------------------------------------------------
vtkOrvexTerminologyType* vtkOrvexTerminologyEntry::GetAnatomicRegionModifierObject()
{
  return this->Internals->AnatomicRegionModifier;
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologyEntry::Copy(vtkOrvexTerminologyEntry* source)
{
  // The lines below read from the source, so null has to be handled before them.
  if (!source)
  {
    this->Initialize();
    return;
  }
  this->SetTerminologyContextName(source->GetTerminologyContextName());
  // Content is copied into the existing object, so pointers handed out earlier by the getters stay
  // valid and show the new values.
  this->Internals->Category->Copy(source->GetCategoryObject());
  this->Internals->Type->Copy(source->GetTypeObject());
  this->Internals->TypeModifier->Copy(source->GetTypeModifierObject());
  this->SetAnatomicContextName(source->GetAnatomicContextName());
  this->Internals->AnatomicRegion->Copy(source->GetAnatomicRegionObject());
  this->Internals->AnatomicRegionModifier->Copy(source->GetAnatomicRegionModifierObject());
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologyEntry::Initialize()
{
  this->SetTerminologyContextName(nullptr);
  this->Internals->Category->Initialize();
  this->Internals->Type->Initialize();
  this->Internals->TypeModifier->Initialize();
  this->SetAnatomicContextName(nullptr);
  this->Internals->AnatomicRegion->Initialize();
  this->Internals->AnatomicRegionModifier->Initialize();
}

//----------------------------------------------------------------------------
bool vtkOrvexTerminologyEntry::IsEmpty()
{
  // Only names and codes are looked at: an entry whose type has just a display label, a colour or
  // a modifier flag still counts as empty.
  return !IsSet(this->TerminologyContextName) && !IsSet(this->AnatomicContextName) &&
         !this->GetCategoryObject()->HasCode() && !this->GetTypeObject()->HasCode() &&
         !this->GetTypeModifierObject()->HasCode() && !this->GetAnatomicRegionObject()->HasCode() &&
         !this->GetAnatomicRegionModifierObject()->HasCode();
}
