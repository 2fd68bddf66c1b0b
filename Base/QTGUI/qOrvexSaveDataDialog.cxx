/*
 * Lists the scene and its storable nodes in a table, lets the user edit file names, formats,
 * folders and writer options, and saves the ticked rows. exec fills the table with populateItems,
 * runs the dialog and then takes back storage nodes that only the listing added. The table holds
 * the choices: file, format, options and object read them back from a row's cells when saving. An
 * edited name can change the format and a changed format rewrites the name, so these handlers
 * block signals where they would call each other. save writes the data rows first and the scene
 * last.
 */
#include "qOrvexSaveDataDialog.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexFileNameItemDelegate.h"
#include "qOrvexFileWriterOptionsWidget.h"
#include "qOrvexGUIApplicationLookup.h"

#include "ui_qOrvexSaveDataDialog.h"

#include "ctkCheckableHeaderView.h"
#include "ctkCheckableModelHelper.h"
#include "ctkPathLineEdit.h"
#include "ctkVTKWidgetsUtils.h"

#include "vtkDataFileFormatHelper.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"
#include "vtkKivoSceneViewNode.h"
#include "vtkKivoStorableNode.h"
#include "vtkKivoStorageNode.h"

#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <QApplication>
#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSet>
#include <QSettings>
#include <QSignalBlocker>
#include <QStyle>

#include <vector>

namespace
{
// These are column positions in the form's FileWidget, so the numbers have to follow the column
// order there.
enum Columns
{
  FileNameColumn = 0,
  FileFormatColumn = 1,
  FileDirectoryColumn = 2,
  OptionsColumn = 3,
  NodeNameColumn = 4,
  NodeTypeColumn = 5,
  NodeStatusColumn = 6
};

// Data kept on the file name cell. The numbers start after Qt::UserRole, which the type cell uses
// for the scene marker and the format boxes use for each entry's extension.
enum Roles
{
  FileExtensionRole = Qt::UserRole + 1,
  NodeIDRole = Qt::UserRole + 2
};

// Stored under Qt::UserRole in the type cell of the scene row. Node rows leave that role empty,
// which is how isSceneRow and findSceneRow tell them apart.
const char* const SceneTypeMarker = "Scene";
const char* const ShowOptionsKey = "ioManager/SaveDataDialogShowOptions";

// Null when there is no application object, so callers test the result unless an earlier step has
// already done so.
qOrvexCoreIOManager* coreIOManager()
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  return application ? application->coreIOManager() : nullptr;
}

/// The extension a format string names, "" for none (a "*" pattern names none).
QString extensionOfFormat(const QString& format)
{
  return QString::fromStdString(
    vtkDataFileFormatHelper::GetFileExtensionFromFormatString(format.toUtf8().constData()));
}

} // namespace

//-----------------------------------------------------------------------------
class qOrvexSaveDataDialogPrivate
  : public QDialog
  , public Ui_qOrvexSaveDataDialog
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qOrvexSaveDataDialog);

protected:
  qOrvexSaveDataDialog* const q_ptr;

public:
  explicit qOrvexSaveDataDialogPrivate(qOrvexSaveDataDialog& object);
  ~qOrvexSaveDataDialogPrivate() override;

  void setKivoScene(vtkKivoScene* scene);
  /// Builds the rows of the scene and of its nodes.
  void populateItems();
  /// Takes back what listing the rows added to the scene and no save needed: the default
  /// storage nodes that writers add while they report their formats.
  void forgetUnsavedProposals();

  static vtkKivoNode* getNodeByID(const char* id, vtkKivoScene* scene);

public Q_SLOTS:
  void setDirectory(const QString& newDirectory);
  void selectModifiedSceneData();
  void selectModifiedData();
  bool save();
  void accept() override;
  void formatChanged();
  bool saveScene();
  bool saveNodes();
  QFileInfo sceneFile() const;
  void showMoreColumns(bool show);
  void updateSize();
  void onSceneFormatChanged();
  void enableNodes(bool show);
  void saveSceneAsDataBundle();
  void onItemChanged(QTableWidgetItem* item);

public:
  // Rows.
  void populateScene();
  void populateNode(vtkKivoNode* node);
  /// Where the node's data would be saved: its file renamed after the node, or a new file in
  /// the directory of the directory button. Only a proposal: the node is left alone.
  QFileInfo nodeFileInfo(vtkKivoStorableNode* node);
  /// The node's storage node, or for a node without one the storage node it would get.
  vtkKivoStorageNode* storageNodeOf(vtkKivoStorableNode* node);
  QComboBox* createFileFormatsWidget(vtkKivoStorableNode* node, QFileInfo& fileInfo);
  QTableWidgetItem* createFileNameItem(const QFileInfo& fileInfo, const QString& extension,
                                       const QString& nodeID);
  QWidget* createFileDirectoryWidget(const QFileInfo& fileInfo);
  static QTableWidgetItem* createInfoItem(const QString& text);
  void updateOptionsWidget(int row);
  void formatChangedForRow(int row);

  // Row queries.
  int findSceneRow() const;
  bool isSceneRow(int row) const;
  vtkObject* object(int row) const;
  QFileInfo file(int row) const;
  /// A name that is empty, or only the extension of the row's format.
  bool isFileNameEmpty(int row) const;
  QString format(int row) const;
  qOrvexFileWriterOptionsWidget* options(int row) const;
  QString type(int row) const;

  // Saving.
  bool mustSceneBeSaved() const;
  bool confirmOverwrite(const QString& filePath);
  void setSceneRootDirectory(const QByteArray& directory);
  void setStatus(int row, const QIcon& icon, const QString& message);
  void updateStatusIconFromMessageCollection(int row, vtkKivoMessageCollection* userMessages,
                                             bool success);

  // Weak, so the pointer becomes null if the scene is deleted while this object still exists.
  vtkWeakPointer<vtkKivoScene> Scene;
  // The scene's root directory as it was when save began. It is put back unless a scene file was
  // written.
  QByteArray RootDirectoryBeforeSaving;
  // True while populateItems builds rows. onItemChanged ignores changes during that time, because
  // a row may still lack its format box or its folder.
  bool Populating = false;
  // Holds only "yes to all" or "no to all" once the user has given one; save resets it, so it
  // lasts for one save.
  QMessageBox::StandardButton ConfirmOverwriteAnswer = QMessageBox::NoButton;
  // Set when the user cancels an overwrite question. The remaining data rows and the scene are
  // then skipped, but files already written stay.
  bool SaveAborted = false;
  QIcon WarningIcon;
  QIcon ErrorIcon;

  qOrvexFileNameItemDelegate* FileNameItemDelegate = nullptr;
  /// The folder the rows are proposed in when the scene's root directory does not exist.
  QString RootDirectory;
  /// Storage nodes that nodes without one would get, used only to propose files and formats.
  QHash<QString, vtkSmartPointer<vtkKivoStorageNode>> ProposedStorageNodes;
  /// The listed nodes that had no storage node when the dialog opened.
  QList<vtkWeakPointer<vtkKivoStorableNode>> NodesWithoutStorageNode;
  // IDs of nodes written since the table was filled; their storage nodes are kept when the dialog
  // closes.
  QSet<QString> SavedNodeIDs;
  bool SceneSaved = false;
};

