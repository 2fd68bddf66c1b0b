# The few functions every library, plug-in and test of Halvane is defined with.
include(GenerateExportHeader)

# Heavy headers worth precompiling, by what a library links.
set(HALVANE_PCH_QTCORE
  <QObject> <QString> <QStringList> <QVariant> <QList> <QHash> <QMap> <QDebug>
  <QScopedPointer> <QPointer> <QSettings> <QDir> <QFileInfo>)
set(HALVANE_PCH_QTWIDGETS <QWidget> <QAction> <QLayout> <QAbstractItemModel> <QComboBox>)
set(HALVANE_PCH_VTK <vtkObject.h> <vtkSmartPointer.h> <vtkNew.h> <vtkWeakPointer.h> <vtkCommand.h>)

# Whether a library's direct dependencies bring Qt Widgets or VTK, so that its
# precompiled header can hold their headers too. Our own libraries pass on
# what they use through two target properties.
function(_halvane_dependency_kinds out_widgets out_vtk)
  set(widgets OFF)
  set(vtk OFF)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^Qt5::(Widgets|OpenGL|Svg)$")
      set(widgets ON)
    elseif(dep MATCHES "^VTK::")
      set(vtk ON)
    elseif(TARGET ${dep})
      get_target_property(real ${dep} ALIASED_TARGET)
      if(NOT real)
        set(real ${dep})
      endif()
      get_target_property(w ${real} HALVANE_USES_WIDGETS)
      get_target_property(v ${real} HALVANE_USES_VTK)
      if(w)
        set(widgets ON)
      endif()
      if(v)
        set(vtk ON)
      endif()
    endif()
  endforeach()
  set(${out_widgets} ${widgets} PARENT_SCOPE)
  set(${out_vtk} ${vtk} PARENT_SCOPE)
endfunction()

function(_halvane_qt_target target)
  set_target_properties(${target} PROPERTIES
    AUTOMOC ON
    AUTOUIC ON
    AUTORCC ON
    AUTOUIC_SEARCH_PATHS "${CMAKE_CURRENT_SOURCE_DIR}/Resources/UI")
endfunction()

