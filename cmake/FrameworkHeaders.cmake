# Precompiled framework headers for our own sources. The JUCE module headers are the bulk of every
# translation unit of ours (tens of thousands of lines before a line of our code); compiled once
# per target, or once for several targets, they are read as a ready parse instead.
#
#   vrak_precompile_framework_headers(<target> <group>)
#
# A precompiled header serves only code compiled with the same options: the same code model
# (static libraries -fPIC, programs -fPIE), visibility and definitions (clang refuses one made
# with a definition that the user lacks or defines otherwise; definitions added by the user are
# fine, the framework headers do not read them). So targets name a group of targets compiled
# alike: the first library and the first program of each group make a header, the others of the
# group reuse it. Sources that the framework compiles itself, and those with instruction-set
# flags of their own, are left out (see below).
option(VRAK_PRECOMPILE_HEADERS "Precompile the framework's module headers for our own sources" ON)

set(VRAK_FRAMEWORK_HEADERS
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_formats/juce_audio_formats.h>
    <juce_dsp/juce_dsp.h>)

function(vrak_precompile_framework_headers target group)
    if(NOT VRAK_PRECOMPILE_HEADERS)
        return()
    endif()
    get_target_property(_type ${target} TYPE)
    set(_owner_property "VRAK_PCH_OWNER_${group}_${_type}")
    get_property(_owner GLOBAL PROPERTY ${_owner_property})
    if(_owner)
        target_precompile_headers(${target} REUSE_FROM ${_owner})
    else()
        target_precompile_headers(${target} PRIVATE ${VRAK_FRAMEWORK_HEADERS})
        # Without the time stamp in it, clang takes a precompiled header that ccache restored.
        if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
            target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
        endif()
        set_property(GLOBAL PROPERTY ${_owner_property} ${target})
    endif()
endfunction()

# The shared-code library compiles the framework's modules as well: their sources define what
# the module headers then include, so they are compiled as they are, without the header. Without
# it, an instrumented build may take their objects from another clone's (cmake/Sanitizers.cmake).
function(vrak_skip_framework_sources target)
    foreach(_module IN LISTS ARGN)
        if(TARGET ${_module})
            get_target_property(_sources ${_module} INTERFACE_SOURCES)
            if(_sources)
                set_source_files_properties(${_sources} TARGET_DIRECTORY ${target}
                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
                vrak_share_instrumented_objects(${target} SOURCES ${_sources})
            endif()
        endif()
    endforeach()
endfunction()
