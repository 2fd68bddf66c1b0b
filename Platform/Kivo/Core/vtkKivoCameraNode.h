/**
 * @class vtkKivoCameraNode
 * @brief The camera of a 3D view.
 *
 * Every change of the camera fires ModifiedEvent. The 3D view raises CameraInteractionEvent
 * through InvokeCustomModifiedEvent on user interaction; the node never raises it itself.
 */

#ifndef vtkKivoCameraNode_h
#define vtkKivoCameraNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoTransformableNode.h"

class vtkCamera;
class vtkRenderer;

class KIVOCORE_EXPORT vtkKivoCameraNode : public vtkKivoTransformableNode
{
public:
  static vtkKivoCameraNode* New();
  vtkTypeMacro(vtkKivoCameraNode, vtkKivoTransformableNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "Camera"; }

  enum
  {
    LayoutNameModifiedEvent = 30000,
    CameraInteractionEvent = 31000
  };

  enum Direction
  {
    Right = 0,
    Left = 1,
    Anterior = 2,
    Posterior = 3,
    Superior = 4,
    Inferior = 5
  };

  vtkCamera* GetCamera();

  ///@{
  double* GetPosition() VTK_SIZEHINT(3);
  void SetPosition(const double position[3]);
  double* GetFocalPoint() VTK_SIZEHINT(3);
  void SetFocalPoint(const double focalPoint[3]);
  double* GetViewUp() VTK_SIZEHINT(3);
  void SetViewUp(const double viewUp[3]);
  int GetParallelProjection();
  void SetParallelProjection(int parallel);
  double GetParallelScale();
  void SetParallelScale(double scale);
  double GetViewAngle();
  void SetViewAngle(double angle);
  ///@}

  ///@{
  /// The layout name of the 3D view the camera belongs to; a change fires
  /// LayoutNameModifiedEvent and ModifiedEvent.
  vtkGetStringMacro(LayoutName);
  void SetLayoutName(const char* layoutName);
  ///@}

  /// Places the camera on that side of the focal point at the current distance, looking at it;
  /// view up +S for right, left, anterior and posterior, +A for superior, -A for inferior.
  void RotateTo(int direction);

  /// Back to looking from anterior with +S up (rotation), focal point at the centre of the
  /// renderer's visible props (translation), distance fitting them (distance).
  void Reset(bool resetRotation, bool resetTranslation, bool resetDistance, vtkRenderer* renderer);

  /// Moves the camera with the transform (position, focal point and view up).
  void ApplyTransform(vtkAbstractTransform* transform) override;
  bool CanApplyNonLinearTransforms() const override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoCameraNode();
  ~vtkKivoCameraNode() override;

  char* LayoutName = nullptr;

private:
  vtkKivoCameraNode(const vtkKivoCameraNode&) = delete;
  void operator=(const vtkKivoCameraNode&) = delete;

  static void OnCameraModified(vtkObject*, unsigned long, void* clientData, void*);

  vtkCamera* Camera;
  unsigned long CameraObserverTag = 0;
};

#endif
