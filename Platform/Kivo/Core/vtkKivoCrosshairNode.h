/**
 * @class vtkKivoCrosshairNode
 * @brief Crosshair shown in the views and how slices follow it.
 *
 * The application adds one with singleton tag "default". Defaults: behaviour 1 (jump by
 * offset), mode 0 (none), thickness 1 (fine), position (0, 0, 0); hidden from editors.
 */

#ifndef vtkKivoCrosshairNode_h
#define vtkKivoCrosshairNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoNode.h"

class KIVOCORE_EXPORT vtkKivoCrosshairNode : public vtkKivoNode
{
public:
  static vtkKivoCrosshairNode* New();
  vtkTypeMacro(vtkKivoCrosshairNode, vtkKivoNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "Crosshair"; }

  enum CrosshairBehaviorType
  {
    NoAction = 0,
    OffsetJumpSlice = 1,
    CenteredJumpSlice = 2
  };

  enum CrosshairModeType
  {
    NoCrosshair = 0,
    ShowBasic = 1,
    ShowIntersection = 2,
    ShowHashmarks = 3,
    ShowAll = 4,
    ShowSmallBasic = 5,
    ShowSmallIntersection = 6
  };

  enum CrosshairThicknessType
  {
    Fine = 1,
    Medium = 2,
    Thick = 3
  };

  ///@{
  vtkGetMacro(CrosshairBehavior, int);
  vtkSetMacro(CrosshairBehavior, int);
  vtkGetMacro(CrosshairMode, int);
  vtkSetMacro(CrosshairMode, int);
  vtkGetMacro(CrosshairThickness, int);
  vtkSetMacro(CrosshairThickness, int);
  vtkGetVector3Macro(CrosshairRAS, double);
  vtkSetVector3Macro(CrosshairRAS, double);
  ///@}

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoCrosshairNode();
  ~vtkKivoCrosshairNode() override;

  int CrosshairBehavior = OffsetJumpSlice;
  int CrosshairMode = NoCrosshair;
  int CrosshairThickness = Fine;
  double CrosshairRAS[3] = { 0.0, 0.0, 0.0 };

private:
  vtkKivoCrosshairNode(const vtkKivoCrosshairNode&) = delete;
  void operator=(const vtkKivoCrosshairNode&) = delete;
};

#endif