//-----------------------------------------------------------------------------
qOrvexSaveDataDialogPrivate::qOrvexSaveDataDialogPrivate(qOrvexSaveDataDialog& object)
  : QDialog(nullptr)
  , q_ptr(&object)
{
  this->setupUi(this);
  this->ErrorLabel->setVisible(false);
  this->ConfirmOverwriteAnswer = QMessageBox::NoButton;
  this->SaveAborted = false;

  QStyle* style = QApplication::style();
  this->WarningIcon = QIcon(style->standardPixmap(QStyle::SP_MessageBoxWarning));
  this->ErrorIcon = QIcon(style->standardPixmap(QStyle::SP_MessageBoxCritical));

  this->FileNameItemDelegate = new qOrvexFileNameItemDelegate(this);
  this->FileWidget->setItemDelegateForColumn(FileNameColumn, this->FileNameItemDelegate);
  this->FileWidget->setStyleSheet("QAbstractItemView::indicator:unchecked {\n"
                                  "   background-color: palette(alternate-base);\n"
                                  "}\n"
                                  "QCheckBox::indicator:unchecked {\n"
                                  "   background-color: palette(alternate-base);\n"
                                  "};");
  this->FileWidget->verticalHeader()->setVisible(false);

  // The check box in the File Name header ticks or unticks every row.
  this->FileWidget->model()->setHeaderData(FileNameColumn, Qt::Horizontal, Qt::Unchecked,
                                           Qt::CheckStateRole);
  // The new header takes over the old one's behaviour, so the settings are read before
  // setHorizontalHeader replaces it.
  QHeaderView* previousHeader = this->FileWidget->horizontalHeader();
  auto* headerView = new ctkCheckableHeaderView(Qt::Horizontal, this->FileWidget);
  headerView->setSectionsClickable(previousHeader->sectionsClickable());
  headerView->setSectionsMovable(previousHeader->sectionsMovable());
  headerView->setHighlightSections(previousHeader->highlightSections());
  headerView->setStretchLastSection(previousHeader->stretchLastSection());
  // Depth 1 passes the header's check state on to the rows directly below it.
  headerView->checkableModelHelper()->setPropagateDepth(1);
  this->FileWidget->setHorizontalHeader(headerView);

  QObject::connect(this->DirectoryButton, &ctkDirectoryButton::directorySelected, this,
                   &qOrvexSaveDataDialogPrivate::setDirectory);
  QObject::connect(this->SelectSceneDataButton, &QToolButton::clicked, this,
                   &qOrvexSaveDataDialogPrivate::selectModifiedSceneData);
  QObject::connect(this->SelectDataButton, &QToolButton::clicked, this,
                   &qOrvexSaveDataDialogPrivate::selectModifiedData);
  QObject::connect(this->DataBundleButton, &QToolButton::clicked, this,
                   &qOrvexSaveDataDialogPrivate::saveSceneAsDataBundle);
  QObject::connect(this->ShowMoreCheckBox, &QCheckBox::toggled, this,
                   &qOrvexSaveDataDialogPrivate::showMoreColumns);
  QObject::connect(this->FileWidget, &QTableWidget::itemChanged, this,
                   &qOrvexSaveDataDialogPrivate::onItemChanged);

  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  if (QSettings* settings = application ? application->userSettings() : nullptr)
  {
    // The first run stores the default, so the key exists from then on and the extra columns start
    // hidden.
    if (!settings->contains(ShowOptionsKey))
    {
      settings->setValue(ShowOptionsKey, false);
    }
    this->ShowMoreCheckBox->setChecked(settings->value(ShowOptionsKey).toBool());
  }
  // Called directly as well, because setChecked sends no signal when the box already has the
  // stored state, and the columns would then keep the form's visibility.
  this->showMoreColumns(this->ShowMoreCheckBox->isChecked());
  this->Populating = false;
}

//-----------------------------------------------------------------------------
qOrvexSaveDataDialogPrivate::~qOrvexSaveDataDialogPrivate() = default;

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogPrivate::setKivoScene(vtkKivoScene* scene)
{
  this->Scene = scene;
  this->FileNameItemDelegate->setKivoScene(scene);
}

//-----------------------------------------------------------------------------
vtkKivoNode* qOrvexSaveDataDialogPrivate::getNodeByID(const char* id, vtkKivoScene* scene)
{
  return qOrvexCoreIOManager::nodeByID(id, scene);
}

//-----------------------------------------------------------------------------
// Rows

