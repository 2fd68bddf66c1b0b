/**
 * @class vtkKivoLabelMapVolumeDisplayNode
 * @brief Display of a label map volume: nearest-neighbour display (interpolation off by default)
 * with the label colour table "vtkKivoColorTableNodeLabels" as default colour node.
 */

#ifndef vtkKivoLabelMapVolumeDisplayNode_h
#define vtkKivoLabelMapVolumeDisplayNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoScalarVolumeDisplayNode.h"

class KIVOCORE_EXPORT vtkKivoLabelMapVolumeDisplayNode : public vtkKivoScalarVolumeDisplayNode
{
public:
  static vtkKivoLabelMapVolumeDisplayNode* New();
  vtkTypeMacro(vtkKivoLabelMapVolumeDisplayNode, vtkKivoScalarVolumeDisplayNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "LabelMapVolumeDisplay"; }

  void SetDefaultColorMap() override;

protected:
  vtkKivoLabelMapVolumeDisplayNode();
  ~vtkKivoLabelMapVolumeDisplayNode() override;

private:
  vtkKivoLabelMapVolumeDisplayNode(const vtkKivoLabelMapVolumeDisplayNode&) = delete;
  void operator=(const vtkKivoLabelMapVolumeDisplayNode&) = delete;
};

#endif
