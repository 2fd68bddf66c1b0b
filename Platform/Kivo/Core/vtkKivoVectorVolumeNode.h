/**
 * @class vtkKivoVectorVolumeNode
 * @brief A volume of several components per voxel (for example colour or displacement images).
 */

#ifndef vtkKivoVectorVolumeNode_h
#define vtkKivoVectorVolumeNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoVolumeNode.h"

class KIVOCORE_EXPORT vtkKivoVectorVolumeNode : public vtkKivoVolumeNode
{
public:
  static vtkKivoVectorVolumeNode* New();
  vtkTypeMacro(vtkKivoVectorVolumeNode, vtkKivoVolumeNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "VectorVolume"; }

protected:
  vtkKivoVectorVolumeNode();
  ~vtkKivoVectorVolumeNode() override;

  const char* GetDefaultDisplayNodeClassName() override;

private:
  vtkKivoVectorVolumeNode(const vtkKivoVectorVolumeNode&) = delete;
  void operator=(const vtkKivoVectorVolumeNode&) = delete;
};

#endif
