/*
 * Saves a scene as a bundle, a scene file or a folder, and puts nodes and scene back when a scene
 * file or folder save fails. write() picks the form from the file name; a bundle goes straight to
 * the scene, the other two share writeScene(). That method chooses a file for each node that needs
 * saving, has writeData() write it, and commits the scene file last, so that it refers to data
 * already on disk. A StorageState is taken before a node's file name changes, for use on failure.
 */
#include "qOrvexSceneWriter.h"

#include "qOrvexCoreIOManager.h"

#include "ctkVTKImageUtils.h"

#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"
#include "vtkKivoStorableNode.h"
#include "vtkKivoStorageNode.h"

#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSet>

namespace
{
bool isBundleName(const QString& fileName)
{
  for (const char* extension : { ".kvb", ".zip", ".xar" })
  {
    if (fileName.endsWith(extension, Qt::CaseInsensitive))
    {
      return true;
    }
  }
  return false;
}

// Compares cleaned absolute paths as text: "/a/x/../s.kivo" matches "/a/s.kivo", but links are not
// resolved. An empty path matches nothing, so a scene without a URL never counts as saved again.
bool samePath(const QString& a, const QString& b)
{
  return !a.isEmpty() && !b.isEmpty() &&
         QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

bool isInside(const QString& fileName, const QString& folder)
{
  // For folder "/a/b", "/a/b/d/x" gives "d/x" and is inside, while "/a/c/x" gives "../c/x" and is
  // not. A path on another drive stays absolute, hence the last test.
  const QString relative = QDir(folder).relativeFilePath(fileName);
  return !relative.startsWith("../") && relative != ".." && !QDir::isAbsolutePath(relative);
}

/// "<folder>/<stem><extension>", or "<folder>/<stem>_<n><extension>" with the smallest n
/// naming neither an existing file nor one of \a taken.
QString unusedFileName(const QString& folder, const QString& stem, const QString& extension,
                       const QSet<QString>& taken)
{
  QString path = QDir(folder).absoluteFilePath(stem + extension);
  // With "Brain.nrrd" on disk and "Brain_1.nrrd" in taken, the result is "Brain_2.nrrd". Testing
  // taken as well covers names chosen in this save whose file does not exist, as after a failed
  // write.
  for (int n = 1; taken.contains(path) || QFileInfo::exists(path); ++n)
  {
    path = QDir(folder).absoluteFilePath(QString("%1_%2%3").arg(stem).arg(n).arg(extension));
  }
  return path;
}

/// What a save changes on a node: its file names and whether it counts as modified.
class StorageState
{
public:
  explicit StorageState(vtkKivoStorableNode* node)
    : Node(node)
    , Modified(node->GetModifiedSinceRead())
  {
    vtkKivoStorageNode* storageNode = node->GetStorageNode();
    this->FileName = storageNode->GetFileName();
    for (int i = 0; i < storageNode->GetNumberOfFileNames(); ++i)
    {
      this->FileNames.emplace_back(storageNode->GetNthFileName(i));
    }
  }
  // Puts back the node's state only; a data file already written stays on disk. The modified mark
  // is set again only if it was set before the save.
  void restore() const
  {
    vtkKivoStorageNode* storageNode = this->Node->GetStorageNode();
    storageNode->SetFileName(this->FileName.isNull() ? nullptr : this->FileName.constData());
    storageNode->ResetFileNameList();
    for (const std::string& fileName : this->FileNames)
    {
      storageNode->AddFileName(fileName.c_str());
    }
    if (this->Modified)
    {
      this->Node->StorableModified();
    }
  }

private:
  vtkSmartPointer<vtkKivoStorableNode> Node;
  bool Modified;
  QByteArray FileName;
  std::vector<std::string> FileNames;
};
} // namespace

qOrvexSceneWriter::qOrvexSceneWriter(QObject* parent)
  : Superclass(parent)
{
}

qOrvexSceneWriter::~qOrvexSceneWriter() = default;

QString qOrvexSceneWriter::description() const
{
  return tr("Kivo Scene");
}

qOrvexIO::IOFileType qOrvexSceneWriter::fileType() const
{
  return QString("SceneFile");
}

bool qOrvexSceneWriter::canWriteObject(vtkObject* object) const
{
  return vtkKivoScene::SafeDownCast(object) != nullptr;
}

QStringList qOrvexSceneWriter::extensions(vtkObject* object) const
{
  Q_UNUSED(object);
  return QStringList() << tr("Kivo Scene") + " (.kivo)" << tr("Kivo Bundle") + " (.kvb)"
                       << tr("Kivo Data Folder") + " (*)";
}

bool qOrvexSceneWriter::write(const qOrvexIO::IOProperties& properties)
{
  // Cleared first, so a failed save reports no nodes. Only a successful writeScene() fills the
  // list; a bundle save leaves it empty.
  this->setWrittenNodes(QStringList());
  vtkKivoScene* scene = this->kivoScene();
  const QString fileName = QFileInfo(properties.value("fileName").toString()).absoluteFilePath();
  if (!scene || properties.value("fileName").toString().isEmpty())
  {
    this->userMessages()->AddMessage(vtkCommand::ErrorEvent,
                                     tr("No scene or no file name to save to.").toStdString());
    return false;
  }
  const QImage screenShot = properties.value("screenShot").value<QImage>();

  if (isBundleName(fileName))
  {
    vtkNew<vtkImageData> thumbnail;
    // A missing or unconvertible screenshot does not stop the save: the bundle is then written
    // with a null thumbnail.
    const bool hasThumbnail =
      !screenShot.isNull() && ctk::qImageToVTKImageData(screenShot, thumbnail);
    return scene->WriteToKVB(fileName.toUtf8().constData(),
                             hasThumbnail ? thumbnail.Get() : nullptr, this->userMessages());
  }
  if (fileName.endsWith(".kivo", Qt::CaseInsensitive))
  {
    return this->writeScene(fileName, QFileInfo(fileName).absolutePath(), false, screenShot);
  }
  // A folder that holds the scene with all its data; a scene file of another scene there is
  // kept.
  const QDir folder(fileName);
  if (!QDir().mkpath(folder.absolutePath()))
  {
    this->userMessages()->AddMessage(
      vtkCommand::ErrorEvent, tr("Unable to create directory '%1'").arg(fileName).toStdString());
    return false;
  }
  const QString url = QString::fromUtf8(scene->GetURL());
  QString sceneFileName = folder.absoluteFilePath(folder.dirName() + ".kivo");
  // For folder "/d/Case" the first try is "/d/Case/Case.kivo"; if another scene's file has that
  // name, "Case_1.kivo" follows, then "Case_2.kivo". Meeting the scene's own file ends the search,
  // so saving again reuses it.
  for (int n = 1; QFileInfo::exists(sceneFileName) && !samePath(sceneFileName, url); ++n)
  {
    sceneFileName = folder.absoluteFilePath(QString("%1_%2.kivo").arg(folder.dirName()).arg(n));
  }
  return this->writeScene(sceneFileName, folder.absoluteFilePath("Data"), true, screenShot);
}

bool qOrvexSceneWriter::writeScene(const QString& sceneFileName, const QString& dataFolder,
                                   bool allData, const QImage& screenShot)
{
  vtkKivoScene* scene = this->kivoScene();
  vtkKivoMessageCollection* messages = this->userMessages();
  const QString sceneFolder = QFileInfo(sceneFileName).absolutePath();
  // Modified data is written back into its own file only when the scene is saved again where
  // it was read from: another scene file must not change the data of the first.
  const bool savedAgain = samePath(sceneFileName, QString::fromUtf8(scene->GetURL()));
  const QByteArray previousRootDirectory = scene->GetRootDirectory();
  // Relative data file names in the scene file are relative to the scene file's folder.
  scene->SetRootDirectory(sceneFolder.toUtf8().constData());

  QStringList writtenNodes;
  std::vector<StorageState> written;
  QSet<QString> usedFileNames;
  bool success = true;
  std::vector<vtkKivoNode*> found;
  scene->GetNodesByClass("vtkKivoStorableNode", found);
  // Held, since adding storage nodes runs observers that may remove nodes.
  const std::vector<vtkSmartPointer<vtkKivoNode>> nodes(found.begin(), found.end());
  for (const vtkSmartPointer<vtkKivoNode>& sceneNode : nodes)
  {
    auto* node = vtkKivoStorableNode::SafeDownCast(sceneNode);
    if (!scene->IsNodePresent(node) || !node->GetSaveWithScene())
    {
      continue;
    }
    vtkKivoStorageNode* storageNode = node->GetStorageNode();
    const QString currentFile = storageNode && storageNode->GetFileName()
                                  ? QString::fromStdString(storageNode->GetFullNameFromFileName())
                                  : QString();
    // A file name alone is not enough: if the file is gone, inPlace is false and the data is
    // written even for an unmodified node.
    const bool inPlace = !currentFile.isEmpty() && QFileInfo(currentFile).isFile();
    const bool modified = node->GetModifiedSinceRead();
    if (!allData && inPlace && !modified)
    {
      continue; // the scene file refers to the file as it is
    }
    // A failure does not end the loop, so later nodes are still tried and their errors reported
    // too; success then keeps the scene file from being written.
    if (!node->AddDefaultStorageNode())
    {
      messages->AddMessage(vtkCommand::ErrorEvent, tr("Cannot create a storage node for %1.")
                                                     .arg(QString::fromUtf8(node->GetName()))
                                                     .toStdString());
      success = false;
      continue;
    }
    storageNode = node->GetStorageNode();
    if (!storageNode)
    {
      continue; // a node class without data files
    }
    const QString extension = QString::fromStdString(storageNode->GetSupportedFileExtension(
      currentFile.isEmpty() ? "" : currentFile.toUtf8().constData(), false, true));
    const bool writable =
      !currentFile.isEmpty() && currentFile.endsWith(extension, Qt::CaseInsensitive);
    // The node's own file, where it may be replaced: in the data folder of a folder save, or
    // in the scene's folder when the scene is saved again.
    const bool ownFile =
      writable && !usedFileNames.contains(currentFile) &&
      (allData ? QFileInfo(currentFile).absolutePath() == QDir(dataFolder).absolutePath()
               : inPlace && savedAgain && isInside(currentFile, sceneFolder));
    // When "/s/a.kivo" is saved again, a modified node stored in "/s/d/x.nrrd" keeps that file if
    // the extension still fits, while one stored in "/t/x.nrrd" gets a new file in "/s". A folder
    // save keeps only files lying directly in the data folder.
    QString path = currentFile;
    if (!ownFile)
    {
      QString stem = qOrvexCoreIOManager::fileNameStemFromNodeName(
        QString::fromUtf8(node->GetName() ? node->GetName() : ""));
      if (stem.isEmpty())
      {
        stem = QString::fromUtf8(node->GetID());
      }
      path = unusedFileName(dataFolder, stem, extension, usedFileNames);
    }
    // Reserved even if the write fails. A second node that refers to the same file finds it here
    // and gets a new name instead of overwriting the first node's data.
    usedFileNames.insert(path);
    StorageState before(node);
    if (!this->writeData(node, path))
    {
      before.restore();
      success = false;
      continue;
    }
    written.push_back(before);
    writtenNodes << QString::fromUtf8(node->GetID());
  }

  // Copied so that a failure can put it back. savedAgain had to be worked out before SetURL(),
  // since afterwards the URL would match any target.
  const QByteArray previousURL = scene->GetURL();
  scene->SetURL(sceneFileName.toUtf8().constData());
  // Commit() is not reached after a failed node, so an existing scene file is left alone in that
  // case.
  if (!success || !scene->Commit(sceneFileName.toUtf8().constData(), messages))
  {
    // The scene file was not written: the scene goes on referring to the files it referred
    // to, with the data that still needs saving marked so, and belonging where it was.
    for (const StorageState& state : written)
    {
      state.restore();
    }
    scene->SetURL(previousURL.isNull() ? nullptr : previousURL.constData());
    scene->SetRootDirectory(previousRootDirectory.isNull() ? nullptr
                                                           : previousRootDirectory.constData());
    return false;
  }
  // The scene is already saved here, so a failing image only warns and the result stays true.
  // "a.b.kivo" gives "a.b.png", since only the last suffix is dropped.
  if (!screenShot.isNull())
  {
    const QString imageFileName = QFileInfo(sceneFileName).absolutePath() + "/" +
                                  QFileInfo(sceneFileName).completeBaseName() + ".png";
    if (!screenShot.save(imageFileName))
    {
      messages->AddMessage(
        vtkCommand::WarningEvent,
        tr("The scene's screenshot could not be written to %1.").arg(imageFileName).toStdString());
    }
  }
  this->setWrittenNodes(writtenNodes);
  return true;
}

// Old messages are cleared before the write, so a failure passes on only its own. The new file
// name and emptied file list are not undone here on failure; the caller does that with its
// StorageState.
bool qOrvexSceneWriter::writeData(vtkKivoStorableNode* node, const QString& fileName)
{
  vtkKivoStorageNode* storageNode = node->GetStorageNode();
  storageNode->SetFileName(fileName.toUtf8().constData());
  storageNode->ResetFileNameList();
  storageNode->GetUserMessages()->ClearMessages();
  if (storageNode->WriteData(node))
  {
    return true;
  }
  const QString name = QString::fromUtf8(node->GetName() ? node->GetName() : node->GetID());
  vtkKivoMessageCollection* messages = this->userMessages();
  messages->AddMessages(storageNode->GetUserMessages(), name.toStdString() + ": ");
  messages->AddMessage(vtkCommand::ErrorEvent,
                       tr("Cannot write the data of %1 to %2.").arg(name, fileName).toStdString());
  return false;
}

#include "moc_qOrvexSceneWriter.cpp"
