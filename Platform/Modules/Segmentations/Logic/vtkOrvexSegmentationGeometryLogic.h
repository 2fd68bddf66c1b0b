/**
 * @class vtkOrvexSegmentationGeometryLogic
 * @brief Computes a labelmap grid for a segmentation from a source node, and resamples the
 * segmentation's labelmaps onto it.
 *
 * Volume-like sources (a scalar volume, a segmentation with a binary labelmap source) give
 * their own grid with the spacing divided by the oversampling factor, or with isotropic
 * spacing the smallest of those on every axis, keeping the outer box of voxel faces. Other
 * sources (a model, a segmentation with a closed surface source) give an axis-aligned grid
 * with the user spacing covering their bounds. The grid is expressed in the input
 * segmentation's frame through the transforms between the nodes. With padding the grid grows
 * to hold the segmentation's present voxels.
 *
 * Spacing positions (user spacing, the widget's spacing field) follow the R, A, S axes: the
 * axis index map gives, for each position, the output image axis closest to that direction.
 *
 * Defaults: oversampling factor 1, isotropic spacing off, user spacing (1, 1, 1), padding on.
 */

#ifndef vtkOrvexSegmentationGeometryLogic_h
#define vtkOrvexSegmentationGeometryLogic_h

#include "vtkObject.h"
#include "vtkOrvexSegmentationsModuleLogicModule.h" // For export macro

#include <memory> // For std::unique_ptr
#include <string> // For std::string

class vtkKivoDisplayableNode;
class vtkKivoSegmentationNode;
class vtkOrientedImageData;

class VTKORVEXSEGMENTATIONSMODULELOGIC_EXPORT vtkOrvexSegmentationGeometryLogic : public vtkObject
{
public:
  static vtkOrvexSegmentationGeometryLogic* New();
  vtkTypeMacro(vtkOrvexSegmentationGeometryLogic, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The segmentation the grid is made for (not kept alive).
  void SetInputSegmentationNode(vtkKivoSegmentationNode* node);
  vtkKivoSegmentationNode* GetInputSegmentationNode();
  ///@}

  ///@{
  /// The node the grid comes from (not kept alive). Setting it resets the user spacing to the
  /// source's spacing (volume-like sources) or to 1 mm.
  void SetSourceGeometryNode(vtkKivoDisplayableNode* node);
  vtkKivoDisplayableNode* GetSourceGeometryNode();
  ///@}

  ///@{
  /// Options (see the class description).
  vtkGetMacro(OversamplingFactor, double);
  vtkSetMacro(OversamplingFactor, double);
  vtkGetMacro(IsotropicSpacing, bool);
  vtkSetMacro(IsotropicSpacing, bool);
  vtkBooleanMacro(IsotropicSpacing, bool);
  vtkSetVector3Macro(UserSpacing, double);
  vtkGetVector3Macro(UserSpacing, double);
  vtkGetMacro(PadSegmentation, bool);
  vtkSetMacro(PadSegmentation, bool);
  vtkBooleanMacro(PadSegmentation, bool);
  ///@}

  ///@{
  /// Entry i of the map is the output image axis whose spacing is shown at position i;
  /// GetInputAxisIndexForSpacingOutputAxis is the position showing an output axis.
  void GetAxisIndexMap(int map[3]);
  int GetInputAxisIndexForSpacingOutputAxis(int outputAxis);
  ///@}

  /// Makes the output an empty geometry (identity grid, empty extent).
  void ResetGeometryImageData();

  /// Whether the source is a segmentation whose source representation is "Binary labelmap".
  bool IsSourceSegmentationWithBinaryLabelmapMaster();

  /// Fills the output geometry; "" on success, else what went wrong ("Invalid source node",
  /// ...), the output then empty.
  std::string CalculateOutputGeometry();

  /// The grid computed last (geometry and extent, no voxels); owned by the logic.
  vtkOrientedImageData* GetOutputGeometryImageData();

  /// Resamples every labelmap layer of the input segmentation onto the output grid (nearest
  /// voxel, label values kept). False, with every layer as it was, without input segmentation,
  /// without a labelmap source or when the output grid is empty.
  bool ResampleLabelmapsInSegmentationNode();

protected:
  vtkOrvexSegmentationGeometryLogic();
  ~vtkOrvexSegmentationGeometryLogic() override;

  double OversamplingFactor = 1.0;
  bool IsotropicSpacing = false;
  double UserSpacing[3] = { 1.0, 1.0, 1.0 };
  bool PadSegmentation = true;

private:
  vtkOrvexSegmentationGeometryLogic(const vtkOrvexSegmentationGeometryLogic&) = delete;
  void operator=(const vtkOrvexSegmentationGeometryLogic&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
