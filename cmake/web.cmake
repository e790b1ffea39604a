# The WebAssembly build (emcmake cmake, Debian's emscripten): the engine as two modules that differ
# only in how the search's poll reaches the input a JavaScript host holds (src/io/
# platform_emscripten.cpp), and the benches for Node. tools/web/build.sh runs it and assembles the
# npm package.
#  - zelvan-engine: without Asyncify. Its input calls are plain imports; a host with JavaScript
#    Promise Integration wraps them so that they suspend the module, any other host answers them
#    at once (a SharedArrayBuffer ring, Node's standard input read without blocking).
#  - zelvan-engine-asyncify: the same with Asyncify at the input's two waits, for the hosts that
#    have neither (a browser without JSPI and without cross-origin isolation).

# -msimd128: WebAssembly's 128-bit vector instructions, which every current browser and Node
# since 16 run (bench 1 % faster in Node). -flto: the search inlines across files, as the native
# engines' link-time optimisation does (bench 6 % faster, the .wasm 11 KB larger).
option(WEB_SIMD "WebAssembly SIMD (-msimd128)" ON)
set(WEB_OPTIONS -O3 -mbulk-memory)
if(WEB_SIMD)
  list(APPEND WEB_OPTIONS -msimd128)
endif()
option(WEB_LTO "Link-time optimisation of the WebAssembly build (-flto)" ON)
if(WEB_LTO)
  list(APPEND WEB_OPTIONS -flto)
endif()

# Everything but the platform layer, which each module compiles for itself, and the entry.
set(WEB_SOURCES ${ENGINE_SOURCES} ${ZELVAN_SOURCES})
list(REMOVE_ITEM WEB_SOURCES src/io/platform_emscripten.cpp)
add_library(web_core STATIC ${WEB_SOURCES})
target_include_directories(web_core PUBLIC src)
# clang counts sign changes as conversions, GCC (which the engine's warnings are set for) does not.
target_compile_options(web_core PRIVATE ${ENGINE_WARNINGS} -Wno-sign-conversion ${WEB_OPTIONS})

# The modules: a factory each (createZelvanModule) that the Node CLI, the promise API and the
# Worker script load alike; the host passes the .wasm's bytes in Node and lets the loader fetch it
# beside itself in a browser. The table of the largest hash (1024 MB) fits under the 2 GB limit.
# The files the engine writes go to the module's memory, or in Node to a real folder mounted as
# its working directory (NODEFS). The import and export names stay unminified, so that the host
# finds the two input waits and the entry to wrap them for JavaScript Promise Integration.
set(WEB_MODULE_LINK_OPTIONS ${WEB_OPTIONS}
  -sMODULARIZE=1 -sEXPORT_NAME=createZelvanModule -sENVIRONMENT=web,worker,node
  -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB -sINITIAL_MEMORY=33554432
  -sEXPORTED_FUNCTIONS=_web_main -sEXPORTED_RUNTIME_METHODS=ccall,FS,NODEFS -lnodefs.js
  -sINVOKE_RUN=0 -sNODEJS_CATCH_EXIT=0 -sNODEJS_CATCH_REJECTION=0)
# Asyncify unwinds and rewinds the stack at the input's two waits; no call through a function
# pointer leads to them, so those calls are left uninstrumented.
set(WEB_ASYNCIFY_LINK_OPTIONS -sASYNCIFY=1 -sASYNCIFY_IGNORE_INDIRECT=1 -sASYNCIFY_STACK_SIZE=65536)
foreach(module zelvan-engine zelvan-engine-asyncify)
  add_executable(${module} src/web_main.cpp src/io/platform_emscripten.cpp)
  target_link_libraries(${module} PRIVATE web_core)
  target_compile_options(${module} PRIVATE ${ENGINE_WARNINGS} -Wno-sign-conversion ${WEB_OPTIONS})
  set_target_properties(${module} PROPERTIES SUFFIX ".js")
endforeach()
target_link_options(zelvan-engine PRIVATE ${WEB_MODULE_LINK_OPTIONS} -lexports.js)
target_compile_definitions(zelvan-engine-asyncify PRIVATE WEB_ASYNCIFY)
target_link_options(zelvan-engine-asyncify PRIVATE ${WEB_MODULE_LINK_OPTIONS} ${WEB_ASYNCIFY_LINK_OPTIONS})
add_custom_target(web-modules DEPENDS zelvan-engine zelvan-engine-asyncify)

# The benches for Node, with the .wasm embedded in the script (Node 18 and later have a fetch that
# the loader would use for a file path, which it does not take), their reports written to a
# temporary file: the speed of the same search without any host around it. bench-web polls as the
# Asyncify module does (a yield to the event loop at every poll); bench-web-noyield reads no
# input and has no Asyncify, so that the two together give what Asyncify's poll costs.
set(BENCH_WEB_LINK_OPTIONS ${WEB_OPTIONS} -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432 -sSINGLE_FILE=1)
add_executable(bench-web tools/bench.cpp src/io/platform_emscripten.cpp)
target_compile_definitions(bench-web PRIVATE WEB_ASYNCIFY)
target_link_options(bench-web PRIVATE ${BENCH_WEB_LINK_OPTIONS} ${WEB_ASYNCIFY_LINK_OPTIONS}
  --pre-js ${PROJECT_SOURCE_DIR}/tools/web/bench_host.js)
add_executable(bench-web-noyield tools/bench.cpp tools/web/no_input.cpp)
target_link_options(bench-web-noyield PRIVATE ${BENCH_WEB_LINK_OPTIONS})
foreach(bench bench-web bench-web-noyield)
  target_link_libraries(${bench} PRIVATE web_core)
  target_compile_options(${bench} PRIVATE ${WEB_OPTIONS})
  set_target_properties(${bench} PROPERTIES SUFFIX ".js")
endforeach()
