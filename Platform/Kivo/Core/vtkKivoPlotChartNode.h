/**
 * @class vtkKivoPlotChartNode
 * @brief A chart: an ordered list of plot series nodes (role "plotSeries") and chart-wide
 * settings (title, legend, grid, fonts, axes).
 *
 * The chart observes its series and fires its own ModifiedEvent when one changes. Removing a
 * series from the chart leaves the series node in the scene.
 *
 * Defaults: no title text, title, legend and grid shown, font "Arial", title font size 20,
 * legend font size 16, axis title font size 16, axis label font size 12, axis titles "X axis"
 * and "Y axis" shown, linear axes with automatic ranges (manual ranges 0..1), points movable
 * along both axes. Tag "PlotChart".
 */

#ifndef vtkKivoPlotChartNode_h
#define vtkKivoPlotChartNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoNode.h"

#include <string> // For std::string

class vtkKivoPlotSeriesNode;

class KIVOCORE_EXPORT vtkKivoPlotChartNode : public vtkKivoNode
{
public:
  static vtkKivoPlotChartNode* New();
  vtkTypeMacro(vtkKivoPlotChartNode, vtkKivoNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "PlotChart"; }

  /// Reference role of the series.
  static const char* GetPlotSeriesNodeReferenceRole() { return "plotSeries"; }

  /// Series properties that GetPropertyFromAllPlotSeriesNodes and
  /// SetPropertyToAllPlotSeriesNodes read and write (plot type and marker style as text).
  enum PlotSeriesNodeProperty
  {
    PlotType = 0,
    PlotXColumnName = 1,
    PlotYColumnName = 2,
    PlotMarkerStyle = 3
  };

  ///@{
  int GetNumberOfPlotSeriesNodes();
  const char* GetNthPlotSeriesNodeID(int n);
  vtkKivoPlotSeriesNode* GetNthPlotSeriesNode(int n);
  bool HasPlotSeriesNodeID(const char* id);
  void AddAndObservePlotSeriesNodeID(const char* id);
  /// Replaces all series by this one (null removes all).
  void SetAndObservePlotSeriesNodeID(const char* id);
  void RemovePlotSeriesNodeID(const char* id);
  void RemoveAllPlotSeriesNodeIDs();
  ///@}

  ///@{
  /// The value every series shares: true with the text when all series agree, false with an
  /// empty text when they differ or there is no series. Setting writes it into every series.
  bool GetPropertyFromAllPlotSeriesNodes(int property, std::string& value);
  void SetPropertyToAllPlotSeriesNodes(int property, const char* value);
  ///@}

  ///@{
  vtkGetStringMacro(Title);
  vtkSetStringMacro(Title);
  vtkGetMacro(TitleVisibility, bool);
  vtkSetMacro(TitleVisibility, bool);
  vtkBooleanMacro(TitleVisibility, bool);
  vtkGetMacro(TitleFontSize, int);
  vtkSetMacro(TitleFontSize, int);
  vtkGetMacro(LegendVisibility, bool);
  vtkSetMacro(LegendVisibility, bool);
  vtkBooleanMacro(LegendVisibility, bool);
  vtkGetMacro(LegendFontSize, int);
  vtkSetMacro(LegendFontSize, int);
  vtkGetMacro(GridVisibility, bool);
  vtkSetMacro(GridVisibility, bool);
  vtkBooleanMacro(GridVisibility, bool);
  /// "Arial", "Times" or "Courier"; may be null.
  vtkGetStringMacro(FontType);
  vtkSetStringMacro(FontType);
  vtkGetMacro(AxisTitleFontSize, int);
  vtkSetMacro(AxisTitleFontSize, int);
  vtkGetMacro(AxisLabelFontSize, int);
  vtkSetMacro(AxisLabelFontSize, int);
  ///@}

  ///@{
  /// X axis.
  vtkGetStringMacro(XAxisTitle);
  vtkSetStringMacro(XAxisTitle);
  vtkGetMacro(XAxisTitleVisibility, bool);
  vtkSetMacro(XAxisTitleVisibility, bool);
  vtkBooleanMacro(XAxisTitleVisibility, bool);
  vtkGetMacro(XAxisLogScale, bool);
  vtkSetMacro(XAxisLogScale, bool);
  vtkBooleanMacro(XAxisLogScale, bool);
  vtkGetMacro(XAxisRangeAuto, bool);
  vtkSetMacro(XAxisRangeAuto, bool);
  vtkBooleanMacro(XAxisRangeAuto, bool);
  vtkGetVector2Macro(XAxisRange, double);
  vtkSetVector2Macro(XAxisRange, double);
  ///@}

  ///@{
  /// Y axis.
  vtkGetStringMacro(YAxisTitle);
  vtkSetStringMacro(YAxisTitle);
  vtkGetMacro(YAxisTitleVisibility, bool);
  vtkSetMacro(YAxisTitleVisibility, bool);
  vtkBooleanMacro(YAxisTitleVisibility, bool);
  vtkGetMacro(YAxisLogScale, bool);
  vtkSetMacro(YAxisLogScale, bool);
  vtkBooleanMacro(YAxisLogScale, bool);
  vtkGetMacro(YAxisRangeAuto, bool);
  vtkSetMacro(YAxisRangeAuto, bool);
  vtkBooleanMacro(YAxisRangeAuto, bool);
  vtkGetVector2Macro(YAxisRange, double);
  vtkSetVector2Macro(YAxisRange, double);
  ///@}

  ///@{
  /// Whether points may be dragged along each axis in the plot view.
  vtkGetMacro(EnablePointMoveAlongX, bool);
  vtkSetMacro(EnablePointMoveAlongX, bool);
  vtkBooleanMacro(EnablePointMoveAlongX, bool);
  vtkGetMacro(EnablePointMoveAlongY, bool);
  vtkSetMacro(EnablePointMoveAlongY, bool);
  vtkBooleanMacro(EnablePointMoveAlongY, bool);
  ///@}

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;
  void ProcessKivoEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkKivoPlotChartNode();
  ~vtkKivoPlotChartNode() override;

  char* Title = nullptr;
  bool TitleVisibility = true;
  int TitleFontSize = 20;
  bool LegendVisibility = true;
  int LegendFontSize = 16;
  bool GridVisibility = true;
  char* FontType = nullptr;
  int AxisTitleFontSize = 16;
  int AxisLabelFontSize = 12;
  char* XAxisTitle = nullptr;
  bool XAxisTitleVisibility = true;
  bool XAxisLogScale = false;
  bool XAxisRangeAuto = true;
  double XAxisRange[2] = { 0.0, 1.0 };
  char* YAxisTitle = nullptr;
  bool YAxisTitleVisibility = true;
  bool YAxisLogScale = false;
  bool YAxisRangeAuto = true;
  double YAxisRange[2] = { 0.0, 1.0 };
  bool EnablePointMoveAlongX = true;
  bool EnablePointMoveAlongY = true;

private:
  vtkKivoPlotChartNode(const vtkKivoPlotChartNode&) = delete;
  void operator=(const vtkKivoPlotChartNode&) = delete;
};

#endif
