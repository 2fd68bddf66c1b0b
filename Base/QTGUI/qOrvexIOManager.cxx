/*
 * Runs the dialogs that load and save data, and shows progress while files are read. Registered
 * dialogs are looked up by file type and action; openDialog falls back on a standard file dialog,
 * and a drop is handed to a read dialog whose exec follows from a timer. Both loadNodes overloads
 * share one progress dialog, owned by the call that created it, while the reading itself is left
 * to the superclass. Favourites are read from the settings at construction and written back at
 * destruction.
 */
#include "qOrvexIOManager.h"

#include "qOrvexAbstractCoreModule.h"
#include "qOrvexCoreApplication.h"
#include "qOrvexGUIApplicationLookup.h"
#include "qOrvexModuleManager.h"
#include "qOrvexStandardFileDialog.h"

#include "ctkMessageBox.h"
#include "ctkScreenshotDialog.h"
#include "ctkVTKObjectEventsObserver.h"

#include "vtkKivoMessageCollection.h"
#include "vtkKivoNode.h"
#include "vtkKivoScene.h"

#include <vtkCollection.h>
#include <vtkCommand.h>

#include <QDebug>
#include <QDir>
#include <QDropEvent>
#include <QInputDialog>
#include <QMainWindow>
#include <QPointer>
#include <QProgressDialog>
#include <QSettings>
#include <QSharedPointer>
#include <QTimer>

namespace
{
const char* const FavoritesKey = "ioManager/favoritesPaths";

/// Rendering stays paused while it lives, whichever way the load ends.
class RenderPause
{
public:
  // The application is looked up again on both ends, so a load without application neither pauses
  // nor resumes.
  RenderPause()
  {
    if (qOrvexCoreApplication* application = qOrvexCoreApplication::application())
    {
      application->pauseRender();
    }
  }
  ~RenderPause()
  {
    if (qOrvexCoreApplication* application = qOrvexCoreApplication::application())
    {
      application->resumeRender();
    }
  }
  // A copy would resume rendering a second time for a single pause.
  RenderPause(const RenderPause&) = delete;
  RenderPause& operator=(const RenderPause&) = delete;
};

// Gives the application's settings, or without application new ones owned by the caller's
// fallback. The caller must keep the fallback alive as long as it uses the pointer.
QSettings* applicationSettings(QScopedPointer<QSettings>& fallback)
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  if (application)
  {
    return application->userSettings();
  }
  fallback.reset(new QSettings);
  return fallback.data();
}

