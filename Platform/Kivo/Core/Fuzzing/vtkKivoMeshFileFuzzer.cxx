// Feeds arbitrary bytes as STL and OBJ files to the model storage node, as the segmentation
// reader hands it surface meshes. Whatever the bytes, a read must end with success or a
// reported failure, and a mesh that is read must name only points it holds: no abort, hang,
// memory error or allocation beyond what the file can describe (AddressSanitizer watches).
//
// Run from a fuzzing tree (CMake/HalvaneFuzzing.cmake) with seeds from Fuzzing/Seeds/meshes:
// Fuzzing/bin/vtkKivoMeshFileFuzzer -timeout=10 -rss_limit_mb=4096 corpus/ seeds/

#include "halvaneFuzzInput.h"

#include "vtkKivoModelNode.h"
#include "vtkKivoModelStorageNode.h"
#include "vtkKivoScene.h"

#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  for (const char* name : { "mesh.stl", "mesh.obj" })
  {
    const std::string file = halvane::WriteFuzzInput("vtkKivoMeshFileFuzzer", name, data, size);
    vtkNew<vtkKivoScene> scene;
    vtkNew<vtkKivoModelStorageNode> storage;
    scene->AddNode(storage);
    storage->SetFileName(file.c_str());
    vtkNew<vtkKivoModelNode> model;
    scene->AddNode(model);
    if (!storage->ReadData(model) || !model->GetPolyData())
    {
      continue;
    }
    // Walk every cell as the segment conversions and views do.
    vtkPolyData* mesh = model->GetPolyData();
    const vtkIdType points = mesh->GetNumberOfPoints();
    vtkNew<vtkIdList> ids;
    for (vtkCellArray* cells :
         { mesh->GetVerts(), mesh->GetLines(), mesh->GetPolys(), mesh->GetStrips() })
    {
      for (cells->InitTraversal(); cells->GetNextCell(ids);)
      {
        for (vtkIdType i = 0; i < ids->GetNumberOfIds(); ++i)
        {
          if (ids->GetId(i) < 0 || ids->GetId(i) >= points)
          {
            std::abort();
          }
        }
      }
    }
  }
  return 0;
}
