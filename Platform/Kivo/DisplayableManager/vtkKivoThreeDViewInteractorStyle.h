/**
 * @class vtkKivoThreeDViewInteractorStyle
 * @brief The interactor style of 3D views: a trackball camera.
 *
 * What the mouse and keys do when no displayable manager takes them: left drag rotates the
 * camera about its focal point (only about the view-up axis while the camera widget's tilt is
 * locked), middle drag or left drag with Shift pans, right drag and the wheel dolly (zoom in
 * parallel projection), "r" fits the camera to the visible props. After each change of the
 * camera the style fires InteractionEvent (44) on the interactor; while it drags, the camera
 * widget is in its manipulate state (8).
 *
 * Button events carry the world position of the visible surface under the pointer, when there
 * is one.
 */

#ifndef vtkKivoThreeDViewInteractorStyle_h
#define vtkKivoThreeDViewInteractorStyle_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoViewInteractorStyle.h"

class vtkCamera;
class vtkKivoCameraDisplayableManager;
class vtkKivoCameraNode;
class vtkKivoCameraWidget;
class vtkRenderer;

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoThreeDViewInteractorStyle
  : public vtkKivoViewInteractorStyle
{
public:
  static vtkKivoThreeDViewInteractorStyle* New();
  vtkTypeMacro(vtkKivoThreeDViewInteractorStyle, vtkKivoViewInteractorStyle);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The camera node of the group's camera manager; null without one.
  vtkKivoCameraNode* GetCameraNode();

protected:
  vtkKivoThreeDViewInteractorStyle();
  ~vtkKivoThreeDViewInteractorStyle() override;

  void FillWorldPosition(vtkKivoInteractionEventData* eventData) override;
  void ProcessDefaultInteractionEvent(vtkKivoInteractionEventData* eventData) override;

private:
  vtkKivoThreeDViewInteractorStyle(const vtkKivoThreeDViewInteractorStyle&) = delete;
  void operator=(const vtkKivoThreeDViewInteractorStyle&) = delete;

  vtkKivoCameraDisplayableManager* GetCameraManager();
  vtkKivoCameraWidget* GetCameraWidget();
  /// The group's renderer, else the one under the pointer.
  vtkRenderer* GetViewRenderer();
  bool StartDrag(int state, unsigned long press);
  void EndDrag();
  void RotateBy(vtkRenderer* renderer, int dx, int dy);
  void PanBy(vtkRenderer* renderer, const int from[2], const int to[2]);
  void Dolly(vtkRenderer* renderer, double factor);
  /// Clipping range, InteractionEvent on the interactor and a render.
  void CameraChanged(vtkRenderer* renderer);

  unsigned long DragPress = 0;
};

#endif
