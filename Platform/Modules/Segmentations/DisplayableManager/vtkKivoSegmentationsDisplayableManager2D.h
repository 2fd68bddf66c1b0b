/**
 * @class vtkKivoSegmentationsDisplayableManager2D
 * @brief Draws the scene's segmentations in a slice view, in every light-box pane.
 *
 * A segmentation display node is drawn when it is visible, visible in 2D and displayable in
 * this view. With "Binary labelmap" as its 2D representation, every layer is resliced through
 * the pane's plane (nearest voxel, through the segmentation's transform) and each shown
 * segment's pixels are filled in its colour at fill opacity (display node opacity x 2D fill
 * opacity x the segment's 2D fill opacity); the pixels of a segment within
 * SliceIntersectionThickness pixels of its border are drawn in its colour at outline opacity
 * instead. With "Closed surface" the cut of each shown segment's surface is drawn as outline
 * and its inside filled. Hidden segments are left out. The drawing follows the segmentation
 * nodes, their display nodes and transforms, the slice and the light box.
 */

#ifndef vtkKivoSegmentationsDisplayableManager2D_h
#define vtkKivoSegmentationsDisplayableManager2D_h

#include "vtkKivoAbstractSliceViewDisplayableManager.h"
#include "vtkOrvexSegmentationsModuleKivoDisplayableManagerModule.h" // For export macro

#include <memory> // For std::unique_ptr

class vtkDoubleArray;
class vtkKivoDisplayNode;
class vtkKivoSegmentationNode;
class vtkStringArray;

class VTKORVEXSEGMENTATIONSMODULEKIVODISPLAYABLEMANAGER_EXPORT
  vtkKivoSegmentationsDisplayableManager2D : public vtkKivoAbstractSliceViewDisplayableManager
{
public:
  static vtkKivoSegmentationsDisplayableManager2D* New();
  vtkTypeMacro(vtkKivoSegmentationsDisplayableManager2D,
               vtkKivoAbstractSliceViewDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// IDs of the segments the display node shows (visible, with fill or outline) whose voxels
  /// hold the world position, in segmentation order; with \a segmentValues, their label values.
  void GetVisibleSegmentsForPosition(double ras[3], vtkKivoDisplayNode* displayNode,
                                     vtkStringArray* segmentIDs,
                                     vtkDoubleArray* segmentValues = nullptr);

  void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkKivoSegmentationsDisplayableManager2D();
  ~vtkKivoSegmentationsDisplayableManager2D() override;

  void UpdateFromKivoScene() override;
  void OnKivoSceneNodeAdded(vtkKivoNode* node) override;
  void OnKivoSceneNodeRemoved(vtkKivoNode* node) override;
  void OnKivoDisplayableNodeModifiedEvent(vtkObject* caller) override;

private:
  vtkKivoSegmentationsDisplayableManager2D(const vtkKivoSegmentationsDisplayableManager2D&) =
    delete;
  void operator=(const vtkKivoSegmentationsDisplayableManager2D&) = delete;
  /// Draws every pane again and asks for a render.
  void Redraw();

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#ifndef __VTK_WRAP__
/// Registers both segmentation managers' class names with the displayable-manager creators
/// (idempotent); the Segmentations module's library calls it when it is loaded.
VTKORVEXSEGMENTATIONSMODULEKIVODISPLAYABLEMANAGER_EXPORT void
vtkOrvexSegmentationsModuleKivoDisplayableManager_AutoInit_Construct();
#endif

#endif
