/**
 * @class vtkKivoMarkupsROIDisplayNode
 * @brief Display node of regions of interest: the markups display properties, with scale
 * handles.
 */

#ifndef vtkKivoMarkupsROIDisplayNode_h
#define vtkKivoMarkupsROIDisplayNode_h

#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkOrvexMarkupsModuleKivoModule.h" // For export macro

class VTKORVEXMARKUPSMODULEKIVO_EXPORT vtkKivoMarkupsROIDisplayNode
  : public vtkKivoMarkupsDisplayNode
{
public:
  static vtkKivoMarkupsROIDisplayNode* New();
  vtkTypeMacro(vtkKivoMarkupsROIDisplayNode, vtkKivoMarkupsDisplayNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "MarkupsROIDisplay"; }

  bool GetCanDisplayScaleHandle() override;

protected:
  vtkKivoMarkupsROIDisplayNode();
  ~vtkKivoMarkupsROIDisplayNode() override;

private:
  vtkKivoMarkupsROIDisplayNode(const vtkKivoMarkupsROIDisplayNode&) = delete;
  void operator=(const vtkKivoMarkupsROIDisplayNode&) = delete;
};

#endif
