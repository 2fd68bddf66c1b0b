/**
 * @class vtkKivoLinearTransformNode
 * @brief A transform node meant to hold a linear transform (a 4x4 matrix, identity by
 * default).
 */

#ifndef vtkKivoLinearTransformNode_h
#define vtkKivoLinearTransformNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoTransformNode.h"

class KIVOCORE_EXPORT vtkKivoLinearTransformNode : public vtkKivoTransformNode
{
public:
  static vtkKivoLinearTransformNode* New();
  vtkTypeMacro(vtkKivoLinearTransformNode, vtkKivoTransformNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "LinearTransform"; }

protected:
  vtkKivoLinearTransformNode();
  ~vtkKivoLinearTransformNode() override;

private:
  vtkKivoLinearTransformNode(const vtkKivoLinearTransformNode&) = delete;
  void operator=(const vtkKivoLinearTransformNode&) = delete;
};

#endif
