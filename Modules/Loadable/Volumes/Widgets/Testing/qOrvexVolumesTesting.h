// What the tests of the volume reader and its options editor share: the logics of a core
// application's scene (colour logic, a Volumes logic that records its calls), slice composite
// nodes to show volumes in, and image files written with ITK. Tests that include this header
// link qOrvexVolumesModuleWidgets, ITK's NRRD, NIfTI and PNG image IOs and VTK::zlib.

#ifndef qOrvexVolumesTesting_h
#define qOrvexVolumesTesting_h

#include "qOrvexCoreApplication.h"

#include "vtkOrvexApplicationLogic.h"
#include "vtkOrvexVolumesLogic.h"

#include <vtkKivoColorLogic.h>
#include <vtkKivoScene.h>
#include <vtkKivoSelectionNode.h>
#include <vtkKivoSliceCompositeNode.h>

#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>

#include <itkNiftiImageIO.h>
#include <itkNrrdImageIO.h>
#include <itkPNGImageIO.h>

#include "halvaneTestingVolumeFiles.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

/// The Volumes logic, recording the arguments of each AddArchetypeVolume before it reads.
class qOrvexVolumesTestingLogic : public vtkOrvexVolumesLogic
{
public:
  static qOrvexVolumesTestingLogic* New() { VTK_STANDARD_NEW_BODY(qOrvexVolumesTestingLogic); }
  vtkTypeMacro(qOrvexVolumesTestingLogic, vtkOrvexVolumesLogic);

  struct Call
  {
    std::string FileName;
    std::string VolumeName;
    int Options = -1;
    bool HasList = false;
    std::vector<std::string> List;
  };
  std::vector<Call> Calls;

  vtkKivoVolumeNode* AddArchetypeVolume(const char* fileName, const char* volumeName,
                                        int loadingOptions, vtkStringArray* fileList,
                                        vtkKivoMessageCollection* userMessages = nullptr) override
  {
    Call call;
    call.FileName = fileName ? fileName : "";
    call.VolumeName = volumeName ? volumeName : "";
    call.Options = loadingOptions;
    call.HasList = fileList != nullptr;
    for (vtkIdType i = 0; fileList && i < fileList->GetNumberOfValues(); ++i)
    {
      call.List.push_back(fileList->GetValue(i));
    }
    this->Calls.push_back(call);
    return this->Superclass::AddArchetypeVolume(fileName, volumeName, loadingOptions, fileList,
                                                userMessages);
  }

protected:
  qOrvexVolumesTestingLogic() = default;
  ~qOrvexVolumesTestingLogic() override = default;
};

/// The logics on the running core application's scene; the colour logic is taken back from the
/// application logic when the fixture goes.
class qOrvexVolumesTestingLogics
{
public:
  qOrvexVolumesTestingLogics()
  {
    qOrvexCoreApplication* app = qOrvexCoreApplication::application();
    this->Scene = app->kivoScene();
    this->ApplicationLogic = app->applicationLogic();
    this->ColorLogic->SetKivoScene(this->Scene);
    this->ApplicationLogic->SetColorLogic(this->ColorLogic);
    this->VolumesLogic->SetKivoScene(this->Scene);
    this->VolumesLogic->SetKivoApplicationLogic(this->ApplicationLogic);
  }
  ~qOrvexVolumesTestingLogics()
  {
    this->ApplicationLogic->SetColorLogic(nullptr);
    this->VolumesLogic->SetKivoScene(nullptr);
  }
  qOrvexVolumesTestingLogics(const qOrvexVolumesTestingLogics&) = delete;
  qOrvexVolumesTestingLogics& operator=(const qOrvexVolumesTestingLogics&) = delete;

  /// Empties the scene but for its singletons and default colour nodes, clears the active
  /// volumes, and adds two slice composite nodes (without layout name, so that the next reset
  /// removes them).
  void resetScene()
  {
    this->Scene->Clear(0);
    this->ColorLogic->AddDefaultColorNodes();
    this->VolumesLogic->Calls.clear();
    if (vtkKivoSelectionNode* selection = this->ApplicationLogic->GetSelectionNode())
    {
      selection->SetActiveVolumeID(nullptr);
      selection->SetActiveLabelVolumeID(nullptr);
    }
    for (int view = 0; view < 2; ++view)
    {
      vtkNew<vtkKivoSliceCompositeNode> composite;
      this->Scene->AddNode(composite);
    }
  }

  vtkKivoScene* Scene = nullptr;
  vtkOrvexApplicationLogic* ApplicationLogic = nullptr;
  vtkNew<vtkKivoColorLogic> ColorLogic;
  vtkNew<qOrvexVolumesTestingLogic> VolumesLogic;
};

/// The named child widget of that class; a warning names what is missing.
template<class Widget>
Widget* qOrvexVolumesTestingChild(QWidget* parent, const char* name)
{
  auto* widget = parent->findChild<Widget*>(name);
  if (!widget)
  {
    qWarning() << "no" << name << "in" << parent;
  }
  return widget;
}

/// Size of the written volumes.
inline std::vector<unsigned int> qOrvexVolumesTestingSize()
{
  return { 5, 4, 3 };
}

/// Writes a volume of qOrvexVolumesTestingSize() short voxels (halvaneTestingVoxel values) in
/// the format of the file name's extension (NRRD or NIfTI, gzip-compressed for ".gz"), or a
/// 2D 8-bit PNG image for ".png"; any other name gets a text that is no image. Returns the path.
inline QString qOrvexVolumesTestingWrite(const QDir& folder, const QString& name)
{
  const QString path = folder.filePath(name);
  const std::string file = path.toStdString();
  if (name.endsWith(".nrrd"))
  {
    halvaneTestingWriteImage(itk::NrrdImageIO::New(), file, qOrvexVolumesTestingSize(), 1,
                             itk::IOComponentEnum::SHORT, itk::IOPixelEnum::SCALAR);
  }
  else if (name.endsWith(".nii") || name.endsWith(".nii.gz"))
  {
    halvaneTestingWriteImage(itk::NiftiImageIO::New(), file, qOrvexVolumesTestingSize(), 1,
                             itk::IOComponentEnum::SHORT, itk::IOPixelEnum::SCALAR);
  }
  else if (name.endsWith(".png"))
  {
    halvaneTestingWriteImage(itk::PNGImageIO::New(), file, { 5, 4 }, 1, itk::IOComponentEnum::UCHAR,
                             itk::IOPixelEnum::SCALAR);
  }
  else
  {
    QFile text(path);
    text.open(QIODevice::WriteOnly);
    text.write("no image here\n");
  }
  return path;
}

#endif
