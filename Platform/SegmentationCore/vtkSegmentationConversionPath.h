/**
 * @class vtkSegmentationConversionPath
 * @brief A chain of conversion rules, each taking the previous one's target representation.
 *
 * The cost of the path is the sum of its rules' costs.
 */

#ifndef vtkSegmentationConversionPath_h
#define vtkSegmentationConversionPath_h

#include "vtkObject.h"
#include "vtkSegmentationCoreModule.h" // For export macro

#include <memory> // For std::unique_ptr

class vtkSegmentationConverterRule;

class VTKSEGMENTATIONCORE_EXPORT vtkSegmentationConversionPath : public vtkObject
{
public:
  static vtkSegmentationConversionPath* New();
  vtkTypeMacro(vtkSegmentationConversionPath, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// Rules in conversion order; null out of range.
  void AddRule(vtkSegmentationConverterRule* rule);
  int GetNumberOfRules();
  vtkSegmentationConverterRule* GetRule(int index);
  void RemoveAllRules();
  ///@}

  /// Sum of the rules' conversion costs.
  unsigned int GetCost();

protected:
  vtkSegmentationConversionPath();
  ~vtkSegmentationConversionPath() override;

private:
  vtkSegmentationConversionPath(const vtkSegmentationConversionPath&) = delete;
  void operator=(const vtkSegmentationConversionPath&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
