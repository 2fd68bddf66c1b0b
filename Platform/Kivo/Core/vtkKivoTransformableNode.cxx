/*
 * Places a node under a parent transform through a node reference and keeps it informed when that
 * transform changes. SetAndObserveTransformNodeID sets the link and refuses cycles; a change of
 * the link or a TransformModifiedEvent from the parent is then fired again from this node, so it
 * travels down the tree one level at a time. Points are converted through the parent's chain to or
 * from world, and HardenTransform applies that chain to the node itself before it drops the link.
 */
#include "vtkKivoTransformableNode.h"

#include "vtkKivoScene.h"
#include "vtkKivoTransformNode.h"

#include "vtkGeneralTransform.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkTransform.h"

#include <cstring>
#include <set>

//----------------------------------------------------------------------------
vtkKivoTransformableNode::vtkKivoTransformableNode()
{
  this->AddNodeReferenceRole(GetTransformNodeReferenceRole(), { TransformModifiedEvent });
}

//----------------------------------------------------------------------------
vtkKivoTransformableNode::~vtkKivoTransformableNode() = default;

//----------------------------------------------------------------------------
void vtkKivoTransformableNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent
     << "TransformNodeID: " << (this->GetTransformNodeID() ? this->GetTransformNodeID() : "(none)")
     << "\n";
}

//----------------------------------------------------------------------------
vtkKivoTransformNode* vtkKivoTransformableNode::GetParentTransformNode()
{
  // Null when no parent is set and also when the reference does not resolve to a transform node;
  // the point methods and HardenTransform then treat the node as lying directly in world.
  return vtkKivoTransformNode::SafeDownCast(
    this->GetNodeReference(GetTransformNodeReferenceRole()));
}

//----------------------------------------------------------------------------
const char* vtkKivoTransformableNode::GetTransformNodeID()
{
  return this->GetNodeReferenceID(GetTransformNodeReferenceRole());
}

//----------------------------------------------------------------------------
bool vtkKivoTransformableNode::SetAndObserveTransformNodeID(const char* transformNodeID)
{
  const char* current = this->GetTransformNodeID();
  // A null and an empty ID both mean no parent. Setting what is already set succeeds without
  // firing events or marking the content as changed.
  if ((!current && (!transformNodeID || !*transformNodeID)) ||
      (current && transformNodeID && std::strcmp(current, transformNodeID) == 0))
  {
    return true;
  }
  if (transformNodeID && *transformNodeID)
  {
    vtkKivoScene* scene = this->GetScene();
    // An ID that finds no node, or a node outside a scene, gives a null candidate: both checks are
    // passed over and the ID is still stored.
    vtkKivoNode* candidate = scene ? scene->GetNodeByID(transformNodeID) : nullptr;
    if (candidate && !candidate->IsA("vtkKivoTransformNode"))
    {
      vtkWarningMacro("SetAndObserveTransformNodeID: " << transformNodeID
                                                       << " is not a transform node");
      return false;
    }
    // Walk up from the candidate: meeting this node means the transform would be its own
    // ancestor.
    std::set<vtkKivoNode*> visited;
    // If A lies under B and B is to be put under A, the walk goes from A to B, meets this node and
    // refuses. The visited set ends the walk should the chain already loop without this node in
    // it.
    for (vtkKivoNode* ancestor = candidate; ancestor && visited.insert(ancestor).second;
         ancestor = ancestor->GetNodeReference(GetTransformNodeReferenceRole()))
    {
      if (ancestor == this)
      {
        vtkWarningMacro("SetAndObserveTransformNodeID: " << transformNodeID
                                                         << " would make a transform cycle");
        return false;
      }
    }
  }
  int wasModifying = this->StartModify();
  this->SetAndObserveNodeReferenceID(GetTransformNodeReferenceRole(),
                                     (transformNodeID && *transformNodeID) ? transformNodeID
                                                                           : nullptr);
  // Where the node lies is the user's work a save keeps.
  this->ContentModified();
  this->EndModify(wasModifying);
  return true;
}

