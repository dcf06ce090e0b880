# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers shared by every folder's CMakeLists.

enable_testing()

# quillon_add_subdirs(): add every direct subfolder that has a CMakeLists.txt,
# so a new module folder needs no edit of its parent.
function(quillon_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# quillon_headers(target header...): publishes the headers, given by their paths in the
# source tree, to the target and to whoever links it, and to nobody else. Each target
# has an include tree of its own, <build>/include/<target>/, holding links to its
# headers at their paths in the source tree, so "platform/core/text.h" is found only
# by what links the library that holds it.
function(quillon_headers target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(header ${ARGN})
    get_filename_component(header ${header} ABSOLUTE)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${header})
    get_filename_component(dir ${root}/${relative} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${header} ${root}/${relative} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# quillon_library(name [STATIC|MODULE] SOURCES ... LIBS ...): a library of the folder's
# sources whose headers it publishes; LIBS are linked PUBLIC, since its headers use them.
function(quillon_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS;PRIVATE" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_link_libraries(${name} PUBLIC ${L_LIBS} PRIVATE ${L_PRIVATE})
  set(headers ${L_SOURCES})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  quillon_headers(${name} ${headers})
endfunction()

# The test, benchmark and fuzz folders include their own files by their paths in the
# source tree ("tests/support/test_dir.h"): a tree that holds only that folder.
function(quillon_tree_of folder out)
  set(root ${CMAKE_BINARY_DIR}/include/tree-${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# quillon_test(NAME SOURCES a.cpp b.cpp LIBS x y [LABELS l] [ENV K=V ...])
# One GoogleTest executable, one CTest entry. Every test runs offscreen with its own
# registry, system and Windows folders below its build folder, never the user's.
function(quillon_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENV;LAUNCHER" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} qtestsupport GTest::gtest GTest::gmock Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUILLON_TEST_BIN_DIR})
  target_compile_definitions(${name} PRIVATE
    QUILLON_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    QUILLON_BUILD_BIN_DIR="${QUILLON_BIN_DIR}"
    QUILLON_BUILD_SYSTEM_DIR="${QUILLON_SYSTEM_DIR}"
    QUILLON_TEST_WORK_DIR="${CMAKE_CURRENT_BINARY_DIR}/${name}.work")
  # LAUNCHER: a command the test runs under, such as dbus-run-session --.
  if(T_LAUNCHER)
    add_test(NAME ${name} COMMAND ${T_LAUNCHER} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set(env
    QT_QPA_PLATFORM=offscreen
    QUILLON_REGISTRY_DIR=${CMAKE_CURRENT_BINARY_DIR}/${name}.work/registry
    XDG_CACHE_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}.work/cache
    ${T_ENV})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" LABELS "${T_LABELS}" TIMEOUT 300)
endfunction()
