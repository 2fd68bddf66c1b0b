# Command-line modules: the shared library that the application loads in-process and the
# program that runs on its own, both in the cli-modules folder, where the module search finds
# them.

# halvane_add_cli_module(<Name> [LIBRARY_SOURCES ...] [PROGRAM_SOURCES ...] [XML <file>]
#                        [XML_BESIDE_LIBRARY] [DEPENDS ...])
# With LIBRARY_SOURCES, the library lib<Name>Lib.so (target <Name>Lib); its export header
# <Name>LibExport.h defines <NAME>LIB_EXPORT for the symbols the module support looks up by name.
# With PROGRAM_SOURCES, the program <Name>, which links the library when there is one. With XML,
# the module's description is embedded byte for byte: <Name>XML.h defines <NAME>_XML_BYTES, its
# characters as a list of constants ending with 0, to initialise a char array. Both find the
# project's libraries through RPATHs relative to the cli-modules folder. With XML_BESIDE_LIBRARY
# the description is also copied beside the library as <Name>.xml, so that a host registers the
# module from the file and loads the library only at its first run.
function(halvane_add_cli_module name)
  cmake_parse_arguments(ARG "XML_BESIDE_LIBRARY" "XML" "LIBRARY_SOURCES;PROGRAM_SOURCES;DEPENDS"
    ${ARGN})
  set(generated)
  if(ARG_XML)
    get_filename_component(xml "${ARG_XML}" ABSOLUTE)
    string(TOUPPER "${name}_XML_BYTES" macro)
    set(header "${CMAKE_CURRENT_BINARY_DIR}/${name}XML.h")
    add_custom_command(OUTPUT "${header}"
      COMMAND "${CMAKE_COMMAND}" -DINPUT=${xml} -DOUTPUT=${header} -DMACRO=${macro}
        -P "${PROJECT_SOURCE_DIR}/CMake/HalvaneEmbedText.cmake"
      DEPENDS "${xml}" "${PROJECT_SOURCE_DIR}/CMake/HalvaneEmbedText.cmake"
      COMMENT "Embedding the description of ${name}")
    list(APPEND generated "${header}")
  endif()
  set(targets)
  if(ARG_LIBRARY_SOURCES)
    set(library ${name}Lib)
    add_library(${library} SHARED ${ARG_LIBRARY_SOURCES} ${generated})
    string(TOUPPER "${library}_EXPORT" export_macro)
    generate_export_header(${library}
      EXPORT_MACRO_NAME ${export_macro}
      EXPORT_FILE_NAME "${CMAKE_CURRENT_BINARY_DIR}/${library}Export.h")
    target_link_libraries(${library} PUBLIC ${ARG_DEPENDS})
    # The project's libraries lie one folder up (lib/<version>).
    set_target_properties(${library} PROPERTIES BUILD_RPATH "\$ORIGIN;\$ORIGIN/..")
    if(ARG_XML_BESIDE_LIBRARY)
      if(NOT ARG_XML)
        message(FATAL_ERROR "halvane_add_cli_module(${name}): XML_BESIDE_LIBRARY needs XML")
      endif()
      configure_file("${xml}" "${CMAKE_BINARY_DIR}/${HALVANE_CLI_MODULES_DIR}/${name}.xml"
        COPYONLY)
    endif()
    list(APPEND targets ${library})
  endif()
  if(ARG_PROGRAM_SOURCES)
    add_executable(${name} ${ARG_PROGRAM_SOURCES} ${generated})
    target_link_libraries(${name} PRIVATE ${library} ${ARG_DEPENDS})
    # The module's library beside it; the project's libraries below the installation root,
    # three folders above (lib/<version>/cli-modules).
    set_target_properties(${name} PROPERTIES
      BUILD_RPATH "\$ORIGIN;\$ORIGIN/../../../${HALVANE_LIB_DIR}")
    list(APPEND targets ${name})
  endif()
  foreach(target IN LISTS targets)
    target_include_directories(${target} PUBLIC
      "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_BINARY_DIR}")
    set_target_properties(${target} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/${HALVANE_CLI_MODULES_DIR}"
      RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/${HALVANE_CLI_MODULES_DIR}"
      HALVANE_USES_WIDGETS OFF
      HALVANE_USES_VTK OFF)
  endforeach()
endfunction()
