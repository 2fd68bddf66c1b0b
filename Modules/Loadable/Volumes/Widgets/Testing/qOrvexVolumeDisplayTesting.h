// What the tests of the volume display panels share: the GUI application's scene with a colour
// logic and a Volumes logic that its application logic holds as "Volumes" (the panels find their
// presets there), and one-row volumes of given voxel values, diffusion-weighted volumes and
// tensor volumes written as NRRD files and read through that logic. Tests that include this
// header link qOrvexVolumesModuleWidgets, ITK's NRRD IO and VTK::zlib.

#ifndef qOrvexVolumeDisplayTesting_h
#define qOrvexVolumeDisplayTesting_h

#include "qOrvexVolumesTesting.h"

#include "qKivoNodeComboBox.h"

#include <vtkKivoColorTableNode.h>
#include <vtkKivoDiffusionTensorVolumeNode.h>
#include <vtkKivoDiffusionWeightedVolumeNode.h>
#include <vtkKivoScalarVolumeNode.h>

#include <QScopedPointer>
#include <QTemporaryDir>

#include <vector>

/// The Volumes testing logics, with the Volumes logic registered as the module logic "Volumes"
/// for as long as the fixture lives.
class qOrvexVolumeDisplayTestingLogics : public qOrvexVolumesTestingLogics
{
public:
  qOrvexVolumeDisplayTestingLogics()
  {
    this->ApplicationLogic->SetModuleLogic("Volumes", this->VolumesLogic);
  }
  ~qOrvexVolumeDisplayTestingLogics()
  {
    this->ApplicationLogic->SetModuleLogic("Volumes", nullptr);
  }

  /// Writes the values (one row of voxels) as a NRRD file of that component type and reads it
  /// through the Volumes logic as a label map or scalar volume; null when it could not be read.
  vtkKivoScalarVolumeNode* readVolume(const QString& name, itk::IOComponentEnum type,
                                      const std::vector<double>& values, bool labelMap = false)
  {
    const std::string file = this->Folder.filePath(name + ".nrrd").toStdString();
    auto io = itk::NrrdImageIO::New();
    io->SetNumberOfDimensions(3);
    itk::ImageIORegion region(3);
    const unsigned int size[3] = { static_cast<unsigned int>(values.size()), 1, 1 };
    for (unsigned int axis = 0; axis < 3; ++axis)
    {
      io->SetDimensions(axis, size[axis]);
      io->SetSpacing(axis, 1.);
      io->SetOrigin(axis, 0.);
      std::vector<double> direction(3, 0.);
      direction[axis] = 1.;
      io->SetDirection(axis, direction);
      region.SetIndex(axis, 0);
      region.SetSize(axis, size[axis]);
    }
    io->SetComponentType(type);
    io->SetNumberOfComponents(1);
    io->SetPixelType(itk::IOPixelEnum::SCALAR);
    io->SetIORegion(region);
    io->SetFileName(file);
    std::vector<char> buffer = halvaneTestingBuffer(type, values);
    io->Write(buffer.data());
    // Bit 0: label map.
    return vtkKivoScalarVolumeNode::SafeDownCast(this->VolumesLogic->AddArchetypeVolume(
      file.c_str(), name.toUtf8().constData(), labelMap ? 1 : 0, nullptr));
  }

  /// A diffusion-weighted volume of qOrvexVolumesTestingSize() voxels with one component per
  /// gradient, written as NRRD and read through the Volumes logic; null when it was not read so.
  vtkKivoDiffusionWeightedVolumeNode* readDWI(const QString& name, int gradients = 31)
  {
    const std::string file = this->Folder.filePath(name + ".nrrd").toStdString();
    halvaneTestingWriteImage(itk::NrrdImageIO::New(), file, qOrvexVolumesTestingSize(),
                             static_cast<unsigned int>(gradients), itk::IOComponentEnum::SHORT,
                             itk::IOPixelEnum::VECTOR, 0., {},
                             halvaneTestingDWIEntries(gradients, "0 0.6 0.8"));
    return vtkKivoDiffusionWeightedVolumeNode::SafeDownCast(
      this->VolumesLogic->AddArchetypeVolume(file.c_str(), name.toUtf8().constData(), 0, nullptr));
  }

  /// A tensor volume of qOrvexVolumesTestingSize() voxels, written as NRRD and read through the
  /// Volumes logic; null when it was not read so.
  vtkKivoDiffusionTensorVolumeNode* readTensors(const QString& name)
  {
    const std::string file = this->Folder.filePath(name + ".nrrd").toStdString();
    halvaneTestingWriteImage(itk::NrrdImageIO::New(), file, qOrvexVolumesTestingSize(), 6,
                             itk::IOComponentEnum::FLOAT,
                             itk::IOPixelEnum::SYMMETRICSECONDRANKTENSOR);
    return vtkKivoDiffusionTensorVolumeNode::SafeDownCast(
      this->VolumesLogic->AddArchetypeVolume(file.c_str(), name.toUtf8().constData(), 0, nullptr));
  }

  QTemporaryDir Folder;
};

/// A new panel (or other scene widget) of that class in place of the one \a holder had, on the
/// scene and shown.
template<class Panel>
Panel* qOrvexVolumeDisplayTestingShowPanel(QScopedPointer<Panel>& holder, vtkKivoScene* scene)
{
  holder.reset(new Panel);
  holder->setKivoScene(scene);
  holder->show();
  return holder.data();
}

/// A colour table that the combo box lists besides the default ones, added to its scene.
inline vtkKivoColorNode* qOrvexVolumeDisplayTestingOtherColorNode(qKivoNodeComboBox* comboBox)
{
  vtkNew<vtkKivoColorTableNode> colors;
  colors->SetName("Other colours");
  comboBox->kivoScene()->AddNode(colors);
  return colors;
}

#endif
