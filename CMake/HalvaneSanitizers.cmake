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
