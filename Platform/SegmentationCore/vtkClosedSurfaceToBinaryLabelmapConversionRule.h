/**
 * @class vtkClosedSurfaceToBinaryLabelmapConversionRule
 * @brief Fills a segment's "Closed surface" into a "Binary labelmap" of its own (cost 500).
 *
 * The grid is the "Reference image geometry" when it is set, refined by the "Oversampling
 * factor" (default "1"); otherwise a grid fitted to the surface's bounds with cubic voxels,
 * about 256 along its longest side. The labelmap covers the surface's bounds on that grid,
 * clipped to the reference extent when "Crop to reference image geometry" is "1" (default
 * "0"). Voxels inside the surface are 1, the others 0; each converted segment gets a layer of
 * its own under label value 1. An empty surface gives an empty labelmap.
 */

#ifndef vtkClosedSurfaceToBinaryLabelmapConversionRule_h
#define vtkClosedSurfaceToBinaryLabelmapConversionRule_h

#include "vtkSegmentationConverterRule.h"

class VTKSEGMENTATIONCORE_EXPORT vtkClosedSurfaceToBinaryLabelmapConversionRule
  : public vtkSegmentationConverterRule
{
public:
  static vtkClosedSurfaceToBinaryLabelmapConversionRule* New();
  vtkTypeMacro(vtkClosedSurfaceToBinaryLabelmapConversionRule, vtkSegmentationConverterRule);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkSegmentationConverterRule* CreateRuleInstance() override;
  const char* GetName() override;
  const char* GetSourceRepresentationName() override;
  const char* GetTargetRepresentationName() override;
  unsigned int GetConversionCost(vtkDataObject* sourceRepresentation = nullptr,
                                 vtkDataObject* targetRepresentation = nullptr) override;

  bool Convert(vtkSegment* segment) override;

protected:
  vtkClosedSurfaceToBinaryLabelmapConversionRule();
  ~vtkClosedSurfaceToBinaryLabelmapConversionRule() override;

private:
  vtkClosedSurfaceToBinaryLabelmapConversionRule(
    const vtkClosedSurfaceToBinaryLabelmapConversionRule&) = delete;
  void operator=(const vtkClosedSurfaceToBinaryLabelmapConversionRule&) = delete;
};

#endif
