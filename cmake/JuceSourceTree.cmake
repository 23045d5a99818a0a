# The JUCE framework from a released JUCE 7.0.5 source tree, for the Windows cross-build.
#
# Debian's juce-modules-source makes JUCE use the system's zlib, libjpeg and libpng, which have
# no MinGW builds in Debian; the released tree carries its own copies. Linux builds keep using
# Debian's package (find_package (JUCE)). The host's juceaide from Debian's package generates
# the headers and embedded data at build time, so nothing is compiled for the host here.
set(VRAK_JUCE_SOURCE_DIR "" CACHE PATH "A released JUCE 7.0.5 source tree (modules/, extras/Build/CMake/)")

set(_vrak_juce_cmake "${VRAK_JUCE_SOURCE_DIR}/extras/Build/CMake")
if(VRAK_JUCE_SOURCE_DIR STREQUAL "" OR NOT EXISTS "${_vrak_juce_cmake}/JUCEUtils.cmake")
    message(FATAL_ERROR "VRAK_JUCE_SOURCE_DIR must name the released JUCE 7.0.5 source tree "
                        "(https://github.com/juce-framework/JUCE/releases/tag/7.0.5); got '${VRAK_JUCE_SOURCE_DIR}'")
endif()

find_program(VRAK_JUCEAIDE juceaide PATHS /usr/lib/x86_64-linux-gnu/juce NO_DEFAULT_PATH)
if(NOT VRAK_JUCEAIDE)
    message(FATAL_ERROR "juceaide not found: install Debian's juce-modules-source (/usr/lib/x86_64-linux-gnu/juce/juceaide)")
endif()
add_executable(juce::juceaide IMPORTED)
set_target_properties(juce::juceaide PROPERTIES IMPORTED_LOCATION "${VRAK_JUCEAIDE}")

get_filename_component(_vrak_juce_root "${VRAK_JUCE_SOURCE_DIR}" ABSOLUTE)
set(JUCE_MODULES_DIR "${_vrak_juce_root}/modules" CACHE INTERNAL "The path to JUCE modules")
include("${_vrak_juce_cmake}/JUCEModuleSupport.cmake")
include("${_vrak_juce_cmake}/JUCEUtils.cmake")

# The modules the plug-in uses and those they depend on.
foreach(_vrak_module IN ITEMS
        juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
        juce_audio_basics juce_audio_devices juce_audio_formats juce_audio_processors
        juce_audio_utils juce_audio_plugin_client juce_dsp)
    juce_add_module("${JUCE_MODULES_DIR}/${_vrak_module}" ALIAS_NAMESPACE juce)
endforeach()

# MinGW has no DirectWrite in this JUCE version: text is drawn through GDI, and the module says
# so with a #warning on every build. The note is known; the build stays free of warnings.
if(MINGW)
    set_source_files_properties("${JUCE_MODULES_DIR}/juce_graphics/juce_graphics.cpp"
        PROPERTIES COMPILE_OPTIONS "-Wno-cpp;-Wno-pedantic")
endif()
