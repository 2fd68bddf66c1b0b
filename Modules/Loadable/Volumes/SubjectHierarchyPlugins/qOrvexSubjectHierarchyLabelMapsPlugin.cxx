/*
 * Connects label map volumes with the subject hierarchy while holding little display logic of its
 * own. An item is claimed by the class of its data node; requests to show, hide or query it then
 * go to the plug-in named "Volumes", which is looked up on every call and told the layer as a bit
 * number. Without that plug-in, icons and tool tips come from a fallback, whereas showing, hiding
 * and querying a label map log an error and give up. The outline switch takes another path: it
 * reads and writes the slice nodes of the scene directly.
 */
#include "qOrvexSubjectHierarchyLabelMapsPlugin.h"

#include "qOrvexVolumesSubjectHierarchyPluginsHelpers.h"

#include "qOrvexSubjectHierarchyDefaultPlugin.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"
#include "qOrvexSubjectHierarchyVolumesPlugin.h"

#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceNode.h"

#include <QAction>
#include <QSet>
#include <QSignalBlocker>

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyLabelMapsPluginPrivate : public QObject
{
  Q_DECLARE_PUBLIC(qOrvexSubjectHierarchyLabelMapsPlugin);

protected:
  // Back pointer to the plug-in whose d_ptr owns this object, so it is not deleted here. Q_Q reads
  // it.
  qOrvexSubjectHierarchyLabelMapsPlugin* const q_ptr;

public:
  qOrvexSubjectHierarchyLabelMapsPluginPrivate(qOrvexSubjectHierarchyLabelMapsPlugin& object);
  void init();

  QIcon LabelmapIcon;
  // Null until init() has run; afterwards a child of the plug-in, which deletes it.
  QAction* ToggleOutlineVisibilityAction = nullptr;
};

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyLabelMapsPluginPrivate::qOrvexSubjectHierarchyLabelMapsPluginPrivate(
  qOrvexSubjectHierarchyLabelMapsPlugin& object)
  : q_ptr(&object)
  , LabelmapIcon(":Icons/Labelmap.png")
{
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyLabelMapsPluginPrivate::init()
{
  Q_Q(qOrvexSubjectHierarchyLabelMapsPlugin);
  this->ToggleOutlineVisibilityAction =
    new QAction(qOrvexSubjectHierarchyLabelMapsPlugin::tr("2D outline visibility"), q);
  // Without this the action would not send toggled(bool), the signal that the slot below depends
  // on.
  this->ToggleOutlineVisibilityAction->setCheckable(true);
  this->ToggleOutlineVisibilityAction->setChecked(false);
  // toggled() is sent by setChecked() too, not just by a click, so code that only updates the
  // check mark has to block the signals first.
  QObject::connect(this->ToggleOutlineVisibilityAction, SIGNAL(toggled(bool)), q,
                   SLOT(toggle2DOutlineVisibility(bool)));
}

//-----------------------------------------------------------------------------
// qOrvexSubjectHierarchyLabelMapsPlugin

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyLabelMapsPlugin::qOrvexSubjectHierarchyLabelMapsPlugin(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchyLabelMapsPluginPrivate(*this))
{
  this->m_Name = QStringLiteral("LabelMaps");
  Q_D(qOrvexSubjectHierarchyLabelMapsPlugin);
  // init() runs from the constructor body because it makes the plug-in the parent of an action and
  // the receiver of a signal; the constructor of the private class merely stores the address.
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyLabelMapsPlugin::~qOrvexSubjectHierarchyLabelMapsPlugin() = default;

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchyLabelMapsPlugin::canOwnSubjectHierarchyItem(vtkIdType itemID) const
{
  // An invalid item is refused before the hierarchy node is looked up.
  vtkKivoSubjectHierarchyNode* shNode = itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID
                                          ? nullptr
                                          : subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  // Label map nodes are scalar volume nodes as well, so the Volumes plug-in can claim the same
  // item. Keep this value above the one used there, or the two claims can no longer be told apart.
  return qOrvexVolumesPluginItemConfidence(Q_FUNC_INFO, shNode, itemID, "vtkKivoLabelMapVolumeNode",
                                           0.7);
}

//-----------------------------------------------------------------------------
const QString qOrvexSubjectHierarchyLabelMapsPlugin::roleForPlugin() const
{
  return QStringLiteral("Label map volume");
}

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchyLabelMapsPlugin::canAddNodeToSubjectHierarchy(
  vtkKivoNode* node, vtkIdType parentItemID) const
{
  Q_UNUSED(parentItemID);
  // Uses the same class and value as canOwnSubjectHierarchyItem(), so that a node to be added and
  // an item to be owned are judged alike.
  return qOrvexVolumesPluginNodeConfidence(Q_FUNC_INFO, node, "vtkKivoLabelMapVolumeNode", 0.7,
                                           "Input node is nullptr!");
}

//-----------------------------------------------------------------------------
QIcon qOrvexSubjectHierarchyLabelMapsPlugin::icon(vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyLabelMapsPlugin);
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid input item";
    return QIcon();
  }
  // An item that this plug-in cannot own gets an empty icon without a message; only an invalid ID
  // is logged.
  return this->canOwnSubjectHierarchyItem(itemID) != 0.0 ? d->LabelmapIcon : QIcon();
}

