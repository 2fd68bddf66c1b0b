/**
 * @class vtkKivoPlotViewNode
 * @brief State of one plot view: the chart it shows (role "plotChart") and how the mouse acts.
 *
 * Changing the chart fires PlotChartNodeChangedEvent, then ModifiedEvent. Interaction modes:
 * 0 pan, 1 select points, 2 free-hand select points, 3 move points. Defaults: no chart, pan,
 * points movable along both axes, follows the chart chosen by plotting from a table view.
 * Tag "PlotView".
 */

#ifndef vtkKivoPlotViewNode_h
#define vtkKivoPlotViewNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoAbstractViewNode.h"

class vtkKivoPlotChartNode;

class KIVOCORE_EXPORT vtkKivoPlotViewNode : public vtkKivoAbstractViewNode
{
public:
  static vtkKivoPlotViewNode* New();
  vtkTypeMacro(vtkKivoPlotViewNode, vtkKivoAbstractViewNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "PlotView"; }

  enum
  {
    PlotChartNodeChangedEvent = 18000
  };

  enum InteractionModeType
  {
    InteractionModePanView = 0,
    InteractionModeSelectPoints = 1,
    InteractionModeFreehandSelectPoints = 2,
    InteractionModeMovePoints = 3
  };

  /// Reference role of the chart.
  static const char* GetPlotChartNodeReferenceRole() { return "plotChart"; }

  ///@{
  const char* GetPlotChartNodeID();
  void SetPlotChartNodeID(const char* plotChartNodeID);
  vtkKivoPlotChartNode* GetPlotChartNode();
  ///@}

  ///@{
  vtkGetMacro(InteractionMode, int);
  vtkSetMacro(InteractionMode, int);
  ///@}

  ///@{
  vtkGetMacro(EnablePointMoveAlongX, bool);
  vtkSetMacro(EnablePointMoveAlongX, bool);
  vtkBooleanMacro(EnablePointMoveAlongX, bool);
  vtkGetMacro(EnablePointMoveAlongY, bool);
  vtkSetMacro(EnablePointMoveAlongY, bool);
  vtkBooleanMacro(EnablePointMoveAlongY, bool);
  ///@}

  ///@{
  /// Whether the view shows the chart that plotting from a table view makes active.
  vtkGetMacro(DoPropagatePlotChartSelection, bool);
  vtkSetMacro(DoPropagatePlotChartSelection, bool);
  vtkBooleanMacro(DoPropagatePlotChartSelection, bool);
  ///@}

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoPlotViewNode();
  ~vtkKivoPlotViewNode() override;

  void OnNodeReferenceChanged(const char* role, vtkKivoNode* referencedNode) override;

  int InteractionMode = InteractionModePanView;
  bool EnablePointMoveAlongX = true;
  bool EnablePointMoveAlongY = true;
  bool DoPropagatePlotChartSelection = true;

private:
  vtkKivoPlotViewNode(const vtkKivoPlotViewNode&) = delete;
  void operator=(const vtkKivoPlotViewNode&) = delete;
};

#endif