//----------------------------------------------------------------------------
void vtkKivoTransformableNode::OnNodeReferenceChanged(const char* role, vtkKivoNode* referencedNode)
{
  this->Superclass::OnNodeReferenceChanged(role, referencedNode);
  // A new or removed parent moves the node in world just as a changed transform does, so observers
  // get the same event.
  if (role && std::strcmp(role, GetTransformNodeReferenceRole()) == 0)
  {
    this->InvokeCustomModifiedEvent(TransformModifiedEvent, this);
  }
}

//----------------------------------------------------------------------------
void vtkKivoTransformableNode::ProcessKivoEvents(vtkObject* caller, unsigned long event,
                                                 void* callData)
{
  this->Superclass::ProcessKivoEvents(caller, event, callData);
  // Only the current parent's event is passed on. The flag stops a node from relaying again while
  // its own relay is still running, which would recurse without end if references formed a loop.
  if (event == TransformModifiedEvent && caller && !this->PassingOnTransformChange &&
      caller == this->GetNodeReference(GetTransformNodeReferenceRole()))
  {
    this->PassingOnTransformChange = true;
    this->InvokeCustomModifiedEvent(TransformModifiedEvent, this);
    this->PassingOnTransformChange = false;
  }
}

//----------------------------------------------------------------------------
bool vtkKivoTransformableNode::CanApplyNonLinearTransforms() const
{
  // Unless a subclass overrides this, HardenTransform refuses non-linear chains.
  return false;
}

//----------------------------------------------------------------------------
void vtkKivoTransformableNode::ApplyTransform(vtkAbstractTransform*) {}

//----------------------------------------------------------------------------
void vtkKivoTransformableNode::ApplyTransformMatrix(vtkMatrix4x4* transformMatrix)
{
  if (!transformMatrix)
  {
    return;
  }
  // Wrapping the matrix sends linear transforms through ApplyTransform too, so a subclass can
  // handle both kinds by overriding that one method; the version here does nothing.
  vtkNew<vtkTransform> transform;
  transform->SetMatrix(transformMatrix);
  this->ApplyTransform(transform);
}

//----------------------------------------------------------------------------
bool vtkKivoTransformableNode::HardenTransform()
{
  vtkKivoTransformNode* parent = this->GetParentTransformNode();
  if (!parent)
  {
    return true;
  }
  if (parent->IsTransformToWorldLinear())
  {
    vtkNew<vtkMatrix4x4> toWorld;
    parent->GetMatrixTransformToWorld(toWorld);
    this->ApplyTransformMatrix(toWorld);
  }
  else
  {
    if (!this->CanApplyNonLinearTransforms())
    {
      // Returns before anything has changed, so the node keeps its parent and its data.
      return false;
    }
    vtkNew<vtkGeneralTransform> toWorld;
    parent->GetTransformToWorld(toWorld);
    this->ApplyTransform(toWorld);
  }
  // The link goes last: the chain to world has to be read while the parent is still set, and once
  // it is applied, keeping the parent would apply it twice.
  this->SetAndObserveTransformNodeID(nullptr);
  return true;
}

//----------------------------------------------------------------------------
void vtkKivoTransformableNode::TransformPointToWorld(const double in[3], double out[3])
{
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
  if (vtkKivoTransformNode* parent = this->GetParentTransformNode())
  {
    vtkNew<vtkGeneralTransform> toWorld;
    // The chain is built anew on each call, which adds up when many points are converted one by
    // one.
    parent->GetTransformToWorld(toWorld);
    toWorld->TransformPoint(in, out);
  }
}

//----------------------------------------------------------------------------
void vtkKivoTransformableNode::TransformPointFromWorld(const double in[3], double out[3])
{
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
  if (vtkKivoTransformNode* parent = this->GetParentTransformNode())
  {
    vtkNew<vtkGeneralTransform> fromWorld;
    // With a B-spline or grid in the chain, one of the two directions is VTK's iterative inverse,
    // so a point sent to world and back returns only within its tolerance.
    parent->GetTransformFromWorld(fromWorld);
    fromWorld->TransformPoint(in, out);
  }
}
