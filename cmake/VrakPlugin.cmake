# The plug-in target. Its shared-code library (target VRAK) compiles the JUCE modules once;
# the format wrappers, tests, tools and benchmarks all link it.

# LV2 wants an http(s) URI as identifier; the reserved .invalid domain never resolves.
set(VRAK_LV2URI "https://ossel-sound.invalid/plugins/vrak")

# LV2 is made for Linux only; Windows hosts load the VST3. Instrumented builds make no LV2 either:
# its build step loads the module into the framework's prebuilt LV2 helper, which has no
# sanitizer runtime to give the module (the LV2 host tests run in the plain build).
if(WIN32 OR NOT VRAK_SANITIZE STREQUAL "")
    set(VRAK_FORMATS VST3 Standalone)
else()
    set(VRAK_FORMATS VST3 LV2 Standalone)
endif()

juce_add_plugin(VRAK
    PRODUCT_NAME "VRAK"
    PLUGIN_NAME "VRAK"
    COMPANY_NAME "Ossel Sound"
    COMPANY_WEBSITE ""
    COMPANY_EMAIL ""
    VERSION "${PROJECT_VERSION}"
    PLUGIN_MANUFACTURER_CODE Manu
    PLUGIN_CODE Tkpk
    FORMATS ${VRAK_FORMATS}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Fx
    LV2URI "${VRAK_LV2URI}"
    LV2_SHARED_LIBRARY_NAME "VRAK"
    COPY_PLUGIN_AFTER_BUILD FALSE)

# clang links its sanitizer runtimes into programs only: an instrumented VST3 module takes them
# from the program that loads it (the host tests), so it may not insist on resolving every
# symbol when it is linked (the framework links plug-in modules with --no-undefined).
if(TARGET VRAK_VST3 AND VRAK_SANITIZE STREQUAL "address" AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_link_options(VRAK_VST3 PRIVATE "LINKER:-z,undefs")
endif()

add_subdirectory(source)

include(${CMAKE_CURRENT_LIST_DIR}/FrameworkHeaders.cmake)
vrak_precompile_framework_headers(VRAK shared-code)
vrak_skip_framework_sources(VRAK
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_basics juce_audio_devices juce_audio_formats juce_audio_processors
    juce_audio_utils juce_dsp juce_audio_plugin_client_utils)

# The framework's FLAC reader scales samples to 32 bits by shifting them left, negative ones too,
# which C++17 leaves undefined (C++20 defines it as the multiplication every compiler makes of
# it); UBSan stops the renderer on the first FLAC file. That one check is left out of the
# framework's audio-formats module, and only there.
if(VRAK_SANITIZE STREQUAL "address")
    get_target_property(_vrak_format_sources juce_audio_formats INTERFACE_SOURCES)
    list(FILTER _vrak_format_sources INCLUDE REGEX "/juce_audio_formats\\.cpp$")
    set_property(SOURCE ${_vrak_format_sources} TARGET_DIRECTORY VRAK
        APPEND PROPERTY COMPILE_OPTIONS "-fno-sanitize=shift-base")
endif()

target_compile_definitions(VRAK
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_USE_LAME_AUDIO_FORMAT=0
        JUCE_USE_WINDOWS_MEDIA_FORMAT=0
        JUCE_USE_CDREADER=0
        JUCE_USE_CDBURNER=0
        JUCE_USE_CAMERA=0
        JUCE_ALSA=1
        JUCE_JACK=1
        # Hosting is compiled into the shared code so that tests and benchmarks can load the
        # built bundles (and peer plug-ins) through the same framework code a DAW-like host uses.
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        # Defined here too so that the shared code agrees with the LV2 wrapper's generated header.
        JucePlugin_LV2URI="${VRAK_LV2URI}")

# GCC 12 reports a false positive in JUCE's ListenerList iterator bookkeeping.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(VRAK PUBLIC -Wno-dangling-pointer)
endif()

target_link_libraries(VRAK
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
        EXPAT::EXPAT
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# Debian's JUCE uses the system's FLAC and Ogg Vorbis libraries instead of bundled copies. The
# released tree used for Windows compiles its own (pkg-config would find the Linux host's).
if(NOT WIN32)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(VRAK_CODECS REQUIRED IMPORTED_TARGET flac vorbisfile vorbisenc vorbis ogg)
    target_link_libraries(VRAK PUBLIC PkgConfig::VRAK_CODECS)
endif()

target_include_directories(VRAK PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/source")

# Headers-only view of the shared code for tests, tools and benchmarks: the include paths and
# definitions the JUCE modules were compiled with, without compiling the modules again.
add_library(vrak_shared INTERFACE)
target_include_directories(vrak_shared INTERFACE
    "$<TARGET_PROPERTY:VRAK,INCLUDE_DIRECTORIES>")
target_compile_definitions(vrak_shared INTERFACE
    "$<TARGET_PROPERTY:VRAK,COMPILE_DEFINITIONS>")
target_link_libraries(vrak_shared INTERFACE VRAK)
add_library(vrak::shared ALIAS vrak_shared)

# The editor's pictures and fonts, compiled into the module. Each symbol is named after its file
# (drawn/backdrop_1x.vrpx -> BinaryData::backdrop_1x_vrpx). The pictures are kept at the sizes
# they are drawn at scale 1 and 2 (tools/artwork); the full-size PNG files beside them are their
# source and are not compiled in.
set(VRAK_EMBEDDED_RESOURCES
    drawn/backdrop_1x.vrpx
    drawn/backdrop_2x.vrpx
    drawn/mixKnob_1x.vrpx
    drawn/mixKnob_2x.vrpx
    drawn/smallKnob_1x.vrpx
    drawn/smallKnob_2x.vrpx
    drawn/sliderThumb_1x.vrpx
    drawn/sliderThumb_2x.vrpx
    drawn/sliderTrack_1x.vrpx
    drawn/sliderTrack_2x.vrpx
    drawn/pointer.vrpx
    fonts/Blankenburg_UNZ1A.ttf
    fonts/BebasNeue-Regular.otf)

# Missing or damaged files stop the build here; a change to any of them configures again, so
# the check runs again too.
include(${CMAKE_CURRENT_LIST_DIR}/CheckArtwork.cmake)
vrak_check_artwork("${PROJECT_SOURCE_DIR}/resources" ${VRAK_EMBEDDED_RESOURCES})
list(TRANSFORM VRAK_EMBEDDED_RESOURCES PREPEND "${PROJECT_SOURCE_DIR}/resources/" OUTPUT_VARIABLE vrak_resource_paths)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/resources/SHA256SUMS" ${vrak_resource_paths})

juce_add_binary_data(VrakBinaryData
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES ${vrak_resource_paths})
target_link_libraries(VRAK PRIVATE VrakBinaryData)
