/**
 * @class vtkKivoDiffusionWeightedVolumeDisplayNode
 * @brief Display of a diffusion-weighted volume: one of its components (one gradient
 * direction) is shown as a scalar image, with window/level and threshold as for scalar
 * volumes. Default component 0.
 */

#ifndef vtkKivoDiffusionWeightedVolumeDisplayNode_h
#define vtkKivoDiffusionWeightedVolumeDisplayNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoScalarVolumeDisplayNode.h"

#include "vtkSmartPointer.h" // For the output image

class KIVOCORE_EXPORT vtkKivoDiffusionWeightedVolumeDisplayNode
  : public vtkKivoScalarVolumeDisplayNode
{
public:
  static vtkKivoDiffusionWeightedVolumeDisplayNode* New();
  vtkTypeMacro(vtkKivoDiffusionWeightedVolumeDisplayNode, vtkKivoScalarVolumeDisplayNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "DiffusionWeightedVolumeDisplay"; }

  ///@{
  /// The component shown.
  vtkGetMacro(DiffusionComponent, int);
  void SetDiffusionComponent(int component);
  ///@}

  /// The chosen component of the input image (the input itself when it has one component).
  vtkImageData* GetOutputImageData() override;
  void UpdateImageDataPipeline() override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoDiffusionWeightedVolumeDisplayNode();
  ~vtkKivoDiffusionWeightedVolumeDisplayNode() override;

  int DiffusionComponent = 0;

private:
  vtkKivoDiffusionWeightedVolumeDisplayNode(const vtkKivoDiffusionWeightedVolumeDisplayNode&) =
    delete;
  void operator=(const vtkKivoDiffusionWeightedVolumeDisplayNode&) = delete;

  vtkSmartPointer<vtkImageData> ComponentImage;
};

#endif
