# The WebAssembly build (emcmake cmake, Debian's emscripten): one module that holds the engine,
# with the input read from a queue that the JavaScript host fills (src/io/platform_emscripten.cpp),
# and the bench for Node. tools/web/build.sh runs it and assembles the npm package.
set(WEB_SOURCES ${ENGINE_SOURCES})

# -msimd128: WebAssembly's 128-bit vector instructions, which every current browser and Node
# since 16 run (bench 1 % faster in Node). -flto: the search inlines across files, as the native
# engines' link-time optimisation does (bench 6 % faster, the .wasm 11 KB larger).
option(WEB_SIMD "WebAssembly SIMD (-msimd128)" ON)
set(WEB_OPTIONS -O3)
if(WEB_SIMD)
  list(APPEND WEB_OPTIONS -msimd128)
endif()
option(WEB_LTO "Link-time optimisation of the WebAssembly build (-flto)" ON)
if(WEB_LTO)
  list(APPEND WEB_OPTIONS -flto)
endif()

add_library(web_core STATIC ${WEB_SOURCES})
target_include_directories(web_core PUBLIC src)
# clang counts sign changes as conversions, GCC (which the engine's warnings are set for) does not.
target_compile_options(web_core PRIVATE ${ENGINE_WARNINGS} -Wno-sign-conversion ${WEB_OPTIONS})

# The module: a factory (createZelvanModule) that the Node CLI, the promise API and the Worker
# script load alike; the host passes the .wasm's bytes in Node and lets the loader fetch it beside
# itself in a browser. Asyncify unwinds and rewinds the stack at the input's two waits; no call
# through a function pointer leads to them, so those calls are left uninstrumented. The table of
# the largest hash (1024 MB) fits under the 2 GB limit. The files the engine writes go to the
# module's memory, or in Node to a real folder mounted as its working directory (NODEFS).
# zelvan's program (its arguments: bench, --version, --help) is built in with its main renamed,
# so that the module's entry can hand it the CLI's arguments.
add_executable(zelvan-engine src/web_main.cpp src/zelvan.cpp ${ZELVAN_SOURCES})
set_source_files_properties(src/zelvan.cpp PROPERTIES COMPILE_DEFINITIONS main=zelvan_program_main)
target_link_libraries(zelvan-engine PRIVATE web_core)
target_compile_options(zelvan-engine PRIVATE ${ENGINE_WARNINGS} -Wno-sign-conversion ${WEB_OPTIONS})
set(WEB_LINK_OPTIONS ${WEB_OPTIONS}
  -sMODULARIZE=1 -sEXPORT_NAME=createZelvanModule -sENVIRONMENT=web,worker,node
  -sASYNCIFY=1 -sASYNCIFY_IGNORE_INDIRECT=1 -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB -sINITIAL_MEMORY=33554432
  -sEXPORTED_FUNCTIONS=_zelvan_main -sEXPORTED_RUNTIME_METHODS=ccall,FS,NODEFS -lnodefs.js
  -sINVOKE_RUN=0 -sNODEJS_CATCH_EXIT=0 -sNODEJS_CATCH_REJECTION=0)
target_link_options(zelvan-engine PRIVATE ${WEB_LINK_OPTIONS})
set_target_properties(zelvan-engine PROPERTIES SUFFIX ".js")

# The bench for Node, with the .wasm embedded in the script (Node 18 and later have a fetch that
# the loader would use for a file path, which it does not take), its reports written to a
# temporary file: the speed of the same search without any host around it. bench-web polls as the
# module does (Asyncify, a yield to the event loop at every poll); bench-web-noyield reads no
# input and has no Asyncify, so that the two together give what the yielding poll costs.
set(BENCH_WEB_LINK_OPTIONS ${WEB_OPTIONS} -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432 -sSINGLE_FILE=1)
add_executable(bench-web tools/bench.cpp)
target_link_libraries(bench-web PRIVATE web_core)
target_compile_options(bench-web PRIVATE ${WEB_OPTIONS})
target_link_options(bench-web PRIVATE ${BENCH_WEB_LINK_OPTIONS} -sASYNCIFY=1 -sASYNCIFY_IGNORE_INDIRECT=1
  -sASYNCIFY_STACK_SIZE=65536 --pre-js ${PROJECT_SOURCE_DIR}/tools/web/bench_host.js)

set(BENCH_SOURCES ${ENGINE_SOURCES})
list(REMOVE_ITEM BENCH_SOURCES src/io/platform_emscripten.cpp)
add_executable(bench-web-noyield tools/bench.cpp tools/web/no_input.cpp ${BENCH_SOURCES})
target_include_directories(bench-web-noyield PRIVATE src)
target_compile_options(bench-web-noyield PRIVATE ${WEB_OPTIONS})
target_link_options(bench-web-noyield PRIVATE ${BENCH_WEB_LINK_OPTIONS})
set_target_properties(bench-web bench-web-noyield PROPERTIES SUFFIX ".js")
