# The CLAP plug-in (target VRAK_CLAP, artefact VRAK_artefacts/<config>/CLAP/VRAK.clap), made with
# the CLAP wrapper for JUCE 7 from a folder beside the clone. Without that folder the build goes
# on without CLAP.
set(VRAK_CLAP_EXTENSIONS_DIR "${CMAKE_SOURCE_DIR}/../shared/clap/clap-juce-extensions"
    CACHE PATH "The CLAP wrapper for JUCE 7 (clap-juce-extensions with its clap-libs filled in); empty: no CLAP")

if(VRAK_CLAP_EXTENSIONS_DIR STREQUAL "")
    set(_vrak_clap_dir "")
else()
    get_filename_component(_vrak_clap_dir "${VRAK_CLAP_EXTENSIONS_DIR}" ABSOLUTE)
endif()

if(_vrak_clap_dir STREQUAL ""
   OR NOT EXISTS "${_vrak_clap_dir}/cmake/ClapTargetHelpers.cmake"
   OR NOT EXISTS "${_vrak_clap_dir}/clap-libs/clap/include/clap/clap.h"
   OR NOT EXISTS "${_vrak_clap_dir}/clap-libs/clap-helpers/include/clap/helpers/plugin.hh")
    message(STATUS "CLAP: no wrapper at '${VRAK_CLAP_EXTENSIONS_DIR}' (VRAK_CLAP_EXTENSIONS_DIR); building without CLAP")
    return()
endif()

set(CLAP_JUCE_EXTENSIONS_BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)
add_subdirectory("${_vrak_clap_dir}" clap-juce-extensions EXCLUDE_FROM_ALL)

# The id is the plug-in's name in saved sessions: it never changes.
#
# Parameter values reach hosts in each parameter's own range (Drive 0 to 40, Sub Clean 0 to 2)
# rather than as 0 to 1: Sub Clean can then be a stepped control with exactly three values, and
# hosts show and automate the same numbers the editor shows. Parameter ids are derived from the
# parameter IDs, which never change either. Changing either choice would break automation in
# sessions saved with an earlier release.
#
# Events apply from the sample they are given at: the wrapper splits the block there.
clap_juce_extensions_plugin(TARGET VRAK
    CLAP_ID "invalid.ossel-sound.vrak"
    CLAP_FEATURES audio-effect distortion stereo
    CLAP_USE_JUCE_PARAMETER_RANGES ALL
    CLAP_PROCESS_EVENTS_RESOLUTION_SAMPLES 1)

# The helper links the wrapper's extension library to the shared code as well, which adds a
# definition to every file of it (and would compile the framework again) although the shared
# code does not use the extensions. Only the CLAP module links it.
foreach(_vrak_property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(_vrak_links VRAK ${_vrak_property})
    if(_vrak_links)
        list(REMOVE_ITEM _vrak_links clap_juce_extensions)
        set_target_properties(VRAK PROPERTIES ${_vrak_property} "${_vrak_links}")
    endif()
endforeach()
target_link_libraries(VRAK_CLAP PRIVATE clap_juce_extensions)

# The wrapper's module entry is renamed and kept inside the module: VrakClapEntry.cpp exports the
# plug-in's own entry, which hands the wrapper's plug-in to hosts through a layer of our own
# (ClapPluginLayer: stepped Sub Clean, state blocks checked before they are loaded, parameter
# events checked).
get_target_property(_vrak_clap_sources clap_juce_sources INTERFACE_SOURCES)
set_source_files_properties(${_vrak_clap_sources} TARGET_DIRECTORY VRAK_CLAP PROPERTIES
    COMPILE_DEFINITIONS "clap_entry=vrak_juce_clap_entry;CLAP_EXPORT=")
target_sources(VRAK_CLAP PRIVATE
    "${PROJECT_SOURCE_DIR}/source/clap/VrakClapEntry.cpp"
    "${PROJECT_SOURCE_DIR}/source/clap/ClapPluginLayer.cpp"
    "${PROJECT_SOURCE_DIR}/source/clap/ClapParameterTable.cpp"
    "${PROJECT_SOURCE_DIR}/source/clap/ClapEventFilters.cpp"
    "${PROJECT_SOURCE_DIR}/source/clap/ClapStateStreams.cpp"
    "${PROJECT_SOURCE_DIR}/source/clap/ClapGuiLayer.cpp")
target_include_directories(VRAK_CLAP PRIVATE "${PROJECT_SOURCE_DIR}/source")

# The wrapper copies names with strncpy into fixed-size fields, which GCC warns about.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${_vrak_clap_sources} TARGET_DIRECTORY VRAK_CLAP PROPERTIES
        COMPILE_OPTIONS "-Wno-stringop-truncation")
    target_compile_options(clap_juce_extensions PRIVATE -Wno-stringop-truncation)
endif()

# Presets for CLAP hosts' browsers: the preset-discovery factory and the preset-load extension.
# The factory presets are compiled into the module, written at build time from the preset files
# themselves (cmake/EmbedFactoryPresets.cmake), so that they cannot differ from the files the
# other formats get and need no installed folder.
file(GLOB _vrak_clap_factory_presets CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/presets/factory/*.VrakPreset")
set(_vrak_clap_preset_data "${PROJECT_BINARY_DIR}/clap/ClapFactoryPresetData.cpp")
add_custom_command(
    OUTPUT "${_vrak_clap_preset_data}"
    COMMAND "${CMAKE_COMMAND}" "-DFOLDER=${PROJECT_SOURCE_DIR}/presets/factory" "-DOUTPUT=${_vrak_clap_preset_data}"
            -P "${CMAKE_CURRENT_LIST_DIR}/EmbedFactoryPresets.cmake"
    DEPENDS ${_vrak_clap_factory_presets} "${CMAKE_CURRENT_LIST_DIR}/EmbedFactoryPresets.cmake"
    COMMENT "Writing the factory presets as a source of the CLAP module"
    VERBATIM)
target_sources(VRAK_CLAP PRIVATE
    "${PROJECT_SOURCE_DIR}/source/clap/ClapFactoryPresets.cpp"
    "${PROJECT_SOURCE_DIR}/source/clap/ClapPresetDiscovery.cpp"
    "${PROJECT_SOURCE_DIR}/source/clap/ClapPresetLoader.cpp"
    "${PROJECT_SOURCE_DIR}/source/clap/PresetStateBlock.cpp"
    "${_vrak_clap_preset_data}")
