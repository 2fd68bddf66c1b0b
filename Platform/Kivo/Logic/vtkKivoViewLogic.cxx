/*
 * Keeps one view node and one camera node selected for a layout name, and copies finished edits to
 * linked views. Naming the view, setting the scene and ending a batch all go through UpdateNodes,
 * which may add a camera; node additions and removals use it too, but only to pick among existing
 * nodes. The selected pair lives in the internals, and their modifications are passed on as the
 * logic's own. An edit must be bracketed by Start and End calls: Start only stores the kind, and
 * End does the copying, reading the values the node has by then.
 */
#include "vtkKivoViewLogic.h"

#include "vtkKivoCameraNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoViewNode.h"
#include "vtkObserverManager.h"

#include "vtkIntArray.h"
#include "vtkObjectFactory.h"

#include <cstring>
#include <string>
#include <vector>

vtkStandardNewMacro(vtkKivoViewLogic);

namespace
{
/// The other 3D view nodes of the scene in the view's group with link flag on, in scene order;
/// none when the view itself is not linked.
std::vector<vtkKivoViewNode*> LinkedViews(vtkKivoScene* scene, vtkKivoViewNode* view)
{
  std::vector<vtkKivoViewNode*> linked;
  // The null test on the view lets the End methods pass their selection unchecked; without a view
  // the list is empty and nothing is copied.
  if (!scene || !view || !view->GetLinkedControl())
  {
    return linked;
  }
  std::vector<vtkKivoNode*> nodes;
  scene->GetNodesByClass("vtkKivoViewNode", nodes);
  for (vtkKivoNode* node : nodes)
  {
    auto* other = vtkKivoViewNode::SafeDownCast(node);
    if (other && other != view && other->GetLinkedControl() &&
        other->GetViewGroup() == view->GetViewGroup())
    {
      linked.push_back(other);
    }
  }
  return linked;
}

/// Copies the one property that a view-node interaction kind names, in one modification.
void CopyViewProperty(vtkKivoViewNode* from, vtkKivoViewNode* to, unsigned int kind)
{
  const int wasModifying = to->StartModify();
  // The kinds are consecutive numbers, not bits, so they can't be combined: 1 | 2 gives 3, which
  // copies box visibility rather than the animation and render modes.
  switch (kind)
  {
    case vtkKivoViewLogic::AnimationModeInteraction:
      to->SetAnimationMode(from->GetAnimationMode());
      break;
    case vtkKivoViewLogic::RenderModeInteraction:
      to->SetRenderMode(from->GetRenderMode());
      break;
    case vtkKivoViewLogic::BoxVisibilityInteraction:
      to->SetBoxVisible(from->GetBoxVisible());
      break;
    case vtkKivoViewLogic::BoxColorInteraction:
      to->SetBoxColor(from->GetBoxColor());
      break;
    case vtkKivoViewLogic::AxisLabelVisibilityInteraction:
      to->SetAxisLabelsVisible(from->GetAxisLabelsVisible());
      break;
    case vtkKivoViewLogic::BackgroundColorInteraction:
      to->SetBackgroundColor(from->GetBackgroundColor());
      to->SetBackgroundColor2(from->GetBackgroundColor2());
      break;
    case vtkKivoViewLogic::StereoTypeInteraction:
      to->SetStereoType(from->GetStereoType());
      break;
    case vtkKivoViewLogic::OrientationMarkerTypeInteraction:
      to->SetOrientationMarkerType(from->GetOrientationMarkerType());
      break;
    case vtkKivoViewLogic::OrientationMarkerSizeInteraction:
      to->SetOrientationMarkerSize(from->GetOrientationMarkerSize());
      break;
    case vtkKivoViewLogic::RulerTypeInteraction:
      to->SetRulerType(from->GetRulerType());
      break;
    case vtkKivoViewLogic::RulerColorInteraction:
      to->SetRulerColor(from->GetRulerColor());
      break;
    case vtkKivoViewLogic::UseDepthPeelingInteraction:
      to->SetUseDepthPeeling(from->GetUseDepthPeeling());
      break;
    case vtkKivoViewLogic::FPSVisibleInteraction:
      to->SetFPSVisible(from->GetFPSVisible());
      break;
    // Kind 0, left when an interaction ends without having started, and values above 13 copy
    // nothing.
    default:
      break;
  }
  to->EndModify(wasModifying);
}
} // namespace

