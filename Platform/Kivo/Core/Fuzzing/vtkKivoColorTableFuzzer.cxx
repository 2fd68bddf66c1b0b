// Feeds arbitrary bytes as a colour table file to the colour table storage node. Whatever the
// bytes, the read must end with success or a reported failure: no abort, hang, memory error
// or allocation beyond what the file can describe (AddressSanitizer watches).
//
// Run from a fuzzing tree (CMake/HalvaneFuzzing.cmake) with seeds from Fuzzing/Seeds/colors:
// Fuzzing/bin/vtkKivoColorTableFuzzer -timeout=10 corpus/ seeds/

#include "halvaneFuzzInput.h"

#include "vtkKivoColorTableNode.h"
#include "vtkKivoColorTableStorageNode.h"
#include "vtkKivoScene.h"

#include <vtkNew.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string file =
    halvane::WriteFuzzInput("vtkKivoColorTableFuzzer", "colors.ctbl", data, size);
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoColorTableStorageNode> storage;
  scene->AddNode(storage);
  storage->SetFileName(file.c_str());
  vtkNew<vtkKivoColorTableNode> table;
  scene->AddNode(table);
  storage->ReadData(table);
  return 0;
}
