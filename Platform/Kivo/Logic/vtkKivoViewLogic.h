/**
 * @class vtkKivoViewLogic
 * @brief The logic of one 3D view: finds the view node and the camera node of its name.
 *
 * Once the logic has a name (the view node's layout name) and a scene, it selects the
 * vtkKivoViewNode of that layout name and the first camera node whose layout name is the same,
 * creating the camera (looking at the origin from (0, 500, 0), +S up) when there is none. Both
 * are observed; ModifiedEvent is fired when either is modified or another one is selected. The
 * selection follows nodes added to and removed from the scene; while the scene is batch
 * processing it waits for the end of the batch.
 *
 * Linked views: when an interaction bracket ends and the view node's link flag is on, the
 * property that the kind names is copied to the other 3D view nodes of the scene in the same
 * view group whose link flag is on; camera kinds copy the camera's position, focal point and
 * view-up to the cameras of those views.
 */

#ifndef vtkKivoViewLogic_h
#define vtkKivoViewLogic_h

#include "KivoLogicModule.h" // For export macro
#include "vtkKivoAbstractLogic.h"

#include <memory> // For std::unique_ptr

class vtkKivoCameraNode;
class vtkKivoViewNode;

class KIVOLOGIC_EXPORT vtkKivoViewLogic : public vtkKivoAbstractLogic
{
public:
  static vtkKivoViewLogic* New();
  vtkTypeMacro(vtkKivoViewLogic, vtkKivoAbstractLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// What a view-node interaction changes (the property carried to linked views).
  enum ViewNodeInteractionKind
  {
    AnimationModeInteraction = 1,
    RenderModeInteraction = 2,
    BoxVisibilityInteraction = 3,
    BoxColorInteraction = 4,
    AxisLabelVisibilityInteraction = 5,
    BackgroundColorInteraction = 6,
    StereoTypeInteraction = 7,
    OrientationMarkerTypeInteraction = 8,
    OrientationMarkerSizeInteraction = 9,
    RulerTypeInteraction = 10,
    RulerColorInteraction = 11,
    UseDepthPeelingInteraction = 12,
    FPSVisibleInteraction = 13
  };

  /// What a camera interaction does.
  enum CameraNodeInteractionKind
  {
    LookFromAxisInteraction = 1,
    ZoomInInteraction = 2,
    ZoomOutInteraction = 3,
    ResetFocalPointInteraction = 4,
    CameraChangedInteraction = 5
  };

  ///@{
  /// The layout name of the view; with a scene, selects the view and camera nodes.
  void SetName(const char* name);
  const char* GetName();
  ///@}

  ///@{
  /// The selected nodes, or null.
  vtkKivoViewNode* GetViewNode();
  vtkKivoCameraNode* GetCameraNode();
  ///@}

  ///@{
  /// The first node of the scene with that layout name, or null; nothing is created.
  static vtkKivoCameraNode* GetCameraNode(vtkKivoScene* scene, const char* layoutName);
  static vtkKivoViewNode* GetViewNode(vtkKivoScene* scene, const char* layoutName);
  ///@}

  ///@{
  /// Brackets around edits of the view node and of the camera; the kind says what changes. It
  /// is kept until the interaction ends (0 outside one).
  void StartViewNodeInteraction(unsigned int kind);
  void EndViewNodeInteraction();
  unsigned int GetViewNodeInteractionKind();
  void StartCameraNodeInteraction(unsigned int kind);
  void EndCameraNodeInteraction();
  unsigned int GetCameraNodeInteractionKind();
  ///@}

  void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkKivoViewLogic();
  ~vtkKivoViewLogic() override;

  void SetKivoSceneInternal(vtkKivoScene* scene) override;
  void OnKivoSceneNodeAdded(vtkKivoNode* node) override;
  void OnKivoSceneNodeRemoved(vtkKivoNode* node) override;
  void OnKivoSceneEndBatchProcess() override;

private:
  vtkKivoViewLogic(const vtkKivoViewLogic&) = delete;
  void operator=(const vtkKivoViewLogic&) = delete;

  /// Selects the view and camera nodes of the name (creating the camera when missing and
  /// asked to); true when the selection changed.
  bool UpdateNodes(bool createCamera);

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
