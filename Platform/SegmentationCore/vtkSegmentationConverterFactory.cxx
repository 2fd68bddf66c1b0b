/*
 * Keeps the process's list of registered conversion rules and makes fresh copies of them for
 * callers. A static object registers the two built-in rules during library load through
 * GetInstance, and that call is what creates the registry if nothing asked for it earlier. Rules
 * are told apart by object address, and a registration or removal that changes the list also calls
 * Modified. CopyConverterRules leaves the registered objects alone and asks each one for a new
 * instance.
 */
#include "vtkSegmentationConverterFactory.h"

#include "vtkBinaryLabelmapToClosedSurfaceConversionRule.h"
#include "vtkClosedSurfaceToBinaryLabelmapConversionRule.h"
#include "vtkSegmentationConverterRule.h"

#include "vtkNew.h"
#include "vtkObjectFactory.h"

#include <algorithm>

vtkStandardNewMacro(vtkSegmentationConverterFactory);

namespace
{
/// Registers the library's own rules while the library loads, so that every converter made
/// afterwards, in C++ or Python, knows them.
struct BuiltInRules
{
  BuiltInRules()
  {
    // Each vtkNew drops its reference at the end of its statement, so the rule lives on only
    // through the smart pointer that the registry stores.
    vtkSegmentationConverterFactory* factory = vtkSegmentationConverterFactory::GetInstance();
    factory->RegisterConverterRule(vtkNew<vtkBinaryLabelmapToClosedSurfaceConversionRule>());
    factory->RegisterConverterRule(vtkNew<vtkClosedSurfaceToBinaryLabelmapConversionRule>());
  }
};
// Nothing reads this object. Its constructor does the work, so removing it as unused would leave
// the registry without the built-in rules.
const BuiltInRules RegisterBuiltInRules;
} // namespace

//----------------------------------------------------------------------------
vtkSegmentationConverterFactory::vtkSegmentationConverterFactory() = default;

//----------------------------------------------------------------------------
vtkSegmentationConverterFactory::~vtkSegmentationConverterFactory() = default;

//----------------------------------------------------------------------------
vtkSegmentationConverterFactory* vtkSegmentationConverterFactory::GetInstance()
{
  // Made on first use: the registering above may run before other statics of this library.
  static vtkSmartPointer<vtkSegmentationConverterFactory> instance =
    vtkSmartPointer<vtkSegmentationConverterFactory>::Take(vtkSegmentationConverterFactory::New());
  // The static smart pointer keeps the reference, so callers must not Delete the result.
  return instance;
}

//----------------------------------------------------------------------------
void vtkSegmentationConverterFactory::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Rules:\n";
  for (const auto& rule : this->Rules)
  {
    os << indent.GetNextIndent() << rule->GetName() << ": " << rule->GetSourceRepresentationName()
       << " -> " << rule->GetTargetRepresentationName() << "\n";
  }
}

//----------------------------------------------------------------------------
void vtkSegmentationConverterFactory::RegisterConverterRule(vtkSegmentationConverterRule* rule)
{
  if (!rule)
  {
    vtkErrorMacro("RegisterConverterRule: no rule given");
    return;
  }
  // The comparison is by address: two objects of the same rule class are both kept.
  if (std::find(this->Rules.begin(), this->Rules.end(), rule) != this->Rules.end())
  {
    return;
  }
  this->Rules.emplace_back(rule);
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkSegmentationConverterFactory::UnregisterConverterRule(vtkSegmentationConverterRule* rule)
{
  auto it = std::find(this->Rules.begin(), this->Rules.end(), rule);
  // A null or unregistered rule ends here, without a ModifiedEvent.
  if (it == this->Rules.end())
  {
    return;
  }
  this->Rules.erase(it);
  this->Modified();
}

//----------------------------------------------------------------------------
const vtkSegmentationConverterFactory::RuleList&
vtkSegmentationConverterFactory::GetConverterRules()
{
  // This is the live list, so registering or unregistering while looping over it invalidates the
  // iterators.
  return this->Rules;
}

//----------------------------------------------------------------------------
void vtkSegmentationConverterFactory::CopyConverterRules(RuleList& rules)
{
  rules.clear();
  for (const auto& rule : this->Rules)
  {
    // CreateRuleInstance returns an object that already carries a reference for the caller. Take
    // adopts it, where plain construction from the pointer would add another and leak.
    rules.push_back(
      vtkSmartPointer<vtkSegmentationConverterRule>::Take(rule->CreateRuleInstance()));
  }
}
