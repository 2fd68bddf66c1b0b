/*
 * Handles items that no other plug-in claims and applies visibility changes on behalf of others.
 * The slots take the current item from the plug-in handler, look up the owner of each item
 * concerned and call that owner's setDisplayVisibility(), so the way an item is shown stays with
 * its owner. Showing and hiding all children share one routine that differs only in the value
 * passed. Two file-local helpers do the lookups and log under the name of the slot that was
 * called. The eye icons are plain stored values that have to be set before visibilityIcon() can
 * return anything but null icons for them.
 */
#include "qOrvexSubjectHierarchyDefaultPlugin.h"

#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "vtkKivoSubjectHierarchyNode.h"

#include <QAction>
#include <QDebug>

#include <vector>

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyDefaultPluginPrivate : public QObject
{
  Q_DECLARE_PUBLIC(qOrvexSubjectHierarchyDefaultPlugin);

protected:
  // Plain back-pointer to the plug-in that owns this object through d_ptr, so it stays valid for
  // as long as this object lives.
  qOrvexSubjectHierarchyDefaultPlugin* const q_ptr;

public:
  qOrvexSubjectHierarchyDefaultPluginPrivate(qOrvexSubjectHierarchyDefaultPlugin& object);
  void init();

  QIcon UnknownIcon;
  // The three eye icons start as null icons and are filled together by
  // setDefaultVisibilityIcons(); only UnknownIcon is loaded at construction.
  QIcon VisibleIcon;
  QIcon HiddenIcon;
  QIcon PartiallyVisibleIcon;
  // Both actions are children of the plug-in, which deletes them; they are null until init() has
  // run.
  QAction* ShowAllChildrenAction = nullptr;
  QAction* HideAllChildrenAction = nullptr;
};

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyDefaultPluginPrivate::qOrvexSubjectHierarchyDefaultPluginPrivate(
  qOrvexSubjectHierarchyDefaultPlugin& object)
  : q_ptr(&object)
  , UnknownIcon(QIcon(":Icons/Unknown.png"))
{
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDefaultPluginPrivate::init()
{
  // Runs from the body of the plug-in's constructor, when its QObject base is complete and can
  // serve as parent of the actions and receiver of their signals.
  Q_Q(qOrvexSubjectHierarchyDefaultPlugin);
  this->ShowAllChildrenAction =
    new QAction(qOrvexSubjectHierarchyDefaultPlugin::tr("Show all children"), q);
  QObject::connect(this->ShowAllChildrenAction, &QAction::triggered, q,
                   &qOrvexSubjectHierarchyDefaultPlugin::showAllChildren);
  this->HideAllChildrenAction =
    new QAction(qOrvexSubjectHierarchyDefaultPlugin::tr("Hide all children"), q);
  QObject::connect(this->HideAllChildrenAction, &QAction::triggered, q,
                   &qOrvexSubjectHierarchyDefaultPlugin::hideAllChildren);
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyDefaultPlugin::qOrvexSubjectHierarchyDefaultPlugin(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchyDefaultPluginPrivate(*this))
{
  this->m_Name = QStringLiteral("Default");
  Q_D(qOrvexSubjectHierarchyDefaultPlugin);
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyDefaultPlugin::~qOrvexSubjectHierarchyDefaultPlugin() = default;

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDefaultPlugin::setDefaultVisibilityIcons(QIcon visibleIcon,
                                                                    QIcon hiddenIcon,
                                                                    QIcon partiallyVisibleIcon)
{
  // Replaces all three icons at once. Nothing is signalled, and icons returned earlier by
  // visibilityIcon() are separate values that keep their old picture, so a view has to ask again
  // to get the new ones.
  Q_D(qOrvexSubjectHierarchyDefaultPlugin);
  d->VisibleIcon = visibleIcon;
  d->HiddenIcon = hiddenIcon;
  d->PartiallyVisibleIcon = partiallyVisibleIcon;
}

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchyDefaultPlugin::canOwnSubjectHierarchyItem(vtkIdType) const
{
  return 0.0;
}

//-----------------------------------------------------------------------------
const QString qOrvexSubjectHierarchyDefaultPlugin::roleForPlugin() const
{
  return QStringLiteral("Unknown");
}

//-----------------------------------------------------------------------------
const QString qOrvexSubjectHierarchyDefaultPlugin::helpText() const
{
  return helpTextEntry(
           tr("Rename item"),
           tr("Double-click the item name, or right-click the item and select 'Rename'")) +
         helpTextEntry(tr("Deform any branch using a transform (registration result)"),
                       tr("Make sure the transform column is shown using the 'Show transforms' "
                          "checkbox. To transform a branch, right-click on the cell in the "
                          "transform column of the row in question, and choose a transform."));
}

//-----------------------------------------------------------------------------
QIcon qOrvexSubjectHierarchyDefaultPlugin::icon(vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyDefaultPlugin);
  // The ID is checked only to report a caller's mistake; every valid item gets the same icon,
  // without a lookup in the hierarchy.
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Input item is invalid";
    return QIcon();
  }
  return d->UnknownIcon;
}

//-----------------------------------------------------------------------------
QIcon qOrvexSubjectHierarchyDefaultPlugin::visibilityIcon(int visible)
{
  Q_D(qOrvexSubjectHierarchyDefaultPlugin);
  // The values are those of getDisplayVisibility(). Anything outside 0 to 2, for instance -1,
  // gives a null icon without a message.
  switch (visible)
  {
    case 0:
      return d->HiddenIcon;
    case 1:
      return d->VisibleIcon;
    case 2:
      return d->PartiallyVisibleIcon;
    default:
      return QIcon();
  }
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyDefaultPlugin::visibilityContextMenuActions() const
{
  return QList<QAction*>();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDefaultPlugin::showVisibilityContextMenuActionsForItem(vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyDefaultPlugin);
  // An invalid item leaves both actions as they were and is not logged.
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  std::vector<vtkIdType> children;
  // Direct children are enough here: an item without them has no deeper descendants either, so the
  // whole branch need not be walked.
  shNode->GetItemChildren(itemID, children, false);
  // Both actions are set on every call that gets this far, to shown or to hidden, so the result
  // does not depend on their earlier state.
  d->ShowAllChildrenAction->setVisible(!children.empty());
  d->HideAllChildrenAction->setVisible(!children.empty());
}

namespace
{
/// The handler's current item in the hierarchy node, on which the visibility slots act; false,
/// after the critical message that starts with \a caller, when either is missing (the missing
/// node has been reported by whoever looked it up).
bool currentItemInHierarchy(const char* caller, vtkKivoSubjectHierarchyNode* shNode,
                            vtkIdType& itemID)
{
  // Callers pass the result of their lookup unchecked, so this test must come before the handler
  // is asked. A null node adds no second message. When the function returns false, itemID is
  // either untouched or the invalid ID, so callers that start from the invalid ID never end up
  // with a usable one.
  if (!shNode)
  {
    return false;
  }
  itemID = qOrvexSubjectHierarchyPluginHandler::instance()->currentItem();
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << caller << ": Invalid current item";
    return false;
  }
  return true;
}

/// The item's owner; null, after the critical message that starts with \a caller, without one.
qOrvexSubjectHierarchyAbstractPlugin* ownerOf(const char* caller,
                                              vtkKivoSubjectHierarchyNode* shNode, vtkIdType itemID)
{
  // The owner comes from the handler; the hierarchy node serves only to put the item's name into
  // the message.
  qOrvexSubjectHierarchyAbstractPlugin* owner =
    qOrvexSubjectHierarchyPluginHandler::instance()->getOwnerPluginForSubjectHierarchyItem(itemID);
  if (!owner)
  {
    qCritical().noquote().nospace()
      << caller << ": Subject hierarchy item " << itemID << " (named "
      << QString::fromStdString(shNode->GetItemName(itemID)) << ") is not owned by any plugin";
  }
  return owner;
}
} // namespace

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDefaultPlugin::toggleVisibility()
{
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  vtkIdType itemID = vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  if (!currentItemInHierarchy(Q_FUNC_INFO, shNode, itemID))
  {
    return;
  }
  // Without an owner nothing changes, and ownerOf() has already logged the reason.
  if (qOrvexSubjectHierarchyAbstractPlugin* owner = ownerOf(Q_FUNC_INFO, shNode, itemID))
  {
    // A partially visible item counts as visible: 2 and 1 both lead to 0, while 0 or a negative
    // value leads to 1. The same owner is asked for the state and told the new one.
    owner->setDisplayVisibility(itemID, owner->getDisplayVisibility(itemID) <= 0 ? 1 : 0);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDefaultPlugin::showAllChildren()
{
  // Q_FUNC_INFO is taken here and not in the shared routine, so that log messages name the slot
  // that was called.
  this->setAllChildrenVisibility(Q_FUNC_INFO, 1);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDefaultPlugin::hideAllChildren()
{
  this->setAllChildrenVisibility(Q_FUNC_INFO, 0);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDefaultPlugin::setAllChildrenVisibility(const char* caller, int visible)
{
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(caller);
  vtkIdType itemID = vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  if (!currentItemInHierarchy(caller, shNode, itemID))
  {
    return;
  }
  // The IDs are collected before the first change, so the loop runs over a fixed list while owners
  // act on the items. The current item itself is not given a new visibility directly, only the
  // items below it.
  std::vector<vtkIdType> descendants;
  shNode->GetItemChildren(itemID, descendants, true);
  for (vtkIdType child : descendants)
  {
    // Looked up for each descendant, since items in one branch can belong to different plug-ins.
    qOrvexSubjectHierarchyAbstractPlugin* owner = ownerOf(caller, shNode, child);
    if (!owner)
    {
      // Ends the whole run, not just this item: with descendants A, B and C where B has no owner,
      // A keeps its new visibility and C is left unchanged.
      return;
    }
    owner->setDisplayVisibility(child, visible);
  }
}

#include "moc_qOrvexSubjectHierarchyDefaultPlugin.cpp"
