/**
 * @class vtkKivoVectorVolumeDisplayNode
 * @brief Display of a vector volume (several components per voxel, for example colour images);
 * window/level act on the first component.
 */

#ifndef vtkKivoVectorVolumeDisplayNode_h
#define vtkKivoVectorVolumeDisplayNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoScalarVolumeDisplayNode.h"

class KIVOCORE_EXPORT vtkKivoVectorVolumeDisplayNode : public vtkKivoScalarVolumeDisplayNode
{
public:
  static vtkKivoVectorVolumeDisplayNode* New();
  vtkTypeMacro(vtkKivoVectorVolumeDisplayNode, vtkKivoScalarVolumeDisplayNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "VectorVolumeDisplay"; }

protected:
  vtkKivoVectorVolumeDisplayNode();
  ~vtkKivoVectorVolumeDisplayNode() override;

private:
  vtkKivoVectorVolumeDisplayNode(const vtkKivoVectorVolumeDisplayNode&) = delete;
  void operator=(const vtkKivoVectorVolumeDisplayNode&) = delete;
};

#endif
