/**
 * @class vtkBinaryLabelmapToClosedSurfaceConversionRule
 * @brief Makes a "Closed surface" of a segment's voxels in its "Binary labelmap" (cost 500).
 *
 * The voxels of the segment's label value in its layer are contoured by discrete flying edges,
 * smoothed, decimated, given normals and placed in world space by the layer's image-to-world
 * matrix. A segment without voxels gets empty poly data.
 *
 * Parameters (defaults): "Smoothing factor" ("0.5"; 0 is none, 1 strong, a negative value
 * turns smoothing off and keeps its magnitude for turning it on again), "Decimation factor"
 * ("0.0", the share of triangles to remove), "Compute surface normals" ("1"), "Conversion
 * method" (CONVERSION_METHOD_FLYING_EDGES, also when empty) and "SurfaceNets smoothing" ("1").
 * The two switches are on for "1" only.
 *
 * VTK 9.1 has no surface-nets filter, so CONVERSION_METHOD_SURFACE_NETS contours with the same
 * discrete flying edges; what differs is the smoothing: with "SurfaceNets smoothing" on, points
 * are relaxed towards their neighbours while each stays within half a voxel of where it was
 * made (the constrained smoothing of surface nets) instead of the windowed sinc filter.
 */

#ifndef vtkBinaryLabelmapToClosedSurfaceConversionRule_h
#define vtkBinaryLabelmapToClosedSurfaceConversionRule_h

#include "vtkSegmentationConverterRule.h"

#include <memory> // For std::unique_ptr

class VTKSEGMENTATIONCORE_EXPORT vtkBinaryLabelmapToClosedSurfaceConversionRule
  : public vtkSegmentationConverterRule
{
public:
  static vtkBinaryLabelmapToClosedSurfaceConversionRule* New();
  vtkTypeMacro(vtkBinaryLabelmapToClosedSurfaceConversionRule, vtkSegmentationConverterRule);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// Values of the "Conversion method" parameter.
  static constexpr const char* CONVERSION_METHOD_FLYING_EDGES = "FlyingEdges";
  static constexpr const char* CONVERSION_METHOD_SURFACE_NETS = "SurfaceNets";
  ///@}

  vtkSegmentationConverterRule* CreateRuleInstance() override;
  const char* GetName() override;
  const char* GetSourceRepresentationName() override;
  const char* GetTargetRepresentationName() override;
  unsigned int GetConversionCost(vtkDataObject* sourceRepresentation = nullptr,
                                 vtkDataObject* targetRepresentation = nullptr) override;

  bool PreConvert(vtkSegmentation* segmentation) override;
  bool Convert(vtkSegment* segment) override;
  bool PostConvert(vtkSegmentation* segmentation) override;

protected:
  vtkBinaryLabelmapToClosedSurfaceConversionRule();
  ~vtkBinaryLabelmapToClosedSurfaceConversionRule() override;

private:
  vtkBinaryLabelmapToClosedSurfaceConversionRule(
    const vtkBinaryLabelmapToClosedSurfaceConversionRule&) = delete;
  void operator=(const vtkBinaryLabelmapToClosedSurfaceConversionRule&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