/// Whether the stored favourite is a URL ("file:///data", "smb://host/share") rather than a
/// path, which may hold colons of its own.
bool isStoredUrl(const QString& entry)
{
  // A Windows path such as "C:/data" has a colon but no "://", so it counts as a path.
  return entry.startsWith("file:") || entry.contains("://");
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexIOManagerPrivate
{
  Q_DECLARE_PUBLIC(qOrvexIOManager);

protected:
  qOrvexIOManager* const q_ptr;

public:
  explicit qOrvexIOManagerPrivate(qOrvexIOManager& object)
    : q_ptr(&object)
  {
  }

  // Gives the list itself, not a copy, so that registerDialog can change it. An action other than
  // Write means the read list.
  QList<qOrvexFileDialog*>& dialogs(qOrvexFileDialog::IOAction action)
  {
    return action == qOrvexFileDialog::Write ? this->WriteDialogs : this->ReadDialogs;
  }
  qOrvexFileDialog* findDialog(const QString& fileType, qOrvexFileDialog::IOAction action) const;

  /// Creates the progress dialog for the number of files unless one exists; tells whether it
  /// made one.
  bool startProgressDialog(int fileCount);
  void stopProgressDialog();

  void readFavorites();
  void writeFavorites() const;

  QStringList History;
  // Lives in memory between construction and destruction; changes made meanwhile are not in the
  // settings yet.
  QList<QUrl> Favorites;
  // Latest registration first, with at most one dialog per file type in each list. The manager is
  // the parent of the dialogs and so destroys them.
  QList<qOrvexFileDialog*> ReadDialogs;
  QList<qOrvexFileDialog*> WriteDialogs;
  QSharedPointer<ctkScreenshotDialog> ScreenshotDialog;
  // Null while no load runs; its presence tells a nested loadNodes that an outer call already
  // shows progress. It has no parent and must be deleted by hand.
  QProgressDialog* ProgressDialog = nullptr;
  // Becomes null by itself when the dialog is destroyed, for instance after being replaced, before
  // the timer fires.
  QPointer<qOrvexFileDialog> DelayedDialog;
  ctkVTKObjectEventsObserver* EventsObserver = nullptr;
};

qOrvexFileDialog* qOrvexIOManagerPrivate::findDialog(const QString& fileType,
                                                     qOrvexFileDialog::IOAction action) const
{
  const QList<qOrvexFileDialog*>& dialogs =
    action == qOrvexFileDialog::Write ? this->WriteDialogs : this->ReadDialogs;
  for (qOrvexFileDialog* dialog : dialogs)
  {
    // The lists hold no second dialog of the same type, so the first match is the only one.
    if (dialog->fileType() == fileType)
    {
      return dialog;
    }
  }
  return nullptr;
}

bool qOrvexIOManagerPrivate::startProgressDialog(int fileCount)
{
  Q_Q(qOrvexIOManager);
  if (this->ProgressDialog)
  {
    // The caller must leave the dialog open in this case: it belongs to an outer load.
    return false;
  }
  // One file gets a bar of 100 steps, as its progress is counted in nodes; several files get one
  // step each, so 3 files give a range of 0 to 3.
  const bool singleFile = fileCount == 1;
  this->ProgressDialog =
    new QProgressDialog(qOrvexIOManager::tr("Loading file... "), qOrvexIOManager::tr("Cancel"), 0,
                        singleFile ? 100 : fileCount);
  this->ProgressDialog->setWindowTitle(qOrvexIOManager::tr("Loading ..."));
  if (singleFile)
  {
    // Cancelling is looked at only between files, so a button would have no effect on a single
    // one.
    this->ProgressDialog->setCancelButton(nullptr);
  }
  this->ProgressDialog->setWindowModality(Qt::WindowModal);
  // In milliseconds: a load expected to end within a second shows no dialog.
  this->ProgressDialog->setMinimumDuration(1000);
  // Starts the time measurement by which QProgressDialog decides whether to show itself.
  this->ProgressDialog->setValue(0);
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  vtkKivoScene* scene = application ? application->kivoScene() : nullptr;
  if (singleFile && scene)
  {
    // A single file moves the bar by the nodes its reader adds.
    this->EventsObserver->addConnection(scene, vtkKivoScene::NodeAddedEvent, q,
                                        SLOT(updateProgressDialog()));
  }
  return true;
}

void qOrvexIOManagerPrivate::stopProgressDialog()
{
  Q_Q(qOrvexIOManager);
  if (!this->ProgressDialog)
  {
    return;
  }
  // Reaching the maximum makes QProgressDialog reset and hide itself, which is why the updates
  // during a load stop one step short of it.
  this->ProgressDialog->setValue(this->ProgressDialog->maximum());
  // No scene is named because none was remembered; with several files there was no connection to
  // begin with.
  this->EventsObserver->removeConnection(nullptr, vtkKivoScene::NodeAddedEvent, q,
                                         SLOT(updateProgressDialog()));
  delete this->ProgressDialog;
  // Lets the next load create its own dialog, and makes a late updateProgressDialog return at
  // once.
  this->ProgressDialog = nullptr;
}

void qOrvexIOManagerPrivate::readFavorites()
{
  QScopedPointer<QSettings> fallback;
  QSettings* settings = applicationSettings(fallback);
  const QStringList entries = settings->value(FavoritesKey).toStringList();
  this->Favorites.clear();
  if (entries.isEmpty())
  {
    // The side bar starts with the home folder when nothing is stored, which is also what a list
    // saved empty turns into at the next start.
    this->Favorites << QUrl::fromLocalFile(QDir::homePath());
    return;
  }
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  for (const QString& entry : entries)
  {
    // Paths are what is stored; "file:" URLs come from settings written by earlier versions.
    if (isStoredUrl(entry))
    {
      this->Favorites << QUrl(entry);
      continue;
    }
    // Stored paths may be relative to the application's home folder, as writeFavorites leaves
    // them; without application the entry is taken as written.
    const QString path = application ? application->toOrvexHomeAbsolutePath(entry) : entry;
    this->Favorites << QUrl::fromLocalFile(path);
  }
}

void qOrvexIOManagerPrivate::writeFavorites() const
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  QStringList entries;
  for (const QUrl& url : this->Favorites)
  {
    // The side bar's "computer" entry is a file URL without path: kept as a URL.
    if (!url.isLocalFile() || url.toLocalFile().isEmpty())
    {
      // Such an entry holds "file:" or "://", by which readFavorites knows it again as a URL.
      entries << url.toString();
      continue;
    }
    const QString path = url.toLocalFile();
    entries << (application ? application->toOrvexHomeRelativePath(path) : path);
  }
  QScopedPointer<QSettings> fallback;
  QSettings* settings = applicationSettings(fallback);
  settings->setValue(FavoritesKey, entries);
}

