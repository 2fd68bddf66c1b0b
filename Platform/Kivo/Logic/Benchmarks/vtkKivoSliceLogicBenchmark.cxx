// Slice views moving through a volume, shown by the slice logic in the widget kit's slice view,
// against a bare reslice and image actor. Built with the tree, run by hand:
//   xvfb-run -a build-release/Benchmarks/bin/vtkKivoSliceLogicBenchmark [--layers 3]

#include "vtkKivoSliceLogicBenchmarkMode.h"

int main(int argc, char* argv[])
{
  return vtkKivoRunSliceBenchmark(
    argc, argv, { { "logic", [] { return std::make_unique<vtkKivoSliceLogicBenchmarkMode>(); } } });
}
