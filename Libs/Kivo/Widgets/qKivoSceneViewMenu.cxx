/*
 * Keeps a menu in step with the scene-view nodes of a scene and runs the restore or delete chosen
 * in it. setKivoScene() moves the scene observation to the new scene and rebuilds the list; from
 * then on node-added, node-removed and node-modified events change single entries. Entries carry
 * only the node's ID, which is looked up again in the held scene when an action is triggered, so
 * an entry never relies on a stored node pointer. A restore is first tried without removing data,
 * and the user is asked only if the node reported an error.
 */
#include "qKivoSceneViewMenu.h"

#include "ctkMessageBox.h"
#include "ctkVTKObjectEventsObserver.h"

#include <QAction>
#include <QDebug>
#include <QPushButton>
#include <QSettings>

#include <vtkCommand.h>
#include <vtkKivoMessageCollection.h>
#include <vtkKivoScene.h>
#include <vtkKivoSceneViewNode.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

namespace
{
// Holds the remembered answer to the missing-data question as a number, not a yes/no flag as the
// name might suggest.
const char* const AlwaysRemoveNodesKey = "SceneViewMenu/AlwaysRemoveNodes";
const char* const SceneViewClassName = "vtkKivoSceneViewNode";
} // namespace

//----------------------------------------------------------------------------
class qKivoSceneViewMenuPrivate : public QObject
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qKivoSceneViewMenu);

public:
  // The object is both a QObject child of the menu and held by its d_ptr. The menu's members are
  // destroyed before its QObject base, so d_ptr deletes it first and it leaves the parent's child
  // list; it is not deleted twice.
  explicit qKivoSceneViewMenuPrivate(qKivoSceneViewMenu& object)
    : QObject(&object)
    , q_ptr(&object)
  {
  }

  /// The scene-view node of that ID in the held scene, or null.
  vtkKivoSceneViewNode* sceneViewNode(const QString& id) const;
  /// The menu action of the entry of that node ID, or null.
  QAction* entryAction(const QString& id) const;
  /// Takes every item out of the menu. Entries are deleted later: the action being handled may
  /// be one of theirs.
  void clearMenu();
  void addPlaceholder();
  /// The placeholder or the entries of the scene's scene views, in scene order, each observed.
  void rebuild();
  /// Saves an undo state and restores without removing data of the scene; false when the node
  /// reported an error (data of the scene missing from the scene view).
  bool restoreKeepingData(vtkKivoSceneViewNode* node, vtkKivoMessageCollection* messages);
  /// "Restore without saving", "Add and Restore" or Cancel, as a standard button.
  int askAboutMissingData(vtkKivoSceneViewNode* node);
  void tellRestoreFailed(vtkKivoSceneViewNode* node, vtkKivoMessageCollection* messages);

  qKivoSceneViewMenu* q_ptr;
  // Carries the node-added and node-removed connections of the held scene.
  ctkVTKObjectEventsObserver SceneObserver;
  // Carries one modified-event connection for each listed node; rebuild() drops them all before
  // listing again.
  ctkVTKObjectEventsObserver NodeObserver;
  // A counted reference, so the scene stays alive as long as the menu holds it.
  vtkSmartPointer<vtkKivoScene> Scene;
  QString NoSceneViewText;

public Q_SLOTS:
  void onKivoNodeAdded(vtkObject* kivoScene, vtkObject* kivoNode);
  void addMenuItem(vtkKivoNode* sceneViewNode);
  void onKivoNodeRemoved(vtkObject* kivoScene, vtkObject* kivoNode);
  void removeMenuItem(vtkKivoNode* sceneViewNode);
  void onKivoSceneViewNodeModified(vtkObject* kivoNode);
  bool hasNoSceneViewItem() const;
  void restoreSceneView(const QString& sceneViewNodeId);
  void deleteSceneView(const QString& sceneViewNodeId);
};

//----------------------------------------------------------------------------
vtkKivoSceneViewNode* qKivoSceneViewMenuPrivate::sceneViewNode(const QString& id) const
{
  // With a null scene set, entries left in the menu end here, and their actions only log a
  // warning.
  if (!this->Scene || id.isEmpty())
  {
    return nullptr;
  }
  return vtkKivoSceneViewNode::SafeDownCast(this->Scene->GetNodeByID(id.toUtf8().constData()));
}

