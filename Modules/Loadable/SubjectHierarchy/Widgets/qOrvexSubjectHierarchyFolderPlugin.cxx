/*
 * Makes folders usable in the subject hierarchy tree: it claims them, creates them, and stores
 * their colour, visibility and "apply to children" flag in a display node. That node is made
 * lazily: setters go through createDisplayNodeForItem, while getters fall back to defaults and
 * create nothing. The actions work on the plugin handler's current item and current tree view, so
 * these must be set before an action is triggered. Menu code copies the stored state into the
 * checkable actions with their signals blocked, because their toggled slots write back to the item
 * or the view. The list of tree views in the private class decides where "Show empty folders" is
 * offered.
 */
#include "qOrvexSubjectHierarchyFolderPlugin.h"

#include "qKivoSortFilterSubjectHierarchyProxyModel.h"
#include "qKivoSubjectHierarchyModel.h"
#include "qKivoSubjectHierarchyTreeView.h"
#include "qOrvexSubjectHierarchyDefaultPlugin.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "vtkKivoFolderDisplayNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSubjectHierarchyConstants.h"
#include "vtkKivoSubjectHierarchyNode.h"

#include <vtkNew.h>

#include <QAction>
#include <QDebug>
#include <QSignalBlocker>

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyFolderPluginPrivate : public QObject
{
  // Gives this class q_func(), which the Q_Q macro in its methods uses to reach the plugin through
  // q_ptr.
  Q_DECLARE_PUBLIC(qOrvexSubjectHierarchyFolderPlugin);

protected:
  // Back pointer to the plugin that owns this object through d_ptr; it is not deleted here.
  qOrvexSubjectHierarchyFolderPlugin* const q_ptr;

public:
  qOrvexSubjectHierarchyFolderPluginPrivate(qOrvexSubjectHierarchyFolderPlugin& object);
  void init();
  /// Checks "Apply color to all children" for the item, without signalling, and shows it.
  void showApplyColorToBranchAction(vtkIdType itemID);

  QIcon FolderIcon;
  // The four actions are created in init() with the plugin as QObject parent, so the plugin
  // deletes them and this class only points to them.
  QAction* CreateFolderAction = nullptr;
  QAction* CreateChildFolderAction = nullptr;
  QAction* ApplyColorToBranchAction = nullptr;
  QAction* ShowEmptyFoldersAction = nullptr;
  // Attribute that marks a display node as made by createDisplayNodeForItem. It is written there
  // and looked up in addNodeToSubjectHierarchy, so both must go on using this one field.
  QString FolderMarkerAttributeName;
  /// Tree views in which an empty folder was created; only compared, never dereferenced.
  QList<qKivoSubjectHierarchyTreeView*> TreeViewsWithEmptyFolders;
};

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyFolderPluginPrivate::qOrvexSubjectHierarchyFolderPluginPrivate(
  qOrvexSubjectHierarchyFolderPlugin& object)
  : q_ptr(&object)
  , FolderIcon(QIcon(":Icons/Folder.png"))
  , FolderMarkerAttributeName(QStringLiteral("SubjectHierarchy.") +
                              vtkKivoSubjectHierarchyConstants::GetSubjectHierarchyLevelFolder())
{
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyFolderPluginPrivate::init()
{
  // Runs from the plugin's constructor body and not from this class's constructor, because it uses
  // the plugin as a parent, as a signal receiver and for setActionPosition, which need its base
  // class to be constructed.
  Q_Q(qOrvexSubjectHierarchyFolderPlugin);
  using Plugin = qOrvexSubjectHierarchyFolderPlugin;

  this->CreateFolderAction = new QAction(Plugin::tr("Create new folder"), q);
  q->setActionPosition(this->CreateFolderAction, Plugin::SectionFolder, 5);
  QObject::connect(this->CreateFolderAction, &QAction::triggered, q,
                   &Plugin::createFolderUnderScene);

  this->CreateChildFolderAction = new QAction(Plugin::tr("Create child folder"), q);
  q->setActionPosition(this->CreateChildFolderAction, Plugin::SectionFolder, 6);
  QObject::connect(this->CreateChildFolderAction, &QAction::triggered, q,
                   &Plugin::createFolderUnderCurrentNode);

  this->ApplyColorToBranchAction = new QAction(Plugin::tr("Apply color to all children"), q);
  this->ApplyColorToBranchAction->setToolTip(
    Plugin::tr("If on, then children items will inherit the display properties (e.g. color or "
               "opacity) set to the folder"));
  this->ApplyColorToBranchAction->setCheckable(true);
  q->setActionPosition(this->ApplyColorToBranchAction, Plugin::SectionFolder, 7);
  // This is connected to toggled, not triggered, so a setChecked call from code that changes the
  // state would reach the slot too. Code that only mirrors stored state must block the action's
  // signals first; the same holds for the "Show empty folders" action below.
  QObject::connect(this->ApplyColorToBranchAction, &QAction::toggled, q,
                   &Plugin::onApplyColorToBranchToggled);

  this->ShowEmptyFoldersAction = new QAction(Plugin::tr("Show empty folders"), q);
  this->ShowEmptyFoldersAction->setToolTip(
    Plugin::tr("If on, then folders that do not contain nodes (allowed by any filter) are shown, "
               "otherwise not"));
  this->ShowEmptyFoldersAction->setCheckable(true);
  q->setActionPosition(this->ShowEmptyFoldersAction, Plugin::SectionFolder, 8);
  QObject::connect(this->ShowEmptyFoldersAction, &QAction::toggled, q,
                   &Plugin::onShowEmptyFoldersToggled);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyFolderPluginPrivate::showApplyColorToBranchAction(vtkIdType itemID)
{
  Q_Q(qOrvexSubjectHierarchyFolderPlugin);
  // Without the blocker, showing the menu could change data. Suppose the action is still checked
  // from an earlier item and this item has the flag off: setChecked(false) would emit toggled, and
  // the slot would write the flag to the current item, creating a display node for it if it had
  // none.
  QSignalBlocker blocker(this->ApplyColorToBranchAction);
  this->ApplyColorToBranchAction->setChecked(q->isApplyColorToBranchEnabledForItem(itemID));
  this->ApplyColorToBranchAction->setVisible(true);
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyFolderPlugin::qOrvexSubjectHierarchyFolderPlugin(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchyFolderPluginPrivate(*this))
{
  this->m_Name = QStringLiteral("Folder");
  Q_D(qOrvexSubjectHierarchyFolderPlugin);
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyFolderPlugin::~qOrvexSubjectHierarchyFolderPlugin() = default;

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchyFolderPlugin::canOwnSubjectHierarchyItem(vtkIdType itemID) const
{
  // The value is a confidence. An item of the folder level gives 1.0, an item with some other
  // non-empty level gives 0.5, and an item with an empty level gives 0.0. The scene item is
  // refused before its level is read.
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Input item is invalid";
    return 0.0;
  }
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyFolderPlugin::subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode || itemID == shNode->GetSceneItemID())
  {
    return 0.0;
  }
  const std::string level = shNode->GetItemLevel(itemID);
  if (level == vtkKivoSubjectHierarchyConstants::GetSubjectHierarchyLevelFolder())
  {
    return 1.0;
  }
  // The middle value claims levelled items while leaving room for a plugin that answers with more
  // than 0.5.
  return level.empty() ? 0.0 : 0.5;
}

//-----------------------------------------------------------------------------
const QString qOrvexSubjectHierarchyFolderPlugin::roleForPlugin() const
{
  // Takes no item argument, so the answer depends on the handler's current item. Items claimed at
  // 0.5 are not folders and also get "Error!", though without a log entry.
  const vtkIdType currentItemID = qOrvexSubjectHierarchyPluginHandler::instance()->currentItem();
  if (currentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid current node";
    return QStringLiteral("Error!");
  }
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyFolderPlugin::subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (shNode &&
      shNode->IsItemLevel(currentItemID,
                          vtkKivoSubjectHierarchyConstants::GetSubjectHierarchyLevelFolder()))
  {
    return QStringLiteral("Folder");
  }
  return QStringLiteral("Error!");
}

//-----------------------------------------------------------------------------
QIcon qOrvexSubjectHierarchyFolderPlugin::icon(vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyFolderPlugin);
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Input item is invalid";
    return QIcon();
  }
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyFolderPlugin::subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  // Only the folder level has an icon here; an item claimed at the lower confidence gets a null
  // QIcon.
  if (shNode && shNode->IsItemLevel(
                  itemID, vtkKivoSubjectHierarchyConstants::GetSubjectHierarchyLevelFolder()))
  {
    return d->FolderIcon;
  }
  return QIcon();
}

