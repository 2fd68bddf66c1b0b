/**
 * @class vtkKivoLayoutNode
 * @brief Which view arrangement is used, the XML description of each arrangement, the compare
 * view grid and the maximized views.
 *
 * The node only stores descriptions; the layout logic fills them and the layout manager reads
 * them. Defaults: arrangement 2 (conventional), compare grid 2 x 2, hidden from editors.
 */

#ifndef vtkKivoLayoutNode_h
#define vtkKivoLayoutNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoNode.h"

#include <map>    // For std::map
#include <string> // For std::string
#include <vector> // For std::vector

class vtkKivoAbstractViewNode;

class KIVOCORE_EXPORT vtkKivoLayoutNode : public vtkKivoNode
{
public:
  static vtkKivoLayoutNode* New();
  vtkTypeMacro(vtkKivoLayoutNode, vtkKivoNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "Layout"; }

  /// View arrangements.
  enum KivoLayoutArrangement
  {
    KivoLayoutConventionalView = 2,
    KivoLayoutFourUpView = 3,
    KivoLayoutOneUp3DView = 4,
    KivoLayoutOneUpRedSliceView = 6,
    KivoLayoutOneUpYellowSliceView = 7,
    KivoLayoutOneUpGreenSliceView = 8,
    KivoLayoutTabbed3DView = 9,
    KivoLayoutTabbedSliceView = 10,
    KivoLayoutCompareView = 12,
    KivoLayoutDual3DView = 15,
    KivoLayoutConventionalWidescreenView = 16,
    KivoLayoutCompareWidescreenView = 17,
    KivoLayoutTriple3DView = 19,
    KivoLayoutThreeOverThreeView = 21,
    KivoLayoutFourOverFourView = 22,
    KivoLayoutCompareGridView = 23,
    KivoLayoutTwoOverTwoView = 27,
    KivoLayoutSideBySideView = 29,
    KivoLayoutFourByThreeSliceView = 30,
    KivoLayoutFourByTwoSliceView = 31,
    KivoLayoutFiveByTwoSliceView = 32,
    KivoLayoutThreeByThreeSliceView = 33,
    KivoLayoutFourUpTableView = 34,
    KivoLayout3DTableView = 35,
    KivoLayoutConventionalPlotView = 36,
    KivoLayoutFourUpPlotView = 37,
    KivoLayoutFourUpQuantitativeView = 38,
    KivoLayoutOneUpPlotView = 39,
    KivoLayoutThreeOverThreePlotView = 40,
    KivoLayoutDualMonitorFourUpView = 42,
    /// Leave the views as they are.
    KivoLayoutUnchangedView = 99
  };

  ///@{
  vtkGetMacro(ViewArrangement, int);
  vtkSetMacro(ViewArrangement, int);
  ///@}

  ///@{
  /// Description texts by arrangement number. Add refuses (false) a number already described.
  bool AddLayoutDescription(int layout, const char* description);
  bool SetLayoutDescription(int layout, const char* description);
  std::string GetLayoutDescription(int layout);
  bool IsLayoutDescription(int layout);
  std::vector<int> GetLayoutIndices();
  /// The description of the current arrangement; empty when there is none.
  const char* GetCurrentLayoutDescription();
  ///@}

  ///@{
  vtkGetMacro(NumberOfCompareViewRows, int);
  vtkSetClampMacro(NumberOfCompareViewRows, int, 1, 8);
  vtkGetMacro(NumberOfCompareViewColumns, int);
  vtkSetClampMacro(NumberOfCompareViewColumns, int, 1, 8);
  ///@}

  ///@{
  /// Maximized views (referenced under the role "maximizedView").
  int GetNumberOfMaximizedViewNodes();
  vtkKivoAbstractViewNode* GetMaximizedViewNode(int index);
  void AddMaximizedViewNode(vtkKivoAbstractViewNode* viewNode);
  void RemoveMaximizedViewNode(vtkKivoAbstractViewNode* viewNode);
  void RemoveAllMaximizedViewNodes();
  ///@}

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  /// Keeps the arrangement, the compare grid and the descriptions, which the application and
  /// its modules set up: a scene clear resets the kept layout node this way.
  void Reset(vtkKivoNode* defaultNode) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoLayoutNode();
  ~vtkKivoLayoutNode() override;

  int ViewArrangement = KivoLayoutConventionalView;
  int NumberOfCompareViewRows = 2;
  int NumberOfCompareViewColumns = 2;
  std::map<int, std::string> LayoutDescriptions;

private:
  vtkKivoLayoutNode(const vtkKivoLayoutNode&) = delete;
  void operator=(const vtkKivoLayoutNode&) = delete;
};

#endif