//-----------------------------------------------------------------------------
qOrvexIOManager::qOrvexIOManager(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexIOManagerPrivate(*this))
{
  Q_D(qOrvexIOManager);
  d->EventsObserver = new ctkVTKObjectEventsObserver(this);
  d->readFavorites();
}

//-----------------------------------------------------------------------------
qOrvexIOManager::~qOrvexIOManager()
{
  Q_D(qOrvexIOManager);
  // The only place where favourites reach the settings, so setFavorites does no writing of its
  // own.
  d->writeFavorites();
  delete d->ProgressDialog;
}

//-----------------------------------------------------------------------------
// Dialog registry

void qOrvexIOManager::registerDialog(qOrvexFileDialog* dialog)
{
  Q_D(qOrvexIOManager);
  if (!dialog)
  {
    return;
  }
  qOrvexFileDialog* previous = d->findDialog(dialog->fileType(), dialog->action());
  if (previous && previous != dialog)
  {
    // The old dialog must leave the lists before its deletion, as they hold plain pointers. It is
    // deleted later, from the event loop, so code of its own still on the call stack can finish.
    d->ReadDialogs.removeAll(previous);
    d->WriteDialogs.removeAll(previous);
    previous->deleteLater();
  }
  QList<qOrvexFileDialog*>& dialogs = d->dialogs(dialog->action());
  // Registering the same dialog again moves it to the front instead of listing it twice.
  dialogs.removeAll(dialog);
  // The order counts for drops: the dialog registered last is asked first and comes first among
  // the readers of its kind.
  dialogs.prepend(dialog);
  dialog->setParent(this);
}

bool qOrvexIOManager::isDialogRegistered(const QString& fileType,
                                         qOrvexFileDialog::IOAction action) const
{
  Q_D(const qOrvexIOManager);
  return d->findDialog(fileType, action) != nullptr;
}

bool qOrvexIOManager::openDialog(const QString& fileType, qOrvexFileDialog::IOAction action,
                                 qOrvexIO::IOProperties properties, vtkCollection* loadedNodes)
{
  Q_D(qOrvexIOManager);
  // A name given by the caller is kept. Otherwise reading "VolumeFile" with "multipleFiles" gives
  // "AddVolumeFilesDialog", and writing "NoFile" gives "SaveNoFileDialog".
  if (properties.value("objectName").toString().isEmpty())
  {
    properties["objectName"] = QString(action == qOrvexFileDialog::Write ? "Save" : "Add") +
                               fileType + (properties.value("multipleFiles").toBool() ? "s" : "") +
                               "Dialog";
  }
  qOrvexFileDialog* dialog = d->findDialog(fileType, action);
  QScopedPointer<qOrvexStandardFileDialog> temporaryDialog;
  if (!dialog)
  {
    // Held until the function returns, because its loaded nodes are still asked for after exec.
    temporaryDialog.reset(new qOrvexStandardFileDialog(this));
    temporaryDialog->setFileType(fileType);
    temporaryDialog->setAction(action);
    dialog = temporaryDialog.data();
  }
  const bool success = dialog->exec(properties);

  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  vtkKivoScene* scene = application ? application->kivoScene() : nullptr;
  if (loadedNodes && scene)
  {
    // Runs whatever exec returned, so nodes loaded before a failure are handed over too. IDs that
    // are no longer in the scene are skipped.
    for (const QString& nodeID : dialog->loadedNodes())
    {
      if (vtkKivoNode* node = scene->GetNodeByID(nodeID.toStdString()))
      {
        loadedNodes->AddItem(node);
      }
    }
  }
  return success;
}

//-----------------------------------------------------------------------------
// Drag and drop

