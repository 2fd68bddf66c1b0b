// Feeds arbitrary bytes as NRRD and NIfTI volume files (attached and detached headers) to the
// volume storage node. Whatever the bytes, the read must end with success or a reported
// failure: no abort, hang, memory error or allocation beyond what the header's file can hold
// (AddressSanitizer watches).
//
// Run from a fuzzing tree (CMake/HalvaneFuzzing.cmake) with seeds from Fuzzing/Seeds/volumes:
// Fuzzing/bin/vtkKivoVolumeHeaderFuzzer -timeout=10 -rss_limit_mb=4096 corpus/ seeds/

#include "halvaneFuzzInput.h"

#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoVolumeArchetypeStorageNode.h"

#include <vtkNew.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool dataFile = []()
  {
    // The data file a detached header may name.
    const uint8_t voxels[64] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    halvane::WriteFuzzInput("vtkKivoVolumeHeaderFuzzer", "volume.raw", voxels, sizeof(voxels));
    return true;
  }();
  (void)dataFile;
  for (const char* name : { "volume.nrrd", "volume.nhdr", "volume.nii", "volume.hdr" })
  {
    const std::string file = halvane::WriteFuzzInput("vtkKivoVolumeHeaderFuzzer", name, data, size);
    vtkNew<vtkKivoScene> scene;
    vtkNew<vtkKivoVolumeArchetypeStorageNode> storage;
    scene->AddNode(storage);
    storage->SetFileName(file.c_str());
    vtkNew<vtkKivoScalarVolumeNode> volume;
    scene->AddNode(volume);
    storage->ReadData(volume);
  }
  return 0;
}
