/**
 * @class vtkKivoMarkupsLineNode
 * @brief A line between two control points, with its length ("length", mm, on).
 *
 * Type "Line", new nodes named "L", ...; at most and at least two points.
 */

#ifndef vtkKivoMarkupsLineNode_h
#define vtkKivoMarkupsLineNode_h

#include "vtkKivoMarkupsNode.h"
#include "vtkOrvexMarkupsModuleKivoModule.h" // For export macro

class VTKORVEXMARKUPSMODULEKIVO_EXPORT vtkKivoMarkupsLineNode : public vtkKivoMarkupsNode
{
public:
  static vtkKivoMarkupsLineNode* New();
  vtkTypeMacro(vtkKivoMarkupsLineNode, vtkKivoMarkupsNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "MarkupsLine"; }
  std::string GetTypeDisplayName() override;

  const char* GetMarkupType() override { return "Line"; }
  const char* GetDefaultNodeNamePrefix() override { return "L"; }
  const char* GetIcon() override { return ":/Icons/MarkupsLine.png"; }
  const char* GetPlaceAddIcon() override { return ":/Icons/MarkupsLineMouseModePlace.png"; }

protected:
  vtkKivoMarkupsLineNode();
  ~vtkKivoMarkupsLineNode() override;

private:
  vtkKivoMarkupsLineNode(const vtkKivoMarkupsLineNode&) = delete;
  void operator=(const vtkKivoMarkupsLineNode&) = delete;
};

#endif