void qOrvexIOManager::dragEnterEvent(QDragEnterEvent* event)
{
  Q_D(qOrvexIOManager);
  for (qOrvexFileDialog* dialog : qAsConst(d->ReadDialogs))
  {
    // One willing dialog is enough to accept the drag; which one takes the data is settled in
    // dropEvent. With none, the event is left untouched.
    if (dialog->isMimeDataAccepted(event->mimeData()))
    {
      event->accept();
      return;
    }
  }
}

void qOrvexIOManager::dropEvent(QDropEvent* event)
{
  Q_D(qOrvexIOManager);
  QStringList specificReaders;
  QStringList genericReaders;
  for (qOrvexFileDialog* dialog : qAsConst(d->ReadDialogs))
  {
    if (dialog->isMimeDataAccepted(event->mimeData()))
    {
      (dialog->fileType() == "NoFile" ? genericReaders : specificReaders) << dialog->description();
    }
  }
  // Readers for a specific type go before those of "NoFile", so a specific one is preselected, or
  // used without asking when it is the only candidate.
  const QStringList candidates = specificReaders + genericReaders;
  if (candidates.isEmpty())
  {
    return;
  }
  QString chosen = candidates.first();
  if (candidates.size() > 1)
  {
    bool ok = false;
    chosen =
      QInputDialog::getItem(qOrvexGUIApplicationLookup::mainWindow(), tr("Select a reader"),
                            tr("Select a reader to use for your data:"), candidates, 0, false, &ok);
    // Cancelling the choice leaves the drop unhandled, as no dialog has seen the event yet.
    if (!ok)
    {
      return;
    }
  }
  for (qOrvexFileDialog* dialog : qAsConst(d->ReadDialogs))
  {
    // The choice comes back as text, so dialogs are matched by description. Where two share one,
    // the second gets its turn if the first leaves the event unaccepted.
    if (dialog->description() != chosen)
    {
      continue;
    }
    dialog->dropEvent(event);
    if (event->isAccepted())
    {
      // The dialog runs its modal interaction only once the drop has returned to its source.
      d->DelayedDialog = dialog;
      QTimer::singleShot(0, this, SLOT(execDelayedFileDialog()));
      return;
    }
  }
}

void qOrvexIOManager::execDelayedFileDialog()
{
  Q_D(qOrvexIOManager);
  QPointer<qOrvexFileDialog> dialog = d->DelayedDialog;
  // Cleared before exec, whose modal loop can deliver another drop that sets the pointer anew;
  // clearing it afterwards would lose that drop.
  d->DelayedDialog = nullptr;
  if (dialog)
  {
    dialog->exec(qOrvexIO::IOProperties());
  }
}

//-----------------------------------------------------------------------------
// Loading

bool qOrvexIOManager::loadNodes(const qOrvexIO::IOFileType& fileType,
                                const qOrvexIO::IOProperties& parameters,
                                vtkCollection* loadedNodes, vtkKivoMessageCollection* userMessages)
{
  Q_D(qOrvexIOManager);
  // Declared first and so destroyed last: rendering resumes only after the progress dialog is
  // gone.
  RenderPause pause;
  // Within a load of several files this gives false; the call then changes only the label and
  // leaves bar and dialog to the outer loop.
  const bool ownProgressDialog = d->startProgressDialog(1);
  d->ProgressDialog->setLabelText(
    tr("Loading file %1 ...").arg(parameters.value("fileName").toStringList().join(" ")));
  if (ownProgressDialog)
  {
    // Shows a first advance before reading starts; from here each node added moves the bar by one,
    // up to 99.
    d->ProgressDialog->setValue(25);
  }
  const bool success = Superclass::loadNodes(fileType, parameters, loadedNodes, userMessages);
  if (ownProgressDialog)
  {
    d->stopProgressDialog();
  }
  return success;
}

