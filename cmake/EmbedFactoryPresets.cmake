# Script mode: writes the factory presets of FOLDER (*.VrakPreset) into the C++ source OUTPUT, as
# the table ClapFactoryPresets::list declared in source/clap/ClapFactoryPresets.h: one entry per
# file, named after the file without its extension, holding the file's bytes unchanged.
#
#   cmake -DFOLDER=<presets/factory> -DOUTPUT=<file.cpp> -P EmbedFactoryPresets.cmake
#
# Names and bytes are written as numbers, so no name needs escaping. A folder without presets, or
# an empty preset file, stops the build.
if(NOT FOLDER OR NOT OUTPUT)
    message(FATAL_ERROR "usage: cmake -DFOLDER=<folder> -DOUTPUT=<file.cpp> -P EmbedFactoryPresets.cmake")
endif()

file(GLOB presets LIST_DIRECTORIES false "${FOLDER}/*.VrakPreset")
# The preset menu's order (letter case ignored); the table's order is what hosts list first.
list(SORT presets COMPARE FILE_BASENAME CASE INSENSITIVE)
list(LENGTH presets count)

if(count EQUAL 0)
    message(FATAL_ERROR "no factory presets (*.VrakPreset) in ${FOLDER}")
endif()

# Sixteen bytes to a line: "0x56,0x43,...".
string(REPEAT "0x..," 16 line_of_bytes)
function(as_byte_list hex out)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "(${line_of_bytes})" "\\1\n        " bytes "${bytes}")
    string(STRIP "${bytes}" bytes)
    set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

set(arrays "")
set(entries "")
set(index 0)

foreach(preset IN LISTS presets)
    get_filename_component(file_name "${preset}" NAME)
    string(REGEX REPLACE "\\.[^.]*$" "" name "${file_name}")
    file(SIZE "${preset}" size)

    if(size EQUAL 0)
        message(FATAL_ERROR "empty factory preset: ${preset}")
    endif()

    file(READ "${preset}" content HEX)
    as_byte_list("${content}" content_bytes)
    # The name as a string literal of escaped bytes (UTF-8 as the file name has it).
    string(HEX "${name}" name_hex)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" name_escaped "${name_hex}")

    string(APPEND arrays
        "    // ${file_name}\n"
        "    const char name${index}[] = \"${name_escaped}\";\n"
        "    const unsigned char state${index}[] = {\n        ${content_bytes}\n    };\n\n")
    string(APPEND entries "    { name${index}, state${index}, sizeof (state${index}) },\n")
    math(EXPR index "${index} + 1")
endforeach()

set(text "// Written by cmake/EmbedFactoryPresets.cmake from the factory preset files; do not edit.
#include \"clap/ClapFactoryPresets.h\"

namespace
{
${arrays}}

const ClapFactoryPreset ClapFactoryPresets::list[] = {
${entries}};

const size_t ClapFactoryPresets::count = ${count};
")

# Unchanged content leaves the file (and what is compiled from it) alone.
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" previous)
    if(previous STREQUAL text)
        return()
    endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
