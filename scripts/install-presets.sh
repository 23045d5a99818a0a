#!/bin/sh
# Installs the factory presets where the plug-in looks for them.
#
# Usage: scripts/install-presets.sh [--user]
#
# The machine-wide preset folder is used when this script may write there; otherwise, or with
# --user, the per-user one. The folders are the ones JUCE 7 resolves on Linux:
#   machine-wide  /opt/Ossel Sound/VRAK/Presets   (commonApplicationDataDirectory = /opt)
#   per-user      ~/.config/Ossel Sound/VRAK/Presets (userApplicationDataDirectory = ~/.config,
#                 unless ~/.config/user-dirs.dirs names an existing XDG_CONFIG_HOME; JUCE does
#                 not read the XDG_CONFIG_HOME environment variable)
# DESTDIR, when set, is put in front of the machine-wide folder (for staging a package).

set -u

preset_folder_below="Ossel Sound/VRAK/Presets"
source_folder="$(cd "$(dirname "$0")/.." && pwd)/presets/factory"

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

set -- "$source_folder"/*.VrakPreset
[ -f "$1" ] || fail "no presets found in $source_folder"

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