//-----------------------------------------------------------------------------
QIcon qOrvexSubjectHierarchyLabelMapsPlugin::visibilityIcon(int visible)
{
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  if (qOrvexSubjectHierarchyAbstractPlugin* volumesPlugin =
        qOrvexVolumesPluginByName<qOrvexSubjectHierarchyAbstractPlugin>("Volumes"))
  {
    return volumesPlugin->visibilityIcon(visible);
  }
  return handler->defaultPlugin()->visibilityIcon(visible);
}

//-----------------------------------------------------------------------------
QString qOrvexSubjectHierarchyLabelMapsPlugin::tooltip(vtkIdType itemID) const
{
  if (qOrvexSubjectHierarchyAbstractPlugin* volumesPlugin =
        qOrvexVolumesPluginByName<qOrvexSubjectHierarchyAbstractPlugin>("Volumes"))
  {
    return volumesPlugin->tooltip(itemID);
  }
  return this->Superclass::tooltip(itemID);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyLabelMapsPlugin::setDisplayVisibility(vtkIdType itemID, int visible)
{
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid input item";
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  auto* labelMap = vtkKivoLabelMapVolumeNode::SafeDownCast(shNode->GetItemDataNode(itemID));
  // Items with another kind of data node, or with none, are left to the default plug-in.
  if (!labelMap)
  {
    qOrvexSubjectHierarchyPluginHandler::instance()->defaultPlugin()->setDisplayVisibility(itemID,
                                                                                           visible);
    return;
  }
  // Any value other than 0 means show, so 1 and 2 have the same effect.
  if (visible)
  {
    this->showLabelMapInAllViews(labelMap);
    return;
  }
  auto* volumesPlugin = qOrvexVolumesPluginByName<qOrvexSubjectHierarchyVolumesPlugin>("Volumes");
  if (!volumesPlugin)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to access Volumes subject hierarchy plugin";
    return;
  }
  // This clears the label map from whichever layers hold it, not just from the label layer.
  volumesPlugin->hideVolumeFromAllViews(labelMap);
}

