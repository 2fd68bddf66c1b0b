# Sanitizer build: AddressSanitizer and UndefinedBehaviorSanitizer on every target of the tree,
# meant for a build tree of its own (`make asan` configures build-asan/ with it and runs the
# suite). Sanitizers slow everything down several times; tests skip their time bounds in such
# a build (halvaneTimeBoundsApply() in Testing/Cxx/halvaneThreadCpuTimer.h).
option(HALVANE_SANITIZE
  "Build with AddressSanitizer and UndefinedBehaviorSanitizer (in a build tree of their own)" OFF)

if(HALVANE_SANITIZE)
  if(HALVANE_BUILD_FUZZERS)
    message(FATAL_ERROR "HALVANE_SANITIZE and HALVANE_BUILD_FUZZERS each want a build tree of their own")
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The time a test may take before ctest, or Qt Test for one test function, ends it as hung.
# Sanitized code runs several times slower, and AddressSanitizer's realloc always copies, which
# makes growing a large buffer in small steps (a 16 MiB XML text in VTK's parser) take minutes
# instead of a second.
set(HALVANE_TEST_TIMEOUT 300)
set(HALVANE_TEST_ENVIRONMENT)
if(HALVANE_SANITIZE)
  set(HALVANE_TEST_TIMEOUT 1800)
  set(HALVANE_TEST_ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=1800000")
endif()
