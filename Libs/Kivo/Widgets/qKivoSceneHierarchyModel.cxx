/*
 * Arranges nodes in rows by the hierarchy nodes that refer to them. An ordinary node has no parent
 * link of its own: its associated hierarchy node carries it, so parentNode() and reparent() go
 * through that node, and the two rows are siblings. nodeIndex() derives a position from the scene
 * alone, which lets populateScene() sort the nodes before it inserts any. reparent() changes only
 * the scene; the model hears of it through the event connected in observeNode(). Derived models
 * override virtual methods to choose the class of new hierarchy nodes and which nodes may be
 * children or parents.
 */
#include "qKivoSceneHierarchyModel.h"
#include "qKivoSceneHierarchyModel_p.h"

#include <QDebug>

#include <algorithm>

#include <vtkKivoDisplayableHierarchyNode.h>
#include <vtkKivoHierarchyNode.h>
#include <vtkKivoScene.h>

namespace
{
/// The node itself when it is a hierarchy node, else the hierarchy node
/// associated with it.
vtkKivoHierarchyNode* hierarchyNodeOf(vtkKivoNode* node)
{
  if (!node)
  {
    return nullptr;
  }
  if (vtkKivoHierarchyNode* hierarchyNode = vtkKivoHierarchyNode::SafeDownCast(node))
  {
    return hierarchyNode;
  }
  // Null when no hierarchy node stands for the node; parentNode() then answers that it has no
  // parent.
  return vtkKivoHierarchyNode::GetAssociatedHierarchyNode(node->GetScene(), node->GetID());
}
} // namespace

//----------------------------------------------------------------------------
qKivoSceneHierarchyModelPrivate::qKivoSceneHierarchyModelPrivate(qKivoSceneHierarchyModel& object)
  : qKivoSceneModelPrivate(object)
{
}

//----------------------------------------------------------------------------
qKivoSceneHierarchyModelPrivate::~qKivoSceneHierarchyModelPrivate() = default;

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModelPrivate::init() {}

//----------------------------------------------------------------------------
vtkKivoHierarchyNode* qKivoSceneHierarchyModelPrivate::CreateHierarchyNode() const
{
  // The caller owns the reference New() gives and has to Delete() it, as reparent() does.
  return vtkKivoHierarchyNode::New();
}

//----------------------------------------------------------------------------
qKivoSceneHierarchyModel::qKivoSceneHierarchyModel(QObject* parent)
  : qKivoSceneModel(new qKivoSceneHierarchyModelPrivate(*this), parent)
{
}

//----------------------------------------------------------------------------
qKivoSceneHierarchyModel::qKivoSceneHierarchyModel(qKivoSceneHierarchyModelPrivate* pimpl,
                                                   QObject* parent)
  : qKivoSceneModel(pimpl, parent)
{
}

//----------------------------------------------------------------------------
qKivoSceneHierarchyModel::~qKivoSceneHierarchyModel() = default;

//----------------------------------------------------------------------------
int qKivoSceneHierarchyModel::expandColumn() const
{
  Q_D(const qKivoSceneHierarchyModel);
  return d->ExpandColumn;
}

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModel::setExpandColumn(int column)
{
  Q_D(qKivoSceneHierarchyModel);
  d->ExpandColumn = column;
  this->updateColumnCount();
}

