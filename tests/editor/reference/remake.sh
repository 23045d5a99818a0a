#!/bin/sh
# Remakes the reference pictures of the editor that EditorPictureTests compares with:
#     tests/editor/reference/remake.sh [build folder]
# Only when the editor's picture is meant to change; say in the commit why it changed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../../build}

cmake --build "$build" --target vrak-snapshot
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/tools/snapshot/vrak-snapshot" "$scratch"
cp "$scratch/editor-600x800.png" "$scratch/editor-1200x1600.png" "$here/"
echo "reference pictures remade in $here"
