/*
 * Adds a menu action that hands the current item and its branch to the generic node export dialog.
 * The slot behind the action asks the plugin handler for the current item when it is triggered, so
 * nothing is remembered from the time the menu was shown. It gathers the IDs of storable data
 * nodes below that item, has the private helper climb from each of them back to the item, and
 * passes the lists and the resulting paths on as dialog properties. The hierarchy is only read,
 * and a failed climb ends the export before the dialog opens.
 */
#include "qOrvexSubjectHierarchyExportPlugin.h"

#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "qOrvexApplication.h"
#include "qOrvexIOManager.h"

#include "vtkKivoStorableNode.h"
#include "vtkKivoSubjectHierarchyNode.h"

#include <QAction>
#include <QDebug>

#include <vector>

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyExportPluginPrivate : public QObject
{
public:
  /// Fills \a path with the names of the item's ancestors, nearest first, up to and including
  /// \a ancestorID; false (logged) when the chain of parents never reaches it.
  static bool getSubjectHierarchyPath(vtkKivoSubjectHierarchyNode* shNode, vtkIdType itemID,
                                      vtkIdType ancestorID, QStringList& path);

  // Created with the plugin as its QObject parent, which deletes it; this class only keeps the
  // pointer.
  QAction* ExportAction = nullptr;
};

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyExportPluginPrivate::getSubjectHierarchyPath(
  vtkKivoSubjectHierarchyNode* shNode, vtkIdType itemID, vtkIdType ancestorID, QStringList& path)
{
  // With S containing A, A containing B and B containing C, a call for C and ancestor A stops at S
  // and yields [B, A]; a call for B yields [A]. On failure the list may hold the names gathered so
  // far, so it is usable only when true is returned.
  path.clear();
  // Stopping at the parent of the ancestor, not at the ancestor, is what puts the ancestor's own
  // name in the path. If the ancestor has no parent, this is INVALID_ITEM_ID and the loop
  // condition ends the climb before the error check inside the loop is reached.
  const vtkIdType stopItemID = shNode->GetItemParent(ancestorID);
  QList<vtkIdType> visitedItemIDs;
  for (vtkIdType currentItemID = shNode->GetItemParent(itemID); currentItemID != stopItemID;
       currentItemID = shNode->GetItemParent(currentItemID))
  {
    if (currentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
    {
      qCritical().noquote() << Q_FUNC_INFO
                            << "failed while getting chain of parents from subject hierarchy item"
                            << itemID << "to subject hierarchy item" << ancestorID
                            << ": encountered item ID 0 before reaching" << ancestorID;
      return false;
    }
    // A cycle in the parent links would otherwise keep this loop running for ever while the path
    // grew.
    if (visitedItemIDs.contains(currentItemID))
    {
      qCritical().noquote() << Q_FUNC_INFO
                            << "failed while getting chain of parents from subject hierarchy item"
                            << itemID << "to subject hierarchy item" << ancestorID
                            << ": encountered item ID" << currentItemID << "twice.";
      return false;
    }
    visitedItemIDs << currentItemID;
    path << QString::fromStdString(shNode->GetItemName(currentItemID));
  }
  return true;
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyExportPlugin::qOrvexSubjectHierarchyExportPlugin(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchyExportPluginPrivate)
{
  this->m_Name = QStringLiteral("Export");
  Q_D(qOrvexSubjectHierarchyExportPlugin);
  d->ExportAction = new QAction(tr("Export to file..."), this);
  d->ExportAction->setToolTip(tr("Export this node to a file"));
  this->setActionPosition(d->ExportAction, SectionDefault, 3);
  connect(d->ExportAction, &QAction::triggered, this,
          &qOrvexSubjectHierarchyExportPlugin::exportItems);
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyExportPlugin::~qOrvexSubjectHierarchyExportPlugin() = default;

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyExportPlugin::itemContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyExportPlugin);
  return { d->ExportAction };
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyExportPlugin::sceneContextMenuActions() const
{
  // Both menus share the one action object, so either of them ends in exportItems, which works on
  // the handler's current item.
  return this->itemContextMenuActions();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyExportPlugin::showContextMenuActionsForItem(vtkIdType itemID)
{
  // This method only turns the action on; each early return leaves its visibility as it was.
  Q_D(qOrvexSubjectHierarchyExportPlugin);
  vtkKivoSubjectHierarchyNode* shNode = this->subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    return;
  }
  const vtkIdType parentItemID = shNode->GetItemParent(itemID);
  // The parent is compared with INVALID_ITEM_ID first, so that an item without a parent skips the
  // virtual branch query. The test looks at the direct parent.
  if (parentItemID != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID &&
      shNode->IsItemVirtualBranchParent(parentItemID))
  {
    return;
  }
  // Either condition is enough: a plain folder has no storable node of its own but can still be
  // exported for what it contains.
  if (vtkKivoStorableNode::SafeDownCast(shNode->GetItemDataNode(itemID)) ||
      shNode->GetNumberOfItemChildren(itemID, false) > 0)
  {
    d->ExportAction->setVisible(true);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyExportPlugin::exportItems()
{
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  vtkKivoSubjectHierarchyNode* shNode = this->subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  const vtkIdType currentItemID = handler->currentItem();
  if (currentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid current subject hierarchy item!";
    return;
  }

  // Direct children and the whole branch are collected separately, so that the dialog receives
  // both sets. Items whose data node is missing or not storable are left out of both lists.
  QStringList nonRecursiveNodeIDs;
  std::vector<vtkIdType> childItemIDs;
  shNode->GetItemChildren(currentItemID, childItemIDs, false);
  for (vtkIdType childItemID : childItemIDs)
  {
    if (auto* node = vtkKivoStorableNode::SafeDownCast(shNode->GetItemDataNode(childItemID)))
    {
      nonRecursiveNodeIDs << QString::fromUtf8(node->GetID());
    }
  }

  QStringList recursiveNodeIDs;
  QVariantHash hierarchyPaths;
  std::vector<vtkIdType> descendantItemIDs;
  shNode->GetItemChildren(currentItemID, descendantItemIDs, true);
  for (vtkIdType descendantItemID : descendantItemIDs)
  {
    auto* node = vtkKivoStorableNode::SafeDownCast(shNode->GetItemDataNode(descendantItemID));
    if (!node)
    {
      continue;
    }
    const QString nodeID = QString::fromUtf8(node->GetID());
    recursiveNodeIDs << nodeID;
    QStringList path;
    // One item that cannot be traced back to the current item cancels the whole export, so the
    // dialog is not opened with a node that lacks its path.
    if (!qOrvexSubjectHierarchyExportPluginPrivate::getSubjectHierarchyPath(
          shNode, descendantItemID, currentItemID, path))
    {
      qCritical().noquote() << Q_FUNC_INFO << "failed: unable to ascend from subject hierarchy item"
                            << descendantItemID << "to item" << currentItemID;
      return;
    }
    hierarchyPaths[nodeID] = path;
  }

  qOrvexIO::IOProperties properties;
  // The chosen item's own node gets an empty path, since no item lies between it and itself. For
  // an item without a storable node, "selectedNodeID" is not set at all.
  if (auto* node = vtkKivoStorableNode::SafeDownCast(shNode->GetItemDataNode(currentItemID)))
  {
    const QString nodeID = QString::fromUtf8(node->GetID());
    properties["selectedNodeID"] = nodeID;
    hierarchyPaths[nodeID] = QStringList();
  }
  // Empty lists are not stored, so a missing key stands for "none"; the path table below is set
  // even when it is empty.
  if (!nonRecursiveNodeIDs.isEmpty())
  {
    properties["childIdsNonrecursive"] = nonRecursiveNodeIDs;
  }
  if (!recursiveNodeIDs.isEmpty())
  {
    properties["childIdsRecursive"] = recursiveNodeIDs;
  }
  properties["nodeIdToSubjectHierarchyPath"] = hierarchyPaths;

  qOrvexApplication* application = qOrvexApplication::application();
  if (!application || !application->ioManager())
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": No IO manager to open the export dialog";
    return;
  }
  application->ioManager()->openDialog("GenericNodeExport", qOrvexFileDialog::Write, properties);
}
