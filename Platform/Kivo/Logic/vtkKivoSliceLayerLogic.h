/**
 * @class vtkKivoSliceLayerLogic
 * @brief One layer of a slice view: reslices a volume into the slice node's pixel grid and
 * colours it into an RGBA image.
 *
 * The output has the slice node's dimensions (one z slice per light-box pane), origin 0 and
 * spacing 1, so that pixel (i, j, k) lies at XYToRAS (i, j, k) in world. The volume is placed
 * by its parent transforms. Interpolation is linear when the scalar display node asks for
 * it, nearest otherwise; a label layer is always nearest and takes no slab.
 *
 * Colours: a scalar layer maps [level - window / 2, level + window / 2] onto the whole table of
 * the display node's colour node (grey without one); with the display node's threshold
 * applied, voxels outside it are transparent, and so is everything outside the volume. A
 * label layer shows label n in the colour of entry n; label 0 and labels outside the table
 * are transparent.
 *
 * The layer follows its volume, the volume's display node, colour node and transforms, and
 * fires ModifiedEvent when what it shows changes. While its scene is batch processing it only
 * notes the change; UpdateLayer catches up.
 */

#ifndef vtkKivoSliceLayerLogic_h
#define vtkKivoSliceLayerLogic_h

#include "KivoLogicModule.h" // For export macro
#include "vtkKivoAbstractLogic.h"

#include <memory> // For std::unique_ptr

class vtkAlgorithmOutput;
class vtkImageReslice;
class vtkKivoSliceNode;
class vtkKivoVolumeDisplayNode;
class vtkKivoVolumeNode;
class vtkLookupTable;

class KIVOLOGIC_EXPORT vtkKivoSliceLayerLogic : public vtkKivoAbstractLogic
{
public:
  static vtkKivoSliceLayerLogic* New();
  vtkTypeMacro(vtkKivoSliceLayerLogic, vtkKivoAbstractLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The volume shown (counted reference, observed with its display and colour nodes).
  void SetVolumeNode(vtkKivoVolumeNode* volumeNode);
  vtkKivoVolumeNode* GetVolumeNode();
  /// The volume's display node, or null.
  vtkKivoVolumeDisplayNode* GetVolumeDisplayNode();
  ///@}

  ///@{
  /// The slice node whose geometry the layer follows (not observed: the slice logic calls
  /// UpdateTransforms when it changes).
  void SetSliceNode(vtkKivoSliceNode* sliceNode);
  vtkKivoSliceNode* GetSliceNode();
  ///@}

  ///@{
  /// A label layer shows colour-table entries by label value (off by default).
  void SetIsLabelLayer(bool isLabelLayer);
  bool GetIsLabelLayer();
  ///@}

  /// The reslice filter of the layer.
  vtkImageReslice* GetReslice();

  /// The lookup table the layer colours with (a copy of the colour node's, ranged).
  vtkLookupTable* GetLookupTable();

  /// The RGBA image of the layer; null while there is nothing to show (no volume, no image).
  vtkAlgorithmOutput* GetImageDataConnection();

  ///@{
  /// The same image before the pixels outside the volume are made transparent, and the
  /// stencil of the pixels inside it (null for a label layer, which keeps all its pixels). A
  /// consumer that blends the layer over an opaque image can apply the stencil while blending,
  /// which saves a pass over the image; both are null while GetImageDataConnection is.
  vtkAlgorithmOutput* GetUnstenciledImageDataConnection();
  vtkAlgorithmOutput* GetInsideVolumeStencilConnection();
  ///@}

  /// Re-reads the slice geometry: reslice axes, output extent and slab.
  void UpdateTransforms();

  /// Re-reads everything from the nodes (after a scene batch, for example); fires
  /// ModifiedEvent when what the layer shows may have changed.
  void UpdateLayer();

  void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkKivoSliceLayerLogic();
  ~vtkKivoSliceLayerLogic() override;

private:
  vtkKivoSliceLayerLogic(const vtkKivoSliceLayerLogic&) = delete;
  void operator=(const vtkKivoSliceLayerLogic&) = delete;

  /// Input image, interpolation, colours, threshold and the output stage.
  void UpdateDisplay();
  /// Observes the display node's colour node (and forgets the previous one).
  void UpdateColorNodeObservation();

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
