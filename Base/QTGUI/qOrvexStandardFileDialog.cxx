/*
 * Turns a property map into a configured ctkFileDialog, runs it modally and acts on the paths
 * chosen. Control runs from createFileDialog() to the dialog's own exec(), then
 * takeFavoritesFromSideBar(), and ends with deleteLater(). The static helpers stop at the chosen
 * paths, while the member exec() also merges in the values of the options editor and passes the
 * result to the core IO manager. The GUI IO manager's favourites are the state carried from one
 * run to the next: they are read when a chooser is built and written back when it closes,
 * cancelled or not.
 */
#include "qOrvexStandardFileDialog.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexGUIApplicationLookup.h"
#include "qOrvexIOManager.h"
#include "qOrvexIOOptionsWidget.h"

#include "ctkFileDialog.h"

#include "vtkKivoNode.h"
#include "vtkKivoScene.h"

#include <vtkCollection.h>
#include <vtkNew.h>

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMainWindow>

namespace
{
/// The side-bar entry of mounted volumes, offered only where that folder exists.
const char* const VolumesFolder = "/Volumes";

// Null without an application object, so callers test the result before using it.
qOrvexCoreIOManager* coreIOManager()
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  return application ? application->coreIOManager() : nullptr;
}

/// The side bar as the user left it becomes the favourite places, without the volumes entry
/// that the chooser added on its own.
void takeFavoritesFromSideBar(QFileDialog* fileDialog)
{
  qOrvexIOManager* ioManager = qOrvexGUIApplicationLookup::ioManager();
  if (!ioManager)
  {
    return;
  }
  const QList<QUrl> favorites = ioManager->favorites();
  const QUrl volumes = QUrl::fromLocalFile(VolumesFolder);
  QList<QUrl> urls = fileDialog->sidebarUrls();
  // The old favourites decide whose entry it is. Favourites {home} with a side bar {home,
  // /Volumes} are saved as {home}; had /Volumes been a favourite already, it would stay. This must
  // be checked before setFavorites() replaces the list.
  if (!favorites.contains(volumes))
  {
    urls.removeAll(volumes);
  }
  ioManager->setFavorites(urls);
}

