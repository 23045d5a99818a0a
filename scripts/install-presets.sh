#!/bin/sh
# Installs the factory presets where the plug-in and the hosts look for them.
#
# Usage: scripts/install-presets.sh [--user]
#
# The plug-in's own preset files (*.VrakPreset) go to the machine-wide preset folder when this
# script may write there; otherwise, or with --user, to the per-user one. The folders are the
# ones JUCE 7 resolves on Linux:
#   machine-wide  /opt/Ossel Sound/VRAK/Presets   (commonApplicationDataDirectory = /opt)
#   per-user      ~/.config/Ossel Sound/VRAK/Presets (userApplicationDataDirectory = ~/.config,
#                 unless ~/.config/user-dirs.dirs names an existing XDG_CONFIG_HOME; JUCE does
#                 not read the XDG_CONFIG_HOME environment variable)
# DESTDIR, when set, is put in front of the machine-wide folder (for staging a package).
#
# The same presets as VST3 preset files (*.vstpreset), which the build writes into
# <build folder>/presets/VST3, go to the per-user VST3 preset folder that hosts browse,
# ~/.vst3/presets/Ossel Sound/VRAK (next to the plug-in in ~/.vst3). The build folder is
# VRAK_BUILD_DIR (relative to the project folder), by default build. (The LV2 presets travel
# inside the LV2 bundle.)

set -u

preset_folder_below="Ossel Sound/VRAK/Presets"
vst3_preset_folder_below=".vst3/presets/Ossel Sound/VRAK"
project_folder="$(cd "$(dirname "$0")/.." && pwd)"
source_folder="$project_folder/presets/factory"
build_folder="${VRAK_BUILD_DIR:-build}"
case "$build_folder" in
    /*) ;;
    *) build_folder="$project_folder/$build_folder" ;;
esac
vst3_source_folder="$build_folder/presets/VST3"

fail() {
    echo "install-presets: $*" >&2
    exit 1
}

only_user=no
case "${1-}" in
    "") ;;
    --user) only_user=yes ;;
    *) echo "usage: $0 [--user]" >&2; exit 2 ;;
esac

set -- "$vst3_source_folder"/*.vstpreset
[ -f "$1" ] || fail "no VST3 presets in $vst3_source_folder: build first (cmake --build $build_folder)"
vst3_presets_count=$#

set -- "$source_folder"/*.VrakPreset
[ -f "$1" ] || fail "no presets found in $source_folder"
[ "$#" -eq "$vst3_presets_count" ] || fail "$vst3_source_folder holds $vst3_presets_count VST3 presets for $# factory presets: build again (cmake --build $build_folder)"

home="${HOME:-}"
[ -n "$home" ] || home="$(getent passwd "$(id -u)" | cut -d: -f6)"
[ -n "$home" ] || fail "cannot tell the home folder (HOME is not set)"

# JUCE's reading of ~/.config/user-dirs.dirs: the first line starting with XDG_CONFIG_HOME,
# the text after '=' trimmed and unquoted, $HOME expanded; used only if it is a folder.
user_config_folder() {
    dirs_file="$home/.config/user-dirs.dirs"

    if [ -f "$dirs_file" ]; then
        line="$(sed -n 's/^[[:space:]]*XDG_CONFIG_HOME//p' "$dirs_file" | head -n 1)"
        case "$line" in
            *=*)
                value="$(printf '%s' "${line#*=}" | sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' \
                                                        -e 's/^["'\'']//' -e 's/["'\'']$//')"
                value="$(printf '%s' "$value" | sed "s|\\\$HOME|$home|g")"
                if [ -n "$value" ] && [ -d "$value" ]; then
                    printf '%s\n' "$value"
                    return
                fi
                ;;
        esac
    fi

    printf '%s\n' "$home/.config"
}

shared_folder="${DESTDIR:-}/opt/$preset_folder_below"
target=""

if [ "$only_user" = no ] && mkdir -p "$shared_folder" 2>/dev/null && [ -w "$shared_folder" ]; then
    target="$shared_folder"
else
    target="$(user_config_folder)/$preset_folder_below"
    mkdir -p "$target" 2>/dev/null || fail "cannot create $target"
fi

for preset in "$@"; do
    cp -- "$preset" "$target/" 2>/dev/null || fail "cannot copy $(basename "$preset") into $target"
    chmod 644 "$target/$(basename "$preset")" 2>/dev/null || true
done

echo "Installed $# factory presets into $target"

vst3_target="$home/$vst3_preset_folder_below"
mkdir -p "$vst3_target" 2>/dev/null || fail "cannot create $vst3_target"

for preset in "$vst3_source_folder"/*.vstpreset; do
    cp -- "$preset" "$vst3_target/" 2>/dev/null || fail "cannot copy $(basename "$preset") into $vst3_target"
    chmod 644 "$vst3_target/$(basename "$preset")" 2>/dev/null || true
done

echo "Installed $vst3_presets_count VST3 presets into $vst3_target"
