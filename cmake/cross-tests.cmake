# The unit tests of a build for another machine, run by its emulator
# (CMAKE_CROSSCOMPILING_EMULATOR, set by the toolchain file). GoogleTest is
# built here from Debian's source package, for the target architecture.
set(GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
if(NOT EXISTS ${GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's sources are missing: install googletest.")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

enable_testing()
include(GoogleTest)
# Every unit test but those that read the renderer's output through libvterm,
# which the target has no build of; the end-to-end tests run on this machine
# against the target's program (make test-arm64).
file(GLOB_RECURSE UNIT_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*_test.cpp)
foreach(test_source IN LISTS UNIT_TESTS)
  file(STRINGS ${test_source} needs_vterm
       REGEX "#include [<\"](vterm.h|support/vterm_screen.h|support/renderer_terminal.h)")
  if(needs_vterm)
    continue()
  endif()
  get_filename_component(name ${test_source} NAME_WE)
  add_executable(${name} ${test_source})
  target_link_libraries(${name} PRIVATE astavoltrix_core GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120)
endforeach()

# What the program computes at the rounding edges, to set beside the same
# program's figures on another machine.
add_executable(platform_results ${PROJECT_SOURCE_DIR}/tests/exhaustive/platform_results.cpp)
target_link_libraries(platform_results PRIVATE astavoltrix_core)
target_include_directories(platform_results PRIVATE ${PROJECT_SOURCE_DIR}/tests)
