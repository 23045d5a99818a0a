# Runs cmake/CheckArtwork.cmake on copies of the embedded resources: it must pass them intact and
# stop on each kind of damage.
#     cmake -DVRAK_SOURCE_DIR=<tree> -DVRAK_SCRATCH_DIR=<folder> "-DVRAK_ARTWORK_FILES=<file>;..." -P ArtworkCheckTest.cmake
set(check "${VRAK_SOURCE_DIR}/cmake/CheckArtwork.cmake")
list(GET VRAK_ARTWORK_FILES 0 first_file)
list(GET VRAK_ARTWORK_FILES -1 last_file)

function(copy_resources folder)
    file(REMOVE_RECURSE "${folder}")
    foreach(name IN LISTS VRAK_ARTWORK_FILES ITEMS SHA256SUMS)
        get_filename_component(dir "${folder}/${name}" DIRECTORY)
        file(COPY "${VRAK_SOURCE_DIR}/resources/${name}" DESTINATION "${dir}")
    endforeach()
endfunction()

# expect_check(<name> <0 to pass, 1 to stop>)
function(expect_check name should_stop)
    execute_process(COMMAND ${CMAKE_COMMAND} "-DVRAK_ARTWORK_FOLDER=${VRAK_SCRATCH_DIR}/${name}"
                            "-DVRAK_ARTWORK_FILES=${VRAK_ARTWORK_FILES}" -P "${check}"
                    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
    if(should_stop AND result EQUAL 0)
        message(FATAL_ERROR "${name}: the check passed")
    elseif(NOT should_stop AND NOT result EQUAL 0)
        message(FATAL_ERROR "${name}: the check stopped: ${errors}")
    endif()
endfunction()

copy_resources("${VRAK_SCRATCH_DIR}/intact")
expect_check(intact 0)

copy_resources("${VRAK_SCRATCH_DIR}/missing")
file(REMOVE "${VRAK_SCRATCH_DIR}/missing/${first_file}")
expect_check(missing 1)

# One byte added at the end.
copy_resources("${VRAK_SCRATCH_DIR}/damaged")
file(APPEND "${VRAK_SCRATCH_DIR}/damaged/${last_file}" "x")
expect_check(damaged 1)

copy_resources("${VRAK_SCRATCH_DIR}/empty")
file(WRITE "${VRAK_SCRATCH_DIR}/empty/${first_file}" "")
expect_check(empty 1)

copy_resources("${VRAK_SCRATCH_DIR}/no-sums")
file(REMOVE "${VRAK_SCRATCH_DIR}/no-sums/SHA256SUMS")
expect_check(no-sums 1)

file(REMOVE_RECURSE "${VRAK_SCRATCH_DIR}")