/// Runs a chooser made from the properties; the files chosen, none when cancelled.
QStringList runChooser(const qOrvexIO::IOProperties& ioProperties)
{
  // Null comes back only for an empty "objectName", which both static callers set.
  QFileDialog* fileDialog = qOrvexStandardFileDialog::createFileDialog(
    ioProperties, qOrvexGUIApplicationLookup::mainWindow());
  if (!fileDialog)
  {
    return QStringList();
  }
  QStringList files;
  if (fileDialog->exec() == QDialog::Accepted)
  {
    files = fileDialog->selectedFiles();
  }
  // A cancelled run reaches this too, so side bar edits are kept either way.
  takeFavoritesFromSideBar(fileDialog);
  // The chooser is a child of the main window; without this each run would leave one behind for as
  // long as that window lives.
  fileDialog->deleteLater();
  return files;
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexStandardFileDialogPrivate
{
public:
  qOrvexIO::IOFileType FileType = QString("NoFile");
  QString Description;
  qOrvexFileDialog::IOAction Action = qOrvexFileDialog::Read;
  // IDs of the nodes made by the latest exec(). They may be filled even when that run returned
  // false, after a partly failed load.
  QStringList LoadedNodes;
};

//-----------------------------------------------------------------------------
qOrvexStandardFileDialog::qOrvexStandardFileDialog(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexStandardFileDialogPrivate)
{
}

//-----------------------------------------------------------------------------
qOrvexStandardFileDialog::~qOrvexStandardFileDialog() = default;

//-----------------------------------------------------------------------------
qOrvexIO::IOFileType qOrvexStandardFileDialog::fileType() const
{
  Q_D(const qOrvexStandardFileDialog);
  return d->FileType;
}

void qOrvexStandardFileDialog::setFileType(qOrvexIO::IOFileType fileType)
{
  Q_D(qOrvexStandardFileDialog);
  d->FileType = fileType;
}

QString qOrvexStandardFileDialog::description() const
{
  Q_D(const qOrvexStandardFileDialog);
  return d->Description;
}

void qOrvexStandardFileDialog::setDescription(const QString& description)
{
  Q_D(qOrvexStandardFileDialog);
  d->Description = description;
}

qOrvexFileDialog::IOAction qOrvexStandardFileDialog::action() const
{
  Q_D(const qOrvexStandardFileDialog);
  return d->Action;
}

void qOrvexStandardFileDialog::setAction(qOrvexFileDialog::IOAction action)
{
  Q_D(qOrvexStandardFileDialog);
  d->Action = action;
}

QStringList qOrvexStandardFileDialog::loadedNodes() const
{
  Q_D(const qOrvexStandardFileDialog);
  return d->LoadedNodes;
}

//-----------------------------------------------------------------------------
QFileDialog* qOrvexStandardFileDialog::createFileDialog(const qOrvexIO::IOProperties& ioProperties,
                                                        QWidget* parent)
{
  // A missing key yields an invalid variant whose string is empty, so a missing and an empty name
  // are refused alike.
  const QString objectName = ioProperties.value("objectName").toString();
  if (objectName.isEmpty())
  {
    qWarning() << "Impossible to create the ctkFileDialog - No object name has been set";
    return nullptr;
  }
  auto* fileDialog = new ctkFileDialog(parent);
  // A string variant counts as true unless it is empty, "0" or "false". An absent type therefore
  // skips the filters, while "NoFile" still goes through nameFilters().
  if (ioProperties.value("fileType").toBool())
  {
    fileDialog->setNameFilters(qOrvexFileDialog::nameFilters(ioProperties["fileType"].toString()));
  }
  if (qOrvexIOManager* ioManager = qOrvexGUIApplicationLookup::ioManager())
  {
    fileDialog->setHistory(ioManager->history());
    // An empty list would wipe the side bar, so the chooser then keeps its own default entries.
    if (!ioManager->favorites().isEmpty())
    {
      fileDialog->setSidebarUrls(ioManager->favorites());
    }
  }
  const QUrl volumes = QUrl::fromLocalFile(VolumesFolder);
  QList<QUrl> sideBar = fileDialog->sidebarUrls();
  // Comes after the favourites because setSidebarUrls() replaces the whole list. The contains()
  // test avoids a second entry when the favourites already hold the folder.
  if (QFileInfo(VolumesFolder).isDir() && !sideBar.contains(volumes))
  {
    fileDialog->setSidebarUrls(sideBar << volumes);
  }
  // Only the truth of the value counts here and for "fileMode"; the number itself is not used as a
  // mode.
  if (ioProperties.value("multipleFiles").toBool())
  {
    fileDialog->setFileMode(QFileDialog::ExistingFiles);
  }
  if (ioProperties.value("fileMode").toBool())
  {
    // Qt clears the option when the mode changes, so it comes second.
    fileDialog->setFileMode(QFileDialog::Directory);
    fileDialog->setOption(QFileDialog::ShowDirsOnly, true);
  }
  fileDialog->setObjectName(objectName);
  return fileDialog;
}

//-----------------------------------------------------------------------------
QStringList qOrvexStandardFileDialog::getOpenFileName(qOrvexIO::IOProperties ioProperties)
{
  // The map is a copy, so these entries never reach the caller's own. ExistingFiles is nonzero and
  // so reads as true in createFileDialog().
  ioProperties["multipleFiles"] = static_cast<int>(QFileDialog::ExistingFiles);
  ioProperties["objectName"] = QString("getOpenFileName");
  return runChooser(ioProperties);
}

QString qOrvexStandardFileDialog::getExistingDirectory(qOrvexIO::IOProperties ioProperties)
{
  ioProperties["fileMode"] = static_cast<int>(QFileDialog::Directory);
  ioProperties["objectName"] = QString("getExistingDirectory");
  const QStringList directories = runChooser(ioProperties);
  // first() must not be called on an empty list, which is what a cancelled run gives.
  return directories.isEmpty() ? QString() : directories.first();
}

//-----------------------------------------------------------------------------
qOrvexIOOptions* qOrvexStandardFileDialog::options(const qOrvexIO::IOProperties& ioProperties) const
{
  Q_D(const qOrvexStandardFileDialog);
  qOrvexCoreIOManager* ioManager = coreIOManager();
  if (!ioManager)
  {
    return nullptr;
  }
  qOrvexIOOptions* options = nullptr;
  if (d->Action == qOrvexFileDialog::Write)
  {
    const QString nodeID = ioProperties.value("nodeID").toString();
    qOrvexCoreApplication* application = qOrvexCoreApplication::application();
    vtkKivoScene* scene = application ? application->kivoScene() : nullptr;
    // The node stays null without a scene or an ID, and the writer's options are then asked for
    // with a null node.
    vtkKivoNode* node =
      scene && !nodeID.isEmpty() ? scene->GetNodeByID(nodeID.toStdString()) : nullptr;
    const QStringList descriptions = ioManager->fileWriterDescriptions(d->FileType);
    if (!descriptions.isEmpty())
    {
      options = ioManager->fileWriterOptions(node, descriptions.first());
    }
  }
  else if (d->Action == qOrvexFileDialog::Read)
  {
    const QStringList descriptions = ioManager->fileDescriptionsByType(d->FileType);
    if (!descriptions.isEmpty())
    {
      options = ioManager->fileOptions(descriptions.first());
    }
  }
  // Options that are not an editor widget, and null ones, fail the cast and are returned as they
  // are.
  if (auto* optionsWidget = dynamic_cast<qOrvexIOOptionsWidget*>(options))
  {
    optionsWidget->updateGUI(ioProperties);
  }
  return options;
}

//-----------------------------------------------------------------------------
bool qOrvexStandardFileDialog::exec(const qOrvexIO::IOProperties& ioProperties)
{
  Q_D(qOrvexStandardFileDialog);
  // Cleared before the first possible failure, so loadedNodes() cannot report the nodes of an
  // earlier run.
  d->LoadedNodes.clear();
  qOrvexIO::IOProperties chooserProperties = ioProperties;
  // The type is added for the chooser and the options editor only; loadNodes() and saveNodes() get
  // it as a separate argument.
  chooserProperties["fileType"] = d->FileType;
  QFileDialog* fileDialog =
    createFileDialog(chooserProperties, qOrvexGUIApplicationLookup::mainWindow());
  if (!fileDialog)
  {
    qWarning() << Q_FUNC_INFO << " failed: no file chooser could be created";
    return false;
  }
  fileDialog->setAcceptMode(d->Action == qOrvexFileDialog::Read ? QFileDialog::AcceptOpen
                                                                : QFileDialog::AcceptSave);

  // The this-> is needed: the local variable hides the method of the same name.
  qOrvexIOOptions* options = this->options(chooserProperties);
  auto* optionsWidget = dynamic_cast<qOrvexIOOptionsWidget*>(options);
  auto* ctkDialog = qobject_cast<ctkFileDialog*>(fileDialog);
  // Decides who frees the options. An editor placed in the chooser goes away with it, while other
  // options are deleted at the end of this method.
  const bool optionsInChooser = optionsWidget && ctkDialog;
  if (optionsInChooser)
  {
    ctkDialog->setBottomWidget(optionsWidget, tr("Options:"));
    // Connected before selectFile() below, so a selection change caused by the default name
    // reaches the editor too.
    connect(ctkDialog, SIGNAL(fileSelectionChanged(QStringList)), optionsWidget,
            SLOT(setFileNames(QStringList)));
    connect(optionsWidget, SIGNAL(validChanged(bool)), ctkDialog,
            SLOT(setAcceptButtonEnable(bool)));
    // The signal tells of later changes only, so the starting state is copied by hand.
    ctkDialog->setAcceptButtonEnable(optionsWidget->isValid());
  }
  if (ioProperties.contains("defaultFileName"))
  {
    fileDialog->selectFile(ioProperties.value("defaultFileName").toString());
  }

  bool success = false;
  if (fileDialog->exec() == QDialog::Accepted)
  {
    // Override cursors form a stack, so a return added between here and restoreOverrideCursor()
    // would leave the busy cursor on.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    qOrvexIO::IOProperties properties = ioProperties;
    if (options)
    {
      // The options chosen win over the caller's values of the same keys.
      const qOrvexIO::IOProperties& chosen = options->properties();
      // insert() replaces equal keys and keeps the rest: {a: 1, b: 2} from the caller and {b: 3}
      // from the editor give {a: 1, b: 3}.
      for (auto it = chosen.cbegin(); it != chosen.cend(); ++it)
      {
        properties.insert(it.key(), it.value());
      }
    }
    // Set last, so it overrides a "fileName" from the caller or the editor. It is a string list
    // even for a single file.
    properties["fileName"] = fileDialog->selectedFiles();
    qOrvexCoreIOManager* ioManager = coreIOManager();
    if (ioManager && d->Action == qOrvexFileDialog::Write)
    {
      success = ioManager->saveNodes(d->FileType, properties);
    }
    else if (ioManager && d->Action == qOrvexFileDialog::Read)
    {
      vtkNew<vtkCollection> loadedNodes;
      const bool loaded = ioManager->loadNodes(d->FileType, properties, loadedNodes);
      for (int i = 0; i < loadedNodes->GetNumberOfItems(); ++i)
      {
        if (auto* node = vtkKivoNode::SafeDownCast(loadedNodes->GetItemAsObject(i)))
        {
          d->LoadedNodes << QString::fromUtf8(node->GetID());
        }
      }
      // A load that failed for some of the files is no success, nodes or not.
      success = loaded && !d->LoadedNodes.isEmpty();
    }
    QApplication::restoreOverrideCursor();
  }

  takeFavoritesFromSideBar(fileDialog);
  // The editor's properties are no longer needed here; deleting null options does nothing.
  if (!optionsInChooser)
  {
    delete options;
  }
  fileDialog->deleteLater();
  return success;
}

#include "moc_qOrvexStandardFileDialog.cpp"
