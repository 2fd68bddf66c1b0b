/**
 * @class vtkKivoAbstractViewNode
 * @brief State shared by slice, 3D, plot and table view nodes.
 *
 * The layout name is the node's singleton tag (set it before adding the node to the scene), so
 * IDs read "vtkKivoSliceNodeRed", "vtkKivoViewNode1". Defaults: view group 0, visible, not
 * mapped in a layout, not linked, no orientation marker (medium size), no ruler (white), axis
 * labels L R P A I S.
 */

#ifndef vtkKivoAbstractViewNode_h
#define vtkKivoAbstractViewNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoNode.h"

#include <string> // For std::string

class vtkKivoInteractionNode;
class vtkKivoLayoutNode;

class KIVOCORE_EXPORT vtkKivoAbstractViewNode : public vtkKivoNode
{
public:
  vtkTypeMacro(vtkKivoAbstractViewNode, vtkKivoNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  static const int AxisLabelsCount = 6;

  enum OrientationMarkerTypeType
  {
    OrientationMarkerTypeNone = 0,
    OrientationMarkerTypeCube = 1,
    OrientationMarkerTypeHuman = 2,
    OrientationMarkerTypeAxes = 3
  };
  enum OrientationMarkerSizeType
  {
    OrientationMarkerSizeSmall = 0,
    OrientationMarkerSizeMedium = 1,
    OrientationMarkerSizeLarge = 2
  };
  enum RulerTypeType
  {
    RulerTypeNone = 0,
    RulerTypeThin = 1,
    RulerTypeThick = 2
  };
  enum RulerColorType
  {
    RulerColorWhite = 0,
    RulerColorBlack = 1,
    RulerColorYellow = 2
  };

  ///@{
  /// The layout name, which is also the singleton tag.
  const char* GetLayoutName() { return this->GetSingletonTag(); }
  void SetLayoutName(const char* layoutName) { this->SetSingletonTag(layoutName); }
  ///@}

  ///@{
  vtkGetStringMacro(LayoutLabel);
  vtkSetStringMacro(LayoutLabel);
  vtkGetVector3Macro(LayoutColor, double);
  vtkSetVector3Macro(LayoutColor, double);
  vtkGetMacro(ViewGroup, int);
  vtkSetMacro(ViewGroup, int);
  vtkGetMacro(Visibility, int);
  vtkSetMacro(Visibility, int);
  vtkBooleanMacro(Visibility, int);
  vtkGetMacro(MappedInLayout, int);
  vtkSetMacro(MappedInLayout, int);
  vtkBooleanMacro(MappedInLayout, int);
  vtkGetMacro(LinkedControl, int);
  vtkSetMacro(LinkedControl, int);
  vtkBooleanMacro(LinkedControl, int);
  ///@}

  /// Visible and mapped in the layout.
  bool IsViewVisibleInLayout();

  /// The scene's first layout node (null when none, both flags false); maximized: this view is
  /// among its maximized views; canBeMaximized: the view has no parent layout node.
  VTK_WRAPEXCLUDE vtkKivoLayoutNode* GetMaximizedState(bool& maximized, bool& canBeMaximized);

  ///@{
  /// The layout node holding this view (role "parentLayoutNode"); null for a view of the main
  /// layout.
  vtkKivoNode* GetParentLayoutNode();
  const char* GetParentLayoutNodeID();
  void SetParentLayoutNodeID(const char* id);
  ///@}

  ///@{
  /// The referenced interaction node (role "interaction"), or the scene's
  /// "vtkKivoInteractionNodeSingleton" when none is referenced.
  vtkKivoInteractionNode* GetInteractionNode();
  void SetInteractionNodeID(const char* id);
  ///@}

  ///@{
  vtkGetMacro(OrientationMarkerType, int);
  vtkSetMacro(OrientationMarkerType, int);
  vtkGetMacro(OrientationMarkerSize, int);
  vtkSetMacro(OrientationMarkerSize, int);
  vtkGetMacro(RulerType, int);
  vtkSetMacro(RulerType, int);
  vtkGetMacro(RulerColor, int);
  vtkSetMacro(RulerColor, int);
  ///@}

  ///@{
  /// Labels of the -R, +R, -A, +A, -S, +S directions (indices 0..5).
  const char* GetAxisLabel(int index);
  void SetAxisLabel(int index, const char* label);
  ///@}

  /// The axis label of the direction (or of its opposite when positive is false) when it lies
  /// within toleranceDeg of an axis; otherwise the labels of the axes whose component exceeds
  /// sin(toleranceDeg), largest first (for example "SA").
  std::string GetDirectionLabel(double direction[3], bool positive, double toleranceDeg);

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  /// Keeps what makes the view the one of its place in the layout: its label, colour, view
  /// group and whether it is mapped in the layout. A scene clear resets kept views this way.
  void Reset(vtkKivoNode* defaultNode) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoAbstractViewNode();
  ~vtkKivoAbstractViewNode() override;

  char* LayoutLabel = nullptr;
  double LayoutColor[3] = { 0.5, 0.5, 0.5 };
  int ViewGroup = 0;
  int Visibility = 1;
  int MappedInLayout = 0;
  int LinkedControl = 0;
  int OrientationMarkerType = OrientationMarkerTypeNone;
  int OrientationMarkerSize = OrientationMarkerSizeMedium;
  int RulerType = RulerTypeNone;
  int RulerColor = RulerColorWhite;
  std::string AxisLabels[AxisLabelsCount];

private:
  vtkKivoAbstractViewNode(const vtkKivoAbstractViewNode&) = delete;
  void operator=(const vtkKivoAbstractViewNode&) = delete;
};

#endif