void qOrvexSaveDataDialogPrivate::populateItems()
{
  // The table and the records of the last run are cleared before the scene is tested, so without a
  // scene the dialog shows an empty table and not old rows.
  this->FileWidget->setRowCount(0);
  this->ErrorLabel->setVisible(false);
  this->ProposedStorageNodes.clear();
  this->NodesWithoutStorageNode.clear();
  this->SavedNodeIDs.clear();
  this->SceneSaved = false;
  if (!this->Scene)
  {
    return;
  }
  this->Populating = true;

  // Proposals start from the root directory; one that is gone is replaced for them only, the
  // scene keeps its own.
  this->RootDirectory = QString::fromUtf8(this->Scene->GetRootDirectory());
  if (!QFileInfo(this->RootDirectory).isDir())
  {
    this->RootDirectory = ".";
  }

  // Rows stay in the order they are added.
  this->FileWidget->setSortingEnabled(false);
  // Has to be set before the rows are built: nodeFileInfo reads the button's folder for nodes that
  // have no file name yet.
  this->DirectoryButton->setDirectory(this->RootDirectory);

  this->populateScene();

  QSet<QString> listedNodeIDs;
  std::vector<vtkKivoNode*> nodes;
  this->Scene->GetNodesByClass("vtkKivoStorableNode", nodes);
  // Held: listing formats may add storage nodes, which runs scene observers.
  const std::vector<vtkSmartPointer<vtkKivoNode>> heldNodes(nodes.begin(), nodes.end());
  for (vtkKivoNode* node : heldNodes)
  {
    this->populateNode(node);
    // The ID is recorded even when populateNode skipped the node, so a copy of it in a scene view
    // does not get a row either.
    listedNodeIDs.insert(QString::fromUtf8(node->GetID()));
  }

  // Nodes that only scene views keep: one row each, however many views keep them.
  for (vtkKivoNode* storedNode : qOrvexCoreIOManager::sceneViewStorableNodes(this->Scene))
  {
    const QString nodeID = QString::fromUtf8(storedNode->GetID());
    if (!listedNodeIDs.contains(nodeID))
    {
      this->populateNode(storedNode);
      listedNodeIDs.insert(nodeID);
    }
  }

  const int sceneRow = this->findSceneRow();
  auto* sceneFormats =
    qobject_cast<QComboBox*>(this->FileWidget->cellWidget(sceneRow, FileFormatColumn));
  // Needed after the loops. While populateScene chose the format there were no node rows to hide,
  // and no signal is sent when the format did not change.
  this->enableNodes(sceneFormats && sceneFormats->currentIndex() == 0);

  this->Populating = false;
  this->updateSize();
}

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogPrivate::populateScene()
{
  Q_ASSERT(this->Scene);
  qOrvexCoreIOManager* ioManager = coreIOManager();
  const int row = this->FileWidget->rowCount();
  this->FileWidget->insertRow(row);

  const QString url = QString::fromUtf8(this->Scene->GetURL());
  // An absolute URL is used as it is and a relative one is resolved against the proposal folder. A
  // scene without a URL gets the current date as year-month-day, followed by "-Scene.kivo".
  const QFileInfo sceneFileInfo =
    !url.isEmpty() ? QFileInfo(QDir(this->RootDirectory), url)
                   : QFileInfo(QDir(this->RootDirectory),
                               QDate::currentDate().toString("yyyy-MM-dd") + "-Scene.kivo");

  // The scene file refers to the data: changed data changes what it should say.
  const bool modified =
    this->Scene->GetModifiedSinceRead() || this->Scene->GetStorableNodesModifiedSinceRead();
  this->FileWidget->setItem(row, NodeNameColumn, createInfoItem(QString()));
  QTableWidgetItem* typeItem = createInfoItem(QString());
  typeItem->setData(Qt::UserRole, QString(SceneTypeMarker));
  this->FileWidget->setItem(row, NodeTypeColumn, typeItem);
  this->FileWidget->setItem(row, NodeStatusColumn,
                            createInfoItem(modified ? tr("Modified") : tr("Not Modified")));

  auto* formats = new QComboBox(this->FileWidget);
  const QString currentExtension =
    ioManager ? ioManager->extractKnownExtension(sceneFileInfo.fileName(), this->Scene) : QString();
  // Stays -1 when no format has the file's extension. If several formats share it, the last one
  // listed wins, because the loop does not stop at a match.
  int currentIndex = -1;
  const QStringList formatStrings =
    ioManager ? ioManager->fileWriterExtensions(this->Scene) : QStringList();
  for (const QString& formatString : formatStrings)
  {
    const QString extension = extensionOfFormat(formatString);
    formats->addItem(formatString, extension);
    if (extension == currentExtension)
    {
      currentIndex = formats->count() - 1;
    }
  }
  // Set before the signals are connected: the handlers need the name and folder cells, which do
  // not exist yet.
  formats->setCurrentIndex(currentIndex);
  this->FileWidget->setCellWidget(row, FileFormatColumn, formats);
  QObject::connect(formats, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &qOrvexSaveDataDialogPrivate::formatChanged);
  QObject::connect(formats, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &qOrvexSaveDataDialogPrivate::onSceneFormatChanged);

  // The empty node ID marks this name as the scene's; onItemChanged then takes the scene as the
  // object being named.
  QTableWidgetItem* fileNameItem =
    this->createFileNameItem(sceneFileInfo, currentExtension, QString());
  this->FileWidget->setItem(row, FileNameColumn, fileNameItem);
  this->FileWidget->setCellWidget(row, FileDirectoryColumn,
                                  this->createFileDirectoryWidget(sceneFileInfo));
  fileNameItem->setFlags(fileNameItem->flags() | Qt::ItemIsUserCheckable);
  fileNameItem->setCheckState(modified ? Qt::Checked : Qt::Unchecked);
  // Comes after the format, name and folder cells, because the options are chosen by the format
  // and are given the full file path.
  this->updateOptionsWidget(row);

  // The format of the last scene save comes first again.
  const QString defaultFormat = ioManager ? ioManager->defaultSceneFileType() : QString();
  for (int index = 0; index < formats->count(); ++index)
  {
    if (formats->itemText(index) == defaultFormat)
    {
      // The handlers are connected by now, so a real change of index also rewrites the extension
      // of the name and replaces the options widget.
      formats->setCurrentIndex(index);
      break;
    }
  }
}

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogPrivate::populateNode(vtkKivoNode* kivoNode)
{
  auto* node = vtkKivoStorableNode::SafeDownCast(kivoNode);
  // Nodes hidden from editors and nodes that are not saved with the scene get no row.
  if (!node || node->GetHideFromEditors() || !node->GetSaveWithScene())
  {
    return;
  }
  // Read first, because listing the formats further down may add a storage node and the difference
  // would be lost.
  const bool hadStorageNode = node->GetStorageNode() != nullptr;
  QFileInfo fileInfo = this->nodeFileInfo(node);
  // An empty path is nodeFileInfo's answer for a node that has no storage node and cannot get one.
  if (fileInfo.filePath().isEmpty())
  {
    return;
  }
  qOrvexCoreIOManager* ioManager = coreIOManager();
  if (!ioManager || ioManager->fileWriterFileType(node, QString()) == "NoFile")
  {
    return;
  }
  // From here on, the row code relies on storageNodeOf returning a storage node for this node.
  if (!this->storageNodeOf(node))
  {
    qCritical() << Q_FUNC_INFO << " failed: storage node not found for node "
                << (node->GetID() ? node->GetID() : "(unknown)")
                << ". The node will not be shown in the save data dialog.";
    return;
  }
  const QString nodeID = QString::fromUtf8(node->GetID());

  const int row = this->FileWidget->rowCount();
  this->FileWidget->insertRow(row);
  QTableWidgetItem* nameItem =
    createInfoItem(QString::fromUtf8(node->GetName() ? node->GetName() : ""));
  this->FileWidget->setItem(row, NodeNameColumn, nameItem);
  this->FileWidget->setItem(row, NodeTypeColumn,
                            createInfoItem(QString::fromUtf8(node->GetNodeTagName())));
  QTableWidgetItem* statusItem = createInfoItem(QString());
  this->FileWidget->setItem(row, NodeStatusColumn, statusItem);

  // A writer may give the node its default storage node while it lists its formats; it is
  // taken back unless the node or the scene is saved.
  if (!hadStorageNode)
  {
    this->NodesWithoutStorageNode << node;
  }
  // May change fileInfo: when no format fits the proposed file, it comes back with the default
  // extension. The name and folder cells are therefore made afterwards.
  QComboBox* formats = this->createFileFormatsWidget(node, fileInfo);
  this->FileWidget->setCellWidget(row, FileFormatColumn, formats);
  vtkKivoStorageNode* storageNode = node->GetStorageNode();
  // More than a hint: object() takes the text before the first space as the node ID. The node ID
  // has to stay first, with a space after it.
  nameItem->setToolTip(
    nodeID + " " +
    QString::fromUtf8(storageNode && storageNode->GetID() ? storageNode->GetID() : ""));

  QTableWidgetItem* fileNameItem = this->createFileNameItem(
    fileInfo, formats->currentIndex() >= 0 ? formats->currentData().toString() : QString(), nodeID);
  this->FileWidget->setItem(row, FileNameColumn, fileNameItem);
  this->FileWidget->setCellWidget(row, FileDirectoryColumn,
                                  this->createFileDirectoryWidget(fileInfo));

  // A node whose data would go to another file than its own is as good as modified.
  const QString proposedFile =
    QFileInfo(QDir(fileInfo.absolutePath()), fileNameItem->text()).absoluteFilePath();
  // Empty for a node that was never written or read, so such a node always differs from its
  // proposal.
  const QString currentFile =
    storageNode && storageNode->GetFileName()
      ? QFileInfo(QString::fromStdString(storageNode->GetFullNameFromFileName())).absoluteFilePath()
      : QString();
  // Example: a node renamed to "Brain" that was read from /data/old.nrrd is proposed as
  // /data/Brain.nrrd. The paths differ, so the row says "Modified" and is ticked although the data
  // did not change.
  const bool modified = node->GetModifiedSinceRead() || proposedFile != currentFile;
  statusItem->setText(modified ? tr("Modified") : tr("Not Modified"));
  fileNameItem->setFlags(fileNameItem->flags() | Qt::ItemIsUserCheckable);
  fileNameItem->setCheckState(modified ? Qt::Checked : Qt::Unchecked);
  // Last, because the options depend on the ID in the tooltip, the format, the name and the folder
  // of this row.
  this->updateOptionsWidget(row);
}

