// The small real readers the dialog tests of the GUI framework load with: "VolumeFile" files
// through the scene library's volume archetype storage (NRRD, NIfTI, MetaImage and DICOM,
// a DICOM series found in its folder) and "ModelFile" files through its model storage. Tests
// that include this header link CTKDICOMCore.

#ifndef qOrvexTestingReaders_h
#define qOrvexTestingReaders_h

#include "qOrvexFileReader.h"
#include "qOrvexIOOptionsWidget.h"
#include "qOrvexIOOptions_p.h"

#include "ctkDICOMHeader.h"

#include "vtkKivoDisplayableNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoModelStorageNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoVolumeArchetypeStorageNode.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>

/// Options of the volume reader: a "Label map" check box ("labelmap").
class qOrvexTestingVolumeOptionsWidget : public qOrvexIOOptionsWidget
{
public:
  qOrvexTestingVolumeOptionsWidget()
  {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    this->LabelMapCheckBox = new QCheckBox("Label map", this);
    this->LabelMapCheckBox->setObjectName("LabelMapCheckBox");
    layout->addWidget(this->LabelMapCheckBox);
    QObject::connect(this->LabelMapCheckBox, &QCheckBox::toggled, this,
                     [this](bool labelMap)
                     { this->qOrvexIOOptions::d_ptr->Properties["labelmap"] = labelMap; });
  }
  void updateGUI(const qOrvexIO::IOProperties& properties) override
  {
    if (properties.contains("labelmap"))
    {
      this->LabelMapCheckBox->setChecked(properties.value("labelmap").toBool());
    }
  }

  QCheckBox* LabelMapCheckBox;
};

/// What the two readers share: reading through a storage node into a new node that joins
/// the scene, with its storage and display nodes, only once the file was read.
class qOrvexTestingStorageReader : public qOrvexFileReader
{
protected:
  /// Reads the file into a node of \a className (an empty name: the file could not be read)
  /// named "name" or after the file.
  bool loadThroughStorage(vtkKivoStorageNode* storage, const std::string& className,
                          const qOrvexIO::IOProperties& properties)
  {
    this->setLoadedNodes(QStringList());
    vtkKivoScene* scene = this->kivoScene();
    if (!scene)
    {
      this->userMessages()->AddMessage(vtkCommand::ErrorEvent, "No scene to load into.");
      return false;
    }
    vtkSmartPointer<vtkKivoNode> created;
    if (!className.empty())
    {
      created.TakeReference(scene->CreateNodeByClass(className.c_str()));
    }
    auto* node = vtkKivoDisplayableNode::SafeDownCast(created);
    if (!node || !storage->ReadData(node))
    {
      this->userMessages()->AddMessages(storage->GetUserMessages());
      return false;
    }
    QString name = properties.value("name").toString();
    if (name.isEmpty())
    {
      name = QString::fromStdString(storage->GetFileNameWithoutExtension());
      name = QFileInfo(name).fileName();
    }
    node->SetName(scene->GetUniqueNameByString(name.toUtf8().constData()).c_str());
    scene->AddNode(storage);
    scene->AddNode(node);
    node->SetAndObserveStorageNodeID(storage->GetID());
    node->CreateDefaultDisplayNodes();
    this->setLoadedNodes({ QString::fromUtf8(node->GetID()) });
    return true;
  }

  /// Storage errors reach the user through the reader's messages, not the VTK log.
  static void silence(vtkKivoStorageNode* storage)
  {
    vtkNew<vtkCallbackCommand> quiet;
    storage->AddObserver(vtkCommand::ErrorEvent, quiet);
    storage->AddObserver(vtkCommand::WarningEvent, quiet);
  }
};

/// "VolumeFile" reader described as "Volume". A DICOM file is read with the other files of
/// its series in its folder, every one of them first read whole by DCMTK; the folder
/// listing's files of one DICOM series are claimed together.
class qOrvexTestingVolumeFileReader : public qOrvexTestingStorageReader
{
public:
  QString description() const override { return "Volume"; }
  qOrvexIO::IOFileType fileType() const override { return "VolumeFile"; }
  QStringList extensions() const override
  {
    return { "Volume (*.nrrd *.nhdr *.nii *.nii.gz *.mha *.mhd *.dcm *.ima)" };
  }
  /// DICOM files often have no extension: a file whose header reads as DICOM is taken too.
  double canLoadFileConfidence(const QString& file) const override
  {
    const double confidence = qOrvexTestingStorageReader::canLoadFileConfidence(file);
    if (confidence > 0.0 || !QFileInfo(file).isFile())
    {
      return confidence;
    }
    return seriesUID(file).isEmpty() ? 0.0 : 0.5;
  }
  qOrvexIOOptions* options() const override
  {
    auto* options = new qOrvexTestingVolumeOptionsWidget;
    options->setKivoScene(this->kivoScene());
    return options;
  }