bool qOrvexIOManager::loadNodes(const QList<qOrvexIO::IOProperties>& files,
                                vtkCollection* loadedNodes, vtkKivoMessageCollection* userMessages)
{
  Q_D(qOrvexIOManager);
  RenderPause pause;
  // Made before the loop so that the loads inside find it and do not open one per file. A list of
  // one file gets the 100-step bar without cancel button.
  const bool ownProgressDialog = d->startProgressDialog(files.size());
  bool success = true;
  for (const qOrvexIO::IOProperties& file : files)
  {
    // Compared after the load, so that a separator follows only a file that reported something.
    const int messageCountBefore = userMessages ? userMessages->GetNumberOfMessages() : 0;
    const bool loaded =
      this->loadNodes(file.value("fileType").toString(), file, loadedNodes, userMessages);
    if (userMessages && userMessages->GetNumberOfMessages() > messageCountBefore)
    {
      userMessages->AddSeparator();
    }
    QProgressDialog* progress = d->ProgressDialog;
    // With 3 files the bar goes to 1, 2 and stays at 2; the maximum is left to stopProgressDialog.
    progress->setValue(qMin(progress->value() + 1, progress->maximum() - 1));
    const bool cancelled = progress->wasCanceled();
    // A file that fails does not stop the others but makes the whole result false. Cancelling does
    // so as well, even when the files read so far were loaded.
    success = success && loaded && !cancelled;
    if (cancelled)
    {
      break;
    }
  }
  if (ownProgressDialog)
  {
    d->stopProgressDialog();
  }
  return success;
}

void qOrvexIOManager::updateProgressDialog()
{
  Q_D(qOrvexIOManager);
  if (!d->ProgressDialog)
  {
    return;
  }
  // Kept below the maximum because the number of nodes a reader will add is not known beforehand.
  d->ProgressDialog->setValue(
    qMin(d->ProgressDialog->value() + 1, d->ProgressDialog->maximum() - 1));
}

void qOrvexIOManager::showLoadNodesResultDialog(bool success,
                                                vtkKivoMessageCollection* userMessages)
{
  // A modal box would wait for someone to close it, which no automated test does.
  if (qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::TestingAttribute))
  {
    return;
  }
  if (success)
  {
    // Success is told only when there are warnings or errors to show; a failure is always told,
    // even without a message collection.
    const bool reported =
      userMessages && (userMessages->GetNumberOfMessagesOfType(vtkCommand::WarningEvent) > 0 ||
                       userMessages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent) > 0);
    if (!reported)
    {
      return;
    }
  }

  auto* messageBox = new ctkMessageBox(qOrvexGUIApplicationLookup::mainWindow());
  QString text;
  if (success)
  {
    messageBox->setWindowTitle(tr("Adding data succeeded"));
    messageBox->setIcon(QMessageBox::Information);
    text = tr("The selected files were loaded successfully but errors or warnings were reported.");
  }
  else
  {
    messageBox->setWindowTitle(tr("Adding data failed"));
    messageBox->setIcon(QMessageBox::Critical);
    text = tr("Error occurred while loading the selected files.");
  }
  text += "\n";
  if (userMessages)
  {
    text += tr("Click 'Show details' button and check the application log for more information.");
    const QString messages = QString::fromStdString(userMessages->GetAllMessagesAsString());
    // Fills the part of the box behind the details button; the same text goes to the log, where it
    // outlasts the box.
    messageBox->setDetailedText(messages);
    qWarning().noquote() << "static void qOrvexIOManager::showLoadNodesResultDialog(bool, "
                            "vtkKivoMessageCollection *)"
                         << "Errors occurred while loading nodes:" << messages;
  }
  else
  {
    text += tr("Check the application log for more information.");
  }
  messageBox->setText(text);
  messageBox->setStandardButtons(QMessageBox::Ok);
  messageBox->exec();
  messageBox->deleteLater();
}

//-----------------------------------------------------------------------------
// File-chooser support

QList<QUrl> qOrvexIOManager::favorites() const
{
  Q_D(const qOrvexIOManager);
  return d->Favorites;
}

void qOrvexIOManager::setFavorites(const QList<QUrl>& urls)
{
  Q_D(qOrvexIOManager);
  // Replaces the whole list; it is stored when the manager is destroyed.
  d->Favorites = urls;
}

void qOrvexIOManager::addHistory(const QString& path)
{
  Q_D(qOrvexIOManager);
  // Repeated paths are kept, in the order they were added.
  d->History << path;
}

QStringList qOrvexIOManager::history() const
{
  Q_D(const qOrvexIOManager);
  return d->History;
}

//-----------------------------------------------------------------------------
// Slots

bool qOrvexIOManager::openAddDataDialog()
{
  return this->openDialog("NoFile", qOrvexFileDialog::Read);
}

bool qOrvexIOManager::openAddDataDialog(QString fileName)
{
  // The add-data dialog lists the files given under "fileNames".
  return this->openDialog("NoFile", qOrvexFileDialog::Read,
                          { { "fileName", fileName }, { "fileNames", QStringList(fileName) } });
}

