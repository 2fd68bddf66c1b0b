/*
 * Gives diffusion tensor volumes their own icon, role name and context menu entries in the subject
 * hierarchy, while leaving general volume behaviour to the plugin registered as "Volumes".
 * Ownership rests on the node class name and a confidence of 0.7, and the icon and menu code reuse
 * that ownership answer. Visibility, tooltip and show-in-view calls look up the Volumes plugin on
 * each call and forward to it, each with its own fallback when it is not found. The two
 * tractography actions are created once during construction; their visibility is refreshed per
 * item, and triggering them moves the user to another module.
 */
#include "qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin.h"

#include "qOrvexVolumesSubjectHierarchyPluginsHelpers.h"

#include "qOrvexSubjectHierarchyDefaultPlugin.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"
#include "qOrvexSubjectHierarchyVolumesPlugin.h"

#include "qOrvexApplication.h"
#include "qOrvexModuleManager.h"

#include <QAction>

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyDiffusionTensorVolumesPluginPrivate : public QObject
{
  Q_DECLARE_PUBLIC(qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin);

protected:
  // Back pointer to the public object, set once at construction; Q_Q reads it.
  qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin* const q_ptr;

public:
  qOrvexSubjectHierarchyDiffusionTensorVolumesPluginPrivate(
    qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin& object);
  // Kept apart from the constructor because it uses the public object as parent and signal
  // receiver; the public constructor calls it once d_ptr is set.
  void init();

  // Loaded once from the Qt resource path, so icon() hands out copies of this implicitly shared
  // QIcon instead of reading the image again.
  QIcon DiffusionTensorVolumeIcon;
  // Both actions stay nullptr until init() runs, and afterwards belong to the public plugin
  // through Qt parenting, so they must not be deleted here.
  QAction* TractographyLabelMapSeedingAction = nullptr;
  QAction* TractographyInteractiveSeedingAction = nullptr;
};

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyDiffusionTensorVolumesPluginPrivate::
  qOrvexSubjectHierarchyDiffusionTensorVolumesPluginPrivate(
    qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin& object)
  : q_ptr(&object)
  , DiffusionTensorVolumeIcon(":Icons/DiffusionTensorVolume.png")
{
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDiffusionTensorVolumesPluginPrivate::init()
{
  Q_Q(qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin);
  using Plugin = qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin;
  // The text is translated through Plugin::tr because this private class has no Q_OBJECT macro, so
  // a plain tr() would look in the QObject context instead of the plugin's.
  this->TractographyLabelMapSeedingAction =
    new QAction(Plugin::tr("Tractography labelmap seeding..."), q);
  // String-based connections are resolved at run time: renaming the slot without changing this
  // text still compiles, but the menu entry then does nothing apart from a Qt warning.
  QObject::connect(this->TractographyLabelMapSeedingAction, SIGNAL(triggered()), q,
                   SLOT(onTractographyLabelMapSeeding()));
  this->TractographyInteractiveSeedingAction =
    new QAction(Plugin::tr("Tractography interactive seeding..."), q);
  QObject::connect(this->TractographyInteractiveSeedingAction, SIGNAL(triggered()), q,
                   SLOT(onTractographyInteractiveSeeding()));
}

//-----------------------------------------------------------------------------
// qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin::
  qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchyDiffusionTensorVolumesPluginPrivate(*this))
{
  // The name is an inherited member, so it is assigned in the body rather than in the initializer
  // list.
  this->m_Name = QStringLiteral("DiffusionTensorVolumes");
  Q_D(qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin);
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin::
  ~qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin() = default;

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin::canOwnSubjectHierarchyItem(
  vtkIdType itemID) const
{
  // An invalid item is refused before the hierarchy node is looked up.
  vtkKivoSubjectHierarchyNode* shNode = itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID
                                          ? nullptr
                                          : subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  // For an invalid item the helper receives a null hierarchy node together with the invalid ID.
  // The class name and 0.7 match those in canAddNodeToSubjectHierarchy(), so change them in both
  // places to keep adding and owning consistent.
  return qOrvexVolumesPluginItemConfidence(Q_FUNC_INFO, shNode, itemID,
                                           "vtkKivoDiffusionTensorVolumeNode", 0.7);
}

//-----------------------------------------------------------------------------
const QString qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin::roleForPlugin() const
{
  return QStringLiteral("DTI volume");
}

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin::canAddNodeToSubjectHierarchy(
  vtkKivoNode* node, vtkIdType parentItemID) const
{
  // The parent has no influence: the answer depends on the node alone.
  Q_UNUSED(parentItemID);
  return qOrvexVolumesPluginNodeConfidence(Q_FUNC_INFO, node, "vtkKivoDiffusionTensorVolumeNode",
                                           0.7, "Input node is nullptr!");
}

//-----------------------------------------------------------------------------
QIcon qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin::icon(vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin);
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid input item";
    return QIcon();
  }
  // Any non-zero confidence counts as ownership, so a result of 0.7 gives the tensor icon and 0.0
  // gives an empty one.
  return this->canOwnSubjectHierarchyItem(itemID) != 0.0 ? d->DiffusionTensorVolumeIcon : QIcon();
}

