/**
 * @class vtkKivoSliceLogic
 * @brief The logic of one slice view: its slice node, composite node and slice model, the
 * image of its three layers, and its geometry (offset, range, fit, resize).
 *
 * With a slice node and a scene, the logic finds the composite node with the slice node's
 * layout name (ID "vtkKivoSliceCompositeNodeRed" for "Red"), creating it when missing, and the
 * slice model node "<layout name> Volume Slice" with its slice display node (both hidden from
 * editors and not saved with the scene), creating them when missing; again after the scene is
 * closed or imported.
 *
 * GetImageDataConnection gives the RGB image of the view once a slice node is set (opaque, so
 * that views draw it in their opaque pass): black, the background volume over it, the foreground at
 * the composite node's foreground opacity, then the label map at the label opacity. Compositing 1
 * swaps background and foreground (the foreground below, the background above at the foreground
 * opacity); 2 and 3 add or subtract the foreground's colour, weighted by that opacity, to or from
 * the background's, clamped to 0..255, before the label map is blended. The image has the slice
 * node's dimensions, one z slice per light-box pane, pane k lying k slice spacings past the
 * offset.
 *
 * The slice spacing (the offset resolution) is the prescribed spacing in prescribed mode, else
 * the smallest spacing of the layer volumes along the slice normal, else 1; the logic keeps the
 * slice node's field of view along z at that spacing times the number of panes.
 *
 * ModifiedEvent is fired when the slice node, the composite node, a layer's volume or display
 * or the image changes. While the scene is batch processing nothing is rebuilt; the logic
 * catches up once when the batch ends.
 *
 * Linked views: when this view's composite node has linked control on, an edit made inside an
 * interaction bracket reaches the other slice views of the same view group whose composite
 * node has linked control on. The properties the flags name are copied to their nodes at once
 * on every modification of this view's node while its composite node has hot-linked control
 * on, otherwise once when the interaction ends; the actions (fit, default orientation, rotation
 * to the volume axes) run on the linked views when it ends, through the slice logics of the
 * application logic. A view never passes on what it receives from a linked view.
 */

#ifndef vtkKivoSliceLogic_h
#define vtkKivoSliceLogic_h

#include "KivoLogicModule.h" // For export macro
#include "vtkKivoAbstractLogic.h"

#include <memory> // For std::unique_ptr

class vtkAlgorithmOutput;
class vtkKivoModelNode;
class vtkKivoSliceCompositeNode;
class vtkKivoSliceDisplayNode;
class vtkKivoSliceLayerLogic;
class vtkKivoSliceNode;
class vtkKivoVolumeNode;

