/**
 * @class vtkKivoBSplineTransformNode
 * @brief A transform node holding a B-spline deformation: by default an empty
 * vtkBSplineTransform (no coefficients, which moves no point) stored as the transform to
 * parent. Files hold B-spline transforms from parent, as image registration produces them.
 */

#ifndef vtkKivoBSplineTransformNode_h
#define vtkKivoBSplineTransformNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoTransformNode.h"

class KIVOCORE_EXPORT vtkKivoBSplineTransformNode : public vtkKivoTransformNode
{
public:
  static vtkKivoBSplineTransformNode* New();
  vtkTypeMacro(vtkKivoBSplineTransformNode, vtkKivoTransformNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "BSplineTransform"; }

protected:
  vtkKivoBSplineTransformNode();
  ~vtkKivoBSplineTransformNode() override;

private:
  vtkKivoBSplineTransformNode(const vtkKivoBSplineTransformNode&) = delete;
  void operator=(const vtkKivoBSplineTransformNode&) = delete;
};

#endif
