#!/usr/bin/env bash
# Builds VRAK for 64-bit Windows on Debian 12, checks it under Wine and makes the installer:
#
#     scripts/build-windows.sh      ->  build-windows/VRAK-1.0.0-windows-x64-setup.exe
#
# Environment:
#   JUCE_SOURCE_DIR         the released JUCE 7.0.5 source tree (default: ../shared/juce-7.0.5
#                           beside the clone, when it exists)
#   VRAK_WINDOWS_BUILD_DIR  the Windows build folder (default: build-windows)
#   VRAK_BUILD_DIR          the Linux build whose VST3 renders the reference output (default: build;
#                           built here when missing)
#   VRAK_WINDOWS_CACHE      MinGW builds of GoogleTest and expat, made once (default:
#                           ~/.cache/vrak-windows)
#
# Steps: packages (apt, when missing); JUCE tree; MinGW builds of GoogleTest and expat (cached);
# the cross-build; under Wine with Xvfb: the VST3 validator (normal and extensive), clap-info on
# the CLAP, the unit suites, the VST3 and CLAP host tests against the Linux build's output, a
# screenshot of the standalone window;
# the installer; in a fresh Wine prefix: silent install, the host test on the installed plug-in,
# a user preset, silent uninstall. The installer gets its final name only when all of it passed.
# Any failure ends the script with one line naming what failed, and a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