//-----------------------------------------------------------------------------
vtkKivoStorageNode* qOrvexSaveDataDialogPrivate::storageNodeOf(vtkKivoStorableNode* node)
{
  // The node's own storage node goes before the proposal, which matters once a writer has added
  // one during the listing.
  if (vtkKivoStorageNode* storageNode = node->GetStorageNode())
  {
    return storageNode;
  }
  // Null when nodeFileInfo has made no proposal for this ID.
  return this->ProposedStorageNodes.value(QString::fromUtf8(node->GetID()));
}

//-----------------------------------------------------------------------------
QFileInfo qOrvexSaveDataDialogPrivate::nodeFileInfo(vtkKivoStorableNode* node)
{
  const QString nodeName = QString::fromUtf8(node->GetName() ? node->GetName() : "");
  // The node name made fit for a file name. It can differ from the node name, and it is this form
  // that is compared with the current file's name.
  const QString safeName = qOrvexCoreIOManager::fileNameStemFromNodeName(nodeName);

  vtkKivoStorageNode* storageNode = node->GetStorageNode();
  if (!storageNode)
  {
    if (node->GetDefaultStorageNodeClassName().empty())
    {
      return QFileInfo(); // a node without data files
    }
    // The storage node the node would get, kept out of the scene.
    vtkSmartPointer<vtkKivoStorageNode> proposed;
    // TakeReference adopts the reference that the create call hands over. Plain assignment would
    // add a second one and the proposal would never be freed.
    proposed.TakeReference(node->CreateDefaultStorageNode());
    if (!proposed)
    {
      qCritical() << Q_FUNC_INFO << " failed: error while trying to add storage node";
      return QFileInfo();
    }
    // Kept for the later steps of this row, which look it up through storageNodeOf, and dropped in
    // forgetUnsavedProposals.
    this->ProposedStorageNodes.insert(QString::fromUtf8(node->GetID()), proposed);
    storageNode = proposed;
  }

  QString fileName = QString::fromUtf8(storageNode->GetFileName());
  if (!fileName.isEmpty() && !nodeName.isEmpty() && !safeName.isEmpty())
  {
    const QString nameWithoutExtension =
      QFileInfo(QString::fromStdString(
                  storageNode->GetFileNameWithoutExtension(fileName.toUtf8().constData())))
        .fileName();
    // The file follows the node's name but keeps its folder and extension. With safeName "Brain",
    // "/data/old.nrrd" becomes "/data/Brain.nrrd" and "old.nrrd" becomes "./Brain.nrrd", provided
    // the storage node reports ".nrrd" as the extension.
    if (nameWithoutExtension != safeName)
    {
      const QString extension = QString::fromStdString(
        storageNode->GetSupportedFileExtension(fileName.toUtf8().constData(), true, true));
      fileName = QFileInfo(fileName).path() + "/" + safeName + extension;
    }
  }
  const QString directory = this->DirectoryButton->directory();
  if (fileName.isEmpty() && !directory.isEmpty())
  {
    // A name with no usable characters falls back to the node ID, so the proposal is not just an
    // extension.
    const QString stem = safeName.isEmpty() ? QString::fromUtf8(node->GetID()) : safeName;
    const char* defaultExtension = storageNode->GetDefaultWriteFileExtension();
    // With stem "Brain", folder "/data" and default extension "nrrd" this gives
    // "/data/Brain.nrrd". The storage node names its default without the dot, so the dot is added
    // here.
    fileName = QDir(directory).absoluteFilePath(
      stem + (defaultExtension && *defaultExtension ? "." + QString::fromUtf8(defaultExtension)
                                                    : QString()));
  }
  // Relative names are resolved against the proposal folder, not against the program's working
  // directory.
  if (this->Scene && this->Scene->IsFilePathRelative(fileName.toUtf8().constData()))
  {
    return QFileInfo(QDir(this->RootDirectory), fileName);
  }
  return QFileInfo(fileName);
}

