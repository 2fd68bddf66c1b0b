#include "qOrvexVolumesReader.h"

#include "qOrvexVolumesIOOptionsWidget.h"

#include "vtkOrvexVolumesLogic.h"

#include <vtkKivoApplicationLogic.h>
#include <vtkKivoLabelMapVolumeNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoSelectionNode.h>
#include <vtkKivoVolumeArchetypeStorageNode.h>
#include <vtkKivoVolumeDisplayNode.h>
#include <vtkKivoVolumeNode.h>
#include <orvex_itk.h>

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>
#include <vtkWeakPointer.h>

#include <itkArchetypeSeriesFileNames.h>

#include <QDebug>
#include <QSet>

//-----------------------------------------------------------------------------
class qOrvexVolumesReaderPrivate
{
public:
  vtkSmartPointer<vtkOrvexVolumesLogic> Logic;
};

namespace
{
/// A property given as a text or as a list of one text (the options editor writes lists, and
/// the IO manager splits longer ones per file); false for a list of several.
bool singleText(const QVariant& value, QString& text)
{
  if (value.type() == QVariant::StringList || value.type() == QVariant::List)
  {
    const QStringList texts = value.toStringList();
    if (texts.size() > 1)
    {
      return false;
    }
    text = texts.value(0);
    return true;
  }
  text = value.toString();
  return true;
}

/// The absolute paths of the numbered series the file belongs to, the file included; one path
/// or none when it belongs to no series.
QStringList numberedSeriesOf(const QString& path)
{
  QStringList series;
  try
  {
    auto generator = orvex_itk::ArchetypeSeriesFileNames::New();
    generator->SetArchetype(path.toUtf8().constData());
    for (const std::string& member : generator->GetFileNames(0))
    {
      series << QString::fromUtf8(member.c_str());
    }
  }
  catch (const itk::ExceptionObject&)
  {
    series.clear();
  }
  return series;
}

/// Whether the file holds a single slice, the only kind of file the storage node stacks with
/// the rest of its series; a file that cannot be read holds none.
bool holdsOneSlice(const QString& path)
{
  vtkNew<vtkKivoVolumeArchetypeStorageNode> storage;
  // A file that is no image is simply not a slice here.
  vtkNew<vtkCallbackCommand> quiet;
  storage->AddObserver(vtkCommand::ErrorEvent, quiet);
  storage->SetFileName(path.toUtf8().constData());
  return storage->GetNumberOfSlicesFromHeader() == 1;
}
} // namespace

//-----------------------------------------------------------------------------
qOrvexVolumesReader::qOrvexVolumesReader(QObject* parent)
  : qOrvexVolumesReader(nullptr, parent)
{
}

//-----------------------------------------------------------------------------
qOrvexVolumesReader::qOrvexVolumesReader(vtkOrvexVolumesLogic* logic, QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexVolumesReaderPrivate)
{
  Q_D(qOrvexVolumesReader);
  d->Logic = logic;
}

//-----------------------------------------------------------------------------
qOrvexVolumesReader::~qOrvexVolumesReader() = default;

//-----------------------------------------------------------------------------
vtkOrvexVolumesLogic* qOrvexVolumesReader::logic() const
{
  Q_D(const qOrvexVolumesReader);
  return d->Logic;
}

//-----------------------------------------------------------------------------
void qOrvexVolumesReader::setLogic(vtkOrvexVolumesLogic* logic)
{
  Q_D(qOrvexVolumesReader);
  d->Logic = logic;
}

//-----------------------------------------------------------------------------
QString qOrvexVolumesReader::description() const
{
  return tr("Volume");
}

//-----------------------------------------------------------------------------
qOrvexIO::IOFileType qOrvexVolumesReader::fileType() const
{
  return QString("VolumeFile");
}

//-----------------------------------------------------------------------------
qOrvexIOOptions* qOrvexVolumesReader::options() const
{
  auto* options = new qOrvexVolumesIOOptionsWidget;
  options->setKivoScene(this->kivoScene());
  return options;
}

//-----------------------------------------------------------------------------
QStringList qOrvexVolumesReader::extensions() const
{
  return QStringList()
         << tr("Volume") +
              " (*.hdr *.nhdr *.nrrd *.mhd *.mha *.mnc *.nii *.nii.gz *.mgh *.mgz *.mgh.gz *.img "
              "*.img.gz *.pic)"
         << tr("Dicom") + " (*.dcm *.ima)" << tr("Image") + " (*.png *.tif *.tiff *.jpg *.jpeg)"
         << tr("All Files") + " (*)";
}

