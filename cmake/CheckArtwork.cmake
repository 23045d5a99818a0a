# vrak_check_artwork(<folder> <file>...): stops with an error unless every file (a path relative
# to <folder>) exists and has the SHA-256 sum that <folder>/SHA256SUMS lists for it (the format
# sha256sum writes). A build with missing or damaged pictures or fonts would open a blank or
# half-drawn editor instead of failing.
#
# Also runs as a script, which is how the test of this check calls it:
#     cmake -DVRAK_ARTWORK_FOLDER=<folder> "-DVRAK_ARTWORK_FILES=<file>;..." -P CheckArtwork.cmake
function(vrak_check_artwork folder)
    set(sums_file "${folder}/SHA256SUMS")
    if(NOT EXISTS "${sums_file}")
        message(FATAL_ERROR "Editor artwork: ${sums_file} is missing")
    endif()

    file(STRINGS "${sums_file}" lines)
    set(listed_names "")
    set(listed_sums "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([0-9a-f]+) [ *](.+)$")
            list(APPEND listed_names "${CMAKE_MATCH_2}")
            list(APPEND listed_sums "${CMAKE_MATCH_1}")
        endif()
    endforeach()

    foreach(name IN LISTS ARGN)
        set(path "${folder}/${name}")
        if(NOT EXISTS "${path}")
            message(FATAL_ERROR "Editor artwork: ${path} is missing")
        endif()

        list(FIND listed_names "${name}" index)
        if(index EQUAL -1)
            message(FATAL_ERROR "Editor artwork: ${name} has no sum in ${sums_file}")
        endif()

        list(GET listed_sums ${index} expected)
        file(SHA256 "${path}" actual)
        if(NOT actual STREQUAL expected)
            message(FATAL_ERROR "Editor artwork: ${path} is damaged (its SHA-256 sum is not the one "
                                "in ${sums_file}; remake it with tools/artwork/update-artwork.sh)")
        endif()
    endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED VRAK_ARTWORK_FOLDER)
    vrak_check_artwork("${VRAK_ARTWORK_FOLDER}" ${VRAK_ARTWORK_FILES})
endif()
