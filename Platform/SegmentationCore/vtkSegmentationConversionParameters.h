/**
 * @class vtkSegmentationConversionParameters
 * @brief An ordered list of conversion parameters: name, text value and description.
 *
 * Used to hand the parameters of a conversion path to a caller and back. Names are unique;
 * the order is the order of adding. Unknown names and indices read as "" and -1.
 */

#ifndef vtkSegmentationConversionParameters_h
#define vtkSegmentationConversionParameters_h

#include "vtkObject.h"
#include "vtkSegmentationCoreModule.h" // For export macro

#include <memory> // For std::unique_ptr
#include <string> // For std::string

class VTKSEGMENTATIONCORE_EXPORT vtkSegmentationConversionParameters : public vtkObject
{
public:
  static vtkSegmentationConversionParameters* New();
  vtkTypeMacro(vtkSegmentationConversionParameters, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  int GetNumberOfParameters();

  ///@{
  /// By index, in the order of adding.
  std::string GetName(int index);
  std::string GetValue(int index);
  std::string GetDescription(int index);
  void SetValue(int index, const std::string& value);
  void SetDescription(int index, const std::string& description);
  ///@}

  ///@{
  /// By name. Setting a value of an unknown name adds the parameter at the end.
  std::string GetValue(const std::string& name);
  std::string GetDescription(const std::string& name);
  void SetValue(const std::string& name, const std::string& value);
  int GetIndexFromName(const std::string& name);
  ///@}

  /// Adds the parameter, or updates a present one; an empty description keeps the one it has.
  void SetParameter(const std::string& name, const std::string& value,
                    const std::string& description = "");

  void RemoveAllParameters();
  void DeepCopy(vtkSegmentationConversionParameters* source);

protected:
  vtkSegmentationConversionParameters();
  ~vtkSegmentationConversionParameters() override;

private:
  vtkSegmentationConversionParameters(const vtkSegmentationConversionParameters&) = delete;
  void operator=(const vtkSegmentationConversionParameters&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
