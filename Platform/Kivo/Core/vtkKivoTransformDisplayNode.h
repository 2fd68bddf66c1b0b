/**
 * @class vtkKivoTransformDisplayNode
 * @brief Display properties of a transform node: whether its interactive editor is shown in
 * the views (off by default).
 */

#ifndef vtkKivoTransformDisplayNode_h
#define vtkKivoTransformDisplayNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoDisplayNode.h"

class KIVOCORE_EXPORT vtkKivoTransformDisplayNode : public vtkKivoDisplayNode
{
public:
  static vtkKivoTransformDisplayNode* New();
  vtkTypeMacro(vtkKivoTransformDisplayNode, vtkKivoDisplayNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "TransformDisplay"; }

  ///@{
  vtkGetMacro(EditorVisibility, int);
  vtkSetMacro(EditorVisibility, int);
  vtkBooleanMacro(EditorVisibility, int);
  ///@}

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoTransformDisplayNode();
  ~vtkKivoTransformDisplayNode() override;

  int EditorVisibility = 0;

private:
  vtkKivoTransformDisplayNode(const vtkKivoTransformDisplayNode&) = delete;
  void operator=(const vtkKivoTransformDisplayNode&) = delete;
};

#endif
