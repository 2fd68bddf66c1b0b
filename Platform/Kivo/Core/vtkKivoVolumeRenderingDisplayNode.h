/**
 * @class vtkKivoVolumeRenderingDisplayNode
 * @brief A volume display node for 3D volume rendering; this library keeps only its display
 * properties (drawing belongs to the volume rendering module).
 */

#ifndef vtkKivoVolumeRenderingDisplayNode_h
#define vtkKivoVolumeRenderingDisplayNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoVolumeDisplayNode.h"

class KIVOCORE_EXPORT vtkKivoVolumeRenderingDisplayNode : public vtkKivoVolumeDisplayNode
{
public:
  static vtkKivoVolumeRenderingDisplayNode* New();
  vtkTypeMacro(vtkKivoVolumeRenderingDisplayNode, vtkKivoVolumeDisplayNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "VolumeRenderingDisplay"; }

protected:
  vtkKivoVolumeRenderingDisplayNode();
  ~vtkKivoVolumeRenderingDisplayNode() override;

private:
  vtkKivoVolumeRenderingDisplayNode(const vtkKivoVolumeRenderingDisplayNode&) = delete;
  void operator=(const vtkKivoVolumeRenderingDisplayNode&) = delete;
};

#endif
