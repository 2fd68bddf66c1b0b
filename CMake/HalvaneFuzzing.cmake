# Fuzz targets: libFuzzer with AddressSanitizer over the readers of outside files. Off by
# default; meant for a build tree of its own configured with a compiler that offers libFuzzer:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DHALVANE_BUILD_FUZZERS=ON
#   cmake --build build-fuzz --target vtkKivoDICOMFuzzer
# Everything in such a tree is built with AddressSanitizer and coverage for the fuzzer, so
# that our own code under test is instrumented too.
option(HALVANE_BUILD_FUZZERS
  "Build the fuzz targets (libFuzzer and AddressSanitizer; needs a compiler such as clang)" OFF)

set(HALVANE_FUZZING OFF)
if(HALVANE_BUILD_FUZZERS)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer,address")
  check_cxx_source_compiles([[
    #include <cstddef>
    #include <cstdint>
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }
  ]] HALVANE_COMPILER_OFFERS_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  if(HALVANE_COMPILER_OFFERS_LIBFUZZER)
    set(HALVANE_FUZZING ON)
    add_compile_options(-fsanitize=address,fuzzer-no-link -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address)
  else()
    message(WARNING "HALVANE_BUILD_FUZZERS: ${CMAKE_CXX_COMPILER_ID} "
      "${CMAKE_CXX_COMPILER_VERSION} offers no libFuzzer; no fuzz target is built")
  endif()
endif()

# halvane_add_fuzzer(<name> SOURCES ... [DEPENDS ...])
# A libFuzzer program, built only in a fuzzing tree (see above) and never run by ctest.
function(halvane_add_fuzzer name)
  if(NOT HALVANE_FUZZING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/Fuzzing/bin"
    BUILD_RPATH "${CMAKE_BINARY_DIR}/${HALVANE_LIB_DIR}")
endfunction()
