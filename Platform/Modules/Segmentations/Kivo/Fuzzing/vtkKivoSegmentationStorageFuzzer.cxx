// Feeds arbitrary bytes as segmentation files (.seg.nrrd with its segment keys, a detached
// .seg.nhdr, a plain .nrrd label map and a .seg.vtm) to the segmentation storage node.
// Whatever the bytes, a read must end with success or a reported failure: no abort, hang,
// memory error or allocation beyond what the header's file can hold (AddressSanitizer
// watches).
//
// Run from a fuzzing tree (CMake/HalvaneFuzzing.cmake) with seeds from Fuzzing/Seeds:
// Fuzzing/bin/vtkKivoSegmentationStorageFuzzer -timeout=10 -rss_limit_mb=4096 corpus/ seeds/

#include "halvaneFuzzInput.h"

#include "vtkKivoScene.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoSegmentationStorageNode.h"

#include <vtkNew.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool dataFile = []()
  {
    // The data file a detached header may name.
    const uint8_t voxels[64] = { 0, 1, 1, 2, 0, 5, 1, 0 };
    halvane::WriteFuzzInput("vtkKivoSegmentationStorageFuzzer", "labels.raw", voxels,
                            sizeof(voxels));
    return true;
  }();
  (void)dataFile;
  for (const char* name : { "labels.seg.nrrd", "labels.seg.nhdr", "labels.nrrd", "labels.seg.vtm" })
  {
    const std::string file =
      halvane::WriteFuzzInput("vtkKivoSegmentationStorageFuzzer", name, data, size);
    vtkNew<vtkKivoScene> scene;
    vtkNew<vtkKivoSegmentationStorageNode> storage;
    scene->AddNode(storage);
    storage->SetFileName(file.c_str());
    vtkNew<vtkKivoSegmentationNode> segmentation;
    scene->AddNode(segmentation);
    storage->ReadData(segmentation);
  }
  return 0;
}
