# The factory presets where hosts look for them, generated from presets/factory at build time by
# vrak-host-presets (tools/host-presets):
#   - LV2: presets.ttl in the LV2 bundle, listed from the bundle's manifest.ttl
#   - VST3: one .vstpreset per preset in VRAK_VST3_PRESET_DIR, which the install scripts copy
#     to ~/.vst3/presets/Ossel Sound/VRAK
# The generator runs through CMAKE_CROSSCOMPILING_EMULATOR when cross-compiling (CMake does this
# for a command named by its target).

add_subdirectory(tools/host-presets)

file(GLOB vrak_factory_preset_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/presets/factory/*.VrakPreset")

set(VRAK_HOST_PRESET_DIR "${PROJECT_BINARY_DIR}/presets")
set(VRAK_LV2_PRESET_DIR "${VRAK_HOST_PRESET_DIR}/LV2")
set(VRAK_VST3_PRESET_DIR "${VRAK_HOST_PRESET_DIR}/VST3")

# The VST3 file names follow the preset names, so a stamp stands for them; the folder is emptied
# first so that a renamed or removed factory preset leaves no stale file behind.
add_custom_command(
    OUTPUT "${VRAK_LV2_PRESET_DIR}/presets.ttl" "${VRAK_LV2_PRESET_DIR}/manifest-presets.ttl"
           "${VRAK_HOST_PRESET_DIR}/host-presets.stamp"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${VRAK_LV2_PRESET_DIR}" "${VRAK_VST3_PRESET_DIR}"
    COMMAND vrak-host-presets "${PROJECT_SOURCE_DIR}/presets/factory"
            --lv2 "${VRAK_LV2_PRESET_DIR}" --vst3 "${VRAK_VST3_PRESET_DIR}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${VRAK_HOST_PRESET_DIR}/host-presets.stamp"
    DEPENDS vrak-host-presets ${vrak_factory_preset_files}
    COMMENT "Writing the factory presets as LV2 and VST3 presets"
    VERBATIM)

# The Windows build has no LV2 bundle: only the VST3 preset files are used there.
if(NOT TARGET VRAK_LV2)
    add_custom_target(VRAK_HostPresets ALL DEPENDS "${VRAK_HOST_PRESET_DIR}/host-presets.stamp")
    return()
endif()

# JUCE's LV2 helper rewrites the bundle's manifest.ttl each time the plug-in is linked, so the
# presets are added after every link (the dependency on the library file) as well as after every
# change of the presets.
set(vrak_lv2_bundle "$<GENEX_EVAL:$<TARGET_PROPERTY:VRAK_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>")
add_custom_command(
    OUTPUT "${VRAK_HOST_PRESET_DIR}/lv2-bundle-$<CONFIG>.stamp"
    COMMAND "${CMAKE_COMMAND}" "-DBUNDLE=${vrak_lv2_bundle}" "-DPRESETS=${VRAK_LV2_PRESET_DIR}"
            -P "${CMAKE_CURRENT_LIST_DIR}/AppendLv2Presets.cmake"
    COMMAND "${CMAKE_COMMAND}" -E touch "${VRAK_HOST_PRESET_DIR}/lv2-bundle-$<CONFIG>.stamp"
    DEPENDS VRAK_LV2 "$<TARGET_FILE:VRAK_LV2>"
            "${VRAK_LV2_PRESET_DIR}/presets.ttl" "${VRAK_LV2_PRESET_DIR}/manifest-presets.ttl"
            "${CMAKE_CURRENT_LIST_DIR}/AppendLv2Presets.cmake"
    COMMENT "Adding the factory presets to the LV2 bundle"
    VERBATIM)

add_custom_target(VRAK_HostPresets ALL
    DEPENDS "${VRAK_HOST_PRESET_DIR}/host-presets.stamp" "${VRAK_HOST_PRESET_DIR}/lv2-bundle-$<CONFIG>.stamp")
