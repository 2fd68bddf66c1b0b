// Feeds arbitrary bytes as a terminology or anatomic context file to the terminologies logic,
// through each of its three loaders. Whatever the bytes, a load must end with a context or a
// reported failure: no abort, hang or memory error (AddressSanitizer watches).
//
// Run from a fuzzing tree (CMake/HalvaneFuzzing.cmake) with the module's own context files as
// seeds: Fuzzing/bin/vtkOrvexTerminologiesFuzzer -timeout=10 corpus/ \
//   Platform/Modules/Terminologies/Logic/Resources/

#include "halvaneFuzzInput.h"

#include "vtkOrvexTerminologiesModuleLogic.h"

#include <vtkNew.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string file =
    halvane::WriteFuzzInput("vtkOrvexTerminologiesFuzzer", "context.json", data, size);
  vtkNew<vtkOrvexTerminologiesModuleLogic> logic;
  logic->LoadContextFromFile(file);
  logic->LoadTerminologyFromFile(file);
  logic->LoadAnatomicContextFromFile(file);
  return 0;
}
