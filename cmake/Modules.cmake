# Helpers to declare libraries and test executables with one line each.
#
# Build cost: every library and executable reuses one of three precompiled headers (standard
# library + JSON, + Qt Core and coroutines, + widgets), each built once; their sources are compiled
# in unity batches (GROVANTHEL_UNITY, on by default), so shared headers are parsed once per batch.

option(GROVANTHEL_UNITY "Compile each target's sources in unity batches" ON)
# Off: every file compiles on its own, which shows a header or source that lacks an include.
option(GROVANTHEL_PCH "Use the shared precompiled headers" ON)
set(GROVANTHEL_UNITY_BYTES 48000 CACHE STRING "Source bytes per unity batch (a larger file is a batch of its own)")
# Tests compile more slowly per byte (every TEST expands into a class and its registration).
set(GROVANTHEL_UNITY_TEST_BYTES 24000 CACHE STRING "Source bytes per unity batch of a test executable")

# A precompiled header is used only where every macro defined when it was built is defined alike:
# every target that uses Qt gets the definitions of all the Qt modules the program uses (they
# only announce which modules are linked; the headers in the precompiled headers ignore them).
set(_grv_qt_definitions QT_CORE_LIB QT_CONCURRENT_LIB QT_NETWORK_LIB QT_WEBSOCKETS_LIB QT_GUI_LIB
    QT_WIDGETS_LIB QT_SVG_LIB QT_DBUS_LIB)

# The owners of the three precompiled headers: object libraries with one empty source, linked to
# everything that a user of that header kind links, so the header is compiled with the same
# include paths and definitions as its users (-Winvalid-pch tells when one cannot use it).
if(GROVANTHEL_PCH)
  set(_grv_pch_std_libs nlohmann_json::nlohmann_json)
  set(_grv_pch_qt_libs ${_grv_pch_std_libs} Qt6::Core Qt6::Concurrent Qt6::Network Qt6::WebSockets QCoro6::Core
      QCoro6::Network QCoro6::WebSockets)
  set(_grv_pch_widgets_libs ${_grv_pch_qt_libs} Qt6::Gui Qt6::Widgets Qt6::Svg)
  foreach(kind std qt widgets)
    add_library(grovanthel_pch_${kind} OBJECT ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    target_include_directories(grovanthel_pch_${kind} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(grovanthel_pch_${kind} PRIVATE ${_grv_pch_${kind}_libs})
    set_target_properties(grovanthel_pch_${kind} PROPERTIES AUTOMOC OFF)
    target_precompile_headers(grovanthel_pch_${kind} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_${kind}.h)
    if(NOT kind STREQUAL "std")
      target_compile_definitions(grovanthel_pch_${kind} PRIVATE ${_grv_qt_definitions})
    endif()
  endforeach()
endif()

# grovanthel_build_rules(<target> <std|qt|widgets> [<bytes per unity batch>]): the shared
# precompiled header and unity batches.
function(grovanthel_build_rules target kind)
  set(budget ${GROVANTHEL_UNITY_BYTES})
  if(ARGC GREATER 2)
    set(budget ${ARGV2})
  endif()
  if(GROVANTHEL_PCH)
    target_precompile_headers(${target} REUSE_FROM grovanthel_pch_${kind})
  endif()
  if(NOT kind STREQUAL "std")
    target_compile_definitions(${target} PRIVATE ${_grv_qt_definitions})
  endif()
  if(GROVANTHEL_UNITY)
    # Batches by size, in path order: a batch takes files until their bytes pass the budget, so
    # one large file never makes a slow batch with many others, and a new file moves only the
    # batches after it.
    get_target_property(sources ${target} SOURCES)
    set(group 0)
    set(bytes 0)
    foreach(src ${sources})
      if(NOT src MATCHES "\\.cpp$")
        continue()
      endif()
      file(SIZE ${src} size)
      # A file that expands much more code than its size shows (a macro table) says so on a line
      # of its own, "// build: compile alone", and makes a batch of its own.
      file(STRINGS ${src} alone LIMIT_COUNT 1 REGEX "^// build: compile alone")
      if(alone)
        math(EXPR group "${group} + 1")
        set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${target}_${group}")
        math(EXPR group "${group} + 1")
        set(bytes 0)
        continue()
      endif()
      if(bytes GREATER 0 AND bytes GREATER_EQUAL ${budget})
        math(EXPR group "${group} + 1")
        set(bytes 0)
      endif()
      math(EXPR bytes "${bytes} + ${size}")
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${target}_${group}")
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # A unity batch includes the .cpp files, so g++ takes their anonymous-namespace types for
    # types of a header and warns about every template that names them.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# grovanthel_library(<name> [DIRS <dir>...] [FILES <file>...] [DEPS <targets>...] [PCH|WIDGETS])
# A static library from every .cpp/.h below the given folders (default: the current source
# folder) plus the listed files. PCH: precompile the common Qt Core headers, WIDGETS: also the
# widget headers (else only the standard ones).
function(grovanthel_library name)
  cmake_parse_arguments(ARG "PCH;WIDGETS" "" "DIRS;FILES;DEPS" ${ARGN})
  if(NOT ARG_DIRS AND NOT ARG_FILES AND NOT ("FILES" IN_LIST ARGN))
    set(ARG_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(sources ${ARG_FILES})
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_WIDGETS)
    grovanthel_build_rules(${name} widgets)
  elseif(ARG_PCH)
    grovanthel_build_rules(${name} qt)
  else()
    grovanthel_build_rules(${name} std)
  endif()
  if(name MATCHES "^platform_")
    set_property(GLOBAL APPEND PROPERTY GROVANTHEL_PLATFORM_LIBS ${name})
  endif()
endfunction()

# grovanthel_tests(<name> DIRS <dir>... DEPS <targets>...)
# One GoogleTest executable from every *_test.cpp and *_support.{h,cpp} below the folders,
# registered with CTest (widgets render offscreen; pictures that tests save for a person to look at
# go below GROVANTHEL_TEST_OUTPUT, the build folder's test-output).
function(grovanthel_tests name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*_test.cpp ${dir}/*_support.cpp ${dir}/*_support.h)
    list(APPEND sources ${found})
  endforeach()
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/test_main.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  # QCoro6::Core: the shared precompiled test header includes the coroutine task header.
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} Qt6::Widgets QCoro6::Core GTest::gtest GTest::gmock)
  grovanthel_build_rules(${name} widgets ${GROVANTHEL_UNITY_TEST_BYTES})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GROVANTHEL_SOURCE_DIR=${PROJECT_SOURCE_DIR};GROVANTHEL_ASSET_MANIFEST=${PROJECT_BINARY_DIR}/bin/AssetManifest.json;GROVANTHEL_TEST_OUTPUT=${PROJECT_BINARY_DIR}/test-output"
    TIMEOUT 1200)
endfunction()