//-----------------------------------------------------------------------------
QComboBox* qOrvexSaveDataDialogPrivate::createFileFormatsWidget(vtkKivoStorableNode* node,
                                                                QFileInfo& fileInfo)
{
  // Used without a test because populateNode has already returned when there is no IO manager.
  qOrvexCoreIOManager* ioManager = coreIOManager();
  auto* formats = new QComboBox(this->FileWidget);
  // The writable extension of the proposed file, as the storage node would save it.
  vtkKivoStorageNode* storageNode = this->storageNodeOf(node);
  QString currentExtension = QString::fromStdString(
    storageNode->GetSupportedFileExtension(fileInfo.filePath().toUtf8().constData(), false, true));
  if (currentExtension.isEmpty())
  {
    // extensionOfFormat gives "" for a format that names no extension. The single dot keeps a file
    // without a known extension from matching such a format by accident.
    currentExtension = ".";
  }
  int currentIndex = -1;
  for (const QString& formatString : ioManager->fileWriterExtensions(node))
  {
    const QString extension = extensionOfFormat(formatString);
    formats->addItem(formatString, extension);
    // With several formats of the same extension the last one listed is chosen here, while
    // findData below takes the first.
    if (extension == currentExtension)
    {
      currentIndex = formats->count() - 1;
    }
  }
  // The listing may have given the node a storage node of its own.
  storageNode = this->storageNodeOf(node);
  const char* defaultExtension = storageNode->GetDefaultWriteFileExtension();
  if (currentIndex < 0 && defaultExtension && *defaultExtension)
  {
    currentIndex = formats->findData("." + QString::fromUtf8(defaultExtension), Qt::UserRole,
                                     Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (currentIndex >= 0)
    {
      // The caller's file info is changed too, so that name and format agree. With default
      // ".nrrd", "scan.v2.xyz" becomes "scan.v2.nrrd", since completeBaseName drops only the part
      // after the last dot.
      fileInfo = QFileInfo(QDir(fileInfo.path()), fileInfo.completeBaseName() +
                                                    formats->itemData(currentIndex).toString());
    }
  }
  formats->setCurrentIndex(currentIndex);
  if (currentIndex < 0)
  {
    // A combo box shows text that is not one of its entries only while it is editable, so it is
    // made editable but read-only for this prompt. onItemChanged reads the editable state as "no
    // format chosen", and formatChangedForRow ends it.
    formats->setEditable(true);
    formats->lineEdit()->setReadOnly(true);
    formats->lineEdit()->setText(tr("Select a format"));
  }
  // Connected after the first choice is made, so filling the box does not run the handler on an
  // unfinished row.
  QObject::connect(formats, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &qOrvexSaveDataDialogPrivate::formatChanged);
  return formats;
}

//-----------------------------------------------------------------------------
QTableWidgetItem* qOrvexSaveDataDialogPrivate::createFileNameItem(const QFileInfo& fileInfo,
                                                                  const QString& extension,
                                                                  const QString& nodeID)
{
  auto* item = new QTableWidgetItem(qOrvexFileNameItemDelegate::forceFileNameExtension(
    fileInfo.fileName(), extension, this->Scene, nodeID));
  // The role is left unset when there is no extension; isFileNameEmpty then tests for empty text
  // alone.
  if (!extension.isEmpty())
  {
    item->setData(FileExtensionRole, extension);
  }
  item->setData(NodeIDRole, nodeID);
  return item;
}

//-----------------------------------------------------------------------------
QWidget* qOrvexSaveDataDialogPrivate::createFileDirectoryWidget(const QFileInfo& fileInfo)
{
  auto* directory = new ctkPathLineEdit(tr("Output folder"), QStringList(), ctkPathLineEdit::Dirs,
                                        this->FileWidget);
  // The absolute path is shown, so the folder does not depend on the scene's root directory, which
  // save changes.
  directory->setCurrentPath(fileInfo.absolutePath());
  directory->setShowHistoryButton(false);
  return directory;
}

//-----------------------------------------------------------------------------
QTableWidgetItem* qOrvexSaveDataDialogPrivate::createInfoItem(const QString& text)
{
  auto* item = new QTableWidgetItem(text);
  // Neither editable nor enabled: these cells only inform. The code still reads their text,
  // tooltip and data.
  item->setFlags(item->flags() & ~(Qt::ItemIsEditable | Qt::ItemIsEnabled));
  return item;
}

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogPrivate::updateOptionsWidget(int row)
{
  qOrvexCoreIOManager* ioManager = coreIOManager();
  vtkObject* object = this->object(row);
  qOrvexIOOptions* options =
    ioManager ? ioManager->fileWriterOptions(object, this->format(row)) : nullptr;
  // The cast goes from the options interface to the widget type that a table cell can hold.
  auto* optionsWidget = dynamic_cast<qOrvexFileWriterOptionsWidget*>(options);
  if (optionsWidget)
  {
    // The file name and the object are given before the width is measured, because setting the
    // object can show or hide controls.
    optionsWidget->setFileName(this->file(row).absoluteFilePath());
    optionsWidget->setObject(object);
    optionsWidget->setMinimumWidth(optionsWidget->sizeHint().width());
    // The table takes ownership and deletes the options widget of the former format, so settings
    // made in that one are lost.
    this->FileWidget->setCellWidget(row, OptionsColumn, optionsWidget);
  }
  else
  {
    // Options of another kind cannot go into a cell and belong to nobody, so they are freed here.
    // For a null pointer this does nothing.
    delete options;
    this->FileWidget->removeCellWidget(row, OptionsColumn);
  }
  this->FileWidget->resizeColumnToContents(OptionsColumn);
}

//-----------------------------------------------------------------------------
// Row queries

int qOrvexSaveDataDialogPrivate::findSceneRow() const
{
  QAbstractItemModel* model = this->FileWidget->model();
  if (model->rowCount() == 0)
  {
    return -1;
  }
  const QModelIndexList found =
    model->match(model->index(0, NodeTypeColumn), Qt::UserRole, QString(SceneTypeMarker), 1,
                 Qt::MatchExactly | Qt::MatchCaseSensitive);
  // The search stops at the first hit. A result of -1 is passed on by some callers, since the
  // table returns null for a cell in row -1.
  return found.isEmpty() ? -1 : found.first().row();
}

bool qOrvexSaveDataDialogPrivate::isSceneRow(int row) const
{
  return this->type(row) == SceneTypeMarker;
}

vtkObject* qOrvexSaveDataDialogPrivate::object(int row) const
{
  if (this->isSceneRow(row))
  {
    return this->Scene;
  }
  QTableWidgetItem* nameItem = this->FileWidget->item(row, NodeNameColumn);
  // The tooltip has the form "nodeID storageNodeID", or the node ID and a trailing space. The
  // first part finds the node again, in the scene or in a scene view.
  const QString nodeID = nameItem ? nameItem->toolTip().split(' ').first() : QString();
  return getNodeByID(nodeID.toUtf8().constData(), this->Scene);
}

QFileInfo qOrvexSaveDataDialogPrivate::file(int row) const
{
  QTableWidgetItem* fileNameItem = this->FileWidget->item(row, FileNameColumn);
  auto* directory =
    qobject_cast<ctkPathLineEdit*>(this->FileWidget->cellWidget(row, FileDirectoryColumn));
  if (!fileNameItem || !directory)
  {
    qCritical() << Q_FUNC_INFO << " failed: filename or directory button not found";
    return QFileInfo();
  }
  // An absolute path typed as a name would win over the folder, as QFileInfo ignores the directory
  // in that case.
  return QFileInfo(QDir(directory->currentPath()), fileNameItem->text());
}

bool qOrvexSaveDataDialogPrivate::isFileNameEmpty(int row) const
{
  QTableWidgetItem* fileNameItem = this->FileWidget->item(row, FileNameColumn);
  if (!fileNameItem || fileNameItem->text().isEmpty())
  {
    return true;
  }
  // What is left once the name loses its extension: ".nrrd" names no file the user chose.
  const QString extension = fileNameItem->data(FileExtensionRole).toString();
  return !extension.isEmpty() && fileNameItem->text() == extension;
}

QString qOrvexSaveDataDialogPrivate::format(int row) const
{
  auto* formats = qobject_cast<QComboBox*>(this->FileWidget->cellWidget(row, FileFormatColumn));
  return formats ? formats->currentText() : QString();
}

qOrvexFileWriterOptionsWidget* qOrvexSaveDataDialogPrivate::options(int row) const
{
  return qobject_cast<qOrvexFileWriterOptionsWidget*>(
    this->FileWidget->cellWidget(row, OptionsColumn));
}

QString qOrvexSaveDataDialogPrivate::type(int row) const
{
  QTableWidgetItem* typeItem = this->FileWidget->item(row, NodeTypeColumn);
  return typeItem ? typeItem->data(Qt::UserRole).toString() : QString();
}

//-----------------------------------------------------------------------------
// Edits

void qOrvexSaveDataDialogPrivate::formatChanged()
{
  // sender() is set only while a signal is being delivered. On a direct call it is null and the
  // loop does not run; code that knows the row calls formatChangedForRow.
  auto* formats = qobject_cast<QComboBox*>(this->sender());
  for (int row = 0; formats && row < this->FileWidget->rowCount(); ++row)
  {
    // The row is found by its widget, not by a number stored when the row was made.
    if (this->FileWidget->cellWidget(row, FileFormatColumn) == formats)
    {
      this->formatChangedForRow(row);
      return;
    }
  }
}

void qOrvexSaveDataDialogPrivate::formatChangedForRow(int row)
{
  auto* formats = qobject_cast<QComboBox*>(this->FileWidget->cellWidget(row, FileFormatColumn));
  QTableWidgetItem* fileNameItem = this->FileWidget->item(row, FileNameColumn);
  if (!formats || !fileNameItem)
  {
    return;
  }
  // Ends the "Select a format" state, after which the box shows its own entries again.
  formats->setEditable(false);
  const QString extension = extensionOfFormat(formats->currentText());
  {
    // The name gets the format's extension here: the edit handler has nothing to add, and
    // seeing the old name with the new format it would go back to the old format.
    QSignalBlocker blocker(this->FileWidget);
    fileNameItem->setData(FileExtensionRole, extension);
    fileNameItem->setText(qOrvexFileNameItemDelegate::forceFileNameExtension(
      fileNameItem->text(), extension, this->Scene, fileNameItem->data(NodeIDRole).toString()));
    // Choosing a format counts as a wish to save the row, so it gets ticked.
    fileNameItem->setCheckState(Qt::Checked);
  }
  // Each format can have its own writer and so its own options widget; the new one is also given
  // the new file path.
  this->updateOptionsWidget(row);
}

void qOrvexSaveDataDialogPrivate::onItemChanged(QTableWidgetItem* item)
{
  // itemChanged also arrives for new icons, tooltips and check marks. On a row whose name and
  // format agree, these pass through and end at the extension test below without changing
  // anything.
  if (!item || item->column() != FileNameColumn || !this->Scene || this->Populating)
  {
    return;
  }
  const int row = item->row();
  const QString safeName = qOrvexCoreIOManager::forceFileNameValidCharacters(item->text());
  if (safeName != item->text())
  {
    // Without the blocker, setting the cleaned text would start this handler again inside itself.
    QSignalBlocker blocker(this->FileWidget);
    item->setText(safeName);
  }

  const QString nodeID = item->data(NodeIDRole).toString();
  vtkObject* object = this->Scene;
  if (!nodeID.isEmpty())
  {
    object = getNodeByID(nodeID.toUtf8().constData(), this->Scene);
    if (!object)
    {
      qCritical() << Q_FUNC_INFO << " failed: node not found by ID " << nodeID;
      return;
    }
  }
  qOrvexCoreIOManager* ioManager = coreIOManager();
  auto* formats = qobject_cast<QComboBox*>(this->FileWidget->cellWidget(row, FileFormatColumn));
  if (!ioManager || !formats)
  {
    return;
  }
  // Example: if "Brain.nrrd" is edited to "Brain.vtk" and a listed format has ".vtk", the box
  // moves to that format. With an ending that no format has, the current format's extension is put
  // back.
  const QString extension = ioManager->extractKnownExtension(safeName, object);
  // The current format may share its extension with another: it stays.
  if (formats->currentIndex() >= 0 && !formats->isEditable() &&
      formats->currentData().toString() == extension)
  {
    return;
  }
  const int index =
    formats->findData(extension, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0)
  {
    // The change of index runs formatChanged, which rewrites the name and renews the options, so
    // nothing more is needed here.
    formats->setCurrentIndex(index);
  }
  else
  {
    // An extension of no listed format: the current format's goes back on the name.
    this->formatChangedForRow(row);
  }
}

//-----------------------------------------------------------------------------
// Buttons

void qOrvexSaveDataDialogPrivate::selectModifiedData()
{
  for (int row = 0; row < this->FileWidget->rowCount(); ++row)
  {
    QTableWidgetItem* fileNameItem = this->FileWidget->item(row, FileNameColumn);
    QTableWidgetItem* statusItem = this->FileWidget->item(row, NodeStatusColumn);
    // Compared with the translated text, so every place that writes this cell has to use the same
    // tr string.
    const bool modified = statusItem && statusItem->text() == tr("Modified");
    // Sets each row one way or the other: earlier ticks on unmodified rows are removed, and so is
    // the scene's.
    fileNameItem->setCheckState(modified && !this->isSceneRow(row) ? Qt::Checked : Qt::Unchecked);
  }
}

void qOrvexSaveDataDialogPrivate::selectModifiedSceneData()
{
  for (int row = 0; row < this->FileWidget->rowCount(); ++row)
  {
    QTableWidgetItem* statusItem = this->FileWidget->item(row, NodeStatusColumn);
    if (statusItem && statusItem->text() == tr("Modified"))
    {
      // Only adds ticks. Rows the user ticked by hand stay ticked, unlike in selectModifiedData.
      this->FileWidget->item(row, FileNameColumn)->setCheckState(Qt::Checked);
    }
  }
}

// Writes nothing: it switches the scene row between the bundle format and the plain scene format,
// and the actual saving waits for accept.
void qOrvexSaveDataDialogPrivate::saveSceneAsDataBundle()
{
  auto* formats =
    qobject_cast<QComboBox*>(this->FileWidget->cellWidget(this->findSceneRow(), FileFormatColumn));
  if (!formats)
  {
    return;
  }
  int bundleIndex = -1;
  int sceneIndex = -1;
  for (int index = 0; index < formats->count(); ++index)
  {
    const QString text = formats->itemText(index);
    // The first format whose text contains "kvb" counts as the bundle, the first with "kivo" as
    // the plain scene. The match ignores case.
    if (bundleIndex < 0 && text.contains("kvb", Qt::CaseInsensitive))
    {
      bundleIndex = index;
    }
    if (sceneIndex < 0 && text.contains("kivo", Qt::CaseInsensitive))
    {
      sceneIndex = index;
    }
  }
  if (bundleIndex < 0)
  {
    return;
  }
  if (formats->currentIndex() != bundleIndex)
  {
    formats->setCurrentIndex(bundleIndex);
  }
  else if (sceneIndex >= 0)
  {
    // A second click goes back to the plain scene format. Without such a format the bundle stays
    // selected.
    formats->setCurrentIndex(sceneIndex);
  }
}

void qOrvexSaveDataDialogPrivate::onSceneFormatChanged()
{
  auto* formats =
    qobject_cast<QComboBox*>(this->FileWidget->cellWidget(this->findSceneRow(), FileFormatColumn));
  // Only the plain scene file is saved beside separate data files.
  this->enableNodes(formats && formats->currentIndex() == 0);
}

void qOrvexSaveDataDialogPrivate::enableNodes(bool show)
{
  const int sceneRow = this->findSceneRow();
  for (int row = 0; row < this->FileWidget->rowCount(); ++row)
  {
    if (row != sceneRow)
    {
      // Hiding does more than tidy the view: saveNodes skips hidden rows, even ticked ones. Their
      // ticks are kept and count again when the rows come back.
      this->FileWidget->setRowHidden(row, !show);
    }
  }
}

void qOrvexSaveDataDialogPrivate::setDirectory(const QString& newDirectory)
{
  for (int row = 0; row < this->FileWidget->rowCount(); ++row)
  {
    QTableWidgetItem* fileNameItem = this->FileWidget->item(row, FileNameColumn);
    auto* directory =
      qobject_cast<ctkPathLineEdit*>(this->FileWidget->cellWidget(row, FileDirectoryColumn));
    // Only ticked rows move to the new folder, so files can be sent to different places by ticking
    // some rows at a time.
    if (fileNameItem && directory && fileNameItem->checkState() != Qt::Unchecked)
    {
      directory->setCurrentPath(newDirectory);
    }
  }
}

void qOrvexSaveDataDialogPrivate::showMoreColumns(bool show)
{
  for (int column : { OptionsColumn, NodeNameColumn, NodeTypeColumn, NodeStatusColumn })
  {
    // The cells stay in place while hidden, so the options and the status work the same with the
    // short table.
    this->FileWidget->setColumnHidden(column, !show);
  }
  this->updateSize();
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  if (QSettings* settings = application ? application->userSettings() : nullptr)
  {
    settings->setValue(ShowOptionsKey, show);
  }
}

void qOrvexSaveDataDialogPrivate::updateSize()
{
  this->FileWidget->resizeColumnsToContents();
  QHeaderView* header = this->FileWidget->horizontalHeader();
  header->setMinimumSectionSize(40);
  // The folder column takes the width that is left after the others were fitted to their contents.
  header->setSectionResizeMode(FileDirectoryColumn, QHeaderView::Stretch);
}

//-----------------------------------------------------------------------------
// Saving

void qOrvexSaveDataDialogPrivate::accept()
{
  // The dialog closes only when everything asked for was saved. Otherwise it stays open with the
  // icons and messages on the rows.
  if (this->save())
  {
    this->QDialog::accept();
  }
}

bool qOrvexSaveDataDialogPrivate::mustSceneBeSaved() const
{
  const int sceneRow = this->findSceneRow();
  QTableWidgetItem* fileNameItem =
    sceneRow >= 0 ? this->FileWidget->item(sceneRow, FileNameColumn) : nullptr;
  // A missing scene row counts as not to be saved.
  return fileNameItem && fileNameItem->checkState() == Qt::Checked;
}

QFileInfo qOrvexSaveDataDialogPrivate::sceneFile() const
{
  const int sceneRow = this->findSceneRow();
  if (sceneRow >= 0 && !this->isFileNameEmpty(sceneRow))
  {
    return this->file(sceneRow);
  }
  // With no usable name in the row, the scene's present URL still gives the folder that data file
  // names are made relative to.
  const QString url = this->Scene ? QString::fromUtf8(this->Scene->GetURL()) : QString();
  return url.isEmpty() ? QFileInfo() : QFileInfo(url);
}

// Saves the ticked rows in a fixed order: ask about the scene file, move the root directory to its
// folder, write the nodes, write the scene. The scene goes last so that it can record the file
// names the nodes have just received. Returns true only if no step failed or was refused.
bool qOrvexSaveDataDialogPrivate::save()
{
  this->ErrorLabel->setVisible(false);
  this->ConfirmOverwriteAnswer = QMessageBox::NoButton;
  this->SaveAborted = false;
  if (!this->Scene)
  {
    return false;
  }

  bool success = true;
  const QFileInfo file = this->sceneFile();
  const int sceneRow = this->findSceneRow();
  bool saveScene = this->mustSceneBeSaved();
  this->setStatus(sceneRow, QIcon(), QString());
  // Asked before any node is written, though the scene is written last.
  if (saveScene && file.exists() && !this->confirmOverwrite(file.absoluteFilePath()))
  {
    this->setStatus(sceneRow, this->ErrorIcon,
                    tr("Scene file was not saved because user chose not to overwrite existing "
                       "file: %1.")
                      .arg(file.absoluteFilePath()));
    success = false;
    // A plain "no" drops only the scene and the nodes are still written. Cancel also sets
    // SaveAborted, and then saveNodes writes nothing.
    saveScene = false;
  }

  // Data file names are relative to the folder of the scene file that will refer to them.
  this->RootDirectoryBeforeSaving = QByteArray(this->Scene->GetRootDirectory());
  this->setSceneRootDirectory(file.absolutePath().toUtf8());

  // saveNodes stands first so that it runs even when success is already false; the other way round
  // && would skip it.
  success = this->saveNodes() && success;

  bool sceneWritten = false;
  if (saveScene && !this->SaveAborted)
  {
    sceneWritten = this->saveScene();
    success = sceneWritten && success;
  }
  if (!sceneWritten)
  {
    // Without a scene file written there, the folder of this save is not the scene's.
    this->setSceneRootDirectory(this->RootDirectoryBeforeSaving);
  }

  if (!success)
  {
    this->ErrorLabel->setVisible(true);
  }
  return success;
}

bool qOrvexSaveDataDialogPrivate::saveNodes()
{
  qOrvexCoreIOManager* ioManager = coreIOManager();
  bool success = true;
  const int sceneRow = this->findSceneRow();
  for (int row = 0; row < this->FileWidget->rowCount(); ++row)
  {
    if (row == sceneRow || this->FileWidget->isRowHidden(row))
    {
      continue;
    }
    // Old marks are cleared before the abort test, so after a cancel no row shows the result of an
    // earlier save.
    this->setStatus(row, QIcon(), QString());
    if (this->SaveAborted)
    {
      continue;
    }
    QTableWidgetItem* fileNameItem = this->FileWidget->item(row, FileNameColumn);
    if (!fileNameItem || fileNameItem->checkState() != Qt::Checked)
    {
      continue;
    }

    const QFileInfo file = this->file(row);
    const QString format = this->format(row);
    qOrvexFileWriterOptionsWidget* options = this->options(row);
    vtkObject* object = this->object(row);
    auto* node = vtkKivoStorableNode::SafeDownCast(object);
    if (node && node->GetStorageNode())
    {
      // A writer may fail before it clears the messages itself. Clearing them here keeps old ones
      // out of this row's result.
      node->GetStorageNode()->GetUserMessages()->ClearMessages();
    }
    QTableWidgetItem* nameItem = this->FileWidget->item(row, NodeNameColumn);
    const QString nodeName = nameItem ? nameItem->text() : QString();

    if (this->isFileNameEmpty(row))
    {
      this->setStatus(row, this->ErrorIcon,
                      tr("Node %1 not saved, file name is empty.").arg(nodeName));
      success = false;
      // One bad row does not stop the others: it is marked, the result becomes false and the loop
      // goes on.
      continue;
    }
    if (file.exists() && !this->confirmOverwrite(file.absoluteFilePath()))
    {
      this->setStatus(row, this->ErrorIcon,
                      tr("Node %1 was not saved because user chose not to overwrite existing "
                         "file: %2.")
                        .arg(nodeName, file.absoluteFilePath()));
      success = false;
      continue;
    }

    const QString fileType = ioManager ? ioManager->fileWriterFileType(object, format) : "NoFile";
    // The options come first and the row's own values go over them, because the name or folder may
    // have been edited after the options widget was given its path.
    qOrvexIO::IOProperties properties = options ? options->properties() : qOrvexIO::IOProperties();
    properties["nodeID"] = node ? QString::fromUtf8(node->GetID()) : QString();
    properties["fileName"] = file.absoluteFilePath();
    properties["fileFormat"] = format;
    // The wait cursor covers only the write, so it is not shown during the overwrite question.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = ioManager && ioManager->saveNodes(fileType, properties);
    QApplication::restoreOverrideCursor();

    // Fetched again after the write, since the writer may have given the node its storage node
    // just now.
    vtkKivoStorageNode* storageNode = node ? node->GetStorageNode() : nullptr;
    if (saved)
    {
      if (storageNode)
      {
        vtkKivoMessageCollection* messages = storageNode->GetUserMessages();
        if (messages->GetNumberOfMessages() > 0)
        {
          // Any message, even on a written file, makes the result false. The dialog then stays
          // open and the user can read it.
          success = false;
        }
        this->updateStatusIconFromMessageCollection(row, messages, true);
      }
      if (node)
      {
        this->SavedNodeIDs.insert(QString::fromUtf8(node->GetID()));
      }
      // Once written, the row is unticked, so a second attempt after a partial failure handles
      // only what is left.
      fileNameItem->setCheckState(Qt::Unchecked);
      this->FileWidget->item(row, NodeStatusColumn)->setText(tr("Not Modified"));
    }
    else if (storageNode)
    {
      // Added to the writer's own messages, so the tooltip shows both the cause and the file
      // concerned.
      storageNode->GetUserMessages()->AddMessage(
        vtkCommand::ErrorEvent,
        tr("Cannot write data file: %1.").arg(file.absoluteFilePath()).toStdString());
      success = false;
      this->updateStatusIconFromMessageCollection(row, storageNode->GetUserMessages(), false);
    }
    else
    {
      this->setStatus(
        row, this->ErrorIcon,
        tr("Failed to save node %1 to file %2.").arg(nodeName, file.absoluteFilePath()));
      success = false;
    }
  }
  this->updateSize();
  return success;
}

bool qOrvexSaveDataDialogPrivate::saveScene()
{
  qOrvexCoreIOManager* ioManager = coreIOManager();
  const int sceneRow = this->findSceneRow();
  // The options first: the file and the picture of the views are those of this save.
  qOrvexIO::IOProperties properties;
  if (qOrvexFileWriterOptionsWidget* options = this->options(sceneRow))
  {
    properties = options->properties();
  }
  // Replaces the path that the options widget holds, which may be older than the last edit of the
  // name or folder.
  properties["fileName"] = this->sceneFile().absoluteFilePath();
  // Without a viewport the key is left out and the scene is saved without a picture.
  if (QWidget* viewport = qOrvexGUIApplicationLookup::layoutManagerViewport())
  {
    properties["screenShot"] = ctk::grabVTKWidget(viewport);
  }

  // The scene has no storage node to collect messages, so they are gathered in a collection of
  // this call.
  vtkNew<vtkKivoMessageCollection> messages;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool saved = ioManager && ioManager->saveNodes("SceneFile", properties, messages);
  QApplication::restoreOverrideCursor();
  this->updateStatusIconFromMessageCollection(sceneRow, messages, saved);
  if (saved)
  {
    // Remembered only after a successful save; populateScene selects this format the next time.
    ioManager->setDefaultSceneFileType(this->format(sceneRow));
    this->SceneSaved = true;
  }
  return saved;
}

// Asks at most once per file, and not at all after an answer "to all". Because save asks about the
// scene first, "yes to all" given there also covers the data files that follow.
bool qOrvexSaveDataDialogPrivate::confirmOverwrite(const QString& filePath)
{
  if (this->ConfirmOverwriteAnswer == QMessageBox::YesToAll)
  {
    return true;
  }
  if (this->ConfirmOverwriteAnswer == QMessageBox::NoToAll)
  {
    return false;
  }
  Q_Q(qOrvexSaveDataDialog);
  const QMessageBox::StandardButton answer = q->askOverwrite(this, filePath);
  if (answer == QMessageBox::YesToAll || answer == QMessageBox::NoToAll)
  {
    this->ConfirmOverwriteAnswer = answer;
  }
  // Cancel is not stored as an answer; the flag keeps the callers from asking about further files.
  if (answer == QMessageBox::Cancel)
  {
    this->SaveAborted = true;
  }
  return answer == QMessageBox::Yes || answer == QMessageBox::YesToAll;
}

void qOrvexSaveDataDialogPrivate::setSceneRootDirectory(const QByteArray& directory)
{
  // A null array stands for "no root directory" and goes back as a null pointer, not as an empty
  // string.
  this->Scene->SetRootDirectory(directory.isNull() ? nullptr : directory.constData());
  // Scene views resolve the file names of their stored nodes the same way.
  const int sceneViewCount = this->Scene->GetNumberOfNodesByClass("vtkKivoSceneViewNode");
  for (int index = 0; index < sceneViewCount; ++index)
  {
    auto* sceneView = vtkKivoSceneViewNode::SafeDownCast(
      this->Scene->GetNthNodeByClass(index, "vtkKivoSceneViewNode"));
    if (vtkKivoScene* storedScene = sceneView ? sceneView->GetStoredScene() : nullptr)
    {
      // Reads the value back from the scene, so all stored scenes get exactly what the main scene
      // now holds.
      storedScene->SetRootDirectory(this->Scene->GetRootDirectory());
    }
  }
}

void qOrvexSaveDataDialogPrivate::setStatus(int row, const QIcon& icon, const QString& message)
{
  QTableWidgetItem* fileNameItem = this->FileWidget->item(row, FileNameColumn);
  if (!fileNameItem)
  {
    return;
  }
  // An empty icon and an empty message clear the mark of an earlier attempt, which is how save and
  // saveNodes reset a row.
  fileNameItem->setData(Qt::DecorationRole, icon);
  fileNameItem->setData(Qt::ToolTipRole, message);
}

void qOrvexSaveDataDialogPrivate::updateStatusIconFromMessageCollection(
  int row, vtkKivoMessageCollection* userMessages, bool success)
{
  QString messages;
  bool errorFound = false;
  bool warningFound = false;
  if (userMessages)
  {
    // The call reports through the two flags whether the collection holds errors or warnings, and
    // they decide both the log level and the icon.
    messages =
      QString::fromStdString(userMessages->GetAllMessagesAsString(&errorFound, &warningFound));
    if (errorFound)
    {
      qCritical() << Q_FUNC_INFO << "Data save error:" << messages;
    }
    else if (warningFound)
    {
      qWarning() << Q_FUNC_INFO << "Data save warning:" << messages;
    }
    else
    {
      qDebug() << Q_FUNC_INFO << "Data save information:" << messages;
    }
  }
  QIcon icon;
  // A failed write gets the error icon even when nobody left a message. A warning icon appears
  // only on a write that succeeded.
  if (errorFound || !success)
  {
    icon = this->ErrorIcon;
  }
  else if (warningFound)
  {
    icon = this->WarningIcon;
  }
  this->setStatus(row, icon, messages);
}

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogPrivate::forgetUnsavedProposals()
{
  // A saved scene file refers to every storage node the scene had.
  if (!this->SceneSaved)
  {
    // The list holds weak pointers, so a node deleted in the meantime arrives as null and is
    // skipped.
    for (vtkKivoStorableNode* node : this->NodesWithoutStorageNode)
    {
      vtkKivoStorageNode* storageNode = node ? node->GetStorageNode() : nullptr;
      if (!storageNode || this->SavedNodeIDs.contains(QString::fromUtf8(node->GetID())))
      {
        continue;
      }
      // Held while it leaves the node and its scene.
      vtkSmartPointer<vtkKivoStorageNode> held = storageNode;
      // The node lets go of the storage node first, so it never refers to one that is no longer in
      // the scene.
      node->SetAndObserveStorageNodeID(nullptr);
      // The storage node's own scene is used, because a node kept by a scene view does not belong
      // to the main scene.
      if (vtkKivoScene* scene = held->GetScene())
      {
        scene->RemoveNode(held);
      }
    }
  }
  this->NodesWithoutStorageNode.clear();
  this->ProposedStorageNodes.clear();
}

//-----------------------------------------------------------------------------
qOrvexSaveDataDialog::qOrvexSaveDataDialog(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSaveDataDialogPrivate(*this))
{
}

//-----------------------------------------------------------------------------
qOrvexSaveDataDialog::~qOrvexSaveDataDialog() = default;

//-----------------------------------------------------------------------------
qOrvexIO::IOFileType qOrvexSaveDataDialog::fileType() const
{
  // The same value that the IO manager reports for an object without a writer: this dialog stands
  // for no single file type.
  return QString("NoFile");
}

//-----------------------------------------------------------------------------
QString qOrvexSaveDataDialog::description() const
{
  return tr("Any Data");
}

//-----------------------------------------------------------------------------
qOrvexFileDialog::IOAction qOrvexSaveDataDialog::action() const
{
  return qOrvexFileDialog::Write;
}

//-----------------------------------------------------------------------------
bool qOrvexSaveDataDialog::exec(const qOrvexIO::IOProperties& properties)
{
  Q_UNUSED(properties);
  Q_D(qOrvexSaveDataDialog);
  d->setWindowFlags(d->windowFlags() | Qt::WindowMaximizeButtonHint);
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  // Looked up on each run, so the dialog lists the scene the application has now.
  d->setKivoScene(application ? application->kivoScene() : nullptr);
  d->populateItems();
  const bool accepted = d->QDialog::exec() == QDialog::Accepted;
  // Runs after cancelling as well as after saving; what was saved is known from SavedNodeIDs and
  // SceneSaved.
  d->forgetUnsavedProposals();
  return accepted;
}

//-----------------------------------------------------------------------------
QMessageBox::StandardButton qOrvexSaveDataDialog::askOverwrite(QWidget* parent,
                                                               const QString& filePath)
{
  // Closing the question with the Escape key gives Cancel, which stops the rest of the save. Yes
  // is the default button.
  return QMessageBox::question(
    parent, tr("Saving file..."),
    tr("The file: %1 already exists. Do you want to replace it ?").arg(filePath),
    QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll |
      QMessageBox::Cancel,
    QMessageBox::Yes);
}

#include "moc_qOrvexSaveDataDialog.cpp"
#include "qOrvexSaveDataDialog.moc"