//----------------------------------------------------------------------------
Qt::DropActions qKivoSceneHierarchyModel::supportedDropActions() const
{
  // A drop gives a node another parent and does not duplicate it, so moving is the one action
  // offered.
  return Qt::MoveAction;
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoSceneHierarchyModel::parentNode(vtkKivoNode* node) const
{
  // For an ordinary node this is the parent of its hierarchy node, not that node itself. If H
  // stands for V and H lies under P, both H and V answer P, which makes them siblings.
  vtkKivoHierarchyNode* hierarchyNode = hierarchyNodeOf(node);
  return hierarchyNode ? hierarchyNode->GetParentNode() : nullptr;
}

//----------------------------------------------------------------------------
int qKivoSceneHierarchyModel::nodeIndex(vtkKivoNode* node) const
{
  vtkKivoScene* scene = this->kivoScene();
  // The walk further down compares IDs, so a node without one has no position.
  if (!node || !scene || !node->GetID())
  {
    return -1;
  }
  // Without hierarchy nodes no node has an associated one, and a node without parent counts
  // every node before it: its position, which the scene knows without the walk below.
  const int position = scene->IsNodePresent(node) - 1;
  // IsNodePresent() counts from 1 and answers 0 for an absent node: the third node gives 3 - 1 =
  // 2, an absent one -1, which skips this shortcut.
  if (position >= 0 && scene->GetNumberOfNodesByClass("vtkKivoHierarchyNode") == 0 &&
      !this->parentNode(node))
  {
    return position;
  }
  // An associated node's row directly follows its hierarchy node's row.
  if (vtkKivoHierarchyNode* associatedHierarchyNode =
        vtkKivoHierarchyNode::GetAssociatedHierarchyNode(scene, node->GetID()))
  {
    // The test against the node itself keeps the call below from recursing on the same node
    // without end.
    if (associatedHierarchyNode != node)
    {
      const int hierarchyIndex = this->nodeIndex(associatedHierarchyNode);
      // A failed lookup stays -1; adding 1 would turn it into the valid row 0.
      return hierarchyIndex < 0 ? -1 : hierarchyIndex + 1;
    }
  }
  vtkKivoNode* parent = this->parentNode(node);
  int index = 0;
  // Children of a hierarchy node are counted in the order of the parent's own list, which need not
  // be the order of the scene.
  if (parent && node->IsA("vtkKivoHierarchyNode"))
  {
    vtkKivoHierarchyNode* parentHierarchy = hierarchyNodeOf(parent);
    const int childCount = parentHierarchy ? parentHierarchy->GetNumberOfChildrenNodes() : 0;
    for (int n = 0; n < childCount; ++n)
    {
      vtkKivoHierarchyNode* child = parentHierarchy->GetNthChildNode(n);
      // With the children A, which stands for another node, and then B, A is found at 0 and B at
      // 2; row 1 belongs to the node A stands for.
      if (child == node)
      {
        return index;
      }
      // A child with an associated node takes two rows.
      index += child && child->GetAssociatedNode() ? 2 : 1;
    }
  }
  const int count = scene->GetNumberOfNodes();
  for (int n = 0; n < count; ++n)
  {
    vtkKivoNode* sibling = scene->GetNthNode(n);
    vtkKivoHierarchyNode* siblingHierarchy =
      vtkKivoHierarchyNode::GetAssociatedHierarchyNode(scene, sibling->GetID());
    // A node with an associated hierarchy node shares that one's parent. A node without one is
    // counted only when the searched node has no parent.
    const bool isSibling =
      siblingHierarchy ? siblingHierarchy->GetParentNode() == parent : parent == nullptr;
    if (!isSibling)
    {
      continue;
    }
    if (sibling->GetID() && strcmp(sibling->GetID(), node->GetID()) == 0)
    {
      return index;
    }
    // A node with an associated hierarchy node adds nothing itself; its row is counted with the
    // hierarchy node below, so the order of the two in the scene does not matter. For the
    // parentless nodes H, V and W, where H stands for V, H adds 1 for itself and 1 for V, V adds
    // 0, and W is found at 2.
    if (!siblingHierarchy)
    {
      ++index;
    }
    vtkKivoHierarchyNode* siblingAsHierarchy = vtkKivoHierarchyNode::SafeDownCast(sibling);
    if (siblingAsHierarchy && siblingAsHierarchy->GetAssociatedNode())
    {
      ++index;
    }
  }
  return -1;
}

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModel::populateScene()
{
  Q_D(qKivoSceneHierarchyModel);
  // Entries left from an earlier filling must not be handled again, even when there is no scene
  // now.
  d->NodesToReposition.clear();
  if (!d->Scene)
  {
    return;
  }
  // Rows are inserted at their positions among their siblings; inserting the
  // siblings in the order of those positions (missing parents are inserted
  // on demand) leaves every row at its place. In scene order, an associated
  // node created after a later sibling of its hierarchy node would land after
  // that sibling.
  QList<QPair<int, vtkKivoNode*>> nodes;
  const int count = d->Scene->GetNumberOfNodes();
  for (int n = 0; n < count; ++n)
  {
    vtkKivoNode* node = d->Scene->GetNthNode(n);
    // nodeIndex() reads the scene and not the rows, so every position can be worked out before the
    // first row exists.
    nodes << qMakePair(this->nodeIndex(node), node);
  }
  // Positions count within one parent, so nodes of different parents often share a number. The
  // stable sort keeps those in scene order.
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const QPair<int, vtkKivoNode*>& a, const QPair<int, vtkKivoNode*>& b)
                   { return a.first < b.first; });
  for (const QPair<int, vtkKivoNode*>& node : nodes)
  {
    d->insertNode(node.second, node.first);
  }
  // A copy, so that the loop stays valid if handling a node changes the list.
  const QList<vtkKivoNode*> nodesToReposition = d->NodesToReposition;
  for (vtkKivoNode* node : nodesToReposition)
  {
    this->onKivoNodeModified(node);
  }
}

