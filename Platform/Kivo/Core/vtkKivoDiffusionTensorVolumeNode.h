/**
 * @class vtkKivoDiffusionTensorVolumeNode
 * @brief A diffusion tensor volume: one symmetric 3x3 tensor per voxel, kept as the
 * nine-component tensors of the image's point data (RAS coordinates).
 *
 * A linear transform moves the geometry and turns the tensors with its rotation part; the
 * tensors cannot follow a non-linear transform.
 */

#ifndef vtkKivoDiffusionTensorVolumeNode_h
#define vtkKivoDiffusionTensorVolumeNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoScalarVolumeNode.h"

class KIVOCORE_EXPORT vtkKivoDiffusionTensorVolumeNode : public vtkKivoScalarVolumeNode
{
public:
  static vtkKivoDiffusionTensorVolumeNode* New();
  vtkTypeMacro(vtkKivoDiffusionTensorVolumeNode, vtkKivoScalarVolumeNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "DiffusionTensorVolume"; }

  void ApplyTransformMatrix(vtkMatrix4x4* transformMatrix) override;
  void ApplyTransform(vtkAbstractTransform* transform) override;
  bool CanApplyNonLinearTransforms() const override;

protected:
  vtkKivoDiffusionTensorVolumeNode();
  ~vtkKivoDiffusionTensorVolumeNode() override;

  const char* GetDefaultDisplayNodeClassName() override;

private:
  vtkKivoDiffusionTensorVolumeNode(const vtkKivoDiffusionTensorVolumeNode&) = delete;
  void operator=(const vtkKivoDiffusionTensorVolumeNode&) = delete;
};

#endif
