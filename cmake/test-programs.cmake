# ctest runs its entries side by side in slots (its -j), and make test gives
# it four slots per core: an end-to-end test mostly waits on the program it
# drives and takes one slot, a program that computes throughout (a unit-test
# program, a test program under qemu) takes a core's four. So the waiting
# tests fill the cores without the computing ones ever outnumbering them.
set(ASTAVOLTRIX_SLOTS_PER_CORE 4)

# The unit tests: one program per folder of src/ (one per layer), made of
# every NAME_test.cpp in that folder, so a test that is added or moved to
# another folder needs no list. Each program is one ctest entry and runs
# whole, in one process: a test that leaves state behind fails a later one,
# and nothing has to start the program at build time to list its tests.
#
# add_unit_tests([SKIP_INCLUDING header...] [LIBRARIES library...])
#   SKIP_INCLUDING: leave out the test files that include one of these
#   headers (what the build has no library for).
#   LIBRARIES: linked into every unit-test program besides the core.
function(add_unit_tests)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "SKIP_INCLUDING;LIBRARIES")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*_test.cpp)
  list(SORT sources)
  if(arg_SKIP_INCLUDING)
    list(JOIN arg_SKIP_INCLUDING "|" headers)
    set(skip_regex "#include [<\"](${headers})[>\"]")
  endif()
  set(layers)
  foreach(source IN LISTS sources)
    if(arg_SKIP_INCLUDING)
      file(STRINGS ${source} skipped REGEX "${skip_regex}")
      if(skipped)
        continue()
      endif()
    endif()
    # The reference decimal reader matches with std::regex, in which g++ 12
    # at -O1 (as test code is compiled) sees a std::function inside the regex
    # automaton as maybe uninitialized: a known false alarm of that compiler
    # in the library's own code. Only the files that use it stop warning.
    file(STRINGS ${source} uses_regex REGEX "#include [<\"].*reference/exact_decimal\\.h[>\"]")
    if(uses_regex AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS -Wno-maybe-uninitialized)
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/src ${source})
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
    astavoltrix_test_program(${name} LIKE astavoltrix_core OPTIMIZE 1)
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
# which compiles a fifth faster than -O2 and runs them as fast; the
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

# A GoogleTest program as ctest entries NAME/1 .. NAME/N, each running its
# share of the tests (GoogleTest's own sharding), so that ctest can run the
# shares side by side: N is SHARDS, or fewer where SOURCE defines fewer tests
# or test suites. Every test still runs once, in a program started for its
# share; nothing lists the tests at build time.
function(add_sharded_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE;SHARDS" "LABELS")
  file(STRINGS ${arg_SOURCE} tests REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|INSTANTIATE_TEST_SUITE_P)\\(")
  list(LENGTH tests count)
  if(count GREATER arg_SHARDS)
    set(count ${arg_SHARDS})
  endif()
  if(count LESS_EQUAL 1)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${arg_LABELS}")
    return()
  endif()
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    add_test(NAME ${name}/${number} COMMAND ${name})
    set_tests_properties(${name}/${number} PROPERTIES LABELS "${arg_LABELS}"
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${count};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()
