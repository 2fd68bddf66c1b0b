# Fuzz targets: libFuzzer with AddressSanitizer over the readers of outside files. Off by
# default; meant for a build tree of its own, in which everything is built with
# AddressSanitizer and with the coverage the fuzzer steers by, so that our own code under test
# is instrumented too:
#   cmake -S . -B build-fuzz -G Ninja -DHALVANE_BUILD_FUZZERS=ON
#   cmake --build build-fuzz --target vtkKivoDICOMFuzzer
# A compiler with libFuzzer of its own (clang's -fsanitize=fuzzer) is used as it is. GCC has
# none, but its comparison tracing feeds the libFuzzer runtime of clang's compiler-rt
# (HALVANE_LIBFUZZER_RUNTIME, found in Debian's libclang-rt-*-dev); run such a fuzzer with
# -use_value_profile=1. Debian's ITK headers accept only GCC, so here that is the way.
option(HALVANE_BUILD_FUZZERS
  "Build the fuzz targets (libFuzzer and AddressSanitizer, in a build tree of their own)" OFF)

set(HALVANE_FUZZING OFF)
set(HALVANE_FUZZER_SOURCES)
if(HALVANE_BUILD_FUZZERS)
  include(CheckCXXSourceCompiles)
  set(_halvane_fuzz_entry [[
    #include <cstddef>
    #include <cstdint>
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }
  ]])
  set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer,address")
  check_cxx_source_compiles("${_halvane_fuzz_entry}" HALVANE_COMPILER_OFFERS_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  if(HALVANE_COMPILER_OFFERS_LIBFUZZER)
    set(HALVANE_FUZZING ON)
    set(HALVANE_FUZZER_LINK -fsanitize=fuzzer)
    add_compile_options(-fsanitize=address,fuzzer-no-link)
  else()
    file(GLOB _halvane_runtimes
      "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-${CMAKE_SYSTEM_PROCESSOR}.a")
    set(_halvane_runtime "")
    if(_halvane_runtimes)
      list(SORT _halvane_runtimes COMPARE NATURAL ORDER DESCENDING)
      list(GET _halvane_runtimes 0 _halvane_runtime)
    endif()
    set(HALVANE_LIBFUZZER_RUNTIME "${_halvane_runtime}" CACHE FILEPATH
      "libFuzzer runtime linked into fuzz targets built by a compiler without libFuzzer")
    if(HALVANE_LIBFUZZER_RUNTIME)
      set(CMAKE_REQUIRED_FLAGS "-fsanitize=address -fsanitize-coverage=trace-cmp")
      set(CMAKE_REQUIRED_LIBRARIES "${HALVANE_LIBFUZZER_RUNTIME}")
      check_cxx_source_compiles("${_halvane_fuzz_entry}" HALVANE_COMPILER_FEEDS_LIBFUZZER)
      unset(CMAKE_REQUIRED_FLAGS)
      unset(CMAKE_REQUIRED_LIBRARIES)
    endif()
    if(HALVANE_COMPILER_FEEDS_LIBFUZZER)
      set(HALVANE_FUZZING ON)
      set(HALVANE_FUZZER_LINK "${HALVANE_LIBFUZZER_RUNTIME}")
      set(HALVANE_FUZZER_SOURCES "${CMAKE_CURRENT_LIST_DIR}/HalvaneFuzzerSupport.cxx")
      add_compile_options(-fsanitize=address -fsanitize-coverage=trace-cmp)
    endif()
  endif()
  if(HALVANE_FUZZING)
    add_compile_options(-fno-omit-frame-pointer)
    add_link_options(-fsanitize=address)
  else()
    message(WARNING "HALVANE_BUILD_FUZZERS: ${CMAKE_CXX_COMPILER_ID} "
      "${CMAKE_CXX_COMPILER_VERSION} offers no libFuzzer and no libFuzzer runtime was found "
      "(HALVANE_LIBFUZZER_RUNTIME); no fuzz target is built")
  endif()
endif()

# halvane_add_fuzzer(<name> SOURCES ... [DEPENDS ...])
# A libFuzzer program, built only in a fuzzing tree (see above) and never run by ctest.
function(halvane_add_fuzzer name)
  if(NOT HALVANE_FUZZING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${HALVANE_FUZZER_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} ${HALVANE_FUZZER_LINK})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/Testing/Cxx")
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/Fuzzing/bin"
    BUILD_RPATH "${CMAKE_BINARY_DIR}/${HALVANE_LIB_DIR}")
endfunction()
