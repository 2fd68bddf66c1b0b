/**
 * @class vtkKivoScalarVolumeNode
 * @brief A volume of one intensity value per voxel. An attribute "LabelMap" = "1" marks a legacy
 * label map, which some selectors refuse.
 */

#ifndef vtkKivoScalarVolumeNode_h
#define vtkKivoScalarVolumeNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoVolumeNode.h"

class vtkKivoScalarVolumeDisplayNode;

class KIVOCORE_EXPORT vtkKivoScalarVolumeNode : public vtkKivoVolumeNode
{
public:
  static vtkKivoScalarVolumeNode* New();
  vtkTypeMacro(vtkKivoScalarVolumeNode, vtkKivoVolumeNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "Volume"; }

  /// The first display node that is a scalar volume display node.
  vtkKivoScalarVolumeDisplayNode* GetScalarVolumeDisplayNode();

protected:
  vtkKivoScalarVolumeNode();
  ~vtkKivoScalarVolumeNode() override;

  const char* GetDefaultDisplayNodeClassName() override;

private:
  vtkKivoScalarVolumeNode(const vtkKivoScalarVolumeNode&) = delete;
  void operator=(const vtkKivoScalarVolumeNode&) = delete;
};

#endif
