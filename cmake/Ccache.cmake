# Reuse compiled JUCE modules across build folders and clean clones when ccache is present.
find_program(VRAK_CCACHE ccache)
if(VRAK_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_C_COMPILER_LAUNCHER "${VRAK_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${VRAK_CCACHE}")
endif()