# One precompiled header per mix of heavy headers, built once by a small object library and
# reused by every target of that mix: a header precompiled per target costs a compile and some
# 70 MB of disk each. Consumers differ from the holder only in macros the headers never read,
# so gcc accepts the shared one (with -Winvalid-pch it says so where it would not).
function(_halvane_reuse_pch target)
  cmake_parse_arguments(ARG "QT;WIDGETS;VTK" "" "" ${ARGN})
  set(kind)
  set(headers)
  set(libraries)
  if(ARG_QT)
    string(APPEND kind Qt)
    list(APPEND headers ${HALVANE_PCH_QTCORE})
    list(APPEND libraries Qt5::Core)
  endif()
  if(ARG_WIDGETS)
    string(APPEND kind Widgets)
    list(APPEND headers ${HALVANE_PCH_QTWIDGETS})
    list(APPEND libraries Qt5::Widgets)
  endif()
  if(ARG_VTK)
    string(APPEND kind Vtk)
    list(APPEND headers ${HALVANE_PCH_VTK})
    list(APPEND libraries VTK::CommonCore)
  endif()
  set(holder HalvanePch${kind})
  if(NOT TARGET ${holder})
    set(source "${CMAKE_BINARY_DIR}/CMakeFiles/${holder}.cxx")
    if(NOT EXISTS "${source}")
      file(WRITE "${source}" "// Builds the shared precompiled header.\n")
    endif()
    add_library(${holder} OBJECT "${source}")
    target_link_libraries(${holder} PRIVATE ${libraries})
    set_target_properties(${holder} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_precompile_headers(${holder} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

function(_halvane_precompile target)
  cmake_parse_arguments(ARG "" "" "PRIVATE;SOURCES" ${ARGN})
  _halvane_dependency_kinds(widgets vtk ${ARG_UNPARSED_ARGUMENTS} ${ARG_PRIVATE})
  set(kinds QT)
  if(widgets)
    list(APPEND kinds WIDGETS)
  endif()
  if(vtk)
    list(APPEND kinds VTK)
  endif()
  _halvane_reuse_pch(${target} ${kinds})
  # Only public dependencies reach the targets that link this one.
  _halvane_dependency_kinds(widgets vtk ${ARG_UNPARSED_ARGUMENTS})
  set_target_properties(${target} PROPERTIES HALVANE_USES_WIDGETS ${widgets} HALVANE_USES_VTK ${vtk})
endfunction()

# halvane_add_library(<name> SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...]
#                     [PLUGIN <folder under lib/Halvane-x.y>] [EXPORT_MACRO <macro>])
# A Qt-side shared library. Headers sit beside the sources and are included by
# file name; designer forms live in Resources/UI. `<name>Export.h` defines the
# export macro (default: the upper-case name followed by _EXPORT). With PLUGIN
# the library is written into that plug-in folder (for example
# qt-loadable-modules) instead of beside the other libraries.
function(halvane_add_library name)
  cmake_parse_arguments(ARG "" "PLUGIN;EXPORT_MACRO" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  _halvane_qt_target(${name})
  target_include_directories(${name} PUBLIC
    "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_BINARY_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  if(NOT ARG_EXPORT_MACRO)
    string(TOUPPER "${name}_EXPORT" ARG_EXPORT_MACRO)
  endif()
  generate_export_header(${name}
    EXPORT_MACRO_NAME ${ARG_EXPORT_MACRO}
    EXPORT_FILE_NAME "${CMAKE_CURRENT_BINARY_DIR}/${name}Export.h")
  if(ARG_PLUGIN)
    set_target_properties(${name} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/${HALVANE_LIB_DIR}/${ARG_PLUGIN}")
  endif()
  _halvane_precompile(${name} ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS} SOURCES ${ARG_SOURCES})
endfunction()

# halvane_add_loadable_module(<Name> SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...]
#                             [PYTHON_WRAPPERS ...])
# The plug-in library qOrvex<Name>Module of a loadable module, written into
# qt-loadable-modules, where the loadable-module factory finds it by its file name. Its forms
# (Resources/UI) and the .qrc files among the sources are compiled in; its export macro is
# Q_ORVEX_<NAME>_MODULE_EXPORT. The Python wrappers are copied beside the library, where the
# module imports them. The library is a shared one, so that the module's tests link its classes.
function(halvane_add_loadable_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS;PYTHON_WRAPPERS" ${ARGN})
  string(TOUPPER "Q_ORVEX_${name}_MODULE_EXPORT" macro)
  halvane_add_library(qOrvex${name}Module
    SOURCES ${ARG_SOURCES}
    DEPENDS ${ARG_DEPENDS}
    PRIVATE_DEPENDS ${ARG_PRIVATE_DEPENDS}
    PLUGIN qt-loadable-modules
    EXPORT_MACRO ${macro})
  foreach(wrapper IN LISTS ARG_PYTHON_WRAPPERS)
    get_filename_component(file_name "${wrapper}" NAME)
    configure_file("${wrapper}" "${CMAKE_BINARY_DIR}/${HALVANE_LOADABLE_MODULES_DIR}/${file_name}"
      COPYONLY)
  endforeach()
endfunction()

# halvane_add_vtk_modules(<folder> ... [WRAP_PYTHON] [PACKAGE <name>])
# Builds the VTK-side libraries found in the folders (each with a vtk.module
# file and a CMakeLists.txt calling vtk_module_add_module) with VTK's module
# system, and with WRAP_PYTHON wraps them for Python into lib/Halvane-x.y/python.
# A folder's Testing/, Benchmarks/ and Fuzzing/ sub-folders are added when they exist.
# A later set of modules (a module library's own logic, built on the platform's)
# names a PACKAGE of its own; its wrappers, target <name>VTKPython, join the same
# Python package, and HalvaneVTKPython brings them along.
# VTK names its generated autoinit header by absolute path in a definition, which
# ccache cannot make relative: a clone in another folder would miss the cache for the
# module and everything sharing its precompiled header. Name it from the build root.
function(_halvane_relative_autoinit target)
  get_target_property(definitions ${target} COMPILE_DEFINITIONS)
  if(NOT definitions MATCHES "_AUTOINIT_INCLUDE=")
    return()
  endif()
  string(REPLACE "\"${CMAKE_BINARY_DIR}/" "\"" definitions "${definitions}")
  set_property(TARGET ${target} PROPERTY COMPILE_DEFINITIONS "${definitions}")
  target_include_directories(${target} AFTER PRIVATE "${CMAKE_BINARY_DIR}")
endfunction()

function(halvane_add_vtk_modules)
  cmake_parse_arguments(ARG "WRAP_PYTHON" "PACKAGE" "" ${ARGN})
  set(python_target HalvaneVTKPython)
  if(ARG_PACKAGE)
    set(python_target ${ARG_PACKAGE}VTKPython)
  else()
    set(ARG_PACKAGE ${PROJECT_NAME})
  endif()
  set(module_files)
  foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
    list(APPEND module_files "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/vtk.module")
  endforeach()
  set(BUILD_SHARED_LIBS ON)
  vtk_module_scan(
    MODULE_FILES ${module_files}
    PROVIDES_MODULES modules
    WANT_BY_DEFAULT ON
    ENABLE_TESTS OFF)
  vtk_module_build(
    MODULES ${modules}
    PACKAGE ${ARG_PACKAGE}
    INSTALL_HEADERS OFF
    LIBRARY_DESTINATION "${HALVANE_LIB_DIR}"
    RUNTIME_DESTINATION "${HALVANE_BIN_DIR}"
    ARCHIVE_DESTINATION "${HALVANE_LIB_DIR}"
    CMAKE_DESTINATION "${HALVANE_LIB_DIR}/cmake"
    HIERARCHY_DESTINATION "${HALVANE_LIB_DIR}/vtk-hierarchy"
    TEST_DIRECTORY_NAME NONE)
  foreach(module IN LISTS modules)
    get_target_property(real ${module} ALIASED_TARGET)
    # A module that also holds Qt classes has chosen its header already.
    get_target_property(reused ${real} PRECOMPILE_HEADERS_REUSE_FROM)
    if(NOT reused)
      _halvane_reuse_pch(${real} VTK)
    endif()
    _halvane_relative_autoinit(${real})
    set_target_properties(${real} PROPERTIES HALVANE_USES_WIDGETS OFF HALVANE_USES_VTK ON)
  endforeach()
  if(ARG_WRAP_PYTHON)
    vtk_module_wrap_python(
      MODULES ${modules}
      TARGET ${python_target}
      INSTALL_HEADERS OFF
      BUILD_STATIC OFF
      PYTHON_PACKAGE "halvane"
      MODULE_DESTINATION "${HALVANE_PYTHON_DIR}"
      CMAKE_DESTINATION "${HALVANE_LIB_DIR}/cmake"
      LIBRARY_DESTINATION "${HALVANE_LIB_DIR}")
    # The wrapping target is an interface: make it bring the wrapped modules themselves, so
    # that a test depending on it finds them built.
    foreach(module IN LISTS modules)
      _vtk_module_get_module_property(${module} PROPERTY library_name VARIABLE library_name)
      if(TARGET ${library_name}Python)
        add_dependencies(${python_target} ${library_name}Python)
      endif()
    endforeach()
    if(NOT python_target STREQUAL "HalvaneVTKPython" AND TARGET HalvaneVTKPython)
      add_dependencies(HalvaneVTKPython ${python_target})
    endif()
  endif()
  foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
    foreach(sub Testing Benchmarks Fuzzing)
      if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${sub}/CMakeLists.txt")
        add_subdirectory(${dir}/${sub})
      endif()
    endforeach()
  endforeach()
endfunction()

# halvane_add_test(<name> SOURCES ... [DEPENDS ...] [ENVIRONMENT ...])
# A Qt Test executable registered with ctest under its name. It runs in a
# folder of its own with its own settings root, so tests never share state.
function(halvane_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  _halvane_qt_target(${name})
  target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_DEPENDS})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/Testing/Cxx")
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/Testing/bin"
    BUILD_RPATH "${CMAKE_BINARY_DIR}/${HALVANE_LIB_DIR}")
  _halvane_precompile(${name} ${ARG_DEPENDS} SOURCES ${ARG_SOURCES})
  set(work "${CMAKE_BINARY_DIR}/Testing/Temporary/${name}")
  file(MAKE_DIRECTORY "${work}")
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY "${work}")
  set(environment "XDG_CONFIG_HOME=${work}/config" "HOME=${work}" ${HALVANE_TEST_ENVIRONMENT}
    ${ARG_ENVIRONMENT})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}"
    TIMEOUT ${HALVANE_TEST_TIMEOUT})
endfunction()

# halvane_add_benchmark(<name> SOURCES ... [DEPENDS ...])
# A timing program, built with the tree and never registered with ctest: it
# prints its figures (ratios against a plain baseline) for a reader to compare.
function(halvane_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  _halvane_qt_target(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/Benchmarks/bin"
    BUILD_RPATH "${CMAKE_BINARY_DIR}/${HALVANE_LIB_DIR}")
endfunction()

# halvane_add_launcher_settings(<application name>)
# The launcher settings file of a build-tree run of the application: at start-up the core
# application reads "<home>/<name>LauncherSettings.ini" and puts the application's Python
# folder on PYTHONPATH, so that a run from the build tree needs no environment of its own.
function(halvane_add_launcher_settings name)
  file(WRITE "${CMAKE_BINARY_DIR}/${name}LauncherSettings.ini"
    "[General]\n"
    "additionalPathVariables=PYTHONPATH\n"
    "[PYTHONPATH]\n"
    "1\\path=<APPLAUNCHER_DIR>/${HALVANE_BIN_DIR}/Python\n"
    "size=1\n")
endfunction()
