/**
 * @class vtkSegmentationConverterRule
 * @brief Converts one representation of segments into another (abstract).
 *
 * A converter runs a rule over the segments of a segmentation: PreConvert once, Convert for
 * each segment (it adds the target representation to the segment), PostConvert once. The rule
 * reads its parameters from the parameters it is given (its converter's); parameters missing
 * there read as the rule's defaults.
 *
 * Rules are registered with vtkSegmentationConverterFactory; every converter works with
 * instances of its own (CreateRuleInstance).
 */

#ifndef vtkSegmentationConverterRule_h
#define vtkSegmentationConverterRule_h

#include "vtkObject.h"
#include "vtkSegmentationCoreModule.h" // For export macro
#include "vtkSmartPointer.h"           // For the parameter members
#include "vtkWrappingHints.h"          // For VTK_NEWINSTANCE

#include <map>     // For std::map
#include <string>  // For std::string
#include <utility> // For std::pair

class vtkDataObject;
class vtkSegment;
class vtkSegmentation;
class vtkSegmentationConversionParameters;

class VTKSEGMENTATIONCORE_EXPORT vtkSegmentationConverterRule : public vtkObject
{
public:
  vtkAbstractTypeMacro(vtkSegmentationConverterRule, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Name -> (default value, description).
  using ConversionParameterMap = std::map<std::string, std::pair<std::string, std::string>>;

  /// A new rule of the same kind, with default parameters.
  VTK_NEWINSTANCE virtual vtkSegmentationConverterRule* CreateRuleInstance() = 0;

  ///@{
  /// What the rule is called, and which representation it converts into which.
  virtual const char* GetName() = 0;
  virtual const char* GetSourceRepresentationName() = 0;
  virtual const char* GetTargetRepresentationName() = 0;
  ///@}

  /// Relative cost of one conversion (the data may be null; the built-in rules do not look).
  virtual unsigned int GetConversionCost(vtkDataObject* sourceRepresentation = nullptr,
                                         vtkDataObject* targetRepresentation = nullptr);

  /// A new, empty data object for the representation: an oriented image for "Binary
  /// labelmap", poly data for "Closed surface", null for names the rule does not know.
  VTK_NEWINSTANCE virtual vtkDataObject* ConstructRepresentationObjectByRepresentation(
    std::string representationName);

  ///@{
  /// A conversion run: PreConvert with the segmentation, Convert for each segment (adds the
  /// target representation; false when the segment cannot be converted), PostConvert. A
  /// Convert may also be called without PreConvert, for a segment not yet in a segmentation.
  virtual bool PreConvert(vtkSegmentation* segmentation);
  virtual bool Convert(vtkSegment* segment) = 0;
  virtual bool PostConvert(vtkSegmentation* segmentation);
  ///@}

  ///@{
  /// The default values and descriptions of the parameters the rule reads, in ascending name
  /// order; the second form adds them to (or updates them in) \a parameters.
  VTK_WRAPEXCLUDE void GetRuleConversionParameters(ConversionParameterMap& parameters);
  void GetRuleConversionParameters(vtkSegmentationConversionParameters* parameters);
  ///@}

  ///@{
  /// The parameters read while converting (a converter hands its own); null means the
  /// defaults.
  void SetConversionParameters(vtkSegmentationConversionParameters* parameters);
  vtkSegmentationConversionParameters* GetConversionParameters();
  ///@}

  /// The current value of a parameter: from the parameters given, else the default; "" when
  /// the rule has no such parameter.
  std::string GetConversionParameter(const std::string& name);

protected:
  vtkSegmentationConverterRule();
  ~vtkSegmentationConverterRule() override;

  /// Declares a parameter of the rule with its default value.
  void AddDefaultParameter(const std::string& name, const std::string& value,
                           const std::string& description);

  /// The current value of a parameter read as a number (in any locale); false, with an error
  /// naming the parameter, when the text is not one.
  bool GetConversionParameterAsDouble(const std::string& name, double& value);

  /// Whether a switch parameter is on: its current value is "1" (blanks around aside).
  bool IsConversionParameterOn(const std::string& name);

  vtkSmartPointer<vtkSegmentationConversionParameters> DefaultParameters;
  vtkSmartPointer<vtkSegmentationConversionParameters> ConversionParameters;

private:
  vtkSegmentationConverterRule(const vtkSegmentationConverterRule&) = delete;
  void operator=(const vtkSegmentationConverterRule&) = delete;
};

#endif
