# Reuse compiled JUCE modules across build folders and clean clones when ccache is present.
# Our own sources are compiled against precompiled headers (cmake/FrameworkHeaders.cmake), which
# ccache caches only when told to overlook the time macros and the header files' times (the
# precompiled header's own contents are part of what it hashes).
find_program(VRAK_CCACHE ccache)
if(VRAK_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(_vrak_ccache_launcher "${CMAKE_COMMAND}" -E env
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime" "${VRAK_CCACHE}")
    set(CMAKE_C_COMPILER_LAUNCHER ${_vrak_ccache_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_vrak_ccache_launcher})
endif()
