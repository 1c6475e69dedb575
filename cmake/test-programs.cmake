# ctest runs its entries side by side in slots (its -j), and make test gives
# it four slots per core: an end-to-end test mostly waits on the program it
# drives and takes one slot, a program that computes throughout (a unit-test
# program, a test program under qemu) takes a core's four. So the waiting
# tests fill the cores without the computing ones ever outnumbering them.
set(ASTAVOLTRIX_SLOTS_PER_CORE 4)

# The optimization of the unit tests' own code (see astavoltrix_test_program).
# Under the sanitizers, whose checks make an optimizing compile of test code
# cost twice as much, the sanitize preset takes 0: it builds the tests in
# about half the time and runs them in about twice the time, which is seconds.
set(ASTAVOLTRIX_UNIT_TEST_OPTIMIZE 1 CACHE STRING "The level (-O) of the unit tests' own code")

# The unit tests: one program per folder of src/ (one per layer), made of
# every NAME_test.cpp in that folder, so a test that is added or moved to
# another folder needs no list. Each program is one ctest entry and runs
# whole, in one process: a test that leaves state behind fails a later one,
# and nothing has to start the program at build time to list its tests.
#
# What sets a test file apart is declared here, by its path under src/:
#
# The tests that read the renderer's output through libvterm, which a build
# for another machine has no build of.
set(UNIT_TESTS_THROUGH_VTERM
  vt/colour_test.cpp
  vt/renderer_cursor_test.cpp
  vt/renderer_fill_test.cpp
  vt/renderer_test.cpp
  vt/renderer_text_test.cpp
  vt/renderer_window_test.cpp)
# The tests that check against the reference decimal reader, which matches
# with std::regex, in which g++ 12 at -O1 (as test code is compiled) sees a
# std::function inside the regex automaton as maybe uninitialized: a known
# false alarm of that compiler in the library's own code. Only these files
# go without the warning.
set(UNIT_TESTS_WITH_REGEX
  numeric/number_reading_test.cpp
  numeric/power_of_ten_scaling_test.cpp)
