/**
 * @class vtkKivoROINode
 * @brief A box-shaped region of interest: centre and radius (half the edge length) per axis,
 * in RAS.
 *
 * Transforms move the centre. Defaults: shown, interactive, centre at the origin, radius 0,
 * inside kept. Tag "ROI".
 */

#ifndef vtkKivoROINode_h
#define vtkKivoROINode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoTransformableNode.h"

class KIVOCORE_EXPORT vtkKivoROINode : public vtkKivoTransformableNode
{
public:
  static vtkKivoROINode* New();
  vtkTypeMacro(vtkKivoROINode, vtkKivoTransformableNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "ROI"; }

  ///@{
  vtkGetMacro(Visibility, int);
  vtkSetMacro(Visibility, int);
  vtkBooleanMacro(Visibility, int);
  vtkGetMacro(InteractiveMode, int);
  vtkSetMacro(InteractiveMode, int);
  vtkBooleanMacro(InteractiveMode, int);
  vtkGetMacro(InsideOut, int);
  vtkSetMacro(InsideOut, int);
  vtkBooleanMacro(InsideOut, int);
  ///@}

  ///@{
  /// Centre and radius per axis.
  vtkGetVector3Macro(XYZ, double);
  vtkSetVector3Macro(XYZ, double);
  vtkGetVector3Macro(RadiusXYZ, double);
  vtkSetVector3Macro(RadiusXYZ, double);
  ///@}

  /// Moves the centre.
  void ApplyTransform(vtkAbstractTransform* transform) override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoROINode();
  ~vtkKivoROINode() override;

  int Visibility = 1;
  int InteractiveMode = 1;
  int InsideOut = 0;
  double XYZ[3] = { 0.0, 0.0, 0.0 };
  double RadiusXYZ[3] = { 0.0, 0.0, 0.0 };

private:
  vtkKivoROINode(const vtkKivoROINode&) = delete;
  void operator=(const vtkKivoROINode&) = delete;
};

#endif
