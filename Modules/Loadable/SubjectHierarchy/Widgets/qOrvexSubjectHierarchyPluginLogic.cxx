/*
 * Keeps the subject hierarchy in step with the scene and serves the context menu of the views.
 * Scene events arrive through VTK connections made in setKivoScene(): an added node gets an item
 * through the plug-in the handler elects, a removed node loses its item, and the ends of import
 * and batch processing sweep up nodes still lacking one. Each displayable node handled this way is
 * observed, so that its display nodes can request a menu. Such a request ends in
 * onDisplayMenuEvent(), which lets the plug-ins decide what is visible, remembers the item and
 * opens one shared menu. That menu is rebuilt whenever an action is registered or the global allow
 * list changes.
 */
#include "qOrvexSubjectHierarchyPluginLogic.h"

#include "qOrvexSubjectHierarchyAbstractPlugin.h"
#include "qOrvexSubjectHierarchyCloneNodePlugin.h"
#include "qOrvexSubjectHierarchyExpandToDepthPlugin.h"
#include "qOrvexSubjectHierarchyExportPlugin.h"
#include "qOrvexSubjectHierarchyFolderPlugin.h"
#include "qOrvexSubjectHierarchyOpacityPlugin.h"
#include "qOrvexSubjectHierarchyParseLocalDataPlugin.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"
#include "qOrvexSubjectHierarchyRegisterPlugin.h"
#include "qOrvexSubjectHierarchyViewContextMenuPlugin.h"
#include "qOrvexSubjectHierarchyVisibilityPlugin.h"

#include "qOrvexCoreApplication.h"

#include "vtkKivoAbstractLogic.h"
#include "vtkKivoAbstractViewNode.h"
#include "vtkKivoApplicationLogic.h"
#include "vtkKivoDisplayNode.h"
#include "vtkKivoDisplayableNode.h"
#include "vtkKivoInteractionEventData.h"
#include "vtkKivoScene.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkOrvexApplicationLogic.h"

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
// Item attribute that holds the per-item allow list as object names joined by ";". The setter and
// the getter for an item must use the same name, or stored lists are no longer found.
const char AllowedActionsAttributeName[] = "allowedViewContextMenuActions";

/// An action's menu position: its "section" property, 0.0 without one.
double menuPosition(const QAction* action)
{
  return action->property("section").toDouble();
}

/// The group of a menu position: position + 0.5, truncated toward zero.
int menuGroup(double position)
{
  // For example 0.3 gives 0.8 and so group 0, 0.5 gives group 1, and both 1.2 and 1.4 give group
  // 1. Groups therefore change at the halves, not at the whole numbers.
  return static_cast<int>(std::trunc(position + 0.5));
}