//----------------------------------------------------------------------------
bool qKivoSceneHierarchyModel::canBeAChild(vtkKivoNode* node) const
{
  return node != nullptr;
}

//----------------------------------------------------------------------------
bool qKivoSceneHierarchyModel::canBeAParent(vtkKivoNode* node) const
{
  return node && node->IsA("vtkKivoHierarchyNode");
}

//----------------------------------------------------------------------------
bool qKivoSceneHierarchyModel::reparent(vtkKivoNode* node, vtkKivoNode* newParent)
{
  Q_D(qKivoSceneHierarchyModel);
  if (!node)
  {
    return false;
  }
  // The new parent may be a hierarchy node or an ordinary node; an ordinary one is replaced by the
  // hierarchy node that stands for it.
  vtkKivoHierarchyNode* newParentHierarchy = vtkKivoHierarchyNode::SafeDownCast(newParent);
  if (!newParentHierarchy && newParent && newParent->GetScene() && newParent->GetID())
  {
    newParentHierarchy =
      vtkKivoHierarchyNode::GetAssociatedHierarchyNode(newParent->GetScene(), newParent->GetID());
  }
  // Stays null when there is no new parent, and the node is then left without one.
  const char* newParentID =
    newParentHierarchy && newParentHierarchy->GetID() ? newParentHierarchy->GetID() : nullptr;

  // A hierarchy node holds its own parent link, so no associated node has to be found or made.
  if (vtkKivoHierarchyNode* hierarchyNode = vtkKivoHierarchyNode::SafeDownCast(node))
  {
    // Refused when it would make a cycle.
    return hierarchyNode->SetParentNodeID(newParentID);
  }

  vtkKivoScene* scene = node->GetScene();
  vtkKivoHierarchyNode* hierarchyNode =
    scene && node->GetID() ? vtkKivoHierarchyNode::GetAssociatedHierarchyNode(scene, node->GetID())
                           : nullptr;
  // A hierarchy node is made when the node has none, or when the new parent's class name differs
  // from that of the present one. With a null new parent an existing one is reused whatever its
  // class.
  if (scene && node->GetID() &&
      (!hierarchyNode ||
       (newParent && strcmp(newParent->GetClassName(), hierarchyNode->GetClassName()) != 0)))
  {
    // Virtual, so the displayable model gets a hierarchy node of its own class here.
    vtkKivoHierarchyNode* newHierarchyNode = d->CreateHierarchyNode();
    newHierarchyNode->SetName(
      scene->GetUniqueNameByString(newHierarchyNode->GetNodeTagName()).c_str());
    newHierarchyNode->SetHideFromEditors(1);
    // Set before AddNode(), so that whoever reacts to the addition already finds the association.
    newHierarchyNode->SetAssociatedNodeID(node->GetID());
    // The node to use from now on is the one the scene answers with; it is
    // the node's hierarchy node even when an older one is associated too.
    hierarchyNode = vtkKivoHierarchyNode::SafeDownCast(scene->AddNode(newHierarchyNode));
    // Gives back the reference from New(); the scene keeps its own.
    newHierarchyNode->Delete();
    qWarning().noquote() << "qKivoSceneHierarchyModel::reparent: Added a new hierarchy node"
                         << (hierarchyNode && hierarchyNode->GetID() ? hierarchyNode->GetID() : "");
  }
  // Reached without a hierarchy node when the node has no scene or no ID, or when adding one gave
  // none back.
  if (!hierarchyNode)
  {
    return false;
  }
  return hierarchyNode->SetParentNodeID(newParentID);
}

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModel::observeNode(vtkKivoNode* node)
{
  this->qKivoSceneModel::observeNode(node);
  // A change of parent is announced by this event, and the slot for ordinary modifications handles
  // it as well. The unique connection keeps a repeated call from doubling the reaction.
  this->qvtkConnect(node, vtkKivoNode::HierarchyModifiedEvent, SLOT(onKivoNodeModified(vtkObject*)),
                    0.0f, Qt::UniqueConnection);
}

