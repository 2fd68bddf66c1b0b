#ifndef qKivoVolumeTesting_h
#define qKivoVolumeTesting_h

// Volumes for the tests of the volume editors: an image written to a NRRD or NIfTI file (the
// extension decides) and read back through a volume storage node, as a user loads one.

#include <QDir>
#include <QString>

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkKivoScene.h>
#include <vtkKivoVolumeArchetypeStorageNode.h>
#include <vtkKivoVolumeNode.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>

#include <functional>

namespace qKivoVolumeTesting
{
/// An image of \a dimensions voxels of \a scalarType whose voxel (i, j, k) holds value(i, j, k)
/// in every component.
inline vtkSmartPointer<vtkImageData> image(int scalarType, const int dimensions[3],
                                           const std::function<double(int, int, int)>& value,
                                           int components = 1)
{
  auto result = vtkSmartPointer<vtkImageData>::New();
  result->SetDimensions(dimensions[0], dimensions[1], dimensions[2]);
  result->AllocateScalars(scalarType, components);
  vtkDataArray* scalars = result->GetPointData()->GetScalars();
  vtkIdType tuple = 0;
  for (int k = 0; k < dimensions[2]; ++k)
  {
    for (int j = 0; j < dimensions[1]; ++j)
    {
      for (int i = 0; i < dimensions[0]; ++i, ++tuple)
      {
        for (int c = 0; c < components; ++c)
        {
          scalars->SetComponent(tuple, c, value(i, j, k));
        }
      }
    }
  }
  return result;
}

/// Writes \a source (a volume outside any scene) to \a fileName in \a folder, reads the file
/// into a new scene volume of NodeType named \a name and gives it its default display nodes.
/// Null when writing or reading fails.
template<class NodeType>
NodeType* readVolume(vtkKivoScene* scene, vtkKivoVolumeNode* source, const QDir& folder,
                     const QString& fileName, const char* name = "Volume")
{
  const QByteArray path = folder.filePath(fileName).toUtf8();
  vtkNew<vtkKivoVolumeArchetypeStorageNode> writer;
  writer->SetFileName(path.constData());
  if (!writer->WriteData(source))
  {
    return nullptr;
  }
  vtkNew<vtkKivoVolumeArchetypeStorageNode> storage;
  storage->SetFileName(path.constData());
  scene->AddNode(storage);
  vtkNew<NodeType> volume;
  volume->SetName(name);
  scene->AddNode(volume);
  volume->SetAndObserveStorageNodeID(storage->GetID());
  if (!storage->ReadData(volume))
  {
    return nullptr;
  }
  volume->CreateDefaultDisplayNodes();
  return volume;
}

/// readVolume of a volume of NodeType holding \a voxels with \a spacing and \a origin.
template<class NodeType>
NodeType* readVolume(vtkKivoScene* scene, vtkImageData* voxels, const QDir& folder,
                     const QString& fileName, const double spacing[3] = nullptr,
                     const double origin[3] = nullptr, const char* name = "Volume")
{
  vtkNew<NodeType> source;
  source->SetAndObserveImageData(voxels);
  if (spacing)
  {
    source->SetSpacing(spacing);
  }
  if (origin)
  {
    source->SetOrigin(origin);
  }
  return readVolume<NodeType>(scene, source, folder, fileName, name);
}
} // namespace qKivoVolumeTesting

#endif
