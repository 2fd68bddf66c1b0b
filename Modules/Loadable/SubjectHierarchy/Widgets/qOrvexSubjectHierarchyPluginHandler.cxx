/*
 * Keeps the registry of subject hierarchy plug-ins and decides which of them owns an item. One VTK
 * callback watches the scene and its subject hierarchy node: an added item starts an election
 * among the registered plug-ins, the winner's name is stored on the item, and later lookups go
 * from that name back to the plug-in. Ties are settled by a dialog or by taking the first
 * candidate, and the default plug-in steps in when nobody claims the item. The handler also holds
 * the current items and tree view and gives access to the related settings. instance() creates it
 * on first use.
 */
#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "qOrvexSubjectHierarchyAbstractPlugin.h"
#include "qOrvexSubjectHierarchyDefaultPlugin.h"
#include "qOrvexSubjectHierarchyPluginLogic.h"
// For the guarded view pointer and the moc code of the invokable tree view accessors
#include "qKivoSubjectHierarchyTreeView.h"

#include "qOrvexApplication.h"
#include "qOrvexCoreApplication.h"

#include "ctkSettingsDialog.h"

#include "PythonQt.h"

#include "vtkKivoAbstractViewNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSubjectHierarchyNode.h"

#include <vtkCallbackCommand.h>
#include <vtkIdList.h>

#include <QAction>
#include <QDebug>
#include <QInputDialog>
#include <QSettings>

#include <utility>
#include <vector>

namespace
{
/// Scripts reach the handler as PythonQt.qOrvexSubjectHierarchyModuleWidgets.
/// qOrvexSubjectHierarchyPluginHandler.instance() once this library is loaded (after the
/// interpreter started), to register the plug-ins they make.
const bool RegisteredWithPython = []()
{
  // Null when no Python interpreter has been set up; the registration is then skipped for good,
  // since this initialiser runs once per library load.
  if (PythonQt::self())
  {
    PythonQt::self()->registerClass(&qOrvexSubjectHierarchyPluginHandler::staticMetaObject,
                                    "qOrvexSubjectHierarchyModuleWidgets", {}, { "instance" });
  }
  return true;
}();

/// Deletes a handler that outlived every application object, at program exit.
struct qOrvexSubjectHierarchyPluginHandlerCleanup
{
  ~qOrvexSubjectHierarchyPluginHandlerCleanup() { qOrvexSubjectHierarchyPluginHandler::cleanup(); }
};
// Its destructor does nothing when the post routine set in instance() has already deleted the
// handler, because cleanup() then deletes a null pointer.
qOrvexSubjectHierarchyPluginHandlerCleanup qOrvexSubjectHierarchyPluginHandlerCleanupGlobal;

const char AutoDeleteChildrenKey[] = "SubjectHierarchy/AutoDeleteSubjectHierarchyChildren";
const char PatientIDKey[] = "SubjectHierarchy/DisplayPatientIDInSubjectHierarchyItemName";
const char PatientBirthDateKey[] =
  "SubjectHierarchy/DisplayPatientBirthDateInSubjectHierarchyItemName";
const char StudyIDKey[] = "SubjectHierarchy/DisplayStudyIDInSubjectHierarchyItemName";
const char StudyDateKey[] = "SubjectHierarchy/DisplayStudyDateInSubjectHierarchyItemName";

/// The settings of the GUI application's settings dialog, else the core application's user
/// settings; null without a core application.
QSettings* subjectHierarchySettings()
{
  // The dialog's settings object is preferred, so values go through the same QSettings as the
  // dialog's own. With a GUI application but no dialog, the core application's settings are used.
  qOrvexApplication* guiApplication = qOrvexApplication::application();
  if (guiApplication && guiApplication->settingsDialog())
  {
    return guiApplication->settingsDialog()->settings();
  }
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  return application ? application->userSettings() : nullptr;
}

// An empty string stands for both a null node and a node without a name, so callers can put the
// result straight into a message.
QString nodeName(vtkKivoNode* node)
{
  return QString::fromUtf8(node && node->GetName() ? node->GetName() : "");
}
} // namespace

