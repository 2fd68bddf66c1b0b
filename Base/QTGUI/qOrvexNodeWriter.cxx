/*
 * Writes one storable node to a local file by way of the node's own storage node. The constructor
 * fixes what the writer offers: a description, a file type, the accepted node classes and the
 * compression box. canWriteObject and extensions answer whether and in which formats a given node
 * can be written, and write does the job. A write sets file name, format, URI and compression on
 * the storage node before it calls WriteData, and puts the file names and the URI back when that
 * fails.
 */
#include "qOrvexNodeWriter.h"

#include "qOrvexCoreIOManager.h"
#include "qOrvexIO_p.h"
#include "qOrvexNodeWriterOptionsWidget.h"

#include <vtkKivoMessageCollection.h>
#include <vtkKivoStorableNode.h>
#include <vtkKivoStorageNode.h>

#include <vtkStringArray.h>

#include <QDebug>

#include <string>
#include <vector>

// Holds what the constructor was given; only the node classes and the compression flag can be
// changed later, through their setters.
class qOrvexNodeWriterPrivate : public qOrvexFileWriterPrivate
{
public:
  QString Description;
  qOrvexIO::IOFileType FileType;
  QStringList NodeClassNames;
  bool SupportUseCompression = true;
};

//-----------------------------------------------------------------------------
qOrvexNodeWriter::qOrvexNodeWriter(const QString& description, const qOrvexIO::IOFileType& fileType,
                                   const QStringList& nodeClassNames, bool supportUseCompression,
                                   QObject* parent)
  : Superclass(new qOrvexNodeWriterPrivate, parent)
{
  Q_D(qOrvexNodeWriter);
  d->Description = description;
  d->FileType = fileType;
  d->NodeClassNames = nodeClassNames;
  d->SupportUseCompression = supportUseCompression;
}

//-----------------------------------------------------------------------------
qOrvexNodeWriter::~qOrvexNodeWriter() = default;

//-----------------------------------------------------------------------------
QString qOrvexNodeWriter::description() const
{
  Q_D(const qOrvexNodeWriter);
  return d->Description;
}

//-----------------------------------------------------------------------------
qOrvexIO::IOFileType qOrvexNodeWriter::fileType() const
{
  Q_D(const qOrvexNodeWriter);
  return d->FileType;
}

//-----------------------------------------------------------------------------
QStringList qOrvexNodeWriter::nodeClassNames() const
{
  Q_D(const qOrvexNodeWriter);
  return d->NodeClassNames;
}

//-----------------------------------------------------------------------------
void qOrvexNodeWriter::setNodeClassNames(const QStringList& nodeClassNames)
{
  Q_D(qOrvexNodeWriter);
  d->NodeClassNames = nodeClassNames;
}

//-----------------------------------------------------------------------------
bool qOrvexNodeWriter::supportUseCompression() const
{
  Q_D(const qOrvexNodeWriter);
  return d->SupportUseCompression;
}

//-----------------------------------------------------------------------------
void qOrvexNodeWriter::setSupportUseCompression(bool support)
{
  Q_D(qOrvexNodeWriter);
  d->SupportUseCompression = support;
}

//-----------------------------------------------------------------------------
qOrvexIOOptions* qOrvexNodeWriter::options() const
{
  Q_D(const qOrvexNodeWriter);
  // The editor starts without a node or a file name, so its isValid is false until the caller has
  // set both.
  auto* options = new qOrvexNodeWriterOptionsWidget;
  options->setShowUseCompression(d->SupportUseCompression);
  return options;
}

//-----------------------------------------------------------------------------
bool qOrvexNodeWriter::canWriteObject(vtkObject* object) const
{
  Q_D(const qOrvexNodeWriter);
  // The cast also yields null for a null object, so the IsA calls below never run on one.
  if (!vtkKivoStorableNode::SafeDownCast(object))
  {
    return false;
  }
  for (const QString& className : d->NodeClassNames)
  {
    // IsA accepts subclasses too, so listing a base class covers the classes derived from it.
    if (object->IsA(className.toUtf8().constData()))
    {
      return true;
    }
  }
  return false;
}

