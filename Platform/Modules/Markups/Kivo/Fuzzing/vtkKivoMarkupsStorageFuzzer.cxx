// Feeds arbitrary bytes as a markups JSON file and as a point-list CSV file to the markups
// storage nodes, and each line of them to the single-point reader. Whatever the bytes, a read
// must end with success or a reported failure: no abort, hang or memory error
// (AddressSanitizer watches).
//
// Run from a fuzzing tree (CMake/HalvaneFuzzing.cmake), for example with a corpus of written
// markups files: Fuzzing/bin/vtkKivoMarkupsStorageFuzzer -timeout=10 corpus/

#include "vtkKivoMarkupsCurveNode.h"
#include "vtkKivoMarkupsFiducialNode.h"
#include "vtkKivoMarkupsFiducialStorageNode.h"
#include "vtkKivoMarkupsJsonStorageNode.h"
#include "vtkKivoScene.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkObject.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{
/// Refusals are expected; their messages would only slow the fuzzer down.
void Silence(vtkObject* object)
{
  vtkNew<vtkCallbackCommand> ignore;
  ignore->SetCallback([](vtkObject*, unsigned long, void*, void*) {});
  object->AddObserver(vtkCommand::ErrorEvent, ignore);
  object->AddObserver(vtkCommand::WarningEvent, ignore);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const std::string folder = []
  {
    std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("markups-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path.string();
  }();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string jsonPath = folder + "/input.mrk.json";
  const std::string csvPath = folder + "/input.fcsv";
  for (const std::string& path : { jsonPath, csvPath })
  {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
  }

  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsNode::RegisterNodeClasses(scene);
  vtkNew<vtkKivoMarkupsJsonStorageNode> json;
  Silence(json);
  scene->AddNode(json);
  json->SetFileName(jsonPath.c_str());
  vtkNew<vtkKivoMarkupsCurveNode> curve;
  Silence(curve);
  scene->AddNode(curve);
  json->ReadData(curve);
  json->AddNewMarkupsNodeFromFile(jsonPath.c_str());

  vtkNew<vtkKivoMarkupsFiducialStorageNode> csv;
  Silence(csv);
  csv->SetFileName(csvPath.c_str());
  vtkNew<vtkKivoMarkupsFiducialNode> points;
  Silence(points);
  csv->ReadData(points);
  size_t start = 0;
  while (start <= bytes.size())
  {
    const size_t end = std::min(bytes.find('\n', start), bytes.size());
    csv->SetPointFromString(points, points->GetNumberOfControlPoints(),
                            bytes.substr(start, end - start).c_str());
    start = end + 1;
  }
  return 0;
}
