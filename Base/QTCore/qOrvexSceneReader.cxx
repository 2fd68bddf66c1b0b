#include "qOrvexSceneReader.h"

#include "vtkKivoMessageCollection.h"
#include "vtkKivoNode.h"
#include "vtkKivoScene.h"

#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkWeakPointer.h>

#include <QFileInfo>
#include <QSet>

#include <vector>

qOrvexSceneReader::qOrvexSceneReader(QObject* parent)
  : Superclass(parent)
{
}

qOrvexSceneReader::~qOrvexSceneReader() = default;

QString qOrvexSceneReader::description() const
{
  return tr("Kivo Scene");
}

qOrvexIO::IOFileType qOrvexSceneReader::fileType() const
{
  return QString("SceneFile");
}

QStringList qOrvexSceneReader::extensions() const
{
  return QStringList() << tr("Kivo Scene") + " (*.kivo)";
}

bool qOrvexSceneReader::load(const qOrvexIO::IOProperties& properties)
{
  this->setLoadedNodes(QStringList());
  vtkKivoScene* scene = this->kivoScene();
  if (!scene)
  {
    this->userMessages()->AddMessage(vtkCommand::ErrorEvent,
                                     tr("No scene to load the file into.").toStdString());
    return false;
  }
  const QFileInfo file(properties.value("fileName").toString());
  const bool clear = properties.value("clear", false).toBool();

  // Weak references: a node that clearing deletes is no longer "before", even when a node of
  // the file is then created at the same address.
  std::vector<vtkWeakPointer<vtkKivoNode>> nodesBefore;
  for (int i = 0; i < scene->GetNumberOfNodes(); ++i)
  {
    nodesBefore.emplace_back(scene->GetNthNode(i));
  }
  const QByteArray previousURL = scene->GetURL();
  const QByteArray previousRootDirectory = scene->GetRootDirectory();
  scene->SetURL(file.absoluteFilePath().toUtf8().constData());
  scene->SetRootDirectory(file.absolutePath().toUtf8().constData());
  // The scene library reads the whole file before it clears the scene; a file it cannot read
  // changes nothing, not even the scene's file.
  const int result =
    clear ? scene->Connect(this->userMessages()) : scene->Import(this->userMessages());
  if (!result)
  {
    scene->SetURL(previousURL.isNull() ? nullptr : previousURL.constData());
    scene->SetRootDirectory(previousRootDirectory.isNull() ? nullptr
                                                           : previousRootDirectory.constData());
    return false;
  }

  QSet<vtkKivoNode*> remainingNodes;
  for (const vtkWeakPointer<vtkKivoNode>& node : nodesBefore)
  {
    if (node)
    {
      remainingNodes.insert(node);
    }
  }
  QStringList loadedNodes;
  for (int i = 0; i < scene->GetNumberOfNodes(); ++i)
  {
    vtkKivoNode* node = scene->GetNthNode(i);
    if (!remainingNodes.contains(node))
    {
      loadedNodes << QString::fromUtf8(node->GetID());
    }
  }
  this->setLoadedNodes(loadedNodes);
  return true;
}

#include "moc_qOrvexSceneReader.cpp"
