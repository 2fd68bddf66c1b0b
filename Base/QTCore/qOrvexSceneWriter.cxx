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
    const bool hasThumbnail =
      !screenShot.isNull() && ctk::qImageToVTKImageData(screenShot, thumbnail);
    return scene->WriteToKVB(fileName.toUtf8().constData(),
                             hasThumbnail ? thumbnail.Get() : nullptr, this->userMessages());
  }
  if (fileName.endsWith(".kivo", Qt::CaseInsensitive))
  {
    return this->writeScene(fileName, QFileInfo(fileName).absolutePath(), false, screenShot);
  }
  // A folder that holds the scene with all its data.
  const QDir folder(fileName);
  if (!QDir().mkpath(folder.absolutePath()))
  {
    this->userMessages()->AddMessage(
      vtkCommand::ErrorEvent, tr("Unable to create directory '%1'").arg(fileName).toStdString());
    return false;
  }
  return this->writeScene(folder.absoluteFilePath(folder.dirName() + ".kivo"),
                          folder.absoluteFilePath("Data"), true, screenShot);
}

bool qOrvexSceneWriter::writeScene(const QString& sceneFileName, const QString& dataFolder,
                                   bool allData, const QImage& screenShot)
{
  vtkKivoScene* scene = this->kivoScene();
  vtkKivoMessageCollection* messages = this->userMessages();
  // Relative data file names in the scene file are relative to the scene file's folder.
  scene->SetRootDirectory(QFileInfo(sceneFileName).absolutePath().toUtf8().constData());

  QStringList writtenNodes;
  QSet<QString> usedFileNames;
  bool success = true;
  for (int i = 0; i < scene->GetNumberOfNodes(); ++i)
  {
    auto* node = vtkKivoStorableNode::SafeDownCast(scene->GetNthNode(i));
    if (!node || !node->GetSaveWithScene())
    {
      continue;
    }
    vtkKivoStorageNode* storageNode = node->GetStorageNode();
    const bool hasFile =
      storageNode && storageNode->GetFileName() && *storageNode->GetFileName() != '\0';
    if (hasFile && !allData)
    {
      continue;
    }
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
    // A name of its own in the data folder, never one of an existing file unless all the data
    // is being written into that folder.
    const QString extension = QString::fromStdString(storageNode->GetSupportedFileExtension(
      hasFile ? storageNode->GetFileName() : "", false, true));
    QString stem = qOrvexCoreIOManager::forceFileNameValidCharacters(
      QString::fromUtf8(node->GetName() ? node->GetName() : ""));
    if (stem.isEmpty())
    {
      stem = QString::fromUtf8(node->GetID());
    }
    QString path = QDir(dataFolder).absoluteFilePath(stem + extension);
    for (int n = 1; usedFileNames.contains(path) || (!allData && QFileInfo::exists(path)); ++n)
    {
      path = QDir(dataFolder).absoluteFilePath(QString("%1_%2%3").arg(stem).arg(n).arg(extension));
    }
    usedFileNames.insert(path);
    storageNode->SetFileName(path.toUtf8().constData());
    storageNode->ResetFileNameList();
    storageNode->GetUserMessages()->ClearMessages();
    if (!storageNode->WriteData(node))
    {
      messages->AddMessages(storageNode->GetUserMessages(), std::string(node->GetID()) + ": ");
      messages->AddMessage(vtkCommand::ErrorEvent, tr("Cannot write the data of %1 to %2.")
                                                     .arg(QString::fromUtf8(node->GetName()), path)
                                                     .toStdString());
      success = false;
      continue;
    }
    writtenNodes << QString::fromUtf8(node->GetID());
  }
  if (!success)
  {
    return false;
  }

  scene->SetURL(sceneFileName.toUtf8().constData());
  if (!scene->Commit(sceneFileName.toUtf8().constData(), messages))
  {
    return false;
  }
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

#include "moc_qOrvexSceneWriter.cpp"
