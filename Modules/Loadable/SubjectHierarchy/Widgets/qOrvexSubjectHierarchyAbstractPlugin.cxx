/*
 * Supplies the fallback behaviour of a subject hierarchy plug-in. The bidding methods answer zero
 * and the action lists are empty, so a plug-in joins in only through what it overrides, while
 * naming, tooltips, visibility, editing, adding, reparenting and showing in a view work as they
 * stand. Those operations fetch the hierarchy node from the handler singleton on each call and
 * fall back to a neutral result when there is none. The name in m_Name is the shared state: it is
 * passed along when an item is created and later compared with the item's owner.
 */
#include "qOrvexSubjectHierarchyAbstractPlugin.h"

#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "qOrvexAbstractModule.h"
#include "qOrvexAbstractModuleWidget.h"
#include "qOrvexApplication.h"
#include "qOrvexModuleManager.h"

#include "vtkKivoDisplayNode.h"
#include "vtkKivoDisplayableNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkKivoViewNode.h"

#include <QAction>
#include <QDebug>

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyAbstractPlugin::qOrvexSubjectHierarchyAbstractPlugin(QObject* parent)
  : Superclass(parent)
{
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyAbstractPlugin::~qOrvexSubjectHierarchyAbstractPlugin() = default;

//-----------------------------------------------------------------------------
vtkKivoSubjectHierarchyNode* qOrvexSubjectHierarchyAbstractPlugin::subjectHierarchyNodeOrLog(
  const char* caller)
{
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyPluginHandler::instance()->subjectHierarchyNode();
  // A missing node is logged but still returned as null, so each method that calls this tests the
  // result. They pass Q_FUNC_INFO, which makes the log name the operation that failed and not this
  // helper.
  if (!shNode)
  {
    qCritical().noquote().nospace() << caller << ": Failed to access subject hierarchy node";
  }
  return shNode;
}

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchyAbstractPlugin::canOwnSubjectHierarchyItem(vtkIdType) const
{
  // The base makes no bid for any item, whatever its data; a positive value has to come from an
  // override.
  return 0.0;
}

//-----------------------------------------------------------------------------
const QString qOrvexSubjectHierarchyAbstractPlugin::roleForPlugin() const
{
  return QStringLiteral("N/A");
}

//-----------------------------------------------------------------------------
const QString qOrvexSubjectHierarchyAbstractPlugin::helpText() const
{
  return QString();
}

//-----------------------------------------------------------------------------
QIcon qOrvexSubjectHierarchyAbstractPlugin::icon(vtkIdType)
{
  return QIcon();
}

//-----------------------------------------------------------------------------
QIcon qOrvexSubjectHierarchyAbstractPlugin::visibilityIcon(int)
{
  return QIcon();
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyAbstractPlugin::canEditProperties(vtkIdType itemID)
{
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return false;
  }
  vtkKivoNode* dataNode = shNode->GetItemDataNode(itemID);
  qOrvexApplication* application = qOrvexApplication::application();
  // The module is looked up from the data node, so an item without one cannot be edited here.
  if (!dataNode || !application)
  {
    return false;
  }
  double confidence = 0.0;
  const QString moduleName = application->nodeModule(dataNode, &confidence);
  // Both conditions must hold: a module name found with confidence 0.0 still gives false. The
  // confidence starts at 0.0, so a lookup that leaves it untouched also counts as not editable.
  return !moduleName.isEmpty() && confidence > 0.0;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPlugin::editProperties(vtkIdType itemID)
{
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  qOrvexApplication* application = qOrvexApplication::application();
  if (!shNode || !application)
  {
    return;
  }
  application->openNodeModule(shNode->GetItemDataNode(itemID), QString(), QString());
}

//-----------------------------------------------------------------------------
QString qOrvexSubjectHierarchyAbstractPlugin::displayedItemName(vtkIdType itemID) const
{
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  return shNode ? QString::fromStdString(shNode->GetItemName(itemID)) : QString();
}

//-----------------------------------------------------------------------------
QString qOrvexSubjectHierarchyAbstractPlugin::tooltip(vtkIdType itemID) const
{
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  vtkKivoNode* dataNode = shNode ? shNode->GetItemDataNode(itemID) : nullptr;
  // The text describes the type of the data, not the item, so an item without a data node gets an
  // empty tooltip.
  return dataNode ? QString::fromStdString(dataNode->GetTypeDisplayName()) : QString();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPlugin::setDisplayVisibility(vtkIdType itemID, int visible)
{
  if (vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO))
  {
    shNode->SetItemDisplayVisibility(itemID, visible);
  }
}

//-----------------------------------------------------------------------------
int qOrvexSubjectHierarchyAbstractPlugin::getDisplayVisibility(vtkIdType itemID) const
{
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  // Without a hierarchy node the answer is 0, which a caller cannot tell from a real visibility of
  // 0; only the log shows the difference.
  return shNode ? shNode->GetItemDisplayVisibility(itemID) : 0;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPlugin::setDisplayColor(vtkIdType, QColor, QMap<int, QVariant>)
{
}

//-----------------------------------------------------------------------------
QColor qOrvexSubjectHierarchyAbstractPlugin::getDisplayColor(vtkIdType, QMap<int, QVariant>&) const
{
  // Black with zero alpha is fully transparent but still a valid QColor, so a caller testing
  // isValid() will not notice that no colour was supplied. The terminology map is left as it was
  // passed in.
  return QColor(0, 0, 0, 0);
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyAbstractPlugin::itemContextMenuActions() const
{
  // hideAllContextMenuActions() joins this list with the other three, so an empty one simply
  // contributes nothing.
  return QList<QAction*>();
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyAbstractPlugin::sceneContextMenuActions() const
{
  return QList<QAction*>();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPlugin::showContextMenuActionsForItem(vtkIdType) {}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyAbstractPlugin::visibilityContextMenuActions() const
{
  return QList<QAction*>();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPlugin::showVisibilityContextMenuActionsForItem(vtkIdType) {}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyAbstractPlugin::viewContextMenuActions() const
{
  return QList<QAction*>();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPlugin::showViewContextMenuActionsForItem(vtkIdType, QVariantMap)
{
}

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchyAbstractPlugin::canAddNodeToSubjectHierarchy(vtkKivoNode*,
                                                                          vtkIdType) const
{
  // Only the bid is zero by default; addNodeToSubjectHierarchy() below is complete, so a plug-in
  // may override this method alone and keep the inherited adding.
  return 0.0;
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyAbstractPlugin::addNodeToSubjectHierarchy(vtkKivoNode* node,
                                                                     vtkIdType parentItemID)
{
  if (!node)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid node to add";
    return false;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return false;
  }
  // A caller without a particular parent may pass the invalid ID, and the item is then created
  // directly under the scene item.
  if (parentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    parentItemID = shNode->GetSceneItemID();
  }
  // The name is sent in UTF-8, the same form that isThisPluginOwnerOfItem() compares. The
  // temporary byte array lives until the end of the whole expression, so the pointer stays valid
  // during the call.
  if (shNode->CreateItem(parentItemID, node, this->m_Name.toUtf8().constData()) ==
      vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to add subject hierarchy item for data node "
      << QString::fromUtf8(node->GetName() ? node->GetName() : "");
    return false;
  }
  return true;
}

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchyAbstractPlugin::canReparentItemInsideSubjectHierarchy(vtkIdType,
                                                                                   vtkIdType) const
{
  return 0.0;
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyAbstractPlugin::reparentItemInsideSubjectHierarchy(
  vtkIdType itemID, vtkIdType parentItemID)
{
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return false;
  }
  // Success is judged by reading the parent back. If item 5 under parent 3 is moved into its own
  // child 8, the refused move leaves the parent at 3, and 3 differs from 8, so the result is
  // false. Moving an item to the parent it already has counts as success.
  shNode->SetItemParent(itemID, parentItemID, true);
  // The node refuses some moves (into the item's own branch, of the scene item) without telling;
  // the caller must learn that the item did not move.
  return itemID != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID &&
         shNode->GetItemParent(itemID) == parentItemID;
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyAbstractPlugin::showItemInView(vtkIdType itemID,
                                                          vtkKivoAbstractViewNode* viewNode,
                                                          vtkIdList*)
{
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return false;
  }
  // The cast gives null both for an item without data and for data that cannot be displayed, so
  // one check covers both.
  auto* displayableNode = vtkKivoDisplayableNode::SafeDownCast(shNode->GetItemDataNode(itemID));
  if (!displayableNode)
  {
    return false;
  }
  // This has to come before the display node is read, so that data without one yet can get its
  // default and be shown.
  displayableNode->CreateDefaultDisplayNodes();
  vtkKivoDisplayNode* displayNode = displayableNode->GetDisplayNode();
  // Any show mode other than 0 rules the node out. The display settings are still untouched here,
  // although default display nodes may already have been created.
  if (!displayNode || displayNode->GetShowMode() != 0)
  {
    return false;
  }

  // The changes up to EndModify() are grouped so that observers are not notified at each
  // intermediate state. The previous state is kept and handed back, which lets this group nest
  // inside one the caller has opened.
  const int wasModifying = displayNode->StartModify();
  if (viewNode)
  {
    // A hidden node may still hold view IDs from earlier. Hidden with views A and B and asked to
    // show in C, it ends up with C alone; already visible in A, it keeps A and gains C.
    if (displayNode->GetVisibility() == 0)
    {
      displayNode->SetVisibility(1);
      displayNode->RemoveAllViewNodeIDs();
    }
    displayNode->AddViewNodeID(viewNode->GetID());
    // A fully transparent node would stay unseen even when visible. Only zero or less is raised to
    // 1.0; a partial opacity such as 0.3 is kept.
    if (displayNode->GetOpacity() <= 0.0)
    {
      displayNode->SetOpacity(1.0);
    }
    // Only the flag matching the kind of view is switched on; the other keeps its value, so
    // showing in a slice does not turn on 3D display.
    if (viewNode->IsA("vtkKivoSliceNode"))
    {
      displayNode->SetVisibility2D(1);
    }
    if (viewNode->IsA("vtkKivoViewNode"))
    {
      displayNode->SetVisibility3D(1);
    }
  }
  else
  {
    // With no view given, the stored view IDs are dropped so the display is not tied to particular
    // views, and both the 2D and 3D flags are switched on.
    displayNode->RemoveAllViewNodeIDs();
    displayNode->SetVisibility(1);
    if (displayNode->GetOpacity() <= 0.0)
    {
      displayNode->SetOpacity(1.0);
    }
    displayNode->SetVisibility2D(1);
    displayNode->SetVisibility3D(1);
  }
  displayNode->EndModify(wasModifying);
  return true;
}

//-----------------------------------------------------------------------------
QString qOrvexSubjectHierarchyAbstractPlugin::name() const
{
  // An empty name is only reported; the empty string is still returned, so callers must not take
  // the result as always set.
  if (this->m_Name.isEmpty())
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Empty plugin name";
  }
  return this->m_Name;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPlugin::setName(QString)
{
  // The argument is ignored and m_Name stays as it is; a subclass assigns the member directly in
  // its constructor.
  qCritical().noquote().nospace() << Q_FUNC_INFO
                                  << ": Cannot set plugin name by method, only in constructor";
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyAbstractPlugin::isThisPluginOwnerOfItem(vtkIdType itemID) const
{
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  // Ownership is an exact, case-sensitive match of names. Without a hierarchy node the answer is
  // false.
  return shNode && shNode->GetItemOwnerPluginName(itemID) == this->m_Name.toUtf8().toStdString();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPlugin::hideAllContextMenuActions() const
{
  // The four lists come from virtual methods, so a subclass's own actions are included. Since
  // everything is hidden here, the show methods for an item must run afterwards to bring back the
  // actions that apply.
  const QList<QAction*> actions = this->sceneContextMenuActions() + this->itemContextMenuActions() +
                                  this->visibilityContextMenuActions() +
                                  this->viewContextMenuActions();
  for (QAction* action : actions)
  {
    // An override may leave null entries in its lists; they are skipped.
    if (action)
    {
      action->setVisible(false);
    }
  }
}

//-----------------------------------------------------------------------------
qOrvexAbstractModuleWidget* qOrvexSubjectHierarchyAbstractPlugin::switchToModule(QString moduleName)
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  qOrvexModuleManager* moduleManager = application ? application->moduleManager() : nullptr;
  // A missing application, module manager or module all end as null here, because qobject_cast
  // passes null through, so the single check below covers the three cases.
  auto* module = qobject_cast<qOrvexAbstractModule*>(
    moduleManager ? moduleManager->module(moduleName) : nullptr);
  if (!module)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Module with name '" << moduleName << "' not found";
    return nullptr;
  }
  qOrvexAbstractModuleRepresentation* representation = module->widgetRepresentation();
  // Triggering the module's action is what performs the switch; a module without an action still
  // has its widget returned.
  if (QAction* action = module->action())
  {
    action->trigger();
  }
  // Null here means the representation is absent or not a module widget; the action may have been
  // triggered all the same, so null does not prove that no switch took place.
  return dynamic_cast<qOrvexAbstractModuleWidget*>(representation);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPlugin::setActionPosition(QAction* action, int section,
                                                             int weight, double weightAdjustment)
{
  if (!action)
  {
    qWarning().noquote().nospace() << Q_FUNC_INFO << " failed: invalid action";
    return;
  }
  // Section, weight and adjustment are packed into one sortable number: section 3, weight 5 and
  // adjustment 2 give 3 + 0.05 + 0.0002 = 3.0502. Weight and adjustment should each stay below
  // 100, since weight 100 adds a full 1.0 and lands in the next section, and adjustment 100 equals
  // one step of weight.
  const double position = section + weight * 0.01 + weightAdjustment * 0.0001;
  action->setProperty("section", position);
}

#include "moc_qOrvexSubjectHierarchyAbstractPlugin.cpp"

//-----------------------------------------------------------------------------
QString qOrvexSubjectHierarchyAbstractPlugin::helpTextEntry(const QString& title,
                                                            const QString& body)
{
  // Both texts are inserted by a single two-argument arg() call, so a "%2" inside the title is
  // kept literally; chained calls would replace it with the body. The texts go in unescaped, so
  // markup in them is rendered as rich text.
  return QString("<p style=\" margin-top:4px; margin-bottom:1px; margin-left:0px; "
                 "margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" "
                 "font-family:'sans-serif'; font-size:9pt; font-weight:600; "
                 "color:#000000;\">%1</span></p>"
                 "<p style=\" margin-top:0px; margin-bottom:11px; margin-left:26px; "
                 "margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" "
                 "font-family:'sans-serif'; font-size:9pt; color:#000000;\">%2</span></p>")
    .arg(title, body);
}