//----------------------------------------------------------------------------
QAction* qKivoSceneViewMenuPrivate::entryAction(const QString& id) const
{
  Q_Q(const qKivoSceneViewMenu);
  for (QAction* action : q->actions())
  {
    // The placeholder has no sub-menu and is passed over.
    if (action->menu() && action->data().toString() == id)
    {
      return action;
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
void qKivoSceneViewMenuPrivate::clearMenu()
{
  Q_Q(qKivoSceneViewMenu);
  // actions() returns a copy of the list, so removing actions inside the loop does not disturb it.
  for (QAction* action : q->actions())
  {
    q->removeAction(action);
    if (QMenu* entry = action->menu())
    {
      // Deleting the sub-menu also deletes its own menu action and the Restore and Delete actions
      // it owns.
      entry->deleteLater();
    }
    else if (action->parent() == q)
    {
      action->deleteLater();
    }
  }
}

//----------------------------------------------------------------------------
void qKivoSceneViewMenuPrivate::addPlaceholder()
{
  Q_Q(qKivoSceneViewMenu);
  q->addAction(this->NoSceneViewText)->setEnabled(false);
}

//----------------------------------------------------------------------------
void qKivoSceneViewMenuPrivate::rebuild()
{
  this->clearMenu();
  // Without this, nodes of the previous scene would go on reporting their changes here;
  // addMenuItem() connects the listed ones again.
  this->NodeObserver.removeAllConnections();
  // Added first, so that a scene without scene views ends up with it; the first addMenuItem() call
  // takes it out again.
  this->addPlaceholder();
  // The scene must not be null here; setKivoScene() returns before calling this when it is.
  const int count = this->Scene->GetNumberOfNodesByClass(SceneViewClassName);
  for (int i = 0; i < count; ++i)
  {
    this->addMenuItem(this->Scene->GetNthNodeByClass(i, SceneViewClassName));
  }
}

//----------------------------------------------------------------------------
void qKivoSceneViewMenuPrivate::onKivoNodeAdded(vtkObject* kivoScene, vtkObject* kivoNode)
{
  Q_UNUSED(kivoScene);
  // The event comes for nodes of other classes too; the cast makes those null, and addMenuItem()
  // ignores null.
  this->addMenuItem(vtkKivoSceneViewNode::SafeDownCast(kivoNode));
}

//----------------------------------------------------------------------------
void qKivoSceneViewMenuPrivate::addMenuItem(vtkKivoNode* sceneViewNode)
{
  Q_Q(qKivoSceneViewMenu);
  auto* node = vtkKivoSceneViewNode::SafeDownCast(sceneViewNode);
  if (!node)
  {
    return;
  }
  // Every listed node is observed, so that any of them can be renamed.
  if (!this->NodeObserver.containsConnection(node, vtkCommand::ModifiedEvent, this,
                                             SLOT(onKivoSceneViewNodeModified(vtkObject*))))
  {
    this->NodeObserver.addConnection(node, vtkCommand::ModifiedEvent, this,
                                     SLOT(onKivoSceneViewNodeModified(vtkObject*)));
  }
  // The placeholder and entries are not shown together: the first entry clears the menu.
  if (this->hasNoSceneViewItem())
  {
    this->clearMenu();
  }
  // The ID is copied into the lambdas below, so they stay valid whatever happens to the node.
  const QString id = QString::fromUtf8(node->GetID());
  QMenu* entry = new QMenu(QString::fromUtf8(node->GetName()), q);
  entry->setObjectName("sceneViewMenu");
  // entryAction() finds the entry through this data, so it must be set for renaming and removal to
  // work.
  entry->menuAction()->setData(id);
  q->addMenu(entry);

  QAction* restore = entry->addAction(QIcon(":/Icons/SnapshotRestore.png"), "Restore");
  restore->setData(id);
  // Passing this as the context ends the connection when the private object is destroyed.
  QObject::connect(restore, &QAction::triggered, this, [this, id] { this->restoreSceneView(id); });
  QAction* remove = entry->addAction(QIcon(":/Icons/SnapshotDelete.png"), "Delete");
  remove->setData(id);
  QObject::connect(remove, &QAction::triggered, this, [this, id] { this->deleteSceneView(id); });
}

//----------------------------------------------------------------------------
void qKivoSceneViewMenuPrivate::onKivoNodeRemoved(vtkObject* kivoScene, vtkObject* kivoNode)
{
  Q_UNUSED(kivoScene);
  this->removeMenuItem(vtkKivoSceneViewNode::SafeDownCast(kivoNode));
}

//----------------------------------------------------------------------------
void qKivoSceneViewMenuPrivate::removeMenuItem(vtkKivoNode* sceneViewNode)
{
  Q_Q(qKivoSceneViewMenu);
  auto* node = vtkKivoSceneViewNode::SafeDownCast(sceneViewNode);
  if (!node)
  {
    return;
  }
  this->NodeObserver.removeConnection(node, vtkCommand::ModifiedEvent, this,
                                      SLOT(onKivoSceneViewNodeModified(vtkObject*)));
  // By ID: two scene views may share a name.
  if (QAction* action = this->entryAction(QString::fromUtf8(node->GetID())))
  {
    // The action leaves the menu at once, so the emptiness test below is right, while the sub-menu
    // is only deleted later: the removal may have been started by its own Delete action, whose
    // signal is still being handled.
    q->removeAction(action);
    action->menu()->deleteLater();
  }
  // The last entry is gone, so the menu goes back to the placeholder.
  if (q->actions().isEmpty())
  {
    this->addPlaceholder();
  }
}

//----------------------------------------------------------------------------
void qKivoSceneViewMenuPrivate::onKivoSceneViewNodeModified(vtkObject* kivoNode)
{
  auto* node = vtkKivoSceneViewNode::SafeDownCast(kivoNode);
  if (!node)
  {
    return;
  }
  // Only the title can change; the entry stays where it is (a restore may be running from it).
  if (QAction* action = this->entryAction(QString::fromUtf8(node->GetID())))
  {
    action->menu()->setTitle(QString::fromUtf8(node->GetName()));
  }
}

//----------------------------------------------------------------------------
bool qKivoSceneViewMenuPrivate::hasNoSceneViewItem() const
{
  Q_Q(const qKivoSceneViewMenu);
  const QList<QAction*> actions = q->actions();
  // The placeholder is recognised by its text as the first action; an empty menu gives false.
  return !actions.isEmpty() && actions.first()->text() == this->NoSceneViewText;
}

//----------------------------------------------------------------------------
bool qKivoSceneViewMenuPrivate::restoreKeepingData(vtkKivoSceneViewNode* node,
                                                   vtkKivoMessageCollection* messages)
{
  // Each attempt saves its own undo state, so "Add and Restore" that follows a failed attempt
  // saves a second one, after the missing nodes were added.
  this->Scene->SaveStateForUndo();
  // The collection is shared by both attempts; errors kept from the first would make the second
  // look failed.
  messages->ClearMessages();
  // The node is observed only around the restore, so errors it reports at other times are not
  // counted.
  messages->AddObservedObject(node);
  node->RestoreScene(false);
  messages->RemoveObservedObject(node);
  return messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent) == 0;
}

//----------------------------------------------------------------------------
int qKivoSceneViewMenuPrivate::askAboutMissingData(vtkKivoSceneViewNode* node)
{
  Q_Q(qKivoSceneViewMenu);
  ctkMessageBox box;
  box.setWindowModality(Qt::ApplicationModal);
  box.setWindowTitle(qKivoSceneViewMenu::tr("Data missing from Scene View"));
  box.setText(
    qKivoSceneViewMenu::tr("Add data to scene view \"%1\" before restoring?\n\n"
                           "Data is present in the current scene but not in the scene view.\n\n"
                           "If you don't add and restore, data not already saved to disk, or "
                           "saved in another scene view, will be permanently lost!\n")
      .arg(QString::fromUtf8(node->GetName())));
  // The buttons are relabelled but keep their standard values, which restoreSceneView() switches
  // on.
  box.addButton(QMessageBox::Discard)->setText(qKivoSceneViewMenu::tr("Restore without saving"));
  box.addButton(QMessageBox::Save)->setText(qKivoSceneViewMenu::tr("Add and Restore"));
  box.addButton(QMessageBox::Cancel);
  box.setIcon(QMessageBox::Warning);
  box.setDontShowAgainSettingsKey(AlwaysRemoveNodesKey);
  // Only the answer that keeps the data may be remembered; a remembered answer of any other
  // button (written by hand, or by an older version) is forgotten, so the question is asked.
  box.addDontShowAgainButtonRole(QMessageBox::AcceptRole);
  QSettings settings;
  const QVariant stored = settings.value(AlwaysRemoveNodesKey);
  bool isNumber = false;
  const int storedAnswer = stored.toInt(&isNumber);
  // A stored Save value is kept, whereas the number of Discard, or a text such as "yes" that is no
  // number, is removed. This must be done before the box is run, as a remembered answer can stand
  // in for showing it.
  if (stored.isValid() &&
      !(isNumber && (storedAnswer == QMessageBox::Save || storedAnswer == QMessageBox::AcceptRole ||
                     storedAnswer == -1)))
  {
    settings.remove(AlwaysRemoveNodesKey);
    settings.sync();
  }
  // Goes through the virtual method, so a subclass can supply the answer without a window.
  return q->execMessageBox(&box);
}

//----------------------------------------------------------------------------
void qKivoSceneViewMenuPrivate::tellRestoreFailed(vtkKivoSceneViewNode* node,
                                                  vtkKivoMessageCollection* messages)
{
  Q_Q(qKivoSceneViewMenu);
  ctkMessageBox box;
  box.setWindowModality(Qt::ApplicationModal);
  box.setIcon(QMessageBox::Warning);
  box.setWindowTitle(qKivoSceneViewMenu::tr("Data missing from Scene View"));
  box.setText(qKivoSceneViewMenu::tr("Scene view \"%1\" was not restored: data of the current "
                                     "scene is still missing from it.")
                .arg(QString::fromUtf8(node->GetName())));
  // Holds the messages of the second attempt only, since restoreKeepingData() clears the earlier
  // ones.
  box.setDetailedText(QString::fromStdString(messages->GetAllMessagesAsString()));
  box.setStandardButtons(QMessageBox::Ok);
  q->execMessageBox(&box);
}

//----------------------------------------------------------------------------
void qKivoSceneViewMenuPrivate::restoreSceneView(const QString& sceneViewNodeId)
{
  // A counted reference keeps the node alive through the restore and the question, even if the
  // scene lets go of it meanwhile.
  vtkSmartPointer<vtkKivoSceneViewNode> node = this->sceneViewNode(sceneViewNodeId);
  if (!node)
  {
    qWarning() << Q_FUNC_INFO << " failed: no scene view of ID" << sceneViewNodeId;
    return;
  }
  vtkNew<vtkKivoMessageCollection> messages;
  if (this->restoreKeepingData(node, messages))
  {
    return;
  }
  // Reached only when the first attempt reported an error.
  switch (this->askAboutMissingData(node))
  {
    case QMessageBox::Save:
      // One more attempt, not a loop: if data is still missing, the user is told.
      node->AddMissingNodes();
      if (!this->restoreKeepingData(node, messages))
      {
        this->tellRestoreFailed(node, messages);
      }
      break;
    case QMessageBox::Discard:
      // Removes the data missing from the scene view. The undo state saved by the first attempt
      // covers this call, so none is saved here.
      node->RestoreScene(true);
      break;
    // Cancel, or closing the box: nothing more is restored or added.
    default:
      break;
  }
}

//----------------------------------------------------------------------------
void qKivoSceneViewMenuPrivate::deleteSceneView(const QString& sceneViewNodeId)
{
  vtkKivoSceneViewNode* node = this->sceneViewNode(sceneViewNodeId);
  if (!node)
  {
    qWarning() << Q_FUNC_INFO << " failed: no scene view of ID" << sceneViewNodeId;
    return;
  }
  // Saved before the removal, so that undo can bring the scene view back.
  this->Scene->SaveStateForUndo();
  // The scene's node-removed event takes the entry out.
  this->Scene->RemoveNode(node);
}

//----------------------------------------------------------------------------
qKivoSceneViewMenu::qKivoSceneViewMenu(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoSceneViewMenuPrivate(*this))
{
  Q_D(qKivoSceneViewMenu);
  d->NoSceneViewText = tr("No scene views");
}

//----------------------------------------------------------------------------
qKivoSceneViewMenu::~qKivoSceneViewMenu() = default;

//----------------------------------------------------------------------------
vtkKivoScene* qKivoSceneViewMenu::kivoScene() const
{
  Q_D(const qKivoSceneViewMenu);
  return d->Scene;
}

//----------------------------------------------------------------------------
QString qKivoSceneViewMenu::noSceneViewText() const
{
  Q_D(const qKivoSceneViewMenu);
  return d->NoSceneViewText;
}

//----------------------------------------------------------------------------
void qKivoSceneViewMenu::setNoSceneViewText(const QString& text)
{
  Q_D(qKivoSceneViewMenu);
  // Used from the next addPlaceholder() call on.
  d->NoSceneViewText = text;
}

//----------------------------------------------------------------------------
void qKivoSceneViewMenu::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qKivoSceneViewMenu);
  // Setting the same scene again neither rebuilds the menu nor emits the signal.
  if (scene == d->Scene)
  {
    return;
  }
  // This form of addConnection() drops the connection to the old scene and makes one to the new,
  // if there is one. It needs the old pointer, so d->Scene is assigned only after both calls.
  d->SceneObserver.addConnection(d->Scene, scene, vtkKivoScene::NodeAddedEvent, d,
                                 SLOT(onKivoNodeAdded(vtkObject*, vtkObject*)));
  d->SceneObserver.addConnection(d->Scene, scene, vtkKivoScene::NodeRemovedEvent, d,
                                 SLOT(onKivoNodeRemoved(vtkObject*, vtkObject*)));
  d->Scene = scene;
  // Emitted before the rebuild: a connected slot already gets the new scene from kivoScene(), but
  // still finds the old entries in the menu.
  emit this->kivoSceneChanged(scene);
  if (!scene)
  {
    return;
  }
  d->rebuild();
}

//----------------------------------------------------------------------------
int qKivoSceneViewMenu::execMessageBox(ctkMessageBox* box)
{
  return box->exec();
}

#include "moc_qKivoSceneViewMenu.cpp"
#include "qKivoSceneViewMenu.moc"
