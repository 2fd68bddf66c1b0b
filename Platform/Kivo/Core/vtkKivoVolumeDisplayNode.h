/**
 * @class vtkKivoVolumeDisplayNode
 * @brief Abstract base of the display nodes of volumes.
 *
 * The input image is the image of the volume that references this display node; the output
 * image is what views show (the input image, or an image derived from it by subclasses).
 * The volume calls UpdateImageDataPipeline whenever its image is set or modified and when
 * the display node is attached, so that derived values (automatic window/level, derived
 * images) follow the image.
 */

#ifndef vtkKivoVolumeDisplayNode_h
#define vtkKivoVolumeDisplayNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoDisplayNode.h"

class vtkImageData;
class vtkKivoVolumeNode;

class KIVOCORE_EXPORT vtkKivoVolumeDisplayNode : public vtkKivoDisplayNode
{
public:
  vtkTypeMacro(vtkKivoVolumeDisplayNode, vtkKivoDisplayNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The image of the volume this node displays (null when there is none).
  vtkImageData* GetInputImageData();
  /// The image views show (base: the input image).
  virtual vtkImageData* GetOutputImageData();
  /// The volume that references this display node.
  vtkKivoVolumeNode* GetVolumeNode();

  /// Recomputes what the node derives from the image (base: nothing).
  virtual void UpdateImageDataPipeline();

  /// References the colour node the class uses by default (base: none).
  virtual void SetDefaultColorMap();

  vtkDataSet* GetDataSet() override;

protected:
  vtkKivoVolumeDisplayNode();
  ~vtkKivoVolumeDisplayNode() override;

private:
  vtkKivoVolumeDisplayNode(const vtkKivoVolumeDisplayNode&) = delete;
  void operator=(const vtkKivoVolumeDisplayNode&) = delete;
};

#endif
