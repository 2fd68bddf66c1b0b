/*
 * Upgrades the base filter's refusal of a hierarchy node that has an associated node to
 * RejectAndWatch, so that filterAcceptsRow() keeps the row hidden but can still have the scene
 * model observe the node.
 */
#include "qKivoSortFilterHierarchyProxyModel.h"

#include <vtkKivoHierarchyNode.h>

//----------------------------------------------------------------------------
qKivoSortFilterHierarchyProxyModel::qKivoSortFilterHierarchyProxyModel(QObject* parent)
  : qKivoSortFilterProxyModel(parent)
{
}

//----------------------------------------------------------------------------
qKivoSortFilterHierarchyProxyModel::~qKivoSortFilterHierarchyProxyModel() = default;

//----------------------------------------------------------------------------
qKivoSortFilterProxyModel::FilterAnswer qKivoSortFilterHierarchyProxyModel::filterAcceptsNode(
  vtkKivoNode* node) const
{
  const FilterAnswer answer = this->qKivoSortFilterProxyModel::filterAcceptsNode(node);
  // Both accepting answers pass through unchanged, as does the answer for a null node.
  if (!node || answer == Accept || answer == AcceptIfTextMatches)
  {
    return answer;
  }
  vtkKivoHierarchyNode* hierarchyNode = vtkKivoHierarchyNode::SafeDownCast(node);
  if (hierarchyNode && hierarchyNode->GetAssociatedNode())
  {
    return RejectAndWatch;
  }
  return answer;
}

#include "moc_qKivoSortFilterHierarchyProxyModel.cpp"
