/**
 * @class vtkKivoModelHierarchyNode
 * @brief A displayable hierarchy node whose associated node is a model.
 */

#ifndef vtkKivoModelHierarchyNode_h
#define vtkKivoModelHierarchyNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoDisplayableHierarchyNode.h"

class vtkKivoModelDisplayNode;
class vtkKivoModelNode;

class KIVOCORE_EXPORT vtkKivoModelHierarchyNode : public vtkKivoDisplayableHierarchyNode
{
public:
  static vtkKivoModelHierarchyNode* New();
  vtkTypeMacro(vtkKivoModelHierarchyNode, vtkKivoDisplayableHierarchyNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "ModelHierarchy"; }

  /// The associated node when it is a model, else null.
  vtkKivoModelNode* GetModelNode();
  /// The hierarchy's display node when it is a model display node, else null.
  vtkKivoModelDisplayNode* GetModelDisplayNode();

protected:
  vtkKivoModelHierarchyNode();
  ~vtkKivoModelHierarchyNode() override;

private:
  vtkKivoModelHierarchyNode(const vtkKivoModelHierarchyNode&) = delete;
  void operator=(const vtkKivoModelHierarchyNode&) = delete;
};

#endif
