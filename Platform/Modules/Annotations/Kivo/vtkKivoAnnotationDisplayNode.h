/**
 * @class vtkKivoAnnotationDisplayNode
 * @brief Display properties of a legacy annotation: those of every display node and the scale
 * of its text (default 4.5).
 */

#ifndef vtkKivoAnnotationDisplayNode_h
#define vtkKivoAnnotationDisplayNode_h

#include "vtkKivoDisplayNode.h"
#include "vtkOrvexAnnotationsModuleKivoModule.h" // For export macro

class VTKORVEXANNOTATIONSMODULEKIVO_EXPORT vtkKivoAnnotationDisplayNode : public vtkKivoDisplayNode
{
public:
  static vtkKivoAnnotationDisplayNode* New();
  vtkTypeMacro(vtkKivoAnnotationDisplayNode, vtkKivoDisplayNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "AnnotationDisplay"; }

  ///@{
  vtkGetMacro(TextScale, double);
  vtkSetMacro(TextScale, double);
  ///@}

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoAnnotationDisplayNode();
  ~vtkKivoAnnotationDisplayNode() override;

  double TextScale = 4.5;

private:
  vtkKivoAnnotationDisplayNode(const vtkKivoAnnotationDisplayNode&) = delete;
  void operator=(const vtkKivoAnnotationDisplayNode&) = delete;
};

#endif
