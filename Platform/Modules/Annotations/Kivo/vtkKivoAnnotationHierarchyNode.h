/**
 * @class vtkKivoAnnotationHierarchyNode
 * @brief Legacy grouping of annotations: a displayable hierarchy node of its own class, so
 * that old scenes that hold one load.
 */

#ifndef vtkKivoAnnotationHierarchyNode_h
#define vtkKivoAnnotationHierarchyNode_h

#include "vtkKivoDisplayableHierarchyNode.h"
#include "vtkOrvexAnnotationsModuleKivoModule.h" // For export macro

class VTKORVEXANNOTATIONSMODULEKIVO_EXPORT vtkKivoAnnotationHierarchyNode
  : public vtkKivoDisplayableHierarchyNode
{
public:
  static vtkKivoAnnotationHierarchyNode* New();
  vtkTypeMacro(vtkKivoAnnotationHierarchyNode, vtkKivoDisplayableHierarchyNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "AnnotationHierarchy"; }

protected:
  vtkKivoAnnotationHierarchyNode();
  ~vtkKivoAnnotationHierarchyNode() override;

private:
  vtkKivoAnnotationHierarchyNode(const vtkKivoAnnotationHierarchyNode&) = delete;
  void operator=(const vtkKivoAnnotationHierarchyNode&) = delete;
};

#endif
