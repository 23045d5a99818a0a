# VRAK_SANITIZE selects an instrumented build for the whole tree (JUCE included):
#   address  -> AddressSanitizer + UndefinedBehaviorSanitizer (+ LeakSanitizer). With clang (as
#               scripts/common.sh configures it) the code also carries libFuzzer's coverage
#               instrumentation and the fuzz targets (tests/fuzz) are built and linked with
#               libFuzzer: one compilation of the framework serves the unit suites, the CLAP
#               module with its host tests, the tools' tests and the fuzzers.
#   thread   -> ThreadSanitizer, for the threading tests only (see tests/CMakeLists.txt)
set(VRAK_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")

set(VRAK_BUILD_FUZZERS OFF)
if(VRAK_SANITIZE STREQUAL "address")
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
        set(VRAK_BUILD_FUZZERS ON)
    else()
        message(STATUS "Sanitizers: no fuzz targets without clang (configure with CC=clang CXX=clang++)")
        add_compile_options(-fsanitize=address,undefined)
    endif()
    add_compile_options(-fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(VRAK_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# The instrumented builds' reports need functions, files and lines, not variables: line tables
# only, which takes about a quarter off the GCC (TSan) build's compile time.
if(NOT VRAK_SANITIZE STREQUAL "")
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_compile_options(-gline-tables-only)
    elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-g1)
    endif()
endif()

if(NOT VRAK_SANITIZE MATCHES "^(|address|thread)$")
    message(FATAL_ERROR "VRAK_SANITIZE must be empty, 'address' or 'thread' (the fuzz targets are "
                        "part of the 'address' build with clang)")
endif()

# Lets a fresh clone's instrumented build take the framework's objects from ccache when another
# clone compiled them. With debug information ccache keys each object to its build folder; with
# the clone's root mapped to "." in the debug information it keys it to the folder's place in the
# clone instead. Only for files compiled without a precompiled header: such a header records the
# absolute paths of its inputs, so it must never come from another clone's build (and the files
# that use it are keyed to its content, which holds those paths).
#   vrak_share_instrumented_objects(<target>)                  every file of a target without one
#   vrak_share_instrumented_objects(<target> SOURCES <file>...) these files of the target
function(vrak_share_instrumented_objects target)
    if(VRAK_SANITIZE STREQUAL "" OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        return()
    endif()
    cmake_parse_arguments(PARSE_ARGV 1 _share "" "" "SOURCES")
    set(_map "-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.")
    if(_share_SOURCES)
        set_property(SOURCE ${_share_SOURCES} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS "${_map}")
    else()
        target_compile_options(${target} PRIVATE "${_map}")
    endif()
endfunction()
