/*
 * Shows or hides the colour legend that belongs to an item of the subject hierarchy. The menu
 * action works on displayable items whose display node has a colour node, while the view methods
 * accept scalar volumes alone and answer anything else with a logged message and false. The menu
 * path has two steps: preparing the menu for an item copies the legend's state into the checkable
 * action, and a later toggle is applied to the handler's current item. The state itself lives in
 * the legend display node, as a visibility flag and a list of view IDs where an empty list stands
 * for all views, so nothing about it is cached here.
 */
#include "qOrvexSubjectHierarchyColorLegendPlugin.h"

#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "vtkKivoColorLegendDisplayNode.h"
#include "vtkKivoDisplayableNode.h"
#include "vtkKivoDisplayNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkKivoViewNode.h"
#include "vtkOrvexColorLogic.h"

#include <QAction>
#include <QDebug>
#include <QSignalBlocker>

namespace
{
/// The first display node of the item's displayable data node when it has a colour node.
vtkKivoDisplayNode* colouredDisplayNode(vtkKivoSubjectHierarchyNode* shNode, vtkIdType itemID)
{
  // SafeDownCast gives null both for an item without a data node and for a node that is not
  // displayable, so callers need to test just the final result.
  auto* displayable = vtkKivoDisplayableNode::SafeDownCast(shNode->GetItemDataNode(itemID));
  vtkKivoDisplayNode* displayNode = displayable ? displayable->GetDisplayNode() : nullptr;
  return displayNode && displayNode->GetColorNode() ? displayNode : nullptr;
}

/// Shows the scalar volume's legend in one view only (all views without one), or hides it in
/// every view; the messages start with \a caller.
bool showColorLegend(const char* caller, bool show, vtkIdType itemID,
                     vtkKivoAbstractViewNode* viewNode)
{
  // The helper is a free function, so it asks the handler for the node itself instead of using the
  // plug-in's subjectHierarchyNodeOrLog.
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyPluginHandler::instance()->subjectHierarchyNode();
  if (!shNode)
  {
    qCritical().noquote().nospace() << caller << ": Failed to access subject hierarchy node";
    return false;
  }
  auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(shNode->GetItemDataNode(itemID));
  if (!volume)
  {
    qCritical().noquote().nospace()
      << caller << ": Failed to find scalar volume node associated to subject hierarchy item "
      << itemID;
    return false;
  }
  vtkKivoColorLegendDisplayNode* legend = vtkOrvexColorLogic::GetColorLegendDisplayNode(volume);
  bool wasVisible = legend && legend->GetVisibility();
  if (!legend)
  {
    // Hiding a legend that does not exist counts as success, and none is created merely to be
    // hidden.
    if (!show)
    {
      return true;
    }
    legend = vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(volume);
    if (!legend)
    {
      qCritical().noquote().nospace()
        << caller << ": Failed to create color display node for scalar volume node "
        << volume->GetName();
      return false;
    }
    wasVisible = false;
  }
  // The view list and the visibility change together between StartModify and EndModify. The value
  // returned here has to be handed back to EndModify, so no return may be added in between.
  const int wasModifying = legend->StartModify();
  if (!viewNode)
  {
    // An empty view list means all views, so clearing it removes any earlier restriction, also
    // when the legend is being hidden.
    legend->RemoveAllViewNodeIDs();
    legend->SetVisibility(show);
  }
  else if (show)
  {
    // A legend that was hidden comes back in this view only; one shown in all views (an empty
    // view list) is narrowed to this view by the addition
    if (!wasVisible)
    {
      legend->SetVisibility(true);
      legend->RemoveAllViewNodeIDs();
    }
    legend->AddViewNodeID(viewNode->GetID());
  }
  else
  {
    // The flag applies to the legend as a whole, so hiding with a view given still hides it in
    // every view. The view list is left as it is.
    legend->SetVisibility(false);
  }
  legend->EndModify(wasModifying);
  return true;
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyColorLegendPluginPrivate : public QObject
{
  Q_DECLARE_PUBLIC(qOrvexSubjectHierarchyColorLegendPlugin);

protected:
  // Q_Q reads this pointer, so the constructor sets it before init() can run. The plug-in owns
  // this object through d_ptr.
  qOrvexSubjectHierarchyColorLegendPlugin* const q_ptr;

public:
  qOrvexSubjectHierarchyColorLegendPluginPrivate(qOrvexSubjectHierarchyColorLegendPlugin& object);
  // Runs from the body of the plug-in's constructor, when d_ptr is already set, and must run once:
  // a second call would create and connect another action.
  void init();

  // Not owned here: the action is created with the plug-in as its QObject parent, which deletes
  // it.
  QAction* ShowColorLegendAction = nullptr;
};

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyColorLegendPluginPrivate::qOrvexSubjectHierarchyColorLegendPluginPrivate(
  qOrvexSubjectHierarchyColorLegendPlugin& object)
  : q_ptr(&object)
{
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyColorLegendPluginPrivate::init()
{
  Q_Q(qOrvexSubjectHierarchyColorLegendPlugin);
  using Plugin = qOrvexSubjectHierarchyColorLegendPlugin;
  this->ShowColorLegendAction = new QAction(Plugin::tr("Show color legend"), q);
  this->ShowColorLegendAction->setCheckable(true);
  this->ShowColorLegendAction->setChecked(false);
  Plugin::setActionPosition(this->ShowColorLegendAction, Plugin::SectionDefault, 10);
  // The signal and slot are matched by their text at run time, so renaming the slot without
  // changing this string still compiles but leaves the action without effect.
  QObject::connect(this->ShowColorLegendAction, SIGNAL(toggled(bool)), q,
                   SLOT(toggleVisibilityForCurrentItem(bool)));
}

//-----------------------------------------------------------------------------
// qOrvexSubjectHierarchyColorLegendPlugin

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyColorLegendPlugin::qOrvexSubjectHierarchyColorLegendPlugin(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchyColorLegendPluginPrivate(*this))
{
  this->m_Name = QStringLiteral("ColorLegend");
  Q_D(qOrvexSubjectHierarchyColorLegendPlugin);
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyColorLegendPlugin::~qOrvexSubjectHierarchyColorLegendPlugin() = default;

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyColorLegendPlugin::visibilityContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyColorLegendPlugin);
  return QList<QAction*>() << d->ShowColorLegendAction;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyColorLegendPlugin::showVisibilityContextMenuActionsForItem(
  vtkIdType itemID)
{
  // Each early return leaves the action untouched; this method makes it visible but has no path
  // that hides it.
  Q_D(qOrvexSubjectHierarchyColorLegendPlugin);
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  vtkKivoDisplayNode* displayNode = colouredDisplayNode(shNode, itemID);
  if (!displayNode)
  {
    return;
  }
  vtkKivoColorLegendDisplayNode* legend =
    vtkOrvexColorLogic::GetColorLegendDisplayNode(displayNode);
  // Showing the current state is no switching of the legend
  const QSignalBlocker blocker(d->ShowColorLegendAction);
  // A missing legend is shown as unchecked. Without the blocker, a change of the check mark would
  // emit toggled and run toggleVisibilityForCurrentItem, which could create a legend just because
  // a menu was opened.
  d->ShowColorLegendAction->setChecked(legend && legend->GetVisibility());
  d->ShowColorLegendAction->setVisible(true);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyColorLegendPlugin::toggleVisibilityForCurrentItem(bool on)
{
  // The action carries no item, so the slot asks the handler for the current one rather than
  // relying on the item the menu was last prepared for.
  const vtkIdType itemID = qOrvexSubjectHierarchyPluginHandler::instance()->currentItem();
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  vtkKivoDisplayNode* displayNode = colouredDisplayNode(shNode, itemID);
  if (!displayNode)
  {
    return;
  }
  // Switching on may create the legend, switching off just looks it up. The result can be null,
  // for example when switching off an item that has no legend, and then nothing is changed.
  vtkKivoColorLegendDisplayNode* legend =
    on ? vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(displayNode)
       : vtkOrvexColorLogic::GetColorLegendDisplayNode(displayNode);
  if (legend)
  {
    const int wasModifying = legend->StartModify();
    legend->SetVisibility(on);
    legend->SetShowMode(on ? 0 : 1);
    legend->EndModify(wasModifying);
  }
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyColorLegendPlugin::showItemInView(vtkIdType itemID,
                                                             vtkKivoAbstractViewNode* viewNode,
                                                             vtkIdList* allItemsToShow)
{
  Q_UNUSED(allItemsToShow);
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return false;
  }
  // A null result covers an item without a data node as well as one that is not a scalar volume;
  // both end in the message and false.
  auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(shNode->GetItemDataNode(itemID));
  if (!volume)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to find scalar volume node associated to subject hierarchy item "
      << itemID;
    return false;
  }
  vtkKivoColorLegendDisplayNode* legend = vtkOrvexColorLogic::GetColorLegendDisplayNode(volume);
  bool wasVisible = legend && legend->GetVisibility();
  if (!legend)
  {
    legend = vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(volume);
    if (!legend)
    {
      qCritical().noquote().nospace()
        << Q_FUNC_INFO << ": Failed to create color display node for scalar volume node "
        << volume->GetName();
      return false;
    }
    wasVisible = false;
  }
  const int wasModifying = legend->StartModify();
  if (viewNode)
  {
    if (!wasVisible)
    {
      legend->SetVisibility(true);
    }
    legend->AddViewNodeID(viewNode->GetID());
  }
  else
  {
    // Emptying the list lifts any restriction to single views, so the legend appears in all of
    // them.
    legend->RemoveAllViewNodeIDs();
    legend->SetVisibility(true);
  }
  legend->EndModify(wasModifying);
  return true;
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyColorLegendPlugin::showColorLegendInView(bool show, vtkIdType itemID,
                                                                    vtkKivoViewNode* viewNode)
{
  // Q_FUNC_INFO is expanded here, so a message names this method and not the shared helper. The
  // pointer converts to vtkKivoAbstractViewNode, which needs the full class from the included
  // header.
  return showColorLegend(Q_FUNC_INFO, show, itemID, viewNode);
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyColorLegendPlugin::showColorLegendInSlice(bool show, vtkIdType itemID,
                                                                     vtkKivoSliceNode* sliceNode)
{
  // A null slice node means all views, 3D views included, since the helper then empties the whole
  // view list.
  return showColorLegend(Q_FUNC_INFO, show, itemID, sliceNode);
}

#include "moc_qOrvexSubjectHierarchyColorLegendPlugin.cpp"
