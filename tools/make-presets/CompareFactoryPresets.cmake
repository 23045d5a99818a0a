# Runs the preset tool into a scratch folder and compares its files with the committed ones.
# EMULATOR (empty in native builds) runs a cross-built tool, e.g. under Wine.
file(REMOVE_RECURSE "${OUTPUT}")
execute_process(COMMAND ${EMULATOR} "${TOOL}" "${OUTPUT}" RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "vrak-make-presets failed: ${result}")
endif()

file(GLOB written RELATIVE "${OUTPUT}" "${OUTPUT}/*.VrakPreset")
file(GLOB committed RELATIVE "${EXPECTED}" "${EXPECTED}/*.VrakPreset")
list(SORT written)
list(SORT committed)
if(NOT written STREQUAL committed)
    message(FATAL_ERROR "factory preset names differ\n  tool:      ${written}\n  committed: ${committed}")
endif()

foreach(name IN LISTS written)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTPUT}/${name}" "${EXPECTED}/${name}"
                    RESULT_VARIABLE different)
    if(different)
        message(FATAL_ERROR "${name} differs from the tool's output; regenerate presets/factory")
    endif()
endforeach()
