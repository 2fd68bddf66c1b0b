/*
 * Sorts top-level data items into folders that mirror the directories their files came from. The
 * scene menu action is shown when at least one stored node could be added by a plug-in, and
 * triggering it runs createHierarchyFromLoadedDirectoryStructure(). That method collects file
 * paths and items in two parallel lists, strips the leading parts common to all paths, walks each
 * remaining path from the scene item while finding or creating folders, and finally asks for the
 * new folders to be expanded. Both the menu check and the action start from storedNodes().
 */
#include "qOrvexSubjectHierarchyParseLocalDataPlugin.h"

#include "qOrvexSubjectHierarchyFolderPlugin.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "vtkKivoScene.h"
#include "vtkKivoStorableNode.h"
#include "vtkKivoStorageNode.h"
#include "vtkKivoSubjectHierarchyNode.h"

#include <QAction>
#include <QDebug>

#include <vector>

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyParseLocalDataPluginPrivate : public QObject
{
public:
  /// The storable nodes of the scene, in its order, that are stored in files and shown in
  /// editors.
  static std::vector<vtkKivoStorableNode*> storedNodes(vtkKivoScene* scene);

  QAction* CreateHierarchyAction = nullptr;
};

//-----------------------------------------------------------------------------
std::vector<vtkKivoStorableNode*> qOrvexSubjectHierarchyParseLocalDataPluginPrivate::storedNodes(
  vtkKivoScene* scene)
{
  std::vector<vtkKivoNode*> nodes;
  scene->GetNodesByClass("vtkKivoStorableNode", nodes);
  std::vector<vtkKivoStorableNode*> stored;
  for (vtkKivoNode* node : nodes)
  {
    auto* storable = vtkKivoStorableNode::SafeDownCast(node);
    // createHierarchyFromLoadedDirectoryStructure() uses the storage node of each result without a
    // null test, so this condition must stay.
    if (storable && storable->GetStorageNode() && !storable->GetHideFromEditors())
    {
      stored.push_back(storable);
    }
  }
  return stored;
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyParseLocalDataPlugin::qOrvexSubjectHierarchyParseLocalDataPlugin(
  QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchyParseLocalDataPluginPrivate)
{
  this->m_Name = QStringLiteral("ParseLocalData");
  Q_D(qOrvexSubjectHierarchyParseLocalDataPlugin);
  d->CreateHierarchyAction =
    new QAction(tr("Create hierarchy from loaded directory structure"), this);
  connect(d->CreateHierarchyAction, &QAction::triggered, this,
          &qOrvexSubjectHierarchyParseLocalDataPlugin::createHierarchyFromLoadedDirectoryStructure);
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyParseLocalDataPlugin::~qOrvexSubjectHierarchyParseLocalDataPlugin() = default;

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyParseLocalDataPlugin::sceneContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyParseLocalDataPlugin);
  return { d->CreateHierarchyAction };
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyParseLocalDataPlugin::showContextMenuActionsForItem(vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyParseLocalDataPlugin);
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  vtkKivoSubjectHierarchyNode* shNode = this->subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  vtkKivoScene* scene = handler->kivoScene();
  if (itemID != shNode->GetSceneItemID() || !scene)
  {
    return;
  }
  // One node that a plug-in rates above zero is enough, so the search stops there. If none is
  // found, the action's visibility is left as it was.
  for (vtkKivoStorableNode* node : d->storedNodes(scene))
  {
    if (!handler->pluginsForAddingNodeToSubjectHierarchy(node, 0).isEmpty())
    {
      d->CreateHierarchyAction->setVisible(true);
      return;
    }
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyParseLocalDataPlugin::createHierarchyFromLoadedDirectoryStructure()
{
  Q_D(qOrvexSubjectHierarchyParseLocalDataPlugin);
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  vtkKivoScene* scene = handler->kivoScene();
  if (!scene)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid Kivo scene!";
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = this->subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  // Folders are made by the Folder plug-in; without it nothing is rearranged at all.
  auto* folderPlugin =
    qobject_cast<qOrvexSubjectHierarchyFolderPlugin*>(handler->pluginByName("Folder"));
  if (!folderPlugin)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Folder plugin is not registered, no folders can be created";
    return;
  }
  const vtkIdType sceneItemID = shNode->GetSceneItemID();

  // The top-level items of nodes stored in one file each, with the parts of the file's path
  QList<QStringList> paths;
  // Entry i belongs to entry i of paths: the two are filled together below, and a skipped node is
  // skipped in both.
  QList<vtkIdType> itemIDs;
  for (vtkKivoStorableNode* node : d->storedNodes(scene))
  {
    const vtkIdType itemID = shNode->GetItemByDataNode(node);
    if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
    {
      qCritical().noquote().nospace()
        << Q_FUNC_INFO << ": Data node " << QString::fromUtf8(node->GetName())
        << " is not in subject hierarchy!";
      continue;
    }
    // Items already placed under another parent keep it, so a second run leaves alone what the
    // first one put into folders.
    if (shNode->GetItemParent(itemID) != sceneItemID)
    {
      continue;
    }
    vtkKivoStorageNode* storageNode = node->GetStorageNode();
    if (storageNode->GetNumberOfFileNames() > 0 || !storageNode->GetFileName())
    {
      continue;
    }
    // The leading slash gives no empty part: /data/p1/ct.nrrd becomes data, p1, ct.nrrd, with the
    // file name last. The loop below relies on this, as it takes an empty firstPart to mean that
    // none is set yet.
    paths << QString::fromUtf8(storageNode->GetFileName()).split('/', Qt::SkipEmptyParts);
    itemIDs << itemID;
  }
  // With no paths, the loop below would never meet a difference and so never end.
  if (paths.isEmpty())
  {
    return;
  }

  // Drop the leading directories that every path shares
  for (;;)
  {
    // For /data/p1/ct.nrrd and /data/p2/mr.nrrd the first pass removes data, and the second
    // compares p1 with p2 and stops, leaving p1/ct.nrrd and p2/mr.nrrd. Each full pass shortens
    // every path by one part, so the loop ends at the latest when one is empty.
    QString firstPart;
    bool shared = true;
    for (const QStringList& path : paths)
    {
      if (path.isEmpty())
      {
        qWarning().noquote().nospace() << Q_FUNC_INFO << ": Too shallow file path found!";
        shared = false;
        break;
      }
      if (firstPart.isEmpty())
      {
        firstPart = path.first();
      }
      else if (path.first() != firstPart)
      {
        shared = false;
        break;
      }
    }
    if (!shared)
    {
      break;
    }
    qDebug().noquote().nospace() << Q_FUNC_INFO << ": First component (" << firstPart
                                 << ") matches in all paths, removing";
    for (QStringList& path : paths)
    {
      path.removeFirst();
    }
  }

  // Folders for the directories left, the items under the folder of their file
  QList<vtkIdType> createdFolderIDs;
  for (int index = 0; index < paths.size(); ++index)
  {
    const QStringList& path = paths[index];
    vtkIdType currentItemID = sceneItemID;
    for (int part = 0; part < path.size(); ++part)
    {
      // With p1/ct.nrrd, p1/mr.nrrd and p2/ct.nrrd left and no such folders yet, the first path
      // creates p1, the second finds it and the third creates p2.
      const vtkIdType childItemID =
        shNode->GetItemChildWithName(currentItemID, path[part].toStdString(), false);
      if (childItemID != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
      {
        currentItemID = childItemID;
      }
      else if (part < path.size() - 1)
      {
        const vtkIdType folderItemID = folderPlugin->createFolderUnderItem(currentItemID);
        if (folderItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
        {
          // The Folder plug-in said why; the item stays where it is
          break;
        }
        // Named before the next path is walked, because the lookup above finds the folder by this
        // name.
        shNode->SetItemName(folderItemID, path[part].toStdString());
        createdFolderIDs << folderItemID;
        currentItemID = folderItemID;
      }
      else
      {
        shNode->SetItemParent(itemIDs[index], currentItemID, true);
      }
    }
    // Also reached after a failed folder creation, then for the last item that the walk got to.
    shNode->ItemModified(currentItemID);
  }
  // Done once all items are in place. Reused folders are not in the list, so no expansion is
  // requested for them.
  for (vtkIdType folderItemID : createdFolderIDs)
  {
    emit this->requestExpandItem(folderItemID);
  }
}
