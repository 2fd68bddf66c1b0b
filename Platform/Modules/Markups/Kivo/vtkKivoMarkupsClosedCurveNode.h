/**
 * @class vtkKivoMarkupsClosedCurveNode
 * @brief A closed curve: the curve of vtkKivoMarkupsCurveNode joined back from its last control
 * point to its first, with its length ("length", mm, on, the closing part included) and the
 * area it encloses ("area", cm2, off).
 *
 * Type "ClosedCurve", shown as "Closed Curve", new nodes named "CC", ...
 */

#ifndef vtkKivoMarkupsClosedCurveNode_h
#define vtkKivoMarkupsClosedCurveNode_h

#include "vtkKivoMarkupsCurveNode.h"
#include "vtkOrvexMarkupsModuleKivoModule.h" // For export macro

class VTKORVEXMARKUPSMODULEKIVO_EXPORT vtkKivoMarkupsClosedCurveNode
  : public vtkKivoMarkupsCurveNode
{
public:
  static vtkKivoMarkupsClosedCurveNode* New();
  vtkTypeMacro(vtkKivoMarkupsClosedCurveNode, vtkKivoMarkupsCurveNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "MarkupsClosedCurve"; }
  std::string GetTypeDisplayName() override;

  const char* GetMarkupType() override { return "ClosedCurve"; }
  const char* GetDefaultNodeNamePrefix() override { return "CC"; }
  const char* GetIcon() override { return ":/Icons/MarkupsClosedCurve.png"; }
  const char* GetPlaceAddIcon() override { return ":/Icons/MarkupsClosedCurveMouseModePlace.png"; }

  bool GetCurveClosed() override { return true; }

protected:
  vtkKivoMarkupsClosedCurveNode();
  ~vtkKivoMarkupsClosedCurveNode() override;

private:
  vtkKivoMarkupsClosedCurveNode(const vtkKivoMarkupsClosedCurveNode&) = delete;
  void operator=(const vtkKivoMarkupsClosedCurveNode&) = delete;
};

#endif
