# Compile through ccache when it is there. CCACHE_BASEDIR makes cached objects
# shareable between clones in different folders; the sloppiness settings let
# objects that use precompiled headers be cached as well.
find_program(HALVANE_CCACHE ccache)
if(HALVANE_CCACHE)
  set(_launcher
    ${CMAKE_COMMAND} -E env
    CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    CCACHE_NOHASHDIR=1
    ${HALVANE_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
  # gcc needs this for ccache to see through a precompiled header.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
endif()
