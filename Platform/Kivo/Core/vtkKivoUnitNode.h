/**
 * @class vtkKivoUnitNode
 * @brief Display rules for one physical quantity ("length", "area", ...): prefix, suffix,
 * precision, range and the linear mapping from stored to displayed values.
 *
 * Defaults: precision 3, range [-10000, 10000], display coefficient 1, offset 0.
 */

#ifndef vtkKivoUnitNode_h
#define vtkKivoUnitNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoNode.h"

class KIVOCORE_EXPORT vtkKivoUnitNode : public vtkKivoNode
{
public:
  static vtkKivoUnitNode* New();
  vtkTypeMacro(vtkKivoUnitNode, vtkKivoNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "Unit"; }

  ///@{
  vtkGetStringMacro(Quantity);
  vtkSetStringMacro(Quantity);
  vtkGetStringMacro(Prefix);
  vtkSetStringMacro(Prefix);
  vtkGetStringMacro(Suffix);
  vtkSetStringMacro(Suffix);
  vtkGetMacro(Precision, int);
  vtkSetMacro(Precision, int);
  vtkGetMacro(MinimumValue, double);
  vtkSetMacro(MinimumValue, double);
  vtkGetMacro(MaximumValue, double);
  vtkSetMacro(MaximumValue, double);
  vtkGetMacro(DisplayCoefficient, double);
  vtkSetMacro(DisplayCoefficient, double);
  vtkGetMacro(DisplayOffset, double);
  vtkSetMacro(DisplayOffset, double);
  ///@}

  /// value * coefficient + offset.
  double GetDisplayValueFromValue(double value);
  /// (displayValue - offset) / coefficient.
  double GetValueFromDisplayValue(double displayValue);
  /// Prefix, the display value with `precision` decimals, suffix.
  std::string GetDisplayStringFromValue(double value);

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoUnitNode();
  ~vtkKivoUnitNode() override;

  char* Quantity = nullptr;
  char* Prefix = nullptr;
  char* Suffix = nullptr;
  int Precision = 3;
  double MinimumValue = -10000.0;
  double MaximumValue = 10000.0;
  double DisplayCoefficient = 1.0;
  double DisplayOffset = 0.0;

private:
  vtkKivoUnitNode(const vtkKivoUnitNode&) = delete;
  void operator=(const vtkKivoUnitNode&) = delete;
};

#endif
