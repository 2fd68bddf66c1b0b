/**
 * @class vtkKivoCameraWidget
 * @brief The camera widget of a 3D view: its camera node, the tilt lock and the interaction
 * state.
 *
 * While tilt is locked the 3D interactor style rotates the camera only about its view-up axis.
 * The state is WidgetStateManipulate (8) while the style drags the camera, 0 otherwise.
 * Defaults: tilt not locked, idle, no camera node.
 */

#ifndef vtkKivoCameraWidget_h
#define vtkKivoCameraWidget_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkObject.h"
#include "vtkWeakPointer.h" // For the camera node

class vtkKivoCameraNode;

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoCameraWidget : public vtkObject
{
public:
  static vtkKivoCameraWidget* New();
  vtkTypeMacro(vtkKivoCameraWidget, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    WidgetStateIdle = 0,
    WidgetStateManipulate = 8
  };

  ///@{
  vtkGetMacro(TiltLocked, bool);
  vtkSetMacro(TiltLocked, bool);
  vtkBooleanMacro(TiltLocked, bool);
  ///@}

  ///@{
  vtkGetMacro(WidgetState, int);
  vtkSetMacro(WidgetState, int);
  ///@}

  ///@{
  /// The camera node of the view (weak reference; set by the camera manager).
  vtkKivoCameraNode* GetCameraNode();
  void SetCameraNode(vtkKivoCameraNode* cameraNode);
  ///@}

protected:
  vtkKivoCameraWidget();
  ~vtkKivoCameraWidget() override;

  bool TiltLocked = false;
  int WidgetState = WidgetStateIdle;
  vtkWeakPointer<vtkKivoCameraNode> CameraNode;

private:
  vtkKivoCameraWidget(const vtkKivoCameraWidget&) = delete;
  void operator=(const vtkKivoCameraWidget&) = delete;
};

#endif