//-----------------------------------------------------------------------------
QStringList qOrvexNodeWriter::extensions(vtkObject* object) const
{
  // This query can change the scene: a node without a storage node gets its default one here. The
  // save dialog notes such nodes and takes the storage node back if nothing was saved.
  vtkKivoStorageNode* storageNode =
    qOrvexCoreIOManager::createAndAddDefaultStorageNode(vtkKivoStorableNode::SafeDownCast(object));
  QStringList formats;
  if (!storageNode)
  {
    return formats;
  }
  vtkStringArray* writeFileTypes = storageNode->GetSupportedWriteFileTypes();
  for (vtkIdType i = 0; i < writeFileTypes->GetNumberOfValues(); ++i)
  {
    formats << QString::fromUtf8(writeFileTypes->GetValue(i).c_str());
  }
  return formats;
}

//-----------------------------------------------------------------------------
bool qOrvexNodeWriter::write(const qOrvexIO::IOProperties& properties)
{
  // Cleared first, so that a write that fails leaves no node behind.
  this->setWrittenNodes(QStringList());

  const QString nodeID = properties.value("nodeID").toString();
  vtkKivoStorableNode* node =
    vtkKivoStorableNode::SafeDownCast(this->getNodeByID(nodeID.toUtf8().constData()));
  // Asked before the node or its storage node is touched, so a refusal leaves both as they were.
  if (this->canWriteObjectConfidence(node) <= 0.0)
  {
    return false;
  }
  vtkKivoStorageNode* storageNode = qOrvexCoreIOManager::createAndAddDefaultStorageNode(node);
  if (!storageNode)
  {
    qDebug() << "No storage node for node" << nodeID;
    return false;
  }

  // What the node refers to, put back when the write fails: its data stay where they were.
  const QByteArray previousFileName = storageNode->GetFileName();
  // The names are copied because the list they come from is reset before they are put back.
  std::vector<std::string> previousFileNames;
  for (int i = 0; i < storageNode->GetNumberOfFileNames(); ++i)
  {
    previousFileNames.emplace_back(storageNode->GetNthFileName(i));
  }
  // A QByteArray made from a null pointer stays null, which keeps "no URI" apart from an empty one
  // when it is restored below.
  const QByteArray previousURI = storageNode->GetURI();

  storageNode->SetFileName(properties.value("fileName").toString().toUtf8().constData());
  const QString fileFormat = properties.value("fileFormat").toString();
  if (!fileFormat.isEmpty())
  {
    // Without a requested format the storage node keeps the write format it already has.
    storageNode->SetWriteFileFormat(fileFormat.toUtf8().constData());
  }
  // The data go to the local file, not to a remote location the node was read from.
  storageNode->SetURI(nullptr);
  // Without this key the storage node's own compression settings stay in force.
  if (properties.contains("useCompression"))
  {
    storageNode->SetUseCompression(properties.value("useCompression").toInt());
    if (properties.contains("compressionParameter"))
    {
      storageNode->SetCompressionParameter(
        properties.value("compressionParameter").toString().toStdString());
    }
  }

  // The storage node keeps the messages of earlier reads and writes until it is told to
  // forget them; only those of this write concern its caller.
  storageNode->GetUserMessages()->ClearMessages();
  const bool written = storageNode->WriteData(node) != 0;
  if (written)
  {
    this->setWrittenNodes(QStringList() << QString::fromUtf8(node->GetID()));
  }
  else
  {
    // The main name is restored first, then the list is emptied and refilled in its old order, so
    // a node that was read from several files refers to the same set again.
    storageNode->SetFileName(previousFileName.isNull() ? nullptr : previousFileName.constData());
    storageNode->ResetFileNameList();
    for (const std::string& fileName : previousFileNames)
    {
      storageNode->AddFileName(fileName.c_str());
    }
    storageNode->SetURI(previousURI.isNull() ? nullptr : previousURI.constData());
  }
  // Passed on for both outcomes, so the caller also sees warnings of a write that succeeded.
  this->userMessages()->AddMessages(storageNode->GetUserMessages(), "");
  return written;
}

//-----------------------------------------------------------------------------
vtkKivoNode* qOrvexNodeWriter::getNodeByID(const char* id) const
{
  return qOrvexCoreIOManager::nodeByID(id, this->kivoScene());
}

#include "moc_qOrvexNodeWriter.cpp"
