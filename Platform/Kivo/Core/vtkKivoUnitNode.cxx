/*
 * Converts stored values to displayed ones and back by a linear mapping, and formats them as text
 * with prefix and suffix. The node owns its three strings, which the setters copy and the
 * destructor frees. Copying goes through the setters, while reading XML puts the numbers straight
 * into the fields and marks the node modified afterwards. The range is stored and saved but not
 * applied by the conversions.
 */
#include "vtkKivoUnitNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"

#include <algorithm>
#include <cstdio>

vtkStandardNewMacro(vtkKivoUnitNode);

vtkKivoNode* vtkKivoUnitNode::CreateNodeInstance()
{
  return vtkKivoUnitNode::New();
}

vtkKivoUnitNode::vtkKivoUnitNode() = default;

vtkKivoUnitNode::~vtkKivoUnitNode()
{
  // The setters allocate these copies with new[], and delete[] on a string that was never set does
  // nothing.
  delete[] this->Quantity;
  delete[] this->Prefix;
  delete[] this->Suffix;
}

//----------------------------------------------------------------------------
void vtkKivoUnitNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Quantity: " << (this->Quantity ? this->Quantity : "(none)") << "\n";
  os << indent << "Prefix: " << (this->Prefix ? this->Prefix : "(none)") << "\n";
  os << indent << "Suffix: " << (this->Suffix ? this->Suffix : "(none)") << "\n";
  os << indent << "Precision: " << this->Precision << "\n";
  os << indent << "MinimumValue: " << this->MinimumValue << "\n";
  os << indent << "MaximumValue: " << this->MaximumValue << "\n";
  os << indent << "DisplayCoefficient: " << this->DisplayCoefficient << "\n";
  os << indent << "DisplayOffset: " << this->DisplayOffset << "\n";
}

//----------------------------------------------------------------------------
double vtkKivoUnitNode::GetDisplayValueFromValue(double value)
{
  // With coefficient 1.8 and offset 32, a stored 100 is displayed as 212.
  return value * this->DisplayCoefficient + this->DisplayOffset;
}

double vtkKivoUnitNode::GetValueFromDisplayValue(double displayValue)
{
  // A coefficient of 0 maps all values to the offset, so there is no way back; 0 is returned with
  // a warning instead of dividing by it.
  if (this->DisplayCoefficient == 0.0)
  {
    vtkWarningMacro("GetValueFromDisplayValue: the display coefficient is 0");
    return 0.0;
  }
  return (displayValue - this->DisplayOffset) / this->DisplayCoefficient;
}

std::string vtkKivoUnitNode::GetDisplayStringFromValue(double value)
{
  char number[64];
  // Limits the decimals to 0 to 30 whatever Precision holds. With precision 3 and suffix " mm",
  // 12.3456 becomes "12.346 mm".
  std::snprintf(number, sizeof(number), "%.*f", std::max(0, std::min(this->Precision, 30)),
                this->GetDisplayValueFromValue(value));
  // A prefix or suffix that was never set is null, which std::string must not be built from.
  return std::string(this->Prefix ? this->Prefix : "") + number +
         (this->Suffix ? this->Suffix : "");
}

//----------------------------------------------------------------------------
void vtkKivoUnitNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoUnitNode::SafeDownCast(anode))
  {
    this->SetQuantity(source->Quantity);
    this->SetPrefix(source->Prefix);
    this->SetSuffix(source->Suffix);
    this->SetPrecision(source->Precision);
    this->SetMinimumValue(source->MinimumValue);
    this->SetMaximumValue(source->MaximumValue);
    this->SetDisplayCoefficient(source->DisplayCoefficient);
    this->SetDisplayOffset(source->DisplayOffset);
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoUnitNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("quantity", this->Quantity);
  xml.Write("prefix", this->Prefix);
  xml.Write("suffix", this->Suffix);
  xml.Write("precision", this->Precision);
  xml.Write("minimumValue", this->MinimumValue);
  xml.Write("maximumValue", this->MaximumValue);
  xml.Write("displayCoefficient", this->DisplayCoefficient);
  xml.Write("displayOffset", this->DisplayOffset);
}

void vtkKivoUnitNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  // The strings need the setters, which free the old copy and allocate a new one.
  xml.ReadString("quantity", [this](const char* value) { this->SetQuantity(value); });
  xml.ReadString("prefix", [this](const char* value) { this->SetPrefix(value); });
  xml.ReadString("suffix", [this](const char* value) { this->SetSuffix(value); });
  xml.Read("precision", this->Precision);
  xml.Read("minimumValue", this->MinimumValue);
  xml.Read("maximumValue", this->MaximumValue);
  xml.Read("displayCoefficient", this->DisplayCoefficient);
  xml.Read("displayOffset", this->DisplayOffset);
  // The numbers above were written without their setters, so the change has to be announced by
  // hand.
  this->Modified();
  this->EndModify(wasModifying);
}
