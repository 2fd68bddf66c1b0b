#include "qKivoSceneTransformModel.h"
#include "qKivoSceneModel_p.h"

#include <vtkKivoTransformNode.h>
#include <vtkKivoTransformableNode.h>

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
  return Qt::MoveAction;
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoSceneTransformModel::parentNode(vtkKivoNode* node) const
{
  vtkKivoTransformableNode* transformableNode = vtkKivoTransformableNode::SafeDownCast(node);
  return transformableNode ? transformableNode->GetParentTransformNode() : nullptr;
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
