/*
 * Arranges the nodes of a scene as a tree by transform: the scene model asks for a node's parent
 * and its position among its siblings, and both answers are computed from the scene at each call,
 * with nothing cached here. parentNode() is the base of the rest, since nodeIndex() counts
 * siblings with it and reparent() compares against it. A drop ends in reparent(), which changes
 * the node's transform reference and reports whether that was accepted.
 */
#include "qKivoSceneTransformModel.h"
#include "qKivoSceneModel_p.h"

#include <vtkKivoScene.h>
#include <vtkKivoTransformNode.h>
#include <vtkKivoTransformableNode.h>

#include <typeinfo>
#include <vector>

class qKivoSceneTransformModelPrivate : public qKivoSceneModelPrivate
{
public:
  explicit qKivoSceneTransformModelPrivate(qKivoSceneTransformModel& object)
    : qKivoSceneModelPrivate(object)
  {
  }
};

//----------------------------------------------------------------------------
qKivoSceneTransformModel::qKivoSceneTransformModel(QObject* parent)
  : qKivoSceneModel(new qKivoSceneTransformModelPrivate(*this), parent)
{
}

//----------------------------------------------------------------------------
qKivoSceneTransformModel::~qKivoSceneTransformModel() = default;

//----------------------------------------------------------------------------
Qt::DropActions qKivoSceneTransformModel::supportedDropActions() const
{
  // A node has a single parent transform, so a drop can only move it, not copy it.
  return Qt::MoveAction;
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoSceneTransformModel::parentNode(vtkKivoNode* node) const
{
  vtkKivoTransformableNode* transformableNode = vtkKivoTransformableNode::SafeDownCast(node);
  return transformableNode ? transformableNode->GetParentTransformNode() : nullptr;
}

//----------------------------------------------------------------------------
int qKivoSceneTransformModel::nodeIndex(vtkKivoNode* node) const
{
  vtkKivoScene* scene = this->kivoScene();
  // IsNodePresent() counts from 1 and gives 0 for an absent node, so -1 here covers a missing
  // scene, node, ID or membership.
  const int position = scene && node && node->GetID() ? scene->IsNodePresent(node) - 1 : -1;
  // The nodes under a transform are among those referencing it, which the scene lists
  // without a walk; that holds only for this class's own parentNode().
  if (position < 0 || typeid(*this) != typeid(qKivoSceneTransformModel))
  {
    return this->Superclass::nodeIndex(node);
  }
  std::vector<vtkKivoNode*> referencing;
  // Counts the children of the transform that come before the node in the scene.
  auto childrenBefore = [&](vtkKivoNode* transform)
  {
    // The scene does not list a node as referencing itself.
    int count =
      this->parentNode(transform) == transform && scene->IsNodePresent(transform) - 1 < position
        ? 1
        : 0;
    scene->GetReferencingNodes(transform, referencing);
    for (vtkKivoNode* child : referencing)
    {
      if (this->parentNode(child) == transform && scene->IsNodePresent(child) - 1 < position)
      {
        ++count;
      }
    }
    return count;
  };
  if (vtkKivoNode* parent = this->parentNode(node))
  {
    return childrenBefore(parent);
  }
  // Under the scene: the nodes before it, less those under a transform.
  std::vector<vtkKivoNode*> transforms;
  scene->GetNodesByClass("vtkKivoTransformNode", transforms);
  int transformed = 0;
  for (vtkKivoNode* transform : transforms)
  {
    transformed += childrenBefore(transform);
  }
  // With the scene order T, A, B, C, D and A and C under T, D is at position 4; two nodes before
  // it are under T, so its row is 4 - 2 = 2, after T and B.
  return position - transformed;
}

//----------------------------------------------------------------------------
bool qKivoSceneTransformModel::canBeAChild(vtkKivoNode* node) const
{
  return node && node->IsA("vtkKivoTransformableNode");
}

//----------------------------------------------------------------------------
bool qKivoSceneTransformModel::canBeAParent(vtkKivoNode* node) const
{
  return node && node->IsA("vtkKivoTransformNode");
}

//----------------------------------------------------------------------------
bool qKivoSceneTransformModel::reparent(vtkKivoNode* node, vtkKivoNode* newParent)
{
  if (!node || this->parentNode(node) == newParent)
  {
    return false;
  }
  vtkKivoTransformableNode* transformableNode = vtkKivoTransformableNode::SafeDownCast(node);
  if (!transformableNode)
  {
    return false;
  }
  // Null both for no new parent, which removes the transform, and for a parent of another class;
  // the linearity check is then skipped.
  vtkKivoTransformNode* transformNode = vtkKivoTransformNode::SafeDownCast(newParent);
  if (transformNode && !transformNode->IsTransformToWorldLinear() &&
      !transformableNode->CanApplyNonLinearTransforms())
  {
    return false;
  }
  // Refused (a node that is not a transform, a cycle of transforms): the row
  // goes back.
  return transformableNode->SetAndObserveTransformNodeID(newParent ? newParent->GetID() : nullptr);
}

#include "moc_qKivoSceneTransformModel.cpp"
