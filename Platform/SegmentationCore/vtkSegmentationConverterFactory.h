/**
 * @class vtkSegmentationConverterFactory
 * @brief The registry of conversion rules (one per process).
 *
 * The library's own rules (binary labelmap to closed surface and back) register themselves
 * when the library loads. A converter takes its own instances of the rules registered at its
 * construction.
 */

#ifndef vtkSegmentationConverterFactory_h
#define vtkSegmentationConverterFactory_h

#include "vtkObject.h"
#include "vtkSegmentationCoreModule.h" // For export macro
#include "vtkSmartPointer.h"           // For the rule lists

#include <vector> // For std::vector

class vtkSegmentationConverterRule;

class VTKSEGMENTATIONCORE_EXPORT vtkSegmentationConverterFactory : public vtkObject
{
public:
  vtkTypeMacro(vtkSegmentationConverterFactory, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  using RuleList = std::vector<vtkSmartPointer<vtkSegmentationConverterRule>>;

  /// The registry.
  static vtkSegmentationConverterFactory* GetInstance();

  ///@{
  /// A rule registered twice is held once. Unregistering takes the rule object that was
  /// registered.
  void RegisterConverterRule(vtkSegmentationConverterRule* rule);
  void UnregisterConverterRule(vtkSegmentationConverterRule* rule);
  ///@}

  /// The registered rules, in the order of registering.
  VTK_WRAPEXCLUDE const RuleList& GetConverterRules();

  /// Replaces the contents of \a rules with new instances of every registered rule.
  VTK_WRAPEXCLUDE void CopyConverterRules(RuleList& rules);

protected:
  static vtkSegmentationConverterFactory* New();
  vtkSegmentationConverterFactory();
  ~vtkSegmentationConverterFactory() override;

private:
  vtkSegmentationConverterFactory(const vtkSegmentationConverterFactory&) = delete;
  void operator=(const vtkSegmentationConverterFactory&) = delete;

  RuleList Rules;
};

#endif
