/*
 * Holds the scene for the save dialog's cells and turns a typed name into one with the wanted
 * extension. The static forceFileNameExtension does not read the stored scene: its caller passes
 * one, usually with the ID of the node to be written.
 */
#include "qOrvexFileNameItemDelegate.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreIOManager.h"

#include "vtkKivoNode.h"
#include "vtkKivoScene.h"

#include <QDebug>

//-----------------------------------------------------------------------------
qOrvexFileNameItemDelegate::qOrvexFileNameItemDelegate(QObject* parent)
  : Superclass(parent)
{
}

//-----------------------------------------------------------------------------
qOrvexFileNameItemDelegate::~qOrvexFileNameItemDelegate() = default;

//-----------------------------------------------------------------------------
vtkKivoScene* qOrvexFileNameItemDelegate::kivoScene() const
{
  return this->Scene;
}

//-----------------------------------------------------------------------------
void qOrvexFileNameItemDelegate::setKivoScene(vtkKivoScene* scene)
{
  // Kept as a plain pointer, neither owned nor cleared when the scene goes; whoever set it must
  // reset it first.
  this->Scene = scene;
}

//-----------------------------------------------------------------------------
QString qOrvexFileNameItemDelegate::forceFileNameExtension(const QString& fileName,
                                                           const QString& extension,
                                                           vtkKivoScene* scene,
                                                           const QString& nodeID)
{
  const QString safeName = qOrvexCoreIOManager::forceFileNameValidCharacters(fileName);
  if (!scene)
  {
    return safeName;
  }
  vtkObject* object = scene;
  if (!nodeID.isEmpty())
  {
    // The node narrows the known extensions to those of its own writers.
    object = qOrvexCoreIOManager::nodeByID(nodeID.toUtf8().constData(), scene);
    if (!object)
    {
      qCritical() << Q_FUNC_INFO << " failed: node not found by ID " << nodeID;
      return QString();
    }
  }
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  qOrvexCoreIOManager* ioManager = application ? application->coreIOManager() : nullptr;
  const QString strippedName =
    ioManager ? ioManager->stripKnownExtension(safeName, object) : safeName;
  // No dot is added, so the extension brings its own: "brain.nrrd" with ".nii.gz" becomes
  // "brain.nii.gz" when ".nrrd" is known.
  return strippedName + extension;
}

#include "moc_qOrvexFileNameItemDelegate.cpp"