//----------------------------------------------------------------------------
Qt::ItemFlags qKivoSceneHierarchyModel::nodeFlags(vtkKivoNode* node, int column) const
{
  Qt::ItemFlags flags = this->qKivoSceneModel::nodeFlags(node, column);
  vtkKivoHierarchyNode* hierarchyNode = vtkKivoHierarchyNode::SafeDownCast(node);
  // Ordinary nodes, and hierarchy nodes this model does not take as parents, keep the base flags
  // and get no check box from here.
  if (!hierarchyNode || !this->canBeAParent(node))
  {
    return flags;
  }
  // A hierarchy node standing for another node, or one that takes a single
  // child and has it, takes no more.
  if (hierarchyNode->GetAssociatedNode() ||
      (!hierarchyNode->GetAllowMultipleChildren() && hierarchyNode->GetNumberOfChildrenNodes() > 0))
  {
    flags &= ~Qt::ItemIsDropEnabled;
  }
  if (column == this->expandColumn())
  {
    flags |= Qt::ItemIsUserCheckable;
  }
  return flags;
}

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModel::updateItemDataFromNode(QStandardItem* item, vtkKivoNode* node,
                                                      int column)
{
  this->qKivoSceneModel::updateItemDataFromNode(item, node, column);
  if (column != this->expandColumn() || !node->IsA("vtkKivoHierarchyNode"))
  {
    return;
  }
  if (vtkKivoDisplayableHierarchyNode* displayableHierarchyNode =
        vtkKivoDisplayableHierarchyNode::SafeDownCast(node))
  {
    // The box is the reverse of the expanded state: an expanded node is shown unchecked, a
    // collapsed one checked. updateNodeFromItemData() turns it back the same way, so the two must
    // change together.
    item->setCheckState(displayableHierarchyNode->GetExpanded() ? Qt::Unchecked : Qt::Checked);
  }
  item->setToolTip(tr("Checked: Force color to children"));
}

//----------------------------------------------------------------------------
void qKivoSceneHierarchyModel::updateNodeFromItemData(vtkKivoNode* node, QStandardItem* item)
{
  this->qKivoSceneModel::updateNodeFromItemData(node, item);
  vtkKivoDisplayableHierarchyNode* displayableHierarchyNode =
    vtkKivoDisplayableHierarchyNode::SafeDownCast(node);
  if (displayableHierarchyNode && item->column() == this->expandColumn())
  {
    // Qt::Unchecked is 0 and gives expanded 1; Qt::Checked is 2 and gives 0.
    displayableHierarchyNode->SetExpanded(item->data(Qt::CheckStateRole).toInt() == 0 ? 1 : 0);
  }
}

//----------------------------------------------------------------------------
int qKivoSceneHierarchyModel::maxColumnId() const
{
  Q_D(const qKivoSceneHierarchyModel);
  // The expand column takes part, so a column beyond those of the base still counts: 3 against a
  // base maximum of 1 answers 3.
  return qMax(this->qKivoSceneModel::maxColumnId(), d->ExpandColumn);
}

#include "moc_qKivoSceneHierarchyModel.cpp"
