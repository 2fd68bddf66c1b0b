/*
 * Keeps one measured value with its name, units, print format and last computation result.
 * ValueDefined decides whether Value counts: SetValue turns it on, and ClearValue turns it off and
 * records the reason. For display the value goes through PrintFormat, which is checked first
 * because it is handed to snprintf as a format. Compute is empty here, so calling it changes
 * nothing.
 */
#include "vtkKivoMeasurement.h"

#include "vtkKivoNode.h"

#include "vtkObjectFactory.h"

#include <cstdio>
#include <cstring>
#include <vector>

vtkStandardNewMacro(vtkKivoMeasurement);

namespace
{
const char DefaultPrintFormat[] = "%-#4.4g%s";

// Whether the format holds exactly one floating-point conversion, then at most one "%s", and
// otherwise only literal text ("%%" included); flags, width and precision must be digits.
bool IsSafeFormat(const char* format)
{
  if (!format)
  {
    return false;
  }
  int numbers = 0;
  int texts = 0;
  for (const char* c = format; *c; ++c)
  {
    if (*c != '%')
    {
      continue;
    }
    ++c;
    if (*c == '%')
    {
      continue;
    }
    // strchr also finds the terminating zero, so the end of the text is tested first.
    while (*c && std::strchr("-+ #0", *c))
    {
      ++c;
    }
    while (*c >= '0' && *c <= '9')
    {
      ++c;
    }
    if (*c == '.')
    {
      ++c;
      while (*c >= '0' && *c <= '9')
      {
        ++c;
      }
    }
    // The number must come before the text because the value is passed before the units: "%.2f %s"
    // is accepted, "%s %.2f" is not.
    if (*c && std::strchr("eEfFgG", *c) && numbers == 0 && texts == 0)
    {
      ++numbers;
    }
    else if (*c == 's' && numbers == 1 && texts == 0)
    {
      ++texts;
    }
    else
    {
      // Also reached by "*", which would consume an argument of its own, and by a lone "%" at the
      // end, so the loop never steps past the terminator.
      return false;
    }
  }
  return numbers == 1;
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoMeasurement::vtkKivoMeasurement()
{
  // Set through the setter, not by pointing at the constant, because the destructor releases
  // PrintFormat with delete[].
  this->SetPrintFormat(DefaultPrintFormat);
}

vtkKivoMeasurement::~vtkKivoMeasurement()
{
  delete[] this->Name;
  delete[] this->Units;
  delete[] this->PrintFormat;
}

void vtkKivoMeasurement::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Name: " << (this->Name ? this->Name : "(none)") << "\n";
  os << indent << "Enabled: " << this->Enabled << "\n";
  os << indent << "Value: " << this->Value << "\n";
  os << indent << "ValueDefined: " << this->ValueDefined << "\n";
  os << indent << "Units: " << (this->Units ? this->Units : "(none)") << "\n";
  os << indent << "PrintFormat: " << (this->PrintFormat ? this->PrintFormat : "(none)") << "\n";
  os << indent << "LastComputationResult: " << this->LastComputationResult << "\n";
  os << indent << "InputKivoNode: "
     << (this->InputKivoNode && this->InputKivoNode->GetID() ? this->InputKivoNode->GetID()
                                                             : "(none)")
     << "\n";
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoMeasurement::GetInputKivoNode()
{
  return this->InputKivoNode;
}

void vtkKivoMeasurement::SetInputKivoNode(vtkKivoNode* node)
{
  if (this->InputKivoNode == node)
  {
    return;
  }
  this->InputKivoNode = node;
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoMeasurement::SetValue(double value)
{
  // ValueDefined is tested as well: after ClearValue the value is 0.0, and SetValue(0.0) must
  // still define it.
  if (this->ValueDefined && this->Value == value)
  {
    return;
  }
  this->Value = value;
  this->ValueDefined = true;
  this->Modified();
}

void vtkKivoMeasurement::ClearValue(int lastComputationResult)
{
  // The reason is compared too, so an undefined value whose reason changes still signals.
  if (!this->ValueDefined && this->Value == 0.0 &&
      this->LastComputationResult == lastComputationResult)
  {
    return;
  }
  this->Value = 0.0;
  this->ValueDefined = false;
  this->LastComputationResult = lastComputationResult;
  this->Modified();
}

std::string vtkKivoMeasurement::GetLastComputationResultAsPrintableString()
{
  switch (this->LastComputationResult)
  {
    case NoChange:
      return "No change";
    case OK:
      return "OK";
    case InsufficientInput:
      return "Insufficient input";
    case InternalError:
      return "Internal error";
    default:
      return "Unknown";
  }
}

std::string vtkKivoMeasurement::GetValueWithUnitsAsPrintableString()
{
  if (!this->ValueDefined)
  {
    return std::string();
  }
  // A null or rejected format falls back to the default one.
  const char* format = IsSafeFormat(this->PrintFormat) ? this->PrintFormat : DefaultPrintFormat;
  const char* units = this->Units ? this->Units : "";
  // The first call only measures. It doesn't count the terminator, hence the extra byte below:
  // 12.3456 with units "mm" prints as "12.35mm" in the default format, 7 characters in a buffer of
  // 8.
  int size = std::snprintf(nullptr, 0, format, this->Value, units);
  if (size < 0)
  {
    return std::string();
  }
  std::vector<char> buffer(static_cast<size_t>(size) + 1);
  std::snprintf(buffer.data(), buffer.size(), format, this->Value, units);
  return std::string(buffer.data());
}

void vtkKivoMeasurement::Compute() {}

void vtkKivoMeasurement::Copy(vtkKivoMeasurement* source)
{
  if (!source || source == this)
  {
    return;
  }
  this->SetName(source->Name);
  this->SetEnabled(source->Enabled);
  // Written directly, since SetValue would mark the value as defined even when the source's is
  // not.
  this->Value = source->Value;
  this->ValueDefined = source->ValueDefined;
  this->SetUnits(source->Units);
  this->SetPrintFormat(source->PrintFormat);
  this->LastComputationResult = source->LastComputationResult;
  // The direct assignments above don't signal, so this call does. The input node is not copied;
  // this object keeps its own.
  this->Modified();
}
