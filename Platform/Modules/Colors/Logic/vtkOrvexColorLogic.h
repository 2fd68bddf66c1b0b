/**
 * @class vtkOrvexColorLogic
 * @brief Colour logic of the Colors module: the scene logic's colour logic (default colour
 * nodes, colour files, copies of colour nodes) with the colour legends of displayable nodes.
 *
 * It registers vtkKivoColorLegendDisplayNode with its scene. A displayable node's legend is a
 * vtkKivoColorLegendDisplayNode among its display nodes whose primary display node is one of
 * the displayable node's display nodes.
 */

#ifndef vtkOrvexColorLogic_h
#define vtkOrvexColorLogic_h

#include "vtkKivoColorLogic.h"
#include "vtkOrvexColorsModuleLogicModule.h" // For export macro

class vtkKivoColorLegendDisplayNode;
class vtkKivoDisplayNode;
class vtkKivoDisplayableNode;

class VTKORVEXCOLORSMODULELOGIC_EXPORT vtkOrvexColorLogic : public vtkKivoColorLogic
{
public:
  static vtkOrvexColorLogic* New();
  vtkTypeMacro(vtkOrvexColorLogic, vtkKivoColorLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The first legend whose primary display node is the displayable node's first display
  /// node; else its first legend without primary display node (as scenes of older versions
  /// hold them); null when there is none.
  static vtkKivoColorLegendDisplayNode* GetColorLegendDisplayNode(
    vtkKivoDisplayableNode* displayableNode);
  /// The legend, among the display nodes of the display node's displayable node, whose
  /// primary display node is this display node; null when there is none.
  static vtkKivoColorLegendDisplayNode* GetColorLegendDisplayNode(vtkKivoDisplayNode* displayNode);

  /// The displayable node's legend (see GetColorLegendDisplayNode); when it has none, a new
  /// one added to its scene and appended to its display nodes: primary display node its first
  /// display node, title its name, colour names as labels when the primary display node's
  /// colour node is a table with named entries, visible. Null without scene or display node.
  static vtkKivoColorLegendDisplayNode* AddDefaultColorLegendDisplayNode(
    vtkKivoDisplayableNode* displayableNode);
  /// The same with the given display node as primary display node.
  static vtkKivoColorLegendDisplayNode* AddDefaultColorLegendDisplayNode(
    vtkKivoDisplayNode* displayNode);

  ///@{
  /// Every legend among the display nodes of the displayable node, in display node order.
  static int GetNumberOfColorLegendDisplayNodes(vtkKivoDisplayableNode* displayableNode);
  static vtkKivoColorLegendDisplayNode* GetNthColorLegendDisplayNode(
    vtkKivoDisplayableNode* displayableNode, int n);
  ///@}

protected:
  vtkOrvexColorLogic();
  ~vtkOrvexColorLogic() override;

  void SetKivoSceneInternal(vtkKivoScene* scene) override;

private:
  vtkOrvexColorLogic(const vtkOrvexColorLogic&) = delete;
  void operator=(const vtkOrvexColorLogic&) = delete;
};

#endif