  bool examineFileInfoList(QFileInfoList& fileInfoList, QFileInfo& archetypeEntry,
                           qOrvexIO::IOProperties& ioProperties) const override
  {
    Q_UNUSED(ioProperties);
    QString claimedSeries;
    QFileInfoList claimed;
    for (const QFileInfo& info : fileInfoList)
    {
      const QString uid = info.isFile() ? seriesUID(info.absoluteFilePath()) : QString();
      if (!uid.isEmpty() && (claimedSeries.isEmpty() || uid == claimedSeries))
      {
        claimedSeries = uid;
        claimed << info;
      }
    }
    if (claimed.isEmpty())
    {
      return false;
    }
    for (const QFileInfo& info : claimed)
    {
      fileInfoList.removeAll(info);
    }
    archetypeEntry = claimed.first();
    return true;
  }

  bool load(const qOrvexIO::IOProperties& properties) override
  {
    const QString fileName = properties.value("fileName").toString();
    vtkNew<vtkKivoVolumeArchetypeStorageNode> storage;
    silence(storage);
    storage->SetScene(this->kivoScene());
    storage->SetFileName(fileName.toUtf8().constData());
    const QString uid = seriesUID(fileName);
    if (!uid.isEmpty())
    {
      // GDCM sees only what DCMTK read completely: the files of the series, listed.
      const QFileInfoList folder = QFileInfo(fileName).dir().entryInfoList(QDir::Files, QDir::Name);
      for (const QFileInfo& info : folder)
      {
        const QString path = info.absoluteFilePath();
        if (seriesUID(path) != uid)
        {
          continue;
        }
        const ctkDICOMHeader whole = ctkDICOMHeader::read(path, ctkDICOMHeader::WholeFile);
        if (!whole.isValid())
        {
          this->setLoadedNodes(QStringList());
          this->userMessages()->AddMessage(
            vtkCommand::ErrorEvent,
            ("Cannot read " + path + ": " + whole.errorString()).toStdString());
          return false;
        }
        storage->AddFileName(path.toUtf8().constData());
      }
    }
    const std::string className =
      storage->GetVolumeNodeClassNameFromHeader(properties.value("labelmap").toBool());
    return this->loadThroughStorage(storage, className, properties);
  }

  /// The series of a DICOM file, empty for any other file. Files of the other formats are
  /// not even opened.
  static QString seriesUID(const QString& fileName)
  {
    for (const char* other : { ".nrrd", ".nhdr", ".nii", ".nii.gz", ".mha", ".mhd" })
    {
      if (fileName.endsWith(other, Qt::CaseInsensitive))
      {
        return QString();
      }
    }
    const ctkDICOMHeader header = ctkDICOMHeader::read(fileName);
    return header.isValid() && !header.value("SOPInstanceUID").isEmpty()
             ? header.value("SeriesInstanceUID")
             : QString();
  }
};

/// "ModelFile" reader described as "Model".
class qOrvexTestingModelFileReader : public qOrvexTestingStorageReader
{
public:
  QString description() const override { return "Model"; }
  qOrvexIO::IOFileType fileType() const override { return "ModelFile"; }
  QStringList extensions() const override
  {
    return { "Model (*.vtk *.vtp *.vtu *.stl *.obj *.ply)" };
  }
  bool load(const qOrvexIO::IOProperties& properties) override
  {
    vtkNew<vtkKivoModelStorageNode> storage;
    silence(storage);
    storage->SetScene(this->kivoScene());
    storage->SetFileName(properties.value("fileName").toString().toUtf8().constData());
    return this->loadThroughStorage(storage, "vtkKivoModelNode", properties);
  }
};

/// Writes a scalar volume of the image and geometry into the file, in the format its
/// extension names; true on success.
inline bool qOrvexTestingWriteVolume(const QString& fileName, vtkImageData* image,
                                     vtkMatrix4x4* ijkToRAS)
{
  vtkNew<vtkKivoScene> scene;
  auto* volume =
    vtkKivoScalarVolumeNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoScalarVolumeNode"));
  volume->SetAndObserveImageData(image);
  volume->SetIJKToRASMatrix(ijkToRAS);
  vtkNew<vtkKivoVolumeArchetypeStorageNode> storage;
  storage->SetFileName(fileName.toUtf8().constData());
  return storage->WriteData(volume) != 0;
}

/// Writes a model of the points (a triangle by default) into the file, in the format its
/// extension names; true on success.
inline bool qOrvexTestingWriteModel(const QString& fileName,
                                    const QList<QList<double>>& coordinates = { { 0, 0, 0 },
                                                                                { 1, 0, 0 },
                                                                                { 0, 1, 0 } })
{
  vtkNew<vtkPoints> points;
  for (const QList<double>& point : coordinates)
  {
    points->InsertNextPoint(point.value(0), point.value(1), point.value(2));
  }
  vtkNew<vtkPolyData> polyData;
  polyData->SetPoints(points);
  vtkNew<vtkKivoScene> scene;
  auto* model = vtkKivoModelNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoModelNode"));
  model->SetAndObservePolyData(polyData);
  vtkNew<vtkKivoModelStorageNode> storage;
  storage->SetFileName(fileName.toUtf8().constData());
  return storage->WriteData(model) != 0;
}

#endif