//-----------------------------------------------------------------------------
int qOrvexSubjectHierarchyLabelMapsPlugin::getDisplayVisibility(vtkIdType itemID) const
{
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid input item";
    return -1;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return -1;
  }
  // Another kind of node is an ordinary case here and gives -1 without a message.
  if (!vtkKivoLabelMapVolumeNode::SafeDownCast(shNode->GetItemDataNode(itemID)))
  {
    return -1;
  }
  auto* volumesPlugin = qOrvexVolumesPluginByName<qOrvexSubjectHierarchyVolumesPlugin>("Volumes");
  if (!volumesPlugin)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to access Volumes subject hierarchy plugin";
    return -1;
  }
  QSet<vtkIdType> shown;
  // 7 is 4 + 2 + 1, the bits for background, foreground and label. A label map that was put into
  // the background layer therefore counts as shown too.
  volumesPlugin->collectShownVolumes(shown, 7);
  // The set stays empty while the scene is in batch processing, so the answer is 0 during that
  // time whatever the views show.
  return shown.contains(itemID) ? 1 : 0;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyLabelMapsPlugin::showLabelMapInAllViews(vtkKivoLabelMapVolumeNode* node)
{
  auto* volumesPlugin = qOrvexVolumesPluginByName<qOrvexSubjectHierarchyVolumesPlugin>("Volumes");
  if (!volumesPlugin)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to access Volumes subject hierarchy plugin";
    return;
  }
  // 1 is the bit of the label layer; 4 or 2 would put the label map into the background or
  // foreground instead.
  volumesPlugin->showVolumeInAllViews(node, 1);
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyLabelMapsPlugin::showItemInView(vtkIdType itemID,
                                                           vtkKivoAbstractViewNode* viewNode,
                                                           vtkIdList* allItemsToShow)
{
  qOrvexSubjectHierarchyAbstractPlugin* volumesPlugin =
    qOrvexVolumesPluginByName<qOrvexSubjectHierarchyAbstractPlugin>("Volumes");
  if (!volumesPlugin)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to access Volumes subject hierarchy plugin";
    return false;
  }
  // The whole list is handed on, because the Volumes plug-in picks the label layer's volume from
  // it: the first label map in list order gets the layer.
  return volumesPlugin->showItemInView(itemID, viewNode, allItemsToShow);
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyLabelMapsPlugin::visibilityContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyLabelMapsPlugin);
  return QList<QAction*>() << d->ToggleOutlineVisibilityAction;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyLabelMapsPlugin::showVisibilityContextMenuActionsForItem(
  vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyLabelMapsPlugin);
  // Items of other plug-ins leave the action as it was, so this method adds nothing to their
  // menus.
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID ||
      this->canOwnSubjectHierarchyItem(itemID) == 0.0)
  {
    return;
  }
  vtkKivoScene* scene = qOrvexSubjectHierarchyPluginHandler::instance()->kivoScene();
  // The first slice node stands for all of them, since toggle2DOutlineVisibility() writes one
  // value to every slice node. With no scene or no slice node the box is shown unchecked.
  auto* firstSliceNode =
    scene ? vtkKivoSliceNode::SafeDownCast(scene->GetNthNodeByClass(0, "vtkKivoSliceNode"))
          : nullptr;
  // Showing the flag is no switching of it
  const QSignalBlocker blocker(d->ToggleOutlineVisibilityAction);
  d->ToggleOutlineVisibilityAction->setChecked(firstSliceNode &&
                                               firstSliceNode->GetUseLabelOutline());
  d->ToggleOutlineVisibilityAction->setVisible(true);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyLabelMapsPlugin::toggle2DOutlineVisibility(bool checked)
{
  vtkKivoScene* scene = qOrvexSubjectHierarchyPluginHandler::instance()->kivoScene();
  if (!scene)
  {
    return;
  }
  std::vector<vtkKivoNode*> sliceNodes;
  scene->GetNodesByClass("vtkKivoSliceNode", sliceNodes);
  for (vtkKivoNode* node : sliceNodes)
  {
    // The static cast relies on the class name in the request above; change both together.
    static_cast<vtkKivoSliceNode*>(node)->SetUseLabelOutline(checked);
  }
}

#include "moc_qOrvexSubjectHierarchyLabelMapsPlugin.cpp"
