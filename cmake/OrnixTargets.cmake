# The shared precompiled header (Qt and the platform layer). Test executables
# add the GoogleTest header.
function(ornix_precompile name)
  if(ORNIX_PCH)
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/Precompiled.h ${ARGN})
  endif()
endfunction()

# Targets built with the same definitions share one precompiled header instead
# of each compiling (and writing) its own of some 200 MB: the libraries reuse
# platform's, the test executables test_harness's.
function(ornix_reuse_precompiled name from)
  if(ORNIX_PCH)
    target_precompile_headers(${name} REUSE_FROM ${from})
  endif()
endfunction()

# Every folder of src/ becomes one static library whose sources are the
# .cpp/.h files found below it; new files need no edit of a CMakeLists.
# EXCLUDE names sub-folders that form a library of their own.
function(ornix_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
  foreach(sub IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${sub}/")
  endforeach()
  if(NOT srcs)
    # A folder without code yet still gives a library to link against.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// This folder has no code yet.\n")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  if(name STREQUAL "platform")
    ornix_precompile(${name})
  else()
    ornix_reuse_precompiled(${name} platform)
  endif()
endfunction()

# One GoogleTest executable per test folder, registered with CTest. Every
# test runs headless with a fixed program directory of its own. OWN_PCH: the
# executable's definitions differ from test_harness's (Qt Test), so it
# precompiles the header itself. WALKS: a GoogleTest filter of the cases that
# walk the program's dialogs; ctest labels them "walk", so that a run can take
# or leave them (ctest -L walk, -LE walk).
function(ornix_test name dir)
  cmake_parse_arguments(ARG "OWN_PCH" "WALKS" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  if(ARG_OWN_PCH)
    ornix_precompile(${name} <gtest/gtest.h>)
  else()
    ornix_reuse_precompiled(${name} test_harness)
  endif()
  # Parameterised cases are named by their suite's name generator; the
  # printed parameter values (raw bytes of structs) stay out of the names.
  # The properties pass through the discovery script as one flat list, so a
  # value must hold no ";": it would split the list and the pairs after it
  # would be lost.
  set(discover NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
  set(props ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${ORNIX_TEST_TIMEOUT})
  if(ARG_WALKS)
    gtest_discover_tests(${name} ${discover} TEST_FILTER "${ARG_WALKS}" PROPERTIES ${props} LABELS walk)
    gtest_discover_tests(${name} ${discover} TEST_FILTER "-${ARG_WALKS}" PROPERTIES ${props})
  else()
    gtest_discover_tests(${name} ${discover} PROPERTIES ${props})
  endif()
endfunction()

# Gives a test executable the generated header DialogTemplates.h: every
# dialog template of the sources under src/, read from them at build time
# (cmake/DialogTemplates.cmake), so that a new dialog joins the list on the
# next build.
function(ornix_dialog_templates name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_generated)
  set(out ${dir}/DialogTemplates.h)
  set(script ${PROJECT_SOURCE_DIR}/cmake/DialogTemplates.cmake)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src -DOUTPUT=${out} -P ${script}
    DEPENDS ${script} ${srcs}
    COMMENT "Listing the dialog templates"
    VERBATIM)
  target_sources(${name} PRIVATE ${out})
  target_include_directories(${name} PRIVATE ${dir})
endfunction()