#
# add_unit_tests([LEAVE_OUT file...] [LIBRARIES library...])
#   LEAVE_OUT: test files (paths under src/) not built, for what the build
#   has no library.
#   LIBRARIES: linked into every unit-test program besides the core.
function(add_unit_tests)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "LEAVE_OUT;LIBRARIES")
  # A declared file that is gone (renamed, moved) would silently lose what
  # was declared for it.
  foreach(listed IN LISTS UNIT_TESTS_THROUGH_VTERM UNIT_TESTS_WITH_REGEX)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/src/${listed})
      message(FATAL_ERROR "cmake/test-programs.cmake names src/${listed}, which is not there")
    endif()
  endforeach()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(TRANSFORM UNIT_TESTS_WITH_REGEX PREPEND ${PROJECT_SOURCE_DIR}/src/ OUTPUT_VARIABLE regex_tests)
    set_source_files_properties(${regex_tests} PROPERTIES COMPILE_OPTIONS -Wno-maybe-uninitialized)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*_test.cpp)
  list(SORT sources)
  set(layers)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/src ${source})
    if(relative IN_LIST arg_LEAVE_OUT)
      continue()
    endif()
    if(relative MATCHES "^([^/]+)/")
      set(layer ${CMAKE_MATCH_1})
    else()
      set(layer main)
    endif()
    list(APPEND layers ${layer})
    list(APPEND sources_${layer} ${source})
  endforeach()
  list(REMOVE_DUPLICATES layers)
  foreach(layer IN LISTS layers)
    set(name ${layer}_unit_tests)
    add_executable(${name} ${sources_${layer}})
    target_link_libraries(${name} PRIVATE astavoltrix_core GTest::gtest GTest::gtest_main
                          ${arg_LIBRARIES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    astavoltrix_test_program(${name} LIKE astavoltrix_core OPTIMIZE ${ASTAVOLTRIX_UNIT_TEST_OPTIMIZE})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS unit PROCESSORS ${ASTAVOLTRIX_SLOTS_PER_CORE})
  endforeach()
endfunction()

# What every GoogleTest program of the build shares. GoogleTest's header is
# compiled once (a precompiled header), not once per test file, where it
# cost about a third of each file's compile. The header is only used with
# the macros and flags it was compiled with (glibc's feature macros, which
# the terminfo library's flags bring, change what it holds; so does the
# optimization), so programs that link alike share one:
#   astavoltrix_test_program(TARGET LIKE library OPTIMIZE level)
# compiles it for the programs that link `library`, at -O`level`.
# Test code carries line tables only (-g1): enough for a backtrace and a
# sanitizer's report, while full debug information took about a third of
# each file's compile. The unit tests compute and are optimized at -O1,
# which compiles a fifth faster than -O2 and runs them as fast (under the
# sanitizers not at all: ASTAVOLTRIX_UNIT_TEST_OPTIMIZE); the
# end-to-end harness mostly waits on the program it drives and is not
# optimized (-O0), which took two fifths off its compile under the
# sanitizers. The program's own code keeps its build's optimization, which
# is what the tests are to see. With the headers precompiled, g++ 12 takes
# std::string's inlined copies for out-of-bounds writes (it does not when it
# reads them as text): test code goes without those three warnings; the
# program's own code keeps them.
function(astavoltrix_test_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LIKE;OPTIMIZE" "")
  set(options -g1 -O${arg_OPTIMIZE})
  # Made by a target of the same kind, so that the header is compiled with
  # the same code model (-fPIE for a program, -fPIC for a library).
  get_target_property(kind ${target} TYPE)
  string(MAKE_C_IDENTIFIER "gtest_header_${arg_LIKE}_O${arg_OPTIMIZE}_${kind}" header)
  if(NOT TARGET ${header})
    set(source ${PROJECT_BINARY_DIR}/gtest_header.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "int main() { return 0; }\n")
    endif()
    if(kind STREQUAL "EXECUTABLE")
      add_executable(${header} ${source})
    else()
      string(REPLACE "_LIBRARY" "" library_kind ${kind})
      add_library(${header} ${library_kind} ${source})
    endif()
    target_link_libraries(${header} PRIVATE ${arg_LIKE} GTest::gtest)
    target_precompile_headers(${header} PRIVATE <gtest/gtest.h>)
    target_compile_options(${header} PRIVATE ${options})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${header})
  target_compile_options(${target} PRIVATE ${options})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-restrict)
  endif()
endfunction()

# A GoogleTest program as ctest entries NAME/1 .. NAME/SHARDS, each running
# its share of the tests (GoogleTest's own sharding, in which a share may
# hold no test), so that ctest can run the shares side by side; with SHARDS
# 1, one entry NAME. Every test still runs once, in a program started for
# its share; nothing lists the tests at build time.
#   add_sharded_test(NAME [COMMAND program] SHARDS n LABELS label...
#                    [ENVIRONMENT variable=value...])
# COMMAND: the program, when it is not this build's target NAME.
function(add_sharded_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "COMMAND;SHARDS" "LABELS;ENVIRONMENT")
  if(NOT arg_COMMAND)
    set(arg_COMMAND ${name})
  endif()
  if(arg_SHARDS LESS_EQUAL 1)
    add_test(NAME ${name} COMMAND ${arg_COMMAND})
    set_tests_properties(${name} PROPERTIES LABELS "${arg_LABELS}")
    if(arg_ENVIRONMENT)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
    endif()
    return()
  endif()
  math(EXPR last "${arg_SHARDS} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(environment GTEST_TOTAL_SHARDS=${arg_SHARDS} GTEST_SHARD_INDEX=${index} ${arg_ENVIRONMENT})
    add_test(NAME ${name}/${number} COMMAND ${arg_COMMAND})
    set_tests_properties(${name}/${number} PROPERTIES LABELS "${arg_LABELS}" ENVIRONMENT "${environment}")
  endforeach()
endfunction()