//-----------------------------------------------------------------------------
QIcon qOrvexSubjectHierarchyFolderPlugin::visibilityIcon(int visible)
{
  // Folders have no visibility icons of their own; the default plugin supplies them, and it
  // handles editProperties in the same way.
  return qOrvexSubjectHierarchyPluginHandler::instance()->defaultPlugin()->visibilityIcon(visible);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyFolderPlugin::editProperties(vtkIdType itemID)
{
  qOrvexSubjectHierarchyPluginHandler::instance()->defaultPlugin()->editProperties(itemID);
}

//-----------------------------------------------------------------------------
vtkKivoDisplayNode* qOrvexSubjectHierarchyFolderPlugin::displayNodeForItem(vtkIdType itemID) const
{
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid input item";
    return nullptr;
  }
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyFolderPlugin::subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  // The cast gives null both for an item without a data node and for one whose data node is of
  // another kind. createDisplayNodeForItem tells these two cases apart with a second look at the
  // data node.
  return shNode ? vtkKivoDisplayNode::SafeDownCast(shNode->GetItemDataNode(itemID)) : nullptr;
}

//-----------------------------------------------------------------------------
vtkKivoDisplayNode* qOrvexSubjectHierarchyFolderPlugin::createDisplayNodeForItem(vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyFolderPlugin);
  // An existing display node of whatever class is returned as it is, so the result need not be a
  // folder display node; callers that need one must cast and check, as
  // setApplyColorToBranchEnabledForItem does.
  if (vtkKivoDisplayNode* displayNode = this->displayNodeForItem(itemID))
  {
    return displayNode;
  }
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyPluginHandler::instance()->subjectHierarchyNode();
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID || !shNode || !shNode->GetScene())
  {
    return nullptr;
  }
  // An item has one data node, so attaching a display node here would replace the one it already
  // has. The call is refused instead, and the caller gets null.
  if (shNode->GetItemDataNode(itemID))
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Item " << itemID
      << " is already associated to a data node, but it is not a display node";
    return nullptr;
  }
  vtkNew<vtkKivoFolderDisplayNode> displayNode;
  displayNode->SetName(shNode->GetItemName(itemID).c_str());
  displayNode->SetHideFromEditors(0);
  // The marker must be set before AddNode. If adding the node leads to addNodeToSubjectHierarchy
  // being called for it, the marker is what tells that method not to make a second item.
  displayNode->SetAttribute(d->FolderMarkerAttributeName.toUtf8().constData(), "1");
  shNode->GetScene()->AddNode(displayNode);
  // Until this call the item and the new node are not linked, and displayNodeForItem would still
  // return null for the item.
  shNode->SetItemDataNode(itemID, displayNode);
  shNode->ItemModified(itemID);
  // The vtkNew gives up its reference on return, so the pointer stays valid through references
  // held elsewhere. Callers do not own it and must not delete it.
  return displayNode;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyFolderPlugin::setDisplayVisibility(vtkIdType itemID, int visible)
{
  // Even setting an item to visible creates the node, although getDisplayVisibility already
  // reports 1 without one. Nothing happens when no node can be made.
  if (vtkKivoDisplayNode* displayNode = this->createDisplayNodeForItem(itemID))
  {
    displayNode->SetVisibility(visible);
  }
}

