# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (package mingw-w64):
#     cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/WindowsToolchain.cmake \
#           -DVRAK_JUCE_SOURCE_DIR=/path/to/juce-7.0.5
# scripts/build-windows.sh does this, runs the checks under Wine and makes the installer.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(VRAK_MINGW_PREFIX x86_64-w64-mingw32)

# The -posix variants: the framework and the tests use std::thread and std::mutex, which the
# -win32 thread model of these compilers leaves out.
set(CMAKE_C_COMPILER ${VRAK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VRAK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VRAK_MINGW_PREFIX}-windres)

# GCC keeps 256-bit AVX values on the stack with aligned moves, assuming 32-byte stack alignment,
# but the Windows x64 ABI aligns the stack to 16 bytes only (GCC bug 54412): the AVX2 code would
# fault. The assembler turns those moves into unaligned ones, which cost nothing on aligned data.
#
# XML_STATIC: expat is linked statically, and without it expat's headers declare every function
# as imported from a DLL.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move -DXML_STATIC")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move -DXML_STATIC")

set(CMAKE_FIND_ROOT_PATH /usr/${VRAK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthreads linked in, so the programs and the plug-in need no
# DLLs beyond Windows' own. (A -DCMAKE_*_LINKER_FLAGS on the command line replaces these.)
set(VRAK_STATIC_RUNTIME "-static-libgcc -static-libstdc++ -static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${VRAK_STATIC_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${VRAK_STATIC_RUNTIME}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${VRAK_STATIC_RUNTIME}")

# Build steps and tests that run a built program (test discovery, the factory-preset check)
# run it under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/wine-run.sh")
