# The program as one web page (make web): the same layers built for
# WebAssembly, under the page's own backend and main (src/web), and the
# page assembled into a single file with its script.

set(WEB_DIR ${PROJECT_SOURCE_DIR}/web)

file(GLOB PAGE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/web/*.cpp)
add_executable(astavoltrix_page ${PAGE_SOURCES})
target_link_libraries(astavoltrix_page PRIVATE astavoltrix_core)
# Asyncify: a key wait suspends the program and gives the browser its turn;
# only the page's two waits (and the sleep, through emscripten_sleep) do.
# Modularized: the page starts the program once its terminal is ready, and
# hands it the WebAssembly, which it carries inline (so that nothing is
# fetched, not even a data: address).
target_link_options(astavoltrix_page PRIVATE
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=[\"astavoltrix_wait_input\",\"astavoltrix_wait_restart\",\"emscripten_sleep\"]"
  -sENVIRONMENT=web
  -sMODULARIZE
  -sEXPORT_NAME=startAstavoltrix
  -sINCOMING_MODULE_JS_API=[wasmBinary,page,print,printErr]
  -sEXIT_RUNTIME=0
  -sALLOW_MEMORY_GROWTH)

set(PAGE ${PROJECT_BINARY_DIR}/astavoltrix.html)
add_custom_command(OUTPUT ${PAGE}
  COMMAND node ${WEB_DIR}/assemble-page.mjs ${PAGE} $<TARGET_FILE:astavoltrix_page>
          ${PROJECT_BINARY_DIR}/astavoltrix_page.wasm
  DEPENDS astavoltrix_page ${WEB_DIR}/assemble-page.mjs ${WEB_DIR}/page.html ${WEB_DIR}/page.css
          ${WEB_DIR}/page.js ${WEB_DIR}/kitty-keys.js
  VERBATIM)
add_custom_target(page ALL DEPENDS ${PAGE})

# What the program computes at the rounding edges, under Node, to set beside
# the x86-64 program's figures; NODERAWFS writes its lines straight to the
# standard output. Its inputs are decimal texts printed from long doubles,
# which the WebAssembly C library prints in full only when asked.
add_executable(platform_results ${PROJECT_SOURCE_DIR}/tests/exhaustive/platform_results.cpp)
target_link_libraries(platform_results PRIVATE astavoltrix_core)
target_include_directories(platform_results PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_options(platform_results PRIVATE -sENVIRONMENT=node -sNODERAWFS -sSINGLE_FILE -sPRINTF_LONG_DOUBLE)
