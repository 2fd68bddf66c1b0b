/*
 * Owns the three code strings and gives derived classes the shared steps for them. CopyCode passes
 * the triple from one item to another through the string setters, Initialize is that copy from
 * null, and HasCode tells whether anything is filled in.
 */
#include "vtkOrvexTerminologyCodedItem.h"

namespace
{
const char* Printable(const char* text)
{
  return text ? text : "(none)";
}

bool IsSet(const char* text)
{
  return text && *text;
}
} // namespace

//----------------------------------------------------------------------------
vtkOrvexTerminologyCodedItem::vtkOrvexTerminologyCodedItem() = default;

//----------------------------------------------------------------------------
vtkOrvexTerminologyCodedItem::~vtkOrvexTerminologyCodedItem()
{
  // VTK's string setters allocate with new[], so the text is released with delete[], which ignores
  // null.
  delete[] this->CodingSchemeDesignator;
  delete[] this->CodeValue;
  delete[] this->CodeMeaning;
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologyCodedItem::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "CodingSchemeDesignator: " << Printable(this->CodingSchemeDesignator) << "\n";
  os << indent << "CodeValue: " << Printable(this->CodeValue) << "\n";
  os << indent << "CodeMeaning: " << Printable(this->CodeMeaning) << "\n";
}

//----------------------------------------------------------------------------
bool vtkOrvexTerminologyCodedItem::HasCode()
{
  // One filled code is enough: an item with only a CodeMeaning counts, while three empty strings
  // count the same as three nulls.
  return IsSet(this->CodingSchemeDesignator) || IsSet(this->CodeValue) || IsSet(this->CodeMeaning);
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologyCodedItem::Initialize()
{
  this->CopyCode(nullptr);
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologyCodedItem::CopyCode(vtkOrvexTerminologyCodedItem* source)
{
  // The setters duplicate the text, so the two items never share a buffer.
  this->SetCodingSchemeDesignator(source ? source->GetCodingSchemeDesignator() : nullptr);
  this->SetCodeValue(source ? source->GetCodeValue() : nullptr);
  this->SetCodeMeaning(source ? source->GetCodeMeaning() : nullptr);
}