bool qOrvexIOManager::openAddVolumeDialog()
{
  return this->openDialog("VolumeFile", qOrvexFileDialog::Read);
}

bool qOrvexIOManager::openAddVolumesDialog()
{
  // The extra property also changes the default object name, from "AddVolumeFileDialog" to
  // "AddVolumeFilesDialog".
  return this->openDialog("VolumeFile", qOrvexFileDialog::Read, { { "multipleFiles", true } });
}

bool qOrvexIOManager::openAddModelDialog()
{
  return this->openDialog("ModelFile", qOrvexFileDialog::Read);
}

bool qOrvexIOManager::openAddScalarOverlayDialog()
{
  return this->openDialog("ScalarOverlayFile", qOrvexFileDialog::Read);
}

bool qOrvexIOManager::openAddTransformDialog()
{
  return this->openDialog("TransformFile", qOrvexFileDialog::Read);
}

bool qOrvexIOManager::openAddColorTableDialog()
{
  return this->openDialog("ColorTableFile", qOrvexFileDialog::Read);
}

bool qOrvexIOManager::openAddFiducialDialog()
{
  return this->openDialog("FiducialListFile", qOrvexFileDialog::Read);
}

bool qOrvexIOManager::openAddMarkupsDialog()
{
  return this->openDialog("MarkupsFiducials", qOrvexFileDialog::Read);
}

bool qOrvexIOManager::openAddFiberBundleDialog()
{
  return this->openDialog("FiberBundleFile", qOrvexFileDialog::Read);
}

bool qOrvexIOManager::openSaveDataDialog()
{
  return this->openDialog("NoFile", qOrvexFileDialog::Write);
}

bool qOrvexIOManager::openLoadSceneDialog()
{
  // Differs from openAddSceneDialog only in the value of "clear"; both run the same dialog under
  // the default object name "AddSceneFileDialog".
  return this->openDialog("SceneFile", qOrvexFileDialog::Read, { { "clear", true } });
}

bool qOrvexIOManager::openAddSceneDialog()
{
  return this->openDialog("SceneFile", qOrvexFileDialog::Read, { { "clear", false } });
}

//-----------------------------------------------------------------------------
// Screenshot and scene views

void qOrvexIOManager::openScreenshotDialog()
{
  Q_D(qOrvexIOManager);
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  qOrvexModuleManager* moduleManager = application ? application->moduleManager() : nullptr;
  if (qOrvexAbstractCoreModule* module =
        moduleManager ? moduleManager->module("Annotations") : nullptr)
  {
    // The slot is called by name, so this library needs no header of the module. The result is not
    // looked at: once the module is found, the CTK dialog is not used.
    QMetaObject::invokeMethod(module, "showScreenshotDialog");
    return;
  }
  qWarning() << "qOrvexIOManager::openScreenshotDialog: Unable to get Annotations module "
                "(annotations), using the CTK screen shot dialog.";
  if (!d->ScreenshotDialog)
  {
    // Made at the first need and reused, as show returns at once and the dialog has to outlive
    // this call.
    d->ScreenshotDialog = QSharedPointer<ctkScreenshotDialog>(new ctkScreenshotDialog);
  }
  // Read at every request: the layout may have been built since the dialog was made.
  d->ScreenshotDialog->setWidgetToGrab(qOrvexGUIApplicationLookup::layoutManagerViewport());
  d->ScreenshotDialog->show();
}

void qOrvexIOManager::openSceneViewsDialog()
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  qOrvexModuleManager* moduleManager = application ? application->moduleManager() : nullptr;
  if (!moduleManager)
  {
    qWarning() << "qOrvexIOManager::openSceneViewsDialog: unable to get module manager, can't "
                  "get at the Scene Views module";
    return;
  }
  if (qOrvexAbstractCoreModule* module = moduleManager->module("SceneViews"))
  {
    // Called by name like the screenshot slot, but with nothing to fall back on: without the
    // module a warning is all that happens.
    QMetaObject::invokeMethod(module, "showSceneViewDialog");
    return;
  }
  qWarning() << "qOrvexIOManager::openSceneViewsDialog: Unable to get at the SceneViews module "
                "(sceneviews).";
}

#include "moc_qOrvexIOManager.cpp"
