/**
 * @class vtkKivoAnnotationStorageNode
 * @brief Reads and writes the control points of legacy annotations as ".acsv" text.
 *
 * Lines starting with "#" are comments; every other non-empty line is one control point:
 * "point,x,y,z,selected,visible" (coordinates as decimal numbers, flags as 0 or 1). A file
 * with a line of another form is refused with a message naming the line, and the node keeps
 * the points it had. No compression.
 */

#ifndef vtkKivoAnnotationStorageNode_h
#define vtkKivoAnnotationStorageNode_h

#include "vtkKivoStorageNode.h"
#include "vtkOrvexAnnotationsModuleKivoModule.h" // For export macro

class VTKORVEXANNOTATIONSMODULEKIVO_EXPORT vtkKivoAnnotationStorageNode : public vtkKivoStorageNode
{
public:
  static vtkKivoAnnotationStorageNode* New();
  vtkTypeMacro(vtkKivoAnnotationStorageNode, vtkKivoStorageNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "AnnotationStorage"; }

  bool CanReadInReferenceNode(vtkKivoNode* refNode) override;

protected:
  vtkKivoAnnotationStorageNode();
  ~vtkKivoAnnotationStorageNode() override;

  void InitializeSupportedReadFileTypes() override;
  void InitializeSupportedWriteFileTypes() override;
  int ReadDataInternal(vtkKivoNode* refNode) override;
  int WriteDataInternal(vtkKivoNode* refNode) override;

private:
  vtkKivoAnnotationStorageNode(const vtkKivoAnnotationStorageNode&) = delete;
  void operator=(const vtkKivoAnnotationStorageNode&) = delete;
};

#endif
