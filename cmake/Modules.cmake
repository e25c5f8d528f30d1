# Helpers to declare libraries and test executables with one line each.

# grovanthel_library(<name> [DIRS <dir>...] [FILES <file>...] [DEPS <targets>...] [PCH])
# A static library from every .cpp/.h below the given folders (default: the current source
# folder) plus the listed files. PCH: precompile the common Qt Core headers, WIDGETS: also the
# widget headers (else only the standard ones).
function(grovanthel_library name)
  cmake_parse_arguments(ARG "PCH;WIDGETS" "" "DIRS;FILES;DEPS" ${ARGN})
  if(NOT ARG_DIRS AND NOT ARG_FILES)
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
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_widgets.h)
  elseif(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_qt.h)
  else()
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_std.h)
  endif()
  if(name MATCHES "^platform_")
    set_property(GLOBAL APPEND PROPERTY GROVANTHEL_PLATFORM_LIBS ${name})
  endif()
endfunction()

# grovanthel_tests(<name> DIRS <dir>... DEPS <targets>...)
# One GoogleTest executable from every *_test.cpp and *_support.{h,cpp} below the folders,
# registered with CTest (widgets render offscreen).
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
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_widgets.h)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GROVANTHEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 1200)
endfunction()