//----------------------------------------------------------------------------
class vtkKivoViewLogic::vtkInternals
{
public:
  // Kept apart from HasName so that an empty name and no name stay different: GetName returns ""
  // for the first and null for the second.
  std::string Name;
  bool HasName = false;
  // Held and observed through the nodes observer manager.
  vtkObject* ViewNode = nullptr;
  // Typed as vtkObject because the observer manager is given the address of the pointer and
  // assigns it; the getters cast it back to the node type.
  vtkObject* CameraNode = nullptr;
  unsigned int ViewNodeInteractionKind = 0;
  unsigned int CameraNodeInteractionKind = 0;
  // Set while the logic adds its camera, whose events then need no answer.
  bool Updating = false;
};

//----------------------------------------------------------------------------
vtkKivoViewLogic::vtkKivoViewLogic()
  : Internals(new vtkInternals)
{
}

//----------------------------------------------------------------------------
vtkKivoViewLogic::~vtkKivoViewLogic()
{
  // The pointers being cleared are fields of the internals, so the nodes have to be let go here,
  // before the internals are destroyed.
  vtkObserverManager* observers = this->GetKivoNodesObserverManager();
  observers->SetAndObserveObject(&this->Internals->ViewNode, nullptr);
  observers->SetAndObserveObject(&this->Internals->CameraNode, nullptr);
  this->SetAndObserveKivoSceneEventsInternal(nullptr, nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoViewLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  vtkInternals& d = *this->Internals;
  os << indent << "Name: " << (d.HasName ? d.Name : std::string("(none)")) << "\n";
  os << indent << "ViewNode: " << d.ViewNode << "\n";
  os << indent << "CameraNode: " << d.CameraNode << "\n";
  os << indent << "ViewNodeInteractionKind: " << d.ViewNodeInteractionKind << "\n";
  os << indent << "CameraNodeInteractionKind: " << d.CameraNodeInteractionKind << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoViewLogic::SetName(const char* name)
{
  vtkInternals& d = *this->Internals;
  // Equal means both null, or both set with the same text. Going from null to "" counts as a
  // change, since HasName is false while the argument is not null.
  if (d.HasName == (name != nullptr) && (!name || d.Name == name))
  {
    return;
  }
  d.HasName = name != nullptr;
  d.Name = name ? name : "";
  // The result is not needed, because the new name alone is reason enough for ModifiedEvent.
  // During a batch this call leaves the previous nodes selected until the batch ends.
  this->UpdateNodes(true);
  this->Modified();
}

//----------------------------------------------------------------------------
const char* vtkKivoViewLogic::GetName()
{
  // The pointer refers to the stored string, so it should not be kept across a later SetName.
  return this->Internals->HasName ? this->Internals->Name.c_str() : nullptr;
}

//----------------------------------------------------------------------------
vtkKivoViewNode* vtkKivoViewLogic::GetViewNode()
{
  return vtkKivoViewNode::SafeDownCast(this->Internals->ViewNode);
}

//----------------------------------------------------------------------------
vtkKivoCameraNode* vtkKivoViewLogic::GetCameraNode()
{
  return vtkKivoCameraNode::SafeDownCast(this->Internals->CameraNode);
}

//----------------------------------------------------------------------------
vtkKivoCameraNode* vtkKivoViewLogic::GetCameraNode(vtkKivoScene* scene, const char* layoutName)
{
  if (!scene || !layoutName)
  {
    return nullptr;
  }
  std::vector<vtkKivoNode*> cameras;
  scene->GetNodesByClass("vtkKivoCameraNode", cameras);
  for (vtkKivoNode* node : cameras)
  {
    auto* camera = vtkKivoCameraNode::SafeDownCast(node);
    // Cameras without a layout name are passed over first, as strcmp can't take null.
    if (camera && camera->GetLayoutName() && !strcmp(camera->GetLayoutName(), layoutName))
    {
      return camera;
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
vtkKivoViewNode* vtkKivoViewLogic::GetViewNode(vtkKivoScene* scene, const char* layoutName)
{
  if (!scene || !layoutName)
  {
    return nullptr;
  }
  std::vector<vtkKivoNode*> views;
  scene->GetNodesByClass("vtkKivoViewNode", views);
  for (vtkKivoNode* node : views)
  {
    auto* view = vtkKivoViewNode::SafeDownCast(node);
    if (view && view->GetLayoutName() && !strcmp(view->GetLayoutName(), layoutName))
    {
      return view;
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
void vtkKivoViewLogic::SetKivoSceneInternal(vtkKivoScene* scene)
{
  vtkNew<vtkIntArray> events;
  events->InsertNextValue(vtkKivoScene::NodeAddedEvent);
  events->InsertNextValue(vtkKivoScene::NodeRemovedEvent);
  events->InsertNextValue(vtkKivoScene::EndBatchProcessEvent);
  // Observation starts before the nodes are selected, so a camera added by UpdateNodes comes back
  // as a node-added event; the Updating flag filters it out.
  this->SetAndObserveKivoSceneEventsInternal(scene, events);
  this->UpdateNodes(true);
}

//----------------------------------------------------------------------------
bool vtkKivoViewLogic::UpdateNodes(bool createCamera)
{
  // The selection is worked out afresh on each call. Without a scene or name both results stay
  // null, which releases the old nodes; during a batch the method leaves early and keeps them.
  vtkInternals& d = *this->Internals;
  vtkKivoScene* scene = this->GetKivoScene();
  const char* name = this->GetName();
  vtkKivoViewNode* view = nullptr;
  vtkKivoCameraNode* camera = nullptr;
  if (scene && name && !scene->IsBatchProcessing())
  {
    view = vtkKivoViewLogic::GetViewNode(scene, name);
    camera = vtkKivoViewLogic::GetCameraNode(scene, name);
    // Only the scene and the name matter here, so a camera is made even when no view node has that
    // layout name yet.
    if (!camera && createCamera)
    {
      vtkNew<vtkKivoCameraNode> created;
      created->SetName(scene->GetUniqueNameByString("Camera").c_str());
      created->SetLayoutName(name);
      // Without this flag, the node-added event would re-enter UpdateNodes, select the camera
      // there and fire ModifiedEvent midway; the comparison below would then find the camera
      // already selected.
      d.Updating = true;
      camera = vtkKivoCameraNode::SafeDownCast(scene->AddNode(created));
      d.Updating = false;
    }
  }
  else if (scene && name)
  {
    // Nodes read in a batch (a scene import) are taken at its end, without a camera made in
    // the meantime.
    return false;
  }
  // Has to be compared before the next calls overwrite both pointers.
  const bool changed = view != d.ViewNode || camera != d.CameraNode;
  vtkObserverManager* observers = this->GetKivoNodesObserverManager();
  observers->SetAndObserveObject(&d.ViewNode, view);
  observers->SetAndObserveObject(&d.CameraNode, camera);
  return changed;
}

//----------------------------------------------------------------------------
void vtkKivoViewLogic::OnKivoSceneNodeAdded(vtkKivoNode* node)
{
  if (this->Internals->Updating ||
      !(vtkKivoViewNode::SafeDownCast(node) || vtkKivoCameraNode::SafeDownCast(node)))
  {
    return;
  }
  // No camera is added from within the scene's own notification; the next name, scene or
  // batch end makes it.
  if (this->UpdateNodes(false))
  {
    this->Modified();
  }
}

//----------------------------------------------------------------------------
void vtkKivoViewLogic::OnKivoSceneNodeRemoved(vtkKivoNode* node)
{
  vtkInternals& d = *this->Internals;
  // The null test matters because an empty selection is null too, and a null node would otherwise
  // match it.
  if (!node || (node != d.ViewNode && node != d.CameraNode))
  {
    return;
  }
  vtkObserverManager* observers = this->GetKivoNodesObserverManager();
  // The removed node is cleared here rather than left to UpdateNodes, which returns early during a
  // batch and would leave it selected.
  if (node == d.ViewNode)
  {
    observers->SetAndObserveObject(&d.ViewNode, nullptr);
  }
  if (node == d.CameraNode)
  {
    observers->SetAndObserveObject(&d.CameraNode, nullptr);
  }
  // Another node with the same layout name may take over at once. If no camera is left, none is
  // created until a later call that allows it, such as the end of a batch.
  this->UpdateNodes(false);
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoViewLogic::OnKivoSceneEndBatchProcess()
{
  if (this->UpdateNodes(true))
  {
    this->Modified();
  }
}

//----------------------------------------------------------------------------
void vtkKivoViewLogic::ProcessKivoNodesEvents(vtkObject* caller, unsigned long event,
                                              void* callData)
{
  this->Superclass::ProcessKivoNodesEvents(caller, event, callData);
  vtkInternals& d = *this->Internals;
  if (event == vtkCommand::ModifiedEvent && (caller == d.ViewNode || caller == d.CameraNode))
  {
    this->Modified();
  }
}

//----------------------------------------------------------------------------
void vtkKivoViewLogic::StartViewNodeInteraction(unsigned int kind)
{
  // Brackets don't nest: a second start replaces the kind of the first, and a single end clears
  // it.
  this->Internals->ViewNodeInteractionKind = kind;
}

void vtkKivoViewLogic::EndViewNodeInteraction()
{
  // The kind is taken and reset before anything is copied, so code that reacts to the changes in
  // the linked nodes already reads 0 from this logic.
  const unsigned int kind = this->Internals->ViewNodeInteractionKind;
  this->Internals->ViewNodeInteractionKind = 0;
  vtkKivoViewNode* view = this->GetViewNode();
  for (vtkKivoViewNode* linked : LinkedViews(this->GetKivoScene(), view))
  {
    CopyViewProperty(view, linked, kind);
  }
}

unsigned int vtkKivoViewLogic::GetViewNodeInteractionKind()
{
  return this->Internals->ViewNodeInteractionKind;
}

void vtkKivoViewLogic::StartCameraNodeInteraction(unsigned int kind)
{
  this->Internals->CameraNodeInteractionKind = kind;
}

void vtkKivoViewLogic::EndCameraNodeInteraction()
{
  const unsigned int kind = this->Internals->CameraNodeInteractionKind;
  this->Internals->CameraNodeInteractionKind = 0;
  vtkKivoCameraNode* camera = this->GetCameraNode();
  // The range test relies on the camera kinds being numbered 1 to 5 without gaps. Each of them
  // leads to the same copy below; 0, from an end without a start, stops here.
  if (!camera || kind < LookFromAxisInteraction || kind > CameraChangedInteraction)
  {
    return;
  }
  vtkKivoScene* scene = this->GetKivoScene();
  // Linking is decided by the view nodes, so a selected camera without a selected view node is
  // copied nowhere.
  for (vtkKivoViewNode* linked : LinkedViews(scene, this->GetViewNode()))
  {
    vtkKivoCameraNode* other = vtkKivoViewLogic::GetCameraNode(scene, linked->GetLayoutName());
    // The lookup creates nothing, so a linked view without a camera is skipped. Two view nodes
    // sharing a layout name resolve to the same first camera, which must not be copied onto
    // itself.
    if (!other || other == camera)
    {
      continue;
    }
    // The three setters are grouped so that the linked camera changes once, not through half-moved
    // states. A view logic observing that camera only fires ModifiedEvent and copies nothing, so
    // the change does not bounce back.
    const int wasModifying = other->StartModify();
    other->SetPosition(camera->GetPosition());
    other->SetFocalPoint(camera->GetFocalPoint());
    other->SetViewUp(camera->GetViewUp());
    other->EndModify(wasModifying);
  }
}

unsigned int vtkKivoViewLogic::GetCameraNodeInteractionKind()
{
  return this->Internals->CameraNodeInteractionKind;
}
