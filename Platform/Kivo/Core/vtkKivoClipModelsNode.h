/**
 * @class vtkKivoClipModelsNode
 * @brief How the slice planes clip models: per plane off, keep the positive side or keep the
 * negative side; several planes combined as intersection or union of the kept spaces; cutting
 * cells or keeping whole cells.
 *
 * Defaults: intersection, all planes off, straight cuts. Tag "ClipModels".
 */

#ifndef vtkKivoClipModelsNode_h
#define vtkKivoClipModelsNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoNode.h"

class KIVOCORE_EXPORT vtkKivoClipModelsNode : public vtkKivoNode
{
public:
  static vtkKivoClipModelsNode* New();
  vtkTypeMacro(vtkKivoClipModelsNode, vtkKivoNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "ClipModels"; }

  enum ClipTypeType
  {
    ClipIntersection = 0,
    ClipUnion = 1
  };

  enum ClipStateType
  {
    ClipOff = 0,
    ClipPositiveSpace = 1,
    ClipNegativeSpace = 2
  };

  enum ClippingMethodType
  {
    Straight = 0,
    WholeCells = 1
  };

  ///@{
  vtkGetMacro(ClipType, int);
  vtkSetMacro(ClipType, int);
  vtkGetMacro(RedSliceClipState, int);
  vtkSetMacro(RedSliceClipState, int);
  vtkGetMacro(YellowSliceClipState, int);
  vtkSetMacro(YellowSliceClipState, int);
  vtkGetMacro(GreenSliceClipState, int);
  vtkSetMacro(GreenSliceClipState, int);
  ///@}

  ///@{
  ClippingMethodType GetClippingMethod() { return this->ClippingMethod; }
  void SetClippingMethod(ClippingMethodType method);
  ///@}

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoClipModelsNode();
  ~vtkKivoClipModelsNode() override;

  int ClipType = ClipIntersection;
  int RedSliceClipState = ClipOff;
  int YellowSliceClipState = ClipOff;
  int GreenSliceClipState = ClipOff;
  ClippingMethodType ClippingMethod = Straight;

private:
  vtkKivoClipModelsNode(const vtkKivoClipModelsNode&) = delete;
  void operator=(const vtkKivoClipModelsNode&) = delete;
};

#endif
