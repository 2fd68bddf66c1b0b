/**
 * @class vtkKivoMarkupsPlaneDisplayNode
 * @brief Display node of planes: the markups display properties, with scale handles and the
 * plane's normal arrow (visible, opacity 1 by default).
 */

#ifndef vtkKivoMarkupsPlaneDisplayNode_h
#define vtkKivoMarkupsPlaneDisplayNode_h

#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkOrvexMarkupsModuleKivoModule.h" // For export macro

class VTKORVEXMARKUPSMODULEKIVO_EXPORT vtkKivoMarkupsPlaneDisplayNode
  : public vtkKivoMarkupsDisplayNode
{
public:
  static vtkKivoMarkupsPlaneDisplayNode* New();
  vtkTypeMacro(vtkKivoMarkupsPlaneDisplayNode, vtkKivoMarkupsDisplayNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "MarkupsPlaneDisplay"; }

  bool GetCanDisplayScaleHandle() override;

  ///@{
  vtkGetMacro(NormalVisibility, bool);
  vtkSetMacro(NormalVisibility, bool);
  vtkBooleanMacro(NormalVisibility, bool);
  vtkGetMacro(NormalOpacity, double);
  vtkSetClampMacro(NormalOpacity, double, 0.0, 1.0);
  ///@}

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoMarkupsPlaneDisplayNode();
  ~vtkKivoMarkupsPlaneDisplayNode() override;

  bool NormalVisibility = true;
  double NormalOpacity = 1.0;

private:
  vtkKivoMarkupsPlaneDisplayNode(const vtkKivoMarkupsPlaneDisplayNode&) = delete;
  void operator=(const vtkKivoMarkupsPlaneDisplayNode&) = delete;
};

#endif