// Gives an empty string for a null node or a node without name, so messages can be composed
// without checking first.
QString nodeName(vtkKivoNode* node)
{
  return QString::fromUtf8(node && node->GetName() ? node->GetName() : "");
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyPluginLogicPrivate
{
  Q_DECLARE_PUBLIC(qOrvexSubjectHierarchyPluginLogic);

protected:
  qOrvexSubjectHierarchyPluginLogic* const q_ptr;

public:
  qOrvexSubjectHierarchyPluginLogicPrivate(qOrvexSubjectHierarchyPluginLogic& object);
  ~qOrvexSubjectHierarchyPluginLogicPrivate();

  /// Rebuilds the view menu from the registered actions and the global allow list.
  void rebuildViewMenu();
  QList<QAction*> registeredActions() const;

  // Created without parent and deleted in the destructor. It only refers to the actions of the
  // plug-ins; the separators are its own.
  QMenu* ViewMenu = nullptr;
  // Owned here, unlike the other entries of ViewContextMenuActions, and registered among them so
  // that sorting and both allow lists apply to it too.
  QAction* EditPropertiesAction = nullptr;
  // The plug-ins own their actions; one may go before the logic.
  QList<QPointer<QAction>> ViewContextMenuActions;
  // Written by onDisplayMenuEvent() before the menu opens and read by editProperties(), because
  // the triggered signal of the action carries no item.
  vtkIdType LastViewMenuItem = vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  // Object names the menu may contain for any item; an empty list means no restriction. The list
  // stored on an item narrows this further and cannot bring back an action left out here.
  QStringList AllowedViewContextMenuActionNames;
  // Called with the prepared menu in place of exec() when set; an empty function means the menu is
  // opened normally.
  qOrvexSubjectHierarchyPluginLogic::ViewMenuRunner ViewMenuRunner;
};

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyPluginLogicPrivate::qOrvexSubjectHierarchyPluginLogicPrivate(
  qOrvexSubjectHierarchyPluginLogic& object)
  : q_ptr(&object)
{
  // vtkIdType is only a typedef, so Qt needs it registered under this name to resolve it in
  // signatures that are looked up by string or delivered through queued connections.
  qRegisterMetaType<vtkIdType>("vtkIdType");
  this->ViewMenu = new QMenu();
  this->EditPropertiesAction =
    new QAction(qOrvexSubjectHierarchyPluginLogic::tr("Edit properties..."));
  this->EditPropertiesAction->setObjectName("EditPropertiesAction");
  qOrvexSubjectHierarchyAbstractPlugin::setActionPosition(
    this->EditPropertiesAction, qOrvexSubjectHierarchyAbstractPlugin::SectionNode, 30);
  // This runs in the initializer list of the public constructor. The connection is possible there
  // because the QObject base of the public object is already built; the object's own constructor
  // body has not run yet.
  QObject::connect(this->EditPropertiesAction, &QAction::triggered, &object,
                   &qOrvexSubjectHierarchyPluginLogic::editProperties);
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyPluginLogicPrivate::~qOrvexSubjectHierarchyPluginLogicPrivate()
{
  // At once, not deferred: a deferred deletion would outlive an application that quits without
  // running its event loop again, and the menu may not outlive the application.
  delete this->ViewMenu;
  // The action has no parent, so nothing else would delete it. The plug-ins' actions survive the
  // deletion of the menu, since a QMenu does not own actions added to it by pointer.
  delete this->EditPropertiesAction;
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyPluginLogicPrivate::registeredActions() const
{
  QList<QAction*> actions;
  for (const QPointer<QAction>& action : this->ViewContextMenuActions)
  {
    // An entry turns null when its plug-in deletes the action. Such entries stay in the list and
    // are skipped here, so callers receive live pointers only.
    if (action)
    {
      actions << action.data();
    }
  }
  return actions;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogicPrivate::rebuildViewMenu()
{
  qOrvexSubjectHierarchyPluginLogic::buildMenuFromActions(this->ViewMenu, this->registeredActions(),
                                                          this->AllowedViewContextMenuActionNames);
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyPluginLogic::qOrvexSubjectHierarchyPluginLogic(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchyPluginLogicPrivate(*this))
{
  Q_D(qOrvexSubjectHierarchyPluginLogic);
  // Registered before the core plug-ins, so that "Edit properties..." precedes any plug-in action
  // at the same menu position: the sort in buildMenuFromActions() is stable and keeps registration
  // order.
  this->registerViewContextMenuAction(d->EditPropertiesAction);
  this->registerCorePlugins();
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyPluginLogic::~qOrvexSubjectHierarchyPluginLogic() = default;

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogic::registerCorePlugins()
{
  // The built-in plug-ins of the framework are created here, without parent, and handed to the
  // handler in a fixed order, which is the tie order of every election: "ViewContextMenu",
  // "Folder", "ParseLocalData", "CloneNode", "Register", "Opacity", "Visibility", "Export",
  // "ExpandToDepth". Their view actions reach this logic once the handler receives it.
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  handler->registerPlugin(new qOrvexSubjectHierarchyViewContextMenuPlugin());
  handler->registerPlugin(new qOrvexSubjectHierarchyFolderPlugin());
  handler->registerPlugin(new qOrvexSubjectHierarchyParseLocalDataPlugin());
  handler->registerPlugin(new qOrvexSubjectHierarchyCloneNodePlugin());
  handler->registerPlugin(new qOrvexSubjectHierarchyRegisterPlugin());
  handler->registerPlugin(new qOrvexSubjectHierarchyOpacityPlugin());
  handler->registerPlugin(new qOrvexSubjectHierarchyVisibilityPlugin());
  handler->registerPlugin(new qOrvexSubjectHierarchyExportPlugin());
  handler->registerPlugin(new qOrvexSubjectHierarchyExpandToDepthPlugin());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogic::setKivoScene(vtkKivoScene* scene)
{
  // The base class must know the scene first, because later steps such as
  // addSupportedDataNodesToSubjectHierarchy() ask kivoScene() for it.
  this->qOrvexObject::setKivoScene(scene);
  qOrvexSubjectHierarchyPluginHandler::instance()->setKivoScene(scene);

  // Reconnecting replaces the connection that the same event and slot had to an earlier scene, so
  // after a change of scene the old one no longer calls these slots.
  this->qvtkReconnect(scene, vtkKivoScene::NodeAddedEvent,
                      SLOT(onNodeAdded(vtkObject*, vtkObject*)));
  this->qvtkReconnect(scene, vtkKivoScene::NodeAboutToBeRemovedEvent,
                      SLOT(onNodeAboutToBeRemoved(vtkObject*, vtkObject*)));
  this->qvtkReconnect(scene, vtkKivoScene::NodeRemovedEvent,
                      SLOT(onNodeRemoved(vtkObject*, vtkObject*)));
  // Before the ordinary observers of the same events (the hierarchy model among them), so that
  // they find the hierarchy complete.
  this->qvtkReconnect(scene, vtkKivoScene::EndImportEvent, SLOT(onSceneImportEnded(vtkObject*)),
                      10.0);
  this->qvtkReconnect(scene, vtkKivoScene::EndCloseEvent, SLOT(onSceneCloseEnded(vtkObject*)));
  this->qvtkReconnect(scene, vtkKivoScene::EndRestoreEvent, SLOT(onSceneRestoreEnded(vtkObject*)));
  this->qvtkReconnect(scene, vtkKivoScene::EndBatchProcessEvent,
                      SLOT(onSceneBatchProcessEnded(vtkObject*)), 10.0);

  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  vtkOrvexApplicationLogic* applicationLogic =
    application ? application->applicationLogic() : nullptr;
  // The scene connections above are already in place at this point. Without application logic only
  // its own menu requests, which lead to the menu of the scene item, go unserved; menus requested
  // by display nodes still work.
  if (!applicationLogic)
  {
    qWarning().noquote().nospace()
      << Q_FUNC_INFO
      << " error: application logic is not found. Cannot observe show view context menu event";
    return;
  }
  this->qvtkReconnect(applicationLogic, vtkKivoApplicationLogic::ShowViewContextMenuEvent,
                      SLOT(onDisplayMenuEvent(vtkObject*, vtkObject*)));
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyAbstractPlugin*
qOrvexSubjectHierarchyPluginLogic::subjectHierarchyPluginByName(QString name) const
{
  return qOrvexSubjectHierarchyPluginHandler::instance()->pluginByName(name);
}

//-----------------------------------------------------------------------------
vtkIdType qOrvexSubjectHierarchyPluginLogic::currentSubjectHierarchyItem() const
{
  return qOrvexSubjectHierarchyPluginHandler::instance()->currentItem();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogic::setCurrentSubjectHierarchyItem(vtkIdType itemID)
{
  qOrvexSubjectHierarchyPluginHandler::instance()->setCurrentItem(itemID);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogic::onNodeAdded(vtkObject* sceneObject, vtkObject* nodeObject)
{
  auto* scene = vtkKivoScene::SafeDownCast(sceneObject);
  if (!scene || !nodeObject)
  {
    return;
  }
  // A hierarchy node never becomes an item itself. Its arrival means the scene may now hold more
  // than one, so resolving them takes the place of the election below.
  if (vtkKivoSubjectHierarchyNode::SafeDownCast(nodeObject))
  {
    vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(scene);
    return;
  }
  auto* node = vtkKivoNode::SafeDownCast(nodeObject);
  // Items of imported nodes are made once the import has ended.
  if (!node || scene->IsImporting() || node->GetHideFromEditors())
  {
    return;
  }

  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  // The election is asked without a parent item, hence the invalid ID; the item itself is
  // requested under the scene item further down.
  const QList<qOrvexSubjectHierarchyAbstractPlugin*> candidates =
    handler->pluginsForAddingNodeToSubjectHierarchy(node,
                                                    vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID);
  if (candidates.isEmpty())
  {
    return;
  }
  qOrvexSubjectHierarchyAbstractPlugin* plugin = candidates.first();
  // The handler returns only the plug-ins with the highest positive confidence, so more than one
  // means a tie. Answers of 0.5, 0.7 and 0.7 give two candidates and a dialog, while 0.5 and 0.7
  // give one candidate and no question.
  if (candidates.size() > 1)
  {
    const QString text =
      tr("Equal confidence number found for more than one subject hierarchy plugin for adding "
         "new node to subject hierarchy.\n\nSelect plugin to add node named\n'%1'\n(type %2)")
        .arg(nodeName(node))
        .arg(QString::fromStdString(node->GetTypeDisplayName()));
    plugin = handler->selectPluginFromDialog(text, candidates);
  }
  vtkKivoSubjectHierarchyNode* shNode = vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(scene);
  if (!shNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to access subject hierarchy node";
    return;
  }
  // A false or zero result means no item was made. The node is then left unobserved, because a
  // menu request from its display nodes could not be matched to an item.
  if (!plugin->addNodeToSubjectHierarchy(node, shNode->GetSceneItemID()))
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to add node " << nodeName(node)
                                    << " through plugin '" << plugin->name() << "'";
    return;
  }
  this->observeDisplayableNode(node);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogic::onNodeAboutToBeRemoved(vtkObject* sceneObject,
                                                               vtkObject* nodeObject)
{
  auto* scene = vtkKivoScene::SafeDownCast(sceneObject);
  auto* node = vtkKivoNode::SafeDownCast(nodeObject);
  // While the scene closes, items are not removed one by one; onSceneCloseEnded() deals with the
  // hierarchy afterwards. A hierarchy node has no item to remove and is handled in
  // onNodeRemoved().
  if (!scene || !node || scene->IsClosing() || vtkKivoSubjectHierarchyNode::SafeDownCast(node))
  {
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(scene);
  if (!shNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to access subject hierarchy node";
    return;
  }
  // The lookup goes by data node, which is why it happens before the removal rather than after it.
  // Nodes that never got an item, such as those hidden from editors, end here without a message.
  const vtkIdType itemID = shNode->GetItemByDataNode(node);
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    return;
  }
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  // Views are not rendered while the item is being taken out. Each pause needs its resume, so no
  // return may be placed between the two blocks.
  if (application)
  {
    application->pauseRender();
  }
  // The scene removes the data node itself; the children stay in the hierarchy.
  shNode->RemoveItem(itemID, false, false);
  if (application)
  {
    application->resumeRender();
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogic::onNodeRemoved(vtkObject* sceneObject, vtkObject* nodeObject)
{
  auto* scene = vtkKivoScene::SafeDownCast(sceneObject);
  // Only the removal of a hierarchy node matters here; for data nodes the item was already dropped
  // in onNodeAboutToBeRemoved().
  if (!scene || !nodeObject || scene->IsClosing() ||
      !vtkKivoSubjectHierarchyNode::SafeDownCast(nodeObject))
  {
    return;
  }
  // The items of a removed hierarchy go with it, so the hierarchy is resolved first and then every
  // eligible data node without an item is given one. In the reverse order the new items could land
  // in a hierarchy that is not the one kept.
  vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(scene);
  this->addSupportedDataNodesToSubjectHierarchy();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogic::onSceneImportEnded(vtkObject* sceneObject)
{
  if (auto* scene = vtkKivoScene::SafeDownCast(sceneObject))
  {
    // onNodeAdded() skipped all nodes while the import ran, and this is where they are caught up.
    // Resolving comes first, so that nodes which already have an item in the resulting hierarchy
    // are recognised and not added twice.
    vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(scene);
    this->addSupportedDataNodesToSubjectHierarchy();
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogic::onSceneCloseEnded(vtkObject* sceneObject)
{
  auto* scene = vtkKivoScene::SafeDownCast(sceneObject);
  if (!scene)
  {
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(scene);
  if (!shNode)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": There must be a subject hierarchy node in the scene";
    return;
  }
  // The handler watches one particular hierarchy node, so after a close it has to be pointed at
  // the node that is now in the scene; otherwise new items there would get no owner through it.
  qOrvexSubjectHierarchyPluginHandler::instance()->observeSubjectHierarchyNode(shNode);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogic::onSceneRestoreEnded(vtkObject* sceneObject)
{
  if (auto* scene = vtkKivoScene::SafeDownCast(sceneObject))
  {
    // Unlike after an import, only the hierarchy is resolved here; no sweep for data nodes without
    // items follows.
    vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(scene);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogic::onSceneBatchProcessEnded(vtkObject* sceneObject)
{
  auto* scene = vtkKivoScene::SafeDownCast(sceneObject);
  if (!scene)
  {
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = scene->GetSubjectHierarchyNode();
  if (!shNode)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": There must be a subject hierarchy node in the scene";
    return;
  }
  // Items that lost their data node during the batch; hierarchy items (with a level), the
  // per-segment items and virtual branches have none by design.
  std::vector<vtkIdType> items;
  // The items are collected before any is removed, so the removals below do not disturb the loop.
  // Because each removal leaves children in place, IDs further down the list stay usable.
  shNode->GetItemChildren(shNode->GetSceneItemID(), items, true);
  for (vtkIdType item : items)
  {
    // All four conditions must hold for a removal. An item without data node stays if it has a
    // level, is owned by "Segments" or carries the "VirtualBranch" attribute, whatever the value
    // of that attribute.
    if (shNode->GetItemLevel(item).empty() && shNode->GetItemOwnerPluginName(item) != "Segments" &&
        !shNode->HasItemAttribute(item, "VirtualBranch") && !shNode->GetItemDataNode(item))
    {
      shNode->RemoveItem(item, false, false);
    }
  }
  this->addSupportedDataNodesToSubjectHierarchy();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogic::addSupportedDataNodesToSubjectHierarchy()
{
  vtkKivoScene* scene = this->kivoScene();
  vtkKivoSubjectHierarchyNode* shNode =
    scene ? vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(scene) : nullptr;
  // This check covers a missing scene too, since the hierarchy node is null without one; the scene
  // can therefore be used below without a test of its own.
  if (!shNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to access subject hierarchy node";
    return;
  }
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  std::vector<vtkKivoNode*> nodes;
  // The list is filled once, so nodes that a plug-in adds to the scene during the loop are not
  // visited by it.
  scene->GetNodesByClass("vtkKivoNode", nodes);
  for (vtkKivoNode* node : nodes)
  {
    if (node->GetHideFromEditors())
    {
      continue;
    }
    // Tested afresh for each node, because adding an earlier node may already have created the
    // item of a later one. Nodes that have an item skip the election but still reach the
    // observation below.
    if (shNode->GetItemByDataNode(node) == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
    {
      const QList<qOrvexSubjectHierarchyAbstractPlugin*> candidates =
        handler->pluginsForAddingNodeToSubjectHierarchy(
          node, vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID);
      if (candidates.isEmpty())
      {
        continue;
      }
      // Many nodes at once: a tie goes to the plug-in registered first, without asking.
      qOrvexSubjectHierarchyAbstractPlugin* plugin = candidates.first();
      if (!plugin->addNodeToSubjectHierarchy(node, shNode->GetSceneItemID()))
      {
        qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to add node " << nodeName(node)
                                        << " through plugin '" << plugin->name() << "'";
        continue;
      }
    }
    this->observeDisplayableNode(node);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogic::observeNode(vtkKivoNode* node)
{
  this->observeDisplayableNode(node);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogic::observeDisplayableNode(vtkKivoNode* node)
{
  // The same slot string serves the test and the connection, so repeated calls for one node, for
  // instance after every import, add no second connection. Null nodes and nodes that are not
  // displayable fail the cast and are ignored.
  const char* slot = SLOT(onDisplayNodeModified(vtkObject*, vtkObject*));
  if (vtkKivoDisplayableNode::SafeDownCast(node) &&
      !this->qvtkIsConnected(node, vtkKivoDisplayableNode::DisplayModifiedEvent, slot))
  {
    this->qvtkConnect(node, vtkKivoDisplayableNode::DisplayModifiedEvent, slot);
    // Display nodes given before the node got its item send no further event.
    this->onDisplayNodeModified(node, nullptr);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogic::onDisplayNodeModified(vtkObject* caller,
                                                              vtkObject* callData)
{
  // With a display node as call data only that one is connected. Without it, as in the direct call
  // from observeDisplayableNode(), all display nodes of the caller are gone through, leaving out
  // null ones.
  const char* slot = SLOT(onDisplayMenuEvent(vtkObject*, vtkObject*));
  QList<vtkKivoDisplayNode*> displayNodes;
  if (auto* displayNode = vtkKivoDisplayNode::SafeDownCast(callData))
  {
    displayNodes << displayNode;
  }
  else if (auto* displayableNode = vtkKivoDisplayableNode::SafeDownCast(caller))
  {
    for (int i = 0; i < displayableNode->GetNumberOfDisplayNodes(); ++i)
    {
      if (vtkKivoDisplayNode* displayNode = displayableNode->GetNthDisplayNode(i))
      {
        displayNodes << displayNode;
      }
    }
  }
  for (vtkKivoDisplayNode* displayNode : displayNodes)
  {
    // The modified event can come many times for one display node. A second connection would run
    // onDisplayMenuEvent() twice for one request and open the menu again after it was closed.
    if (!this->qvtkIsConnected(displayNode, vtkKivoDisplayNode::MenuEvent, slot))
    {
      this->qvtkConnect(displayNode, vtkKivoDisplayNode::MenuEvent, slot);
    }
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogic::registerViewContextMenuAction(QAction* action)
{
  Q_D(qOrvexSubjectHierarchyPluginLogic);
  // A null action adds nothing, yet the menu is still rebuilt, which also drops entries whose
  // actions have been deleted.
  if (action)
  {
    d->ViewContextMenuActions << action;
  }
  d->rebuildViewMenu();
}

//-----------------------------------------------------------------------------
QStringList qOrvexSubjectHierarchyPluginLogic::registeredViewContextMenuActionNames() const
{
  Q_D(const qOrvexSubjectHierarchyPluginLogic);
  QStringList names;
  // The names come in registration order, not in menu order, and an action without object name
  // contributes an empty string.
  for (QAction* action : d->registeredActions())
  {
    names << action->objectName();
  }
  return names;
}

//-----------------------------------------------------------------------------
QStringList qOrvexSubjectHierarchyPluginLogic::allowedViewContextMenuActionNames() const
{
  Q_D(const qOrvexSubjectHierarchyPluginLogic);
  return d->AllowedViewContextMenuActionNames;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogic::setAllowedViewContextMenuActionNames(
  QStringList actionObjectNames)
{
  Q_D(qOrvexSubjectHierarchyPluginLogic);
  // Replaces the former list as a whole. It also governs actions registered later, since each
  // registration rebuilds the menu with it; a name may thus be allowed before its action exists.
  d->AllowedViewContextMenuActionNames = actionObjectNames;
  d->rebuildViewMenu();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogic::setAllowedViewContextMenuActionNamesForItem(
  vtkIdType itemID, QStringList actionObjectNames)
{
  vtkKivoScene* scene = this->kivoScene();
  vtkKivoSubjectHierarchyNode* shNode = scene ? scene->GetSubjectHierarchyNode() : nullptr;
  if (!shNode)
  {
    qWarning().noquote().nospace() << Q_FUNC_INFO << " failed: invalid subject hierarchy node";
    return;
  }
  // For two names A and B the attribute becomes "A;B", so a name must not itself contain ";". An
  // empty list stores an empty value, which reads back as no restriction. The list takes effect
  // the next time a menu is requested for the item.
  shNode->SetItemAttribute(itemID, AllowedActionsAttributeName,
                           actionObjectNames.join(";").toUtf8().toStdString());
}

//-----------------------------------------------------------------------------
QStringList qOrvexSubjectHierarchyPluginLogic::allowedViewContextMenuActionNamesForItem(
  vtkIdType itemID) const
{
  vtkKivoScene* scene = this->kivoScene();
  vtkKivoSubjectHierarchyNode* shNode = scene ? scene->GetSubjectHierarchyNode() : nullptr;
  if (!shNode)
  {
    qWarning().noquote().nospace() << Q_FUNC_INFO << " failed: invalid subject hierarchy node";
    return QStringList();
  }
  const QString value =
    QString::fromStdString(shNode->GetItemAttribute(itemID, AllowedActionsAttributeName));
  // Splitting an empty string would give a list with one empty name. That list counts as a
  // restriction and would hide every named action, so the empty case is answered separately.
  return value.isEmpty() ? QStringList() : value.split(";");
}

//-----------------------------------------------------------------------------
QString qOrvexSubjectHierarchyPluginLogic::buildMenuFromActions(QMenu* menu,
                                                                QList<QAction*> actions,
                                                                QStringList allowedActions)
{
  QString text;
  if (menu)
  {
    // Deletes the separators, which belong to the menu, but only detaches the plug-ins' actions.
    // With a null menu the method writes a text listing instead; with a menu the returned text
    // stays empty.
    menu->clear();
  }
  // Null entries must go before the sort and the call of first(), as both read a property of the
  // action.
  actions.removeAll(nullptr);
  if (actions.isEmpty())
  {
    return text;
  }
  // Stable, so that actions at one position keep the order they were given in (plug-ins in
  // registration order)
  std::stable_sort(actions.begin(), actions.end(),
                   [](const QAction* left, const QAction* right)
                   { return menuPosition(left) < menuPosition(right); });
  int currentGroup = menuGroup(menuPosition(actions.first()));
  for (QAction* action : actions)
  {
    // Skipped before the group is compared, so a later group without any allowed action leaves no
    // separator behind.
    if (!allowedActions.isEmpty() && !allowedActions.contains(action->objectName()))
    {
      continue;
    }
    const double position = menuPosition(action);
    const int group = menuGroup(position);
    // Positions 0.3, 1.2, 1.4 and 2.6 fall into groups 0, 1, 1 and 3, which puts separators before
    // 1.2 and 2.6; the listing shows them as "------ (1)" and "------ (3)". The sorted order
    // guarantees that groups never go down.
    if (group > currentGroup)
    {
      if (menu)
      {
        menu->addSeparator();
      }
      else
      {
        text += QString("------ (%1)\n").arg(group);
      }
      currentGroup = group;
    }
    if (menu)
    {
      menu->addAction(action);
    }
    else
    {
      text += QString("%1 (%2)\n").arg(action->text()).arg(position);
    }
  }
  return text;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogic::setViewMenuRunner(ViewMenuRunner runner)
{
  Q_D(qOrvexSubjectHierarchyPluginLogic);
  d->ViewMenuRunner = std::move(runner);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogic::onDisplayMenuEvent(vtkObject* caller, vtkObject* callData)
{
  Q_D(qOrvexSubjectHierarchyPluginLogic);
  auto* eventData = vtkKivoInteractionEventData::SafeDownCast(callData);
  if (!eventData)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Menu event called with invalid event data";
    return;
  }

  vtkIdType itemID = vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  // Two kinds of caller share this slot. A display node leads to the item of its displayable node,
  // whereas a logic stands for a request on no particular node and leads to the scene item. Any
  // failure on the way returns before the actions or the remembered item are touched.
  if (auto* displayNode = vtkKivoDisplayNode::SafeDownCast(caller))
  {
    vtkKivoScene* scene = displayNode->GetScene();
    if (!scene)
    {
      qCritical().noquote().nospace()
        << Q_FUNC_INFO << ": Invalid object type calling display menu event";
      return;
    }
    vtkKivoDisplayableNode* displayableNode = displayNode->GetDisplayableNode();
    if (!displayableNode)
    {
      qCritical().noquote().nospace()
        << Q_FUNC_INFO << ": Unable to get displayable node from display node "
        << (displayNode->GetID() ? displayNode->GetID() : "");
      return;
    }
    vtkKivoSubjectHierarchyNode* shNode = scene->GetSubjectHierarchyNode();
    if (!shNode)
    {
      qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to access subject hierarchy node";
      return;
    }
    itemID = shNode->GetItemByDataNode(displayableNode);
    if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
    {
      const QString name =
        displayableNode->GetName() ? nodeName(displayableNode) : QString("Unnamed");
      qCritical().noquote().nospace()
        << Q_FUNC_INFO << ": Failed to find displayable node " << name << " in subject hierarchy";
      return;
    }
  }
  else
  {
    auto* logic = vtkKivoAbstractLogic::SafeDownCast(caller);
    vtkKivoScene* scene = logic ? logic->GetKivoScene() : nullptr;
    if (!scene)
    {
      qCritical().noquote().nospace()
        << Q_FUNC_INFO << ": Failed to access application logic or scene";
      return;
    }
    vtkKivoSubjectHierarchyNode* shNode = scene->GetSubjectHierarchyNode();
    if (!shNode)
    {
      qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to access subject hierarchy node";
      return;
    }
    itemID = shNode->GetSceneItemID();
  }

  // What the plug-ins learn about the event. The component entries are always set, but
  // "ViewNodeID" and "WorldPosition" exist only when the event has a view node and a valid
  // position, so a reader must check for the key.
  QVariantMap eventDataMap;
  eventDataMap["ComponentType"] = eventData->GetComponentType();
  eventDataMap["ComponentIndex"] = eventData->GetComponentIndex();
  if (vtkKivoAbstractViewNode* viewNode = eventData->GetViewNode())
  {
    eventDataMap["ViewNodeID"] = QString::fromUtf8(viewNode->GetID() ? viewNode->GetID() : "");
  }
  if (eventData->IsWorldPositionValid())
  {
    const double* position = eventData->GetWorldPosition();
    eventDataMap["WorldPosition"] = QVariantList{ position[0], position[1], position[2] };
  }

  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  for (qOrvexSubjectHierarchyAbstractPlugin* plugin : handler->allPlugins())
  {
    // Each plug-in starts from hidden actions, so what it showed for the previous item does not
    // linger in this menu.
    plugin->hideAllContextMenuActions();
    plugin->showViewContextMenuActionsForItem(itemID, eventDataMap);
  }

  bool canEdit = false;
  if (itemID != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    vtkKivoSubjectHierarchyNode* shNode = handler->subjectHierarchyNode();
    // The scene item has no owner: asking for one would only log.
    if (shNode && itemID != shNode->GetSceneItemID())
    {
      qOrvexSubjectHierarchyAbstractPlugin* owner =
        handler->getOwnerPluginForSubjectHierarchyItem(itemID);
      canEdit = owner && owner->canEditProperties(itemID);
    }
  }
  // Set on every request, because the action belongs to no plug-in and the loop above does not
  // reset it. It stays hidden for the scene item and for items whose owner is missing or refuses
  // editing.
  d->EditPropertiesAction->setVisible(canEdit);

  const QStringList allowedForItem = this->allowedViewContextMenuActionNamesForItem(itemID);
  // Runs after the plug-ins have chosen and only ever hides. With the list "EditPropertiesAction"
  // nothing but that action can remain, and only if the owner allowed editing above.
  if (!allowedForItem.isEmpty())
  {
    for (QAction* action : d->registeredActions())
    {
      if (!allowedForItem.contains(action->objectName()))
      {
        action->setVisible(false);
      }
    }
  }
  // Stored before the menu opens, because editProperties() runs while exec() is still waiting for
  // the menu to close.
  d->LastViewMenuItem = itemID;

  const QList<QAction*> menuActions = d->ViewMenu->actions();
  // Separators count as visible actions, so they are left out; otherwise a menu holding nothing
  // but separators would still pop up.
  const bool anyVisible = std::any_of(menuActions.begin(), menuActions.end(),
                                      [](const QAction* action)
                                      { return action->isVisible() && !action->isSeparator(); });
  if (!anyVisible)
  {
    return;
  }
  if (d->ViewMenuRunner)
  {
    d->ViewMenuRunner(d->ViewMenu);
    return;
  }
  // exec() without argument opens the menu at its own position, so it has to be moved to the
  // cursor first.
  d->ViewMenu->move(QCursor::pos());
  d->ViewMenu->exec();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginLogic::editProperties()
{
  Q_D(qOrvexSubjectHierarchyPluginLogic);
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  if (!handler->subjectHierarchyNode())
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << " failed: Invalid subject hierarchy node";
    return;
  }
  // True until a view menu has been requested for the first time, for example when the action is
  // triggered from code.
  if (d->LastViewMenuItem == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << " failed: Invalid current item";
    return;
  }
  // The owner is looked up again rather than kept from the menu request, so the name stored on the
  // item at this moment decides who edits it.
  qOrvexSubjectHierarchyAbstractPlugin* owner =
    handler->getOwnerPluginForSubjectHierarchyItem(d->LastViewMenuItem);
  if (!owner)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << " failed: Invalid owner plugin";
    return;
  }
  owner->editProperties(d->LastViewMenuItem);
}

#include "moc_qOrvexSubjectHierarchyPluginLogic.cpp"
