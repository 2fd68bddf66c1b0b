/**
 * @class vtkKivoMarkupsFiducialNode
 * @brief A point list: any number of control points, no measurement.
 *
 * Type "Fiducial", shown as "Point List", new nodes named "F", ...
 */

#ifndef vtkKivoMarkupsFiducialNode_h
#define vtkKivoMarkupsFiducialNode_h

#include "vtkKivoMarkupsNode.h"
#include "vtkOrvexMarkupsModuleKivoModule.h" // For export macro

class VTKORVEXMARKUPSMODULEKIVO_EXPORT vtkKivoMarkupsFiducialNode : public vtkKivoMarkupsNode
{
public:
  static vtkKivoMarkupsFiducialNode* New();
  vtkTypeMacro(vtkKivoMarkupsFiducialNode, vtkKivoMarkupsNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "MarkupsFiducial"; }
  std::string GetTypeDisplayName() override;

  const char* GetMarkupType() override { return "Fiducial"; }
  const char* GetDefaultNodeNamePrefix() override { return "F"; }
  const char* GetIcon() override { return ":/Icons/MarkupsPointList.png"; }
  const char* GetPlaceAddIcon() override { return ":/Icons/MarkupsFiducialMouseModePlace.png"; }

protected:
  vtkKivoMarkupsFiducialNode();
  ~vtkKivoMarkupsFiducialNode() override;

private:
  vtkKivoMarkupsFiducialNode(const vtkKivoMarkupsFiducialNode&) = delete;
  void operator=(const vtkKivoMarkupsFiducialNode&) = delete;
};

#endif
