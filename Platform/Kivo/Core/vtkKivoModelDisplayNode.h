/**
 * @class vtkKivoModelDisplayNode
 * @brief Display properties of a model, with thresholding of the displayed scalars
 * (off by default, range 0 to 100).
 */

#ifndef vtkKivoModelDisplayNode_h
#define vtkKivoModelDisplayNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoDisplayNode.h"

class KIVOCORE_EXPORT vtkKivoModelDisplayNode : public vtkKivoDisplayNode
{
public:
  static vtkKivoModelDisplayNode* New();
  vtkTypeMacro(vtkKivoModelDisplayNode, vtkKivoDisplayNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "ModelDisplay"; }

  ///@{
  vtkGetMacro(ThresholdEnabled, bool);
  vtkSetMacro(ThresholdEnabled, bool);
  vtkBooleanMacro(ThresholdEnabled, bool);
  void GetThresholdRange(double range[2]);
  double GetThresholdMin() { return this->ThresholdRange[0]; }
  double GetThresholdMax() { return this->ThresholdRange[1]; }
  void SetThresholdRange(double min, double max);
  ///@}

  /// The mesh of the model that references this display node.
  vtkDataSet* GetDataSet() override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoModelDisplayNode();
  ~vtkKivoModelDisplayNode() override;

  bool ThresholdEnabled = false;
  double ThresholdRange[2] = { 0.0, 100.0 };

private:
  vtkKivoModelDisplayNode(const vtkKivoModelDisplayNode&) = delete;
  void operator=(const vtkKivoModelDisplayNode&) = delete;
};

#endif
