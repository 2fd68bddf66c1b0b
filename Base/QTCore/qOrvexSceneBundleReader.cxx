/*
 * Loads a zipped scene bundle into the scene held by the base class. The work is handed to the
 * scene library, whose messages go to this reader's collection; only a successful read touches the
 * application's default save format.
 */
#include "qOrvexSceneBundleReader.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreIOManager.h"

#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"

#include <vtkCommand.h>

#include <QDir>

qOrvexSceneBundleReader::qOrvexSceneBundleReader(QObject* parent)
  : Superclass(parent)
{
}

qOrvexSceneBundleReader::~qOrvexSceneBundleReader() = default;

QString qOrvexSceneBundleReader::description() const
{
  return tr("KVB Orvex Data Bundle");
}

qOrvexIO::IOFileType qOrvexSceneBundleReader::fileType() const
{
  return QString("SceneFile");
}

QStringList qOrvexSceneBundleReader::extensions() const
{
  return QStringList() << "*.kvb"
                       << "*.zip"
                       << "*.xar";
}

bool qOrvexSceneBundleReader::load(const qOrvexIO::IOProperties& properties)
{
  vtkKivoScene* scene = this->kivoScene();
  if (!scene)
  {
    this->userMessages()->AddMessage(vtkCommand::ErrorEvent,
                                     tr("No scene to load the file into.").toStdString());
    return false;
  }
  // An absolute name passes unchanged; with /data as current folder, "a.kvb" becomes
  // "/data/a.kvb".
  const QString fileName =
    QDir::current().absoluteFilePath(properties.value("fileName").toString());
  const bool clear = properties.contains("clear") ? properties.value("clear").toBool() : false;
  const bool success =
    scene->ReadFromKVB(fileName.toUtf8().constData(), clear, this->userMessages());
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  // The application and its IO manager are optional: without them the bundle still loads and only
  // the default format stays as it was.
  if (success && app && app->coreIOManager())
  {
    // A scene read from a bundle is saved as a bundle unless the user chooses otherwise.
    app->coreIOManager()->setDefaultSceneFileType(tr("Kivo Bundle") + " (.kvb)");
  }
  // Reports the read alone, whether or not the default format could be set.
  return success;
}

#include "moc_qOrvexSceneBundleReader.cpp"
