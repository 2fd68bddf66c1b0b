/**
 * @class vtkSegmentationConverter
 * @brief Conversion rules and parameters of a segmentation, the fixed representation names,
 * and the text form of an image geometry.
 *
 * At construction the converter takes its own instance of every rule registered with
 * vtkSegmentationConverterFactory, and the rules' parameters with their default values. The
 * rules read the converter's current values when they convert.
 *
 * Parameters are text values under a name, each with a description; an unknown parameter
 * reads as "". "Reference image geometry" holds the grid every labelmap layer of the
 * segmentation lies on, in the text form below.
 *
 * Geometry text: the 16 image-to-world matrix values row by row, then the 6 extent values,
 * each followed by ";" (22 fields), the matrix values with 17 significant digits so that
 * reading gives back the same numbers.
 */

#ifndef vtkSegmentationConverter_h
#define vtkSegmentationConverter_h

#include "vtkObject.h"
#include "vtkSegmentationCoreModule.h" // For export macro

#include <memory> // For std::unique_ptr
#include <set>    // For std::set
#include <string> // For std::string
#include <vector> // For std::vector

class vtkMatrix4x4;
class vtkOrientedImageData;
class vtkSegmentationConversionParameters;
class vtkSegmentationConversionPath;
class vtkSegmentationConversionPaths;
class vtkStringArray;

class VTKSEGMENTATIONCORE_EXPORT vtkSegmentationConverter : public vtkObject
{
public:
  static vtkSegmentationConverter* New();
  vtkTypeMacro(vtkSegmentationConverter, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// "Binary labelmap", "Closed surface" and "Reference image geometry".
  static const char* GetBinaryLabelmapRepresentationName();
  static const char* GetClosedSurfaceRepresentationName();
  static const char* GetReferenceImageGeometryParameterName();
  ///@}

  ///@{
  /// An empty description keeps the one the parameter has. ModifiedEvent when the value or the
  /// description changes.
  std::string GetConversionParameter(const std::string& name);
  void SetConversionParameter(const std::string& name, const std::string& value,
                              const std::string& description = "");
  std::string GetConversionParameterDescription(const std::string& name);
  /// Names in ascending order.
  void GetConversionParameterNames(std::vector<std::string>& names);
  ///@}

  ///@{
  /// All parameters into \a parameters (replacing what it held); and the other way, every
  /// parameter of \a parameters written into the converter (with one ModifiedEvent).
  void GetConversionParameters(vtkSegmentationConversionParameters* parameters);
  void SetConversionParameters(vtkSegmentationConversionParameters* parameters);
  ///@}

  /// Takes the source's conversion parameters.
  void DeepCopy(vtkSegmentationConverter* source);

  ///@{
  /// Source and target representation names of the rules, in ascending order.
  VTK_WRAPEXCLUDE void GetAvailableRepresentationNames(std::set<std::string>& names);
  void GetAvailableRepresentationNames(vtkStringArray* names);
  ///@}

  /// Every path of rules from the source to the target representation that passes no
  /// representation twice, cheapest first (fewer rules first at equal cost). None when the
  /// names are equal or no rule chain joins them.
  void GetPossibleConversions(const std::string& sourceRepresentationName,
                              const std::string& targetRepresentationName,
                              vtkSegmentationConversionPaths* paths);

  /// The parameters the path's rules read, in rule order, with the converter's current values
  /// and descriptions (the rule's defaults for any the converter does not hold).
  void GetConversionParametersForPath(vtkSegmentationConversionParameters* parameters,
                                      vtkSegmentationConversionPath* path);

  ///@{
  /// The geometry text of the image (its image-to-world matrix and extent), or of a matrix and
  /// an extent; "" for null arguments.
  static std::string SerializeImageGeometry(vtkOrientedImageData* image);
  static std::string SerializeImageGeometry(vtkMatrix4x4* imageToWorldMatrix, int extent[6]);
  ///@}

  ///@{
  /// Reads geometry text. Empty or malformed text, non-finite numbers, an axis of zero length
  /// (zero spacing), axes that span no volume or an extent whose voxel count does not fit in
  /// vtkIdType give false with the outputs untouched and nothing allocated. Into an image: sets
  /// its geometry and extent and, with \a allocateScalars, zero-filled scalars of the type and
  /// component count; without, scalars that no longer fit the extent are dropped.
  static bool DeserializeImageGeometry(std::string geometry, vtkOrientedImageData* image,
                                       bool allocateScalars = true,
                                       int scalarType = VTK_UNSIGNED_CHAR,
                                       int numberOfScalarComponents = 1);
  static bool DeserializeImageGeometry(std::string geometry, vtkMatrix4x4* imageToWorldMatrix,
                                       int extent[6]);
  ///@}

protected:
  vtkSegmentationConverter();
  ~vtkSegmentationConverter() override;

private:
  vtkSegmentationConverter(const vtkSegmentationConverter&) = delete;
  void operator=(const vtkSegmentationConverter&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
