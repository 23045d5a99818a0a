#!/usr/bin/env bash
# Generates the demo clip and renders it through a few settings of the plug-in.
# Usage: scripts/render-demo.sh BUILD_DIR OUT_DIR
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR OUT_DIR" >&2
    exit 1
fi

build_dir=$1
out_dir=$2
render="$build_dir/tools/vrak-render"
clip_tool="$build_dir/tools/vrak-demo-clip"

for program in "$render" "$clip_tool"; do
    if [ ! -x "$program" ]; then
        echo "error: $program is missing; build the project first (cmake --build $build_dir)" >&2
        exit 1
    fi
done

mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)

clip="$out_dir/demo-clip.wav"
"$clip_tool" "$clip"

# Three of the factory presets, from gentle to extreme: name|preset file.
presets_dir="$(cd "$(dirname "$0")/.." && pwd)/presets/factory"
settings=(
    "demo-gentle-warmth|$presets_dir/Gentle Warmth.VrakPreset"
    "demo-heavy-weight|$presets_dir/Heavy Weight.VrakPreset"
    "demo-biting-wall|$presets_dir/Biting Wall.VrakPreset"
)

rendered=()
for entry in "${settings[@]}"; do
    name=${entry%%|*}
    preset=${entry#*|}
    "$render" --quiet --float --preset "$preset" "$clip" -o "$out_dir/$name.wav" --plot "$out_dir/$name.png"
    rendered+=("$name|preset \"$(basename "$preset" .VrakPreset)\"")
done

echo "Demo clip:  $clip"
for entry in "${rendered[@]}"; do
    name=${entry%%|*}
    printf '%-11s %s  (%s)\n' "Rendered:" "$out_dir/$name.wav" "${entry#*|}"
    printf '%-11s %s\n' "Spectrum:" "$out_dir/$name.png"
done
