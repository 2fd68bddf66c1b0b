// Linked into fuzz targets built by GCC against clang's libFuzzer runtime (see
// HalvaneFuzzing.cmake): GCC's comparison tracing also reports floating-point comparisons,
// which that runtime does not take. They are of no use to steer by and are dropped.

#include <cstdint>

extern "C"
{
  void __sanitizer_cov_trace_cmpf(float, float) {}
  void __sanitizer_cov_trace_cmpd(double, double) {}
}
