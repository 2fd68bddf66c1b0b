/*
 * Keeps a 3D view's renderer drawing through the camera of the matching camera node. Scene
 * updates, camera nodes coming or going and a changed layout name on the bound node lead to
 * UpdateCameraNode(), which looks the node up and lets SetAndObserveCameraNode() swap observers,
 * widget and active camera. Other changes of the bound node only refit the clipping range and
 * request a render, while changes of the view node only update the projection.
 */
#include "vtkKivoCameraDisplayableManager.h"

#include "vtkKivoCameraNode.h"
#include "vtkKivoCameraWidget.h"
#include "vtkKivoViewLogic.h"
#include "vtkKivoViewNode.h"

#include "vtkCamera.h"
#include "vtkMath.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkRenderer.h"
#include "vtkWeakPointer.h"

#include <cmath>

vtkStandardNewMacro(vtkKivoCameraDisplayableManager);

//----------------------------------------------------------------------------
class vtkKivoCameraDisplayableManager::vtkInternals
{
public:
  vtkWeakPointer<vtkKivoCameraNode> CameraNode;
  vtkNew<vtkKivoCameraWidget> CameraWidget;
  /// Resetting the clipping range modifies the camera, which reports to us again.
  bool UpdatingClippingRange = false;
};

//----------------------------------------------------------------------------
vtkKivoCameraDisplayableManager::vtkKivoCameraDisplayableManager()
  : Internals(new vtkInternals)
{
}

vtkKivoCameraDisplayableManager::~vtkKivoCameraDisplayableManager() = default;

void vtkKivoCameraDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "CameraNode: " << this->Internals->CameraNode.GetPointer() << "\n";
  os << indent << "CameraWidget: " << this->Internals->CameraWidget.GetPointer() << "\n";
}

//----------------------------------------------------------------------------
vtkKivoCameraNode* vtkKivoCameraDisplayableManager::GetCameraNode()
{
  return this->Internals->CameraNode;
}

vtkKivoCameraWidget* vtkKivoCameraDisplayableManager::GetCameraWidget()
{
  return this->Internals->CameraWidget;
}

//----------------------------------------------------------------------------
void vtkKivoCameraDisplayableManager::UpdateFromKivoScene()
{
  this->UpdateCameraNode();
}

void vtkKivoCameraDisplayableManager::OnKivoSceneNodeAdded(vtkKivoNode* node)
{
  if (vtkKivoCameraNode::SafeDownCast(node))
  {
    this->UpdateCameraNode();
  }
}

void vtkKivoCameraDisplayableManager::OnKivoSceneNodeRemoved(vtkKivoNode* node)
{
  if (vtkKivoCameraNode::SafeDownCast(node))
  {
    this->UpdateCameraNode();
  }
}

void vtkKivoCameraDisplayableManager::OnKivoDisplayableNodeModifiedEvent(vtkObject*)
{
  this->UpdateProjection();
}

void vtkKivoCameraDisplayableManager::ProcessKivoNodesEvents(vtkObject* caller, unsigned long event,
                                                             void*)
{
  vtkInternals& internals = *this->Internals;
  // Only the bound node counts; an event from another observed object must not touch this view's
  // camera.
  if (caller != internals.CameraNode.GetPointer())
  {
    return;
  }
  // The renamed node may no longer belong to this view, so the lookup runs again. If it finds
  // another node, binding that one refits the clipping range and requests the render.
  if (event == vtkKivoCameraNode::LayoutNameModifiedEvent)
  {
    this->UpdateCameraNode();
    return;
  }
  // This event was caused by ResetClippingRange() itself. Handling it would start another fit
  // inside the running one.
  if (internals.UpdatingClippingRange)
  {
    return;
  }
  this->ResetClippingRange();
  this->RequestRender();
}

void vtkKivoCameraDisplayableManager::ResetClippingRange()
{
  vtkInternals& internals = *this->Internals;
  if (vtkRenderer* renderer = this->GetRenderer())
  {
    // The flag covers just this call, so camera changes made before or after it are still handled.
    internals.UpdatingClippingRange = true;
    renderer->ResetCameraClippingRange();
    internals.UpdatingClippingRange = false;
  }
}

//----------------------------------------------------------------------------
void vtkKivoCameraDisplayableManager::UpdateCameraNode()
{
  vtkKivoViewNode* viewNode = this->GetKivoViewNode();
  // A view node that is gone or outside the manager's scene yields null, so unbinding takes the
  // same path as binding.
  vtkKivoCameraNode* cameraNode =
    viewNode && viewNode->GetScene() && viewNode->GetScene() == this->GetKivoScene()
      ? vtkKivoViewLogic::GetCameraNode(this->GetKivoScene(), viewNode->GetLayoutName())
      : nullptr;
  this->SetAndObserveCameraNode(cameraNode);
}

void vtkKivoCameraDisplayableManager::SetAndObserveCameraNode(vtkKivoCameraNode* cameraNode)
{
  vtkInternals& internals = *this->Internals;
  // Finding the same node again ends here, with no observer, camera or render touched.
  if (internals.CameraNode == cameraNode)
  {
    return;
  }
  vtkRenderer* renderer = this->GetRenderer();
  if (vtkKivoCameraNode* previous = internals.CameraNode)
  {
    this->UnobserveKivoNode(previous);
    // If something else has replaced the renderer's camera in the meantime, that camera stays.
    if (renderer && renderer->GetActiveCamera() == previous->GetCamera())
    {
      // The view keeps its picture, no longer tied to a node that left it.
      vtkNew<vtkCamera> copy;
      copy->DeepCopy(previous->GetCamera());
      renderer->SetActiveCamera(copy);
    }
  }
  // Stored before the calls below, because UpdateProjection() reads the node from here and
  // ProcessKivoNodesEvents() compares callers with it.
  internals.CameraNode = cameraNode;
  internals.CameraWidget->SetCameraNode(cameraNode);
  if (cameraNode)
  {
    this->ObserveKivoNode(cameraNode, vtkCommand::ModifiedEvent);
    this->ObserveKivoNode(cameraNode, vtkKivoCameraNode::LayoutNameModifiedEvent);
    if (renderer)
    {
      // Has to precede ResetClippingRange(), which fits whatever camera is active in the renderer.
      renderer->SetActiveCamera(cameraNode->GetCamera());
    }
    this->UpdateProjection();
    this->ResetClippingRange();
  }
  // Also reached when the node was unbound, not just when a new one was bound.
  this->RequestRender();
}

void vtkKivoCameraDisplayableManager::UpdateProjection()
{
  vtkKivoViewNode* viewNode = this->GetKivoViewNode();
  vtkKivoCameraNode* cameraNode = this->Internals->CameraNode;
  if (!viewNode || !cameraNode)
  {
    return;
  }
  vtkCamera* camera = cameraNode->GetCamera();
  const bool parallel = viewNode->GetRenderMode() == vtkKivoViewNode::Orthographic;
  // Only the switch from perspective sets the scale. A camera that is already parallel keeps its
  // own, so later view node changes do not undo a zoom.
  if (parallel && !camera->GetParallelProjection())
  {
    // Show about what the perspective showed at the focal point.
    const double halfAngle = vtkMath::RadiansFromDegrees(camera->GetViewAngle()) / 2.0;
    // The parallel scale is half the visible height in world units, which in perspective is
    // distance * tan(angle / 2) at the focal point. A 30 degree angle at distance 500 gives about
    // 134.
    camera->SetParallelScale(camera->GetDistance() * std::tan(halfAngle));
  }
  camera->SetParallelProjection(parallel ? 1 : 0);
}
