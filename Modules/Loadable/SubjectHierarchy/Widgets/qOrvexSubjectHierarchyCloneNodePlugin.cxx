/*
 * Provides one menu action that duplicates the handler's current subject hierarchy item. Showing
 * the action and running it are separate steps: showContextMenuActionsForItem() decides from the
 * item it is given, while the triggered slot asks the handler for the current item at the moment
 * of the click. The copying itself is left to the module logic; the slot checks that a hierarchy
 * and a current item exist, logs a failed copy and then asks the trees to filter again.
 */
#include "qOrvexSubjectHierarchyCloneNodePlugin.h"

#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkOrvexSubjectHierarchyModuleLogic.h"

#include <QAction>
#include <QDebug>

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyCloneNodePluginPrivate : public QObject
{
public:
  // Created in the plug-in's constructor with the plug-in as Qt parent, which deletes it; this is
  // only a pointer to it.
  QAction* CloneItemAction = nullptr;
};

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyCloneNodePlugin::qOrvexSubjectHierarchyCloneNodePlugin(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchyCloneNodePluginPrivate)
{
  // Assigned directly because setName() refuses every change.
  this->m_Name = QStringLiteral("CloneNode");
  Q_D(qOrvexSubjectHierarchyCloneNodePlugin);
  d->CloneItemAction = new QAction(tr("Clone"), this);
  d->CloneItemAction->setToolTip(
    tr("Clone this item and its data node if any along with display and storage options"));
  // With no weight given, the stored position is exactly SectionNode, -100.
  this->setActionPosition(d->CloneItemAction, SectionNode);
  connect(d->CloneItemAction, &QAction::triggered, this,
          &qOrvexSubjectHierarchyCloneNodePlugin::cloneCurrentItem);
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyCloneNodePlugin::~qOrvexSubjectHierarchyCloneNodePlugin() = default;

//-----------------------------------------------------------------------------
QString qOrvexSubjectHierarchyCloneNodePlugin::getCloneNodeNamePostfix()
{
  return QString::fromUtf8(vtkOrvexSubjectHierarchyModuleLogic::CLONED_NODE_NAME_POSTFIX);
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyCloneNodePlugin::itemContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyCloneNodePlugin);
  return { d->CloneItemAction };
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCloneNodePlugin::showContextMenuActionsForItem(vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyCloneNodePlugin);
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyCloneNodePlugin::subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID || itemID == shNode->GetSceneItemID())
  {
    return;
  }
  const vtkIdType parentItemID = shNode->GetItemParent(itemID);
  // Only the direct parent is tested. An item without a valid parent counts as outside a virtual
  // branch, and the short circuit keeps the invalid ID from reaching IsItemVirtualBranchParent().
  // The action is only ever switched on here, so the caller must have hidden it beforehand.
  if (parentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID ||
      !shNode->IsItemVirtualBranchParent(parentItemID))
  {
    d->CloneItemAction->setVisible(true);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyCloneNodePlugin::cloneCurrentItem()
{
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyCloneNodePlugin::subjectHierarchyNodeOrLog(Q_FUNC_INFO);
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
  // An invalid ID as the result is the sign of failure. It is logged with the source item's ID and
  // name, and the filter request below is sent in either case.
  if (vtkOrvexSubjectHierarchyModuleLogic::CloneSubjectHierarchyItem(
        shNode, currentItemID, nullptr) == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to clone subject hierarchy item (ID:" << currentItemID
      << ", name:" << QString::fromStdString(shNode->GetItemName(currentItemID)) << ")";
  }
  // A new item is filtered like the others in every tree
  emit this->requestInvalidateFilter();
}
