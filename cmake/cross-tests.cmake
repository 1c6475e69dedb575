# The unit tests of a build for another machine, run by its emulator
# (CMAKE_CROSSCOMPILING_EMULATOR, set by the toolchain file). GoogleTest is
# Debian's own build for the target architecture (libgtest-dev:arm64, a
# multiarch package), linked statically. Its headers are the same for every
# architecture but sit in /usr/include, where the cross compiler must not
# look (it would take the build machine's C library headers), so, as for
# Boost, the tests get a directory that holds nothing but GoogleTest's.
set(GTEST_TARGET_LIBRARIES /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}
    CACHE PATH "GoogleTest's libraries for the target")
find_library(GTEST_LIBRARY NAMES libgtest.a PATHS ${GTEST_TARGET_LIBRARIES}
             NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
find_library(GTEST_MAIN_LIBRARY NAMES libgtest_main.a PATHS ${GTEST_TARGET_LIBRARIES}
             NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
find_path(GTEST_HEADERS gtest/gtest.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
# The program itself needs neither, so that `make arm64` and its package
# install no test packages; `make test-arm64` installs them.
if(NOT GTEST_LIBRARY OR NOT GTEST_MAIN_LIBRARY OR NOT GTEST_HEADERS OR NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(STATUS "The tests are not built: they need libgtest-dev:arm64 and qemu-user.")
  return()
endif()
set(GTEST_ONLY ${PROJECT_BINARY_DIR}/gtest-only)
file(MAKE_DIRECTORY ${GTEST_ONLY})
file(CREATE_LINK ${GTEST_HEADERS}/gtest ${GTEST_ONLY}/gtest SYMBOLIC)
find_package(Threads REQUIRED)
add_library(GTest::gtest STATIC IMPORTED)
set_target_properties(GTest::gtest PROPERTIES IMPORTED_LOCATION ${GTEST_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${GTEST_ONLY} INTERFACE_LINK_LIBRARIES Threads::Threads)
add_library(GTest::gtest_main STATIC IMPORTED)
set_target_properties(GTest::gtest_main PROPERTIES IMPORTED_LOCATION ${GTEST_MAIN_LIBRARY}
  INTERFACE_LINK_LIBRARIES GTest::gtest)

enable_testing()
# Every unit test but those that read the renderer's output through libvterm,
# which the target has no build of; the end-to-end tests run on this machine
# against the target's program (make test-arm64).
include(${CMAKE_CURRENT_LIST_DIR}/test-programs.cmake)
add_unit_tests(LEAVE_OUT ${UNIT_TESTS_THROUGH_VTERM})

# What the program computes at the rounding edges, to set beside the same
# program's figures on another machine.
add_executable(platform_results ${PROJECT_SOURCE_DIR}/tests/exhaustive/platform_results.cpp)
target_link_libraries(platform_results PRIVATE astavoltrix_core)
target_include_directories(platform_results PRIVATE ${PROJECT_SOURCE_DIR}/tests)

# End-to-end tests of this machine's build (ASTAVOLTRIX_HOST_BUILD, which
# make test-arm64 names) against this build's program under the emulator,
# beside the unit tests in the same ctest run: the whole program as the
# other machine has it, the calculations, terminfo's REP and a report
# through the test's own print server.
set(ASTAVOLTRIX_HOST_BUILD "" CACHE PATH "A build of this machine's, whose end-to-end tests are run")
if(ASTAVOLTRIX_HOST_BUILD)
  add_test(NAME foreign_program COMMAND sh ${PROJECT_SOURCE_DIR}/tests/shell/foreign_program_test.sh
           $<TARGET_FILE:astavoltrix> ${QEMU_AARCH64})
  set(against_this "ASTAVOLTRIX_PROGRAM=$<TARGET_FILE:astavoltrix>;ASTAVOLTRIX_EMULATOR=${QEMU_AARCH64}")
  foreach(test IN ITEMS "calculation" "terminfo" "print_server:*ChosenQueue*")
    string(REPLACE ":" ";" test "${test}")
    list(POP_FRONT test name)
    set(filter)
    if(test)
      set(filter --gtest_filter=${test})
    endif()
    add_test(NAME e2e_${name}_test COMMAND ${ASTAVOLTRIX_HOST_BUILD}/tests/e2e_${name}_test ${filter})
    set_tests_properties(e2e_${name}_test PROPERTIES LABELS e2e ENVIRONMENT "${against_this}")
  endforeach()
endif()
