# The page's build (make web): Debian's Emscripten for WebAssembly. Its emcc
# finds its own JavaScript parser (acorn) through NODE_PATH with the Node of
# these machines, so every compile and link is started with it.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_C_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
# The program's control flow is C++ exceptions throughout; WebAssembly
# builds leave them out unless asked. web-compat holds what this compiler's
# C++ library lacks of the standard's.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -isystem ${CMAKE_CURRENT_LIST_DIR}/web-compat")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