//-----------------------------------------------------------------------------
int qOrvexSubjectHierarchyFolderPlugin::getDisplayVisibility(vtkIdType itemID) const
{
  vtkKivoDisplayNode* displayNode = this->displayNodeForItem(itemID);
  return displayNode ? displayNode->GetVisibility() : 1;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyFolderPlugin::setDisplayColor(vtkIdType itemID, QColor color,
                                                         QMap<int, QVariant>)
{
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid input item";
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyFolderPlugin::subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  QMap<int, QVariant> dummyMetaData;
  // An unchanged colour returns early, so no node is created and the branch flag is left alone. An
  // item without a display node reports (0, 0, 0, 0), which differs from opaque black (0, 0, 0,
  // 255), so black can still be set on a new folder.
  if (color == this->getDisplayColor(itemID, dummyMetaData))
  {
    return;
  }
  vtkKivoDisplayNode* displayNode = this->createDisplayNodeForItem(itemID);
  if (!displayNode)
  {
    return;
  }
  // Components are passed as fractions from 0 to 1: QColor(255, 128, 0) becomes 1.0, about 0.502
  // and 0.0. Alpha is not passed on, and getDisplayColor reports 1.0 for it.
  displayNode->SetColor(color.redF(), color.greenF(), color.blueF());
  shNode->ItemModified(itemID);
  // Choosing a colour also turns on "Apply color to all children". A user who switched it off gets
  // it switched on again with the next different colour.
  if (!this->isApplyColorToBranchEnabledForItem(itemID))
  {
    this->setApplyColorToBranchEnabledForItem(itemID, true);
  }
}

//-----------------------------------------------------------------------------
QColor qOrvexSubjectHierarchyFolderPlugin::getDisplayColor(
  vtkIdType itemID, QMap<int, QVariant>& terminologyMetaData) const
{
  // Fully transparent black stands for "no colour" on each path that cannot supply one.
  const QColor transparent(0, 0, 0, 0);
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid input item";
    return transparent;
  }
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyFolderPlugin::subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return transparent;
  }
  vtkKivoScene* scene = shNode->GetScene();
  if (!scene)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid Kivo scene";
    return transparent;
  }
  // Comparing with the full mask requires all bits of ImportState to be set, which stays correct
  // if that state is made of several bits. During an import the method returns before it touches
  // the metadata or the display node.
  if ((scene->GetStates() & vtkKivoScene::ImportState) == vtkKivoScene::ImportState)
  {
    return transparent;
  }
  // Clearing first keeps entries from an earlier item out of the caller's map. The map is filled
  // before the display node is looked up, so an item without a colour still gets its name in it;
  // the earlier returns leave the map as the caller passed it.
  terminologyMetaData.clear();
  terminologyMetaData[qKivoSubjectHierarchyModel::TerminologyNameRole] =
    QString::fromStdString(shNode->GetItemName(itemID));
  terminologyMetaData[qKivoSubjectHierarchyModel::TerminologyNameAutoGeneratedRole] = false;
  terminologyMetaData[qKivoSubjectHierarchyModel::TerminologyColorAutoGeneratedRole] = true;
  vtkKivoDisplayNode* displayNode = this->displayNodeForItem(itemID);
  if (!displayNode)
  {
    return transparent;
  }
  double* color = displayNode->GetColor();
  return QColor::fromRgbF(color[0], color[1], color[2], 1.0);
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyFolderPlugin::isApplyColorToBranchEnabledForItem(vtkIdType itemID) const
{
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid input item";
    return false;
  }
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyFolderPlugin::subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  // Asking never creates a node: an item without a folder display node simply counts as not
  // applying its colour to the branch.
  auto* folderDisplayNode =
    shNode ? vtkKivoFolderDisplayNode::SafeDownCast(shNode->GetItemDataNode(itemID)) : nullptr;
  return folderDisplayNode && folderDisplayNode->GetApplyDisplayPropertiesOnBranch();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyFolderPlugin::setApplyColorToBranchEnabledForItem(vtkIdType itemID,
                                                                             bool enabled)
{
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid input item";
    return;
  }
  if (!qOrvexSubjectHierarchyFolderPlugin::subjectHierarchyNodeOrLog(Q_FUNC_INFO))
  {
    return;
  }
  // Storing either value needs a node, so switching the flag off on an item without one creates it
  // too. The cast fails, and the error is logged, when no node could be made or the item holds a
  // display node of another class.
  auto* folderDisplayNode =
    vtkKivoFolderDisplayNode::SafeDownCast(this->createDisplayNodeForItem(itemID));
  if (!folderDisplayNode)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to get folder display node for item " << itemID;
    return;
  }
  folderDisplayNode->SetApplyDisplayPropertiesOnBranch(enabled);
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyFolderPlugin::itemContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyFolderPlugin);
  return { d->CreateChildFolderAction, d->ShowEmptyFoldersAction };
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyFolderPlugin::sceneContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyFolderPlugin);
  return { d->CreateFolderAction, d->ApplyColorToBranchAction, d->ShowEmptyFoldersAction };
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyFolderPlugin::visibilityContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyFolderPlugin);
  // The same action object is used for each item, so its check mark has to be refreshed by
  // showVisibilityContextMenuActionsForItem before the menu is used.
  return { d->ApplyColorToBranchAction };
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyFolderPlugin::showContextMenuActionsForItem(vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyFolderPlugin);
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyFolderPlugin::subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  // The scene item is handled first and apart from the rest, because it gets "Create new folder"
  // while other items get "Create child folder".
  if (itemID == shNode->GetSceneItemID())
  {
    d->CreateFolderAction->setVisible(true);
    this->updateShowEmptyFoldersAction();
    return;
  }
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    return;
  }
  // Offered for every valid item except the scene, whether or not this plugin could own it.
  d->CreateChildFolderAction->setVisible(true);
  this->updateShowEmptyFoldersAction();
  if (this->canOwnSubjectHierarchyItem(itemID) != 0.0)
  {
    d->showApplyColorToBranchAction(itemID);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyFolderPlugin::showVisibilityContextMenuActionsForItem(vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyFolderPlugin);
  // The order of the tests matters: canOwnSubjectHierarchyItem logs an error for an invalid ID, so
  // that case is sorted out first. Any confidence above zero passes, including the 0.5 of items
  // that are not folders.
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID ||
      !qOrvexSubjectHierarchyFolderPlugin::subjectHierarchyNodeOrLog(Q_FUNC_INFO) ||
      this->canOwnSubjectHierarchyItem(itemID) == 0.0)
  {
    return;
  }
  d->showApplyColorToBranchAction(itemID);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyFolderPlugin::updateShowEmptyFoldersAction()
{
  Q_D(qOrvexSubjectHierarchyFolderPlugin);
  qKivoSubjectHierarchyTreeView* treeView =
    qOrvexSubjectHierarchyPluginHandler::instance()->currentTreeView();
  // Without a view and its proxy model there is no filter setting to show or change, so the action
  // is hidden.
  if (!treeView || !treeView->sortFilterProxyModel())
  {
    d->ShowEmptyFoldersAction->setVisible(false);
    return;
  }
  // The check mark is only copied from the view's filter; unblocked, a change would run
  // onShowEmptyFoldersToggled and write the value straight back to the filter.
  QSignalBlocker blocker(d->ShowEmptyFoldersAction);
  d->ShowEmptyFoldersAction->setChecked(
    treeView->sortFilterProxyModel()->showEmptyHierarchyItems());
  // Offered only in views recorded as having had an empty folder created in them. Views are not
  // taken off the list here, so the action remains available after such a folder has been filled.
  d->ShowEmptyFoldersAction->setVisible(d->TreeViewsWithEmptyFolders.contains(treeView));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyFolderPlugin::emptyFolderCreatedFromTreeView(
  qKivoSubjectHierarchyTreeView* treeView)
{
  Q_D(qOrvexSubjectHierarchyFolderPlugin);
  // Keeps each view in the list once, however many folders are created from it.
  if (!d->TreeViewsWithEmptyFolders.contains(treeView))
  {
    d->TreeViewsWithEmptyFolders << treeView;
  }
}

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchyFolderPlugin::canAddNodeToSubjectHierarchy(vtkKivoNode* node,
                                                                        vtkIdType) const
{
  if (!node)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Input node is NULL";
    return 0.0;
  }
  // IsA also accepts subclasses of the folder display node. The proposed parent plays no part in
  // the answer.
  return node->IsA("vtkKivoFolderDisplayNode") ? 1.0 : 0.0;
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyFolderPlugin::addNodeToSubjectHierarchy(vtkKivoNode* node,
                                                                   vtkIdType parentItemID)
{
  Q_D(qOrvexSubjectHierarchyFolderPlugin);
  // Only the presence of the attribute counts, not its value. A folder display node without it, or
  // a null node, goes on to the base class.
  if (node && node->GetAttribute(d->FolderMarkerAttributeName.toUtf8().constData()))
  {
    // Attached to its folder item by createDisplayNodeForItem
    return true;
  }
  return this->Superclass::addNodeToSubjectHierarchy(node, parentItemID);
}

//-----------------------------------------------------------------------------
vtkIdType qOrvexSubjectHierarchyFolderPlugin::createFolderUnderItem(vtkIdType parentItemID)
{
  Q_D(qOrvexSubjectHierarchyFolderPlugin);
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  if (!handler->kivoScene())
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid Kivo scene";
    return vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  }
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyFolderPlugin::subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  }
  // The level name is appended to "New" and the result made unique, so several folders created in
  // a row get different names.
  const std::string name = shNode->GenerateUniqueItemName(
    std::string("New") + vtkKivoSubjectHierarchyConstants::GetSubjectHierarchyLevelFolder());
  const vtkIdType folderItemID = shNode->CreateFolderItem(parentItemID, name);
  emit this->requestExpandItem(folderItemID);
  if (qKivoSubjectHierarchyTreeView* treeView = handler->currentTreeView())
  {
    // A new folder has no children, so a filter that hides empty items would hide it at once; the
    // view is switched to showing them, and the recording below makes the action for hiding them
    // again available there.
    if (treeView->sortFilterProxyModel())
    {
      treeView->sortFilterProxyModel()->setShowEmptyHierarchyItems(true);
    }
    if (!d->TreeViewsWithEmptyFolders.contains(treeView))
    {
      d->TreeViewsWithEmptyFolders << treeView;
    }
  }
  return folderItemID;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyFolderPlugin::createFolderUnderScene()
{
  if (vtkKivoSubjectHierarchyNode* shNode =
        qOrvexSubjectHierarchyFolderPlugin::subjectHierarchyNodeOrLog(Q_FUNC_INFO))
  {
    this->createFolderUnderItem(shNode->GetSceneItemID());
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyFolderPlugin::createFolderUnderCurrentNode()
{
  const vtkIdType currentItemID = qOrvexSubjectHierarchyPluginHandler::instance()->currentItem();
  // The item is read when the action is triggered; an invalid one is stopped here, since
  // createFolderUnderItem passes its parent ID on without checking it.
  if (currentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid current node";
    return;
  }
  this->createFolderUnderItem(currentItemID);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyFolderPlugin::onApplyColorToBranchToggled(bool on)
{
  if (!qOrvexSubjectHierarchyFolderPlugin::subjectHierarchyNodeOrLog(Q_FUNC_INFO))
  {
    return;
  }
  // The toggled signal carries only the new state, so the item comes from the handler. It must be
  // the item for which the check mark was last refreshed.
  const vtkIdType currentItemID = qOrvexSubjectHierarchyPluginHandler::instance()->currentItem();
  if (currentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid current item";
    return;
  }
  this->setApplyColorToBranchEnabledForItem(currentItemID, on);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyFolderPlugin::onShowEmptyFoldersToggled(bool on)
{
  qKivoSubjectHierarchyTreeView* treeView =
    qOrvexSubjectHierarchyPluginHandler::instance()->currentTreeView();
  if (!treeView || !treeView->sortFilterProxyModel())
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to access current subject hierarchy tree view";
    return;
  }
  // The setting is kept in the view's proxy model and not in this plugin, so each view has its
  // own, and updateShowEmptyFoldersAction reads it back from there.
  treeView->sortFilterProxyModel()->setShowEmptyHierarchyItems(on);
}
