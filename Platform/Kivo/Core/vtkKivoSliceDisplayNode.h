/**
 * @class vtkKivoSliceDisplayNode
 * @brief Display node of a slice view's plane model: adds whether the thick slab of the
 * slice is shown where it intersects other views and whether it can be changed there
 * (both off by default).
 */

#ifndef vtkKivoSliceDisplayNode_h
#define vtkKivoSliceDisplayNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoModelDisplayNode.h"

class KIVOCORE_EXPORT vtkKivoSliceDisplayNode : public vtkKivoModelDisplayNode
{
public:
  static vtkKivoSliceDisplayNode* New();
  vtkTypeMacro(vtkKivoSliceDisplayNode, vtkKivoModelDisplayNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "SliceDisplay"; }

  ///@{
  vtkGetMacro(IntersectingThickSlabVisibility, bool);
  vtkSetMacro(IntersectingThickSlabVisibility, bool);
  vtkBooleanMacro(IntersectingThickSlabVisibility, bool);
  vtkGetMacro(IntersectingThickSlabInteractive, bool);
  vtkSetMacro(IntersectingThickSlabInteractive, bool);
  vtkBooleanMacro(IntersectingThickSlabInteractive, bool);
  ///@}

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoSliceDisplayNode();
  ~vtkKivoSliceDisplayNode() override;

  bool IntersectingThickSlabVisibility = false;
  bool IntersectingThickSlabInteractive = false;

private:
  vtkKivoSliceDisplayNode(const vtkKivoSliceDisplayNode&) = delete;
  void operator=(const vtkKivoSliceDisplayNode&) = delete;
};

#endif
