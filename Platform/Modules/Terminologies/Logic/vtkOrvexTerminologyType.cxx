/*
 * Adds a display label, a recommended colour and a modifier flag to the coded item. Copy handles
 * both a real source and null, and Initialize is the null case, so a reset item and a new one hold
 * the same values.
 */
#include "vtkOrvexTerminologyType.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkOrvexTerminologyType);

// Mid grey: a plain colour for items without one, and within 8 bits as callers need.
const int vtkOrvexTerminologyType::INVALID_COLOR[3] = { 127, 127, 127 };

//----------------------------------------------------------------------------
vtkOrvexTerminologyType::vtkOrvexTerminologyType()
{
  // The colour array has no initializer in its declaration and would hold indeterminate values
  // without this loop. The cast loses nothing, as 127 fits in an unsigned char.
  for (int i = 0; i < 3; ++i)
  {
    this->RecommendedDisplayRGBValue[i] = static_cast<unsigned char>(INVALID_COLOR[i]);
  }
}

//----------------------------------------------------------------------------
vtkOrvexTerminologyType::~vtkOrvexTerminologyType()
{
  delete[] this->DisplayLabel;
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologyType::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "DisplayLabel: " << (this->DisplayLabel ? this->DisplayLabel : "(none)") << "\n";
  // Without the casts the stream would write the components as characters instead of numbers such
  // as 127.
  os << indent
     << "RecommendedDisplayRGBValue: " << static_cast<int>(this->RecommendedDisplayRGBValue[0])
     << ", " << static_cast<int>(this->RecommendedDisplayRGBValue[1]) << ", "
     << static_cast<int>(this->RecommendedDisplayRGBValue[2]) << "\n";
  os << indent << "HasModifiers: " << (this->HasModifiers ? "true" : "false") << "\n";
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologyType::Initialize()
{
  this->Copy(nullptr);
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologyType::Copy(vtkOrvexTerminologyType* source)
{
  // The base part copies only the code triple; the fields of this class follow one by one, so a
  // new field needs its own line here.
  this->CopyCode(source);
  this->SetDisplayLabel(source ? source->GetDisplayLabel() : nullptr);
  if (source)
  {
    // The setter taking a pointer copies the three components, so the source's array is not
    // shared.
    this->SetRecommendedDisplayRGBValue(source->GetRecommendedDisplayRGBValue());
  }
  else
  {
    this->SetRecommendedDisplayRGBValue(static_cast<unsigned char>(INVALID_COLOR[0]),
                                        static_cast<unsigned char>(INVALID_COLOR[1]),
                                        static_cast<unsigned char>(INVALID_COLOR[2]));
  }
  this->SetHasModifiers(source && source->GetHasModifiers());
}
