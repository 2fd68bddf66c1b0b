/**
 * @class vtkKivoPlotSeriesNode
 * @brief One data series of a plot chart: columns of a table node and how they are drawn.
 *
 * The table node is referenced under the role "table" and observed: a change of the table
 * fires this node's ModifiedEvent, so charts and plots follow the data. Plot types: 0 "Line",
 * 1 "Bar", 2 "Scatter", 3 "ScatterBar". Line styles: 0 "None", 1 "Solid", 2 "Dash", 3 "Dot",
 * 4 "DashDot", 5 "DashDotDot". Marker styles: 0 "None", 1 "Cross", 2 "Plus", 3 "Square",
 * 4 "Circle", 5 "Diamond".
 *
 * Defaults: line plot, line width 2, black, opaque, solid line, circle markers of size 7, no
 * columns. Tag "PlotSeries".
 */

#ifndef vtkKivoPlotSeriesNode_h
#define vtkKivoPlotSeriesNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoNode.h"

#include <string> // For std::string

class vtkKivoTableNode;

class KIVOCORE_EXPORT vtkKivoPlotSeriesNode : public vtkKivoNode
{
public:
  static vtkKivoPlotSeriesNode* New();
  vtkTypeMacro(vtkKivoPlotSeriesNode, vtkKivoNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "PlotSeries"; }

  enum PlotType
  {
    PlotTypeLine = 0,
    PlotTypeBar = 1,
    PlotTypeScatter = 2,
    PlotTypeScatterBar = 3
  };

  enum LineStyle
  {
    LineStyleNone = 0,
    LineStyleSolid = 1,
    LineStyleDash = 2,
    LineStyleDot = 3,
    LineStyleDashDot = 4,
    LineStyleDashDotDot = 5
  };

  enum MarkerStyle
  {
    MarkerStyleNone = 0,
    MarkerStyleCross = 1,
    MarkerStylePlus = 2,
    MarkerStyleSquare = 3,
    MarkerStyleCircle = 4,
    MarkerStyleDiamond = 5
  };

  /// Reference role of the table node.
  static const char* GetTableNodeReferenceRole() { return "table"; }

  ///@{
  vtkKivoTableNode* GetTableNode();
  const char* GetTableNodeID();
  void SetAndObserveTableNodeID(const char* tableNodeID);
  ///@}

  ///@{
  /// Column names in the table.
  std::string GetXColumnName() { return this->XColumnName; }
  void SetXColumnName(const std::string& name);
  std::string GetYColumnName() { return this->YColumnName; }
  void SetYColumnName(const std::string& name);
  std::string GetLabelColumnName() { return this->LabelColumnName; }
  void SetLabelColumnName(const std::string& name);
  ///@}

  ///@{
  vtkGetMacro(PlotType, int);
  vtkSetMacro(PlotType, int);
  /// By name; an unknown name changes nothing (with a warning).
  void SetPlotType(const char* type);
  /// -1 for an unknown name (compared without case).
  static int GetPlotTypeFromString(const char* type);
  /// Null for an unknown type.
  static const char* GetPlotTypeAsString(int type);
  ///@}

  /// Whether the series needs an X column (scatter plots) or uses the row index.
  bool IsXColumnRequired();

  ///@{
  vtkGetMacro(LineWidth, double);
  vtkSetMacro(LineWidth, double);
  void GetColor(double color[3]);
  void SetColor(const double color[3]);
  void SetColor(double r, double g, double b);
  vtkGetMacro(Opacity, double);
  vtkSetClampMacro(Opacity, double, 0.0, 1.0);
  vtkGetMacro(LineStyle, int);
  vtkSetMacro(LineStyle, int);
  vtkGetMacro(MarkerSize, double);
  vtkSetMacro(MarkerSize, double);
  vtkGetMacro(MarkerStyle, int);
  vtkSetMacro(MarkerStyle, int);
  ///@}

  ///@{
  /// Style names (compared without case); -1 or null when unknown.
  static int GetMarkerStyleFromString(const char* style);
  static const char* GetMarkerStyleAsString(int style);
  static int GetLineStyleFromString(const char* style);
  static const char* GetLineStyleAsString(int style);
  ///@}

  /// Gives the series a colour no other series of the scene uses: the first such entry of the
  /// colour table with the given ID, or of a palette of 12 distinct colours when no table is
  /// given (or it does not resolve). When every colour is taken, colours repeat in order.
  void SetUniqueColor(const char* colorTableNodeID = nullptr);

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;
  void ProcessKivoEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkKivoPlotSeriesNode();
  ~vtkKivoPlotSeriesNode() override;

  std::string XColumnName;
  std::string YColumnName;
  std::string LabelColumnName;
  int PlotType = PlotTypeLine;
  double LineWidth = 2.0;
  double Color[3] = { 0.0, 0.0, 0.0 };
  double Opacity = 1.0;
  int LineStyle = LineStyleSolid;
  double MarkerSize = 7.0;
  int MarkerStyle = MarkerStyleCircle;

private:
  vtkKivoPlotSeriesNode(const vtkKivoPlotSeriesNode&) = delete;
  void operator=(const vtkKivoPlotSeriesNode&) = delete;
};

#endif
