/*
 * Saves a segmentation node by preparing its storage node and leaving the writing to the generic
 * node writer. The crop choice made in the options widget arrives in the properties and is copied
 * to the storage node, which must happen before the base class writes.
 */
#include "qOrvexSegmentationsNodeWriter.h"

#include "qOrvexCoreIOManager.h"
#include "qOrvexSegmentationsNodeWriterOptionsWidget.h"

#include <vtkKivoSegmentationStorageNode.h>
#include <vtkKivoStorableNode.h>

#include <QDebug>

//-----------------------------------------------------------------------------
qOrvexSegmentationsNodeWriter::qOrvexSegmentationsNodeWriter(QObject* parent)
  : Superclass("Segmentation", QString("SegmentationFile"),
               QStringList() << "vtkKivoSegmentationNode", true, parent)
{
}

//-----------------------------------------------------------------------------
qOrvexSegmentationsNodeWriter::~qOrvexSegmentationsNodeWriter() = default;

//-----------------------------------------------------------------------------
qOrvexIOOptions* qOrvexSegmentationsNodeWriter::options() const
{
  auto* options = new qOrvexSegmentationsNodeWriterOptionsWidget;
  options->setShowUseCompression(this->supportUseCompression());
  return options;
}

//-----------------------------------------------------------------------------
bool qOrvexSegmentationsNodeWriter::write(const qOrvexIO::IOProperties& properties)
{
  const QString nodeID = properties.value("nodeID").toString();
  vtkKivoStorableNode* node =
    vtkKivoStorableNode::SafeDownCast(this->getNodeByID(nodeID.toUtf8().constData()));
  if (this->canWriteObjectConfidence(node) <= 0.0)
  {
    // Emptied on failure, so that nodes of an earlier write are not reported as written by this
    // one.
    this->setWrittenNodes(QStringList());
    return false;
  }
  // The cast also rejects a default storage node of another class, which has no crop flag to set.
  auto* storageNode = vtkKivoSegmentationStorageNode::SafeDownCast(
    qOrvexCoreIOManager::createAndAddDefaultStorageNode(node));
  if (!storageNode)
  {
    this->setWrittenNodes(QStringList());
    qDebug() << "No storage node for node" << nodeID;
    return false;
  }
  // Set on every write, also when the property is absent: a true left by an earlier save is then
  // reset to false.
  storageNode->SetCropToMinimumExtent(properties.value("cropToMinimumExtent", false).toBool());
  return this->Superclass::write(properties);
}

#include "moc_qOrvexSegmentationsNodeWriter.cpp"
