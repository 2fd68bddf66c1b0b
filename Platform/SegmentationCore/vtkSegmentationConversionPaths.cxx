/*
 * Collects conversion paths in a vector of counted references and hands them out by index. The
 * order is simply that of the AddPath calls; nothing here sorts, so a caller that wants the
 * cheapest path first must add them that way, as vtkSegmentationConverter::GetPossibleConversions
 * does.
 */
#include "vtkSegmentationConversionPaths.h"

#include "vtkSegmentationConversionPath.h"

#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"

#include <vector>

vtkStandardNewMacro(vtkSegmentationConversionPaths);

class vtkSegmentationConversionPaths::vtkInternals
{
public:
  // The references keep the paths alive after the code that built them has released its own.
  std::vector<vtkSmartPointer<vtkSegmentationConversionPath>> Paths;
};

//----------------------------------------------------------------------------
vtkSegmentationConversionPaths::vtkSegmentationConversionPaths()
  : Internals(new vtkInternals)
{
}

//----------------------------------------------------------------------------
vtkSegmentationConversionPaths::~vtkSegmentationConversionPaths() = default;

//----------------------------------------------------------------------------
void vtkSegmentationConversionPaths::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Paths:\n";
  for (const auto& path : this->Internals->Paths)
  {
    // Each path prints its own cost and rules, one indent level deeper.
    path->PrintSelf(os, indent.GetNextIndent());
  }
}

//----------------------------------------------------------------------------
void vtkSegmentationConversionPaths::AddPath(vtkSegmentationConversionPath* path)
{
  if (!path)
  {
    vtkErrorMacro("AddPath: no path given");
    return;
  }
  // No check for duplicates is made: the same path added twice is listed twice.
  this->Internals->Paths.emplace_back(path);
  this->Modified();
}

//----------------------------------------------------------------------------
int vtkSegmentationConversionPaths::GetNumberOfPaths()
{
  return static_cast<int>(this->Internals->Paths.size());
}

//----------------------------------------------------------------------------
vtkSegmentationConversionPath* vtkSegmentationConversionPaths::GetPath(int index)
{
  // The pointer is borrowed and stays valid only while some reference to the path is held.
  return index < 0 || index >= this->GetNumberOfPaths()
           ? nullptr
           : this->Internals->Paths[static_cast<size_t>(index)].GetPointer();
}

//----------------------------------------------------------------------------
void vtkSegmentationConversionPaths::RemoveAllPaths()
{
  // Clearing an empty collection does not count as a modification.
  if (!this->Internals->Paths.empty())
  {
    this->Internals->Paths.clear();
    this->Modified();
  }
}
