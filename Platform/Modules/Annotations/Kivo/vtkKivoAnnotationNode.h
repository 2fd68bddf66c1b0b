/**
 * @class vtkKivoAnnotationNode
 * @brief Legacy annotation: a text and a list of control points, kept so that old scenes load.
 *
 * Each control point has a position (RAS) and selected and visible flags (defaults 0 and 1).
 * Text and locked flag (default 0) are saved with the scene; the control points are the data
 * of the node, written to an ".acsv" file by vtkKivoAnnotationStorageNode. Transforms move the
 * control points. Default display node vtkKivoAnnotationDisplayNode.
 */

#ifndef vtkKivoAnnotationNode_h
#define vtkKivoAnnotationNode_h

#include "vtkKivoDisplayableNode.h"
#include "vtkOrvexAnnotationsModuleKivoModule.h" // For export macro

#include <memory> // For std::unique_ptr

class VTKORVEXANNOTATIONSMODULEKIVO_EXPORT vtkKivoAnnotationNode : public vtkKivoDisplayableNode
{
public:
  static vtkKivoAnnotationNode* New();
  vtkTypeMacro(vtkKivoAnnotationNode, vtkKivoDisplayableNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "Annotation"; }

  ///@{
  /// Text shown with the annotation (UTF-8; empty by default, null sets it empty).
  const char* GetText();
  void SetText(const char* text);
  ///@}

  ///@{
  vtkGetMacro(Locked, int);
  vtkSetMacro(Locked, int);
  vtkBooleanMacro(Locked, int);
  ///@}

  ///@{
  /// Control points. AddControlPoint returns the new point's index. Reads of an index out of
  /// range give null and 0.
  int AddControlPoint(const double position[3], int selected = 0, int visible = 1);
  int GetNumberOfControlPoints();
  double* GetControlPointCoordinates(int n) VTK_SIZEHINT(3);
  int GetControlPointSelected(int n);
  int GetControlPointVisible(int n);
  void RemoveAllControlPoints();
  ///@}

  void ApplyTransform(vtkAbstractTransform* transform) override;
  bool CanApplyNonLinearTransforms() const override;

  void CreateDefaultDisplayNodes() override;
  std::string GetDefaultStorageNodeClassName(const char* fileName = nullptr) override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoAnnotationNode();
  ~vtkKivoAnnotationNode() override;

  int Locked = 0;

private:
  vtkKivoAnnotationNode(const vtkKivoAnnotationNode&) = delete;
  void operator=(const vtkKivoAnnotationNode&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
