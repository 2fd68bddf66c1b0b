/*
 * Loads a file as a segmentation node, along one of two paths chosen by its extension. Meshes
 * (.stl, .obj) are read here through a temporary model node and become the single closed surface
 * segment of a new node; other files go to the Segmentations logic. Before that, load checks the
 * properties, the logic and the scene in turn, and stops at the first that fails. The loaded nodes
 * are emptied at the start and filled only on success, so a failed load reports none.
 */
#include "qOrvexSegmentationsReader.h"

#include "qOrvexSegmentationsIOOptionsWidget.h"

#include "vtkOrvexSegmentationsModuleLogic.h"

#include <vtkKivoColorTableNode.h>
#include <vtkKivoMessageCollection.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoModelStorageNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoSegmentationDisplayNode.h>
#include <vtkKivoSegmentationNode.h>
#include <vtkSegment.h>
#include <vtkSegmentation.h>

#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <QDebug>
#include <QFile>
#include <QFileInfo>

//-----------------------------------------------------------------------------
class qOrvexSegmentationsReaderPrivate
{
public:
  // The smart pointer holds a reference, so the logic stays alive as long as the reader uses it.
  vtkSmartPointer<vtkOrvexSegmentationsModuleLogic> SegmentationsLogic;
};

namespace
{
const char* const ClosedSurface = "Closed surface";

/// How much of a plain NRRD file's header is searched for the first segment's field.
const qint64 SniffedCharacters = 800;

/// A property given as a text or as a list of one text, as the options editors and the IO
/// manager pass them; false for a list of several.
bool singleText(const QVariant& value, QString& text)
{
  // A list of one counts as a plain text: both "a.stl" and the list ("a.stl") give "a.stl".
  if (value.type() == QVariant::StringList || value.type() == QVariant::List)
  {
    const QStringList texts = value.toStringList();
    if (texts.size() > 1)
    {
      return false;
    }
    // value(0) gives an empty text for an empty list, where indexing would be out of range.
    text = texts.value(0);
    return true;
  }
  text = value.toString();
  return true;
}
} // namespace

//-----------------------------------------------------------------------------
qOrvexSegmentationsReader::qOrvexSegmentationsReader(vtkOrvexSegmentationsModuleLogic* logic,
                                                     QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSegmentationsReaderPrivate)
{
  Q_D(qOrvexSegmentationsReader);
  d->SegmentationsLogic = logic;
}

//-----------------------------------------------------------------------------
qOrvexSegmentationsReader::~qOrvexSegmentationsReader() = default;