//-----------------------------------------------------------------------------
bool qOrvexVolumesReader::load(const qOrvexIO::IOProperties& properties)
{
  Q_D(qOrvexVolumesReader);
  this->setLoadedNodes(QStringList());
  if (!d->Logic)
  {
    qWarning() << Q_FUNC_INFO << " failed: the reader has no Volumes logic";
    return false;
  }

  QString fileName;
  if (!singleText(properties.value("fileName"), fileName))
  {
    qWarning() << Q_FUNC_INFO << " failed: \"fileName\" lists several files"
               << properties.value("fileName").toStringList() << "; load them one at a time";
    return false;
  }
  QString name = QFileInfo(fileName).baseName();
  if (properties.contains("name") && !singleText(properties.value("name"), name))
  {
    qWarning() << Q_FUNC_INFO << " failed: \"name\" lists several names"
               << properties.value("name").toStringList() << "for the one file" << fileName;
    return false;
  }

  int options = 0;
  const QList<QPair<const char*, int>> bits = {
    { "labelmap", vtkOrvexVolumesLogic::LabelMap },
    { "center", vtkOrvexVolumesLogic::CenterImage },
    { "singleFile", vtkOrvexVolumesLogic::SingleFile },
    { "autoWindowLevel", vtkOrvexVolumesLogic::AutoWindowLevel },
    { "discardOrientation", vtkOrvexVolumesLogic::DiscardOrientation }
  };
  for (const auto& bit : bits)
  {
    if (properties.value(bit.first).toBool())
    {
      options |= bit.second;
    }
  }
  const bool show = properties.value("show", true).toBool();

  vtkSmartPointer<vtkStringArray> fileList;
  if (properties.contains("fileNames"))
  {
    fileList = vtkSmartPointer<vtkStringArray>::New();
    for (const QString& file : properties.value("fileNames").toStringList())
    {
      fileList->InsertNextValue(file.toUtf8().constData());
    }
  }

  // The scene owns the node. What the reading tells (skipped or filled slices, the reason of
  // a refusal) is for the user, through the IO manager.
  vtkWeakPointer<vtkKivoVolumeNode> node =
    d->Logic->AddArchetypeVolume(fileName.toUtf8().constData(), name.toUtf8().constData(), options,
                                 fileList, this->userMessages());
  if (!node)
  {
    return false;
  }

  const QString colorNodeID = properties.value("colorNodeID").toString();
  vtkKivoVolumeDisplayNode* displayNode = node->GetVolumeDisplayNode();
  if (!colorNodeID.isEmpty() && displayNode)
  {
    displayNode->SetAndObserveColorNodeID(colorNodeID.toUtf8().constData());
  }

  vtkKivoApplicationLogic* applicationLogic = d->Logic->GetKivoApplicationLogic();
  vtkKivoSelectionNode* selectionNode =
    applicationLogic ? applicationLogic->GetSelectionNode() : nullptr;
  if (show && node && selectionNode)
  {
    if (vtkKivoLabelMapVolumeNode::SafeDownCast(node))
    {
      selectionNode->SetActiveLabelVolumeID(node->GetID());
    }
    else
    {
      selectionNode->SetActiveVolumeID(node->GetID());
    }
    applicationLogic->PropagateVolumeSelection(1);
  }

  // An observer of the changes above may have deleted the node.
  if (!node)
  {
    qWarning() << Q_FUNC_INFO << " failed: the volume read from" << fileName
               << "was deleted while it was being shown";
    return false;
  }
  this->setLoadedNodes(QStringList() << QString::fromUtf8(node->GetID()));
  return true;
}

//-----------------------------------------------------------------------------
bool qOrvexVolumesReader::examineFileInfoList(QFileInfoList& fileInfoList,
                                              QFileInfo& archetypeFileInfo,
                                              qOrvexIO::IOProperties& ioProperties) const
{
  const QFileInfoList files = fileInfoList;
  for (const QFileInfo& file : files)
  {
    const QString archetype = file.absoluteFilePath();
    const QStringList series = numberedSeriesOf(archetype);
    // The generator also groups numbered volumes (case1.nrrd, case2.nrrd), of which only the
    // archetype would be read: those stay files of their own.
    if (series.size() <= 1 || !holdsOneSlice(archetype))
    {
      continue;
    }
    archetypeFileInfo = file;
    const QSet<QString> members(series.begin(), series.end());
    for (auto it = fileInfoList.begin(); it != fileInfoList.end();)
    {
      const QString path = it->absoluteFilePath();
      if (path != archetype && members.contains(path))
      {
        it = fileInfoList.erase(it);
      }
      else
      {
        ++it;
      }
    }
    ioProperties["singleFile"] = false;
    return true;
  }
  return false;
}

#include "moc_qOrvexVolumesReader.cpp"
