/**
 * @class vtkKivoGridTransformNode
 * @brief A transform node holding a displacement field: by default an empty
 * vtkGridTransform (no displacement grid, which moves no point) stored as the transform to
 * parent. Files hold displacement fields from parent, as image registration produces them.
 */

#ifndef vtkKivoGridTransformNode_h
#define vtkKivoGridTransformNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoTransformNode.h"

class KIVOCORE_EXPORT vtkKivoGridTransformNode : public vtkKivoTransformNode
{
public:
  static vtkKivoGridTransformNode* New();
  vtkTypeMacro(vtkKivoGridTransformNode, vtkKivoTransformNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "GridTransform"; }

protected:
  vtkKivoGridTransformNode();
  ~vtkKivoGridTransformNode() override;

private:
  vtkKivoGridTransformNode(const vtkKivoGridTransformNode&) = delete;
  void operator=(const vtkKivoGridTransformNode&) = delete;
};

#endif
