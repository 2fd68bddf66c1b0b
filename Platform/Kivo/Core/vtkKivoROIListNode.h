/**
 * @class vtkKivoROIListNode
 * @brief A list of box-shaped regions of interest (centre, radius and selected flag each),
 * the legacy form of region arguments of command-line modules. Tag "ROIList".
 */

#ifndef vtkKivoROIListNode_h
#define vtkKivoROIListNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoNode.h"

#include <memory> // For std::unique_ptr

class KIVOCORE_EXPORT vtkKivoROIListNode : public vtkKivoNode
{
public:
  static vtkKivoROIListNode* New();
  vtkTypeMacro(vtkKivoROIListNode, vtkKivoNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "ROIList"; }

  int GetNumberOfROIs();

  ///@{
  /// Region n; 0 or null (with an error) for n out of range. The returned arrays stay valid
  /// until a region is added.
  int GetNthROISelected(int n);
  double* GetNthROIXYZ(int n) VTK_SIZEHINT(3);
  double* GetNthROIRadiusXYZ(int n) VTK_SIZEHINT(3);
  ///@}

  /// Appends a region; returns its index.
  int AddROI(const double xyz[3], const double radius[3], int selected = 1);

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoROIListNode();
  ~vtkKivoROIListNode() override;

private:
  vtkKivoROIListNode(const vtkKivoROIListNode&) = delete;
  void operator=(const vtkKivoROIListNode&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