class KIVOLOGIC_EXPORT vtkKivoSliceLogic : public vtkKivoAbstractLogic
{
public:
  static vtkKivoSliceLogic* New();
  vtkTypeMacro(vtkKivoSliceLogic, vtkKivoAbstractLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum SliceLayer
  {
    LayerNone = -1,
    LayerBackground = 0,
    LayerForeground = 1,
    LayerLabel = 2
  };

  /// What a slice-node interaction changes (the property carried to linked views).
  enum SliceNodeInteractionFlags
  {
    SliceToRASFlag = 1,
    FieldOfViewFlag = 2,
    OrientationFlag = 4,
    ResetFieldOfViewFlag = 8,
    LightBoxFlag = 16,
    LabelOutlineFlag = 64,
    SliceVisibleFlag = 128,
    SliceSpacingFlag = 256,
    ResetOrientationFlag = 512,
    RotateToBackgroundVolumePlaneFlag = 1024,
    SlabReconstructionThicknessFlag = 2048,
    SlabReconstructionFlag = 4096
  };

  /// What a composite-node interaction changes.
  enum SliceCompositeNodeInteractionFlags
  {
    ForegroundVolumeFlag = 1,
    BackgroundVolumeFlag = 2,
    LabelVolumeFlag = 4,
    LabelOpacityFlag = 8,
    ForegroundOpacityFlag = 16
  };

  ///@{
  /// The slice node (counted reference, observed). Setting it binds the composite node and
  /// the slice model of its layout name and rebuilds the image; fires ModifiedEvent.
  void SetSliceNode(vtkKivoSliceNode* sliceNode);
  virtual vtkKivoSliceNode* GetSliceNode();
  ///@}

  /// The composite node of the slice node's layout name; null without scene or slice node.
  virtual vtkKivoSliceCompositeNode* GetSliceCompositeNode();

  /// The slice node's layout name; null without slice node.
  const char* GetName();

  /// The RGB image of the view; null until a slice node is set.
  vtkAlgorithmOutput* GetImageDataConnection();

  ///@{
  /// The layers.
  vtkKivoSliceLayerLogic* GetBackgroundLayer();
  vtkKivoSliceLayerLogic* GetForegroundLayer();
  vtkKivoSliceLayerLogic* GetLabelLayer();
  ///@}

  /// The volume the composite node names for a layer (LayerBackground, LayerForeground,
  /// LayerLabel); null for other layers and when the ID names no volume.
  vtkKivoVolumeNode* GetLayerVolumeNode(int layer);

  /// Range of offsets covering the voxel centres of the layer volumes (-250..250 without
  /// volumes) and the slice spacing; false without slice node.
  bool GetSliceOffsetRangeResolution(double range[2], double& resolution);

  ///@{
  /// Offset of the slice plane: its centre's distance from the origin along its normal. Setting
  /// moves the plane along its normal.
  double GetSliceOffset();
  void SetSliceOffset(double offset);
  ///@}

  ///@{
  /// Brackets around edits of the offset, the slice node and the composite node; the flags
  /// say what the edit changes. They are kept until the interaction ends.
  void StartSliceOffsetInteraction();
  void EndSliceOffsetInteraction();
  void StartSliceNodeInteraction(unsigned int flags);
  void EndSliceNodeInteraction();
  void StartSliceCompositeNodeInteraction(unsigned int flags);
  void EndSliceCompositeNodeInteraction();
  unsigned int GetSliceNodeInteractionFlags();
  unsigned int GetSliceCompositeNodeInteractionFlags();
  bool IsSliceOffsetInteracting();
  ///@}

  /// Centres the slice on the lowest layer's volume (background, then foreground, then label)
  /// and fits the field of view around it, keeping the width / height ratio of the given pane
  /// size (the slice node's dimensions when -1). Nothing without a volume.
  void FitSliceToAll(int width = -1, int height = -1);

  /// Sets the smaller of the field of view's x and y to fov, the other from the pane's ratio,
  /// and centres the slice on the background volume. Nothing without a background volume.
  void FitFOVToBackground(double fov);

  /// Sets the node's dimensions for a view of that size in device pixels (width / columns by
  /// height / rows per light-box pane, one pane per z slice) and changes the field of view along
  /// the dimension that changed most, so that pixels stay square. Sizes below one pixel are
  /// ignored. The size is kept: whenever the slice node's light-box grid changes later, from
  /// wherever, the node is resized for it in the same way.
  void ResizeSliceNode(double width, double height);

  /// Turns the slice axes to the background volume's closest index axes (each keeping its
  /// direction) and, when forced, moves the slice onto the nearest plane of voxel centres.
  /// Nothing without a background volume.
  void RotateSliceToLowestVolumeAxes(bool forceSlicePlaneToSingleSlice = true);

  /// Moves the slice along its normal onto the nearest plane of the background volume's voxel
  /// centres, when the normal is parallel to one of the volume's index axes; nothing otherwise.
  void SnapSliceOffsetToIJK();

  /// The layer an edit at a world position goes to: LayerLabel when the label volume's voxels
  /// cover the point; else LayerForeground when editable, shown and not fully transparent;
  /// else LayerBackground when editable and shown; else LayerNone.
  int GetEditableLayerAtWorldPosition(double worldPos[3], bool backgroundEditable = true,
                                      bool foregroundEditable = true);

  /// Smallest voxel spacing of the layer volumes along the slice x, y and normal axes; 1, 1, 1
  /// without volumes.
  double* GetLowestVolumeSliceSpacing() VTK_SIZEHINT(3);
  /// The background volume's voxel spacing along the slice axes; null without background.
  double* GetBackgroundSliceSpacing() VTK_SIZEHINT(3);

  ///@{
  /// The slice model node and its display node; null until bound in a scene.
  vtkKivoModelNode* GetSliceModelNode();
  vtkKivoSliceDisplayNode* GetSliceDisplayNode();
  ///@}

  void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void* callData) override;
  void ProcessKivoLogicsEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkKivoSliceLogic();
  ~vtkKivoSliceLogic() override;

  void SetKivoSceneInternal(vtkKivoScene* scene) override;
  void OnKivoSceneNodeAdded(vtkKivoNode* node) override;
  void OnKivoSceneNodeRemoved(vtkKivoNode* node) override;
  void OnKivoSceneEndBatchProcess() override;
  void OnKivoSceneEndClose() override;
  void OnKivoSceneEndImport() override;
  void OnKivoSceneEndRestore() override;

private:
  vtkKivoSliceLogic(const vtkKivoSliceLogic&) = delete;
  void operator=(const vtkKivoSliceLogic&) = delete;

  /// Whether the scene is batch processing; if so, the change is noted for the end of it.
  bool DeferWhileBatchProcessing();
  /// Finds (or creates) the composite node and the slice model of the slice node's name.
  void UpdateSliceCompositeNode();
  void UpdateSliceModelNode();
  /// Layers from the composite node, slice spacing, layer geometry and the blend.
  void UpdatePipeline();
  void UpdateSliceSpacing();
  void UpdateBlend();
  /// Resizes the slice node for the kept view size when its light-box grid changed.
  void FollowLayoutGrid();

  /// The flags of the slice-node interaction, the offset interaction's included.
  unsigned int CurrentSliceNodeFlags();
  bool IsHotLinked();
  /// Copies the flagged properties to the linked views; runs the flagged actions on them.
  void CopyToLinkedViews(unsigned int sliceFlags, unsigned int compositeFlags);
  void RunLinkedActions(unsigned int sliceFlags);

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
