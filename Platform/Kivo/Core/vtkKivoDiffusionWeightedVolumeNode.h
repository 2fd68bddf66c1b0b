/**
 * @class vtkKivoDiffusionWeightedVolumeNode
 * @brief A diffusion-weighted volume: one component per diffusion gradient.
 */

#ifndef vtkKivoDiffusionWeightedVolumeNode_h
#define vtkKivoDiffusionWeightedVolumeNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoScalarVolumeNode.h"

// Adds no data of its own: the gradient components are those of the inherited image's scalars, and
// the class differs from a scalar volume in its tag, instance creation and default display.
class KIVOCORE_EXPORT vtkKivoDiffusionWeightedVolumeNode : public vtkKivoScalarVolumeNode
{
public:
  static vtkKivoDiffusionWeightedVolumeNode* New();
  vtkTypeMacro(vtkKivoDiffusionWeightedVolumeNode, vtkKivoScalarVolumeNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "DiffusionWeightedVolume"; }

protected:
  vtkKivoDiffusionWeightedVolumeNode();
  ~vtkKivoDiffusionWeightedVolumeNode() override;

  // The name must match the display class exactly, as it is given as text and the compiler cannot
  // check it.
  const char* GetDefaultDisplayNodeClassName() override;

private:
  vtkKivoDiffusionWeightedVolumeNode(const vtkKivoDiffusionWeightedVolumeNode&) = delete;
  void operator=(const vtkKivoDiffusionWeightedVolumeNode&) = delete;
};

#endif
