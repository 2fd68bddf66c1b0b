/**
 * @class vtkSegmentationConversionPaths
 * @brief An ordered collection of conversion paths (a converter lists them cheapest first).
 */

#ifndef vtkSegmentationConversionPaths_h
#define vtkSegmentationConversionPaths_h

#include "vtkObject.h"
#include "vtkSegmentationCoreModule.h" // For export macro

#include <memory> // For std::unique_ptr

class vtkSegmentationConversionPath;

class VTKSEGMENTATIONCORE_EXPORT vtkSegmentationConversionPaths : public vtkObject
{
public:
  static vtkSegmentationConversionPaths* New();
  vtkTypeMacro(vtkSegmentationConversionPaths, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// Paths in the order they were added; null out of range.
  void AddPath(vtkSegmentationConversionPath* path);
  int GetNumberOfPaths();
  vtkSegmentationConversionPath* GetPath(int index);
  void RemoveAllPaths();
  ///@}

protected:
  vtkSegmentationConversionPaths();
  ~vtkSegmentationConversionPaths() override;

private:
  vtkSegmentationConversionPaths(const vtkSegmentationConversionPaths&) = delete;
  void operator=(const vtkSegmentationConversionPaths&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
