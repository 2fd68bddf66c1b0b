/**
 * @class vtkKivoLabelMapVolumeNode
 * @brief A label map: integer voxels naming segmented structures; resampled with nearest-neighbour
 * interpolation.
 */

#ifndef vtkKivoLabelMapVolumeNode_h
#define vtkKivoLabelMapVolumeNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoScalarVolumeNode.h"

class KIVOCORE_EXPORT vtkKivoLabelMapVolumeNode : public vtkKivoScalarVolumeNode
{
public:
  static vtkKivoLabelMapVolumeNode* New();
  vtkTypeMacro(vtkKivoLabelMapVolumeNode, vtkKivoScalarVolumeNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "LabelMapVolume"; }

protected:
  vtkKivoLabelMapVolumeNode();
  ~vtkKivoLabelMapVolumeNode() override;

  // The class is named by a string, so the compiler can't notice when the display node class is
  // renamed and this text is not.
  const char* GetDefaultDisplayNodeClassName() override;
  // A constant: the answer follows from the node's class, not from its voxels or its display
  // settings, and so can't change during the node's life.
  bool IsLabelVolume() override { return true; }

private:
  vtkKivoLabelMapVolumeNode(const vtkKivoLabelMapVolumeNode&) = delete;
  void operator=(const vtkKivoLabelMapVolumeNode&) = delete;
};

#endif
