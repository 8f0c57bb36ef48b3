# WebAssembly with Debian's emscripten (em++ 3.1.6): the engine for the web
# page, run under node for the tests. No module can be loaded there, so the
# plug-in is linked in-process with its resources built in.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# The engine reports bad input with C++ exceptions: catching them needs the
# exception-handling runtime in every object and at the link.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")

set(PELVARO_IN_PROCESS ON CACHE BOOL "Call PluginMain in-process instead of loading the module")
set(PELVARO_EMBED_RESOURCES ON CACHE BOOL "Build the plug-in's resources into the binary")
# node runs the tests; fetch is the browser's way to the .wasm file, not node's.
set(CMAKE_CROSSCOMPILING_EMULATOR "/usr/bin/node;--no-experimental-fetch" CACHE STRING
    "Runs the built JavaScript")