qOrvexSubjectHierarchyPluginHandler* qOrvexSubjectHierarchyPluginHandler::m_Instance = nullptr;

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyPluginHandler* qOrvexSubjectHierarchyPluginHandler::instance()
{
  if (!m_Instance)
  {
    m_Instance = new qOrvexSubjectHierarchyPluginHandler();
    // The plug-ins hold actions and the logic a menu: they must go while the application object
    // still exists, not at program exit after it.
    qRemovePostRoutine(&qOrvexSubjectHierarchyPluginHandler::cleanup);
    // Removed first, so that a handler created again after cleanup() does not leave the routine
    // registered twice.
    qAddPostRoutine(&qOrvexSubjectHierarchyPluginHandler::cleanup);
  }
  return m_Instance;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandler::cleanup()
{
  // The pointer is cleared before the delete, so code running in the plug-ins' destructors cannot
  // get the handler while it is being destroyed. A second call deletes null, which does nothing.
  qOrvexSubjectHierarchyPluginHandler* handler = m_Instance;
  m_Instance = nullptr;
  delete handler;
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyPluginHandler::qOrvexSubjectHierarchyPluginHandler(QObject* parent)
  : Superclass(parent)
{
  // Kept apart from m_RegisteredPlugins, so elections pass it over; allPlugins() and
  // pluginByName() bring it in explicitly.
  this->m_DefaultPlugin = new qOrvexSubjectHierarchyDefaultPlugin();
  this->m_CallBack = vtkSmartPointer<vtkCallbackCommand>::New();
  // The static callback gets the handler back through this pointer; the destructor resets it.
  this->m_CallBack->SetClientData(this);
  this->m_CallBack->SetCallback(&qOrvexSubjectHierarchyPluginHandler::onSubjectHierarchyNodeEvent);
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyPluginHandler::~qOrvexSubjectHierarchyPluginHandler()
{
  // Observers go first, so that no scene event reaches the handler while its plug-ins are being
  // deleted.
  this->stopObserving();
  this->m_CallBack->SetClientData(nullptr);
  // Plug-ins parented to the handler are deleted here too; a QObject leaves its parent's child
  // list when deleted, so the base destructor does not delete them again.
  qDeleteAll(this->m_RegisteredPlugins);
  this->m_RegisteredPlugins.clear();
  delete this->m_DefaultPlugin;
  this->m_DefaultPlugin = nullptr;
}

//-----------------------------------------------------------------------------
vtkKivoSubjectHierarchyNode* qOrvexSubjectHierarchyPluginHandler::subjectHierarchyNode() const
{
  // Asked from the scene at each call instead of taken from m_ObservedSubjectHierarchyNode, so the
  // result does not depend on which node is observed.
  return this->m_Scene ? this->m_Scene->GetSubjectHierarchyNode() : nullptr;
}

//-----------------------------------------------------------------------------
vtkKivoScene* qOrvexSubjectHierarchyPluginHandler::kivoScene() const
{
  return this->m_Scene;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandler::stopObserving()
{
  if (this->m_Scene)
  {
    this->m_Scene->RemoveObserver(this->m_CallBack);
  }
  if (this->m_ObservedSubjectHierarchyNode)
  {
    this->m_ObservedSubjectHierarchyNode->RemoveObserver(this->m_CallBack);
  }
  // m_Scene is left as it is; observeScene() replaces it right after this call.
  this->m_ObservedSubjectHierarchyNode = nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandler::observeScene(vtkKivoScene* scene)
{
  // The old scene must be released while m_Scene still points to it.
  this->stopObserving();
  this->m_Scene = scene;
  if (scene)
  {
    scene->AddObserver(vtkKivoScene::NodeRemovedEvent, this->m_CallBack);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandler::setKivoScene(vtkKivoScene* scene)
{
  // Setting the same scene again changes nothing and does not look for a new subject hierarchy
  // node either.
  if (scene == this->m_Scene)
  {
    return;
  }
  this->observeScene(scene);
  if (scene)
  {
    this->observeSubjectHierarchyNode(scene->GetSubjectHierarchyNode());
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandler::observeSubjectHierarchyNode(
  vtkKivoSubjectHierarchyNode* node)
{
  // The callback is taken off first, so observing the same node twice does not deliver each event
  // twice.
  if (this->m_ObservedSubjectHierarchyNode)
  {
    this->m_ObservedSubjectHierarchyNode->RemoveObserver(this->m_CallBack);
    this->m_ObservedSubjectHierarchyNode = nullptr;
  }
  if (!node)
  {
    return;
  }
  // A node from another scene makes that scene the current one. This has to come before
  // m_ObservedSubjectHierarchyNode is set, because observeScene() calls stopObserving(), which
  // would take the callback off the new node again.
  if (node->GetScene() && node->GetScene() != this->m_Scene)
  {
    this->observeScene(node->GetScene());
  }
  for (unsigned long event :
       { vtkKivoSubjectHierarchyNode::SubjectHierarchyItemAddedEvent,
         vtkKivoSubjectHierarchyNode::SubjectHierarchyItemOwnerPluginSearchRequested,
         vtkKivoSubjectHierarchyNode::SubjectHierarchyItemsShowInViewRequestedEvent })
  {
    node->AddObserver(event, this->m_CallBack, 0.0);
  }
  this->m_ObservedSubjectHierarchyNode = node;
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyPluginLogic* qOrvexSubjectHierarchyPluginHandler::pluginLogic()
{
  return this->m_PluginLogic;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandler::setPluginLogic(
  qOrvexSubjectHierarchyPluginLogic* pluginLogic)
{
  // Covers null as well: while a logic is set, it can be neither replaced nor cleared through this
  // method.
  if (this->m_PluginLogic && this->m_PluginLogic != pluginLogic)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Subject hierarchy plugin logic is a singleton and must not change";
    return;
  }
  this->m_PluginLogic = pluginLogic;
  if (!pluginLogic)
  {
    return;
  }
  // Catches up on the plug-ins registered before the logic was known; later ones are handed over
  // by registerPlugin(). Either order thus ends with the same actions registered.
  for (qOrvexSubjectHierarchyAbstractPlugin* plugin : this->m_RegisteredPlugins)
  {
    for (QAction* action : plugin->viewContextMenuActions())
    {
      if (action->objectName().isEmpty())
      {
        qWarning().noquote().nospace()
          << Q_FUNC_INFO << ": action name is not set for menu item " << action->text()
          << " provided subject hierarchy by plugin " << plugin->name();
      }
      pluginLogic->registerViewContextMenuAction(action);
    }
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandler::setCurrentItem(vtkIdType itemID)
{
  // Replaces the whole selection. Passing the invalid ID gives a list with that one entry, not an
  // empty list, though currentItem() returns the same for both.
  this->m_CurrentItems = QList<vtkIdType>{ itemID };
}

//-----------------------------------------------------------------------------
vtkIdType qOrvexSubjectHierarchyPluginHandler::currentItem()
{
  // With several items current there is no single one to return: {7} gives 7, while {} and {4, 7}
  // give INVALID_ITEM_ID.
  return this->m_CurrentItems.size() == 1 ? this->m_CurrentItems.first()
                                          : vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandler::setCurrentItems(QList<vtkIdType> items)
{
  this->m_CurrentItems = items;
}

//-----------------------------------------------------------------------------
QList<vtkIdType> qOrvexSubjectHierarchyPluginHandler::currentItems()
{
  return this->m_CurrentItems;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandler::currentItems(vtkIdList* selectedItems)
{
  if (!selectedItems)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid item list";
    return;
  }
  // Appended to what the list already holds; it is not reset here.
  for (vtkIdType item : this->m_CurrentItems)
  {
    selectedItems->InsertNextId(item);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandler::setCurrentTreeView(
  qKivoSubjectHierarchyTreeView* treeView)
{
  this->m_CurrentTreeView = treeView;
}

//-----------------------------------------------------------------------------
qKivoSubjectHierarchyTreeView* qOrvexSubjectHierarchyPluginHandler::currentTreeView() const
{
  return this->m_CurrentTreeView;
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyPluginHandler::setting(const char* key, bool defaultValue) const
{
  // A key that is not stored and an absent settings object both give defaultValue, so each
  // getter's default applies until a value has been saved.
  QSettings* settings = subjectHierarchySettings();
  if (!settings || !settings->contains(key))
  {
    return defaultValue;
  }
  return settings->value(key).toBool();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandler::setSetting(const char* key, bool value)
{
  // Without a settings object the value is dropped silently, and the matching getter goes on
  // returning its default.
  if (QSettings* settings = subjectHierarchySettings())
  {
    settings->setValue(key, value);
  }
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyPluginHandler::autoDeleteSubjectHierarchyChildren() const
{
  return this->setting(AutoDeleteChildrenKey, false);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandler::setAutoDeleteSubjectHierarchyChildren(bool flag)
{
  this->setSetting(AutoDeleteChildrenKey, flag);
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyPluginHandler::displayPatientIDInSubjectHierarchyItemName() const
{
  // Patient ID and study date are on unless switched off; birth date, study ID and the automatic
  // deletion of children are off until switched on.
  return this->setting(PatientIDKey, true);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandler::setDisplayPatientIDInSubjectHierarchyItemName(bool on)
{
  this->setSetting(PatientIDKey, on);
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyPluginHandler::displayPatientBirthDateInSubjectHierarchyItemName() const
{
  return this->setting(PatientBirthDateKey, false);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandler::setDisplayPatientBirthDateInSubjectHierarchyItemName(
  bool on)
{
  this->setSetting(PatientBirthDateKey, on);
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyPluginHandler::displayStudyIDInSubjectHierarchyItemName() const
{
  return this->setting(StudyIDKey, false);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandler::setDisplayStudyIDInSubjectHierarchyItemName(bool on)
{
  this->setSetting(StudyIDKey, on);
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyPluginHandler::displayStudyDateInSubjectHierarchyItemName() const
{
  return this->setting(StudyDateKey, true);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandler::setDisplayStudyDateInSubjectHierarchyItemName(bool on)
{
  this->setSetting(StudyDateKey, on);
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyPluginHandler::registerPlugin(
  qOrvexSubjectHierarchyAbstractPlugin* plugin)
{
  if (!plugin)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid plugin to register";
    return false;
  }
  const QString name = plugin->name();
  if (name.isEmpty())
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": SubjectHierarchy plugin cannot be registered with empty name";
    return false;
  }
  // Names must be unique because item ownership is stored as the name and pluginByName() returns
  // the first match. A rejected plug-in is not taken over: it gets no new parent and none of its
  // actions are registered.
  for (qOrvexSubjectHierarchyAbstractPlugin* registered : this->m_RegisteredPlugins)
  {
    if (registered->name() == name)
    {
      qDebug().noquote().nospace()
        << Q_FUNC_INFO << ": SubjectHierarchy plugin " << name << " is already registered";
      return false;
    }
  }
  // Without a logic yet, setPluginLogic() registers these actions when it is called.
  if (this->m_PluginLogic)
  {
    for (QAction* action : plugin->viewContextMenuActions())
    {
      if (action->objectName().isEmpty())
      {
        qWarning().noquote().nospace()
          << Q_FUNC_INFO << ": view context menu action name is not set for " << action->text()
          << ", provided subject hierarchy by plugin " << name;
      }
      this->m_PluginLogic->registerViewContextMenuAction(action);
    }
  }
  // A plug-in made by a script has no Qt parent and would be deleted with its Python wrapper;
  // the handler is its owner from now on.
  if (!plugin->parent())
  {
    plugin->setParent(this);
  }
  // The order of this list matters later: it decides which candidate comes first in a tie and is
  // therefore the fallback of selectPluginFromDialog().
  this->m_RegisteredPlugins << plugin;
  this->LastPluginRegistrationTime = QDateTime::currentDateTimeUtc();
  return true;
}

//-----------------------------------------------------------------------------
QList<qOrvexSubjectHierarchyAbstractPlugin*>
qOrvexSubjectHierarchyPluginHandler::registeredPlugins() const
{
  return this->m_RegisteredPlugins;
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyDefaultPlugin* qOrvexSubjectHierarchyPluginHandler::defaultPlugin()
{
  return this->m_DefaultPlugin;
}

//-----------------------------------------------------------------------------
QList<qOrvexSubjectHierarchyAbstractPlugin*> qOrvexSubjectHierarchyPluginHandler::allPlugins() const
{
  // Works on a copy, so the default plug-in does not enter the list used for elections.
  QList<qOrvexSubjectHierarchyAbstractPlugin*> plugins = this->m_RegisteredPlugins;
  plugins << this->m_DefaultPlugin;
  return plugins;
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyAbstractPlugin* qOrvexSubjectHierarchyPluginHandler::pluginByName(
  QString name) const
{
  // Answered before the search because the default plug-in is not kept in the registered list.
  if (name == QLatin1String("Default"))
  {
    return this->m_DefaultPlugin;
  }
  if (name.isEmpty())
  {
    return nullptr;
  }
  for (qOrvexSubjectHierarchyAbstractPlugin* plugin : this->m_RegisteredPlugins)
  {
    if (plugin->name() == name)
    {
      return plugin;
    }
  }
  qWarning().noquote().nospace() << Q_FUNC_INFO << ": Plugin named '" << name
                                 << "' cannot be found";
  return nullptr;
}

//-----------------------------------------------------------------------------
QList<qOrvexSubjectHierarchyAbstractPlugin*> qOrvexSubjectHierarchyPluginHandler::electCandidates(
  const std::function<double(qOrvexSubjectHierarchyAbstractPlugin*)>& confidence) const
{
  // For confidences 0.5, 0.7, 0.7 and 0.3 the first plug-in leads, the second replaces it, the
  // third joins the second and the fourth is ignored, so the second and third are returned in
  // registration order.
  QList<qOrvexSubjectHierarchyAbstractPlugin*> candidates;
  double best = 0.0;
  for (qOrvexSubjectHierarchyAbstractPlugin* plugin : this->m_RegisteredPlugins)
  {
    const double value = confidence(plugin);
    if (value > best)
    {
      best = value;
      candidates = QList<qOrvexSubjectHierarchyAbstractPlugin*>{ plugin };
    }
    else if (value > 0.0 && value == best)
    {
      // Reached only for a value above zero: a plug-in that answers 0 never becomes a candidate,
      // and if all do, the list is empty.
      candidates << plugin;
    }
  }
  return candidates;
}

//-----------------------------------------------------------------------------
QList<qOrvexSubjectHierarchyAbstractPlugin*>
qOrvexSubjectHierarchyPluginHandler::pluginsForAddingNodeToSubjectHierarchy(vtkKivoNode* node,
                                                                            vtkIdType parentItemID)
{
  return this->electCandidates(
    [=](qOrvexSubjectHierarchyAbstractPlugin* plugin)
    { return plugin->canAddNodeToSubjectHierarchy(node, parentItemID); });
}

//-----------------------------------------------------------------------------
QList<qOrvexSubjectHierarchyAbstractPlugin*>
qOrvexSubjectHierarchyPluginHandler::pluginsForReparentingItemInSubjectHierarchy(
  vtkIdType itemID, vtkIdType parentItemID)
{
  return this->electCandidates(
    [=](qOrvexSubjectHierarchyAbstractPlugin* plugin)
    { return plugin->canReparentItemInsideSubjectHierarchy(itemID, parentItemID); });
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyAbstractPlugin*
qOrvexSubjectHierarchyPluginHandler::findOwnerPluginForSubjectHierarchyItem(vtkIdType itemID)
{
  vtkKivoSubjectHierarchyNode* shNode = this->subjectHierarchyNode();
  // A missing node is an error only when a scene is set. Without a scene the election still runs
  // on the bare item ID.
  if (this->m_Scene && !shNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy node";
    return nullptr;
  }
  const QList<qOrvexSubjectHierarchyAbstractPlugin*> candidates =
    this->electCandidates([=](qOrvexSubjectHierarchyAbstractPlugin* plugin)
                          { return plugin->canOwnSubjectHierarchyItem(itemID); });
  // Nobody answered above zero, so the default plug-in takes the item. The error above is thus the
  // only case in which this method returns null.
  if (candidates.isEmpty())
  {
    return this->m_DefaultPlugin;
  }
  if (candidates.size() == 1)
  {
    return candidates.first();
  }
  vtkKivoNode* dataNode = shNode ? shNode->GetItemDataNode(itemID) : nullptr;
  const QString text =
    QString("Equal confidence number found for more than one subject hierarchy plugin.\n\n"
            "Select plugin to own node named\n'%1'\n(type %2):")
      .arg(dataNode ? nodeName(dataNode) : QString("NULL"))
      .arg(dataNode ? QString::fromStdString(dataNode->GetTypeDisplayName()) : QString("None"));
  return this->selectPluginFromDialog(text, candidates);
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyAbstractPlugin*
qOrvexSubjectHierarchyPluginHandler::findAndSetOwnerPluginForSubjectHierarchyItem(vtkIdType itemID)
{
  vtkKivoSubjectHierarchyNode* shNode = this->subjectHierarchyNode();
  if (this->m_Scene && !shNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy node";
    return nullptr;
  }
  qOrvexSubjectHierarchyAbstractPlugin* owner =
    this->findOwnerPluginForSubjectHierarchyItem(itemID);
  if (owner && shNode)
  {
    // Only the name is stored on the item; getOwnerPluginForSubjectHierarchyItem() turns it back
    // into a plug-in with pluginByName(). Without a scene the owner is returned but stored
    // nowhere.
    shNode->SetItemOwnerPluginName(itemID, owner->name().toUtf8().toStdString());
  }
  return owner;
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyAbstractPlugin*
qOrvexSubjectHierarchyPluginHandler::getOwnerPluginForSubjectHierarchyItem(vtkIdType itemID)
{
  vtkKivoSubjectHierarchyNode* shNode = this->subjectHierarchyNode();
  if (!shNode)
  {
    if (this->m_Scene)
    {
      qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy node";
    }
    return nullptr;
  }
  const std::string ownerName = shNode->GetItemOwnerPluginName(itemID);
  if (!ownerName.empty())
  {
    // The name may belong to a plug-in that is not registered; pluginByName() then warns and
    // returns null, so callers have to test the result.
    return this->pluginByName(QString::fromStdString(ownerName));
  }
  // The scene item may have no owner, so null is returned for it without an error.
  if (itemID != shNode->GetSceneItemID())
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Item '" << QString::fromStdString(shNode->GetItemName(itemID))
      << "' is not owned by any plugin";
  }
  return nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandler::setSelectionDialogRunner(SelectionDialogRunner runner)
{
  // The runner gets the prepared dialog in place of dialog.exec() and must return a QDialog result
  // code; the choice is then read from the dialog's text value. An empty runner brings back
  // dialog.exec().
  this->m_SelectionDialogRunner = std::move(runner);
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyAbstractPlugin* qOrvexSubjectHierarchyPluginHandler::selectPluginFromDialog(
  QString textToDisplay, QList<qOrvexSubjectHierarchyAbstractPlugin*> candidatePlugins)
{
  if (candidatePlugins.isEmpty())
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Empty candidate plugin list! Returning default plugin.";
    return this->m_DefaultPlugin;
  }

  // Only the GUI application has a user to ask (a core application runs batch work that a modal
  // dialog would stall); and an election reached while the user is choosing (from a scene event
  // the dialog's event loop delivered) must not stack a second dialog on the first.
  const bool canAsk = qOrvexApplication::application() && !this->m_SelectionDialogOpen;
  qOrvexSubjectHierarchyAbstractPlugin* chosen = nullptr;
  if (canAsk)
  {
    QStringList names;
    for (qOrvexSubjectHierarchyAbstractPlugin* plugin : candidatePlugins)
    {
      names << plugin->name();
    }
    QInputDialog dialog;
    dialog.setWindowTitle("Select subject hierarchy plugin");
    dialog.setLabelText(textToDisplay);
    dialog.setComboBoxItems(names);
    dialog.setComboBoxEditable(false);
    // Preselects the first candidate, so accepting without a change gives the same plug-in as the
    // fallback below.
    dialog.setTextValue(names.first());
    dialog.setModal(true);
    // Set only around the event loop; a nested call in between sees it, skips the dialog and takes
    // its own first candidate.
    this->m_SelectionDialogOpen = true;
    const int result =
      this->m_SelectionDialogRunner ? this->m_SelectionDialogRunner(&dialog) : dialog.exec();
    this->m_SelectionDialogOpen = false;
    const QString selected = dialog.textValue();
    if (result == QDialog::Accepted && !selected.isEmpty())
    {
      // Registered names are unique, so the selected text leads back to one candidate.
      for (qOrvexSubjectHierarchyAbstractPlugin* plugin : candidatePlugins)
      {
        if (plugin->name() == selected)
        {
          chosen = plugin;
          break;
        }
      }
    }
  }
  // Reached when the user cancelled and also when nobody could be asked, as in a core application
  // or while another selection dialog is open.
  if (!chosen)
  {
    qWarning().noquote().nospace()
      << Q_FUNC_INFO << ": Plugin selection failed! Returning first available plugin";
    chosen = candidatePlugins.first();
  }
  return chosen;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandler::onSubjectHierarchyNodeEvent(vtkObject* caller,
                                                                      unsigned long event,
                                                                      void* clientData,
                                                                      void* callData)
{
  auto* handler = reinterpret_cast<qOrvexSubjectHierarchyPluginHandler*>(clientData);
  if (!caller || !handler)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid event parameters";
    return;
  }
  // One callback serves two kinds of caller: the first three events come from the subject
  // hierarchy node and NodeRemovedEvent from the scene, so caller is cast inside the cases that
  // need it.
  switch (event)
  {
    case vtkKivoSubjectHierarchyNode::SubjectHierarchyItemAddedEvent:
    case vtkKivoSubjectHierarchyNode::SubjectHierarchyItemOwnerPluginSearchRequested:
    {
      auto* shNode = vtkKivoSubjectHierarchyNode::SafeDownCast(caller);
      vtkKivoScene* scene = shNode ? shNode->GetScene() : nullptr;
      // While the scene is importing the event is dropped, so an item added then gets no owner
      // from it.
      if (!scene || scene->IsImporting())
      {
        return;
      }
      // Without the item the election would run for no item and store nothing useful.
      if (!callData)
      {
        qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid event parameters";
        return;
      }
      // A search request runs the same election as an addition, so an owner name already stored on
      // the item is overwritten by the new winner.
      handler->findAndSetOwnerPluginForSubjectHierarchyItem(
        *reinterpret_cast<vtkIdType*>(callData));
      break;
    }
    case vtkKivoSubjectHierarchyNode::SubjectHierarchyItemsShowInViewRequestedEvent:
    {
      if (!callData)
      {
        qCritical().noquote().nospace()
          << Q_FUNC_INFO << ": SubjectHierarchyItemsShowInViewRequestedEvent processing failed, "
          << "invalid event data";
        return;
      }
      // The cast is unchecked: callData must point to exactly this pair type, so the code that
      // invokes the event has to be changed together with this line.
      auto* request = reinterpret_cast<std::pair<vtkIdList*, vtkKivoAbstractViewNode*>*>(callData);
      handler->showItemsInView(request->first, request->second);
      break;
    }
    case vtkKivoScene::NodeRemovedEvent:
    {
      auto* scene = vtkKivoScene::SafeDownCast(caller);
      // Null when a node of another type was removed, which makes the test below return early. A
      // closing scene gets no replacement node either.
      auto* removedNode =
        vtkKivoSubjectHierarchyNode::SafeDownCast(reinterpret_cast<vtkObject*>(callData));
      if (!scene || scene->IsClosing() || !removedNode)
      {
        return;
      }
      // The observed node is gone from the scene, so the callback has to move to the node found
      // here; otherwise items added later would no longer get owners.
      vtkKivoSubjectHierarchyNode* newNode =
        vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(scene);
      if (!newNode)
      {
        qCritical().noquote().nospace()
          << Q_FUNC_INFO << ": No subject hierarchy node could be retrieved from the scene";
        return;
      }
      // Items of the new node need owners as much as those of the removed one.
      handler->observeSubjectHierarchyNode(newNode);
      break;
    }
    default:
      break;
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandler::showItemsInView(vtkIdList* itemIDsToShow,
                                                          vtkKivoAbstractViewNode* viewNode)
{
  if (!itemIDsToShow)
  {
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = this->subjectHierarchyNode();
  if (!shNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy node";
    return;
  }
  vtkNew<vtkIdList> allItems;
  for (vtkIdType i = 0; i < itemIDsToShow->GetNumberOfIds(); ++i)
  {
    const vtkIdType item = itemIDsToShow->GetId(i);
    // InsertUniqueId() keeps each item once: if item 8 is below item 5 and both are requested, 8
    // enters as a descendant of 5 and is not added again on its own turn.
    allItems->InsertUniqueId(item);
    std::vector<vtkIdType> descendants;
    shNode->GetItemChildren(item, descendants, true);
    for (vtkIdType descendant : descendants)
    {
      allItems->InsertUniqueId(descendant);
    }
  }
  // Kept separate from the loop above because each owner also gets the complete list, which must
  // be finished before the first call.
  for (vtkIdType i = 0; i < allItems->GetNumberOfIds(); ++i)
  {
    const vtkIdType item = allItems->GetId(i);
    if (qOrvexSubjectHierarchyAbstractPlugin* owner =
          this->getOwnerPluginForSubjectHierarchyItem(item))
    {
      owner->showItemInView(item, viewNode, allItems);
    }
  }
}

//-----------------------------------------------------------------------------
QString qOrvexSubjectHierarchyPluginHandler::dumpContextMenuActions()
{
  using Getter = QList<QAction*> (qOrvexSubjectHierarchyAbstractPlugin::*)() const;
  // Each heading is paired with the getter for that menu. Calls through these member pointers are
  // still virtual, so a plug-in's own override runs.
  const QList<QPair<QString, Getter>> menus = {
    { "=== Item context menu ===\n",
      &qOrvexSubjectHierarchyAbstractPlugin::itemContextMenuActions },
    { "\n=== Scene context menu ===\n",
      &qOrvexSubjectHierarchyAbstractPlugin::sceneContextMenuActions },
    { "\n=== Visibility context menu ===\n",
      &qOrvexSubjectHierarchyAbstractPlugin::visibilityContextMenuActions },
    { "\n=== View context menu ===\n",
      &qOrvexSubjectHierarchyAbstractPlugin::viewContextMenuActions },
  };
  QString text;
  for (const auto& menu : menus)
  {
    QList<QAction*> actions;
    // The default plug-in is not in this list and so adds nothing to the text.
    for (qOrvexSubjectHierarchyAbstractPlugin* plugin : this->m_RegisteredPlugins)
    {
      actions << (plugin->*menu.second)();
    }
    text += menu.first + qOrvexSubjectHierarchyPluginLogic::buildMenuFromActions(nullptr, actions);
  }
  return text;
}

#include "moc_qOrvexSubjectHierarchyPluginHandler.cpp"