//-----------------------------------------------------------------------------
vtkOrvexSegmentationsModuleLogic* qOrvexSegmentationsReader::segmentationsLogic() const
{
  Q_D(const qOrvexSegmentationsReader);
  return d->SegmentationsLogic;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsReader::setSegmentationsLogic(vtkOrvexSegmentationsModuleLogic* logic)
{
  Q_D(qOrvexSegmentationsReader);
  d->SegmentationsLogic = logic;
}

//-----------------------------------------------------------------------------
QString qOrvexSegmentationsReader::description() const
{
  return tr("Segmentation");
}

//-----------------------------------------------------------------------------
qOrvexIO::IOFileType qOrvexSegmentationsReader::fileType() const
{
  return QString("SegmentationFile");
}

//-----------------------------------------------------------------------------
qOrvexIOOptions* qOrvexSegmentationsReader::options() const
{
  auto* options = new qOrvexSegmentationsIOOptionsWidget;
  // The colour table selector of the options can only offer nodes once it has a scene.
  options->setKivoScene(this->kivoScene());
  return options;
}

//-----------------------------------------------------------------------------
QStringList qOrvexSegmentationsReader::extensions() const
{
  QStringList filters;
  for (const char* pattern : { "*.seg.nrrd", "*.seg.nhdr", "*.seg.vtm", "*.nrrd", "*.nhdr", "*.vtm",
                               "*.nii.gz", "*.nii", "*.hdr", "*.stl", "*.obj" })
  {
    // Each pattern becomes a filter of its own, such as "Segmentation (*.seg.nrrd)" in
    // untranslated form.
    filters << tr("Segmentation") + " (" + pattern + ")";
  }
  return filters;
}

//-----------------------------------------------------------------------------
double qOrvexSegmentationsReader::canLoadFileConfidence(const QString& fileName) const
{
  double confidence = this->Superclass::canLoadFileConfidence(fileName);
  // Plain NRRD files are mostly volumes: claimed above the volume reader only when the header
  // starts a segment list, and left to it otherwise. The ".seg." names are not opened.
  const QString upper = fileName.toUpper();
  if (confidence > 0.0 && confidence < 0.56 && (upper.endsWith("NRRD") || upper.endsWith("NHDR")))
  {
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
    {
      // A base confidence of 0.5 becomes 0.6 when the field lies within the first 800 bytes read
      // and 0.4 when it does not. A file that cannot be opened keeps the base value.
      const QByteArray start = file.read(SniffedCharacters);
      confidence = start.contains("Segment0_ID:=") ? 0.6 : 0.4;
    }
  }
  return confidence;
}

//-----------------------------------------------------------------------------
bool qOrvexSegmentationsReader::load(const qOrvexIO::IOProperties& properties)
{
  Q_D(qOrvexSegmentationsReader);
  // Done before any check, so that each early return leaves an empty list and not the nodes of the
  // previous load.
  this->setLoadedNodes(QStringList());

  QString fileName;
  if (!singleText(properties.value("fileName"), fileName))
  {
    qWarning() << Q_FUNC_INFO << " failed: \"fileName\" lists several files"
               << properties.value("fileName").toStringList() << "; load them one at a time";
    return false;
  }
  if (!d->SegmentationsLogic)
  {
    qWarning() << Q_FUNC_INFO << " failed: the reader has no Segmentations logic";
    return false;
  }
  QString name;
  // A missing name is no error: the text stays empty, and the mesh path then takes the name from
  // the file.
  if (properties.contains("name") && !singleText(properties.value("name"), name))
  {
    qWarning() << Q_FUNC_INFO << " failed: \"name\" lists several names"
               << properties.value("name").toStringList() << "for the one file" << fileName;
    return false;
  }
  // The reader's own scene goes first; the logic's scene is only the fallback.
  vtkKivoScene* scene =
    this->kivoScene() ? this->kivoScene() : d->SegmentationsLogic->GetKivoScene();
  if (!scene)
  {
    qWarning() << Q_FUNC_INFO << " failed: the reader has no scene to load" << fileName << "into";
    return false;
  }

  // The extension comes back in lower case with its dot, so "SKULL.STL" is compared as ".stl".
  const std::string extension =
    vtkKivoStorageNode::GetLowercaseExtensionFromFileName(fileName.toUtf8().constData());
  if (extension != ".stl" && extension != ".obj")
  {
    // An absent property means true, in line with the options editor, which starts checked without
    // storing the property when there is no setting.
    const bool autoOpacities = properties.value("autoOpacities", true).toBool();
    vtkKivoColorTableNode* colorTable = nullptr;
    if (properties.contains("colorNodeID"))
    {
      // An ID that belongs to a node of another class gives null through the cast, and the file is
      // then loaded without a colour table.
      colorTable = vtkKivoColorTableNode::SafeDownCast(
        scene->GetNodeByID(properties.value("colorNodeID").toString().toUtf8().constData()));
    }
    // The reasons of a refusal are for the user, through the IO manager.
    vtkKivoSegmentationNode* node = d->SegmentationsLogic->LoadSegmentationFromFile(
      fileName.toUtf8().constData(), autoOpacities, name.toUtf8().constData(), colorTable,
      this->userMessages());
    if (!node)
    {
      return false;
    }
    this->setLoadedNodes(QStringList() << QString::fromUtf8(node->GetID()));
    return true;
  }

  // A mesh: read before anything is added, so that a file that cannot be read leaves the
  // scene as it was.
  vtkNew<vtkKivoModelStorageNode> storageNode;
  storageNode->SetFileName(fileName.toUtf8().constData());
  vtkNew<vtkKivoModelNode> model;
  if (!storageNode->ReadData(model))
  {
    // The reasons are held by the temporary storage node, which goes away on return, so they are
    // copied to the reader's messages first.
    this->userMessages()->AddMessages(storageNode->GetUserMessages());
    return false;
  }
  // Holds a reference of its own, so the mesh does not depend on the temporary model node.
  vtkSmartPointer<vtkPolyData> mesh = model->GetPolyData();
  if (!mesh)
  {
    this->userMessages()->AddMessage(
      vtkCommand::ErrorEvent,
      tr("Reading failed: %1 holds no surface mesh.").arg(fileName).toStdString());
    return false;
  }
  // Normals and scalars of the file mean nothing to a segment.
  while (mesh->GetPointData()->GetNumberOfArrays() > 0)
  {
    // Removing an array moves the later ones down, so index 0 is the next one each time: three
    // arrays take three passes.
    mesh->GetPointData()->RemoveArray(0);
  }
  if (name.isEmpty())
  {
    // Only the last suffix is cut off: "left.femur.stl" gives "left.femur".
    name = QFileInfo(fileName).completeBaseName();
  }
  vtkNew<vtkSegment> segment;
  segment->SetName(name.toUtf8().constData());
  segment->AddRepresentation(ClosedSurface, mesh);

  // Only the node's name is made unique in the scene; the segment keeps the plain name.
  const std::string nodeName = scene->GetUniqueNameByString(name.toUtf8().constData());
  auto* node = vtkKivoSegmentationNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoSegmentationNode", nodeName));
  if (!node)
  {
    qWarning() << Q_FUNC_INFO << " failed: the scene made no segmentation node for" << fileName;
    return false;
  }
  // The surface is the segment's data: it is not turned into a labelmap, and slice views cut it.
  node->SetSourceRepresentationToClosedSurface();
  // Must come before the display node is asked for, since a new segmentation node would otherwise
  // have none to set the 2D representation on.
  node->CreateDefaultDisplayNodes();
  if (auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(node->GetDisplayNode()))
  {
    display->SetPreferredDisplayRepresentationName2D(ClosedSurface);
  }
  if (!node->GetSegmentation()->AddSegment(segment))
  {
    qWarning() << Q_FUNC_INFO << " failed: the segmentation refused the mesh of" << fileName;
    // Undoes the additions to the scene. The display nodes go first, while the node can still list
    // them, and from the last to the first, so that a shrinking list does not shift those still to
    // be removed: with two, index 1 goes before index 0.
    for (int i = node->GetNumberOfDisplayNodes() - 1; i >= 0; --i)
    {
      scene->RemoveNode(node->GetNthDisplayNode(i));
    }
    scene->RemoveNode(node);
    return false;
  }
  // Reached only after the segment was added, so the reported node holds the mesh.
  this->setLoadedNodes(QStringList() << QString::fromUtf8(node->GetID()));
  return true;
}

#include "moc_qOrvexSegmentationsReader.cpp"
