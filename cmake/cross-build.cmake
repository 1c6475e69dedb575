# A build for another machine (make arm64). Where long double is not the
# extended format the emulation needs Boost's headers; they are the same for
# every architecture, but the cross compiler does not look in /usr/include,
# and must not, or it would take the build machine's C library headers. So
# it gets a directory that holds nothing but Boost.
find_path(BOOST_HEADERS boost/multiprecision/cpp_bin_float.hpp PATHS /usr/include
          NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT BOOST_HEADERS)
  message(FATAL_ERROR "Boost's headers are missing: install libboost-dev.")
endif()
set(BOOST_ONLY ${PROJECT_BINARY_DIR}/boost-only)
file(MAKE_DIRECTORY ${BOOST_ONLY})
file(CREATE_LINK ${BOOST_HEADERS}/boost ${BOOST_ONLY}/boost SYMBOLIC)
# The numeric layer's own sources use the emulation too, when it has any.
get_target_property(numeric_type astavoltrix_numeric TYPE)
if(numeric_type STREQUAL "INTERFACE_LIBRARY")
  target_include_directories(astavoltrix_numeric SYSTEM INTERFACE ${BOOST_ONLY})
else()
  target_include_directories(astavoltrix_numeric SYSTEM PUBLIC ${BOOST_ONLY})
endif()

