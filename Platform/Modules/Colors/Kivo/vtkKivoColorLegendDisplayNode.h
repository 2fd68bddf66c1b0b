/**
 * @class vtkKivoColorLegendDisplayNode
 * @brief The colour bar a displayable node shows in the views: a display node appended to
 * the displayable node's display nodes, describing the colours and range of its primary
 * display node (reference role "primaryDisplay").
 *
 * Defaults: vertical, anchored at (0.95, 0.5) of the view, size (0.15, 0.5) (short side,
 * long side; fractions of the view), no title, white text with shadow for title and labels,
 * label format "%.1f", numeric labels, 5 labels, at most 256 colours. Changes of the text
 * properties modify the node. Removing the node from the scene drops it from the display
 * nodes of the displayable node it belonged to.
 */

#ifndef vtkKivoColorLegendDisplayNode_h
#define vtkKivoColorLegendDisplayNode_h

#include "vtkKivoDisplayNode.h"
#include "vtkOrvexColorsModuleKivoModule.h" // For export macro

#include <string> // For std::string

class vtkTextProperty;

class VTKORVEXCOLORSMODULEKIVO_EXPORT vtkKivoColorLegendDisplayNode : public vtkKivoDisplayNode
{
public:
  static vtkKivoColorLegendDisplayNode* New();
  vtkTypeMacro(vtkKivoColorLegendDisplayNode, vtkKivoDisplayNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "ColorLegendDisplay"; }

  enum OrientationType
  {
    Horizontal = 0,
    Vertical = 1
  };

  /// Registers this class with a scene (for scenes without the colour logic).
  static void RegisterNodeClasses(vtkKivoScene* scene);

  ///@{
  /// The display node whose colour node and scalar range the legend shows (observed).
  vtkKivoDisplayNode* GetPrimaryDisplayNode();
  void SetAndObservePrimaryDisplayNode(vtkKivoDisplayNode* node);
  static const char* GetPrimaryDisplayNodeReferenceRole() { return "primaryDisplay"; }
  ///@}

  ///@{
  /// Horizontal (0) or vertical (1); other values are clamped.
  vtkGetMacro(Orientation, int);
  vtkSetClampMacro(Orientation, int, Horizontal, Vertical);
  void SetOrientationToHorizontal() { this->SetOrientation(Horizontal); }
  void SetOrientationToVertical() { this->SetOrientation(Vertical); }
  ///@}

  ///@{
  /// Anchor of the legend, fractions of the view (horizontal, vertical), clamped to 0..1.
  vtkGetVector2Macro(Position, double);
  void SetPosition(double horizontal, double vertical);
  void SetPosition(const double position[2]) { this->SetPosition(position[0], position[1]); }
  ///@}

  ///@{
  /// Size of the legend, fractions of the view (short side, long side), clamped to 0..1.
  vtkGetVector2Macro(Size, double);
  void SetSize(double shortSide, double longSide);
  void SetSize(const double size[2]) { this->SetSize(size[0], size[1]); }
  ///@}

  ///@{
  std::string GetTitleText() { return this->TitleText; }
  void SetTitleText(const std::string& text);
  ///@}

  ///@{
  /// Owned by the node, never null.
  vtkTextProperty* GetTitleTextProperty() { return this->TitleTextProperty; }
  vtkTextProperty* GetLabelTextProperty() { return this->LabelTextProperty; }
  ///@}

  ///@{
  /// printf format of the numeric labels (or of the colour names, see
  /// GetDefaultTextLabelFormat). A format with more than one conversion, or one that is not
  /// of a number (f, e, E, g, G) or a text (s), is refused with a warning.
  std::string GetLabelFormat() { return this->LabelFormat; }
  void SetLabelFormat(const std::string& format);
  static const char* GetDefaultNumericLabelFormat() { return "%.1f"; }
  static const char* GetDefaultTextLabelFormat() { return "%s"; }
  ///@}

  ///@{
  /// Whether the labels are the colour names instead of values.
  vtkGetMacro(UseColorNamesForLabels, bool);
  vtkSetMacro(UseColorNamesForLabels, bool);
  vtkBooleanMacro(UseColorNamesForLabels, bool);
  ///@}

  ///@{
  /// Number of labels, 0..64.
  vtkGetMacro(NumberOfLabels, int);
  vtkSetClampMacro(NumberOfLabels, int, 0, 64);
  ///@}

  ///@{
  /// Most colours drawn, 2..9999.
  vtkGetMacro(MaxNumberOfColors, int);
  vtkSetClampMacro(MaxNumberOfColors, int, 2, 9999);
  ///@}

  void SetScene(vtkKivoScene* scene) override;
  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoColorLegendDisplayNode();
  ~vtkKivoColorLegendDisplayNode() override;

  int Orientation = Vertical;
  double Position[2] = { 0.95, 0.5 };
  double Size[2] = { 0.15, 0.5 };
  std::string TitleText;
  vtkTextProperty* TitleTextProperty;
  vtkTextProperty* LabelTextProperty;
  std::string LabelFormat;
  bool UseColorNamesForLabels = false;
  int NumberOfLabels = 5;
  int MaxNumberOfColors = 256;

private:
  vtkKivoColorLegendDisplayNode(const vtkKivoColorLegendDisplayNode&) = delete;
  void operator=(const vtkKivoColorLegendDisplayNode&) = delete;

  static void OnTextPropertyModified(vtkObject* caller, unsigned long event, void* clientData,
                                     void* callData);
  unsigned long TitleObserverTag = 0;
  unsigned long LabelObserverTag = 0;
};

#endif