version=$(sed -n 's/^project(VRAK VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
installer_name="VRAK-$version-windows-x64-setup.exe"
build_dir="${VRAK_WINDOWS_BUILD_DIR:-build-windows}"
linux_build_dir="${VRAK_BUILD_DIR:-build}"
cache_dir="${VRAK_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vrak-windows}"
toolchain="$root/cmake/WindowsToolchain.cmake"
mingw=x86_64-w64-mingw32

fail() {
    echo "build-windows: $*" >&2
    exit 1
}

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

#-------------------------------------------------------------------------------------------------
# Packages.
missing_packages() {
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            echo "$package"
        fi
    done
}

windows_packages=(mingw-w64 wine wine64 nsis xvfb xauth imagemagick x11-utils dpkg-dev)

scripts/install-deps.sh > /dev/null 2>&1 || fail "could not install the Linux build's packages (run scripts/install-deps.sh to see why)"
mapfile -t missing < <(missing_packages "${windows_packages[@]}")
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if [ ${#as_root[@]} -gt 0 ] && ! command -v sudo > /dev/null; then
        fail "need root (or sudo) to install: ${missing[*]}"
    fi
    apt_log=$(mktemp)
    { "${as_root[@]}" apt-get update && DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; } > "$apt_log" 2>&1 || true
    mapfile -t still_missing < <(missing_packages "${missing[@]}")
    [ ${#still_missing[@]} -eq 0 ] || fail "apt-get could not install: ${still_missing[*]} (log: $apt_log)"
    rm -f "$apt_log"
fi

#-------------------------------------------------------------------------------------------------
# The JUCE tree.
juce_dir="${JUCE_SOURCE_DIR:-}"
if [ -z "$juce_dir" ] && [ -d "$root/../shared/juce-7.0.5" ]; then
    juce_dir="$root/../shared/juce-7.0.5"
fi
juce_hint="the released JUCE 7.0.5 source tree (https://github.com/juce-framework/JUCE/releases/tag/7.0.5), unpacked at ../shared/juce-7.0.5 or named by JUCE_SOURCE_DIR"
[ -n "$juce_dir" ] || fail "no JUCE tree: this build needs $juce_hint"
grep -qs '^project(JUCE VERSION 7\.0\.5' "$juce_dir/CMakeLists.txt" && [ -f "$juce_dir/extras/Build/CMake/JUCEUtils.cmake" ] \
    || fail "$juce_dir is not a JUCE 7.0.5 tree: this build needs $juce_hint"
juce_dir=$(cd "$juce_dir" && pwd)

# Let ccache reuse objects across clones of the project in other folders: paths below the base
# folder are hashed relative to the build folder. With the JUCE tree beside the clone (as
# ../shared/juce-7.0.5) the base is the folder that holds both, so the framework's objects are
# reused too.
case "$juce_dir" in
    "$(dirname "$root")"/*) export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$root")}" ;;
    *) export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" ;;
esac

#-------------------------------------------------------------------------------------------------
# Each step writes its output to a log; a failing step shows the log's end and stops the script.
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
logs="$build_dir/logs"
rm -rf "$logs" "${build_dir:?}/$installer_name"
mkdir -p "$logs"

declare -a timings=()
step() {
    local name=$1 log="$logs/$1.log" start=$SECONDS
    shift
    if ! "$@" > "$log" 2>&1; then
        tail -n 30 "$log" | sed 's/^/    /' >&2
        fail "failed: $name (log: $log)"
    fi
    timings+=("$(printf '%-28s %4d s' "$name" $((SECONDS - start)))")
    echo "  ok  $name ($((SECONDS - start)) s)"
}

#-------------------------------------------------------------------------------------------------
# MinGW builds of the libraries Debian ships only for Linux, kept per compiler version.
compiler_version=$($mingw-g++-posix -dumpversion)
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
gtest_prefix="$cache_dir/mingw-$compiler_version/googletest-$gtest_version"
expat_prefix="$cache_dir/mingw-$compiler_version/expat"

build_googletest() {
    local work="$gtest_prefix.work"
    rm -rf "$work" "$gtest_prefix" &&
    cmake -S /usr/src/googletest -B "$work" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
          -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtest_prefix.partial" &&
    cmake --build "$work" && cmake --install "$work" &&
    mv "$gtest_prefix.partial" "$gtest_prefix" && rm -rf "$work"
}

# Debian's expat source package (its security fixes applied), fetched by apt with a source list
# of its own, built as a static library.
build_expat() {
    local work="$expat_prefix.work"
    rm -rf "$work" "$expat_prefix" "$expat_prefix.partial" && mkdir -p "$work/lists/partial" || return 1
    echo 'deb-src http://deb.debian.org/debian bookworm main' > "$work/sources.list"
    local apt_options=(-o "Dir::Etc::SourceList=$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
                       -o "Dir::State::Lists=$work/lists")
    apt-get "${apt_options[@]}" update && (cd "$work" && apt-get "${apt_options[@]}" source expat) || return 1
    local source
    source=$(echo "$work"/expat-*/expat)
    [ -f "$source/CMakeLists.txt" ] || return 1
    cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
          -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$expat_prefix.partial" \
          -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
          -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF || return 1
    # Debian builds expat with autotools, whose configuration header defines XML_DTD and XML_NS
    # as 1; a backported fix tests "XML_DTD == 1", which CMake's empty definitions fail.
    sed -i -e 's/^#define XML_DTD$/#define XML_DTD 1/' -e 's/^#define XML_NS$/#define XML_NS 1/' \
        "$work/build/expat_config.h" &&
    cmake --build "$work/build" && cmake --install "$work/build" &&
    mv "$expat_prefix.partial" "$expat_prefix" && rm -rf "$work"
}

echo "Windows build of VRAK $version (JUCE from $juce_dir)"
[ -f "$gtest_prefix/lib/libgtest.a" ] || step googletest build_googletest
[ -f "$expat_prefix/lib/libexpat.a" ] || step expat build_expat

#-------------------------------------------------------------------------------------------------
# The cross-build.
step configure cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVRAK_JUCE_SOURCE_DIR="$juce_dir" -DVRAK_BUILD_BENCH=OFF \
    -DGTest_DIR="$gtest_prefix/lib/cmake/GTest" \
    -DEXPAT_INCLUDE_DIR="$expat_prefix/include" -DEXPAT_LIBRARY="$expat_prefix/lib/libexpat.a"
# What is checked below and packaged: the test programs with what they load, the plug-ins, the
# standalone program and the renderer (not the artwork and snapshot tools).
step build cmake --build "$build_dir" --target vrak_tests vrak_install_set

artefacts="$build_dir/VRAK_artefacts/Release"
vst3="$artefacts/VST3/VRAK.vst3"
clap="$artefacts/CLAP/VRAK.clap"
standalone="$artefacts/Standalone/VRAK.exe"
render="$build_dir/tools/vrak-render.exe"
host_tests="$build_dir/tests/host/vrak_host_tests.exe"
clap_host_tests="$build_dir/tests/host/vrak_clap_host_tests.exe"
[ -f "$clap" ] || fail "the build made no $clap (is the CLAP wrapper at ../shared/clap/clap-juce-extensions?)"

#-------------------------------------------------------------------------------------------------
# The Linux build's output for the reference render, made now from the same sources.
linux_reference() {
    if [ ! -f "$linux_build_dir/CMakeCache.txt" ]; then
        cmake -S . -B "$linux_build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release || return 1
    fi
    cmake --build "$linux_build_dir" --target vrak_host_tests vrak_clap_host_tests &&
    rm -rf "$build_dir/linux-reference" &&
    VRAK_HOST_REFERENCE_OUT="$build_dir/linux-reference" \
        "$linux_build_dir/tests/host/vrak_host_tests" --gtest_filter='Vst3Host.RendersTheReference*' &&
    VRAK_HOST_REFERENCE_OUT="$build_dir/linux-reference" \
        "$linux_build_dir/tests/host/vrak_clap_host_tests" --gtest_filter='ClapHost.RendersTheSameSamplesAsTheVst3'
}
step linux-reference linux_reference

#-------------------------------------------------------------------------------------------------
# Wine, on a virtual display of its own. Everything started here is stopped on exit.
xvfb_pid=""
prefixes=()
cleanup() {
    local prefix
    for prefix in "${prefixes[@]}"; do
        WINEPREFIX="$prefix" wineserver -k 2> /dev/null || true
    done
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2> /dev/null || true
    fi
}
trap cleanup EXIT

display_file="$build_dir/xvfb-display"
rm -f "$display_file"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$display_file" 2> "$logs/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$display_file" ] && break
    sleep 0.1
done
[ -s "$display_file" ] || fail "failed: Xvfb did not start (log: $logs/xvfb.log)"
export DISPLAY=":$(cat "$display_file")"
export WINEDEBUG=-all

new_prefix() {
    rm -rf "$1" && WINEPREFIX="$1" wineboot -i && WINEPREFIX="$1" wineserver -w
}

export WINEPREFIX="$build_dir/wine"
prefixes+=("$WINEPREFIX")
step wine-prefix new_prefix "$WINEPREFIX"

validate() {
    wine "$root/../shared/tools/windows/vst3-validator.exe" "$@" "$vst3" || return 1
}
step vst3-validator validate
step vst3-validator-extensive validate -e

# clap-info reads a leading "/" as a Windows-style option: give it the path as Windows sees it.
step clap-info wine "$root/../shared/tools/windows/clap-info.exe" "Z:${clap//\//\\}"

# Each test program runs once (Wine takes seconds to start); the host test runs on its own below.
step unit-tests ctest --test-dir "$build_dir" --output-on-failure -j2 --timeout 900 -E '^vrak_(clap_)?host_tests$'

step host-test env VRAK_HOST_REFERENCE="$build_dir/linux-reference" wine "$host_tests"
step clap-host-test env VRAK_HOST_REFERENCE="$build_dir/linux-reference" wine "$clap_host_tests"

# The standalone window as Xvfb shows it. Wine first makes a 1 x 1 window of that name; the real
# one (the 600 x 800 editor in the standalone's frame) replaces it.
screenshot() {
    local out="$build_dir/editor-windows.png" window="" geometry="" _
    rm -f "$out"
    wine "$standalone" &
    local app=$!
    for _ in $(seq 120); do
        window=$(xwininfo -root -tree | awk '/"VRAK": \(/ { split ($(NF-1), size, "x"); if (size[1] + 0 >= 600) { print $1; exit } }')
        [ -n "$window" ] && break
        sleep 0.5
    done
    if [ -z "$window" ]; then
        echo "no VRAK window of at least 600 pixels' width appeared"
        return 1
    fi
    sleep 3 # let it paint
    geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
                                             /Width:/ { w = $NF } /Height:/ { h = $NF } END { print w "x" h "+" x "+" y }')
    echo "window $window at $geometry"
    import -window root -crop "$geometry" +repage "$out" || return 1
    wineserver -k || true
    wait "$app" || true
    # A drawn window, not an empty frame: its pixels must vary.
    local spread
    spread=$(convert "$out" -colorspace Gray -format '%[fx:standard_deviation]' info:)
    echo "grey-level spread $spread"
    awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || { echo "the window looks empty"; return 1; }
}
step screenshot screenshot

#-------------------------------------------------------------------------------------------------
# The installer, made in a staging folder under a temporary name.
stage="$build_dir/installer-stage"
package() {
    rm -rf "$stage" && mkdir -p "$stage/VRAK.vst3/Contents/x86_64-win" "$stage/Presets" "$stage/VST3 Presets" &&
    cp "$vst3/Contents/x86_64-win/VRAK.vst3" "$stage/VRAK.vst3/Contents/x86_64-win/" &&
    cp "$clap" "$stage/VRAK.clap" &&
    cp "$standalone" "$render" "$stage/" &&
    cp presets/factory/*.VrakPreset "$stage/Presets/" &&
    cp "$build_dir"/presets/VST3/*.vstpreset "$stage/VST3 Presets/" &&
    # The shipped copies without symbols (the tests ran on the build's own copies, and the
    # installed plug-in is tested again below).
    $mingw-strip "$stage/VRAK.vst3/Contents/x86_64-win/VRAK.vst3" "$stage/VRAK.clap" "$stage/VRAK.exe" "$stage/vrak-render.exe" || return 1
    {
        echo '!macro InstallFactoryPresets'
        for preset in presets/factory/*.VrakPreset; do
            echo "    File \"\${STAGE}/Presets/$(basename "$preset")\""
        done
        echo '!macroend'
        echo '!macro RemoveFactoryPresets'
        for preset in presets/factory/*.VrakPreset; do
            echo "    Delete \"\${PRESET_FOLDER}\\$(basename "$preset")\""
        done
        echo '!macroend'
        echo '!macro InstallVst3Presets'
        for preset in "$stage/VST3 Presets"/*.vstpreset; do
            echo "    File \"\${STAGE}/VST3 Presets/$(basename "$preset")\""
        done
        echo '!macroend'
        echo '!macro RemoveVst3Presets'
        for preset in "$stage/VST3 Presets"/*.vstpreset; do
            echo "    Delete \"\${VST3_PRESET_FOLDER}\\$(basename "$preset")\""
        done
        echo '!macroend'
    } > "$stage/files.nsh"
    makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$stage/unchecked-$installer_name" \
        scripts/windows/VRAK.nsi
}
step installer package

#-------------------------------------------------------------------------------------------------
# Install, use and uninstall in a fresh prefix.
install_check() {
    local prefix="$build_dir/wine-install"
    prefixes+=("$prefix")
    new_prefix "$prefix" || return 1
    export WINEPREFIX="$prefix"
    local drive="$prefix/drive_c"
    local user_presets shared_presets
    user_presets="$(ls -d "$drive"/users/*/AppData/Roaming | grep -v /Public/ | head -n 1)/Ossel Sound/VRAK/Presets"
    shared_presets="$drive/ProgramData/Ossel Sound/VRAK/Presets"
    local installed=(
        "$drive/Program Files/Common Files/VST3/VRAK.vst3/Contents/x86_64-win/VRAK.vst3"
        "$drive/Program Files/Common Files/CLAP/VRAK.clap"
        "$drive/Program Files/Ossel Sound/VRAK/VRAK.exe"
        "$drive/Program Files/Ossel Sound/VRAK/vrak-render.exe"
        "$drive/Program Files/Ossel Sound/VRAK/Uninstall VRAK.exe"
        "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Ossel Sound/VRAK.lnk"
    )
    local preset
    for preset in presets/factory/*.VrakPreset; do
        installed+=("$shared_presets/$(basename "$preset")")
    done
    for preset in "$stage/VST3 Presets"/*.vstpreset; do
        installed+=("$drive/ProgramData/VST3 Presets/Ossel Sound/VRAK/$(basename "$preset")")
    done
    local key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ossel Sound VRAK'

    echo "== a 64-bit program, which 32-bit Windows refuses to start"
    $mingw-objdump -f "$stage/unchecked-$installer_name" | grep -q 'file format pei-x86-64' \
        || { echo "the installer is not a 64-bit program"; return 1; }

    find "$drive" | LC_ALL=C sort > "$build_dir/files-before-install.txt"

    echo "== silent install"
    wine "$stage/unchecked-$installer_name" /S && wineserver -w || return 1
    local file
    for file in "${installed[@]}"; do
        [ -f "$file" ] || { echo "not installed: $file"; return 1; }
    done
    wine reg query "$key" /reg:64 || { echo "no uninstall entry"; return 1; }

    echo "== host test on the installed plug-in"
    VRAK_TEST_VST3='C:\Program Files\Common Files\VST3\VRAK.vst3\Contents\x86_64-win\VRAK.vst3' \
        VRAK_HOST_REFERENCE="$build_dir/linux-reference" wine "$host_tests" || return 1
    VRAK_TEST_CLAP='C:\Program Files\Common Files\CLAP\VRAK.clap' \
        VRAK_TEST_VST3='C:\Program Files\Common Files\VST3\VRAK.vst3\Contents\x86_64-win\VRAK.vst3' \
        VRAK_HOST_REFERENCE="$build_dir/linux-reference" wine "$clap_host_tests" || return 1
    wine 'C:\Program Files\Ossel Sound\VRAK\vrak-render.exe' --help > /dev/null || return 1

    echo "== presets the user saved: one in the user folder, one beside the factory presets"
    mkdir -p "$user_presets" &&
    cp "presets/factory/$(ls presets/factory | head -n 1)" "$user_presets/Mine.VrakPreset" &&
    cp "presets/factory/$(ls presets/factory | head -n 1)" "$shared_presets/Mine Too.VrakPreset" || return 1

    echo "== silent uninstall"
    wine "$drive/Program Files/Ossel Sound/VRAK/Uninstall VRAK.exe" /S && wineserver -w || return 1
    for file in "${installed[@]}"; do
        [ ! -e "$file" ] || { echo "left behind: $file"; return 1; }
    done
    if wine reg query "$key" /reg:64 > /dev/null 2>&1; then
        echo "the uninstall entry is left behind"
        return 1
    fi
    [ -f "$user_presets/Mine.VrakPreset" ] && [ -f "$shared_presets/Mine Too.VrakPreset" ] \
        || { echo "a preset the user saved was removed"; return 1; }

    # Besides the user's presets (and their folders), nothing new may be left on the drive. The
    # temporary folders are left out: the uninstaller runs from a copy of itself there, which
    # Windows removes at the next start.
    find "$drive" | LC_ALL=C sort > "$build_dir/files-after-uninstall.txt"
    local left
    left=$(LC_ALL=C comm -13 "$build_dir/files-before-install.txt" "$build_dir/files-after-uninstall.txt" |
           grep -v -e '/windows/temp\(/\|$\)' -e '/users/[^/]*/Temp\(/\|$\)' -e '/AppData/Local/Temp\(/\|$\)' |
           grep -v -F -e "$user_presets" -e "$shared_presets" |
           grep -v -x -F -e "$(dirname "$(dirname "$user_presets")")" -e "$(dirname "$user_presets")" \
                         -e "$drive/ProgramData/Ossel Sound" -e "$drive/ProgramData/Ossel Sound/VRAK" || true)
    if [ -n "$left" ]; then
        echo "left behind after uninstalling:"
        echo "$left"
        return 1
    fi
    echo "uninstall left only the user's presets"
}
step install-uninstall install_check

#-------------------------------------------------------------------------------------------------
# Everything passed: the installer gets its name.
mv "$stage/unchecked-$installer_name" "$build_dir/$installer_name"

echo
printf '  %s\n' "${timings[@]}"
grep -h "reference comparison" "$logs/host-test.log" "$logs/clap-host-test.log" | sed 's/^/  linux vs windows: /' || true
grep -h "clap vs vst3" "$logs/clap-host-test.log" | sed 's/^/  windows: /' || true
grep -h "^Result:" "$logs/vst3-validator.log" "$logs/vst3-validator-extensive.log" | sed 's/^/  vst3-validator: /' || true
echo "  installed VST3 module $(du -k "$stage/VRAK.vst3/Contents/x86_64-win/VRAK.vst3" | cut -f1) KiB, installer $(du -k "$build_dir/$installer_name" | cut -f1) KiB"
echo "Installer: $build_dir/$installer_name"
echo "Screenshot of the standalone window under Wine: $build_dir/editor-windows.png"
