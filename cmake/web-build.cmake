# The program as one web page (make web): the same layers built for
# WebAssembly, under the page's own backend and main (src/web), and the
# page assembled into a single file with its script.

set(WEB_DIR ${PROJECT_SOURCE_DIR}/web)

# Boost.Math reports a rounding it cannot do by an exception whose message
# it formats through a string stream, and that one use brings the C++
# library's streams and locales, half of the page's code, into it. The
# extended reals' only rounding (of a float's or double's mantissa, in
# range by construction) never fails; errno would tell it, and the page's
# figures are checked against x86-64's all the same (platform_results).
# The layers are compiled for speed (the build type's -O3): for size (-Oz)
# the page took about a tenth more of the main thread at each key (bench:
# CPU per key), for a page 6 KiB smaller compressed.
foreach(entry IN LISTS LAYERS)
  string(REGEX REPLACE ":.*" "" dir "${entry}")
  if(NOT TARGET astavoltrix_${dir})
    continue()
  endif()
  get_target_property(kind astavoltrix_${dir} TYPE)
  if(NOT kind STREQUAL "INTERFACE_LIBRARY")
    target_compile_definitions(astavoltrix_${dir} PRIVATE BOOST_MATH_ROUNDING_ERROR_POLICY=errno_on_error)
  endif()
endforeach()
file(GLOB PAGE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/web/*.cpp)

# Asyncify: a key wait suspends the program and gives the browser its turn;
# only the page's three waits do (src/web/page_link.cpp).
# Modularized: the page starts the program once its screen is ready, and
# instantiates the WebAssembly, which it carries inline (so that nothing is
# fetched, not even a data: address). -O3, as the layers.
set(PAGE_LINK_OPTIONS
  -O3
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=[\"astavoltrix_wait_input\",\"astavoltrix_wait_restart\",\"astavoltrix_sleep\"]"
  -sENVIRONMENT=web
  -sMODULARIZE
  -sEXPORT_NAME=startAstavoltrix
  -sINCOMING_MODULE_JS_API=[instantiateWasm,page,print,printErr]
  -sEXIT_RUNTIME=0
  -sALLOW_MEMORY_GROWTH)

# The page visitors get: Asyncify instruments only the functions that can be
# on the stack when the program suspends, as web/asyncify-only.txt lists
# them (tools/asyncify-list makes it from a traced run of the page tests).
set(ASYNCIFY_LIST ${WEB_DIR}/asyncify-only.txt)
add_executable(astavoltrix_page ${PAGE_SOURCES})
target_link_libraries(astavoltrix_page PRIVATE astavoltrix_core)
target_link_options(astavoltrix_page PRIVATE ${PAGE_LINK_OPTIONS} -sASYNCIFY_ONLY=@${ASYNCIFY_LIST})
set_property(TARGET astavoltrix_page APPEND PROPERTY LINK_DEPENDS ${ASYNCIFY_LIST})

# The same page with every function instrumented and named: the stack at
# each suspension says which functions the list must hold.
add_executable(astavoltrix_page_traced ${PAGE_SOURCES})
target_link_libraries(astavoltrix_page_traced PRIVATE astavoltrix_core)
target_link_options(astavoltrix_page_traced PRIVATE ${PAGE_LINK_OPTIONS} --profiling-funcs)

function(assemble_page target html)
  add_custom_command(OUTPUT ${html}
    COMMAND node ${WEB_DIR}/assemble-page.mjs ${html} $<TARGET_FILE:${target}>
            ${PROJECT_BINARY_DIR}/${target}.wasm
    DEPENDS ${target} ${WEB_DIR}/assemble-page.mjs ${WEB_DIR}/first-screen.mjs ${WEB_DIR}/page.html
            ${WEB_DIR}/page.css ${WEB_DIR}/page.js ${WEB_DIR}/kitty-keys.js ${WEB_DIR}/page-start.js
    VERBATIM)
endfunction()
set(PAGE ${PROJECT_BINARY_DIR}/astavoltrix.html)
assemble_page(astavoltrix_page ${PAGE})
add_custom_target(page ALL DEPENDS ${PAGE})
set(TRACED_PAGE ${PROJECT_BINARY_DIR}/astavoltrix-traced.html)
assemble_page(astavoltrix_page_traced ${TRACED_PAGE})
add_custom_target(traced_page ALL DEPENDS ${TRACED_PAGE})

# What the program computes at the rounding edges, under Node, to set beside
# the x86-64 program's figures; NODERAWFS writes its lines straight to the
# standard output. Its inputs are decimal texts printed from long doubles,
# which the WebAssembly C library prints in full only when asked.
add_executable(platform_results ${PROJECT_SOURCE_DIR}/tests/exhaustive/platform_results.cpp)
target_link_libraries(platform_results PRIVATE astavoltrix_core)
target_include_directories(platform_results PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_options(platform_results PRIVATE -sENVIRONMENT=node -sNODERAWFS -sSINGLE_FILE -sPRINTF_LONG_DOUBLE)
