/**
 * @class vtkKivoFreeSurferProceduralColorNode
 * @brief The procedural colour scales of FreeSurfer surface data; behaves as a procedural
 * colour node. Tag "FreeSurferProceduralColor".
 */

#ifndef vtkKivoFreeSurferProceduralColorNode_h
#define vtkKivoFreeSurferProceduralColorNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoProceduralColorNode.h"

class KIVOCORE_EXPORT vtkKivoFreeSurferProceduralColorNode : public vtkKivoProceduralColorNode
{
public:
  static vtkKivoFreeSurferProceduralColorNode* New();
  vtkTypeMacro(vtkKivoFreeSurferProceduralColorNode, vtkKivoProceduralColorNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "FreeSurferProceduralColor"; }

protected:
  vtkKivoFreeSurferProceduralColorNode();
  ~vtkKivoFreeSurferProceduralColorNode() override;

private:
  vtkKivoFreeSurferProceduralColorNode(const vtkKivoFreeSurferProceduralColorNode&) = delete;
  void operator=(const vtkKivoFreeSurferProceduralColorNode&) = delete;
};

#endif
