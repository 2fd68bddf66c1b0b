/*
 * Holds the rules of one conversion as an ordered vector of counted references. Rules are appended
 * in the order they are to be run, read back by index, and their costs are added up on request.
 * vtkSegmentationConverter builds such paths from the chains it finds and sorts them by that cost.
 */
#include "vtkSegmentationConversionPath.h"

#include "vtkSegmentationConverterRule.h"

#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"

#include <vector>

vtkStandardNewMacro(vtkSegmentationConversionPath);

class vtkSegmentationConversionPath::vtkInternals
{
public:
  // Each entry holds a reference, so a rule lives at least as long as the path that lists it.
  std::vector<vtkSmartPointer<vtkSegmentationConverterRule>> Rules;
};

//----------------------------------------------------------------------------
vtkSegmentationConversionPath::vtkSegmentationConversionPath()
  : Internals(new vtkInternals)
{
}

//----------------------------------------------------------------------------
vtkSegmentationConversionPath::~vtkSegmentationConversionPath() = default;

//----------------------------------------------------------------------------
void vtkSegmentationConversionPath::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Cost: " << this->GetCost() << "\n";
  os << indent << "Rules:\n";
  for (const auto& rule : this->Internals->Rules)
  {
    os << indent.GetNextIndent() << rule->GetName() << ": " << rule->GetSourceRepresentationName()
       << " -> " << rule->GetTargetRepresentationName() << "\n";
  }
}

//----------------------------------------------------------------------------
void vtkSegmentationConversionPath::AddRule(vtkSegmentationConverterRule* rule)
{
  if (!rule)
  {
    vtkErrorMacro("AddRule: no rule given");
    return;
  }
  // The rule goes to the end as given, so callers must add rules in conversion order, each
  // starting where the previous one ended.
  this->Internals->Rules.emplace_back(rule);
  this->Modified();
}

//----------------------------------------------------------------------------
int vtkSegmentationConversionPath::GetNumberOfRules()
{
  return static_cast<int>(this->Internals->Rules.size());
}

//----------------------------------------------------------------------------
vtkSegmentationConverterRule* vtkSegmentationConversionPath::GetRule(int index)
{
  // The pointer is borrowed: a caller that keeps it beyond the life of this entry needs its own
  // reference.
  return index < 0 || index >= this->GetNumberOfRules()
           ? nullptr
           : this->Internals->Rules[static_cast<size_t>(index)].GetPointer();
}

//----------------------------------------------------------------------------
void vtkSegmentationConversionPath::RemoveAllRules()
{
  if (!this->Internals->Rules.empty())
  {
    this->Internals->Rules.clear();
    this->Modified();
  }
}

//----------------------------------------------------------------------------
unsigned int vtkSegmentationConversionPath::GetCost()
{
  // Added up anew on each call, so a changed rule cost shows at once. An empty path costs 0.
  unsigned int cost = 0;
  for (const auto& rule : this->Internals->Rules)
  {
    cost += rule->GetConversionCost();
  }
  return cost;
}
