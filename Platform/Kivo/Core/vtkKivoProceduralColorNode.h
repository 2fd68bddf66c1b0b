/**
 * @class vtkKivoProceduralColorNode
 * @brief A continuous colour scale held in a vtkColorTransferFunction.
 *
 * The entries are the nodes of the transfer function (entry i has the colour of node i, opaque);
 * entries have no names. The node observes its transfer function. It has no data file: the
 * function's points are written in the scene file. Tag "ProceduralColor".
 */

#ifndef vtkKivoProceduralColorNode_h
#define vtkKivoProceduralColorNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoColorNode.h"

class vtkColorTransferFunction;

class KIVOCORE_EXPORT vtkKivoProceduralColorNode : public vtkKivoColorNode
{
public:
  static vtkKivoProceduralColorNode* New();
  vtkTypeMacro(vtkKivoProceduralColorNode, vtkKivoColorNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "ProceduralColor"; }

  ///@{
  /// The transfer function (an empty one by default). Setting a function shares it and
  /// observes it; null leaves the node without colours.
  vtkColorTransferFunction* GetColorTransferFunction();
  void SetAndObserveColorTransferFunction(vtkColorTransferFunction* function);
  ///@}

  /// The number of nodes of the transfer function.
  int GetNumberOfColors() override;
  bool GetColor(int entry, double color[4]) override;

  vtkScalarsToColors* GetScalarsToColors() override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoProceduralColorNode();
  ~vtkKivoProceduralColorNode() override;

private:
  vtkKivoProceduralColorNode(const vtkKivoProceduralColorNode&) = delete;
  void operator=(const vtkKivoProceduralColorNode&) = delete;

  vtkColorTransferFunction* ColorTransferFunction = nullptr;
  unsigned long ColorTransferFunctionObserverTag = 0;
};

#endif
