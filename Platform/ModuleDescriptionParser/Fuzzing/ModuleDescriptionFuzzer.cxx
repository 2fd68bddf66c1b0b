// Feeds arbitrary bytes as a module description to the parser, and as a return-parameter file
// to the description it made (or to an empty one). Whatever the bytes, parsing and reading
// must end with a result or a reported failure: no abort, hang or memory error
// (AddressSanitizer watches).
//
// Run from a fuzzing tree (CMake/HalvaneFuzzing.cmake) with the test modules' descriptions as
// seeds: Fuzzing/bin/ModuleDescriptionFuzzer -timeout=10 corpus/ Testing/CLIModules/

#include "halvaneFuzzInput.h"

#include "ModuleDescription.h"
#include "ModuleDescriptionParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  ModuleDescription description;
  ModuleDescriptionParser parser;
  parser.Parse(text, description);
  const std::string file =
    halvane::WriteFuzzInput("ModuleDescriptionFuzzer", "return.params", data, size);
  description.ReadParameterFile(file);
  return 0;
}