//-----------------------------------------------------------------------------
QIcon qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin::visibilityIcon(int visible)
{
  if (qOrvexSubjectHierarchyAbstractPlugin* volumesPlugin =
        qOrvexVolumesPluginByName<qOrvexSubjectHierarchyAbstractPlugin>("Volumes"))
  {
    return volumesPlugin->visibilityIcon(visible);
  }
  // Without the Volumes plugin the default plugin supplies the icon, so the caller still gets an
  // answer from a plugin.
  return qOrvexSubjectHierarchyPluginHandler::instance()->defaultPlugin()->visibilityIcon(visible);
}

//-----------------------------------------------------------------------------
QString qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin::tooltip(vtkIdType itemID) const
{
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid input item";
    return tr("Invalid!");
  }
  // The node itself is not used here; the lookup only ensures that a hierarchy exists before
  // another tooltip implementation is asked to describe the item.
  if (!subjectHierarchyNodeOrLog(Q_FUNC_INFO))
  {
    return tr("Error!");
  }
  if (qOrvexSubjectHierarchyAbstractPlugin* volumesPlugin =
        qOrvexVolumesPluginByName<qOrvexSubjectHierarchyAbstractPlugin>("Volumes"))
  {
    return volumesPlugin->tooltip(itemID);
  }
  return this->Superclass::tooltip(itemID);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin::setDisplayVisibility(vtkIdType itemID,
                                                                              int visible)
{
  // Looked up by its concrete type, unlike in the icon and tooltip methods. There is no fallback:
  // if the lookup fails, the error is logged and the visibility stays unchanged.
  auto* volumesPlugin = qOrvexVolumesPluginByName<qOrvexSubjectHierarchyVolumesPlugin>("Volumes");
  if (!volumesPlugin)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to access subject hierarchy volumes plugin";
    return;
  }
  volumesPlugin->setDisplayVisibility(itemID, visible);
}

//-----------------------------------------------------------------------------
int qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin::getDisplayVisibility(vtkIdType itemID) const
{
  auto* volumesPlugin = qOrvexVolumesPluginByName<qOrvexSubjectHierarchyVolumesPlugin>("Volumes");
  if (!volumesPlugin)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to access subject hierarchy volumes plugin";
    // Returned in place of a visibility value when there is no plugin to ask, so callers must be
    // ready for a negative result.
    return -1;
  }
  return volumesPlugin->getDisplayVisibility(itemID);
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin::showItemInView(
  vtkIdType itemID, vtkKivoAbstractViewNode* viewNode, vtkIdList* allItemsToShow)
{
  auto* volumesPlugin = qOrvexVolumesPluginByName<qOrvexSubjectHierarchyVolumesPlugin>("Volumes");
  if (!volumesPlugin)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to access Volumes subject hierarchy plugin";
    return false;
  }
  // The view node and item list pass through untouched, and the result is whatever the Volumes
  // plugin reports.
  return volumesPlugin->showItemInView(itemID, viewNode, allItemsToShow);
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin::itemContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin);
  // Both actions are returned whatever the current item is; showContextMenuActionsForItem()
  // decides which are visible.
  return QList<QAction*>() << d->TractographyLabelMapSeedingAction
                           << d->TractographyInteractiveSeedingAction;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin::showContextMenuActionsForItem(
  vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin);
  // Leaving early, here or when there is no module manager, keeps both actions at the visibility
  // they already had.
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID ||
      this->canOwnSubjectHierarchyItem(itemID) == 0.0)
  {
    return;
  }
  qOrvexApplication* application = qOrvexApplication::application();
  qOrvexModuleManager* moduleManager = application ? application->moduleManager() : nullptr;
  if (!moduleManager)
  {
    return;
  }
  // Each entry is shown only if its module can be found by name. With just
  // TractographyLabelMapSeeding present, for example, the labelmap entry appears and the
  // interactive one is hidden.
  d->TractographyInteractiveSeedingAction->setVisible(
    moduleManager->module("TractographyInteractiveSeeding") != nullptr);
  d->TractographyLabelMapSeedingAction->setVisible(
    moduleManager->module("TractographyLabelMapSeeding") != nullptr);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin::onTractographyLabelMapSeeding()
{
  // Switches by module name only; the current item is not handed over, unlike in the interactive
  // seeding slot.
  switchToModule("TractographyLabelMapSeeding");
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin::onTractographyInteractiveSeeding()
{
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  // The triggered() signal is connected without an item, so the slot takes the plugin handler's
  // current item at the moment of the click.
  const vtkIdType currentItemID = qOrvexSubjectHierarchyPluginHandler::instance()->currentItem();
  if (currentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid current item!";
    return;
  }
  // Works from the data node behind the item rather than from a module name. Without an
  // application object the slot ends silently.
  if (qOrvexApplication* application = qOrvexApplication::application())
  {
    application->openNodeModule(shNode->GetItemDataNode(currentItemID), QString(), QString());
  }
}

#include "moc_qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin.cpp"
