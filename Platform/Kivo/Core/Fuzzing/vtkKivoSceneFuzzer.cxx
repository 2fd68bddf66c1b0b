// Feeds arbitrary bytes to the scene readers: as a scene file imported into a scene (the data
// files its storage nodes name read too) and as a scene bundle. Whatever the bytes, a read
// must end with success or a reported failure: no abort, hang or memory error
// (AddressSanitizer watches).
//
// Run from a fuzzing tree (CMake/HalvaneFuzzing.cmake) with seeds from Fuzzing/Seeds/scene:
// Fuzzing/bin/vtkKivoSceneFuzzer -timeout=10 -rss_limit_mb=4096 corpus/ seeds/

#include "halvaneFuzzInput.h"

#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"

#include <vtkNew.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string sceneFile =
    halvane::WriteFuzzInput("vtkKivoSceneFuzzer", "scene.kivo", data, size);
  const std::string bundleFile =
    halvane::WriteFuzzInput("vtkKivoSceneFuzzer", "scene.kvb", data, size);
  {
    vtkNew<vtkKivoScene> scene;
    scene->SetRootDirectory(halvane::FuzzFolder("vtkKivoSceneFuzzer").c_str());
    scene->SetURL(sceneFile.c_str());
    vtkNew<vtkKivoMessageCollection> messages;
    scene->Import(messages);
  }
  {
    vtkNew<vtkKivoScene> scene;
    vtkNew<vtkKivoMessageCollection> messages;
    scene->ReadFromKVB(bundleFile.c_str(), true, messages);
  }
  return 0;
}
