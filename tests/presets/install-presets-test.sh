#!/bin/sh
# Runs scripts/install-presets.sh against temporary folders only: HOME points at a scratch home
# and DESTDIR at a scratch root, so the real /opt, ~/.config and ~/.vst3 are never written.
# Usage: install-presets-test.sh <project-folder> <build-folder>

set -u

project="$1"
script="$project/scripts/install-presets.sh"
factory="$project/presets/factory"
# The VST3 preset files that the build wrote into the build folder.
export VRAK_BUILD_DIR="$2"
built_vst3="$VRAK_BUILD_DIR/presets/VST3"
vst3_below=".vst3/presets/Ossel Sound/VRAK"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

check() {
    description="$1"; shift
    if "$@"; then echo "ok: $description"; else echo "FAILED: $description" >&2; failures=$((failures + 1)); fi
}

same_presets_in() {
    for preset in "$factory"/*.VrakPreset; do
        cmp -s "$preset" "$1/$(basename "$preset")" || return 1
    done
    [ "$(ls "$1" | wc -l)" -eq "$(ls "$factory"/*.VrakPreset | wc -l)" ]
}

# One .vstpreset per factory preset, each the build's file byte for byte.
same_vst3_presets_in() {
    for preset in "$factory"/*.VrakPreset; do
        name="$(basename "$preset" .VrakPreset)"
        cmp -s "$built_vst3/$name.vstpreset" "$1/$name.vstpreset" || return 1
    done
    [ "$(ls "$1" | wc -l)" -eq "$(ls "$factory"/*.VrakPreset | wc -l)" ]
}

count="$(ls "$factory"/*.VrakPreset | wc -l)"

# 1. A writable machine-wide folder is preferred.
mkdir -p "$scratch/home1" "$scratch/root1"
output="$(HOME="$scratch/home1" DESTDIR="$scratch/root1" sh "$script")"
check "machine-wide folder receives the presets" same_presets_in "$scratch/root1/opt/Ossel Sound/VRAK/Presets"
check "the per-user folder stays untouched" test ! -e "$scratch/home1/.config"
check "the VST3 presets go to the per-user VST3 preset folder" same_vst3_presets_in "$scratch/home1/$vst3_below"
check "the script says where they went" test "$output" = \
"Installed $count factory presets into $scratch/root1/opt/Ossel Sound/VRAK/Presets
Installed $count VST3 presets into $scratch/home1/$vst3_below"

# 2. When the machine-wide folder cannot be created (here a file blocks the path), the presets
#    go to the per-user folder below ~/.config.
mkdir -p "$scratch/home2"
: > "$scratch/blocked"
HOME="$scratch/home2" DESTDIR="$scratch/blocked" sh "$script" > /dev/null
check "falls back to the per-user folder" same_presets_in "$scratch/home2/.config/Ossel Sound/VRAK/Presets"

# 3. --user skips the machine-wide folder even when it is writable.
mkdir -p "$scratch/home3" "$scratch/root3"
HOME="$scratch/home3" DESTDIR="$scratch/root3" sh "$script" --user > /dev/null
check "--user installs per user" same_presets_in "$scratch/home3/.config/Ossel Sound/VRAK/Presets"
check "--user leaves the machine-wide folder alone" test ! -e "$scratch/root3/opt"
check "--user installs the VST3 presets too" same_vst3_presets_in "$scratch/home3/$vst3_below"

# 4. Like JUCE, an existing XDG_CONFIG_HOME named in ~/.config/user-dirs.dirs moves the per-user
#    folder; the environment variable of that name does not.
mkdir -p "$scratch/home4/.config" "$scratch/home4/settings"
echo 'XDG_CONFIG_HOME="$HOME/settings"' > "$scratch/home4/.config/user-dirs.dirs"
HOME="$scratch/home4" XDG_CONFIG_HOME="$scratch/elsewhere" DESTDIR="$scratch/blocked" sh "$script" > /dev/null
check "user-dirs.dirs moves the per-user folder" same_presets_in "$scratch/home4/settings/Ossel Sound/VRAK/Presets"
check "the XDG_CONFIG_HOME variable is not used" test ! -e "$scratch/elsewhere"

# 5. Wrong arguments fail with a usage line.
check "an unknown option is refused" sh -c "! HOME='$scratch/home5' DESTDIR='$scratch/root5' sh '$script' --bogus 2>/dev/null"
check "nothing is installed after a refused option" test ! -e "$scratch/root5"

# 6. Without the VST3 presets of a build, or with those of an older build that had a different
#    set of presets, nothing is installed and the script fails.
mkdir -p "$scratch/home6" "$scratch/root6" "$scratch/build6/presets/VST3"
check "a build folder without VST3 presets is refused" sh -c \
    "! HOME='$scratch/home6' DESTDIR='$scratch/root6' VRAK_BUILD_DIR='$scratch/build6' sh '$script' 2>/dev/null"
cp "$(ls "$built_vst3"/*.vstpreset | head -n 1)" "$scratch/build6/presets/VST3/"
check "VST3 presets of an older build are refused" sh -c \
    "! HOME='$scratch/home6' DESTDIR='$scratch/root6' VRAK_BUILD_DIR='$scratch/build6' sh '$script' 2>/dev/null"
check "nothing is installed from an unfinished build" test ! -e "$scratch/root6/opt" -a ! -e "$scratch/home6/.vst3"

[ "$failures" -eq 0 ]
