/*
 * Offers three context menu actions that show or hide the data of a subject hierarchy branch: a 2D
 * toggle, a 3D toggle and one that lifts view restrictions. Preparing the menu scans the display
 * nodes below the given item and condenses their state into check marks and action visibility.
 * Triggering an action goes the other way: a shared helper walks the branch and a small lambda
 * writes to each display node found. The menu is prepared from the item passed in, whereas the
 * actions read the plugin handler's current item when they run, so both must name the same item
 * for the check marks to match what a click changes.
 */
#include "qOrvexSubjectHierarchyVisibilityPlugin.h"

#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "vtkKivoDisplayableNode.h"
#include "vtkKivoDisplayNode.h"
#include "vtkKivoSubjectHierarchyNode.h"

#include <vtkCollection.h>
#include <vtkNew.h>

#include <QAction>
#include <QDebug>
#include <QSignalBlocker>

#include <functional>

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyVisibilityPluginPrivate : public QObject
{
  Q_DECLARE_PUBLIC(qOrvexSubjectHierarchyVisibilityPlugin);

protected:
  qOrvexSubjectHierarchyVisibilityPlugin* const q_ptr;

public:
  qOrvexSubjectHierarchyVisibilityPluginPrivate(qOrvexSubjectHierarchyVisibilityPlugin& object);
  void init();
  /// Calls \a visit with every displayable node of the current item's branch and its display
  /// node (null when it has none); false, after a critical message starting with \a caller,
  /// without hierarchy or current item.
  static bool forEachDisplayableInCurrentBranch(
    const char* caller,
    const std::function<void(vtkKivoDisplayableNode*, vtkKivoDisplayNode*)>& visit);

  // Created in init() as children of the plugin, which deletes them through Qt's parent ownership;
  // this class must not delete them.
  QAction* Visibility2DAction = nullptr;
  QAction* Visibility3DAction = nullptr;
  QAction* ShowInAllViewsAction = nullptr;
};

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyVisibilityPluginPrivate::qOrvexSubjectHierarchyVisibilityPluginPrivate(
  qOrvexSubjectHierarchyVisibilityPlugin& object)
  : q_ptr(&object)
{
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVisibilityPluginPrivate::init()
{
  Q_Q(qOrvexSubjectHierarchyVisibilityPlugin);
  using Plugin = qOrvexSubjectHierarchyVisibilityPlugin;
  this->Visibility2DAction = new QAction(Plugin::tr("2D visibility"), q);
  this->Visibility2DAction->setCheckable(true);
  // toggled also fires when code calls setChecked() with a new value, not just on a click, so any
  // programmatic change of the check mark has to block the action's signals.
  QObject::connect(this->Visibility2DAction, &QAction::toggled, q,
                   &Plugin::toggleCurrentItemVisibility2D);
  this->Visibility3DAction = new QAction(Plugin::tr("3D visibility"), q);
  this->Visibility3DAction->setCheckable(true);
  QObject::connect(this->Visibility3DAction, &QAction::toggled, q,
                   &Plugin::toggleCurrentItemVisibility3D);
  this->ShowInAllViewsAction = new QAction(Plugin::tr("Show in all views"), q);
  QObject::connect(this->ShowInAllViewsAction, &QAction::triggered, q, &Plugin::showInAllViews);
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyVisibilityPluginPrivate::forEachDisplayableInCurrentBranch(
  const char* caller,
  const std::function<void(vtkKivoDisplayableNode*, vtkKivoDisplayNode*)>& visit)
{
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyVisibilityPlugin::subjectHierarchyNodeOrLog(caller);
  if (!shNode)
  {
    return false;
  }
  const vtkIdType currentItemID = handler->currentItem();
  if (currentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << caller << ": Invalid current subject hierarchy item";
    return false;
  }
  vtkNew<vtkCollection> nodes;
  // The nodes are gathered before the first visit, and the collection holds a reference to each,
  // so they stay alive while the visitor changes them.
  shNode->GetDataNodesInBranch(currentItemID, nodes, "vtkKivoDisplayableNode");
  for (int i = 0; i < nodes->GetNumberOfItems(); ++i)
  {
    if (auto* displayable = vtkKivoDisplayableNode::SafeDownCast(nodes->GetItemAsObject(i)))
    {
      visit(displayable, displayable->GetDisplayNode());
    }
  }
  return true;
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyVisibilityPlugin::qOrvexSubjectHierarchyVisibilityPlugin(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchyVisibilityPluginPrivate(*this))
{
  this->m_Name = QStringLiteral("Visibility");
  Q_D(qOrvexSubjectHierarchyVisibilityPlugin);
  // Must follow the setting of d_ptr, and needs the base class built, because init() uses the
  // plugin as parent and receiver of the actions.
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyVisibilityPlugin::~qOrvexSubjectHierarchyVisibilityPlugin() = default;

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyVisibilityPlugin::visibilityContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyVisibilityPlugin);
  return { d->ShowInAllViewsAction, d->Visibility2DAction, d->Visibility3DAction };
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVisibilityPlugin::showVisibilityContextMenuActionsForItem(
  vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyVisibilityPlugin);
  // An invalid item leaves check marks and visibility as they were.
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyVisibilityPlugin::subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  // The "all" flags start true and are narrowed by each counted node. With no counted node,
  // anyShown stays false and allInEveryView stays true, so all three actions end up hidden.
  bool all2DVisible = true;
  bool all3DVisible = true;
  bool anyShown = false;
  bool allInEveryView = true;
  vtkNew<vtkCollection> nodes;
  shNode->GetDataNodesInBranch(itemID, nodes, "vtkKivoDisplayableNode");
  for (int i = 0; i < nodes->GetNumberOfItems(); ++i)
  {
    auto* displayable = vtkKivoDisplayableNode::SafeDownCast(nodes->GetItemAsObject(i));
    // Scalar volumes have no say in the menu state: a branch holding nothing else hides all three
    // actions.
    if (!displayable || displayable->IsA("vtkKivoScalarVolumeNode"))
    {
      continue;
    }
    vtkKivoDisplayNode* displayNode = displayable->GetDisplayNode();
    // Preparing the menu can therefore add display nodes to data that had none.
    if (!displayNode)
    {
      displayable->CreateDefaultDisplayNodes();
      displayNode = displayable->GetDisplayNode();
    }
    if (!displayNode)
    {
      qCritical().noquote().nospace()
        << Q_FUNC_INFO << ": Failed to find display node for displayable node "
        << QString::fromUtf8(displayable->GetName() ? displayable->GetName() : "");
      continue;
    }
    // One hidden node is enough to clear the mark: with 2D visibilities 1 and 0 the action is
    // unchecked, so the first click turns both on and the next turns both off.
    all2DVisible = all2DVisible && displayNode->GetVisibility2D() > 0;
    all3DVisible = all3DVisible && displayNode->GetVisibility3D() > 0;
    anyShown = true;
    // An empty view list counts as unrestricted; a single node listing one view makes "Show in all
    // views" appear.
    allInEveryView = allInEveryView && displayNode->GetNumberOfViewNodeIDs() == 0;
  }
  {
    // Without the blockers, setChecked() would emit toggled and the slot would overwrite the
    // visibility of the whole current branch merely because the menu opened. The inner scope ends
    // the blocking before setVisible(), whose signals go out normally.
    QSignalBlocker blocker2D(d->Visibility2DAction);
    d->Visibility2DAction->setChecked(all2DVisible);
    QSignalBlocker blocker3D(d->Visibility3DAction);
    d->Visibility3DAction->setChecked(all3DVisible);
  }
  d->Visibility2DAction->setVisible(anyShown);
  d->Visibility3DAction->setVisible(anyShown);
  d->ShowInAllViewsAction->setVisible(!allInEveryView);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVisibilityPlugin::toggleCurrentItemVisibility2D(bool on)
{
  qOrvexSubjectHierarchyVisibilityPluginPrivate::forEachDisplayableInCurrentBranch(
    Q_FUNC_INFO,
    [on](vtkKivoDisplayableNode*, vtkKivoDisplayNode* displayNode)
    {
      // Nodes without a display node are passed over here; none is created as it is when the menu
      // is prepared.
      if (displayNode)
      {
        displayNode->SetVisibility2D(on);
      }
    });
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVisibilityPlugin::toggleCurrentItemVisibility3D(bool on)
{
  qOrvexSubjectHierarchyVisibilityPluginPrivate::forEachDisplayableInCurrentBranch(
    Q_FUNC_INFO,
    [on](vtkKivoDisplayableNode*, vtkKivoDisplayNode* displayNode)
    {
      if (displayNode)
      {
        displayNode->SetVisibility3D(on);
      }
    });
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVisibilityPlugin::showInAllViews()
{
  qOrvexSubjectHierarchyVisibilityPluginPrivate::forEachDisplayableInCurrentBranch(
    Q_FUNC_INFO,
    [](vtkKivoDisplayableNode*, vtkKivoDisplayNode* displayNode)
    {
      // Nodes with a nonzero show mode keep both their view list and their visibility.
      if (!displayNode || displayNode->GetShowMode() != 0)
      {
        return;
      }
      // The returned state goes back to EndModify(), so keep the pair matched, with no return in
      // between.
      const int wasModifying = displayNode->StartModify();
      displayNode->RemoveAllViewNodeIDs();
      // Clearing the list does not unhide a node. If one node lists a view and its sibling is
      // hidden with an empty list, the first makes the action appear and a click shows both, given
      // show mode 0.
      displayNode->SetVisibility(1);
      displayNode->EndModify(wasModifying);
    });
}
